// The Asta Powerproject side of the stand-in, over an AstaPlan: the plan of an MS Project XML
// file is turned into bars once (two outline levels), saved plans are kept by path.

#include "standinprogram.h"

#include <domainActivities/automationobject.h>

#include <QFile>

#include <algorithm>
#include <functional>

namespace schedulingStandIn {

using domainActivities::AutomationObject;

// Walks the rows once, with `open` as the chain of bars that currently take rows. A level 1 row
// becomes a project bar. A deeper row becomes a task in the bar opened one level above it and, if
// the next row is one level deeper, opens a child bar of its own. Rows A, B, C, D of levels 1, 2,
// 3, 2 give bar A with tasks B and D, and task B holds a child bar, also named B, with task C. The
// source plan is kept for calendar and field queries.
AstaPlan AstaPlan::fromPlan(const Plan& plan)
{
    AstaPlan asta;
    asta.name = plan.summaryName;
    asta.source = plan;
    const auto taskOf = [](const PlanTask& row) {
        AstaTask task;
        task.id = row.uniqueId;
        // A row without duration gets type 22, any other 21; rows that open a child bar have this
        // replaced further down.
        task.objectType = row.duration == 0 ? 22 : 21;
        task.name = row.name;
        task.wbnCode = row.wbs;
        task.start = row.start;
        task.finish = row.finish;
        task.actualStart = row.actualStart;
        task.actualFinish = row.actualFinish;
        task.hours = row.duration / 60.0;
        task.actualHours = row.actualDuration / 60.0;
        task.udfs = row.fields;
        return task;
    };
    const auto barOf = [](const PlanTask& row) {
        AstaBar bar;
        bar.name = row.name;
        bar.start = row.start;
        bar.finish = row.finish;
        bar.hours = row.duration / 60.0;
        return bar;
    };
    // The bars that take the rows of the next levels: open[k] the rows of level k + 2.
    QList<int> open;
    for (int row = 0; row < plan.tasks.size(); ++row) {
        const PlanTask& current = plan.tasks.at(row);
        const int level = current.outlineLevel;
        if (level == 1) {
            AstaBar bar = barOf(current);
            bool subrows = false;
            // Looks ahead as far as the next level 1 row. Only a level 2 row counts as a subrow: a
            // level 1 row followed directly by level 3 is treated as a leaf, and those deeper rows
            // are then left out because `open` is empty.
            for (int next = row + 1;
                 next < plan.tasks.size() && plan.tasks.at(next).outlineLevel > 1; ++next)
                subrows = subrows || plan.tasks.at(next).outlineLevel == 2;
            open.clear();
            if (subrows) {
                // A bar with subrows keeps the ID of its row, so a link that names the row leads
                // to the bar.
                bar.id = current.uniqueId;
                open << bar.id;
            } else {
                // A leaf row yields both a bar and a task. The task keeps the ID of the row, so
                // the bar needs another one: row 12 gives task 12 in bar 100012.
                bar.id = 100000 + current.uniqueId;
                asta.taskById.insert(current.uniqueId, taskOf(current));
                bar.tasks << current.uniqueId;
            }
            asta.barById.insert(bar.id, bar);
            asta.bars << bar.id;
            continue;
        }
        // Leaves out a row whose level jumps past the open bars, such as level 4 straight after
        // level 2.
        if (level < 2 || level - 2 >= open.size())
            continue;
        // Closes the deeper bars left over from earlier rows. For level 2 the cut is at position
        // 1, which leaves just the level 1 bar; the entry this row goes into, at level - 2, stays.
        open.erase(open.begin() + (level - 1), open.end());
        asta.barById[open.at(level - 2)].tasks << current.uniqueId;
        AstaTask task = taskOf(current);
        if (row + 1 < plan.tasks.size() && plan.tasks.at(row + 1).outlineLevel == level + 1) {
            AstaBar bar = barOf(current);
            bar.id = asta.nextId++;
            bar.parent = task.id;
            // ChildBars is served for this type, so without the change the child bar could not be
            // reached from the task.
            task.objectType = 15000;
            task.childBars << bar.id;
            asta.barById.insert(bar.id, bar);
            open << bar.id;
        }
        asta.taskById.insert(task.id, task);
    }
    // Links take their IDs from the same counter as the child bars. Types 0, 1, 2 and 3 become
    // kinds 2, 0, 3 and 1, and any other type becomes 9. A lag of 90 minutes becomes 1.5 hours.
    for (const PlanLink& link : plan.links)
        asta.links << AstaLink {asta.nextId++, link.fromUid, link.toUid,
            QList<int> {2, 0, 3, 1}.value(link.type, 9), link.lag / 60.0};
    return asta;
}

// Goes through bars and tasks depth first, one line for each. Every depth adds two spaces, and a
// task has one more than its bar: a project bar starts at column 0, its tasks at 1 and their child
// bars at 2. The lambda is held in a std::function because it has to call itself.
QStringList AstaPlan::outline() const
{
    QStringList lines;
    std::function<void(const QList<int>&, int)> walk = [&](const QList<int>& barIds, int depth) {
        for (int barId : barIds) {
            // In this const method the [] of the Qt container returns a value and inserts nothing.
            // Binding it to a reference keeps that temporary alive for the loop body.
            const AstaBar& bar = barById[barId];
            lines << QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("bar ") + bar.name;
            for (int taskId : bar.tasks) {
                const AstaTask& task = taskById[taskId];
                lines << QString(depth * 2 + 1, QLatin1Char(' ')) + task.name;
                walk(task.childBars, depth + 1);
            }
        }
    };
    walk(bars, 0);
    return lines;
}

namespace {

// The state behind all objects that stem from one application. They share it through AstaPointer,
// so a change made through one handle is seen by the others, and the plan lives as long as one of
// them does. There is one plan at a time: opening another replaces it under the handles already
// given out.
struct AstaSession
{
    // Not owned. It has to outlive the application object, which still updates a counter in it
    // when it is cleared.
    StandInProgram* program = nullptr;
    AstaPlan plan;
    QString path;
    // Set by a successful open or create and reset by Quit. Only the application's own
    // ObjectFromID looks at it.
    bool open = false;
};

using AstaPointer = std::shared_ptr<AstaSession>;

// An object that only has properties.
class ValueObject : public AutomationObject
{
public:
    // Copies the values, so the object is a snapshot: later changes to the plan do not show in it.
    explicit ValueObject(const QVariantMap& values)
        : m_values(values)
    {
    }
    bool isNull() const override { return false; }
    QVariant readProperty(const QString& name) override { return m_values.value(name); }
    bool writeProperty(const QString&, const QVariant&) override { return false; }
    QVariant dynamicCall(const QString& signature, const QVariantList& arguments) override
    {
        // Changes this copy alone. The hours reach the plan when the object is passed on, to
        // SetStartLagTime for a link or to SetGivenDuration for a task.
        if (signature == QLatin1String("SetHours(double)"))
            m_values.insert(QStringLiteral("Hours"), arguments.value(0).toDouble());
        return {};
    }
    AutomationObject* querySubObject(const QString&, const QVariantList&) override
    {
        return nullptr;
    }
    void clear() override { }

private:
    QVariantMap m_values;
};

struct AstaException
{
    QString name;
    QDateTime start;
    QDateTime end;
};

// Whole-day exceptions of the same name on following days are one exception, from the first
// day's midnight to the midnight after the last day.
QList<AstaException> astaExceptions(const Plan& plan)
{
    QList<AstaException> list;
    for (const PlanException& exception : plan.exceptions) {
        const QDate day = exception.start.date();
        if (exception.shifts.isEmpty()) {
            // Covers a finish that is missing or before the start: an invalid date sorts before
            // the valid ones, so the exception then lasts one day.
            const QDate last = qMax(day, exception.finish.date());
            const QDateTime end(last.addDays(1), QTime(0, 0));
            // Only the entry added last is compared, so days are joined when the plan lists them
            // in date order. A "Holiday" on 24 December ends on the 25th at 00:00, exactly where a
            // "Holiday" on the 25th begins, and the joined entry then ends on the 26th at 00:00.
            if (!list.isEmpty() && list.last().name == exception.name
                && list.last().end == QDateTime(day, QTime(0, 0))) {
                list.last().end = end;
                continue;
            }
            list << AstaException {exception.name, QDateTime(day, QTime(0, 0)), end};
        } else {
            const PlanShift& shift = exception.shifts.first();
            list << AstaException {exception.name,
                QDateTime(day, QTime::fromString(shift.start, QStringLiteral("hh:mm"))),
                QDateTime(day, QTime::fromString(shift.finish, QStringLiteral("hh:mm")))};
        }
    }
    return list;
}

// A handle to one place in the session's plan. It stores a kind and an ID instead of a pointer
// into the plan and looks the ID up again on each call, so it can outlast the bar, task or link it
// names. The three overrides switch on the kind: readProperty answers values, dynamicCall runs
// methods that query or change the plan, and querySubObject leads on to further handles.
class AstaObject : public AutomationObject
{
public:
    // Calendars, BarList, BarTasks and Links take item numbers from 1, while shifts and exceptions
    // are counted from 0.
    enum Kind {
        Application,
        Projects,
        Project,
        Calendars,
        Calendar,
        Pattern,
        BarList,
        Bar,
        BarTasks,
        Task,
        Links,
        Link,
        Duration
    };

