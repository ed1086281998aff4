#include "datadwf.h"

#include "factory.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/filenumbers.h>
#include <basic/unitcatalog.h>

#include <QDebug>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace datamodelDWF {

namespace {

using domainGeometry3D::Surface;

// Metres per unit of a length unit as the object definitions write it ("inch", "mm",
// "centimeter"); 0 for a text that names no length unit.
double lengthUnit(const QString& text)
{
    static const QHash<QString, double> units = {{QStringLiteral("m"), 1.0},
        {QStringLiteral("meter"), 1.0}, {QStringLiteral("metre"), 1.0}, {QStringLiteral("dm"), 0.1},
        {QStringLiteral("decimeter"), 0.1}, {QStringLiteral("decimetre"), 0.1},
        {QStringLiteral("cm"), 0.01}, {QStringLiteral("centimeter"), 0.01},
        {QStringLiteral("centimetre"), 0.01}, {QStringLiteral("mm"), 0.001},
        {QStringLiteral("millimeter"), 0.001}, {QStringLiteral("millimetre"), 0.001},
        {QStringLiteral("in"), 0.0254}, {QStringLiteral("inch"), 0.0254},
        {QStringLiteral("inches"), 0.0254}, {QStringLiteral("ft"), 0.3048},
        {QStringLiteral("foot"), 0.3048}, {QStringLiteral("feet"), 0.3048},
        {QStringLiteral("yd"), 0.9144}, {QStringLiteral("yard"), 0.9144}};
    return units.value(text.trimmed().toLower(), 0.0);
}

// A stated quantity of the given power of a length ("62.878 inch^3", "15173.790 mm^2",
// "1.2 m3"), in metres to that power; false when the text is not one.
bool statedQuantity(const QString& text, int power, double& value)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\\s*([A-Za-z]+)\\s*(?:\\^"
                       "\\s*)?([23²³])\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const QString exponent = match.captured(3);
    const int stated = exponent == QLatin1String("2") || exponent == QStringLiteral("²") ? 2 : 3;
    const double unit = lengthUnit(match.captured(2));
    bool ok = false;
    const double number = basic::plainNumber(match.captured(1), &ok);
    if (!ok || stated != power || unit == 0.0)
        return false;
    value = number * std::pow(unit, power);
    return true;
}

// What an object states about its solid, in metres: volume and area (0 when not stated).
struct StatedFigures
{
    double volume = 0.0;
    double area = 0.0;
};

// The name of a property without its group and its closing colon: "Physical:Volume:" is
// "volume".
QString plainName(const QString& name)
{
    QString plain = name.trimmed();
    while (plain.endsWith(QLatin1Char(':')))
        plain.chop(1);
    return plain.section(QLatin1Char(':'), -1).trimmed().toLower();
}

// A property's value as a quantity of the power of a length: a text with its unit, or a
// number of a unit of the catalogue of that dimension ("m3", "cm2").
bool propertyQuantity(const model::IProperty& property, int power, double& value)
{
    if (property.getDataType() == model::DataTypeString)
        return statedQuantity(property.getValue().toString(), power, value);
    const QString& unit = property.getUnit();
    bool ok = false;
    const double number = basic::plainNumber(property.getValue(), &ok);
    if (!ok || unit.isEmpty() || basic::UnitCatalog::unitDimension(unit) != power)
        return false;
    value = number * basic::UnitCatalog::scaleFactor(unit);
    return value != 0.0;
}

StatedFigures statedFigures(const model::Repository& repository, const QString& id)
{
    StatedFigures figures;
    QVector<model::IProperty*> values;
    repository.getProperties(id, values);
    for (const model::IProperty* property : values) {
        const QString name = plainName(property->getPropertyTypeKey().getName());
        double value = 0.0;
        if (name == QLatin1String("volume") && propertyQuantity(*property, 3, value) && value > 0.0)
            figures.volume = value;
        else if ((name == QLatin1String("area") || name == QLatin1String("surface area"))
            && propertyQuantity(*property, 2, value) && value > 0.0)
            figures.area = value;
    }
    return figures;
}

// The volume the triangles enclose (signed) and their area.
void measure(const Surface& surface, double& volume, double& area)
{
    for (const Surface::Triangle& t : surface.getTriangles()) {
        const geometry3D::Point& a = *surface.getVertex(int(t.a));
        const geometry3D::Point& b = *surface.getVertex(int(t.b));
        const geometry3D::Point& c = *surface.getVertex(int(t.c));
        volume += a.dot(b.cross(c)) / 6.0;
        area += (b - a).cross(c - a).length() / 2.0;
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectSurfaces(const model::IContainer* container, const QSet<const Surface*>& section,
    QList<const Surface*>& found)
{
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* surface = dynamic_cast<const Surface*>(child)) {
            if (section.contains(surface))
                found << surface;
        }
        if (auto* inner = dynamic_cast<const model::IContainer*>(child))
            collectSurfaces(inner, section, found);
    }
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}

} // namespace

