/*
 * Answers a pick request by casting a ray from the eye through the requested world point and
 * emitting what it meets. A request runs in one pass: the caller stores the point, onStartSearch()
 * claims the busy flag and copies the point through beginSearch(), and one of the two searches
 * emits at most one signal before the flag is released. The request point, the snap mode and the
 * owner flag are shared under the mutex, while the project pointer and the busy flag are used
 * without it. The searches run in whichever thread invokes the slot; run() itself does no
 * searching.
 */
#include "cuttingplanehandlerthread.h"

#include "measureevaluation.h"

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainGeometry3D/surface.h>
#include <domainGeometry3D/surfacehit.h>

#include <geometry/plane.h>
#include <geometry/ray.h>

#include <QCoreApplication>

#include <cfloat>
#include <cmath>

namespace domainGeometry3DGL {

using domainGeometry3D::SceneGraph;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// The outermost surface of a chain of composite parts.
Surface* outermostSurface(Surface* surface)
{
    // The climb stops at the first parent that is not a surface and then answers the last surface
    // reached. A null surface comes back as null.
    while (surface && surface->isCompositePart()) {
        auto* parent = dynamic_cast<Surface*>(surface->getParent());
        if (!parent)
            break;
        surface = parent;
    }
    return surface;
}

// A line passing within this many pixels of the cursor counts as hit by the ray.
constexpr int LinePixelsSquared = 400;

Point pointOf(const float* p)
{
    return Point(double(p[0]), double(p[1]), double(p[2]));
}

// Whether the ray meets the line before the surface: the line passes close to the cursor on
// the screen and nearer to the eye than the surface hit.
// Whether the line's nearest point lies on screen within the snap distance of the cursor.
bool lineNearCursor(
    const xqtgl::xQGLWidget* view, const Point& request, const SceneGraph::RayHit& lineHit)
{
    const Point onLine = pointOf(lineHit.point);
    bool lineShown = false;
    bool cursorShown = false;
    const QPoint line = view->worldToScreenClipped(onLine, &lineShown);
    const QPoint cursor = view->worldToScreenClipped(request, &cursorShown);
    // The limit is the square of 20 pixels, so no root is needed: a gap of (12, 16) gives 144 +
    // 256 = 400 and still counts, (15, 15) gives 450 and does not.
    const QPoint gap = line - cursor;
    return lineShown && cursorShown
        && gap.x() * gap.x() + gap.y() * gap.y() <= LinePixelsSquared;
}

bool lineInFront(const xqtgl::xQGLWidget* view, const Point& eye, const Point& request,
    const SceneGraph::RayHit& lineHit, const SceneGraph::RayHit& surfaceHit)
{
    // Squared distances order the same way as distances. A line exactly as far from the eye as the
    // surface hit is not in front, so the surface is used then.
    return geometry3D::squaredDistance(eye, pointOf(lineHit.point))
        < geometry3D::squaredDistance(eye, pointOf(surfaceHit.point))
        && lineNearCursor(view, request, lineHit);
}

} // namespace

CuttingPlaneHandlerThread::CuttingPlaneHandlerThread() = default;

CuttingPlaneHandlerThread::~CuttingPlaneHandlerThread()
{
    // A QThread must not be destroyed while it runs, so the thread is joined first.
    stop();
}

void CuttingPlaneHandlerThread::setOwner(domainGeometry3D::Project* project)
{
    m_owner = project;
    std::lock_guard<std::mutex> lock(m_lock);
    // The flag stays set when the project is deleted later; beginSearch() notices that through the
    // guarded pointer, which turns null by itself.
    m_hasOwner = project != nullptr;
}

void CuttingPlaneHandlerThread::setRequestPoint(const Point& point)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_requestPoint = point;
}

void CuttingPlaneHandlerThread::setSnapMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_snapMode = mode;
}

int CuttingPlaneHandlerThread::snapMode() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_snapMode;
}

void CuttingPlaneHandlerThread::stop()
{
    if (!isRunning())
        return;
    quit();
    wait();
}

