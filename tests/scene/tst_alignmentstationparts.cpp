/*
 * Exercises createStationParts, which breaks an alignment into child parts: a point where a
 * segment starts, a one-segment alignment for the stretch itself and a closing point at the end of
 * the last one. The tests build an AlignmentModel, fill its alignment with setSegments or
 * buildFromLists, call createStationParts and then compare the alignment's children and the
 * objects and properties held in the repository. Parts are found by identifier, such as "A:P0" for
 * a point and "A:L0" for a segment. Expected stations are the start station plus the lengths
 * passed so far, and the same call is expected to clear the point objects from the alignment's
 * container.
 */
#include <domainGeometry3D/alignmentstationparts.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectpoint.h>

#include <basic/textutils.h>
#include <geometry/pointlist.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>

using domainGeometry3D::AlignmentSegment;
using domainGeometry3D::AlignmentSegmentRecord;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::ObjectAlignment;
using domainGeometry3D::ObjectPoint;
using geometry3D::Point;

namespace {

// Length of a quarter circle of radius 10, as used by the curve below: 2 * pi * 10 / 4 = 5 * pi,
// about 15.708.
const double quarterArc = 5.0 * M_PI;

// Sets just the fields that the three kinds of segment share. Station, centre, radii and
// intersection point keep the defaults of AlignmentSegment until the caller fills them in.
AlignmentSegment record(
    int type, const Point& start, const Point& end, double length, const QVector<Point>& samples)
{
    AlignmentSegment segment;
    segment.type = type;
    segment.startPoint = start;
    segment.endPoint = end;
    segment.length = length;
    segment.samplePoints = samples;
    return segment;
}

// A model with one container holding an alignment "A" and a point "stray", both registered.
struct AlignmentModel
{
    // The objects are registered as well as created under their container, because the tests look
    // them up through the repository by identifier. The alignment is added before the stray point,
    // and childIds() reports them in that order.
    AlignmentModel()
        : model(QStringLiteral("M"))
    {
        level = add(new GeometricContainer(model.getRoot(), QStringLiteral("L1"), "Level"));
        alignment = add(new ObjectAlignment(level, QStringLiteral("A"), QStringLiteral("Main")));
        stray = add(new ObjectPoint(level, QStringLiteral("stray"), QStringLiteral("stray")));
        stray->setPoint(Point(5, 5, 0));
        // Gives the stray point a value of its own, so that a test can tell whether properties are
        // removed together with their object.
        model.getRepository()->setProperty(stray->getID(),
            model::PropertyType::createTypedProperty(QStringLiteral("Note"), model::DataTypeString,
                1, QString(), true, QStringLiteral("old")));
        alignment->setMaterial(model.getOrCreateMaterial("grey", Qt::gray, 0));
    }

    template <class T> T* add(T* object)
    {
        model.getRepository()->addObject(object);
        return object;
    }

    // A line east, a quarter curve turning north and a spiral north, from station 100.
    void buildThreeSegments(int version)
    {
        AlignmentSegment line
            = record(1, Point(0, 0, 0), Point(10, 0, 0), 10, {Point(0, 0, 0), Point(10, 0, 0)});
        // Only the first segment is given a station. The later ones are expected at 110 and
        // 125.708, which follow from adding up the lengths.
        line.station = 100;
        // The middle sample lies on the arc at 45 degrees around (10, 10): x = 10 + 7.071 and y =
        // 10 - 7.071.
        AlignmentSegment curve = record(2, Point(10, 0, 0), Point(20, 10, 0), quarterArc,
            {Point(10, 0, 0), Point(17.071, 2.929, 0), Point(20, 10, 0)});
        curve.centrePoint = Point(10, 10, 0);
        curve.radius = 10;
        curve.endRadius = 10;
        AlignmentSegment spiral = record(3, Point(20, 10, 0), Point(20, 30, 1), 20,
            {Point(20, 10, 0), Point(20, 20, 0.5), Point(20, 30, 1)});
        // The two radii differ here, while those of the curve are equal. The test expects a start
        // and an end radius for this segment and a single radius for the curve.
        spiral.radius = 10;
        spiral.endRadius = 1000;
        spiral.intersectionPoint = Point(20, 20, 0);
        spiral.hasIntersectionPoint = true;
        alignment->setSegments(version, 4, {line, curve, spiral}, 0, 0);
    }

