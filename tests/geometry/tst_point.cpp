/*
 * Checks 3D points, 2D points and vectors of variable length through three QtTest classes whose
 * methods build their own values and share no state. Where a method has a partner ending in _data,
 * QtTest runs the partner first to fill a table, then runs the method once per row, and QFETCH
 * picks the columns by name. Expected values are mostly small numbers worked out by hand, because
 * points compare exactly while QCOMPARE on two doubles allows a tiny relative error. The toString
 * overloads at the top are found by argument-dependent lookup when QCOMPARE has to print a
 * mismatch, so each must stay in the namespace of its type.
 */
#include <geometry/point2d.h>
#include <geometry/point3d.h>
#include <geometry/vector.h>

#include <testSupport/testregistry.h>

#include <QDataStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <cmath>
#include <limits>

using geometry3D::Point;

namespace geometry3D {

// QtTest releases the returned text with delete[], which is why it comes from qstrdup. Nine
// decimals are printed while equality is exact, so two points that differ by less than about 1e-9
// can look the same in a failure message.
char* toString(const Point& p)
{
    // The temporary behind qPrintable lives only until the end of this statement, so the copy has
    // to be made within it.
    return qstrdup(qPrintable(p.toString(9, QLatin1Char(';'))));
}

} // namespace geometry3D

namespace vmp {

// Prints as many components as the vector has, so a size mismatch shows up in the message: an
// empty vector gives "()", and (1, 2) gives "(1;2)".
char* toString(const Vector& v)
{
    QStringList parts;
    for (int i = 0; i < v.size(); ++i)
        parts << QString::number(v[i], 'g', 12);
    return qstrdup(qPrintable(QLatin1Char('(') + parts.join(QLatin1Char(';')) + QLatin1Char(')')));
}

} // namespace vmp

namespace {

// Inclusive, unlike the strict isNear() of the 3D point. A NaN coordinate makes the comparison
// false, so a broken result cannot pass as near.
bool near(const Point& a, const Point& b, double tol = 1e-12)
{
    return a.distance(b) <= tol;
}

} // namespace

// Lets QVariant carry a Point, which addColumn<Point> and QFETCH rely on. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(geometry3D::Point)

class TestPoint3D : public QObject
{
    Q_OBJECT

private slots:
    void arithmeticIsComponentwise()
    {
        // Halves and quarters of small integers have exact binary forms, so the exact point
        // comparison holds through each step here.
        const Point p(1, 2, 3);
        const Point q(4, -5, 6);
        QCOMPARE(p + q, Point(5, -3, 9));
        QCOMPARE(p - q, Point(-3, 7, -3));
        QCOMPARE(p * 2, Point(2, 4, 6));
        QCOMPARE(q / 2, Point(2, -2.5, 3));

        // r runs (1,2,3) -> (5,-3,9) -> (4,-4,8) -> (2,-2,4) -> (0.5,-0.5,1).
        Point r = p;
        r += q;
        r -= Point(1, 1, 1);
        QCOMPARE(r, Point(4, -4, 8));
        r *= 0.5;
        QCOMPARE(r, Point(2, -2, 4));
        r /= 4;
        QCOMPARE(r, Point(0.5, -0.5, 1));

        // The three scale overloads chain: (0.5,-0.5,1) -> (1,-1,2) by the uniform factor, ->
        // (1,-2,6) by the factors per axis, -> (2,-2,3) by the point's coordinates.
        r.scale(2);
        r.scale(1, 2, 3);
        r.scale(Point(2, 1, 0.5));
        QCOMPARE(r, Point(2, -2, 3));
        // Both translate overloads add: (2,-2,3) -> (3,0,6) -> (2,-1,5).
        r.translate(1, 2, 3);
        r.translate(Point(-1, -1, -1));
        QCOMPARE(r, Point(2, -1, 5));
    }

    void equalityIsExact()
    {
        QVERIFY(Point(0.1, 0.2, 0.3) == Point(0.1, 0.2, 0.3));
        // 0.1 + 0.2 gives 0.30000000000000004 in doubles, so this pair would count as equal if the
        // operator had any tolerance.
        QVERIFY(Point(0.1 + 0.2, 0, 0) != Point(0.3, 0, 0));
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // NaN differs from itself, and the point keeps that rule. A point holding NaN therefore
        // cannot be checked with QCOMPARE, only with std::isnan on a coordinate.
        QVERIFY(!(Point(nan, 0, 0) == Point(nan, 0, 0)));
        QCOMPARE(Point(), Point(0, 0, 0));
    }

