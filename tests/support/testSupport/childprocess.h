#pragma once

#include <functional>

namespace testSupport {

// Faults of the world for one piece of work, run in a forked child process so that the test
// process itself is not harmed. The child runs only the work and ends with _exit: no
// destructors, no test framework.

// Runs work in a child whose files may not grow beyond fileSizeLimit bytes (SIGXFSZ ignored, so
// that a write beyond the limit fails with EFBIG, as on a full disk); -1 for no limit. The work's
// result (0 to 255) is the child's exit code and the answer; -1 when the child did not end by
// itself within timeoutMs (it is then killed).
int runInChild(
    const std::function<int()>& work, long long fileSizeLimit = -1, int timeoutMs = 60000);

// Starts work in a child and kills it with SIGKILL after delayUs microseconds, unless it
// ended before. True when the kill cut the work off, false when the work had ended.
bool killChildAfter(const std::function<void()>& work, long long delayUs);

// Runs work in a child and measures how far the child's peak resident size rose above what it
// held when work began: the rise in MiB (at most 250), -1 when work failed or the child did
// not end within timeoutMs, -2 where the peak cannot be reset (no /proc/self/clear_refs).
int peakMemoryRiseInChild(const std::function<bool()>& work, int timeoutMs = 60000);

} // namespace testSupport
