#include "linkrulemodel.h"

#include "domainmask.h"
#include "element.h"
#include "model.h"
#include "project.h"

namespace model {

namespace {

const QString LinkRuleName = QStringLiteral("zrLinkRule");
const QString LinkRuleValueName = QStringLiteral("zrLinkRuleValue");

QString domainText(const IProject* project)
{
    return project ? domainsToString(project->getType()) : QStringLiteral("###");
}

} // namespace

LinkRuleModel::LinkRuleModel(IProject* project)
    : QObject(project)
    , m_project(project)
{
}

LinkRuleModel::~LinkRuleModel() = default;

QString LinkRuleModel::getProviderName() const
{
    return QStringLiteral("LinkRules (%1-%2)")
        .arg(domainText(m_project), domainText(m_linkedProject));
}

IProperty* LinkRuleModel::getProperty(IContainerObject*, const QString&, int, bool, bool*)
{
    return nullptr;
}

int LinkRuleModel::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    if (name == LinkRuleValueName)
        return ValueReadOnly;
    if (name != LinkRuleName || dataType != DataTypeString)
        return ValueNotHandled;
    Element* element = m_project ? m_project->findObject(objectId, nullptr) : nullptr;
    if (!element || !value.toString().isEmpty())
        return ValueReadOnly;
    emit linkruleRemovedFromElement();
    if (IModel* model = m_project->getModelOfObject(element))
        model->getMetaData().addModification();
    return ValueSet;
}

void LinkRuleModel::getPropertyTypes(int domainMask, QHash<QString, PropertyTypeKey>& types)
{
    if (!m_project || !maskContains(m_project->getType(), domainMask))
        return;
    for (const QString& name : {LinkRuleName, LinkRuleValueName}) {
        const PropertyTypeKey key(name, DataTypeString);
        types.insert(key.toString(), key);
    }
}

int LinkRuleModel::getDomainMask() const
{
    return (m_project ? m_project->getType() : 0)
        | (m_linkedProject ? m_linkedProject->getType() : 0);
}

int LinkRuleModel::deletePropertyType(
    basic::ErrorCode&, const PropertyTypeKey& key, int, int& deletedCount)
{
    deletedCount = 0;
    const bool ruleProperty = key.getName() == LinkRuleName || key.getName() == LinkRuleValueName;
    return ruleProperty ? -1 : 0;
}

void LinkRuleModel::getPropertyTypesOfObject(
    const QString&, int domainMask, QHash<QString, PropertyTypeKey>& types)
{
    getPropertyTypes(intersectDomainMasks(domainMask, getDomainMask()), types);
}

void LinkRuleModel::onAvailablePropertiesChanged(int changeNumber, const QString&)
{
    forwardAvailablePropertiesChanged(changeNumber);
}

void LinkRuleModel::onPropertyValuesChanged(
    int changeNumber, const QList<IObject*>& objects, const QString&)
{
    forwardPropertyValuesChanged(changeNumber, objects);
}

} // namespace model