    // Arguments i, j and k name the source of the new x, y and z. 0, 1 and 2 take an axis as it
    // is; -1, -2 and -3 take x, y and z negated, shifted by one because 0 has no negative. So (1,
    // 0, -3) turns (1,2,3) into (y, x, -z) = (2,1,-3).
    void reorderAxes_data()
    {
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("j");
        QTest::addColumn<int>("k");
        QTest::addColumn<Point>("expected");
        QTest::newRow("identity") << 0 << 1 << 2 << Point(1, 2, 3);
        QTest::newRow("swap and mirror") << 1 << 0 << -3 << Point(2, 1, -3);
        QTest::newRow("all mirrored") << -1 << -2 << -3 << Point(-1, -2, -3);
        QTest::newRow("repeated source") << 2 << 2 << 0 << Point(3, 3, 1);
        // Fails if the axes are overwritten one after another: with x already set to 3, y would
        // then read 3 instead of the old 1.
        QTest::newRow("rotated") << 2 << 0 << 1 << Point(3, 1, 2);
    }
    void reorderAxes()
    {
        QFETCH(int, i);
        QFETCH(int, j);
        QFETCH(int, k);
        QFETCH(Point, expected);
        Point p(1, 2, 3);
        p.reorderAxes(i, j, k);
        QCOMPARE(p, expected);
    }

