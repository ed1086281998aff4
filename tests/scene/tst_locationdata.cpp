/*
 * Exercises LocationData through its coordinate conversions, its change signal, its variant map,
 * its comparison and its XML file. Most tests start from a fresh object or from one filled with
 * the same fixed values, so a wrongly kept or wrongly changed value shows up against a known
 * number. Signals are counted with a spy, because the number of emissions is part of what is
 * checked: one for a whole map part, file or assignment, none when nothing is taken. The map and
 * the file differ in how they treat unusable numbers: the map leaves out the part concerned, the
 * file is refused as a whole, except for its box.
 */
#include <domainGeometry3D/gausskrueger.h>
#include <domainGeometry3D/locationdata.h>

#include <basic/progress.h>

#include <geometry/sitelimits.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using domainGeometry::LocationData;

namespace {

// Keeps the message texts in the order they arrive so that a test can compare them with the
// expected lines; progress values are dropped.
class MessageLines : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines << text; }
    QStringList lines;
};

// A location with every value set, its global reference point in zone 3 near 50 N, 9 E.
void fill(LocationData& location)
{
    // The arguments go in pairs per axis, minimum before maximum: x from -10.5 to 20.25, y from -3
    // to 40, z from 0 to 12.125.
    location.bbox = geometry3D::BoundingBox(-10.5, 20.25, -3.0, 40.0, 0.0, 12.125);
    // Exactly three points: later tests count on this number to see whether an outline was copied,
    // appended to or left alone.
    location.modelRange.append(geometry2D::Point(0.0, 0.0));
    location.modelRange.append(geometry2D::Point(100.0, 0.0));
    location.modelRange.append(geometry2D::Point(100.0, 50.0));
    // Has more digits than the file keeps. A rotation of 12.3457 after reading came from the file,
    // while 12.345678 is still the value set here.
    location.setRotation(12.345678);
    location.setGpsPosition(50.12345678901234, 9.98765432109876);
    location.setModelRefPoint(10.0, 20.0, 1.5);
    // Easting and northing are both away from zero, so the location counts as having a global
    // reference point. Six decimals are what the file writes for reference points, so these values
    // survive a round trip.
    location.setGlobalRefPoint(3500010.123456, 5540020.654321, 101.5);
    location.setProjectRefPoint(3500000.0, 5540000.0, 100.0);
}

// Gives an empty array when the file can't be opened, which makes the content checks of the caller
// fail instead of needing an error path here.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and the slot of
// the same name without that ending runs once per row, fetching the columns by name; column names
// and types must therefore agree in both.
class TestLocationData : public QObject
{
    Q_OBJECT

private slots:
    // With the model and global reference points both at zero the offset is zero, so model
    // coordinates equal the projected ones in both directions.
    void freshObjectConvertsWithoutOffset()
    {
        const LocationData location;
        const geometry3D::Point gk = domainGeometry::wgs84ToGaussKrueger(50.0, 9.0, 0.0, 2);
        const geometry2D::Point model = location.geographicToModel(50.0, 9.0);
        QCOMPARE(model.x, gk.x);
        QCOMPARE(model.y, gk.y);
        QCOMPARE(location.geographicToGlobal(50.0, 9.0).x, gk.x);
        const basic::GeoLocation geo = location.modelToGeographic(gk.x, gk.y);
        const basic::GeoLocation expected = domainGeometry::gaussKruegerToWgs84(gk.x, gk.y, 0.0, 2);
        QCOMPARE(geo.latitude, expected.latitude);
        QCOMPARE(geo.longitude, expected.longitude);
        // Only x and y were given, so the result carries no altitude.
        QVERIFY(!geo.hasAltitude);
        QVERIFY(!location.bbox.isValid());
        QVERIFY(!location.globalRefPointSet());

        const QVariantMap map = location.toVariantMap();
        // QVariantMap sorts its keys, so the expected list has to be in alphabetical order. The
        // latitude and longitude of the project point are missing because that point is still at
        // zero.
        QCOMPARE(map.keys(),
            QStringList(
                {"globalRefPoint", "lat", "lon", "modelRefPoint", "projectRefPoint", "rotation"}));
        QCOMPARE(map.value("modelRefPoint").toList(), QVariantList({0.0, 0.0, 0.0}));
    }

