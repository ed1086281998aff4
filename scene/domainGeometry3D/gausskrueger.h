#pragma once

#include <basic/geovalues.h>

#include <geometry/point3d.h>

namespace domainGeometry {

// Conversions between WGS84 positions (degrees) and German Gauss-Krueger coordinates (3-degree
// meridian zones on the Bessel ellipsoid, easting with the leading zone digit), by PROJ. The
// datum change is chosen by the set number: 1 "Deutschland 1995", 3 "D-Mitte", 4 "D-Nord" and
// 5 "D-Süd" are seven-parameter Helmert transformations through geocentric coordinates, in
// which the height takes part; any other number (2 among them) is the change PROJ takes
// between WGS 84 and DHDN for the systems EPSG:31466 to EPSG:31469, as cs2cs does (the BETA2007
// grid within Germany, where the height takes no part). The projection is PROJ's transverse
// Mercator on the Bessel ellipsoid. Coordinates are infinite where PROJ gives no result.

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
