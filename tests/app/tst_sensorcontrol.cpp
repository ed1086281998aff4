/*
 * Feeds SensorControl from a replayed NMEA log, a scripted position source and fake compass and
 * tilt backends, and checks its getters, availability flags, states and signals. A control is
 * built from up to three sources, with null for one that is absent, and connectSensorManager has
 * to run before readings are pushed in. Getters follow the sensors from then on, while reading
 * signals stay silent until enableDataEvents. The fake backends are registered once for the whole
 * class, and tests reach the running ones through the static current() functions.
 */
#include "fakesensors.h"

#include <velmarApp/sensorcontrol.h>

#include <basic/velmarsensor.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <testSupport/recordingprogress.h>

#include <QFile>
#include <QNmeaPositionInfoSource>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using namespace fakeSensors;

// Calls a getter by name through the meta-object system, so it also proves that the method is
// invokable under that name with a double result. A failed call gives NaN, which matches none of
// the finite values the tests expect.
double callWrapper(basic::VelmarSensor& wrapper, const char* slot)
{
    // Differs from every value the callers expect, so a call that wrote no result would show up
    // too.
    double answer = -1.0;
    if (!QMetaObject::invokeMethod(&wrapper, slot, Q_RETURN_ARG(double, answer)))
        return qQNaN();
    return answer;
}

// Filled by position in valuesOf, so the order of the fields must stay in step with the
// initialiser there.
struct Values
{
    double latitude;
    double longitude;
    double compass;
    double inclinometer;
};

// Takes all four readings in one go, so that a later report cannot alter what a test has noted.
Values valuesOf(const basic::IVelmarSensor& sensor)
{
    return {sensor.gpsLatitude(), sensor.gpsLongitude(), sensor.compassDegrees(),
        sensor.inclinometerDegrees()};
}

// Zero is what the getters give before any reading. A NaN in any of them makes this false as well,
// since NaN never equals 0.0.
bool allZero(const basic::IVelmarSensor& sensor)
{
    const Values values = valuesOf(sensor);
    return values.latitude == 0.0 && values.longitude == 0.0 && values.compass == 0.0
        && values.inclinometer == 0.0;
}

} // namespace

class TestSensorControl : public QObject
{
    Q_OBJECT

private slots:
    // The backends must be registered before a test asks for a sensor on one of them, hence once
    // ahead of all tests.
    void initTestCase() { m_backends = std::make_unique<BackendRegistration>(); }
    void cleanupTestCase() { m_backends.reset(); }

    void gpsFollowsTheNmeaLog()
    {
        // Declared before the control and therefore destroyed after it, so the file the source
        // reads from is still there while the control exists.
        QFile log(testSupport::dataPath(QStringLiteral("nmea/walk.nmea")));
        // Simulation mode paces the log by the time stamps in its sentences, so fixes arrive over
        // real time and have to be awaited.
        auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
        source->setDevice(&log);
        SensorControl control(source, nullptr, nullptr);
        QVERIFY(allZero(control));

        // Every report the control has taken, seen right after the control handled it.
        QVector<QPair<QGeoCoordinate, Values>> seen;
        QVERIFY(control.connectSensorManager());
        // Directly connected slots run in the order of their connection. This one must come after
        // the control's own, or it would note the values of the previous fix beside the new
        // coordinate.
        connect(source, &QGeoPositionInfoSource::positionUpdated, this,
            [&](const QGeoPositionInfo& info) {
                seen.append({info.coordinate(), valuesOf(control)});
            });
        QVERIFY(control.isGpsAvailable());
        QVERIFY(!control.isCompassAvailable());
        QVERIFY(!control.isInclinometerAvailable());

        // The emptiness check comes first because last() needs an element. The wait ends once a
        // fix at latitude -33.75 is the latest one, or fails after ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            !seen.isEmpty() && qFuzzyCompare(seen.last().first.latitude(), -33.75), 10000);
        // With a single fix the loop below could not show that the getters move on from one report
        // to the next.
        QVERIFY(seen.size() >= 2);
        for (const auto& report : qAsConst(seen)) {
            QCOMPARE(report.second.latitude, report.first.latitude());
            QCOMPARE(report.second.longitude, report.first.longitude());
            QCOMPARE(report.second.compass, 0.0);
            QCOMPARE(report.second.inclinometer, 0.0);
        }
        QCOMPARE(control.gpsLatitude(), -33.75);
        QCOMPARE(control.gpsLongitude(), -70.5);

        // The wrapper is made only after the fixes arrived and still returns them, so it reads the
        // values from the control.
        basic::VelmarSensor wrapper(&control);
        QCOMPARE(callWrapper(wrapper, "getGpsLatitude"), -33.75);
        QCOMPARE(callWrapper(wrapper, "getGpsLongitude"), -70.5);
        QCOMPARE(callWrapper(wrapper, "getCompassDegrees"), 0.0);
        QCOMPARE(callWrapper(wrapper, "getInclinometerDegrees"), 0.0);
    }

