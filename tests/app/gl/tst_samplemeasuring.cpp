#include "../windowfixture.h"
#include "samplecopy.h"
#include "viewpointer.h"

#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>
#include <domainGeometry3DGL/measurehandler.h>

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidget.h>

#include <testSupport/testregistry.h>

#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

#include <cmath>

using namespace windowTests;

namespace {

// The sample's south wall: 10 m long in x, its front face the lowest in y.
domainGeometry3D::Surface* southWall(domainGeometry3D::Project* project)
{
    QList<domainGeometry3D::GeometricElement*> elements;
    project->getAllGeometricElements(elements);
    domainGeometry3D::Surface* found = nullptr;
    for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
        auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element);
        if (!surface)
            continue;
        const geometry3D::BoundingBox& box = surface->getBoundingBox();
        if (std::abs(box.maxX - box.minX - 10.0) > 0.01 || box.maxZ - box.minZ < 2.0)
            continue;
        if (!found || box.minY < found->getBoundingBox().minY)
            found = surface;
    }
    return found;
}

} // namespace

// Measuring on the bundled sample project in the main window, as a user measures.
class TestSampleMeasuring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
    }
    void cleanup() { testSupport::resetSingletons(); }

    // Two clicks of "Lines (two points)" at the bottom corners of the 10 m south wall, seen
    // from the south as the view shows it, measure the wall: 10.000 m between the corners that
    // the sample's IFC file gives it, (-5, -0.18, 0) and (5, -0.18, 0), though the footing
    // below stands out 5 cm beyond them. Clicked a few pixels inside the wall's face, on the
    // corner itself or just below it on the footing, the corner nearest on the screen is
    // taken. The measure button pressed again ends the measuring and takes its line from the
    // view.
    void twoClicksNearTheCornersOfTheSouthWallMeasureIt_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("distance");
        QTest::addColumn<QPoint>("nudge");
        const QPoint inside(3, -3);
        QTest::newRow("from the front") << 1.5 << 18.0 << inside;
        QTest::newRow("from above") << 8.0 << 22.0 << inside;
        QTest::newRow("close up") << 1.0 << 12.0 << inside;
        QTest::newRow("the home view") << 0.0 << 0.0 << inside;
        QTest::newRow("on the corners, from the front") << 1.5 << 18.0 << QPoint(0, 0);
        QTest::newRow("on the corners, the home view") << 0.0 << 0.0 << QPoint(0, 0);
        QTest::newRow("just below, on the footing") << 1.5 << 18.0 << QPoint(0, 2);
        QTest::newRow("just below, from above") << 8.0 << 22.0 << QPoint(1, 2);
    }

    void twoClicksNearTheCornersOfTheSouthWallMeasureIt()
    {
        QFETCH(double, height);
        QFETCH(double, distance);
        QFETCH(QPoint, nudge);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        openSampleCopy(fixture, 2);
        if (QTest::currentTestFailed())
            return;
        xqtgl::xQGLWidget* view = window.getGLWidget();
        domainGeometry3D::Surface* wall
            = southWall(window.getNavigator().getDomainGeometry()->getProject());
        QVERIFY(wall);
        const geometry3D::BoundingBox box = wall->getBoundingBox();
        const geometry3D::Point left(-5.0, -0.18, 0.0);
        const geometry3D::Point right(5.0, -0.18, 0.0);
        QVERIFY(geometry3D::distance(geometry3D::Point(box.minX, box.minY, box.minZ), left) < 1e-6);
        const geometry3D::Point middle((box.minX + box.maxX) / 2, box.minY, box.minZ + 1.0);
        if (distance > 0.0) {
            view->getCamera().setPointOfInterest(middle);
            view->getCamera().setEye(middle + geometry3D::Point(0, -distance, height));
        } else {
            window.home();
        }
        view->repaint();

        auto* measure = window.findChild<QToolButton*>(QStringLiteral("toolButtonMeasure"));
        QVERIFY(measure && measure->menu());
        measure->menu()->findChild<QAction*>(QStringLiteral("measure_lines"))->trigger();
        auto* tool = dynamic_cast<domainGeometry3DGL::MeasureHandler*>(view->currentHandler());
        QVERIFY(tool);
        QCOMPARE(tool->measureMode(), int(domainGeometry3DGL::MeasureHandler::Lines));
        view->repaint();
        // Nudged from each corner, inwards for a positive x.
        const auto inside = [view, nudge](const geometry3D::Point& corner, int towards) {
            return view->worldToScreen(corner) + QPoint(nudge.x() * towards, nudge.y());
        };
        click(view, inside(left, 1));
        QTRY_COMPARE(tool->foundPointType(), domainGeometry3DGL::ptVertex);
        click(view, inside(right, -1));
        QTRY_COMPARE(tool->lineItems().size(), 1);
        const auto& line = tool->lineItems().first();
        const double length = geometry3D::distance(line.start, line.end);
        QVERIFY2(std::abs(length - 10.0) < 0.0005 && geometry3D::distance(line.start, left) < 0.001
                && geometry3D::distance(line.end, right) < 0.001,
            qPrintable(QStringLiteral("%1 m from %2 %3 %4 to %5 %6 %7")
                           .arg(length, 0, 'f', 3)
                           .arg(line.start.x)
                           .arg(line.start.y)
                           .arg(line.start.z)
                           .arg(line.end.x)
                           .arg(line.end.y)
                           .arg(line.end.z)));

        measure->click();
        QVERIFY(!dynamic_cast<domainGeometry3DGL::MeasureHandler*>(view->currentHandler()));
        QVERIFY(!measure->isChecked());
    }
};

VELMAR_TEST(TestSampleMeasuring)
#include "tst_samplemeasuring.moc"
