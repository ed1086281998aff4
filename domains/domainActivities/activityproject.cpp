/*
 * Keeps task schedules as models over a shared task tree, whose root is created and deleted here,
 * next to separate tables of visualisations, restrictions, calendars and relations that refer to
 * the tasks. New tasks pass through createTask, which places them under a parent and enters them
 * in the repository of the model holding that parent. Removing a model or deleting objects also
 * takes the affected tasks out of the four tables, so that none keeps an entry for a task that is
 * gone. Structural changes are enclosed in startReset and finishReset, and these pairs can nest.
 */
#include "activityproject.h"

#include "calendar.h"
#include "objecthierarchy.h"
#include "task.h"
#include "taskmodel.h"

#include <basic/errorcode.h>
#include <basic/identifiers.h>

#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/globalproject.h>
#include <model/objectlinks.h>
#include <model/property.h>

#include <cmath>
#include <domainGeometry3D/geometryproject.h>
#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/linkrulemodel.h>
#include <model/objecthierarchy.h>
#include <model/property.h>

#include <basic/filenumbers.h>

#include <QXmlStreamReader>

#include <utility>

namespace domainActivities {

ActivityProject::ActivityProject(model::IGlobalProject* globalProject, QObject* parent)
    : model::IProject(model::DomainActivities, globalProject, nullptr, parent)
    , m_taskRelation(this)
{
    // Lets the pointer type travel in a QVariant or a queued connection; taskModelChanged passes
    // it as its argument.
    qRegisterMetaType<TaskModel*>();
    // The root has to exist before the hierarchy, which receives it in its constructor.
    m_activitiesRoot = new Task(nullptr, basic::createId(), QStringLiteral("activities-root"));
    m_hierarchy = new ObjectHierarchy(
        m_activitiesRoot, QStringLiteral("domain-activities"), this, nullptr);
    registerDefaultPropertyTypes();
    addCapabilities(1);
    getPropertyTypeModel()->setTitle(QStringLiteral("ACTIVITIES"));
    getPropertyTypeModel()->addPropertyProvider(this, false);
}

ActivityProject::~ActivityProject()
{
    // The loop runs over its own copy because removeModel takes entries out of the project's list.
    const QList<model::IModel*> models = getModels();
    for (model::IModel* model : models) {
        // The model has to be alive here, since removeModel reads the tasks from its repository;
        // only then is it deleted.
        removeModel(model);
        delete model;
    }
    // The exchange sets the member to null before the deletion starts, so code reached during it
    // finds null and not a dangling pointer. The root goes last because the hierarchy was built on
    // it.
    delete std::exchange(m_hierarchy, nullptr);
    delete m_activitiesRoot;
}

void ActivityProject::getDomainNames()
{
    model::DomainNames& names = domainNamesRecord();
    names.key = QStringLiteral("domainActivities");
    names.displayName = tr("Activities");
    names.itemName = tr("Task");
    names.itemsName = tr("Tasks");
    names.itemsDativeName = tr("Tasks", "Dative");
}

int ActivityProject::getDomainMask() const
{
    return model::DomainGeometry | model::DomainActivities;
}

int ActivityProject::getSupportedDomainMask() const
{
    return getDomainMask();
}

void ActivityProject::setLinkedProject(domainGeometry3D::Project* project)
{
    // May be null, in which case expandLinkedPlaceholders returns its text unchanged. The link
    // rule model has to get the same pointer, or the two would work with different projects.
    m_linkedProject = project;
    getLinkRuleModel()->setLinkedProject(project);
}

// --- Tasks -------------------------------------------------------------------------------------

Task* ActivityProject::createTask(Task* parent, const QString& id, const QString& name)
{
    // The lambda reports an id as taken when findObject knows it, so callers should read the final
    // id from the returned task.
    const QString taskId = model::uniqueObjectId(
        id, [this](const QString& known) { return findObject(known, nullptr) != nullptr; });
    const QString taskName = name.isEmpty() ? QStringLiteral("newTask") : name;
    startReset();
    auto* task = new Task(parent, taskId, taskName);
    if (parent) {
        // With a child count of 3, a parent with WBS "1.2" gives "1.2.3", and a parent without WBS
        // gives just "3".
        const QString number = QString::number(parent->childCount());
        task->setWbs(parent->getWbs().isEmpty()
                ? number
                : QStringLiteral("%1.%2").arg(parent->getWbs(), number));
        task->setStart(parent->getStart());
        task->setFinish(parent->getFinish());
    }
    finishReset();
    // If no task model holds the parent, the task is still returned, but without a repository
    // entry, a counted modification or a signal. The signal follows finishReset, so receivers see
    // the finished tree.
    if (TaskModel* model = findTaskModel(parent)) {
        model::addFileObject(*model->getRepository(), task);
        model->getMetaData().addModification();
        emit taskModelChanged(model);
    }
    return task;
}

// Builds one task from the first "task" element and ignores what follows it. The result is 1 on
// success, -2 if the parent is not a task, -5 if the XML cannot be parsed and -10 if it holds no
// such element.
Task* ActivityProject::createObject(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    auto* parentTask = dynamic_cast<Task*>(parent);
    if (!parentTask) {
        result = basic::ErrorCode(-2, QString());
        return nullptr;
    }
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement
            || reader.name() != QLatin1String("task")) {
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        Task* task = createTask(parentTask, id, attributes.value(QLatin1String("name")).toString());
        const QString wbs = attributes.value(QLatin1String("wbs")).toString();
        // Without a wbs attribute the number from createTask stays.
        if (!wbs.isEmpty())
            task->setWbs(wbs);
        // Unlike the WBS, the dates inherited from the parent are always replaced: a missing or
        // unreadable attribute gives an invalid QDateTime.
        task->setStart(QDateTime::fromString(
            attributes.value(QLatin1String("start")).toString(), Qt::ISODate));
        task->setFinish(QDateTime::fromString(
            attributes.value(QLatin1String("finish")).toString(), Qt::ISODate));
        task->setDuration(basic::plainInteger(attributes.value(QLatin1String("d"))));
        addModificationOf(parentTask);
        result = basic::ErrorCode(1, QString());
        return task;
    }
    result = basic::ErrorCode(reader.hasError() ? -5 : -10, QString());
    return nullptr;
}

void ActivityProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    createObject(result, id, parent, xml);
}

model::IContainerObject* ActivityProject::createContainer(
    model::IContainerObject* parent, const QString& name)
{
    auto* task = dynamic_cast<Task*>(parent);
    return task ? createTask(task, basic::createId(), name) : nullptr;
}

void ActivityProject::setTaskMode(basic::ErrorCode& result, Task* task, int mode)
{
    result.reset();
    // A task directly below the root stands for a whole schedule, so its mode is fixed. This check
    // comes first and decides the message even when the mode is out of range too.
    if (task->getParentTask() == m_activitiesRoot) {
        result = basic::ErrorCode(-1, tr("Task Mode of Model cannot be changed."));
        return;
    }
    if (mode < Task::ModeUndefined || mode > Task::ModeAutomatic) {
        result = basic::ErrorCode(-1, tr("Task Mode not valid."));
        return;
    }
    result = basic::ErrorCode(1, QString());
    task->setMode(mode);
    addModificationOf(task);
}

int ActivityProject::getTaskMode(basic::ErrorCode& result, const Task* task) const
{
    result = basic::ErrorCode(1, QString());
    return task->getMode();
}

TaskModel* ActivityProject::findTaskModel(const model::Element* element) const
{
    return findModelHolding<TaskModel>(element);
}

QList<TaskModel*> ActivityProject::getTaskModels() const
{
    QList<TaskModel*> schedules;
    for (model::IModel* model : getModels())
        if (auto* schedule = dynamic_cast<TaskModel*>(model))
            schedules << schedule;
    return schedules;
}

void ActivityProject::addModificationOf(const model::Element* element)
{
    if (TaskModel* model = findTaskModel(element))
        model->getMetaData().addModification();
}

QList<Task*> ActivityProject::tasksAmong(const QList<model::Element*>& elements)
{
    QList<Task*> tasks;
    for (model::Element* element : elements) {
        if (auto* task = dynamic_cast<Task*>(element))
            tasks.append(task);
    }
    return tasks;
}

// --- Models and objects ------------------------------------------------------------------------

void ActivityProject::removeModel(model::IModel* model)
{
    // A model that is not in the list is ignored, so a second call for the same model does
    // nothing.
    if (!getModels().contains(model))
        return;
    startReset();
    // Collected before the base class lets the model go, while its repository still lists the
    // tasks. The model itself is not deleted here; the destructor does that after this call.
    const QList<Task*> tasks = tasksAmong(model->getRepository()->getObjects());
    m_visualisations.removeTaskVisualisations(tasks);
    m_restrictions.removeTaskRestrictions(tasks);
    m_calendars.removeTaskCalendars(tasks);
    m_taskRelation.removeTasks(tasks);
    model::IProject::removeModel(model);
    finishReset();
}

void ActivityProject::deleteObjects(const QList<model::Element*>& elements,
    QSet<model::Element*>& removed, QHash<QString, QSet<model::IProperty*>>& taken,
    basic::IProgress* progress)
{
    startReset();
    // Has to run first, because the set of removed elements is read below. Those elements must
    // still exist afterwards, since tasksAmong applies dynamic_cast to them.
    model::IProject::deleteObjects(elements, removed, taken, progress);
    // The tasks below the deleted ones go as well.
    QList<Task*> tasks = tasksAmong(elements);
    // Keeps a task from being listed twice: with A passed in and A, A1 and A2 removed, the list
    // becomes A, A1, A2.
    QSet<Task*> seen(tasks.cbegin(), tasks.cend());
    for (Task* task : tasksAmong(removed.values())) {
        if (!seen.contains(task)) {
            seen.insert(task);
            tasks.append(task);
        }
    }
    m_visualisations.removeTaskVisualisations(tasks);
    m_restrictions.removeTaskRestrictions(tasks);
    m_calendars.removeTaskCalendars(tasks);
    m_taskRelation.removeTasks(tasks);
    finishReset();
}

void ActivityProject::reset()
{
    // removeModel opens its own pair inside this one.
    startReset();
    // The global project removes the models; without one the project lets them go itself.
    if (!getGlobalProject()) {
        const QList<model::IModel*> models = getModels();
        for (model::IModel* model : models)
            removeModel(model);
    }
    model::IProject::reset();
    m_visualisations.clear();
    m_restrictions.clear();
    m_calendars.clear();
    // A fresh default calendar, so that the next project's default, read under the identifier
    // this one had, keeps it and the tasks assigned to it find it.
    auto* standard = new Calendar;
    // The name has to be read before setDefaultCalendar replaces the old default.
    standard->setName(m_calendars.getDefaultCalendar()->getName());
    m_calendars.setDefaultCalendar(standard);
    m_taskRelation.clear();
    m_scheduleNetwork.clear();
    m_settings.resetToDefaults();
    // The root object stays the same across a reset; setTaskMode compares against it and the
    // destructor deletes it.
    m_hierarchy->clear();
    finishReset();
}

QString ActivityProject::expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject)
{
    return m_linkedProject ? m_linkedProject->expandLinkedPlaceholders(text, linkedObject) : text;
}

} // namespace domainActivities
