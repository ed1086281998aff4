/*
 * Turns the IfcAlignment entities of the open file into alignment objects of the model, with
 * station points, one sub-alignment per horizontal segment and, where a vertical profile exists, a
 * gradient. createAlignments() drives the run and hands each entity to setAlignmentDataToObject(),
 * which gets its raw records from getAlignmentSegments() and the two convert functions. The
 * records stay in file units until setAlignmentDataToObject() places them and scales them to
 * metres; the import transformation comes last. The map importedEntities, keyed by entity id,
 * links this step to objects created before it. Factory and file must be set first, or
 * createAlignments() returns without doing anything.
 */
#include "dataifc.h"

#include "factory.h"
#include <ifcShared/ifchelper.h>

#include <basic/unitcatalog.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectpoint.h>

#include <geometry/alignment.h>
#include <geometry/point2d.h>

#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <model/repository.h>

#include <QDebug>

#include <cmath>
#include <limits>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using domainGeometry3D::AlignmentSegment;
using domainGeometry3D::ObjectAlignment;
using geometry3D::Point;
using IfcParse::IfcEntity;
using IfcParse::IfcException;
using IfcParse::Logger;

namespace {

// Stands for the radius of a straight end of a spiral; std::isinf() tests for it later, and
// multiplying by a positive length factor leaves it infinite.
constexpr double infinite = std::numeric_limits<double>::infinity();
// Consecutive profile points this close (file units) are one point.
constexpr double sameProfilePoint = 0.00001;
// Arcs and parabolas of the profile are sampled at this many pieces.
constexpr int profilePieces = 8;

// Pieces of a horizontal curve: one per unit of length, 1 to 36.
int curvePieces(double length)
{
    // The length is still in file units here. 0.4 floors to 0 and is raised to 1, 12.7 gives 12
    // and 500 is cut to 36, so the divisions by the piece count cannot divide by zero.
    return int(qBound(1.0, std::floor(length), 36.0));
}

// Moves a point, in place, from the alignment's own coordinates in file units to world coordinates
// in metres.
void place(Point& point, const vmp::Matrix& placement, double lengthFactor)
{
    // The placement comes first so that its translation is scaled together with the point.
    // Swapping the two lines would add an unscaled translation to a point already in metres.
    transformPoint(point, placement);
    point *= lengthFactor;
}

// Gives an empty string when the name is unset or cannot be read, so callers need no exception
// handling and can test isEmpty().
QString entityName(const IfcEntity* entity)
{
    try {
        if (entity->isSet("Name"))
            return IfcHelper::decodeStepString(entity->getString("Name"));
    } catch (const IfcException& e) {
        Logger::message(Logger::Warning, e.what(), entity);
    }
    return QString();
}

// The profile's value y at x on a circle through the segment's start, tangent there to its
// start gradient.
struct ProfileArc
{
    // Centre and radius of the circle, in the units of the segment. The radius may carry a
    // negative sign for a convex arc, which does no harm because y() squares it.
    double xc;
    double yc;
    double r;
    bool convex;
    double y(double x) const
    {
        // Clamping at 0 keeps the root from becoming NaN when x lies beyond the circle or rounding
        // puts it just outside; y() then returns the height of the centre.
        const double root = std::sqrt(qMax(0.0, r * r - (x - xc) * (x - xc)));
        // A convex arc is the upper half of the circle, a concave one the lower half.
        return convex ? yc + root : yc - root;
    }
};

} // namespace

