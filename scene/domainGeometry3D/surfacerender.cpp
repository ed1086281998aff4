/*
 * Turns a surface's triangles and edges into meshes of the render-object registry: the faces, the
 * edge lines and, on request, a wireframe and the normals. Each build step deletes its old mesh,
 * makes the new one and sends a geometry notification. While render data is held, a build step
 * only records that it is due; the arrays can then be prepared, or some meshes made ahead, before
 * the release builds what remains. Flat triangle meshes and edge meshes may be deferred: they read
 * the surface's vertices later, so they must be realised before those vertices are replaced.
 */
#include "material.h"
#include "surface.h"

#include <basic/singletons.h>

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <vector>

namespace domainGeometry3D {

namespace {

// The standard line materials of the render-material table drawn for the wireframe (black,
// width 2) and the normals (red, width 2).
constexpr int blackLineSlot = 3;
constexpr int redLineSlot = 4;
// Line meshes do not count toward the render object's box.
constexpr quint32 auxiliaryMesh = xqtgl::RenderMesh::Auxiliary;

// One length is shared by all surfaces. Normal meshes take it when they are built, so a change
// shows only in those built afterwards.
double& displayedNormalLength()
{
    static double length = 1.0;
    return length;
}

void resetNormalDisplayLength()
{
    displayedNormalLength() = 1.0;
}

const basic::SingletonResetRegistrar resetRegistrar(&resetNormalDisplayLength);

void appendPosition(std::vector<float>& target, const geometry3D::Point& p)
{
    target.push_back(float(p.x));
    target.push_back(float(p.y));
    target.push_back(float(p.z));
}

// One output vertex of the welded triangle mesh: its vertex index and the corner's normal and
// texture coordinates. Corners are compared component by component, as floats.
struct WeldedCorner
{
    quint32 vertex;
    geometry3D::Normal normal;
    basic::TriangleUV::Corner uv;

    // The comparison is exact, without a tolerance. A corner with a NaN component matches nothing,
    // not even itself, and so gets an output vertex of its own each time.
    bool matches(const WeldedCorner& other) const
    {
        return vertex == other.vertex && normal.x == other.normal.x && normal.y == other.normal.y
            && normal.z == other.normal.z && uv.u == other.uv.u && uv.v == other.uv.v;
    }
};

// The point as x, y, z floats at out; the origin for none (a vertex no longer there).
void putPosition(const geometry3D::Point* p, float* out)
{
    out[0] = p ? float(p->x) : 0.0f;
    out[1] = p ? float(p->y) : 0.0f;
    out[2] = p ? float(p->z) : 0.0f;
}

// The element's vertices as x, y, z floats.
std::vector<float> vertexPositions(const GeometricElement& element)
{
    std::vector<float> positions;
    positions.reserve(size_t(element.getVertexCount()) * 3);
    for (int v = 0; v < element.getVertexCount(); ++v)
        appendPosition(positions, *element.getVertex(v));
    return positions;
}

// What a flat triangle mesh reads its positions from when it is first asked for them: the
// element's vertices. It holds the triangles, normals and texture coordinates the mesh draws.
class FlatMeshSource final : public xqtgl::VertexSource
{
public:
    FlatMeshSource(const GeometricElement& element, std::shared_ptr<const void> arrays,
        const quint32* indices, quint32 indexCount)
        : m_element(element)
        , m_arrays(std::move(arrays))
        , m_indices(indices)
        , m_indexCount(indexCount)
    {
    }

    // Reads the vertices as they are at the time of the call, not as they were when the mesh was
    // made. out must have room for three floats per vertex.
    void positions(quint32 first, quint32 count, float* out) const override
    {
        for (quint32 v = first; v < first + count; ++v, out += 3)
            putPosition(m_element.getVertex(int(v)), out);
    }

