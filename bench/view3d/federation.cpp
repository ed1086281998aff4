/*
 * Builds a large test scene in the render registry from one building read from an IFC file.
 * readBuilding turns the file into flat-shaded parts; the Federation constructor sets them out as
 * a grid of tiles, then fills up towards the wanted triangle count with spheres and columns that a
 * matrix stretches, tilts and moves. The tiles come first, because the tessellation of the items
 * is worked out from the triangles still lacking. Federation keeps pointers to the caller's parts,
 * so that vector must outlive it and stay unchanged.
 */
#include "federation.h"

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <basic/color.h>

#include <ifcgeom/iterator.h>
#include <ifcgeom/settings.h>
#include <ifcparse/ifcfile.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace federation {

namespace {

constexpr float pi = 3.14159265358979f;

// The unit normal of the triangle a, b, c; +z for a degenerate one.
std::array<float, 3> faceNormal(const float* a, const float* b, const float* c)
{
    // The cross product of two edges from a points to the side from which a, b, c run
    // counterclockwise. With a at the origin, b = (2, 0, 0) and c = (0, 3, 0) it is (0, 0, 6), and
    // dividing by its length 6 gives (0, 0, 1).
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    std::array<float, 3> n {
        {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]}};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length <= 0.0f)
        return {{0.0f, 0.0f, 1.0f}};
    for (float& x : n)
        x /= length;
    return n;
}

// A unit sphere of rings × 2 rings segments: 4 rings (rings - 1) triangles.
void sphere(int rings, std::vector<float>& vertices, std::vector<float>& normals,
    std::vector<quint32>& indices)
{
    // A ring holds segments + 1 vertices: the last repeats the place of the first, so the index
    // arithmetic needs no wrap at the seam. The poles are full rings too, with their vertices in
    // one place. For rings = 2 that makes 3 × 5 = 15 vertices.
    const int segments = 2 * rings;
    for (int r = 0; r <= rings; ++r) {
        const float theta = pi * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * pi * float(s) / float(segments);
            const float p[3] = {
                std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
            vertices.insert(vertices.end(), p, p + 3);
            normals.insert(normals.end(), p, p + 3);
        }
    }
    const auto at = [segments](int r, int s) { return quint32(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // At a pole one triangle of each quad has two corners in the same place, so the first
            // row leaves out this one and the last row the other. For rings = 2 that leaves 4 + 4
            // = 8 triangles.
            if (r > 0)
                indices.insert(indices.end(), {at(r, s), at(r + 1, s), at(r, s + 1)});
            if (r < rings - 1)
                indices.insert(indices.end(), {at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
        }
    }
}

// A column of radius 1 from z = -1 to 1, 4 rings sides around in rings - 2 bands, with both
// caps: as many triangles as the sphere of the same rings.
void column(int rings, std::vector<float>& vertices, std::vector<float>& normals,
    std::vector<quint32>& indices)
{
    const int sides = 2 * rings;
    // The wall has 4 rings (rings - 2) triangles and the caps 4 rings; rings = 5 gives 60 + 20 =
    // 80. The max keeps one band at rings = 2, where z would otherwise be divided by 0.
    const int bands = std::max(1, rings - 2);
    for (int b = 0; b <= bands; ++b) {
        const float z = -1.0f + 2.0f * float(b) / float(bands);
        for (int s = 0; s <= sides; ++s) {
            const float phi = 2.0f * pi * float(s) / float(sides);
            vertices.insert(vertices.end(), {std::cos(phi), std::sin(phi), z});
            normals.insert(normals.end(), {std::cos(phi), std::sin(phi), 0.0f});
        }
    }
    const auto at = [sides](int b, int s) { return quint32(b * (sides + 1) + s); };
    for (int b = 0; b < bands; ++b) {
        for (int s = 0; s < sides; ++s) {
            indices.insert(indices.end(), {at(b, s), at(b, s + 1), at(b + 1, s + 1)});
            indices.insert(indices.end(), {at(b, s), at(b + 1, s + 1), at(b + 1, s)});
        }
    }
    // The caps get vertices of their own, since a rim normal is ±z here but points sideways on the
    // wall.
    for (const float z : {-1.0f, 1.0f}) {
        const quint32 centre = quint32(vertices.size() / 3);
        vertices.insert(vertices.end(), {0.0f, 0.0f, z});
        normals.insert(normals.end(), {0.0f, 0.0f, z});
        for (int s = 0; s < sides; ++s) {
            const float phi = 2.0f * pi * float(s) / float(sides);
            vertices.insert(vertices.end(), {std::cos(phi), std::sin(phi), z});
            normals.insert(normals.end(), {0.0f, 0.0f, z});
        }
        for (int s = 0; s < sides; ++s) {
            const quint32 a = centre + 1 + quint32(s);
            // The cap's rim has no repeated seam vertex, so the last side wraps: with 10 sides, s
            // = 9 joins rim vertex 9 to rim vertex 0.
            const quint32 b = centre + 1 + quint32((s + 1) % sides);
            if (z > 0.0f)
                indices.insert(indices.end(), {centre, a, b});
            else
                indices.insert(indices.end(), {centre, b, a});
        }
    }
}

// A lit material per colour, made once per process.
int materialOf(const std::array<float, 4>& colour)
{
    static std::map<std::array<float, 4>, int> materials;
    // A new entry starts at 0, which stands for not yet made. The reference leads into the map, so
    // the assignment below is what the next call finds.
    int& material = materials[colour];
    if (!material) {
        const basic::Color4 ambient(
            colour[0] * 0.3f, colour[1] * 0.3f, colour[2] * 0.3f, colour[3]);
        const basic::Color4 diffuse(colour[0], colour[1], colour[2], colour[3]);
        material = xqtgl::RenderMaterials::instance().createLitMaterial(
            ambient, diffuse, basic::Color4(0.1f, 0.1f, 0.1f, 1.0f), 16.0f, 0);
    }
    return material;
}

// Deterministic numbers in [0, 1).
class Random
{
public:
    float next()
    {
        // The product wraps modulo 2^32. The upper 24 bits fit a float exactly, so the largest
        // result is (2^24 - 1) / 2^24 and never rounds up to 1.
        m_seed = m_seed * 1664525u + 1013904223u;
        return float(m_seed >> 8) / float(1 << 24);
    }

private:
    quint32 m_seed = 12345;
};

// Rotation about z by a, then about x by b, scaled by s along the item's own axes, at t.
xqtgl::Matrix4 itemPlacement(float a, float b, const float* s, const float* t)
{
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // R = Rz(a) · Rx(b), column-major columns are the images of the axes.
    const float r[3][3] = {{ca, sa, 0.0f}, {-sa * cb, ca * cb, sb}, {sa * sb, -ca * sb, cb}};
    xqtgl::Matrix4 m {};
    // Scaling whole columns puts the scale before the rotation: a point is stretched along its own
    // axes, then tipped about x, turned about z and moved to t.
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 3; ++k)
            m[size_t(c * 4 + k)] = r[c][k] * s[c];
    }
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    m[15] = 1.0f;
    return m;
}

} // namespace

