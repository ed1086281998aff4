#include "viewpointer.h"
#include "windowwalk.h"

#include <velmarApp/commentswidget.h>
#include <velmarApp/datasheetwidget.h>
#include <velmarApp/mainmenuwidget.h>
#include <velmarApp/projectinfopage.h>
#include <velmarApp/scriptswidget.h>
#include <velmarApp/viewpointslistwidget.h>

#include <notes/commentwidget.h>
#include <viewpoints/commentdocumentsmodel.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/taskmodel.h>
#include <domainActivitiesGui/activitieswidget.h>
#include <domainActivitiesGui/timelinesliderwidget.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>
#include <navigator/createobjecthandlerzenta.h>
#include <navigator/scriptingmodel.h>

#include <model/scripttimelimit.h>

#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglview.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <cmath>

using namespace windowTests;

namespace {

// The sample house as its IFC file holds it (see the scripts' test): 35 objects with geometry,
// 11 containers above them.
constexpr int HouseObjects = 35;
constexpr int HouseContainers = 11;

QString ifcNameOf(domainGeometry3D::Project& geometry, model::Element* element)
{
    return geometry
        .getPropertyValue(element,
            model::PropertyTypeKey(QStringLiteral("ifcType"), model::DataTypeString), false, false,
            nullptr, false, {})
        .toString();
}

// The element of the sample named so, with geometry.
domainGeometry3D::Surface* surfaceNamed(domainGeometry3D::Project& geometry, const QString& name)
{
    QList<domainGeometry3D::GeometricElement*> elements;
    geometry.getAllGeometricElements(elements);
    for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
        if (element->getName() == name)
            return dynamic_cast<domainGeometry3D::Surface*>(element);
    }
    return nullptr;
}

// A tap of the pointer, as a user gives it: the pointer comes to rest first.
void tap(xqtgl::xQGLWidget* view, const QPoint& pixel)
{
    click(view, pixel);
    QTest::qWait(50);
}

// A drag of the pointer over the view with the button held, in steps.
void drag(xqtgl::xQGLWidget* view, const QPoint& from, const QPoint& to)
{
    sendMouse(view, QEvent::MouseMove, from);
    sendMouse(view, QEvent::MouseButtonPress, from);
    for (int step = 1; step <= 8; ++step) {
        const QPoint at = from + (to - from) * step / 8;
        QCursor::setPos(view->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    }
    sendMouse(view, QEvent::MouseButtonRelease, to);
    view->repaint();
}

// A point of the element's face towards the south (its lowest y) on the screen: across from
// its west end by the share of its length, up from its foot by the share of its height.
QPoint southFaceOf(xqtgl::xQGLWidget* view, domainGeometry3D::GeometricElement* element,
    double across, double up)
{
    const geometry3D::BoundingBox& box = element->getBoundingBox();
    return view->worldToScreen(geometry3D::Point(box.minX + (box.maxX - box.minX) * across,
        box.minY, box.minZ + (box.maxZ - box.minZ) * up));
}

// The README's steps on the sample project, by the words each of its items begins with, in
// the README's order: the walk names each as it takes it, and a step the README gains that the
// walk does not take fails.
const char* const readmeSteps[] = {
    "turning, moving and zooming the camera",
    "the project page beside the view",
    "tapping a wall, a window or the door",
    "\"VIEWS\" in the main menu",
    "the pen button of the tool bar",
    "\"NOTES\" in the main menu",
    "\"SCRIPTS\" in the main menu",
    "\"Schedules / 4D\" in the main menu",
    "\"CLOSE\" in the main menu",
};

// The items of the README's section on the sample project, each as one line.
QStringList readmeSampleItems()
{
    QFile readme(QStringLiteral(VELMAR_README));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList items;
    bool inSection = false;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## ")))
            inSection = line == QLatin1String("## The sample project");
        else if (inSection && line.startsWith(QLatin1String("- ")))
            items << line.mid(2);
    }
    return items;
}

// The steps the walk took, named as the README names them.
struct WalkedSteps
{
    QStringList taken;
    void step(int index) { taken << QString::fromUtf8(readmeSteps[index]); }
    static QStringList all()
    {
        QStringList steps;
        for (const char* step : readmeSteps)
            steps << QString::fromUtf8(step);
        return steps;
    }
};

} // namespace

