#include <velmarApp/addressbarwidget.h>
#include <velmarApp/mainmenuwidget.h>
#include <velmarApp/projectlistwidget.h>
#include <velmarApp/velmarzenta.h>

#include "windowfixture.h"

#include <customerdata/dataproviderfanekwidget.h>
#include <domainActivitiesGui/activitieswidget.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainClashDetectionGui/clashdetectionwidget.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/documentswidget.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3DGL/scaletranslaterotatewidget.h>

#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgethandlertouchselect.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTouchDevice>
#include <QTreeView>
#include <QtTest>

using namespace windowTests;

// The panel state machine and the opening and closing paths around it.
class TestPanelStates : public QObject
{
    Q_OBJECT

private slots:
    // The window's QML pages draw without OpenGL, as the start page's tests have them.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
    }
    void cleanup() { testSupport::resetSingletons(); }

    // Signals sent in order to the machine from the start page; a signal without a transition
    // from the current state is ignored. The 3D view shows the state: x 4000 on the start page
    // (which covers the side panel), and beside the view the side panel is at x 0 only when
    // open.
    void machineFollowsOnlyItsTransitions_data()
    {
        QTest::addColumn<QList<int>>("sequence");
        QTest::addColumn<int>("viewX");
        QTest::addColumn<bool>("sidePanelOpen");
        // 0 StartToState2, 1 State2ToStart, 2 State2ToState3, 3 State3ToState2
        QTest::newRow("start ignores all but its own") << QList<int> {1, 2, 3} << 4000 << false;
        QTest::newRow("project view") << QList<int> {0} << 0 << false;
        QTest::newRow("project view ignores start") << QList<int> {0, 0, 3} << 0 << false;
        QTest::newRow("side panel") << QList<int> {0, 2} << 0 << true;
        QTest::newRow("side panel ignores leaving") << QList<int> {0, 2, 1, 0, 2} << 0 << true;
        QTest::newRow("side panel closed") << QList<int> {0, 2, 3} << 0 << false;
        QTest::newRow("back to start") << QList<int> {0, 2, 3, 1} << 4000 << false;
    }
    void machineFollowsOnlyItsTransitions()
    {
        QFETCH(QList<int>, sequence);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        for (int signal : sequence) {
            switch (signal) {
            case 0:
                emit window.sig_StartToState2();
                break;
            case 1:
                emit window.sig_State2ToStart();
                break;
            case 2:
                emit window.sig_State2ToState3();
                break;
            default:
                emit window.sig_State3ToState2();
                break;
            }
            settle();
        }
        QTEST(window.getGLWidget()->x(), "viewX");
        QFETCH(bool, sidePanelOpen);
        if (window.getGLWidget()->x() == 0)
            QCOMPARE(window.sidePanel->x() == 0, sidePanelOpen);
    }

    // The main menu's clash button opens the clash panel as the side page, which the clash
    // domain then knows for the scripts' clash lists.
    void clashPanelFromTheMainMenu()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        emit window.sig_StartToState2();
        settle();
        auto* button
            = window.mainMenu->findChild<QToolButton*>(QStringLiteral("toolButtonClashDetection"));
        QVERIFY(button);
        button->click();
        settle();
        auto* panel = qobject_cast<domainClashDetectionGui::ClashDetectionWidget*>(
            window.currentSidePage());
        QVERIFY(panel);
        QCOMPARE(window.getNavigator().getDomainClashDetection()->getClashPanel(),
            static_cast<domainClashDetection::IClashPanel*>(panel));
        QCOMPARE(window.sidePanel->x(), 0);
        button->click();
        settle();
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(panel));
    }

    // The clash lines in the view go when the model is moved: they stood where the objects
    // were.
    void clashLinesGoWhenTheModelMoves()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        emit window.sig_StartToState2();
        settle();
        window.mainMenu->findChild<QToolButton*>(QStringLiteral("toolButtonClashDetection"))
            ->click();
        settle();
        auto* panel = qobject_cast<domainClashDetectionGui::ClashDetectionWidget*>(
            window.currentSidePage());
        QVERIFY(panel);
        xqtgl::xQGLWidget* view = window.getGLWidget();
        QCOMPARE(window.getNavigator().getDomainGeometry()->getProject()->getView(), view);
        const auto painterShown
            = [&] { return view->getPainters().contains(panel->clashPainter()); };
        view->addPainter(panel->clashPainter());

        window.findChild<QToolButton*>(QStringLiteral("toolButtonTransform"))->click();
        auto* mover = window.findChild<domainGeometry3DGui::ScaleTranslateRotateWidget*>();
        QVERIFY(mover);
        emit mover->coordinatesTransformed();
        QVERIFY(!painterShown());
        mover->close();
    }

    // The main menu's documents button opens the documents panel over the project's tree.
    void documentsPanelFromTheMainMenu()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        emit window.sig_StartToState2();
        settle();
        auto* button
            = window.mainMenu->findChild<QToolButton*>(QStringLiteral("toolButtonDocuments"));
        QVERIFY(button);
        button->click();
        settle();
        auto* panel = qobject_cast<domainDocumentsGui::DocumentsWidget*>(window.currentSidePage());
        QVERIFY(panel);
        QCOMPARE(panel->treeView()->model(),
            static_cast<QAbstractItemModel*>(
                window.getNavigator().getDomainDocuments()->getProject()->getObjectHierarchy()));
    }

    // The customer provider's panel is a side page behind its own main-menu button.
    void customerPanelFromTheMainMenu()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        emit window.sig_StartToState2();
        settle();
        auto* button = window.mainMenu->findChild<QToolButton*>(
            QStringLiteral("toolButtonCustomerTorFanek"));
        QVERIFY(button);
        button->click();
        settle();
        auto* panel
            = qobject_cast<velmarCoreGui::DataProviderFanekWidget*>(window.currentSidePage());
        QVERIFY(panel);
        QCOMPARE(window.getNavigator().customerPanels.value(0).first, static_cast<QWidget*>(panel));
        QCOMPARE(panel->pages()->count(), 5);
    }

    // Every button of the main menu shows its picture and its whole text: the menu grows with
    // the buttons the domain panels add to it.
    void mainMenuShowsEveryButtonWhole()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        emit window.sig_StartToState2();
        settle();
        window.showMainMenu();
        settle();
        const auto buttons = window.mainMenu->findChildren<QToolButton*>();
        QVERIFY(buttons.size() > 8);
        const QWidget* frame = window.mainMenu->ui.frameMain;
        for (const QToolButton* button : buttons) {
            if (!button->isVisible())
                continue;
            QVERIFY2(
                button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
            // Inside the menu's frame, the row of the customer panels' buttons too.
            const QRect placed(button->mapTo(frame, QPoint(0, 0)), button->size());
            QVERIFY2(frame->rect().contains(placed), qPrintable(button->objectName()));
        }
        window.mainMenu->hide();
    }

    // The schedule panel exists with the window, over the navigator's activities project and
    // the window's 3D view, and the main menu's schedule button shows it as the side page.
    void activitiesPanelFromTheMainMenu()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        auto* panel = window.activitiesPanel;
        QVERIFY(panel);
        QCOMPARE(
            panel->activityProject(), window.getNavigator().getDomainActivities()->getProject());
        QCOMPARE(panel->glWidget(), window.getGLWidget());
        QCOMPARE(window.getNavigator().getDomainActivities()->getSimulationPanel(),
            static_cast<domainActivities::ISimulationPanel*>(panel));
        QVERIFY(window.currentSidePage() != panel);
        emit window.sig_StartToState2();
        settle();
        auto* button
            = window.mainMenu->findChild<QToolButton*>(QStringLiteral("toolButtonActivities"));
        QVERIFY(button);
        button->click();
        settle();
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(panel));
        QCOMPARE(window.sidePanel->x(), 0);
    }

    // Saving into a folder that is gone fails; the project stays open with its changes, the
    // page shows again and the status line names the failure.
    void aFailedSaveKeepsTheProjectOpen()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString folder = fixture.projects.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("gone/A.pfs"));
        QVERIFY(!path.isEmpty());
        fixture.openFromStartPage(path);
        window.setViewpointsModified(true);
        QVERIFY(QDir(folder).removeRecursively());
        fixture.prompts.enqueue(QVariantMap {{"toolButtonSave", true}});
        window.transform_Back();
        settle();
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(fixture.fileName(), path);
        QVERIFY(window.isViewpointsModified());
        QCOMPARE(window.panelState(), 3);
        QCOMPARE(window.getGLWidget()->x(), 0);
        QVERIFY2(window.ui.labelProgress->text().contains(QStringLiteral("Error")),
            qPrintable(window.ui.labelProgress->text()));
    }

    // The question that CLOSE asks stands over the page the user was on, with and without
    // changes; a cancel leaves that page as it was, and the side panel slides away only when
    // the project closes.
    void theSidePageStandsUnderTheCloseQuestion_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("notes");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("stays");
        QTest::newRow("Close Project? cancelled") << false << false << "toolButtonCancel" << true;
        QTest::newRow("Close Project? closed") << false << false << "toolButtonClose" << false;
        QTest::newRow("Save Project? cancelled over the notes")
            << true << true << "toolButtonAbort" << true;
        QTest::newRow("Save Project? not saved") << true << false << "toolButtonDoNotSave" << false;
    }
    void theSidePageStandsUnderTheCloseQuestion()
    {
        QFETCH(bool, changed);
        QFETCH(bool, notes);
        QFETCH(QString, answer);
        QFETCH(bool, stays);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        fixture.openFromStartPage(path);
        if (notes) {
            window.transform_State2ToNotes();
            settle();
        }
        window.setViewpointsModified(changed);
        QWidget* const page = window.currentSidePage();
        QCOMPARE(window.sidePanel->x(), 0);

        // The user looks at the window for a while before he answers.
        fixture.prompts.setShownDialogs(true);
        fixture.prompts.setThinkingTime(700);
        fixture.prompts.enqueue(QVariantMap {{answer, true}});
        int xWhileAsked = -1;
        QWidget* pageWhileAsked = nullptr;
        QTimer::singleShot(500, &window, [&] {
            xWhileAsked = window.sidePanel->x();
            pageWhileAsked = window.currentSidePage();
        });
        window.transform_Back();
        QCOMPARE(fixture.prompts.askedTitles().size(), 1);
        QCOMPARE(xWhileAsked, 0);
        QCOMPARE(pageWhileAsked, page);

        settle();
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(window.panelState(), stays ? 3 : 1);
        if (stays) {
            QCOMPARE(fixture.fileName(), path);
            QCOMPARE(window.sidePanel->x(), 0);
            QCOMPARE(window.currentSidePage(), page);
        } else {
            QCOMPARE(window.getGLWidget()->x(), 4000);
        }
    }

    // A download started with the side panel open keeps the window's state with the machine's,
    // so that Back still reaches the start page.
    void aDownloadFromTheSidePanelStillLeadsBackToTheStartPage()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        QCOMPARE(window.panelState(), 3);
        window.openProjectFromUrl(QStringLiteral("http://127.0.0.1:9/p.zra"));
        settle();
        QCOMPARE(window.panelState(), 3);
        fixture.prompts.enqueue(QVariantMap {{"toolButtonClose", true}});
        window.transform_Back();
        settle();
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(window.panelState(), 1);
        QCOMPARE(window.getGLWidget()->x(), 4000);
        QCOMPARE(window.projectListPage->pos(), QPoint(0, window.addressBar->height()));
    }
};

VELMAR_TEST(TestPanelStates)

#include "tst_panelstates.moc"
