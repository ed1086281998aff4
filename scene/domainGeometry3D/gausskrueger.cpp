#include "gausskrueger.h"

#include <cmath>

namespace domainGeometry {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double radToDegFactor = 57.29577951308232;

// What the geocentric conversions need of an ellipsoid, with the two terms of Bowring's
// one-step inverse precomputed.
struct Ellipsoid
{
    double a;
    double b;
    double aSquared;
    double eSquared;
    double bowringNumerator; // e'^2 * b
    double bowringDenominator; // e^2 * a
};

constexpr Ellipsoid bessel {6377397.155, 6356078.962, 40671194472602.09, 0.00667437248753433,
    42707.88689788051, 42565.124113411715};
constexpr Ellipsoid wgs84 {6378137.0, 6356752.314, 40680631590769.0, 0.006694380066764658,
    42841.3120053242, 42697.67319589413};
constexpr double besselSecondEccentricitySquared = 0.006719219058355133;
constexpr double besselThirdFlattening = 0.0016741848654774501;

// Translation in metres, rotations in arc seconds, scale in parts per million.
struct DatumSet
{
    double dx;
    double dy;
    double dz;
    double rx;
    double ry;
    double rz;
    double scalePpm;
};

DatumSet datumSet(int number)
{
    switch (number) {
    case 1: // "Deutschland 1995"
        return {582.0, 105.0, 414.0, -1.04, -0.35, 3.08, 8.3};
    case 3: // "D-Mitte"
        return {584.8, 67.0, 400.3, -0.105, -0.013, 2.378, 12.29};
    case 4: // "D-Nord"
        return {590.5, 69.5, 411.6, 0.796, 0.052, 3.601, 8.3};
    case 5: // "D-Süd"
        return {597.1, 71.4, 412.1, -0.894, -0.068, 1.563, 7.58};
    default: // "Deutschland 2001"
        return {598.1, 73.7, 418.2, -0.202, -0.045, 2.455, 6.7};
    }
}

double degToRad(double degrees)
{
    return degrees / 180.0 * pi;
}

double arcSecondsToRad(double seconds)
{
    return seconds * pi / 180.0 / 3600.0;
}

// The small-angle rotation of the datum change: rows (1, rz, -ry), (-rz, 1, rx), (ry, -rx, 1).
geometry3D::Point rotate(const geometry3D::Point& p, double rx, double ry, double rz)
{
    return {p.x + rz * p.y - ry * p.z, -rz * p.x + p.y + rx * p.z, ry * p.x - rx * p.y + p.z};
}

geometry3D::Point geographicToCartesian(
    const Ellipsoid& e, double latitude, double longitude, double height)
{
    const double sinLat = std::sin(latitude);
    const double n = e.a / std::sqrt(1.0 - e.eSquared * sinLat * sinLat);
    return {(n + height) * std::cos(latitude) * std::cos(longitude),
        (n + height) * std::cos(latitude) * std::sin(longitude),
        (n * e.b * e.b / e.aSquared + height) * sinLat};
}

// Radians.
struct Geographic
{
    double latitude;
    double longitude;
};

// Bowring's one-step inverse.
Geographic cartesianToGeographic(const Ellipsoid& e, const geometry3D::Point& p)
{
    const double plan = std::sqrt(p.x * p.x + p.y * p.y);
    const double theta = std::atan(p.z * e.a / (plan * e.b));
    const double sinTheta = std::sin(theta);
    const double cosTheta = std::cos(theta);
    const double latitude = std::atan((p.z + e.bowringNumerator * sinTheta * sinTheta * sinTheta)
        / (plan - e.bowringDenominator * cosTheta * cosTheta * cosTheta));
    return {latitude, std::atan2(p.y, p.x)};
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

// A WGS84 position on the Bessel ellipsoid.
Geographic wgs84ToBessel(double latitude, double longitude, double height, int set)
{
    // WGS84 to Bessel: X' = (1 - s) M' (X - T), M' the rotation with the angles negated.
    const DatumSet d = datumSet(set);
    const geometry3D::Point wgsPoint
        = geographicToCartesian(wgs84, degToRad(latitude), degToRad(longitude), height);
    const double k = 1.0 - d.scalePpm * 1e-6;
    const geometry3D::Point besselPoint
        = rotate(wgsPoint - geometry3D::Point(d.dx, d.dy, d.dz), -arcSecondsToRad(d.rx),
              -arcSecondsToRad(d.ry), -arcSecondsToRad(d.rz))
        * k;
    return cartesianToGeographic(bessel, besselPoint);
}

double longitudeInDegrees(const Geographic& position)
{
    return position.longitude * 180.0 / pi;
}

// The Gauss-Krueger easting (with the zone digit of the meridian) and northing of a Bessel
// position on the central meridian given in degrees.
geometry3D::Point projectOnMeridian(const Geographic& position, double meridian)
{
    const double phi = position.latitude;
    const double l = degToRad(longitudeInDegrees(position) - meridian);
    const double l2 = l * l;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double bigN = bessel.a / std::sqrt(1.0 - bessel.eSquared * sinPhi * sinPhi);
    const double eta2 = besselSecondEccentricitySquared * cosPhi * cosPhi;
    const double t = std::tan(phi);
    const double t2 = t * t;

    // The meridian arc from the equator.
    const double arc = 6366742.519825293
        * (phi - 0.0025112746586499735 * std::sin(2.0 * phi)
            + 2.62771034595343e-6 * std::sin(4.0 * phi)
            - 3.4216560944097215e-9 * std::sin(6.0 * phi)
            + 2.30162700529112e-13 * std::sin(8.0 * phi));

    const double northing = arc + (t / 2.0) * bigN * cosPhi * cosPhi * l2
        + (t / 24.0) * bigN * std::pow(cosPhi, 4) * (5.0 - t2 + 9.0 * eta2 + 4.0 * eta2 * eta2) * l2
            * l2;
    const double easting = bigN * cosPhi * l
        + (bigN / 6.0) * std::pow(cosPhi, 3) * (1.0 - t2 + eta2) * l2 * l + 500000.0
        + (meridian / 3.0) * 1e6;
    return {easting, northing, 0.0};
}

} // namespace

basic::GeoLocation gaussKruegerToWgs84(double easting, double northing, double height, int set)
{
    const double n = besselThirdFlattening;
    const double n3 = n * n * n;
    const double n4 = n3 * n;
    const double n5 = n4 * n;

    const double zone = std::trunc(easting / 1e6);
    const double y = easting - zone * 1e6 - 500000.0;

    // The footpoint latitude of the northing on the central meridian.
    const double sigma = northing / (6366738.0585 * (1.000000700723741 + n4 * 0.015625));
    const double phiF = sigma
        + (0.002511277298216175 - 0.84375 * n3 + 0.525390625 * n5) * std::sin(2.0 * sigma)
        + (3.678799639979294e-6 - 1.71875 * n4) * std::sin(4.0 * sigma)
        + (1.5729166666666667 * n3 - 3.2578125 * n5) * std::sin(6.0 * sigma)
        + 2.142578125 * n4 * std::sin(8.0 * sigma);

    const double sinF = std::sin(phiF);
    const double cosF = std::cos(phiF);
    const double bigN = bessel.a / std::sqrt(1.0 - bessel.eSquared * sinF * sinF);
    const double eta2 = besselSecondEccentricitySquared * cosF * cosF;
    const double eta4 = eta2 * eta2;
    const double t = std::tan(phiF);
    const double t2 = t * t;
    const double y2 = y * y;

    const double phi = phiF + t / (2.0 * bigN * bigN) * (-1.0 - eta2) * y2
        + t / (24.0 * std::pow(bigN, 4))
            * (5.0 + 3.0 * t2 + 6.0 * eta2 - 6.0 * t2 * eta2 - 4.0 * eta4 - 9.0 * t2 * eta4) * y2
            * y2;
    const double lambda
        = y / (bigN * cosF) + (-1.0 - 2.0 * t2 - eta2) / (6.0 * std::pow(bigN, 3) * cosF) * y2 * y;
    const double longitude = lambda * radToDegFactor + 3.0 * zone;

    // Bessel to WGS84: X' = T + (1 + s) M X, the transformation that the WGS84 to Bessel
    // direction inverts.
    const DatumSet d = datumSet(set);
    const geometry3D::Point besselPoint
        = geographicToCartesian(bessel, phi, degToRad(longitude), height);
    const geometry3D::Point rotated
        = rotate(besselPoint, arcSecondsToRad(d.rx), arcSecondsToRad(d.ry), arcSecondsToRad(d.rz));
    const geometry3D::Point wgsPoint
        = rotated * (1.0 + d.scalePpm * 1e-6) + geometry3D::Point(d.dx, d.dy, d.dz);

    const Geographic geographic = cartesianToGeographic(wgs84, wgsPoint);
    return basic::GeoLocation(
        geographic.latitude * radToDegFactor, geographic.longitude * radToDegFactor);
}

geometry3D::Point wgs84ToGaussKrueger(double latitude, double longitude, double height, int set)
{
    const Geographic position = wgs84ToBessel(latitude, longitude, height, set);
    return projectOnMeridian(position, centralMeridian(longitudeInDegrees(position)));
}

geometry3D::Point wgs84ToGaussKrueger(
    double latitude, double longitude, double height, int set, double meridian)
{
    return projectOnMeridian(wgs84ToBessel(latitude, longitude, height, set), meridian);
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
