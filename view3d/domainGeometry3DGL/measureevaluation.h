#pragma once

#include <geometry/point3d.h>
#include <geometry/polygon3d.h>

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace domainGeometry3D {
class Surface;
}

namespace domainGeometry3DGL {

// The point of edge start-end nearest to p, snapped to a grid of the step along the edge. The
// grid runs from the end nearer to p (from start when p lies in the first half): a point
// before that end gives the end, one beyond the other end gives the other end, and inside the
// edge the nearest whole step is taken, with the remainder piece after the last whole step
// going to the other end. An edge shorter than one step has no whole step: its points go to
// the nearer end. A step of 0 or less gives the nearest point itself. t, when given, receives
// the parameter of the result from start (0) to end (1).
geometry3D::Point snapToEdgeGrid(const geometry3D::Point& p, const geometry3D::Point& start,
    const geometry3D::Point& end, double step, double* t = nullptr);

// The station rounded to the nearest multiple of the step; unchanged for a step of 0 or less.
double snapStation(double station, double step);

// The point of segment a-b nearest to p with its line parameter snapped to whole steps from
// a; the remainder after the last whole step goes to b, except on a segment shorter than one
// step, whose points go to the nearer end. The type is 1 (vertex) at either end, else 4.
geometry3D::Point snapOnSegmentFromStart(const geometry3D::Point& p, const geometry3D::Point& a,
    const geometry3D::Point& b, double step, int* type);

// The closest points of two entities of the distance measurement and their distance. An entity
// is a point, an edge (two points) or a face (a point in its plane and its unit normal, and the
// surface and index of the face, whose triangles bound it).
struct MeasureEntity
{
    enum Kind { PointKind, EdgeKind, FaceKind };
    Kind kind = PointKind;
    geometry3D::Point point;
    geometry3D::Point edgeStart;
    geometry3D::Point edgeEnd;
    geometry3D::Point normal;
    bool planar = true;
    const domainGeometry3D::Surface* surface = nullptr;
    int face = -1;
};

struct MeasureDistance
{
    // False: the pair gives no dimension (parallel to a face normal, perpendicular faces, a
    // non-planar face, the same entity twice, or entities that meet).
    bool valid = false;
    double distance = 0.0;
    // On the first entity and on the current one.
    geometry3D::Point onFirst;
    geometry3D::Point onCurrent;
};

// The shortest distance from the first picked entity to the current one. The current point is
// where the cursor is; for pairs that are measured through it (point and edge, parallel faces)
// the dimension runs through that point.
MeasureDistance measureDistance(
    const MeasureEntity& first, const MeasureEntity& current, bool sameEntity);

// The sums the summary table shows.
struct MeasureSums
{
    double area = 0.0;
    double length = 0.0;
};

// The summary table's rich text with both sums in two decimals.
QString summaryHtml(const MeasureSums& sums);

// Two unit vectors spanning the plane perpendicular to n.
void planeAxes(const geometry3D::Point& n, geometry3D::Point& b, geometry3D::Point& c);

} // namespace domainGeometry3DGL
