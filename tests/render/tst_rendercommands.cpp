/*
 * Checks the matrix helpers and the way a RenderBackend records a frame into a RenderCommands
 * object, all without an OpenGL context. beginFrame resets the commands, batches and meshes then
 * append DrawCommands to the scene, pick and overlay queues, and sort puts the scene queue into
 * drawing order. Vertices of batches, screen rectangles and stroke text share one pair of
 * immediate arrays, and a command refers to its part of them by firstIndex and indexCount. The
 * tests read queues and arrays directly, so they pin down exact sort keys, flags and offsets.
 * Meshes and materials come from singletons that are reset before each backend test.
 */
#include <xqtglData/renderbackend.h>
#include <xqtglData/rendercommands.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>
#include <xqtglData/strokefont.h>

#include <basic/color.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QVector3D>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using xqtgl::CommandQueue;
using xqtgl::DrawCommand;
using xqtgl::Matrix4;
using xqtgl::RenderCommands;

namespace {

// The parts that need OpenGL do nothing here.
class StubBackend : public xqtgl::RenderBackend
{
public:
    quint32 createTexture(quint32, quint32, int, bool, const uchar*) override { return 0; }
    void deleteTexture(quint32) override { }
    void drawFrame(const RenderCommands&, const basic::Color4&) override { }
    void readPixels(int, int, int, int, uchar*) override { }
    void readDepth(int, int, int, int, float*) override { }
};

// Alpha 1 keeps batches in this colour out of the transparent group.
const basic::Color4 opaqueRed(1.0f, 0.0f, 0.0f, 1.0f);

// Entries 12 to 14 are the last column of a column-major matrix, which apply() adds to the
// transformed point.
Matrix4 translation(float x, float y, float z)
{
    Matrix4 m = xqtgl::identityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Entries 0, 5 and 10 are the diagonal. A factor of 0 gives a singular matrix, which the inversion
// tests rely on.
Matrix4 scaling(float x, float y, float z)
{
    Matrix4 m = xqtgl::identityMatrix();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

// A column-major matrix applied to the point (x, y, z, 1).
xqtgl::Vec3f apply(const Matrix4& m, float x, float y, float z)
{
    // The point's w is taken as 1 and the resulting w is not computed, so this suits affine
    // matrices and not a perspective projection.
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
        m[2] * x + m[6] * y + m[10] * z + m[14]};
}

// The tolerance is absolute, since entries that should be 0 may keep a small rounding residue
// after a matrix is multiplied with its inverse.
bool isNear(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a[size_t(i)] - b[size_t(i)]) > 1e-5f)
            return false;
    }
    return true;
}

const xqtgl::Vec2f noTexCoord = {0, 0};
const xqtgl::Vec3f noNormal = {0, 0, 0};

// Vertex i sits at (i, 0, 0), so a test can tell from the x coordinate which vertex landed in an
// array slot. No batch has to be open: the vertices then go into the arrays without belonging to a
// command.
void addVertices(xqtgl::RenderBackend& backend, RenderCommands& commands, int count)
{
    for (int i = 0; i < count; ++i)
        backend.addVertex(commands, {float(i), 0, 0}, noTexCoord, noNormal);
}

// A triangle mesh in a new render object, drawn with the given material.
quint32 triangleMesh(int material)
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const quint32 indices[] = {0, 1, 2};
    // Each mesh gets a render object of its own. Texture coordinates are null, which
    // transparentLitMesh later expects to find in the draw command.
    const quint32 mesh = objects.createMesh(objects.createObject(), xqtgl::Triangles, vertices,
        normals, nullptr, 3, indices, 3, material, 0, 0);
    // addMesh draws by the current material, so passing 0 here yields a mesh that exists but adds
    // no colour command.
    objects.setCurrentMaterial(mesh, material);
    return mesh;
}

// The counterpart of triangleMesh for line primitives: one segment, without normals or texture
// coordinates.
quint32 lineMesh(int material)
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const float vertices[] = {0, 0, 0, 1, 0, 0};
    const quint32 indices[] = {0, 1};
    const quint32 mesh = objects.createMesh(objects.createObject(), xqtgl::Lines, vertices, nullptr,
        nullptr, 2, indices, 2, material, 0, 0);
    objects.setCurrentMaterial(mesh, material);
    return mesh;
}

// A flat triangle mesh with a box from (x - half, y - half) to (x + half, y + half) at z = 0,
// its one triangle listed indexCount / 3 times.
quint32 squareMesh(float x, float y, float half, int material, quint32 indexCount = 3)
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    // Three of the four corners are enough to span the box; the missing one is (x - half, y +
    // half).
    const float vertices[] = {x - half, y - half, 0, x + half, y - half, 0, x + half, y + half, 0};
    // Repeating the indices 0, 1, 2 makes a mesh as costly as a test wants for the index budget,
    // while its box and its three vertices stay the same. Whole triangles need an indexCount that
    // is a multiple of 3.
    std::vector<quint32> indices(indexCount);
    for (quint32 i = 0; i < indexCount; ++i)
        indices[i] = i % 3;
    const quint32 mesh = objects.createMesh(objects.createObject(), xqtgl::Triangles, vertices,
        nullptr, nullptr, 3, indices.data(), indexCount, material, 0, 0);
    objects.setCurrentMaterial(mesh, material);
    return mesh;
}

int litMaterial(float alpha)
{
    const basic::Color4 grey(0.5f, 0.5f, 0.5f, alpha);
    return xqtgl::RenderMaterials::instance().createLitMaterial(grey, grey, grey, 64.0f, 0);
}

} // namespace

// Tests the free matrix functions, which need no backend and hence no init or cleanup. Qt Test
// runs every private slot as a test of its own, and Q_OBJECT in a source file is why the moc
// output is included at the end.
class TestRenderMatrices : public QObject
{
    Q_OBJECT

private slots:
    void inverseUndoesTheMatrix()
    {
        // Scales first and moves second, so (1, 1, 1) becomes (2, 4, 8) and then (3, 6, 11). The
        // inverse must lead that point back.
        const Matrix4 m = xqtgl::multiplyMatrix(scaling(2, 4, 8), translation(1, 2, 3));
        const Matrix4 inverse = xqtgl::invertMatrix(m);
        // Matrix products depend on the order, so the inverse is checked from both sides.
        QVERIFY(isNear(xqtgl::multiplyMatrix(m, inverse), xqtgl::identityMatrix()));
        QVERIFY(isNear(xqtgl::multiplyMatrix(inverse, m), xqtgl::identityMatrix()));
        const xqtgl::Vec3f back = apply(inverse, 3, 6, 11);
        QCOMPARE(back, xqtgl::Vec3f({1, 1, 1}));
    }

    // A matrix without an inverse comes back unchanged rather than with infinite entries, so
    // callers always get finite numbers for finite singular input such as these two.
    void singularMatrixIsItsOwnInverse()
    {
        // The factor 0 for y flattens space onto a plane, which makes the determinant 0 although
        // the other entries are not.
        const Matrix4 flat = scaling(1, 0, 1);
        QCOMPARE(xqtgl::invertMatrix(flat), flat);
        Matrix4 zero {};
        QCOMPARE(xqtgl::invertMatrix(zero), zero);
    }

