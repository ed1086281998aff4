/*
 * Shoots rays at two triangles lying one above the other and checks which one
 * intersectSurfaceClipped reports once clipping planes have hidden some of the hits. The planes
 * come from keepAbove and keepBelow, whose normals point to the side that stays visible. A miss
 * has to leave the result at its defaults, with no hit, triangle -1 and a default point.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/surface.h>
#include <domainGeometry3D/surfacehit.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainGeometry3D::Surface;
using domainGeometry3D::SurfaceHit;
using geometry3D::Plane;
using geometry3D::Point;

namespace {

// Two unit triangles over each other, the lower one (z = 0) first, the upper one (z = 1)
// second.
std::unique_ptr<Surface> twoFloors()
{
    // The lower floor is listed first, so for a ray from above the nearest hit is not the first
    // one in the list. Simply taking the first triangle hit would fail the row without planes.
    auto surface = std::make_unique<Surface>(nullptr, QStringLiteral("s"), QString());
    surface->setTriangles({Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1),
                              Point(1, 0, 1), Point(0, 1, 1)},
        {0, 1, 2, 3, 4, 5}, {}, 1e-5);
    return surface;
}

// Keeps what lies above height z (the side the normal (0, 0, 1) points to) minus the
// offset, or below it with a downward normal.
Plane keepAbove(double z)
{
    return Plane(Point(0, 0, z), Point(0, 0, 1));
}
Plane keepBelow(double z)
{
    return Plane(Point(0, 0, z), Point(0, 0, -1));
}

// Passes through (0.2, 0.2), which lies inside both triangles because 0.2 + 0.2 is below 1. It
// meets z = 1 before z = 0.
const geometry3D::Ray downwards(Point(0.2, 0.2, 5), Point(0, 0, -1));

} // namespace

// QFETCH and addColumn carry values in a QVariant, so the type has to be known to Qt's meta-type
// system. The macro belongs at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<geometry3D::Plane>)

class TestSurfaceHit : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void nearestVisibleHit_data()
    {
        QTest::addColumn<QVector<Plane>>("planes");
        QTest::addColumn<int>("triangle");
        QTest::newRow("no planes") << QVector<Plane>() << 1;
        QTest::newRow("upper floor clipped") << QVector<Plane> {keepBelow(0.5)} << 0;
        QTest::newRow("hit on the plane") << QVector<Plane> {keepBelow(1.0)} << 1;
        // The tolerance passed below is 1e-5. The upper hit at z = 1 lies 5e-6 past this plane and
        // is kept, while in the next row it lies 2e-5 past and the lower floor is reported.
        QTest::newRow("hit 5e-6 beyond the plane") << QVector<Plane> {keepBelow(0.999995)} << 1;
        QTest::newRow("hit 2e-5 beyond the plane") << QVector<Plane> {keepBelow(0.99998)} << 0;
        QTest::newRow("planes in turn") << QVector<Plane> {keepAbove(-1), keepBelow(0.5)} << 0;
        // The first plane alone hides both floors, as z = 0 and z = 1 are below 2. A hit has to
        // pass every plane to count.
        QTest::newRow("both clipped") << QVector<Plane> {keepAbove(2), keepBelow(0.5)} << -1;
    }
    void nearestVisibleHit()
    {
        QFETCH(QVector<Plane>, planes);
        QFETCH(int, triangle);
        const auto surface = twoFloors();
        const SurfaceHit hit = domainGeometry3D::intersectSurfaceClipped(
            surface.get(), downwards, planes.constData(), planes.size(), 1e-5);
        QCOMPARE(hit.hit, triangle >= 0);
        QCOMPARE(hit.triangle, triangle);
        // The triangle number doubles as the expected height, since triangle 0 lies at z = 0 and
        // triangle 1 at z = 1.
        QCOMPARE(hit.point, triangle < 0 ? Point() : Point(0.2, 0.2, triangle));
    }

    void noHit_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<Point>("origin");
        QTest::addColumn<Point>("direction");
        QTest::newRow("empty surface") << true << Point(0.2, 0.2, 5) << Point(0, 0, -1);
        QTest::newRow("ray beside") << false << Point(2, 2, 5) << Point(0, 0, -1);
        QTest::newRow("ray away") << false << Point(0.2, 0.2, 5) << Point(0, 0, 1);
        // This ray runs within the plane of the lower triangle and straight across it, and still
        // counts as a miss.
        QTest::newRow("ray parallel") << false << Point(-1, 0.2, 0) << Point(1, 0, 0);
    }
    void noHit()
    {
        QFETCH(bool, empty);
        QFETCH(Point, origin);
        QFETCH(Point, direction);
        const std::unique_ptr<Surface> surface = empty
            ? std::make_unique<Surface>(nullptr, QStringLiteral("e"), QString())
            : twoFloors();
        const SurfaceHit hit = domainGeometry3D::intersectSurfaceClipped(
            surface.get(), geometry3D::Ray(origin, direction), nullptr, 0, 1e-5);
        QVERIFY(!hit.hit);
        QCOMPARE(hit.point, Point());
        QCOMPARE(hit.triangle, -1);
        // A null surface is accepted and gives no hit. A null plane pointer goes together with a
        // count of 0.
        QVERIFY(
            !domainGeometry3D::intersectSurfaceClipped(nullptr, downwards, nullptr, 0, 1e-5).hit);
    }
};

VELMAR_TEST(TestSurfaceHit)
#include "tst_surfacehit.moc"
