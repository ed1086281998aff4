#pragma once

class QXmlStreamWriter;

namespace basic {
class IProgress;
}
namespace model {
class IdIndexMapper;
}

namespace domainActivities {

class ActivityProject;
class Task;
class TaskModel;

// The schedule file (".tsxml") of one task model: the "objects" frame with the model's
// metadata, "content", the "IDMapping" of its tasks (the root task 1, the others in depth-first
// order) and the "activitySection" with the task tree and the values of the model's own
// repository. The caller opens the stream on the file; true unless the stream writer failed.
bool writeTaskModelXml(TaskModel* taskModel, QXmlStreamWriter& writer, basic::IProgress* progress);

// The export form: the schedule file followed by the activity project's values of the tasks
// below the root ("repository") and every link of the project ("linkSection").
bool exportTaskModelXml(ActivityProject& project, TaskModel* taskModel, QXmlStreamWriter& writer,
    basic::IProgress* progress);

// The task's "task" element with its attributes and, nested, those of its child tasks.
// Identifiers go through the mapper; an identifier it does not hold is written as it is.
void writeTaskXml(const Task& task, QXmlStreamWriter& writer, const model::IdIndexMapper& mapper);

} // namespace domainActivities
