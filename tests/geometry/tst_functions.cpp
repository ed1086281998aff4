/*
 * Checks three kinds of curve: a piecewise linear function kept as sorted points, a polynomial
 * through equally spaced values, and a smooth cubic interpolation between samples. Slots ending in
 * _data fill a table, and Qt Test runs the slot of the matching name once per row, which fetches
 * the columns by name. Curves are built from point lists and turned back into lists, so a test can
 * compare the whole state of a curve in one step. No state is shared between tests.
 */
#include <geometry/functions.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>
#include <limits>

using numerics::FunctionLinearSegments;
using numerics::Point2D;

namespace {

// NaN compares unequal to everything and is neither below nor above a limit, so range checks and
// searches for x need a defined answer for it.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Builds the curve through addPoint, so every test using it also depends on insertion. The input
// order need not be ascending, and a repeated x leaves one point with the later y.
FunctionLinearSegments function(const QVector<Point2D>& points)
{
    FunctionLinearSegments f;
    for (const Point2D& p : points)
        f.addPoint(p);
    return f;
}

// Reads the points back in stored order, which lets a comparison catch a wrong order or a surplus
// point as well as a wrong value.
QVector<Point2D> pointsOf(const FunctionLinearSegments& f)
{
    QVector<Point2D> points;
    for (int i = 0; i < f.size(); ++i)
        points.append(f.point(i));
    return points;
}

} // namespace

namespace numerics {

// Exact comparison without tolerance. It sits in the namespace of Point2D so that
// argument-dependent lookup finds it from inside QVector's comparison and QCOMPARE.
bool operator==(const Point2D& a, const Point2D& b)
{
    return a.x == b.x && a.y == b.y;
}

// QCOMPARE finds this by argument-dependent lookup to print both points when they differ. It frees
// the text with delete[], hence qstrdup: the buffer behind qPrintable dies with the statement. By
// default arg gives six significant digits, so points that differ further down print alike.
char* toString(const Point2D& p)
{
    return qstrdup(qPrintable(QStringLiteral("(%1, %2)").arg(p.x).arg(p.y)));
}

} // namespace numerics

// Lets QVector<Point2D> be a test table column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(numerics::Point2D)

class TestFunctionLinearSegments : public QObject
{
    Q_OBJECT

private slots:
    void value_data()
    {
        QTest::addColumn<QVector<Point2D>>("points");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");

        // Slope 0.5, so x = 5 gives 2.5.
        const QVector<Point2D> line {Point2D(0, 0), Point2D(10, 5)};
        QTest::newRow("inside") << line << 5.0 << 2.5;
        QTest::newRow("first point") << line << 0.0 << 0.0;
        QTest::newRow("last point") << line << 10.0 << 5.0;
        // Outside its points the curve is 0 and does not continue with the end value: x = 11 gives
        // 0, although the last y is 5.
        QTest::newRow("left of the range") << line << -1.0 << 0.0;
        QTest::newRow("right of the range") << line << 11.0 << 0.0;
        QTest::newRow("NaN") << line << notANumber << 0.0;

        // The slopes are 0.1 and -0.1: 20 + 20 * 0.1 = 22 at x = 120, and 25 - 50 * 0.1 = 20 at x
        // = 200. The non-zero first y tells a real hit on the first point from the 0 returned
        // outside the range.
        const QVector<Point2D> profile {Point2D(100, 20), Point2D(150, 25), Point2D(300, 10)};
        QTest::newRow("first segment") << profile << 120.0 << 22.0;
        QTest::newRow("inner point") << profile << 150.0 << 25.0;
        QTest::newRow("second segment") << profile << 200.0 << 20.0;
        QTest::newRow("first point of three") << profile << 100.0 << 20.0;

        // A single point spans no segment, so the value is 0 even at its own x, not 7.
        QTest::newRow("one point, at it") << QVector<Point2D> {Point2D(3, 7)} << 3.0 << 0.0;
        QTest::newRow("empty") << QVector<Point2D>() << 0.0 << 0.0;
    }
    void value()
    {
        QFETCH(QVector<Point2D>, points);
        QFETCH(double, x);
        QFETCH(double, expected);

        // QCOMPARE on doubles allows a relative error of about 1e-12. Where 0 is expected that
        // leaves no slack, so the result has to be exactly 0.
        QCOMPARE(function(points).value(x), expected);
    }

    void addPointKeepsAscendingX()
    {
        FunctionLinearSegments f = function({Point2D(0, 0), Point2D(10, 5)});
        // The straight line would give 2.5 at x = 5; the value 1 shows that the new point now
        // splits the segment.
        f.addPoint(5, 1);
        QCOMPARE(f.size(), 3);
        QCOMPARE(f.value(5), 1.0);
        // An x that is already present replaces the y, so the size stays 3.
        f.addPoint(Point2D(5, 2));
        QCOMPARE(f.size(), 3);
        QCOMPARE(f.value(5), 2.0);

        // In turn: a point before the first, one between two others, one with NaN as x that is
        // dropped, and one that replaces the y at 0. Three points therefore become five.
        f.addPoint(-4, 9);
        f.addPoint(7, 3);
        f.addPoint(notANumber, 1);
        f.addPoint(0, -1);
        QCOMPARE(pointsOf(f),
            (QVector<Point2D> {
                Point2D(-4, 9), Point2D(0, -1), Point2D(5, 2), Point2D(7, 3), Point2D(10, 5)}));
        // Indices one past the end and below zero give a default point instead of reading out of
        // bounds.
        QCOMPARE(f.point(5), Point2D());
        QCOMPARE(f.point(-1), Point2D());
    }

    void range()
    {
        FunctionLinearSegments f;
        // An empty curve has its limits reversed, minimum above maximum, so it covers no x and the
        // first point added sets both.
        QCOMPARE(f.minX(), std::numeric_limits<double>::max());
        QCOMPARE(f.maxX(), -std::numeric_limits<double>::max());
        f.addPoint(3, 7);
        QCOMPARE(f.minX(), 3.0);
        QCOMPARE(f.maxX(), 3.0);
        f.addPoint(-2, 0);
        QCOMPARE(f.minX(), -2.0);
        QCOMPARE(f.maxX(), 3.0);
    }

    // Changes a copy and an assigned curve, then checks that the source still has its two points.
    // A shared buffer without detaching would show up here.
    void copiesAreIndependent()
    {
        const FunctionLinearSegments f = function({Point2D(0, 0), Point2D(10, 5)});
        FunctionLinearSegments copy = f;
        copy.addPoint(5, 9);
        FunctionLinearSegments assigned;
        assigned = f;
        assigned.addPoint(0, 4);
        QCOMPARE(pointsOf(f), (QVector<Point2D> {Point2D(0, 0), Point2D(10, 5)}));
        QCOMPARE(copy.size(), 3);
        QCOMPARE(assigned.value(0), 4.0);
    }

    void merged_data()
    {
        QTest::addColumn<QVector<Point2D>>("mine");
        QTest::addColumn<QVector<Point2D>>("theirs");
        QTest::addColumn<QVector<Point2D>>("expected");

        // At x = 10 the y of 10 gives way to 20, and the point appears once in the result.
        QTest::newRow("shared x: the other's y wins")
            << QVector<Point2D> {Point2D(0, 0), Point2D(10, 10)}
            << QVector<Point2D> {Point2D(10, 20), Point2D(20, 0)}
            << QVector<Point2D> {Point2D(0, 0), Point2D(10, 20), Point2D(20, 0)};
        QTest::newRow("interleaved")
            << QVector<Point2D> {Point2D(0, 1), Point2D(4, 2), Point2D(8, 3)}
            << QVector<Point2D> {Point2D(2, 5), Point2D(4, 6), Point2D(9, 7)}
            << QVector<Point2D> {
                   Point2D(0, 1), Point2D(2, 5), Point2D(4, 6), Point2D(8, 3), Point2D(9, 7)};
        QTest::newRow("other empty") << QVector<Point2D> {Point2D(1, 1)} << QVector<Point2D>()
                                     << QVector<Point2D> {Point2D(1, 1)};
    }
    void merged()
    {
        QFETCH(QVector<Point2D>, mine);
        QFETCH(QVector<Point2D>, theirs);
        QFETCH(QVector<Point2D>, expected);

        // f is const and compared with its input afterwards: merged returns a new curve and leaves
        // its operand alone.
        const FunctionLinearSegments f = function(mine);
        QCOMPARE(pointsOf(f.merged(function(theirs))), expected);
        QCOMPARE(pointsOf(f), mine);
    }

