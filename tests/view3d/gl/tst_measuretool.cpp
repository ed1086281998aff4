/*
 * Checks the measuring tool at two levels. The functions for the edge grid, for stations and for
 * distances to a face are called directly and compared with values worked out here, without a
 * view. The other tests build a ToolSite, aim clicks, moves and keys at pixels projected from
 * known 3D points, and read back the items and sums the tool has gathered. A test that picks has
 * to load its box, install the tool, set the mode and redraw first, and it skips itself when there
 * is no view. Two tests watch the tool's search thread, one of them its end.
 */
#include "toolsite.h"

#include <domainGeometry3DGL/measureevaluation.h>
#include <domainGeometry3DGL/measurehandler.h>

#include <domainGeometry3D/surface.h>

#include <basic/mathutils.h>

#include <geometry/point3d.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using domainGeometry3DGL::MeasureHandler;
using geometry3D::Point;

namespace {

constexpr int viewSize = 300;
// The eye lies beyond 1 on all three axes, so the faces x = 1, y = 1 and z = 1 of the box are in
// view, and with them the four corners of the top face that the tests pick.
const Point eye(8, 5, 6.5);

// A shown box |x|, |y|, |z| <= 1 with the measuring tool installed in the given mode.
struct MeasureSite : ToolSite
{
    domainGeometry3D::Surface* box = nullptr;
    MeasureHandler* tool = nullptr;

    // Without a view the constructor stops early and leaves box and tool null, so a test has to
    // check view before it touches either of them.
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
        // Drawn last, after the load and the mode change, so that the first pick finds the box in
        // the frame.
        redraw();
    }
    // A pixel on the top face 2 pixels inside from the corner, so that the depth under it
    // holds the box.
    QPoint nearCorner(const Point& corner) const
    {
        // Steps from the corner towards the middle of the top face in pixels. If the middle is
        // (60, 80) pixels away, the length is 100 and the factor 0.02, which gives (1.2, 1.6),
        // rounded to (1, 2). The corner must not project onto the middle itself, since the length
        // would then be zero.
        const QPointF towards = QPointF(pixelOf(Point(0, 0, 1)) - pixelOf(corner));
        const double length = std::hypot(towards.x(), towards.y());
        return pixelOf(corner) + (towards * (2.0 / length)).toPoint();
    }
};

// The bound is inclusive, so a tolerance of 0.0 can be met and asks for exactly the same point.
// The vertex tests use this to show that a pick returns the corner itself and not a position
// computed from the pixel.
bool isNearPoint(const Point& a, const Point& b, double tolerance)
{
    return geometry3D::distance(a, b) <= tolerance;
}

// A surface whose face 0 is the quadrilateral of the four corners (two triangles).
std::unique_ptr<domainGeometry3D::Surface> quadFace(const QVector<Point>& corners)
{
    auto surface
        = std::make_unique<domainGeometry3D::Surface>(nullptr, QStringLiteral("q"), QString());
    // The corners have to run around the outline, because the triangles 0-1-2 and 0-2-3 share the
    // diagonal from corner 0 to corner 2.
    surface->setTriangles(corners, {0, 1, 2, 0, 2, 3}, {}, 1e-5);
    // Both triangles go into one face, the first of the surface, which is the index 0 that
    // faceEntity stores.
    surface->addFace({0, 1});
    return surface;
}

// The points of the quadrilateral on a grid of 40 x 40 steps.
QVector<Point> quadSamples(const QVector<Point>& c)
{
    // Gives 41 x 41 = 1681 points, borders included. They are spanned from corner 0 along its two
    // sides and corner 2 is not read, so the samples cover the quadrilateral only if it is a
    // parallelogram, as both shapes in the test data are.
    QVector<Point> samples;
    constexpr int steps = 40;
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            const double u = double(i) / steps;
            const double v = double(j) / steps;
            samples.append(c[0] + (c[1] - c[0]) * u + (c[3] - c[0]) * v);
        }
    }
    return samples;
}

