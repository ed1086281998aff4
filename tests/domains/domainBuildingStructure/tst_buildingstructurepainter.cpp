/*
 * Runs the two building structure painters against a backend that does nothing and checks the
 * commands they queue. paint() records one frame, normal or fast, and flattens the scene queue
 * into Batch values, which the tests then address by their position in the drawing order.
 * PainterSite ties one project, one model and both painters together, so a test only shapes
 * elements and paints. A StubBackend has to be alive before paint() is called, because the frame
 * is started through RenderBackend::instance().
 */
#include "domainsite.h"

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/painter.h>

#include <xqtglData/renderbackend.h>
#include <xqtglData/rendercommands.h>

#include <basic/color.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureProject;
using domainBuildingStructureGL::Painter;
using domainBuildingStructureGL::PainterUnderlay;
using geometry3D::Point;

namespace {

// Every override is empty or returns 0, so nothing reaches a graphics device and the read
// functions leave the caller's buffers untouched. What the tests judge is the recorded command
// queue alone.
class StubBackend : public xqtgl::RenderBackend
{
public:
    quint32 createTexture(quint32, quint32, int, bool, const uchar*) override { return 0; }
    void deleteTexture(quint32) override { }
    void drawFrame(const xqtgl::RenderCommands&, const basic::Color4&) override { }
    void readPixels(int, int, int, int, uchar*) override { }
    void readDepth(int, int, int, int, float*) override { }
};

// One batch of a frame: its colour, width or size and vertex count.
struct Batch
{
    float red;
    float green;
    float blue;
    float size;
    quint32 vertices;
};

// Serves as both matrices handed to beginFrame(), so a frame depends on no camera set-up.
const xqtgl::Matrix4 Identity {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A frame with the painter's batches; what the painter drew, in order.
QVector<Batch> paint(xqtgl::xQGLPainter& painter, bool fast = false)
{
    xqtgl::RenderCommands commands;
    // The frame is begun before the painter runs, since the painter adds its batches to this same
    // command object. Nothing is submitted afterwards; the queue is read directly.
    xqtgl::RenderBackend::instance()->beginFrame(commands, 100, 100, Identity, Identity);
    if (fast)
        painter.paintGLFast(&commands, nullptr);
    else
        painter.paintGL(&commands, nullptr);
    QVector<Batch> batches;
    const xqtgl::CommandQueue& queue = commands.queues[xqtgl::SceneQueue];
    for (quint32 i = 0; i < queue.count(); ++i) {
        const xqtgl::DrawCommand& command = queue.at(i);
        // Each command is read as a colour batch without looking at its kind, so this helper fits
        // only painters that queue nothing but colour batches in the scene queue.
        const xqtgl::ColourBatchPayload& payload = command.payload.colourBatch;
        batches.append({payload.colour[0], payload.colour[1], payload.colour[2], payload.size,
            command.indexCount});
    }
    return batches;
}

quint32 vertexCount(const QVector<Batch>& batches)
{
    quint32 count = 0;
    for (const Batch& batch : batches)
        count += batch.vertices;
    return count;
}

// The model is created in the initialiser list, which works because the base class already holds
// the project. Members are destroyed in reverse order and before the base, so both painters go
// before the backend and the project they point to.
struct PainterSite : domainFixtures::Site<BuildingStructureProject>
{
    PainterSite()
        : model(project->createModel())
    {
        painter.setProject(project.get());
        underlay.setProject(project.get());
    }

    // The name also serves as the element's ID, so it has to be unique within a test. Each element
    // becomes a direct child of the model's root.
    BuildingStructureElement* element(const QString& name)
    {
        return project->createElement(1, model->getRootElement(), name, name);
    }

    StubBackend backend;
    domainBuildingStructure::BuildingStructureModel* model;
    Painter painter;
    PainterUnderlay underlay;
};

} // namespace

class TestBuildingStructurePainter : public QObject
{
    Q_OBJECT

private slots:
    // Singletons are reset before and after each test, so nothing registered by one test is found
    // by the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void withoutProjectNothingIsDrawn()
    {
        // There is no PainterSite here to bring a backend along, so the test needs its own for
        // paint().
        StubBackend backend;
        Painter painter;
        PainterUnderlay underlay;
        QVERIFY(!painter.getProject());
        QVERIFY(paint(painter).isEmpty());
        QVERIFY(paint(underlay).isEmpty());
    }

    void emptyProjectGivesEmptyBatchesAndNoUnderlay()
    {
        PainterSite site;
        site.model->getRootElement()->setVisible(false);
        const QVector<Batch> batches = paint(site.painter);
        // The painter queues its fourteen batches even when they hold no vertices. That keeps the
        // batch positions fixed, and the other tests rely on it when they index the list. The
        // underlay differs: with nothing to draw it queues no batch at all.
        QCOMPARE(batches.size(), 14);
        QCOMPARE(vertexCount(batches), 0u);
        QVERIFY(paint(site.underlay).isEmpty());
    }