    // Cumulative curves are summed: a point at every x of either, both values added there,
    // each function 0 outside its own range.
    void plusAssignSums_data()
    {
        QTest::addColumn<QVector<Point2D>>("mine");
        QTest::addColumn<QVector<Point2D>>("theirs");
        QTest::addColumn<QVector<Point2D>>("expected");

        // At x = 5 the first curve is interpolated, 5 + 5 = 10. At 10 the second is, 10 + 5 = 15.
        // At 20 the first has ended and adds 0, which leaves 5.
        QTest::newRow("overlapping")
            << QVector<Point2D> {Point2D(0, 0), Point2D(10, 10)}
            << QVector<Point2D> {Point2D(5, 5), Point2D(20, 5)}
            << QVector<Point2D> {Point2D(0, 0), Point2D(5, 10), Point2D(10, 15), Point2D(20, 5)};
        QTest::newRow("shared x") << QVector<Point2D> {Point2D(0, 1), Point2D(10, 1)}
                                  << QVector<Point2D> {Point2D(0, 2), Point2D(10, 4)}
                                  << QVector<Point2D> {Point2D(0, 3), Point2D(10, 5)};
        // An empty curve is 0 everywhere, so the sum is the other operand, including its point
        // with y = 0.
        QTest::newRow("into an empty curve")
            << QVector<Point2D>() << QVector<Point2D> {Point2D(-1, 0), Point2D(3, 6)}
            << QVector<Point2D> {Point2D(-1, 0), Point2D(3, 6)};
    }
    void plusAssignSums()
    {
        QFETCH(QVector<Point2D>, mine);
        QFETCH(QVector<Point2D>, theirs);
        QFETCH(QVector<Point2D>, expected);

        FunctionLinearSegments f = function(mine);
        f += function(theirs);
        QCOMPARE(pointsOf(f), expected);
    }

    // Both operands are the same object, so the sum must not read points it has already changed.
    // Each y doubles once: 1 to 2 and 3 to 6.
    void plusAssignItself()
    {
        FunctionLinearSegments f = function({Point2D(0, 1), Point2D(2, 3)});
        f += f;
        QCOMPARE(pointsOf(f), (QVector<Point2D> {Point2D(0, 2), Point2D(2, 6)}));
    }
};

// Covers the straight line given by its end values and the polynomial given by a vector of values,
// both over an interval from a to b.
class TestFunction1D : public QObject
{
    Q_OBJECT

private slots:
    void straightLine_data()
    {
        QTest::addColumn<double>("y0");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");

        // The line has y0 at a and y1 at b. Halfway between 100 and 200 it gives 255 * 50 / 100 =
        // 127.5.
        QTest::newRow("middle") << 0.0 << 255.0 << 100.0 << 200.0 << 150.0 << 127.5;
        QTest::newRow("start") << 0.0 << 255.0 << 100.0 << 200.0 << 100.0 << 0.0;
        QTest::newRow("end") << 0.0 << 255.0 << 100.0 << 200.0 << 200.0 << 255.0;
        // The line goes on past both ends: 255 * 150 / 100 = 382.5 at x = 250. Callers that need a
        // bounded result have to clamp it themselves.
        QTest::newRow("beyond the end, not clamped")
            << 0.0 << 255.0 << 100.0 << 200.0 << 250.0 << 382.5;
        QTest::newRow("before the start") << 0.0 << 255.0 << 100.0 << 200.0 << 50.0 << -127.5;
        QTest::newRow("intensity -2047") << 0.0 << 255.0 << -2047.0 << 2048.0 << -2047.0 << 0.0;
        QTest::newRow("intensity 2048") << 0.0 << 255.0 << -2047.0 << 2048.0 << 2048.0 << 255.0;
        // Slope -20 / 4 = -5, so one step right of a = -1 gives 10 - 5 = 5.
        QTest::newRow("falling") << 10.0 << -10.0 << -1.0 << 3.0 << 0.0 << 5.0;
    }
    void straightLine()
    {
        QFETCH(double, y0);
        QFETCH(double, y1);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, x);
        QFETCH(double, expected);