// Gives 41 points with both ends included; the middle of the segment is the sample i = 20, which
// the edge crossing the plane beside the face needs.
QVector<Point> segmentSamples(const Point& a, const Point& b)
{
    QVector<Point> samples;
    for (int i = 0; i <= 40; ++i)
        samples.append(a + (b - a) * (i / 40.0));
    return samples;
}

// Compares every pair, up to 1681 x 1681 for two faces. The result is an upper bound for the true
// distance and equals it only when the nearest points are themselves samples, so new test data
// must be chosen that way. An empty list gives the largest double.
double bruteDistance(const QVector<Point>& from, const QVector<Point>& to)
{
    double best = std::numeric_limits<double>::max();
    for (const Point& p : from) {
        for (const Point& q : to)
            best = std::min(best, geometry3D::distance(p, q));
    }
    return best;
}

using Entity = domainGeometry3DGL::MeasureEntity;

// The entity keeps a plain pointer, so the surface has to outlive it. The normal follows the order
// of the corners: for the unit square (1, 0, 0) x (1, 1, 0) gives (0, 0, 1).
Entity faceEntity(const domainGeometry3D::Surface* surface, const QVector<Point>& corners)
{
    Entity face;
    face.kind = Entity::FaceKind;
    face.point = corners[0];
    face.normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]).normalized();
    face.surface = surface;
    face.face = 0;
    return face;
}

Entity edgeEntity(const Point& a, const Point& b)
{
    Entity edge;
    edge.kind = Entity::EdgeKind;
    edge.point = Point::midpoint(a, b);
    edge.edgeStart = a;
    edge.edgeEnd = b;
    return edge;
}

