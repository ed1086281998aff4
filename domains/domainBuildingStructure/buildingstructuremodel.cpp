#include "buildingstructuremodel.h"

#include "buildingstructureelement.h"
#include "projectsupport.h"

#include <domainGeometry3D/objectalignment.h>

#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <geometry/sitelimits.h>

#include <QColor>

#include <iterator>
#include <optional>

namespace domainBuildingStructure {

namespace {

const BuiltInType BuiltInTypes[] = {
    {"Prefix", model::DataTypeString, true, ""},
    {"Comment", model::DataTypeString, false, ""},
    {"BBox:MinX", model::DataTypeDouble, false, "m"},
    {"BBox:MinY", model::DataTypeDouble, false, "m"},
    {"BBox:MinZ", model::DataTypeDouble, false, "m"},
    {"BBox:MaxX", model::DataTypeDouble, false, "m"},
    {"BBox:MaxY", model::DataTypeDouble, false, "m"},
    {"BBox:MaxZ", model::DataTypeDouble, false, "m"},
    {"BBox:DX", model::DataTypeDouble, false, "m"},
    {"BBox:DY", model::DataTypeDouble, false, "m"},
    {"BBox:DZ", model::DataTypeDouble, false, "m"},
    {"Type", model::DataTypeString, false, ""},
    {"Geometry", model::DataTypeString, false, ""},
    {"RefLocationFrom", model::DataTypeDouble, false, ""},
    {"RefLocationTo", model::DataTypeDouble, false, ""},
    {"RefLocationFromText", model::DataTypeString, false, ""},
    {"RefLocationToText", model::DataTypeString, false, ""},
    {"Alignment:Length", model::DataTypeDouble, false, ""},
    {"Alignment:TotalLength", model::DataTypeDouble, false, ""},
    {"Alignment:StationStart", model::DataTypeDouble, false, ""},
    {"Point:Coordinates", model::DataTypeString, false, ""},
    {"OrdinalNumber", model::DataTypeString, false, ""},
    {"zrKey", model::DataTypeString, false, ""},
    {"zrKeyPath", model::DataTypeString, false, ""},
    {"TaktKey", model::DataTypeString, true, ""},
};

const QString NewModelName = QStringLiteral("newBuildingStructureModel");

bool isReadOnly(const QString& name, int dataType)
{
    if (dataType == model::DataTypeString) {
        return name == QLatin1String("zrKeyPath") || name == QLatin1String("Geometry")
            || name == QLatin1String("OrdinalNumber") || name == QLatin1String("Point:Coordinates");
    }
    return dataType == model::DataTypeDouble
        && (name == QLatin1String("Alignment:Length")
            || name == QLatin1String("Alignment:TotalLength"));
}

// The station of a text such as "1+250" or "km 1+250"; 0 when the rest is no number. False,
// with the station untouched, when it is "nan", endless or beyond any real site.
bool stationFromText(QString text, double& station)
{
    text.remove(QLatin1String("km"));
    text.remove(QLatin1Char('+'));
    return geometry3D::readOptionalSiteNumber(text, station);
}

// The own text, else with `inherit` the nearest enclosing element's non-empty one.
QString inheritedText(const BuildingStructureElement* element, bool inherit, bool* inherited,
    QString (*textOf)(const BuildingStructureElement*))
{
    QString text = textOf(element);
    if (!text.isEmpty() || !inherit)
        return text;
    for (const model::IContainerObject* node = element->getParent(); node;
         node = node->getParent()) {
        const auto* ancestor = dynamic_cast<const BuildingStructureElement*>(node);
        if (!ancestor)
            continue;
        text = textOf(ancestor);
        if (!text.isEmpty()) {
            if (inherited)
                *inherited = true;
            return text;
        }
    }
    return QString();
}

std::optional<double> boxFigure(const geometry3D::BoundingBox& box, const QString& name)
{
    static const char* const Names[] = {"BBox:MinX", "BBox:MinY", "BBox:MinZ", "BBox:MaxX",
        "BBox:MaxY", "BBox:MaxZ", "BBox:DX", "BBox:DY", "BBox:DZ"};
    const double figures[] = {box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ,
        box.maxX - box.minX, box.maxY - box.minY, box.maxZ - box.minZ};
    for (std::size_t i = 0; i < std::size(Names); ++i) {
        if (name == QLatin1String(Names[i]))
            return figures[i];
    }
    return std::nullopt;
}

} // namespace

BuildingStructureModel::BuildingStructureModel()
    : BuildingStructureModel(QString(), NewModelName, QString())
{
}

BuildingStructureModel::BuildingStructureModel(
    const QString& id, const QString& rootName, const QString& rootId)
    : model::IModel(id.isEmpty() ? basic::createGuid() : id)
    , m_root(new BuildingStructureElement(typeBsContainer, nullptr,
          rootId.isEmpty() ? getID() + QLatin1String("-oh") : rootId, rootName))
{
    model::addOwnObject(*getRepository(), m_root);
    registerDefaultPropertyTypes();
}

BuildingStructureModel::~BuildingStructureModel()
{
    deleteDescendants();
    getRepository()->clear(true);
    delete m_root;
}

const QString& BuildingStructureModel::getName() const
{
    return m_root->getName();
}

void BuildingStructureModel::setName(const QString& name)
{
    m_root->setName(name);
}

void BuildingStructureModel::registerDefaultPropertyTypes()
{
    registerBuiltInTypes(BuiltInTypes, int(std::size(BuiltInTypes)), DomainBit);
    setAccessRights(model::PropertyTypeKey(QStringLiteral("Prefix"), model::DataTypeString),
        AccessChangeValues);
    setAccessRights(
        model::PropertyTypeKey(QStringLiteral("OrdinalNumber"), model::DataTypeString), 2);
    setAccessRights(model::PropertyTypeKey(QStringLiteral("zrKeyPath"), model::DataTypeString), 2);
}

model::IProperty* BuildingStructureModel::getProperty(
    model::IContainerObject* node, const QString& name, int dataType, bool inherit, bool* inherited)
{
    if (!node)
        return nullptr;
    if (model::IProperty* stored
        = getRepository()->getProperty(node, name, dataType, inherit, inherited))
        return stored;
    auto* element = dynamic_cast<BuildingStructureElement*>(node->getObject());
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!element || !type)
        return nullptr;
    if (inherited)
        *inherited = false;
    return computedProperty(element, name, dataType, type, inherit, inherited);
}

