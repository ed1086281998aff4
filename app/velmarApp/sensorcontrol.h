#pragma once

#include <basic/velmarsensor.h>

#include <QObject>

class QCompass;
class QGeoPositionInfo;
class QGeoPositionInfoSource;
class QSensor;
class QTiltSensor;

// The main window's reader of the tablet's location sensors: the GPS position from a position
// source, the heading from a compass and the inclination from a tilt sensor. It keeps the last
// value of each for the sensor interface; all four are 0 until the first reading arrives.
//
// The inclination is the tilt sensor's rotation about the device's X axis, the angle by which
// the tablet is tipped up or down. The tilt sensor reports it in degrees already, and where the
// device has no tilt sensor of its own the platform derives it from the accelerometer.
class SensorControl : public QObject, public basic::IVelmarSensor
{
    Q_OBJECT

public:
    // Reads the platform's default position source, compass and tilt sensor, made when the
    // sensors are opened.
    SensorControl();
    // Reads the given sources instead and takes them over; a null source leaves its role
    // empty. Sensors that should use a particular backend have their identifier set already.
    SensorControl(
        QGeoPositionInfoSource* positionSource, QCompass* compass, QTiltSensor* inclinometer);
    ~SensorControl() override;

    // Opens the sensor platform: starts every source that works and answers whether any of
    // them does. When none does, no reading ever arrives and the values stay 0. Opening again
    // only repeats the first answer.
    bool connectSensorManager();

    bool isGpsAvailable() const { return m_gpsAvailable; }
    bool isCompassAvailable() const { return m_compassAvailable; }
    bool isInclinometerAvailable() const { return m_inclinometerAvailable; }

    double gpsLongitude() const override { return m_longitude; }
    double gpsLatitude() const override { return m_latitude; }
    double compassDegrees() const override { return m_compassDegrees; }
    double inclinometerDegrees() const override { return m_inclinometerDegrees; }

private:
    void createPlatformSources();
    bool startPositionSource();
    bool startSensor(QSensor* sensor, void (SensorControl::*store)());
    void storePosition(const QGeoPositionInfo& info);
    void storeCompassReading();
    void storeInclinometerReading();

    bool m_usePlatformSources = false;
    bool m_connected = false;
    QGeoPositionInfoSource* m_positionSource = nullptr;
    QCompass* m_compass = nullptr;
    QTiltSensor* m_inclinometer = nullptr;
    bool m_gpsAvailable = false;
    bool m_compassAvailable = false;
    bool m_inclinometerAvailable = false;
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    double m_compassDegrees = 0.0;
    double m_inclinometerDegrees = 0.0;
};