    model::IProperty* value(const QString& id, const char* name, int dataType) const
    {
        return model.getRepository()->getProperty(id, QString::fromLatin1(name), dataType);
    }
    // A missing property gives NaN, which fails a comparison with a finite expected number, where
    // 0 could pass for a real value.
    double number(const QString& id, const char* name) const
    {
        model::IProperty* property = value(id, name, model::DataTypeDouble);
        return property ? property->getValue().toDouble() : std::nan("");
    }
    // A missing property gives a null string, which compares equal to an empty one, so this cannot
    // tell the two apart.
    QString text(const QString& id, const char* name) const
    {
        model::IProperty* property = value(id, name, model::DataTypeString);
        return property ? property->getValue().toString() : QString();
    }
    // Returns null both for an unknown identifier and for an object of another type, so a QVERIFY
    // on the result checks existence and type at once.
    template <class T> T* part(const char* id) const
    {
        return dynamic_cast<T*>(model.getRepository()->getObject(QString::fromLatin1(id)));
    }

    Model model;
    GeometricContainer* level;
    ObjectAlignment* alignment;
    ObjectPoint* stray;
};

// Keeps the order of the children, so comparing the result checks their sequence too. Each child
// has to be a model::Element, as the cast result is used directly.
QStringList childIds(const model::IContainer& container)
{
    QStringList ids;
    for (model::IContainerObject* child : container.getChildren())
        ids << dynamic_cast<model::Element*>(child)->getID();
    return ids;
}

} // namespace

