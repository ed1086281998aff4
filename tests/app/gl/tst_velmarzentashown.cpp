/*
 * Drives the application's main window through clicks, page switches, emitted signals and close
 * requests, then checks what is visible, selected, saved, asked or opened. Each test builds its
 * own WindowFixture, which supplies the window, a folder for project files and the prompts that
 * take queued answers and log the titles asked. An answer has to be queued before the action that
 * raises its question. Tests that need content open a freshly written project file from the start
 * page, and some then list a generated wall model in the navigator. Since layout and signals may
 * need the event loop, the tests settle or poll before they judge the result.
 */
#include "../../core/navigator/wallmodels.h"
#include "../windowfixture.h"

#include <velmarApp/addressbarwidget.h>
#include <velmarApp/mainmenuwidget.h>
#include <velmarApp/objecttablewidget.h>
#include <velmarApp/projectmenuwidget.h>
#include <velmarApp/redlinesettingswidget.h>
#include <velmarApp/saveviewpointwidget.h>
#include <velmarApp/viewpointslistwidget.h>

#include <modelGui/basetreeview.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskvisualisationmodel.h>
#include <domainActivitiesGui/activitieswidget.h>
#include <domainActivitiesGui/timelinesliderwidget.h>
#include <domainBim/domains.h>
#include <domainGeometry3D/geometricelement.h>
#include <model/objectlinks.h>

#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <model/objecthierarchy.h>

#include <testSupport/desktoprecorder.h>
#include <testSupport/testregistry.h>

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

using namespace windowTests;

// The main window shown on the X server, with its 3D view drawn through OpenGL.
class TestVelmarZentaShown : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so Qt's standard configuration and data locations point to
    // test directories before any window looks them up.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls this before every test function and again before every data row, so the rows
    // of one table do not influence each other either.
    void init()
    {
        testSupport::resetSingletons();
        // Whatever an earlier test left under this key would otherwise shape the next window.
        QSettings().remove(settingsKey);
    }
    // Runs after a failed test too. The fixture is a local of the test function, so its window is
    // already destroyed when the singletons are reset here.
    void cleanup() { testSupport::resetSingletons(); }

    // Closing the shown window by any path is a way of leaving the project too.
    void closingTheWindowAsksFirstWhenSomethingChanged_data()
    {
        // "saved" expects a save report that is not empty; "closed" gives both the return value of
        // close() and, inverted, the visibility afterwards.
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("closed");
        // The empty button name means that no answer is queued, so a question raised in this row
        // would have none waiting for it.
        QTest::newRow("unchanged") << false << QString() << false << true;
        QTest::newRow("save") << true << "toolButtonSave" << true << true;
        QTest::newRow("do not save") << true << "toolButtonDoNotSave" << false << true;
        QTest::newRow("cancel") << true << "toolButtonAbort" << false << false;
    }
    void closingTheWindowAsksFirstWhenSomethingChanged()
    {
        QFETCH(bool, changed);
        QFETCH(QString, button);
        QFETCH(bool, saved);
        QFETCH(bool, closed);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        // The window has to be visible first, or the visibility check at the end would tell
        // nothing about the closing.
        window.show();
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        // Set once the project is open, as this flag is the only difference in project state
        // between the unchanged row and the other three.
        window.setViewpointsModified(changed);
        // The queued answer is a map from the name of the pressed button to true. It has to be in
        // place before close(), which returns only after the question is settled.
        if (!button.isEmpty())
            fixture.prompts.enqueue(QVariantMap {{button, true}});
        // QWidget::close() returns false when the close event is ignored, which is how a cancelled
        // question shows up here.
        QCOMPARE(window.close(), closed);
        // The row "save" must have asked one question and "unchanged" none, so a repeated question
        // fails as well as a missing one.
        QCOMPARE(fixture.prompts.askedTitles().size(), changed ? 1 : 0);
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(!window.getNavigator().getSaveReport().isEmpty(), saved);
        QCOMPARE(window.isVisible(), !closed);
    }

    // Closing the shown window of a project whose models changed asks the one save question
    // that Back asks too; its cancel keeps the window open.
    void closingTheWindowWithChangedModelsAsksToSaveThem_data()
    {
        // Neither row saves, so no column is needed for it; the test expects an empty save report
        // in both.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("left");
        QTest::newRow("cancel") << "toolButtonAbort" << false;
        QTest::newRow("do not save") << "toolButtonDoNotSave" << true;
    }
    void closingTheWindowWithChangedModelsAsksToSaveThem()
    {
        QFETCH(QString, button);
        QFETCH(bool, left);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        window.show();
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        auto* model = new domainGeometry3D::Model(basic::createId());
        // The path only gives the model a file name; the test creates nothing there.
        model->getMetaData().setExportFileName(QStringLiteral("/imports/Bridge.ifc"));
        // This mark is what makes the project count as changed. The viewpoints are left alone, so
        // the question can only come from the model.
        model->getMetaData().setModified();
        window.getNavigator().addModelToGeometryProject(model);
        fixture.prompts.enqueue(QVariantMap {{button, true}});
        QCOMPARE(window.close(), left);
        // The whole list is compared, so a second question, for instance one for the viewpoints,
        // would fail the test. The check for pending answers then proves that the queued button
        // was really used.
        QCOMPARE(fixture.prompts.askedTitles(), QStringList {QStringLiteral("Save Project")});
        QCOMPARE(fixture.prompts.pendingAnswers(), 0);
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QVERIFY(window.getNavigator().getSaveReport().isEmpty());
        QCOMPARE(window.isVisible(), !left);
    }

    // Goes through the three splitter positions in turn. A collapsed side reports the size 0, and
    // the widget on the side that remains must have the size of the frame or view that holds it.
    void splitButtonsShareTheWidthAndTheWidgetsFollow()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        window.arrangeLayout(1, false, false);
        QCOMPARE(window.ui.frameLeftHeaderMenu->height(), 48);
        window.splitViewLeft();
        QCOMPARE(window.ui.splitter->sizes().first(), 0);
        QCOMPARE(window.getGLWidget()->size(), window.ui.graphicsView->size());
        window.splitViewRight();
        QCOMPARE(window.ui.splitter->sizes().last(), 0);
        QCOMPARE(window.projectMenu->size(), window.ui.frameLeftBody->size());
        window.splitView();
        const QList<int> halves = window.ui.splitter->sizes();
        // An odd width cannot be halved exactly, so sizes such as 500 and 501 must pass; the
        // handle's width is allowed on top of that one pixel.
        QVERIFY(std::abs(halves.first() - halves.last()) <= window.ui.splitter->handleWidth() + 1);
        QCOMPARE(window.getGLWidget()->size(), window.ui.graphicsView->size());
        // After every resize the project menu waits left of its frame.
        QCOMPARE(window.projectMenu->x(), -window.projectMenu->width());
    }

    // The drawing's settings stay beside the view while the drawing lasts: a press on the view
    // is the first stroke's, not one that only closes them. They go with the drawing.
    void theDrawingSettingsLeaveThePressToTheView()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        window.arrangeLayout(2, false, false);
        settle();
        xqtgl::xQGLWidget* view = window.getGLWidget();
        QToolButton* pen = window.ui.toolButtonShowHideRedLining;
        pen->click();
        QVERIFY(window.redlineSettings->isVisible());
        // Qt closes a popup on a press outside it, and that press may never reach the widget
        // below. The settings must therefore be another kind of window for the first stroke to
        // start at once.
        QVERIFY(window.redlineSettings->windowType() != Qt::Popup);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
        QVERIFY(window.redlineSettings->isVisible());
        // The click must not have ended the drawing mode; the settings being visible would not
        // prove that alone.
        QCOMPARE(view->navigationMode(), QStringLiteral("redline"));
        // Switching to selection ends the drawing, and the settings have to disappear with it
        // without a click of their own.
        window.setSelectMode();
        QVERIFY(!window.redlineSettings->isVisible());
    }

    void fullScreenFillsTheScreenWithoutAWindowManager()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        const QRect normal = window.geometry();
        const QRect screen = window.windowHandle()->screen()->geometry();
        // If the window already filled the screen, the comparison after the switch would pass
        // without any change.
        QVERIFY(normal != screen);
        window.arrangeLayout(2, true, false);
        // The new geometry arrives through the window system's events, so it is polled for instead
        // of read once.
        QTRY_COMPARE(window.geometry(), screen);
        QCOMPARE(window.getGLWidget()->size(), window.ui.graphicsView->size());
        window.toggleFullscreen();
        QTRY_VERIFY(!window.isFullScreen());
        // Only the size is compared on the way back, not the position.
        QTRY_COMPARE(window.geometry().size(), normal.size());
    }

    void doubleTapsOnTheBarsToggleFullScreen()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        // The event is handed straight to the window's event filter instead of being posted. A
        // return value of false means that the filter acts on the tap without swallowing it. The
        // same event serves both bars: the first tap enters full screen, and the second, on the
        // other bar, leaves it.
        QMouseEvent doubleClick(
            QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
        // The tap still reaches the bar.
        QVERIFY(!window.eventFilter(window.addressBar->ui.frameURL, &doubleClick));
        QTRY_VERIFY(window.isFullScreen());
        QVERIFY(!window.eventFilter(window.projectMenu->ui.frame, &doubleClick));
        QTRY_VERIFY(!window.isFullScreen());
    }

    // A viewpoint saved while the viewpoint page is open shows in the page's list at once.
    void aSavedViewpointShowsInTheListAtOnce()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        // Checking a button from code does not emit clicked(), so the handler is called by hand on
        // the next line.
        window.mainMenu->ui.toolButtonViewpoints->setChecked(true);
        window.onViewpointsClicked();
        settle();
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.viewpointsPanel));
        QQuickItem* root = window.viewpointsPanel->view()->rootObject();
        QVERIFY(root);
        // The list lives in QML, so it is found by its object name and its length is read through
        // the "count" property.
        auto* list = root->findChild<QQuickItem*>(QStringLiteral("listView"));
        QVERIFY(list);
        // The test compares against this starting count, so it does not rely on the project
        // opening with an empty list.
        const int before = list->property("count").toInt();
        // As the user does it: "+" on the page, a name, SAVE.
        QTest::mouseClick(window.viewpointsPanel->ui.toolButtonSaveViewpoint, Qt::LeftButton);
        SaveViewpointWidget* panel = nullptr;
        // The save panel is a window of its own and not reached through the viewpoint page, so it
        // is searched for among the top-level widgets by type. Should several match, the last one
        // found is used.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<SaveViewpointWidget*>(widget))
                panel = candidate;
        }
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        panel->ui.lineEditVpName->setText(QStringLiteral("North"));
        QTest::mouseClick(panel->ui.toolButtonSave, Qt::LeftButton);
        QTRY_COMPARE(list->property("count").toInt(), before + 1);
        // The second viewpoint is saved without the panel, which shows that the list follows the
        // save itself and not only the panel's button.
        window.saveViewpointByName(QStringLiteral("South"));
        QTRY_COMPARE(list->property("count").toInt(), before + 2);
    }

    // The object table of the side panel: a row chosen there is the object selected in the
    // 3D view.
    void aRowOfTheObjectTableIsSelectedInTheView()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        window.arrangeLayout(1, false, false);
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("T.pfs")));
        velmarCore::NavigatorProject& navigator = window.getNavigator();
        // The generated walls are looked up by ids that count from zero: "w-w0", "w-w1" and "w-w2"
        // for three walls.
        domainGeometry3D::Model* walls
            = testSupport::createWallModel(QStringLiteral("w"), QStringLiteral("Walls"), 3);
        testSupport::listGeometryModel(navigator, walls);
        settle();

        window.onObjectTableClicked();
        settle();
        ObjectTableWidget* table = window.objectTablePanel;
        QVERIFY(table);
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(table));
        // The page fills the side panel.
        QCOMPARE(table->size(), table->parentWidget()->size());
        model::IProject* geometry = navigator.getDomainGeometry()->getProject();
        QCOMPARE(table->project(), geometry);
        // Nothing may be selected yet, or the check after choosing the row could pass without the
        // row having any effect.
        QVERIFY(!window.getGLWidget()->hasSelectedObjects());

        model::Element* wall = walls->getRepository()->getObject(QStringLiteral("w-w1"));
        QVERIFY(wall);
        table->treeView()->expandAll();
        const QModelIndex row = table->itemModel()->createIndexForObject(0, wall);
        QVERIFY(row.isValid());
        // Selecting through the selection model emits the same selection signals as a user's
        // choice of a row. ClearAndSelect drops earlier rows, so exactly one wall is expected in
        // the geometry project.
        table->treeView()->selectionModel()->select(
            row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTRY_VERIFY(window.getGLWidget()->hasSelectedObjects());
        QCOMPARE(geometry->isSelected(wall), 1);
        QSet<model::Element*> selected;
        geometry->getSelectedObjects(selected);
        // Comparing whole sets also catches a neighbouring wall or a parent object that was
        // selected along with the wall.
        QCOMPARE(selected, QSet<model::Element*>({wall}));

        // Isolating the row leaves only that wall visible.
        table->showDomainObjectsOnly();
        QSet<model::Element*> visible;
        geometry->getVisibleObjects(visible);
        QCOMPARE(visible, QSet<model::Element*>({wall}));
    }

    // The schedule panel of the main window plays the 4D simulation over three walls: the
    // first belongs to a task on 2 March, the second to one on 4 March, the third to none.
    // Each wall is hidden before its task, red while it runs and back in its own material
    // after it; the unlinked wall stays hidden until the simulation is switched off.
    // Opened from the main menu, the schedule panel gets the width its header needs: the title,
    // the simulation switch and the page buttons show their whole texts.
    void theSchedulePanelOpensWideEnoughForItsHeader()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        // A fixed window size keeps the widths below from depending on the window's default size.
        window.resize(1400, 900);
        // No project is opened in this test; emitting the window's own signal moves it on from the
        // start page instead.
        emit window.sig_StartToState2();
        settle();
        auto* button
            = window.mainMenu->findChild<QToolButton*>(QStringLiteral("toolButtonActivities"));
        QVERIFY(button);
        button->click();
        settle();
        auto* title = window.activitiesPanel->findChild<QWidget*>(QStringLiteral("frameTitle"));
        QVERIFY(title);
        const QList<QWidget*> header {title->findChild<QWidget*>(QStringLiteral("labelHeader")),
            window.activitiesPanel->findChild<QWidget*>(
                QStringLiteral("toolButtonActivateSimulation"))};
        // A widget counts as whole when it exists, is visible and is at least as wide as its size
        // hint: with a hint of 120, a width of 110 fails. The null check comes first because
        // findChild() returns null for an unknown name.
        auto showsWhole = [](const QWidget* widget) {
            return widget && widget->isVisible() && widget->width() >= widget->sizeHint().width();
        };
        // The failure message names the widget that is too narrow; it stays empty when the widget
        // was not found at all.
        for (const QWidget* widget : header)
            QVERIFY2(showsWhole(widget), qPrintable(widget ? widget->objectName() : QString()));
        // With the simulation on, the page buttons share their row with the column tools.
        auto* simulation = window.activitiesPanel->findChild<QToolButton*>(
            QStringLiteral("toolButtonActivateSimulation"));
        simulation->click();
        settle();
        QVERIFY(showsWhole(
            window.activitiesPanel->findChild<QWidget*>(QStringLiteral("toolButtonExport"))));
        simulation->click();
        settle();
    }

    // The schedule panel shows its details folded away; their browser is made when they are
    // first unfolded, and nothing on the start page has one.
    void theScheduleDetailsMakeTheirBrowserWhenFirstUnfolded()
    {
        // Counts the web views among all widgets of the application, hidden ones included.
        // inherits() compares class names at run time, so the test needs no web header, and
        // subclasses count too.
        const auto webViews = [] {
            int count = 0;
            for (const QWidget* widget : QApplication::allWidgets())
                count += widget->inherits("QWebView") ? 1 : 0;
            return count;
        };
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        settle();
        QCOMPARE(webViews(), 0);
        emit window.sig_StartToState2();
        settle();
        window.mainMenu->findChild<QToolButton*>(QStringLiteral("toolButtonActivities"))->click();
        settle();
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.activitiesPanel));
        // Looked up anew on every call, because the view does not exist before the first unfolding
        // and a pointer kept from earlier would stay null.
        const auto detailsView = [&window] {
            return window.activitiesPanel->findChild<QWidget*>(QStringLiteral("webViewDetails"));
        };
        QVERIFY(!detailsView());
        // Opening the panel alone must not create the browser, not even a hidden one.
        QCOMPARE(webViews(), 0);
        auto* unfold = window.activitiesPanel->findChild<QToolButton*>(
            QStringLiteral("toolButtonShowHideDetails"));
        QVERIFY(unfold);
        unfold->click();
        settle();
        QVERIFY(detailsView());
        QVERIFY(detailsView()->isVisible());
        QCOMPARE(webViews(), 1);
    }

    // Links two of three walls to tasks, plays the schedule in steps of one day and records the
    // walls' look at every reported date. The records are checked after the play has stopped, and
    // switching the simulation off must then restore all three walls.
    void theSchedulePanelPlaysTheSimulationOnTheModel()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("S.pfs")));
        velmarCore::NavigatorProject& navigator = window.getNavigator();
        domainGeometry3D::Model* walls
            = testSupport::createWallModel(QStringLiteral("w"), QStringLiteral("Walls"), 3);
        testSupport::listGeometryModel(navigator, walls);
        settle();
        model::IProject* geometry = navigator.getDomainGeometry()->getProject();
        QList<domainGeometry3D::GeometricElement*> wall;
        // The repository returns plain elements, while the test needs the material of geometric
        // ones. A wrong id or type gives null, which the check after the loop catches.
        for (const char* id : {"w-w0", "w-w1", "w-w2"})
            wall << dynamic_cast<domainGeometry3D::GeometricElement*>(
                walls->getRepository()->getObject(QString::fromLatin1(id)));
        QVERIFY(wall.at(0) && wall.at(1) && wall.at(2));
        // Taken before the simulation starts, as the reference for "unchanged"; at the end all
        // three walls are compared with it.
        domainGeometry3D::Material* own = wall.at(0)->getMaterial();

        domainActivities::ActivityProject* activities
            = navigator.getDomainActivities()->getProject();
        domainActivities::TaskModel* schedule = navigator.getDomainActivities()->createModel(
            QStringLiteral("Schedule"), QStringLiteral("m-schedule"));
        const QDate march(2026, 3, 2);
        QList<domainActivities::Task*> tasks;
        // The offset of 2 * i days puts task 0 on 2 March and task 1 on 4 March, both from 8:00 to
        // 17:00. That leaves 3 March as a day on which no task runs. Wall 2 gets no link.
        for (int i = 0; i < 2; ++i) {
            domainActivities::Task* task = activities->createTask(schedule->getRootTask(),
                QStringLiteral("t%1").arg(i), QStringLiteral("Walls %1").arg(i));
            task->setMode(domainActivities::Task::ModeManual);
            task->setStart(QDateTime(march.addDays(2 * i), QTime(8, 0)));
            task->setFinish(QDateTime(march.addDays(2 * i), QTime(17, 0)));
            activities->getLinkSet()->addLink(
                task, wall.at(i), QString(), QDateTime::currentDateTime());
            tasks << task;
        }

        window.onActivitiesClicked();
        settle();
        domainActivitiesGui::ActivitiesWidget* panel = window.activitiesPanel;
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(panel));
        auto* onOff
            = panel->findChild<QToolButton*>(QStringLiteral("toolButtonActivateSimulation"));
        QVERIFY(onOff);
        QTest::mouseClick(onOff, Qt::LeftButton);
        QVERIFY(panel->isSimulationActive());
        QVERIFY(onOff->isChecked());
        // The wall that no task names stays as it was.
        QVERIFY(geometry->isVisible(wall.at(2)) > 0);

        // What each wall shows at every date the play loop reaches.
        struct Look
        {
            QDateTime date;
            bool visible[2];
            domainGeometry3D::Material* material[2];
        };
        QList<Look> looks;
        // Connected after the simulation is switched on and before the play starts, so date
        // changes from the activation are not among the five records counted below.
        QObject::connect(panel, &domainActivitiesGui::ActivitiesWidget::dateChanged, panel,
            [&](const QDateTime& date) {
                looks.append({date,
                    {geometry->isVisible(wall.at(0)) > 0, geometry->isVisible(wall.at(1)) > 0},
                    {wall.at(0)->getMaterial(), wall.at(1)->getMaterial()}});
            });
        domainActivitiesGui::TimelineSliderWidget* slider = panel->timelineSlider();
        // The range opens one day before the earliest start: 2 March 8:00 gives 1 March 8:00. The
        // first step of one day then lands on 2 March.
        QCOMPARE(slider->rangeStart(), QDateTime(march.addDays(-1), QTime(8, 0)));
        slider->stepSizeSpinBox()->setValue(1.0);
        // At 50 steps a second, the few steps need only a fraction of a second; the long timeout
        // below is a margin for slow machines.
        slider->setStepsPerSecond(50.0);
        QTest::mouseClick(
            slider->findChild<QToolButton*>(QStringLiteral("toolButtonPlay")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!slider->isPlaying(), 30000);
        QCOMPARE(looks.size(), 5);
        domainActivities::TaskVisualisation* style
            = activities->getVisualisationModel().getTaskVisualisation(tasks.at(0), true, nullptr);
        domainGeometry3D::Material* red = style->getActiveMaterial();
        // The active material must differ from the wall's own, or the comparisons below could not
        // tell a running task from a finished one.
        QVERIFY(red && red != own);
        const Look& first = looks.at(0);
        // The date field shows days only, so each step lands on midnight, simulated as noon.
        QCOMPARE(first.date, QDateTime(march, QTime(12, 0)));
        QVERIFY(first.visible[0] && !first.visible[1]);
        QCOMPARE(first.material[0], red);
        // This is 3 March: the first task is over, so its wall stays visible in its own material,
        // while the second wall is still hidden.
        const Look& between = looks.at(1);
        QVERIFY(between.visible[0] && !between.visible[1]);
        QCOMPARE(between.material[0], own);
        const Look& second = looks.at(2);
        QVERIFY(second.visible[0] && second.visible[1]);
        QCOMPARE(second.material[1], red);
        const Look& last = looks.last();
        QVERIFY(last.visible[0] && last.visible[1]);
        // The unlinked wall serves as the reference here, since the simulation has not recoloured
        // it.
        QCOMPARE(last.material[1], wall.at(2)->getMaterial());
        // A default QColor is invalid, so this expects the finished task to have no state colour
        // left.
        QCOMPARE(tasks.at(1)->getStateColor(), QColor());
        QVERIFY(geometry->isVisible(wall.at(2)) > 0);

        QTest::mouseClick(onOff, Qt::LeftButton);
        QVERIFY(!panel->isSimulationActive());
        for (domainGeometry3D::GeometricElement* element : qAsConst(wall)) {
            QVERIFY(geometry->isVisible(element) > 0);
            QCOMPARE(element->getMaterial(), own);
        }
    }

    // "PDF" prints the view into the documents folder, which a new user may not have yet, and
    // opens the file; a folder that cannot be made is told, and nothing is opened.
    void pdfOfTheViewGoesToTheDocumentsFolder()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        // Records the addresses the application asks the desktop to open, so the test can compare
        // them.
        testSupport::DesktopRecorder opened;
        const QString documents
            = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Starts without the folder, so the export has to create it. The call also succeeds when
        // there is no folder to remove.
        QVERIFY(QDir(documents).removeRecursively());
        window.mainMenu->ui.pushButtonPrintPdf->click();
        // The expected name joins the ISO date, " _" and the user name: on 2 March 2026 a user
        // called ann gets "2026-03-02 _ann.pdf".
        const QString file = documents + QLatin1Char('/')
            + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" _")
            + basic::currentUserName() + QStringLiteral(".pdf");
        QCOMPARE(opened.opened, QList<QUrl> {QUrl::fromLocalFile(file)});
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file starts with these five characters, so an empty file or another format fails
        // here.
        QVERIFY(pdf.read(5) == "%PDF-");
        pdf.close();
        QVERIFY(fixture.prompts.askedTitles().isEmpty());

        // The folder's place is taken by a file.
        QVERIFY(QDir(documents).removeRecursively());
        // A directory cannot be created where a plain file of the same name exists, which makes
        // the export fail without changing any permissions.
        QFile blocker(documents);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The address from the successful export has to go first, or the check for an empty list
        // would fail.
        opened.opened.clear();
        window.mainMenu->ui.pushButtonPrintPdf->click();
        QVERIFY(opened.opened.isEmpty());
        QCOMPARE(fixture.prompts.askedTitles(), QStringList {QStringLiteral("PDF")});
        // Frees the path again, so that the documents folder can be created there later.
        QVERIFY(blocker.remove());
    }
};

// The moc file is included after this because the class uses Q_OBJECT in a source file and not in
// a header; its meta-object code needs the full class definition above it.
VELMAR_TEST(TestVelmarZentaShown)

#include "tst_velmarzentashown.moc"
