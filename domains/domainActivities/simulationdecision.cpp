#include "simulationdecision.h"

#include "activityproject.h"
#include "task.h"
#include "taskvisualisationmodel.h"

#include <model/objectlinks.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace domainActivities {

namespace {

using domainGeometry3D::GeometricElement;

void enter(SimulationDecision::ElementTasks& elements, GeometricElement* element, Task* task)
{
    // Tasks are entered in order, so a task entered twice is the list's last one.
    QList<Task*>& tasks = elements[element];
    if (tasks.isEmpty() || tasks.constLast() != task)
        tasks.append(task);
}

qint64 distance(const QDateTime& a, const QDateTime& b)
{
    return std::llabs(a.secsTo(b));
}

} // namespace

SimulationDecision::SimulationDecision(ActivityProject* project)
    : m_project(project)
{
}

void SimulationDecision::saveMaterials(const domainGeometry3D::Project& geometry)
{
    m_saved.clear();
    QList<GeometricElement*> elements;
    geometry.getAllGeometricElements(elements);
    for (GeometricElement* element : qAsConst(elements)) {
        if (element->getMaterial() != element->getOriginalMaterial())
            m_saved.insert(element, element->getMaterial());
    }
}

void SimulationDecision::restoreMaterials(const domainGeometry3D::Project& geometry)
{
    QList<GeometricElement*> elements;
    geometry.getAllGeometricElements(elements);
    for (GeometricElement* element : qAsConst(elements))
        showModelColour(element);
    m_saved.clear();
}

void SimulationDecision::showModelColour(GeometricElement* element) const
{
    const auto saved = m_saved.constFind(element);
    if (saved != m_saved.cend())
        element->setMaterial(saved.value());
    else
        element->resetMaterial();
}

SimulationDecision::TaskDates SimulationDecision::datesOf(Task* task)
{
    auto it = m_dates.find(task);
    if (it == m_dates.end()) {
        TaskDates dates;
        dates.start = m_project->getTaskStart(task);
        dates.finish = m_project->getTaskFinish(task);
        dates.style = m_project->getVisualisationModel().getTaskVisualisation(task, true, nullptr);
        it = m_dates.insert(task, dates);
    }
    return it.value();
}

void SimulationDecision::collectTaskElements(Task* task, ElementTasks& elements)
{
    if (!datesOf(task).style)
        return;
    QSet<model::IObject*> linked;
    m_project->getLinkSet()->getLinkedObjects(task, linked);
    domainGeometry3D::Project* geometry = m_project->getLinkedProject();
    const bool drawParts = geometry && geometry->getPainterOptions().drawParts;
    for (model::IObject* object : qAsConst(linked)) {
        if (auto* element = dynamic_cast<GeometricElement*>(object)) {
            enter(elements, element, task);
            if (drawParts && element->hasCompositeParts()) {
                QList<model::IObject*> parts;
                element->getCompositeParts(parts);
                for (model::IObject* part : qAsConst(parts)) {
                    if (auto* partElement = dynamic_cast<GeometricElement*>(part))
                        enter(elements, partElement, task);
                }
            }
        } else if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object)) {
            if (!container->isComposite())
                continue;
            QList<GeometricElement*> below;
            domainGeometry3D::collectGeometricElements(container, below);
            for (GeometricElement* element : qAsConst(below))
                enter(elements, element, task);
        }
    }
}

int SimulationDecision::findLastFinishedTask(const QDateTime& date, const QList<Task*>& tasks)
{
    int found = -1;
    qint64 nearest = 0;
    for (int i = 0; i < tasks.size(); ++i) {
        const QDateTime finish = datesOf(tasks.at(i)).finish;
        if (!finish.isValid() || !(finish < date))
            continue;
        const qint64 d = finish.secsTo(date);
        if (found < 0 || d < nearest) {
            found = i;
            nearest = d;
        }
    }
    return found;
}

int SimulationDecision::findNextStartingTask(const QDateTime& date, const QList<Task*>& tasks)
{
    int found = -1;
    qint64 nearest = 0;
    for (int i = 0; i < tasks.size(); ++i) {
        const QDateTime start = datesOf(tasks.at(i)).start;
        if (!start.isValid() || !(date < start))
            continue;
        const qint64 d = date.secsTo(start);
        if (found < 0 || d < nearest) {
            found = i;
            nearest = d;
        }
    }
    return found;
}

TaskVisualisation* SimulationDecision::findActiveVisualisation(const QList<Task*>& tasks)
{
    TaskVisualisation* style = nullptr;
    for (int i = 0; i < tasks.size(); ++i) {
        TaskVisualisation* own = datesOf(tasks.at(i)).style;
        if (i == 0 || (own && own->active.type > TaskVisualisationState::TypeNotSet))
            style = own;
    }
    return style;
}

