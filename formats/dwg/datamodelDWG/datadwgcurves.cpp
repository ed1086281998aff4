/*
 * Turns the lines, arcs, circles, ellipses and splines of a drawing into records of line segments,
 * and circles with a thickness into triangles. A curve is sampled at points along its parameter,
 * which appendChain joins in order and appendRing also closes back to the first. Lines and arcs
 * get their record from groupRecord and may share it with earlier entities of the block; the other
 * curves here get a new record each. A circle can also be deferred: it then keeps only its centre,
 * plane basis and radius until realise makes the segments.
 */
#include "datadwg.h"
#include "factorybase.h"

#include <drawing/drawingdatabase.h>

#include <basic/filenumbers.h>

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace datamodelDWG {

namespace {

const double twoPi = 2.0 * M_PI;
// More points than any curve is sampled with: parameters so large that a step no longer
// moves them end the sampling there.
const int maxSamples = 100;

// The plane basis of a circle: u and v orthogonal to the normal.
void circleBasis(const geometry3D::Point& normal, geometry3D::Point& u, geometry3D::Point& v)
{
    geometry3D::Point n = normal;
    n.normalize();
    const double c[3] = {n.x, n.y, n.z};
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(c[i]) < 1e-8) {
            axis = i;
            break;
        }
    }
    if (axis >= 0) {
        // An axis along which the normal has practically no component lies in the plane already.
        // The normal (0, 0, 1) gives u = (1, 0, 0) and v = (0, 1, 0).
        u = geometry3D::Point(axis == 0 ? 1 : 0, axis == 1 ? 1 : 0, axis == 2 ? 1 : 0);
        v = n.cross(u);
    } else {
        int a = 0;
        for (int j = 1; j <= 2; ++j) {
            if (std::fabs(c[j]) > std::fabs(c[j - 1]))
                a = j;
        }
        double w[3];
        // The entries are chosen so that the product with the normal cancels out. In proportions,
        // a normal (1, 2, 2) with a = 1 gives (2, -3, 2), and 2 - 6 + 4 = 0. No component is near
        // zero in this branch, so the vector has a length to normalise.
        w[(a + 1) % 3] = c[a];
        w[(a + 2) % 3] = c[a];
        w[a] = -(c[(a + 2) % 3] + c[(a + 1) % 3]);
        u = geometry3D::Point(w[0], w[1], w[2]);
        u.normalize();
        v = u.cross(n);
    }
    v.normalize();
}

// Angle 0 lies on u and a quarter turn on v. Both have to be unit vectors at right angles, or the
// points would not keep the distance of the radius.
geometry3D::Point circlePoint(const geometry3D::Point& center, double radius,
    const geometry3D::Point& u, const geometry3D::Point& v, double angle)
{
    return center + (u * std::cos(angle) + v * std::sin(angle)) * radius;
}

// The lines of one curve are held in as much room as they take: drawings have many curves of
// their own. A group of curves grows as appending grows it.
void reserveForCurve(EntityLines* lines, int points)
{
    if (lines->segments.isEmpty())
        lines->segments.reserve(points, 1);
}

// Segments from every point to the next, closed back to the first.
void appendRing(EntityLines* lines, const QVector<geometry3D::Point>& points)
{
    reserveForCurve(lines, points.size() + 1);
    // The modulo joins the last point to the first, so a ring has as many segments as points. With
    // no points the loop does not run and the modulo is not reached.
    for (int k = 0; k < points.size(); ++k)
        lines->segments.append(Segment {points[k], points[(k + 1) % points.size()]});
}

void appendChain(EntityLines* lines, const QVector<geometry3D::Point>& points)
{
    reserveForCurve(lines, points.size());
    // Written as k + 1 < size so that an empty list or a single point gives no segments; 13 points
    // give 12.
    for (int k = 0; k + 1 < points.size(); ++k)
        lines->segments.append(Segment {points[k], points[k + 1]});
}

// The ring of a circle: 24 points, the first at the u axis.
void appendCircleRing(EntityLines* lines, const geometry3D::Point& center, double radius,
    const geometry3D::Point& u, const geometry3D::Point& v)
{
    QVector<geometry3D::Point> points;
    for (double angle = 0.0; angle < twoPi; angle += M_PI / 12.0)
        points.append(circlePoint(center, radius, u, v, angle));
    appendRing(lines, points);
}

} // namespace

