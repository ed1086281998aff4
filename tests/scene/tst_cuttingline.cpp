/*
 * Checks cutting lines: their defaults, what copying and resetting carry over, which surfaces they
 * target, and which plane they span. Tree supplies containers and surfaces under one root and
 * deletes them at the end of the test, while line() builds a line with both points defined. The
 * plane test is driven by a table whose rows give a line, its expected validity and the expected
 * plane. A plane is described by a normal n and a number d, with n * p = d for the points p on it.
 */
#include <domainGeometry3D/cuttingline.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/surface.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainGeometry3D::CuttingLine;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;
using geometry3D::Point;

// QTest::addColumn and QFETCH handle their values through the meta type system, so both types must
// be declared before the data table uses them.
Q_DECLARE_METATYPE(geometry3D::Point)
Q_DECLARE_METATYPE(domainGeometry3D::CuttingLine)

namespace {

// A tree whose nodes are deleted with it, deepest first.
struct Tree
{
    // The nodes come from new and hang below root, which is a plain member, so the children must
    // be deleted here, before root itself is destroyed.
    ~Tree() { root.deleteChildren(); }

    // The parent passed to the constructor takes the node in, so no separate call adds it. The
    // pointer returned is for use in the test and must not be deleted there.
    GeometricContainer* container(model::IContainer* parent, const QString& name, bool composite)
    {
        auto* node = new GeometricContainer(parent, name, name);
        node->setComposite(composite);
        return node;
    }
    Surface* surface(model::IContainer* parent, const QString& name)
    {
        return new Surface(parent, name, name);
    }

    GeometricContainer root {nullptr, QStringLiteral("root"), QStringLiteral("root")};
};

// Sets both points, so the result counts as defined at both ends even where a point is the origin.
CuttingLine line(int mode, const Point& start, const Point& end, double distance = 0.0)
{
    CuttingLine result(QStringLiteral("line"));
    result.setMode(mode);
    result.setStart(start);
    result.setEnd(end);
    result.setDistance(distance);
    return result;
}

} // namespace

