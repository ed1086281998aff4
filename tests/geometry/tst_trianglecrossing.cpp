// Whether two triangles cross, against an exact reference: bodies that only touch (a face on a
// face, corners a rounding error or a few micrometres off the other plane) do not cross.

#include <geometry/triangletests.h>

#include <testSupport/testregistry.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <QtTest>

#include <array>
#include <cmath>

using geometry3D::Point;
using geometry3D::triangle;

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;

// Corners closer than this to the other triangle's plane touch it.
constexpr double Touching = 1e-5;

using Box = std::array<Point, 8>;

// A box from lo to hi turned by angle (degrees) about the vertical through pivot, moved by
// shift; bottom corners first, then the top ones.
Box box(const Point& lo, const Point& hi, double angle = 0.0, const Point& pivot = Point(),
    const Point& shift = Point())
{
    const double c = std::cos(angle * M_PI / 180.0);
    const double s = std::sin(angle * M_PI / 180.0);
    Box corners;
    const double xs[4] = {lo.x, hi.x, hi.x, lo.x};
    const double ys[4] = {lo.y, lo.y, hi.y, hi.y};
    for (int level = 0; level < 2; ++level) {
        for (int i = 0; i < 4; ++i) {
            const double x = xs[i] - pivot.x;
            const double y = ys[i] - pivot.y;
            corners[size_t(4 * level + i)] = Point(pivot.x + c * x - s * y + shift.x,
                pivot.y + s * x + c * y + shift.y, (level ? hi.z : lo.z) + shift.z);
        }
    }
    return corners;
}

QVector<triangle> triangles(const Box& b)
{
    const int faces[6][4]
        = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    QVector<triangle> result;
    for (const auto& f : faces) {
        result.append(triangle(b[size_t(f[0])], b[size_t(f[1])], b[size_t(f[2])]));
        result.append(triangle(b[size_t(f[0])], b[size_t(f[2])], b[size_t(f[3])]));
    }
    return result;
}

Kernel::Point_3 exact(const Point& p)
{
    return Kernel::Point_3(p.x, p.y, p.z);
}

Kernel::Triangle_3 exact(const triangle& t)
{
    return Kernel::Triangle_3(exact(t.a), exact(t.b), exact(t.c));
}

// Whether the corners of t lie on both sides of the plane of other, corners within the
// touching distance counting as on it; exact.
bool straddles(const triangle& t, const triangle& other)
{
    const Kernel::Plane_3 plane = exact(other).supporting_plane();
    const Kernel::FT limit = Touching * Touching;
    bool above = false;
    bool below = false;
    for (const Point& corner : {t.a, t.b, t.c}) {
        const Kernel::Point_3 p = exact(corner);
        if (CGAL::squared_distance(p, plane) <= limit)
            continue;
        const CGAL::Oriented_side side = plane.oriented_side(p);
        above = above || side == CGAL::ON_POSITIVE_SIDE;
        below = below || side == CGAL::ON_NEGATIVE_SIDE;
    }
    return above && below;
}

// Two triangles cross when each straddles the other's plane and they meet in a segment.
bool crossReference(const triangle& a, const triangle& b)
{
    if (!straddles(a, b) || !straddles(b, a))
        return false;
    const auto meet = CGAL::intersection(exact(a), exact(b));
    if (!meet)
        return false;
    const Kernel::Segment_3* segment = boost::get<Kernel::Segment_3>(&*meet);
    return segment && segment->squared_length() > Touching * Touching;
}

} // namespace

Q_DECLARE_METATYPE(Box)

class TestTriangleCrossing : public QObject
{
    Q_OBJECT

private slots:
    void boxPairs_data()
    {
        QTest::addColumn<Box>("left");
        QTest::addColumn<Box>("right");
        QTest::addColumn<bool>("crossing");
        const Box cube = box(Point(0, 0, 0), Point(1, 1, 1));
        const Point centre(0.5, 0.5, 0);
        for (int degrees = 0; degrees < 90; ++degrees) {
            const double angle = degrees + 0.5;
            QTest::addRow("on top, turned %.1f", angle)
                << cube << box(Point(0, 0, 1), Point(1, 1, 2), angle, centre) << false;
            QTest::addRow("beside, turned %.1f", angle)
                << box(Point(0, 0, 0), Point(1, 1, 1), angle, centre)
                << box(Point(1, 0, 0), Point(2, 1, 1), angle, centre) << false;
            QTest::addRow("sunk 1 cm, turned %.1f", angle)
                << cube << box(Point(0, 0, 0.99), Point(1, 1, 2), angle, centre) << true;
        }
        for (const double off : {1e-14, 1e-12, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6}) {
            for (const double angle : {0.0, 17.3, 45.0, 61.9}) {
                QTest::addRow("on top, %g into it, turned %.1f", off, angle)
                    << cube << box(Point(0, 0, 1 - off), Point(1, 1, 2), angle, centre) << false;
                QTest::addRow("on top, %g above it, turned %.1f", off, angle)
                    << cube << box(Point(0, 0, 1 + off), Point(1, 1, 2), angle, centre) << false;
                Box tilted = box(Point(0, 0, 1), Point(1, 1, 2), angle, centre);
                tilted[0].z -= off;
                QTest::addRow("on top, one corner %g into it, turned %.1f", off, angle)
                    << cube << tilted << false;
            }
        }
        // A wall under its slab and a floor finish ending at the wall's face, far from the
        // origin and turned.
        const Point site(5432123.45, 612345.67, 312.5);
        for (const double angle : {0.0, 23.7, 90.0, 131.3}) {
            const Box wall = box(Point(0, 0, 0), Point(0.2, 5, 3), angle, Point(), site);
            QTest::addRow("wall under its slab, turned %.1f", angle)
                << wall << box(Point(-1, -1, 3), Point(6, 6, 3.2), angle, Point(), site) << false;
            QTest::addRow("finish at the wall's face, turned %.1f", angle)
                << wall << box(Point(0.2, 0, 0), Point(4, 5, 0.05), angle, Point(), site) << false;
            QTest::addRow("finish into the wall, turned %.1f", angle)
                << wall << box(Point(0.1, 0, 0), Point(4, 5, 0.05), angle, Point(), site) << true;
        }
    }

    // Every pair of triangles of the two boxes agrees with the exact reference, and the boxes
    // cross only where one really reaches into the other.
    void boxPairs()
    {
        QFETCH(Box, left);
        QFETCH(Box, right);
        QFETCH(bool, crossing);
        bool anyReference = false;
        bool any = false;
        for (const triangle& a : triangles(left)) {
            for (const triangle& b : triangles(right)) {
                const bool reference = crossReference(a, b);
                geometry3D::Line line;
                const bool got = geometry3D::intersectTriangles(a, b, line, 0.0, false);
                QCOMPARE(got, reference);
                anyReference = anyReference || reference;
                any = any || got;
            }
        }
        QCOMPARE(anyReference, crossing);
        QCOMPARE(any, crossing);
    }
};

VELMAR_TEST(TestTriangleCrossing)
#include "tst_trianglecrossing.moc"
