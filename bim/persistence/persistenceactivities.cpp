#include "persistenceactivities.h"

#include <domainBim/importedproperty.h>
#include <domainBim/servermodelreads.h>

#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <model/domainmask.h>
#include <model/repository.h>

#include <basic/errorcode.h>
#include <basic/serializable.h>

#include <memory>

namespace domainBim {

namespace {

const QString modelPrefix = QStringLiteral("model-");

} // namespace

domainActivities::TaskModel* PersistenceActivities::readModelFromDatabase(
    ServerModelReads& database, const QString& modelId, basic::ErrorCode& result)
{
    if (database.isOpen())
        database.report(tr("Reading model with ID %1 ...").arg(modelId));
    QString bareId = modelId;
    if (bareId.startsWith(modelPrefix))
        bareId.remove(modelPrefix);
    const QString lookupId = modelId.startsWith(modelPrefix) ? modelId : modelPrefix + modelId;

    StoredModelHeader header;
    if (!database.findModel(result, lookupId, {QStringLiteral("activities")}, header))
        return nullptr;
    const QString& modelRecId = header.recId;

    auto taskModel = std::make_unique<domainActivities::TaskModel>(bareId, header.name);
    taskModel->getMetaData().fromVariantMap(basic::fromJsonString(header.metaData));
    taskModel->getMetaData().setProjectModelRecID(modelRecId);

    QList<domainRdbms::ObjectRecord> rows;
    database.getObjectHierarchyForModel(modelRecId, rows, result);
    if (!result.succeeded())
        return nullptr;

    QHash<QString, const domainRdbms::ObjectRecord*> rowsByRecId;
    for (const domainRdbms::ObjectRecord& row : qAsConst(rows))
        rowsByRecId.insert(row.RecID, &row);
    model::Repository* repository = taskModel->getRepository();
    int createdInPass = 0;
    do {
        createdInPass = 0;
        for (const domainRdbms::ObjectRecord& row : qAsConst(rows)) {
            // A row without identifier could never be found again: it would be made anew in
            // every pass.
            if (row.ObjectTypeRecID != QLatin1String("task") || row.ObjectID.isEmpty()
                || repository->getObject(row.ObjectID))
                continue;
            model::IContainer* parent = taskModel->getRootTask();
            if (!row.ParentRecID.isEmpty()) {
                const domainRdbms::ObjectRecord* parentRow = rowsByRecId.value(row.ParentRecID);
                parent = parentRow
                    ? dynamic_cast<model::IContainer*>(repository->getObject(parentRow->ObjectID))
                    : nullptr;
                if (!parent)
                    continue;
            }
            auto* task = new domainActivities::Task(parent, row.ObjectID, row.Name);
            task->fromVariantMap(basic::fromJsonString(row.InternalPropSet));
            repository->addObject(task);
            for (model::zriPropertyData record : database.parsePropertySet(row.PropertySet)) {
                record.objectId = row.ObjectID;
                setPropertyFromRecord(record, taskModel.get(), model::DomainActivities);
            }
            ++createdInPass;
        }
    } while (createdInPass > 0);

    taskModel->getMetaData().clearModified();
    result = basic::ErrorCode(1, QString());
    return taskModel.release();
}

} // namespace domainBim
