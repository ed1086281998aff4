/*
 * Runs the schedule simulation on a 3D view and compares what the view shows at chosen dates with
 * the styles of two tasks. Each test builds the same site, sets the range of the timeline,
 * switches the simulation on, moves the date and switches it off again. Switching on hides objects
 * and dates change their materials, so the tests note the state before and check that switching
 * off brings it back. Without an OpenGL view the site stays unfinished, so each test must check
 * the view before using anything else.
 */
#include "../../view3d/gl/toolsite.h"
#include "../domainActivities/schedulefixture.h"

#include <domainActivities/taskvisualisationmodel.h>
#include <domainActivitiesGui/activitieswidget.h>
#include <domainActivitiesGui/timelinesliderwidget.h>

#include <basicGui/promptservice.h>
#include <model/objectlinks.h>
#include <xqtgl/xqglanimation.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>
#include <memory>

using domainActivities::Task;
using domainActivities::TaskVisualisation;
using domainActivities::TaskVisualisationState;
using domainActivitiesGui::ActivitiesWidget;

namespace {

// The schedule panel on a shown view: task A runs on 2 March, B on 4 March (08:00 to 17:00),
// both hiding their objects before the start, colouring them while they run and showing their
// model colour after. The wall belongs to A, the roof to B; the fence is linked to nothing; the
// locked gate belongs to A and shows "kept" before the simulation (a locked item stays visible).
struct SimulationSite : ToolSite
{
    // The base is built first and may end up without a view. The body then stops at once: the
    // panel, tasks and surfaces stay null and no prompt service is installed, a state the
    // destructor has to cope with.
    SimulationSite()
        : ToolSite(128, geometry3D::Point(20, 0, 0))
    {
        if (!view)
            return;
        wall = addBox(QStringLiteral("wall"), {0, 0, 0}, {1, 1, 1});
        roof = addBox(QStringLiteral("roof"), {0, 0, 2}, {1, 1, 3});
        fence = addBox(QStringLiteral("fence"), {0, 2, 0}, {1, 3, 1});
        gate = addBox(QStringLiteral("gate"), {0, -3, 0}, {1, -2, 1});
        load();
        // A material of its own lets the tests tell whether the gate gets back exactly this one
        // and not some default.
        kept = model->getOrCreateMaterial(QStringLiteral("kept"), QColor(10, 200, 10), 0.0);
        gate->setMaterial(kept);
        site.project->setLocked(gate, true);
        schedule.project.setLinkedProject(site.project.get());
        a = styled(QStringLiteral("A"), at(3, 2, 8), at(3, 2, 17), Qt::blue);
        b = styled(QStringLiteral("B"), at(3, 4, 8), at(3, 4, 17), Qt::green);
        link(a, wall);
        link(a, gate);
        link(b, roof);
        // The scripted prompts replace the service before the panel exists, so a question from the
        // panel cannot open a dialog that blocks the run. The old service is kept for the
        // destructor.
        previous = basicGui::setPromptService(&prompts);
        // The fence stands for what the settings hide while no task names it.
        schedule.project.options().setHideUnscheduledObjects(true);
        panel = std::make_unique<ActivitiesWidget>(&schedule.project, site.project.get(), nullptr, view.get());
    }
    ~SimulationSite()
    {
        // The panel goes first, while the schedule, the view and the scripted prompts it may use
        // still exist. The old service must be back before the prompts member is destroyed;
        // without a view it was never replaced.
        panel.reset();
        if (view)
            basicGui::setPromptService(previous);
    }

    // A style is first added to the visualisation model and then assigned to the task. Each task
    // gets a style of its own, so A and B can be told apart by their active materials.
    Task* styled(const QString& name, const QDateTime& start, const QDateTime& finish, const QColor& colour)
    {
        Task* task = schedule.add(nullptr, name, 0, Task::ModeManual);
        task->setStart(start);
        task->setFinish(finish);
        auto* style = new TaskVisualisation(name);
        style->before.type = TaskVisualisationState::TypeHide;
        style->active.type = TaskVisualisationState::TypeColor;
        style->active.colour = colour;
        style->after.type = TaskVisualisationState::TypeModelColor;
        schedule.project.getVisualisationModel().addVisualisation(style);
        schedule.project.getVisualisationModel().setTaskVisualisation(task, style);
        return task;
    }
    void link(Task* task, model::IObject* object)
    {
        schedule.project.getLinkSet()->addLink(task, object, QStringLiteral("u"), at(3, 1, 0));
    }
    // isVisible gives a number, and only values above 0 count as visible here.
    bool visible(domainGeometry3D::GeometricElement* element) const
    {
        return site.project->isVisible(element) > 0;
    }
    // The result is dereferenced without a check, so the task must have been given a style. Tests
    // compare the returned pointer with the material of a linked element, not just the colour.
    domainGeometry3D::Material* activeMaterial(Task* task)
    {
        return schedule.project.getVisualisationModel().getTaskVisualisation(task, false, nullptr)->getActiveMaterial();
    }

