#include "renderbackend.h"

#include "rendermaterials.h"
#include "renderobjects.h"

#include <basic/color.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace xqtgl {

namespace {

// Triangle batches with an alpha below this are drawn in the transparent pass.
constexpr float opaqueAlpha = 0.999999f;

// The first allocation of an immediate array; later ones double it up to the capacity.
constexpr size_t initialImmediateSize = 4096;

void setColour(float* target, const basic::Color4& colour)
{
    target[0] = colour.r;
    target[1] = colour.g;
    target[2] = colour.b;
    target[3] = colour.a;
}

template <class T> void growFor(std::vector<T>& storage, quint32 count, quint32 capacity)
{
    if (count < storage.size())
        return;
    const size_t grown = std::max(initialImmediateSize, storage.size() * 2);
    storage.resize(std::min<size_t>(grown, capacity));
}

quint32 primitiveKeyBits(int primitive)
{
    return (quint32(primitive) & 0x3) << KeyPrimitiveShift;
}

// The render mesh a scene command draws; 0 for batches and commands of no mesh.
quint32 commandMesh(const DrawCommand& command)
{
    switch (command.kind) {
    case LitMesh:
        return command.payload.litMesh.mesh;
    case ColourMesh:
        return command.payload.colourMesh.mesh;
    default:
        return 0;
    }
}

// Pixels across the mesh's bounding sphere in the frame; infinite when the eye is inside it.
float pixelsAcross(const RenderCommands& commands, const RenderMesh& mesh)
{
    const Matrix4& m = commands.viewProjection;
    const float* c = mesh.centre;
    const float w = m[3] * c[0] + m[7] * c[1] + m[11] * c[2] + m[15];
    if (w <= mesh.radius)
        return std::numeric_limits<float>::infinity();
    const float scale = std::max(std::fabs(commands.projection[0]) * float(commands.width),
        std::fabs(commands.projection[5]) * float(commands.height));
    return mesh.radius * scale / w;
}

// A scene command and its size on screen for the selection of a fast frame.
struct SizedCommand
{
    DrawCommand command;
    float pixels;
};

// Keeps the scene commands a fast frame draws (see RenderBackend::sort) in the queue's order.
void selectFastFrameCommands(RenderCommands& commands)
{
    CommandQueue& queue = commands.queues[SceneQueue];
    const RenderObjects& objects = RenderObjects::instance();
    std::vector<SizedCommand> meshes;
    quint32 kept = 0;
    for (quint32 i = 0; i < queue.count(); ++i) {
        const DrawCommand& command = queue.at(i);
        const RenderMesh* mesh = objects.mesh(commandMesh(command));
        if (!mesh) {
            queue.at(kept++) = command;
            continue;
        }
        const float pixels = pixelsAcross(commands, *mesh);
        if (pixels >= RenderBackend::FastFrameMinimumPixels)
            meshes.push_back({command, pixels});
    }
    std::sort(meshes.begin(), meshes.end(),
        [](const SizedCommand& a, const SizedCommand& b) { return a.pixels > b.pixels; });
    // The largest mesh is drawn even when it alone exceeds the budget.
    quint64 indices = 0;
    for (size_t i = 0; i < meshes.size(); ++i) {
        const quint32 count = meshes[i].command.indexCount;
        if (i > 0 && indices + count > RenderBackend::FastFrameIndexBudget)
            continue;
        indices += count;
        queue.at(kept++) = meshes[i].command;
    }
    queue.truncate(kept);
}

} // namespace

RenderBackend::RenderBackend() = default;

RenderBackend::~RenderBackend() = default;

void RenderBackend::initialize()
{
}

void RenderBackend::beginFrame(
    RenderCommands& commands, int width, int height, const Matrix4& view, const Matrix4& projection)
{
    commands.frameNumber = ++m_frameNumber;
    commands.width = width;
    commands.height = height;
    commands.view = view;
    commands.projection = projection;
    commands.viewProjection = multiplyMatrix(view, projection);
    commands.inverseViewProjection = invertMatrix(commands.viewProjection);
    commands.frustum = frustumPlanes(commands.viewProjection);
    for (CommandQueue& queue : commands.queues)
        queue.clear();
    commands.immediateVertexCount = 0;
    commands.immediateIndexCount = 0;
    commands.clipPlaneCount = 0;
    commands.lightCount = 0;
    commands.fastFrame = false;
    commands.immediateVertices = m_vertices.data();
    commands.immediateIndices = m_indices.data();
    // A batch left open in an earlier frame has no place in this one.
    m_openBatchRecord = nullptr;
}

void RenderBackend::sort(RenderCommands& commands)
{
    // The selection leaves the kept meshes largest first, and the stable sort keeps that
    // order among the commands of one key.
    if (commands.fastFrame) {
        selectFastFrameCommands(commands);
        commands.queues[SceneQueue].stableSortByKey();
        return;
    }
    commands.queues[SceneQueue].sortByKey();
}

