#include <basic/parallel.h>

#include <testSupport/testregistry.h>

#include <QFile>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The bytes of this process in memory now.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

} // namespace

// Linked with the program's allocator, which keeps a heap for each thread.
class TestHelperMemory : public QObject
{
    Q_OBJECT

private slots:
    // Blocks the helpers allocated and another thread freed go back to the system when asked,
    // although the helpers allocate nothing more.
    void idleHelpersGiveBackWhatOthersFreed()
    {
        if (!dlsym(RTLD_DEFAULT, "mi_collect"))
            QSKIP("The process's allocator keeps no heaps per thread.");
        constexpr size_t blockBytes = 4096;
        constexpr size_t blocks = 16384;
        constexpr size_t chunk = 64;
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<char*> made(blocks);
        std::atomic<size_t> byHelpers {0};
        basic::forEachOnThreads(blocks, chunk, 4, [&](size_t i) {
            made[i] = new char[blockBytes];
            std::memset(made[i], 1, blockBytes);
            if (std::this_thread::get_id() != caller)
                ++byHelpers;
            if (i % chunk == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        });
        QVERIFY(byHelpers.load() > blocks / 2);
        const qint64 before = residentBytes();
        for (char* block : made)
            delete[] block;
        basic::releaseHelperMemory();
        const qint64 after = residentBytes();
        const qint64 helpersBytes = qint64(byHelpers.load() * blockBytes);
        QVERIFY2(before - after > helpersBytes * 3 / 4,
            qPrintable(QStringLiteral("%1 MB given back of %2 MB the helpers allocated")
                           .arg(double(before - after) / 1e6)
                           .arg(double(helpersBytes) / 1e6)));
    }
};

VELMAR_TEST(TestHelperMemory)
#include "tst_helpermemory.moc"
