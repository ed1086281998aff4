#include "scripttimelimit.h"

#include <basic/scriptedcall.h>
#include <basic/singletons.h>
#include <basic/userwait.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScriptEngine>
#include <QScriptProgram>
#include <QSet>
#include <QTimer>

#include <climits>
#include <functional>
#include <vector>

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

// Lives as a child of its engine: the clocks of the evaluations running on it and the keys of
// the scripts that ran out of time there.
//
// An evaluation starts a clock of its own when it is the outermost one, or when it starts
// while the evaluation below it waits for the user (an event handled inside a dialog that a
// script opened); an evaluation called from inside another one shares that one's clock. A
// clock counts the time of its evaluation without the user's waits that the evaluation opened.
class Watch : public QObject
{
public:
    explicit Watch(QScriptEngine* engine)
        : QObject(engine)
        , m_engine(engine)
    {
        setObjectName(QLatin1String(WatchName));
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { lookAtTheClock(); });
    }

    static Watch* of(QScriptEngine* engine)
    {
        if (auto* watch
            = engine->findChild<Watch*>(QLatin1String(WatchName), Qt::FindDirectChildrenOnly))
            return watch;
        return new Watch(engine);
    }

    QScriptValue run(const QString& key, bool remember, bool& timedOut,
        const std::function<QScriptValue()>& evaluate)
    {
        const int waitDepth = basic::UserWait::depth();
        const bool ownClock = m_clocks.empty() || m_clocks.back().waitDepth != waitDepth;
        if ((remember && m_timedOutKeys.contains(key)) || (!ownClock && m_clocks.back().expired)) {
            timedOut = true;
            return QScriptValue(ScriptTimeLimit::timedOutText());
        }
        if (ownClock)
            startClock(waitDepth);
        const int clock = int(m_clocks.size()) - 1;
        QScriptValue value;
        {
            const basic::ScriptedCall call;
            value = evaluate();
        }
        timedOut = m_clocks.at(std::size_t(clock)).expired;
        if (timedOut && remember)
            m_timedOutKeys.insert(key);
        if (ownClock)
            stopClock();
        // The engine keeps an abort that stopped this evaluation; the evaluation below, which
        // waited for the user meanwhile, goes on: an evaluation of nothing takes the abort.
        if (ownClock && timedOut && !m_clocks.empty())
            m_engine->evaluate(QString());
        return timedOut ? QScriptValue(ScriptTimeLimit::timedOutText()) : value;
    }

private:
    struct Clock
    {
        QElapsedTimer running;
        int waitDepth = 0;
        qint64 waitedBefore = 0;
        bool expired = false;
    };

    static qint64 used(const Clock& clock)
    {
        return clock.running.elapsed()
            - (basic::UserWait::waitedAt(clock.waitDepth) - clock.waitedBefore);
    }

    void startClock(int waitDepth)
    {
        if (m_clocks.empty())
            m_engine->setProcessEventsInterval(qMax(1, ScriptTimeLimit::limit() / 2));
        Clock clock;
        clock.running.start();
        clock.waitDepth = waitDepth;
        clock.waitedBefore = basic::UserWait::waitedAt(waitDepth);
        m_clocks.push_back(clock);
        schedule();
    }

    void stopClock()
    {
        m_clocks.pop_back();
        if (!m_clocks.empty()) {
            schedule();
            return;
        }
        m_timer.stop();
        m_engine->setProcessEventsInterval(-1);
    }

    // The next look at the innermost clock: when its time would run out if the user opened no
    // wait, at once when it ran out.
    void schedule()
    {
        const Clock& clock = m_clocks.back();
        m_timer.start(clock.expired
                ? 0
                : int(qBound<qint64>(0, ScriptTimeLimit::limit() - used(clock), INT_MAX)));
    }

    // Aborts at every look at the clock once it ran out, until its evaluation has returned: an
    // inner evaluation that is aborted hands control back to the script that called it.
    void lookAtTheClock()
    {
        if (m_clocks.empty())
            return;
        Clock& clock = m_clocks.back();
        if (!clock.expired && used(clock) >= ScriptTimeLimit::limit())
            clock.expired = true;
        schedule();
        if (clock.expired)
            m_engine->abortEvaluation(QScriptValue(ScriptTimeLimit::timedOutText()));
    }

    QScriptEngine* m_engine;
    QTimer m_timer;
    std::vector<Clock> m_clocks;
    QSet<QString> m_timedOutKeys;
};

QScriptValue runLimited(QScriptEngine* engine, const QString& key, bool remember, bool& timedOut,
    const std::function<QScriptValue()>& evaluate)
{
    timedOut = false;
    if (!QAbstractEventDispatcher::instance())
        return evaluate();
    return Watch::of(engine)->run(key, remember, timedOut, evaluate);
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
    return runLimited(engine, key.isEmpty() ? program.sourceCode() : key, true, timedOut,
        [engine, &program] { return engine->evaluate(program); });
}

QScriptValue ScriptTimeLimit::evaluate(QScriptEngine* engine, const QString& code,
    const QString& fileName, int lineNumber, bool& timedOut, const QString& key)
{
    return runLimited(
        engine, key.isEmpty() ? code : key, true, timedOut, [engine, &code, &fileName, lineNumber] {
            return engine->evaluate(code, fileName, lineNumber);
        });
}

QScriptValue ScriptTimeLimit::evaluateRequested(
    QScriptEngine* engine, const QString& code, bool& timedOut)
{
    return runLimited(engine, QString(), false, timedOut,
        [engine, &code] { return engine->evaluate(code, QString(), 1); });
}

} // namespace model
