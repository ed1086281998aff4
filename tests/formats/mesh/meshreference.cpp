/*
 * Reads a mesh file through assimp into plain counts, boxes and names, against which tests can
 * hold the model an importer built. readReference loads the scene and starts walk at its root;
 * walk carries the product of the node transforms downwards and appends to one result shared by
 * the whole recursion. surfacesOf lists the model's side of the comparison, and sameBox and
 * boxText compare and print boxes.
 */
#include "meshreference.h"

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QFileInfo>
#include <QTextCodec>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace meshTest {

namespace {

// Names of files that Windows tools wrote are no UTF-8; they are taken as Windows-1252 then.
QString nameText(const aiString& name)
{
    // fromUtf8 reports no error for bad bytes but puts U+FFFD in their place, so that character is
    // the sign to decode again: a lone byte 0xFC becomes it here and ü below.
    const QString text = QString::fromUtf8(name.C_Str());
    if (!text.contains(QChar::ReplacementCharacter))
        return text;
    return QTextCodec::codecForName("Windows-1252")->toUnicode(name.C_Str());
}

void walk(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parent, ReferenceFrame frame,
    ReferenceScene& result)
{
    // The parent stands on the left because assimp's matrices act on column vectors: a vertex goes
    // through its own node first, then through the ancestors. A mesh used by two nodes gives two
    // entries.
    const aiMatrix4x4 world = parent * node->mTransformation;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
        if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE))
            continue;
        ReferenceMesh entry;
        entry.node = nameText(node->mName);
        aiString materialName;
        scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_NAME, materialName);
        entry.material = nameText(materialName);
        // Compared exactly: a position repeated for several faces counts once, two that differ in
        // the last bit count as two.
        std::set<std::tuple<float, float, float>> distinct;
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const aiVector3D p = world * mesh->mVertices[v];
            // With Y up, (1, 2, 3) becomes (1, -3, 2): the height 2 moves into z, and the minus
            // keeps the turn a rotation, so triangles keep their winding.
            geometry3D::Point point(p.x, p.y, p.z);
            if (frame == ReferenceFrame::MetresZUp)
                point = geometry3D::Point(p.x, -p.z, p.y);
            entry.box.extend(point);
            distinct.insert(std::make_tuple(p.x, p.y, p.z));
        }
        entry.positions = int(distinct.size());
        // A triangle whose corners lie closer than the merge tolerance of the model's surfaces
        // has no area; the surfaces drop it.
        const auto at = [&](unsigned index) {
            const aiVector3D p = world * mesh->mVertices[index];
            return frame == ReferenceFrame::MetresZUp ? geometry3D::Point(p.x, -p.z, p.y)
                                                      : geometry3D::Point(p.x, p.y, p.z);
        };
        const auto close = [](const geometry3D::Point& a, const geometry3D::Point& b) {
            const geometry3D::Point d = a - b;
            // The squared distance spares the root: corners 5e-6 apart give 2.5e-11 and are close,
            // 2e-5 apart give 4e-10 and are not.
            return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10;
        };
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            const geometry3D::Point a = at(face.mIndices[0]);
            const geometry3D::Point b = at(face.mIndices[1]);
            const geometry3D::Point c = at(face.mIndices[2]);
            if (!close(a, b) && !close(b, c) && !close(a, c))
                ++entry.triangles;
            else
                ++entry.degenerate;
        }
        result.box.extend(entry.box);
        if (!result.materials.contains(entry.material))
            result.materials.append(entry.material);
        result.meshes.append(entry);
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        walk(scene, node->mChildren[i], world, frame, result);
}

} // namespace

ReferenceScene readReference(const QString& path, ReferenceFrame frame)
{
    ReferenceScene result;
    Assimp::Importer importer;
    // Must be set before ReadFile: sorting by primitive type splits mixed meshes, and this
    // property makes that step drop the point and line parts.
    importer.SetPropertyInteger(
        AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    unsigned steps = aiProcess_Triangulate | aiProcess_SortByPType;
    if (frame == ReferenceFrame::MetresZUp)
        steps |= aiProcess_GlobalScale;
    // The importer owns the scene and frees it at the end of this function, so walk copies what it
    // needs into the result.
    const aiScene* scene
        = importer.ReadFile(QFileInfo(path).absoluteFilePath().toStdString(), steps);
    if (!scene || !scene->mRootNode) {
        result.error = QString::fromUtf8(importer.GetErrorString());
        return result;
    }
    result.read = true;
    walk(scene, scene->mRootNode, aiMatrix4x4(), frame, result);
    return result;
}

QVector<domainGeometry3D::Surface*> surfacesOf(const domainGeometry3D::Model& model)
{
    QVector<domainGeometry3D::Surface*> surfaces;
    for (model::Element* object : model.getRepository()->getObjects()) {
        if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(object))
            surfaces.append(surface);
    }
    return surfaces;
}

bool sameBox(const geometry3D::BoundingBox& a, const geometry3D::BoundingBox& b, double relative)
{
    // The 0.0 keeps the extent from going negative for a box whose minimum lies above its maximum.
    // An extent of 5 with relative 1e-6 allows a difference of 5e-6.
    const double extent = std::max({a.maxX - a.minX, a.maxY - a.minY, a.maxZ - a.minZ,
        b.maxX - b.minX, b.maxY - b.minY, b.maxZ - b.minZ, 0.0});
    const double tolerance = std::max(relative * extent, 1e-9);
    return std::fabs(a.minX - b.minX) <= tolerance && std::fabs(a.maxX - b.maxX) <= tolerance
        && std::fabs(a.minY - b.minY) <= tolerance && std::fabs(a.maxY - b.maxY) <= tolerance
        && std::fabs(a.minZ - b.minZ) <= tolerance && std::fabs(a.maxZ - b.maxZ) <= tolerance;
}

QString boxText(const geometry3D::BoundingBox& box)
{
    return QStringLiteral("(%1 %2 %3)-(%4 %5 %6)")
        .arg(box.minX, 0, 'g', 9)
        .arg(box.minY, 0, 'g', 9)
        .arg(box.minZ, 0, 'g', 9)
        .arg(box.maxX, 0, 'g', 9)
        .arg(box.maxY, 0, 'g', 9)
        .arg(box.maxZ, 0, 'g', 9);
}

} // namespace meshTest
