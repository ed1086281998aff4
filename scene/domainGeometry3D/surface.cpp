/*
 * Keeps an indexed triangle mesh, its grouping into faces and polygons, and the render data made
 * from it. The bulk setters follow one order: keep the drawn meshes, replace the vertices, clear
 * the triangles, add the new ones, then update the free triangles, the bounding box and the render
 * data. Normals run parallel to the triangles, and the information words are either absent or one
 * per triangle. Such a word combines the index of a face or polygon with a flag, and the free
 * triangles are derived from these words. Code that changes vertices or triangles also calls
 * geometryChanged to drop the cached circumference.
 */
#include "surface.h"

#include <geometry/pointlist.h>
#include <geometry/str.h>

#include <basic/filenumbers.h>

#include <QVariantList>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace domainGeometry3D {

namespace {

// The merge tolerance (m) of surfaces read from their map form and of textured quads.
constexpr double readMergeTolerance = 1e-5;

const QString vertexListKey = QStringLiteral("vertexList");
const QString triangleListKey = QStringLiteral("triangleList");
const QString uvKey = QStringLiteral("uv");
// Accepted on reading when "uv" is missing; writing uses the lower-case key.
const QString uvKeyUpperCase = QStringLiteral("UV");

// The corners of a box: corners 0 to 3 form one ring, corner i + 4 lies opposite corner i.
const quint32 boxTriangles[12][3] = {{0, 3, 2}, {2, 1, 0}, {0, 1, 5}, {5, 4, 0}, {5, 1, 2},
    {2, 6, 5}, {7, 6, 2}, {2, 3, 7}, {0, 4, 7}, {7, 3, 0}, {7, 4, 5}, {5, 6, 7}};

basic::TriangleUV makeUV(float u0, float v0, float u1, float v1, float u2, float v2)
{
    basic::TriangleUV uv;
    uv.corners[0] = {u0, v0};
    uv.corners[1] = {u1, v1};
    uv.corners[2] = {u2, v2};
    return uv;
}

} // namespace

