#include <domainClashDetection/clashgeometry.h>

#include <testSupport/testregistry.h>

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(geometry3D::Point)

using domainClashDetection::ClashMesh;
using domainClashDetection::ClashTolerance;
using domainClashDetection::PreparedGeometry;
using geometry3D::BoundingBox;
using geometry3D::Point;

namespace {

// The closed box of 12 triangles between the corners.
ClashMesh boxMesh(const Point& lo, const Point& hi)
{
    ClashMesh mesh;
    for (int i = 0; i < 8; ++i)
        mesh.points.append(Point(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
    const int faces[6][4]
        = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        mesh.triangles.append({quint32(f[0]), quint32(f[1]), quint32(f[2])});
        mesh.triangles.append({quint32(f[0]), quint32(f[2]), quint32(f[3])});
    }
    return mesh;
}

// A box whose faces are cut into n by n squares, so that it has many small triangles.
ClashMesh finelyCutBox(const Point& lo, const Point& hi, int n)
{
    ClashMesh mesh;
    const Point size = hi - lo;
    // Per face: the fixed axis, its side and the two running axes.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const auto base = quint32(mesh.points.size());
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    double c[3];
                    c[axis] = side ? 1.0 : 0.0;
                    c[u] = double(i) / n;
                    c[v] = double(j) / n;
                    mesh.points.append(
                        Point(lo.x + c[0] * size.x, lo.y + c[1] * size.y, lo.z + c[2] * size.z));
                }
            }
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    const quint32 a = base + quint32(i * (n + 1) + j);
                    const quint32 b = a + quint32(n + 1);
                    mesh.triangles.append({a, b, b + 1});
                    mesh.triangles.append({a, b + 1, a + 1});
                }
            }
        }
    }
    return mesh;
}

PreparedGeometry prepared(const ClashMesh& mesh)
{
    return domainClashDetection::prepareGeometry({mesh});
}

// A random triangle soup around a centre.
ClashMesh randomMesh(QRandomGenerator& random, const Point& centre, double radius, int count)
{
    ClashMesh mesh;
    auto coordinate = [&](double c) { return c + (random.generateDouble() * 2 - 1) * radius; };
    for (int t = 0; t < count; ++t) {
        const auto base = quint32(mesh.points.size());
        for (int k = 0; k < 3; ++k)
            mesh.points.append(
                Point(coordinate(centre.x), coordinate(centre.y), coordinate(centre.z)));
        mesh.triangles.append({base, base + 1, base + 2});
    }
    return mesh;
}

// A closed round tube of long thin triangles from start to end.
ClashMesh tubeMesh(const Point& start, const Point& end, double radius, int sides)
{
    const Point axis = (end - start).normalized();
    const Point helper = std::abs(axis.z) < 0.9 ? Point(0, 0, 1) : Point(1, 0, 0);
    const Point u = axis.cross(helper).normalized();
    const Point v = axis.cross(u);
    ClashMesh mesh;
    for (int k = 0; k < sides; ++k) {
        const double angle = 2 * M_PI * k / sides;
        const Point offset = (u * std::cos(angle) + v * std::sin(angle)) * radius;
        mesh.points.append(start + offset);
        mesh.points.append(end + offset);
    }
    const auto n = quint32(sides);
    for (quint32 k = 0; k < n; ++k) {
        const quint32 next = (k + 1) % n;
        mesh.triangles.append({2 * k, 2 * next, 2 * next + 1});
        mesh.triangles.append({2 * k, 2 * next + 1, 2 * k + 1});
    }
    for (quint32 k = 1; k + 1 < n; ++k) {
        mesh.triangles.append({0, 2 * (k + 1), 2 * k});
        mesh.triangles.append({1, 2 * k + 1, 2 * (k + 1) + 1});
    }
    return mesh;
}

// The mesh turned by the angle about the y axis through the origin and then moved.
ClashMesh turnedAndMoved(ClashMesh mesh, double angle, const Point& shift)
{
    for (Point& p : mesh.points) {
        p = Point(p.x * std::cos(angle) - p.z * std::sin(angle), p.y,
                p.x * std::sin(angle) + p.z * std::cos(angle))
            + shift;
    }
    return mesh;
}

// The distance between two triangles worked out here, apart from the clash code: the nearest
// of each corner to the other triangle and of each edge to each edge of the other. It holds
// for triangles that do not cross.
double pointSegmentDistance(const Point& p, const Point& a, const Point& b)
{
    const Point ab = b - a;
    const double lengthSquared = ab.dot(ab);
    const double t = lengthSquared > 0 ? std::clamp((p - a).dot(ab) / lengthSquared, 0.0, 1.0) : 0.0;
    return (p - (a + ab * t)).length();
}