class TestCuttingLine : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before each test function and each data row, so no state in the
    // singletons passes from one to the next.
    void init() { testSupport::resetSingletons(); }

    void newLine()
    {
        const CuttingLine fresh;
        // 36 characters are a UUID without braces: 32 hexadecimal digits and 4 hyphens.
        QCOMPARE(fresh.getId().size(), 36);
        QVERIFY(!fresh.getId().contains('{'));
        QVERIFY(fresh.getId() != CuttingLine().getId());
        QCOMPARE(fresh.getMode(), int(CuttingLine::Perpendicular));
        QCOMPARE(fresh.getDistance(), 0.0);
        QVERIFY(!fresh.isStartDefined());
        QVERIFY(!fresh.isEndDefined());
        QVERIFY(fresh.getObjects().isEmpty());
        QVERIFY(fresh.getCreator().isEmpty());
        QVERIFY(fresh.getCreated().isNull());
        QVERIFY(fresh.getComment().isEmpty());
        QVERIFY(!fresh.isRelative());
        QVERIFY(!fresh.isHighlighted());
        QCOMPARE(CuttingLine(QStringLiteral("given")).getId(), QStringLiteral("given"));
    }

    void copyResetAndCopyFrom()
    {
        Tree tree;
        Surface* surface = tree.surface(&tree.root, "s");
        const QDateTime created(QDate(2020, 5, 4), QTime(3, 2, 1));

        CuttingLine source = line(CuttingLine::Horizontal, Point(1, 2, 3), Point(4, 5, 6), 1.5);
        source.setCreator(QStringLiteral("someone"));
        source.setCreated(created);
        source.setComment(QStringLiteral("note"));
        source.setRelative(true);
        source.setHighlighted(true);
        source.addObject(surface);

        // Serves as the reference for the checks after source has been reset, so it is const.
        const CuttingLine copy(source);
        QCOMPARE(copy.getId(), source.getId());
        QCOMPARE(copy.getCreator(), QStringLiteral("someone"));
        QCOMPARE(copy.getCreated(), created);
        QCOMPARE(copy.getMode(), int(CuttingLine::Horizontal));
        QCOMPARE(copy.getStart(), Point(1, 2, 3));
        QCOMPARE(copy.getEnd(), Point(4, 5, 6));
        QVERIFY(copy.isStartDefined() && copy.isEndDefined());
        QCOMPARE(copy.getDistance(), 1.5);
        QCOMPARE(copy.getComment(), QStringLiteral("note"));
        QVERIFY(copy.isRelative());
        QVERIFY(copy.isHighlighted());
        QCOMPARE(copy.getObjects().size(), 1);

        // reset() clears geometry, objects and flags, but keeps what identifies the line: id,
        // comment, creator and creation time.
        source.reset();
        QCOMPARE(source.getId(), copy.getId());
        QCOMPARE(source.getComment(), QStringLiteral("note"));
        QCOMPARE(source.getCreator(), QStringLiteral("someone"));
        QCOMPARE(source.getCreated(), created);
        QCOMPARE(source.getMode(), int(CuttingLine::Perpendicular));
        QCOMPARE(source.getDistance(), 0.0);
        QCOMPARE(source.getStart(), Point());
        // Both points read as the origin now, so only these flags tell an undefined point from one
        // set to the origin.
        QVERIFY(!source.isStartDefined() && !source.isEndDefined());
        QVERIFY(source.getObjects().isEmpty());
        QVERIFY(!source.isRelative());
        QVERIFY(!source.isHighlighted());

        // copyFrom takes the geometry, comment and objects; the points become defined even
        // where the source's were not.
        CuttingLine target(copy);
        target.setHighlighted(false);
        target.setComment(QStringLiteral("old"));
        // The two comments are made to differ so that the check below can tell a copied comment
        // from a kept one.
        source.setComment(QStringLiteral("new"));
        target.copyFrom(source);
        QCOMPARE(target.getId(), copy.getId());
        QCOMPARE(target.getCreator(), QStringLiteral("someone"));
        QVERIFY(!target.isHighlighted());
        QCOMPARE(target.getComment(), QStringLiteral("new"));
        QCOMPARE(target.getMode(), int(CuttingLine::Perpendicular));
        QCOMPARE(target.getStart(), Point());
        QCOMPARE(target.getEnd(), Point());
        QVERIFY(target.isStartDefined() && target.isEndDefined());
        QVERIFY(target.getObjects().isEmpty());
        QVERIFY(!target.isRelative());
    }

    void collectTargetSurfaces()
    {
        Tree tree;
        Surface* loose = tree.surface(&tree.root, "loose");
        GeometricContainer* plain = tree.container(&tree.root, "plain", false);
        // This surface must not turn up in the result, because its container is not composite.
        tree.surface(plain, "inPlain");
        GeometricContainer* composite = tree.container(&tree.root, "composite", true);
        Surface* wall = tree.surface(composite, "wall");
        Surface* opening = new Surface(nullptr, "opening", "opening");
        wall->addOpening(opening);
        // The group is not composite itself, but it lies inside a composite container, so its
        // surfaces are expected all the same.
        GeometricContainer* group = tree.container(composite, "group", false);
        Surface* deep = tree.surface(group, "deep");
        Surface* part = tree.surface(deep, "part");

        CuttingLine cut;
        cut.addObject(loose);
        cut.addObject(plain);
        QSet<Surface*> surfaces;
        cut.collectTargetSurfaces(surfaces);
        // A surface named directly is its own target, while a plain container contributes nothing.
        QCOMPARE(surfaces, QSet<Surface*>({loose}));

        cut.setObjects({composite});
        cut.collectTargetSurfaces(surfaces);
        // Below a composite container the search goes all the way down, through openings, nested
        // containers and the children of surfaces. The set is added to and not cleared, which is
        // why loose from the first call is still in it.
        QCOMPARE(surfaces, QSet<Surface*>({loose, wall, opening, deep, part}));
    }

    void validityAndPlane_data()
    {
        QTest::addColumn<CuttingLine>("cut");
        QTest::addColumn<bool>("valid");
        // Rows without a plane expect a zero normal and d = 0.
        QTest::addColumn<Point>("normal");
        QTest::addColumn<double>("d");

        CuttingLine startOnly(QStringLiteral("startOnly"));
        startOnly.setStart(Point(0, 0, 0));
        QTest::newRow("start only") << startOnly << false << Point() << 0.0;
        CuttingLine cleared = line(CuttingLine::Perpendicular, Point(0, 0, 0), Point(10, 0, 0));
        // The same two points make a valid line in the row "perpendicular", so it is clearEnd()
        // alone that makes this one invalid.
        cleared.clearEnd();
        QTest::newRow("end cleared") << cleared << false << Point() << 0.0;

        // A horizontal cut needs a difference in height between its points; 5 m along x do not
        // help.
        QTest::newRow("horizontal, flat")
            << line(CuttingLine::Horizontal, Point(0, 0, 0), Point(5, 0, 0)) << false << Point()
            << 0.0;
        QTest::newRow("horizontal, height below 1e-5")
            << line(CuttingLine::Horizontal, Point(0, 0, 0), Point(5, 0, 9e-6)) << false << Point()
            << 0.0;
        // The plane lies 1 m above the start, at z = 1, and its normal points from start to end.
        QTest::newRow("horizontal, rising")
            << line(CuttingLine::Horizontal, Point(0, 0, 0), Point(0, 0, 4), 1.0) << true
            << Point(0, 0, 1) << 1.0;
        // One metre down from z = 4 gives the plane z = 3. The normal points down, so d = -1 * 3 =
        // -3.
        QTest::newRow("horizontal, falling")
            << line(CuttingLine::Horizontal, Point(0, 0, 4), Point(0, 0, 0), 1.0) << true
            << Point(0, 0, -1) << -3.0;
        // The distance runs along the slanted line: halfway along a rise of 8 m.
        QTest::newRow("horizontal, slanted")
            << line(CuttingLine::Horizontal, Point(0, 0, 1), Point(6, 0, 9), 5.0) << true
            << Point(0, 0, 1) << 5.0;

        // The normal is the line's direction in plan turned left by 90 degrees: (1, 0) becomes (0,
        // 1).
        QTest::newRow("vertical") << line(CuttingLine::Vertical, Point(0, 0, 0), Point(1, 0, 0))
                                  << true << Point(0, 1, 0) << 0.0;
        // The rise of 7 is ignored. The direction (0, 3) turns into the normal (-1, 0), and the
        // start at x = 2 gives d = -1 * 2 = -2.
        QTest::newRow("vertical, off the origin")
            << line(CuttingLine::Vertical, Point(2, 0, 0), Point(2, 3, 7)) << true
            << Point(-1, 0, 0) << -2.0;
        // Valid, but an upright line holds every upright plane through it, so none is chosen.
        QTest::newRow("vertical, upright line") << line(CuttingLine::Vertical, Point(1, 1, 0),
            Point(1, 1, 3)) << true << Point() << 0.0;

        // The line itself is the normal, and the plane lies 2.5 m from the start along it, at x =
        // 2.5.
        QTest::newRow("perpendicular")
            << line(CuttingLine::Perpendicular, Point(0, 0, 0), Point(10, 0, 0), 2.5) << true
            << Point(1, 0, 0) << 2.5;
        // Points this close count as one, so they give no direction for a normal.
        QTest::newRow("perpendicular, points 1e-6 apart")
            << line(CuttingLine::Perpendicular, Point(0, 0, 0), Point(1e-6, 0, 0)) << false
            << Point() << 0.0;
        QTest::newRow("alignment") << line(CuttingLine::Alignment, Point(0, 0, 0), Point(5, 5, 0))
                                   << true << Point() << 0.0;
        // An unknown mode is valid as long as its points are, yet has no plane. A caller that
        // needs a plane therefore has to look at the normal as well as at isValid().
        QTest::newRow("unknown mode")
            << line(7, Point(0, 0, 0), Point(5, 5, 0)) << true << Point() << 0.0;
    }

    void validityAndPlane()
    {
        QFETCH(CuttingLine, cut);
        QFETCH(bool, valid);
        QFETCH(Point, normal);
        QFETCH(double, d);
        QCOMPARE(cut.isValid(), valid);
        const geometry3D::Plane plane = cut.getPlane();
        // The tolerance allows for rounding when the normal is scaled to length 1; on failure the
        // value found is printed.
        QVERIFY2(plane.normal.distance(normal) < 1e-12, qPrintable(plane.normal.toString(6, ';')));
        QVERIFY2(std::abs(plane.d - d) < 1e-12, qPrintable(QString::number(plane.d)));
    }
};

VELMAR_TEST(TestCuttingLine)
#include "tst_cuttingline.moc"
