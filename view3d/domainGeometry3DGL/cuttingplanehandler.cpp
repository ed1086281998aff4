/*
 * Lets the user define a cutting plane in the 3D view: a first click picks the object to cut, the
 * next two set the start and end of a line, and in modes 0 and 2 a through point on that line can
 * be dragged. Mouse moves ask a worker what lies under the cursor, and its answers become the
 * hovered object or current point that the next click takes. Changes to the points go into the
 * cutting line first, because the section is computed from the line's own plane. Return accepts
 * the line, Escape rejects it, and paint() draws the current state over the view.
 */
#include "cuttingplanehandler.h"

#include <xqtgl/cameradrag.h>
#include <xqtgl/xqgldrawing.h>
#include <xqtgl/xqglwidget.h>
#include <xqtglData/visualisationmode.h>

#include <domainGeometry3D/cuttingline.h>
#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/elementcut.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <geometry/ray.h>

#include <basicGui/promptservice.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace domainGeometry3DGL {

using domainGeometry3D::CuttingLine;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// A press within 5 pixels of the through point grabs it; a move of more than 2 pixels starts
// a new search.
constexpr int grabPixelsSquared = 25;
constexpr int searchPixelsSquared = 4;

// Staying with squares avoids a square root. An offset of 3 and 4 pixels gives 25 and still grabs
// the through point; 2 and 0 gives 4, which starts no search, while 2 and 1 gives 5 and does.
int squaredPixels(const QPoint& a, const QPoint& b)
{
    const QPoint d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

// The nearest composite container up the chain of geometric containers, or none.
GeometricContainer* compositeContainerOf(model::Element* element)
{
    for (model::IContainer* parent = element ? element->getParent() : nullptr; parent;) {
        auto* container = dynamic_cast<GeometricContainer*>(parent);
        // A parent of another kind ends the walk, so a composite container above it is not found.
        if (!container)
            return nullptr;
        if (container->isComposite())
            return container;
        parent = container->getParent();
    }
    return nullptr;
}

// The surfaces of an object: a surface itself, or the surfaces below a container.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectSurfaces(model::Element* object, QList<Surface*>& surfaces)
{
    if (auto* surface = dynamic_cast<Surface*>(object)) {
        surfaces.append(surface);
        return;
    }
    auto* container = dynamic_cast<model::IContainer*>(object);
    // Null, or an element that is neither surface nor container, adds nothing. The recursion
    // relies on this, since a child that is no model::Element is passed on as null.
    if (!container)
        return;
    for (model::IContainerObject* child : container->getChildren())
        collectSurfaces(dynamic_cast<model::Element*>(child), surfaces);
}

} // namespace

CuttingPlaneHandler::CuttingPlaneHandler(xqtgl::xQGLWidget* widget,
    domainGeometry3D::Project* project, domainGeometry3D::CuttingObjectsModel* cuttingObjects)
    : xqtgl::xQGLWidgetOverlayHandler(widget)
    , m_project(project)
    , m_worker(std::make_unique<CuttingPlaneHandlerThread>())
{
    m_worker->setOwner(project);
    m_worker->start(QThread::InheritPriority);
    reset();
    connect(this, &CuttingPlaneHandler::startSearch, m_worker.get(),
        &CuttingPlaneHandlerThread::onStartSearch);
    connect(this, &CuttingPlaneHandler::stopSearch, m_worker.get(),
        &CuttingPlaneHandlerThread::onStopSearch);
    connect(m_worker.get(), &CuttingPlaneHandlerThread::sigFoundPoint, this,
        &CuttingPlaneHandler::onFoundPoint);
    connect(m_worker.get(), &CuttingPlaneHandlerThread::sigFoundPointOnEdge, this,
        &CuttingPlaneHandler::onFoundPointOnEdge);
    connect(m_worker.get(), &CuttingPlaneHandlerThread::sigFoundSurface, this,
        &CuttingPlaneHandler::onFoundObject);
    // Objects deleted from the project, or the project reset, leave the active tool holding
    // nothing of them.
    if (project) {
        // Remembered for the destructor, which has to take the listener off again because the
        // lambda holds this handler.
        m_releaseSource = project;
        project->setReleaseListener(this, [this] {
            if (this->widget() && this->widget()->getWidgetHandler() == this)
                releaseObjects();
        });
    }
    if (cuttingObjects) {
        // The two connections run in opposite directions: writeCuttingLine() reports changes made
        // with the tool to the model, and the model reports changes back so that the tool reloads
        // the line it holds.
        connect(this, &CuttingPlaneHandler::cuttingLineUpdated, cuttingObjects,
            &domainGeometry3D::CuttingObjectsModel::onCuttingLineUpdated);
        connect(cuttingObjects, &domainGeometry3D::CuttingObjectsModel::cuttingLineUpdated, this,
            &CuttingPlaneHandler::onCuttingLineUpdated);
        // A new line joins the list at once; accepting cuts its objects by it, rejecting a
        // new line takes it out again.
        connect(this, &CuttingPlaneHandler::createCuttingLine, cuttingObjects,
            [this, cuttingObjects]() {
                setCuttingLine(cuttingObjects->createCuttingLine(), false);
            });
        connect(this, &CuttingPlaneHandler::acceptCut, cuttingObjects,
            [cuttingObjects](CuttingLine* line) {
                for (domainGeometry3D::GeometryBaseElement* object : line->getObjects())
                    cuttingObjects->cutElement(object);
            });
        connect(this, &CuttingPlaneHandler::rejectCut, cuttingObjects,
            [this, cuttingObjects](CuttingLine* line, bool editing) {
                // A line that was opened for editing stays in the list and is not deleted.
                if (editing)
                    return;
                // The order matters: reset() still calls setHighlighted() on the line and then
                // drops the pointer, so it has to run before the line is deleted.
                reset();
                cuttingObjects->removeCuttingLines({line});
                delete line;
            });
    }
    if (project) {
        connect(project, &domainGeometry3D::Project::optionsChanged, this,
            &CuttingPlaneHandler::onViewChanged);
        // The worker was given the project as its owner, so it is stopped when the project goes.
        connect(project, &QObject::destroyed, m_worker.get(), [this]() { m_worker->stop(); });
    }
    // From here on the widget calls paint(); the destructor takes the registration back.
    widget->addPostPainter(this);
}

