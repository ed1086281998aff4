#include "factoryactivities.h"

#include "importedproperty.h"

#include <basic/identifiers.h>
#include <domainActivities/taskmodel.h>
#include <model/domainmask.h>
#include <model/propertydata.h>

namespace domainBim {

FactoryActivities::FactoryActivities(domainActivities::ActivityProject* project)
    : project(project)
{
}

FactoryActivities::~FactoryActivities() = default;

domainActivities::TaskModel* FactoryActivities::createModel()
{
    const QString id = options.modelId.isEmpty() ? basic::createId() : options.modelId;
    model = new domainActivities::TaskModel(id, QString());
    if (!options.modelName.isEmpty())
        model->setName(options.modelName);
    return model;
}

::model::IProperty* FactoryActivities::createProperty(const ::model::zriPropertyData& record)
{
    if (!model)
        return nullptr;
    ::model::IProperty* property = createImportedProperty(record, ::model::DomainActivities);
    model->getRepository()->setProperty(record.objectId, property);
    return property;
}

} // namespace domainBim
