#include "coordinatereference.h"

#include <QRegularExpression>

#include <basic/modules.h>

#include <cmath>

namespace datamodelCityGML {

namespace {

constexpr double linearTolerance = 1e-5;
// The metres of one degree of latitude on the earth's mean sphere.
constexpr double metresPerDegree = 111195.0;

using KindEntry = int (*)(const char*);
using ToWgs84Entry = bool (*)(const char*, double, double, double*, double*);

// The entries of the module that asks PROJ, loaded at the first question; null when it is not
// there.
KindEntry kindEntry()
{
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
    const QRegularExpressionMatch match = epsg.match(name);
    return match.hasMatch() ? QStringLiteral("EPSG:") + match.captured(1) : QString();
}

CoordinateReference::Kind CoordinateReference::kindOfName(const QString& srsName)
{
    const QString name = projName(srsName);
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
    const bool ranges = (within(minX, maxX, 90.0) && within(minY, maxY, 180.0))
        || (within(minX, maxX, 180.0) && within(minY, maxY, 90.0));
    return ranges && maxX - minX < 1.0 && maxY - minY < 1.0;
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

} // namespace datamodelCityGML
