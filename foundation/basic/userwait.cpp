/*
 * Keeps a stack of open waits per thread: the constructor pushes a start time, the destructor pops
 * it and adds the elapsed time to the total of its depth. Waits must therefore end in reverse
 * order of their creation, on the thread that opened them.
 */
#include "userwait.h"

#include <QElapsedTimer>
#include <QVector>

namespace basic {

namespace {

struct Waits
{
    QElapsedTimer clock;
    // The start of each open wait, outermost first.
    QVector<qint64> started;
    // The milliseconds of the finished waits opened at each depth.
    QVector<qint64> finished;
};

Waits& waits()
{
    thread_local Waits perThread;
    if (!perThread.clock.isValid())
        perThread.clock.start();
    return perThread;
}

} // namespace

UserWait::UserWait()
{
    Waits& state = waits();
    state.started.append(state.clock.elapsed());
    if (state.finished.size() < state.started.size())
        state.finished.append(0);
}

UserWait::~UserWait()
{
    Waits& state = waits();
    const int depth = state.started.size() - 1;
    state.finished[depth] += state.clock.elapsed() - state.started.takeLast();
}

int UserWait::depth()
{
    return waits().started.size();
}

qint64 UserWait::waitedAt(int depth)
{
    Waits& state = waits();
    if (depth < 0 || depth >= state.finished.size())
        return 0;
    // With 200 ms finished at this depth and a wait open for 50 ms, the result is 250.
    const qint64 open
        = depth < state.started.size() ? state.clock.elapsed() - state.started.at(depth) : 0;
    return state.finished.at(depth) + open;
}

} // namespace basic
