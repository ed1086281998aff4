/*
 * Drives the activities panel through button clicks, key presses and slots invoked by name, then
 * checks what reached the project, the tree, the simulation and the message lines. A test usually
 * builds its own PanelSite, takes the panel from site.widget(), sets selection, visibility or
 * rights, triggers one command and compares. Questions to the user end in scripted prompts: an
 * answer has to be enqueued before the command that asks, and the asked titles and texts pile up
 * over a test until they are cleared. The singletons are reset around each test, so no test may
 * build on the state of another.
 */
#include "activitiespanelsite.h"

#include <domainActivitiesGui/activitypopups.h>
#include <domainActivitiesGui/ganttitemdelegate.h>
#include <domainActivitiesGui/gantttimeaxis.h>
#include <domainActivitiesGui/simulationconfigwidget.h>
#include <domainActivitiesGui/timelinesliderwidget.h>

#include <domainActivities/activitytools.h>

#include <modelGui/basetreeview.h>
#include <modelGui/createpropertytypewidget.h>
#include <modelGui/tablecolumnsconfigwidget.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

using activitiesGuiTest::PanelSite;
using domainActivities::Task;

namespace {

// The protected context menu of the panel, for the tests.
class MenuProbe : public domainActivitiesGui::ActivitiesWidget
{
public:
    using ActivitiesWidget::ActivitiesWidget;
    using ActivitiesWidget::createContextMenu;
};

// Turns a menu into a flat list with "-" for a separator, so that wording, order and grouping can
// be compared in one step. A submenu would show up by its own title; its entries are not followed.
QStringList entryTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* entry : menu->actions())
        texts << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    return texts;
}

// 4D tools that answer as told and remember what they were given.
class ScriptedTools : public domainActivities::IActivityTools
{
public:
    // The scripted answer is copied out before the call returns, so a test has to set it before it
    // triggers the command. The counter grows by the number of models handed over, not by one per
    // call.
    void updateTimeSchedule(
        basic::ErrorCode& result, const QList<domainActivities::TaskModel*>& models) override
    {
        result = answer;
        scheduleCalls += models.size();
    }
    void updateTasksFromProcessComponents(basic::ErrorCode& result, const QList<Task*>&) override
    {
        result = answer;
    }
    // Claims one updated component for each task it was given. The number in the panel's closing
    // message therefore equals the length of the task list: two tasks give "2 Process Components
    // updated."
    int updateProcessComponentsFromTasks(
        basic::ErrorCode& result, const QList<Task*>& tasks) override
    {
        result = answer;
        return tasks.size();
    }
    // Keeps the task pointers themselves, so what they point to may be read just as long as the
    // tasks exist.
    void showProcessComponents(const QList<Task*>& tasks) override { shown = tasks; }

    // Starts as the plain success, code 1 without text. The tests also use 0 for a cancelled
    // update and -1 with a text for a failed one, and expect a different message for each.
    basic::ErrorCode answer {1, QString()};
    int scheduleCalls = 0;
    QList<Task*> shown;
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the test
// of the same name, and its column names and types have to match the QFETCH lines there. Because
// the class with Q_OBJECT lives in a .cpp, the generated moc file has to be included at the end.
class TestActivitiesWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and again before each data row, so the rows of a table start from the
    // same state as separate tests do.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void constructionBuildsTheWidgetTree()
    {
        PanelSite site;
        auto* panel = site.widget();
        // Finds children by object name at any depth. The names are thereby part of what is
        // tested: a child renamed in the panel is no longer found here.
        const auto child = [panel](const char* name) {
            return panel->findChild<QWidget*>(QString::fromLatin1(name));
        };
        QCOMPARE(panel->objectName(), QStringLiteral("ActivitiesWidget"));
        QVERIFY(qobject_cast<modelGui::BaseTreeView*>(child("_actTreeView")));
        QCOMPARE(panel->treeView()->model(), site.project.getObjectHierarchy());
        QCOMPARE(panel->treeView()->columnWidth(0), 120);
        QVERIFY(child("_tlTreeView"));
        QVERIFY(child("_tleTreeView"));
        QVERIFY(!child("framePlay")->isEnabled());
        // isHidden() tells whether the child itself is hidden. Testing for !isVisible() would
        // prove nothing, because that also holds for a child whose window is not on screen.
        for (const char* hidden :
            {"frameColumns", "stackedWidgetPlayExport", "frameDetails", "checkBoxDrawLegend"})
            QVERIFY2(child(hidden)->isHidden(), hidden);
        QCOMPARE(panel->pageMode(), 0);
        QVERIFY(!panel->isSimulationActive());
        // New columns are property types of the schedules' own domain: no domain chooser.
        auto* columns
            = qobject_cast<modelGui::TableColumnsConfigWidget*>(panel->getTableConfigWidget());
        QVERIFY(columns && columns->creationPopup());
        QVERIFY(columns->creationPopup()->chooseDomainsButton()->isHidden());
        // The pop-ups are windows of their own that the panel deletes.
        for (QWidget* popup : {static_cast<QWidget*>(panel->createItemWidget()),
                 static_cast<QWidget*>(panel->deleteItemWidget()),
                 static_cast<QWidget*>(panel->toolsWidget())}) {
            QVERIFY(!popup->parent());
            QCOMPARE(popup->windowType(), Qt::Popup);
        }
        // The panel hears of elements that go away until it goes itself, and takes its pop-ups
        // along.
        QCOMPARE(site.global.getElementRefObserverCount(), 1);
        // A QPointer turns null when its widget is deleted, so it can still be asked after the
        // panel is gone, where a plain pointer would dangle. The list has to be filled before the
        // reset because the getters need a living panel.
        const QList<QPointer<QWidget>> popups = {panel->createItemWidget(),
            panel->deleteItemWidget(), panel->toolsWidget(), panel->getTableConfigWidget()};
        site.panel.reset();
        QCOMPARE(site.global.getElementRefObserverCount(), 0);
        for (const QPointer<QWidget>& popup : popups)
            QVERIFY(popup.isNull());
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
    }