// The README's walk through the sample project, step after step, through the main window as
// a user meets it: each step checks what the user sees then. The user takes longer in every
// dialog than a script may run, and the dialogs are the real ones, shown and answered by a
// press once that time has passed.
class TestSampleWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
        QSettings().remove(QStringLiteral("ProjectAPI/lastFileDialogFolder"));
    }
    void cleanup() { testSupport::resetSingletons(); }

    // Every item of the README's section on the sample is a step of the walk, in its order.
    void everyReadmeStepIsWalked()
    {
        const QStringList items = readmeSampleItems();
        const QStringList steps = WalkedSteps::all();
        QCOMPARE(items.size(), steps.size());
        for (int i = 0; i < items.size(); ++i)
            QVERIFY2(items.at(i).startsWith(steps.at(i)), qPrintable(items.at(i)));
    }

    void theReadmeWalkThroughTheSample()
    {
        // A user whose dates read day, month, year with dots.
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        WindowFixture fixture;
        fixture.prompts.setShownDialogs(true);
        fixture.prompts.setThinkingTime(model::ScriptTimeLimit::limit() + 500);
        WalkedSteps walked;
        velmarZenta& window = fixture.window;
        // As the program starts: the window fills the screen.
        if (!openSampleFullScreen(fixture))
            return;
        xqtgl::xQGLWidget* view = window.getGLWidget();
        velmarCore::NavigatorProject& navigator = window.getNavigator();
        domainGeometry3D::Project& geometry = *navigator.getDomainGeometry()->getProject();
        keepPicture(QStringLiteral("01-opened"));

        // The camera: a drag turns it, HOME shows the whole house again, beside the project
        // page with its counts.
        walked.step(0);
        const xqtgl::xQGLCamera opened(view->getCamera());
        drag(view, QPoint(300, 300), QPoint(420, 330));
        QVERIFY(!(view->getCamera() == opened));
        pressInMainMenu(window, window.mainMenu->ui.pushButtonHome);
        QVERIFY(seesTheWholeScene(view));
        QVERIFY(window.projectInfoPage && window.projectInfoPage->isVisible());
        walked.step(1);
        QCOMPARE(pageCount(window, QStringLiteral("Models")), 1);
        QCOMPARE(pageCount(window, QStringLiteral("Objects with geometry")), HouseObjects);
        QCOMPARE(pageCount(window, QStringLiteral("Elements, containers included")),
            HouseObjects + HouseContainers);
        QCOMPARE(pageCount(window, QStringLiteral("Schedules")), 1);
        keepPicture(QStringLiteral("02-home"));

        // A tap on the south wall: Object Info slides in with its IFC type and name on top.
        walked.step(2);
        domainGeometry3D::Surface* wall = surfaceNamed(geometry, QStringLiteral("South wall"));
        QVERIFY(wall);
        QCOMPARE(ifcNameOf(geometry, wall), QStringLiteral("IfcWallStandardCase"));
        tap(view, southFaceOf(view, wall, 0.04, 0.15));
        settle();
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.quickInfoPanel));
        const QString info = window.quickInfoPanel->ui.textBrowser->toPlainText();
        QVERIFY2(info.indexOf(QStringLiteral("IfcWallStandardCase")) >= 0
                && info.indexOf(QStringLiteral("South wall")) >= 0,
            qPrintable(info));
        // Its numbers in one form: the layer's thickness as the total thickness.
        QVERIFY(info.count(QStringLiteral("0,3600 [m]")) >= 2);
        QVERIFY(!info.contains(QStringLiteral("0.36 [m]")) && !info.contains(QStringLiteral("0,36 [m]")));
        keepPicture(QStringLiteral("03-object-info"));

        // VIEWS keeps the view under a name; pressing it again comes back to the project page.
        walked.step(3);
        pressInMainMenu(window, window.mainMenu->ui.toolButtonViewpoints);
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.viewpointsPanel));
        auto* list = window.viewpointsPanel->view()->rootObject()->findChild<QQuickItem*>(
            QStringLiteral("viewpointList"));
        const int viewpoints = view->getViewpointModel()->getViewpoints().size();
        window.saveViewpointByName(QStringLiteral("Walk"));
        QTRY_COMPARE(view->getViewpointModel()->getViewpoints().size(), viewpoints + 1);
        if (list)
            QTRY_COMPARE(list->property("count").toInt(), viewpoints + 1);
        keepPicture(QStringLiteral("04-views"));
        pressInMainMenu(window, window.mainMenu->ui.toolButtonViewpoints);
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.projectInfoPage));
        QCOMPARE(pageCount(window, QStringLiteral("Viewpoints")), viewpoints + 1);

        // Redlining: the pen draws over the view; pressed again it gives the view back.
        walked.step(4);
        QTest::mouseClick(window.ui.toolButtonShowHideRedLining, Qt::LeftButton);
        QVERIFY(window.ui.toolButtonShowHideRedLining->isChecked());
        drag(view, QPoint(200, 200), QPoint(320, 260));
        QVERIFY(view->getRedliningViewpoint());
        QVERIFY(!view->getRedliningViewpoint()->redliningItems.isEmpty());
        keepPicture(QStringLiteral("05-redlining"));
        QTest::mouseClick(window.ui.toolButtonShowHideRedLining, Qt::LeftButton);
        QVERIFY(!window.ui.toolButtonShowHideRedLining->isChecked());
        // The drawing is kept in a viewpoint of its own, counted on the page that shows.
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.projectInfoPage));
        QTRY_COMPARE(pageCount(window, QStringLiteral("Viewpoints")), viewpoints + 2);

        // Pin Mode: a tap on the wall places a pin there; the page counts it as a pin, the
        // house keeps its objects.
        window.home();
        settle();
        QTest::mouseClick(window.ui.toolButtonPinHandler, Qt::LeftButton);
        QVERIFY(qobject_cast<velmarCore::CreateObjectHandlerZenta*>(window.getTouchHandler()));
        tap(view, southFaceOf(view, wall, 0.04, 0.85));
        QTRY_VERIFY(navigator.getPinModel());
        window.home();
        settle();
        QCOMPARE(pageCount(window, QStringLiteral("Pins")), 1);
        QCOMPARE(pageCount(window, QStringLiteral("Objects with geometry")), HouseObjects);
        QCOMPARE(pageCount(window, QStringLiteral("Elements, containers included")),
            HouseObjects + HouseContainers);
        keepPicture(QStringLiteral("06-pin"));
        QTest::mouseClick(window.ui.toolButtonShowOrbit, Qt::LeftButton);

        // NOTES, the editor's "+" writes a note with the view, "Done" shows it on the page.
        walked.step(5);
        pressInMainMenu(window, window.mainMenu->ui.toolButtonNotes);
        CommentsWidget* notes = window.notesPanel;
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(notes));
        const int noteCount = navigator.getCommentDocumentsModel()->rowCount();
        QTest::mouseClick(notes->getEditButton(), Qt::LeftButton);
        QVERIFY(notes->isEditing());
        velmarCoreGui::CommentWidget* editor = notes->getFullEditor();
        QVERIFY(editor);
        QVERIFY(QMetaObject::invokeMethod(editor, "addCommentDocument"));
        QTest::keyClicks(editor->getTextEdit(), QStringLiteral("Check the south wall"));
        // With the list of notes open beside it, the header names the note whole.
        if (editor->ui.frameDocumentList->isHidden())
            QTest::mouseClick(editor->ui.toolButtonCollapse, Qt::LeftButton);
        settle();
        keepPicture(QStringLiteral("07-notes-editor"));
        QVERIFY(editor->ui.frameDocumentList->isVisible());
        const QLabel* notePage = editor->ui.labelPage;
        QVERIFY2(notePage->isVisible() && notePage->width() >= notePage->sizeHint().width(),
            qPrintable(QStringLiteral("%1 of %2: %3")
                           .arg(notePage->width())
                           .arg(notePage->sizeHint().width())
                           .arg(notePage->text())));
        QTest::mouseClick(notes->getEditButton(), Qt::LeftButton);
        QVERIFY(!notes->isEditing());
        QCOMPARE(navigator.getCommentDocumentsModel()->rowCount(), noteCount + 1);
        QVERIFY(notes->getNotesEditor()->getTextEdit()->toPlainText().contains(
            QStringLiteral("Check the south wall")));
        keepPicture(QStringLiteral("08-notes"));

        // SCRIPTS: the sample was read from a file, so the first Run asks whether to unlock
        // it; unlocked, each script answers below the list.
        walked.step(6);
        ScriptsRun scripts(window);
        QVERIFY(scripts.widget() && scripts.widget()->isVisible());
        const auto run = [&scripts](const QString& name) { return scripts.run(name); };
        QVERIFY(model::ContentGate::isLocked());
        fixture.prompts.clear();
        fixture.prompts.enqueue(int(QMessageBox::Yes));
        QCOMPARE(run(QStringLiteral("Select the walls")),
            QStringLiteral("> Select the walls\nWalls selected: 4"));
        QCOMPARE(fixture.prompts.askedTexts().size(), 1);
        QVERIFY(fixture.prompts.askedTexts().first().contains(
            QStringLiteral("Unlock the project and run the script?")));
        QVERIFY(!model::ContentGate::isLocked());
        QVERIFY(run(QStringLiteral("Colour by type")).contains(QStringLiteral("IfcWall")));
        QVERIFY(wall->getMaterial() != wall->getOriginalMaterial());
        run(QStringLiteral("Reset the colours"));
        QCOMPARE(wall->getMaterial(), wall->getOriginalMaterial());
        QVERIFY(run(QStringLiteral("List the storeys"))
                    .contains(QStringLiteral("elements below it, containers included")));
        keepPicture(QStringLiteral("09-scripts"));

        // "Add a model file...": the model joins, after the user took longer in the file and
        // the import dialog than a script may run, and the page counts it, as a document of
        // the project and as a model.
        const int documents = pageCount(window, QStringLiteral("Documents"));
        QVERIFY(documents > 0);
        const QString obj = QDir::cleanPath(
            QFINDTESTDATA("../../data/formats/mesh/samples/obj/cornell_box/cornell_box.obj"));
        QVERIFY(!obj.isEmpty());
        fixture.prompts.enqueue(obj);
        fixture.prompts.enqueue(QVariantMap {{QStringLiteral("pushButtonOpen"), true}});
        const QString added = run(QStringLiteral("Add a model file..."));
        QVERIFY2(added.contains(QStringLiteral("Added [%1] as the model OBJ [cornell_box.obj].")
                                    .arg(obj)),
            qPrintable(added));
        QVERIFY2(!added.contains(QStringLiteral("ERROR")), qPrintable(added));
        // The same file again is not added twice; the status line says why.
        fixture.prompts.enqueue(obj);
        QVERIFY(run(QStringLiteral("Add a model file..."))
                    .contains(QStringLiteral("was not added: the project's messages tell why.")));
        QVERIFY2(window.ui.labelProgress->text().contains(QStringLiteral("already added")),
            qPrintable(window.ui.labelProgress->text()));
        // Whether the program also showed the reason in a box is not the walk's question.
        fixture.prompts.clear();
        scripts.close();
        window.home();
        settle();
        QCOMPARE(pageCount(window, QStringLiteral("Models")), 2);
        QCOMPARE(pageCount(window, QStringLiteral("Documents")), documents + 1);
        keepPicture(QStringLiteral("10-model-added"));

        // Schedules / 4D: Simulation on, Play runs the timeline to its last day with the
        // house standing whole; the terrain stays in view all along.
        walked.step(7);
        pressInMainMenu(window, menuButton(window, "toolButtonActivities"));
        domainActivitiesGui::ActivitiesWidget* schedule = window.activitiesPanel;
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(schedule));
        auto* simulation
            = schedule->findChild<QToolButton*>(QStringLiteral("toolButtonActivateSimulation"));
        QVERIFY(simulation);
        QTest::mouseClick(simulation, Qt::LeftButton);
        QVERIFY(schedule->isSimulationActive());
        auto* play = schedule->findChild<QToolButton*>(QStringLiteral("toolButtonPlay"));
        QVERIFY(play);
        QTest::mouseClick(play, Qt::LeftButton);
        domainActivitiesGui::TimelineSliderWidget* slider = schedule->timelineSlider();
        QVERIFY(slider->isVisible());
        // The timeline starts the day before the first task, in the user's form of dates.
        QCOMPARE(slider->findChild<QLabel*>(QStringLiteral("label_startdate"))->text(),
            QStringLiteral("28.02.2027"));
        // The house rises task after task: the south wall is missing at first.
        const auto shown = [&geometry](model::Element* element) {
            QSet<model::Element*> visible;
            geometry.getVisibleObjects(visible);
            return visible.contains(element);
        };
        bool wallMissing = false;
        QObject::connect(schedule, &domainActivitiesGui::ActivitiesWidget::dateChanged, schedule,
            [&] { wallMissing = wallMissing || !shown(wall); });
        slider->rewind();
        slider->setStepsPerSecond(200.0);
        QTest::mouseClick(
            slider->findChild<QToolButton*>(QStringLiteral("toolButtonPlay")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!slider->isPlaying(), 60000);
        QVERIFY(wallMissing);
        QVERIFY(shown(wall));
        keepPicture(QStringLiteral("11-4d"));
        QTest::mouseClick(simulation, Qt::LeftButton);
        QVERIFY(!schedule->isSimulationActive());

        // CLOSE: the one save question, as the project changed; not saving leaves for the
        // start page.
        walked.step(8);
        fixture.prompts.enqueue(QVariantMap {{QStringLiteral("toolButtonDoNotSave"), true}});
        pressInMainMenu(window, window.mainMenu->ui.pushButtonBack);
        QCOMPARE(fixture.prompts.askedTitles().filter(QStringLiteral("Save Project")),
            QStringList {QStringLiteral("Save Project")});
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(window.panelState(), 1);
        QVERIFY(fixture.fileName().isEmpty());
        keepPicture(QStringLiteral("12-closed"));
        QCOMPARE(walked.taken, WalkedSteps::all());
    }
};

VELMAR_TEST(TestSampleWalk)
#include "tst_samplewalk.moc"
