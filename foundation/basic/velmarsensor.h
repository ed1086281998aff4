#pragma once

#include <QObject>

namespace basic {

// The latest readings of the device's location sensors, as the rest of the system sees them.
// Implementations answer from stored values and never block.
class IVelmarSensor
{
public:
    virtual ~IVelmarSensor();

    virtual double gpsLongitude() const = 0;
    virtual double gpsLatitude() const = 0;
    virtual double compassDegrees() const = 0;
    virtual double inclinometerDegrees() const = 0;
};

// Makes a sensor's readings callable from scripts and web forms (published as "velmarSensor").
// The sensor is not owned and must outlive the wrapper.
class VelmarSensor : public QObject
{
    Q_OBJECT

public:
    explicit VelmarSensor(IVelmarSensor* sensor);

public slots:
    double getGpsLongitude();
    double getGpsLatitude();
    double getCompassDegrees();
    double getInclinometerDegrees();

private:
    IVelmarSensor* m_sensor;
};

} // namespace basic
