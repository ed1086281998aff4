#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace basic {

// Calls work(i) once for every i below count, on up to threads threads at once (0: one per
// core), the calling thread among them; each thread takes chunk indices at a time, and a thread
// starts only when there are more than chunk indices for each. A thread the system cannot start
// leaves its share to the others. Returns when every call has returned.
template <typename Work>
void forEachOnThreads(size_t count, size_t chunk, int threads, Work work)
{
    chunk = std::max<size_t>(chunk, 1);
    const size_t wanted = threads > 0 ? size_t(threads) : std::max(1u, std::thread::hardware_concurrency());
    std::atomic<size_t> next {0};
    const auto take = [&] {
        for (size_t first = next.fetch_add(chunk); first < count; first = next.fetch_add(chunk)) {
            for (size_t i = first; i < std::min(first + chunk, count); ++i)
                work(i);
        }
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < wanted && t * chunk < count; ++t) {
        try {
            helpers.emplace_back(take);
        } catch (const std::system_error&) {
            break;
        }
    }
    take();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace basic