    void selectedBoxIsDrawnInYellowOnly()
    {
        PainterSite site;
        BuildingStructureElement* boxed = site.element(QStringLiteral("boxed"));
        const geometry3D::BoundingBox box(0, 4, 0, 2, 0, 1);
        boxed->setBoundingBox(&box);
        site.project->setSelected(boxed, true);

        const QVector<Batch> batches = paint(site.painter);
        QCOMPARE(batches.size(), 14);
        // The first seven batches stay empty because selection moves the element's drawing to
        // later batches instead of drawing it a second time on top.
        for (int i = 0; i < 7; ++i)
            QCOMPARE(batches[i].vertices, 0u);
        // Selected reference points, then the box's twelve edges.
        QCOMPARE(batches[7].vertices, 1u);
        QCOMPARE(batches[7].size, 10.0f);
        // A box has twelve edges, each drawn as a separate line of two vertices: 12 * 2 = 24.
        QCOMPARE(batches[12].vertices, 24u);
        QCOMPARE(batches[12].size, 3.0f);
        QCOMPARE(batches[12].red, 1.0f);
        QCOMPARE(batches[12].green, 1.0f);
        // QCOMPARE compares floats with a relative tolerance, which shrinks to nothing against
        // zero, so blue has to be exactly 0 here.
        QCOMPARE(batches[12].blue, 0.0f);
    }

    void pointIsDrawnWithItsReferencePoint()
    {
        PainterSite site;
        const Point point(1, 2, 3);
        site.element(QStringLiteral("p"))->setPoint(&point);
        const QVector<Batch> batches = paint(site.painter);
        QCOMPARE(batches[1].vertices, 1u);
        QCOMPARE(batches[1].blue, 0.78f);
        QCOMPARE(batches[4].vertices, 1u);
        QCOMPARE(batches[4].red, 0.04f);
        // The total of two shows that the batches checked above are the only ones with content.
        QCOMPARE(vertexCount(batches), 2u);
    }

    // A line of n points gives n - 1 segments of two vertices each: three points give 2 * 2 = 4
    // vertices, while a single point has no neighbour and gives none.
    void polylineGivesOneSegmentPerNeighbourPair_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<quint32>("vertices");
        QTest::newRow("one point") << 1 << 0u;
        QTest::newRow("three points") << 3 << 4u;
    }

    void polylineGivesOneSegmentPerNeighbourPair()
    {
        QFETCH(int, points);
        QFETCH(quint32, vertices);
        PainterSite site;
        geometry3D::Polyline line;
        for (int i = 0; i < points; ++i)
            line.points.append(Point(i, 0, 0));
        site.element(QStringLiteral("l"))->setPolyline(&line);
        QCOMPARE(paint(site.painter)[3].vertices, vertices);
    }

    // The hidden element carries both a point and a plan line, so one set-up shows that each of
    // the two painters honours visibility.
    void hiddenElementsAreNotDrawn()
    {
        PainterSite site;
        BuildingStructureElement* hidden = site.element(QStringLiteral("h"));
        const Point point(1, 2, 3);
        hidden->setPoint(&point);
        hidden->setLineList({geometry3D::Line(Point(0, 0, 0), Point(1, 0, 0))});
        site.project->setVisible(hidden, false);
        site.project->setVisible(site.model->getRootElement(), false);
        QCOMPARE(vertexCount(paint(site.painter)), 0u);
        QVERIFY(paint(site.underlay).isEmpty());
    }

    void underlayDrawsBoundingLinesBeforePlanLines()
    {
        PainterSite site;
        site.project->setVisible(site.model->getRootElement(), false);
        BuildingStructureElement* plan = site.element(QStringLiteral("plan"));
        // The plan lines are set before the bounding lines, yet they are expected in the second
        // batch, so the order comes from the painter and not from the order of the setters. Two
        // lines give 4 vertices, one gives 2, which tells the batches apart besides their colours.
        plan->setLineList({geometry3D::Line(Point(0, 0, 0), Point(1, 0, 0)),
            geometry3D::Line(Point(1, 0, 0), Point(1, 1, 0))});
        plan->setBoundingLineList({geometry3D::Line(Point(0, 0, 0), Point(0, 1, 0))});

        const QVector<Batch> batches = paint(site.underlay);
        QCOMPARE(batches.size(), 2);
        QCOMPARE(batches[0].vertices, 2u);
        QCOMPARE(batches[0].blue, 1.0f);
        QCOMPARE(batches[1].vertices, 4u);
        QCOMPARE(batches[1].red, 0.78f);
        QCOMPARE(batches[1].size, 1.0f);
    }

    void fastFramesShowWhatNormalFramesShow()
    {
        PainterSite site;
        const geometry3D::Line line(Point(0, 0, 0), Point(2, 0, 0));
        site.element(QStringLiteral("l"))->setLine(&line);
        const QVector<Batch> normal = paint(site.painter);
        const QVector<Batch> fast = paint(site.painter, true);
        // The batch counts are compared first, because the loop indexes both lists by the size of
        // the normal one. Only vertex counts are compared after that, and for the underlay only
        // the number of batches.
        QCOMPARE(fast.size(), normal.size());
        for (int i = 0; i < normal.size(); ++i)
            QCOMPARE(fast[i].vertices, normal[i].vertices);
        QCOMPARE(paint(site.underlay, true).size(), paint(site.underlay).size());
    }
};

VELMAR_TEST(TestBuildingStructurePainter)
#include "tst_buildingstructurepainter.moc"