    // A report without a usable coordinate would put NaN where scripts expect degrees; the
    // last fix stays in force instead.
    void positionReportsWithoutCoordinateAreIgnored()
    {
        // False makes a source that works; platformOpensWhenAnySourceWorks passes true for one
        // that refuses.
        auto* source = new ScriptedPositionSource(false);
        SensorControl control(source, nullptr, nullptr);
        QVERIFY(control.connectSensorManager());

        // A default position info has an invalid coordinate whose latitude and longitude are NaN.
        // It is sent once before any fix, where the zeros must stay, and once after, where
        // 47.0/8.5 must stay.
        source->report(QGeoPositionInfo());
        QVERIFY(allZero(control));
        source->report(fixAt(47.0, 8.5));
        source->report(QGeoPositionInfo());
        QCOMPARE(control.gpsLatitude(), 47.0);
        QCOMPARE(control.gpsLongitude(), 8.5);
    }

    void compassAndInclinometerFollowTheirSensors()
    {
        // The arguments are position source, compass and tilt sensor, in that order; the null
        // leaves out the GPS and must not keep the other two from working.
        SensorControl control(
            nullptr, sensorOn<QCompass>(workingBackend), sensorOn<QTiltSensor>(workingBackend));
        QVERIFY(control.connectSensorManager());
        QVERIFY(!control.isGpsAvailable());
        QVERIFY(control.isCompassAvailable());
        QVERIFY(control.isInclinometerAvailable());
        QVERIFY(allZero(control));

        FakeCompassBackend* compass = FakeCompassBackend::current();
        FakeTiltBackend* tilt = FakeTiltBackend::current();
        QVERIFY(compass);
        QVERIFY(tilt);

        compass->data()->setAzimuth(271.5);
        compass->publish();
        // Headings run past 180 without being folded into negative degrees: 271.5 comes back as
        // 271.5.
        QCOMPARE(control.compassDegrees(), 271.5);
        QCOMPARE(control.inclinometerDegrees(), 0.0);

        // The inclination is the tipping about the X axis; the sideways roll is not used.
        tilt->data()->setXRotation(-12.5);
        // A roll well away from the -12.5 of the X axis, so that reading the wrong axis or mixing
        // the two would show.
        tilt->data()->setYRotation(40.0);
        tilt->publish();
        QCOMPARE(control.inclinometerDegrees(), -12.5);

        compass->data()->setAzimuth(3.0);
        compass->publish();
        // The new heading replaces the old one outright, with no averaging between 271.5 and 3.0,
        // and leaves the inclination untouched.
        QCOMPARE(control.compassDegrees(), 3.0);
        QCOMPARE(control.inclinometerDegrees(), -12.5);
        QCOMPARE(control.gpsLatitude(), 0.0);
        QCOMPARE(control.gpsLongitude(), 0.0);

        basic::VelmarSensor wrapper(&control);
        QCOMPARE(callWrapper(wrapper, "getCompassDegrees"), 3.0);
        QCOMPARE(callWrapper(wrapper, "getInclinometerDegrees"), -12.5);
        QCOMPARE(callWrapper(wrapper, "getGpsLatitude"), 0.0);
    }

