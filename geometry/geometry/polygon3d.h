#pragma once

#include <geometry/point3d.h>
#include <geometry/triangle.h>
#include <geometry/vector.h>

#include <QVector>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace geometry3D {

// The ring of one planar face with its triangulation. The ring is an open list: the edge from
// the last point back to the first is implied. An outer ring turns counter-clockwise about
// the face normal, a hole the other way; the triangulation indexes points and turns like the
// outer ring.
class Polygon
{
public:
    // The unit normal by Newell's method, about which the ring turns counter-clockwise. A last
    // point exactly equal to the first is left out. The zero vector (size 3) for fewer than
    // three points, collinear points or a coordinate that is not finite.
    vmp::Vector normal() const;
    // The ring lies in one plane when the unit normals of the fan triangles (centroid, p_i,
    // p_(i+1)) agree: the sum of their pairwise distances is at most tol. Degenerate fan
    // triangles are skipped. normal receives their mean (the zero vector when all are
    // degenerate), centroid the mean of the points. With three points or fewer true at once,
    // the outputs untouched. Since the sum grows with the number of pairs, one tolerance is
    // stricter for longer rings.
    bool planeNormal(Point& normal, Point& centroid, double tol) const;
    bool isPlanar(double tol) const;

    // The length of the closed ring, closing edge included.
    double perimeter() const;
    // The length of the open chain, without the closing edge.
    double length() const;
    // The mean of the points; (0, 0, 0) for an empty ring.
    Point centroid() const;
    // The sum of the triangle areas; 0 before triangulation. Triangles with an index outside
    // the points (left behind by removing points) count nothing.
    double area() const;

    // Reverses the points only; an existing triangulation is not adapted.
    void reverse();
    void removeFirstPoint();
    void removeLastPoint();
    // The ring must not be empty.
    Point& firstPoint() { return points.first(); }
    const Point& firstPoint() const { return points.first(); }
    Point& lastPoint() { return points.last(); }
    const Point& lastPoint() const { return points.last(); }
    void addTriangle(const IndexTriangle& triangle) { triangles.append(triangle); }

    // True when two edges that do not follow each other in the ring come closer than 1e-5.
    // The closing edge takes part, so the answer does not depend on where the ring starts.
    bool isSelfIntersecting() const;
    // Cuts the ring at the first such pair of edges (i before l), X being the point of edge
    // i nearest to edge l, into the ring without the loop (p_0 ... p_i, X, p_(l+1) ...) and
    // the loop (p_(i+1) ... p_l, X), appended in this order to pieces after clearing it. X is
    // left out of a piece where it coincides with its neighbour there, so a ring that touches
    // itself at a vertex gives no zero-length edges. Both pieces are shorter than the ring
    // and have no triangles; pieces stays empty when the ring does not meet itself.
    void splitAtSelfIntersections(QVector<Polygon>& pieces) const;

    QVector<Point> points;
    QVector<IndexTriangle> triangles;
};

// One face of an element as a small indexed triangle mesh with its boundary edges.
class Mesh
{
public:
    // Copies the points and keeps, in order, the triangles whose three indices differ and lie
    // within the points. The edges are left as they are; the planarity answer is forgotten.
    void setPointsAndTriangles(
        const QVector<Point>& points, const QVector<IndexTriangle>& triangles);
    // The boundary edges: the sides that no reversed side of another triangle cancels, in the
    // order of first use.
    void buildEdges();
    // The length of the boundary edges.
    double perimeter() const;
    // The sum of the triangle areas.
    double area() const;
    // True when no triangle normal deviates more than about 6.3 degrees from the mean normal,
    // either way round. Computed once and kept in planarState; false without triangles.
    bool isPlanar();

    // Element "geo3dFace" holding one "geo3dPoint" with "idx" per point, then one
    // "geo3dTriangle" with "p1", "p2" and "p3" per triangle. Edges are not written.
    bool writeXml(QXmlStreamWriter& writer) const;
    // Reads from the current token to the end of the next "geo3dFace": points in document
    // order ("idx" is not used), triangles filtered as by setPointsAndTriangles, where a
    // missing or malformed index reads as 0; ok 1. When the input ends first ok is -1 and the
    // mesh is unchanged; when a point lies beyond the site limit ok is 0 and the mesh is
    // unchanged.
    void readXml(int& ok, QXmlStreamReader& reader);

    QVector<Point> points;
    QVector<IndexTriangle> triangles;
    QVector<IndexEdge> edges;
    // 0 not yet known, 1 planar, 2 not planar.
    int planarState = 0;
};

// An open chain of points.
class Polyline
{
public:
    Polyline() = default;
    Polyline(const Polyline&) = default;
    Polyline(Polyline&&) = default;
    Polyline& operator=(const Polyline&) = default;
    Polyline& operator=(Polyline&&) = default;
    virtual ~Polyline() = default;

    // 0 for fewer than two points.
    virtual double length() const;

    // Element "geo3dPolyline" holding one "geo3dPoint" per point, without "idx".
    void writeXml(QXmlStreamWriter& writer) const;
    // Reads from the current token to the end of the next "geo3dPolyline" and appends its
    // points to those present, ok 1. When the input ends first ok is -1 and nothing is added;
    // when a point lies beyond the site limit ok is 0 and nothing is added.
    void readXml(int& ok, QXmlStreamReader& reader);

    QVector<Point> points;
};

} // namespace geometry3D

Q_DECLARE_TYPEINFO(geometry3D::Polygon, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(geometry3D::Mesh, Q_MOVABLE_TYPE);
