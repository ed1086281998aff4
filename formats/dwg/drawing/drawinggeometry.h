#pragma once

#include <geometry/boundingbox.h>
#include <geometry/point3d.h>

#include <vector>

namespace drawing {

using geometry3D::BoundingBox;
using geometry3D::Point;

// An affine map of drawing space: p' = linear * p + offset, the linear part by rows.
struct Affine
{
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Point offset;

    Point apply(const Point& p) const;
    // The linear part alone, for directions.
    Point applyLinear(const Point& v) const;
    // This map after the other one: (this * other)(p) = this(other(p)).
    Affine operator*(const Affine& other) const;
    static Affine translation(const Point& by);
    static Affine scaling(double sx, double sy, double sz);
    static Affine rotationZ(double angle);
    // The map from an object coordinate system (axes of the arbitrary-axis rule for the
    // normal) into world coordinates.
    static Affine fromOcs(const Point& normal);
};

// The axes of the object coordinate system of a normal by the arbitrary-axis rule: x is
// (0, 0, 1) x n unless the normal is close to the z axis (|nx| and |ny| below 1/64), then
// (0, 1, 0) x n; y is n x x. The normal is normalised first; a zero normal counts as (0, 0, 1).
void ocsAxes(const Point& normal, Point& xAxis, Point& yAxis, Point& zAxis);
// A point given in the object coordinate system of the normal, in world coordinates.
Point ocsToWcs(const Point& p, const Point& normal);

// A piece of an ellipse: centre + major * cos t + minor * sin t for t from start to end
// (end above start). Circles and circular arcs are ellipses whose axes have equal length.
struct EllipseArc
{
    Point center;
    Point major;
    Point minor;
    double start = 0.0;
    double end = 0.0;

    Point pointAt(double t) const;
    // The exact box of the piece after the map: the extremes of each coordinate are at the
    // ends or where its derivative vanishes.
    void addExtents(const Affine& map, BoundingBox& box) const;
};

// A (rational) B-spline curve of a degree over its knots; weights empty for a polynomial one.
struct SplineCurve
{
    int degree = 3;
    std::vector<double> knots;
    std::vector<Point> controlPoints;
    std::vector<double> weights;

    bool isValid() const;
    double startParam() const;
    double endParam() const;
    // The point of the curve at the parameter, clamped to the knot range.
    Point pointAt(double t) const;
    // The box of the curve after the map, its extremes searched per knot span and refined
    // to the last bits.
    void addExtents(const Affine& map, BoundingBox& box) const;

    // The cubic curve through the fit points, as CAD programs make a spline given by fit
    // points alone: chord-length parameters from 0 to 1, natural knots, and the end tangents
    // as first derivatives whose length is the polygon's; a zero tangent is estimated from
    // the five points at its end. Repeated consecutive points count once. Fewer than two
    // distinct points, or two without tangents, give the straight polygon (degree 1).
    static SplineCurve throughFitPoints(
        const std::vector<Point>& fitPoints, const Point& startTangent, const Point& endTangent);
};

// The arc that a polyline segment of a bulge (the tangent of a quarter of its angle, positive
// counter-clockwise) runs from a to b, in the plane of the two points (their z is kept).
EllipseArc bulgeArc(const Point& a, const Point& b, double bulge);

// What an entity is drawn of, in world coordinates: corner points, elliptic pieces and
// splines. Its box is the box of all of them.
struct Shape
{
    std::vector<Point> points;
    std::vector<EllipseArc> arcs;
    std::vector<SplineCurve> splines;

    bool isEmpty() const { return points.empty() && arcs.empty() && splines.empty(); }
    void addExtents(const Affine& map, BoundingBox& box) const;
    // Adds a copy of every point, piece and spline moved by the vector (the extrusion of an
    // entity with a thickness).
    void extrude(const Point& by);
    // A polyline of vertices in the object coordinate system of the normal, with a bulge
    // per vertex (empty: straight), closed back to its first vertex when asked.
    void addPolyline(const std::vector<Point>& ocsVertices, const std::vector<double>& bulges,
        bool closed, const Point& normal);
};

} // namespace drawing