// Undoes what the constructor registered. The worker is told to stop searching and is stopped
// before it is freed, and the last update() repaints the view without the tool's drawing.
CuttingPlaneHandler::~CuttingPlaneHandler()
{
    if (m_releaseSource)
        m_releaseSource->removeReleaseListener(this);
    m_throughPoint.reset();
    emit stopSearch();
    m_worker->stop();
    m_worker.reset();
    widget()->removePostPainter(this);
    widget()->update();
}

QString CuttingPlaneHandler::modeName() const
{
    return QStringLiteral("cutting");
}

QCursor CuttingPlaneHandler::getCursor() const
{
    // The cursor tells the two stages apart: one image while an object still has to be chosen,
    // another once there is something to cut. The numbers are the hot spot, counted in pixels from
    // the image's top left corner.
    if (m_objects.isEmpty())
        return QCursor(QPixmap(QStringLiteral(
                           ":/clipping/Resources/clipping/utility_knife_handler_select_32x32.png")),
            3, 28);
    return QCursor(
        QPixmap(QStringLiteral(":/clipping/Resources/clipping/utility_knife_handler_32x32.png")), 2,
        28);
}

bool CuttingPlaneHandler::isCancelKey(QKeyEvent* event) const
{
    return event && event->key() == Qt::Key_Escape;
}

bool CuttingPlaneHandler::wantsMouseTracking() const
{
    return true;
}

void CuttingPlaneHandler::resetTool()
{
    reset();
}

void CuttingPlaneHandler::setProgress(basic::IProgress* progress)
{
    basic::IProgressDelegate::setProgress(progress);
    progressMessage(tr("Select Object to cut ..."));
}

// Clears the pointers before calling reset(), which would otherwise call setHighlighted() on a
// line that may no longer exist. The constructor's listener calls this only while the handler is
// the widget's active one.
void CuttingPlaneHandler::releaseObjects()
{
    // The line and the objects may be gone already: only forget them.
    m_cuttingLine = nullptr;
    m_currentElement = nullptr;
    m_hoveredObject = nullptr;
    m_objects.clear();
    reset();
}

// Returns the tool to its first stage, where the next click picks an object. It only lets go of
// the cutting line after removing its highlight; the line itself is neither changed otherwise nor
// deleted.
void CuttingPlaneHandler::reset()
{
    m_grabbing = false;
    m_currentElement = nullptr;
    m_currentEdge = -1;
    m_hoveredObject = nullptr;
    m_buttonDown = false;
    m_moveInProgress = false;
    m_cursorPosition = QPoint(0, 0);
    m_points.clear();
    m_throughPoint.reset();
    m_sectionLines.clear();
    m_objects.clear();
    m_cuttingMode = 2;
    m_snapMode = 1;
    m_perpendicularLock = false;
    m_draggingThroughPoint = false;
    if (m_cuttingLine)
        m_cuttingLine->setHighlighted(false);
    m_cuttingLine = nullptr;
    m_editing = false;
    // Must come after m_objects is cleared, because getCursor() chooses the image by it.
    widget()->setCursor(getCursor());
    clearBackdrop();
    widget()->update();
}

// Fills in a missing through point only, so one the user has already dragged stays where it is.
// With points (0, 0, 0) and (10, 0, 4) it is placed at (5, 0, 2).
void CuttingPlaneHandler::placeThroughPointAtMiddle()
{
    if (!m_throughPoint && m_points.size() == 2)
        m_throughPoint = std::make_unique<Point>((m_points[0] + m_points[1]) * 0.5);
}

// As drawPlane() shows them, mode 0 is a horizontal plane through the through point, mode 1 a
// vertical plane containing both points, and mode 2 a plane at right angles to the line. Mode 1
// needs no through point and drops it, so going back to 0 or 2 starts at the middle again, while a
// change between 0 and 2 keeps its position.
void CuttingPlaneHandler::setCuttingMode(int mode)
{
    if (mode == m_cuttingMode)
        return;
    m_cuttingMode = mode;
    if (mode == 1)
        m_throughPoint.reset();
    else
        placeThroughPointAtMiddle();
    // The line is written before the section is updated, because updateSection() takes the plane
    // from the line and not from the points held here.
    writeCuttingLine();
    updateSection();
    widget()->update();
}

