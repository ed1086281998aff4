/*
 * Places a count and its arguments in one raw block, and takes both down again on delete.
 */
#include "argumentarray.h"

#include <memory>
#include <new>

namespace IfcParse {

static_assert(sizeof(ArgumentArray) % alignof(Argument) == 0, "the items follow the count");

ArgumentArray* ArgumentArray::create(Argument* first, size_t count, size_t size)
{
    void* block = ::operator new(sizeof(ArgumentArray) + size * sizeof(Argument));
    ArgumentArray* array = ::new (block) ArgumentArray(size);
    Argument* items = array->items();
    // Needs count to be at most size: with 2 values and size 5, the last 3 items become $.
    std::uninitialized_move_n(first, count, items);
    std::uninitialized_default_construct_n(items + count, size - count);
    return array;
}

ArgumentArray::~ArgumentArray()
{
    std::destroy_n(items(), size_);
}

void ArgumentArray::operator delete(void* block)
{
    ::operator delete(block);
}

} // namespace IfcParse
