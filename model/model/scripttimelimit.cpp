#include "scripttimelimit.h"

#include <basic/platform.h>
#include <basic/scriptedcall.h>
#include <basic/singletons.h>
#include <basic/userwait.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScriptEngine>
#include <QScriptEngineAgent>
#include <QScriptProgram>
#include <QSet>
#include <QTimer>

#include <climits>
#include <functional>
#include <time.h>
#include <vector>

namespace model {

namespace {

constexpr int DefaultLimit = 5000;
int currentLimit = DefaultLimit;
constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 DefaultMemoryLimit = 1024 * MiB;
qint64 currentMemoryLimit = DefaultMemoryLimit;
// How often the running code looks at the clock and the memory.
constexpr qint64 LookInterval = 25;

void resetLimit()
{
    currentLimit = DefaultLimit;
    currentMemoryLimit = DefaultMemoryLimit;
}

const basic::SingletonResetRegistrar limitReset(&resetLimit);

const char* const WatchName = "velmarScriptTimeLimit";

// The monotonic clock at the kernel's tick (a few milliseconds), in milliseconds. The running
// code asks it at each statement: it is read from memory the kernel shares, without the precise
// clock's counter, which made a tight loop twice as slow.
qint64 coarseMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class Watch;

// Tells the watch of its engine about the running code: each statement and each call of a
// function, and the line of an exception that nothing catches. The engine owns it.
class WatchAgent : public QScriptEngineAgent
{
public:
    WatchAgent(QScriptEngine* engine, Watch& watch)
        : QScriptEngineAgent(engine)
        , m_watch(watch)
    {
    }

    void positionChange(qint64 scriptId, int lineNumber, int columnNumber) override;
    void functionEntry(qint64 scriptId) override;
    // A watched engine reports no line for a thrown value that is no error object: the watch
    // keeps the line of the statement that threw it.
    void exceptionThrow(qint64 scriptId, const QScriptValue& exception, bool hasHandler) override;

private:
    Watch& m_watch;
    int m_line = 0;
};

// Lives as a child of its engine: the clocks of the evaluations running on it and the keys of
// the scripts that ran out of time there.
//
// An evaluation starts a clock of its own when it is the outermost one, or when it starts
// while the evaluation below it waits for the user (an event handled inside a dialog that a
// script opened); an evaluation called from inside another one shares that one's clock. A
// clock counts the time of its evaluation without the user's waits that the evaluation opened,
// and the memory the script engine gained meanwhile.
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

    // From now on the running code of the engine tells the watch about itself, so that the
    // clock and the memory are looked at while a script runs, not only when it processes events.
    void watchTheCode()
    {
        if (m_agent)
            return;
        m_agent = new WatchAgent(m_engine, *this);
        m_engine->setAgent(m_agent);
    }

    // The line of the last exception that no handler caught, as the running code saw it; 0 when
    // the code was not watched.
    int uncaughtLine() const { return m_uncaughtLine; }
    void setUncaughtLine(int line) { m_uncaughtLine = line; }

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
            return QScriptValue(
                ownClock ? ScriptTimeLimit::timedOutText() : stopText(m_clocks.back()));
        }
        if (ownClock)
            startClock(waitDepth);
        const std::size_t clock = m_clocks.size() - 1;
        QScriptValue value;
        {
            const basic::ScriptedCall call;
            value = evaluate();
        }
        timedOut = m_clocks.at(clock).expired;
        const QString stopped = timedOut ? stopText(m_clocks.at(clock)) : QString();
        if (timedOut && remember)
            m_timedOutKeys.insert(key);
        if (ownClock)
            stopClock();
        // The engine keeps an abort that stopped this evaluation; the evaluation below, which
        // waited for the user meanwhile, goes on: an evaluation of nothing takes the abort.
        if (ownClock && timedOut && !m_clocks.empty())
            m_engine->evaluate(QString());
        // What the stopped script made is garbage now: collected, its pages are there for the
        // next script.
        if (ownClock && timedOut && m_clocks.empty())
            m_engine->collectGarbage();
        return timedOut ? QScriptValue(stopped) : value;
    }

    // The running code's look, at most every LookInterval milliseconds.
    void tick()
    {
        if (m_clocks.empty())
            return;
        const qint64 now = coarseMilliseconds();
        if (now < m_nextLook)
            return;
        m_nextLook = now + LookInterval;
        lookAtTheClock();
    }