void DataIFC::createAlignments()
{
    if (!factory || !file())
        return;
    const std::vector<IfcEntity*> alignments = file()->instancesByType(Type::IfcAlignment);
    if (alignments.empty())
        return;
    const int total = int(alignments.size());
    progressMessage(tr("Creating %1 Alignments ...").arg(total));
    const double lengthFactor = factory->lengthUnitFactor();
    int done = 0;
    for (const IfcEntity* entity : alignments) {
        // An entity without an entry yields an empty id. Such an entity, or one whose id belongs
        // to an object of another class, gets a new alignment object below.
        const QString mapped = importedEntities.value(entity->id());
        ObjectAlignment* object = nullptr;
        if (factory->model && !mapped.isEmpty())
            object = dynamic_cast<ObjectAlignment*>(
                factory->model->getRepository()->getObject(mapped));
        if (!object) {
            qDebug("*** WARNING *** no valid alignment object found for guid = %s",
                qPrintable(mapped));
            QString name = entityName(entity);
            // Without a name the type name serves, less its first three letters: IfcAlignment
            // becomes Alignment.
            if (name.isEmpty())
                name = QString::fromStdString(entity->typeName()).mid(3);
            const QString id = getGlobalId(entity);
            // The model may not exist yet if nothing has been created before; it must be there
            // before getRoot() is called for a missing project container.
            if (!factory->model)
                factory->initModel(QStringLiteral("startContainer"));
            model::IContainer* parent = factory->projectContainer;
            if (!parent)
                parent = factory->model->getRoot();
            object = factory->createAlignmentElement(parent, id, name);
            // Recorded under the entity id, so that a later lookup of this entity finds the new
            // object.
            importedEntities.insert(entity->id(), id);
        }
        const bool built = setAlignmentDataToObject(entity, object, lengthFactor);
        ++done;
        progressValue(double(done) / total);
        progressStatus(tr("%1: #%2 IfcAlignment('%3') processed.")
                           .arg(done)
                           .arg(entity->id())
                           .arg(object->getName()));
        // An alignment without usable geometry is taken out of the factory and then freed. This
        // has to stay after the status message, which still reads the object's name.
        if (!built) {
            factory->removeElement(object);
            delete object;
        }
    }
    progressMessage(tr("... done."));
}

