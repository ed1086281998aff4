/*
 * Turns a frame's draw requests into commands in the queues of a RenderCommands record and orders
 * its scene queue. beginFrame empties the record and comes first; batches and meshes are then
 * added, and sort follows them. Geometry given vertex by vertex goes into two arrays that this
 * object keeps from frame to frame, while the record holds pointers to them and the counts in use;
 * a batch is a range of that index array. For a frame marked fast, sort first cuts the meshes to
 * an index budget and puts boxes in place of some that are left out.
 */
#include "renderbackend.h"

#include "rendermaterials.h"
#include "renderobjects.h"

#include <basic/color.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Makes room for the element at position count, which the caller has already checked to be below
// capacity. A full array of 4096 grows to 8192. It never shrinks, so later frames reuse the space.
template <class T> void growFor(std::vector<T>& storage, quint32 count, quint32 capacity)
{
    if (count < storage.size())
        return;
    const size_t grown = std::max(initialImmediateSize, storage.size() * 2);
    storage.resize(std::min<size_t>(grown, capacity));
}

quint32 primitiveKeyBits(int primitive)
{
    // The primitive has two bits of the key; the mask keeps a larger number from spilling into the
    // bits beside them.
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
    // Matrices are stored column by column, so this is the fourth row applied to the centre: the
    // clip-space w, which in a perspective view is the distance in front of the eye.
    const float w = m[3] * c[0] + m[7] * c[1] + m[11] * c[2] + m[15];
    const float radius = meshRadius(mesh);
    // This also takes in a centre level with the eye or behind it, so the division below has a
    // positive divisor.
    if (w <= radius)
        return std::numeric_limits<float>::infinity();
    // Normalized coordinates span two units, so the radius times the full width or height gives a
    // diameter in pixels. With radius 2, a projection entry of 1.5, a height of 1000 and w = 30,
    // the height's side gives 2 * 1500 / 30 = 100.
    const float scale = std::max(std::fabs(commands.projection[0]) * float(commands.width),
        std::fabs(commands.projection[5]) * float(commands.height));
    return radius * scale / w;
}

// A scene command and its size on screen for the selection of a fast frame.
struct SizedCommand
{
    DrawCommand command;
    float pixels;
};

// Keeps the scene commands a fast frame draws (see RenderBackend::sort) in the queue's order;
// the meshes large enough on screen that the budget leaves out go to leftOut, largest first.
void selectFastFrameCommands(
    RenderCommands& commands, quint32 budget, std::vector<DrawCommand>& leftOut)
{
    CommandQueue& queue = commands.queues[SceneQueue];
    const RenderObjects& objects = RenderObjects::instance();
    std::vector<SizedCommand> meshes;
    quint32 kept = 0;
    for (quint32 i = 0; i < queue.count(); ++i) {
        const DrawCommand& command = queue.at(i);
        const RenderMesh* mesh = objects.mesh(commandMesh(command));
        // Batches have mesh number 0 and no size to judge, so they stay. kept never passes i, so
        // no command is overwritten before it has been read.
        if (!mesh) {
            queue.at(kept++) = command;
            continue;
        }
        const float pixels = pixelsAcross(commands, *mesh);
        // Anything smaller is dropped altogether: it is neither drawn nor put in leftOut, so it
        // gets no box either.
        if (pixels >= RenderBackend::FastFrameMinimumPixels)
            meshes.push_back({command, pixels});
    }
    std::stable_sort(meshes.begin(), meshes.end(),
        [](const SizedCommand& a, const SizedCommand& b) { return a.pixels > b.pixels; });
    // The largest mesh is drawn even when it alone exceeds the budget.
    quint64 indices = 0;
    for (size_t i = 0; i < meshes.size(); ++i) {
        const quint32 count = meshes[i].command.indexCount;
        // A mesh that does not fit is passed over, but those after it are still tried. With a
        // budget of 100 and counts of 80, 30 and 20, the first and third are drawn (80 + 20 = 100)
        // and the second is left out.
        if (i > 0 && indices + count > budget) {
            leftOut.push_back(meshes[i].command);
            continue;
        }
        indices += count;
        queue.at(kept++) = meshes[i].command;
    }
    queue.truncate(kept);
}

