/*
 * Examines the sample's construction schedule through the main window and the sample-making tool
 * through a separate process. The window test first verifies dates, links and linked geometry,
 * collecting the elements of each task on the way, and then uses that collection to judge what the
 * simulation shows in the middle of the roof task and after the end. The tool tests look at exit
 * code, error output and written files. The last test joins both ways by opening in the window a
 * project the tool has just made.
 */
#include "../windowfixture.h"
#include "samplecopy.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/isimulationpanel.h>
#include <domainActivities/simulationdecision.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskrelation.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>

#include <model/objectlinks.h>
#include <model/propertytype.h>
#include <model/relationlag.h>

#include <testSupport/testregistry.h>

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using namespace windowTests;
using domainActivities::Task;

namespace {

// The exit code stays -1 and the errors stay empty when the tool did not end normally, which
// matches no exit code the tests expect.
struct ToolRun
{
    int exitCode = -1;
    QString errors;
};

// The sample tool of this build with the arguments, its logs in a home of its own.
ToolRun runTool(const QStringList& arguments)
{
    // Declared before the process object, so the folder object outlives the tool that is using it
    // as its home.
    const testSupport::TempFolder home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    // Qt's offscreen platform lets the tool run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A leak report from AddressSanitizer would change the exit code and add to the error output,
    // and the tests check both.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(VELMAR_BUILD_DIR "/bin/makeSampleProject"), arguments);
    ToolRun run;
    // Waits up to five minutes. A tool that fails to start, runs out of time or crashes takes this
    // way out and leaves the defaults in the result.
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.errors = QString::fromLocal8Bit(tool.readAllStandardError());
    return run;
}

QStringList namesOf(const QList<Task*>& tasks)
{
    QStringList names;
    for (const Task* task : tasks)
        names << task->getName();
    return names;
}

} // namespace

