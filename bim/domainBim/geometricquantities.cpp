#include "geometricquantities.h"

#include "dataprovidergeometry.h"
#include "geometricvaluecaches.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <basic/unitcatalog.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <QSet>

#include <algorithm>
#include <cmath>

namespace domainBim {

namespace {

// Triangles within 45 degrees of the vertical face up or down.
const double verticalAngle = M_PI / 4.0;

const QString FaceAreaGroup = QStringLiteral("zrSurfaceAreaOOBB_");
const QString PartAreaGroup = QStringLiteral("zrSurfacePartArea_OOBB_");
const QString ContactAreaGroup = QStringLiteral("zrSurfaceContactAreaOOBB_");
// The six values of a box group in the order the surface computes them.
const QStringList BoxGroupSuffixes {QStringLiteral("LH_Max"), QStringLiteral("LH_Min"),
    QStringLiteral("HW_Max"), QStringLiteral("HW_Min"), QStringLiteral("LW_Max"),
    QStringLiteral("LW_Min")};

const QSet<QString>& aggregatedAreas()
{
    static const QSet<QString> names {QStringLiteral("zrSurfaceArea"), QStringLiteral("zrTopArea"),
        QStringLiteral("zrTopAreaContact"), QStringLiteral("zrTopAreaPartMin"),
        QStringLiteral("zrTopAreaPartMax"), QStringLiteral("zrBaseArea"),
        QStringLiteral("zrBaseAreaContact"), QStringLiteral("zrBaseAreaPartMin"),
        QStringLiteral("zrBaseAreaPartMax"), QStringLiteral("zrLateralArea"),
        QStringLiteral("zrLateralArea2")};
    return names;
}

const QSet<QString>& surfaceOnly()
{
    static const QSet<QString> names {QStringLiteral("zrVolume"),
        QStringLiteral("zrVolumeUnchecked"), QStringLiteral("zrVolumeInterval"),
        QStringLiteral("zrCircumference"), QStringLiteral("zrCOGx"), QStringLiteral("zrCOGy"),
        QStringLiteral("zrCOGz"), QStringLiteral("zrSurfacePartAreaMin"),
        QStringLiteral("zrSurfacePartAreaMax"), QStringLiteral("zrSurfacePartAreaList")};
    return names;
}

bool isInGroup(const QString& keyName, const QString& group)
{
    return keyName.startsWith(group) && BoxGroupSuffixes.contains(keyName.mid(group.size()));
}

template <class Compute> QVariant cached(const QString& keyName, quint64 object, Compute compute)
{
    GeometricValueCaches::Table& table = GeometricValueCaches::table(keyName);
    const auto hit = table.constFind(object);
    if (hit != table.constEnd())
        return hit.value();
    const QVariant value = compute();
    table.insert(object, value);
    return value;
}

QList<domainGeometry3D::Surface*> surfacesBelow(domainGeometry3D::GeometricContainer& container)
{
    QList<domainGeometry3D::GeometricElement*> elements;
    domainGeometry3D::collectGeometricElements(&container, elements);
    QList<domainGeometry3D::Surface*> surfaces;
    for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
        if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element))
            surfaces.append(surface);
    }
    return surfaces;
}

} // namespace

GeometricQuantities::GeometricQuantities(DataProviderGeometry& provider)
    : m_provider(provider)
{
}

bool GeometricQuantities::isAggregatedArea(const QString& keyName)
{
    return aggregatedAreas().contains(keyName);
}

bool GeometricQuantities::isBoxFaceArea(const QString& keyName)
{
    return isInGroup(keyName, FaceAreaGroup);
}

bool GeometricQuantities::isBoxPartArea(const QString& keyName)
{
    return isInGroup(keyName, PartAreaGroup);
}

bool GeometricQuantities::isBoxContactArea(const QString& keyName)
{
    return isInGroup(keyName, ContactAreaGroup);
}

bool GeometricQuantities::isQuantity(const QString& keyName)
{
    return surfaceOnly().contains(keyName) || isAggregatedArea(keyName) || isBoxFaceArea(keyName)
        || isBoxPartArea(keyName) || isBoxContactArea(keyName)
        || keyName == QLatin1String("zrLinesLength");
}

