#pragma once

#include <QList>
#include <QString>

namespace model {
class IContainer;
} // namespace model

namespace domainGeometry3D {

class Material;
class Surface;

// The classes of a triangle by the z of its normal against 45 degrees, combined in masks.
enum FaceClass { TopFace = 1, BottomFace = 2, SideFace = 4, AllFaces = 7 };

// The material that covers the largest area among the surfaces' current materials: among the
// transparent ones (transparency above 0.01) when preferTransparent is set or no opaque
// material is used, otherwise among the opaque ones. Null when no surface has a material.
Material* getDominantMaterial(const QList<Surface*>& surfaces, bool preferTransparent);

// One new surface of all triangles of the surfaces, points closer than the tolerance merged,
// below the parent (or without one; the caller owns it then). With openOnly the closed shells
// are left out. Named after the surfaces when they share one name, else "Merged (n)"; a new
// identifier when none is given; the dominant material, else the first surface's. merged
// receives the surfaces taken. Null, with merged empty, for fewer than two surfaces. The
// sources stay as they are; the caller computes normals, faces and edges.
Surface* mergeElements(model::IContainer* parent, const QString& id,
    const QList<Surface*>& surfaces, QList<Surface*>& merged, bool openOnly, bool preferTransparent,
    double tolerance);

// A new surface, without parent, covering where triangles of A in the class mask lie against
// triangles of B within the distance, their normals facing within the angle (degrees; with
// oppositeOnly off also the same way). It is named "Contact [A]-[B]", has its normals, faces
// and edges, and becomes the only entry of result; result stays empty without contact. A mask
// of 0 leaves result as it was.
void createContactObject(Surface* a, Surface* b, QList<Surface*>& result, int classMask,
    double tolerance, double angle, bool oppositeOnly);

} // namespace domainGeometry3D
