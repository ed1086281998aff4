/*
 * Drives the cutting plane tool through a real view: object, line points and plane position are
 * picked by pixels, and the outcome is read from the tool, its cutting line and the box.
 * CuttingSite builds the scene, and defineLine() brings the tool to a state with one object, two
 * points and a plane through their middle. The search tests emit the tool's search signal
 * themselves and count what the worker answers. Tests that need a view are skipped when none can
 * be shown.
 */
#include "toolsite.h"

#include <domainGeometry3DGL/cuttingplanehandler.h>
#include <domainGeometry3DGL/cuttingplanehandlerthread.h>
#include <domainGeometry3DGL/measureevaluation.h>

#include <domainGeometry3D/cuttingline.h>
#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/objectlines.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>

using domainGeometry3D::CuttingLine;
using domainGeometry3DGL::CuttingPlaneHandler;
using geometry3D::Point;

namespace {

constexpr int viewSize = 300;
// All three coordinates lie beyond the box, so the faces x = 1, y = 1 and z = 1 are in sight, and
// with them the edge x = 1, z = 1 that the tests pick on.
const Point eye(8, 5, 6.5);

// A shown box |x|, |y|, |z| <= 1 with the cutting tool installed.
struct CuttingSite : ToolSite
{
    domainGeometry3D::Surface* box = nullptr;
    domainGeometry3D::ObjectLines* lineElement = nullptr;
    CuttingPlaneHandler* tool = nullptr;

    // With two points, a line element between them beside the box.
    explicit CuttingSite(const QVector<Point>& line = {})
        : ToolSite(viewSize, eye)
    {
        if (!view)
            return;
        box = addBox(QStringLiteral("box"), Point(-1, -1, -1), Point(1, 1, 1));
        if (line.size() == 2) {
            lineElement = new domainGeometry3D::ObjectLines(
                model->getRoot(), QStringLiteral("line"), QStringLiteral("line"));
            lineElement->setLines(line, {0, 1}, -1.0);
            lineElement->rebuildRenderData();
            model->getRepository()->addObject(lineElement);
        }
        // Box and line have to be in the model by now, since the load draws the frame that the
        // picks read.
        load();
        tool = new CuttingPlaneHandler(
            view.get(), site.project.get(), &site.project->getCuttingObjectsModel());
        view->setWidgetHandler(tool);
        redraw();
    }
    domainGeometry3D::CuttingObjectsModel& lines()
    {
        return site.project->getCuttingObjectsModel();
    }
    // Picks the box, then the start and the end point on its top edge x = 1.
    void defineLine()
    {
        click(pixelOf(Point(0.3, 0.2, 1)));
        click(pixelOf(Point(1, -0.5, 1)));
        click(pixelOf(Point(1, 0.5, 1)));
    }
    void drag(const QPoint& from, const QPoint& to)
    {
        sendMouseEvent(view.get(), QEvent::MouseButtonPress, Qt::LeftButton, from);
        // The halfway move gives the tool a drag under way before it reaches the end, instead of
        // one jump.
        sendMouseEvent(view.get(), QEvent::MouseMove, Qt::LeftButton, (from + to) / 2);
        sendMouseEvent(view.get(), QEvent::MouseMove, Qt::LeftButton, to);
        sendMouseEvent(view.get(), QEvent::MouseButtonRelease, Qt::LeftButton, to);
        redraw();
    }
};

} // namespace

class TestCuttingTool : public QObject
{
    Q_OBJECT

private slots:
    // The step is 0.1. In the first row the point lies at 0.96 * 1.05 = 1.008, past the last whole
    // step at 1.0, and goes to the end at 1.05. In the second, 0.525 goes to 0.5. An edge of 0.05
    // is shorter than a step, so 0.01 and 0.04 go to the nearer end. In these rows type 1 goes
    // with an end point and type 4 with a step in between.
    void snapFromStart_data()
    {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("parameter");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("type");
        QTest::newRow("remainder goes to the end") << 1.05 << 0.96 << 1.05 << 1;
        QTest::newRow("whole step") << 1.05 << 0.5 << 0.5 << 4;
        QTest::newRow("before the start") << 1.05 << -0.2 << 0.0 << 1;
        QTest::newRow("short edge near the start") << 0.05 << 0.2 << 0.0 << 1;
        QTest::newRow("short edge near the end") << 0.05 << 0.8 << 0.05 << 1;
    }
    void snapFromStart()
    {
        QFETCH(double, length);
        QFETCH(double, parameter);
        QFETCH(double, expected);
        QFETCH(int, type);
        const Point a(0, 0, 0);
        const Point b(length, 0, 0);
        int found = 0;
        const Point snapped = domainGeometry3DGL::snapOnSegmentFromStart(
            Point(parameter * length, 0.02, 0), a, b, 0.1, &found);
        QVERIFY2(std::abs(snapped.x - expected) < 1e-12, qPrintable(QString::number(snapped.x)));
        QCOMPARE(found, type);
    }