// Fills the object in four steps: read the records, bring them to metres, build the horizontal
// alignment with its points and pieces, then build the gradient. It returns false for null
// arguments, a missing factory or an empty horizontal layout, upon which the caller deletes the
// object. A missing vertical profile is no failure.
bool DataIFC::setAlignmentDataToObject(
    const IfcEntity* alignment, ObjectAlignment* object, double lengthFactor)
{
    if (!alignment || !object || !factory)
        return false;
    const QList<domainGeometry3D::Material*> materials =
        getCurveMaterialsFromProduct(alignment->id());
    object->setMaterial(
        materials.isEmpty() ? factory->getDefaultAlignmentMaterial() : materials.first());

    // Still in file units, which is why place() applies it before the length factor.
    const vmp::aMatrix placement = getProductPlacement(alignment);

    double startDistance = 0.0;
    QVector<AlignmentSegment> records;
    QList<VerticalSegment> vertical;
    getAlignmentSegments(alignment, startDistance, records, vertical);
    if (records.isEmpty()) {
        progressError(tr("No horizontal segments found!"));
        return false;
    }
    // Lengths, radii and stations go to metres with the points: the alignment measures its
    // stations along its points, so both must share one unit.
    startDistance *= lengthFactor;
    // Angles, orientations and texts need no scaling. Centre and intersection point are placed
    // just where the segment has one.
    for (AlignmentSegment& record : records) {
        record.length *= lengthFactor;
        record.radius *= lengthFactor;
        record.endRadius *= lengthFactor;
        place(record.startPoint, placement, lengthFactor);
        if (record.type == geometry3D::Segment::TypeCurve)
            place(record.centrePoint, placement, lengthFactor);
        if (record.hasIntersectionPoint)
            place(record.intersectionPoint, placement, lengthFactor);
        place(record.endPoint, placement, lengthFactor);
        for (Point& sample : record.samplePoints)
            place(sample, placement, lengthFactor);
    }

    // The segments' points are joined into one polyline of distance along the alignment (x) and
    // height (y).
    QList<geometry2D::Point> profile;
    for (int i = 0; i < vertical.size(); ++i) {
        qDebug("Segment2D #%d", i + 1);
        QList<geometry2D::Point> points;
        getVerticalProfilePoints(vertical.at(i), points);
        for (geometry2D::Point& point : points)
            point *= lengthFactor;
        // Neighbouring segments normally share a point, so the earlier copy is dropped: lines from
        // 0 to 100 and from 100 to 250 leave three points, not four. The comparison runs after
        // both points were multiplied by the length factor. A gap wider than the tolerance keeps
        // both points.
        if (!profile.isEmpty() && !points.isEmpty()
            && std::hypot(profile.last().x - points.first().x, profile.last().y - points.first().y)
                < sameProfilePoint)
            profile.removeLast();
        profile.append(points);
    }

    const geometry3D::STR transformation = factory->options.getTransformation();
    // The object is passed in as the last argument to be filled, so parent, id and name stay
    // empty. The 2 and the 1 take the places where the pieces below pass getVersion() and
    // getAlignmentType().
    factory->createAlignment(
        nullptr, QString(), QString(), 2, 1, records, startDistance, object);
    // The records themselves stay untransformed. Points and pieces made from them below therefore
    // need their own transform() call to end up on the object.
    object->transform(transformation);

    const QString id = object->getID();
    // Running station of the current segment's start. With a start distance of 1000 and lengths of
    // 50 and 30, :P1 lies at 1000, :P2 at 1050 and the closing :P3 at 1080; the pieces are :L1 and
    // :L2.
    double station = startDistance;
    for (int i = 1; i <= records.size(); ++i) {
        const AlignmentSegment& record = records.at(i - 1);
        if (auto* point = factory->createStationPoint(
                object, id + QStringLiteral(":P%1").arg(i), record.startPoint, station))
            point->transform(transformation);
        ObjectAlignment* part = factory->createAlignment(object,
            id + QStringLiteral(":L%1").arg(i), geometry3D::Segment::typeName(record.type, true),
            object->getVersion(), object->getAlignmentType(), {record}, station, nullptr);
        if (part) {
            part->setMaterial(object->getMaterial());
            part->transform(transformation);
        }
        // Segments contribute their start points, so the end of the last one needs an extra point,
        // numbered one higher than the segment.
        if (i == records.size()) {
            if (auto* point = factory->createStationPoint(object,
                    id + QStringLiteral(":P%1").arg(i + 1), record.endPoint,
                    station + record.length))
                point->transform(transformation);
        }
        station += record.length;
    }

    // A gradient needs at least two profile points. The horizontal alignment is complete by now,
    // hence the success.
    if (profile.size() < 2)
        return true;
    // The gradient becomes a sibling of the alignment under the same parent, not its child, and is
    // tied to it through the object argument and the id suffix :G.
    model::IContainer* parent = object->getParent();
    ObjectAlignment* gradient =
        factory->createGradient(parent, id + QStringLiteral(":G"), QString(), object, profile);
    if (!gradient)
        return true;
    const QString gradientId = gradient->getID();
    const QString metre = basic::UnitCatalog::findUnit(QStringLiteral("m"));
    // The gradient's own start: where the profile starts, unless it starts before the
    // alignment does.
    factory->createProperty(gradientId, QStringLiteral("Alignment:StationStart"),
        model::DataTypeDouble, gradient->getStationStart(), metre, QString());
    factory->createProperty(gradientId, QStringLiteral("Alignment:Length"), model::DataTypeDouble,
        gradient->getLength(), metre, QString());
    const QVector<geometry3D::Segment>& segments = gradient->getSegments();
    if (segments.size() < 2)
        qDebug("<%s> WARNING: Alignment with less than 2 segments, no split!", Q_FUNC_INFO);

    domainGeometry3D::Material* material = gradient->getMaterial();
    // Counts on from the gradient's own start station, which can differ from the alignment's when
    // the profile starts later.
    double t = gradient->getStationStart();
    // The gradient is split like the alignment above, but with numbering from 0: :P0 and :L0
    // belong to the first segment. No transform() is called here, because the coordinates come
    // from the gradient, which was built on the already transformed object.
    for (int j = 0; j < segments.size(); ++j) {
        const geometry3D::Segment& segment = segments.at(j);
        if (!segment.start || !segment.end) {
            qDebug("<%s> ERROR: NULL segment!", Q_FUNC_INFO);
            continue;
        }
        if (auto* point = factory->createStationPoint(
                gradient, gradientId + QStringLiteral(":P%1").arg(j), *segment.start, t))
            point->setMaterial(material);
        AlignmentSegment record;
        record.type = segment.type;
        record.length = segment.length;
        record.station = t;
        record.startPoint = *segment.start;
        record.endPoint = *segment.end;
        // Centre and intersection are optional pointers of the segment; the flag tells later code
        // whether the intersection point holds a value.
        if (segment.center)
            record.centrePoint = *segment.center;
        if (segment.intersection) {
            record.intersectionPoint = *segment.intersection;
            record.hasIntersectionPoint = true;
        }
        record.radius = segment.radius;
        record.endRadius = segment.radiusEnd;
        // The vertices are copied into the record as sample points, so the piece follows the same
        // course as the gradient.
        for (quint32 index : gradient->getSegmentVertexIndices(j))
            record.samplePoints.append(*gradient->getVertex(int(index)));
        if (ObjectAlignment* part = factory->createAlignment(gradient,
                gradientId + QStringLiteral(":L%1").arg(j),
                geometry3D::Segment::typeName(segment.type, true), gradient->getVersion(),
                gradient->getAlignmentType(), {record}, t, nullptr))
            part->setMaterial(material);
        t += segment.length;
        // As for the horizontal alignment, the closing point is added once; t has already moved on
        // to the segment's end.
        if (j == segments.size() - 1) {
            if (auto* point = factory->createStationPoint(gradient,
                    gradientId + QStringLiteral(":P%1").arg(segments.size()), *segment.end, t))
                point->setMaterial(material);
        }
    }
    return true;
}

