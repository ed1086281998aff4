#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace domainGeometry3D {

// A function with the receiver an element calls it on. Every element of a scene is given the
// same pair, so each pair is kept once, for the rest of the process, and an element holds a
// pointer to it: a program has a few such pairs, and a drawing hundreds of thousands of
// elements.
template <typename Function> struct ElementCallback
{
    void* receiver;
    Function function;

    // The kept pair; null for a null function. Callable on several threads at once.
    static const ElementCallback* of(void* receiver, Function function)
    {
        if (!function)
            return nullptr;
        struct Less
        {
            bool operator()(const std::pair<void*, Function>& a,
                const std::pair<void*, Function>& b) const
            {
                if (a.first != b.first)
                    return std::less<void*>()(a.first, b.first);
                return std::less<Function>()(a.second, b.second);
            }
        };
        static std::mutex guard;
        static std::map<std::pair<void*, Function>, std::unique_ptr<ElementCallback>, Less> kept;
        const std::lock_guard<std::mutex> lock(guard);
        std::unique_ptr<ElementCallback>& pair = kept[{receiver, function}];
        if (!pair)
            pair.reset(new ElementCallback {receiver, function});
        return pair.get();
    }
};

} // namespace domainGeometry3D
