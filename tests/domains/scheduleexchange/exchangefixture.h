#pragma once

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/calendarmodels.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrelation.h>

#include <model/property.h>
#include <model/relationlag.h>
#include <model/repository.h>

#include <schedulingStandIn/standinprogram.h>

#include <QStringList>

#include <algorithm>

namespace scheduleExchangeTest {

// A predecessor link of an MS Project XML task: the lag in tenths of minutes of its format.
inline QByteArray planLink(const QByteArray& predecessor, int type, int lag, int format)
{
    // The lag stays in tenths of minutes whatever the format says: 7200 is 720 minutes or 12
    // hours, 1200 is 2 hours.
    return "<PredecessorLink><PredecessorUID>" + predecessor + "</PredecessorUID><Type>"
        + QByteArray::number(type) + "</Type><LinkLag>" + QByteArray::number(lag)
        + "</LinkLag><LagFormat>" + QByteArray::number(format) + "</LagFormat></PredecessorLink>";
}

// A small MS Project XML plan: a summary task with two subtasks, a milestone, links with lags
// in days and hours (or the links given for the roof and the handover), a calendar with week
// days and a holiday.
inline QByteArray samplePlan(
    const QByteArray& roofLinks = QByteArray(), const QByteArray& handoverLinks = QByteArray())
{
    // The UID is written as the ID too, so a task's number and its unique id are equal in this
    // plan. Name and `more` go in unescaped and have to be well-formed XML already.
    const auto task = [](const QByteArray& uid, const QByteArray& outline, const QByteArray& name,
                          const QByteArray& more) {
        return "<Task><UID>" + uid + "</UID><ID>" + uid + "</ID><Name>" + name
            + "</Name><OutlineNumber>" + outline + "</OutlineNumber>" + more + "</Task>";
    };
    const auto link = &planLink;
    // Days of type 3 to 6 are not listed. The entry of type 0 is a dated one: its period runs from
    // midnight on 24 December to 23:59 on the 25th, so an import has to make two dated days of it.
    const QByteArray week
        = "<WeekDays>"
          "<WeekDay><DayType>1</DayType><DayWorking>0</DayWorking></WeekDay>"
          "<WeekDay><DayType>2</DayType><DayWorking>1</DayWorking><WorkingTimes>"
          "<WorkingTime><FromTime>08:00:00</FromTime><ToTime>12:00:00</ToTime></WorkingTime>"
          "<WorkingTime><FromTime>13:00:00</FromTime><ToTime>17:00:00</ToTime></WorkingTime>"
          "</WorkingTimes></WeekDay>"
          "<WeekDay><DayType>7</DayType><DayWorking>0</DayWorking></WeekDay>"
          "<WeekDay><DayType>0</DayType><DayWorking>0</DayWorking><TimePeriod>"
          "<FromDate>2024-12-24T00:00:00</FromDate><ToDate>2024-12-25T23:59:00</ToDate>"
          "</TimePeriod></WeekDay>"
          "</WeekDays>";
    // The outline numbers carry the tree: 1.1 and 1.2 lie below 1, and 2 stands beside it. The
    // link arguments are tested with isNull(), not isEmpty(): leaving one out gives the default
    // links, while an empty but non-null array gives a task without links.
    return "<Project><Name>Build</Name><CalendarUID>1</CalendarUID><Calendars><Calendar><UID>1"
           "</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar>"
        + week + "</Calendar></Calendars><Tasks>" + task("0", "0", "Build", "")
        + task("1", "1", "Shell",
            "<Manual>0</Manual><Start>2024-03-04T08:00:00</Start><Finish>2024-03-08T17:00:00"
            "</Finish><Duration>PT40H0M0S</Duration>")
        + task("2", "1.1", "Walls",
            "<Manual>1</Manual><Start>2024-03-04T08:00:00</Start><Finish>2024-03-05T17:00:00"
            "</Finish><Duration>PT16H0M0S</Duration><ActualStart>2024-03-04T08:00:00"
            "</ActualStart><ActualDuration>PT8H0M0S</ActualDuration>"
            "<Baseline><Number>0</Number><Start>2024-03-01T08:00:00</Start>"
            "<Finish>2024-03-04T17:00:00</Finish><Duration>PT16H0M0S</Duration></Baseline>")
        + task("3", "1.2", "Roof",
            "<Manual>0</Manual><Start>2024-03-06T12:00:00</Start><Finish>2024-03-08T17:00:00"
            "</Finish><Duration>PT20H0M0S</Duration>"
                + (roofLinks.isNull() ? link("2", 1, 7200, 7) + link("2", 3, 1200, 5) : roofLinks))
        + task("4", "2", "Handover",
            "<Manual>0</Manual><Start>2024-03-08T17:00:00</Start><Finish>2024-03-08T17:00:00"
            "</Finish><Duration>PT0H0M0S</Duration>"
                + (handoverLinks.isNull() ? link("1", 1, 0, 7) : handoverLinks))
        + "</Tasks></Project>";
}

// An absent date becomes "-", so it keeps its place in the line and can't be mistaken for an empty
// field.
inline QString iso(const QDateTime& value)
{
    return value.isValid() ? value.toString(Qt::ISODate) : QStringLiteral("-");
}

// Every task below the root with its values and place, every link between two of them and the
// calendar of the root task, one line each: what an import has to reproduce. The calendar goes
// by its name: a file names it by its UID, the scheduling program by a GUID.
// Without `numbers` the task numbers and MS Project UniqueIDs are left out.
inline QStringList describe(domainActivities::ActivityProject& project,
    domainActivities::TaskModel* model, bool numbers = true)
{
    QStringList lines;
    if (!model)
        return {QStringLiteral("<no model>")};
    // The list serves as a stack. Children are put in front from last to first, so they come out
    // in their own order and before the parent's next sibling: taking Shell leaves Walls, Roof,
    // Handover.
    QList<domainActivities::Task*> open {model->getRootTask()};
    while (!open.isEmpty()) {
        domainActivities::Task* parent = open.takeFirst();
        const QList<domainActivities::Task*> children = parent->getChildTasks();
        for (int i = children.size() - 1; i >= 0; --i)
            open.prepend(children.at(i));
        // The root gets no line, but its children are queued by now.
        if (parent == model->getRootTask())
            continue;
        const model::IProperty* uid
            = model->getRepository()->getProperty(parent->getID(), QStringLiteral("UniqueID"), 4);
        const QString number = numbers ? QString::number(parent->getNumber()) : QString();
        // Without numbers the field is empty rather than removed, so each line has the same count
        // of fields; a task that lacks the property shows "-".
        const QString uidText = !numbers ? QString()
            : uid                        ? uid->getValue().toString()
                                         : QStringLiteral("-");
        // A top-level task names its parent as "root", which keeps the root task's own ID out of
        // the comparison.
        lines << QStringList {parent->getID(), parent->getName(),
            parent->getParentTask() == model->getRootTask() ? QStringLiteral("root")
                                                            : parent->getParentTask()->getID(),
            number, QString::number(parent->getMode()), iso(parent->getStart()),
            iso(parent->getFinish()), QString::number(parent->getDuration()),
            iso(parent->getActualStart()), iso(parent->getActualFinish()),
            QString::number(parent->getActualDuration()), iso(parent->getBaselineStart()),
            iso(parent->getBaselineFinish()), QString::number(parent->getBaselineDuration()),
            uidText}
                     .join(QLatin1Char('|'));
    }
    QStringList links;
    // The link table belongs to the project, not to the model. Looking up the predecessor in this
    // model's repository leaves out links that start in another model.
    for (const auto& record : project.getTaskRelation().getTaskLinks())
        if (model->getRepository()->getObject(record.predecessorId))
            links << record.predecessorId + QStringLiteral(" > ") + record.successorId
                    + QLatin1Char(' ') + record.lag.toString();
    // Sorting makes the result independent of the order in which an import added its links.
    std::sort(links.begin(), links.end());
    lines << links;
    // value() gives null when the root task has no calendar; the list then ends with the links.
    const domainActivities::Calendar* calendar
        = project.getCalendarModel().getAssignment().value(model->getRootTask());
    if (calendar) {
        QStringList days;
        for (const domainActivities::CalendarDay* day : calendar->getWeekDays()) {
            // A day off has no spans and joins as empty text, yet it holds its place between the
            // slashes.
            QStringList spans;
            for (const auto& span : day->getTimeSpans())
                spans << span.getFrom().toString(QStringLiteral("HH:mm")) + QLatin1Char('-')
                        + span.getTo().toString(QStringLiteral("HH:mm"));
            days << spans.join(QLatin1Char(' '));
        }
        lines << calendar->getName() + QStringLiteral(": ") + days.join(QStringLiteral(" / "));
        // The number counts the time spans, so "spans 0" marks a dated day without work.
        for (const domainActivities::CalendarDay* day : calendar->getUserDefinedDays())
            lines << day->getDate().toString(Qt::ISODate) + QLatin1Char(' ') + day->getComment()
                    + QStringLiteral(" spans ") + QString::number(day->getTimeSpans().size());
    }
    return lines;
}

// An Asta Powerproject plan of bars nested levels deep: each bar holds a summary task that
// holds the next bar.
inline schedulingStandIn::AstaPlan nestedAstaPlan(int levels)
{
    schedulingStandIn::AstaPlan plan;
    plan.name = QStringLiteral("Nested");
    // The id of the task that holds the next bar; 0 means that there is none yet, as for the first
    // bar.
    int summary = 0;
    for (int level = 1; level <= levels; ++level) {
        schedulingStandIn::AstaBar bar;
        bar.id = level;
        bar.parent = summary;
        schedulingStandIn::AstaTask task;
        // The offset keeps task ids apart from bar ids while there are at most 100000 levels.
        task.id = 100000 + level;
        task.objectType = 15000;
        task.name = QStringLiteral("Level %1").arg(level);
        task.start = QDateTime(QDate(2024, 3, 4), QTime(8, 0));
        task.finish = QDateTime(QDate(2024, 3, 4), QTime(16, 0));
        bar.tasks << task.id;
        // Only the first bar is listed in the plan itself; the others are reached through the task
        // before. With two levels, bar 1 holds task 100001, whose child bar is 2, and bar 2 holds
        // task 100002.
        if (summary == 0)
            plan.bars << bar.id;
        else
            plan.taskById[summary].childBars << bar.id;
        // The maps take copies, so bar and task are filled in first; a later child bar is added to
        // the entry in the map, not to this local task.
        plan.barById.insert(bar.id, bar);
        plan.taskById.insert(task.id, task);
        summary = task.id;
    }
    return plan;
}

} // namespace scheduleExchangeTest
