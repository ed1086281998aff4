#pragma once

#include <velmarApp/velmarzenta.h>

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <domainBim/navigatorprojectinfo.h>

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidget.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QPair>
#include <QTouchDevice>
#include <QTouchEvent>
#include <QtTest>

#include <cmath>

// The main window's test fixtures, shared by the tests with and without a display.
namespace windowTests {

inline const QString settingsKey = QStringLiteral("lorquist-velmarZenta/lastProjects");

// The configuration of version 3.0.0, the version the project files below are written with.
inline velmarCore::AppConfig testConfig()
{
    velmarCore::AppConfig config(QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta"));
    config.versionMajor = 3;
    config.versionMinor = 0;
    config.versionPatch = 0;
    config.versionBuild = 17;
    return config;
}

// Writes an empty project data file of the name into the folder; its path.
inline QString writeProjectFile(const testSupport::TempFolder& folder, const QString& name)
{
    velmarCore::NavigatorProject writer;
    velmarCore::AppConfig config = testConfig();
    writer.setApplicationConfig(&config);
    const QString path = folder.filePath(name);
    domainBim::NavigatorProjectInfo info;
    info.setFileName(path);
    writer.setProjectInfo(info);
    int status = 0;
    writer.writeProjectDataFile(path, velmarCore::SavingOptions(), status);
    return status == 1 ? path : QString();
}

// The QML pages beside a working directory of their own, as the program finds them.
class PageFolder
{
public:
    PageFolder()
        : m_previous(QDir::currentPath())
    {
        for (const char* page : {"LastProjects - orange.qml", "viewpointlist - orange.qml"}) {
            const QString name = QStringLiteral("Resources/") + QLatin1String(page);
            m_folder.writeFile(
                name, testSupport::readFile(QStringLiteral(":/velmarZenta/") + name));
        }
        QDir::setCurrent(m_folder.path());
    }
    ~PageFolder() { QDir::setCurrent(m_previous); }

private:
    testSupport::TempFolder m_folder;
    QString m_previous;
};

// A window of 1313 x 981 with its view 600 x 600, on the start page, with no recent projects,
// its prompts answered by the fixture.
struct WindowFixture
{
    PageFolder pages;
    testSupport::ScopedPrompts prompts;
    testSupport::TempFolder projects;
    velmarZenta window {testConfig(), false, nullptr};

    WindowFixture() { window.getGLWidget()->resize(600, 600); }
    ~WindowFixture() { window.getNavigator().closeProject(false); }

    QString fileName() { return window.getNavigator().getProjectInfo().getFileName(); }
    QStringList recentPaths()
    {
        QStringList paths;
        for (const QString& entry : window.getProjectListModel().getProjectEntries())
            paths << entry.section(QStringLiteral("##"), 0, 0);
        return paths;
    }
    // Shows the window, which needs an OpenGL display for its 3D view.
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Opens a project from the start page and lets the view slide in.
    void openFromStartPage(const QString& path)
    {
        window.openProjectFromFile(path);
        QTest::qWait(400);
    }
};

inline void settle()
{
    // The longest transition takes 300 ms.
    QTest::qWait(400);
}

// Touch points given as (start, current) pairs.
using Finger = QPair<QPointF, QPointF>;

// Sends one touch event to the view: pressed at the begin, moved on an update, released at
// the end and at a cancel.
inline void touch(QWidget* view, QEvent::Type type, const QList<Finger>& fingers)
{
    static QTouchDevice* device = QTest::createTouchDevice();
    QList<QTouchEvent::TouchPoint> points;
    const Qt::TouchPointState state = type == QEvent::TouchBegin ? Qt::TouchPointPressed
        : type == QEvent::TouchUpdate                            ? Qt::TouchPointMoved
                                                                 : Qt::TouchPointReleased;
    for (int i = 0; i < fingers.size(); ++i) {
        QTouchEvent::TouchPoint point(i);
        point.setStartPos(fingers[i].first);
        point.setPos(fingers[i].second);
        point.setState(state);
        points << point;
    }
    QTouchEvent event(type, device, Qt::NoModifier, state, points);
    QCoreApplication::sendEvent(view, &event);
}

// Whether every corner of the view's scene box lies in the camera's field of view, in front
// of it, seen from above the box's lower corner.
inline bool seesTheWholeScene(const xqtgl::xQGLWidget* view)
{
    const geometry3D::BoundingBox box = view->getBoundingBox();
    const xqtgl::xQGLCamera& camera = view->getCamera();
    const geometry3D::Point forward = camera.getDirection().normalized();
    const geometry3D::Point right = forward.cross(camera.getUp()).normalized();
    const geometry3D::Point up = right.cross(forward);
    const double tangent = std::tan(camera.getAngle() * M_PI / 360.0);
    const geometry3D::Point& eye = camera.getEye();
    bool inView = eye.x < box.minX && eye.y < box.minY && eye.z > box.maxZ;
    for (const double x : {box.minX, box.maxX})
        for (const double y : {box.minY, box.maxY})
            for (const double z : {box.minZ, box.maxZ}) {
                const geometry3D::Point v = geometry3D::Point(x, y, z) - eye;
                const double depth = v.dot(forward);
                inView = inView && depth > camera.getNear() && depth < camera.getFar()
                    && std::abs(v.dot(up)) <= depth * tangent
                    && std::abs(v.dot(right)) <= depth * tangent * camera.getAspectRatio();
            }
    return inView;
}

// A perspective camera 10 above and 10 in front of the origin, looking at it.
inline void placeCamera(xqtgl::xQGLWidget* view)
{
    xqtgl::xQGLCamera camera(view->getCamera());
    camera.setProjection(0);
    camera.setEye(geometry3D::Point(0, -10, 10));
    camera.setPointOfInterest(geometry3D::Point(0, 0, 0));
    view->getCamera() = camera;
}

} // namespace windowTests