    void pagesSwitchTheSimulationButton()
    {
        PanelSite site;
        auto* panel = site.widget();
        auto* button
            = panel->findChild<QToolButton*>(QStringLiteral("toolButtonActivateSimulation"));
        // click() runs the real signal path, so the connection from the button to the page change
        // is tested too. Page 1 is the export page and page 0 the play page.
        panel->findChild<QToolButton*>(QStringLiteral("toolButtonExport"))->click();
        QCOMPARE(panel->pageMode(), 1);
        QCOMPARE(button->text(), QStringLiteral("Export\nSimulation"));
        QVERIFY(!panel->findChild<QStackedWidget*>()->isHidden());
        QCOMPARE(panel->findChild<QStackedWidget*>()->currentIndex(), 1);
        panel->findChild<QToolButton*>(QStringLiteral("toolButtonPlay"))->click();
        QCOMPARE(panel->pageMode(), 0);
        QCOMPARE(button->text(), QStringLiteral("Simulation"));
        // Other tests start the run by clicking this button, and one reads isChecked() from it, so
        // it has to be a toggle again once the play page is back.
        QVERIFY(button->isCheckable());
        QVERIFY(panel->findChild<QStackedWidget*>()->isHidden());
    }

    // The pop-up buttons reach the panel's commands and hide their pop-up.
    void popupButtonsRunTheCommands()
    {
        PanelSite site;
        auto* panel = site.widget();
        site.select({site.u});
        panel->findChild<QToolButton*>(QStringLiteral("toolButtonAddItem"))->click();
        QVERIFY(panel->createItemWidget()->isVisible());
        // The pop-up is opened through its button first. Otherwise the check that it is no longer
        // visible after the command would hold without anything having closed it.
        panel->createItemWidget()->createTaskButton()->click();
        QVERIFY(!panel->createItemWidget()->isVisible());
        QCOMPARE(site.u->childCount(), 1);
        // T1 was not part of the selection made above, yet its dates have to be copied: the
        // command is not limited to the selected rows.
        panel->toolsWidget()->button(QStringLiteral("toolButtonCopyToActual"))->click();
        QCOMPARE(site.t1->getActualStart(), site.t1->getStart());
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
    }

    // Keys, modifiers and modes travel as int, and treeKeys() casts the first two back before it
    // sends the key. The expectations are the state after one key press: children and mode of U,
    // and the number of selected rows.
    void treeKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("withSelection");
        QTest::addColumn<int>("childrenOfU");
        QTest::addColumn<int>("modeOfU");
        QTest::addColumn<int>("selectedRows");
        QTest::addColumn<bool>("writable");
        // The reset of the tree drops the selection.
        QTest::newRow("Insert adds a task")
            << int(Qt::Key_Insert) << 0 << true << 1 << int(Task::ModeManual) << 0 << true;
        QTest::newRow("Ctrl+M manual") << int(Qt::Key_M) << int(Qt::ControlModifier) << true << 0
                                       << int(Task::ModeManual) << 1 << true;
        // Ctrl+A with a selection is the panel's; without one the base selects every row.
        QTest::newRow("Ctrl+A automatic") << int(Qt::Key_A) << int(Qt::ControlModifier) << true << 0
                                          << int(Task::ModeAutomatic) << 1 << true;
        // Seven is the number of rows in the whole tree of the fixture. A schedule or task added
        // to the fixture changes this figure here and in the read-only row below.
        QTest::newRow("Ctrl+A selects all") << int(Qt::Key_A) << int(Qt::ControlModifier) << false
                                            << 0 << int(Task::ModeManual) << 7 << true;
        // Without the write right the keys change no schedule.
        QTest::newRow("read-only Insert")
            << int(Qt::Key_Insert) << 0 << true << 0 << int(Task::ModeManual) << 1 << false;
        QTest::newRow("read-only Ctrl+M") << int(Qt::Key_M) << int(Qt::ControlModifier) << true << 0
                                          << int(Task::ModeAutomatic) << 1 << false;
        // U is selected here, as in the "Ctrl+A automatic" row, but without the write right the
        // key falls through to the base. So the mode stays manual and the selection grows from one
        // row to seven.
        QTest::newRow("read-only Ctrl+A selects all")
            << int(Qt::Key_A) << int(Qt::ControlModifier) << true << 0 << int(Task::ModeManual) << 7
            << false;
        // The selected row survives as well: a refused delete must neither remove U nor reset the
        // tree, which would drop the selection.
        QTest::newRow("read-only Ctrl+Delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier)
                                               << true << 0 << int(Task::ModeManual) << 1 << false;
    }

