// A mutation fuzzer for the readers of fuzztargets.h, run under the sanitizer build:
//
//   velmarFuzz [--seed <n>] [--runs <n>] <target> <seconds> <findings folder> <seed file or folder>...
//   velmarFuzz --list
//
// A seed folder named after the target gives all its files (the inputs once found are kept
// there); any other folder gives the files below it whose names end in the target's suffix.
// The inputs the program writes itself for the target join them (fuzzTargets::writtenSeeds); a
// target without any seed is refused, since changes of nothing reach no reader's structure.
// With a seed the mutations are the same from run to run. Every seed runs unchanged first;
// then changed inputs run until the end of the seconds, or, with a number of runs, until that
// many have run, whichever comes first. "--list" prints the targets, one a line.
//
// Each round takes an input of the corpus (the seeds at first), changes it by a few random
// mutations (for the packed archive also inside its compressed payload, so that the changes
// reach the archive's own layout) and runs the target on it. The input at hand is kept in
// memory; when AddressSanitizer or UndefinedBehaviorSanitizer end the process it is written
// to "crash-<hash>" in the findings folder, an input that runs longer than the hang limit to
// "hang-<hash>", and one after which LeakSanitizer finds memory that nothing refers to any more
// to "leak-<hash>". Built with "-fsanitize-coverage=trace-pc" the readers report the blocks
// they run through; an input that reaches a block never seen before joins the corpus. At the
// end the driver prints one line: target, executions, seeds, changed inputs, corpus size, blocks
// seen, seconds.

#include "fuzztargets.h"

#include <basic/packedstream.h>

#include <testSupport/testsupport.h>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int HangSeconds = 25;
constexpr int MaxInputSize = 1 << 20;

// The blocks the instrumented code went through; written from the reader's thread only.
constexpr size_t CoverageSlots = size_t(1) << 22;
unsigned char* coverageMap = nullptr;
size_t blocks = 0;
std::atomic<bool> tracing {false};

// Blocks handed out and taken back while a run goes on: only a run that leaves more behind
// than it found is searched for leaks, a search that takes as long as many runs.
std::atomic<long long> allocations {0};
std::atomic<long long> releases {0};

void countAllocation(const volatile void*, size_t)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
}

void countRelease(const volatile void*)
{
    releases.fetch_add(1, std::memory_order_relaxed);
}

QByteArray currentInput;
char findingsPath[3000] = {};
std::atomic<qint64> runStarted {0};

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The driver's own process: a reader's worker process, a copy of it, inherits the death
// callback, and a worker that dies is the reader's failure that the driver sees, no finding.
const pid_t driverProcess = ::getpid();

// Written from the sanitizer's death callback and the hang watchdog: no allocation, only
// system calls, and the name from a hash of the bytes.
void saveFinding(const char* kind)
{
    if (::getpid() != driverProcess)
        return;
    const char* bytes = currentInput.constData();
    const size_t size = size_t(currentInput.size());
    std::uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ std::uint8_t(bytes[i])) * 1099511628211ull;
    char path[4096];
    std::snprintf(path, sizeof(path), "%s/%s-%016llx", findingsPath, kind,
        static_cast<unsigned long long>(hash));
    const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
        return;
    size_t written = 0;
    while (written < size) {
        const ssize_t step = ::write(file, bytes + written, size - written);
        if (step <= 0)
            break;
        written += size_t(step);
    }
    ::close(file);
    std::fprintf(stderr, "velmarFuzz: %s input written to %s\n", kind, path);
}

extern "C" void saveCrash()
{
    saveFinding("crash");
}

void watchForHangs()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const qint64 started = runStarted.load();
        if (started > 0 && nowMs() - started > HangSeconds * 1000) {
            saveFinding("hang");
            std::_Exit(3);
        }
    }
}

QList<QByteArray> readSeeds(const QStringList& paths, const QString& target)
{
    const QString ending = QLatin1Char('.') + fuzzTargets::suffix(target);
    QList<QByteArray> seeds;
    for (const QString& path : paths) {
        QStringList files;
        const bool isFolder = QFileInfo(path).isDir();
        const bool ownFolder = isFolder && QFileInfo(path).fileName() == target;
        if (isFolder) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
            files.sort();
        } else {
            files << path;
        }
        for (const QString& file : qAsConst(files)) {
            if (isFolder && !ownFolder && !file.endsWith(ending, Qt::CaseInsensitive))
                continue;
            const QByteArray bytes = testSupport::readFile(file);
            if (!bytes.isEmpty() && bytes.size() <= MaxInputSize)
                seeds.append(bytes);
        }
    }
    return seeds;
}

// The payload of a packed archive (the inner stream) and the way back.
bool archivePayload(const QByteArray& archive, QByteArray& payload)
{
    if (archive.size() < 4)
        return false;
    return basic::uncompress(archive.mid(4), payload);
}

