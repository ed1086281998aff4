/*
 * Runs helpers that draw 3D content through a QPainter on an in-memory QImage and judges them by
 * the resulting pixels. A live view is set up before each test to supply the camera: the helpers
 * receive it, and worldToScreen of the same view tells the test where a world point must land in
 * the image. Image and view therefore share one side length. The backend must exist before the
 * view, the view is exposed and repainted before a test draws, and it is destroyed ahead of the
 * backend.
 */
#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqgldrawing.h>
#include <xqtgl/xqglwidget.h>

#include <geometry/polygon3d.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <memory>

using geometry3D::Point;
using xqtgl::xQGLWidget;

// Data table columns hold their values as QVariant, so addColumn and QFETCH need Point to be a
// type the meta-object system knows.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

const QColor background(40, 40, 40);

int countPixels(const QImage& image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, so pixels are matched on red, green and blue alone.
            if ((image.pixel(x, y) & 0xffffff) == (color & 0xffffff))
                ++count;
        }
    }
    return count;
}

} // namespace

// The drawing helpers that project world points with a view looking from (10, 0, 0) at the
// origin.
class TestXQGLDrawingProjected : public QObject
{
    Q_OBJECT

private:
    static constexpr int viewSize = 128;

    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<xQGLWidget> m_view;

    QImage blankImage() const
    {
        QImage image(viewSize, viewSize, QImage::Format_ARGB32);
        image.fill(background);
        return image;
    }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_view = std::make_unique<xQGLWidget>();
        m_view->resize(viewSize, viewSize);
        m_view->getCamera().setEye(Point(10, 0, 0));
        m_view->getCamera().setPointOfInterest(Point(0, 0, 0));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->repaint();
    }

    void cleanup()
    {
        m_view.reset();
        m_backend.reset();
    }

    void trianglesAreCutAtTheNearPlane_data()
    {
        QTest::addColumn<Point>("a");
        QTest::addColumn<Point>("b");
        QTest::addColumn<Point>("c");
        QTest::addColumn<Point>("inside");
        QTest::addColumn<bool>("drawn");

        QTest::newRow("in front") << Point(0, -1, -1) << Point(0, 1, -1) << Point(0, 0, 1)
                                  << Point(0, 0, 0) << true;
        QTest::newRow("wholly behind")
            << Point(12, -1, -1) << Point(12, 1, -1) << Point(12, 0, 1) << Point(12, 0, 0) << false;
        // Corner c at x = 20 lies behind the eye at x = 10, so the near plane cuts the triangle.
        // The probe lies on the part that is left: in the plane z = -1 the triangle still reaches
        // from y = -0.95 to y = 0.95 at x = 1.
        QTest::newRow("one corner behind")
            << Point(0, -1, -1) << Point(0, 1, -1) << Point(20, 0, -1) << Point(1, 0, -1) << true;
    }

    void trianglesAreCutAtTheNearPlane()
    {
        QFETCH(Point, a);
        QFETCH(Point, b);
        QFETCH(Point, c);
        QFETCH(Point, inside);
        QFETCH(bool, drawn);

        QImage image = blankImage();
        QPainter painter(&image);
        const Point points[3] = {a, b, c};
        const int triple[3] = {0, 1, 2};
        xqtgl::drawProjectedTriangles(m_view.get(), &painter, points, 3, triple, 1, Qt::red);
        painter.end();

        // Comparing with the flag tests both directions: a row with drawn false demands that not
        // one red pixel appears, and its inside point is then left unread.
        QCOMPARE(countPixels(image, qRgb(255, 0, 0)) > 0, drawn);
        if (drawn) {
            const QPoint pixel = m_view->worldToScreen(inside);
            QCOMPARE(image.pixel(pixel) & 0xffffff, qRgb(255, 0, 0) & 0xffffff);
        }
    }

    void measuredFaceShowsOpenEdgesAndCentredLabel()
    {
        geometry3D::Mesh mesh;
        mesh.setPointsAndTriangles(
            {Point(0, -3, -3), Point(0, 3, -3), Point(0, 3, 3), Point(0, -3, 3)},
            {{0, 1, 2}, {0, 2, 3}});
        QImage image = blankImage();
        QPainter painter(&image);
        xqtgl::drawMeasureFaces(m_view.get(), &painter, mesh, Qt::red, Qt::green, 3);
        painter.end();

        QVERIFY(countPixels(image, qRgb(255, 0, 0)) > 0);
        QVERIFY(countPixels(image, qRgb(0, 255, 0)) > 0);
        // The label box is centred on the face.
        const QPoint centre = m_view->worldToScreen(Point(0, 0, 0));
        QRect fill;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if ((image.pixel(x, y) & 0xffffff) == (qRgb(250, 250, 250) & 0xffffff))
                    fill |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!fill.isEmpty());
        QVERIFY(qAbs(fill.center().y() - centre.y()) <= 4);
        // Text may be wider than the 128 pixel image. The box then fills it from side to side, and
        // a width of at least 126 is accepted in place of containing the centre.
        QVERIFY(fill.contains(centre) || fill.width() >= image.width() - 2);
    }

    void foundFaceOutlineMarksEveryCorner()
    {
        const Point a(0, -1, -1);
        const Point b(0, 1, -1);
        const Point c(0, 0, 1);
        QImage image = blankImage();
        QPainter painter(&image);
        xqtgl::drawFoundFace(m_view.get(), &painter, {&a, &b, &c}, false, Qt::red, 1);
        painter.end();

        for (const Point* p : {&a, &b, &c}) {
            const QPoint pixel = m_view->worldToScreen(*p);
            // The corner marks are blue although the face is drawn in red, so a pixel just off the
            // projected corner tells the mark from the outline.
            QCOMPARE(image.pixel(pixel + QPoint(2, 2)) & 0xffffff, qRgb(0, 0, 255) & 0xffffff);
        }
    }
};

VELMAR_TEST(TestXQGLDrawingProjected)

#include "tst_xqgldrawingprojected.moc"
