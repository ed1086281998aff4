#include "sensorcontrol.h"

#include <QCompass>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QTiltSensor>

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
        m_connected = true;
        if (m_usePlatformSources)
            createPlatformSources();
        m_gpsAvailable = startPositionSource();
        m_compassAvailable = startSensor(m_compass, &SensorControl::storeCompassReading);
        m_inclinometerAvailable
            = startSensor(m_inclinometer, &SensorControl::storeInclinometerReading);
    }
    return m_gpsAvailable || m_compassAvailable || m_inclinometerAvailable;
}

void SensorControl::createPlatformSources()
{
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
    const QMetaObject::Connection watch = connect(m_positionSource,
        qOverload<QGeoPositionInfoSource::Error>(&QGeoPositionInfoSource::error), this,
        [&refused] { refused = true; });
    m_positionSource->startUpdates();
    disconnect(watch);
    return !refused;
}

bool SensorControl::startSensor(QSensor* sensor, void (SensorControl::*store)())
{
    if (!sensor)
        return false;
    // Connected before the start, since a backend may report its first reading from there.
    connect(sensor, &QSensor::readingChanged, this, store);
    return sensor->connectToBackend() && sensor->start();
}

void SensorControl::storePosition(const QGeoPositionInfo& info)
{
    // A report without a fix carries no usable coordinate; the last fix stays in force.
    if (!info.coordinate().isValid())
        return;
    m_latitude = info.coordinate().latitude();
    m_longitude = info.coordinate().longitude();
}

void SensorControl::storeCompassReading()
{
    m_compassDegrees = m_compass->reading()->azimuth();
}

void SensorControl::storeInclinometerReading()
{
    m_inclinometerDegrees = m_inclinometer->reading()->xRotation();
}
