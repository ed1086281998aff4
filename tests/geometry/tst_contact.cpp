/*
 * Checks when two triangles in space count as touching and which outline their contact has. Each
 * table row holds two triangles, a distance and the expected answers; contact() asks
 * trianglesInContact in both argument orders, then asks triangleContactOutline for the polygon,
 * which must agree with the yes or no. The rows follow one model: the part of the second triangle
 * within the distance of the first one's plane is seen along that plane's normal and cut to the
 * first triangle. Contact needs an area there, so a shared point or line does not count.
 */
#include <geometry/contact.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using geometry3D::Point;

using Triangle = QVector<Point>;

Q_DECLARE_METATYPE(Triangle)

namespace {

// The tolerance every caller passes.
constexpr double tol = 1e-5;

const Triangle floorTriangle {Point(0, 0, 0), Point(4, 0, 0), Point(0, 4, 0)};
// Seen from above, the side of leaningThrough from (3, 1) to (2, 2) runs along x + y = 4, which is
// also the long side of floorTriangle. The larger floor keeps that crossing clear of its own
// edges.
const Triangle largeFloor {Point(0, 0, 0), Point(10, 0, 0), Point(0, 10, 0)};
// In the plane y = z, and the same lifted by 1 (0.7071 from that plane).
const Triangle slanted {Point(0, 0, 0), Point(4, 0, 0), Point(0, 4, 4)};
const Triangle slantedLifted {Point(0, 0, 1), Point(4, 0, 1), Point(0, 4, 5)};
// Its edge from (1, 0.5, -1) to (1, 1.5, 1) pierces the floor triangle at (1, 1, 0), while the
// floor triangle's edge x = 0 passes through it: each hangs in the other like a chain link.
const Triangle chainLink {Point(1, 0.5, -1), Point(1, 1.5, 1), Point(-3, 1, 0.5)};
// Leans through the floor along y = 1.5; the perpendicular one stands upright along y = 1.
const Triangle leaningThrough {Point(1, 1, -1), Point(3, 1, -1), Point(2, 2, 1)};
const Triangle uprightThrough {Point(1, 1, -1), Point(3, 1, -1), Point(2, 1, 1)};
// Rests on the floor with its edge y = 1 and leans back.
const Triangle leaningOnEdge {Point(1, 1, 0), Point(3, 1, 0), Point(2, 2, 1)};

QString text(const QList<Point>& points)
{
    QStringList parts;
    for (const Point& p : points)
        parts << p.toString(6, QLatin1Char(' '));
    return parts.join(QStringLiteral(", "));
}

// Whether actual runs through the expected points in the same cyclic order.
bool sameRing(const QList<Point>& actual, const Triangle& expected)
{
    const int n = expected.size();
    if (actual.size() != n)
        return false;
    // Without this an empty outline would never match an empty expectation, since the loop below
    // would not run and the answer would be false.
    if (n == 0)
        return true;
    // Each start tries one rotation of the ring: B, C, A matches A, B, C from start 2. The
    // direction is not free, so A, C, B fails, and with it an outline that runs clockwise.
    for (int start = 0; start < n; ++start) {
        bool same = true;
        for (int i = 0; i < n && same; ++i)
            same = actual.at((start + i) % n).distance(expected.at(i)) < 1e-9;
        if (same)
            return true;
    }
    return false;
}

} // namespace

