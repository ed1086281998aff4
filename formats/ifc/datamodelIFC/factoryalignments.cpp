/*
 * Builds the alignment objects of the geometry model: points at stations, plan alignments made of
 * segment records, and gradients that lay a height profile over an existing alignment.
 * createGradient cuts the segments of the source alignment to the stations the profile covers and
 * collects them as records. It hands these to createAlignment, which makes the new object and its
 * descriptive properties, and then raises the new object's vertices, centres and intersection
 * points by the profile. Positions along a line are stations in metres, and a gradient keeps the
 * stations of its source.
 */
#include "factory.h"

#include <basic/identifiers.h>
#include <basic/range.h>
#include <basic/textutils.h>
#include <basic/unitcatalog.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectpoint.h>

#include <geometry/alignment.h>
#include <geometry/functions.h>
#include <geometry/point2d.h>

#include <model/fileobjectids.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <QCoreApplication>
#include <QMap>
#include <QSet>

#include <cmath>

namespace datamodelIFC {

using domainGeometry3D::AlignmentSegment;
using domainGeometry3D::ObjectAlignment;
using geometry3D::Point;

namespace {

// Pieces of a gradient shorter than this (metres) are dropped.
constexpr double shortestPiece = 0.001;
// Points whose squared plan distance stays below this count as one.
constexpr double samePlanPoint = 1e-10;

QString metre()
{
    return basic::UnitCatalog::findUnit(QStringLiteral("m"));
}

// Heights are left out, so two points above each other count as the same. Squares save the root:
// the limit samePlanPoint of 1e-10 stands for a distance of 1e-5, since 1e-5 * 1e-5 = 1e-10.
double squaredPlanDistance(const Point& a, const Point& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return dx * dx + dy * dy;
}

// Returned by value: in the qDebug calls the temporary lives until the end of the full expression,
// so constData() stays valid while the message is formatted.
QByteArray typeText(int type)
{
    return geometry3D::Segment::typeName(type, false).toUtf8();
}

// The profile's value at a station, held at its first and last point beyond its ends.
double elevationAt(const numerics::FunctionLinearSegments& profile, double station)
{
    // With a profile from 100 to 200, station 99.9999 gets the height at 100 and station 200.0001
    // the height at 200, so a station that rounding pushes past an end still has a height.
    if (station < profile.minX()) {
        qDebug("dist %.4lf < minX %.4lf, should not occur!", station, profile.minX());
        return profile.value(profile.minX());
    }
    if (station > profile.maxX()) {
        qDebug("dist %.4lf > maxX %.4lf, should not occur!", station, profile.maxX());
        return profile.value(profile.maxX());
    }
    return profile.value(station);
}

} // namespace

// Returns nullptr without a model. Otherwise the point is given its position and material,
// registered in the repository and then described by two properties.
domainGeometry3D::ObjectPoint* Factory::createStationPoint(
    model::IContainer* parent, const QString& id, const Point& point, double station)
{
    if (!model)
        return nullptr;
    const QString name = QStringLiteral("Station %1").arg(basic::stationToString(station, 3));
    model::Repository* repository = model->getRepository();
    auto* stationPoint
        = new domainGeometry3D::ObjectPoint(parent, model::uniqueObjectId(*repository, id), name);
    stationPoint->setPoint(point);
    stationPoint->setMaterial(getDefaultAlignmentMaterial());
    model::addFileObject(*repository, stationPoint);
    // The properties are attached by the ID the object ended up with, not by the id passed in,
    // because that one went through uniqueObjectId first.
    const QString pointId = stationPoint->getID();
    createProperty(pointId, QStringLiteral("Alignment:Station"), model::DataTypeDouble, station,
        metre(), QString());
    createProperty(pointId, QStringLiteral("Alignment:Type"), model::DataTypeString,
        QStringLiteral("Station"), QString(), QString());
    return stationPoint;
}

// Fills the given alignment or, when it is nullptr, a new one registered in the repository. For a
// given alignment the parent, id and name have no effect. The result is nullptr only if a new
// object is needed and there is no model.
ObjectAlignment* Factory::createAlignment(model::IContainer* parent, const QString& id,
    const QString& name, int version, int alignmentType, const QVector<AlignmentSegment>& records,
    double stationStart, ObjectAlignment* alignment)
{
    if (!alignment) {
        if (!model)
            return nullptr;
        model::Repository* repository = model->getRepository();
        alignment = new ObjectAlignment(parent, model::uniqueObjectId(*repository, id), name);
        model::addFileObject(*repository, alignment);
    }
    // The segments must be set before the properties are written, because start and length are
    // read back from the object. A start of 100 and a length of 250 give a StationEnd of 350.
    alignment->setSegments(version, alignmentType, records, stationStart, 0.0);

    const QString objectId = alignment->getID();
    const double start = alignment->getStationStart();
    const double length = alignment->getLength();
    createProperty(objectId, QStringLiteral("Alignment:StationStart"), model::DataTypeDouble,
        start, metre(), QString());
    createProperty(objectId, QStringLiteral("Alignment:StationEnd"), model::DataTypeDouble,
        start + length, metre(), QString());
    createProperty(objectId, QStringLiteral("Alignment:Length"), model::DataTypeDouble, length,
        metre(), QString());

    // The type is a text: it carries no unit, like the type of the station points.
    const QString type = QStringLiteral("Alignment:Type");
    // An empty list takes this branch too, so records.first() below is reached with exactly one
    // record. Such a single-segment alignment is described by the type and the radii of its
    // segment.
    if (records.size() != 1) {
        createProperty(objectId, type, model::DataTypeString, QStringLiteral("Alignment"),
            QString(), QString());
        return alignment;
    }
    const AlignmentSegment& record = records.first();
    createProperty(objectId, type, model::DataTypeString,
        geometry3D::Segment::typeName(record.type, true), QString(), QString());
    const QString rotation = QStringLiteral("Alignment:Rotation");
    if (record.type == geometry3D::Segment::TypeCurve) {
        createProperty(objectId, QStringLiteral("Alignment:Radius"), model::DataTypeDouble,
            record.radius, metre(), QString());
        createProperty(objectId, rotation, model::DataTypeString,
            basic::boolToString(record.startOrientation != 0), QString(), QString());
    } else if (record.type == geometry3D::Segment::TypeSpiral) {
        createProperty(objectId, QStringLiteral("Alignment:RadiusStart"), model::DataTypeDouble,
            record.radius, metre(), QString());
        createProperty(objectId, QStringLiteral("Alignment:RadiusEnd"), model::DataTypeDouble,
            record.endRadius, metre(), QString());
        const bool counterClockwise = record.startOrientation != 0 || record.endOrientation != 0;
        createProperty(objectId, rotation, model::DataTypeString, counterClockwise ? 1 : 0,
            QString(), QString());
    }
    return alignment;
}

// Returns a new object, or nullptr when the alignment is missing, the profile has fewer than two
// points, the two share no stations, or createAlignment fails. An empty id is replaced by a new
// GUID and an empty name by one derived from the alignment.
ObjectAlignment* Factory::createGradient(model::IContainer* parent, const QString& id,
    const QString& name, ObjectAlignment* alignment, const QList<geometry2D::Point>& profile)
{
    if (!alignment) {
        qDebug("<%s> ERROR: Missing alignment", Q_FUNC_INFO);
        return nullptr;
    }
    if (profile.size() < 2) {
        qDebug("<%s> ERROR: Profile with less than 2 points!", Q_FUNC_INFO);
        return nullptr;
    }
    const double stationStart = alignment->getStationStart();
    const double length = alignment->getLength();
    const basic::RangeD covered(stationStart, stationStart + length);
    // The first and last profile points are taken as its ends, so the profile has to come in
    // ascending station order. An alignment over 100 to 350 and a profile over 150 to 400 overlap
    // from 150 to 350.
    const basic::RangeD profiled(profile.first().x, profile.last().x);
    const basic::RangeD overlap = covered.intersection(profiled);
    if (!overlap.isValid()) {
        const QString message = QStringLiteral("No overlap between polyline %1 and profile %2!")
                                    .arg(covered.toString(4), profiled.toString(4));
        qDebug("<%s> %s", Q_FUNC_INFO, qPrintable(message));
        return nullptr;
    }

    numerics::FunctionLinearSegments elevation;
    for (const geometry2D::Point& p : profile)
        elevation.addPoint(p.x, p.y);

    const QVector<geometry3D::Segment>& segments = alignment->getSegments();
    qDebug("Create gradient of alignment with %d segments:", segments.size());
    QVector<AlignmentSegment> records;
    // Running station at the start of the next segment. It has to advance before any continue
    // below, otherwise a skipped segment would shift all segments after it.
    double h = stationStart;
    for (int i = 0; i < segments.size(); ++i) {
        const geometry3D::Segment& segment = segments.at(i);
        const double len = segment.length;
        const double segmentStart = h;
        h += len;
        const double t = alignment->getStationOfVertex(segment.start, true);
        double u = alignment->getStationOfVertex(segment.end, true);
        // An end station of 0 before the start means that the lookup failed. The end then follows
        // from the length: t = 120 and len = 30 give u = 150.
        if (t > u && u == 0.0) {
            qDebug("<%s> WARNING, _getDistanceFromStart() fails for end point of segment %d (%s)",
                Q_FUNC_INFO, i, typeText(segment.type).constData());
            u = t + len;
        }
        const basic::RangeD span(t, u);
        const basic::RangeD piece = span.intersection(profiled);
        if (!piece.isValid()) {
            const QString message = QStringLiteral("No overlap between segment %1 and profile %2!")
                                        .arg(span.toString(4), profiled.toString(4));
            qDebug("<%s> %s", Q_FUNC_INFO, qPrintable(message));
            continue;
        }

        AlignmentSegment record;
        record.type = segment.type;
        double s = segmentStart;
        // The profile begins within this segment, so the piece starts there. For a segment from
        // 100 to 200 and a profile from 150 on, s becomes 150 and the start point is taken from
        // the alignment at 150; with the end left at 200 the record gets the length 50.
        if (span.contains(piece.min, true)) {
            qDebug("Segment %d: %s must be split at %.3lf", i, qPrintable(span.toString(4)),
                piece.min);
            s = piece.min;
            record.startPoint = alignment->getPointAtStation(s);
        } else if (segment.start) {
            record.startPoint = *segment.start;
        }
        double e = segmentStart + len;
        if (span.contains(piece.max, true)) {
            qDebug("Segment %d: %s must be split at %.3lf", i, qPrintable(span.toString(4)),
                piece.max);
            e = piece.max;
            record.endPoint = alignment->getPointAtStation(e);
        } else if (segment.end) {
            record.endPoint = *segment.end;
        }
        record.station = s;
        record.length = e - s;
        // The test also drops a piece whose length comes out negative, which can happen because
        // the span comes from the vertex lookup and s and e may come from the summed lengths.
        if (record.length < shortestPiece) {
            qDebug("Segment %d: length = %.4lf near zero, skip!", i, record.length);
            continue;
        }
        if (segment.center)
            record.centrePoint = *segment.center;
        if (segment.intersection) {
            record.intersectionPoint = *segment.intersection;
            record.hasIntersectionPoint = true;
        }
        record.radius = segment.radius;
        record.endRadius = segment.radiusEnd;

        // The polyline of the piece in station order; a profile point takes the place of a
        // vertex at its station.
        QMap<double, Point> byStation;
        // The vertices go in first and the profile points second, because QMap::insert replaces
        // the value of an equal key. The map also sorts by station, which gives the points their
        // order.
        for (quint32 index : alignment->getSegmentVertexIndices(i)) {
            const Point* vertex = alignment->getVertex(int(index));
            const double station = alignment->getStationOfVertex(vertex, true);
            if (piece.contains(station, false))
                byStation.insert(station, *vertex);
        }
        // A vertex is needed wherever the slope changes, or the raised line would run straight
        // past the break. A straight segment from 100 to 200 with a profile point at 160 gets the
        // points 100, 160 and 200.
        for (int k = 0; k < elevation.size(); ++k) {
            const double x = elevation.point(k).x;
            if (piece.contains(x, true))
                byStation.insert(x, alignment->getPointAtStation(x));
        }
        QVector<Point> points = byStation.values().toVector();
        // The empty test comes first so that first() is not called on an empty list. After this
        // step there is at least one point, which last() below relies on.
        if (points.isEmpty()
            || squaredPlanDistance(points.first(), record.startPoint) >= samePlanPoint)
            points.prepend(record.startPoint);
        if (squaredPlanDistance(points.last(), record.endPoint) >= samePlanPoint)
            points.append(record.endPoint);
        record.samplePoints = points;
        records.append(record);
        qDebug("- Segment %d (%s): S = %.3lf, L=%.3lf", i, typeText(segment.type).constData(),
            record.station, record.length);
        qDebug("  Polyline points: %d", points.size());
    }

    const QString gradientName = name.isEmpty()
        ? QCoreApplication::translate("DataIFC", "Gradient of %1").arg(alignment->getName())
        : name;
    // Starting at overlap.min keeps the stations of the source: in the example of 150 to 350 the
    // gradient starts at 150, so the profile can be read with the gradient's own stations.
    ObjectAlignment* gradient = createAlignment(parent, id.isEmpty() ? basic::createGuid() : id,
        gradientName, 2, 2, records, overlap.min, nullptr);
    if (!gradient)
        return nullptr;
    const QString gradientId = gradient->getID();
    gradient->setMaterial(getDefaultGradientMaterial());
    createProperty(gradientId, QStringLiteral("Alignment:Type"), model::DataTypeString,
        QStringLiteral("Gradient"), QString(), QString());
    createProperty(gradientId, QStringLiteral("ifcType"), model::DataTypeString,
        QStringLiteral("IfcAlignment"), QString(), QString());

    // Stations are plan lengths, so raising the vertices one after the other keeps them. A
    // vertex that the polyline passes twice is raised once.
    QSet<quint32> raised;
    for (quint32 index : gradient->getPolyline()) {
        if (raised.contains(index))
            continue;
        raised.insert(index);
        Point* vertex = gradient->getVertex(int(index));
        // The height is added to the z already there, so raising a vertex twice would count it
        // double: a height of 12.5 on z = 0 would end at 25.
        vertex->z += elevationAt(elevation, gradient->getStationOfVertex(vertex, true));
    }
    double v = gradient->getStationStart();
    for (const geometry3D::Segment& segment : gradient->getSegments()) {
        // The centre gets the height at the middle of its segment: v = 150 and a length of 50 read
        // the profile at 175. The segment is const, but its points are reached through pointers
        // and can be changed.
        if (segment.center)
            segment.center->z += elevation.value(v + 0.5 * segment.length);
        if (segment.intersection && segment.start && segment.end) {
            // The intersection point is placed along the segment in proportion to its distances
            // from both ends. With a = 20 and b = 30 the share is 0.4, so v = 150 and a length of
            // 50 read the profile at 170.
            const double a = (*segment.intersection - *segment.start).length();
            const double b = (*segment.intersection - *segment.end).length();
            // A spiral folded onto one point has no share to place its intersection by.
            const double share = a + b > 0.0 ? a / (a + b) : 0.5;
            segment.intersection->z += elevation.value(v + share * segment.length);
        }
        v += segment.length;
    }
    // The box and the render data depend on the heights, so both are computed after the last z has
    // been changed.
    gradient->computeBoundingBox();
    gradient->rebuildRenderData();
    return gradient;
}

} // namespace datamodelIFC