    // Objects, start and end point picked with the mouse, the plane's point dragged along the
    // line: the line's plane and the section lines lie where the drag ended; Return cuts.
    void dragPlacesTheCuttingPlane()
    {
        CuttingSite site;
        if (!site.view)
            QSKIP("no X server");
        QVERIFY(!site.tool->getCursor().pixmap().isNull());
        site.move(site.pixelOf(Point(0.3, 0.2, 1)));
        QCOMPARE(site.tool->hoveredObject(), site.box);
        site.defineLine();
        QCOMPARE(site.tool->objects(), QSet<model::Element*>({site.box}));
        CuttingLine* line = site.tool->cuttingLine();
        QVERIFY(line);
        QVERIFY(site.lines().getCuttingLines().contains(line));
        QCOMPARE(site.tool->points().size(), 2);
        QVERIFY(geometry3D::distance(site.tool->points()[0], Point(1, -0.5, 1)) < 1e-9);
        QVERIFY(geometry3D::distance(site.tool->points()[1], Point(1, 0.5, 1)) < 1e-9);
        // With both points set the plane starts in the middle of the line: y = (-0.5 + 0.5) / 2 =
        // 0.
        QVERIFY(site.tool->throughPoint());
        QVERIFY(geometry3D::distance(*site.tool->throughPoint(), Point(1, 0, 1)) < 1e-9);

        site.drag(site.pixelOf(Point(1, 0, 1)), site.pixelOf(Point(1, 0.3, 1)));
        const geometry3D::Plane plane = line->getPlane();
        // The line runs from y = -0.5 to y = 0.5, so the plane's normal is +y and its d is the y
        // it cuts at. The drag is compared to within 0.05, as it ends on a whole pixel.
        QVERIFY(geometry3D::distance(plane.normal, Point(0, 1, 0)) < 1e-9);
        QVERIFY2(std::abs(plane.d - 0.3) < 0.05, qPrintable(QString::number(plane.d)));
        // The line's distance counts from its start point at y = -0.5, so a plane at 0.3 has
        // distance 0.8.
        QVERIFY(std::abs(line->getDistance() - (plane.d + 0.5)) < 1e-9);
        QVERIFY(!site.tool->sectionLines().isEmpty());
        // The sections are held to plane.d within 1e-9 and not to 0.3, which the mouse reaches
        // just roughly.
        for (const geometry3D::Line& section : site.tool->sectionLines()) {
            QVERIFY(std::abs(section.p1.y - plane.d) < 1e-9);
            QVERIFY(std::abs(section.p2.y - plane.d) < 1e-9);
            for (const Point& p : {section.p1, section.p2}) {
                QVERIFY(std::abs(p.x) <= 1 + 1e-9 && std::abs(p.z) <= 1 + 1e-9);
            }
        }
        site.key(Qt::Key_Return);
        QVERIFY(!line->isHighlighted());
        QVERIFY(site.box->hasCompositeParts());
    }

    void backspaceAndEscape()
    {
        CuttingSite site;
        if (!site.view)
            QSKIP("no X server");
        site.defineLine();
        CuttingLine* line = site.tool->cuttingLine();
        QVERIFY(line);
        // Backspace takes back the end point and the plane position that depended on it; the line
        // itself stays, with its start.
        site.key(Qt::Key_Backspace);
        QCOMPARE(site.tool->points().size(), 1);
        QVERIFY(!site.tool->throughPoint());
        QVERIFY(!line->isEndDefined());
        // Mode 1 has no through point; back to mode 2 it sits in the middle again.
        site.click(site.pixelOf(Point(1, 0.5, 1)));
        site.tool->setCuttingMode(1);
        QVERIFY(!site.tool->throughPoint());
        site.tool->setCuttingMode(2);
        QVERIFY(site.tool->throughPoint());
        // Rejecting the new line takes it out of the list.
        site.key(Qt::Key_Escape);
        QVERIFY(site.lines().getCuttingLines().isEmpty());
        QVERIFY(!site.tool->cuttingLine());
    }

