/*
 * Tests a camera made of an eye, a point of interest, an up vector and lens settings, which
 * announces a committed change with a signal and, if switched on, a history entry. Setters,
 * movements, framing, assignment and map readers all lead to such commits, so the tests compare
 * the resulting points with the number of signals and history entries. Spies are attached after
 * set-up calls that would otherwise be counted. The setters refuse to bring eye and point of
 * interest together and nudge a vertical view off the up axis.
 */
#include <xqtgl/xqglcamera.h>

#include <basic/identifiers.h>
#include <geometry/boundingbox.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using geometry3D::Point;
using xqtgl::xQGLCamera;

Q_DECLARE_METATYPE(geometry3D::Point)
Q_DECLARE_METATYPE(geometry3D::BoundingBox)

namespace {

// Compares unequal to itself: storing it counts as a change each time, and a camera holding it
// does not even equal its own copy.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The elevation of the eye seen from the point of interest, in radians.
double elevation(const xQGLCamera& camera)
{
    const Point d = camera.getEye() - camera.getPointOfInterest();
    return std::atan2(d.z, std::hypot(d.x, d.y));
}

// The angle between the view direction and the up vector, in radians.
double angleToUp(const xQGLCamera& camera)
{
    // With up at (0, 0, 1) a horizontal view gives M_PI / 2; looking down gives more, up to M_PI
    // for straight down.
    return std::acos(camera.getUp().cosAngle(camera.getDirection()));
}

// The comparison is false for a not-a-number distance, so a broken point never passes as near.
bool isNear(const Point& a, const Point& b, double tolerance = 1e-9)
{
    return a.distance(b) < tolerance;
}

// A camera in the default place looking from (10, 0, 0) at the origin: horizontal view.
void lookAlongMinusX(xQGLCamera& camera)
{
    // Only the eye is set; the point of interest must still be at its default, the origin.
    camera.setEye(Point(10.0, 0.0, 0.0));
}

// The corners of the box that lie outside the camera's field of view (or behind its near or
// beyond its far plane).
int cornersOutOfView(const xQGLCamera& camera, const geometry3D::BoundingBox& box)
{
    // Two cross products give the screen axes: for forward (-1, 0, 0) and up (0, 0, 1), right is
    // (0, 1, 0) and the screen's up is (0, 0, 1). The camera's up may lean against the view but
    // must not be parallel to it, or right has no direction.
    const Point forward = camera.getDirection().normalized();
    const Point right = forward.cross(camera.getUp()).normalized();
    const Point up = right.cross(forward);
    // The camera's angle is the full vertical field of view in degrees; dividing by 360 halves it
    // and converts to radians. For 50 degrees this is tan(25 degrees), about 0.466, so at depth 10
    // the view reaches 4.66 up and down and, with aspect 1.5, 7 to each side.
    const double tangent = std::tan(camera.getAngle() * M_PI / 360.0);
    int outside = 0;
    for (const double x : {box.minX, box.maxX})
        for (const double y : {box.minY, box.maxY})
            for (const double z : {box.minZ, box.maxZ}) {
                const Point v = Point(x, y, z) - camera.getEye();
                const double depth = v.dot(forward);
                // Near and far are the camera's own, so framing has to leave the box between the
                // two planes. A not-a-number eye fails these comparisons and counts all eight
                // corners as outside.
                const bool inside = depth > camera.getNear() && depth < camera.getFar()
                    && std::abs(v.dot(up)) <= depth * tangent
                    && std::abs(v.dot(right)) <= depth * tangent * camera.getAspectRatio();
                outside += inside ? 0 : 1;
            }
    return outside;
}

} // namespace