void placePoint(const xqtgl::Matrix4& m, const float* p, float* out)
{
    // Entries r, 4 + r and 8 + r are row r of the matrix, and 12 + r is the move. out is written
    // while p is still being read, so the two must not overlap.
    for (int r = 0; r < 3; ++r)
        out[r] = m[size_t(r)] * p[0] + m[size_t(4 + r)] * p[1] + m[size_t(8 + r)] * p[2]
            + m[size_t(12 + r)];
}

// Uneven scales are why the placement itself will not do for normals: where a surface is stretched
// twofold along x, (0.7, 0.7, 0) has to become (0.35, 0.7, 0) before it is normalised. The entries
// that hold the move are not read, and a zero normal stays zero.
void placeNormal(const xqtgl::Matrix4& inverse, const float* n, float* out)
{
    // The inverse transpose: row r of the inverse's transpose is column r of the inverse.
    float length = 0.0f;
    for (int r = 0; r < 3; ++r) {
        out[r] = inverse[size_t(r * 4)] * n[0] + inverse[size_t(r * 4 + 1)] * n[1]
            + inverse[size_t(r * 4 + 2)] * n[2];
        length += out[r] * out[r];
    }
    length = std::sqrt(length);
    if (length > 0.0f) {
        for (int r = 0; r < 3; ++r)
            out[r] /= length;
    }
}

