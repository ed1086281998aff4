#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace domainActivities {

// The class ids of the automation servers of the two scheduling programs.
extern const char* const msProjectClassId;
extern const char* const powerprojectClassId;

// One object of a scheduling program's automation server: the program itself, a project, a
// collection, a task. Every verb the exchange uses goes through it: property reads and writes
// by name, calls by their signature text with a list of values, sub-objects by name (or call
// signature) and the release of the server object. A server that fails a call raises
// `exception` inside that call, so a connected slot has run by the time the call returns;
// the call then answers an empty value (or no sub-object).
class AutomationObject : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AutomationObject() override = default;

    // True when no server object stands behind (the server did not start, or clear ran).
    virtual bool isNull() const = 0;
    // An empty variant for a property the object does not have.
    virtual QVariant readProperty(const QString& name) = 0;
    virtual bool writeProperty(const QString& name, const QVariant& value) = 0;
    // The answer of the call, empty when the call failed or gives nothing.
    virtual QVariant dynamicCall(const QString& signature, const QVariantList& arguments = {}) = 0;
    // The sub-object, owned by the caller; null when the server has none.
    virtual AutomationObject* querySubObject(
        const QString& name, const QVariantList& arguments = {})
        = 0;
    // Lets go of the server object; isNull answers true afterwards.
    virtual void clear() = 0;

signals:
    void exception(
        int code, const QString& source, const QString& description, const QString& help);
};

// Makes the application object of a server's class id; may answer null.
using AutomationServer = std::function<AutomationObject*(const QString& classId)>;

// The application object of the class id, owned by the caller. Without an installed server
// (the scheduling programs are not on this system) the answer is an object whose isNull is
// true and whose calls all answer nothing.
AutomationObject* createAutomationObject(const QString& classId);
// Installs the server that createAutomationObject asks; an empty function goes back to none.
void setAutomationServer(const AutomationServer& server);

// The sub-object of the object by name (or call signature), owned by the answer; null for a
// null object and where the server has none.
std::unique_ptr<AutomationObject> subObject(
    AutomationObject* object, const QString& name, const QVariantList& arguments = {});

// "Code: %1, Source: %2, Disc: %3, Help: %4", the text of an automation exception.
QString automationExceptionText(
    int code, const QString& source, const QString& description, const QString& help);

} // namespace domainActivities