// Finds or makes the record an entity is written to. With grouping on, entities of one block that
// agree in kind, visibility, colour and layer share a record, and merged tells the caller that the
// record was handed out before. A kind has to be asked for with the same value of solid each time,
// because the table does not tell the two record types apart and callers cast the result.
Entity* DataDWG::groupRecord(
    const drawing::Entity& entity, GroupKind kind, bool& merged, Block* block, bool solid)
{
    // Outside a block, or with grouping off, every entity gets a record of its own and merged
    // keeps the value the caller gave it.
    if (!block || !factory->options.groupObjects)
        return solid ? static_cast<Entity*>(new EntitySolid) : new EntityLines;
    // The layer handle is hexadecimal text and enters the key as a number.
    const Block::GroupKey key(
        getColorIndex(entity), basic::plainUnsignedLong(entity.layerHandle, nullptr, 16));
    QHash<Block::GroupKey, Entity*>& table = block->mergeMaps[kind][entity.visible ? 0 : 1];
    if (Entity* earlier = table.value(key)) {
        merged = true;
        return earlier;
    }
    Entity* record = solid ? static_cast<Entity*>(new EntitySolid) : new EntityLines;
    table.insert(key, record);
    merged = false;
    return record;
}

Entity* DataDWG::processGeometryLine(const drawing::Entity& entity, bool& merged, Block* block)
{
    Entity* record = groupRecord(entity, GroupLines, merged, block, false);
    appendLineSegment(entity, record);
    return record;
}

Entity* DataDWG::processGeometryArc(
    const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block)
{
    Q_UNUSED(identifier);
    Entity* record = groupRecord(entity, GroupArcs, merged, block, false);
    tessellateArc(entity, static_cast<EntityLines*>(record));
    return record;
}

void DataDWG::tessellateArc(const drawing::Entity& arc, EntityLines* lines)
{
    const double s = arc.getStartParam();
    const double e = arc.getEndParam();
    // Checked before the step is worked out: a sweep of nothing would give a step of zero. The
    // record stays without segments from this arc.
    if (e - s >= -1e-10 && e - s <= 1e-10) {
        qDebug() << "Skip empty arc.";
        return;
    }
    const double sweep = e - s;
    // Up to a half circle the sweep is cut into 12 steps, beyond that into 24, so a step is at
    // most 15 degrees: a quarter circle has steps of 7.5 degrees, three quarters 11.25.
    const double step = sweep <= M_PI ? sweep / 12.0 : sweep / 24.0;
    QVector<geometry3D::Point> points;
    for (double t = s; t < e && points.size() < maxSamples; t += step)
        points.append(arc.getPointAtParam(t));
    // The loop stops short of the end and the end is added from its exact parameter, so that
    // rounding in the summed steps cannot shift it.
    points.append(arc.getPointAtParam(e));
    appendChain(lines, points);
}

// Makes the segments of a deferred circle from its stored centre, basis and radius, which have to
// be set by then; later changes to them have no effect. The flag matters because a second run
// would append the ring again.
void EntityCircle::realise()
{
    if (m_realised)
        return;
    m_realised = true;
    appendCircleRing(this, center, radius, u, v);
}

Entity* DataDWG::processGeometryCircle(
    const drawing::Entity& entity, const QString& identifier, bool deferred)
{
    Q_UNUSED(identifier);
    geometry3D::Point u;
    geometry3D::Point v;
    circleBasis(entity.normal, u, v);
    const geometry3D::Point center = entity.centerWcs();
    EntityLines* lines = nullptr;
    // A deferred circle has no segments yet: realise has to be called before they are read. Its
    // properties are set below just as for the others.
    if (deferred) {
        auto* circle = new EntityCircle;
        circle->center = center;
        circle->u = u;
        circle->v = v;
        circle->radius = entity.radius;
        lines = circle;
    } else {
        lines = new EntityLines;
        appendCircleRing(lines, center, entity.radius, u, v);
    }
    const double scale = factory->options.scale;
    // The properties carry the import scale while the segments stay in drawing units. A radius of
    // 2 at scale 1000 is recorded as 2000, but the ring is still drawn with 2.
    lines->setProperty(QStringLiteral("AcRadius"), model::DataTypeDouble, entity.radius * scale);
    lines->setProperty(QStringLiteral("AcCenterX"), model::DataTypeDouble, center.x * scale);
    lines->setProperty(QStringLiteral("AcCenterY"), model::DataTypeDouble, center.y * scale);
    return lines;
}

