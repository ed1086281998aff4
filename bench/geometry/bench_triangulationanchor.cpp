// CGAL's constrained Delaunay triangulation of the faces of the face-mesher benchmark, as the
// anchor that the face mesher is measured against in the same run: the points of the boundary
// and opening rings go in at once with the rings' sides as index pairs (CGAL's own fast way in,
// which sorts the points in space first), and the triangles inside the face (outside the
// openings) are marked and counted, as the mesher hands back only those. The ratio rows run the
// face mesher (as geometryBench does) and CGAL on each face in turns in one process, so that both
// see the same load, and print the face mesher's time over CGAL's.
#include "bench_facerings.h"
#include "bench_ifccircles.h"

#include <geometry/meshgenerator.h>

#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace {

struct FaceInfo
{
    int nesting = -1;
    bool inDomain() const { return nesting % 2 == 1; }
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_2<Kernel>;
using FaceInfoBase = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceInfoBase>;
using Data = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Data, CGAL::Exact_predicates_tag>;

// The nesting level of every face: 0 outside, 1 inside the boundary, 2 in an opening.
void markDomains(Cdt& cdt)
{
    for (Cdt::Face_handle f : cdt.all_face_handles())
        f->info().nesting = -1;
    std::deque<Cdt::Face_handle> border {cdt.infinite_face()};
    int level = 0;
    std::deque<Cdt::Edge> next;
    while (!border.empty()) {
        std::deque<Cdt::Face_handle> queue = border;
        border.clear();
        while (!queue.empty()) {
            Cdt::Face_handle f = queue.front();
            queue.pop_front();
            if (f->info().nesting != -1)
                continue;
            f->info().nesting = level;
            for (int i = 0; i < 3; ++i) {
                Cdt::Face_handle n = f->neighbor(i);
                if (n->info().nesting != -1)
                    continue;
                if (cdt.is_constrained(Cdt::Edge(f, i)))
                    border.push_back(n);
                else
                    queue.push_back(n);
            }
        }
        ++level;
    }
}

// The rings' points and their sides as pairs of point indices.
void addRing(const QVector<geometry2D::Point>& ring, std::vector<Kernel::Point_2>& points,
    std::vector<std::pair<std::size_t, std::size_t>>& sides)
{
    const std::size_t first = points.size();
    for (const geometry2D::Point& p : ring)
        points.emplace_back(p.x, p.y);
    const std::size_t count = std::size_t(ring.size());
    for (std::size_t k = 0; k < count; ++k)
        sides.emplace_back(first + k, first + (k + 1) % count);
}

int triangulateInside(const std::vector<Kernel::Point_2>& points,
    const std::vector<std::pair<std::size_t, std::size_t>>& sides)
{
    Cdt cdt;
    cdt.insert_constraints(points.begin(), points.end(), sides.begin(), sides.end());
    markDomains(cdt);
    int inside = 0;
    for (Cdt::Face_handle f : cdt.finite_face_handles())
        inside += f->info().inDomain() ? 1 : 0;
    return inside;
}

// Each ring put in on its own as a closed polygon, in the ring's order, as a caller holding the
// rings one by one does.
int triangulateInsideByRings(const QVector<QVector<geometry2D::Point>>& rings)
{
    Cdt cdt;
    std::vector<Kernel::Point_2> ring;
    for (const QVector<geometry2D::Point>& plane : rings) {
        ring.clear();
        for (const geometry2D::Point& p : plane)
            ring.emplace_back(p.x, p.y);
        cdt.insert_constraint(ring.begin(), ring.end(), true);
    }
    markDomains(cdt);
    int inside = 0;
    for (Cdt::Face_handle f : cdt.finite_face_handles())
        inside += f->info().inDomain() ? 1 : 0;
    return inside;
}

void cgalShape(benchmark::State& state)
{
    std::vector<Kernel::Point_2> points;
    std::vector<std::pair<std::size_t, std::size_t>> sides;
    for (const QVector<geometry2D::Point>& ring :
        benchFaces::shapeRings(state.range(0), int(state.range(1))))
        addRing(ring, points, sides);
    int inside = 0;
    for (auto _ : state) {
        inside = triangulateInside(points, sides);
        benchmark::DoNotOptimize(inside);
    }
    state.SetLabel(benchFaces::shapeName(state.range(0)));
    state.counters["triangles"] = inside;
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void cgalConstrainedDelaunay(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<Kernel::Point_2> points;
    std::vector<std::pair<std::size_t, std::size_t>> sides;
    QVector<geometry2D::Point> outer;
    for (int i = 0; i < n; ++i)
        outer.append(benchFaces::outerPlanePoint(i, n));
    addRing(outer, points, sides);
    for (const QVector<geometry2D::Point>& ring :
        benchFaces::holePlaneRings(benchFaces::perSide(state.range(1))))
        addRing(ring, points, sides);
    int inside = 0;
    for (auto _ : state) {
        inside = triangulateInside(points, sides);
        benchmark::DoNotOptimize(inside);
    }
    state.counters["triangles"] = inside;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The face mesher's run on a face given in the plane, laid into the tilted plane as in
// geometryBench, or on a face given in space.
class OwnFace
{
public:
    explicit OwnFace(const QVector<QVector<geometry2D::Point>>& rings)
        : m_outer(benchFaces::tiltedRing(rings.first()))
    {
        for (int i = 1; i < rings.size(); ++i)
            m_holes.append(benchFaces::tiltedRing(rings.at(i)));
    }
    explicit OwnFace(const geometry3D::Polygon& outer)
        : m_outer(outer)
    {
    }
    OwnFace(const geometry3D::Polygon& outer, const QVector<geometry3D::Polygon>& holes)
        : m_outer(outer)
        , m_holes(holes)
    {
    }

    int run()
    {
        geometry3D::MeshGenerator generator;
        generator.triangulateWithHoles(
            m_outer, m_holes.constData(), m_holes.size(), m_triangles, m_points);
        return m_triangles.size();
    }

private:
    geometry3D::Polygon m_outer;
    QVector<geometry3D::Polygon> m_holes;
    QVector<geometry3D::IndexTriangle> m_triangles;
    QVector<geometry3D::Point> m_points;
};

// Both meshers on the same rings, one after the other in every iteration (which goes first
// alternates); own_ms and cgal_ms are the mean times of one run. The face mesher takes the
// rings laid into space as given, CGAL their plane coordinates.
// With byRings CGAL takes the rings one by one (triangulateInsideByRings).
void compareWithCgal(benchmark::State& state, const QVector<QVector<geometry2D::Point>>& rings,
    OwnFace own, bool byRings = false)
{
    std::vector<Kernel::Point_2> points;
    std::vector<std::pair<std::size_t, std::size_t>> sides;
    for (const QVector<geometry2D::Point>& ring : rings)
        addRing(ring, points, sides);
    using Clock = std::chrono::steady_clock;
    Clock::duration ownTime {};
    Clock::duration cgalTime {};
    int ownTriangles = 0;
    int cgalTriangles = 0;
    bool ownFirst = true;
    const auto timeOwn = [&]() {
        const Clock::time_point start = Clock::now();
        ownTriangles = own.run();
        ownTime += Clock::now() - start;
    };
    const auto timeCgal = [&]() {
        const Clock::time_point start = Clock::now();
        cgalTriangles = byRings ? triangulateInsideByRings(rings) : triangulateInside(points, sides);
        cgalTime += Clock::now() - start;
    };
    for (auto _ : state) {
        if (ownFirst) {
            timeOwn();
            timeCgal();
        } else {
            timeCgal();
            timeOwn();
        }
        ownFirst = !ownFirst;
        benchmark::DoNotOptimize(ownTriangles);
        benchmark::DoNotOptimize(cgalTriangles);
    }
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double ownMs = std::chrono::duration<double, std::milli>(ownTime).count() / runs;
    const double cgalMs = std::chrono::duration<double, std::milli>(cgalTime).count() / runs;
    state.counters["own_ms"] = ownMs;
    state.counters["cgal_ms"] = cgalMs;
    state.counters["ratio"] = cgalMs > 0.0 ? ownMs / cgalMs : 0.0;
    state.counters["triangles"] = ownTriangles;
    state.counters["cgal_triangles"] = cgalTriangles;
}

void compareWithCgal(benchmark::State& state, const QVector<QVector<geometry2D::Point>>& rings)
{
    compareWithCgal(state, rings, OwnFace(rings));
}

void ratioShape(benchmark::State& state)
{
    compareWithCgal(state, benchFaces::shapeRings(state.range(0), int(state.range(1))));
    state.SetLabel(benchFaces::shapeName(state.range(0)));
}

// A flat face of long straight runs against CGAL taking all points at once (argument 2 is 0) or
// the rings one by one (1).
void ratioFlatShape(benchmark::State& state)
{
    const QVector<QVector<geometry2D::Point>> rings
        = benchFaces::shapeRings(state.range(0), int(state.range(1)));
    QVector<geometry3D::Polygon> holes;
    for (int i = 1; i < rings.size(); ++i)
        holes.append(benchFaces::flatRing(rings.at(i)));
    compareWithCgal(state, rings, OwnFace(benchFaces::flatRing(rings.first()), holes),
        state.range(2) != 0);
    state.SetLabel(benchFaces::shapeName(state.range(0)));
}

void ratioFaceWithHoles(benchmark::State& state)
{
    const int n = int(state.range(0));
    QVector<geometry2D::Point> outer;
    for (int i = 0; i < n; ++i)
        outer.append(benchFaces::outerPlanePoint(i, n));
    QVector<QVector<geometry2D::Point>> rings {outer};
    rings += benchFaces::holePlaneRings(benchFaces::perSide(state.range(1)));
    compareWithCgal(state, rings);
}

// A round face of an IFC file: the face mesher as the import calls it, CGAL on the face's plane
// coordinates.
void ratioIfcCircle(benchmark::State& state)
{
    const int n = int(state.range(1));
    compareWithCgal(state, {benchIfcCircles::planeRing(state.range(0), n)},
        OwnFace(benchIfcCircles::ring(state.range(0), n)));
    state.SetLabel(benchIfcCircles::kindName(state.range(0)));
}

} // namespace

BENCHMARK(ratioIfcCircle)->Apply(benchIfcCircles::sizes)->Unit(benchmark::kMillisecond);

BENCHMARK(ratioShape)->Apply(benchFaces::shapeSizes)->Unit(benchmark::kMillisecond);

BENCHMARK(ratioFlatShape)
    ->Apply([](benchmark::internal::Benchmark* benchmark) {
        benchFaces::flatSizes(benchmark, {0});
        benchFaces::flatSizes(benchmark, {1});
    })
    ->Unit(benchmark::kMillisecond);

BENCHMARK(ratioFaceWithHoles)
    ->Apply(benchFaces::holeSizes)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(cgalShape)->Apply(benchFaces::shapeSizes)->Unit(benchmark::kMillisecond);

BENCHMARK(cgalConstrainedDelaunay)
    ->Apply(benchFaces::holeSizes)
    ->Unit(benchmark::kMillisecond);