        const numerics::Function1DL2N line(y0, y1, a, b);
        QCOMPARE(line.value(x), expected);
        QCOMPARE(line.a(), a);
        QCOMPARE(line.b(), b);
    }

    // The cast truncates: 255 * 2047 / 4095 is about 127.47 and becomes 127, while 255 * 3047 /
    // 4095 is about 189.74 and becomes 189, where rounding would give 190.
    void intensityToGrey()
    {
        const numerics::Function1DL2N grey(0, 255, -2047, 2048);
        QCOMPARE(int(grey.value(0)), 127);
        QCOMPARE(int(grey.value(1000)), 189);
    }

    // Maps 4..10 onto -1..1 around the middle 7 with half width 3. Outside it is not clamped: (13
    // - 7) / 3 = 2. The stored values play no part.
    void normalize()
    {
        const numerics::Function1DL f(vmp::Vector(1, 2), 4, 10);
        QCOMPARE(f.normalize(4), -1.0);
        QCOMPARE(f.normalize(10), 1.0);
        QCOMPARE(f.normalize(7), 0.0);
        QCOMPARE(f.normalize(13), 2.0);
    }

    // Three values over 0..2 sit at x = 0, 1 and 2. The expected parabola is written out in
    // Lagrange form, where each term is 1 at its own node and 0 at the other two.
    void parabolaThroughThreeValues()
    {
        const double p = 1;
        const double q = 3;
        const double r = 2;
        const numerics::Function1DL f(vmp::Vector(p, q, r), 0, 2);
        // The last two positions lie outside the interval, where the same parabola continues: x =
        // 3 gives 1 - 9 + 6 = -2.
        for (double x : {0.0, 0.5, 1.0, 1.5, 2.0, 3.0, -1.0}) {
            const double expected
                = p * (x - 1) * (x - 2) / 2 - q * x * (x - 2) + r * x * (x - 1) / 2;
            QVERIFY2(qAbs(f.value(x) - expected) < 1e-12, qPrintable(QString::number(x)));
        }
        // Normalized 0 is the middle of the interval, x = 1, where the second value sits.
        QCOMPARE(f.valueNormalized(0), q);
    }

    // Five values over -3..5 are 2 apart in x and 0.5 apart in normalized coordinates, both ends
    // included. Both ways of addressing a node must return its value.
    void valuesSitAtEquallySpacedNodes()
    {
        const double values[] = {4, -1, 7, 2, 0.5};
        const numerics::Function1DL f(vmp::Vector(5, values), -3, 5);
        for (int i = 0; i < 5; ++i) {
            QVERIFY(qAbs(f.value(-3 + 2 * i) - values[i]) < 1e-12);
            QVERIFY(qAbs(f.valueNormalized(-1 + 0.5 * i) - values[i]) < 1e-12);
        }
    }

    // One value has no node spacing to divide by and gives a constant at any x, inside the
    // interval or not. No values give 0.
    void fewValues()
    {
        const double value = 6.5;
        const numerics::Function1DL constant(vmp::Vector(1, &value), 0, 1);
        QCOMPARE(constant.value(-20), 6.5);
        QCOMPARE(constant.valueNormalized(3), 6.5);
        const numerics::Function1DL none(vmp::Vector(), 0, 1);
        QCOMPARE(none.value(0.5), 0.0);
    }

    // Three nodes with two values cannot be interpolated and give 0. Surplus values are ignored:
    // the line from 1 at -1 to 2 at 1 gives 1 + 1.5 / 2 = 1.75 at 0.5, whatever the 9 is.
    void lagrangeNeedsAValuePerNode()
    {
        QCOMPARE(
            numerics::lagrangeInterpolation(0.5, vmp::Vector(-1, 0, 1), vmp::Vector(1, 2)), 0.0);
        QCOMPARE(
            numerics::lagrangeInterpolation(0.5, vmp::Vector(-1, 1), vmp::Vector(1, 2, 9)), 1.75);
    }
};

