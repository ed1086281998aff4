#pragma once

#include "element.h"

#include <array>

namespace IfcGeom {

// The mesh of an element's shapes in the product's coordinates, made by BRepMesh with the given
// linear deflection (metres); a shape that cannot be meshed is logged and left out.
Triangulation<double> triangulate(const BRepElement& element, double deflection);

// The placement as 12 values: the three axis columns, then the translation column.
std::array<double, 12> placementMatrix(const gp_Trsf& placement);

} // namespace IfcGeom
