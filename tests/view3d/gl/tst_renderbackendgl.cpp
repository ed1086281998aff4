#include <xqtgl/meshbuffers.h>
#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <basic/color.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QGLWidget>
#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_5>
#include <QtGui/qopengl.h>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

// Red, green, blue and alpha bytes of one read-back pixel.
using Pixel = std::array<int, 4>;
Q_DECLARE_METATYPE(Pixel)

using xqtgl::RenderCommands;
using xqtgl::Vec3f;

namespace {

constexpr int frameSize = 64;

const basic::Color4 clearGrey(0.2f, 0.4f, 0.6f, 1.0f);
const basic::Color4 black(0.0f, 0.0f, 0.0f, 1.0f);
const basic::Color4 red(1.0f, 0.0f, 0.0f, 1.0f);
const basic::Color4 green(0.0f, 1.0f, 0.0f, 1.0f);
const basic::Color4 blue(0.0f, 0.0f, 1.0f, 1.0f);
const basic::Color4 white(1.0f, 1.0f, 1.0f, 1.0f);

Pixel pixelOf(const basic::Color4& colour)
{
    return {qRound(colour.r * 255), qRound(colour.g * 255), qRound(colour.b * 255),
        qRound(colour.a * 255)};
}

// Red, green and blue within one step of eight-bit rounding; the window may have no alpha.
bool isNear(const Pixel& a, const Pixel& b)
{
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > 1)
            return false;
    }
    return true;
}

QByteArray describe(const Pixel& p)
{
    return QByteArray::number(p[0]) + ' ' + QByteArray::number(p[1]) + ' '
        + QByteArray::number(p[2]) + ' ' + QByteArray::number(p[3]);
}

// A triangle mesh of one square over the whole frame at depth z, with normals towards the
// viewer and texture coordinates, in an object of its own.
struct SquareMesh
{
    explicit SquareMesh(float z, bool withNormals = true, bool withTexCoords = true,
        const QRectF& area = QRectF(-1, -1, 2, 2))
    {
        const float l = float(area.left());
        const float r = float(area.right());
        const float b = float(area.top());
        const float t = float(area.bottom());
        const float vertices[] = {l, b, z, r, b, z, r, t, z, l, t, z};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float texCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
        const quint32 indices[] = {0, 1, 2, 0, 2, 3};
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        object = objects.createObject();
        mesh = objects.createMesh(object, xqtgl::Triangles, vertices,
            withNormals ? normals : nullptr, withTexCoords ? texCoords : nullptr, 4, indices, 6, 0,
            0, 0);
    }

    void setMaterial(int material) const
    {
        xqtgl::RenderObjects::instance().setCurrentMaterial(mesh, material);
    }

    quint32 object = 0;
    quint32 mesh = 0;
};

} // namespace

// Every case draws one frame into the back buffer of a hidden 64 × 64 window with the
// identity view and projection, so world x and y from -1 to 1 span the frame and pixel
// (x, y) counted from the bottom left sits at ((x + 0.5) / 32 - 1, (y + 0.5) / 32 - 1).
class TestRenderBackendGL : public QObject
{
    Q_OBJECT

private:
    Pixel pixel(int x, int y)
    {
        uchar bytes[4] = {0, 0, 0, 0};
        m_backend->readPixels(x, y, 1, 1, bytes);
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }

    float depth(int x, int y)
    {
        float value = -1.0f;
        m_backend->readDepth(x, y, 1, 1, &value);
        return value;
    }

    void beginFrame()
    {
        m_backend->beginFrame(
            *m_commands, frameSize, frameSize, xqtgl::identityMatrix(), xqtgl::identityMatrix());
    }

    void drawFrame(const basic::Color4& clearColour = clearGrey)
    {
        m_backend->sort(*m_commands);
        m_backend->drawFrame(*m_commands, clearColour);
    }

    void addTriangle(const basic::Color4& colour, const Vec3f& a, const Vec3f& b, const Vec3f& c)
    {
        m_backend->beginTriangles(*m_commands, colour);
        for (const Vec3f& corner : {a, b, c})
            m_backend->addVertex(*m_commands, corner, {0, 0}, {0, 0, 1});
        m_backend->endBatch(*m_commands);
    }

    // Two counter-clockwise triangles over the rectangle from (left, bottom) to (right, top).
    void addRect(
        const basic::Color4& colour, float z, float left, float bottom, float right, float top)
    {
        addTriangle(colour, {left, bottom, z}, {right, bottom, z}, {right, top, z});
        addTriangle(colour, {left, bottom, z}, {right, top, z}, {left, top, z});
    }

    void addSquare(const basic::Color4& colour, float z) { addRect(colour, z, -1, -1, 1, 1); }

    // Every pixel of the frame drawn last, RGBA.
    std::vector<uchar> image()
    {
        std::vector<uchar> pixels(size_t(frameSize * frameSize * 4));
        m_backend->readPixels(0, 0, frameSize, frameSize, pixels.data());
        return pixels;
    }

    bool isDepth(int x, int y, float expected) { return std::abs(depth(x, y) - expected) < 1e-5f; }

    void addWhiteLight() { m_backend->addLight(*m_commands, black, white, black, {0, 0, 1000}); }

    std::unique_ptr<QGLWidget> m_widget;
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<RenderCommands> m_commands;

private slots:
    void init()
    {
        testSupport::resetSingletons();
        QGLFormat format;
        format.setDepth(true);
        format.setDoubleBuffer(true);
        m_widget.reset(new QGLWidget(format));
        m_widget->resize(frameSize, frameSize);
        m_widget->makeCurrent();
        QVERIFY(m_widget->isValid());
        m_backend.reset(new xqtgl::RenderBackendGLCompatibility);
        m_commands.reset(new RenderCommands);
        glReadBuffer(GL_BACK);
        beginFrame();
    }

    void cleanup()
    {
        m_commands.reset();
        m_backend.reset();
        m_widget.reset();
    }

    void emptyFrameClearsColourAndDepth()
    {
        drawFrame();
        for (const QPoint& at : {QPoint(0, 0), QPoint(frameSize - 1, frameSize - 1)}) {
            QVERIFY2(isNear(pixel(at.x(), at.y()), pixelOf(clearGrey)),
                describe(pixel(at.x(), at.y())).constData());
            QCOMPARE(depth(at.x(), at.y()), 1.0f);
        }
    }

    void triangleBatchIsDrawnWithItsColourAndDepth()
    {
        // The lower half only: read-back rows count from the bottom.
        addRect(red, 0.0f, -1, -1, 1, 0);
        drawFrame();
        QVERIFY2(isNear(pixel(10, 5), pixelOf(red)), describe(pixel(10, 5)).constData());
        QVERIFY(isDepth(10, 5, 0.5f));
        QVERIFY2(isNear(pixel(10, 60), pixelOf(clearGrey)), describe(pixel(10, 60)).constData());
        QCOMPARE(depth(10, 60), 1.0f);
    }

    void aRecordBegunBeforeAnotherDrawsNoBatch()
    {
        // Another view begins its frame: its batches overwrite the shared immediate arrays
        // (which may also move when they grow), so the earlier record has none left to draw.
        addRect(red, 0.0f, -1, -1, 1, 1);
        auto other = std::make_unique<RenderCommands>();
        m_backend->beginFrame(
            *other, frameSize, frameSize, xqtgl::identityMatrix(), xqtgl::identityMatrix());
        QVERIFY(!m_backend->holdsImmediateArraysOf(*m_commands));
        QVERIFY(m_backend->holdsImmediateArraysOf(*other));
        m_commands.swap(other);
        addRect(green, 0.0f, -1, -1, 1, 1);
        m_commands.swap(other);
        drawFrame();
        QVERIFY2(isNear(pixel(10, 10), pixelOf(clearGrey)), describe(pixel(10, 10)).constData());
    }

    void sceneQueueTestsDepthAndOverlayQueueDoesNot()
    {
        // A projection from window pixels, as screen rectangles need it.
        xqtgl::Matrix4 pixels = xqtgl::identityMatrix();
        pixels[0] = pixels[5] = 2.0f / frameSize;
        pixels[12] = pixels[13] = -1.0f;
        m_backend->beginFrame(*m_commands, frameSize, frameSize, xqtgl::identityMatrix(), pixels);
        // Nearer green wins over farther red whatever the order the sort leaves them in; the
        // blue overlay lies behind both (depth 0) and still covers the right half.
        addRect(red, 0.5f, 0, 0, frameSize, frameSize);
        addRect(green, -0.5f, 0, 0, frameSize, frameSize);
        m_backend->fillScreenRect(*m_commands, QRectF(32, 0, 32, 64), blue);
        drawFrame();
        QVERIFY2(isNear(pixel(10, 10), pixelOf(green)), describe(pixel(10, 10)).constData());
        QVERIFY2(isNear(pixel(50, 10), pixelOf(blue)), describe(pixel(50, 10)).constData());
    }

    void transparentMeshBlendsAndWritesDepthAfterwards()
    {
        const int material
            = xqtgl::RenderMaterials::instance().createFlatMaterial({1.0f, 0.0f, 0.0f, 0.5f});
        const SquareMesh square(0.0f);
        square.setMaterial(material);
        m_backend->addMesh(*m_commands, square.mesh);
        QCOMPARE(m_commands->queues[xqtgl::SceneQueue].count(), 2u);
        drawFrame(black);
        QVERIFY2(isNear(pixel(20, 20), {128, 0, 0, 0}) || isNear(pixel(20, 20), {127, 0, 0, 0}),
            describe(pixel(20, 20)).constData());
        QVERIFY(isDepth(20, 20, 0.5f));
    }

    void identifierBytesBecomeTheColourChannels_data()
    {
        QTest::addColumn<quint32>("identifier");
        QTest::addColumn<int>("primitive");
        QTest::addColumn<Pixel>("expected");
        QTest::newRow("triangles")
            << quint32(0x123456) << int(xqtgl::Triangles) << Pixel {0x56, 0x34, 0x12, 255};
        QTest::newRow("lines") << quint32(0x0000FF) << int(xqtgl::Lines) << Pixel {0xFF, 0, 0, 255};
        QTest::newRow("points") << quint32(0xABCDEF) << int(xqtgl::Points)
                                << Pixel {0xEF, 0xCD, 0xAB, 255};
        // The top byte has no channel: this identifier collides with 0x000001.
        QTest::newRow("top byte lost")
            << quint32(0x7F000001) << int(xqtgl::Triangles) << Pixel {1, 0, 0, 255};
    }

    void identifierBytesBecomeTheColourChannels()
    {
        QFETCH(quint32, identifier);
        QFETCH(int, primitive);
        QFETCH(Pixel, expected);
        // Centred on pixel (32, 32): a triangle over it, a vertical line and a point through it.
        const float c = 0.5f / 32.0f;
        const float vertices[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, c, 0.5f, 0};
        const float lineVertices[] = {c, -0.5f, 0, c, 0.5f, 0};
        const float pointVertex[] = {c, c, 0};
        const quint32 indices[] = {0, 1, 2};
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const quint32 object = objects.createObject();
        const float* chosen = primitive == xqtgl::Triangles ? vertices
            : primitive == xqtgl::Lines                     ? lineVertices
                                                            : pointVertex;
        const quint32 mesh = objects.createMesh(object, primitive, chosen, nullptr, nullptr,
            quint32(primitive), indices, quint32(primitive), 0, 0, 0);
        QVERIFY(mesh);
        m_backend->addIdMesh(*m_commands, mesh, identifier);
        drawFrame(black);
        QCOMPARE(pixel(32, 32), expected);
        // Points and lines of the pick pass are eight pixels wide.
        if (primitive != xqtgl::Triangles) {
            QCOMPARE(pixel(29, 32), expected);
            QCOMPARE(pixel(26, 32), (Pixel {0, 0, 0, 255}));
        }
    }

    void clippedCommandsKeepTheInsideOfTheClipPlanes()
    {
        // Only x >= 0 survives the plane; the unclipped overlay stripe at the bottom does not
        // care.
        m_backend->addClipPlane(*m_commands, {1, 0, 0, 0});
        m_backend->setClipCommands(*m_commands);
        addSquare(red, 0.0f);
        m_backend->resetClipCommands(*m_commands);
        addRect(green, 0.0f, -1, 0.5f, 1, 1);
        drawFrame();
        QVERIFY2(isNear(pixel(10, 10), pixelOf(clearGrey)), describe(pixel(10, 10)).constData());
        QVERIFY2(isNear(pixel(50, 10), pixelOf(red)), describe(pixel(50, 10)).constData());
        QVERIFY2(isNear(pixel(10, 60), pixelOf(green)), describe(pixel(10, 60)).constData());
    }

    // One square geometry placed twice: left of the centre as it is, right of it also flattened
    // along z (its normals lengthen under the placement and must be renormalised). Each
    // placement draws at its place in its own material, is clipped where it lies and is
    // picked by its own identifier; from client arrays and from one buffer copy alike.
    void placedMeshesDrawPerPlacement()
    {
        const float vertices[] = {0, 0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const quint32 indices[] = {0, 1, 2, 0, 2, 3};
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const quint32 geometry
            = objects.createGeometry(xqtgl::Triangles, vertices, normals, nullptr, 4, indices, 6);
        xqtgl::Matrix4 left = xqtgl::identityMatrix();
        left[12] = -0.75f;
        left[13] = -0.25f;
        xqtgl::Matrix4 right = left;
        right[12] = 0.25f;
        right[10] = 0.25f;
        const quint32 a = objects.createPlacedMesh(objects.createObject(), geometry, left, 0, 0, 0);
        const quint32 b
            = objects.createPlacedMesh(objects.createObject(), geometry, right, 0, 0, 0);
        objects.releaseGeometry(geometry);
        QVERIFY(a && b);
        xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        const basic::Color4 grey(0.5f, 0.5f, 0.5f, 1.0f);
        const int lit = materials.createLitMaterial(black, grey, black, 0.0f, 0);
        const int selected = materials.createFlatMaterial(red);
        const Pixel litGrey = {128, 128, 128, 255};

        const auto frame = [&](bool buffers, bool clipped, bool pick) {
            m_backend->setMeshBuffers(buffers);
            beginFrame();
            addWhiteLight();
            if (clipped) {
                m_backend->addClipPlane(*m_commands, {1, 0, 0, 0});
                m_backend->setClipCommands(*m_commands);
            }
            for (const quint32 mesh : {a, b}) {
                if (pick)
                    m_backend->addIdMesh(*m_commands, mesh, mesh == a ? 0x0A0B0C : 0x010203);
                else
                    m_backend->addMesh(*m_commands, mesh);
            }
            drawFrame(black);
            return image();
        };
        std::vector<uchar> images[2];
        for (const bool buffers : {false, true}) {
            const QByteArray row = buffers ? "buffers" : "client arrays";
            objects.setCurrentMaterial(a, lit);
            objects.setCurrentMaterial(b, lit);
            images[buffers] = frame(buffers, false, false);
            QVERIFY2(
                isNear(pixel(16, 32), litGrey), (row + " " + describe(pixel(16, 32))).constData());
            QVERIFY2(
                isNear(pixel(48, 32), litGrey), (row + " " + describe(pixel(48, 32))).constData());
            QCOMPARE(pixel(32, 32), pixelOf(black));
            QCOMPARE(pixel(16, 45), pixelOf(black));
            QCOMPARE(m_backend->lastFrameStatistics().triangles, quint64(4));

            objects.setCurrentMaterial(b, selected);
            frame(buffers, false, false);
            QVERIFY2(
                isNear(pixel(16, 32), litGrey), (row + " " + describe(pixel(16, 32))).constData());
            QCOMPARE(pixel(48, 32), pixelOf(red));

            frame(buffers, true, false);
            QCOMPARE(pixel(16, 32), pixelOf(black));
            QCOMPARE(pixel(48, 32), pixelOf(red));

            frame(buffers, false, true);
            QCOMPARE(pixel(16, 32), (Pixel {0x0C, 0x0B, 0x0A, 255}));
            QCOMPARE(pixel(48, 32), (Pixel {0x03, 0x02, 0x01, 255}));
            QVERIFY(!glIsEnabled(GL_NORMALIZE));
        }
        QVERIFY(images[0] == images[1]);
        // Positions and normals of four vertices and six indices, once for both placements.
        QCOMPARE(m_backend->meshBufferStoredBytes(), quint64(4 * 24 + 6 * 4));
        QVERIFY(m_backend->meshBufferAllocatedBytes() >= m_backend->meshBufferStoredBytes());

        // The copy stays while one placement does and goes with the geometry.
        objects.deleteObject(objects.mesh(a)->object);
        frame(true, false, false);
        QCOMPARE(m_backend->meshBufferStoredBytes(), quint64(4 * 24 + 6 * 4));
        QCOMPARE(pixel(48, 32), pixelOf(red));
        objects.deleteObject(objects.mesh(b)->object);
        frame(true, false, false);
        QCOMPARE(m_backend->meshBufferStoredBytes(), quint64(0));
        QCOMPARE(m_backend->meshBufferAllocatedBytes(), quint64(0));
    }

    // Under a view that turns and a perspective, placed meshes (turned, scaled unevenly and
    // moved) land on the pixels where OpenGL's matrix stack puts them, and the mesh of its own
    // drawn after them under the view alone. A placement takes one matrix call, and the frame
    // leaves the view loaded on a stack of one.
    void placedMeshesDrawUnderTheViewAsTheMatrixStackPlacesThem()
    {
        // A star of eight thin triangles around the origin.
        std::vector<float> vertices = {0, 0, 0};
        std::vector<quint32> indices;
        for (int i = 0; i < 16; ++i) {
            const float angle = float(i) * 0.3926991f;
            const float radius = i % 2 ? 0.06f : 0.17f;
            vertices.insert(
                vertices.end(), {radius * std::cos(angle), radius * std::sin(angle), 0});
            indices.insert(indices.end(), {0, quint32(1 + i), quint32(1 + (i + 1) % 16)});
        }
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const quint32 star = objects.createGeometry(xqtgl::Triangles, vertices.data(), nullptr,
            nullptr, quint32(vertices.size() / 3), indices.data(), quint32(indices.size()));
        const int starMaterial = xqtgl::RenderMaterials::instance().createFlatMaterial(green);
        std::vector<xqtgl::Matrix4> placements;
        std::vector<quint32> meshes;
        for (int i = 0; i < 36; ++i) {
            QMatrix4x4 m;
            m.translate(
                -0.9f + 0.37f * float(i % 6), -0.9f + 0.37f * float(i / 6), 0.1f * float(i % 3));
            m.rotate(13.7f * float(i), 0.2f, 0.3f, 1.0f);
            m.scale(0.8f + 0.013f * float(i), 1.13f, 0.7f);
            xqtgl::Matrix4 placement;
            std::copy(m.constData(), m.constData() + 16, placement.begin());
            placements.push_back(placement);
            meshes.push_back(objects.createPlacedMesh(
                objects.createObject(), star, placement, starMaterial, 0, 0));
            objects.setCurrentMaterial(meshes.back(), starMaterial);
        }
        objects.releaseGeometry(star);
        const SquareMesh back(-0.3f, false, false);
        back.setMaterial(xqtgl::RenderMaterials::instance().createFlatMaterial(red));

        QMatrix4x4 viewMatrix;
        viewMatrix.lookAt(QVector3D(0.4f, -0.7f, 2.3f), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
        QMatrix4x4 projectionMatrix;
        projectionMatrix.perspective(60.0f, 1.0f, 0.5f, 10.0f);
        xqtgl::Matrix4 view;
        xqtgl::Matrix4 projection;
        std::copy(viewMatrix.constData(), viewMatrix.constData() + 16, view.begin());
        std::copy(
            projectionMatrix.constData(), projectionMatrix.constData() + 16, projection.begin());

        m_backend->beginFrame(*m_commands, frameSize, frameSize, view, projection);
        for (const quint32 mesh : meshes)
            m_backend->addMesh(*m_commands, mesh);
        m_backend->addMesh(*m_commands, back.mesh);
        drawFrame(black);
        const std::vector<uchar> drawn = image();
        QCOMPARE(m_backend->lastFrameStatistics().matrixCalls, quint32(meshes.size() + 1));
        GLint stackDepth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stackDepth);
        QCOMPARE(stackDepth, 1);
        xqtgl::Matrix4 loaded {};
        glGetFloatv(GL_MODELVIEW_MATRIX, loaded.data());
        QVERIFY(loaded == view);

        // The same frame by the matrix stack.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view.data());
        glEnableClientState(GL_VERTEX_ARRAY);
        glColor4f(0, 1, 0, 1);
        glVertexPointer(3, GL_FLOAT, 0, vertices.data());
        for (const xqtgl::Matrix4& placement : placements) {
            glPushMatrix();
            glMultMatrixf(placement.data());
            glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
            glPopMatrix();
        }
        const xqtgl::RenderMesh* square = objects.mesh(back.mesh);
        glColor4f(1, 0, 0, 1);
        glVertexPointer(3, GL_FLOAT, 0, square->vertices);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, square->indices);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_DEPTH_TEST);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        const std::vector<uchar> stacked = image();
        QVERIFY(drawn == stacked);
        // Both the stars and the square behind them are in view.
        const auto count = [&drawn](int channel) {
            int pixels = 0;
            for (size_t i = size_t(channel); i < drawn.size(); i += 4)
                pixels += drawn[i] == 255;
            return pixels;
        };
        QVERIFY(count(1) > 200);
        QVERIFY(count(0) > 200);
    }

    // Placements of shared geometries in the states the scene gives them (lit in one colour,
    // one recoloured, one selected, one hidden, every other one flattened so that its normals
    // need renormalising) among meshes of their own in the same material: drawn from the
    // buffers, where commands of one state join and renormalising stays on from placement to
    // placement, the frame and its pick pass equal those of one command at a time from
    // client arrays, pixel for pixel. Equal arrays given twice are one geometry, and each of its
    // placements keeps its own colour and identifier.
    void groupedPlacementsDrawWhatSinglePlacementsDraw()
    {
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const quint32 indices[] = {0, 1, 2, 0, 2, 3};
        const float large[] = {0, 0, 0, 0.3f, 0, 0, 0.3f, 0.3f, 0, 0, 0.3f, 0};
        const float small[] = {0.05f, 0.05f, 0, 0.25f, 0.05f, 0, 0.25f, 0.25f, 0, 0.05f, 0.25f, 0};
        const quint32 square
            = objects.createGeometry(xqtgl::Triangles, large, normals, nullptr, 4, indices, 6);
        QCOMPARE(objects.createGeometry(xqtgl::Triangles, large, normals, nullptr, 4, indices, 6),
            square);
        const quint32 inner
            = objects.createGeometry(xqtgl::Triangles, small, normals, nullptr, 4, indices, 6);
        QVERIFY(square && inner && inner != square);

        xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        const basic::Color4 grey(0.5f, 0.5f, 0.5f, 1.0f);
        const int lit = materials.createLitMaterial(black, grey, black, 0.0f, 0);
        const int recoloured = materials.createLitMaterial(black, blue, black, 0.0f, 0);
        const int selected = materials.createFlatMaterial(red);
        constexpr int recolouredPlacement = 5;
        constexpr int selectedPlacement = 6;
        constexpr int hiddenPlacement = 9;
        // Twelve cells of three rows and four columns, 0.42 apart from (-0.95, -0.95).
        const auto cellPixel = [](int cell) {
            const auto at = [](int step) { return int(((-0.8f + 0.42f * float(step)) + 1) * 32); };
            return QPoint(at(cell % 4), at(cell / 4));
        };
        std::vector<quint32> placed;
        for (int cell = 0; cell < 12; ++cell) {
            xqtgl::Matrix4 placement = xqtgl::identityMatrix();
            placement[12] = -0.95f + 0.42f * float(cell % 4);
            placement[13] = -0.95f + 0.42f * float(cell / 4);
            if (cell % 2)
                placement[10] = 0.25f;
            const quint32 mesh = objects.createPlacedMesh(
                objects.createObject(), cell % 3 ? square : inner, placement, lit, 0, 0);
            objects.setCurrentMaterial(mesh, lit);
            placed.push_back(mesh);
        }
        objects.setCurrentMaterial(placed[recolouredPlacement], recoloured);
        objects.setCurrentMaterial(placed[selectedPlacement], selected);
        objects.releaseGeometry(square);
        objects.releaseGeometry(square);
        objects.releaseGeometry(inner);
        // Meshes of their own in the top row and behind the placements.
        std::vector<std::unique_ptr<SquareMesh>> own;
        own.push_back(std::make_unique<SquareMesh>(0.5f, true, false));
        for (int column = 0; column < 4; ++column) {
            const qreal left = -0.95 + 0.42 * column;
            own.push_back(
                std::make_unique<SquareMesh>(0.0f, true, false, QRectF(left, 0.31, 0.3, 0.3)));
        }
        for (const auto& mesh : own)
            mesh->setMaterial(lit);

        // Placements and meshes of their own in turns, as a scene lists them; the hidden
        // placement is left out, as the scene leaves out what it hides.
        std::vector<quint32> order = {own[0]->mesh, own[1]->mesh};
        for (size_t i = 0; i < placed.size(); ++i) {
            if (int(i) != hiddenPlacement)
                order.push_back(placed[i]);
            if (i + 2 < own.size())
                order.push_back(own[i + 2]->mesh);
        }
        const auto frame = [&](bool buffers, bool pick) {
            m_backend->setMeshBuffers(buffers);
            beginFrame();
            addWhiteLight();
            for (const quint32 mesh : order) {
                if (pick)
                    m_backend->addIdMesh(*m_commands, mesh, 0x10000 + mesh);
                else
                    m_backend->addMesh(*m_commands, mesh);
            }
            drawFrame(black);
            return image();
        };
        for (const bool pick : {false, true}) {
            const std::vector<uchar> single = frame(false, pick);
            const auto arrays = m_backend->lastFrameStatistics();
            const std::vector<uchar> grouped = frame(true, pick);
            const auto buffers = m_backend->lastFrameStatistics();
            QVERIFY(grouped == single);
            QCOMPARE(buffers.drawCalls, arrays.drawCalls);
            // Meshes of their own that follow each other (the first two) draw as one run.
            if (!pick)
                QVERIFY(buffers.openGLDraws < arrays.openGLDraws);
            QVERIFY(!glIsEnabled(GL_NORMALIZE));
        }
        frame(true, false);
        const QPoint flattened = cellPixel(1);
        const QPoint recolouredAt = cellPixel(recolouredPlacement);
        QVERIFY2(isNear(pixel(flattened.x(), flattened.y()), {128, 128, 128, 255}),
            describe(pixel(flattened.x(), flattened.y())).constData());
        QVERIFY2(isNear(pixel(recolouredAt.x(), recolouredAt.y()), {0, 0, 255, 255}),
            describe(pixel(recolouredAt.x(), recolouredAt.y())).constData());
        QCOMPARE(pixel(cellPixel(selectedPlacement).x(), cellPixel(selectedPlacement).y()),
            pixelOf(red));
        // The hidden placement leaves the mesh behind it in view.
        const Pixel behind = pixel(cellPixel(hiddenPlacement).x(), cellPixel(hiddenPlacement).y());
        QVERIFY2(isNear(behind, {128, 128, 128, 255}), describe(behind).constData());
        frame(true, true);
        const QPoint first = cellPixel(0);
        const QPoint second = cellPixel(2);
        const auto identifier = [](quint32 mesh) {
            const quint32 id = 0x10000 + mesh;
            return Pixel {int(id & 0xFF), int((id >> 8) & 0xFF), int((id >> 16) & 0xFF), 255};
        };
        QCOMPARE(pixel(first.x(), first.y()), identifier(placed[0]));
        QCOMPARE(pixel(second.x(), second.y()), identifier(placed[2]));
    }

    // Renormalising is for placed meshes: a mesh of its own drawn after a flattened placement
    // in the same material is lit with its normals as given, here half as long as a unit.
    void aMeshAfterAPlacementIsLitWithItsOwnNormals()
    {
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const float vertices[] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float halfNormals[] = {0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f};
        const quint32 indices[] = {0, 1, 2, 0, 2, 3};
        const quint32 geometry
            = objects.createGeometry(xqtgl::Triangles, vertices, normals, nullptr, 4, indices, 6);
        xqtgl::Matrix4 flattened = xqtgl::identityMatrix();
        flattened[10] = 0.25f;
        const quint32 placed
            = objects.createPlacedMesh(objects.createObject(), geometry, flattened, 0, 0, 0);
        objects.releaseGeometry(geometry);
        const float right[] = {0, -1, 0, 1, -1, 0, 1, 1, 0, 0, 1, 0};
        const quint32 own = objects.createMesh(objects.createObject(), xqtgl::Triangles, right,
            halfNormals, nullptr, 4, indices, 6, 0, 0, 0);
        const int lit
            = xqtgl::RenderMaterials::instance().createLitMaterial(black, white, black, 0.0f, 0);
        objects.setCurrentMaterial(placed, lit);
        objects.setCurrentMaterial(own, lit);
        for (const bool buffers : {false, true}) {
            m_backend->setMeshBuffers(buffers);
            beginFrame();
            addWhiteLight();
            m_backend->addMesh(*m_commands, placed);
            m_backend->addMesh(*m_commands, own);
            drawFrame(black);
            QVERIFY2(isNear(pixel(16, 32), pixelOf(white)), describe(pixel(16, 32)).constData());
            QVERIFY2(
                isNear(pixel(48, 32), {128, 128, 128, 255}), describe(pixel(48, 32)).constData());
        }
    }

    void backFacesAreCulledWhenAsked_data()
    {
        QTest::addColumn<bool>("cull");
        QTest::newRow("culling") << true;
        QTest::newRow("no culling") << false;
    }

    void backFacesAreCulledWhenAsked()
    {
        QFETCH(bool, cull);
        m_backend->setCullBackFaces(cull);
        // Clockwise seen from the viewer: a back face.
        addTriangle(red, {-1, -1, 0}, {-1, 1, 0}, {1, -1, 0});
        drawFrame();
        QVERIFY2(isNear(pixel(5, 5), pixelOf(cull ? clearGrey : red)),
            describe(pixel(5, 5)).constData());
        QVERIFY(!glIsEnabled(GL_CULL_FACE));
    }

    void litMeshTakesMaterialAndTexture_data()
    {
        QTest::addColumn<bool>("textures");
        QTest::addColumn<bool>("texCoords");
        QTest::addColumn<bool>("normals");
        QTest::addColumn<Pixel>("expected");
        // The material is white, the texture blue; texturing modulates the lit colour. The light
        // stands far above, so that every vertex is lit head-on.
        QTest::newRow("textured") << true << true << true << Pixel {0, 0, 255, 255};
        QTest::newRow("textures off") << false << true << true << Pixel {255, 255, 255, 255};
        QTest::newRow("no texture coordinates")
            << false << false << true << Pixel {255, 255, 255, 255};
        QTest::newRow("no normals") << false << true << false << Pixel {255, 255, 255, 255};
    }

    void litMeshTakesMaterialAndTexture()
    {
        QFETCH(bool, textures);
        QFETCH(bool, texCoords);
        QFETCH(bool, normals);
        QFETCH(Pixel, expected);
        const std::array<uchar, 16> bluePixels
            = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
        const quint32 texture = m_backend->createTexture(2, 2, 1, false, bluePixels.data());
        QVERIFY(texture);
        m_backend->setTextures(textures);
        const int material = xqtgl::RenderMaterials::instance().createLitMaterial(
            black, white, black, 0.0f, texture);
        const SquareMesh square(0.0f, normals, texCoords);
        square.setMaterial(material);
        addWhiteLight();
        m_backend->addMesh(*m_commands, square.mesh);
        drawFrame();
        QVERIFY2(isNear(pixel(32, 32), expected), describe(pixel(32, 32)).constData());
        m_backend->deleteTexture(texture);
        QVERIFY(!glIsTexture(texture));
    }

    void frameReturnsOpenGLToItsDefaults()
    {
        const std::array<uchar, 4> onePixel = {0, 0, 255, 255};
        const quint32 texture = m_backend->createTexture(1, 1, 1, false, onePixel.data());
        m_backend->setTextures(true);
        m_backend->setCullBackFaces(true);
        const int translucent = xqtgl::RenderMaterials::instance().createLitMaterial(
            black, {1.0f, 1.0f, 1.0f, 0.5f}, black, 0.0f, texture);
        const SquareMesh square(0.0f);
        square.setMaterial(translucent);
        addWhiteLight();
        m_backend->addClipPlane(*m_commands, {1, 0, 0, 0});
        m_backend->setClipCommands(*m_commands);
        m_backend->addMesh(*m_commands, square.mesh);
        m_backend->resetClipCommands(*m_commands);
        m_backend->fillScreenRect(*m_commands, QRectF(0, 0, 4, 4), red);
        drawFrame();

        for (GLenum capability :
            {GL_LIGHTING, GL_LIGHT0, GL_CLIP_PLANE0, GL_CULL_FACE, GL_TEXTURE_2D, GL_DEPTH_TEST,
                GL_BLEND, GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY})
            QVERIFY2(!glIsEnabled(capability), QByteArray::number(capability, 16).constData());
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        QVERIFY(depthMask);
        GLboolean colourMask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
        glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
        QVERIFY(colourMask[0] && colourMask[1] && colourMask[2] && colourMask[3]);
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        QCOMPARE(bound, 0);
        for (GLenum binding : {GL_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER_BINDING}) {
            bound = -1;
            glGetIntegerv(binding, &bound);
            QCOMPARE(bound, 0);
        }

        // The next frame starts from the same state: the cached state is not carried over.
        beginFrame();
        addSquare(green, 0.0f);
        drawFrame();
        QVERIFY2(isNear(pixel(5, 5), pixelOf(green)), describe(pixel(5, 5)).constData());
        m_backend->deleteTexture(texture);
    }

    // A line mesh with a flat colour has no width of its own: it must not take the width
    // that an earlier frame drew with last.
    void nextFrameDoesNotInheritTheLineWidth()
    {
        addSquare(green, 0.5f);
        m_backend->beginLines(*m_commands, red, 8.0f);
        for (const Vec3f& end : {Vec3f {-1, -0.5f, 0}, Vec3f {1, -0.5f, 0}})
            m_backend->addVertex(*m_commands, end, {0, 0}, {0, 0, 1});
        m_backend->endBatch(*m_commands);
        drawFrame();

        const float line[] = {-1, 0, 0, 1, 0, 0};
        const quint32 indices[] = {0, 1};
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const quint32 mesh = objects.createMesh(
            objects.createObject(), xqtgl::Lines, line, nullptr, nullptr, 2, indices, 2, 0, 0, 0);
        objects.setCurrentMaterial(
            mesh, xqtgl::RenderMaterials::instance().createFlatMaterial(blue));
        beginFrame();
        m_backend->addMesh(*m_commands, mesh);
        drawFrame();
        QVERIFY2(isNear(pixel(10, 31), pixelOf(blue)) || isNear(pixel(10, 32), pixelOf(blue)),
            (describe(pixel(10, 31)) + " / " + describe(pixel(10, 32))).constData());
        QVERIFY2(isNear(pixel(10, 35), pixelOf(clearGrey)), describe(pixel(10, 35)).constData());
        QVERIFY2(isNear(pixel(10, 28), pixelOf(clearGrey)), describe(pixel(10, 28)).constData());
    }

    // The record takes sixteen lights; Mesa has eight, and GL_LIGHT0 + 8 names no light. Only
    // the lit light is white: the square is white exactly when that light is drawn.
    void onlyTheLightsOpenGLHasAreDrawn_data()
    {
        QTest::addColumn<int>("beyondLast");
        QTest::addColumn<Pixel>("expected");
        QTest::newRow("last light OpenGL has") << -1 << Pixel {255, 255, 255, 255};
        QTest::newRow("first light beyond") << 0 << Pixel {0, 0, 0, 255};
    }

    void onlyTheLightsOpenGLHasAreDrawn()
    {
        QFETCH(int, beyondLast);
        QFETCH(Pixel, expected);
        GLint available = 0;
        glGetIntegerv(GL_MAX_LIGHTS, &available);
        QVERIFY(available >= 8 && available < 16);
        const int whiteLight = available + beyondLast;
        while (glGetError() != GL_NO_ERROR) { }
        for (int i = 0; i < 16; ++i)
            m_backend->addLight(
                *m_commands, black, i == whiteLight ? white : black, black, {0, 0, 1000});
        QCOMPARE(m_commands->lightCount, 16u);
        const SquareMesh square(0.0f);
        square.setMaterial(
            xqtgl::RenderMaterials::instance().createLitMaterial(black, ::white, black, 0.0f, 0));
        m_backend->addMesh(*m_commands, square.mesh);
        drawFrame();
        QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
        QVERIFY2(isNear(pixel(5, 5), expected), describe(pixel(5, 5)).constData());
        for (int i = 0; i < available; ++i)
            QVERIFY(!glIsEnabled(GLenum(GL_LIGHT0 + i)));
    }

    // The overlay queue keeps its order: a lit command of a textured material, an unlit command
    // that unbinds the texture, and the same material again, which must bind it anew.
    void texturedMaterialAfterAnUnlitCommandShowsItsTexture_data()
    {
        QTest::addColumn<int>("unlitKind");
        QTest::newRow("screen rectangle") << int(xqtgl::ColourBatch);
        QTest::newRow("colour mesh") << int(xqtgl::ColourMesh);
        QTest::newRow("identifier mesh") << int(xqtgl::IdMesh);
    }

    void texturedMaterialAfterAnUnlitCommandShowsItsTexture()
    {
        QFETCH(int, unlitKind);
        const std::array<uchar, 4> bluePixel = {0, 0, 255, 255};
        const quint32 texture = m_backend->createTexture(1, 1, 0, false, bluePixel.data());
        m_backend->setTextures(true);
        const int material = xqtgl::RenderMaterials::instance().createLitMaterial(
            black, white, black, 0.0f, texture);
        addWhiteLight();

        // The left half, then the right half of the frame.
        const float left[] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0};
        const float right[] = {0, -1, 0, 1, -1, 0, 1, 1, 0, 0, 1, 0};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float texCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
        const quint32 indices[] = {0, 1, 2, 0, 2, 3};
        const auto addLitSquare = [&](const float* vertices) {
            xqtgl::DrawCommand* command
                = m_backend->allocCommand(*m_commands, xqtgl::OverlayQueue, xqtgl::LitMesh);
            QVERIFY(command);
            command->primitive = xqtgl::Triangles;
            command->indexCount = 6;
            command->payload.litMesh
                = {vertices, normals, texCoords, indices, quint32(material), 0};
        };
        addLitSquare(left);
        if (unlitKind == xqtgl::ColourBatch) {
            m_backend->fillScreenRect(*m_commands, QRectF(0, 0, 1, 1), red);
        } else {
            // Nothing to see: a triangle without area in the corner.
            const float corner[] = {-1, -1, 0, -1, -1, 0, -1, -1, 0};
            xqtgl::DrawCommand* command
                = m_backend->allocCommand(*m_commands, xqtgl::OverlayQueue, unlitKind);
            QVERIFY(command);
            command->primitive = xqtgl::Triangles;
            command->indexCount = 3;
            if (unlitKind == xqtgl::IdMesh) {
                command->payload.idMesh = {corner, indices, 7, 0};
            } else {
                command->payload.colourMesh.vertices = corner;
                command->payload.colourMesh.indices = indices;
                std::fill(command->payload.colourMesh.colour,
                    command->payload.colourMesh.colour + 4, 1.0f);
            }
        }
        addLitSquare(right);
        drawFrame();
        QVERIFY2(isNear(pixel(16, 32), pixelOf(blue)), describe(pixel(16, 32)).constData());
        QVERIFY2(isNear(pixel(48, 32), pixelOf(blue)), describe(pixel(48, 32)).constData());
        m_backend->deleteTexture(texture);
    }

    // Immediate vertices always carry texture coordinates: a lit batch reads them whatever
    // command came before it. The texture is blue on the left, red on the right.
    void litBatchTakesTheImmediateTextureCoordinates()
    {
        const std::array<uchar, 8> blueRed = {0, 0, 255, 255, 255, 0, 0, 255};
        const quint32 texture = m_backend->createTexture(2, 1, 0, false, blueRed.data());
        m_backend->setTextures(true);
        const int material = xqtgl::RenderMaterials::instance().createLitMaterial(
            black, white, black, 0.0f, texture);
        addWhiteLight();
        const quint32 first = m_commands->immediateIndexCount;
        const std::array<float, 3> corners[]
            = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        for (const auto& corner : corners) {
            m_backend->addVertex(
                *m_commands, corner, {(corner[0] + 1) / 2, (corner[1] + 1) / 2}, {0, 0, 1});
        }
        xqtgl::DrawCommand* command
            = m_backend->allocCommand(*m_commands, xqtgl::SceneQueue, xqtgl::LitBatch);
        QVERIFY(command);
        command->primitive = xqtgl::Triangles;
        command->firstIndex = first;
        command->indexCount = 6;
        command->payload.litBatch.material = quint32(material);
        drawFrame();
        QVERIFY2(isNear(pixel(16, 32), pixelOf(blue)), describe(pixel(16, 32)).constData());
        QVERIFY2(isNear(pixel(48, 32), pixelOf(red)), describe(pixel(48, 32)).constData());
        m_backend->deleteTexture(texture);
    }

    // Commands of one material, colour or size in a row cost a draw call each and no state
    // change: a frame of many of them changes as much state as a frame of one.
    void consecutiveCommandsOfOneKindChangeNoState_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("textured lit meshes") << QStringLiteral("lit");
        QTest::newRow("line meshes") << QStringLiteral("line");
        QTest::newRow("meshes of one identifier") << QStringLiteral("id");
        QTest::newRow("line batches") << QStringLiteral("batch");
    }

    void consecutiveCommandsOfOneKindChangeNoState()
    {
        QFETCH(QString, kind);
        const std::array<uchar, 4> bluePixel = {0, 0, 255, 255};
        const quint32 texture = m_backend->createTexture(1, 1, 0, false, bluePixel.data());
        m_backend->setTextures(true);
        xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        const int material = kind == QLatin1String("line")
            ? materials.createLineMaterial(red, 3.0f)
            : materials.createLitMaterial(black, white, black, 0.0f, texture);
        std::vector<std::unique_ptr<SquareMesh>> squares;
        for (int i = 0; i < 10; ++i) {
            squares.push_back(std::make_unique<SquareMesh>(-0.1f * float(i)));
            squares.back()->setMaterial(material);
        }
        const auto drawCommands = [&](int count) {
            beginFrame();
            addWhiteLight();
            for (int i = 0; i < count; ++i) {
                if (kind == QLatin1String("id")) {
                    m_backend->addIdMesh(*m_commands, squares[size_t(i)]->mesh, 42);
                } else if (kind == QLatin1String("batch")) {
                    m_backend->beginLines(*m_commands, green, 2.0f);
                    for (const Vec3f& end : {Vec3f {-1, 0, 0}, Vec3f {1, 0, 0}})
                        m_backend->addVertex(*m_commands, end, {0, 0}, {0, 0, 1});
                    m_backend->endBatch(*m_commands);
                } else {
                    m_backend->addMesh(*m_commands, squares[size_t(i)]->mesh);
                }
            }
            drawFrame();
            return m_backend->lastFrameStatistics();
        };
        const auto one = drawCommands(1);
        const auto ten = drawCommands(10);
        QCOMPARE(one.drawCalls, 1u);
        QCOMPARE(ten.drawCalls, 10u);
        QCOMPARE(ten.stateChanges, one.stateChanges);
        m_backend->deleteTexture(texture);
    }

    // Producers may fill commands through allocCommand; a batch whose indices lie outside the
    // frame's immediate arrays is skipped instead of being read from beyond them.
    void batchOutsideTheImmediateArraysIsSkipped_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<quint32>("firstIndex");
        QTest::addColumn<quint32>("indexCount");
        QTest::newRow("first index far beyond") << int(xqtgl::ColourBatch) << 0x40000000u << 3u;
        QTest::newRow("count beyond the end") << int(xqtgl::ByteColourBatch) << 3u << 0x40000000u;
        QTest::newRow("sum wraps around") << int(xqtgl::LitBatch) << 3u << 0xFFFFFFFEu;
    }

    void batchOutsideTheImmediateArraysIsSkipped()
    {
        QFETCH(int, kind);
        QFETCH(quint32, firstIndex);
        QFETCH(quint32, indexCount);
        addTriangle(green, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0});
        xqtgl::DrawCommand* command = m_backend->allocCommand(*m_commands, xqtgl::SceneQueue, kind);
        QVERIFY(command);
        command->primitive = xqtgl::Triangles;
        command->firstIndex = firstIndex;
        command->indexCount = indexCount;
        std::fill(
            command->payload.colourBatch.colour, command->payload.colourBatch.colour + 4, 1.0f);
        drawFrame();
        QVERIFY2(isNear(pixel(60, 5), pixelOf(green)), describe(pixel(60, 5)).constData());
    }

    // Every kind of mesh command looks the same drawn from the vertex buffers as from the
    // meshes' own arrays; meshes of one state share a draw call.
    void meshBuffersDrawWhatClientArraysDraw()
    {
        const std::array<uchar, 4> bluePixel = {0, 0, 255, 255};
        const quint32 texture = m_backend->createTexture(1, 1, 0, false, bluePixel.data());
        m_backend->setTextures(true);
        xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        const int textured = materials.createLitMaterial(black, white, black, 0.0f, texture);
        const int lit = materials.createLitMaterial(black, red, black, 0.0f, 0);
        const int unlitRed = materials.createLitMaterial(black, red, black, 0.0f, 0);
        const int translucent = materials.createLitMaterial(
            black, basic::Color4(0.0f, 1.0f, 0.0f, 0.5f), black, 0.0f, 0);
        const int flat = materials.createFlatMaterial(green);
        const int line = materials.createLineMaterial(white, 3.0f);
        const SquareMesh background(0.5f);
        const SquareMesh lower(0.0f, true, false, QRectF(-0.9, -0.9, 0.8, 0.4));
        const SquareMesh upper(0.0f, true, false, QRectF(-0.9, -0.4, 0.8, 0.4));
        const SquareMesh withoutNormals(0.0f, false, false, QRectF(0.1, -0.9, 0.8, 0.8));
        const SquareMesh glass(-0.2f, true, false, QRectF(-0.5, 0.0, 1.0, 0.9));
        const SquareMesh square(-0.1f, false, false, QRectF(0.5, 0.5, 0.4, 0.4));
        background.setMaterial(textured);
        lower.setMaterial(lit);
        upper.setMaterial(lit);
        withoutNormals.setMaterial(unlitRed);
        glass.setMaterial(translucent);
        square.setMaterial(flat);
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const float ends[] = {-1, 0.95f, -0.3f, 1, 0.95f, -0.3f};
        const quint32 ends01[] = {0, 1};
        const quint32 lineMesh = objects.createMesh(
            objects.createObject(), xqtgl::Lines, ends, nullptr, nullptr, 2, ends01, 2, 0, 0, 0);
        objects.setCurrentMaterial(lineMesh, line);
        const std::vector<quint32> meshes = {background.mesh, lower.mesh, upper.mesh,
            withoutNormals.mesh, glass.mesh, square.mesh, lineMesh};

        const auto draw = [&](bool buffers, bool identifiers) {
            m_backend->setMeshBuffers(buffers);
            beginFrame();
            addWhiteLight();
            for (size_t i = 0; i < meshes.size(); ++i) {
                if (identifiers)
                    m_backend->addIdMesh(*m_commands, meshes[i], quint32(i % 2 + 1) * 0x10203);
                else
                    m_backend->addMesh(*m_commands, meshes[i]);
            }
            drawFrame();
            return image();
        };
        for (const bool identifiers : {false, true}) {
            const std::vector<uchar> fromArrays = draw(false, identifiers);
            const auto arrays = m_backend->lastFrameStatistics();
            const std::vector<uchar> fromBuffers = draw(true, identifiers);
            const auto buffers = m_backend->lastFrameStatistics();
            QVERIFY(fromBuffers == fromArrays);
            QCOMPARE(buffers.drawCalls, arrays.drawCalls);
            QCOMPARE(arrays.openGLDraws, arrays.drawCalls);
            if (!identifiers)
                QVERIFY(buffers.openGLDraws < buffers.drawCalls);
        }
        QVERIFY(!isNear(pixel(20, 40), pixelOf(clearGrey)));
        m_backend->deleteTexture(texture);
    }

    // A flat mesh (a normal per triangle, the triangles and normals not copied) draws every
    // pixel and identifier as the mesh of a vertex per corner that it stands for, from client
    // arrays and from mesh buffers, lit by a light close enough to shade each corner apart.
    // Textured, its texture coordinates are its corners' (not copied either), those of one
    // vertex apart in every other triangle.
    void flatMeshDrawsAndPicksAsTheMeshOfItsCorners_data()
    {
        QTest::addColumn<bool>("textured");
        QTest::newRow("untextured") << false;
        QTest::newRow("textured") << true;
    }
    void flatMeshDrawsAndPicksAsTheMeshOfItsCorners()
    {
        QFETCH(bool, textured);
        // A 6 x 6 grid over most of the frame, its heights bent so that no two triangles face
        // alike and corners of one vertex carry several normals.
        constexpr int cells = 6;
        std::vector<float> vertices;
        for (int row = 0; row <= cells; ++row) {
            for (int column = 0; column <= cells; ++column) {
                const float x = -0.9f + 1.8f * float(column) / cells;
                const float y = -0.9f + 1.8f * float(row) / cells;
                vertices.insert(vertices.end(), {x, y, 0.3f * std::sin(3.0f * x * y + x)});
            }
        }
        std::vector<quint32> indices;
        for (int row = 0; row < cells; ++row) {
            for (int column = 0; column < cells; ++column) {
                const quint32 a = quint32(row * (cells + 1) + column);
                const quint32 c = a + cells + 1;
                indices.insert(indices.end(), {a, a + 1, c + 1, a, c + 1, c});
            }
        }
        // Its one normal per triangle, and the mesh of a vertex per corner made of both.
        std::vector<float> faceNormals;
        std::vector<float> cornerVertices;
        std::vector<float> cornerNormals;
        std::vector<float> cornerTexCoords;
        std::vector<quint32> cornerIndices;
        for (size_t t = 0; t < indices.size(); t += 3) {
            const float* p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = &vertices[size_t(indices[t + size_t(k)]) * 3];
            const float u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const float v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
            float n[3]
                = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (float& component : n)
                component /= length;
            faceNormals.insert(faceNormals.end(), n, n + 3);
            for (int k = 0; k < 3; ++k) {
                cornerVertices.insert(cornerVertices.end(), p[k], p[k] + 3);
                cornerNormals.insert(cornerNormals.end(), n, n + 3);
                cornerTexCoords.insert(cornerTexCoords.end(),
                    {p[k][0] + 0.9f + float(t / 3 % 2) * 0.5f, p[k][1] + 0.9f});
                cornerIndices.push_back(quint32(cornerIndices.size()));
            }
        }
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        auto owner = std::make_shared<std::pair<std::vector<float>, std::vector<float>>>(
            faceNormals, cornerTexCoords);
        const float* flatTexCoords = textured ? owner->second.data() : nullptr;
        const quint32 flat = objects.createFlatMesh(objects.createObject(),
            xqtgl::RenderObjects::prepareFlatMesh(vertices.data(), quint32(vertices.size() / 3),
                indices.data(), quint32(indices.size()), owner->first.data(), flatTexCoords,
                owner),
            0, 0, 0);
        const quint32 corners = objects.createMesh(objects.createObject(), xqtgl::Triangles,
            cornerVertices.data(), cornerNormals.data(),
            textured ? cornerTexCoords.data() : nullptr, quint32(cornerIndices.size()),
            cornerIndices.data(), quint32(cornerIndices.size()), 0, 0, 0);
        QVERIFY(flat && corners);
        owner.reset();
        QCOMPARE(objects.mesh(flat)->vertexCount, quint32(vertices.size() / 3));
        QCOMPARE(objects.mesh(flat)->indices, indices.data());
        QCOMPARE(objects.mesh(flat)->texCoords, flatTexCoords);
        QVERIFY(!objects.mesh(flat)->normals);
        // Four texels of their own colours, each over a quarter of the texture's square.
        const std::array<uchar, 16> texels
            = {255, 255, 255, 255, 40, 90, 255, 255, 255, 60, 30, 255, 90, 255, 90, 255};
        const quint32 texture
            = textured ? m_backend->createTexture(2, 2, 0, false, texels.data()) : 0;
        m_backend->setTextures(textured);
        const basic::Color4 grey(0.6f, 0.6f, 0.6f, 1.0f);
        const int lit = xqtgl::RenderMaterials::instance().createLitMaterial(
            basic::Color4(0.1f, 0.1f, 0.1f, 1.0f), grey, white, 20.0f, texture);
        objects.setCurrentMaterial(flat, lit);
        objects.setCurrentMaterial(corners, lit);

        const auto draw = [&](quint32 mesh, bool buffers, bool identifiers) {
            m_backend->setMeshBuffers(buffers);
            beginFrame();
            m_backend->addLight(*m_commands, black, white, white, {0.3f, -0.2f, 1.5f});
            if (identifiers)
                m_backend->addIdMesh(*m_commands, mesh, 0x30201);
            else
                m_backend->addMesh(*m_commands, mesh);
            drawFrame();
            return image();
        };
        for (const bool buffers : {false, true}) {
            for (const bool identifiers : {false, true}) {
                const std::vector<uchar> expected = draw(corners, buffers, identifiers);
                QVERIFY(draw(flat, buffers, identifiers) == expected);
            }
        }
        // The light shades the triangles apart: the comparison saw more than one colour.
        const std::vector<uchar> shaded = draw(flat, true, false);
        QSet<quint32> colours;
        for (size_t i = 0; i < shaded.size(); i += 4)
            colours.insert(
                quint32(shaded[i]) | quint32(shaded[i + 1]) << 8 | quint32(shaded[i + 2]) << 16);
        QVERIFY(colours.size() > 20);
        if (texture)
            m_backend->deleteTexture(texture);
    }

    // Points with colours of their own draw in them while the mesh shows its base material,
    // from client arrays and with mesh buffers alike; a state material shows its one colour,
    // the pick pass the identifier, and the next colour mesh its own colour again.
    void pointsDrawInTheirVertexColours()
    {
        xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        const int base = materials.createLineMaterial(white, 2.0f);
        const int selection = materials.createLineMaterial(red, 2.0f);
        const int plain = materials.createLineMaterial(green, 2.0f);
        const int pixels[][2] = {{10, 10}, {20, 40}, {33, 33}, {50, 12}, {60, 60}};
        const quint8 colours[] = {255, 0, 0, 0, 200, 17, 1, 2, 3, 128, 128, 128, 90, 10, 250};
        std::vector<float> vertices;
        for (const auto& p : pixels) {
            vertices.insert(vertices.end(),
                {(float(p[0]) + 0.5f) / 32.0f - 1.0f, (float(p[1]) + 0.5f) / 32.0f - 1.0f, 0.0f});
        }
        const quint32 indices[] = {0, 1, 2, 3, 4};
        const float plainVertex[] = {(40.5f / 32.0f) - 1.0f, (20.5f / 32.0f) - 1.0f, 0.0f};
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const quint32 object = objects.createObject();
        const quint32 cloud = objects.createMesh(object, xqtgl::Points, vertices.data(), nullptr,
            nullptr, 5, indices, 5, base, 0, 0, colours);
        const quint32 other
            = objects.createMesh(object, xqtgl::Points, plainVertex, nullptr, nullptr, 1, indices,
                1, plain, 0, 0);
        QVERIFY(cloud && other);
        objects.setCurrentMaterial(other, plain);

        const auto draw = [&](int material, bool buffers, bool pick) {
            objects.setCurrentMaterial(cloud, material);
            m_backend->setMeshBuffers(buffers);
            beginFrame();
            if (pick) {
                m_backend->addIdMesh(*m_commands, cloud, 0x030201);
            } else {
                m_backend->addMesh(*m_commands, cloud);
                m_backend->addMesh(*m_commands, other);
            }
            drawFrame(black);
        };
        for (const bool buffers : {false, true}) {
            draw(base, buffers, false);
            for (int i = 0; i < 5; ++i) {
                const Pixel expected {colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2], 255};
                QCOMPARE(pixel(pixels[i][0], pixels[i][1]), expected);
            }
            QCOMPARE(pixel(40, 20), pixelOf(green));
            draw(selection, buffers, false);
            for (const auto& p : pixels)
                QCOMPARE(pixel(p[0], p[1]), pixelOf(red));
            draw(base, buffers, true);
            for (const auto& p : pixels)
                QCOMPARE(pixel(p[0], p[1]), (Pixel {1, 2, 3, 255}));
        }
    }

    // A mesh freed and replaced by another under the same id is uploaded again.
    void aMeshReplacedUnderItsIdIsDrawnAnew()
    {
        const int material = xqtgl::RenderMaterials::instance().createFlatMaterial(red);
        auto left = std::make_unique<SquareMesh>(0.0f, false, false, QRectF(-1, -1, 1, 2));
        left->setMaterial(material);
        const quint32 id = left->mesh;
        m_backend->addMesh(*m_commands, id);
        drawFrame();
        QVERIFY(isNear(pixel(10, 32), pixelOf(red)));

        xqtgl::RenderObjects::instance().deleteObject(left->object);
        const SquareMesh right(0.0f, false, false, QRectF(0, -1, 1, 2));
        QCOMPARE(right.mesh, id);
        right.setMaterial(material);
        beginFrame();
        m_backend->addMesh(*m_commands, id);
        drawFrame();
        QVERIFY(isNear(pixel(10, 32), pixelOf(clearGrey)));
        QVERIFY(isNear(pixel(50, 32), pixelOf(red)));
    }

    // Meshes share an arena whose indices count from its first vertex; the arena goes with
    // its last mesh.
    void meshBuffersPackMeshesAndFreeTheirArenas()
    {
        auto* functions
            = QOpenGLContext::currentContext()->versionFunctions<QOpenGLFunctions_1_5>();
        QVERIFY(functions && functions->initializeOpenGLFunctions());
        xqtgl::MeshBuffers buffers(functions);
        auto first = std::make_unique<SquareMesh>(0.0f);
        auto second = std::make_unique<SquareMesh>(0.5f);
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        xqtgl::MeshBuffers::Place a;
        xqtgl::MeshBuffers::Place b;
        QVERIFY(buffers.place(first->mesh, *objects.mesh(first->mesh), a));
        QVERIFY(buffers.place(second->mesh, *objects.mesh(second->mesh), b));
        QCOMPARE(buffers.arenaCount(), 1u);
        QCOMPARE(b.arrayBuffer, a.arrayBuffer);
        QCOMPARE(b.firstIndex, 6u);
        std::array<quint32, 6> indices = {};
        functions->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.elementBuffer);
        functions->glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(6 * sizeof(quint32)),
            GLsizeiptr(sizeof(indices)), indices.data());
        functions->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        QCOMPARE(indices, (std::array<quint32, 6> {4, 5, 6, 4, 6, 7}));

        objects.deleteObject(first->object);
        buffers.releaseStale(objects);
        QCOMPARE(buffers.arenaCount(), 1u);
        objects.deleteObject(second->object);
        buffers.releaseStale(objects);
        QCOMPARE(buffers.arenaCount(), 0u);
    }

    // A small model keeps small buffers: the first arena has the first arena's size, the next
    // one twice that, and once its arenas are gone a model starts small again.
    void meshBufferArenasStartSmallAndGrow()
    {
        auto* functions
            = QOpenGLContext::currentContext()->versionFunctions<QOpenGLFunctions_1_5>();
        QVERIFY(functions && functions->initializeOpenGLFunctions());
        xqtgl::MeshBuffers buffers(functions);
        const auto bufferSize = [functions](GLenum target, quint32 buffer) {
            GLint size = 0;
            functions->glBindBuffer(target, buffer);
            functions->glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
            functions->glBindBuffer(target, 0);
            return qint64(size);
        };
        const qint64 vertexBytes = 6 * sizeof(float);
        const qint64 indexBytes = sizeof(quint32);
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();

        auto square = std::make_unique<SquareMesh>(0.0f, true, false);
        xqtgl::MeshBuffers::Place first;
        QVERIFY(buffers.place(square->mesh, *objects.mesh(square->mesh), first));
        QCOMPARE(bufferSize(GL_ARRAY_BUFFER, first.arrayBuffer),
            xqtgl::MeshBuffers::FirstArenaVertices * vertexBytes);
        QCOMPARE(bufferSize(GL_ELEMENT_ARRAY_BUFFER, first.elementBuffer),
            xqtgl::MeshBuffers::FirstArenaIndices * indexBytes);

        // As many vertices as the first arena holds no longer fit beside the square.
        const std::vector<float> vertices(size_t(xqtgl::MeshBuffers::FirstArenaVertices) * 3, 0.0f);
        const quint32 indices[] = {0, 1, 2};
        const quint32 object = objects.createObject();
        const quint32 big = objects.createMesh(object, xqtgl::Triangles, vertices.data(), nullptr,
            nullptr, xqtgl::MeshBuffers::FirstArenaVertices, indices, 3, 0, 0, 0);
        xqtgl::MeshBuffers::Place second;
        QVERIFY(buffers.place(big, *objects.mesh(big), second));
        QVERIFY(second.arrayBuffer != first.arrayBuffer);
        QCOMPARE(buffers.arenaCount(), 2u);
        QCOMPARE(bufferSize(GL_ARRAY_BUFFER, second.arrayBuffer),
            2 * xqtgl::MeshBuffers::FirstArenaVertices * vertexBytes);
        QCOMPARE(bufferSize(GL_ELEMENT_ARRAY_BUFFER, second.elementBuffer),
            2 * xqtgl::MeshBuffers::FirstArenaIndices * indexBytes);

        objects.deleteObject(square->object);
        objects.deleteObject(object);
        buffers.releaseStale(objects);
        QCOMPARE(buffers.arenaCount(), 0u);
        const SquareMesh again(0.0f, true, false);
        xqtgl::MeshBuffers::Place third;
        QVERIFY(buffers.place(again.mesh, *objects.mesh(again.mesh), third));
        QCOMPARE(bufferSize(GL_ARRAY_BUFFER, third.arrayBuffer),
            xqtgl::MeshBuffers::FirstArenaVertices * vertexBytes);
    }

    // Seen in perspective, squares inside, across and outside the frustum; culling leaves
    // out exactly those outside, and no pixel changes.
    void frustumCullingChangesNoPixel()
    {
        const int material
            = xqtgl::RenderMaterials::instance().createLitMaterial(black, white, black, 0.0f, 0);
        std::vector<std::unique_ptr<SquareMesh>> squares;
        for (int row = -4; row <= 4; ++row) {
            for (int col = -4; col <= 4; ++col) {
                squares.push_back(std::make_unique<SquareMesh>(
                    -0.1f * float(row + col), true, false, QRectF(col * 0.5, row * 0.5, 0.4, 0.4)));
                squares.back()->setMaterial(material);
            }
        }
        const xqtgl::Matrix4 view = xqtgl::lookAtMatrix(0, 0, 2.5f, 0, 0, 0, 0, 1, 0);
        // 60 degrees, square, near 0.5, far 10.
        const float f = 1.0f / std::tan(0.5236f);
        const xqtgl::Matrix4 projection
            = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, -10.5f / 9.5f, -1, 0, 0, -10.0f / 9.5f, 0};
        const auto draw = [&](bool culling) {
            m_backend->setFrustumCulling(culling);
            m_backend->beginFrame(*m_commands, frameSize, frameSize, view, projection);
            addWhiteLight();
            for (const auto& square : squares)
                m_backend->addMesh(*m_commands, square->mesh);
            drawFrame();
            return image();
        };
        const std::vector<uchar> all = draw(false);
        QCOMPARE(m_backend->lastFrameStatistics().drawCalls, quint32(squares.size()));
        const std::vector<uchar> culled = draw(true);
        const quint32 drawn = m_backend->lastFrameStatistics().drawCalls;
        QVERIFY(culled == all);
        QVERIFY(drawn > 0 && drawn < quint32(squares.size()));
    }

    // A fast frame leaves out what is below a few pixels; the full frame after it is the
    // frame drawn without fast paint.
    void fullFrameAfterAFastOneEqualsAFrameWithoutFastPaint()
    {
        xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        const SquareMesh ground(0.5f, false, false);
        const SquareMesh speck(0.0f, false, false, QRectF(-0.03, -0.03, 0.06, 0.06));
        ground.setMaterial(materials.createFlatMaterial(blue));
        speck.setMaterial(materials.createFlatMaterial(red));
        const auto draw = [&](bool fast) {
            beginFrame();
            m_commands->fastFrame = fast;
            m_backend->addMesh(*m_commands, ground.mesh);
            m_backend->addMesh(*m_commands, speck.mesh);
            drawFrame();
            return image();
        };
        const std::vector<uchar> reference = draw(false);
        QVERIFY(isNear(pixel(32, 32), pixelOf(red)));
        draw(true);
        QVERIFY(isNear(pixel(32, 32), pixelOf(blue)));
        QVERIFY(draw(false) == reference);
    }

    // The left half of the frame is a blue square heavy enough to take the fast frame's whole
    // budget; the red triangle beside it is left out and stands in as its box, which also
    // covers the half of the box the triangle leaves empty. The largest mesh stays whole, and
    // the full frame after the fast one is the frame drawn without fast paint.
    void fastFrameDrawsLeftOutMeshesAsTheirBoxes()
    {
        xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const float square[] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0};
        std::vector<quint32> heavy(m_backend->fastFrameIndexBudget());
        const quint32 quad[] = {0, 1, 2, 0, 2, 3};
        for (size_t i = 0; i < heavy.size(); ++i)
            heavy[i] = quad[i % 6];
        const quint32 ground = objects.createMesh(objects.createObject(), xqtgl::Triangles,
            square, nullptr, nullptr, 4, heavy.data(), quint32(heavy.size()), 0, 0, 0);
        objects.setCurrentMaterial(ground, materials.createFlatMaterial(blue));
        const float corner[] = {0.2f, -0.3f, 0, 0.8f, -0.3f, 0, 0.8f, 0.3f, 0};
        const quint32 triangle[] = {0, 1, 2};
        const quint32 small = objects.createMesh(objects.createObject(), xqtgl::Triangles, corner,
            nullptr, nullptr, 3, triangle, 3, 0, 0, 0);
        objects.setCurrentMaterial(small, materials.createFlatMaterial(red));
        const auto draw = [&](bool fast) {
            beginFrame();
            m_commands->fastFrame = fast;
            m_backend->addMesh(*m_commands, small);
            m_backend->addMesh(*m_commands, ground);
            drawFrame();
            return image();
        };
        // Window pixels of (-0.5, 0), inside the triangle and in the box outside it.
        const QPoint inGround(16, 32);
        const QPoint inTriangle(54, 25);
        const QPoint besideTriangle(41, 38);
        const std::vector<uchar> reference = draw(false);
        QVERIFY(isNear(pixel(inGround.x(), inGround.y()), pixelOf(blue)));
        QVERIFY(isNear(pixel(inTriangle.x(), inTriangle.y()), pixelOf(red)));
        QVERIFY(isNear(pixel(besideTriangle.x(), besideTriangle.y()), pixelOf(clearGrey)));
        draw(true);
        QVERIFY(isNear(pixel(inGround.x(), inGround.y()), pixelOf(blue)));
        QVERIFY(isNear(pixel(inTriangle.x(), inTriangle.y()), pixelOf(red)));
        QVERIFY2(isNear(pixel(besideTriangle.x(), besideTriangle.y()), pixelOf(red)),
            describe(pixel(besideTriangle.x(), besideTriangle.y())).constData());
        QVERIFY(draw(false) == reference);
    }

    void textureSizeBeyondOpenGLGivesNoTexture()
    {
        QCOMPARE(m_backend->createTexture(0x80000000u, 1, 1, false, nullptr), 0u);
        QCOMPARE(m_backend->createTexture(1, 0xFFFFFFFFu, 0, true, nullptr), 0u);
    }

    void textureFiltersFollowSizeAndMipmaps_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("mipmaps");
        QTest::addColumn<int>("minification");
        QTest::addColumn<int>("magnification");
        QTest::newRow("linear with mipmaps")
            << 16 << 16 << 1 << true << int(GL_LINEAR_MIPMAP_LINEAR) << int(GL_LINEAR);
        QTest::newRow("nearest with mipmaps")
            << 16 << 16 << 0 << true << int(GL_NEAREST_MIPMAP_NEAREST) << int(GL_NEAREST);
        QTest::newRow("linear") << 16 << 16 << 1 << false << int(GL_LINEAR) << int(GL_LINEAR);
        QTest::newRow("large in one direction")
            << 4096 << 2048 << 1 << true << int(GL_LINEAR_MIPMAP_LINEAR) << int(GL_LINEAR);
        QTest::newRow("large") << 4096 << 4096 << 1 << true << int(GL_NEAREST) << int(GL_NEAREST);
    }

    void textureFiltersFollowSizeAndMipmaps()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, filter);
        QFETCH(bool, mipmaps);
        QFETCH(int, minification);
        QFETCH(int, magnification);
        // No pixels: only the storage and the parameters are looked at.
        const quint32 texture
            = m_backend->createTexture(quint32(width), quint32(height), filter, mipmaps, nullptr);
        QVERIFY(texture);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        QCOMPARE(quint32(bound), texture);
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        QCOMPARE(value, minification);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        QCOMPARE(value, magnification);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &value);
        QCOMPARE(value != 0, minification != magnification);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        QCOMPARE(value, int(GL_REPEAT));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
        QCOMPARE(value, width);
        m_backend->deleteTexture(texture);
        m_backend->deleteTexture(0);
        QVERIFY(!glIsTexture(texture));
    }
};

VELMAR_TEST(TestRenderBackendGL)

#include "tst_renderbackendgl.moc"