// Covers cubic interpolation over unevenly spaced samples, where the slope at an inner sample
// comes from its two neighbours.
class TestPiecewiseInterpolation : public QObject
{
    Q_OBJECT

private slots:
    void interpolate_data()
    {
        QTest::addColumn<QVector<double>>("xs");
        QTest::addColumn<QVector<double>>("ys");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");

        // The central slope at an inner sample is the difference of its neighbours: (1 - 0) / (3 -
        // 0) = 1/3 at x = 1, and (5 - 2) / (4 - 1) = 1 at x = 3.
        const QVector<double> xs {0, 1, 3, 4};
        const QVector<double> ys {0, 2, 1, 5};
        QTest::newRow("at sample 0") << xs << ys << 0.0 << 0.0;
        QTest::newRow("at sample 1") << xs << ys << 1.0 << 2.0;
        QTest::newRow("at sample 2") << xs << ys << 3.0 << 1.0;
        QTest::newRow("at the last sample") << xs << ys << 4.0 << 5.0;
        // Outside the samples the end value is held, unlike FunctionLinearSegments, which drops to
        // 0.
        QTest::newRow("left: first value") << xs << ys << -10.0 << 0.0;
        QTest::newRow("right: last value") << xs << ys << 4.5 << 5.0;
        // Slopes: secant 2 and central 1/3 on the first interval, central 1/3 and 1 on the
        // inner one, central 1 and secant 4 on the last.
        QTest::newRow("first interval") << xs << ys << 0.5 << 1.25 - 1.0 / 24;
        // Halfway, a cubic with end slopes m0 and m1 over width h is the mean of the end values
        // plus h * (m0 - m1) / 8. Here that is 1.5 + 2 * (1/3 - 1) / 8 = 4/3.
        QTest::newRow("inner interval") << xs << ys << 2.0 << 1.25 + 1.0 / 12;
        QTest::newRow("last interval") << xs << ys << 3.5 << 2.625;
        QTest::newRow("NaN") << xs << ys << notANumber << 0.0;
        QTest::newRow("no samples") << QVector<double>() << QVector<double>() << 1.0 << 0.0;
        QTest::newRow("no values") << xs << QVector<double>() << -1.0 << 0.0;
        // Positions without a value are left out, so the last usable sample is x = 1 and x = 3
        // lies to its right, giving 2.
        QTest::newRow("fewer values than positions") << xs << QVector<double> {0, 2} << 3.0 << 2.0;
        QTest::newRow("one sample, at it")
            << QVector<double> {2} << QVector<double> {7} << 2.0 << 7.0;
        QTest::newRow("two samples: cubic with secant slopes is the line")
            << QVector<double> {0, 4} << QVector<double> {1, 3} << 1.0 << 1.5;
    }
    void interpolate()
    {
        QFETCH(QVector<double>, xs);
        QFETCH(QVector<double>, ys);
        QFETCH(double, x);
        QFETCH(double, expected);

        const double result = numerics::piecewiseInterpolation(x, xs, ys);
        // The limit is absolute, so it also works where 0 is expected. Seventeen digits show any
        // difference between two doubles.
        QVERIFY2(qAbs(result - expected) < 1e-12, qPrintable(QString::number(result, 'g', 17)));
    }

    // Positions such as 0.1 have no exact binary form, so this checks that a sample's own x yields
    // its value without drift from the cubic terms.
    void samplesAreHitExactly()
    {
        const QVector<double> xs {0.1, 0.7, 1.3, 2.9, 3.3};
        const QVector<double> ys {3.7, -1.1, 0.3, 8.9, 2.2};
        for (int i = 0; i < xs.size(); ++i)
            QCOMPARE(numerics::piecewiseInterpolation(xs[i], xs, ys), ys[i]);
    }

    // Compares the difference quotient from each side of an inner sample with the central slope.
    // Equal slopes on both sides mean that neighbouring cubics join without a kink.
    void slopeIsContinuousAtInnerSamples()
    {
        const QVector<double> xs {0, 1, 3, 4};
        const QVector<double> ys {0, 2, 1, 5};
        // Small enough that the curvature error stays far below the limit of 1e-4, large enough
        // that round-off divided by h does too.
        const double h = 1e-6;
        const double expectedSlopes[] = {1.0 / 3, 1.0};
        for (int i = 1; i <= 2; ++i) {
            const double at = numerics::piecewiseInterpolation(xs[i], xs, ys);
            const double left = (at - numerics::piecewiseInterpolation(xs[i] - h, xs, ys)) / h;
            const double right = (numerics::piecewiseInterpolation(xs[i] + h, xs, ys) - at) / h;
            QVERIFY(qAbs(left - expectedSlopes[i - 1]) < 1e-4);
            QVERIFY(qAbs(right - expectedSlopes[i - 1]) < 1e-4);
        }
    }
};

// The generated code included at the end needs the full class definitions, so it has to come after
// them.
VELMAR_TEST(TestFunctionLinearSegments)
VELMAR_TEST(TestFunction1D)
VELMAR_TEST(TestPiecewiseInterpolation)
#include "tst_functions.moc"