void DataDWF::checkStatedUnits()
{
    const QList<domainGeometry3D::GeometricElement*> elements = m_factory->streamElements();
    if (elements.isEmpty() || !m_factory->model)
        return;
    QSet<const Surface*> section;
    for (domainGeometry3D::GeometricElement* element : elements) {
        if (auto* surface = dynamic_cast<const Surface*>(element))
            section.insert(surface);
    }
    // Every object that states its volume or area and holds surfaces of this stream tells the
    // length of the stream's unit by the ratio of its stated figures to its mesh's.
    // Volumes say it best (an area may be that of one face, as some programs state it):
    // areas count only where no object states a volume.
    const model::Repository& repository = *m_factory->model->getRepository();
    QVector<double> volumeRatios;
    QVector<double> areaRatios;
    for (model::Element* object : repository.getObjects()) {
        auto* container = dynamic_cast<const domainGeometry3D::GeometricContainer*>(object);
        if (!container)
            continue;
        const StatedFigures figures = statedFigures(repository, container->getID());
        if (figures.volume == 0.0 && figures.area == 0.0)
            continue;
        QList<const Surface*> surfaces;
        collectSurfaces(container, section, surfaces);
        double volume = 0.0;
        double area = 0.0;
        for (const Surface* surface : surfaces)
            measure(*surface, volume, area);
        volume = std::fabs(volume);
        if (figures.volume > 0.0 && volume > 0.0)
            volumeRatios << std::cbrt(figures.volume / volume);
        if (figures.area > 0.0 && area > 0.0)
            areaRatios << std::sqrt(figures.area / area);
    }
    const QVector<double> ratios = volumeRatios.isEmpty() ? areaRatios : volumeRatios;
    if (ratios.isEmpty())
        return;
    const double ratio = median(ratios);
    const int agreeing = int(std::count_if(ratios.cbegin(), ratios.cend(),
        [ratio](double r) { return std::fabs(r / ratio - 1.0) < 0.05; }));
    if (std::fabs(ratio - 1.0) < 0.01)
        return;
    const QString sectionUnit = m_factory->sectionUnit();
    double sectionFactor = basic::UnitCatalog::scaleFactor(sectionUnit);
    if (sectionFactor == 0.0)
        sectionFactor = 1.0;
    // The stream's unit is one of the usual lengths; figures that give none of them, or that
    // disagree among themselves, leave the section's unit as it stands.
    const QStringList candidates = {QStringLiteral("m"), QStringLiteral("dm"), QStringLiteral("cm"),
        QStringLiteral("mm"), QStringLiteral("in"), QStringLiteral("ft"), QStringLiteral("yd")};
    QString unit;
    for (const QString& candidate : candidates) {
        const double factor = basic::UnitCatalog::scaleFactor(candidate);
        if (std::fabs(factor / (sectionFactor * ratio) - 1.0) < 0.03)
            unit = candidate;
    }
    if (unit.isEmpty() || 2 * agreeing < ratios.size()) {
        progressMessage(tr("WARNING: The volumes and areas the objects state do not fit the "
                           "section's unit [%1] (their meshes are %2 times as large), nor any "
                           "other length unit; the unit [%1] is kept.")
                            .arg(sectionUnit)
                            .arg(1.0 / ratio));
        return;
    }
    const double scale = basic::UnitCatalog::scaleFactor(unit) / sectionFactor;
    // The placement after the stream's own matrices (axes, location, rotation) keeps lengths:
    // scaling the stream's unit scales every point about the place of the stream's origin.
    geometry3D::Point origin(0.0, 0.0, 0.0);
    m_factory->transformPoint(origin, vmp::aMatrix(4), false);
    for (domainGeometry3D::GeometricElement* element : elements) {
        for (geometry3D::Point* vertex : element->getVertexList())
            *vertex = origin + (*vertex - origin) * scale;
        element->computeBoundingBox();
        element->rebuildRenderData();
    }
    m_factory->options.unit = unit;
    m_factory->options.scale *= scale;
    qDebug("Stream unit [%s] instead of [%s] by the stated figures", qUtf8Printable(unit),
        qUtf8Printable(sectionUnit));
    progressMessage(tr("The section states the unit [%1], but the volumes and areas its objects "
                       "state give the W3D stream in [%2]: the geometry is read in [%2].")
                        .arg(sectionUnit, unit));
}

} // namespace datamodelDWF