class TestXQGLCamera : public QObject
{
    Q_OBJECT

private slots:
    void frameBoxShowsTheWholeBoxFromAboveItsLowerCorner_data()
    {
        QTest::addColumn<geometry3D::BoundingBox>("box");
        QTest::addColumn<double>("aspect");
        QTest::newRow("house in metres") << geometry3D::BoundingBox(0, 12, 0, 8, -1, 7) << 1.5;
        QTest::newRow("house in millimetres")
            << geometry3D::BoundingBox(0, 12000, 0, 8000, -1000, 7000) << 1.5;
        QTest::newRow("far from the origin")
            << geometry3D::BoundingBox(5e5, 5e5 + 30, 2e5, 2e5 + 10, 100, 110) << 1.5;
        // The box is 40 wide and the view only half as wide as it is high, so here the width is
        // what limits the view.
        QTest::newRow("tall view") << geometry3D::BoundingBox(0, 40, 0, 2, 0, 1) << 0.5;
        // A box without extent has radius 0, and only the extra 1.0 in the distance check leaves
        // the eye room.
        QTest::newRow("a point") << geometry3D::BoundingBox(3, 3, 4, 4, 5, 5) << 1.0;
    }
    void frameBoxShowsTheWholeBoxFromAboveItsLowerCorner()
    {
        QFETCH(geometry3D::BoundingBox, box);
        QFETCH(double, aspect);
        xQGLCamera camera;
        camera.setAspectRatio(aspect);
        camera.setEye(Point(1, 2, 30));
        QSignalSpy changed(&camera, &xQGLCamera::changed);
        camera.frameBox(box);
        // Eye and point of interest both move, yet this is one commit.
        QCOMPARE(changed.count(), 1);
        QVERIFY(isNear(camera.getPointOfInterest(), box.center(), 1e-6));
        QCOMPARE(cornersOutOfView(camera, box), 0);
        const Point& eye = camera.getEye();
        QVERIFY(eye.x < box.minX && eye.y < box.minY && eye.z > box.maxZ);
        QCOMPARE(camera.getUp(), Point(0, 0, 1));
        // Not lost in the distance either: the box fills a good part of the view.
        const double radius = 0.5
            * Point(box.maxX - box.minX, box.maxY - box.minY, box.maxZ - box.minZ).length();
        // For the house in metres the diagonal is sqrt(272), the radius about 8.25 and the limit
        // about 50.5. The corner count alone would also accept an eye much farther away.
        QVERIFY(eye.distance(box.center()) < 6 * radius + 1.0);
    }

    void frameBoxOfAnInvalidBoxChangesNothing()
    {
        xQGLCamera camera;
        const xQGLCamera before(camera);
        camera.frameBox(geometry3D::BoundingBox());
        QVERIFY(camera == before);
    }

    void defaultsAndCopies()
    {
        xQGLCamera camera;
        QCOMPARE(camera.getAngle(), 50.0);
        QCOMPARE(camera.getAspectRatio(), 1.5);
        QCOMPARE(camera.getNear(), 0.3);
        QCOMPARE(camera.getFar(), 30000.0);
        QCOMPARE(camera.getEye(), Point(15, 10, 5));
        QCOMPARE(camera.getPointOfInterest(), Point(0, 0, 0));
        QCOMPARE(camera.getUp(), Point(0, 0, 1));
        QCOMPARE(camera.getProjection(), 0);
        QCOMPARE(camera.getOrthoHeight(), 10.0);
        // Point of interest minus eye, not scaled to length 1.
        QCOMPARE(camera.getDirection(), Point(-15, -10, -5));
        QCOMPARE(camera.getHistoryIndex(), -1);

        camera.setHistoryEnabled(true);
        camera.setNear(1.0);
        // The history stays behind when a camera is copied, and equality does not look at it: the
        // copy has none and is still equal.
        const xQGLCamera copy(camera);
        QVERIFY(copy == camera);
        QCOMPARE(copy.getHistoryIndex(), -1);
        QCOMPARE(copy.getHistorySize(), 0);

        xQGLCamera withNaN;
        withNaN.setAngle(notANumber);
        QVERIFY(!(withNaN == xQGLCamera(withNaN)));
    }

