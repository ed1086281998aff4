#include "federation.h"

#include "../benchmemory.h"

#include "benchwindow.h"
#include "onebufferdraw.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <basic/color.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGLWidget>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_5>
#include <QWindow>
#include <QtGui/qopengl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

using federation::Federation;
using xqtgl::RenderBackendGLCompatibility;

namespace {

using view3dBench::frameHeight;
using view3dBench::frameWidth;
using view3dBench::Window;

// The building the federation tiles: the public sample house, read once.
const std::vector<federation::BuildingPart>& building()
{
    static const std::vector<federation::BuildingPart> parts
        = federation::readBuilding(QStringLiteral(VELMAR_SAMPLE_HOUSE));
    return parts;
}

// The federation's triangles in one vertex buffer (positions and normals) and one index
// buffer, drawn in one material by one glDrawElements: the anchor. The buffers are filled in
// pieces, so that the process never holds the whole array besides the GL copy.
class OneBuffer
{
public:
    explicit OneBuffer(const Federation& scene)
    {
        m_gl = view3dBench::makeOneBuffers(m_arrayBuffer, m_elementBuffer);
        if (!m_gl)
            return;
        const quint64 vertexBytes = scene.worldVertexCount() * 6 * sizeof(float);
        const quint64 indexBytes = scene.worldIndexCount() * sizeof(quint32);
        m_gl->glBindBuffer(GL_ARRAY_BUFFER, m_arrayBuffer);
        m_gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), nullptr, GL_STATIC_DRAW);
        m_gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_elementBuffer);
        m_gl->glBufferData(
            GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes), nullptr, GL_STATIC_DRAW);
        scene.forEachWorldMesh(
            [this](const std::vector<float>& vertices, const std::vector<float>& normals,
                const std::vector<quint32>& indices) {
                const quint32 first = m_vertexCount;
                for (size_t v = 0; v < vertices.size(); v += 3) {
                    m_vertices.insert(m_vertices.end(), vertices.begin() + long(v),
                        vertices.begin() + long(v + 3));
                    m_vertices.insert(
                        m_vertices.end(), normals.begin() + long(v), normals.begin() + long(v + 3));
                }
                m_vertexCount += quint32(vertices.size() / 3);
                for (const quint32 index : indices)
                    m_indices.push_back(index + first);
                if (m_vertices.size() > piece || m_indices.size() > piece)
                    flush();
            });
        flush();
        std::vector<float>().swap(m_vertices);
        std::vector<quint32>().swap(m_indices);
        m_gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_indexCount = GLsizei(m_indexOffset / sizeof(quint32));
    }

    ~OneBuffer()
    {
        if (!m_gl)
            return;
        const GLuint buffers[2] = {m_arrayBuffer, m_elementBuffer};
        m_gl->glDeleteBuffers(2, buffers);
    }

    OneBuffer(const OneBuffer&) = delete;
    OneBuffer& operator=(const OneBuffer&) = delete;

    bool isValid() const { return m_gl; }

    // The frame as the back end draws it, lights and one material included, in one draw.
    void draw(const xqtgl::Matrix4& view, const xqtgl::Matrix4& projection, int material)
    {
        view3dBench::drawOneBuffer(m_gl, {m_arrayBuffer, m_elementBuffer, m_indexCount}, view,
            projection, material, frameWidth, frameHeight, 1000.0f, true);
    }

private:
    static constexpr size_t piece = size_t(1) << 24;

    void flush()
    {
        m_gl->glBindBuffer(GL_ARRAY_BUFFER, m_arrayBuffer);
        m_gl->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(m_vertexOffset),
            GLsizeiptr(m_vertices.size() * sizeof(float)), m_vertices.data());
        m_vertexOffset += m_vertices.size() * sizeof(float);
        m_gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_elementBuffer);
        m_gl->glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(m_indexOffset),
            GLsizeiptr(m_indices.size() * sizeof(quint32)), m_indices.data());
        m_indexOffset += m_indices.size() * sizeof(quint32);
        m_vertices.clear();
        m_indices.clear();
    }

    QOpenGLFunctions_1_5* m_gl = nullptr;
    GLuint m_arrayBuffer = 0;
    GLuint m_elementBuffer = 0;
    GLsizei m_indexCount = 0;
    quint32 m_vertexCount = 0;
    quint64 m_vertexOffset = 0;
    quint64 m_indexOffset = 0;
    std::vector<float> m_vertices;
    std::vector<quint32> m_indices;
};

