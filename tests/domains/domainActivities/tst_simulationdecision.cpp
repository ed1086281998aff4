/*
 * Checks the decisions behind one simulation step: from a list of tasks and a date, decide sorts
 * linked elements into visible lists, gives them materials and tints the task rows, and
 * applyVisibility then carries the lists to the geometry project. The tests share DecisionSite,
 * which joins a schedule of three styled tasks to a model of three cubes, and they vary the style
 * types, links, options and dates. Saving and restoring materials frames a run: saving comes
 * before the first decision and restoring after the last. The date helpers for nearest tasks, noon
 * steps and camera time are tested separately at the end.
 */
#include "schedulefixture.h"

#include "../../scene/projectfixtures.h"

#include <domainActivities/simulationdecision.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <domainGeometry3D/material.h>
#include <model/objectlinks.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainActivities::SimulationDecision;
using domainActivities::Task;
using domainActivities::TaskVisualisation;
using domainActivities::TaskVisualisationState;
using domainGeometry3D::Material;

namespace {

// Three styled tasks over one model of cubes: A on 2 March, C inside A, B on 4 March, all
// 08:00 to 17:00 (C 10:00 to 16:00). Every style hides before the start and colours the other
// two phases. The first cube shows "previous", a material an earlier date gave it.
struct DecisionSite
{
    DecisionSite()
    {
        house = site.addModel(QStringLiteral("house"), 3);
        // Ties the schedule to the geometry before any link is made or any decision taken.
        f.project.setLinkedProject(site.project.get());
        a = styled(QStringLiteral("A"), at(3, 2, 8), at(3, 2, 17));
        b = styled(QStringLiteral("B"), at(3, 4, 8), at(3, 4, 17));
        c = styled(QStringLiteral("C"), at(3, 2, 10), at(3, 2, 16));
        QList<domainGeometry3D::GeometricElement*> all;
        site.project->getAllGeometricElements(all);
        cubes = all;
        // The initial material is what "model colour" falls back on when no materials were saved
        // for the run.
        for (domainGeometry3D::GeometricElement* cube : qAsConst(cubes))
            cube->setInitialMaterial(&original);
    }

    // Adds a task with its own style, so that a test can change one task's phases without touching
    // the others. No colours are set here; the tests tell materials apart by identity.
    Task* styled(const QString& name, const QDateTime& start, const QDateTime& finish)
    {
        Task* task = f.add(nullptr, name, 0, Task::ModeManual);
        task->setStart(start);
        task->setFinish(finish);
        auto* style = new TaskVisualisation(name);
        style->before.type = TaskVisualisationState::TypeHide;
        style->active.type = TaskVisualisationState::TypeColor;
        style->after.type = TaskVisualisationState::TypeColor;
        f.project.getVisualisationModel().addVisualisation(style);
        f.project.getVisualisationModel().setTaskVisualisation(task, style);
        return task;
    }

    // Looks the style up anew through the model, the way the task was assigned to it, so changes
    // made through the result reach the simulation.
    TaskVisualisation* style(Task* task)
    {
        return f.project.getVisualisationModel().getTaskVisualisation(task, false, nullptr);
    }

    void link(Task* task, model::IObject* object)
    {
        f.project.getLinkSet()->addLink(task, object, QStringLiteral("u"), at(3, 1, 0));
    }

    // "original", "previous", "saved", or the task letter and phase number of a style material.
    Material* material(const QString& name)
    {
        if (name == QLatin1String("original"))
            return &original;
        if (name == QLatin1String("previous"))
            return &previous;
        if (name == QLatin1String("saved"))
            return &saved;
        // "B1" is read as task B and phase 1, the material B's style has before its start. Any
        // first letter other than A or B means C, and the rest of the name must be a phase number.
        Task* task = name.at(0) == QLatin1Char('A') ? a : name.at(0) == QLatin1Char('B') ? b : c;
        return style(task)->getMaterial(name.mid(1).toInt());
    }

