/*
 * Drives the navigator's two object-placing view handlers, one for the mouse and one for touch,
 * with synthetic Qt events and checks the placed pins, the cursors and the camera. A fixture
 * builds a small scene in a shown 3D view and draws it, because clicks find their target through
 * the depth of the last frame. A test then installs a handler on the view, sends clicks, drags,
 * keys or wheel turns, and reads the outcome back from model, view or handler. Expected cameras
 * are worked out apart from the handler, by moving a copy or, for the wheel, by calling the zoom
 * mode. The kind of object to place is a process-wide option, so singletons are reset around each
 * test.
 */
#include "../../view3d/gl/camerastate.h"
#include "../../view3d/gl/viewtestsupport.h"

#include <navigator/createobjecthandler.h>
#include <navigator/createobjecthandlerzenta.h>
#include <navigator/createobjectoptions.h>
#include <navigator/navigatorproject.h>
#include <navigator/projectstructurewidget.h>
#include <navigator/toolsprojectstructurewidget.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <xqtgl/cameradrag.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidget_zoomhandler.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <modelGui/basetreeview.h>

#include <model/objecthierarchy.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <memory>

using geometry3D::Point;
using velmarCore::CreateObjectHandler;
using velmarCore::CreateObjectHandlerZenta;
using velmarCore::CreateObjectOptions;

namespace {

// The view is square, so one pixel distance is the same fraction of width and height: 100 pixels
// are half of either, 50 a quarter. The camera moves expected below rest on these fractions.
constexpr int ViewSize = 200;
const QPoint Centre(ViewSize / 2, ViewSize / 2);
// Above the horizon: only sky.
const QPoint Sky(ViewSize / 2, 5);

// A shown 3D view of the navigator, looking from (0, -6, 3) at the origin of a model "M"
// whose top container "top" holds the grey surface "floor", the square |x|, |y| <= 10 at z = 0
// facing up. The centre pixel sees the origin; the top rows look beyond the floor, at sky.
// Without templates the navigator has no pin or box template.
struct ViewFixture
{
    // Declared before the view, so it is destroyed after it. The destructor has cut the link
    // between the two by then.
    velmarCore::NavigatorProject navigator;
    std::unique_ptr<xqtgl::xQGLWidget> view;
    // These three stay null when no view could be shown. Tests therefore check the view before
    // they touch anything else of the fixture.
    domainGeometry3D::Model* model = nullptr;
    domainGeometry3D::GeometricContainer* top = nullptr;
    domainGeometry3D::Surface* floor = nullptr;

    // Gives up early without a view and leaves the scene unbuilt. Passing false leaves out
    // loadPinModels(), for the case where a click finds a target but has no template to place.
    explicit ViewFixture(bool withTemplates = true)
    {
        view = showPlainView(QSize(ViewSize, ViewSize));
        if (!view)
            return;
        navigator.setGLWidget(view.get());
        if (withTemplates)
            navigator.loadPinModels();
        model = new domainGeometry3D::Model(QStringLiteral("m"));
        model->setName(QStringLiteral("M"));
        top = new domainGeometry3D::GeometricContainer(
            model->getRootContainer(), QStringLiteral("top"), QStringLiteral("top"));
        // Building the container under the root does not replace this step: container and floor
        // are both also entered in the repository, the container before the surface it holds.
        model->getRepository()->addObject(top);
        floor
            = new domainGeometry3D::Surface(top, QStringLiteral("floor"), QStringLiteral("floor"));
        // Two triangles share the diagonal from (-10, -10) to (10, 10). Both run counterclockwise
        // seen from above, for example (20, 0) x (20, 20) = +400 for the first, which gives the
        // normal +z.
        floor->setTriangles(
            {Point(-10, -10, 0), Point(10, -10, 0), Point(10, 10, 0), Point(-10, 10, 0)},
            {0, 1, 2, 0, 2, 3}, {}, 1e-6);
        floor->setMaterial(
            model->getOrCreateMaterial(QStringLiteral("Floor"), QColor(120, 120, 120), 0.0));
        floor->rebuildRenderData();
        model->getRepository()->addObject(floor);
        navigator.addModelToGeometryProject(model);
        view->getCamera().setEye(Point(0, -6, 3));
        view->getCamera().setPointOfInterest(Point(0, 0, 0));
        // Comes last, when surface, material and camera are all set, so that the first click of a
        // test already has a matching depth to read.
        redraw();
    }
    // Undoes the setup in reverse. The handler goes first because it holds a pointer to the
    // navigator, then the navigator lets go of the view, and the models follow. The check on the
    // view covers a constructor that gave up early.
    ~ViewFixture()
    {
        if (view)
            view->setWidgetHandler(nullptr);
        navigator.setGLWidget(nullptr);
        navigator.getDocumentModel()->clear();
        // The floor's model has no document: the fixture owns it.
        navigator.removeModel(model, false);
    }

