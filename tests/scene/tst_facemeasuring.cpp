/*
 * Measures distances from a surface's face to a point, a segment and another face, and checks what
 * paintSurfaceFace hands to a painter interface. The distance tests use a surface with one
 * triangle in face 0 and an empty face 1, so the expected values can be worked out by hand. The
 * painting test uses a cube and a view that records its arguments instead of drawing.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/facemeasuring.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <limits>

using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// The distance functions return this when there is nothing to measure, so a caller has to compare
// with it before using the closest points.
constexpr double noDistance = std::numeric_limits<double>::max();

// A surface of one triangle (0, 0, z), (1, 0, z), (0, 1, z) facing up, in face 0, and an
// empty face 1.
std::unique_ptr<Surface> triangleFace(double z = 0.0)
{
    // The triangles have to be set before addFace({0}) can refer to triangle 0. Faces are numbered
    // in the order they are added, which makes 2 the first index beyond the list.
    auto surface = std::make_unique<Surface>(nullptr, QStringLiteral("s"), QString());
    surface->setTriangles({Point(0, 0, z), Point(1, 0, z), Point(0, 1, z)}, {0, 1, 2}, {}, 1e-5);
    surface->addFace({0});
    surface->addEmptyFace();
    return surface;
}

bool near(const Point& a, const Point& b)
{
    return a.distance(b) < 1e-9;
}

// Records what the face painting hands to the view.
class RecordingView : public domainGeometry3D::IProjectedPainter
{
public:
    // Counts and lines add up over several calls, while points, colours and width keep the last
    // call's values. A case that expects exact counts therefore needs a fresh view. The points are
    // kept as a bare pointer, valid only as long as the surface.
    void drawProjectedTriangles(QPainter&, const Point* points, int pointCount,
        const QVector<geometry3D::IndexTriangle>& triangles, const QColor& colour) override
    {
        this->points = points;
        this->pointCount = pointCount;
        triangleCount += triangles.size();
        fill = colour;
    }
    void drawProjectedLines(QPainter&, const Point*, int,
        const QVector<geometry3D::IndexEdge>& lines, const QColor& colour, double width) override
    {
        this->lines += lines;
        outline = colour;
        this->width = width;
    }

    const Point* points = nullptr;
    int pointCount = 0;
    int triangleCount = 0;
    QColor fill;
    QVector<geometry3D::IndexEdge> lines;
    QColor outline;
    double width = 0.0;
};

} // namespace

class TestFaceMeasuring : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void pointToFace_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<double>("distance");
        QTest::addColumn<Point>("closest");
        QTest::newRow("above the middle") << Point(0.25, 0.25, 2) << 2.0 << Point(0.25, 0.25, 0);
        QTest::newRow("beside a corner") << Point(2, 0, 0) << 1.0 << Point(1, 0, 0);
        // The nearest point lies on the side y = 0, 3 away in y and 4 in z, which gives 5.
        QTest::newRow("beside a side") << Point(0.5, -3, 4) << 5.0 << Point(0.5, 0, 0);
    }
    void pointToFace()
    {
        QFETCH(Point, point);
        QFETCH(double, distance);
        QFETCH(Point, closest);
        const auto surface = triangleFace();
        Point found;
        QCOMPARE(domainGeometry3D::distanceToFace(point, surface.get(), 0, found), distance);
        QVERIFY(near(found, closest));
    }

    void nothingToMeasureGivesTheLargestDouble_data()
    {
        QTest::addColumn<int>("face");
        QTest::newRow("empty face") << 1;
        QTest::newRow("face beyond the list") << 2;
        QTest::newRow("negative face") << -1;
    }
    void nothingToMeasureGivesTheLargestDouble()
    {
        QFETCH(int, face);
        const auto surface = triangleFace();
        // This point lies away from the triangle, so a closest point written despite the missing
        // result would show up in the comparison below.
        const Point untouched(7, 7, 7);
        Point a = untouched;
        Point b = untouched;
        QCOMPARE(
            domainGeometry3D::distanceToFace(Point(0, 0, 1), surface.get(), face, a), noDistance);
        QCOMPARE(
            surface->distanceFaceToSegment(face, Point(0, 0, 1), Point(1, 1, 1), a, b), noDistance);
        // The invalid face is tried on either side, first as the measured surface's own and then
        // as the other one's.
        QCOMPARE(surface->distanceFaceToFace(face, surface.get(), 0, a, b), noDistance);
        QCOMPARE(surface->distanceFaceToFace(0, surface.get(), face, a, b), noDistance);
        QCOMPARE(a, untouched);
        QCOMPARE(b, untouched);
        QCOMPARE(domainGeometry3D::distanceToFace(Point(0, 0, 1), nullptr, 0, a), noDistance);
        QCOMPARE(surface->distanceFaceToFace(0, nullptr, 0, a, b), noDistance);
    }

    void segmentToFace_data()
    {
        QTest::addColumn<Point>("start");
        QTest::addColumn<Point>("end");
        QTest::addColumn<double>("distance");
        QTest::addColumn<Point>("onFace");
        QTest::addColumn<Point>("onSegment");
        // Both ends lie over the triangle, so the lower one decides: its height 2 is the distance.
        QTest::newRow("both ends above") << Point(0.3, 0.3, 5) << Point(0.2, 0.2, 2) << 2.0
                                         << Point(0.2, 0.2, 0) << Point(0.2, 0.2, 2);
        // The segment runs along x = 2 at height 0.5. Its nearest point to the corner (1, 0, 0) is
        // (2, 0, 0.5), which gives sqrt(1 + 0.25).
        QTest::newRow("passing beside") << Point(2, -1, 0.5) << Point(2, 2, 0.5) << std::sqrt(1.25)
                                        << Point(1, 0, 0) << Point(2, 0, 0.5);
        // The end beyond the face makes the sides count; the dropped start stays nearer.
        QTest::newRow("one end above, one beside")
            << Point(0.2, 0.2, 0.5) << Point(3, 0.2, 2) << 0.5 << Point(0.2, 0.2, 0)
            << Point(0.2, 0.2, 0.5);
        // Start and end coincide, so the segment has length 0 and has to be measured like a single
        // point.
        QTest::newRow("a point beside")
            << Point(2, 0, 0) << Point(2, 0, 0) << 1.0 << Point(1, 0, 0) << Point(2, 0, 0);
    }
    void segmentToFace()
    {
        QFETCH(Point, start);
        QFETCH(Point, end);
        QFETCH(double, distance);
        QFETCH(Point, onFace);
        QFETCH(Point, onSegment);
        const auto surface = triangleFace();
        Point face;
        Point segment;
        const double found = surface->distanceFaceToSegment(0, start, end, face, segment);
        QVERIFY2(std::fabs(found - distance) < 1e-9, qPrintable(QString::number(found)));
        QVERIFY(near(face, onFace));
        QVERIFY(near(segment, onSegment));
    }

    void parallelFacesOneMetreApart()
    {
        const auto lower = triangleFace(0.0);
        const auto upper = triangleFace(1.0);
        Point onLower;
        Point onUpper;
        QCOMPARE(lower->distanceFaceToFace(0, upper.get(), 0, onLower, onUpper), 1.0);
        QCOMPARE(onLower.z, 0.0);
        QCOMPARE(onUpper.z, 1.0);
        // Parallel faces have many closest pairs, so the test does not expect a particular one; it
        // only asks that the two points lie directly above each other.
        QCOMPARE(onLower.x, onUpper.x);
        QCOMPARE(onLower.y, onUpper.y);
    }

    void paintingFillsTheFaceAndDrawsItsBoundary()
    {
        auto cube = meshFixtures::cubeAt(0, 0, 0);
        cube->computeFaces(15);
        QImage image(8, 8, QImage::Format_ARGB32);
        // The interface requires a painter, though the recording view ignores it. It is declared
        // after the image so that it is destroyed first, as a QPainter must not outlive its
        // device.
        QPainter painter(&image);

        RecordingView view;
        domainGeometry3D::paintSurfaceFace(
            view, painter, cube.get(), 0, Qt::red, true, Qt::blue, 3.0);
        QCOMPARE(view.triangleCount, 2);
        QCOMPARE(view.fill, QColor(Qt::red));
        // The view gets the surface's own vertex array, all 8 corners and not just the 4 of this
        // face, so the triangle and line indices are those of the whole surface.
        QCOMPARE(view.points, cube->getVertex(0));
        QCOMPARE(view.pointCount, 8);
        // The square's four sides; the diagonal is shared.
        QCOMPARE(view.lines.size(), 4);
        QCOMPARE(view.outline, QColor(Qt::blue));
        QCOMPARE(view.width, 3.0);

        // With the outline switched off the fill stays the same and no lines are handed over,
        // whatever the outline colour and width.
        RecordingView plain;
        domainGeometry3D::paintSurfaceFace(
            plain, painter, cube.get(), 0, Qt::red, false, Qt::blue, 3.0);
        QCOMPARE(plain.triangleCount, 2);
        QVERIFY(plain.lines.isEmpty());

        // Face 6 is one past the cube's six faces, and the second call passes no surface. Both
        // share one view because neither may add anything to its counts.
        RecordingView none;
        domainGeometry3D::paintSurfaceFace(
            none, painter, cube.get(), 6, Qt::red, true, Qt::blue, 3.0);
        domainGeometry3D::paintSurfaceFace(none, painter, nullptr, 0, Qt::red, true, Qt::blue, 3.0);
        QCOMPARE(none.triangleCount, 0);
        QVERIFY(none.lines.isEmpty());
    }
};

VELMAR_TEST(TestFaceMeasuring)
#include "tst_facemeasuring.moc"
