#include "meshgenerator.h"

#include <geometry/matrix.h>
#include <geometry/planetests.h>
#include <geometry/str.h>

#include <QHash>
#include <QMultiMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace geometry3D {

namespace {

// A last point this close to the first closes the ring (squared distance).
constexpr double closingDistance2 = 1e-10;
// Points whose coordinates agree to five decimals lie at most 1e-5 apart; nearer than this in x
// they are given a text key to compare.
constexpr double keyedDistance = 2e-5;
// Hole points within this of an earlier vertex's projected y (at the same x) share it.
constexpr double sharedVertexTolerance = 1e-5;
// Normals shorter than this give no plane.
constexpr double minNormalLength = 1e-5;

bool isFinite(const Point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool allFinite(const QVector<Point>& points)
{
    return std::all_of(points.cbegin(), points.cend(), isFinite);
}

// The frame of the plane with the given normal: x . p and y . p are the plane position.
STR projectionAlong(const Point& normal)
{
    STR projection;
    projection.reset();
    projection.rotation = vmp::rotationToAxis(normal.toVector());
    return projection;
}

// The projection that keeps x and y.
STR unchanged()
{
    STR projection;
    projection.reset();
    return projection;
}

geometry2D::Point project(const STR& projection, Point p)
{
    projection.transform(p);
    return geometry2D::Point(p.x, p.y);
}

// Both coordinates with five decimals: positions that agree to this share one vertex.
QString positionKey(const geometry2D::Point& p)
{
    return QString::number(p.x, 'f', 5) + QLatin1Char('#') + QString::number(p.y, 'f', 5);
}

// Twice the signed area: above 0 for a counter-clockwise ring.
double signedArea2(const geometry2D::Point* ring, int count)
{
    double sum = 0.0;
    for (int i = 0, j = count - 1; i < count; j = i++)
        sum += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
    return sum;
}

// True when two edges cross properly; touching at an end or running along each other is no
// crossing. A sweep over the edges sorted by their smallest x keeps this near linear for the
// short edges of face boundaries. An edge that runs between the same two points as another
// (a keyhole's bridge, a ring going back and forth) crosses what the other crosses, so only one
// of them is swept. Edges with a coordinate that is not finite are left to the mesher, which
// refuses them.
bool edgesCross(const QList<geometry2D::IEdge*>& edges)
{
    struct Span
    {
        double minX, maxX, minY, maxY;
        const geometry2D::IEdge* edge;
        // The edge's ends, the smaller first.
        std::array<double, 4> ends;
    };
    std::vector<Span> spans;
    spans.reserve(size_t(edges.size()));
    for (const geometry2D::IEdge* edge : edges) {
        const geometry2D::Vertex* a = edge->first();
        const geometry2D::Vertex* b = edge->second();
        if (std::make_pair(b->x, b->y) < std::make_pair(a->x, a->y))
            std::swap(a, b);
        const Span span {std::min(a->x, b->x), std::max(a->x, b->x), std::min(a->y, b->y),
            std::max(a->y, b->y), edge, {a->x, a->y, b->x, b->y}};
        if (std::isfinite(span.minX) && std::isfinite(span.maxX) && std::isfinite(span.minY)
            && std::isfinite(span.maxY))
            spans.push_back(span);
    }
    std::sort(
        spans.begin(), spans.end(), [](const Span& l, const Span& r) { return l.ends < r.ends; });
    spans.erase(std::unique(spans.begin(), spans.end(),
                    [](const Span& l, const Span& r) { return l.ends == r.ends; }),
        spans.end());
    std::stable_sort(
        spans.begin(), spans.end(), [](const Span& l, const Span& r) { return l.minX < r.minX; });
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        for (size_t j = i + 1; j < spans.size() && spans[j].minX <= s.maxX; ++j) {
            const Span& t = spans[j];
            if (t.maxY < s.minY || t.minY > s.maxY)
                continue;
            if (geometry2D::segmentsCross(
                    *s.edge->first(), *s.edge->second(), *t.edge->first(), *t.edge->second()))
                return true;
        }
    }
    return false;
}

// Cuts every hole that meets itself into two rings, the second appended and visited in turn.
// Each cut leaves rings shorter than the one cut, so repeated calls come to an end.
bool splitSelfTouchingHoles(QVector<Polygon>& holes)
{
    bool split = false;
    QVector<Polygon> pieces;
    for (int i = 0; i < holes.size(); ++i) {
        holes.at(i).splitAtSelfIntersections(pieces);
        if (pieces.size() < 2)
            continue;
        holes[i] = pieces.at(0);
        holes.append(pieces.at(1));
        split = true;
    }
    return split;
}

} // namespace

MeshGenerator::~MeshGenerator()
{
    clearMesh();
}

geometry2D::IMeshTriangle* MeshGenerator::createTriangle(
    geometry2D::Vertex* a, geometry2D::Vertex* b, geometry2D::Vertex* c)
{
    m_triangles.append(m_triangleStore.add(a, b, c));
    return m_triangles.last();
}

geometry2D::IEdge* MeshGenerator::createEdge(geometry2D::Vertex* a, geometry2D::Vertex* b)
{
    m_edges.append(m_edgeStore.add(a, b));
    return m_edges.last();
}

bool MeshGenerator::hasEdge(geometry2D::Vertex* a, geometry2D::Vertex* b) const
{
    return std::any_of(m_edges.cbegin(), m_edges.cend(),
        [a, b](const geometry2D::IEdge* e) { return e->first() == a && e->second() == b; });
}

bool MeshGenerator::removeEdge(geometry2D::Vertex* a, geometry2D::Vertex* b)
{
    bool removed = false;
    for (int i = m_edges.size() - 1; i >= 0; --i) {
        const geometry2D::IEdge* edge = m_edges.at(i);
        if (edge->first() == a && edge->second() == b) {
            m_edges.removeAt(i);
            removed = true;
        }
    }
    return removed;
}

bool MeshGenerator::triangulate(Polygon& polygon)
{
    polygon.triangles.clear();
    int count = polygon.points.size();
    // A NaN or infinite coordinate gives no normal, and the fallback frame could still hand a
    // flat triangle back as a success.
    if (count < 3 || !allFinite(polygon.points))
        return false;
    const STR projection = projectionAlong(Point(polygon.normal()));
    const Point* points = polygon.points.constData();
    if (points[count - 1].squaredDistance(points[0]) < closingDistance2)
        --count;

    // The vertices in order of their first point. Points that agree to five decimals lie
    // within 1e-5 of each other in x; a point with no other that near in x keeps its own
    // vertex without a key.
    std::vector<geometry2D::Point> plane(static_cast<size_t>(count));
    std::vector<std::pair<double, int>> byX(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        plane[size_t(i)] = project(projection, points[i]);
        byX[size_t(i)] = {plane[size_t(i)].x, i};
    }
    std::sort(byX.begin(), byX.end());
    std::vector<char> keyed(static_cast<size_t>(count), 0);
    for (size_t k = 1; k < byX.size(); ++k) {
        if (byX[k].first - byX[k - 1].first <= keyedDistance)
            keyed[size_t(byX[k].second)] = keyed[size_t(byX[k - 1].second)] = 1;
    }
    QHash<QString, int> byKey;
    std::vector<geometry2D::Point> vertexPositions;
    std::vector<int> firstPoints;
    std::vector<int> corners(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const geometry2D::Point& position = plane[size_t(i)];
        int vertex = -1;
        if (keyed[size_t(i)]) {
            const QString key = positionKey(position);
            vertex = byKey.value(key, -1);
            if (vertex < 0)
                byKey.insert(key, int(vertexPositions.size()));
        }
        if (vertex < 0) {
            vertex = int(vertexPositions.size());
            vertexPositions.push_back(position);
            firstPoints.push_back(i);
        }
        corners[size_t(i)] = vertex;
    }
    std::vector<std::pair<int, int>> ends;
    ends.reserve(size_t(count));
    for (int k = 0; k < count; ++k)
        ends.emplace_back(corners[size_t(k)], corners[size_t((k + 1) % count)]);

    // Many small faces are triangulated this way; they report nothing. Most go to the
    // whole-region mesher straight from their points, the others the long way.
    std::vector<int> found;
    if (geometry2D::DelaunayMeshGenerator::meshPlaneRegion(vertexPositions, ends, found) == 1) {
        for (size_t k = 0; k + 2 < found.size(); k += 3) {
            polygon.addTriangle(IndexTriangle(firstPoints[size_t(found[k])],
                firstPoints[size_t(found[k + 1])], firstPoints[size_t(found[k + 2])]));
        }
        return true;
    }
    const int vertexCount = int(vertexPositions.size());
    reserveVertices(vertexCount);
    m_edgeStore.reserve(count);
    m_triangleStore.reserve(2 * vertexCount);
    for (int v = 0; v < vertexCount; ++v)
        addVertex(vertexPositions[size_t(v)], points + firstPoints[size_t(v)]);
    for (const std::pair<int, int>& end : ends)
        createEdge(m_vertices.at(end.first), m_vertices.at(end.second));
    const int result = runMesher(nullptr);
    // A shared vertex stands for the first of its points.
    const auto pointIndex
        = [points](const geometry2D::Vertex* v) { return int(v->source() - points); };
    for (const geometry2D::IMeshTriangle* t : qAsConst(m_triangles)) {
        polygon.addTriangle(IndexTriangle(
            pointIndex(t->vertex(0)), pointIndex(t->vertex(1)), pointIndex(t->vertex(2))));
    }
    clearMesh();
    return result == 1;
}

