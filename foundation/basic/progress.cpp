/*
 * Connects working objects to a replaceable progress sink. A delegate forwards each report to its
 * current sink and keeps earlier ones on a stack, which setProgress pushes and popProgress
 * restores. The delegate does not own its sinks; a sink that may die first must have the delegate
 * registered, so that its destructor can have itself taken out of the delegate's stack.
 */
#include "progress.h"

#include <algorithm>

namespace basic {

IProgress::~IProgress()
{
    // A delegate's removeProgress may unregister itself or others, so walk a copy and skip
    // any delegate that left the set meanwhile (it may already be destroyed).
    const QSet<IProgressDelegate*> delegates = m_delegates;
    for (IProgressDelegate* delegate : delegates) {
        if (m_delegates.contains(delegate))
            delegate->removeProgress(this);
    }
}

void IProgress::clear()
{
}

void IProgress::error(const QString& text)
{
    // A sink that does not tell errors from ordinary lines gets them through message, the one text
    // method it must implement.
    message(text);
}

void IProgress::status(const QString& text)
{
    message(text);
}

void IProgress::setPrefix(const QString&)
{
}

QString IProgress::prefix() const
{
    return QString();
}

bool IProgress::isCanceled() const
{
    // Work reporting to a sink without its own override is never canceled.
    return false;
}

void IProgress::setBusy(bool)
{
}

void IProgress::addDelegate(IProgressDelegate* delegate)
{
    // The set keeps one entry per delegate, so registering twice still needs only one removal.
    if (delegate)
        m_delegates.insert(delegate);
}

void IProgress::removeDelegate(IProgressDelegate* delegate)
{
    m_delegates.remove(delegate);
}

IProgressDelegate::IProgressDelegate(IProgress* progress)
    : m_progress(progress)
{
}

IProgressDelegate::~IProgressDelegate() = default;

void IProgressDelegate::setProgress(IProgress* progress)
{
    // The previous sink is stacked even when it is null or the same one, so that every push
    // is undone by exactly one pop.
    m_stack.push_back(m_progress);
    m_progress = progress;
}

void IProgressDelegate::removeProgress(IProgress* progress)
{
    // Searches from the bottom of the stack. With A stacked and B current, removing A leaves B
    // reporting, and a later pop skips A.
    const auto oldest = std::find(m_stack.begin(), m_stack.end(), progress);
    if (oldest != m_stack.end())
        m_stack.erase(oldest);
    // The current sink is not on the stack for this push, so it is replaced by the one before it:
    // removing B above makes A current again.
    if (progress == m_progress)
        popProgress();
}

IProgress* IProgressDelegate::popProgress()
{
    // Popping more often than pushing is harmless and ends with no sink.
    if (m_stack.empty()) {
        m_progress = nullptr;
        return nullptr;
    }
    m_progress = m_stack.back();
    m_stack.pop_back();
    return m_progress;
}

IProgress* IProgressDelegate::progress() const
{
    return m_progress;
}

void IProgressDelegate::clearProgressStack()
{
    // Only the earlier sinks are forgotten; the current one keeps receiving reports until the next
    // pop, which then leaves none.
    m_stack.clear();
}

void IProgressDelegate::progressClear() const
{
    if (m_progress)
        m_progress->clear();
}

void IProgressDelegate::progressValue(double fraction) const
{
    if (m_progress)
        m_progress->setProgress(fraction);
}

void IProgressDelegate::progressMessage(const QString& text) const
{
    if (m_progress)
        m_progress->message(text);
}

void IProgressDelegate::progressError(const QString& text) const
{
    if (m_progress)
        m_progress->error(text);
}

void IProgressDelegate::progressStatus(const QString& text) const
{
    if (m_progress)
        m_progress->status(text);
}

void IProgressDelegate::progressSetPrefix(const QString& prefix) const
{
    if (m_progress)
        m_progress->setPrefix(prefix);
}

QString IProgressDelegate::progressPrefix() const
{
    return m_progress ? m_progress->prefix() : QString();
}

bool IProgressDelegate::progressCanceled() const
{
    return m_progress && m_progress->isCanceled();
}

void IProgressDelegate::progressSetBusy(bool busy) const
{
    if (m_progress)
        m_progress->setBusy(busy);
}

} // namespace basic
