/*
 * Checks an axis-aligned bounding box: growing, shrinking, comparing, overlap and distance, and
 * its variant map and XML forms, along with the sphere around a box. An empty box is stored
 * inverted, with minima at the largest double and maxima at its negative, and many cases follow
 * from that. Boxes are mostly built from unit cubes at chosen positions, so gaps and overlaps can
 * be read off the coordinates. Overlap, distance and enlargement run from data rows, the rest as
 * direct comparisons.
 */
#include <geometry/boundingbox.h>

#include <testSupport/testregistry.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <cmath>
#include <limits>

using geometry3D::BoundingBox;
using geometry3D::Point;

namespace geometry3D {

// Internal linkage: other test files print these types their own way.
static char* toString(const Point& p)
{
    // qPrintable points into a temporary, so the text is duplicated; QtTest releases the copy
    // after printing. QCOMPARE finds this overload because it shares the namespace of the point
    // type.
    return qstrdup(qPrintable(p.toString(9, QLatin1Char(';'))));
}

// Prints the minimum corner and then the maximum corner, whereas the constructor takes minimum and
// maximum axis by axis. Mind this when copying values from a failure message into a test.
static char* toString(const BoundingBox& b)
{
    return qstrdup(qPrintable(QStringLiteral("(%1 %2 %3)-(%4 %5 %6)")
                                  .arg(b.minX)
                                  .arg(b.minY)
                                  .arg(b.minZ)
                                  .arg(b.maxX)
                                  .arg(b.maxY)
                                  .arg(b.maxZ)));
}

} // namespace geometry3D

// Needed for boxes in data columns and QFETCH.
Q_DECLARE_METATYPE(geometry3D::BoundingBox)

namespace {

const double big = std::numeric_limits<double>::max();
const double inf = std::numeric_limits<double>::infinity();

// The unit cube moved by (x, y, z).
BoundingBox unitCubeAt(double x, double y, double z)
{
    return BoundingBox(x, x + 1, y, y + 1, z, z + 1);
}

} // namespace

class TestBoundingBox : public QObject
{
    Q_OBJECT

private slots:
    void newBoxIsEmpty()
    {
        BoundingBox box;
        // With these limits any ordinary coordinate is smaller than the minimum and larger than
        // the maximum, so the first extend sets both.
        QCOMPARE(box.minX, big);
        QCOMPARE(box.minZ, big);
        QCOMPARE(box.maxY, -big);
        QVERIFY(!box.isValid());
        QVERIFY(box.corners().isEmpty());
        // The opposite limits cancel out, so the center of an empty box is the origin and says
        // nothing about validity.
        QCOMPARE(box.center(), Point(0, 0, 0));
        // Each side is -max - max, which overflows to minus infinity, and the product of three
        // stays negative. Squaring for the diagonal makes it plus infinity.
        QCOMPARE(box.volume(), -inf);
        QCOMPARE(box.diagonal(), inf);

        box.extend(Point(1, 2, 3));
        QVERIFY(box.isValid());
        // One point makes a valid box of zero size: volume 0 and eight equal corners.
        QCOMPARE(box, BoundingBox(1, 1, 2, 2, 3, 3));
        QCOMPARE(box.volume(), 0.0);
        QCOMPARE(box.corners(),
            QList<Point>() << Point(1, 2, 3) << Point(1, 2, 3) << Point(1, 2, 3) << Point(1, 2, 3)
                           << Point(1, 2, 3) << Point(1, 2, 3) << Point(1, 2, 3) << Point(1, 2, 3));

        box.reset();
        QCOMPARE(box, BoundingBox());
        QVERIFY(!box.isValid());
    }

    void constructorTakesPairsPerAxis()
    {
        const BoundingBox box(0, 1, 2, 3, 4, 5);
        QCOMPARE(box.minX, 0.0);
        QCOMPARE(box.maxX, 1.0);
        QCOMPARE(box.minY, 2.0);
        QCOMPARE(box.maxY, 3.0);
        QCOMPARE(box.minZ, 4.0);
        QCOMPARE(box.maxZ, 5.0);
        // The two-point constructor takes the minimum corner first, then the maximum corner.
        QCOMPARE(BoundingBox(Point(0, 2, 4), Point(1, 3, 5)), box);
        QCOMPARE(box.minPoint(), Point(0, 2, 4));
    }

