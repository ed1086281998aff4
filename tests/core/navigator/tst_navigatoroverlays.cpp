/*
 * Checks what a navigator puts over its 3D view and how it filters the view: tooltip and dimension
 * painters, the origin marker and the command that shows equal objects. The tests act on the
 * navigator, the view options or the location data, and then look at the view's list of post
 * painters, the scene, the signals and the recorded progress lines. Small fixtures build on one
 * base with a navigator and a view, adding either a marker or four cubes with properties. Signal
 * spies are set up before the step they observe, since they count only what comes after. The scene
 * graph is a singleton, so the singletons are reset around each test.
 */
#include "../../scene/scenefixtures.h"

#include "wallmodels.h"

#include <navigator/navigatorproject.h>

#include <domainActivities/taskmodel.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainGeometry3DGL/dimensionspainter.h>
#include <domainGeometry3DGL/objectinfotooltippainter.h>

#include <domainDocuments/documentstooltippainter.h>
#include <domainResources/resourcestooltippainter.h>

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objecttooltipmodel.h>
#include <domainGeometry3D/scenegraph.h>

#include <model/commonproperties.h>
#include <model/domainmask.h>
#include <model/property.h>
#include <model/repository.h>

#include <geometry/str.h>

#include <basic/mathutils.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using domainGeometry3D::SceneGraph;
using geometry3D::Point;

namespace {

// A navigator with a 3D view (never shown) and a progress that records its lines.
struct OverlayProject
{
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    // Declared last and so destroyed first, before the navigator that was given its address. The
    // destructor therefore has to detach it.
    std::unique_ptr<xqtgl::xQGLWidget> view = std::make_unique<xqtgl::xQGLWidget>(nullptr);

    OverlayProject()
    {
        navigator.setProgress(&progress);
        navigator.setGLWidget(view.get());
    }
    ~OverlayProject()
    {
        // The order matters: closing takes the painters out of the view while the navigator still
        // knows it, then the view is detached, and the progress goes last so that it can record
        // the closing.
        navigator.closeProject(false);
        navigator.setGLWidget(nullptr);
        navigator.removeProgress(&progress);
    }

    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    // The painters of the kind among the view's post painters.
    template <typename Painter> QList<Painter*> painters() const
    {
        // Finds the painters by their dynamic type, so the result also shows when a kind was added
        // twice. The list only points to the painters and does not own them.
        QList<Painter*> found;
        for (xqtgl::IPainter* painter : view->getPostPainterList())
            if (auto* match = dynamic_cast<Painter*>(painter))
                found.append(match);
        return found;
    }
};

// The default model with the origin marker:
//
//   root
//     RC1 (origin marker): arrow (unit cube at the origin)
struct MarkerProject : OverlayProject
{
    domainGeometry3D::Model* model = new domainGeometry3D::Model;
    domainGeometry3D::GeometricContainer* marker = nullptr;
    domainGeometry3D::Surface* arrow = nullptr;

    MarkerProject()
    {
        // The identifier RC1 is what makes this container the origin marker; one called RC2 is
        // left alone, as markerStepsWaitForTheMarker() shows.
        marker = new domainGeometry3D::GeometricContainer(
            model->getRoot(), QStringLiteral("RC1"), QStringLiteral("RC1"));
        model->getRepository()->addObject(marker);
        arrow = sceneFixtures::cube(marker, 0, 0, 0, 1, QStringLiteral("arrow"));
        model->getRepository()->addObject(arrow);
        // Handed over last, so that the project receives a model which already contains the marker
        // and its arrow.
        geometry()->setDefaultModel(model);
    }

