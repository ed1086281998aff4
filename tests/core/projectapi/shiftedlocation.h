/*
 * Converts between the three coordinate frames with plain linear arithmetic, so an expected value
 * can be worked out by hand and z passes through unchanged.
 */
#pragma once

#include <xqtglData/xqgllocation.h>

#include <geometry/point2d.h>
#include <geometry/point3d.h>

// Global coordinates east and north of the model's by the given metres; geographic degrees from
// 50 N 10 E, a hundred-thousandth degree per model metre.
class ShiftedLocation : public xqtgl::xQGLLocation
{
public:
    ShiftedLocation(double east, double north)
        : m_east(east)
        , m_north(north)
    {
    }

    geometry2D::Point geographicToModel(double latitude, double longitude) const override
    {
        // The axes swap places: longitude, the second argument, becomes x, and latitude becomes y.
        return geometry2D::Point((longitude - 10) * 1e5, (latitude - 50) * 1e5);
    }
    basic::GeoLocation modelToGeographic(double x, double y) const override
    {
        return basic::GeoLocation(50 + y * 1e-5, 10 + x * 1e-5);
    }
    geometry2D::Point geographicToGlobal(double latitude, double longitude) const override
    {
        // Goes through the model frame first: with m_east 100, longitude 10.001 gives x 100 in the
        // model and 200 globally.
        const geometry2D::Point p = geographicToModel(latitude, longitude);
        return geometry2D::Point(p.x + m_east, p.y + m_north);
    }
    geometry3D::Point globalToModel(double x, double y, double z) const override
    {
        return geometry3D::Point(x - m_east, y - m_north, z);
    }
    geometry3D::Point modelToGlobal(double x, double y, double z) const override
    {
        return geometry3D::Point(x + m_east, y + m_north, z);
    }

private:
    double m_east;
    double m_north;
};