double pointTriangleDistance(const Point& p, const std::array<Point, 3>& t)
{
    const Point normal = (t[1] - t[0]).cross(t[2] - t[0]).normalized();
    const double height = (p - t[0]).dot(normal);
    const Point foot = p - normal * height;
    bool inside = true;
    for (int k = 0; k < 3; ++k)
        inside = inside && (t[(k + 1) % 3] - t[k]).cross(foot - t[k]).dot(normal) >= 0;
    if (inside)
        return std::abs(height);
    return std::min({pointSegmentDistance(p, t[0], t[1]), pointSegmentDistance(p, t[1], t[2]),
        pointSegmentDistance(p, t[2], t[0])});
}

// The distance of a point running along one segment to the other is convex in its place.
double segmentSegmentDistance(const Point& a, const Point& b, const Point& c, const Point& d)
{
    double low = 0.0;
    double high = 1.0;
    const auto at = [&](double s) { return pointSegmentDistance(a + (b - a) * s, c, d); };
    for (int step = 0; step < 200; ++step) {
        const double first = low + (high - low) / 3;
        const double second = high - (high - low) / 3;
        if (at(first) <= at(second))
            high = second;
        else
            low = first;
    }
    return std::min({at(low), at(0.0), at(1.0)});
}

double triangleDistance(const std::array<Point, 3>& a, const std::array<Point, 3>& b)
{
    double nearest = std::numeric_limits<double>::max();
    for (int k = 0; k < 3; ++k) {
        nearest = std::min({nearest, pointTriangleDistance(a[k], b), pointTriangleDistance(b[k], a)});
        for (int m = 0; m < 3; ++m)
            nearest = std::min(
                nearest, segmentSegmentDistance(a[k], a[(k + 1) % 3], b[m], b[(m + 1) % 3]));
    }
    return nearest;
}

ClashMesh triangleMesh(const std::array<Point, 3>& corners)
{
    ClashMesh mesh;
    for (const Point& corner : corners)
        mesh.points.append(corner);
    mesh.triangles.append({0, 1, 2});
    return mesh;
}

// The segments' end points in one order, whatever order the segments were found in.
QVector<std::array<double, 6>> sortedSegments(const QList<geometry3D::Line>& segments)
{
    QVector<std::array<double, 6>> ends;
    for (const geometry3D::Line& line : segments)
        ends.append({line.p1.x, line.p1.y, line.p1.z, line.p2.x, line.p2.y, line.p2.z});
    std::sort(ends.begin(), ends.end());
    return ends;
}

} // namespace

class TestClashGeometry : public QObject
{
    Q_OBJECT

private slots:
    void boxPairs_data()
    {
        QTest::addColumn<Point>("lo");
        QTest::addColumn<Point>("hi");
        QTest::addColumn<double>("eps");
        QTest::addColumn<bool>("clash");
        // The other box is always the unit cube from the origin.
        QTest::newRow("overlapping")
            << Point(0.5, 0.5, 0.5) << Point(1.5, 1.5, 1.5) << -0.01 << true;
        QTest::newRow("touching") << Point(1, 0, 0) << Point(2, 1, 1) << -0.01 << false;
        QTest::newRow("nested") << Point(0.2, 0.2, 0.2) << Point(0.8, 0.8, 0.8) << -0.01 << false;
        QTest::newRow("half a metre apart")
            << Point(1.5, 0, 0) << Point(2.5, 1, 1) << -0.01 << false;
        QTest::newRow("half a metre apart, generous tolerance")
            << Point(1.5, 0, 0) << Point(2.5, 1, 1) << 0.6 << true;
        QTest::newRow("half a metre apart, small tolerance")
            << Point(1.5, 0, 0) << Point(2.5, 1, 1) << 0.4 << false;
        // Near misses within a positive tolerance count.
        QTest::newRow("1 mm apart, +0.02") << Point(1.001, 0, 0) << Point(2, 1, 1) << 0.02 << true;
        QTest::newRow("10 mm apart, +0.02") << Point(1.01, 0, 0) << Point(2, 1, 1) << 0.02 << true;
        QTest::newRow("10 mm apart, beside, +0.02")
            << Point(0.2, 0.2, 1.01) << Point(0.8, 0.8, 2) << 0.02 << true;
        QTest::newRow("30 mm apart, +0.02") << Point(1.03, 0, 0) << Point(2, 1, 1) << 0.02 << false;
        // Edges or corners close together, where no corner of one box lies in front of a face
        // of the other.
        const double edgeStep = 0.008 / std::sqrt(2.0);
        QTest::newRow("parallel edges 8 mm apart, +0.02")
            << Point(1 + edgeStep, 1 + edgeStep, 0) << Point(2, 2, 1) << 0.02 << true;
        QTest::newRow("parallel edges 8 mm apart, +0.005")
            << Point(1 + edgeStep, 1 + edgeStep, 0) << Point(2, 2, 1) << 0.005 << false;
        const double cornerStep = 0.008 / std::sqrt(3.0);
        QTest::newRow("corners 8 mm apart, +0.02")
            << Point(1 + cornerStep, 1 + cornerStep, 1 + cornerStep) << Point(2, 2, 2) << 0.02
            << true;
        QTest::newRow("edges touching, +0.02") << Point(1, 1, 0) << Point(2, 2, 1) << 0.02 << true;
        QTest::newRow("overlap thinner than the tolerance")
            << Point(0.995, 0.2, 0.2) << Point(2, 0.8, 0.8) << -0.01 << true;
    }