// The kind is left as a new entity has it, so the point rows of the test depend on that default.
Entity pointEntity(const Point& p)
{
    Entity point;
    point.point = p;
    return point;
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
        // The point is 1.05 - 0.62 = 0.43 from the end, which rounds to 0.4, so the result is 0.65
        // and not the 0.6 that counting from the start would give.
        QTest::newRow("second half from the end") << 1.05 << 0.62 << 0.65;
        // At 0.03 from the end this rounds to zero steps and lands on the end itself, although
        // 1.05 is no multiple of 0.1.
        QTest::newRow("remainder piece") << 1.05 << 1.02 << 1.05;
        // Positions outside the edge are held to its ends: here -0.3 becomes 0, in the next row
        // 1.3 becomes 1.05.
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
        // The vector (3, 4, 0) has length 5, so this is the unit vector (0.6, 0.8, 0) and
        // fromStart counts in true lengths.
        const Point direction = Point(3, 4, 0) / 5.0;
        // The point is lifted 0.01 off the edge at a right angle. The result has to lie on the
        // edge within 1e-9, so the lift must be projected away before the rounding along the edge.
        const Point snapped
            = domainGeometry3DGL::snapToEdgeGrid(start + direction * fromStart + Point(0, 0, 0.01),
                start, start + direction * length, 0.1);
        QVERIFY2(isNearPoint(snapped, start + direction * expected, 1e-9),
            qPrintable(QString::number(geometry3D::distance(snapped, start))));
    }

    void stationGrid()
    {
        // 123.4 / 5 = 24.68 rounds to 25 steps, hence 125 and not 120.
        QCOMPARE(domainGeometry3DGL::snapStation(123.4, 5.0), 125.0);
        // A step of zero means no grid and returns the station unchanged.
        QCOMPARE(domainGeometry3DGL::snapStation(123.4, 0.0), 123.4);
    }

    // Distances to a face are to the face itself, not to its plane; the reference is the
    // nearest pair of a fine grid of points on both.
    void distanceToAFace_data()
    {
        QTest::addColumn<QVector<Point>>("other");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("firstIsFace");
        QTest::addColumn<bool>("valid");
        // The nearest point of the square is (1, 0.5, 0), so the distance is sqrt(4 * 4 + 3 * 3) =
        // 5, while the plane is only 3 away.
        QTest::newRow("point beside, 5 m")
            << QVector<Point> {Point(5, 0.5, 3)} << "point" << true << true;
        // The edge crosses the plane z = 0 at its middle (5, 1, 0), where the distance to the
        // plane is 0 but the square ends at x = 1, 4 away.
        QTest::newRow("edge through the plane 4 m beside")
            << QVector<Point> {Point(5, 0.5, -1), Point(5, 1.5, 1)} << "edge" << true << true;
        // The same pair in the other order must give the same distance, with the nearest points
        // still reported on the right sides.
        QTest::newRow("edge beside, the edge first")
            << QVector<Point> {Point(5, 0.5, -1), Point(5, 1.5, 1)} << "edge" << false << true;
        // The nearest point is the start of the edge, 2 above (0.2, 0.3, 0) in the square. Both
        // coordinates are multiples of 1/40, so the reference grid hits that point.
        QTest::newRow("edge above, slanting")
            << QVector<Point> {Point(0.2, 0.3, 2), Point(3, 0.8, 4)} << "edge" << true << true;
        // The edge meets the square at (0.55, 0.5, 0), inside it, and such a pair has no valid
        // distance.
        QTest::newRow("edge through the face")
            << QVector<Point> {Point(0.5, 0.5, -1), Point(0.6, 0.5, 1)} << "edge" << true << false;
        // The nearest side of this face is the line x = 5, z = -1, which is sqrt(4 * 4 + 1) =
        // 4.123 from the side x = 1 of the square.
        QTest::newRow("sloping face beside")
            << QVector<Point> {Point(5, 0, -1), Point(5, 1, -1), Point(7, 1, 1), Point(7, 0, 1)}
            << "face" << true << true;
    }
    void distanceToAFace()
    {
        QFETCH(QVector<Point>, other);
        QFETCH(QString, kind);
        QFETCH(bool, firstIsFace);
        QFETCH(bool, valid);
        const QVector<Point> square {
            Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)};
        const auto surface = quadFace(square);
        const Entity face = faceEntity(surface.get(), square);
        Entity entity;
        // Declared out here and not in the branch, because entity points to this surface until the
        // distance is measured.
        std::unique_ptr<domainGeometry3D::Surface> otherSurface;
        QVector<Point> otherSamples;
        if (kind == QLatin1String("point")) {
            entity = pointEntity(other[0]);
            otherSamples = other;
        } else if (kind == QLatin1String("edge")) {
            entity = edgeEntity(other[0], other[1]);
            otherSamples = segmentSamples(other[0], other[1]);
        } else {
            otherSurface = quadFace(other);
            entity = faceEntity(otherSurface.get(), other);
            // The middle of the sloping face, as if picked there. Measuring from the picked point
            // would give 5 instead of 4.123, so the row shows that the whole face counts.
            entity.point = Point(6, 0.5, 0);
            otherSamples = quadSamples(other);
        }
        const domainGeometry3DGL::MeasureDistance result = firstIsFace
            ? domainGeometry3DGL::measureDistance(face, entity, false)
            : domainGeometry3DGL::measureDistance(entity, face, false);
        QCOMPARE(result.valid, valid);
        // The distance and the two points are not looked at when the result is invalid.
        if (!valid)
            return;
        const double reference = bruteDistance(quadSamples(square), otherSamples);
        QVERIFY2(std::fabs(result.distance - reference) < 1e-9,
            qPrintable(QStringLiteral("%1 against %2").arg(result.distance).arg(reference)));
        // The two reported points have to be as far apart as the reported distance, so that a line
        // drawn between them fits its number.
        QVERIFY(
            std::fabs(geometry3D::distance(result.onFirst, result.onCurrent) - reference) < 1e-9);
    }

    void newToolSnapsToVerticesInLinesMode()
    {
        ToolSite site(64, eye);
        if (!site.view)
            QSKIP("no X server");
        // Declared after the site, so it is destroyed first, while the view and the project it was
        // given still exist.
        MeasureHandler tool(site.view.get(), site.site.project.get());
        QCOMPARE(tool.measureMode(), int(MeasureHandler::Lines));
        QCOMPARE(tool.searchThread()->getSearchMode(), 1);
        // The thread starts on its own time, so the check is repeated until it runs or the time is
        // up.
        QTRY_VERIFY(tool.searchThread()->isRunning());
        // Setting the mode the tool already has must leave the search mode as it was after
        // construction.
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
        // Not to be used after the Backspace below, which empties the list; the length is copied
        // out before that.
        const auto& line = site.tool->lineItems().first();
        QVERIFY(isNearPoint(line.start, Point(1, -1, 1), 0.0));
        QVERIFY(isNearPoint(line.end, Point(-1, 1, 1), 0.0));
        QCOMPARE(line.startElementId, QStringLiteral("box"));
        const double length = geometry3D::distance(line.start, line.end);
        // The two corners are opposite ones of the top face, (-2, 2, 0) apart, so the line is its
        // diagonal, sqrt(8) = 2.828.
        QVERIFY(std::abs(length - std::sqrt(8.0)) <= 1e-9 * std::sqrt(8.0));
        QCOMPARE(site.tool->sums().length, length);
        // Backspace brings the start back as the pending first pick.
        site.key(Qt::Key_Backspace);
        QVERIFY(site.tool->lineItems().isEmpty());
        site.click(site.nearCorner(Point(1, 1, 1)));
        // One click completes a line here, which shows that the first pick was still pending.
        QCOMPARE(site.tool->lineItems().size(), 1);
        QVERIFY(isNearPoint(site.tool->lineItems().first().end, Point(1, 1, 1), 0.0));
    }

    // A wall seen from the front: its far corners project beside its near ones, and the
    // measure snaps to the near corners it can see, giving the wall's exact length.
    void snapsToTheCornersInSight()
    {
        ToolSite site(viewSize, Point(0, -10, 0));
        if (!site.view)
            QSKIP("no X server");
        site.addBox(QStringLiteral("wall"), Point(-3, 0, -1.5), Point(3, 0.3, 1.5));
        site.load();
        auto* tool = new MeasureHandler(site.view.get(), site.site.project.get());
        site.view->setWidgetHandler(tool);
        tool->setMeasureMode(MeasureHandler::Lines);
        site.redraw();
        // Gives a pixel 2 pixels from the near corner towards the far one, so that both compete
        // for the snap. When the two coincide, or are 6 or more pixels apart, it returns (-1, -1),
        // which the check on x below turns into a failure.
        const auto besideTheHiddenCorner = [&site](const Point& near, const Point& far) {
            const QPointF towards = QPointF(site.pixelOf(far) - site.pixelOf(near));
            const double length = std::hypot(towards.x(), towards.y());
            return length > 0.0 && length < 6.0
                ? site.pixelOf(near) + (towards * (2.0 / length)).toPoint()
                : QPoint(-1, -1);
        };
        const QPoint left = besideTheHiddenCorner(Point(-3, 0, 1.5), Point(-3, 0.3, 1.5));
        const QPoint right = besideTheHiddenCorner(Point(3, 0, 1.5), Point(3, 0.3, 1.5));
        QVERIFY(left.x() >= 0 && right.x() >= 0);
        site.click(left);
        QCOMPARE(tool->foundPointType(), domainGeometry3DGL::ptVertex);
        // The near and far corners differ only in y, 0 against 0.3, so y is the value to print.
        QVERIFY2(isNearPoint(tool->foundPoint(), Point(-3, 0, 1.5), 0.0),
            qPrintable(QString::number(tool->foundPoint().y)));
        site.click(right);
        QCOMPARE(tool->lineItems().size(), 1);
        const auto& line = tool->lineItems().first();
        // Exact equality works because both ends must be corners on the front. With one end on a
        // far corner the length would be sqrt(36 + 0.09) = 6.0075.
        QVERIFY2(geometry3D::distance(line.start, line.end) == 6.0,
            qPrintable(QStringLiteral("%1 %2 %3 to %4 %5 %6")
                           .arg(line.start.x)
                           .arg(line.start.y)
                           .arg(line.start.z)
                           .arg(line.end.x)
                           .arg(line.end.y)
                           .arg(line.end.z)));
    }

    void measuresFaceArea()
    {
        MeasureSite site(MeasureHandler::Faces);
        if (!site.view)
            QSKIP("no X server");
        // Off both diagonals of the square, so the pixel is inside one triangle whichever way the
        // face is split.
        const QPoint top = site.pixelOf(Point(0.2, 0.1, 1));
        site.click(top);
        QCOMPARE(site.tool->faceItems().size(), 1);
        QVERIFY(std::abs(site.tool->faceItems().first()->area() - 4.0) < 1e-9);
        // For a face the length sum holds the outline, four sides of 2.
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
        // Not used after the Return key below, which adds an item to the list.
        const geometry3D::Polygon& polygon = site.tool->polylineItems().first().polygon;
        QCOMPARE(polygon.points.size(), 3);
        QCOMPARE(polygon.triangles.size(), 1);
        // The sides at the middle point (1, 1, 1) run along -y and -x, so the angle there is 90
        // degrees.
        const double angle = 180.0
            - basic::radToDeg(
                geometry3D::angleAt(polygon.points[0], polygon.points[1], polygon.points[2]));
        QVERIFY2(std::abs(angle - 90.0) < 1e-9, qPrintable(QString::number(angle)));
        QVERIFY(std::abs(polygon.area() - 2.0) < 1e-9);
        // Return ends the polygon and opens a new item behind it, hence two items while the area
        // sum stays at 2.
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
        // The expected point has to lie on the grid itself: y = 0.3 is 0.7 from the nearer corner
        // (1, 1, 1).
        const QPoint onEdge = site.pixelOf(Point(1, 0.3, 1));
        const QPoint inside = site.pixelOf(Point(0.9, 0.3, 1));
        const QPointF step = QPointF(inside - onEdge);
        // The pixel is moved 2 pixels into the top face, where there is depth to read. A pixel is
        // far coarser than 1e-9, so the match below can come only from snapping.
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
        // A second project, so that it can be destroyed while the view and the rest of the site
        // live on.
        auto other = std::make_unique<domainGeometry3D::Project>(&site.site.global);
        other->setView(site.view.get(), &site.view->getOptions());
        MeasureHandler tool(site.view.get(), other.get());
        // Waits for the thread to run first; otherwise its end below would prove nothing.
        QTRY_VERIFY(tool.searchThread()->isRunning());
        QSignalSpy points(
            tool.searchThread(), &domainGeometry3DGL::MeasureHandlerThread::sigFoundPoint);
        QSignalSpy nothing(
            tool.searchThread(), &domainGeometry3DGL::MeasureHandlerThread::sigFoundNothing);
        other->setView(nullptr, nullptr);
        other.reset();
        // Names QThread's own isRunning, so the answer is about the thread itself. There is no
        // waiting here: the thread has to be finished when the project's destructor returns.
        QVERIFY(!tool.searchThread()->QThread::isRunning());
        // The tool outlives its project, so requests for a search can still be sent and have to go
        // unanswered.
        emit tool.startSearch(false, false);
        emit tool.startSearch(false, true);
        QCOMPARE(points.count() + nothing.count(), 0);
    }
};

VELMAR_TEST(TestMeasureTool)

#include "tst_measuretool.moc"
