/*
 * Finds what lies under the mouse cursor in the 3D scene and reports it by signals as a point, a
 * face or nothing. The caller stores the cursor with setRequest and the wanted kinds with
 * setSearchMode, both under the mutex; startSearch copies them and runs either facePick, which
 * reports the face hit, or snapSearch, which refines the hit to a corner, an edge or an alignment
 * key point. Both shoot rays built by makeSearchRay into the scene graph. Closeness on the screen
 * is compared in squared pixels, closeness in the model against a tolerance that grows with the
 * viewing distance. run needs a project set beforehand and then keeps an event loop until stop
 * ends and joins it.
 */
#include "measurehandlerthread.h"

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainGeometry3D/surface.h>

#include <geometry/plane.h>
#include <geometry/ray.h>

#include <QCoreApplication>
#include <QPair>
#include <QVector>

#include <algorithm>
#include <cfloat>

namespace domainGeometry3DGL {

using domainGeometry3D::SceneGraph;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// Edges and vertices farther than 15 pixels from the cursor are not snapped to; line
// elements count within 20 pixels.
constexpr int snapPixelsSquared = 225;
constexpr int linePixelsSquared = 400;
// 80 pixels, the start value of the best distance in snapSearch. It lies above the snap radius, so
// the first candidate is limited by snapPixelsSquared alone and later ones by the best found so
// far.
constexpr int startPixelsSquared = 6400;
// A corner counts as hidden when something lies more than a millimetre before it on the ray.
constexpr double hiddenMargin = 0.001;

// Stays squared to spare the root: an offset of 9 and 12 pixels gives 81 + 144 = 225, exactly the
// snap limit, which the tests still accept.
int squaredPixels(const QPoint& a, const QPoint& b)
{
    const QPoint d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

Point toPoint(const float* p)
{
    return Point(double(p[0]), double(p[1]), double(p[2]));
}

// Serves to order hits along a ray, where the squares compare like the distances themselves.
float squaredDistanceF(const float* a, const float* b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// The point type and the point of a hit near the segment's ends or middle within the tolerance.
ePointType snapOnSegment(const Point& onSegment, const Point& a, const Point& b, double tolerance,
    int segment, Point& point, int& lineIndex)
{
    // Ends are tested before the middle, so on a very short edge the end wins, and a before b.
    // With an edge from 0 to 4 and a tolerance of 0.1, a hit at 0.06 becomes the end at 0, one at
    // 2.05 the middle at 2, and one at 1 stays where it is.
    const double h2 = tolerance * tolerance;
    if (geometry3D::squaredDistance(onSegment, a) < h2) {
        point = a;
        lineIndex = -1;
        return ptVertex;
    }
    if (geometry3D::squaredDistance(onSegment, b) < h2) {
        point = b;
        lineIndex = -1;
        return ptVertex;
    }
    // A midpoint still belongs to its edge and keeps the index, while a corner belongs to several
    // edges and reports -1.
    lineIndex = segment;
    const Point middle = (a + b) * 0.5;
    if (geometry3D::squaredDistance(onSegment, middle) < h2) {
        point = middle;
        return ptEdgeMidpoint;
    }
    point = onSegment;
    return ptOnEdge;
}

// Whether nothing lies before the point on the ray from the origin to it.
bool isInSight(SceneGraph* scene, xqtgl::xQGLWidget* view, const Point& origin, const Point& point)
{
    // The ray is aimed at the point itself and not at the cursor, because a snapped point lies
    // some pixels beside the cursor ray.
    SearchRay check = makeSearchRay(view, origin, point);
    const SceneGraph::RayHit blocker = scene->intersectRay(
        check.origin, check.direction, check.clipPlanes, check.clipPlaneCount);
    // The surface that owns the point is normally hit at the point too, so the margin keeps it
    // from hiding its own corner. For a corner 10 away, a hit at 9.9995 leaves it visible and one
    // at 9.5 hides it. A hit beyond the point does not matter.
    return !blocker.hit
        || geometry3D::distance(toPoint(blocker.point), origin)
        >= geometry3D::distance(point, origin) - hiddenMargin;
}

// The surfaces other than the one hit whose triangles lie a few pixels around the cursor: a
// corner the user aims at is often where two elements meet (a wall on its footing), and the
// element under the cursor's very pixel need not be the one whose corner is meant.
QList<Surface*> surfacesAround(SceneGraph* scene, xqtgl::xQGLWidget* view, const QPoint& cursor,
    const Surface* hit)
{
    // Eight probe rays are cast, to the sides and the diagonals, 5 pixels from the cursor along
    // each axis.
    constexpr int reach = 5;
    const xqtgl::xQGLCamera& camera = view->getCamera();
    QList<Surface*> found;
    for (const QPoint& step : {QPoint(0, -reach), QPoint(0, reach), QPoint(-reach, 0),
             QPoint(reach, 0), QPoint(-reach, -reach), QPoint(reach, -reach),
             QPoint(-reach, reach), QPoint(reach, reach)}) {
        const QPoint pixel = cursor + step;
        // In a parallel view every pixel has its own ray origin at depth 0; in perspective all
        // rays start at the eye.
        const Point from = camera.isOrthographic() ? view->unproject(pixel.x(), pixel.y(), 0.0)
                                                   : camera.getEye();
        SearchRay ray = makeSearchRay(view, from, view->unproject(pixel.x(), pixel.y(), 0.5));
        const SceneGraph::RayHit around
            = scene->intersectRay(ray.origin, ray.direction, ray.clipPlanes, ray.clipPlaneCount);
        auto* surface = around.hit ? dynamic_cast<Surface*>(around.element) : nullptr;
        // Neighbouring probes often meet the same surface, and a duplicate would have its vertices
        // tested twice in nearestCorner.
        if (surface && surface != hit && !found.contains(surface))
            found.append(surface);
    }
    return found;
}

// A corner of a surface.
struct Corner
{
    // Both pointers are borrowed and stay null when no corner was found; callers test point.
    Surface* surface = nullptr;
    const Point* point = nullptr;
};

// The corner of the surfaces nearest to the cursor on the screen, nearer than the limit (in
// squared pixels, lowered to its distance) and not hidden behind anything; none when there is
// none.
Corner nearestCorner(SceneGraph* scene, xqtgl::xQGLWidget* view, const Point& origin,
    const QPoint& cursor, const QList<Surface*>& surfaces, int& limit, bool clipped)
{
    // Collects the corners in reach first and tests their visibility afterwards, since that test
    // costs a ray for each corner.
    QVector<QPair<int, Corner>> candidates;
    for (Surface* surface : surfaces) {
        const int count = surface->getVertexCount();
        for (int i = 0; i < count; ++i) {
            const Point* v = surface->getVertex(i);
            bool inFront = false;
            const int d = squaredPixels(view->worldToScreenClipped(*v, &inFront), cursor);
            // A corner exactly at the limit is refused, so one that is merely as near as the
            // caller's present find does not replace it.
            if (!inFront || d < 0 || d >= limit || d > snapPixelsSquared)
                continue;
            if (clipped && view->isPointClipped(*v))
                continue;
            candidates.append({d, Corner {surface, v}});
        }
    }
    // Nearest first, so the first visible corner is the answer and the rest need no ray. Corners
    // at equal distance keep the order of the surfaces and their vertices.
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const QPair<int, Corner>& a, const QPair<int, Corner>& b) { return a.first < b.first; });
    for (const QPair<int, Corner>& candidate : qAsConst(candidates)) {
        if (!isInSight(scene, view, origin, *candidate.second.point))
            continue;
        // The limit changes only on success; without a visible corner the caller's value stays as
        // it was.
        limit = candidate.first;
        return candidate.second;
    }
    return Corner();
}

} // namespace

