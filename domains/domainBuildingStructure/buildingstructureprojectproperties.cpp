#include "bsrelation.h"
#include "buildingstructureelement.h"
#include "buildingstructuremodel.h"
#include "buildingstructureproject.h"

#include <domainGeometry3D/geometrybaseelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>

#include <model/model.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/geovalues.h>

#include <QColor>

namespace domainBuildingStructure {

namespace {

const QString GpsLocationJson = QStringLiteral("GpsLocationJSON");
const QString GpsLocation = QStringLiteral("GpsLocation");
const QString Successors = QStringLiteral("Successors");
const QString Predecessors = QStringLiteral("Predecessors");
const QString CountLinked = QStringLiteral("zrCountLinkedBuildingStructureElements");
const QString DefaultPrefix = QStringLiteral("bs");
constexpr int GeometryDomain = 1;

// The fields that linked elements lend to geometric objects, in the order they are listed.
struct LinkedField
{
    const char* name;
    int dataType;
};
const LinkedField LinkedFields[] = {
    {"SectionName", model::DataTypeString},
    {"SectionID", model::DataTypeID},
    {"SectionType", model::DataTypeString},
    {"BuildingID", model::DataTypeID},
    {"BuildingName", model::DataTypeString},
    {"BuildingStoreyID", model::DataTypeID},
    {"BuildingStoreyName", model::DataTypeString},
    {"BuildingUnitID", model::DataTypeID},
    {"BuildingUnitName", model::DataTypeString},
    {"BuildingSpaceID", model::DataTypeID},
    {"BuildingSpaceName", model::DataTypeString},
};

// The type of element that a field names, 0 for the linked element itself.
int fieldElementType(const QString& field)
{
    if (field.startsWith(QLatin1String("BuildingStorey")))
        return typeBsBuildingStorey;
    if (field.startsWith(QLatin1String("BuildingUnit")))
        return typeBsUnit;
    if (field.startsWith(QLatin1String("BuildingSpace")))
        return typeBsSpace;
    if (field.startsWith(QLatin1String("Building")))
        return typeBsBuilding;
    return 0;
}

bool isTextKey(const QString& name, int dataType, const QString& wanted)
{
    return dataType == model::DataTypeString && name == wanted;
}

} // namespace

void BuildingStructureProject::registerDefaultPropertyTypes()
{
    model::IProject::registerDefaultPropertyTypes();
    for (const QString& name : {GpsLocationJson, GpsLocation, Successors, Predecessors})
        model::PropertyType::registerType(
            name, model::DataTypeString, DomainBit, QString(), false, QString());
    model::PropertyType* count = model::PropertyType::registerType(
        CountLinked, model::DataTypeInt, GeometryDomain, QString(), false, QString());
    count->setDisplayName(QStringLiteral("zrCountLinked:BuildingsStructureElements"));
    setAccessRights(count->getKey(), AccessReadValues);
}

QSet<QString> BuildingStructureProject::getPrefixes() const
{
    QSet<QString> prefixes;
    for (model::IModel* model : getModels()) {
        auto* structureModel = dynamic_cast<BuildingStructureModel*>(model);
        BuildingStructureElement* root
            = structureModel ? structureModel->getRootElement() : nullptr;
        if (!root)
            continue;
        root->collectPrefixes(prefixes);
        if (root->getPrefix().isEmpty())
            prefixes.insert(DefaultPrefix);
    }
    return prefixes;
}

void BuildingStructureProject::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypes(domainMask, types);
    if (domainMask & DomainBit) {
        for (const QString& name : {GpsLocationJson, GpsLocation, Successors, Predecessors}) {
            const model::PropertyTypeKey key(name, model::DataTypeString);
            types.insert(key.toString(), key);
        }
    }
    if (!(domainMask & GeometryDomain))
        return;
    const model::PropertyTypeKey count(CountLinked, model::DataTypeInt);
    types.insert(count.toString(), count);
    for (const QString& prefix : getPrefixes()) {
        for (const LinkedField& field : LinkedFields) {
            model::PropertyType* type = model::PropertyType::registerType(
                prefix + QLatin1Char(':') + QLatin1String(field.name), field.dataType,
                GeometryDomain, QString(), true, QString());
            types.insert(type->getKeyString(), type->getKey());
            setAccessRights(type->getKey(), AccessReadValues);
        }
    }
}

void BuildingStructureProject::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypesOfObject(objectId, domainMask, types);
    if (domainMask & GeometryDomain) {
        const model::PropertyTypeKey count(CountLinked, model::DataTypeInt);
        types.insert(count.toString(), count);
    }
}

model::PropertyTypeKey BuildingStructureProject::foreignLinkCountKey() const
{
    return model::PropertyTypeKey(CountLinked, model::DataTypeInt);
}

model::IProperty* BuildingStructureProject::getProperty(model::IContainerObject* node,
    const QString& name, int dataType, bool inherited, bool* foundInherited)
{
    if (!node)
        return nullptr;
    bool baseInherited = false;
    model::IProperty* base
        = model::IProject::getProperty(node, name, dataType, inherited, &baseInherited);
    if (base && !baseInherited) {
        if (foundInherited)
            *foundInherited = false;
        return base;
    }
    model::IObject* object = node->getObject();
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!object || !type)
        return nullptr;
    if (foundInherited)
        *foundInherited = false;
    if (name == CountLinked && dataType == model::DataTypeInt)
        return m_computed.value(object->getID(), type, getLinkSet()->countLinkingObjects(object));

    model::IProperty* answer = nullptr;
    if (auto* element = dynamic_cast<BuildingStructureElement*>(object)) {
        if (isTextKey(name, dataType, GpsLocationJson) || isTextKey(name, dataType, GpsLocation)) {
            const basic::GeoLocation location = getGpsLocation(element);
            if (location.isValid())
                answer = m_computed.value(object->getID(), type,
                    name == GpsLocation ? location.toString() : location.toJson(false));
        } else if (isTextKey(name, dataType, Successors)) {
            answer
                = m_computed.value(object->getID(), type, m_relation->getSuccessorsText(element));
        } else if (isTextKey(name, dataType, Predecessors)) {
            answer
                = m_computed.value(object->getID(), type, m_relation->getPredecessorsText(element));
        }
    } else if (dynamic_cast<domainGeometry3D::GeometryBaseElement*>(object)) {
        answer = getLinkedElementProperty(object, name, dataType);
    }
    if (answer)
        return answer;
    if (base && foundInherited)
        *foundInherited = true;
    return base;
}

