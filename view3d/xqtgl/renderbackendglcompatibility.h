#pragma once

#include "meshbuffers.h"

#include <xqtglData/renderbackend.h>

#include <QMetaObject>

#include <array>
#include <memory>
#include <vector>

class QOpenGLContext;
class QOpenGLFunctions_1_5;

namespace xqtgl {

// The render back end that draws with fixed-function OpenGL: the frame's three queues in
// order, the render materials with their textures, and the read-back of colour and depth
// pixels for picking. One instance serves every view; the caller makes the view's OpenGL
// context current (with a depth buffer) before every call.
//
// Render meshes are drawn from vertex buffer objects (OpenGL 1.5) that each context keeps of
// them (MeshBuffers): uploaded when first drawn, again when the mesh id holds a new mesh,
// freed with the mesh or the context. Consecutive mesh commands of one state and one buffer
// are drawn by one glMultiDrawElements, those whose indices follow each other in the buffer as
// one run of it, and a single run by glDrawRangeElements with the range of its vertices. A
// placed mesh draws on its own, the model-view matrix loaded as the view times its placement
// in the very product OpenGL's matrix stack forms; GL_NORMALIZE is on for lit placed meshes
// and off for the other lit ones, and changes only between them. Immediate batches, commands
// whose arrays belong to no render mesh and contexts without OpenGL 1.5 draw from client-side
// arrays.
//
// The OpenGL state it changes is cached only inside drawFrame: the cache starts from the
// defaults at the beginning of a frame, and the end of the frame returns OpenGL to them, line
// width and point size included, and with no buffer bound. Consecutive commands of one
// material, colour or size change no state. Of the frame's lights as many are drawn as OpenGL
// has (GL_MAX_LIGHTS).
class RenderBackendGLCompatibility : public RenderBackend
{
public:
    // What the last frame asked of OpenGL: the commands drawn, the OpenGL draw calls they took,
    // and changes of the cached state (arrays on and off, lighting, material, texture, clip
    // planes, masks, colour, point and line size, buffer bindings). Array pointers are not
    // counted. Matrix calls are the changes of the model-view matrix between placed meshes and
    // the others, one call each. Triangles counts those of the scene queue's triangle commands.
    struct FrameStatistics
    {
        quint32 drawCalls = 0;
        quint32 openGLDraws = 0;
        quint32 stateChanges = 0;
        quint32 matrixCalls = 0;
        quint64 triangles = 0;
    };

    RenderBackendGLCompatibility();
    ~RenderBackendGLCompatibility() override;

    // Large textures (4096 × 4096 and more) are filtered nearest and get no mipmaps. The new
    // texture stays bound. A size beyond what OpenGL takes gives 0.
    quint32 createTexture(
        quint32 width, quint32 height, int filter, bool mipmaps, const uchar* pixels) override;
    void deleteTexture(quint32 texture) override;
    void drawFrame(const RenderCommands& commands, const basic::Color4& clearColour) override;
    void readPixels(int x, int y, int width, int height, uchar* pixels) override;
    void readDepth(int x, int y, int width, int height, float* depths) override;

    const FrameStatistics& lastFrameStatistics() const { return m_statistics; }

    // Whether render meshes are drawn from vertex buffers (on by default); off, every command
    // draws from client-side arrays, for comparison.
    void setMeshBuffers(bool on) { m_useMeshBuffers = on; }
    // Bytes of the current context's vertex buffers, as allocated and as filled with meshes
    // (each shared geometry once); 0 without a current context or before its first frame.
    quint64 meshBufferAllocatedBytes() const;
    quint64 meshBufferStoredBytes() const;

private:
    // The state a buffered mesh command draws with; commands of equal state and buffers join
    // one draw call.
    struct MeshState
    {
        qint32 kind = 0;
        quint32 flags = 0;
        quint32 mode = 0;
        quint32 arrayBuffer = 0;
        quint32 elementBuffer = 0;
        int stride = 0;
        bool normals = false;
        bool texCoords = false;
        quint32 material = 0;
        std::array<float, 4> colour = {0.0f, 0.0f, 0.0f, 0.0f};
        float size = 0.0f;
        const float* placement = nullptr; // of a placed mesh; its draws go one by one

        bool operator==(const MeshState& other) const;
    };
    // Mesh commands taken but not yet drawn: runs of indices as offsets into the element
    // buffer and counts, the vertices the first run reads and where the last run ends.
    struct PendingDraw
    {
        bool open = false;
        MeshState state;
        quint32 firstVertex = 0;
        quint32 lastVertex = 0;
        quint32 nextIndex = 0;
        std::vector<int> counts;
        std::vector<const void*> offsets;
    };
    struct ContextBuffers
    {
        QOpenGLContext* context = nullptr;
        QMetaObject::Connection destroyed;
        std::unique_ptr<MeshBuffers> buffers;
        QOpenGLFunctions_1_5* functions = nullptr;
    };

