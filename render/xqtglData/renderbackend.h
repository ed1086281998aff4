#pragma once

#include <xqtglData/rendercommands.h>

#include <basic/singleton.h>

#include <QRectF>

#include <vector>

namespace basic {
class Color4;
} // namespace basic

namespace xqtgl {

struct RenderMesh;

// The process-wide render back end: it sets a frame up, lets the producers append commands to
// the frame's record, sorts the scene queue and draws all queues. This class holds everything
// that needs no OpenGL, including the immediate vertex and index arrays that every view's
// frames share; an implementation adds the drawing, the textures and the pixel read-back. The
// creator owns the instance (basic::Singleton); views take it, they never delete it.
//
// One frame: beginFrame; addLight and addClipPlane; batches, screen rectangles and mesh
// commands; sort; drawFrame. No operation reports an error: full queues and full immediate
// arrays drop what does not fit.
class RenderBackend : public basic::Singleton<RenderBackend>
{
public:
    // Limits of the immediate arrays; they grow on demand up to these.
    static constexpr quint32 VertexCapacity = 0x80000;
    static constexpr quint32 IndexCapacity = 0x100000;
    // What a fast frame (the camera moving) leaves out of the scene queue: meshes below the
    // pixels, and those beyond the index budget, which starts at FastFrameIndexBudget and
    // follows the time the fast frames take (adaptFastFrameBudget) within its limits.
    static constexpr float FastFrameMinimumPixels = 4.0f;
    static constexpr quint32 FastFrameIndexBudget = 1500000;
    static constexpr quint32 FastFrameMinimumBudget = 150000;
    static constexpr quint32 FastFrameMaximumBudget = 24000000;
    static constexpr double FastFrameTargetMilliseconds = 50.0;
    // At most this many meshes left out by the budget are drawn as their boxes instead.
    static constexpr quint32 FastFrameStandInLimit = 16384;

    RenderBackend();
    virtual ~RenderBackend();

    // Called by a view once its OpenGL context exists.
    virtual void initialize();
    // Stores the frame's size and matrices, derives the view-projection, its inverse and the
    // frustum, empties the queues, immediate arrays, clip planes and lights, and hands the
    // immediate arrays to the record. The record's clip-new-commands flag keeps its value.
    virtual void beginFrame(RenderCommands& commands, int width, int height, const Matrix4& view,
        const Matrix4& projection);
    // Sorts the scene queue by key; the overlay and pick queues keep their order. In a fast
    // frame the scene queue first loses the meshes whose bounding sphere is below
    // FastFrameMinimumPixels across on screen; then, largest on screen first, each mesh is
    // kept while it fits into the fast frame's index budget (the largest always is). Kept
    // meshes of one key follow each other largest first. The largest FastFrameStandInLimit of
    // the meshes the budget leaves out stand in as their boxes, while the immediate arrays
    // have room: a triangle mesh as the box's faces that face the eye (a lit batch in the
    // mesh's material, or a colour batch in its colour), a line mesh as the box's twelve
    // edges; points, depth-only and transparent meshes get no stand-in.
    virtual void sort(RenderCommands& commands);
    quint32 fastFrameIndexBudget() const { return m_fastFrameIndexBudget; }
    // Clamped to the limits.
    void setFastFrameIndexBudget(quint32 indices);
    // Told by a view how long a fast frame took, from its start until it was shown: the budget
    // is scaled towards FastFrameTargetMilliseconds, by the square root of the ratio and by at
    // most half or double at once, so that the frames of a drag settle near the target on any
    // machine and load. Frames of no time are ignored.
    void adaptFastFrameBudget(double milliseconds);

    // Filter 1 asks for linear filtering, anything else for nearest; pixels are width × height
    // × 4 bytes RGBA. The texture name, or 0 when none could be made.
    virtual quint32 createTexture(
        quint32 width, quint32 height, int filter, bool mipmaps, const uchar* pixels)
        = 0;
    // 0 is ignored.
    virtual void deleteTexture(quint32 texture) = 0;
    // Clears colour and depth and draws the three queues in order.
    virtual void drawFrame(const RenderCommands& commands, const basic::Color4& clearColour) = 0;
    // RGBA bytes of the current colour buffer, rows from the bottom up, in window coordinates
    // (origin bottom left).
    virtual void readPixels(int x, int y, int width, int height, uchar* pixels) = 0;
    // Depth values (0 near to 1 far) of the rectangle, same coordinates.
    virtual void readDepth(int x, int y, int width, int height, float* depths) = 0;

    // Back faces are culled in the frame; set from the painter options.
    bool cullBackFaces() const { return m_cullBackFaces; }
    void setCullBackFaces(bool cull) { m_cullBackFaces = cull; }
    // Multisampling for the scene and overlay queues; copied from the view options per frame.
    bool multisample() const { return m_multisample; }
    void setMultisample(bool multisample) { m_multisample = multisample; }
    // Meshes whose box lies outside the frame's frustum get no command (on by default; they
    // would not reach a pixel).
    void setFrustumCulling(bool cull) { m_frustumCulling = cull; }
    // Material textures are bound; set from the painter options.
    bool textures() const { return m_textures; }
    void setTextures(bool textures) { m_textures = textures; }