QByteArray archiveOf(const QByteArray& payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << basic::compress(payload, 1);
    return bytes;
}

class Mutator
{
public:
    explicit Mutator(quint32 seed)
        : m_random(seed)
    {
    }

    int below(int limit) { return limit <= 0 ? 0 : int(m_random() % quint32(limit)); }

    void mutate(QByteArray& data, const QList<QByteArray>& corpus)
    {
        const int rounds = 1 + below(6);
        for (int i = 0; i < rounds; ++i)
            mutateOnce(data, corpus);
        if (data.size() > MaxInputSize)
            data.truncate(MaxInputSize);
    }

private:
    void mutateOnce(QByteArray& data, const QList<QByteArray>& corpus)
    {
        static const char* const tokens[] = {"0", "-1", "1", "4294967295", "2147483647",
            "-2147483648", "1e308", "-1e308", "nan", "inf", "99999999999999999999", "''", "$",
            "*", "()", "((", "))", ",", ";", "#0", "#4294967296", "'\\\\X2\\\\", "\\\\X0\\\\",
            "<", ">", "</", "/>", "\"", "&amp;", "&#0;", "<![CDATA[", "]]>", "<!--", "-->",
            "<?xml version=\"1.0\"?>", "encoding=\"UTF-16\"", "id=\"\"", "ID=\"x\"", "\n", "\0",
            "../", "..\\", "../../../../../../etc/passwd", "/etc/passwd", "sub/../../x"};
        static const quint32 numbers[] = {0u, 1u, 2u, 0x7fu, 0x80u, 0xffu, 0xffffu, 0x7fffffffu,
            0x80000000u, 0xfffffffeu, 0xffffffffu, 0x10000u, 0x1000000u};
        const int size = data.size();
        switch (below(13)) {
        case 0:
            if (size > 0)
                data[below(size)] = char(data[below(size)] ^ char(1 << below(8)));
            break;
        case 1:
            if (size > 0)
                data[below(size)] = char(below(256));
            break;
        case 2: {
            const int at = below(size + 1);
            data.insert(at, QByteArray(1 + below(8), char(below(256))));
            break;
        }
        case 3:
            if (size > 0) {
                const int at = below(size);
                data.remove(at, 1 + below(std::min(size - at, 64)));
            }
            break;
        case 4:
            if (size > 0) {
                const int at = below(size);
                const int length = 1 + below(std::min(size - at, 256));
                data.insert(below(size + 1), data.mid(at, length));
            }
            break;
        case 5: {
            const char* token = tokens[below(int(sizeof(tokens) / sizeof(tokens[0])))];
            const QByteArray text = token[0] ? QByteArray(token) : QByteArray(1, '\0');
            data.insert(below(size + 1), text);
            break;
        }
        case 6:
            // A number of the text replaced by an extreme one.
            if (size > 0) {
                int at = below(size);
                while (at < size && !(data[at] >= '0' && data[at] <= '9'))
                    ++at;
                int end = at;
                while (end < size && ((data[end] >= '0' && data[end] <= '9') || data[end] == '.'))
                    ++end;
                if (end > at)
                    data.replace(at, end - at, tokens[below(11)]);
            }
            break;
        case 7:
            if (size >= 4) {
                const quint32 value = numbers[below(int(sizeof(numbers) / sizeof(numbers[0])))];
                uchar bytes[4];
                qToBigEndian(value, bytes);
                const int at = below(size - 3);
                for (int i = 0; i < 4; ++i)
                    data[at + i] = char(bytes[i]);
            }
            break;
        case 8:
            if (size > 1)
                data.truncate(below(size));
            break;
        case 9:
            if (!corpus.isEmpty()) {
                const QByteArray& other = corpus.at(below(corpus.size()));
                if (!other.isEmpty()) {
                    const int from = below(other.size());
                    data = data.left(below(size + 1))
                        + other.mid(from, 1 + below(other.size() - from));
                }
            }
            break;
        case 10:
            // A line or element given twice.
            if (size > 0) {
                const int at = data.lastIndexOf('\n', below(size));
                const int end = data.indexOf('\n', at + 1);
                if (end > at)
                    data.insert(end + 1, data.mid(at + 1, end - at));
            }
            break;
        case 11:
            // A piece given many times over in place: an element or a block inside itself,
            // deeper than any reader nests.
            if (size > 0) {
                const int at = below(size);
                const QByteArray piece = data.mid(at, 1 + below(std::min(size - at, 32)));
                data.insert(at, piece.repeated(1000 + below(20000)));
            }
            break;
        default:
            if (size > 0) {
                const int at = below(size);
                const int length = 1 + below(std::min(size - at, 16));
                for (int i = 0; i < length; ++i)
                    data[at + i] = char(below(256));
            }
            break;
        }
    }

    std::mt19937 m_random;
};

} // namespace

// Called by code built with -fsanitize-coverage=trace-pc at every block; unused otherwise.
// GCC ships no header that declares it; the runtime has it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));