MeasureHandlerOptions::MeasureHandlerOptions(QObject* parent)
    : QObject(parent)
{
}

int MeasureHandlerOptions::searchBits() const
{
    // The bits snapSearch tests: 1 for corners, 2 for edges, 4 for faces. Corners and edges
    // together give 3; 0 makes the search return without a signal.
    return (snapToVertices ? 1 : 0) | (snapToEdges ? 2 : 0) | (snapToFaces ? 4 : 0);
}

SearchRay makeSearchRay(xqtgl::xQGLWidget* view, const Point& origin, const Point& through)
{
    SearchRay ray;
    // The direction is not normalised; its length is the distance from origin to through. Hits are
    // therefore compared by their points and not by a ray parameter.
    const Point direction = through - origin;
    ray.origin[0] = float(origin.x);
    ray.origin[1] = float(origin.y);
    ray.origin[2] = float(origin.z);
    ray.direction[0] = float(direction.x);
    ray.direction[1] = float(direction.y);
    ray.direction[2] = float(direction.z);
    auto& options = view->getOptions();
    for (int i = 0; i < xqtgl::xQGLWidgetOptions::ClipPlaneCount && i < 6; ++i) {
        if (!options.clipPlaneActive(i))
            continue;
        const geometry3D::Plane plane = options.clipPlane(i);
        // Active planes are packed without gaps, four floats each: with planes 0 and 3 active they
        // fill slots 0 and 1, and clipPlaneCount ends at 2.
        float* q = ray.clipPlanes + 4 * ray.clipPlaneCount++;
        q[0] = float(plane.normal.x);
        q[1] = float(plane.normal.y);
        q[2] = float(plane.normal.z);
        q[3] = float(-plane.d);
    }
    return ray;
}

