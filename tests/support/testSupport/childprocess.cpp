#include "childprocess.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace testSupport {

namespace {

void sleepMicroseconds(long long us)
{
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
    reap(child, true);
    return running;
}

} // namespace testSupport
