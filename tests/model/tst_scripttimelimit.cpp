#include <model/scripttimelimit.h>

#include <basic/userwait.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QScriptEngine>
#include <QScriptProgram>
#include <QTimer>
#include <QtTest>

using model::ScriptTimeLimit;

namespace {

// A script object whose slot evaluates code on the same engine, as API calls that reach a
// property script do.
class Reentry : public QObject
{
    Q_OBJECT

public:
    explicit Reentry(QScriptEngine* engine)
        : m_engine(engine)
    {
    }

    bool innerTimedOut = false;

public slots:
    QString run(const QString& code)
    {
        return ScriptTimeLimit::evaluate(m_engine, code, QString(), 1, innerTimedOut).toString();
    }

private:
    QScriptEngine* m_engine;
};

// A script object whose slot waits for the user, as a file chooser does: the thread's events
// are processed meanwhile, and an event may run a script of its own on the same engine.
class ThinkingUser : public QObject
{
    Q_OBJECT

public:
    explicit ThinkingUser(QScriptEngine* engine)
        : m_engine(engine)
    {
    }

    // Run on the engine while the user thinks, with its outcome.
    QString meanwhile;
    bool meanwhileTimedOut = false;

public slots:
    QString ask(int milliseconds)
    {
        const basic::UserWait wait;
        if (!meanwhile.isEmpty()) {
            QTimer::singleShot(0, this, [this] {
                ScriptTimeLimit::evaluate(m_engine, meanwhile, QString(), 1, meanwhileTimedOut);
            });
        }
        QTest::qWait(milliseconds);
        return QStringLiteral("answered");
    }

private:
    QScriptEngine* m_engine;
};

// A script object whose slot takes memory that stays, as an import the script asks for does.
class Importer : public QObject
{
    Q_OBJECT

public slots:
    int take(int megabytes)
    {
        m_kept.append(QByteArray(megabytes * 1024 * 1024, 'x'));
        return m_kept.size();
    }

private:
    QList<QByteArray> m_kept;
};

// The resident memory of this process as /proc/self/status tells it, in bytes.
quint64 residentOfThisProcess()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toULongLong() * 1024;
    }
    return 0;
}

// Each pass keeps a text of 1.6 MB.
const char* const AllocatesWithoutEnd
    = "var a = []; while (true) { a.push(new Array(100000).join('xxxxxxxx')); }";

} // namespace

