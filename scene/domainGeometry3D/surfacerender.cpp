#include "material.h"
#include "surface.h"

#include <basic/singletons.h>

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <array>
#include <vector>

namespace domainGeometry3D {

namespace {

// The standard line materials of the render-material table drawn for the wireframe (black,
// width 2) and the normals (red, width 2).
constexpr int blackLineSlot = 3;
constexpr int redLineSlot = 4;
// Line meshes do not count toward the render object's box.
constexpr quint32 auxiliaryMesh = xqtgl::RenderMesh::Auxiliary;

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

    bool matches(const WeldedCorner& other) const
    {
        return vertex == other.vertex && normal.x == other.normal.x && normal.y == other.normal.y
            && normal.z == other.normal.z && uv.u == other.uv.u && uv.v == other.uv.v;
    }
};

} // namespace

double Surface::normalDisplayLength()
{
    return displayedNormalLength();
}

void Surface::setNormalDisplayLength(double length)
{
    displayedNormalLength() = length;
}

void Surface::releaseMesh(quint32& mesh)
{
    if (mesh)
        xqtgl::RenderObjects::instance().deleteMesh(getRenderObjectId(), mesh);
    mesh = 0;
}

void Surface::releaseRenderData()
{
    // What the registry takes of the prepared meshes was written by another thread: it is
    // fetched while the materials are looked up.
    if (m_preparedMeshes) {
        for (const auto* taken :
            {m_preparedMeshes->flatTriangles.get(), m_preparedMeshes->edgeMesh.get()}) {
            if (taken)
                __builtin_prefetch(taken);
        }
    }
    m_renderHeld = false;
    const quint8 placed = m_placedMeshes;
    m_placedMeshes = 0;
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
    m_preparedMeshes.reset();
}

void Surface::prepareHeldRenderData()
{
    if (!m_renderHeld)
        return;
    auto prepared = std::make_unique<PreparedMeshes>();
    // What the registry takes of both meshes shares one allocation, so that the thread that
    // hands them over reads one place the preparing thread wrote, not two.
    std::shared_ptr<std::array<xqtgl::PreparedFlatMesh, 2>> taken;
    const auto takenSlot = [&taken](size_t k) {
        if (!taken)
            taken = std::make_shared<std::array<xqtgl::PreparedFlatMesh, 2>>();
        return std::shared_ptr<xqtgl::PreparedFlatMesh>(taken, &(*taken)[k]);
    };
    if (m_heldMeshes & HeldTriangles) {
        prepared->triangles = triangleMeshArrays();
        prepared->hasTriangles = true;
        MeshArrays& arrays = prepared->triangles;
        if (arrays.valid && arrays.flat && !m_sharedPlacement) {
            const FlatMeshArrays& flat = *arrays.flat;
            prepared->flatTriangles = takenSlot(0);
            *prepared->flatTriangles
                = xqtgl::RenderObjects::prepareFlatMesh(arrays.positions.data(), arrays.vertexCount,
                    reinterpret_cast<const quint32*>(flat.triangles.constData()),
                    quint32(flat.triangles.size()) * 3,
                    reinterpret_cast<const float*>(flat.normals.constData()),
                    flat.cornerTexCoords(), arrays.flat);
            // The registry's copy is all that is drawn.
            std::vector<float>().swap(arrays.positions);
        }
    }
    if (m_heldMeshes & HeldEdges) {
        prepared->edges = edgeMeshArrays();
        prepared->hasEdges = true;
        MeshArrays& arrays = prepared->edges;
        if (arrays.valid) {
            prepared->edgeMesh = takenSlot(1);
            *prepared->edgeMesh = xqtgl::RenderObjects::prepareMesh(arrays.positions.data(),
                arrays.vertexCount, arrays.indices.data(), quint32(arrays.indices.size()));
            // The registry's copy is all that is drawn.
            arrays = MeshArrays();
        }
    }
    m_preparedMeshes = std::move(prepared);
}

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
    if (!placed || ((placed & HeldTriangles) && prepared.triangles.valid && !prepared.flatTriangles)
        || ((placed & HeldEdges) && prepared.edges.valid && !prepared.edgeMesh)) {
        return;
    }
    const Material* material = getMaterial();
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    if ((placed & HeldTriangles) && prepared.flatTriangles) {
        m_triangleMesh = objects.createFlatMesh(reservation, slot, getRenderObjectId(),
            std::move(*prepared.flatTriangles), material ? material->getRenderMaterial() : 0,
            TriangleMeshKind, 0);
    }
    if ((placed & HeldEdges) && prepared.edgeMesh) {
        m_edgeMesh = objects.createMesh(reservation, slot + 1, getRenderObjectId(), xqtgl::Lines,
            std::move(*prepared.edgeMesh), material ? material->getLineRenderMaterial() : 0,
            EdgeMeshKind, auxiliaryMesh);
    }
    m_placedMeshes = placed;
    m_heldMeshes &= quint8(~placed);
    m_preparedMeshes.reset();
}