    ScheduleProjectFixture f;
    projectFixtures::Site site;
    domainGeometry3D::Model* house = nullptr;
    Task* a = nullptr;
    Task* b = nullptr;
    Task* c = nullptr;
    QList<domainGeometry3D::GeometricElement*> cubes;
    Material original {nullptr, QStringLiteral("m0"), QStringLiteral("original")};
    Material previous {nullptr, QStringLiteral("m1"), QStringLiteral("previous")};
    Material saved {nullptr, QStringLiteral("m2"), QStringLiteral("saved")};
};

// An element counts as shown if it stands in at least one of the four lists; hiding means being
// left out of all of them.
bool listed(const SimulationDecision::VisibleLists& lists, model::Element* element)
{
    return lists.finished.contains(element) || lists.notStarted.contains(element)
        || lists.mixed.contains(element) || lists.active.contains(element);
}

} // namespace

// The _data slots supply rows for the slots of the same name; each row runs with a newly built
// site.
class TestSimulationDecision : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    // What the first cube shows: its tasks (letters), the modes of A's after-finish, B's
    // before-start and C's active state, the date, then whether it is shown and in which
    // material.
    void elementLook_data()
    {
        // The three mode columns are applied in each row, even when the row links no task that
        // uses them. Hidden rows expect "previous", since hiding leaves the material as it was.
        QTest::addColumn<QString>("tasks");
        QTest::addColumn<int>("aAfter");
        QTest::addColumn<int>("bBefore");
        QTest::addColumn<int>("cActive");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("material");
        const int unset = TaskVisualisationState::TypeNotSet;
        const int hide = TaskVisualisationState::TypeHide;
        const int model = TaskVisualisationState::TypeModelColor;
        const int color = TaskVisualisationState::TypeColor;
        // The first three rows pin the limits of the active phase: 08:00 and 17:00 both give A2,
        // and 17:01 gives A3.
        QTest::newRow("active at its start")
            << "A" << color << hide << color << at(3, 2, 8) << true << "A2";
        QTest::newRow("active at its finish")
            << "A" << color << hide << color << at(3, 2, 17) << true << "A2";
        QTest::newRow("finished one minute after")
            << "A" << color << hide << color << at(3, 2, 17, 1) << true << "A3";
        QTest::newRow("finished hides")
            << "A" << hide << hide << color << at(3, 3, 8) << false << "previous";
        QTest::newRow("finished in model colour")
            << "A" << model << hide << color << at(3, 3, 8) << true << "original";
        // An unset phase differs from hiding: the cube stays visible and keeps the material it
        // had.
        QTest::newRow("finished unset keeps")
            << "A" << unset << hide << color << at(3, 3, 8) << true << "previous";
        QTest::newRow("not started hides")
            << "B" << color << hide << color << at(3, 3, 8) << false << "previous";
        QTest::newRow("not started colours")
            << "B" << color << color << color << at(3, 3, 8) << true << "B1";
        // A has finished and B runs at 09:00 on 4 March; a running task decides over one that is
        // over.
        QTest::newRow("active beats finished")
            << "AB" << color << hide << color << at(3, 4, 9) << true << "B2";
        // From here A is finished and B not yet started, and the nearer date decides. On 3 March
        // at 09:00, A's finish is 16 hours back and B's start 23 hours ahead, so A3 wins.
        QTest::newRow("mixed: nearer finish")
            << "AB" << color << color << color << at(3, 3, 9) << true << "A3";
        // A's finish is now 38 hours back and B's start one hour ahead, which gives B1.
        QTest::newRow("mixed: nearer start")
            << "AB" << color << color << color << at(3, 4, 7) << true << "B1";
        // The gap from 2 March 17:00 to 4 March 08:00 is 39 hours; half of it, 19.5 hours, ends on
        // 3 March at 12:30. A tie goes to the finished task.
        QTest::newRow("mixed: halfway takes finished")
            << "AB" << color << color << color << at(3, 3, 12, 30) << true << "A3";
        QTest::newRow("mixed: hide beats unset")
            << "AB" << hide << unset << color << at(3, 3, 9) << false << "previous";
        // At this date A is the nearer task, yet B1 is expected: a state with a colour of its own
        // outranks the model colour before distance matters.
        QTest::newRow("mixed: colour beats model colour")
            << "AB" << model << color << color << at(3, 3, 9) << true << "B1";
        QTest::newRow("mixed: both model colour")
            << "AB" << model << model << color << at(3, 3, 9) << true << "original";
        // A and C both run at 12:00. C's active state is unset here and does not take part, so A
        // decides; in the next row C is set and takes over.
        QTest::newRow("two active: only first set")
            << "AC" << color << hide << unset << at(3, 2, 12) << true << "A2";
        QTest::newRow("two active: later set decides")
            << "AC" << color << hide << color << at(3, 2, 12) << true << "C2";
    }
    void elementLook()
    {
        QFETCH(QString, tasks);
        QFETCH(int, aAfter);
        QFETCH(int, bBefore);
        QFETCH(int, cActive);
        QFETCH(QDateTime, date);
        QFETCH(bool, visible);
        QFETCH(QString, material);
        DecisionSite s;
        s.style(s.a)->after.type = aAfter;
        s.style(s.b)->before.type = bBefore;
        s.style(s.c)->active.type = cActive;
        domainGeometry3D::GeometricElement* cube = s.cubes.first();
        for (QChar letter : tasks)
            s.link(letter == QLatin1Char('A') ? s.a : letter == QLatin1Char('B') ? s.b : s.c, cube);
        // Set after the initial material, so that "kept", "model colour" and "coloured" lead to
        // three different results.
        cube->setMaterial(&s.previous);
        SimulationDecision decision(&s.f.project);
        SimulationDecision::VisibleLists lists;
        // The tasks go in regardless of the row's letters; only the linked ones can affect the
        // cube.
        decision.decide({s.a, s.b, s.c}, date, lists);
        QCOMPARE(listed(lists, cube), visible);
        // Names are compared first because they make a failure readable; the pointers below then
        // prove it is the very same material.
        QCOMPARE(cube->getMaterial()->getName(), s.material(material)->getName());
        QCOMPARE(cube->getMaterial(), s.material(material));
        // The second cube has no link, so it must not turn up in a list.
        QVERIFY(!listed(lists, s.cubes.at(1)));
    }

    void activeRowsAreTinted()
    {
        DecisionSite s;
        s.link(s.a, s.cubes.first());
        s.style(s.a)->active.colour = Qt::blue;
        s.style(s.c)->active.colour = Qt::green;
        // A tint from an earlier date. B has not started on 2 March, so the decision has to clear
        // it.
        s.b->setStateColor(Qt::yellow);
        SimulationDecision decision(&s.f.project);
        SimulationDecision::VisibleLists lists;
        // C has no linked element and is still tinted, as it runs at 12:00. With the option below
        // switched on, the same call leaves it without a tint.
        decision.decide({s.a, s.b, s.c}, at(3, 2, 12), lists);
        QCOMPARE(s.a->getStateColor(), QColor(Qt::blue));
        QCOMPARE(s.c->getStateColor(), QColor(Qt::green));
        QVERIFY(!s.b->getStateColor().isValid());
        s.f.project.options().setShowOnlyTasksWithLinkedObjects(true);
        decision.decide({s.a, s.b, s.c}, at(3, 2, 12), lists);
        QCOMPARE(s.a->getStateColor(), QColor(Qt::blue));
        QVERIFY(!s.c->getStateColor().isValid());
    }

    void tasksReachElementsBelowCompositeContainers()
    {
        DecisionSite s;
        // Two branches under the root: a plain container with cube p directly inside, and a
        // composite one with cube q a level deeper, below "deep".
        auto* plain = projectFixtures::Site::addContainer(
            s.house, s.house->getRoot(), QStringLiteral("plain"));
        auto* composite = projectFixtures::Site::addContainer(
            s.house, s.house->getRoot(), QStringLiteral("comp"));
        composite->setComposite(true);
        auto* inPlain = projectFixtures::Site::addCube(s.house, plain, QStringLiteral("p"));
        auto* deep
            = projectFixtures::Site::addContainer(s.house, composite, QStringLiteral("deep"));
        auto* inComposite = projectFixtures::Site::addCube(s.house, deep, QStringLiteral("q"));
        // The link to the plain container contributes nothing. The other two both lead to q, once
        // through the composite and once directly, and the task must still be listed for q only
        // once.
        s.link(s.a, plain);
        s.link(s.a, composite);
        s.link(s.a, inComposite);
        SimulationDecision decision(&s.f.project);
        SimulationDecision::ElementTasks elements;
        decision.collectTaskElements(s.a, elements);
        QCOMPARE(elements.value(inComposite), QList<Task*> {s.a});
        QVERIFY(!elements.contains(inPlain));
        QCOMPARE(elements.size(), 1);
    }

    // Dates written with another offset from UTC are the same moments as local ones.
    void datesInAnyZoneCompareAsMoments()
    {
        DecisionSite s;
        s.style(s.a)->active.colour = Qt::blue;
        // Rewrites the same moments with an offset of five hours, 18000 seconds, from UTC.
        // Comparing the written day and hour in place of the moment would move the task unless
        // local time has that same offset.
        s.a->setStart(s.a->getStart().toOffsetFromUtc(5 * 3600));
        s.a->setFinish(s.a->getFinish().toOffsetFromUtc(5 * 3600));
        SimulationDecision decision(&s.f.project);
        SimulationDecision::VisibleLists lists;
        decision.decide({s.a}, at(3, 2, 12), lists);
        QCOMPARE(s.a->getStateColor(), QColor(Qt::blue));
        // Both searches return an index into the list that was passed in, not a task.
        QCOMPARE(decision.findLastFinishedTask(at(3, 2, 18), {s.a}), 0);
        QCOMPARE(decision.findNextStartingTask(at(3, 2, 7), {s.a}), 0);
    }

    void nearestTasksTieToTheEarlierInTheList()
    {
        DecisionSite s;
        // C gets exactly A's dates, so the two tie in both searches.
        s.c->setFinish(s.a->getFinish());
        s.c->setStart(s.a->getStart());
        SimulationDecision decision(&s.f.project);
        // A stands at index 1 and C at index 2 with the same finish; the earlier index wins. In
        // the search for the next start the list has C ahead of A, and C's index 1 is returned.
        QCOMPARE(decision.findLastFinishedTask(at(3, 3, 0), {s.b, s.a, s.c}), 1);
        // At 17:00 A is still active, not finished, so there is no finished task and the result is
        // -1.
        QCOMPARE(decision.findLastFinishedTask(at(3, 2, 17), {s.a, s.b}), -1);
        QCOMPARE(decision.findNextStartingTask(at(3, 1, 0), {s.b, s.c, s.a}), 1);
        // B starts at exactly this moment and therefore no longer counts as a task still to start.
        QCOMPARE(decision.findNextStartingTask(at(3, 4, 8), {s.a, s.b}), -1);
        // An empty list of candidates yields null.
        QVERIFY(!decision.findActiveVisualisation({}));
    }

    void endGivesEveryElementItsOwnMaterialBack()
    {
        DecisionSite s;
        domainGeometry3D::GeometricElement* locked = s.cubes.at(0);
        domainGeometry3D::GeometricElement* coloured = s.cubes.at(1);
        // Two cubes show "saved" in place of their initial material, while the third keeps the
        // initial one, so the test can tell a restored material from a reset one.
        coloured->setMaterial(&s.saved);
        locked->setMaterial(&s.saved);
        s.site.project->setView(projectFixtures::someView(), nullptr);
        // The lock concerns the user's view of the geometry: the simulation still colours this
        // cube, and restoring must reach it as well.
        s.site.project->setLocked(locked, true);
        for (domainGeometry3D::GeometricElement* cube : qAsConst(s.cubes))
            s.link(s.a, cube);
        SimulationDecision decision(&s.f.project);
        // Must run before the first decision. Afterwards the cubes already show simulation
        // colours, and those would be saved instead.
        decision.saveMaterials(*s.site.project);
        SimulationDecision::VisibleLists lists;
        decision.decide({s.a}, at(3, 2, 12), lists);
        QCOMPARE(locked->getMaterial(), s.material(QStringLiteral("A2")));
        // Model colour while the simulation runs is the material shown before it.
        s.style(s.a)->active.type = TaskVisualisationState::TypeModelColor;
        decision.decide({s.a}, at(3, 2, 12), lists);
        QCOMPARE(coloured->getMaterial(), &s.saved);
        QCOMPARE(s.cubes.at(2)->getMaterial(), &s.original);
        // Colours the cubes again, so that restoring has something to undo.
        s.style(s.a)->active.type = TaskVisualisationState::TypeColor;
        decision.decide({s.a}, at(3, 2, 12), lists);
        decision.restoreMaterials(*s.site.project);
        QCOMPARE(locked->getMaterial(), &s.saved);
        QCOMPARE(coloured->getMaterial(), &s.saved);
        QCOMPARE(s.cubes.at(2)->getMaterial(), &s.original);
        // Restoring also empties the store, so nothing from this run can leak into the next.
        QVERIFY(decision.getSavedMaterials().isEmpty());
    }

    // The first pass hides what the tasks decide (the third cube, named by no task, only when
    // the options say so); later passes hide what is no longer decided shown.
    void visibilityFollowsThePasses_data()
    {
        QTest::addColumn<bool>("hideUnscheduled");
        QTest::newRow("unscheduled stay") << false;
        QTest::newRow("unscheduled hidden") << true;
    }

    void visibilityFollowsThePasses()
    {
        QFETCH(bool, hideUnscheduled);
        DecisionSite s;
        s.f.project.options().setHideUnscheduledObjects(hideUnscheduled);
        s.style(s.a)->after.type = TaskVisualisationState::TypeHide;
        s.link(s.a, s.cubes.at(0));
        s.link(s.b, s.cubes.at(1));
        SimulationDecision decision(&s.f.project);
        // Names the tasks of the run before its first pass.
        decision.prepare({s.a, s.b});
        // Runs one whole step, decision and then visibility, with new lists each time, and returns
        // which of the three cubes are shown. isVisible gives a number, of which only values above
        // zero count as shown.
        const auto passAt = [&](const QDateTime& date) {
            SimulationDecision::VisibleLists lists;
            decision.decide({s.a, s.b}, date, lists);
            decision.applyVisibility(*s.site.project, lists);
            QList<bool> shown;
            for (domainGeometry3D::GeometricElement* cube : qAsConst(s.cubes))
                shown << (s.site.project->isVisible(cube) > 0);
            return shown;
        };
        // The third cube has no task, so the option alone settles it, and it must keep that state
        // through the later passes.
        const bool third = !hideUnscheduled;
        // On 2 March A runs and B, not yet started, hides its cube; on 4 March A is over and hides
        // while B runs. The third pass goes back to the first date, so the result must not depend
        // on dates moving forward.
        QCOMPARE(passAt(at(3, 2, 12)), (QList<bool> {true, false, third}));
        QCOMPARE(passAt(at(3, 4, 12)), (QList<bool> {false, true, third}));
        QCOMPARE(passAt(at(3, 2, 12)), (QList<bool> {true, false, third}));
    }

    // A pass over another list of tasks decides that list's elements, and lists the caller
    // changed are shown as they stand; the element lists come in the geometry's order.
    void passesFollowTheirTaskListsAndTheListsGiven()
    {
        DecisionSite s;
        // Linked in the order third, first. The finished list below must still name the first cube
        // ahead of the third.
        s.link(s.a, s.cubes.at(2));
        s.link(s.a, s.cubes.at(0));
        s.link(s.b, s.cubes.at(1));
        SimulationDecision decision(&s.f.project);
        const auto shown = [&s] {
            QList<bool> flags;
            for (domainGeometry3D::GeometricElement* cube : qAsConst(s.cubes))
                flags << (s.site.project->isVisible(cube) > 0);
            return flags;
        };
        SimulationDecision::VisibleLists lists;
        // At 12:00 on 4 March A is over and its style colours that phase, so its cubes are listed
        // as finished and not as active.
        decision.decide({s.a}, at(3, 4, 12), lists);
        QCOMPARE(lists.finished, (QList<model::Element*> {s.cubes.at(0), s.cubes.at(2)}));
        QVERIFY(lists.active.isEmpty());
        decision.applyVisibility(*s.site.project, lists);
        // The same decision object now gets a longer task list; B's cube has to appear although
        // the earlier pass did not know it.
        decision.decide({s.a, s.b}, at(3, 4, 12), lists);
        QCOMPARE(lists.active, QList<model::Element*> {s.cubes.at(1)});
        decision.applyVisibility(*s.site.project, lists);
        QCOMPARE(shown(), (QList<bool> {true, true, true}));
        // The caller takes the third cube out after the decision. applyVisibility works from the
        // lists it is given, so the cube is hidden.
        lists.finished.removeAll(s.cubes.at(2));
        decision.applyVisibility(*s.site.project, lists);
        QCOMPARE(shown(), (QList<bool> {true, true, false}));
        // With A dropped from the tasks its cubes are no longer decided shown, and the next
        // visibility pass hides them.
        decision.decide({s.b}, at(3, 4, 12), lists);
        decision.applyVisibility(*s.site.project, lists);
        QCOMPARE(shown(), (QList<bool> {false, true, false}));
    }

    void midnightBecomesNoonForDailySteps_data()
    {
        // Midnight moves to 12:00 only when all three conditions hold: dates are used without
        // times, the step is a whole day, and the time is exactly 00:00. The other rows break one
        // condition each and return the date unchanged.
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<double>("step");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("simulated");
        QTest::newRow("daily") << false << 1.0 << at(3, 2, 0) << at(3, 2, 12);
        QTest::newRow("not midnight") << false << 1.0 << at(3, 2, 0, 1) << at(3, 2, 0, 1);
        QTest::newRow("with times") << true << 1.0 << at(3, 2, 0) << at(3, 2, 0);
        QTest::newRow("half days") << false << 0.5 << at(3, 2, 0) << at(3, 2, 0);
    }
    void midnightBecomesNoonForDailySteps()
    {
        QFETCH(bool, withTime);
        QFETCH(double, step);
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, simulated);
        QCOMPARE(SimulationDecision::simulatedDate(date, withTime, step), simulated);
    }

    void cameraFollowsTheProjectSpan_data()
    {
        QTest::addColumn<QDateTime>("finish");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<double>("time");
        // The start is always 2 March 08:00. With the finish 48 hours later, a date 24 hours in
        // gives 24 / 48 = 0.5.
        QTest::newRow("start") << at(3, 4, 8) << at(3, 2, 8) << 0.0;
        QTest::newRow("halfway") << at(3, 4, 8) << at(3, 3, 8) << 0.5;
        QTest::newRow("finish") << at(3, 4, 8) << at(3, 4, 8) << 1.0;
        // When start and finish coincide there is nothing to divide by, and the result is 0 even
        // for a later date.
        QTest::newRow("no span") << at(3, 2, 8) << at(3, 2, 8) << 0.0;
        QTest::newRow("no span, later date") << at(3, 2, 8) << at(3, 5, 8) << 0.0;
    }
    void cameraFollowsTheProjectSpan()
    {
        QFETCH(QDateTime, finish);
        QFETCH(QDateTime, date);
        QFETCH(double, time);
        QCOMPARE(SimulationDecision::animationTime(at(3, 2, 8), finish, date), time);
    }
};

VELMAR_TEST(TestSimulationDecision)

#include "tst_simulationdecision.moc"
