#pragma once

#include <basic/velmarsensor.h>

#include <QGeoPositionInfoSource>
#include <QObject>

namespace basic {
class IProgress;
}

class QCompass;
class QGeoPositionInfo;
class QSensor;
class QTiltSensor;

// The main window's reader of the tablet's location sensors: the GPS position from a position
// source, the heading from a compass and the inclination from a tilt sensor. It keeps the last
// value of each for the sensor interface; all four are 0 until the first reading arrives.
//
// The inclination is the tilt sensor's rotation about the device's X axis, the angle by which
// the tablet is tipped up or down. The tilt sensor reports it in degrees already, and where the
// device has no tilt sensor of its own the platform derives it from the accelerometer.
//
// Owners learn of the sensors through signals: findSensors announces each role that has a
// working sensor, reportSensorStates tells each one's state, and once enableDataEvents was
// called every new reading is announced after it was stored. Readings that arrive earlier are
// stored all the same, so the getters are never older than the last reading.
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
    // The sink of error lines; not owned, may be null.
    void setProgress(basic::IProgress* progress) { m_progress = progress; }
    // Emits the AvailableChanged(true) signal of each role with a working sensor, in the order
    // GPS, compass, inclinometer; answers whether all three have one. When none has, the
    // progress sink gets the line "ERROR: unable to get sensor collection".
    bool findSensors();
    // Emits the StateChanged signal of each role with a working sensor, in the same order.
    void reportSensorStates();
    // From now on each stored reading is announced by its update signal.
    void enableDataEvents() { m_dataEventsEnabled = true; }
    // The platform asks for access itself when a source starts, so nothing is asked here;
    // answers whether every sensor may be read, which is false once the position source
    // reported that access was denied.
    bool requestPermissions() const;

    bool isGpsAvailable() const { return m_gpsAvailable; }
    bool isCompassAvailable() const { return m_compassAvailable; }
    bool isInclinometerAvailable() const { return m_inclinometerAvailable; }

    double gpsLongitude() const override { return m_longitude; }
    double gpsLatitude() const override { return m_latitude; }
    double compassDegrees() const override { return m_compassDegrees; }
    double inclinometerDegrees() const override { return m_inclinometerDegrees; }

    // The state texts of the platform's sensor states.
    static QString stateText(QGeoPositionInfoSource::Error error);

signals:
    void gpsSensorAvailableChanged(bool available);
    void gpsSensorStateChanged(const QString& state);
    void gpsUpdate(double latitude, double longitude);
    void compassSensorAvailableChanged(bool available);
    void compassSensorStateChanged(const QString& state);
    void compassUpdate(double degrees);
    void inclinometerSensorAvailableChanged(bool available);
    void inclinometerSensorStateChanged(const QString& state);
    void inclinometerUpdate(double degrees);

private:
    void createPlatformSources();
    void onPositionError(QGeoPositionInfoSource::Error error);
    bool startPositionSource();
    bool startSensor(QSensor* sensor, void (SensorControl::*store)(),
        void (SensorControl::*stateChanged)(const QString&));
    void storePosition(const QGeoPositionInfo& info);
    void storeCompassReading();
    void storeInclinometerReading();

    bool m_usePlatformSources = false;
    bool m_connected = false;
    bool m_dataEventsEnabled = false;
    bool m_gpsAccessDenied = false;
    basic::IProgress* m_progress = nullptr;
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
