/*
 * Exercises ViewpointMeasureItems, a set of points, lines, polygons, faces and dimensions, on its
 * way to and from a QVariantMap and into a MeasureItemsPainter. sampleSet() builds the filled set,
 * and compareItems() is the common check after a map round trip, a copy, an assignment, a refused
 * read or copyTo(). Reading appends to what the set holds; incomplete entries are dropped or read
 * as the origin depending on their kind, while a non-finite coordinate refuses the whole map.
 * Copies are deep, so clearing one side leaves the other as it was.
 */
#include <xqtgl/measureitemspainter.h>
#include <xqtgl/viewpointmeasureitems.h>

#include <basic/serializable.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <limits>

using geometry3D::IndexTriangle;
using geometry3D::Line;
using geometry3D::Mesh;
using geometry3D::Point;
using geometry3D::Polygon;
using xqtgl::MeasureDimension;
using xqtgl::MeasureItemLists;
using xqtgl::ViewpointMeasureItems;

namespace {

Polygon polygonOf(const QVector<Point>& points)
{
    Polygon polygon;
    polygon.points = points;
    return polygon;
}

Mesh squareFace(double z)
{
    Mesh face;
    face.setPointsAndTriangles({Point(0, 0, z), Point(2, 0, z), Point(2, 2, z), Point(0, 2, z)},
        {IndexTriangle(0, 1, 2), IndexTriangle(0, 2, 3)});
    // Edges are built from the triangles, so this has to follow setting them.
    face.buildEdges();
    return face;
}

// Two of every kind, in an order that a sorted copy would change.
ViewpointMeasureItems sampleSet()
{
    ViewpointMeasureItems set;
    MeasureItemLists& items = set.items();
    items.appendPoint(Point(5, 0, 0));
    items.appendPoint(Point(-1, 2.5, 3));
    items.appendLine(Line(Point(9, 0, 0), Point(9, 3, 0)));
    items.appendLine(Line(Point(0, 0, 1), Point(1, 1, 1)));
    // Legs of 4 and 3 give an area of 6, checked after the round trip. Its triangle makes it the
    // tesselated one of the two polygons.
    Polygon triangle = polygonOf({Point(0, 0, 0), Point(4, 0, 0), Point(0, 3, 0)});
    triangle.triangles = {IndexTriangle(0, 1, 2)};
    items.appendPolygon(triangle);
    items.appendPolygon(polygonOf({Point(1, 1, 1), Point(2, 1, 1), Point(2, 5, 1)}));
    items.appendFace(squareFace(3));
    items.appendFace(squareFace(-1));
    MeasureDimension vertical(Point(7, 7, 0), Point(7, 7, 4));
    // The extra point lets the tests tell a copy, which keeps it, from the map form, which does
    // not.
    vertical.setExtraPoint1(Point(7, 8, 0));
    items.appendDimension(vertical);
    items.appendDimension(MeasureDimension(Point(2, 0, 0), Point(0, 0, 0)));
    return set;
}

// The items as a map form does not carry them: triangulations and edges left out.
void compareItems(const MeasureItemLists& actual, const MeasureItemLists& expected)
{
    // A failing QCOMPARE leaves only this helper; the calling test goes on after it, with the
    // failure recorded. Sizes are compared ahead of each loop, so a list that came out short ends
    // the helper before an index runs past its end.
    QCOMPARE(actual.points(), expected.points());
    QCOMPARE(actual.lines().size(), expected.lines().size());
    for (int i = 0; i < expected.lines().size(); ++i) {
        QCOMPARE(actual.lines()[i].p1, expected.lines()[i].p1);
        QCOMPARE(actual.lines()[i].p2, expected.lines()[i].p2);
    }
    QCOMPARE(actual.polygons().size(), expected.polygons().size());
    for (int i = 0; i < expected.polygons().size(); ++i) {
        QCOMPARE(actual.polygons()[i].points, expected.polygons()[i].points);
        QCOMPARE(actual.polygons()[i].area(), expected.polygons()[i].area());
    }
    QCOMPARE(actual.faceCount(), expected.faceCount());
    for (int i = 0; i < expected.faceCount(); ++i) {
        QCOMPARE(actual.face(i).points, expected.face(i).points);
        // Triangles and edges are compared by number only, so a different but equally large
        // triangulation passes.
        QCOMPARE(actual.face(i).triangles.size(), expected.face(i).triangles.size());
        QCOMPARE(actual.face(i).edges.size(), expected.face(i).edges.size());
        QCOMPARE(actual.face(i).area(), expected.face(i).area());
    }
    QCOMPARE(actual.dimensions().size(), expected.dimensions().size());
    for (int i = 0; i < expected.dimensions().size(); ++i) {
        QCOMPARE(actual.dimensions()[i].point1(), expected.dimensions()[i].point1());
        QCOMPARE(actual.dimensions()[i].point2(), expected.dimensions()[i].point2());
        QCOMPARE(actual.dimensions()[i].length(), expected.dimensions()[i].length());
    }
}

QVariantMap pointEntry(double x, double y, double z)
{
    return Point(x, y, z).toVariantMap();
}

QVariantMap polygonEntry(const QVariantList& points, const QVariant& tesselated)
{
    QVariantMap entry {{QStringLiteral("miPolygonPointList"), points}};
    // An invalid QVariant leaves the key out, so a missing flag can be tested apart from one that
    // is false.
    if (tesselated.isValid())
        entry.insert(QStringLiteral("miPolygonIsTesselated"), tesselated);
    return entry;
}

QVariantMap triangleEntry(uint a, uint b, uint c)
{
    return {{QStringLiteral("p1"), a}, {QStringLiteral("p2"), b}, {QStringLiteral("p3"), c}};
}

} // namespace

