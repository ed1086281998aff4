/*
 * Turns position, compass and inclinometer readings into labels, a list of nearby projects and a
 * camera that stands where the device is. The setup creates the sensor control once and connects
 * its signals to the slots here; the location camera is made only after the sensor manager has
 * connected, so the slots test for it. Each accepted reading is stored and passed on to that
 * camera, but the view moves only when the GPS button is clicked. The last methods show the view's
 * camera in the project menu and shift it up or down.
 */
#include "velmarzenta.h"

#include "gpscameracontrol.h"
#include "mainmenuwidget.h"
#include "projectlistwidget.h"
#include "projectmenuwidget.h"
#include "sensorcontrol.h"

#include <xqtgl/xqglwidget.h>

#include <basic/singletons.h>
#include <basic/velmarsensor.h>
#include <geometry/ray.h>

#include <QFileInfo>
#include <QGeoCoordinate>
#include <QTextBrowser>

namespace {

// The eye's height above the ground the GPS camera stands on.
constexpr double eyeHeight = 1.5;

// Empty by default; setupSensors then makes a plain SensorControl.
velmarZenta::SensorControlFactory s_sensorControlFactory;

void resetSensorControlFactory()
{
    s_sensorControlFactory = nullptr;
}

const basic::SingletonResetRegistrar sensorFactoryReset(&resetSensorControlFactory);

// Uses the default format of arg with six significant digits: 1234.5678 is shown as 1234.57.
QString numberText(double value)
{
    return QStringLiteral("%1").arg(value);
}

} // namespace

// Must be called before setupSensors, which asks the factory once and keeps the control it
// returns.
void velmarZenta::setSensorControlFactory(SensorControlFactory factory)
{
    s_sensorControlFactory = std::move(factory);
}

void velmarZenta::setupSensors()
{
    // A second run would connect every signal twice. The control also stays set when no sensor
    // manager connects, so a later call does not try again.
    if (sensorControl)
        return;
    // The window owns the control from here on, so a factory has to return a new object that
    // nobody else deletes.
    sensorControl.reset(s_sensorControlFactory ? s_sensorControlFactory() : new SensorControl());
    sensorControl->setProgress(this);
    SensorControl* control = sensorControl.get();
    // The signals are connected before the sensors are searched, so the states reported further
    // down already reach the labels.
    connect(control, &SensorControl::gpsSensorAvailableChanged, this,
        &velmarZenta::onGpsSensorAvailableChanged);
    connect(control, &SensorControl::gpsSensorStateChanged, this,
        &velmarZenta::onGpsSensorStateChanged);
    connect(control, &SensorControl::gpsUpdate, this, &velmarZenta::onGpsUpdate);
    connect(control, &SensorControl::compassSensorAvailableChanged, this,
        &velmarZenta::onCompassSensorAvailableChanged);
    connect(control, &SensorControl::compassSensorStateChanged, this,
        &velmarZenta::onCompassSensorStateChanged);
    connect(control, &SensorControl::compassUpdate, this, &velmarZenta::onCompassUpdate);
    connect(control, &SensorControl::inclinometerSensorAvailableChanged, this,
        &velmarZenta::onInclinometerSensorAvailableChanged);
    connect(control, &SensorControl::inclinometerSensorStateChanged, this,
        &velmarZenta::onInclinometerSensorStateChanged);
    connect(control, &SensorControl::inclinometerUpdate, this, &velmarZenta::onInclinometerUpdate);
    if (!control->connectSensorManager()) {
        // Without sensors the button still answers.
        connect(mainMenu->ui.pushButtonSensors, &QToolButton::clicked, this,
            [this] { message(tr("GPS: this device has no position sensor.")); });
        return;
    }
    control->findSensors();
    control->reportSensorStates();
    // The camera has to exist before the data events start. The compass slot remembers a degree
    // even without a camera and would not pass the same degree on again.
    locationCamera = std::make_unique<GpsCameraControl>();
    updateCameraReference(nullptr);
    control->enableDataEvents();
    connect(
        mainMenu->ui.pushButtonSensors, &QToolButton::clicked, this, &velmarZenta::onGpsClicked);
    // The navigator gets a bare pointer; the window keeps the ownership.
    m_sensorObject = std::make_unique<basic::VelmarSensor>(control);
    navigator.setSensor(m_sensorObject.get());
}