    void treeKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, withSelection);
        QFETCH(int, childrenOfU);
        QFETCH(int, modeOfU);
        QFETCH(int, selectedRows);
        QFETCH(bool, writable);
        PanelSite site;
        // The start mode is chosen against the expected result. Ctrl+M starts from automatic, so
        // "manual" afterwards proves that the key worked and "automatic" that it was refused; for
        // Ctrl+A it is the other way round.
        site.u->setMode(key == Qt::Key_M ? Task::ModeAutomatic : Task::ModeManual);
        if (!writable)
            site.project.setDefaultAccessRights(2);
        auto* panel = site.widget();
        if (withSelection)
            site.select({site.u});
        QTest::keyClick(panel->treeView(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(site.u->childCount(), childrenOfU);
        QCOMPARE(site.u->getMode(), modeOfU);
        QCOMPARE(panel->treeView()->selectionModel()->selectedRows(0).size(), selectedRows);
        // Checked for every row: it catches a delete that went through, and also an Insert that
        // put the new task beside U instead of under it.
        QCOMPARE(site.scheduleA->getRootTask()->childCount(), 2);
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
    }

    // F5 recalculates the selection once per topmost task and then reaches the base too.
    void f5RecalculatesTheTopmostSelectedTasks()
    {
        PanelSite site;
        auto* panel = site.widget();
        // T1 lies below S and is covered by the recalculation of S, so one task remains and the
        // message counts "1 / 1" rather than "1 / 2".
        site.select({site.s, site.t1});
        QTest::keyClick(panel->treeView(), Qt::Key_F5);
        QCOMPARE(
            site.panelLines.messages, QStringList({"1 / 1 - Update task S.", "Tasks updated."}));
        // The lines pile up over the test, so the first run has to be cleared away before the
        // second is compared from its start.
        site.panelLines.messages.clear();
        // None of these three lies below another one, so nothing is dropped and the counter runs
        // to 3. The slot is called directly this time, without the key.
        site.select({site.t2, site.u, site.v});
        panel->onRecalcSelected();
        // Takes the three lines of the tasks and leaves out whatever is reported after them.
        QCOMPARE(site.panelLines.messages.mid(0, 3),
            QStringList(
                {"1 / 3 - Update task T2.", "2 / 3 - Update task U.", "3 / 3 - Update task V."}));
    }

    void recalcWithoutSelectionAsks()
    {
        PanelSite site;
        auto* panel = site.widget();
        // The question is answered inside the call, so the answer has to be waiting before the
        // command starts.
        site.prompts.enqueue(int(QMessageBox::No));
        panel->onRecalcSelected();
        QCOMPARE(site.prompts.askedTexts(),
            QStringList({"<html>No Tasks selected. Calculate complete project?</html>"}));
        // A refused question must leave no trace, not even the closing "Tasks updated." line.
        QVERIFY(site.panelLines.messages.isEmpty());
        site.prompts.enqueue(int(QMessageBox::Yes));
        panel->onRecalcSelected();
        QCOMPARE(site.panelLines.messages.last(), QStringLiteral("Tasks updated."));
        // The list was still empty after the No, so both lines stem from the Yes: a single line
        // precedes the closing one, however many tasks the project holds.
        QCOMPARE(site.panelLines.messages.size(), 2);
    }

    // A recalculation or a new schedule while the simulation runs reaches the run: it takes
    // the new dates and keeps its tasks.
    void runningSimulationFollowsTheSchedules()
    {
        PanelSite site;
        auto* panel = site.widget();
        panel->findChild<QToolButton*>(QStringLiteral("toolButtonActivateSimulation"))->click();
        QVERIFY(panel->isSimulationActive());
        // The list is copied before the new schedule arrives; comparing with it shows that the run
        // neither gains nor loses a task and keeps their order.
        const QList<Task*> simulated = panel->simulationTasks();
        QVERIFY(!simulated.isEmpty());
        site.addSchedule(QStringLiteral("c"), QStringLiteral("Schedule C"));
        QCOMPARE(panel->simulationTasks(), simulated);
        // The date the user went to stays.
        const QDate date(2026, 3, 4);
        panel->timelineSlider()->set4dDateTime(QDateTime(date, QTime(8, 0)));
        // T2 is set to manual before its finish is entered by hand, and S is expected to take over
        // that finish when it is recalculated. This moves the end of the simulated period without
        // adding or removing a task.
        site.t2->setMode(Task::ModeManual);
        site.t2->setFinish(QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
        site.select({site.s});
        QTest::keyClick(panel->treeView(), Qt::Key_F5);
        QCOMPARE(site.s->getFinish(), site.t2->getFinish());
        QVERIFY(panel->isSimulationActive());
        QCOMPARE(panel->timelineSlider()->dateTimeEdit()->date(), date);
        // The range ends one day after the last finish: 1 May from T2 gives 2 May.
        QCOMPARE(panel->timelineSlider()->rangeEnd().date(), QDate(2026, 5, 2));
    }

    // Tasks deleted while the simulation runs leave the run before they are deleted.
    void deletedTasksLeaveTheRunningSimulation()
    {
        PanelSite site;
        auto* panel = site.widget();
        panel->findChild<QToolButton*>(QStringLiteral("toolButtonActivateSimulation"))->click();
        QVERIFY(panel->simulationTasks().contains(site.t1));
        // S takes T1 and T2 along when it is deleted, so these pointers dangle afterwards. The
        // loop below compares addresses and must not look into the tasks.
        const QList<Task*> gone = {site.s, site.t1, site.t2};
        site.select({site.s});
        site.prompts.enqueue(int(QMessageBox::Yes));
        QTest::keyClick(panel->treeView(), Qt::Key_Delete, Qt::ControlModifier);
        for (Task* task : gone)
            QVERIFY(!panel->simulationTasks().contains(task));
        QVERIFY(panel->simulationTasks().contains(site.u));
    }

    // Without an activity project the panel's commands and the simulation switch do nothing.
    void panelWithoutProjectDoesNothing()
    {
        testSupport::ScriptedPrompts prompts;
        // No PanelSite is built here, so the scripted prompts are installed by hand.
        // setPromptService() returns the service it replaces, which is put back at the end.
        basicGui::IPromptService* previous = basicGui::setPromptService(&prompts);
        {
            // The inner scope ends the panel's life while the scripted prompts are still
            // installed, so a question asked during its destruction would reach them too.
            domainActivitiesGui::ActivitiesWidget panel(nullptr, nullptr, nullptr, nullptr);
            panel.findChild<QToolButton*>(QStringLiteral("toolButtonActivateSimulation"))->click();
            QVERIFY(!panel.isSimulationActive());
            // invokeMethod() returns false when there is no slot of that name, so the loop also
            // notices a renamed slot. Beyond that the test asks that each command returns without
            // a project, a geometry project or tools behind it.
            for (const char* slot : {"onCreateTask", "onCreateTaskModel", "onDeleteSelectedTasks",
                     "onDeleteSelectedTaskModels", "onRecalcSelected", "onCopyToActual",
                     "onUpdateWork", "onUpdateTimescheduleClicked", "onUpdatePcFromTasksClicked",
                     "onShowColumnsClicked", "onSimulationConfigClicked", "findTasks"})
                QVERIFY(QMetaObject::invokeMethod(&panel, slot));
        }
        basicGui::setPromptService(previous);
    }

    // The slider's range follows the tasks: all of them, or the visible ones while the settings
    // say so, and now to now without dates; models added re-range it.
    void timelineRangeFollowsTheTasks()
    {
        PanelSite site;
        auto* panel = site.widget();
        domainActivitiesGui::TimelineSliderWidget* slider = panel->timelineSlider();
        auto* startLabel = slider->findChild<QLabel*>(QStringLiteral("label_startdate"));
        QVERIFY(startLabel);
        auto* schedule = site.addSchedule(QStringLiteral("c"), QStringLiteral("Schedule C"));
        Task* late = site.add(schedule->getRootTask(), QStringLiteral("Late"));
        // The dates are set after the schedule and the task were added, so the range computed on
        // adding is out of date and has to be computed again through clearCache.
        late->setStart(QDateTime(QDate(2026, 4, 10), QTime(8, 0)));
        late->setFinish(QDateTime(QDate(2026, 4, 20), QTime(8, 0)));
        QMetaObject::invokeMethod(panel, "clearCache");
        // The range leaves a day of margin on both sides of the tasks: the finish of Late on 20
        // April gives 21 April, and a range start of 1 March belongs to a first start on 2 March.
        QCOMPARE(slider->rangeStart().date(), QDate(2026, 3, 1));
        QCOMPARE(slider->rangeEnd().date(), QDate(2026, 4, 21));
        QVERIFY(startLabel->styleSheet().contains(QStringLiteral("#aaaaaa")));

        // Everything is hidden first and U shown afterwards, so U alone decides the range once the
        // setting is on. In the opposite order nothing would remain visible.
        site.project.setVisibleAll(false);
        site.project.setVisibleList({site.u}, true);
        panel->simulationConfig()->simulateVisibleTasksOnly()->click();
        QMetaObject::invokeMethod(panel, "updateProject");
        QCOMPARE(slider->rangeStart().date(), site.u->getStart().date().addDays(-1));
        QCOMPARE(slider->rangeEnd().date(), site.u->getFinish().date().addDays(1));
        // The colour of the start label tells which range is in use: #aaaaaa while all tasks
        // count, #0000ff while the visible ones do.
        QVERIFY(startLabel->styleSheet().contains(QStringLiteral("#0000ff")));

        site.project.setVisibleAll(false);
        QMetaObject::invokeMethod(panel, "updateProject");
        // With no visible task there are no dates and the range falls back to the present. The
        // usual day of margin then puts its start on yesterday.
        QCOMPARE(slider->rangeStart().date(), QDate::currentDate().addDays(-1));
    }

    // A reset of the activity project switches the simulation off.
    void resetSwitchesTheSimulationOff()
    {
        PanelSite site;
        auto* panel = site.widget();
        auto* button
            = panel->findChild<QToolButton*>(QStringLiteral("toolButtonActivateSimulation"));
        button->click();
        QVERIFY(panel->isSimulationActive());
        QVERIFY(button->isChecked());
        // Nothing is called on the panel itself: it has to notice the reset of the project, leave
        // the run, release its tasks and bring the button and the animation box back in line.
        site.project.reset();
        QVERIFY(!panel->isSimulationActive());
        QVERIFY(!button->isChecked());
        QVERIFY(panel->simulationTasks().isEmpty());
        QVERIFY(!panel->simulationConfig()->showAnimation()->isChecked());
    }

    // A new task goes under each selected task or schedule with its parent's mode; the tree
    // keeps its current row through the reset.
    void createTaskUnderTheSelection()
    {
        PanelSite site;
        auto* panel = site.widget();
        site.scheduleB->getRootTask()->setMode(Task::ModeManual);
        // Current row and selection are kept apart on purpose. T2 is current but not selected, so
        // it has to stay current and its parent's new child must not move the current row.
        panel->treeView()->setCurrentIndex(site.indexOf(site.t2));
        site.select({site.scheduleB->getRootTask(), site.s, site.u});
        QMetaObject::invokeMethod(panel, "onCreateTask");
        const QList<Task*> created = site.scheduleB->getRootTask()->getChildTasks();
        QCOMPARE(created.size(), 2);
        // The new task is appended, so it is the last child of Schedule B's root, after the one
        // that was there before. It is manual because that root was made manual above.
        QCOMPARE(created.last()->getName(), QStringLiteral("newTask"));
        QCOMPARE(created.last()->getMode(), int(Task::ModeManual));
        QCOMPARE(site.s->childCount(), 3);
        QCOMPARE(site.u->childCount(), 1);
        QCOMPARE(panel->treeView()->currentIndex(), site.indexOf(site.t2));

        // With nothing selected there is no parent for a task, so the panel puts up a message
        // instead. The list holds exactly one title, which also shows that the first call asked
        // nothing.
        site.select({});
        QMetaObject::invokeMethod(panel, "onCreateTask");
        QCOMPARE(site.prompts.askedTitles(), QStringList({"Create New Task"}));
    }

    void createScheduleBecomesCurrent()
    {
        PanelSite site;
        auto* panel = site.widget();
        QMetaObject::invokeMethod(panel, "onCreateTaskModel");
        QCOMPARE(site.project.getModels().size(), 3);
        auto* created = dynamic_cast<domainActivities::TaskModel*>(site.project.getModels().last());
        QVERIFY(created);
        // Unlike a new task, a new schedule takes over the current row, which moves to its root
        // task.
        QCOMPARE(panel->treeView()->currentIndex(), site.indexOf(created->getRootTask()));
        QVERIFY(site.prompts.askedTitles().isEmpty());
    }

    void deleteTasksAsksFirst()
    {
        PanelSite site;
        auto* panel = site.widget();
        // The root of a schedule is shown as a row but does not count as a task here, so a
        // selection made of roots alone is treated as empty. Schedules are deleted by a command of
        // their own.
        site.select({site.scheduleA->getRootTask()});
        QMetaObject::invokeMethod(panel, "onDeleteSelectedTasks");
        QCOMPARE(site.prompts.askedTexts(),
            QStringList({"No tasks selected!\nPlease select the tasks which should be deleted."}));

        site.select({site.u});
        site.prompts.enqueue(int(QMessageBox::No));
        QMetaObject::invokeMethod(panel, "onDeleteSelectedTasks");
        QCOMPARE(site.prompts.askedTexts().last(),
            QStringLiteral("Delete Task 'U'?\n\nContained elements are also deleted.\nThis action "
                           "cannot be undone!"));
        QCOMPARE(site.scheduleA->getRootTask()->childCount(), 2);

        // From two tasks on, the question gives the number instead of the name. It counts the
        // selected tasks and not the ones contained in them: S and U make 2 although S has
        // subtasks.
        site.select({site.s, site.u});
        site.prompts.enqueue(int(QMessageBox::Yes));
        QMetaObject::invokeMethod(panel, "onDeleteSelectedTasks");
        QVERIFY(site.prompts.askedTexts().last().startsWith(
            QStringLiteral("Delete 2 selected tasks?")));
        QCOMPARE(site.scheduleA->getRootTask()->childCount(), 0);
    }

    // The details page lets go of a task before it is deleted, also of one below a deleted one.
    void deletingLeavesNoDetailsBehind()
    {
        PanelSite site;
        auto* panel = site.widget();
        site.select({site.t1});
        QCOMPARE(panel->detailsObject(), site.t1);
        // Selects S and then replays a click on T1, so that the details show a task which is not
        // selected itself but lies below the selected one. Deleting S has to clear them all the
        // same.
        panel->treeView()->selectionModel()->select(
            site.indexOf(site.s), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QMetaObject::invokeMethod(
            panel, "onItemClicked", Q_ARG(QModelIndex, site.indexOf(site.t1)));
        QCOMPARE(panel->detailsObject(), site.t1);
        site.prompts.enqueue(int(QMessageBox::Yes));
        QMetaObject::invokeMethod(panel, "onDeleteSelectedTasks");
        QCOMPARE(panel->detailsObject(), nullptr);

        QMetaObject::invokeMethod(panel, "onItemClicked", Q_ARG(QModelIndex, site.indexOf(site.v)));
        site.select({site.scheduleB->getRootTask()});
        // Selecting the root moves the details to the new row, so the click on V is replayed after
        // it. The details then again hold a task inside the schedule about to go.
        QMetaObject::invokeMethod(panel, "onItemClicked", Q_ARG(QModelIndex, site.indexOf(site.v)));
        site.prompts.enqueue(int(QMessageBox::Yes));
        QMetaObject::invokeMethod(panel, "onDeleteSelectedTaskModels");
        QCOMPARE(panel->detailsObject(), nullptr);
        QCOMPARE(site.project.getModels().size(), 1);
    }

    // Each row gives the answers in the order of the questions, the number of questions expected,
    // and the names of the schedules that remain.
    void deleteSchedulesOneQuestionEach_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("yes to all") << QList<int>({QMessageBox::YesToAll}) << 1 << QStringList();
        // Yes removes Schedule A, then Cancel at the second question ends the run, so B remains
        // although it was never refused as such.
        QTest::newRow("yes, cancel") << QList<int>({QMessageBox::Yes, QMessageBox::Cancel}) << 2
                                     << QStringList({"Schedule B"});
        QTest::newRow("no, yes") << QList<int>({QMessageBox::No, QMessageBox::Yes}) << 2
                                 << QStringList({"Schedule A"});
        // Cancel ends the whole command, hence one question for two schedules, while No in the row
        // above skips just the schedule asked about.
        QTest::newRow("cancel") << QList<int>({QMessageBox::Cancel}) << 1
                                << QStringList({"Schedule A", "Schedule B"});
    }

    void deleteSchedulesOneQuestionEach()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        QFETCH(QStringList, left);
        PanelSite site;
        auto* panel = site.widget();
        // U is selected as well but is no schedule: the title still has to say 2, and no question
        // may be asked about U.
        site.select({site.scheduleA->getRootTask(), site.scheduleB->getRootTask(), site.u});
        for (int answer : answers)
            site.prompts.enqueue(answer);
        QMetaObject::invokeMethod(panel, "onDeleteSelectedTaskModels");
        // The title gives the total and does not count down, so the expected list is the same text
        // repeated once per question.
        QStringList titles;
        for (int i = 0; i < questions; ++i)
            titles << QStringLiteral("Delete 2 Time Schedules");
        QCOMPARE(site.prompts.askedTitles(), titles);
        QCOMPARE(site.prompts.askedTexts().first(),
            QStringLiteral("<html>Are you sure you want to remove time schedule<br><b>Schedule "
                           "A</b>?<br><br>This action cannot be undone!</html>"));
        QStringList names;
        for (model::IModel* schedule : site.project.getModels())
            names << dynamic_cast<domainActivities::TaskModel*>(schedule)->getName();
        QCOMPARE(names, left);
    }

    void schedulingModeKeepsTheRootsMode()
    {
        PanelSite site;
        auto* panel = site.widget();
        site.scheduleA->getRootTask()->setMode(Task::ModeAutomatic);
        site.select({site.scheduleA->getRootTask()});
        // The variant with subtasks reaches every task below the selected root, but the root
        // itself has to stay automatic.
        panel->onSetManuallyScheduledIncludeSub();
        QCOMPARE(site.scheduleA->getRootTask()->getMode(), int(Task::ModeAutomatic));
        for (Task* task : {site.s, site.t1, site.t2, site.u})
            QCOMPARE(task->getMode(), int(Task::ModeManual));
        site.select({site.s});
        // The variant without subtasks stops at the selected task: S changes and T1 below it keeps
        // the manual mode from before.
        panel->onSetAutomaticallyScheduled();
        QCOMPARE(site.s->getMode(), int(Task::ModeAutomatic));
        QCOMPARE(site.t1->getMode(), int(Task::ModeManual));
    }

    void removeLinksToParentsCountsThem()
    {
        PanelSite site;
        auto* panel = site.widget();
        site.select({site.t1, site.u});
        panel->onRemoveLinksToParentClicked();
        // The selected tasks have no such links, and the result is reported even when it is 0. It
        // arrives in the global lines, not in the panel's own lines that the recalculation writes
        // to.
        QCOMPARE(site.globalLines.messages, QStringList({"Removed 0 links."}));
    }

    void copyDatesIntoActualAndBaseline()
    {
        PanelSite site;
        auto* panel = site.widget();
        site.project.setVisibleAll(true);
        site.project.setVisibleList({site.u}, false);
        panel->onCopyToBaselineVisible();
        QCOMPARE(site.t1->getBaselineStart(), site.t1->getStart());
        // Needed beside the comparison above: two invalid dates are equal, so without this check
        // the test would pass with nothing copied.
        QVERIFY(site.t1->getBaselineStart().isValid());
        QVERIFY(!site.u->getBaselineStart().isValid());
        // U is still hidden. The copy into the actual dates covers it nevertheless, whereas the
        // copy into the baseline above left it out.
        panel->onCopyToActual();
        QCOMPARE(site.u->getActualStart(), site.u->getStart());
        QVERIFY(site.prompts.askedTitles().isEmpty());
    }

    void showAndHideTheSelectedElements()
    {
        PanelSite site;
        auto* panel = site.widget();
        site.project.setVisibleAll(true);
        // Nothing is selected, so showing the selected tasks alone hides everything instead of
        // leaving the view as it was.
        QMetaObject::invokeMethod(panel, "showSelectedTasksOnly");
        QSet<model::Element*> visible;
        site.project.getVisibleObjects(visible);
        QVERIFY(visible.isEmpty());
        site.project.setVisibleAll(true);
        site.project.setSelectedList({site.u, site.v}, true);
        QMetaObject::invokeMethod(panel, "hideSelectedTasks");
        // The state is a number, not a bool: 1 means visible and -1 hidden, so testing it for
        // truth would take a hidden element for a visible one.
        QCOMPARE(site.project.isVisible(site.u), -1);
        QCOMPARE(site.project.isVisible(site.t1), 1);
    }

    void toolsAnswerWithTheirResult()
    {
        PanelSite site;
        ScriptedTools tools;
        site.project.setActivityTools(&tools);
        auto* panel = site.widget();
        // U is a task and not the root of a schedule, so for this command nothing suitable is
        // selected and the tools are not needed for the answer.
        site.select({site.u});
        QMetaObject::invokeMethod(panel, "onUpdateTimescheduleClicked");
        QCOMPARE(site.prompts.askedTexts().last(),
            QStringLiteral("No time schedule selected.\nPlease select at least one model which "
                           "should be updated."));

        site.select({site.scheduleA->getRootTask()});
        tools.answer = basic::ErrorCode(0, QString());
        QMetaObject::invokeMethod(panel, "onUpdateTimescheduleClicked");
        QCOMPARE(site.prompts.askedTexts().last(),
            QStringLiteral("<html>Update canceled.<br>No Time Schedules updated.</html>"));
        tools.answer = basic::ErrorCode(1, QString());
        QMetaObject::invokeMethod(panel, "onUpdateTimescheduleClicked");
        QCOMPARE(site.prompts.askedTexts().last(),
            QStringLiteral("Time Schedule [Schedule A] updated."));

        // A failed update is a failure only: no word of an update after the warning.
        tools.answer = basic::ErrorCode(-1, QStringLiteral("No process components."));
        // Drops the earlier messages, so the two exact comparisons below show that the failure
        // produced one message and no second one.
        site.prompts.clear();
        QMetaObject::invokeMethod(panel, "onUpdateTimescheduleClicked");
        QCOMPARE(site.prompts.askedTitles(), QStringList({"Update Time Schedule"}));
        QCOMPARE(site.prompts.askedTexts(), QStringList({"No process components."}));

        QMetaObject::invokeMethod(panel, "onShowPcClicked");
        // A single row is selected but five tasks arrive at the tools, so the command does not
        // stop at the selected row.
        QCOMPARE(tools.shown.size(), 5);
        site.project.setLinkedProject(nullptr);
        // The tools are declared after the site and are therefore destroyed before it; the project
        // must not keep pointing to them.
        site.project.setActivityTools(nullptr);
    }

    // The process components follow the visible tasks, whatever is selected.
    void processComponentsFromVisibleTasks()
    {
        PanelSite site;
        ScriptedTools tools;
        site.project.setActivityTools(&tools);
        auto* panel = site.widget();
        site.project.setVisibleAll(false);
        site.select({site.u});
        QMetaObject::invokeMethod(panel, "onUpdatePcFromTasksClicked");
        QCOMPARE(site.prompts.askedTexts(),
            QStringList({"No tasks visible.\nPlease set at least one task visible which should be "
                         "updated."}));
        // Two visible tasks give two components, since the scripted tools return the length of the
        // list. U stays selected but hidden and does not count.
        site.project.setVisibleList({site.t1, site.t2}, true);
        QMetaObject::invokeMethod(panel, "onUpdatePcFromTasksClicked");
        QCOMPARE(site.prompts.askedTexts().last(), QStringLiteral("2 Process Components updated."));
        site.project.setActivityTools(nullptr);
    }

    void contextMenuFollowsTheWriteRight()
    {
        PanelSite site;
        MenuProbe panel(&site.project, &site.geometry, nullptr, nullptr);
        // The caller owns the menu. Both menus are declared after the panel and so are deleted
        // before it, which also holds good for a menu that is a child of the panel.
        std::unique_ptr<QMenu> full(panel.createContextMenu());
        QVERIFY(entryTexts(full.get()).contains(QStringLiteral("Scroll to Task(s)")));
        QVERIFY(entryTexts(full.get()).contains(QStringLiteral("Automatically Scheduled")));
        site.project.setDefaultAccessRights(2);
        std::unique_ptr<QMenu> readOnly(panel.createContextMenu());
        // The expected texts are taken from the panel's own actions by slot name, so a changed
        // label does not break the test, while a changed order, a missing separator or an extra
        // entry does.
        QStringList expected;
        for (const char* slot : {"showDomainObjectsOnlyIncSub", "showDomainObjectsIncSub",
                 "hideDomainObjectsIncSub", "-", "selectDomainObjectsOnly", "selectDomainObjects",
                 "unselectDomainObjects", "-"})
            expected << (qstrcmp(slot, "-") == 0 ? QStringLiteral("-")
                                                 : panel.action(slot)->text());
        expected << QStringLiteral("Linked Objects");
        QCOMPARE(entryTexts(readOnly.get()), expected);

        // The tree keeps the menu it made first: each opening follows the present right.
        emit full->aboutToShow();
        QCOMPARE(entryTexts(full.get()), expected);
        // The opposite direction: a menu first made without the write right has to gain the
        // editing entries when it is opened after the right came back.
        site.project.setDefaultAccessRights(6);
        emit readOnly->aboutToShow();
        QVERIFY(entryTexts(readOnly.get()).contains(QStringLiteral("Automatically Scheduled")));
    }

    void linkedContainersShowWhatIsBelowThem()
    {
        PanelSite site;
        auto* panel = site.widget();
        site.geometry.setVisibleAll(false);
        site.select({site.t1});
        panel->showhideLinkedObjects(true, false);
        // Showing goes down the tree: the box is the linked object, and the objects top and side
        // have to become visible along with it.
        QCOMPARE(site.geometry.isVisible(site.box), 1);
        QCOMPARE(site.geometry.isVisible(site.top), 1);
        QCOMPARE(site.geometry.isVisible(site.side), 1);
        panel->selectLinkedObjects(true, false);
        QCOMPARE(site.geometry.isSelected(site.box), 1);
        // Selecting stops at the linked object itself, so top stays unselected although the same
        // link made it visible above.
        QCOMPARE(site.geometry.isSelected(site.top), -1);
        // A summary task reaches its subtasks' objects only with the contained items.
        site.geometry.setSelectedAll(false);
        site.select({site.s});
        panel->selectLinkedObjects(true, false);
        QCOMPARE(site.geometry.isSelected(site.box), -1);
        panel->selectLinkedObjects(true, true);
        QCOMPARE(site.geometry.isSelected(site.box), 1);
    }

    void findTasksOfTheSelectedObjects()
    {
        PanelSite site;
        auto* panel = site.widget();
        // U is selected beforehand to show that a search with no picked object clears the task
        // selection instead of keeping the old one.
        site.project.setSelectedList({site.u}, true);
        QMetaObject::invokeMethod(panel, "findTasks");
        QSet<model::Element*> selected;
        site.project.getSelectedObjects(selected);
        QVERIFY(selected.isEmpty());
        // Top alone finds nothing: it has no link of its own, and the search does not climb to the
        // linked box above it.
        site.geometry.picked = {site.top};
        QMetaObject::invokeMethod(panel, "findTasks");
        site.project.getSelectedObjects(selected);
        QVERIFY(selected.isEmpty());
        site.geometry.picked = {site.top, site.box};
        QMetaObject::invokeMethod(panel, "findTasks");
        site.project.getSelectedObjects(selected);
        QCOMPARE(selected, QSet<model::Element*>({site.t1}));
    }

    void linkableObjectsAreElementsAndComposites()
    {
        PanelSite site;
        auto* panel = site.widget();
        auto* plain = new domainGeometry3D::GeometricContainer(
            site.geometryModel->getRoot(), QStringLiteral("plain"), QStringLiteral("Plain"));
        QList<model::IObject*> linkable;
        panel->collectLinkableObjects(
            QSet<model::Element*>({site.box, plain, site.top, site.t2}), linkable);
        // Compared as sets, because the input is a QSet and its iteration order is not defined.
        // The plain container and the task T2 have to be filtered out.
        QCOMPARE(QSet<model::IObject*>(linkable.begin(), linkable.end()),
            QSet<model::IObject*>({site.box, site.top}));
    }

    void detailsFollowOneSelectedRow()
    {
        PanelSite site;
        auto* panel = site.widget();
        site.select({site.u});
        QCOMPARE(panel->detailsObject(), site.u);
        site.select({site.u, site.v});
        QCOMPARE(panel->detailsObject(), nullptr);
    }

    void blockedColumnsShowHashes()
    {
        PanelSite site;
        site.project.registerDefaultPropertyTypes();
        auto* panel = site.widget();
        model::IObjectHierarchy* tree = site.project.getObjectHierarchy();
        tree->getTableColumnsModel()->setVisibleKeys(
            {model::PropertyTypeKey(QStringLiteral("Start"), model::DataTypeDateTime).toString()},
            true, false);
        // Columns count from 0 and the fixed ones come first, so the number of fixed columns is
        // also the index of the first column chosen by key, here Start.
        const int column = tree->getFixedColumnCount();
        const QModelIndex cell = site.indexOf(site.u).siblingAtColumn(column);
        // Makes sure that the cell holds a real value before the blocking; otherwise the hashes
        // below would prove nothing about the button.
        QVERIFY(tree->data(cell).toString() != QStringLiteral("###"));
        panel->findChild<QToolButton*>(QStringLiteral("toolButtonBlockColumns"))->click();
        QCOMPARE(tree->data(cell).toString(), QStringLiteral("###"));
        // The fixed columns are exempt: the first one still shows the ordinal number, so a row can
        // be identified while the others are blocked.
        QCOMPARE(tree->data(site.indexOf(site.u)).toString(), site.u->getOrdinalNumber());
    }

    void showColumnsListsTheMissingTypes()
    {
        PanelSite site;
        site.project.registerDefaultPropertyTypes();
        domainActivities::ActivityProjectOptions options = site.project.getOptions();
        options.setDurationProperty(
            model::PropertyTypeKey(QStringLiteral("NoSuchDuration"), model::DataTypeString));
        site.project.setOptions(options);
        auto* panel = site.widget();
        QMetaObject::invokeMethod(panel, "onShowColumnsClicked");
        QCOMPARE(site.prompts.askedTitles(), QStringList({"Show Start/Finish/Duration Columns"}));
        const QString key = options.getDurationProperty().toString();
        QCOMPARE(site.prompts.askedTexts().first(),
            QStringLiteral(
                "<html><b>Property types not yet available:</b><br><br>- %1<br><br>Please add "
                "a time schedule first and if necessary check activity options.</html>")
                .arg(key));

        options.setDurationProperty(
            model::PropertyTypeKey(QStringLiteral("Duration"), model::DataTypeString));
        site.project.setOptions(options);
        QMetaObject::invokeMethod(panel, "onShowColumnsClicked");
        // Still the one message from the first call: now that all the types exist, the command
        // sets the columns without asking.
        QCOMPARE(site.prompts.askedTitles().size(), 1);
        // The three columns for start, finish and duration follow the fixed ones, and nothing else
        // is left visible.
        QCOMPARE(site.project.getObjectHierarchy()->getColumnLabels().size(),
            site.project.getObjectHierarchy()->getFixedColumnCount() + 3);
    }
    // A control of the settings changes the project's options once; the options' own
    // announcement is not copied back into the controls that caused it.
    void settingsAndOptionsStayEqual()
    {
        PanelSite site;
        domainActivities::ActivityProjectOptions start = site.project.getOptions();
        start.setLegendMaxRows(12);
        start.setSimulationStep(3.0);
        start.setAnimationName(QStringLiteral("Tour"));
        site.project.setOptions(start);
        auto* panel = site.widget();
        domainActivitiesGui::SimulationConfigWidget* settings = panel->simulationConfig();
        // An edit of the slider's step before the settings were ever opened keeps the rest.
        panel->timelineSlider()->stepSizeSpinBox()->setValue(4.0);
        // setValue() changes the number but does not send editingFinished, which Qt sends when the
        // user leaves the field or presses Enter. The signal is therefore sent by hand.
        emit panel->timelineSlider()->stepSizeSpinBox()->editingFinished();
        QCOMPARE(site.project.getOptions().getSimulationStep(), 4.0);
        QCOMPARE(site.project.getOptions().getLegendMaxRows(), 12);
        QCOMPARE(site.project.getOptions().getAnimationName(), QStringLiteral("Tour"));
        QVERIFY(site.project.getOptions().getDrawTasks());
        QSignalSpy changed(
            &site.project.options(), &domainActivities::ActivityProjectOptions::changed);
        settings->drawTasks()->click();
        // Exactly one announcement: if the controls were filled from it and wrote back in turn,
        // the count would be 2 or more.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!site.project.getOptions().getDrawTasks());
        QVERIFY(!settings->drawTasks()->isChecked());

        domainActivities::ActivityProjectOptions options = site.project.getOptions();
        options.setLegendMaxRows(7);
        options.setSimulationStep(2.5);
        options.setSimulateVisibleTasks(true);
        options.setAnimationName(QStringLiteral("no such animation"));
        site.project.setOptions(options);
        QCOMPARE(settings->maxRows()->value(), 7);
        QCOMPARE(panel->timelineSlider()->stepSizeSpinBox()->value(), 2.5);
        QVERIFY(settings->simulateVisibleTasksOnly()->isChecked());
        // A name that matches no animation leaves the box without a choice, index -1, instead of
        // falling back to the first entry.
        QCOMPARE(settings->animation()->currentIndex(), -1);

        // The pace of play and the unscheduled objects, in both directions.
        options.setStepsPerSecond(8.0);
        site.project.setOptions(options);
        QCOMPARE(settings->stepsPerSecond()->value(), 8.0);
        // The interval is a second in milliseconds divided by the pace: 1000 / 8 = 125, and below
        // 1000 / 2 = 500.
        QCOMPARE(panel->timelineSlider()->playInterval(), 125);
        settings->stepsPerSecond()->setValue(2.0);
        QCOMPARE(site.project.getOptions().getStepsPerSecond(), 2.0);
        QCOMPARE(panel->timelineSlider()->playInterval(), 500);
        settings->hideUnscheduledObjects()->click();
        QVERIFY(site.project.getOptions().getHideUnscheduledObjects());

        // The header's legend box sets both legend options at once.
        auto* header = panel->findChild<QCheckBox*>(
            QStringLiteral("checkBoxDrawLegend"), Qt::FindDirectChildrenOnly);
        // The settings can hold a box of the same name, so without a direct child of the panel the
        // search takes one that does not lie inside the settings.
        if (!header)
            for (QCheckBox* box :
                panel->findChildren<QCheckBox*>(QStringLiteral("checkBoxDrawLegend")))
                if (!settings->isAncestorOf(box))
                    header = box;
        QVERIFY(header);
        // setChecked() does not send clicked(), so the slot that belongs to the click is invoked
        // by hand on the next line.
        header->setChecked(true);
        QMetaObject::invokeMethod(panel, "onCheckBoxDrawLegendClicked");
        QVERIFY(site.project.getOptions().getDrawLegend());
        // The drawing of tasks was switched off by the click further up and stayed off in the
        // options set since, so it can be on again just through the header's box.
        QVERIFY(site.project.getOptions().getDrawTasks());
    }

    // The Gantt column is painted by the panel's delegate, and Z zooms it to the selection.
    void ganttColumnAndZoomToTasks()
    {
        PanelSite site;
        site.project.registerDefaultPropertyTypes();
        auto* panel = site.widget();
        model::IObjectHierarchy* tree = site.project.getObjectHierarchy();
        tree->getTableColumnsModel()->setVisibleKeys(
            {model::PropertyTypeKey(QStringLiteral("zrGantt"), model::DataTypeString).toString()},
            true, true);
        const int column = tree->getFixedColumnCount();
        QCOMPARE(tree->getColumnKey(column).getName(), QStringLiteral("zrGantt"));
        // The cast is needed because QCOMPARE wants both sides to have the same type.
        QCOMPARE(panel->treeView()->itemDelegateForColumn(column),
            static_cast<QAbstractItemDelegate*>(panel->ganttDelegate()));
        // The start of the view is read before the key press: the zoom changes the axis of this
        // same delegate, so there is nothing to compare with later.
        const QDateTime before = panel->ganttDelegate()->axis().viewStart();
        site.select({site.v});
        QTest::keyClick(panel->treeView(), Qt::Key_Z);
        QVERIFY(panel->ganttDelegate()->axis().viewStart() != before);
        // Moving the view is not enough: it has to begin no later than V does, or the start of the
        // task would be cut off.
        QVERIFY(panel->ganttDelegate()->axis().viewStart() <= site.v->getStart());
    }
};

VELMAR_TEST(TestActivitiesWidget)
#include "tst_activitieswidget.moc"
