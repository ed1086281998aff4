/*
 * Checks how basic::GeoLocation and basic::GpsDirection are written as text, JSON and variant maps
 * and read back, and which of their values count as valid. A slot ending in _data fills a table,
 * and Qt Test then runs the slot of the bare name once per row. QFETCH and QTEST look columns up
 * by name, so names and types must agree between the two. The default locale is the one state that
 * outlives a slot, and it is put back after each run.
 */
#include <basic/geovalues.h>

#include <testSupport/testregistry.h>

#include <QtTest>

class TestGeoValues : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and data row, even a failed one, so the German
    // locale set below cannot reach later tests in the same process.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void textRoundTripIgnoresLocale()
    {
        // German writes a decimal comma. A conversion that followed the default locale would give
        // "48,137154123456" and fail the comparisons below.
        QLocale::setDefault(QLocale(QLocale::German));
        basic::GeoLocation location(48.137154123456, -11.575490987654);
        QCOMPARE(location.toString(), QStringLiteral("48.137154123456;-11.575490987654"));
        // The altitude appears in the text only once hasAltitude is set. It gets six decimals, the
        // coordinates twelve.
        location.altitude = 519.25;
        location.hasAltitude = true;
        const QString text = location.toString();
        QCOMPARE(text, QStringLiteral("48.137154123456;-11.575490987654;519.250000"));

        const basic::GeoLocation read = basic::GeoLocation::fromString(text);
        QCOMPARE(read.latitude, 48.137154123456);
        QCOMPARE(read.longitude, -11.575490987654);
        QVERIFY(read.hasAltitude);
        QCOMPARE(read.altitude, 519.25);
    }

    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<bool>("hasAltitude");
        QTest::addColumn<double>("altitude");
        QTest::addColumn<bool>("valid");
        // Both comma and point are read as decimal sign, which works because the parts are split
        // at semicolons only.
        QTest::newRow("decimal commas")
            << "52,5;13,25;34,5" << 52.5 << 13.25 << true << 34.5 << true;
        QTest::newRow("decimal points") << "52.5;13.25" << 52.5 << 13.25 << false << 0.0 << true;
        // Nothing is left to read, so the location stays at 0;0, which isValid() rejects.
        QTest::newRow("separators only") << ";;" << 0.0 << 0.0 << false << 0.0 << false;
        // A missing longitude stays 0. The result is still valid, as only a position with both
        // values near 0 is refused.
        QTest::newRow("latitude alone") << "52,5" << 52.5 << 0.0 << false << 0.0 << true;
        // A bad coordinate discards the whole text: the readable 52,5 is dropped too, and so is
        // the altitude.
        QTest::newRow("unreadable longitude")
            << "52,5;east;10" << 0.0 << 0.0 << false << 0.0 << false;
        // A bad altitude costs only the altitude; the position before it is kept.
        QTest::newRow("unreadable altitude ignored")
            << "52,5;13,25;high" << 52.5 << 13.25 << false << 0.0 << true;
        // Empty parts do not hold a place. After dropping them 13,25 is the second part and so the
        // longitude, not a fourth field.
        QTest::newRow("empty parts dropped")
            << ";52,5;;13,25" << 52.5 << 13.25 << false << 0.0 << true;
        // Numbers that are not finite are no coordinates.
        QTest::newRow("latitude not a number")
            << "nan;13,25" << 0.0 << 0.0 << false << 0.0 << false;
        QTest::newRow("infinite longitude") << "52,5;inf" << 0.0 << 0.0 << false << 0.0 << false;
        QTest::newRow("infinite altitude ignored")
            << "52,5;13,25;-inf" << 52.5 << 13.25 << false << 0.0 << true;
    }

    void fromString()
    {
        QFETCH(QString, text);
        const basic::GeoLocation location = basic::GeoLocation::fromString(text);
        // QTEST compares with the named column of the current row. For doubles the comparison is
        // relative, so an expected 0.0 is met only by zero itself.
        QTEST(location.latitude, "latitude");
        QTEST(location.longitude, "longitude");
        QTEST(location.hasAltitude, "hasAltitude");
        QTEST(location.altitude, "altitude");
        QTEST(location.isValid(), "valid");
    }

    void validity_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<bool>("valid");
        // The limits themselves belong to the valid range: 90 passes and 90.0001 does not, -180
        // passes and -180.0001 does not.
        QTest::newRow("limits") << 90.0 << -180.0 << true;
        QTest::newRow("south pole") << -90.0 << 180.0 << true;
        QTest::newRow("beyond the pole") << 90.0001 << 10.0 << false;
        QTest::newRow("beyond the date line") << 10.0 << -180.0001 << false;
        // Both values must be close to 0 to count as no position. 0.000009 in both is refused,
        // while 0.00001 in just one of them, as in the next row, is enough.
        QTest::newRow("zero position") << 0.000009 << -0.000009 << false;
        QTest::newRow("on the equator") << 0.0 << 0.00001 << true;
        // Every ordered comparison with NaN is false, so a check that only asks whether a value
        // lies outside the limits would let it through.
        QTest::newRow("not a number") << qQNaN() << 10.0 << false;
    }

    void validity()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        basic::GeoLocation location(latitude, longitude);
        QTEST(location.isValid(), "valid");
        // An absurd altitude must not change the verdict, which depends on latitude and longitude
        // alone.
        location.altitude = 1e9;
        location.hasAltitude = true;
        QTEST(location.isValid(), "valid");
    }

    void json()
    {
        basic::GeoLocation location(52.5, 13.25);
        // QJsonObject keeps its keys sorted, so the text is predictable and Altitude comes first
        // once it is present. The argument chooses between compact and indented output.
        QCOMPARE(location.toJson(false), QStringLiteral("{\"Latitude\":52.5,\"Longitude\":13.25}"));
        location.altitude = -3.5;
        location.hasAltitude = true;
        QCOMPARE(location.toJson(false),
            QStringLiteral("{\"Altitude\":-3.5,\"Latitude\":52.5,\"Longitude\":13.25}"));
        QVERIFY(location.toJson(true).contains(QLatin1String("\n    \"Altitude\": -3.5")));

        const basic::GeoLocation read = basic::GeoLocation::fromJson(location.toJson(true));
        QCOMPARE(read.latitude, 52.5);
        QCOMPARE(read.longitude, 13.25);
        QVERIFY(read.hasAltitude);
        QCOMPARE(read.altitude, -3.5);

        // Entries are read one by one: the latitude is no number and stays 0, yet the longitude 7
        // is still taken.
        const basic::GeoLocation partial = basic::GeoLocation::fromJson(
            QStringLiteral("{\"Latitude\":\"north\",\"Longitude\":7}"));
        QCOMPARE(partial.latitude, 0.0);
        QCOMPARE(partial.longitude, 7.0);
        QVERIFY(!partial.hasAltitude);

        // The semicolon form is not JSON, so fromJson() gives a default location and does not fall
        // back to fromString().
        const basic::GeoLocation broken
            = basic::GeoLocation::fromJson(QStringLiteral("52.5;13.25"));
        QCOMPARE(broken.latitude, 0.0);
        QCOMPARE(broken.longitude, 0.0);
        QVERIFY(!broken.hasAltitude);
        QVERIFY(!broken.isValid());
    }

    void directionMap()
    {
        basic::GpsDirection direction(123.5, basic::GpsDirection::TrueNorth);
        QVariantMap map = direction.toVariantMap();
        QCOMPARE(map.value(QStringLiteral("Direction")).toDouble(), 123.5);
        QCOMPARE(map.value(QStringLiteral("Reference")).toString(), QStringLiteral("True North"));
        QCOMPARE(basic::GpsDirection(1, basic::GpsDirection::MagneticNorth)
                     .toVariantMap()
                     .value(QStringLiteral("Reference")),
            QVariant(QStringLiteral("Magnetic North")));
        QCOMPARE(basic::GpsDirection().toVariantMap().value(QStringLiteral("Reference")),
            QVariant(QStringLiteral("unspecified")));
        // The list names keys to leave out, and case matters: "Reference" is dropped, while
        // "direction" does not match "Direction".
        QCOMPARE(direction.toVariantMap({QStringLiteral("Reference"), QStringLiteral("direction")})
                     .keys(),
            QStringList {QStringLiteral("Direction")});

        basic::GpsDirection read;
        QVERIFY(read.fromVariantMap(map));
        QCOMPARE(read.direction, 123.5);
        QCOMPARE(read.reference, int(basic::GpsDirection::TrueNorth));
        QVERIFY(read.isValid());

        // Reading needs the exact key "Direction". Without it the call returns false and the
        // object keeps its earlier 123.5.
        QVERIFY(!read.fromVariantMap({{QStringLiteral("direction"), 10.0}}));
        QCOMPARE(read.direction, 123.5);
    }

    void directionReading_data()
    {
        QTest::addColumn<QVariant>("direction");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<double>("expectedDirection");
        QTest::addColumn<int>("expectedReference");
        // Directions run from 0 up to but not including 360. Values outside become 0 and are not
        // wrapped: 360 gives 0, and -1 gives 0 rather than 359.
        QTest::newRow("full circle") << QVariant(360.0) << "true north" << 0.0 << 1;
        QTest::newRow("negative") << QVariant(-1.0) << "Magnetic North" << 0.0 << 0;
        QTest::newRow("last step") << QVariant(359.9999) << "unspecified" << 359.9999 << 2;
        QTest::newRow("not a number") << QVariant(qQNaN()) << "TRUE NORTH" << 0.0 << 1;
        // The reference is trimmed and compared without regard to case, but the whole name must
        // match; "north" in the next row ends as unspecified, 2.
        QTest::newRow("padded capitals") << QVariant(45) << "  TRUE North \t" << 45.0 << 1;
        QTest::newRow("north alone") << QVariant(45) << "north" << 45.0 << 2;
    }

    void directionReading()
    {
        QFETCH(QVariant, direction);
        QFETCH(QString, reference);
        // Starting from 10 shows that an unusable direction is overwritten with 0 and not just
        // left alone. The read still reports success in those rows.
        basic::GpsDirection read(10.0, basic::GpsDirection::MagneticNorth);
        QVERIFY(read.fromVariantMap(
            {{QStringLiteral("Direction"), direction}, {QStringLiteral("Reference"), reference}}));
        QTEST(read.direction, "expectedDirection");
        QTEST(read.reference, "expectedReference");
    }

    void directionValidity()
    {
        // A direction of 0 is not valid even with a reference, and a direction of 90 is not valid
        // without one.
        QVERIFY(!basic::GpsDirection(0.0, basic::GpsDirection::TrueNorth).isValid());
        QVERIFY(!basic::GpsDirection(90.0, basic::GpsDirection::Unspecified).isValid());
        QVERIFY(basic::GpsDirection(90.0, basic::GpsDirection::MagneticNorth).isValid());
        const basic::GpsDirection fresh;
        QCOMPARE(fresh.direction, 0.0);
        QCOMPARE(fresh.reference, int(basic::GpsDirection::Unspecified));
    }

    void directionThroughJson()
    {
        const basic::GpsDirection direction(271.25, basic::GpsDirection::MagneticNorth);
        basic::GpsDirection read;
        QVERIFY(read.fromJson(direction.toJson()));
        QCOMPARE(read.direction, 271.25);
        QCOMPARE(read.reference, int(basic::GpsDirection::MagneticNorth));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, or its
// meta-object is missing when linking.
VELMAR_TEST(TestGeoValues)
#include "tst_geovalues.moc"
