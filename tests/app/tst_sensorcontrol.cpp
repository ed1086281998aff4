#include <velmarApp/sensorcontrol.h>

#include <basic/velmarsensor.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCompass>
#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QSensorBackend>
#include <QSensorManager>
#include <QTiltSensor>
#include <QtTest>

namespace {

const QByteArray workingBackend("velmar.test");
const QByteArray refusingBackend("velmar.test.refusing");
const QByteArray missingBackend("velmar.test.missing");

// A sensor backend driven by the test: it publishes whatever the test writes into its reading.
// The refusing variant stops as soon as it is started, as a sensor does that cannot deliver.
template <typename Reading> class FakeBackend : public QSensorBackend
{
public:
    FakeBackend(QSensor* sensor, bool refusesStart)
        : QSensorBackend(sensor)
        , m_refusesStart(refusesStart)
        , m_reading(setReading<Reading>(nullptr))
    {
        s_current = this;
    }
    ~FakeBackend() override
    {
        if (s_current == this)
            s_current = nullptr;
    }

    void start() override
    {
        if (m_refusesStart)
            sensorStopped();
    }
    void stop() override { }

    Reading* data() const { return m_reading; }
    void publish()
    {
        m_reading->setTimestamp(++m_timestamp);
        newReadingAvailable();
    }

    // The backend made last, as the sensor under test connects to it.
    static FakeBackend* current() { return s_current; }

private:
    static inline FakeBackend* s_current = nullptr;
    bool m_refusesStart;
    Reading* m_reading;
    quint64 m_timestamp = 0;
};

using FakeCompassBackend = FakeBackend<QCompassReading>;
using FakeTiltBackend = FakeBackend<QTiltReading>;

class FakeBackendFactory : public QSensorBackendFactory
{
public:
    QSensorBackend* createBackend(QSensor* sensor) override
    {
        const bool refuses = sensor->identifier() == refusingBackend;
        if (sensor->type() == QCompass::type)
            return new FakeCompassBackend(sensor, refuses);
        if (sensor->type() == QTiltSensor::type)
            return new FakeTiltBackend(sensor, refuses);
        return nullptr;
    }
};

// A position source that reports what the test hands it; it can refuse to start the way a
// platform source without access does.
class ScriptedPositionSource : public QGeoPositionInfoSource
{
public:
    explicit ScriptedPositionSource(bool refusesStart)
        : QGeoPositionInfoSource(nullptr)
        , m_refusesStart(refusesStart)
    {
    }

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override
    {
        return SatellitePositioningMethods;
    }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_refusesStart ? AccessError : NoError; }
    void startUpdates() override
    {
        if (m_refusesStart)
            emit QGeoPositionInfoSource::error(AccessError);
    }
    void stopUpdates() override { }
    void requestUpdate(int) override { }

    void report(const QGeoPositionInfo& info) { emit positionUpdated(info); }

private:
    bool m_refusesStart;
};

template <typename Sensor> Sensor* sensorOn(const QByteArray& backend)
{
    if (backend.isEmpty())
        return nullptr;
    auto* sensor = new Sensor;
    sensor->setIdentifier(backend);
    return sensor;
}

QGeoPositionInfo fixAt(double latitude, double longitude)
{
    return QGeoPositionInfo(
        QGeoCoordinate(latitude, longitude), QDateTime(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC));
}

double callWrapper(basic::VelmarSensor& wrapper, const char* slot)
{
    double answer = -1.0;
    if (!QMetaObject::invokeMethod(&wrapper, slot, Q_RETURN_ARG(double, answer)))
        return qQNaN();
    return answer;
}

struct Values
{
    double latitude;
    double longitude;
    double compass;
    double inclinometer;
};