void CuttingPlaneHandler::setSnapMode(int mode)
{
    if (mode == m_snapMode)
        return;
    m_snapMode = mode;
    // What was found under the old mode is forgotten, so a click cannot take it as the start
    // point. The search at the end looks again at once, without waiting for a mouse move.
    m_currentElement = nullptr;
    m_currentEdge = -1;
    m_worker->setSnapMode(mode);
    widget()->update();
    startSearchAtCursor();
}

// Stores the objects and sets the matching prompt and cursor. The cutting line learns of them only
// when writeCuttingLine() next runs.
void CuttingPlaneHandler::setObjects(const QSet<model::Element*>& objects)
{
    m_objects = objects;
    if (m_objects.isEmpty())
        progressMessage(tr("Select Object to cut ..."));
    else if (m_cuttingMode == 0)
        progressMessage(tr("Select Point to cut through ..."));
    else
        progressMessage(tr("Select Starting Point of Cutting Line ..."));
    widget()->setCursor(getCursor());
    widget()->update();
}

// Loads a line's stored state into the tool without writing anything back to its geometry; null
// resets the tool. m_objects is left as it is, because handleLeftClick() fills it before
// createCuttingLine leads here with the new line.
void CuttingPlaneHandler::setCuttingLine(CuttingLine* line, bool editing)
{
    if (!line) {
        reset();
        return;
    }
    if (m_cuttingLine)
        m_cuttingLine->setHighlighted(false);
    m_cuttingLine = line;
    line->setHighlighted(true);
    m_editing = editing;
    m_cuttingMode = line->getMode();
    m_points.clear();
    m_sectionLines.clear();
    // An end without a start is ignored, so m_points[0] is always the start and m_points[1] the
    // end.
    if (line->isStartDefined()) {
        m_points.append(line->getStart());
        if (line->isEndDefined())
            m_points.append(line->getEnd());
    }
    if (m_points.size() == 2) {
        if (m_cuttingMode == 0 || m_cuttingMode == 2) {
            const Point d = m_points[1] - m_points[0];
            const double length = d.length();
            // Rebuilds the through point from its distance to the start: with start (0, 0, 0), end
            // (10, 0, 0) and distance 4 it is (4, 0, 0). Two equal points have no direction, and
            // dividing by their length of zero is avoided by using the start.
            const Point at
                = length > 0.0 ? m_points[0] + d / length * line->getDistance() : m_points[0];
            m_throughPoint = std::make_unique<Point>(at);
        }
        updateSection();
    }
    clearBackdrop();
    widget()->update();
}

// Lines other than the one in the tool are ignored. setCuttingLine() does not emit
// cuttingLineUpdated, so an update that began in writeCuttingLine() does not go round again.
void CuttingPlaneHandler::onCuttingLineUpdated(CuttingLine* line)
{
    if (line && line == m_cuttingLine)
        setCuttingLine(line, false);
}

// Copies the tool's whole state into the line, including what is now absent: a removed point is
// cleared there too. Without a line it does nothing, so callers need not check.
void CuttingPlaneHandler::writeCuttingLine()
{
    if (!m_cuttingLine)
        return;
    if (m_points.isEmpty()) {
        m_cuttingLine->clearStart();
        m_cuttingLine->clearEnd();
    } else {
        m_cuttingLine->setStart(m_points[0]);
        if (m_points.size() > 1)
            m_cuttingLine->setEnd(m_points[1]);
        else
            m_cuttingLine->clearEnd();
    }
    // A plain distance without a sign is enough, because the through point is put at the middle or
    // dragged along the segment and so never lies behind the start. setCuttingLine() turns the
    // distance back into a point.
    m_cuttingLine->setDistance(m_throughPoint && !m_points.isEmpty()
            ? geometry3D::distance(*m_throughPoint, m_points[0])
            : 0.0);
    m_cuttingLine->setMode(m_cuttingMode);
    QSet<domainGeometry3D::GeometryBaseElement*> objects;
    for (model::Element* object : qAsConst(m_objects)) {
        if (auto* element = dynamic_cast<domainGeometry3D::GeometryBaseElement*>(object))
            objects.insert(element);
    }
    m_cuttingLine->setObjects(objects);
    // Emitted last, so that listeners see points, distance, mode and objects that belong together.
    emit cuttingLineUpdated(m_cuttingLine);
}

void CuttingPlaneHandler::updateSection()
{
    m_sectionLines.clear();
    if (!m_cuttingLine)
        return;
    const geometry3D::Plane plane = m_cuttingLine->getPlane();
    // A normal of practically no length means that the line does not define a plane yet; the
    // section then stays empty.
    if (plane.normal.length() <= 1e-5)
        return;
    QSet<Surface*> surfaces;
    m_cuttingLine->collectTargetSurfaces(surfaces);
    QList<Surface*> ordered = surfaces.values();
    // A QSet has no fixed order. Sorting by ID gives the section lines the same sequence each time
    // for the same surfaces.
    std::sort(ordered.begin(), ordered.end(),
        [](const Surface* a, const Surface* b) { return a->getID() < b->getID(); });
    for (const Surface* surface : qAsConst(ordered))
        domainGeometry3D::intersectWithPlane(surface, plane, m_sectionLines, true, 1e-5);
}

