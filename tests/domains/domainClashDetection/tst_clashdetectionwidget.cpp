/*
 * Drives the clash detection panel and its details editor through their public slots and child
 * widgets, and checks the effects on the clash model, the 3D scene, the prompts and the written
 * files. A PanelSite builds the scene for nearly every test: boxes in a geometry project, a clash
 * project with one run, and the panel over it. Dialogs are answered from a queue, so a test has to
 * enqueue its answers before it calls the slot that asks. The usual path is to select a tree node,
 * calculate, select again because calculating resets the tree, and then call the slot under test.
 * Tests about visibility, materials or the painter first call attachView().
 */
#include "../../scene/meshfixtures.h"
#include "../../view3d/stubviewmodel.h"

#include <domainClashDetectionGui/clashdetectiondetailswidget.h>
#include <domainClashDetectionGui/clashdetectionwidget.h>
#include <domainClashDetectionGui/clashpainter.h>
#include <domainClashDetectionGui/clashpopups.h>

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>

#include <domainGeometry3D/colorscheme.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/idomaingeometry.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/scenegraph.h>

#include <domainQA/resultstatus.h>

#include <basic/platform.h>

#include <model/idmapping.h>
#include <model/metadata.h>
#include <model/objecthierarchy.h>
#include <model/patternlists.h>
#include <model/repository.h>

#include <modelGui/filterwidgets.h>
#include <modelTestSupport/testglobalproject.h>

#include <xqtgl/xqglwidget.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>
#include <QAbstractItemDelegate>
#include <QtTest>

#include <memory>

using domainClashDetection::ClashDetectionResultItem;
using domainClashDetection::ClashDetectionRun;
using domainClashDetectionGui::ClashDetectionWidget;
using geometry3D::Point;

namespace {

// The clash project takes a geometry domain in its constructor. This one supplies no geometry
// model, since the boxes come from the geometry project of the test itself.
class NoGeometryDomain : public domainGeometry3D::IDomainGeometry
{
public:
    domainGeometry3D::Model* createModel(const QString&) override { return nullptr; }
};

// Stands for the desktop: records the files it is asked to show, and shows them or not.
struct DesktopRecorder
{
    // The viewer callback captures this recorder by address, so the recorder has to stay in place
    // for as long as the panel may write a report. It reads answer at the moment of the call,
    // which lets a test change the answer after construction.
    explicit DesktopRecorder(ClashDetectionWidget& panel)
    {
        panel.setDocumentViewer([this](const QUrl& url) {
            opened.append(url);
            return answer;
        });
    }
    // Grows by one entry per request, in call order and also when answer is false, so its size
    // counts the attempts to show a file.
    QList<QUrl> opened;
    bool answer = true;
};

// The clash panel over a clash model with a run between two overlapping boxes.
struct PanelSite
{
    // The order counts: the scripted prompts are installed before anything that could ask, the
    // geometry project is known to the global project before the clash project joins it, and the
    // panel comes last because it is built over a clash project that already has its model and
    // run.
    PanelSite()
        : geometry(std::make_unique<domainGeometry3D::Project>(&global))
    {
        previous = basicGui::setPromptService(&prompts);
        global.addProject(geometry.get());
        geometry->registerSceneCallbacks();
        geometry->addModel(geometryModel.get());
        // Left and right share the cube from 0.5 to 1 on each axis, so it is 0.5 deep with its
        // centre at 0.75; resultPageDescribesTheClash relies on these numbers. The boxes other and
        // locked lie apart from both and from each other, so a run against one of them finds
        // nothing.
        meshFixtures::makeBox(*left, Point(0.5, 0.5, 0.5), Point(1.5, 1.5, 1.5));
        meshFixtures::makeBox(*right, Point(0, 0, 0), Point(1, 1, 1));
        meshFixtures::makeBox(*other, Point(5, 5, 5), Point(6, 6, 6));
        meshFixtures::makeBox(*locked, Point(8, 8, 8), Point(9, 9, 9));
        clash = std::make_unique<domainClashDetection::ClashDetectionProject>(&global, &domain);
        global.addProject(clash.get());
        model = clash->createModel();
        // The run gets one check item per side, left against right, which makes exactly one result
        // when it is calculated. Many tests rely on that count of 1.
        run = clash->createRun(model->getRoot(), QString(), QStringLiteral("Run"));
        (new domainClashDetection::ClashDetectionCheckItem(run->getLeftRoot()))
            ->setReferencedObject(left);
        (new domainClashDetection::ClashDetectionCheckItem(run->getRightRoot()))
            ->setReferencedObject(right);
        panel = std::make_unique<ClashDetectionWidget>(clash.get());
    }

    // Takes things down from the user to the used: the panel refers to the clash project, and the
    // geometry project was given the view, so each goes before what it refers to. Left to the
    // members' own order, the view would be destroyed before the panel and the geometry project.
    ~PanelSite()
    {
        panel.reset();
        clash.reset();
        geometry.reset();
        view.reset();
        // The previous service has to be back before the member prompts is destroyed, or the
        // global service pointer would be left pointing at a dead object.
        basicGui::setPromptService(previous);
    }

    // A view over the scene (never shown), a default model for the clash materials, a third
    // object and a locked fourth one, every object in a grey material of its own.
    void attachView()
    {
        // Kept out of the constructor because some tests check how the panel behaves without a
        // view. Call it before selecting geometry or showing clashes.
        view = std::make_unique<xqtgl::xQGLWidget>();
        view->setSceneGraph(scene.get());
        geometry->setView(view.get(), nullptr);
        geometry->setDefaultModel(new domainGeometry3D::Model(QStringLiteral("default")));
        // Each surface gets its own material object, though all are named "grey". A test can
        // therefore tell by name alone whether an object wears its own material or one of the
        // clash materials. The surface inner is left out, so do not expect "grey" from it.
        for (domainGeometry3D::Surface* surface : {left, right, other, locked}) {
            geometryModel->getRepository()->addObject(surface);
            surface->setInitialMaterial(
                geometry->getMaterialModel().createMaterial(QStringLiteral("grey")));
        }
        // Comes last, after the object has its material, so that the setup itself does not work on
        // a locked object.
        geometry->setLocked(locked, true);
    }

    // Gives an empty string for a surface without a material, so a comparison fails with a
    // readable message instead of crashing on a null pointer.
    QString materialOf(const domainGeometry3D::Surface* surface) const
    {
        return surface->getMaterial() ? surface->getMaterial()->getName() : QString();
    }

    // Replaces the whole selection by this one row. To select several rows, a test calls this for
    // the first and then adds others with the Select flag, without Clear. The index is made anew
    // on each call, so it also holds after the tree was reset.
    void select(model::IContainerObject* node)
    {
        const QModelIndex index = clash->getObjectHierarchy()->createIndexForObject(0, node);
        panel->treeView()->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Collects the results afresh on each call. Do not keep the pointers over a calculation, a
    // clearing or a deletion, which replace or remove the items; call it again or keep the ID.
    QList<ClashDetectionResultItem*> results() const
    {
        QList<ClashDetectionResultItem*> found;
        ClashDetectionRun::collectResultItems(run, found);
        return found;
    }

    // Declared first, so it is destroyed last, after the view that displays it and the projects.
    std::unique_ptr<domainGeometry3D::SceneGraph> scene
        = std::make_unique<domainGeometry3D::SceneGraph>();
    testSupport::ScriptedPrompts prompts;
    basicGui::IPromptService* previous = nullptr;
    modelTestSupport::TestGlobalProject global;
    NoGeometryDomain domain;
    std::unique_ptr<domainGeometry3D::Project> geometry;
    // Has to stay above the surfaces: members are initialised in the order of their declaration,
    // and the initialisers below call getRoot() on this model.
    std::unique_ptr<domainGeometry3D::Model> geometryModel
        = std::make_unique<domainGeometry3D::Model>(QStringLiteral("geo"));
    // The surfaces and the group are created under a parent in the geometry model and are not
    // deleted by this struct; the pointers are for access only.
    domainGeometry3D::Surface* left = new domainGeometry3D::Surface(
        geometryModel->getRoot(), QStringLiteral("left"), QStringLiteral("Left"));
    domainGeometry3D::Surface* right = new domainGeometry3D::Surface(
        geometryModel->getRoot(), QStringLiteral("right"), QStringLiteral("Right"));
    domainGeometry3D::Surface* other = new domainGeometry3D::Surface(
        geometryModel->getRoot(), QStringLiteral("other"), QStringLiteral("Other"));
    domainGeometry3D::Surface* locked = new domainGeometry3D::Surface(
        geometryModel->getRoot(), QStringLiteral("locked"), QStringLiteral("Locked"));
    // The one container among the objects, holding inner. It serves to check that selecting both a
    // parent and its child adds the parent alone to a set.
    domainGeometry3D::GeometricContainer* group = new domainGeometry3D::GeometricContainer(
        geometryModel->getRoot(), QStringLiteral("group"), QStringLiteral("Group"));
    domainGeometry3D::Surface* inner
        = new domainGeometry3D::Surface(group, QStringLiteral("inner"), QStringLiteral("Inner"));
    std::unique_ptr<domainClashDetection::ClashDetectionProject> clash;
    domainClashDetection::ClashDetectionModel* model = nullptr;
    // Stays valid only until a test deletes the run or its model; after that the test must not
    // touch it.
    ClashDetectionRun* run = nullptr;
    std::unique_ptr<ClashDetectionWidget> panel;
    std::unique_ptr<xqtgl::xQGLWidget> view;
};

} // namespace

// Each slot is a test of its own with a fresh PanelSite, and slots ending in _data supply the rows
// for the slot of the same name. Since the QVERIFY and QCOMPARE macros return from the slot on
// failure, whatever must be undone in any case belongs in a destructor or a scope guard.
class TestClashDetectionWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every test function and every data row.
    // Resetting on both sides keeps a test independent of what ran earlier and leaves nothing
    // behind for the next one.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // A run goes into a selected container outside runs; a run selected gets a box saying so,
    // nothing selected puts the run into the first model.
    void runsNeedAContainerOutsideRuns()
    {
        PanelSite site;
        site.select(site.run);
        site.panel->onCreateRunClicked();
        QCOMPARE(site.prompts.askedTitles(), QStringList({"Create Clash Run"}));
        QVERIFY(site.prompts.askedTexts().first().startsWith(
            QStringLiteral("No or wrong parent(s) selected!")));
        // The box says plainly where a run beside the selected one goes.
        QVERIFY2(site.prompts.askedTexts().first().endsWith(
                     QStringLiteral("\n\nA new run goes beside \"Run\" when you select \"%1\", "
                                    "which holds it, and choose New Run again.")
                         .arg(site.model->getRoot()->getName())),
            qPrintable(site.prompts.askedTexts().first()));
        // Selecting the model's root takes the advice of the box: the new run becomes the second
        // child, behind "Run", at index 1.
        site.select(site.model->getRoot());
        site.panel->onCreateRunClicked();
        QCOMPARE(site.model->getRoot()->childCount(), 2);
        QCOMPARE(site.model->getRoot()->childAt(1)->getObject()->getName(),
            QStringLiteral("newClashRun"));
        // With nothing selected the first model is used. The root container still has one child
        // afterwards, which shows that no second model was made for the run.
        site.panel->treeView()->selectionModel()->clearSelection();
        site.panel->onCreateRunClicked();
        QCOMPARE(site.model->getRoot()->childCount(), 3);
        QCOMPARE(site.clash->getRootContainer()->childCount(), 1);
        // The one unexpected prompt is the box for the wrong parent, which was asked without an
        // answer in the queue. A larger number would mean that one of the two successful creations
        // also asked something.
        QCOMPARE(site.prompts.unexpectedPrompts(), 1);
    }

