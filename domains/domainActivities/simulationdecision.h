#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>

#include <vector>

namespace model {
class Element;
class IProject;
} // namespace model
namespace domainGeometry3D {
class GeometricElement;
class Material;
class Project;
} // namespace domainGeometry3D

namespace domainActivities {

class ActivityProject;
class Task;
class TaskVisualisation;

// One 4D visualisation pass without drawing: at a date it gives every geometric element linked
// to a simulated task the material that the deciding task's style prescribes for the task's
// phase, tints the rows of the running tasks and answers which elements are to be shown, which
// applyVisibility makes the only visible ones.
//
// The materials an element showed before the simulation (its model colour, when that differs
// from its original material) are kept here between saveMaterials and restoreMaterials.
class SimulationDecision
{
public:
    using ElementTasks = QHash<domainGeometry3D::GeometricElement*, QList<Task*>>;
    using SavedMaterials = QHash<domainGeometry3D::GeometricElement*, domainGeometry3D::Material*>;

    // The elements to show, one list per decision pass.
    struct VisibleLists
    {
        QList<model::Element*> finished;
        QList<model::Element*> notStarted;
        QList<model::Element*> mixed;
        QList<model::Element*> active;
    };

    // Without a project the decision belongs to no run.
    explicit SimulationDecision(ActivityProject* project);
    ActivityProject* project() const { return m_project; }

    // Records the current material of every geometric element of the geometry project that
    // shows another one than its original material, locked elements included, so that every
    // element gets its own look back at the end.
    void saveMaterials(const domainGeometry3D::Project& geometry);
    // Every geometric element gets its recorded material back, else its original one; the
    // record is emptied.
    void restoreMaterials(const domainGeometry3D::Project& geometry);
    const SavedMaterials& getSavedMaterials() const { return m_saved; }
    void setSavedMaterials(const SavedMaterials& saved)
    {
        m_saved = saved;
        m_index.valid = false;
    }

    // Reads the dates, styles and linked elements of the run's tasks once; a pass reads those
    // of a task it meets for the first time. Links and dates changed during a run take effect
    // with the next run.
    void prepare(const QList<Task*>& tasks);
    // The pass at the date over the simulation tasks (in tree order): finished before the
    // date, active at it (both ends included), not started after it.
    void decide(const QList<Task*>& tasks, const QDateTime& date, VisibleLists& visible);
    // Makes the lists the geometry's visible objects: the first time after prepare by hiding
    // the elements the run's tasks decide (everything, with the option to hide unscheduled
    // objects) and showing the lists, later by hiding what the last pass showed and this one
    // does not, and showing what is new, so that a small step costs little.
    void applyVisibility(model::IProject& geometry, const VisibleLists& visible);

    // Enters the task under each element it decides: the linked geometric elements (with the
    // geometry's drawParts option also their composite parts) and every geometric element
    // below a linked composite container. Each element's list holds each task once, in the
    // order of entry.
    void collectTaskElements(Task* task, ElementTasks& elements);
    // Among the tasks finished before the date, the one whose finish is nearest to it (the
    // earlier in the list on a tie); -1 when none.
    int findLastFinishedTask(const QDateTime& date, const QList<Task*>& tasks);
    // Among the tasks starting after the date, the one whose start is nearest to it; -1 when
    // none.
    int findNextStartingTask(const QDateTime& date, const QList<Task*>& tasks);
    // The style of the first task, replaced by that of every later task whose active state is
    // set; null for an empty list.
    TaskVisualisation* findActiveVisualisation(const QList<Task*>& tasks);

    // With startFinishWithTime off and a step of at least one day, midnight is simulated as
    // noon of that day.
    static QDateTime simulatedDate(const QDateTime& date, bool withTime, double stepDays);
    // Where the date lies between the project start (0) and finish (1) along a camera path; 0
    // for a project without span.
    static double animationTime(
        const QDateTime& start, const QDateTime& finish, const QDateTime& date);

private:
    // Start and finish as local wall-clock milliseconds, so that a pass needs no time-zone
    // lookups.
    struct TaskEntry
    {
        bool dated = false;
        qint64 start = 0;
        qint64 finish = 0;
        TaskVisualisation* style = nullptr;
        QList<domainGeometry3D::GeometricElement*> elements;
    };
    static qint64 wallClock(const QDateTime& date);
    struct TaskDates
    {
        bool dated = false;
        qint64 start = 0;
        qint64 finish = 0;
        TaskVisualisation* style = nullptr;
    };
    // The elements of one list of tasks, each with its tasks in list order, read once for the
    // passes over that list: a pass then walks arrays, element by element.
    struct ElementIndex
    {
        bool valid = false;
        QList<Task*> tasks;
        // The dates and style of every task of the list, in list order.
        std::vector<TaskDates> dates;
        std::vector<bool> counted;
        std::vector<domainGeometry3D::GeometricElement*> elements;
        // The tasks of element e are taskOf[firstTask[e]] to taskOf[firstTask[e + 1]].
        std::vector<int> firstTask;
        std::vector<int> taskOf;
        // The material of the model colour: the saved one, else the original.
        std::vector<domainGeometry3D::Material*> modelMaterial;
        std::vector<char> savedMaterial;
        QHash<const model::Element*, int> position;
    };
    const TaskEntry& entryOf(Task* task);
    void indexTasks(const QList<Task*>& tasks);
    // Whether the element is among the shown ones: the flags of the indexed elements, the set
    // of the others.
    bool isShown(model::Element* element, const std::vector<char>& flags,
        const QSet<model::Element*>& others) const;
    // Collects the listed elements as flags of the indexed ones and a set of the others.
    void collectShown(
        const VisibleLists& visible, std::vector<char>& flags, QSet<model::Element*>& others) const;
    void showModelColourAt(int index) const;
    bool applyModeAt(int index, TaskVisualisation* style, int phase, int mode) const;
    int findLastFinished(qint64 date, const QList<Task*>& tasks);
    int findNextStarting(qint64 date, const QList<Task*>& tasks);
    // Applies the mode of the style's state of the phase; true when the element is to be shown.
    bool applyMode(domainGeometry3D::GeometricElement* element, TaskVisualisation* style, int phase,
        int mode) const;
    void showModelColour(domainGeometry3D::GeometricElement* element) const;

    ActivityProject* m_project;
    SavedMaterials m_saved;
    QHash<Task*, TaskEntry> m_entries;
    ElementIndex m_index;
    // What the last pass showed, as flags of the indexed elements and a set of the others;
    // none since prepare until the first pass.
    std::vector<char> m_shown;
    QSet<model::Element*> m_shownOthers;
    bool m_shownOnce = false;
    // The lists of the last pass with the flags of the elements they hold: a visibility
    // change of the same lists needs no look-up.
    VisibleLists m_decided;
    std::vector<char> m_decidedShown;
    std::vector<char> m_phase;
};

} // namespace domainActivities