    // The elements' box test decides first; the triangles then.
    void boxPairs()
    {
        QFETCH(Point, lo);
        QFETCH(Point, hi);
        QFETCH(double, eps);
        QFETCH(bool, clash);
        const PreparedGeometry unit = prepared(boxMesh(Point(0, 0, 0), Point(1, 1, 1)));
        const PreparedGeometry other = prepared(boxMesh(lo, hi));
        const ClashTolerance tolerance {eps, true};
        QList<geometry3D::Line> segments;
        QCOMPARE(domainClashDetection::meshesClash(unit, other, tolerance, &segments), clash);
        QCOMPARE(domainClashDetection::meshesClashBruteForce(unit, other, tolerance), clash);
        QCOMPARE(segments.isEmpty(), !clash);
    }

    // The right buckets that meet a left one come from the bucket trees (of the right element,
    // or of both walked together for a finely cut left one); the answer and every segment, in
    // order, are those of looking at every bucket.
    void bucketTreeKeepsTheSegments_data()
    {
        QTest::addColumn<int>("cuts");
        QTest::addColumn<Point>("lo");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("eps");
        QTest::addColumn<bool>("cutLines");
        QTest::addColumn<bool>("clash");
        for (int cuts : {8, 24}) {
            const auto name = [cuts](const char* row) {
                return QByteArray(row) + (cuts == 8 ? "" : ", finely cut");
            };
            QTest::newRow(name("piercing").constData())
                << cuts << Point(0.4131, 0.2217, 0.3173) << 1.0 << -0.01 << true << true;
            QTest::newRow(name("piercing, first hit").constData())
                << cuts << Point(0.4131, 0.2217, 0.3173) << 1.0 << -0.01 << false << true;
            QTest::newRow(name("overlapping a face").constData())
                << cuts << Point(0.9813, 0.0137, 0.0291) << 1.0 << -0.01 << true << true;
            QTest::newRow(name("near a face, +0.02").constData())
                << cuts << Point(1.0113, 0.0137, 0.0291) << 1.0 << 0.02 << true << true;
            QTest::newRow(name("apart").constData())
                << cuts << Point(1.2113, 0.0137, 0.0291) << 1.0 << -0.01 << true << false;
            QTest::newRow(name("inside, first hit").constData())
                << cuts << Point(0.2, 0.2, 0.2) << 0.6 << -0.01 << false << false;
        }
    }

    void bucketTreeKeepsTheSegments()
    {
        QFETCH(int, cuts);
        QFETCH(Point, lo);
        QFETCH(double, size);
        QFETCH(double, eps);
        QFETCH(bool, cutLines);
        QFETCH(bool, clash);
        const PreparedGeometry left = prepared(finelyCutBox(Point(0, 0, 0), Point(1, 1, 1), cuts));
        const PreparedGeometry right
            = prepared(finelyCutBox(lo, lo + Point(size, size, size), cuts));
        QVERIFY(left.bucketTree);
        QVERIFY(right.bucketTree);
        PreparedGeometry withoutTree = right;
        withoutTree.bucketTree.reset();
        const ClashTolerance tolerance {eps, cutLines};
        QList<geometry3D::Line> viaTree;
        QList<geometry3D::Line> viaLoop;
        QCOMPARE(domainClashDetection::meshesClash(left, right, tolerance, &viaTree), clash);
        QCOMPARE(domainClashDetection::meshesClash(left, withoutTree, tolerance, &viaLoop), clash);
        // Every pair of triangles is too many for the finely cut boxes.
        if (cuts == 8)
            QCOMPARE(domainClashDetection::meshesClashBruteForce(left, right, tolerance), clash);
        QCOMPARE(viaTree.size(), viaLoop.size());
        for (int i = 0; i < viaTree.size(); ++i) {
            QCOMPARE(viaTree.at(i).p1, viaLoop.at(i).p1);
            QCOMPARE(viaTree.at(i).p2, viaLoop.at(i).p2);
        }
    }

