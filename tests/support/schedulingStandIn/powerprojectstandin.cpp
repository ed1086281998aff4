// The Asta Powerproject side of the stand-in: the plan as bars (a top-level row with subrows is
// a bar of those subrows, a top-level row without is a bar of its own), tasks, links, the
// calendar as one week pattern and its exceptions.

#include "standinprogram.h"

#include <domainActivities/automationobject.h>

namespace schedulingStandIn {

using domainActivities::AutomationObject;

namespace {

const int singleBarOffset = 100000;

struct AstaSession
{
    StandInProgram* program = nullptr;
    Plan plan;
    bool open = false;
};

using AstaPointer = std::shared_ptr<AstaSession>;

// An object that only has properties.
class ValueObject : public AutomationObject
{
public:
    explicit ValueObject(const QVariantMap& values)
        : m_values(values)
    {
    }
    bool isNull() const override { return false; }
    QVariant readProperty(const QString& name) override { return m_values.value(name); }
    bool writeProperty(const QString&, const QVariant&) override { return false; }
    QVariant dynamicCall(const QString&, const QVariantList&) override { return {}; }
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
            if (!list.isEmpty() && list.last().name == exception.name
                && list.last().end == QDateTime(day, QTime(0, 0))) {
                list.last().end = QDateTime(day.addDays(1), QTime(0, 0));
                continue;
            }
            list << AstaException {exception.name, QDateTime(day, QTime(0, 0)),
                QDateTime(day.addDays(1), QTime(0, 0))};
        } else {
            const PlanShift& shift = exception.shifts.first();
            list << AstaException {exception.name,
                QDateTime(day, QTime::fromString(shift.start, QStringLiteral("hh:mm"))),
                QDateTime(day, QTime::fromString(shift.finish, QStringLiteral("hh:mm")))};
        }
    }
    return list;
}

class AstaObject : public AutomationObject
{
public:
    enum Kind {
        Application,
        Projects,
        Project,
        Calendars,
        Calendar,
        Pattern,
        Bars,
        Bar,
        BarTasks,
        Task,
        Links,
        Link
    };

    AstaObject(AstaPointer session, Kind kind, int key = 0)
        : m_session(std::move(session))
        , m_kind(kind)
        , m_key(key)
    {
        if (m_kind == Application)
            ++m_session->program->liveApplications;
    }
    ~AstaObject() override { clear(); }

    bool isNull() const override { return m_cleared; }
    void clear() override
    {
        if (m_kind == Application && !m_cleared)
            --m_session->program->liveApplications;
        m_cleared = true;
    }
    QVariant readProperty(const QString& name) override;
    bool writeProperty(const QString&, const QVariant&) override { return false; }
    QVariant dynamicCall(const QString& signature, const QVariantList& arguments) override;
    AutomationObject* querySubObject(const QString& name, const QVariantList& arguments) override;

private:
    Plan& plan() { return m_session->plan; }
    AstaObject* make(Kind kind, int key = 0) { return new AstaObject(m_session, kind, key); }
    // The rows of the top-level rows, each with the rows of its tasks.
    QList<QPair<int, QList<int>>> bars()
    {
        QList<QPair<int, QList<int>>> list;
        for (int row = 0; row < plan().tasks.size(); ++row) {
            if (plan().tasks.at(row).outlineLevel != 1)
                continue;
            QList<int> children;
            for (int next = row + 1;
                 next < plan().tasks.size() && plan().tasks.at(next).outlineLevel > 1; ++next)
                if (plan().tasks.at(next).outlineLevel == 2)
                    children << next;
            list << qMakePair(row, children.isEmpty() ? QList<int> {row} : children);
        }
        return list;
    }
    int barId(const QPair<int, QList<int>>& bar)
    {
        const int uid = plan().tasks.at(bar.first).uniqueId;
        return bar.second == QList<int> {bar.first} ? singleBarOffset + uid : uid;
    }
    QList<const PlanLink*> linksInto(int uid)
    {
        QList<const PlanLink*> list;
        for (const PlanLink& link : plan().links)
            if (link.toUid == uid)
                list << &link;
        return list;
    }
    const PlanWeekDay* weekDayOfShift(int shift)
    {
        const int index = shift == 6 ? 1 : shift + 2;
        for (const PlanWeekDay& day : plan().weekDays)
            if (day.index == index)
                return &day;
        return nullptr;
    }
    QVariantMap hours(double minutes) { return {{QStringLiteral("Hours"), minutes / 60.0}}; }

    AstaPointer m_session;
    Kind m_kind;
    int m_key;
    bool m_cleared = false;
};