    void measures()
    {
        const BoundingBox box(-1, 3, 0, 2, 1, 2);
        QCOMPARE(box.center(), Point(1, 1, 1.5));
        QCOMPARE(box.volume(), 8.0);
        // The sides are 4, 2 and 1, hence 16 + 4 + 1 = 21 under the root.
        QCOMPARE(box.diagonal(), std::sqrt(21.0));
        // An inverted box has no validity test in volume.
        QCOMPARE(BoundingBox(1, 0, 0, 1, 0, 1).volume(), -1.0);
    }

    void extendByBox()
    {
        BoundingBox box = unitCubeAt(0, 0, 0);
        // The limits of an empty box lose each comparison, so adding one changes nothing.
        box.extend(BoundingBox());
        QCOMPARE(box, unitCubeAt(0, 0, 0));
        box.extend(BoundingBox(-2, -1, 0.5, 4, 0.2, 0.3));
        // Only the smaller x and the larger y reach outside the cube; the other limits stay.
        QCOMPARE(box, BoundingBox(-2, 1, 0, 4, 0, 1));

        BoundingBox empty;
        empty.extend(unitCubeAt(5, 6, 7));
        QCOMPARE(empty, unitCubeAt(5, 6, 7));
        QCOMPARE(BoundingBox::fromTriangle(Point(1, 0, 5), Point(-1, 2, 0), Point(0, 1, 3)),
            BoundingBox(-1, 1, 0, 2, 0, 5));
    }

    void enlarge_data()
    {
        QTest::addColumn<BoundingBox>("box");
        QTest::addColumn<double>("margin");
        QTest::addColumn<BoundingBox>("expected");
        // An empty box with a positive margin counts as a point at the origin, giving -1 to 1 on
        // each axis.
        QTest::newRow("empty becomes cube")
            << BoundingBox() << 1.0 << BoundingBox(-1, 1, -1, 1, -1, 1);
        QTest::newRow("empty by negative margin stays empty")
            << BoundingBox() << -1.0 << BoundingBox();
        QTest::newRow("grows every side")
            << unitCubeAt(0, 0, 0) << 0.5 << BoundingBox(-0.5, 1.5, -0.5, 1.5, -0.5, 1.5);
        QTest::newRow("shrinks every side") << BoundingBox(0, 4, 0, 2, 0, 1) << -0.25
                                            << BoundingBox(0.25, 3.75, 0.25, 1.75, 0.25, 0.75);
        // Minimum and maximum meet at 0.5. Equal limits are still valid; only a minimum above its
        // maximum empties the box.
        QTest::newRow("shrunk to zero thickness is valid")
            << unitCubeAt(0, 0, 0) << -0.5 << BoundingBox(0.5, 0.5, 0.5, 0.5, 0.5, 0.5);
        QTest::newRow("shrunk past itself is empty")
            << unitCubeAt(0, 0, 0) << -1.0 << BoundingBox();
        // z would run from 0.1 to 0. The whole box is reset, although x and y would still span 0.1
        // to 9.9.
        QTest::newRow("one thin side empties all")
            << BoundingBox(0, 10, 0, 10, 0, 0.1) << -0.1 << BoundingBox();
    }
    void enlarge()
    {
        QFETCH(BoundingBox, box);
        QFETCH(double, margin);
        QFETCH(BoundingBox, expected);
        box.enlarge(margin);
        QCOMPARE(box, expected);
    }

    void corners()
    {
        const BoundingBox box(0, 1, 0, 2, 0, 3);
        // The lower face comes first, counter-clockwise seen from above, then the upper face in
        // the same order, so corner i + 4 lies above corner i.
        const QList<Point> expected = {Point(0, 0, 0), Point(1, 0, 0), Point(1, 2, 0),
            Point(0, 2, 0), Point(0, 0, 3), Point(1, 0, 3), Point(1, 2, 3), Point(0, 2, 3)};
        QCOMPARE(box.corners(), expected);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(box.corner(i), expected.at(i));
        // An index outside 0 to 7 gives the origin, which may also be a real corner, as it is for
        // this box.
        QCOMPARE(box.corner(8), Point(0, 0, 0));
        QCOMPARE(box.corner(-1), Point(0, 0, 0));
        QCOMPARE(BoundingBox(1, 0, 0, 1, 0, 1).corners(), QList<Point>());
    }

