#pragma once

#include <basic/geovalues.h>
#include <geometry/point2d.h>
#include <geometry/point3d.h>

#include <QObject>

namespace xqtgl {

// The geographic location of the model, through which the view converts between model,
// global (surveying) and geographic coordinates. Geographic positions are in degrees. The
// project's location data implement it and emit locationdataChanged when their data change.
class xQGLLocation : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual geometry2D::Point geographicToModel(double latitude, double longitude) const = 0;
    // Latitude and longitude set, no altitude.
    virtual basic::GeoLocation modelToGeographic(double x, double y) const = 0;
    virtual geometry2D::Point geographicToGlobal(double latitude, double longitude) const = 0;
    virtual geometry3D::Point globalToModel(double x, double y, double z) const = 0;
    virtual geometry3D::Point modelToGlobal(double x, double y, double z) const = 0;

signals:
    void locationdataChanged();
};

} // namespace xqtgl
