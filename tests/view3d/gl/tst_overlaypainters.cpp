/*
 * Builds small box scenes on a real GL view and checks what the two overlay painters make of them:
 * which objects count as candidates, which texts come out and whether a pixel changes. A test
 * makes a GlSite, waits until its window is exposed, adds boxes, calls load() and only then
 * selects or hides objects. The painter then gets the project, and its output is read from the
 * candidate list, from recorded texts or from a white image that holds nothing but the overlay.
 */
#include "../domainGeometry3DGL/overlayfixture.h"
#include "overlayview.h"

#include <domainGeometry3DGL/dimensionspainter.h>
#include <domainGeometry3DGL/objectinfotooltippainter.h>

#include <xqtgl/xqglwidget.h>
#include <xqtglData/overlaypainteroptions.h>

#include <domainGeometry3D/objecttooltipmodel.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <memory>

using domainGeometry3DGL::DimensionsPainter;
using domainGeometry3DGL::ObjectInfoTooltipPainter;
using geometry3D::Point;
using overlayViews::paintedTexts;
using overlayViews::viewSize;

namespace {

// The geometry project on the overlay view.
struct GlSite : overlayViews::Backend, overlayFixtures::ViewSite
{
    // Both bases are complete when this body runs, so view and scene can be used here. Backend
    // stands first in the base list and is therefore destroyed after ViewSite.
    GlSite() { overlayViews::showView(*view, scene.get()); }
    ~GlSite()
    {
        // The project lets go of the view first; the other way round it would hold a pointer to a
        // destroyed view while the bases are torn down.
        project->setView(nullptr, nullptr);
        view.reset();
    }