    void vectorOperations()
    {
        // normalized() returns a copy and normalize() changes the point and returns its former
        // length. The 5.0 from the later normalize() call also proves that normalized() left p
        // alone.
        Point p(3, 0, 4);
        QCOMPARE(p.length(), 5.0);
        QCOMPARE(p.normalized(), Point(0.6, 0, 0.8));
        QCOMPARE(p.normalize(), 5.0);
        QCOMPARE(p, Point(0.6, 0, 0.8));

        // A point of length zero turns into NaN coordinates, so callers have to test the length
        // first. vmp::Vector behaves differently and stays zero.
        Point zero;
        zero.normalize();
        QVERIFY(std::isnan(zero.x));

        QCOMPARE(Point(1, 0, 0).cross(Point(0, 1, 0)), Point(0, 0, 1));
        // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
        QCOMPARE(Point(1, 2, 3).cross(Point(4, 5, 6)), Point(-3, 6, -3));
        // The sign depends on the order of the arguments: exchanging the first two flips 2 to -2.
        QCOMPARE(geometry3D::tripleProduct(Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 2)), 2.0);
        QCOMPARE(geometry3D::tripleProduct(Point(0, 1, 0), Point(1, 0, 0), Point(0, 0, 2)), -2.0);
    }

    void cosAngle()
    {
        // A vector without length has no direction; the answer is then 0, the same as for a right
        // angle, and not NaN.
        QCOMPARE(Point(1, 0, 0).cosAngle(Point(0, 0, 0)), 0.0);
        QCOMPARE(Point().cosAngle(Point(1, 0, 0)), 0.0);
        QCOMPARE(Point(1, 0, 0).cosAngle(Point(0, 3, 0)), 0.0);
        QCOMPARE(Point(1, 1, 0).cosAngle(Point(-2, -2, 0)), -1.0);
        // Parallel vectors whose quotient rounds above 1 must still be a valid cosine.
        const Point p(0.1, 0.1, 0.6);
        QCOMPARE(p.cosAngle(p * 7), 1.0);
        // This check does the real work: QCOMPARE accepts a cosine a few units in the last place
        // above 1, but acos of such a value is NaN.
        QVERIFY(!std::isnan(std::acos(p.cosAngle(p * 7))));
    }

    void nearnessIsStrictIn3DAndInclusiveIn2D()
    {
        // The points lie exactly 0.5 apart, a value binary holds exactly, so a tolerance of 0.5
        // separates "less than" from "less than or equal".
        const Point a(1, 1, 1);
        const Point b(1, 1.5, 1);
        QVERIFY(!a.isNear(b, 0.5));
        QVERIFY(a.isNear(b, 0.5000001));
        QVERIFY(!Point::isEqual(a, b, 0.5));
        QVERIFY(a.isEqual(b, 0.6));
        // The same distance and tolerance as in 3D, but here the limit itself counts as near.
        QVERIFY(geometry2D::Point(1, 1).isNear(geometry2D::Point(1, 1.5), 0.5));
        QVERIFY(!geometry2D::Point(1, 1).isNear(geometry2D::Point(1, 1.5), 0.4999999));
    }

    void distances()
    {
        // The differences are 3, 4 and 0, giving 25 squared and 5 as the distance, both for points
        // and for six plain coordinates.
        const Point a(1, 2, 3);
        const Point b(4, 6, 3);
        QCOMPARE(a.distance(b), 5.0);
        QCOMPARE(geometry3D::distance(a, b), 5.0);
        QCOMPARE(geometry3D::squaredDistance(a, b), 25.0);
        QCOMPARE(geometry3D::distance(1, 2, 3, 4, 6, 3), 5.0);
        QCOMPARE(geometry3D::squaredDistance(1, 2, 3, 4, 6, 3), 25.0);
        // The line is the x axis, so only y and z count: sqrt(9 + 16) = 5.
        QCOMPARE(Point(0, 3, 4).distanceToLine(Point(-1, 0, 0), Point(5, 0, 0)), 5.0);
    }

    void midpointAndCentroid()
    {
        QCOMPARE(Point::midpoint(Point(0, 0, 0), Point(2, -4, 6)), Point(1, -2, 3));
        const Point points[] = {Point(0, 0, 0), Point(3, 0, 0), Point(0, 6, 3)};
        // Each axis is averaged on its own: 3/3, 6/3, 3/3. A count of zero or less answers the
        // origin instead of dividing by it.
        QCOMPARE(Point::centroid(points, 3), Point(1, 2, 1));
        QCOMPARE(Point::centroid(points, 0), Point());
        QCOMPARE(Point::centroid(points, -1), Point());
        QCOMPARE(Point::centroid(QVector<Point> {Point(1, 1, 1), Point(3, 3, 3)}), Point(2, 2, 2));
        QCOMPARE(Point::centroid(QVector<Point>()), Point());
    }

    void conversions()
    {
        // Sources with fewer than three components fill up with zeros, and components after the
        // third are dropped, so going through a Point loses them.
        QCOMPARE(Point(geometry2D::Point(1, 2)), Point(1, 2, 0));
        const geometry2D::Point plan = Point(4, 5, 6).toPoint2D();
        QCOMPARE(plan.x, 4.0);
        QCOMPARE(plan.y, 5.0);
        QCOMPARE(Point(vmp::Vector(1, 2)), Point(1, 2, 0));
        const double four[] = {1, 2, 3, 4};
        QCOMPARE(Point(vmp::Vector(4, four)), Point(1, 2, 3));
        QCOMPARE(Point(vmp::Vector()), Point());
        QCOMPARE(Point(1, 2, 3).toVector(), vmp::Vector(1, 2, 3));
        QCOMPARE(Point(1, 2, 3).toVmpVector(), vmp::Vector(1, 2, 3));
        QCOMPARE(vmp::toPoint(vmp::Vector(7, 8, 9)), Point(7, 8, 9));
    }

    void closestPointOnSegment_data()
    {
        QTest::addColumn<Point>("p");
        QTest::addColumn<Point>("expected");
        QTest::addColumn<double>("distance");
        // The rows use the segment (0,0,0)-(4,0,0). Here the foot of the perpendicular would be x
        // = -2, so the answer is clamped to the start, at sqrt(4 + 1).
        QTest::newRow("before a") << Point(-2, 1, 0) << Point(0, 0, 0) << std::sqrt(5.0);
        QTest::newRow("beyond b") << Point(7, 0, 3) << Point(4, 0, 0) << std::sqrt(18.0);
        QTest::newRow("inside") << Point(1, 2, 0) << Point(1, 0, 0) << 2.0;
        QTest::newRow("on the segment") << Point(3, 0, 0) << Point(3, 0, 0) << 0.0;
    }
    void closestPointOnSegment()
    {
        QFETCH(Point, p);
        QFETCH(Point, expected);
        QFETCH(double, distance);
        // Starts at a position no row expects, so an output that was not written cannot pass.
        Point out(99, 99, 99);
        QCOMPARE(
            geometry3D::closestPointOnSegment(p, Point(0, 0, 0), Point(4, 0, 0), out), distance);
        QCOMPARE(out, expected);
        // A degenerate segment answers its single point.
        QCOMPARE(geometry3D::closestPointOnSegment(p, Point(1, 1, 1), Point(1, 1, 1), out),
            p.distance(Point(1, 1, 1)));
        // out still held the answer of the first call, so this also shows that the degenerate case
        // writes its output.
        QCOMPARE(out, Point(1, 1, 1));
    }

    void closestPointOnLineIsUnclamped()
    {
        // t is the position along the line as a fraction of the distance between the two given
        // points: x = 8 over a length of 4 gives 2. Values outside 0 to 1 are kept, and the
        // pointer may be left out, as in the second call.
        double t = 0;
        QCOMPARE(geometry3D::closestPointOnLine(Point(8, 3, 0), Point(0, 0, 0), Point(4, 0, 0), &t),
            Point(8, 0, 0));
        QCOMPARE(t, 2.0);
        QCOMPARE(geometry3D::closestPointOnLine(Point(-1, 0, 5), Point(0, 0, 0), Point(4, 0, 0)),
            Point(-1, 0, 0));
    }

    void closestPointOnLineVmp_data()
    {
        // A positive step snaps the picked point to multiples of that length from the start. With
        // step 3 on length 10 the stops are 0, 3, 6, 9 and the end: 5.0 / 3 = 1.67 goes to 6, 4.4
        // / 3 = 1.47 to 3, and a pick in the remainder after 9 goes to 10.
        QTest::addColumn<double>("along");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("expectedT");
        QTest::addColumn<Point>("expected");
        // Segment (0,0,0)-(10,0,0); the picked point lies at x = along, one unit off the line.
        QTest::newRow("within last remainder") << 9.5 << 3.0 << 1.0 << Point(10, 0, 0);
        QTest::newRow("nearest step") << 5.0 << 3.0 << 0.6 << Point(6, 0, 0);
        QTest::newRow("rounds down") << 4.4 << 3.0 << 0.3 << Point(3, 0, 0);
        // With step 0 nothing snaps, and t is the plain fraction 4.7 / 10.
        QTest::newRow("no step") << 4.7 << 0.0 << 0.47 << Point(4.7, 0, 0);
        // Off either end the point is clamped but t is neither clamped nor snapped: -2 / 10 stays
        // -0.2. A caller can thus tell a pick outside the segment from one at its end.
        QTest::newRow("before a") << -2.0 << 3.0 << -0.2 << Point(0, 0, 0);
        QTest::newRow("beyond b") << 13.0 << 3.0 << 1.3 << Point(10, 0, 0);
    }
    void closestPointOnLineVmp()
    {
        QFETCH(double, along);
        QFETCH(double, step);
        QFETCH(double, expectedT);
        QFETCH(Point, expected);
        double t = -99;
        const Point result = geometry3D::closestPointOnLineVmp(
            Point(along, 1, 0), Point(0, 0, 0), Point(10, 0, 0), step, &t);
        // Values such as 0.47 and 4.7 have no exact binary form, so the point and t are compared
        // with a small tolerance here.
        QVERIFY2(near(result, expected), qPrintable(result.toString(6, QLatin1Char(';'))));
        QVERIFY(std::fabs(t - expectedT) < 1e-12);
    }

    void angleAt_data()
    {
        QTest::addColumn<Point>("a");
        QTest::addColumn<Point>("b");
        QTest::addColumn<Point>("c");
        QTest::addColumn<double>("angle");
        // The angle is the change of direction at b between the legs a-b and b-c, not the inner
        // angle of the corner: going straight on gives 0 and turning back gives pi.
        QTest::newRow("straight") << Point(0, 0, 0) << Point(1, 0, 0) << Point(3, 0, 0) << 0.0;
        QTest::newRow("right") << Point(0, 0, 0) << Point(1, 0, 0) << Point(1, 5, 0) << M_PI / 2;
        QTest::newRow("reversal") << Point(0, 0, 0) << Point(1, 0, 0) << Point(-1, 0, 0) << M_PI;
        // The cosine of these collinear legs rounds just above 1.
        QTest::newRow("straight, rounding")
            << Point(0, 0, 0) << Point(0.1, 0.1, 0.3) << Point(0.1, 0.1, 0.3) * 3 << 0.0;
    }
    void angleAt()
    {
        QFETCH(Point, a);
        QFETCH(Point, b);
        QFETCH(Point, c);
        QFETCH(double, angle);
        // acos is steep near 1: a cosine just 1.1e-16 below 1 already gives an angle of about
        // 1.5e-8, so a much tighter limit would fail on rounding. A NaN angle fails the comparison
        // too.
        QVERIFY(std::fabs(geometry3D::angleAt(a, b, c) - angle) < 1e-7);
    }

    void findPoint()
    {
        // The first point within the tolerance wins, not the nearest. The query is 0.0009 from
        // index 1 and 0.0001 from index 2, yet 0.01 answers 1; only 0.0005 rules index 1 out and
        // answers 2.
        const QVector<Point> points {Point(0, 0, 0), Point(1, 0, 0), Point(1, 0.001, 0)};
        QCOMPARE(geometry3D::findPoint(points, Point(1, 0.0009, 0), 0.01), 1);
        QCOMPARE(geometry3D::findPoint(points, Point(1, 0.0009, 0), 0.0005), 2);
        QCOMPARE(geometry3D::findPoint(points, Point(5, 5, 5), 0.1), -1);
        QCOMPARE(geometry3D::findPoint(QVector<Point>(), Point(), 1.0), -1);

        Point a(2, 2, 2);
        Point b(3, 3, 3);
        const QList<Point*> pointers {&a, &b};
        QCOMPARE(geometry3D::findPoint(pointers, Point(3, 3, 3.05), 0.1), 1);
        // 3.1 - 3 comes out slightly above 0.1 in doubles, so this miss holds for a strict as well
        // as an inclusive limit.
        QCOMPARE(geometry3D::findPoint(pointers, Point(3, 3, 3.1), 0.1), -1);
    }

    void toString_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three decimals") << Point(1, -2.5, 0) << 3 << ";"
                                        << "1.000;-2.500;0.000";
        // A negative count falls back to six decimals.
        QTest::newRow("negative decimals") << Point(1, -2.5, 0) << -5 << ";"
                                           << "1.000000;-2.500000;0.000000";
        QTest::newRow("rounded") << Point(0.12345, 2, 3) << 2 << " "
                                 << "0.12 2.00 3.00";
        QTest::newRow("no decimals") << Point(1.6, 2, 3) << 0 << ","
                                     << "2,2,3";
    }
    void toString()
    {
        QFETCH(Point, point);
        QFETCH(int, decimals);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        // The function takes a single character, so a row's separator must not be empty; only its
        // first character is used.
        QCOMPARE(point.toString(decimals, separator.at(0)), expected);
    }

    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Point>("expected");
        QTest::newRow("plain") << "1.5;-2;3e2" << true << Point(1.5, -2, 300);
        // A comma is taken as the decimal sign when the text reads as a German number, and a dot
        // is then a group sign: "1.234,5" is 1234.5. Blanks around a part do not matter.
        QTest::newRow("German and blanks") << "1,5; 2 ;3" << true << Point(1.5, 2, 3);
        QTest::newRow("German groups") << "1.234,5;0;0" << true << Point(1234.5, 0, 0);
        // Reading stops at the first bad part: x keeps its 1, and z stays 0 although "3" would be
        // readable. With too few parts not even the good ones are kept.
        QTest::newRow("bad second part") << "1;x;3" << false << Point(1, 0, 0);
        QTest::newRow("too few parts") << "1;2" << false << Point();
        QTest::newRow("extra parts ignored") << "1;2;3;4" << true << Point(1, 2, 3);
        QTest::newRow("empty parts skipped") << ";;1;2;;3" << true << Point(1, 2, 3);
        QTest::newRow("empty") << "" << false << Point();
    }
    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(Point, expected);
        // Starts as the opposite of the expected flag, so the check fails if the function leaves
        // it untouched.
        bool converted = !ok;
        QCOMPARE(Point::fromString(text, QLatin1Char(';'), &converted), expected);
        QCOMPARE(converted, ok);
        QCOMPARE(Point::fromString(text, QLatin1Char(';')), expected);
    }

    void textRoundTrip()
    {
        // No coordinate has more than six decimals, so printing six loses nothing and the exact
        // comparison can hold. A seventh decimal would be cut off.
        const Point p(-12.345678, 0.000001, 98765.4321);
        bool ok = false;
        QCOMPARE(Point::fromString(p.toString(6, QLatin1Char(';')), QLatin1Char(';'), &ok), p);
        QVERIFY(ok);
    }

    void dataStream()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_8);
            out << Point(1.5, -2, 3) << Point(4, 5, 6);
        }
        // Two points of three 8-byte doubles, with no header or count in between. Anything added
        // to the stream format changes this size and makes stored data unreadable.
        QCOMPARE(bytes.size(), 48);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_8);
        // Reads the first value as a bare double to pin down that x comes first, then rewinds so
        // that both points can be read whole.
        double x = 0;
        in >> x;
        QCOMPARE(x, 1.5);
        in.device()->seek(0);
        Point a;
        Point b;
        in >> a >> b;
        QCOMPARE(a, Point(1.5, -2, 3));
        QCOMPARE(b, Point(4, 5, 6));
        QCOMPARE(in.status(), QDataStream::Ok);
    }

    void variantMap()
    {
        const QVariantMap map = Point(1, 2, 3).toVariantMap();
        QCOMPARE(map.keys(), (QStringList {"x", "y", "z"}));
        QCOMPARE(map.value("y").type(), QVariant::Double);

        Point p(7, 8, 9);
        // Keys that are absent leave their coordinate alone, so a partial map updates only z here.
        // The result is false if no known key is found, and keys are case-sensitive: "X" does not
        // count.
        QVERIFY(p.fromVariantMap({{"z", 1.5}}));
        QCOMPARE(p, Point(7, 8, 1.5));
        QVERIFY(!p.fromVariantMap(QVariantMap()));
        QVERIFY(!p.fromVariantMap({{"X", 1.0}}));
        QCOMPARE(p, Point(7, 8, 1.5));
        QVERIFY(p.fromVariantMap(map));
        QCOMPARE(p, Point(1, 2, 3));
    }

    void writeXml()
    {
        QString text;
        QXmlStreamWriter writer(&text);
        writer.writeStartElement("points");
        int ok = -5;
        // Coordinates are written with six significant digits, so 1.23456789 becomes 1.23457 and
        // XML does not preserve a point in full precision. Without the last argument the idx
        // attribute is omitted.
        Point::writeXml(Point(1.23456789, -2, 1e-7), ok, writer, 4);
        QCOMPARE(ok, 1);
        Point::writeXml(Point(1, 2, 3), ok, writer);
        writer.writeEndElement();
        QCOMPARE(text,
            QStringLiteral("<points><geo3dPoint idx=\"4\" X=\"1.23457\" Y=\"-2\" Z=\"1e-07\"/>"
                           "<geo3dPoint X=\"1\" Y=\"2\" Z=\"3\"/></points>"));
    }

    void readXml()
    {
        // Callers step past each point's end element before reading the next one.
        QXmlStreamReader reader(
            QStringLiteral("<list><geo3dPoint idx=\"7\" X=\"1.5\" Y=\"-2\" Z=\"3\"/>"
                           "<geo3dPoint X=\"4\" Z=\"6\"></geo3dPoint>"
                           "<geo3dPoint idx=\"x\" X=\"bad\" Y=\"1\" Z=\"1\"/></list>"));
        // The start values differ from the expected ones, so it shows whether a call sets the
        // coordinates or leaves them.
        Point p(9, 9, 9);
        int ok = 0;
        QCOMPARE(Point::readXml(p, ok, reader), 7);
        QCOMPARE(ok, 1);
        QCOMPARE(p, Point(1.5, -2, 3));
        QVERIFY(reader.isEndElement());
        // Called while still on the end element, it reads nothing: p keeps its values and the
        // index is -1, yet ok is 1. So ok alone does not prove that a point was read.
        QCOMPARE(Point::readXml(p, ok, reader), -1);
        QCOMPARE(ok, 1);
        QCOMPARE(p, Point(1.5, -2, 3));

        reader.readNext();
        QVERIFY(reader.isStartElement());
        QCOMPARE(Point::readXml(p, ok, reader), -1);
        QCOMPARE(ok, 1);
        // A missing attribute reads as 0 and does not keep the old y of -2. A missing idx gives
        // -1.
        QCOMPARE(p, Point(4, 0, 6));

        reader.readNext();
        // An idx that is present but no number gives 0, unlike the -1 of a missing one, and the
        // unreadable X becomes 0 as well without ok reporting it.
        QCOMPARE(Point::readXml(p, ok, reader), 0);
        QCOMPARE(ok, 1);
        QCOMPARE(p, Point(0, 1, 1));

        reader.readNext();
        // No point is left, which ok reports as -1. Asking again gives the same answer, so a
        // reading loop can end on ok.
        QCOMPARE(Point::readXml(p, ok, reader), -1);
        QCOMPARE(ok, -1);
        QCOMPARE(Point::readXml(p, ok, reader), -1);
        QCOMPARE(ok, -1);
    }

    void readXmlOfBrokenDocumentEnds()
    {
        // The point's tag is never closed, so the parser hits an error in the middle of it. The
        // call has to return and not wait for an end element; its answer equals that at a normal
        // end, and only hasError() tells the two apart.
        QXmlStreamReader reader(QStringLiteral("<list><geo3dPoint X=\"1\" Y=\"2\" Z=\"3\"</list>"));
        Point p;
        int ok = 0;
        QCOMPARE(Point::readXml(p, ok, reader), -1);
        QCOMPARE(ok, -1);
        QVERIFY(reader.hasError());
    }

    void xmlRoundTrip()
    {
        QString text;
        {
            QXmlStreamWriter writer(&text);
            writer.writeStartElement("points");
            int ok = 0;
            // Index 0 must be written like any other: if it were omitted as "no index", reading
            // would return -1. The coordinates have few digits because the XML format keeps only
            // six.
            Point::writeXml(Point(0.5, -1.25, 1000), ok, writer, 0);
            Point::writeXml(Point(3, 2, 1), ok, writer, 1);
            writer.writeEndElement();
        }
        QXmlStreamReader reader(text);
        Point p;
        int ok = 0;
        QCOMPARE(Point::readXml(p, ok, reader), 0);
        QCOMPARE(p, Point(0.5, -1.25, 1000));
        reader.readNext();
        QCOMPARE(Point::readXml(p, ok, reader), 1);
        QCOMPARE(p, Point(3, 2, 1));
    }
};