    void settersStoreAndSignalOnlyRealChanges()
    {
        xQGLCamera camera;
        QSignalSpy changed(&camera, &xQGLCamera::changed);
        camera.setNear(0.3);
        camera.setFar(30000.0);
        camera.setAngle(50.0);
        camera.setAspectRatio(1.5);
        camera.setOrthoHeight(10.0);
        camera.setProjection(0);
        camera.setEye(Point(15, 10, 5));
        camera.setPointOfInterest(Point(0, 0, 0));
        QCOMPARE(changed.count(), 0);

        camera.setAngle(60.0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<xQGLCamera*>(), &camera);
        camera.setProjection(1);
        camera.setAspectRatio(notANumber);
        // Not-a-number also differs from the not-a-number already stored, so this repeat signals
        // again: angle, projection and two aspect ratios make 4.
        camera.setAspectRatio(notANumber);
        QCOMPARE(changed.count(), 4);
        QCOMPARE(camera.getAngle(), 60.0);
        QCOMPARE(camera.getProjection(), 1);
    }

    void eyeAndPointOfInterestKeepTheirDistance()
    {
        xQGLCamera camera;
        QSignalSpy changed(&camera, &xQGLCamera::changed);
        // Each point is asked to come within 0.005 of the other. Both moves are dropped without a
        // signal or an error, so a caller who needs to know has to read the point back.
        camera.setEye(Point(0.005, 0, 0));
        camera.setPointOfInterest(Point(15, 10, 5.005));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(camera.getEye(), Point(15, 10, 5));
        QCOMPARE(camera.getPointOfInterest(), Point(0, 0, 0));
    }

    void verticalViewIsNudged_data()
    {
        QTest::addColumn<Point>("poi");
        QTest::addColumn<double>("nudge");
        // The nudge grows in steps with the distance of the point of interest from the z axis: the
        // same at 0 and 9.99, a hundred times larger at 250, and ten times that at 5000, the
        // distance of (3000, 4000, 0).
        QTest::newRow("near the axis") << Point(0, 0, 0) << 5e-7;
        QTest::newRow("just below ten") << Point(9.99, 0, 0) << 5e-7;
        QTest::newRow("250 from the axis") << Point(250, 0, 0) << 5e-5;
        QTest::newRow("thousands") << Point(3000, 4000, 0) << 5e-4;
    }

    void verticalViewIsNudged()
    {
        QFETCH(Point, poi);
        QFETCH(double, nudge);
        xQGLCamera camera;
        camera.setPointOfInterest(poi);
        QCOMPARE(camera.getNudgeDistance(), nudge);

        // An eye straight above: the point of interest moves off the vertical line.
        QSignalSpy changed(&camera, &xQGLCamera::changed);
        // A view straight down is parallel to up and leaves no right-hand direction; a small shift
        // in y keeps the two apart. The eye lands exactly where it was asked, the correction goes
        // to the point of interest, and both make one signal.
        camera.setEye(poi + Point(0, 0, 20));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(camera.getEye(), poi + Point(0, 0, 20));
        QVERIFY(isNear(camera.getPointOfInterest(), poi + Point(0, nudge, 0), 1e-15));

        // A point of interest straight below the eye is nudged from its own position.
        const Point below = camera.getEye() - Point(0, 0, 5);
        camera.setPointOfInterest(below);
        QCOMPARE(camera.getPointOfInterest(), below + Point(0, camera.getNudgeDistance(), 0));
    }

    void pointOfInterestKeepingDirection()
    {
        // Looking straight down (all but the nudge): the eye follows the point of interest.
        xQGLCamera camera;
        camera.setEye(Point(0, 0, 20));
        const Point eye = camera.getEye();
        // Read after setEye, which has nudged it to (0, 5e-7, 0). The eye then moves by the same
        // offset as the point of interest, to about (5, 3, 21), so the nudge survives and the view
        // does not become exactly vertical.
        const Point oldPoi = camera.getPointOfInterest();
        QSignalSpy changed(&camera, &xQGLCamera::changed);
        camera.setPointOfInterestKeepDirection(Point(5, 3, 1));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(camera.getPointOfInterest(), Point(5, 3, 1));
        QVERIFY(isNear(camera.getEye(), eye + (Point(5, 3, 1) - oldPoi)));

        // Looking 45 degrees down: the eye stays.
        xQGLCamera tilted;
        tilted.setEye(Point(10, 0, 10));
        // Only the point of interest moves here, so the direction does change, from (-10, 0, -10)
        // to (-8, 2, -10).
        tilted.setPointOfInterestKeepDirection(Point(2, 2, 0));
        QCOMPARE(tilted.getEye(), Point(10, 0, 10));
        QCOMPARE(tilted.getPointOfInterest(), Point(2, 2, 0));

        // The guards of setPointOfInterest apply.
        tilted.setPointOfInterestKeepDirection(Point(10, 0, 10.001));
        QCOMPARE(tilted.getPointOfInterest(), Point(2, 2, 0));
    }