model::IProperty* BuildingStructureModel::computedProperty(BuildingStructureElement* element,
    const QString& name, int dataType, model::PropertyType* type, bool inherit, bool* inherited)
{
    const QString& id = element->getID();
    auto text = [&](const QString& value) -> model::IProperty* {
        return m_computed.value(id, type, value);
    };
    auto number
        = [&](double value) -> model::IProperty* { return m_computed.value(id, type, value); };
    if (dataType == model::DataTypeDouble) {
        if (name.startsWith(QLatin1String("BBox:"))) {
            const geometry3D::BoundingBox* box = element->getBoundingBox();
            const std::optional<double> figure = box ? boxFigure(*box, name) : std::nullopt;
            return figure ? number(*figure) : nullptr;
        }
        if (name == QLatin1String("RefLocationFrom"))
            return number(element->getReferenceLocationFrom());
        if (name == QLatin1String("RefLocationTo"))
            return number(element->getReferenceLocationTo());
        const domainGeometry3D::ObjectAlignment* alignment = element->getAlignment();
        if (!alignment)
            return nullptr;
        if (name == QLatin1String("Alignment:Length"))
            return number(alignment->getLength());
        if (name == QLatin1String("Alignment:TotalLength"))
            return number(alignment->getTotalLength());
        if (name == QLatin1String("Alignment:StationStart"))
            return number(alignment->getStationStart());
        return nullptr;
    }
    if (dataType != model::DataTypeString)
        return nullptr;
    if (name == QLatin1String("Prefix") || name == QLatin1String("TaktKey")) {
        const bool prefix = name == QLatin1String("Prefix");
        const QString value = inheritedText(
            element, inherit, inherited,
            prefix ? [](const BuildingStructureElement* e) { return e->getPrefix(); }
                   : [](const BuildingStructureElement* e) { return e->getTaktText(); });
        return value.isEmpty() ? nullptr : text(value);
    }
    if (name == QLatin1String("Comment"))
        return text(element->getComment());
    if (name == QLatin1String("Type"))
        return text(getTypeKey(element->getBsType()));
    if (name == QLatin1String("Geometry"))
        return text(getGeometryKindKey(element->getGeometryKind()));
    if (name == QLatin1String("RefLocationFromText"))
        return text(element->getReferenceLocationFromText());
    if (name == QLatin1String("RefLocationToText"))
        return text(element->getReferenceLocationToText());
    if (name == QLatin1String("Point:Coordinates")) {
        const geometry3D::Point* point = element->getPoint();
        if (!point)
            return nullptr;
        return text(QStringLiteral("%1;%2;%3")
                        .arg(point->x, 0, 'f', 6)
                        .arg(point->y, 0, 'f', 6)
                        .arg(point->z, 0, 'f', 6));
    }
    if (name == QLatin1String("OrdinalNumber")) {
        return m_computed.colorValue(id, type, element->getOrdinalNumber(),
            QColor(QStringLiteral("#eee")), QColor(QStringLiteral("#000")));
    }
    if (name == QLatin1String("zrKey"))
        return text(element->getKey());
    if (name == QLatin1String("zrKeyPath"))
        return text(element->getKeyPath());
    return nullptr;
}