QPoint CuttingPlaneHandler::cursorPosition() const
{
    return xqtgl::cursorPositionIn(widget());
}

// Asks the worker what lies at the cursor. While no object is chosen, a cursor over empty space
// ends the matter here; once objects are chosen, the search is started even without a hit.
void CuttingPlaneHandler::startSearchAtCursor()
{
    bool hit = false;
    const QPoint cursor = m_cursorPosition;
    const Point world = widget()->getWorldPointAt(cursor.x(), cursor.y(), &hit);
    if (!hit && m_objects.isEmpty())
        return;
    // The running search is stopped before its request point is replaced, so that it does not go
    // on with a mixture of old and new input.
    m_worker->onStopSearch();
    m_worker->setRequestPoint(world);
    emit startSearch(m_objects.isEmpty() ? 1 : 0);
    // Pending events are handled right here, so found points and further mouse events may come in
    // before this returns. mouse_moved() guards against being entered again with m_moveInProgress.
    QCoreApplication::processEvents();
}

// Mouse and keys -------------------------------------------------------------------------------

void CuttingPlaneHandler::mouse_pressed(QMouseEvent* event)
{
    xqtgl::xQGLWidget* view = widget();
    m_buttonDown = true;
    storePress(event);
    m_cursorPosition = cursorPosition();
    m_pressPosition = m_cursorPosition;
    m_lastSearchPosition = m_cursorPosition;
    // The camera at the press is kept because mouse_moved() works out each pan or orbit from it
    // and the total offset. Adding up small steps from the current camera would gather rounding
    // errors.
    m_pressCamera = view->getCamera();
    m_moveInProgress = false;
    m_moved = false;
    if (event->button() == Qt::LeftButton && m_points.size() == 2 && m_throughPoint
        && (m_cuttingMode == 0 || m_cuttingMode == 2)) {
        // The distance is measured on the screen, so the point is equally easy to grab at each
        // zoom level.
        if (squaredPixels(view->worldToScreen(*m_throughPoint), m_cursorPosition)
            <= grabPixelsSquared) {
            view->setCursor(Qt::SizeAllCursor);
            m_draggingThroughPoint = true;
        }
    } else if (event->button() == Qt::MiddleButton) {
        view->setCursor(event->modifiers() == Qt::ShiftModifier ? xqtgl::orbitCursor()
                                                                : QCursor(Qt::SizeAllCursor));
        m_panDistance = xqtgl::referenceDistance(view, m_pressCamera, m_cursorPosition);
    }
}

void CuttingPlaneHandler::mouse_released(QMouseEvent*)
{
    xqtgl::xQGLWidget* view = widget();
    m_buttonDown = false;
    view->setCursor(getCursor());
    if (!m_moveInProgress) {
        // A left click counts even if the mouse moved while the button was down, unless the
        // through point was dragged. A right click centres the orbit only if the mouse stayed
        // still.
        if (m_pressedButton == Qt::LeftButton && !m_draggingThroughPoint)
            handleLeftClick();
        else if (m_pressedButton == Qt::RightButton && !m_moved)
            xqtgl::centreOrbitAt(view, m_cursorPosition);
    }
    m_pressedButton = 0;
    m_pressModifiers = 0;
    m_moveInProgress = false;
    m_draggingThroughPoint = false;
    clearBackdrop();
    view->update();
}

// What a click does depends on what is already there: it picks the object, then the start, then
// the end. With both points set, a further click changes nothing until Backspace removes one.
void CuttingPlaneHandler::handleLeftClick()
{
    if (m_objects.isEmpty()) {
        if (!m_hoveredObject)
            return;
        model::Element* object = m_hoveredObject;
        // The objects have to be set before createCuttingLine is emitted, since setCuttingLine()
        // does not supply them.
        setObjects({object});
        m_points.clear();
        m_sectionLines.clear();
        if (m_project) {
            m_project->setSelectedList({object}, true);
            m_project->forceUpdate();
        }
        emit createCuttingLine();
        return;
    }
    if (m_points.isEmpty()) {
        // Without a found element m_currentPoint holds no valid result, so the click is ignored
        // and the start remains to be chosen.
        if (!m_currentElement)
            return;
        m_points.append(m_currentPoint);
        writeCuttingLine();
        progressMessage(tr("Select End Point of Cutting Line ..."));
        return;
    }
    if (m_points.size() == 1) {
        m_points.append(m_currentPoint);
        m_sectionLines.clear();
        if (m_cuttingMode == 1) {
            progressMessage(m_editing
                    ? tr("Finish Cutting Line [RETURN] or discard changes [ESC] ...")
                    : tr("Add Cutting Line [RETURN] or remove [ESC] ..."));
        } else {
            // Placed before the line is written, so that its distance is stored with the end
            // point. For points 10 apart the line gets a distance of 5.
            placeThroughPointAtMiddle();
            progressMessage(m_editing
                    ? tr("Pick Cutting Plane to move, finish [RETURN] or discard changes [ESC] ...")
                    : tr("Pick Cutting Plane to move, add [RETURN] or remove [ESC] ..."));
        }
        writeCuttingLine();
        updateSection();
    }
}

