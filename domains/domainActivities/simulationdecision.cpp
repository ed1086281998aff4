#include "simulationdecision.h"

#include "activityproject.h"
#include "task.h"
#include "taskvisualisationmodel.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <model/objectlinks.h>
#include <model/project.h>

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
    if (saved != m_saved.cend()) {
        if (element->getMaterial() != saved.value())
            element->setMaterial(saved.value());
    } else if (element->getMaterial() != element->getOriginalMaterial()) {
        element->resetMaterial();
    }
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
            } else if (auto* container
                = dynamic_cast<domainGeometry3D::GeometricContainer*>(object)) {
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
    m_shown.clear();
    m_shownOnce = false;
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
    case TaskVisualisationState::TypeColor: {
        domainGeometry3D::Material* material = style->getMaterial(phase);
        if (material && element->getMaterial() != material)
            element->setMaterial(material);
        return true;
    }
    case TaskVisualisationState::TypeModelColor:
        showModelColour(element);
        return true;
    case TaskVisualisationState::TypeHide:
        return false;
    default:
        return true;
    }
}

namespace {

// What the tasks of one element say at the date, gathered in the order of the tasks.
struct ElementTasksAt
{
    // The finished task whose finish is nearest (the first on a tie) and the not-started task
    // whose start is nearest.
    bool finished = false;
    bool starting = false;
    qint64 finish = 0;
    qint64 start = 0;
    TaskVisualisation* finishedStyle = nullptr;
    TaskVisualisation* startingStyle = nullptr;
    // The first active task's style, replaced by every later active task's with a set mode.
    TaskVisualisation* activeStyle = nullptr;
    bool active = false;
};

} // namespace

void SimulationDecision::decide(
    const QList<Task*>& tasks, const QDateTime& date, VisibleLists& visible)
{
    const qint64 at = wallClock(date);
    for (Task* task : tasks)
        entryOf(task);
    QHash<GeometricElement*, ElementTasksAt> elements;
    elements.reserve(m_entries.size() * 3);
    const bool linkedOnly = m_project->getOptions().getShowOnlyTasksWithLinkedObjects();
    for (Task* task : tasks) {
        const TaskEntry& entry = m_entries.find(task).value();
        if (!entry.dated)
            continue;
        if (entry.finish < at) {
            task->setStateColor(QColor());
            for (GeometricElement* element : entry.elements) {
                ElementTasksAt& state = elements[element];
                if (!state.finished || entry.finish > state.finish) {
                    state.finished = true;
                    state.finish = entry.finish;
                    state.finishedStyle = entry.style;
                }
            }
        } else if (entry.start <= at) {
            const bool tint = entry.style
                && !(linkedOnly && m_project->getLinkSet()->countLinkedObjects(task) == 0);
            task->setStateColor(tint ? entry.style->active.colour : QColor());
            for (GeometricElement* element : entry.elements) {
                ElementTasksAt& state = elements[element];
                if (!state.active
                    || (entry.style
                        && entry.style->active.type > TaskVisualisationState::TypeNotSet))
                    state.activeStyle = entry.style;
                state.active = true;
            }
        } else {
            task->setStateColor(QColor());
            for (GeometricElement* element : entry.elements) {
                ElementTasksAt& state = elements[element];
                if (!state.starting || entry.start < state.start) {
                    state.starting = true;
                    state.start = entry.start;
                    state.startingStyle = entry.style;
                }
            }
        }
    }

    visible = VisibleLists();
    for (auto it = elements.cbegin(); it != elements.cend(); ++it) {
        GeometricElement* element = it.key();
        const ElementTasksAt& state = it.value();
        if (state.active) {
            // An active task decides alone.
            TaskVisualisation* style = state.activeStyle;
            if (applyMode(element, style, TaskVisualisation::PhaseActive, style->active.type))
                visible.active.append(element);
        } else if (state.finished && state.starting) {
            const int a = state.finishedStyle->after.type;
            const int b = state.startingStyle->before.type;
            const int mode = std::max(a, b);
            // Both colour: the nearer event decides, the finished task on a tie.
            const bool startingDecides = mode == TaskVisualisationState::TypeColor
                && (a != b ? b > a : at - state.finish > state.start - at);
            const bool shown = startingDecides
                ? applyMode(element, state.startingStyle, TaskVisualisation::PhaseBefore, mode)
                : applyMode(element, state.finishedStyle, TaskVisualisation::PhaseAfter, mode);
            if (shown)
                visible.mixed.append(element);
        } else if (state.finished) {
            TaskVisualisation* style = state.finishedStyle;
            if (applyMode(element, style, TaskVisualisation::PhaseAfter, style->after.type))
                visible.finished.append(element);
        } else if (state.starting) {
            TaskVisualisation* style = state.startingStyle;
            if (applyMode(element, style, TaskVisualisation::PhaseBefore, style->before.type))
                visible.notStarted.append(element);
        }
    }
}

void SimulationDecision::applyVisibility(model::IProject& geometry, const VisibleLists& visible)
{
    QSet<model::Element*> shown;
    const QList<const QList<model::Element*>*> lists {
        &visible.finished, &visible.notStarted, &visible.mixed, &visible.active};
    for (const QList<model::Element*>* list : lists) {
        for (model::Element* element : *list)
            shown.insert(element);
    }
    if (!m_shownOnce) {
        if (m_project->getOptions().getHideUnscheduledObjects()) {
            geometry.setVisibleAll(false);
        } else {
            // Only what the schedule decides is hidden; the rest keeps the look it had.
            QList<model::Element*> hide;
            QSet<model::Element*> entered;
            for (const TaskEntry& entry : qAsConst(m_entries)) {
                for (GeometricElement* element : entry.elements) {
                    if (!shown.contains(element) && !entered.contains(element)) {
                        entered.insert(element);
                        hide.append(element);
                    }
                }
            }
            geometry.setVisibleList(hide, false);
        }
        for (const QList<model::Element*>* list : lists)
            geometry.setVisibleList(*list, true);
        m_shownOnce = true;
    } else {
        QList<model::Element*> hide;
        for (model::Element* element : qAsConst(m_shown)) {
            if (!shown.contains(element))
                hide.append(element);
        }
        QList<model::Element*> show;
        for (model::Element* element : qAsConst(shown)) {
            if (!m_shown.contains(element))
                show.append(element);
        }
        geometry.setVisibleList(hide, false);
        geometry.setVisibleList(show, true);
    }
    m_shown = shown;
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
