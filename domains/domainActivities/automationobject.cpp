#include "automationobject.h"

#include <QCoreApplication>

namespace domainActivities {

const char* const msProjectClassId = "{36D27C48-A1E8-11D3-BA55-00C04F72F325}";
const char* const powerprojectClassId = "{A57A0000-0200-0000-B2C5-00C0DF438041}";

namespace {

// What stands in for a program that is not installed: no server object, no answers.
class UnavailableAutomationObject : public AutomationObject
{
public:
    bool isNull() const override { return true; }
    QVariant readProperty(const QString&) override { return {}; }
    bool writeProperty(const QString&, const QVariant&) override { return false; }
    QVariant dynamicCall(const QString&, const QVariantList&) override { return {}; }
    AutomationObject* querySubObject(const QString&, const QVariantList&) override
    {
        return nullptr;
    }
    void clear() override { }
};

// The local static is constructed at the first call, so use during static initialisation finds it
// ready.
AutomationServer& installedServer()
{
    static AutomationServer server;
    return server;
}

} // namespace

AutomationObject* createAutomationObject(const QString& classId)
{
    const AutomationServer& server = installedServer();
    if (server)
        return server(classId);
    return new UnavailableAutomationObject;
}

void setAutomationServer(const AutomationServer& server)
{
    installedServer() = server;
}

std::unique_ptr<AutomationObject> subObject(
    AutomationObject* object, const QString& name, const QVariantList& arguments)
{
    return std::unique_ptr<AutomationObject>(
        object ? object->querySubObject(name, arguments) : nullptr);
}

QString automationExceptionText(
    int code, const QString& source, const QString& description, const QString& help)
{
    // The three texts go into one arg call, which replaces in a single pass: a "%4" inside the
    // source text stays as it is.
    return QCoreApplication::translate(
        "domainActivities", "Code: %1, Source: %2, Disc: %3, Help: %4")
        .arg(code)
        .arg(source, description, help);
}

} // namespace domainActivities