int BuildingStructureProject::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    auto* element = dynamic_cast<BuildingStructureElement*>(findObject(objectId, nullptr));
    if (!element)
        return ValueNotHandled;
    if (name == CountLinked && dataType == model::DataTypeInt)
        return ValueReadOnly;
    const QString text = value.toString();
    if (isTextKey(name, dataType, GpsLocation) || isTextKey(name, dataType, GpsLocationJson)) {
        basic::GeoLocation location;
        if (!text.isEmpty()) {
            location = name == GpsLocation ? basic::GeoLocation::fromString(text)
                                           : basic::GeoLocation::fromJson(text);
            if (!location.isValid())
                return ValueReadOnly;
        }
        setGpsLocation(element, location);
        return ValueSet;
    }
    if (isTextKey(name, dataType, Successors)) {
        if (text == m_relation->getSuccessorsText(element))
            return ValueReadOnly;
        m_relation->setSuccessors(element, text);
        return ValueSet;
    }
    if (isTextKey(name, dataType, Predecessors)) {
        if (text == m_relation->getPredecessorsText(element))
            return ValueReadOnly;
        m_relation->setPredecessors(element, text);
        return ValueSet;
    }
    return model::IProject::setPropertyValue(objectId, name, dataType, value);
}

BuildingStructureElement* BuildingStructureProject::findByOrdinalNumber(
    const QString& number, BuildingStructureElement* start) const
{
    if (number.isEmpty())
        return nullptr;
    // Iteratively, so that deep trees cannot exhaust the stack.
    QList<BuildingStructureElement*> pending {start ? start : m_treeRoot};
    while (!pending.isEmpty()) {
        BuildingStructureElement* element = pending.takeFirst();
        const QString own = element->getOrdinalNumber();
        if (own == number)
            return element;
        // Only a number that continues this one can lie below it.
        if (!own.isEmpty() && !number.startsWith(own + QLatin1Char('.')))
            continue;
        QList<BuildingStructureElement*> children;
        for (int i = 0; i < element->childCount(); ++i) {
            if (auto* child = dynamic_cast<BuildingStructureElement*>(element->childAt(i)))
                children.append(child);
        }
        pending = children + pending;
    }
    return nullptr;
}

basic::GeoLocation BuildingStructureProject::getGpsLocation(BuildingStructureElement* element) const
{
    if (!element || !m_geometryProject)
        return basic::GeoLocation();
    const geometry3D::Point* point = element->getReferencePoint();
    const domainGeometry::LocationData location(m_geometryProject->getLocationData());
    if (!point || location.globalRefPoint().x <= 1e-5 || location.globalRefPoint().y <= 1e-5)
        return basic::GeoLocation();
    return location.modelToGeographic(point->x, point->y);
}

void BuildingStructureProject::setGpsLocation(
    BuildingStructureElement* element, const basic::GeoLocation& location)
{
    if (!element || !m_geometryProject)
        return;
    const domainGeometry::LocationData data(m_geometryProject->getLocationData());
    const geometry2D::Point local = data.geographicToModel(location.latitude, location.longitude);
    element->setReferencePoint(geometry3D::Point(local.x, local.y, 0.0));
    if (model::IModel* model = getModelOfObject(element))
        model->getMetaData().addModification();
}

model::IProperty* BuildingStructureProject::getLinkedElementProperty(
    model::IObject* object, const QString& name, int dataType)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    if (!object || colon < 0)
        return nullptr;
    const QString prefix = name.left(colon);
    const QString field = name.mid(colon + 1);
    QSet<model::IObject*> sources;
    getLinkSet()->getLinkingObjects(object, sources);
    BuildingStructureElement* match = nullptr;
    int matches = 0;
    for (model::IObject* source : qAsConst(sources)) {
        auto* element = dynamic_cast<BuildingStructureElement*>(source);
        if (!element)
            continue;
        QString own = element->getPrefix(true, nullptr);
        if (own.isEmpty())
            own = DefaultPrefix;
        if (own == prefix) {
            match = element;
            ++matches;
        }
    }
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!matches || !type)
        return nullptr;
    if (matches > 1)
        return m_computed.colorValue(object->getID(), type, QStringLiteral("undef"),
            QColor(QStringLiteral("#f00")), QColor(QStringLiteral("#fff")));
    QString text;
    if (field == QLatin1String("SectionName")) {
        text = match->getName();
    } else if (field == QLatin1String("SectionID")) {
        text = match->getID();
    } else if (field == QLatin1String("SectionType")) {
        text = getTypeKey(match->getBsType());
    } else if (const int wanted = fieldElementType(field)) {
        BuildingStructureElement* holder = findAncestorOfType(match, wanted);
        if (!holder)
            return nullptr;
        if (field.endsWith(QLatin1String("ID")))
            text = holder->getID();
        else if (field.endsWith(QLatin1String("Name")))
            text = holder->getName();
    }
    return m_computed.value(object->getID(), type, text);
}

} // namespace domainBuildingStructure
