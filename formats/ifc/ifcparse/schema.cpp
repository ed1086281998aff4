/*
 * Answers look-ups on the static schema tables, where an entity type is its index in
 * schemadata::entities and supertype links lead upwards until a negative index. Questions about
 * one type walk that chain directly; subtype lists, the list of inverses and the type names come
 * from Tables, built once and then only read. An unknown name gives -1 or null, but functions that
 * take a type as an index do not check its range.
 */
#include "schema.h"

#include "schemadata.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>

namespace IfcParse {
namespace Schema {
namespace {

std::string upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Whether the schema's name, a C string, is name: compared as it is read, without measuring it.
bool isNamed(const char* schemaName, std::string_view name)
{
    // The test for the terminator keeps the loop from reading past a schema name that is shorter
    // than name.
    for (size_t i = 0; i < name.size(); ++i) {
        if (schemaName[i] == '\0' || schemaName[i] != name[i])
            return false;
    }
    return schemaName[name.size()] == '\0';
}

// Derived look-up tables, built once on first use.
struct Tables
{
    std::vector<std::vector<int>> withSubtypes;
    std::vector<const InverseDef*> inverses;
    std::unordered_map<std::string, const TypeDef*> types;

    Tables()
    {
        const int n = schemadata::entityCount;
        withSubtypes.resize(static_cast<size_t>(n));
        // Each type is entered in its own list and in that of every ancestor, so a look-up needs
        // no walk down the tree.
        for (int type = 0; type < n; ++type)
            for (int t = type; t >= 0; t = schemadata::entities[t].supertype)
                withSubtypes[static_cast<size_t>(t)].push_back(type);
        for (int type = 0; type < n; ++type) {
            std::vector<int>& list = withSubtypes[static_cast<size_t>(type)];
            std::sort(list.begin(), list.end());
            // Moves the type itself to the front and keeps the rest ascending: for type 7 with
            // subtypes 3 and 9, {3, 7, 9} becomes {7, 3, 9}.
            std::stable_partition(list.begin(), list.end(), [type](int t) { return t == type; });
            const EntityDef& e = schemadata::entities[type];
            for (int i = 0; i < e.ownInverseCount; ++i)
                inverses.push_back(&schemadata::inverses[e.firstInverse + i]);
        }
        for (int i = 0; i < schemadata::typeCount; ++i)
            types.emplace(schemadata::types[i].upperName, &schemadata::types[i]);
    }
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

} // namespace

int entityCount()
{
    return schemadata::entityCount;
}

const EntityDef& entity(int type)
{
    return schemadata::entities[type];
}

int findEntity(std::string_view name)
{
    const std::string key = upper(name);
    const EntityDef* begin = schemadata::entities;
    const EntityDef* end = begin + schemadata::entityCount;
    // The binary search needs the entities sorted by upperName in byte order. It gives the first
    // name not less than the key, hence the equality test afterwards.
    const EntityDef* found = std::lower_bound(begin, end, key, [](const EntityDef& e, const std::string& k) {
        return std::string_view(e.upperName) < std::string_view(k);
    });
    return found != end && key == found->upperName ? static_cast<int>(found - begin) : -1;
}

const ForeignProductDef* findForeignProduct(std::string_view fileSchema, std::string_view name)
{
    const std::string schema = upper(fileSchema);
    const std::string key = upper(name);
    for (const ForeignProductDef* row = schemadata::foreignProducts; row->schema; ++row) {
        // The row's schema need only be a prefix of the file's: a row for IFC4 would also match
        // IFC4X3. The first matching row wins, so row order matters.
        if (key == row->upperName && schema.compare(0, std::strlen(row->schema), row->schema) == 0)
            return row;
    }
    return nullptr;
}

bool isSubtypeOf(int type, int super)
{
    if (super < 0)
        return false;
    for (int t = type; t >= 0; t = schemadata::entities[t].supertype)
        if (t == super)
            return true;
    return false;
}

const std::vector<int>& withSubtypes(int type)
{
    return tables().withSubtypes[static_cast<size_t>(type)];
}

int attributeIndex(int type, std::string_view name)
{
    // Inherited attributes are numbered before a type's own. With attributeCount 8 and
    // ownAttributeCount 3, the own ones are 5 to 7, and the second (i = 1) gives 8 - 3 + 1 = 6.
    // The index found at an ancestor therefore holds for the subtype too. Names are compared with
    // regard to case.
    for (int t = type; t >= 0; t = schemadata::entities[t].supertype) {
        const EntityDef& e = schemadata::entities[t];
        for (int i = 0; i < e.ownAttributeCount; ++i)
            if (isNamed(schemadata::attributes[e.firstAttribute + i].name, name))
                return e.attributeCount - e.ownAttributeCount + i;
    }
    return -1;
}

const AttributeDef& attribute(int type, int index)
{
    // Climbs to the type that declares the attribute: with 8 attributes, 3 of them own, index 6
    // stays here and index 4 goes to the supertype. index must lie between 0 and the type's
    // attributeCount - 1.
    int t = type;
    while (index < schemadata::entities[t].attributeCount - schemadata::entities[t].ownAttributeCount)
        t = schemadata::entities[t].supertype;
    const EntityDef& e = schemadata::entities[t];
    return schemadata::attributes[e.firstAttribute + index - (e.attributeCount - e.ownAttributeCount)];
}

const InverseDef* findInverse(int type, std::string_view name)
{
    // Starts at the type itself, so a declaration there is found before one of the same name in a
    // supertype.
    for (int t = type; t >= 0; t = schemadata::entities[t].supertype) {
        const EntityDef& e = schemadata::entities[t];
        for (int i = 0; i < e.ownInverseCount; ++i)
            if (isNamed(schemadata::inverses[e.firstInverse + i].name, name))
                return &schemadata::inverses[e.firstInverse + i];
    }
    return nullptr;
}

const std::vector<const InverseDef*>& allInverses()
{
    return tables().inverses;
}

const TypeDef* findType(std::string_view name)
{
    const auto& types = tables().types;
    auto it = types.find(upper(name));
    return it == types.end() ? nullptr : it->second;
}

std::vector<std::string_view> members(const TypeDef& type)
{
    std::vector<std::string_view> result;
    for (int i = 0; i < type.memberCount; ++i)
        result.emplace_back(schemadata::members[type.firstMember + i]);
    return result;
}

} // namespace Schema
} // namespace IfcParse
