/*
 * Builds a chain of construction tasks from a table of phases. The table is matched against the
 * typed objects of the geometry project, giving one object list per phase, and addTo walks table
 * and lists in step by index. Each phase with objects becomes a task with its links, its
 * predecessor and its display style. The dates are calculated once the whole chain stands, and the
 * last task then gives the project finish.
 */
#include "constructionschedule.h"
#include "ifcobjects.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/objectlinks.h>
#include <model/relationlag.h>

#include <basic/errorcode.h>

#include <QColor>
#include <QDateTime>
#include <QList>

#include <algorithm>
#include <functional>

namespace {

struct Phase
{
    // Names both the task and its style; read as Latin-1.
    const char* name;
    // Working days.
    double duration;
    QColor colour;
    // Whether an object of the IFC type (and predefined type) belongs to the phase.
    std::function<bool(const QString& type, const QString& predefined)> fits;
};

// Compares the whole name, ignoring case, so "IfcStair" does not match "IfcStairFlight" and the
// stair phase has to test for both.
bool isType(const QString& type, const char* name)
{
    return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The order of the rows is the building order, and it also decides which phase takes an object
// that would fit several.
QList<Phase> phases()
{
    return {
        {"Footing", 3, QColor(0x8c, 0x8c, 0x8c),
            [](const QString& type, const QString&) { return isType(type, "IfcFooting"); }},
        {"Walls", 5, QColor(0xe0, 0x6c, 0x1f),
            [](const QString& type, const QString&) {
                // A prefix test, so that subtypes such as IfcWallStandardCase count as walls too.
                return type.startsWith(QLatin1String("IfcWall"), Qt::CaseInsensitive);
            }},
        {"Floor slab", 2, QColor(0x9b, 0x6a, 0x3c),
            [](const QString& type, const QString& predefined) {
                // Slabs are split by predefined type between this phase and the roof. That
                // comparison is case-sensitive, and a slab of another predefined type, such as
                // LANDING, or of none gets no task.
                return isType(type, "IfcSlab")
                    && (predefined == QLatin1String("FLOOR")
                        || predefined == QLatin1String("BASESLAB"));
            }},
        {"Stair", 2, QColor(0x2e, 0x9e, 0x4a),
            [](const QString& type, const QString&) {
                return isType(type, "IfcStair") || isType(type, "IfcStairFlight");
            }},
        {"Roof", 4, QColor(0xc8, 0x1e, 0x1e),
            [](const QString& type, const QString& predefined) {
                return isType(type, "IfcSlab") && predefined == QLatin1String("ROOF");
            }},
        {"Windows and door", 3, QColor(0x1f, 0x6f, 0xd0),
            [](const QString& type, const QString&) {
                return isType(type, "IfcWindow") || isType(type, "IfcDoor");
            }},
    };
}

// The geometry objects of each phase, in the phases' order.
QList<QList<model::IObject*>> objectsOfPhases(
    domainGeometry3D::Project& geometry, const QList<Phase>& list)
{
    QList<QList<model::IObject*>> objects;
    // Every phase gets a list, even if it stays empty, so that an index means the same phase in
    // both lists.
    for (int i = 0; i < list.size(); ++i)
        objects.append(QList<model::IObject*>());
    for (model::Element* object : ifcTypedObjects(geometry)) {
        const QString type = ifcTextOf(geometry, object, "ifcType");
        const QString predefined = ifcTextOf(geometry, object, "PredefinedType");
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).fits(type, predefined)) {
                objects[i].append(object);
                // The first fitting phase takes the object, so no object is linked to two tasks.
                break;
            }
        }
    }
    return objects;
}

} // namespace

ConstructionSchedule::ConstructionSchedule(const QString& name, const QDate& startDay)
    : m_name(name)
    , m_startDay(startDay)
{
}

int ConstructionSchedule::addTo(domainBim::BimProject& project, const QString& user) const
{
    domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
    domainActivities::ActivityProject* activities = project.getDomainActivities()->getProject();
    const QList<Phase> list = phases();
    const QList<QList<model::IObject*>> objects = objectsOfPhases(*geometry, list);
    // Tested before the task model is created, so a building without fitting objects leaves the
    // project unchanged. Past this point at least one task is made.
    if (std::all_of(objects.cbegin(), objects.cend(),
            [](const QList<model::IObject*>& some) { return some.isEmpty(); }))
        return 0;

    domainActivities::TaskModel* schedule
        = project.getDomainActivities()->createModel(m_name, QString());
    // The schedule is the user's, whoever builds it.
    schedule->getMetaData().setExportCreatedBy(user);
    schedule->getMetaData().setImportedBy(user);
    domainActivities::Task* root = schedule->getRootTask();
    const QDateTime start(m_startDay, QTime(8, 0));
    activities->getSettings().setProjectStart(start);
    // Taken once, so that all links carry the same time.
    const QDateTime now = QDateTime::currentDateTime();
    domainActivities::TaskVisualisationModel& styles = activities->getVisualisationModel();
    domainActivities::Task* previous = nullptr;
    int count = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (objects.at(i).isEmpty())
            continue;
        const Phase& phase = list.at(i);
        const QString name = QString::fromLatin1(phase.name);
        domainActivities::Task* task = activities->createTask(root, QString(), name);
        basic::ErrorCode result;
        activities->setTaskMode(result, task, domainActivities::Task::ModeAutomatic);
        // Every task is given the same start; the sequence comes from the predecessor links below.
        activities->setTaskStart(result, task, start, domainActivities::Task::Planned);
        activities->setTaskDuration(
            result, task, phase.duration, 3, domainActivities::Task::Planned);
        activities->getLinkSet()->addLinks(task, objects.at(i), user, now);
        // The predecessor is the last task made, not the previous row: with footings and a roof
        // but no walls, slab or stair, the roof follows the footing directly. With no lag, a
        // footing of 3 days and walls of 5 take working days 1 to 3 and 4 to 8.
        if (previous)
            activities->getTaskRelation().addPredecessor(task, previous,
                model::LagInfo(model::LagInfo::FinishToStart, 0.0, model::LagInfo::UnitDays));

        auto* style = new domainActivities::TaskVisualisation;
        style->setName(name);
        style->before.type = domainActivities::TaskVisualisationState::TypeHide;
        style->active.type = domainActivities::TaskVisualisationState::TypeColor;
        style->active.colour = phase.colour;
        style->after.type = domainActivities::TaskVisualisationState::TypeModelColor;
        styles.addVisualisation(style);
        styles.setTaskVisualisation(task, style);
        previous = task;
        ++count;
    }
    basic::ErrorCode calculated;
    // Has to follow the loop, when all durations and links are set, and precede the reading of the
    // finish below.
    activities->calculateSchedule(calculated, root, false);
    // previous is the end of the chain here and cannot be null, as the early return has ruled out
    // a schedule without tasks.
    activities->getSettings().setProjectFinish(activities->getTaskFinish(previous));
    return count;
}
