#pragma once

#include "argument.h"

#include <cstddef>

namespace IfcParse {

// A fixed number of arguments in one allocation together with their count, such as the parsed
// attributes of an instance. Made by create, destroyed by delete; its size never changes.
class ArgumentArray
{
public:
    // An array of size arguments: the count values at first (moved from there), then $ values.
    static ArgumentArray* create(Argument* first, size_t count, size_t size);
    ~ArgumentArray();
    static void operator delete(void* block);

    ArgumentArray(const ArgumentArray&) = delete;
    ArgumentArray& operator=(const ArgumentArray&) = delete;

    size_t size() const { return size_; }
    Argument* data() { return items(); }
    Argument& operator[](size_t index) { return items()[index]; }
    const Argument& operator[](size_t index) const { return items()[index]; }
    ArgumentSpan view() const { return ArgumentSpan(items(), size_); }

private:
    explicit ArgumentArray(size_t size) noexcept : size_(size) {}
    Argument* items() { return reinterpret_cast<Argument*>(this + 1); }
    const Argument* items() const { return reinterpret_cast<const Argument*>(this + 1); }

    size_t size_;
};

} // namespace IfcParse