class TestVector : public QObject
{
    Q_OBJECT

private slots:
    void construction()
    {
        // One number is a size and gives zeros; a negative size gives an empty vector.
        const vmp::Vector zeros(4);
        QCOMPARE(zeros.size(), 4);
        QVERIFY(zeros.isZero(0.0));
        QCOMPARE(vmp::Vector(-3).size(), 0);
        QCOMPARE(vmp::Vector().size(), 0);

        const double values[] = {1, 2, 3, 4};
        const vmp::Vector v(4, values);
        QCOMPARE(v[3], 4.0);
        const vmp::Vector v3(1, 2, 3);
        QCOMPARE(v3.size(), 3);
        QCOMPARE(v3[2], 3.0);
        // Two or three plain numbers are components, even when they are integers: this is (5, 6),
        // not five elements of value 6.
        const vmp::Vector v2(5, 6);
        QCOMPARE(v2.size(), 2);
        QCOMPARE(v2[1], 6.0);
    }

    void copiesAreDeep()
    {
        vmp::Vector a(1, 2, 3);
        vmp::Vector b(a);
        b[0] = 10;
        QCOMPARE(a[0], 1.0);

        // The target starts with two elements and must take on the size of the source as well as
        // its values.
        vmp::Vector c(2);
        c = a;
        QCOMPARE(c, a);
        c[1] = 20;
        QCOMPARE(a[1], 2.0);

        // Assignment to itself must keep the values; releasing the old storage before copying
        // would lose them.
        vmp::Vector& self = c;
        c = self;
        QCOMPARE(c, vmp::Vector(1, 20, 3));

        // Shrinks to empty and then grows again, so assignment must cope with a target that has no
        // elements.
        c = vmp::Vector();
        QCOMPARE(c.size(), 0);
        QCOMPARE(c, vmp::Vector(0));
        c = a;
        QCOMPARE(c, a);
    }