std::vector<BuildingPart> readBuilding(const QString& path)
{
    std::vector<BuildingPart> parts;
    IfcParse::IfcFile file;
    if (!file.init(QFile::encodeName(path).toStdString()))
        return parts;
    IfcGeom::Iterator<double> iterator(IfcGeom::IteratorSettings(), &file, 1);
    for (bool more = iterator.initialize(); more; more = iterator.next()) {
        const IfcGeom::TriangulationElement<double>* element = iterator.get();
        const std::array<double, 12>& m = element->matrix();
        const IfcGeom::Triangulation<double>& mesh = element->geometry();
        // The matrix is twelve numbers by columns, the axes at 0, 3 and 6 and the origin at 9. The
        // sum is taken in double and narrowed to float last.
        const auto world = [&m, &mesh](int v, float* out) {
            const double* p = &mesh.verts[size_t(v) * 3];
            for (int r = 0; r < 3; ++r)
                out[r] = float(m[size_t(r)] * p[0] + m[size_t(3 + r)] * p[1]
                    + m[size_t(6 + r)] * p[2] + m[size_t(9 + r)]);
        };
        // One part per surface style of the product.
        std::map<int, BuildingPart> byStyle;
        // Testing f + 2 keeps an incomplete last triple out and, unlike size() - 2, cannot wrap
        // round when there are no faces.
        for (size_t f = 0; f + 2 < mesh.faces.size(); f += 3) {
            const int style = f / 3 < mesh.materialIds.size() ? mesh.materialIds[f / 3] : -1;
            BuildingPart& part = byStyle[style];
            if (part.positions.empty()) {
                part.colour = {{0.7f, 0.7f, 0.7f, 1.0f}};
                if (style >= 0 && size_t(style) < mesh.materials.size()
                    && mesh.materials[size_t(style)].hasColour) {
                    const IfcGeom::SurfaceStyle& s = mesh.materials[size_t(style)];
                    part.colour = {{float(s.colour[0]), float(s.colour[1]), float(s.colour[2]),
                        float(1.0 - s.transparency)}};
                }
            }
            float corners[3][3];
            for (int k = 0; k < 3; ++k)
                world(mesh.faces[f + size_t(k)], corners[k]);
            // Taken from the world corners, the normal needs no transform of its own. The corners
            // are not shared between triangles, which is why forEachTilePart can number them
            // simply in turn.
            const std::array<float, 3> n = faceNormal(corners[0], corners[1], corners[2]);
            for (int k = 0; k < 3; ++k) {
                part.positions.insert(part.positions.end(), corners[k], corners[k] + 3);
                part.normals.insert(part.normals.end(), n.begin(), n.end());
            }
        }
        for (auto& entry : byStyle)
            parts.push_back(std::move(entry.second));
    }
    return parts;
}

Federation::Federation(const std::vector<BuildingPart>& building, int millions, bool sharedItems)
{
    float low[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
        std::numeric_limits<float>::max()};
    float high[3] = {-low[0], -low[1], -low[2]};
    for (const BuildingPart& part : building) {
        for (size_t i = 0; i < part.positions.size(); ++i) {
            low[i % 3] = std::min(low[i % 3], part.positions[i]);
            high[i % 3] = std::max(high[i % 3], part.positions[i]);
        }
    }
    // Tiles of the building's larger side and as much room again around it.
    const float tile = 2.0f * std::max({high[0] - low[0], high[1] - low[1], 1.0f});
    // A building 40 by 15 gives a tile of 80, and the offsets move its low corner to (80 col, 80
    // row) while z stays. The 1.0 above keeps the tile at 2 or more for a tiny or empty building.
    for (int row = 0; row < tilesPerSide; ++row) {
        for (int col = 0; col < tilesPerSide; ++col)
            m_tileOffsets.push_back({{float(col) * tile - low[0], float(row) * tile - low[1]}});
    }
    // addItems reads m_triangles, which holds the tiles' full count only after this call.
    addBuildingTiles(building);
    addItems(millions, tile, sharedItems);
    const float side = float(tilesPerSide) * tile;
    m_centre = {{side * 0.5f, side * 0.5f, 0.0f}};
    m_extent = side;
}

Federation::~Federation()
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    // Objects go before the geometries that their placed meshes were made from.
    for (const quint32 object : m_objects)
        objects.deleteObject(object);
    for (const ItemKind& kind : m_kinds)
        objects.releaseGeometry(kind.geometry);
}

void Federation::addBuildingTiles(const std::vector<BuildingPart>& building)
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    for (const BuildingPart& part : building) {
        if (!part.positions.empty())
            m_parts.push_back(&part);
    }
    // The vertices are a buffer that is overwritten for the next part. part.normals serves all the
    // tiles unchanged, since a plain move turns no normal.
    forEachTilePart([&](const BuildingPart& part, const std::vector<float>& vertices,
                        const std::vector<quint32>& indices) {
        const quint32 object = objects.createObject();
        const int material = materialOf(part.colour);
        const quint32 mesh = objects.createIndexedMesh(object, xqtgl::Triangles, vertices.data(),
            part.normals.data(), nullptr, quint32(indices.size()), material, 0, 0);
        objects.setCurrentMaterial(mesh, material);
        m_objects.push_back(object);
        m_meshes.push_back(mesh);
        m_triangles += indices.size() / 3;
    });
}

