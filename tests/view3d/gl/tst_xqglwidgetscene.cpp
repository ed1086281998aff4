/*
 * Builds two cubes and a line as meshes in the shared render objects, shows them in a live view
 * from (10, 0, 0) and checks what is drawn and what is picked. Tests name world points; the view
 * projects them to pixels, and the pixels go back in as picking input. The scene graph stub
 * records what the view asked of it, and the tests compare those records. The singletons are reset
 * before the scene is built, because meshes and materials live in them, and the view goes before
 * the scene it points to.
 */
#include "stubscenegraph.h"
#include "viewtestsupport.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglwidget.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using geometry3D::BoundingBox;
using geometry3D::Point;
using xqtgl::xQGLWidget;

namespace {

// A closed box of six outward faces, each wound counter-clockwise seen from outside.
quint32 boxMesh(const BoundingBox& box, int material)
{
    // Arrays let the loops address a coordinate by axis number instead of by name.
    const double lower[3] = {box.minX, box.minY, box.minZ};
    const double upper[3] = {box.maxX, box.maxY, box.maxZ};
    QVector<float> vertices;
    QVector<float> normals;
    QVector<quint32> indices;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            // (u, v) runs counter-clockwise about +axis; the lower face runs it backwards.
            const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Taken before the face's vertices are appended: 0 for the first face, then 4, 8 and
            // so on up to 20. Faces share no vertices, because a corner needs a different normal
            // on each face it belongs to.
            const quint32 first = quint32(vertices.size() / 3);
            for (int k = 0; k < 4; ++k) {
                // The upper face reads the corners forwards, the lower one from (0, 1) back to (0,
                // 0). With one order for both, three of the six faces would be wound inwards and
                // vanish when back faces are culled.
                const int* corner = corners[side ? k : 3 - k];
                float p[3];
                // axis, u and v are a permutation of 0, 1 and 2, so these three writes fill the
                // whole of p.
                p[axis] = float(side ? upper[axis] : lower[axis]);
                p[u] = float(corner[0] ? upper[u] : lower[u]);
                p[v] = float(corner[1] ? upper[v] : lower[v]);
                float n[3] = {0, 0, 0};
                n[axis] = side ? 1.0f : -1.0f;
                for (int c = 0; c < 3; ++c) {
                    vertices << p[c];
                    normals << n[c];
                }
            }
            // Splits the quad along its diagonal into corners 0, 1, 2 and 0, 2, 3, which keeps the
            // winding. The box ends up with 24 vertices and 36 indices.
            indices << first << first + 1 << first + 2 << first << first + 2 << first + 3;
        }
    }
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const quint32 mesh = objects.createMesh(objects.createObject(), xqtgl::Triangles,
        vertices.constData(), normals.constData(), nullptr, quint32(vertices.size() / 3),
        indices.constData(), quint32(indices.size()), 0, 0, 0);
    objects.setCurrentMaterial(mesh, material);
    return mesh;
}

// Makes a mesh of one segment: two vertices, two indices and no normals. Its width comes from the
// line material, not from the geometry.
quint32 lineMesh(const Point& a, const Point& b, int material)
{
    const float vertices[]
        = {float(a.x), float(a.y), float(a.z), float(b.x), float(b.y), float(b.z)};
    const quint32 indices[] = {0, 1};
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const quint32 mesh = objects.createMesh(
        objects.createObject(), xqtgl::Lines, vertices, nullptr, nullptr, 2, indices, 2, 0, 0, 0);
    objects.setCurrentMaterial(mesh, material);
    return mesh;
}

// Seen from (10, 0, 0): a red cube in front of a larger blue one, which shows around it, and
// a green line in front of both, below the middle and to the left.
class TwoCubesAndALine : public ItemSceneGraph
{
public:
    // The numbers picking has to answer. The line's 0x0102 has the back cube's 2 in its low byte
    // and the front cube's 1 in the next, so a lost byte would answer another item instead of
    // going unnoticed.
    static constexpr quint32 frontId = 1;
    static constexpr quint32 backId = 2;
    // Spans two colour bytes of the identifier pass.
    static constexpr quint32 lineId = 0x0102;

