/*
 * Answers a document's metadata, name and identifier from its loaded model when there is one, and
 * otherwise from the stored metadata or with an empty string.
 */
#include "document.h"

#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <model/model.h>

namespace domainBim {

model::MetaData& Document::getMetaData()
{
    return model ? model->getMetaData() : metaData;
}

const model::MetaData& Document::getMetaData() const
{
    return model ? model->getMetaData() : metaData;
}

model::MetaData Document::copyMetaData()
{
    // Refreshing the stored copy keeps the model's latest metadata readable once the model pointer
    // is null.
    if (model)
        metaData = model->getMetaData();
    return metaData;
}

QString Document::getModelName() const
{
    return model ? model->getName() : QString();
}

QString Document::getModelID() const
{
    if (!model)
        return QString();
    if (const auto* schedule = dynamic_cast<const domainActivities::TaskModel*>(model))
        return schedule->getRootTask()->getID();
    return model->getID();
}

} // namespace domainBim
