/*
 * Checks how a PointList merges nearby points, by fixed examples and by comparison with a simple
 * reference merge. mergeAll() runs the real class, sweepMerge() computes the same answer by the
 * plain definition, and both return the surviving points together with the index each added point
 * ended up at. The comparison is exact, since survivors are unchanged copies of added points and
 * not averages. Further tests cover the order of calls on one list (add, merge, drop, clear) and
 * the memory behaviour of the allocator for large arrays.
 */
#include <geometry/pointlist.h>

#include <testSupport/testregistry.h>

#include <QRandomGenerator>
#include <QtTest>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <random>

using geometry3D::Point;
using geometry3D::PointList;

namespace {

struct MergeResult
{
    // The survivors, in the order of the merged array.
    QVector<Point> points;
    // One entry per added point, in the order added: its survivor's position in points.
    QVector<int> indices;
};

// Adds the points, merges them and collects the array and every added point's merged index.
MergeResult mergeAll(const QVector<Point>& points, double tolerance)
{
    PointList list;
    for (const Point& p : points)
        list.add(p);
    // An impossible count to begin with, so merge() has to set it even for an empty list.
    int count = -1;
    // The array belongs to the caller and is released with delete[]. The merge must come before
    // the mergedIndex() calls, which answer -1 until then.
    const std::unique_ptr<Point[]> merged(list.merge(count, tolerance));
    MergeResult result;
    result.points = QVector<Point>(merged.get(), merged.get() + count);
    for (int i = 0; i < points.size(); ++i)
        result.indices.append(list.mergedIndex(i));
    return result;
}

// The merge written as the plain sweep over the points sorted by distance from the first one:
// every point compared with all later points of its distance band.
MergeResult sweepMerge(const QVector<Point>& points, double tolerance)
{
    // This always sorts, whereas merge() keeps the order added for a negative tolerance, so the
    // two can be compared only for tolerances from 0 up.
    const int n = points.size();
    QVector<double> distance(n);
    // Point 0 gets its 0 without calculation: with an infinite or NaN coordinate its distance to
    // itself would be NaN, and it would no longer sort first.
    for (int i = 0; i < n; ++i)
        distance[i] = i == 0 ? 0.0 : points[0].distance(points[i]);
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // NaN distances go behind all numbers, because a plain < involving NaN is not a valid sort
    // order. The sort is stable, so among equal distances the point added first comes first and
    // survives.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return distance[a] < distance[b] || (std::isnan(distance[b]) && !std::isnan(distance[a]));
    });
    // Holds sorted positions, not indices as added: into[j] is the position of the survivor that
    // took in the point at position j, or -1 for a survivor.
    QVector<int> into(n, -1);
    for (int i = 0; i < n; ++i) {
        // A point that was taken in does not take in others itself, so merging does not spread
        // along a chain.
        if (into[i] >= 0)
            continue;
        for (int j = i + 1; j < n; ++j) {
            if (into[j] >= 0)
                continue;
            // By the triangle inequality, points whose distances from the first point differ by
            // more than the tolerance are at least that far apart, and later ones differ even
            // more. Rounding can break this by a hair; the break then decides, and the tested
            // merge has to decide alike.
            if (distance[order[j]] > distance[order[i]] + tolerance)
                break;
            // Strictly less, so tolerance 0 merges nothing. A NaN distance compares false and
            // keeps the points apart.
            if (points[order[i]].distance(points[order[j]]) < tolerance)
                into[j] = i;
        }
    }
    MergeResult result;
    result.indices.fill(-1, n);
    QVector<int> indexAt(n);
    // A survivor always stands before the points it took in, so indexAt[into[p]] is already set
    // when it is read.
    for (int p = 0; p < n; ++p) {
        if (into[p] < 0) {
            indexAt[p] = result.points.size();
            result.points.append(points[order[p]]);
        } else {
            indexAt[p] = indexAt[into[p]];
        }
        result.indices[order[p]] = indexAt[p];
    }
    return result;
}

