#include "../windowfixture.h"
#include "../../core/navigator/wallmodels.h"

#include <velmarApp/addressbarwidget.h>
#include <velmarApp/mainmenuwidget.h>
#include <velmarApp/objecttablewidget.h>
#include <velmarApp/projectmenuwidget.h>
#include <velmarApp/saveviewpointwidget.h>
#include <velmarApp/viewpointslistwidget.h>

#include <modelGui/basetreeview.h>

#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometryproject.h>
#include <model/objecthierarchy.h>

#include <testSupport/testregistry.h>

#include <QApplication>
#include <QQuickItem>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

using namespace windowTests;

// The main window shown on the X server, with its 3D view drawn through OpenGL.
class TestVelmarZentaShown : public QObject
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
        QVERIFY(std::abs(halves.first() - halves.last()) <= window.ui.splitter->handleWidth() + 1);
        QCOMPARE(window.getGLWidget()->size(), window.ui.graphicsView->size());
        // After every resize the project menu waits left of its frame.
        QCOMPARE(window.projectMenu->x(), -window.projectMenu->width());
    }

    void fullScreenFillsTheScreenWithoutAWindowManager()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        const QRect normal = window.geometry();
        const QRect screen = window.windowHandle()->screen()->geometry();
        QVERIFY(normal != screen);
        window.arrangeLayout(2, true, false);
        QTRY_COMPARE(window.geometry(), screen);
        QCOMPARE(window.getGLWidget()->size(), window.ui.graphicsView->size());
        window.toggleFullscreen();
        QTRY_VERIFY(!window.isFullScreen());
        QTRY_COMPARE(window.geometry().size(), normal.size());
    }

    void doubleTapsOnTheBarsToggleFullScreen()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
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
        window.mainMenu->ui.toolButtonViewpoints->setChecked(true);
        window.onViewpointsClicked();
        settle();
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.viewpointsPanel));
        QQuickItem* root = window.viewpointsPanel->ui.declarativeView->rootObject();
        QVERIFY(root);
        auto* list = root->findChild<QQuickItem*>(QStringLiteral("listView"));
        QVERIFY(list);
        const int before = list->property("count").toInt();
        // As the user does it: "+" on the page, a name, SAVE.
        QTest::mouseClick(window.viewpointsPanel->ui.toolButtonSaveViewpoint, Qt::LeftButton);
        SaveViewpointWidget* panel = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<SaveViewpointWidget*>(widget))
                panel = candidate;
        }
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        panel->ui.lineEditVpName->setText(QStringLiteral("North"));
        QTest::mouseClick(panel->ui.toolButtonSave, Qt::LeftButton);
        QTRY_COMPARE(list->property("count").toInt(), before + 1);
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
        QVERIFY(!window.getGLWidget()->hasSelectedObjects());

        model::Element* wall = walls->getRepository()->getObject(QStringLiteral("w-w1"));
        QVERIFY(wall);
        table->treeView()->expandAll();
        const QModelIndex row = table->itemModel()->createIndexForObject(0, wall);
        QVERIFY(row.isValid());
        table->treeView()->selectionModel()->select(
            row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTRY_VERIFY(window.getGLWidget()->hasSelectedObjects());
        QCOMPARE(geometry->isSelected(wall), 1);
        QSet<model::Element*> selected;
        geometry->getSelectedObjects(selected);
        QCOMPARE(selected, QSet<model::Element*>({wall}));

        // Isolating the row leaves only that wall visible.
        table->showDomainObjectsOnly();
        QSet<model::Element*> visible;
        geometry->getVisibleObjects(visible);
        QCOMPARE(visible, QSet<model::Element*>({wall}));
    }
};

VELMAR_TEST(TestVelmarZentaShown)

#include "tst_velmarzentashown.moc"