    void containsIsInclusive()
    {
        const BoundingBox box = unitCubeAt(0, 0, 0);
        QVERIFY(box.contains(Point(1, 1, 1), 0));
        QVERIFY(box.contains(Point(0, 0.5, 0), 0));
        QVERIFY(!box.contains(Point(1.01, 0.5, 0.5), 0));
        // The tolerance widens the box on both sides of an axis: x may reach 1.01 and z may fall
        // to -0.01.
        QVERIFY(box.contains(Point(1.01, 0.5, -0.01), 0.01));
        // A negative tolerance shrinks the box. Here the limits cross at the middle and even the
        // center falls outside.
        QVERIFY(!box.contains(Point(0.5, 0.5, 0.5), -0.5 - 1e-9));
        // A tolerance does not bring an empty box to life, unlike a positive margin in enlarge.
        QVERIFY(!BoundingBox().contains(Point(0, 0, 0), 1));
    }

    void equality()
    {
        const BoundingBox box(0, 1, 2, 3, 4, 5);
        QVERIFY(box == box);
        QVERIFY(box == BoundingBox(0, 1, 2, 3, 4, 5));
        QVERIFY(box != BoundingBox(0, 1, 2, 3, 4, 5.0000001));
        QVERIFY(BoundingBox() == BoundingBox());

        // Differs by 0.25 in minX and maxZ. That value is exact in binary, so the limit itself can
        // be tested: 0.25 passes and 0.2499 does not.
        const BoundingBox near(0.25, 1, 2, 3, 4, 4.75);
        QVERIFY(BoundingBox::isEqual(box, near, 0.25));
        QVERIFY(box.isEqual(near, 0.25));
        QVERIFY(!BoundingBox::isEqual(box, near, 0.2499));
        QVERIFY(!BoundingBox::isEqual(box, BoundingBox(0, 1, 2, 3, 4.5, 5), 0.25));
    }

    void intersects_data()
    {
        QTest::addColumn<BoundingBox>("a");
        QTest::addColumn<BoundingBox>("b");
        QTest::addColumn<double>("tol");
        QTest::addColumn<bool>("anyOverlap");
        QTest::addColumn<bool>("expected");

        const BoundingBox big(0, 10, 0, 10, 0, 10);
        const BoundingBox inner(2, 3, 2, 3, 2, 3);
        QTest::newRow("inside, any overlap") << big << inner << 0.0 << true << true;
        // Without anyOverlap a box wholly inside the other does not count as intersecting,
        // whichever of the two is passed first.
        QTest::newRow("inner in outer") << inner << big << 0.0 << false << false;
        QTest::newRow("outer around inner") << big << inner << 0.0 << false << false;
        QTest::newRow("crossing") << unitCubeAt(0, 0, 0) << unitCubeAt(0.5, 0.5, 0.5) << 0.0
                                  << false << true;
        // Equal boxes count as intersecting despite containing each other; the next row extends
        // this to boxes equal within the tolerance.
        QTest::newRow("equal") << big << big << 0.0 << false << true;
        QTest::newRow("equal within tol")
            << big << BoundingBox(0, 10, 0, 10, 0, 10.0005) << 0.001 << false << true;
        QTest::newRow("shared face, tol 0")
            << unitCubeAt(0, 0, 0) << unitCubeAt(1, 0, 0) << 0.0 << true << true;
        // A positive tolerance asks for an overlap deeper than itself, so mere contact fails. A
        // negative one bridges gaps: 0.005 passes at -0.01, while 0.02 does not.
        QTest::newRow("shared face, positive tol")
            << unitCubeAt(0, 0, 0) << unitCubeAt(1, 0, 0) << 0.001 << true << false;
        QTest::newRow("gap within negative tol")
            << unitCubeAt(0, 0, 0) << unitCubeAt(1.005, 0, 0) << -0.01 << true << true;
        QTest::newRow("gap beyond negative tol")
            << unitCubeAt(0, 0, 0) << unitCubeAt(0, 0, 1.02) << -0.01 << true << false;
        // A gap on a single axis is enough to separate two boxes.
        QTest::newRow("apart on y only")
            << unitCubeAt(0, 0, 0) << unitCubeAt(0.5, 1.5, 0.5) << 0.0 << true << false;
        QTest::newRow("touching face, not contained")
            << unitCubeAt(0, 0, 0) << unitCubeAt(1, 0, 0) << 0.0 << false << true;
        // Touching a face from the inside still counts as contained.
        QTest::newRow("inside flush with a face")
            << big << BoundingBox(0, 1, 2, 3, 2, 3) << 0.0 << false << false;
        QTest::newRow("close neighbour with negative tol")
            << unitCubeAt(0, 0, 0) << unitCubeAt(1.005, 0, 0) << -0.01 << false << true;
        QTest::newRow("empty box") << big << BoundingBox() << -1.0 << true << false;
    }
    void intersects()
    {
        QFETCH(BoundingBox, a);
        QFETCH(BoundingBox, b);
        QFETCH(double, tol);
        QFETCH(bool, anyOverlap);
        QFETCH(bool, expected);
        QCOMPARE(BoundingBox::intersects(a, b, tol, anyOverlap), expected);
        QCOMPARE(a.intersects(b, tol, anyOverlap), expected);
    }

