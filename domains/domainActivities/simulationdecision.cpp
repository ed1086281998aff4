/*
 * Works out, for a date in a schedule, which geometric elements are shown and in which material,
 * from the dates and styles of the tasks linked to them. prepare() drops the state of earlier
 * passes and caches one entry per task; decide() then sorts the tasks into phases, colours the
 * elements and fills the visible lists, and applyVisibility() passes the resulting visibility to
 * the geometry. An index built from the cached entries lets decide() walk flat arrays instead of
 * hashes, and is rebuilt when the task list changes or the saved materials do. saveMaterials() and
 * restoreMaterials() bracket a simulation, so that materials set beforehand come back afterwards.
 */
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

// The project is kept as a plain pointer and read by the later passes, so it has to be non-null
// and outlive this object.
SimulationDecision::SimulationDecision(ActivityProject* project)
    : m_project(project)
{
}

// Records only elements whose material differs from their original one; for the others the
// original material serves as the model colour. It has to run before a pass recolours elements, or
// simulation colours would be saved as the model's.
void SimulationDecision::saveMaterials(const domainGeometry3D::Project& geometry)
{
    m_saved.clear();
    // The index holds copies of the saved materials, so the next decide() has to build it anew.
    m_index.valid = false;
    QList<GeometricElement*> elements;
    geometry.getAllGeometricElements(elements);
    for (GeometricElement* element : qAsConst(elements)) {
        if (element->getMaterial() != element->getOriginalMaterial())
            m_saved.insert(element, element->getMaterial());
    }
}

// Puts back the look that saveMaterials() found. The saved materials are cleared only after the
// loop, because showModelColour() looks each element up in them.
void SimulationDecision::restoreMaterials(const domainGeometry3D::Project& geometry)
{
    QList<GeometricElement*> elements;
    geometry.getAllGeometricElements(elements);
    for (GeometricElement* element : qAsConst(elements))
        showModelColour(element);
    m_saved.clear();
    m_index.valid = false;
}

// An element with a saved material gets that one, any other its original. Both branches compare
// first, so an element that already looks right is not touched.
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

// Milliseconds on a local clock that gives every day 24 hours: Julian day 2 at 01:00 becomes 2 *
// 86400000 + 3600000 = 176400000. Differences therefore follow the clock reading, even across a
// daylight saving change.
qint64 SimulationDecision::wallClock(const QDateTime& date)
{
    // Dates given in UTC or with an offset are compared as the moments they are.
    const QDateTime local = date.timeSpec() == Qt::LocalTime ? date : date.toLocalTime();
    return local.date().toJulianDay() * 86400000 + local.time().msecsSinceStartOfDay();
}

// Computes the entry of a task on first request and keeps it until prepare() clears the cache;
// changes to dates, styles or links in between go unnoticed. The reference points into the cache,
// so read it before asking for a task that may still have to be inserted.
const SimulationDecision::TaskEntry& SimulationDecision::entryOf(Task* task)
{
    auto it = m_entries.find(task);
    if (it != m_entries.end())
        return it.value();
    TaskEntry entry;
    const QDateTime start = m_project->getTaskStart(task);
    const QDateTime finish = m_project->getTaskFinish(task);
    // Both dates are needed. With one missing the task counts as undated and its times are 0,
    // which readers must not use without testing `dated`.
    entry.dated = start.isValid() && finish.isValid();
    entry.start = entry.dated ? wallClock(start) : 0;
    entry.finish = entry.dated ? wallClock(finish) : 0;
    entry.style = m_project->getVisualisationModel().getTaskVisualisation(task, true, nullptr);
    // Elements are collected only for a task with a style. decide() relies on this: any task it
    // reaches through an element has a non-null style to dereference.
    if (entry.style) {
        QSet<model::IObject*> linked;
        m_project->getLinkSet()->getLinkedObjects(task, linked);
        domainGeometry3D::Project* geometry = m_project->getLinkedProject();
        const bool drawParts = geometry && geometry->getPainterOptions().drawParts;
        // One element can be reached several ways, directly, as a part of another element or below
        // a container. The set keeps it to one place in the list, so the index gets one pair per
        // task and element.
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
                // Parts follow their element only when the geometry is painted in parts; the
                // element itself is added in either case.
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
                // Only composite containers stand for the elements below them; a link to any other
                // container adds nothing.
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

// Starts a new run: entries, index and the record of what was shown are dropped, so the next
// applyVisibility() sets visibility from scratch instead of applying differences. The saved
// materials are kept.
void SimulationDecision::prepare(const QList<Task*>& tasks)
{
    m_shown.clear();
    m_shownOthers.clear();
    m_shownOnce = false;
    m_index = ElementIndex();
    m_decided = VisibleLists();
    m_decidedShown.clear();
    m_entries.clear();
    m_entries.reserve(tasks.size());
    for (Task* task : tasks)
        entryOf(task);
}

// Numbers the elements of the dated tasks and lays out the tasks of each in one array, with the
// ranges given by `firstTask`. Cached entries are reused, so a new task list costs only the
// entries it lacks.
void SimulationDecision::indexTasks(const QList<Task*>& tasks)
{
    // What the last pass showed stays shown under the new index.
    QSet<model::Element*> shownBefore = m_shownOthers;
    // The flags in m_shown are positions in the old index, so they are turned back into elements
    // before that index is replaced.
    for (size_t e = 0; e < m_shown.size() && e < m_index.elements.size(); ++e) {
        if (m_shown[e])
            shownBefore.insert(m_index.elements[e]);
    }
    // Fills the cache first; the loop below dereferences the result of find() without testing for
    // a miss.
    for (Task* task : tasks)
        entryOf(task);
    ElementIndex index;
    index.tasks = tasks;
    index.dates.reserve(size_t(tasks.size()));
    index.counted.reserve(size_t(tasks.size()));
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < tasks.size(); ++i) {
        const TaskEntry& entry = m_entries.find(tasks.at(i)).value();
        index.dates.push_back({entry.dated, entry.start, entry.finish, entry.style});
        index.counted.push_back(m_project->getLinkSet()->countLinkedObjects(tasks.at(i)) != 0);
        // Skipped only after its dates and count were stored, so that position i in those arrays
        // remains task i of the list. Elements linked to undated tasks alone get no place in the
        // index.
        if (!entry.dated)
            continue;
        for (GeometricElement* element : entry.elements) {
            auto found = index.position.find(element);
            if (found == index.position.end()) {
                found = index.position.insert(element, int(index.elements.size()));
                index.elements.push_back(element);
            }
            pairs.emplace_back(found.value(), i);
        }
    }
    // The elements in the order the geometry holds them, which is mostly the order of their
    // memory, the others behind them in the order of their first task.
    if (domainGeometry3D::Project* geometry = m_project->getLinkedProject()) {
        QList<GeometricElement*> all;
        geometry->getAllGeometricElements(all);
        QHash<const GeometricElement*, int> held;
        held.reserve(all.size());
        for (int i = 0; i < all.size(); ++i)
            held.insert(all.at(i), i);
        std::vector<std::pair<int, int>> keys;
        keys.reserve(index.elements.size());
        // An element the geometry does not list sorts behind all that it does: with 10 listed
        // elements, number 3 gets the key 13. The second half of the pair remembers the old
        // number.
        for (size_t e = 0; e < index.elements.size(); ++e)
            keys.emplace_back(held.value(index.elements[e], all.size() + int(e)), int(e));
        std::sort(keys.begin(), keys.end());
        std::vector<int> moved(keys.size());
        std::vector<GeometricElement*> sorted(keys.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            // `moved` leads from old number to new one; the pairs and the position hash below are
            // both renumbered to match the sorted elements.
            moved[size_t(keys[k].second)] = int(k);
            sorted[k] = index.elements[size_t(keys[k].second)];
        }
        index.elements = std::move(sorted);
        for (auto& pair : pairs)
            pair.first = moved[size_t(pair.first)];
        for (size_t e = 0; e < index.elements.size(); ++e)
            index.position[index.elements[e]] = int(e);
    }
    // The tasks of each element in list order: a stable count sort of the pairs.
    const size_t count = index.elements.size();
    // Counts are stored one place ahead so that the running sum turns them into start positions.
    // For three elements with 2, 0 and 1 tasks the array goes from 0, 2, 0, 1 to 0, 2, 2, 3: the
    // first owns places 0 and 1, the second none, the third place 2.
    index.firstTask.assign(count + 1, 0);
    for (const auto& pair : pairs)
        ++index.firstTask[size_t(pair.first) + 1];
    for (size_t e = 0; e < count; ++e)
        index.firstTask[e + 1] += index.firstTask[e];
    index.taskOf.resize(pairs.size());
    // The next free place of each element. Pairs were added by ascending task, so each range ends
    // up in list order, which the tie rules in decide() depend on.
    std::vector<int> next(index.firstTask.begin(), index.firstTask.end() - 1);
    for (const auto& pair : pairs)
        index.taskOf[size_t(next[size_t(pair.first)]++)] = pair.second;
    index.modelMaterial.resize(count);
    index.savedMaterial.resize(count);
    for (size_t e = 0; e < count; ++e) {
        GeometricElement* element = index.elements[e];
        const auto saved = m_saved.constFind(element);
        // Whether the material was saved is kept beside it, because the two cases are restored by
        // different calls, setMaterial() and resetMaterial().
        index.savedMaterial[e] = saved != m_saved.cend();
        index.modelMaterial[e]
            = index.savedMaterial[e] ? saved.value() : element->getOriginalMaterial();
    }
    index.valid = true;
    m_index = std::move(index);
    // Carries over what is shown, by position where the new index has the element and by pointer
    // otherwise. Without this the next applyVisibility() would miss elements that have to be
    // hidden.
    m_shown.assign(count, 0);
    m_shownOthers.clear();
    for (model::Element* element : qAsConst(shownBefore)) {
        const int position = m_index.position.value(element, -1);
        if (position >= 0)
            m_shown[size_t(position)] = 1;
        else
            m_shownOthers.insert(element);
    }
    // The last decision was flagged by old positions and no longer fits this index.
    m_decided = VisibleLists();
    m_decidedShown.clear();
}

// Does the work of showModelColour() from the index arrays, without a hash lookup per element. It
// needs an index built after the last change to the saved materials.
void SimulationDecision::showModelColourAt(int index) const
{
    GeometricElement* element = m_index.elements[size_t(index)];
    domainGeometry3D::Material* material = m_index.modelMaterial[size_t(index)];
    if (m_index.savedMaterial[size_t(index)]) {
        if (element->getMaterial() != material)
            element->setMaterial(material);
    } else if (element->getMaterial() != material) {
        element->resetMaterial();
    }
}

// Reads the two-part form that collectShown() writes: a flag for an element in the index,
// membership in the set for one outside it.
bool SimulationDecision::isShown(model::Element* element, const std::vector<char>& flags,
    const QSet<model::Element*>& others) const
{
    const int position = m_index.position.value(element, -1);
    if (position >= 0 && size_t(position) < flags.size())
        return flags[size_t(position)] != 0;
    return others.contains(element);
}

// Turns lists that did not come from the last decide() into flags by position, with elements
// unknown to the index gathered in `others`. The four lists are treated alike, since being in any
// of them means shown.
void SimulationDecision::collectShown(
    const VisibleLists& visible, std::vector<char>& flags, QSet<model::Element*>& others) const
{
    flags.assign(m_index.elements.size(), 0);
    others.clear();
    for (const QList<model::Element*>* list :
        {&visible.finished, &visible.notStarted, &visible.mixed, &visible.active}) {
        for (model::Element* element : *list) {
            const int position = m_index.position.value(element, -1);
            if (position >= 0)
                flags[size_t(position)] = 1;
            else
                others.insert(element);
        }
    }
}

// Adds the task to the list of each of its elements, undated tasks included, unlike in the index.
// Calling it task by task gives each element its tasks in the order of the calls.
void SimulationDecision::collectTaskElements(Task* task, ElementTasks& elements)
{
    const TaskEntry& entry = entryOf(task);
    for (GeometricElement* element : entry.elements)
        elements[element].append(task);
}

// Position of the dated task that finished last before the date, or -1 for none. A finish equal to
// the date does not count, and the first of equals wins: at 100 with finishes 70, 90, 90 the
// distances are 30, 10, 10 and the result is 1.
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

// The mirror of findLastFinished(): the nearest start strictly after the date, the first on a tie,
// -1 for none. At 100 with starts 100, 130, 120 the first is passed over and the result is 2.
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

// Expects tasks already known to be active, as it tests no dates. The first task's style is the
// fallback, even if null, and each later style with a set mode replaces it: with modes unset,
// colour, unset the second wins. An empty list gives null.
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

// Returns whether the element is shown in this mode and sets its material on the way. Only the
// colour mode reads `style` and `phase`.
bool SimulationDecision::applyMode(
    GeometricElement* element, TaskVisualisation* style, int phase, int mode) const
{
    switch (mode) {
    case TaskVisualisationState::TypeColor: {
        domainGeometry3D::Material* material = style->getMaterial(phase);
        // Without a material for the phase the element keeps the one it has and is still shown.
        if (material && element->getMaterial() != material)
            element->setMaterial(material);
        return true;
    }
    case TaskVisualisationState::TypeModelColor:
        showModelColour(element);
        return true;
    case TaskVisualisationState::TypeHide:
        // The material is left as it is; hiding happens in applyVisibility(), for elements missing
        // from the lists.
        return false;
    default:
        // Any other mode, an unset one included, shows the element in its current material.
        return true;
    }
}

bool SimulationDecision::applyModeAt(int index, TaskVisualisation* style, int phase, int mode) const
{
    if (mode == TaskVisualisationState::TypeModelColor) {
        showModelColourAt(index);
        return true;
    }
    return applyMode(m_index.elements[size_t(index)], style, phase, mode);
}

namespace {

// What the tasks of one element say at the date, gathered in the order of the tasks.
struct ElementTasksAt
{
    // The finished task whose finish is nearest (the first on a tie) and the not-started task
    // whose start is nearest.
    bool finished = false;
    // The flags tell whether a time and style below have been filled; a time of 0 alone does not
    // mean that there is none.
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

// Runs in two steps: first each task gets its phase and state colour, then each element combines
// the phases of its tasks. Active tasks take precedence; otherwise finished and not-started ones
// are weighed against each other. Materials change here at once, visibility only in
// applyVisibility().
void SimulationDecision::decide(
    const QList<Task*>& tasks, const QDateTime& date, VisibleLists& visible)
{
    const qint64 at = wallClock(date);
    // Only another task list or changed saved materials lead to a new index here; new dates or
    // links take effect after prepare().
    if (!m_index.valid || m_index.tasks != tasks)
        indexTasks(tasks);
    const bool linkedOnly = m_project->getOptions().getShowOnlyTasksWithLinkedObjects();
    // The phase of every task: 0 undated, 1 finished, 2 active, 3 not started.
    m_phase.assign(size_t(tasks.size()), 0);
    for (int i = 0; i < tasks.size(); ++i) {
        const TaskDates& entry = m_index.dates[size_t(i)];
        if (!entry.dated)
            continue;
        Task* task = tasks.at(i);
        // Both ends belong to the active phase: a task from 10 to 20 is not started at 9, active
        // at 10 and at 20, and finished at 21.
        if (entry.finish < at) {
            m_phase[size_t(i)] = 1;
            task->setStateColor(QColor());
        } else if (entry.start <= at) {
            m_phase[size_t(i)] = 2;
            // With the option for linked tasks only, an active task without linked objects gets
            // the invalid colour, as do tasks in the other phases.
            const bool tint = entry.style && !(linkedOnly && !m_index.counted[size_t(i)]);
            task->setStateColor(tint ? entry.style->active.colour : QColor());
        } else {
            m_phase[size_t(i)] = 3;
            task->setStateColor(QColor());
        }
    }

    visible = VisibleLists();
    const int count = int(m_index.elements.size());
    m_decidedShown.assign(size_t(count), 0);
    for (int e = 0; e < count; ++e) {
        ElementTasksAt state;
        for (int k = m_index.firstTask[size_t(e)]; k < m_index.firstTask[size_t(e) + 1]; ++k) {
            const int i = m_index.taskOf[size_t(k)];
            const TaskDates& entry = m_index.dates[size_t(i)];
            switch (m_phase[size_t(i)]) {
            case 1:
                // The strict comparison keeps the earlier task of the list when two finish
                // together; the not-started case below does the same for starts.
                if (!state.finished || entry.finish > state.finish) {
                    state.finished = true;
                    state.finish = entry.finish;
                    state.finishedStyle = entry.style;
                }
                break;
            case 2:
                if (!state.active
                    || (entry.style
                        && entry.style->active.type > TaskVisualisationState::TypeNotSet))
                    state.activeStyle = entry.style;
                state.active = true;
                break;
            case 3:
                if (!state.starting || entry.start < state.start) {
                    state.starting = true;
                    state.start = entry.start;
                    state.startingStyle = entry.style;
                }
                break;
            default:
                break;
            }
        }
        model::Element* element = m_index.elements[size_t(e)];
        QList<model::Element*>* list = nullptr;
        if (state.active) {
            // An active task decides alone.
            TaskVisualisation* style = state.activeStyle;
            if (applyModeAt(e, style, TaskVisualisation::PhaseActive, style->active.type))
                list = &visible.active;
        } else if (state.finished && state.starting) {
            // The larger mode value of the two wins, whichever task it comes from.
            const int a = state.finishedStyle->after.type;
            const int b = state.startingStyle->before.type;
            const int mode = std::max(a, b);
            // Both colour: the nearer event decides, the finished task on a tie.
            const bool startingDecides = mode == TaskVisualisationState::TypeColor
                && (a != b ? b > a : at - state.finish > state.start - at);
            // For modes other than colour the finished style is passed merely to fill the
            // argument, since applyMode() then ignores it.
            const bool shown = startingDecides
                ? applyModeAt(e, state.startingStyle, TaskVisualisation::PhaseBefore, mode)
                : applyModeAt(e, state.finishedStyle, TaskVisualisation::PhaseAfter, mode);
            if (shown)
                list = &visible.mixed;
        } else if (state.finished) {
            TaskVisualisation* style = state.finishedStyle;
            if (applyModeAt(e, style, TaskVisualisation::PhaseAfter, style->after.type))
                list = &visible.finished;
        } else if (state.starting) {
            TaskVisualisation* style = state.startingStyle;
            if (applyModeAt(e, style, TaskVisualisation::PhaseBefore, style->before.type))
                list = &visible.notStarted;
        }
        if (list) {
            list->append(element);
            m_decidedShown[size_t(e)] = 1;
        }
    }
    // This copy shares its data with the caller's lists, which is how applyVisibility() recognises
    // them. Changing a list detaches it, and its flags are then collected anew.
    m_decided = visible;
}

// The first pass after prepare() sets a full starting state; later passes send only the
// differences from m_shown and m_shownOthers. Those differences hold only if nothing else changes
// the visibility of these elements in between.
void SimulationDecision::applyVisibility(model::IProject& geometry, const VisibleLists& visible)
{
    // The lists of the last pass come with their flags; any others are looked up.
    const bool decided = visible.finished.isSharedWith(m_decided.finished)
        && visible.notStarted.isSharedWith(m_decided.notStarted)
        && visible.mixed.isSharedWith(m_decided.mixed)
        && visible.active.isSharedWith(m_decided.active)
        && m_decidedShown.size() == m_index.elements.size();
    std::vector<char> shown;
    QSet<model::Element*> others;
    if (decided)
        shown = m_decidedShown;
    else
        collectShown(visible, shown, others);
    const QList<const QList<model::Element*>*> lists {
        &visible.finished, &visible.notStarted, &visible.mixed, &visible.active};
    if (!m_shownOnce) {
        if (m_project->getOptions().getHideUnscheduledObjects()) {
            geometry.setVisibleAll(false);
        } else {
            // Only what the schedule decides is hidden; the rest keeps the look it had.
            QList<model::Element*> hide;
            QSet<model::Element*> entered;
            // The entries include undated tasks, so elements linked only to those are hidden here
            // too. Elements shared by tasks are listed once.
            for (const TaskEntry& entry : qAsConst(m_entries)) {
                for (GeometricElement* element : entry.elements) {
                    if (!isShown(element, shown, others) && !entered.contains(element)) {
                        entered.insert(element);
                        hide.append(element);
                    }
                }
            }
            geometry.setVisibleList(hide, false);
        }
        // Has to follow the hiding above, which may have covered the whole geometry.
        for (const QList<model::Element*>* list : lists)
            geometry.setVisibleList(*list, true);
        m_shownOnce = true;
    } else {
        // Only what changed since the last pass: hidden what it showed and this one does not,
        // shown what is new.
        QList<model::Element*> hide;
        QList<model::Element*> show;
        // Brings both flag arrays to one length; added places count as not shown before.
        m_shown.resize(shown.size(), 0);
        for (size_t e = 0; e < shown.size(); ++e) {
            if (m_shown[e] && !shown[e])
                hide.append(m_index.elements[e]);
            else if (!m_shown[e] && shown[e])
                show.append(m_index.elements[e]);
        }
        // Elements outside the index have no flag, so their changes come from comparing the two
        // sets.
        for (model::Element* element : qAsConst(m_shownOthers)) {
            if (!others.contains(element))
                hide.append(element);
        }
        for (model::Element* element : qAsConst(others)) {
            if (!m_shownOthers.contains(element))
                show.append(element);
        }
        geometry.setVisibleList(hide, false);
        geometry.setVisibleList(show, true);
    }
    // Becomes the baseline of the next pass; if the index is rebuilt first, indexTasks()
    // translates it.
    m_shown = std::move(shown);
    m_shownOthers = others;
}

// With steps of a day or more and no time of day in use, midnight is moved to noon so that work
// within that day counts. A task from 08:00 to 17:00 would be not started at 00:00 but is active
// at 12:00.
QDateTime SimulationDecision::simulatedDate(const QDateTime& date, bool withTime, double stepDays)
{
    if (withTime || stepDays < 1.0 || date.time() != QTime(0, 0))
        return date;
    QDateTime noon = date;
    noon.setTime(QTime(12, 0));
    return noon;
}

// The share of the span that has passed at the date, not limited to 0 to 1: for a span of 100
// seconds, 25 seconds in gives 0.25, 150 gives 1.5, and a date before the start a negative value.
double SimulationDecision::animationTime(
    const QDateTime& start, const QDateTime& finish, const QDateTime& date)
{
    const qint64 span = start.secsTo(finish);
    // An empty or reversed span gives 0, which also avoids dividing by zero. Spans count in whole
    // seconds, so one shorter than a second is empty as well.
    if (span <= 0)
        return 0.0;
    return double(start.secsTo(date)) / double(span);
}

} // namespace domainActivities
