#pragma once

#include <QtGlobal>

#include <array>
#include <vector>

namespace geometry3D {
class STR;
} // namespace geometry3D

namespace domainGeometry3D {

// A placement of a shared render shape: 16 numbers, column-major like an OpenGL matrix, that
// take the shape's coordinates to world coordinates (affine, non-uniform scaling and mirroring
// allowed).
using ShapePlacement = std::array<double, 16>;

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