    // The owner hears of the sensors in a fixed order, and of readings only once it asked for
    // them; the getters follow the sensors all along.
    void signalsAnnounceRolesStatesAndReadings()
    {
        auto* source = new ScriptedPositionSource(false);
        SensorControl control(
            source, sensorOn<QCompass>(workingBackend), sensorOn<QTiltSensor>(workingBackend));
        QStringList heard;
        // Each handler below holds a copy of this lambda, but the copies share the one list by
        // reference, so the lines of different signals end up in a common order.
        const auto record = [&heard](const QString& line) { heard << line; };
        connect(&control, &SensorControl::gpsSensorAvailableChanged, this,
            [=](bool on) { record(QStringLiteral("gps %1").arg(on)); });
        connect(&control, &SensorControl::compassSensorAvailableChanged, this,
            [=](bool on) { record(QStringLiteral("compass %1").arg(on)); });
        connect(&control, &SensorControl::inclinometerSensorAvailableChanged, this,
            [=](bool on) { record(QStringLiteral("inclinometer %1").arg(on)); });
        connect(&control, &SensorControl::gpsSensorStateChanged, this,
            [=](const QString& state) { record("gps " + state); });
        connect(&control, &SensorControl::compassSensorStateChanged, this,
            [=](const QString& state) { record("compass " + state); });
        connect(&control, &SensorControl::inclinometerSensorStateChanged, this,
            [=](const QString& state) { record("inclinometer " + state); });
        // The comparison inside checks that the getter already holds the new value when the signal
        // goes out. If it fails, it returns from the lambda alone, so the missing line also upsets
        // the list compared at the end.
        connect(&control, &SensorControl::gpsUpdate, this, [&](double lat, double lon) {
            QCOMPARE(control.gpsLatitude(), lat);
            record(QStringLiteral("fix %1/%2").arg(lat).arg(lon));
        });
        connect(&control, &SensorControl::compassUpdate, this, [&](double degrees) {
            QCOMPARE(control.compassDegrees(), degrees);
            record(QStringLiteral("heading %1").arg(degrees));
        });
        connect(&control, &SensorControl::inclinometerUpdate, this,
            [=](double degrees) { record(QStringLiteral("tilt %1").arg(degrees)); });

        // The handlers are connected before this call, so anything announced while connecting
        // would be in the list too.
        QVERIFY(control.connectSensorManager());
        QVERIFY(control.findSensors());
        control.reportSensorStates();
        // Availability comes first and states second, each in the order GPS, compass,
        // inclinometer; a true bool is written as 1.
        QCOMPARE(heard,
            QStringList({"gps 1", "compass 1", "inclinometer 1", "gps SENSOR_STATE_READY",
                "compass SENSOR_STATE_READY", "inclinometer SENSOR_STATE_READY"}));

        heard.clear();
        source->report(fixAt(47.0, 8.5));
        FakeCompassBackend::current()->data()->setAzimuth(12.0);
        FakeCompassBackend::current()->publish();
        // Both readings have reached the getters, as the next two checks show, yet no signal was
        // sent, because enableDataEvents has not been called.
        QVERIFY(heard.isEmpty());
        QCOMPARE(control.gpsLatitude(), 47.0);
        QCOMPARE(control.compassDegrees(), 12.0);

        control.enableDataEvents();
        // Only readings taken from here on are announced; the earlier 47/8.5 and 12 are not sent
        // again.
        source->report(fixAt(47.5, 8.25));
        FakeCompassBackend::current()->data()->setAzimuth(13.5);
        FakeCompassBackend::current()->publish();
        FakeTiltBackend::current()->data()->setXRotation(40.0);
        FakeTiltBackend::current()->publish();
        // The numbers are formatted without trailing zeros, so the inclination 40.0 is recorded as
        // "tilt 40".
        QCOMPARE(heard, QStringList({"fix 47.5/8.25", "heading 13.5", "tilt 40"}));
    }

