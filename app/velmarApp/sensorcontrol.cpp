/*
 * Opens a position source, a compass and a tilt sensor, keeps the last value of each and passes
 * new values on as signals. connectSensorManager has to come first: it starts the sources and
 * records which of them work, and findSensors and reportSensorStates then announce what was
 * recorded. A reading runs from the sensor's signal into a store method, which writes the member
 * before it emits anything. The three roles are independent, so one that fails to start leaves the
 * others running.
 */
#include "sensorcontrol.h"

#include <basic/progress.h>

#include <QCompass>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QTiltSensor>

#include <cmath>

namespace {

const QString ReadyState = QStringLiteral("SENSOR_STATE_READY");
const QString ErrorState = QStringLiteral("SENSOR_STATE_ERROR");

// A receiver without a fix may still report a position: both coordinates at zero.
bool isEmptyFix(double latitude, double longitude)
{
    // Both values must be near zero: latitude 0 with longitude 9 is a real place on the equator
    // and is kept. The tolerance of 0.000001 degrees is about 0.1 m on the ground.
    return std::abs(latitude) < 1e-6 && std::abs(longitude) < 1e-6;
}

} // namespace

// Creates no source yet; the flag makes connectSensorManager do that.
SensorControl::SensorControl()
    : m_usePlatformSources(true)
{
}

SensorControl::SensorControl(
    QGeoPositionInfoSource* positionSource, QCompass* compass, QTiltSensor* inclinometer)
    : m_positionSource(positionSource)
    , m_compass(compass)
    , m_inclinometer(inclinometer)
{
    // Becoming their parent makes this object delete the sources with itself. The casts give the
    // list a single element type.
    for (QObject* source : {static_cast<QObject*>(positionSource), static_cast<QObject*>(compass),
             static_cast<QObject*>(inclinometer)}) {
        if (source)
            source->setParent(this);
    }
}

SensorControl::~SensorControl() = default;

bool SensorControl::connectSensorManager()
{
    if (!m_connected) {
        // Set before anything starts, so a failed opening is not tried again either.
        m_connected = true;
        if (m_usePlatformSources)
            createPlatformSources();
        m_gpsAvailable = startPositionSource();
        m_compassAvailable = startSensor(m_compass, &SensorControl::storeCompassReading,
            &SensorControl::compassSensorStateChanged);
        m_inclinometerAvailable
            = startSensor(m_inclinometer, &SensorControl::storeInclinometerReading,
                &SensorControl::inclinometerSensorStateChanged);
    }
    return m_gpsAvailable || m_compassAvailable || m_inclinometerAvailable;
}

void SensorControl::createPlatformSources()
{
    // The default source is null where the platform offers none, which startPositionSource checks.
    // The other two objects exist in any case; whether a backend stands behind them shows only in
    // startSensor.
    m_positionSource = QGeoPositionInfoSource::createDefaultSource(this);
    m_compass = new QCompass(this);
    m_inclinometer = new QTiltSensor(this);
}

bool SensorControl::startPositionSource()
{
    if (!m_positionSource)
        return false;
    connect(m_positionSource, &QGeoPositionInfoSource::positionUpdated, this,
        &SensorControl::storePosition);
    // A source that cannot open says so while it starts. Its error() is no help here: some
    // sources answer an error code before anything has gone wrong.
    bool refused = false;
    // Hears only errors sent while startUpdates runs. The lambda refers to a local variable, so
    // this connection must be cut before the method returns.
    const QMetaObject::Connection watch = connect(m_positionSource,
        qOverload<QGeoPositionInfoSource::Error>(&QGeoPositionInfoSource::error), this,
        [&refused] { refused = true; });
    m_positionSource->startUpdates();
    disconnect(watch);
    if (refused)
        return false;
    // Errors from here on change the reported state, while the GPS role stays available.
    connect(m_positionSource,
        qOverload<QGeoPositionInfoSource::Error>(&QGeoPositionInfoSource::error), this,
        &SensorControl::onPositionError);
    return true;
}

