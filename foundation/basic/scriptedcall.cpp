/*
 * Keeps a per-thread stack of calls, linked through m_outer with innermost at its top. The static
 * functions reach the top call only while the wait depth equals the one it was opened at. Calls
 * must end in reverse order of their start, on the thread that opened them.
 */
#include "scriptedcall.h"

#include "userwait.h"

namespace basic {

namespace {

thread_local ScriptedCall* innermost = nullptr;

} // namespace

ScriptedCall::ScriptedCall(Attendance attendance)
    : m_outer(innermost)
    , m_waitDepth(UserWait::depth())
    , m_unattended(attendance == Attendance::Unattended
          || (m_outer && m_outer->m_waitDepth == m_waitDepth && m_outer->m_unattended))
{
    innermost = this;
}

ScriptedCall::~ScriptedCall()
{
    innermost = m_outer;
    // An outer call opened at another wait depth gets nothing: the texts go with this object.
    if (m_outer && m_outer->m_waitDepth == m_waitDepth) {
        m_outer->m_notices.append(m_notices);
        m_outer->m_failures.append(m_failures);
    }
}

bool ScriptedCall::active()
{
    return innermost && innermost->m_waitDepth == UserWait::depth();
}

bool ScriptedCall::unattended()
{
    return active() && innermost->m_unattended;
}

void ScriptedCall::note(const QString& text)
{
    if (active())
        innermost->m_notices.append(text);
}

void ScriptedCall::fail(const QString& reason)
{
    if (active())
        innermost->m_failures.append(reason);
}

const QStringList& ScriptedCall::notices() const
{
    return m_notices;
}

const QStringList& ScriptedCall::failures() const
{
    return m_failures;
}

} // namespace basic
