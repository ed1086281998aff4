#pragma once

#include <model/propertyprovider.h>

namespace domainResources {

// A property type that a model of the domain registers for its own fields.
struct BuiltInType
{
    const char* name;
    int dataType;
    bool inheritable;
    // Empty: the name is shown.
    const char* displayName;
    // 0: the provider's default rights.
    int accessRights;
};

// Registers the types for the domain, each with an empty unit, and gives the provider the
// listed rights. A display name is set without marking the type modified.
template <size_t N>
void registerBuiltInTypes(
    const BuiltInType (&types)[N], int domainBit, model::PropertyAccessRights& rights);

void registerBuiltInType(
    const BuiltInType& type, int domainBit, model::PropertyAccessRights& rights);

template <size_t N>
void registerBuiltInTypes(
    const BuiltInType (&types)[N], int domainBit, model::PropertyAccessRights& rights)
{
    for (const BuiltInType& type : types)
        registerBuiltInType(type, domainBit, rights);
}

} // namespace domainResources