Point jitter(QRandomGenerator& random, const Point& centre, double amount)
{
    // Shifts each coordinate by at least -amount and less than +amount. C++ leaves open in which
    // order the three random calls run, so the points may vary between compilers; the tests only
    // need both merges to get the same ones.
    return centre
        + Point(random.bounded(2.0) - 1.0, random.bounded(2.0) - 1.0, random.bounded(2.0) - 1.0)
        * amount;
}

} // namespace

Q_DECLARE_METATYPE(geometry3D::Point)

class TestPointList : public QObject
{
    Q_OBJECT

private slots:
    void merge_data()
    {
        QTest::addColumn<QVector<Point>>("points");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<QVector<Point>>("merged");
        QTest::addColumn<QVector<int>>("indices");

        const QVector<Point> repeated {
            Point(5, 0, 0), Point(0, 0, 0), Point(5, 0, 1), Point(5, 0, 1)};
        // Nothing is sorted or merged, not even the two identical points.
        QTest::newRow("negative tolerance keeps the order added")
            << repeated << -1.0 << repeated << QVector<int> {0, 1, 2, 3};
        // The distances from (5,0,0) are 0, 5, 1 and 1, so the second point added moves to the end
        // and gets index 3.
        QTest::newRow("tolerance 0 merges nothing but sorts by distance")
            << repeated << 0.0
            << QVector<Point> {Point(5, 0, 0), Point(5, 0, 1), Point(5, 0, 1), Point(0, 0, 0)}
            << QVector<int> {0, 3, 1, 2};
        QTest::newRow("close pair")
            << QVector<Point> {Point(0, 0, 0), Point(1, 0, 0), Point(1, 0, 0.000001)} << 1e-5
            << QVector<Point> {Point(0, 0, 0), Point(1, 0, 0)} << QVector<int> {0, 1, 1};
        // The middle point is 0.6 from both others and goes to the first. The last is 1.2 from
        // that survivor and so stays, although the point between them was near enough.
        QTest::newRow("not transitive")
            << QVector<Point> {Point(0, 0, 0), Point(0, 0, 0.6), Point(0, 0, 1.2)} << 1.0
            << QVector<Point> {Point(0, 0, 0), Point(0, 0, 1.2)} << QVector<int> {0, 0, 1};
        // (10,0,0) is at distance 10 and (10,0,0.5) at about 10.01, so the point added later comes
        // first in the sweep and survives.
        QTest::newRow("survivor is the one nearest the first point")
            << QVector<Point> {Point(0, 0, 0), Point(10, 0, 0.5), Point(10, 0, 0)} << 1.0
            << QVector<Point> {Point(0, 0, 0), Point(10, 0, 0)} << QVector<int> {0, 1, 1};
        // Both are at distance 5 and about 1.41 apart, so the order added decides.
        QTest::newRow("equal distances: the one added first survives")
            << QVector<Point> {Point(0, 0, 0), Point(4, 3, 0), Point(3, 4, 0)} << 2.0
            << QVector<Point> {Point(0, 0, 0), Point(4, 3, 0)} << QVector<int> {0, 1, 1};
        QTest::newRow("same distance band, far apart")
            << QVector<Point> {Point(0, 0, 0), Point(5, 0, 0), Point(0, 5, 0), Point(0, 0, 5)}
            << 0.5
            << QVector<Point> {Point(0, 0, 0), Point(5, 0, 0), Point(0, 5, 0), Point(0, 0, 5)}
            << QVector<int> {0, 1, 2, 3};
        QTest::newRow("exactly the tolerance apart stays")
            << QVector<Point> {Point(0, 0, 0), Point(0.5, 0, 0)} << 0.5
            << QVector<Point> {Point(0, 0, 0), Point(0.5, 0, 0)} << QVector<int> {0, 1};
        // Closer than the tolerance, but after rounding farther than the tolerance beyond the
        // other in distance from the first point: the band ends before it.
        const QVector<Point> roundingEdge {Point(0, 0, 0),
            Point(569413353913.4927, 146219984722.82495, -96372470566.45793),
            Point(569413353914.4485, 146219984723.0704, -96372470566.6197)};
        QTest::newRow("distance band decided by rounding")
            << roundingEdge << 1.0 << roundingEdge << QVector<int> {0, 1, 2};
        QTest::newRow("empty") << QVector<Point>() << 1.0 << QVector<Point>() << QVector<int>();
    }
    void merge()
    {
        QFETCH(QVector<Point>, points);
        QFETCH(double, tolerance);
        QFETCH(QVector<Point>, merged);
        QFETCH(QVector<int>, indices);

        const MergeResult result = mergeAll(points, tolerance);
        QCOMPARE(result.points, merged);
        QCOMPARE(result.indices, indices);
    }

