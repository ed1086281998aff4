/*
 * Runs a press as one of two drags: a left drag that measures between two picked surface points,
 * or a middle drag that moves the camera. The press records the cursor, the camera and the picked
 * start point; moves go to measureTo or navigateTo, which both set m_moved; the release reads that
 * flag and then clears the press state. The measurement is painted on a copy of a still image, so
 * the scene need not be rendered for each move.
 */
#include "xqglwidget_measurehandler.h"

#include "cameradrag.h"
#include "xqgldrawing.h"
#include "xqglwidget.h"

#include <xqtglData/rendercommands.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace xqtgl {

namespace {

// A press starts a drag measurement only within 3 pixels of where the cursor last was.
constexpr int armedDistanceSquared = 9;
// The side of the squares that mark the ends of a drag measurement.
constexpr int endMarkSize = 6;

// With the size 6, a centre at (10, 10) gives a rectangle from (7, 7); its one-pixel outline runs
// from 7 to 13 and so lies evenly about the centre.
QRect endMark(const QPoint& centre)
{
    return QRect(
        centre.x() - endMarkSize / 2, centre.y() - endMarkSize / 2, endMarkSize, endMarkSize);
}

} // namespace

xQGLWidget_MeasureHandler::xQGLWidget_MeasureHandler(xQGLWidget* widget)
    : xQGLWidgetOverlayHandler(widget)
{
}

xQGLWidget_MeasureHandler::~xQGLWidget_MeasureHandler() = default;

QString xQGLWidget_MeasureHandler::modeName() const
{
    return QStringLiteral("measure");
}

QCursor xQGLWidget_MeasureHandler::getCursor() const
{
    static const QCursor cursor(Qt::CrossCursor);
    return cursor;
}

void xQGLWidget_MeasureHandler::mouse_pressed(QMouseEvent* event)
{
    xQGLWidget* view = widget();
    const QPoint cursor = cursorPositionIn(view);
    m_pressedButton = event->button();
    m_pressModifiers = int(event->modifiers());
    m_cameraAtPress = view->getCamera();
    // Must run before m_lastPointerPos is overwritten and m_moved is cleared below. With the last
    // position at (100, 100), a press at (102, 102) gives 8 and arms the drag, while (103, 101)
    // gives 10 and does not.
    m_dragArmed = !m_moved && squaredDistance(cursor, m_lastPointerPos) <= armedDistanceSquared;
    m_pressPosition = cursor;
    m_lastPointerPos = cursor;
    if (event->button() == Qt::LeftButton && m_dragArmed) {
        m_startPoint = view->getWorldPointAt(cursor.x(), cursor.y(), &m_startHit);
        if (m_startHit)
            view->setCursor(Qt::UpArrowCursor);
    } else if (event->button() == Qt::MiddleButton) {
        view->setCursor(
            event->modifiers() == Qt::ShiftModifier ? orbitCursor() : QCursor(Qt::SizeAllCursor));
        // Taken once, with the camera of the press, because navigateTo applies the whole offset to
        // that same camera.
        m_panDistance = referenceDistance(view, m_cameraAtPress, cursor);
    } else {
        view->setCursor(getCursor());
    }
    m_moved = false;
}

void xQGLWidget_MeasureHandler::mouse_moved(QMouseEvent*)
{
    const QPoint cursor = cursorPositionIn(widget());
    if (m_pressedButton == Qt::LeftButton && m_dragArmed)
        measureTo(cursor);
    else if (m_pressedButton == Qt::MiddleButton)
        navigateTo(cursor);
}

void xQGLWidget_MeasureHandler::mouse_released(QMouseEvent*)
{
    xQGLWidget* view = widget();
    view->setCursor(getCursor());
    // The repaint replaces the still image that carries the measurement. Both tests need the
    // button and m_moved, so the resets come after them.
    if (m_pressedButton == Qt::LeftButton && m_moved)
        view->repaint();
    else if (m_pressedButton == Qt::RightButton && !m_moved)
        centreOrbitAt(view, cursorPositionIn(view));
    m_pressedButton = -1;
    m_pressModifiers = -1;
    m_startHit = false;
    m_moved = false;
    m_dragArmed = false;
}

void xQGLWidget_MeasureHandler::wheel_event(QWheelEvent* event)
{
    standardWheelZoom(event, widget());
}

void xQGLWidget_MeasureHandler::onKeyPressed(QKeyEvent* event)
{
    if (m_pressedButton == Qt::MiddleButton && event->key() == Qt::Key_Shift)
        widget()->setCursor(orbitCursor());
}

void xQGLWidget_MeasureHandler::onKeyReleased(QKeyEvent* event)
{
    if (m_pressedButton == Qt::MiddleButton && event->key() == Qt::Key_Shift)
        widget()->setCursor(Qt::SizeAllCursor);
}

void xQGLWidget_MeasureHandler::paintRubberBand(
    QPainter* painter, const QPoint& pressPosition, const QPoint& position)
{
    xQGLWidget* view = widget();
    drawMeasureLabel(painter, Qt::black, pressPosition, m_startPoint, position, m_currentPoint,
        true, view->getOptions());
    view->paintLocationOverlay(painter, pressPosition, m_startPoint, QString());
    view->paintLocationOverlay(painter, position, m_currentPoint, QString());
    painter->setPen(QPen(Qt::blue, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(endMark(position));
    painter->drawRect(endMark(pressPosition));
}

void xQGLWidget_MeasureHandler::measureTo(const QPoint& cursor)
{
    xQGLWidget* view = widget();
    // Set even when no surface point is found, so that the release still treats the press as a
    // drag.
    m_moved = true;
    bool hit = false;
    m_currentPoint = view->getWorldPointAt(cursor.x(), cursor.y(), &hit);
    if (!m_startHit || !hit)
        return;
    // Painting on this local pixmap detaches it from any other that shares its pixels, so the
    // marks of one move do not show up in the next.
    QPixmap frame = getBackdrop();
    if (frame.isNull())
        return;
    QPainter painter(&frame);
    paintRubberBand(&painter, m_pressPosition, cursor);
    // The painter has to let go of the pixmap before the view draws it.
    painter.end();
    view->drawBackdrop(frame);
}

void xQGLWidget_MeasureHandler::navigateTo(const QPoint& cursor)
{
    xQGLWidget* view = widget();
    m_moved = true;
    const QPointF f = viewFractions(view, cursor - m_pressPosition);
    xQGLCamera camera(m_cameraAtPress);
    // The modifiers held at the press decide for the whole drag, and only Shift alone orbits;
    // Shift with Control pans.
    if (m_pressModifiers == int(Qt::ShiftModifier)) {
        view->setCursor(orbitCursor());
        orbitCamera(camera, f.x(), f.y());
    } else {
        panCamera(camera, f.x(), f.y(), m_panDistance, true);
    }
    view->getCamera() = camera;
}

} // namespace xqtgl
