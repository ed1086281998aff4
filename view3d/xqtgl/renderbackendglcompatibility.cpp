/*
 * Draws the recorded commands of a frame with fixed-function OpenGL, sending a state change when
 * it differs from a cached copy of the state. drawFrame resets that cache, runs the queues in
 * order and hands each command to drawCommand. Meshes that get a place in the context's
 * MeshBuffers are gathered while their MeshState stays the same and drawn together by
 * flushMeshDraws; other commands draw at once from client memory. Pending draws must therefore be
 * flushed before any state they rely on changes. The cache is right only if each frame starts from
 * the state that restoreDefaultState leaves, with the same context current throughout the frame.
 */
#include "renderbackendglcompatibility.h"

#include "meshbuffers.h"

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <basic/color.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions_1_5>
#include <QtGui/qopengl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace xqtgl {

namespace {

// Immediate vertices are RenderVertex records: position, normal, texture coordinates.
constexpr GLsizei immediateStride = sizeof(RenderVertex);

// Textures of this size in both directions are filtered nearest and get no mipmaps.
constexpr quint32 largeTextureSize = 4096;

// Whether a batch's indices lie within the frame's immediate index array.
bool batchFits(const RenderCommands& commands, const DrawCommand& command)
{
    // The subtraction cannot wrap because the first test has passed, whereas a sum could: with 10
    // indices, a batch from 8 with 3 indices fails as 3 > 2, and one from 0xFFFFFFFF fails the
    // first test.
    return command.firstIndex <= commands.immediateIndexCount
        && command.indexCount <= commands.immediateIndexCount - command.firstIndex;
}

// The OpenGL mode of a command's primitive; false for a primitive that is not drawn.
bool primitiveMode(int primitive, GLenum& mode)
{
    switch (primitive) {
    // A command whose primitive is 0 draws as points.
    case 0:
    case Points:
        mode = GL_POINTS;
        return true;
    case Lines:
        mode = GL_LINES;
        return true;
    case Triangles:
        mode = GL_TRIANGLES;
        return true;
    default:
        return false;
    }
}

// Where normals and texture coordinates start in a vertex of the mesh buffers.
constexpr size_t normalOffset = 3 * sizeof(float);
// In bytes 12 and 24; both must match the vertex layout that MeshBuffers stores, as they are
// passed as pointers with the stride of a Place.
constexpr size_t texCoordOffset = 6 * sizeof(float);

// A binding cache value no buffer has: the next binding is made whatever it is.
constexpr quint32 unknownBuffer = ~0u;

// A byte offset into the bound buffer where OpenGL takes a pointer.
const void* bufferOffset(size_t bytes)
{
    // While a buffer is bound, OpenGL reads its pointer arguments as byte offsets into it: an
    // element run that starts at index 300 is passed as 1200.
    return reinterpret_cast<const void*>(std::uintptr_t(bytes));
}

// Commands ahead of the one drawn whose placements are fetched into the cache meanwhile; the
// mesh records twice as far ahead.
constexpr quint32 prefetchDistance = 4;

// The render mesh id a mesh command names; 0 for other commands.
quint32 commandMeshId(const DrawCommand& command)
{
    // Reads the id alone, without checking that the mesh exists or matches; that is enough for a
    // prefetch, while drawing goes through commandMesh.
    switch (command.kind) {
    case LitMesh:
        return command.payload.litMesh.mesh;
    case ColourMesh:
        return command.payload.colourMesh.mesh;
    case IdMesh:
        return command.payload.idMesh.mesh;
    default:
        return 0;
    }
}

// The render mesh whose arrays a mesh command draws, and its id; none for other commands.
const RenderMesh* commandMesh(const DrawCommand& command, quint32& meshId)
{
    // The id is set even when the result is null, so callers must test the returned mesh and not
    // the id.
    meshId = 0;
    const float* vertices = nullptr;
    const quint32* indices = nullptr;
    switch (command.kind) {
    case LitMesh:
        meshId = command.payload.litMesh.mesh;
        vertices = command.payload.litMesh.vertices;
        indices = command.payload.litMesh.indices;
        break;
    case ColourMesh:
        meshId = command.payload.colourMesh.mesh;
        vertices = command.payload.colourMesh.vertices;
        indices = command.payload.colourMesh.indices;
        break;
    case IdMesh:
        meshId = command.payload.idMesh.mesh;
        vertices = command.payload.idMesh.vertices;
        indices = command.payload.idMesh.indices;
        break;
    default:
        return nullptr;
    }
    // A command may draw fewer indices than the mesh has, but not more.
    const RenderMesh* mesh = meshId ? RenderObjects::instance().mesh(meshId) : nullptr;
    // A command made by hand may name a mesh but point elsewhere; it draws what it points to.
    if (!mesh || mesh->vertices != vertices || mesh->indices != indices
        || command.indexCount > mesh->indexCount)
        return nullptr;
    // Normals and texture coordinates are compared for lit meshes alone, as the payloads of the
    // other kinds are not asked for them.
    if (command.kind == LitMesh
        && (command.payload.litMesh.normals != mesh->normals
            || command.payload.litMesh.texCoords != mesh->texCoords))
        return nullptr;
    return mesh;
}

// Identifier and byte colours: each byte is one colour channel.
float channel(quint32 byte)
{
    return float(byte & 0xFF) / 255.0f;
}

// The lights of the frame that OpenGL has; the record may hold more than GL_MAX_LIGHTS, and
// numbers beyond it name no light.
quint32 openGLLightCount(const RenderCommands& commands)
{
    // Needs a current context. If OpenGL answers nothing, available stays 0 and no light is used;
    // the max keeps a negative answer from turning into a huge unsigned count.
    GLint available = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &available);
    return std::min(commands.lightCount, quint32(std::max(available, 0)));
}

