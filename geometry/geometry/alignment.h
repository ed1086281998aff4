#pragma once

#include <geometry/point3d.h>

#include <QString>
#include <QVector>

namespace geometry3D {

// One element of an alignment: a straight line, a circular curve or a transition spiral. The
// alignment owns all points in one array; a segment refers to its characteristic points and
// copies share them. Stations are measured from the segment's start.
class Segment
{
public:
    enum Type { TypeUndefined = 0, TypeLine = 1, TypeCurve = 2, TypeSpiral = 3 };

    Segment() = default;
    Segment(const Segment& other) = default;
    Segment& operator=(const Segment& other) = default;
    virtual ~Segment() = default;

    // The point at a station in [0, length]; outside it, for an unknown type or a missing
    // point ok is false and the zero point is returned. Curves run from start towards end the
    // shorter way round unless their length is more than half their circle; a half circle
    // turns left seen from above. Spirals are placed on the quadratic Bezier curve through
    // start, intersection and end.
    virtual Point pointAt(double station, bool& ok) const;
    // Line: the unit direction. Curve: the radius vector turned a quarter clockwise in plan
    // (the travel direction of a clockwise arc), as long as the radius. Other types: ok false.
    virtual Point tangentAt(double station, bool& ok) const;
    // Line: the horizontal unit normal to the right. Curve: towards the centre, as long as the
    // radius. Other types: ok false.
    virtual Point normalAt(double station, bool& ok) const;
    // A polyline for drawing: a line appends start and end to the list; a curve and a spiral
    // replace the list by n pieces; an unknown type leaves it alone.
    virtual void tessellate(QVector<Point>& list, int n) const;

    // "Line", "Curve", "Spiral" or "undefined"; with translate set in the context "Segment".
    static QString typeName(int type, bool translate);

    int type = TypeUndefined;
    Point* start = nullptr;
    Point* end = nullptr;
    // The circle centre of a curve.
    Point* center = nullptr;
    // Where the tangents at start and end meet (spirals).
    Point* intersection = nullptr;
    double stationStart = 0.0;
    double length = 0.0;
    // The radius of a curve, the radius at the start of a spiral.
    double radius = 0.0;
    double radiusEnd = 0.0;
    QString text;
    // Handles of the alignment's display items.
    int stationLabelMesh = 0;
    int tangentMarkerMesh = 0;
    int radiusMarkerMesh = 0;
};

// Replaces list by n pieces of the arc from start about center to end (the shorter way; a
// half circle turns left seen from above): n + 1 points; start and end alone for n <= 1.
void tessellateArc(
    const Point& start, const Point& center, const Point& end, int n, QVector<Point>& list);
// The same for an arc of the given length: one longer than half its circle runs the longer
// way, and one as long as its circle from a start that is its end goes all round.
void tessellateArc(const Point& start, const Point& center, const Point& end, double length,
    int n, QVector<Point>& list);
// Replaces list by start, the clothoid points at every length / n up to one step before the
// end, and end; start and end alone for n < 1 or a length that is not positive. direction is the
// start direction in plan (radians counter-clockwise from x), left whether the spiral turns left.
void tessellateSpiral(const Point& start, const Point& end, double length, double radius,
    double radiusEnd, double direction, bool left, int n, QVector<Point>& list);
// The point at a station of a clothoid transition of the given length from radius r1 to r2
// (infinity for a straight), starting at p0 in plan direction direction and turning left or
// right. Equal radii give the circular arc, or for infinite radii the straight. The result
// keeps the z of p0.
Point spiralPoint(double station, double r1, double r2, double length, const Point& p0,
    double direction, bool left);

} // namespace geometry3D