    void bucketsOfAFlatSurface()
    {
        // All vertices at one height: one group along z, still split along y and x.
        ClashMesh flat;
        for (int i = 0; i <= 64; ++i) {
            flat.points.append(Point(i, 0, 0));
            flat.points.append(Point(i, 1, 0));
        }
        for (int i = 0; i < 64; ++i) {
            const auto a = quint32(2 * i);
            flat.triangles.append({a, a + 2, a + 3});
            flat.triangles.append({a, a + 3, a + 1});
        }
        QVector<QVector<int>> groups;
        QVector<int> all(flat.triangles.size());
        std::iota(all.begin(), all.end(), 0);
        domainClashDetection::splitTrianglesAlongAxis(flat, all, 2, groups);
        QCOMPARE(groups.size(), 1);
        QVector<domainClashDetection::TriangleBucket> buckets;
        domainClashDetection::buildTriangleBuckets(flat, 0, all, buckets);
        QVERIFY(buckets.size() > 1);
        int total = 0;
        for (const auto& bucket : qAsConst(buckets))
            total += bucket.triangles.size();
        QCOMPARE(total, flat.triangles.size());

        // A triangle across the middle of the extent stays in the root group, first.
        flat.points.append(Point(31.9, 0, 0));
        flat.points.append(Point(32.1, 0, 0));
        flat.points.append(Point(32, 1, 0));
        const auto n = quint32(flat.points.size());
        flat.triangles.append({n - 3, n - 2, n - 1});
        groups.clear();
        domainClashDetection::splitTrianglesAlongAxis(
            flat, {0, flat.triangles.size() - 1, 127}, 0, groups);
        QCOMPARE(groups.first(), QVector<int>({flat.triangles.size() - 1}));
    }

    void clearanceSpaceSizes()
    {
        geometry3D::OBB slab;
        slab.setOrigin(0, 0, 0);
        slab.setAxis(0, 4, 0, 0);
        slab.setAxis(1, 0, 2, 0);
        slab.setAxis(2, 0, 0, 0.3);
        // A slab reaches up and down by its longer horizontal edge.
        const geometry3D::OBB above = domainClashDetection::sizeClearanceSpace(slab, true, 1.0);
        QCOMPARE(above.origin.z, -4.0);
        QCOMPARE(above.axisLength(2), 8.3);
        QCOMPARE(above.axisLength(0), 4.0);
        geometry3D::OBB wall;
        wall.setOrigin(0, 0, 0);
        wall.setAxis(0, 4, 0, 0);
        wall.setAxis(1, 0, 0.2, 0);
        wall.setAxis(2, 0, 0, 3);
        // A standing wall reaches out across its thickness.
        const geometry3D::OBB beside = domainClashDetection::sizeClearanceSpace(wall, false, 1.0);
        QCOMPARE(beside.origin.y, -1.0);
        QCOMPARE(beside.axisLength(1), 2.2);
        QCOMPARE(beside.axisLength(2), 3.0);
        QCOMPARE(domainClashDetection::boxMesh(beside).triangles.size(), 12);
    }

    // The faces in contact are where the left box's faces of the requested classes lie on the
    // unit box, facing it.
    void contactFaces_data()
    {
        QTest::addColumn<Point>("lo");
        QTest::addColumn<Point>("hi");
        QTest::addColumn<int>("mask");
        QTest::addColumn<double>("area");
        const Point onTopLo(0.2, 0.2, 1.0);
        const Point onTopHi(0.8, 0.8, 2.0);
        QTest::newRow("standing on top") << onTopLo << onTopHi << 7 << 0.36;
        QTest::newRow("bottom faces only") << onTopLo << onTopHi << 2 << 0.36;
        QTest::newRow("top faces only") << onTopLo << onTopHi << 1 << 0.0;
        QTest::newRow("lateral faces only") << onTopLo << onTopHi << 4 << 0.0;
        QTest::newRow("side by side") << Point(1, 0.5, 0) << Point(2, 1.5, 1) << 7 << 0.5;
        QTest::newRow("0.5 apart") << Point(0, 0, 1.5) << Point(1, 1, 2.5) << 7 << 0.0;
    }

