#include "resourcesmodel.h"

#include "builtintypes.h"
#include "resourceitems.h"

#include <model/propertytype.h>

#include <basic/identifiers.h>

namespace domainResources {

namespace {

// The properties of resource items, in the order of registration.
const BuiltInType ModelTypes[] = {
    {"Prefix", model::DataTypeString, true, "", model::PropertyAccessRights::AccessChangeValues},
    {"Comment", model::DataTypeString, false, "", 0},
    {"OrdinalNumber", model::DataTypeString, false, "#", 2},
    {"GpsLocationJSON", model::DataTypeString, false, "", 0},
    {"GpsLocation", model::DataTypeString, false, "", 0},
    {"RefLocationID", model::DataTypeIDREF, false, "", 0},
    {"RefLocationFrom", model::DataTypeDouble, false, "", 0},
    {"RefLocationTo", model::DataTypeDouble, false, "", 0},
    {"ModelLocation", model::DataTypeString, false, "", 0},
};

} // namespace

ResourcesModel::ResourcesModel()
    : m_root(new ResourceType(
        nullptr, getID() + QStringLiteral("-oh"), QStringLiteral("newResourcesModel")))
{
    getRepository()->addObject(m_root);
    registerDefaultPropertyTypes();
}

ResourcesModel::ResourcesModel(const QString& modelId, const QString& name, const QString& rootId)
    : model::IModel(modelId)
    , m_root(new ResourceType(nullptr, rootId, name))
{
    getRepository()->addObject(m_root);
    registerDefaultPropertyTypes();
}

ResourcesModel::~ResourcesModel()
{
    clear();
    model::deleteModelTree(*this, m_root);
}

const QString& ResourcesModel::getName() const
{
    return m_root->getName();
}

void ResourcesModel::setName(const QString& name)
{
    m_root->setName(name);
}

QString ResourcesModel::getProviderName() const
{
    return QStringLiteral("ResourcesModel");
}

void ResourcesModel::registerDefaultPropertyTypes()
{
    registerBuiltInTypes(ModelTypes, DomainBit, *this);
}

void ResourcesModel::clear()
{
    m_root->deleteChildren();
    model::IModel::clear();
    getRepository()->addObject(m_root);
}

model::IContainer* ResourcesModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* ResourcesModel::setRootContainer(model::IContainer* root)
{
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainResources
