#pragma once

#include <geometry/boundingbox.h>

#include <QString>
#include <QStringList>
#include <QVector>

namespace domainGeometry3D {
class Model;
class Surface;
} // namespace domainGeometry3D

namespace meshTest {

// One mesh of a scene as assimp, the independent reader, gives it: placed by the product of its
// node transforms, in metres and with Z up (see readReference), with its distinct positions,
// triangles and the name of its material.
struct ReferenceMesh
{
    QString node;
    QString material;
    int positions = 0;
    // The triangles with area, and those whose corners lie closer than the surfaces' merge
    // tolerance, which the surfaces drop.
    int triangles = 0;
    int degenerate = 0;
    geometry3D::BoundingBox box;
};

struct ReferenceScene
{
    bool read = false;
    QString error;
    QVector<ReferenceMesh> meshes;
    // The materials the meshes use, by name.
    QStringList materials;
    geometry3D::BoundingBox box;
};

// How the reference is brought into the model's frame.
enum class ReferenceFrame {
    // The file's own coordinates (OBJ: the reader takes the points as they stand).
    File,
    // Metres by assimp's own global scale step and its Collada unit, then assimp's Y up (to
    // which it turns Collada and 3DS scenes, and in which FBX files come) turned to Z up as
    // (x, -z, y).
    MetresZUp
};

// Reads the file with assimp (triangulated, points and lines dropped) and walks its nodes in
// pre-order, one entry per mesh of a node. Triangles without area (corners closer than 1e-5)
// are not counted.
ReferenceScene readReference(const QString& path, ReferenceFrame frame);

// The surfaces of the model in the order of its repository.
QVector<domainGeometry3D::Surface*> surfacesOf(const domainGeometry3D::Model& model);

// Whether the boxes agree within the relative tolerance of the larger box's extent (and an
// absolute floor of 1e-9).
bool sameBox(const geometry3D::BoundingBox& a, const geometry3D::BoundingBox& b, double relative);
QString boxText(const geometry3D::BoundingBox& box);

} // namespace meshTest
