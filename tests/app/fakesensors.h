#pragma once

#include <QCompass>
#include <QDateTime>
#include <QGeoPositionInfoSource>
#include <QSensorBackend>
#include <QSensorManager>
#include <QTiltSensor>

// Sensor back ends and a position source that the tests drive, for the sensor control and the
// main window that reads it.
namespace fakeSensors {

inline const QByteArray workingBackend("velmar.test");
inline const QByteArray refusingBackend("velmar.test.refusing");
inline const QByteArray missingBackend("velmar.test.missing");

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
    void fail(Error error) { emit QGeoPositionInfoSource::error(error); }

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

inline QGeoPositionInfo fixAt(double latitude, double longitude)
{
    return QGeoPositionInfo(
        QGeoCoordinate(latitude, longitude), QDateTime(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC));
}

// Registers the fake back ends of the compass and the tilt sensor while it lives.
class BackendRegistration
{
public:
    BackendRegistration()
    {
        for (const char* type : {QCompass::type, QTiltSensor::type}) {
            QSensorManager::registerBackend(type, workingBackend, &m_factory);
            QSensorManager::registerBackend(type, refusingBackend, &m_factory);
        }
    }
    ~BackendRegistration()
    {
        for (const char* type : {QCompass::type, QTiltSensor::type}) {
            QSensorManager::unregisterBackend(type, workingBackend);
            QSensorManager::unregisterBackend(type, refusingBackend);
        }
    }

private:
    FakeBackendFactory m_factory;
};

} // namespace fakeSensors