class TestScriptTimeLimit : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        testSupport::resetSingletons();
        ScriptTimeLimit::setLimit(50);
    }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void scriptThatNeverEndsIsStopped_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty loop") << "while(true){}";
        QTest::newRow("empty for") << "for(;;);";
        QTest::newRow("loop with a body") << "var i = 0; while (true) { i++; }";
        QTest::newRow("inside a catch") << "try { while (true) {} } catch (e) { 'caught' }";
        QTest::newRow("catch inside the loop") << "while (true) { try { for(;;); } catch (e) {} }";
        QTest::newRow("in a callback") << "[2, 1].sort(function (a, b) { while (true) {} })";
        QTest::newRow("a text that doubles") << "var s = 'x'; while (true) { s += s; }";
        QTest::newRow("recursion caught at every depth")
            << "function f() { try { f(); } catch (e) { f(); } } f()";
    }

    void scriptThatNeverEndsIsStopped()
    {
        QFETCH(QString, code);
        QScriptEngine engine;
        bool timedOut = false;
        const QScriptValue value = ScriptTimeLimit::evaluate(&engine, code, QString(), 1, timedOut);
        QVERIFY(timedOut);
        QCOMPARE(value.toString(), QStringLiteral("timed out"));
        // The engine runs the next script as usual.
        const QScriptValue next
            = ScriptTimeLimit::evaluate(&engine, QScriptProgram(QStringLiteral("6 * 7")), timedOut);
        QVERIFY(!timedOut);
        QCOMPARE(next.toInt32(), 42);
        QVERIFY(!engine.hasUncaughtException());
    }

    void scriptsInTimeKeepTheirValueAndErrors()
    {
        QScriptEngine engine;
        bool timedOut = true;
        QCOMPARE(ScriptTimeLimit::evaluate(&engine,
                     QStringLiteral("var s = 0;"
                                    "for (var i = 0; i < 100; ++i)"
                                    "  s += i; s"),
                     QString(), 1, timedOut)
                     .toInt32(),
            4950);
        QVERIFY(!timedOut);
        ScriptTimeLimit::evaluate(
            &engine, QStringLiteral("\nthrow 'stop'"), QString(), 1, timedOut);
        QVERIFY(!timedOut);
        QVERIFY(engine.hasUncaughtException());
        QCOMPARE(ScriptTimeLimit::uncaughtExceptionLineNumber(&engine), 2);
    }

    void innerScriptSharesTheOuterTime()
    {
        QScriptEngine engine;
        Reentry reentry(&engine);
        engine.globalObject().setProperty(QStringLiteral("inner"), engine.newQObject(&reentry));
        bool timedOut = false;
        // The outer script goes on looping after the inner one was stopped.
        ScriptTimeLimit::evaluate(&engine,
            QStringLiteral("inner.run('while (true) {}'); while (true) {}"), QString(), 1,
            timedOut);
        QVERIFY(timedOut);
        QVERIFY(reentry.innerTimedOut);
        QCOMPARE(ScriptTimeLimit::evaluate(
                     &engine, QStringLiteral("inner.run('1 + 1')"), QString(), 1, timedOut)
                     .toInt32(),
            2);
        QVERIFY(!timedOut);
        QVERIFY(!reentry.innerTimedOut);
    }

    void scriptThatRanOutIsNotRunAgain()
    {
        QScriptEngine engine;
        engine.globalObject().setProperty(QStringLiteral("runs"), 0);
        const QString code = QStringLiteral("runs++; while (true) {}");
        bool timedOut = false;
        ScriptTimeLimit::evaluate(&engine, code, QString(), 1, timedOut, QStringLiteral("key"));
        QVERIFY(timedOut);
        ScriptTimeLimit::evaluate(
            &engine, QStringLiteral("runs++"), QString(), 1, timedOut, QStringLiteral("key"));
        QVERIFY(timedOut);
        QCOMPARE(engine.globalObject().property(QStringLiteral("runs")).toInt32(), 1);
        // Another engine does not share the memory.
        QScriptEngine other;
        QCOMPARE(ScriptTimeLimit::evaluate(
                     &other, QStringLiteral("5"), QString(), 1, timedOut, QStringLiteral("key"))
                     .toInt32(),
            5);
        QVERIFY(!timedOut);
    }

    // The user's thinking in a prompt the script opened is not the script's time; the limit
    // still stops a script that goes on without end after the prompt.
    void timeTheUserThinksIsNotTheScripts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("answer kept") << "user.ask(500) + ' in time'" << false;
        QTest::newRow("two prompts") << "user.ask(300); user.ask(300) + ' in time'" << false;
        QTest::newRow("loop after the prompt") << "user.ask(300); while (true) {}" << true;
    }
    void timeTheUserThinksIsNotTheScripts()
    {
        QFETCH(QString, code);
        QFETCH(bool, stopped);
        QScriptEngine engine;
        ThinkingUser user(&engine);
        engine.globalObject().setProperty(QStringLiteral("user"), engine.newQObject(&user));
        bool timedOut = false;
        const QScriptValue value = ScriptTimeLimit::evaluate(&engine, code, QString(), 1, timedOut);
        QCOMPARE(timedOut, stopped);
        QCOMPARE(value.toString(),
            stopped ? QStringLiteral("timed out") : QStringLiteral("answered in time"));
    }

    // A script that an event runs while another one waits for the user has a limit of its own:
    // one that never ends is stopped, and the waiting one goes on.
    void scriptRunWhileAnotherWaitsHasItsOwnLimit()
    {
        QScriptEngine engine;
        ThinkingUser user(&engine);
        user.meanwhile = QStringLiteral("while (true) {}");
        engine.globalObject().setProperty(QStringLiteral("user"), engine.newQObject(&user));
        bool timedOut = false;
        const QScriptValue value = ScriptTimeLimit::evaluate(
            &engine, QStringLiteral("user.ask(400) + ' in time'"), QString(), 1, timedOut);
        QVERIFY(user.meanwhileTimedOut);
        QVERIFY(!timedOut);
        QCOMPARE(value.toString(), QStringLiteral("answered in time"));
    }

    // A script that allocates without end is stopped at the memory limit, well before its time
    // runs out; what the calls of the interface take (an import) is not the script's memory.
    void scriptThatAllocatesWithoutEndIsStopped_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("value");
        QTest::newRow("texts kept in an array")
            << AllocatesWithoutEnd << "stopped: it used more than 64 MB of memory";
        QTest::newRow("objects kept in an array")
            << "var a = []; while (true) { a[a.length] = {x: a.length}; }"
            << "stopped: it used more than 64 MB of memory";
        QTest::newRow("an import of 200 MB")
            << "importer.take(100); importer.take(100) + ' imports'"
            << "2 imports";
    }
    void scriptThatAllocatesWithoutEndIsStopped()
    {
        QFETCH(QString, code);
        QFETCH(QString, value);
        ScriptTimeLimit::setLimit(60000);
        ScriptTimeLimit::setMemoryLimit(64 * 1024 * 1024);
        QScriptEngine engine;
        Importer importer;
        engine.globalObject().setProperty(QStringLiteral("importer"), engine.newQObject(&importer));
        bool timedOut = false;
        QCOMPARE(ScriptTimeLimit::evaluateRequested(&engine, code, timedOut).toString(), value);
        QCOMPARE(timedOut, value.startsWith(QLatin1String("stopped")));
        QCOMPARE(ScriptTimeLimit::evaluateRequested(&engine, QStringLiteral("6 * 7"), timedOut)
                     .toInt32(),
            42);
        QVERIFY(!timedOut);
    }

    // The engine keeps the pages of what a stopped script made and gives them to the next
    // script: four more runs stopped at the bound add less than one bound to the program's memory
    // together (each added a bound when every run was measured from its own start), and a script
    // that fits in what the engine holds after them still runs to its end.
    void stoppedRunsDoNotAddUp()
    {
        constexpr quint64 MiB = 1024 * 1024;
        ScriptTimeLimit::setLimit(60000);
        ScriptTimeLimit::setMemoryLimit(64 * MiB);
        QScriptEngine engine;
        const QString stopped = QStringLiteral(
            "(function () { var a = []; while (true) a.push(new Array(1000000).join('xx')); })()");
        bool timedOut = false;
        quint64 afterFirstStop = 0;
        for (int run = 0; run < 5; ++run) {
            QCOMPARE(ScriptTimeLimit::evaluateRequested(&engine, stopped, timedOut).toString(),
                QStringLiteral("stopped: it used more than 64 MB of memory"));
            if (run == 0)
                afterFirstStop = residentOfThisProcess();
        }
        const quint64 afterFifthStop = residentOfThisProcess();
        QVERIFY2(afterFifthStop < afterFirstStop + 64 * MiB,
            qPrintable(QStringLiteral("%1 MB after the first stop, %2 MB after the fifth")
                           .arg(afterFirstStop / MiB)
                           .arg(afterFifthStop / MiB)));
        const QString fits = QStringLiteral(
            "var a = []; for (var i = 0; i < 10; ++i) a.push(new Array(1000000).join('xx'));"
            "a = null; 'done'");
        QCOMPARE(ScriptTimeLimit::evaluateRequested(&engine, fits, timedOut).toString(),
            QStringLiteral("done"));
        QVERIFY(!timedOut);
    }

    // A script someone asks to run runs each time, after it ran out of time before too.
    void requestedScriptRunsAgain()
    {
        QScriptEngine engine;
        engine.globalObject().setProperty(QStringLiteral("runs"), 0);
        const QString code = QStringLiteral("if (++runs == 1) while (true) {}; 'run ' + runs");
        bool timedOut = false;
        ScriptTimeLimit::evaluateRequested(&engine, code, timedOut);
        QVERIFY(timedOut);
        QCOMPARE(ScriptTimeLimit::evaluateRequested(&engine, code, timedOut).toString(),
            QStringLiteral("run 2"));
        QVERIFY(!timedOut);
    }
};

VELMAR_TEST(TestScriptTimeLimit)

#include "tst_scripttimelimit.moc"