    enum ClientMode { NoArrays = 0, Unlit = 1, Lit = 2 };

    void resetCachedState();
    void restoreDefaultState(const RenderCommands& commands);
    void setQueueState(int queue);
    void endQueueState(int queue);
    void loadFrameState(const RenderCommands& commands);
    void drawCommand(const RenderCommands& commands, const DrawCommand& command);

    // The buffers of the current context, made on its first frame; none without OpenGL 1.5.
    ContextBuffers* currentContextBuffers();
    // The known buffers of the current context, without making any.
    const ContextBuffers* contextBuffers() const;
    void forgetContext(QOpenGLContext* context);
    // The state and place of a mesh command that draws from the buffers; false for every other
    // command.
    bool bufferedMeshState(
        const DrawCommand& command, quint32 mode, MeshState& state, MeshBuffers::Place& place);
    // Sets the state of a buffered mesh command and opens a pending draw with it.
    void drawBufferedMesh(const DrawCommand& command, const MeshState& state);
    // Adds the indices of a command to the open pending draw: to its last run when they
    // follow it in the element buffer, else as a run of their own.
    void addPendingDraw(const MeshBuffers::Place& place, quint32 count);
    void flushMeshDraws();
    // Makes the model-view matrix the view times a placed mesh's placement, or the view for
    // null, with normals renormalised for lit drawing of placed meshes only. Both stay for the
    // next command.
    void beginPlacement(const float* placement, bool lit);
    // Loads the view times the placement (the view for null) unless it is loaded: one call
    // instead of a push, a multiplication and a pop, with the product OpenGL itself forms.
    void setModelView(const float* placement);
    void setNormalize(bool enabled);
    void bindBuffers(quint32 arrayBuffer, quint32 elementBuffer);

    void setClientMode(ClientMode mode);
    // Lit mode only: on for every lit command that has normals.
    void setNormalArray(bool enabled);
    // Lit mode only: on for lit commands with texture coordinates.
    void setTexCoordArray(bool enabled);
    void setClientArray(quint32 array, bool enabled, bool& cached);
    void setCapability(quint32 capability, bool enabled);
    void setClipPlanesEnabled(const RenderCommands& commands, bool enabled);
    void setDepthWrites(bool enabled);
    void setColourWrites(bool enabled);
    void setPointAndLineSize(float size);
    void setColour(float red, float green, float blue, float alpha);
    void setVertexPointer(int stride, const void* vertices);
    void setNormalPointer(int stride, const void* normals);
    void setTexCoordPointer(int stride, const void* texCoords);
    void applyMaterial(int index);
    // Also forgets the current material, so that the next lit command of the same material
    // binds its texture again.
    void unbindTexture();
    // False when the frame has no immediate arrays or the batch's indices lie outside them.
    bool setImmediatePointers(
        const RenderCommands& commands, const DrawCommand& command, bool withNormals);

    // An array pointer as last given to OpenGL in this frame; none at the start.
    struct ArrayPointer
    {
        int stride = -1;
        const void* data = nullptr;
        quint32 buffer = 0;
    };
    // Whether a pointer differs from the one given last; remembers it.
    bool changePointer(ArrayPointer& pointer, int stride, const void* data) const;

    ClientMode m_clientMode = NoArrays;
    bool m_lighting = false;
    bool m_vertexArrayOn = false;
    bool m_normalArrayOn = false;
    bool m_texCoordArrayOn = false;
    int m_currentMaterial = 0;
    quint32 m_boundTexture = 0;
    bool m_clipPlanesOn = false;
    bool m_depthWrites = true;
    bool m_colourWrites = true;
    bool m_normalize = false; // GL_NORMALIZE
    // The view matrix of the frame, and the placement the model-view matrix holds besides it
    // (null: the view alone).
    Matrix4 m_view = {};
    const float* m_modelViewPlacement = nullptr;
    // No size yet this frame: the first command with one sets it.
    float m_pointAndLineSize = 0.0f;
    // The current colour; alpha -1 until the frame's first colour.
    std::array<float, 4> m_colour = {0.0f, 0.0f, 0.0f, -1.0f};
    ArrayPointer m_vertexPointer;
    ArrayPointer m_normalPointer;
    ArrayPointer m_texCoordPointer;
    // The frame's lights that OpenGL has.
    quint32 m_lightCount = 0;
    FrameStatistics m_statistics;
    int m_queue = SceneQueue; // being drawn

    bool m_useMeshBuffers = true;
    std::vector<ContextBuffers> m_contexts;
    ContextBuffers* m_frameBuffers = nullptr; // of the frame being drawn
    quint32 m_arrayBuffer = 0; // bound buffers
    quint32 m_elementBuffer = 0;
    PendingDraw m_pending;
    // The corners of the flat mesh drawn from its arrays.
    std::vector<float> m_flatVertices;
    std::vector<float> m_flatNormals;
    std::vector<float> m_flatTexCoords;
    std::vector<quint32> m_flatIndices;
};

} // namespace xqtgl