QVariant AstaObject::readProperty(const QString& name)
{
    if (m_cleared)
        return {};
    switch (m_kind) {
    case Project:
        if (name == QLatin1String("Name"))
            return plan().summaryName;
        if (name == QLatin1String("ProjectID"))
            return 1;
        return {};
    case Calendars:
        return name == QLatin1String("Count") ? QVariant(plan().calendarGuid.isEmpty() ? 0 : 1)
                                              : QVariant();
    case Calendar:
        if (name == QLatin1String("Name"))
            return plan().calendarName;
        if (name == QLatin1String("ID"))
            return 1;
        return {};
    case Pattern:
        if (name == QLatin1String("Name"))
            return QStringLiteral("Standard week");
        if (name == QLatin1String("ID"))
            return 1;
        return {};
    case Bars:
        return name == QLatin1String("Count") ? QVariant(bars().size()) : QVariant();
    case Bar: {
        const auto bar = bars().value(m_key);
        const PlanTask& row = plan().tasks.at(bar.first);
        if (name == QLatin1String("ID"))
            return barId(bar);
        if (name == QLatin1String("NaturalOrder"))
            return m_key + 1;
        if (name == QLatin1String("ObjectType"))
            return 7;
        if (name == QLatin1String("Name") || name == QLatin1String("BarName"))
            return row.name;
        if (name == QLatin1String("Start"))
            return row.start;
        if (name == QLatin1String("End"))
            return row.finish;
        return {};
    }
    case BarTasks:
        return name == QLatin1String("Count") ? QVariant(bars().value(m_key).second.size())
                                              : QVariant();
    case Task: {
        const int row = plan().rowOfUid(m_key);
        if (row < 0)
            return {};
        const PlanTask& task = plan().tasks.at(row);
        if (name == QLatin1String("ID"))
            return task.uniqueId;
        if (name == QLatin1String("ObjectType"))
            return task.duration == 0 ? 22 : 21;
        if (name == QLatin1String("Name"))
            return task.name;
        if (name == QLatin1String("BarAndTaskName"))
            return task.name;
        if (name == QLatin1String("Start"))
            return task.start;
        if (name == QLatin1String("End"))
            return task.finish;
        if (name == QLatin1String("ActualStart"))
            return task.actualStart;
        if (name == QLatin1String("ActualEnd"))
            return task.actualFinish;
        if (name == QLatin1String("WbnPathname"))
            return task.wbs;
        if (name == QLatin1String("NaturalOrder"))
            return row;
        return {};
    }
    case Links:
        return name == QLatin1String("Count") ? QVariant(linksInto(m_key).size()) : QVariant();
    case Link:
        for (const PlanLink& link : plan().links) {
            if (link.serial != m_key)
                continue;
            if (name == QLatin1String("ObjectType"))
                return 25;
            if (name == QLatin1String("type"))
                return QList<int> {2, 0, 3, 1}.value(link.type, 9);
        }
        return {};
    default:
        return {};
    }
}

QVariant AstaObject::dynamicCall(const QString& signature, const QVariantList& arguments)
{
    if (m_cleared)
        return {};
    const int index = arguments.value(0).toInt();
    switch (m_kind) {
    case Application:
        m_session->program->applicationCalls << signature;
        return {};
    case Project:
        if (signature == QLatin1String("ListOfUDFs(ppObjectType)")) {
            QVariantList list;
            if (index == 21)
                for (const auto& field : plan().userDefinedFields)
                    list << field.first << field.second;
            return list;
        }
        return {};
    case Calendar: {
        const QList<AstaException> exceptions = astaExceptions(plan());
        if (signature == QLatin1String("NumPatterns()"))
            return 1;
        if (signature == QLatin1String("GetPatternStartDate(int)"))
            return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        if (signature == QLatin1String("GetPatternEndDate(int)"))
            return QDateTime(QDate(2999, 1, 1), QTime(0, 0));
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
        const QList<PlanShift> shifts = day && day->working ? day->shifts : QList<PlanShift>();
        if (signature == QLatin1String("PatternLength()"))
            return 7;
        if (signature == QLatin1String("GetShiftName(int)"))
            return names.value(index);
        if (signature == QLatin1String("GetShiftTimeEntryCount(int)"))
            return shifts.size();
        const PlanShift shift = shifts.value(arguments.value(1).toInt());
        const QDate date = QDate(2000, 1, 3).addDays(index);
        if (signature == QLatin1String("GetShiftTimeEntryStart(int,int)"))
            return QDateTime(date, QTime::fromString(shift.start, QStringLiteral("hh:mm")));
        if (signature == QLatin1String("GetShiftTimeEntryEnd(int,int)"))
            return QDateTime(date, QTime::fromString(shift.finish, QStringLiteral("hh:mm")));
        return {};
    }
    case Task:
    case Bar: {
        if (signature != QLatin1String("GetUDF(QString)"))
            return {};
        const int uid
            = m_kind == Task ? m_key : plan().tasks.at(bars().value(m_key).first).uniqueId;
        const int row = plan().rowOfUid(uid);
        return row >= 0 ? plan().tasks.at(row).fields.value(arguments.value(0).toString())
                        : QVariant();
    }
    default:
        return {};
    }
}

