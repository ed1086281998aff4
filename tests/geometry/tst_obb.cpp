/*
 * Checks oriented boxes in space against results known by hand or found by a second method. The
 * helpers build point sets, a hand-made box and two reference volumes: one from CGAL and one from
 * a brute-force scan over frames. The search tests pass turned bricks and random clouds to
 * OBB::fromPoints, then check that the box encloses the points and that its volume is close to the
 * expected or reference one. The remaining tests set up small boxes edge by edge and check roles,
 * faces, transforms, streaming and XML. Slots share no state, and the random generators have fixed
 * seeds, so tests can run in any order.
 */
#include <geometry/box2d.h>
#include <geometry/convexhull.h>
#include <geometry/obb.h>
#include <geometry/str.h>

#include "geometrytestsupport.h"

#include <testSupport/testregistry.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Optimal_bounding_box/oriented_bounding_box.h>

#include <QDataStream>
#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using geometry3D::OBB;
using geometry3D::Plane;
using geometry3D::Point;

// Both types are columns of data-driven tests. QTest carries column values as QVariant, which
// needs these declarations.
Q_DECLARE_METATYPE(geometry3D::Point)
Q_DECLARE_METATYPE(QVector<geometry3D::Point>)

namespace {

// Sets the edges directly instead of searching, so a test can have zero, skew or left-handed edges
// and knows which index each has.
OBB boxOf(const Point& origin, const Point& e0, const Point& e1, const Point& e2)
{
    OBB box;
    box.setOrigin(origin.x, origin.y, origin.z);
    box.setAxis(0, e0);
    box.setAxis(1, e1);
    // The third edge goes through the overload taking three numbers, so each box built here uses
    // both forms of setAxis.
    box.setAxis(2, e2.x, e2.y, e2.z);
    return box;
}

// The corners of the box 4 x 2 x 1 at the origin, and an inner point.
QVector<Point> brick()
{
    // The inner point must stay last: callers use mid(0, 8) for the corners alone and mid(0, 9)
    // for the whole set.
    return {Point(0, 0, 0), Point(4, 0, 0), Point(4, 2, 0), Point(0, 2, 0), Point(0, 0, 1),
        Point(4, 0, 1), Point(4, 2, 1), Point(0, 2, 1), Point(1, 1, 0.5)};
}

// The points turned about z, then about x, and moved.
QVector<Point> turned(QVector<Point> points, double aboutZ, double aboutX, const Point& shift)
{
    // The points are taken by value, so the loop changes a copy and the caller's vector stays as
    // it was.
    for (Point& p : points) {
        // Both new coordinates need the old x and y, so the result goes into a separate point.
        // Angles are in radians; a quarter turn takes (1, 0, 0) to (0, 1, 0).
        const Point z(std::cos(aboutZ) * p.x - std::sin(aboutZ) * p.y,
            std::sin(aboutZ) * p.x + std::cos(aboutZ) * p.y, p.z);
        // The shift is added after both turns, so the turns are about the origin and not about the
        // moved position.
        p = Point(z.x, std::cos(aboutX) * z.y - std::sin(aboutX) * z.z,
                std::sin(aboutX) * z.y + std::cos(aboutX) * z.z)
            + shift;
    }
    return points;
}

// Every point inside the box, within tol, measured along its own (orthogonal) edges.
bool encloses(const OBB& box, const QVector<Point>& points, double tol)
{
    for (const Point& p : points) {
        for (int i = 0; i < 3; ++i) {
            // Dividing the dot product by the edge length gives a distance along the edge. For an
            // offset (1, 1, 0.5) and the edge (4, 0, 0) this is 4 / 4 = 1. Hence tol is a distance
            // too, not a share of the edge.
            const double s = (p - box.origin).dot(box.axis(i)) / box.axisLength(i);
            if (s < -tol || s > box.axisLength(i) + tol)
                return false;
        }
    }
    return true;
}

// The points turned by the quaternion (w, x, y, z), normalised first.
QVector<Point> turnedBy(const QVector<Point>& points, double w, double x, double y, double z)
{
    // The matrix below is a pure rotation only for a unit quaternion; otherwise it would distort
    // the brick and its volume would no longer be 8. All four being zero would divide by zero, so
    // callers must rule that out.
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    x /= n;
    y /= n;
    z /= n;
    w /= n;
    QVector<Point> result;
    for (const Point& p : points) {
        // Each coordinate is one row of the rotation matrix times p. The quaternion (1, 0, 0, 0)
        // gives the identity.
        result.append(Point(
            (1 - 2 * (y * y + z * z)) * p.x + 2 * (x * y - z * w) * p.y + 2 * (x * z + y * w) * p.z,
            2 * (x * y + z * w) * p.x + (1 - 2 * (x * x + z * z)) * p.y + 2 * (y * z - x * w) * p.z,
            2 * (x * z - y * w) * p.x + 2 * (y * z + x * w) * p.y
                + (1 - 2 * (x * x + y * y)) * p.z));
    }
    return result;
}

// The volume of the smallest box around the points by CGAL's optimal bounding box search.
double referenceVolume(const QVector<Point>& points)
{
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    std::vector<Kernel::Point_3> input;
    for (const Point& p : points)
        input.emplace_back(p.x, p.y, p.z);
    // The corner order is not relied on: the edges are recovered from the geometry below. The
    // fixed random seed of the call keeps the reference the same from run to run.
    std::array<Kernel::Point_3, 8> corners;
    // Without its own convex hull step, whose point list handling the address checker reports
    // in this CGAL version; the corners of a brick are their own hull.
    CGAL::oriented_bounding_box(
        input, corners, CGAL::parameters::random_seed(7).use_convex_hull(false));
    // The three edges at the first corner: of its seven vectors to the others, the three
    // closest to being at right angles to each other.
    QVector<Point> towards;
    // Seen from one corner of a box, the other seven are the ends of three edges, three face
    // diagonals and one space diagonal.
    for (size_t i = 1; i < 8; ++i) {
        towards.append(Point(corners[i].x() - corners[0].x(), corners[i].y() - corners[0].y(),
            corners[i].z() - corners[0].z()));
    }
    double bestSkew = std::numeric_limits<double>::max();
    double volume = 0.0;
    // Tries each of the 35 ways to choose three of the seven vectors.
    for (int i = 0; i < 7; ++i) {
        for (int j = i + 1; j < 7; ++j) {
            for (int k = j + 1; k < 7; ++k) {
                const Point& a = towards.at(i);
                const Point& b = towards.at(j);
                const Point& c = towards.at(k);
                // The sum of the absolute cosines between the three directions is 0 for three box
                // edges. For (4, 0, 0), (0, 2, 0) and their diagonal (4, 2, 0) it is 0 + 0.45 +
                // 0.89 = 1.34. Normalising keeps the lengths from influencing the choice.
                const double skew = std::fabs(a.normalized().dot(b.normalized()))
                    + std::fabs(b.normalized().dot(c.normalized()))
                    + std::fabs(a.normalized().dot(c.normalized()));
                if (skew < bestSkew) {
                    bestSkew = skew;
                    // The product of the lengths is the volume because the chosen vectors are, up
                    // to rounding, at right angles.
                    volume = a.length() * b.length() * c.length();
                }
            }
        }
    }
    return volume;
}

// The least volume over a grid of frames (every 6 degrees of the three angles over every
// turn), then finer grids of 1 and 0.2 degrees around the best: a search that shares nothing
// with the box search but the box of a frame.
double gridVolume(const QVector<Point>& all)
{
    // The scans build tens of thousands of boxes, so they run on the set hullCandidates returns
    // rather than on the full input.
    const QVector<Point> points = geometry3D::hullCandidates(all, 4);
    const double pi = 3.14159265358979323846;
    const double degree = pi / 180.0;
    double best = std::numeric_limits<double>::max();
    Point bestAngles;
    // The lambda captures best and bestAngles by reference, so they carry over between scans: a
    // finer scan can lower the result but never raise it.
    const auto scan = [&](const Point& from, const Point& to, double step) {
        for (double a = from.x; a <= to.x; a += step) {
            for (double b = from.y; b <= to.y; b += step) {
                for (double c = from.z; c <= to.z; c += step) {
                    const double v = OBB::fromPointsRotated(points, a, b, c).volume();
                    // The strict comparison keeps the first of several frames with equal volume.
                    if (v < best) {
                        best = v;
                        bestAngles = Point(a, b, c);
                    }
                }
            }
        }
    };
    // At 6 degrees a step, each angle takes about 31 values over its half turn, which makes nearly
    // 30,000 frames.
    scan(Point(0, -pi / 2, 0), Point(pi, pi / 2, pi), 6 * degree);
    // Each pass is centred on the best frame so far and reaches six of its own steps to either
    // side. The first covers 6 degrees, one coarse step; the second covers 1.2 degrees, a little
    // more than one step of the first.
    for (const double step : {1.0 * degree, 0.2 * degree}) {
        const Point around = bestAngles;
        const Point reach(6 * step, 6 * step, 6 * step);
        scan(around - reach, around + reach, step);
    }
    return best;
}

// n points of normal spread with the axes 9, 4 and 1, turned and moved.
QVector<Point> cloud(int n, quint32 seed)
{
    QRandomGenerator random(seed);
    const auto normal = [&random] {
        // The Box-Muller transform makes a normal value from two uniform ones. The generator can
        // return 0, whose logarithm is infinite, so the first value is kept at 1e-12 or above.
        const double u = std::max(random.generateDouble(), 1e-12);
        return std::sqrt(-2 * std::log(u))
            * std::cos(2 * 3.14159265358979 * random.generateDouble());
    };
    QVector<Point> points;
    for (int i = 0; i < n; ++i)
        points.append(Point(9 * normal(), 4 * normal(), normal()));
    return turned(points, 0.7, -0.3, Point(50, 20, -3));
}

// n random points filling the brick 4 x 2 x 1, turned and moved.
QVector<Point> filledBrick(int n, quint32 seed)
{
    // The points fall inside the brick and rarely reach its faces, so their least box is usually
    // smaller than 8. That is why the tests compare with a grid search instead of a fixed volume.
    QRandomGenerator random(seed);
    QVector<Point> points;
    for (int i = 0; i < n; ++i)
        points.append(Point(
            4 * random.generateDouble(), 2 * random.generateDouble(), random.generateDouble()));
    // The squares of this quaternion add up to 0.99, so it relies on turnedBy to normalise it.
    return turnedBy(points, 0.3, -0.5, 0.8, 0.1);
}
} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class TestOBB : public QObject
{
    Q_OBJECT

private slots:
    void minimalBoxOfAxisAlignedBrick()
    {
        const OBB box = OBB::fromPoints(brick(), 0.001);
        // QCOMPARE on doubles is relative, so against 0.0 it accepts nothing but zero. The search
        // must therefore return exactly the unturned frame here.
        QCOMPARE(box.angles[0], 0.0);
        QCOMPARE(box.angles[1], 0.0);
        QCOMPARE(box.angles[2], 0.0);
        QCOMPARE(box.volume(), 8.0);
        // The index starts at -1, which is no edge, so the checks also show that the call writes
        // it.
        int index = -1;
        QCOMPARE(box.height(&index), 1.0);
        QCOMPARE(index, 2);
        QCOMPARE(box.length(&index), 4.0);
        QCOMPARE(index, 0);
        QCOMPARE(box.width(&index), 2.0);
        QCOMPARE(index, 1);
    }

    void minimalBoxOfTurnedBrick_data()
    {
        QTest::addColumn<double>("aboutZ");
        QTest::addColumn<double>("aboutX");
        QTest::newRow("about z") << 0.35 << 0.0;
        QTest::newRow("about z and x") << 0.6 << 0.25;
        // 2.0 radians is about 115 degrees. Quarter turns only exchange the edges of a box, so a
        // frame with a smaller angle describes the same brick and the volume must still come out
        // as 8.
        QTest::newRow("beyond the search range") << 2.0 << -0.4;
    }

    void minimalBoxOfTurnedBrick()
    {
        QFETCH(double, aboutZ);
        QFETCH(double, aboutX);
        const QVector<Point> points = turned(brick(), aboutZ, aboutX, Point(100, -20, 5));
        const OBB box = OBB::fromPoints(points, 0.0001);
        QVERIFY2(std::fabs(box.volume() - 8) < 0.01, QByteArray::number(box.volume()).constData());
        // The volume may be off by 0.01 because the angles are approximate, but enclosure is held
        // to 1e-9: whatever the frame, the box must be fitted to the points in it.
        QVERIFY(encloses(box, points, 1e-9));
        // Right-handed, with orthogonal edges.
        QVERIFY(std::fabs(box.axis(0).dot(box.axis(1))) < 1e-9);
        QVERIFY(box.axis(0).cross(box.axis(1)).dot(box.axis(2)) > 0);
        // The sizes are compared by role, as the search may return the edges in any order. The
        // tilt about x is at most 0.4 radians, so the edge of length 1 remains the most upright
        // one and counts as the height.
        QVERIFY(std::fabs(box.length() - 4) < 0.01);
        QVERIFY(std::fabs(box.width() - 2) < 0.01);
        QVERIFY(std::fabs(box.height() - 1) < 0.01);
    }

    // Over random turns of the brick's corners, and the turn that once stopped the search in a
    // local minimum, the box is as small as CGAL's within the search's tolerance.
    void minimalBoxOverRandomTurns()
    {
        // Leaves out the inner point, because referenceVolume runs CGAL without its hull step and
        // expects points that are their own hull.
        const QVector<Point> corners = brick().mid(0, 8);
        QVector<QVector<Point>> turns {turnedBy(corners, -0.2205, -0.2385, 0.1631, 0.9316)};
        QRandomGenerator random(68);
        // One fixed turn and eleven random ones. The loop counts accepted turns, so a rejected
        // draw is replaced by another.
        while (turns.size() < 12) {
            const double w = random.generateDouble() * 2 - 1;
            const double x = random.generateDouble() * 2 - 1;
            const double y = random.generateDouble() * 2 - 1;
            const double z = random.generateDouble() * 2 - 1;
            // Quaternions close to zero are skipped, since turnedBy divides by their length.
            if (w * w + x * x + y * y + z * z > 1e-3)
                turns.append(turnedBy(corners, w, x, y, z));
        }
        // Oversized boxes are collected rather than failed at once, so one run reports every turn
        // that misses the limit. For a reference of 8 the limit is 8.08.
        QStringList tooLarge;
        for (int i = 0; i < turns.size(); ++i) {
            const OBB box = OBB::fromPoints(turns.at(i), 0.001);
            const double reference = referenceVolume(turns.at(i));
            QVERIFY(encloses(box, turns.at(i), 1e-9));
            if (box.volume() > reference * 1.01)
                tooLarge.append(QStringLiteral("turn %1: %2 against %3")
                                    .arg(i)
                                    .arg(box.volume())
                                    .arg(reference));
        }
        QVERIFY2(tooLarge.isEmpty(), qPrintable(tooLarge.join(QStringLiteral("; "))));
    }

    // On clouds and filled bricks of several sizes the box is within 5% of the least box a
    // fine grid over every frame finds, and holds every point.
    void volumeAgainstAFineGrid_data()
    {
        QTest::addColumn<QVector<Point>>("points");
        QTest::newRow("brick of 20") << filledBrick(20, 3);
        QTest::newRow("brick of 400") << filledBrick(400, 4);
        QTest::newRow("cloud of 12") << cloud(12, 5);
        QTest::newRow("cloud of 100") << cloud(100, 6);
        QTest::newRow("cloud of 2000") << cloud(2000, 7);
    }
    void volumeAgainstAFineGrid()
    {
        QFETCH(QVector<Point>, points);
        const OBB box = OBB::fromPoints(points, 0.001);
        const double grid = gridVolume(points);
        // The check uses the full point set, while gridVolume scans only the hull candidates.
        QVERIFY(encloses(box, points, 1e-9));
        // The limit is one-sided: the grid has finite steps and may miss the least box, so a
        // smaller result than the grid's passes.
        QVERIFY2(box.volume() <= grid * 1.05,
            qPrintable(QStringLiteral("%1 against %2").arg(box.volume()).arg(grid)));
    }

    void searchWithoutAnswer_data()
    {
        QTest::addColumn<int>("pointCount");
        QTest::addColumn<double>("tol");
        // The count goes to mid(), so 0 gives an empty set and 9 the whole brick. In the other
        // rows only the tolerance can prevent an answer.
        QTest::newRow("no points") << 0 << 0.001;
        QTest::newRow("tolerance 0") << 9 << 0.0;
        QTest::newRow("negative tolerance") << 9 << -1.0;
        // NaN compares false with everything, so a test for tol <= 0 alone would let it through.
        QTest::newRow("NaN tolerance") << 9 << std::numeric_limits<double>::quiet_NaN();
    }

    void searchWithoutAnswer()
    {
        QFETCH(int, pointCount);
        QFETCH(double, tol);
        const OBB box = OBB::fromPoints(brick().mid(0, pointCount), tol);
        QVERIFY(!box.isValid());
        QCOMPARE(box.origin, Point());
        QCOMPARE(box.volume(), 0.0);
    }

    void boxInRotatedFrame()
    {
        // Three different angles, none of them zero, so that a swapped order or a wrong sign
        // changes the frame.
        const double a = 0.3, b = -0.2, c = 1.1;
        const QVector<Point> points = turned(brick(), 0.5, 0.1, Point(3, 4, 5));
        const OBB box = OBB::fromPointsRotated(points, a, b, c);
        // The third angle of the result is 0 although c is 1.1: the turn by c shows in the edges,
        // not in this field.
        QCOMPARE(box.angles[2], 0.0);
        QVERIFY(encloses(box, points, 1e-9));
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(box.axis(i).length() - box.axisLength(i)) < 1e-12);
        QVERIFY(std::fabs(box.axis(0).dot(box.axis(2))) < 1e-9);
        // The frame does not match the turn of the brick, so its box must be larger than the
        // brick's own 8.
        QVERIFY(box.volume() > 8);
        // The first row of Rx Ry Rz is (cos b cos c, cos b sin c, sin b).
        const Point row0(std::cos(b) * std::cos(c), std::cos(b) * std::sin(c), std::sin(b));
        // Dividing by the length leaves the direction, here about (0.445, 0.873, -0.199).
        VERIFY_NEAR(box.axis(0) / box.axisLength(0), row0, 1e-12);
        QVERIFY(!OBB::fromPointsRotated({}, a, b, c).isValid());
    }

    void refinementStep()
    {
        // The cell is a range of the three angles, given as minimum and maximum per angle. Each is
        // 0.6 wide with its centre at 0.3.
        const geometry3D::BoundingBox cell(0, 0.6, 0, 0.6, 0, 0.6);
        // Too narrow for refining: unchanged.
        QCOMPARE(OBB::refineAngleBox(brick(), cell, 1.0), cell);
        // The brick is least at angle 0: the neighbour below the centre in every angle wins
        // in turn, moving the cell by half a width.
        const geometry3D::BoundingBox moved = OBB::refineAngleBox(brick(), cell, 0.001);
        // A move keeps the width; only a win of the centre shrinks the cell.
        QCOMPARE(moved.maxX - moved.minX, 0.6);
        // The centre's coordinates add up to 0.9 at first. One move of 0.3 gives 0.6, already
        // below the limit of 0.61, so the check does not depend on how many angles move.
        QVERIFY(moved.center().x + moved.center().y + moved.center().z < 0.9 - 0.29);
        // Around the optimum the centre wins and the cell shrinks to a third.
        const geometry3D::BoundingBox centred(-0.3, 0.3, -0.3, 0.3, -0.3, 0.3);
        const geometry3D::BoundingBox shrunk = OBB::refineAngleBox(brick(), centred, 0.001);
        // A third of the width 0.6 is 0.2, which around 0 gives the range -0.1 to 0.1.
        QVERIFY(std::fabs(shrunk.maxZ - 0.1) < 1e-12);
        QVERIFY(std::fabs(shrunk.minX + 0.1) < 1e-12);
    }

    void centreCornersAndEnlarge()
    {
        OBB box = boxOf(Point(0, 0, 0), Point(2, 0, 0), Point(0, 4, 0), Point(0, 0, 6));
        QCOMPARE(box.center(), Point(1, 2, 3));
        const QVector<Point> corners = box.corners();
        QCOMPARE(corners.size(), 8);
        // The first four corners go round the face of edges 0 and 1, starting at the origin. The
        // last four repeat that round, raised by edge 2, so corner 6 lies opposite corner 0.
        QCOMPARE(corners.mid(0, 4),
            QVector<Point>({Point(0, 0, 0), Point(2, 0, 0), Point(2, 4, 0), Point(0, 4, 0)}));
        QCOMPARE(corners.at(6), Point(2, 4, 6));
        QCOMPARE(corners.at(7), Point(0, 4, 6));

        // The amount is the total growth of each edge, half of it at either end: the edge of 2
        // becomes 3 and the origin moves back by 0.5.
        box.enlarge(1);
        QCOMPARE(box.origin, Point(-0.5, -0.5, -0.5));
        QCOMPARE(box.axisLength(0), 3.0);
        QCOMPARE(box.axisLength(1), 5.0);
        QCOMPARE(box.axisLength(2), 7.0);
        QCOMPARE(box.axis(2), Point(0, 0, 7));

        // A zero edge has no direction to grow in. It stays zero and the origin keeps its y of 1,
        // while x and z move back by 1.
        OBB flat = boxOf(Point(1, 1, 1), Point(2, 0, 0), Point(0, 0, 0), Point(0, 0, 6));
        flat.enlarge(2);
        QCOMPARE(flat.origin, Point(0, 1, 0));
        QCOMPARE(flat.axisLength(1), 0.0);
        QCOMPARE(flat.axis(1), Point());
        QVERIFY(flat.isValid());
        QVERIFY(!OBB().isValid());
    }

    void setAxisRange()
    {
        OBB box;
        // Indexes outside 0 to 2 must be ignored, leaving the box as empty as before.
        box.setAxis(3, Point(1, 0, 0));
        box.setAxis(-1, 1, 0, 0);
        QVERIFY(!box.isValid());
        // The length is derived from the edge, 5 for (0, 3, 4), and one edge with a length is
        // enough to make the box valid.
        box.setAxis(2, 0, 3, 4);
        QCOMPARE(box.axisLength(2), 5.0);
        QVERIFY(box.isValid());
    }

    void roles_data()
    {
        QTest::addColumn<Point>("e0");
        QTest::addColumn<Point>("e1");
        QTest::addColumn<Point>("e2");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("width");
        // These two columns hold what axisOrder returns, which can differ from length() and
        // width() when edges tie.
        QTest::addColumn<int>("orderLength");
        QTest::addColumn<int>("orderWidth");
        QTest::newRow("upright") << Point(0, 2, 0) << Point(5, 0, 0) << Point(0, 0, 1) << 2 << 1
                                 << 0 << 1 << 0;
        // With two edges of 3, length() and width() both name index 1, while axisOrder must give
        // each role its own edge: 0 for the length and 1 for the width.
        QTest::newRow("equal plan edges")
            << Point(3, 0, 0) << Point(0, 3, 0) << Point(0, 0, 1) << 2 << 1 << 1 << 0 << 1;
        QTest::newRow("lying on its side")
            << Point(0, 0, 2) << Point(1, 0, 0) << Point(0, 7, 0) << 0 << 2 << 1 << 2 << 1;
        // Edges 0 and 1 rise equally, 1 in a length of 1.41, so the lower index becomes the
        // height. Of the other two, 4 is longer than 1.41.
        QTest::newRow("tilted, ties to lower index")
            << Point(1, 0, 1) << Point(0, 1, 1) << Point(4, 0, 0) << 0 << 2 << 1 << 2 << 1;
        // A zero edge's ratio is NaN and loses every comparison, even against the start.
        QTest::newRow("zero edge 0 stays the starting height")
            << Point(0, 0, 0) << Point(4, 0, 0) << Point(0, 2, 0) << 0 << 1 << 2 << 1 << 2;
        QTest::newRow("zero edge 2 never the height")
            << Point(4, 0, 0) << Point(0, 0, 2) << Point(0, 0, 0) << 1 << 0 << 2 << 0 << 2;
    }

    void roles()
    {
        QFETCH(Point, e0);
        QFETCH(Point, e1);
        QFETCH(Point, e2);
        const OBB box = boxOf(Point(), e0, e1, e2);
        QFETCH(int, height);
        QFETCH(int, length);
        QFETCH(int, width);
        int index = -1;
        QCOMPARE(box.height(&index), box.axisLength(height));
        QCOMPARE(index, height);
        QCOMPARE(box.length(&index), box.axisLength(length));
        QCOMPARE(index, length);
        QCOMPARE(box.width(&index), box.axisLength(width));
        QCOMPARE(index, width);
        QFETCH(int, orderLength);
        QFETCH(int, orderWidth);
        int h = -1, l = -1, w = -1;
        box.axisOrder(h, l, w);
        QCOMPARE(h, height);
        QCOMPARE(l, orderLength);
        QCOMPARE(w, orderWidth);
    }

    void faces_data()
    {
        QTest::addColumn<int>("face");
        // The raw normal is a cross product of two edges, so its length is the area of the face: 4
        // x 6 = 24, 2 x 6 = 12 and 2 x 4 = 8. It points into the box, opposite to the plane's
        // outward normal.
        QTest::addColumn<Point>("rawNormal");
        QTest::addColumn<Point>("outward");
        // The offset of the plane from the coordinate origin along the outward normal; the far
        // length face at y = 4 has 4.
        QTest::addColumn<double>("d");
        // H = e2 (0, 0, 6), L = e1 (0, 4, 0), W = e0 (2, 0, 0).
        QTest::newRow("0 width face at the origin")
            << 0 << Point(24, 0, 0) << Point(-1, 0, 0) << 0.0;
        QTest::newRow("1 length face far") << 1 << Point(0, -12, 0) << Point(0, 1, 0) << 4.0;
        QTest::newRow("2 width face far") << 2 << Point(-24, 0, 0) << Point(1, 0, 0) << 2.0;
        QTest::newRow("3 length face at the origin")
            << 3 << Point(0, 12, 0) << Point(0, -1, 0) << 0.0;
        QTest::newRow("4 bottom") << 4 << Point(0, 0, 8) << Point(0, 0, -1) << 0.0;
        QTest::newRow("5 top") << 5 << Point(0, 0, -8) << Point(0, 0, 1) << 6.0;
    }

    void faces()
    {
        QFETCH(int, face);
        QFETCH(Point, rawNormal);
        QFETCH(Point, outward);
        QFETCH(double, d);
        const OBB box = boxOf(Point(), Point(2, 0, 0), Point(0, 4, 0), Point(0, 0, 6));
        QCOMPARE(box.faceNormal(face, false), rawNormal);
        QCOMPARE(box.faceNormal(face, true), rawNormal / rawNormal.length());
        const Plane plane = box.facePlane(face);
        QCOMPARE(plane.normal, outward);
        QCOMPARE(plane.d, d);
        // The centre lies behind each outward plane, so a normal turned the wrong way would give a
        // positive distance.
        QVERIFY(plane.signedDistance(box.center()) < 0);
    }

    void facesOutOfRange()
    {
        const OBB box = boxOf(Point(), Point(2, 0, 0), Point(0, 4, 0), Point(0, 0, 6));
        QCOMPARE(box.faceNormal(6, true), Point());
        QCOMPARE(box.faceNormal(-1, false), Point());
        QCOMPARE(box.facePlane(7).normal, Point());
        QCOMPARE(box.facePlane(-1).d, 0.0);
    }

    void transform()
    {
        OBB box
            = boxOf(Point(1000, 2000, 0), Point(2000, 0, 0), Point(0, 4000, 0), Point(0, 0, 6000));
        box.angles[2] = 0.5;
        geometry3D::STR str;
        str.reset();
        str.scale = Point(0.001, 0.001, 0.001);
        str.translation = Point(0, 0, 10);
        box.transform(str);
        // The origin is scaled first and then moved: (1000, 2000, 0) becomes (1, 2, 0) and then
        // (1, 2, 10). The edges are differences, so they are scaled but not moved.
        QCOMPARE(box.origin, Point(1, 2, 10));
        QCOMPARE(box.axisLength(0), 2.0);
        QCOMPARE(box.axisLength(1), 4.0);
        QCOMPARE(box.axisLength(2), 6.0);
        QCOMPARE(box.axis(1), Point(0, 4, 0));
        QCOMPARE(box.angles[2], 0.5);
    }

    void uprightFromPlanBox_data()
    {
        QTest::addColumn<Point>("a");
        QTest::addColumn<Point>("b");
        QTest::addColumn<Point>("e0");
        QTest::addColumn<Point>("e1");
        QTest::newRow("counter-clockwise")
            << Point(3, 0, 0) << Point(0, 2, 0) << Point(3, 0, 0) << Point(0, 2, 0);
        // Edge (0, 2) followed by (3, 0) has the cross product -6, a clockwise pair. With an
        // upward third edge that would be left-handed, so the two are exchanged.
        QTest::newRow("clockwise edges exchanged")
            << Point(0, 2, 0) << Point(3, 0, 0) << Point(3, 0, 0) << Point(0, 2, 0);
    }

    void uprightFromPlanBox()
    {
        QFETCH(Point, a);
        QFETCH(Point, b);
        geometry2D::OBB plan;
        plan.setOrigin(5, 6);
        plan.setAxis(0, a.x, a.y);
        plan.setAxis(1, b.x, b.y);
        plan.height = 2.5;
        plan.angle = 0.75;
        // The second argument becomes the z of the origin, and the plan's height becomes the third
        // edge. The volume is 3 x 2 x 2.5 = 15.
        const OBB box = OBB::fromOBB2D(plan, -1);
        QFETCH(Point, e0);
        QFETCH(Point, e1);
        QCOMPARE(box.origin, Point(5, 6, -1));
        QCOMPARE(box.axis(0), e0);
        QCOMPARE(box.axis(1), e1);
        QCOMPARE(box.axis(2), Point(0, 0, 2.5));
        QCOMPARE(box.axisLength(2), 2.5);
        QCOMPARE(box.volume(), 15.0);
        QCOMPARE(box.angles[0], 0.0);
        QCOMPARE(box.angles[2], 0.75);
    }

    void stream()
    {
        OBB box = boxOf(Point(1, 2, 3), Point(0, 4, 0), Point(-2, 0, 0), Point(0, 0, 1));
        box.angles[0] = 0.1;
        QByteArray bytes;
        {
            // Writer and reader set the same stream version, as QDataStream needs to decode what
            // it encoded.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_8);
            // The offset is added to the written origin only, so 1 becomes 11 in the stream while
            // the box itself keeps 1.
            box.writeToStream(out, Point(10, 0, 0));
        }
        // Fifteen doubles: three for the origin, three angles and nine for the edges. The lengths
        // are not among them, so reading must work them out again, which the checks for 4 and 2
        // confirm.
        QCOMPARE(bytes.size(), 15 * 8);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_8);
        double first = 0;
        in >> first;
        QCOMPARE(first, 11.0);

        QDataStream again(bytes);
        again.setVersion(QDataStream::Qt_4_8);
        OBB back;
        QVERIFY(back.readFromStream(again));
        QCOMPARE(back.origin, Point(11, 2, 3));
        QCOMPARE(back.angles[0], 0.1);
        QCOMPARE(back.axis(1), Point(-2, 0, 0));
        QCOMPARE(back.axisLength(0), 4.0);
        QCOMPARE(back.axisLength(1), 2.0);

        // A truncated stream is refused and leaves the box as it was.
        QDataStream cut(bytes.left(14 * 8));
        cut.setVersion(QDataStream::Qt_4_8);
        // The stream holds 11 as the first coordinate and the copy holds 1, so values taken over
        // before the missing last double is noticed would show in the origin.
        OBB kept = box;
        QVERIFY(!kept.readFromStream(cut));
        QCOMPARE(kept.origin, Point(1, 2, 3));
        QCOMPARE(kept.axisLength(0), 4.0);
    }

    void writeXml()
    {
        QString text;
        QXmlStreamWriter writer(&text);
        // Numbers are written with six decimals, so 1e-7 becomes 0.000000 and 1234.5678901 loses
        // its last digit.
        OBB box = boxOf(
            Point(1, -2.5, 1e-7), Point(1234.5678901, 0, 0), Point(0, 2, 0), Point(0, 0, 3));
        // This angle does not appear in the expected text, as the XML form carries no angles.
        box.angles[1] = 2;
        box.writeXml(writer);
        QCOMPARE(text,
            QStringLiteral("<geo3dOptBBox ref=\"1.000000 -2.500000 0.000000\" "
                           "vx=\"1234.567890 0.000000 0.000000\" vy=\"0.000000 2.000000 0.000000\" "
                           "vz=\"0.000000 0.000000 3.000000\"/>"));
    }

    void readXml()
    {
        QString text;
        {
            QXmlStreamWriter writer(&text);
            // The surrounding element makes readXml find the box element itself, starting from a
            // reader that has not yet read anything.
            writer.writeStartElement("element");
            boxOf(Point(1, 2, 3), Point(0.25, 0, 0), Point(0, 4, 0), Point(0, 0, 5))
                .writeXml(writer);
            writer.writeEndElement();
        }
        QXmlStreamReader reader(text);
        OBB box;
        box.angles[0] = 0.5;
        QVERIFY(box.readXml(reader));
        QVERIFY(reader.isEndElement());
        QCOMPARE(box.origin, Point(1, 2, 3));
        QCOMPARE(box.axis(0), Point(0.25, 0, 0));
        QCOMPARE(box.axisLength(2), 5.0);
        // The text holds no angles, so the value set before reading must survive.
        QCOMPARE(box.angles[0], 0.5);

        // Short and doubly spaced texts: missing and empty parts read as 0.
        QXmlStreamReader shortText(
            QStringLiteral("<geo3dOptBBox ref=\"1  3\" vx=\"1 2\" vz=\"0 0 2 9\"></geo3dOptBBox>"));
        // Starts with nines everywhere, so anything not overwritten would show. The missing vy
        // must clear edge 1 instead of keeping the old one.
        OBB partial = boxOf(Point(9, 9, 9), Point(9, 0, 0), Point(0, 9, 0), Point(0, 0, 9));
        QVERIFY(partial.readXml(shortText));
        // The double space encloses an empty part that counts as y, so "1  3" reads as (1, 0, 3).
        QCOMPARE(partial.origin, Point(1, 0, 3));
        QCOMPARE(partial.axis(0), Point(1, 2, 0));
        QCOMPARE(partial.axisLength(0), std::sqrt(5.0));
        QCOMPARE(partial.axisLength(1), 0.0);
        // A fourth number is ignored.
        QCOMPARE(partial.axis(2), Point(0, 0, 2));

        QXmlStreamReader truncated(QStringLiteral("<a><geo3dOptBBox vx=\"1 0 0\">"));
        OBB open;
        // The element is never closed, so reading fails, yet the edge already read stays in the
        // box. This differs from readFromStream, which changes nothing on failure.
        QVERIFY(!open.readXml(truncated));
        QCOMPARE(open.axisLength(0), 1.0);
    }
};

// The class is declared in a source file, so its moc output has to be included here, after the
// class definition.
VELMAR_TEST(TestOBB)
#include "tst_obb.moc"