extern "C" void __sanitizer_cov_trace_pc()
{
    if (!tracing.load(std::memory_order_relaxed))
        return;
    const auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    unsigned char& slot = coverageMap[(pc ^ (pc >> 22)) & (CoverageSlots - 1)];
    if (!slot) {
        slot = 1;
        ++blocks;
    }
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    testSupport::prepareApplication();
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments == QStringList {QStringLiteral("--list")}) {
        for (const QString& name : fuzzTargets::names())
            std::printf("%s\n", qPrintable(name));
        return 0;
    }
    std::optional<quint32> fixedSeed;
    std::optional<qint64> runs;
    while (arguments.size() >= 2
        && (arguments.first() == QLatin1String("--seed")
            || arguments.first() == QLatin1String("--runs"))) {
        if (arguments.first() == QLatin1String("--seed"))
            fixedSeed = arguments.at(1).toUInt();
        else
            runs = arguments.at(1).toLongLong();
        arguments = arguments.mid(2);
    }
    if (arguments.size() < 4 || !fuzzTargets::names().contains(arguments.at(0))) {
        std::fprintf(stderr,
            "usage: velmarFuzz [--seed <n>] [--runs <n>] <target> <seconds> <findings folder> "
            "<seed file or folder>...\n       velmarFuzz --list\n");
        return 2;
    }
    const QString target = arguments.at(0);
    const int seconds = arguments.at(1).toInt();
    const QString findingsFolder = QDir(arguments.at(2)).absolutePath();
    QDir().mkpath(findingsFolder);
    const QByteArray encoded = QFile::encodeName(findingsFolder);
    if (encoded.size() >= int(sizeof(findingsPath)))
        return 2;
    std::memcpy(findingsPath, encoded.constData(), size_t(encoded.size()) + 1);
    QList<QByteArray> corpus = readSeeds(arguments.mid(3), target);
    corpus += fuzzTargets::writtenSeeds(target);
    if (corpus.isEmpty()) {
        std::fprintf(stderr, "velmarFuzz: %s has no seed: no file of the seeds given ends in "
                             "\".%s\" and the program writes none for it\n",
            qPrintable(target), qPrintable(fuzzTargets::suffix(target)));
        return 2;
    }

    static unsigned char map[CoverageSlots];
    coverageMap = map;
    __sanitizer_set_death_callback(&saveCrash);
    __sanitizer_install_malloc_and_free_hooks(&countAllocation, &countRelease);
    std::thread(&watchForHangs).detach();

    Mutator mutator(fixedSeed.value_or(quint32(::getpid()) ^ quint32(nowMs())));
    QElapsedTimer clock;
    clock.start();
    qint64 executions = 0;
    size_t known = 0;
    const bool isArchive = target == QLatin1String("zra");
    // The seeds run unchanged first.
    int seedIndex = 0;
    const int seedCount = corpus.size();
    bool checkLeaks = true;
    qint64 mutants = 0;
    while (seedIndex < seedCount
        || (clock.elapsed() < qint64(seconds) * 1000 && (!runs || mutants < *runs))) {
        QByteArray input;
        if (seedIndex < seedCount) {
            input = corpus.at(seedIndex++);
        } else {
            ++mutants;
            input = corpus.at(mutator.below(corpus.size()));
            QByteArray payload;
            if (isArchive && mutator.below(4) != 0 && archivePayload(input, payload)) {
                mutator.mutate(payload, {});
                input = archiveOf(payload);
            } else {
                mutator.mutate(input, corpus);
            }
        }
        currentInput = input;
        const long long allocatedBefore = allocations.load();
        const long long releasedBefore = releases.load();
        runStarted = nowMs();
        tracing = true;
        fuzzTargets::run(target, input);
        tracing = false;
        runStarted = 0;
        ++executions;
        // A leak is found with the input that made it. The sanitizer reports every leak
        // it finds each time, so only the first is the input's own; the run goes on for
        // crashes and hangs.
        const bool keptBlocks
            = allocations.load() - allocatedBefore > releases.load() - releasedBefore;
        if (checkLeaks && keptBlocks && __lsan_do_recoverable_leak_check() != 0) {
            saveFinding("leak");
            checkLeaks = false;
        }
        if (blocks > known) {
            if (executions > seedCount)
                corpus.append(input);
            known = blocks;
        }
    }
    // What ends the process from here on (leaks found at its end) is no input's fault.
    __sanitizer_set_death_callback(nullptr);
    fuzzTargets::shutDown();
    testSupport::resetSingletons();
    std::printf("%s executions=%lld seeds=%d mutants=%lld corpus=%d blocks=%zu seconds=%.0f\n",
        qPrintable(target), executions, seedCount, mutants, int(corpus.size()), blocks,
        double(clock.elapsed()) / 1000.0);
    // The sanitizer's check at the process's end leaves without flushing.
    std::fflush(stdout);
    return 0;
}