    // Returns a copy of the present state, so the tests have to ask again after each step.
    geometry3D::STR transformation() const { return model->getTransformation(marker); }
    // Looked up on each call and not stored. The index means something only while the arrow is in
    // the scene, which is why the test checks it with isValidIndex().
    quint32 arrowItem() const { return SceneGraph::instance()->getItemIndex(arrow); }
};

// Expects nine values row by row; index 5, for example, is row 1, column 2. The small tolerance is
// needed because the cosine of 90 degrees computed in floating point is not exactly 0.
bool rotationIs(const geometry3D::STR& str, const QVector<double>& rows)
{
    for (int i = 0; i < 9; ++i)
        if (qAbs(str.rotation[i / 3][i % 3] - rows.at(i)) > 1e-12)
            return false;
    return true;
}

// A key consists of a name and a data type. Its text form serves as the argument of the filter
// command below.
const model::PropertyTypeKey Material(QStringLiteral("Material"), model::DataTypeString);
const model::PropertyTypeKey Width(QStringLiteral("Width"), model::DataTypeDouble);

// A geometry model of four cubes with their materials and widths:
//   a: steel beam, 0.3     b: steel beam, 0.3     c: steel I beam, 0.3     d: concrete, 0.5
struct EqualObjectsProject : OverlayProject
{
    domainGeometry3D::Model* model = new domainGeometry3D::Model;
    QList<model::Element*> cubes;

    EqualObjectsProject()
    {
        const QStringList materials {QStringLiteral("steel beam"), QStringLiteral("steel beam"),
            QStringLiteral("steel I beam"), QStringLiteral("concrete")};
        const QList<double> widths {0.3, 0.3, 0.3, 0.5};
        // Places the cubes at x = 0, 2, 4 and 6 with an edge of 1, so they do not touch. The IDs
        // count up from "a", which gives "a" to "d".
        for (int i = 0; i < 4; ++i) {
            const QString id = QString(QLatin1Char('a' + i));
            auto* cube = sceneFixtures::cube(model->getRoot(), 2.0 * i, 0, 0, 1, id);
            model->getRepository()->addObject(cube);
            setValue(id, Material, materials.at(i));
            setValue(id, Width, widths.at(i));
            cubes.append(cube);
        }
        // The model is added to the project only after the cubes and their values are complete.
        navigator.addModelToGeometryProject(model);
    }

    // Setting a key again replaces its value, which a test uses to give cube c the material of
    // cube a later on.
    void setValue(const QString& id, const model::PropertyTypeKey& key, const QVariant& value)
    {
        model->getRepository()->setProperty(id,
            model::PropertyType::createTypedProperty(
                key.getName(), key.getDataType(), model::DomainAll, QString(), false, value));
    }
    // Takes positions in the list of cubes, so {0, 1} selects a and b. An empty list leaves
    // nothing selected.
    void select(const QList<int>& indices)
    {
        QList<model::Element*> elements;
        for (int index : indices)
            elements.append(cubes.at(index));
        geometry()->setSelectedList(elements, true);
    }
    // Joins the IDs of the visible cubes in the order of their creation, so one string tells the
    // whole state: "abc" means that only d is hidden.
    QString visibleIds() const
    {
        QString ids;
        for (model::Element* cube : cubes)
            if (geometry()->isVisible(cube) == 1)
                ids += cube->getID();
        return ids;
    }
};

const QString NothingFiltered = QStringLiteral("No Elements filtered. At least one property used "
                                               "to check equality must be equal for the selected "
                                               "objects.");

} // namespace

