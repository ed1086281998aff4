#include "dataifc.h"

#include "factory.h"

#include <basic/mathutils.h>

#include <ifcparse/entity.h>
#include <ifcparse/ifc4x1types.h>

#include <QDebug>

#include <cmath>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using geometry3D::Point;
using IfcParse::IfcEntity;

namespace {

// Radii and axis coordinates at most this large count as zero.
const double zeroTolerance = 1e-8;
// Axes at least this close to +Z (cosine) take their frame from the X axis.
const double nearZ = 0.95;
// Half the side of the square of a unit disk's area: sqrt(pi) / 2.
const double halfSquareSide = 0.886226925452758;

vmp::Vector unit(vmp::Vector v)
{
    v.normalize();
    return v;
}

vmp::Vector toVector(const Point& p)
{
    return vmp::Vector(p.x, p.y, p.z);
}

// The ring of c points around the centre in the plane of u and v: a circle of 8 points
// counter-clockwise from u, or the 4 corners of the square of equal area.
void appendRing(const Point& centre, double radius, const Point& u, const Point& v, int c,
    QVector<Point>& points)
{
    if (c == 4) {
        const double m = radius * halfSquareSide;
        points << centre - (u + v) * m << centre + (v - u) * m << centre + (u + v) * m
               << centre + (u - v) * m;
        return;
    }
    for (int k = 0; k < c; ++k) {
        const double angle = basic::degToRad(45.0 * k);
        points << centre + (u * std::cos(angle) + v * std::sin(angle)) * radius;
    }
}

// Start cap, sides between neighbouring rings, end cap, for rings of c points from vertex b.
void appendTubeTriangles(quint32 b, int ringCount, int c, QVector<quint32>& indices)
{
    const auto size = static_cast<quint32>(c);
    for (quint32 k = 1; k + 1 < size; ++k)
        indices << b << b + k << b + k + 1;
    for (int j = 0; j + 1 < ringCount; ++j) {
        const quint32 ring = b + static_cast<quint32>(j) * size;
        for (quint32 i = 0; i < size; ++i) {
            const quint32 h = ring + i;
            const quint32 t = ring + (i + 1) % size;
            indices << h << h + size << t + size;
            indices << t + size << t << h;
        }
    }
    const quint32 e = b + static_cast<quint32>(ringCount - 1) * size;
    for (quint32 k = 1; k + 1 < size; ++k)
        indices << e << e + k + 1 << e + k;
}

// The direction in which the path arrives at its last point: its last segment of some length,
// so that a repeated end point still gets the ring that closes the bar; zero when there is none.
Point lastSegment(const QVector<Point>& path)
{
    for (int i = path.size() - 1; i > 0; --i) {
        const Point segment = path[i] - path[i - 1];
        if (!toVector(segment).isZero(zeroTolerance))
            return segment;
    }
    return Point();
}

} // namespace

void DataIFC::getPerpendicularAxes(const vmp::Vector& a, vmp::Vector& u, vmp::Vector& v)
{
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i]) < zeroTolerance) {
            u = vmp::Vector(0.0, 0.0, 0.0);
            u[i] = 1.0;
            v = unit(vmp::cross(a, u));
            return;
        }
    }
    if (vmp::cosAngle(a, vmp::Vector(0.0, 0.0, 1.0)) >= nearZ) {
        v = unit(vmp::cross(a, vmp::Vector(1.0, 0.0, 0.0)));
        u = unit(vmp::cross(v, a));
        return;
    }
    u = unit(vmp::cross(vmp::Vector(0.0, 0.0, 1.0), a));
    v = unit(vmp::cross(a, u));
}

void DataIFC::getTessellationFromIfcSweptDiskSolid(const IfcEntity* sweptDisk,
    QVector<Point>& points, QVector<quint32>& indices, const vmp::Matrix& itemMatrix) const
{
    const IfcEntity* directrix = sweptDisk->getEntity("Directrix");
    if (!directrix->is(Type::IfcPolyline))
        return;
    QVector<Point> path;
    for (const IfcEntity* entity : directrix->getEntities("Points")) {
        Point p = getPointFromIfcCartesianPoint(entity);
        transformPoint(p, itemMatrix);
        path << p;
    }
    const int n = path.size();
    if (n < 2)
        return;
    const double radius = sweptDisk->getDouble("Radius");
    if (std::abs(radius) < zeroTolerance) {
        qDebug("<%s> radius has zero size!", Q_FUNC_INFO);
        return;
    }
    const int c = (factory && factory->options.ifcSimpleRebar) ? 4 : 8;
    const auto b = static_cast<quint32>(points.size());
    int ringCount = 0;
    for (int i = 0; i < n; ++i) {
        vmp::Vector a = toVector(i == n - 1 ? lastSegment(path) : path[i + 1] - path[i]);
        if (a.isZero(zeroTolerance)) {
            qDebug("<%s> axis has zero length!", Q_FUNC_INFO);
            continue;
        }
        a.normalize();
        vmp::Vector u;
        vmp::Vector v;
        getPerpendicularAxes(a, u, v);
        // An inner ring leans halfway towards the frame of the segment after its own.
        if (i > 0 && i < n - 2) {
            const vmp::Vector d = toVector(path[i + 2] - path[i + 1]);
            if (!d.isZero(zeroTolerance)) {
                vmp::Vector nextU;
                vmp::Vector nextV;
                getPerpendicularAxes(unit(d), nextU, nextV);
                u = (u + nextU) * 0.5;
                v = (v + nextV) * 0.5;
            }
        }
        appendRing(path[i], radius, vmp::toPoint(u), vmp::toPoint(v), c, points);
        ++ringCount;
    }
    if (ringCount > 0)
        appendTubeTriangles(b, ringCount, c, indices);
}

} // namespace datamodelIFC