Surface::Surface(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , GeometricElement(parent, id, name)
{
}

Surface::~Surface() = default;

// Appends one triangle and its normal and returns its index. The free triangles, the bounding box
// and the render data are left to the caller, so that a bulk setter can bring them up to date once
// at the end.
int Surface::addTriangle(quint32 a, quint32 b, quint32 c)
{
    const geometry3D::Point* pa = getVertex(int(a));
    const geometry3D::Point* pb = getVertex(int(b));
    const geometry3D::Point* pc = getVertex(int(c));
    m_triangles.append(Triangle {a, b, c});
    // A corner without a vertex gives a default normal. One is appended in either case, because
    // normals and triangles share their index.
    m_triangleNormals.append(
        pa && pb && pc ? geometry3D::triangleNormal(*pa, *pb, *pc) : geometry3D::Normal());
    // No words at all means that every triangle is free. Once there are words, the new triangle
    // needs its own, and 0 marks it as free.
    if (!m_triangleInfo.isEmpty())
        m_triangleInfo.append(0);
    geometryChanged();
    return m_triangles.size() - 1;
}

int Surface::addEmptyFace()
{
    m_faces.append(Face());
    return m_faces.size() - 1;
}

// Adds a face to a finished surface and refreshes the free triangles at once. An empty list adds
// nothing and gives -1.
int Surface::addFace(const QVector<geometry3D::TriangleIndex>& triangles)
{
    if (triangles.isEmpty())
        return -1;
    const int face = appendFace(triangles);
    updateFreeTriangles();
    return face;
}

// Leaves the free triangles as they are, so assignTriangles can add many faces and update once.
// Indices beyond the triangles stay in the face's list but get no information word.
int Surface::appendFace(const QVector<geometry3D::TriangleIndex>& triangles)
{
    const quint32 face = quint32(m_faces.size());
    m_faces.append(Face {triangles, 0});
    for (const geometry3D::TriangleIndex t : triangles) {
        // Replaces the whole word, so a triangle that is listed in several faces refers to the one
        // added last.
        if (t < quint32(m_triangles.size()))
            setTriangleInfo(int(t), face | InFace);
    }
    return int(face);
}

void Surface::setTriangleInfo(int triangle, quint32 info)
{
    // Made at its size: filling an empty vector would keep the room of its growth.
    if (m_triangleInfo.isEmpty())
        m_triangleInfo = QVector<quint32>(m_triangles.size(), 0);
    m_triangleInfo[triangle] = info;
}

int Surface::addPolygon()
{
    m_polygons.append(Polygon());
    return m_polygons.size() - 1;
}

void Surface::setTriangles(const QVector<geometry3D::Point>& points,
    const QVector<quint32>& indices, const QVector<basic::TriangleUV>& uvs,
    const QVector<qint32>& trianglePolygons, const QVector<QVector<quint32>>& outlines,
    double tolerance)
{
    // The final false keeps the vertex numbering that the merge produces, and the two empty lists
    // mean that no faces are given.
    assignTriangles(points, indices, uvs, trianglePolygons, {}, {}, outlines, tolerance, false);
}

void Surface::setTriangles(const QVector<geometry3D::Point>& points,
    const QVector<quint32>& indices, const QVector<basic::TriangleUV>& uvs,
    const QVector<qint32>& trianglePolygons, const QVector<qint32>& triangleFaces,
    const QVector<int>& facePlanarity, const QVector<QVector<quint32>>& outlines, double tolerance)
{
    // The final true numbers the vertices in the order of the given points.
    assignTriangles(points, indices, uvs, trianglePolygons, triangleFaces, facePlanarity, outlines,
        tolerance, true);
}

// Works in three stages: collect the points in use, merge those within the tolerance into
// vertices, then translate outlines and triangles from input indices to vertex numbers. Triangles
// that collapse in the merge are dropped together with their data.
void Surface::assignTriangles(const QVector<geometry3D::Point>& points,
    const QVector<quint32>& indices, const QVector<basic::TriangleUV>& uvs,
    const QVector<qint32>& trianglePolygons, const QVector<qint32>& triangleFaces,
    const QVector<int>& facePlanarity, const QVector<QVector<quint32>>& outlines, double tolerance,
    bool inPointOrder)
{
    // Has to come while the old vertices are still there, since the next call takes them away.
    keepDrawnMeshes();
    setVertices(nullptr, 0);

    // Every use of a point is collected; an index used again refers to its latest use. In point
    // order, each point that is used is collected once, in the order of the points.
    geometry3D::PointList collected;
    // In point order a point is collected at most once, so the number of points is enough.
    // Otherwise each use by a triangle is an item of its own.
    collected.reserve(inPointOrder ? points.size() : indices.size());
    // Leads from an input index to its item in the collected list; -1 stands for a point that has
    // not been collected.
    std::vector<int> latestUse(size_t(points.size()), -1);
    std::vector<char> used(inPointOrder ? size_t(points.size()) : 0, 0);
    auto collect = [&](quint32 index) {
        // An index beyond the points is ignored here, and vertexOf later gives -1 for it.
        if (index >= quint32(points.size()))
            return;
        // In point order the use is just marked; the points are collected in the loop further
        // down. For the indices 4, 2, 0 that yields the points 0, 2, 4 as items 0, 1, 2, while the
        // other mode collects 4, 2, 0.
        if (inPointOrder)
            used[index] = 1;
        else
            latestUse[index] = collected.add(points.at(int(index)));
    };
    for (const quint32 index : indices)
        collect(index);
    // Outline points that no triangle uses are kept too: a polygon keeps its whole outline.
    for (const QVector<quint32>& outline : outlines) {
        for (const quint32 index : outline) {
            // Outside point order this passes over points that are already collected. In point
            // order nothing is collected yet, and marking a point twice changes nothing.
            if (index < quint32(points.size()) && latestUse[index] < 0)
                collect(index);
        }
    }
    // The marks exist in point order only; in the other mode the vector is empty and the loop does
    // not run.
    for (size_t index = 0; index < used.size(); ++index) {
        if (used[index])
            latestUse[index] = collected.add(points.at(int(index)));
    }

    int vertexCount = 0;
    std::unique_ptr<geometry3D::Point[]> vertices(collected.merge(vertexCount, tolerance));
    // The merge numbers its vertices by their distance from the first point; in point order
    // they are numbered again by the first point that each one took in.
    std::vector<int> renumbered;
    if (inPointOrder) {
        // -1 stands for a merged vertex that has no new number yet.
        renumbered.assign(size_t(vertexCount), -1);
        std::unique_ptr<geometry3D::Point[]> ordered(new geometry3D::Point[size_t(vertexCount)]);
        int next = 0;
        // If the items were merged into the vertices 2, 0, 2, 1, then vertex 2 becomes 0, vertex 0
        // becomes 1 and vertex 1 becomes 2. The third item finds its vertex numbered already and
        // is passed over.
        for (int item = 0; item < collected.size(); ++item) {
            const int vertex = collected.mergedIndex(item);
            if (vertex >= 0 && renumbered[size_t(vertex)] < 0) {
                renumbered[size_t(vertex)] = next;
                ordered[size_t(next++)] = vertices[size_t(vertex)];
            }
        }
        vertices = std::move(ordered);
    }
    // Hands the array over to the surface; from here on vertices is empty.
    setVertices(std::move(vertices), vertexCount);
    // The vertex of an input index, or -1 when the index names no collected point.
    auto vertexOf = [&](quint32 index) {
        const int vertex
            = index < quint32(points.size()) ? collected.mergedIndex(latestUse[index]) : -1;
        return vertex >= 0 && inPointOrder ? renumbered[size_t(vertex)] : vertex;
    };

    clearTriangles();
    for (const QVector<quint32>& outline : outlines) {
        // The reference holds for this pass only, since the next addPolygon may move the vector's
        // storage. A polygon is made even for an outline without usable points, so polygon numbers
        // stay equal to outline positions, which trianglePolygons relies on.
        Polygon& polygon = m_polygons[addPolygon()];
        for (const quint32 index : outline) {
            const int vertex = vertexOf(index);
            if (vertex >= 0)
                polygon.outline.append(quint32(vertex));
        }
    }

    // One or two indices left over at the end are ignored: seven indices make two triangles.
    const int count = indices.size() / 3;
    // Lists with one entry per triangle are used only when their length fits exactly; a list of
    // another length is ignored as a whole.
    const bool takeUVs = uvs.size() == count;
    const bool takePolygons = trianglePolygons.size() == count;
    const bool takeFaces = triangleFaces.size() == count;
    // The triangles of each face number given, in the order of the triangles.
    std::map<qint32, QVector<geometry3D::TriangleIndex>> faces;
    m_triangles.reserve(count);
    m_triangleNormals.reserve(count);
    if (takeUVs)
        m_triangleUVs.reserve(count);
    for (int k = 0; k < count; ++k) {
        const int a = vertexOf(indices.at(3 * k));
        const int b = vertexOf(indices.at(3 * k + 1));
        const int c = vertexOf(indices.at(3 * k + 2));
        // The corners are compared after the merge, so a triangle whose corners fell together is
        // dropped although its input indices differed.
        if (a < 0 || b < 0 || c < 0 || a == b || b == c || a == c)
            continue;
        // From here k counts the input triangles and t the kept ones. If triangle 1 is dropped,
        // input triangle 2 becomes t = 1: its data is read at k and stored under t.
        const int t = addTriangle(quint32(a), quint32(b), quint32(c));
        if (takeUVs)
            m_triangleUVs.append(uvs.at(k));
        const qint32 p = takePolygons ? trianglePolygons.at(k) : -1;
        // A valid polygon takes precedence; the face number is looked at only for a triangle
        // without one, so a triangle ends up in one group at most.
        if (p >= 0 && p < m_polygons.size()) {
            m_polygons[p].triangles.append(geometry3D::TriangleIndex(t));
            setTriangleInfo(t, quint32(p) | InPolygon);
        } else if (takeFaces && triangleFaces.at(k) >= 0) {
            faces[triangleFaces.at(k)].append(geometry3D::TriangleIndex(t));
        }
    }
    // The map runs through the face numbers in ascending order and closes gaps: the numbers 5, 2,
    // 5 make face 0 from triangle 1 and face 1 from triangles 0 and 2. The planarity is looked up
    // by the number given, here 2 and 5, and is 0 when the list is too short.
    for (const auto& face : faces)
        m_faces[appendFace(face.second)].planarity = facePlanarity.value(face.first, 0);

    // Dropped triangles leave room behind that the surface would keep for its whole life.
    m_triangles.squeeze();
    m_triangleNormals.squeeze();
    m_triangleInfo.squeeze();
    m_triangleUVs.squeeze();
    for (Polygon& polygon : m_polygons) {
        polygon.outline.squeeze();
        polygon.triangles.squeeze();
    }

    // Needed after the loops above because appendFace and setTriangleInfo do not touch the free
    // triangles.
    updateFreeTriangles();
    computeBoundingBox();
    buildTriangleRenderData();
    buildWireframeRenderData();
    buildNormalRenderData();
}

void Surface::setTriangles(const QVector<geometry3D::Point>& points,
    const QVector<quint32>& indices, const QVector<basic::TriangleUV>& uvs, double tolerance)
{
    // Without outlines there are no polygons and without face numbers no faces, so all triangles
    // end up free.
    setTriangles(points, indices, uvs, {}, {}, tolerance);
}

// Takes over vertices that are merged already, so their numbers stay as given and the indices are
// used directly. No faces or polygons are made.
void Surface::setMergedTriangles(std::unique_ptr<geometry3D::Point[]> vertices, int vertexCount,
    const QVector<quint32>& triangles, const QVector<basic::TriangleUV>& uvs)
{
    keepDrawnMeshes();
    setVertices(std::move(vertices), vertexCount);
    clearTriangles();
    const int count = triangles.size() / 3;
    const bool takeUVs = uvs.size() == count;
    m_triangles.reserve(count);
    m_triangleNormals.reserve(count);
    if (takeUVs)
        m_triangleUVs.reserve(count);
    // Read after setVertices, so it is the number of the new vertices.
    const quint32 limit = quint32(getVertexCount());
    for (int k = 0; k < count; ++k) {
        const quint32 a = triangles.at(3 * k);
        const quint32 b = triangles.at(3 * k + 1);
        const quint32 c = triangles.at(3 * k + 2);
        // Checked before addTriangle, which would keep a triangle with a missing corner.
        if (a >= limit || b >= limit || c >= limit || a == b || b == c || a == c)
            continue;
        addTriangle(a, b, c);
        if (takeUVs)
            m_triangleUVs.append(uvs.at(k));
    }
    // Dropped triangles leave room behind that the surface would keep for its whole life.
    m_triangles.squeeze();
    m_triangleNormals.squeeze();
    m_triangleInfo.squeeze();
    m_triangleUVs.squeeze();

    updateFreeTriangles();
    computeBoundingBox();
    buildTriangleRenderData();
    buildWireframeRenderData();
    buildNormalRenderData();
}

void Surface::setBox(const QVector<geometry3D::Point>& points)
{
    // Any other number of points leaves the surface as it was.
    if (points.size() != 8)
        return;
    std::unique_ptr<geometry3D::Point[]> corners(new geometry3D::Point[8]);
    std::copy(points.cbegin(), points.cend(), corners.get());
    keepDrawnMeshes();
    // The corners are not merged, because boxTriangles refers to them by their position.
    setVertices(std::move(corners), 8);

    clearTriangles();
    // The name corners now means a row of the table and hides the array handed over above.
    for (const auto& corners : boxTriangles)
        addTriangle(corners[0], corners[1], corners[2]);

    updateFreeTriangles();
    computeBoundingBox();
    buildTriangleRenderData();
    buildWireframeRenderData();
    buildNormalRenderData();
    // Two consecutive rows of the table share a diagonal and form one side: t = 0 joins {0, 3, 2}
    // and {2, 1, 0}, the side on the corners 0 to 3. Six faces result, and no triangle stays free.
    for (geometry3D::TriangleIndex t = 0; t < 12; t += 2)
        addFace({t, t + 1});
}

void Surface::setQuad(const QVector<geometry3D::Point>& points)
{
    if (points.size() != 4)
        return;
    // The coordinates follow the corner order of the indices below: point 3 gets (0, 0), point 2
    // (1, 0), point 1 (1, 1) and point 0 (0, 1). Points 3 and 1 lie on the shared diagonal and
    // have the same values in both triangles.
    const QVector<basic::TriangleUV> uvs {makeUV(0, 0, 1, 0, 1, 1), makeUV(0, 0, 1, 1, 0, 1)};
    setTriangles(points, {3, 2, 1, 3, 1, 0}, uvs, readMergeTolerance);
    addFace({0, 1});
}

void Surface::updateFreeTriangles()
{
    // Without information words every triangle is free: nothing is listed.
    if (m_triangleInfo.isEmpty()) {
        m_freeTriangles = QVector<geometry3D::TriangleIndex>();
        // The count alone stands for the list 0 to count - 1, which getFreeTriangles makes on
        // request.
        m_allFreeCount = m_triangles.size();
        return;
    }
    // A negative count tells the getters to use the stored list.
    m_allFreeCount = -1;
    // Counted first and built at their exact size: clear() would keep the former capacity,
    // which after computeFaces is mostly that of triangles no longer free.
    auto isFree = [](quint32 info) { return (info & (InFace | InPolygon)) == 0; };
    QVector<geometry3D::TriangleIndex> free;
    free.reserve(int(std::count_if(m_triangleInfo.cbegin(), m_triangleInfo.cend(), isFree)));
    for (int i = 0; i < m_triangleInfo.size(); ++i) {
        if (isFree(m_triangleInfo.at(i)))
            free.append(geometry3D::TriangleIndex(i));
    }
    m_freeTriangles.swap(free);
}

QVector<geometry3D::TriangleIndex> Surface::getFreeTriangles() const
{
    if (m_allFreeCount < 0)
        return m_freeTriangles;
    // A count of 3 gives the list 0, 1, 2.
    QVector<geometry3D::TriangleIndex> all(m_allFreeCount);
    std::iota(all.begin(), all.end(), geometry3D::TriangleIndex(0));
    return all;
}

int Surface::getFreeTriangleCount() const
{
    return m_allFreeCount < 0 ? m_freeTriangles.size() : m_allFreeCount;
}

// Recomputes the normals from the present vertices, to be called after these have moved.
void Surface::computeTriangleNormals()
{
    for (int i = 0; i < m_triangles.size(); ++i) {
        const Triangle& t = m_triangles.at(i);
        const geometry3D::Point* a = getVertex(int(t.a));
        const geometry3D::Point* b = getVertex(int(t.b));
        const geometry3D::Point* c = getVertex(int(t.c));
        const geometry3D::Normal normal
            = a && b && c ? geometry3D::triangleNormal(*a, *b, *c) : geometry3D::Normal();
        // Normals that stay as they are stay shared with the render mesh that holds them.
        const geometry3D::Normal& old = m_triangleNormals.at(i);
        // Writing through the index operator makes QVector copy its data while it is shared, so
        // the first changed normal costs a copy and a surface without changes costs none.
        if (old.x != normal.x || old.y != normal.y || old.z != normal.z)
            m_triangleNormals[i] = normal;
    }
    buildNormalRenderData();
}

int Surface::getFaceTriangleCount() const
{
    int count = 0;
    for (const Face& face : m_faces)
        count += face.triangles.size();
    return count;
}

int Surface::getPolygonTriangleCount() const
{
    int count = 0;
    for (const Polygon& polygon : m_polygons)
        count += polygon.triangles.size();
    return count;
}

const Surface::Polygon* Surface::getPolygon(int index) const
{
    // An index out of range gives null. The pointer holds only as long as the list of polygons is
    // not changed.
    return index >= 0 && index < m_polygons.size() ? &m_polygons.at(index) : nullptr;
}

const Surface::Face* Surface::getFace(int index) const
{
    return index >= 0 && index < m_faces.size() ? &m_faces.at(index) : nullptr;
}

// Gives write access, which may first copy data shared with a render mesh. A change made through
// the pointer does not update the normal, the circumference or the render data.
Surface::Triangle* Surface::getTriangle(int index)
{
    return index >= 0 && index < m_triangles.size() ? &m_triangles[index] : nullptr;
}

geometry3D::Normal* Surface::getTriangleNormal(int index)
{
    return index >= 0 && index < m_triangleNormals.size() ? &m_triangleNormals[index] : nullptr;
}

bool Surface::isCompositePart() const
{
    // An opening is not a composite part, even when its parent is a surface.
    if (m_opening)
        return false;
    model::IContainer* parent = getParent();
    return parent && dynamic_cast<Surface*>(parent->getObject()) != nullptr;
}

bool Surface::hasCompositeParts() const
{
    return childCount() > 0;
}

// Counts the children that are not openings, so a surface with three children of which one is an
// opening gives 2. hasCompositeParts relies on this.
int Surface::childCount() const
{
    int count = 0;
    // The qualified call gets the full number of children; unqualified, it would call this method
    // again.
    for (int i = 0; i < model::IContainer::childCount(); ++i) {
        const auto* element = dynamic_cast<const GeometricElement*>(childAt(i));
        if (!element || !element->isOpening())
            ++count;
    }
    return count;
}

void Surface::transform(const geometry3D::STR& str)
{
    // A shared shape's placement moves with the vertices.
    if (m_sharedPlacement)
        m_sharedPlacement->placement = transformedPlacement(m_sharedPlacement->placement, str);
    // Held render data are made again at their release: the meshes drawn until then keep
    // the vertices where they were.
    if (m_renderHeld)
        keepDrawnMeshes();
    GeometricElement::transform(str);
    geometryChanged();
    rebuildRenderData();
}

// Moves just the vertices and what is derived from them. The shared placement and the oriented
// boxes are left to transformBoxes, whereas transform moves the placement itself.
void Surface::transformMesh(const geometry3D::STR& str)
{
    if (m_renderHeld)
        keepDrawnMeshes();
    for (int i = 0; i < getVertexCount(); ++i)
        str.transform(*getVertex(i));
    // A box is recomputed only if there is one; otherwise none is made here.
    if (peekBoundingBox())
        computeBoundingBox();
    geometryChanged();
    rebuildRenderData();
}

void Surface::transformBoxes(const geometry3D::STR& str)
{
    if (m_sharedPlacement)
        m_sharedPlacement->placement = transformedPlacement(m_sharedPlacement->placement, str);
    // The box of the vertices came up to date with them; what moves the oriented boxes
    // computes it again, to the same values.
    if (peekOBB() || peekPlanOBB())
        GeometryBoundedElement::transform(str);
}

// The normals come first so that the render data is built from the new ones.
void Surface::rebuildRenderData()
{
    computeTriangleNormals();
    buildRenderData();
}

void Surface::buildRenderData()
{
    buildTriangleRenderData();
    buildWireframeRenderData();
    buildNormalRenderData();
    buildEdgeRenderData();
}

void Surface::permuteAxes(int a, int b, int c)
{
    GeometricElement::permuteAxes(a, b, c);
    // A cached box no longer encloses the reordered vertices.
    if (peekBoundingBox())
        computeBoundingBox();
    // The base class has reordered the coordinates by now, so the circumference, the normals and
    // the render data have to follow.
    geometryChanged();
    rebuildRenderData();
}

QVariantMap Surface::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = GeometricElement::toVariantMap(excludeKeys);
    const QString typeKey = QStringLiteral("ElementType");
    if (!excludeKeys.contains(typeKey))
        map.insert(typeKey, m_opening ? QStringLiteral("opening") : QStringLiteral("surface"));
    return map;
}