// Appends the segments of the alignment curve in file order and in file units. The caller has to
// preset startDistance, since an early return leaves it untouched. Problems are reported rather
// than thrown, and whatever was appended before an error stays in the lists.
void DataIFC::getAlignmentSegments(const IfcEntity* alignment, double& startDistance,
    QVector<AlignmentSegment>& horizontal, QList<VerticalSegment>& vertical)
{
    const IfcEntity* axis = nullptr;
    try {
        axis = alignment->getEntity("Axis");
    } catch (const IfcException&) {
        progressError(tr("ERROR: Failed to get axis from entity #%1 %2('%3'). Check schema "
                         "version is IFC4x1RC2 and above.")
                          .arg(alignment->id())
                          .arg(QStringLiteral("IfcAlignment"), entityName(alignment)));
        return;
    }
    // An axis of another curve type yields no segments, which the caller reports as a missing
    // horizontal layout.
    if (!axis || !axis->is(Type::IfcAlignmentCurve))
        return;
    try {
        const IfcEntity* layout = axis->getEntity("Horizontal");
        startDistance = layout->isSet("StartDistAlong") ? layout->getDouble("StartDistAlong") : 0.0;
        for (const IfcEntity* segment : layout->getEntities("Segments")) {
            AlignmentSegment record;
            if (convertHorizontalSegment(segment, record))
                horizontal.append(record);
        }
        // The vertical layout is optional; an alignment known in plan alone ends here.
        if (!axis->isSet("Vertical"))
            return;
        for (const IfcEntity* segment : axis->getEntity("Vertical")->getEntities("Segments")) {
            VerticalSegment record;
            if (convertVerticalSegment(segment, record))
                vertical.append(record);
        }
    } catch (const IfcException& e) {
        Logger::message(Logger::Error, e.what(), axis);
    }
}