private:
    struct Clock
    {
        QElapsedTimer running;
        int waitDepth = 0;
        qint64 waitedBefore = 0;
        bool expired = false;
        bool outOfMemory = false;
        // The memory of the script engines at the start.
        quint64 engineBefore = 0;
    };

    static QString stopText(const Clock& clock)
    {
        return clock.outOfMemory ? ScriptTimeLimit::outOfMemoryText()
                                 : ScriptTimeLimit::timedOutText();
    }

    // What the process holds beyond the C library's heap: the memory of the script engines,
    // which keep their objects and texts apart from the program's own allocations (the calls of
    // the script interface, an import the script asked for), besides the program's code.
    static quint64 engineMemory()
    {
        const quint64 resident = basic::residentMemory();
        const quint64 heap = basic::heapHeld();
        return resident > heap ? resident - heap : 0;
    }

    // Whether the script engine took more than the bound. The engine keeps the pages of what a
    // stopped script made and gives them to the next script, without handing them back to the
    // system: it is measured from the least it held when a script started on it, so that runs
    // stopped one after another do not add up. A script that starts while the engine still holds
    // more than the bound may use what it holds and a sixty-fourth of the bound besides (at least
    // 4 MiB, for the engine's own bookkeeping), so that each further stop adds at most that and
    // what the script made since the last look.
    bool pastTheMemoryLimit(const Clock& clock) const
    {
        const quint64 limit = quint64(ScriptTimeLimit::memoryLimit());
        const quint64 bound = qMax(
            m_leastEngineMemory + limit, clock.engineBefore + qMax<quint64>(4 * MiB, limit / 64));
        return engineMemory() > bound;
    }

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
        clock.engineBefore = engineMemory();
        m_leastEngineMemory = qMin(m_leastEngineMemory, clock.engineBefore);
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

    // Aborts at every look at the clock once it ran out or the memory passed its bound, until
    // its evaluation has returned: an inner evaluation that is aborted hands control back to
    // the script that called it.
    void lookAtTheClock()
    {
        if (m_clocks.empty())
            return;
        Clock& clock = m_clocks.back();
        if (!clock.expired && pastTheMemoryLimit(clock)) {
            clock.expired = true;
            clock.outOfMemory = true;
        }
        if (!clock.expired && used(clock) >= ScriptTimeLimit::limit())
            clock.expired = true;
        schedule();
        if (clock.expired)
            m_engine->abortEvaluation(QScriptValue(stopText(clock)));
    }

    QScriptEngine* m_engine;
    // Owned by the engine.
    WatchAgent* m_agent = nullptr;
    QTimer m_timer;
    std::vector<Clock> m_clocks;
    QSet<QString> m_timedOutKeys;
    qint64 m_nextLook = 0;
    int m_uncaughtLine = 0;
    quint64 m_leastEngineMemory = ULLONG_MAX;
};

void WatchAgent::positionChange(qint64, int lineNumber, int)
{
    m_line = lineNumber;
    m_watch.tick();
}

void WatchAgent::exceptionThrow(qint64, const QScriptValue&, bool hasHandler)
{
    if (!hasHandler)
        m_watch.setUncaughtLine(m_line);
}

void WatchAgent::functionEntry(qint64)
{
    m_watch.tick();
}

QScriptValue runLimited(QScriptEngine* engine, const QString& key, bool remember, bool& timedOut,
    const std::function<QScriptValue()>& evaluate)
{
    timedOut = false;
    if (!QAbstractEventDispatcher::instance())
        return evaluate();
    Watch* watch = Watch::of(engine);
    // The engine itself looks at the clock only where a loop turns: code that recurses without
    // a loop (a recursion caught at every depth) is watched so that it stops in time too.
    watch->watchTheCode();
    return watch->run(key, remember, timedOut, evaluate);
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

qint64 ScriptTimeLimit::memoryLimit()
{
    return currentMemoryLimit;
}

void ScriptTimeLimit::setMemoryLimit(qint64 bytes)
{
    currentMemoryLimit = qMax(MiB, bytes);
}

QString ScriptTimeLimit::outOfMemoryText(const QString& name)
{
    const QString text = QCoreApplication::translate(
        "model::ScriptTimeLimit", "stopped: it used more than %1 MB of memory")
                             .arg(currentMemoryLimit / MiB);
    return name.isEmpty() ? text : QStringLiteral("%1: %2").arg(name, text);
}

int ScriptTimeLimit::uncaughtExceptionLineNumber(QScriptEngine* engine)
{
    const int line = engine->uncaughtExceptionLineNumber();
    if (line > 0 || !engine->hasUncaughtException())
        return line;
    const auto* watch
        = engine->findChild<Watch*>(QLatin1String(WatchName), Qt::FindDirectChildrenOnly);
    return watch && watch->uncaughtLine() > 0 ? watch->uncaughtLine() : line;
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
