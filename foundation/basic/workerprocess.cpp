#include "workerprocess.h"

#include "pipeframe.h"
#include "platform.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace basic {
namespace {

// The sanitizers reserve shadow memory of many terabytes: a limit on the address space would
// leave them none.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool addressSpaceLimitUsable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)                            \
    || __has_feature(memory_sanitizer)
constexpr bool addressSpaceLimitUsable = false;
#else
constexpr bool addressSpaceLimitUsable = true;
#endif
#else
constexpr bool addressSpaceLimitUsable = true;
#endif

// The exit codes of a worker whose operator new found no memory, and of one whose work threw.
constexpr int outOfMemoryExit = 113;
constexpr int exceptionExit = 114;
// How often the resident memory of a worker is looked at where it is watched.
constexpr std::chrono::milliseconds watchPeriod {50};
// The size asked for the pipe, and of the reads from it (Linux's default largest pipe).
constexpr size_t pipeBytes = size_t(1) << 20;
constexpr std::chrono::seconds minimumInputTime {60};
constexpr std::chrono::seconds inputTimePerMegabyte {5};
// The memory a reader's worker may take: this many bytes per byte of input, at least the
// minimum.
constexpr uint64_t inputMemoryPerByte = 256;
constexpr uint64_t minimumInputMemory = uint64_t(1) << 30;

// The memory the machine can give now ("MemAvailable"), 0 when unknown.
uint64_t availableMemory()
{
    FILE* file = std::fopen("/proc/meminfo", "re");
    if (!file)
        return 0;
    char line[256];
    unsigned long long kilobytes = 0;
    while (std::fgets(line, sizeof line, file)) {
        if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1)
            break;
    }
    std::fclose(file);
    return uint64_t(kilobytes) * 1024;
}

// The size of a process's address space and its resident memory in bytes; zero when /proc
// does not tell.
struct ProcessMemory
{
    uint64_t addressSpace = 0;
    uint64_t resident = 0;
};

ProcessMemory memoryOf(pid_t pid)
{
    ProcessMemory memory;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", int(pid));
    FILE* file = std::fopen(path, "re");
    if (!file)
        return memory;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    if (std::fscanf(file, "%llu %llu", &size, &resident) == 2) {
        const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
        memory.addressSpace = size * page;
        memory.resident = resident * page;
    }
    std::fclose(file);
    return memory;
}

// The worker: runs the work, sends its frame (its size first), ends.
[[noreturn]] void work(int fd, const std::function<void(Frame&)>& job, const WorkerLimits& limits,
    const ProcessMemory& start)
{
    signal(SIGPIPE, SIG_IGN);
    for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        signal(crash, SIG_DFL);
    if (addressSpaceLimitUsable && limits.memoryBytes > 0) {
        const rlimit limit {rlim_t(start.addressSpace + limits.memoryBytes),
            rlim_t(start.addressSpace + limits.memoryBytes)};
        setrlimit(RLIMIT_AS, &limit);
    }
    std::set_new_handler([] { _exit(outOfMemoryExit); });
    Frame frame;
    // An exception must not leave the worker: the callers above would go on in this copy.
    try {
        job(frame);
    } catch (const std::bad_alloc&) {
        _exit(outOfMemoryExit);
    } catch (...) {
        _exit(exceptionExit);
    }
    const uint64_t size = frame.buffer().size();
    const bool sent = writeAll(fd, &size, sizeof size) && writeAll(fd, frame.buffer().data(), size);
    _exit(sent ? 0 : 1);
}

// The frame of a worker as its bytes come: its size first, then the frame itself.
class FrameAssembly
{
public:
    // largest: the largest size the frame may have, 0 for any.
    FrameAssembly(std::string& frame, uint64_t largest)
        : m_frame(frame)
        , m_largest(largest)
    {
    }

    // False when the bytes go beyond the frame, or its size beyond the largest.
    bool add(const char* data, size_t length)
    {
        if (m_sizeBytes < sizeof m_size) {
            const size_t used = std::min(length, sizeof m_size - m_sizeBytes);
            std::memcpy(reinterpret_cast<char*>(&m_size) + m_sizeBytes, data, used);
            m_sizeBytes += used;
            data += used;
            length -= used;
            if (m_sizeBytes < sizeof m_size)
                return true;
            if (m_largest > 0) {
                if (m_size > m_largest)
                    return false;
                m_frame.reserve(m_size);
            }
        }
        if (length > m_size - m_frame.size())
            return false;
        m_frame.append(data, length);
        return true;
    }

    bool whole() const { return m_sizeBytes == sizeof m_size && m_frame.size() == m_size; }

private:
    std::string& m_frame;
    uint64_t m_largest;
    uint64_t m_size = 0;
    size_t m_sizeBytes = 0;
};

// How the reading of a worker's pipe ended.
enum class Received {
    Whole, // the frame came whole
    Ended, // the pipe ended before
    TimeLimit, // the time limit came first
    MemoryLimit, // the worker grew beyond its memory limit
    Garbled // more bytes than the frame, a size beyond the memory limit, or a broken pipe
};

