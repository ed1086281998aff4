/*
 * Checks a 3D plane held as a normal and a number d, where a point's signed distance is its dot
 * product with the normal minus d. QtTest calls each private slot by itself; a slot with a _data
 * partner runs once per table row and fetches the columns by name and type. The class has no
 * fields, so the slots share nothing and don't depend on their order. Sides are pinned as bare
 * integers: 0 above, 1 below, 2 on, and 3 for a triangle that spans the plane.
 */
#include <geometry/plane.h>
#include <geometry/triangle.h>

#include <testSupport/testregistry.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <cmath>

using geometry3D::Plane;
using geometry3D::Point;

namespace geometry3D {

// Internal linkage: other test files print these types their own way.
static char* toString(const Point& p)
{
    // QtTest finds these overloads through argument-dependent lookup and frees the result with
    // delete[], so the text has to be a qstrdup copy, not a pointer into the temporary.
    return qstrdup(qPrintable(p.toString(9, QLatin1Char(';'))));
}

static char* toString(const Plane& p)
{
    return qstrdup(qPrintable(p.normal.toString(9, QLatin1Char(';')) + QStringLiteral(" d ")
        + QString::number(p.d, 'g', 12)));
}

} // namespace geometry3D

// Table columns travel as QVariant, so addColumn and QFETCH need both types declared. The macro
// specialises a Qt template and must stand outside any namespace.
Q_DECLARE_METATYPE(geometry3D::Plane)
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

bool near(const Point& a, const Point& b)
{
    return a.distance(b) < 1e-12;
}

} // namespace

class TestPlane : public QObject
{
    Q_OBJECT

private slots:
    // Argument order picks the meaning: a normal and a number, or a position and then a normal.
    // The normal is scaled to length 1 but a given d is not: (0, 0, 2) with 5 keeps d at 5, not
    // 2.5.
    void construction()
    {
        const Plane byDistance(Point(0, 0, 2), 5);
        QCOMPARE(byDistance.normal, Point(0, 0, 1));
        QCOMPARE(byDistance.d, 5.0);

        // (0, 3, 4) has length 5, giving (0, 0.6, 0.8); d is its dot product with the position, 0
        // + 1.2 + 2.4 = 3.6.
        const Plane byPoint(Point(1, 2, 3), Point(0, 3, 4));
        QCOMPARE(byPoint.normal, Point(0, 0.6, 0.8));
        QCOMPARE(byPoint.d, 0.6 * 2 + 0.8 * 3);

        const Plane ccw(Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0));
        QCOMPARE(ccw.normal, Point(0, 0, 1));
        QCOMPARE(ccw.d, 0.0);
        const Plane cw(Point(0, 0, 0), Point(0, 1, 0), Point(1, 0, 0));
        QCOMPARE(cw.normal, Point(0, 0, -1));
        // The edges from the first point are (0, 4, 0) and (3, 0, 0). Their cross product is (0,
        // 0, -12), so the normal points down and d is -1 * 2 = -2.
        const Plane raised(Point(0, 0, 2), Point(0, 4, 2), Point(3, 0, 2));
        QCOMPARE(raised.normal, Point(0, 0, -1));
        QCOMPARE(raised.d, -2.0);

