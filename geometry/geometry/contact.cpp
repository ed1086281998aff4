#include "contact.h"

#include <geometry/boundingbox.h>
#include <geometry/matrix.h>
#include <geometry/planetests.h>
#include <geometry/point2d.h>

#include <cmath>

namespace geometry3D {

namespace {

// The first triangle's corners must span at least this much (twice the area) for a frame.
constexpr double frameTolerance = 0.0001;
// Three corners and two level crossings on each of three edges.
constexpr int maxSlabPoints = 9;
// Every edge of the first triangle against every edge of the slab polygon.
constexpr int maxCrossings = 3 * maxSlabPoints;
// The crossings, then the corners of either polygon lying inside the other.
constexpr int maxOutlinePoints = maxCrossings + 3 + maxSlabPoints;

using Point2D = geometry2D::Point;
using Ring2D = QList<geometry2D::Point*>;

// A convex ring built by offering points one at a time; a point inside the ring is dropped.
// The points live in the object, so it is neither copied nor moved.
template <int Capacity> class ConvexRing
{
public:
    ConvexRing() { m_ring.reserve(Capacity); }
    ConvexRing(const ConvexRing&) = delete;
    ConvexRing& operator=(const ConvexRing&) = delete;

    void insert(const Point2D& p)
    {
        Q_ASSERT(m_used < Capacity);
        m_points[m_used] = p;
        const int before = m_ring.size();
        // A dropped point leaves its slot free for the next one.
        if (geometry2D::insertIntoConvexRing(m_ring, &m_points[m_used]) > before)
            ++m_used;
    }
    // Inserts p unless a point of the ring lies within tol of it.
    void insertNew(const Point2D& p, double tol)
    {
        if (geometry2D::findPoint(m_ring, p, tol) < 0)
            insert(p);
    }
    const Ring2D& points() const { return m_ring; }
    int size() const { return m_ring.size(); }

private:
    Point2D m_points[Capacity];
    int m_used = 0;
    Ring2D m_ring;
};

// Both triangles in the frame of the first one: x along a1->b1, z along its normal, a1 the
// origin. corners is the first triangle (counter-clockwise by construction of the frame),
// slab the part of the second triangle within distance + tol of the plane z = 0, seen from
// above.
class ContactFrame
{
public:
    ContactFrame()
        : m_frame(3)
    {
        for (Point2D& c : m_corner)
            corners.append(&c);
    }

    // False when no contact is possible: the first triangle has no plane, the second lies
    // wholly on one side of the slab, or its part in the slab has no area. With cornersSuffice
    // the edges are only cut to the slab when fewer than three corners lie inside it.
    bool build(const Point& a1, const Point& b1, const Point& c1, const Point& a2, const Point& b2,
        const Point& c2, double distance, double tol, bool cornersSuffice)
    {
        if (!m_frame.setFrameFromPoints(a1, b1, c1, frameTolerance))
            return false;
        m_origin = a1;

        Point p[3] = {a2, b2, c2};
        for (Point& q : p)
            a1.toLocalFrame(m_frame, q);
        const double reach = distance + tol;
        if ((p[0].z > reach && p[1].z > reach && p[2].z > reach)
            || (p[0].z < -reach && p[1].z < -reach && p[2].z < -reach))
            return false;

        for (const Point& q : p) {
            if (std::fabs(q.z) < reach)
                slab.insert(Point2D(q.x, q.y));
        }
        if (!cornersSuffice || slab.size() < 3) {
            static const int edges[3][2] = {{0, 1}, {1, 2}, {0, 2}};
            const double levels[2] = {distance, -distance};
            for (const auto& edge : edges) {
                const Point& s = p[edge[0]];
                const Point& e = p[edge[1]];
                const double dz = e.z - s.z;
                if (!(std::fabs(dz) > tol))
                    continue;
                for (double h : levels) {
                    const double t = (h - s.z) / dz;
                    if (t > 0.0 && t < 1.0)
                        slab.insertNew(Point2D(s.x + t * (e.x - s.x), s.y + t * (e.y - s.y)), tol);
                }
            }
        }
        if (slab.size() < 3)
            return false;

        Point b = b1;
        Point c = c1;
        a1.toLocalFrame(m_frame, b);
        a1.toLocalFrame(m_frame, c);
        m_corner[0] = Point2D(0.0, 0.0);
        m_corner[1] = Point2D(b.x, b.y);
        m_corner[2] = Point2D(c.x, c.y);
        return true;
    }

    // The ring's points back in space, in the first triangle's plane.
    void mapBack(const Ring2D& ring, QList<Point>& out) const
    {
        for (const Point2D* p : ring) {
            Point q(p->x, p->y, 0.0);
            m_origin.fromLocalFrame(m_frame, q);
            out.append(q);
        }
    }