// The bundled sample project opened as a user opens it brings its construction schedule, and
// the 4D simulation of the schedule panel builds the house with it.
class TestSampleSchedule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
    }
    void cleanup() { testSupport::resetSingletons(); }

    void simulationBuildsTheHouseTaskByTask()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        openSampleCopy(fixture);
        if (QTest::currentTestFailed())
            return;

        // One schedule, its tasks one after another from the first working day on, each
        // following the one before by a finish-to-start link and reaching geometry.
        domainActivities::ActivityProject* activities
            = window.getNavigator().getDomainActivities()->getProject();
        const QList<domainActivities::TaskModel*> schedules = activities->getTaskModels();
        QCOMPARE(schedules.size(), 1);
        QCOMPARE(schedules.first()->getName(), QStringLiteral("Construction of the house"));
        const QList<Task*> tasks = schedules.first()->getRootTask()->getChildTasks();
        QCOMPARE(
            namesOf(tasks), QStringList({"Footing", "Walls", "Stair", "Roof", "Windows and door"}));
        // 1 March 2027 is a Monday, so the expected start is itself a working day.
        QCOMPARE(
            activities->getTaskStart(tasks.first()), QDateTime(QDate(2027, 3, 1), QTime(8, 0)));
        domainActivities::SimulationDecision decision(activities);
        // Filled in the loop below and read by task name in the simulation checks. The names were
        // compared with a list of distinct names above, so no two tasks share an entry.
        QHash<QString, QSet<domainGeometry3D::GeometricElement*>> elementsOf;
        for (int i = 0; i < tasks.size(); ++i) {
            Task* task = tasks.at(i);
            const QDateTime start = activities->getTaskStart(task);
            const QDateTime finish = activities->getTaskFinish(task);
            QVERIFY2(start.isValid() && start < finish, qPrintable(task->getName()));
            // Qt counts the days from Monday as 1 to Sunday as 7, so at most 5 rules out the
            // weekend.
            QVERIFY2(start.date().dayOfWeek() <= 5 && finish.date().dayOfWeek() <= 5,
                qPrintable(task->getName()));
            if (i > 0) {
                // Equality is allowed: a task may start at the very moment the one before it
                // finishes.
                QVERIFY2(activities->getTaskFinish(tasks.at(i - 1)) <= start,
                    qPrintable(task->getName()));
                // Asks for the link to the direct neighbour in the list, so a chain that skips a
                // task would fail here even if its dates were in order.
                const domainActivities::TaskLink* link
                    = activities->getTaskRelation().findPredecessorLink(task, tasks.at(i - 1));
                QVERIFY2(link, qPrintable(task->getName()));
                QCOMPARE(link->getData().linkType, int(model::LagInfo::FinishToStart));
            }
            // A link alone does not prove that the task reaches geometry, so the collection below
            // must also yield at least one element.
            QVERIFY2(activities->getLinkSet()->countLinkedObjects(task) > 0,
                qPrintable(task->getName()));
            domainActivities::SimulationDecision::ElementTasks elements;
            decision.collectTaskElements(task, elements);
            QVERIFY2(!elements.isEmpty(), qPrintable(task->getName()));
            for (auto it = elements.cbegin(); it != elements.cend(); ++it)
                elementsOf[task->getName()].insert(it.key());
        }

        // Inside "Roof": the walls stand in their model colour, the roof shows its task's
        // colour, the windows and the door are not there yet.
        Task* roof = tasks.at(3);
        const QDateTime start = activities->getTaskStart(roof);
        // Halfway between start and finish, whether or not that is a working hour. A task running
        // for 24 hours has 86400 seconds, so the moment would be 43200 seconds after its start.
        const QDateTime during = start.addSecs(start.secsTo(activities->getTaskFinish(roof)) / 2);
        domainActivities::ISimulationPanel* panel
            = window.getNavigator().getDomainActivities()->getSimulationPanel();
        QVERIFY(panel);
        // Taken before the simulation is switched on, because the simulation changes what is
        // visible. Both later comparisons use this set as their baseline.
        QSet<model::Element*> shownBefore;
        window.getNavigator().getDomainGeometry()->getProject()->getVisibleObjects(shownBefore);
        QVERIFY(!shownBefore.isEmpty());
        panel->switchSimulation(true);
        panel->setCurrentDateTime(during);
        QVERIFY(panel->isSimulationActive());
        QSet<model::Element*> visible;
        window.getNavigator().getDomainGeometry()->getProject()->getVisibleObjects(visible);
        domainActivities::TaskVisualisationModel& styles = activities->getVisualisationModel();
        domainGeometry3D::Material* roofColour
            = styles.getTaskVisualisation(roof, false, nullptr)->getActiveMaterial();
        // The comparison of materials below rests on the roof's active state being shown by a
        // colour, so that is established first.
        QCOMPARE(styles.getTaskVisualisation(roof, false, nullptr)->active.type,
            int(domainActivities::TaskVisualisationState::TypeColor));
        // Materials are compared as pointers: a finished wall must carry its original material
        // object, not merely one that looks alike.
        for (domainGeometry3D::GeometricElement* wall : elementsOf.value(QStringLiteral("Walls"))) {
            QVERIFY(visible.contains(wall));
            QCOMPARE(wall->getMaterial(), wall->getOriginalMaterial());
        }
        for (domainGeometry3D::GeometricElement* slab : elementsOf.value(QStringLiteral("Roof"))) {
            QVERIFY(visible.contains(slab));
            QCOMPARE(slab->getMaterial(), roofColour);
        }
        for (domainGeometry3D::GeometricElement* element :
            elementsOf.value(QStringLiteral("Windows and door")))
            QVERIFY(!visible.contains(element));
        // What no task names (the site's terrain) stays as it was.
        QSet<model::Element*> scheduled;
        // Gathers the elements of the five tasks as base class pointers, the form in which the
        // visible objects are held, so that they can be looked up directly.
        for (const QSet<domainGeometry3D::GeometricElement*>& elements : qAsConst(elementsOf))
            for (domainGeometry3D::GeometricElement* element : elements)
                scheduled.insert(element);
        int unscheduled = 0;
        for (model::Element* element : qAsConst(shownBefore)) {
            if (scheduled.contains(element) || !dynamic_cast<domainGeometry3D::Surface*>(element))
                continue;
            ++unscheduled;
            QVERIFY2(visible.contains(element), qPrintable(element->getName()));
        }
        // If no unscheduled surface had been shown, the loop would have passed without checking
        // anything.
        QVERIFY(unscheduled > 0);

        // After the last task the whole house stands, every part that was shown before; the
        // site's terrain is no part of the construction.
        panel->setCurrentDateTime(activities->getTaskFinish(tasks.last()).addDays(1));
        domainGeometry3D::Project* geometry
            = window.getNavigator().getDomainGeometry()->getProject();
        QSet<model::Element*> built;
        geometry->getVisibleObjects(built);
        // Collected first and checked once, so that a failure lists the missing elements together
        // with their types.
        QStringList missing;
        for (model::Element* element : qAsConst(shownBefore)) {
            // An element without this property gives an empty type, which differs from the site's,
            // so it is still required to be visible.
            const QString type
                = geometry
                      ->getPropertyValue(element,
                          model::PropertyTypeKey(QStringLiteral("ifcType"), model::DataTypeString),
                          false, false, nullptr, false, {})
                      .toString();
            if (dynamic_cast<domainGeometry3D::GeometricElement*>(element)
                && type.compare(QLatin1String("IfcSite"), Qt::CaseInsensitive) != 0
                && !built.contains(element))
                missing << element->getName() + QLatin1Char(' ') + type;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        panel->switchSimulation(false);
        QVERIFY(!panel->isSimulationActive());
    }

    // The arguments before the IFC file, the file of the IFC tests' data, then the exit code,
    // a piece of the error output and whether a project with a schedule stands.
    void toolSchedulesOnlyWhatItCan_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("project");
        QTest::addColumn<bool>("schedule");
        const QString schedule = QStringLiteral("--construction-schedule");
        // February 2027 has 28 days, so the date is well formed but does not exist. The message
        // quotes the rejected text in brackets.
        QTest::newRow("no such day")
            << QStringList {schedule, "2027-02-30"} << "IfcOpenHouse_IFC4.ifc" << 1
            << "No start day [2027-02-30]" << false << false;
        // With no day given, the option takes the next argument, the path of the IFC file, as its
        // value. The expected message therefore shows the leading slash of that path.
        QTest::newRow("the file for a day") << QStringList {schedule} << "IfcOpenHouse_IFC4.ifc"
                                            << 1 << "No start day [/" << false << false;
        // This row and the next differ in the strict option: with it a building that no part fits
        // is an error and no project is left, without it the project is made with no schedule.
        QTest::newRow("no part fits, strict")
            << QStringList {"--strict", schedule, "2027-03-01"} << "units_ifc2x3.ifc" << 1
            << "No part of the building fits" << false << false;
        QTest::newRow("no part fits") << QStringList {schedule, "2027-03-01"} << "units_ifc2x3.ifc"
                                      << 0 << "" << true << false;
        QTest::newRow("without the option")
            << QStringList() << "IfcOpenHouse_IFC4.ifc" << 0 << "" << true << false;
        QTest::newRow("house") << QStringList {"--strict", schedule, "2027-03-01"}
                               << "IfcOpenHouse_IFC4.ifc" << 0 << "" << true << true;
    }
    void toolSchedulesOnlyWhatItCan()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QFETCH(bool, project);
        QFETCH(bool, schedule);
        const testSupport::TempFolder parent;
        // The tool takes its options first, then the IFC file, the parent folder and the project's
        // name. Streaming appends to the fetched list itself, which is not used again afterwards.
        const ToolRun run
            = runTool(options << testSupport::dataPath(QStringLiteral("formats/ifc/") + file)
                              << parent.path() << QStringLiteral("P"));
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.errors));
        // An empty text is contained in any text, so the rows that expect no error leave the
        // output unconstrained here.
        QVERIFY2(run.errors.contains(error), qPrintable(run.errors));
        const QDir folder(parent.filePath(QStringLiteral("P")));
        QCOMPARE(QFileInfo::exists(folder.filePath(QStringLiteral("P.pfs"))), project);
        // After a failure the project's folder must not exist either, so nothing half made stays
        // behind.
        QCOMPARE(folder.exists(), project);
        // The schedule is recognised by its file's extension. Listing a folder that does not exist
        // gives an empty list, which fits the rows that expect no project.
        QCOMPARE(!folder.entryList({QStringLiteral("*.tsxml")}, QDir::Files).isEmpty(), schedule);
    }

    // The spaces of a user's building are the air of its rooms: the project the tool makes
    // opens with them hidden and everything else shown.
    void toolHidesTheSpaces()
    {
        const testSupport::TempFolder parent;
        const ToolRun run
            = runTool({testSupport::dataPath(QStringLiteral("formats/ifc/reference/items_m.ifc")),
                parent.path(), QStringLiteral("P")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));

        WindowFixture fixture;
        openProjectCopy(fixture, QFileInfo(parent.filePath(QStringLiteral("P/P.pfs"))));
        if (QTest::currentTestFailed())
            return;
        domainGeometry3D::Project* geometry
            = fixture.window.getNavigator().getDomainGeometry()->getProject();
        // Looked up by its fixed identifier from the test data, so the check does not depend on
        // names or order.
        model::Element* space
            = geometry->findObject(QStringLiteral("2ref00000000000000Spc1"), nullptr);
        QVERIFY(space);
        // The result is a number, not a truth value: -1 would count as true in a plain condition,
        // so the exact value is compared.
        QCOMPARE(geometry->isVisible(space), -1);
        // Guards against a project that opens with everything hidden, which would satisfy the
        // check on the space alone.
        int shownSurfaces = 0;
        QSet<model::Element*> visible;
        geometry->getVisibleObjects(visible);
        for (model::Element* element : qAsConst(visible))
            shownSurfaces += dynamic_cast<domainGeometry3D::Surface*>(element) ? 1 : 0;
        QVERIFY(shownSurfaces > 0);
    }
};

VELMAR_TEST(TestSampleSchedule)

#include "tst_sampleschedule.moc"