    // A coordinate the receiver could not read must not pass for a position at 0.
    void unusableFixesAreDropped_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<bool>("reported");
        QTest::newRow("latitude unreadable") << qQNaN() << 7.5 << false;
        QTest::newRow("longitude unreadable") << 47.0 << qQNaN() << false;
        // Neither number is exactly 0, so the control has to allow a small margin around zero when
        // it drops such a fix.
        QTest::newRow("both near zero") << 0.0000005 << 0.0000003 << false;
        // One coordinate at zero is a real place; a fix is dropped for nearness to zero only when
        // both are.
        QTest::newRow("on the equator") << 0.0 << 7.5 << true;
        QTest::newRow("southern hemisphere") << -33.9 << 18.4 << true;
    }
    void unusableFixesAreDropped()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(bool, reported);
        auto* source = new ScriptedPositionSource(false);
        SensorControl control(source, nullptr, nullptr);
        QVERIFY(control.connectSensorManager());
        // Without this no fix would be signalled at all, and the rows expecting none would pass
        // for the wrong reason.
        control.enableDataEvents();
        QSignalSpy fixes(&control, &SensorControl::gpsUpdate);
        source->report(fixAt(latitude, longitude));
        QCOMPARE(fixes.count(), reported ? 1 : 0);
        // A dropped fix leaves the getters at their initial 0.0, and a NaN must not get through to
        // them either.
        QCOMPARE(control.gpsLatitude(), reported ? latitude : 0.0);
        QCOMPARE(control.gpsLongitude(), reported ? longitude : 0.0);
    }

    // Three state signals are expected: ACCESS_DENIED from the access error, the same again from
    // reportSensorStates, which repeats the current state, and NOT_AVAILABLE from the closed
    // error. requestPermissions is refused only while access is denied, so it succeeds again after
    // the closed error although the GPS is still not usable.
    void positionErrorsChangeTheGpsState()
    {
        auto* source = new ScriptedPositionSource(false);
        SensorControl control(source, nullptr, nullptr);
        QVERIFY(control.connectSensorManager());
        QSignalSpy states(&control, &SensorControl::gpsSensorStateChanged);
        QVERIFY(control.requestPermissions());
        source->fail(QGeoPositionInfoSource::AccessError);
        QVERIFY(!control.requestPermissions());
        control.reportSensorStates();
        source->fail(QGeoPositionInfoSource::ClosedError);
        QVERIFY(control.requestPermissions());
        QCOMPARE(states.count(), 3);
        QCOMPARE(states.at(0).at(0).toString(), QStringLiteral("SENSOR_STATE_ACCESS_DENIED"));
        QCOMPARE(states.at(1).at(0).toString(), QStringLiteral("SENSOR_STATE_ACCESS_DENIED"));
        QCOMPARE(states.at(2).at(0).toString(), QStringLiteral("SENSOR_STATE_NOT_AVAILABLE"));
    }

    void findingNoSensorsIsReported()
    {
        testSupport::RecordingProgress progress;
        // The one sensor given has a backend that refuses to work, so a sensor object alone does
        // not count as a sensor found.
        SensorControl control(nullptr, sensorOn<QCompass>(refusingBackend), nullptr);
        control.setProgress(&progress);
        QVERIFY(!control.connectSensorManager());
        // Created after connecting, so it counts only what findSensors announces.
        QSignalSpy compass(&control, &SensorControl::compassSensorAvailableChanged);
        QVERIFY(!control.findSensors());
        QCOMPARE(compass.count(), 0);
        // The failure is reported once, by findSensors and connectSensorManager together.
        QCOMPARE(progress.errors, QStringList({"ERROR: unable to get sensor collection"}));
    }

    void platformOpensWhenAnySourceWorks_data()
    {
        QTest::addColumn<QString>("gps");
        QTest::addColumn<QByteArray>("compass");
        QTest::addColumn<QByteArray>("inclinometer");
        QTest::addColumn<bool>("gpsAvailable");
        QTest::addColumn<bool>("compassAvailable");
        QTest::addColumn<bool>("inclinometerAvailable");

        const QByteArray none;
        QTest::newRow("no sources") << QString() << none << none << false << false << false;
        QTest::newRow("no backends")
            << QString() << missingBackend << missingBackend << false << false << false;
        QTest::newRow("everything refuses") << QStringLiteral("refusing") << refusingBackend
                                            << refusingBackend << false << false << false;
        QTest::newRow("gps only") << QStringLiteral("working") << refusingBackend << none << true
                                  << false << false;
        // A source that refuses must not hold back one that works: the platform opens with the
        // compass alone.
        QTest::newRow("compass only")
            << QStringLiteral("refusing") << workingBackend << none << false << true << false;
        QTest::newRow("inclinometer only")
            << QString() << missingBackend << workingBackend << false << false << true;
        QTest::newRow("all") << QStringLiteral("working") << workingBackend << workingBackend
                             << true << true << true;
    }

    void platformOpensWhenAnySourceWorks()
    {
        QFETCH(QString, gps);
        QFETCH(QByteArray, compass);
        QFETCH(QByteArray, inclinometer);
        QFETCH(bool, gpsAvailable);
        QFETCH(bool, compassAvailable);
        QFETCH(bool, inclinometerAvailable);

        // An empty text means no position source at all, "refusing" one that does not work, and
        // any other text a working one.
        ScriptedPositionSource* source = gps.isEmpty()
            ? nullptr
            : new ScriptedPositionSource(gps == QLatin1String("refusing"));
        SensorControl control(
            source, sensorOn<QCompass>(compass), sensorOn<QTiltSensor>(inclinometer));
        // One working source is enough for connecting to succeed, whichever it is.
        const bool opens = gpsAvailable || compassAvailable || inclinometerAvailable;
        QCOMPARE(control.connectSensorManager(), opens);
        QCOMPARE(control.isGpsAvailable(), gpsAvailable);
        QCOMPARE(control.isCompassAvailable(), compassAvailable);
        QCOMPARE(control.isInclinometerAvailable(), inclinometerAvailable);
        // Connecting a second time gives the same answer as the first.
        QCOMPARE(control.connectSensorManager(), opens);
        // Connecting by itself produces no readings, even with all three sources working.
        QVERIFY(allZero(control));
    }

private:
    // A pointer, so that the registration lasts from initTestCase to cleanupTestCase and not for
    // the lifetime of the test object.
    std::unique_ptr<BackendRegistration> m_backends;
};

VELMAR_TEST(TestSensorControl)
#include "tst_sensorcontrol.moc"
