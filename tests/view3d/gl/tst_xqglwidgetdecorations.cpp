/*
 * Tests the grid, origin, bounding box, tripod and labels that a view adds to its picture. Line
 * decorations are checked mostly through the frame's commands: lineBatches() reads them back after
 * a repaint, and colour and width tell which decoration a batch belongs to. The tripod, the labels
 * and some scene points are checked by pixel colour, and the location label is painted into an
 * image without showing a window. Tests that need a shown view prepare the scene and then call
 * makeView(). Batches must be read before something else replaces the immediate arrays of the back
 * end.
 */
#include "stubscenegraph.h"
#include "viewtestsupport.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglpainter.h>
#include <xqtgl/xqglwidget.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/xqgllocation.h>

#include <basic/color.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <memory>
#include <optional>

using geometry3D::BoundingBox;
using geometry3D::Point;
using xqtgl::RenderCommands;
using xqtgl::xQGLWidget;

namespace {

// Items as the scene draws them, under a box the test chooses.
class BoxScene : public ItemSceneGraph
{
public:
    // While empty, the scene reports the box of its items. Once set, it replaces that box without
    // touching the items, so a test can claim a huge scene that draws next to nothing.
    std::optional<BoundingBox> box;

    BoundingBox getBoundingBox() const override
    {
        return box ? *box : ItemSceneGraph::getBoundingBox();
    }
};

// One line batch of the frame: its colour, width and vertices.
struct LineBatch
{
    basic::Color4 colour;
    float width;
    QVector<xqtgl::Vec3f> vertices;
};

// The decorations' batches, told apart by colour and width.
struct BatchKind
{
    // Both fields are needed: boldGridOnly and sceneBox share one grey and differ just in width, 1
    // against 2. They are compared exactly, so the values below must be the same floats that the
    // view draws with.
    basic::Color4 colour;
    float width;
};

const BatchKind xAxisLine {{0.8f, 1.0f, 0.8f, 1.0f}, 2.0f};
const BatchKind yAxisLine {{0.8f, 0.8f, 1.0f, 1.0f}, 2.0f};
// fineGrid and boldGrid are drawn together for a low eye. boldGridOnly replaces both when the eye
// is high.
const BatchKind fineGrid {{0.9f, 0.9f, 0.9f, 1.0f}, 1.0f};
const BatchKind boldGrid {{0.7f, 0.7f, 0.7f, 1.0f}, 1.5f};
const BatchKind boldGridOnly {{0.8f, 0.8f, 0.8f, 1.0f}, 1.0f};
const BatchKind sceneBox {{0.8f, 0.8f, 0.8f, 1.0f}, 2.0f};

// The line batches of the view's last frame, read while the back end's immediate arrays still
// hold them.
QList<LineBatch> lineBatches(xQGLWidget& view)
{
    const RenderCommands& commands = *view.getRenderCommands();
    QList<LineBatch> batches;
    // The arrays belong to the back end and may by now hold another frame's data, in which case
    // the indices of these commands would point at foreign vertices. An empty list is returned
    // instead.
    if (!xqtgl::RenderBackend::instance()->holdsImmediateArraysOf(commands))
        return batches;
    const xqtgl::CommandQueue& queue = commands.queues[xqtgl::SceneQueue];
    for (quint32 i = 0; i < queue.count(); ++i) {
        const xqtgl::DrawCommand& command = queue.at(i);
        // Filters out triangles and other kinds of command, whose payload must not be read as a
        // colour batch.
        if (command.kind != xqtgl::ColourBatch || command.primitive != xqtgl::Lines)
            continue;
        const float* c = command.payload.colourBatch.colour;
        LineBatch batch {{c[0], c[1], c[2], c[3]}, command.payload.colourBatch.size, {}};
        // Vertices are reached in two steps: firstIndex + k selects an entry in the index array,
        // and that entry selects the vertex. The result lists line ends in pairs, two vertices per
        // line.
        for (quint32 k = 0; k < command.indexCount; ++k) {
            const float* p
                = commands.immediateVertices[commands.immediateIndices[command.firstIndex + k]]
                      .position;
            batch.vertices.append({p[0], p[1], p[2]});
        }
        batches.append(batch);
    }
    return batches;
}

QList<LineBatch> batchesOf(const QList<LineBatch>& batches, const BatchKind& kind)
{
    QList<LineBatch> found;
    for (const LineBatch& batch : batches) {
        if (batch.colour == kind.colour && batch.width == kind.width)
            found.append(batch);
    }
    return found;
}

// The number of vertices of the one batch of that kind; -1 when the frame has none.
int vertexCount(const QList<LineBatch>& batches, const BatchKind& kind)
{
    const QList<LineBatch> found = batchesOf(batches, kind);
    // Several batches of one kind also give -1, so a decoration that is drawn twice or split up
    // does not pass for a single one.
    return found.size() == 1 ? found.first().vertices.size() : -1;
}

// The ends of the one axis line of that kind along the given coordinate; empty when none.
QVector<float> axisEnds(const QList<LineBatch>& batches, const BatchKind& kind, int coordinate)
{
    const QList<LineBatch> found = batchesOf(batches, kind);
    // A batch that does not consist of exactly one line counts as no axis either, so the indices 0
    // and 1 below are valid.
    if (found.size() != 1 || found.first().vertices.size() != 2)
        return {};
    return {found.first().vertices[0][coordinate], found.first().vertices[1][coordinate]};
}

// Draws a quad of its own colour in the scene queue through the back end's immediate batch,
// after the scene graph and the decorations.
class QuadPainter : public xqtgl::xQGLPainter
{
public:
    // The corners must go round the quad in order, because paintGL() splits it along the diagonal
    // from corner 0 to corner 2.
    QuadPainter(const basic::Color4& colour, const QVector<xqtgl::Vec3f>& corners)
        : m_colour(colour)
        , m_corners(corners)
    {
    }

