// The entries of the Gauss-Krueger module: the datum changes and projections of the project's
// location and GPS position, through PROJ. The geometry library loads it at its first
// conversion, so that PROJ and what it loads stay out of a program that converts nothing.

#include <QByteArray>

#include <proj.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

// A seven-parameter datum change from the Bessel ellipsoid to WGS84: translation in metres,
// rotations in arc seconds (coordinate frame rotation), scale in parts per million.
struct HelmertSet
{
    double dx;
    double dy;
    double dz;
    double rx;
    double ry;
    double rz;
    double scalePpm;
};

// The regional parameter sets; false for the standard set, whose datum change PROJ chooses.
bool regionalSet(int number, HelmertSet& set)
{
    switch (number) {
    case 1: // "Deutschland 1995"
        set = {582.0, 105.0, 414.0, -1.04, -0.35, 3.08, 8.3};
        return true;
    case 3: // "D-Mitte"
        set = {584.8, 67.0, 400.3, -0.105, -0.013, 2.378, 12.29};
        return true;
    case 4: // "D-Nord"
        set = {590.5, 69.5, 411.6, 0.796, 0.052, 3.601, 8.3};
        return true;
    case 5: // "D-Süd"
        set = {597.1, 71.4, 412.1, -0.894, -0.068, 1.563, 7.58};
        return true;
    default:
        return false;
    }
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 12);
}

// A PROJ pipeline between WGS84 and Bessel positions, longitude, latitude (degrees) and
// height, through geocentric coordinates.
QByteArray helmertPipeline(const HelmertSet& s, bool toBessel)
{
    const QByteArray from = toBessel ? "WGS84" : "bessel";
    const QByteArray to = toBessel ? "bessel" : "WGS84";
    return "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps="
        + from + " +step " + (toBessel ? "+inv " : "") + "+proj=helmert +x=" + number(s.dx)
        + " +y=" + number(s.dy) + " +z=" + number(s.dz) + " +rx=" + number(s.rx)
        + " +ry=" + number(s.ry) + " +rz=" + number(s.rz) + " +s=" + number(s.scalePpm)
        + " +convention=coordinate_frame +step +inv +proj=cart +ellps=" + to
        + " +step +proj=unitconvert +xy_in=rad +xy_out=deg";
}

// The PROJ objects of the conversions, made at their first use; a PROJ context and its
// objects serve one thread, so each thread has its own.
class GaussKruegerFrames
{
public:
    static GaussKruegerFrames& ofThisThread()
    {
        thread_local GaussKruegerFrames frames;
        return frames;
    }

    GaussKruegerFrames()
        : m_context(proj_context_create())
    {
        proj_log_level(m_context, PJ_LOG_NONE);
        proj_context_set_enable_network(m_context, 0);
    }
    ~GaussKruegerFrames()
    {
        for (const auto& entry : m_datumChanges)
            proj_destroy(entry.second);
        for (const auto& entry : m_projections)
            proj_destroy(entry.second);
        proj_context_destroy(m_context);
    }
    GaussKruegerFrames(const GaussKruegerFrames&) = delete;
    GaussKruegerFrames& operator=(const GaussKruegerFrames&) = delete;

    // Longitude and latitude in degrees from one datum to the other; infinite where PROJ
    // gives no result.
    void changeDatum(int set, bool toBessel, double& longitude, double& latitude, double height)
    {
        const PJ_COORD to = transform(
            datumChange(set, toBessel), PJ_FWD, proj_coord(longitude, latitude, height, 0.0));
        longitude = to.v[0];
        latitude = to.v[1];
    }

    // A Bessel position (degrees) as easting and northing on the meridian (degrees), or back.
    void project(double meridian, PJ_DIRECTION direction, double& first, double& second)
    {
        const bool forward = direction == PJ_FWD;
        const PJ_COORD from = proj_coord(
            forward ? proj_torad(first) : first, forward ? proj_torad(second) : second, 0.0, 0.0);
        const PJ_COORD to = transform(meridianProjection(meridian), direction, from);
        first = forward ? to.v[0] : proj_todeg(to.v[0]);
        second = forward ? to.v[1] : proj_todeg(to.v[1]);
    }

private:
    // PROJ's answer, with the error of a point that has none cleared for the next.
    static PJ_COORD transform(PJ* operation, PJ_DIRECTION direction, const PJ_COORD& from)
    {
        if (!operation)
            return noResult();
        const PJ_COORD to = proj_trans(operation, direction, from);
        if (!std::isfinite(to.v[0]) || !std::isfinite(to.v[1])) {
            proj_errno_reset(operation);
            return noResult();
        }
        return to;
    }

    static PJ_COORD noResult()
    {
        const double infinite = std::numeric_limits<double>::infinity();
        return proj_coord(infinite, infinite, infinite, infinite);
    }

    // From WGS84 to Bessel or back, longitude first: a regional set's Helmert
    // transformation, or for the standard set the one PROJ chooses between WGS 84 and DHDN,
    // as for the Gauss-Krueger systems EPSG:31466 to EPSG:31469.
    PJ* datumChange(int set, bool toBessel)
    {
        HelmertSet helmert {};
        const bool regional = regionalSet(set, helmert);
        const int key = (regional ? set : 0) * 2 + (toBessel ? 1 : 0);
        const auto found = m_datumChanges.find(key);
        if (found != m_datumChanges.end())
            return found->second;
        PJ* change = nullptr;
        if (regional) {
            change = proj_create(m_context, helmertPipeline(helmert, toBessel).constData());
        } else {
            PJ* chosen = proj_create_crs_to_crs(m_context, toBessel ? "EPSG:4326" : "EPSG:4314",
                toBessel ? "EPSG:4314" : "EPSG:4326", nullptr);
            if (chosen) {
                change = proj_normalize_for_visualization(m_context, chosen);
                proj_destroy(chosen);
            }
        }
        m_datumChanges.emplace(key, change);
        return change;
    }

    // The transverse Mercator projection on the Bessel ellipsoid with scale 1 and the false
    // easting of 500 km plus the zone digit (a third of the meridian) times 1000 km.
    PJ* meridianProjection(double meridian)
    {
        const auto found = m_projections.find(meridian);
        if (found != m_projections.end())
            return found->second;
        const QByteArray definition = "+proj=tmerc +lat_0=0 +lon_0=" + number(meridian)
            + " +k=1 +x_0=" + number(meridian / 3.0 * 1e6 + 500000.0) + " +y_0=0 +ellps=bessel";
        PJ* projection = proj_create(m_context, definition.constData());
        m_projections.emplace(meridian, projection);
        return projection;
    }

    PJ_CONTEXT* m_context;
    std::map<int, PJ*> m_datumChanges;
    std::map<double, PJ*> m_projections;
};

} // namespace

// Longitude and latitude in degrees from WGS84 to the Bessel datum of the set (toBessel
// non-zero) or back; infinite where PROJ gives no result.
extern "C" void velmarGaussKruegerChangeDatum(
    int set, int toBessel, double* longitude, double* latitude, double height)
{
    GaussKruegerFrames::ofThisThread().changeDatum(
        set, toBessel != 0, *longitude, *latitude, height);
}

// A Bessel longitude and latitude (degrees) as easting and northing on the meridian (degrees)
// when forward is non-zero, or back; infinite where PROJ gives no result.
extern "C" void velmarGaussKruegerProject(
    double meridian, int forward, double* first, double* second)
{
    GaussKruegerFrames::ofThisThread().project(
        meridian, forward ? PJ_FWD : PJ_INV, *first, *second);
}
