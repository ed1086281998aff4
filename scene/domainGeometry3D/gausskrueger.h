#pragma once

#include <basic/geovalues.h>

#include <geometry/point3d.h>

namespace domainGeometry {

// Conversions between WGS84 positions (degrees) and German Gauss-Krueger coordinates (3-degree
// meridian zones on the Bessel ellipsoid, easting with the leading zone digit). The datum change
// is a seven-parameter Helmert transformation through geocentric coordinates with one of five
// parameter sets: 1 "Deutschland 1995", 3 "D-Mitte", 4 "D-Nord", 5 "D-Süd", and any other
// number (2 among them) "Deutschland 2001". The height enters the geocentric step only.

// Latitude and longitude in degrees, without altitude.
basic::GeoLocation gaussKruegerToWgs84(
    double easting, double northing, double height, int datumSet);
// (easting, northing, 0), projected on the 6, 9, 12 or 15 degree meridian nearest to the
// position's longitude on the Bessel ellipsoid.
geometry3D::Point wgs84ToGaussKrueger(
    double latitude, double longitude, double height, int datumSet);
// The same projected on the central meridian given (degrees, 6, 9, 12 or 15 for the zones 2
// to 5), so that a position beyond the border of that zone comes out in the zone's own
// coordinates.
geometry3D::Point wgs84ToGaussKrueger(
    double latitude, double longitude, double height, int datumSet, double centralMeridian);

// Fixed factors for quick distance tests (no cosine of the latitude): 111 km per degree of
// latitude, 111.325 km per degree of longitude.
double latitudeToMetres(double degrees);
double longitudeToMetres(double degrees);

} // namespace domainGeometry