// Translates one horizontal segment into a record with start, end, radii and sample points. The
// common values come first because each curve type below builds on start point, length and
// direction.
bool DataIFC::convertHorizontalSegment(const IfcEntity* segment, AlignmentSegment& record)
{
    qDebug("IfcAlignment2DHorizontalSegment #%d", int(segment->id()));
    const IfcEntity* curve = nullptr;
    try {
        if (segment->isSet("StartTag"))
            record.texts[0] = IfcHelper::decodeStepString(segment->getString("StartTag"));
        if (segment->isSet("EndTag"))
            record.texts[1] = IfcHelper::decodeStepString(segment->getString("EndTag"));
        curve = segment->getEntity("CurveGeometry");
        record.startPoint = getPointFromIfcCartesianPoint(curve->getEntity("StartPoint"));
        record.length = curve->getDouble("SegmentLength");
        // The file gives the direction in its own plane angle unit; the factor turns it into the
        // radians that std::cos and std::sin expect.
        record.startDirection = curve->getDouble("StartDirection")
            * basic::UnitCatalog::scaleFactor(factory ? factory->planeAngleUnit : QString());
    } catch (const IfcException& e) {
        Logger::message(Logger::Error, e.what(), segment);
        return true;
    }
    const double length = record.length;
    const double a = record.startDirection;
    const Point& start = record.startPoint;
    // Unit vector of the start tangent in plan.
    const Point ahead(std::cos(a), std::sin(a), 0.0);
    const int n = curvePieces(length);
    try {
        if (curve->is(Type::IfcLineSegment2D)) {
            record.type = geometry3D::Segment::TypeLine;
            record.endPoint = start + ahead * length;
            record.samplePoints = {start, record.endPoint};
        } else if (curve->is(Type::IfcCircularArcSegment2D)) {
            record.type = geometry3D::Segment::TypeCurve;
            const double radius = curve->getDouble("Radius");
            const bool ccw = curve->getBool("IsCCW");
            record.radius = record.endRadius = radius;
            record.startOrientation = record.endOrientation = ccw ? 1 : 0;
            // The signed radius puts the centre to the left of the tangent for a counter-clockwise
            // arc and to the right otherwise. Starting at (0, 0) along x with radius 100, the
            // centre is (0, 100) or (0, -100).
            const double m = ccw ? radius : -radius;
            record.centrePoint = start + Point(-m * std::sin(a), m * std::cos(a), 0.0);
            // Sampled by turning the start about the centre, so that an arc of more than half
            // a circle keeps its long way round.
            const Point arm = start - record.centrePoint;
            // The angle takes the sign of m and so turns the right way: length 157.08 on radius
            // 100 sweeps 1.5708 counter-clockwise and ends at (100, 100) for a start at (0, 0)
            // along x. Radius 0 gives sweep 0, which keeps the samples at the start.
            const double sweep = m != 0.0 ? length / m : 0.0;
            record.samplePoints.clear();
            for (int k = 0; k <= n; ++k) {
                const double phi = sweep * k / n;
                const Point turned(arm.x * std::cos(phi) - arm.y * std::sin(phi),
                    arm.x * std::sin(phi) + arm.y * std::cos(phi), arm.z);
                record.samplePoints.append(record.centrePoint + turned);
            }
            // Taken from the samples, so that end point and last sample are identical.
            record.endPoint = record.samplePoints.last();
        } else if (curve->is(Type::IfcClothoidalArcSegment2D)
            || curve->is(Type::IfcTransitionCurveSegment2D)) {
            record.type = geometry3D::Segment::TypeSpiral;
            if (curve->is(Type::IfcClothoidalArcSegment2D)) {
                const bool ccw = curve->getBool("IsCCW");
                const double constant = curve->getDouble("ClothoidConstant");
                // A clothoid keeps radius times length at the square of its constant.
                const double radius = length > 0.0 ? constant * constant / length : infinite;
                // An entry spiral runs from straight to curved, an exit spiral the other way. With
                // constant 200 and length 100 the curved end has radius 400.
                const bool entry = curve->getBool("IsEntry");
                record.radius = entry ? infinite : radius;
                record.endRadius = entry ? radius : infinite;
                record.startOrientation = record.endOrientation = ccw ? 1 : 0;
            } else {
                // An unset radius means that this end is straight.
                record.radius =
                    curve->isSet("StartRadius") ? curve->getDouble("StartRadius") : infinite;
                record.endRadius =
                    curve->isSet("EndRadius") ? curve->getDouble("EndRadius") : infinite;
                record.startOrientation = curve->getBool("IsStartRadiusCCW") ? 1 : 0;
                record.endOrientation = curve->getBool("IsEndRadiusCCW") ? 1 : 0;
                // Placed on the start tangent at half the segment's length.
                record.intersectionPoint = start + ahead * (length / 2.0);
                record.hasIntersectionPoint = true;
                // Other kinds of transition curve are logged and then sampled by the same spiral
                // function as a clothoid.
                const std::string kind = curve->getEnum("TransitionCurveType");
                if (kind != "CLOTHOIDCURVE")
                    qDebug("IfcTransitionCurveType_%s not supported!", kind.c_str());
            }
            // The spiral turns the way its curved end does: the flag of a straight end says
            // nothing about the turn.
            const bool straightStart = std::isinf(record.radius);
            // When exactly one end is straight, the flag of the other decides: a straight start
            // and a counter-clockwise end of radius 300 give a left turn, whatever the start flag
            // says.
            const bool left = straightStart != std::isinf(record.endRadius)
                ? (straightStart ? record.endOrientation : record.startOrientation) != 0
                : (record.endRadius > record.radius ? record.endOrientation
                                                    : record.startOrientation)
                    != 0;
            record.samplePoints.clear();
            // Samples lie at equal steps of arc length, both ends included, which makes n + 1
            // points.
            for (int k = 0; k <= n; ++k) {
                record.samplePoints.append(geometry3D::spiralPoint(length * k / n, record.radius,
                    record.endRadius, length, start, a, left));
            }
            record.endPoint = record.samplePoints.last();
        }
    } catch (const IfcException& e) {
        Logger::message(Logger::Error, e.what(), curve);
    }
    return true;
}

