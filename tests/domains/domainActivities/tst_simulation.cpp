/*
 * Checks how dates decide what a schedule simulation shows: the phase of a task, the colour or
 * material of its linked geometry, and which tasks are sorted into finished, active and
 * prospective. The visual tests build a StyledTask, change its style or dates, and read the
 * outcome from the wall, the task's state colour and a geometry project that only records
 * visibility calls. The remaining tests set up a bare schedule fixture to check the style table,
 * the sorting by visibility and the copying of date properties through the task tree. A message
 * handler that gathers log lines lets one test assert that no error was written.
 */
#include "schedulefixture.h"

#include <domainActivities/taskvisualisationmodel.h>

#include <basic/errorcode.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>
#include <model/property.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainActivities::Task;
using domainActivities::TaskVisualisation;
using domainActivities::TaskVisualisationState;

namespace {

// The list of the CapturedLines now alive, or null when there is none. A Qt message handler is a
// plain function and carries no state of its own, so the target has to be reachable from here. Two
// overlapping CapturedLines would share this one pointer.
QStringList* capturedLines = nullptr;

// Appends without a null check, so it may be installed only while capturedLines points at a list.
void captureLine(QtMsgType, const QMessageLogContext&, const QString& text)
{
    capturedLines->append(text);
}

// Collects the lines the project writes while it lives.
class CapturedLines
{
public:
    CapturedLines()
    {
        // The pointer is set before the handler goes in, because a message may arrive as soon as
        // it is installed. The destructor undoes the two steps in the opposite order for the same
        // reason.
        capturedLines = &lines;
        m_previous = qInstallMessageHandler(captureLine);
    }
    // A copy would put the old handler back and clear the shared pointer when it is destroyed,
    // while the first object still relies on both.
    CapturedLines(const CapturedLines&) = delete;
    CapturedLines& operator=(const CapturedLines&) = delete;
    ~CapturedLines()
    {
        qInstallMessageHandler(m_previous);
        capturedLines = nullptr;
    }

    QStringList lines;

private:
    QtMessageHandler m_previous;
};

// Remembers what the simulation shows and hides; its elements stand in no scene.
class RecordingGeometry : public domainGeometry3D::Project
{
public:
    RecordingGeometry()
        : domainGeometry3D::Project(nullptr)
    {
    }
    // A later call for the same element replaces the earlier entry, so the hash holds the last
    // state asked for. An element that was never mentioned has no entry, which lets tests tell
    // "left alone" from "shown".
    void setVisibleList(const QList<model::Element*>& elements, bool on) override
    {
        for (model::Element* element : elements)
            visible.insert(element, on);
    }
    QHash<model::Element*, bool> visible;
};

// A task of Monday 08:00 to 17:00 with a style that hides before, colours blue while it runs
// and shows the model colour after; one wall linked to it.
struct StyledTask
{
    StyledTask()
    {
        task = f.add(nullptr, QStringLiteral("T"), 480);
        task->setStart(at(3, 2, 8));
        task->setFinish(at(3, 2, 17));
        style = new TaskVisualisation(QStringLiteral("s"));
        style->before.type = TaskVisualisationState::TypeHide;
        style->active.type = TaskVisualisationState::TypeColor;
        style->active.colour = Qt::blue;
        style->after.type = TaskVisualisationState::TypeModelColor;
        f.project.getVisualisationModel().addVisualisation(style);
        f.project.getVisualisationModel().setTaskVisualisation(task, style);
        // The first material the wall gets. The "after" phase with TypeModelColor is expected to
        // bring exactly this one back.
        wall.setMaterial(&modelMaterial);
    }

    // Members are destroyed in reverse order: the wall goes before the materials it points at, and
    // the schedule goes last. Keep the materials declared ahead of the wall.
    ScheduleProjectFixture f;
    Task* task;
    TaskVisualisation* style;
    RecordingGeometry geometry;
    domainGeometry3D::Material modelMaterial {nullptr, QStringLiteral("m0"), QStringLiteral("model")};
    domainGeometry3D::Material keptMaterial {nullptr, QStringLiteral("m1"), QStringLiteral("kept")};
    domainGeometry3D::Surface wall {nullptr, QStringLiteral("wall"), QStringLiteral("wall")};
};

} // namespace

