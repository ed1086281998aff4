#include "factoryworkscope.h"

#include <domainWorkScope/workscopemodel.h>

#include <basic/identifiers.h>
#include <model/propertydata.h>

namespace domainBim {

FactoryWorkScope::FactoryWorkScope(domainWorkScope::WorkScopeProject* project)
    : m_project(project)
{
}

FactoryWorkScope::~FactoryWorkScope() = default;

domainWorkScope::WorkScopeModel* FactoryWorkScope::createModel()
{
    m_model = m_options.modelId.isEmpty() ? new domainWorkScope::WorkScopeModel
                                          : new domainWorkScope::WorkScopeModel(m_options.modelId,
                                              QStringLiteral("BOQ"), basic::createGuid());
    if (!m_options.modelName.isEmpty())
        m_model->setName(m_options.modelName);
    return m_model;
}

void FactoryWorkScope::deleteModel()
{
    delete m_model;
    m_model = nullptr;
}

model::IProperty* FactoryWorkScope::createProperty(const model::zriPropertyData& record)
{
    if (!m_model || record.objectId.isEmpty() || record.name.isEmpty())
        return nullptr;
    constexpr int domain = domainWorkScope::WorkScopeDomain;
    model::IProperty* value = nullptr;
    if (record.dataType > model::DataTypeUnknown) {
        value = model::PropertyType::createTypedProperty(
            record.name, record.dataType, domain, record.unit, true, record.value);
    } else {
        const int dataType = model::stringToDataType(record.dataTypeName);
        const QString text = record.value.toString();
        value = dataType == model::DataTypeUnknown
            ? model::PropertyType::createPropertyFromText(
                record.name, record.dataTypeName, domain, record.unit, true, text)
            : model::PropertyType::createTypedProperty(
                record.name, dataType, domain, record.unit, true, text);
    }
    if (value)
        m_model->getRepository()->setProperty(record.objectId, value);
    return value;
}

} // namespace domainBim
