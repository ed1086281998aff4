#pragma once

#include <geometry/point3d.h>

#include <QCursor>
#include <QPoint>
#include <QPointF>

class QWheelEvent;
class QWidget;

namespace xqtgl {

class xQGLCamera;
class xQGLWidget;

// The camera movements that the interaction modes share. A mode never moves the view's camera
// step by step: it applies a movement to a copy and assigns the copy to the view's camera,
// which records one history entry and announces the change once.

// The global cursor position mapped into the widget, read now rather than from an event.
QPoint cursorPositionIn(const QWidget* widget);

// A displacement in pixels as fractions of the widget's width and height.
QPointF viewFractions(const QWidget* widget, const QPoint& displacement);

// The distance from pressCamera's eye to the point under the pixel; on the background the
// crossing of the line of sight with the ground plane z = 0, or else the far default point.
double referenceDistance(xQGLWidget* view, const xQGLCamera& pressCamera, const QPoint& pixel);

// Pans by a drag of the fractions fx and fy of the view. With orthographicAware an
// orthographic camera moves by its own view height, so the grabbed point follows the cursor;
// otherwise the reference distance scales the movement.
void panCamera(
    xQGLCamera& camera, double fx, double fy, double referenceDistance, bool orthographicAware);

// The look-around rate of most modes: radians per view width.
constexpr double lookAroundRate = 5.0;
// Orbits about the point of interest by a drag of the fractions fx and fy of the view: the
// whole width turns the eye once around, the whole height by half a turn of elevation.
void orbitCamera(xQGLCamera& camera, double fx, double fy);

// Turns the view direction by a drag of the fractions fx and fy, k radians per view width.
void lookAroundCamera(xQGLCamera& camera, double fx, double fy, double k);

// Zooms by a vertical drag of the fraction fy of the view height (up, negative, zooms in). An
// orthographic view height is scaled by 1 + 1.25 fy, but never below a hundredth of what it
// was; a perspective eye moves by 1.25 fy of its distance, but never to or past the point of
// interest.
void dragZoomCamera(xQGLCamera& camera, double fy);

// The direction of an arrow key: Right (1, 0), Left (-1, 0), Up (0, 1), Down (0, -1); (0, 0)
// for any other key.
QPoint arrowKeyDirection(int key);

// An arrow key walks the view in six steps, each committed, so that the view animates: Up and
// Down 0.5 forward or back, Right and Left 0.3 sideways. Other keys change nothing.
void stepCameraByArrowKey(xQGLWidget* view, int key);

// The wheel zoom of most modes: toward the point under the cursor in perspective, the view
// height by 1.2 per notch in an orthographic view. An event without a vertical turn changes
// nothing.
void standardWheelZoom(QWheelEvent* event, xQGLWidget* view);

// The scene point under the pixel becomes the centre of orbiting of the view's camera itself
// (a view close to vertical keeps its direction); nothing on the background.
void centreOrbitAt(xQGLWidget* view, const QPoint& pixel);

// Cursors shared by several modes, made on first use.
const QCursor& orbitCursor();
const QCursor& lookAroundCursor();
const QCursor& zoomDragCursor();

} // namespace xqtgl