// Each test builds its own project as a local variable, so painters, spies and models do not carry
// over from one to the next.
class TestNavigatorOverlays : public QObject
{
    Q_OBJECT

private slots:
    // Clears the shared scene before each test, so that objects and item indices of an earlier
    // project are not found in it.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Switching a tooltip painter on twice makes one painter in the view and one signal;
    // switching it off, or removing it, takes it out again with one more signal, and a second
    // removal says nothing.
    void objectInfoTooltipsAreMadeOnceAndAnnounced()
    {
        OverlayProject project;
        QSignalSpy changed(
            &project.navigator, &velmarCore::NavigatorProject::objectInfoTooltipVisibilityChanged);
        // The tooltip has a name only while its painter exists; the same empty text is expected
        // again after switching it off.
        QCOMPARE(project.navigator.getActiveTooltipName(), QString());

        project.navigator.setObjectInfoTooltipVisible(true);
        project.navigator.setObjectInfoTooltipVisible(true);
        QCOMPARE(project.painters<domainGeometry3DGL::ObjectInfoTooltipPainter>().size(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(project.navigator.getActiveTooltipName(), QStringLiteral("Name, ID"));

        project.navigator.setObjectInfoTooltipVisible(false);
        QVERIFY(project.painters<domainGeometry3DGL::ObjectInfoTooltipPainter>().isEmpty());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(project.navigator.getActiveTooltipName(), QString());

        // Both ways of removing are tried on a view that no longer has the painter. The count
        // stays at 2, one signal for switching on and one for switching off.
        project.navigator.removeObjectInfoTooltipPainter();
        project.navigator.setObjectInfoTooltipVisible(false);
        QCOMPARE(changed.count(), 2);
    }

    // Removing a geometry model's document takes the object information off the view, which
    // might name its elements; the documents of other kinds leave it.
    void removingAGeometryDocumentRemovesTheObjectInformation_data()
    {
        // The flag does double duty: it chooses the kind of document and is also the expected
        // result.
        QTest::addColumn<bool>("geometry");
        QTest::newRow("geometry model") << true;
        QTest::newRow("schedule") << false;
    }
    void removingAGeometryDocumentRemovesTheObjectInformation()
    {
        QFETCH(bool, geometry);
        OverlayProject project;
        domainBim::Document* document = nullptr;
        if (geometry) {
            auto* model = new domainGeometry3D::Model;
            model->getRepository()->addObject(
                sceneFixtures::cube(model->getRoot(), 0, 0, 0, 1, QStringLiteral("wall")));
            document = testSupport::listGeometryModel(project.navigator, model);
        } else {
            // A schedule is the counterexample: its model does not hold the objects that the
            // tooltip describes.
            document = new domainBim::Document;
            document->kind = domainBim::Document::KindSchedule;
            document->model = project.navigator.getDomainActivities()->createModel(
                QStringLiteral("Plan"), QString());
            project.navigator.getDocumentModel()->addDocument(document);
        }
        // Switched on before the spy exists, so the count covers the removal of the document
        // alone.
        project.navigator.setObjectInfoTooltipVisible(true);
        QSignalSpy changed(
            &project.navigator, &velmarCore::NavigatorProject::objectInfoTooltipVisibilityChanged);

        project.navigator.getDocumentModel()->removeDocument(document);

        // The painter has to be gone exactly when the document was a geometry model, and the
        // signal count follows the same rule with 1 or 0.
        QCOMPARE(project.painters<domainGeometry3DGL::ObjectInfoTooltipPainter>().isEmpty(),
            geometry);
        QCOMPARE(changed.count(), geometry ? 1 : 0);
    }

    // The document and resource tooltips: one painter for two requests, one signal for each
    // change, visible while the painter exists.
    void documentAndResourceTooltipsAreMadeOnceAndAnnounced()
    {
        // The two kinds are tested side by side to show that they do not disturb each other: each
        // has its own painter and its own signal.
        OverlayProject project;
        velmarCore::NavigatorProject& navigator = project.navigator;
        QSignalSpy documents(
            &navigator, &velmarCore::NavigatorProject::docTooltipVisibilityChanged);
        QSignalSpy resources(
            &navigator, &velmarCore::NavigatorProject::resTooltipVisibilityChanged);
        navigator.setDocumentsTooltipVisible(true);
        navigator.setDocumentsTooltipVisible(true);
        navigator.setResourcesTooltipVisible(true);
        navigator.setResourcesTooltipVisible(true);
        QVERIFY(navigator.isDocumentsTooltipVisible());
        QVERIFY(navigator.isResourcesTooltipVisible());
        QCOMPARE(project.painters<domainDocumentsGL::DocumentsTooltipPainter>().size(), 1);
        QCOMPARE(project.painters<domainResourcesGL::ResourcesTooltipPainter>().size(), 1);
        QCOMPARE(documents.count(), 1);
        QCOMPARE(resources.count(), 1);

        // One kind is switched off and the other removed, and each way has to take out the painter
        // and send one signal. Further down the two ways are swapped to show that a repetition
        // stays silent.
        navigator.setDocumentsTooltipVisible(false);
        navigator.removeResourcesTooltipPainter();
        QVERIFY(!navigator.isDocumentsTooltipVisible());
        QVERIFY(!navigator.isResourcesTooltipVisible());
        QVERIFY(project.view->getPostPainterList().isEmpty());
        QCOMPARE(documents.count(), 2);
        QCOMPARE(resources.count(), 2);
        navigator.removeDocumentsTooltipPainter();
        navigator.setResourcesTooltipVisible(false);
        QCOMPARE(documents.count(), 2);
        QCOMPARE(resources.count(), 2);
    }

    // The flags of the first dimensions painter stay until it is removed; the painter
    // announces nothing.
    void dimensionsKeepTheirFirstFlags()
    {
        OverlayProject project;
        QSignalSpy tooltips(
            &project.navigator, &velmarCore::NavigatorProject::objectInfoTooltipVisibilityChanged);
        // The first call asks for the box only, the second for the oriented box only. As the
        // painter already exists, the second call must neither add one nor change its flags.
        project.navigator.setDimensionsVisible(true, false);
        project.navigator.setDimensionsVisible(false, true);
        const auto painters = project.painters<domainGeometry3DGL::DimensionsPainter>();
        QCOMPARE(painters.size(), 1);
        QVERIFY(painters.first()->showsBox());
        QVERIFY(!painters.first()->showsOrientedBox());

        project.navigator.removeDimensionsPainter();
        QVERIFY(project.view->getPostPainterList().isEmpty());
        // After the removal a new painter is made, and this one takes the flags of the present
        // call.
        project.navigator.setDimensionsVisible(false, true);
        QVERIFY(
            project.painters<domainGeometry3DGL::DimensionsPainter>().first()->showsOrientedBox());
        QCOMPARE(tooltips.count(), 0);
    }

    // Closing the project takes every overlay painter out of the view.
    void closingRemovesThePainters()
    {
        OverlayProject project;
        QSignalSpy changed(
            &project.navigator, &velmarCore::NavigatorProject::objectInfoTooltipVisibilityChanged);
        QSignalSpy resources(
            &project.navigator, &velmarCore::NavigatorProject::resTooltipVisibilityChanged);
        project.navigator.setObjectInfoTooltipVisible(true);
        project.navigator.setResourcesTooltipVisible(true);
        project.navigator.setDocumentsTooltipVisible(true);
        project.navigator.setDimensionsVisible(true, true);
        // One painter of each kind, so that an empty list after closing speaks for all four.
        QCOMPARE(project.view->getPostPainterList().size(), 4);
        QVERIFY(project.navigator.closeProject(false));
        QVERIFY(project.view->getPostPainterList().isEmpty());
        // One signal came from switching on and one from closing: the closing announces the change
        // just as switching off does.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(resources.count(), 2);
    }

    // Without a 3D view there is nothing to draw into: no painter is made and nothing is
    // announced.
    void noPaintersWithoutAView()
    {
        // Uses a bare navigator in place of the fixture, because the fixture would give it a view.
        velmarCore::NavigatorProject navigator;
        QSignalSpy changed(
            &navigator, &velmarCore::NavigatorProject::objectInfoTooltipVisibilityChanged);
        navigator.setObjectInfoTooltipVisible(true);
        navigator.setDimensionsVisible(true, true);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(navigator.getActiveTooltipName(), QString());
    }

    // A location turned by 90 degrees turns the marker about its own place; moving it later
    // keeps that centre, and the same angle again applies nothing (the centre stays where the
    // turn put it). A new angle turns it about its new place.
    void markerFollowsLocationAndOrigin()
    {
        MarkerProject project;
        // The location takes its angle in degrees and passes the turn on to the marker without a
        // call from the test.
        project.geometry()->getLocationData().setRotation(90.0);
        geometry3D::STR str = project.transformation();
        // With a cosine of 0 and a sine of 1 the rows are (0, 1, 0), (-1, 0, 0) and (0, 0, 1); the
        // vertical axis stays as it is.
        QVERIFY(rotationIs(str, {0, 1, 0, -1, 0, 0, 0, 0, 1}));
        QCOMPARE(str.center, Point(0, 0, 0));
        QCOMPARE(str.translation, Point(0, 0, 0));

        // Moving changes only the translation. The centre remains at the origin, where the marker
        // stood when it was turned.
        project.view->getOptions().setNorthArrowPos(Point(5, 1, 0));
        str = project.transformation();
        QCOMPARE(str.translation, Point(5, 1, 0));
        QCOMPARE(str.center, Point(0, 0, 0));
        QVERIFY(rotationIs(str, {0, 1, 0, -1, 0, 0, 0, 0, 1}));

        // This method takes radians, unlike the location. If the repeated angle were applied
        // again, the centre would jump to the marker's present place (5, 1, 0), so the unchanged
        // centre proves that nothing was done.
        project.navigator.rotateOriginMarker(basic::degToRad(90.0));
        QCOMPARE(project.transformation().center, Point(0, 0, 0));

        // An angle that differs is applied, so the rotation becomes the identity and the centre
        // now moves to (5, 1, 0).
        project.geometry()->getLocationData().setRotation(0.0);
        str = project.transformation();
        QVERIFY(rotationIs(str, {1, 0, 0, 0, 1, 0, 0, 0, 1}));
        QCOMPARE(str.center, Point(5, 1, 0));
        QCOMPARE(str.translation, Point(5, 1, 0));
    }

    // Switching the north arrow off hides the marker's elements although the scene holds them
    // fixed; they stay fixed, and switching it on shows them again.
    void markerFollowsTheNorthArrowSwitchThroughTheLock()
    {
        // The auxiliary flag is the one that stands for elements held fixed in the scene. It is
        // checked after each switch, because hiding the arrow by lifting the flag would also pass
        // a test of the visibility alone.
        MarkerProject project;
        SceneGraph* scene = SceneGraph::instance();
        const quint32 item = project.arrowItem();
        QVERIFY(scene->isValidIndex(item));
        QVERIFY(scene->itemFlags(item) & SceneGraph::ItemAuxiliary);
        QVERIFY(scene->isItemVisible(item));

        project.view->getOptions().setDrawNorthArrow(false);
        QVERIFY(!scene->isItemVisible(item));
        QVERIFY(scene->itemFlags(item) & SceneGraph::ItemAuxiliary);

        project.view->getOptions().setDrawNorthArrow(true);
        QVERIFY(scene->isItemVisible(item));
        QVERIFY(scene->itemFlags(item) & SceneGraph::ItemAuxiliary);
    }

    // Without the default model, or without the marker in it, the steps change nothing.
    void markerStepsWaitForTheMarker()
    {
        // There is no default model at first, and the three calls only have to return without
        // failing.
        OverlayProject project;
        project.navigator.rotateOriginMarker(1.0);
        project.navigator.moveOriginMarker(Point(1, 2, 3));
        project.navigator.showOriginMarker(false);

        // Now there is a default model, but its only container is called RC2, so there is still no
        // marker to turn or move.
        auto* model = new domainGeometry3D::Model;
        auto* other = new domainGeometry3D::GeometricContainer(
            model->getRoot(), QStringLiteral("RC2"), QStringLiteral("RC2"));
        model->getRepository()->addObject(other);
        project.geometry()->setDefaultModel(model);
        project.navigator.rotateOriginMarker(1.0);
        project.navigator.moveOriginMarker(Point(1, 2, 3));
        // A missing transformation shows that neither the turn nor the move was applied to the
        // wrong container.
        QVERIFY(!model->hasTransformation(other));
    }

    // The project command filters by the one requested property that the selection shares:
    // blanks of the value match anything, and the message names the property.
    void showEqualObjectsFiltersByTheSharedValue()
    {
        EqualObjectsProject project;
        project.select({0, 1});
        QVERIFY(
            project.navigator.openLink(QStringLiteral("showEqualObjects;") + Material.toString()));
        QCOMPARE(project.visibleIds(), QStringLiteral("abc"));
        // value(0) gives an empty string if no status was recorded, so the comparison fails
        // properly where an index access would not be allowed.
        QCOMPARE(project.progress.statuses.value(0), QStringLiteral("Get properties ..."));
        QCOMPARE(project.progress.messages.last(),
            QStringLiteral("Equal objects filtered. Used properties: 'Material'"));
    }

    // Every requested property with a common value is used, in key order; the others are not.
    void everySharedRequestedPropertyIsUsed()
    {
        EqualObjectsProject project;
        // Cubes a and c differ in material but share the width 0.3. Only the width can be used, so
        // b stays visible as well and d with 0.5 is hidden.
        QSet<model::Element*> selection {project.cubes.at(0), project.cubes.at(2)};
        model::CommonPropertiesOptions options;
        // The widths are floating-point numbers and are compared within this distance; 0.3 and 0.5
        // are far enough apart to stay different.
        options.tolerance = 0.0001;
        project.navigator.filterEqualObjects(options, selection, {Material, Width});
        QCOMPARE(project.visibleIds(), QStringLiteral("abc"));
        QCOMPARE(project.progress.messages.last(),
            QStringLiteral("Equal objects filtered. Used properties: 'Width'"));

        // With the same material in a and c both properties are shared. They are requested as
        // Width, Material but named as Material, Width, so the order of the request does not
        // matter.
        project.setValue(QStringLiteral("c"), Material, QStringLiteral("steel beam"));
        project.navigator.filterEqualObjects(options, selection, {Width, Material});
        QCOMPARE(project.progress.messages.last(),
            QStringLiteral("Equal objects filtered. Used properties: 'Material', 'Width'"));
    }

    // Three reasons for having nothing to filter by: no objects, objects with different values,
    // and objects that both lack the requested property.
    void nothingIsFilteredWithoutASharedRequestedValue_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("key");
        QTest::newRow("no selection") << QList<int>() << Material.toString();
        QTest::newRow("values differ") << QList<int>({0, 3}) << Material.toString();
        // The key is written out as text, the name and the type separated by two hash signs. None
        // of the cubes has such a property.
        QTest::newRow("key not shared")
            << QList<int>({0, 1}) << QStringLiteral("Colour##xs:string");
    }

    // Only the status says that nothing was filtered; every object stays visible.
    void nothingIsFilteredWithoutASharedRequestedValue()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QString, key);
        EqualObjectsProject project;
        project.select(selected);
        // Runs the command without going through openLink(), with the same text: the command's
        // name, a semicolon and the key.
        project.navigator.runProjectCommand(QStringLiteral("showEqualObjects;") + key);
        // All four cubes remain visible: a filter without a usable property must not hide
        // everything.
        QCOMPARE(project.visibleIds(), QStringLiteral("abcd"));
        QCOMPARE(project.progress.statuses.last(), NothingFiltered);
        // The success line must be missing as well, since the status alone would not show that the
        // command stopped before filtering.
        QVERIFY(!project.progress.messages.join(QLatin1Char('\n'))
                     .contains(QStringLiteral("Equal objects filtered.")));
    }
};

VELMAR_TEST(TestNavigatorOverlays)
#include "tst_navigatoroverlays.moc"