    void arithmetic()
    {
        vmp::Vector v(1, 2, 3);
        v *= 2;
        QCOMPARE(v, vmp::Vector(2, 4, 6));
        // v goes (2,4,6) -> (0.5,1,1.5) -> (1.5,2,2.5) -> (1,2,2.5). The last check shows that the
        // binary operators return new vectors and leave v alone.
        v /= 4;
        QCOMPARE(v, vmp::Vector(0.5, 1, 1.5));
        v += vmp::Vector(1, 1, 1);
        v -= vmp::Vector(0.5, 0, 0);
        QCOMPARE(v, vmp::Vector(1, 2, 2.5));
        QCOMPARE(v + vmp::Vector(1, 1, 1), vmp::Vector(2, 3, 3.5));
        QCOMPARE(v - vmp::Vector(1, 1, 1), vmp::Vector(0, 1, 1.5));
        QCOMPARE(v * 2, vmp::Vector(2, 4, 5));
        QCOMPARE(v, vmp::Vector(1, 2, 2.5));
    }

    void shorterOperandCountsAsZero()
    {
        // The result keeps the left operand's size; only the overlap is read.
        const vmp::Vector sum = vmp::Vector(1, 2, 3) + vmp::Vector(10, 20);
        QCOMPARE(sum, vmp::Vector(11, 22, 3));
        // With the longer operand on the right, its third component is dropped: (1-1, 2-1).
        QCOMPARE(vmp::Vector(1, 2) - vmp::Vector(1, 1, 1), vmp::Vector(0, 1));
    }

