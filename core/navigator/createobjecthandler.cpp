/*
 * Handles the mouse mode that places pins or other objects in the 3D view and still lets the user
 * navigate. A press saves the camera, each move of a middle-button drag derives a new camera from
 * that saved one, and the release acts on the button: left places an object, right centres the
 * orbit. Placement goes through the panel when one is set, otherwise through the navigator and one
 * container. Shift and Ctrl choose between orbiting, looking around and panning, and may change
 * during a drag.
 */
#include "createobjecthandler.h"

#include "navigatorproject.h"
#include "projectstructurewidget.h"

#include <domainBim/domaingeometry.h>

#include <xqtgl/cameradrag.h>
#include <xqtgl/handlercursors.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidget_zoomhandler.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryproject.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace velmarCore {

namespace {

// The side of the square around the cursor whose objects a placement selects.
constexpr int PickSquare = 4;
// The look-around rate of this mode: radians per view width.
constexpr double LookAroundRate = 10.0;

} // namespace

CreateObjectHandler::CreateObjectHandler(xqtgl::xQGLWidget* widget)
    : xqtgl::xQGLWidgetHandler(widget)
{
}

CreateObjectHandler::~CreateObjectHandler() = default;

QString CreateObjectHandler::modeName() const
{
    return QStringLiteral("pin");
}

QCursor CreateObjectHandler::getCursor() const
{
    // The cursors are built on the first call and then reused. They cannot be namespace constants,
    // because a pixmap cursor needs the GUI application to exist.
    static const QCursor pin
        = xqtgl::imageCursor(QStringLiteral(":/misc/Resources/misc/pin2_cursor_32x32.png"), 0, 0);
    static const QCursor box = xqtgl::imageCursor(
        QStringLiteral(":/misc/Resources/misc/object_cube_cursor_32x32.png"), 0, 0);
    return CreateObjectOptions::instance().type != CreateObjectOptions::Pin ? box : pin;
}

void CreateObjectHandler::mouse_pressed(QMouseEvent* event)
{
    xqtgl::xQGLWidget* view = widget();
    m_savedCamera = view->getCamera();
    storePress(event);
    if (event->button() != Qt::MiddleButton)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The modifiers are compared as a whole, so Shift and Ctrl together match neither branch and
    // pan the view.
    if (modifiers == Qt::ShiftModifier) {
        view->setCursor(xqtgl::orbitCursor());
        view->setFastPaint(true);
    } else if (modifiers == Qt::ControlModifier) {
        view->setCursor(xqtgl::lookAroundCursor());
    } else {
        view->setCursor(Qt::SizeAllCursor);
        view->setFastPaint(true);
        // The distance is measured once at the press, so the scale stays the same while the camera
        // moves during the drag.
        m_panScale = xqtgl::referenceDistance(view, m_savedCamera, m_pressPosition);
    }
}

void CreateObjectHandler::mouse_moved(QMouseEvent* event)
{
    if (m_pressedButton != Qt::MiddleButton)
        return;
    xqtgl::xQGLWidget* view = widget();
    const QPointF f = xqtgl::viewFractions(view, xqtgl::cursorPositionIn(view) - m_pressPosition);
    // Each move starts again from the camera saved at the press and applies the whole offset since
    // then. Adding steps to the current camera would let rounding errors build up.
    xqtgl::xQGLCamera camera(m_savedCamera);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ShiftModifier) {
        view->setCursor(xqtgl::orbitCursor());
        xqtgl::orbitCamera(camera, f.x(), f.y());
    } else if (modifiers == Qt::ControlModifier) {
        view->setCursor(xqtgl::lookAroundCursor());
        xqtgl::lookAroundCamera(camera, f.x(), f.y(), LookAroundRate);
    } else {
        xqtgl::panCamera(camera, f.x(), f.y(), m_panScale, false);
    }
    view->getCamera() = camera;
}

void CreateObjectHandler::mouse_released(QMouseEvent*)
{
    xqtgl::xQGLWidget* view = widget();
    const QPoint cursor = xqtgl::cursorPositionIn(view);
    view->setCursor(getCursor());
    if (m_pressedButton == Qt::LeftButton)
        placeAt(cursor);
    else if (m_pressedButton == Qt::RightButton)
        xqtgl::centreOrbitAt(view, cursor);
    // Comes after the branches above, which still need to know the pressed button.
    clearPress();
    view->repaint();
}

// Decides the route of placeAt: with a panel the selected containers receive the object, with null
// the navigator and the stored container id are used.
void CreateObjectHandler::setPanel(velmarCoreGui::ProjectStructureWidget* panel)
{
    m_panel = panel;
}

void CreateObjectHandler::placeAt(const QPoint& cursor)
{
    xqtgl::xQGLWidget* view = widget();
    bool hit = false;
    const geometry3D::Point point = view->getWorldPointAt(cursor.x(), cursor.y(), &hit);
    // A click that meets no geometry has no point in space, so it ends here with the selection
    // untouched.
    if (!hit)
        return;
    const int half = PickSquare / 2;
    // The selection has to precede the panel's call, which works on the selected containers. For a
    // cursor at (100, 50) the square starts at (98, 48) and is 4 wide and high.
    view->selectAt(cursor.x() - half, cursor.y() - half, PickSquare, PickSquare, 0, true, true);
    if (m_panel) {
        m_panel->createPinsInSelectedContainers(point, CreateObjectOptions::instance());
    } else if (m_navigator) {
        model::Element* found
            = m_navigator->getDomainGeometry()->getProject()->findObject(m_containerId, nullptr);
        // The cast gives null both for an id that was not found and for an element that is no
        // container; in either case nothing is created.
        if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(found)) {
            QList<model::Element*> created;
            int status = 0;
            m_navigator->createPins(
                {container}, point, CreateObjectOptions::instance(), created, status);
        }
    }
    view->setFastPaint(false);
    // The selection served only to find the containers, so it is removed once the objects exist.
    view->unselectAll();
}

void CreateObjectHandler::wheel_event(QWheelEvent* event)
{
    xqtgl::xQGLWidget_ZoomHandler::zoomWithWheel(event, widget());
}

// Changes the cursor as soon as the key goes down, without waiting for the next mouse move.
void CreateObjectHandler::onKeyPressed(QKeyEvent* event)
{
    if (m_pressedButton != Qt::MiddleButton)
        return;
    if (event->key() == Qt::Key_Shift)
        widget()->setCursor(xqtgl::orbitCursor());
    else if (event->key() == Qt::Key_Control)
        widget()->setCursor(xqtgl::lookAroundCursor());
}

void CreateObjectHandler::onKeyReleased(QKeyEvent* event)
{
    if (m_pressedButton != Qt::MiddleButton)
        return;
    // mouse_moved sets no cursor while panning, so the pan cursor has to be restored here.
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control)
        widget()->setCursor(Qt::SizeAllCursor);
}

} // namespace velmarCore
