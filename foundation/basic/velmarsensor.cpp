/*
 * Passes each getter call straight to the sensor given at construction, which must not be null; no
 * reading is kept here, so every call asks the sensor again.
 */
#include "velmarsensor.h"

namespace basic {

IVelmarSensor::~IVelmarSensor() = default;

VelmarSensor::VelmarSensor(IVelmarSensor* sensor)
    : m_sensor(sensor)
{
    Q_ASSERT(sensor);
}

double VelmarSensor::getGpsLongitude()
{
    return m_sensor->gpsLongitude();
}

double VelmarSensor::getGpsLatitude()
{
    return m_sensor->gpsLatitude();
}

double VelmarSensor::getCompassDegrees()
{
    return m_sensor->compassDegrees();
}

double VelmarSensor::getInclinometerDegrees()
{
    return m_sensor->inclinometerDegrees();
}

} // namespace basic