bool MeshGenerator::triangulatePoints(const IndexEdge* edges, int edgeCount, const Point* points,
    double /*tolerance*/, QVector<IndexTriangle>& triangles, QVector<Point>& outPoints,
    const Point* normal)
{
    triangles.clear();
    outPoints.clear();
    // Without edges the mesher has nothing to fill and would report success.
    if (!edges || !points || edgeCount <= 0)
        return false;

    Point n;
    if (normal) {
        n = *normal;
    } else {
        for (int k = 0; k < edgeCount; ++k) {
            const Point& p = points[edges[k].from];
            const Point& q = points[edges[k].to];
            n.x += (p.z + q.z) * (p.y - q.y);
            n.y += (p.x + q.x) * (p.z - q.z);
            n.z += (p.y + q.y) * (p.x - q.x);
        }
        const double length = n.length();
        if (length > 0.0)
            n /= length;
    }
    if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0)
        return false;
    const STR projection = projectionAlong(n);

    // One vertex per point index (equal positions under two indices stay two vertices), in
    // order of first use.
    QHash<quint32, geometry2D::Vertex*> vertexOf;
    reserveVertices(2 * edgeCount);
    m_edgeStore.reserve(edgeCount);
    m_triangleStore.reserve(2 * edgeCount);
    const auto vertexFor = [&](quint32 index) {
        geometry2D::Vertex* vertex = vertexOf.value(index);
        if (!vertex) {
            vertex = addVertex(project(projection, points[index]), points + index);
            vertexOf.insert(index, vertex);
        }
        return vertex;
    };
    for (int k = 0; k < edgeCount; ++k) {
        geometry2D::Vertex* from = vertexFor(edges[k].from);
        createEdge(from, vertexFor(edges[k].to));
    }

    const int result = runMesher(progress());
    collectResult(triangles, outPoints);
    clearMesh();
    return result == 1;
}

bool MeshGenerator::triangulateWithHoles(const Polygon& outer, const Polygon* holes, int holeCount,
    QVector<IndexTriangle>& triangles, QVector<Point>& outPoints, const Point* normal)
{
    triangles.clear();
    outPoints.clear();
    if (outer.points.size() < 3)
        return false;
    const Point n = normal ? *normal : Point(outer.normal());
    if (!(n.length() >= minNormalLength))
        return false;

    QVector<Polygon> working;
    for (int i = 0; holes && i < holeCount; ++i)
        working.append(holes[i]);
    // Coordinates that are not finite would make no mesh anyway, and would break the ordered
    // index of x positions.
    const bool finite = allFinite(outer.points)
        && std::all_of(working.cbegin(), working.cend(),
            [](const Polygon& hole) { return hole.points.size() < 3 || allFinite(hole.points); });
    if (!finite)
        return false;

    const STR projection = n != Point(0, 0, 1) ? projectionAlong(n) : unchanged();
    // Without a progress object the face goes to the whole-region mesher straight from its
    // points, as the first run below would take it; what that mesher leaves goes the long way.
    if (!progress() && meshAtOnce(outer, working, projection, triangles, outPoints))
        return true;

    for (;;) {
        buildFace(outer, working, projection);
        if (runMesher(progress()) == 1)
            break;
        clearMesh();
        // A cancelled run stays cancelled; only a hole that meets itself is worth a retry.
        if (working.isEmpty() || progressCanceled() || !splitSelfTouchingHoles(working))
            return false;
    }
    collectResult(triangles, outPoints);
    clearMesh();
    return true;
}

