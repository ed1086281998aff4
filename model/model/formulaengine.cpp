#include "formulaengine.h"

#include "scriptsideeffects.h"
#include "scripttimelimit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScriptEngine>

#include <memory>

namespace model {

namespace {

quint64 made = 0;

std::unique_ptr<QScriptEngine> newEngine()
{
    ++made;
    return std::make_unique<QScriptEngine>();
}

std::unique_ptr<QScriptEngine>& sharedEngine()
{
    static std::unique_ptr<QScriptEngine> engine;
    return engine;
}

void dropSharedEngine()
{
    sharedEngine().reset();
}

// Keeps the shared engine while the application lives; it goes with the application.
void keepSharedEngine(std::unique_ptr<QScriptEngine> engine)
{
    static QPointer<QCoreApplication> registeredWith;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    if (registeredWith != application) {
        qAddPostRoutine(dropSharedEngine);
        registeredWith = application;
    }
    sharedEngine() = std::move(engine);
}

} // namespace

bool FormulaEngine::evaluate(
    const QString& script, const QString& key, QVariant& result, QString& error)
{
    const bool shareable = ScriptSideEffects::leavesNoTrace(script);
    // Taken out while it runs: a formula that a view asks for while this one is being stopped
    // gets an engine of its own.
    std::unique_ptr<QScriptEngine> engine;
    if (shareable)
        engine = std::move(sharedEngine());
    if (!engine)
        engine = newEngine();
    engine->pushContext();
    bool timedOut = false;
    const QScriptValue value
        = ScriptTimeLimit::evaluate(engine.get(), script, QString(), 1, timedOut, key);
    const bool failed = engine->hasUncaughtException();
    const QString exception = failed ? engine->uncaughtException().toString() : QString();
    if (!timedOut && !failed)
        result = value.toVariant();
    engine->clearExceptions();
    engine->popContext();
    // A formula that ran out of time may have been stopped anywhere.
    if (shareable && !timedOut)
        keepSharedEngine(std::move(engine));
    if (timedOut) {
        error = ScriptTimeLimit::timedOutText();
        return false;
    }
    if (failed) {
        error = exception;
        return false;
    }
    return true;
}

quint64 FormulaEngine::enginesMade()
{
    return made;
}

} // namespace model
