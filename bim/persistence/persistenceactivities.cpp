/*
 * Builds a schedule from server database records. The header is looked up first, then the object
 * rows are fetched and turned into tasks below the model's root task in repeated passes, so a
 * child row may come before its parent's. A unique_ptr holds the unfinished model and frees it
 * when fetching the rows fails; on success the caller takes ownership.
 */
#include "persistenceactivities.h"

#include <domainBim/importedproperty.h>
#include <domainBim/servermodelreads.h>

#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <model/domainmask.h>
#include <model/fileobjectids.h>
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
    // The new model gets the identifier without the prefix, while the lookup uses the one with it:
    // "model-7" and "7" both give bareId "7" and lookupId "model-7".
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

    // The tasks made so far by the record of their row: a row is made once, and its children
    // find it, whatever identifier it was given.
    QHash<QString, domainActivities::Task*> madeByRecId;
    QVector<bool> made(rows.size(), false);
    model::Repository* repository = taskModel->getRepository();
    model::FileObjectIds ids;
    int createdInPass = 0;
    // For the rows C (under B), B (under A) and A (no parent), pass 1 makes A, pass 2 B and pass 3
    // C; pass 4 makes nothing and ends the loop. A row whose parent is never made gets no task and
    // cannot keep the loop running.
    do {
        createdInPass = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const domainRdbms::ObjectRecord& row = rows.at(i);
            if (made.at(i) || row.ObjectTypeRecID != QLatin1String("task"))
                continue;
            model::IContainer* parent = taskModel->getRootTask();
            if (!row.ParentRecID.isEmpty()) {
                parent = madeByRecId.value(row.ParentRecID);
                if (!parent)
                    continue;
            }
            auto* task = new domainActivities::Task(
                parent, ids.unique(*repository, row.ObjectID), row.Name);
            task->fromVariantMap(basic::fromJsonString(row.InternalPropSet));
            model::addFileObject(*repository, task);
            made[i] = true;
            madeByRecId.insert(row.RecID, task);
            for (model::zriPropertyData record : database.parsePropertySet(row.PropertySet)) {
                // The identifier from ids.unique may differ from row.ObjectID, so the copied
                // record is pointed at the task before it is stored.
                record.objectId = task->getID();
                setPropertyFromRecord(record, taskModel.get(), model::DomainActivities);
            }
            ++createdInPass;
        }
    } while (createdInPass > 0);

    // Comes after the metadata is filled, so that loading does not count as a change.
    taskModel->getMetaData().clearModified();
    result = basic::ErrorCode(1, QString());
    return taskModel.release();
}

} // namespace domainBim
