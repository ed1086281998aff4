/*
 * Evaluates scripts for single objects in an engine that is created on demand and reused. Derived
 * classes place the objects a script needs in the engine's globals first and then run the script,
 * which comes back as a report text and a code of 1 or -1. Because globals outlive a run, they
 * have to be set again for each object. A scope guard pairs the setting and removal of a progress
 * sink.
 */
#include "scriptpostprocessor.h"

#include "automationapi.h"
#include "console.h"

#include <model/projectservices.h>
#include <model/scripttimelimit.h>

#include <basic/errorcode.h>

#include <model/contentgate.h>

#include <QCoreApplication>
#include <QScriptEngine>

namespace domainBim {

ScriptPostProcessor::ScriptPostProcessor(BimProject* project)
    : m_project(project)
    , m_api(std::make_unique<AutomationAPI>(project))
{
}

ScriptPostProcessor::~ScriptPostProcessor()
{
    // The engine refers to the API and the console without owning them, so it goes last.
    m_api.reset();
    m_console.reset();
    m_engine.reset();
}

QScriptEngine* ScriptPostProcessor::getScriptEngine()
{
    if (!m_engine) {
        m_engine = std::make_unique<QScriptEngine>();
        m_console = std::make_unique<Console>(this);
        QScriptValue global = m_engine->globalObject();
        global.setProperty(QStringLiteral("console"), m_engine->newQObject(m_console.get()),
            QScriptValue::KeepExistingFlags);
        m_engine->setGlobalObject(global);
    }
    return m_engine.get();
}

void ScriptPostProcessor::setGlobal(const QString& name, QObject* object)
{
    QScriptEngine* engine = getScriptEngine();
    QScriptValue global = engine->globalObject();
    // Without an object the name is overwritten with 0; otherwise a kept engine would still show
    // the script the object of an earlier run.
    global.setProperty(name, object ? engine->newQObject(object) : QScriptValue(0),
        QScriptValue::KeepExistingFlags);
    engine->setGlobalObject(global);
}

void ScriptPostProcessor::setApiGlobal()
{
    setGlobal(QStringLiteral("velmarAPI"), m_api.get());
}

// The caller owns the wrapper and must keep it until the script has run.
std::unique_ptr<model::ObjectWrapper> ScriptPostProcessor::wrapIfPresent(model::IObject* object)
{
    return object ? std::make_unique<model::ObjectWrapper>(nullptr, object) : nullptr;
}

QString ScriptPostProcessor::runScript(
    basic::ErrorCode& result, const QString& script, const QString& objectId)
{
    // The project's check and clash scripts write through the automation API: a project read
    // from a file runs none before the user unlocked it.
    if (model::ContentGate::isLocked()) {
        result.code = -1;
        return QStringLiteral("Object [%1]\n").arg(objectId)
            + QCoreApplication::translate("ScriptPostProcessor",
                "The project's scripts run once the project is unlocked.");
    }
    QScriptEngine* engine = getScriptEngine();
    bool timedOut = false;
    const QScriptValue value
        = model::ScriptTimeLimit::evaluate(engine, script, QString(), 1, timedOut);
    // Handled before the exception check, so that a stopped script is reported as a timeout.
    if (timedOut) {
        engine->clearExceptions();
        result.code = -1;
        return QStringLiteral("Object [%1]\n").arg(objectId)
            + model::ScriptTimeLimit::timedOutText();
    }
    if (engine->hasUncaughtException()) {
        const QString report = QStringLiteral("Object [%1]\n").arg(objectId)
            + QStringLiteral("Uncaught exception at line %1")
                  .arg(model::ScriptTimeLimit::uncaughtExceptionLineNumber(engine))
            + QStringLiteral("\n") + QStringLiteral(": %1").arg(value.toString());
        engine->clearExceptions();
        result.code = -1;
        return report;
    }
    result.code = 1;
    return QStringLiteral("Result [%1]").arg(value.toString());
}

// The delegate is used unchecked here and in the destructor, so it must exist and outlive the
// scope.
ScopedProgress::ScopedProgress(basic::IProgressDelegate* delegate, basic::IProgress* progress)
    : m_delegate(delegate)
{
    m_delegate->setProgress(progress);
}

ScopedProgress::~ScopedProgress()
{
    m_delegate->popProgress();
}

} // namespace domainBim