    // A global coordinate is the model coordinate minus the model reference point plus the global
    // one. For x that is 15 - 10 + 3500000 = 3500005, for z it is 2 - 1 + 101 = 102; the way back
    // reverses it.
    void conversionsApplyTheGlobalOffset()
    {
        LocationData location;
        location.setModelRefPoint(10.0, 20.0, 1.0);
        location.setGlobalRefPoint(3500000.0, 5540000.0, 101.0);
        const geometry3D::Point global = location.modelToGlobal(15.0, 25.0, 2.0);
        QCOMPARE(global.x, 3500005.0);
        QCOMPARE(global.y, 5540005.0);
        QCOMPARE(global.z, 102.0);
        const geometry3D::Point back = location.globalToModel(global.x, global.y, global.z);
        QCOMPARE(back.x, 15.0);
        QCOMPARE(back.y, 25.0);
        QCOMPARE(back.z, 2.0);

        const geometry3D::Point gk = domainGeometry::wgs84ToGaussKrueger(50.0, 9.0, 0.0, 2);
        const geometry2D::Point model = location.geographicToModel(50.0, 9.0);
        // The offset to subtract is global minus model reference point: 3500000 - 10 = 3499990 and
        // 5540000 - 20 = 5539980.
        QCOMPARE(model.x, gk.x - 3499990.0);
        QCOMPARE(model.y, gk.y - 5539980.0);
        const basic::GeoLocation geo = location.modelToGeographic(model.x, model.y);
        // In latitude 1e-8 degrees is about a millimetre, which leaves room for the rounding of a
        // projection there and back.
        QVERIFY(std::fabs(geo.latitude - 50.0) < 1e-8);
        QVERIFY(std::fabs(geo.longitude - 9.0) < 1e-8);
        // The rotation takes part in no conversion.
        location.setRotation(30.0);
        QCOMPARE(location.modelToGlobal(15.0, 25.0, 2.0).x, 3500005.0);
    }

    // In both rows the longitude lies past the zone's eastern border, 13.5 degrees for zone 4 and
    // 10.5 for zone 3. Choosing the zone by longitude would give an easting that starts with 5 or
    // 4 instead of the expected 4 or 3.
    void positionBeyondTheZoneKeepsToTheGlobalPointsZone_data()
    {
        QTest::addColumn<double>("globalEasting");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        // What PROJ's cs2cs answers from EPSG:4326 in the global point's zone (EPSG:31468,
        // EPSG:31467).
        QTest::addColumn<double>("easting");
        QTest::addColumn<double>("northing");
        QTest::newRow("zone 4, east of its border")
            << 4592459.378 << 51.05 << 13.74 << 4622114.599 << 5658648.284;
        QTest::newRow("zone 3, east of its border")
            << 3680000.0 << 52.13 << 10.8 << 3623329.534 << 5778898.491;
    }