bool SimulationDecision::applyMode(
    GeometricElement* element, TaskVisualisation* style, int phase, int mode) const
{
    switch (mode) {
    case TaskVisualisationState::TypeColor:
        if (domainGeometry3D::Material* material = style->getMaterial(phase))
            element->setMaterial(material);
        return true;
    case TaskVisualisationState::TypeModelColor:
        showModelColour(element);
        return true;
    case TaskVisualisationState::TypeHide:
        return false;
    default:
        return true;
    }
}

bool SimulationDecision::decideMixed(
    GeometricElement* element, const QList<Task*>& tasks, const QDateTime& date)
{
    const int last = findLastFinishedTask(date, tasks);
    const int next = findNextStartingTask(date, tasks);
    if (last < 0 || next < 0)
        return false;
    const TaskDates finished = datesOf(tasks.at(last));
    const TaskDates starting = datesOf(tasks.at(next));
    const int a = finished.style->after.type;
    const int b = starting.style->before.type;
    const int mode = std::max(a, b);
    if (mode != TaskVisualisationState::TypeColor)
        return applyMode(element, finished.style, TaskVisualisation::PhaseAfter, mode);
    // Both colour: the nearer event decides, the finished task on a tie.
    const bool startingDecides = a != b
        ? b > a
        : distance(date, finished.finish) > distance(date, starting.start);
    if (startingDecides)
        return applyMode(element, starting.style, TaskVisualisation::PhaseBefore, mode);
    return applyMode(element, finished.style, TaskVisualisation::PhaseAfter, mode);
}

void SimulationDecision::decide(const QList<Task*>& tasks, const QDateTime& date, VisibleLists& visible)
{
    m_dates.clear();
    QList<Task*> finished;
    QList<Task*> active;
    QList<Task*> notStarted;
    m_project->sortTasksByDate(tasks, date, finished, active, notStarted);

    ElementTasks finishedMap;
    ElementTasks notStartedMap;
    ElementTasks activeMap;
    ElementTasks mixedMap;
    for (Task* task : qAsConst(finished)) {
        task->setStateColor(QColor());
        collectTaskElements(task, finishedMap);
    }
    for (Task* task : qAsConst(notStarted)) {
        task->setStateColor(QColor());
        collectTaskElements(task, notStartedMap);
    }
    const bool linkedOnly = m_project->getOptions().getShowOnlyTasksWithLinkedObjects();
    for (Task* task : qAsConst(active)) {
        collectTaskElements(task, activeMap);
        TaskVisualisation* style = datesOf(task).style;
        const bool tint = style && !(linkedOnly && m_project->getLinkSet()->countLinkedObjects(task) == 0);
        task->setStateColor(tint ? style->active.colour : QColor());
    }

    // An active task decides alone.
    for (auto it = activeMap.cbegin(); it != activeMap.cend(); ++it) {
        finishedMap.remove(it.key());
        notStartedMap.remove(it.key());
    }
    for (auto it = notStartedMap.begin(); it != notStartedMap.end();) {
        const auto done = finishedMap.find(it.key());
        if (done == finishedMap.end()) {
            ++it;
            continue;
        }
        mixedMap.insert(it.key(), it.value() + done.value());
        finishedMap.erase(done);
        it = notStartedMap.erase(it);
    }

    visible = VisibleLists();
    for (auto it = finishedMap.cbegin(); it != finishedMap.cend(); ++it) {
        const int last = findLastFinishedTask(date, it.value());
        if (last < 0)
            continue;
        TaskVisualisation* style = datesOf(it.value().at(last)).style;
        if (applyMode(it.key(), style, TaskVisualisation::PhaseAfter, style->after.type))
            visible.finished.append(it.key());
    }
    for (auto it = notStartedMap.cbegin(); it != notStartedMap.cend(); ++it) {
        const int next = findNextStartingTask(date, it.value());
        if (next < 0)
            continue;
        TaskVisualisation* style = datesOf(it.value().at(next)).style;
        if (applyMode(it.key(), style, TaskVisualisation::PhaseBefore, style->before.type))
            visible.notStarted.append(it.key());
    }
    for (auto it = mixedMap.cbegin(); it != mixedMap.cend(); ++it) {
        if (decideMixed(it.key(), it.value(), date))
            visible.mixed.append(it.key());
    }
    for (auto it = activeMap.cbegin(); it != activeMap.cend(); ++it) {
        TaskVisualisation* style = findActiveVisualisation(it.value());
        if (applyMode(it.key(), style, TaskVisualisation::PhaseActive, style->active.type))
            visible.active.append(it.key());
    }
}

QDateTime SimulationDecision::simulatedDate(const QDateTime& date, bool withTime, double stepDays)
{
    if (withTime || stepDays < 1.0 || date.time() != QTime(0, 0))
        return date;
    QDateTime noon = date;
    noon.setTime(QTime(12, 0));
    return noon;
}

double SimulationDecision::animationTime(
    const QDateTime& start, const QDateTime& finish, const QDateTime& date)
{
    const qint64 span = start.secsTo(finish);
    if (span <= 0)
        return 0.0;
    return double(start.secsTo(date)) / double(span);
}

} // namespace domainActivities
