#pragma once

#include <geometry/point3d.h>

#include <QVector>
#include <QtGlobal>

namespace vmp {
class Vector;
} // namespace vmp

namespace geometry3D {

// The numbers of a surface's triangles, faces, polygons and edges, counted as the surface's own
// vectors count them.
using TriangleIndex = quint32;
using FaceIndex = quint32;
using PolygonIndex = quint32;
using LineIndex = quint32;

// A direction in float precision, as the renderer takes normals.
class Normal
{
public:
    Normal() = default;
    Normal(float x, float y, float z)
        : x(x)
        , y(y)
        , z(z)
    {
    }

    float dot(const Normal& n) const { return x * n.x + y * n.y + z * n.z; }
    float squaredLength() const { return dot(*this); }
    // Divided by its length; the zero vector stays zero.
    Normal normalized() const;
    // Three doubles.
    vmp::Vector toVector() const;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A directed edge between two vertices of an indexed mesh.
class IndexEdge
{
public:
    IndexEdge() = default;
    IndexEdge(quint32 from, quint32 to)
        : from(from)
        , to(to)
    {
    }

    bool operator==(const IndexEdge& e) const { return from == e.from && to == e.to; }
    bool operator!=(const IndexEdge& e) const { return !(*this == e); }

    quint32 from = 0;
    quint32 to = 0;
};

// The triangle record of every indexed mesh: three indices into a point array, in corner order.
class IndexTriangle
{
public:
    IndexTriangle() = default;
    IndexTriangle(int a, int b, int c)
        : a(a)
        , b(b)
        , c(c)
    {
    }

    int a = 0;
    int b = 0;
    int c = 0;
};

// |(b - a) x (c - a)|, twice the area.
double triangleArea2(const Point& a, const Point& b, const Point& c);
double triangleArea(const Point& a, const Point& b, const Point& c);
Point triangleCentroid(const Point& a, const Point& b, const Point& c);
// The unit normal of (b - a) x (c - a) in float precision; the zero vector for a degenerate
// triangle. Counter-clockwise corners seen from above give a normal towards the viewer.
Normal triangleNormal(const Point& a, const Point& b, const Point& c);
// The area when the angle between the triangle's normal and direction is below maxAngle
// (radians), else 0. A zero direction counts as perpendicular to every triangle.
double triangleAreaFacing(
    const Point& a, const Point& b, const Point& c, const Normal& direction, float maxAngle);

// A triangle of three points.
class triangle
{
public:
    triangle() = default;
    triangle(const Point& a, const Point& b, const Point& c)
        : a(a)
        , b(b)
        , c(c)
    {
    }

    double area() const { return triangleArea(a, b, c); }
    double area2() const { return triangleArea2(a, b, c); }
    Point centroid() const { return triangleCentroid(a, b, c); }
    Normal normal() const { return triangleNormal(a, b, c); }

    Point a;
    Point b;
    Point c;
};

// The number i of a side (a_i, a_(i+1) mod 3) of triangle A that coincides with a side of
// triangle B running the same way, corners coinciding within 0.001; the last such side, or
// -1 when there is none.
int sharedEdge(const Point& a0, const Point& a1, const Point& a2, const Point& b0, const Point& b1,
    const Point& b2);
// The same for a side of B running the opposite way, as between neighbours of one
// consistently oriented mesh.
int sharedEdgeReversed(const Point& a0, const Point& a1, const Point& a2, const Point& b0,
    const Point& b1, const Point& b2);

// Appends to openEdges the sides of the triangles that no reversed side cancels (the
// boundary of a consistently oriented mesh), each once in the direction of its first use, in
// the order of first use. A side used n times the same way needs n reversed uses to cancel.
// Each cancelled side goes to matchedEdges, when given, in the direction it was first used.
// Sides between equal indices are skipped.
void findOpenEdges(const QVector<IndexTriangle>& triangles, QVector<IndexEdge>& openEdges,
    QVector<IndexEdge>* matchedEdges = nullptr);

} // namespace geometry3D

Q_DECLARE_TYPEINFO(geometry3D::Normal, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(geometry3D::IndexEdge, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(geometry3D::IndexTriangle, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(geometry3D::triangle, Q_PRIMITIVE_TYPE);