    // The depth that picking reads is that of the frame drawn last, in the view's context.
    void redraw()
    {
        // repaint() draws before it returns, whereas update() would only queue the drawing and
        // leave the old depth in place for the next pick.
        view->repaint();
        view->makeCurrent();
    }
    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    // Counts direct children alone, found by the name "Pin"; children that are no elements fall
    // out at the cast. Placed boxes are counted here too, as the box rows rely on the same name.
    QList<model::Element*> pinsIn(const model::IContainer* container) const
    {
        QList<model::Element*> pins;
        for (model::IContainerObject* child : container->getChildren()) {
            auto* element = dynamic_cast<model::Element*>(child);
            if (element && element->getName() == QLatin1String("Pin"))
                pins << element;
        }
        return pins;
    }
    bool nothingSelected() const
    {
        QSet<model::Element*> selected;
        geometry()->getSelectedObjects(selected);
        return selected.isEmpty();
    }
    // Press and release share one pixel with no move between them, which is what sets a click
    // apart from drag().
    void click(Qt::MouseButton button, const QPoint& pixel)
    {
        sendMouseEvent(view.get(), QEvent::MouseButtonPress, button, pixel);
        sendMouseEvent(view.get(), QEvent::MouseButtonRelease, button, pixel);
    }
    // Sends two moves, the first to the midpoint: from (50, 100) to (150, 150) it passes (100,
    // 125). A handler that applied each offset from the press to the already moved camera would
    // add 50 and 100 pixels and overshoot, which a single move could not show.
    void drag(Qt::MouseButton button, const QPoint& from, const QPoint& to,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendMouseEvent(view.get(), QEvent::MouseButtonPress, button, from, modifiers);
        sendMouseEvent(view.get(), QEvent::MouseMove, button, (from + to) / 2, modifiers);
        sendMouseEvent(view.get(), QEvent::MouseMove, button, to, modifiers);
        sendMouseEvent(view.get(), QEvent::MouseButtonRelease, button, to, modifiers);
    }
    // Places into "top" unless the test sets another container id on the returned handler.
    // Navigator and container are set before the view gets the handler, so no event can reach it
    // half configured.
    CreateObjectHandler* installMouseHandler()
    {
        auto* handler = new CreateObjectHandler(view.get());
        handler->setNavigator(&navigator);
        handler->setContainerId(QStringLiteral("top"));
        view->setWidgetHandler(handler);
        return handler;
    }
    // The handler reports a placed object through the caller's flag. Unlike the mouse handler it
    // gets no container id here; it is asked for its own with getPinContainer().
    CreateObjectHandlerZenta* installTouchHandler(bool* created)
    {
        auto* handler = new CreateObjectHandlerZenta(view.get(), 0, &navigator, created);
        view->setWidgetHandler(handler);
        return handler;
    }
    // Returns a list rather than one model, so that a second model of the same name would show up
    // as a size of 2.
    QList<model::IModel*> pinsModels() const
    {
        return geometry()->getModelsByName(QStringLiteral("Pins"));
    }
};

// A missing property gives NaN, not 0. Each comparison with NaN is false, so a check such as
// abs(x) < 0.05 fails for a pin without the value, where 0 would pass unnoticed.
double pinX(const domainGeometry3D::Model* model, const model::Element* pin)
{
    const model::IProperty* value = model->getRepository()->getProperty(
        pin->getID(), QStringLiteral("PinX"), model::DataTypeDouble);
    return value ? value->getValue().toDouble() : std::nan("");
}

} // namespace