    // On an empty tree "New Run" makes the first run in one step: a model named for the user
    // comes with it, and the editor shows the new run's sets.
    void firstRunInOneStep()
    {
        // Built by hand instead of with a PanelSite, which already brings a model and a run, while
        // this test needs an empty tree.
        testSupport::ScriptedPrompts prompts;
        basicGui::IPromptService* previous = basicGui::setPromptService(&prompts);
        modelTestSupport::TestGlobalProject global;
        NoGeometryDomain domain;
        domainClashDetection::ClashDetectionProject clash(&global, &domain);
        global.addProject(&clash);
        {
            // The inner block ends the panel's life before the prompt service is put back and
            // before the clash project it displays goes away.
            ClashDetectionWidget panel(&clash);
            panel.onCreateRunClicked();
            QCOMPARE(prompts.askedTitles(), QStringList());
            QCOMPARE(clash.getRootContainer()->childCount(), 1);
            auto* root = dynamic_cast<model::IContainer*>(clash.getRootContainer()->childAt(0));
            QCOMPARE(root->childAt(0)->getObject()->getName(), QStringLiteral("newClashRun"));
            QCOMPARE(clash.getRootContainer()->childAt(0)->getObject()->getName(),
                QStringLiteral("Clash Model"));
            auto* run = dynamic_cast<ClashDetectionRun*>(root->childAt(0));
            QCOMPARE(panel.detailsWidget()->getRun(), run);
            QCOMPARE(panel.detailsWidget()->currentPage(), 1);
            // The new run is also the selected one, so that a following action such as calculating
            // applies to it without another click.
            QCOMPARE(panel.getSelectedObjects(false), QSet<model::IContainerObject*>({run}));
            // A further model gets a number behind the name because "Clash Model" is already
            // taken.
            panel.onCreateModelClicked();
            QCOMPARE(clash.getRootContainer()->childAt(1)->getObject()->getName(),
                QStringLiteral("Clash Model 2"));
        }
        basicGui::setPromptService(previous);
    }

