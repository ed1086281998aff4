/*
 * Measures distances from a surface's face to a point, a segment or another face, and paints a
 * face over the view. Each measurement first copies the face into a list of triangles with their
 * corners and normals, dropping entries with invalid indices, and then keeps the smallest distance
 * found together with its closest points. That running minimum starts at the largest double, so a
 * face without usable triangles returns this value and leaves the output points as they were.
 */
#include "facemeasuring.h"

#include "surface.h"

#include <geometry/ray.h>
#include <geometry/triangletests.h>

#include <QColor>

#include <cmath>
#include <limits>

namespace domainGeometry3D {

namespace {

// The determinant threshold of the projections onto the face's triangles.
constexpr double projectionTolerance = 0.00001;

// Start value of each search for a minimum and also the answer when nothing could be measured.
// Callers should test for it before they use the closest points.
constexpr double noDistance = std::numeric_limits<double>::max();

// One triangle of a face with its corners and its unit normal.
struct FaceTriangle
{
    // These point into the surface's own vertices, so an entry must not outlive the surface or a
    // change of its vertices.
    const geometry3D::Point* corners[3];
    geometry3D::Point normal;
};

// The face's triangles whose corners are vertices of the surface; empty for a face outside
// the range.
QVector<FaceTriangle> faceTriangles(const Surface& surface, int face)
{
    QVector<FaceTriangle> result;
    const Surface::Face* f = surface.getFace(face);
    if (!f)
        return result;
    for (const geometry3D::TriangleIndex t : f->triangles) {
        if (t >= quint32(surface.getTriangleCount()))
            continue;
        const Surface::Triangle& triangle = surface.getTriangles().at(int(t));
        // Relies on the normals running parallel to the triangles, one for each, because the same
        // index is used in both lists.
        const geometry3D::Normal& n = surface.triangleNormals().at(int(t));
        FaceTriangle entry {{surface.getVertex(int(triangle.a)), surface.getVertex(int(triangle.b)),
                                surface.getVertex(int(triangle.c))},
            geometry3D::Point(double(n.x), double(n.y), double(n.z))};
        if (entry.corners[0] && entry.corners[1] && entry.corners[2])
            result.append(entry);
    }
    return result;
}

// How far the point lies above the triangle along its normal: the parameter of the ray from
// the point against the normal where it meets the triangle; false when it misses.
bool dropOnto(const FaceTriangle& triangle, const geometry3D::Point& point, double& t)
{
    double u = 0.0;
    double v = 0.0;
    // The normal has unit length, so the ray parameter is a distance in metres. A point at height
    // 2 above a triangle with the normal (0, 0, 1) gives t = 2.
    return geometry3D::intersectRayTriangle(point, triangle.normal * -1.0, *triangle.corners[0],
        *triangle.corners[1], *triangle.corners[2], t, u, v, projectionTolerance);
}

// The shortest distance between segments p1-q1 and p2-q2 with the closest point of each; a
// segment of length 0 counts as its point.
double segmentDistance(const geometry3D::Point& p1, const geometry3D::Point& q1,
    const geometry3D::Point& p2, const geometry3D::Point& q2, geometry3D::Point& c1,
    geometry3D::Point& c2)
{
    // A segment without length has no direction, so both such cases are measured as a point
    // against a segment. In the second the roles swap: p2 is the fixed point and c1 is sought on
    // the first segment.
    if (p1 == q1) {
        c1 = p1;
        return geometry3D::closestPointOnSegment(p1, p2, q2, c2);
    }
    if (p2 == q2) {
        c2 = p2;
        return geometry3D::closestPointOnSegment(p2, p1, q1, c1);
    }
    // This call answers the square of the distance, unlike closestPointOnSegment above, hence the
    // root.
    return std::sqrt(geometry3D::segmentSquaredDistance(p1, q1, p2, q2, c1, c2));
}

} // namespace

void paintSurfaceFace(IProjectedPainter& view, QPainter& painter, const Surface* surface, int face,
    const QColor& fill, bool outline, const QColor& outlineColour, double outlineWidth)
{
    if (!surface || !surface->getFace(face))
        return;
    QVector<geometry3D::IndexTriangle> triangles;
    for (const geometry3D::TriangleIndex t : surface->getFace(face)->triangles) {
        if (t >= quint32(surface->getTriangleCount()))
            continue;
        const Surface::Triangle& triangle = surface->getTriangles().at(int(t));
        triangles.append(
            geometry3D::IndexTriangle(int(triangle.a), int(triangle.b), int(triangle.c)));
    }
    // The triangles hold vertex indices of the whole surface, so the whole vertex array is passed
    // and not just the face's corners.
    const geometry3D::Point* points = surface->getVertex(0);
    const int pointCount = surface->getVertexCount();
    view.drawProjectedTriangles(painter, points, pointCount, triangles, fill);
    if (outline) {
        QVector<geometry3D::IndexEdge> boundary;
        // Looks only at this face's triangles, so a side shared with a neighbouring face counts as
        // open. A square of two triangles gives its four outer sides and not the diagonal. The
        // outline is drawn after the fill so that it stays on top.
        geometry3D::findOpenEdges(triangles, boundary);
        view.drawProjectedLines(painter, points, pointCount, boundary, outlineColour, outlineWidth);
    }
}

double distanceToFace(
    const geometry3D::Point& point, const Surface* surface, int face, geometry3D::Point& closest)
{
    if (!surface)
        return noDistance;
    const QVector<FaceTriangle> triangles = faceTriangles(*surface, face);
    double best = noDistance;
    for (const FaceTriangle& triangle : triangles) {
        double t = 0.0;
        // For the triangle (0,0,0), (4,0,0), (0,4,0) with its normal along z, the point (1,1,2)
        // drops onto (1,1,0) with t = 2, and no side comes nearer.
        if (dropOnto(triangle, point, t) && t < best) {
            best = t;
            closest = point - triangle.normal * t;
        }
    }
    // Covers the points that drop beside every triangle. With the same triangle, (-3,0,4) misses,
    // and the nearest place is the corner (0,0,0) at distance 5.
    for (const FaceTriangle& triangle : triangles) {
        for (int k = 0; k < 3; ++k) {
            geometry3D::Point onSide;
            const double distance = geometry3D::closestPointOnSegment(
                point, *triangle.corners[k], *triangle.corners[(k + 1) % 3], onSide);
            if (distance < best) {
                best = distance;
                closest = onSide;
            }
        }
    }
    return best;
}

// Works in three steps: a crossing answers 0 at once, then both ends are dropped onto each
// triangle, and the sides are measured only if one of those drops missed.
double Surface::distanceFaceToSegment(int face, const geometry3D::Point& start,
    const geometry3D::Point& end, geometry3D::Point& onFace, geometry3D::Point& onSegment) const
{
    const QVector<FaceTriangle> triangles = faceTriangles(*this, face);
    for (const FaceTriangle& triangle : triangles) {
        double t = 0.0, u = 0.0, v = 0.0;
        // The direction is the whole segment and not a unit vector, so t is a fraction of its
        // length and t <= 1 keeps the hit before the end. From (1,1,3) to (1,1,-1) the plane z = 0
        // is met at t = 0.75.
        if (geometry3D::intersectRayTriangle(start, end - start, *triangle.corners[0],
                *triangle.corners[1], *triangle.corners[2], t, u, v, 1e-12)
            && t <= 1.0) {
            onSegment = start + (end - start) * t;
            onFace = onSegment;
            return 0.0;
        }
    }
    double best = noDistance;
    bool missed = false;
    for (const FaceTriangle& triangle : triangles) {
        for (const geometry3D::Point* point : {&start, &end}) {
            double t = 0.0;
            if (!dropOnto(triangle, *point, t)) {
                missed = true;
            } else if (t < best) {
                best = t;
                onFace = *point - triangle.normal * t;
                onSegment = *point;
            }
        }
    }
    // If both ends drop onto a triangle, so does everything between them, and the height changes
    // evenly along the segment. With ends at heights 2 and 5 nothing between is lower than 2, so
    // the sides cannot come nearer. A face without triangles also leaves here.
    if (!missed)
        return best;
    for (const FaceTriangle& triangle : triangles) {
        for (int k = 0; k < 3; ++k) {
            geometry3D::Point onThis;
            geometry3D::Point onSide;
            // Needed where the closest place lies between the ends, as when the segment passes
            // beside the face or reaches across it with both ends outside.
            const double distance = segmentDistance(
                start, end, *triangle.corners[k], *triangle.corners[(k + 1) % 3], onThis, onSide);
            if (distance < best) {
                best = distance;
                onSegment = onThis;
                onFace = onSide;
            }
        }
    }
    return best;
}

// Tries every triangle of one face against every triangle of the other, so the cost is the product
// of the two counts: 10 against 20 triangles take 200 distance computations.
double Surface::distanceFaceToFace(int face, const Surface* other, int otherFace,
    geometry3D::Point& onFace, geometry3D::Point& onOther) const
{
    if (!other)
        return noDistance;
    const QVector<FaceTriangle> own = faceTriangles(*this, face);
    const QVector<FaceTriangle> theirs = faceTriangles(*other, otherFace);
    double best = noDistance;
    for (const FaceTriangle& a : own) {
        for (const FaceTriangle& b : theirs) {
            geometry3D::Point onA;
            geometry3D::Point onB;
            const double distance = geometry3D::triangleDistance(*a.corners[0], *a.corners[1],
                *a.corners[2], *b.corners[0], *b.corners[1], *b.corners[2], onA, onB);
            // Strictly smaller, so among equal distances the first pair found supplies the points.
            if (distance < best) {
                best = distance;
                onFace = onA;
                onOther = onB;
            }
        }
    }
    return best;
}

} // namespace domainGeometry3D
