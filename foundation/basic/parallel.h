#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace basic {

namespace detail {

// Runs take(context) on the calling thread and on up to helpers threads of the process's
// helper pool at once; returns when every run has returned. The pool's threads are started as
// they are first needed and kept, so that their allocator heaps serve the next run instead of
// being left behind by threads that end. A helper that is busy elsewhere, or that the system
// cannot start, leaves its share to the others: the calling thread alone finishes the work.
void runWithHelpers(size_t helpers, void (*take)(void*), void* context);

} // namespace detail

// Has each helper of the pool that waits for work give back to the system the memory its
// allocator still keeps for blocks freed since, also those that other threads freed, and
// returns once they have; the calling thread gives back its own too. Call it after a run's
// results were freed on other threads and before large allocations, so that the helpers' idle
// heaps do not add to the process's peak. Without an allocator that keeps heaps per thread
// (mimalloc, found in the process at run time) it does nothing.
void releaseHelperMemory();

// The cores of the machine, at least 1; asked of the system once per process, as the system
// answers by reading a file every time.
size_t coreCount();

// Calls work(i) once for every i below count, on up to threads threads at once (0: one per
// core), the calling thread among them; each thread takes chunk indices at a time, and a helper
// joins only when there are more than chunk indices for each. Returns when every call has
// returned. Work may itself call forEachOnThreads.
template <typename Work> void forEachOnThreads(size_t count, size_t chunk, int threads, Work work)
{
    if (count == 0)
        return;
    chunk = std::max<size_t>(chunk, 1);
    const size_t wanted = threads > 0 ? size_t(threads) : coreCount();
    std::atomic<size_t> next {0};
    auto take = [&] {
        for (size_t first = next.fetch_add(chunk); first < count; first = next.fetch_add(chunk)) {
            for (size_t i = first; i < std::min(first + chunk, count); ++i)
                work(i);
        }
    };
    const size_t helpers = std::min(wanted - 1, (count - 1) / chunk);
    if (helpers == 0) {
        take();
        return;
    }
    detail::runWithHelpers(
        helpers, [](void* context) { (*static_cast<decltype(take)*>(context))(); }, &take);
}

// Sorts the range by less as std::sort does (equal elements in any order): pieces of it on up to
// one thread per core, then merged in rounds, two pieces a merge. A short range is sorted here.
template <typename Iterator, typename Less>
void sortOnThreads(Iterator first, Iterator last, Less less)
{
    const size_t minimumPiece = 4096;
    const size_t count = size_t(last - first);
    const size_t pieces = std::min(coreCount(), count / minimumPiece);
    if (pieces < 2) {
        std::sort(first, last, less);
        return;
    }
    std::vector<size_t> bounds(pieces + 1);
    for (size_t i = 0; i <= pieces; ++i)
        bounds[i] = count * i / pieces;
    forEachOnThreads(pieces, 1, 0,
        [&](size_t piece) { std::sort(first + bounds[piece], first + bounds[piece + 1], less); });
    for (size_t width = 1; width < pieces; width *= 2) {
        forEachOnThreads((pieces + 2 * width - 1) / (2 * width), 1, 0, [&](size_t merge) {
            const size_t low = 2 * width * merge;
            const size_t middle = std::min(low + width, pieces);
            const size_t high = std::min(low + 2 * width, pieces);
            if (middle < high) {
                std::inplace_merge(
                    first + bounds[low], first + bounds[middle], first + bounds[high], less);
            }
        });
    }
}

} // namespace basic
