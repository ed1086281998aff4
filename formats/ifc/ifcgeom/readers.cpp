/*
 * Reads attributes of IFC entities into geometry types for the conversions. Each geometry reader
 * first checks that the entity is present and of the expected type and then how many numbers it
 * holds; whatever does not fit ends in fail, which throws with the entity's number. Lengths come
 * back in file units.
 */
#include "readers.h"

#include <ifcparse/ifc4x1types.h>

#include <cmath>

namespace IfcGeom {
namespace readers {

namespace Type = Ifc4x1::Type;
using IfcParse::Argument;
using IfcParse::ArgumentSpan;
using IfcParse::IfcEntity;
using IfcParse::IfcException;

// A null entity is reported as #0, so callers can pass on the pointer they have just found
// missing.
void fail(const IfcEntity* entity, const std::string& what)
{
    throw IfcException(what + " (#" + std::to_string(entity ? entity->id() : 0) + ")");
}

gp_Pnt point(const IfcEntity* point)
{
    if (!point || !point->is(Type::IfcCartesianPoint))
        fail(point, "Expected an IfcCartesianPoint");
    const std::vector<double> c = point->getDoubles("Coordinates");
    if (c.empty() || c.size() > 3)
        fail(point, "A point needs one to three coordinates");
    return gp_Pnt(c[0], c.size() > 1 ? c[1] : 0.0, c.size() > 2 ? c[2] : 0.0);
}

gp_Dir direction(const IfcEntity* direction)
{
    if (!direction || !direction->is(Type::IfcDirection))
        fail(direction, "Expected an IfcDirection");
    const std::vector<double> c = direction->getDoubles("DirectionRatios");
    if (c.empty() || c.size() > 3)
        fail(direction, "A direction needs one to three ratios");
    const gp_XYZ xyz(c[0], c.size() > 1 ? c[1] : 0.0, c.size() > 2 ? c[2] : 0.0);
    // Checked before gp_Dir, whose own exception would not name the entity. The ratios need no
    // unit length: (0, 3, 4) becomes (0, 0.6, 0.8).
    if (xyz.Modulus() < 1e-12)
        fail(direction, "A direction must not be null");
    return gp_Dir(xyz);
}

gp_Vec vector(const IfcEntity* vector)
{
    if (!vector || !vector->is(Type::IfcVector))
        fail(vector, "Expected an IfcVector");
    return gp_Vec(direction(vector->getEntity("Orientation"))) * vector->getDouble("Magnitude");
}

std::vector<gp_Pnt> pointList(const IfcEntity* list)
{
    if (!list || !list->is(Type::IfcCartesianPointList))
        fail(list, "Expected an IfcCartesianPointList");
    std::vector<gp_Pnt> points;
    for (const Argument& row : list->get("CoordList").items()) {
        const ArgumentSpan c = row.untyped().items();
        if (c.size() < 2 || c.size() > 3)
            fail(list, "A point needs two or three coordinates");
        points.emplace_back(c[0].toDouble(), c[1].toDouble(), c.size() > 2 ? c[2].toDouble() : 0.0);
    }
    return points;
}

std::vector<int> indices(const Argument& list, size_t count, const IfcEntity* owner)
{
    std::vector<int> result;
    for (const Argument& item : list.untyped().items()) {
        const long long index = item.toInt();
        // The lower bound is tested first, so a negative index never reaches the unsigned cast.
        // With a count of 8, the indices 1 to 8 pass and become 0 to 7.
        if (index < 1 || static_cast<unsigned long long>(index) > count)
            fail(owner, "Point index " + std::to_string(index) + " out of range");
        result.push_back(static_cast<int>(index - 1));
    }
    return result;
}

double optionalDouble(const IfcEntity* entity, const char* name, double fallback)
{
    if (!entity->isSet(name))
        return fallback;
    const Argument& value = entity->get(name);
    // An attribute marked as derived holds no number to read, so it takes the fallback as well.
    return value.kind() == Argument::Kind::Derived ? fallback : value.toDouble();
}

IfcEntity* optionalEntity(const IfcEntity* entity, const char* name)
{
    return entity->isSet(name) ? entity->getEntity(name) : nullptr;
}

} // namespace readers
} // namespace IfcGeom
