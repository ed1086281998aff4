#include "coordinatereference.h"

#include <QRegularExpression>

#include <proj.h>

#include <cmath>

namespace datamodelCityGML {

namespace {

constexpr double linearTolerance = 1e-5;
// The metres of one degree of latitude on the earth's mean sphere.
constexpr double metresPerDegree = 111195.0;

// A PROJ context of its own for one question: no network, no log lines.
class ProjContext
{
public:
    ProjContext()
        : m_context(proj_context_create())
    {
        proj_log_level(m_context, PJ_LOG_NONE);
        proj_context_set_enable_network(m_context, 0);
    }
    ~ProjContext() { proj_context_destroy(m_context); }
    ProjContext(const ProjContext&) = delete;
    ProjContext& operator=(const ProjContext&) = delete;

    PJ_CONTEXT* get() const { return m_context; }

private:
    PJ_CONTEXT* m_context;
};

// Owns one PROJ object.
class ProjObject
{
public:
    explicit ProjObject(PJ* object)
        : m_object(object)
    {
    }
    ~ProjObject()
    {
        if (m_object)
            proj_destroy(m_object);
    }
    ProjObject(const ProjObject&) = delete;
    ProjObject& operator=(const ProjObject&) = delete;

    PJ* get() const { return m_object; }

private:
    PJ* m_object;
};

// The kind of a reference system as PROJ defines it: a compound system by its horizontal part,
// a system bound to a transformation by its own.
CoordinateReference::Kind kindOf(PJ_CONTEXT* context, PJ* crs, int depth = 0)
{
    if (!crs || depth > 4)
        return CoordinateReference::Kind::Unknown;
    switch (proj_get_type(crs)) {
    case PJ_TYPE_GEOGRAPHIC_2D_CRS:
    case PJ_TYPE_GEOGRAPHIC_3D_CRS:
        return CoordinateReference::Kind::Geographic;
    case PJ_TYPE_PROJECTED_CRS:
    case PJ_TYPE_GEOCENTRIC_CRS:
    case PJ_TYPE_ENGINEERING_CRS:
        return CoordinateReference::Kind::Linear;
    case PJ_TYPE_COMPOUND_CRS: {
        const ProjObject horizontal(proj_crs_get_sub_crs(context, crs, 0));
        return kindOf(context, horizontal.get(), depth + 1);
    }
    case PJ_TYPE_BOUND_CRS: {
        const ProjObject source(proj_get_source_crs(context, crs));
        return kindOf(context, source.get(), depth + 1);
    }
    default:
        return CoordinateReference::Kind::Unknown;
    }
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
    if (name.isEmpty())
        return Kind::Unknown;
    const ProjContext context;
    const ProjObject crs(proj_create(context.get(), name.toLatin1().constData()));
    return kindOf(context.get(), crs.get());
}

bool CoordinateReference::toWgs84(
    const QString& srsName, double x, double y, double& latitude, double& longitude)
{
    const QString name = projName(srsName);
    if (name.isEmpty())
        return false;
    const ProjContext context;
    const ProjObject transformation(
        proj_create_crs_to_crs(context.get(), name.toLatin1().constData(), "EPSG:4326", nullptr));
    if (!transformation.get())
        return false;
    // EPSG:4326 gives latitude first.
    const PJ_COORD to = proj_trans(transformation.get(), PJ_FWD, proj_coord(x, y, 0.0, 0.0));
    if (!std::isfinite(to.v[0]) || !std::isfinite(to.v[1]) || std::fabs(to.v[0]) > 90.0
        || std::fabs(to.v[1]) > 180.0)
        return false;
    latitude = to.v[0];
    longitude = to.v[1];
    return true;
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
