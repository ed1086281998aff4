/*
 * Emulates, in process, a scheduling application driven through automation calls, so callers can
 * open, edit and save plans without the real server. StandInProgram registers a factory; each
 * application object it builds from a StandInObject starts its own Session, holding one plan and
 * an open flag. Objects queried from that application share the Session and find their data in the
 * plan by key at each access. Calls on the application must open or create a plan first; until
 * then, and after a close, the other StandInObject kinds answer with null values or null pointers.
 * Saved plans go into the program's file map, from which any later session can open them, and
 * counters on the program make chosen calls fail.
 */
#include "standinprogram.h"

#include "planxmlreader.h"

#include <domainActivities/automationobject.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace schedulingStandIn {

using domainActivities::AutomationObject;

// Linear search giving a zero-based row, or -1 for an unknown ID. Rows shift when tasks are
// inserted or deleted, which is why object handles keep the unique ID and come here at each
// access.
int Plan::rowOfUid(int uniqueId) const
{
    for (int row = 0; row < tasks.size(); ++row)
        if (tasks.at(row).uniqueId == uniqueId)
            return row;
    return -1;
}

// Derives the number by replaying the levels of all rows up to the given one, so it follows the
// current order without being stored. Levels 1, 2, 2, 1, 2 give "1", "1.1", "1.2", "2", "2.1". The
// row must be a valid index; -1 yields an empty string.
QString Plan::outlineNumber(int row) const
{
    QList<int> numbers;
    for (int i = 0; i <= row; ++i) {
        // Levels below 1 count as 1, which keeps the list non-empty for last().
        const int level = qMax(1, tasks.at(i).outlineLevel);
        // Dropping the deeper counters makes the next child start again at 1 under its new parent.
        while (numbers.size() > level)
            numbers.removeLast();
        // A skipped level is filled with 0: level 1 followed directly by level 3 gives "1.0.1".
        while (numbers.size() < level)
            numbers << 0;
        ++numbers.last();
    }
    QStringList parts;
    for (int number : numbers)
        parts << QString::number(number);
    return parts.join(QLatin1Char('.'));
}

