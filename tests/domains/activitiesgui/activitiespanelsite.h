#pragma once

#include <domainActivitiesGui/activitieswidget.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainGeometry3D/surface.h>

#include <modelGui/basetreeview.h>

#include <model/objecthierarchy.h>
#include <model/projectservices.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>

#include <QItemSelectionModel>

#include <memory>

namespace activitiesGuiTest {

// An application-wide project that makes schedules as the application does: an empty model
// of the schedule domain named "newTaskModel", added to the activity project. It announces
// elements that go away, as the application's project does.
class ScheduleGlobalProject : public modelTestSupport::TestGlobalProject,
                              public model::IElementRefObservable
{
public:
    model::IModel* createModelByType(int domainBit) override
    {
        if (domainBit != 2 || !activities)
            return nullptr;
        auto* schedule = new domainActivities::TaskModel(
            QStringLiteral("created%1").arg(++created), QStringLiteral("newTaskModel"));
        activities->addModel(schedule);
        return schedule;
    }

    // Containers go with everything below them, as in the application: the elements are
    // taken out of every project, announced, and then deleted, those below their containers
    // first.
    void deleteElements(QList<model::Element*>& elements, bool) override
    {
        QList<model::Element*> all;
        for (model::Element* element : qAsConst(elements))
            collectBelowFirst(element, all);
        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        for (model::IProject* project : getProjects(-1))
            project->deleteObjects(all, removed, taken);
        notifyElementRefObservers(all);
        for (const QSet<model::IProperty*>& values : qAsConst(taken))
            qDeleteAll(values);
        for (model::Element* element : qAsConst(all)) {
            if (model::IContainer* parent = element->getParent())
                parent->removeChild(element);
            deletedNames.append(element->getName());
            delete element;
        }
        elements.clear();
    }

    domainActivities::ActivityProject* activities = nullptr;
    int created = 0;

private:
    static void collectBelowFirst(model::Element* element, QList<model::Element*>& all)
    {
        if (auto* container = dynamic_cast<model::IContainer*>(element))
            for (int i = 0; i < container->childCount(); ++i)
                if (auto* child = dynamic_cast<model::Element*>(container->childAt(i)))
                    collectBelowFirst(child, all);
        if (!all.contains(element))
            all << element;
    }
};

// A geometry project whose selection is what the test picks: without a 3D view the geometry
// domain reports no selected objects of its own.
class PickedGeometry : public domainGeometry3D::Project
{
public:
    using Project::Project;
    void getSelectedObjects(QSet<model::Element*>& elements) const override { elements += picked; }

    QSet<model::Element*> picked;
};

// The schedule panel over two schedules, offscreen, with the prompt service scripted and a
// geometry project whose container "box" holds the surfaces "top" and "side".
//   Schedule A: summary "S" with "T1" and "T2", then "U"; Schedule B: "V".
// Task "T1" is linked to the container.
struct PanelSite
{
    PanelSite()
    {
        previous = basicGui::setPromptService(&prompts);
        global.setProgress(&globalLines);
        global.activities = &project;
        global.addProject(&project);
        global.addProject(&geometry);
        geometry.addModel(geometryModel);
        box->setComposite(true);
        project.setLinkedProject(&geometry);
        scheduleA = addSchedule(QStringLiteral("a"), QStringLiteral("Schedule A"));
        scheduleB = addSchedule(QStringLiteral("b"), QStringLiteral("Schedule B"));
        s = add(scheduleA->getRootTask(), QStringLiteral("S"));
        t1 = add(s, QStringLiteral("T1"));
        t2 = add(s, QStringLiteral("T2"));
        u = add(scheduleA->getRootTask(), QStringLiteral("U"));
        v = add(scheduleB->getRootTask(), QStringLiteral("V"));
        project.getLinkSet()->addLink(
            t1, box, QStringLiteral("user"), QDateTime::currentDateTime());
    }

    ~PanelSite()
    {
        panel.reset();
        project.setLinkedProject(nullptr);
        geometry.removeModel(geometryModel);
        delete geometryModel;
        basicGui::setPromptService(previous);
    }

    // The panel is made on demand, so that a test can change the projects first.
    domainActivitiesGui::ActivitiesWidget* widget()
    {
        if (!panel) {
            panel = std::make_unique<domainActivitiesGui::ActivitiesWidget>(
                &project, &geometry, nullptr, nullptr);
            panel->setProgress(&panelLines);
            panel->treeView()->expandAll();
        }
        return panel.get();
    }

    domainActivities::TaskModel* addSchedule(const QString& id, const QString& name)
    {
        auto* schedule = new domainActivities::TaskModel(id, name);
        project.addModel(schedule);
        return schedule;
    }

    // Each task runs for a day, the n-th from March n + 1 on.
    domainActivities::Task* add(domainActivities::Task* parent, const QString& name)
    {
        domainActivities::Task* task = project.createTask(parent, name, name);
        task->setMode(domainActivities::Task::ModeAutomatic);
        ++added;
        task->setStart(QDateTime(QDate(2026, 3, added + 1), QTime(8, 0)));
        task->setFinish(QDateTime(QDate(2026, 3, added + 2), QTime(8, 0)));
        return task;
    }

    QModelIndex indexOf(model::IContainerObject* node) const
    {
        return project.getObjectHierarchy()->createIndexForObject(0, node);
    }

    void select(const QList<model::IContainerObject*>& nodes)
    {
        QItemSelectionModel* selection = widget()->treeView()->selectionModel();
        selection->clearSelection();
        for (model::IContainerObject* node : nodes)
            selection->select(
                indexOf(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<domainGeometry3D::SceneGraph> scene
        = std::make_unique<domainGeometry3D::SceneGraph>();
    testSupport::ScriptedPrompts prompts;
    basicGui::IPromptService* previous = nullptr;
    testSupport::RecordingProgress globalLines;
    testSupport::RecordingProgress panelLines;
    ScheduleGlobalProject global;
    domainActivities::ActivityProject project {&global};
    PickedGeometry geometry {&global};
    domainGeometry3D::Model* geometryModel = new domainGeometry3D::Model(QStringLiteral("geo"));
    domainGeometry3D::GeometricContainer* box = new domainGeometry3D::GeometricContainer(
        geometryModel->getRoot(), QStringLiteral("box"), QStringLiteral("Box"));
    domainGeometry3D::Surface* top
        = new domainGeometry3D::Surface(box, QStringLiteral("top"), QStringLiteral("Top"));
    domainGeometry3D::Surface* side
        = new domainGeometry3D::Surface(box, QStringLiteral("side"), QStringLiteral("Side"));
    domainActivities::TaskModel* scheduleA = nullptr;
    domainActivities::TaskModel* scheduleB = nullptr;
    domainActivities::Task* s = nullptr;
    domainActivities::Task* t1 = nullptr;
    domainActivities::Task* t2 = nullptr;
    domainActivities::Task* u = nullptr;
    domainActivities::Task* v = nullptr;
    int added = 0;
    std::unique_ptr<domainActivitiesGui::ActivitiesWidget> panel;
};

} // namespace activitiesGuiTest