    void paintGL(RenderCommands* commands, xqtgl::xQGLWidgetOptions*) override
    {
        xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
        // Vertices may be added only between beginTriangles() and endBatch().
        backend->beginTriangles(*commands, m_colour);
        // Two triangles, 0 1 2 and 0 2 3, which make six vertices from four corners.
        for (int corner : {0, 1, 2, 0, 2, 3})
            backend->addVertex(*commands, m_corners[corner], {0, 0}, {1, 0, 0});
        backend->endBatch(*commands);
    }
    // Draws the same quad in fast painting, so the painter's output does not depend on the mode.
    void paintGLFast(RenderCommands* commands, xqtgl::xQGLWidgetOptions* options) override
    {
        paintGL(commands, options);
    }

private:
    basic::Color4 m_colour;
    QVector<xqtgl::Vec3f> m_corners;
};

// Global coordinates 1000 beyond the model's in x; every model point lies at 50° N, 8° E.
class ShiftedLocation : public xqtgl::xQGLLocation
{
public:
    // The conversions that these tests do not rely on return a default point.
    geometry2D::Point geographicToModel(double, double) const override { return {}; }
    basic::GeoLocation modelToGeographic(double, double) const override
    {
        return basic::GeoLocation(50.0, 8.0);
    }
    geometry2D::Point geographicToGlobal(double, double) const override { return {}; }
    // The exact inverse of modelToGlobal(): model x 1.5 becomes 1001.5 and comes back as 1.5.
    Point globalToModel(double x, double y, double z) const override
    {
        return Point(x - 1000.0, y, z);
    }
    Point modelToGlobal(double x, double y, double z) const override
    {
        return Point(x + 1000.0, y, z);
    }
};

// The mean row of the pixels within 40 of the colour inside the rectangle; -1 when none.
double meanRowOf(const QImage& image, const QRect& inside, const QColor& colour)
{
    double rows = 0.0;
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The tolerance lets in the softened edges of letters. The label's black, blue, dark
            // green and dark red differ by at least 128 in some channel, so no pixel can match two
            // of them.
            if (std::abs(c.red() - colour.red()) <= 40 && std::abs(c.green() - colour.green()) <= 40
                && std::abs(c.blue() - colour.blue()) <= 40) {
                rows += y;
                ++count;
            }
        }
    }
    // A real mean is 0 or more, so -1 cannot be mistaken for a row.
    return count ? rows / count : -1.0;
}

} // namespace

