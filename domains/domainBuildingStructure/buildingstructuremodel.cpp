#include "buildingstructuremodel.h"

#include "buildingstructureelement.h"
#include "projectsupport.h"

#include <model/propertytype.h>

#include <basic/identifiers.h>

#include <iterator>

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
    getRepository()->addObject(m_root);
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

model::IContainer* BuildingStructureModel::getRootContainer() const
{
    return m_root;
}

void BuildingStructureModel::clear()
{
    deleteDescendants();
    model::IModel::clear();
    getRepository()->addObject(m_root);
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