    // A position beyond the border of the global point's zone is taken in that zone, where
    // the project's models stand, and comes back to where it was.
    void positionBeyondTheZoneKeepsToTheGlobalPointsZone()
    {
        QFETCH(double, globalEasting);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, easting);
        QFETCH(double, northing);
        LocationData location;
        location.setModelRefPoint(10.0, 20.0, 0.0);
        // The leading digit of the easting carries the zone, as in 4592459.378 for zone 4. The
        // northing only shifts the offset and need not lie near the tested position.
        location.setGlobalRefPoint(globalEasting, 5700000.0, 35.0);
        const geometry2D::Point global = location.geographicToGlobal(latitude, longitude);
        // The distance to the reference value must stay below one metre; on failure the computed
        // easting and northing are printed with three decimals.
        QVERIFY2(std::hypot(global.x - easting, global.y - northing) < 1.0,
            qPrintable(QStringLiteral("%1 %2").arg(global.x, 0, 'f', 3).arg(global.y, 0, 'f', 3)));
        const geometry2D::Point model = location.geographicToModel(latitude, longitude);
        // The model position is derived from the global result of the same call chain, so this
        // checks the offset alone, without the one metre allowed above.
        QCOMPARE(model.x, global.x - (globalEasting - 10.0));
        QCOMPARE(model.y, global.y - (5700000.0 - 20.0));
        const basic::GeoLocation back = location.modelToGeographic(model.x, model.y);
        // About a metre in latitude. The way back has to use the zone of the global point too, or
        // the position would land degrees away.
        QVERIFY(std::fabs(back.latitude - latitude) < 1e-5);
        QVERIFY(std::fabs(back.longitude - longitude) < 1e-5);
    }

    // The flag needs both easting and northing to differ from zero by more than a tolerance;
    // height doesn't count. A distance of exactly 1e-6 is still zero, and the sign is irrelevant,
    // so -2 and -3 count as set.
    void globalRefPointFlag_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("set");
        QTest::newRow("height only") << 0.0 << 0.0 << false;
        QTest::newRow("easting only") << 3.5e6 << 0.0 << false;
        QTest::newRow("at the tolerance") << 1e-6 << 5.4e6 << false;
        QTest::newRow("negative both") << -2.0 << -3.0 << true;
        QTest::newRow("grid point") << 3.5e6 << 5.4e6 << true;
    }

    void globalRefPointFlag()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, set);
        LocationData location;
        // Sets the flag first, so that the rows expecting false show it being cleared and not
        // merely never set.
        location.setGlobalRefPoint(7.0, 8.0, 0.0);
        QVERIFY(location.globalRefPointSet());
        location.setGlobalRefPoint(x, y, 5.0);
        QCOMPARE(location.globalRefPointSet(), set);
    }

    // The spy's count is carried through the whole test, so a step added or removed in the middle
    // shifts all the numbers after it.
    void settersEmitOncePerChange()
    {
        LocationData location;
        QSignalSpy spy(&location, &LocationData::locationdataChanged);

        location.setGpsPosition(50.0, 9.0);
        QCOMPARE(spy.count(), 1);
        // A move of 5e-13 degrees is within the tolerance and emits nothing; the 2e-12 tried next
        // is beyond it and does.
        location.setGpsPosition(50.0 + 5e-13, 9.0 - 5e-13);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(location.latitude(), 50.0);
        location.setGpsPosition(50.0 + 2e-12, 9.0);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(location.latitude(), 50.0 + 2e-12);

        location.setModelRefPoint(1.0, 2.0, 3.0);
        QCOMPARE(spy.count(), 3);
        // Reference points have a coarser tolerance than the position: 5e-7 is ignored. An ignored
        // value isn't stored either, so x stays exactly 1.0.
        location.setModelRefPoint(1.0 + 5e-7, 2.0, 3.0);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(location.modelRefPoint().x, 1.0);
        location.setProjectRefPoint(4.0, 0.0, 0.0);
        QCOMPARE(spy.count(), 4);

        // The flag alone emits nothing, yet it is set.
        location.setGlobalRefPoint(0.0, 0.0, 0.0);
        // The call before this one repeats the initial zeros, so only this one raises the count,
        // from 4 to 5.
        location.setGlobalRefPoint(5.0, 6.0, 0.0);
        QCOMPARE(spy.count(), 5);
        // Putting the northing back to zero is a change, which emits, and it also clears the flag.
        location.setGlobalRefPoint(5.0, 0.0, 0.0);
        QCOMPARE(spy.count(), 6);
        QVERIFY(!location.globalRefPointSet());

        location.setRotation(10.0);
        // The repeated 10.0 emits nothing, so the two calls add one.
        location.setRotation(10.0);
        QCOMPARE(spy.count(), 7);
        // NaN is unequal to itself, so setting it again counts as another change: two calls take
        // the count from 7 to 9.
        location.setRotation(std::numeric_limits<double>::quiet_NaN());
        location.setRotation(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(spy.count(), 9);

        // Unlike the setters, a reset emits even when there is nothing left to reset, so two calls
        // add two.
        location.reset();
        location.reset();
        QCOMPARE(spy.count(), 11);
        // Would fail if the NaN rotation had survived the reset, since a NaN in one object never
        // equals the value in another.
        QCOMPARE(location, LocationData());
    }

    // The map carries the project point's latitude and longitude only if easting and northing are
    // both greater than zero; one of them at or below zero drops both keys.
    void variantMapWritesTheProjectPositionOnlyNorthEastOfZero_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("written");
        QTest::newRow("grid point") << 3500000.0 << 5540000.0 << true;
        QTest::newRow("negative easting") << -3500000.0 << 5540000.0 << false;
        QTest::newRow("zero northing") << 3500000.0 << 0.0 << false;
    }

    void variantMapWritesTheProjectPositionOnlyNorthEastOfZero()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, written);
        LocationData location;
        location.setProjectRefPoint(x, y, 7.0);
        const QVariantMap map = location.toVariantMap();
        QCOMPARE(map.contains("projectRefPointLat"), written);
        QCOMPARE(map.contains("projectRefPointLon"), written);
        if (written) {
            const basic::GeoLocation geo = domainGeometry::gaussKruegerToWgs84(x, y, 0.0, 2);
            QCOMPARE(map.value("projectRefPointLat").toDouble(), geo.latitude);
            QCOMPARE(map.value("projectRefPointLon").toDouble(), geo.longitude);
        }
        // The argument names keys to leave out of the map. The first call names two at once, the
        // second leaves out a key that the grid point row would otherwise have.
        QVERIFY(!location.toVariantMap({"projectRefPointLat", "lat"}).contains("lat"));
        QVERIFY(!location.toVariantMap({"projectRefPointLat"}).contains("projectRefPointLat"));
    }

    // The return value tells whether at least one part of the map was applied, not whether
    // anything changed. The signal tells the latter.
    void variantMapRoundTripAndPartialMaps()
    {
        LocationData source;
        fill(source);
        LocationData target;
        QVERIFY(target.fromVariantMap(source.toVariantMap()));
        QCOMPARE(target.latitude(), source.latitude());
        QCOMPARE(target.rotation(), source.rotation());
        QCOMPARE(target.globalRefPoint().y, source.globalRefPoint().y);
        QCOMPARE(target.projectRefPoint().z, source.projectRefPoint().z);
        // The fresh object's map has no key for this flag; it comes back with the global point.
        QVERIFY(target.globalRefPointSet());

        LocationData location;
        QSignalSpy spy(&location, &LocationData::locationdataChanged);
        QVERIFY(!location.fromVariantMap(QVariantMap()));
        // Each part here is incomplete: a latitude without longitude, a list of two numbers
        // instead of three, and a project latitude, which is not enough to set the project point.
        // Nothing is applied, so the result is false.
        QVERIFY(!location.fromVariantMap({{"lat", 50.0}, {"modelRefPoint", QVariantList {1.0, 2.0}},
            {"projectRefPointLat", 48.0}}));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(location, LocationData());
        // A list of three applies even when it changes nothing.
        QVERIFY(location.fromVariantMap({{"modelRefPoint", QVariantList {0.0, 0.0, 0.0}}}));
        QCOMPARE(spy.count(), 0);
    }

    // The limit itself is allowed, hence -1e10 is taken. Numbers given as text go through the same
    // check as real ones.
    void variantMapLeavesOutValuesBeyondAnySite_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("taken");
        QTest::newRow("number") << QVariant(2.5) << true;
        QTest::newRow("at the limit") << QVariant(-1e10) << true;
        QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false;
        QTest::newRow("inf") << QVariant(std::numeric_limits<double>::infinity()) << false;
        QTest::newRow("1e300") << QVariant(1e300) << false;
        QTest::newRow("text nan") << QVariant(QStringLiteral("nan")) << false;
        QTest::newRow("text 1e400") << QVariant(QStringLiteral("1e400")) << false;
    }

    // Each part of the map on its own: the position, the rotation and each reference point
    // with the value in one place; a part left out changes nothing, the others beside it are
    // taken.
    void variantMapLeavesOutValuesBeyondAnySite()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, taken);
        const QList<QVariantMap> parts {{{"lat", value}, {"lon", 11.0}}, {{"rotation", value}},
            {{"modelRefPoint", QVariantList {1.0, value, 3.0}}},
            {{"globalRefPoint", QVariantList {value, 5540000.0, 3.0}}},
            {{"projectRefPoint", QVariantList {3500000.0, 5540000.0, value}}}};
        // A newly filled location for each part, so that one part can't hide the effect of
        // another. The taken values differ from the filled ones, which is why a single signal is
        // expected for each.
        for (const QVariantMap& part : parts) {
            LocationData location;
            fill(location);
            QSignalSpy spy(&location, &LocationData::locationdataChanged);
            QCOMPARE(location.fromVariantMap(part), taken);
            QCOMPARE(spy.count(), taken ? 1 : 0);
            // Whatever was taken or left out, the numbers written afterwards must be within the
            // limit. Reference points are lists and the rest single values, so a single value is
            // wrapped to go through the same loop.
            for (const QVariant& written : location.toVariantMap()) {
                const QVariantList numbers = written.userType() == QMetaType::QVariantList
                    ? written.toList()
                    : QVariantList {written};
                for (const QVariant& number : numbers)
                    QVERIFY2(
                        geometry3D::withinSite(number.toDouble()), qPrintable(part.firstKey()));
            }
        }

        LocationData location;
        // The model point is valid in every row, so the result is true even where the rotation is
        // left out; the rotation then keeps its initial 0.
        QVERIFY(location.fromVariantMap(
            {{"rotation", value}, {"modelRefPoint", QVariantList {1.0, 2.0, 3.0}}}));
        QCOMPARE(location.modelRefPoint().y, 2.0);
        QCOMPARE(location.rotation(), taken ? value.toDouble() : 0.0);
    }

    // Copies take over the outline although comparison ignores it, so the number of points is
    // checked separately from equality.
    void copyKeepsTheOutlineAndComparesEqual()
    {
        LocationData source;
        fill(source);
        const LocationData copy(source);
        QCOMPARE(copy.modelRange.points.size(), 3);
        QVERIFY(copy == source);
        QCOMPARE(copy.bbox, source.bbox);

        LocationData target;
        QSignalSpy spy(&target, &LocationData::locationdataChanged);
        target = source;
        QCOMPARE(spy.count(), 1);
        QVERIFY(target == source);
        QCOMPARE(target.modelRange.points.size(), 3);
        // Assigning an equal location, or the object to itself, emits nothing: the count stays at
        // 1.
        target = source;
        target = target;
        QCOMPARE(spy.count(), 1);

        // The outline is not compared; a different box is.
        target.modelRange.clear();
        QVERIFY(target == source);
        target.bbox.maxZ = 13.0;
        QVERIFY(target != source);

        LocationData odd;
        odd.setRotation(std::numeric_limits<double>::quiet_NaN());
        const LocationData oddCopy(odd);
        // An object equals itself even while it holds a NaN, but its copy doesn't, because there
        // the two NaN values are compared.
        QVERIFY(odd == odd);
        QVERIFY(odd != oddCopy);
    }

    // The global reference point is the projection of 50 N, 9 E and the model reference point is
    // zero, so that position is the origin of the model.
    void outlineTests()
    {
        LocationData location;
        const geometry3D::Point gk = domainGeometry::wgs84ToGaussKrueger(50.0, 9.0, 0.0, 2);
        location.setModelRefPoint(0.0, 0.0, 0.0);
        location.setGlobalRefPoint(gk.x, gk.y, 0.0);
        // An empty outline contains no position, and its distance is the largest double, so it
        // loses any comparison for the nearest.
        QVERIFY(!location.outlineContains(50.0, 9.0));
        QCOMPARE(location.outlineDistance(50.0, 9.0), std::numeric_limits<double>::max());

        // A square of 200 by 200 around the origin. The distance is measured to the edge from
        // inside as well, which gives 100 at the centre and not 0.
        for (const auto& p : {geometry2D::Point(-100.0, -100.0), geometry2D::Point(100.0, -100.0),
                 geometry2D::Point(100.0, 100.0), geometry2D::Point(-100.0, 100.0)})
            location.modelRange.append(p);
        QVERIFY(location.outlineContains(50.0, 9.0));
        QVERIFY(std::fabs(location.outlineDistance(50.0, 9.0) - 100.0) < 1e-3);
        // About 1.1 km north of the outline.
        QVERIFY(!location.outlineContains(50.01, 9.0));
        // 0.01 degrees of latitude is about 1112 m; less the 100 m to the northern edge that
        // leaves 1012.
        QVERIFY(std::fabs(location.outlineDistance(50.01, 9.0) - 1012.0) < 5.0);
    }

    // Only the last suffix is replaced, so the .v2 in the name stays.
    void filePathBesideTheProject()
    {
        QCOMPARE(LocationData::filePath("/data/projects/bridge.v2.vpr"),
            QStringLiteral("/data/projects/bridge.v2.location.xml"));
    }

    // Compares the text byte for byte, including indentation and attribute order. The number
    // formats differ by element: the rotation has six significant digits, reference points have
    // six fixed decimals, and box, position and outline are written with as many digits as they
    // need.
    void writtenFileHasTheDocumentedLayout()
    {
        const testSupport::TempFolder folder;
        LocationData location;
        fill(location);
        const QString path = folder.filePath("p.location.xml");
        QVERIFY(LocationData::writeFile(path, location));
        const QByteArray xml = readAll(path);
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<location xmlns:xsi="));
        QVERIFY(
            xml.contains("  <bbox minX=\"-10.5\" maxX=\"20.25\" minY=\"-3\" maxY=\"40\" minZ=\"0\" "
                         "maxZ=\"12.125\"/>\n"
                         "  <globalPosition nar=\"12.3457\">\n"
                         "    <gpsPosition lon=\"9.98765432109876\" lat=\"50.12345678901234\"/>\n"
                         "  </globalPosition>\n"
                         "  <modelRange>\n"
                         "    <p x=\"0\" y=\"0\"/>\n"));
        QVERIFY(xml.contains(
            "  <refPoint>\n"
            "    <modelP x=\"10.000000\" y=\"20.000000\" z=\"1.500000\"/>\n"
            "    <globalP x=\"3500010.123456\" y=\"5540020.654321\" z=\"101.500000\"/>\n"
            "    <projectP x=\"3500000.000000\""));
    }

    void fileRoundTripToTheWrittenPrecision()
    {
        const testSupport::TempFolder folder;
        LocationData source;
        fill(source);
        // Small and uneven numbers, which would change if the outline were written with six
        // digits.
        source.modelRange.append(geometry2D::Point(1234.56789, -0.000123456789));
        // A box in global coordinates: with six significant digits 3500010.123456 would become
        // 3500010, or 3.50001e+06.
        source.bbox = geometry3D::BoundingBox(3500010.123456, 3500020.5, 5540020.654321,
            5540030.25, -0.000123456789, 101.5);
        const QString path = folder.filePath("p.location.xml");
        QVERIFY(LocationData::writeFile(path, source));

        LocationData target;
        MessageLines progress;
        QSignalSpy spy(&target, &LocationData::locationdataChanged);
        QCOMPARE(LocationData::readFile(path, target, &progress), 1);
        QCOMPARE(
            progress.lines, QStringList({QStringLiteral("Reading Location from [%1].").arg(path)}));
        // The file changes several values, yet they are applied together with one signal.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(target.rotation(), 12.3457);
        QCOMPARE(target.latitude(), source.latitude());
        QCOMPARE(target.longitude(), source.longitude());
        QCOMPARE(target.bbox, source.bbox);
        QCOMPARE(target.globalRefPoint().x, 3500010.123456);
        QCOMPARE(target.modelRefPoint().z, 1.5);
        QCOMPARE(target.projectRefPoint().y, 5540000.0);
        QVERIFY(target.globalRefPointSet());
        // The three points of the filled source and the one added above; the target's own outline
        // was empty.
        QCOMPARE(target.modelRange.points.size(), 4);
        // Box and outline come back exactly: in global coordinates six digits are metres off.
        QCOMPARE(target.modelRange.points.at(3).x, 1234.56789);
        QCOMPARE(target.modelRange.points.at(3).y, -0.000123456789);
    }

    // Points from the file are added behind the existing ones: 3 + 2 = 5. Text that is no number,
    // like the y of the second point, reads as 0, and so does a missing attribute: the model
    // point's y goes from 20 to 0.
    void readingAppendsToTheOutline()
    {
        const testSupport::TempFolder folder;
        const QString path = folder.writeFile("p.location.xml",
            "<location><modelRange><p x=\"5\" y=\"6\"/><p x=\"7\" y=\"oops\"/></modelRange>"
            "<refPoint><modelP x=\"1\" z=\"3\"/></refPoint></location>");
        LocationData location;
        fill(location);
        QCOMPARE(LocationData::readFile(path, location, nullptr), 1);
        QCOMPARE(location.modelRange.points.size(), 5);
        QCOMPARE(location.modelRange.points.at(4).y, 0.0);
        QCOMPARE(location.modelRefPoint().y, 0.0);
        QCOMPARE(location.modelRefPoint().z, 3.0);
        // Untouched by the file.
        QCOMPARE(location.rotation(), 12.345678);
    }

    // The first gpsPosition stands outside globalPosition and is ignored. The second counts
    // although an unknown element lies between, so depth doesn't matter. A modelP in this place is
    // ignored, as it doesn't belong to refPoint.
    void gpsPositionCountsOnlyInsideGlobalPosition()
    {
        const testSupport::TempFolder folder;
        const QString path = folder.writeFile("p.location.xml",
            "<location><gpsPosition lat=\"1\" lon=\"2\"/>"
            "<globalPosition nar=\"4\"><x><gpsPosition lat=\"48\" lon=\"11\"/></x>"
            "<modelP x=\"9\" y=\"9\" z=\"9\"/></globalPosition></location>");
        LocationData location;
        QCOMPARE(LocationData::readFile(path, location, nullptr), 1);
        QCOMPARE(location.latitude(), 48.0);
        QCOMPARE(location.longitude(), 11.0);
        QCOMPARE(location.rotation(), 4.0);
        QCOMPARE(location.modelRefPoint().x, 0.0);
    }

    // The result is -2 for a file that is not well formed or has a number beyond the limit, and -1
    // for one that can't be found.
    void damagedOrMissingFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        QTest::newRow("globalPosition never closed") << QByteArray(
            "<location><bbox minX=\"1\"/><globalPosition nar=\"45\">"
            "<gpsPosition lat=\"48\" lon=\"11\"/>") << -2;
        // The mistake is in the very last tag, after every value has been read. Values must
        // therefore be held back until the end of the document; applying them on the way would
        // leave the location half changed.
        QTest::newRow("broken after the values")
            << QByteArray("<location><globalPosition nar=\"45\"/><modelRange><p x=\"1\" y=\"2\"/>"
                          "</modelRange><refPoint><modelP x=\"1\"/></refPoint></locatio>")
            << -2;
        QTest::newRow("outline point infinite")
            << QByteArray("<location><modelRange><p x=\"inf\" y=\"2\"/></modelRange></location>")
            << -2;
        QTest::newRow("reference point overflowing")
            << QByteArray("<location><refPoint><globalP x=\"1e999\" y=\"0\" z=\"0\"/>"
                          "</refPoint></location>")
            << -2;
        QTest::newRow("rotation no number")
            << QByteArray("<location><globalPosition nar=\"nan\"/></location>") << -2;
        QTest::newRow("position endless")
            << QByteArray("<location><globalPosition><gpsPosition lat=\"-inf\" lon=\"9\"/>"
                          "</globalPosition></location>")
            << -2;
        QTest::newRow("model point just beyond any site") << QByteArray(
            "<location><refPoint><modelP x=\"-1.5e10\" y=\"0\" z=\"0\"/>"
            "</refPoint></location>") << -2;
        // The empty content tells the test to use a path where no file was written.
        QTest::newRow("no such file") << QByteArray() << -1;
    }

    void damagedOrMissingFileChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        const testSupport::TempFolder folder;
        const QString path = content.isEmpty() ? folder.filePath("none.location.xml")
                                               : folder.writeFile("p.location.xml", content);
        LocationData location;
        fill(location);
        const LocationData before(location);
        MessageLines progress;
        QSignalSpy spy(&location, &LocationData::locationdataChanged);
        QCOMPARE(LocationData::readFile(path, location, &progress), code);
        QCOMPARE(spy.count(), 0);
        QVERIFY(location == before);
        // Equality leaves out the outline, so points added by a refused file would only show here.
        QCOMPARE(location.modelRange.points.size(), 3);
        // The message about reading appears once the file is open, so a missing file produces none
        // and a damaged one still has its line.
        QCOMPARE(progress.lines.size(), code == -1 ? 0 : 1);
    }

    // The last row is the largest double, which is finite yet far beyond the limit.
    void boxBeyondAnySiteReadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("kept");
        QTest::newRow("number") << QByteArray("-1e10") << true;
        QTest::newRow("nan") << QByteArray("nan") << false;
        QTest::newRow("inf") << QByteArray("inf") << false;
        QTest::newRow("1e300") << QByteArray("1e300") << false;
        QTest::newRow("1e400") << QByteArray("1e400") << false;
        QTest::newRow("as the empty box is written")
            << QByteArray("1.7976931348623157e+308") << false;
    }

    // The box of the view alone reads as the empty box; the rest of the file is read.
    void boxBeyondAnySiteReadsEmpty()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, kept);
        const testSupport::TempFolder folder;
        const QString path = folder.writeFile("p.location.xml",
            "<location><bbox minX=\"" + value
                + "\" maxX=\"1\" minY=\"2\" maxY=\"3\" minZ=\"4\" maxZ=\"5\"/>"
                  "<globalPosition nar=\"45\"/></location>");
        LocationData location;
        fill(location);
        QCOMPARE(LocationData::readFile(path, location, nullptr), 1);
        QCOMPARE(location.rotation(), 45.0);
        // One unusable value of the six is enough to empty the whole box; the other five are not
        // kept.
        QCOMPARE(location.bbox,
            kept ? geometry3D::BoundingBox(-1e10, 1, 2, 3, 4, 5) : geometry3D::BoundingBox());

        // The empty box comes back as the empty box.
        location.bbox.reset();
        QVERIFY(LocationData::writeFile(path, location));
        LocationData read;
        QCOMPARE(LocationData::readFile(path, read, nullptr), 1);
        QCOMPARE(read.bbox, geometry3D::BoundingBox());
    }

    void failedWriteIsReported()
    {
        const testSupport::TempFolder folder;
        // The folder in this path doesn't exist, so the file can't be created, and writing must
        // report that without creating the folder and file itself.
        const QString path = folder.filePath("none/p.location.xml");
        QVERIFY(!LocationData::writeFile(path, LocationData()));
        QVERIFY(!QFile::exists(path));
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the output of moc
// has to be included below it for the test to link.
VELMAR_TEST(TestLocationData)
#include "tst_locationdata.moc"
