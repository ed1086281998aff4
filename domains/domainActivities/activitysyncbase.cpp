/*
 * Common steps for synchronizing a schedule: resolving external keys to tasks, logging, and
 * dealing with tasks that were not matched. startUnsynchronizedTasks() fills a set with all tasks
 * below a root, and dropUnsynchronizedTasks() later deletes or flags whatever is still in it, so
 * the first must run before the second. The constructor does not receive taskModel, which has to
 * be set before findTask() or the flagging is used.
 */
#include "activitysyncbase.h"

#include "activityproject.h"
#include "task.h"
#include "taskmodel.h"

#include <basic/errorcode.h>
#include <model/domainmask.h>
#include <model/globalproject.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <algorithm>

namespace domainActivities {

namespace {

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void collectScheduleTasks(Task* task, QSet<Task*>& set)
{
    for (Task* child : task->getChildTasks()) {
        set.insert(child);
        collectScheduleTasks(child, set);
    }
}

} // namespace

ActivitySyncBase::ActivitySyncBase(ActivityProject* project, ScheduleMappingFiles::Program program)
    : mapping(program)
    , activityProject(project)
{
}

bool ActivitySyncBase::readIdMapping(const QString& path, const QString& prefix)
{
    const basic::ErrorCode read = mapping.readIdMapping(path, prefix);
    // Code -2 puts the text in the log but still counts as success; only -1 and 0 make the method
    // return false.
    if (read.code == -2)
        log(read.text, false);
    return read.code != -1 && read.code != 0;
}

void ActivitySyncBase::readAttributeMapping(const QString& path)
{
    const basic::ErrorCode read = mapping.readAttributeMapping(path);
    if (read.code == -2)
        log(read.text, false);
}

Task* ActivitySyncBase::findTask(const QString& key) const
{
    model::Repository* repository = taskModel->getRepository();
    // A task stored directly under the key wins over an entry in idMap. The cast gives null for
    // objects of other types, so the mapping is still tried then.
    if (auto* task = dynamic_cast<Task*>(repository->getObject(key)))
        return task;
    if (mapping.idMap.contains(key))
        return dynamic_cast<Task*>(repository->getObject(mapping.idMap.value(key)));
    return nullptr;
}

void ActivitySyncBase::log(const QString& line, bool toProgress)
{
    logStream.write(line);
    if (toProgress)
        progressMessage(line);
}

void ActivitySyncBase::startUnsynchronizedTasks(Task* root)
{
    // Leftovers of an earlier run must go first. The root itself is never in the set and so cannot
    // be dropped.
    unsynchronizedTasks.clear();
    collectScheduleTasks(root, unsynchronizedTasks);
}

void ActivitySyncBase::dropUnsynchronizedTasks(bool deleteTasks, bool withoutDuration)
{
    QList<Task*> ordered = unsynchronizedTasks.values();
    // A QSet has no dependable order; sorting by ID makes tasks get handled in the same sequence
    // on every run.
    std::sort(ordered.begin(), ordered.end(),
        [](const Task* a, const Task* b) { return a->getID() < b->getID(); });
    if (deleteTasks) {
        log(tr("Delete %1 unsynchronized velmar tasks ...").arg(ordered.size()));
        QList<model::Element*> elements;
        for (Task* task : ordered)
            elements << task;
        // Deletion goes through the global project; when there is none, no task is deleted and
        // none is flagged either.
        if (model::IGlobalProject* global = activityProject->getGlobalProject())
            global->deleteElements(elements, false);
        return;
    }
    log(tr("Set 'Deleted' flag to %1 unsynchronized velmar tasks ...").arg(ordered.size()));
    for (Task* task : ordered) {
        if (withoutDuration)
            task->setDuration(0);
        taskModel->getRepository()->setProperty(task->getID(),
            model::PropertyType::createTypedProperty(QStringLiteral("Deleted"),
                model::DataTypeBoolean, model::DomainActivities, QString(), false, true));
    }
}

} // namespace domainActivities
