#pragma once

namespace domainGeometry3D {

// The kind of a render mesh, stored as the mesh's category in the render-object registry.
// The scene's display rules read it to decide which meshes of an element are drawn.
enum RenderMeshTag {
    ElementMeshTag = 0, // an element's own lines, points, texts and faces
    SurfaceEdgeMeshTag = 1,
    AlignmentSegmentMeshTag = 2,
    AlignmentLabelMeshTag = 3,
    AlignmentConstructionMeshTag = 4,
    TessellationMeshTag = 5,
    NormalVectorMeshTag = 6,
    PlanBoxOutlineMeshTag = 7,
    OrientedBoxOutlineMeshTag = 8,
    PointCloudMeshTag = 9,
    RegionBandMeshTag = 10,
    RegionLabelMeshTag = 11,
};

} // namespace domainGeometry3D
