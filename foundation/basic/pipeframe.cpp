/*
 * Moves whole buffers through a file descriptor, repeating write or read until the full size has
 * passed, since one call may transfer less.
 */
#include "pipeframe.h"

#include <unistd.h>

#include <cerrno>

namespace basic {

bool writeAll(int fd, const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // A write of 100 bytes that takes 60 goes round again with the last 40.
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool readAll(int fd, void* data, size_t size)
{
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, at, size);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the input; bytes read before it stay in data.
        if (got <= 0)
            return false;
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace basic