// Moves the through point to the place on the segment that comes closest to the line of sight
// under the cursor. As the result lies on the segment, the point stops at the start or end when
// the cursor goes beyond them. The caller makes sure that a through point and both points exist.
void CuttingPlaneHandler::dragThroughPoint(const QPoint& cursor)
{
    xqtgl::xQGLWidget* view = widget();
    const Point eye = view->getCamera().getEye();
    const Point onNear = view->unproject(cursor.x(), cursor.y(), 0.0);
    const geometry3D::Ray ray(eye, onNear - eye);
    double t = 0.0;
    Point onRay;
    Point onSegment;
    ray.closestPointsToSegment(m_points[0], m_points[1], t, onRay, onSegment);
    *m_throughPoint = onSegment;
    writeCuttingLine();
    updateSection();
    if (!m_grabbing)
        view->update();
}

void CuttingPlaneHandler::mouse_moved(QMouseEvent*)
{
    xqtgl::xQGLWidget* view = widget();
    // startSearchAtCursor() processes events, so a second move can arrive while the first is still
    // being handled; it is dropped. With a button down it goes through, because that path starts
    // no search.
    if (m_moveInProgress && !m_buttonDown)
        return;
    m_cursorPosition = cursorPosition();
    if (m_buttonDown) {
        m_moved = true;
        if (m_draggingThroughPoint && m_throughPoint && m_points.size() == 2) {
            dragThroughPoint(m_cursorPosition);
        } else if (m_pressedButton == Qt::MiddleButton) {
            const QPointF f = xqtgl::viewFractions(view, m_cursorPosition - m_pressPosition);
            // Starts from the camera at the press, since the fractions cover the whole way from
            // the press position to the cursor.
            xqtgl::xQGLCamera camera(m_pressCamera);
            if (m_pressModifiers == int(Qt::ShiftModifier))
                xqtgl::orbitCamera(camera, f.x(), f.y());
            else
                xqtgl::panCamera(camera, f.x(), f.y(), m_panDistance, true);
            view->getCamera() = camera;
        }
        return;
    }
    m_moveInProgress = true;
    if (m_throughPoint) {
        view->setCursor(squaredPixels(view->worldToScreen(*m_throughPoint), m_cursorPosition)
                    <= grabPixelsSquared
                ? QCursor(Qt::SizeAllCursor)
                : getCursor());
    }
    // While the lock is on, the end point is set to the foot of the perpendicular again at each
    // move. The lock itself is switched on by a key press and off by releasing Control.
    if (m_points.size() == 1 && m_currentElement && m_currentEdge >= 0 && m_perpendicularLock)
        lockPerpendicular();
    // Small movements start no search. The position is noted even when both points are set,
    // although then there is nothing left to look for.
    if (squaredPixels(m_cursorPosition, m_lastSearchPosition) > searchPixelsSquared) {
        m_lastSearchPosition = m_cursorPosition;
        if (m_points.size() < 2)
            startSearchAtCursor();
    }
    m_moveInProgress = false;
}

void CuttingPlaneHandler::mouse_dblclicked(QMouseEvent*)
{
}

void CuttingPlaneHandler::wheel_event(QWheelEvent* event)
{
    xqtgl::standardWheelZoom(event, widget());
}

// Gives the end points of an edge of a surface or of a line of an object. For four edges the valid
// numbers are 0 to 3. On false, which includes a missing vertex and other kinds of element, a and
// b are left untouched.
bool CuttingPlaneHandler::edgeEnds(model::Element* element, int edge, Point& a, Point& b) const
{
    if (auto* surface = dynamic_cast<Surface*>(element)) {
        if (edge < 0 || edge >= surface->getEdgeCount())
            return false;
        const Surface::Edge e = surface->getEdges().at(edge);
        const Point* p = surface->getVertex(int(e.first));
        const Point* q = surface->getVertex(int(e.second));
        if (!p || !q)
            return false;
        a = *p;
        b = *q;
        return true;
    }
    if (auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(element)) {
        if (edge < 0 || edge >= lines->getLines().size())
            return false;
        const auto line = lines->getLines().at(edge);
        // Read as constant: a set that shows a block's vertices placed keeps sharing them.
        const Point* p = qAsConst(*lines).getVertex(int(line.first));
        const Point* q = qAsConst(*lines).getVertex(int(line.second));
        if (!p || !q)
            return false;
        a = *p;
        b = *q;
        return true;
    }
    return false;
}