    void assignmentCommitsOnceAndOnlyOnDifference()
    {
        xQGLCamera camera;
        camera.setHistoryEnabled(true);
        QSignalSpy changed(&camera, &xQGLCamera::changed);

        xQGLCamera copy(camera);
        camera = copy;
        QCOMPARE(changed.count(), 0);
        QCOMPARE(camera.getHistorySize(), 1);

        copy.setAspectRatio(2.0);
        camera = copy;
        QCOMPARE(changed.count(), 1);
        QCOMPARE(camera.getHistorySize(), 2);

        copy.orbitHorizontal(0.5);
        copy.setFar(100.0);
        copy.zoom(0.5);
        // Three changes were made on copy, but the assignment takes them over as one step, with
        // one signal and one history entry.
        camera = copy;
        QCOMPARE(changed.count(), 2);
        QCOMPARE(camera.getHistorySize(), 3);
        QVERIFY(camera == copy);
        QCOMPARE(copy.getHistorySize(), 0);

        camera = camera;
        QCOMPARE(changed.count(), 2);
    }

    void historyHoldsAHundredStates()
    {
        xQGLCamera camera;
        camera.setHistoryEnabled(true);
        QCOMPARE(camera.getHistorySize(), 1);
        QCOMPARE(camera.getHistoryIndex(), 0);
        QSignalSpy indexChanged(&camera, &xQGLCamera::currentCameraHistoryIndexChanged);
        // Each value from 1001 to 1099 differs from the one before, so 99 entries join the one
        // recorded on switching on and fill the history to 100.
        for (int i = 1; i <= 99; ++i)
            camera.setFar(1000.0 + i);
        QCOMPARE(camera.getHistorySize(), 100);
        QCOMPARE(camera.getHistoryIndex(), 99);
        QCOMPARE(indexChanged.count(), 99);
        QCOMPARE(indexChanged.last().at(0).toInt(), 99);

        // The oldest entry gives way; the index stays and is not announced.
        camera.setFar(5000.0);
        QCOMPARE(camera.getHistorySize(), 100);
        QCOMPARE(camera.getHistoryIndex(), 99);
        QCOMPARE(indexChanged.count(), 99);

        // Switching on while already on starts over: the old entries go and the present state
        // becomes entry 0.
        camera.setHistoryEnabled(true);
        QCOMPARE(camera.getHistorySize(), 1);
        QCOMPARE(camera.getHistoryIndex(), 0);
        camera.setHistoryEnabled(false);
        QCOMPARE(camera.getHistorySize(), 0);
        QCOMPARE(camera.getHistoryIndex(), -1);
    }

    void resetRestoresDefaultsAndSwitchesHistoryOff()
    {
        xQGLCamera camera;
        camera.setHistoryEnabled(true);
        camera.setEye(Point(1, 2, 3));
        camera.setProjection(1);
        QSignalSpy changed(&camera, &xQGLCamera::changed);
        // Unlike the setters, a reset is silent, so a listener to changed does not hear of it. It
        // also turns the history off, which is why setNear below leaves no entry.
        camera.reset();
        QCOMPARE(changed.count(), 0);
        QVERIFY(camera == xQGLCamera());
        QCOMPARE(camera.getHistorySize(), 0);
        camera.setNear(2.0);
        QCOMPARE(camera.getHistorySize(), 0);
    }

