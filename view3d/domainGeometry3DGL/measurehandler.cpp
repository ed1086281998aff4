/*
 * Turns mouse and key input over a 3D view into measured points, lines, polylines, polygons, faces
 * and distances, and paints them. A mouse move without a pressed button sends a request to the
 * search thread, whose answer arrives in onFoundPoint, onFoundFace or onFoundNothing. The first
 * two store the hit in the m_found members and draw a preview on a copy of the backdrop. A click
 * works from that stored hit, not from its own position, so the preview must have run before it:
 * it may move the found point and it supplies the closest point a distance needs. While
 * m_overlayPainting is set, search answers draw nothing.
 */
#include "measurehandler.h"

#include <xqtgl/cameradrag.h>
#include <xqtgl/viewpointmeasureitems.h>
#include <xqtgl/xqgldrawing.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <geometry/meshgenerator.h>

#include <basic/mathutils.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cfloat>
#include <cmath>

namespace domainGeometry3DGL {

using domainGeometry3D::Surface;
using geometry3D::IndexTriangle;
using geometry3D::Point;

namespace {

// A click farther than about 31.6 pixels from the found point is ignored.
constexpr int clickPixelsSquared = 1000;
// Compared with squared distances, so points closer than 1e-5 units count as the same.
constexpr double samePoint2 = 1e-10;

// Works in squared pixels to spare the root, so callers compare with a squared radius: 16 stands
// for 4 pixels.
int squaredPixels(const QPoint& a, const QPoint& b)
{
    const QPoint d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

bool isSame(const Point& a, const Point& b)
{
    return geometry3D::squaredDistance(a, b) < samePoint2;
}

// The fan triangles (0, i - 1, i) of a ring of n points.
QVector<IndexTriangle> fanTriangles(int n)
{
    // Five points give (0,1,2), (0,2,3) and (0,3,4), and fewer than three give none. A polygon
    // click appends its triangles in the same pattern, so undo can rebuild them from the point
    // count.
    QVector<IndexTriangle> triangles;
    for (int i = 2; i < n; ++i)
        triangles.append(IndexTriangle(0, i - 1, i));
    return triangles;
}

} // namespace

// What the tool knows about one picked location.
struct MeasureHandler::MeasurePick
{
    model::Element* element = nullptr;
    Point point;
    // The raw indices below are kept as they came in. Only the has flags tell whether an index was
    // resolved to geometry, so they must be tested before the corners, the normal or the edge are
    // used.
    bool hasFace = false;
    int faceIndex = -1;
    int triangleIndex = -1;
    bool hasTriangle = false;
    Point corners[3];
    // The unit normal of the picked triangle, following the order of its corners. It is set only
    // together with hasTriangle.
    Point normal;
    bool hasEdge = false;
    int lineIndex = -1;
    Point edgeStart;
    Point edgeEnd;
    // Stays true when no face was resolved, so picks of points and edges are not refused as
    // non-planar.
    bool planarFace = true;
};

MeasureHandler::MeasureHandler(xqtgl::xQGLWidget* widget, QObject* project)
    : xqtgl::xQGLWidget_MeasureHandler(widget)
    , m_searchThread(std::make_unique<MeasureHandlerThread>())
    , m_currentDimension(Point(0, 0, 0), Point(0, 0, 0))
    , m_project(qobject_cast<domainGeometry3D::Project*>(project))
{
    // The thread receives the project before it starts, so its first search already has it. A
    // project object of another type leaves m_project null, and the code here must cope with that.
    m_searchThread->setProject(m_project);
    m_searchThread->start(QThread::InheritPriority);
    connect(this, &MeasureHandler::startSearch, m_searchThread.get(),
        &MeasureHandlerThread::startSearch);
    connect(m_searchThread.get(), &MeasureHandlerThread::sigFoundPoint, this,
        &MeasureHandler::onFoundPoint);
    connect(m_searchThread.get(), &MeasureHandlerThread::sigFoundFace, this,
        &MeasureHandler::onFoundFace);
    connect(m_searchThread.get(), &MeasureHandlerThread::sigFoundNothing, this,
        &MeasureHandler::onFoundNothing);
    if (m_project) {
        connect(m_project, &domainGeometry3D::Project::optionsChanged, this,
            &MeasureHandler::onViewChanged);
        // The search answers nothing once the project goes; its thread ends with it.
        connect(m_project, &QObject::destroyed, m_searchThread.get(),
            [this]() { m_searchThread->stop(); });
    }
    // From here on the view calls paint after its own drawing. The registration has to be undone
    // in the destructor.
    widget->addPostPainter(this);
}

MeasureHandler::~MeasureHandler()
{
    // The search ends first, so that it delivers no further answers while the items are being
    // deleted. The last update redraws the view without them.
    m_searchThread->stop();
    m_searchThread.reset();
    m_lastClickedPoint.reset();
    clearMeasurement();
    widget()->removePostPainter(this);
    widget()->update();
}

QString MeasureHandler::modeName() const
{
    return QStringLiteral("measure3DGL");
}

bool MeasureHandler::isCancelKey(QKeyEvent* event) const
{
    return event && event->key() == Qt::Key_Escape;
}

bool MeasureHandler::wantsMouseTracking() const
{
    return true;
}

void MeasureHandler::resetTool()
{
    clearMeasurement();
    widget()->update();
}

QString MeasureHandler::wordOfMode(int mode)
{
    static const QStringList words
        = {QStringLiteral("points"), QStringLiteral("lines"), QStringLiteral("polylines"),
            QStringLiteral("polygons"), QStringLiteral("faces"), QStringLiteral("distance")};
    // Modes count from 1: mode 1 gives "points", mode 6 "distance", and a number outside that
    // range an empty string.
    return mode >= 1 && mode <= words.size() ? words.at(mode - 1) : QString();
}

int MeasureHandler::searchBits() const
{
    // The face mode has its own fixed search setting and ignores what is selected in the options.
    return m_mode == Faces ? 4 : m_options.searchBits();
}

void MeasureHandler::setMeasureMode(int mode)
{
    if (mode == m_mode)
        return;
    // Unfinished work of the mode being left is dropped or completed here. This must happen before
    // m_mode changes, because finishCurrent chooses its action by the old mode.
    switch (m_mode) {
    case Lines:
    case Distance:
        dropFirstPick();
        break;
    case Polylines:
    case Polygons:
        if (!m_polylines.isEmpty()) {
            const int needed = m_mode == Polylines ? 2 : 3;
            // A polyline needs 2 points and a polygon 3 to be kept. A shorter one is replaced by
            // an empty entry, so the list still ends with an entry that can take new points.
            if (m_polylines.last().polygon.points.size() < needed) {
                m_polylines.removeLast();
                m_polylines.append(MeasurePolylineItem());
            } else {
                finishCurrent(false);
            }
        }
        break;
    case Faces:
        commitPendingTriangles();
        break;
    default:
        break;
    }
    m_mode = mode;
    if (m_mode != Faces) {
        m_foundFaceIndex = -1;
        m_foundTriangleIndex = -1;
    }
    // The search follows the new mode, so this comes after the assignment: searchBits reads
    // m_mode.
    m_searchThread->setSearchMode(searchBits());
    widget()->update();
}

// A null m_firstElement is the mark for "no first pick". The old m_firstPoint stays in place and
// means nothing until the next pick.
void MeasureHandler::dropFirstPick()
{
    m_firstElement = nullptr;
    m_firstLineIndex = m_firstFaceIndex = m_firstTriangleIndex = -1;
    m_closestOnFirst.reset();
}

void MeasureHandler::clearMeasurement()
{
    m_buttonDown = false;
    m_inMouseMove = false;
    m_foundFaceIndex = m_foundTriangleIndex = m_foundLineIndex = -1;
    m_foundValid = true;
    m_foundElement = nullptr;
    m_foundPointType = ptNone;
    m_lastClickedPoint.reset();
    m_points.clear();
    m_lines.clear();
    m_polylines.clear();
    m_dimensions.clear();
    dropFirstPick();
    // m_faces owns the meshes. The picked-face tables and the element ids refer to the same meshes
    // by pointer, so they are emptied together with it.
    qDeleteAll(m_faces);
    m_faces.clear();
    m_pickedFaces.clear();
    m_faceElementIds.clear();
    m_pickedPolygons.clear();
    m_pendingTriangleIndex.clear();
    m_pendingTriangles.clear();
    m_pendingPoints.clear();
    m_pendingElementId.clear();
    // Previews are drawn on copies of the backdrop, so it has to go along with the items.
    clearBackdrop();
    m_overlayPainting = false;
}

bool MeasureHandler::hasMeasureItems()
{
    return !m_points.isEmpty() || !m_lines.isEmpty() || !m_dimensions.isEmpty()
        || !m_polylines.isEmpty() || !m_faces.isEmpty() || !m_pendingTriangles.isEmpty();
}

void MeasureHandler::storeMeasureItems(xqtgl::xQGLView* viewpoint)
{
    if (!viewpoint)
        return;
    xqtgl::MeasureItemLists& items = viewpoint->getMeasureItems(true)->items();
    for (const MeasurePointItem& item : qAsConst(m_points))
        items.appendPoint(item.point);
    for (const MeasureLineItem& item : qAsConst(m_lines))
        items.appendLine(geometry3D::Line(item.start, item.end));
    for (const xqtgl::MeasureDimension& dimension : qAsConst(m_dimensions))
        items.appendDimension(dimension);
    for (const MeasurePolylineItem& item : qAsConst(m_polylines)) {
        // The list often ends with an empty entry that waits for the next click, and it is not
        // worth storing.
        if (!item.polygon.points.isEmpty())
            items.appendPolygon(item.polygon);
    }
    // Turns loosely collected triangles into a mesh, so that the loop below stores them as well.
    // Storing therefore also ends the running triangle selection.
    commitPendingTriangles();
    for (const geometry3D::Mesh* face : qAsConst(m_faces))
        items.appendFace(*face);
}

MeasureSums MeasureHandler::sums() const
{
    MeasureSums sums;
    for (geometry3D::Mesh* face : m_faces) {
        // The edges are built on demand before the perimeter is taken. Triangles that are still
        // pending, single points and dimensions do not enter the sums.
        if (face->edges.isEmpty())
            face->buildEdges();
        sums.area += face->area();
        sums.length += face->perimeter();
    }
    for (const MeasureLineItem& line : m_lines)
        sums.length += geometry3D::distance(line.start, line.end);
    for (const MeasurePolylineItem& item : m_polylines) {
        // Triangles are the mark of a closed figure. A closed rectangle of 2 by 3 adds 6 to the
        // area and 10 to the length, while an open polyline adds only its length.
        if (item.polygon.triangles.isEmpty()) {
            sums.length += item.polygon.length();
        } else {
            sums.area += item.polygon.area();
            sums.length += item.polygon.perimeter();
        }
    }
    return sums;
}

QString MeasureHandler::foundElementId() const
{
    return m_foundElement ? m_foundElement->getID() : QString();
}

// Editing ------------------------------------------------------------------------------------

bool MeasureHandler::clickAction()
{
    // Uses the point left by the last preview, which may have been snapped or moved to a foot. The
    // return value tells the caller whether to drop the backdrop and repaint.
    const Point p = m_foundPoint;
    xqtgl::xQGLWidget* view = widget();
    // Passing the same point twice projects a single point. A point that cannot be projected
    // counts as not near. The radius r is in pixels and exclusive.
    const auto nearOnScreen = [view](const Point& a, const Point& b, int r) {
        QPoint sa;
        QPoint sb;
        if (!view->segmentToScreen(a, a, &sa, nullptr)
            || !view->segmentToScreen(b, b, &sb, nullptr))
            return false;
        return squaredPixels(sa, sb) < r * r;
    };
    switch (m_mode) {
    case Points:
        if (!m_foundElement)
            return false;
        for (const MeasurePointItem& item : qAsConst(m_points)) {
            if (isSame(item.point, p))
                return false;
        }
        m_points.append({p, foundElementId()});
        return true;
    case Lines:
        // The first click only remembers the start, and the second one adds the line and drops the
        // pick, so that a third click starts a new line. A second click on the start itself is
        // refused.
        if (m_firstElement) {
            if (isSame(p, m_firstPoint))
                return false;
            m_lines.append({m_firstPoint, p, m_firstElement->getID(), foundElementId()});
            dropFirstPick();
            return true;
        }
        m_firstElement = m_foundElement;
        m_firstPoint = p;
        m_firstFaceIndex = m_foundFaceIndex;
        m_firstTriangleIndex = m_foundTriangleIndex;
        m_firstLineIndex = m_foundLineIndex;
        return m_firstElement != nullptr;
    case Polylines: {
        if (!m_foundElement)
            return false;
        if (m_polylines.isEmpty())
            m_polylines.append(MeasurePolylineItem());
        // entry and ring refer into m_polylines, and appending to the list may move them. The
        // branches that append therefore return at once.
        MeasurePolylineItem& entry = m_polylines.last();
        const QVector<Point>& ring = entry.polygon.points;
        const int n = ring.size();
        if (n == 1 && nearOnScreen(p, ring[0], 2))
            return true;
        if (n >= 3) {
            // From three points on, where the click lands decides. Near the last but one point it
            // adds nothing, near the last point it ends the open polyline, and within 4 pixels of
            // the first point it closes the ring. Elsewhere it adds a point.
            if (nearOnScreen(p, ring[n - 2], 2))
                return true;
            if (nearOnScreen(p, ring[n - 1], 2)) {
                m_polylines.append(MeasurePolylineItem());
                return true;
            }
            if (nearOnScreen(p, ring[0], 4)) {
                finishPolylineEntry(true);
                return true;
            }
        }
        entry.polygon.points.append(p);
        entry.elementIds.append(foundElementId());
        return true;
    }
    case Polygons: {
        if (!m_foundElement)
            return false;
        if (m_polylines.isEmpty())
            m_polylines.append(MeasurePolylineItem());
        MeasurePolylineItem& entry = m_polylines.last();
        // A polygon takes a point only once, so clicking its first point again does not close it.
        // It is closed by its triangles from the third point on.
        if (geometry3D::findPoint(entry.polygon.points, p, 1e-5) >= 0)
            return false;
        entry.polygon.points.append(p);
        entry.elementIds.append(foundElementId());
        const int n = entry.polygon.points.size();
        // Extends the fan by the newest side: the fourth point adds (0,2,3).
        if (n >= 3)
            entry.polygon.triangles.append(IndexTriangle(0, n - 2, n - 1));
        return true;
    }
    case Faces: {
        auto* surface = dynamic_cast<Surface*>(m_foundElement);
        if (!surface)
            return false;
        // A found face takes precedence over a found triangle, so a triangle is added only when
        // the search reported no face.
        if (m_foundFaceIndex != -1)
            return addWholeFace(surface, m_foundFaceIndex);
        if (m_foundTriangleIndex != -1)
            return addPendingTriangle(surface, m_foundTriangleIndex);
        return false;
    }
    case Distance:
        if (!m_foundElement)
            return false;
        if (m_firstElement) {
            // m_closestOnFirst is set by previewDistance and is null when the pair has no
            // dimension. Without it the click is refused and the first pick stays.
            if (isSame(p, m_firstPoint) || !m_closestOnFirst)
                return false;
            m_currentDimension = xqtgl::MeasureDimension(*m_closestOnFirst, p);
            m_currentDimension.setText1(m_firstElement->getID());
            m_currentDimension.setText2(foundElementId());
            // The dimension may begin away from the picked point, for instance when it was shifted
            // to the cursor. The extra point keeps the link to the original pick.
            if (!isSame(*m_closestOnFirst, m_firstPoint))
                m_currentDimension.setExtraPoint1(m_firstPoint);
            // This also frees m_closestOnFirst, so it must come after the dimension has been built
            // from it.
            dropFirstPick();
            m_dimensions.append(m_currentDimension);
            return true;
        }
        m_firstPoint = p;
        m_firstElement = m_foundElement;
        // Only the index that fits the found type is kept. With all of them at -1 the pick is
        // measured as a plain point, even if it lies on a face or an edge.
        m_firstLineIndex = m_firstFaceIndex = m_firstTriangleIndex = -1;
        if (m_foundPointType == ptOnEdge) {
            m_firstLineIndex = m_foundLineIndex;
        } else if (m_foundPointType == ptOnFace) {
            m_firstFaceIndex = m_foundFaceIndex;
            m_firstTriangleIndex = m_foundTriangleIndex;
        }
        return true;
    default:
        return false;
    }
}

bool MeasureHandler::addWholeFace(Surface* surface, int face)
{
    const ElementPart key(surface, face);
    // The key joins surface and face index, so the same index on another surface is a different
    // face.
    if (m_pickedFaces.contains(key))
        return false;
    auto* mesh = new geometry3D::Mesh(surface->getFaceMesh(face));
    mesh->buildEdges();
    // The list takes ownership of the mesh. The two tables below hold only the pointer and must
    // lose it before the mesh is deleted.
    m_faces.append(mesh);
    m_pickedFaces.insert(key, mesh);
    m_faceElementIds.insert(mesh, surface->getID());
    // The hit is used up, and the next search answer has to name a face again.
    m_foundFaceIndex = -1;
    return true;
}

bool MeasureHandler::addPendingTriangle(Surface* surface, int triangle)
{
    const ElementPart key(surface, triangle);
    if (m_pendingTriangleIndex.contains(key))
        return false;
    // A triangle of a face taken whole would count its area twice.
    const quint32 info = surface->triangleInfo().value(triangle);
    // The info word holds a flag for membership in a face and, under the mask, the index of that
    // face.
    if ((info & Surface::InFace)
        && m_pickedFaces.contains(ElementPart(surface, int(info & Surface::IndexMask))))
        return false;
    if (m_pendingTriangles.isEmpty())
        m_pendingElementId = surface->getID();
    // All pending triangles become one mesh that carries a single element id, so triangles of
    // another surface are refused until these are committed or undone.
    if (surface->getID() != m_pendingElementId)
        return false;
    const Surface::Triangle corners = surface->getTriangles().value(triangle);
    int indices[3];
    for (int i = 0; i < 3; ++i) {
        const Point* corner = surface->getVertex(int(corners.corner(i)));
        if (!corner)
            return false;
        indices[i] = -1;
        for (int k = 0; k < m_pendingPoints.size(); ++k) {
            const Point& q = m_pendingPoints[k];
            // Corners with exactly equal coordinates share one entry. Neighbouring triangles
            // thereby use the same indices along their common edge, which the outline in paint
            // depends on: two triangles with a common edge need 4 points, not 6.
            if (q.x == corner->x && q.y == corner->y && q.z == corner->z) {
                indices[i] = k;
                break;
            }
        }
        if (indices[i] < 0) {
            indices[i] = m_pendingPoints.size();
            m_pendingPoints.append(*corner);
        }
    }
    // The stored value is the position the triangle is about to get, so it must be read before the
    // append. undoLast finds the entry again by this position.
    m_pendingTriangleIndex.insert(key, m_pendingTriangles.size());
    m_pendingTriangles.append(IndexTriangle(indices[0], indices[1], indices[2]));
    m_foundTriangleIndex = -1;
    return true;
}

void MeasureHandler::commitPendingTriangles()
{
    if (m_pendingTriangles.isEmpty())
        return;
    // The new mesh belongs to m_faces from here on, and the pending lists start again from empty
    // with no element bound to them.
    auto* mesh = new geometry3D::Mesh;
    mesh->setPointsAndTriangles(m_pendingPoints, m_pendingTriangles);
    mesh->buildEdges();
    m_faces.append(mesh);
    m_faceElementIds.insert(mesh, m_pendingElementId);
    m_pendingElementId.clear();
    m_pendingTriangles.clear();
    m_pendingPoints.clear();
}

void MeasureHandler::finishPolylineEntry(bool closeIt)
{
    MeasurePolylineItem& entry = m_polylines.last();
    if (closeIt) {
        Point normal;
        Point centroid;
        // Only a ring that is flat within the tolerance is triangulated, and the triangles are
        // what makes it count as closed. A ring that is not flat stays an open polyline, although
        // closing was asked for.
        if (entry.polygon.planeNormal(normal, centroid, 0.02)) {
            geometry3D::MeshGenerator generator;
            generator.triangulate(entry.polygon);
        }
    }
    // The last entry is always the one being drawn, so an empty one follows each finished line.
    // The reference entry must not be used after this append.
    m_polylines.append(MeasurePolylineItem());
}

bool MeasureHandler::finishCurrent(bool control)
{
    switch (m_mode) {
    case Polygons:
        if (!m_polylines.isEmpty() && m_polylines.last().polygon.points.size() > 2) {
            m_polylines.append(MeasurePolylineItem());
            return true;
        }
        return false;
    case Polylines:
        if (!m_polylines.isEmpty() && m_polylines.last().polygon.points.size() > 1) {
            // Control closes the line into a polygon, but only from three points on. A line of two
            // points ends open either way.
            finishPolylineEntry(control && m_polylines.last().polygon.points.size() > 2);
            return true;
        }
        return false;
    case Faces:
        if (m_pendingTriangles.isEmpty())
            return false;
        commitPendingTriangles();
        return true;
    default:
        return false;
    }
}

// Takes back one step of the current mode only; items made in other modes stay. A started but
// unfinished pick goes first, before any finished item.
bool MeasureHandler::undoLast()
{
    switch (m_mode) {
    case Points:
        if (m_points.isEmpty())
            return false;
        m_points.removeLast();
        return true;
    case Lines:
        if (m_firstElement) {
            dropFirstPick();
            return true;
        }
        if (m_lines.isEmpty())
            return false;
        {
            // The finished line turns back into a started one: its start becomes the first pick
            // again and only the end is lost. The element is looked up by its id, and if it is not
            // found, no pick remains.
            const MeasureLineItem line = m_lines.takeLast();
            m_firstPoint = line.start;
            m_firstElement
                = m_project ? m_project->findObject(line.startElementId, nullptr) : nullptr;
        }
        return true;
    case Polylines:
    case Polygons: {
        if (m_polylines.isEmpty())
            return false;
        MeasurePolylineItem entry = m_polylines.takeLast();
        // The triangles describe the ring before the point is removed. A polygon gets a new fan
        // for the shorter ring, while a closed polyline opens again.
        entry.polygon.triangles.clear();
        if (!entry.polygon.points.isEmpty()) {
            entry.polygon.points.removeLast();
            if (!entry.elementIds.isEmpty())
                entry.elementIds.removeLast();
            if (m_mode == Polygons)
                entry.polygon.triangles = fanTriangles(entry.polygon.points.size());
            m_polylines.append(entry);
            return true;
        }
        // The entry just taken was the empty one at the end. If a finished figure stands before
        // it, that figure is removed whole, otherwise the empty entry is put back and nothing was
        // undone.
        if (m_polylines.isEmpty()) {
            m_polylines.append(entry);
            return false;
        }
        m_polylines.removeLast();
        m_polylines.append(entry);
        return true;
    }
    case Faces:
        if (!m_pendingTriangles.isEmpty()) {
            const IndexTriangle last = m_pendingTriangles.takeLast();
            // After takeLast the size equals the position the removed triangle had, which is the
            // value stored for it in the index.
            const int position = m_pendingTriangles.size();
            for (auto it = m_pendingTriangleIndex.begin(); it != m_pendingTriangleIndex.end();) {
                if (it.value() == position)
                    it = m_pendingTriangleIndex.erase(it);
                else
                    ++it;
            }
            // The corners were added in the order a, b, c, so they are removed in reverse. Only an
            // unused point at the very end may go, as the other indices would shift otherwise.
            // With (0,1,2) and (2,1,3), undoing the second removes point 3 and keeps 1 and 2.
            const int corners[3] = {last.c, last.b, last.a};
            for (int corner : corners) {
                bool used = false;
                for (const IndexTriangle& t : qAsConst(m_pendingTriangles))
                    used = used || t.a == corner || t.b == corner || t.c == corner;
                if (!used && corner == m_pendingPoints.size() - 1)
                    m_pendingPoints.removeLast();
            }
            // With no triangle left, the next one may come from any surface.
            if (m_pendingTriangles.isEmpty())
                m_pendingElementId.clear();
            return true;
        }
        if (m_faces.isEmpty())
            return false;
        {
            geometry3D::Mesh* mesh = m_faces.takeLast();
            m_faceElementIds.remove(mesh);
            // The entries that point to this mesh go before it is deleted. This also allows the
            // face to be picked again.
            for (auto* hash : {&m_pickedFaces, &m_pickedPolygons}) {
                for (auto it = hash->begin(); it != hash->end();) {
                    if (it.value() == mesh)
                        it = hash->erase(it);
                    else
                        ++it;
                }
            }
            delete mesh;
        }
        return true;
    case Distance:
        if (m_firstElement) {
            dropFirstPick();
            return true;
        }
        if (m_dimensions.isEmpty())
            return false;
        m_dimensions.removeLast();
        return true;
    default:
        return false;
    }
}

// Events ---------------------------------------------------------------------------------------

void MeasureHandler::mouse_pressed(QMouseEvent* event)
{
    m_buttonDown = true;
    xqtgl::xQGLWidget_MeasureHandler::mouse_pressed(event);
}

void MeasureHandler::mouse_released(QMouseEvent* event)
{
    m_buttonDown = false;
    // A click is a left release without movement in between. Both values are read before the base
    // class handles the release at the end of the method.
    if (!m_moved && m_pressedButton == Qt::LeftButton) {
        bool changed = false;
        // Faces need no check of the pixel distance, since no single point is placed: the found
        // face or triangle is taken as a whole.
        if (m_mode == Faces) {
            auto* surface = dynamic_cast<Surface*>(m_foundElement);
            if (surface && m_foundFaceIndex != -1)
                changed = addWholeFace(surface, m_foundFaceIndex);
            else if (surface && m_foundTriangleIndex != -1)
                changed = addPendingTriangle(surface, m_foundTriangleIndex);
        } else if (m_foundValid) {
            const QPoint release = xqtgl::cursorPositionIn(widget());
            bool inFront = false;
            const QPoint screen = widget()->worldToScreenClipped(m_foundPoint, &inFront);
            // Snapping can place the found point away from the cursor, and a click too far from it
            // is ignored. Control lifts that limit, and so does the distance mode, as both may
            // move the point to a foot or a closest point on purpose.
            const bool near = squaredPixels(screen, release) < clickPixelsSquared;
            const bool control = (event->modifiers() & Qt::ControlModifier) || m_ctrlHeld;
            if (near || control || m_mode == Distance) {
                m_lastClickedPoint = std::make_unique<Point>(m_foundPoint);
                changed = clickAction();
            }
        }
        if (changed) {
            // The backdrop goes first, and repaint then draws at once rather than at the next
            // event, so the new item is visible right after the click.
            clearBackdrop();
            widget()->repaint();
        }
    }
    xqtgl::xQGLWidget_MeasureHandler::mouse_released(event);
}

void MeasureHandler::mouse_moved(QMouseEvent* event)
{
    // The processEvents call below can deliver another move while this one is still running. The
    // flag drops that nested call.
    if (m_inMouseMove)
        return;
    xqtgl::xQGLWidget* view = widget();
    const QPoint cursor = xqtgl::cursorPositionIn(view);
    if (m_mode != Points && m_mode != Faces && !m_overlayPainting) {
        bool hit = false;
        view->getWorldPointAt(cursor.x(), cursor.y(), &hit);
        // Over empty space there is no world point to preview, so a dashed line runs from the last
        // set point to the cursor on the screen. The point modes and the face mode have no such
        // start.
        const Point* anchor = nullptr;
        if ((m_mode == Lines || m_mode == Distance) && m_firstElement)
            anchor = &m_firstPoint;
        else if ((m_mode == Polylines || m_mode == Polygons) && !m_polylines.isEmpty()
            && !m_polylines.last().polygon.points.isEmpty())
            anchor = &m_polylines.last().polygon.points.last();
        if (!hit && anchor) {
            const Point from = *anchor;
            showPreview([&](QPainter& painter) {
                painter.setPen(QPen(Qt::lightGray, 1, Qt::DashLine));
                painter.drawLine(view->worldToScreen(from), cursor);
                return true;
            });
        }
    }
    m_inMouseMove = true;
    // While a button is held, the movement belongs to the base class and no search is started.
    if (m_pressedButton > 0) {
        xqtgl::xQGLWidget_MeasureHandler::mouse_moved(event);
    } else {
        bool hit = false;
        const Point world = view->getWorldPointAt(cursor.x(), cursor.y(), &hit);
        // Mode and request must be in place before the signal starts the search. Handling events
        // right afterwards lets an answer that is already waiting show its preview without delay.
        m_searchThread->setSearchMode(searchBits());
        m_searchThread->setRequest(world, cursor);
        emit startSearch(!hit, m_mode == Faces);
        QCoreApplication::processEvents();
    }
    m_lastPointerPos = cursor;
    m_inMouseMove = false;
}

void MeasureHandler::wheel_event(QWheelEvent* event)
{
    xqtgl::standardWheelZoom(event, widget());
}

void MeasureHandler::onKeyPressed(QKeyEvent* event)
{
    // Keys reach the base class only while a mouse button is down. The tool's own keys below work
    // in both cases.
    if (m_buttonDown)
        xqtgl::xQGLWidget_MeasureHandler::onKeyPressed(event);
    const bool control
        = event->key() == Qt::Key_Control || (event->modifiers() & Qt::ControlModifier);
    bool changed = false;
    switch (event->key()) {
    // Escape discards all items of the tool, not only the running one, and skips the handling of
    // Control below.
    case Qt::Key_Escape:
        clearMeasurement();
        widget()->update();
        return;
    case Qt::Key_Return:
        changed = finishCurrent(event->modifiers() & Qt::ControlModifier);
        break;
    case Qt::Key_Backspace:
        changed = undoLast();
        break;
    default:
        break;
    }
    if (changed) {
        clearBackdrop();
        widget()->update();
    }
    if (control) {
        // The flag is set before the last hit is replayed, because previewLines reads it to switch
        // to the perpendicular. The replay updates the preview without a mouse move. The station
        // -1 suppresses a station label.
        m_ctrlHeld = true;
        if (m_mode == Lines && m_foundElement)
            onFoundPoint(m_foundElement, m_foundFaceIndex, m_foundTriangleIndex, m_foundLineIndex,
                m_foundPoint, m_foundPointType, -1.0, -1);
    }
}

void MeasureHandler::onKeyReleased(QKeyEvent* event)
{
    if (m_buttonDown)
        xqtgl::xQGLWidget_MeasureHandler::onKeyReleased(event);
    if (event->key() != Qt::Key_Control)
        return;
    // The flag is cleared first, so the replayed preview shows the plain length again.
    m_ctrlHeld = false;
    if (m_mode == Lines && m_foundElement)
        onFoundPoint(m_foundElement, m_foundFaceIndex, m_foundTriangleIndex, m_foundLineIndex,
            m_foundPoint, m_foundPointType, -1.0, -1);
}

// Evaluation -------------------------------------------------------------------------------

MeasureHandler::MeasurePick MeasureHandler::makePick(
    model::Element* element, int face, int triangle, int line, const Point& point) const
{
    MeasurePick pick;
    pick.element = element;
    pick.point = point;
    pick.faceIndex = face;
    pick.triangleIndex = triangle;
    pick.lineIndex = line;
    // Indices outside the surface's ranges leave their flags false instead of failing. A null
    // element matches neither cast, so the pick then consists of its point alone.
    if (auto* surface = dynamic_cast<Surface*>(element)) {
        pick.hasFace = face >= 0 && face < surface->getFaceCount();
        if (pick.hasFace)
            pick.planarFace = surface->isFacePlanar(face);
        if (triangle >= 0 && triangle < surface->getTriangleCount()) {
            const Surface::Triangle t = surface->getTriangles().at(triangle);
            const Point* a = surface->getVertex(int(t.a));
            const Point* b = surface->getVertex(int(t.b));
            const Point* c = surface->getVertex(int(t.c));
            if (a && b && c) {
                pick.hasTriangle = true;
                pick.corners[0] = *a;
                pick.corners[1] = *b;
                pick.corners[2] = *c;
                // The cross product follows the corner order. A triangle without area has no
                // direction and receives the upward axis, so the normal has unit length in either
                // case.
                const Point n = (*b - *a).cross(*c - *a);
                pick.normal = n.length() > 0.0 ? n.normalized() : Point(0, 0, 1);
            }
        }
        if (line >= 0 && line < surface->getEdgeCount()) {
            const Surface::Edge e = surface->getEdges().at(line);
            const Point* a = surface->getVertex(int(e.first));
            const Point* b = surface->getVertex(int(e.second));
            if (a && b) {
                pick.hasEdge = true;
                pick.edgeStart = *a;
                pick.edgeEnd = *b;
            }
        }
    } else if (auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(element)) {
        // Line sets know only edges, so a pick on one can be measured as an edge or a point, never
        // as a face.
        if (line >= 0 && line < lines->getLines().size()) {
            const auto segment = lines->getLines().at(line);
            // Read as constant: a set that shows a block's vertices placed keeps sharing them.
            const Point* a = qAsConst(*lines).getVertex(int(segment.first));
            const Point* b = qAsConst(*lines).getVertex(int(segment.second));
            if (a && b) {
                pick.hasEdge = true;
                pick.edgeStart = *a;
                pick.edgeEnd = *b;
            }
        }
    }
    return pick;
}

void MeasureHandler::showPreview(const std::function<bool(QPainter&)>& draw)
{
    // Painting on the local pixmap leaves the stored backdrop unchanged, so each preview starts
    // from the picture without the previous one.
    QPixmap frame = getBackdrop();
    // Without a backdrop the callback does not run at all. State that callbacks set, such as the
    // closest point of a distance, then keeps its old value.
    if (frame.isNull())
        return;
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool show = draw(painter);
    // The painter has to finish before the pixmap is shown. A callback that returns false leaves
    // the view as it is.
    painter.end();
    if (show)
        widget()->drawBackdrop(frame);
}

void MeasureHandler::onFoundPoint(model::Element* element, int faceIndex, int triangleIndex,
    int lineIndex, Point point, ePointType type, double station, int segmentEnd)
{
    if (m_overlayPainting)
        return;
    MeasurePick current = makePick(element, faceIndex, triangleIndex, lineIndex, point);
    // Rebuilt for each answer from the stored indices. Without a first element only the point is
    // filled, and the previews test m_firstElement themselves.
    const MeasurePick first = makePick(
        m_firstElement, m_firstFaceIndex, m_firstTriangleIndex, m_firstLineIndex, m_firstPoint);

    auto* alignment = dynamic_cast<domainGeometry3D::ObjectAlignment*>(element);
    // Each grid applies to its own type of hit. Vertices, midpoints and points on faces are never
    // snapped here.
    if (type == ptOnAlignment && m_options.stationGrid && alignment) {
        station = snapStation(station, m_options.stationGridStep);
        point = alignment->getPointAtStation(station);
    } else if (type == ptOnEdge && current.hasEdge && m_options.edgeGrid) {
        point = snapToEdgeGrid(point, current.edgeStart, current.edgeEnd, m_options.edgeGridStep);
    }
    // The pick was built from the raw point, so it has to be given the snapped one.
    current.point = point;

    // The hit is stored before the preview runs, because the drawing methods read these members
    // and may move m_foundPoint further.
    m_foundElement = element;
    m_foundPoint = point;
    m_foundFaceIndex = faceIndex;
    m_foundTriangleIndex = triangleIndex;
    m_foundLineIndex = lineIndex;
    m_foundPointType = type;
    m_foundSegmentIndex = segmentEnd;
    m_foundStation = station;

    xqtgl::xQGLWidget* view = widget();
    bool pointInFront = false;
    view->worldToScreenClipped(m_foundPoint, &pointInFront);
    // A provisional value that holds if showPreview returns without running the callback, which
    // otherwise sets the final one.
    m_foundValid = pointInFront;
    showPreview([&](QPainter& painter) {
        bool accepted = true;
        switch (m_mode) {
        case Points:
            if (type == ptOnEdge && current.hasEdge)
                drawEdgeGuide(painter, current.edgeStart, current.edgeEnd, point);
            break;
        case Lines:
            previewLines(painter, current);
            break;
        case Polylines:
            previewPolyline(painter, false);
            break;
        case Polygons:
            previewPolyline(painter, true);
            break;
        case Distance:
            // A refused distance makes the hit invalid, so a click on it is ignored.
            accepted = previewDistance(painter, current, first);
            break;
        default:
            break;
        }
        // Projected again because the preview may have moved the point to a foot or a closest
        // point. The marker belongs at the final place.
        bool inFront = false;
        const QPoint screen = view->worldToScreenClipped(m_foundPoint, &inFront);
        m_foundValid = inFront && accepted;
        if (inFront) {
            drawMarker(painter, current);
            if (m_mode != Distance && type != ptOnAlignment && type != ptAlignmentKeyPoint)
                view->paintLocationOverlay(&painter, screen, m_foundPoint, QString());
        } else {
            xqtgl::drawTextLabel(&painter, screen, QPoint(1, -5), tr("invalid"), 8, Qt::red);
        }
        return true;
    });
}

void MeasureHandler::drawMarker(QPainter& painter, const MeasurePick& current)
{
    xqtgl::xQGLWidget* view = widget();
    const QPoint p = view->worldToScreen(m_foundPoint);
    painter.save();
    const auto pen = [&](const QColor& colour) { painter.setPen(QPen(colour, 2)); };
    // The shape shows what was hit: a triangle for a midpoint, a square for an edge or key point,
    // a diamond for an alignment, a square lying in the plane for a face and a cross for the rest.
    switch (m_foundPointType) {
    case ptEdgeMidpoint:
        pen(Qt::blue);
        painter.drawPolygon(QPolygon({p + QPoint(0, -6), p + QPoint(6, 4), p + QPoint(-6, 4)}));
        painter.drawPoint(p);
        break;
    case ptOnEdge:
    case ptAlignmentKeyPoint:
        pen(Qt::red);
        painter.drawRect(QRect(p - QPoint(5, 5), p + QPoint(5, 5)));
        painter.drawPoint(p);
        break;
    case ptOnFace:
        if (current.hasTriangle) {
            // Restored early because this branch leaves the method. Each save must be matched by
            // exactly one restore.
            painter.restore();
            drawFaceSquare(painter, m_foundPoint, current.normal, Qt::red);
            return;
        }
        pen(Qt::red);
        painter.drawLine(p - QPoint(5, 5), p + QPoint(5, 5));
        painter.drawLine(p + QPoint(5, -5), p + QPoint(-5, 5));
        break;
    case ptOnAlignment:
        pen(Qt::magenta);
        painter.drawPolygon(
            QPolygon({p + QPoint(5, 0), p + QPoint(0, 5), p + QPoint(-5, 0), p + QPoint(0, -5)}));
        painter.drawPoint(p);
        break;
    default:
        pen(Qt::red);
        painter.drawLine(p - QPoint(5, 5), p + QPoint(5, 5));
        painter.drawLine(p + QPoint(5, -5), p + QPoint(-5, 5));
        break;
    }
    painter.restore();
    // A negative station means that none is known. Station 12.5 on an alignment with the prefix A
    // reads "[A] km 12.50".
    if ((m_foundPointType == ptOnAlignment || m_foundPointType == ptAlignmentKeyPoint)
        && m_foundStation >= 0.0) {
        QString label = QStringLiteral("km ") + QStringLiteral("%1").arg(m_foundStation, 0, 'f', 2);
        if (auto* alignment = dynamic_cast<domainGeometry3D::ObjectAlignment*>(m_foundElement)) {
            const QString name = alignment->getPrefix();
            if (!name.isEmpty())
                label = QStringLiteral("[%1] ").arg(name) + label;
        }
        xqtgl::drawTextLabel(&painter, p, QPoint(5, -5), label, 8, Qt::blue);
    }
}

void MeasureHandler::previewLines(QPainter& painter, const MeasurePick& current)
{
    const bool edgeType = m_foundPointType == ptOnEdge || m_foundPointType == ptEdgeMidpoint;
    if (edgeType && current.hasEdge)
        drawEdgeGuide(painter, current.edgeStart, current.edgeEnd, m_foundPoint);
    if (!m_firstElement)
        return;
    drawDashedSegment(painter, m_firstPoint, m_foundPoint, Qt::black);
    // Without Control, or on a vertex, the line simply runs to the found point. The cases below
    // construct the perpendicular from the first point instead.
    if (!m_ctrlHeld || m_foundPointType == ptVertex) {
        drawLengthLabel(painter, m_firstPoint, m_foundPoint, Qt::yellow, true);
        return;
    }
    if (m_foundPointType == ptOnEdge && current.hasEdge) {
        double t = 0.0;
        // The line is treated as endless, so t may lie outside 0..1. Then the edge is drawn
        // extended to the foot and the found point stays. Only a foot within the edge replaces the
        // found point, and a click then takes it.
        const Point foot
            = geometry3D::closestPointOnLine(m_firstPoint, current.edgeStart, current.edgeEnd, &t);
        drawRightAngle(painter, m_firstPoint, foot, m_foundPoint, 0.4);
        if (t > 1.0)
            drawDashedSegment(painter, current.edgeStart, foot, Qt::black);
        else if (t < 0.0)
            drawDashedSegment(painter, current.edgeEnd, foot, Qt::black);
        else
            m_foundPoint = foot;
    } else if (m_foundPointType == ptOnFace && current.hasTriangle) {
        // Removes the part of the first point that rises above the triangle's plane. With the
        // normal (0,0,1), a corner at height 2 and the first point at height 5, the foot has
        // height 2.
        const Point foot = m_firstPoint
            - current.normal * (m_firstPoint - current.corners[0]).dot(current.normal);
        drawRightAngle(painter, m_firstPoint, foot, m_foundPoint, 0.4);
        m_foundPoint = foot;
    }
}

void MeasureHandler::previewPolyline(QPainter& painter, bool polygonsMode)
{
    if (m_polylines.isEmpty() || m_polylines.last().polygon.points.isEmpty())
        return;
    xqtgl::xQGLWidget* view = widget();
    const QVector<Point>& ring = m_polylines.last().polygon.points;
    const Point& a = ring.last();
    const Point& p = m_foundPoint;
    const QPoint sa = view->worldToScreen(a);
    const QPoint sp = view->worldToScreen(p);
    const QPoint labelAt = (sa + sp) / 2 + QPoint(-5, 5);
    const QLineF candidate(sa, sp);
    bool crosses = false;
    // Crossings are judged on the screen, so they depend on the view direction. The last segment
    // is left out because the new one starts at its end: with 4 points only 0-1 and 1-2 are
    // tested. The result colours the preview and does not block the click.
    for (int i = 1; i + 1 < ring.size(); ++i) {
        const QLineF segment(view->worldToScreen(ring[i - 1]), view->worldToScreen(ring[i]));
        QPointF at;
        if (candidate.intersect(segment, &at) == QLineF::BoundedIntersection)
            crosses = true;
    }
    if (!polygonsMode) {
        // The limit of 16 squared pixels is the same 4-pixel radius that clickAction uses to close
        // the ring.
        if (ring.size() > 1 && squaredPixels(view->worldToScreen(ring.first()), sp) < 16) {
            drawDashedSegment(painter, a, p, Qt::darkGray);
            xqtgl::drawTextLabel(&painter, labelAt, QPoint(0, 0), tr("Closed"), 6, Qt::green);
        } else if (crosses) {
            drawDashedSegment(painter, a, p, Qt::red);
            xqtgl::drawTextLabel(
                &painter, labelAt, QPoint(0, 0), tr("Self intersection"), 6, Qt::red);
        } else {
            // The planarity is tested on a copy with the candidate added, so the real polyline
            // does not change before the click.
            geometry3D::Polygon test = m_polylines.last().polygon;
            test.points.append(p);
            Point normal;
            Point centroid;
            if (test.planeNormal(normal, centroid, 0.02)) {
                drawDashedSegment(painter, a, p, Qt::darkGray);
            } else {
                drawDashedSegment(painter, a, p, Qt::red);
                xqtgl::drawTextLabel(&painter, labelAt, QPoint(0, 0), tr("Not planar"), 6, Qt::red);
            }
        }
        return;
    }
    if (crosses) {
        drawDashedSegment(painter, a, p, Qt::red);
        xqtgl::drawTextLabel(&painter, labelAt, QPoint(0, 0), tr("self intersection"), 7, Qt::blue);
    } else {
        drawDashedSegment(painter, a, p, Qt::darkGray);
    }
    // Shows the closing side the polygon would get, since its ring is closed at all times.
    if (ring.size() >= 2)
        drawDashedSegment(painter, ring.first(), p, Qt::darkGray);
}

bool MeasureHandler::previewDistance(
    QPainter& painter, const MeasurePick& current, const MeasurePick& first)
{
    auto* currentSurface = dynamic_cast<Surface*>(current.element);
    const bool currentFace = m_foundPointType == ptOnFace && current.hasFace && current.hasTriangle;
    const bool currentEdge = m_foundPointType == ptOnEdge && current.hasEdge;
    // Before the first pick there is nothing to measure, so only the target is highlighted. A face
    // that is not planar returns false, which keeps it from becoming the first pick.
    if (!m_firstElement) {
        if (currentEdge)
            drawEdgeGuide(painter, current.edgeStart, current.edgeEnd, m_foundPoint);
        if (currentFace) {
            drawFaceOfSurface(
                painter, currentSurface, current.faceIndex, QColor(255, 0, 0, 64), Qt::red, 1);
            return current.planarFace;
        }
        return true;
    }
    MeasureEntity a;
    a.point = m_firstPoint;
    // What makePick resolved decides the kind. A face needs its triangle as well, for the normal
    // and for a point in the plane: the corner replaces the picked point here. If neither face nor
    // edge was resolved, it stays a point.
    if (first.hasFace && first.hasTriangle) {
        a.kind = MeasureEntity::FaceKind;
        a.point = first.corners[0];
        a.normal = first.normal;
        a.planar = first.planarFace;
        a.surface = dynamic_cast<const Surface*>(first.element);
        a.face = first.faceIndex;
    } else if (first.hasEdge) {
        a.kind = MeasureEntity::EdgeKind;
        a.edgeStart = first.edgeStart;
        a.edgeEnd = first.edgeEnd;
    }
    MeasureEntity b;
    b.point = m_foundPoint;
    if (currentFace) {
        b.kind = MeasureEntity::FaceKind;
        b.normal = current.normal;
        b.planar = current.planarFace;
        b.surface = currentSurface;
        b.face = current.faceIndex;
    } else if (currentEdge) {
        b.kind = MeasureEntity::EdgeKind;
        b.edgeStart = current.edgeStart;
        b.edgeEnd = current.edgeEnd;
    }
    // Two picks count as the same only within one element and for equal indices. measureDistance
    // additionally requires that both are of the same kind.
    const bool same = first.element == current.element
        && ((a.kind == MeasureEntity::FaceKind && first.faceIndex == current.faceIndex)
            || (a.kind == MeasureEntity::EdgeKind && first.lineIndex == current.lineIndex));
    const MeasureDistance result = measureDistance(a, b, same);
    if (currentFace)
        drawFaceOfSurface(
            painter, currentSurface, current.faceIndex, QColor(255, 0, 0, 64), Qt::red, 1);
    if (currentEdge)
        drawEdgeGuide(painter, current.edgeStart, current.edgeEnd, m_foundPoint);
    if (!result.valid) {
        // Forgetting the closest point makes clickAction refuse the second pick, so an outdated
        // dimension cannot be stored.
        m_closestOnFirst.reset();
        return false;
    }
    // The line to the picked position has to be drawn before m_foundPoint is replaced by the
    // closest point below.
    drawDashedSegment(painter, m_firstPoint, m_foundPoint, Qt::lightGray);
    m_closestOnFirst = std::make_unique<Point>(result.onFirst);
    // The click takes m_foundPoint as the second end of the dimension, so the preview and the
    // stored result agree.
    m_foundPoint = result.onCurrent;
    drawLengthLabel(painter, result.onFirst, result.onCurrent, Qt::yellow, true);
    QPen pen(Qt::yellow, 2, Qt::DashLine);
    drawSegment(painter, m_firstPoint, result.onFirst, pen);
    const Point normal = result.onCurrent - result.onFirst;
    drawFaceSquare(painter, result.onFirst, normal, Qt::red);
    drawFaceSquare(painter, result.onCurrent, normal, Qt::red);
    return true;
}

void MeasureHandler::onFoundFace(
    model::Element* element, int faceIndex, int polygonIndex, int triangleIndex)
{
    if (m_overlayPainting)
        return;
    auto* surface = dynamic_cast<Surface*>(element);
    // A part that was already taken gets no preview, and the stored hit from before stays as it
    // is.
    if (surface
        && ((faceIndex >= 0 && m_pickedFaces.contains(ElementPart(surface, faceIndex)))
            || (polygonIndex >= 0
                && m_pickedPolygons.contains(ElementPart(surface, polygonIndex)))))
        return;
    showPreview([&](QPainter& painter) {
        if (!surface)
            return true;
        if (faceIndex >= 0)
            drawFaceOfSurface(painter, surface, faceIndex, QColor(255, 255, 127, 100), Qt::red, 2);
        if (triangleIndex >= 0 && triangleIndex < surface->getTriangleCount()) {
            const Surface::Triangle t = surface->getTriangles().at(triangleIndex);
            const QVector<Point> corners = {*surface->getVertex(int(t.a)),
                *surface->getVertex(int(t.b)), *surface->getVertex(int(t.c))};
            drawTriangles(painter, corners, {IndexTriangle(0, 1, 2)}, QColor(255, 255, 127, 127));
            // A single triangle without a face or polygon around it is outlined in blue, to show
            // that only this triangle would be added.
            if (faceIndex < 0 && polygonIndex < 0) {
                const QPen pen(Qt::blue, 2);
                for (int i = 0; i < 3; ++i)
                    drawSegment(painter, corners[i], corners[(i + 1) % 3], pen);
            }
        }
        return true;
    });
    m_foundElement = element;
    m_foundFaceIndex = faceIndex;
    m_foundTriangleIndex = triangleIndex;
    m_foundPolygonIndex = polygonIndex;
}

void MeasureHandler::onFoundNothing()
{
    m_foundValid = false;
    // The first pick itself is kept. Only its closest point depends on the lost target.
    if (m_mode == Distance && m_firstElement)
        m_closestOnFirst.reset();
    if (m_overlayPainting)
        return;
    // Showing the bare backdrop removes the last preview. The flag keeps paint and further search
    // answers out while this happens.
    m_overlayPainting = true;
    QPixmap frame = getBackdrop();
    if (!frame.isNull())
        widget()->drawBackdrop(frame);
    m_overlayPainting = false;
}

// Drawing ----------------------------------------------------------------------------------

void MeasureHandler::drawSegment(QPainter& painter, const Point& a, const Point& b, const QPen& pen)
{
    QPoint sa;
    QPoint sb;
    // A segment that cannot be projected is skipped without notice, so callers need no visibility
    // test of their own.
    if (!widget()->segmentToScreen(a, b, &sa, &sb))
        return;
    painter.save();
    painter.setPen(pen);
    painter.drawLine(sa, sb);
    painter.restore();
}

void MeasureHandler::drawDashedSegment(
    QPainter& painter, const Point& a, const Point& b, const QColor& colour)
{
    drawSegment(painter, a, b, QPen(colour, 1, Qt::DashLine));
}

void MeasureHandler::drawLengthLabel(
    QPainter& painter, const Point& a, const Point& b, const QColor& colour, bool longForm)
{
    bool inFront = false;
    // The middle of the segment decides: if it is not in front of the viewer, the whole label is
    // left out.
    widget()->worldToScreenClipped((a + b) * 0.5, &inFront);
    if (!inFront)
        return;
    xqtgl::drawMeasureLabel(&painter, colour, widget()->worldToScreen(a), a,
        widget()->worldToScreen(b), b, longForm, widget()->getOptions());
}

void MeasureHandler::drawTriangles(QPainter& painter, const QVector<Point>& points,
    const QVector<IndexTriangle>& triangles, const QColor& fill)
{
    // The drawing function takes a flat list of three point indices per triangle, so (0,1,2) and
    // (0,2,3) become 0 1 2 0 2 3.
    QVector<int> triples;
    triples.reserve(triangles.size() * 3);
    for (const IndexTriangle& t : triangles)
        triples << t.a << t.b << t.c;
    xqtgl::drawProjectedTriangles(widget(), &painter, points.constData(), points.size(),
        triples.constData(), triangles.size(), fill);
}

void MeasureHandler::drawFaceOfSurface(QPainter& painter, Surface* surface, int face,
    const QColor& fill, const QColor& outline, int width)
{
    // Accepts a missing surface and any index, so callers can pass the result of a failed cast
    // straight in.
    if (!surface || face < 0 || face >= surface->getFaceCount())
        return;
    geometry3D::Mesh mesh = surface->getFaceMesh(face);
    drawTriangles(painter, mesh.points, mesh.triangles, fill);
    mesh.buildEdges();
    const QPen pen(outline, width);
    for (const geometry3D::IndexEdge& e : qAsConst(mesh.edges))
        drawSegment(painter, mesh.points.value(int(e.from)), mesh.points.value(int(e.to)), pen);
}

void MeasureHandler::drawEdgeGuide(
    QPainter& painter, const Point& start, const Point& end, const Point& point)
{
    xqtgl::xQGLWidget* view = widget();
    if (m_options.edgeGrid)
        drawGridTicks(painter, start, end, m_options.edgeGridStep, Qt::red);
    const QPen pen(Qt::red, 2);
    drawSegment(painter, start, point, pen);
    drawSegment(painter, end, point, pen);
    const int decimals = view->getOptions().decimalPlaces();
    const QString texts[2]
        = {QStringLiteral("d = %L1 m").arg(geometry3D::distance(start, point), 0, 'f', decimals),
            QStringLiteral("d = %L1 m").arg(geometry3D::distance(end, point), 0, 'f', decimals)};
    bool inFront[2] = {false, false};
    const QPoint middles[2] = {view->worldToScreenClipped((start + point) * 0.5, &inFront[0]),
        view->worldToScreenClipped((end + point) * 0.5, &inFront[1])};
    QFont font(QStringLiteral("Arial"), 7);
    const QFontMetrics metrics(font);
    QRect boxes[2];
    for (int i = 0; i < 2; ++i) {
        // The boxes are built only to test for overlap: each is centred on the middle of its part
        // and widened by a small margin.
        QRect r = metrics.boundingRect(texts[i]);
        r.moveBottomLeft(QPoint(middles[i].x() - r.width() / 2, middles[i].y() + 5));
        boxes[i] = r.adjusted(-3, -2, 3, 2);
    }
    // When the texts would cover each other, as on an edge that looks short, neither of them is
    // drawn.
    if (inFront[0] && inFront[1] && boxes[0].intersects(boxes[1]))
        return;
    if (!inFront[0] && !inFront[1])
        return;
    for (int i = 0; i < 2; ++i)
        xqtgl::drawTextLabel(&painter, middles[i], QPoint(0, 0), texts[i], 7, Qt::black);
}

void MeasureHandler::drawGridTicks(
    QPainter& painter, const Point& a, const Point& b, double step, const QColor& colour)
{
    const double length = geometry3D::distance(a, b);
    if (step < 0.01 || length < step)
        return;
    xqtgl::xQGLWidget* view = widget();
    QPoint sa;
    QPoint sb;
    if (!view->segmentToScreen(a, b, &sa, &sb))
        return;
    const double u = QLineF(sa, sb).length();
    if (u < 2.0)
        return;
    // The ticks stand upright unless the edge is more than five times as high as it is wide on the
    // screen. They are drawn lying then, so that they still cross the edge.
    const bool vertical = std::abs(sb.x() - sa.x()) * 5 >= std::abs(sb.y() - sa.y());
    // v is the length the edge would need for 10 pixels per step. If it is shorter, the step is
    // multiplied: length 100, step 1 and 300 pixels give v = 1000, a factor of 3 and ticks about 9
    // pixels apart.
    const double v = (length / step) * 10.0;
    if (u < v)
        step *= int(v / u);
    const Point direction = (b - a) / length;
    const auto tick = [&](const Point& at, const QColor& c) {
        bool inFront = false;
        const QPoint p = view->worldToScreenClipped(at, &inFront);
        if (!inFront)
            return;
        painter.setPen(QPen(c, 1));
        if (vertical)
            painter.drawLine(p + QPoint(0, -2), p + QPoint(0, 2));
        else
            painter.drawLine(p + QPoint(-2, 0), p + QPoint(2, 0));
    };
    painter.save();
    tick(a, colour);
    tick(b, colour);
    const double half = length * 0.5;
    // The ticks run from both ends to the middle, as snapToEdgeGrid measures from the nearer end.
    // The small tolerance leaves the middle itself free for the blue tick.
    for (double s = step; s < half - 1e-9; s += step)
        tick(a + direction * s, colour);
    for (double s = step; length - s > half + 1e-9; s += step)
        tick(b - direction * s, colour);
    tick(a + direction * half, Qt::blue);
    painter.restore();
}

void MeasureHandler::drawRightAngle(
    QPainter& painter, const Point& a, const Point& foot, const Point& c, double size)
{
    // c is brought to the height of the foot, so that the second leg runs level. The thin lines
    // show that detour.
    const Point cc(c.x, c.y, foot.z);
    QPen thin(Qt::black, 1, Qt::DashLine);
    QPen thick(Qt::black, 2, Qt::DashLine);
    drawSegment(painter, c, cc, thin);
    drawSegment(painter, cc, foot, thin);
    drawSegment(painter, a, foot, thick);
    const double da = geometry3D::distance(a, foot);
    const double dc = geometry3D::distance(cc, foot);
    // The angle mark is at most half as long as the shorter leg: with size 0.4 and a leg of 0.5 it
    // is 0.25. A leg of zero length has no direction, and the mark is left out.
    const double f = std::min({size, da / 2.0, dc / 2.0});
    if (da > 0.0 && dc > 0.0) {
        const Point u = (a - foot) / da;
        const Point v = (cc - foot) / dc;
        drawSegment(painter, foot + v * f, foot + (u + v) * f, thick);
        drawSegment(painter, foot + (u + v) * f, foot + u * f, thick);
    }
    bool inFront = false;
    const QPoint middle = widget()->worldToScreenClipped((a + foot) * 0.5, &inFront);
    if (inFront)
        xqtgl::drawTextLabel(&painter, middle, QPoint(-5, 5),
            QStringLiteral("%L1 [m]").arg(da, 0, 'f', 2), 8, Qt::blue);
}

void MeasureHandler::drawFaceSquare(
    QPainter& painter, const Point& point, const Point& normal, const QColor& colour)
{
    Point b;
    Point c;
    // The normal may have any length, since planeAxes normalises it. The square is 0.4 units wide
    // in world space, so it shrinks with distance.
    planeAxes(normal, b, c);
    const Point corners[4] = {point + b * 0.2 + c * 0.2, point - b * 0.2 + c * 0.2,
        point - b * 0.2 - c * 0.2, point + b * 0.2 - c * 0.2};
    const QPen pen(colour, 2);
    for (int i = 0; i < 4; ++i)
        drawSegment(painter, corners[i], corners[(i + 1) % 4], pen);
}

void MeasureHandler::paint(xqtgl::xQGLWidget* view, QPainter* painter)
{
    if (!view || !painter || m_overlayPainting)
        return;
    // Keeps search answers from drawing a preview in the middle of this painting. It must be
    // cleared at the end, or no further preview would appear.
    m_overlayPainting = true;
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const geometry3D::Mesh* face : qAsConst(m_faces))
        xqtgl::drawMeasureFaces(view, painter, *face, QColor(255, 100, 100, 100), Qt::magenta, 2);

