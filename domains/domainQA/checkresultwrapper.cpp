/*
 * Passes a script's calls straight on to one check result, so that a state or message set by the
 * script is in the result at once. The wrapper keeps a plain pointer, so the result has to outlive
 * it.
 */
#include "checkresultwrapper.h"

#include "checkelements.h"
#include "checkstate.h"

#include <basic/platform.h>

namespace domainQA {

CheckResultWrapper::CheckResultWrapper(QObject* parent, ObjectCheckResult* result)
    : QObject(parent)
    , m_result(result)
{
}

CheckResultWrapper::~CheckResultWrapper() = default;

void CheckResultWrapper::setCheckState(const QString& state)
{
    if (m_result)
        m_result->setCheckState(checkStateFromString(state));
}

QString CheckResultWrapper::getCheckState() const
{
    return m_result ? checkStateToString(m_result->getCheckState(), false) : QString();
}

void CheckResultWrapper::addMessage(const QString& text)
{
    if (!m_result)
        return;
    CheckResultMessage message;
    message.created = QDateTime::currentDateTime();
    message.createdBy = basic::currentUserName();
    message.text = text;
    // The message keeps its own copy of the rule name, so the name has to be set on the result
    // before messages are added.
    message.rule = m_result->getRuleName();
    m_result->getMessages().append(message);
}

QString CheckResultWrapper::getLastMessage() const
{
    return m_result ? m_result->getLastMessage().text : QString();
}

void CheckResultWrapper::addErrorMessage(const QString& text)
{
    // Stored like any other message; the result's check state does not change.
    addMessage(text);
}

void CheckResultWrapper::clearErrorLog()
{
    // Removes every message, not only those added as errors.
    if (m_result)
        m_result->getMessages().clear();
}

ObjectWrapperWithReference::ObjectWrapperWithReference(QObject* parent, model::IObject* object)
    : model::ObjectWrapper(parent, object)
{
}

ObjectWrapperWithReference::~ObjectWrapperWithReference() = default;

QString ObjectWrapperWithReference::refID() const
{
    const auto* result = dynamic_cast<const ObjectCheckResult*>(getObject());
    return result ? result->getCheckedElementId() : QString();
}

} // namespace domainQA