        const Plane none;
        QCOMPARE(none.normal, Point(0, 0, 0));
        QCOMPARE(none.d, 0.0);
        // Normalising a zero vector divides 0 by 0 and leaves NaN, unlike the default plane, whose
        // normal stays zero.
        const Plane zero(Point(0, 0, 0), 1);
        QVERIFY(std::isnan(zero.normal.x));
    }

    // setNormal keeps d, so the plane turns about the origin, not about a point on it. Setting by
    // position recomputes d. With four numbers only the normal is scaled: (3, 0, 4) shrinks by 5
    // while d stays -2, not -0.4.
    void setters()
    {
        Plane p(Point(1, 0, 0), 3);
        p.setNormal(Point(0, -2, 0));
        QCOMPARE(p.normal, Point(0, -1, 0));
        QCOMPARE(p.d, 3.0);
        p.set(Point(5, 7, 9), Point(0, 0, 10));
        QCOMPARE(p.normal, Point(0, 0, 1));
        QCOMPARE(p.d, 9.0);
        p.set(3, 0, 4, -2);
        QCOMPARE(p.normal, Point(0.6, 0, 0.8));
        QCOMPARE(p.d, -2.0);
        const Plane copy = p;
        QCOMPARE(copy, p);
    }

    void distances()
    {
        const Plane p(Point(0, 0, 1), 2);
        QCOMPARE(p.signedDistance(Point(7, -3, 5)), 3.0);
        QCOMPARE(p.signedDistance(Point(0, 0, -1)), -3.0);
        QCOMPARE(p.projectPoint(Point(7, -3, 5)), Point(7, -3, 2));

        // Here d is sqrt(2), so the origin lies sqrt(2) behind the plane. Projecting (0, 0, 5)
        // moves it that far along (1, 1, 0) / sqrt(2), which adds 1 to x and to y. The square
        // roots round, hence near().
        const Plane slanted(Point(1, 1, 0), Point(1, 1, 0));
        QCOMPARE(slanted.signedDistance(Point(0, 0, 0)), -std::sqrt(2.0));
        QVERIFY(near(slanted.projectPoint(Point(0, 0, 5)), Point(1, 1, 5)));
    }

    void side_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("tol");
        QTest::addColumn<int>("expected");
        QTest::newRow("within tol above") << 0.0005 << 0.001 << 2;
        QTest::newRow("within tol below") << -0.0005 << 0.001 << 2;
        QTest::newRow("above") << 0.002 << 0.001 << 0;
        QTest::newRow("below") << -0.002 << 0.001 << 1;
        QTest::newRow("exactly on, tol 0") << 0.0 << 0.0 << 2;
        // 0.25 and 10.25 are exact in binary, so the distance equals tol with no rounding and the
        // row really tests the closed bound. A height of 0.1 would come back slightly off.
        QTest::newRow("at tol is on") << 0.25 << 0.25 << 2;
        // A negative tolerance makes "above" win over "below".
        QTest::newRow("negative tol") << 0.0 << -0.1 << 0;
    }
    void side()
    {
        QFETCH(double, height);
        QFETCH(double, tol);
        QFETCH(int, expected);
        const Plane p(Point(0, 0, 1), 10);
        QCOMPARE(p.side(3, 4, 10 + height, tol), expected);
        QCOMPARE(p.side(Point(3, 4, 10 + height), tol), expected);
    }

    // The plane is z = 0, so the heights are signed distances. Without strict, corners on the
    // plane have no vote and 3 needs corners on both sides. With strict, mixing corners on and off
    // the plane gives 3 too.
    void classifyTriangle_data()
    {
        QTest::addColumn<double>("h0");
        QTest::addColumn<double>("h1");
        QTest::addColumn<double>("h2");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("expected");
        QTest::newRow("on, above, below") << 0.0 << 1.0 << -1.0 << false << 3;
        QTest::newRow("on, above, above") << 0.0 << 1.0 << 1.0 << false << 0;
        QTest::newRow("above, on, above") << 1.0 << 0.0 << 1.0 << false << 0;
        QTest::newRow("below, on, on") << -1.0 << 0.0 << 0.0 << false << 1;
        QTest::newRow("all on") << 0.0 << 0.0 << 0.0 << false << 2;
        QTest::newRow("all below") << -1.0 << -2.0 << -3.0 << false << 1;
        QTest::newRow("above, below, on") << 1.0 << -1.0 << 0.0 << false << 3;
        QTest::newRow("strict: on, above, above") << 0.0 << 1.0 << 1.0 << true << 3;
        QTest::newRow("strict: above, on, above") << 1.0 << 0.0 << 1.0 << true << 3;
        QTest::newRow("strict: all on") << 0.0 << 0.0 << 0.0 << true << 2;
        QTest::newRow("strict: all above") << 1.0 << 2.0 << 3.0 << true << 0;
    }
    void classifyTriangle()
    {
        QFETCH(double, h0);
        QFETCH(double, h1);
        QFETCH(double, h2);
        QFETCH(bool, strict);
        QFETCH(int, expected);
        const Plane p(Point(0, 0, 1), 0);
        // The differing x and y keep the three points from being collinear at any heights, so each
        // row is a real triangle.
        const Point points[3] = {Point(0, 0, h0), Point(1, 0, h1), Point(0, 1, h2)};
        QCOMPARE(p.classifyTriangle(points[0], points[1], points[2], strict, 0.001), expected);
        QCOMPARE(p.classifyTriangle(points, strict, 0.001), expected);
        const geometry3D::triangle t(points[0], points[1], points[2]);
        QCOMPARE(p.classifyTriangle(t, strict, 0.001), expected);
    }

    void equality_data()
    {
        QTest::addColumn<Plane>("a");
        QTest::addColumn<Plane>("b");
        QTest::addColumn<bool>("equal");
        const Plane p(Point(0, 0, 1), 1);
        QTest::newRow("same") << p << Plane(Point(0, 0, 7), 1) << true;
        QTest::newRow("d within tolerance") << p << Plane(Point(0, 0, 1), 1.000005) << true;
        QTest::newRow("normal within tolerance") << p << Plane(Point(0.000001, 0, 1), 1) << true;
        QTest::newRow("d beyond tolerance") << p << Plane(Point(0, 0, 1), 1.00002) << false;
        QTest::newRow("opposite normal, same d") << p << Plane(Point(0, 0, -1), 1) << false;
        // Normal (0, 0, -1) with d -1 describes the same points, z = 1, but swaps above and below.
        // Equality compares oriented planes.
        QTest::newRow("opposite plane") << p << Plane(Point(0, 0, -1), -1) << false;
        QTest::newRow("tilt and distance both small")
            << Plane(Point(0, 0, 1), 1.000004) << Plane(Point(0.000004, 0, 1), 1) << true;
        // A tilt must not offset a difference in distance.
        QTest::newRow("tilt against distance") << p << Plane(Point(0.001, 0, 1), 1.001) << false;
        QTest::newRow("tilted") << p << Plane(Point(0.001, 0, 1), 1) << false;
        // Two default planes have identical fields yet compare unequal, so == is not reflexive for
        // them and can't be used to detect an unset plane.
        QTest::newRow("default planes") << Plane() << Plane() << false;
        QTest::newRow("default and set") << Plane() << p << false;
    }
    void equality()
    {
        QFETCH(Plane, a);
        QFETCH(Plane, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
        QCOMPARE(a != b, !equal);
        QCOMPARE(a.isEqual(b, 0.00001), equal);
    }

    void equalityWithTolerance()
    {
        const Plane a(Point(0, 0, 1), 1);
        QVERIFY(a.isEqual(Plane(Point(0, 0, 1), 1.05), 0.1));
        QVERIFY(!a.isEqual(Plane(Point(0, 0, 1), 1.2), 0.1));
        QVERIFY(!a.isEqual(Plane(Point(0, 0, -1), 1), 0.1));
    }

    void variantMap()
    {
        QCOMPARE(Plane().toVariantMap(), QVariantMap());

        const Plane p(Point(0, 3, 4), -2.5);
        const QVariantMap map = p.toVariantMap();
        QCOMPARE(map, QVariantMap({{"nx", 0.0}, {"ny", 0.6}, {"nz", 0.8}, {"d", -2.5}}));
        // The list names the keys to leave out, not the ones to keep.
        QCOMPARE(p.toVariantMap({"d", "nx"}), QVariantMap({{"ny", 0.6}, {"nz", 0.8}}));

        Plane read;
        QVERIFY(read.fromVariantMap(map));
        QCOMPARE(read.normal, p.normal);
        QCOMPARE(read.d, -2.5);

        // Only all three components set the normal, which is normalised.
        Plane q(Point(1, 0, 0), 4);
        QVERIFY(q.fromVariantMap({{"d", 7.0}}));
        QCOMPARE(q.normal, Point(1, 0, 0));
        QCOMPARE(q.d, 7.0);
        // Two components without nz count as nothing usable: the call returns false and the old
        // normal stays.
        QVERIFY(!q.fromVariantMap({{"nx", 0.0}, {"ny", 1.0}}));
        QCOMPARE(q.normal, Point(1, 0, 0));
        QVERIFY(q.fromVariantMap({{"nx", 0.0}, {"ny", 0.0}, {"nz", -5.0}}));
        QCOMPARE(q.normal, Point(0, 0, -1));
        QCOMPARE(q.d, 7.0);
        QVERIFY(!q.fromVariantMap(QVariantMap()));
    }

    // Numbers are written with six significant digits, so 1234.5678 becomes 1234.57 and a round
    // trip can lose precision. The text is compared while the writer is still open, so writeXml
    // has to finish the element itself.
    void writeXml()
    {
        QString text;
        QXmlStreamWriter writer(&text);
        Plane(Point(0, 0.6, -0.8), 1234.5678).writeXml(writer);
        QCOMPARE(
            text, QStringLiteral("<geo3dPlane nX=\"0\" nY=\"0.6\" nZ=\"-0.8\" d=\"1234.57\"/>"));
    }

    void readXml()
    {
        QString text;
        {
            QXmlStreamWriter writer(&text);
            writer.writeStartElement("planes");
            // A sibling with its own d comes first. readXml has to pass over it and its parent, or
            // d would end up as 5 instead of 0.25.
            writer.writeEmptyElement("geo3dPoint");
            writer.writeAttribute("d", "5");
            Plane(Point(0, 0, 1), 0.25).writeXml(writer);
            writer.writeEndElement();
        }
        QXmlStreamReader reader(text);
        Plane p;
        QVERIFY(p.readXml(reader));
        QCOMPARE(p.normal, Point(0, 0, 1));
        QCOMPARE(p.d, 0.25);

        // Stored as read, without normalising; malformed and missing numbers give 0.
        QXmlStreamReader raw(
            QStringLiteral("<geo3dPlane nX=\"2\" nY=\"bad\" d=\"3\"></geo3dPlane>"));
        QVERIFY(p.readXml(raw));
        QCOMPARE(p.normal, Point(2, 0, 0));
        QCOMPARE(p.d, 3.0);

        // The input stops before the closing tag. readXml returns false, but the attributes are
        // already stored, so after a failure the plane no longer holds its former values.
        QXmlStreamReader truncated(
            QStringLiteral("<planes><geo3dPlane nX=\"1\" nY=\"0\" nZ=\"0\" d=\"4\">"));
        Plane kept;
        QVERIFY(!kept.readXml(truncated));
        QCOMPARE(kept.normal, Point(1, 0, 0));
        QCOMPARE(kept.d, 4.0);
    }

    void pointsInsidePlanes_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<bool>("onCounts");
        QTest::addColumn<bool>("inside");
        QTest::newRow("inside") << Point(0.5, 0.5, 0.5) << false << true;
        QTest::newRow("outside one plane") << Point(0.5, 1.5, 0.5) << false << false;
        QTest::newRow("on a plane") << Point(1, 0.5, 0.5) << false << false;
        QTest::newRow("on a plane, counted") << Point(1, 0.5, 0.5) << true << true;
        QTest::newRow("within tol outside, counted") << Point(0.5, 0.5, 1.0005) << true << true;
        QTest::newRow("outside, counted") << Point(0.5, 0.5, 1.1) << true << false;
    }
    void pointsInsidePlanes()
    {
        QFETCH(Point, point);
        QFETCH(bool, onCounts);
        QFETCH(bool, inside);
        // The unit cube with outward normals.
        Plane faces[6]
            = {Plane(Point(1, 0, 0), 1), Plane(Point(-1, 0, 0), 0), Plane(Point(0, 1, 0), 1),
                Plane(Point(0, -1, 0), 0), Plane(Point(0, 0, 1), 1), Plane(Point(0, 0, -1), 0)};
        QList<Plane*> planes;
        for (Plane& face : faces)
            planes.append(&face);
        // The centre is 0.5 behind each face and passes in all rows, so the fetched point alone
        // decides the result.
        Point centre(0.5, 0.5, 0.5);
        const QList<Point*> points = {&centre, &point};
        QCOMPARE(geometry3D::pointsInsidePlanes(points, planes, 0.001, onCounts), inside);
    }

    // An empty list gives false, although a plain loop over nothing would find no point outside. A
    // null entry also gives false instead of being skipped, even after a valid one. The first
    // check is the control: the origin lies 1 behind z = 1.
    void pointsInsidePlanesNeedsBothLists()
    {
        Point p(0, 0, 0);
        Plane plane(Point(0, 0, 1), 1);
        QVERIFY(geometry3D::pointsInsidePlanes({&p}, {&plane}, 0, false));
        QVERIFY(!geometry3D::pointsInsidePlanes({}, {&plane}, 0, false));
        QVERIFY(!geometry3D::pointsInsidePlanes({&p}, {}, 0, true));
        QVERIFY(!geometry3D::pointsInsidePlanes({&p, nullptr}, {&plane}, 0, false));
        QVERIFY(!geometry3D::pointsInsidePlanes({&p}, {&plane, nullptr}, 0, false));
    }
};

VELMAR_TEST(TestPlane)
#include "tst_plane.moc"
