#pragma once

#include "filenumbers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace basic {

// Writes all of the bytes to a pipe or file descriptor; false when it is closed.
bool writeAll(int fd, const void* data, size_t size);

// Reads exactly size bytes; false at the end of the pipe or on an error.
bool readAll(int fd, void* data, size_t size);

// A record of numbers, texts and arrays in the byte form in which a worker process hands its
// result through a pipe to the process that made it; FrameReader reads it back.
class Frame
{
public:
    void number(uint64_t value) { bytes(&value, sizeof value); }
    void text(const std::string& value)
    {
        number(value.size());
        bytes(value.data(), value.size());
    }
    template <typename T> void values(const T* data, size_t count)
    {
        number(count);
        bytes(data, count * sizeof(T));
    }
    template <typename T> void values(const std::vector<T>& list)
    {
        values(list.data(), list.size());
    }
    void bytes(const void* data, size_t size)
    {
        buffer_.append(static_cast<const char*>(data), size);
    }
    // Room for that many more bytes, so that a large frame is not copied as it grows.
    void reserve(size_t more) { buffer_.reserve(buffer_.size() + more); }

    const std::string& buffer() const { return buffer_; }

private:
    std::string buffer_;
};

// Reads back what a Frame wrote; every read answers false once the bytes run short, and every
// count is checked against the bytes left before anything is made for it.
class FrameReader
{
public:
    explicit FrameReader(const std::string& buffer)
        : buffer_(buffer)
    {
    }

    bool number(uint64_t& value)
    {
        if (sizeof value > left())
            return false;
        value = plainFromBytes<uint64_t>(buffer_.data() + at_);
        at_ += sizeof value;
        return true;
    }
    bool text(std::string& value)
    {
        uint64_t size = 0;
        if (!count(size, 1))
            return false;
        value.assign(buffer_, at_, size);
        at_ += size;
        return true;
    }
    template <typename T> bool values(std::vector<T>& list)
    {
        uint64_t size = 0;
        if (!count(size, sizeof(T)))
            return false;
        list.resize(size);
        return bytes(list.data(), size * sizeof(T));
    }
    // A count of items that take at least bytesEach bytes each: false when that many do not fit
    // in the bytes left.
    bool count(uint64_t& value, size_t bytesEach)
    {
        uint64_t declared = 0;
        if (!number(declared))
            return false;
        const auto checked = fileCount(qint64(std::min<uint64_t>(declared, INT64_MAX)),
            qint64(std::min<uint64_t>(left() / bytesEach, INT64_MAX)));
        if (!checked)
            return false;
        value = uint64_t(checked->value());
        return true;
    }
    bool bytes(void* data, size_t size)
    {
        if (size > left())
            return false;
        if (size > 0)
            std::memcpy(data, buffer_.data() + at_, size);
        at_ += size;
        return true;
    }

    size_t left() const { return buffer_.size() - at_; }

private:
    const std::string& buffer_;
    size_t at_ = 0;
};

} // namespace basic