// The view times a placement as glMultMatrixf forms it from the view on the matrix stack:
// element (i, j) is the sum of view (i, k) · placement (k, j) over k from 0 to 3, in that order
// and in float. The placed vertices then land on the very same pixels as by the stack.
Matrix4 placedViewMatrix(const Matrix4& view, const float* placement)
{
    // Both matrices are stored by columns, so element (i, j) lies at 4 * j + i. With a view that
    // moves by (0, 0, -10) and a placement that moves by (5, 0, 0), the last column becomes (5, 0,
    // -10, 1). The placement must point to 16 floats.
    Matrix4 product;
    for (int i = 0; i < 4; ++i) {
        const float v0 = view[size_t(i)];
        const float v1 = view[size_t(4 + i)];
        const float v2 = view[size_t(8 + i)];
        const float v3 = view[size_t(12 + i)];
        for (int j = 0; j < 4; ++j) {
            const float* column = placement + 4 * j;
            product[size_t(4 * j + i)]
                = v0 * column[0] + v1 * column[1] + v2 * column[2] + v3 * column[3];
        }
    }
    return product;
}

} // namespace

// Commands with equal states are merged into one pending draw, so whatever affects how a mesh
// draws has to be compared here; a field left out would let a mesh draw in its predecessor's
// state. Placements are compared by address, so two equal matrices stored apart do not merge.
bool RenderBackendGLCompatibility::MeshState::operator==(const MeshState& other) const
{
    return kind == other.kind && flags == other.flags && mode == other.mode
        && arrayBuffer == other.arrayBuffer && elementBuffer == other.elementBuffer
        && stride == other.stride && normals == other.normals && texCoords == other.texCoords
        && material == other.material && colour == other.colour && size == other.size
        && placement == other.placement;
}

RenderBackendGLCompatibility::RenderBackendGLCompatibility() = default;

RenderBackendGLCompatibility::~RenderBackendGLCompatibility()
{
    // Buffers of a context that is not current go when that context goes.
    QOpenGLContext* current = QOpenGLContext::currentContext();
    // Runs before the members are destroyed: a MeshBuffers destroyed afterwards deletes its
    // buffers by OpenGL calls unless it was told to forget them. The connections are cut first
    // because their lambda holds this object.
    for (ContextBuffers& context : m_contexts) {
        QObject::disconnect(context.destroyed);
        if (context.context != current)
            context.buffers->forget();
    }
}

RenderBackendGLCompatibility::ContextBuffers* RenderBackendGLCompatibility::currentContextBuffers()
{
    // One record is kept per context. It is kept also when the context lacks the OpenGL 1.5
    // functions, so the lookup is not repeated each frame; the null functions then make the result
    // null.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    for (ContextBuffers& known : m_contexts) {
        if (known.context == context)
            return known.functions ? &known : nullptr;
    }
    ContextBuffers made;
    made.context = context;
    made.functions = context->versionFunctions<QOpenGLFunctions_1_5>();
    if (made.functions && !made.functions->initializeOpenGLFunctions())
        made.functions = nullptr;
    made.buffers = std::make_unique<MeshBuffers>(made.functions);
    // Qt emits this signal before the context goes, which is the last moment to drop the record; a
    // later context at the same address would otherwise be taken for this one.
    made.destroyed = QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed,
        [this, context]() { forgetContext(context); });
    m_contexts.push_back(std::move(made));
    // The pointer leads into m_contexts, which may move its records when it grows or shrinks.
    // drawFrame fetches it anew for each frame for that reason.
    return m_contexts.back().functions ? &m_contexts.back() : nullptr;
}

void RenderBackendGLCompatibility::forgetContext(QOpenGLContext* context)
{
    const auto known = std::find_if(m_contexts.begin(), m_contexts.end(),
        [context](const ContextBuffers& candidate) { return candidate.context == context; });
    if (known == m_contexts.end())
        return;
    QObject::disconnect(known->destroyed);
    // Erasing the record destroys its MeshBuffers, and the context need not be current here; after
    // forget there is no buffer left to delete.
    known->buffers->forget();
    m_contexts.erase(known);
    // The erased record may be the one the frame used, and others may have moved.
    m_frameBuffers = nullptr;
}

