/*
 * Turns clash results into drawable geometry and checks each kind the painter yields: lines and
 * boxes grouped by colour name, contact triangles and clearance boxes. The results live on the
 * test's stack and go to one painter by address, so they outlast it. All checks share that painter
 * and build on each other, which makes the order of the calls part of the test.
 */
#include <domainClashDetectionGui/clashpainter.h>

#include <domainClashDetection/clashdetectionelements.h>

#include <domainQA/resultstatus.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainClashDetection::ClashDetectionResultItem;
using domainClashDetectionGL::Painter;
using geometry3D::Line;
using geometry3D::Point;

class TestClashPainter : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Lines and their box go under the colour of the result's status; contact triangles with
    // an index outside the points are skipped; a result listed twice counts once.
    void resultsGiveTheirGeometryOnce()
    {
        ClashDetectionResultItem open(nullptr);
        open.status = domainQA::StatusOpen;
        open.setLines({Line(Point(0, 0, 0), Point(1, 0, 0)), Line(Point(1, 0, 0), Point(1, 2, 0))});
        geometry3D::Mesh faces;
        faces.points = {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)};
        // The mesh has points 0 to 2, so the second triangle's index 7 points at nothing.
        faces.triangles = {geometry3D::IndexTriangle(0, 1, 2), geometry3D::IndexTriangle(0, 1, 7)};
        open.setContactFaces(faces);
        geometry3D::OBB space;
        space.setAxis(0, 1, 0, 0);
        space.setAxis(1, 0, 1, 0);
        space.setAxis(2, 0, 0, 1);
        open.setClearanceSpaces({space});
        ClashDetectionResultItem critical(nullptr);
        critical.status = domainQA::StatusCritical;
        critical.setLines({Line(Point(5, 5, 5), Point(6, 5, 5))});
        // Without lines or a set status it still counts as shown, but adds no colour.
        ClashDetectionResultItem bare(nullptr);

        Painter painter;
        painter.addResult(&open);
        painter.addResult(&open);
        painter.addResult(&critical);
        painter.addResult(&bare);
        QCOMPARE(painter.shownResults().size(), 3);
        const QString openColour = domainQA::getResultStatusColor(domainQA::StatusOpen).name();
        const QString criticalColour
            = domainQA::getResultStatusColor(domainQA::StatusCritical).name();
        QCOMPARE(painter.linesByColour().size(), 2);
        // Two lines, not four, although the result was added twice.
        QCOMPARE(painter.linesByColour().value(openColour)->size(), 2);
        QCOMPARE(painter.linesByColour().value(criticalColour)->size(), 1);
        const geometry3D::BoundingBox box = painter.boxesByColour().value(openColour)->first();
        // The lines span (0,0,0) to (1,2,0); the box is 0.25 wider on each side, so even the flat
        // z range gets a depth, from -0.25 to 0.25.
        QCOMPARE(box.minPoint(), Point(-0.25, -0.25, -0.25));
        QCOMPARE(box.corner(6), Point(1.25, 2.25, 0.25));
        QCOMPARE(painter.contactTriangles().size(), 1);
        QCOMPARE(painter.contactTriangles().first()[2], Point(0, 1, 0));
        QCOMPARE(painter.clearanceBoxes().size(), 1);

        // Dropping the geometry keeps the list of shown results; only reset empties that too,
        // after which the same result is accepted again.
        painter.clearGeometry();
        QVERIFY(painter.linesByColour().isEmpty());
        QVERIFY(painter.contactTriangles().isEmpty());
        QCOMPARE(painter.shownResults().size(), 3);
        painter.reset();
        QVERIFY(painter.shownResults().isEmpty());
        painter.addResult(&open);
        QCOMPARE(painter.clearanceBoxes().size(), 1);
    }
};

VELMAR_TEST(TestClashPainter)
#include "tst_clashpainter.moc"