// The batch that draws the stand-in of a left-out mesh command, without indices yet; false
// when the command gets none.
bool standInBatch(const DrawCommand& command, DrawCommand& batch)
{
    batch = DrawCommand {};
    // A box can be written as faces for triangles or as edges for lines, so points get none.
    // Transparent meshes and their depth-only commands are refused as well.
    if ((command.primitive != Triangles && command.primitive != Lines)
        || (command.flags & DepthOnly) || (command.key & KeyTransparent))
        return false;
    batch.key = command.key;
    batch.primitive = command.primitive;
    // Only clipping carries over. VertexColours has to go, since the box's vertices have no
    // colours of their own and take the one in the payload.
    batch.flags = command.flags & Clipped;
    if (command.kind == LitMesh) {
        batch.kind = LitBatch;
        batch.payload.litBatch.material = command.payload.litMesh.material;
    } else {
        batch.kind = ColourBatch;
        const ColourMeshPayload& mesh = command.payload.colourMesh;
        std::copy(mesh.colour, mesh.colour + 4, batch.payload.colourBatch.colour);
        batch.payload.colourBatch.size = mesh.width;
    }
    return true;
}

// Commands of equal bytes are drawn as one batch; batches are cleared whole, so their unused
// payload bytes are 0.
bool sameBatch(const DrawCommand& a, const DrawCommand& b)
{
    return std::memcmp(&a, &b, sizeof(DrawCommand)) == 0;
}

// The eye of the frame in homogeneous world coordinates: the camera's position, or for an
// orthographic projection (no perspective row) the direction towards the camera with w = 0.
Vec4f eyePoint(const RenderCommands& commands)
{
    const Matrix4 inverseView = invertMatrix(commands.view);
    // The inverse view holds the camera's position in column 3 and, in column 2, the axis that
    // points from the scene back to the camera.
    const int column = commands.projection[11] != 0.0f ? 3 : 2;
    const float* e = inverseView.data() + column * 4;
    return {e[0], e[1], e[2], e[3]};
}

} // namespace

// Boxes are grouped first and written afterwards, because the indices of one command must lie side
// by side in the index array. Meshes that agree in key, material or colour, and flags then share a
// single command.
void RenderBackend::addStandIns(RenderCommands& commands, const std::vector<DrawCommand>& leftOut)
{
    // addVertex writes into this object's arrays at the counts of the record, so the two have to
    // belong together.
    if (leftOut.empty() || !holdsImmediateArraysOf(commands))
        return;
    const RenderObjects& objects = RenderObjects::instance();
    // Batches in the order of their largest mesh, each with its meshes largest first.
    std::vector<DrawCommand> batches;
    std::vector<std::vector<const RenderMesh*>> batchMeshes;
    quint32 standIns = 0;
    for (const DrawCommand& command : leftOut) {
        // leftOut runs from largest to smallest, so the limit cuts off the least visible meshes. A
        // mesh refused below does not count towards it.
        if (standIns >= FastFrameStandInLimit)
            break;
        DrawCommand batch;
        const RenderMesh* mesh = objects.mesh(commandMesh(command));
        if (!mesh || !standInBatch(command, batch))
            continue;
        size_t b = 0;
        // Neither side has been given its index range yet, so the comparison sees only how the
        // batches draw. The queue receives copies, which leaves these entries unchanged.
        while (b < batches.size() && !sameBatch(batches[b], batch))
            ++b;
        if (b == batches.size()) {
            batches.push_back(batch);
            batchMeshes.emplace_back();
        }
        batchMeshes[b].push_back(mesh);
        ++standIns;
    }
    const Vec4f eye = eyePoint(commands);
    for (size_t b = 0; b < batches.size(); ++b) {
        // Allocated directly rather than through allocCommand: the batch brings the Clipped flag
        // of its meshes, whatever clipping is set for new commands at this moment.
        DrawCommand* command = commands.queues[SceneQueue].allocate();
        if (!command)
            return;
        *command = batches[b];
        command->firstIndex = commands.immediateIndexCount;
        bool room = true;
        for (const RenderMesh* mesh : batchMeshes[b]) {
            room = batches[b].primitive == Triangles ? addBoxFaces(commands, *mesh, eye)
                                                     : addBoxEdges(commands, *mesh);
            if (!room)
                break;
        }
        // Set before the test for room, so that boxes already written are still drawn when the
        // arrays run out partway through a batch.
        command->indexCount = commands.immediateIndexCount - command->firstIndex;
        if (!room)
            return;
    }
}

