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

namespace domainActivities {

namespace {

using domainGeometry3D::GeometricElement;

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

qint64 SimulationDecision::wallClock(const QDateTime& date)
{
    // Dates given in UTC or with an offset are compared as the moments they are.
    const QDateTime local = date.timeSpec() == Qt::LocalTime ? date : date.toLocalTime();
    return local.date().toJulianDay() * 86400000 + local.time().msecsSinceStartOfDay();
}

const SimulationDecision::TaskEntry& SimulationDecision::entryOf(Task* task)
{
    auto it = m_entries.find(task);
    if (it != m_entries.end())
        return it.value();
    TaskEntry entry;
    const QDateTime start = m_project->getTaskStart(task);
    const QDateTime finish = m_project->getTaskFinish(task);
    entry.dated = start.isValid() && finish.isValid();
    entry.start = entry.dated ? wallClock(start) : 0;
    entry.finish = entry.dated ? wallClock(finish) : 0;
    entry.style = m_project->getVisualisationModel().getTaskVisualisation(task, true, nullptr);
    if (entry.style) {
        QSet<model::IObject*> linked;
        m_project->getLinkSet()->getLinkedObjects(task, linked);
        domainGeometry3D::Project* geometry = m_project->getLinkedProject();
        const bool drawParts = geometry && geometry->getPainterOptions().drawParts;
        QSet<GeometricElement*> entered;
        const auto add = [&entry, &entered](GeometricElement* element) {
            if (!entered.contains(element)) {
                entered.insert(element);
                entry.elements.append(element);
            }
        };
        for (model::IObject* object : qAsConst(linked)) {
            if (auto* element = dynamic_cast<GeometricElement*>(object)) {
                add(element);
                if (drawParts && element->hasCompositeParts()) {
                    QList<model::IObject*> parts;
                    element->getCompositeParts(parts);
                    for (model::IObject* part : qAsConst(parts)) {
                        if (auto* partElement = dynamic_cast<GeometricElement*>(part))
                            add(partElement);
                    }
                }
            } else if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object)) {
                if (!container->isComposite())
                    continue;
                QList<GeometricElement*> below;
                domainGeometry3D::collectGeometricElements(container, below);
                for (GeometricElement* element : qAsConst(below))
                    add(element);
            }
        }
    }
    return m_entries.insert(task, entry).value();
}

void SimulationDecision::prepare(const QList<Task*>& tasks)
{
    m_entries.clear();
    m_entries.reserve(tasks.size());
    for (Task* task : tasks)
        entryOf(task);
}

void SimulationDecision::collectTaskElements(Task* task, ElementTasks& elements)
{
    const TaskEntry& entry = entryOf(task);
    for (GeometricElement* element : entry.elements)
        elements[element].append(task);
}

int SimulationDecision::findLastFinished(qint64 date, const QList<Task*>& tasks)
{
    int found = -1;
    qint64 nearest = 0;
    for (int i = 0; i < tasks.size(); ++i) {
        const TaskEntry& entry = entryOf(tasks.at(i));
        if (!entry.dated || entry.finish >= date)
            continue;
        const qint64 d = date - entry.finish;
        if (found < 0 || d < nearest) {
            found = i;
            nearest = d;
        }
    }
    return found;
}

int SimulationDecision::findNextStarting(qint64 date, const QList<Task*>& tasks)
{
    int found = -1;
    qint64 nearest = 0;
    for (int i = 0; i < tasks.size(); ++i) {
        const TaskEntry& entry = entryOf(tasks.at(i));
        if (!entry.dated || entry.start <= date)
            continue;
        const qint64 d = entry.start - date;
        if (found < 0 || d < nearest) {
            found = i;
            nearest = d;
        }
    }
    return found;
}

int SimulationDecision::findLastFinishedTask(const QDateTime& date, const QList<Task*>& tasks)
{
    return findLastFinished(wallClock(date), tasks);
}

int SimulationDecision::findNextStartingTask(const QDateTime& date, const QList<Task*>& tasks)
{
    return findNextStarting(wallClock(date), tasks);
}

TaskVisualisation* SimulationDecision::findActiveVisualisation(const QList<Task*>& tasks)
{
    TaskVisualisation* style = nullptr;
    for (int i = 0; i < tasks.size(); ++i) {
        TaskVisualisation* own = entryOf(tasks.at(i)).style;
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

bool SimulationDecision::decideMixed(GeometricElement* element, const QList<Task*>& tasks, qint64 date)
{
    const int last = findLastFinished(date, tasks);
    const int next = findNextStarting(date, tasks);
    if (last < 0 || next < 0)
        return false;
    const TaskEntry finished = entryOf(tasks.at(last));
    const TaskEntry starting = entryOf(tasks.at(next));
    const int a = finished.style->after.type;
    const int b = starting.style->before.type;
    const int mode = std::max(a, b);
    if (mode != TaskVisualisationState::TypeColor)
        return applyMode(element, finished.style, TaskVisualisation::PhaseAfter, mode);
    // Both colour: the nearer event decides, the finished task on a tie.
    const bool startingDecides = a != b ? b > a : date - finished.finish > starting.start - date;
    if (startingDecides)
        return applyMode(element, starting.style, TaskVisualisation::PhaseBefore, mode);
    return applyMode(element, finished.style, TaskVisualisation::PhaseAfter, mode);
}

void SimulationDecision::decide(const QList<Task*>& tasks, const QDateTime& date, VisibleLists& visible)
{
    const qint64 at = wallClock(date);
    ElementTasks finishedMap;
    ElementTasks notStartedMap;
    ElementTasks activeMap;
    ElementTasks mixedMap;
    const bool linkedOnly = m_project->getOptions().getShowOnlyTasksWithLinkedObjects();
    for (Task* task : tasks) {
        const TaskEntry& entry = entryOf(task);
        if (!entry.dated)
            continue;
        if (entry.finish < at) {
            task->setStateColor(QColor());
            collectTaskElements(task, finishedMap);
        } else if (entry.start <= at) {
            TaskVisualisation* style = entry.style;
            const bool tint = style && !(linkedOnly && m_project->getLinkSet()->countLinkedObjects(task) == 0);
            task->setStateColor(tint ? style->active.colour : QColor());
            collectTaskElements(task, activeMap);
        } else {
            task->setStateColor(QColor());
            collectTaskElements(task, notStartedMap);
        }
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
        const int last = findLastFinished(at, it.value());
        if (last < 0)
            continue;
        TaskVisualisation* style = entryOf(it.value().at(last)).style;
        if (applyMode(it.key(), style, TaskVisualisation::PhaseAfter, style->after.type))
            visible.finished.append(it.key());
    }
    for (auto it = notStartedMap.cbegin(); it != notStartedMap.cend(); ++it) {
        const int next = findNextStarting(at, it.value());
        if (next < 0)
            continue;
        TaskVisualisation* style = entryOf(it.value().at(next)).style;
        if (applyMode(it.key(), style, TaskVisualisation::PhaseBefore, style->before.type))
            visible.notStarted.append(it.key());
    }
    for (auto it = mixedMap.cbegin(); it != mixedMap.cend(); ++it) {
        if (decideMixed(it.key(), it.value(), at))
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