void Federation::addItems(int millions, float tile, bool sharedItems)
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const int perSide = tilesPerSide * itemsPerTileSide;
    m_itemCount = perSide * perSide;
    // Negative when the tiles alone exceed the target; the max below then settles for 8 triangles,
    // the count of the smallest sphere.
    const double wanted = double(millions) * 1e6 - double(m_triangles);
    // With 10 million wanted and 2 million in the tiles, the 10000 items need 800 triangles each.
    // 0.5 + sqrt(200.25) is 14.65, so rings is 15, an item has 840 and the scene 10.4 million.
    const double perItem = std::max(8.0, wanted / double(m_itemCount));
    // 4 r (r - 1) triangles an item.
    const int rings = std::max(2, int(std::ceil(0.5 + std::sqrt(perItem / 4.0 + 0.25))));
    m_kinds.resize(2);
    sphere(rings, m_kinds[0].vertices, m_kinds[0].normals, m_kinds[0].indices);
    column(rings, m_kinds[1].vertices, m_kinds[1].normals, m_kinds[1].indices);
    if (sharedItems) {
        for (ItemKind& kind : m_kinds) {
            kind.geometry = objects.createGeometry(xqtgl::Triangles, kind.vertices.data(),
                kind.normals.data(), nullptr, quint32(kind.vertices.size() / 3),
                kind.indices.data(), quint32(kind.indices.size()));
        }
    }
    const std::array<float, 4> colours[] = {{{0.9f, 0.5f, 0.2f, 1.0f}}, {{0.3f, 0.6f, 0.9f, 1.0f}},
        {{0.4f, 0.8f, 0.4f, 1.0f}}, {{0.8f, 0.3f, 0.6f, 1.0f}}};
    // Started afresh in each call and drawn from equally often per item, so the items' places and
    // scales do not depend on the triangle count.
    Random random;
    const float step = tile / float(itemsPerTileSide);
    std::vector<float> vertices;
    std::vector<float> normals;
    for (int row = 0; row < perSide; ++row) {
        for (int col = 0; col < perSide; ++col) {
            const int kindIndex = (row + col) % 2;
            ItemKind& kind = m_kinds[size_t(kindIndex)];
            const float scale[3] = {0.4f + 0.6f * random.next(), 0.4f + 0.6f * random.next(),
                0.6f + 0.9f * random.next()};
            // The centre falls between 0.2 and 0.8 of its cell each way. At the height scale[2]
            // the untilted shape, which reaches from -1 to 1 before scaling, stands on z = 0.
            const float at[3] = {(float(col) + 0.2f + 0.6f * random.next()) * step,
                (float(row) + 0.2f + 0.6f * random.next()) * step, scale[2]};
            const Item item {kindIndex,
                itemPlacement(2.0f * pi * random.next(), 0.4f * random.next(), scale, at)};
            m_items.push_back(item);
            // row * 7 + col * 3 is even exactly when row + col is, so spheres take colours 0 and 2
            // and columns 1 and 3.
            const int material = materialOf(colours[(row * 7 + col * 3) % 4]);
            const quint32 object = objects.createObject();
            quint32 mesh = 0;
            if (sharedItems) {
                mesh = objects.createPlacedMesh(
                    object, kind.geometry, item.placement, material, 0, 0);
            } else {
                const xqtgl::Matrix4 inverse = xqtgl::invertMatrix(item.placement);
                vertices.resize(kind.vertices.size());
                normals.resize(kind.normals.size());
                for (size_t i = 0; i < vertices.size(); i += 3) {
                    placePoint(item.placement, &kind.vertices[i], &vertices[i]);
                    placeNormal(inverse, &kind.normals[i], &normals[i]);
                }
                mesh = objects.createMesh(object, xqtgl::Triangles, vertices.data(), normals.data(),
                    nullptr, quint32(vertices.size() / 3), kind.indices.data(),
                    quint32(kind.indices.size()), material, 0, 0);
            }
            objects.setCurrentMaterial(mesh, material);
            m_objects.push_back(object);
            m_meshes.push_back(mesh);
            m_triangles += kind.indices.size() / 3;
            m_itemTriangles += kind.indices.size() / 3;
        }
    }
}

// Counts without building the arrays, so it must stay in step with forEachWorldMesh: the parts
// once per tile, then the items.
quint64 Federation::worldVertexCount() const
{
    quint64 count = 0;
    for (const BuildingPart* part : m_parts)
        count += part->positions.size() / 3;
    count *= m_tileOffsets.size();
    for (const Item& item : m_items)
        count += m_kinds[size_t(item.kind)].vertices.size() / 3;
    return count;
}

quint64 Federation::worldIndexCount() const
{
    return m_triangles * 3;
}

} // namespace federation