    // key: the ID of the object; for a bar list the summary task (0 for the project's bars),
    // for a duration the task (sub 0 planned, 1 actual, 2 given), for a link list its task.
    AstaObject(AstaPointer session, Kind kind, int key = 0, int sub = 0)
        : m_session(std::move(session))
        , m_kind(kind)
        , m_key(key)
        , m_sub(sub)
    {
        // liveApplications counts the application objects that are not cleared yet; other kinds
        // are not counted.
        if (m_kind == Application)
            ++m_session->program->liveApplications;
    }
    ~AstaObject() override { clear(); }

    bool isNull() const override { return m_cleared; }
    void clear() override
    {
        // An explicit clear() and the destructor both come through here, and m_cleared makes sure
        // that the count drops only once.
        if (m_kind == Application && !m_cleared)
            --m_session->program->liveApplications;
        m_cleared = true;
    }
    int key() const { return m_key; }
    Kind kind() const { return m_kind; }
    QVariant readProperty(const QString& name) override;
    bool writeProperty(const QString&, const QVariant&) override { return false; }
    QVariant dynamicCall(const QString& signature, const QVariantList& arguments) override;
    AutomationObject* querySubObject(const QString& name, const QVariantList& arguments) override;

private:
    AstaPlan& plan() { return m_session->plan; }
    // Gives a new object each time, with no owner set here. Two handles to the same task are
    // different pointers and have to be compared by kind() and key().
    AstaObject* make(Kind kind, int key = 0, int sub = 0)
    {
        return new AstaObject(m_session, kind, key, sub);
    }
    // Returns the stored list itself, so takeAt and << on the result change the plan.
    QList<int>& barList() { return m_key == 0 ? plan().bars : plan().taskById[m_key].childBars; }
    // Collected afresh on each call, in plan order. Positions move up after a removal, so a caller
    // that clears the list goes from the last item to the first or removes item 1 repeatedly.
    QList<int> linksInto()
    {
        QList<int> ids;
        for (const AstaLink& link : plan().links)
            if (link.to == m_key)
                ids << link.id;
        return ids;
    }
    // Null once the link was removed, also when that happened through another handle. The pointer
    // leads into the list and holds only until links are added or removed.
    AstaLink* link()
    {
        for (AstaLink& each : plan().links)
            if (each.id == m_key)
                return &each;
        return nullptr;
    }
    // Removes the task with everything that hangs on it: its child bars and their tasks, the links
    // at either end, and its entry in the bars. The recursion runs through removeBar and back.
    void removeTask(int id)
    {
        // Taking the task out of the map first leaves a local copy to walk while the recursion
        // changes the map. An unknown ID gives an empty task without child bars.
        AstaTask task = plan().taskById.take(id);
        for (int barId : task.childBars)
            removeBar(barId);
        QList<AstaLink>& links = plan().links;
        links.erase(std::remove_if(links.begin(), links.end(),
                        [id](const AstaLink& each) { return each.from == id || each.to == id; }),
            links.end());
        for (AstaBar& bar : plan().barById)
            bar.tasks.removeAll(id);
    }
    // Leaves alone the list that names the bar. For a bar removed through a BarList the caller
    // takes the ID out; for a child bar the list has already gone with its task. The copy is
    // needed because removeTask edits the bars still in the map.
    void removeBar(int id)
    {
        const AstaBar bar = plan().barById.take(id);
        for (int taskId : bar.tasks)
            removeTask(taskId);
    }
    // Shifts count from Monday as 0, the plan's week days from Sunday as 1. Shift 0 is therefore
    // index 2 and shift 5 index 7, while shift 6 wraps round to index 1. Null means that the plan
    // has no such day.
    const PlanWeekDay* weekDayOfShift(int shift)
    {
        const int index = shift == 6 ? 1 : shift + 2;
        for (const PlanWeekDay& day : plan().source.weekDays)
            if (day.index == index)
                return &day;
        return nullptr;
    }
    // The [] would insert an empty task for an unknown ID, so callers check taskById first.
    double& hoursOf()
    {
        AstaTask& task = plan().taskById[m_key];
        return m_sub == 0 ? task.hours : m_sub == 1 ? task.actualHours : task.givenHours;
    }

