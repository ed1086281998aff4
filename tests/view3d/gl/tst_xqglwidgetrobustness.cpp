#include "viewtestsupport.h"

#include <xqtgl/measuredimension.h>
#include <xqtgl/measureitemspainter.h>
#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglpainter.h>
#include <xqtgl/xqglwidget.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QtTest>

#include <cmath>
#include <memory>

using geometry3D::Point;
using xqtgl::xQGLWidget;

namespace {

// Counts its passes; draws nothing.
class CountingPainter : public xqtgl::xQGLPainter
{
public:
    void paintGL(xqtgl::RenderCommands*, xqtgl::xQGLWidgetOptions*) override { ++passes; }
    void paintGLFast(xqtgl::RenderCommands*, xqtgl::xQGLWidgetOptions*) override { ++passes; }
    int passes = 0;
};

// A view whose Qt resize hook the test calls itself.
class ResizableView : public xQGLWidget
{
public:
    using xQGLWidget::resizeGL;
};

bool isFinite(const xqtgl::Matrix4& m)
{
    for (const float value : m) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(geometry3D::Point)

// Painters that go before the view, collapsed views, points that project beside the eye,
// views without a frame and fits of a point. The shown views look from (0, 0.1, 10) down at
// the origin.
class TestXQGLWidgetRobustness : public QObject
{
    Q_OBJECT

private:
    static constexpr int viewSize = 200;

    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
    }

    void cleanup() { m_backend.reset(); }

    void aPainterDeletedElsewhereLeavesTheView()
    {
        auto view = showTestView(viewSize, Point(0, 0.1, 10), nullptr);
        QVERIFY(view);
        auto* gone = new CountingPainter;
        auto* kept = new CountingPainter;
        QPointer<CountingPainter> keptWatch(kept);
        view->addPainter(gone);
        view->addPainter(kept);
        delete gone;
        QCOMPARE(view->getPainters(), QList<xqtgl::xQGLPainter*> {kept});
        view->repaint();
        QCOMPARE(kept->passes, 1);
        // A painter taken out is the caller's again: its deletion no longer concerns the view.
        view->removePainter(kept);
        view->addPainter(kept);
        view.reset();
        QVERIFY(keptWatch.isNull());
    }

    void aCollapsedViewKeepsAFiniteProjection_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("orthographic");
        QTest::newRow("no width") << 0 << 100 << false;
        QTest::newRow("no height") << 100 << 0 << false;
        QTest::newRow("no width, orthographic") << 0 << 100 << true;
    }

    void aCollapsedViewKeepsAFiniteProjection()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, orthographic);
        ResizableView view;
        view.getCamera().setProjection(orthographic ? 1 : 0);
        view.resizeGL(200, 100);
        QCOMPARE(view.getCamera().getAspectRatio(), 2.0);
        view.resizeGL(width, height);
        QCOMPARE(view.getCamera().getAspectRatio(), 2.0);
        QVERIFY(isFinite(view.projectionMatrix()));
        // The diagonal view takes the view's ratio too.
        view.resize(width, height);
        view.viewXY();
        QCOMPARE(view.getCamera().getAspectRatio(), 2.0);
        QVERIFY(isFinite(view.projectionMatrix()));
    }

    void pointsBesideTheEyeMapToPixelsInRange()
    {
        auto view = showTestView(viewSize, Point(0, 0.1, 10), nullptr);
        QVERIFY(view);
        view->repaint();
        // In the plane of the eye across the view direction, and the eye itself.
        for (const Point& p : {Point(5, 0.1, 10), Point(-5, 0.1, 10), Point(0, 0.1, 10)}) {
            const QPoint pixel = view->worldToScreen(p);
            QVERIFY2(std::abs(qint64(pixel.x())) < (qint64(1) << 30)
                    && std::abs(qint64(pixel.y())) < (qint64(1) << 30),
                describe(p).constData());
        }
    }

    void aDimensionReachingBesideTheEyeIsDrawn()
    {
        auto view = showTestView(viewSize, Point(0, 0.1, 10), nullptr);
        QVERIFY(view);
        view->repaint();
        // One end far left in front of the camera, the other beside the eye.
        const xqtgl::MeasureDimension dimension(Point(-100, 0, 0), Point(5, 0.1, 10));
        QImage image(viewSize, viewSize, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        dimension.paint(view.get(), &painter);
        painter.end();
        QImage blank(image.size(), image.format());
        blank.fill(Qt::white);
        QVERIFY(image != blank);
        view->getMeasureItemsPainter()->items().appendLine(
            geometry3D::Line(Point(-100, 0, 0), Point(5, 0.1, 10)));
        view->getMeasureItemsPainter()->items().appendDimension(dimension);
        view->repaint();
    }

    // A view of no size has no frame: nothing is written and the clipboard keeps its text.
    void aViewWithoutAFrameLeavesFilesAndClipboard()
    {
        testSupport::TempFolder folder;
        const QString png = folder.filePath(QStringLiteral("view.png"));
        const QString pdf = folder.writeFile(QStringLiteral("view.pdf"), "earlier");
        QApplication::clipboard()->setText(QStringLiteral("earlier"));
        xQGLWidget view;
        view.resize(0, 0);
        QVERIFY(!view.savePixmap(png));
        QVERIFY(!QFile::exists(png));
        QVERIFY(view.getViewAsBase64().isEmpty());
        view.saveScreenshotAsPdf(pdf);
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("earlier"));
        view.copyToClippboard();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("earlier"));
    }

    // The fit of a point or of a box smaller than the camera's least eye distance keeps the view
    // direction and looks at the box from the distance that shows a half height of 1.
    void fittingAPointLooksAtIt_data()
    {
        QTest::addColumn<Point>("size");
        QTest::newRow("point") << Point(0, 0, 0);
        QTest::newRow("millimetre") << Point(0.001, 0.001, 0.001);
    }

    void fittingAPointLooksAtIt()
    {
        QFETCH(Point, size);
        xQGLWidget view;
        xqtgl::xQGLCamera& camera = view.getCamera();
        const Point before = camera.getDirection().normalized();
        const Point low(3, 3, 3);
        const geometry3D::BoundingBox box(low, low + size);
        view.zoomBoundingBox(box);
        QVERIFY2(isNear(camera.getPointOfInterest(), box.center(), 1e-6),
            describe(camera.getPointOfInterest()).constData());
        QVERIFY(isNear(camera.getDirection().normalized(), before, 1e-6));
        QCOMPARE(camera.getDirection().length(), 1.0 / std::tan(camera.getAngle() * M_PI / 360.0));
    }
};

VELMAR_TEST(TestXQGLWidgetRobustness)
#include "tst_xqglwidgetrobustness.moc"
