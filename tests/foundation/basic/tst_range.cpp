/*
 * Checks the range and min/max value types through their public calls: how an empty range grows,
 * how ends are ordered and compared, what counts as inside or overlapping, and how a range is
 * written as text. The table-driven tests fetch their rows from the slot of the same name ending
 * in _data, which Qt Test runs first.
 */
#include <basic/range.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cfloat>
#include <limits>

class TestRange : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row, even a failed one, so the German comma set by the text test does
    // not reach the next row or test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void emptyRange()
    {
        basic::RangeD range;
        // Empty is held as min above max, so the first value becomes both ends: 5.0 is below
        // DBL_MAX and above -DBL_MAX.
        QCOMPARE(range.min, DBL_MAX);
        QCOMPARE(range.max, -DBL_MAX);
        QVERIFY(!range.isValid());
        QVERIFY(range.toString(4).isEmpty());
        range.extend(5.0);
        QVERIFY(range == basic::RangeD(5.0, 5.0));
        range.extend(-1.0);
        range.extend(2.0);
        QVERIFY(range == basic::RangeD(-1.0, 5.0));
    }

    void constructorOrdersValues()
    {
        const basic::RangeD range(3.0, 1.0);
        QCOMPARE(range.min, 1.0);
        QCOMPARE(range.max, 3.0);
        QVERIFY(range.isValid());
    }

    void equalityAndOrder()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const basic::RangeD withNan(nan, nan);
        // NaN is unequal to itself, so two ranges of NaN differ; a range compared with the same
        // object is equal all the same.
        QVERIFY(!(withNan == basic::RangeD(nan, nan)));
        QVERIFY(withNan == withNan);
        // Order goes by min first, 0 before 1 although 5 is above 2; max decides between equal
        // mins.
        QVERIFY(basic::RangeD(0, 5) < basic::RangeD(1, 2));
        QVERIFY(basic::RangeD(1, 2) < basic::RangeD(1, 3));
        QVERIFY(!(basic::RangeD(1, 3) < basic::RangeD(1, 3)));
    }

    void containment()
    {
        const basic::RangeD unit(0, 1);
        // The flag asks for a strict test: with true the end 1 is outside, with false it is
        // inside.
        QVERIFY(unit.contains(1, false));
        QVERIFY(!unit.contains(1, true));
        QVERIFY(unit.contains(0.5, true));
        QVERIFY(!unit.contains(1.5, false));
        QVERIFY(unit.containsRange(unit, false));
        QVERIFY(!unit.containsRange(unit, true));
        QVERIFY(unit.containsRange(basic::RangeD(0.2, 0.8), true));
        QVERIFY(!unit.containsRange(basic::RangeD(0.5, 1.5), false));
    }

    void overlapAndIntersection_data()
    {
        QTest::addColumn<basic::RangeD>("a");
        QTest::addColumn<basic::RangeD>("b");
        QTest::addColumn<bool>("overlaps");
        QTest::addColumn<bool>("overlapsInclusive");
        QTest::addColumn<basic::RangeD>("intersection");
        QTest::newRow("meeting") << basic::RangeD(0, 1) << basic::RangeD(1, 2) << false << true
                                 << basic::RangeD(1, 1);
        QTest::newRow("apart") << basic::RangeD(0, 1) << basic::RangeD(2, 3) << false << false
                               << basic::RangeD();
        QTest::newRow("overlapping")
            << basic::RangeD(0, 2) << basic::RangeD(1, 3) << true << true << basic::RangeD(1, 2);
        QTest::newRow("inside") << basic::RangeD(0, 10) << basic::RangeD(2, 3) << true << true
                                << basic::RangeD(2, 3);
    }

    void overlapAndIntersection()
    {
        QFETCH(basic::RangeD, a);
        QFETCH(basic::RangeD, b);
        QFETCH(bool, overlaps);
        QFETCH(bool, overlapsInclusive);
        QFETCH(basic::RangeD, intersection);
        QCOMPARE(a.overlaps(b, false), overlaps);
        QCOMPARE(b.overlaps(a, false), overlaps);
        // The flag works the other way from contains(): true lets ranges that merely touch count,
        // as 0..1 and 1..2 do at 1.
        QCOMPARE(a.overlaps(b, true), overlapsInclusive);
        QVERIFY(a.intersection(b) == intersection);
        QVERIFY(b.intersection(a) == intersection);
    }

    void toStringFollowsLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C") << QLocale::c() << 4 << "[1.5000;2.0000]";
        QTest::newRow("English") << QLocale(QLocale::English) << 4 << "[1.5000;2.0000]";
        QTest::newRow("German") << QLocale(QLocale::German) << 4 << "[1,5000;2,0000]";
        QTest::newRow("default precision") << QLocale::c() << -1 << "[1.500000;2.000000]";
        // Without decimals 1.5 rounds to 2, so both ends read alike.
        QTest::newRow("no decimals") << QLocale::c() << 0 << "[2;2]";
    }

    void toStringFollowsLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QLocale::setDefault(locale);
        QCOMPARE(basic::RangeD(1.5, 2.0).toString(decimals), expected);
    }

    void minMax()
    {
        basic::MinMaxD values;
        QCOMPARE(values.min(), 0.0);
        QCOMPARE(values.max(), 0.0);
        // The pair is kept as given, not put in order as the RangeD constructor does.
        values.set(5.0, -1.0);
        const basic::MinMaxD copy(values);
        QCOMPARE(copy.min(), 5.0);
        QCOMPARE(copy.max(), -1.0);
    }
};

Q_DECLARE_METATYPE(basic::RangeD)

VELMAR_TEST(TestRange)
#include "tst_range.moc"