Values valuesOf(const basic::IVelmarSensor& sensor)
{
    return {sensor.gpsLatitude(), sensor.gpsLongitude(), sensor.compassDegrees(),
        sensor.inclinometerDegrees()};
}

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
    void initTestCase()
    {
        for (const char* type : {QCompass::type, QTiltSensor::type}) {
            QSensorManager::registerBackend(type, workingBackend, &m_factory);
            QSensorManager::registerBackend(type, refusingBackend, &m_factory);
        }
    }

    void cleanupTestCase()
    {
        for (const char* type : {QCompass::type, QTiltSensor::type}) {
            QSensorManager::unregisterBackend(type, workingBackend);
            QSensorManager::unregisterBackend(type, refusingBackend);
        }
    }

    void gpsFollowsTheNmeaLog()
    {
        QFile log(testSupport::dataPath(QStringLiteral("nmea/walk.nmea")));
        auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
        source->setDevice(&log);
        SensorControl control(source, nullptr, nullptr);
        QVERIFY(allZero(control));

        // Every report the control has taken, seen right after the control handled it.
        QVector<QPair<QGeoCoordinate, Values>> seen;
        QVERIFY(control.connectSensorManager());
        connect(source, &QGeoPositionInfoSource::positionUpdated, this,
            [&](const QGeoPositionInfo& info) {
                seen.append({info.coordinate(), valuesOf(control)});
            });
        QVERIFY(control.isGpsAvailable());
        QVERIFY(!control.isCompassAvailable());
        QVERIFY(!control.isInclinometerAvailable());

        QTRY_VERIFY_WITH_TIMEOUT(
            !seen.isEmpty() && qFuzzyCompare(seen.last().first.latitude(), -33.75), 10000);
        QVERIFY(seen.size() >= 2);
        for (const auto& report : qAsConst(seen)) {
            QCOMPARE(report.second.latitude, report.first.latitude());
            QCOMPARE(report.second.longitude, report.first.longitude());
            QCOMPARE(report.second.compass, 0.0);
            QCOMPARE(report.second.inclinometer, 0.0);
        }
        QCOMPARE(control.gpsLatitude(), -33.75);
        QCOMPARE(control.gpsLongitude(), -70.5);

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
        auto* source = new ScriptedPositionSource(false);
        SensorControl control(source, nullptr, nullptr);
        QVERIFY(control.connectSensorManager());

        source->report(QGeoPositionInfo());
        QVERIFY(allZero(control));
        source->report(fixAt(47.0, 8.5));
        source->report(QGeoPositionInfo());
        QCOMPARE(control.gpsLatitude(), 47.0);
        QCOMPARE(control.gpsLongitude(), 8.5);
    }

    void compassAndInclinometerFollowTheirSensors()
    {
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
        QCOMPARE(control.compassDegrees(), 271.5);
        QCOMPARE(control.inclinometerDegrees(), 0.0);

        // The inclination is the tipping about the X axis; the sideways roll is not used.
        tilt->data()->setXRotation(-12.5);
        tilt->data()->setYRotation(40.0);
        tilt->publish();
        QCOMPARE(control.inclinometerDegrees(), -12.5);

        compass->data()->setAzimuth(3.0);
        compass->publish();
        QCOMPARE(control.compassDegrees(), 3.0);
        QCOMPARE(control.inclinometerDegrees(), -12.5);
        QCOMPARE(control.gpsLatitude(), 0.0);
        QCOMPARE(control.gpsLongitude(), 0.0);

        basic::VelmarSensor wrapper(&control);
        QCOMPARE(callWrapper(wrapper, "getCompassDegrees"), 3.0);
        QCOMPARE(callWrapper(wrapper, "getInclinometerDegrees"), -12.5);
        QCOMPARE(callWrapper(wrapper, "getGpsLatitude"), 0.0);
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

        ScriptedPositionSource* source = gps.isEmpty()
            ? nullptr
            : new ScriptedPositionSource(gps == QLatin1String("refusing"));
        SensorControl control(
            source, sensorOn<QCompass>(compass), sensorOn<QTiltSensor>(inclinometer));
        const bool opens = gpsAvailable || compassAvailable || inclinometerAvailable;
        QCOMPARE(control.connectSensorManager(), opens);
        QCOMPARE(control.isGpsAvailable(), gpsAvailable);
        QCOMPARE(control.isCompassAvailable(), compassAvailable);
        QCOMPARE(control.isInclinometerAvailable(), inclinometerAvailable);
        QCOMPARE(control.connectSensorManager(), opens);
        QVERIFY(allZero(control));
    }

private:
    FakeBackendFactory m_factory;
};

VELMAR_TEST(TestSensorControl)
#include "tst_sensorcontrol.moc"