class TestContact : public QObject
{
    Q_OBJECT

private slots:
    void contact_data()
    {
        QTest::addColumn<Triangle>("first");
        QTest::addColumn<Triangle>("second");
        QTest::addColumn<double>("distance");
        QTest::addColumn<bool>("contact");
        // Swapping the arguments makes the other triangle's plane the one to measure from, so it
        // is a calculation of its own with its own expected answer, though the two agree in the
        // rows below.
        QTest::addColumn<bool>("swappedContact");
        // Counter-clockwise about the first triangle's normal.
        QTest::addColumn<Triangle>("outline");

        QTest::newRow("coplanar, second inside first")
            << floorTriangle << Triangle {Point(1, 1, 0), Point(2, 1, 0), Point(1, 2, 0)} << 0.0
            << true << true << Triangle {Point(1, 1, 0), Point(2, 1, 0), Point(1, 2, 0)};
        QTest::newRow("coplanar, first inside second")
            << Triangle {Point(1, 1, 0), Point(2, 1, 0), Point(1, 2, 0)} << floorTriangle << 0.0
            << true << true << Triangle {Point(1, 1, 0), Point(2, 1, 0), Point(1, 2, 0)};
        QTest::newRow("identical")
            << floorTriangle << floorTriangle << 0.0 << true << true << floorTriangle;
        // The second triangle's normal points down here. The outline keeps the direction of the
        // first, so the expected ring is the same as for identical triangles.
        QTest::newRow("same triangle turned the other way")
            << floorTriangle << Triangle {Point(0, 0, 0), Point(0, 4, 0), Point(4, 0, 0)} << 0.0
            << true << true << floorTriangle;
        // Each side of one triangle cuts off a corner of the other, which gives the most corners
        // two triangles can share. For example, the second one's side from (0, 4) to (3, -2) meets
        // y = 0 at x = 2 and the first one's left side at (1, 2).
        QTest::newRow("coplanar, crossing in a hexagon")
            << Triangle {Point(0, 0, 0), Point(6, 0, 0), Point(3, 6, 0)}
            << Triangle {Point(0, 4, 0), Point(3, -2, 0), Point(6, 4, 0)} << 0.0 << true << true
            << Triangle {Point(2, 0, 0), Point(4, 0, 0), Point(5, 2, 0), Point(4, 4, 0),
                   Point(2, 4, 0), Point(1, 2, 0)};
        QTest::newRow("coplanar, touching at an edge")
            << floorTriangle << Triangle {Point(4, 0, 0), Point(4, 4, 0), Point(0, 4, 0)} << 0.0
            << false << false << Triangle();
        QTest::newRow("coplanar, touching at a corner")
            << floorTriangle << Triangle {Point(4, 0, 0), Point(6, 1, 0), Point(5, 2, 0)} << 0.0
            << false << false << Triangle();
        // The bounding boxes overlap between 3 and 4 in x and y, so they cannot settle this case.
        // The corner (3, 3) lies about 1.41 beyond the side x + y = 4, and a distance within the
        // plane is not bridged, whatever its size.
        QTest::newRow("coplanar, apart")
            << floorTriangle << Triangle {Point(3, 3, 0), Point(5, 3, 0), Point(3, 5, 0)} << 0.1
            << false << false << Triangle();

        // The outline lies in the first triangle's plane. The corner (0, 0, 1) moves along the
        // normal to (0, 0.5, 0.5), and at y = 0.5 the first triangle ends at x = 3.5; its own
        // corner (0, 4, 4) closes the ring.
        QTest::newRow("parallel within the distance")
            << slanted << slantedLifted << 0.8 << true << true
            << Triangle {Point(0, 0.5, 0.5), Point(3.5, 0.5, 0.5), Point(0, 4, 4)};
        QTest::newRow("parallel beyond the distance")
            << slanted << slantedLifted << 0.5 << false << false << Triangle();
        QTest::newRow("boxes apart")
            << floorTriangle << Triangle {Point(10, 0, 0), Point(14, 0, 0), Point(10, 4, 0)} << 1.0
            << false << false << Triangle();

        // A crossing has area only within a slab of some thickness, and only when the second
        // triangle leans: upright, its part in the slab is a line seen from the first's normal.
        QTest::newRow("leaning through, distance 0.001")
            << largeFloor << leaningThrough << 0.001 << true << true
            << Triangle {Point(1.4995, 1.4995, 0), Point(2.5005, 1.4995, 0),
                   Point(2.4995, 1.5005, 0), Point(1.5005, 1.5005, 0)};
        // At distance 0 the slab is the plane itself, and the crossing shrinks to the line y = 1.5
        // without area.
        QTest::newRow("leaning through, distance 0")
            << largeFloor << leaningThrough << 0.0 << false << false << Triangle();
        QTest::newRow("upright through, distance 0.001")
            << largeFloor << uprightThrough << 0.001 << false << false << Triangle();
        // The slab from z = -0.01 to 0.01 cuts the piercing edge at y = 0.995 and 1.005, where x =
        // 1. From there both cuts fall by 0.0625 per unit of x down to the floor's edge x = 0,
        // giving 0.9325 and 0.9425.
        QTest::newRow("chain links, distance 0.01")
            << floorTriangle << chainLink << 0.01 << true << true
            << Triangle {Point(0, 0.9325, 0), Point(1, 0.995, 0), Point(1, 1.005, 0),
                   Point(0, 0.9425, 0)};
        QTest::newRow("chain links, distance 0")
            << floorTriangle << chainLink << 0.0 << false << false << Triangle();
        // Only the strip from z = 0 to 0.001 is in reach. The triangle rises as fast as it leans
        // back, so the strip is 0.001 wide in y and loses 0.001 at each end.
        QTest::newRow("leaning on an edge, distance 0.001")
            << floorTriangle << leaningOnEdge << 0.001 << true << true
            << Triangle {
                   Point(1, 1, 0), Point(3, 1, 0), Point(2.999, 1.001, 0), Point(1.001, 1.001, 0)};
        QTest::newRow("leaning on an edge, distance 0")
            << floorTriangle << leaningOnEdge << 0.0 << false << false << Triangle();
        QTest::newRow("standing on a corner")
            << floorTriangle << Triangle {Point(1, 1, 0), Point(2, 1, 1), Point(1, 2, 1)} << 0.0
            << false << false << Triangle();

        // A corner of the first triangle may lie in any fan triangle of a five-sided slab
        // polygon, here (0, 0), (6, 1), (2, 1).
        QTest::newRow("first inside a five-sided slab polygon")
            << Triangle {Point(3, -0.5, 0), Point(5, -0.5, 0), Point(4, 0.8, 0)}
            << Triangle {Point(0, 0, 0), Point(6, 3, 3), Point(6, -3, -3)} << 1.0 << true << true
            << Triangle {Point(3, -0.5, 0), Point(5, -0.5, 0), Point(4, 0.8, 0)};

        // Corners on one line span no plane and have no normal. Such a triangle gives no contact
        // in either argument order and an empty outline, although the boxes overlap.
        QTest::newRow("first triangle collinear")
            << Triangle {Point(0, 0, 0), Point(2, 0, 0), Point(4, 0, 0)}
            << Triangle {Point(1, -1, 0), Point(3, -1, 0), Point(2, 1, 0)} << 0.1 << false << false
            << Triangle();
        QTest::newRow("second triangle collinear, in the first")
            << floorTriangle << Triangle {Point(0.5, 1, 0), Point(1, 1, 0), Point(1.5, 1, 0)} << 0.1
            << false << false << Triangle();
        QTest::newRow("second triangle a point, in the first")
            << floorTriangle << Triangle {Point(1, 1, 0), Point(1, 1, 0), Point(1, 1, 0)} << 0.1
            << false << false << Triangle();
    }

