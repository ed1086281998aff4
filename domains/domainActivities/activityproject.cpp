#include "activityproject.h"

#include "task.h"
#include "taskmodel.h"

#include <basic/errorcode.h>
#include <basic/identifiers.h>

#include <model/domainmask.h>
#include <model/globalproject.h>
#include <model/objectlinks.h>
#include <model/property.h>

#include <cmath>
#include <domainGeometry3D/geometryproject.h>
#include <model/domainmask.h>
#include <model/linkrulemodel.h>
#include <model/objecthierarchy.h>

#include <QXmlStreamReader>

#include <utility>

namespace domainActivities {

ActivityProject::ActivityProject(model::IGlobalProject* globalProject, QObject* parent)
    : model::IProject(model::DomainActivities, globalProject, nullptr, parent)
    , m_taskRelation(this)
{
    qRegisterMetaType<TaskModel*>();
    m_activitiesRoot = new Task(nullptr, basic::createId(), QStringLiteral("activities-root"));
    m_hierarchy = new model::IObjectHierarchy(
        m_activitiesRoot, QStringLiteral("domain-activities"), this, nullptr);
    addCapabilities(1);
    getPropertyTypeModel()->setTitle(QStringLiteral("ACTIVITIES"));
    getPropertyTypeModel()->addPropertyProvider(this, false);
}

ActivityProject::~ActivityProject()
{
    const QList<model::IModel*> models = getModels();
    for (model::IModel* model : models) {
        removeModel(model);
        delete model;
    }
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
    m_linkedProject = project;
    getLinkRuleModel()->setLinkedProject(project);
}

// --- Tasks -------------------------------------------------------------------------------------

Task* ActivityProject::createTask(Task* parent, const QString& id, const QString& name)
{
    const QString taskId = id.isEmpty() || findObject(id, nullptr) ? basic::createId() : id;
    const QString taskName = name.isEmpty() ? QStringLiteral("newTask") : name;
    startReset();
    auto* task = new Task(parent, taskId, taskName);
    if (parent) {
        const QString number = QString::number(parent->childCount());
        task->setWbs(parent->getWbs().isEmpty()
                ? number
                : QStringLiteral("%1.%2").arg(parent->getWbs(), number));
        task->setStart(parent->getStart());
        task->setFinish(parent->getFinish());
    }
    finishReset();
    if (TaskModel* model = findTaskModel(parent)) {
        model->getRepository()->addObject(task);
        model->getMetaData().addModification();
        emit taskModelChanged(model);
    }
    return task;
}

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
        if (!wbs.isEmpty())
            task->setWbs(wbs);
        task->setStart(QDateTime::fromString(
            attributes.value(QLatin1String("start")).toString(), Qt::ISODate));
        task->setFinish(QDateTime::fromString(
            attributes.value(QLatin1String("finish")).toString(), Qt::ISODate));
        task->setDuration(attributes.value(QLatin1String("d")).toInt());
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

double ActivityProject::getWorkOnDay(qint64 julianDay, int, const Task* task) const
{
    constexpr double HoursPerDay = 8.0;
    if (QDate::fromJulianDay(julianDay).dayOfWeek() > 5)
        return 0.0;
    switch (task ? task->getDurationUnit() : Task::UnitDays) {
    case Task::UnitMinutes:
        return HoursPerDay * 60.0;
    case Task::UnitHours:
        return HoursPerDay;
    default:
        return 1.0;
    }
}

void ActivityProject::calcPropertyValuesOverTime(
    const PropertyOverTimeOptions& options, QVector<double>& values, int baseIndex) const
{
    values.clear();
    if (!options.firstDay.isValid() || !options.lastDay.isValid()
        || options.firstDay > options.lastDay)
        return;
    values.fill(0.0, int(options.firstDay.daysTo(options.lastDay)) + 1);
    const QString name = options.key.getName();
    const int dataType = options.key.getDataType();
    const bool inherited = options.inherited != 0;
    QHash<QString, model::PropertyTypeKey> ownTypes;
    const_cast<ActivityProject*>(this)->getPropertyTypes(getType(), ownTypes);
    const bool taskProperty = ownTypes.contains(options.key.toString());
    const auto number = [](const model::IProperty* property, bool& valid) {
        valid = false;
        const double value = property ? property->getValue().toDouble(&valid) : 0.0;
        return valid && std::isfinite(value) ? value : (valid = false, 0.0);
    };

    QSet<model::Element*> elements;
    getAllElements(elements);
    for (model::Element* element : std::as_const(elements)) {
        auto* task = dynamic_cast<Task*>(element);
        if (!task || !task->getParentTask() || task->getParentTask() == m_activitiesRoot)
            continue;
        if (options.visibleTasksOnly && isVisible(task) <= 0)
            continue;
        const QDateTime start = task->getStart(baseIndex);
        const QDateTime finish = task->getFinish(baseIndex);
        if (!start.isValid() || !finish.isValid() || start.date() > options.lastDay)
            continue;
        double value = 0.0;
        bool valid = false;
        auto* self = const_cast<ActivityProject*>(this);
        if (taskProperty) {
            value = number(self->getProperty(task, name, dataType, inherited, nullptr), valid);
        } else if (getLinkSet() && getGlobalProject()) {
            QSet<model::IObject*> linked;
            getLinkSet()->getLinkedObjects(task, linked);
            for (model::IObject* object : std::as_const(linked)) {
                model::IProject* holder = nullptr;
                model::Element* target
                    = getGlobalProject()->findObject(object->getID(), model::DomainGeometry, &holder);
                if (!target || !holder)
                    continue;
                const double part
                    = number(holder->getProperty(target, name, dataType, inherited, nullptr), valid);
                if (valid)
                    value += part;
            }
        }
        const qint64 d0 = options.firstDay.daysTo(start.date());
        const qint64 d1 = options.firstDay.daysTo(finish.date());
        const double duration = task->getDuration(baseIndex);
        if (duration < 0.001) {
            if (d0 >= 0 && d0 < values.size())
                values[int(d0)] += value;
            continue;
        }
        for (qint64 i = std::max<qint64>(d0, 0); i <= std::min<qint64>(d1, values.size() - 1); ++i)
            values[int(i)] += value
                * getWorkOnDay(options.firstDay.addDays(i).toJulianDay(), baseIndex, task) / duration;
    }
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
    if (!getModels().contains(model))
        return;
    startReset();
    const QList<Task*> tasks = tasksAmong(model->getRepository()->getObjects());
    m_visualisations.removeTaskVisualisations(tasks);
    m_taskRelation.removeTasks(tasks);
    model::IProject::removeModel(model);
    finishReset();
}

void ActivityProject::deleteObjects(const QList<model::Element*>& elements,
    QSet<model::Element*>& removed, QHash<QString, QSet<model::IProperty*>>& taken,
    basic::IProgress* progress)
{
    startReset();
    model::IProject::deleteObjects(elements, removed, taken, progress);
    const QList<Task*> tasks = tasksAmong(elements);
    m_visualisations.removeTaskVisualisations(tasks);
    m_restrictions.removeTaskRestrictions(tasks);
    // The tasks below the deleted ones go as well.
    m_taskRelation.removeTasks(tasksAmong(removed.values()));
    finishReset();
}

void ActivityProject::reset()
{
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
    m_taskRelation.clear();
    m_settings.resetToDefaults();
    m_hierarchy->clear();
    finishReset();
}

QString ActivityProject::expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject)
{
    return m_linkedProject ? m_linkedProject->expandLinkedPlaceholders(text, linkedObject) : text;
}

} // namespace domainActivities