bool SensorControl::findSensors()
{
    if (m_gpsAvailable)
        emit gpsSensorAvailableChanged(true);
    if (m_compassAvailable)
        emit compassSensorAvailableChanged(true);
    if (m_inclinometerAvailable)
        emit inclinometerSensorAvailableChanged(true);
    if (!m_gpsAvailable && !m_compassAvailable && !m_inclinometerAvailable && m_progress)
        m_progress->error(tr("ERROR: unable to get sensor collection"));
    // Stricter than connectSensorManager: with GPS and compass but no tilt sensor, that one
    // answers true and this one false.
    return m_gpsAvailable && m_compassAvailable && m_inclinometerAvailable;
}

void SensorControl::reportSensorStates()
{
    // A denied GPS still counts as available, so the denial is kept in a flag of its own and
    // looked up here.
    if (m_gpsAvailable)
        emit gpsSensorStateChanged(
            m_gpsAccessDenied ? stateText(QGeoPositionInfoSource::AccessError) : ReadyState);
    if (m_compassAvailable)
        emit compassSensorStateChanged(m_compass->isActive() ? ReadyState : ErrorState);
    if (m_inclinometerAvailable)
        emit inclinometerSensorStateChanged(m_inclinometer->isActive() ? ReadyState : ErrorState);
}

bool SensorControl::requestPermissions() const
{
    return !m_gpsAccessDenied;
}

QString SensorControl::stateText(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::NoError:
        return ReadyState;
    case QGeoPositionInfoSource::AccessError:
        return QStringLiteral("SENSOR_STATE_ACCESS_DENIED");
    case QGeoPositionInfoSource::ClosedError:
        return QStringLiteral("SENSOR_STATE_NOT_AVAILABLE");
    case QGeoPositionInfoSource::UnknownSourceError:
        return ErrorState;
    }
    // Reached only by a value that no case names; its state text is empty.
    return QString();
}

void SensorControl::onPositionError(QGeoPositionInfoSource::Error error)
{
    // Follows the latest error: a later one of another kind takes the denial back.
    m_gpsAccessDenied = error == QGeoPositionInfoSource::AccessError;
    emit gpsSensorStateChanged(stateText(error));
}

// The two member pointers let one routine serve both the compass and the tilt sensor: store
// receives the readings, and stateChanged is the signal sent on an error.
bool SensorControl::startSensor(QSensor* sensor, void (SensorControl::*store)(),
    void (SensorControl::*stateChanged)(const QString&))
{
    if (!sensor)
        return false;
    // Connected before the start, since a backend may report its first reading from there.
    connect(sensor, &QSensor::readingChanged, this, store);
    // A sensor without a backend is never started, and its role then counts as not available.
    if (!sensor->connectToBackend() || !sensor->start())
        return false;
    connect(sensor, &QSensor::sensorError, this,
        [this, stateChanged] { emit(this->*stateChanged)(ErrorState); });
    return true;
}

void SensorControl::storePosition(const QGeoPositionInfo& info)
{
    // A report without a fix carries no usable coordinate, and a coordinate that cannot be
    // read makes the whole coordinate invalid; the last fix stays in force.
    const QGeoCoordinate coordinate = info.coordinate();
    if (!coordinate.isValid() || isEmptyFix(coordinate.latitude(), coordinate.longitude()))
        return;
    // Both members are written before the signal, so a receiver that calls the getters sees the
    // new pair.
    m_latitude = coordinate.latitude();
    m_longitude = coordinate.longitude();
    if (m_dataEventsEnabled)
        emit gpsUpdate(m_latitude, m_longitude);
}

void SensorControl::storeCompassReading()
{
    // Runs only from the compass's own readingChanged, so the sensor and its reading exist here.
    m_compassDegrees = m_compass->reading()->azimuth();
    if (m_dataEventsEnabled)
        emit compassUpdate(m_compassDegrees);
}

void SensorControl::storeInclinometerReading()
{
    m_inclinometerDegrees = m_inclinometer->reading()->xRotation();
    if (m_dataEventsEnabled)
        emit inclinometerUpdate(m_inclinometerDegrees);
}
