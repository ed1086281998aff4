#include "elementcreation.h"

#include "objectlines.h"
#include "surface.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace domainGeometry3D {

namespace {

// Below this an axis component counts as zero and a radius as none.
constexpr double axisEpsilon = 1e-8;
// Ring positions closer than this merge, so that a last step that lands just short of a
// full turn closes the ring on its first position.
constexpr double roundMergeTolerance = 1e-5;

// Two unit vectors u and w = a x u across the unit axis a, so that rings
// r (cos t u + sin t w) turn counter-clockwise seen from the axis tip and the triangles over
// them face outwards whatever the axis. u is a unit axis that a stands square to, else a
// vector built from a's components. False for an axis without length.
bool ringFrame(const geometry3D::Point& axis, geometry3D::Point& u, geometry3D::Point& w)
{
    const double c[3] = {axis.x, axis.y, axis.z};
    if (std::abs(c[0]) <= axisEpsilon && std::abs(c[1]) <= axisEpsilon
        && std::abs(c[2]) <= axisEpsilon)
        return false;
    const geometry3D::Point a = axis.normalized();
    const double n[3] = {a.x, a.y, a.z};
    const int zeroAxis = std::abs(n[0]) < axisEpsilon ? 0
        : std::abs(n[1]) < axisEpsilon                ? 1
        : std::abs(n[2]) < axisEpsilon                ? 2
                                                      : -1;
    if (zeroAxis >= 0) {
        double e[3] = {0.0, 0.0, 0.0};
        e[zeroAxis] = 1.0;
        u = geometry3D::Point(e[0], e[1], e[2]);
        w = a.cross(u).normalized();
        return true;
    }
    int d = 0;
    for (int j = 1; j < 3; ++j) {
        if (std::abs(n[j]) > std::abs(n[j - 1]))
            d = j;
    }
    double v[3];
    v[(d + 1) % 3] = n[d];
    v[(d + 2) % 3] = n[d];
    v[d] = -(n[(d + 1) % 3] + n[(d + 2) % 3]);
    u = geometry3D::Point(v[0], v[1], v[2]).normalized();
    w = a.cross(u).normalized();
    return true;
}

// The offsets of one ring: the angle advances by a full turn over max(segmentCount, 3) steps
// and is summed step by step while below the full turn.
QVector<geometry3D::Point> ringOffsets(
    const geometry3D::Point& u, const geometry3D::Point& w, double radius, int segmentCount)
{
    const double step = 2.0 * M_PI / std::max(segmentCount, 3);
    QVector<geometry3D::Point> offsets;
    for (double angle = 0.0; angle < 2.0 * M_PI; angle += step)
        offsets.append((u * std::cos(angle) + w * std::sin(angle)) * radius);
    return offsets;
}

bool acceptsRadius(double radius)
{
    return std::abs(radius) >= axisEpsilon;
}

} // namespace

Surface* createSurfaceFromBox(model::IContainer* parent, const QString& id,
    const QVector<geometry3D::Point>& corners, const QString& name)
{
    if (corners.size() != 8)
        return nullptr;
    auto* surface = new Surface(parent, id, name);
    surface->setBox(corners);
    surface->computeEdges();
    return surface;
}

Surface* createSurfaceFromBoxSize(model::IContainer* parent, const QString& id,
    const geometry3D::Point& centre, double sizeX, double sizeY, double sizeZ)
{
    const double hx = sizeX / 2.0;
    const double hy = sizeY / 2.0;
    const double hz = sizeZ / 2.0;
    QVector<geometry3D::Point> corners;
    for (const double dz : {-hz, hz}) {
        corners.append(centre + geometry3D::Point(-hx, -hy, dz));
        corners.append(centre + geometry3D::Point(hx, -hy, dz));
        corners.append(centre + geometry3D::Point(hx, hy, dz));
        corners.append(centre + geometry3D::Point(-hx, hy, dz));
    }
    return createSurfaceFromBox(parent, id, corners, QStringLiteral("newObject"));
}

Surface* createSurfaceFromIndexList(model::IContainer* parent, const QString& id,
    const QVector<geometry3D::Point>& points, const QVector<quint32>& indices, double tolerance)
{
    if (indices.isEmpty() || points.size() < 3)
        return nullptr;
    auto* surface = new Surface(parent, id, QStringLiteral("newObject"));
    surface->setTriangles(points, indices, {}, tolerance);
    return surface;
}

ObjectLines* createObjectLinesFromIndexList(model::IContainer* parent, const QString& id,
    const QVector<geometry3D::Point>& points, const QVector<quint32>& indices, double tolerance)
{
    if (indices.isEmpty() || points.size() < 2)
        return nullptr;
    auto* lines = new ObjectLines(parent, id, QStringLiteral("newLines"));
    lines->setLines(points, indices, tolerance);
    return lines;
}

Surface* createSurfaceFromCylinder(model::IContainer* parent, const QString& id,
    const geometry3D::Point& start, const geometry3D::Point& end, double radius, int segmentCount,
    bool startCap, bool endCap)
{
    geometry3D::Point u;
    geometry3D::Point w;
    if (!acceptsRadius(radius) || !ringFrame(end - start, u, w))
        return nullptr;
    auto* surface = new Surface(parent, id, QStringLiteral("newObject"));

    // Bottom and top position of each step alternate: even indices at the start, odd at the end.
    QVector<geometry3D::Point> points;
    for (const geometry3D::Point& offset : ringOffsets(u, w, radius, segmentCount)) {
        points.append(start + offset);
        points.append(end + offset);
    }
    const quint32 m = quint32(points.size());
    const quint32 startCentre = m;
    if (startCap)
        points.append(start);
    const quint32 endCentre = quint32(points.size());
    if (endCap)
        points.append(end);

    QVector<quint32> indices;
    for (quint32 k = 0; k < m; k += 2) {
        const quint32 b0 = k;
        const quint32 t0 = (k + 1) % m;
        const quint32 b1 = (k + 2) % m;
        const quint32 t1 = (k + 3) % m;
        indices << b0 << b1 << t0 << t0 << b1 << t1;
        if (startCap)
            indices << b0 << startCentre << b1;
        if (endCap)
            indices << t0 << t1 << endCentre;
    }
    surface->setTriangles(points, indices, {}, roundMergeTolerance);
    return surface;
}

Surface* createSurfaceFromCone(model::IContainer* parent, const QString& id,
    const geometry3D::Point& baseCentre, const geometry3D::Point& apex, double radius,
    int segmentCount, bool baseCap)
{
    geometry3D::Point u;
    geometry3D::Point w;
    if (!acceptsRadius(radius) || !ringFrame(apex - baseCentre, u, w))
        return nullptr;
    auto* surface = new Surface(parent, id, QStringLiteral("newObject"));

    QVector<geometry3D::Point> points;
    for (const geometry3D::Point& offset : ringOffsets(u, w, radius, segmentCount))
        points.append(baseCentre + offset);
    const quint32 m = quint32(points.size());
    points.append(apex);
    if (baseCap)
        points.append(baseCentre);

    QVector<quint32> indices;
    for (quint32 j = 0; j < m; ++j) {
        indices << j << (j + 1) % m << m;
        if (baseCap)
            indices << j << m + 1 << (j + 1) % m;
    }
    surface->setTriangles(points, indices, {}, roundMergeTolerance);
    return surface;
}

} // namespace domainGeometry3D