bool Surface::holding(HeldMesh mesh)
{
    if (!m_renderHeld)
        return false;
    // Meshes made before this change are made again, in their order.
    m_heldMeshes |= m_placedMeshes;
    m_placedMeshes = 0;
    m_heldMeshes |= mesh;
    // Arrays made before this change are no longer those of the mesh.
    if (m_preparedMeshes)
        m_preparedMeshes.reset();
    return true;
}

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
        arrays.positions.reserve(size_t(vertexCount) * 3);
        for (int v = 0; v < vertexCount; ++v)
            appendPosition(arrays.positions, *getVertex(v));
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
    std::vector<int> newestOfVertex(size_t(getVertexCount()), -1);
    std::vector<int> previousOfCorner;
    previousOfCorner.reserve(cornerCount);
    for (int t = 0; t < m_triangles.size(); ++t) {
        const Triangle& triangle = m_triangles.at(t);
        for (int k = 0; k < 3; ++k) {
            const quint32 vertex = triangle.corner(k);
            const geometry3D::Point* position = getVertex(int(vertex));
            if (!position)
                return MeshArrays();
            const WeldedCorner corner {vertex, m_triangleNormals.at(t),
                textured ? m_triangleUVs.at(t).corners[k] : basic::TriangleUV::Corner()};
            int found = newestOfVertex[vertex];
            while (found >= 0 && !corners[size_t(found)].matches(corner))
                found = previousOfCorner[size_t(found)];
            if (found < 0) {
                found = int(corners.size());
                corners.push_back(corner);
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

Surface::MeshArrays Surface::edgeMeshArrays() const
{
    MeshArrays arrays;
    if (m_edges.isEmpty())
        return arrays;
    arrays.indices.reserve(size_t(m_edges.size()) * 2);
    std::vector<int> outputOfVertex(size_t(getVertexCount()), -1);
    auto output = [&](quint32 vertex) {
        int& made = outputOfVertex[vertex];
        if (made < 0) {
            made = int(arrays.positions.size() / 3);
            appendPosition(arrays.positions, *getVertex(int(vertex)));
        }
        arrays.indices.push_back(quint32(made));
    };
    for (const Edge& edge : qAsConst(m_edges)) {
        // Edges are kept through setTriangles until computeEdges replaces them; the ones
        // that name no vertex of the new mesh are not drawn.
        if (!getVertex(int(edge.first)) || !getVertex(int(edge.second)))
            return MeshArrays();
        output(edge.first);
        output(edge.second);
    }
    arrays.vertexCount = quint32(arrays.positions.size() / 3);
    arrays.valid = true;
    return arrays;
}

void Surface::buildTriangleRenderData()
{
    if (holding(HeldTriangles))
        return;
    releaseMesh(m_triangleMesh);
    const Material* material = getMaterial();
    const int renderMaterial = material ? material->getRenderMaterial() : 0;
    if (m_preparedMeshes && m_preparedMeshes->hasTriangles && m_preparedMeshes->flatTriangles) {
        m_triangleMesh = xqtgl::RenderObjects::instance().createFlatMesh(getRenderObjectId(),
            std::move(*m_preparedMeshes->flatTriangles), renderMaterial, TriangleMeshKind, 0);
        m_preparedMeshes->flatTriangles.reset();
        m_preparedMeshes->hasTriangles = false;
        notifyGeometryChanged();
        return;
    }
    const MeshArrays arrays = m_preparedMeshes && m_preparedMeshes->hasTriangles
        ? std::move(m_preparedMeshes->triangles)
        : triangleMeshArrays();
    if (arrays.valid && m_sharedPlacement && arrays.texCoords.empty()) {
        m_triangleMesh = m_sharedPlacement->shape->createPlacedMesh(getRenderObjectId(),
            m_sharedPlacement->placement, arrays.positions.data(), arrays.normals.data(),
            arrays.vertexCount, arrays.indices.data(), quint32(arrays.indices.size()),
            renderMaterial, TriangleMeshKind, 0);
    }
    if (arrays.valid && arrays.flat) {
        const FlatMeshArrays& flat = *arrays.flat;
        m_triangleMesh = xqtgl::RenderObjects::instance().createFlatMesh(getRenderObjectId(),
            xqtgl::RenderObjects::prepareFlatMesh(arrays.positions.data(), arrays.vertexCount,
                reinterpret_cast<const quint32*>(flat.triangles.constData()),
                quint32(flat.triangles.size()) * 3,
                reinterpret_cast<const float*>(flat.normals.constData()),
                flat.cornerTexCoords(), arrays.flat),
            renderMaterial, TriangleMeshKind, 0);
    } else if (arrays.valid && !m_triangleMesh) {
        m_triangleMesh = xqtgl::RenderObjects::instance().createMesh(getRenderObjectId(),
            xqtgl::Triangles, arrays.positions.data(), arrays.normals.data(),
            arrays.texCoords.empty() ? nullptr : arrays.texCoords.data(), arrays.vertexCount,
            arrays.indices.data(), quint32(arrays.indices.size()), renderMaterial, TriangleMeshKind,
            0);
    }
    notifyGeometryChanged();
}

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
    if (m_preparedMeshes && m_preparedMeshes->hasEdges && m_preparedMeshes->edgeMesh) {
        const Material* material = getMaterial();
        m_edgeMesh = xqtgl::RenderObjects::instance().createMesh(getRenderObjectId(), xqtgl::Lines,
            std::move(*m_preparedMeshes->edgeMesh),
            material ? material->getLineRenderMaterial() : 0, EdgeMeshKind, auxiliaryMesh);
        m_preparedMeshes->edgeMesh.reset();
        m_preparedMeshes->hasEdges = false;
        notifyGeometryChanged();
        return;
    }
    const MeshArrays arrays = m_preparedMeshes && m_preparedMeshes->hasEdges
        ? std::move(m_preparedMeshes->edges)
        : edgeMeshArrays();
    if (arrays.valid) {
        const Material* material = getMaterial();
        m_edgeMesh = xqtgl::RenderObjects::instance().createMesh(getRenderObjectId(), xqtgl::Lines,
            arrays.positions.data(), nullptr, nullptr, arrays.vertexCount, arrays.indices.data(),
            quint32(arrays.indices.size()), material ? material->getLineRenderMaterial() : 0,
            EdgeMeshKind, auxiliaryMesh);
    }
    notifyGeometryChanged();
}

void Surface::buildWireframeRenderData()
{
    if (!m_wireframeWanted || holding(HeldWireframe))
        return;
    releaseMesh(m_wireframeMesh);
    if (!m_triangles.isEmpty()) {
        std::vector<float> positions;
        positions.reserve(size_t(getVertexCount()) * 3);
        for (int i = 0; i < getVertexCount(); ++i)
            appendPosition(positions, *getVertex(i));
        std::vector<quint32> indices;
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

void Surface::buildNormalRenderData()
{
    if (!m_normalsWanted || holding(HeldNormals))
        return;
    releaseMesh(m_normalMesh);
    if (!m_triangles.isEmpty()) {
        const double length = normalDisplayLength();
        std::vector<float> positions;
        positions.reserve(size_t(m_triangles.size()) * 6);
        std::vector<quint32> indices;
        indices.reserve(size_t(m_triangles.size()) * 2);
        for (int t = 0; t < m_triangles.size(); ++t) {
            const Triangle& triangle = m_triangles.at(t);
            const geometry3D::Point* a = getVertex(int(triangle.a));
            const geometry3D::Point* b = getVertex(int(triangle.b));
            const geometry3D::Point* c = getVertex(int(triangle.c));
            if (!a || !b || !c)
                return notifyGeometryChanged();
            const geometry3D::Point centroid = geometry3D::triangleCentroid(*a, *b, *c);
            const geometry3D::Normal& n = m_triangleNormals.at(t);
            appendPosition(positions, centroid);
            appendPosition(positions,
                centroid + geometry3D::Point(double(n.x), double(n.y), double(n.z)) * length);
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

void Surface::onMaterialChanged(Material* material)
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    if (m_triangleMesh)
        objects.setBaseMaterial(m_triangleMesh, material ? material->getRenderMaterial() : 0);
    if (m_edgeMesh)
        objects.setBaseMaterial(m_edgeMesh, material ? material->getLineRenderMaterial() : 0);
}

} // namespace domainGeometry3D