AutomationObject* AstaObject::querySubObject(const QString& name, const QVariantList& arguments)
{
    if (m_cleared)
        return nullptr;
    StandInProgram* program = m_session->program;
    const int index = arguments.value(0).toInt();
    switch (m_kind) {
    case Application:
        return name == QLatin1String("Projects") ? make(Projects) : nullptr;
    case Projects: {
        if (name != QLatin1String("Open(QVariant, QVariant, QVariant)"))
            return nullptr;
        const QString path = arguments.value(0).toString();
        const QString user = arguments.value(1).toString();
        program->loginAttempts << user;
        if (program->logins.contains(path)
            && program->logins.value(path) != qMakePair(user, arguments.value(2).toString())) {
            ++program->raisedExceptions;
            emit exception(1001, QStringLiteral("Powerproject"),
                QStringLiteral("Access to the project was refused for user [%1].").arg(user),
                QString());
            return nullptr;
        }
        if (!program->openPlan(path, m_session->plan)) {
            ++program->raisedExceptions;
            emit exception(
                1002, QStringLiteral("Powerproject"), QStringLiteral("Not a project."), QString());
            return nullptr;
        }
        m_session->open = true;
        return make(Project);
    }
    case Project:
        if (name == QLatin1String("Calendars"))
            return make(Calendars);
        if (name == QLatin1String("Bars"))
            return make(Bars);
        return nullptr;
    case Calendars:
        return index == 1 && !plan().calendarGuid.isEmpty() ? make(Calendar) : nullptr;
    case Calendar:
        if (name == QLatin1String("GetPattern(int)")
            || name == QLatin1String("DominantWorkPattern()"))
            return make(Pattern);
        if (name == QLatin1String("GetException(int)")) {
            const QList<AstaException> exceptions = astaExceptions(plan());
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
    case Bars:
        return index >= 1 && index <= bars().size() ? make(Bar, index - 1) : nullptr;
    case Bar: {
        const auto bar = bars().value(m_key);
        const PlanTask& row = plan().tasks.at(bar.first);
        if (name == QLatin1String("Tasks()"))
            return make(BarTasks, m_key);
        if (name == QLatin1String("Duration()"))
            return new ValueObject(hours(row.duration));
        if (name == QLatin1String("ActualDuration()"))
            return new ValueObject(hours(row.actualDuration));
        return nullptr;
    }
    case BarTasks: {
        const QList<int> rows = bars().value(m_key).second;
        return index >= 1 && index <= rows.size()
            ? make(Task, plan().tasks.at(rows.at(index - 1)).uniqueId)
            : nullptr;
    }
    case Task: {
        const int row = plan().rowOfUid(m_key);
        if (row < 0)
            return nullptr;
        const PlanTask& task = plan().tasks.at(row);
        if (name == QLatin1String("Duration()"))
            return new ValueObject(hours(task.duration));
        if (name == QLatin1String("ActualDuration()"))
            return new ValueObject(hours(task.actualDuration));
        if (name == QLatin1String("LinksIn()"))
            return make(Links, m_key);
        if (name == QLatin1String("Calendar()") && !plan().calendarGuid.isEmpty())
            return new ValueObject(
                {{QStringLiteral("ID"), 1}, {QStringLiteral("Name"), plan().calendarName}});
        return nullptr;
    }
    case Links: {
        const QList<const PlanLink*> links = linksInto(m_key);
        return index >= 1 && index <= links.size() ? make(Link, links.at(index - 1)->serial)
                                                   : nullptr;
    }
    case Link: {
        const PlanLink* link = nullptr;
        for (const PlanLink& each : plan().links)
            if (each.serial == m_key)
                link = &each;
        if (!link)
            return nullptr;
        if (name == QLatin1String("LeadLag()"))
            return new ValueObject(hours(link->lag));
        if (name == QLatin1String("StartTask()"))
            return new ValueObject({{QStringLiteral("ID"), link->fromUid}});
        if (name == QLatin1String("EndTask()"))
            return new ValueObject({{QStringLiteral("ID"), link->toUid}});
        return nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

namespace detail {

AutomationObject* createPowerprojectApplication(StandInProgram* program)
{
    auto session = std::make_shared<AstaSession>();
    session->program = program;
    return new AstaObject(session, AstaObject::Application);
}

} // namespace detail

} // namespace schedulingStandIn