double snapTolerance(double viewDistance)
{
    // The bounds are exclusive: a view distance of exactly 100 gives 0.1, and 100.5 gives 1.0. The
    // result is a length in the model, not in pixels.
    if (viewDistance > 100.0)
        return 1.0;
    if (viewDistance > 10.0)
        return 0.1;
    if (viewDistance > 1.0)
        return 0.05;
    return 0.01;
}

MeasureHandlerThread::MeasureHandlerThread(QObject* parent)
    : QThread(parent)
{
}

MeasureHandlerThread::~MeasureHandlerThread()
{
    // A QThread must not be destroyed while it still runs, so the destructor ends and joins it
    // first.
    stop();
}

void MeasureHandlerThread::setProject(domainGeometry3D::Project* project)
{
    m_project = project;
    std::lock_guard<std::mutex> lock(m_mutex);
    // run reads this flag once at its start, so the project has to be set before the thread is
    // started.
    m_hasProject = project != nullptr;
}

void MeasureHandlerThread::setRequest(const Point& cursorWorldPoint, const QPoint& cursorPos)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cursorWorldPoint = cursorWorldPoint;
    m_cursorPos = cursorPos;
}

void MeasureHandlerThread::setSearchMode(int bits)
{
    // Forgets the last find along with changing the bits. A search already under way goes on with
    // the bits it copied at its start.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchMode = bits;
    m_lineIndex = m_faceIndex = m_polygonIndex = m_triangleIndex = -1;
    m_foundElement = nullptr;
}

int MeasureHandlerThread::getSearchMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchMode;
}

