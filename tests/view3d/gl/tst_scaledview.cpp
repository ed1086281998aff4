#include "stubscenegraph.h"
#include "viewtestsupport.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglwidget.h>
#include <xqtglData/rendermaterials.h>

#include <basic/color.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using geometry3D::Point;
using xqtgl::xQGLWidget;

Q_DECLARE_METATYPE(geometry3D::Point)

// The view on a screen that Qt scales (QT_SCALE_FACTOR, automatic scaling, dense displays):
// its frame fills the window's framebuffer, and view pixels (mouse positions) find what is
// drawn under them. CTest runs this class at the scale factors 1, 1.5 and 2; at any factor it
// checks the one it runs at.
class TestScaledView : public QObject
{
    Q_OBJECT

private:
    static constexpr quint32 squareId = 0x0a0b0c;
    static constexpr int viewSize = 120;

    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<ItemSceneGraph> m_scene;
    std::unique_ptr<xQGLWidget> m_view;

    // A red square of side 2 facing +x in the plane x = 0, seen from (10, 0, 0) on black.
    bool makeView()
    {
        const int red
            = xqtgl::RenderMaterials::instance().createFlatMaterial({1.0f, 0.0f, 0.0f, 1.0f});
        m_scene = std::make_unique<ItemSceneGraph>();
        m_scene->addItem(
            squareId, xFacingSquare(0.0, 1.0f, red), geometry3D::BoundingBox(0, 0, -1, 1, -1, 1));
        m_view = showTestView(viewSize, Point(10, 0, 0), m_scene.get());
        if (!m_view)
            return false;
        m_view->getOptions().setBgColor(basic::Color3(0.0f, 0.0f, 0.0f));
        m_view->repaint();
        m_view->makeCurrent();
        return true;
    }

    // The scale this run asked Qt for; 1 without one.
    static double expectedRatio()
    {
        bool ok = false;
        const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
        return ok ? factor : 1.0;
    }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        QVERIFY(makeView());
    }

    void cleanup()
    {
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    void theFrameFillsTheWindow()
    {
        const double ratio = expectedRatio();
        QCOMPARE(m_view->devicePixelRatioF(), ratio);
        const QSize frame = m_view->framebufferSize();
        QCOMPARE(frame, QSize(qRound(viewSize * ratio), qRound(viewSize * ratio)));
        const QImage image = m_view->grabFrameBuffer(false);
        QCOMPARE(image.size(), frame);
        // The square lies in the middle of the whole frame, not of its lower-left part.
        QCOMPARE(image.pixelColor(frame.width() / 2, frame.height() / 2), QColor(Qt::red));
        QCOMPARE(image.pixelColor(frame.width() / 4, frame.height() * 3 / 4), QColor(Qt::black));
        QCOMPARE(image.pixelColor(frame.width() * 3 / 4, frame.height() / 4), QColor(Qt::black));
    }

    // Mouse positions are view pixels: the depth under them and the pick find what is drawn
    // there, near the square's corner as well as in its middle.
    void viewPixelsFindWhatIsDrawnUnderThem_data()
    {
        QTest::addColumn<Point>("target");
        QTest::addColumn<bool>("onTheSquare");
        QTest::newRow("middle") << Point(0, 0, 0) << true;
        QTest::newRow("near the upper right corner") << Point(0, 0.85, 0.85) << true;
        QTest::newRow("beside the lower left corner") << Point(0, -1.3, -1.3) << false;
    }

    void viewPixelsFindWhatIsDrawnUnderThem()
    {
        QFETCH(Point, target);
        QFETCH(bool, onTheSquare);
        const QPoint pixel = m_view->worldToScreen(target);
        QVERIFY(QRect(0, 0, viewSize, viewSize).contains(pixel));
        bool hit = !onTheSquare;
        const Point point = m_view->getWorldPointAt(pixel.x(), pixel.y(), &hit);
        QCOMPARE(hit, onTheSquare);
        if (onTheSquare) {
            // One view pixel is about 0.07 on the square.
            QVERIFY2(isNear(point, target, 0.15), describe(point).constData());
        }
        m_view->selectAt(pixel.x(), pixel.y(), 1, 1, 0, false, true);
        QCOMPARE(
            m_scene->pickedIds, onTheSquare ? QVector<quint32> {squareId} : QVector<quint32> {});
    }
};

VELMAR_TEST(TestScaledView)

#include "tst_scaledview.moc"