    void pointsWithoutFiniteCoordinatesStayApart()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // The infinite points are equal, but inf - inf is NaN, so their distance never falls below
        // the tolerance. The order is the two near the origin, the infinite ones, then NaN, hence
        // 0, 3, 0, 1, 2.
        const MergeResult result = mergeAll({Point(0, 0, 0), Point(nan, 0, 0), Point(0, 0, 1e-7),
                                                Point(inf, 0, 0), Point(inf, 0, 0)},
            1e-3);
        QCOMPARE(result.points.size(), 4);
        QCOMPARE(result.indices, (QVector<int> {0, 3, 0, 1, 2}));
        // NaN equals nothing, so this survivor cannot be checked with QCOMPARE.
        QVERIFY(std::isnan(result.points[3].x));
    }

    // The grid search must give exactly the answers of the plain sweep, including where
    // rounding and the distance band decide.
    void matchesThePlainSweep_data()
    {
        QTest::addColumn<QVector<Point>>("points");
        QTest::addColumn<double>("tolerance");

        // A fixed seed makes a failing row come back on the next run.
        QRandomGenerator random(20240611);
        QVector<Point> clusters;
        for (int c = 0; c < 300; ++c) {
            const Point centre(random.bounded(20.0), random.bounded(20.0), random.bounded(2.0));
            const int copies = 1 + int(random.bounded(6));
            for (int k = 0; k < copies; ++k)
                clusters.append(jitter(random, centre, 0.04));
        }
        std::shuffle(clusters.begin(), clusters.end(), std::mt19937(7));
        // Two copies of a centre can be up to 0.08 apart on each axis, so 0.05 joins some of them
        // and splits others, while 0.3 exceeds the largest possible gap of about 0.14.
        QTest::newRow("jittered clusters, tolerance near the spread") << clusters << 0.05;
        QTest::newRow("jittered clusters, chains") << clusters << 0.3;

        // Few points take a scan instead of the grid: the same answers on both sides of the
        // limit.
        QVector<Point> dense;
        // Makes 80 points so that the largest count, 65, is available; mid() would quietly return
        // fewer.
        for (int c = 0; c < 20; ++c) {
            const Point centre(random.bounded(1.0), random.bounded(1.0), random.bounded(0.2));
            for (int k = 0; k < 4; ++k)
                dense.append(jitter(random, centre, 0.04));
        }
        for (const int count : {8, 64, 65}) {
            for (const double tolerance : {0.05, 0.3}) {
                QTest::addRow("%d dense points, tolerance %g", count, tolerance)
                    << dense.mid(0, count) << tolerance;
            }
        }
        QTest::newRow("few points all at one distance from the first")
            << QVector<Point> {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1),
                   Point(0.9999, 0.01, 0), Point(0, 0.9999, 0.01)}
            << 0.05;

        // The first point is the centre of the sphere, so the distance band rules out almost no
        // pair and the real distances have to decide.
        QVector<Point> sphere {Point(0, 0, 0)};
        for (int i = 0; i < 2000; ++i) {
            const double polar = std::acos(1.0 - 2.0 * (i % 500) / 500.0);
            const double azimuth = 2.399963229728653 * i;
            sphere.append(Point(std::sin(polar) * std::cos(azimuth),
                              std::sin(polar) * std::sin(azimuth), std::cos(polar))
                * 100.0);
        }
        QTest::newRow("all at one distance from the first point") << sphere << 0.5;

        // Sampled circles and arcs, end points repeated and some circles tiny against the
        // tolerance, as drawings give them.
        QVector<Point> circles;
        for (int c = 0; c < 40; ++c) {
            const Point centre(random.bounded(10.0), random.bounded(10.0), 0);
            // Every fifth circle is only 4e-3 across, so it can shrink to one point at tolerance
            // 0.4 while its samples stay distinct at 1e-5.
            const double radius = c % 5 == 0 ? 2e-3 : random.bounded(3.0);
            const int segments = 8 + int(random.bounded(90));
            for (int i = 0; i < segments; ++i) {
                // Both ends of each segment are added, so inner samples occur twice exactly. The
                // closing one is computed at 2 pi instead of 0 and may differ from the first by
                // rounding.
                for (const int k : {i, i + 1}) {
                    const double angle = 2.0 * M_PI * k / segments;
                    circles.append(centre
                        + Point(std::cos(angle), std::sin(angle), 0) * radius);
                }
            }
        }
        for (const double tolerance : {1e-5, 3e-3, 0.4})
            QTest::addRow("sampled circles, tolerance %g", tolerance) << circles << tolerance;

        QVector<Point> far;
        // Near 3e8 neighbouring doubles are about 6e-8 apart, so the points sit on a few discrete
        // steps: one step is within the tolerance of 1e-7, two are not.
        for (int i = 0; i < 400; ++i)
            far.append(jitter(random, Point(3e8, -3e8, 3e8), 3e-7));
        QTest::newRow("coordinates vast against the tolerance") << far << 1e-7;
        // At 1e20 doubles are 16384 apart, so adding 32768 gives a distinct point, whereas a small
        // offset would vanish.
        const QVector<Point> huge {Point(1e20, -1e20, 1e20), Point(1, 2, 3),
            Point(1e20, -1e20, 1e20), Point(-1e20, 1e20, 1e20), Point(1, 2, 3.0001),
            Point(-1e20, 1e20, 1e20), Point(1e20, -1e20, 1e20 + 32768)};
        QTest::newRow("coordinates beyond the cell numbers") << huge << 1e-3;

        // Mesh corners: every vertex repeated by the triangles around it, some near others,
        // signed zeros among them.
        QVector<Point> corners;
        for (int k = 0; k < 3000; ++k) {
            const int v = int(random.bounded(400));
            const double x = (v % 20) * 0.07 + (v % 7 == 0 ? 0.01 : 0.0);
            const double y = (v / 20) * 0.07;
            // -0.0 equals 0.0 but has other bits. For example v = 0 and v = 5 give the same
            // position with z as -0.0 and 0.0, which must merge although the bit patterns differ.
            corners.append(Point(v % 5 == 0 ? -0.0 : x, y, v % 3 == 0 ? -0.0 : 0.0));
        }
        for (const double tolerance : {1e-9, 0.015, 0.1, 0.5})
            QTest::addRow("repeated corners, tolerance %g", tolerance) << corners << tolerance;
        QVector<Point> withCopies = clusters;
        for (int k = 0; k < 2000; ++k)
            withCopies.append(withCopies.at(int(random.bounded(withCopies.size()))));
        // The first point stays in place because all distances are measured from it.
        std::shuffle(withCopies.begin() + 1, withCopies.end(), std::mt19937(11));
        QTest::newRow("jittered clusters with exact copies") << withCopies << 0.05;
        const double inf = std::numeric_limits<double>::infinity();
        // Identical coordinates are not enough to merge: the distance between the infinite copies
        // is NaN, so they stay apart while the copies of (1,1,1) merge.
        QTest::newRow("copies of an infinite point")
            << QVector<Point> {Point(1, 1, 1), Point(inf, 0, 0), Point(1, 1, 1), Point(inf, 0, 0)}
            << 0.5;

        // Multiples of 0.1 are rounded, so neighbours fall on both sides of the tolerance: 0.1 - 0
        // is not below 0.1, but 0.4 - 0.30000000000000004 is.
        QVector<Point> grid;
        for (int i = 0; i < 30; ++i) {
            for (int j = 0; j < 30; ++j)
                grid.append(Point(i * 0.1, j * 0.1, 0));
        }
        QTest::newRow("grid spacing equals the tolerance") << grid << 0.1;
        QTest::newRow("infinite tolerance") << clusters << std::numeric_limits<double>::infinity();
    }
    void matchesThePlainSweep()
    {
        QFETCH(QVector<Point>, points);
        QFETCH(double, tolerance);

        const MergeResult expected = sweepMerge(points, tolerance);
        const MergeResult result = mergeAll(points, tolerance);
        QCOMPARE(result.indices, expected.indices);
        QCOMPARE(result.points, expected.points);
    }

    void lifecycle()
    {
        PointList list;
        // -1 stands until the first merge, which then stores the tolerance it was given.
        QCOMPARE(list.tolerance(), -1.0);
        // add() returns the index of the new point; an equal point still gets an index of its own.
        QCOMPARE(list.add(1, 2, 3), 0);
        QCOMPARE(list.add(Point(1, 2, 3)), 1);
        QCOMPARE(list.add(Point(7, 2, 3)), 2);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.mergedIndex(0), -1);

        int count = 0;
        std::unique_ptr<Point[]> merged(list.merge(count, 0.01));
        QCOMPARE(count, 2);
        // After a merge size() counts the survivors, and further points are refused with -1 until
        // clear().
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.tolerance(), 0.01);
        QCOMPARE(list.add(0, 0, 0), -1);
        QCOMPARE(list.size(), 2);
        // The valid range is that of the added points, 0 to 2 here, not that of the two survivors.
        QCOMPARE(list.mergedIndex(-1), -1);
        QCOMPARE(list.mergedIndex(3), -1);
        QCOMPARE(list.mergedIndex(2), 1);

        // Merging again starts from every added point, not from the survivors.
        merged.reset(list.merge(count, -1.0));
        QCOMPARE(count, 3);
        QCOMPARE(list.mergedIndex(1), 1);
        merged.reset(list.merge(count, 0.01));
        QCOMPARE(count, 2);
        // Without the added points, each still names what it merged into.
        list.dropAddedPoints();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.mergedIndex(0), 0);
        QCOMPARE(list.mergedIndex(2), 1);

        list.clear();
        QCOMPARE(list.size(), 0);
        QCOMPARE(list.mergedIndex(0), -1);
        // clear() keeps the last tolerance, while points and indices are gone and add() counts
        // from 0 again.
        QCOMPARE(list.tolerance(), 0.01);
        QCOMPARE(list.add(4, 4, 4), 0);
        QCOMPARE(list.add(4, 4, 5), 1);
        // Before merging, the points stay.
        list.dropAddedPoints();
        QCOMPARE(list.size(), 2);
        merged.reset(list.merge(count, 2.0));
        QCOMPARE(count, 1);
        QCOMPARE(merged[0], Point(4, 4, 4));
    }

    // The working arrays of a large merge are pages of their own, which are the system's again
    // once freed; small ones come from the heap.
    void largeWorkingArraysGoBackWhenFreed()
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        geometry3D::MappedAllocator<int> allocator;
        // 2 MiB worth of elements, large enough for pages of its own.
        const size_t count = (size_t(1) << 21) / sizeof(int);
        int* large = allocator.allocate(count);
        // mincore() also needs an address on a page boundary and fails otherwise.
        QCOMPARE(quintptr(large) % page, quintptr(0));
        std::fill(large, large + count, 7);
        unsigned char resident = 0;
        QCOMPARE(mincore(large, page, &resident), 0);
        allocator.deallocate(large, count);
        // Cleared so that the value read below can only come from a later call. Nothing should
        // allocate between the release and mincore(), since a new mapping could land on the same
        // address.
        errno = 0;
        // The old pointer serves only as an address and is not read through. ENOMEM means the
        // range is no longer mapped.
        QCOMPARE(mincore(large, page, &resident), -1);
        QCOMPARE(errno, ENOMEM);
        int* small = allocator.allocate(16);
        std::fill(small, small + 16, 7);
        allocator.deallocate(small, 16);
    }
};

VELMAR_TEST(TestPointList)
#include "tst_pointlist.moc"
