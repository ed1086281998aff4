#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace datamodelZri {

// A growing array of plain values in memory of its own, taken from the system and given back
// to it whole when the array is dropped. What a worker thread reads for another thread to
// take so never lands in the allocator of a thread that is gone by the time it is freed,
// where the freed pages would stay with the process. Grows in place where it can; an append
// the system finds no memory for fails and changes nothing.
template <typename T> class MappedArray
{
    static_assert(std::is_trivially_copyable<T>::value, "the values are moved as bytes");

public:
    MappedArray() = default;
    MappedArray(const MappedArray&) = delete;
    MappedArray& operator=(const MappedArray&) = delete;
    MappedArray(MappedArray&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_bytes(std::exchange(other.m_bytes, 0))
    {
    }
    MappedArray& operator=(MappedArray&& other) noexcept
    {
        if (this != &other) {
            release();
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_bytes = std::exchange(other.m_bytes, 0);
        }
        return *this;
    }
    ~MappedArray() { release(); }

    int size() const { return m_size; }
    // The memory the array holds.
    size_t capacityBytes() const { return m_bytes; }
    const T* data() const { return m_data; }
    T* data() { return m_data; }
    const T& at(int i) const { return m_data[i]; }
    T& operator[](int i) { return m_data[i]; }

    // Empties the array; it keeps its memory for the values appended next.
    void clear() { m_size = 0; }
    bool append(const T& value) { return append(&value, 1); }
    bool append(const T* values, int count)
    {
        if (count <= 0)
            return true;
        if (!reserve(size_t(m_size) + size_t(count)))
            return false;
        std::memcpy(static_cast<void*>(m_data + m_size), values, size_t(count) * sizeof(T));
        m_size += count;
        return true;
    }

private:
    static constexpr size_t firstBytes = 1 << 16;

    bool reserve(size_t count)
    {
        if (count > size_t(std::numeric_limits<int>::max()))
            return false;
        const size_t needed = count * sizeof(T);
        if (needed <= m_bytes)
            return true;
        size_t bytes = std::max(firstBytes, m_bytes);
        while (bytes < needed)
            bytes *= 2;
        void* grown = resized(bytes);
        if (!grown)
            return false;
        m_data = static_cast<T*>(grown);
        m_bytes = bytes;
        return true;
    }

#ifdef Q_OS_UNIX
    void* resized(size_t bytes)
    {
        void* grown = m_data
            ? mremap(static_cast<void*>(m_data), m_bytes, bytes, MREMAP_MAYMOVE)
            : mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return grown == MAP_FAILED ? nullptr : grown;
    }

    void release()
    {
        if (m_data)
            munmap(static_cast<void*>(m_data), m_bytes);
        m_data = nullptr;
        m_size = 0;
        m_bytes = 0;
    }
#else
    void* resized(size_t bytes)
    {
        return std::realloc(static_cast<void*>(m_data), bytes);
    }

    void release()
    {
        std::free(static_cast<void*>(m_data));
        m_data = nullptr;
        m_size = 0;
        m_bytes = 0;
    }
#endif

    T* m_data = nullptr;
    int m_size = 0;
    size_t m_bytes = 0;
};

} // namespace datamodelZri