// Qt Test runs each private slot as a test, once for each row of the slot with the same name and
// the ending _data. init() and cleanup() surround each row, not just each slot.
class TestCreateObjectHandlers : public QObject
{
    Q_OBJECT

private slots:
    // Tests write to CreateObjectOptions::instance(), which outlives their fixture. Resetting
    // before as well as after also covers state left by another test class in the same process.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Pins down names, signatures and order of the slots as Qt's meta-object lists them. Renaming,
    // adding or reordering a slot in the handler's class fails here even if it still compiles.
    void mouseModeNamesItsSlotsInOrder()
    {
        const QMetaObject& meta = CreateObjectHandler::staticMetaObject;
        QCOMPARE(meta.className(), "velmarCore::CreateObjectHandler");
        QStringList own;
        // Indices below methodOffset() belong to the base classes, so the loop collects what the
        // class itself declares.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            own << QString::fromLatin1(meta.method(i).methodSignature());
        QCOMPARE(own,
            QStringList({"mouse_pressed(QMouseEvent*)", "mouse_released(QMouseEvent*)",
                "mouse_moved(QMouseEvent*)", "wheel_event(QWheelEvent*)",
                "onKeyPressed(QKeyEvent*)", "onKeyReleased(QKeyEvent*)"}));
        const QMetaObject& touch = CreateObjectHandlerZenta::staticMetaObject;
        QCOMPARE(touch.className(), "velmarCore::CreateObjectHandlerZenta");
        // The touch handler declares a single slot of its own, the release; whatever else it
        // answers to is inherited and not counted by this difference.
        QCOMPARE(touch.methodCount() - touch.methodOffset(), 1);
        QCOMPARE(touch.method(touch.methodOffset()).methodSignature(),
            QByteArray("mouse_released(QMouseEvent*)"));
    }