// Sets the current point to the foot of the perpendicular from the start point onto the current
// edge. An edge of no length has no direction and is refused, as is a call without a start point.
void CuttingPlaneHandler::lockPerpendicular()
{
    Point a;
    Point b;
    if (m_points.isEmpty() || !edgeEnds(m_currentElement, m_currentEdge, a, b)
        || geometry3D::squaredDistance(a, b) <= 0.0)
        return;
    m_perpendicularLock = true;
    double t = 0.0;
    const Point foot = geometry3D::closestPointOnLine(m_points[0], a, b, &t);
    // The parameter t runs from 0 at a to 1 at b. For the edge (0, 0, 0) to (10, 0, 0) and the
    // start (4, 3, 0) the foot is (4, 0, 0) with t = 0.4, a point on the edge; a foot at either
    // end counts as a vertex and is drawn as a square.
    const ePointType type = (std::abs(t) < 1e-5 || std::abs(t - 1.0) < 1e-5) ? ptVertex : ptOnEdge;
    onFoundPointOnEdge(m_currentElement, foot, m_currentEdge, type);
}

void CuttingPlaneHandler::onKeyPressed(QKeyEvent* event)
{
    xqtgl::xQGLWidget* view = widget();
    if ((event->modifiers() & Qt::ControlModifier) && m_currentElement && m_currentEdge >= 0
        && !m_points.isEmpty()) {
        lockPerpendicular();
        // Puts the mouse pointer on the locked point, so that the cursor and the point a click
        // would take agree.
        QCursor::setPos(view->mapToGlobal(view->worldToScreen(m_currentPoint)));
    }
    if (m_pressedButton == Qt::MiddleButton && event->key() == Qt::Key_Shift)
        view->setCursor(xqtgl::orbitCursor());
    switch (event->key()) {
    case Qt::Key_Backspace:
        handleBackspace();
        break;
    case Qt::Key_Return:
        handleReturn();
        break;
    case Qt::Key_Escape:
        if (m_cuttingLine) {
            m_cuttingLine->setHighlighted(false);
            // For a new line the constructor's listener resets the tool and deletes the line, so
            // it must not be used after this signal.
            emit rejectCut(m_cuttingLine, m_editing);
        }
        break;
    default:
        break;
    }
}

void CuttingPlaneHandler::onKeyReleased(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control)
        m_perpendicularLock = false;
    if (m_pressedButton == Qt::MiddleButton && event->key() == Qt::Key_Shift)
        widget()->setCursor(Qt::SizeAllCursor);
}

// Takes back the last point: with two points the end goes, with one the start. The through point
// goes with it, as it needs both ends. With no points left the line is only written again, and the
// chosen objects stay.
void CuttingPlaneHandler::handleBackspace()
{
    const int count = m_points.size();
    if (count == 1 || count == 2) {
        m_points.removeLast();
        m_throughPoint.reset();
        m_currentElement = nullptr;
        m_currentEdge = -1;
        m_hoveredObject = nullptr;
        m_sectionLines.clear();
        m_buttonDown = false;
        m_moveInProgress = false;
        m_perpendicularLock = false;
        m_draggingThroughPoint = false;
        progressMessage(count == 1 ? tr("Select Starting Point of Cutting Line ...")
                                   : tr("Select End Point of Cutting Line ..."));
    }
    writeCuttingLine();
    clearBackdrop();
    widget()->update();
}

