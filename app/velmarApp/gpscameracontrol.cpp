/*
 * Turns a geographic position and two device angles into a camera in model coordinates. The
 * reference must be set first, because the position and heading are converted when they arrive and
 * not again later.
 */
#include "gpscameracontrol.h"

#include <xqtgl/xqglcamera.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double metresPerDegreeLatitude = 111000.0;
constexpr double metresPerDegreeLongitudeAtEquator = 111.325 * 1000.0;
constexpr double radiansPerDegree = 0.017453292519943295;
// The point of interest lies this far ahead of the eye.
constexpr double lookAhead = 10.0;

} // namespace

void GpsCameraControl::setReference(
    double latitude, double longitude, double x, double y, double northRotation)
{
    m_referenceLatitude = latitude;
    m_referenceLongitude = longitude;
    m_referenceX = x;
    m_referenceY = y;
    m_northRotation = northRotation;
}

void GpsCameraControl::setGpsPosition(double latitude, double longitude)
{
    double dy = std::abs(latitude - m_referenceLatitude) * metresPerDegreeLatitude;
    if (!(latitude > m_referenceLatitude))
        dy = -dy;
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees it counts
    // 55662.5 metres.
    const double dx = (longitude - m_referenceLongitude)
        * (std::cos(m_referenceLatitude * radiansPerDegree) * metresPerDegreeLongitudeAtEquator);
    const double theta = m_northRotation * radiansPerDegree;
    m_position.x = dx * std::cos(theta) - dy * std::sin(theta) + m_referenceX;
    m_position.y = dx * std::sin(theta) + dy * std::cos(theta) + m_referenceY;
}

void GpsCameraControl::setHeading(double degrees)
{
    // Heading 30 with a north rotation of 10 gives minus 20 degrees, in radians.
    m_heading = -(degrees - m_northRotation) * radiansPerDegree;
}

void GpsCameraControl::setInclination(double degrees)
{
    // 45 degrees gives pitch 0; 90 is held at 44.5 and gives about -0.49.
    const double t = std::clamp(degrees - 45.0, -44.5, 44.5);
    m_pitch = t / -90.0;
}

xqtgl::xQGLCamera GpsCameraControl::placeCamera(const xqtgl::xQGLCamera& camera)
{
    xqtgl::xQGLCamera copy(camera);
    // The height stays that of the given camera.
    m_position.z = copy.getEye().z;
    copy.setEye(m_position);
    // Looking along +y first makes both rotations start from a fixed direction, not from the
    // former view.
    copy.setPointOfInterest(geometry3D::Point(m_position.x, m_position.y + lookAhead, m_position.z));
    copy.rotateViewVertical(m_pitch);
    copy.rotateViewHorizontal(m_heading);
    return copy;
}
