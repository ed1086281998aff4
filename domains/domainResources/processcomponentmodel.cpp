#include "processcomponentmodel.h"

#include "builtintypes.h"
#include "processcomponents.h"

#include <model/propertytype.h>

#include <basic/identifiers.h>

namespace domainProcessComponents {

namespace {

using domainResources::BuiltInType;

// The properties of process components, in the order of registration.
const BuiltInType ModelTypes[] = {
    {"Prefix", model::DataTypeString, true, "", model::PropertyAccessRights::AccessChangeValues},
    {"Comment", model::DataTypeString, false, "", 0},
    {"OrdinalNumber", model::DataTypeString, false, "#", 2},
    {"OrderFlag", model::DataTypeBoolean, false, "", 0},
    {"OrderKeys", model::DataTypeString, false, "", 0},
    {"ProductionRate", model::DataTypeDouble, true, "", 0},
    {"ProductionRateAvg", model::DataTypeDouble, true, "", 0},
    {"ProductionRateMin", model::DataTypeDouble, true, "", 0},
    {"ProductionRateMax", model::DataTypeDouble, true, "", 0},
    {"Resource", model::DataTypeDouble, true, "", 0},
    {"Quantity", model::DataTypeDouble, true, "", 0},
    {"UoM", model::DataTypeString, true, "", 0},
    {"Trade", model::DataTypeString, true, "", 0},
};

ProcessComponent* newRoot(const QString& id)
{
    auto* root = id.isEmpty()
        ? new ProcessComponent(nullptr)
        : new ProcessComponent(nullptr, id, QStringLiteral("newProcessComponent"));
    root->setName(QStringLiteral("newModel"));
    return root;
}

} // namespace

ProcessComponentModel::ProcessComponentModel(
    const QString& modelId, const QString& name, const QString& rootId)
    : model::IModel(modelId)
    , m_root(new ProcessComponent(nullptr, rootId, name))
{
    m_root->setOrderFlag(true);
    getRepository()->addObject(m_root);
    registerDefaultPropertyTypes();
}

ProcessComponentModel::ProcessComponentModel(const QString& id)
    : model::IModel(QStringLiteral("model-") + id)
    , m_root(newRoot(id))
{
    m_root->setOrderFlag(true);
    getRepository()->addObject(m_root);
    registerDefaultPropertyTypes();
}

ProcessComponentModel::~ProcessComponentModel()
{
    clear();
    model::deleteModelTree(*this, m_root);
}

const QString& ProcessComponentModel::getName() const
{
    return m_root->getName();
}

void ProcessComponentModel::setName(const QString& name)
{
    m_root->setName(name);
}

QString ProcessComponentModel::getProviderName() const
{
    return QStringLiteral("ProcessComponentModel");
}

void ProcessComponentModel::registerDefaultPropertyTypes()
{
    domainResources::registerBuiltInTypes(ModelTypes, DomainBit, *this);
}

void ProcessComponentModel::clear()
{
    model::IModel::clear();
    getRepository()->addObject(m_root);
}

model::IContainer* ProcessComponentModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* ProcessComponentModel::setRootContainer(model::IContainer* root)
{
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainProcessComponents
