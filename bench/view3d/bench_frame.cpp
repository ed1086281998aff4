#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <basic/color.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGLWidget>
#include <QImage>
#include <QMatrix4x4>
#include <QWindow>
#include <QtGui/qopengl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using xqtgl::RenderBackendGLCompatibility;

namespace {

// A scene of 10,000 elements with 1,000,000 triangles: columns of 100 triangles each (a prism
// of 25 sides with both caps) on a 100 × 100 grid one metre apart, seen whole from above a
// corner, in a window of 1280 × 720 pixels.
constexpr int gridSide = 100;
constexpr int sides = 25;
constexpr int frameWidth = 1280;
constexpr int frameHeight = 720;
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

Column column(float x, float y, float radius, float height)
{
    const float pi = std::acos(-1.0f);
    Column result;
    for (int i = 0; i <= sides; ++i) {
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
        for (int i = 0; i < sides; ++i) {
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

QApplication& application()
{
    static int argc = 1;
    static char name[] = "view3dBench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// The window, the back end, the frame record and the scene's meshes, made once.
class Scene
{
public:
    static Scene& instance()
    {
        application();
        static Scene scene;
        return scene;
    }

    bool isValid() const { return m_widget->isValid(); }
    quint32 triangleCount() const { return m_triangles; }
    RenderBackendGLCompatibility& backend() { return m_backend; }

    void beginFrame()
    {
        QMatrix4x4 view;
        view.lookAt(QVector3D(-40, -40, 60), QVector3D(50, 50, 0), QVector3D(0, 0, 1));
        QMatrix4x4 projection;
        projection.perspective(50.0f, float(frameWidth) / float(frameHeight), 1.0f, 1000.0f);
        m_backend.beginFrame(
            *m_commands, frameWidth, frameHeight, matrix(view), matrix(projection));
    }

    void drawScene()
    {
        beginFrame();
        const basic::Color4 black(0.0f, 0.0f, 0.0f, 1.0f);
        const basic::Color4 grey(0.3f, 0.3f, 0.3f, 1.0f);
        const basic::Color4 white(0.8f, 0.8f, 0.8f, 1.0f);
        m_backend.addLight(*m_commands, grey, white, black, {-100, -50, 200});
        m_backend.addLight(*m_commands, black, grey, black, {200, 150, 100});
        for (const quint32 mesh : m_meshes)
            m_backend.addMesh(*m_commands, mesh);
        finishFrame();
    }

    // Each element's identifier is its position in the grid plus one.
    void drawIdentifiers()
    {
        beginFrame();
        for (size_t i = 0; i < m_meshes.size(); ++i)
            m_backend.addIdMesh(*m_commands, m_meshes[i], quint32(i + 1));
        finishFrame();
    }

    // The identifier under a window pixel (origin bottom left) of the frame drawn last.
    quint32 identifierAt(int x, int y)
    {
        uchar bytes[4] = {0, 0, 0, 0};
        m_backend.readPixels(x, y, 1, 1, bytes);
        return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16;
    }

private:
    Scene()
    {
        QGLFormat format;
        format.setDepth(true);
        format.setDoubleBuffer(true);
        m_widget = std::make_unique<QGLWidget>(format);
        // Never shown: the window itself must take the frame's size, as the widget's size
        // reaches it only once it is shown.
        m_widget->resize(frameWidth, frameHeight);
        m_widget->windowHandle()->resize(frameWidth, frameHeight);
        m_widget->makeCurrent();
        glReadBuffer(GL_BACK);
        m_commands = std::make_unique<xqtgl::RenderCommands>();

        std::vector<int> materials;
        for (int i = 0; i < materialCount; ++i) {
            const float shade = 0.3f + 0.7f * float(i) / float(materialCount);
            materials.push_back(xqtgl::RenderMaterials::instance().createLitMaterial(
                basic::Color4(0.2f, 0.2f, 0.2f, 1.0f),
                basic::Color4(shade, 0.5f, 1.0f - shade, 1.0f),
                basic::Color4(0.1f, 0.1f, 0.1f, 1.0f), 16.0f, 0));
        }
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        for (int row = 0; row < gridSide; ++row) {
            for (int col = 0; col < gridSide; ++col) {
                const Column shape = column(float(col), float(row), 0.3f, 3.0f);
                const quint32 mesh = objects.createMesh(objects.createObject(), xqtgl::Triangles,
                    shape.vertices.data(), shape.normals.data(), nullptr, shape.vertexCount(),
                    shape.indices.data(), quint32(shape.indices.size()), 0, 0, 0);
                objects.setCurrentMaterial(
                    mesh, materials[size_t(row * gridSide + col) % materials.size()]);
                m_meshes.push_back(mesh);
                m_triangles += quint32(shape.indices.size() / 3);
            }
        }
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
        m_backend.sort(*m_commands);
        m_backend.drawFrame(*m_commands, basic::Color4(0.0f, 0.0f, 0.0f, 1.0f));
        glFinish();
    }

    std::unique_ptr<QGLWidget> m_widget;
    RenderBackendGLCompatibility m_backend;
    std::unique_ptr<xqtgl::RenderCommands> m_commands;
    std::vector<quint32> m_meshes;
    quint32 m_triangles = 0;
};

// The scene, or none when there is no OpenGL context to draw with (the benchmark is skipped).
Scene* sceneOrSkip(benchmark::State& state)
{
    Scene& scene = Scene::instance();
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
    state.counters["stateChanges"] = statistics.stateChanges;
}

// A frame of the scene pass: lights, the lit meshes by material, drawn and finished.
void BM_DrawFrame(benchmark::State& state)
{
    Scene* scene = sceneOrSkip(state);
    if (!scene)
        return;
    for (auto _ : state)
        scene->drawScene();
    setCounters(state, *scene);
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