void CuttingPlaneHandlerThread::run()
{
    {
        // The lock is released before exec(), which blocks until quit(). Holding it longer would
        // block every setter that takes the mutex.
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_hasOwner)
            return;
    }
    exec();
}

void CuttingPlaneHandlerThread::onStopSearch()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopRequest = true;
}

void CuttingPlaneHandlerThread::onStartSearch(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    Point request;
    // A refused request returns without touching the busy flag, because the flag may belong to a
    // search that is still under way further up the call stack.
    if (!beginSearch(request))
        return;
    if (mode == 1)
        searchSurface(request);
    else
        searchPoint(request);
    // Every early exit of the two searches returns to this place, so the flag is released here
    // alone.
    m_busy = false;
}

bool CuttingPlaneHandlerThread::beginSearch(Point& request)
{
    if (m_busy || !m_owner || !m_owner->getView() || !SceneGraph::instance())
        return false;
    m_busy = true;
    // The point is copied under the lock, so a later setRequestPoint() affects the next search and
    // not this one.
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopRequest = false;
    request = m_requestPoint;
    return true;
}

void CuttingPlaneHandlerThread::searchSurface(const Point& request)
{
    xqtgl::xQGLWidget* view = m_owner->getView();
    SearchRay ray = makeSearchRay(view, view->getCamera().getEye(), request);
    const SceneGraph::RayHit hit = SceneGraph::instance()->intersectRay(
        ray.origin, ray.direction, ray.clipPlanes, ray.clipPlaneCount);
    auto* surface = hit.hit ? dynamic_cast<Surface*>(hit.element) : nullptr;
    // An opening ends the search without a signal; what lies behind it is not looked for.
    if (!surface || surface->isOpening())
        return;
    emit sigFoundSurface(outermostSurface(surface));
    // Pending events run while the busy flag is still set, so a search that one of them requests
    // is dropped instead of nesting in this one.
    QCoreApplication::processEvents();
}

void CuttingPlaneHandlerThread::searchPoint(const Point& request)
{
    xqtgl::xQGLWidget* view = m_owner->getView();
    const Point eye = view->getCamera().getEye();
    SearchRay ray = makeSearchRay(view, eye, request);
    const SceneGraph::RayHit hit = SceneGraph::instance()->intersectRay(
        ray.origin, ray.direction, ray.clipPlanes, ray.clipPlaneCount);
    SearchRay lineRay = makeSearchRay(view, eye, request);
    const SceneGraph::RayHit lineHit = SceneGraph::instance()->intersectLines(
        lineRay.origin, lineRay.direction, lineRay.clipPlanes, lineRay.clipPlaneCount);
    // The mode is read once, so that the edge search and the choice of signal below agree even if
    // the mode changes meanwhile.
    const int snap = snapMode();
    const geometry3D::Ray searchRay(eye, request - eye);

    model::Element* element = nullptr;
    // The largest double marks that no point was found; it is tested before anything is emitted.
    Point result(DBL_MAX, DBL_MAX, DBL_MAX);
    int edge = -1;
    int type = 0;

    auto* lines
        = lineHit.hit ? dynamic_cast<domainGeometry3D::ObjectLines*>(lineHit.element) : nullptr;
    // The line query answers the nearest line at any distance: it is taken only near the
    // cursor, and in front of a surface hit.
    if (lines
        && !(hit.hit ? lineInFront(view, eye, request, lineHit, hit)
                     : lineNearCursor(view, request, lineHit)))
        lines = nullptr;
    if (lines) {
        const domainGeometry3D::ObjectLines::Line line
            = lines->getLines().value(int(lineHit.primitiveIndex));
        // Read as constant: a set that shows a block's vertices placed keeps sharing them.
        const Point* a = qAsConst(*lines).getVertex(int(line.first));
        const Point* b = qAsConst(*lines).getVertex(int(line.second));
        if (!a || !b)
            return;
        const Point at(lineHit.point[0], lineHit.point[1], lineHit.point[2]);
        result = snapOnSegmentFromStart(at, *a, *b, m_step, &type);
        edge = int(lineHit.primitiveIndex);
        element = lines;
    } else {
        auto* surface = hit.hit ? dynamic_cast<Surface*>(hit.element) : nullptr;
        if (!surface || surface->isOpening())
            return;
        // The triangle index counts within the surface that was hit. For a composite part the
        // outermost surface is reported instead, so the ray is intersected again with that one to
        // get an index and a point that belong to it.
        int triangle = int(hit.primitiveIndex);
        Point hitPoint(hit.point[0], hit.point[1], hit.point[2]);
        if (surface->isCompositePart()) {
            surface = outermostSurface(surface);
            QVector<geometry3D::Plane> planes;
            for (quint32 i = 0; i < ray.clipPlaneCount; ++i) {
                const float* q = ray.clipPlanes + 4 * i;
                // The fourth number changes its sign on the way into the plane: (0, 0, 1, -5)
                // becomes the normal (0, 0, 1) with 5.
                planes.append(geometry3D::Plane(Point(q[0], q[1], q[2]), -double(q[3])));
            }
            const domainGeometry3D::SurfaceHit again = domainGeometry3D::intersectSurfaceClipped(
                surface, searchRay, planes.constData(), planes.size(), 1e-5);
            if (!again.hit)
                return;
            triangle = again.triangle;
            hitPoint = again.point;
        }
        element = surface;
        // With either flag the hit point is not kept as a result, so nothing is reported unless an
        // edge is found. The limit is compared with squared distances: 0.25 lets an edge pass
        // within half a unit of the ray. Without the flags the hit point stays as the answer when
        // no edge qualifies.
        const quint32 info = surface->triangleInfo().value(triangle);
        double limit = 0.0;
        if (info & (Surface::InFace | Surface::InPolygon)) {
            limit = 0.25;
        } else {
            result = hitPoint;
            limit = geometry3D::distance(eye, hitPoint);
        }
        const Surface::Triangle t = surface->getTriangles().value(triangle);
        const Point* c0 = surface->getVertex(int(t.a));
        const Point* c1 = surface->getVertex(int(t.b));
        const Point* c2 = surface->getVertex(int(t.c));
        if (snap == 1 && !surface->getEdges().isEmpty() && c0 && c1 && c2) {
            // The plane of the hit triangle keeps out edges of other faces that merely pass close
            // to the ray. Only the edge's point nearest to the ray is tested against it, not the
            // whole edge.
            const geometry3D::Plane plane(*c0, *c1, *c2);
            const QVector<Surface::Edge>& edges = surface->getEdges();
            for (int i = 0; i < edges.size(); ++i) {
                const Point* a = surface->getVertex(int(edges[i].first));
                const Point* b = surface->getVertex(int(edges[i].second));
                // An edge without length has no direction to snap along.
                if (!a || !b || geometry3D::squaredDistance(*a, *b) <= 0.0)
                    continue;
                double rayT = 0.0;
                Point onRay;
                Point onEdge;
                searchRay.closestPointsToSegment(*a, *b, rayT, onRay, onEdge);
                const double d2 = geometry3D::squaredDistance(onRay, onEdge);
                if (std::abs(plane.signedDistance(onEdge)) >= 1e-6 || d2 >= limit
                    || view->isPointClipped(onEdge))
                    continue;
                // The limit shrinks to each accepted distance, so the nearest edge wins and the
                // first of equal ones stays. From 0.25, edges at 0.09, 0.16 and 0.04 are taken,
                // skipped and taken.
                result = snapOnSegmentFromStart(onEdge, *a, *b, m_step, &type);
                edge = i;
                limit = d2;
            }
        }
    }
    if (result.x >= DBL_MAX)
        return;
    // The edge index counts in the element's lines for a line hit and in the surface's edges
    // otherwise. Outside snap mode 1 a line hit still reports its snapped point, but without edge
    // and type.
    if (snap == 1 && edge >= 0)
        emit sigFoundPointOnEdge(element, result, edge, ePointType(type));
    else
        emit sigFoundPoint(element, result);
    QCoreApplication::processEvents();
}

} // namespace domainGeometry3DGL
