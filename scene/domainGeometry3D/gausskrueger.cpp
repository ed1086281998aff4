#include "gausskrueger.h"

#include <basic/modules.h>

#include <cmath>
#include <limits>

namespace domainGeometry {

namespace {

using ChangeDatumEntry = void (*)(int, int, double*, double*, double);
using ProjectEntry = void (*)(double, int, double*, double*);

template <typename Entry> Entry framesEntry(const char* name)
{
    return reinterpret_cast<Entry>(basic::moduleEntry(QStringLiteral("gaussKruegerFrames"), name));
}

// Longitude and latitude in degrees from one datum to the other; infinite where there is no
// result or no module to ask.
void changeDatum(int set, bool toBessel, double& longitude, double& latitude, double height)
{
    static const ChangeDatumEntry entry
        = framesEntry<ChangeDatumEntry>("velmarGaussKruegerChangeDatum");
    if (!entry) {
        longitude = latitude = std::numeric_limits<double>::infinity();
        return;
    }
    entry(set, toBessel ? 1 : 0, &longitude, &latitude, height);
}

// A Bessel position (degrees) as easting and northing on the meridian (degrees), or back.
void project(double meridian, bool forward, double& first, double& second)
{
    static const ProjectEntry entry = framesEntry<ProjectEntry>("velmarGaussKruegerProject");
    if (!entry) {
        first = second = std::numeric_limits<double>::infinity();
        return;
    }
    entry(meridian, forward ? 1 : 0, &first, &second);
}

// The German meridian (degrees) whose zone holds the Bessel longitude; zone borders belong to
// the eastern zone, longitudes beyond the outer zones to the nearest outer meridian.
double centralMeridian(double longitude)
{
    if (longitude < 7.5)
        return 6.0;
    if (longitude < 10.5)
        return 9.0;
    if (longitude < 13.5)
        return 12.0;
    return 15.0;
}

// The easting and northing of a WGS84 position on the meridian given, or on the meridian of
// its zone when none is given.
geometry3D::Point toGaussKrueger(
    double latitude, double longitude, double height, int set, const double* meridian)
{
    double besselLongitude = longitude;
    double besselLatitude = latitude;
    changeDatum(set, true, besselLongitude, besselLatitude, height);
    double easting = besselLongitude;
    double northing = besselLatitude;
    project(meridian ? *meridian : centralMeridian(besselLongitude), true, easting, northing);
    return {easting, northing, 0.0};
}

} // namespace

basic::GeoLocation gaussKruegerToWgs84(double easting, double northing, double height, int set)
{
    const double zone = std::trunc(easting / 1e6);
    double longitude = easting;
    double latitude = northing;
    project(3.0 * zone, false, longitude, latitude);
    changeDatum(set, false, longitude, latitude, height);
    return basic::GeoLocation(latitude, longitude);
}

geometry3D::Point wgs84ToGaussKrueger(double latitude, double longitude, double height, int set)
{
    return toGaussKrueger(latitude, longitude, height, set, nullptr);
}

geometry3D::Point wgs84ToGaussKrueger(
    double latitude, double longitude, double height, int set, double meridian)
{
    return toGaussKrueger(latitude, longitude, height, set, &meridian);
}

double latitudeToMetres(double degrees)
{
    return (111.0 * degrees) * 1000.0;
}

double longitudeToMetres(double degrees)
{
    return (111.325 * degrees) * 1000.0;
}

} // namespace domainGeometry