// Lets BoundingBox travel through QVariant, which the data column and QFETCH need. It has to stand
// outside any namespace.
Q_DECLARE_METATYPE(BoundingBox)

// The decorations of a view: what they add to the frame's commands, and a few of their pixels.
class TestXQGLWidgetDecorations : public QObject
{
    Q_OBJECT

private:
    // Width and height of the view in pixels; the tripod and frame rate checks measure from its
    // bottom edge.
    static constexpr int viewSize = 256;

    // Needs m_scene, and returns false when no view could be shown, so callers wrap it in QVERIFY.
    // The black background gives the pixel checks a known colour to compare with.
    bool makeView(const Point& eye)
    {
        m_view = showTestView(viewSize, eye, m_scene.get());
        if (m_view)
            m_view->getOptions().setBgColor(basic::Color3(0.0f, 0.0f, 0.0f));
        return bool(m_view);
    }

    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<BoxScene> m_scene;
    std::unique_ptr<xQGLWidget> m_view;

private slots:
    // Leaves m_view empty, because each test picks its own eye position or needs a view that is
    // not shown.
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_scene = std::make_unique<BoxScene>();
    }

    void cleanup()
    {
        // The view goes before the scene and the back end it was working with.
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    void gridFollowsTheScenesBox_data()
    {
        // The axis columns hold the two ends of each axis line, empty for no line. The counts are
        // vertices, two per line, with -1 for no batch. The expected margins fit half the shorter
        // side of the box, kept between 2 and 500: a side of 10 gives 5, a side of 1 gives 2.
        QTest::addColumn<BoundingBox>("box");
        QTest::addColumn<double>("eyeHeight");
        QTest::addColumn<QVector<float>>("xAxis");
        QTest::addColumn<QVector<float>>("yAxis");
        QTest::addColumn<int>("fine");
        QTest::addColumn<int>("bold");
        QTest::addColumn<int>("boldOnly");

        // Area [-2, 3] x [-2, 3]: six fine lines each way, one bold one.
        QTest::newRow("tiny scene, margin 2")
            << BoundingBox(0, 1, 0, 1, 0, 1) << 5.0 << QVector<float> {-2, 3}
            << QVector<float> {-2, 3} << 24 << 4 << -1;
        // The limit itself already counts as high: at 250 the fine grid is gone, and one bold line
        // each way gives 4 vertices.
        QTest::newRow("eye exactly at 250: bold grid only")
            << BoundingBox(0, 1, 0, 1, 0, 1) << 250.0 << QVector<float> {-2, 3}
            << QVector<float> {-2, 3} << -1 << -1 << 4;
        // Area [-500, 2500] x [-500, 3500]: 401 rows and 301 columns of spacing 10.
        QTest::newRow("large scene, margin 500")
            << BoundingBox(0, 2000, 0, 3000, 0, 10) << 300.0 << QVector<float> {-500, 2500}
            << QVector<float> {-500, 3500} << -1 << -1 << 1404;
        // Area [-5, 4005] x [-5, 15]: 2 rows and 401 columns.
        QTest::newRow("long narrow scene, margin 5")
            << BoundingBox(0, 4000, 0, 10, 0, 1) << 300.0 << QVector<float> {-5, 4005}
            << QVector<float> {-5, 15} << -1 << -1 << 806;
        // Area [995, 1015] x [1995, 2015].
        QTest::newRow("far scene: no axis lines")
            << BoundingBox(1000, 1010, 2000, 2010, 0, 1) << 5.0 << QVector<float> {}
            << QVector<float> {} << 84 << 8 << -1;
        // Beyond this size the grid is dropped altogether, axis lines included.
        QTest::newRow("wider than 1e10: no grid")
            << BoundingBox(0, 2e10, 0, 1, 0, 1) << 5.0 << QVector<float> {} << QVector<float> {}
            << -1 << -1 << -1;
        QTest::newRow("deeper than 1e10: no grid")
            << BoundingBox(0, 1, -1e10, 1e10, 0, 1) << 5.0 << QVector<float> {} << QVector<float> {}
            << -1 << -1 << -1;
        // Area [-500, 1e9 + 500]: both spacings become 1e7, 101 lines each way.
        QTest::newRow("1e9 wide: lines made coarser")
            << BoundingBox(0, 1e9, 0, 1e9, 0, 1) << 5.0 << QVector<float> {-500, 1e9 + 500}
            << QVector<float> {-500, 1e9 + 500} << 404 << 404 << -1;
    }

    void gridFollowsTheScenesBox()
    {
        QFETCH(BoundingBox, box);
        QFETCH(double, eyeHeight);
        QFETCH(QVector<float>, xAxis);
        QFETCH(QVector<float>, yAxis);
        QFETCH(int, fine);
        QFETCH(int, bold);
        QFETCH(int, boldOnly);
        m_scene->box = box;
        QVERIFY(makeView(Point(20, 0, eyeHeight)));
        m_view->getOptions().setDrawGrid(true);
        m_view->repaint();
        const QList<LineBatch> batches = lineBatches(*m_view);
        // The x axis line runs along coordinate 0 and the y axis line along coordinate 1. In the
        // far scene, x from 995 to 1015 and y from 1995 to 2015 do not contain 0, so neither line
        // is drawn.
        QCOMPARE(axisEnds(batches, xAxisLine, 0), xAxis);
        QCOMPARE(axisEnds(batches, yAxisLine, 1), yAxis);
        // For the far scene, 21 lines of spacing 1 each way make 42 lines and 84 vertices. The
        // bold spacing of 10 hits 1000 and 1010 in x, 2000 and 2010 in y: 4 lines, 8 vertices.
        QCOMPARE(vertexCount(batches, fineGrid), fine);
        QCOMPARE(vertexCount(batches, boldGrid), bold);
        QCOMPARE(vertexCount(batches, boldGridOnly), boldOnly);
        for (const LineBatch& batch : batches) {
            // Grid and axis lines lie in the ground plane z = 0, whatever the height of the
            // scene's box.
            for (const xqtgl::Vec3f& vertex : batch.vertices)
                QCOMPARE(vertex[2], 0.0f);
        }
    }

    void fastPaintLeavesTheGridOut()
    {
        QVERIFY(makeView(Point(20, 0, 5)));
        xqtgl::xQGLWidgetOptions& options = m_view->getOptions();
        options.setDrawGrid(true);
        options.setDrawOrigin(true);
        // With this option off, setFastPaint(true) on the view still leaves the grid out.
        options.setEnableFastPaint(false);
        m_view->setFastPaint(true);
        m_view->repaint();
        QList<LineBatch> batches = lineBatches(*m_view);
        QCOMPARE(vertexCount(batches, fineGrid), -1);
        // The axis lines belong to the grid and disappear with it, though the origin is still
        // drawn.
        QVERIFY(axisEnds(batches, xAxisLine, 0).isEmpty());
        // The origin stays: three axes and three letters.
        QCOMPARE(batches.size(), 6);

        m_view->setFastPaint(false);
        m_view->repaint();
        // The empty scene's box [-2, 2] x [-2, 2] widened to [-4, 4]: nine lines each way.
        batches = lineBatches(*m_view);
        // Nine lines each way are 18 lines, hence 36 vertices; turning fast painting off brings
        // the grid back on the next repaint.
        QCOMPARE(vertexCount(batches, fineGrid), 36);
    }

    void originAndSceneBoxShowInTheirColours()
    {
        // The empty scene's box is [-2, 2] x [-2, 2] x [0, 2].
        QVERIFY(makeView(Point(6, 5, 4)));
        m_view->getOptions().setDrawOrigin(true);
        m_view->getOptions().setDrawBoundingBox(true);
        m_view->repaint();
        const QList<LineBatch> boxes = batchesOf(lineBatches(*m_view), sceneBox);
        // A failed comparison leaves the method here, so first() is not called on an empty list.
        QCOMPARE(boxes.size(), 1);
        // A box has 12 edges, and each is a line of its own with 2 vertices.
        QCOMPARE(boxes.first().vertices.size(), 24);
        for (const xqtgl::Vec3f& corner : boxes.first().vertices) {
            QCOMPARE(std::abs(corner[0]), 2.0f);
            QCOMPARE(std::abs(corner[1]), 2.0f);
            QVERIFY(corner[2] == 0.0f || corner[2] == 2.0f);
        }

        const struct
        {
            // The origin's x axis shows green, y blue and z red, each probed halfway along its
            // first unit. The last two points are middles of box edges, one upright and one along
            // the top; their grey 204 is 0.8 * 255.
            Point point;
            Rgb colour;
        } expected[] = {{Point(0.5, 0, 0), {0, 255, 0}}, {Point(0, 0.5, 0), {0, 0, 255}},
            {Point(0, 0, 0.5), {255, 0, 0}}, {Point(2, -2, 1), {204, 204, 204}},
            {Point(0, 2, 2), {204, 204, 204}}};
        for (const auto& e : expected) {
            const QPoint position = m_view->worldToScreen(e.point);
            QVERIFY2(showsNear(*m_view, position, e.colour, 3),
                describe(viewPixel(*m_view, position)).constData());
        }
    }

    void tripodAxesHaveTheirLength_data()
    {
        QTest::addColumn<int>("projection");
        QTest::addColumn<double>("orthoHeight");
        // Both orthographic rows expect the same length in pixels, so the tripod must not shrink
        // when the visible height grows from 4 to 40.
        QTest::newRow("orthographic, close") << 1 << 4.0;
        QTest::newRow("orthographic, far") << 1 << 40.0;
        QTest::newRow("perspective") << 0 << 4.0;
    }

    void tripodAxesHaveTheirLength()
    {
        QFETCH(int, projection);
        QFETCH(double, orthoHeight);
        // Looking along the x axis puts the y and z axes flat in the picture, where their full
        // length can be measured.
        QVERIFY(makeView(Point(10, 0, 0)));
        xqtgl::xQGLCamera& camera = m_view->getCamera();
        camera.setProjection(projection);
        camera.setOrthoHeight(orthoHeight);
        m_view->getOptions().setDrawOverlayOrigin(true);
        m_view->repaint();
        // Seen from +x, y points right and z up; x points at the eye.
        const double length = projection == 1
            ? 100.0
            : viewSize / 2 / std::tan(camera.getAngle() / 180.0 * M_PI / 2) * 5.0 / 50.0;
        // The tripod's centre is 100 pixels from the left and the bottom edge, at (100, 156) in a
        // view of 256. In perspective, the expected length is that of 5 units seen from a distance
        // of 50.
        const QPoint anchor(100, viewSize - 100);
        // Turns offsets to the right and upwards into widget pixels, where y grows downwards.
        const auto at = [&](double right, double up) {
            return anchor + QPoint(int(std::lround(right)), -int(std::lround(up)));
        };
        const Rgb background {0, 0, 0};
        // Each axis is probed from both sides of its end: its colour 5 pixels before the end and
        // background 6 pixels beyond. Together they pin the length down to a few pixels.
        QVERIFY(isNear(viewPixel(*m_view, at(length - 5, 0)), {0, 0, 255}));
        QVERIFY(isNear(viewPixel(*m_view, at(length + 6, 0)), background));
        QVERIFY(isNear(viewPixel(*m_view, at(0, length - 5)), {255, 0, 0}));
        QVERIFY(isNear(viewPixel(*m_view, at(0, length + 6)), background));
        // The ground square, seen edge on, is its grey outline left of the anchor.
        QVERIFY2(isNear(viewPixel(*m_view, at(-length / 4, 0)), {70, 70, 70}, 3),
            describe(viewPixel(*m_view, at(-length / 4, 0))).constData());
    }

    void labelsShowWhileTheirOptionsAreOn()
    {
        QVERIFY(makeView(Point(10, 0, 0)));
        m_view->getOptions().setBgColor(basic::Color3(1.0f, 1.0f, 1.0f));
        // Points inside the two label boxes, one near the top left corner and one near the bottom
        // left.
        const QPoint clippingLabel(14, 28);
        const QPoint frameRateLabel(14, viewSize - 14);
        // The first frame has both labels off and shows plain white at these points, so the
        // colours found later must come from the labels.
        m_view->repaint();
        QVERIFY(isNear(viewPixel(*m_view, clippingLabel), {255, 255, 255}));
        QVERIFY(isNear(viewPixel(*m_view, frameRateLabel), {255, 255, 255}));

        // A clip plane that removes nothing still shows the label.
        xqtgl::xQGLWidgetOptions& options = m_view->getOptions();
        options.setClipPlane(geometry3D::Plane(Point(0, 0, 1), -100.0), 4);
        // Plane 4 has to be active as well as set, since the label reports active clipping.
        options.setClipPlaneActive(true, 4);
        options.setShowFramerate(true);
        m_view->repaint();
        QVERIFY2(isNear(viewPixel(*m_view, clippingLabel), {160, 190, 60}, 3),
            describe(viewPixel(*m_view, clippingLabel)).constData());
        // Translucent black over white.
        QVERIFY2(isNear(viewPixel(*m_view, frameRateLabel), {155, 155, 155}, 3),
            describe(viewPixel(*m_view, frameRateLabel)).constData());

        // Without a painter nothing is drawn and nothing fails.
        m_view->drawFrameRate(nullptr, 25.0);
        m_view->drawClippingLabel(nullptr);
        m_view->drawLabelBox(
            nullptr, QRect(0, 0, 10, 10), 8, QStringLiteral("x"), Qt::red, Qt::red);
        m_view->paintLocationOverlay(nullptr, QPoint(50, 50), Point(1, 2, 3), QStringLiteral("x"));
    }

    void locationLabelStacksItsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withLocation");
        QTest::addColumn<bool>("modelXYZ");
        QTest::addColumn<QList<QColor>>("colours");
        // The order from top to bottom: the caller's text in black, model coordinates in blue,
        // global ones in dark green, GPS in dark red.
        const QList<QColor> all {Qt::black, Qt::blue, Qt::darkGreen, Qt::darkRed};
        QTest::newRow("text, model, global and GPS")
            << QStringLiteral("Measured\nWall") << true << true << all;
        // Global and GPS lines are switched on in every row, but without a location there is
        // nothing to convert with, so they are left out.
        QTest::newRow("no location: text and model only")
            << QStringLiteral("Measured") << false << true << QList<QColor> {Qt::black, Qt::blue};
        QTest::newRow("global and GPS only")
            << QString() << true << false << QList<QColor> {Qt::darkGreen, Qt::darkRed};
        // With no text and no coordinates, not even the empty box is drawn.
        QTest::newRow("nothing to show") << QString() << false << false << QList<QColor> {};
    }

    void locationLabelStacksItsLines()
    {
        QFETCH(QString, text);
        QFETCH(bool, withLocation);
        QFETCH(bool, modelXYZ);
        QFETCH(QList<QColor>, colours);
        // The view is never shown: the overlay paints with the QPainter it is given, so no frame
        // is needed.
        m_view = std::make_unique<xQGLWidget>();
        // Lives shorter than m_view, which cleanup() destroys later. The view forgets a location
        // that is destroyed, as aDestroyedLocationIsForgotten() shows.
        ShiftedLocation location;
        if (withLocation)
            m_view->setLocation(&location);
        xqtgl::xQGLWidgetOptions& options = m_view->getOptions();
        options.setModelXYZ(modelXYZ);
        options.setGlobalXYZ(true);
        options.setGpsXY(true);

        const QColor background(40, 40, 40);
        QImage image(400, 200, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, which the search for the box could take for part of
        // it.
        image.fill(background);
        const QPoint pos(20, 180);
        QPainter painter(&image);
        m_view->paintLocationOverlay(&painter, pos, Point(1.5, -2, 3.25), text);
        // Painting must be finished before the image is read.
        painter.end();

        // The light box stands with its bottom-left corner 5 pixels above right of pos.
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Grows the rectangle to enclose the pixels of the box's exact fill colour. It
                // stays null if there are none.
                if (image.pixelColor(x, y) == QColor(250, 250, 250))
                    box |= QRect(x, y, 1, 1);
            }
        }
        if (colours.isEmpty()) {
            QVERIFY(box.isNull());
            return;
        }
        // For pos (20, 180) the left edge is expected at 25 and the bottom edge at 175, give or
        // take a pixel.
        QVERIFY(std::abs(box.left() - (pos.x() + 5)) <= 1);
        QVERIFY(std::abs(box.bottom() - (pos.y() - 5)) <= 1);
        // Each line's colour shows, the first line at the top.
        const QRect inside = box.adjusted(2, 2, -2, -2);
        double previousRow = -1.0;
        for (const QColor& colour : colours) {
            const double row = meanRowOf(image, inside, colour);
            // Starting at -1, this also fails for a missing colour, since its row of -1 is not
            // greater. Mean rows keep the test independent of the font's exact shape.
            QVERIFY2(row > previousRow, qPrintable(colour.name()));
            previousRow = row;
        }
        // Coordinate lines that should be absent must leave no pixel of their colour.
        for (const QColor& colour : {QColor(Qt::blue), QColor(Qt::darkGreen)}) {
            if (!colours.contains(colour))
                QCOMPARE(meanRowOf(image, inside, colour), -1.0);
        }
    }

    void aDestroyedLocationIsForgotten()
    {
        m_view = std::make_unique<xQGLWidget>();
        auto* location = new ShiftedLocation;
        m_view->setLocation(location);
        QCOMPARE(m_view->getLocation(), location);
        // The view holds a plain pointer and must learn of the deletion by itself; getLocation()
        // then returns null.
        delete location;
        QVERIFY(!m_view->getLocation());
        QImage image(100, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        // Would reach into the deleted object if the view still used it. The pixels are not
        // checked, so the image needs no fill.
        m_view->paintLocationOverlay(&painter, QPoint(10, 90), Point(1, 2, 3), QString());
    }

    void farFlungSceneStillDrawsWhole()
    {
        // Spacings of 1000 and 10000 over 1e9 would give a million lines each way, more than
        // the immediate arrays hold; the batches drawn after the grid would be lost.
        const int red
            = xqtgl::RenderMaterials::instance().createFlatMaterial({1.0f, 0.0f, 0.0f, 1.0f});
        m_scene->addItem(1, xFacingSquare(1.0, 1.0f, red), BoundingBox(1, 1, -1, 1, -1, 1));
        // Set apart from the item's own small box, so the grid must cover a huge area while the
        // red square stays close to the eye.
        m_scene->box = BoundingBox(0, 1e9, 0, 1e9, 0, 1);
        QVERIFY(makeView(Point(10, 0, 3)));
        xqtgl::xQGLWidgetOptions& options = m_view->getOptions();
        options.setDrawGrid(true);
        options.setGridDistanceFine(1000.0);
        options.setGridDistanceBold(10000.0);
        // The quad is drawn after the grid and through the same immediate arrays, so it is the
        // batch that would go missing if the grid filled them.
        m_view->addPainter(new QuadPainter(basic::Color4(0.0f, 0.0f, 1.0f, 1.0f),
            {{2, 0, 0.2f}, {2, 0.8f, 0.2f}, {2, 0.8f, 0.8f}, {2, 0, 0.8f}}));
        m_view->repaint();

        // This point has a negative y, while the quad covers y from 0 to 0.8, so the red square is
        // seen past the quad.
        const QPoint scene = m_view->worldToScreen(Point(1, -0.5, 0.5));
        QVERIFY2(isNear(viewPixel(*m_view, scene), {255, 0, 0}),
            describe(viewPixel(*m_view, scene)).constData());
        // The middle of the quad, which stands nearer to the eye than the square and so shows
        // blue.
        const QPoint painted = m_view->worldToScreen(Point(2, 0.4f, 0.5f));
        QVERIFY2(isNear(viewPixel(*m_view, painted), {0, 0, 255}),
            describe(viewPixel(*m_view, painted)).constData());

        int gridVertices = 0;
        for (const LineBatch& batch : lineBatches(*m_view))
            gridVertices += batch.vertices.size();
        // The upper bound is two grids, two directions, two vertices per line and at most 1001
        // lines, plus 4 vertices for the two axis lines: 8012. More than 4 shows that grid lines
        // were drawn besides the axis lines, so the grid was made coarser and not dropped.
        QVERIFY2(gridVertices > 4 && gridVertices <= 2 * 2 * 2 * 1001 + 4,
            QByteArray::number(gridVertices).constData());
    }
};

VELMAR_TEST(TestXQGLWidgetDecorations)

#include "tst_xqglwidgetdecorations.moc"
