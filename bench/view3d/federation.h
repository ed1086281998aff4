#pragma once

#include <xqtglData/rendercommands.h>

#include <QString>

#include <array>
#include <vector>

// A federation of some million triangles, generated in the render registry and never stored:
// copies of a public IFC building side by side, each product a mesh of its own as an import of
// the copies would give it, and among them repeated items (fittings as rotated ellipsoids and
// columns) that share one geometry per kind, each placed by its own matrix. The number of
// buildings and items is the same at every size; the items' tessellation grows with it.
namespace federation {

// One product part of the building: world triangles (three corners of x, y, z each) with a
// normal per corner, in one colour.
struct BuildingPart
{
    std::vector<float> positions;
    std::vector<float> normals;
    std::array<float, 4> colour;
};

// The products of the IFC file converted and triangulated by the project's IFC geometry, in
// metres; empty when the file cannot be read.
std::vector<BuildingPart> readBuilding(const QString& path);

class Federation
{
public:
    static constexpr int tilesPerSide = 10;
    static constexpr int itemsPerTileSide = 10;

    // Builds the scene's meshes in the render registry; millions of triangles at the least
    // (the building's triangles when they are more). With sharedItems false every item gets
    // arrays of its own.
    Federation(const std::vector<BuildingPart>& building, int millions, bool sharedItems = true);
    ~Federation();
    Federation(const Federation&) = delete;
    Federation& operator=(const Federation&) = delete;

    const std::vector<quint32>& meshes() const { return m_meshes; }
    quint64 triangles() const { return m_triangles; }
    quint64 itemTriangles() const { return m_itemTriangles; }
    int items() const { return m_itemCount; }
    const std::array<float, 3>& centre() const { return m_centre; }
    float extent() const { return m_extent; }

    // Calls add for every drawn triangle mesh with world vertices and normals (x, y, z each)
    // and indices: the arrays one buffer of the same triangles holds. Placed items are given
    // through their placement.
    template <class Add> void forEachWorldMesh(Add add) const;
    // Vertices and indices of forEachWorldMesh together.
    quint64 worldVertexCount() const;
    quint64 worldIndexCount() const;

private:
    struct ItemKind
    {
        std::vector<float> vertices;
        std::vector<float> normals;
        std::vector<quint32> indices;
        quint32 geometry = 0;
    };
    struct Item
    {
        int kind;
        xqtgl::Matrix4 placement;
    };

    void addBuildingTiles(const std::vector<BuildingPart>& building);
    void addItems(int millions, float tile, bool sharedItems);
    // Calls add with every part of every tile: the part, its vertices moved to the tile and
    // indices that take the vertices in turn.
    template <class Add> void forEachTilePart(Add add) const;

    std::vector<const BuildingPart*> m_parts;
    std::vector<std::array<float, 2>> m_tileOffsets;
    std::vector<ItemKind> m_kinds;
    std::vector<Item> m_items;
    std::vector<quint32> m_objects;
    std::vector<quint32> m_meshes;
    quint64 m_triangles = 0;
    quint64 m_itemTriangles = 0;
    int m_itemCount = 0;
    std::array<float, 3> m_centre {{0, 0, 0}};
    float m_extent = 1.0f;
};

// A point and a normal of a mesh in world coordinates by the placement (column-major); the
// normal by the inverse transpose, normalised.
void placePoint(const xqtgl::Matrix4& m, const float* p, float* out);
void placeNormal(const xqtgl::Matrix4& inverse, const float* n, float* out);

template <class Add> void Federation::forEachTilePart(Add add) const
{
    std::vector<float> vertices;
    std::vector<quint32> indices;
    for (const std::array<float, 2>& offset : m_tileOffsets) {
        for (const BuildingPart* part : m_parts) {
            vertices = part->positions;
            for (size_t i = 0; i < vertices.size(); i += 3) {
                vertices[i] += offset[0];
                vertices[i + 1] += offset[1];
            }
            indices.resize(vertices.size() / 3);
            for (size_t i = 0; i < indices.size(); ++i)
                indices[i] = quint32(i);
            add(*part, vertices, indices);
        }
    }
}

template <class Add> void Federation::forEachWorldMesh(Add add) const
{
    forEachTilePart(
        [&add](const BuildingPart& part, const std::vector<float>& vertices,
            const std::vector<quint32>& indices) { add(vertices, part.normals, indices); });
    std::vector<float> vertices;
    std::vector<float> normals;
    for (const Item& item : m_items) {
        const ItemKind& kind = m_kinds[size_t(item.kind)];
        const xqtgl::Matrix4 inverse = xqtgl::invertMatrix(item.placement);
        vertices.resize(kind.vertices.size());
        normals.resize(kind.normals.size());
        for (size_t i = 0; i < vertices.size(); i += 3) {
            placePoint(item.placement, &kind.vertices[i], &vertices[i]);
            placeNormal(inverse, &kind.normals[i], &normals[i]);
        }
        add(vertices, normals, kind.indices);
    }
}

} // namespace federation