    bool indices(quint32* out, quint32 count) const override
    {
        // The copy below takes its length from the caller, so any other count is refused before it
        // could run past the stored triangles.
        if (count != m_indexCount)
            return false;
        std::copy(m_indices, m_indices + count, out);
        return true;
    }

private:
    // Held by reference: the element must still exist whenever the mesh asks for its positions.
    const GeometricElement& m_element;
    // m_indices points into these arrays; sharing their ownership keeps the pointer valid for as
    // long as the source lives.
    const std::shared_ptr<const void> m_arrays;
    const quint32* const m_indices;
    const quint32 m_indexCount;
};

} // namespace

// The edges' vertices are numbered in the order the edges first name them, each once.
class Surface::EdgeSource final : public xqtgl::VertexSource
{
public:
    EdgeSource(const Surface& surface, QVector<Edge> edges, std::vector<quint32> vertices)
        : m_surface(surface)
        , m_edges(std::move(edges))
        , m_vertices(std::move(vertices))
    {
    }

    quint32 vertexCount() const { return quint32(m_vertices.size()); }
    quint32 indexCount() const { return quint32(m_edges.size()) * 2; }

    // Mesh vertex v is looked up through m_vertices, so only vertices that an edge names are read.
    void positions(quint32 first, quint32 count, float* out) const override
    {
        for (quint32 v = first; v < first + count; ++v, out += 3)
            putPosition(m_surface.getVertex(int(m_vertices[v])), out);
    }

