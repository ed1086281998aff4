/*
 * Takes a snapshot of a camera's position, target, up vector and orthographic height, compares two
 * snapshots within a tolerance and turns one into text for failure messages.
 */
#pragma once

#include <xqtgl/xqglcamera.h>

#include <geometry/point3d.h>

#include <QByteArray>
#include <QMetaType>

#include <cmath>

// The camera values that the modes' gestures change, to compare the view's camera after a
// gesture with the camera that the expected movement gives.
struct CameraState
{
    geometry3D::Point eye;
    geometry3D::Point pointOfInterest;
    geometry3D::Point up;
    double orthoHeight = 0.0;
};

// Lets the state be stored in a QVariant and so serve as a column of QtTest data.
Q_DECLARE_METATYPE(CameraState)

inline CameraState stateOf(const xqtgl::xQGLCamera& camera)
{
    // Filled by position: keep this in the order of the fields, as swapped points would still
    // compile.
    return {camera.getEye(), camera.getPointOfInterest(), camera.getUp(), camera.getOrthoHeight()};
}

// The tolerance is absolute and the comparison strict, so a tolerance of 0 rejects even equal
// states.
inline bool sameState(const CameraState& a, const CameraState& b, double tolerance)
{
    return (a.eye - b.eye).length() < tolerance
        && (a.pointOfInterest - b.pointOfInterest).length() < tolerance
        && (a.up - b.up).length() < tolerance
        && std::abs(a.orthoHeight - b.orthoHeight) < tolerance;
}

inline QByteArray describeState(const CameraState& s)
{
    const auto point = [](const geometry3D::Point& p) {
        return QByteArray::number(p.x, 'g', 12) + ' ' + QByteArray::number(p.y, 'g', 12) + ' '
            + QByteArray::number(p.z, 'g', 12);
    };
    return "eye " + point(s.eye) + ", poi " + point(s.pointOfInterest) + ", up " + point(s.up)
        + ", height " + QByteArray::number(s.orthoHeight);
}