    if (!m_pendingTriangles.isEmpty()) {
        double area2 = 0.0;
        Point centre(0, 0, 0);
        for (const IndexTriangle& t : qAsConst(m_pendingTriangles)) {
            const Point& a = m_pendingPoints[t.a];
            const Point& b = m_pendingPoints[t.b];
            const Point& c = m_pendingPoints[t.c];
            // Sums twice the area of each triangle and halves the total once at the end.
            area2 += geometry3D::triangleArea2(a, b, c);
            centre = centre + geometry3D::triangleCentroid(a, b, c);
        }
        const double area = area2 / 2.0;
        centre = centre / double(m_pendingTriangles.size());
        drawTriangles(p, m_pendingPoints, m_pendingTriangles, QColor(255, 100, 100, 100));
        QVector<geometry3D::IndexEdge> open;
        // Edges shared by two triangles are inner ones. Only the open edges form the outline, so
        // the length is the perimeter of the whole patch, and this works because shared corners
        // have the same index.
        geometry3D::findOpenEdges(m_pendingTriangles, open);
        double length = 0.0;
        for (const geometry3D::IndexEdge& e : qAsConst(open)) {
            const Point& a = m_pendingPoints[int(e.from)];
            const Point& b = m_pendingPoints[int(e.to)];
            length += geometry3D::distance(a, b);
            drawSegment(p, a, b, QPen(Qt::blue, 2));
        }
        bool inFront = false;
        const QPoint at = view->worldToScreenClipped(centre, &inFront);
        if (inFront)
            xqtgl::drawTextLabel(painter, at, QPoint(0, 0),
                QStringLiteral("L = %L1 m / A = %L2 m\u00b2")
                    .arg(length, 0, 'f', 2)
                    .arg(area, 0, 'f', area < 0.01 ? 3 : 2),
                12, Qt::blue);
    }

