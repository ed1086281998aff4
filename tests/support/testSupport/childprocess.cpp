/*
 * Forks a child for a piece of work and turns the way it ended into a number or a bool. The work
 * runs on the child's copy of memory, so what it changes there is lost to the caller; only the
 * exit status and things outside the process, such as files, remain. runInChild polls reap until
 * the child ends or the time is up, and peakMemoryRiseInChild builds on it with exit codes of its
 * own.
 */
#include "childprocess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace testSupport {

namespace {

void sleepMicroseconds(long long us)
{
    // Splits the time into seconds and nanoseconds: 1500000 gives 1 s and 500000000 ns. An
    // interrupted nanosleep stores what is left in pause, so the loop sleeps on for just that.
    timespec pause {time_t(us / 1000000), long(us % 1000000) * 1000};
    while (nanosleep(&pause, &pause) != 0) { }
}

// The child's exit code, -2 when it was ended by a signal, -1 while it still runs.
int reap(pid_t child, bool wait)
{
    int status = 0;
    const pid_t done = waitpid(child, &status, wait ? 0 : WNOHANG);
    if (done != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when unknown.
long long statusKiB(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long long value = -1;
    const size_t length = std::strlen(field);
    while (value < 0 && std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            value = std::atoll(line + length + 1);
    }
    std::fclose(status);
    return value;
}

// Resets the process's peak resident size to its present one.
bool resetPeakMemory()
{
    const int handle = open("/proc/self/clear_refs", O_WRONLY);
    if (handle < 0)
        return false;
    const bool reset = write(handle, "5", 1) == 1;
    close(handle);
    return reset;
}

} // namespace

int runInChild(const std::function<int()>& work, long long fileSizeLimit, int timeoutMs)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (fileSizeLimit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit {};
            // Only the soft limit changes; the hard one is read first and kept.
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fileSizeLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        _exit(work() & 0xff);
    }
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        const int code = reap(child, false);
        if (code != -1)
            return code < 0 ? -1 : code;
        sleepMicroseconds(10000);
    }
    kill(child, SIGKILL);
    reap(child, true);
    return -1;
}

bool killChildAfter(const std::function<void()>& work, long long delayUs)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        work();
        _exit(0);
    }
    sleepMicroseconds(delayUs);
    const bool running = reap(child, false) == -1;
    if (running)
        kill(child, SIGKILL);
    // If the first reap already collected the child, this one finds none and returns at once;
    // after a kill it waits, so that no zombie stays.
    reap(child, true);
    return running;
}

int peakMemoryRiseInChild(const std::function<bool()>& work, int timeoutMs)
{
    const int outcome = runInChild(
        [&work] {
            if (!resetPeakMemory())
                return 255;
            const long long before = statusKiB("VmRSS");
            if (before < 0 || !work())
                return 254;
            // KiB to MiB, rounded down: 5000 KiB gives 4. The cap of 250 keeps a rise apart from
            // the codes 254 and 255 above.
            const long long rise = (statusKiB("VmHWM") - before) >> 10;
            return int(rise < 0 ? 0 : rise > 250 ? 250 : rise);
        },
        -1, timeoutMs);
    if (outcome == 255)
        return -2;
    return outcome == 254 ? -1 : outcome;
}

} // namespace testSupport