    void leftClickPlacesOnePinAndLeavesNothingSelected_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("pin") << 0;
        QTest::newRow("box") << 1;
    }
    void leftClickPlacesOnePinAndLeavesNothingSelected()
    {
        QFETCH(int, type);
        ViewFixture fixture;
        QVERIFY(fixture.view);
        // Set before the handler is made, so that cursor and click agree whether the handler reads
        // the option at creation or later.
        CreateObjectOptions::instance().type = type;
        CreateObjectHandler* handler = fixture.installMouseHandler();
        QCOMPARE(fixture.view->navigationMode(), QStringLiteral("pin"));
        QCOMPARE(handler->getCursor().pixmap().toImage(),
            QPixmap(type == 0
                    ? QStringLiteral(":/misc/Resources/misc/pin2_cursor_32x32.png")
                    : QStringLiteral(":/misc/Resources/misc/object_cube_cursor_32x32.png"))
                .toImage());
        // The hot spot is the image's top left corner, so the pixel under that corner is the one
        // that is clicked.
        QCOMPARE(handler->getCursor().hotSpot(), QPoint(0, 0));

        fixture.click(Qt::LeftButton, Centre);
        const QList<model::Element*> pins = fixture.pinsIn(fixture.top);
        QCOMPARE(pins.size(), 1);
        // The centre pixel sees the origin, so the pin belongs at x = 0. The tolerance leaves room
        // for the width of a pixel and the rounding of the depth.
        QVERIFY(std::abs(pinX(fixture.model, pins.first())) < 0.05);
        QVERIFY(fixture.nothingSelected());
        QCOMPARE(fixture.navigator.getCreatedObjectIds(), QStringList {pins.first()->getID()});
        // Placing must not leave the view in fast painting once the button is up again.
        QVERIFY(!fixture.view->isFastPaint());
    }

    // Picked from the project structure's tools, a click places into the containers selected
    // in the structure's tree, with the process-wide options, and they stay selected; the
    // cursor shows the tool that was picked.
    void structurePanelModePlacesIntoTheTreeSelection_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("box") << "toolButtonCreateBox"
                             << ":/misc/Resources/misc/object_cube_cursor_32x32.png";
        QTest::newRow("pin") << "toolButtonCreatePin"
                             << ":/misc/Resources/misc/pin2_cursor_32x32.png";
    }
    void structurePanelModePlacesIntoTheTreeSelection()
    {
        QFETCH(QString, button);
        QFETCH(QString, cursor);
        ViewFixture fixture;
        QVERIFY(fixture.view);
        velmarCoreGui::ProjectStructureWidget panel(fixture.geometry(), &fixture.navigator);
        model::IObjectHierarchy* tree = fixture.geometry()->getObjectHierarchy();
        // The empty reset makes the hierarchy take in what the fixture has added, before an index
        // for the container is asked for.
        tree->startReset();
        tree->finishReset();
        const QModelIndex row = tree->createIndexForObject(0, fixture.top);
        QVERIFY(row.isValid());
        panel.treeView()->selectionModel()->select(
            row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Deliberately the opposite of the button: the box button starts with Pin, the pin button
        // with Box. The right cursor can then come only from the click on the button, not from a
        // setting that happened to fit.
        CreateObjectOptions::instance().type = button.contains(QLatin1String("Box"))
            ? CreateObjectOptions::Pin
            : CreateObjectOptions::Box;
        // Calls the slot by name; invokeMethod() returns false if the panel has none of that name.
        // It has to run before the button is looked up, because the tools widget is static and not
        // a part of this panel.
        QVERIFY(QMetaObject::invokeMethod(&panel, "showToolsWidget"));
        velmarCoreGui::ProjectStructureWidget::toolsWidget()->findChild<QToolButton*>(button)->click();
        QCOMPARE(fixture.view->navigationMode(), QStringLiteral("pin"));
        QCOMPARE(fixture.view->currentHandler()->getCursor().pixmap().toImage(),
            QPixmap(cursor).toImage());

        fixture.click(Qt::LeftButton, Centre);
        QCOMPARE(fixture.pinsIn(fixture.top).size(), 1);
        // The index is asked for again because placing the pin changes the hierarchy, and a
        // QModelIndex is not meant to be kept across such changes.
        const QModelIndex top = tree->createIndexForObject(0, fixture.top);
        QVERIFY(panel.treeView()->selectionModel()->isRowSelected(top.row(), top.parent()));
        // The panel is destroyed before the fixture, being declared after it. The handler started
        // from its tools is taken off the view while the panel still exists.
        fixture.view->setWidgetHandler(nullptr);
    }

    void mouseClickWithoutTargetPlacesNothing_data()
    {
        // Each row breaks one condition: the sky gives no point to place at, "nowhere" is no known
        // id, and "floor" is a known id but names a surface, which cannot take children.
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QString>("containerId");
        QTest::newRow("sky") << Sky << QStringLiteral("top");
        QTest::newRow("unknown container") << Centre << QStringLiteral("nowhere");
        QTest::newRow("no container but a surface") << Centre << QStringLiteral("floor");
    }
    void mouseClickWithoutTargetPlacesNothing()
    {
        QFETCH(QPoint, pixel);
        QFETCH(QString, containerId);
        ViewFixture fixture;
        QVERIFY(fixture.view);
        fixture.installMouseHandler()->setContainerId(containerId);
        fixture.click(Qt::LeftButton, pixel);
        QVERIFY(fixture.pinsIn(fixture.top).isEmpty());
        QVERIFY(fixture.navigator.getCreatedObjectIds().isEmpty());
    }

    void middleDragsNavigateFromThePressCamera_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("kind");
        QTest::newRow("orbit with Shift") << int(Qt::ShiftModifier) << 0;
        QTest::newRow("look around with Control") << int(Qt::ControlModifier) << 1;
        QTest::newRow("pan") << int(Qt::NoModifier) << 2;
    }
    void middleDragsNavigateFromThePressCamera()
    {
        QFETCH(int, modifiers);
        QFETCH(int, kind);
        ViewFixture fixture;
        QVERIFY(fixture.view);
        fixture.installMouseHandler();
        // A copy from before the press. The whole drag is applied to it in one step, which equals
        // the handler's result only if the handler also reckons from the camera at the press.
        xqtgl::xQGLCamera expected(fixture.view->getCamera());
        const QPoint from(50, 100);
        // Half the width to the right and a quarter of the height down.
        const QPoint to(150, 150);
        switch (kind) {
        case 0:
            // Half the width turns by pi, so the full width is a whole turn. A quarter of the
            // height tilts by pi / 4, so the full height is half a turn.
            expected.orbitHorizontal(-M_PI);
            expected.orbitVertical(M_PI / 4);
            break;
        case 1:
            // Looking around uses 10 per view size in both directions: 0.5 * 10 = 5 sideways and
            // 0.25 * 10 = 2.5 vertically.
            expected.rotateViewHorizontal(-5.0);
            expected.rotateViewVertical(2.5);
            break;
        default: {
            bool hit = false;
            // Read before the drag, while camera and drawn depth still belong together. The
            // distance from the eye to the grabbed point sets the scale, so the camera goes left
            // by half of it and up by a quarter when the pointer goes right and down.
            const Point grabbed = fixture.view->getWorldPointAt(from.x(), from.y(), &hit);
            QVERIFY(hit);
            const double scale = (grabbed - expected.getEye()).length();
            expected.moveSideways(-0.5 * scale);
            expected.moveAlongCameraUp(0.25 * scale);
        }
        }
        fixture.drag(Qt::MiddleButton, from, to, Qt::KeyboardModifiers(modifiers));
        QVERIFY2(sameState(stateOf(fixture.view->getCamera()), stateOf(expected), 1e-6),
            describeState(stateOf(fixture.view->getCamera())).constData());
        // Releasing the middle button must not be taken for a placing click, although the handler
        // is in pin mode.
        QVERIFY(fixture.pinsIn(fixture.top).isEmpty());
        QVERIFY(!fixture.view->isFastPaint());
    }

    void keysShowTheDragCursorOnlyWhileTheMiddleButtonIsHeld()
    {
        ViewFixture fixture;
        QVERIFY(fixture.view);
        CreateObjectHandler* handler = fixture.installMouseHandler();
        // sendEvent() delivers the event before it returns, so an event on the stack will do and
        // the cursor can be checked straight afterwards.
        const auto key = [&fixture](QEvent::Type type, Qt::Key code) {
            QKeyEvent event(type, code, Qt::NoModifier);
            QCoreApplication::sendEvent(fixture.view.get(), &event);
        };
        const QImage own = handler->getCursor().pixmap().toImage();
        // No button is held yet, so Shift must leave the handler's own cursor alone.
        key(QEvent::KeyPress, Qt::Key_Shift);
        QCOMPARE(fixture.view->cursor().pixmap().toImage(), own);

        sendMouseEvent(fixture.view.get(), QEvent::MouseButtonPress, Qt::MiddleButton, Centre);
        QCOMPARE(fixture.view->cursor().shape(), Qt::SizeAllCursor);
        key(QEvent::KeyPress, Qt::Key_Shift);
        QCOMPARE(
            fixture.view->cursor().pixmap().toImage(), xqtgl::orbitCursor().pixmap().toImage());
        // With the button still down, letting go of Shift goes back to the pan cursor and not to
        // the handler's own one.
        key(QEvent::KeyRelease, Qt::Key_Shift);
        QCOMPARE(fixture.view->cursor().shape(), Qt::SizeAllCursor);
        key(QEvent::KeyPress, Qt::Key_Control);
        QCOMPARE(fixture.view->cursor().pixmap().toImage(),
            xqtgl::lookAroundCursor().pixmap().toImage());
        // No release of Control was sent, so the key still counts as held. The end of the drag
        // alone has to bring back the handler's own cursor.
        sendMouseEvent(fixture.view.get(), QEvent::MouseButtonRelease, Qt::MiddleButton, Centre);
        QCOMPARE(fixture.view->cursor().pixmap().toImage(), own);
    }

    // Nothing lies under the pressed pixel, so the scale cannot come from a grabbed point as in
    // the ordinary pan. The drag of 50 of 200 pixels gives 0.25 * 6.708 = 1.677 to the left, and
    // nothing vertically because it is level.
    void panOverTheSkyScalesByTheGroundPlane()
    {
        ViewFixture fixture;
        QVERIFY(fixture.view);
        fixture.installMouseHandler();
        xqtgl::xQGLCamera expected(fixture.view->getCamera());
        // The line of sight meets z = 0 at the point of interest, sqrt(45) from the eye.
        expected.moveSideways(-0.25 * std::sqrt(45.0));
        expected.moveAlongCameraUp(0.0);
        fixture.drag(Qt::MiddleButton, Sky, Sky + QPoint(ViewSize / 4, 0));
        QVERIFY2(sameState(stateOf(fixture.view->getCamera()), stateOf(expected), 1e-6),
            describeState(stateOf(fixture.view->getCamera())).constData());
    }

    void rightClickCentresOrbitingOnTheSurface()
    {
        ViewFixture fixture;
        QVERIFY(fixture.view);
        fixture.installMouseHandler();
        const CameraState before = stateOf(fixture.view->getCamera());
        // Without a surface under the pixel the camera must stay as it is, hence the very small
        // tolerance.
        fixture.click(Qt::RightButton, Sky);
        QVERIFY(sameState(stateOf(fixture.view->getCamera()), before, 1e-12));

        // 40 pixels below the centre the view sees the floor nearer than the origin. At the centre
        // the target would be the present point of interest, and a click that did nothing would
        // pass.
        const QPoint below(Centre.x(), Centre.y() + 40);
        bool hit = false;
        const Point target = fixture.view->getWorldPointAt(below.x(), below.y(), &hit);
        QVERIFY(hit);
        xqtgl::xQGLCamera expected(fixture.view->getCamera());
        expected.setPointOfInterestKeepDirection(target);
        fixture.click(Qt::RightButton, below);
        QVERIFY(isNear(fixture.view->getCamera().getPointOfInterest(), target, 1e-6));
        QVERIFY(sameState(stateOf(fixture.view->getCamera()), stateOf(expected), 1e-9));
        // In mouse mode the right button moves the point of interest and places nothing; in touch
        // mode the same click places a pin.
        QVERIFY(fixture.pinsIn(fixture.top).isEmpty());
    }

    // Takes the zoom mode's own result as the expected one: zoom the view directly, note the
    // camera, put the old camera back, then send the same wheel turn through the handler.
    void wheelZoomsAsTheZoomMode()
    {
        ViewFixture fixture;
        QVERIFY(fixture.view);
        fixture.installMouseHandler();
        // Makes a fresh event for each use, so that the accepted state of the first does not carry
        // over. An angle of 120 is one notch of a usual wheel.
        auto wheel = [&fixture] {
            return QWheelEvent(QPointF(Centre), QPointF(fixture.view->mapToGlobal(Centre)),
                QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        };
        // Never shown; it merely keeps the starting camera. The event made for the comparison goes
        // to the fixture's view, not to this widget.
        xqtgl::xQGLWidget twin;
        twin.resize(fixture.view->size());
        twin.getCamera() = fixture.view->getCamera();
        QWheelEvent forTwin = wheel();
        xqtgl::xQGLWidget_ZoomHandler::zoomWithWheel(&forTwin, fixture.view.get());
        const CameraState expected = stateOf(fixture.view->getCamera());
        fixture.view->getCamera() = twin.getCamera();

        QWheelEvent event = wheel();
        QCoreApplication::sendEvent(fixture.view.get(), &event);
        QVERIFY(sameState(stateOf(fixture.view->getCamera()), expected, 1e-9));
        // Guards against an empty success: had the zoom moved nothing, the comparison above would
        // hold for a handler that ignores the wheel.
        QVERIFY(!sameState(expected, stateOf(twin.getCamera()), 1e-3));
    }

    // A finger's tap reaches the handler as a left button.
    void touchClickPlacesPinsIntoOneModel_data()
    {
        QTest::addColumn<int>("pressed");
        QTest::newRow("right click") << int(Qt::RightButton);
        QTest::newRow("left click or tap") << int(Qt::LeftButton);
    }

    void touchClickPlacesPinsIntoOneModel()
    {
        QFETCH(int, pressed);
        const auto button = Qt::MouseButton(pressed);
        ViewFixture fixture;
        QVERIFY(fixture.view);
        bool created = false;
        CreateObjectHandlerZenta* handler = fixture.installTouchHandler(&created);
        QCOMPARE(fixture.view->navigationMode(), QStringLiteral("pin"));
        // The model for the pins does not exist before the first click; installing the handler
        // does not create it.
        QVERIFY(fixture.pinsModels().isEmpty());

        fixture.click(button, Centre);
        QVERIFY(created);
        QCOMPARE(fixture.pinsModels().size(), 1);
        domainGeometry3D::GeometricContainer* container = handler->getPinContainer();
        QVERIFY(container);
        QCOMPARE(fixture.pinsIn(container).size(), 1);
        QVERIFY(fixture.nothingSelected());

        // Cleared so that true afterwards can only stem from the second click.
        created = false;
        fixture.click(button, QPoint(Centre.x() + 30, Centre.y()));
        QVERIFY(created);
        QCOMPARE(fixture.pinsModels().size(), 1);
        // The second pin joins the first in the same container. A handler that made a model for
        // each click would fail here or at the count of models.
        QCOMPARE(handler->getPinContainer(), container);
        QCOMPARE(fixture.pinsIn(container).size(), 2);
        QVERIFY(fixture.pinsIn(fixture.top).isEmpty());
    }

    void touchReleasesThatPlaceNothing_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("templates");
        QTest::newRow("left drag") << "left drag" << true;
        QTest::newRow("sky") << "sky" << true;
        QTest::newRow("right drag") << "drag" << true;
        QTest::newRow("after a gesture of several fingers") << "skip" << true;
        QTest::newRow("while a touch runs") << "touch" << true;
        QTest::newRow("box without box template") << "box" << false;
    }
    void touchReleasesThatPlaceNothing()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, templates);
        ViewFixture fixture(templates);
        QVERIFY(fixture.view);
        bool created = false;
        CreateObjectHandlerZenta* handler = fixture.installTouchHandler(&created);
        const CameraState before = stateOf(fixture.view->getCamera());
        // Both drags run 60 pixels down from the centre. The camera has to change, which shows
        // that the gesture was taken as navigation and not merely ignored.
        if (gesture == QLatin1String("left drag")) {
            fixture.drag(Qt::LeftButton, Centre, Centre + QPoint(0, 60));
            QVERIFY(!sameState(stateOf(fixture.view->getCamera()), before, 1e-6));
        } else if (gesture == QLatin1String("sky")) {
            fixture.click(Qt::RightButton, Sky);
        } else if (gesture == QLatin1String("drag")) {
            fixture.drag(Qt::RightButton, Centre, Centre + QPoint(0, 60));
            QVERIFY(!sameState(stateOf(fixture.view->getCamera()), before, 1e-6));
        } else if (gesture == QLatin1String("skip")) {
            // The request holds for one release: the click uses it up, and the flag reads false
            // afterwards.
            handler->setSkipNextRelease(true);
            fixture.click(Qt::RightButton, Centre);
            QVERIFY(!handler->skipsNextRelease());
        } else if (gesture == QLatin1String("touch")) {
            handler->setTouchActive(true);
            fixture.click(Qt::RightButton, Centre);
        } else {
            // The fixture was built without templates, so the click hits the floor but finds no
            // box to place.
            CreateObjectOptions::instance().type = CreateObjectOptions::Box;
            fixture.click(Qt::RightButton, Centre);
        }
        QVERIFY(!created);
        QVERIFY(fixture.pinsIn(fixture.top).isEmpty());
        const domainGeometry3D::GeometricContainer* container = handler->getPinContainer();
        // Either outcome is accepted: no container at all, or one that was made but stayed empty.
        QVERIFY(!container || fixture.pinsIn(container).isEmpty());
        QVERIFY(!fixture.view->isFastPaint());
        QVERIFY(fixture.nothingSelected());
    }

    void touchPinsFindAModelRemovedMeanwhileAgain()
    {
        ViewFixture fixture;
        QVERIFY(fixture.view);
        bool created = false;
        CreateObjectHandlerZenta* handler = fixture.installTouchHandler(&created);
        fixture.click(Qt::RightButton, Centre);
        QVERIFY(created);
        const QList<model::IModel*> first = fixture.pinsModels();
        QCOMPARE(first.size(), 1);
        domainBim::DocumentModel* documents = fixture.navigator.getDocumentModel();
        // Takes the pins' model away behind the handler's back. The handler must then report no
        // container instead of a pointer to the removed one.
        documents->removeDocument(documents->findDocumentByModel(first.first()));
        QVERIFY(fixture.pinsModels().isEmpty());
        QVERIFY(!handler->getPinContainer());

        created = false;
        // The last frame may still hold the removed pin's depth at the centre. Drawing again lets
        // the click find the floor.
        fixture.redraw();
        fixture.click(Qt::RightButton, Centre);
        QVERIFY(created);
        QCOMPARE(fixture.pinsModels().size(), 1);
        // One pin and not two: the new model starts empty.
        QCOMPARE(fixture.pinsIn(handler->getPinContainer()).size(), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included below, after the class.
VELMAR_TEST(TestCreateObjectHandlers)
#include "tst_createobjecthandlers.moc"
