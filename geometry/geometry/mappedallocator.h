#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <vector>

namespace geometry3D {

// Takes arrays of a megabyte or more as pages of their own, which go back to the system as
// soon as they are freed, and smaller ones from the heap. The working arrays of a large merge
// are freed within it: in the heap they would stay there as room that the next allocations
// may not need, and the memory of the process would keep their size.
template <typename T> class MappedAllocator
{
public:
    using value_type = T;

    MappedAllocator() = default;
    template <typename U> MappedAllocator(const MappedAllocator<U>&) noexcept { }

    T* allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < mappedFrom)
            return static_cast<T*>(::operator new(bytes));
        void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(pages);
    }

    void deallocate(T* at, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < mappedFrom)
            ::operator delete(at);
        else
            munmap(at, bytes);
    }

    template <typename U> bool operator==(const MappedAllocator<U>&) const noexcept { return true; }
    template <typename U> bool operator!=(const MappedAllocator<U>&) const noexcept { return false; }

private:
    static constexpr std::size_t mappedFrom = std::size_t(1) << 20;
};

template <typename T> using MappedVector = std::vector<T, MappedAllocator<T>>;

} // namespace geometry3D