bool RenderBackend::addBoxFaces(RenderCommands& commands, const RenderMesh& mesh, const Vec4f& eye)
{
    // At most three faces of a box face any eye, two triangles each.
    constexpr quint32 mostVertices = 18;
    // Tested for the whole box at once, because addVertex silently drops single vertices at the
    // capacity and could leave a triangle incomplete.
    if (commands.immediateVertexCount + mostVertices > VertexCapacity
        || commands.immediateIndexCount + mostVertices > IndexCapacity)
        return false;
    const float* c = mesh.centre;
    const float* h = mesh.halfSize;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {1.0f, -1.0f}) {
            const float plane = c[axis] + sign * h[axis];
            // Scaling the plane by the eye's w lets one test serve both projections; with w = 0
            // only the sign of the direction counts. For a box from -1 to 1 and an eye at x = 5,
            // the positive face gives 5 - 1 = 4 and is written, the negative one gives -(5 + 1) =
            // -6 and is skipped. An eye inside the box gets no faces.
            if (sign * (eye[size_t(axis)] - plane * eye[3]) <= 0.0f)
                continue;
            // (u, v, axis) is right-handed, so the corners run counter-clockwise seen from
            // outside the positive face and are taken in reverse for the negative one.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            static const float square[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            Vec3f corners[4];
            for (int k = 0; k < 4; ++k) {
                corners[k][size_t(axis)] = plane;
                corners[k][size_t(u)] = c[u] + square[k][0] * h[u];
                corners[k][size_t(v)] = c[v] + square[k][1] * h[v];
            }
            Vec3f normal {0.0f, 0.0f, 0.0f};
            normal[size_t(axis)] = sign;
            static const int positive[6] = {0, 1, 2, 0, 2, 3};
            static const int negative[6] = {0, 2, 1, 0, 3, 2};
            for (const int k : sign > 0.0f ? positive : negative)
                addVertex(commands, corners[k], {0.0f, 0.0f}, normal);
        }
    }
    return true;
}