QVariant GeometricQuantities::ofSurface(const QString& keyName, domainGeometry3D::Surface& surface)
{
    if (keyName == QLatin1String("zrVolume")) {
        bool found = false;
        return volume(surface, found);
    }
    if (keyName == QLatin1String("zrVolumeUnchecked"))
        return cached(
            keyName, surface.getSerial(), [&] { return QVariant(surface.computeVolume()); });
    if (keyName == QLatin1String("zrVolumeInterval")) {
        return cached(keyName, surface.getSerial(), [&] {
            int code = 0;
            if (!surface.isClosedShell(code))
                return QVariant(QStringLiteral("not closed"));
            const double k = std::trunc(surface.computeVolume() / 5.0);
            return QVariant(QStringLiteral("(%L1/%L2)")
                                .arg(5.0 * k, 0, 'f', 1)
                                .arg(5.0 * (k + 1.0), 0, 'f', 1));
        });
    }
    if (keyName == QLatin1String("zrCircumference")) {
        const double length = surface.getCircumference();
        bool found = false;
        if (length <= 0.0 && volume(surface, found) != 0.0)
            return QVariant();
        return length;
    }
    if (keyName.startsWith(QLatin1String("zrCOG"))) {
        const quint64 key = surface.getSerial();
        GeometricValueCaches::Table& table = GeometricValueCaches::table(keyName);
        if (!table.contains(key)) {
            const geometry3D::Point centre = surface.computeCentroid();
            GeometricValueCaches::table(QStringLiteral("zrCOGx")).insert(key, centre.x);
            GeometricValueCaches::table(QStringLiteral("zrCOGy")).insert(key, centre.y);
            GeometricValueCaches::table(QStringLiteral("zrCOGz")).insert(key, centre.z);
        }
        return table.value(key);
    }
    if (keyName == QLatin1String("zrSurfacePartAreaMin"))
        return cached(
            keyName, surface.getSerial(), [&] { return QVariant(surface.computeMinPartArea()); });
    if (keyName == QLatin1String("zrSurfacePartAreaMax"))
        return cached(
            keyName, surface.getSerial(), [&] { return QVariant(surface.computeMaxPartArea()); });
    if (keyName == QLatin1String("zrSurfacePartAreaList"))
        return cached(
            keyName, surface.getSerial(), [&] { return QVariant(surface.getPartAreaList()); });
    if (isAggregatedArea(keyName))
        return surfaceArea(keyName, surface);
    for (const QString& group : {FaceAreaGroup, PartAreaGroup, ContactAreaGroup}) {
        if (isInGroup(keyName, group)) {
            const double value = boxGroupValue(keyName, group, surface);
            return value < 0.0 ? QVariant() : QVariant(value);
        }
    }
    return QVariant();
}

QVariant GeometricQuantities::ofComposite(
    const QString& keyName, domainGeometry3D::GeometricContainer& container)
{
    if (isAggregatedArea(keyName))
        return compositeArea(keyName, container);
    if (isBoxContactArea(keyName)) {
        const double value = compositeContactArea(keyName, container);
        return value < 0.0 ? QVariant() : QVariant(value);
    }
    return QVariant();
}

double GeometricQuantities::linesLength(domainGeometry3D::ObjectLines& lines)
{
    return cached(QStringLiteral("zrLinesLength"), lines.getSerial(), [&] {
        return QVariant(lines.computeLength());
    }).toDouble();
}

double GeometricQuantities::volume(domainGeometry3D::Surface& surface, bool& found)
{
    const QString keyName = QStringLiteral("zrVolume");
    GeometricValueCaches::Table& table = GeometricValueCaches::table(keyName);
    const auto hit = table.constFind(surface.getSerial());
    if (hit != table.constEnd()) {
        found = true;
        return hit.value().toDouble();
    }
    int code = 0;
    double value = 0.0;
    if (surface.isClosedShell(code)) {
        value = surface.computeVolume();
        found = true;
    } else {
        value = importedVolume(surface, found);
    }
    if (found)
        GeometricValueCaches::table(keyName).insert(surface.getSerial(), value);
    return value;
}

double GeometricQuantities::importedVolume(domainGeometry3D::Surface& surface, bool& found)
{
    found = false;
    domainGeometry3D::Project* project = m_provider.getGeometryProject();
    if (!project)
        return 0.0;
    static const QStringList names {QStringLiteral("Volumen"), QStringLiteral("Volume"),
        QStringLiteral("Abmessungen:Volumen"), QStringLiteral("Dimensions:Volume")};
    for (const QString& name : names) {
        const model::IProperty* property
            = project->getProperty(&surface, name, model::DataTypeDouble, false, nullptr);
        if (!property)
            continue;
        found = true;
        return property->getValue().toDouble()
            * basic::UnitCatalog::scaleFactor(property->getUnit());
    }
    return 0.0;
}

