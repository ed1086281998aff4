// The computed schedule properties that the activity project answers as its property provider.

#include "activityproject.h"

#include "calendar.h"
#include "task.h"
#include "taskmodel.h"

#include <basic/errorcode.h>
#include <basic/unitcatalog.h>
#include <model/domainmask.h>
#include <model/globalproject.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDebug>

namespace domainActivities {

namespace {

// Answers and accepts the task properties that are worked out from the schedule rather than simply
// stored. One static table drives both the registration of the types and their listing. A read
// asks the base class first and computes a value from the task, its links, calendar, style or
// restriction where the task has no stored value of its own. A write goes the other way: the
// computed names are tried first and passed to the schedule operations, and what is left goes to
// the base class. A computed property is held in a single member, so the next read replaces it.
const QString Visualisation = QStringLiteral("zrVisualisation");
const QString Restrictions = QStringLiteral("zrRestrictions");
const QString Successors = QStringLiteral("Successors");
const QString Predecessors = QStringLiteral("Predecessors");
const QString CountLinkedTasks = QStringLiteral("zrCountLinkedTasks");
const QString Gantt = QStringLiteral("zrGantt");
const QString CalendarName = QStringLiteral("zrCalendar");
const QString TaskModeSettings = QStringLiteral("zrTaskModeSettings");

// Chosen by setPropertyValue and handed to assignByName as a plain int, where every value other
// than the first two ends in the calendar branch.
enum Table { StyleTable, RestrictionTable, CalendarTable };

// One property type as it is registered and offered. The name and data type together form the key,
// so a row's data type has to match the branch of getProperty that computes the name.
struct TypeRow
{
    QString name;
    int dataType;
    // Goes unchanged to registerType. The listing in getPropertyTypes does not read it, so a
    // changed mask has to be matched there by hand.
    int mask;
    // Registers the type with the unit found for "min"; the other rows get an empty unit.
    bool minutes;
    bool inheritable;
    // A null pointer leaves the type without an explicit display name.
    const char* displayName;
    // False takes the text as Latin-1 just as it stands; true looks it up in the translations at
    // registration.
    bool translated;
    bool readOnly;
    // False keeps the row out of the listing for mask bit 2. The type is still registered, and a
    // caller that knows the name can still read it.
    bool listed;
};

const QList<TypeRow>& typeRows()
{
    using namespace model;
    // Built once, on the first call, and shared afterwards. The display names are only marked for
    // translation here, so the table does not depend on the language in use when it is built.
    static const QList<TypeRow> rows {
        {Visualisation, DataTypeString, 2, false, true, nullptr, false, false, true},
        {Restrictions, DataTypeString, 2, false, false, nullptr, false, false, true},
        {Successors, DataTypeString, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Successors"), true, false, true},
        {Predecessors, DataTypeString, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Predecessors"), true, false, true},
        {CountLinkedTasks, DataTypeInt, 1, false, false, "zrCountLinked:Tasks", false, true, false},
        {Gantt, DataTypeString, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Gantt Diagram"), true, true, true},
        {CalendarName, DataTypeString, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Calendar"), true, false, true},
        {TaskModeSettings, DataTypeInt, 2, false, false, "zr:TaskMode", false, false, false},
        {QStringLiteral("Duration"), DataTypeString, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Duration"), true, false, true},
        {QStringLiteral("ActualDuration"), DataTypeString, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Actual Duration"), true, false, true},
        {QStringLiteral("BaselineDuration"), DataTypeString, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Baseline Duration"), true, false, true},
        {QStringLiteral("Start"), DataTypeDateTime, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Start"), true, false, true},
        {QStringLiteral("Finish"), DataTypeDateTime, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Finish"), true, false, true},
        {QStringLiteral("ActualStart"), DataTypeDateTime, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Actual Start"), true, false, true},
        {QStringLiteral("ActualFinish"), DataTypeDateTime, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Actual Finish"), true, false, true},
        {QStringLiteral("BaselineStart"), DataTypeDateTime, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Baseline Start"), true, false, true},
        {QStringLiteral("BaselineFinish"), DataTypeDateTime, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Baseline Finish"), true, false, true},
        {QStringLiteral("zrDelayActualToStart"), DataTypeInt, 2, true, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Delay: Actual Start - Start"), true, false, true},
        {QStringLiteral("zrDelayActualToFinish"), DataTypeInt, 2, true, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Delay: Actual Finish - Finish"), true, false, true},
        {QStringLiteral("zrDelayStartToBaseline"), DataTypeInt, 2, true, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Delay: Start - Baseline Start"), true, false, true},
        {QStringLiteral("zrDelayFinishToBaseline"), DataTypeInt, 2, true, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Delay: Finish - Baseline Finish"), true, false, true},
        {QStringLiteral("zrDelayActualStartToBaseline"), DataTypeInt, 2, true, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Delay: Actual Start - Baseline Start"), true, false, true},
        {QStringLiteral("zrDelayActualFinishToBaseline"), DataTypeInt, 2, true, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Delay: Actual Finish - Baseline Finish"), true, false, true},
        {QStringLiteral("zrCost"), DataTypeDouble, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Cost"), true, false, true},
        {QStringLiteral("zrActualCost"), DataTypeDouble, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Actual Cost"), true, false, true},
        {QStringLiteral("zrBaselineCost"), DataTypeDouble, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Baseline Cost"), true, false, true},
        {QStringLiteral("zrPercentComplete"), DataTypeDouble, 2, false, false, QT_TRANSLATE_NOOP("domainActivities::ActivityProject", "Percent Complete"), true, false, true},
    };
    return rows;
}

// The kind of a date, duration text or work property name; -1 for other names.
int kindOf(const QString& name, const QString& planned, const QString& actual,
    const QString& baseline)
{
    if (name == planned)
        return Task::Planned;
    if (name == actual)
        return Task::Actual;
    if (name == baseline)
        return Task::Baseline;
    // Callers test for a result of 0 or above, so -1 also serves as "not a name of this group".
    return -1;
}

// "ActualStart" gives Task::Actual, while "Finish" gives -1. The name alone is compared, so
// callers check the data type themselves.
int startKind(const QString& name)
{
    return kindOf(name, QStringLiteral("Start"), QStringLiteral("ActualStart"), QStringLiteral("BaselineStart"));
}

int finishKind(const QString& name)
{
    return kindOf(name, QStringLiteral("Finish"), QStringLiteral("ActualFinish"), QStringLiteral("BaselineFinish"));
}

// These names carry the duration as text with a unit; the same length as plain minutes goes by the
// names in workKind.
int durationKind(const QString& name)
{
    return kindOf(name, QStringLiteral("Duration"), QStringLiteral("ActualDuration"), QStringLiteral("BaselineDuration"));
}

// These names have no row in the table and no branch in getProperty, so reading them gives what
// the base class holds. Writing them sets the task's duration in setPropertyValue.
int workKind(const QString& name)
{
    return kindOf(name, QStringLiteral("Work"), QStringLiteral("ActualWork"), QStringLiteral("BaselineWork"));
}

// The two date-times of a delay, the difference running from the first to the second.
bool delayEnds(const Task& task, const QString& name, QDateTime& from, QDateTime& to)
{
    if (name == QLatin1String("zrDelayActualToStart")) {
        from = task.getActualStart();
        to = task.getStart();
    } else if (name == QLatin1String("zrDelayActualToFinish")) {
        from = task.getActualFinish();
        to = task.getFinish();
    } else if (name == QLatin1String("zrDelayStartToBaseline")) {
        from = task.getStart();
        to = task.getBaselineStart();
    } else if (name == QLatin1String("zrDelayFinishToBaseline")) {
        from = task.getFinish();
        to = task.getBaselineFinish();
    } else if (name == QLatin1String("zrDelayActualStartToBaseline")) {
        from = task.getBaselineStart();
        to = task.getActualStart();
    } else if (name == QLatin1String("zrDelayActualFinishToBaseline")) {
        from = task.getBaselineFinish();
        to = task.getActualFinish();
    } else {
        // The two date-times are left untouched for a name that is no delay. A true answer does
        // not promise valid dates, so the caller checks both.
        return false;
    }
    return true;
}

// The processing-component names of a kind whose writes recompute the work.
int componentKind(const QString& name)
{
    // The actual components are in neither list: writing "pc:ActualQty", for example, stores the
    // value and recomputes nothing.
    static const QStringList planned {QStringLiteral("pc:Resource"), QStringLiteral("pc:Qty"),
        QStringLiteral("pc:ProductionRate")};
    static const QStringList baseline {QStringLiteral("pc:BaselineResource"),
        QStringLiteral("pc:BaselineQty"), QStringLiteral("pc:BaselineProductionRate")};
    if (planned.contains(name))
        return Task::Planned;
    if (baseline.contains(name))
        return Task::Baseline;
    return -1;
}

// Narrows the base class's answer to the one setPropertyValue gives: a negative code passes
// through, 0 stays 0, and anything above becomes 1. So -3 stays -3 and 5 becomes 1.
int clampResult(int result)
{
    return result < 0 ? result : result == 0 ? 0 : 1;
}

} // namespace

void ActivityProject::registerDefaultPropertyTypes()
{
    // Looked up once before the loop, as every row measured in minutes shares it.
    const QString minutes = basic::UnitCatalog::findUnit(QStringLiteral("min"));
    for (const TypeRow& row : typeRows()) {
        model::PropertyType* type = model::PropertyType::registerType(
            row.name, row.dataType, row.mask, row.minutes ? minutes : QString(), row.inheritable, QString());
        // Registration may give no type; the display name is then skipped, but the access rights
        // below are still set, as their key comes from the row.
        if (type && row.displayName) {
            // The context has to be the same string as in the table's QT_TRANSLATE_NOOP entries,
            // or the lookup finds nothing and the English text is shown.
            type->setDisplayName(row.translated
                    ? QCoreApplication::translate("domainActivities::ActivityProject", row.displayName)
                    : QString::fromLatin1(row.displayName));
        }
        if (row.readOnly)
            setAccessRights(model::PropertyTypeKey(row.name, row.dataType), 2);
    }
}

void ActivityProject::getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypes(domainMask, types);
    for (const TypeRow& row : typeRows()) {
        // The link count goes by bit 1 and the listed rows by bit 2. A mask of 1 adds just the
        // count, 2 adds the listed rows, and 3 adds both.
        const bool offered = row.name == CountLinkedTasks ? (domainMask & 1) != 0
                                                          : row.listed && (domainMask & 2) != 0;
        if (offered) {
            const model::PropertyTypeKey key(row.name, row.dataType);
            // Keyed by the text of the key, so a type that the base class has already entered is
            // replaced and not doubled.
            types.insert(key.toString(), key);
        }
    }
}

void ActivityProject::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypesOfObject(objectId, domainMask, types);
    // The object is not looked at: the count is offered for any identifier once bit 1 is set.
    if (domainMask & 1) {
        const model::PropertyTypeKey key(CountLinkedTasks, model::DataTypeInt);
        types.insert(key.toString(), key);
    }
}

// Takes ownership of the new property and destroys the one before it. The returned pointer is good
// until the next getProperty call on this project, so a caller copies the value out first, as
// ownValue does.
model::IProperty* ActivityProject::keepProperty(model::IProperty* property)
{
    m_lastProperty.reset(property);
    return property;
}

model::PropertyTypeKey ActivityProject::foreignLinkCountKey() const
{
    return model::PropertyTypeKey(CountLinkedTasks, model::DataTypeInt);
}

bool ActivityProject::computesForForeignObjects(const model::PropertyTypeKey& key) const
{
    Q_UNUSED(key)
    return false;
}

int ActivityProject::countForeignLinks(model::IObject* object) const
{
    // A set, so an object that links to this one several times counts once.
    QSet<model::IObject*> linking;
    getLinkSet()->getLinkingObjects(object, linking);
    int count = 0;
    // Objects other than tasks add nothing: two tasks and one other object linking here give 2.
    for (model::IObject* linked : qAsConst(linking))
        count += dynamic_cast<Task*>(linked) ? 1 : 0;
    return count;
}

// The order of precedence is the object's own stored value, then the computed one, then a stored
// value inherited from above. A null answer means that there is no value. The caller owns none of
// the returned properties.
model::IProperty* ActivityProject::getProperty(model::IContainerObject* node, const QString& name,
    int dataType, bool inheritedAllowed, bool* inherited)
{
    // Done before any return, so a property computed by an earlier call is gone even when this
    // call answers null.
    m_lastProperty.reset();
    model::IObject* object = node ? node->getObject() : nullptr;
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    // A name that is not registered with exactly this data type has no property, even if a branch
    // below knows the name.
    if (!object || !type)
        return nullptr;
    // A local flag, because the caller may pass no pointer for `inherited` while the choices below
    // still depend on it.
    bool storedInherited = false;
    model::IProperty* stored
        = model::IProject::getProperty(node, name, dataType, inheritedAllowed, &storedInherited);
    if (inherited)
        *inherited = storedInherited;
    // Only an object of the activities domain can be a task.
    auto* task
        = object->getType() == model::DomainActivities ? dynamic_cast<Task*>(object) : nullptr;
    if (!task) {
        // For an object that is not a task, an inherited stored value is not answered; just its
        // own value or the link count is.
        if (stored && !storedInherited)
            return stored;
        if (name == CountLinkedTasks && dataType == model::DataTypeInt)
            return keepProperty(type->createProperty(countForeignLinks(object)));
        return nullptr;
    }
    // A value stored on the task itself wins over the computed one.
    if (stored && !storedInherited)
        return stored;
    // Cleared because the base class may have set it for a stored value that a computed one now
    // replaces. The fallback at the end sets it again.
    if (inherited)
        *inherited = false;
    bool found = false;
    if (dataType == model::DataTypeString) {
        QString text;
        bool fromParent = false;
        if (name == Visualisation) {
            const TaskVisualisation* style
                = m_visualisations.getTaskVisualisation(task, inheritedAllowed, &fromParent);
            text = style ? style->getName() : QString();
            // No style, or one without a name, counts as not found, so an inherited stored value
            // can still be answered.
            found = !text.isEmpty();
        } else if (name == Restrictions) {
            const TaskRestrictions* restriction = m_restrictions.getRestrictionForTask(task, &fromParent);
            text = restriction ? restriction->getName() : QString();
            found = !text.isEmpty();
        } else if (name == CalendarName) {
            const Calendar* calendar
                = m_calendars.getCalendarForTask(task, inheritedAllowed, &fromParent);
            text = calendar ? calendar->getName() : QString();
            found = !text.isEmpty();
        } else if (name == Successors || name == Predecessors) {
            text = name == Successors ? m_taskRelation.getSuccessorsText(task)
                                      : m_taskRelation.getPredecessorsText(task);
            // Found even when the text is empty: a task without links answers an empty text
            // instead of falling back to an inherited value.
            found = true;
        } else if (durationKind(name) >= 0) {
            basic::ErrorCode result;
            text = getDurationText(result, task, durationKind(name), 0);
            // getDurationText sets the code to 1 on every path, so a task without a start or
            // finish answers an empty text here, and one without a calendar the plain "dur = "
            // form.
            found = result.code > 0;
        }
        if (found) {
            if (inherited)
                *inherited = fromParent;
            return keepProperty(type->createProperty(text));
        }
    } else if (dataType == model::DataTypeInt) {
        QDateTime from;
        QDateTime to;
        if (name == TaskModeSettings)
            return keepProperty(type->createProperty(task->getMode()));
        if (delayEnds(*task, name, from, to)) {
            // A delay with a missing date has no value; it does not fall back to a stored one.
            if (!from.isValid() || !to.isValid())
                return nullptr;
            // Elapsed clock time, not working time, cut towards zero. From 08:00 to 10:30 is 9000
            // seconds and gives 150; the reverse gives -150, and 90 seconds give 1.
            return keepProperty(type->createProperty(int(from.secsTo(to) / 60)));
        }
    } else if (dataType == model::DataTypeDateTime) {
        const int start = startKind(name);
        const int finish = finishKind(name);
        if (start >= 0 || finish >= 0) {
            const QDateTime value = start >= 0 ? task->getStart(start) : task->getFinish(finish);
            return value.isValid() ? keepProperty(type->createProperty(value)) : nullptr;
        }
    }
    // Whatever is still stored here is inherited, since the task's own value was returned above.
    if (stored && inherited)
        *inherited = true;
    return stored;
}

void ActivityProject::reportLine(const QString& text) const
{
    // Messages go to the global project where there is one, else to the Qt log, so a refusal
    // leaves a trace either way.
    if (model::IGlobalProject* global = getGlobalProject())
        global->progressMessage(text);
    else
        qInfo().noquote() << text;
}

// Gives 1 when the assignment was set or removed and -1 when no item has the name. Marking the
// model as changed is left to the caller.
int ActivityProject::assignByName(Task* task, int table, const QString& name)
{
    // An empty name takes the assignment away and answers 1, whether or not the task had one.
    if (name.isEmpty()) {
        if (table == StyleTable)
            m_visualisations.removeTaskVisualisation(task);
        else if (table == RestrictionTable)
            m_restrictions.removeTaskRestriction(task);
        else
            m_calendars.removeTaskCalendar(task);
        return 1;
    }
    // A name that no item has is refused: answering success would tell the caller that the
    // task now has that item.
    bool assigned = false;
    if (table == StyleTable) {
        if (TaskVisualisation* style = m_visualisations.findVisualisationByName(name)) {
            m_visualisations.setTaskVisualisation(task, style);
            assigned = true;
        }
    } else if (table == RestrictionTable) {
        if (TaskRestrictions* restriction = m_restrictions.findRestrictionByName(name)) {
            m_restrictions.setTaskRestriction(task, restriction);
            assigned = true;
        }
    } else if (Calendar* calendar = m_calendars.findCalendarByName(name)) {
        m_calendars.setTaskCalendar(task, calendar);
        assigned = true;
    }
    if (!assigned) {
        reportLine(tr("There is no item named '%1'.").arg(name));
        return -1;
    }
    return 1;
}

// Answers 1 for success, 0 when the object is no task or the base class answers 0, and a negative
// value for a refusal. Each computed name returns from its own branch, so the base class stores
// just what no branch claims.
int ActivityProject::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    model::IModel* owner = nullptr;
    auto* task = dynamic_cast<Task*>(findObject(objectId, &owner));
    if (!task)
        return 0;
    const auto markModel = [this, task]() { addModificationOf(task); };
    basic::ErrorCode result;
    // The count follows from the links of other objects, so a write is refused before it can reach
    // the base class.
    if (name == CountLinkedTasks && dataType == model::DataTypeInt)
        return -1;
    if ((name == Successors || name == Predecessors) && dataType == model::DataTypeString) {
        if (name == Successors)
            m_taskRelation.setSuccessorsFromText(result, task, value.toString());
        else
            m_taskRelation.setPredecessorsFromText(result, task, value.toString());
        // A code of 0 counts as a failure here, while the date branch below treats just negative
        // codes that way.
        if (result.code < 1) {
            reportLine(result.text);
            return -1;
        }
        markModel();
        return 1;
    }
    if (dataType == model::DataTypeString
        && (name == Visualisation || name == Restrictions || name == CalendarName)) {
        const int table = name == Visualisation ? StyleTable
            : name == Restrictions              ? RestrictionTable
                                                : CalendarTable;
        const int answer = assignByName(task, table, value.toString());
        // A calendar assignment succeeds without marking the task's model; a style or restriction
        // marks it.
        if (answer > 0 && table != CalendarTable)
            markModel();
        return answer;
    }
    if (dataType == model::DataTypeString && durationKind(name) >= 0) {
        // An empty text is a valid input: it clears the finish of that kind and succeeds.
        setTaskDurationText(result, task, value.toString(), durationKind(name));
        if (result.code < 1)
            return -1;
        markModel();
        return 1;
    }
    if (dataType == model::DataTypeDateTime && (startKind(name) >= 0 || finishKind(name) >= 0)) {
        const QDateTime date = value.toDateTime();
        const int start = startKind(name);
        // The name belongs to one of the two groups, so where it is no start, finishKind gives a
        // valid kind.
        const int kind = start >= 0 ? start : finishKind(name);
        if (start >= 0) {
            // Moving a start takes the finish along: with both dates set, setTaskStart places the
            // finish anew from the kept duration in the task's calendar.
            setTaskStart(result, task, date, kind);
        } else {
            setTaskFinish(result, task, date, kind);
            // A new finish with the same start changes the work, which is renewed first, as the
            // production rate is calculated from it. Errors of both are dropped, since many tasks
            // have no quantity or resource and the finish is set regardless.
            if (result.code >= 1) {
                basic::ErrorCode ignored;
                updateWorkOfKind(ignored, task, false, kind);
                calculateProductionRate(ignored, task, kind);
            }
        }
        if (result.code < 0) {
            reportLine(QStringLiteral("ERROR: %1").arg(result.text));
            return -1;
        }
        // A code of 0 means that nothing was set; the answer is still 1, but the model is not
        // marked.
        if (result.code >= 1)
            markModel();
        return 1;
    }
    if (name == TaskModeSettings && dataType == model::DataTypeInt) {
        setTaskMode(result, task, basic::plainInteger(value));
        return result.code < 1 ? -1 : 1;
    }
    if (dataType == model::DataTypeInt && workKind(name) >= 0) {
        bool ok = false;
        const int minutes = basic::plainInteger(value, &ok);
        // A value that is no integer is refused before the task is touched.
        if (!ok)
            return -1;
        const int kind = workKind(name);
        // The finish follows from the start and these working minutes. A task without a start
        // first gets today at 08:00.
        setTaskDuration(result, task, minutes, Task::UnitMinutes, kind);
        if (result.code < 0) {
            reportLine(result.text);
            return -1;
        }
        // The production rate follows where the process-component values allow it; without
        // them the work is set all the same, and that is what the answer says.
        basic::ErrorCode rate;
        // Needs the new work in place. With 480 minutes, a resource of 2 and a quantity of 4, the
        // rate is 480 / 60 * 2 / 4 = 4.
        calculateProductionRate(rate, task, kind);
        if (rate.failed() && kind != Task::Actual)
            reportLine(rate.text);
        markModel();
        return 1;
    }
    // Stored before the recalculation below, because calculateWork reads the components back
    // through getProperty and would otherwise see the old value.
    const int stored = clampResult(model::IProject::setPropertyValue(objectId, name, dataType, value));
    const int component = dataType == model::DataTypeDouble ? componentKind(name) : -1;
    if (component >= 0 && stored > 0) {
        basic::ErrorCode work;
        const int minutes = calculateWork(work, task, component);
        // Work is quantity * 60 * rate / resource, so 4 * 60 * 4 / 2 gives 480 minutes. While a
        // component is missing or the resource is 0, the duration stays as it was.
        if (work.code == 1)
            setTaskDuration(result, task, minutes, Task::UnitMinutes, component);
    }
    // Tells whether the component itself was stored; a recalculation that could not be done does
    // not change the answer.
    return stored;
}

} // namespace domainActivities