    void productAppliesTheFirstMatrixFirst()
    {
        // Moved to (1, 0, 0), then doubled: (2, 0, 0).
        const Matrix4 product = xqtgl::multiplyMatrix(translation(1, 0, 0), scaling(2, 2, 2));
        QCOMPARE(apply(product, 0, 0, 0), xqtgl::Vec3f({2, 0, 0}));
        // With the factors swapped the origin is doubled first, which leaves it at 0, and then
        // moved to (1, 0, 0). The two results differ, so a change of multiplication order cannot
        // go unnoticed.
        const Matrix4 reversed = xqtgl::multiplyMatrix(scaling(2, 2, 2), translation(1, 0, 0));
        QCOMPARE(apply(reversed, 0, 0, 0), xqtgl::Vec3f({1, 0, 0}));
    }

    // In eye space the eye is the origin and the camera looks along -z, so a centre 5 units away
    // must land at (0, 0, -5).
    void lookAtPutsTheCentreAheadOfTheEye()
    {
        // This camera already looks along -z with y up, so the view matrix needs no rotation and
        // is a plain shift by the eye's distance.
        const Matrix4 straight = xqtgl::lookAtMatrix(0, 0, 5, 0, 0, 0, 0, 1, 0);
        QCOMPARE(straight, translation(0, 0, -5));

        // From x = 5 the camera looks along -x with z up, which exercises the rotation. Each probe
        // point below is the eye itself or one unit or more away from it along a single axis.
        const Matrix4 side = xqtgl::lookAtMatrix(5, 0, 0, 0, 0, 0, 0, 0, 1);
        QCOMPARE(apply(side, 5, 0, 0), xqtgl::Vec3f({0, 0, 0}));
        QCOMPARE(apply(side, 0, 0, 0), xqtgl::Vec3f({0, 0, -5}));
        // Up stays up, and +y of the world is to the right of a camera looking along -x.
        QCOMPARE(apply(side, 5, 0, 1), xqtgl::Vec3f({0, 1, 0}));
        QCOMPARE(apply(side, 5, 1, 0), xqtgl::Vec3f({1, 0, 0}));
    }