    AstaPointer m_session;
    Kind m_kind;
    int m_key;
    int m_sub;
    bool m_cleared = false;
};

// A cleared handle, an unknown name and a bar, task or link that has been removed all give an
// invalid QVariant, and no exception is raised.
QVariant AstaObject::readProperty(const QString& name)
{
    if (m_cleared)
        return {};
    const Plan& source = plan().source;
    switch (m_kind) {
    case Application:
        return name == QLatin1String("Name") ? QVariant(QStringLiteral("Stand-in Powerproject"))
                                             : QVariant();
    case Project:
        if (name == QLatin1String("Name"))
            return plan().name;
        if (name == QLatin1String("ProjectID"))
            return 1;
        return {};
    case Calendars:
        // The plan has one calendar or none, and an empty GUID means none.
        return name == QLatin1String("Count") ? QVariant(source.calendarGuid.isEmpty() ? 0 : 1)
                                              : QVariant();
    case Calendar:
        if (name == QLatin1String("Name"))
            return source.calendarName;
        if (name == QLatin1String("ID"))
            return 1;
        return {};
    case Pattern:
        if (name == QLatin1String("Name"))
            return QStringLiteral("Standard week");
        if (name == QLatin1String("ID"))
            return 1;
        return {};
    case BarList:
        return name == QLatin1String("Count") ? QVariant(barList().size()) : QVariant();
    case Bar: {
        if (!plan().barById.contains(m_key))
            return {};
        const AstaBar& bar = plan().barById[m_key];
        if (name == QLatin1String("ID"))
            return bar.id;
        // Only the project's own bars are searched. For a child bar indexOf gives -1, so its order
        // is 0.
        if (name == QLatin1String("NaturalOrder"))
            return plan().bars.indexOf(bar.id) + 1;
        if (name == QLatin1String("ObjectType") || name == QLatin1String("type"))
            return 7;
        if (name == QLatin1String("Name") || name == QLatin1String("BarName"))
            return bar.name;
        if (name == QLatin1String("Start"))
            return bar.start;
        if (name == QLatin1String("End") || name == QLatin1String("Finish"))
            return bar.finish;
        return {};
    }
    case BarTasks:
        return name == QLatin1String("Count") ? QVariant(plan().barById.value(m_key).tasks.size())
                                              : QVariant();
    case Task: {
        if (!plan().taskById.contains(m_key))
            return {};
        const AstaTask& task = plan().taskById[m_key];
        if (name == QLatin1String("ID"))
            return task.id;
        if (name == QLatin1String("ObjectType") || name == QLatin1String("type"))
            return task.objectType;
        if (name == QLatin1String("Name") || name == QLatin1String("BarAndTaskName"))
            return task.name;
        if (name == QLatin1String("Start"))
            return task.start;
        if (name == QLatin1String("End") || name == QLatin1String("Finish"))
            return task.finish;
        if (name == QLatin1String("ActualStart"))
            return task.actualStart;
        if (name == QLatin1String("ActualEnd") || name == QLatin1String("ActualFinish"))
            return task.actualFinish;
        if (name == QLatin1String("GivenStart"))
            return task.givenStart;
        if (name == QLatin1String("WbnPathname"))
            return task.wbnCode;
        if (name == QLatin1String("NaturalOrder")) {
            // A task does not store which bar holds it, so the bars are searched. The position
            // counts from 1, and 0 means that no bar holds the task.
            for (const AstaBar& bar : plan().barById)
                if (bar.tasks.contains(m_key))
                    return bar.tasks.indexOf(m_key) + 1;
            return 0;
        }
        if (name == QLatin1String("BarName")) {
            for (const AstaBar& bar : plan().barById)
                if (bar.tasks.contains(m_key))
                    return bar.name;
            return QString();
        }
        // Other names are looked up among the fields that the general setter in dynamicCall
        // stores; one that was not set gives an invalid value.
        return task.fields.value(name);
    }
    case Links:
        return name == QLatin1String("Count") ? QVariant(linksInto().size()) : QVariant();
    case Link: {
        const AstaLink* each = link();
        if (!each)
            return {};
        if (name == QLatin1String("ObjectType"))
            return 25;
        if (name == QLatin1String("type"))
            return each->kind;
        return {};
    }
    case Duration:
        return name == QLatin1String("Hours") && plan().taskById.contains(m_key)
            ? QVariant(hoursOf())
            : QVariant();
    default:
        return {};
    }
}

// Calls are matched by their signature text, spaces included, so a new spelling needs its own
// comparison. The first argument is read as a number up front, and calls that pass something else
// ignore that number. Only a task raises an exception for an unknown call.
QVariant AstaObject::dynamicCall(const QString& signature, const QVariantList& arguments)
{
    if (m_cleared)
        return {};
    StandInProgram* program = m_session->program;
    const int index = arguments.value(0).toInt();
    const Plan& source = plan().source;
    switch (m_kind) {
    case Application:
        // Recorded before the call is handled, so calls that do nothing here are listed too.
        program->applicationCalls << signature;
        // Quit closes the session but keeps the plan: the application no longer finds objects by
        // ID, while handles already given out go on working.
        if (signature.startsWith(QLatin1String("Quit")))
            m_session->open = false;
        return {};
    case Project:
        if (signature == QLatin1String("ListOfUDFs(ppObjectType)")) {
            QVariantList list;
            // Type 21 is the one given to tasks with a duration; other types get an empty list.
            // Each field takes two entries in a row, so two fields give a list of four.
            if (index == 21)
                for (const auto& field : source.userDefinedFields)
                    list << field.first << field.second;
            return list;
        }
        if (signature == QLatin1String("SetName(QString)"))
            plan().name = arguments.value(0).toString();
        if (signature == QLatin1String("Save()")) {
            // The plan is kept in memory under its path, and a later Open looks there before it
            // reads a file. The file on disk receives a fixed line that holds nothing of the plan.
            program->astaFiles.insert(m_session->path, plan());
            QFile file(m_session->path);
            if (file.open(QIODevice::WriteOnly))
                file.write("stand-in plan\n");
            return true;
        }
        return {};
    case Calendar: {
        // Built again from the plan for each call. An index past the end gives a default entry,
        // whose dates are invalid.
        const QList<AstaException> exceptions = astaExceptions(source);
        if (signature == QLatin1String("NumPatterns()"))
            return 1;
        if (signature == QLatin1String("GetPatternStartDate(int)"))
            return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        if (signature == QLatin1String("GetPatternEndDate(int)"))
            return QDateTime(QDate(2999, 1, 1), QTime(0, 0));
        // 3 January 2000 is a Monday. Together with the offset of 0 it lines shift 0 up with
        // Monday, and the shift times of the pattern are dated from the same day, so the two have
        // to change together.
        if (signature == QLatin1String("GetPatternAlignmentDate(int)"))
            return QDateTime(QDate(2000, 1, 3), QTime(0, 0));
        if (signature == QLatin1String("GetPatternOffset(int)"))
            return 0;
        if (signature == QLatin1String("NumExceptions()"))
            return exceptions.size();
        if (signature == QLatin1String("GetExceptionStartDate(int)"))
            return exceptions.value(index).start;
        if (signature == QLatin1String("GetExceptionEndDate(int)"))
            return exceptions.value(index).end;
        return {};
    }
    case Pattern: {
        static const QStringList names {QStringLiteral("Monday"), QStringLiteral("Tuesday"),
            QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
            QStringLiteral("Saturday"), QStringLiteral("Sunday")};
        const PlanWeekDay* day = weekDayOfShift(index);
        // A day off has an entry count of 0, also when the plan still holds shifts for it.
        const QList<PlanShift> shifts = day && day->working ? day->shifts : QList<PlanShift>();
        if (signature == QLatin1String("PatternLength()"))
            return 7;
        if (signature == QLatin1String("GetShiftName(int)"))
            return names.value(index);
        if (signature == QLatin1String("GetShiftTimeEntryCount(int)"))
            return shifts.size();
        const PlanShift shift = shifts.value(arguments.value(1).toInt());
        // Places the shift in the aligned week: shift 2 falls on Wednesday, 5 January 2000.
        const QDate date = QDate(2000, 1, 3).addDays(index);
        if (signature == QLatin1String("GetShiftTimeEntryStart(int,int)"))
            return QDateTime(date, QTime::fromString(shift.start, QStringLiteral("hh:mm")));
        if (signature == QLatin1String("GetShiftTimeEntryEnd(int,int)"))
            return QDateTime(date, QTime::fromString(shift.finish, QStringLiteral("hh:mm")));
        return {};
    }
    case BarList:
        // Item 1 is position 0 of the list. takeAt drops the ID from the list before removeBar
        // runs, because removeBar leaves the list to its caller.
        if (signature == QLatin1String("Remove(int, QVariant)") && index >= 1
            && index <= barList().size()) {
            removeBar(barList().takeAt(index - 1));
            return true;
        }
        return {};
    case BarTasks: {
        AstaBar& bar = plan().barById[m_key];
        if (signature == QLatin1String("Remove(int, QVariant)") && index >= 1
            && index <= bar.tasks.size()) {
            // removeTask also takes the ID out of this bar's list, so there is nothing left to
            // drop here. The items after it move up by one.
            removeTask(bar.tasks.at(index - 1));
            return true;
        }
        return {};
    }
    case Bar:
        if (signature == QLatin1String("SetName(QString)"))
            plan().barById[m_key].name = arguments.value(0).toString();
        if (signature == QLatin1String("GetUDF(QString)"))
            return {};
        return {};
    case Task: {
        if (!plan().taskById.contains(m_key))
            return {};
        AstaTask& task = plan().taskById[m_key];
        const QVariant value = arguments.value(0);
        if (signature == QLatin1String("GetUDF(QString)")
            || signature == QLatin1String("GetUDF( QString )"))
            return task.udfs.value(value.toString());
        if (signature == QLatin1String("WbnCode"))
            return task.wbnCode;
        if (signature == QLatin1String("SetName(QString)"))
            task.name = value.toString();
        else if (signature == QLatin1String("SetWbnCode(QString)"))
            task.wbnCode = value.toString();
        else if (signature == QLatin1String("SetUDF( QString, QVariant )"))
            task.udfs.insert(value.toString(), arguments.value(1));
        else if (signature == QLatin1String("SetGivenStart( QDateTime )"))
            task.givenStart = value.toDateTime();
        else if (signature == QLatin1String("SetActualEnd( QDateTime )"))
            task.actualFinish = value.toDateTime();
        else if (signature == QLatin1String("SetGivenDuration(IDispatch*)")) {
            // Copies the hours at this moment, so a later SetHours on the passed object does not
            // reach the task. An argument that is no automation object leaves the hours as they
            // are.
            if (auto* duration = qvariant_cast<AutomationObject*>(value))
                task.hours = duration->readProperty(QStringLiteral("Hours")).toDouble();
        } else if (signature.startsWith(QLatin1String("Set"))
            && signature.endsWith(QLatin1String("( QVariant )"))) {
            // Takes the field name from between "Set" and the bracket. In "SetWorkUnit( QVariant
            // )" the bracket is at position 11, so the 8 characters from position 3 give
            // "WorkUnit", the name under which readProperty and WorkUnit() then find the value.
            const QString field = signature.mid(3, signature.indexOf(QLatin1Char('(')) - 3);
            // Start has a member of its own, and readProperty answers from that member; a value
            // put among the fields would not be found.
            if (field == QLatin1String("Start"))
                task.start = value.toDateTime();
            else
                task.fields.insert(field, value);
        } else {
            // Besides the invalid result, an unknown call on a task counts as a raised exception
            // and emits the signal with the signature, which makes a misspelt call visible.
            ++program->raisedExceptions;
            emit exception(
                -1, QStringLiteral("Powerproject"), QStringLiteral("Unknown member"), signature);
            return {};
        }
        return true;
    }
    case Links:
        if (signature == QLatin1String("Remove(int Item)")) {
            const QList<int> ids = linksInto();
            if (index < 1 || index > ids.size())
                return {};
            // The position counts only the links into this task, while the list holds those of the
            // whole plan, so the item is turned into an ID before anything is erased.
            const int id = ids.at(index - 1);
            QList<AstaLink>& links = plan().links;
            links.erase(std::remove_if(links.begin(), links.end(),
                            [id](const AstaLink& each) { return each.id == id; }),
                links.end());
            return true;
        }
        return {};
    case Link: {
        AstaLink* each = link();
        if (!each)
            return {};
        if (signature == QLatin1String("setType(ppLinkKind)"))
            each->kind = index;
        // Reads the hours out of the passed object. LeadLag() and StartLagTime() give such an
        // object, but as a copy, so the changed hours come back to the link only through this
        // call.
        if (signature == QLatin1String("SetStartLagTime(IDispatch*)"))
            if (auto* lag = qvariant_cast<AutomationObject*>(arguments.value(0)))
                each->lagHours = lag->readProperty(QStringLiteral("Hours")).toDouble();
        return true;
    }
    case Duration:
        // Writes straight into the task, unlike SetHours on a ValueObject, so the next read
        // through any duration handle of that task and sort shows the new value.
        if (signature == QLatin1String("SetHours(double)") && plan().taskById.contains(m_key))
            hoursOf() = arguments.value(0).toDouble();
        return {};
    default:
        return {};
    }
}

// Null stands for an unknown name, an item out of range or an object that is gone. A refused
// login, an unreadable project, invalid dates and a busy item also emit exception() and add to
// raisedExceptions, so a caller can tell these failures from a plain miss.
AutomationObject* AstaObject::querySubObject(const QString& name, const QVariantList& arguments)
{
    if (m_cleared)
        return nullptr;
    StandInProgram* program = m_session->program;
    const int index = arguments.value(0).toInt();
    const Plan& source = plan().source;
    switch (m_kind) {
    case Application:
        if (name == QLatin1String("Projects"))
            return make(Projects);
        if (name == QLatin1String("ObjectFromID(int)") && m_session->open) {
            // Tasks are looked up before bars, so a number that both used would give the task.
            if (plan().taskById.contains(index))
                return make(Task, index);
            if (plan().barById.contains(index))
                return make(Bar, index);
        }
        return nullptr;
    case Projects: {
        // The call is recognised by how it starts, so signatures with different parameter lists
        // are served alike. The first three arguments are taken as path, user and password.
        const bool create = name.startsWith(QLatin1String("NewProject("));
        if (!create && !name.startsWith(QLatin1String("Open(")))
            return nullptr;
        const QString path = arguments.value(0).toString();
        const QString user = arguments.value(1).toString();
        const QString password = arguments.value(2).toString();
        // Recorded before the check, so refused attempts are listed as well.
        program->loginAttempts << user;
        // A path without an entry in `logins` opens for any user and password; one with an entry
        // needs both to match.
        if (program->logins.contains(path)
            && program->logins.value(path) != qMakePair(user, password)) {
            ++program->raisedExceptions;
            emit exception(1001, QStringLiteral("Powerproject"),
                QStringLiteral("Access to the project was refused for user [%1].").arg(user),
                QString());
            return nullptr;
        }
        if (create) {
            m_session->plan = AstaPlan();
        } else if (program->astaFiles.contains(path)) {
            m_session->plan = program->astaFiles.value(path);
        } else {
            // Read into a local plan first, so a failed open leaves the session with the plan it
            // had.
            Plan read;
            if (!program->openPlan(path, read)) {
                ++program->raisedExceptions;
                emit exception(1002, QStringLiteral("Powerproject"),
                    QStringLiteral("Not a project."), QString());
                return nullptr;
            }
            m_session->plan = AstaPlan::fromPlan(read);
        }
        // Save() stores the plan under this path, for a new project as well as for an opened one.
        m_session->path = path;
        m_session->open = true;
        return make(Project);
    }
    case Project:
        if (name == QLatin1String("Calendars"))
            return make(Calendars);
        if (name == QLatin1String("Bars") || name == QLatin1String("Bars()"))
            return make(BarList, 0);
        if (name == QLatin1String("ObjectFromID(int)")) {
            if (plan().taskById.contains(index))
                return make(Task, index);
            if (plan().barById.contains(index))
                return make(Bar, index);
        }
        return nullptr;
    case Calendars:
        return index == 1 && !source.calendarGuid.isEmpty() ? make(Calendar) : nullptr;
    case Calendar:
        if (name == QLatin1String("GetPattern(int)")
            || name == QLatin1String("DominantWorkPattern()"))
            return make(Pattern);
        if (name == QLatin1String("GetException(int)")) {
            const QList<AstaException> exceptions = astaExceptions(source);
            // The index counts from 0 here, while the ID given out is one higher: the first
            // exception has index 0 and ID 1.
            if (index < 0 || index >= exceptions.size())
                return nullptr;
            return new ValueObject({{QStringLiteral("Name"), exceptions.at(index).name},
                {QStringLiteral("ID"), index + 1}, {QStringLiteral("type"), 0}});
        }
        return nullptr;
    case Pattern:
        if (name == QLatin1String("GetShiftTimeEntryCategory(int,int)"))
            return new ValueObject(
                {{QStringLiteral("Name"), QStringLiteral("Working")}, {QStringLiteral("type"), 0}});
        return nullptr;
    case BarList:
        if (name == QLatin1String("Item(QVariant)"))
            return index >= 1 && index <= barList().size() ? make(Bar, barList().at(index - 1))
                                                           : nullptr;
        if (name == QLatin1String("Add()")) {
            AstaBar bar;
            // One counter numbers the bars, tasks and links added through these objects, so a new
            // bar and a new task do not get the same ID.
            bar.id = plan().nextId++;
            // The key is the summary task that owns this list. For the project's list it is 0, and
            // such a bar answers null when asked for its Parent.
            bar.parent = m_key;
            plan().barById.insert(bar.id, bar);
            barList() << bar.id;
            return make(Bar, bar.id);
        }
        return nullptr;
    case Bar: {
        if (!plan().barById.contains(m_key))
            return nullptr;
        const AstaBar& bar = plan().barById[m_key];
        if (name == QLatin1String("Tasks()") || name == QLatin1String("Tasks"))
            return make(BarTasks, m_key);
        if (name == QLatin1String("Duration()"))
            return new ValueObject({{QStringLiteral("Hours"), bar.hours}});
        if (name == QLatin1String("Parent") && bar.parent != 0)
            return new ValueObject({{QStringLiteral("ID"), bar.parent}});
        return nullptr;
    }
    case BarTasks: {
        AstaBar& bar = plan().barById[m_key];
        if (name == QLatin1String("Item(QVariant)")) {
            if (index < 1 || index > bar.tasks.size())
                return nullptr;
            // A planted failure works once: remove() takes the ID out, so the same request
            // succeeds the next time.
            if (program->failingObjects.remove(bar.tasks.at(index - 1))) {
                ++program->raisedExceptions;
                emit exception(
                    1004, QStringLiteral("Powerproject"), QStringLiteral("Busy."), QString());
                return nullptr;
            }
            return make(Task, bar.tasks.at(index - 1));
        }
        const bool summary = name == QLatin1String("AddSummaryTask(QDateTime)");
        if (summary || name == QLatin1String("AddTask(QDateTime, QVariant)")) {
            const QDateTime start = arguments.value(0).toDateTime();
            const QDateTime finish = arguments.value(1).toDateTime();
            // Only plain tasks are checked. A finish equal to the start is accepted and gives 0
            // hours, and a summary task can be created without valid dates.
            if (!summary && (!start.isValid() || !finish.isValid() || finish < start)) {
                ++program->raisedExceptions;
                emit exception(1003, QStringLiteral("Powerproject"),
                    QStringLiteral("Invalid dates."), QString());
                return nullptr;
            }
            AstaTask task;
            task.id = plan().nextId++;
            // The type decides what the task offers later: with 15000 its ChildBars can be asked
            // for, with 21 they give null.
            task.objectType = summary ? 15000 : 21;
            task.start = start;
            task.finish = finish;
            // Elapsed hours, without regard to the calendar: 08:00 to 17:00 on one day gives 9.0,
            // including any break.
            task.hours = summary ? 0.0 : start.secsTo(finish) / 3600.0;
            plan().taskById.insert(task.id, task);
            bar.tasks << task.id;
            if (bar.name.isEmpty())
                bar.name = task.name;
            return make(Task, task.id);
        }
        return nullptr;
    }
    case Task: {
        if (!plan().taskById.contains(m_key))
            return nullptr;
        AstaTask& task = plan().taskById[m_key];
        // A handle, not a copy. The last argument selects which hours hoursOf() reaches: 0
        // planned, 1 actual and 2 given, so SetHours on the result changes the task.
        if (name == QLatin1String("Duration()") || name == QLatin1String("Duration"))
            return make(Duration, m_key, 0);
        if (name == QLatin1String("ActualDuration()") || name == QLatin1String("ActualDuration"))
            return make(Duration, m_key, 1);
        if (name == QLatin1String("GivenDuration"))
            return make(Duration, m_key, 2);
        if (name == QLatin1String("LinksIn()"))
            return make(Links, m_key);
        if (name == QLatin1String("ChildBars") || name == QLatin1String("ChildBars()"))
            return task.objectType == 15000 || task.objectType == 23 ? make(BarList, m_key)
                                                                     : nullptr;
        if (name == QLatin1String("WorkUnit()") && task.fields.contains(QStringLiteral("WorkUnit")))
            return new ValueObject(
                {{QStringLiteral("Name"), task.fields.value(QStringLiteral("WorkUnit"))}});
        if (name == QLatin1String("Calendar()") && !source.calendarGuid.isEmpty())
            return new ValueObject(
                {{QStringLiteral("ID"), 1}, {QStringLiteral("Name"), source.calendarName}});
        if (name == QLatin1String("LinkFrom(IDispatch*)")) {
            // A wrong argument ends in the null return below: qvariant_cast gives null for a value
            // of another type, and dynamic_cast for an automation object of another class. A
            // handle to a bar is refused too.
            auto* from
                = dynamic_cast<AstaObject*>(qvariant_cast<AutomationObject*>(arguments.value(0)));
            if (!from || from->kind() != Task)
                return nullptr;
            // The link runs from the passed task to this one, so it appears among the LinksIn() of
            // this task. It starts with kind 0 and no lag, which the caller can change through the
            // returned handle.
            plan().links << AstaLink {plan().nextId++, from->key(), m_key, 0, 0.0};
            return make(Link, plan().links.last().id);
        }
        return nullptr;
    }
    case Links: {
        const QList<int> ids = linksInto();
        return index >= 1 && index <= ids.size() ? make(Link, ids.at(index - 1)) : nullptr;
    }
    case Link: {
        const AstaLink* each = link();
        if (!each)
            return nullptr;
        if (name == QLatin1String("LeadLag()") || name == QLatin1String("StartLagTime()"))
            return new ValueObject({{QStringLiteral("Hours"), each->lagHours}});
        const bool start = name == QLatin1String("StartTask()");
        if (start || name == QLatin1String("EndTask()")) {
            const int id = start ? each->from : each->to;
            // An end that is no task is taken for a bar. A level 1 row with subrows becomes a bar
            // under its own ID, and a link in the source plan can name that row.
            return make(plan().taskById.contains(id) ? Task : Bar, id);
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

namespace detail {

// Every call starts a session of its own. Two applications therefore do not see each other's open
// plan, only what was saved to program->astaFiles.
AutomationObject* createPowerprojectApplication(StandInProgram* program)
{
    auto session = std::make_shared<AstaSession>();
    session->program = program;
    return new AstaObject(session, AstaObject::Application);
}

} // namespace detail

} // namespace schedulingStandIn
