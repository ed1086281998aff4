#pragma once

#include <geometry/point3d.h>

namespace xqtgl {
class xQGLCamera;
}

// A camera that stands where the user stands: the GPS position converted into model
// coordinates around a reference point, a pitch from the inclinometer and a heading from the
// compass. placeCamera makes from any camera a copy at that position, looking that way.
//
// The reference (the geographic position of a model point and the angle between north and
// the model's y axis) comes from the open project's location; all of it is 0 until one is set.
class GpsCameraControl
{
public:
    GpsCameraControl() = default;

    void setReference(double latitude, double longitude, double x, double y, double northRotation);

    // Degrees of latitude and longitude.
    void setGpsPosition(double latitude, double longitude);
    // Compass degrees.
    void setHeading(double degrees);
    // Inclinometer degrees; 45 is level.
    void setInclination(double degrees);

    // A copy of the camera at the position, keeping the camera's eye height, looking level
    // along +y and then turned by pitch and heading. The given camera is not changed.
    xqtgl::xQGLCamera placeCamera(const xqtgl::xQGLCamera& camera);

    const geometry3D::Point& position() const { return m_position; }
    double pitch() const { return m_pitch; }
    double heading() const { return m_heading; }

private:
    geometry3D::Point m_position { 1.0, 0.0, 0.5 };
    double m_pitch = 0.0;
    double m_heading = 0.0;
    double m_referenceLatitude = 0.0;
    double m_referenceLongitude = 0.0;
    double m_referenceX = 0.0;
    double m_referenceY = 0.0;
    double m_northRotation = 0.0;
};