Entity* DataDWG::processGeometryCylinder(const drawing::Entity& entity, const QString& identifier)
{
    Q_UNUSED(identifier);
    auto* solid = new EntitySolid;
    geometry3D::Point u;
    geometry3D::Point v;
    circleBasis(entity.normal, u, v);
    const geometry3D::Point center = entity.centerWcs();
    // The normal is brought to unit length first, so the height depends on the thickness alone; a
    // negative thickness runs against the normal.
    const geometry3D::Point rise = entity.normal.normalized() * entity.thickness;
    QVector<geometry3D::Point> bottom;
    for (double angle = 0.0; angle < twoPi; angle += M_PI / 8.0)
        bottom.append(circlePoint(center, entity.radius, u, v, angle));
    const int count = bottom.size();
    // Builds the side wall only, with no caps. Every step round the circle gives a quad of two
    // triangles wound the same way, and the modulo closes the last quad onto the first.
    for (int k = 0; k < count; ++k) {
        const int next = (k + 1) % count;
        const geometry3D::Point top = bottom[k] + rise;
        const geometry3D::Point topNext = bottom[next] + rise;
        solid->triangles.append(Triangle {{bottom[k], top, bottom[next]}});
        solid->triangles.append(Triangle {{top, topNext, bottom[next]}});
    }
    const double scale = factory->options.scale;
    solid->setProperty(QStringLiteral("AcRadius"), model::DataTypeDouble, entity.radius * scale);
    solid->setProperty(QStringLiteral("AcCenterX"), model::DataTypeDouble, center.x * scale);
    solid->setProperty(QStringLiteral("AcCenterY"), model::DataTypeDouble, center.y * scale);
    solid->setProperty(
        QStringLiteral("AcThickness"), model::DataTypeDouble, entity.thickness * scale);
    return solid;
}

Entity* DataDWG::processGeometryEllipse(const drawing::Entity& entity, const QString& identifier)
{
    Q_UNUSED(identifier);
    auto* lines = new EntityLines;
    const double s = entity.getStartParam();
    const double e = entity.getEndParam();
    if (e - s >= -1e-10 && e - s <= 1e-10) {
        qDebug() << "Skip empty ellipse.";
        return lines;
    }
    // The sweep is divided into 36 steps, which is 10 degrees each for a full ellipse.
    const double step = (e - s) / 36.0;
    QVector<geometry3D::Point> points;
    double last = s;
    for (double t = s; t <= e && points.size() < maxSamples; t += step) {
        points.append(entity.getPointAtParam(t));
        last = t;
    }
    // An elliptic arc ends at its end even when the summed steps pass it by a rounding error;
    // a full ellipse is closed by its ring anyway.
    if (e - s < twoPi - 1e-9 && last < e)
        points.append(entity.getPointAtParam(e));
    appendRing(lines, points);
    return lines;
}

Entity* DataDWG::processGeometrySpline(const drawing::Entity& entity, const QString& identifier)
{
    Q_UNUSED(identifier);
    auto* lines = new EntityLines;
    const double s = entity.getStartParam();
    const double e = entity.getEndParam();
    const geometry3D::Point a = entity.getStartPoint();
    const geometry3D::Point b = entity.getEndPoint();
    const geometry3D::Point m = entity.getPointAtParam((e - s) / 2.0);
    // An estimate of the length from the chord and from twice the distance between the start and
    // m. A closed spline has a chord of zero, so the chord alone would not do.
    const double length = std::max((b - a).length(), 2.0 * (m - a).length());
    double n = std::floor(factory->options.scale * length / 0.01 + 0.5);
    // Written as a negation so that a count that is not a number is caught along with zero.
    if (!(n >= 1.0))
        n = 2.0;
    // Aims at one step per 0.01 of scaled length, but a step is at least a 72nd of the range. At
    // scale 1 a length of 0.3 gives 30 steps; a length of 5 would give 500 and is held to 72.
    const double step = std::max((e - s) / n, (e - s) / 72.0);
    QVector<geometry3D::Point> points;
    // An empty range has a step of zero, which would repeat one point until maxSamples; it gives
    // no segments instead.
    if (step > 0.0) {
        double last = s;
        for (double t = s; t <= e && points.size() < maxSamples; t += step) {
            points.append(entity.getPointAtParam(t));
            last = t;
        }
        // The curve ends at its end even when the summed steps pass it by a rounding error.
        if (last < e)
            points.append(entity.getPointAtParam(e));
    }
    appendChain(lines, points);
    return lines;
}

} // namespace datamodelDWG
