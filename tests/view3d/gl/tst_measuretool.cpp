#include "toolsite.h"

#include <domainGeometry3DGL/measureevaluation.h>
#include <domainGeometry3DGL/measurehandler.h>

#include <basic/mathutils.h>

#include <geometry/point3d.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using domainGeometry3DGL::MeasureHandler;
using geometry3D::Point;

namespace {

constexpr int viewSize = 300;
const Point eye(8, 5, 6.5);

// A shown box |x|, |y|, |z| <= 1 with the measuring tool installed in the given mode.
struct MeasureSite : ToolSite
{
    domainGeometry3D::Surface* box = nullptr;
    MeasureHandler* tool = nullptr;

    explicit MeasureSite(int mode)
        : ToolSite(viewSize, eye)
    {
        if (!view)
            return;
        box = addBox(QStringLiteral("box"), Point(-1, -1, -1), Point(1, 1, 1));
        load();
        tool = new MeasureHandler(view.get(), site.project.get());
        view->setWidgetHandler(tool);
        tool->setMeasureMode(mode);
        redraw();
    }
    // A pixel on the top face 2 pixels inside from the corner, so that the depth under it
    // holds the box.
    QPoint nearCorner(const Point& corner) const
    {
        const QPointF towards = QPointF(pixelOf(Point(0, 0, 1)) - pixelOf(corner));
        const double length = std::hypot(towards.x(), towards.y());
        return pixelOf(corner) + (towards * (2.0 / length)).toPoint();
    }
};

bool isNearPoint(const Point& a, const Point& b, double tolerance)
{
    return geometry3D::distance(a, b) <= tolerance;
}

} // namespace