class TestAlignmentStationParts : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() before each test function and cleanupTestCase() once after the last, so a
    // test starts from reset singletons whatever ran before it.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void partsOfThreeSegments()
    {
        AlignmentModel m;
        m.buildThreeSegments(2);
        domainGeometry3D::createStationParts(m.alignment, m.model);

        // Points and segments alternate, and three segments need a fourth point to close the last
        // one.
        QCOMPARE(childIds(*m.alignment),
            (QStringList {"A:P0", "A:L0", "A:P1", "A:L1", "A:P2", "A:L2", "A:P3"}));
        const double stations[] = {100, 110, 110 + quarterArc, 130 + quarterArc};
        const Point points[]
            = {Point(0, 0, 0), Point(10, 0, 0), Point(20, 10, 0), Point(20, 30, 1)};
        for (int i = 0; i < 4; ++i) {
            const QString id = QStringLiteral("A:P%1").arg(i);
            auto* point = m.part<ObjectPoint>(qPrintable(id));
            QVERIFY(point);
            QCOMPARE(*point->getPoint(), points[i]);
            QCOMPARE(point->getName(),
                QStringLiteral("Station %1").arg(basic::stationToString(stations[i], 3)));
            QCOMPARE(point->getMaterial(), m.alignment->getMaterial());
            QCOMPARE(m.number(id, "Alignment:Station"), stations[i]);
            QCOMPARE(m.text(id, "Alignment:Type"), QStringLiteral("Station"));
        }
        // The loop builds its expected names with stationToString() itself, so this line pins the
        // written form: 100 + 10 + 15.708 + 20 = 145.708.
        QCOMPARE(m.part<ObjectPoint>("A:P3")->getName(), QStringLiteral("Station 0+145.708"));

        const char* types[] = {"Line", "Curve", "Spiral"};
        const double lengths[] = {10, quarterArc, 20};
        for (int i = 0; i < 3; ++i) {
            const QString id = QStringLiteral("A:L%1").arg(i);
            auto* segment = m.part<ObjectAlignment>(qPrintable(id));
            QVERIFY(segment);
            QCOMPARE(segment->getName(), QString::fromLatin1(types[i]));
            // Version 2 and alignment type 4 are the values that buildThreeSegments() gave the
            // parent alignment.
            QCOMPARE(segment->getVersion(), 2);
            QCOMPARE(segment->getAlignmentType(), 4);
            QCOMPARE(segment->getStationStart(), stations[i]);
            QCOMPARE(segment->getLength(), lengths[i]);
            QCOMPARE(segment->getSegments().size(), 1);
            // Segment types run from 1 to 3 in the order line, curve, spiral, hence the offset
            // from the index.
            QCOMPARE(segment->getSegments().first().type, i + 1);
            QVERIFY(segment->isCompositePart());
            QCOMPARE(segment->getMaterial(), m.alignment->getMaterial());
            QCOMPARE(m.number(id, "Alignment:StationStart"), stations[i]);
            QCOMPARE(m.number(id, "Alignment:StationEnd"), stations[i] + lengths[i]);
            QCOMPARE(m.number(id, "Alignment:Length"), lengths[i]);
            QCOMPARE(m.text(id, "Alignment:Type"), QString::fromLatin1(types[i]));
        }
        // The curve part follows the samples of its own stretch of the polyline.
        QCOMPARE(m.part<ObjectAlignment>("A:L1")->getPolyline().size(), 3);
        QCOMPARE(*m.part<ObjectAlignment>("A:L1")->getSegments().first().center, Point(10, 10, 0));
        QCOMPARE(
            *m.part<ObjectAlignment>("A:L2")->getSegments().first().intersection, Point(20, 20, 0));

        // A line carries no radius property at all, neither the single one nor the start and end
        // pair.
        QVERIFY(!m.value("A:L0", "Alignment:Radius", model::DataTypeDouble));
        QVERIFY(!m.value("A:L0", "Alignment:RadiusStart", model::DataTypeDouble));
        QCOMPARE(m.number("A:L1", "Alignment:Radius"), 10.0);
        QVERIFY(!m.value("A:L1", "Alignment:RadiusEnd", model::DataTypeDouble));
        QVERIFY(!m.value("A:L2", "Alignment:Radius", model::DataTypeDouble));
        QCOMPARE(m.number("A:L2", "Alignment:RadiusStart"), 10.0);
        QCOMPARE(m.number("A:L2", "Alignment:RadiusEnd"), 1000.0);

        model::PropertyType* type = model::PropertyType::lookupByName(
            QStringLiteral("Alignment:Station"), model::DataTypeDouble);
        QVERIFY(type);
        QCOMPARE(type->getUnit(), QStringLiteral("m"));
        QVERIFY(type->getDomainMask() & 1);

        // The container's point objects went with their values.
        QCOMPARE(childIds(*m.level), QStringList {"A"});
        // The point has to be gone from the repository too, not just from the children of its
        // container.
        QVERIFY(!m.model.getRepository()->getObject(QStringLiteral("stray")));
        QVERIFY(!m.value("stray", "Note", model::DataTypeString));
    }

    // A segment without a start vertex gets no parts but moves the stations on.
    void segmentWithoutStartVertex()
    {
        AlignmentModel m;
        // Sets version 2 and start station 100 with no segments yet; buildFromLists() then
        // supplies the geometry. Version 1 would give no parts.
        m.alignment->setSegments(2, 1, {}, 100, 0);
        geometry3D::PointList points;
        for (double x : {0, 10, 15, 22})
            points.add(Point(x, 0, 0));
        QVector<AlignmentSegmentRecord> records(3);
        records[0] = {QStringLiteral("line"), 0, 1, -1, -1, 10, 0, 0};
        // The -1 in place of the start vertex index marks the segment that is passed over. Its
        // length of 5 still counts.
        records[1] = {QStringLiteral("line"), -1, 2, -1, -1, 5, 0, 0};
        records[2] = {QStringLiteral("line"), 2, 3, -1, -1, 7, 0, 0};
        m.alignment->buildFromLists(points, {0, 1, 2, 3}, records);
        domainGeometry3D::createStationParts(m.alignment, m.model);

        // The numbers follow the segment index and are not closed up: P1 and L1 are absent, and
        // the third segment keeps the number 2.
        QCOMPARE(childIds(*m.alignment), (QStringList {"A:P0", "A:L0", "A:P2", "A:L2", "A:P3"}));
        // 100 + 10 + 5 = 115 includes the segment without parts, and the last 7 bring the end to
        // 122.
        QCOMPARE(m.number("A:P2", "Alignment:Station"), 115.0);
        QCOMPARE(m.number("A:P3", "Alignment:Station"), 122.0);
        QCOMPARE(*m.part<ObjectPoint>("A:P3")->getPoint(), Point(22, 0, 0));
    }

    // For version 1 and for a null alignment the call does nothing at all: no parts appear, and
    // the stray point stays with its value.
    void noPartsForVersionOneOrNoAlignment()
    {
        AlignmentModel m;
        m.buildThreeSegments(1);
        domainGeometry3D::createStationParts(m.alignment, m.model);
        domainGeometry3D::createStationParts(nullptr, m.model);
        QCOMPARE(m.alignment->childCount(), 0);
        QCOMPARE(childIds(*m.level), (QStringList {"A", "stray"}));
        QCOMPARE(m.text("stray", "Note"), QStringLiteral("old"));
    }

    // Removing the container's points depends on the version, not on there being segments to
    // split.
    void alignmentWithoutSegmentsStillCleansUp()
    {
        AlignmentModel m;
        m.alignment->setSegments(2, 1, {}, 0, 0);
        domainGeometry3D::createStationParts(m.alignment, m.model);
        QCOMPARE(m.alignment->childCount(), 0);
        QCOMPARE(childIds(*m.level), QStringList {"A"});
    }
};

VELMAR_TEST(TestAlignmentStationParts)
#include "tst_alignmentstationparts.moc"