    void orbitingAndTurning()
    {
        xQGLCamera camera;
        lookAlongMinusX(camera);
        camera.setEye(Point(10, 0, 3));
        QSignalSpy changed(&camera, &xQGLCamera::changed);

        // A quarter turn about the vertical line through the point of interest takes the eye from
        // (10, 0) to (0, 10), anticlockwise seen from above, at the same height.
        camera.orbitHorizontal(M_PI / 2);
        QVERIFY(isNear(camera.getEye(), Point(0, 10, 3)));
        QCOMPARE(changed.count(), 1);

        // Now the eye stands still and the point of interest goes round it: its offset (0, -10,
        // -3) becomes (0, 10, -3), which from (0, 10, 3) gives (0, 20, 0).
        camera.rotateViewHorizontal(M_PI);
        QVERIFY(isNear(camera.getPointOfInterest(), Point(0, 20, 0)));
        QCOMPARE(changed.count(), 2);

        // A step of 1e-5 or less moves without committing.
        camera.orbitHorizontal(1e-6);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!(camera.getEye() == Point(0, 10, 3)));
    }

    void verticalMovementsStopShortOfThePoles()
    {
        xQGLCamera camera;
        lookAlongMinusX(camera);
        camera.orbitVertical(0.3);
        QVERIFY(std::abs(elevation(camera) - 0.3) < 1e-9);
        QVERIFY(std::abs(camera.getEye().distance(camera.getPointOfInterest()) - 10.0) < 1e-9);

        // Too large a step stops at the limit, 1e-4 short of the pole, and does not wrap round. At
        // the pole itself the view would be parallel to up.
        camera.orbitVertical(1000.0);
        QVERIFY(std::abs(elevation(camera) - (M_PI / 2 - 1e-4)) < 1e-9);
        camera.orbitVertical(-1000.0);
        QVERIFY(std::abs(elevation(camera) + (M_PI / 2 - 1e-4)) < 1e-9);

        xQGLCamera looking;
        lookAlongMinusX(looking);
        // A positive angle turns the view down, so the angle to up grows and the point of interest
        // drops below the eye. The limit is 0.01 from straight up or down, wider than the 1e-4 of
        // the orbit.
        looking.rotateViewVertical(0.2);
        QVERIFY(std::abs(angleToUp(looking) - (M_PI / 2 + 0.2)) < 1e-9);
        QVERIFY(looking.getPointOfInterest().z < 0.0);
        looking.rotateViewVertical(1000.0);
        QVERIFY(std::abs(angleToUp(looking) - (M_PI - 0.01)) < 1e-9);
        looking.rotateViewVertical(-1000.0);
        QVERIFY(std::abs(angleToUp(looking) - 0.01) < 1e-9);
        QCOMPARE(looking.getEye(), Point(10, 0, 0));
    }

    void walkingAndLifting()
    {
        xQGLCamera camera;
        camera.setEye(Point(10, 0, 5));
        QSignalSpy changed(&camera, &xQGLCamera::changed);

        // The direction is (-10, 0, -5), but walking uses only its horizontal part: both points
        // move 2 along -x and keep their heights.
        camera.moveForward(2.0);
        QVERIFY(isNear(camera.getEye(), Point(8, 0, 5)));
        QVERIFY(isNear(camera.getPointOfInterest(), Point(-2, 0, 0)));

        camera.moveSideways(1.0);
        QVERIFY(isNear(camera.getEye(), Point(8, 1, 5)));

        // Up on the screen: at right angles to the view, with a positive z.
        const Point before = camera.getEye();
        // For the direction (-10, 0, -5) the step is (-1, 0, 2) / sqrt(5), so the eye rises by
        // about 0.894 and also moves a little forward.
        camera.moveAlongCameraUp(1.0);
        const Point step = camera.getEye() - before;
        QVERIFY(std::abs(step.length() - 1.0) < 1e-9);
        QVERIFY(std::abs(step.dot(camera.getDirection())) < 1e-9);
        QVERIFY(step.z > 0.0);
        QCOMPARE(changed.count(), 3);

        // A vertical view cannot walk forward.
        xQGLCamera down;
        down.setEye(Point(0, 0, 20));
        QSignalSpy downChanged(&down, &xQGLCamera::changed);
        // The horizontal part of the direction is only the nudge, 5e-7 against a depth of 20. It
        // counts as no direction and is not stretched to a full step.
        down.moveForward(5.0);
        QCOMPARE(down.getEye(), Point(0, 0, 20));
        QCOMPARE(downChanged.count(), 0);
    }

    void upAlongTheViewDoesNotBreakTheCamera()
    {
        // An up vector parallel to the view has no screen directions: nothing moves.
        xQGLCamera camera;
        lookAlongMinusX(camera);
        // The view runs along (-10, 0, 0), so its cross product with this up is the zero vector
        // and yields neither a screen direction nor an axis to turn about.
        camera.fromShortVariantMap(
            {{QStringLiteral("up"), QVariantMap {{"x", -1.0}, {"y", 0.0}, {"z", 0.0}}}});
        camera.moveAlongCameraUp(1.0);
        camera.rotateViewVertical(0.5);
        QCOMPARE(camera.getEye(), Point(10, 0, 0));
        QCOMPARE(camera.getPointOfInterest(), Point(0, 0, 0));
    }

    void zooming()
    {
        xQGLCamera camera;
        lookAlongMinusX(camera);
        camera.setHistoryEnabled(true);
        QSignalSpy changed(&camera, &xQGLCamera::changed);

        // The results here fit moving the eye by the factor times the direction: 1.0 would land on
        // the point of interest and is refused, while -0.5 gives 10 + 5 = 15.
        camera.zoom(1.0);
        QCOMPARE(camera.getEye(), Point(10, 0, 0));
        QCOMPARE(changed.count(), 0);

        camera.zoom(-0.5);
        QCOMPARE(camera.getEye(), Point(15, 0, 0));
        // Once by the new eye, once by the zoom.
        QCOMPARE(changed.count(), 2);
        // One entry from switching the history on and one for each of the two signals.
        QCOMPARE(camera.getHistorySize(), 3);

        camera.setProjection(1);
        // In this projection the factor multiplies the orthographic height instead, 10 * 0.3 = 3,
        // and the eye stays.
        camera.zoom(0.3);
        QCOMPARE(camera.getOrthoHeight(), 3.0);
        QCOMPARE(camera.getEye(), Point(15, 0, 0));

        // A factor that would collapse or mirror the orthographic view is refused.
        changed.clear();
        camera.zoom(0.0);
        camera.zoom(-2.0);
        camera.zoom(notANumber);
        QCOMPARE(camera.getOrthoHeight(), 3.0);
        QCOMPARE(changed.count(), 0);
    }

    void identifyingTextCoversProjectionEyeAndUp()
    {
        xQGLCamera a;
        xQGLCamera b;
        b.setPointOfInterest(Point(1, 2, 3));
        b.setAngle(20.0);
        b.setFar(10.0);
        // Equal texts do not mean equal cameras: point of interest, angle and far plane differ
        // here.
        QCOMPARE(a.toString(), b.toString());
        // The hashed text joins projection 0, eye 15.0, 10.0, 5.0 and up 0.0, 0.0, 1.0 without
        // separators, the coordinates with one decimal. The eye height of 5.2 below shows in that
        // decimal.
        QCOMPARE(a.toString(), basic::hashToGuid(QStringLiteral("015.010.05.00.00.01.0")));
        b.setEye(Point(15, 10, 5.2));
        QVERIFY(a.toString() != b.toString());
        b.setEye(Point(15, 10, 5));
        b.setProjection(1);
        QVERIFY(a.toString() != b.toString());
    }

    void shortMapRoundTrip()
    {
        xQGLCamera source;
        source.setEye(Point(1, 2, 3));
        source.setPointOfInterest(Point(4, 5, 6));
        source.setFar(500.0);
        source.setNear(0.5);
        source.setAngle(40.0);
        source.setOrthoHeight(7.0);
        source.setProjection(1);
        const QVariantMap map = source.toShortVariantMap();
        // QVariantMap sorts its keys, hence the alphabetical order. The aspect ratio is not among
        // them, so target and source are given the same one by hand before they are compared.
        QCOMPARE(
            map.keys(), QStringList({"angle", "eye", "far", "near", "orthoH", "poi", "pro", "up"}));
        QCOMPARE(map.value("eye").toMap().value("z").toDouble(), 3.0);
        QCOMPARE(source.toVariantMap(), map);
        // The argument names the keys to leave out.
        QCOMPARE(source.toShortVariantMap({"eye", "up"}).keys(),
            QStringList({"angle", "far", "near", "orthoH", "poi", "pro"}));

        xQGLCamera target;
        target.setAspectRatio(2.0);
        QSignalSpy changed(&target, &xQGLCamera::changed);
        QVERIFY(target.fromVariantMap(map));
        source.setAspectRatio(2.0);
        QVERIFY(target == source);
        // Six changes (eye and point of interest go in as one pair), then once more at the end.
        QCOMPARE(changed.count(), 7);
    }

    void shortMapReadingEdgeCases()
    {
        xQGLCamera camera;
        QSignalSpy changed(&camera, &xQGLCamera::changed);
        QVERIFY(!camera.fromShortVariantMap({}));
        // aspectRatio is a key of the long form only. A map without a usable key gives false and
        // no signal.
        QVERIFY(!camera.fromShortVariantMap({{"aspectRatio", 3.0}}));
        QCOMPARE(changed.count(), 0);

        // An up map without "z" leaves up alone; the other keys still count.
        QVERIFY(camera.fromShortVariantMap(
            {{"up", QVariantMap {{"x", 1.0}, {"y", 0.0}}}, {"far", 99.0}}));
        QCOMPARE(camera.getUp(), Point(0, 0, 1));
        QCOMPARE(camera.getFar(), 99.0);

        // The eye is applied before the point of interest: moving both to where the other was
        // works only in that order.
        xQGLCamera swapped;
        QVERIFY(swapped.fromShortVariantMap(
            {{"poi", QVariantMap {{"x", 15.0}, {"y", 10.0}, {"z", 5.0}}},
                {"eye", QVariantMap {{"x", 1.0}}}}));
        // Taken first, the point of interest would have landed on the old eye at (15, 10, 5) and
        // been refused.
        QCOMPARE(swapped.getEye(), Point(1, 0, 0));
        QCOMPARE(swapped.getPointOfInterest(), Point(15, 10, 5));

        // A point map missing coordinates reads them as 0.
        xQGLCamera partial;
        partial.fromShortVariantMap({{"eye", QVariantMap {{"z", 7.0}}}});
        QCOMPARE(partial.getEye(), Point(0, 0, 7));
    }

    void longMapStoresDirectly()
    {
        xQGLCamera source;
        source.setEye(Point(1, 2, 3));
        source.setAspectRatio(1.25);
        source.setProjection(1);
        const QVariantMap map = source.toLongVariantMap();
        // Unlike the short form, this one includes the aspect ratio and writes points as lists,
        // but it has no up, so a changed up vector is not carried over.
        QCOMPARE(map.keys(),
            QStringList({"angle", "aspectRatio", "eye", "far", "near", "orthoHeight", "poi",
                "projection"}));
        QCOMPARE(map.value("eye").toList(), QVariantList({1.0, 2.0, 3.0}));

        xQGLCamera target;
        QSignalSpy changed(&target, &xQGLCamera::changed);
        QVERIFY(target.fromLongVariantMap(map));
        QVERIFY(target == source);
        // The whole map makes a single signal, where the short form gave one for each change and
        // one more.
        QCOMPARE(changed.count(), 1);

        // No guards: eye and point of interest may coincide. A short list is ignored.
        QVERIFY(target.fromLongVariantMap(
            {{"eye", QVariantList {0.0, 0.0, 0.0}}, {"poi", QVariantList {5.0, 5.0}}}));
        QCOMPARE(target.getEye(), Point(0, 0, 0));
        QCOMPARE(target.getPointOfInterest(), Point(0, 0, 0));
        // A list of one number is too short and up is not read in this form, so nothing is taken:
        // the result is false and the count stays at 2.
        QVERIFY(!target.fromLongVariantMap({{"poi", QVariantList {5.0}}, {"up", 1}}));
        QCOMPARE(changed.count(), 2);
    }

    // Viewpoints and scripts hand the camera maps from files: a value that is not finite
    // would leave the view without a picture for good, so it is not taken, and a point or a
    // movement that is not finite is refused like any other degenerate change.
    void valuesThatAreNotFiniteAreRefused_data()
    {
        QTest::addColumn<QVariantMap>("shortMap");
        QTest::addColumn<QVariantMap>("longMap");
        // One bad coordinate is enough to reject the whole point, the good ones included.
        const QVariantMap nanPoint {{"x", 1.0}, {"y", notANumber}, {"z", 0.0}};
        QTest::newRow("numbers") << QVariantMap {{"far", qInf()}, {"near", notANumber},
            {"angle", notANumber}, {"orthoH", -qInf()}}
                                 << QVariantMap {{"near", notANumber}, {"far", qInf()},
                                        {"orthoHeight", notANumber}, {"aspectRatio", qInf()},
                                        {"angle", notANumber}};
        QTest::newRow("points") << QVariantMap {{"eye", nanPoint}, {"poi", nanPoint},
            {"up", nanPoint}}
                                << QVariantMap {{"eye", QVariantList {1.0, notANumber, 0.0}},
                                       {"poi", QVariantList {qInf(), 0.0, 0.0}}};
        // Finite but huge values are refused as well; the smallest magnitude tried in these tests
        // is 2e10.
        const QVariantMap farPoint {{"x", 1.0}, {"y", 1e300}, {"z", 0.0}};
        QTest::newRow("numbers beyond any site")
            << QVariantMap {{"far", 1e300}, {"orthoH", -2e10}}
            << QVariantMap {{"far", 1e300}, {"orthoHeight", 1e11}};
        QTest::newRow("points beyond any site")
            << QVariantMap {{"eye", farPoint}, {"poi", farPoint}, {"up", farPoint}}
            << QVariantMap {{"eye", QVariantList {1.0, -1e300, 0.0}},
                   {"poi", QVariantList {2e10, 0.0, 0.0}}};
    }

    void valuesThatAreNotFiniteAreRefused()
    {
        QFETCH(QVariantMap, shortMap);
        QFETCH(QVariantMap, longMap);
        const xQGLCamera defaults;
        xQGLCamera camera;
        camera.fromShortVariantMap(shortMap);
        // Equality would also expose a stored not-a-number, since that compares unequal to the
        // default.
        QVERIFY(camera == defaults);
        camera.fromLongVariantMap(longMap);
        QVERIFY(camera == defaults);
    }

    void movementsThatAreNotFiniteAreRefused()
    {
        const xQGLCamera defaults;
        xQGLCamera camera;
        QSignalSpy changed(&camera, &xQGLCamera::changed);
        camera.setEye(Point(notANumber, 0.0, 0.0));
        camera.setPointOfInterest(Point(0.0, qInf(), 0.0));
        camera.setPointOfInterestKeepDirection(Point(0.0, 0.0, notANumber));
        camera.setEye(Point(1e300, 0.0, 0.0));
        camera.setPointOfInterest(Point(0.0, -2e10, 0.0));
        // An infinite step is refused outright: orbitVertical(1000.0) goes as far as its limit,
        // but here the camera must not move at all.
        for (double step : {notANumber, qInf()}) {
            camera.orbitHorizontal(step);
            camera.orbitVertical(step);
            camera.rotateViewHorizontal(step);
            camera.rotateViewVertical(step);
            camera.moveForward(step);
            camera.moveSideways(step);
            camera.moveAlongCameraUp(step);
            camera.zoom(step);
        }
        QVERIFY(camera == defaults);
        QCOMPARE(changed.count(), 0);
    }
};

VELMAR_TEST(TestXQGLCamera)

#include "tst_xqglcamera.moc"