const RenderMesh* RenderBackend::meshToDraw(const RenderCommands& commands, quint32 meshId) const
{
    if (!meshId)
        return nullptr;
    const RenderMesh* mesh = RenderObjects::instance().mesh(meshId);
    if (!mesh
        || (m_frustumCulling && !boxInFrustum(commands.frustum, mesh->centre, mesh->halfSize)))
        return nullptr;
    return mesh;
}

DrawCommand* RenderBackend::allocCommand(RenderCommands& commands, int queue, int kind)
{
    if (queue < 0 || queue >= QueueCount)
        return nullptr;
    DrawCommand* command = commands.queues[queue].allocate();
    if (!command)
        return nullptr;
    command->kind = kind;
    if (commands.clipNewCommands)
        command->flags |= Clipped;
    return command;
}

void RenderBackend::openBatch(
    RenderCommands& commands, int primitive, const basic::Color4& colour, float size)
{
    m_openBatchRecord = nullptr;
    DrawCommand* command = allocCommand(commands, SceneQueue, ColourBatch);
    if (!command)
        return;
    command->firstIndex = commands.immediateIndexCount;
    command->primitive = primitive;
    setColour(command->payload.colourBatch.colour, colour);
    command->payload.colourBatch.size = size;
    m_openBatchRecord = &commands;
    m_openBatch = commands.queues[SceneQueue].count() - 1;
}

void RenderBackend::beginPoints(
    RenderCommands& commands, const basic::Color4& colour, float pointSize)
{
    openBatch(commands, Points, colour, pointSize);
}

void RenderBackend::beginLines(
    RenderCommands& commands, const basic::Color4& colour, float lineWidth)
{
    openBatch(commands, Lines, colour, lineWidth);
}

void RenderBackend::beginTriangles(RenderCommands& commands, const basic::Color4& colour)
{
    openBatch(commands, Triangles, colour, 0.0f);
    if (!m_openBatchRecord)
        return;
    DrawCommand& command = commands.queues[SceneQueue].at(m_openBatch);
    command.key = primitiveKeyBits(Triangles);
    if (colour.a < opaqueAlpha) {
        command.key |= KeyTransparent;
        command.flags |= NoDepthWrite;
    }
}

void RenderBackend::addVertex(
    RenderCommands& commands, const Vec3f& position, const Vec2f& texCoord, const Vec3f& normal)
{
    const quint32 vertex = commands.immediateVertexCount;
    const quint32 index = commands.immediateIndexCount;
    if (vertex >= VertexCapacity || index >= IndexCapacity)
        return;
    growFor(m_vertices, vertex, VertexCapacity);
    growFor(m_indices, index, IndexCapacity);
    commands.immediateVertices = m_vertices.data();
    commands.immediateIndices = m_indices.data();

    m_indices[index] = vertex;
    RenderVertex& target = m_vertices[vertex];
    std::copy(position.begin(), position.end(), target.position);
    std::copy(normal.begin(), normal.end(), target.normal);
    std::copy(texCoord.begin(), texCoord.end(), target.texCoord);
    ++commands.immediateVertexCount;
    ++commands.immediateIndexCount;
}

void RenderBackend::endBatch(RenderCommands& commands)
{
    if (m_openBatchRecord == &commands && m_openBatch < commands.queues[SceneQueue].count()) {
        DrawCommand& command = commands.queues[SceneQueue].at(m_openBatch);
        command.indexCount = commands.immediateIndexCount - command.firstIndex;
    }
    m_openBatchRecord = nullptr;
}

void RenderBackend::addScreenVertex(
    RenderCommands& commands, const QPointF& point, const Vec2f& texCoord)
{
    const float x = std::floor(float(point.x()) + 0.5f);
    const float y = std::floor(float(commands.height) - float(point.y()) + 0.5f);
    addVertex(commands, {x, y, 0.0f}, {texCoord[0], 1.0f - texCoord[1]}, {0.0f, 0.0f, 0.0f});
}

void RenderBackend::addScreenRect(RenderCommands& commands, const QRectF& rect)
{
    const QPointF corners[4] = {rect.topLeft(), QPointF(rect.x() + rect.width(), rect.y()),
        QPointF(rect.x() + rect.width(), rect.y() + rect.height()),
        QPointF(rect.x(), rect.y() + rect.height())};
    for (int corner : {0, 1, 2, 3, 2, 0})
        addScreenVertex(commands, corners[corner], {0.0f, 0.0f});
}

void RenderBackend::fillScreenRect(
    RenderCommands& commands, const QRectF& rect, const basic::Color4& colour)
{
    DrawCommand* command = allocCommand(commands, OverlayQueue, ColourBatch);
    if (!command)
        return;
    command->primitive = Triangles;
    setColour(command->payload.colourBatch.colour, colour);
    command->firstIndex = commands.immediateIndexCount;
    addScreenRect(commands, rect);
    command->indexCount = commands.immediateIndexCount - command->firstIndex;
}

