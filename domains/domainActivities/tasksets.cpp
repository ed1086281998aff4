/*
 * Gathers tasks from a task tree into sets and lists, and reads typed durations. collectTasks
 * fills a set by recursion, and collectLeafTasks filters such a set; collectTopmostTasks walks
 * down by itself and goes no deeper where it finds a match. The walks take a null task as an empty
 * tree. parseDurationText stands apart and shares nothing with them.
 */
#include "tasksets.h"

#include "calendar.h"
#include "task.h"

#include <basic/errorcode.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>

#include <cmath>

namespace domainActivities {

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void collectTasks(Task* task, TaskSet& tasks)
{
    if (!task)
        return;
    tasks.insert(task);
    const QList<Task*> children = task->getChildTasks();
    for (Task* child : children)
        collectTasks(child, tasks);
}

void collectLeafTasks(Task* task, TaskSet& tasks)
{
    // A set of its own, so that tasks the caller had collected before are not filtered along.
    TaskSet subtree;
    collectTasks(task, subtree);
    for (Task* member : qAsConst(subtree)) {
        if (member->childCount() == 0)
            tasks.insert(member);
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void collectTopmostTasks(Task* task, TaskList& list, const TaskSet& set)
{
    if (!task)
        return;
    const QList<Task*> children = task->getChildTasks();
    for (Task* child : children) {
        // A match ends the descent: with A above B above C and both B and C in the set, starting
        // at A appends B alone.
        if (set.contains(child))
            list.append(child);
        else
            collectTopmostTasks(child, list, set);
    }
}

void parseDurationText(basic::ErrorCode& err, const QString& text, double& value, int& unit)
{
    err.reset();
    unit = 0;
    const QString trimmed = text.trimmed().toLower();
    // The text is lowercased, so the translations are too. Units: 1 minutes, 2 hours, 3 days.
    const QList<QPair<QString, int>> words {
        {QStringLiteral("min"), 1},
        {QStringLiteral("m"), 1},
        {QCoreApplication::translate("domainActivities", "min").toLower(), 1},
        {QStringLiteral("h"), 2},
        {QCoreApplication::translate("domainActivities", "h").toLower(), 2},
        {QStringLiteral("days"), 3},
        {QStringLiteral("d"), 3},
        {QCoreApplication::translate("domainActivities", "days").toLower(), 3},
    };
    for (const auto& word : words) {
        // Every text ends with an empty word, so a bare number would take this unit.
        if (word.first.isEmpty())
            continue;
        if (trimmed == word.first) {
            unit = word.second;
            value = -1.0;
            err = basic::ErrorCode(2, QString());
            return;
        }
        // The word stands after the number as a whole suffix: "90min", "2.5 d".
        if (!trimmed.endsWith(word.first))
            continue;
        // "2.5 d" leaves "2.5" and unit 3. When the rest is no number, the next word is tried.
        bool ok = false;
        const double number
            = basic::plainNumber(trimmed.left(trimmed.size() - word.first.size()).trimmed(), &ok);
        if (ok && std::isfinite(number)) {
            unit = word.second;
            value = number;
            err = basic::ErrorCode(1, QString());
            return;
        }
    }
    bool ok = false;
    const double number = basic::plainNumber(trimmed, &ok);
    if (ok && std::isfinite(number)) {
        value = number;
        err = basic::ErrorCode(1, QString());
        return;
    }
    // value keeps what the caller had in it.
    err = basic::ErrorCode(-1, QCoreApplication::translate("domainActivities", "Could not convert value"));
}

} // namespace domainActivities