// Writes flat lists that geometryFromVariantMap reads back: three numbers per vertex, three per
// triangle and six texture values per triangle. A box with 8 vertices and 12 triangles gives 24
// and 36 numbers, and 72 more if it has texture coordinates.
QVariantMap Surface::geometryToVariantMap() const
{
    QVariantList vertexList;
    vertexList.reserve(getVertexCount() * 3);
    for (int i = 0; i < getVertexCount(); ++i) {
        const geometry3D::Point* p = getVertex(i);
        vertexList << p->x << p->y << p->z;
    }
    QVariantList triangleList;
    triangleList.reserve(m_triangles.size() * 3);
    for (const Triangle& t : m_triangles)
        triangleList << t.a << t.b << t.c;

    QVariantMap map {{vertexListKey, vertexList}, {triangleListKey, triangleList}};
    if (hasTextureCoordinates()) {
        QVariantList uvList;
        uvList.reserve(m_triangleUVs.size() * 6);
        for (const basic::TriangleUV& uv : m_triangleUVs) {
            for (const basic::TriangleUV::Corner& corner : uv.corners)
                uvList << double(corner.u) << double(corner.v);
        }
        map.insert(uvKey, uvList);
    }
    return map;
}

bool Surface::geometryFromVariantMap(const QVariantMap& map)
{
    // Without a vertex list the surface stays as it was; this is the only case that returns false.
    if (!map.contains(vertexListKey))
        return false;

    const QVector<geometry3D::Point> points
        = pointsFromVariantList(map.value(vertexListKey).toList());

    const QVariantList uvList = map.value(map.contains(uvKey) ? uvKey : uvKeyUpperCase).toList();
    QVector<basic::TriangleUV> uvs;
    uvs.reserve(uvList.size() / 6);
    // Six values make one triangle's coordinates and an incomplete group at the end is ignored: 13
    // values give two entries.
    for (int i = 0; i + 5 < uvList.size(); i += 6) {
        basic::TriangleUV uv;
        for (int corner = 0; corner < 3; ++corner) {
            uv.corners[corner].u = basic::plainFloat(uvList.at(i + 2 * corner));
            uv.corners[corner].v = basic::plainFloat(uvList.at(i + 2 * corner + 1));
        }
        uvs.append(uv);
    }

    const QVariantList triangleList = map.value(triangleListKey).toList();
    // A dropped triangle takes its texture coordinates with it, so the others stay aligned.
    const bool uvsPerTriangle = uvs.size() == triangleList.size() / 3;
    QVector<quint32> indices;
    QVector<basic::TriangleUV> keptUVs;
    indices.reserve(triangleList.size());
    for (int i = 0; i + 2 < triangleList.size(); i += 3) {
        const quint32 corners[3] = {basic::plainUnsigned(triangleList.at(i)),
            basic::plainUnsigned(triangleList.at(i + 1)),
            basic::plainUnsigned(triangleList.at(i + 2))};
        // Sorted out before setTriangles, so that indices and kept texture coordinates reach it
        // with matching lengths.
        if (corners[0] < quint32(points.size()) && corners[1] < quint32(points.size())
            && corners[2] < quint32(points.size())) {
            indices << corners[0] << corners[1] << corners[2];
            if (uvsPerTriangle)
                keptUVs.append(uvs.at(i / 3));
        }
    }

    // If the texture coordinates did not fit the triangles, keptUVs is empty and the surface gets
    // none. The merge may renumber vertices and drop collapsed triangles.
    setTriangles(points, indices, keptUVs, readMergeTolerance);
    return true;
}

// Empties the triangles and their groups but not the free triangles; the bulk setters call
// updateFreeTriangles once the new triangles are in.
void Surface::clearTriangles()
{
    m_faces.clear();
    m_polygons.clear();
    // Replaced rather than cleared: a render mesh may hold them, and clearing would copy them.
    m_triangles = QVector<Triangle>();
    m_triangleNormals = QVector<geometry3D::Normal>();
    m_triangleInfo = QVector<quint32>();
    // Texture coordinates belong to the triangles they were given with; kept beyond them they
    // would no longer be one per triangle.
    m_triangleUVs.clear();
    geometryChanged();
}

void Surface::geometryChanged()
{
    // A circumference cannot be negative, so -1 marks the cached value as not known.
    m_circumference = -1.0;
}

} // namespace domainGeometry3D