// Qt Test runs the private slots one by one; a slot whose name ends in _data fills the rows for
// the slot of the same name without that ending.
class TestSimulation : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void phasesIncludeBothEnds_data()
    {
        // Phases are numbered 1 before, 2 active, 3 after. Both ends belong to the active phase:
        // 17:00 still gives 2, and 17:01 is the first row to give 3.
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("phase");
        QTest::newRow("just before") << at(3, 2, 7, 59) << 1;
        QTest::newRow("at the start") << at(3, 2, 8) << 2;
        QTest::newRow("at the finish") << at(3, 2, 17) << 2;
        QTest::newRow("just after") << at(3, 2, 17, 1) << 3;
    }
    void phasesIncludeBothEnds()
    {
        QFETCH(QDateTime, date);
        QFETCH(int, phase);
        StyledTask s;
        QCOMPARE(TaskVisualisation::phaseAt(&s.f.project, s.task, date), phase);
        // Only the active state of this style has a colour of its own, so phases 1 and 3 yield an
        // invalid QColor.
        QCOMPARE(s.f.project.getTaskColorAt(s.task, date), phase == 2 ? QColor(Qt::blue) : QColor());
        // Without a finish date the task counts as phase 3 at every date tried, even at 07:59,
        // before its start.
        s.task->setFinish(QDateTime());
        QCOMPARE(TaskVisualisation::phaseAt(&s.f.project, s.task, date), 3);
    }

    void coloursFollowStatesOnlyThroughUpdates()
    {
        StyledTask s;
        QCOMPARE(s.style->getColorAtDate(&s.f.project, s.task, at(3, 2, 9)), QColor(Qt::blue));
        // Writing the colour field alone has no effect on what getColorAtDate returns: it stays
        // blue until updateMaterials carries the states over, and only then turns green.
        s.style->active.colour = Qt::green;
        QCOMPARE(s.style->getColorAtDate(&s.f.project, s.task, at(3, 2, 9)), QColor(Qt::blue));
        s.f.project.getVisualisationModel().updateMaterials();
        QCOMPARE(s.style->getColorAtDate(&s.f.project, s.task, at(3, 2, 9)), QColor(Qt::green));
        // getMaterial takes the phase number, so 2 is the active material; 4 lies beyond the three
        // phases and gives null.
        QCOMPARE(s.style->getMaterial(2)->getName(), QStringLiteral("activeMat"));
        QVERIFY(!s.style->getMaterial(4));
        // The shared default style hides, colours red and shows the model colour.
        TaskVisualisation* standard = domainActivities::TaskVisualisationModel::defaultVisualisation();
        QCOMPARE(standard->getName(), QStringLiteral("..."));
        QCOMPARE(standard->active.type, int(TaskVisualisationState::TypeColor));
    }

    // What the wall shows at each phase: its material and whether it is visible.
    void linkedObjectsPerPhase_data()
    {
        // The name "m0" marks the row in which the material must stay as it was: the test then
        // starts the wall in the model material and expects "model" afterwards. The other rows
        // give the expected name directly.
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("material");
        QTest::newRow("before hides") << at(3, 2, 7) << false << false << "m0";
        QTest::newRow("active colours") << at(3, 2, 8) << false << true << "activeMat";
        QTest::newRow("after shows the model material") << at(3, 2, 18) << false << true << "model";
        QTest::newRow("after shows the remembered material") << at(3, 2, 18) << true << true << "kept";
    }
    void linkedObjectsPerPhase()
    {
        QFETCH(QDateTime, date);
        QFETCH(bool, remember);
        QFETCH(bool, visible);
        QFETCH(QString, material);
        StyledTask s;
        // Starting in the active colour makes the "after" rows meaningful, since the wall has to
        // change to end in "model" or "kept".
        s.wall.setMaterial(s.style->getActiveMaterial());
        if (material == QLatin1String("m0"))
            s.wall.setMaterial(&s.modelMaterial);
        // Materials remembered for elements take precedence over the model material: with the wall
        // mapped to keptMaterial, the "after" phase gives "kept" instead of "model".
        QHash<domainGeometry3D::GeometricElement*, domainGeometry3D::Material*> remembered;
        if (remember)
            remembered.insert(&s.wall, &s.keptMaterial);
        s.style->applyToObjects(&s.f.project, s.task, {&s.wall}, date, &s.geometry, remembered);
        // The default of true counts an element without a recorded call as shown.
        QCOMPARE(s.geometry.visible.value(&s.wall, true), visible);
        QCOMPARE(s.wall.getMaterial()->getName(), material == QLatin1String("m0") ? QStringLiteral("model") : material);
        // The task's own state colour follows the active phase too; before and after it must be
        // invalid.
        QCOMPARE(s.task->getStateColor(), material == QLatin1String("activeMat") ? QColor(Qt::blue) : QColor());
    }

    // A linked container colours its elements when it stands for one object; a plain
    // container contributes nothing of what lies below it.
    void linkedContainerContributesAsOneObject_data()
    {
        QTest::addColumn<bool>("composite");
        QTest::newRow("single object") << true;
        QTest::newRow("plain container") << false;
    }
    void linkedContainerContributesAsOneObject()
    {
        QFETCH(bool, composite);
        StyledTask s;
        // Declared after s, so the stair is gone before the materials that its flight refers to.
        domainGeometry3D::GeometricContainer stair(nullptr, QStringLiteral("stair"), QString());
        stair.setComposite(composite);
        auto* flight = new domainGeometry3D::Surface(&stair, QStringLiteral("flight"), QString());
        flight->setMaterial(&s.modelMaterial);
        s.style->applyToObjects(&s.f.project, s.task, {&stair}, at(3, 2, 9), &s.geometry, {});
        QCOMPARE(flight->getMaterial()->getName(),
            composite ? QStringLiteral("activeMat") : QStringLiteral("model"));
        // For the plain container the flight must have no entry at all: it is neither coloured nor
        // shown or hidden.
        QCOMPARE(s.geometry.visible.contains(flight), composite);
        stair.deleteChildren();
    }

    void unsetPhaseChangesNothing()
    {
        StyledTask s;
        s.style->active.type = TaskVisualisationState::TypeNotSet;
        // A tint left by an earlier date. An unset phase still clears it, although the wall's
        // material and visibility are left untouched.
        s.task->setStateColor(Qt::yellow);
        s.style->applyToObjects(&s.f.project, s.task, {&s.wall}, at(3, 2, 9), &s.geometry, {});
        QVERIFY(!s.task->getStateColor().isValid());
        QVERIFY(s.geometry.visible.isEmpty());
        QCOMPARE(s.wall.getMaterial(), &s.modelMaterial);
    }

    void tableEditsStates()
    {
        StyledTask s;
        domainActivities::TaskVisualisationModel& table = s.f.project.getVisualisationModel();
        // The row is the style. Here column 3 belongs to the before state, column 6 to the active
        // and column 9 to the after state. Transparencies of 1.5 and -0.1 are refused.
        QVERIFY(!table.setData(table.index(0, 3), 1.5));
        QVERIFY(!table.setData(table.index(0, 6), -0.1));
        QVERIFY(table.setData(table.index(0, 6), 0.25));
        // Setting the value that is already there returns false, as nothing changes.
        QVERIFY(!table.setData(table.index(0, 6), 0.25));
        QCOMPARE(s.style->active.transparency, 0.25f);
        // The before state hides, and its column 3 cannot be edited while column 1 has no flags at
        // all; the active state colours, and its column 6 can be edited.
        QVERIFY(!(table.flags(table.index(0, 3)) & Qt::ItemIsEditable));
        QVERIFY(table.flags(table.index(0, 6)) & Qt::ItemIsEditable);
        QCOMPARE(table.flags(table.index(0, 1)), Qt::NoItemFlags);
        // A colour is handed over as a QColor under Qt::UserRole, whereas the type in column 2 is
        // set by its displayed word.
        QVERIFY(table.setData(table.index(0, 9), QColor(Qt::cyan), Qt::UserRole));
        QCOMPARE(s.style->after.colour, QColor(Qt::cyan));
        QVERIFY(table.setData(table.index(0, 2), QStringLiteral("Color")));
        QCOMPARE(s.style->before.type, int(TaskVisualisationState::TypeColor));
        QCOMPARE(table.itemData(table.index(0, 0)).value(Qt::UserRole).toString(), QStringLiteral("<tv>s</tv>"));
    }

    void simulationTakesPartByVisibility()
    {
        ScheduleProjectFixture f;
        Task* shown = f.add(nullptr, QStringLiteral("A"), 0);
        Task* hidden = f.add(nullptr, QStringLiteral("B"), 0);
        Task* later = f.add(nullptr, QStringLiteral("C"), 0);
        for (Task* task : {shown, hidden}) {
            task->setStart(at(3, 2, 8));
            task->setFinish(at(3, 2, 17));
        }
        later->setStart(at(3, 3, 8));
        later->setFinish(at(3, 3, 17));
        f.project.setVisible(hidden, false);
        QList<Task*> finished;
        QList<Task*> active;
        QList<Task*> prospective;
        // At 17:00 sharp the first two tasks are still active, as the finish is inclusive. The
        // hidden one is listed as well, because visibility does not count until the option is
        // switched on.
        f.project.classifyTasksAt(at(3, 2, 17), finished, active, prospective);
        QVERIFY(active.contains(hidden));
        QCOMPARE(prospective, QList<Task*> {later});
        f.project.options().setSimulateVisibleTasks(true);
        // Emptied so that the comparison with {later} below sees only what the second call puts
        // in.
        active.clear();
        f.project.classifyTasksAt(at(3, 3, 8), finished, active, prospective);
        QVERIFY(!finished.contains(hidden));
        QCOMPARE(active, QList<Task*> {later});
        QDateTime start;
        QDateTime finish;
        // The span runs from the earliest start, 2 March 08:00, to the latest finish, 3 March
        // 17:00.
        f.project.getProjectStartFinish(start, finish);
        QCOMPARE(start, at(3, 2, 8));
        QCOMPARE(finish, at(3, 3, 17));
    }

    void copyingVisitsChildrenOfHiddenTasks()
    {
        ScheduleProjectFixture f;
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0, Task::ModeManual);
        Task* child = f.add(summary, QStringLiteral("C"), 0);
        summary->setStart(at(3, 2, 8));
        child->setStart(at(3, 3, 8));
        f.project.setVisible(summary, false);
        domainActivities::PropertyCopyList list;
        // visibleOnly skips the hidden summary itself but not the walk below it: the child's
        // baseline start is filled in, the summary's stays invalid.
        list.visibleOnly = true;
        list.entries.append({model::PropertyTypeKey(QStringLiteral("Start"), model::DataTypeDateTime),
            model::PropertyTypeKey(QStringLiteral("BaselineStart"), model::DataTypeDateTime)});
        basic::ErrorCode result;
        f.project.copyTaskProperties(result, summary, list);
        QCOMPARE(result.code, 1);
        QCOMPARE(child->getBaselineStart(), at(3, 3, 8));
        QVERIFY(!summary->getBaselineStart().isValid());
    }

    // An automatically planned summary takes its actual dates from its children's copies; its
    // own are not written, and nothing is reported as an error.
    void copyingToActualLeavesAutomaticSummariesToTheirChildren()
    {
        ScheduleProjectFixture f;
        Task* summary = f.add(nullptr, QStringLiteral("S"), 0);
        Task* child = f.add(summary, QStringLiteral("C"), 540);
        child->setStart(at(3, 3, 8));
        child->setFinish(at(3, 3, 17));
        summary->setStart(at(3, 3, 8));
        summary->setFinish(at(3, 3, 17));
        domainActivities::PropertyCopyList list;
        // Builds two pairs, Start to ActualStart and Finish to ActualFinish.
        for (const QString& name : {QStringLiteral("Start"), QStringLiteral("Finish")}) {
            list.entries.append({model::PropertyTypeKey(name, model::DataTypeDateTime),
                model::PropertyTypeKey(QStringLiteral("Actual") + name, model::DataTypeDateTime)});
        }
        // Capturing starts only now, so messages from setting up the tasks cannot fail the check
        // for "ERROR" at the end.
        CapturedLines captured;
        basic::ErrorCode result;
        f.project.copyTaskProperties(result, f.root(), list);
        QCOMPARE(result.code, 1);
        QCOMPARE(child->getActualStart(), at(3, 3, 8));
        QCOMPARE(child->getActualFinish(), at(3, 3, 17));
        QCOMPARE(summary->getActualStart(), at(3, 3, 8));
        QCOMPARE(summary->getActualFinish(), at(3, 3, 17));
        QVERIFY2(captured.lines.filter(QStringLiteral("ERROR")).isEmpty(),
            qPrintable(captured.lines.join(QLatin1Char('\n'))));
    }
};

VELMAR_TEST(TestSimulation)

#include "tst_simulation.moc"
