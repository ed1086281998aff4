#pragma once

#include <typeinfo>

namespace datamodelZri {

// The object as a T, or null when it is none: an object of exactly that class is found without
// the walk through the class hierarchy that a dynamic_cast takes, which the readers would pay
// for every record.
template <typename T, typename Object> T* elementAs(Object* object)
{
    if (object && typeid(*object) == typeid(T))
        return static_cast<T*>(object);
    return dynamic_cast<T*>(object);
}

} // namespace datamodelZri