class TestViewpointMeasureItems : public QObject
{
    Q_OBJECT

private slots:
    void emptySetWritesAndReadsNothing()
    {
        ViewpointMeasureItems set;
        // An empty set gives an empty map, without keys for empty lists. Reading returns false
        // when nothing was added, so a map with just an empty list yields false as well.
        QVERIFY(set.toVariantMap().isEmpty());
        QVERIFY(!set.fromVariantMap(QVariantMap()));
        QVERIFY(!set.fromVariantMap({{QStringLiteral("miPointList"), QVariantList()}}));
        QVERIFY(set.items().isEmpty());
    }

    void mapFormKeepsEveryItemInOrder_data()
    {
        QTest::addColumn<bool>("throughJson");
        QTest::newRow("map") << false;
        QTest::newRow("JSON text") << true;
    }

    void mapFormKeepsEveryItemInOrder()
    {
        QFETCH(bool, throughJson);
        const ViewpointMeasureItems set = sampleSet();
        QVariantMap map = set.toVariantMap();
        // QVariantMap keeps its keys sorted, so this order is alphabetical and says nothing of the
        // order in which the lists are written.
        QCOMPARE(QStringList(map.keys()),
            QStringList(
                {"miDimensionList", "miFaceList", "miLineList", "miPointList", "miPolygonList"}));
        const QVariantMap polygon = map.value("miPolygonList").toList().at(0).toMap();
        QCOMPARE(polygon.value("miPolygonIsTesselated").toBool(), true);
        QCOMPARE(map.value("miPolygonList").toList().at(1).toMap().value("miPolygonIsTesselated"),
            QVariant(false));
        if (throughJson)
            map = basic::fromJsonString(basic::toJsonString(map));

        ViewpointMeasureItems read;
        QVERIFY(read.fromVariantMap(map));
        compareItems(read.items(), set.items());
        QCOMPARE(read.items().polygons().at(0).area(), 6.0);
        QVERIFY(read.items().polygons().at(1).triangles.isEmpty());
        // A dimension's extra point is not part of the map form.
        QVERIFY(!read.items().dimensions().at(0).extraPoint1());

        // Reading again appends: every list doubles.
        QVERIFY(read.fromVariantMap(map));
        QCOMPARE(read.items().points().size(), 4);
        QCOMPARE(read.items().lines().size(), 4);
        QCOMPARE(read.items().polygons().size(), 4);
        QCOMPARE(read.items().faceCount(), 4);
        QCOMPARE(read.items().dimensions().size(), 4);
        // Index 2 is the first item added by the second read, so new items go behind the old ones.
        QCOMPARE(read.items().points().at(2), set.items().points().at(0));
    }

    void excludedKeysReachLinesAndDimensions()
    {
        // x1 takes effect in the lines and dimensionPoint2 in the dimensions. The list name and
        // the coordinate x are passed too but do not touch the point list, which is still written
        // with x in it.
        const QVariantMap map
            = sampleSet().toVariantMap({"x1", "dimensionPoint2", "miPointList", "x"});
        QVERIFY(map.contains("miPointList"));
        QVERIFY(map.value("miPointList").toList().at(0).toMap().contains("x"));
        const QVariantMap line = map.value("miLineList").toList().at(0).toMap();
        QVERIFY(!line.contains("x1") && line.contains("x2"));
        const QVariantMap dimension = map.value("miDimensionList").toList().at(0).toMap();
        QCOMPARE(QStringList(dimension.keys()), QStringList({"dimensionPoint1"}));
    }

