#include <basic/parallel.h>

#include <testSupport/childprocess.h>
#include <testSupport/testregistry.h>

#include <QDir>
#include <QSet>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

int threadNumber()
{
    return int(syscall(SYS_gettid));
}

// The threads of this process now.
QSet<int> processThreads()
{
    QSet<int> threads;
    for (const QString& entry :
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        threads.insert(entry.toInt());
    return threads;
}

} // namespace

class TestParallel : public QObject
{
    Q_OBJECT

private slots:
    void everyIndexOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("threads");
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("one") << 1 << 1 << 0;
        QTest::newRow("fewer than a chunk each") << 20 << 16 << 4;
        QTest::newRow("one thread") << 1000 << 1 << 1;
        QTest::newRow("every core") << 10000 << 7 << 0;
        QTest::newRow("more threads than cores") << 5000 << 1 << 64;
    }

    void everyIndexOnce()
    {
        QFETCH(int, count);
        QFETCH(int, chunk);
        QFETCH(int, threads);
        std::vector<std::atomic<int>> calls(static_cast<size_t>(count));
        basic::forEachOnThreads(
            size_t(count), size_t(chunk), threads, [&](size_t i) { ++calls[i]; });
        for (int i = 0; i < count; ++i)
            QCOMPARE(calls[size_t(i)].load(), 1);
    }

    // Two threads that run loops at once (one reading ahead while the other finishes what was
    // read) share one helper a core between them instead of each bringing its own. (Before the
    // nested runs below, which may grow the pool further.)
    // Compared with std::sort, with repeated keys and a key beside each to show their order.
    void sortOnThreadsSortsAsOneThread_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("keys");
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("short, sorted here") << 1000 << 100;
        QTest::newRow("pieces of unequal size") << 3 * 4096 + 7 << 1000000;
        QTest::newRow("many pieces, few keys") << 200001 << 50;
    }

    void sortOnThreadsSortsAsOneThread()
    {
        QFETCH(int, count);
        QFETCH(int, keys);
        std::vector<std::pair<int, int>> values;
        quint32 state = 12345;
        for (int i = 0; i < count; ++i) {
            state = state * 1103515245u + 12345u;
            values.emplace_back(int((state >> 8) % quint32(keys)), i);
        }
        const auto byKey = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
            return a.first < b.first;
        };
        std::vector<std::pair<int, int>> sorted = values;
        basic::sortOnThreads(sorted.begin(), sorted.end(), byKey);
        QVERIFY(std::is_sorted(sorted.begin(), sorted.end(), byKey));
        // The same elements: sorted by both, both orders are equal.
        std::sort(sorted.begin(), sorted.end());
        std::sort(values.begin(), values.end());
        QVERIFY(sorted == values);
    }

    void concurrentRunsShareTheCores()
    {
        std::mutex mutex;
        QSet<int> workers;
        const auto run = [&] {
            const int caller = threadNumber();
            basic::forEachOnThreads(400, 1, 0, [&](size_t) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                const int worker = threadNumber();
                if (worker == caller)
                    return;
                const std::lock_guard<std::mutex> lock(mutex);
                workers.insert(worker);
            });
        };
        std::thread first(run);
        std::thread second(run);
        first.join();
        second.join();
        const int helpers = int(std::max(1u, std::thread::hardware_concurrency())) - 1;
        QVERIFY2(workers.size() <= helpers, qPrintable(QString::number(workers.size())));
    }

    // Work that runs on a helper may run threads of its own; every inner index is still called
    // once and the outer run returns, even with more nested runs than the pool has threads.
    void nestedRunsFinish()
    {
        const size_t outer = 4 * std::max(4u, std::thread::hardware_concurrency()) + 8;
        std::vector<std::atomic<int>> calls(outer * 50);
        basic::forEachOnThreads(outer, 1, int(outer), [&](size_t i) {
            basic::forEachOnThreads(50, 1, 0, [&](size_t j) {
                ++calls[i * 50 + j];
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            });
        });
        for (const std::atomic<int>& call : calls)
            QCOMPARE(call.load(), 1);
    }

    // The helpers of one run serve the next ones: no run starts threads the first did not,
    // so their allocator heaps are used again instead of being left behind.
    void helpersAreKeptForTheNextRuns()
    {
        const auto run = [](QSet<int>& workers) {
            std::mutex mutex;
            basic::forEachOnThreads(64, 1, 4, [&](size_t) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const std::lock_guard<std::mutex> lock(mutex);
                workers.insert(threadNumber());
            });
        };
        QSet<int> first;
        run(first);
        QVERIFY(first.size() > 1);
        const QSet<int> threads = processThreads();
        QVERIFY(threads.contains(first));
        for (int turn = 0; turn < 10; ++turn) {
            QSet<int> workers;
            run(workers);
            QVERIFY2(threads.contains(workers), qPrintable(QStringLiteral("turn %1").arg(turn)));
        }
    }

    // A child forked right after a run has none of the helper threads: its own runs and the
    // release of helper memory finish on its thread alone instead of waiting for them.
    void forkedChildrenRunWithoutTheHelpers()
    {
        for (int turn = 0; turn < 20; ++turn) {
            std::atomic<int> calls {0};
            basic::forEachOnThreads(64, 1, 4, [&](size_t) { ++calls; });
            QCOMPARE(calls.load(), 64);
            const int outcome = testSupport::runInChild(
                [] {
                    std::atomic<int> done {0};
                    basic::forEachOnThreads(64, 1, 4, [&](size_t) { ++done; });
                    basic::releaseHelperMemory();
                    return done.load() == 64 ? 0 : 1;
                },
                -1, 20000);
            QCOMPARE(outcome, 0);
        }
    }
};

VELMAR_TEST(TestParallel)
#include "tst_parallel.moc"
