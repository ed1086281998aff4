/*
 * Runs a whole velmarZenta window on scripted position, compass and tilt sensors and checks what
 * reaches the menu labels, the location camera, the project list and the adjacent-projects view.
 * GpsWindow installs its sensor factory and then builds the window; tests push values through the
 * scripted source or the fake backends, or call the window's slots directly. Backends stay
 * registered for the whole class, while singletons and the stored project list are reset for each
 * test.
 */
#include "../scene/scenefixtures.h"
#include "fakesensors.h"
#include "locatedprojects.h"
#include "windowfixture.h"

#include <velmarApp/gpscameracontrol.h>
#include <velmarApp/mainmenuwidget.h>
#include <velmarApp/projectlistwidget.h>
#include <velmarApp/projectmenuwidget.h>
#include <velmarApp/sensorcontrol.h>
#include <velmarApp/velmarzenta.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <model/repository.h>

#include <basic/velmarsensor.h>

#include <testSupport/testregistry.h>

#include <QSettings>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using namespace fakeSensors;
using namespace locatedProjects;
using namespace windowTests;

namespace {

// A window started with gps, its sensors the test's: a position source and working compass
// and tilt sensors, or sensors that never open. Its adjacent-projects view exists.
struct GpsWindow
{
    // Members are destroyed in reverse order, so pages and prompts, declared ahead of window,
    // outlive it.
    PageFolder pages;
    testSupport::ScopedPrompts prompts;
    // Filled in by the factory. It stays null when sensorsWork is false, so such a test must call
    // onGpsUpdate instead of source->report. GpsWindow never deletes it.
    ScriptedPositionSource* source = nullptr;
    std::unique_ptr<velmarZenta> window;

    explicit GpsWindow(bool sensorsWork = true)
    {
        // Must be installed before the window is constructed, or the window would not get these
        // sensors. The lambda captures this to store source, so it may only run while this
        // GpsWindow is alive.
        velmarZenta::setSensorControlFactory([this, sensorsWork] {
            if (!sensorsWork)
                return new SensorControl(nullptr, nullptr, nullptr);
            source = new ScriptedPositionSource(false);
            return new SensorControl(
                source, sensorOn<QCompass>(workingBackend), sensorOn<QTiltSensor>(workingBackend));
        });
        window = std::make_unique<velmarZenta>(testConfig(), true, nullptr);
        window->arrangeLayout(1, false, false);
    }
    // A destructor body runs before the members are destroyed, so the project is closed while the
    // window still exists.
    ~GpsWindow() { window->getNavigator().closeProject(false); }

    Ui::ProjectMenuWidget& menu() { return window->projectMenu->ui; }
    QTextBrowser& adjacent() { return *window->adjacentProjectsView; }
    bool sortByDistanceShown()
    {
        // isHidden reads the button's own flag. isVisible would also need its parents to be shown,
        // and this fixture never shows the window.
        return !window->projectListPage->ui.toolButtonSortByDistance->isHidden();
    }
    xqtgl::xQGLCamera& camera() { return window->getGLWidget()->getCamera(); }
};

// Stores the value in the current backend's reading and then publishes that reading, so the order
// matters. A GpsWindow with working sensors has to exist first.
void publishHeading(double degrees)
{
    FakeCompassBackend::current()->data()->setAzimuth(degrees);
    FakeCompassBackend::current()->publish();
}

void publishTilt(double degrees)
{
    FakeTiltBackend::current()->data()->setXRotation(degrees);
    FakeTiltBackend::current()->publish();
}

// Collects the names in row order, so comparing the result checks the sorting as well as the
// content.
QStringList names(const ProjectListModel& model)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.data(model.index(r), ProjectListModel::NameRole).toString();
    return texts;
}

} // namespace