int BuildingStructureModel::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    if (isReadOnly(name, dataType))
        return ValueReadOnly;
    auto* element = dynamic_cast<BuildingStructureElement*>(getRepository()->getObject(objectId));
    if (element && dataType == model::DataTypeString) {
        bool handled = false;
        const int result = setStringValue(element, name, value.toString(), handled);
        if (handled)
            return result;
    }
    if (element && dataType == model::DataTypeDouble) {
        const double station = basic::plainNumber(value);
        const bool isStation
            = name == QLatin1String("RefLocationFrom") || name == QLatin1String("RefLocationTo");
        if (isStation && !geometry3D::withinSite(station))
            return ValueReadOnly;
        if (name == QLatin1String("RefLocationFrom")) {
            if (station != element->getReferenceLocationFrom()) {
                element->setReferenceLocationFrom(station);
                countChange();
            }
            return ValueSet;
        }
        if (name == QLatin1String("RefLocationTo")) {
            if (station != element->getReferenceLocationTo()) {
                element->setReferenceLocationTo(station);
                countChange();
            }
            return ValueSet;
        }
    }
    return model::IModel::setPropertyValue(objectId, name, dataType, value);
}

int BuildingStructureModel::setStringValue(
    BuildingStructureElement* element, const QString& name, const QString& text, bool& handled)
{
    handled = true;
    if (name == QLatin1String("Prefix")) {
        if (text != element->getPrefix()) {
            element->setPrefix(text);
            countChange();
            notifyPropConsumersAvailablePropertiesChanged(
                model::nextAvailablePropertiesChangeNumber());
        }
        return ValueSet;
    }
    if (name == QLatin1String("Type")) {
        const int type = typeFromKey(text);
        if (type != element->getBsType()) {
            element->setBsType(type);
            countChange();
        }
        return ValueSet;
    }
    if (name == QLatin1String("zrKey")) {
        if (text != element->getKey()) {
            element->setKey(text);
            countChange();
        }
        return ValueSet;
    }
    if (name == QLatin1String("RefLocationFromText")) {
        double station = 0.0;
        if (!stationFromText(text, station))
            return ValueReadOnly;
        if (station != element->getReferenceLocationFrom()) {
            element->setReferenceLocationFrom(station);
            countChange();
        }
        return ValueSet;
    }
    if (name == QLatin1String("RefLocationToText")) {
        double station = 0.0;
        if (!stationFromText(text, station))
            return ValueReadOnly;
        if (station != element->getReferenceLocationTo()) {
            element->setReferenceLocationTo(station);
            countChange();
        }
        return ValueSet;
    }
    if (name == QLatin1String("Comment")) {
        if (text == element->getComment())
            return ValueReadOnly;
        element->setComment(text);
        countChange();
        return ValueSet;
    }
    if (name == QLatin1String("TaktKey")) {
        if (text != element->getTaktText()) {
            element->setTaktText(text);
            countChange();
        }
        return ValueSet;
    }
    handled = false;
    return ValueNotHandled;
}

void BuildingStructureModel::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    if (!(domainMask & DomainBit))
        return;
    getRepository()->getPropertyTypes(types);
    for (const BuiltInType& builtIn : BuiltInTypes) {
        const model::PropertyTypeKey key(QString::fromLatin1(builtIn.name), builtIn.dataType);
        types.insert(key.toString(), key);
    }
}

void BuildingStructureModel::getPropertyTypesOfObject(
    const QString&, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    getPropertyTypes(domainMask, types);
}

model::IContainer* BuildingStructureModel::getRootContainer() const
{
    return m_root;
}

void BuildingStructureModel::clear()
{
    deleteDescendants();
    model::IModel::clear();
    model::addOwnObject(*getRepository(), m_root);
}

model::IContainer* BuildingStructureModel::setRootContainer(model::IContainer* root)
{
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

void BuildingStructureModel::deleteDescendants()
{
    m_root->deleteChildren();
}

} // namespace domainBuildingStructure
