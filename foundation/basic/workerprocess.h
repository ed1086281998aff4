#pragma once

#include <QCoreApplication>
#include <QString>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace basic {

class Frame;

// Makes a worker process, a copy of this one that ends with it (also when this process ended
// before the copy could ask for that): the worker's id here, 0 in the worker, -1 when no process
// could be made (errno tells why). The worker ends with _exit, never through this process's
// exit handlers.
pid_t forkWorker();

// What a worker process may use: the memory it may take beyond what it had when it was made,
// and the time it may run. Zero: no limit.
struct WorkerLimits
{
    uint64_t memoryBytes = 0;
    std::chrono::milliseconds time {0};

    // The limits for reading an input file of the size given: 256 bytes of memory per byte of
    // input, at least a gigabyte, but no more than half of the physical memory or what the
    // machine has free; five seconds per megabyte, at least a minute.
    static WorkerLimits forInput(int64_t bytes);
};

// How a worker process ended, and the frame it handed back when it delivered one.
struct WorkerResult
{
    Q_DECLARE_TR_FUNCTIONS(WorkerResult)

public:
    enum class Stop {
        Delivered, // the work ran through and its frame came whole
        NotStarted, // no pipe or no process could be made; code is the system's error
        Signal, // killed by signal code
        ExitCode, // ended with exit code code and without its frame
        Exception, // the work threw an exception
        TimeLimit, // stopped at its time limit
        MemoryLimit, // stopped at its memory limit
        ShortAnswer // ended without handing back its whole frame
    };

    bool delivered() const { return stop == Stop::Delivered; }
    // How the worker stopped, to follow "stopped": "with signal 11 (Segmentation fault)",
    // "at its time limit of 60 s", ...; empty when it delivered.
    QString stopText() const;

    Stop stop = Stop::NotStarted;
    int code = 0;
    WorkerLimits limits;
    std::string frame;
    // A worker that delivered ends on its own (the system freeing its memory takes a while):
    // its end is awaited meanwhile, while the caller works with the frame, and waited for when
    // the last copy of this goes. Null when the worker had ended already.
    std::shared_ptr<const void> end;
};

// Runs work in a worker process under the limits and hands back the frame it wrote. The worker
// is killed at the time limit. The memory limit is the worker's address space (RLIMIT_AS: an
// allocation beyond it fails, and a failed operator new ends the worker); in builds with the
// address or thread sanitizer, whose shadow memory takes a huge address space, the worker's
// resident memory is watched instead and the worker killed when it grows beyond the limit.
// A worker that crashes, raises a signal, throws or ends early is reported as such, never this
// process.
// Every crash signal takes its default action in the worker, so that it ends by that signal in
// every build.
WorkerResult runInWorker(const std::function<void(Frame&)>& work, const WorkerLimits& limits);

} // namespace basic