    ScheduleProjectFixture schedule;
    testSupport::ScriptedPrompts prompts;
    basicGui::IPromptService* previous = nullptr;
    std::unique_ptr<ActivitiesWidget> panel;
    domainGeometry3D::Surface* wall = nullptr;
    domainGeometry3D::Surface* roof = nullptr;
    domainGeometry3D::Surface* fence = nullptr;
    domainGeometry3D::Surface* gate = nullptr;
    domainGeometry3D::Material* kept = nullptr;
    Task* a = nullptr;
    Task* b = nullptr;
};

} // namespace

class TestActivitiesSimulation : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void simulationShowsTheStateAtTheDateAndRestoresTheModel()
    {
        SimulationSite s;
        if (!s.view)
            QSKIP("no OpenGL view on this display");
        // Taken before the simulation starts, as the pointer to compare with after A's finish and
        // after switching off.
        const domainGeometry3D::Material* wallMaterial = s.wall->getMaterial();
        QSignalSpy dates(s.panel.get(), &ActivitiesWidget::dateChanged);
        s.panel->timelineSlider()->setRange(at(3, 2, 8), at(3, 4, 17));
        s.panel->switchSimulation(true);
        QVERIFY(s.panel->isSimulationActive());
        QCOMPARE(dates.size(), 1);
        // Switching on emits one date, a day before the range starts: 1 March 08:00 for a range
        // from 2 March 08:00. Both tasks are still ahead at that moment, so their objects are
        // hidden.
        QCOMPARE(s.panel->currentDate(), at(3, 1, 8));
        // The scene leaves a locked item's visibility alone.
        for (auto* element : {s.wall, s.roof, s.fence})
            QVERIFY(!s.visible(element));

        // At noon on 2 March A runs from 08:00 to 17:00 and B has not begun. The wall appears in
        // A's material, the roof stays hidden and the fence is hidden by the option for
        // unscheduled objects.
        s.panel->setCurrentDateTime(at(3, 2, 12));
        QCOMPARE(s.panel->currentDate(), at(3, 2, 12));
        QCOMPARE(dates.last().at(0).toDateTime(), at(3, 2, 12));
        QVERIFY(s.visible(s.wall));
        QVERIFY(s.visible(s.gate));
        QVERIFY(!s.visible(s.roof));
        QVERIFY(!s.visible(s.fence));
        QCOMPARE(s.wall->getMaterial(), s.activeMaterial(s.a));
        // The lock guards only the visibility: the gate still takes on the colour of its running
        // task.
        QCOMPARE(s.gate->getMaterial(), s.activeMaterial(s.a));
        QCOMPARE(s.a->getStateColor(), QColor(Qt::blue));
        // The simulation adds one post painter to the view, which has to be gone again after
        // switching off.
        QVERIFY(s.view->getPostPainterList().size() == 1);

        // After A's finish its objects show their model colour again.
        s.panel->setCurrentDateTime(at(3, 4, 9));
        QCOMPARE(s.wall->getMaterial(), wallMaterial);
        QCOMPARE(s.gate->getMaterial(), s.kept);
        QCOMPARE(s.roof->getMaterial(), s.activeMaterial(s.b));
        // Going back in time must work too. It also makes the check below stricter, since at this
        // date the wall and the gate carry A's material and the roof is hidden, so switching off
        // has something to restore.
        s.panel->setCurrentDateTime(at(3, 2, 12));

        s.panel->switchSimulation(false);
        QVERIFY(!s.panel->isSimulationActive());
        for (auto* element : {s.wall, s.roof, s.fence, s.gate})
            QVERIFY(s.visible(element));
        QCOMPARE(s.wall->getMaterial(), wallMaterial);
        QCOMPARE(s.gate->getMaterial(), s.kept);
        // An invalid colour means that the task has no state colour, as opposed to any real one.
        QVERIFY(!s.a->getStateColor().isValid());
        QVERIFY(s.view->getPostPainterList().isEmpty());
        // Dates while the simulation is off change nothing.
        s.panel->setCurrentDateTime(at(3, 4, 9));
        // The date of the last step before switching off still stands, as the later call was
        // ignored.
        QCOMPARE(s.panel->currentDate(), at(3, 2, 12));
        QCOMPARE(s.prompts.unexpectedPrompts(), 0);
    }

    // A second switch-on (a script, a repeated click) must not take the simulation's hidden
    // objects for the model's own visibility.
    void switchingOnTwiceRestoresTheFirstVisibility()
    {
        SimulationSite s;
        if (!s.view)
            QSKIP("no OpenGL view on this display");
        s.panel->timelineSlider()->setRange(at(3, 2, 8), at(3, 4, 17));
        s.panel->switchSimulation(true);
        // Confirms that something is hidden when the second call comes; otherwise a wrongly saved
        // visibility would go unnoticed.
        QVERIFY(!s.visible(s.fence));
        s.panel->switchSimulation(true);
        QVERIFY(s.panel->isSimulationActive());
        s.panel->switchSimulation(false);
        for (auto* element : {s.wall, s.roof, s.fence, s.gate})
            QVERIFY(s.visible(element));
    }

    // An object deleted while the simulation runs leaves its links first; later dates must not
    // touch it.
    void objectDeletedDuringTheRunIsForgotten()
    {
        SimulationSite s;
        if (!s.view)
            QSKIP("no OpenGL view on this display");
        s.panel->timelineSlider()->setRange(at(3, 2, 8), at(3, 4, 17));
        s.panel->switchSimulation(true);
        s.panel->setCurrentDateTime(at(3, 2, 12));
        QVERIFY(s.visible(s.wall));
        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        const QList<model::Element*> going {s.wall};
        // The links go first, through the schedule, then the element itself. Both calls only
        // collect what has to go in the two containers; the test deletes it further down.
        s.schedule.project.deleteObjects(going, removed, taken, nullptr);
        s.site.project->deleteObjects(going, removed, taken, nullptr);
        QVERIFY(removed.contains(s.wall));
        // The project announces the elements that go before it deletes them.
        s.panel->onElementRefs(going);
        qDeleteAll(removed);
        for (const QSet<model::IProperty*>& values : qAsConst(taken))
            qDeleteAll(values);
        // The surface no longer exists, so the last loop leaves it out as well.
        s.wall = nullptr;

        // A still runs at 13:00, so the panel visits A's objects again and should find only the
        // gate.
        s.panel->setCurrentDateTime(at(3, 2, 13));
        QVERIFY(s.visible(s.gate));
        // By now A has finished and B runs, so the step takes A's objects back to their model
        // colour, the point where a remembered wall would be touched.
        s.panel->setCurrentDateTime(at(3, 4, 12));
        QCOMPARE(s.roof->getMaterial(), s.activeMaterial(s.b));
        s.panel->switchSimulation(false);
        for (auto* element : {s.roof, s.fence, s.gate})
            QVERIFY(s.visible(element));
    }

    void cameraPathWithoutProjectSpanStaysAtItsStart()
    {
        SimulationSite s;
        if (!s.view)
            QSKIP("no OpenGL view on this display");
        // One milestone: the project starts and finishes at the same moment.
        s.b->setStart(s.a->getStart());
        s.b->setFinish(s.a->getStart());
        s.a->setFinish(s.a->getStart());
        xqtgl::xQGLAnimation path;
        path.setName(QStringLiteral("Orbit"));
        // The keyframes are at 5 / 50 = 0.1 and 50 / 50 = 1.0, with the eye at x = 5 and x = 50,
        // so the x value tells how far along the path the camera is.
        for (double x : {5.0, 50.0}) {
            auto* keyframe = new xqtgl::AnimationKeyframe;
            keyframe->time = x / 50.0;
            keyframe->viewpoint.camera.setEye(geometry3D::Point(x, 1, 1));
            path.addCamera(keyframe);
        }
        s.view->addAnimation(0, path);
        s.schedule.project.options().setShowAnimation(true);
        // The path is chosen by name, so this has to match the name set on the animation.
        s.schedule.project.options().setAnimationName(QStringLiteral("Orbit"));
        s.panel->switchSimulation(true);
        s.panel->setCurrentDateTime(at(3, 2, 8));
        const geometry3D::Point eye = s.view->getCamera().getEye();
        // All three coordinates are checked, because a value that is not a number could also enter
        // through y or z, which the comparison of x below would miss.
        QVERIFY(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z));
        QCOMPARE(eye.x, 5.0);
        s.panel->switchSimulation(false);
    }
};

VELMAR_TEST(TestActivitiesSimulation)

#include "tst_activitiessimulation.moc"