    // The front faces lie at x = 2 and x = -1, so 8 and 11 units from the eye. The front cube's
    // half width of 1 therefore hides 11 / 8 = 1.375 on the back cube's face, and the back cube
    // shows between 1.375 and 2.
    static BoundingBox frontBox() { return BoundingBox(0, 2, -1, 1, -1, 1); }
    static BoundingBox backBox() { return BoundingBox(-5, -1, -2, 2, -2, 2); }
    // At x = 2.5 the line is 7.5 units from the eye. The front cube's left edge at y = -1 appears
    // there at -0.9375, so the line covers that cube from about -0.94 to -0.5 and leaves it
    // further left.
    static Point lineStart() { return Point(2.5, -2.5, -0.5); }
    static Point lineEnd() { return Point(2.5, -0.5, -0.5); }

    // Needs the singletons already reset, since it stores materials and meshes in them. The order
    // of the addItem calls matters too: the frustum test expects the front cube listed before the
    // back one.
    TwoCubesAndALine()
    {
        xqtgl::RenderMaterials& materials = xqtgl::RenderMaterials::instance();
        const int red = materials.createFlatMaterial({1.0f, 0.0f, 0.0f, 1.0f});
        const int blue = materials.createFlatMaterial({0.0f, 0.0f, 1.0f, 1.0f});
        const int green = materials.createLineMaterial({0.0f, 1.0f, 0.0f, 1.0f}, 3.0f);
        addItem(frontId, boxMesh(frontBox(), red), frontBox());
        addItem(backId, boxMesh(backBox(), blue), backBox());
        BoundingBox lineBox;
        lineBox.extend(lineStart());
        lineBox.extend(lineEnd());
        addItem(lineId, lineMesh(lineStart(), lineEnd(), green), lineBox);
    }
};

const Rgb red {255, 0, 0};
const Rgb green {0, 255, 0};
const Rgb blue {0, 0, 255};
const Rgb white {255, 255, 255};

} // namespace

// QTest::addColumn and QFETCH need the type known to Qt's meta type system. The macro has to stand
// at global scope, before the first use as a column.
Q_DECLARE_METATYPE(geometry3D::Point)

// A small scene drawn and picked through a live view, with back faces culled and a clip plane
// that keeps x + y <= 2: it cuts the right half of the front cube's front face (and the line's
// right end) away, so the back cube shows there.
class TestXQGLWidgetScene : public QObject
{
    Q_OBJECT

private:
    static constexpr int viewSize = 160;

    // Declared in the order of creation, so implicit destruction also releases the view first and
    // the backend last.
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<TwoCubesAndALine> m_scene;
    std::unique_ptr<xQGLWidget> m_view;

    // Keeps the points whose product with the normal is at least the plane's constant. For (2,
    // 0.5, 0) that is -2.5 / sqrt(2) against -2 / sqrt(2), so the point is cut; (2, -0.5, 0) gives
    // -1.5 / sqrt(2) and stays. Repaints at once, so that pixels read afterwards belong to the new
    // setting.
    void setClipping(bool on)
    {
        xqtgl::xQGLWidgetOptions& options = m_view->getOptions();
        const Point normal = Point(-1, -1, 0).normalized();
        options.setClipPlane(geometry3D::Plane(normal, -2.0 / std::sqrt(2.0)), 0);
        options.setClipPlaneActive(on, 0);
        m_view->repaint();
    }

