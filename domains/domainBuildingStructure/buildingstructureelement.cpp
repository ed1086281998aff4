#include "buildingstructureelement.h"

#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/objectalignment.h>

#include <basic/geovalues.h>
#include <basic/serializable.h>
#include <geometry/sitelimits.h>

#include <QStringList>

#include <array>
#include <cmath>

namespace domainBuildingStructure {

namespace {

// The key texts by type number, from 1.
const std::array<const char*, 13> TypeKeys {"typeBsContainer", "typeBsSection", "typeBsSite",
    "typeBsBuilding", "typeBsBuildingStorey", "typeBsLevel", "typeBsUnit", "typeBsSpace",
    "typeBsLocation", "typeBsAlignment", "typeBsStation", "typeBsSegment", "typeBsTakt"};

geometry3D::Point meanOf(const QVector<geometry3D::Point>& points)
{
    geometry3D::Point sum;
    for (const geometry3D::Point& point : points)
        sum += point;
    return sum / double(points.size());
}

// Sets the station to a value that is a number within the site limit; any other value leaves
// it as it was.
void setStation(const QVariant& value, std::optional<double>& station)
{
    double read = 0.0;
    if (geometry3D::readSiteValue(value, read))
        station = read;
}

} // namespace

QString getTypeKey(int type)
{
    if (type < 1 || type > int(TypeKeys.size()))
        return QStringLiteral("typeBsUnknown");
    return QString::fromLatin1(TypeKeys[std::size_t(type - 1)]);
}

int typeFromKey(const QString& key)
{
    if (key == QLatin1String("typeBsStorey"))
        return typeBsBuildingStorey;
    for (std::size_t i = 0; i < TypeKeys.size(); ++i) {
        if (key == QLatin1String(TypeKeys[i]))
            return int(i) + 1;
    }
    return typeBsUnknown;
}

QString getGeometryKindKey(int kind)
{
    static const std::array<const char*, 10> Keys {"geometryBsNoGeometry", "geometryBsPoint",
        "geometryBsLine", "geometryBsPolyline", "geometryBsPlane", "geometryBsSurface",
        "geometryBsBBox", "geometryBsBSpace", "geometryBsAlignment", "geometryBsStation"};
    if (kind < 0 || kind >= int(Keys.size()))
        kind = 0;
    return QString::fromLatin1(Keys[std::size_t(kind)]);
}

BuildingStructureElement::BuildingStructureElement(
    int type, model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Container(parent, id, name)
    , m_type(type)
{
}

BuildingStructureElement::~BuildingStructureElement() = default;

QVariantMap BuildingStructureElement::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = model::Container::toVariantMap(excludeKeys);
    map.insert(QStringLiteral("ElementType"), QStringLiteral("section"));
    map.insert(QStringLiteral("Prefix"), getPrefix());
    map.insert(QStringLiteral("Comment"), getComment());
    map.insert(QStringLiteral("Type"), getTypeKey(m_type));
    if (const geometry3D::BoundingBox* box = getBoundingBox())
        map.insert(QStringLiteral("BoundingBox"), box->toVariantMap());
    if (const geometry3D::Plane* plane = getPlane())
        map.insert(QStringLiteral("Plane"), plane->toVariantMap());
    if (hasReferenceLocationFrom())
        map.insert(QStringLiteral("RefLocationFrom"), getReferenceLocationFrom());
    if (hasReferenceLocationTo())
        map.insert(QStringLiteral("RefLocationTo"), getReferenceLocationTo());
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool BuildingStructureElement::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    const auto take = [&](const char* key, QVariant& value) {
        const auto it = map.constFind(QLatin1String(key));
        if (it == map.constEnd())
            return false;
        value = it.value();
        found = true;
        return true;
    };
    QVariant value;
    if (take("BoundingBox", value)) {
        geometry3D::BoundingBox box;
        box.fromVariantMap(value.toMap());
        setBoundingBox(&box);
    }
    if (take("Plane", value)) {
        geometry3D::Plane plane;
        plane.fromVariantMap(value.toMap());
        setPlane(&plane);
    }
    if (take("RefLocationFrom", value))
        setStation(value, m_locationFrom);
    if (take("RefLocationTo", value))
        setStation(value, m_locationTo);
    if (take("Prefix", value))
        setPrefix(value.toString());
    if (take("Comment", value))
        setComment(value.toString());
    if (take("Type", value))
        m_type = typeFromKey(value.toString());
    return found;
}

QString BuildingStructureElement::getPrefix(bool inherit, bool* inherited) const
{
    if (inherited)
        *inherited = false;
    if (!m_prefix.isEmpty() || !inherit)
        return m_prefix;
    for (const model::IContainerObject* node = getParent(); node; node = node->getParent()) {
        const auto* element = dynamic_cast<const BuildingStructureElement*>(node);
        if (!element)
            break;
        if (!element->m_prefix.isEmpty()) {
            if (inherited)
                *inherited = true;
            return element->m_prefix;
        }
    }
    return QString();
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void BuildingStructureElement::collectPrefixes(QSet<QString>& prefixes) const
{
    if (!m_prefix.isEmpty())
        prefixes.insert(m_prefix);
    for (int i = 0; i < childCount(); ++i) {
        if (const auto* child = dynamic_cast<const BuildingStructureElement*>(childAt(i)))
            child->collectPrefixes(prefixes);
    }
}

BuildingStructureElement* findAncestorOfType(BuildingStructureElement* element, int type)
{
    for (model::IContainerObject* node = element; node; node = node->getParent()) {
        auto* candidate = dynamic_cast<BuildingStructureElement*>(node);
        if (!candidate)
            return nullptr;
        if (candidate->getBsType() == type)
            return candidate;
    }
    return nullptr;
}

QString BuildingStructureElement::getOrdinalNumber() const
{
    QStringList numbers;
    const BuildingStructureElement* element = this;
    while (auto* parent = dynamic_cast<const BuildingStructureElement*>(element->getParent())) {
        numbers.prepend(QString::number(parent->indexOf(element) + 1));
        element = parent;
    }
    return numbers.join(QLatin1Char('.'));
}

QString BuildingStructureElement::getKeyPath() const
{
    // From the top down: each element adds ":" when the path above it is not empty, then its
    // key, so an element without key leaves its place in the path ("A:", "A::B").
    QList<const BuildingStructureElement*> chain;
    for (const model::IContainerObject* node = this; node; node = node->getParent()) {
        const auto* element = dynamic_cast<const BuildingStructureElement*>(node);
        if (!element)
            break;
        chain.prepend(element);
    }
    QString path;
    for (const BuildingStructureElement* element : std::as_const(chain)) {
        if (!path.isEmpty())
            path += QLatin1Char(':');
        path += element->getKey();
    }
    return path;
}

QString BuildingStructureElement::stationText(double station)
{
    const double kilometres = std::trunc(station / 1000.0);
    return QStringLiteral("%1+%2")
        .arg(QString::number(qint64(kilometres)))
        .arg(station - 1000.0 * kilometres, 0, 'g');
}

QString BuildingStructureElement::getReferenceLocationFromText() const
{
    return m_locationFrom ? stationText(*m_locationFrom) : QString();
}

QString BuildingStructureElement::getReferenceLocationToText() const
{
    return m_locationTo ? stationText(*m_locationTo) : QString();
}

int BuildingStructureElement::getGeometryKind() const
{
    if (m_alignment)
        return 8;
    if (m_locationFrom)
        return 9;
    if (m_face)
        return 5;
    if (m_plane)
        return 4;
    if (m_line)
        return 2;
    if (m_polyline)
        return 3;
    if (m_point)
        return 1;
    if (m_box)
        return 6;
    return 0;
}

bool BuildingStructureElement::hasShapeGeometry() const
{
    return m_point || m_line || m_polyline || m_face;
}

QString BuildingStructureElement::getTaktText() const
{
    QString text;
    for (const model::PropertyTypeKey& key : m_taktKeys)
        text += QLatin1String("[[") + key.toString() + QLatin1String("##geometry]];");
    return text;
}

void BuildingStructureElement::setTaktText(const QString& text)
{
    m_taktKeys.clear();
    const QStringList items = text.split(QLatin1Char(';'));
    for (QString item : items) {
        if (item.isEmpty())
            continue;
        item.remove(QLatin1String("[["));
        item.remove(QLatin1String("##geometry"));
        item.remove(QLatin1String("]]"));
        const model::PropertyTypeKey key = model::PropertyTypeKey::fromString(item);
        if (!key.getName().isEmpty() && key.getDataType() > 0)
            m_taktKeys.append(key);
    }
}

QString BuildingStructureElement::getKey() const
{
    if (m_key == QLatin1String("."))
        return QString();
    return m_key.isEmpty() ? getName() : m_key;
}

// NOLINTNEXTLINE(misc-no-recursion): climbs the model tree one level a call
QString BuildingStructureElement::getFullName() const
{
    const auto* parent = dynamic_cast<const BuildingStructureElement*>(getParent());
    return parent ? QStringLiteral("%1.%2").arg(parent->getFullName(), getName()) : getName();
}

void BuildingStructureElement::setBoundingBox(const geometry3D::BoundingBox* box)
{
    replacePart(m_box, box);
}

void BuildingStructureElement::setPlane(const geometry3D::Plane* plane)
{
    replacePart(m_plane, plane);
}

void BuildingStructureElement::setPoint(const geometry3D::Point* point)
{
    replacePart(m_point, point);
}

void BuildingStructureElement::setLine(const geometry3D::Line* line)
{
    replacePart(m_line, line);
    if (!line)
        forgetDerivedPlacement();
}

void BuildingStructureElement::setPolyline(const geometry3D::Polyline* polyline)
{
    replacePart(m_polyline, polyline);
}

void BuildingStructureElement::setFace(const geometry3D::Mesh* face)
{
    replacePart(m_face, face);
}

void BuildingStructureElement::setAlignment(const domainGeometry3D::ObjectAlignment* alignment)
{
    if (!alignment) {
        m_alignment.reset();
        return;
    }
    auto copy = std::make_unique<domainGeometry3D::ObjectAlignment>(
        nullptr, getID() + QLatin1String("alignment"), QStringLiteral("Alignment"));
    copy->copyFrom(*alignment);
    m_alignment = std::move(copy);
    forgetDerivedPlacement();
}

double BuildingStructureElement::getReferenceLocationTo() const
{
    return m_locationTo ? *m_locationTo : getReferenceLocationFrom();
}

basic::GeoLocation BuildingStructureElement::getPointAtStation(
    double station, const domainGeometry::LocationData& location, int& status) const
{
    status = -4;
    if (station == 0.0) {
        status = -2;
        return basic::GeoLocation();
    }
    const domainGeometry3D::ObjectAlignment* alignment = nullptr;
    if (m_type == typeBsAlignment) {
        alignment = getAlignment();
        if (!alignment)
            status = -3;
    } else {
        for (model::IContainer* node = getParent(); node && !alignment; node = node->getParent()) {
            const auto* element = dynamic_cast<const BuildingStructureElement*>(node);
            if (!element)
                continue;
            if (element->getBsType() != typeBsAlignment)
                status = -4;
            else if (!(alignment = element->getAlignment()))
                status = -3;
        }
    }
    if (!alignment)
        return basic::GeoLocation();
    status = 1;
    const geometry3D::Point point = alignment->getPointAtStation(station);
    return location.modelToGeographic(point.x, point.y);
}

const geometry3D::Point* BuildingStructureElement::getReferencePoint()
{
    if (!m_referencePoint)
        m_referencePoint = computeReferencePoint();
    return ptr(m_referencePoint);
}

void BuildingStructureElement::forgetDerivedPlacement()
{
    m_locationFrom.reset();
    m_locationTo.reset();
    m_referencePoint.reset();
}

std::optional<geometry3D::Point> BuildingStructureElement::computeReferencePoint() const
{
    if (m_point)
        return *m_point;
    if (m_line)
        return m_line->midpoint();
    if (m_box)
        return m_box->center();
    if (m_plane)
        return geometry3D::Point();
    if (m_polyline && !m_polyline->points.isEmpty())
        return meanOf(m_polyline->points);
    if (m_face && !m_face->points.isEmpty())
        return meanOf(m_face->points);
    return std::nullopt;
}

} // namespace domainBuildingStructure
