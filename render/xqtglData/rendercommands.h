#pragma once

#include <QPoint>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

namespace xqtgl {

using Vec2f = std::array<float, 2>;
using Vec3f = std::array<float, 3>;
using Vec4f = std::array<float, 4>;

// A 4 x 4 float matrix in column-major order, as OpenGL takes it: element (row r, column c) is
// m[c * 4 + r]. Read row by row, the same sixteen floats are the transposed matrix, the form
// for points taken as row vectors.
using Matrix4 = std::array<float, 16>;

enum Primitive { Points = 1, Lines = 2, Triangles = 3 };

enum DrawKind {
    ColourBatch = 0,
    LitBatch = 1,
    ByteColourBatch = 2,
    LitMesh = 3,
    ColourMesh = 4,
    IdMesh = 5,
};

enum DrawFlag : quint32 {
    Clipped = 0x1, // the frame's clip planes apply
    NoDepthWrite = 0x2, // depth writes off (transparent colour pass)
    DepthOnly = 0x4, // colour writes off
    // A colour mesh drawn in its mesh's per-vertex colours instead of the payload's colour.
    VertexColours = 0x8,
};

enum QueueId { SceneQueue = 0, OverlayQueue = 1, PickQueue = 2, QueueCount = 3 };

// Sort key bits of a draw command, compared as one unsigned number: the material index sits in
// the low bits, the primitive above it, then lit, transparent and the depth-only pass.
enum SortKey : quint32 {
    KeyMaterialMask = 0x07FFFFFF,
    KeyPrimitiveShift = 27,
    KeyLit = 1u << 29,
    KeyTransparent = 1u << 30,
    KeyDepthOnly = 1u << 31,
};

// The payloads of the draw command kinds. Mesh payloads point into the arrays of a render
// mesh, so meshes must stay as they are between adding a frame's commands and drawing them.
struct ColourBatchPayload
{
    float colour[4];
    float size; // point size and line width
};

struct LitBatchPayload
{
    quint32 material;
};

struct ByteColourBatchPayload
{
    quint8 red;
    quint8 green;
    quint8 blue;
};

struct LitMeshPayload
{
    const float* vertices;
    const float* normals;
    const float* texCoords; // may be null
    const quint32* indices;
    quint32 material;
    quint32 mesh; // the render mesh whose arrays these are; 0 for arrays of no mesh
};

struct ColourMeshPayload
{
    const float* vertices;
    const quint32* indices;
    float colour[4];
    float width; // line width and point size
    quint32 mesh; // as in LitMeshPayload
};

struct IdMeshPayload
{
    const float* vertices;
    const quint32* indices;
    quint32 identifier;
    quint32 mesh; // as in LitMeshPayload
};

// One draw command: six common words and a payload whose layout depends on the kind. Commands
// are written in place into the queues and moved whole when queue 0 is sorted.
struct DrawCommand
{
    quint32 key;
    qint32 kind; // DrawKind; other kinds are skipped when drawing
    quint32 firstIndex; // batches: position of the first index in the immediate index array
    quint32 indexCount;
    qint32 primitive; // Primitive; 0 is drawn as points
    quint32 flags; // DrawFlag bits
    union {
        ColourBatchPayload colourBatch;
        LitBatchPayload litBatch;
        ByteColourBatchPayload byteColourBatch;
        LitMeshPayload litMesh;
        ColourMeshPayload colourMesh;
        IdMeshPayload idMesh;
    } payload;
};

static_assert(sizeof(DrawCommand) == 64, "a draw command is sixteen 32-bit words");
static_assert(std::is_trivially_copyable<DrawCommand>::value, "commands are moved as bytes");

// An immediate vertex with the 32-byte stride the back end draws with.
struct RenderVertex
{
    float position[3];
    float normal[3];
    float texCoord[2];
};

static_assert(sizeof(RenderVertex) == 32, "immediate vertices have a stride of 32 bytes");

// A positional light in world coordinates.
struct RenderLight
{
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float position[3];
};

// The six planes of a view-projection matrix in the order left, right, top, bottom, near,
// far, each (a, b, c, d) with a unit normal; a point p is inside when a·x + b·y + c·z + d >= 0.
// The absolute normals follow for box-against-plane tests (the fourth float of a slot is 0), so
// the 48 floats from planes[0][0] are the frustum form that frustum selection takes.
struct Frustum
{
    float planes[6][4];
    float magnitudes[6][4];
};

// One queue of draw commands. Its limit is a limit, not an allocation: the storage grows with
// the commands added and is kept from frame to frame, so steady frames allocate nothing.
class CommandQueue
{
public:
    static constexpr quint32 Capacity = 0x400000;