class TestVelmarZentaSensors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Kept in a member because every test that builds working compass and tilt sensors needs
        // the registration, not just one.
        m_backends = std::make_unique<BackendRegistration>();
    }
    void cleanupTestCase() { m_backends.reset(); }
    void init()
    {
        testSupport::resetSingletons();
        // Drops the project list that startPageSortsByDistanceFromTheFix stores, so that no other
        // test's window starts with its entries.
        QSettings().remove(settingsKey);
    }
    void cleanup() { testSupport::resetSingletons(); }

    void workingSensorsAreShownAndPublished()
    {
        GpsWindow gps;
        QCOMPARE(gps.menu().labelGpsAvailable->text(), QStringLiteral("GPS avail."));
        QCOMPARE(gps.menu().labelCompassAvailable->text(), QStringLiteral("COMP avail."));
        QCOMPARE(gps.menu().labelInclinometerAvailable->text(), QStringLiteral("INC avail."));
        for (QLabel* state : {gps.menu().labelGpsState, gps.menu().labelCompassState,
                 gps.menu().labelInclinometerState})
            QCOMPARE(state->text(), QStringLiteral("SENSOR_STATE_READY"));
        QVERIFY(gps.sortByDistanceShown());
        QVERIFY(gps.window->getLocationCamera());

        basic::VelmarSensor* published = gps.window->getNavigator().getSensor();
        QVERIFY(published);
        gps.source->report(fixAt(47.25, 8.5));
        double latitude = 0.0;
        // The getter is called by name, so it must stay invokable under exactly this name and
        // return a double. Otherwise invokeMethod returns false and the check fails.
        QVERIFY(
            QMetaObject::invokeMethod(published, "getGpsLatitude", Q_RETURN_ARG(double, latitude)));
        QCOMPARE(latitude, 47.25);

        // With a location camera present, the fix reported above must not open the view by itself;
        // the button does.
        QVERIFY(gps.adjacent().isHidden());
        gps.window->mainMenu->ui.pushButtonSensors->click();
        QVERIFY(!gps.adjacent().isHidden());
    }

    void sensorsThatNeverOpenLeaveTheFormAlone()
    {
        // An untouched form supplies the expected texts, so the test still holds if the default
        // wording of the labels changes.
        ProjectMenuWidget form;
        GpsWindow gps(false);
        QVERIFY(!gps.window->getLocationCamera());
        QVERIFY(!gps.window->getNavigator().getSensor());
        QCOMPARE(gps.menu().labelGpsAvailable->text(), form.ui.labelGpsAvailable->text());
        QCOMPARE(gps.menu().labelGpsState->text(), form.ui.labelGpsState->text());
        QVERIFY(!gps.sortByDistanceShown());
        gps.window->mainMenu->ui.pushButtonSensors->click();
        QVERIFY(gps.adjacent().isHidden());
        QCOMPARE(gps.window->ui.labelProgress->text(),
            QStringLiteral("GPS: this device has no position sensor."));

        // The button waits for all three sensors.
        gps.window->onGpsSensorAvailableChanged(true);
        gps.window->onCompassSensorAvailableChanged(true);
        QVERIFY(!gps.sortByDistanceShown());
        gps.window->onInclinometerSensorAvailableChanged(true);
        QVERIFY(gps.sortByDistanceShown());
        // Losing a single sensor is enough to hide the button again, even though the other two are
        // still available.
        gps.window->onCompassSensorAvailableChanged(false);
        QVERIFY(!gps.sortByDistanceShown());
        QCOMPARE(gps.menu().labelCompassAvailable->text(), QStringLiteral("COMP n.a."));
    }

    void headingAndInclinationTurnInWholeDegrees()
    {
        GpsWindow gps;
        const GpsCameraControl* camera = gps.window->getLocationCamera();
        const double radiansPerDegree = 0.017453292519943295;
        publishHeading(90.2);
        QCOMPARE(gps.menu().labelCompassDegree->text(), QStringLiteral("deg: 90"));
        // The camera turns opposite to the compass: heading 90 becomes -90 degrees, about -1.571
        // radians.
        QCOMPARE(camera->heading(), -90 * radiansPerDegree);
        // The empty label serves as a marker. 90.7 is cut to the same 90 as 90.2, so nothing may
        // be written; rounding would give 91 and fill the label again.
        gps.menu().labelCompassDegree->clear();
        publishHeading(90.7);
        QCOMPARE(gps.menu().labelCompassDegree->text(), QString());
        publishHeading(91.1);
        QCOMPARE(gps.menu().labelCompassDegree->text(), QStringLiteral("deg: 91"));
        QCOMPARE(camera->heading(), -91 * radiansPerDegree);

        publishTilt(90.6);
        QCOMPARE(gps.menu().labelInclinometerDegree->text(), QStringLiteral("deg: 90"));
        // Pitch has a scale of its own, not radians: a tilt cut to 90 gives -44.5 / 90, about
        // -0.494, while 45 gives 0.
        QCOMPARE(camera->pitch(), -44.5 / 90.0);
        publishTilt(45.9);
        QCOMPARE(gps.menu().labelInclinometerDegree->text(), QStringLiteral("deg: 45"));
        QCOMPARE(camera->pitch(), 0.0);
    }

    // The camera's reference is the open project's location.
    void fixMovesTheCameraAroundTheProjectsLocation()
    {
        GpsWindow gps;
        testSupport::TempFolder folder;
        const QString path = writeProjectFile(folder, QStringLiteral("Site.pfs"));
        domainGeometry::LocationData location;
        location.setGpsPosition(50.0, 8.0);
        location.setModelRefPoint(100.0, 200.0, 0.0);
        // The location file's path is derived from the project's path, and the file must be there
        // before the project is opened.
        QVERIFY(domainGeometry::LocationData::writeFile(
            domainGeometry::LocationData::filePath(path), location));
        // Reported before the project opens, so the position checked below shows that opening
        // applies the new reference to a fix already received.
        gps.source->report(fixAt(50.001, 8.0));
        gps.window->openProjectFromFile(path);
        QCOMPARE(gps.window->getNavigator().getProjectInfo().getFileName(), path);

        // Held by reference on purpose: the later checks read the camera's current position
        // through it, which a copy would not follow.
        const geometry3D::Point& position = gps.window->getLocationCamera()->position();
        QCOMPARE(position.x, 100.0);
        // 0.001 degree north of the reference is 0.001 * 111000 = 111, added to the reference
        // point's y of 200.
        QVERIFY(qAbs(position.y - 311.0) < 1e-6);
        gps.source->report(fixAt(50.0, 8.001));
        // The same 0.001 degree eastward adds only 71.558 to the x of 100, because degrees of
        // longitude get shorter away from the equator.
        QVERIFY(qAbs(position.x - 171.558) < 1e-3);
        QVERIFY(qAbs(position.y - 200.0) < 1e-9);
        QCOMPARE(gps.menu().labelGpsLat->text(), QStringLiteral("LAT: 50"));
        QCOMPARE(gps.menu().labelGpsLon->text(), QStringLiteral("LON: 8.001"));

        // Without a project the reference is the origin of latitude and longitude.
        gps.window->getNavigator().closeProject(false);
        // No new fix is reported here: closing the project alone moves the camera, using the last
        // latitude of 50.
        QVERIFY(qAbs(position.y - 50.0 * 111000.0) < 1e-6);
    }

    // A coordinate the receiver could not read is no position: nothing follows it.
    void unreadableFixIsDropped_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("latitude") << qQNaN() << OriginLongitude;
        QTest::newRow("longitude") << OriginLatitude << qQNaN();
        // 95 is a finite number, so a check for NaN alone would let it through; latitude ends at
        // 90.
        QTest::newRow("off the earth") << 95.0 << OriginLongitude;
    }
    void unreadableFixIsDropped()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        GpsWindow gps;
        ProjectFolder projects;
        ProjectListModel& list = gps.window->getProjectListModel();
        list.addProject(projects.locatedProject(QStringLiteral("here.pfs")));
        // A copy this time, since it has to keep the old position for the comparison after the
        // update.
        const geometry3D::Point before = gps.window->getLocationCamera()->position();
        const QString latitudeLabel = gps.menu().labelGpsLat->text();

        gps.window->onGpsUpdate(latitude, longitude);
        QCOMPARE(gps.window->getLocationCamera()->position(), before);
        QCOMPARE(gps.menu().labelGpsLat->text(), latitudeLabel);
        // A single space is what the role returns while no distance is known, so the located
        // project must not have been measured.
        QCOMPARE(list.data(list.index(0), ProjectListModel::PositionRole).toString(),
            QStringLiteral(" "));
        gps.window->onGpsClicked();
        QCOMPARE(gps.adjacent().toPlainText().trimmed(), QString());
        QCOMPARE(gps.window->ui.labelProgress->text(),
            QStringLiteral("GPS: no position has been received yet."));
    }

    void adjacentProjectsListThoseAtTheFix()
    {
        GpsWindow gps(false);
        ProjectFolder projects;
        const QString here = projects.locatedProject(QStringLiteral("here.pfs"));
        const QString open = projects.locatedProject(QStringLiteral("open.pfs"), 50.0);
        const QString east = projects.locatedProject(QStringLiteral("east.pfs"), 150.0);
        gps.window->getProjectListModel().addProjects(
            {projects.locatedProject(QStringLiteral("far.pfs"), 5000.0), here, open, east});
        // Makes open.pfs the current project without loading it. It is placed between here.pfs and
        // east.pfs, which are both listed, so it is left out for being open and not for its
        // distance.
        domainBim::NavigatorProjectInfo info;
        info.setFileName(open);
        gps.window->getNavigator().setProjectInfo(info);

        // Without a location camera a fix shows the projects at once.
        gps.window->onGpsUpdate(OriginLatitude, OriginLongitude + 0.001);
        QVERIFY(!gps.adjacent().isHidden());
        QCOMPARE(gps.adjacent().pos(), QPoint(20, 20));
        QCOMPARE(gps.adjacent().size(), QSize(600, 100));
        QCOMPARE(gps.adjacent().toPlainText().split('\n', Qt::SkipEmptyParts),
            QStringList({"here.pfs", "east.pfs"}));
        // The visible text holds just the file name, so the link has to carry the full path.
        QVERIFY(gps.adjacent().toHtml().contains(QStringLiteral("href=\"") + east + '"'));

        // When no project is near, the view is not hidden but shrinks to height 0, so isHidden
        // alone does not tell whether anything is listed.
        gps.window->onGpsUpdate(NorthLatitude, OriginLongitude);
        QVERIFY(!gps.adjacent().isHidden());
        QCOMPARE(gps.adjacent().height(), 0);
    }

    // The eye is placed 1.5 above the surface found below it: 3 + 1.5 = 4.5. With nothing below,
    // the ground counts as 0 and the eye ends at 1.5.
    void gpsButtonPutsTheEyeAboveTheGround_data()
    {
        QTest::addColumn<bool>("withGround");
        QTest::addColumn<double>("eyeZ");
        QTest::newRow("nothing below") << false << 1.5;
        QTest::newRow("surface at 3") << true << 4.5;
    }
    void gpsButtonPutsTheEyeAboveTheGround()
    {
        QFETCH(bool, withGround);
        QFETCH(double, eyeZ);
        GpsWindow gps;
        if (withGround) {
            // Before any fix the camera stands at x 1, y 0.
            auto* model = new domainGeometry3D::Model;
            // The cube starts at (0, -1, 1) with an edge of 2, so its top is at z 3 and the
            // camera's x 1, y 0 is at the middle of it.
            model->getRepository()->addObject(
                sceneFixtures::cube(model->getRoot(), 0.0, -1.0, 1.0, 2.0));
            gps.window->getNavigator().addModelToGeometryProject(model);
        }
        xqtgl::xQGLCamera start(gps.camera());
        // Differs from the expected eye in all three coordinates, so the check cannot pass unless
        // the button moved the camera.
        start.setEye(geometry3D::Point(5.0, 5.0, 10.0));
        gps.camera() = start;

        gps.window->onGpsClicked();
        const geometry3D::Point eye = gps.camera().getEye();
        QCOMPARE(eye, geometry3D::Point(1.0, 0.0, eyeZ));
        // No heading has been published, so the view runs along y: the eye is at y 0 and the point
        // of interest 10 ahead.
        QVERIFY(qAbs(gps.camera().getPointOfInterest().y - 10.0) < 1e-9);
        QCOMPARE(gps.menu().labelCamZ->text(), QString::number(eyeZ));
    }

    void cameraButtonsRaiseAndLowerTheView()
    {
        WindowFixture fixture;
        xqtgl::xQGLCamera& camera = fixture.window.getGLWidget()->getCamera();
        xqtgl::xQGLCamera start(camera);
        start.setEye(geometry3D::Point(1.25, 2.0, 3.0));
        start.setPointOfInterest(geometry3D::Point(4.0, 12.0, 1.0));
        // The assignment has to refresh the labels too, as no button has been pressed when the
        // next two checks read them.
        camera = start;
        Ui::ProjectMenuWidget& menu = fixture.window.projectMenu->ui;
        QCOMPARE(menu.labelCamX->text(), QStringLiteral("1.25"));
        QCOMPARE(menu.labelPoiY->text(), QStringLiteral("12"));

        // Each click shifts the eye and the point of interest by 1 together, which keeps the
        // viewing direction. Two clicks take the eye from 3 to 5 and the point of interest from 1
        // to 3.
        menu.pushButtonCamZplus->click();
        menu.pushButtonCamZplus->click();
        QCOMPARE(camera.getEye(), geometry3D::Point(1.25, 2.0, 5.0));
        QCOMPARE(camera.getPointOfInterest(), geometry3D::Point(4.0, 12.0, 3.0));
        QCOMPARE(menu.labelCamZ->text(), QStringLiteral("5"));
        QCOMPARE(menu.labelPoiZ->text(), QStringLiteral("3"));
        menu.pushButtonCamZminus->click();
        QCOMPARE(camera.getEye().z, 4.0);
        QCOMPARE(camera.getPointOfInterest().z, 2.0);
    }

    // With a GPS sensor the start page sorts itself nearest first once the first fix had a
    // moment to arrive; the southern hemisphere is measured like any other place.
    void startPageSortsByDistanceFromTheFix()
    {
        ProjectFolder projects;
        // Stored before the window is built, because the start page takes its entries from this
        // setting.
        QSettings().setValue(settingsKey,
            QStringList({projects.locatedProject(QStringLiteral("far.pfs"), 5000.0, -33.0),
                projects.project(QStringLiteral("plain.pfs"), QStringLiteral("plain")),
                projects.locatedProject(QStringLiteral("here.pfs"), 0.0, -33.0)}));
        GpsWindow gps;
        ProjectListModel& list = gps.window->getProjectListModel();
        gps.source->report(fixAt(-33.0, OriginLongitude));
        // Right after the fix the stored order still stands, since the sort runs later; the next
        // check therefore polls for up to 3 seconds. The project without a location then goes
        // last, behind even the one at 5000.
        QCOMPARE(names(list), QStringList({"far.pfs", "plain", "here.pfs"}));
        QTRY_COMPARE_WITH_TIMEOUT(names(list), QStringList({"here.pfs", "far.pfs", "plain"}), 3000);
        QCOMPARE(list.data(list.index(0), ProjectListModel::PositionRole).toString(),
            QStringLiteral(
                "<b><font color=\"#0f0\">YOUR POSITION IS WITHIN THIS MODEL</font></b>"));
    }

private:
    std::unique_ptr<BackendRegistration> m_backends;
};

VELMAR_TEST(TestVelmarZentaSensors)
#include "tst_velmarzentasensors.moc"
