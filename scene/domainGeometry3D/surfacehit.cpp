/*
 * Finds the nearest ray hit on a surface that the clip planes leave visible, by testing the
 * triangles one after another and keeping the visible hit with the smallest ray parameter so far.
 */
#include "surfacehit.h"

#include "surface.h"

#include <limits>

namespace domainGeometry3D {

namespace {

// A hit within this distance (m) below a clip plane still counts as visible.
constexpr double clipTolerance = 1e-5;

bool isClippedAway(const geometry3D::Point& point, const geometry3D::Plane* planes, int count)
{
    for (int i = 0; i < count; ++i) {
        if (planes[i].side(point, clipTolerance) == geometry3D::Plane::Below)
            return true;
    }
    return false;
}

} // namespace

SurfaceHit intersectSurfaceClipped(const Surface* surface, const geometry3D::Ray& ray,
    const geometry3D::Plane* planes, int planeCount, double tolerance)
{
    SurfaceHit result;
    if (!surface)
        return result;
    // A null array gets count 0, so isClippedAway never reads through it.
    if (!planes)
        planeCount = 0;
    double best = std::numeric_limits<double>::max();
    const QVector<Surface::Triangle>& triangles = surface->getTriangles();
    for (int i = 0; i < triangles.size(); ++i) {
        const Surface::Triangle& triangle = triangles.at(i);
        const geometry3D::Point* a = surface->getVertex(int(triangle.a));
        const geometry3D::Point* b = surface->getVertex(int(triangle.b));
        const geometry3D::Point* c = surface->getVertex(int(triangle.c));
        if (!a || !b || !c)
            continue;
        double t = 0.0;
        double u = 0.0;
        double v = 0.0;
        // Of two hits with equal t the earlier triangle stays, because the later one fails against
        // best.
        if (!geometry3D::intersectRayTriangle(
                ray.origin, ray.direction(), *a, *b, *c, t, u, v, tolerance)
            || t >= best) {
            continue;
        }
        const geometry3D::Point point = ray.pointAt(t);
        // This test must come before best is lowered. With a cut-away hit at t = 2 and a visible
        // one at t = 5, lowering best to 2 first would lose the hit at 5.
        if (isClippedAway(point, planes, planeCount))
            continue;
        result.hit = true;
        result.point = point;
        result.triangle = i;
        best = t;
    }
    return result;
}

} // namespace domainGeometry3D