bool RenderBackend::addBoxEdges(RenderCommands& commands, const RenderMesh& mesh)
{
    // Twelve edges with two ends each; no corner is shared, as addVertex makes a new vertex for
    // every index.
    constexpr quint32 edgeVertices = 24;
    if (commands.immediateVertexCount + edgeVertices > VertexCapacity
        || commands.immediateIndexCount + edgeVertices > IndexCapacity)
        return false;
    const float* c = mesh.centre;
    const float* h = mesh.halfSize;
    const auto corner = [c, h](int bits) {
        return Vec3f {c[0] + (bits & 1 ? h[0] : -h[0]), c[1] + (bits & 2 ? h[1] : -h[1]),
            c[2] + (bits & 4 ? h[2] : -h[2])};
    };
    // The corners are numbered by the bits of their positive axes; an edge joins two corners
    // that differ in one bit.
    for (int bits = 0; bits < 8; ++bits) {
        for (const int axisBit : {1, 2, 4}) {
            // An edge starts at the corner where its bit is clear, so it is written once. Corner 5
            // (x and z positive) starts only the edge to corner 7.
            if (bits & axisBit)
                continue;
            addVertex(commands, corner(bits), {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
            addVertex(commands, corner(bits | axisBit), {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        }
    }
    return true;
}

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
    // The inverse and the frustum below come from this product. They must be in place before
    // meshes are added, since meshToDraw culls against the frustum.
    commands.viewProjection = multiplyMatrix(view, projection);
    commands.inverseViewProjection = invertMatrix(commands.viewProjection);
    commands.frustum = frustumPlanes(commands.viewProjection);
    for (CommandQueue& queue : commands.queues)
        queue.clear();
    // Only the counts return to 0; the arrays keep the size they reached in earlier frames.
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
        std::vector<DrawCommand> leftOut;
        selectFastFrameCommands(commands, m_fastFrameIndexBudget, leftOut);
        // Appended before the sort, so that the keys copied from the left-out meshes carry the
        // boxes to their places.
        addStandIns(commands, leftOut);
        commands.queues[SceneQueue].stableSortByKey();
        return;
    }
    commands.queues[SceneQueue].sortByKey();
}

void RenderBackend::setFastFrameIndexBudget(quint32 indices)
{
    // Every budget set here is held to the limits, including those from adaptFastFrameBudget; a
    // request for 0 gives the minimum.
    m_fastFrameIndexBudget = std::clamp(indices, FastFrameMinimumBudget, FastFrameMaximumBudget);
}

void RenderBackend::adaptFastFrameBudget(double milliseconds)
{
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(milliseconds > 0.0))
        return;
    // The square root softens the correction: a frame of twice the target time scales the budget
    // by about 0.71 and one of four times by 0.5. The limits keep a single step between halving
    // and doubling.
    const double factor
        = std::clamp(std::sqrt(FastFrameTargetMilliseconds / milliseconds), 0.5, 2.0);
    // Capped while still a double, so that the conversion to quint32 stays in range.
    const double scaled = std::min(double(FastFrameMaximumBudget), m_fastFrameIndexBudget * factor);
    setFastFrameIndexBudget(quint32(scaled));
}

// Null means there is nothing to draw: number 0, an unknown mesh, or a box outside the frustum
// while culling is on. Callers ask before they allocate, so a culled mesh leaves no command
// behind.
const RenderMesh* RenderBackend::meshToDraw(const RenderCommands& commands, quint32 meshId) const
{
    if (!meshId)
        return nullptr;
    // A mesh left out makes no arrays it has not made yet.
    const RenderObjects& objects = RenderObjects::instance();
    const RenderMesh* record = objects.meshRecord(meshId);
    if (!record
        || (m_frustumCulling && !boxInFrustum(commands.frustum, record->centre, record->halfSize)))
        return nullptr;
    return objects.mesh(meshId);
}

// Gives null for a queue number out of range or when the queue has no slot to give. The pointer
// should be used up before the next allocation in that queue, which may move its commands.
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
    // Cleared first, so that a failed allocation leaves no open batch for endBatch to complete.
    m_openBatchRecord = nullptr;
    DrawCommand* command = allocCommand(commands, SceneQueue, ColourBatch);
    if (!command)
        return;
    command->firstIndex = commands.immediateIndexCount;
    command->primitive = primitive;
    setColour(command->payload.colourBatch.colour, colour);
    command->payload.colourBatch.size = size;
    m_openBatchRecord = &commands;
    // Kept as a position rather than a pointer, because commands allocated while the batch is open
    // may move the queue.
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
    // An alpha of 0.5, for example, puts the batch in the transparent pass and stops it writing
    // depth, so that it does not hide surfaces drawn after it.
    if (colour.a < opaqueAlpha) {
        command.key |= KeyTransparent;
        command.flags |= NoDepthWrite;
    }
}

// Appends one vertex and one index that refers to it; vertices are not shared, so a rectangle
// costs six of each. Once either capacity is reached, the vertex is dropped and both counts stand
// still.
void RenderBackend::addVertex(
    RenderCommands& commands, const Vec3f& position, const Vec2f& texCoord, const Vec3f& normal)
{
    const quint32 vertex = commands.immediateVertexCount;
    const quint32 index = commands.immediateIndexCount;
    if (vertex >= VertexCapacity || index >= IndexCapacity)
        return;
    growFor(m_vertices, vertex, VertexCapacity);
    growFor(m_indices, index, IndexCapacity);
    // Growing may have moved the arrays, so the record's pointers are renewed with every vertex.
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
    // The batch takes in every index appended since it was opened, so nothing else that adds
    // immediate vertices, such as fillScreenRect, may come in between. When another record is
    // passed, no command is completed, but the batch is closed all the same.
    if (m_openBatchRecord == &commands && m_openBatch < commands.queues[SceneQueue].count()) {
        DrawCommand& command = commands.queues[SceneQueue].at(m_openBatch);
        command.indexCount = commands.immediateIndexCount - command.firstIndex;
    }
    m_openBatchRecord = nullptr;
}

void RenderBackend::addScreenVertex(
    RenderCommands& commands, const QPointF& point, const Vec2f& texCoord)
{
    // Points are rounded to whole pixels, and y is turned over because screen points count
    // downwards from the top. At a height of 600, the point (10.2, 10.2) becomes (10, 590). The
    // second texture coordinate is turned over to match.
    const float x = std::floor(float(point.x()) + 0.5f);
    const float y = std::floor(float(commands.height) - float(point.y()) + 0.5f);
    addVertex(commands, {x, y, 0.0f}, {texCoord[0], 1.0f - texCoord[1]}, {0.0f, 0.0f, 0.0f});
}