    // Planes are stored as (a, b, c, d) with a·x + b·y + c·z + d >= 0 inside, scaled so that the
    // normal has length 1. The order is left, right, top, bottom, near, far.
    void frustumPlanesOfTheClipCube()
    {
        // Doubling x means that clip x = 2x has to stay within -1 to 1, so the visible range is
        // -0.5 to 0.5. The left plane 2x + 1 >= 0 becomes x + 0.5 >= 0 after normalising, hence d
        // = 0.5 in the first two rows.
        const xqtgl::Frustum f = xqtgl::frustumPlanes(scaling(2, 1, 1));
        const float expected[6][4] = {{1, 0, 0, 0.5f}, {-1, 0, 0, 0.5f}, {0, -1, 0, 1},
            {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
        for (int p = 0; p < 6; ++p) {
            for (int c = 0; c < 4; ++c)
                QCOMPARE(f.planes[p][c], expected[p][c]);
            // The magnitudes are the absolute values of the normal's components, as a test of a
            // box's half extents against a plane needs them. The fourth component is 0, so d does
            // not enter twice.
            for (int c = 0; c < 3; ++c)
                QCOMPARE(f.magnitudes[p][c], std::fabs(expected[p][c]));
            QCOMPARE(f.magnitudes[p][3], 0.0f);
        }
        // The 48 floats run on from the planes into the magnitudes.
        QCOMPARE(&f.planes[0][0] + 24, &f.magnitudes[0][0]);
    }

    // The result is an int that stops at the largest int instead of overflowing.
    void squaredDistance()
    {
        QCOMPARE(xqtgl::squaredDistance(QPoint(1, 2), QPoint(4, 6)), 25);
        QCOMPARE(xqtgl::squaredDistance(QPoint(-3, 0), QPoint(-3, 0)), 0);
        // The points lie almost 2^32 apart in x, so even the difference does not fit into an int,
        // let alone its square.
        const int big = std::numeric_limits<int>::max();
        QCOMPARE(xqtgl::squaredDistance(QPoint(-big, 0), QPoint(big, 0)), big);
        // 46340 is the largest int whose square fits: 46340 * 46340 = 2147395600, just below
        // 2147483647. The clamp must not touch this value.
        QCOMPARE(xqtgl::squaredDistance(QPoint(0, 0), QPoint(46340, 0)), 46340 * 46340);
    }
};

VELMAR_TEST(TestRenderMatrices)

class TestRenderBackend : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and before every row of a data-driven one, so
    // no test sees the meshes, materials or queues of another.
    void init()
    {
        // The singletons are reset before the backend is made, so the new backend starts with
        // fresh meshes and materials.
        testSupport::resetSingletons();
        m_backend.reset(new StubBackend);
        m_commands.reset(new RenderCommands);
        // A first beginFrame gives the tests usable matrices and immediate arrays. With identity
        // matrices the visible volume is the cube from -1 to 1, and the size of 200 × 100 is the
        // base of the pixel numbers further down.
        m_backend->beginFrame(
            *m_commands, 200, 100, xqtgl::identityMatrix(), xqtgl::identityMatrix());
    }

    // Runs after each test, also after a failed one. A test may have destroyed the backend
    // already; resetting an empty unique_ptr does nothing.
    void cleanup()
    {
        m_commands.reset();
        m_backend.reset();
    }

    // The instance pointer follows the lifetime of the object: constructing a backend sets it and
    // destroying it clears it to null. drawStrokeText depends on this, as it is given no backend.
    void backendIsTheInstanceWhileItLives()
    {
        QCOMPARE(xqtgl::RenderBackend::instance(), m_backend.get());
        QVERIFY(!m_backend->cullBackFaces());
        QVERIFY(!m_backend->multisample());
        QVERIFY(!m_backend->textures());
        m_backend.reset();
        QVERIFY(!xqtgl::RenderBackend::instance());
    }

    void beginFrameSetsTheFrameUp()
    {
        RenderCommands& commands = *m_commands;
        // Everything up to fastFrame = true fills the commands with leftovers, so that the checks
        // after the second beginFrame show a real reset and not just initial values.
        m_backend->beginLines(commands, opaqueRed, 1);
        addVertices(*m_backend, commands, 4);
        m_backend->endBatch(commands);
        m_backend->fillScreenRect(commands, QRectF(0, 0, 5, 5), opaqueRed);
        m_backend->addClipPlane(commands, {0, 0, 1, 0});
        m_backend->addLight(commands, opaqueRed, opaqueRed, opaqueRed, {0, 0, 10});
        m_backend->setClipCommands(commands);
        commands.fastFrame = true;

        const Matrix4 view = translation(0, 0, -5);
        const Matrix4 projection = scaling(2, 2, 1);
        m_backend->beginFrame(commands, 640, 480, view, projection);
        QCOMPARE(commands.width, 640);
        QCOMPARE(commands.height, 480);
        QCOMPARE(commands.view, view);
        QCOMPARE(commands.projection, projection);
        // The view comes first in the product because points are taken into eye space before they
        // are projected.
        QCOMPARE(commands.viewProjection, xqtgl::multiplyMatrix(view, projection));
        QCOMPARE(commands.inverseViewProjection, xqtgl::invertMatrix(commands.viewProjection));
        QCOMPARE(commands.frustum.planes[4][3],
            xqtgl::frustumPlanes(commands.viewProjection).planes[4][3]);
        for (const CommandQueue& queue : commands.queues)
            QCOMPARE(queue.count(), 0u);
        QCOMPARE(commands.immediateVertexCount, 0u);
        // Since beginFrame clears fastFrame, a caller that wants a fast frame has to set it
        // afterwards, as the fast frame tests below do.
        QVERIFY(!commands.fastFrame);
        QCOMPARE(commands.immediateIndexCount, 0u);
        QCOMPARE(commands.clipPlaneCount, 0u);
        QCOMPARE(commands.lightCount, 0u);
        // The clip state is the exception: setClipCommands stays in force across frames until
        // resetClipCommands is called.
        QVERIFY(commands.clipNewCommands);
        QVERIFY(commands.immediateVertices);

        // A singular product is kept as its own inverse.
        m_backend->beginFrame(commands, 10, 10, view, scaling(1, 1, 0));
        QCOMPARE(commands.inverseViewProjection, commands.viewProjection);
    }

    // A batch covers the indices added between its begin call and endBatch. Points and lines get
    // key 0, which sorts them before the meshes.
    void pointAndLineBatches()
    {
        RenderCommands& commands = *m_commands;
        addVertices(*m_backend, commands, 3);
        m_backend->beginPoints(commands, basic::Color4(0.1f, 0.2f, 0.3f, 0.5f), 4.0f);
        m_backend->addVertex(commands, {1, 2, 3}, {0.25f, 0.75f}, {0, 0, 1});
        m_backend->addVertex(commands, {4, 5, 6}, noTexCoord, noNormal);
        m_backend->endBatch(commands);
        m_backend->beginLines(commands, basic::Color4(0.0f, 0.0f, 1.0f, 0.2f), 3.0f);
        addVertices(*m_backend, commands, 2);
        m_backend->endBatch(commands);

        const CommandQueue& scene = commands.queues[xqtgl::SceneQueue];
        QCOMPARE(scene.count(), 2u);
        const DrawCommand& points = scene.at(0);
        QCOMPARE(points.kind, int(xqtgl::ColourBatch));
        QCOMPARE(points.primitive, int(xqtgl::Points));
        QCOMPARE(points.key, 0u);
        QCOMPARE(points.flags, 0u);
        QCOMPARE(points.firstIndex, 3u);
        QCOMPARE(points.indexCount, 2u);
        QCOMPARE(points.payload.colourBatch.size, 4.0f);
        QCOMPARE(points.payload.colourBatch.colour[3], 0.5f);
        // Translucent lines are blended but neither sorted as transparent nor kept from depth.
        const DrawCommand& lines = scene.at(1);
        QCOMPARE(lines.primitive, int(xqtgl::Lines));
        QCOMPARE(lines.key, 0u);
        QCOMPARE(lines.flags, 0u);
        QCOMPARE(lines.payload.colourBatch.size, 3.0f);
        QCOMPARE(lines.firstIndex, 5u);
        QCOMPARE(lines.indexCount, 2u);

        QCOMPARE(commands.immediateVertexCount, 7u);
        // Each added vertex also adds one index that names it, so the index array simply counts
        // up.
        for (quint32 i = 0; i < commands.immediateIndexCount; ++i)
            QCOMPARE(commands.immediateIndices[i], i);
        // Slot 3 holds the first point, behind the three loose vertices.
        const xqtgl::RenderVertex& vertex = commands.immediateVertices[3];
        QCOMPARE(vertex.position[2], 3.0f);
        QCOMPARE(vertex.normal[2], 1.0f);
        QCOMPARE(vertex.texCoord[0], 0.25f);
        QCOMPARE(vertex.texCoord[1], 0.75f);
    }

    // The rows bracket the limit between opaque and transparent: an alpha a rounding error short
    // of 1 still counts as opaque, 0.9999 does not. Transparency adds the bit 0x40000000 to the
    // key, turning 0x18000000 into 0x58000000, and keeps the batch from writing depth.
    void triangleBatchTranslucency_data()
    {
        QTest::addColumn<float>("alpha");
        QTest::addColumn<quint32>("key");
        QTest::addColumn<quint32>("flags");
        QTest::newRow("0.999999 is opaque") << 0.999999f << 0x18000000u << 0u;
        QTest::newRow("1 is opaque") << 1.0f << 0x18000000u << 0u;
        QTest::newRow("0.9999 is transparent")
            << 0.9999f << 0x58000000u << quint32(xqtgl::NoDepthWrite);
    }

    void triangleBatchTranslucency()
    {
        QFETCH(float, alpha);
        QFETCH(quint32, key);
        QFETCH(quint32, flags);
        // Key, flags and colour are fixed when the batch is opened, so they can be checked without
        // vertices and without endBatch.
        m_backend->beginTriangles(*m_commands, basic::Color4(0.5f, 0.5f, 0.5f, alpha));
        const DrawCommand& command = m_commands->queues[xqtgl::SceneQueue].at(0);
        QCOMPARE(command.key, key);
        QCOMPARE(command.flags, flags);
        QCOMPARE(command.primitive, int(xqtgl::Triangles));
        QCOMPARE(command.payload.colourBatch.size, 0.0f);
    }

    // Only one batch is open at a time. A second begin call gives up the first one, whose command
    // stays in the queue with an index count of 0 and so draws nothing.
    void reopenedBatchReplacesTheOpenOne()
    {
        RenderCommands& commands = *m_commands;
        m_backend->beginLines(commands, opaqueRed, 1);
        addVertices(*m_backend, commands, 2);
        m_backend->beginLines(commands, opaqueRed, 1);
        addVertices(*m_backend, commands, 4);
        m_backend->endBatch(commands);
        const CommandQueue& scene = commands.queues[xqtgl::SceneQueue];
        QCOMPARE(scene.at(0).indexCount, 0u);
        // The two vertices of the abandoned batch stay in the arrays, so the new batch starts at
        // index 2 and counts only its own four.
        QCOMPARE(scene.at(1).firstIndex, 2u);
        QCOMPARE(scene.at(1).indexCount, 4u);

        // With no batch open, endBatch changes nothing: the finished command keeps its 4 indices
        // although two more vertices have been added.
        addVertices(*m_backend, commands, 2);
        m_backend->endBatch(commands);
        QCOMPARE(scene.at(1).indexCount, 4u);
    }

    void batchOpenWhileTheQueueGrows()
    {
        // Thousands of meshes while a batch is open move the queue; the batch still closes.
        RenderCommands& commands = *m_commands;
        // An opaque line mesh adds one command per addMesh call, so the queue ends with the batch
        // and 5000 meshes, 5001 in all.
        const quint32 mesh = lineMesh(xqtgl::RenderMaterials::instance().defaultSlot(3));
        m_backend->beginLines(commands, opaqueRed, 1);
        for (int i = 0; i < 5000; ++i)
            m_backend->addMesh(commands, mesh);
        addVertices(*m_backend, commands, 2);
        m_backend->endBatch(commands);
        QCOMPARE(commands.queues[xqtgl::SceneQueue].at(0).indexCount, 2u);
        QCOMPARE(commands.queues[xqtgl::SceneQueue].count(), 5001u);
    }

    // Screen positions count y from the top, the frame counts it from the bottom, and the stored
    // position is a whole pixel. In the 100 pixel high frame (10.4, 20.6) becomes (10, 79).
    void screenVerticesUseWindowCoordinates()
    {
        RenderCommands& commands = *m_commands;
        m_backend->beginFrame(commands, 200, 100, xqtgl::identityMatrix(), xqtgl::identityMatrix());
        m_backend->addScreenVertex(commands, QPointF(10.4, 20.6), {0.25f, 0.25f});
        const xqtgl::RenderVertex& vertex = commands.immediateVertices[0];
        QCOMPARE(vertex.position[0], 10.0f);
        QCOMPARE(vertex.position[1], 79.0f);
        QCOMPARE(vertex.position[2], 0.0f);
        QCOMPARE(vertex.texCoord[0], 0.25f);
        // The texture's v is turned round along with y: 1 - 0.25 = 0.75.
        QCOMPARE(vertex.texCoord[1], 0.75f);
        // Like addVertex, this only fills the arrays. Without an open batch no command comes of
        // it.
        QCOMPARE(commands.immediateIndexCount, 1u);
        QCOMPARE(commands.queues[xqtgl::SceneQueue].count(), 0u);
    }

    // Screen rectangles bring their own commands and go to the overlay queue, not to the scene
    // queue.
    void screenRectangles()
    {
        RenderCommands& commands = *m_commands;
        // One vertex beforehand shifts everything by one, which shows that firstIndex is taken
        // from the current fill level and not assumed to be 0.
        addVertices(*m_backend, commands, 1);
        const basic::Color4 blue(0.0f, 0.0f, 1.0f, 0.5f);
        m_backend->fillScreenRect(commands, QRectF(10, 20, 30, 40), blue);
        const CommandQueue& overlay = commands.queues[xqtgl::OverlayQueue];
        QCOMPARE(overlay.count(), 1u);
        const DrawCommand& fill = overlay.at(0);
        QCOMPARE(fill.kind, int(xqtgl::ColourBatch));
        QCOMPARE(fill.primitive, int(xqtgl::Triangles));
        QCOMPARE(fill.firstIndex, 1u);
        QCOMPARE(fill.indexCount, 6u);
        // The colour is half transparent, yet the key stays 0: overlay commands are not grouped by
        // transparency.
        QCOMPARE(fill.key, 0u);
        QCOMPARE(fill.payload.colourBatch.colour[2], 1.0f);
        QCOMPARE(fill.payload.colourBatch.size, 0.0f);
        // Corners (x, y), (x + w, y), (x + w, y + h), (x, y + h) as 1, 2, 3, 4, 3, 1, with y
        // counted from the bottom of the 100 pixel high frame.
        const float expected[6][2] = {{10, 80}, {40, 80}, {40, 40}, {10, 40}, {40, 40}, {10, 80}};
        // A rectangle is two triangles with six separate vertices. The lower edge at y + h = 60
        // lies at 100 - 60 = 40 from the bottom. Every v is 1 because a texture coordinate of 0 is
        // flipped.
        for (int i = 0; i < 6; ++i) {
            const xqtgl::RenderVertex& vertex = commands.immediateVertices[1 + i];
            QCOMPARE(vertex.position[0], expected[i][0]);
            QCOMPARE(vertex.position[1], expected[i][1]);
            QCOMPARE(vertex.texCoord[1], 1.0f);
        }

        // The frame is one command of four filled bands with 6 vertices each, hence 24 indices. It
        // starts at index 7, after the loose vertex and the 6 of the filled rectangle. Band n
        // begins at vertex 7 + 6n, so the right band is the second and the bottom band the last.
        m_backend->drawScreenRectFrame(commands, QRectF(10, 20, 30, 40), blue, 2);
        QCOMPARE(overlay.count(), 2u);
        QCOMPARE(overlay.at(1).firstIndex, 7u);
        QCOMPARE(overlay.at(1).indexCount, 24u);
        // The right band starts at x + w - width.
        QCOMPARE(commands.immediateVertices[7 + 6].position[0], 38.0f);
        // The bottom band starts at y + h - width: window row 100 - 58.
        QCOMPARE(commands.immediateVertices[7 + 18].position[1], 42.0f);
        QCOMPARE(commands.queues[xqtgl::SceneQueue].count(), 0u);
    }

    // addMesh ignores input it cannot draw instead of failing: material 0, mesh id 0, an id that
    // was never given out, and a material number one past the last slot, which is what size()
    // returns.
    void meshWithoutMaterialAddsNothing()
    {
        RenderCommands& commands = *m_commands;
        const quint32 mesh = triangleMesh(0);
        m_backend->addMesh(commands, mesh);
        m_backend->addMesh(commands, 0);
        m_backend->addMesh(commands, 4711);
        xqtgl::RenderObjects::instance().setCurrentMaterial(
            mesh, xqtgl::RenderMaterials::instance().size());
        m_backend->addMesh(commands, mesh);
        QCOMPARE(commands.queues[xqtgl::SceneQueue].count(), 0u);
    }

    // A transparent mesh takes two commands. The colour command blends without writing depth, and
    // a depth-only companion adds the depth afterwards, so that transparent surfaces do not hide
    // each other while they are blended.
    void transparentLitMesh()
    {
        RenderCommands& commands = *m_commands;
        // Freeing slot 7 makes the next created material take it, which gives the key below a
        // known material number.
        xqtgl::RenderMaterials::instance().releaseMaterial(7);
        QCOMPARE(litMaterial(0.5f), 7);
        addVertices(*m_backend, commands, 3);
        const quint32 meshId = triangleMesh(7);
        m_backend->addMesh(commands, meshId);

        const xqtgl::RenderMesh* mesh = xqtgl::RenderObjects::instance().mesh(meshId);
        const CommandQueue& scene = commands.queues[xqtgl::SceneQueue];
        QCOMPARE(scene.count(), 2u);
        const DrawCommand& colour = scene.at(0);
        QCOMPARE(colour.kind, int(xqtgl::LitMesh));
        // The key is put together from the material number in the low bits, 0x18000000 for
        // triangles, 0x20000000 for lit and 0x40000000 for transparent.
        QCOMPARE(colour.key, 7u | 0x18000000u | 0x20000000u | 0x40000000u);
        QCOMPARE(colour.flags, quint32(xqtgl::NoDepthWrite));
        QCOMPARE(colour.primitive, int(xqtgl::Triangles));
        QCOMPARE(colour.indexCount, 3u);
        // The 3 is the fill level of the immediate index array when the command was made, not an
        // offset into the mesh. The mesh's own indices come through the payload.
        QCOMPARE(colour.firstIndex, 3u);
        // The payload holds the mesh's own array pointers and no copies, so the mesh's arrays must
        // stay in place for as long as the command is used.
        QCOMPARE(colour.payload.litMesh.vertices, mesh->vertices);
        QCOMPARE(colour.payload.litMesh.normals, mesh->normals);
        QVERIFY(!colour.payload.litMesh.texCoords);
        QCOMPARE(colour.payload.litMesh.indices, mesh->indices);
        QCOMPARE(colour.payload.litMesh.material, 7u);
        QCOMPARE(colour.payload.litMesh.mesh, meshId);

        const DrawCommand& depth = scene.at(1);
        QCOMPARE(depth.kind, int(xqtgl::ColourMesh));
        // The depth-only key has the highest bit set and carries no material number. It therefore
        // sorts behind all colour commands, and depth-only triangles of different materials share
        // one key.
        QCOMPARE(depth.key, 0x18000000u | 0x80000000u);
        QCOMPARE(depth.flags, quint32(xqtgl::DepthOnly));
        QCOMPARE(depth.indexCount, 3u);
        QCOMPARE(depth.payload.colourMesh.vertices, mesh->vertices);
        QCOMPARE(depth.payload.colourMesh.indices, mesh->indices);
        for (float c : depth.payload.colourMesh.colour)
            QCOMPARE(c, 0.0f);
        QCOMPARE(depth.payload.colourMesh.width, 0.0f);
        QCOMPARE(depth.payload.colourMesh.mesh, meshId);
    }

    // The frame's frustum is the clip cube from -1 to 1 on every axis.
    void frustumCullingLeavesOutMeshesOutside_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("culling");
        QTest::addColumn<bool>("drawn");
        // The square reaches 0.5 to each side of its centre. At x = 1.2 it spans 0.7 to 1.7 and
        // crosses the plane at x = 1, so it is kept; at 1.6 it spans 1.1 to 2.1 and is wholly
        // outside.
        QTest::newRow("inside") << 0.0f << 0.0f << true << true;
        QTest::newRow("across the right plane") << 1.2f << 0.0f << true << true;
        QTest::newRow("right of the frustum") << 1.6f << 0.0f << true << false;
        QTest::newRow("below the frustum") << 0.0f << -1.6f << true << false;
        QTest::newRow("outside without culling") << 1.6f << 0.0f << false << true;
    }

