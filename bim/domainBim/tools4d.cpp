/*
 * Regenerates the schedules of task models and passes values between tasks and process components
 * in both directions. Tasks name their origins in the source properties, and these texts are
 * resolved to objects in the domain projects. A schedule update opens update brackets, then
 * handles one model at a time: it resolves the roots, sets unlinked tasks aside if wanted, records
 * the old task identifiers, deletes the old tasks, generates anew and puts the set-aside tasks
 * back. That order matters, because the source keys that tie old tasks to new ones are built from
 * the parent chain and must be read before tasks are moved or deleted.
 */
#include "tools4d.h"

#include "bimproject.h"
#include "domainbuildingstructure.h"
#include "domaingeometry.h"
#include "domains.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponents.h>

#include <model/objecthierarchy.h>
#include <model/property.h>

#include <basic/errorcode.h>
#include <basic/filenumbers.h>

#include <QCoreApplication>

namespace domainBim {

namespace {

constexpr int AllDomains = 0xffffff;

const QString SourcePc = QStringLiteral("pc:SourcePc");
const QString SourceBs = QStringLiteral("pc:SourceBs");
const QString ActualProductionRate = QStringLiteral("pc:ActualProductionRate");

// Looks the text up in the translation context "Tools4D"; a text without a translation comes back
// unchanged.
QString translated(const char* text)
{
    return QCoreApplication::translate("Tools4D", text);
}

// Makes a sink the delegate's current one for a scope, then gives the earlier one back, so
// that the delegate keeps no sink that may go before the next run.
class SinkScope
{
public:
    SinkScope(basic::IProgressDelegate& delegate, basic::IProgress* sink)
        : m_delegate(delegate)
    {
        m_delegate.setProgress(sink);
    }
    // A copy would pop the delegate's sink a second time when it is destroyed.
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;
    ~SinkScope() { m_delegate.popProgress(); }

private:
    basic::IProgressDelegate& m_delegate;
};

} // namespace

// Installs the tools only when the project already has a schedule project; with a null project or
// no activities domain nothing is registered.
Tools4D::Tools4D(BimProject* project)
    : m_project(project)
{
    if (domainActivities::ActivityProject* schedules = scheduleProject())
        schedules->setActivityTools(this);
}

// Leaves the schedule project only if these tools are still the registered ones, so that tools
// installed later by someone else stay in place. The project is asked again here and must
// therefore still exist.
Tools4D::~Tools4D()
{
    domainActivities::ActivityProject* schedules = scheduleProject();
    if (schedules && schedules->getActivityTools() == this)
        schedules->setActivityTools(nullptr);
}

// Null when the project, its domain or the domain's project is missing. The helpers below that
// work on a task use the result unchecked, so they need a schedule project.
domainActivities::ActivityProject* Tools4D::scheduleProject() const
{
    DomainActivities* domain = m_project ? m_project->getDomainActivities() : nullptr;
    return domain ? domain->getProject() : nullptr;
}

domainProcessComponents::ProcessComponentProject* Tools4D::componentProject() const
{
    DomainProcessComponents* domain = m_project ? m_project->getDomainProcessComponents() : nullptr;
    return domain ? domain->getProject() : nullptr;
}

domainBuildingStructure::BuildingStructureProject* Tools4D::structureProject() const
{
    DomainBuildingStructure* domain = m_project ? m_project->getDomainBuildingStructure() : nullptr;
    return domain ? domain->getProject() : nullptr;
}

domainGeometry3D::Project* Tools4D::geometryProject() const
{
    DomainGeometry* domain = m_project ? m_project->getDomainGeometry() : nullptr;
    return domain ? domain->getProject() : nullptr;
}

// A null task gives an invalid value, which callers can tell from a stored zero.
QVariant Tools4D::ownValue(Task* task, const QString& name, int dataType) const
{
    const model::IProperty* property
        = task ? scheduleProject()->getProperty(task, name, dataType, false, nullptr) : nullptr;
    return property ? property->getValue() : QVariant();
}

// A null task or a missing property gives an empty text, so callers can pass the parent of an
// outermost task without checking it.
QString Tools4D::ownText(Task* task, const QString& name, int dataType) const
{
    const model::IProperty* property
        = task ? scheduleProject()->getProperty(task, name, dataType, false, nullptr) : nullptr;
    return property ? property->toString() : QString();
}

void Tools4D::setTaskValue(Task* task, const QString& name, int dataType, const QVariant& value)
{
    scheduleProject()->setPropertyValue(task->getID(), name, dataType, value);
}

// Puts the task into automatic mode; a failure to do so is dropped and does not stop the caller.
void Tools4D::setTaskMode(Task* task)
{
    basic::ErrorCode ignored;
    scheduleProject()->setTaskMode(ignored, task, Task::ModeAutomatic);
}

Tools4D::Task* Tools4D::createTask(Task* parent, const QString& id, const QString& name)
{
    return scheduleProject()->createTask(parent, id, name);
}

// The cast gives null for an object of another kind, so an identifier that names something else
// counts as not found.
Tools4D::Component* Tools4D::findComponent(const QString& id) const
{
    if (id.isEmpty())
        return nullptr;
    return dynamic_cast<Component*>(componentProject()->findObject(id, nullptr));
}

Tools4D::StructureElement* Tools4D::findStructureElement(const QString& id) const
{
    if (id.isEmpty())
        return nullptr;
    return dynamic_cast<StructureElement*>(structureProject()->findObject(id, nullptr));
}

void Tools4D::resolveRoots(basic::ErrorCode& result)
{
    result.reset();
    CalculationConfig& config = m_calculationConfig;
    // Both lookups are stored before either is checked, so a failed call also replaces roots left
    // from an earlier one, with null where nothing was found.
    config.setBsRootElement(findStructureElement(config.getBsRoot()));
    config.setPcRootElement(findComponent(config.getPcRoot()));
    if (!config.getPcRootElement()) {
        result.code = -1;
        result.text = translated("Object [%1] does not exist in domain 'Process Components'")
                          .arg(config.getPcRoot());
    } else if (!config.getBsRootElement()) {
        result.code = -2;
        result.text = translated("Object [%1] does not exist in domain 'Building Structure'")
                          .arg(config.getBsRoot());
    } else {
        result.code = 1;
        return;
    }
    progressMessage(result.text);
}

void Tools4D::updateTimeSchedule(
    basic::ErrorCode& result, const QList<domainActivities::TaskModel*>& models)
{
    UpdateConfig config;
    result.reset();
    domainActivities::ActivityProject* schedules = scheduleProject();
    if (scheduleUpdateEditor) {
        QList<Task*> roots;
        for (domainActivities::TaskModel* model : models) {
            if (model && model->getRootTask())
                roots.append(model->getRootTask());
        }
        // The start found for the existing root tasks is what the editor offers first; the user
        // may change it.
        QDateTime start;
        QDateTime finish;
        schedules->getStartFinishOfTasks(roots, start, finish);
        config.start = start;
        bool accepted = false;
        config = scheduleUpdateEditor->edit(config, accepted);
        // Cancelling returns before any update bracket is opened, so there is nothing to close
        // here.
        if (!accepted) {
            progressMessage(translated("Update cancelled."));
            return;
        }
    }

    // The brackets span all the models, so they open and close once per call, not once per model.
    // The code between them must not return early, or the projects, the hierarchy and the
    // repository would stay in their update state.
    const QList<model::IProject*> projects = m_project->getProjects(AllDomains);
    for (model::IProject* project : projects)
        project->beginUpdate();
    schedules->getObjectHierarchy()->startReset();
    schedules->getRepository()->beginUpdate();

    for (domainActivities::TaskModel* model : models) {
        basic::ErrorCode modelResult;
        updateTimeScheduleOfModel(modelResult, model, config);
        // A failing model does not stop the others. With several failures the last one is
        // reported: codes -1 and then -2 give -2.
        if (modelResult.code < 0) {
            result.code = modelResult.code;
            result.text = modelResult.text;
        }
    }

    schedules->getRepository()->endUpdate();
    schedules->getObjectHierarchy()->finishReset();
    for (model::IProject* project : projects)
        project->endUpdate();
    if (result.code >= 0) {
        result.code = 1;
        result.text.clear();
    }
}

void Tools4D::updateTimeScheduleOfModel(
    basic::ErrorCode& result, domainActivities::TaskModel* model, UpdateConfig config)
{
    result.reset();
    Task* root = model ? model->getRootTask() : nullptr;
    if (!root) {
        result = basic::ErrorCode(-1, QStringLiteral("No root task."));
        return;
    }
    const QString pcRoot = ownText(root, SourcePc, model::DataTypeIDREF);
    const QString bsRoot = ownText(root, SourceBs, model::DataTypeIDREF);
    if (pcRoot.isEmpty()) {
        result = basic::ErrorCode(-1, translated("No building process component."));
        return;
    }
    if (bsRoot.isEmpty()) {
        result = basic::ErrorCode(-2, translated("No building structure element."));
        return;
    }

    // One of the two source properties is enough to make a task linked; a task with neither counts
    // as added by hand and can be kept.
    const auto isLinked = [this](Task* task) {
        return !ownText(task, SourcePc, model::DataTypeIDREF).isEmpty()
            || !ownText(task, SourceBs, model::DataTypeIDREF).isEmpty();
    };
    QList<model::Element*> replaced;
    // Only the direct children of the root are gathered, and the root itself stays, as it carries
    // the source properties for the next run. With unlinked tasks kept, an unlinked child is left
    // out of the deletion.
    for (Task* child : root->getChildTasks()) {
        if (!config.keepUnlinkedTasks || isLinked(child))
            replaced.append(child);
    }

    // The settings are emptied so that nothing from the previous model carries over; the calendar
    // alone is saved and restored.
    const QString calendar = m_calculationConfig.getCalendarID();
    m_calculationConfig.clear();
    m_calculationConfig.setCalendarID(calendar);
    // Set before the roots are resolved, since resolveRoots writes its failure message to the
    // progress. The scope ends with the function, so the early return below gives the earlier sink
    // back too.
    const SinkScope sink(*this, m_project->progress());
    m_calculationConfig.setBsRoot(bsRoot);
    m_calculationConfig.setPcRoot(pcRoot);
    // Without a start of the update the schedule keeps the start it was planned with.
    if (config.start.isValid())
        m_calculationConfig.setStart(config.start);
    else if (root->getStart().isValid())
        m_calculationConfig.setStart(root->getStart());
    // Roots that do not resolve fail the update before the schedule loses a task.
    basic::ErrorCode roots;
    resolveRoots(roots);
    if (roots.code < 0) {
        result = roots;
        return;
    }

    // The unlinked tasks wait in a holder outside every model, with the keys of the places
    // above them, nearest first.
    Task* holder = nullptr;
    QList<QPair<QStringList, Task*>> setAside;
    if (config.keepUnlinkedTasks) {
        holder = createTask(nullptr, QString(), QString());
        QList<Task*> topmost;
        // NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
        std::function<void(Task*)> walk = [&](Task* task) {
            // Descends through linked tasks only. An unlinked task is taken whole, with its
            // subtree, so linked tasks below it are kept along with it.
            for (Task* child : task->getChildTasks()) {
                if (isLinked(child))
                    walk(child);
                else
                    topmost.append(child);
            }
        };
        walk(root);
        // Moving starts after the walk has ended, so the tree does not change while it is being
        // walked.
        for (Task* task : qAsConst(topmost)) {
            // The keys are read before the move, because afterwards the parent chain would lead to
            // the holder. For a task below B, below A, below the root, the list begins with the
            // keys of B, A and the root.
            QStringList places;
            for (Task* above = task->getParentTask(); above; above = above->getParentTask())
                places.append(sourceKey(above));
            setAside.append({places, task});
            task->moveTo(holder);
        }
    }

    // Runs before the deletion, while the old tasks still exist, and after the setting aside, so
    // kept tasks do not offer their identifiers to generated ones.
    oldTaskIds.clear();
    collectTaskIdsByKey(root);
    if (!replaced.isEmpty())
        m_project->deleteElements(replaced, static_cast<basic::IProgress*>(nullptr));

    basic::ErrorCode generation;
    calculateTimeSchedule(generation, model);
    // A failure is noted without returning, because the tasks in the holder must still go back
    // into the schedule.
    if (generation.code < 0) {
        result.code = generation.code;
        result.text = generation.text;
    }

    if (holder) {
        // Built from the tasks as they stand after the generation. Where several tasks share a
        // key, the one visited last is the one found.
        QHash<QString, Task*> byKey;
        collectTasksByKey(root, byKey);
        // A task goes back below the new task that stands where its parent stood, else below
        // the nearest such task further up; the root task takes the rest.
        for (const QPair<QStringList, Task*>& entry : qAsConst(setAside)) {
            Task* target = root;
            // If B was not generated again but A was, the task goes below A.
            for (const QString& place : entry.first) {
                if (Task* found = byKey.value(place)) {
                    target = found;
                    break;
                }
            }
            entry.second->moveTo(target);
        }
        // Deleted only after each set-aside task has been moved out of it.
        delete holder;
    }
}

void Tools4D::updateTasksFromProcessComponents(
    basic::ErrorCode& result, const QList<domainActivities::Task*>& tasks)
{
    result.reset();
    UpdateConfig config;
    if (taskUpdateEditor) {
        bool accepted = false;
        config = taskUpdateEditor->edit(config, accepted);
        if (!accepted) {
            progressMessage(translated("Update cancelled."));
            return;
        }
    }
    for (Task* task : tasks) {
        if (!task)
            continue;
        // When the parent task names the same component, applyProcessComponent is told so and
        // leaves out the values the parent already stands for. An outermost task has an empty
        // parent source, which matches no component found here.
        const QString parentSource = ownText(task->getParentTask(), SourcePc, model::DataTypeIDREF);
        Component* component = findComponent(ownText(task, SourcePc, model::DataTypeIDREF));
        // A task without a component, or with one that no longer exists, is left as it is.
        if (!component)
            continue;
        applyProcessComponent(component, task, component->getID() == parentSource, config);
        if (config.updateQuantities)
            updateQuantities(task);
    }
    progressMessage(translated("Tasks updated."));
}

// Sets the production rate of each component to the plain mean of the actual rates of its tasks,
// and returns how many components were changed. Tasks with rates 4 and 6 give their component the
// rate 5, whatever their quantities.
int Tools4D::updateProcessComponentsFromTasks(
    basic::ErrorCode& result, const QList<domainActivities::Task*>& tasks)
{
    QHash<Component*, QList<double>> rates;
    QList<Component*> order;
    for (Task* task : tasks) {
        Component* component = findComponent(ownText(task, SourcePc, model::DataTypeIDREF));
        if (!component)
            continue;
        const QVariant rate = ownValue(task, ActualProductionRate, model::DataTypeDouble);
        // A task without an actual rate is left out instead of counting as zero, which would pull
        // the mean down.
        if (!rate.isValid())
            continue;
        // The list keeps the components in the order of the tasks, which the hash does not.
        if (!rates.contains(component))
            order.append(component);
        rates[component].append(basic::plainNumber(rate));
    }
    for (Component* component : qAsConst(order)) {
        const QList<double>& values = rates[component];
        double sum = 0.0;
        for (double value : values)
            sum += value;
        // The list is not empty here, since a component enters the order together with its first
        // rate.
        component->setProductionRate(sum / values.size());
    }
    result = basic::ErrorCode(1, QString());
    return order.size();
}

// Several tasks may share a component; the set keeps it from being listed twice.
void Tools4D::showProcessComponents(const QList<domainActivities::Task*>& tasks)
{
    QList<model::Element*> shown;
    QSet<Component*> seen;
    for (Task* task : tasks) {
        Component* component = findComponent(ownText(task, SourcePc, model::DataTypeIDREF));
        if (component && !seen.contains(component)) {
            seen.insert(component);
            shown.append(component);
        }
    }
    domainProcessComponents::ProcessComponentProject* components = componentProject();
    // Everything is hidden first, so that just the components of these tasks remain visible. If
    // none of the tasks has a component, all stay hidden.
    components->setVisibleAll(false);
    components->setVisibleList(shown, true);
    if (m_view)
        m_view->refresh();
}

// The key describes a place in the tree, not a task: siblings with the same sources get the same
// key. A task with component p2 and no structure element, below a root with p1 and b1, gives
// "PC.p1;BS.b1;PC.p2;BS.-;".
QString Tools4D::sourceKey(Task* task)
{
    if (!task)
        return QStringLiteral("#");
    const auto segment = [this](Task* of, const QString& name, const QString& prefix) {
        const QString value = ownText(of, name, model::DataTypeIDREF);
        return prefix + (value.isEmpty() ? QStringLiteral("-") : value) + QLatin1Char(';');
    };
    QString key;
    // Walks upwards and puts each ancestor in front, so the outermost one ends up first. Moving a
    // task therefore changes its key and those of the tasks below it.
    for (Task* parent = task->getParentTask(); parent; parent = parent->getParentTask())
        key.prepend(segment(parent, SourcePc, QStringLiteral("PC."))
            + segment(parent, SourceBs, QStringLiteral("BS.")));
    return key + segment(task, SourcePc, QStringLiteral("PC."))
        + segment(task, SourceBs, QStringLiteral("BS."));
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void Tools4D::collectTaskIdsByKey(Task* task)
{
    if (!task)
        return;
    // For tasks with equal keys the identifier of the last one visited replaces the earlier ones.
    oldTaskIds.insert(sourceKey(task), task->getID());
    for (Task* child : task->getChildTasks())
        collectTaskIdsByKey(child);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void Tools4D::collectTasksByKey(Task* task, QHash<QString, Task*>& tasks)
{
    if (!task)
        return;
    tasks.insert(sourceKey(task), task);
    for (Task* child : task->getChildTasks())
        collectTasksByKey(child, tasks);
}

} // namespace domainBim