    void intersection()
    {
        const BoundingBox overlap
            = BoundingBox::intersection(unitCubeAt(0, 0, 0), BoundingBox(0.5, 3, -1, 0.25, 0, 1));
        // Takes the larger minimum and the smaller maximum per axis: x from 0.5 to 1, y from 0 to
        // 0.25.
        QCOMPARE(overlap, BoundingBox(0.5, 1, 0, 0.25, 0, 1));

        const BoundingBox apart
            = BoundingBox::intersection(unitCubeAt(0, 0, 0), unitCubeAt(3, 0, 0));
        QVERIFY(!apart.isValid());
        // Disjoint boxes give an inverted box with its limits kept, not the empty default. Ask
        // isValid rather than comparing with BoundingBox().
        QCOMPARE(apart, BoundingBox(3, 1, 0, 1, 0, 1));
    }

    void distance_data()
    {
        QTest::addColumn<BoundingBox>("other");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("distance2D");
        QTest::newRow("overlapping") << unitCubeAt(0.5, 0.5, 0.5) << 0.0 << 0.0;
        QTest::newRow("shared face") << unitCubeAt(1, 0, 0) << 0.0 << 0.0;
        // The gaps are 4 - 1 = 3 on x and 0 - (-4) = 4 on y, so the distance is 5.
        QTest::newRow("apart in x and y") << unitCubeAt(4, -5, 0) << 5.0 << 5.0;
        // The upper side lies at -2, a gap of 2 that exists only on z and so drops out of the plan
        // distance.
        QTest::newRow("below") << unitCubeAt(0, 0, -3) << 2.0 << 0.0;
        QTest::newRow("apart on all axes")
            << unitCubeAt(-3, 3, 4) << std::sqrt(4.0 + 4 + 9) << std::sqrt(8.0);
    }
    void distance()
    {
        QFETCH(BoundingBox, other);
        QFETCH(double, distance);
        QFETCH(double, distance2D);
        const BoundingBox box = unitCubeAt(0, 0, 0);
        QCOMPARE(box.distance(other), distance);
        QCOMPARE(other.distance(box), distance);
        QCOMPARE(box.distance2D(other), distance2D);
    }

    void variantMap()
    {
        const BoundingBox box(0, 1, 2, 3, 4, 5);
        const QVariantMap map = box.toVariantMap();
        QCOMPARE(map,
            QVariantMap({{"minX", 0.0}, {"minY", 2.0}, {"minZ", 4.0}, {"maxX", 1.0}, {"maxY", 3.0},
                {"maxZ", 5.0}}));
        QCOMPARE(map.value("maxY").userType(), int(QMetaType::Double));
        // The argument lists the keys to leave out, and a name that is no limit has no effect.
        // QVariantMap sorts its keys, hence the order.
        QCOMPARE(box.toVariantMap({"minX", "maxZ", "other"}).keys(),
            QStringList({"maxX", "maxY", "minY", "minZ"}));

        BoundingBox read;
        QVERIFY(read.fromVariantMap(map));
        QCOMPARE(read, box);

        BoundingBox partial = box;
        // Text is converted to a number, unknown keys are skipped, and limits without a key keep
        // their values. One usable key is enough for success.
        QVERIFY(partial.fromVariantMap({{"minX", "-7.5"}, {"unknown", 1}}));
        QCOMPARE(partial, BoundingBox(-7.5, 1, 2, 3, 4, 5));
        // A map without usable keys reports false and leaves the box alone.
        QVERIFY(!partial.fromVariantMap(QVariantMap()));
        QCOMPARE(partial, BoundingBox(-7.5, 1, 2, 3, 4, 5));
    }

