#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace basic {
class ErrorCode;
}

namespace domainActivities {

class Task;

using TaskSet = QSet<Task*>;
using TaskList = QList<Task*>;

// The task and every task below it.
void collectTasks(Task* task, TaskSet& tasks);
// The tasks without children in the subtree of the task, the task itself included.
void collectLeafTasks(Task* task, TaskSet& tasks);
// Appends, in depth-first order, the tasks below the task that are in the set and have no
// member of the set above them; the task itself never.
void collectTopmostTasks(Task* task, TaskList& list, const TaskSet& set);

// Reads a duration as users type it: a number, a unit word ("min", "m", "h", "days", "d" or
// their translations) or both, as "2.5 d" or "90min". Codes: 1 a value was read (unit 0 when
// none was written), 2 the text is a unit word alone (value -1), -1 anything else with the
// message "Could not convert value". A unit word counts only as the whole word or suffix of
// the number, so "3 hours" and "2 mon" are no durations.
void parseDurationText(basic::ErrorCode& err, const QString& text, double& value, int& unit);

} // namespace domainActivities