// Reads the worker's frame from its pipe until it is whole, the pipe ends or a limit is reached.
Received receive(int fd, pid_t worker, const WorkerLimits& limits, const ProcessMemory& start,
    std::string& frame)
{
    using Clock = std::chrono::steady_clock;
    const bool timed = limits.time.count() > 0;
    const bool watched = !addressSpaceLimitUsable && limits.memoryBytes > 0;
    const Clock::time_point deadline = Clock::now() + limits.time;
    FrameAssembly assembly(frame, limits.memoryBytes);
    std::vector<char> chunk(pipeBytes);
    for (;;) {
        std::chrono::milliseconds wait {-1};
        if (timed) {
            wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (wait.count() <= 0)
                return Received::TimeLimit;
        }
        if (watched)
            wait = wait.count() < 0 ? watchPeriod : std::min(wait, watchPeriod);
        pollfd end {fd, POLLIN, 0};
        const int ready = ::poll(&end, 1, int(wait.count()));
        if (ready < 0 && errno != EINTR)
            return Received::Garbled;
        if (ready > 0) {
            const ssize_t got = ::read(fd, chunk.data(), chunk.size());
            if (got == 0)
                return Received::Ended;
            if (got < 0 && errno != EINTR)
                return Received::Garbled;
            if (got > 0 && !assembly.add(chunk.data(), size_t(got)))
                return Received::Garbled;
            if (assembly.whole())
                return Received::Whole;
        }
        if (watched && memoryOf(worker).resident > start.resident + limits.memoryBytes)
            return Received::MemoryLimit;
    }
}

int waitFor(pid_t worker)
{
    int status = 0;
    while (waitpid(worker, &status, 0) < 0) {
        if (errno != EINTR)
            return 0;
    }
    return status;
}

// Waits for a worker on a thread of its own, until it goes.
class WorkerEnd
{
public:
    explicit WorkerEnd(pid_t worker)
        : m_thread([worker] { waitFor(worker); })
    {
    }
    ~WorkerEnd() { m_thread.join(); }
    WorkerEnd(const WorkerEnd&) = delete;
    WorkerEnd& operator=(const WorkerEnd&) = delete;

private:
    std::thread m_thread;
};

} // namespace

pid_t forkWorker()
{
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0 && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent))
        _exit(0);
    return child;
}

WorkerLimits WorkerLimits::forInput(int64_t bytes)
{
    WorkerLimits limits;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0)
        limits.memoryBytes = uint64_t(pages) * uint64_t(page) / 2;
    // A reader needs memory in proportion to its input: a small file that asks for gigabytes is
    // a damaged or hostile one. Nor may a worker take more than the machine has free.
    const uint64_t proportionalMemory = std::max<uint64_t>(minimumInputMemory,
        uint64_t(std::max<int64_t>(bytes, 0)) * inputMemoryPerByte);
    limits.memoryBytes = std::min(limits.memoryBytes, proportionalMemory);
    const uint64_t available = availableMemory();
    if (available > 0)
        limits.memoryBytes = std::min(limits.memoryBytes, available);
    const std::chrono::milliseconds proportional(
        std::max<int64_t>(bytes, 0) * inputTimePerMegabyte.count() * 1000 / (1 << 20));
    limits.time = std::max<std::chrono::milliseconds>(minimumInputTime, proportional);
    return limits;
}

QString WorkerResult::stopText() const
{
    switch (stop) {
    case Stop::Delivered:
        return QString();
    case Stop::NotStarted:
        return tr("before it started (%1)").arg(systemErrorText(code));
    case Stop::Signal:
        return tr("with signal %1 (%2)").arg(code).arg(QString::fromLocal8Bit(sigdescr_np(code)));
    case Stop::ExitCode:
        return tr("with exit code %1").arg(code);
    case Stop::Exception:
        return tr("with an exception");
    case Stop::TimeLimit:
        return tr("at its time limit of %1 s").arg(double(limits.time.count()) / 1000.0);
    case Stop::MemoryLimit:
        return tr("at its memory limit of %1 MB").arg(limits.memoryBytes >> 20);
    case Stop::ShortAnswer:
        break;
    }
    return tr("without handing back its whole result");
}

WorkerResult runInWorker(const std::function<void(Frame&)>& job, const WorkerLimits& limits)
{
    WorkerResult result;
    result.limits = limits;
    const ProcessMemory start = memoryOf(getpid());
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) {
        result.code = errno;
        return result;
    }
    // A large frame passes in fewer turns; the pipe keeps its size where the system refuses.
    fcntl(ends[1], F_SETPIPE_SZ, int(pipeBytes));
    const pid_t worker = forkWorker();
    if (worker == 0) {
        ::close(ends[0]);
        work(ends[1], job, limits, start);
    }
    const int forkError = errno;
    ::close(ends[1]);
    if (worker < 0) {
        ::close(ends[0]);
        result.code = forkError;
        return result;
    }
    const Received received = receive(ends[0], worker, limits, start, result.frame);
    ::close(ends[0]);
    if (received != Received::Whole && received != Received::Ended)
        kill(worker, SIGKILL);
    // With its frame whole the worker has nothing left to do but end with 0.
    if (received == Received::Whole) {
        try {
            result.end = std::make_shared<const WorkerEnd>(worker);
            result.stop = WorkerResult::Stop::Delivered;
            return result;
        } catch (const std::system_error&) {
            // Without a thread the worker is waited for here.
        }
    }
    const int status = waitFor(worker);
    if (received == Received::TimeLimit) {
        result.stop = WorkerResult::Stop::TimeLimit;
    } else if (received == Received::Garbled) {
        result.stop = WorkerResult::Stop::ShortAnswer;
    } else if (received == Received::MemoryLimit
        || (WIFEXITED(status) && WEXITSTATUS(status) == outOfMemoryExit)) {
        result.stop = WorkerResult::Stop::MemoryLimit;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == exceptionExit) {
        result.stop = WorkerResult::Stop::Exception;
    } else if (WIFSIGNALED(status)) {
        result.stop = WorkerResult::Stop::Signal;
        result.code = WTERMSIG(status);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        result.stop = WorkerResult::Stop::ExitCode;
        result.code = WEXITSTATUS(status);
    } else {
        result.stop = received == Received::Whole ? WorkerResult::Stop::Delivered
                                                  : WorkerResult::Stop::ShortAnswer;
    }
    if (!result.delivered())
        result.frame.clear();
    return result;
}

} // namespace basic