    void normAndNormalize()
    {
        vmp::Vector v(3, 0, 4);
        QCOMPARE(v.norm(), 5.0);
        v.normalize();
        QCOMPARE(v, vmp::Vector(0.6, 0, 0.8));
        // A zero vector stays as it is, so no NaN arises as it does for geometry3D::Point.
        vmp::Vector zero(3);
        zero.normalize();
        QCOMPARE(zero, vmp::Vector(3));
        // The limit is inclusive and applies to each component by itself: the length of this
        // vector is about 0.0014, above the 0.001 allowed.
        QVERIFY(vmp::Vector(0.001, -0.001).isZero(0.001));
        QVERIFY(!vmp::Vector(0.001, -0.0011).isZero(0.001));
    }

    void equality()
    {
        // Differing sizes are unequal even if the extra component is 0, so the padding rule of +
        // and - does not apply to comparison.
        QVERIFY(vmp::Vector(1, 2) != vmp::Vector(1, 2, 0));
        QVERIFY(vmp::Vector(1, 2) != vmp::Vector(1, 2.0000001));
        QVERIFY(vmp::Vector() == vmp::Vector(-1));
    }

    void products()
    {
        QCOMPARE(vmp::dot(vmp::Vector(1, 2, 3), vmp::Vector(4, 5, 6)), 32.0);
        // Unequal sizes give 0, not the product of the overlap, which would be 1 + 4 = 5.
        QCOMPARE(vmp::dot(vmp::Vector(1, 2), vmp::Vector(1, 2, 3)), 0.0);
        QCOMPARE(vmp::cross(vmp::Vector(1, 0, 0), vmp::Vector(0, 1, 0)), vmp::Vector(0, 0, 1));
        QCOMPARE(vmp::cross(vmp::Vector(1, 2, 3), vmp::Vector(4, 5, 6)), vmp::Vector(-3, 6, -3));
        // Without three components on both sides the result is a zero vector of size 3, so a
        // caller can index it as usual.
        QCOMPARE(vmp::cross(vmp::Vector(1, 2), vmp::Vector(4, 5, 6)), vmp::Vector(0, 0, 0));
        QCOMPARE(vmp::cosAngle(vmp::Vector(1, 0), vmp::Vector(0, 0)), 0.0);
        QCOMPARE(vmp::cosAngle(vmp::Vector(1, 1), vmp::Vector(-3, -3)), -1.0);
        QCOMPARE(vmp::cosAngle(vmp::Vector(0.1, 0.1, 0.6), vmp::Vector(0.7, 0.7, 4.2)), 1.0);
    }
};

