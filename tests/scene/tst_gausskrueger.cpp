#include <domainGeometry3D/gausskrueger.h>

#include <testSupport/testregistry.h>

#include <QtMath>
#include <QtTest>

#include <cmath>

using domainGeometry::gaussKruegerToWgs84;
using domainGeometry::wgs84ToGaussKrueger;

namespace {

// The set every caller of the system passes.
constexpr int standardSet = 2;

// Metres of a latitude and of a longitude difference (degrees) at the latitude.
double northMetres(double degrees)
{
    return degrees * 111195.0;
}

double eastMetres(double degrees, double latitude)
{
    return degrees * 111195.0 * std::cos(qDegreesToRadians(latitude));
}

int zoneDigit(double easting)
{
    return int(easting / 1e6);
}

} // namespace

// The standard set's reference coordinates are PROJ's own, from cs2cs (PROJ 9.1 with the
// BETA2007 grid), northing first for the Gauss-Krueger systems:
//   echo "50 9 0" | cs2cs -f %.4f EPSG:4326 EPSG:31467
//   echo "5500000 3500000 0" | cs2cs -f %.9f EPSG:31467 EPSG:4326
// and so on for each row. Those of the regional sets were computed independently of this
// code: the standard seven-parameter Helmert transformation between the Bessel and WGS84
// ellipsoids (position-vector rotations, scale 1 + s) with the same parameter sets, and the
// exact transverse Mercator projection on the Bessel ellipsoid with scale 1 and false eastings
// of 500 km plus the zone digit times 1000 km.
class TestGaussKrueger : public QObject
{
    Q_OBJECT

private slots:
    void toGaussKrueger_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("set");
        QTest::addColumn<double>("easting");
        QTest::addColumn<double>("northing");
        QTest::newRow("zone 3, on the meridian")
            << 50.0 << 9.0 << 0.0 << 2 << 3500074.9206 << 5540407.2395;
        QTest::newRow("zone 4, east of the meridian")
            << 52.52 << 13.4 << 35.0 << 2 << 4595132.4262 << 5821685.8823;
        QTest::newRow("zone 3, near its western border")
            << 47.5 << 7.6 << 400.0 << 2 << 3394595.4597 << 5263345.7511;
        QTest::newRow("zone 5") << 51.05 << 13.74 << 0.0 << 2 << 5411784.6610 << 5657957.9219;
        // Beyond the grid PROJ falls back on the Helmert set "DHDN to WGS 84 (2)".
        QTest::newRow("zone 2, beyond the grid")
            << 50.0 << 4.0 << 0.0 << 2 << 2356656.3243 << 5542323.8927;
        QTest::newRow("set 1") << 54.3 << 10.1 << 0.0 << 1 << 3571682.2211 << 6019426.2460;
        QTest::newRow("set 3, zone 5")
            << 51.05 << 13.74 << 120.0 << 3 << 5411783.2804 << 5657958.0703;
        QTest::newRow("set 4") << 53.55 << 9.99 << 0.0 << 4 << 3565687.4013 << 5935847.2059;
        QTest::newRow("set 5") << 48.14 << 11.58 << 520.0 << 5 << 4468849.2311 << 5333636.9537;
    }

    void toGaussKrueger()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, height);
        QFETCH(int, set);
        QFETCH(double, easting);
        QFETCH(double, northing);
        const geometry3D::Point p = wgs84ToGaussKrueger(latitude, longitude, height, set);
        QVERIFY2(std::abs(p.x - easting) < 0.005, qPrintable(QString::number(p.x, 'f', 4)));
        QVERIFY2(std::abs(p.y - northing) < 0.005, qPrintable(QString::number(p.y, 'f', 4)));
        QCOMPARE(p.z, 0.0);
    }

    void toWgs84_data()
    {
        QTest::addColumn<double>("easting");
        QTest::addColumn<double>("northing");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("set");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("zone 3, on the meridian")
            << 3500000.0 << 5500000.0 << 0.0 << 2 << 49.636708262 << 8.998958968;
        QTest::newRow("zone 4") << 4595132.0 << 5821686.0 << 35.0 << 2 << 52.520001132
                                << 13.399993757;
        QTest::newRow("zone 3, west")
            << 3394597.0 << 5263344.0 << 400.0 << 2 << 47.499984504 << 7.600020857;
        QTest::newRow("zone 5") << 5411783.0 << 5657958.0 << 0.0 << 2 << 51.050000447
                                << 13.739976300;
        QTest::newRow("zone 2, beyond the grid")
            << 2356656.0 << 5542324.0 << 0.0 << 2 << 50.000000891 << 3.999995437;
        QTest::newRow("set 1") << 3571682.0 << 6019426.0 << 0.0 << 1 << 54.299997824
                               << 10.099996546;
        QTest::newRow("set 3, zone 5")
            << 5411783.0 << 5657958.0 << 120.0 << 3 << 51.049999332 << 13.739996029;
        QTest::newRow("set 4") << 3565687.0 << 5935847.0 << 0.0 << 4 << 53.549998203 << 9.989993907;
        QTest::newRow("set 5") << 4468849.0 << 5333637.0 << 520.0 << 5 << 48.140000412
                               << 11.579996896;
    }

    void toWgs84()
    {
        QFETCH(double, easting);
        QFETCH(double, northing);
        QFETCH(double, height);
        QFETCH(int, set);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        const basic::GeoLocation g = gaussKruegerToWgs84(easting, northing, height, set);
        QVERIFY2(std::abs(northMetres(g.latitude - latitude)) < 0.01,
            qPrintable(QString::number(g.latitude, 'f', 9)));
        QVERIFY2(std::abs(eastMetres(g.longitude - longitude, latitude)) < 0.01,
            qPrintable(QString::number(g.longitude, 'f', 9)));
        QVERIFY(!g.hasAltitude);
    }

    // Both directions apply the same datum change, so a position comes back where it started.
    void roundTrip_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("set");
        QTest::newRow("50 N 9 E") << 50.0 << 9.0 << 2;
        QTest::newRow("largest scale") << 51.05 << 13.74 << 3;
        QTest::newRow("zone border") << 49.0 << 7.49 << 2;
    }

    void roundTrip()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, set);
        const geometry3D::Point gk = wgs84ToGaussKrueger(latitude, longitude, 0.0, set);
        const basic::GeoLocation back = gaussKruegerToWgs84(gk.x, gk.y, 0.0, set);
        QVERIFY2(std::abs(northMetres(back.latitude - latitude)) < 0.01,
            qPrintable(QString::number(northMetres(back.latitude - latitude), 'f', 4)));
        QVERIFY2(std::abs(eastMetres(back.longitude - longitude, latitude)) < 0.01,
            qPrintable(QString::number(eastMetres(back.longitude - longitude, latitude), 'f', 4)));
    }

    void unknownSetNumbersUseTheStandardSet()
    {
        const geometry3D::Point gk = wgs84ToGaussKrueger(50.0, 9.0, 0.0, standardSet);
        const basic::GeoLocation wgs = gaussKruegerToWgs84(3500000.0, 5500000.0, 0.0, standardSet);
        for (const int set : {0, 6, -1}) {
            QCOMPARE(wgs84ToGaussKrueger(50.0, 9.0, 0.0, set), gk);
            const basic::GeoLocation other = gaussKruegerToWgs84(3500000.0, 5500000.0, 0.0, set);
            QCOMPARE(other.latitude, wgs.latitude);
            QCOMPARE(other.longitude, wgs.longitude);
        }
        QVERIFY(wgs84ToGaussKrueger(50.0, 9.0, 0.0, 1) != gk);
    }

    // The zone follows the longitude on the Bessel ellipsoid, about 0.001 degrees east of the
    // WGS84 one here; positions beyond the outer zones go to the nearest outer meridian.
    void zoneOfLongitude_data()
    {
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("zone");
        QTest::newRow("far west") << 4.0 << 2;
        QTest::newRow("west of the 7.5 border") << 7.498 << 2;
        QTest::newRow("east of the 7.5 border") << 7.5 << 3;
        QTest::newRow("10.5 border") << 10.5 << 4;
        QTest::newRow("13.5 border") << 13.5 << 5;
        QTest::newRow("far east") << 16.0 << 5;
    }

    void zoneOfLongitude()
    {
        QFETCH(double, longitude);
        QFETCH(int, zone);
        const geometry3D::Point gk = wgs84ToGaussKrueger(50.0, longitude, 0.0, standardSet);
        QCOMPARE(zoneDigit(gk.x), zone);
        // The easting measures the distance from the zone's meridian.
        const double expected = eastMetres(longitude - 3.0 * zone, 50.0);
        QVERIFY2(std::abs(gk.x - zone * 1e6 - 500000.0 - expected) < 1000.0,
            qPrintable(QString::number(gk.x, 'f', 1)));
    }

    // The height takes part in a Helmert transformation, as cs2cs shows beyond the grid
    // (echo "50 4 1000" | cs2cs -f %.4f EPSG:4326 EPSG:31466 gives 5542323.8727 2356656.3287),
    // and not in the grid's shift; it never becomes a coordinate.
    void heightTakesPartInHelmertSetsOnly_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("set");
        QTest::addColumn<bool>("moves");
        QTest::newRow("regional set") << 50.0 << 9.0 << 1 << true;
        QTest::newRow("standard set, beyond the grid") << 50.0 << 4.0 << standardSet << true;
        QTest::newRow("standard set, within the grid") << 50.0 << 9.0 << standardSet << false;
    }

    void heightTakesPartInHelmertSetsOnly()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, set);
        QFETCH(bool, moves);
        const geometry3D::Point low = wgs84ToGaussKrueger(latitude, longitude, 0.0, set);
        const geometry3D::Point high = wgs84ToGaussKrueger(latitude, longitude, 1000.0, set);
        QVERIFY2((low.distance(high) > 0.001) == moves,
            qPrintable(QString::number(low.distance(high), 'f', 4)));
        QVERIFY(low.distance(high) < 0.5);
        QCOMPARE(high.z, 0.0);
        QVERIFY(!gaussKruegerToWgs84(3500000.0, 5500000.0, 1000.0, set).hasAltitude);
    }

    void degreesToMetres()
    {
        QCOMPARE(domainGeometry::latitudeToMetres(1.0), 111000.0);
        QCOMPARE(domainGeometry::longitudeToMetres(0.5), 55662.5);
        QCOMPARE(domainGeometry::longitudeToMetres(-2.0), -222650.0);
    }
};

VELMAR_TEST(TestGaussKrueger)
#include "tst_gausskrueger.moc"