    bool indices(quint32* out, quint32 count) const override
    {
        if (count != indexCount())
            return false;
        // The inverse of m_vertices, from surface vertex to mesh vertex. Edges (7,2) and (2,5)
        // give m_vertices {7,2,5}, so numbers holds 0 at 7, 1 at 2 and 2 at 5, and the indices
        // come out as 0,1,1,2.
        std::vector<quint32> numbers(size_t(m_surface.getVertexCount()), 0);
        for (quint32 v = 0; v < vertexCount(); ++v) {
            // The surface may have fewer vertices now than when the source was made. Since every
            // edge end is listed in m_vertices, this check also covers the lookups by edge below.
            if (m_vertices[v] >= numbers.size())
                return false;
            numbers[m_vertices[v]] = v;
        }
        for (const Edge& edge : m_edges) {
            *out++ = numbers[edge.first];
            *out++ = numbers[edge.second];
        }
        return true;
    }

private:
    const Surface& m_surface;
    const QVector<Edge> m_edges;
    // The surface's vertex of each vertex of the mesh.
    const std::vector<quint32> m_vertices;
};

double Surface::normalDisplayLength()
{
    return displayedNormalLength();
}

void Surface::setNormalDisplayLength(double length)
{
    displayedNormalLength() = length;
}

// Zero stands for no mesh. The handle is cleared along with the deletion, so a builder that then
// makes nothing leaves no stale handle behind.
void Surface::releaseMesh(quint32& mesh)
{
    if (mesh)
        xqtgl::RenderObjects::instance().deleteMesh(getRenderObjectId(), mesh);
    mesh = 0;
}

// Ends the hold and builds what was recorded, in the fixed order triangles, edges, wireframe,
// normals. The flag must go first: with it still set, the build methods would only record
// themselves again through holding().
void Surface::releaseRenderData()
{
    m_renderHeld = false;
    const quint8 placed = m_placedMeshes;
    m_placedMeshes = 0;
    // These meshes were already made during the hold; only the notification that their build step
    // would have sent is still due, one for each kind.
    for (const HeldMesh mesh : {HeldTriangles, HeldEdges}) {
        if (placed & mesh)
            notifyGeometryChanged();
    }
    const quint8 held = m_heldMeshes;
    m_heldMeshes = 0;
    if (held & HeldTriangles)
        buildTriangleRenderData();
    if (held & HeldEdges)
        buildEdgeRenderData();
    if (held & HeldWireframe)
        buildWireframeRenderData();
    if (held & HeldNormals)
        buildNormalRenderData();
    // Dropped only now, because the triangle and edge builds above take their arrays from it.
    m_preparedMeshes.reset();
}

// Computes the arrays for the held triangle and edge meshes without making any mesh; the later
// build takes them instead of computing them again. The has flags tell a result that was prepared
// and came out empty from one that was not prepared.
void Surface::prepareHeldRenderData()
{
    if (!m_renderHeld)
        return;
    auto prepared = std::make_unique<PreparedMeshes>();
    if (m_heldMeshes & HeldTriangles) {
        prepared->triangles = triangleMeshArrays();
        prepared->hasTriangles = true;
    }
    if (m_heldMeshes & HeldEdges) {
        prepared->edges = edgeMeshSource();
        prepared->hasEdges = true;
    }
    m_preparedMeshes = std::move(prepared);
}

// Goes a step further than the other overload and makes the meshes themselves, triangles at slot
// and edges at slot + 1 of the reservation. Wherever it returns early, the prepared arrays stay in
// place and releaseRenderData builds from them as usual.
void Surface::prepareHeldRenderData(xqtgl::MeshReservation& reservation, size_t slot)
{
    prepareHeldRenderData();
    // Meshes made on the thread that hands them over come after those already there, and the
    // boxes' outlines are made there.
    if (!m_preparedMeshes || m_triangleMesh || m_edgeMesh || m_wireframeMesh || m_normalMesh
        || peekOBB() || peekPlanOBB()) {
        return;
    }
    PreparedMeshes& prepared = *m_preparedMeshes;
    const quint8 placed = m_heldMeshes & (HeldTriangles | HeldEdges);
    const MeshArrays& triangles = prepared.triangles;
    // Welded arrays are left for the release, where buildTriangleRenderData also decides whether
    // they go to a shared shape. The edges then wait too, so that the triangles still come first.
    if (!placed || ((placed & HeldTriangles) && triangles.valid && !triangles.flat)) {
        return;
    }
    const Material* material = getMaterial();
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    if ((placed & HeldTriangles) && triangles.valid) {
        // Made here, the mesh has its copy of the positions at once: the thread that hands it
        // over need not touch the surface.
        const FlatMeshArrays& flat = *triangles.flat;
        const std::vector<float> positions = vertexPositions(*this);
        m_triangleMesh = objects.createFlatMesh(reservation, slot, getRenderObjectId(),
            xqtgl::RenderObjects::prepareFlatMesh(positions.data(), triangles.vertexCount,
                reinterpret_cast<const quint32*>(flat.triangles.constData()),
                quint32(flat.triangles.size()) * 3,
                reinterpret_cast<const float*>(flat.normals.constData()), flat.cornerTexCoords(),
                triangles.flat),
            material ? material->getRenderMaterial() : 0, TriangleMeshKind, 0);
    }
    if ((placed & HeldEdges) && prepared.edges) {
        // The counts are read through this reference because the order of argument evaluation is
        // unspecified: prepared.edges may already be moved from when they are needed.
        const EdgeSource& edges = *prepared.edges;
        m_edgeMesh = objects.createDeferredMesh(reservation, slot + 1, getRenderObjectId(),
            xqtgl::Lines, edges.vertexCount(), edges.indexCount(), std::move(prepared.edges),
            material ? material->getLineRenderMaterial() : 0, EdgeMeshKind, auxiliaryMesh);
    }
    // A kind counts as placed even when it had nothing to draw, as with a surface without
    // triangles; the release then just sends its notification. Wireframe and normals, if held,
    // stay held and are built at the release.
    m_placedMeshes = placed;
    m_heldMeshes &= quint8(~placed);
    m_preparedMeshes.reset();
}

// Asked by each build method before it does anything. True means that the surface is held and the
// mesh is recorded for the release, so the caller must return; false means build now.
bool Surface::holding(HeldMesh mesh)
{
    if (!m_renderHeld)
        return false;
    // Meshes made before this change are made again, in their order.
    m_heldMeshes |= m_placedMeshes;
    // Moved back to held, these kinds are rebuilt at the release, and the build deletes the mesh
    // made earlier.
    m_placedMeshes = 0;
    m_heldMeshes |= mesh;
    // Arrays made before this change are no longer those of the mesh.
    if (m_preparedMeshes)
        m_preparedMeshes.reset();
    return true;
}

// Counts distinct vertices rather than corners: triangles (0,1,2) and (0,2,3) count 3 and then 1
// more, which is true for 4 vertices and false for 5. An index out of range also gives false,
// which keeps such a surface off the flat path.
bool Surface::everyVertexUsed() const
{
    std::vector<char> used(size_t(getVertexCount()), 0);
    size_t count = 0;
    for (const Triangle& triangle : m_triangles) {
        for (int k = 0; k < 3; ++k) {
            const quint32 vertex = triangle.corner(k);
            if (vertex >= used.size())
                return false;
            if (!used[vertex]) {
                used[vertex] = 1;
                ++count;
            }
        }
    }
    return count == used.size();
}

// Yields flat arrays, welded arrays or, with valid left false, nothing to draw: that is the result
// for no triangles and for a corner whose vertex is missing. It changes nothing in the surface, so
// it can run ahead of the build.
Surface::MeshArrays Surface::triangleMeshArrays() const
{
    static_assert(sizeof(Triangle) == 3 * sizeof(quint32)
            && sizeof(geometry3D::Normal) == 3 * sizeof(float)
            && sizeof(basic::TriangleUV) == 6 * sizeof(float),
        "a flat render mesh reads triangles, normals and texture coordinates as arrays of "
        "numbers");
    MeshArrays arrays;
    if (m_triangles.isEmpty())
        return arrays;
    const bool textured = hasTextureCoordinates();
    // The flat mesh draws the same corners as the welded arrays below, from far less memory:
    // positions of its own, the triangles, normals and texture coordinates not copied. A vertex
    // that no triangle uses would count in the mesh's box and in region selection.
    if (!m_sharedPlacement && m_triangleNormals.size() == m_triangles.size()
        && (!textured || m_triangleUVs.size() == m_triangles.size()) && everyVertexUsed()) {
        const int vertexCount = getVertexCount();
        // Qt's vectors share their data until one side is modified. If the surface changes its
        // triangles later, it detaches, and the mesh's arrays keep their contents and addresses.
        arrays.flat = std::make_shared<const FlatMeshArrays>(
            FlatMeshArrays {m_triangles, m_triangleNormals, m_triangleUVs});
        arrays.vertexCount = quint32(vertexCount);
        arrays.valid = true;
        return arrays;
    }
    // At most one output vertex per corner.
    const size_t cornerCount = size_t(m_triangles.size()) * 3;
    arrays.indices.reserve(cornerCount);
    arrays.positions.reserve(cornerCount * 3);
    arrays.normals.reserve(cornerCount * 3);
    if (textured)
        arrays.texCoords.reserve(cornerCount * 2);
    // The output vertices made for each element vertex, chained from the newest: corners
    // that share vertex, normal and texture coordinates share an output vertex.
    std::vector<WeldedCorner> corners;
    corners.reserve(cornerCount);
    // Entry -1 means that no output vertex exists yet for that element vertex, and it also ends
    // each chain in previousOfCorner.
    std::vector<int> newestOfVertex(size_t(getVertexCount()), -1);
    std::vector<int> previousOfCorner;
    previousOfCorner.reserve(cornerCount);
    for (int t = 0; t < m_triangles.size(); ++t) {
        const Triangle& triangle = m_triangles.at(t);
        for (int k = 0; k < 3; ++k) {
            const quint32 vertex = triangle.corner(k);
            const geometry3D::Point* position = getVertex(int(vertex));
            // One missing vertex gives up the whole mesh. The test must come before newestOfVertex
            // is indexed with the same number.
            if (!position)
                return MeshArrays();
            const WeldedCorner corner {vertex, m_triangleNormals.at(t),
                textured ? m_triangleUVs.at(t).corners[k] : basic::TriangleUV::Corner()};
            // Say vertex 5 already has output vertex 0 and a second triangle brings another
            // normal, making output vertex 3. Then newestOfVertex[5] is 3, previousOfCorner[3] is
            // 0 and previousOfCorner[0] is -1, so a third corner is compared with 3 and then 0.
            int found = newestOfVertex[vertex];
            while (found >= 0 && !corners[size_t(found)].matches(corner))
                found = previousOfCorner[size_t(found)];
            if (found < 0) {
                found = int(corners.size());
                corners.push_back(corner);
                // The old head must be stored before the next line replaces it; the other way
                // round the new entry would link to itself and the search above could loop
                // forever.
                previousOfCorner.push_back(newestOfVertex[vertex]);
                newestOfVertex[vertex] = found;
                appendPosition(arrays.positions, *position);
                arrays.normals.push_back(corner.normal.x);
                arrays.normals.push_back(corner.normal.y);
                arrays.normals.push_back(corner.normal.z);
                if (textured) {
                    arrays.texCoords.push_back(corner.uv.u);
                    arrays.texCoords.push_back(corner.uv.v);
                }
            }
            arrays.indices.push_back(quint32(found));
        }
    }
    arrays.vertexCount = quint32(corners.size());
    arrays.valid = true;
    return arrays;
}

// Collects the vertices that the edges use, in order of first mention. Null means that there is no
// edge mesh: either there are no edges, or at least one edge names a missing vertex, in which case
// none of them is drawn.
std::shared_ptr<const Surface::EdgeSource> Surface::edgeMeshSource() const
{
    if (m_edges.isEmpty())
        return nullptr;
    std::vector<quint32> vertices;
    std::vector<char> named(size_t(getVertexCount()), 0);
    for (const Edge& edge : qAsConst(m_edges)) {
        // Edges are kept through setTriangles until computeEdges replaces them; the ones
        // that name no vertex of the new mesh are not drawn.
        if (!getVertex(int(edge.first)) || !getVertex(int(edge.second)))
            return nullptr;
        for (const quint32 vertex : {edge.first, edge.second}) {
            if (!named[vertex]) {
                named[vertex] = 1;
                vertices.push_back(vertex);
            }
        }
    }
    return std::make_shared<const EdgeSource>(*this, m_edges, std::move(vertices));
}

// Has to be called before the vertices are replaced, while the deferred triangle and edge meshes
// can still read the old ones. The wireframe and normal meshes are made with their positions and
// need no such step.
void Surface::keepDrawnMeshes() const
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    for (const quint32 mesh : {m_triangleMesh, m_edgeMesh}) {
        if (mesh)
            objects.realiseMesh(mesh);
    }
}