    void frustumCullingLeavesOutMeshesOutside()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, culling);
        QFETCH(bool, drawn);
        RenderCommands& commands = *m_commands;
        m_backend->setFrustumCulling(culling);
        const quint32 mesh = squareMesh(x, y, 0.5f, litMaterial(1.0f));
        m_backend->addMesh(commands, mesh);
        // The pick queue is culled by the same rule as the scene queue, so a mesh that is not
        // drawn cannot be picked either.
        m_backend->addIdMesh(commands, mesh, 1);
        const quint32 count = drawn ? 1u : 0u;
        QCOMPARE(commands.queues[xqtgl::SceneQueue].count(), count);
        QCOMPARE(commands.queues[xqtgl::PickQueue].count(), count);
    }

    // In the 200 × 100 frame of the identity matrices a mesh's sphere is 200 × its radius
    // pixels across.
    void fastFrameKeepsTheLargestMeshesWithinTheBudget()
    {
        RenderCommands& commands = *m_commands;
        const int first = litMaterial(1.0f);
        const int second = litMaterial(1.0f);
        // Big and heavy have two thirds of the budget each. Either fits alone but not both, while
        // the 3 indices of medium still fit beside big.
        const quint32 budget = m_backend->fastFrameIndexBudget();
        // Largest first: big, heavy (beyond the budget after big), medium (within it), then
        // tiny (below the pixel limit).
        const quint32 medium = squareMesh(0, 0, 0.3f, first);
        const quint32 heavy = squareMesh(0, 0, 0.4f, second, budget / 3 * 2);
        const quint32 tiny = squareMesh(0, 0, 0.005f, second);
        const quint32 big = squareMesh(0, 0, 0.6f, first, budget / 3 * 2);
        const auto addScene = [&](bool fast, const std::vector<quint32>& meshes) {
            m_backend->beginFrame(
                commands, 200, 100, xqtgl::identityMatrix(), xqtgl::identityMatrix());
            // The flag is set after beginFrame, which clears it, and before the first addMesh.
            commands.fastFrame = fast;
            for (const quint32 mesh : meshes)
                m_backend->addMesh(commands, mesh);
            // The line batch shows that immediate geometry is not subject to the budget. Its key 0
            // puts it at the front of the sorted queue in each of the scenes below.
            m_backend->beginLines(commands, opaqueRed, 1);
            addVertices(*m_backend, commands, 2);
            m_backend->endBatch(commands);
            m_backend->sort(commands);
        };

        // Heavy stands in as its box: a flat square, of which only the face towards the eye
        // (+z in the orthographic identity frame) is drawn, in heavy's material.
        addScene(true, {medium, heavy, tiny, big});
        const CommandQueue& scene = commands.queues[xqtgl::SceneQueue];
        // The four commands are the line batch, big, medium and the box standing in for heavy;
        // tiny is gone. Heavy was added before big and still loses its place, so size decides and
        // not the order of adding.
        QCOMPARE(scene.count(), 4u);
        QCOMPARE(scene.at(0).kind, int(xqtgl::ColourBatch));
        QCOMPARE(scene.at(1).payload.litMesh.mesh, big);
        QCOMPARE(scene.at(2).payload.litMesh.mesh, medium);
        const DrawCommand& standIn = scene.at(3);
        QCOMPARE(standIn.kind, int(xqtgl::LitBatch));
        QCOMPARE(standIn.payload.litBatch.material, quint32(second));
        // One face of the box is two triangles, so 6 indices.
        QCOMPARE(standIn.indexCount, 6u);
        const xqtgl::RenderVertex& corner
            = commands.immediateVertices[commands.immediateIndices[standIn.firstIndex]];
        QCOMPARE(std::fabs(corner.position[0]), 0.4f);
        QCOMPARE(corner.normal[2], 1.0f);

        addScene(false, {medium, heavy, tiny, big});
        // In a normal frame there are no limits: all four meshes, tiny included, and the line
        // batch are there.
        QCOMPARE(scene.count(), 5u);

        // The largest mesh stays even beyond the budget on its own.
        const quint32 huge = squareMesh(0, 0, 0.8f, first, (budget / 3 + 1) * 3);
        addScene(true, {medium, huge});
        QCOMPARE(scene.count(), 3u);
        QCOMPARE(scene.at(1).payload.litMesh.mesh, huge);
        QCOMPARE(scene.at(2).kind, int(xqtgl::LitBatch));
    }

    // The rows fix the target at 50 ms and the limits of a single step. Being a hundred times too
    // slow halves the budget just as four times too slow does, so one odd frame cannot throw it
    // far off. The outcome is held between 150000 and 24000000: 200000 halved would be 100000 and
    // is raised to the minimum.
    void fastFrameBudgetFollowsTheFrameTime_data()
    {
        QTest::addColumn<quint32>("budget");
        QTest::addColumn<double>("milliseconds");
        QTest::addColumn<quint32>("adapted");
        QTest::newRow("on target") << 1500000u << 50.0 << 1500000u;
        QTest::newRow("four times too slow") << 1500000u << 200.0 << 750000u;
        QTest::newRow("far too slow: half") << 1500000u << 5000.0 << 750000u;
        QTest::newRow("four times too fast") << 1500000u << 12.5 << 3000000u;
        QTest::newRow("far too fast: double") << 1500000u << 0.5 << 3000000u;
        // A frame time of 0 says nothing about the speed, so the budget stays as it is.
        QTest::newRow("no time: kept") << 1500000u << 0.0 << 1500000u;
        QTest::newRow("not below the minimum") << 200000u << 5000.0 << 150000u;
        QTest::newRow("not above the maximum") << 20000000u << 0.5 << 24000000u;
    }

    void fastFrameBudgetFollowsTheFrameTime()
    {
        QFETCH(quint32, budget);
        QFETCH(double, milliseconds);
        QFETCH(quint32, adapted);
        // The starting budget is put back before the first check, because a failing QCOMPARE
        // leaves the function at once and would skip the restoring. The last check confirms that
        // every row starts from the default.
        const quint32 initial = m_backend->fastFrameIndexBudget();
        m_backend->setFastFrameIndexBudget(budget);
        m_backend->adaptFastFrameBudget(milliseconds);
        const quint32 result = m_backend->fastFrameIndexBudget();
        m_backend->setFastFrameIndexBudget(initial);
        QCOMPARE(result, adapted);
        QCOMPARE(initial, xqtgl::RenderBackend::FastFrameIndexBudget);
    }

    // A fast frame whose budget the first mesh (a large square) takes; the second, a box of
    // 2 × 2 × 2 around the origin, stands in as its box as the eye sees it.
    void fastFrameStandInsShowTheBoxAsSeen_data()
    {
        QTest::addColumn<QVector3D>("eye");
        QTest::addColumn<bool>("line");
        QTest::addColumn<float>("alpha");
        QTest::addColumn<quint32>("indices");
        // A visible face counts 6 indices, so the rows expect one, two and three faces. A line
        // mesh shows all 12 edges with 2 indices each, wherever the eye is.
        QTest::newRow("eye in front of one face") << QVector3D(0, 0, 10) << false << 1.0f << 6u;
        QTest::newRow("eye before an edge") << QVector3D(10, 0, 10) << false << 1.0f << 12u;
        QTest::newRow("eye before a corner") << QVector3D(10, -10, 10) << false << 1.0f << 18u;
        QTest::newRow("line mesh: twelve edges") << QVector3D(10, -10, 10) << true << 1.0f << 24u;
        // A transparent mesh beyond the budget is left out altogether, as an opaque box would hide
        // what should shine through.
        QTest::newRow("transparent: none") << QVector3D(10, -10, 10) << false << 0.5f << 0u;
    }

    void fastFrameStandInsShowTheBoxAsSeen()
    {
        QFETCH(QVector3D, eye);
        QFETCH(bool, line);
        QFETCH(float, alpha);
        QFETCH(quint32, indices);
        RenderCommands& commands = *m_commands;
        xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
        const quint32 budget = m_backend->fastFrameIndexBudget();
        // The budget rounded down to whole triangles uses it up. The square is also larger than
        // the box, so it is the one that stays a mesh.
        const quint32 large = squareMesh(0, 0, 3.0f, litMaterial(1.0f), budget / 3 * 3);
        const float corners[] = {-1, -1, -1, 1, 1, 1};
        const quint32 pair[] = {0, 1, 1};
        const int material = line
            ? xqtgl::RenderMaterials::instance().createLineMaterial(opaqueRed, 2.0f)
            : litMaterial(alpha);
        const quint32 box = objects.createMesh(objects.createObject(),
            line ? xqtgl::Lines : xqtgl::Triangles, corners, nullptr, nullptr, 2, pair,
            line ? 2u : 3u, material, 0, 0);
        objects.setCurrentMaterial(box, material);

        // A perspective projection in which a point at distance d before the eye gets w = d and
        // clip z = d - 1. The near plane is thus at d = 0.5, and no far plane cuts anything off,
        // since d - 1 is below d at any distance.
        xqtgl::Matrix4 projection {};
        projection[0] = projection[5] = 1.0f;
        projection[10] = projection[11] = projection[14] = -1.0f;
        m_backend->beginFrame(commands, 200, 200,
            xqtgl::lookAtMatrix(eye.x(), eye.y(), eye.z(), 0, 0, 0, 0, 1, 0), projection);
        commands.fastFrame = true;
        m_backend->addMesh(commands, large);
        m_backend->addMesh(commands, box);
        m_backend->sort(commands);

        const CommandQueue& scene = commands.queues[xqtgl::SceneQueue];
        QCOMPARE(scene.count(), indices ? 2u : 1u);
        quint32 drawn = 0;
        for (quint32 i = 0; i < scene.count(); ++i) {
            const DrawCommand& command = scene.at(i);
            if (command.kind != int(xqtgl::LitBatch) && command.kind != int(xqtgl::ColourBatch))
                continue;
            drawn = command.indexCount;
            QCOMPARE(command.primitive, line ? int(xqtgl::Lines) : int(xqtgl::Triangles));
            // Every stand-in vertex lies on the box, and every face turns its normal to the eye.
            for (quint32 k = 0; k < command.indexCount; ++k) {
                const xqtgl::RenderVertex& v
                    = commands.immediateVertices[commands.immediateIndices[command.firstIndex + k]];
                // A point is on the surface of the box when its largest coordinate is 1 in size
                // and the others do not exceed that.
                QCOMPARE(std::max({std::fabs(v.position[0]), std::fabs(v.position[1]),
                             std::fabs(v.position[2])}),
                    1.0f);
                // The dot product of the normal and the direction to the eye is positive for a
                // face that is turned to the eye. With the eye at z = 10, the face at z = 1 gives
                // 10 - 1 = 9. Edges carry a zero normal, so their sum is exactly 0.
                float facing = 0.0f;
                for (int axis = 0; axis < 3; ++axis)
                    facing += v.normal[axis] * (eye[axis] - v.position[axis]);
                QVERIFY(line ? facing == 0.0f : facing > 0.0f);
            }
        }
        QCOMPARE(drawn, indices);
    }

    // Unlit materials lead to ColourMesh commands, whose payload carries the colour and the line
    // width. The opaque meshes add one command each and the translucent line two, which makes four
    // in the order of adding, as nothing is sorted here.
    void colourMeshes()
    {
        RenderCommands& commands = *m_commands;
        xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        // Slot 0: flat yellow; slot 20: yellow line of width 8.
        m_backend->addMesh(commands, triangleMesh(materials.defaultSlot(0)));
        m_backend->addMesh(commands, lineMesh(materials.defaultSlot(20)));
        const int translucentLine
            = materials.createLineMaterial(basic::Color4(0.0f, 1.0f, 0.0f, 0.5f), 3.0f);
        m_backend->addMesh(commands, lineMesh(translucentLine));

        const CommandQueue& scene = commands.queues[xqtgl::SceneQueue];
        QCOMPARE(scene.count(), 4u);
        const DrawCommand& flat = scene.at(0);
        QCOMPARE(flat.kind, int(xqtgl::ColourMesh));
        // No lit bit is set, so flat triangles sort before lit ones. The 1 is the material number
        // of default slot 0.
        QCOMPARE(flat.key, 1u | 0x18000000u);
        QCOMPARE(flat.flags, 0u);
        QCOMPARE(flat.payload.colourMesh.colour[0], 1.0f);
        QCOMPARE(flat.payload.colourMesh.colour[1], 1.0f);
        QCOMPARE(flat.payload.colourMesh.width, 0.0f);
        const DrawCommand& line = scene.at(1);
        // Line meshes carry 0x10000000 instead of the 0x18000000 of triangles, which sorts them
        // first within the same group.
        QCOMPARE(line.key, quint32(materials.defaultSlot(20)) | 0x10000000u);
        QCOMPARE(line.primitive, int(xqtgl::Lines));
        QCOMPARE(line.indexCount, 2u);
        QCOMPARE(line.payload.colourMesh.width, 8.0f);
        // A transparent line keeps its width in the depth-only pass.
        QCOMPARE(scene.at(2).key, quint32(translucentLine) | 0x10000000u | 0x40000000u);
        QCOMPARE(scene.at(2).payload.colourMesh.colour[3], 0.5f);
        // The depth-only key names the primitive but no material, just as for triangles.
        QCOMPARE(scene.at(3).key, 0x10000000u | 0x80000000u);
        QCOMPARE(scene.at(3).payload.colourMesh.width, 3.0f);
    }

    // The clip flag is written into a command when it is added, so resetClipCommands affects later
    // commands only and leaves the first pair clipped.
    void clippedCommandsAndIdentifiers()
    {
        RenderCommands& commands = *m_commands;
        const quint32 mesh = triangleMesh(litMaterial(1.0f));
        m_backend->setClipCommands(commands);
        m_backend->addMesh(commands, mesh);
        m_backend->addIdMesh(commands, mesh, 0x123456);
        m_backend->resetClipCommands(commands);
        m_backend->addMesh(commands, mesh);
        m_backend->addIdMesh(commands, mesh, 9);
        // Mesh id 0 adds nothing to the pick queue.
        m_backend->addIdMesh(commands, 0, 9);

        const CommandQueue& scene = commands.queues[xqtgl::SceneQueue];
        QCOMPARE(scene.count(), 2u);
        QCOMPARE(scene.at(0).flags, quint32(xqtgl::Clipped));
        QCOMPARE(scene.at(1).flags, 0u);

        const CommandQueue& pick = commands.queues[xqtgl::PickQueue];
        QCOMPARE(pick.count(), 2u);
        const DrawCommand& id = pick.at(0);
        QCOMPARE(id.kind, int(xqtgl::IdMesh));
        QCOMPARE(id.flags, quint32(xqtgl::Clipped));
        // Pick commands have no sort key; the identifier in the payload tells the meshes apart.
        QCOMPARE(id.key, 0u);
        QCOMPARE(id.indexCount, 3u);
        QCOMPARE(id.primitive, int(xqtgl::Triangles));
        QCOMPARE(id.payload.idMesh.identifier, 0x123456u);
        QCOMPARE(id.payload.idMesh.vertices, xqtgl::RenderObjects::instance().mesh(mesh)->vertices);
        QCOMPARE(pick.at(1).flags, 0u);
        QCOMPARE(pick.at(1).payload.idMesh.identifier, 9u);

        // Meshes that draw nothing in colour are still picked; a freed mesh is not.
        const quint32 bare = triangleMesh(0);
        m_backend->addIdMesh(commands, bare, 10);
        xqtgl::RenderObjects::instance().deleteMesh(
            xqtgl::RenderObjects::instance().mesh(bare)->object, bare);
        // The id is looked up again on each call, so one that belonged to a deleted mesh is
        // ignored like an unknown one. The count of 3 is made up of the two earlier commands and
        // the single one for bare.
        m_backend->addIdMesh(commands, bare, 11);
        QCOMPARE(pick.count(), 3u);
    }

    // Queue numbers outside the valid range give a null pointer, so the result has to be checked
    // before use. The kind is stored as given.
    void allocCommandSetsKindAndClipFlag()
    {
        RenderCommands& commands = *m_commands;
        DrawCommand* command = m_backend->allocCommand(commands, xqtgl::OverlayQueue, 2);
        QCOMPARE(command->kind, 2);
        QCOMPARE(command->flags, 0u);
        m_backend->setClipCommands(commands);
        command = m_backend->allocCommand(commands, xqtgl::PickQueue, 5);
        // The flag is read before anything else is allocated, since a growing queue may move its
        // commands and leave older pointers behind.
        QCOMPARE(command->flags, quint32(xqtgl::Clipped));
        QVERIFY(!m_backend->allocCommand(commands, 3, 0));
        QVERIFY(!m_backend->allocCommand(commands, -1, 0));
    }

    // Sorting is by ascending key, which makes the key bits the drawing order: lines before
    // triangles, unlit before lit, opaque before transparent, and depth-only commands last.
    void sortOrdersTheSceneQueue()
    {
        RenderCommands& commands = *m_commands;
        xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        const int lit = litMaterial(1.0f);
        const int translucentLit = litMaterial(0.5f);
        const int translucentFlat
            = materials.createFlatMaterial(basic::Color4(1.0f, 0.0f, 0.0f, 0.5f));

        // The meshes and batches are added out of order, with a transparent one first, so the
        // expected result cannot come about without sorting. Batches without vertices still count
        // as commands.
        m_backend->addMesh(commands, triangleMesh(translucentLit));
        m_backend->beginTriangles(commands, basic::Color4(1.0f, 0.0f, 0.0f, 0.5f));
        m_backend->endBatch(commands);
        m_backend->addMesh(commands, triangleMesh(lit));
        m_backend->addMesh(commands, triangleMesh(translucentFlat));
        m_backend->beginTriangles(commands, opaqueRed);
        m_backend->endBatch(commands);
        m_backend->addMesh(commands, triangleMesh(materials.defaultSlot(1)));
        m_backend->addMesh(commands, lineMesh(materials.defaultSlot(3)));
        m_backend->beginPoints(commands, opaqueRed, 2);
        m_backend->endBatch(commands);
        m_backend->beginLines(commands, opaqueRed, 2);
        m_backend->endBatch(commands);
        m_backend->fillScreenRect(commands, QRectF(0, 0, 1, 1), opaqueRed);
        m_backend->fillScreenRect(commands, QRectF(0, 0, 2, 2), opaqueRed);
        // The key 99 would move this rectangle behind the second one, whose key is 0, if the
        // overlay queue were sorted too.
        commands.queues[xqtgl::OverlayQueue].at(0).key = 99;

        m_backend->sort(commands);
        const CommandQueue& scene = commands.queues[xqtgl::SceneQueue];
        QVector<quint32> keys;
        for (quint32 i = 0; i < scene.count(); ++i)
            keys << scene.at(i).key;
        // There are eleven keys: seven opaque or batch commands with one key each, and two for
        // either of the translucent meshes. The two depth-only commands have equal keys and close
        // the list.
        const quint32 triangles = 0x18000000;
        const QVector<quint32> expected {0, 0, 0x10000000u | quint32(materials.defaultSlot(3)),
            triangles, triangles | quint32(materials.defaultSlot(1)),
            triangles | 0x20000000u | quint32(lit), triangles | 0x40000000u,
            triangles | 0x40000000u | quint32(translucentFlat),
            triangles | 0x60000000u | quint32(translucentLit), triangles | 0x80000000u,
            triangles | 0x80000000u};
        QCOMPARE(keys, expected);
        // Keys alone do not show the kind. A batch has no material number, so it comes first
        // within its group, ahead of the meshes.
        QCOMPARE(scene.at(3).kind, int(xqtgl::ColourBatch));
        QCOMPARE(scene.at(6).kind, int(xqtgl::ColourBatch));
        QVERIFY(scene.at(10).flags & xqtgl::DepthOnly);

        // The overlay queue keeps the order of adding.
        QCOMPARE(commands.queues[xqtgl::OverlayQueue].at(0).key, 99u);
    }

    // A queue holds at most Capacity commands, and whatever comes after that is dropped without an
    // error.
    void fullSceneQueueDropsCommands()
    {
        RenderCommands& commands = *m_commands;
        const quint32 mesh = triangleMesh(litMaterial(0.5f));
        // Counting from 1 leaves exactly one place free.
        for (quint32 i = 1; i < CommandQueue::Capacity; ++i)
            QVERIFY(m_backend->allocCommand(commands, xqtgl::SceneQueue, xqtgl::ColourBatch));
        // The colour command of the transparent mesh fits, its depth-only companion not.
        m_backend->addMesh(commands, mesh);
        const CommandQueue& scene = commands.queues[xqtgl::SceneQueue];
        QCOMPARE(scene.count(), CommandQueue::Capacity);
        QCOMPARE(scene.at(CommandQueue::Capacity - 1).kind, int(xqtgl::LitMesh));
        QVERIFY(!m_backend->allocCommand(commands, xqtgl::SceneQueue, xqtgl::ColourBatch));

        // A batch opens nothing; its vertices still go to the immediate arrays.
        m_backend->beginLines(commands, opaqueRed, 1);
        addVertices(*m_backend, commands, 2);
        m_backend->endBatch(commands);
        QCOMPARE(scene.count(), CommandQueue::Capacity);
        QCOMPARE(commands.immediateVertexCount, 2u);
        // The last command is still the mesh with its 3 indices. endBatch must not write its count
        // there when beginLines found no room for a command.
        QCOMPARE(scene.at(CommandQueue::Capacity - 1).indexCount, 3u);
        m_backend->addMesh(commands, mesh);
        QCOMPARE(scene.count(), CommandQueue::Capacity);
        // The other queues are not affected.
        QVERIFY(m_backend->allocCommand(commands, xqtgl::PickQueue, xqtgl::IdMesh));
    }

    // Vertices beyond VertexCapacity are ignored, and the batch closes with the number that was
    // really stored.
    void fullImmediateArraysIgnoreVertices()
    {
        RenderCommands& commands = *m_commands;
        m_backend->beginPoints(commands, opaqueRed, 1);
        addVertices(*m_backend, commands, int(xqtgl::RenderBackend::VertexCapacity) + 1);
        m_backend->endBatch(commands);
        QCOMPARE(commands.immediateVertexCount, xqtgl::RenderBackend::VertexCapacity);
        QCOMPARE(commands.immediateIndexCount, xqtgl::RenderBackend::VertexCapacity);
        const quint32 last = xqtgl::RenderBackend::VertexCapacity - 1;
        // The slot holds x = VertexCapacity - 1, so the surplus vertex was dropped and did not
        // overwrite the last one.
        QCOMPARE(commands.immediateVertices[last].position[0], float(last));
        QCOMPARE(commands.immediateIndices[last], last);
        QCOMPARE(commands.queues[xqtgl::SceneQueue].at(0).indexCount,
            xqtgl::RenderBackend::VertexCapacity);

        // The next frame starts empty and keeps the grown arrays.
        const xqtgl::RenderVertex* vertices = commands.immediateVertices;
        m_backend->beginFrame(commands, 1, 1, xqtgl::identityMatrix(), xqtgl::identityMatrix());
        // The pointer is unchanged, so the memory is used again from frame to frame and beginFrame
        // merely sets the counts back to 0.
        QCOMPARE(commands.immediateVertices, vertices);
        QCOMPARE(commands.immediateVertexCount, 0u);
    }

    // There is room for 6 clip planes and 16 lights in a frame; more are ignored.
    void clipPlanesAndLightsAreLimited()
    {
        RenderCommands& commands = *m_commands;
        for (int i = 0; i < 7; ++i)
            m_backend->addClipPlane(commands, {0, 0, 1, float(i)});
        QCOMPARE(commands.clipPlaneCount, 6u);
        // The planes carry their number in the fourth component. Slot 5 holds 5, so the seventh
        // plane, number 6, did not replace it.
        QCOMPARE(commands.clipPlanes[5][3], 5.0f);

        const basic::Color4 dim(0.1f, 0.1f, 0.1f, 1.0f);
        for (int i = 0; i < 17; ++i)
            m_backend->addLight(commands, dim, opaqueRed, dim, {float(i), 0, 0});
        QCOMPARE(commands.lightCount, 16u);
        QCOMPARE(commands.lights[15].position[0], 15.0f);
        // The second colour passed is the diffuse one, the only one here with a red of 1.
        QCOMPARE(commands.lights[3].diffuse[0], 1.0f);
        QCOMPARE(commands.lights[3].ambient[3], 1.0f);
    }

    // Stroke text adds line vertices to whatever batch is open. It gets no backend as an argument
    // and works through the current instance instead.
    void strokeTextFillsTheOpenBatch()
    {
        RenderCommands& commands = *m_commands;
        const xqtgl::Vec3f origin = {0, 0, 0};
        const xqtgl::Vec3f unit = {1, 1, 1};
        m_backend->beginLines(commands, opaqueRed, 1);
        // Empty and null text are both accepted and add nothing.
        xqtgl::drawStrokeText(commands, "", origin, origin, unit);
        xqtgl::drawStrokeText(commands, nullptr, origin, origin, unit);
        QCOMPARE(commands.immediateVertexCount, 0u);

        xqtgl::drawStrokeText(commands, "A", origin, origin, unit);
        // Two vertices make one stroke, so "A" has three strokes and "1" has two. "11" therefore
        // adds 8 vertices and brings the total to 14.
        QCOMPARE(commands.immediateVertexCount, 6u);

        // The top of "1" and the start of a second character one advance on.
        xqtgl::drawStrokeText(commands, "11", origin, origin, unit);
        QCOMPARE(commands.immediateVertexCount, 14u);
        const xqtgl::RenderVertex* one = commands.immediateVertices + 6;
        // Glyphs are drawn on a grid that is divided by 114, and each character moves the pen on
        // by 1. The second "1" starts at vertex 4 of the pair, at 1 + 25 / 114.
        QCOMPARE(one[1].position[0], 50 / 114.0f);
        QCOMPARE(one[1].position[1], 100 / 114.0f);
        QCOMPARE(one[1].position[2], 0.0f);
        QCOMPARE(one[4].position[0], 1.0f + 25 / 114.0f);
        QCOMPARE(one[4].normal[2], 0.0f);

        // A character without glyph still advances the pen.
        xqtgl::drawStrokeText(commands,
            "\t\xe9"
            "1",
            origin, origin, unit);
        // The literal is split because a hex escape takes in all hex digits that follow, and "1"
        // would become part of it. The tab and the other character draw nothing but move the pen
        // to 2, where "1" adds its 4 vertices.
        QCOMPARE(commands.immediateVertexCount, 18u);
        QCOMPARE(commands.immediateVertices[14].position[0], 2.0f + 25 / 114.0f);
        m_backend->endBatch(commands);
        QCOMPARE(commands.queues[xqtgl::SceneQueue].at(0).indexCount, 18u);

        // Without a backend there is no instance, and drawing text then does nothing. The commands
        // object is separate and can still be read.
        m_backend.reset();
        xqtgl::drawStrokeText(commands, "A", origin, origin, unit);
        QCOMPARE(commands.immediateVertexCount, 18u);
    }

private:
    // The backend is declared first, so the commands are destroyed before it, in the same order as
    // in cleanup().
    std::unique_ptr<StubBackend> m_backend;
    std::unique_ptr<RenderCommands> m_commands;
};

VELMAR_TEST(TestRenderBackend)
#include "tst_rendercommands.moc"