class TestPoint2D : public QObject
{
    Q_OBJECT

private slots:
    void arithmeticAndDistance()
    {
        geometry2D::Point p(1, 2);
        p *= 3;
        QCOMPARE(p.x, 3.0);
        QCOMPARE(p.y, 6.0);
        // (3,6) + (1,-2) = (4,4), which lies 3 and 4 away from (1,0), hence 5 and 25 below.
        const geometry2D::Point sum = p + geometry2D::Point(1, -2);
        QCOMPARE(sum.x, 4.0);
        QCOMPARE(sum.y, 4.0);
        const geometry2D::Point copy(sum);
        QCOMPARE(copy.distance(geometry2D::Point(1, 0)), 5.0);
        QCOMPARE(copy.squaredDistance(geometry2D::Point(1, 0)), 25.0);
        QCOMPARE(geometry2D::distance(4, 4, 1, 0), 5.0);
        QCOMPARE(geometry2D::squaredDistance(4, 4, 1, 0), 25.0);
        QCOMPARE(geometry2D::Point().x, 0.0);
    }

    void orientation()
    {
        const geometry2D::Point a(0, 0);
        const geometry2D::Point b(2, 0);
        // Twice the signed area of the triangle a, b, point: 2*1 - 0*1 = 2. It is positive to the
        // left of the direction a to b, negative to the right and 0 anywhere on the line, also
        // beyond b.
        QCOMPARE(geometry2D::Point(1, 1).orientation(a, b), 2.0);
        QCOMPARE(geometry2D::Point(1, -1).orientation(a, b), -2.0);
        QCOMPARE(geometry2D::Point(5, 0).orientation(a, b), 0.0);
    }