    void polygonEntriesNeedPointsAndFlag_data()
    {
        QTest::addColumn<QVariantMap>("entry");
        QTest::addColumn<int>("polygons");
        QTest::addColumn<int>("triangles");
        const QVariantList square {
            pointEntry(0, 0, 0), pointEntry(1, 0, 0), pointEntry(1, 1, 0), pointEntry(0, 1, 0)};
        // One corner is raised to z = 1 while the other three lie at z = 0, so no plane holds them
        // all and the polygon is kept without triangles.
        const QVariantList bent {
            pointEntry(0, 0, 0), pointEntry(1, 0, 0), pointEntry(1, 1, 1), pointEntry(0, 1, 0)};
        QTest::newRow("triangulated") << polygonEntry(square, true) << 1 << 2;
        QTest::newRow("flag false") << polygonEntry(square, false) << 1 << 0;
        // A missing flag drops the polygon, while a false one keeps it untriangulated.
        QTest::newRow("without flag") << polygonEntry(square, QVariant()) << 0 << 0;
        QTest::newRow("no points") << polygonEntry(QVariantList(), true) << 0 << 0;
        QTest::newRow("not planar") << polygonEntry(bent, true) << 1 << 0;
        QTest::newRow("without points") << QVariantMap {{"miPolygonIsTesselated", true}} << 0 << 0;
    }

    void polygonEntriesNeedPointsAndFlag()
    {
        QFETCH(QVariantMap, entry);
        QFETCH(int, polygons);
        QFETCH(int, triangles);
        ViewpointMeasureItems set;
        QCOMPARE(set.fromVariantMap({{"miPolygonList", QVariantList {entry}}}), polygons > 0);
        QCOMPARE(set.items().polygons().size(), polygons);
        if (polygons > 0)
            QCOMPARE(set.items().polygons().at(0).triangles.size(), triangles);
    }

    void faceEntriesKeepOnlyUsableTriangles()
    {
        const QVariantList points {pointEntry(0, 0, 0), pointEntry(1, 0, 0), pointEntry(0, 1, 0)};
        // With three points the valid indices are 0 to 2: here 3 and 4294967295 lie outside, index
        // 1 is used twice, and the last entry names p2 alone. The face itself stays, with no
        // triangles.
        const QVariantMap unusable {{"miFacePointList", points},
            {"miFaceTriangleList",
                QVariantList {triangleEntry(0, 1, 3), triangleEntry(1, 1, 2),
                    triangleEntry(0, 1, 4294967295u), QVariantMap {{"p2", 1}}}}};
        const QVariantMap noTriangles {
            {"miFacePointList", points}, {"miFaceTriangleList", QVariantList()}};
        const QVariantMap noPoints {{"miFaceTriangleList", QVariantList {triangleEntry(0, 1, 2)}}};
        const QVariantMap good {{"miFacePointList", points},
            {"miFaceTriangleList", QVariantList {triangleEntry(2, 1, 0)}}};

        ViewpointMeasureItems set;
        QVERIFY(set.fromVariantMap(
            {{"miFaceList", QVariantList {unusable, noTriangles, noPoints, good, "text"}}}));
        // Of five entries the first and fourth stay. An empty triangle list, a missing point list
        // and a plain text add no face, so face(1) is the good one.
        QCOMPARE(set.items().faceCount(), 2);
        QVERIFY(set.items().face(0).triangles.isEmpty());
        QCOMPARE(set.items().face(0).points.size(), 3);
        QCOMPARE(set.items().face(1).triangles.size(), 1);
        QCOMPARE(set.items().face(1).edges.size(), 3);
    }

    void entriesWithoutCoordinatesReadAsOrigin()
    {
        ViewpointMeasureItems set;
        // An empty dimension entry still becomes a dimension, of length zero at the origin, and a
        // text in place of a point becomes the origin.
        QVERIFY(set.fromVariantMap({{"miDimensionList", QVariantList {QVariantMap()}},
            {"miPointList", QVariantList {"not a map"}},
            {"miLineList", QVariantList {QVariantMap {{"x1", 4}}}}}));
        QCOMPARE(set.items().dimensions().size(), 1);
        QCOMPARE(set.items().dimensions().at(0).point1(), Point());
        QCOMPARE(set.items().dimensions().at(0).point2(), Point());
        QCOMPARE(set.items().points(), QList<Point> {Point()});
        // The lone x1 of 4 is not used: the line starts at the origin, not at (4, 0, 0), unlike a
        // dimension point, which takes the coordinates it finds.
        QCOMPARE(set.items().lines().at(0).p1, Point());
    }