    void writeXml()
    {
        QString text;
        QXmlStreamWriter writer(&text);
        BoundingBox(-0.5, 123456.789, 1e-7, 2, 0, 1.23456789).writeXml(writer);
        // Numbers are written with six significant digits, so 123456.789 becomes 123457. The
        // attributes list all minima before the maxima.
        QCOMPARE(text,
            QStringLiteral("<geo3dBBox minX=\"-0.5\" minY=\"1e-07\" minZ=\"0\" maxX=\"123457\" "
                           "maxY=\"2\" maxZ=\"1.23457\"/>"));
    }

    void xmlRoundTripKeepsSixDigits()
    {
        QString text;
        {
            QXmlStreamWriter writer(&text);
            writer.writeStartElement("mesh");
            writer.writeEmptyElement("other");
            // A decoy: readXml has to pass over this element and pick its own by name.
            writer.writeAttribute("minX", "99");
            BoundingBox(0.1, 1.23456789, -3, 3, 0, 0).writeXml(writer);
            writer.writeEndElement();
        }
        QXmlStreamReader reader(text);
        BoundingBox box;
        QVERIFY(box.readXml(reader));
        // The reader is left on an end tag, having read the element to its close.
        QVERIFY(reader.isEndElement());
        QCOMPARE(box.minX, 0.1);
        QCOMPARE(box.maxX, 1.23457);
        QCOMPARE(box, BoundingBox(0.1, 1.23457, -3, 3, 0, 0));
    }

    void readXmlFaults()
    {
        // Missing and malformed attributes read as 0.
        QXmlStreamReader partial(
            QStringLiteral("<geo3dBBox minX=\"x1\" maxX=\"2\" maxY=\"3\" maxZ=\"4\"/>"));
        // Filled with nines so that limits left unread would show.
        BoundingBox box(9, 9, 9, 9, 9, 9);
        QVERIFY(box.readXml(partial));
        QCOMPARE(box, BoundingBox(0, 2, 0, 3, 0, 4));

        // Input that ends before the closing tag keeps what was read.
        QXmlStreamReader truncated(QStringLiteral(
            "<mesh><geo3dBBox minX=\"1\" minY=\"2\" minZ=\"3\" maxX=\"4\" maxY=\"5\" "
            "maxZ=\"6\">"));
        BoundingBox kept;
        // False does not mean unchanged: the attributes were taken over before the input ended.
        // Only when the element is absent, as below, does the box keep its old values.
        QVERIFY(!kept.readXml(truncated));
        QCOMPARE(kept, BoundingBox(1, 4, 2, 5, 3, 6));

        QXmlStreamReader without(QStringLiteral("<mesh><point/></mesh>"));
        BoundingBox untouched = unitCubeAt(0, 0, 0);
        QVERIFY(!untouched.readXml(without));
        QCOMPARE(untouched, unitCubeAt(0, 0, 0));
    }

    void sphereFromBox()
    {
        const geometry3D::Sphere sphere
            = geometry3D::Sphere::fromBox(BoundingBox(0, 2, 0, 4, 0, 4));
        QCOMPARE(sphere.center, Point(1, 2, 2));
        // The radius is half the diagonal, sqrt(4 + 16 + 16) / 2 = 3, so the sphere passes through
        // the corners.
        QCOMPARE(sphere.radius, 3.0);
        const geometry3D::Sphere set(Point(1, 2, 3), 4);
        QCOMPARE(set.center, Point(1, 2, 3));
        QCOMPARE(set.radius, 4.0);
    }
};

VELMAR_TEST(TestBoundingBox)
#include "tst_boundingbox.moc"