    if (m_mode == Distance && m_firstElement) {
        // The first pick is stored as indices only, so its geometry is looked up anew at each
        // painting before it is highlighted.
        const MeasurePick first = makePick(
            m_firstElement, m_firstFaceIndex, m_firstTriangleIndex, m_firstLineIndex, m_firstPoint);
        if (m_firstLineIndex != -1 && first.hasEdge)
            drawSegment(p, first.edgeStart, first.edgeEnd, QPen(Qt::red, 2));
        else if (m_firstFaceIndex != -1)
            drawFaceOfSurface(p, dynamic_cast<Surface*>(m_firstElement), m_firstFaceIndex,
                QColor(255, 0, 0, 100), Qt::red, 2);
    }

    for (const MeasurePolylineItem& item : qAsConst(m_polylines)) {
        const QVector<Point>& ring = item.polygon.points;
        const int n = ring.size();
        if (n == 0)
            continue;
        const bool closed = !item.polygon.triangles.isEmpty();
        const double area = closed ? item.polygon.area() : 0.0;
        if (closed)
            drawTriangles(p, ring, item.polygon.triangles, QColor(200, 100, 100, 100));
        for (int i = 0; i < n; ++i) {
            bool inFront = false;
            const QPoint at = view->worldToScreenClipped(ring[i], &inFront);
            if (!inFront)
                continue;
            // The neighbours wrap around the ring: with 4 points, point 3 is followed by 0 and
            // point 0 preceded by 3.
            const int next = (i + 1) % n;
            const int previous = (i + n - 1) % n;
            bool nextInFront = false;
            view->worldToScreenClipped(ring[next], &nextInFront);
            // The side from the last point back to the first exists only in a closed figure, so an
            // open polyline gets no label there.
            if (nextInFront && n > 1 && (i < n - 1 || area > 1e-5 || closed))
                drawLengthLabel(p, ring[i], ring[next], Qt::magenta, false);
            xqtgl::drawPointMarker(painter, at, Qt::blue);
            // An angle needs a neighbour on both sides. In an open polyline the two end points
            // have none, while a closed one shows an angle at each corner.
            if (n > 2 && (area > 1e-5 || (i > 0 && i < n - 1))) {
                const double angle = 180.0
                    - basic::radToDeg(geometry3D::angleAt(ring[previous], ring[i], ring[next]));
                xqtgl::drawTextLabel(painter, at, QPoint(-5, -5),
                    QString(QChar(0x2222)) + QStringLiteral(" %L1\u00b0").arg(angle, 0, 'f', 2), 8,
                    Qt::blue);
            }
        }
        if (n > 2) {
            // Figures with a noticeable area show perimeter and area. The others, open lines among
            // them, show just the length along their points.
            const QString text = area > 0.01
                ? QStringLiteral("L = %L1 m, A = %L2 m\u00b2")
                      .arg(item.polygon.perimeter(), 0, 'f', 2)
                      .arg(area, 0, 'f', 2)
                : QStringLiteral("L = %L1 m").arg(item.polygon.length(), 0, 'f', 2);
            bool inFront = false;
            const QPoint at = view->worldToScreenClipped(item.polygon.centroid(), &inFront);
            if (inFront)
                xqtgl::drawTextLabel(painter, at, QPoint(0, 0), text, 12, Qt::blue);
        }
    }

