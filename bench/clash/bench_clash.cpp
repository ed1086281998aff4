// The clash search of a clash run on two sets of 10,000 generated building objects each (walls,
// slabs and pipes of 12 to 500 triangles, every 50th right object piercing its left neighbour),
// on 12 x 12 pairs of large boxes of up to 100,000 triangles each, and on one input not made
// here: the public sample house, 400 copies side by side, imported by the IFC import, each
// element against every other. The Flexible Collision Library is the anchor in the same run.
// Both find the pairs whose triangles cross; the search's pairs are compared with the anchor's
// and with the reference that tests every triangle pair of every pair of boxes that meet.
#include "../ifc/tiledimport.h"
#include "exactcrossings.h"

#include <domainClashDetection/clashcalculation.h>
#include <domainClashDetection/clashgeometry.h>

#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <benchmark/benchmark.h>

#include <fcl/broadphase/broadphase_dynamic_AABB_tree.h>
#include <fcl/geometry/bvh/BVH_model.h>
#include <fcl/narrowphase/collision.h>
#include <fcl/narrowphase/collision_object.h>
#include <fcl/narrowphase/distance.h>

#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

namespace {

using domainClashDetection::ClashMesh;
using domainClashDetection::PreparedGeometry;
using geometry3D::BoundingBox;
using geometry3D::Point;

constexpr int ObjectsPerSet = 10000;
constexpr int GridSide = 100;
constexpr double Pitch = 4.0;
const domainClashDetection::ClashTolerance Tolerance {-0.01, true};

using PairSet = std::set<std::pair<int, int>>;

// A box between the corners whose faces are cut into n by n squares: 12 n^2 triangles.
ClashMesh box(const Point& lo, const Point& hi, int n)
{
    ClashMesh mesh;
    const Point size = hi - lo;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const auto base = quint32(mesh.points.size());
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    double c[3];
                    c[axis] = side;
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

// A closed pipe along x from x0 to x1 with k sides: 4 k triangles.
ClashMesh pipe(double x0, double x1, double y, double z, double radius, int k)
{
    ClashMesh mesh;
    for (double x : {x0, x1}) {
        mesh.points.append(Point(x, y, z));
        for (int i = 0; i < k; ++i) {
            const double angle = 2.0 * M_PI * i / k;
            mesh.points.append(
                Point(x, y + radius * std::cos(angle), z + radius * std::sin(angle)));
        }
    }
    const auto ring = quint32(k + 1);
    for (int i = 0; i < k; ++i) {
        const quint32 a = 1 + quint32(i);
        const quint32 b = 1 + quint32((i + 1) % k);
        mesh.triangles.append({0, b, a});
        mesh.triangles.append({ring, ring + a, ring + b});
        mesh.triangles.append({a, b, ring + b});
        mesh.triangles.append({a, ring + b, ring + a});
    }
    return mesh;
}

// Object `kind` (0 wall, 1 slab, 2 pipe) of size class `size` in the cell at the offset.
ClashMesh buildingObject(int kind, int size, double ox, double oy)
{
    const int n = 1 + size % 6;
    switch (kind) {
    case 0:
        return box(Point(ox, oy + 0.6, 0.0), Point(ox + 1.5, oy + 0.9, 1.5), n);
    case 1:
        return box(Point(ox, oy, 0.6), Point(ox + 1.5, oy + 1.5, 0.9), n);
    default:
        return pipe(ox, ox + 1.5, oy + 0.75, 0.75, 0.3, 3 + (size * 7) % 123);
    }
}

struct Scene
{
    Scene() = default;
    // Two sets of side x side boxes of 1.5 m whose faces are cut into n by n squares (12 n^2
    // triangles): each right box pierces its left neighbour, lies inside it or overlaps one
    // face of it by 2 cm, in turn. The offsets keep the corners of the two grids off each
    // other's faces.
    static Scene large(int side, int n)
    {
        const auto box
            = [](const Point& lo, int cuts) { return ::box(lo, lo + Point(1.5, 1.5, 1.5), cuts); };
        Scene s;
        for (int i = 0; i < side * side; ++i) {
            const Point at((i % side) * Pitch, (i / side) * Pitch, 0.0);
            s.left.push_back(box(at, n));
            switch (i % 3) {
            case 0:
                s.right.push_back(box(at + Point(0.7131, 0.2217, 0.3173), n));
                break;
            case 1:
                s.right.push_back(::box(at + Point(0.3, 0.3, 0.3), at + Point(1.2, 1.2, 1.2), n));
                break;
            default:
                s.right.push_back(box(at + Point(1.4813, 0.0137, 0.0291), n));
                break;
            }
        }
        for (const auto* set : {&s.left, &s.right}) {
            for (const ClashMesh& mesh : *set)
                s.triangles += mesh.triangles.size();
        }
        return s;
    }

    static Scene building()
    {
        Scene s;
        s.fillBuilding();
        return s;
    }

    void fillBuilding()
    {
        for (int i = 0; i < ObjectsPerSet; ++i) {
            const double x = (i % GridSide) * Pitch;
            const double y = (i / GridSide) * Pitch;
            const int kind = i % 3;
            left.push_back(buildingObject(kind, i, x, y));
            // Beside its left neighbour, or piercing it.
            const double shift = i % 50 == 0 ? 0.75 : 2.0;
            right.push_back(buildingObject((kind + 1) % 3, i / 3, x + shift, y));
        }
        for (const auto* set : {&left, &right}) {
            for (const ClashMesh& mesh : *set)
                triangles += mesh.triangles.size();
        }
    }

    // The objects of the left set; with oneSet every one is tested against every other, each
    // pair once as (lower index, higher index), and `right` stays empty.
    std::vector<ClashMesh> left;
    std::vector<ClashMesh> right;
    bool oneSet = false;
    // With oneSet, each object's kind and name, for the lines that name a differing pair.
    std::vector<QString> names;
    long triangles = 0;

    const std::vector<ClashMesh>& rightSide() const { return oneSet ? left : right; }
};

// What the candidate search leaves out in one set: an object paired with itself.
std::function<bool(int, int)> sameObject(const Scene& s)
{
    if (!s.oneSet)
        return {};
    return [](int i, int j) { return i == j; };
}

// Whether the candidate is the one a search of one set tests: each pair once.
bool testedOnce(const Scene& s, int left, int right)
{
    return !s.oneSet || left < right;
}

const Scene& scene()
{
    static const Scene instance = Scene::building();
    return instance;
}

// The whole search of a run: preparation, candidate pairs, triangle tests with segments.
PairSet clashSearch(
    const Scene& s, const domainClashDetection::ClashTolerance& tolerance = Tolerance)
{
    std::vector<PreparedGeometry> left;
    std::vector<PreparedGeometry> right;
    QVector<BoundingBox> leftBoxes;
    QVector<BoundingBox> rightBoxes;
    for (const ClashMesh& mesh : s.left) {
        left.push_back(domainClashDetection::prepareGeometry({mesh}));
        leftBoxes.append(left.back().box);
    }
    for (const ClashMesh& mesh : s.right) {
        right.push_back(domainClashDetection::prepareGeometry({mesh}));
        rightBoxes.append(right.back().box);
    }
    const std::vector<PreparedGeometry>& rightSide = s.oneSet ? left : right;
    PairSet pairs;
    QList<geometry3D::Line> segments;
    for (const auto& candidate : domainClashDetection::findCandidatePairs(leftBoxes,
             s.oneSet ? leftBoxes : rightBoxes, tolerance.eps, false, sameObject(s))) {
        if (!testedOnce(s, candidate.first, candidate.second))
            continue;
        segments.clear();
        if (domainClashDetection::meshesClash(
                left[candidate.first], rightSide[candidate.second], tolerance, &segments))
            pairs.insert({candidate.first, candidate.second});
    }
    return pairs;
}

// Every pair of boxes that meet, every pair of their triangles.
PairSet referenceSearch(const Scene& s)
{
    std::vector<PreparedGeometry> left;
    std::vector<PreparedGeometry> right;
    for (const ClashMesh& mesh : s.left)
        left.push_back(domainClashDetection::prepareGeometry({mesh}));
    for (const ClashMesh& mesh : s.right)
        right.push_back(domainClashDetection::prepareGeometry({mesh}));
    PairSet pairs;
    for (int i = 0; i < int(left.size()); ++i) {
        for (int j = 0; j < int(right.size()); ++j) {
            if (left[i].box.overlapsWithin(right[j].box, Tolerance.eps)
                && domainClashDetection::meshesClashBruteForce(left[i], right[j], Tolerance))
                pairs.insert({i, j});
        }
    }
    return pairs;
}

struct FclObject
{
    std::unique_ptr<fcl::CollisionObjectd> object;
    bool leftSide = false;
    int index = 0;
};

struct FclPairs
{
    PairSet pairs;
    bool oneSet = false;
};

bool collectCollision(fcl::CollisionObjectd* a, fcl::CollisionObjectd* b, void* data)
{
    auto* found = static_cast<FclPairs*>(data);
    const auto* first = static_cast<const FclObject*>(a->getUserData());
    const auto* second = static_cast<const FclObject*>(b->getUserData());
    if (!found->oneSet && first->leftSide == second->leftSide)
        return false;
    fcl::CollisionRequestd request;
    fcl::CollisionResultd result;
    fcl::collide(a, b, request, result);
    if (!result.isCollision())
        return false;
    if (found->oneSet) {
        found->pairs.insert(std::minmax(first->index, second->index));
    } else {
        const FclObject* l = first->leftSide ? first : second;
        const FclObject* r = first->leftSide ? second : first;
        found->pairs.insert({l->index, r->index});
    }
    return false;
}

std::shared_ptr<fcl::BVHModel<fcl::OBBRSSd>> fclModel(const ClashMesh& mesh)
{
    std::vector<fcl::Vector3d> points;
    points.reserve(size_t(mesh.points.size()));
    for (const Point& p : mesh.points)
        points.emplace_back(p.x, p.y, p.z);
    std::vector<fcl::Triangle> triangles;
    triangles.reserve(size_t(mesh.triangles.size()));
    for (const auto& t : mesh.triangles)
        triangles.emplace_back(t[0], t[1], t[2]);
    auto model = std::make_shared<fcl::BVHModel<fcl::OBBRSSd>>();
    model->beginModel();
    model->addSubModel(points, triangles);
    model->endModel();
    return model;
}

// The anchor's whole search: bounding-volume models, two dynamic box trees (one for one set),
// the collisions.
PairSet fclSearch(const Scene& s)
{
    std::vector<FclObject> objects(s.left.size() + s.right.size());
    std::vector<fcl::CollisionObjectd*> left;
    std::vector<fcl::CollisionObjectd*> right;
    for (size_t i = 0; i < objects.size(); ++i) {
        const bool isLeft = i < s.left.size();
        const int index = int(isLeft ? i : i - s.left.size());
        FclObject& o = objects[i];
        o.leftSide = isLeft;
        o.index = index;
        o.object = std::make_unique<fcl::CollisionObjectd>(
            fclModel(isLeft ? s.left[size_t(index)] : s.right[size_t(index)]));
        o.object->setUserData(&o);
        o.object->computeAABB();
        (isLeft ? left : right).push_back(o.object.get());
    }
    FclPairs found;
    found.oneSet = s.oneSet;
    fcl::DynamicAABBTreeCollisionManagerd leftManager;
    leftManager.registerObjects(left);
    leftManager.setup();
    if (s.oneSet) {
        leftManager.collide(&found, collectCollision);
        return found.pairs;
    }
    fcl::DynamicAABBTreeCollisionManagerd rightManager;
    rightManager.registerObjects(right);
    rightManager.setup();
    leftManager.collide(&rightManager, &found, collectCollision);
    return found.pairs;
}

void BM_ClashSearch(benchmark::State& state)
{
    const Scene& s = scene();
    PairSet pairs;
    for (auto _ : state)
        pairs = clashSearch(s);
    static const PairSet reference = referenceSearch(s);
    static const PairSet anchor = fclSearch(s);
    state.counters["objects"] = double(s.left.size() + s.right.size());
    state.counters["triangles"] = double(s.triangles);
    state.counters["pairs"] = double(pairs.size());
    state.counters["sameAsReference"] = pairs == reference ? 1 : 0;
    state.counters["sameAsFcl"] = pairs == anchor ? 1 : 0;
}
BENCHMARK(BM_ClashSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FclAnchor(benchmark::State& state)
{
    const Scene& s = scene();
    PairSet pairs;
    for (auto _ : state)
        pairs = fclSearch(s);
    state.counters["pairs"] = double(pairs.size());
}
BENCHMARK(BM_FclAnchor)->Unit(benchmark::kMillisecond)->Iterations(3);

// The narrow phase on large objects: side x side pairs of boxes of 12 n^2 triangles each (n
// and side the arguments), the whole search of each side, the pairs compared with the
// anchor's.
const Scene& largeScene(int n, int side)
{
    static std::map<std::pair<int, int>, Scene> scenes;
    auto found = scenes.find({n, side});
    if (found == scenes.end())
        found = scenes.emplace(std::make_pair(n, side), Scene::large(side, n)).first;
    return found->second;
}

void largeSizes(benchmark::internal::Benchmark* benchmark)
{
    for (int n : {4, 10, 20, 40})
        benchmark->Args({n, 12});
    // About 100,000 triangles per object.
    benchmark->Args({91, 4});
}

void largeSizesWithSegments(benchmark::internal::Benchmark* benchmark)
{
    for (int segments : {1, 0}) {
        for (int n : {4, 10, 20, 40})
            benchmark->Args({n, 12, segments});
        benchmark->Args({91, 4, segments});
    }
}

void BM_LargeObjects(benchmark::State& state)
{
    const Scene& s = largeScene(int(state.range(0)), int(state.range(1)));
    PairSet pairs;
    for (auto _ : state)
        pairs = clashSearch(s);
    state.counters["trianglesPerObject"] = double(s.left.front().triangles.size());
    state.counters["objectPairs"] = double(s.left.size());
    state.counters["pairs"] = double(pairs.size());
    state.counters["sameAsFcl"] = pairs == fclSearch(s) ? 1 : 0;
}
BENCHMARK(BM_LargeObjects)->Apply(largeSizes)->Unit(benchmark::kMillisecond)->Iterations(2);

// The pair tests alone: both sides prepared before the clock runs (buckets and their trees
// here, bounding-volume models there), then every object pair tested, with all crossing
// segments (as a clash run collects them) or up to the first crossing (as the anchor stops).
void BM_LargeObjectsPairTests(benchmark::State& state)
{
    const domainClashDetection::ClashTolerance tolerance {Tolerance.eps, state.range(2) != 0};
    const Scene& s = largeScene(int(state.range(0)), int(state.range(1)));
    std::vector<PreparedGeometry> left;
    std::vector<PreparedGeometry> right;
    for (size_t i = 0; i < s.left.size(); ++i) {
        left.push_back(domainClashDetection::prepareGeometry({s.left[i]}));
        right.push_back(domainClashDetection::prepareGeometry({s.right[i]}));
    }
    int pairs = 0;
    QList<geometry3D::Line> segments;
    for (auto _ : state) {
        pairs = 0;
        for (size_t i = 0; i < left.size(); ++i) {
            segments.clear();
            pairs += domainClashDetection::meshesClash(left[i], right[i], tolerance, &segments);
        }
    }
    state.counters["trianglesPerObject"] = double(s.left.front().triangles.size());
    state.counters["pairs"] = pairs;
}
BENCHMARK(BM_LargeObjectsPairTests)
    ->Apply(largeSizesWithSegments)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_FclLargeObjectsPairTests(benchmark::State& state)
{
    const Scene& s = largeScene(int(state.range(0)), int(state.range(1)));
    std::vector<std::unique_ptr<fcl::CollisionObjectd>> left;
    std::vector<std::unique_ptr<fcl::CollisionObjectd>> right;
    for (size_t i = 0; i < s.left.size(); ++i) {
        left.push_back(std::make_unique<fcl::CollisionObjectd>(fclModel(s.left[i])));
        right.push_back(std::make_unique<fcl::CollisionObjectd>(fclModel(s.right[i])));
    }
    int pairs = 0;
    for (auto _ : state) {
        pairs = 0;
        for (size_t i = 0; i < left.size(); ++i) {
            fcl::CollisionRequestd request;
            fcl::CollisionResultd result;
            fcl::collide(left[i].get(), right[i].get(), request, result);
            pairs += result.isCollision() ? 1 : 0;
        }
    }
    state.counters["trianglesPerObject"] = double(s.left.front().triangles.size());
    state.counters["pairs"] = pairs;
}
BENCHMARK(BM_FclLargeObjectsPairTests)
    ->Apply(largeSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_FclLargeObjects(benchmark::State& state)
{
    const Scene& s = largeScene(int(state.range(0)), int(state.range(1)));
    PairSet pairs;
    for (auto _ : state)
        pairs = fclSearch(s);
    state.counters["trianglesPerObject"] = double(s.left.front().triangles.size());
    state.counters["pairs"] = double(pairs.size());
}
BENCHMARK(BM_FclLargeObjects)->Apply(largeSizes)->Unit(benchmark::kMillisecond)->Iterations(2);

// The distance test of a distance run with its default minimum of 1 m on the building
// scene: the pairs whose boxes come within the minimum, and for each the exact shortest
// distance of the two objects. The same pairs and distances come from the anchor's distance
// query (bounding-volume models of swept spheres, as its documentation advises for distances)
// and, for every 200th pair, from the reference that measures every pair of triangles.
constexpr double MinimumDistance = 1.0;

struct DistanceRun
{
    std::vector<std::pair<int, int>> pairs;
    std::vector<double> distances;
};

std::vector<std::pair<int, int>> distancePairs(const Scene& s)
{
    QVector<BoundingBox> leftBoxes;
    QVector<BoundingBox> rightBoxes;
    auto boxOf = [](const ClashMesh& mesh) {
        BoundingBox box;
        for (const Point& p : mesh.points)
            box.extend(p);
        return box;
    };
    for (const ClashMesh& mesh : s.left)
        leftBoxes.append(boxOf(mesh));
    for (const ClashMesh& mesh : s.right)
        rightBoxes.append(boxOf(mesh));
    std::vector<std::pair<int, int>> pairs;
    for (const auto& pair : domainClashDetection::findCandidatePairs(leftBoxes,
             s.oneSet ? leftBoxes : rightBoxes, MinimumDistance, false, sameObject(s))) {
        if (testedOnce(s, pair.first, pair.second))
            pairs.emplace_back(pair.first, pair.second);
    }
    return pairs;
}

// How far the search of each pair goes: to the exact distance; until it is below the minimum;
// until then and without what lies beyond the minimum, as the run's test does (a pair beyond
// it then answers infinity).
enum DistanceSearch : int { Exact, StopBelow, StopBelowWithinMinimum };

// The whole test: preparation, candidate pairs, distances.
DistanceRun distanceRun(const Scene& s, int search)
{
    std::vector<PreparedGeometry> left;
    std::vector<PreparedGeometry> right;
    for (const ClashMesh& mesh : s.left)
        left.push_back(domainClashDetection::prepareGeometry({mesh}));
    for (const ClashMesh& mesh : s.right)
        right.push_back(domainClashDetection::prepareGeometry({mesh}));
    const std::vector<PreparedGeometry>& rightSide = s.oneSet ? left : right;
    DistanceRun run;
    run.pairs = distancePairs(s);
    const double enough
        = search != Exact ? MinimumDistance : -std::numeric_limits<double>::infinity();
    const double beyond
        = search == StopBelowWithinMinimum ? MinimumDistance : std::numeric_limits<double>::max();
    for (const auto& pair : run.pairs)
        run.distances.push_back(domainClashDetection::meshDistance(left[size_t(pair.first)], 0,
            rightSide[size_t(pair.second)], 0, false, enough, beyond));
    return run;
}

std::shared_ptr<fcl::BVHModel<fcl::RSSd>> fclDistanceModel(const ClashMesh& mesh)
{
    std::vector<fcl::Vector3d> points;
    points.reserve(size_t(mesh.points.size()));
    for (const Point& p : mesh.points)
        points.emplace_back(p.x, p.y, p.z);
    std::vector<fcl::Triangle> triangles;
    triangles.reserve(size_t(mesh.triangles.size()));
    for (const auto& t : mesh.triangles)
        triangles.emplace_back(t[0], t[1], t[2]);
    auto model = std::make_shared<fcl::BVHModel<fcl::RSSd>>();
    model->beginModel();
    model->addSubModel(points, triangles);
    model->endModel();
    return model;
}

// The anchor on the same pairs: models, then one distance query per pair.
DistanceRun fclDistanceRun(const Scene& s, const std::vector<std::pair<int, int>>& pairs)
{
    std::vector<std::unique_ptr<fcl::CollisionObjectd>> left;
    std::vector<std::unique_ptr<fcl::CollisionObjectd>> right;
    for (const ClashMesh& mesh : s.left)
        left.push_back(std::make_unique<fcl::CollisionObjectd>(fclDistanceModel(mesh)));
    for (const ClashMesh& mesh : s.right)
        right.push_back(std::make_unique<fcl::CollisionObjectd>(fclDistanceModel(mesh)));
    const auto& rightSide = s.oneSet ? left : right;
    DistanceRun run;
    run.pairs = pairs;
    for (const auto& pair : pairs) {
        fcl::DistanceRequestd request;
        fcl::DistanceResultd result;
        fcl::distance(
            left[size_t(pair.first)].get(), rightSide[size_t(pair.second)].get(), request, result);
        run.distances.push_back(std::max(result.min_distance, 0.0));
    }
    return run;
}

int failures(const DistanceRun& run)
{
    return int(std::count_if(
        run.distances.begin(), run.distances.end(), [](double d) { return d < MinimumDistance; }));
}

// The run's answers against the anchor's on the same pairs and, on every 200th pair and the
// pair where the two differ most, against the reference that measures every pair of
// triangles; `exact` is the run without the early stop.
void compareDistances(benchmark::State& state, const Scene& s, const DistanceRun& run,
    const DistanceRun& exact, const DistanceRun& anchor)
{
    double largestDifference = 0.0;
    std::vector<size_t> measured;
    for (size_t k = 0; k < exact.distances.size(); ++k) {
        const double difference = std::abs(exact.distances[k] - anchor.distances[k]);
        if (difference > largestDifference) {
            largestDifference = difference;
            measured.assign(1, k);
        }
    }
    for (size_t k = 0; k < exact.pairs.size(); k += 200)
        measured.push_back(k);
    // The tree search may answer a trillionth more than the closest pair of triangles.
    bool sameAsReference = true;
    for (size_t k : measured) {
        const ClashMesh& a = s.left[size_t(exact.pairs[k].first)];
        const ClashMesh& b = s.rightSide()[size_t(exact.pairs[k].second)];
        const double reference = domainClashDetection::meshDistanceBruteForce(a, b, false);
        sameAsReference = sameAsReference && exact.distances[k] >= reference
            && exact.distances[k] <= reference * (1 + 1e-12)
            && (reference < MinimumDistance) == (run.distances[k] < MinimumDistance);
    }
    state.counters["pairs"] = double(run.pairs.size());
    state.counters["failures"] = failures(run);
    state.counters["sameFailuresAsFcl"] = failures(run) == failures(anchor) ? 1 : 0;
    state.counters["largestDifferenceToFcl"] = largestDifference;
    state.counters["sameAsReference"] = sameAsReference ? 1 : 0;
}

void BM_DistanceRun(benchmark::State& state)
{
    const Scene& s = scene();
    const int search = int(state.range(0));
    DistanceRun run;
    for (auto _ : state)
        run = distanceRun(s, search);
    const DistanceRun exact = search != Exact ? distanceRun(s, Exact) : run;
    compareDistances(state, s, run, exact, fclDistanceRun(s, exact.pairs));
}
BENCHMARK(BM_DistanceRun)
    ->Arg(Exact)
    ->Arg(StopBelow)
    ->Arg(StopBelowWithinMinimum)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_FclDistanceAnchor(benchmark::State& state)
{
    const Scene& s = scene();
    DistanceRun run;
    for (auto _ : state)
        run = fclDistanceRun(s, distancePairs(s));
    state.counters["pairs"] = double(run.pairs.size());
    state.counters["failures"] = failures(run);
}
BENCHMARK(BM_FclDistanceAnchor)->Unit(benchmark::kMillisecond)->Iterations(2);

// What the test did before the tree search: every pair of triangles of every pair, on every
// 200th pair of the run (the time is that of the 200th part).
void BM_DistanceAllTrianglePairs(benchmark::State& state)
{
    const Scene& s = scene();
    const std::vector<std::pair<int, int>> pairs = distancePairs(s);
    int below = 0;
    for (auto _ : state) {
        below = 0;
        for (size_t k = 0; k < pairs.size(); k += 200) {
            below += domainClashDetection::meshDistanceBruteForce(
                         s.left[size_t(pairs[k].first)], s.right[size_t(pairs[k].second)], false)
                    < MinimumDistance
                ? 1
                : 0;
        }
    }
    state.counters["pairsMeasured"] = double((pairs.size() + 199) / 200);
    state.counters["failures"] = below;
}
BENCHMARK(BM_DistanceAllTrianglePairs)->Unit(benchmark::kMillisecond)->Iterations(1);

// The houses: the public sample house, 400 copies side by side in one IFC file, imported by the
// IFC import; every element a clash run takes when it keeps composites as units makes one
// object of the triangles of the surfaces it compares, and each is tested against every other.
// The objects stand in the order of the elements' identifiers. The copies stand 5 mm apart
// along both axes, so that the outermost elements of neighbours come as close as a near miss.
constexpr int Houses = 400;
constexpr double HouseGap = 0.005;

// Materials hold their textures as pixmaps, which need the GUI application; it runs offscreen.
void application()
{
    static int argc = 1;
    static char name[] = "clashBench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

ClashMesh elementMesh(domainGeometry3D::GeometryBoundedElement* element)
{
    QList<domainGeometry3D::Surface*> parts;
    domainClashDetection::collectParts(element, parts);
    ClashMesh mesh;
    for (const domainGeometry3D::Surface* part : qAsConst(parts)) {
        const ClashMesh piece = domainClashDetection::clashMesh(part);
        const auto base = quint32(mesh.points.size());
        mesh.points += piece.points;
        for (const auto& t : piece.triangles)
            mesh.triangles.append({t[0] + base, t[1] + base, t[2] + base});
    }
    return mesh;
}

// The copies of the sample, `pitchX` and `pitchY` metres apart; no objects when the file
// cannot be written or imported.
Scene importedHouses(int copies, double pitchX, double pitchY)
{
    application();
    Scene s;
    s.oneSet = true;
    const std::unique_ptr<domainGeometry3D::Model> model = benchFiles::importTiledCopies(
        QStringLiteral(VELMAR_SAMPLE_HOUSE), copies, pitchX, pitchY);
    if (!model)
        return s;
    QSet<model::IObject*> found;
    domainGeometry3D::collectSurfaceSet(model->getRoot(), found, true, true);
    QList<domainGeometry3D::GeometryBoundedElement*> elements;
    for (model::IObject* object : qAsConst(found)) {
        if (auto* element = dynamic_cast<domainGeometry3D::GeometryBoundedElement*>(object))
            elements.append(element);
    }
    std::sort(elements.begin(), elements.end(),
        [](const auto* a, const auto* b) { return a->getID() < b->getID(); });
    for (domainGeometry3D::GeometryBoundedElement* element : qAsConst(elements)) {
        ClashMesh mesh = elementMesh(element);
        if (mesh.triangles.isEmpty())
            continue;
        s.triangles += mesh.triangles.size();
        s.names.push_back(element->getName() + QStringLiteral(" (") + element->getID()
            + QStringLiteral(")"));
        s.left.push_back(std::move(mesh));
    }
    return s;
}

// The pitches come from the extent of one house as imported.
Scene tiledHouses()
{
    const Scene one = importedHouses(1, 25.0, 25.0);
    BoundingBox extent;
    for (const ClashMesh& mesh : one.left) {
        for (const Point& p : mesh.points)
            extent.extend(p);
    }
    if (one.left.empty())
        return one;
    return importedHouses(
        Houses, extent.maxX - extent.minX + HouseGap, extent.maxY - extent.minY + HouseGap);
}

const Scene& houses()
{
    static const Scene instance = tiledHouses();
    return instance;
}

// Runs own and anchor once each per iteration, in turns (own first in every other one), so
// that the load of the machine falls alike on both; own_ms and fcl_ms are the mean times of
// one run.
void inTurns(benchmark::State& state, const std::function<void()>& own,
    const std::function<void()>& anchor)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration ownTime {};
    Clock::duration anchorTime {};
    const auto timed = [](const std::function<void()>& run, Clock::duration& sum) {
        const Clock::time_point start = Clock::now();
        run();
        sum += Clock::now() - start;
    };
    bool ownFirst = true;
    for (auto _ : state) {
        if (ownFirst) {
            timed(own, ownTime);
            timed(anchor, anchorTime);
        } else {
            timed(anchor, anchorTime);
            timed(own, ownTime);
        }
        ownFirst = !ownFirst;
    }
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double ownMs = std::chrono::duration<double, std::milli>(ownTime).count() / runs;
    const double anchorMs = std::chrono::duration<double, std::milli>(anchorTime).count() / runs;
    state.counters["own_ms"] = ownMs;
    state.counters["fcl_ms"] = anchorMs;
    state.counters["ratio"] = anchorMs > 0.0 ? ownMs / anchorMs : 0.0;
}

bool housesImported(benchmark::State& state, const Scene& s)
{
    if (!s.left.empty())
        return true;
    state.SkipWithError("the tiled sample houses could not be written or imported");
    return false;
}

// Names the first pairs of `pairs` that `other` lacks on the error stream.
int reportMissing(
    const char* what, const Scene& s, const PairSet& pairs, const PairSet& other)
{
    int missing = 0;
    for (const auto& pair : pairs) {
        if (other.count(pair))
            continue;
        if (++missing <= 5)
            std::fprintf(stderr, "%s: %s / %s\n", what, qUtf8Printable(s.names[size_t(pair.first)]),
                qUtf8Printable(s.names[size_t(pair.second)]));
    }
    return missing;
}

// The hard clash's exact reference on one set: of the pairs the anchor's collision test finds
// (it finds every crossing, and faces that only touch as well), those whose boxes overlap by
// the tolerance's magnitude and whose triangles cross for at least 1 mm by CGAL's exact
// predicates, as the hard clash counts crossings. `touching` counts the anchor's pairs
// without any crossing, `shallow` those whose crossings are shorter or whose boxes overlap
// less.
struct ExactClashes
{
    PairSet pairs;
    int touching = 0;
    int shallow = 0;
};

ExactClashes exactClashes(const Scene& s, const PairSet& anchor)
{
    ExactClashes exact;
    for (const auto& pair : anchor) {
        const ClashMesh& a = s.left[size_t(pair.first)];
        const ClashMesh& b = s.left[size_t(pair.second)];
        const double longest = clashBench::longestCrossing(a, b);
        if (longest == 0.0) {
            ++exact.touching;
            continue;
        }
        BoundingBox first;
        BoundingBox second;
        for (const Point& p : a.points)
            first.extend(p);
        for (const Point& p : b.points)
            second.extend(p);
        if (longest < 0.001 || !first.overlapsWithin(second, Tolerance.eps))
            ++exact.shallow;
        else
            exact.pairs.insert(pair);
    }
    return exact;
}

// The hard clash search against the anchor's collision test, both on every pair once, and
// against the exact reference.
void BM_HouseClash(benchmark::State& state)
{
    const Scene& s = houses();
    if (!housesImported(state, s))
        return;
    PairSet pairs;
    PairSet anchor;
    inTurns(state, [&] { pairs = clashSearch(s); }, [&] { anchor = fclSearch(s); });
    const ExactClashes exact = exactClashes(s, anchor);
    state.counters["objects"] = double(s.left.size());
    state.counters["triangles"] = double(s.triangles);
    state.counters["pairs"] = double(pairs.size());
    state.counters["fclPairs"] = double(anchor.size());
    state.counters["sameAsFcl"] = pairs == anchor ? 1 : 0;
    state.counters["exactPairs"] = double(exact.pairs.size());
    state.counters["sameAsExact"] = pairs == exact.pairs ? 1 : 0;
    state.counters["missed"] = reportMissing("hard clash, missed", s, exact.pairs, pairs);
    state.counters["extra"] = reportMissing("hard clash, not a crossing", s, pairs, exact.pairs);
    state.counters["fclTouching"] = exact.touching;
    state.counters["fclShallow"] = exact.shallow;
}
BENCHMARK(BM_HouseClash)->Unit(benchmark::kMillisecond)->Iterations(2);

// A positive tolerance: every pair whose triangles come within 2 cm counts, touching and
// crossing pairs included.
constexpr double NearTolerance = 0.02;
// Distances this close to the tolerance are left out of the comparison: either answer holds.
constexpr double Undecided = 1e-9;

// Every pair of objects of one set whose boxes come within the tolerance, from a sweep over the
// boxes sorted by their lower x, with the anchor's distance of the two: 0 when its collision
// test finds them crossing or touching, else its distance query's.
std::map<std::pair<int, int>, double> nearReference(const Scene& s, double tolerance)
{
    std::vector<BoundingBox> boxes;
    for (const ClashMesh& mesh : s.left) {
        BoundingBox box;
        for (const Point& p : mesh.points)
            box.extend(p);
        boxes.push_back(box);
    }
    std::vector<int> order(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
        [&](int a, int b) { return boxes[size_t(a)].minX < boxes[size_t(b)].minX; });
    std::vector<std::unique_ptr<fcl::CollisionObjectd>> collision;
    std::vector<std::unique_ptr<fcl::CollisionObjectd>> distance;
    for (const ClashMesh& mesh : s.left) {
        collision.push_back(std::make_unique<fcl::CollisionObjectd>(fclModel(mesh)));
        distance.push_back(std::make_unique<fcl::CollisionObjectd>(fclDistanceModel(mesh)));
    }
    std::map<std::pair<int, int>, double> near;
    for (size_t k = 0; k < order.size(); ++k) {
        const BoundingBox& a = boxes[size_t(order[k])];
        for (size_t m = k + 1; m < order.size(); ++m) {
            const BoundingBox& b = boxes[size_t(order[m])];
            if (b.minX > a.maxX + tolerance)
                break;
            if (a.maxY < b.minY - tolerance || a.minY > b.maxY + tolerance
                || a.maxZ < b.minZ - tolerance || a.minZ > b.maxZ + tolerance)
                continue;
            const std::pair<int, int> pair = std::minmax(order[k], order[m]);
            fcl::CollisionRequestd request;
            fcl::CollisionResultd result;
            fcl::collide(collision[size_t(pair.first)].get(), collision[size_t(pair.second)].get(),
                request, result);
            if (result.isCollision()) {
                near[pair] = 0.0;
                continue;
            }
            fcl::DistanceRequestd distanceRequest;
            fcl::DistanceResultd distanceResult;
            fcl::distance(distance[size_t(pair.first)].get(), distance[size_t(pair.second)].get(),
                distanceRequest, distanceResult);
            near[pair] = std::max(distanceResult.min_distance, 0.0);
        }
    }
    return near;
}

// The tiled houses turned as a whole about their middle: by 37 degrees about the vertical
// (turn 1) or by 23 degrees about an axis leaning from it (turn 2); as they are for turn 0. Faces
// side by side in one plane then lie in a turned plane.
const Scene& turnedHouses(int turn)
{
    static const std::array<Scene, 3> instances = [] {
        std::array<Scene, 3> scenes {houses(), houses(), houses()};
        BoundingBox extent;
        for (const ClashMesh& mesh : houses().left) {
            for (const Point& p : mesh.points)
                extent.extend(p);
        }
        const Point middle((extent.minX + extent.maxX) / 2, (extent.minY + extent.maxY) / 2,
            (extent.minZ + extent.maxZ) / 2);
        const double leaning = std::sqrt(0.3 * 0.3 + 0.5 * 0.5 + 1.0);
        const std::array<Point, 2> axes {
            Point(0, 0, 1), Point(0.3 / leaning, -0.5 / leaning, 1.0 / leaning)};
        const std::array<double, 2> degrees {37.0, 23.0};
        for (size_t k = 0; k < 2; ++k) {
            const Point& axis = axes[k];
            const double c = std::cos(degrees[k] * M_PI / 180.0);
            const double sn = std::sin(degrees[k] * M_PI / 180.0);
            for (ClashMesh& mesh : scenes[k + 1].left) {
                for (Point& p : mesh.points) {
                    const Point r = p - middle;
                    p = middle + r * c + axis.cross(r) * sn + axis * (axis.dot(r) * (1 - c));
                }
            }
        }
        return scenes;
    }();
    return instances[size_t(turn)];
}

// The search under the positive tolerance against the anchor's distances of the pairs whose
// boxes come within it: the pairs the search misses and those it finds beyond the tolerance;
// for the houses as they stand and turned (turnedHouses).
void BM_HouseNearMisses(benchmark::State& state)
{
    if (!housesImported(state, houses()))
        return;
    const Scene& s = turnedHouses(int(state.range(0)));
    if (!housesImported(state, s))
        return;
    const domainClashDetection::ClashTolerance tolerance {NearTolerance, true};
    PairSet pairs;
    std::map<std::pair<int, int>, double> near;
    inTurns(state, [&] { pairs = clashSearch(s, tolerance); },
        [&] { near = nearReference(s, NearTolerance); });
    PairSet within;
    PairSet beyond;
    int undecided = 0;
    for (const auto& entry : near) {
        if (std::abs(entry.second - NearTolerance) <= Undecided)
            ++undecided;
        else
            (entry.second < NearTolerance ? within : beyond).insert(entry.first);
    }
    PairSet extra;
    for (const auto& pair : pairs) {
        if (!within.count(pair) && (beyond.count(pair) || !near.count(pair)))
            extra.insert(pair);
    }
    state.counters["pairs"] = double(pairs.size());
    state.counters["referencePairs"] = double(within.size());
    const auto touching = std::count_if(
        near.begin(), near.end(), [](const auto& entry) { return entry.second == 0.0; });
    state.counters["touchingOrCrossing"] = double(touching);
    state.counters["apart"] = double(within.size()) - double(touching);
    state.counters["undecided"] = undecided;
    state.counters["missed"] = reportMissing("near miss, missed", s, within, pairs);
    state.counters["extra"] = reportMissing("near miss, beyond the tolerance", s, extra, {});
}
BENCHMARK(BM_HouseNearMisses)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

// A stair railing against a roof rafter, as in a detailed house model: 40 round balusters of 24
// sides and a round hand rail along 4 m, each a closed tube of thin triangles, under a sloping
// rafter of 8 x 20 cm whose lowest edge passes 0.35 m above the rail. Both elements hold many
// triangles whose boxes come within the distance limit, though few of them are near.
ClashMesh tube(const Point& from, const Point& to, double radius, int sides)
{
    ClashMesh mesh;
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double dz = to.z - from.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const Point axis(dx / length, dy / length, dz / length);
    // Two directions across the axis.
    Point u = std::abs(axis.z) < 0.9 ? Point(-axis.y, axis.x, 0.0) : Point(0.0, -axis.z, axis.y);
    const double ul = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    u = Point(u.x / ul, u.y / ul, u.z / ul);
    const Point v(axis.y * u.z - axis.z * u.y, axis.z * u.x - axis.x * u.z,
        axis.x * u.y - axis.y * u.x);
    for (const Point& end : {from, to}) {
        for (int k = 0; k < sides; ++k) {
            const double a = 2.0 * M_PI * k / sides;
            const double c = radius * std::cos(a);
            const double d = radius * std::sin(a);
            mesh.points.append(
                Point(end.x + c * u.x + d * v.x, end.y + c * u.y + d * v.y, end.z + c * u.z + d * v.z));
        }
    }
    mesh.points.append(from);
    mesh.points.append(to);
    const auto n = quint32(sides);
    for (quint32 k = 0; k < n; ++k) {
        const quint32 next = (k + 1) % n;
        mesh.triangles.append({k, next, n + k});
        mesh.triangles.append({next, n + next, n + k});
        mesh.triangles.append({2 * n, next, k});
        mesh.triangles.append({2 * n + 1, n + k, n + next});
    }
    return mesh;
}

void append(ClashMesh& into, const ClashMesh& mesh)
{
    const auto offset = quint32(into.points.size());
    into.points += mesh.points;
    for (const auto& t : mesh.triangles)
        into.triangles.append({t[0] + offset, t[1] + offset, t[2] + offset});
}

std::pair<ClashMesh, ClashMesh> railingAndRafter(double gap = 0.35)
{
    ClashMesh railing;
    for (int k = 0; k < 40; ++k) {
        const double x = 0.05 + 0.1 * k;
        append(railing, tube(Point(x, 0.0, 0.0), Point(x, 0.0, 0.9), 0.012, 24));
    }
    append(railing, tube(Point(0.0, 0.0, 0.92), Point(4.0, 0.0, 0.92), 0.025, 24));
    // The rafter rises along x above the rail, its lowest edge `gap` above the rail's top.
    ClashMesh rafter;
    const double z0 = 0.92 + 0.025 + gap;
    const double rise = 0.4;
    const Point corners[8] = {Point(-0.5, -0.04, z0), Point(4.5, -0.04, z0 + rise),
        Point(4.5, 0.04, z0 + rise), Point(-0.5, 0.04, z0), Point(-0.5, -0.04, z0 + 0.2),
        Point(4.5, -0.04, z0 + rise + 0.2), Point(4.5, 0.04, z0 + rise + 0.2),
        Point(-0.5, 0.04, z0 + 0.2)};
    for (const Point& p : corners)
        rafter.points.append(p);
    const std::array<quint32, 3> faces[12] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6},
        {0, 5, 1}, {0, 4, 5}, {1, 6, 2}, {1, 5, 6}, {2, 7, 3}, {2, 6, 7}, {3, 4, 0}, {3, 7, 4}};
    for (const auto& f : faces)
        rafter.triangles.append(f);
    // A rafter of a detailed model comes in many triangles: each face split along its length.
    ClashMesh fine;
    for (const auto& t : rafter.triangles) {
        const Point a = rafter.points.at(int(t[0]));
        const Point b = rafter.points.at(int(t[1]));
        const Point c = rafter.points.at(int(t[2]));
        constexpr int Steps = 64;
        for (int k = 0; k < Steps; ++k) {
            // Fans from a towards points along b-c.
            const double s0 = double(k) / Steps;
            const double s1 = double(k + 1) / Steps;
            const auto along = [&](double s) {
                return Point(b.x + s * (c.x - b.x), b.y + s * (c.y - b.y), b.z + s * (c.z - b.z));
            };
            const auto first = quint32(fine.points.size());
            fine.points.append(a);
            fine.points.append(along(s0));
            fine.points.append(along(s1));
            fine.triangles.append({first, first + 1, first + 2});
        }
    }
    return {railing, fine};
}

// The shortest distance between the railing and the rafter, against the anchor's distance
// query and the reference that measures every pair of triangles.
void BM_RailingDistance(benchmark::State& state)
{
    const auto [railing, rafter] = railingAndRafter();
    const PreparedGeometry left = domainClashDetection::prepareGeometry({railing});
    const PreparedGeometry right = domainClashDetection::prepareGeometry({rafter});
    fcl::CollisionObjectd fclRailing(fclDistanceModel(railing));
    fcl::CollisionObjectd fclRafter(fclDistanceModel(rafter));
    double own = 0.0;
    double anchor = 0.0;
    const double beyond = state.range(0) ? MinimumDistance : std::numeric_limits<double>::max();
    inTurns(state,
        [&] {
            own = domainClashDetection::meshDistance(
                left, 0, right, 0, false, -std::numeric_limits<double>::infinity(), beyond);
        },
        [&] {
            fcl::DistanceRequestd request;
            fcl::DistanceResultd result;
            fcl::distance(&fclRailing, &fclRafter, request, result);
            anchor = result.min_distance;
        });
    const double reference = domainClashDetection::meshDistanceBruteForce(railing, rafter, false);
    state.counters["triangles"] = double(railing.triangles.size() + rafter.triangles.size());
    state.counters["distance"] = own;
    state.counters["differenceToFcl"] = std::abs(own - anchor);
    state.counters["sameAsReference"]
        = own >= reference && own <= reference * (1 + 1e-12) ? 1 : 0;
}
BENCHMARK(BM_RailingDistance)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// The near-miss test of the positive tolerance on the railing and a rafter lowered to pass the
// rail's start at the argument in millimetres above its top, within the tolerance or just beyond
// it (the rafter rises 4 cm over the half metre before the rail's start), with every segment
// collected as the run does by default or only the answer, against the anchor's collision test
// followed by its distance query, as the tolerance run asks of a pair whose boxes come within it.
// The answer and the segments are compared with those of every pair of triangles; the railing
// is the left element, or the rafter.
void BM_RailingNearMiss(benchmark::State& state)
{
    const auto [railing, rafter] = railingAndRafter(double(state.range(0)) / 1000.0 - 0.04);
    // The third argument puts the rafter on the left.
    const bool rafterLeft = state.range(2) != 0;
    const PreparedGeometry left
        = domainClashDetection::prepareGeometry({rafterLeft ? rafter : railing});
    const PreparedGeometry right
        = domainClashDetection::prepareGeometry({rafterLeft ? railing : rafter});
    const domainClashDetection::ClashTolerance tolerance {NearTolerance, state.range(1) != 0};
    fcl::CollisionObjectd fclRailing(fclModel(railing));
    fcl::CollisionObjectd fclRafter(fclModel(rafter));
    fcl::CollisionObjectd fclRailingDistance(fclDistanceModel(railing));
    fcl::CollisionObjectd fclRafterDistance(fclDistanceModel(rafter));
    bool own = false;
    double anchor = 0.0;
    QList<geometry3D::Line> segments;
    inTurns(state,
        [&] {
            segments.clear();
            own = domainClashDetection::meshesClash(left, right, tolerance, &segments);
        },
        [&] {
            fcl::CollisionRequestd request;
            fcl::CollisionResultd result;
            fcl::collide(&fclRailing, &fclRafter, request, result);
            if (result.isCollision()) {
                anchor = 0.0;
                return;
            }
            fcl::DistanceRequestd distanceRequest;
            fcl::DistanceResultd distanceResult;
            fcl::distance(&fclRailingDistance, &fclRafterDistance, distanceRequest, distanceResult);
            anchor = distanceResult.min_distance;
        });
    // The reference tests every pair of triangles; with cutLines it collects every segment,
    // found in another order.
    QList<geometry3D::Line> everyPair;
    const bool reference = domainClashDetection::meshesClashBruteForce(
        left, right, tolerance, tolerance.cutLines ? &everyPair : nullptr);
    const auto sorted = [](const QList<geometry3D::Line>& lines) {
        std::vector<std::array<double, 6>> ends;
        for (const geometry3D::Line& line : lines)
            ends.push_back({line.p1.x, line.p1.y, line.p1.z, line.p2.x, line.p2.y, line.p2.z});
        std::sort(ends.begin(), ends.end());
        return ends;
    };
    const double distance = domainClashDetection::meshDistanceBruteForce(railing, rafter, false);
    state.counters["triangles"] = double(railing.triangles.size() + rafter.triangles.size());
    state.counters["clash"] = own ? 1 : 0;
    state.counters["segments"] = double(segments.size());
    state.counters["fclDistance"] = anchor;
    state.counters["referenceDistance"] = distance;
    state.counters["sameAsFcl"] = own == (anchor < NearTolerance) ? 1 : 0;
    state.counters["sameAsReference"] = own == reference && own == (distance <= NearTolerance)
            && (!tolerance.cutLines || sorted(segments) == sorted(everyPair))
        ? 1
        : 0;
}
BENCHMARK(BM_RailingNearMiss)
    ->ArgsProduct({{15, 25}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The distance test with its minimum of 1 m against the anchor's distance query on the same
// pairs, for each way of searching.
void BM_HouseDistance(benchmark::State& state)
{
    const Scene& s = houses();
    if (!housesImported(state, s))
        return;
    const int search = int(state.range(0));
    DistanceRun run;
    DistanceRun anchor;
    inTurns(state, [&] { run = distanceRun(s, search); },
        [&] { anchor = fclDistanceRun(s, distancePairs(s)); });
    compareDistances(state, s, run, search != Exact ? distanceRun(s, Exact) : run, anchor);
    state.counters["fclFailures"] = failures(anchor);
}
BENCHMARK(BM_HouseDistance)
    ->Arg(Exact)
    ->Arg(StopBelow)
    ->Arg(StopBelowWithinMinimum)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