// A null location stands for no project and sets the reference to zero, as at setup and after a
// project is closed.
void velmarZenta::updateCameraReference(const domainGeometry::LocationData* location)
{
    if (!locationCamera)
        return;
    if (location) {
        locationCamera->setReference(location->latitude(), location->longitude(),
            location->modelRefPoint().x, location->modelRefPoint().y, location->rotation());
    } else {
        locationCamera->setReference(0.0, 0.0, 0.0, 0.0, 0.0);
    }
    // The last fix is handed over again after the reference has changed, so the camera need not
    // wait for the next one. The flag keeps out coordinates that were never received.
    if (m_hasGpsFix)
        locationCamera->setGpsPosition(lastLat, lastLon);
}

void velmarZenta::onGpsSensorAvailableChanged(bool available)
{
    gpsAvailable = available;
    updateSortByLocationButton();
    projectMenu->ui.labelGpsAvailable->setText(available ? tr("GPS avail.") : tr("GPS n.a."));
}

void velmarZenta::onGpsSensorStateChanged(const QString& state)
{
    projectMenu->ui.labelGpsState->setText(state);
}

void velmarZenta::onGpsUpdate(double latitude, double longitude)
{
    // A coordinate the receiver could not read arrives as NaN or out of range; such a fix
    // is no position and would move the camera and the distances off the earth.
    if (!QGeoCoordinate(latitude, longitude).isValid())
        return;
    // Stored first, because showAdjacentProjects reads these members and takes no arguments.
    lastLat = latitude;
    lastLon = longitude;
    m_hasGpsFix = true;
    // With a camera the nearby projects wait for the GPS button; without one each valid fix shows
    // them at once.
    if (locationCamera)
        locationCamera->setGpsPosition(latitude, longitude);
    else
        showAdjacentProjects();
    projectMenu->ui.labelGpsLat->setText(tr("LAT: %1").arg(latitude));
    projectMenu->ui.labelGpsLon->setText(tr("LON: %1").arg(longitude));
    projectListModel.setCurrentPosition(latitude, longitude);
}

void velmarZenta::onCompassSensorAvailableChanged(bool available)
{
    compassAvailable = available;
    updateSortByLocationButton();
    projectMenu->ui.labelCompassAvailable->setText(available ? tr("COMP avail.") : tr("COMP n.a."));
}

void velmarZenta::onCompassSensorStateChanged(const QString& state)
{
    projectMenu->ui.labelCompassState->setText(state);
}

void velmarZenta::onCompassUpdate(double degrees)
{
    // The cast cuts off the fraction, so 87.2 and 87.9 both count as 87. Small trembling of the
    // sensor within one degree then moves neither camera nor label.
    const int d = static_cast<int>(degrees);
    if (d == m_shownHeading)
        return;
    m_shownHeading = d;
    if (locationCamera)
        locationCamera->setHeading(d);
    projectMenu->ui.labelCompassDegree->setText(tr("deg: %1").arg(d));
}

void velmarZenta::onInclinometerSensorAvailableChanged(bool available)
{
    inclinometerAvailable = available;
    updateSortByLocationButton();
    projectMenu->ui.labelInclinometerAvailable->setText(
        available ? tr("INC avail.") : tr("INC n.a."));
}

void velmarZenta::onInclinometerSensorStateChanged(const QString& state)
{
    projectMenu->ui.labelInclinometerState->setText(state);
}

void velmarZenta::onInclinometerUpdate(double degrees)
{
    // The cut goes towards zero: -3.7 becomes -3, and -0.5 and 0.5 both become 0.
    const int d = static_cast<int>(degrees);
    if (d == m_shownInclination)
        return;
    m_shownInclination = d;
    if (locationCamera)
        locationCamera->setInclination(d);
    projectMenu->ui.labelInclinometerDegree->setText(tr("deg: %1").arg(d));
}

