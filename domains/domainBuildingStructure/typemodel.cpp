#include "typemodel.h"

#include "projectsupport.h"
#include "typeitem.h"

#include <model/propertytype.h>

#include <basic/identifiers.h>

#include <iterator>

namespace domainTypes {

namespace {

const domainBuildingStructure::BuiltInType BuiltInTypes[] = {
    {"Comment", model::DataTypeString, false, ""},
    {"Prefix", model::DataTypeString, true, ""},
    {"OrdinalNumber", model::DataTypeString, false, ""},
};

} // namespace

TypeModel::TypeModel(const QString& id)
    : TypeModel(QLatin1String("model-") + id, QStringLiteral("newModel"),
        id.isEmpty() ? basic::createGuid() : id)
{
}

TypeModel::TypeModel(const QString& modelId, const QString& name, const QString& rootId)
    : model::IModel(modelId)
    , m_root(new TypeItem(nullptr, rootId, name))
{
    getRepository()->addObject(m_root);
    registerDefaultPropertyTypes();
}

TypeModel::~TypeModel()
{
    getRepository()->removeObjectById(m_root->getID());
    m_root->deleteChildren();
    delete m_root;
}

const QString& TypeModel::getName() const
{
    return m_root->getName();
}

void TypeModel::setName(const QString& name)
{
    m_root->setName(name);
}

void TypeModel::registerDefaultPropertyTypes()
{
    domainBuildingStructure::registerBuiltInTypes(
        BuiltInTypes, int(std::size(BuiltInTypes)), DomainBit);
    setAccessRights(model::PropertyTypeKey(QStringLiteral("Comment"), model::DataTypeString), 4);
    setAccessRights(model::PropertyTypeKey(QStringLiteral("Prefix"), model::DataTypeString), 4);
    setAccessRights(
        model::PropertyTypeKey(QStringLiteral("OrdinalNumber"), model::DataTypeString), 2);
}

model::IContainer* TypeModel::getRootContainer() const
{
    return m_root;
}

void TypeModel::clear()
{
    model::IModel::clear();
    getRepository()->addObject(m_root);
}

model::IContainer* TypeModel::setRootContainer(model::IContainer* root)
{
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainTypes
