#include "benchwindow.h"
#include "onebufferdraw.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <basic/color.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGLWidget>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_5>
#include <QWindow>
#include <QtGui/qopengl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

using xqtgl::RenderBackendGLCompatibility;

namespace {

using view3dBench::frameHeight;
using view3dBench::frameWidth;
using view3dBench::Window;

// A scene of 10,000 elements: columns of 4 triangles per side (a prism with both caps) on a
// 100 × 100 grid one metre apart, seen whole from above a corner, in a window of 1280 × 720
// pixels. 25 sides make 1,000,000 triangles, 250 sides 10,000,000.
constexpr int gridSide = 100;
constexpr int sidesPerMillion = 25;
constexpr int materialCount = 16;

// One column's arrays: the side with smooth normals, then the two caps as fans.
struct Column
{
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<quint32> indices;

    void add(float x, float y, float z, float nx, float ny, float nz)
    {
        vertices.insert(vertices.end(), {x, y, z});
        normals.insert(normals.end(), {nx, ny, nz});
    }

    quint32 vertexCount() const { return quint32(vertices.size() / 3); }
};

Column column(float x, float y, float radius, float height, quint32 sides)
{
    const float pi = std::acos(-1.0f);
    Column result;
    for (quint32 i = 0; i <= sides; ++i) {
        const float angle = 2.0f * pi * float(i) / float(sides);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        result.add(x + radius * c, y + radius * s, 0.0f, c, s, 0.0f);
        result.add(x + radius * c, y + radius * s, height, c, s, 0.0f);
    }
    for (quint32 i = 0; i < sides; ++i) {
        const quint32 bottom = 2 * i;
        result.indices.insert(
            result.indices.end(), {bottom, bottom + 2, bottom + 3, bottom, bottom + 3, bottom + 1});
    }
    for (const float z : {0.0f, height}) {
        const float nz = z > 0.0f ? 1.0f : -1.0f;
        const quint32 centre = result.vertexCount();
        result.add(x, y, z, 0.0f, 0.0f, nz);
        for (quint32 i = 0; i < sides; ++i) {
            const float angle = 2.0f * pi * float(i) / float(sides);
            result.add(
                x + radius * std::cos(angle), y + radius * std::sin(angle), z, 0.0f, 0.0f, nz);
        }
        for (quint32 i = 0; i < sides; ++i) {
            const quint32 a = centre + 1 + i;
            const quint32 b = centre + 1 + (i + 1) % sides;
            // Counter-clockwise seen from outside.
            if (nz > 0.0f)
                result.indices.insert(result.indices.end(), {centre, a, b});
            else
                result.indices.insert(result.indices.end(), {centre, b, a});
        }
    }
    return result;
}

// The scene's meshes in one vertex buffer of positions and normals and one index buffer,
// drawn with one material by one glDrawElements: the fastest the same triangles can be drawn
// through the fixed-function pipeline.
class OneBuffer
{
public:
    void add(const Column& shape)
    {
        const quint32 first = quint32(m_vertices.size() / 6);
        for (size_t v = 0; v < shape.vertices.size() / 3; ++v) {
            m_vertices.insert(m_vertices.end(), shape.vertices.begin() + long(v * 3),
                shape.vertices.begin() + long(v * 3 + 3));
            m_vertices.insert(m_vertices.end(), shape.normals.begin() + long(v * 3),
                shape.normals.begin() + long(v * 3 + 3));
        }
        for (const quint32 index : shape.indices)
            m_indices.push_back(index + first);
    }

    // Uploads the arrays and frees them; the context must be current.
    void upload()
    {
        m_gl = view3dBench::makeOneBuffers(m_arrayBuffer, m_elementBuffer);
        if (!m_gl)
            return;
        m_gl->glBindBuffer(GL_ARRAY_BUFFER, m_arrayBuffer);
        m_gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(float)),
            m_vertices.data(), GL_STATIC_DRAW);
        m_gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_elementBuffer);
        m_gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * sizeof(quint32)),
            m_indices.data(), GL_STATIC_DRAW);
        m_gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_indexCount = GLsizei(m_indices.size());
        std::vector<float>().swap(m_vertices);
        std::vector<quint32>().swap(m_indices);
    }

    bool isValid() const { return m_gl; }

    // The frame as the back end draws it, lights and material included, with one draw call.
    void draw(const xqtgl::Matrix4& view, const xqtgl::Matrix4& projection, int material)
    {
        view3dBench::drawOneBuffer(m_gl, {m_arrayBuffer, m_elementBuffer, m_indexCount}, view,
            projection, material, frameWidth, frameHeight, 100.0f, false);
    }