bool MeasureHandlerThread::isRunning() const
{
    // Tells whether run has got past its project check and not yet finished, which differs from
    // QThread's own isRunning: that one is already true while the thread is starting.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

void MeasureHandlerThread::stop()
{
    // Asks QThread and not the flag m_running, so a thread that has started but not yet set the
    // flag is joined as well.
    if (!QThread::isRunning())
        return;
    quit();
    // Blocks until run has returned, so a search being handled in the thread's event loop is
    // finished first. It must be called from another thread.
    wait();
}

void MeasureHandlerThread::run()
{
    {
        // The lock ends with this block. Held during exec, it would block setRequest and
        // setSearchMode for as long as the thread lives.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_hasProject)
            return;
        m_running = true;
    }
    exec();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
}

void MeasureHandlerThread::startSearch(bool, bool facesOnly)
{
    // The searches process events before they return, which can deliver the next start request
    // inside the current one. m_busy drops such a request instead of letting it overwrite the
    // members of the running search.
    if (m_busy || !m_project || !SceneGraph::instance())
        return;
    xqtgl::xQGLWidget* view = m_project->getView();
    if (!view)
        return;
    Point world;
    QPoint cursor;
    int bits = 0;
    {
        // Copies the request in one go, so a mouse move during the search cannot pair an old world
        // point with a new cursor position.
        std::lock_guard<std::mutex> lock(m_mutex);
        world = m_cursorWorldPoint;
        cursor = m_cursorPos;
        bits = m_searchMode;
    }
    m_busy = true;
    if (facesOnly)
        facePick(view, world);
    else
        snapSearch(view, world, cursor, bits);
    m_busy = false;
}

void MeasureHandlerThread::facePick(xqtgl::xQGLWidget* view, const Point& world)
{
    m_foundElement = nullptr;
    m_lineIndex = m_faceIndex = m_polygonIndex = m_triangleIndex = -1;
    SearchRay ray = makeSearchRay(view, view->getCamera().getEye(), world);
    const SceneGraph::RayHit hit = SceneGraph::instance()->intersectRay(
        ray.origin, ray.direction, ray.clipPlanes, ray.clipPlaneCount);
    if (hit.hit) {
        if (auto* surface = dynamic_cast<Surface*>(hit.element)) {
            m_foundElement = surface;
            m_triangleIndex = int(hit.primitiveIndex);
            // value yields 0 for a triangle without an entry; the InFace bit is then missing and
            // the face stays -1.
            const quint32 info = surface->triangleInfo().value(m_triangleIndex);
            m_faceIndex = (info & Surface::InFace) ? int(info & Surface::IndexMask) : -1;
        }
    }
    // Emitted on a miss too, with a null element and indices of -1, so the receiver has to test
    // the element.
    emit sigFoundFace(m_foundElement, m_faceIndex, m_polygonIndex, m_triangleIndex);
    QCoreApplication::processEvents();
}

void MeasureHandlerThread::snapSearch(
    xqtgl::xQGLWidget* view, const Point& world, const QPoint& cursor, int bits)
{
    // With nothing to snap to, no signal is sent at all, not even sigFoundNothing.
    if (!(bits & 7))
        return;
    m_foundElement = nullptr;
    m_lineIndex = m_faceIndex = m_polygonIndex = m_triangleIndex = -1;
    // DBL_MAX marks that no point was found; the end of the search tests x to choose the signal.
    m_foundPoint = Point(DBL_MAX, DBL_MAX, DBL_MAX);
    ePointType type = ptNone;
    double station = -1.0;
    int segmentEnd = -1;
    int best = startPixelsSquared;

    const xqtgl::xQGLCamera& camera = view->getCamera();
    const double tolerance
        = snapTolerance(geometry3D::distance(camera.getPointOfInterest(), camera.getEye()));
    // Parallel rays do not meet in the eye, so the orthographic ray starts under the cursor
    // itself.
    const Point origin
        = camera.isOrthographic() ? view->unproject(cursor.x(), cursor.y(), 0.0) : camera.getEye();
    SearchRay ray = makeSearchRay(view, origin, world);
    // The same ray in double precision, for the closest points on edges; the scene graph takes
    // floats.
    const geometry3D::Ray searchRay(origin, world - origin);
    SceneGraph* scene = SceneGraph::instance();

    SceneGraph::RayHit triangleHit
        = scene->intersectRay(ray.origin, ray.direction, ray.clipPlanes, ray.clipPlaneCount);
    SearchRay lineRay = makeSearchRay(view, origin, world);
    const SceneGraph::RayHit lineHit = scene->intersectLines(
        lineRay.origin, lineRay.direction, lineRay.clipPlanes, lineRay.clipPlaneCount);
    SceneGraph::RayHit chosen = triangleHit;
    if (lineHit.hit) {
        bool inFront = false;
        const QPoint screen = view->worldToScreenClipped(toPoint(lineHit.point), &inFront);
        // A line has no width to hit, so a hit counts up to 20 pixels beside the cursor, provided
        // no triangle is nearer to the ray's origin. At equal distance the line wins.
        if (inFront && squaredPixels(screen, cursor) <= linePixelsSquared) {
            const bool triangleNearer = triangleHit.hit
                && squaredDistanceF(triangleHit.point, ray.origin)
                    < squaredDistanceF(lineHit.point, ray.origin);
            if (!triangleNearer) {
                chosen = lineHit;
                // The line's point may lie beside the cursor ray, so a second ray goes straight to
                // it. If a triangle covers the line there, the search reports nothing and does not
                // fall back to the triangle hit.
                SearchRay check = makeSearchRay(view, origin, toPoint(lineHit.point));
                const SceneGraph::RayHit blocker = scene->intersectRay(
                    check.origin, check.direction, check.clipPlanes, check.clipPlaneCount);
                if (blocker.hit
                    && squaredDistanceF(blocker.point, check.origin)
                        < squaredDistanceF(lineHit.point, check.origin)) {
                    emit sigFoundNothing();
                    return;
                }
            }
        }
    }
    if (!chosen.hit || !chosen.element) {
        emit sigFoundNothing();
        return;
    }
    const Point hitPoint = toPoint(chosen.point);
    const int primitive = int(chosen.primitiveIndex);

    if (auto* surface = dynamic_cast<Surface*>(chosen.element)) {
        m_foundElement = surface;
        const Surface::Triangle triangle = surface->getTriangles().value(primitive);
        const Point* corners[3] = {surface->getVertex(int(triangle.a)),
            surface->getVertex(int(triangle.b)), surface->getVertex(int(triangle.c))};
        // The plane needs three existing corners; without them the edge search is skipped, while
        // the face result below still works.
        const bool hasTriangle = corners[0] && corners[1] && corners[2];
        const geometry3D::Plane plane = hasTriangle
            ? geometry3D::Plane(*corners[0], *corners[1], *corners[2])
            : geometry3D::Plane();
        // The plain hit on the face is the fallback: the edge and corner steps that follow
        // overwrite it when they find something nearby.
        if (bits & 4) {
            m_foundPoint = hitPoint;
            type = ptOnFace;
            m_triangleIndex = primitive;
            const quint32 info = surface->triangleInfo().value(primitive);
            m_faceIndex = (info & Surface::InFace) ? int(info & Surface::IndexMask) : -1;
            // A triangle's info holds one index, and the flags say whether it is read as a face or
            // a polygon number. The one whose flag is missing becomes -1.
            m_polygonIndex = (info & Surface::InPolygon) ? int(info & Surface::IndexMask) : -1;
        }
        if ((bits & 2) && hasTriangle) {
            const QVector<Surface::Edge>& edges = surface->getEdges();
            for (int i = 0; i < edges.size(); ++i) {
                const Point* a = surface->getVertex(int(edges[i].first));
                const Point* b = surface->getVertex(int(edges[i].second));
                // An edge without length has no direction to project onto and is passed over.
                if (!a || !b || geometry3D::squaredDistance(*a, *b) <= 0.0)
                    continue;
                double t = 0.0;
                Point onRay;
                Point onEdge;
                searchRay.closestPointsToSegment(*a, *b, t, onRay, onEdge);
                // Keeps to edges that meet the plane of the triangle hit. On a box, edges of the
                // far side can project right beside the cursor, though they do not bound the face
                // being pointed at.
                if (std::abs(plane.signedDistance(onEdge)) >= 1e-6)
                    continue;
                bool inFront = false;
                const int d = squaredPixels(view->worldToScreenClipped(onEdge, &inFront), cursor);
                if (!inFront || d < 0 || d >= best || d > snapPixelsSquared)
                    continue;
                if (ray.clipPlaneCount > 0 && view->isPointClipped(onEdge))
                    continue;
                // Each accepted edge lowers the limit, so the nearest on the screen remains; of
                // two equally near edges the first is kept.
                best = d;
                // Being close to an end in the model gives a corner here even when the corner bit
                // is off.
                type = snapOnSegment(onEdge, *a, *b, tolerance, i, m_foundPoint, m_lineIndex);
                m_faceIndex = -1;
                m_polygonIndex = -1;
            }
        }
        // An edge point a few pixels from the edge's end is that corner, however far the
        // corner is in the model: at a distance a pixel is more than the snap tolerance.
        if ((bits & 1) && (type == ptOnEdge || type == ptEdgeMidpoint) && m_lineIndex >= 0) {
            const Surface::Edge& edge = surface->getEdges().at(m_lineIndex);
            const Point* ends[2]
                = {surface->getVertex(int(edge.first)), surface->getVertex(int(edge.second))};
            const Point* corner = nullptr;
            // One above the limit, so that with the strict comparison an end at exactly 225 still
            // counts.
            int nearest = snapPixelsSquared + 1;
            for (const Point* end : ends) {
                bool inFront = false;
                const int d = squaredPixels(view->worldToScreenClipped(*end, &inFront), cursor);
                // The visibility ray comes last in the condition, so it is cast just for an end
                // that would win.
                if (inFront && d < nearest && isInSight(scene, view, origin, *end)) {
                    nearest = d;
                    corner = end;
                }
            }
            if (corner) {
                m_foundPoint = *corner;
                type = ptVertex;
                m_lineIndex = -1;
            }
        }
        // With corners alone wanted, no edge search has run and best still has its start value, so
        // the snap radius is the limit that counts.
        if (bits == 1) {
            // The nearest corner on screen that is not hidden behind the surface itself or
            // another object: the far corner of a wall often projects beside the near one.
            const Corner corner = nearestCorner(
                scene, view, origin, cursor, {surface}, best, ray.clipPlaneCount > 0);
            if (corner.point) {
                m_foundPoint = *corner.point;
                type = ptVertex;
                m_lineIndex = -1;
                m_faceIndex = -1;
            }
        }
        // A corner taken stands back for a corner of a neighbouring element that lies nearer
        // to the cursor on the screen.
        if ((bits & 1) && type == ptVertex) {
            bool inFront = false;
            // The distance of the corner already found is the limit. If it lies 10 pixels off
            // (100), a neighbour's corner 6 pixels off (36) replaces it, while a corner both share
            // is equally far and leaves the element unchanged.
            int limit = squaredPixels(view->worldToScreenClipped(m_foundPoint, &inFront), cursor);
            const Corner corner = inFront
                ? nearestCorner(scene, view, origin, cursor,
                    surfacesAround(scene, view, cursor, surface), limit, ray.clipPlaneCount > 0)
                : Corner();
            if (corner.point) {
                m_foundElement = corner.surface;
                m_foundPoint = *corner.point;
                // These indices count within the surface first hit and would mean nothing for the
                // neighbour. The line index is already -1 for every corner.
                m_faceIndex = -1;
                m_polygonIndex = -1;
                m_triangleIndex = -1;
            }
        }
    } else if (auto* alignment = dynamic_cast<domainGeometry3D::ObjectAlignment*>(chosen.element)) {
        // Alignments, line sets and point objects are snapped whichever bits are set.
        m_foundElement = alignment;
        m_foundPoint = hitPoint;
        type = ptOnAlignment;
        const QVector<quint32>& polyline = alignment->getPolyline();
        // The primitive is taken as a segment's number, which is also the position of its start
        // vertex. An empty polyline gives 0, and the station then stays at -1.
        const int s = qBound(0, primitive, qMax(0, polyline.size() - 1));
        const Point* vertexS
            = polyline.isEmpty() ? nullptr : alignment->getVertex(int(polyline[s]));
        segmentEnd = s + 1;
        // Station of the segment's start plus the straight way to the hit: a start at 120 and a
        // hit 3.5 further on give 123.5.
        if (vertexS)
            station = alignment->getStationOfVertex(vertexS, true)
                + geometry3D::distance(*vertexS, m_foundPoint);
        // Moves the find to a joint less than 0.5 away (0.25 squared) and takes the joint's exact
        // station in place of the measured one.
        const auto takeKeyPoint = [&](int position) {
            const Point* v = alignment->getVertex(int(polyline[position]));
            if (v && alignment->isSegmentJoint(v)
                && geometry3D::squaredDistance(*v, m_foundPoint) < 0.25) {
                m_foundPoint = *v;
                type = ptAlignmentKeyPoint;
                station = alignment->getStationOfVertex(v, true);
                return true;
            }
            return false;
        };
        // Goes from the hit segment back to the start, then the second loop goes on to the end.
        // For an empty polyline qMin gives -1, so takeKeyPoint never indexes into it.
        for (int position = qMin(s, polyline.size() - 1); position >= 0; --position) {
            if (takeKeyPoint(position))
                break;
        }
        for (int position = s + 1; position < polyline.size(); ++position) {
            if (takeKeyPoint(position))
                break;
        }
    } else if (auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(chosen.element)) {
        m_foundElement = lines;
        const domainGeometry3D::ObjectLines::Line line = lines->getLines().value(primitive);
        // Read as constant: a set that shows a block's vertices placed keeps sharing them.
        const Point* a = qAsConst(*lines).getVertex(int(line.first));
        const Point* b = qAsConst(*lines).getVertex(int(line.second));
        if (a && b) {
            type = snapOnSegment(hitPoint, *a, *b, tolerance, primitive, m_foundPoint, m_lineIndex);
        } else {
            // Without both ends there is nothing to snap to; the hit itself is reported, with a
            // line index of -1.
            m_foundPoint = hitPoint;
            type = ptOnEdge;
        }
    } else if (auto* point = dynamic_cast<domainGeometry3D::ObjectPoint*>(chosen.element)) {
        // A point object without a vertex leaves m_foundPoint at DBL_MAX and so ends in
        // sigFoundNothing.
        if (const Point* first = point->getFirstVertex()) {
            m_foundElement = point;
            m_foundPoint = *first;
            type = ptNone;
        }
    }

    // The coordinate decides and not the type, because point objects are reported with ptNone. A
    // surface hit with no edge or corner in reach and faces not wanted ends in the other branch.
    if (m_foundPoint.x < DBL_MAX) {
        emit sigFoundPoint(m_foundElement, m_faceIndex, m_triangleIndex, m_lineIndex, m_foundPoint,
            type, station, segmentEnd);
        QCoreApplication::processEvents();
    } else {
        emit sigFoundNothing();
    }
}

} // namespace domainGeometry3DGL