    Ring2D corners;
    ConvexRing<maxSlabPoints> slab;

private:
    vmp::aMatrix m_frame;
    Point m_origin;
    Point2D m_corner[3];
};

// Adds to ring the points where an edge of the first triangle meets an edge of the slab
// polygon, each once (points within dupTol count as one).
template <int Capacity>
void collectCrossings(const ContactFrame& f, double tol, double dupTol, ConvexRing<Capacity>& ring)
{
    const Ring2D& t = f.corners;
    const Ring2D& l = f.slab.points();
    const int n = l.size();
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < n; ++i) {
            Point2D at;
            if (geometry2D::intersectSegments(
                    *t.at(k), *t.at((k + 1) % 3), *l.at(i), *l.at((i + 1) % n), at, tol))
                ring.insertNew(at, dupTol);
        }
    }
}

// Whether p lies in the convex ring (within tol), read as the fan of triangles from its first
// point.
bool inFan(const Point2D& p, const Ring2D& ring, double tol)
{
    for (int i = 1; i + 1 < ring.size(); ++i) {
        if (geometry2D::pointInTriangle(p, *ring.at(0), *ring.at(i), *ring.at(i + 1), tol))
            return true;
    }
    return false;
}

} // namespace

bool trianglesInContact(const Point& a1, const Point& b1, const Point& c1, const Point& a2,
    const Point& b2, const Point& c2, double distance, double tol)
{
    const double reach = distance + tol;
    if (!BoundingBox::intersects(BoundingBox::fromTriangle(a1, b1, c1),
            BoundingBox::fromTriangle(a2, b2, c2), -reach, true))
        return false;

    ContactFrame f;
    if (!f.build(a1, b1, c1, a2, b2, c2, distance, tol, false))
        return false;

    // A slab point inside the triangle, or the slab polygon lying on its boundary.
    bool outside = false;
    for (const Point2D* p : f.slab.points()) {
        const int where = p->classifyInConvexPolygon(f.corners, tol);
        if (where == 1)
            return true;
        outside = outside || where < 0;
    }
    if (!outside)
        return true;

    // The same the other way round.
    outside = false;
    for (const Point2D* corner : f.corners) {
        const int where = corner->classifyInConvexPolygon(f.slab.points(), tol);
        if (where == 1)
            return true;
        outside = outside || where < 0;
    }
    if (!outside)
        return true;

    // Neither holds a corner of the other: only crossing edges can bound a common area.
    ConvexRing<maxCrossings> crossings;
    collectCrossings(f, tol, tol, crossings);
    return crossings.size() > 2;
}

bool triangleContactOutline(const Point& a1, const Point& b1, const Point& c1, const Point& a2,
    const Point& b2, const Point& c2, double distance, QList<Point>& out, double tol)
{
    if (!BoundingBox::intersects(BoundingBox::fromTriangle(a1, b1, c1),
            BoundingBox::fromTriangle(a2, b2, c2), -(distance + tol), true))
        return false;
    out.clear();

    ContactFrame f;
    if (!f.build(a1, b1, c1, a2, b2, c2, distance, tol, true))
        return false;

    const Ring2D& slab = f.slab.points();
    const Ring2D& corners = f.corners;
    // Slab points next to a corner take the corner's place, so that the outline shares it.
    for (Point2D* p : slab) {
        for (const Point2D* corner : corners) {
            if (p->isNear(*corner, tol))
                *p = *corner;
        }
    }

    bool insideT[maxSlabPoints];
    bool allInsideT = true;
    for (int i = 0; i < slab.size(); ++i) {
        insideT[i] = geometry2D::pointInTriangle(
                         *slab.at(i), *corners.at(0), *corners.at(1), *corners.at(2), tol)
            != 0;
        allInsideT = allInsideT && insideT[i];
    }
    if (allInsideT) {
        f.mapBack(slab, out);
        return true;
    }

    bool insideL[3];
    bool allInsideL = true;
    for (int j = 0; j < 3; ++j) {
        // Every fan triangle of the slab polygon, also beyond its first four points.
        insideL[j] = inFan(*corners.at(j), slab, 2.0 * tol);
        allInsideL = allInsideL && insideL[j];
    }
    if (allInsideL) {
        f.mapBack(corners, out);
        return true;
    }

    ConvexRing<maxOutlinePoints> outline;
    collectCrossings(f, tol, 2.0 * tol, outline);
    if (outline.size() == 0)
        return false;
    for (int j = 0; j < 3; ++j) {
        if (insideL[j])
            outline.insertNew(*corners.at(j), tol);
    }
    for (int i = 0; i < slab.size(); ++i) {
        if (insideT[i])
            outline.insertNew(*slab.at(i), tol);
    }
    // Triangles touching at an edge or a corner share no area.
    if (outline.size() < 3)
        return false;
    f.mapBack(outline.points(), out);
    return true;
}

} // namespace geometry3D