    void damagedMapChangesNothing_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addColumn<QVariantMap>("map");
        // A valid point put beside the damaged entry would show up in the set if lists were added
        // before the whole map had been checked.
        const QVariantList goodPoints {pointEntry(1, 1, 1)};
        QTest::newRow("point") << QVariantMap {
            {"miPointList", QVariantList {pointEntry(1, nan, 1)}}};
        QTest::newRow("point text")
            << QVariantMap {{"miPointList", QVariantList {QVariantMap {{"z", "-inf"}}}}};
        QTest::newRow("line") << QVariantMap {{"miPointList", goodPoints},
            {"miLineList",
                QVariantList {QVariantMap {
                    {"x1", 0}, {"y1", 0}, {"z1", 0}, {"x2", inf}, {"y2", 0}, {"z2", 0}}}}};
        QTest::newRow("polygon") << QVariantMap {{"miPointList", goodPoints},
            {"miPolygonList",
                QVariantList {polygonEntry(
                    {pointEntry(0, 0, 0), pointEntry(nan, 0, 0), pointEntry(0, 1, 0)}, true)}}};
        QTest::newRow("face") << QVariantMap {{"miPointList", goodPoints},
            {"miFaceList",
                QVariantList {
                    QVariantMap {{"miFacePointList", QVariantList {pointEntry(0, 0, inf)}},
                        {"miFaceTriangleList", QVariantList {triangleEntry(0, 0, 0)}}}}}};
        QTest::newRow("dimension") << QVariantMap {{"miPointList", goodPoints},
            {"miDimensionList",
                QVariantList {QVariantMap {{"dimensionPoint1", pointEntry(0, nan, 0)}}}}};
    }

    void damagedMapChangesNothing()
    {
        QFETCH(QVariantMap, map);
        // The set is filled beforehand, so a refused read must neither add to it nor empty it.
        ViewpointMeasureItems set = sampleSet();
        QVERIFY(!set.fromVariantMap(map));
        compareItems(set.items(), sampleSet().items());
    }

    void copiesOwnTheirItems()
    {
        const ViewpointMeasureItems set = sampleSet();
        {
            // The block ends the copy's life before the checks on the original, so items shared
            // between them would show up as changed or gone.
            ViewpointMeasureItems copy(set);
            compareItems(copy.items(), set.items());
            QVERIFY(&copy.items().face(0) != &set.items().face(0));
            copy.clear();
            QVERIFY(copy.items().isEmpty());
        }
        QCOMPARE(set.items().faceCount(), 2);
        QCOMPARE(set.items().face(1).points.at(0), Point(0, 0, -1));
        QCOMPARE(*set.items().dimensions().at(0).extraPoint1(), Point(7, 8, 0));

        ViewpointMeasureItems assigned;
        // This point has to disappear: assignment replaces the items, where reading a map would
        // append to them.
        assigned.items().appendPoint(Point(1, 1, 1));
        assigned = set;
        compareItems(assigned.items(), set.items());
        // Appending a list to itself has to stop at the size it had at the start: two faces become
        // four, and face(3) is a copy of face(1).
        assigned.items().append(assigned.items());
        QCOMPARE(assigned.items().faceCount(), 4);
        QCOMPARE(assigned.items().face(3).points, set.items().face(1).points);
    }

    void copyToReplacesThePaintersItems()
    {
        xqtgl::MeasureItemsPainter painter;
        // Items already in the painter must go, or the counts compared below would be one too high
        // for points and faces.
        painter.items().appendPoint(Point(8, 8, 8));
        painter.items().appendFace(squareFace(9));
        const ViewpointMeasureItems set = sampleSet();
        set.copyTo(&painter);
        compareItems(painter.items(), set.items());
        QVERIFY(&painter.items().face(0) != &set.items().face(0));
        QCOMPARE(set.items().points().size(), 2);
        painter.clear();
        QVERIFY(painter.items().isEmpty());
        QCOMPARE(set.items().faceCount(), 2);
    }
};

VELMAR_TEST(TestViewpointMeasureItems)

#include "tst_viewpointmeasureitems.moc"
