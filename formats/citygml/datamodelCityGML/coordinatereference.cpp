/*
 * Turns the reference system a file names, or the extent of its coordinates, into a unit of
 * measure, and carries points between systems. projName first reduces a raw name to an authority
 * code; with it the functions ask PROJ through entries looked up at run time in one module, and
 * answer Unknown or false when that module is absent. CoordinateReference keeps the first source
 * that decides until reset. ReferenceCarrier owns a handle of the module and carries points only
 * between open and close.
 */
#include "coordinatereference.h"

#include <basic/filenumbers.h>

#include <QRegularExpression>

#include <basic/modules.h>

#include <algorithm>
#include <cmath>

namespace datamodelCityGML {

namespace {

// Read as metres this is 0.01 mm, the figure that the warning of
// DataCityGML::reportGeographicCoordinates spells out; the two must change together.
constexpr double linearTolerance = 1e-5;
// The metres of one degree of latitude on the earth's mean sphere.
constexpr double metresPerDegree = 111195.0;

using KindEntry = int (*)(const char*);
using ToWgs84Entry = bool (*)(const char*, double, double, double*, double*);
using CarrierOpenEntry = void* (*)(const char*, const char*);
using CarryEntry = bool (*)(void*, double*, int);
using CarrierCloseEntry = void (*)(void*);

// The entries of the module that asks PROJ, loaded at the first question; null when it is not
// there.
KindEntry kindEntry()
{
    // The static is filled once and keeps a null result too, so an absent module is not looked for
    // again at each name.
    static const KindEntry entry = reinterpret_cast<KindEntry>(
        basic::moduleEntry(QStringLiteral("referenceSystems"), "velmarReferenceSystemKind"));
    return entry;
}

ToWgs84Entry toWgs84Entry()
{
    static const ToWgs84Entry entry = reinterpret_cast<ToWgs84Entry>(
        basic::moduleEntry(QStringLiteral("referenceSystems"), "velmarReferenceSystemToWgs84"));
    return entry;
}

// Nothing is cached here: each caller keeps the result in a static of its own. The cast hides a
// mismatch, so Entry must be the exact signature of the named function.
template <typename Entry> Entry referenceSystemsEntry(const char* name)
{
    return reinterpret_cast<Entry>(basic::moduleEntry(QStringLiteral("referenceSystems"), name));
}

} // namespace

QString CoordinateReference::projName(const QString& srsName)
{
    const QString name = srsName.trimmed().toUpper();
    if (name.endsWith(QLatin1String("CRS84")))
        return QStringLiteral("OGC:CRS84");
    if (name.endsWith(QLatin1String("CRS83")))
        return QStringLiteral("OGC:CRS83");
    // The first EPSG code of the name: the horizontal part of a compound system comes first.
    static const QRegularExpression epsg(QStringLiteral("EPSG(?::[0-9.]*:|/[0-9.]+/|:)([0-9]+)"));
    // The versioned form is tried before the plain colon: in "EPSG:6.6:4326" a plain colon tried
    // first would capture 6 instead of 4326.
    const QRegularExpressionMatch match = epsg.match(name);
    if (match.hasMatch())
        return QStringLiteral("EPSG:") + match.captured(1);
    // The names of the German surveying authorities, horizontal part first:
    // "urn:adv:crs:DE_DHDN_3GK3*DE_DHHN92_NH", "urn:adv:crs:ETRS89_UTM32*DE_DHHN2016_NH".
    static const QRegularExpression adv(
        QStringLiteral("^URN:ADV:CRS:(?:DE_DHDN_3GK([2-5])|ETRS89_UTM(3[123]))(?:\\*|$)"));
    const QRegularExpressionMatch authority = adv.match(name);
    if (!authority.hasMatch())
        return QString();
    // Just one of the two groups can take part in a match, and its length tells which: "3GK3"
    // gives 31464 + 3 = 31467, "UTM32" gives 258 followed by 32.
    return authority.capturedLength(1) > 0
        ? QStringLiteral("EPSG:%1").arg(31464 + basic::plainInteger(authority.captured(1)))
        : QStringLiteral("EPSG:258") + authority.captured(2);
}

CoordinateReference::Kind CoordinateReference::kindOfName(const QString& srsName)
{
    const QString name = projName(srsName);
    // The name is tested first, so a name without a code never loads the module.
    const KindEntry kind = name.isEmpty() ? nullptr : kindEntry();
    if (!kind)
        return Kind::Unknown;
    switch (kind(name.toLatin1().constData())) {
    case 1:
        return Kind::Linear;
    case 2:
        return Kind::Geographic;
    default:
        return Kind::Unknown;
    }
}

bool CoordinateReference::toWgs84(
    const QString& srsName, double x, double y, double& latitude, double& longitude)
{
    const QString name = projName(srsName);
    const ToWgs84Entry toWgs84 = name.isEmpty() ? nullptr : toWgs84Entry();
    return toWgs84 && toWgs84(name.toLatin1().constData(), x, y, &latitude, &longitude);
}

bool CoordinateReference::looksGeographic(double minX, double minY, double maxX, double maxY)
{
    const auto within
        = [](double low, double high, double limit) { return low >= -limit && high <= limit; };
    // A box of 48.10 to 48.15 by 11.50 to 11.60 passes. One of 0 to 120 by 0 to 80 fits the ranges
    // with x as longitude, but fails below on its span.
    const bool ranges = (within(minX, maxX, 90.0) && within(minY, maxY, 180.0))
        || (within(minX, maxX, 180.0) && within(minY, maxY, 90.0));
    return ranges && maxX - minX < 1.0 && maxY - minY < 1.0;
}

QString CoordinateReference::gaussKruegerSystemOf(double easting)
{
    // NaN would fail both zone comparisons below and reach the cast to int, which is undefined for
    // it.
    if (!std::isfinite(easting))
        return QString();
    const double zone = std::floor(easting / 1e6);
    if (zone < 2.0 || zone > 5.0)
        return QString();
    // An easting of 4468000 has zone 4 and gives 31468; a UTM easting such as 691000 has zone 0
    // and was turned away above.
    return QStringLiteral("EPSG:%1").arg(31464 + int(zone));
}

QString CoordinateReference::metricSystemAt(double latitude, double longitude)
{
    // The zone meridians lie 3 degrees apart, so the nearest one is found by rounding: 11.5 / 3 =
    // 3.83 gives zone 4, "EPSG:31468".
    if (withinGaussKruegerZones(latitude, longitude))
        return QStringLiteral("EPSG:%1").arg(31464 + int(std::lround(longitude / 3.0)));
    // Longitude -74 gives floor(106 / 6) + 1 = 18, so latitude 40.7 yields 32618. Longitude 180
    // would give 61 and is held at 60.
    const int zone = std::min(60, std::max(1, int(std::floor((longitude + 180.0) / 6.0)) + 1));
    return QStringLiteral("EPSG:%1").arg((latitude < 0.0 ? 32700 : 32600) + zone);
}

bool CoordinateReference::withinGaussKruegerZones(double latitude, double longitude)
{
    return latitude >= 45.0 && latitude <= 57.0 && longitude >= 4.5 && longitude <= 16.5;
}

void CoordinateReference::reset()
{
    m_source = Source::Unknown;
    m_geographic = false;
    m_srsName.clear();
}

void CoordinateReference::setFromName(const QString& srsName)
{
    if (isKnown() || srsName.trimmed().isEmpty())
        return;
    // Kept even when the kind stays unknown: readReferenceSystem tells a file with an unrecognised
    // name from one without a name by it.
    m_srsName = srsName.trimmed();
    const Kind kind = kindOfName(m_srsName);
    if (kind == Kind::Unknown)
        return;
    m_source = Source::Name;
    m_geographic = kind == Kind::Geographic;
}

void CoordinateReference::setFromRange(double minX, double minY, double maxX, double maxY)
{
    if (isKnown())
        return;
    // A range settles the matter either way: coordinates that do not look geographic count as
    // linear, and later names are ignored.
    m_source = Source::Range;
    m_geographic = looksGeographic(minX, minY, maxX, maxY);
}

double CoordinateReference::vertexTolerance() const
{
    return m_geographic ? linearTolerance / metresPerDegree : linearTolerance;
}

double CoordinateReference::meshScale() const
{
    return m_geographic ? metresPerDegree : 1.0;
}

ReferenceCarrier::~ReferenceCarrier()
{
    close();
}

bool ReferenceCarrier::open(const QString& srsName, const QString& projName)
{
    // Releases the handle of an earlier open, and leaves the carrier closed if this one fails.
    close();
    static const auto openEntry
        = referenceSystemsEntry<CarrierOpenEntry>("velmarReferenceSystemCarrierOpen");
    const QString from = CoordinateReference::projName(srsName);
    if (!openEntry || from.isEmpty() || projName.isEmpty())
        return false;
    m_handle = openEntry(from.toLatin1().constData(), projName.toLatin1().constData());
    return m_handle != nullptr;
}

void ReferenceCarrier::close()
{
    static const auto closeEntry
        = referenceSystemsEntry<CarrierCloseEntry>("velmarReferenceSystemCarrierClose");
    if (m_handle && closeEntry)
        closeEntry(m_handle);
    m_handle = nullptr;
}

bool ReferenceCarrier::carry(double& x, double& y) const
{
    static const auto carryEntry = referenceSystemsEntry<CarryEntry>("velmarReferenceSystemCarry");
    if (!m_handle || !carryEntry)
        return false;
    // The module writes into a copy, so x and y keep their values when it reports failure.
    double xy[2] = {x, y};
    const bool carried = carryEntry(m_handle, xy, 1);
    if (carried) {
        x = xy[0];
        y = xy[1];
    }
    return carried;
}

bool ReferenceCarrier::carry(QVector<geometry3D::Point>& points) const
{
    bool all = true;
    // The call stands left of the && on purpose: after one failed point the remaining ones must
    // still be carried.
    for (geometry3D::Point& point : points)
        all = carry(point.x, point.y) && all;
    return all;
}

} // namespace datamodelCityGML