quint32 RenderBackendGLCompatibility::createTexture(
    quint32 width, quint32 height, int filter, bool mipmaps, const uchar* pixels)
{
    // OpenGL takes the size as signed ints.
    constexpr quint32 largestSize = quint32(std::numeric_limits<GLsizei>::max());
    // Sizes beyond the signed range would turn negative in the casts below. Here as on a failed
    // glGenTextures, 0 reports that there is no texture.
    if (width > largestSize || height > largestSize)
        return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (!texture)
        return 0;
    // The texture is still bound on return and m_boundTexture is not updated, so textures are to
    // be made between frames, where the next resetCachedState and applyMaterial set things right.
    glBindTexture(GL_TEXTURE_2D, texture);

    // Both sides must reach the limit: 4096 x 4096 is large, 4096 x 2048 is not and keeps the
    // filter and mipmaps asked for.
    const bool large = width >= largeTextureSize && height >= largeTextureSize;
    const bool linear = filter == 1 && !large;
    const GLint magnification = linear ? GL_LINEAR : GL_NEAREST;
    GLint minification = magnification;
    if (mipmaps && !large) {
        // Must be set before glTexImage2D, since OpenGL makes the smaller levels when level 0 is
        // loaded.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        minification = filter == 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    // Four bytes per pixel make each row a multiple of 4, so OpenGL's default row alignment adds
    // no padding to what is read from pixels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA,
        GL_UNSIGNED_BYTE, pixels);
    // Has to be set even without mipmaps: OpenGL's default minification filter reads them, and a
    // texture lacking them would count as incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
    // Texture coordinates outside 0 to 1 repeat the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

void RenderBackendGLCompatibility::deleteTexture(quint32 texture)
{
    // 0 is what createTexture returns on failure, so its result can be passed here unchecked.
    if (!texture)
        return;
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

void RenderBackendGLCompatibility::readPixels(int x, int y, int width, int height, uchar* pixels)
{
    // The caller provides width * height * 4 bytes. Rows come from the bottom up, with y counted
    // from the lower edge.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void RenderBackendGLCompatibility::readDepth(int x, int y, int width, int height, float* depths)
{
    // One float per pixel from 0 to 1; where nothing was drawn it is the 1.0 that drawFrame clears
    // to.
    glReadPixels(x, y, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depths);
}

void RenderBackendGLCompatibility::drawFrame(
    const RenderCommands& commands, const basic::Color4& clearColour)
{
    if (cullBackFaces()) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    glFrontFace(GL_CCW);
    glDrawBuffer(GL_BACK);

    glClearColor(clearColour.r, clearColour.g, clearColour.b, clearColour.a);
    glClearDepth(1.0);
    // Clearing obeys the depth and colour masks, so it relies on restoreDefaultState having
    // switched both back on after the previous frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, commands.width, commands.height);

    // Counted once for the frame: loadFrameState switches on as many lights as restoreDefaultState
    // later switches off.
    m_lightCount = openGLLightCount(commands);
    m_statistics = FrameStatistics();
    resetCachedState();
    // Null when buffers are not in use or the context cannot offer them. Meshes then draw from
    // their client arrays, and bindBuffers does nothing.
    m_frameBuffers = m_useMeshBuffers ? currentContextBuffers() : nullptr;
    if (m_frameBuffers) {
        // Runs before the first command, so that no draw of this frame is pending on a buffer that
        // is deleted here.
        m_frameBuffers->buffers->releaseStale(RenderObjects::instance());
        // Whatever else drew in the context may have left buffers bound.
        m_frameBuffers->functions->glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Binding 0 by hand brings OpenGL in line with the cache, which resetCachedState has just
        // set to 0 for both buffers.
        m_frameBuffers->functions->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    for (int queue = 0; queue < QueueCount; ++queue) {
        m_queue = queue;
        // Each queue sets its own tests and blending, then loads matrices, lights and clip planes
        // again.
        setQueueState(queue);
        loadFrameState(commands);
        const CommandQueue& commandQueue = commands.queues[queue];
        const RenderObjects& objects = RenderObjects::instance();
        for (quint32 i = 0; i < commandQueue.count(); ++i) {
            // While command 10 is drawn, the mesh record of command 18 and the placement of
            // command 14 are fetched. The conditions stop this near the end of the queue.
            if (i + 2 * prefetchDistance < commandQueue.count())
                objects.prefetchMesh(commandMeshId(commandQueue.at(i + 2 * prefetchDistance)));
            if (i + prefetchDistance < commandQueue.count())
                objects.prefetchPlacement(commandMeshId(commandQueue.at(i + prefetchDistance)));
            drawCommand(commands, commandQueue.at(i));
        }
        // Before endQueueState, as the last pending meshes still need this queue's blending and
        // depth test, and before the next loadFrameState replaces the matrix.
        flushMeshDraws();
        endQueueState(queue);
    }
    // Needs m_frameBuffers to unbind the buffers, so the pointer is dropped afterwards.
    restoreDefaultState(commands);
    m_frameBuffers = nullptr;
}

void RenderBackendGLCompatibility::resetCachedState()
{
    // Makes no OpenGL call: these values state what OpenGL is assumed to hold when the frame
    // starts, and must agree with what restoreDefaultState sets.
    m_clientMode = NoArrays;
    m_vertexArrayOn = false;
    m_normalArrayOn = false;
    m_texCoordArrayOn = false;
    m_currentMaterial = 0;
    m_boundTexture = 0;
    m_clipPlanesOn = false;
    m_depthWrites = true;
    m_colourWrites = true;
    // setPointAndLineSize ignores a size of 0, so this matches no size that is sent and the first
    // real one reaches OpenGL.
    m_pointAndLineSize = 0.0f;
    // An alpha of -1 is outside the range of colours, so the first setColour of the frame is sent.
    m_colour = {0.0f, 0.0f, 0.0f, -1.0f};
    m_vertexPointer = ArrayPointer();
    m_normalPointer = ArrayPointer();
    m_texCoordPointer = ArrayPointer();
    m_normalize = false;
    m_modelViewPlacement = nullptr;
    m_arrayBuffer = 0;
    m_elementBuffer = 0;
    // Closing is enough, as flushMeshDraws empties the lists of counts and offsets after each
    // draw.
    m_pending.open = false;
}

void RenderBackendGLCompatibility::restoreDefaultState(const RenderCommands& commands)
{
    // First of all, while the state that the pending meshes were gathered under is still set.
    flushMeshDraws();
    // With a buffer left bound, later code that passes client arrays would have its pointers taken
    // for offsets.
    bindBuffers(0, 0);
    setClientMode(NoArrays);
    unbindTexture();
    setClipPlanesEnabled(commands, false);
    // The next frame's glClear depends on both masks being on.
    setDepthWrites(true);
    setColourWrites(true);
    setNormalize(false);
    // Leaves the view on the matrix stack, not the identity.
    setModelView(nullptr);
    for (quint32 i = 0; i < m_lightCount; ++i)
        glDisable(GL_LIGHT0 + i);
    glDisable(GL_CULL_FACE);
    // Commands without a size of their own draw with the current one: the next frame starts
    // from OpenGL's default instead of the last size of this one.
    glLineWidth(1.0f);
    glPointSize(1.0f);
}

void RenderBackendGLCompatibility::setQueueState(int queue)
{
    switch (queue) {
    case SceneQueue:
        if (multisample())
            glEnable(GL_MULTISAMPLE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    // No depth test here: what comes later in the queue covers what came before.
    case OverlayQueue:
        if (multisample())
            glEnable(GL_MULTISAMPLE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case PickQueue:
        // Identifier colours must reach the buffer unchanged.
        glEnable(GL_DEPTH_TEST);
        // Points and lines get a width of 8 unless a command brings its own. These calls bypass
        // setPointAndLineSize, so the cache is set by hand; otherwise it would suppress or repeat
        // changes wrongly.
        glPointSize(8.0f);
        glLineWidth(8.0f);
        m_pointAndLineSize = 8.0f;
        break;
    default:
        break;
    }
}

void RenderBackendGLCompatibility::endQueueState(int queue)
{
    switch (queue) {
    case SceneQueue:
        // Blending in particular must not outlast its queue: the pick queue does not switch it off
        // itself, and blended identifier colours would name other elements.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_MULTISAMPLE);
        break;
    case OverlayQueue:
        glDisable(GL_BLEND);
        glDisable(GL_MULTISAMPLE);
        break;
    case PickQueue:
        glDisable(GL_DEPTH_TEST);
        break;
    default:
        break;
    }
}

void RenderBackendGLCompatibility::loadFrameState(const RenderCommands& commands)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(commands.projection.data());
    // The matrix mode stays at model-view from here on; setModelView loads its matrices without
    // choosing a mode.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(commands.view.data());
    // Kept because setModelView multiplies placements onto it, or loads it alone. The null
    // placement below records that the matrix now loaded is the bare view.
    m_view = commands.view;
    m_modelViewPlacement = nullptr;

    // With the view matrix current, positions and planes are taken in world coordinates.
    for (quint32 i = 0; i < m_lightCount; ++i) {
        const RenderLight& light = commands.lights[i];
        const GLenum id = GL_LIGHT0 + i;
        // The fourth component 1 makes it a light at a position instead of one from a direction.
        const GLfloat position[4] = {light.position[0], light.position[1], light.position[2], 1.0f};
        glEnable(id);
        glLightfv(id, GL_DIFFUSE, light.diffuse);
        glLightfv(id, GL_SPECULAR, light.specular);
        glLightfv(id, GL_AMBIENT, light.ambient);
        glLightfv(id, GL_POSITION, position);
    }
    for (quint32 i = 0; i < commands.clipPlaneCount; ++i) {
        const float* plane = commands.clipPlanes[i];
        // Points with a x + b y + c z + d >= 0 are kept: the plane (0, 0, -1, 5) keeps z up to 5.
        // This only defines the planes; setClipPlanesEnabled turns them on for commands flagged
        // Clipped.
        const GLdouble equation[4] = {plane[0], plane[1], plane[2], plane[3]};
        glClipPlane(GL_CLIP_PLANE0 + i, equation);
    }
}

void RenderBackendGLCompatibility::drawCommand(
    const RenderCommands& commands, const DrawCommand& command)
{
    GLenum drawMode = GL_POINTS;
    MeshState state;
    MeshBuffers::Place place;
    // The path through the buffers comes first. It is left for batches, for meshes in their own
    // colours and for meshes that got no place.
    if (primitiveMode(command.primitive, drawMode)
        && bufferedMeshState(command, drawMode, state, place)) {
        // A command in the state of the pending ones needs no state calls at all and is merely
        // added. Otherwise the old meshes are drawn first, since changing the state before that
        // would apply to them too.
        if (!(m_pending.open && m_pending.state == state)) {
            flushMeshDraws();
            setClipPlanesEnabled(commands, command.flags & Clipped);
            drawBufferedMesh(command, state);
        }
        addPendingDraw(place, command.indexCount);
        // Counts commands, while openGLDraws counts calls: 50 meshes of one state give 50 draw
        // calls but a single OpenGL draw.
        ++m_statistics.drawCalls;
        if (m_queue == SceneQueue && drawMode == GL_TRIANGLES)
            m_statistics.triangles += command.indexCount / 3;
        return;
    }
    // From here the command draws from client memory. The pending meshes go first because they
    // need their buffers, and then buffer 0 is bound so that the pointers below are addresses and
    // not offsets.
    flushMeshDraws();
    bindBuffers(0, 0);
    setClipPlanesEnabled(commands, command.flags & Clipped);
    setDepthWrites(!(command.flags & NoDepthWrite));
    setColourWrites(!(command.flags & DepthOnly));

    const GLvoid* indices = nullptr;
    const quint8* vertexColours = nullptr;
    quint32 meshId = 0;
    const RenderMesh* mesh = commandMesh(command, meshId);
    // A batch, or a command whose pointers do not match its mesh, has no placement and draws in
    // world coordinates.
    const float* placement = mesh ? mesh->placement : nullptr;
    switch (command.kind) {
    case ColourBatch: {
        const ColourBatchPayload& payload = command.payload.colourBatch;
        // The client mode comes first in each case, as a change of mode resets the normal and
        // texture coordinate arrays.
        setClientMode(Unlit);
        setPointAndLineSize(payload.size);
        setColour(payload.colour[0], payload.colour[1], payload.colour[2], payload.colour[3]);
        unbindTexture();
        if (!setImmediatePointers(commands, command, false))
            return;
        indices = commands.immediateIndices + command.firstIndex;
        break;
    }
    case LitBatch:
        setClientMode(Lit);
        // Set explicitly because setClientMode returns early when the mode was already Lit, and a
        // lit mesh before may have switched this array off.
        setNormalArray(true);
        // Immediate vertices always carry texture coordinates.
        setTexCoordArray(true);
        applyMaterial(int(command.payload.litBatch.material));
        if (!setImmediatePointers(commands, command, true))
            return;
        indices = commands.immediateIndices + command.firstIndex;
        break;
    case ByteColourBatch: {
        const ByteColourBatchPayload& payload = command.payload.byteColourBatch;
        setClientMode(Unlit);
        setColour(channel(payload.red), channel(payload.green), channel(payload.blue), 1.0f);
        unbindTexture();
        if (!setImmediatePointers(commands, command, false))
            return;
        indices = commands.immediateIndices + command.firstIndex;
        break;
    }
    case LitMesh: {
        const LitMeshPayload& payload = command.payload.litMesh;
        setClientMode(Lit);
        applyMaterial(int(payload.material));
        if (mesh && mesh->faceNormals) {
            // A flat mesh draws the vertex per corner it stands for.
            flatMeshCorners(*mesh, m_flatVertices, m_flatNormals, m_flatTexCoords, m_flatIndices);
            // These vectors are refilled for each flat mesh and may keep their address, so the
            // pointer call may be skipped. That does no harm: glDrawElements reads client arrays
            // at the time of the call.
            setVertexPointer(0, m_flatVertices.data());
            setNormalArray(true);
            setNormalPointer(0, m_flatNormals.data());
            setTexCoordArray(!m_flatTexCoords.empty());
            if (!m_flatTexCoords.empty())
                setTexCoordPointer(0, m_flatTexCoords.data());
            indices = m_flatIndices.data();
            break;
        }
        setVertexPointer(0, payload.vertices);
        // A mesh without normals takes the current normal instead of reading a null array.
        setNormalArray(payload.normals);
        if (payload.normals)
            setNormalPointer(0, payload.normals);
        // A pointer converts to whether the array exists; a leftover texture coordinate array of
        // an earlier mesh must not be read for this one.
        setTexCoordArray(payload.texCoords);
        if (payload.texCoords)
            setTexCoordPointer(0, payload.texCoords);
        indices = payload.indices;
        break;
    }
    case ColourMesh: {
        const ColourMeshPayload& payload = command.payload.colourMesh;
        setClientMode(Unlit);
        setPointAndLineSize(payload.width);
        setColour(payload.colour[0], payload.colour[1], payload.colour[2], payload.colour[3]);
        unbindTexture();
        setVertexPointer(0, payload.vertices);
        indices = payload.indices;
        // Without the flag, a matching mesh and its colours, the mesh draws in the payload's
        // single colour.
        if ((command.flags & VertexColours) && mesh && mesh->colours)
            vertexColours = mesh->colours;
        break;
    }
    case IdMesh: {
        const IdMeshPayload& payload = command.payload.idMesh;
        setClientMode(Unlit);
        // The lowest byte becomes red: identifier 0x010203 is drawn as red 3, green 2, blue 1,
        // each over 255.
        setColour(channel(payload.identifier), channel(payload.identifier >> 8),
            channel(payload.identifier >> 16), 1.0f);
        unbindTexture();
        setVertexPointer(0, payload.vertices);
        indices = payload.indices;
        break;
    }
    default:
        return;
    }

    GLenum mode = GL_POINTS;
    if (!primitiveMode(command.primitive, mode))
        return;
    if (vertexColours) {
        // The colour array is not among the cached arrays, so it is switched on and off around
        // this one draw.
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_UNSIGNED_BYTE, 0, vertexColours);
    }
    const bool lit = command.kind == LitMesh;
    beginPlacement(placement, lit);
    // The count is the command's, which may be less than the mesh's; the indices are those chosen
    // in the switch.
    glDrawElements(mode, GLsizei(command.indexCount), GL_UNSIGNED_INT, indices);
    if (m_queue == SceneQueue && mode == GL_TRIANGLES)
        m_statistics.triangles += command.indexCount / 3;
    if (vertexColours) {
        glDisableClientState(GL_COLOR_ARRAY);
        // The current colour is undefined after drawing with a colour array.
        m_colour = {0.0f, 0.0f, 0.0f, -1.0f};
        ++m_statistics.stateChanges;
    }
    ++m_statistics.drawCalls;
    ++m_statistics.openGLDraws;
}

bool RenderBackendGLCompatibility::bufferedMeshState(
    const DrawCommand& command, quint32 mode, MeshState& state, MeshBuffers::Place& place)
{
    if (!m_frameBuffers)
        return false;
    quint32 meshId = 0;
    const RenderMesh* mesh = commandMesh(command, meshId);
    // The buffers hold no colours: meshes in their own colours draw from their arrays.
    if (!mesh || (command.flags & VertexColours))
        return false;
    MeshBuffers& buffers = *m_frameBuffers->buffers;
    // Compared after place, which may upload a mesh and so alter the bindings that the cache
    // believes in.
    const quint64 changes = buffers.changes();
    const bool placed = buffers.place(meshId, *mesh, place);
    // A deleted buffer is unbound; the bindings are made again before the next use.
    if (buffers.changes() != changes && !m_pending.open) {
        // A value that equals no buffer, so the next bindBuffers makes both bindings whatever they
        // are.
        m_arrayBuffer = unknownBuffer;
        m_elementBuffer = unknownBuffer;
    }
    // Not an error for the frame: drawCommand then draws the mesh from its client arrays.
    if (!placed)
        return false;
    // Fields that a kind does not use keep their defaults and so never keep two commands of that
    // kind apart.
    state.kind = command.kind;
    state.flags = command.flags;
    state.mode = mode;
    state.arrayBuffer = place.arrayBuffer;
    state.elementBuffer = place.elementBuffer;
    state.stride = place.stride;
    // The address, not the matrix: meshes with placements of their own do not share a draw.
    state.placement = mesh->placement;
    switch (command.kind) {
    case LitMesh:
        // The buffers hold the corner normals of a flat mesh.
        state.normals = command.payload.litMesh.normals || mesh->faceNormals;
        state.texCoords = command.payload.litMesh.texCoords;
        state.material = command.payload.litMesh.material;
        break;
    case ColourMesh: {
        const ColourMeshPayload& payload = command.payload.colourMesh;
        std::copy(payload.colour, payload.colour + 4, state.colour.begin());
        state.size = payload.width;
        break;
    }
    default: {
        // Only identifier meshes get here, as commandMesh returns none for kinds other than the
        // three mesh kinds.
        const quint32 identifier = command.payload.idMesh.identifier;
        state.colour
            = {channel(identifier), channel(identifier >> 8), channel(identifier >> 16), 1.0f};
        break;
    }
    }
    return true;
}

void RenderBackendGLCompatibility::drawBufferedMesh(
    const DrawCommand& command, const MeshState& state)
{
    // Sets up the state and opens the pending draw without drawing; drawCommand adds the mesh
    // itself right after, so an open pending draw has at least one run when it is flushed.
    setDepthWrites(!(command.flags & NoDepthWrite));
    setColourWrites(!(command.flags & DepthOnly));
    // Must come before the pointers: OpenGL ties each pointer to the array buffer bound when it is
    // set, and changePointer compares with that buffer too.
    bindBuffers(state.arrayBuffer, state.elementBuffer);
    if (command.kind == LitMesh) {
        setClientMode(Lit);
        applyMaterial(int(state.material));
        setNormalArray(state.normals);
        if (state.normals)
            setNormalPointer(state.stride, bufferOffset(normalOffset));
        setTexCoordArray(state.texCoords);
        if (state.texCoords)
            setTexCoordPointer(state.stride, bufferOffset(texCoordOffset));
    } else {
        setClientMode(Unlit);
        setPointAndLineSize(state.size);
        setColour(state.colour[0], state.colour[1], state.colour[2], state.colour[3]);
        unbindTexture();
    }
    // Offset 0 for every mesh of an arena, because the stored indices already count from the
    // arena's first vertex. Thus meshes of one arena can share these pointers.
    setVertexPointer(state.stride, bufferOffset(0));
    m_pending.open = true;
    m_pending.state = state;
}

void RenderBackendGLCompatibility::addPendingDraw(const MeshBuffers::Place& place, quint32 count)
{
    PendingDraw& pending = m_pending;
    // Meshes that follow each other in the element buffer are drawn as one run of indices.
    if (!pending.counts.empty() && place.firstIndex == pending.nextIndex) {
        // Joining runs works because primitiveMode yields only separate points, lines and
        // triangles. After a mesh at index 0 with 36 indices, one at 36 with 60 gives a single run
        // of 96; one at 200 with 12 then opens a second run at byte offset 800.
        pending.counts.back() += GLsizei(count);
        pending.firstVertex = std::min(pending.firstVertex, place.firstVertex);
        pending.lastVertex = std::max(pending.lastVertex, place.lastVertex);
    } else {
        // The vertex range starts with the first run and is not widened when another run begins,
        // since flushMeshDraws uses it only when there is a single run.
        if (pending.counts.empty()) {
            pending.firstVertex = place.firstVertex;
            pending.lastVertex = place.lastVertex;
        }
        pending.counts.push_back(GLsizei(count));
        pending.offsets.push_back(bufferOffset(size_t(place.firstIndex) * sizeof(quint32)));
    }
    // Uses the command's count: if it draws only part of its mesh, the next mesh in the buffer
    // does not continue the run and the skipped indices stay undrawn.
    pending.nextIndex = place.firstIndex + count;
}

void RenderBackendGLCompatibility::flushMeshDraws()
{
    // Makes the call harmless when nothing is pending, so it can precede any change of state. A
    // pending draw is opened only with m_frameBuffers set, which the calls below rely on.
    if (!m_pending.open)
        return;
    m_pending.open = false;
    // Mode, placement and kind come from the gathered state, not from the command that caused the
    // flush.
    const GLenum mode = m_pending.state.mode;
    const float* placement = m_pending.state.placement;
    const bool lit = m_pending.state.kind == LitMesh;
    beginPlacement(placement, lit);
    if (m_pending.counts.size() == 1) {
        // With the range of its vertices, OpenGL need not find it in the indices, and a
        // software renderer shades them in one run.
        m_frameBuffers->functions->glDrawRangeElements(mode, m_pending.firstVertex,
            m_pending.lastVertex, m_pending.counts[0], GL_UNSIGNED_INT, m_pending.offsets[0]);
    } else {
        // Several runs under the same state go out in one call, which takes no vertex range.
        m_frameBuffers->functions->glMultiDrawElements(mode, m_pending.counts.data(),
            GL_UNSIGNED_INT, m_pending.offsets.data(), GLsizei(m_pending.counts.size()));
    }
    ++m_statistics.openGLDraws;
    m_pending.counts.clear();
    m_pending.offsets.clear();
}

void RenderBackendGLCompatibility::beginPlacement(const float* placement, bool lit)
{
    // The fixed-function pipeline takes normals by the inverse transpose of the model-view
    // matrix, right under non-uniform scaling but no longer of unit length. Unlit drawing
    // reads no normal: it keeps whatever the last lit command left.
    if (lit)
        setNormalize(placement);
    setModelView(placement);
}

void RenderBackendGLCompatibility::setModelView(const float* placement)
{
    // Compares addresses, so the matrix at a placement must not change while a queue is drawn;
    // loadFrameState starts each queue from the bare view.
    if (placement == m_modelViewPlacement)
        return;
    m_modelViewPlacement = placement;
    ++m_statistics.matrixCalls;
    if (!placement) {
        glLoadMatrixf(m_view.data());
        return;
    }
    // Loads the whole product instead of multiplying onto the stack, so no earlier placement has
    // to be undone first.
    glLoadMatrixf(placedViewMatrix(m_view, placement).data());
}

void RenderBackendGLCompatibility::setNormalize(bool enabled)
{
    if (enabled == m_normalize)
        return;
    setCapability(GL_NORMALIZE, enabled);
    m_normalize = enabled;
}

quint64 RenderBackendGLCompatibility::meshBufferAllocatedBytes() const
{
    // Speaks of the current context alone; 0 when none is current or nothing has been drawn with
    // buffers in it yet.
    const ContextBuffers* context = contextBuffers();
    return context ? context->buffers->allocatedBytes() : 0;
}

quint64 RenderBackendGLCompatibility::meshBufferStoredBytes() const
{
    const ContextBuffers* context = contextBuffers();
    return context ? context->buffers->storedBytes() : 0;
}

const RenderBackendGLCompatibility::ContextBuffers*
RenderBackendGLCompatibility::contextBuffers() const
{
    // Unlike currentContextBuffers this makes no record, so asking for sizes leaves everything as
    // it is.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    for (const ContextBuffers& known : m_contexts) {
        if (context && known.context == context)
            return &known;
    }
    return nullptr;
}

void RenderBackendGLCompatibility::bindBuffers(quint32 arrayBuffer, quint32 elementBuffer)
{
    // Without buffers in this frame none was bound by it, and there are no functions to bind with.
    if (!m_frameBuffers)
        return;
    QOpenGLFunctions_1_5* gl = m_frameBuffers->functions;
    // The two bindings are compared separately, and either may be the unknown value that forces a
    // call.
    if (arrayBuffer != m_arrayBuffer) {
        gl->glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
        m_arrayBuffer = arrayBuffer;
        ++m_statistics.stateChanges;
    }
    if (elementBuffer != m_elementBuffer) {
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
        m_elementBuffer = elementBuffer;
        ++m_statistics.stateChanges;
    }
}

void RenderBackendGLCompatibility::setClientMode(ClientMode mode)
{
    // Within one mode the normal and texture coordinate arrays stay as the previous command left
    // them, which is why lit commands set both themselves.
    if (mode == m_clientMode)
        return;
    const bool lit = mode == Lit;
    // Lighting changes only on entering or leaving Lit; going from NoArrays to Unlit leaves it off
    // without a call.
    if (lit != (m_clientMode == Lit))
        setCapability(GL_LIGHTING, lit);
    setClientArray(GL_VERTEX_ARRAY, mode != NoArrays, m_vertexArrayOn);
    setClientArray(GL_NORMAL_ARRAY, lit, m_normalArrayOn);
    // Off after any change of mode, so unlit drawing never reads texture coordinates; lit commands
    // that have them switch the array on afterwards.
    setClientArray(GL_TEXTURE_COORD_ARRAY, false, m_texCoordArrayOn);
    m_clientMode = mode;
}

void RenderBackendGLCompatibility::setNormalArray(bool enabled)
{
    setClientArray(GL_NORMAL_ARRAY, enabled, m_normalArrayOn);
}

void RenderBackendGLCompatibility::setTexCoordArray(bool enabled)
{
    setClientArray(GL_TEXTURE_COORD_ARRAY, enabled, m_texCoordArrayOn);
}

void RenderBackendGLCompatibility::setClientArray(quint32 array, bool enabled, bool& cached)
{
    // The cached flag must be the one that belongs to the array; it is updated in place, so flag
    // and OpenGL stay in step.
    if (enabled == cached)
        return;
    if (enabled)
        glEnableClientState(array);
    else
        glDisableClientState(array);
    cached = enabled;
    ++m_statistics.stateChanges;
}

void RenderBackendGLCompatibility::setCapability(quint32 capability, bool enabled)
{
    // Does not compare with the current state; callers test their own cache first.
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
    ++m_statistics.stateChanges;
}

void RenderBackendGLCompatibility::setClipPlanesEnabled(
    const RenderCommands& commands, bool enabled)
{
    if (enabled == m_clipPlanesOn)
        return;
    // One cached flag stands for all planes of the frame, so they are switched together, each
    // counted as a state change.
    for (quint32 i = 0; i < commands.clipPlaneCount; ++i)
        setCapability(GL_CLIP_PLANE0 + i, enabled);
    m_clipPlanesOn = enabled;
}

void RenderBackendGLCompatibility::setDepthWrites(bool enabled)
{
    if (enabled == m_depthWrites)
        return;
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    m_depthWrites = enabled;
    ++m_statistics.stateChanges;
}

void RenderBackendGLCompatibility::setColourWrites(bool enabled)
{
    if (enabled == m_colourWrites)
        return;
    const GLboolean mask = enabled ? GL_TRUE : GL_FALSE;
    // With colours masked, a DepthOnly command still fills the depth buffer and hides what is
    // drawn behind it later.
    glColorMask(mask, mask, mask, mask);
    m_colourWrites = enabled;
    ++m_statistics.stateChanges;
}

void RenderBackendGLCompatibility::setPointAndLineSize(float size)
{
    // Triangles carry no size; they leave the last one in place.
    if (size == 0.0f || size == m_pointAndLineSize)
        return;
    // Lines and points share one size, so a command needs no separate width for each.
    glLineWidth(size);
    glPointSize(size);
    m_pointAndLineSize = size;
    ++m_statistics.stateChanges;
}

void RenderBackendGLCompatibility::setColour(float red, float green, float blue, float alpha)
{
    const std::array<float, 4> colour = {red, green, blue, alpha};
    if (colour == m_colour)
        return;
    glColor4fv(colour.data());
    m_colour = colour;
    ++m_statistics.stateChanges;
}

bool RenderBackendGLCompatibility::changePointer(
    ArrayPointer& pointer, int stride, const void* data) const
{
    // The same pointer means another array once another buffer is bound.
    if (pointer.stride == stride && pointer.data == data && pointer.buffer == m_arrayBuffer)
        return false;
    // The cache is updated before OpenGL is told, so a caller that gets true has to make the
    // pointer call.
    pointer.stride = stride;
    pointer.data = data;
    pointer.buffer = m_arrayBuffer;
    return true;
}

void RenderBackendGLCompatibility::setVertexPointer(int stride, const void* vertices)
{
    // A stride of 0 means tightly packed, as in the client arrays of meshes; buffers and immediate
    // vertices give the distance between records.
    if (changePointer(m_vertexPointer, stride, vertices))
        glVertexPointer(3, GL_FLOAT, stride, vertices);
}

void RenderBackendGLCompatibility::setNormalPointer(int stride, const void* normals)
{
    if (changePointer(m_normalPointer, stride, normals))
        glNormalPointer(GL_FLOAT, stride, normals);
}

void RenderBackendGLCompatibility::setTexCoordPointer(int stride, const void* texCoords)
{
    if (changePointer(m_texCoordPointer, stride, texCoords))
        glTexCoordPointer(2, GL_FLOAT, stride, texCoords);
}

void RenderBackendGLCompatibility::applyMaterial(int index)
{
    if (index == m_currentMaterial)
        return;
    const RenderMaterial* material = RenderMaterials::instance().getMaterial(index);
    // An unknown material leaves both the previous one and the cached index in place, so the next
    // command with this index looks it up again.
    if (!material)
        return;
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material->colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material->secondColour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material->specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material->shininess);
    ++m_statistics.stateChanges;
    // Several materials may share a texture, which is then not bound again. Going from texture 5
    // to 7 only binds; going from 5 to 0 also switches texturing off.
    if (textures() && material->texture != m_boundTexture) {
        glBindTexture(GL_TEXTURE_2D, material->texture);
        ++m_statistics.stateChanges;
        // Texturing is on exactly while a texture is bound.
        if ((material->texture != 0) != (m_boundTexture != 0))
            setCapability(GL_TEXTURE_2D, material->texture != 0);
        m_boundTexture = material->texture;
    }
    m_currentMaterial = index;
}

void RenderBackendGLCompatibility::unbindTexture()
{
    // Returns before the material is forgotten: unlit commands between untextured lit ones do not
    // cause the material to be sent again.
    if (!textures() || !m_boundTexture)
        return;
    glBindTexture(GL_TEXTURE_2D, 0);
    setCapability(GL_TEXTURE_2D, false);
    m_boundTexture = 0;
    // Forgets the material along with its texture. Otherwise the next lit command with the same
    // index would return early from applyMaterial and draw without its texture.
    m_currentMaterial = 0;
}

bool RenderBackendGLCompatibility::setImmediatePointers(
    const RenderCommands& commands, const DrawCommand& command, bool withNormals)
{
    // Without immediate arrays no batch has a vertex; a batch made by hand through
    // allocCommand may name indices the frame does not have; a record begun before another
    // one has lost its batches to it (and its pointers may lead into freed arrays).
    const RenderVertex* vertices = commands.immediateVertices;
    if (!vertices || !commands.immediateIndices || !batchFits(commands, command)
        || !holdsImmediateArraysOf(commands))
        return false;
    // The pointers lead to the members of the first record, and the stride steps from record to
    // record; a batch is selected by its indices alone, which count from the frame's first vertex.
    setVertexPointer(immediateStride, vertices->position);
    if (withNormals)
        setNormalPointer(immediateStride, vertices->normal);
    // Set for unlit batches as well, where it is not read because their client mode keeps the
    // array off.
    setTexCoordPointer(immediateStride, vertices->texCoord);
    return true;
}

} // namespace xqtgl