    void contactFaces()
    {
        QFETCH(Point, lo);
        QFETCH(Point, hi);
        QFETCH(int, mask);
        QFETCH(double, area);
        const geometry3D::Mesh faces = domainClashDetection::contactFaces(prepared(boxMesh(lo, hi)),
            prepared(boxMesh(Point(0, 0, 0), Point(1, 1, 1))), mask, 0.01, 5.0);
        QVERIFY2(qAbs(faces.area() - area) < 1e-9, qPrintable(QString::number(faces.area())));
    }

    void candidatesKeepTheOrderOfTheDoubleLoop()
    {
        const QVector<BoundingBox> left = {BoundingBox(0, 1, 0, 1, 0, 1),
            BoundingBox(5, 6, 0, 1, 0, 1), BoundingBox(0, 10, 0, 1, 0, 1)};
        const QVector<BoundingBox> right = {BoundingBox(5.5, 7, 0, 1, 0, 1),
            BoundingBox(0.5, 2, 0, 1, 0, 1), BoundingBox(20, 21, 0, 1, 5, 6)};
        const auto pairs = domainClashDetection::findCandidatePairs(
            left, right, 0.0, false, [](int l, int r) { return l == 2 && r == 0; });
        QCOMPARE(pairs, (QVector<QPair<int, int>>({{0, 1}, {1, 0}, {2, 1}})));
        // In plan the third right box meets the third left one.
        QVERIFY(domainClashDetection::findCandidatePairs(left, right, 10.5, true).contains({2, 2}));
    }

