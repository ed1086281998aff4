#include "windowwalk.h"

#include <velmarApp/objecttablewidget.h>
#include <velmarApp/projectlistmodel.h>
#include <velmarApp/projectlistwidget.h>
#include <velmarApp/saveprojectwidget.h>

#include <domainClashDetectionGui/clashdetectiondetailswidget.h>
#include <domainClashDetectionGui/clashdetectionwidget.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <modelGui/basetreeview.h>

#include <basicGui/promptservice.h>

#include <testSupport/testregistry.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <cmath>

using namespace windowTests;

namespace {

// The counts of the project page a coordinator follows.
struct PageCounts
{
    int documents = 0;
    int models = 0;
    int schedules = 0;
    int bills = 0;

    static PageCounts of(const velmarZenta& window)
    {
        return {pageCount(window, QStringLiteral("Documents")),
            pageCount(window, QStringLiteral("Models")),
            pageCount(window, QStringLiteral("Schedules")),
            pageCount(window, QStringLiteral("Bills of quantities"))};
    }
};

QString text(const PageCounts& counts)
{
    return QStringLiteral("documents %1, models %2, schedules %3, bills %4")
        .arg(counts.documents)
        .arg(counts.models)
        .arg(counts.schedules)
        .arg(counts.bills);
}

// A named item below root, delegates and highlight included.
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root || root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The middle of a named item of the start page's list, in the list widget's pixels.
QPoint centreOf(QQuickWidget* list, const QString& name)
{
    QQuickItem* item = findItem(list->rootObject(), name);
    if (!item)
        return QPoint(-1, -1);
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QString boxText(const geometry3D::BoundingBox& box)
{
    return QStringLiteral("(%1 %2 %3)-(%4 %5 %6)")
        .arg(box.minX, 0, 'f', 4)
        .arg(box.minY, 0, 'f', 4)
        .arg(box.minZ, 0, 'f', 4)
        .arg(box.maxX, 0, 'f', 4)
        .arg(box.maxY, 0, 'f', 4)
        .arg(box.maxZ, 0, 'f', 4);
}

// The first shown message box of that title, none when there is none.
QMessageBox* shownBox(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && box->windowTitle() == title)
            return box;
    }
    return nullptr;
}

// How many colours the screen shows in the widget's window, counted on every second pixel.
int coloursOnScreen(QWidget* window)
{
    const QImage picture = QGuiApplication::primaryScreen()
                               ->grabWindow(0, window->x(), window->y(), window->width(),
                                   window->height())
                               .toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    return colours.size();
}

// The answers of the fixture, but notices shown as the program shows them too (their texts
// reach the script's answer twice).
class ShownNotices : public testSupport::ScopedPrompts
{
public:
    void notice(QWidget* parent, Icon icon, const QString& title, const QString& text) override
    {
        ScriptedPrompts::notice(parent, icon, title, text);
        const RealPrompts real;
        basicGui::prompts().notice(parent, icon, title, text);
    }
};

// A file as a coordinator adds it, with what its import dialog is answered and what the project
// page then counts more.
struct Added
{
    QString file;
    QVariantList answers;
    PageCounts more;
};

} // namespace

