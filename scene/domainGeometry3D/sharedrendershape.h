#pragma once

#include <QtGlobal>

#include <array>
#include <type_traits>
#include <vector>

namespace geometry3D {
class STR;
} // namespace geometry3D

namespace domainGeometry3D {

// A placement of a shared render shape: 16 numbers, column-major like an OpenGL matrix, that
// take the shape's coordinates to world coordinates (affine, non-uniform scaling and mirroring
// allowed).
using ShapePlacement = std::array<double, 16>;

// The placement of an affine map given as a function of x, y and z that answers the point's
// image (anything with x, y and z and a minus): the images of the origin and of the three unit
// points give the whole matrix.
template <class Map> ShapePlacement placementOf(Map place)
{
    using Point = std::decay_t<decltype(place(0.0, 0.0, 0.0))>;
    const Point origin = place(0.0, 0.0, 0.0);
    const Point axes[3] = {place(1.0, 0.0, 0.0) - origin, place(0.0, 1.0, 0.0) - origin,
        place(0.0, 0.0, 1.0) - origin};
    ShapePlacement result = {};
    for (int c = 0; c < 3; ++c) {
        result[size_t(c * 4)] = axes[c].x;
        result[size_t(c * 4 + 1)] = axes[c].y;
        result[size_t(c * 4 + 2)] = axes[c].z;
    }
    result[12] = origin.x;
    result[13] = origin.y;
    result[14] = origin.z;
    result[15] = 1.0;
    return result;
}

// The placement followed by the user-level transformation (affine like the placement).
ShapePlacement transformedPlacement(const ShapePlacement& placement, const geometry3D::STR& str);

// One shape that several surfaces show at places of their own (the products of one IFC
// representation map). The first surface that makes its triangle mesh through the shape leaves
// its arrays here, taken back to the shape's coordinates, as a shared render geometry; every
// further surface whose arrays are those arrays placed by its placement draws a placed mesh of
// them instead of a copy. A surface that matches none (its triangles were changed, turned or
// made otherwise) leaves a further variant, up to MaxVariants; beyond them it keeps a mesh of
// its own. A variant that no mesh places any more is given up. Used on the thread of the
// render registry.
class SharedRenderShape
{
public:
    static constexpr size_t MaxVariants = 4;

    SharedRenderShape() = default;
    ~SharedRenderShape();
    SharedRenderShape(const SharedRenderShape&) = delete;
    SharedRenderShape& operator=(const SharedRenderShape&) = delete;

    // A placed triangle mesh in the render object for arrays in world coordinates (x, y, z
    // positions and unit normals per vertex, three indices a triangle); 0, and nothing made,
    // when they do not match the shape placed by the placement, when the placement cannot be
    // inverted, or when the registry refuses.
    quint32 createPlacedMesh(quint32 objectId, const ShapePlacement& placement,
        const float* positions, const float* normals, quint32 vertexCount, const quint32* indices,
        quint32 indexCount, int material, int category, quint32 flags);
    // The first variant's shared render geometry; 0 before the first mesh and after the
    // registry was reset.
    quint32 geometry() const;
    size_t variantCount() const { return m_variants.size(); }

private:
    struct Variant
    {
        quint32 geometry = 0;
        quint64 serial = 0; // of the geometry, which a reset of the registry may have freed
        double magnitude = 0.0; // the largest world coordinate of the surface that made it
    };

    // Forgets the variants whose geometry is gone and gives up those that no mesh places.
    void dropUnplacedVariants();
    static bool matches(const Variant& variant, const ShapePlacement& placement,
        const float* positions, const float* normals, quint32 vertexCount, const quint32* indices,
        quint32 indexCount);
    // A new variant of the arrays; false when the registry refuses.
    bool share(const ShapePlacement& placement, const float* positions, const float* normals,
        quint32 vertexCount, const quint32* indices, quint32 indexCount);

    std::vector<Variant> m_variants;
};

} // namespace domainGeometry3D
