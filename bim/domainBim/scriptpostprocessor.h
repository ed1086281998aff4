#pragma once

#include <basic/progress.h>

#include <QScriptValue>
#include <QString>

#include <memory>

class QObject;
class QScriptEngine;

namespace basic {
class ErrorCode;
}
namespace model {
class IObject;
class ObjectWrapper;
} // namespace model

namespace domainBim {

class AutomationAPI;
class BimProject;
class Console;

// Runs the script of a domain step for one object: one engine with the global "console",
// created on first use and kept, so that what a script defines stays for later runs, and the
// project's automation API as the script object "velmarAPI", through which the script can
// change the project.
class ScriptPostProcessor : public basic::IProgressDelegate
{
public:
    explicit ScriptPostProcessor(BimProject* project);
    ScriptPostProcessor(const ScriptPostProcessor&) = delete;
    ScriptPostProcessor& operator=(const ScriptPostProcessor&) = delete;
    ~ScriptPostProcessor() override;

    BimProject* getBimProject() const { return m_project; }
    // Creates the engine and the console on the first call.
    QScriptEngine* getScriptEngine();
    // Whether the engine exists yet.
    bool hasScriptEngine() const { return m_engine != nullptr; }

protected:
    // Sets a global of the engine to the object (the engine does not own it), or to the number
    // 0 without one.
    void setGlobal(const QString& name, QObject* object);
    // Hands the API object to the script as "velmarAPI".
    void setApiGlobal();
    // A script wrapper of the object; none without an object.
    static std::unique_ptr<model::ObjectWrapper> wrapIfPresent(model::IObject* object);
    // Evaluates the script and answers the report: "Result [...]" with the script's value and
    // code 1, or the object's identifier, the line and the text of an uncaught exception and
    // code -1. The exception is cleared for the next run. A script still running after the
    // script time limit is stopped: "Object [<id>]\ntimed out" and code -1.
    QString runScript(basic::ErrorCode& result, const QString& script, const QString& objectId);

private:
    BimProject* m_project;
    std::unique_ptr<QScriptEngine> m_engine;
    std::unique_ptr<Console> m_console;
    std::unique_ptr<AutomationAPI> m_api;
};

// Makes the progress object current for the lifetime of the scope and then restores the one
// before, so that a sink given to one call is never kept after it.
class ScopedProgress
{
public:
    ScopedProgress(basic::IProgressDelegate* delegate, basic::IProgress* progress);
    ScopedProgress(const ScopedProgress&) = delete;
    ScopedProgress& operator=(const ScopedProgress&) = delete;
    ~ScopedProgress();

private:
    basic::IProgressDelegate* m_delegate;
};

} // namespace domainBim