void MeshGenerator::reserveVertices(int count)
{
    if (m_vertexStore.empty())
        m_vertexStore.reserve(size_t(std::max(0, count)));
}

MeshVertex* MeshGenerator::makeVertex(const geometry2D::Point& position, const Point* source)
{
    if (m_vertexStore.size() == m_vertexStore.capacity())
        return new MeshVertex(position.x, position.y, QString(), source);
    m_vertexStore.emplace_back(position.x, position.y, QString(), source);
    return &m_vertexStore.back();
}

MeshVertex* MeshGenerator::addVertex(const geometry2D::Point& position, const Point* source)
{
    MeshVertex* vertex = makeVertex(position, source);
    vertex->position = m_vertices.size();
    m_vertices.append(vertex);
    return vertex;
}

bool MeshGenerator::inVertexStore(const geometry2D::Vertex* vertex) const
{
    if (m_vertexStore.empty())
        return false;
    const std::less<const geometry2D::Vertex*> before;
    const geometry2D::Vertex* first = &m_vertexStore.front();
    const geometry2D::Vertex* last = &m_vertexStore.back();
    return !before(vertex, first) && !before(last, vertex);
}

void MeshGenerator::planeFace(
    const Polygon& outer, const QVector<Polygon>& holes, const STR& projection, PlaneFace& face)
{
    // The points by projected x; among equal x the latest inserted is found first. The outer
    // ring's are sorted once (later ones first among equal x), the holes' own are entered as
    // they come and looked at first, being later than all of the outer ring.
    face.points.clear();
    face.sources.clear();
    face.ends.clear();
    int pointCount = outer.points.size();
    for (const Polygon& hole : holes)
        pointCount += hole.points.size();
    face.points.reserve(size_t(pointCount));
    face.sources.reserve(size_t(pointCount));
    face.ends.reserve(size_t(pointCount));
    for (const Point& p : outer.points) {
        face.points.push_back(project(projection, p));
        face.sources.push_back(&p);
    }
    const int m = int(face.points.size());
    for (int k = 0; k < m; ++k)
        face.ends.emplace_back(k, (k + 1) % m);
    if (holes.isEmpty())
        return;
    const auto byXOnly = [](const std::pair<double, int>& l, const std::pair<double, int>& r) {
        return l.first < r.first;
    };
    // Only holes look for shared points. Latest first, kept so among equal x by the stable
    // sort (a ring's x values rise and fall in long runs, on which a merge sort is quick).
    std::vector<std::pair<double, int>> outerByX;
    outerByX.reserve(size_t(m));
    for (int i = m - 1; i >= 0; --i)
        outerByX.emplace_back(face.points[size_t(i)].x, i);
    std::stable_sort(outerByX.begin(), outerByX.end(), byXOnly);
    QMultiMap<double, int> byX;
    const auto sharedPoint = [&](const geometry2D::Point& position) {
        for (auto it = byX.constFind(position.x); it != byX.cend() && it.key() == position.x;
             ++it) {
            if (std::abs(face.points[size_t(it.value())].y - position.y) < sharedVertexTolerance)
                return it.value();
        }
        auto it = std::lower_bound(
            outerByX.cbegin(), outerByX.cend(), std::make_pair(position.x, 0), byXOnly);
        for (; it != outerByX.cend() && it->first == position.x; ++it) {
            if (std::abs(face.points[size_t(it->second)].y - position.y) < sharedVertexTolerance)
                return it->second;
        }
        return -1;
    };
    const double outerArea2
        = signedArea2(face.points.data(), m);

    QVector<geometry2D::Point> ring;
    std::vector<int> corners;
    for (const Polygon& hole : holes) {
        const int q = hole.points.size();
        if (q < 3)
            continue;
        ring.clear();
        for (const Point& p : hole.points)
            ring.append(project(projection, p));
        // The mesher fills the left of every edge, so a hole turning like the outer ring would
        // be filled too. Such a hole is taken backwards, just as if it had been given the
        // other way round.
        const bool backwards = signedArea2(ring.constData(), ring.size()) * outerArea2 > 0.0;
        corners.clear();
        for (int k = 0; k < q; ++k) {
            const int i = backwards ? q - 1 - k : k;
            const geometry2D::Point& position = ring.at(i);
            int corner = sharedPoint(position);
            if (corner < 0) {
                corner = int(face.points.size());
                face.points.push_back(position);
                face.sources.push_back(&hole.points.at(i));
                byX.insert(position.x, corner);
            }
            corners.push_back(corner);
        }
        for (int k = 0; k < q; ++k)
            face.ends.emplace_back(corners[size_t(k)], corners[size_t((k + 1) % q)]);
    }
}