    void variantMap()
    {
        const QVariantMap map = geometry2D::Point(1.5, -2).toVariantMap();
        QCOMPARE(map.size(), 2);
        QCOMPARE(map.value("x").toDouble(), 1.5);
        QCOMPARE(map.value("y").type(), QVariant::Double);

        geometry2D::Point p(7, 8);
        // Text that reads as a number is converted, and x is left alone because its key is absent.
        // "z" is not a key in 2D, so a map holding just that is refused.
        QVERIFY(p.fromVariantMap({{"y", "2.5"}}));
        QCOMPARE(p.x, 7.0);
        QCOMPARE(p.y, 2.5);
        QVERIFY(!p.fromVariantMap({{"z", 1}}));
        QVERIFY(p.fromVariantMap(map));
        QCOMPARE(p.x, 1.5);
        QCOMPARE(p.y, -2.0);
    }

    void dataStream()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_8);
            out << geometry2D::Point(1.5, -2);
        }
        // Two 8-byte doubles without any header; reader and writer must set the same stream
        // version.
        QCOMPARE(bytes.size(), 16);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_8);
        geometry2D::Point p;
        in >> p;
        QCOMPARE(p.x, 1.5);
        QCOMPARE(p.y, -2.0);
    }
};

// Q_OBJECT classes defined in a source file need their generated moc code included at its end,
// after the class definitions.
VELMAR_TEST(TestPoint3D)
VELMAR_TEST(TestVector)
VELMAR_TEST(TestPoint2D)
#include "tst_point.moc"