    quint32 count() const { return m_count; }
    const DrawCommand& at(quint32 position) const { return m_storage[position]; }
    DrawCommand& at(quint32 position) { return m_storage[position]; }
    const DrawCommand* data() const { return m_storage.data(); }

    // The next command, all 64 bytes cleared; none when the queue holds Capacity commands.
    // The pointer is valid until the next allocation from this queue.
    DrawCommand* allocate();
    // Forgets the commands; the storage stays for the next frame.
    void clear() { m_count = 0; }
    // Ascending by key as an unsigned number, moving whole commands; not stable.
    void sortByKey();
    // The same, keeping the order of commands of one key.
    void stableSortByKey();
    // Forgets the commands from position count on.
    void truncate(quint32 count) { m_count = std::min(count, m_count); }

private:
    std::vector<DrawCommand> m_storage;
    quint32 m_count = 0;
};

// The record of one view's frame: its size, matrices and frustum, three command queues, the
// immediate vertex and index arrays handed over by the back end, the clip planes and the
// lights. A view keeps one and refills it every frame; beginFrame resets the counters, so the
// matrices of the last frame stay readable for picking.
struct RenderCommands
{
    static constexpr quint32 MaxClipPlanes = 6;
    static constexpr quint32 MaxLights = 16;

    RenderCommands();
    RenderCommands(const RenderCommands&) = delete;
    RenderCommands& operator=(const RenderCommands&) = delete;

    int width = 0;
    int height = 0;
    Matrix4 view;
    Matrix4 projection;
    Matrix4 viewProjection; // projection · view: clip coordinates from world coordinates
    Matrix4 inverseViewProjection;
    Frustum frustum;

    CommandQueue queues[QueueCount];

    // The back end's frame this record was begun in. The immediate arrays are shared by every
    // record: they hold this record's batches only until the next record is begun.
    quint64 frameNumber = 0;
    // The back end's immediate arrays; vertex i always has index i.
    RenderVertex* immediateVertices = nullptr;
    quint32 immediateVertexCount = 0;
    quint32* immediateIndices = nullptr;
    quint32 immediateIndexCount = 0;

    // Set by the scene graph around its meshes: every command created meanwhile is clipped.
    bool clipNewCommands = false;
    // Set by the view while the camera moves; beginFrame clears it. Sorting such a frame keeps
    // of the scene queue's meshes only the largest on screen (see RenderBackend::sort).
    bool fastFrame = false;

    // World planes; a point stays visible when a·x + b·y + c·z + d >= 0.
    float clipPlanes[MaxClipPlanes][4];
    quint32 clipPlaneCount = 0;

    RenderLight lights[MaxLights];
    quint32 lightCount = 0;
};

Matrix4 identityMatrix();
// The inverse by cofactors and the determinant; m itself when the determinant is exactly 0.
Matrix4 invertMatrix(const Matrix4& m);
// The product b · a: the transformation that applies a first, then b.
Matrix4 multiplyMatrix(const Matrix4& a, const Matrix4& b);
// The view matrix of a camera at eye looking at centre, as the standard OpenGL look-at.
Matrix4 lookAtMatrix(float eyeX, float eyeY, float eyeZ, float centreX, float centreY,
    float centreZ, float upX, float upY, float upZ);
Frustum frustumPlanes(const Matrix4& viewProjection);
// Whether the box of centre and half size reaches inside every plane of the frustum (boxes
// that lie outside although no single plane has them all outside count as inside).
bool boxInFrustum(const Frustum& frustum, const float* centre, const float* halfSize);

// Squared pixel distance of two widget points, for click and drag thresholds; saturates at the
// largest int instead of overflowing.
int squaredDistance(const QPoint& a, const QPoint& b);

} // namespace xqtgl
