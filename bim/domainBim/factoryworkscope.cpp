/*
 * Creates one work-scope model at a time and stores imported property records in its repository.
 * createModel has to run before createProperty, which gives null while no model is held;
 * deleteModel brings the factory back to that state.
 */
#include "factoryworkscope.h"

#include <domainBim/importedproperty.h>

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
    // Deleting null does nothing, and the reset lets a second call pass and makes createProperty
    // refuse records.
    delete m_model;
    m_model = nullptr;
}

model::IProperty* FactoryWorkScope::createProperty(const model::zriPropertyData& record)
{
    if (!m_model || record.objectId.isEmpty() || record.name.isEmpty())
        return nullptr;
    model::IProperty* value = createImportedProperty(record, domainWorkScope::WorkScopeDomain);
    // Null from the conversion is passed on, leaving the repository untouched.
    if (value)
        m_model->getRepository()->setProperty(record.objectId, value);
    return value;
}

} // namespace domainBim