private:
    std::vector<float> m_vertices;
    std::vector<quint32> m_indices;
    QOpenGLFunctions_1_5* m_gl = nullptr;
    GLuint m_arrayBuffer = 0;
    GLuint m_elementBuffer = 0;
    GLsizei m_indexCount = 0;
};

// The frame record and the meshes of a scene of some million triangles, made once per size.
class Scene
{
public:
    static Scene& instance(int millions)
    {
        static std::map<int, std::unique_ptr<Scene>> scenes;
        std::unique_ptr<Scene>& scene = scenes[millions];
        if (!scene)
            scene.reset(new Scene(millions));
        return *scene;
    }

    bool isValid() const { return Window::instance().isValid(); }
    quint32 triangleCount() const { return m_triangles; }
    RenderBackendGLCompatibility& backend() { return Window::instance().backend(); }

    void beginFrame()
    {
        backend().beginFrame(*m_commands, frameWidth, frameHeight, m_view, m_projection);
    }

    // A fast frame is one drawn while the camera moves.
    void drawScene(bool fast = false)
    {
        RenderBackendGLCompatibility& renderer = backend();
        beginFrame();
        m_commands->fastFrame = fast;
        const basic::Color4 black(0.0f, 0.0f, 0.0f, 1.0f);
        const basic::Color4 grey(0.3f, 0.3f, 0.3f, 1.0f);
        const basic::Color4 white(0.8f, 0.8f, 0.8f, 1.0f);
        renderer.addLight(*m_commands, grey, white, black, {-100, -50, 200});
        renderer.addLight(*m_commands, black, grey, black, {200, 150, 100});
        for (const quint32 mesh : m_meshes)
            renderer.addMesh(*m_commands, mesh);
        finishFrame();
    }

    // Each element's identifier is its position in the grid plus one.
    void drawIdentifiers()
    {
        RenderBackendGLCompatibility& renderer = backend();
        beginFrame();
        for (size_t i = 0; i < m_meshes.size(); ++i)
            renderer.addIdMesh(*m_commands, m_meshes[i], quint32(i + 1));
        finishFrame();
    }

    // The identifier under a window pixel (origin bottom left) of the frame drawn last.
    quint32 identifierAt(int x, int y)
    {
        uchar bytes[4] = {0, 0, 0, 0};
        backend().readPixels(x, y, 1, 1, bytes);
        return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16;
    }

    void drawOneBuffer() { m_oneBuffer.draw(m_view, m_projection, m_materials.front()); }
    bool hasOneBuffer() const { return m_oneBuffer.isValid(); }

private:
    explicit Scene(int millions)
    {
        Window::instance();
        m_commands = std::make_unique<xqtgl::RenderCommands>();
        QMatrix4x4 view;
        view.lookAt(QVector3D(-40, -40, 60), QVector3D(50, 50, 0), QVector3D(0, 0, 1));
        QMatrix4x4 projection;
        projection.perspective(50.0f, float(frameWidth) / float(frameHeight), 1.0f, 1000.0f);
        m_view = matrix(view);
        m_projection = matrix(projection);

        for (int i = 0; i < materialCount; ++i) {
            const float shade = 0.3f + 0.7f * float(i) / float(materialCount);
            m_materials.push_back(xqtgl::RenderMaterials::instance().createLitMaterial(
                basic::Color4(0.2f, 0.2f, 0.2f, 1.0f),
                basic::Color4(shade, 0.5f, 1.0f - shade, 1.0f),
                basic::Color4(0.1f, 0.1f, 0.1f, 1.0f), 16.0f, 0));
        }
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        for (int row = 0; row < gridSide; ++row) {
            for (int col = 0; col < gridSide; ++col) {
                const Column shape = column(
                    float(col), float(row), 0.3f, 3.0f, quint32(sidesPerMillion * millions));
                const quint32 mesh = objects.createMesh(objects.createObject(), xqtgl::Triangles,
                    shape.vertices.data(), shape.normals.data(), nullptr, shape.vertexCount(),
                    shape.indices.data(), quint32(shape.indices.size()), 0, 0, 0);
                objects.setCurrentMaterial(
                    mesh, m_materials[size_t(row * gridSide + col) % m_materials.size()]);
                m_meshes.push_back(mesh);
                m_triangles += quint32(shape.indices.size() / 3);
                m_oneBuffer.add(shape);
            }
        }
        m_oneBuffer.upload();
    }

    static xqtgl::Matrix4 matrix(const QMatrix4x4& m)
    {
        xqtgl::Matrix4 result;
        std::copy(m.constData(), m.constData() + 16, result.begin());
        return result;
    }

    // The frame is timed until OpenGL has drawn it, not only until it has taken the calls.
    void finishFrame()
    {
        backend().sort(*m_commands);
        backend().drawFrame(*m_commands, basic::Color4(0.0f, 0.0f, 0.0f, 1.0f));
        glFinish();
    }

    std::unique_ptr<xqtgl::RenderCommands> m_commands;
    xqtgl::Matrix4 m_view;
    xqtgl::Matrix4 m_projection;
    std::vector<int> m_materials;
    OneBuffer m_oneBuffer;
    std::vector<quint32> m_meshes;
    quint32 m_triangles = 0;
};

// The scene, or none when there is no OpenGL context to draw with (the benchmark is skipped).
Scene* sceneOrSkip(benchmark::State& state, int millions = 1)
{
    if (!Window::instance().isValid()) {
        state.SkipWithError("no OpenGL context");
        return nullptr;
    }
    Scene& scene = Scene::instance(millions);
    if (scene.isValid())
        return &scene;
    state.SkipWithError("no OpenGL context");
    return nullptr;
}

void setCounters(benchmark::State& state, Scene& scene)
{
    const RenderBackendGLCompatibility::FrameStatistics& statistics
        = scene.backend().lastFrameStatistics();
    state.counters["triangles"] = scene.triangleCount();
    state.counters["drawCalls"] = statistics.drawCalls;
    state.counters["openGLDraws"] = statistics.openGLDraws;
    state.counters["stateChanges"] = statistics.stateChanges;
}

// A frame of the scene pass: lights, the lit meshes by material, drawn and finished. The
// argument is the scene's millions of triangles.
void BM_DrawFrame(benchmark::State& state)
{
    Scene* scene = sceneOrSkip(state, int(state.range(0)));
    if (!scene)
        return;
    for (auto _ : state)
        scene->drawScene();
    setCounters(state, *scene);
}
BENCHMARK(BM_DrawFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame with every mesh drawn from its own client-side arrays, as without buffers.
void BM_DrawFrameFromClientArrays(benchmark::State& state)
{
    Scene* scene = sceneOrSkip(state, int(state.range(0)));
    if (!scene)
        return;
    scene->backend().setMeshBuffers(false);
    for (auto _ : state)
        scene->drawScene();
    scene->backend().setMeshBuffers(true);
    setCounters(state, *scene);
}
BENCHMARK(BM_DrawFrameFromClientArrays)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The anchor of BM_DrawFrame: the same triangles in one vertex buffer, one draw call.
void BM_DrawOneBuffer(benchmark::State& state)
{
    Scene* scene = sceneOrSkip(state, int(state.range(0)));
    if (!scene)
        return;
    if (!scene->hasOneBuffer()) {
        state.SkipWithError("no OpenGL 1.5");
        return;
    }
    for (auto _ : state)
        scene->drawOneBuffer();
    state.counters["triangles"] = scene->triangleCount();
}
BENCHMARK(BM_DrawOneBuffer)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A frame drawn while the camera moves: the meshes largest on screen within the budget, the
// rest as their boxes. Each frame's time steers the budget of the next, as in the view.
void BM_FastFrame(benchmark::State& state)
{
    Scene* scene = sceneOrSkip(state, int(state.range(0)));
    if (!scene)
        return;
    RenderBackendGLCompatibility& backend = scene->backend();
    backend.setFastFrameIndexBudget(RenderBackendGLCompatibility::FastFrameIndexBudget);
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        scene->drawScene(true);
        backend.adaptFastFrameBudget(double(timer.nsecsElapsed()) / 1e6);
    }
    setCounters(state, *scene);
    state.counters["budget"] = backend.fastFrameIndexBudget();
}
BENCHMARK(BM_FastFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The identifier pass of the same scene: one flat identifier colour per element.
void BM_PickFrame(benchmark::State& state)
{
    Scene* scene = sceneOrSkip(state);
    if (!scene)
        return;
    for (auto _ : state)
        scene->drawIdentifiers();
    setCounters(state, *scene);
}
BENCHMARK(BM_PickFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// From a click to the picked element: the identifier pass and the read-back of the pixel
// under the cursor, at the middle of the window where a column stands in front of others.
void BM_ClickToPickedElement(benchmark::State& state)
{
    Scene* scene = sceneOrSkip(state);
    if (!scene)
        return;
    quint32 picked = 0;
    for (auto _ : state) {
        scene->drawIdentifiers();
        picked = scene->identifierAt(frameWidth / 2, frameHeight / 2);
        benchmark::DoNotOptimize(picked);
    }
    state.counters["picked"] = picked;
}
BENCHMARK(BM_ClickToPickedElement)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

namespace {

// A laser scan of 20 million points in 512 colour groups, one point mesh each as the cloud
// builds them, spread over 100 × 100 metres and seen as the grid scene is.
class Cloud
{
public:
    static constexpr int groups = 512;
    static constexpr int points = 20000000;

    static Cloud& instance()
    {
        static Cloud cloud;
        return cloud;
    }

    // While the camera moves the scene draws every eighth colour group of a cloud.
    void draw(bool moving)
    {
        RenderBackendGLCompatibility& renderer = Window::instance().backend();
        QMatrix4x4 view;
        view.lookAt(QVector3D(-40, -40, 60), QVector3D(50, 50, 0), QVector3D(0, 0, 1));
        QMatrix4x4 projection;
        projection.perspective(50.0f, float(frameWidth) / float(frameHeight), 1.0f, 1000.0f);
        xqtgl::Matrix4 v;
        xqtgl::Matrix4 p;
        std::copy(view.constData(), view.constData() + 16, v.begin());
        std::copy(projection.constData(), projection.constData() + 16, p.begin());
        renderer.beginFrame(m_commands, frameWidth, frameHeight, v, p);
        m_commands.fastFrame = moving;
        for (size_t i = 0; i < m_meshes.size(); ++i) {
            if (!moving || i % 8 == 0)
                renderer.addMesh(m_commands, m_meshes[i]);
        }
        renderer.sort(m_commands);
        renderer.drawFrame(m_commands, basic::Color4(0.0f, 0.0f, 0.0f, 1.0f));
        glFinish();
    }

private:
    Cloud()
    {
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const quint32 object = objects.createObject();
        const int perGroup = points / groups;
        std::vector<float> positions(size_t(perGroup) * 3);
        std::vector<quint32> indices(static_cast<size_t>(perGroup));
        quint32 seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1 << 24);
        };
        for (int g = 0; g < groups; ++g) {
            for (int i = 0; i < perGroup; ++i) {
                positions[size_t(i) * 3] = next() * 100.0f;
                positions[size_t(i) * 3 + 1] = next() * 100.0f;
                positions[size_t(i) * 3 + 2] = next() * 3.0f;
                indices[size_t(i)] = quint32(i);
            }
            const int material = xqtgl::RenderMaterials::instance().createLineMaterial(
                basic::Color4(
                    float(g % 8) / 8.0f, float(g / 8 % 8) / 8.0f, float(g / 64) / 8.0f, 1.0f),
                1.0f);
            const quint32 mesh
                = objects.createMesh(object, xqtgl::Points, positions.data(), nullptr, nullptr,
                    quint32(perGroup), indices.data(), quint32(perGroup), material, 0, 0);
            objects.setCurrentMaterial(mesh, material);
            m_meshes.push_back(mesh);
        }
    }

    xqtgl::RenderCommands m_commands;
    std::vector<quint32> m_meshes;
};

// A still and a moving frame of the 20-million-point cloud; the goal is 100 ms for the moving
// frame.
void BM_PointCloudFrame(benchmark::State& state)
{
    if (!Window::instance().isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Cloud& cloud = Cloud::instance();
    const bool moving = state.range(0) != 0;
    for (auto _ : state)
        cloud.draw(moving);
    state.counters["points"] = double(moving ? Cloud::points / 8 : Cloud::points);
    const RenderBackendGLCompatibility::FrameStatistics& statistics
        = Window::instance().backend().lastFrameStatistics();
    state.counters["drawCalls"] = statistics.drawCalls;
    state.counters["openGLDraws"] = statistics.openGLDraws;
}
BENCHMARK(BM_PointCloudFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