void CuttingPlaneHandler::handleReturn()
{
    if (!m_cuttingLine)
        return;
    // An incomplete line is accepted only after a confirmation whose default is No. On refusal the
    // tool keeps the line, and the user can go on defining it.
    if (!m_cuttingLine->isValid()) {
        const QMessageBox::StandardButton answer = basicGui::prompts().message(widget(),
            basicGui::IPromptService::Icon::Warning, tr("Add Cutting Line"),
            tr("The Cutting Line is not fully defined.") + QStringLiteral("\n\n")
                + tr("Add to list anyway?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    m_cuttingLine->setHighlighted(false);
    emit acceptCut(m_cuttingLine);
}

// Search results -------------------------------------------------------------------------------

void CuttingPlaneHandler::onFoundObject(Surface* surface)
{
    if (!surface)
        return;
    model::Element* taken = surface;
    QColor colour = Qt::yellow;
    // Unless parts of composites may be selected singly, the whole composite is taken in place of
    // the surface and outlined in green; a single surface is outlined in yellow.
    if (m_project && !m_project->getPainterOptions().selectCompositeParts) {
        if (GeometricContainer* composite = compositeContainerOf(surface)) {
            taken = composite;
            colour = Qt::green;
        }
    }
    // The search keeps returning the same object while the mouse moves over it; drawing the
    // highlight once is enough.
    if (taken == m_hoveredObject)
        return;
    // Set before the backdrop is fetched, so that a click can take the object even if there is no
    // picture to draw the highlight on.
    m_hoveredObject = taken;
    QPixmap frame = getBackdrop();
    if (frame.isNull())
        return;
    QPainter painter(&frame);
    QList<Surface*> surfaces;
    collectSurfaces(taken, surfaces);
    for (const Surface* s : qAsConst(surfaces)) {
        QPen pen(colour, 2);
        painter.setPen(pen);
        for (const Surface::Edge& e : s->getEdges()) {
            QPoint a;
            QPoint b;
            const Point* p = s->getVertex(int(e.first));
            const Point* q = s->getVertex(int(e.second));
            if (p && q && widget()->segmentToScreen(*p, *q, &a, &b))
                painter.drawLine(a, b);
        }
    }
    // The painter must let go of the pixmap before it is handed to the widget.
    painter.end();
    widget()->drawBackdrop(frame);
}

void CuttingPlaneHandler::onFoundPoint(model::Element* element, Point point)
{
    // m_grabbing is set while paint() runs; results that arrive then are dropped.
    if (m_grabbing || !element)
        return;
    // The limit is a squared distance, so 1e-12 means points less than 1e-6 apart. Such a point
    // counts as the one already shown, and neither it nor the element is replaced.
    if (m_currentElement && geometry3D::squaredDistance(point, m_currentPoint) < 1e-12)
        return;
    m_currentElement = element;
    m_currentPoint = point;
    // A point without an edge; the perpendicular lock needs an edge number of 0 or more and so
    // stays out of reach.
    m_currentEdge = -1;
    QPixmap frame = getBackdrop();
    if (frame.isNull())
        return;
    QPainter painter(&frame);
    drawCross(painter, point,
        QStringLiteral("( %L1 / %L2 / %L3 )")
            .arg(point.x, 0, 'f', widget()->getOptions().decimalPlaces())
            .arg(point.y, 0, 'f', widget()->getOptions().decimalPlaces())
            .arg(point.z, 0, 'f', widget()->getOptions().decimalPlaces()));
    painter.end();
    widget()->drawBackdrop(frame);
}

// Takes a point on an edge as the current point and draws the preview on the backdrop: outlines,
// the line from the start, the edge and a mark. lockPerpendicular() calls it as well, so a locked
// point is stored and shown in the same way as a found one.
void CuttingPlaneHandler::onFoundPointOnEdge(
    model::Element* element, Point point, int edge, ePointType type)
{
    if (m_grabbing || !element || edge < 0)
        return;
    m_currentElement = element;
    m_currentPoint = point;
    m_currentEdge = edge;
    Point a;
    Point b;
    if (!edgeEnds(element, edge, a, b))
        return;
    // Read anew, because the mouse may have moved since the search began and the preview line ends
    // at the cursor.
    m_cursorPosition = cursorPosition();
    QPixmap frame = getBackdrop();
    if (frame.isNull())
        return;
    xqtgl::xQGLWidget* view = widget();
    QPainter painter(&frame);
    drawOutlines(painter, true);
    if (m_points.size() == 1) {
        // A dashed line leads to the locked foot of the perpendicular; a dash-dot line follows the
        // cursor while there is no lock.
        QPen pen(Qt::black, 1, m_perpendicularLock ? Qt::DashLine : Qt::DashDotLine);
        painter.setPen(pen);
        painter.drawLine(view->worldToScreen(m_points[0]),
            m_perpendicularLock ? view->worldToScreen(point) : m_cursorPosition);
    }
    if (m_points.size() < 2) {
        QPoint sa;
        QPoint sb;
        if (view->segmentToScreen(a, b, &sa, &sb)) {
            painter.setPen(QPen(Qt::blue, 2));
            painter.drawLine(sa, sb);
        }
    }
    if (type == ptVertex) {
        const QPoint p = view->worldToScreen(point);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawRect(QRect(p - QPoint(5, 5), p + QPoint(5, 5)));
        painter.drawPoint(p);
    } else {
        // Within an edge the label gives the distances to both ends: 3 from a and 7 from b on an
        // edge of length 10.
        drawCross(painter, point,
            distanceLabel(geometry3D::distance(point, a), geometry3D::distance(point, b)));
    }
    painter.end();
    view->drawBackdrop(frame);
}

// Painting -------------------------------------------------------------------------------------

QString CuttingPlaneHandler::distanceLabel(double a, double b) const
{
    const int decimals = widget()->getOptions().decimalPlaces();
    return tr(" dA = %L1 / dB = %L2 ").arg(a, 0, 'f', decimals).arg(b, 0, 'f', decimals);
}

void CuttingPlaneHandler::drawCross(QPainter& painter, const Point& p, const QString& label) const
{
    bool inFront = false;
    const QPoint at = widget()->worldToScreenClipped(p, &inFront);
    // A point that is not in front of the viewer has no usable screen position, so neither the
    // cross nor its label is drawn.
    if (!inFront)
        return;
    painter.save();
    painter.setPen(QPen(Qt::red, 2));
    painter.drawLine(at - QPoint(5, 5), at + QPoint(5, 5));
    painter.drawLine(at + QPoint(5, -5), at + QPoint(-5, 5));
    painter.restore();
    if (!label.isEmpty())
        xqtgl::drawTextLabel(&painter, at, QPoint(5, -5), label, 8, Qt::blue);
}

void CuttingPlaneHandler::drawOutlines(QPainter& painter, bool all) const
{
    const int mode = xqtgl::visualisationMode();
    painter.save();
    painter.setPen(QPen(Qt::red, 1));
    for (model::Element* object : m_objects) {
        // Unless all outlines are asked for, an object is left out when the mode is 0 or less and
        // the project returns a visibility of 0 or more for it. Without a project no object is
        // left out.
        if (!all && mode <= 0 && m_project && m_project->isVisible(object) >= 0)
            continue;
        QList<Surface*> surfaces;
        collectSurfaces(object, surfaces);
        for (const Surface* s : qAsConst(surfaces)) {
            for (const Surface::Edge& e : s->getEdges()) {
                const Point* p = s->getVertex(int(e.first));
                const Point* q = s->getVertex(int(e.second));
                QPoint a;
                QPoint b;
                if (p && q && widget()->segmentToScreen(*p, *q, &a, &b))
                    painter.drawLine(a, b);
            }
        }
    }
    painter.restore();
}

// Draws a piece of the cutting plane as a translucent patch of fixed size in model units; it only
// hints at the plane's position and direction, and the cut itself is shown by the section lines.
void CuttingPlaneHandler::drawPlane(QPainter& painter) const
{
    if (m_points.size() < 2)
        return;
    xqtgl::xQGLWidget* view = widget();
    QVector<Point> corners;
    QVector<QPair<Point, Point>> lines;
    const Point start = m_points[0];
    const Point end = m_points[1];
    if ((m_cuttingMode == 0 || m_cuttingMode == 2) && m_throughPoint) {
        const Point t = *m_throughPoint;
        Point u(1, 0, 0);
        Point v(0, 1, 0);
        if (m_cuttingMode == 2) {
            const Point d = end - start;
            const double c[3] = {d.x, d.y, d.z};
            int axis = -1;
            // Looks for the first axis along which the line does not run. That axis is at right
            // angles to the line and can serve as one side of the patch. For d = (10, 0, 0) it is
            // the y axis, so u is (0, 1, 0) and v is (0, 0, 1), and the patch stands across the
            // line.
            for (int i = 0; i < 3 && axis < 0; ++i) {
                if (std::abs(c[i]) < 1e-6)
                    axis = i;
            }
            if (axis >= 0) {
                u = Point(axis == 0, axis == 1, axis == 2);
                v = d.cross(u).normalized();
            } else {
                // A line that runs along all three axes gets a horizontal vector at right angles
                // to it: d = (3, 4, 12) gives (4, -3, 0), or (0.8, -0.6, 0) at length 1. The cross
                // product then supplies the second side.
                u = Point(d.y, -d.x, 0).normalized();
                v = u.cross(d).normalized();
            }
        }
        corners = {t + u + v, t - u + v, t - u - v, t + u - v};
        lines = {{t - u, t + u}, {t + v, t - v}};
    } else if (m_cuttingMode == 1) {
        const Point k(0, 0, 1);
        // The patch reaches one unit below and above the line, from its start to its end: for (0,
        // 0, 0) to (10, 0, 0) it spans z from -1 to 1.
        corners = {start - k, end - k, end + k, start + k};
        const Point middle = (start + end) * 0.5;
        lines = {{middle + k, middle - k}};
    }
    QPolygon outline;
    for (int i = 0; i < corners.size(); ++i) {
        QPoint a;
        QPoint b;
        // Each side that can be shown on the screen adds its first end to the outline. With fewer
        // than three there is no area to fill, and the patch is left out.
        if (view->segmentToScreen(corners[i], corners[(i + 1) % corners.size()], &a, &b))
            outline << a;
    }
    if (outline.size() >= 3) {
        painter.save();
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(QColor(255, 200, 200, 127));
        painter.drawPolygon(outline);
        for (const auto& line : qAsConst(lines)) {
            QPoint a;
            QPoint b;
            if (view->segmentToScreen(line.first, line.second, &a, &b))
                painter.drawLine(a, b);
        }
        painter.restore();
    }
}

// Draws the tool's state over the finished view. m_grabbing keeps it from being entered again and
// makes the search results wait out; it must be cleared on the way out, or nothing would be drawn
// or found any more.
void CuttingPlaneHandler::paint(xqtgl::xQGLWidget* view, QPainter* painter)
{
    if (!view || !painter || m_grabbing)
        return;
    m_grabbing = true;
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    drawOutlines(p, false);
    for (int i = 0; i < m_points.size(); ++i) {
        drawCross(p, m_points[i], QString());
        if (i > 0) {
            QPoint a;
            QPoint b;
            if (view->segmentToScreen(m_points[i - 1], m_points[i], &a, &b)) {
                p.setPen(QPen(Qt::blue, 2));
                p.drawLine(a, b);
            }
        }
    }
    p.setPen(QPen(Qt::red, 1, Qt::DashDotLine));
    for (const geometry3D::Line& line : qAsConst(m_sectionLines)) {
        QPoint a;
        QPoint b;
        if (view->segmentToScreen(line.p1, line.p2, &a, &b))
            p.drawLine(a, b);
    }
    drawPlane(p);
    // Drawn last so that the cross and its distances to start and end lie on top of the
    // translucent plane.
    if (m_throughPoint && m_points.size() == 2)
        drawCross(p, *m_throughPoint,
            distanceLabel(geometry3D::distance(*m_throughPoint, m_points[0]),
                geometry3D::distance(*m_throughPoint, m_points[1])));
    p.restore();
    m_grabbing = false;
}

} // namespace domainGeometry3DGL
