/*
 * Feeds a GpsCameraControl with inclination, heading and GPS position and checks the pitch,
 * heading and model position it derives. The geographic reference set beforehand ties latitude and
 * longitude to model coordinates and turns both the position and the heading. placeCamera() then
 * combines that state with a given camera and returns a changed copy. Each test builds its own
 * control, so no value carries over from one test or data row to the next.
 */
#include <velmarApp/gpscameracontrol.h>

#include <xqtgl/xqglcamera.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>

namespace {

// Largest pitch in either direction, about 0.494; the rows below expect it for 0 and 90 degrees
// and for any angle outside them.
constexpr double limitedPitch = 44.5 / 90.0;

// The tolerance is absolute and inclusive. A NaN on either side makes the comparison false, so a
// broken calculation fails the check.
bool near(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

// The camera placed at the user's GPS position and turned by compass and inclinometer.
class TestGpsCamera : public QObject
{
    Q_OBJECT

private slots:
    void inclinationGivesLimitedPitch_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("pitch");
        // Level is 45 degrees, not 0, and the sign runs against the angle: tilting up to 90 gives
        // the negative pitch.
        QTest::newRow("level") << 45.0 << 0.0;
        QTest::newRow("up") << 90.0 << -limitedPitch;
        QTest::newRow("down") << 0.0 << limitedPitch;
        QTest::newRow("beyond up") << 120.0 << -limitedPitch;
        QTest::newRow("beyond down") << -30.0 << limitedPitch;
    }
    void inclinationGivesLimitedPitch()
    {
        QFETCH(double, degrees);
        QFETCH(double, pitch);
        GpsCameraControl control;
        control.setInclination(degrees);
        QVERIFY2(near(control.pitch(), pitch), qPrintable(QString::number(control.pitch())));
    }

    void headingIsMeasuredFromNorth()
    {
        GpsCameraControl control;
        control.setHeading(90.0);
        // The sign flips: a compass heading of 90 degrees becomes minus a quarter turn in radians.
        QVERIFY(near(control.heading(), -M_PI / 2));
        // With the model turned by 30 degrees, a compass heading of 30 points along the model's
        // own axis and leaves 0.
        control.setReference(0, 0, 0, 0, 30.0);
        control.setHeading(30.0);
        QVERIFY(near(control.heading(), 0.0));
    }

    void gpsPositionBecomesModelCoordinates_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("north") << 50.001 << 8.0 << 0.0 << 0.0 << 111.0;
        // A thousandth of a degree of longitude at latitude 50 is shorter than one of latitude:
        // 71.558 against 111.0.
        QTest::newRow("east") << 50.0 << 8.001 << 0.0 << 71.558 << 0.0;
        QTest::newRow("south") << 49.999 << 8.0 << 0.0 << 0.0 << -111.0;
        QTest::newRow("at the reference") << 50.0 << 8.0 << 0.0 << 0.0 << 0.0;
        // The 111.0 that lay along y in the first row lies along negative x once the model is
        // turned by 90 degrees.
        QTest::newRow("north, model turned by 90 degrees") << 50.001 << 8.0 << 90.0 << -111.0 << 0.0;
    }
    void gpsPositionBecomesModelCoordinates()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, rotation);
        QFETCH(double, x);
        QFETCH(double, y);
        GpsCameraControl control;
        control.setReference(50.0, 8.0, 0.0, 0.0, rotation);
        control.setGpsPosition(latitude, longitude);
        const geometry3D::Point& position = control.position();
        QVERIFY2(near(position.x, x, 1e-3) && near(position.y, y, 1e-3),
            qPrintable(QStringLiteral("%1 %2").arg(position.x).arg(position.y)));
        QCOMPARE(position.z, 0.5);
    }

    void placedCameraKeepsItsHeight()
    {
        xqtgl::xQGLCamera camera;
        camera.setEye(geometry3D::Point(-20, 5, 1.7));
        camera.setPointOfInterest(geometry3D::Point(0, 0, 0));
        GpsCameraControl control;
        control.setReference(50.0, 8.0, 100.0, 200.0, 0.0);
        control.setGpsPosition(50.001, 8.0);
        const xqtgl::xQGLCamera placed = control.placeCamera(camera);
        QVERIFY(near(placed.getEye().x, 100.0, 1e-6));
        // The reference point's y of 200 plus 111 for the thousandth of a degree north.
        QVERIFY(near(placed.getEye().y, 311.0, 1e-3));
        // The height comes from the camera passed in, not from the 0.5 that position() holds.
        QCOMPARE(placed.getEye().z, 1.7);
        QCOMPARE(camera.getEye(), geometry3D::Point(-20, 5, 1.7));
    }

    void beforeAnyValueTheEyeStandsAtTheStart()
    {
        xqtgl::xQGLCamera camera;
        camera.setEye(geometry3D::Point(3, 3, 2.5));
        GpsCameraControl control;
        const xqtgl::xQGLCamera placed = control.placeCamera(camera);
        // Without any GPS value x and y are 1 and 0, while the height is still the camera's own
        // 2.5.
        QCOMPARE(placed.getEye(), geometry3D::Point(1, 0, 2.5));
        const geometry3D::Point direction = placed.getDirection();
        QVERIFY(near(direction.x, 0.0) && direction.y > 0 && near(direction.z, 0.0));
    }
};

VELMAR_TEST(TestGpsCamera)
#include "tst_gpscamera.moc"