// Pixels of the current frame that are not the black background, and of those the ones that
// are also drawn in the other image.
struct PixelCount
{
    quint64 drawn = 0;
    quint64 alsoIn = 0;
};

std::vector<uchar> framePixels(RenderBackendGLCompatibility& backend)
{
    std::vector<uchar> pixels(size_t(frameWidth) * frameHeight * 4);
    backend.readPixels(0, 0, frameWidth, frameHeight, pixels.data());
    return pixels;
}

PixelCount countPixels(const std::vector<uchar>& image, const std::vector<uchar>& other)
{
    PixelCount count;
    for (size_t i = 0; i < image.size(); i += 4) {
        const bool drawn = image[i] || image[i + 1] || image[i + 2];
        const bool drawnInOther = other[i] || other[i + 1] || other[i + 2];
        count.drawn += drawn;
        count.alsoIn += drawn && drawnInOther;
    }
    return count;
}

// Writes the frame as a PNG into the folder that VELMAR_BENCH_FRAME_IMAGES names, when it does,
// to look at what the moving frame shows.
void keepImage(const std::vector<uchar>& pixels, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELMAR_BENCH_FRAME_IMAGES");
    if (folder.isEmpty())
        return;
    const QImage image(pixels.data(), frameWidth, frameHeight, QImage::Format_RGBA8888);
    image.mirrored().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

xqtgl::Matrix4 matrix(const QMatrix4x4& m)
{
    xqtgl::Matrix4 result;
    std::copy(m.constData(), m.constData() + 16, result.begin());
    return result;
}

// The federation of one size with its frame record and the memory it took.
class Scene
{
public:
    Scene(int millions, bool sharedItems)
    {
        Window::instance();
        const std::vector<federation::BuildingPart>& parts = building();
        m_commands = std::make_unique<xqtgl::RenderCommands>();
        malloc_trim(0);
        const qint64 before = benchMemory::statusValue("VmRSS:");
        const xqtgl::RenderMemoryUse registryBefore = xqtgl::RenderObjects::instance().memoryUse();
        m_scene = std::make_unique<Federation>(parts, millions, sharedItems);
        // The first frame makes the GL back end's buffer copies of the meshes.
        drawScene(false);
        const xqtgl::RenderMemoryUse registry = xqtgl::RenderObjects::instance().memoryUse();
        m_rssBytes = benchMemory::statusValue("VmRSS:") - before;
        m_registryBytes = qint64(registry.arrayBytes + registry.tableBytes)
            - qint64(registryBefore.arrayBytes + registryBefore.tableBytes);

        const qint64 beforeAnchor = benchMemory::statusValue("VmRSS:");
        m_oneBuffer = std::make_unique<OneBuffer>(*m_scene);
        malloc_trim(0);
        m_anchorRssBytes = benchMemory::statusValue("VmRSS:") - beforeAnchor;
        m_anchorMaterial = xqtgl::RenderMaterials::instance().createLitMaterial(
            basic::Color4(0.2f, 0.2f, 0.2f, 1.0f), basic::Color4(0.7f, 0.7f, 0.7f, 1.0f),
            basic::Color4(0.1f, 0.1f, 0.1f, 1.0f), 16.0f, 0);
    }

    ~Scene()
    {
        m_oneBuffer.reset();
        m_scene.reset();
        // A frame of nothing lets the back end give up its copies of the freed meshes.
        RenderBackendGLCompatibility& renderer = Window::instance().backend();
        renderer.beginFrame(*m_commands, frameWidth, frameHeight, m_view, m_projection);
        renderer.sort(*m_commands);
        renderer.drawFrame(*m_commands, basic::Color4(0.0f, 0.0f, 0.0f, 1.0f));
        glFinish();
        malloc_trim(0);
    }

    const Federation& federation() const { return *m_scene; }
    qint64 rssBytes() const { return m_rssBytes; }
    qint64 registryBytes() const { return m_registryBytes; }
    qint64 anchorRssBytes() const { return m_anchorRssBytes; }
    bool hasOneBuffer() const { return m_oneBuffer && m_oneBuffer->isValid(); }

    // A frame of the federation through the back end, as the view draws it; moving asks for
    // the frame drawn while the camera moves. Timed until OpenGL has drawn it.
    void drawScene(bool moving)
    {
        RenderBackendGLCompatibility& renderer = Window::instance().backend();
        setCamera();
        renderer.beginFrame(*m_commands, frameWidth, frameHeight, m_view, m_projection);
        m_commands->fastFrame = moving;
        const basic::Color4 black(0.0f, 0.0f, 0.0f, 1.0f);
        const basic::Color4 grey(0.3f, 0.3f, 0.3f, 1.0f);
        const basic::Color4 white(0.8f, 0.8f, 0.8f, 1.0f);
        renderer.addLight(*m_commands, grey, white, black, {-1000, -500, 2000});
        renderer.addLight(*m_commands, black, grey, black, {2000, 1500, 1000});
        for (const quint32 mesh : m_scene->meshes())
            renderer.addMesh(*m_commands, mesh);
        renderer.sort(*m_commands);
        renderer.drawFrame(*m_commands, black);
        glFinish();
    }

    void drawOneBuffer() { m_oneBuffer->draw(m_view, m_projection, m_anchorMaterial); }

private:
    // Above a corner of the site, looking at its middle: the whole federation in view.
    void setCamera()
    {
        const std::array<float, 3>& c = m_scene->centre();
        const float d = m_scene->extent();
        QMatrix4x4 view;
        view.lookAt(QVector3D(c[0] - 0.55f * d, c[1] - 0.55f * d, 0.45f * d),
            QVector3D(c[0], c[1], c[2]), QVector3D(0, 0, 1));
        QMatrix4x4 projection;
        projection.perspective(50.0f, float(frameWidth) / float(frameHeight), 1.0f, 4.0f * d);
        m_view = matrix(view);
        m_projection = matrix(projection);
    }

    std::unique_ptr<xqtgl::RenderCommands> m_commands;
    std::unique_ptr<Federation> m_scene;
    std::unique_ptr<OneBuffer> m_oneBuffer;
    xqtgl::Matrix4 m_view {};
    xqtgl::Matrix4 m_projection {};
    int m_anchorMaterial = 0;
    qint64 m_rssBytes = 0;
    qint64 m_registryBytes = 0;
    qint64 m_anchorRssBytes = 0;
};

double millisecondsOf(const std::function<void()>& frame)
{
    QElapsedTimer timer;
    timer.start();
    frame();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first frames of a process compile Mesa's shaders and grow the back end's tables: a small
// federation drawn once beforehand keeps that out of the first size's memory and times.
void warmUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Scene scene(0, true);
    scene.drawScene(true);
    scene.drawOneBuffer();
}

// One size of the federation (millions of triangles; the second argument 0 gives every item
// arrays of its own, for comparison): the timed loop draws the full frame; the counters give its
// draw commands, OpenGL draws, state changes and model-view matrix calls, the anchor's frame
// (the same triangles in one buffer, one draw) and the ratio, the moving frame after a drag of
// eight frames whose times steer its budget as in the view, the moving frame's pixels against
// the full frame's, and bytes a triangle by the registry's own count (each shared geometry
// once) and by the growth of the process's resident memory (registry, the GL back end's buffer
// copies and Mesa's own storage).
void BM_FederationFrame(benchmark::State& state)
{
    if (!Window::instance().isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    if (building().empty()) {
        state.SkipWithError("the sample house could not be read");
        return;
    }
    warmUp();
    Scene scene(int(state.range(0)), state.range(1) != 0);
    if (!scene.hasOneBuffer()) {
        state.SkipWithError("no OpenGL 1.5");
        return;
    }
    for (auto _ : state)
        scene.drawScene(false);
    const RenderBackendGLCompatibility::FrameStatistics& fullFrame
        = Window::instance().backend().lastFrameStatistics();
    state.counters["drawCalls"] = fullFrame.drawCalls;
    state.counters["openGLDraws"] = fullFrame.openGLDraws;
    state.counters["stateChanges"] = fullFrame.stateChanges;
    state.counters["matrixCalls"] = fullFrame.matrixCalls;
    const std::vector<uchar> full = framePixels(Window::instance().backend());
    const quint64 triangles = scene.federation().triangles();
    // A drag as the view draws it: each moving frame's time steers the budget of the next.
    RenderBackendGLCompatibility& backend = Window::instance().backend();
    backend.setFastFrameIndexBudget(RenderBackendGLCompatibility::FastFrameIndexBudget);
    const auto movingFrame = [&scene, &backend] {
        const double milliseconds = millisecondsOf([&scene] { scene.drawScene(true); });
        backend.adaptFastFrameBudget(milliseconds);
        return milliseconds;
    };
    for (int i = 0; i < 8; ++i)
        movingFrame();
    // Full, anchor and moving frames in turns, so that the load of the machine falls alike on
    // all three; the medians of the turns.
    const int runs = triangles > 20000000 ? 3 : 5;
    std::vector<double> fullTimes, anchorTimes, movingTimes, ratios;
    for (int i = 0; i < runs; ++i) {
        fullTimes.push_back(millisecondsOf([&scene] { scene.drawScene(false); }));
        anchorTimes.push_back(millisecondsOf([&scene] { scene.drawOneBuffer(); }));
        ratios.push_back(fullTimes.back() / anchorTimes.back());
        movingTimes.push_back(movingFrame());
    }
    state.counters["movingBudget"] = backend.fastFrameIndexBudget();
    state.counters["movingDrawCalls"] = backend.lastFrameStatistics().drawCalls;
    const std::vector<uchar> moving = framePixels(Window::instance().backend());
    const double fullMs = median(fullTimes);
    const double anchorMs = median(anchorTimes);
    const double movingMs = median(movingTimes);
    const QString size
        = QString::number(state.range(0)) + QLatin1String(state.range(1) ? "" : "-unshared");
    keepImage(full, QStringLiteral("full-") + size);
    keepImage(moving, QStringLiteral("moving-") + size);
    const PixelCount fullPixels = countPixels(full, moving);
    const PixelCount movingPixels = countPixels(moving, full);

    const double t = double(triangles);
    state.counters["triangles"] = t;
    state.counters["items"] = scene.federation().items();
    state.counters["sharedItemTriangles"] = double(scene.federation().itemTriangles());
    state.counters["fullMs"] = fullMs;
    state.counters["anchorMs"] = anchorMs;
    state.counters["fullToAnchor"] = median(ratios);
    state.counters["movingMsMax"] = *std::max_element(movingTimes.begin(), movingTimes.end());
    state.counters["movingMs"] = movingMs;
    state.counters["movingPixelShare"] = double(movingPixels.drawn) / double(fullPixels.drawn);
    // Of the full frame's pixels, those the moving frame also covers.
    state.counters["fullPixelsCovered"] = double(fullPixels.alsoIn) / double(fullPixels.drawn);
    state.counters["bytesPerTriangleRegistry"] = double(scene.registryBytes()) / t;
    state.counters["bytesPerTriangleRss"] = double(scene.rssBytes()) / t;
    state.counters["anchorBytesPerTriangleRss"] = double(scene.anchorRssBytes()) / t;
}
BENCHMARK(BM_FederationFrame)
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({30, 1})
    ->Args({100, 1})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace
