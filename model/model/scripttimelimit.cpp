#include "scripttimelimit.h"

#include <basic/singletons.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QScriptEngine>
#include <QScriptProgram>
#include <QSet>
#include <QTimer>

#include <functional>

namespace model {

namespace {

constexpr int DefaultLimit = 5000;
int currentLimit = DefaultLimit;

void resetLimit()
{
    currentLimit = DefaultLimit;
}

const basic::SingletonResetRegistrar limitReset(&resetLimit);

const char* const WatchName = "velmarScriptTimeLimit";

// Lives as a child of its engine: the clock of the outermost evaluation running on it and
// the keys of the scripts that ran out of time there.
class Watch : public QObject
{
public:
    explicit Watch(QScriptEngine* engine)
        : QObject(engine)
        , m_engine(engine)
    {
        setObjectName(QLatin1String(WatchName));
        m_timer.setSingleShot(false);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { expire(); });
    }

    static Watch* of(QScriptEngine* engine)
    {
        if (auto* watch
            = engine->findChild<Watch*>(QLatin1String(WatchName), Qt::FindDirectChildrenOnly))
            return watch;
        return new Watch(engine);
    }

    QScriptValue run(
        const QString& key, bool& timedOut, const std::function<QScriptValue()>& evaluate)
    {
        if (m_expired || m_timedOutKeys.contains(key)) {
            timedOut = true;
            return QScriptValue(ScriptTimeLimit::timedOutText());
        }
        const bool outermost = m_depth == 0;
        if (outermost)
            start();
        ++m_depth;
        const QScriptValue value = evaluate();
        --m_depth;
        timedOut = m_expired;
        if (timedOut)
            m_timedOutKeys.insert(key);
        if (outermost)
            stop();
        return timedOut ? QScriptValue(ScriptTimeLimit::timedOutText()) : value;
    }

private:
    void start()
    {
        const int limit = ScriptTimeLimit::limit();
        m_engine->setProcessEventsInterval(qMax(1, limit / 2));
        m_expired = false;
        m_timer.setInterval(limit);
        m_timer.start();
    }

    void stop()
    {
        m_timer.stop();
        m_engine->setProcessEventsInterval(-1);
        m_expired = false;
    }

    // Aborts at every look at the clock until the outermost evaluation has returned: an
    // inner evaluation that is aborted hands control back to the script that called it.
    void expire()
    {
        m_expired = true;
        m_timer.setInterval(0);
        m_engine->abortEvaluation(QScriptValue(ScriptTimeLimit::timedOutText()));
    }

    QScriptEngine* m_engine;
    QTimer m_timer;
    int m_depth = 0;
    bool m_expired = false;
    QSet<QString> m_timedOutKeys;
};

QScriptValue runLimited(QScriptEngine* engine, const QString& key, bool& timedOut,
    const std::function<QScriptValue()>& evaluate)
{
    timedOut = false;
    if (!QAbstractEventDispatcher::instance())
        return evaluate();
    return Watch::of(engine)->run(key, timedOut, evaluate);
}

} // namespace

int ScriptTimeLimit::limit()
{
    return currentLimit;
}

void ScriptTimeLimit::setLimit(int milliseconds)
{
    currentLimit = qMax(1, milliseconds);
}

QString ScriptTimeLimit::timedOutText(const QString& name)
{
    const QString text = QCoreApplication::translate("model::ScriptTimeLimit", "timed out");
    return name.isEmpty() ? text : QStringLiteral("%1: %2").arg(name, text);
}

QScriptValue ScriptTimeLimit::evaluate(
    QScriptEngine* engine, const QScriptProgram& program, bool& timedOut, const QString& key)
{
    return runLimited(engine, key.isEmpty() ? program.sourceCode() : key, timedOut,
        [engine, &program] { return engine->evaluate(program); });
}

QScriptValue ScriptTimeLimit::evaluate(QScriptEngine* engine, const QString& code,
    const QString& fileName, int lineNumber, bool& timedOut, const QString& key)
{
    return runLimited(
        engine, key.isEmpty() ? code : key, timedOut, [engine, &code, &fileName, lineNumber] {
            return engine->evaluate(code, fileName, lineNumber);
        });
}

} // namespace model
