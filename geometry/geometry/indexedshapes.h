#pragma once

#include <geometry/triangle.h>

#include <QList>

// The records of indexed face and line sets as importers read them: shapes given as indices
// into one shared point list.
namespace geometry {

// One triangle: three indices into the point list, in corner order.
using IndexedTriangle = geometry3D::IndexTriangle;

// One face ring or polyline: indices into the point list in order. A closed one also runs from
// its last index back to its first, which is not repeated.
class IndexedPolyline
{
public:
    QList<int> indices;
    bool closed = false;
};

} // namespace geometry

Q_DECLARE_TYPEINFO(geometry::IndexedPolyline, Q_MOVABLE_TYPE);