class TestMeasureTool : public QObject
{
    Q_OBJECT

private slots:
    void edgeGrid_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("fromStart");
        QTest::addColumn<double>("expected");
        // Measured from the nearer end; the remainder after the last whole step goes on.
        QTest::newRow("first half from the start") << 1.05 << 0.52 << 0.5;
        QTest::newRow("second half from the end") << 1.05 << 0.62 << 0.65;
        QTest::newRow("remainder piece") << 1.05 << 1.02 << 1.05;
        QTest::newRow("before the start") << 1.05 << -0.3 << 0.0;
        QTest::newRow("beyond the end") << 1.05 << 1.3 << 1.05;
        // An edge shorter than a step has no whole step: points go to the nearer end.
        QTest::newRow("short edge near the start") << 0.05 << 0.01 << 0.0;
        QTest::newRow("short edge near the end") << 0.05 << 0.04 << 0.05;
    }
    void edgeGrid()
    {
        QFETCH(double, length);
        QFETCH(double, fromStart);
        QFETCH(double, expected);
        const Point start(2, 1, 0);
        const Point direction = Point(3, 4, 0) / 5.0;
        const Point snapped
            = domainGeometry3DGL::snapToEdgeGrid(start + direction * fromStart + Point(0, 0, 0.01),
                start, start + direction * length, 0.1);
        QVERIFY2(isNearPoint(snapped, start + direction * expected, 1e-9),
            qPrintable(QString::number(geometry3D::distance(snapped, start))));
    }

    void stationGrid()
    {
        QCOMPARE(domainGeometry3DGL::snapStation(123.4, 5.0), 125.0);
        QCOMPARE(domainGeometry3DGL::snapStation(123.4, 0.0), 123.4);
    }

    void newToolSnapsToVerticesInLinesMode()
    {
        ToolSite site(64, eye);
        if (!site.view)
            QSKIP("no X server");
        MeasureHandler tool(site.view.get(), site.site.project.get());
        QCOMPARE(tool.measureMode(), int(MeasureHandler::Lines));
        QCOMPARE(tool.searchThread()->getSearchMode(), 1);
        QTRY_VERIFY(tool.searchThread()->isRunning());
        tool.setMeasureMode(MeasureHandler::Lines);
        QCOMPARE(tool.searchThread()->getSearchMode(), 1);
        tool.setMeasureMode(MeasureHandler::Faces);
        QCOMPARE(tool.searchThread()->getSearchMode(), 4);
        tool.setMeasureMode(MeasureHandler::Points);
        QCOMPARE(tool.searchThread()->getSearchMode(), 7);
    }

    // Two clicks near two corners give the exact edge length.
    void measuresDistanceBetweenCorners()
    {
        MeasureSite site(MeasureHandler::Lines);
        if (!site.view)
            QSKIP("no X server");
        site.click(site.nearCorner(Point(1, -1, 1)));
        QCOMPARE(site.tool->foundPointType(), domainGeometry3DGL::ptVertex);
        site.click(site.nearCorner(Point(-1, 1, 1)));
        QCOMPARE(site.tool->lineItems().size(), 1);
        const auto& line = site.tool->lineItems().first();
        QVERIFY(isNearPoint(line.start, Point(1, -1, 1), 0.0));
        QVERIFY(isNearPoint(line.end, Point(-1, 1, 1), 0.0));
        QCOMPARE(line.startElementId, QStringLiteral("box"));
        const double length = geometry3D::distance(line.start, line.end);
        QVERIFY(std::abs(length - std::sqrt(8.0)) <= 1e-9 * std::sqrt(8.0));
        QCOMPARE(site.tool->sums().length, length);
        // Backspace brings the start back as the pending first pick.
        site.key(Qt::Key_Backspace);
        QVERIFY(site.tool->lineItems().isEmpty());
        site.click(site.nearCorner(Point(1, 1, 1)));
        QCOMPARE(site.tool->lineItems().size(), 1);
        QVERIFY(isNearPoint(site.tool->lineItems().first().end, Point(1, 1, 1), 0.0));
    }

    void measuresFaceArea()
    {
        MeasureSite site(MeasureHandler::Faces);
        if (!site.view)
            QSKIP("no X server");
        const QPoint top = site.pixelOf(Point(0.2, 0.1, 1));
        site.click(top);
        QCOMPARE(site.tool->faceItems().size(), 1);
        QVERIFY(std::abs(site.tool->faceItems().first()->area() - 4.0) < 1e-9);
        QVERIFY(std::abs(site.tool->sums().length - 8.0) < 1e-9);
        // The same face twice counts once: neither again nor with one of its triangles.
        site.click(top);
        QCOMPARE(site.tool->faceItems().size(), 1);
        QCOMPARE(site.tool->pendingTriangleCount(), 0);
        site.key(Qt::Key_Backspace);
        QVERIFY(site.tool->faceItems().isEmpty());
    }

    // Three corners of the top face as a polygon: a right angle at the middle one, half the
    // face's area.
    void measuresPolygonAngleAndArea()
    {
        MeasureSite site(MeasureHandler::Polygons);
        if (!site.view)
            QSKIP("no X server");
        for (const Point& corner : {Point(1, -1, 1), Point(1, 1, 1), Point(-1, 1, 1)})
            site.click(site.nearCorner(corner));
        QCOMPARE(site.tool->polylineItems().size(), 1);
        const geometry3D::Polygon& polygon = site.tool->polylineItems().first().polygon;
        QCOMPARE(polygon.points.size(), 3);
        QCOMPARE(polygon.triangles.size(), 1);
        const double angle = 180.0
            - basic::radToDeg(
                geometry3D::angleAt(polygon.points[0], polygon.points[1], polygon.points[2]));
        QVERIFY2(std::abs(angle - 90.0) < 1e-9, qPrintable(QString::number(angle)));
        QVERIFY(std::abs(polygon.area() - 2.0) < 1e-9);
        site.key(Qt::Key_Return);
        QCOMPARE(site.tool->polylineItems().size(), 2);
        QVERIFY(std::abs(site.tool->sums().area - 2.0) < 1e-9);
        site.key(Qt::Key_Escape);
        QVERIFY(!site.tool->hasMeasureItems());
    }

    // Hovering over the middle of an edge snaps to the edge grid.
    void snapsToTheEdgeGrid()
    {
        MeasureSite site(MeasureHandler::Points);
        if (!site.view)
            QSKIP("no X server");
        const QPoint onEdge = site.pixelOf(Point(1, 0.3, 1));
        const QPoint inside = site.pixelOf(Point(0.9, 0.3, 1));
        const QPointF step = QPointF(inside - onEdge);
        site.move(onEdge + (step * (2.0 / std::hypot(step.x(), step.y()))).toPoint());
        QCOMPARE(site.tool->foundPointType(), domainGeometry3DGL::ptOnEdge);
        QVERIFY2(isNearPoint(site.tool->foundPoint(), Point(1, 0.3, 1), 1e-9),
            qPrintable(QString::number(site.tool->foundPoint().y, 'f', 6)));
        site.click(onEdge + (step * (2.0 / std::hypot(step.x(), step.y()))).toPoint());
        QCOMPARE(site.tool->pointItems().size(), 1);
    }

    // The search answers nothing once its project went, and its thread has ended.
    void searchEndsWithItsProject()
    {
        ToolSite site(64, eye);
        if (!site.view)
            QSKIP("no X server");
        auto other = std::make_unique<domainGeometry3D::Project>(&site.site.global);
        other->setView(site.view.get(), &site.view->getOptions());
        MeasureHandler tool(site.view.get(), other.get());
        QTRY_VERIFY(tool.searchThread()->isRunning());
        QSignalSpy points(
            tool.searchThread(), &domainGeometry3DGL::MeasureHandlerThread::sigFoundPoint);
        QSignalSpy nothing(
            tool.searchThread(), &domainGeometry3DGL::MeasureHandlerThread::sigFoundNothing);
        other->setView(nullptr, nullptr);
        other.reset();
        QVERIFY(!tool.searchThread()->QThread::isRunning());
        emit tool.startSearch(false, false);
        emit tool.startSearch(false, true);
        QCOMPARE(points.count() + nothing.count(), 0);
    }
};

VELMAR_TEST(TestMeasureTool)

#include "tst_measuretool.moc"