void Surface::buildTriangleRenderData()
{
    if (holding(HeldTriangles))
        return;
    // Sets m_triangleMesh to zero, which the last branch below relies on to see whether a mesh has
    // been made yet.
    releaseMesh(m_triangleMesh);
    const Material* material = getMaterial();
    const int renderMaterial = material ? material->getRenderMaterial() : 0;
    const MeshArrays arrays = m_preparedMeshes && m_preparedMeshes->hasTriangles
        ? std::move(m_preparedMeshes->triangles)
        : triangleMeshArrays();
    // createPlacedMesh is given no texture coordinates, so a textured surface gets a mesh of its
    // own. The same happens when the call yields zero: the last branch then builds the ordinary
    // mesh from these arrays.
    if (arrays.valid && m_sharedPlacement && arrays.texCoords.empty()) {
        m_triangleMesh = m_sharedPlacement->shape->createPlacedMesh(getRenderObjectId(),
            m_sharedPlacement->placement, arrays.positions.data(), arrays.normals.data(),
            arrays.vertexCount, arrays.indices.data(), quint32(arrays.indices.size()),
            renderMaterial, TriangleMeshKind, 0);
    }
    if (arrays.valid && arrays.flat) {
        // The positions are read from the vertices when the mesh is first drawn or asked for:
        // until then the registry holds no copy of them.
        const FlatMeshArrays& flat = *arrays.flat;
        // Triangles are read as a plain run of numbers, three for each, as the static_assert in
        // triangleMeshArrays guarantees: two triangles give 6 indices.
        const auto* indices = reinterpret_cast<const quint32*>(flat.triangles.constData());
        const quint32 indexCount = quint32(flat.triangles.size()) * 3;
        m_triangleMesh = xqtgl::RenderObjects::instance().createDeferredFlatMesh(
            getRenderObjectId(), arrays.vertexCount, indices, indexCount,
            reinterpret_cast<const float*>(flat.normals.constData()), flat.cornerTexCoords(),
            std::make_shared<const FlatMeshSource>(*this, arrays.flat, indices, indexCount),
            renderMaterial, TriangleMeshKind, 0);
    } else if (arrays.valid && !m_triangleMesh) {
        m_triangleMesh = xqtgl::RenderObjects::instance().createMesh(getRenderObjectId(),
            xqtgl::Triangles, arrays.positions.data(), arrays.normals.data(),
            arrays.texCoords.empty() ? nullptr : arrays.texCoords.data(), arrays.vertexCount,
            arrays.indices.data(), quint32(arrays.indices.size()), renderMaterial, TriangleMeshKind,
            0);
    }
    // Sent even when no mesh was made, since the old one may just have been deleted.
    notifyGeometryChanged();
}

