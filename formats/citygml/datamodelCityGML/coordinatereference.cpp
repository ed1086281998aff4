#include "coordinatereference.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace datamodelCityGML {

namespace {

constexpr double linearTolerance = 1e-5;
// The metres of one degree of latitude on the earth's mean sphere.
constexpr double metresPerDegree = 111195.0;

// EPSG codes of geographic 2D and 3D reference systems met in city models, and of compound
// systems whose horizontal part is geographic.
const int geographicCodes[] = {
    // Geographic 2D.
    4149, 4150, 4151, 4152, 4167, 4171, 4230, 4258, 4267, 4269, 4275, 4277, 4283, 4289, 4312, 4313,
    4314, 4326, 4490, 4612, 4617, 4619, 4674, 4759, 6318, 6668, 7844,
    // Geographic 3D.
    4480, 4937, 4939, 4947, 4954, 4959, 4979, 6319, 6667, 7843,
    // Compound: geographic and a height.
    5498, 5500, 6697, 9518};

bool isGeographicCode(int code)
{
    return std::find(std::begin(geographicCodes), std::end(geographicCodes), code)
        != std::end(geographicCodes);
}

} // namespace

CoordinateReference::Kind CoordinateReference::kindOfName(const QString& srsName)
{
    const QString name = srsName.trimmed().toUpper();
    if (name.endsWith(QLatin1String("CRS84")) || name.endsWith(QLatin1String("CRS83")))
        return Kind::Geographic;
    // The first EPSG code of the name: the horizontal part of a compound system comes first.
    static const QRegularExpression epsg(QStringLiteral("EPSG(?::[0-9.]*:|/[0-9.]+/|:)([0-9]+)"));
    const QRegularExpressionMatch match = epsg.match(name);
    if (!match.hasMatch())
        return Kind::Unknown;
    return isGeographicCode(match.captured(1).toInt()) ? Kind::Geographic : Kind::Linear;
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