void MeshGenerator::buildFace(
    const Polygon& outer, const QVector<Polygon>& holes, const STR& projection)
{
    PlaneFace face;
    planeFace(outer, holes, projection, face);
    const int count = int(face.points.size());
    m_vertices.reserve(count);
    reserveVertices(count);
    m_edges.reserve(int(face.ends.size()));
    m_edgeStore.reserve(int(face.ends.size()));
    m_triangles.reserve(2 * count);
    m_triangleStore.reserve(2 * count);
    for (int i = 0; i < count; ++i)
        addVertex(face.points[size_t(i)], face.sources[size_t(i)]);
    for (const std::pair<int, int>& end : face.ends)
        createEdge(m_vertices.at(end.first), m_vertices.at(end.second));
}

bool MeshGenerator::meshAtOnce(const Polygon& outer, const QVector<Polygon>& holes,
    const STR& projection, QVector<IndexTriangle>& triangles, QVector<Point>& outPoints)
{
    PlaneFace face;
    planeFace(outer, holes, projection, face);
    std::vector<int> corners;
    if (geometry2D::DelaunayMeshGenerator::meshPlaneRegion(face.points, face.ends, corners) != 1)
        return false;
    outPoints.reserve(int(face.sources.size()));
    for (const Point* source : face.sources)
        outPoints.append(*source);
    triangles.reserve(int(corners.size() / 3));
    for (size_t k = 0; k + 2 < corners.size(); k += 3)
        triangles.append(IndexTriangle(corners[k], corners[k + 1], corners[k + 2]));
    return true;
}

int MeshGenerator::runMesher(basic::IProgress* progress)
{
    // Crossing edges bound no region. The front does not notice every such pair and could lay
    // overlapping triangles, so the run counts as failed before it starts; the whole-region
    // mesher, tried first, refuses them itself.
    geometry2D::DelaunayMeshGenerator mesher;
    const int result = mesher.runConstrained(this, progress);
    if (result != 0)
        return result;
    if (edgesCross(m_edges))
        return -1;
    return mesher.run(this, progress);
}

void MeshGenerator::collectResult(
    QVector<IndexTriangle>& triangles, QVector<Point>& outPoints) const
{
    outPoints.reserve(m_vertices.size());
    for (const geometry2D::Vertex* vertex : m_vertices)
        outPoints.append(*vertex->source());
    // Every vertex is one of ours and knows its place.
    const auto position
        = [](const geometry2D::Vertex* v) { return static_cast<const MeshVertex*>(v)->position; };
    triangles.reserve(m_triangles.size());
    for (const geometry2D::IMeshTriangle* t : m_triangles) {
        triangles.append(
            IndexTriangle(position(t->vertex(0)), position(t->vertex(1)), position(t->vertex(2))));
    }
}

void MeshGenerator::clearMesh()
{
    m_triangles.clear();
    m_edges.clear();
    for (geometry2D::Vertex* vertex : qAsConst(m_vertices)) {
        if (!inVertexStore(vertex))
            delete vertex;
    }
    m_vertices.clear();
    m_vertexStore.clear();
    m_triangleStore.clear();
    m_edgeStore.clear();
}

} // namespace geometry3D