// A coordinator's day on the sample project through the main window: models, a point cloud, a
// city model, a schedule and a bill of quantities added one after another, each saved with the
// project and found again when it is opened anew.
class TestCoordinatorDay : public QObject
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

    void everyAddIsShownSavedAndOpenedAgain()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        if (!openSampleFullScreen(fixture))
            return;
        const QString project = fixture.fileName();
        xqtgl::xQGLWidget* view = window.getGLWidget();
        PageCounts counts = PageCounts::of(window);
        // The house, its schedule and the empty bill every project starts with.
        QCOMPARE(text(counts), text({3, 1, 1, 1}));
        keepPicture(QStringLiteral("day-00-opened"));

        const QVariantMap open {{QStringLiteral("pushButtonOpen"), true}};
        const QString meshes = QStringLiteral("../../data/formats/mesh/samples/");
        const QList<Added> adds {
            {QFINDTESTDATA(meshes + QStringLiteral("obj/crate_blender267/crate.obj")), {open},
                {1, 1, 0, 0}},
            {QFINDTESTDATA(meshes + QStringLiteral("fbx/cubes_with_names_ascii7500.fbx")),
                {open}, {1, 1, 0, 0}},
            {QFINDTESTDATA("../../data/formats/laserscan/samples/ply/platonic_shelf_ascii.ply"),
                {open}, {1, 1, 0, 0}},
            {QFINDTESTDATA("../../data/formats/citygml/samples/SIG3D_Building_LOD1-EPSG25832.gml"),
                {open}, {1, 1, 0, 0}},
            {testSupport::sharedSamplePath(QStringLiteral("mspdi/task-links-project2003-mspdi.xml")),
                {}, {1, 0, 1, 0}},
            {QFINDTESTDATA("../../data/formats/gaeb/samples/contract_3.3.x86"), {open},
                {1, 0, 0, 1}},
        };
        int step = 0;
        for (const Added& add : adds) {
            ++step;
            QVERIFY2(QFileInfo::exists(add.file), qPrintable(add.file));
            const QString name = QFileInfo(add.file).fileName();
            // The project was read from its file: the first run of its script asks for the
            // unlock.
            QVERIFY(model::ContentGate::isLocked());
            fixture.prompts.enqueue(int(QMessageBox::Yes));
            fixture.prompts.enqueue(add.file);
            for (const QVariant& answer : add.answers)
                fixture.prompts.enqueue(answer);
            ScriptsRun scripts(window);
            const QString answer = scripts.run(QStringLiteral("Add a model file..."));
            QVERIFY2(answer.contains(QStringLiteral("Added [%1] as the model ").arg(add.file)),
                qPrintable(answer));
            QVERIFY2(!answer.contains(QStringLiteral("ERROR")), qPrintable(answer));
            QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
            QCOMPARE(fixture.prompts.pendingAnswers(), 0);
            fixture.prompts.clear();
            scripts.close();
            pressInMainMenu(window, window.mainMenu->ui.pushButtonHome);
            QVERIFY(seesTheWholeScene(view));
            const PageCounts expected {counts.documents + add.more.documents,
                counts.models + add.more.models, counts.schedules + add.more.schedules,
                counts.bills + add.more.bills};
            QCOMPARE(text(PageCounts::of(window)), text(expected));
            keepPicture(QStringLiteral("day-%1-added-%2").arg(step).arg(name));

            // CLOSE, SAVE, and the project opened again from the start page's OPEN.
            fixture.prompts.enqueue(QVariantMap {{QStringLiteral("toolButtonSave"), true}});
            pressInMainMenu(window, window.mainMenu->ui.pushButtonBack);
            QCOMPARE(fixture.prompts.askedTitles(), QStringList {QStringLiteral("Save Project")});
            QCOMPARE(window.panelState(), 1);
            fixture.prompts.clear();
            QSignalSpy opened(&window.getNavigator(), &velmarCore::NavigatorProject::projectOpened);
            QQuickWidget* list = window.projectListPage->ui.declarativeView;
            QTest::mouseClick(list, Qt::LeftButton, {}, centreOf(list, QStringLiteral("prjName")));
            QTest::mouseClick(list, Qt::LeftButton, {}, centreOf(list, QStringLiteral("openButton")));
            QTRY_COMPARE(opened.count(), 1);
            settle();
            QCOMPARE(fixture.fileName(), project);
            QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
            pressInMainMenu(window, window.mainMenu->ui.pushButtonHome);
            QCOMPARE(text(PageCounts::of(window)), text(expected));
            keepPicture(QStringLiteral("day-%1-reopened-%2").arg(step).arg(name));
            counts = expected;
        }

        // Clash Detection: a new run of the west wall against the roof, calculated, and its
        // PDF report, which lists the clash by the two names.
        pressInMainMenu(window, menuButton(window, "toolButtonClashDetection"));
        domainClashDetectionGui::ClashDetectionWidget* clashes = window.clashPanel;
        QVERIFY(clashes && clashes->isVisible());
        clashes->onCreateRunClicked();
        domainGeometry3D::Project& geometry = *window.getNavigator().getDomainGeometry()->getProject();
        // The elements whose names end so, chosen in the view.
        const auto chooseInView = [&geometry](const QString& name) {
            QList<domainGeometry3D::GeometricElement*> elements;
            geometry.getAllGeometricElements(elements);
            QList<model::Element*> named;
            for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
                if (element->getName().endsWith(name, Qt::CaseInsensitive))
                    named.append(element);
            }
            geometry.setSelectedAll(false);
            geometry.setSelectedList(named, true);
            return named.size();
        };
        QCOMPARE(chooseInView(QStringLiteral("West wall")), 1);
        clashes->detailsWidget()->onAddLeftElementClicked();
        QCOMPARE(chooseInView(QStringLiteral("roof")), 2);
        clashes->detailsWidget()->onAddRightElementClicked();
        clashes->calcSelectedRuns();
        const QString output = clashes->outputText();
        QVERIFY2(output.contains(QStringLiteral("Calculation finished.")), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("\n0 clashes\n")), qPrintable(output));
        keepPicture(QStringLiteral("day-clash-run"));
        QList<QUrl> shown;
        clashes->setDocumentViewer([&shown](const QUrl& url) {
            shown << url;
            return true;
        });
        const QString report = fixture.projects.filePath(QStringLiteral("West wall and roof.pdf"));
        fixture.prompts.enqueue(report);
        clashes->createReportTablePerPage();
        QCOMPARE(shown, QList<QUrl>({QUrl::fromLocalFile(report)}));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {report, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString pages = QString::fromUtf8(text.readAllStandardOutput());
        // The roof's two slabs, in either order.
        QVERIFY2(pages.contains(QStringLiteral("]: West wall - North roof"))
                && pages.contains(QStringLiteral("]: West wall - South roof"))
                && pages.contains(QStringLiteral("CLASH [2]")) && !pages.contains(QStringLiteral("CLASH [3]")),
            qPrintable(pages));
    }

    // The FBX of named cubes, in centimetres with Y up, lies where the file puts it: assimp
    // 5.2.5 reads its four cubes, in metres with Z up, within (-0.060671 -0.267273 -0.145150)
    // to (0.148656 0.060438 0.059983), at the foot of the middle of the sample's south wall
    // (x -5 to 5, y -0.18 to 0.18, z 0 to 3) and in its footing (z -2 to 0): hidden there, as
    // the file places them. Isolated from the object tree they are all the view draws.
    void theCubesOfAnFbxLieWhereTheFilePutsThem()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        if (!openSampleFullScreen(fixture))
            return;
        unlockTheProject();
        velmarCore::NavigatorProject& navigator = window.getNavigator();
        domainGeometry3D::Project& geometry = *navigator.getDomainGeometry()->getProject();
        const QString file = QFINDTESTDATA(
            "../../data/formats/mesh/samples/fbx/cubes_with_names_ascii7500.fbx");
        fixture.prompts.enqueue(file);
        fixture.prompts.enqueue(QVariantMap {{QStringLiteral("pushButtonOpen"), true}});
        ScriptsRun scripts(window);
        const QString answer = scripts.run(QStringLiteral("Add a model file..."));
        QVERIFY2(answer.contains(QStringLiteral("Added [")), qPrintable(answer));
        scripts.close();
        auto* cubes = dynamic_cast<domainGeometry3D::Model*>(
            navigator.getDocumentModel()->getDocuments().last()->model);
        QVERIFY(cubes);
        QList<domainGeometry3D::GeometricElement*> elements;
        geometry.getAllGeometricElements(elements);
        geometry3D::BoundingBox placed;
        QSet<model::Element*> ofTheFile;
        for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
            if (geometry.getModelOfObject(element) != cubes)
                continue;
            ofTheFile.insert(element);
            placed.extend(element->getBoundingBox());
            qInfo("%s %s", qPrintable(element->getName()),
                qPrintable(boxText(element->getBoundingBox())));
        }
        QCOMPARE(ofTheFile.size(), 4);
        const geometry3D::BoundingBox assimp(
            -0.060671, 0.148656, -0.267273, 0.060438, -0.145150, 0.059983);
        const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-4; };
        QVERIFY2(near(placed.minX, assimp.minX) && near(placed.maxX, assimp.maxX)
                && near(placed.minY, assimp.minY) && near(placed.maxY, assimp.maxY)
                && near(placed.minZ, assimp.minZ) && near(placed.maxZ, assimp.maxZ),
            qPrintable(boxText(placed) + QStringLiteral(" against ") + boxText(assimp)));
        for (const char* name : {"South wall", "West wall", "Footing"}) {
            for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
                if (element->getName() == QLatin1String(name))
                    qInfo("%s %s", name, qPrintable(boxText(element->getBoundingBox())));
            }
        }

        // OBJECTS: the file's model in the tree, isolated with what it contains.
        pressInMainMenu(window, window.mainMenu->ui.toolButtonObjects);
        ObjectTableWidget* table = window.objectTablePanel;
        QVERIFY(table);
        const QModelIndex row = table->itemModel()->createIndexForObject(
            0, dynamic_cast<model::IContainerObject*>(cubes->getRootContainer()));
        QVERIFY(row.isValid());
        table->treeView()->selectionModel()->select(
            row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table->showDomainObjectsOnlyIncSub();
        settle();
        QSet<model::Element*> visible;
        geometry.getVisibleObjects(visible);
        QSet<model::Element*> drawn;
        for (model::Element* element : qAsConst(visible)) {
            if (dynamic_cast<domainGeometry3D::GeometricElement*>(element))
                drawn.insert(element);
        }
        QCOMPARE(drawn, ofTheFile);
        xqtgl::xQGLWidget* view = window.getGLWidget();
        const QPoint low = view->worldToScreen(geometry3D::Point(placed.minX, placed.minY, placed.minZ));
        const QPoint high = view->worldToScreen(geometry3D::Point(placed.maxX, placed.maxY, placed.maxZ));
        qInfo("isolated, the cubes span %d x %d pixels of the view",
            std::abs(high.x() - low.x()), std::abs(high.y() - low.y()));
        keepPicture(QStringLiteral("fbx-isolated"));
    }

    // The same OBJ added a second time: the box that says so is drawn on the screen and stays
    // there, over the full-screen window, until the user closes it.
    void aSecondAddOfTheSameFileIsToldInABoxThatStays()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        if (!openSampleFullScreen(fixture))
            return;
        unlockTheProject();
        const QString obj = QFINDTESTDATA(
            "../../data/formats/mesh/samples/obj/cornell_box/cornell_box.obj");
        fixture.prompts.enqueue(obj);
        fixture.prompts.enqueue(QVariantMap {{QStringLiteral("pushButtonOpen"), true}});
        ScriptsRun scripts(window);
        QVERIFY(scripts.run(QStringLiteral("Add a model file...")).contains(QStringLiteral("Added [")));

        ShownNotices notices;
        notices.enqueue(obj);
        const QString again = scripts.run(QStringLiteral("Add a model file..."));
        QVERIFY2(again.contains(QStringLiteral("was not added")), qPrintable(again));
        QCOMPARE(notices.unexpectedPrompts(), 0);
        QMessageBox* box = shownBox(QStringLiteral("Add Document"));
        QVERIFY(box);
        QVERIFY(box->text().contains(QStringLiteral("already added")));
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // Drawn: its text, icon and button, not one flat colour; above the window.
        QTRY_VERIFY(coloursOnScreen(box) > 8);
        QVERIFY(window.geometry().contains(box->geometry()));
        keepPicture(QStringLiteral("duplicate-box"));
        // Longer than any time limit of a script: the box is still there.
        QTest::qWait(6000);
        QCOMPARE(shownBox(QStringLiteral("Add Document")), box);
        QVERIFY(coloursOnScreen(box) > 8);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(!shownBox(QStringLiteral("Add Document")));
        scripts.close();
    }

    // CLOSE asks "Save Project?" in the program's own dialog: Escape keeps the user in the
    // project, SAVE saves and leaves for the start page, which then takes a click, a tap and
    // the keys as before.
    void theStartPageTakesInputAfterSaving()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        // Another project on the start page, written before the sample opens.
        const QString other = writeProjectFile(fixture.projects, QStringLiteral("Other.pfs"));
        if (!openSampleFullScreen(fixture))
            return;
        const QString project = fixture.fileName();
        window.getProjectListModel().addProject(other);
        window.saveViewpointByName(QStringLiteral("Changed"));
        settle();
        keepPicture(QStringLiteral("before-close"));

        const RealPrompts real;
        int questions = 0;
        const auto answer = [&questions](const std::function<void(SaveProjectWidget*)>& act) {
            QTimer::singleShot(300, [act, &questions] {
                auto* question = qobject_cast<SaveProjectWidget*>(QApplication::activeModalWidget());
                QVERIFY(question && question->isVisible());
                keepPicture(QStringLiteral("save-question-%1").arg(++questions));
                act(question);
            });
        };
        answer([](SaveProjectWidget* question) {
            QTest::keyClick(question, Qt::Key_Escape);
        });
        pressInMainMenu(window, window.mainMenu->ui.pushButtonBack);
        QVERIFY(window.panelState() != 1);
        // The window the question stood over has the keys again, with or without a window
        // manager to give them back.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window));
        QCOMPARE(fixture.fileName(), project);

        answer([](SaveProjectWidget* question) {
            QTest::mouseClick(question->ui.toolButtonSave, Qt::LeftButton);
        });
        pressInMainMenu(window, window.mainMenu->ui.pushButtonBack);
        QTRY_COMPARE(window.panelState(), 1);
        QVERIFY(fixture.fileName().isEmpty());
        settle();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window));
        keepPicture(QStringLiteral("start-page-after-save"));

        QQuickWidget* list = window.projectListPage->ui.declarativeView;
        QQuickItem* grid = findItem(list->rootObject(), QStringLiteral("grid"));
        QVERIFY(grid);
        QCOMPARE(grid->property("count").toInt(), 2);
        QSignalSpy shown(&window.getProjectListModel(), &ProjectListModel::sigShowProjectInfo);
        // A click on the second entry, a key back to the first, a tap on the second.
        const QPoint first = centreOf(list, QStringLiteral("prjName"));
        const QPoint second = first + QPoint(0, int(grid->property("cellHeight").toReal()));
        QTest::mouseClick(list, Qt::LeftButton, {}, second);
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(grid->property("currentIndex").toInt(), 1);
        QTest::keyClick(list, Qt::Key_Up);
        QTRY_COMPARE(grid->property("currentIndex").toInt(), 0);
        static QTouchDevice* finger = QTest::createTouchDevice();
        QTest::touchEvent(list, finger).press(0, second, list);
        QTest::touchEvent(list, finger).release(0, second, list);
        QTRY_COMPARE(shown.count(), 2);
        QCOMPARE(grid->property("currentIndex").toInt(), 1);
        // The saved project opens with its OPEN.
        QTest::mouseClick(list, Qt::LeftButton, {}, first);
        QTRY_COMPARE(grid->property("currentIndex").toInt(), 0);
        QSignalSpy opened(&window.getNavigator(), &velmarCore::NavigatorProject::projectOpened);
        QTest::mouseClick(list, Qt::LeftButton, {}, centreOf(list, QStringLiteral("openButton")));
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(fixture.fileName(), project);
    }
};

VELMAR_TEST(TestCoordinatorDay)
#include "tst_coordinatorday.moc"