    // "New" opened the first time shows its items above the button as large as a finger
    // needs, and the item under the finger is the one tapped: "New Run" makes a run.
    void theNewPopupOpensAboveItsButtonWithFingerSizedItems()
    {
        PanelSite site;
        site.panel->resize(400, 420);
        site.panel->move(100, 150);
        site.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(site.panel.get()));
        // Handles events for a moment longer, so that the window has its final place before global
        // positions are read from it.
        QTest::qWait(50);
        auto* button = site.panel->findChild<QPushButton*>(QStringLiteral("showCreate"));
        QVERIFY(button);
        button->click();
        auto* popup = site.panel->findChild<domainClashDetectionGui::AddClashDetectionElementWidget*>();
        QVERIFY(popup && popup->isVisible());
        // QRect::bottom() is the last row inside the rectangle: a pop-up at y 300 with a height of
        // 120 has its bottom at 419, so one is added to get 420, the row where the button should
        // start. Two pixels of tolerance remain in each direction.
        const QPoint buttonTop = button->mapToGlobal(QPoint(0, 0));
        // Its bottom on the button's top, up to the frame the platform gives a popup window.
        QVERIFY2(std::abs(popup->geometry().bottom() + 1 - buttonTop.y()) <= 2
                && std::abs(popup->x() - buttonTop.x()) <= 2,
            qPrintable(QStringLiteral("%1,%2 %3 high above %4,%5")
                           .arg(popup->x())
                           .arg(popup->y())
                           .arg(popup->height())
                           .arg(buttonTop.x())
                           .arg(buttonTop.y())));
        QPushButton* newRun = popup->button(QStringLiteral("createRun"));
        for (const QPushButton* item : popup->findChildren<QPushButton*>())
            QVERIFY2(item->height() >= 40, qPrintable(item->objectName()));
        // The pop-up is already open when the selection is made, so the click has to work with the
        // selection of that moment. The count before the click is also the index of the run that
        // the click appends.
        const int before = site.model->getRoot()->childCount();
        site.select(site.model->getRoot());
        QTest::mouseClick(newRun, Qt::LeftButton);
        QCOMPARE(site.model->getRoot()->childCount(), before + 1);
        QVERIFY(site.model->getRoot()->childAt(before)->getObject()->getName().startsWith(
            QStringLiteral("newClashRun")));
    }

    // In a side panel of 400 pixels every button of the panel and of its editor shows its
    // whole text, and the tree has the panel's width.
    void panelFitsASidePanel()
    {
        PanelSite site;
        // A fixed pixel size makes the text widths comparable between machines, whose default
        // fonts differ in size.
        QFont font = site.panel->font();
        font.setPixelSize(12);
        site.panel->setFont(font);
        site.panel->detailsWidget()->setObject(site.run);
        site.panel->resize(400, 900);
        site.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(site.panel.get()));
        // Checked before the width because a top-level widget cannot be made narrower by its
        // layout than its minimum size; a hint of 450, say, would turn the requested 400 into 450.
        QVERIFY2(site.panel->minimumSizeHint().width() <= 400,
            qPrintable(QString::number(site.panel->minimumSizeHint().width())));
        QCOMPARE(site.panel->width(), 400);
        // findChildren() also returns the buttons in the pop-ups, which are windows of their own,
        // and those on hidden pages, whose layout may not be done. Both are skipped, as only
        // buttons the user sees inside the panel have to fit.
        for (QPushButton* button : site.panel->findChildren<QPushButton*>()) {
            if (button->isVisibleTo(site.panel.get()) && button->window() == site.panel.get())
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
        }
        QVERIFY(site.panel->treeView()->width() > 300);
    }

    // A set's entries show their whole names in a side panel of 400 pixels, also names longer
    // than the name column's first width; the view scrolls sideways for them.
    void setEntriesShowTheirWholeNames()
    {
        PanelSite site;
        // Renamed before the editor is given the run, so the set view is filled with the long name
        // from the start.
        site.left->setName(QStringLiteral("Cube_Cube.001_Mesh_Material.002"));
        QFont font = site.panel->font();
        font.setPixelSize(12);
        site.panel->setFont(font);
        site.panel->detailsWidget()->setObject(site.run);
        site.panel->resize(400, 900);
        site.panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(site.panel.get()));
        QTreeView* view = site.panel->detailsWidget()->leftSetView();
        const QModelIndex entry = view->model()->index(0, 0);
        QCOMPARE(entry.data().toString(), site.left->getName());
        // Rebuilds the options a view hands to its delegate. initFrom() takes over palette,
        // direction and font metrics, but not the font and the decoration size, which are
        // therefore set here; without the icon's size the needed width would come out too small.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.decorationSize = view->iconSize().isValid()
            ? view->iconSize()
            : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize),
                view->style()->pixelMetric(QStyle::PM_SmallIconSize));
        // Asking the delegate gives the width the entry needs including icon and margins, which
        // measuring the text alone would miss.
        const int needed = view->itemDelegate(entry)->sizeHint(option, entry).width();
        QVERIFY2(view->columnWidth(0) >= needed,
            qPrintable(QStringLiteral("%1 of %2").arg(view->columnWidth(0)).arg(needed)));
    }

    // The run log keeps its lines apart.
    void outputKeepsItsLines()
    {
        PanelSite site;
        // The log takes HTML. The space and the non-breaking space behind the dots become two
        // plain spaces, and both spellings of the line break become one newline each. The last
        // message follows a break, so it begins a line without an additional empty one.
        site.panel->message(QStringLiteral("Preparing data ... &nbsp;0 secs<br/>"));
        site.panel->message(QStringLiteral("12 pairs<br>"));
        site.panel->message(QStringLiteral("done"));
        QCOMPARE(
            site.panel->outputText(), QStringLiteral("Preparing data ...  0 secs\n12 pairs\ndone"));
    }

    // Containers go into runs and containers only; without one a box says so.
    void containersNeedARunOrContainer_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("created");
        // The number is an index into the list of nodes built in the test: 0 is a result, 1 the
        // run, 2 the model's root. With -1 nothing is selected.
        QTest::newRow("nothing") << -1 << false;
        QTest::newRow("result") << 0 << false;
        QTest::newRow("run") << 1 << true;
        QTest::newRow("model") << 2 << true;
    }

    void containersNeedARunOrContainer()
    {
        QFETCH(int, selected);
        QFETCH(bool, created);
        PanelSite site;
        // A calculation has to come first, because the row "result" needs a result item to select.
        site.select(site.run);
        site.panel->calcSelectedRuns();
        site.panel->treeView()->selectionModel()->clearSelection();
        const QList<model::IContainerObject*> nodes
            = {site.results().first(), site.run, site.model->getRoot()};
        if (selected >= 0)
            site.select(nodes.at(selected));
        // Adds up the children of both possible parents, so a container that landed in the wrong
        // one of them is counted too; the check on the last child then tells which parent it went
        // to.
        const int before = site.run->childCount() + site.model->getRoot()->childCount();
        site.panel->onCreateContainerClicked();
        const int after = site.run->childCount() + site.model->getRoot()->childCount();
        QCOMPARE(after - before, created ? 1 : 0);
        QCOMPARE(site.prompts.askedTitles(),
            created ? QStringList() : QStringList({"Create Container"}));
        if (created) {
            auto* parent = dynamic_cast<model::IContainer*>(nodes.at(selected));
            QCOMPARE(parent->childAt(parent->childCount() - 1)->getObject()->getName(),
                QStringLiteral("newContainer"));
        }
    }

    // A cancel stops the calculation it was given for; the next calculation runs whole.
    void cancelBelongsToOneCalculation()
    {
        PanelSite site;
        site.select(site.run);
        // Given while no calculation is running. If the request were kept, the calculation on the
        // next line would stop early and find no result.
        site.panel->onCancelClicked();
        site.panel->calcSelectedRuns();
        QCOMPARE(site.results().size(), 1);
        QVERIFY(site.panel->outputText().contains(QStringLiteral("Calculation finished.")));
        // The newlines on both sides make sure that the count stands on a line of its own, and the
        // singular is part of the expected text.
        QVERIFY(site.panel->outputText().contains(QStringLiteral("\n1 clash\n")));
    }

    // A result row shows its kind, or the broken link while one of its objects is missing; a
    // run shows whether its results wait unread, have changed or are hidden.
    void treePicturesShowKindsAndLinks_data()
    {
        // The kind is written straight into the result, so each picture can be tested without
        // geometry that produces such a clash. An empty picture name means that the row has to
        // show none.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("bothObjects");
        QTest::addColumn<QString>("picture");
        const QString clash = QStringLiteral(":/clash/Resources/clash/");
        const QString broken = QStringLiteral(":/misc/Resources/misc/link_delete_16x16.png");
        QTest::newRow("intersection") << 1 << true << clash + "about_yellow_16x16.png";
        QTest::newRow("intersection, object gone") << 1 << false << broken;
        QTest::newRow("contact") << 2 << true << clash + "sign_warning_16x16.png";
        QTest::newRow("duplicate") << 5 << true << clash + "sign_equal_blue_16x16.png";
        QTest::newRow("distance") << 6 << true << clash + "distance_fail_16x16.png";
        QTest::newRow("no picture") << 3 << true << QString();
        QTest::newRow("lone object") << 0 << false << QString();
    }
    void treePicturesShowKindsAndLinks()
    {
        QFETCH(int, kind);
        QFETCH(bool, bothObjects);
        QFETCH(QString, picture);
        PanelSite site;
        site.select(site.run);
        site.panel->calcSelectedRuns();
        QVERIFY(!site.results().isEmpty());
        ClashDetectionResultItem* result = site.results().first();
        result->resultType = kind;
        // A status can colour the picture, as statusesAndSwitches checks for status 4. It is set
        // to 0 here so that only the kind decides what is shown.
        result->status = 0;
        // Taking one object away is enough for the broken link, which then wins over the picture
        // of the kind: kind 1 shows the link picture and not the yellow one.
        if (!bothObjects)
            result->setRightObject(nullptr);
        model::IObjectHierarchy* tree = site.clash->getObjectHierarchy();
        const QPixmap shown
            = tree->createIndexForObject(0, result).data(Qt::DecorationRole).value<QPixmap>();
        if (picture.isEmpty())
            QVERIFY(shown.isNull());
        else
            QCOMPARE(shown.toImage(), QPixmap(picture).toImage());

        const QString run = QStringLiteral(":/clash/Resources/clash/gearwheels_%1.png");
        // The state is set directly, without an edit; 2 is the value that an edit gives a run in
        // runEditorEditsInPlace.
        site.run->setState(2);
        QCOMPARE(tree->createIndexForObject(0, site.run)
                     .data(Qt::DecorationRole)
                     .value<QPixmap>()
                     .toImage(),
            QPixmap(run.arg("yellow_16x16")).toImage());
    }

    // The counts of the run's sets read "..." while it calculates and come back after.
    void setCountsReturnAfterTheCalculation()
    {
        PanelSite site;
        // The run is put into the editor before the calculation, so the labels pass through "..."
        // and have to be filled again with the counts.
        site.panel->detailsWidget()->setObject(site.run);
        site.select(site.run);
        site.panel->calcSelectedRuns();
        QCOMPARE(site.panel->detailsWidget()->leftSetLabel()->text(), QStringLiteral("1 entry"));
        QCOMPARE(site.panel->detailsWidget()->rightSetLabel()->text(), QStringLiteral("1 entry"));
    }

    // Follows one run through its life: calculated, given a status, switched off, cleared,
    // switched on, calculated again, cleared by the button for all runs, and deleted. Each step
    // builds on the state the one before it left.
    void statusesAndSwitches()
    {
        PanelSite site;
        site.select(site.run);
        site.panel->calcSelectedRuns();
        // The calculation reset the tree and with it the selection.
        site.select(site.run);
        // Cleared after the calculation, since that may mark the model as well; the check for
        // isModified() below then speaks for setStatus() alone.
        site.model->getMetaData().clearModified();
        site.panel->detailsWidget()->setObject(site.results().first());
        // The run is selected, not the result, so the status has to be passed on to the results
        // inside the run.
        site.panel->setStatus(4);
        QCOMPARE(site.results().first()->status, 4);
        QVERIFY(site.model->getMetaData().isModified());
        // The tree and the result page show the new status.
        const QModelIndex row
            = site.clash->getObjectHierarchy()->createIndexForObject(0, site.results().first());
        // Samples one pixel that lies within the status mark of the picture and compares it with
        // the colour defined for status 4.
        QCOMPARE(row.data(Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(12, 12),
            domainQA::getResultStatusColor(4));
        QVERIFY(site.panel->detailsWidget()->infoHtml().contains(QStringLiteral("Critical")));
        site.panel->onSetSelectedClashRunsInactive();
        QVERIFY(!site.run->isActive());
        // A run that is switched off is skipped with a line in the output, in which the first
        // "Run" is the word and the second the name. Its results are not needed further, as the
        // next step clears them.
        site.panel->calcSelectedRuns();
        site.select(site.run);
        QVERIFY(site.panel->outputText().contains(QStringLiteral("Run Run is not active.")));
        site.panel->clearSelectedRuns();
        QVERIFY(site.results().isEmpty());
        // The tools' "Clear All Runs" clears every run, whatever is selected.
        site.select(site.run);
        // Has to be switched on again, or the next calculation would skip the run and there would
        // be nothing for the button to clear.
        site.panel->onSetSelectedClashRunsActive();
        site.panel->calcSelectedRuns();
        QVERIFY(!site.results().isEmpty());
        site.panel->treeView()->clearSelection();
        site.panel->findChild<QPushButton*>(QStringLiteral("clearAll"))->click();
        QVERIFY(site.results().isEmpty());
        site.select(site.run);
        // The ID is copied before the deletion, because the run's pointer may not be used
        // afterwards. It then serves to check that the repository has forgotten the object too,
        // not just the tree.
        const QString id = site.run->getID();
        site.prompts.enqueue(int(QMessageBox::Yes));
        site.panel->onDeleteRunsClicked();
        QVERIFY(site.prompts.askedTexts().last().contains(
            QStringLiteral("Delete clash run <b>Run</b>?")));
        QCOMPARE(site.model->getRoot()->childCount(), 0);
        QVERIFY(!site.model->getRepository()->getObject(id));
    }

    // An edit keeps the options that have no control and marks the run and its model changed.
    void runEditorEditsInPlace()
    {
        PanelSite site;
        // These two options have values that differ from what the editor would show on its
        // controls. An editor that built a new set of options from its controls, instead of
        // changing the run's own, would lose them.
        site.run->options().clspCreateObjects = true;
        site.run->options().minDist = 2.5;
        // The state starts at 1 and the modified mark is cleared, so the 2 and the mark found
        // further down can only come from the edits in between.
        site.run->setState(1);
        site.model->getMetaData().clearModified();
        domainClashDetectionGui::ClashDetectionDetailsWidget* editor = site.panel->detailsWidget();
        site.panel->onItemClicked(
            site.clash->getObjectHierarchy()->createIndexForObject(0, site.run));
        QCOMPARE(editor->getRun(), site.run);
        // Merely showing the run fills all the controls, whose change signals must not count as
        // edits.
        QVERIFY(!site.model->getMetaData().isModified());
        auto* pages = editor->findChild<QToolBox*>(QStringLiteral("optionPages"));
        QCOMPARE(pages->count(), 6);
        // The tooltip of an option page tells whether its check is on without opening the page. It
        // has to follow the checkbox at once, which the second comparison verifies.
        QCOMPARE(pages->itemToolTip(3), QStringLiteral("Check off"));
        editor->findChild<QCheckBox*>(QStringLiteral("checkEqualObjects"))->setChecked(true);
        QVERIFY(site.run->getOptions().checkEqualObjects);
        QCOMPARE(pages->itemToolTip(3), QStringLiteral("Check on"));
        // The fixed extrusion is the other of two exclusive buttons.
        editor->findChild<QRadioButton*>(QStringLiteral("clspFixedExtrusion"))->setChecked(true);
        QVERIFY(!site.run->getOptions().clspAutosize);
        QVERIFY(site.run->getOptions().clspCreateObjects);
        QCOMPARE(site.run->getOptions().minDist, 2.5);
        QCOMPARE(site.run->getState(), 2);
        QVERIFY(site.model->getMetaData().isModified());
        editor->findChild<QCheckBox*>(QStringLiteral("rightKeepComposites"))->setChecked(false);
        QVERIFY(!site.run->getRightKeepComposites());
        editor->findChild<QPlainTextEdit*>(QStringLiteral("code"))
            ->setPlainText(QStringLiteral("x()"));
        QCOMPARE(site.run->getCode(), QStringLiteral("x()"));
        // A model's root is no run, so the editor lets go of the run, disables the controls and
        // goes back to the information page. Otherwise the controls would go on editing a run that
        // is no longer displayed.
        editor->setObject(site.model->getRoot());
        QVERIFY(!editor->getRun());
        QVERIFY(!editor->findChild<QCheckBox*>(QStringLiteral("checkEqualObjects"))->isEnabled());
        QCOMPARE(editor->currentPage(), 0);
        QVERIFY(editor->infoHtml().contains(QStringLiteral("Project Storage Type")));
        QVERIFY(editor->infoHtml().contains(QStringLiteral(">changed<")));
    }

    // Inverse-only reports need a reported side: with neither the box is unchecked and off.
    void inverseOnlyFollowsTheReportedSides()
    {
        PanelSite site;
        domainClashDetectionGui::ClashDetectionDetailsWidget* editor = site.panel->detailsWidget();
        site.panel->onItemClicked(
            site.clash->getObjectHierarchy()->createIndexForObject(0, site.run));
        // Looks the checkbox up by its object name; a wrong name gives a null pointer and crashes
        // at the first use, so the names here have to match those in the editor.
        const auto box = [editor](const char* name) {
            return editor->findChild<QCheckBox*>(QLatin1String(name));
        };
        box("cReportLeft")->setChecked(false);
        box("cReportRight")->setChecked(true);
        QVERIFY(box("cReportInverseOnly")->isEnabled());
        box("cReportInverseOnly")->setChecked(true);
        QVERIFY(site.run->getOptions().cReportInverseOnly);
        // This removes the last reported side. The dependent box has to be unchecked as well as
        // disabled, and the option in the run has to follow; a disabled box that stayed checked
        // would leave a setting the user cannot reach.
        box("cReportRight")->setChecked(false);
        QVERIFY(!box("cReportInverseOnly")->isEnabled());
        QVERIFY(!box("cReportInverseOnly")->isChecked());
        QVERIFY(!site.run->getOptions().cReportInverseOnly);
        // Reporting a side again only enables the box. The earlier check mark does not return, so
        // the user has to choose the option anew.
        box("cReportLeft")->setChecked(true);
        QVERIFY(box("cReportInverseOnly")->isEnabled());
        QVERIFY(!site.run->getOptions().cReportInverseOnly);
    }

    // Filter rules edited while the run is shown mark it and its model changed; the rules of a
    // run shown before are no longer the editor's.
    void filterEditsMarkTheRunChanged()
    {
        PanelSite site;
        // Named like the box in PanelSite, but this is a second run in the same model.
        ClashDetectionRun* other
            = site.clash->createRun(site.model->getRoot(), QString(), QStringLiteral("Other"));
        domainClashDetectionGui::ClashDetectionDetailsWidget* editor = site.panel->detailsWidget();
        // The editor shows the other run first and then the site's run twice. An edit of the
        // second must be noticed after the repeated call, and one of the first must no longer be.
        editor->setObject(other);
        editor->setObject(site.run);
        editor->setObject(site.run);
        // Both runs start from state 1, so each comparison below shows which of the two the edit
        // has reached.
        for (ClashDetectionRun* run : {site.run, other})
            run->setState(1);
        site.model->getMetaData().clearModified();
        site.run->getRightFilters().addDefaultFilter();
        QCOMPARE(site.run->getState(), 2);
        QVERIFY(site.model->getMetaData().isModified());
        QCOMPARE(other->getState(), 1);
        // The other run's rules do change here, but the editor has left that run, so its state
        // stays at 1.
        other->getLeftFilters().addDefaultFilter();
        QCOMPARE(other->getState(), 1);
        site.run->setState(1);
        // Changing the pattern of an existing rule has to count just like adding a rule; the state
        // is set back to 1 before to tell the two apart.
        site.run->getRightFilters().setData(
            site.run->getRightFilters().index(0, model::FilterListModel::ColumnPattern),
            QStringLiteral("Wall*"));
        QCOMPARE(site.run->getState(), 2);
    }

    // A set is built from property values in its filter window: a rule added with the
    // window's button keeps only the objects of one IFC type.
    void aSetFromPropertyValues()
    {
        PanelSite site;
        site.attachView();
        // Only left and other become walls, and right becomes a slab. The remaining objects have
        // no ifcType at all, so a rule for "IfcWall" matches exactly two.
        for (domainGeometry3D::Surface* wall : {site.left, site.other})
            site.geometry->setObjectPropertyValue(wall->getID(), QStringLiteral("ifcType"),
                model::DataTypeString, QStringLiteral("IfcWall"), true);
        site.geometry->setObjectPropertyValue(site.right->getID(), QStringLiteral("ifcType"),
            model::DataTypeString, QStringLiteral("IfcSlab"), true);
        domainClashDetectionGui::ClashDetectionDetailsWidget* editor = site.panel->detailsWidget();
        editor->setObject(site.run);
        // The check item is removed first, so that the set rests on its filter rules alone and
        // other, which was not an entry, can be found.
        editor->onRemoveAllLeftElementsClicked();
        editor->onShowFilterListLeft();
        modelGui::FilterListWidget* window = editor->leftFilterList();
        QVERIFY(window->isVisible());
        // As a tool window with the editor as parent it stays above the panel and is destroyed
        // together with it.
        QCOMPARE(window->parentWidget(), editor);
        QCOMPARE(window->windowType(), Qt::Tool);
        auto* add = window->findChild<QToolButton*>(QStringLiteral("addFilter"));
        QVERIFY(add);
        add->click();
        model::FilterListModel& filters = site.run->getLeftFilters();
        QCOMPARE(filters.rowCount(), 1);
        // The rule is completed through the model, as an edit in the table would do it: first the
        // property's name, then the value it has to match.
        filters.setData(
            filters.index(0, model::FilterListModel::ColumnName), QStringLiteral("ifcType"));
        filters.setData(
            filters.index(0, model::FilterListModel::ColumnPattern), QStringLiteral("IfcWall"));
        editor->onShowLeftElementClicked();
        QCOMPARE(editor->leftSetLabel()->text(), QStringLiteral("2 elements in left set."));
        // isVisible() returns 1 for shown and -1 for hidden, so it must be compared with a number;
        // used as a condition, both would be true.
        QCOMPARE(site.geometry->isVisible(site.left), 1);
        QCOMPARE(site.geometry->isVisible(site.other), 1);
        QCOMPARE(site.geometry->isVisible(site.right), -1);
        window->close();
        // Shown again, the set without entries counts what its rules find.
        editor->setObject(site.run);
        QCOMPARE(editor->leftSetLabel()->text(),
            QStringLiteral("0 entries, 2 elements found by the filter rules"));
        QCOMPARE(editor->rightSetLabel()->text(), QStringLiteral("1 entry"));
    }

    // A run deleted behind the editor's back (its model removed elsewhere) leaves the editor,
    // whose controls then edit nothing.
    void aDeletedRunLeavesTheEditor()
    {
        PanelSite site;
        site.attachView();
        domainClashDetectionGui::ClashDetectionDetailsWidget* editor = site.panel->detailsWidget();
        editor->setObject(site.run);
        QCOMPARE(editor->getRun(), site.run);
        // Removes the model through the global project and not through the panel, so the editor
        // has to learn of it from the project. From here on the test uses neither site.run nor
        // site.model.
        site.global.removeModel(site.model, false);
        QVERIFY(!editor->getRun());
        QCOMPARE(editor->leftSetLabel()->text(), QStringLiteral("..."));
        editor->findChild<QCheckBox*>(QStringLiteral("checkEqualObjects"))->setChecked(true);
        // A selected object makes the adding below a real attempt. None of the following calls may
        // reach for the former run, and showing the set must not hide the object that is checked
        // at the end.
        site.geometry->setSelected(site.other, true);
        editor->onAddLeftElementClicked();
        editor->onRemoveAllLeftElementsClicked();
        editor->onShowLeftElementClicked();
        QCOMPARE(site.geometry->isVisible(site.other), 1);
    }

    // Covers both answers to the question and, in its second half, a selection that the folder
    // deletion has to refuse.
    void deletingResultsAndFolders()
    {
        PanelSite site;
        site.select(site.run);
        site.panel->calcSelectedRuns();
        ClashDetectionResultItem* result = site.results().first();
        // Kept because the result is gone after the deletion, while the repository still has to be
        // asked for it.
        const QString id = result->getID();
        site.select(result);
        // Answering No has to leave the result in place, and the selection with it, as the second
        // attempt follows without selecting anew.
        site.prompts.enqueue(int(QMessageBox::No));
        site.panel->onDeleteItems();
        QCOMPARE(site.results().size(), 1);
        site.prompts.enqueue(int(QMessageBox::Yes));
        site.panel->onDeleteItems();
        QVERIFY(site.results().isEmpty());
        QVERIFY(!site.model->getRepository()->getObject(id));
        // A model's root is no folder to delete.
        site.select(site.model->getRoot());
        site.prompts.enqueue(int(QMessageBox::Ok));
        site.panel->onDeleteContainerClicked();
        QCOMPARE(site.prompts.askedTexts().last(),
            QStringLiteral("No containers selected!\nPlease select the containers which should be "
                           "deleted."));
        // The refusal changes nothing: the model is still there, and so is the run as the root's
        // only child.
        QCOMPARE(site.clash->getModels().size(), 1);
        QCOMPARE(site.model->getRoot()->childCount(), 1);
    }

    // Writes a run to a file and reads it back into the same project, where it arrives as a model
    // of its own beside the first.
    void exportAndImportThroughTheDialogs()
    {
        PanelSite site;
        testSupport::TempFolder folder;
        const QString file = folder.filePath(QStringLiteral("runs.cd.xml"));
        site.select(site.run);
        site.panel->calcSelectedRuns();
        // A run with one of its results selected exports the run alone.
        site.select(site.run);
        site.panel->treeView()->selectionModel()->select(
            site.clash->getObjectHierarchy()->createIndexForObject(0, site.results().first()),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        site.panel->setLastFolder(folder.path());
        // The answers are used in the order they are queued: Yes to the list of runs, the file
        // name for the save dialog, Ok to the closing message. A changed order of dialogs in the
        // panel needs the same change here.
        site.prompts.enqueue(int(QMessageBox::Yes));
        site.prompts.enqueue(file);
        site.prompts.enqueue(int(QMessageBox::Ok));
        site.panel->onExportClashRuns();
        QVERIFY(QFile::exists(file));
        // Although a result inside the run was selected as well, the list has a single line; the
        // result is covered by its run and not exported a second time.
        QCOMPARE(site.prompts.askedTexts().at(0),
            QStringLiteral("<html>Export Clash Runs:<br><br>1. [Run]<br/><br></html>"));
        // The import asks for a file only, hence one answer and one more title in the list of four
        // below.
        site.prompts.enqueue(file);
        site.panel->onImportClashRuns();
        QCOMPARE(site.clash->getModels().size(), 2);
        // The model takes its name from the file without the whole double suffix: "runs.cd.xml"
        // gives "runs", not "runs.cd".
        QCOMPARE(site.clash->getModels().last()->getName(), QStringLiteral("runs"));
        QCOMPARE(site.prompts.askedTitles(),
            QStringList({"Export Clash Runs", "Export Clash Runs", "Export Clash Runs",
                "Import Clash Runs"}));
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
    }

    // First shows a run that was not calculated, which gets a box, and then a calculated one
    // without a view, which ends silently. The number of titles stays at 1 over the second step.
    void showingWithoutResults()
    {
        PanelSite site;
        site.prompts.enqueue(int(QMessageBox::Ok));
        site.select(site.run);
        site.panel->showConflictedObjects();
        QCOMPARE(site.prompts.askedTitles(), QStringList({"Show Conflicted Objects"}));
        // Without a view nothing is shown and nothing is reported.
        site.panel->calcSelectedRuns();
        site.select(site.run);
        site.panel->showConflictedObjects();
        QCOMPARE(site.prompts.askedTitles().size(), 1);
    }

    // The report goes to the chosen file, whose folder the next report proposes; the desktop
    // shows it, and its line stands on its own in the output.
    void reportThroughTheDialog()
    {
        PanelSite site;
        DesktopRecorder desktop(*site.panel);
        testSupport::TempFolder folder;
        const QString file = folder.filePath(QStringLiteral("clashes.pdf"));
        site.select(site.run);
        site.panel->calcSelectedRuns();
        site.select(site.run);
        site.prompts.enqueue(file);
        site.panel->createReportTablePerPage();
        QCOMPARE(site.prompts.askedTitles(), QStringList({"Export Clash Report"}));
        QVERIFY(QFileInfo(file).size() > 0);
        // reportFolder() is kept outside the panel and handed out as a reference, which other
        // tests here use to set or clear it. It holds the folder and not the file.
        QCOMPARE(domainClashDetectionGui::reportFolder(), QFileInfo(file).absolutePath());
        QCOMPARE(desktop.opened, QList<QUrl>({QUrl::fromLocalFile(file)}));
        QVERIFY2(site.panel->outputText().contains(
                     QStringLiteral("Calculation finished.\nClash report with 1 result written")),
            qPrintable(site.panel->outputText()));
        // One that cannot be written is reported and not opened.
        site.prompts.enqueue(folder.path());
        site.prompts.enqueue(int(QMessageBox::Ok));
        site.panel->createReportItemPerPage();
        QCOMPARE(site.prompts.askedTitles().size(), 3);
        // Still the one file from before: the desktop is asked only after a report was written.
        QCOMPARE(desktop.opened.size(), 1);
        QVERIFY(site.panel->outputText().contains(QStringLiteral("\nCould not write file [")));
    }

    // Every run of a calculation says how many it found; a calculated run that found nothing
    // has its report, which says so.
    void aCalculatedRunWithoutClashesIsReported()
    {
        PanelSite site;
        DesktopRecorder desktop(*site.panel);
        ClashDetectionRun* apart
            = site.clash->createRun(site.model->getRoot(), QString(), QStringLiteral("Apart"));
        (new domainClashDetection::ClashDetectionCheckItem(apart->getLeftRoot()))
            ->setReferencedObject(site.left);
        (new domainClashDetection::ClashDetectionCheckItem(apart->getRightRoot()))
            ->setReferencedObject(site.other);
        // Selecting the model's root calculates all runs beneath it, here Run and Apart, in the
        // order of the tree.
        site.select(site.model->getRoot());
        site.panel->calcSelectedRuns();
        const QString output = site.panel->outputText();
        // Left ends at 1.5 and other begins at 5, so Apart finds nothing. The output gives a count
        // for each run while calculating and a summary by name at the end, and zero takes the
        // plural in both.
        QVERIFY2(output.contains(QStringLiteral("\n1 clash\n"))
                && output.contains(QStringLiteral("\n0 clashes\n"))
                && output.contains(QStringLiteral("\nRun: 1 result\nApart: 0 results\n"
                                                  "Calculation finished.")),
            qPrintable(output));

        testSupport::TempFolder folder;
        const QString file = folder.filePath(QStringLiteral("apart.pdf"));
        site.select(apart);
        site.prompts.enqueue(file);
        site.panel->createReportTablePerPage();
        // A single title means that the report was written without a message about missing
        // results, even though the run has none.
        QCOMPARE(site.prompts.askedTitles(), QStringList({"Export Clash Report"}));
        QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY2(site.panel->outputText().contains(
                     QStringLiteral("Clash report with 0 results written")),
            qPrintable(site.panel->outputText().right(300)));

        // Nothing selected to calculate: nothing is said to be finished.
        site.panel->treeView()->selectionModel()->clearSelection();
        site.panel->calcSelectedRuns();
        QVERIFY2(site.panel->outputText().contains(QStringLiteral("No clash run was calculated")),
            qPrintable(site.panel->outputText()));
        // The calculation before this one had written that line, so its absence also shows that
        // the output starts empty with every new calculation.
        QVERIFY(!site.panel->outputText().contains(QStringLiteral("Calculation finished.")));
    }

    // With no result highlighted the report is that of the runs; a project without results
    // says so and asks for no file.
    void withNothingHighlightedTheRunsAreReported()
    {
        PanelSite site;
        DesktopRecorder desktop(*site.panel);
        // Nothing is calculated yet, so the single box is all there is. The empty list of proposed
        // names shows that the save dialog was not opened.
        site.prompts.enqueue(int(QMessageBox::Ok));
        site.panel->createReportTablePerPage();
        QCOMPARE(site.prompts.askedTitles(), QStringList({"Export Clash Report"}));
        QVERIFY(site.prompts.proposedSaveNames().isEmpty());
        QVERIFY(desktop.opened.isEmpty());

        site.select(site.run);
        site.panel->calcSelectedRuns();
        site.panel->treeView()->clearSelection();
        testSupport::TempFolder folder;
        // Writes through the returned reference, so that the save dialog proposes a name in the
        // temporary folder.
        domainClashDetectionGui::reportFolder() = folder.path();
        // The proposed name is a PDF file; a dialog that hands it back without its suffix
        // still gives one.
        const QString name = QStringLiteral("Clashes_")
            + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_')
            + basic::currentUserName();
        // Hands back the name without ".pdf". The report has to be written with the suffix added,
        // and the check further down makes sure that no file without it is left behind.
        site.prompts.enqueue(folder.filePath(name));
        site.panel->createReportTablePerPage();
        QCOMPARE(site.prompts.proposedSaveNames().value(0),
            folder.filePath(name + QStringLiteral(".pdf")));
        const QString file = folder.filePath(name + QStringLiteral(".pdf"));
        QCOMPARE(desktop.opened, QList<QUrl>({QUrl::fromLocalFile(file)}));
        QVERIFY(!QFileInfo::exists(folder.filePath(name)));
        QVERIFY2(
            site.panel->outputText().contains(QStringLiteral("Clash report with 1 result written")),
            qPrintable(site.panel->outputText()));
        // Reading the text back needs an external tool. The skip stands at the end, after the
        // checks that do without it, so these run on every machine.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess pdftotext;
        // The dash makes pdftotext write to its standard output instead of to a file. Any text
        // will do; the check is that the PDF holds text and not only drawings.
        pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        QCOMPARE(pdftotext.exitCode(), 0);
        QVERIFY(!pdftotext.readAllStandardOutput().trimmed().isEmpty());
    }

    // A report the desktop cannot show is said once: written, where, and not shown.
    void aReportTheDesktopCannotShowIsSaidOnce()
    {
        PanelSite site;
        DesktopRecorder desktop(*site.panel);
        // Takes effect although the viewer was installed before, because the callback reads the
        // value when it is called.
        desktop.answer = false;
        site.select(site.run);
        site.panel->calcSelectedRuns();
        testSupport::TempFolder folder;
        const QString file = folder.filePath(QStringLiteral("clashes.pdf"));
        site.prompts.enqueue(file);
        // The first answer goes to the save dialog and this one to the box that reports the
        // failure to show. With no unexpected prompts at the end, there was one such box and not
        // two.
        site.prompts.enqueue(int(QMessageBox::Ok));
        site.panel->createReportTablePerPage();
        QCOMPARE(desktop.opened.size(), 1);
        QCOMPARE(site.prompts.askedTitles(),
            QStringList({"Export Clash Report", "Export Clash Report"}));
        // The path is compared with native separators, as the box displays it that way, which
        // matters on Windows.
        const QString text = site.prompts.askedTexts().last();
        QVERIFY2(text.contains(QDir::toNativeSeparators(file)) && text.contains("not be shown"),
            qPrintable(text));
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
    }

    // Without a documents folder the first report is proposed in the project's folder.
    void theFirstReportIsProposedInTheProjectsFolder()
    {
        PanelSite site;
        testSupport::TempFolder project;
        site.global.projectDirectory = project.path();
        const QByteArray home = qgetenv("HOME");
        testSupport::TempFolder emptyHome;
        qputenv("HOME", emptyHome.path().toLocal8Bit());
        // Restores HOME also when a check below fails and returns early, so later tests do not
        // work with a home folder that is already deleted. It is declared after home, which it
        // uses by reference, and so runs while home still exists.
        const auto restore = qScopeGuard([&home] { qputenv("HOME", home); });
        QVERIFY(
            !QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).exists());
        // A folder remembered from an earlier report would take precedence over the project's
        // folder, so it is emptied first.
        domainClashDetectionGui::reportFolder().clear();
        site.select(site.run);
        site.panel->calcSelectedRuns();
        // The dialog gives no file name back, so no report is written; the test looks only at the
        // name that was proposed.
        site.prompts.enqueue(QString());
        site.panel->createReportTablePerPage();
        QCOMPARE(site.prompts.askedTitles(), QStringList({"Export Clash Report"}));
        QCOMPARE(
            QFileInfo(site.prompts.proposedSaveNames().value(0)).absolutePath(), project.path());
    }

    // Two model rows ask once for both and remove both; the create pop-up's buttons reach the
    // panel and close the pop-up.
    void modelsFromThePopups()
    {
        PanelSite site;
        site.panel->onShowCreateWidgetClicked();
        QVERIFY(site.panel->createWidget()->isVisible());
        // click() triggers the button as a tap would, and the pop-up has to pass the request on to
        // the panel and then hide itself.
        site.panel->createWidget()->button(QStringLiteral("createModel"))->click();
        QVERIFY(!site.panel->createWidget()->isVisible());
        QCOMPARE(site.clash->getModels().size(), 2);
        auto* second = dynamic_cast<domainClashDetection::ClashDetectionModel*>(
            site.clash->getModels().last());
        // Selects the root of the first model and adds that of the second, so two rows stand for
        // two models while a single answer is queued.
        site.select(site.model->getRoot());
        site.panel->treeView()->selectionModel()->select(
            site.clash->getObjectHierarchy()->createIndexForObject(0, second->getRoot()),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        site.prompts.enqueue(int(QMessageBox::Yes));
        site.panel->onDeleteModelClicked();
        QVERIFY(site.prompts.askedTexts().last().startsWith(
            QStringLiteral("<html>Delete <b>2</b> selected models?<br><br>")));
        QVERIFY(site.clash->getModels().isEmpty());
        // Nothing is left to select, so this call ends in the message that asks for a selection.
        // Its Ok is queued to keep the number of unexpected prompts at zero.
        site.prompts.enqueue(int(QMessageBox::Ok));
        site.panel->onDeleteModelClicked();
        QCOMPARE(site.prompts.askedTexts().last(),
            QStringLiteral(
                "No models selected!\nPlease select the models which should be deleted."));
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
    }

    // Results at indices 3 and 5 of a run go into one "Group" at index 3.
    void groupingSelectedResults()
    {
        PanelSite site;
        QList<ClashDetectionResultItem*> results;
        for (int i = 0; i < 6; ++i) {
            results.append(new ClashDetectionResultItem(
                site.run, QStringLiteral("r%1").arg(i), QStringLiteral("R%1").arg(i)));
        }
        // The results' positions are counted from the first of them, so the test also holds if the
        // run has other children in front.
        const int first = results.at(0)->indexInParent();
        site.select(results.at(3));
        site.panel->treeView()->selectionModel()->select(
            site.clash->getObjectHierarchy()->createIndexForObject(0, results.at(5)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        site.panel->groupResultItems();
        // Of R0 to R5 the selected R3 and R5 move into the group, which takes the place of the
        // first of them. The run then reads R0, R1, R2, Group, R4, with the group at 3 and R4
        // still at 4.
        auto* group = dynamic_cast<domainClashDetection::Container*>(
            site.run->childAt(first + 3)->getObject());
        QVERIFY(group);
        QCOMPARE(group->getName(), QStringLiteral("Group"));
        QCOMPARE(group->childCount(), 2);
        QCOMPARE(results.at(5)->getParent(), static_cast<model::IContainer*>(group));
        QCOMPARE(site.run->childAt(first + 4)->getObject(), results.at(4));
    }

    // The geometry selection fills a set, each object under its topmost selected ancestor and
    // once per adding; removing follows the set view, showing the resolved set.
    void runEditorSets()
    {
        PanelSite site;
        // The geometry project answers its selection with a view only.
        site.attachView();
        domainClashDetectionGui::ClashDetectionDetailsWidget* editor = site.panel->detailsWidget();
        editor->setObject(site.run);
        QCOMPARE(editor->leftSetLabel()->text(), QStringLiteral("1 entry"));
        QCOMPARE(editor->leftSetView()->model()->rowCount(), 1);
        site.geometry->setSelected(site.group, true);
        site.geometry->setSelected(site.inner, true);
        editor->onAddLeftElementClicked();
        editor->onAddLeftElementClicked();
        // One entry was there from the site. Inner lies below the selected group and is covered by
        // it, so each adding brings one entry and not two: 1 + 1 + 1 = 3. The second adding is not
        // dropped as a duplicate.
        QCOMPARE(site.run->getLeftRoot()->childCount(), 3);
        auto* added = dynamic_cast<domainClashDetection::ClashDetectionCheckItem*>(
            site.run->getLeftRoot()->childAt(2));
        QCOMPARE(added->getReferencedObject(), static_cast<model::IObject*>(site.group));
        QCOMPARE(editor->leftSetView()->model()->rowCount(), 3);
        // Selects the row of the second adding in the set view, since removing goes by that view
        // and not by the selection in the scene.
        editor->leftSetView()->selectionModel()->select(editor->leftSetView()->model()->index(2, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        editor->onRemoveLeftElementClicked();
        QCOMPARE(site.run->getLeftRoot()->childCount(), 2);

        // Adding with nothing selected says what to do.
        site.geometry->setSelected(site.group, false);
        site.geometry->setSelected(site.inner, false);
        // Both objects were deselected before, so the set must stay at its one entry and the label
        // carries the hint.
        editor->onAddRightElementClicked();
        QVERIFY(editor->rightSetLabel()->text().startsWith(QStringLiteral("Nothing selected")));
        QCOMPARE(site.run->getRightRoot()->childCount(), 1);
        QCOMPARE(editor->leftSetHeading()->text(), QStringLiteral("<b>Left set (A)</b>"));
        QCOMPARE(editor->rightSetHeading()->text(), QStringLiteral("<b>Right set (B)</b>"));

        editor->onShowRightElementClicked();
        QCOMPARE(editor->rightSetLabel()->text(), QStringLiteral("1 elements in right set."));
        // Showing a set hides all that does not belong to it, so left disappears while right
        // stays.
        QCOMPARE(site.geometry->isVisible(site.right), 1);
        QCOMPARE(site.geometry->isVisible(site.left), -1);
        editor->onRemoveAllRightElementsClicked();
        QCOMPARE(site.run->getRightRoot()->childCount(), 0);
        QCOMPARE(site.run->getState(), 2);
        // Emptying an empty set changes nothing to save.
        site.run->setState(1);
        site.model->getMetaData().clearModified();
        // The state and the modified mark were put back before this call; a second emptying that
        // set them again would ask the user to save an unchanged project.
        editor->onRemoveAllRightElementsClicked();
        QCOMPARE(site.run->getState(), 1);
        QVERIFY(!site.model->getMetaData().isModified());
        // A set without check items stands for every geometric object.
        editor->onShowRightElementClicked();
        // The five are left, right, other, locked and inner. The group has no geometry of its own
        // and is not counted, only the surface inside it.
        QCOMPARE(editor->rightSetLabel()->text(), QStringLiteral("5 elements in right set."));
        QCOMPARE(site.geometry->isVisible(site.left), 1);
    }

    // The first trial runs without a run in the editor and the second with one that has no
    // results. Each adds one line, and the lines remain until the output is cleared.
    void scriptTrialReportsWhatIsMissing()
    {
        PanelSite site;
        domainClashDetectionGui::ClashDetectionDetailsWidget* editor = site.panel->detailsWidget();
        editor->evaluateScript();
        editor->setObject(site.run);
        editor->evaluateScript();
        QCOMPARE(editor->debugOutput(),
            QStringLiteral("NO CLASH RUN SELECTED\nNO CLASH RESULTS SELECTED"));
        editor->clearDebugOutput();
        QVERIFY(editor->debugOutput().isEmpty());
        QVERIFY(editor->infoHtml().contains(QStringLiteral("ClashRun")));
    }

    // Showing a clash leaves only its two objects visible, in "CLASH A" and "CLASH B", with the
    // painter in the view; the reset gives every object its own material, visibility and lock
    // back. A calculation resets the painter first.
    void shownClashesAndTheReset()
    {
        PanelSite site;
        site.attachView();
        domainGeometry3D::Project& geometry = *site.geometry;
        QCOMPARE(geometry.isLocked(site.locked), 1);
        site.select(site.run);
        // The calculation drops the tree selection, so the run is selected a second time before
        // its clashes are shown.
        site.panel->calcSelectedRuns();
        site.select(site.run);
        site.panel->showConflictedObjects();
        QCOMPARE(site.materialOf(site.left), QStringLiteral("CLASH A"));
        QCOMPARE(site.materialOf(site.right), QStringLiteral("CLASH B"));
        QCOMPARE(site.materialOf(site.other), QStringLiteral("grey"));
        QCOMPARE(geometry.isVisible(site.left), 1);
        QCOMPARE(geometry.isVisible(site.right), 1);
        QCOMPARE(geometry.isVisible(site.other), -1);
        // The locked object is hidden like the others in spite of its lock, which is why the lock
        // itself is compared again after the reset.
        QCOMPARE(geometry.isVisible(site.locked), -1);
        domainClashDetectionGL::Painter* painter = site.panel->clashPainter();
        QVERIFY(site.view->getPainters().contains(painter));
        QCOMPARE(painter->shownResults().size(), 1);
        // Showing again keeps what the first showing found to give back.
        site.panel->showConflictedObjects();
        QCOMPARE(painter->shownResults().size(), 1);

        site.panel->resetClashPainter();
        QVERIFY(!site.view->getPainters().contains(painter));
        QVERIFY(painter->shownResults().isEmpty());
        for (domainGeometry3D::Surface* surface :
            {site.left, site.right, site.other, site.locked}) {
            QCOMPARE(site.materialOf(surface), QStringLiteral("grey"));
            QCOMPARE(geometry.isVisible(surface), 1);
        }
        QCOMPARE(geometry.isLocked(site.locked), 1);

        // Shown once more, so that the calculation that follows finds the painter in the view and
        // has something to reset.
        site.panel->showConflictedObjects();
        QVERIFY(site.view->getPainters().contains(painter));
        site.select(site.run);
        site.panel->calcSelectedRuns();
        QVERIFY(!site.view->getPainters().contains(painter));
        QCOMPARE(geometry.isVisible(site.other), 1);
    }

    // Another page taking the panel's place in the window takes the clash lines out of the
    // view and gives the model its own display back; coming back shows nothing of them.
    void leavingThePageTakesTheResultsOutOfTheView()
    {
        PanelSite site;
        site.attachView();
        QStackedWidget pages;
        pages.addWidget(site.panel.get());
        // The site owns the panel.
        const auto release = qScopeGuard([&] {
            // The stacked widget becomes the panel's parent and would delete it, after which the
            // site's unique_ptr would delete it a second time. The guard is declared after pages,
            // so it runs first and takes the panel out. It also works when a check returns early.
            pages.removeWidget(site.panel.get());
            site.panel->setParent(nullptr);
        });
        // Belongs to pages as its parent, which deletes it.
        auto* otherPage = new QWidget;
        pages.addWidget(otherPage);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        site.select(site.run);
        site.panel->calcSelectedRuns();
        site.select(site.run);
        site.panel->showConflictedObjects();
        domainClashDetectionGL::Painter* painter = site.panel->clashPainter();
        QVERIFY(site.view->getPainters().contains(painter));
        QCOMPARE(site.geometry->isVisible(site.other), -1);

        // The panel is current at first because it was added first. Switching pages hides it
        // without closing it, and that alone has to trigger the reset.
        pages.setCurrentWidget(otherPage);
        QVERIFY(!site.view->getPainters().contains(painter));
        QCOMPARE(site.geometry->isVisible(site.other), 1);
        QCOMPARE(site.materialOf(site.left), QStringLiteral("grey"));
        pages.setCurrentWidget(site.panel.get());
        QVERIFY(!site.view->getPainters().contains(painter));
    }

    // A result whose left object was deleted still shows, with its right object, and the
    // output names the missing one.
    void aResultWithoutItsObjectStillShows()
    {
        PanelSite site;
        site.attachView();
        site.select(site.run);
        site.panel->calcSelectedRuns();
        ClashDetectionResultItem* result = site.results().first();
        // Simulates a deleted object: the result loses its pointer to left and keeps only an ID
        // that no object has. The output has to name that ID, because there is no name to show any
        // more.
        result->forgetObject(site.left);
        result->setLeftID(QStringLiteral("gone"));
        site.select(site.run);
        site.panel->showConflictedObjects();
        QVERIFY(site.panel->outputText().contains(
            QStringLiteral("LEFT Clash Object is missing [gone]")));
        QVERIFY(!site.panel->outputText().contains(QStringLiteral("RIGHT Clash Object")));
        QCOMPARE(site.materialOf(site.right), QStringLiteral("CLASH B"));
        // The surface itself still exists in the scene, but the result no longer refers to it, so
        // it must keep its own material.
        QCOMPARE(site.materialOf(site.left), QStringLiteral("grey"));
        QVERIFY(site.view->getPainters().contains(site.panel->clashPainter()));
    }

    // A status set on shown results recolours their lines in the view.
    void shownResultsTakeTheirNewStatusColour()
    {
        PanelSite site;
        site.attachView();
        site.select(site.run);
        site.panel->calcSelectedRuns();
        // Without lines the comparison by colour below would have nothing to compare, so this is
        // made sure of first.
        QVERIFY(!site.results().first()->getLines().isEmpty());
        site.select(site.run);
        site.panel->showConflictedObjects();
        domainClashDetectionGL::Painter* painter = site.panel->clashPainter();
        site.select(site.run);
        site.panel->setStatusResolved();
        const QString resolved = domainQA::getResultStatusColor(domainQA::StatusResolved).name();
        // One single key means that all lines have moved to the new colour; leftovers in the old
        // colour would appear as a second key.
        QCOMPARE(painter->linesByColour().keys(), QStringList({resolved}));
        QCOMPARE(painter->boxesByColour().keys(), QStringList({resolved}));
        QCOMPARE(painter->shownResults().size(), 1);
    }

    // A result's page names both objects with their types, its kind, status, size and place,
    // and its button shows it in the view.
    void resultPageDescribesTheClash()
    {
        PanelSite site;
        site.attachView();
        // Only left gets a type, so the page has to show it in parentheses behind that name and do
        // without for right.
        site.geometry->setObjectPropertyValue(site.left->getID(), QStringLiteral("ifcType"),
            model::DataTypeString, QStringLiteral("IfcWall"), true);
        site.select(site.run);
        site.panel->calcSelectedRuns();
        ClashDetectionResultItem* result = site.results().first();
        domainClashDetectionGui::ClashDetectionDetailsWidget* editor = site.panel->detailsWidget();
        editor->setObject(result);
        QTextDocument page;
        page.setHtml(editor->infoHtml());
        // Turns the HTML table into one line of words with single spaces, so the expected parts do
        // not depend on the markup or on line breaks.
        const QString text = page.toPlainText().simplified();
        // The shared cube reaches from 0.5 to 1 on every axis: its depth is 1 - 0.5 = 0.500, and
        // its centre (0.5 + 1) / 2 = 0.750.
        for (const QString& part : {QStringLiteral("Kind Clash"), QStringLiteral("Status"),
                 QStringLiteral("New"), QStringLiteral("Left Object Left (IfcWall)"),
                 QStringLiteral("Right Object Right"), QStringLiteral("Intersection length"),
                 QStringLiteral("Depth of the box overlap 0.500 m"),
                 QStringLiteral("Location x 0.750, y 0.750, z 0.750")})
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" in ") + text));
        auto* show = editor->findChild<QPushButton*>(QStringLiteral("showResult"));
        QVERIFY(show && show->isVisibleTo(editor));
        show->click();
        QVERIFY(site.view->getPainters().contains(site.panel->clashPainter()));
        QCOMPARE(
            site.panel->clashPainter()->shownResults(), QSet<ClashDetectionResultItem*>({result}));
        QCOMPARE(site.geometry->isVisible(site.other), -1);
    }

    // Closing a project takes every painter out of the view without a reset: the display held
    // then is gone, and the next showing remembers the display it finds.
    void aDroppedPainterForgetsTheOldDisplay()
    {
        PanelSite site;
        site.attachView();
        site.select(site.run);
        site.panel->calcSelectedRuns();
        site.select(site.run);
        site.panel->showConflictedObjects();
        domainClashDetectionGL::Painter* painter = site.panel->clashPainter();
        // Goes past the panel straight to the view, so the panel is not told and still holds the
        // display it had stored.
        site.view->removePainter(painter);
        site.geometry->setVisibleAll(true);
        // Sets up a display that differs from the stored one, in which other was visible. Whether
        // other is hidden afterwards shows which of the two was given back.
        site.geometry->setVisibleList({site.other}, false);
        site.left->resetMaterial();

        // The painter is not in the view, so this reset must restore nothing; the old display
        // would make other visible again.
        site.panel->resetClashPainter();
        QCOMPARE(site.geometry->isVisible(site.other), -1);
        // This showing has to store the display as it is now, with other hidden, and the reset
        // that follows has to return to just that.
        site.panel->showConflictedObjects();
        site.panel->resetClashPainter();
        QCOMPARE(site.geometry->isVisible(site.other), -1);
        QCOMPARE(site.geometry->isVisible(site.right), 1);
        QVERIFY(site.materialOf(site.left) != QStringLiteral("CLASH A"));
    }

    // Removed results leave the view: the others are shown again; with none left the objects
    // get their own display back.
    void removedResultsLeaveTheView()
    {
        PanelSite site;
        site.attachView();
        site.select(site.run);
        site.panel->calcSelectedRuns();
        ClashDetectionResultItem* first = site.results().first();
        // A result made by hand without objects. It counts as shown, though it adds nothing to the
        // visible objects.
        auto* second = new ClashDetectionResultItem(
            site.run, QStringLiteral("r2"), QStringLiteral("Second"));
        site.select(site.run);
        site.panel->showConflictedObjects();
        domainClashDetectionGL::Painter* painter = site.panel->clashPainter();
        QCOMPARE(painter->shownResults().size(), 2);
        // Called directly, as a notification would, with an object that is no result; the shown
        // results must stay as they are.
        site.panel->objectsRemoved({site.other});
        QCOMPARE(painter->shownResults().size(), 2);
        // One result is left, so the painter stays and other remains hidden. Only when the last
        // one goes does the display return.
        site.panel->objectsRemoved({second});
        QCOMPARE(painter->shownResults(), QSet<ClashDetectionResultItem*>({first}));
        QVERIFY(site.view->getPainters().contains(painter));
        QCOMPARE(site.geometry->isVisible(site.other), -1);
        site.panel->objectsRemoved({first});
        QVERIFY(!site.view->getPainters().contains(painter));
        QCOMPARE(site.geometry->isVisible(site.other), 1);
        QCOMPARE(site.materialOf(site.left), QStringLiteral("grey"));
    }

    // A run whose results still wait in their file reads them when its clashes are shown; the
    // visible-results slot reads no file and finds nothing to show.
    void showingReadsUnreadResults()
    {
        // Declared before the site, so the folder outlives everything that may still use the files
        // in it.
        testSupport::TempFolder folder;
        PanelSite site;
        // Both the folder and the project's name are set before the results are written, since the
        // file's place depends on the project.
        site.global.projectDirectory = folder.path();
        site.global.projectName = QStringLiteral("project");
        site.attachView();
        site.select(site.run);
        site.panel->calcSelectedRuns();
        model::IdIndexMapper mapper;
        QCOMPARE(site.run->writeResults(mapper).code, 1);
        // A run of the same identifier in a second model finds the file unread.
        domainClashDetection::ClashDetectionModel* second = site.clash->createModel();
        // It takes over the ID of the calculated run, which leads it to the file that one has
        // written. A run with a new ID would have no results waiting.
        ClashDetectionRun* unread
            = site.clash->createRun(second->getRoot(), site.run->getID(), QStringLiteral("Run"));
        QVERIFY(unread && unread->hasUnreadResults());

        site.select(unread);
        site.prompts.enqueue(int(QMessageBox::Ok));
        site.panel->showConflictedObjectsVisibleResults();
        QCOMPARE(site.prompts.askedTexts().last(),
            QStringLiteral("No clash result items selected or available!"));
        // The slot has to leave the file alone: had it read the results, the next step could no
        // longer show that showConflictedObjects() does so.
        QVERIFY(unread->hasUnreadResults());

        site.select(unread);
        site.panel->showConflictedObjects();
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
        // The result has come from the file, as this run was not calculated.
        QCOMPARE(unread->childCount(), 1);
        QList<ClashDetectionResultItem*> read;
        ClashDetectionRun::collectResultItems(unread, read);
        QCOMPARE(site.panel->clashPainter()->shownResults(),
            QSet<ClashDetectionResultItem*>(read.begin(), read.end()));
        QVERIFY(site.view->getPainters().contains(site.panel->clashPainter()));
    }

    // Deleting what holds the shown results takes the painter out of the view and gives the
    // objects their own display back, whichever delete removed them.
    void deletingShownResultsGivesTheDisplayBack_data()
    {
        // The slot is given by name and called through Qt's meta object, so one test body serves
        // three deletions. The number picks the node to select from the list in the test: 0 the
        // run, 1 its result, 2 the model's root.
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<int>("selected");
        QTest::newRow("run") << QByteArray("onDeleteRunsClicked") << 0;
        QTest::newRow("result") << QByteArray("onDeleteItems") << 1;
        QTest::newRow("model") << QByteArray("onDeleteModelClicked") << 2;
    }

    void deletingShownResultsGivesTheDisplayBack()
    {
        QFETCH(QByteArray, slot);
        QFETCH(int, selected);
        PanelSite site;
        site.attachView();
        site.select(site.run);
        site.panel->calcSelectedRuns();
        site.select(site.run);
        site.panel->showConflictedObjects();
        domainClashDetectionGL::Painter* painter = site.panel->clashPainter();
        QVERIFY(site.view->getPainters().contains(painter));
        QCOMPARE(site.geometry->isVisible(site.other), -1);
        // The list is made after the calculation, which creates the result, and before the
        // deletion, after which these pointers may not be used any more.
        const QList<model::IContainerObject*> nodes
            = {site.run, site.results().first(), site.model->getRoot()};
        site.select(nodes.at(selected));
        site.prompts.enqueue(int(QMessageBox::Yes));
        // Checked because a misspelt or renamed slot is noticed only at run time: invokeMethod()
        // then returns false and nothing is deleted.
        QVERIFY(QMetaObject::invokeMethod(site.panel.get(), slot.constData()));
        // The painter belongs to the panel and not to the deleted objects, so it can still be
        // asked what it shows.
        QVERIFY(!site.view->getPainters().contains(painter));
        QVERIFY(painter->shownResults().isEmpty());
        QCOMPARE(site.geometry->isVisible(site.other), 1);
        QCOMPARE(site.materialOf(site.left), QStringLiteral("grey"));
        QCOMPARE(site.geometry->isLocked(site.locked), 1);
    }

    // One result: the viewpoint is named after it with parentheses for brackets and its
    // annotation ends with its colour scheme's name in brackets; several: "CLASHES", made
    // unique, listing the results. Every viewpoint has a colour scheme without legend.
    void viewpointsOfClashes()
    {
        PanelSite site;
        site.attachView();
        StubViewModel viewpoints;
        site.view->setViewpointModel(&viewpoints);
        // A run without results gives no viewpoint and leaves the display alone.
        site.select(site.run);
        site.panel->createViewPoint();
        QVERIFY(viewpoints.getViewpoints().isEmpty());
        QCOMPARE(site.geometry->isVisible(site.other), 1);
        site.select(site.run);
        site.panel->calcSelectedRuns();
        ClashDetectionResultItem* first = site.results().first();
        // Brackets mark the colour scheme's name within an annotation, so those in a result's name
        // have to become parentheses for the viewpoint.
        first->setName(QStringLiteral("[Left]-[Right]"));
        site.select(site.run);
        site.panel->createViewPoint();
        QCOMPARE(viewpoints.getViewpoints().size(), 1);
        const xqtgl::xQGLView* one = viewpoints.getViewpoints().first();
        QCOMPARE(one->name, QStringLiteral("(Left)-(Right)"));
        const QStringList lines = one->getAnnotation().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("Clash - ")));
        QCOMPARE(lines.at(2), QStringLiteral("Run: Run"));
        QVERIFY(lines.at(4).startsWith(QStringLiteral("[Clashes ")));
        // Takes the first and the last character off, so "[Clashes x]" becomes "Clashes x". The
        // name found this way has to lead to an existing colour scheme and to match the line above
        // it.
        const QString scheme = lines.at(4).mid(1, lines.at(4).size() - 2);
        QCOMPARE(lines.at(3), QStringLiteral("Name: ") + scheme);
        domainGeometry3D::ColorScheme* colours
            = site.geometry->getColorSchemeModel().getColorScheme(scheme);
        QVERIFY(colours);
        QVERIFY(!colours->hasLegend());
        QVERIFY(site.view->getPainters().contains(site.panel->clashPainter()));

        // With a second result in the run a viewpoint is named "CLASHES" instead of after one
        // result. Made twice, the second one gets "~(1)" behind the name, which brings the total
        // to 1 + 2 = 3.
        new ClashDetectionResultItem(site.run, QStringLiteral("r2"), QStringLiteral("Second"));
        site.select(site.run);
        site.panel->createViewPoint();
        site.panel->createViewPoint();
        QCOMPARE(viewpoints.getViewpoints().size(), 3);
        QCOMPARE(viewpoints.getViewpoints().at(1)->name, QStringLiteral("CLASHES"));
        QCOMPARE(viewpoints.getViewpoints().at(2)->name, QStringLiteral("CLASHES~(1)"));
        const QStringList listed = viewpoints.getViewpoints().at(1)->getAnnotation().split('\n');
        QCOMPARE(listed.at(1), QStringLiteral("#Clashes: 2"));
        QVERIFY(listed.contains(QStringLiteral("(Left)-(Right)")));
        QVERIFY(listed.contains(QStringLiteral("Second")));

        // Makes one viewpoint for each of the two results, so 3 become 5, and names the colour
        // scheme after the result.
        site.panel->createViewPointForEachClash();
        QCOMPARE(viewpoints.getViewpoints().size(), 5);
        QVERIFY(site.geometry->getColorSchemeModel().getColorScheme(QStringLiteral("Second")));
        // With the view taken away the same call has to do nothing, and the number stays at 5.
        site.geometry->setView(nullptr, nullptr);
        site.panel->createViewPointForEachClash();
        QCOMPARE(viewpoints.getViewpoints().size(), 5);
    }
};

// The test class is declared with Q_OBJECT in a source file, so the generated .moc file has to be
// included below the class; without it the meta object code would be missing when linking.
VELMAR_TEST(TestClashDetectionWidget)
#include "tst_clashdetectionwidget.moc"