    if (m_firstElement)
        xqtgl::drawPointMarker(painter, view->worldToScreen(m_firstPoint), Qt::blue);

    for (const MeasureLineItem& line : qAsConst(m_lines)) {
        bool startInFront = false;
        bool endInFront = false;
        const QPoint s = view->worldToScreenClipped(line.start, &startInFront);
        const QPoint e = view->worldToScreenClipped(line.end, &endInFront);
        // A line is skipped as a whole when either end is not in front of the viewer, because its
        // projected end would be meaningless.
        if (!startInFront || !endInFront)
            continue;
        xqtgl::drawMeasureLabel(
            painter, Qt::yellow, s, line.start, e, line.end, true, view->getOptions());
        xqtgl::drawPointMarker(painter, s, Qt::blue);
        xqtgl::drawPointMarker(painter, e, Qt::blue);
        view->paintLocationOverlay(painter, s, line.start, QString());
        view->paintLocationOverlay(painter, e, line.end, QString());
    }

    // With neither an edge nor a face kept, the first entity is a point. The red marker is drawn
    // over the blue one from above.
    if (m_mode == Distance && m_firstElement && m_firstLineIndex == -1 && m_firstFaceIndex == -1)
        xqtgl::drawPointMarker(painter, view->worldToScreen(m_firstPoint), Qt::red);

    for (const xqtgl::MeasureDimension& dimension : qAsConst(m_dimensions))
        dimension.paint(view, painter);

    for (const MeasurePointItem& item : qAsConst(m_points)) {
        bool inFront = false;
        const QPoint at = view->worldToScreenClipped(item.point, &inFront);
        if (!inFront)
            continue;
        xqtgl::drawPointMarker(painter, at, Qt::blue);
        view->paintLocationOverlay(painter, at, item.point, QString());
    }

    if (m_options.showSummary && m_mode != Points) {
        // The label is never shown as a widget. It serves to lay out the rich text and is rendered
        // into the painter.
        QLabel label;
        label.setStyleSheet(
            QStringLiteral("QLabel { padding: 10; border: 1px solid #428ecc; color: #428ecc; }"));
        label.setTextFormat(Qt::RichText);
        label.setText(summaryHtml(sums()));
        // The size has to be settled before the move, since the position in the upper right corner
        // is computed from the label's width.
        label.adjustSize();
        label.move(view->width() - label.width() - 10, 10);
        label.render(
            painter, label.pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    p.restore();
    m_overlayPainting = false;
}

} // namespace domainGeometry3DGL
