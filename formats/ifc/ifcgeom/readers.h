#pragma once

#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/logger.h>

#include <Standard_Failure.hxx>

#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <string>
#include <vector>

// The readers of points, directions and vectors that the kernel's conversions share. They throw
// IfcParse::IfcException for what cannot be read; the kernel catches it at its public calls.
namespace IfcGeom {
namespace readers {

[[noreturn]] void fail(const IfcParse::IfcEntity* entity, const std::string& what);

// Runs a conversion, turning what it throws into an error line about the entity.
template<typename Convert>
bool guarded(const IfcParse::IfcEntity* entity, Convert convert)
{
    try {
        convert();
        return true;
    } catch (const IfcParse::IfcException& e) {
        IfcParse::Logger::message(IfcParse::Logger::Error, e.what(), entity);
    } catch (const Standard_Failure& e) {
        IfcParse::Logger::message(IfcParse::Logger::Error, std::string("Geometry failure: ") + e.GetMessageString(), entity);
    } catch (const std::exception& e) {
        IfcParse::Logger::message(IfcParse::Logger::Error, e.what(), entity);
    }
    return false;
}

// IfcCartesianPoint, 2D points with z = 0.
gp_Pnt point(const IfcParse::IfcEntity* point);
// IfcDirection; throws for a null direction.
gp_Dir direction(const IfcParse::IfcEntity* direction);
// IfcVector: its orientation times its magnitude.
gp_Vec vector(const IfcParse::IfcEntity* vector);
// The points of an IfcCartesianPointList2D or 3D, in order.
std::vector<gp_Pnt> pointList(const IfcParse::IfcEntity* list);
// A list of 1-based indices, checked against count; answered 0-based.
std::vector<int> indices(const IfcParse::Argument& list, size_t count, const IfcParse::IfcEntity* owner);
// An optional real attribute, or fallback when it is not set.
double optionalDouble(const IfcParse::IfcEntity* entity, const char* name, double fallback);
// An optional instance attribute, or null when it is not set.
IfcParse::IfcEntity* optionalEntity(const IfcParse::IfcEntity* entity, const char* name);

} // namespace readers
} // namespace IfcGeom
