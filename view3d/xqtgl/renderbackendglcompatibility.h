#pragma once

#include <xqtglData/renderbackend.h>

namespace xqtgl {

// The render back end that draws with fixed-function OpenGL 1.x and client-side vertex arrays:
// the frame's three queues in order, the render materials with their textures, and the
// read-back of colour and depth pixels for picking. One instance serves every view; the caller
// makes the view's OpenGL context current (with a depth buffer) before every call.
//
// The OpenGL state it changes is cached only inside drawFrame: the cache starts from the
// defaults at the beginning of a frame, and the end of the frame returns OpenGL to them, line
// width and point size included. Of the frame's lights the first eight are drawn, the number
// every OpenGL implementation has.
class RenderBackendGLCompatibility : public RenderBackend
{
public:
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

private:
    enum ClientMode { NoArrays = 0, Unlit = 1, Lit = 2 };

    void resetCachedState();
    void restoreDefaultState(const RenderCommands& commands);
    void setQueueState(int queue);
    void endQueueState(int queue);
    void loadFrameState(const RenderCommands& commands);
    void drawCommand(const RenderCommands& commands, const DrawCommand& command);

    void setClientMode(ClientMode mode);
    // Lit mode only: on for every lit command that has normals.
    void setNormalArray(bool enabled);
    void setClipPlanesEnabled(const RenderCommands& commands, bool enabled);
    void setDepthWrites(bool enabled);
    void setColourWrites(bool enabled);
    void setPointAndLineSize(float size);
    void applyMaterial(int index);
    void unbindTexture();
    // False when the frame has no immediate arrays or the batch's indices lie outside them.
    bool setImmediatePointers(
        const RenderCommands& commands, const DrawCommand& command, bool withNormals);

    ClientMode m_clientMode = NoArrays;
    bool m_normalArrayOn = false;
    int m_currentMaterial = 0;
    quint32 m_boundTexture = 0;
    bool m_clipPlanesOn = false;
    bool m_depthWrites = true;
    bool m_colourWrites = true;
};

} // namespace xqtgl