// Reads the numbers of one vertical segment unchanged; lengths remain in file units and the
// gradient is a plain ratio of rise to distance. getVerticalProfilePoints() turns them into
// points.
bool DataIFC::convertVerticalSegment(const IfcEntity* segment, VerticalSegment& record)
{
    try {
        if (segment->is(Type::IfcAlignment2DVerSegLine))
            record.kind = VerticalSegment::Line;
        else if (segment->is(Type::IfcAlignment2DVerSegCircularArc))
            record.kind = VerticalSegment::CircularArc;
        else if (segment->is(Type::IfcAlignment2DVerSegParabolicArc))
            record.kind = VerticalSegment::ParabolicArc;
        else
            return true;
        record.startDistAlong = segment->getDouble("StartDistAlong");
        record.horizontalLength = segment->getDouble("HorizontalLength");
        record.startHeight = segment->getDouble("StartHeight");
        record.startGradient = segment->getDouble("StartGradient");
        // Radius and parabola constant are read for the one kind that owns them, as asking another
        // kind for the attribute would end in the exception handler.
        if (record.kind == VerticalSegment::CircularArc)
            record.radius = segment->getDouble("Radius");
        if (record.kind == VerticalSegment::ParabolicArc)
            record.parabolaConstant = segment->getDouble("ParabolaConstant");
        if (record.kind != VerticalSegment::Line && segment->isSet("IsConvex"))
            record.isConvex = segment->getBool("IsConvex");
    } catch (const IfcException& e) {
        Logger::message(Logger::Error, e.what(), segment);
    }
    return true;
}

// Appends the segment's course as points of distance and height, in file units. A line needs its
// two ends; arcs and parabolas get evenly spaced samples plus their highest or lowest point. A
// negative length or an unknown kind adds nothing.
void DataIFC::getVerticalProfilePoints(
    const VerticalSegment& segment, QList<geometry2D::Point>& points)
{
    const double d0 = segment.startDistAlong;
    const double length = segment.horizontalLength;
    const double h0 = segment.startHeight;
    const double g0 = segment.startGradient;
    if (length < 0.0 || segment.kind == VerticalSegment::None)
        return;
    if (segment.kind == VerticalSegment::Line) {
        // From distance 100 and height 20, a length of 50 at gradient 0.02 ends at (150, 21).
        points.append(geometry2D::Point(d0, h0));
        points.append(geometry2D::Point(d0 + length, h0 + length * g0));
        return;
    }

    // The extreme point of the arc or parabola, inserted where the samples pass it.
    geometry2D::Point extreme;
    ProfileArc arc {};
    double b = 0.0;
    if (segment.kind == VerticalSegment::CircularArc) {
        // A negative r puts the centre of a convex arc below the curve. For a concave arc with
        // radius 1000 and gradient -0.75, e is 1.25, the centre lies 600 ahead of the start and
        // 800 above it, and the lowest point is 200 below the start height.
        const double r = segment.isConvex ? -segment.radius : segment.radius;
        const double e = std::sqrt(g0 * g0 + 1.0);
        arc = ProfileArc {d0 - g0 * r / e, h0 + r / e, r, segment.isConvex};
        extreme = geometry2D::Point(arc.xc, arc.yc - r);
    } else {
        b = segment.isConvex ? -segment.parabolaConstant : segment.parabolaConstant;
        // A parabola of constant 0 has no curvature to divide by: it runs straight.
        if (b == 0.0) {
            points.append(geometry2D::Point(d0, h0));
            points.append(geometry2D::Point(d0 + length, h0 + length * g0));
            return;
        }
        // The height is h0 + g0 * s + s * s / (2 * b) at distance s from the start, so the slope
        // is zero at s = -g0 * b. Convex with constant 5000 and gradient 0.02 gives s = 100 and a
        // summit 1 above the start.
        extreme = geometry2D::Point(d0 - g0 * b, h0 - g0 * g0 * b / 2.0);
    }
    // An extreme at or before the start counts as done, so it is not added. One beyond the end is
    // not added either, because no sample passes it.
    bool inserted = !(extreme.x > d0);
    for (int k = 0; k <= profilePieces; ++k) {
        const double x = d0 + length * k / profilePieces;
        // Adding the extreme ahead of the first sample beyond it keeps x in rising order. With
        // length 480 the samples are 60 apart, and an extreme at 100 goes between those at 60 and
        // 120.
        if (!inserted && x > extreme.x) {
            points.append(extreme);
            inserted = true;
        }
        const double y = segment.kind == VerticalSegment::CircularArc
            ? arc.y(x)
            : ((x - d0) / b + 2.0 * g0) * (x - d0) / 2.0 + h0;
        points.append(geometry2D::Point(x, y));
    }
}

} // namespace datamodelIFC
