/*
 * Checks rounding, sign, factorial, tolerance comparison, random numbers and angle conversion,
 * with the stress on edge values. The rounding and angle tests run once per row of the data
 * function that precedes them; the others check fixed values directly.
 */
#include <basic/mathutils.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>
#include <limits>

class TestMathUtils : public QObject
{
    Q_OBJECT

private slots:
    void roundToStep_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("expected");
        QTest::newRow("negative down") << -2.6 << 1.0 << -3.0;
        QTest::newRow("half away from zero") << 2.5 << 1.0 << 3.0;
        QTest::newRow("negative half") << -2.5 << 1.0 << -3.0;
        // 1.3 / 0.25 is 5.2, which rounds to 5 steps, and 5 * 0.25 gives 1.25.
        QTest::newRow("quarter steps") << 1.3 << 0.25 << 1.25;
        // A step of zero or below means no rounding: the value comes back unchanged.
        QTest::newRow("step 0") << 2.345 << 0.0 << 2.345;
        QTest::newRow("negative step") << 2.345 << -1.0 << 2.345;
    }

    void roundToStep()
    {
        QFETCH(double, value);
        QFETCH(double, step);
        QFETCH(double, expected);
        QCOMPARE(basic::roundToStep(value, step), expected);
    }

    void roundDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        // The double nearest to 1.005 lies below it.
        QTest::newRow("1.005 to 2") << 1.005 << 2 << 1.0;
        // Negative decimals round to the left of the point, here to whole hundreds.
        QTest::newRow("hundreds") << 1234.0 << -2 << 1200.0;
        // 0.125 is exact in binary, so this is a true half and goes away from zero.
        QTest::newRow("negative half") << -0.125 << 2 << -0.13;
        QTest::newRow("none") << 2.5 << 0 << 3.0;
    }

    void roundDecimals()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(basic::roundDecimals(value, decimals), expected);
    }

    void signAndFactorial()
    {
        QCOMPARE(basic::sign(-0.1), -1);
        QCOMPARE(basic::sign(0.0), 0);
        // NaN is neither above nor below zero and counts as 0.
        QCOMPARE(basic::sign(std::numeric_limits<double>::quiet_NaN()), 0);
        QCOMPARE(basic::sign(7.0), 1);
        // Arguments below 1 give 1. At the other end, 12! is the largest factorial that fits a
        // 32-bit int.
        QCOMPARE(basic::factorial(-2), 1);
        QCOMPARE(basic::factorial(1), 1);
        QCOMPARE(basic::factorial(5), 120);
        QCOMPARE(basic::factorial(12), 479001600);
    }

    void isEqualIsStrict()
    {
        QVERIFY(basic::isEqual(1.0, 1.05, 0.1));
        // The difference is exactly 0.5, so a difference equal to the tolerance does not count as
        // equal.
        QVERIFY(!basic::isEqual(1.0, 1.5, 0.5));
    }

    void randomStaysInUnitInterval()
    {
        for (int i = 0; i < 1000; ++i) {
            const double r = basic::random();
            QVERIFY(r >= 0.0 && r < 1.0);
        }
    }

    void angleUnits()
    {
        QCOMPARE(basic::radToDeg(M_PI), 180.0);
        QCOMPARE(basic::degToRad(180.0), M_PI);
        QCOMPARE(basic::gonToRad(200.0), M_PI);
    }

    void angleFromSinCos_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("expected");
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("first quadrant") << 0.5 << 0.5;
        QTest::newRow("second quadrant") << 2.5 << 2.5;
        // Angles past half a turn come back negative: -2.5 stays -2.5 and does not become about
        // 3.78.
        QTest::newRow("third quadrant") << -2.5 << -2.5;
        QTest::newRow("fourth quadrant") << -0.5 << -0.5;
    }

    void angleFromSinCos()
    {
        QFETCH(double, angle);
        QFETCH(double, expected);
        // The cosine comes first, then the sine. The absolute tolerance also works for the row
        // that expects 0.
        QVERIFY(qAbs(basic::angleFromSinCos(std::cos(angle), std::sin(angle)) - expected) < 1e-12);
    }

    void angleFromSinCosEdges()
    {
        // Half a turn is reported as -pi, not pi, and a zero vector still gives a fixed angle, -pi
        // / 2.
        QCOMPARE(basic::angleFromSinCos(-1.0, 0.0), -M_PI);
        QCOMPARE(basic::angleFromSinCos(0.0, 0.0), -M_PI / 2);
    }
};

VELMAR_TEST(TestMathUtils)
#include "tst_mathutils.moc"
