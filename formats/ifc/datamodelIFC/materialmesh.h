#pragma once

#include <geometry/point3d.h>

#include <QHash>
#include <QVector>

namespace domainGeometry3D {
class Material;
}

namespace datamodelIFC {

// The triangles of one material of one IFC product while the importer tessellates its faceted
// items itself: points in the file's length unit, three zero-based indices per triangle into
// them, and the count of meshes the product had when this one was made (the part names of a
// product with several materials count from it). A plain record; the map below holds it.
struct MaterialMesh
{
    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    int number = 0;
};

// The meshes of one product, keyed by the address of their material. The owner deletes the
// meshes (DataIFC::deleteMaterialMeshes).
using MaterialMeshMap = QHash<quint64, MaterialMesh*>;

inline quint64 materialKey(const domainGeometry3D::Material* material)
{
    return static_cast<quint64>(reinterpret_cast<quintptr>(material));
}

inline domainGeometry3D::Material* materialOfKey(quint64 key)
{
    return reinterpret_cast<domainGeometry3D::Material*>(static_cast<quintptr>(key));
}

// The mesh of the material, made when the map has none; a new one is numbered with the count
// of meshes before it.
inline MaterialMesh* materialMesh(
    MaterialMeshMap& meshes, const domainGeometry3D::Material* material)
{
    MaterialMesh*& mesh = meshes[materialKey(material)];
    if (!mesh) {
        mesh = new MaterialMesh;
        mesh->number = meshes.size() - 1;
    }
    return mesh;
}

} // namespace datamodelIFC