    // The tool forgets what it picked when the project deletes the objects or is reset, so a
    // later key reaches nothing that is gone.
    void deletedObjectsLeaveTheActiveTool_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("objects deleted") << false;
        QTest::newRow("project reset") << true;
    }
    void deletedObjectsLeaveTheActiveTool()
    {
        QFETCH(bool, reset);
        CuttingSite site;
        if (!site.view)
            QSKIP("no X server");
        site.defineLine();
        QVERIFY(site.tool->cuttingLine());
        QVERIFY(!site.tool->objects().isEmpty());
        if (reset) {
            // The reset deletes the models, which the site would delete again.
            for (auto& model : site.site.models)
                static_cast<void>(model.release());
            // release() gave up the pointers without deleting, and clear() drops the empty
            // holders, so the site's destructor finds no model to delete.
            site.site.models.clear();
            site.site.project->reset();
        } else {
            QSet<model::Element*> removed;
            QHash<QString, QSet<model::IProperty*>> taken;
            // The box leaves the project here, and removed and taken receive what the caller then
            // has to delete.
            site.site.project->deleteObjects({site.box}, removed, taken);
            // What the project removed is the caller's.
            for (const QSet<model::IProperty*>& values : qAsConst(taken))
                qDeleteAll(values);
            qDeleteAll(removed);
        }
        QVERIFY(site.tool->objects().isEmpty());
        QVERIFY(!site.tool->cuttingLine());
        QVERIFY(site.tool->points().isEmpty());
        // The picked box and the line are gone by now, so a pointer still kept by the tool would
        // be used after its object was deleted.
        site.key(Qt::Key_Escape);
        site.key(Qt::Key_Backspace);
    }

    // The point search takes what the ray meets first: a line in front of a face, the face
    // when the line nearer to the eye passes far from the cursor.
    void pointSearchTakesTheFirstHit_data()
    {
        QTest::addColumn<Point>("lineStart");
        QTest::addColumn<Point>("lineEnd");
        QTest::addColumn<Point>("request");
        QTest::addColumn<bool>("lineTaken");
        QTest::addColumn<int>("answers");
        // The line floats 0.5 above the top face, and the ray through (0.1, 0, 1.5) meets it
        // before it goes on to the face.
        QTest::newRow("line over the face")
            << Point(-0.8, 0, 1.5) << Point(0.8, 0, 1.5) << Point(0.1, 0, 1.5) << true << 1;
        // The line is about 8.9 from the eye and the requested spot about 10.6, yet the line lies
        // far from the ray, so the face is taken.
        QTest::newRow("line aside")
            << Point(5, -2, 2) << Point(5, -2.5, 2) << Point(0.3, 0.2, 1) << false << 1;
        // Without a surface hit only a line near the cursor counts.
        QTest::newRow("sky, line far away")
            << Point(5, -2, 2) << Point(5, -2.5, 2) << Point(-3, 3, 4) << false << 0;
        // The request is the middle of this line, and the ray misses the box.
        QTest::newRow("sky, line under the cursor")
            << Point(-3, 2.5, 4) << Point(-3, 3.5, 4) << Point(-3, 3, 4) << true << 1;
    }
    void pointSearchTakesTheFirstHit()
    {
        QFETCH(Point, lineStart);
        QFETCH(Point, lineEnd);
        QFETCH(Point, request);
        QFETCH(bool, lineTaken);
        QFETCH(int, answers);
        CuttingSite site({lineStart, lineEnd});
        if (!site.view)
            QSKIP("no X server");

        domainGeometry3DGL::CuttingPlaneHandlerThread* worker = site.tool->worker();
        QList<model::Element*> found;
        // A hit comes by one of two signals, as a free point or as a point on an edge, so both
        // fill the same list. With no receiver object given, the lambdas run directly in the
        // emitting thread.
        connect(worker, &domainGeometry3DGL::CuttingPlaneHandlerThread::sigFoundPoint,
            [&found](model::Element* element, const Point&) { found.append(element); });
        connect(worker, &domainGeometry3DGL::CuttingPlaneHandlerThread::sigFoundPointOnEdge,
            [&found](model::Element* element, const Point&, geometry3D::LineIndex,
                domainGeometry3DGL::ePointType) { found.append(element); });
        worker->setRequestPoint(request);
        worker->setSnapMode(1);
        // The list is read right after this, so the search has to have answered by the time the
        // emit returns.
        emit site.tool->startSearch(0);
        QCOMPARE(found.size(), answers);
        if (answers > 0)
            QCOMPARE(found.first() == site.lineElement, lineTaken);
    }

    // The search answers nothing once its project went, and its thread has ended.
    void searchEndsWithItsProject()
    {
        ToolSite site(64, eye);
        if (!site.view)
            QSKIP("no X server");
        auto other = std::make_unique<domainGeometry3D::Project>(&site.site.global);
        other->setView(site.view.get(), &site.view->getOptions());
        // The tool works on a second project, which can be destroyed while the view and the tool
        // live on.
        CuttingPlaneHandler tool(site.view.get(), other.get(), nullptr);
        // The thread starts in its own time, so the test waits for it; otherwise isRunning() could
        // be false below because it had not begun.
        QTRY_VERIFY(tool.worker()->isRunning());
        int results = 0;
        connect(tool.worker(), &domainGeometry3DGL::CuttingPlaneHandlerThread::sigFoundSurface,
            [&results]() { ++results; });
        other->setView(nullptr, nullptr);
        other.reset();
        // Destroying the project has to end the thread before reset() returns, as nothing here
        // waits for it.
        QVERIFY(!tool.worker()->isRunning());
        emit tool.startSearch(1);
        emit tool.startSearch(0);
        QCOMPARE(results, 0);
    }
};

VELMAR_TEST(TestCuttingTool)

#include "tst_cuttingtool.moc"