void velmarZenta::onGpsClicked()
{
    // The message does not end the click: the permissions are still requested below.
    if (!m_hasGpsFix)
        message(tr("GPS: no position has been received yet."));
    showAdjacentProjects();
    if (sensorControl)
        sensorControl->requestPermissions();
    if (!locationCamera)
        return;
    // Placed a first time only to learn where the eye stands, so that the ground below it can be
    // looked up.
    xqtgl::xQGLCamera camera = locationCamera->placeCamera(glView->getCamera());
    geometry3D::Point eye = camera.getEye();
    geometry3D::Point ground;
    const bool hit = navigator.intersectSceneRay(
        geometry3D::Ray(eye, geometry3D::Point(0.0, 0.0, -1.0)), ground);
    // Ground hit at a height of 12.0 puts the eye at 13.5; with no hit the ground counts as 0 and
    // the eye stands at 1.5.
    eye.z = (hit ? ground.z : 0.0) + eyeHeight;
    camera.setEye(eye);
    // The second placing starts from the corrected eye. getCamera returns a reference, so the
    // assignment changes the view's own camera.
    glView->getCamera() = locationCamera->placeCamera(camera);
}

void velmarZenta::showAdjacentProjects()
{
    const QString openProject = navigator.getProjectInfo().getFileName();
    QString html = QStringLiteral(
        "<html><head><style type=\"text/css\">p, li { white-space: pre-wrap; }</style></head>"
        "<body><table cellpadding=\"2\" cellspacing=\"2\" width=\"100%\">");
    int rows = 0;
    for (const QString& path : projectListModel.getProjectsAtPosition(lastLat, lastLon)) {
        // Compared as files and not as text, so the open project is left out even if its path is
        // spelled differently.
        if (!openProject.isEmpty() && QFileInfo(path) == QFileInfo(openProject))
            continue;
        // Path and name are escaped because a quote or an ampersand in them would break the table.
        // Both go into one arg call, so a "%2" inside a path is not taken for a place to fill.
        html += QStringLiteral(
            "<tr><td><a href=\"%1\"><font color=\"#3d4f58\">%2</font></a></td></tr>")
                    .arg(path.toHtmlEscaped(), projectListModel.displayName(path).toHtmlEscaped());
        ++rows;
    }
    html += QStringLiteral("</table></body></html>");
    if (!adjacentProjectsView)
        return;
    adjacentProjectsView->move(20, 20);
    // Fifty pixels for each listed project: three make the list 150 high.
    adjacentProjectsView->resize(600, rows * 50);
    adjacentProjectsView->setHtml(html);
    adjacentProjectsView->show();
}

void velmarZenta::onCameraChanged(xqtgl::xQGLCamera* camera)
{
    // The view's camera moves already while the window is being set up, before the project
    // menu with its camera labels exists.
    if (!projectMenu)
        return;
    const geometry3D::Point& eye = camera->getEye();
    const geometry3D::Point& poi = camera->getPointOfInterest();
    projectMenu->ui.labelCamX->setText(numberText(eye.x));
    projectMenu->ui.labelCamY->setText(numberText(eye.y));
    projectMenu->ui.labelCamZ->setText(numberText(eye.z));
    projectMenu->ui.labelPoiX->setText(numberText(poi.x));
    projectMenu->ui.labelPoiY->setText(numberText(poi.y));
    projectMenu->ui.labelPoiZ->setText(numberText(poi.z));
}

// Eye and point of interest rise by the same amount, so direction and distance of the view stay:
// heights 5 and 2 become 6 and 3 for a step of 1.
void velmarZenta::moveCameraVertically(double dz)
{
    xqtgl::xQGLCamera camera(glView->getCamera());
    geometry3D::Point eye = camera.getEye();
    geometry3D::Point poi = camera.getPointOfInterest();
    eye.z += dz;
    poi.z += dz;
    camera.setEye(eye);
    camera.setPointOfInterest(poi);
    glView->getCamera() = camera;
}

void velmarZenta::onCamZplus()
{
    moveCameraVertically(1.0);
}

void velmarZenta::onCamZminus()
{
    moveCameraVertically(-1.0);
}