    // Whether the immediate arrays still hold the record's batches: true until another record
    // is begun, whose batches overwrite them and may move them when they grow.
    bool holdsImmediateArraysOf(const RenderCommands& commands) const
    {
        return commands.frameNumber == m_frameNumber;
    }

    // Immediate batches in the scene queue, filled by addVertex and closed by endBatch. Opening
    // a batch while another is open replaces it; the replaced one draws nothing. A translucent
    // triangle batch (alpha below 0.999999) is sorted with the transparent geometry and writes
    // no depth; point and line batches are never marked transparent.
    void beginPoints(RenderCommands& commands, const basic::Color4& colour, float pointSize);
    void beginLines(RenderCommands& commands, const basic::Color4& colour, float lineWidth);
    void beginTriangles(RenderCommands& commands, const basic::Color4& colour);
    // Appends one vertex and its own index; ignored once an immediate array is full.
    void addVertex(RenderCommands& commands, const Vec3f& position, const Vec2f& texCoord,
        const Vec3f& normal);
    void endBatch(RenderCommands& commands);

    // A vertex at a widget pixel (origin top left, y down), rounded to window coordinates
    // (origin bottom left) with z = 0; the texture coordinates are stored as (u, 1 - v).
    void addScreenVertex(RenderCommands& commands, const QPointF& point, const Vec2f& texCoord);
    // The six vertices (two triangles) of a pixel rectangle, without a command of its own.
    void addScreenRect(RenderCommands& commands, const QRectF& rect);
    // Screen rectangles go to the overlay queue; they land on their pixels only in a frame
    // whose view is the identity and whose projection maps window pixels to clip space.
    void fillScreenRect(RenderCommands& commands, const QRectF& rect, const basic::Color4& colour);
    void drawScreenRectFrame(
        RenderCommands& commands, const QRectF& rect, const basic::Color4& colour, float lineWidth);

    // The colour commands of a render mesh in the scene queue, by its current material: a lit
    // mesh, or a flat or line colour mesh; a transparent material adds a depth-only companion
    // that is sorted after every colour command. Nothing for mesh 0, a mesh without material
    // and, with frustum culling, a mesh outside the frustum.
    void addMesh(RenderCommands& commands, quint32 meshId);
    // The identifier command of a render mesh in the pick queue; nothing for mesh 0 and, with
    // frustum culling, a mesh outside the frustum.
    void addIdMesh(RenderCommands& commands, quint32 meshId, quint32 identifier);
    // The next command of a queue, cleared, with its kind and, when the record asks for it,
    // the Clipped flag; none when the queue is full or does not exist. Valid until the next
    // allocation from that queue.
    DrawCommand* allocCommand(RenderCommands& commands, int queue, int kind);

    // A seventh plane and a seventeenth light are ignored.
    void addClipPlane(RenderCommands& commands, const Vec4f& plane);
    void addLight(RenderCommands& commands, const basic::Color4& ambient,
        const basic::Color4& diffuse, const basic::Color4& specular, const Vec3f& position);

    // Commands created between these two are clipped by the frame's clip planes.
    void setClipCommands(RenderCommands& commands);
    void resetClipCommands(RenderCommands& commands);

private:
    void openBatch(
        RenderCommands& commands, int primitive, const basic::Color4& colour, float size);
    // The box stand-ins of the scene commands a fast frame left out, largest first.
    void addStandIns(RenderCommands& commands, const std::vector<DrawCommand>& leftOut);
    // Appends the faces of the mesh's box that face the eye (homogeneous: a direction for an
    // orthographic view), or its edges; false when the immediate arrays have no room for it.
    bool addBoxFaces(RenderCommands& commands, const RenderMesh& mesh, const Vec4f& eye);
    bool addBoxEdges(RenderCommands& commands, const RenderMesh& mesh);

    // The mesh when it exists and, with frustum culling, reaches into the frame's frustum.
    const RenderMesh* meshToDraw(const RenderCommands& commands, quint32 meshId) const;

    quint32 m_fastFrameIndexBudget = FastFrameIndexBudget;
    bool m_cullBackFaces = false;
    bool m_frustumCulling = true;
    bool m_multisample = false;
    bool m_textures = false;

    // The open batch as its record and position in the scene queue (a position rather than a
    // pointer: the queue may grow while the batch is open).
    RenderCommands* m_openBatchRecord = nullptr;
    quint32 m_openBatch = 0;

    quint64 m_frameNumber = 0;
    std::vector<RenderVertex> m_vertices;
    std::vector<quint32> m_indices;
};

} // namespace xqtgl