void RenderBackend::drawScreenRectFrame(
    RenderCommands& commands, const QRectF& rect, const basic::Color4& colour, float lineWidth)
{
    DrawCommand* command = allocCommand(commands, OverlayQueue, ColourBatch);
    if (!command)
        return;
    command->primitive = Triangles;
    setColour(command->payload.colourBatch.colour, colour);
    command->firstIndex = commands.immediateIndexCount;
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal w = rect.width();
    const qreal h = rect.height();
    addScreenRect(commands, QRectF(x, y, lineWidth, h));
    addScreenRect(commands, QRectF(x + w - lineWidth, y, lineWidth, h));
    addScreenRect(commands, QRectF(x, y, w, lineWidth));
    addScreenRect(commands, QRectF(x, y + h - lineWidth, w, lineWidth));
    command->indexCount = commands.immediateIndexCount - command->firstIndex;
}

void RenderBackend::addMesh(RenderCommands& commands, quint32 meshId)
{
    const RenderMesh* mesh = meshToDraw(commands, meshId);
    if (!mesh)
        return;
    const int materialIndex = mesh->currentMaterial;
    const RenderMaterial* material = RenderMaterials::instance().getMaterial(materialIndex);
    if (!material)
        return;

    const bool lit = material->kind == RenderMaterial::Lit;
    if (!lit && material->kind != RenderMaterial::Flat && material->kind != RenderMaterial::Line)
        return;
    const float width = material->kind == RenderMaterial::Line ? material->lineWidth() : 0.0f;
    const bool transparent = material->isTransparent();

    DrawCommand* command = allocCommand(commands, SceneQueue, lit ? LitMesh : ColourMesh);
    if (!command)
        return;
    if (lit) {
        command->payload.litMesh = {mesh->vertices, mesh->normals, mesh->texCoords, mesh->indices,
            quint32(materialIndex), meshId};
    } else {
        ColourMeshPayload& payload = command->payload.colourMesh;
        payload.vertices = mesh->vertices;
        payload.indices = mesh->indices;
        std::copy(material->colour, material->colour + 4, payload.colour);
        payload.width = width;
        payload.mesh = meshId;
        // A mesh in a state of its own (selected, locked) shows the state's one colour.
        if (mesh->colours && materialIndex == mesh->baseMaterial)
            command->flags |= VertexColours;
    }
    command->key = (quint32(materialIndex) & KeyMaterialMask) | primitiveKeyBits(mesh->primitive)
        | (lit ? quint32(KeyLit) : 0u) | (transparent ? quint32(KeyTransparent) : 0u);
    command->firstIndex = commands.immediateIndexCount;
    command->indexCount = mesh->indexCount;
    command->primitive = mesh->primitive;
    if (!transparent)
        return;
    command->flags |= NoDepthWrite;

    // The depth of a transparent surface, written after every colour command without
    // changing a colour. The first command is complete: allocating may move the queue.
    DrawCommand* depthOnly = allocCommand(commands, SceneQueue, ColourMesh);
    if (!depthOnly)
        return;
    depthOnly->payload.colourMesh.vertices = mesh->vertices;
    depthOnly->payload.colourMesh.indices = mesh->indices;
    depthOnly->payload.colourMesh.width = width;
    depthOnly->payload.colourMesh.mesh = meshId;
    depthOnly->flags |= DepthOnly;
    depthOnly->key = primitiveKeyBits(mesh->primitive) | KeyDepthOnly;
    depthOnly->firstIndex = commands.immediateIndexCount;
    depthOnly->indexCount = mesh->indexCount;
    depthOnly->primitive = mesh->primitive;
}

void RenderBackend::addIdMesh(RenderCommands& commands, quint32 meshId, quint32 identifier)
{
    const RenderMesh* mesh = meshToDraw(commands, meshId);
    if (!mesh)
        return;
    DrawCommand* command = allocCommand(commands, PickQueue, IdMesh);
    if (!command)
        return;
    command->firstIndex = commands.immediateIndexCount;
    command->indexCount = mesh->indexCount;
    command->primitive = mesh->primitive;
    command->payload.idMesh = {mesh->vertices, mesh->indices, identifier, meshId};
}

void RenderBackend::addClipPlane(RenderCommands& commands, const Vec4f& plane)
{
    if (commands.clipPlaneCount >= RenderCommands::MaxClipPlanes)
        return;
    std::copy(plane.begin(), plane.end(), commands.clipPlanes[commands.clipPlaneCount]);
    ++commands.clipPlaneCount;
}

void RenderBackend::addLight(RenderCommands& commands, const basic::Color4& ambient,
    const basic::Color4& diffuse, const basic::Color4& specular, const Vec3f& position)
{
    if (commands.lightCount >= RenderCommands::MaxLights)
        return;
    RenderLight& light = commands.lights[commands.lightCount];
    setColour(light.ambient, ambient);
    setColour(light.diffuse, diffuse);
    setColour(light.specular, specular);
    std::copy(position.begin(), position.end(), light.position);
    ++commands.lightCount;
}

void RenderBackend::setClipCommands(RenderCommands& commands)
{
    commands.clipNewCommands = true;
}

void RenderBackend::resetClipCommands(RenderCommands& commands)
{
    commands.clipNewCommands = false;
}

} // namespace xqtgl