// A null shape returns the surface to a mesh of its own. The triangles are rebuilt either way,
// because the shape decides between flat and welded arrays; during a hold this only records the
// rebuild and drops arrays prepared earlier.
void Surface::setSharedRenderShape(
    std::shared_ptr<SharedRenderShape> shape, const ShapePlacement& placement)
{
    if (shape)
        m_sharedPlacement.reset(new SharedPlacement {std::move(shape), placement});
    else
        m_sharedPlacement.reset();
    buildTriangleRenderData();
}

std::shared_ptr<SharedRenderShape> Surface::sharedRenderShape() const
{
    return m_sharedPlacement ? m_sharedPlacement->shape : nullptr;
}

// Without a shared shape the result is the 4 by 4 identity, which moves nothing.
ShapePlacement Surface::sharedRenderPlacement() const
{
    if (m_sharedPlacement)
        return m_sharedPlacement->placement;
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void Surface::buildEdgeRenderData()
{
    if (holding(HeldEdges))
        return;
    releaseMesh(m_edgeMesh);
    std::shared_ptr<const EdgeSource> edges = m_preparedMeshes && m_preparedMeshes->hasEdges
        ? std::move(m_preparedMeshes->edges)
        : edgeMeshSource();
    // The prepared source has been taken. Were the flag left set, another build before the
    // prepared data is dropped would find a null pointer and take it for a surface without edges.
    if (m_preparedMeshes)
        m_preparedMeshes->hasEdges = false;
    if (edges) {
        // The mesh reads the vertices and edges when it is first drawn or asked for: until
        // then the registry holds no copy of them.
        const Material* material = getMaterial();
        // Both counts are read before the call, because edges is moved into one of its arguments
        // and could be null by the time the others are evaluated.
        const quint32 vertexCount = edges->vertexCount();
        const quint32 indexCount = edges->indexCount();
        m_edgeMesh = xqtgl::RenderObjects::instance().createDeferredMesh(getRenderObjectId(),
            xqtgl::Lines, vertexCount, indexCount, std::move(edges),
            material ? material->getLineRenderMaterial() : 0, EdgeMeshKind, auxiliaryMesh);
    }
    notifyGeometryChanged();
}

void Surface::buildWireframeRenderData()
{
    // The wanted flag is tested first, so a wireframe nobody asked for is not recorded during a
    // hold either.
    if (!m_wireframeWanted || holding(HeldWireframe))
        return;
    releaseMesh(m_wireframeMesh);
    if (!m_triangles.isEmpty()) {
        std::vector<float> positions;
        positions.reserve(size_t(getVertexCount()) * 3);
        for (int i = 0; i < getVertexCount(); ++i)
            appendPosition(positions, *getVertex(i));
        std::vector<quint32> indices;
        // Three lines of two ends per triangle: (0,1,2) becomes 0,1, 1,2, 2,0. A side shared by
        // two triangles is listed twice.
        indices.reserve(size_t(m_triangles.size()) * 6);
        for (const Triangle& t : qAsConst(m_triangles)) {
            for (const quint32 index : {t.a, t.b, t.b, t.c, t.c, t.a})
                indices.push_back(index);
        }
        m_wireframeMesh = xqtgl::RenderObjects::instance().createMesh(getRenderObjectId(),
            xqtgl::Lines, positions.data(), nullptr, nullptr, quint32(getVertexCount()),
            indices.data(), quint32(indices.size()),
            xqtgl::RenderMaterials::instance().defaultSlot(blackLineSlot), WireframeMeshKind,
            auxiliaryMesh);
    }
    notifyGeometryChanged();
}

// Draws one line per triangle, from its centroid along its stored normal. Like the wireframe, it
// does nothing until prepareSelectionRenderData has asked for it.
void Surface::buildNormalRenderData()
{
    if (!m_normalsWanted || holding(HeldNormals))
        return;
    releaseMesh(m_normalMesh);
    if (!m_triangles.isEmpty()) {
        const double length = normalDisplayLength();
        std::vector<float> positions;
        // Each triangle adds two points of three floats, which it shares with no other triangle.
        positions.reserve(size_t(m_triangles.size()) * 6);
        std::vector<quint32> indices;
        indices.reserve(size_t(m_triangles.size()) * 2);
        for (int t = 0; t < m_triangles.size(); ++t) {
            const Triangle& triangle = m_triangles.at(t);
            const geometry3D::Point* a = getVertex(int(triangle.a));
            const geometry3D::Point* b = getVertex(int(triangle.b));
            const geometry3D::Point* c = getVertex(int(triangle.c));
            // A missing vertex leaves the surface without a normal mesh. The old one is already
            // deleted, so the notification must still go out.
            if (!a || !b || !c)
                return notifyGeometryChanged();
            const geometry3D::Point centroid = geometry3D::triangleCentroid(*a, *b, *c);
            const geometry3D::Normal& n = m_triangleNormals.at(t);
            appendPosition(positions, centroid);
            // With centroid (1,1,0), normal (0,0,1) and length 2 the line ends at (1,1,2).
            appendPosition(positions,
                centroid + geometry3D::Point(double(n.x), double(n.y), double(n.z)) * length);
            // Triangle t owns points 2t and 2t + 1, so triangle 3 draws from point 6 to 7. This
            // holds because no triangle is skipped in this loop.
            indices.push_back(quint32(2 * t));
            indices.push_back(quint32(2 * t + 1));
        }
        m_normalMesh = xqtgl::RenderObjects::instance().createMesh(getRenderObjectId(),
            xqtgl::Lines, positions.data(), nullptr, nullptr, quint32(positions.size() / 3),
            indices.data(), quint32(indices.size()),
            xqtgl::RenderMaterials::instance().defaultSlot(redLineSlot), NormalMeshKind,
            auxiliaryMesh);
    }
    notifyGeometryChanged();
}

// The first request sets the flag and builds; a repeated one does nothing, because later builds
// see the flag and keep the mesh up to date. The flag must be set before the call, or the build
// would return at once.
void Surface::prepareSelectionRenderData(bool tessellation, bool normals)
{
    if (tessellation && !m_wireframeWanted) {
        m_wireframeWanted = true;
        buildWireframeRenderData();
    }
    if (normals && !m_normalsWanted) {
        m_normalsWanted = true;
        buildNormalRenderData();
    }
}

// Swaps the material on the existing triangle and edge meshes without rebuilding them; a null
// material gives 0, as in the builds. Meshes still held read the surface's material when they are
// built, and the wireframe and normals use fixed line materials, so neither is touched here.
void Surface::onMaterialChanged(Material* material)
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    if (m_triangleMesh)
        objects.setBaseMaterial(m_triangleMesh, material ? material->getRenderMaterial() : 0);
    if (m_edgeMesh)
        objects.setBaseMaterial(m_edgeMesh, material ? material->getLineRenderMaterial() : 0);
}

} // namespace domainGeometry3D