double GeometricQuantities::surfaceArea(const QString& keyName, domainGeometry3D::Surface& surface)
{
    if (keyName == QLatin1String("zrLateralArea")) {
        return surfaceArea(QStringLiteral("zrSurfaceArea"), surface)
            - surfaceArea(QStringLiteral("zrBaseArea"), surface)
            - surfaceArea(QStringLiteral("zrTopArea"), surface);
    }
    if (keyName == QLatin1String("zrLateralArea2"))
        return surfaceArea(QStringLiteral("zrLateralArea"), surface) / 2.0;
    return cached(keyName, surface.getSerial(), [&] {
        double value = 0.0;
        if (keyName == QLatin1String("zrSurfaceArea"))
            value = surface.computeArea();
        else if (keyName == QLatin1String("zrTopArea"))
            value = surface.computeTopArea(verticalAngle);
        else if (keyName == QLatin1String("zrBaseArea"))
            value = surface.computeBottomArea(verticalAngle);
        else if (keyName == QLatin1String("zrTopAreaContact"))
            value = surface.computeTopmostArea(verticalAngle);
        else if (keyName == QLatin1String("zrBaseAreaContact"))
            value = surface.computeBottommostArea(verticalAngle);
        else if (keyName == QLatin1String("zrTopAreaPartMin"))
            value = surface.computeTopPartAreaMin(verticalAngle);
        else if (keyName == QLatin1String("zrTopAreaPartMax"))
            value = surface.computeTopPartAreaMax(verticalAngle);
        else if (keyName == QLatin1String("zrBaseAreaPartMin"))
            value = surface.computeBasePartAreaMin(verticalAngle);
        else if (keyName == QLatin1String("zrBaseAreaPartMax"))
            value = surface.computeBasePartAreaMax(verticalAngle);
        return QVariant(value);
    }).toDouble();
}

double GeometricQuantities::compositeArea(
    const QString& keyName, domainGeometry3D::GeometricContainer& container)
{
    if (keyName == QLatin1String("zrLateralArea")) {
        return compositeArea(QStringLiteral("zrSurfaceArea"), container)
            - compositeArea(QStringLiteral("zrBaseArea"), container)
            - compositeArea(QStringLiteral("zrTopArea"), container);
    }
    if (keyName == QLatin1String("zrLateralArea2"))
        return compositeArea(QStringLiteral("zrLateralArea"), container) / 2.0;
    return cached(keyName, container.getSerial(), [&] {
        const QList<domainGeometry3D::Surface*> surfaces = surfacesBelow(container);
        const bool minimum = keyName.endsWith(QLatin1String("PartMin"));
        const bool maximum = keyName.endsWith(QLatin1String("PartMax"));
        double value = 0.0;
        bool first = true;
        for (domainGeometry3D::Surface* surface : surfaces) {
            const double part = surfaceArea(keyName, *surface);
            if (minimum)
                value = first ? part : std::min(value, part);
            else if (maximum)
                value = first ? part : std::max(value, part);
            else
                value += part;
            first = false;
        }
        return QVariant(value);
    }).toDouble();
}

double GeometricQuantities::boxGroupValue(
    const QString& keyName, const QString& group, domainGeometry3D::Surface& surface)
{
    GeometricValueCaches::Table& table = GeometricValueCaches::table(keyName);
    const auto hit = table.constFind(surface.getSerial());
    if (hit != table.constEnd())
        return hit.value().toDouble();
    QVector<double> values;
    if (group == FaceAreaGroup)
        surface.computeOBBSideAreas(values);
    else if (group == PartAreaGroup)
        surface.computeOBBSidePartAreas(values);
    else
        surface.computeOBBSidePlaneAreas(values);
    if (values.size() != BoxGroupSuffixes.size())
        return -1.0;
    for (int i = 0; i < values.size(); ++i)
        GeometricValueCaches::table(group + BoxGroupSuffixes.at(i))
            .insert(surface.getSerial(), values.at(i));
    return table.value(surface.getSerial()).toDouble();
}

double GeometricQuantities::compositeContactArea(
    const QString& keyName, domainGeometry3D::GeometricContainer& container)
{
    GeometricValueCaches::Table& table = GeometricValueCaches::table(keyName);
    const auto hit = table.constFind(container.getSerial());
    if (hit != table.constEnd())
        return hit.value().toDouble();
    const geometry3D::OBB* box = container.peekOBB();
    if (!box)
        return -1.0;
    double sums[6] = {0, 0, 0, 0, 0, 0};
    for (domainGeometry3D::Surface* surface : surfacesBelow(container))
        surface->addOBBSidePlaneAreas(*box, sums);
    QVector<double> values;
    domainGeometry3D::Surface::sidePlaneAreaPairs(sums, values);
    for (int i = 0; i < values.size(); ++i) {
        GeometricValueCaches::table(ContactAreaGroup + BoxGroupSuffixes.at(i))
            .insert(container.getSerial(), values.at(i));
    }
    return table.value(container.getSerial()).toDouble();
}

} // namespace domainBim
