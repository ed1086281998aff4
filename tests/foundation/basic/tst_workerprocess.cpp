#include <basic/pipeframe.h>
#include <basic/workerprocess.h>

#include <testSupport/testregistry.h>

#include <QElapsedTimer>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using basic::WorkerResult;

Q_DECLARE_METATYPE(WorkerResult::Stop)

namespace {

enum class Job { Crash, Abort, Throw, ExitCode, NoFrame, Sleep, Grow };

// What the worker does in each row; none of these returns a frame.
void misbehave(Job job)
{
    switch (job) {
    case Job::Crash:
        raise(SIGSEGV);
        break;
    case Job::Abort:
        std::abort();
    case Job::Throw:
        throw std::runtime_error("thrown in the worker");
    case Job::ExitCode:
        _exit(3);
    case Job::NoFrame:
        _exit(0);
    case Job::Sleep:
        break;
    case Job::Grow: {
        // A megabyte a millisecond, each one touched, up to a gigabyte; then it holds them.
        std::vector<std::unique_ptr<char[]>> held;
        for (int i = 0; i < 1024; ++i) {
            held.emplace_back(new char[1 << 20]);
            std::memset(held.back().get(), i, 1 << 20);
            usleep(1000);
        }
        break;
    }
    }
    sleep(30);
}

} // namespace

class TestWorkerProcess : public QObject
{
    Q_OBJECT

private slots:
    // The frame comes back whole, and what the worker changes stays in the worker.
    void deliversItsFrame()
    {
        int changed = 1;
        const WorkerResult result = basic::runInWorker(
            [&changed](basic::Frame& frame) {
                changed = 2;
                frame.number(42);
                frame.text("made in the worker");
                frame.values(std::vector<double> {1.5, -2.25});
            },
            basic::WorkerLimits::forInput(1000));
        QVERIFY(result.delivered());
        QVERIFY(result.stopText().isEmpty());
        QCOMPARE(changed, 1);
        basic::FrameReader frame(result.frame);
        uint64_t number = 0;
        std::string text;
        std::vector<double> values;
        QVERIFY(frame.number(number) && frame.text(text) && frame.values(values));
        QCOMPARE(number, uint64_t(42));
        QCOMPARE(text, std::string("made in the worker"));
        QCOMPARE(values, (std::vector<double> {1.5, -2.25}));
        QCOMPARE(frame.left(), size_t(0));
    }

    // A reader's worker takes memory in proportion to its input, at least a gigabyte, and never
    // more than half the machine or what it has free.
    void limitsFollowTheInputAndTheMachine()
    {
        const uint64_t physical
            = uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE));
        const uint64_t small = basic::WorkerLimits::forInput(1000).memoryBytes;
        QVERIFY(small > 0);
        QVERIFY(small <= uint64_t(1) << 30);
        const uint64_t large = basic::WorkerLimits::forInput(int64_t(1) << 40).memoryBytes;
        QVERIFY(large <= physical / 2);
        QFile meminfo(QStringLiteral("/proc/meminfo"));
        QVERIFY(meminfo.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch available
            = QRegularExpression(QStringLiteral("MemAvailable:\\s+(\\d+) kB"))
                  .match(QString::fromLatin1(meminfo.readAll()));
        QVERIFY(available.hasMatch());
        // The machine's free memory moves between the two readings; a tenth more is allowed.
        QVERIFY(large <= available.captured(1).toULongLong() * 1024 / 10 * 11);
        QVERIFY(large >= small);
    }

    // A worker that delivered ends while its frame is used: once the result goes, it is gone,
    // no zombie left (a zombie still takes signals).
    void deliveredWorkerIsWaitedForWhenTheResultGoes()
    {
        uint64_t worker = 0;
        {
            const WorkerResult result = basic::runInWorker(
                [](basic::Frame& frame) {
                    frame.number(uint64_t(getpid()));
                    frame.bytes(std::string(size_t(64) << 20, 'x').data(), size_t(64) << 20);
                },
                basic::WorkerLimits::forInput(1000));
            QVERIFY(result.delivered());
            basic::FrameReader frame(result.frame);
            QVERIFY(frame.number(worker));
            QVERIFY(worker != uint64_t(getpid()));
        }
        QCOMPARE(kill(pid_t(worker), 0), -1);
        QCOMPARE(errno, ESRCH);
    }

    // A worker that crashes, ends early, runs too long or takes too much memory is reported
    // as such, and this process goes on.
    void stopsAreReported_data()
    {
        QTest::addColumn<int>("job");
        QTest::addColumn<WorkerResult::Stop>("stop");
        QTest::addColumn<QString>("text");
        QTest::newRow("crash") << int(Job::Crash) << WorkerResult::Stop::Signal
                               << QStringLiteral("with signal 11 (Segmentation fault)");
        QTest::newRow("abort") << int(Job::Abort) << WorkerResult::Stop::Signal
                               << QStringLiteral("with signal 6 (Aborted)");
        QTest::newRow("exception") << int(Job::Throw) << WorkerResult::Stop::Exception
                                   << QStringLiteral("with an exception");
        QTest::newRow("exit code") << int(Job::ExitCode) << WorkerResult::Stop::ExitCode
                                   << QStringLiteral("with exit code 3");
        QTest::newRow("ends without its frame")
            << int(Job::NoFrame) << WorkerResult::Stop::ShortAnswer
            << QStringLiteral("without handing back its whole result");
        QTest::newRow("time limit") << int(Job::Sleep) << WorkerResult::Stop::TimeLimit
                                    << QStringLiteral("at its time limit of 0.3 s");
        QTest::newRow("memory limit") << int(Job::Grow) << WorkerResult::Stop::MemoryLimit
                                      << QStringLiteral("at its memory limit of 64 MB");
    }
    void stopsAreReported()
    {
        QFETCH(int, job);
        QFETCH(WorkerResult::Stop, stop);
        QFETCH(QString, text);
        basic::WorkerLimits limits;
        limits.memoryBytes = uint64_t(64) << 20;
        limits.time = std::chrono::milliseconds(job == int(Job::Sleep) ? 300 : 20000);
        QElapsedTimer timer;
        timer.start();
        const WorkerResult result = basic::runInWorker(
            [job](basic::Frame& frame) {
                frame.number(1);
                misbehave(Job(job));
            },
            limits);
        QCOMPARE(result.stop, stop);
        QCOMPARE(result.stopText(), text);
        QVERIFY(result.frame.empty());
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    }

    // Counts beyond the bytes of a frame are refused before anything is made for them.
    void readerRefusesCountsBeyondItsBytes()
    {
        basic::Frame written;
        written.number(uint64_t(1) << 40);
        written.number(7);
        basic::FrameReader values(written.buffer());
        std::vector<double> list;
        QVERIFY(!values.values(list));
        QVERIFY(list.empty());
        basic::FrameReader text(written.buffer());
        std::string value;
        QVERIFY(!text.text(value));
        basic::FrameReader count(written.buffer());
        uint64_t items = 0;
        QVERIFY(!count.count(items, 1));
    }
};

VELMAR_TEST(TestWorkerProcess)
#include "tst_workerprocess.moc"