    void contact()
    {
        QFETCH(Triangle, first);
        QFETCH(Triangle, second);
        QFETCH(double, distance);
        QFETCH(bool, contact);
        QFETCH(bool, swappedContact);
        QFETCH(Triangle, outline);

        QCOMPARE(geometry3D::trianglesInContact(
                     first[0], first[1], first[2], second[0], second[1], second[2], distance, tol),
            contact);
        QCOMPARE(geometry3D::trianglesInContact(
                     second[0], second[1], second[2], first[0], first[1], first[2], distance, tol),
            swappedContact);

        QList<Point> out;
        QCOMPARE(geometry3D::triangleContactOutline(first[0], first[1], first[2], second[0],
                     second[1], second[2], distance, out, tol),
            contact);
        // The list is checked for rows without contact too: their expected outline is empty, so a
        // partial ring left behind would fail.
        QVERIFY2(sameRing(out, outline), qPrintable(text(out)));
    }

    void outlineListEmptiedOnceTheBoxesMeet()
    {
        const QList<Point> untouched {Point(7, 7, 7)};
        QList<Point> out = untouched;
        QVERIFY(!geometry3D::triangleContactOutline(floorTriangle[0], floorTriangle[1],
            floorTriangle[2], Point(10, 0, 0), Point(14, 0, 0), Point(10, 4, 0), 1.0, out, tol));
        // The boxes are 6 apart at a distance of 1, so the call returns before it touches the
        // list. A caller that reuses a list must go by the return value, not by whether the list
        // is empty.
        QCOMPARE(out, untouched);

        // Here the boxes overlap but the planes are 0.7071 apart, more than 0.5: the answer is
        // still no, yet the old content is gone.
        QVERIFY(!geometry3D::triangleContactOutline(slanted[0], slanted[1], slanted[2],
            slantedLifted[0], slantedLifted[1], slantedLifted[2], 0.5, out, tol));
        QVERIFY(out.isEmpty());
    }
};

VELMAR_TEST(TestContact)
#include "tst_contact.moc"
