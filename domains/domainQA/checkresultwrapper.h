#pragma once

#include <model/projectservices.h>

#include <QObject>
#include <QString>

namespace domainQA {

class ObjectCheckResult;

// Hands one check result to a check script: its check state and its messages. The result is
// not owned and may be none; then every slot does nothing or answers an empty text.
class CheckResultWrapper : public QObject
{
    Q_OBJECT

public:
    CheckResultWrapper(QObject* parent, ObjectCheckResult* result);
    ~CheckResultWrapper() override;


public slots:
    // "UNDEFINED", "IGNORED", "PASSED", "WARNING" or "FAILED" in any case; any other text
    // sets Undefined.
    void setCheckState(const QString& state);
    // The untranslated name of the state; empty for a state out of range.
    QString getCheckState() const;
    // Appends a message of the current user, dated now, naming the result's rule.
    void addMessage(const QString& text);
    QString getLastMessage() const;
    void addErrorMessage(const QString& text);
    void clearErrorLog();

private:
    ObjectCheckResult* m_result;
};

// An object wrapper that also answers, for a check result, the identifier of the element the
// result is about.
class ObjectWrapperWithReference : public model::ObjectWrapper
{
    Q_OBJECT

public:
    explicit ObjectWrapperWithReference(
        QObject* parent = nullptr, model::IObject* object = nullptr);
    ~ObjectWrapperWithReference() override;

public slots:
    // The checked element's identifier of a check result; empty for any other object.
    QString refID() const;
};

} // namespace domainQA
