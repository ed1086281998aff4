#pragma once

#include "task.h"

#include <cstddef>

namespace domainActivities {

// Asks the processor to load every line of the task's memory without waiting for it. The walks
// of a calculation read thousands of tasks one after another, each from memory that the others
// have long pushed out of the caches: asked for some tasks ahead, the loads run side by side
// rather than one after another.
inline void prefetchTask(const Task* task)
{
    constexpr size_t line = 64;
    const char* bytes = reinterpret_cast<const char*>(task);
    for (size_t offset = 0; offset < sizeof(Task); offset += line)
        __builtin_prefetch(bytes + offset);
    __builtin_prefetch(bytes + sizeof(Task) - 1);
}

} // namespace domainActivities
