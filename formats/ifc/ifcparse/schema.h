#pragma once

#include <ifcparse/ifc4x1types.h>

#include <string_view>
#include <vector>

// The IFC4X1 schema as a table, generated at build time from the published EXPRESS file (with
// the few entities it lacks added in schema/additions.exp). Entities are numbered by their
// position in name order; Ifc4x1::Type names every number.
namespace IfcParse {

// What a value of an attribute is at the bottom of its declared type, through defined types
// and aggregates: IfcLabel is a String, IfcPositiveLengthMeasure a Real, LIST OF IfcCartesianPoint
// an Entity with aggregate depth 1.
enum class ValueKind : unsigned char { Entity, Select, Enumeration, Real, Integer, Number, String, Boolean, Logical, Binary };

enum class TypeKind : unsigned char { Simple, Enumeration, Select };

struct AttributeDef
{
    const char* name;
    const char* type; // as declared, e.g. "LIST [1:?] OF IfcCartesianPoint"
    ValueKind kind;
    int aggregateDepth;
    bool optional;
};

struct InverseDef
{
    const char* name;
    int entity;    // the entity whose attribute points here
    int attribute; // that attribute's index among all attributes of the entity
    bool single;   // a single entity rather than a set
};

struct EntityDef
{
    const char* name;      // schema spelling, "IfcWallStandardCase"
    const char* upperName; // file spelling, "IFCWALLSTANDARDCASE"
    int supertype;         // -1 for a root entity
    bool abstract;
    int firstAttribute;
    int ownAttributeCount;
    int attributeCount; // with the supertypes' attributes, which come first
    int firstInverse;
    int ownInverseCount;
};

struct TypeDef
{
    const char* name;
    const char* upperName;
    TypeKind kind;
    const char* underlying; // declared type of a simple defined type, empty otherwise
    ValueKind valueKind;
    int aggregateDepth;
    int firstMember;
    int memberCount; // enumeration literals or select members
};

// A product entity of another schema (IFC2X3, IFC4X3) that this one lacks: its instances in
// files of that schema are read as instances of the stand-in, the nearest supertype this schema
// has, and keep their own type name. standIn is -1 where the foreign entity does not begin with
// the stand-in's attributes, so that its instances cannot be read by the stand-in's names.
struct ForeignProductDef
{
    const char* schema; // the beginning of the FILE_SCHEMA name of the files, "IFC2X3"
    const char* upperName;
    const char* name;
    int standIn;
};

namespace Schema {

int entityCount();
// The entity of a type number; the number must be in 0 .. entityCount() - 1.
const EntityDef& entity(int type);
// The type number of an entity name, compared without regard to case; -1 when unknown.
int findEntity(std::string_view name);
// The product of the file's schema (FILE_SCHEMA name, "IFC4X3_ADD2") of that name, compared
// without regard to case; null when that schema has none that this one lacks.
const ForeignProductDef* findForeignProduct(std::string_view fileSchema, std::string_view name);
// True when type is super or one of its subtypes (any depth). False for -1.
bool isSubtypeOf(int type, int super);
// The type and all its subtypes, type first, then by type number.
const std::vector<int>& withSubtypes(int type);

// Attribute index (0 .. entity(type).attributeCount - 1, supertypes' first) of a name, -1 when
// the entity has no such attribute. Case-sensitive, schema spelling.
int attributeIndex(int type, std::string_view name);
const AttributeDef& attribute(int type, int index);

// The inverse attribute of that name on the type or one of its supertypes; null when none.
const InverseDef* findInverse(int type, std::string_view name);
// Every inverse definition of the schema, in table order.
const std::vector<const InverseDef*>& allInverses();

// The defined type (simple, enumeration or select) of a name, without regard to case; null
// when unknown.
const TypeDef* findType(std::string_view name);
// The literals of an enumeration or the members of a select, in declared order.
std::vector<std::string_view> members(const TypeDef& type);

} // namespace Schema
} // namespace IfcParse
