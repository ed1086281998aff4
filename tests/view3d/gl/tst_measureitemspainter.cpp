#include "stubscenegraph.h"
#include "textrecorder.h"

#include <xqtgl/measureitemspainter.h>
#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/viewpointmeasureitems.h>
#include <xqtgl/xqglwidget.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QtGui/qopengl.h>
#include <QtTest>

#include <memory>

using geometry3D::Line;
using geometry3D::Point;
using xqtgl::MeasureDimension;
using xqtgl::MeasureItemsPainter;
using xqtgl::xQGLWidget;

Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

constexpr int viewSize = 256;

struct Rgb
{
    int r, g, b;
};

} // namespace

// The measure items painter on a view looking from (10, 0, 0) at the origin: world y runs to
// the right and z upwards on the screen.
class TestMeasureItemsPainter : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<StubSceneGraph> m_scene;
    std::unique_ptr<xQGLWidget> m_view;

    QStringList paintedTexts(MeasureItemsPainter& painter)
    {
        TextRecorder recorder;
        QPainter qpainter(&recorder);
        painter.paint(m_view.get(), &qpainter);
        qpainter.end();
        return recorder.texts;
    }

    Rgb pixel(int x, int y)
    {
        m_view->makeCurrent();
        glReadBuffer(GL_BACK);
        uchar bytes[4] = {0, 0, 0, 0};
        xqtgl::RenderBackend::instance()->readPixels(x, viewSize - 1 - y, 1, 1, bytes);
        return {bytes[0], bytes[1], bytes[2]};
    }

    bool hasPixelNear(const QPoint& at, const QColor& colour, int radius)
    {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const Rgb found = pixel(at.x() + dx, at.y() + dy);
                if (qAbs(found.r - colour.red()) < 8 && qAbs(found.g - colour.green()) < 8
                    && qAbs(found.b - colour.blue()) < 8)
                    return true;
            }
        }
        return false;
    }

    bool pixelIs(const QPoint& at, const QColor& colour)
    {
        const Rgb found = pixel(at.x(), at.y());
        const bool near = qAbs(found.r - colour.red()) < 8 && qAbs(found.g - colour.green()) < 8
            && qAbs(found.b - colour.blue()) < 8;
        if (!near)
            qWarning("pixel %d %d: %d %d %d", at.x(), at.y(), found.r, found.g, found.b);
        return near;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_scene = std::make_unique<StubSceneGraph>();
        m_view = std::make_unique<xQGLWidget>();
        m_view->resize(viewSize, viewSize);
        m_view->getCamera().setEye(Point(10, 0, 0));
        m_view->getCamera().setPointOfInterest(Point(0, 0, 0));
        m_view->getOptions().setDrawGrid(false);
        m_view->getOptions().setDrawOrigin(false);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->setSceneGraph(m_scene.get());
        m_view->repaint();
    }

    void cleanup()
    {
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    // A measured line is drawn in every frame of the view, with its label box in the middle
    // and markers at both ends, until the painter is cleared.
    void frameDrawsLineWithLabelUntilCleared()
    {
        const QPoint onLine = m_view->worldToScreen(Point(0, -2.6, -2));
        const QPoint middle = m_view->worldToScreen(Point(0, 0, -2));
        const QPoint end = m_view->worldToScreen(Point(0, 3, -2));
        const Rgb empty = pixel(middle.x(), middle.y());
        const QColor background(empty.r, empty.g, empty.b);

        // The horizontal form's short second line keeps the label narrower than the segment.
        m_view->getOptions().setHorizontal(true);
        xqtgl::ViewpointMeasureItems set;
        set.items().appendLine(Line(Point(0, -3, -2), Point(0, 3, -2)));
        set.applyToWidget(m_view.get());
        m_view->repaint();
        QVERIFY(pixelIs(onLine, Qt::yellow));
        QVERIFY(pixelIs(middle, QColor(250, 250, 250)));
        QVERIFY(pixelIs(end + QPoint(2, 2), Qt::blue));

        m_view->getMeasureItemsPainter()->clear();
        m_view->repaint();
        QVERIFY(pixelIs(onLine, background));
        QVERIFY(pixelIs(middle, background));
    }

    void dimensionDrawsPlatesAndExtensionLine()
    {
        MeasureDimension dimension(Point(0, -3.5, 0), Point(0, 3.5, 0));
        dimension.setExtraPoint1(Point(0, -3.5, -3));
        dimension.setExtraPoint2(Point(0, 3.5, -3));
        dimension.setColour(Qt::green);
        m_view->getMeasureItemsPainter()->items().appendDimension(dimension);
        m_view->repaint();

        // The plates are squares of half size 0.35 across the y direction, outlined in blue.
        QVERIFY(hasPixelNear(m_view->worldToScreen(Point(0, -3.5, 0.35)), Qt::blue, 2));
        QVERIFY(hasPixelNear(m_view->worldToScreen(Point(0, 3.5, -0.35)), Qt::blue, 2));
        // Both extension lines in the dimension's colour: the marker at the end of the first
        // one does not leave its pen to the second.
        QVERIFY(hasPixelNear(m_view->worldToScreen(Point(0, -3.5, -1.5)), Qt::green, 4));
        QVERIFY(hasPixelNear(m_view->worldToScreen(Point(0, 3.5, -1.5)), Qt::green, 4));
        QVERIFY(hasPixelNear(m_view->worldToScreen(Point(0, 0, 0)), QColor(250, 250, 250), 0));
    }

    void polygonLabels_data()
    {
        QTest::addColumn<QVector<Point>>("points");
        QTest::addColumn<bool>("triangulated");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("two points") << QVector<Point> {Point(0, -2, -1), Point(0, 0, -1)} << false
                                    << QStringList {"[ 2.00 m ]"};
        QTest::newRow("open chain")
            << QVector<Point> {Point(0, -2, -1), Point(0, 0, -1), Point(0, 0, 2)} << false
            << QStringList {"[ 2.00 m ]", "[ 3.00 m ]", "< 90.00\u00b0", "L = 5.00 m"};
        QTest::newRow("triangle") << QVector<Point> {Point(0, 0, 0), Point(0, 3, 0), Point(0, 0, 4)}
                                  << true
                                  << QStringList {"[ 3.00 m ]", "< 90.00\u00b0", "[ 5.00 m ]",
                                         "< 53.13\u00b0", "[ 4.00 m ]", "< 36.87\u00b0",
                                         "L = 12.00 m, A = 6.00 m\u00b2"};
        QTest::newRow("small triangle")
            << QVector<Point> {Point(0, 0, 0), Point(0, 0.1, 0), Point(0, 0, 0.1)} << true
            << QStringList {"[ 0.10 m ]", "< 90.00\u00b0", "[ 0.14 m ]", "< 45.00\u00b0",
                   "[ 0.10 m ]", "< 45.00\u00b0", "L = 0.24 m"};
        // The middle corner lies behind the eye: no edge reaches it, but the summary shows.
        QTest::newRow("corner behind the eye")
            << QVector<Point> {Point(0, -2, -1), Point(20, 0, -1), Point(0, 0, 2)} << false
            << QStringList {"L = 40.32 m"};
    }

    void polygonLabels()
    {
        QFETCH(QVector<Point>, points);
        QFETCH(bool, triangulated);
        QFETCH(QStringList, texts);
        geometry3D::Polygon polygon;
        polygon.points = points;
        if (triangulated)
            polygon.triangles = {geometry3D::IndexTriangle(0, 1, 2)};
        MeasureItemsPainter painter;
        painter.items().appendPolygon(polygon);
        QCOMPARE(paintedTexts(painter), texts);
    }

    void linesAndDimensionsChooseTheirLabelForm()
    {
        MeasureItemsPainter painter;
        painter.items().appendDimension(MeasureDimension(Point(0, -1, 0), Point(0, 1, 0)));
        painter.items().appendDimension(MeasureDimension(Point(0, 1, -1), Point(0, 1, 1)));
        painter.items().appendLine(Line(Point(0, 0, 0), Point(0, 2, 0)));
        // Not drawn: one end lies behind the eye.
        painter.items().appendLine(Line(Point(0, 0, 0), Point(12, 0, 0)));
        // Lines come before dimensions; a horizontal dimension has the short label.
        const QStringList texts = paintedTexts(painter);
        QCOMPARE(texts.size(), 5);
        QCOMPARE(texts.at(0), QStringLiteral("[ 2.00 m ]"));
        QVERIFY2(texts.at(1).contains(QStringLiteral("dy -2.00")), qPrintable(texts.at(1)));
        QCOMPARE(texts.at(2), QStringLiteral("[ 2.00 m ]"));
        QCOMPARE(texts.at(3), QStringLiteral("[ 2.00 m ]"));
        QVERIFY2(texts.at(4).contains(QStringLiteral("dz -2.00")), qPrintable(texts.at(4)));

        painter.clear();
        QVERIFY(paintedTexts(painter).isEmpty());
    }
};

VELMAR_TEST(TestMeasureItemsPainter)

#include "tst_measureitemspainter.moc"
