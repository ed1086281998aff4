/*
 * Checks how scene elements turn into QVariantMaps and back, covering the identity fields of
 * several element kinds and the geometry of surfaces, line sets, points and texts. Most geometry
 * tests fill an object from a map or a setter, then compare counts, positions and bounding boxes
 * with what the input should leave. Broken input is treated in two ways: a map without its vertex
 * list is refused and the old content stays, while single bad entries in a usable map are dropped
 * and the rest is read. Tests with many inputs take them from a table of rows.
 */
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <geometry/sitelimits.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>
#include <limits>

using domainGeometry3D::ObjectLines;
using domainGeometry3D::ObjectPoint;
using domainGeometry3D::ObjectText;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

const QString vertexListKey = QStringLiteral("vertexList");
const QString elementTypeKey = QStringLiteral("ElementType");

// Builds one complete entry for the "text" list, 2.5 high and unrotated unless rz is given.
// Because it is valid as it stands, a test can spoil a single field and know that this field alone
// decides the outcome.
QVariantMap textItem(const QString& text, int vertex, double rz = 0.0)
{
    return {{QStringLiteral("c"), text}, {QStringLiteral("h"), 2.5}, {QStringLiteral("rx"), 0.0},
        {QStringLiteral("ry"), 0.0}, {QStringLiteral("rz"), rz},
        {QStringLiteral("vIndex"), vertex}};
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name without the suffix, which then runs once per row and
// fetches the cells by column name, so column names and QFETCH variables have to match.
class TestElementMaps : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and again before each data row, so the reset
    // happens between rows too.
    void init() { testSupport::resetSingletons(); }

    void identityMapNamesTheKind()
    {
        domainGeometry3D::GeometricContainer root(nullptr, QStringLiteral("root"), QString());
        auto* wall = new Surface(&root, QStringLiteral("wall"), QStringLiteral("Wall"));
        auto* door = new Surface(nullptr, QStringLiteral("door"), QStringLiteral("Door"));
        // The door is created without a parent and reaches the wall through addOpening. It is a
        // Surface like the wall, yet its map must say "opening".
        wall->addOpening(door);
        const QList<model::Element*> others {new ObjectLines(&root, "l", "L"),
            new ObjectPoint(&root, "p", "P"), new ObjectText(&root, "t", "T"),
            new domainGeometry3D::GenericElement(&root, "g", "G"),
            new domainGeometry3D::GeometricContainer(&root, "c", "C"),
            new domainGeometry3D::GeometricProxy(&root, "x", "X")};

        const QVariantMap map = wall->toVariantMap();
        QCOMPARE(map.value(QStringLiteral("ID")).toString(), QStringLiteral("wall"));
        QCOMPARE(map.value(QStringLiteral("Name")).toString(), QStringLiteral("Wall"));
        QCOMPARE(map.value(elementTypeKey).toString(), QStringLiteral("surface"));
        QCOMPARE(door->toVariantMap().value(elementTypeKey).toString(), QStringLiteral("opening"));
        // The argument lists the keys to leave out. Without the element type exactly ID and Name
        // remain, in this order because a QVariantMap keeps its keys sorted.
        QCOMPARE(wall->toVariantMap({elementTypeKey}).keys(),
            (QStringList {QStringLiteral("ID"), QStringLiteral("Name")}));
        QVERIFY(!wall->toVariantMap({QStringLiteral("Name")}).contains(QStringLiteral("Name")));
        for (model::Element* element : others) {
            QCOMPARE(element->toVariantMap().value(elementTypeKey).toString(),
                QStringLiteral("unknown"));
            QVERIFY(!element->fromVariantMap(map));
        }
        // Even the element that wrote the map refuses to read it back: for these kinds the
        // identity map goes one way only.
        QVERIFY(!wall->fromVariantMap(map));
        root.deleteChildren();
    }

    void surfaceMapDropsIncompleteAndInvalidTriangles()
    {
        // Ten vertices (i, i * i, 0) lie on a parabola, where no three points are in line. No
        // triangle can therefore vanish for lack of area, and only the index checks decide.
        Surface surface(nullptr, QStringLiteral("s"), QString());
        QVariantList vertices;
        for (int i = 0; i < 10; ++i)
            vertices << double(i) << double(i * i) << 0.0;
        // The eleven indices read as (0, 1, 2), (3, 4, 10), (-1, 5, 6) and a leftover pair 7, 8.
        // Vertex 10 is one past the end and -1 lies before the start, so the first triangle alone
        // survives.
        QVERIFY(surface.geometryFromVariantMap({{vertexListKey, vertices},
            {QStringLiteral("triangleList"), QVariantList {0, 1, 2, 3, 4, 10, -1, 5, 6, 7, 8}}}));
        QCOMPARE(surface.getTriangleCount(), 1);
        // No texture coordinates were read, so the key is absent rather than present with an empty
        // list.
        QVERIFY(!surface.geometryToVariantMap().contains(QStringLiteral("uv")));
    }

    void lineSetMapRoundTripsAndMerges()
    {
        ObjectLines lines(nullptr, QStringLiteral("l"), QString());
        lines.setLines({Point(0, 0, 0), Point(1, 0, 0), Point(1, 2, 0)}, {0, 1, 1, 2}, 1e-5);
        ObjectLines copy(nullptr, QStringLiteral("c"), QString());
        QVERIFY(copy.geometryFromVariantMap(lines.geometryToVariantMap()));
        // Comparing the two written maps covers vertices and index pairs at once. It needs the
        // read to keep the order of both lists.
        QCOMPARE(copy.geometryToVariantMap(), lines.geometryToVariantMap());
        QCOMPARE(copy.getBoundingBox().maxY, 2.0);
        QVERIFY(copy.getLineMesh() != 0);

        // Vertices 1 and 2 lie within 1e-5 and merge: their segment disappears, as do pairs
        // that name no vertex and a trailing single index.
        const QVariantMap map {{vertexListKey, QVariantList {0, 0, 0, 1, 0, 0, 1, 0, 5e-6, 7}},
            {QStringLiteral("lineList"), QVariantList {0, 1, 1, 2, 0, 3, -1, 2, 2, 0, 1}}};
        // The ten numbers give three vertices and a stray 7. Pair 0-1 stays, 1-2 collapses, 0-3
        // and -1-2 name no vertex, and 2-0 becomes 1-0 after the merge. That leaves two lines over
        // the same two vertices: a line running the other way is not treated as a duplicate. The
        // former three vertices are replaced, not added to.
        QVERIFY(copy.geometryFromVariantMap(map));
        QCOMPARE(copy.getVertexCount(), 2);
        QCOMPARE(copy.getLineCount(), 2);

        // Without a vertex list the map is refused before anything changes, so the two lines from
        // the previous read are still there.
        QVERIFY(!copy.geometryFromVariantMap({{QStringLiteral("lineList"), QVariantList {0, 1}}}));
        QCOMPARE(copy.getLineCount(), 2);
    }

    void pointMapNeedsExactlyThreeValues_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("accepted");
        const QString key = QStringLiteral("vertex");
        QTest::newRow("three") << QVariantMap {{key, QVariantList {4, 5, 6}}} << true;
        QTest::newRow("two") << QVariantMap {{key, QVariantList {4, 5}}} << false;
        QTest::newRow("four") << QVariantMap {{key, QVariantList {4, 5, 6, 7}}} << false;
        // The key exists here but holds a plain number instead of a list, which must not be taken
        // for a list of one value.
        QTest::newRow("no list") << QVariantMap {{key, 4}} << false;
        QTest::newRow("missing") << QVariantMap() << false;
    }

    void pointMapNeedsExactlyThreeValues()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, accepted);
        ObjectPoint point(nullptr, QStringLiteral("p"), QString());
        // The starting point differs from the one in the table, so a refused map that still
        // altered the point would show up below.
        point.setPoint(Point(1, 2, 3));
        QCOMPARE(point.geometryFromVariantMap(map), accepted);
        QCOMPARE(*point.getPoint(), accepted ? Point(4, 5, 6) : Point(1, 2, 3));
    }

    void textMapRoundTripsAndSharesPositions()
    {
        ObjectText text(nullptr, QStringLiteral("t"), QString());
        // The third position lies 5e-6 from the second, close enough to merge when the map is
        // read. Item D uses the third and item B the second, so both must end on one vertex.
        text.setPositions({Point(0, 0, 0), Point(5, 0, 0), Point(5, 0, 5e-6)});
        domainGeometry3D::TextItem item;
        for (const auto& entry :
            {qMakePair(QStringLiteral("A"), 0), qMakePair(QStringLiteral("B"), 1),
                qMakePair(QStringLiteral("C"), 0), qMakePair(QStringLiteral("D"), 2)}) {
            item.text = entry.first;
            item.position = entry.second;
            text.addTextItem(item);
        }

        ObjectText copy(nullptr, QStringLiteral("c"), QString());
        QVERIFY(copy.geometryFromVariantMap(text.geometryToVariantMap()));
        // Three positions become two, while all four items remain: sharing a vertex never joins
        // the texts themselves.
        QCOMPARE(copy.getVertexCount(), 2);
        QCOMPARE(copy.getItems().size(), 4);
        QStringList texts;
        for (const domainGeometry3D::TextItem& read : copy.getItems())
            texts << read.text;
        QCOMPARE(texts, (QStringList {"A", "B", "C", "D"}));
        QCOMPARE(copy.getItems().at(0).position, copy.getItems().at(2).position);
        QCOMPARE(copy.getItems().at(1).position, copy.getItems().at(3).position);
        // Item D is checked because its vertex index changed in the merge; it must still have
        // received a mesh.
        QVERIFY(copy.getItems().at(3).meshId != 0);

        // Angles stay radians; items naming no vertex are skipped; the old items go.
        QVariantMap broken {{vertexListKey, QVariantList {1, 2, 3}},
            {QStringLiteral("text"),
                QVariantList {textItem("keep", 0, 1.5), textItem("negative", -1),
                    textItem("beyond", 1), QVariantMap {{QStringLiteral("c"), "no index"}},
                    QStringLiteral("not a map")}}};
        // The vertex list holds one vertex, so index 0 is the only valid one. Index -1, index 1,
        // an entry without an index and an entry that is no map are each passed over without
        // failing the whole read.
        QVERIFY(copy.geometryFromVariantMap(broken));
        QCOMPARE(copy.getItems().size(), 1);
        QCOMPARE(copy.getItems().at(0).text, QStringLiteral("keep"));
        QCOMPARE(copy.getItems().at(0).rz, 1.5);
        QCOMPARE(copy.getItems().at(0).height, 2.5);
        // Turned by 1.5 radians about z, the text's upward direction is (-sin 1.5, cos 1.5). Its
        // top therefore reaches 2.5 * 0.9975 = 2.494 to the left of x = 1, giving about -1.494.
        // Taken as degrees the shift would be only about 0.065.
        QCOMPARE(copy.getBoundingBox().minX, 1.0 - 2.5 * std::sin(1.5));

        // An empty text list does not clear the items here, because the missing vertex list gets
        // the map refused first.
        QVERIFY(!copy.geometryFromVariantMap({{QStringLiteral("text"), QVariantList()}}));
        QCOMPARE(copy.getItems().size(), 1);
    }

    // Each row names one field, the value put into it and whether the text survives. The keys x, y
    // and z stand for coordinates of the middle vertex, the others for fields of the middle item.
    // An invalid QVariant means no usable value.
    void textsBeyondAnySiteAreLeftOut_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("kept");
        const QVariant nan(std::numeric_limits<double>::quiet_NaN());
        // A coordinate may be as large as 1e10 in magnitude and still be kept, so the limit lies
        // somewhere between that and 1e300.
        QTest::newRow("point kept") << "x" << QVariant(-1e10) << true;
        QTest::newRow("point nan") << "x" << nan << false;
        QTest::newRow("point 1e300") << "z" << QVariant(1e300) << false;
        QTest::newRow("point text 1e400") << "y" << QVariant("1e400") << false;
        QTest::newRow("point text cut") << "y" << QVariant("1e") << false;
        QTest::newRow("point no number") << "x" << QVariant() << false;
        // Numbers given as text are accepted when the whole text reads as a number; "1e" above
        // does not.
        QTest::newRow("height kept") << "h" << QVariant("0.25") << true;
        QTest::newRow("height 0") << "h" << QVariant(0.0) << false;
        QTest::newRow("height negative") << "h" << QVariant(-2.5) << false;
        QTest::newRow("height inf")
            << "h" << QVariant(std::numeric_limits<double>::infinity()) << false;
        QTest::newRow("height 1e300") << "h" << QVariant(1e300) << false;
        QTest::newRow("height missing") << "h" << QVariant() << false;
        // Angles are more lenient than heights and coordinates: text that is no number counts as 0
        // and the item stays. Text that reads as infinity is still refused, as the "inf" row
        // shows.
        QTest::newRow("angle no number reads 0") << "rz" << QVariant("abc") << true;
        QTest::newRow("angle nan") << "rz" << nan << false;
        QTest::newRow("angle text inf") << "rx" << QVariant("inf") << false;
        QTest::newRow("angle 1e300") << "ry" << QVariant(1e300) << false;
    }

    // The value in one text of three, each on a vertex of its own: that text is left out with
    // its vertex, the others and their vertices are kept, and the map written back holds no
    // number beyond any real site.
    void textsBeyondAnySiteAreLeftOut()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, kept);
        QVariantList vertices {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0};
        // Gives 0, 1 or 2 for a coordinate and -1 for any item field, which selects the branch
        // below and the expected vertex count.
        const int coordinate = QStringList {"x", "y", "z"}.indexOf(key);
        QVariantMap middle = textItem("middle", 1);
        // The flat list stores three numbers per vertex, so vertex 1 starts at index 3; key "y"
        // changes index 4, the 5.0.
        if (coordinate >= 0)
            vertices[3 + coordinate] = value;
        else if (value.isValid())
            middle[key] = value;
        else
            middle.remove(key);
        ObjectText text(nullptr, QStringLiteral("t"), QString());
        QVERIFY(text.geometryFromVariantMap({{vertexListKey, vertices},
            {QStringLiteral("text"),
                QVariantList {textItem("first", 0), middle, textItem("last", 2)}}}));

        QStringList texts;
        for (const domainGeometry3D::TextItem& item : text.getItems())
            texts << item.text;
        const QStringList expected
            = kept ? QStringList {"first", "middle", "last"} : QStringList {"first", "last"};
        QCOMPARE(texts, expected);
        // Only a bad coordinate costs a vertex. With a bad height or angle the text goes but its
        // vertex stays, so the count remains 3.
        QCOMPARE(text.getVertexCount(), coordinate >= 0 && !kept ? 2 : 3);
        // When the middle vertex is dropped, the last one moves from index 2 to 1. The item's
        // position has to be renumbered with it, or it would name no vertex or the wrong one.
        QCOMPARE(*text.getVertex(text.getItems().last().position), Point(7, 8, 9));
        const geometry3D::BoundingBox& box = text.getBoundingBox();
        // The box is checked as well as the vertices, because it also takes in the extent of the
        // texts: one huge height would spoil it even with good positions.
        QVERIFY(geometry3D::withinSite(Point(box.minX, box.minY, box.minZ)));
        QVERIFY(geometry3D::withinSite(Point(box.maxX, box.maxY, box.maxZ)));

        const QVariantMap written = text.geometryToVariantMap();
        for (const QVariant& number : written.value(vertexListKey).toList())
            QVERIFY(geometry3D::withinSite(number.toDouble()));
        for (const QVariant& item : written.value(QStringLiteral("text")).toList()) {
            const QVariantMap fields = item.toMap();
            // A NaN height fails this comparison too, so no separate check for it is needed.
            QVERIFY(fields.value(QStringLiteral("h")).toDouble() > 0.0);
            for (const char* angle : {"rx", "ry", "rz"})
                QVERIFY(geometry3D::withinSite(fields.value(QLatin1String(angle)).toDouble()));
        }
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its generated moc code included in that same
// file, after the class definition.
VELMAR_TEST(TestElementMaps)
#include "tst_elementmaps.moc"