    // Every clash found through the buckets and the box tree is one the reference finds by
    // testing every pair of elements and every pair of triangles, and no other.
    void randomMeshesAgreeWithTheReference_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<double>("eps");
        QTest::addColumn<bool>("cutLines");
        QTest::newRow("negative tolerance") << 1u << -0.01 << true;
        QTest::newRow("first hit only") << 2u << -0.01 << false;
        QTest::newRow("no tolerance") << 3u << 0.0 << true;
        QTest::newRow("positive tolerance") << 4u << 0.05 << false;
    }

    void randomMeshesAgreeWithTheReference()
    {
        QFETCH(quint32, seed);
        QFETCH(double, eps);
        QFETCH(bool, cutLines);
        QRandomGenerator random(seed);
        QVector<PreparedGeometry> left;
        QVector<PreparedGeometry> right;
        for (int i = 0; i < 40; ++i) {
            auto centre = [&] {
                return Point(random.bounded(8.0), random.bounded(8.0), random.bounded(3.0));
            };
            const int count = 4 + int(random.bounded(40));
            left.append(prepared(randomMesh(random, centre(), 0.3 + random.bounded(1.2), count)));
            if (i % 3 == 0) {
                const Point lo = centre();
                right.append(prepared(finelyCutBox(lo, lo + Point(1, 0.3, 2), 3)));
            } else {
                right.append(
                    prepared(randomMesh(random, centre(), 0.3 + random.bounded(1.2), count)));
            }
        }
        QVector<BoundingBox> leftBoxes;
        QVector<BoundingBox> rightBoxes;
        for (const PreparedGeometry& p : qAsConst(left))
            leftBoxes.append(p.box);
        for (const PreparedGeometry& p : qAsConst(right))
            rightBoxes.append(p.box);
        const ClashTolerance tolerance {eps, cutLines};

        QSet<QPair<int, int>> found;
        for (const auto& pair :
            domainClashDetection::findCandidatePairs(leftBoxes, rightBoxes, eps, false)) {
            if (domainClashDetection::meshesClash(
                    left.at(pair.first), right.at(pair.second), tolerance))
                found.insert(pair);
        }
        QSet<QPair<int, int>> reference;
        for (int i = 0; i < left.size(); ++i) {
            for (int j = 0; j < right.size(); ++j) {
                if (leftBoxes.at(i).overlapsWithin(rightBoxes.at(j), eps)
                    && domainClashDetection::meshesClashBruteForce(
                        left.at(i), right.at(j), tolerance))
                    reference.insert(qMakePair(i, j));
            }
        }
        QVERIFY(!reference.isEmpty());
        QCOMPARE(found, reference);
    }

    // The tree search finds the distance that every pair of triangles gives (to a trillionth),
    // in space and in plan, between any two parts of elements of several parts, also without
    // bucket trees; allowed to stop below a bound, it answers a distance below that bound only
    // when the distance is; bounded by a distance asked, it answers the same within it and
    // infinity beyond it.
    void distancesAgreeWithTheReference_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("planOnly");
        QTest::newRow("in space") << 11u << false;
        QTest::newRow("in plan") << 12u << true;
        QTest::newRow("in space, other scenes") << 13u << false;
    }

    void distancesAgreeWithTheReference()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, planOnly);
        QRandomGenerator random(seed);
        auto centre
            = [&] { return Point(random.bounded(6.0), random.bounded(6.0), random.bounded(3.0)); };
        auto element = [&] {
            QVector<ClashMesh> parts;
            parts.append(randomMesh(
                random, centre(), 0.2 + random.bounded(1.0), 1 + int(random.bounded(60))));
            if (random.bounded(2) == 0) {
                const Point lo = centre();
                parts.append(
                    finelyCutBox(lo, lo + Point(0.4, 1.2, 0.8), 1 + int(random.bounded(5))));
            }
            return domainClashDetection::prepareGeometry(parts);
        };
        int touching = 0;
        int apart = 0;
        for (int k = 0; k < 40; ++k) {
            const PreparedGeometry left = element();
            const PreparedGeometry right = element();
            PreparedGeometry withoutTree = right;
            withoutTree.bucketTree.reset();
            for (int a = 0; a < left.parts.size(); ++a) {
                for (int b = 0; b < right.parts.size(); ++b) {
                    const double reference = domainClashDetection::meshDistanceBruteForce(
                        left.parts.at(a), right.parts.at(b), planOnly);
                    const double found
                        = domainClashDetection::meshDistance(left, a, right, b, planOnly);
                    const auto same = [reference](double distance) {
                        return distance >= reference && distance <= reference * (1 + 1e-12);
                    };
                    QVERIFY2(same(found),
                        qPrintable(QStringLiteral("%1 against %2")
                                       .arg(found, 0, 'g', 17)
                                       .arg(reference, 0, 'g', 17)));
                    QVERIFY(same(
                        domainClashDetection::meshDistance(left, a, withoutTree, b, planOnly)));
                    const double early = domainClashDetection::meshDistance(
                        left, a, right, b, planOnly, reference + 0.25);
                    QVERIFY(early >= reference && early < reference + 0.25);
                    QVERIFY(same(domainClashDetection::meshDistance(
                        left, a, right, b, planOnly, reference)));
                    // Bounded by a distance asked: the same answer within it, none beyond.
                    const double minusInfinity = -std::numeric_limits<double>::infinity();
                    QVERIFY(same(domainClashDetection::meshDistance(
                        left, a, right, b, planOnly, minusInfinity, reference * 1.001 + 1e-9)));
                    QCOMPARE(domainClashDetection::meshDistance(left, a, withoutTree, b,
                                 planOnly, minusInfinity, reference * 0.999 - 1e-9),
                        std::numeric_limits<double>::infinity());
                    QCOMPARE(domainClashDetection::meshDistance(
                                 left, a, right, b, planOnly, reference, reference * 0.999 - 1e-9),
                        std::numeric_limits<double>::infinity());
                    ++(reference == 0.0 ? touching : apart);
                }
            }
        }
        QVERIFY(touching > 0);
        QVERIFY(apart > 0);
    }

    // Rails of long thin triangles against sloping beams, apart, touching and crossing, in
    // space and in plan, and a rail along a beam's face: the distance that every pair of
    // triangles gives.
    void tubesAgainstSlopingBeamsAgreeWithTheReference_data()
    {
        QTest::addColumn<bool>("planOnly");
        QTest::newRow("in space") << false;
        QTest::newRow("in plan") << true;
    }

    void tubesAgainstSlopingBeamsAgreeWithTheReference()
    {
        QFETCH(bool, planOnly);
        QRandomGenerator random(21);
        const ClashMesh beam = finelyCutBox(Point(-2, -0.05, -0.1), Point(2, 0.05, 0.1), 3);
        const auto same = [](double distance, double reference) {
            return distance >= reference && distance <= reference * (1 + 1e-12);
        };
        int apart = 0;
        for (int k = 0; k < 30; ++k) {
            const Point start(random.bounded(1.0) - 2, random.bounded(0.6) - 0.3,
                random.bounded(0.8) - 0.4);
            const Point end = start + Point(3 + random.bounded(1.0), random.bounded(0.2), 0);
            const ClashMesh rail = tubeMesh(start, end, 0.02, 12 + int(random.bounded(12)));
            const ClashMesh rafter = turnedAndMoved(beam, 0.2 + random.bounded(0.6),
                Point(random.bounded(0.4), random.bounded(0.2), random.bounded(0.2)));
            const double reference
                = domainClashDetection::meshDistanceBruteForce(rail, rafter, planOnly);
            const double found = domainClashDetection::meshDistance(
                prepared(rail), 0, prepared(rafter), 0, planOnly);
            QVERIFY2(same(found, reference),
                qPrintable(QStringLiteral("%1 against %2")
                               .arg(found, 0, 'g', 17)
                               .arg(reference, 0, 'g', 17)));
            apart += reference > 0.0 ? 1 : 0;
        }
        QVERIFY(apart > 0);
        // A rail 5 cm above a beam's top face, its lowest edge along it.
        const ClashMesh rail = tubeMesh(Point(-1.5, 0, 0.17), Point(1.5, 0, 0.17), 0.02, 4);
        const ClashMesh rafter = turnedAndMoved(beam, 0.0, Point(0, 0, 0));
        const double reference
            = domainClashDetection::meshDistanceBruteForce(rail, rafter, planOnly);
        QVERIFY(same(domainClashDetection::meshDistance(
                         prepared(rail), 0, prepared(rafter), 0, planOnly),
            reference));
    }

    // A row of walls a gap apart, from touching to half a metre, on a slab and beside a second
    // row, turned as a whole about the vertical or a tilted axis, near the origin and at the
    // coordinates of a survey grid: faces side by side in one turned plane are as far apart as
    // every pair of triangles tells, and clash under a tolerance only when they come that near.
    void turnedBuildingAgreesWithTheReference_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<Point>("axis");
        QTest::addColumn<Point>("site");
        const Point vertical(0, 0, 1);
        const Point tilted = Point(0.3, -0.5, 1).normalized();
        const Point surveyed(3512345.5, 5623456.25, 312.5);
        QTest::newRow("37 degrees about the vertical") << 37.0 << vertical << Point();
        QTest::newRow("23 degrees about a tilted axis") << 23.0 << tilted << Point();
        QTest::newRow("37 degrees about the vertical, surveyed") << 37.0 << vertical << surveyed;
        QTest::newRow("23 degrees about a tilted axis, surveyed") << 23.0 << tilted << surveyed;
    }

    void turnedBuildingAgreesWithTheReference()
    {
        QFETCH(double, degrees);
        QFETCH(Point, axis);
        QFETCH(Point, site);
        QVector<ClashMesh> building;
        double x = 0;
        for (const double gap : {0.0, 0.001, 0.01, 0.05, 0.5, 0.2}) {
            const double length = 1.3 + 0.4 * building.size();
            building.append(boxMesh(Point(x, 0, 0), Point(x + length, 0.3, 2.5)));
            x += length + gap;
        }
        building.append(boxMesh(Point(-0.5, -1, -0.2), Point(x, 1.2, 0)));
        building.append(boxMesh(Point(0.4, 0.6, 0), Point(x - 1, 0.9, 2.5)));
        const double tol = site.length() > 0 ? 1e-6 : 1e-9;
        const ClashTolerance tolerance {0.02, false};
        int near = 0;
        // The turn asked and a few beside it.
        for (const double turn : {degrees, degrees + 1.7, degrees + 13.1, degrees + 41.3}) {
            const double angle = turn * M_PI / 180;
            QVector<ClashMesh> elements;
            for (ClashMesh mesh : qAsConst(building)) {
                for (Point& p : mesh.points) {
                    p = site + p * std::cos(angle) + axis.cross(p) * std::sin(angle)
                        + axis * (axis.dot(p) * (1 - std::cos(angle)));
                }
                elements.append(mesh);
            }
            compareWithTheReference(elements, tolerance, tol, near);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(near > 3);
    }

private:
    // Every pair of the elements against the distance of every pair of their triangles.
    static void compareWithTheReference(
        const QVector<ClashMesh>& elements, const ClashTolerance& tolerance, double tol, int& near)
    {
        for (int i = 0; i < elements.size(); ++i) {
            const PreparedGeometry left = prepared(elements.at(i));
            for (int j = i + 1; j < elements.size(); ++j) {
                const ClashMesh& a = elements.at(i);
                const ClashMesh& b = elements.at(j);
                double reference = std::numeric_limits<double>::max();
                for (const auto& ta : a.triangles) {
                    for (const auto& tb : b.triangles) {
                        reference = std::min(reference,
                            triangleDistance({a.points.at(int(ta[0])), a.points.at(int(ta[1])),
                                                 a.points.at(int(ta[2]))},
                                {b.points.at(int(tb[0])), b.points.at(int(tb[1])),
                                    b.points.at(int(tb[2]))}));
                    }
                }
                const PreparedGeometry right = prepared(b);
                const double found = domainClashDetection::meshDistance(left, 0, right, 0, false);
                QVERIFY2(std::abs(found - reference) <= tol,
                    qPrintable(QStringLiteral("elements %1 and %2: %3 against %4")
                                   .arg(i)
                                   .arg(j)
                                   .arg(found, 0, 'g', 17)
                                   .arg(reference, 0, 'g', 17)));
                QCOMPARE(domainClashDetection::meshesClash(left, right, tolerance),
                    reference <= tolerance.eps);
                near += reference <= tolerance.eps ? 1 : 0;
            }
        }
    }

private slots:

    // Two triangles a gap apart under a tolerance of 2 cm, face over face, edge over face
    // and corner towards face: a near miss exactly when they come as near as the tolerance,
    // over the whole tolerance and beyond it.
    void nearMissesAcrossTheTolerance_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<double>("gap");
        const char* shapes[] = {"face over face", "edge over face", "corner towards face"};
        for (int shape = 0; shape < 3; ++shape) {
            for (const double millimetres : {0.0, 1.0, 10.0, 18.0, 19.0, 19.9, 20.0, 20.1, 25.0})
                QTest::addRow("%s %g mm", shapes[shape], millimetres) << shape << millimetres / 1000;
        }
    }

    void nearMissesAcrossTheTolerance()
    {
        QFETCH(int, shape);
        QFETCH(double, gap);
        const std::array<Point, 3> floor {Point(0, 0, 0), Point(1.2, 0.1, 0), Point(0.3, 0.9, 0)};
        std::array<Point, 3> other;
        if (shape == 0)
            other = {Point(0.1, 0.1, gap), Point(1.0, 0.2, gap), Point(0.4, 0.7, gap)};
        else if (shape == 1)
            other = {Point(0.6, -0.4, gap), Point(0.6, 0.3, gap), Point(0.6, 0.0, gap + 0.8)};
        else
            other = {Point(0.5, 0.3, gap), Point(0.9, 1.4, gap + 0.7), Point(-0.2, 0.8, gap + 0.4)};
        const double distance = triangleDistance(floor, other);
        QVERIFY(std::abs(distance - gap) < 1e-9);
        const PreparedGeometry left = prepared(triangleMesh(floor));
        const PreparedGeometry right = prepared(triangleMesh(other));
        for (const bool cutLines : {true, false}) {
            const ClashTolerance tolerance {0.02, cutLines};
            QCOMPARE(domainClashDetection::meshesClash(left, right, tolerance), distance <= 0.02);
            QCOMPARE(domainClashDetection::meshesClash(right, left, tolerance), distance <= 0.02);
        }
    }

    // The same rails against the same beams under a positive tolerance just above and just
    // below their distance: the near miss is found in the first case only, as every pair of
    // triangles tells, whether every segment is collected or only the answer asked for.
    void tubesAgainstSlopingBeamsNearTheTolerance_data()
    {
        QTest::addColumn<bool>("cutLines");
        QTest::newRow("every segment") << true;
        QTest::newRow("first hit only") << false;
    }

    void tubesAgainstSlopingBeamsNearTheTolerance()
    {
        QFETCH(bool, cutLines);
        QRandomGenerator random(22);
        const ClashMesh beam = finelyCutBox(Point(-2, -0.05, -0.1), Point(2, 0.05, 0.1), 3);
        int apart = 0;
        for (int k = 0; k < 30; ++k) {
            const Point start(random.bounded(1.0) - 2, random.bounded(0.3) - 0.15,
                random.bounded(0.5) - 0.25);
            const Point end = start + Point(3 + random.bounded(1.0), random.bounded(0.2), 0);
            const ClashMesh rail = tubeMesh(start, end, 0.02, 12 + int(random.bounded(12)));
            const ClashMesh rafter = turnedAndMoved(beam, 0.2 + random.bounded(0.6),
                Point(random.bounded(0.4), random.bounded(0.2), random.bounded(0.2)));
            const double distance = domainClashDetection::meshDistanceBruteForce(rail, rafter, false);
            if (!(distance > 0.0))
                continue;
            ++apart;
            const PreparedGeometry left = prepared(rail);
            const PreparedGeometry right = prepared(rafter);
            for (const double eps : {distance * 1.001, distance * 0.999}) {
                const ClashTolerance tolerance {eps, cutLines};
                QList<geometry3D::Line> segments;
                const bool clash = domainClashDetection::meshesClash(left, right, tolerance, &segments);
                QCOMPARE(clash, eps > distance);
                QCOMPARE(clash, domainClashDetection::meshesClashBruteForce(left, right, tolerance));
                QCOMPARE(segments.isEmpty(), !clash || !cutLines);
                if (cutLines) {
                    QList<geometry3D::Line> everyPair;
                    domainClashDetection::meshesClashBruteForce(left, right, tolerance, &everyPair);
                    QCOMPARE(sortedSegments(segments), sortedSegments(everyPair));
                }
            }
        }
        QVERIFY(apart > 10);
    }
};

VELMAR_TEST(TestClashGeometry)
#include "tst_clashgeometry.moc"