void RenderBackend::addScreenRect(RenderCommands& commands, const QRectF& rect)
{
    const QPointF corners[4] = {rect.topLeft(), QPointF(rect.x() + rect.width(), rect.y()),
        QPointF(rect.x() + rect.width(), rect.y() + rect.height()),
        QPointF(rect.x(), rect.y() + rect.height())};
    // Two triangles that share the diagonal from the top left to the bottom right corner.
    for (int corner : {0, 1, 2, 3, 2, 0})
        addScreenVertex(commands, corners[corner], {0.0f, 0.0f});
}

// sort touches only the scene queue, so overlay commands stay in the order in which they were
// added.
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
    // The strips lie inside the rectangle: with x = 10, a width of 100 and a line width of 2, the
    // right one covers 108 to 110.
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

    // Lit materials need the normals and texture coordinates and get a LitMesh command; flat and
    // line materials need one colour and a width. Other kinds add no command.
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
    // Sorting by this key brings together commands of the same pass, primitive and material. The
    // mask keeps the material's index out of the bits that hold the rest.
    command->key = (quint32(materialIndex) & KeyMaterialMask) | primitiveKeyBits(mesh->primitive)
        | (lit ? quint32(KeyLit) : 0u) | (transparent ? quint32(KeyTransparent) : 0u);
    command->firstIndex = commands.immediateIndexCount;
    command->indexCount = mesh->indexCount;
    command->primitive = mesh->primitive;
    // An opaque mesh is complete with one command; a transparent one goes on to get a second.
    if (!transparent)
        return;
    command->flags |= NoDepthWrite;

    // The depth of a transparent surface, written after every colour command without
    // changing a colour. The first command is complete: allocating may move the queue.
    DrawCommand* depthOnly = allocCommand(commands, SceneQueue, ColourMesh);
    // Without a slot for the depth, the colour command simply stands alone.
    if (!depthOnly)
        return;
    depthOnly->payload.colourMesh.vertices = mesh->vertices;
    depthOnly->payload.colourMesh.indices = mesh->indices;
    depthOnly->payload.colourMesh.width = width;
    depthOnly->payload.colourMesh.mesh = meshId;
    depthOnly->flags |= DepthOnly;
    // The material is left out of the key, as no colour is written and only the pass and the
    // primitive matter.
    depthOnly->key = primitiveKeyBits(mesh->primitive) | KeyDepthOnly;
    depthOnly->firstIndex = commands.immediateIndexCount;
    depthOnly->indexCount = mesh->indexCount;
    depthOnly->primitive = mesh->primitive;
}

// Culls as addMesh does but looks up no material, so a mesh whose material addMesh passes over
// still gets a command here.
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
    // Further planes are ignored, which keeps the copy below inside the fixed array. beginFrame
    // sets the count back to 0, so planes have to be given anew for each frame.
    if (commands.clipPlaneCount >= RenderCommands::MaxClipPlanes)
        return;
    std::copy(plane.begin(), plane.end(), commands.clipPlanes[commands.clipPlaneCount]);
    ++commands.clipPlaneCount;
}

void RenderBackend::addLight(RenderCommands& commands, const basic::Color4& ambient,
    const basic::Color4& diffuse, const basic::Color4& specular, const Vec3f& position)
{
    // As with clip planes, lights beyond the maximum are ignored and the list starts empty in each
    // frame.
    if (commands.lightCount >= RenderCommands::MaxLights)
        return;
    RenderLight& light = commands.lights[commands.lightCount];
    setColour(light.ambient, ambient);
    setColour(light.diffuse, diffuse);
    setColour(light.specular, specular);
    std::copy(position.begin(), position.end(), light.position);
    ++commands.lightCount;
}

// Affects the commands that allocCommand hands out from now until resetClipCommands; those already
// queued keep their flags.
void RenderBackend::setClipCommands(RenderCommands& commands)
{
    commands.clipNewCommands = true;
}

void RenderBackend::resetClipCommands(RenderCommands& commands)
{
    commands.clipNewCommands = false;
}

} // namespace xqtgl
