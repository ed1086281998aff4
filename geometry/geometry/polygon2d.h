#pragma once

#include <geometry/box2d.h>
#include <geometry/point2d.h>

#include <basic/serializable.h>

#include <QVector>

namespace geometry2D {

// A chain of points in plan.
class Polyline
{
public:
    Polyline() = default;
    Polyline(const Polyline& other) = default;
    Polyline& operator=(const Polyline& other) = default;
    virtual ~Polyline() = default;

    void append(const Point& p) { points.append(p); }
    virtual void clear() { points.clear(); }
    // Sum of the distances between consecutive points.
    virtual double length() const;
    // Four or more points whose last lies within 1e-5 of the first.
    virtual bool isClosed() const;

    QVector<Point> points;
};

// A ring in plan: every point listed once, the edge from the last point back to the first
// implied. Outer rings run counter-clockwise.
class Polygon : public Polyline
{
public:
    // A polygon's length is its perimeter, and it is closed whenever it is a ring at all.
    double length() const override { return perimeter(); }
    bool isClosed() const override { return isValid(); }

    // The chain's length plus the closing edge (from three points on).
    virtual double perimeter() const;
    // More than two points.
    virtual bool isValid() const;
    // Signed: positive for a counter-clockwise ring, 0 for fewer than three points.
    virtual double area() const;
    // Area centroid, the same for either turning sense; not finite for a ring of zero area.
    virtual Point centroid() const;
    // Whether p lies inside, counting the crossings of a horizontal segment from p to beyond
    // the ring's box. Points on an edge count that edge as crossed.
    virtual bool contains(const Point& p) const;
    // The shortest distance from p to the ring's edges; the largest double for no points.
    virtual double distance(const Point& p) const;

    BoundingBox boundingBox() const;
};

// A segment in plan with the map form "x1", "y1", "x2", "y2".
class Line : public basic::ISerializable
{
public:
    Line() = default;
    Line(const Point& p1, const Point& p2)
        : p1(p1)
        , p2(p2)
    {
    }
    virtual ~Line() = default;

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Changes nothing and answers false unless all four keys are present and hold numbers
    // within the site limit.
    bool fromVariantMap(const QVariantMap& map) override;

    double length() const { return p1.distance(p2); }

    Point p1;
    Point p2;
};

// An axis-parallel rectangle in plan given by two opposite corners (in any order), with the
// map form of Line.
class Rectangle : public basic::ISerializable
{
public:
    Rectangle() = default;
    Rectangle(const Point& p1, const Point& p2)
        : p1(p1)
        , p2(p2)
    {
    }
    virtual ~Rectangle() = default;

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Changes nothing and answers false unless all four keys are present and hold numbers
    // within the site limit.
    bool fromVariantMap(const QVariantMap& map) override;

    Point p1;
    Point p2;
};

} // namespace geometry2D
