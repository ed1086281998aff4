/*
 * Provides the small scene objects that tests work on, and ways to look at the result. Elements
 * get their meshes either from vertices listed by the test or from a box built as a surface; the
 * lookup helpers read mesh state back from the render-object singleton by id. A log attached to a
 * scene collects its callbacks, which a test takes in batches between actions.
 */
#pragma once

#include "meshfixtures.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/scenegraph.h>

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/testsupport.h>

#include <memory>
#include <vector>

namespace sceneFixtures {

// An element whose render meshes the test lays out: each mesh of one primitive and tag.
class MeshElement : public domainGeometry3D::GeometricElement
{
public:
    // The container object is a virtual base, so this most derived class has to initialise it
    // itself; arguments passed to it by a base class would be ignored.
    explicit MeshElement(model::IContainer* parent = nullptr,
        const QString& id = QStringLiteral("mesh"))
        : model::IContainerObject(parent, true)
        , domainGeometry3D::GeometricElement(parent, id, id)
    {
    }

    // A mesh over the listed vertices (three floats each), indexed in order.
    quint32 addMesh(int primitive, int tag, const std::vector<float>& vertices,
        quint32 flags = 0, int material = 0)
    {
        // Nine floats give three vertices and the indices 0, 1, 2; floats left over after the last
        // full triple get no index.
        std::vector<quint32> indices(vertices.size() / 3);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = quint32(i);
        const quint32 mesh = xqtgl::RenderObjects::instance().createMesh(getRenderObjectId(),
            primitive, vertices.data(), nullptr, nullptr, quint32(indices.size()),
            indices.data(), quint32(indices.size()), material, tag, flags);
        // Sent after the mesh exists, so whoever reacts to it can already find the new mesh.
        notifyGeometryChanged();
        return mesh;
    }

    // Left empty so that a rebuild does not replace the meshes the test has laid out.
    void rebuildRenderData() override { }
    int getTriangleCount() const override { return 0; }
    int getLineCount() const override { return 0; }
    QVariantMap geometryToVariantMap() const override { return QVariantMap(); }
};

// The meshes of an item's render object in chain order.
inline std::vector<const xqtgl::RenderMesh*> meshesOf(quint32 objectId)
{
    std::vector<const xqtgl::RenderMesh*> meshes;
    const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const xqtgl::RenderObject* object = objects.object(objectId);
    // Mesh id 0 ends the chain, and an unknown object id starts with 0, which gives an empty list.
    for (quint32 id = object ? object->firstMesh : 0; id; id = objects.mesh(id)->next)
        meshes.push_back(objects.mesh(id));
    return meshes;
}

// An unknown mesh id counts as not enabled, so a false result does not show that the mesh exists.
inline bool isEnabled(quint32 meshId)
{
    const xqtgl::RenderMesh* mesh = xqtgl::RenderObjects::instance().mesh(meshId);
    return mesh && (mesh->flags & xqtgl::RenderMesh::Enabled);
}

// Gives -1 when the mesh does not exist.
inline int currentMaterial(quint32 meshId)
{
    const xqtgl::RenderMesh* mesh = xqtgl::RenderObjects::instance().mesh(meshId);
    return mesh ? mesh->currentMaterial : -1;
}

inline int slot(int number)
{
    return xqtgl::RenderMaterials::instance().defaultSlot(number);
}

// A cube surface with faces and edges, below the parent when given.
inline domainGeometry3D::Surface* cube(model::IContainer* parent, double x, double y, double z,
    double size = 1.0, const QString& id = QStringLiteral("cube"))
{
    auto* surface = new domainGeometry3D::Surface(parent, id, id);
    // The two points are opposite corners: x 2 with size 1 reaches from 2 to 3. Faces and edges
    // are computed from the geometry made here, so the box has to come first.
    meshFixtures::makeBox(*surface, geometry3D::Point(x, y, z),
        geometry3D::Point(x + size, y + size, z + size));
    surface->computeFaces(15);
    surface->computeEdges();
    return surface;
}

// Records the order in which the callback lists fire.
struct CallbackLog
{
    QStringList calls;
    std::vector<float> box;

    void attach(domainGeometry3D::SceneGraph& scene)
    {
        // The scene is given this log's address, so the log must not be moved or destroyed while
        // the scene can still fire.
        scene.addCallback(this, &CallbackLog::onBox);
        scene.addCallback(xqtgl::ISceneGraph::SelectionChanged, this, &CallbackLog::onSelection);
        scene.addCallback(xqtgl::ISceneGraph::WireChanged, this, &CallbackLog::onWire);
        scene.addCallback(xqtgl::ISceneGraph::LockChanged, this, &CallbackLog::onLock);
        scene.addCallback(xqtgl::ISceneGraph::VisibilityChanged, this, &CallbackLog::onVisibility);
        scene.addCallback(xqtgl::ISceneGraph::SceneChanged, this, &CallbackLog::onScene);
    }

    static void onBox(void* self, const float* centre, const float* half)
    {
        auto* log = static_cast<CallbackLog*>(self);
        log->calls << QStringLiteral("box");
        // Centre in entries 0 to 2, half extents in 3 to 5. Each call overwrites the last box, and
        // take() leaves it in place.
        log->box.assign({centre[0], centre[1], centre[2], half[0], half[1], half[2]});
    }
    static void onSelection(void* self) { static_cast<CallbackLog*>(self)->calls << "selection"; }
    static void onWire(void* self) { static_cast<CallbackLog*>(self)->calls << "wire"; }
    static void onLock(void* self) { static_cast<CallbackLog*>(self)->calls << "lock"; }
    static void onVisibility(void* self) { static_cast<CallbackLog*>(self)->calls << "visibility"; }
    static void onScene(void* self) { static_cast<CallbackLog*>(self)->calls << "scene"; }

    // The calls since the last take.
    QStringList take()
    {
        const QStringList taken = calls;
        calls.clear();
        return taken;
    }
};

} // namespace sceneFixtures