    QPoint pixelOf(const Point& p) const { return m_view->worldToScreen(p); }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        // A sight line through the cut enters the front cube and meets its rear face at x = 0 from
        // inside. Culling drops that face; otherwise it would show red where the tests expect the
        // back cube.
        m_backend->setCullBackFaces(true);
        m_scene = std::make_unique<TwoCubesAndALine>();
        m_view = showTestView(viewSize, Point(10, 0, 0), m_scene.get());
        QVERIFY(m_view);
        setClipping(true);
    }

    void cleanup()
    {
        // The view was given a bare pointer to the scene, so it has to go first.
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    // Rows give a point on a surface and the colour at its pixel with and without the plane. Only
    // the cut half differs: its x + y is 2.5, while the other points stay below 2.
    void pixelsShowTheNearestKeptSurface_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<Rgb>("clipped");
        QTest::addColumn<Rgb>("unclipped");
        QTest::newRow("front cube's kept half") << Point(2, -0.5, 0.3) << red << red;
        QTest::newRow("front cube's cut half") << Point(2, 0.5, 0.3) << blue << red;
        QTest::newRow("back cube around the front one") << Point(-1, 1.6, 1.6) << blue << blue;
        QTest::newRow("line over the front cube") << Point(2.5, -0.8, -0.5) << green << green;
        QTest::newRow("line over the background") << Point(2.5, -2.0, -0.5) << green << green;
        QTest::newRow("background") << Point(-1, -3, 3) << white << white;
    }

    void pixelsShowTheNearestKeptSurface()
    {
        QFETCH(Point, point);
        QFETCH(Rgb, clipped);
        QFETCH(Rgb, unclipped);
        const QPoint pixel = pixelOf(point);
        QVERIFY(QRect(0, 0, viewSize, viewSize).contains(pixel));
        QVERIFY2(
            showsNear(*m_view, pixel, clipped), describe(viewPixel(*m_view, pixel)).constData());
        // The camera has not moved, so the same pixel can be read again in the frame without the
        // plane.
        setClipping(false);
        QVERIFY2(
            showsNear(*m_view, pixel, unclipped), describe(viewPixel(*m_view, pixel)).constData());
    }

    // Expects the same visibility rules from picking as from drawing. A miss still reaches the
    // scene graph as one operation, with an empty list of identifiers.
    void selectAtAnswersTheVisibleItem_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<QVector<quint32>>("ids");
        using C = TwoCubesAndALine;
        QTest::newRow("front cube") << Point(2, -0.5, 0.3) << QVector<quint32> {C::frontId};
        QTest::newRow("cut part of the front cube: the back one")
            << Point(2, 0.5, 0.3) << QVector<quint32> {C::backId};
        QTest::newRow("line") << Point(2.5, -2.0, -0.5) << QVector<quint32> {C::lineId};
        QTest::newRow("background") << Point(-1, -3, 3) << QVector<quint32> {};
    }

    void selectAtAnswersTheVisibleItem()
    {
        QFETCH(Point, point);
        QFETCH(QVector<quint32>, ids);
        const QPoint pixel = pixelOf(point);
        m_view->selectAt(pixel.x(), pixel.y(), 1, 1, 0, false, true);
        QCOMPARE(m_scene->pickedIds, ids);
        QCOMPARE(m_scene->operations, QList<int> {6});
    }

    // The view starts single-sampled. Taken after frames were drawn, the multisampled context
    // draws and picks the same scene (the meshes' buffers are made again in it), and a second
    // call keeps that context.
    void theMultisampleFormatTakenLaterDrawsTheSameScene()
    {
        QVERIFY(!m_view->format().sampleBuffers());
        // Both pixels are computed before the format changes and used again afterwards, so the
        // test also notices a camera or size lost in the switch.
        const QPoint front = pixelOf(Point(2, -0.5, 0.3));
        const QPoint line = pixelOf(Point(2.5, -2.0, -0.5));
        QVERIFY(showsNear(*m_view, front, red));
        m_view->takeMultisampleFormat();
        QVERIFY(m_view->hasTakenMultisampleFormat());
        QVERIFY(m_view->format().sampleBuffers());
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        const QGLContext* context = m_view->context();
        m_view->repaint();
        QVERIFY2(showsNear(*m_view, front, red), describe(viewPixel(*m_view, front)).constData());
        QVERIFY2(showsNear(*m_view, line, green), describe(viewPixel(*m_view, line)).constData());
        m_view->selectAt(front.x(), front.y(), 1, 1, 0, false, true);
        QCOMPARE(m_scene->pickedIds, QVector<quint32> {TwoCubesAndALine::frontId});
        m_view->takeMultisampleFormat();
        QCOMPARE(m_view->context(), context);
    }

    // An item counts when it lies wholly inside the rectangle. The line reaches into the back
    // cube's rectangle but starts left of it, at y = -2.5 * 11 / 7.5, about -3.67 at that cube's
    // face, so it is not in that row.
    void selectInFrustumAnswersTheItemsInside_data()
    {
        QTest::addColumn<QList<Point>>("corners");
        QTest::addColumn<QList<quint32>>("ids");
        using C = TwoCubesAndALine;
        QTest::newRow("around the front cube")
            << QList<Point> {Point(2, -1, 1), Point(2, 1, -1)} << QList<quint32> {C::frontId};
        QTest::newRow("around the line")
            << QList<Point> {C::lineStart(), C::lineEnd()} << QList<quint32> {C::lineId};
        QTest::newRow("around the back cube") << QList<Point> {Point(-1, -2, 2), Point(-1, 2, -2)}
                                              << QList<quint32> {C::frontId, C::backId};
    }

    void selectInFrustumAnswersTheItemsInside()
    {
        QFETCH(QList<Point>, corners);
        QFETCH(QList<quint32>, ids);
        // Normalizing accepts the corners in either order. The margin of 3 pixels absorbs rounding
        // of the projected corners and gives the level line a rectangle 7 pixels high instead of
        // 1.
        const QRect around
            = QRect(pixelOf(corners[0]), pixelOf(corners[1])).normalized().adjusted(-3, -3, 3, 3);
        m_view->selectInFrustum(around.x(), around.y(), around.width(), around.height(), 2, false);
        QCOMPARE(m_scene->inRegion, ids);
        QVERIFY(m_scene->operations.isEmpty());
        QCOMPARE(m_scene->regionClipPlanes.size(), 4);
    }

    // In the last row the ray has gone 8 units along x at the front face and 11 at the back one,
    // so (0.5, 0.3) grows to (0.6875, 0.4125).
    void selectAtDepthPointCastsAtTheVisibleSurface_data()
    {
        QTest::addColumn<Point>("target");
        QTest::addColumn<Point>("surface");
        QTest::addColumn<quint32>("hit");
        using C = TwoCubesAndALine;
        QTest::newRow("front cube") << Point(2, -0.5, 0.3) << Point(2, -0.5, 0.3) << C::frontId;
        QTest::newRow("back cube") << Point(-1, 1.6, 1.6) << Point(-1, 1.6, 1.6) << C::backId;
        // The point lies on the back cube's face behind the cut. Which item the ray meets first
        // is the scene graph's rule (0: not looked at).
        QTest::newRow("cut part of the front cube")
            << Point(2, 0.5, 0.3) << Point(-1, 0.5 * 11 / 8, 0.3 * 11 / 8) << 0u;
    }

    void selectAtDepthPointCastsAtTheVisibleSurface()
    {
        QFETCH(Point, target);
        QFETCH(Point, surface);
        QFETCH(quint32, hit);
        const QPoint pixel = pixelOf(target);
        bool onSurface = false;
        const Point point = m_view->getWorldPointAt(pixel.x(), pixel.y(), &onSurface);
        QVERIFY(onSurface);
        // A pixel is about 0.05 wide on the front cube and 0.07 on the back one.
        QVERIFY2(isNear(point, surface, 0.15), describe(point).constData());

        m_view->selectAtDepthPoint(pixel.x(), pixel.y(), 0, false);
        QVERIFY(m_scene->rayCast);
        // Compared with the point read back from the pixel, not with the ideal surface point. That
        // leaves out the pixel's rounding and allows the narrow tolerance.
        QVERIFY(isNear(m_scene->rayDirection, (point - Point(10, 0, 0)).normalized(), 1e-5));
        if (hit)
            QCOMPARE(m_scene->rayHit, hit);
        QCOMPARE(m_scene->operations, QList<int> {6});
    }
};

VELMAR_TEST(TestXQGLWidgetScene)

#include "tst_xqglwidgetscene.moc"
