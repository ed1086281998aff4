/*
 * Checks a building structure element on its own, without a project or model. An element carries
 * texts, a type, optional geometry and two stations, and these depend on each other: new geometry
 * drops the stations and the reference point, and the reference point is worked out from the
 * geometry when it is asked for. Because of that, the order of setter calls matters in these
 * tests, with stations set after the geometry they belong to. The last tests write an element to a
 * variant map and read it back, including station values that must be refused.
 */
#include <domainBuildingStructure/buildingstructureelement.h>

#include <domainGeometry3D/objectalignment.h>

#include <geometry/sitelimits.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainBuildingStructure::BuildingStructureElement;
using geometry3D::Point;

namespace {

// Gives a parentless element owned by the caller. Type 1 is the container, used where the type
// does not matter.
std::unique_ptr<BuildingStructureElement> element(int type = 1)
{
    return std::make_unique<BuildingStructureElement>(
        type, nullptr, QStringLiteral("e1"), QStringLiteral("Element"));
}

geometry3D::Polyline polyline(const QVector<Point>& points)
{
    geometry3D::Polyline line;
    line.points = points;
    return line;
}

} // namespace

// Slots ending in _data fill a table, and Qt Test then runs the slot of the same name once per
// row.
class TestBuildingStructureElement : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    // Runs after a failed test too, so nothing shared is carried into whatever runs next in the
    // same process.
    void cleanup() { testSupport::resetSingletons(); }

    void typeKeys_data()
    {
        // Column types must match the streamed values. Qt Test stores a plain string literal as
        // QString, which fits the key column.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("key");
        QTest::newRow("container") << 1 << "typeBsContainer";
        QTest::newRow("storey") << 5 << "typeBsBuildingStorey";
        QTest::newRow("alignment") << 10 << "typeBsAlignment";
        QTest::newRow("takt") << 13 << "typeBsTakt";
        // 0 and 14 lie just outside the valid range of 1 to 13 and share the unknown key.
        QTest::newRow("zero") << 0 << "typeBsUnknown";
        QTest::newRow("beyond") << 14 << "typeBsUnknown";
    }

    void typeKeys()
    {
        QFETCH(int, type);
        QFETCH(QString, key);
        QCOMPARE(domainBuildingStructure::getTypeKey(type), key);
        // The way back holds only inside the range: 14 gives the unknown key, and that key reads
        // as 0.
        if (type >= 1 && type <= 13)
            QCOMPARE(domainBuildingStructure::typeFromKey(key), type);
    }

    void keysReadBackOrGiveZero()
    {
        // Type 5 has two accepted keys. This one is read but not written, since getTypeKey gives
        // typeBsBuildingStorey for 5.
        QCOMPARE(domainBuildingStructure::typeFromKey(QStringLiteral("typeBsStorey")), 5);
        QCOMPARE(domainBuildingStructure::typeFromKey(QStringLiteral("typeBsUnknown")), 0);
        QCOMPARE(domainBuildingStructure::typeFromKey(QStringLiteral("abc")), 0);
        QCOMPARE(domainBuildingStructure::typeFromKey(QString()), 0);
    }

    // Passing a parent to the constructor is enough to enter its list of children; no separate add
    // call is needed.
    void constructionJoinsTheParent()
    {
        auto parent = element();
        auto* child = new BuildingStructureElement(
            8, parent.get(), QStringLiteral("c"), QStringLiteral("Space"));
        QCOMPARE(parent->childCount(), 1);
        // QCOMPARE needs both sides to have the same type, hence the cast to the container
        // interface.
        QCOMPARE(child->getParent(), static_cast<model::IContainer*>(parent.get()));
        QCOMPARE(child->getBsType(), 8);
        QCOMPARE(child->getType(), 8);
        QVERIFY(!child->hasReferencePoint());
        QVERIFY(!child->getPolyline() && !child->getPlane() && !child->getAlignment());
        // The child was made with new and no smart pointer holds it, so it is released through the
        // parent.
        parent->deleteChildren();
    }

    // Three cases are kept apart: no key set gives the name, a single dot gives an empty key, and
    // other text is the key itself. The dot is thus the way to say that an element has no key on
    // purpose.
    void keyFallsBackToTheName()
    {
        auto e = element();
        QCOMPARE(e->getKey(), QStringLiteral("Element"));
        e->setKey(QStringLiteral("."));
        QCOMPARE(e->getKey(), QString());
        e->setKey(QStringLiteral("K1"));
        QCOMPARE(e->getKey(), QStringLiteral("K1"));
    }

    void newGeometryForgetsStationsAndReferencePoint()
    {
        auto e = element();
        // These values are set first so that setPlane has something to forget.
        e->setReferencePoint(Point(5, 5, 5));
        e->setReferenceLocationFrom(100.0);
        e->setReferenceLocationTo(200.0);
        const geometry3D::Plane plane(Point(0, 0, 1), 3.0);
        e->setPlane(&plane);
        QVERIFY(!e->hasReferenceLocationFrom());
        QVERIFY(!e->hasReferenceLocationTo());
        // This has to be asked before getReferencePoint, which works the point out and keeps it,
        // after which hasReferencePoint would be true.
        QVERIFY(!e->hasReferencePoint());
        QCOMPARE(e->getPlane()->d, 3.0);
        // A plane alone places the element at the origin.
        QCOMPARE(*e->getReferencePoint(), Point(0, 0, 0));
    }

    // Taking the box away with null leaves the stations alone, while taking the line away drops
    // them together with the reference point.
    void removingPartsKeepsStationsButTheLineDoesNot()
    {
        auto e = element();
        const geometry3D::BoundingBox box(0, 4, 0, 2, 0, 1);
        e->setBoundingBox(&box);
        e->setReferenceLocationFrom(10.0);
        e->setBoundingBox(nullptr);
        QVERIFY(!e->getBoundingBox());
        QVERIFY(e->hasReferenceLocationFrom());

        const geometry3D::Line line(Point(0, 0, 0), Point(2, 0, 0));
        e->setLine(&line);
        // Set after the line, because setting a geometry clears the stations.
        e->setReferenceLocationFrom(10.0);
        // The reference point of a line is its middle: (0 + 2) / 2 = 1 along x.
        QCOMPARE(*e->getReferencePoint(), Point(1, 0, 0));
        e->setLine(nullptr);
        QVERIFY(!e->getLine());
        QVERIFY(!e->hasReferenceLocationFrom());
        QVERIFY(!e->hasReferencePoint());
    }

    // An element with only a start station answers with it for the end as well, and with 0 when
    // neither is set. Callers that must tell a real end from the fallback have to ask
    // hasReferenceLocationTo.
    void stationToFallsBackToFrom()
    {
        auto e = element();
        QCOMPARE(e->getReferenceLocationTo(), 0.0);
        e->setReferenceLocationFrom(800.0);
        QCOMPARE(e->getReferenceLocationTo(), 800.0);
        QVERIFY(!e->hasReferenceLocationTo());
        e->setReferenceLocationTo(900.0);
        QCOMPARE(e->getReferenceLocationTo(), 900.0);
    }

    void referencePointFollowsTheGeometry()
    {
        auto e = element();
        QVERIFY(!e->getReferencePoint());
        const geometry3D::BoundingBox box(0, 4, 0, 2, 0, 1);
        e->setBoundingBox(&box);
        // The box takes its limits as minimum and maximum per axis, so the centre is (4 / 2, 2 /
        // 2, 1 / 2).
        QCOMPARE(*e->getReferencePoint(), Point(2, 1, 0.5));
        QVERIFY(e->hasReferencePoint());
        // A point set after the box answered gives the point on the next request.
        const Point point(7, 8, 9);
        e->setPoint(&point);
        QCOMPARE(*e->getReferencePoint(), point);
        // An explicit point wins until the geometry changes.
        e->setReferencePoint(Point(1, 1, 1));
        QCOMPARE(*e->getReferencePoint(), Point(1, 1, 1));
    }

    void polylineReferenceIsTheMeanOfItsPoints()
    {
        auto e = element();
        // The mean is (6 / 3, 3 / 3, 3 / 3). The centre of the bounding box would be (2, 1.5,
        // 1.5), so the test tells the two apart.
        const geometry3D::Polyline line
            = polyline({Point(0, 0, 0), Point(2, 0, 0), Point(4, 3, 3)});
        e->setPolyline(&line);
        QCOMPARE(e->getPolyline()->points.size(), 3);
        QCOMPARE(*e->getReferencePoint(), Point(2, 1, 1));
    }

    // There is no mean of zero points, so the getter gives null and callers must check before they
    // dereference.
    void emptyPolylineGivesNoReferencePoint()
    {
        auto e = element();
        const geometry3D::Polyline empty;
        e->setPolyline(&empty);
        QVERIFY(!e->getReferencePoint());
    }

    void alignmentIsCopiedUnderItsOwnName()
    {
        auto e = element(10);
        domainGeometry3D::ObjectAlignment source(
            nullptr, QStringLiteral("a"), QStringLiteral("Axis"));
        e->setReferenceLocationFrom(50.0);
        e->setAlignment(&source);
        // The element keeps a copy, so the source may go away first. The copy's ID is the
        // element's ID with a suffix, e1 plus alignment, and its name is fixed instead of taken
        // from the source.
        const domainGeometry3D::ObjectAlignment* copy = e->getAlignment();
        QVERIFY(copy && copy != &source);
        QCOMPARE(copy->getID(), QStringLiteral("e1alignment"));
        QCOMPARE(copy->getName(), QStringLiteral("Alignment"));
        QVERIFY(!copy->getParent());
        QVERIFY(!e->hasReferenceLocationFrom());
        // An alignment alone gives no reference point.
        QVERIFY(!e->getReferencePoint());
        e->setAlignment(nullptr);
        QVERIFY(!e->getAlignment());
    }

    // The map holds the texts, the type, the box and the stations; read back, the box comes
    // first so that the stations of the same map stay.
    void variantMapRoundTrip()
    {
        auto bare = element(4);
        // A variant map keeps its keys sorted, so the list can be compared in order. Geometry and
        // stations that are not set leave no entry.
        QCOMPARE(bare->toVariantMap().keys(),
            QStringList({"Comment", "ElementType", "ID", "Name", "Prefix", "Type"}));
        QCOMPARE(bare->toVariantMap().value("ElementType").toString(), QStringLiteral("section"));
        // The argument names entries to leave out of the map.
        QVERIFY(!bare->toVariantMap({QStringLiteral("Type")}).contains(QStringLiteral("Type")));
        // The name is written to the map but not read from it: a map with nothing else gives false
        // and changes nothing.
        QVERIFY(!bare->fromVariantMap({{QStringLiteral("Name"), QStringLiteral("x")}}));
        QCOMPARE(bare->getName(), QStringLiteral("Element"));

        auto source = element(5);
        const geometry3D::BoundingBox box(Point(0, 0, 0), Point(2, 3, 4));
        source->setBoundingBox(&box);
        source->setReferenceLocationFrom(1234.5);
        source->setPrefix(QStringLiteral("P"));
        source->setComment(QStringLiteral("c"));
        QVariantMap map = source->toVariantMap();
        QCOMPARE(map.value("Type").toString(), QStringLiteral("typeBsBuildingStorey"));
        QVERIFY(map.contains(QStringLiteral("BoundingBox")));
        // Only stations really set are written. The fallback from the end station to the start
        // does not reach the map.
        QVERIFY(!map.contains(QStringLiteral("RefLocationTo")));
        // Replaces the written key with the second one for type 5, to show that reading accepts
        // it.
        map.insert(QStringLiteral("Type"), QStringLiteral("typeBsStorey"));

        auto target = element(1);
        QVERIFY(target->fromVariantMap(map));
        QCOMPARE(target->getBsType(), 5);
        QVERIFY(target->getBoundingBox());
        QCOMPARE(target->getBoundingBox()->maxZ, 4.0);
        QVERIFY(target->hasReferenceLocationFrom());
        QCOMPARE(target->getReferenceLocationFrom(), 1234.5);
        QCOMPARE(target->getPrefix(), QStringLiteral("P"));
        QCOMPARE(target->getComment(), QStringLiteral("c"));
        QCOMPARE(target->getName(), QStringLiteral("Element"));
    }

    void mapStationsBeyondAnySiteAreNotTaken_data()
    {
        QTest::addColumn<QVariant>("station");
        QTest::addColumn<bool>("taken");
        // A large but finite number is still within the limits, so the check is not one for
        // plausible values.
        QTest::newRow("a number") << QVariant(-1e10) << true;
        QTest::newRow("a text") << QVariant(QStringLiteral("250")) << true;
        QTest::newRow("nan") << QVariant(qQNaN()) << false;
        QTest::newRow("inf") << QVariant(-qInf()) << false;
        QTest::newRow("1e300") << QVariant(1e300) << false;
        // Too large for a double, so the text has no finite value to store.
        QTest::newRow("text 1e400") << QVariant(QStringLiteral("1e400")) << false;
        QTest::newRow("text nan") << QVariant(QStringLiteral("nan")) << false;
        QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << false;
    }

    // A station that is no number or lies beyond any real site leaves the one held as it was.
    void mapStationsBeyondAnySiteAreNotTaken()
    {
        QFETCH(QVariant, station);
        QFETCH(bool, taken);
        auto target = element(5);
        // Only the end station is set, so the row shows both outcomes of a refusal: the start
        // stays unset and the end keeps 40.
        target->setReferenceLocationTo(40);
        // The call returns true even when both stations are refused, so the result does not tell
        // whether they were taken.
        QVERIFY(target->fromVariantMap({{QStringLiteral("RefLocationFrom"), station},
            {QStringLiteral("RefLocationTo"), station}}));
        QCOMPARE(target->hasReferenceLocationFrom(), taken);
        QCOMPARE(target->getReferenceLocationTo(), taken ? station.toDouble() : 40.0);
        QVERIFY(geometry3D::withinSite(target->getReferenceLocationFrom()));
    }
};

// Registers the class; the moc include after it supplies the code that Q_OBJECT needs.
VELMAR_TEST(TestBuildingStructureElement)
#include "tst_buildingstructureelement.moc"
