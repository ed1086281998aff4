#include "activitysyncbase.h"

#include "task.h"
#include "taskmodel.h"

#include <basic/errorcode.h>
#include <model/repository.h>

namespace domainActivities {

ActivitySyncBase::ActivitySyncBase(ScheduleMappingFiles::Program program)
    : mapping(program)
{
}

bool ActivitySyncBase::readIdMapping(const QString& path, const QString& prefix)
{
    const basic::ErrorCode read = mapping.readIdMapping(path, prefix);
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

void ActivitySyncBase::collectScheduleTasks(Task* task, QSet<Task*>& set)
{
    for (Task* child : task->getChildTasks()) {
        set.insert(child);
        collectScheduleTasks(child, set);
    }
}

} // namespace domainActivities