namespace {

// State shared by an application object and the StandInObjects reached from it; the shared pointer
// keeps the plan alive as long as one of them exists. The program is a plain pointer, so it has to
// outlive them: even the destructor of an application object writes to it.
struct Session
{
    StandInProgram* program = nullptr;
    bool open = false;
    QString path;
    Plan plan;
};

using SessionPointer = std::shared_ptr<Session>;

// "1.500000d" in minutes and lag type, by the plan's working time; false for a text the
// program does not read (a decimal comma, an unknown unit). An elapsed unit is marked "e"
// (English) or "f" (German): "2ed", "2ft" are two days of 24 hours, lag type 8.
bool parseLag(const Plan& plan, const QString& text, int& minutes, int& lagType)
{
    // Anchored at both ends, so blanks between number and unit or any trailing text reject the
    // whole lag. The unit may be missing, and a leading minus is accepted.
    static const QRegularExpression form(QStringLiteral("^(-?[0-9]+(?:\\.[0-9]+)?)([a-zA-Z%]*)$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    const double value = match.captured(1).toDouble();
    QString unit = match.captured(2);
    // The prefix counts only if a unit letter follows it, so a lone "e" or "f" stays an unknown
    // unit and is rejected below.
    const bool elapsed = unit.size() > 1
        && (unit.startsWith(QLatin1Char('e')) || unit.startsWith(QLatin1Char('f')));
    if (elapsed)
        unit.remove(0, 1);
    const double hpd = plan.hoursPerDay.toDouble();
    // The factor converts one unit to minutes and remains 1 for minutes and percent, so "50%"
    // yields the plain number 50 with lag type 19. Units are case-sensitive: "M" is a month, while
    // "m" is refused.
    double factor = 1.0;
    if (unit == QLatin1String("min") || (unit.isEmpty() && !elapsed)) {
        lagType = 3;
    } else if (unit == QLatin1String("h")) {
        lagType = 5;
        factor = 60;
    } else if (unit == QLatin1String("d") || unit == QLatin1String("t")) {
        lagType = 7;
        // An elapsed day is 24 * 60 = 1440 minutes, a working day depends on the plan. With 8
        // hours per day "1.5d" becomes 1.5 * 480 = 720, while "2ed" becomes 2880.
        factor = elapsed ? 1440 : 60 * hpd;
    } else if (unit == QLatin1String("w") || unit == QLatin1String("W")) {
        lagType = 9;
        factor = elapsed ? 10080 : 60 * plan.hoursPerWeek.toDouble();
    } else if (unit == QLatin1String("mon") || unit == QLatin1String("M")) {
        lagType = 11;
        // An elapsed month counts as 30 days of 1440 minutes, independent of the plan's days per
        // month.
        factor = elapsed ? 43200 : 60 * hpd * plan.daysPerMonth.toDouble();
    } else if (unit == QLatin1String("%") && !elapsed) {
        lagType = 19;
    } else {
        // Like the mismatch return above, this leaves both output arguments untouched, since
        // neither has been assigned yet.
        return false;
    }
    // Each elapsed type is the code right after its working counterpart, so day type 7 becomes 8
    // and week type 9 becomes 10.
    if (elapsed)
        ++lagType;
    // Rounds to the nearest whole minute instead of truncating: "0.01h" is 0.6 and becomes 1.
    minutes = int(std::lround(value * factor));
    return true;
}

// One working period of an exception or a week day.
class ShiftObject : public AutomationObject
{
public:
    // Keeps its own copy of the period, so unlike a StandInObject it stays readable after the
    // session closes or the plan is replaced.
    explicit ShiftObject(const PlanShift& shift)
        : m_shift(shift)
    {
    }
    bool isNull() const override { return false; }
    QVariant readProperty(const QString& name) override
    {
        if (name == QLatin1String("Start"))
            return m_shift.start;
        if (name == QLatin1String("Finish"))
            return m_shift.finish;
        return {};
    }
    bool writeProperty(const QString&, const QVariant&) override { return false; }
    QVariant dynamicCall(const QString&, const QVariantList&) override { return {}; }
    AutomationObject* querySubObject(const QString&, const QVariantList&) override
    {
        return nullptr;
    }
    void clear() override { }

private:
    PlanShift m_shift;
};

// One class plays all the object kinds except single shifts; the kind selects the behaviour in
// each switch. A handle stores a key, not a pointer into the plan, so inserting or removing list
// entries cannot leave it dangling. The key is a unique ID for Task and for Dependencies (the
// owning task), a link serial for Dependency, and a zero-based index for Exception and WeekDay.
class StandInObject : public AutomationObject
{
public:
    enum Kind {
        Application,
        Project,
        Summary,
        Tasks,
        Task,
        Dependencies,
        Dependency,
        Calendar,
        Exceptions,
        Exception,
        WeekDays,
        WeekDay,
        Shift
    };

    StandInObject(SessionPointer session, Kind kind, int key = 0, int sub = 0)
        : m_session(std::move(session))
        , m_kind(kind)
        , m_key(key)
        , m_sub(sub)
    {
        // Applications are counted here and released either by clear() or by the destructor, so
        // the program's count shows how many are still held.
        if (m_kind == Application)
            ++m_session->program->liveApplications;
    }
    ~StandInObject() override
    {
        // After clear() the count has already been lowered; the flag prevents a second decrement.
        if (m_kind == Application && !m_cleared)
            --m_session->program->liveApplications;
    }

    // Reports only whether clear() was called. A handle to a deleted task is still not null; its
    // calls fail through the key lookup instead.
    bool isNull() const override { return m_cleared; }
    void clear() override
    {
        if (m_kind == Application && !m_cleared)
            --m_session->program->liveApplications;
        m_cleared = true;
    }
    int key() const { return m_key; }

    QVariant readProperty(const QString& name) override;
    bool writeProperty(const QString& name, const QVariant& value) override
    {
        // Turns a property write into a setter call, so "Name" becomes "SetName( QVariant )". The
        // exact spelling with inner blanks matters, because taskCall accepts otherwise unknown
        // fields by that ending. Success is any non-null result, which is why setters return true.
        return !dynamicCall(QStringLiteral("Set") + name + QStringLiteral("( QVariant )"), {value})
                    .isNull();
    }
    QVariant dynamicCall(const QString& signature, const QVariantList& arguments) override;
    AutomationObject* querySubObject(const QString& name, const QVariantList& arguments) override;

private:
    Plan& plan() { return m_session->plan; }
    PlanTask* task()
    {
        const int row = plan().rowOfUid(m_key);
        return row >= 0 ? &plan().tasks[row] : nullptr;
    }
    // The returned pointer goes into the plan's link list and must not be used after links are
    // added or removed.
    PlanLink* link()
    {
        for (PlanLink& link : plan().links)
            if (link.serial == m_key)
                return &link;
        return nullptr;
    }
    // Collects links in both directions, those where the task is the successor and those where it
    // is the predecessor. The order is that of the plan's list, and Item counts through it
    // starting at 1.
    QList<int> dependencySerials()
    {
        QList<int> serials;
        for (const PlanLink& link : plan().links)
            if (link.toUid == m_key || link.fromUid == m_key)
                serials << link.serial;
        return serials;
    }
    // Mimics a server-side error: counts it on the program and emits the exception signal. It does
    // not unwind, so the caller still has to return an empty result itself.
    void fail(const QString& what)
    {
        ++m_session->program->raisedExceptions;
        emit exception(-2147352567, QStringLiteral("Stand-in"), what, QString());
    }
    QVariant applicationCall(const QString& signature, const QVariantList& arguments);
    QVariant taskCall(const QString& signature, const QVariantList& arguments);
    QList<PlanShift> shifts();

    SessionPointer m_session;
    Kind m_kind;
    int m_key;
    int m_sub;
    bool m_cleared = false;
};

// value() returns a default entry for an index out of range, so such a handle has no shifts.
QList<PlanShift> StandInObject::shifts()
{
    if (m_kind == Exception)
        return plan().exceptions.value(m_key).shifts;
    if (m_kind == WeekDay)
        return plan().weekDays.value(m_key).shifts;
    return {};
}

QVariant StandInObject::readProperty(const QString& name)
{
    // A cleared handle and a closed session read the same way, as an invalid QVariant, which is
    // also the answer for an unknown property name.
    if (m_cleared || !m_session->open)
        return {};
    Plan& p = plan();
    switch (m_kind) {
    case Project:
        if (name == QLatin1String("HoursPerDay"))
            return p.hoursPerDay;
        if (name == QLatin1String("HoursPerWeek"))
            return p.hoursPerWeek;
        if (name == QLatin1String("DaysPerMonth"))
            return p.daysPerMonth;
        return {};
    case Summary:
        if (name == QLatin1String("Name"))
            return p.summaryName;
        if (name == QLatin1String("Guid"))
            return p.summaryGuid;
        return {};
    case Tasks:
        return name == QLatin1String("Count") ? QVariant(p.tasks.size()) : QVariant();
    case Dependencies:
        return name == QLatin1String("Count") ? QVariant(dependencySerials().size()) : QVariant();
    case Exceptions:
        return name == QLatin1String("Count") ? QVariant(p.exceptions.size()) : QVariant();
    case WeekDays:
        return name == QLatin1String("Count") ? QVariant(p.weekDays.size()) : QVariant();
    case Calendar:
        if (name == QLatin1String("Guid"))
            return p.calendarGuid;
        if (name == QLatin1String("Name"))
            return p.calendarName;
        return {};
    // The key is the zero-based index that querySubObject checked against this list when it made
    // the handle.
    case Exception: {
        const PlanException& e = p.exceptions.at(m_key);
        if (name == QLatin1String("Name"))
            return e.name;
        if (name == QLatin1String("Type"))
            return e.type;
        if (name == QLatin1String("Period"))
            return e.period;
        if (name == QLatin1String("Start"))
            return e.start;
        if (name == QLatin1String("Finish"))
            return e.finish;
        return {};
    }
    case WeekDay: {
        const PlanWeekDay& day = p.weekDays.at(m_key);
        if (name == QLatin1String("Index"))
            return day.index;
        if (name == QLatin1String("Working"))
            return day.working;
        return {};
    }
    case Shift:
        return {};
    case Dependency: {
        const PlanLink* l = link();
        if (!l)
            return {};
        if (name == QLatin1String("Type"))
            return l->type;
        if (name == QLatin1String("Lag"))
            return l->lag;
        if (name == QLatin1String("LagType"))
            return l->lagType;
        return {};
    }
    case Task: {
        const int row = p.rowOfUid(m_key);
        if (row < 0)
            return {};
        const PlanTask& t = p.tasks.at(row);
        // Maps names to case labels so that strings can drive the switch; being static, it is
        // built once. A new property needs an entry here and a matching case below.
        static const QHash<QString, int> names {{QStringLiteral("UniqueID"), 0},
            {QStringLiteral("Guid"), 1}, {QStringLiteral("ID"), 2},
            {QStringLiteral("OutlineNumber"), 3}, {QStringLiteral("OutlineLevel"), 4},
            {QStringLiteral("WBS"), 5}, {QStringLiteral("Name"), 6}, {QStringLiteral("Manual"), 7},
            {QStringLiteral("Start"), 8}, {QStringLiteral("Finish"), 9},
            {QStringLiteral("Duration"), 10}, {QStringLiteral("ActualStart"), 11},
            {QStringLiteral("ActualFinish"), 12}, {QStringLiteral("ActualDuration"), 13},
            {QStringLiteral("BaselineStart"), 14}, {QStringLiteral("BaselineFinish"), 15},
            {QStringLiteral("BaselineDuration"), 16}, {QStringLiteral("Flag20"), 17}};
        switch (names.value(name, -1)) {
        case 0:
            return QString::number(t.uniqueId);
        case 1:
            return t.guid;
        case 2:
            // The ID is the one-based row, so it changes as tasks are inserted or deleted before
            // this one, unlike the unique ID.
            return row + 1;
        case 3:
            return p.outlineNumber(row);
        case 4:
            return t.outlineLevel;
        case 5:
            return t.wbs;
        case 6:
            return t.name;
        case 7:
            return t.manual;
        case 8:
            return t.start;
        case 9:
            return t.finish;
        case 10:
            return double(t.duration);
        case 11:
            return t.actualStart;
        case 12:
            return t.actualFinish;
        case 13:
            return double(t.actualDuration);
        case 14:
            return t.baselineStart;
        case 15:
            return t.baselineFinish;
        case 16:
            return double(t.baselineDuration);
        case 17:
            return t.flag20;
        default:
            // Fields without a member of their own, stored by the default branch of taskCall, are
            // read back here; a name that was not written gives the map's default value.
            return t.fields.value(name);
        }
    }
    case Application:
        return {};
    }
    return {};
}

QVariant StandInObject::applicationCall(const QString& signature, const QVariantList& arguments)
{
    StandInProgram* program = m_session->program;
    const QString verb = signature.left(signature.indexOf(QLatin1Char('(')));
    // FileOpen and FileSaveAs are logged by bare name, without their parameter lists; other calls
    // keep the full signature. Logging comes before any outcome, so failed calls are recorded too.
    program->applicationCalls << (verb == QLatin1String("FileOpen")
                || verb == QLatin1String("FileSaveAs")
            ? verb
            : signature);
    if (verb == QLatin1String("FileOpen")) {
        const QString path = arguments.value(0).toString();
        // A countdown of simulated failures: with 2, the first two opens return false without
        // raising an exception, and the third really tries the file.
        if (program->failingOpens > 0) {
            --program->failingOpens;
            return false;
        }
        if (!program->openPlan(path, m_session->plan)) {
            fail(QStringLiteral("The file cannot be read."));
            return false;
        }
        // Set only after the plan was read, so a failed open on a fresh session leaves it closed.
        m_session->open = true;
        m_session->path = path;
        return true;
    }
    if (verb == QLatin1String("FileNew")) {
        m_session->plan = Plan();
        m_session->open = true;
        m_session->path.clear();
        return true;
    }
    if (verb == QLatin1String("FileSaveAs") || signature == QLatin1String("FileSave()")) {
        if (!m_session->open)
            return false;
        if (verb == QLatin1String("FileSaveAs"))
            m_session->path = arguments.value(0).toString();
        // The map receives the actual plan; the file on disk gets just a marker text, so a path
        // saved here exists but cannot be reloaded from its content. openPlan therefore looks in
        // the map first.
        program->files.insert(m_session->path, m_session->plan);
        QFile file(m_session->path);
        if (file.open(QIODevice::WriteOnly))
            file.write("stand-in plan\n");
        return true;
    }
    if (signature == QLatin1String("Close()") || signature.startsWith(QLatin1String("Quit("))) {
        // Closing only lowers the flag. The plan stays in memory, and the application still counts
        // as live until it is cleared or destroyed.
        m_session->open = false;
        return true;
    }
    if (signature == QLatin1String("FieldNameToFieldConstant(QString)")) {
        const QString name = arguments.value(0).toString();
        // Derives a constant from the field name: a remainder of 42 gives 188743773, and an
        // unknown name gives 0. CustomFieldGetName repeats the same formula to find the name
        // again, so the two must change together.
        return m_session->plan.customFieldNames.contains(name) ? 188743731 + int(qHash(name) % 1000)
                                                               : 0;
    }
    if (signature == QLatin1String("CustomFieldGetName(PjCustomField)")) {
        const int constant = arguments.value(0).toInt();
        for (auto it = m_session->plan.customFieldNames.cbegin();
             it != m_session->plan.customFieldNames.cend(); ++it)
            if (188743731 + int(qHash(it.key()) % 1000) == constant)
                return it.value();
        return QString();
    }
    return {};
}

QVariant StandInObject::taskCall(const QString& signature, const QVariantList& arguments)
{
    PlanTask* t = task();
    if (!t) {
        fail(QStringLiteral("The task was deleted."));
        return {};
    }
    const QVariant value = arguments.value(0);
    // Matching uses the name before the parenthesis, so the known setters work with whatever
    // parameter types the signature spells out.
    const QString verb = signature.left(signature.indexOf(QLatin1Char('('))).trimmed();
    if (verb == QLatin1String("Delete")) {
        Plan& p = plan();
        const int row = p.rowOfUid(m_key);
        // Deleting a task takes its subtasks along: the following rows with a deeper level. With
        // levels 1, 2, 3, 2, 1, deleting row 1 also removes row 2 and stops at row 3, whose level
        // is equal.
        int last = row + 1;
        while (last < p.tasks.size() && p.tasks.at(last).outlineLevel > t->outlineLevel)
            ++last;
        // The IDs must be gathered before the erase, since the links are matched against them
        // afterwards. The erase also invalidates t, which is not used again.
        QSet<int> gone;
        for (int i = row; i < last; ++i)
            gone.insert(p.tasks.at(i).uniqueId);
        p.tasks.erase(p.tasks.begin() + row, p.tasks.begin() + last);
        // Runs backwards so that removing an entry does not shift those still to be visited. Links
        // are dropped if either end is gone.
        for (int i = p.links.size() - 1; i >= 0; --i)
            if (gone.contains(p.links.at(i).fromUid) || gone.contains(p.links.at(i).toUid))
                p.links.removeAt(i);
        return true;
    }
    static const QHash<QString, int> setters {{QStringLiteral("SetName"), 0},
        {QStringLiteral("SetOutlineLevel"), 1}, {QStringLiteral("SetWBS"), 2},
        {QStringLiteral("SetManual"), 3}, {QStringLiteral("SetStart"), 4},
        {QStringLiteral("SetDuration"), 5}, {QStringLiteral("SetFinish"), 6},
        {QStringLiteral("SetActualStart"), 7}, {QStringLiteral("SetActualDuration"), 8},
        {QStringLiteral("SetActualFinish"), 9}, {QStringLiteral("SetBaselineStart"), 10},
        {QStringLiteral("SetBaselineDuration"), 11}, {QStringLiteral("SetBaselineFinish"), 12},
        {QStringLiteral("SetFlag20"), 13}};
    // Each setter changes just its own field. Nothing is rescheduled: a new start or duration
    // leaves the finish as it was, so callers see exactly what they wrote.
    switch (setters.value(verb, -1)) {
    case 0:
        t->name = value.toString();
        return true;
    case 1:
        t->outlineLevel = value.toInt();
        return true;
    case 2:
        t->wbs = value.toString();
        return true;
    case 3:
        t->manual = value.toBool();
        return true;
    case 4:
        t->start = value.toDateTime();
        return true;
    case 5:
        t->duration = value.toInt();
        return true;
    case 6:
        t->finish = value.toDateTime();
        return true;
    case 7:
        t->actualStart = value.toDateTime();
        return true;
    case 8:
        t->actualDuration = value.toInt();
        return true;
    case 9:
        t->actualFinish = value.toDateTime();
        return true;
    case 10:
        t->baselineStart = value.toDateTime();
        return true;
    case 11:
        t->baselineDuration = value.toInt();
        return true;
    case 12:
        t->baselineFinish = value.toDateTime();
        return true;
    case 13:
        t->flag20 = value.toBool();
        return true;
    default:
        if (verb.startsWith(QLatin1String("Set"))
            && signature.endsWith(QLatin1String("( QVariant )"))) {
            // Stores any other property under its name without "Set": "SetText5( QVariant )" is
            // kept as "Text5". Signatures with a different ending raise an exception.
            t->fields.insert(verb.mid(3), value);
            return true;
        }
        fail(QStringLiteral("Unknown member %1").arg(signature));
        return {};
    }
}

QVariant StandInObject::dynamicCall(const QString& signature, const QVariantList& arguments)
{
    if (m_cleared)
        return {};
    // Has to come before the open check, because FileOpen and FileNew are what open a closed
    // session.
    if (m_kind == Application)
        return applicationCall(signature, arguments);
    if (!m_session->open)
        return {};
    switch (m_kind) {
    case Task:
        return taskCall(signature, arguments);
    case Summary:
        if (signature == QLatin1String("SetName(QString)")) {
            plan().summaryName = arguments.value(0).toString();
            return true;
        }
        return {};
    case Project:
        // Returns a one-based row that fits the Item call of the task list, with 0 meaning not
        // found. The text must match the stored Guid exactly, including case and braces.
        if (signature == QLatin1String("GetTaskIndexByGuid(QString)")) {
            const QString key = arguments.value(0).toString();
            for (int row = 0; row < plan().tasks.size(); ++row)
                if (plan().tasks.at(row).guid == key)
                    return row + 1;
            return 0;
        }
        return {};
    case Dependency: {
        PlanLink* l = link();
        if (!l) {
            fail(QStringLiteral("The dependency was deleted."));
            return {};
        }
        if (signature == QLatin1String("Delete()")) {
            QList<PlanLink>& links = plan().links;
            // Removes the link by serial. The handle itself remains, but its next call finds no
            // link and raises the exception above.
            links.erase(std::remove_if(links.begin(), links.end(),
                            [this](const PlanLink& each) { return each.serial == m_key; }),
                links.end());
            return true;
        }
        if (signature == QLatin1String("SetType(PjTaskLinkType)")) {
            l->type = arguments.value(0).toInt();
            return true;
        }
        if (signature == QLatin1String("SetLag(QVariant)")) {
            // Parsing into locals keeps the old lag and type together if the text is rejected.
            int minutes = 0;
            int lagType = 0;
            if (!parseLag(plan(), arguments.value(0).toString(), minutes, lagType)) {
                fail(QStringLiteral("Invalid lag"));
                return {};
            }
            l->lag = minutes;
            l->lagType = lagType;
            return true;
        }
        return {};
    }
    default:
        return {};
    }
}

AutomationObject* StandInObject::querySubObject(const QString& name, const QVariantList& arguments)
{
    if (m_cleared)
        return nullptr;
    // Every query allocates a new handle on the same session. No pointer to it is kept here, so
    // releasing it is up to the caller.
    const auto make = [this](Kind kind, int key = 0, int sub = 0) {
        return new StandInObject(m_session, kind, key, sub);
    };
    StandInProgram* program = m_session->program;
    if (m_kind == Application) {
        if (name != QLatin1String("ActiveProject") || !m_session->open)
            return nullptr;
        // Lets the first queries after an open come back empty, one per count, as if the project
        // were not available yet.
        if (program->missingActiveProjects > 0) {
            --program->missingActiveProjects;
            return nullptr;
        }
        return make(Project);
    }
    if (!m_session->open)
        return nullptr;
    Plan& p = plan();
    // Collections count from 1. A missing or non-numeric argument becomes 0 and so fails the range
    // checks below.
    const int index = arguments.value(0).toInt();
    switch (m_kind) {
    case Project:
        if (name == QLatin1String("Tasks"))
            return program->withoutTasks ? nullptr : make(Tasks);
        if (name == QLatin1String("ProjectSummaryTask()"))
            return make(Summary);
        if (name == QLatin1String("Calendar"))
            return p.calendarGuid.isEmpty() ? nullptr : make(Calendar);
        return nullptr;
    case Tasks:
        if (name == QLatin1String("Item(QVariant)") || name == QLatin1String("Item(int)")) {
            // remove() both tests and consumes the entry, so a listed row fails once and a retry
            // succeeds. The Item(int) form bypasses this simulation.
            if (name == QLatin1String("Item(QVariant)") && program->failingRows.remove(index)) {
                fail(QStringLiteral("The server is busy."));
                return nullptr;
            }
            return index >= 1 && index <= p.tasks.size()
                ? make(Task, p.tasks.at(index - 1).uniqueId)
                : nullptr;
        }
        if (name == QLatin1String("UniqueID(int)"))
            return p.rowOfUid(index) >= 0 ? make(Task, index) : nullptr;
        if (name.startsWith(QLatin1String("Add(QVariant,"))) {
            PlanTask added;
            added.uniqueId = p.nextUid++;
            // Pads the unique ID to twelve digits, so ID 7 ends in 000000000007 and each new ID
            // gets a distinct Guid.
            added.guid = QStringLiteral("{00000000-0000-4000-8000-%1}")
                             .arg(added.uniqueId, 12, 10, QLatin1Char('0'));
            added.name = arguments.value(0).toString();
            // Converts the one-based position to a row: 3 inserts at row 2, pushing the old third
            // task down. The other signature appends, and qBound below limits positions outside
            // the list to its start or end.
            const int before = name == QLatin1String("Add(QVariant, QVariant)")
                ? arguments.value(1).toInt() - 1
                : p.tasks.size();
            p.tasks.insert(qBound(0, before, int(p.tasks.size())), added);
            return make(Task, added.uniqueId);
        }
        return nullptr;
    case Task:
        if (name == QLatin1String("TaskDependencies"))
            return task() ? make(Dependencies, m_key) : nullptr;
        return nullptr;
    case Dependencies: {
        if (name == QLatin1String("Item(QVariant)")) {
            const QList<int> serials = dependencySerials();
            return index >= 1 && index <= serials.size() ? make(Dependency, serials.at(index - 1))
                                                         : nullptr;
        }
        if (name == QLatin1String("Add(IDispatch*, PjTaskLinkType, QVariant)")) {
            // The predecessor arrives as an automation object inside the variant; an empty variant
            // or an object of another class gives null and is refused below.
            auto* predecessor = dynamic_cast<StandInObject*>(
                qvariant_cast<AutomationObject*>(arguments.value(0)));
            PlanLink added;
            if (!predecessor
                || !parseLag(p, arguments.value(2).toString(), added.lag, added.lagType)) {
                fail(QStringLiteral("The dependency cannot be added."));
                return nullptr;
            }
            // The serial is drawn only after the checks, so a rejected link uses up no number. The
            // link runs from the passed task to the one owning this collection.
            added.serial = p.nextSerial++;
            added.fromUid = predecessor->key();
            added.toUid = m_key;
            added.type = arguments.value(1).toInt();
            p.links << added;
            return make(Dependency, added.serial);
        }
        return nullptr;
    }
    case Dependency: {
        const PlanLink* l = link();
        if (!l)
            return nullptr;
        // Both ends are handed out by unique ID, so the handles stay correct when rows move.
        if (name == QLatin1String("From"))
            return make(Task, l->fromUid);
        if (name == QLatin1String("To"))
            return make(Task, l->toUid);
        return nullptr;
    }
    case Calendar:
        if (name == QLatin1String("Exceptions"))
            return make(Exceptions);
        if (name == QLatin1String("WeekDays"))
            return make(WeekDays);
        return nullptr;
    case Exceptions:
        return index >= 1 && index <= p.exceptions.size() ? make(Exception, index - 1) : nullptr;
    case WeekDays:
        return index >= 1 && index <= p.weekDays.size() ? make(WeekDay, index - 1) : nullptr;
    case Exception:
    case WeekDay: {
        if (!name.startsWith(QLatin1String("Shift")))
            return nullptr;
        const QList<PlanShift> list = shifts();
        // The number follows the word directly: "Shift2" gives 2, the second period. A name
        // without a valid number gives 0 and thus null.
        const int k = name.mid(5).toInt();
        if (k < 1 || k > list.size())
            return nullptr;
        return new ShiftObject(list.at(k - 1));
    }
    default:
        return nullptr;
    }
}

} // namespace

StandInProgram::StandInProgram()
{
    // The factory captures this, so it must be unregistered before the program goes away. Each
    // application gets a separate session: two of them share saved files and failure counters, but
    // not an open plan.
    domainActivities::setAutomationServer([this](const QString& classId) -> AutomationObject* {
        if (classId == QLatin1String(domainActivities::powerprojectClassId))
            return detail::createPowerprojectApplication(this);
        if (classId != QLatin1String(domainActivities::msProjectClassId))
            return nullptr;
        auto session = std::make_shared<Session>();
        session->program = this;
        return new StandInObject(session, StandInObject::Application);
    });
}

// Plans saved earlier win over the disk, whose file then holds only the marker. The caller gets a
// copy, so edits reach the map only through another save.
bool StandInProgram::openPlan(const QString& path, Plan& plan)
{
    if (files.contains(path)) {
        plan = files.value(path);
        return true;
    }
    return readMsProjectXml(path, plan);
}

StandInProgram::~StandInProgram()
{
    // Replaces the factory with an empty one, so no later request can reach this object through
    // the captured pointer.
    domainActivities::setAutomationServer({});
}

bool StandInProgram::readMsProjectXml(const QString& path, Plan& plan)
{
    return PlanXmlReader().read(path, plan);
}

} // namespace schedulingStandIn