    // Gives false when the window is not exposed within Qt's time limit; the tests wrap it in
    // QVERIFY and so stop before they measure anything.
    bool shown() { return QTest::qWaitForWindowExposed(view.get()); }
    // A cube of the edge length around the centre.
    domainGeometry3D::Surface* addCube(const QString& id, const Point& centre, double edge)
    {
        // Half the edge goes to either side: centre (0, 1, 1) with edge 1 gives the corners (-0.5,
        // 0.5, 0.5) and (0.5, 1.5, 1.5).
        const Point half(edge / 2, edge / 2, edge / 2);
        return addBox(id, centre - half, centre + half);
    }
    QStringList candidateIds(const ObjectInfoTooltipPainter& painter)
    {
        // repaint() draws at once, unlike update(), so a test can change the camera or the
        // selection and ask again without running the event loop.
        view->repaint();
        QStringList ids;
        for (const ObjectInfoTooltipPainter::Candidate& candidate : painter.candidates(view.get()))
            ids.append(candidate.object->getID());
        return ids;
    }
};

// The pixels that are not white after painting on a white image of the view's size.
template <typename Painter> int paintedPixels(Painter& painter, xqtgl::xQGLWidget* view)
{
    QImage image(viewSize, viewSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter qpainter(&image);
    painter.paint(view, &qpainter);
    // Drawing ends before the pixels are read, and before the image that the painter works on goes
    // away.
    qpainter.end();
    int count = 0;
    // The comparison adds 0 or 1. qRgb() is opaque white, the same value as the fill, so a pixel
    // counts as soon as one channel differs; something painted in pure white would not be counted.
    for (int y = 0; y < viewSize; ++y)
        for (int x = 0; x < viewSize; ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

} // namespace

class TestOverlayPainters : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each test function and each data row, so a test
    // that stops halfway leaves no singleton state to the next one.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Selected objects and those listed under the active template qualify when they are
    // visible, in front of the camera, inside the view and not too small for a perspective
    // view; in an orthographic view size does not count.
    void objectInfoCandidates()
    {
        GlSite site;
        QVERIFY(site.shown());
        // The positions rely on a camera that looks towards negative x from somewhere short of x =
        // 20: the cube at x = 20 is behind it, y = 100 is far off to the side, and x = -50 is in
        // sight but distant.
        auto* a = site.addCube(QStringLiteral("a"), Point(0, 0, 0), 1);
        auto* behind = site.addCube(QStringLiteral("behind"), Point(20, 0, 0), 1);
        auto* aside = site.addCube(QStringLiteral("aside"), Point(0, 100, 0), 1);
        auto* tiny = site.addCube(QStringLiteral("tiny"), Point(-50, 0, 0), 0.01);
        auto* hidden = site.addCube(QStringLiteral("hidden"), Point(0, 1, 1), 1);
        auto* listed = site.addCube(QStringLiteral("listed"), Point(0, -1, 1), 1);
        site.load();
        // This cube is selected as well, so its absence from the results comes from its visibility
        // and not from the selection.
        site.project->setVisibleList({hidden}, false);
        site.select({a, behind, aside, tiny, hidden});
        // Here a is both selected and listed, yet the results below name it once, among the
        // selected objects; listed is not selected and follows after them.
        site.project->getTooltipModel().addObjectList(0, {listed, a});

        ObjectInfoTooltipPainter painter(site.project.get());
        // selectedObjects() does not filter: the hidden cube and the one behind the camera are
        // among the five. The conditions apply in candidates().
        QCOMPARE(painter.selectedObjects().size(), 5);
        QCOMPARE(site.candidateIds(painter), QStringList({"a", "listed"}));

        site.view->getCamera().setProjection(1);
        // With 10 units of height, tiny covers a thousandth of the view (0.01 / 10) and still
        // qualifies. The cube at y = 100 remains outside, and behind remains behind the camera.
        site.view->getCamera().setOrthoHeight(10);
        QCOMPARE(site.candidateIds(painter), QStringList({"a", "tiny", "listed"}));
    }

    // Deleting selected objects announces no selection change; the deleted ones get no label
    // and are not read.
    void deletedObjectsGetNoLabel()
    {
        GlSite site;
        QVERIFY(site.shown());
        auto* a = site.addCube(QStringLiteral("a"), Point(0, 0, 0), 1);
        auto* b = site.addCube(QStringLiteral("b"), Point(0, 1, 0), 1);
        site.load();
        site.select({a, b});
        // The painter exists before the deletion, so whatever it has taken from the selection by
        // then still includes a.
        ObjectInfoTooltipPainter painter(site.project.get());
        QSet<model::IContainerObject*> deleted {a};
        site.global.deleteObjects(deleted);
        QCOMPARE(site.candidateIds(painter), QStringList({"b"}));
        // The count is not compared; the call takes paint() itself through the state after the
        // deletion, where candidateIds() only covered the choice of objects.
        paintedPixels(painter, site.view.get());
    }

    // Beyond maxItems only the warning is drawn, at (20, 20).
    void objectInfoTooManyObjects()
    {
        GlSite site;
        QVERIFY(site.shown());
        QList<model::Element*> cubes;
        // The centres run along y from -1.3 to 1.2 in steps of 0.1, the edge length, so the cubes
        // form one closed row. The ids are padded to two digits, c00 to c25.
        for (int i = 0; i < 26; ++i)
            cubes.append(site.addCube(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')),
                Point(0, i * 0.1 - 1.3, 0), 0.1));
        site.load();
        site.select(cubes);
        ObjectInfoTooltipPainter painter(site.project.get());
        // candidates() is not cut off at the limit; the limit takes effect in painting.
        QCOMPARE(site.candidateIds(painter).size(), 26);
        RecordedTexts recorder = paintedTexts(painter, site.view.get());
        QCOMPARE(recorder.texts, QStringList({"More than 25 elements !"}));
        QCOMPARE(recorder.positions.value(0), QPointF(20, 20));

        // The limit itself is still allowed: 26 objects with a limit of 26 give no warning. The
        // text carries the limit in force, hence 26 in the text looked for.
        site.project->getOverlayPainterOptions().setMaxItems(26);
        QVERIFY(!paintedTexts(painter, site.view.get()).texts.contains("More than 26 elements !"));
    }

    void objectInfoLabels_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("filled template") << QStringLiteral("<b>label</b>") << true << true;
        // The object has no value of this name, so the template is filled to an empty text
        // although it is active and not empty itself.
        QTest::newRow("empty filled text")
            << QStringLiteral("[[NoSuchValue##xs:string]]") << true << false;
        QTest::newRow("no active template") << QStringLiteral("<b>label</b>") << false << false;
    }

    // A label is drawn only for a template that gives a text.
    void objectInfoLabels()
    {
        QFETCH(QString, templateText);
        QFETCH(bool, active);
        QFETCH(bool, drawn);
        GlSite site;
        QVERIFY(site.shown());
        auto* a = site.addCube(QStringLiteral("a"), Point(0, 0, 0), 1);
        site.load();
        site.select({a});
        domainGeometry3D::ObjectTooltipModel& tooltips = site.project->getTooltipModel();
        model::TooltipTemplate tooltip;
        tooltip.name = QStringLiteral("test");
        tooltip.templateText = templateText;
        tooltips.appendTemplate(tooltip);
        // The index is looked up by name after appending, so the test does not depend on templates
        // that are already in the model; -1 stands for no active template.
        tooltips.setActiveIndex(active ? tooltips.indexOfItem(QStringLiteral("test")) : -1);

        ObjectInfoTooltipPainter painter(site.project.get());
        site.view->repaint();
        // The image starts white and gets only the painter's output, so the cube in the view adds
        // nothing to the count.
        QCOMPARE(paintedPixels(painter, site.view.get()) > 0, drawn);
    }

    // The dimensions are labelled with the view's decimals, the axis-aligned ones first.
    void dimensionLabels()
    {
        GlSite site;
        QVERIFY(site.shown());
        // Three different edge lengths make the order visible: the texts below follow x, y and z,
        // and 2.5 with three decimals becomes "2.500".
        auto* box = site.addBox(QStringLiteral("b"), Point(0, 0, 0), Point(2.5, 1, 0.5));
        site.load();
        site.select({box});
        site.view->getOptions().setDecimalPlaces(3);
        site.view->repaint();
        DimensionsPainter axisAligned(site.project.get(), true, false);
        QCOMPARE(paintedTexts(axisAligned, site.view.get()).texts,
            QStringList({"2.500", "1.000", "0.500"}));
        DimensionsPainter both(site.project.get(), true, true);
        // The second kind of dimension adds three texts of its own even for a box that lies along
        // the axes, 3 + 3 = 6.
        QCOMPARE(paintedTexts(both, site.view.get()).texts.size(), 6);
        DimensionsPainter none(site.project.get(), false, false);
        QCOMPARE(paintedPixels(none, site.view.get()), 0);
    }
};

VELMAR_TEST(TestOverlayPainters)
#include "tst_overlaypainters.moc"
