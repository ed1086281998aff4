#pragma once

#include <geometry/point3d.h>

#include <basic/serializable.h>

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <limits>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace geometry3D {

class Line;

// An axis-aligned box. The empty box runs from +DBL_MAX to -DBL_MAX on every axis, so that
// the first point it is extended by becomes the box; a box of zero thickness is valid.
class BoundingBox : public basic::ISerializable
{
public:
    BoundingBox() = default;
    // Pairs per axis, unlike the order of the fields.
    BoundingBox(double minX, double maxX, double minY, double maxY, double minZ, double maxZ);
    BoundingBox(const Point& minCorner, const Point& maxCorner);

    // Keys "minX", "minY", "minZ", "maxX", "maxY" and "maxZ".
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Sets each bound whose key is present; true when at least one was. A value that is no
    // number or lies beyond the site limit changes nothing and answers false; the empty box's
    // own bounds (a lower bound at the largest double, an upper one at the lowest) are taken.
    bool fromVariantMap(const QVariantMap& map) override;
    virtual ~BoundingBox() = default;

    static BoundingBox fromTriangle(const Point& a, const Point& b, const Point& c);
    // The box of both end points of every line; no lines give the empty box.
    static BoundingBox fromSegments(const QVector<Line>& lines);

    void reset();
    // min <= max on all three axes.
    bool isValid() const;

    // Exact comparison of all six bounds.
    bool operator==(const BoundingBox& other) const;
    bool operator!=(const BoundingBox& other) const { return !(*this == other); }
    // Every bound within tol of its counterpart.
    static bool isEqual(const BoundingBox& a, const BoundingBox& b, double tol);
    bool isEqual(const BoundingBox& other, double tol) const { return isEqual(*this, other, tol); }

    void extend(const Point& p);
    // Extending by an empty box changes nothing.
    void extend(const BoundingBox& other);
    // Grows every side by margin; an invalid box becomes the cube [-margin, margin] on each
    // axis. A result that is not valid (a negative margin larger than half a side) empties it.
    void enlarge(double margin);

    Point center() const;
    Point minPoint() const { return Point(minX, minY, minZ); }
    double diagonal() const;
    // Without a validity test: an empty box gives negative infinity.
    double volume() const;
    // 0 the minimum, 1 +x, 2 +x+y, 3 +y, 4 to 7 the same at maximum z; (0, 0, 0) for any
    // other number.
    Point corner(int i) const;
    // Corners 0 to 7; empty for a box that is not valid.
    QList<Point> corners() const;
    // Bounds inclusive, each widened by tol.
    bool contains(const Point& p, double tol) const;

    // The clash and contact pre-test. A negative tol lets boxes up to |tol| apart count, a
    // positive one demands an overlap of at least tol on every axis. Without anyOverlap a box
    // lying inside the other (shrunk by tol) does not count as intersecting it.
    static bool intersects(const BoundingBox& a, const BoundingBox& b, double tol, bool anyOverlap);
    bool intersects(const BoundingBox& other, double tol, bool anyOverlap) const
    {
        return intersects(*this, other, tol, anyOverlap);
    }
    // Whether the boxes overlap once every side of both is moved outwards by tol; boxes that
    // just meet overlap with tol 0.
    bool overlapsWithin(const BoundingBox& other, double tol) const;
    // The same on x and y only.
    bool overlapsWithinXY(const BoundingBox& other, double tol) const;
    // The common part; not valid when the boxes are apart.
    static BoundingBox intersection(const BoundingBox& a, const BoundingBox& b);

    // Shortest distance between the boxes, 0 when they overlap.
    double distance(const BoundingBox& other) const;
    // The same over x and y only.
    double distance2D(const BoundingBox& other) const;
    // The gap between the intervals [aMin, aMax] and [bMin, bMax], 0 when they overlap: one axis of
    // the box distance.
    static double intervalGap(double aMin, double aMax, double bMin, double bMax);

    // One empty element "geo3dBBox" with the six bounds as attributes, six significant digits.
    void writeXml(QXmlStreamWriter& writer) const;
    // Reads from the current token to the end of the next "geo3dBBox" element; false when the
    // input ends first (bounds read until then are kept), and false with the box left as it was
    // when a bound lies beyond the site limit; the empty box as written reads as the empty box.
    bool readXml(QXmlStreamReader& reader);

    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double minZ = std::numeric_limits<double>::max();
    double maxX = -std::numeric_limits<double>::max();
    double maxY = -std::numeric_limits<double>::max();
    double maxZ = -std::numeric_limits<double>::max();
};

// A bounding sphere; an element derives its own from its box with fromBox.
class Sphere
{
public:
    Sphere() = default;
    Sphere(const Point& center, double radius)
        : center(center)
        , radius(radius)
    {
    }
    virtual ~Sphere() = default;

    // The box's centre, and half its diagonal as radius.
    static Sphere fromBox(const BoundingBox& box);

    Point center;
    double radius = 0.0;
};

} // namespace geometry3D

Q_DECLARE_TYPEINFO(geometry3D::BoundingBox, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(geometry3D::Sphere, Q_MOVABLE_TYPE);
