#pragma once

class QString;
class QXmlStreamWriter;

namespace domainActivities {

class TaskRestrictions;
class TaskRestrictionsModel;
class TaskVisualisation;
class TaskVisualisationModel;
class TaskVisualisationState;

// The files of the activity project's shared tables beside the project file: the 4D
// visualisation styles (".vis.xml", root "visConfig") and the task restrictions (".restr.xml",
// root "taskRestrictions"), each with its assignment to tasks as "mapItem" entries ("k" the
// task, "v" the item) in the order of the task identifiers.

// The whole file, written whole; false (the old file left in place) when it cannot be written.
// A file marked unread (model::markUnreadFile) is left as it is.
bool writeTaskVisualisationFile(const QString& fileName, const TaskVisualisationModel& styles);
bool writeTaskRestrictionsFile(const QString& fileName, TaskRestrictionsModel& restrictions);

// "tvList" with one "tv" per style, then "tvMap".
void writeTaskVisualisationModel(QXmlStreamWriter& writer, const TaskVisualisationModel& styles);
// "tv" with "ID" and "name" and the "state" of the phases "before", "active" and "after".
void writeTaskVisualisation(QXmlStreamWriter& writer, const TaskVisualisation& style);
void writeTaskVisualisationState(
    QXmlStreamWriter& writer, const TaskVisualisationState& state, const QString& phase);
// "restrList" with one "restr" per restriction, then "restrMap".
void writeTaskRestrictionsModel(QXmlStreamWriter& writer, TaskRestrictionsModel& restrictions);
void writeTaskRestrictions(QXmlStreamWriter& writer, const TaskRestrictions& restriction);

} // namespace domainActivities
