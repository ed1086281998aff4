#include "convexhull.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace geometry3D {

namespace {

// A triangle of the hull, its corners turning counter-clockwise seen from outside.
struct Face
{
    int v[3] = {0, 0, 0};
    Point normal;
    double offset = 0.0;
    std::vector<int> outside;
    bool alive = true;

    double distance(const Point& p) const { return normal.dot(p) - offset; }
};

std::uint64_t edgeKey(int from, int to)
{
    return (std::uint64_t(std::uint32_t(from)) << 32) | std::uint32_t(to);
}

// Quickhull over a list whose hull is known to span three dimensions. Every point ends up a
// corner of the hull, near its surface (kept), or inside it (dropped).
class QuickHull
{
public:
    QuickHull(const QVector<Point>& points, double eps, double margin, bool anyCorners)
        : m_points(points)
        , m_eps(eps)
        , m_margin(margin)
        , m_anyCorners(anyCorners)
        , m_keep(size_t(points.size()), false)
    {
    }

    // False when the list is flat, the hull degenerates or it fails its check.
    bool build();
    const std::vector<bool>& kept() const { return m_keep; }
    // The outward unit normals of the hull's faces, the largest faces first.
    QVector<Point> faceNormals() const
    {
        std::vector<std::pair<double, int>> areas;
        for (size_t f = 0; f < m_faces.size(); ++f) {
            const Face& face = m_faces[f];
            if (!face.alive)
                continue;
            const Point& a = m_points.at(face.v[0]);
            const double area
                = (m_points.at(face.v[1]) - a).cross(m_points.at(face.v[2]) - a).length();
            areas.emplace_back(-area, int(f));
        }
        std::sort(areas.begin(), areas.end());
        QVector<Point> normals;
        normals.reserve(int(areas.size()));
        for (const auto& area : areas)
            normals.append(m_faces[size_t(area.second)].normal);
        return normals;
    }

private:
    bool startTetrahedron();
    int addFace(int a, int b, int c);
    bool addPoint(int faceIndex);
    void sortOut(const std::vector<int>& candidates, const std::vector<int>& newFaces);
    bool check() const;

    const QVector<Point>& m_points;
    const double m_eps;
    const double m_margin;
    // Whether a hull with corners on most of the list is built all the same.
    const bool m_anyCorners;
    std::vector<bool> m_keep;
    std::vector<Face> m_faces;
    std::unordered_map<std::uint64_t, int> m_edges;
    // Faces that were given outside points; some may have gone since.
    std::vector<int> m_pending;
};

int QuickHull::addFace(int a, int b, int c)
{
    Face face;
    face.v[0] = a;
    face.v[1] = b;
    face.v[2] = c;
    const Point& pa = m_points.at(a);
    Point normal = (m_points.at(b) - pa).cross(m_points.at(c) - pa);
    const double length = normal.length();
    if (!(length > 0.0))
        return -1;
    face.normal = normal / length;
    face.offset = face.normal.dot(pa);
    const int index = int(m_faces.size());
    m_faces.push_back(std::move(face));
    m_edges[edgeKey(a, b)] = index;
    m_edges[edgeKey(b, c)] = index;
    m_edges[edgeKey(c, a)] = index;
    return index;
}

bool QuickHull::startTetrahedron()
{
    const int n = m_points.size();
    int extremes[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 1; i < n; ++i) {
        const Point& p = m_points.at(i);
        const double c[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            const Point& lo = m_points.at(extremes[2 * axis]);
            const Point& hi = m_points.at(extremes[2 * axis + 1]);
            const double l[3] = {lo.x, lo.y, lo.z};
            const double h[3] = {hi.x, hi.y, hi.z};
            if (c[axis] < l[axis])
                extremes[2 * axis] = i;
            if (c[axis] > h[axis])
                extremes[2 * axis + 1] = i;
        }
    }
    int i0 = extremes[0], i1 = extremes[1];
    double widest = -1.0;
    for (int a = 0; a < 6; ++a) {
        for (int b = a + 1; b < 6; ++b) {
            const double d = (m_points.at(extremes[a]) - m_points.at(extremes[b])).squaredLength();
            if (d > widest) {
                widest = d;
                i0 = extremes[a];
                i1 = extremes[b];
            }
        }
    }
    if (!(std::sqrt(widest) > m_margin))
        return false;
    const Point origin = m_points.at(i0);
    const Point direction = (m_points.at(i1) - origin).normalized();
    int i2 = -1;
    double farthest = m_margin;
    for (int i = 0; i < n; ++i) {
        const double d = (m_points.at(i) - origin).cross(direction).length();
        if (d > farthest) {
            farthest = d;
            i2 = i;
        }
    }
    if (i2 < 0)
        return false;
    const Point planeNormal
        = (m_points.at(i1) - origin).cross(m_points.at(i2) - origin).normalized();
    int i3 = -1;
    farthest = m_margin;
    for (int i = 0; i < n; ++i) {
        const double d = std::abs(planeNormal.dot(m_points.at(i) - origin));
        if (d > farthest) {
            farthest = d;
            i3 = i;
        }
    }
    if (i3 < 0)
        return false;

    const int corners[4] = {i0, i1, i2, i3};
    const Point centre
        = (m_points.at(i0) + m_points.at(i1) + m_points.at(i2) + m_points.at(i3)) * 0.25;
    const int faceCorners[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    std::vector<int> faces;
    for (const auto& f : faceCorners) {
        int a = corners[f[0]], b = corners[f[1]], c = corners[f[2]];
        const Point& pa = m_points.at(a);
        if ((m_points.at(b) - pa).cross(m_points.at(c) - pa).dot(centre - pa) > 0.0)
            std::swap(b, c);
        const int index = addFace(a, b, c);
        if (index < 0)
            return false;
        faces.push_back(index);
    }
    for (int corner : corners)
        m_keep[size_t(corner)] = true;
    std::vector<int> others;
    others.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        if (!m_keep[size_t(i)])
            others.push_back(i);
    }
    sortOut(others, faces);
    return true;
}

// Gives each candidate to the first of the faces it lies outside of; the others are kept when
// they lie near the surface and dropped when they lie deeper inside than the margin.
void QuickHull::sortOut(const std::vector<int>& candidates, const std::vector<int>& newFaces)
{
    for (int i : candidates) {
        const Point& p = m_points.at(i);
        double nearest = -std::numeric_limits<double>::max();
        bool placed = false;
        for (int f : newFaces) {
            const double d = m_faces[size_t(f)].distance(p);
            if (d > m_eps) {
                std::vector<int>& outside = m_faces[size_t(f)].outside;
                if (outside.empty())
                    m_pending.push_back(f);
                outside.push_back(i);
                placed = true;
                break;
            }
            nearest = std::max(nearest, d);
        }
        if (!placed && nearest > -m_margin)
            m_keep[size_t(i)] = true;
    }
}

// Adds the farthest outside point of a face: the faces it sees go, a fan from it to their
// horizon takes their place and their outside points are sorted out again.
bool QuickHull::addPoint(int faceIndex)
{
    Face& start = m_faces[size_t(faceIndex)];
    int eye = start.outside.front();
    double farthest = start.distance(m_points.at(eye));
    for (int i : start.outside) {
        const double d = start.distance(m_points.at(i));
        if (d > farthest) {
            farthest = d;
            eye = i;
        }
    }
    const Point& eyePoint = m_points.at(eye);

    // 1 seen from the eye, 2 not seen.
    std::unordered_map<int, int> marks;
    std::vector<int> visible {faceIndex};
    marks[faceIndex] = 1;
    std::vector<std::pair<int, int>> horizon;
    for (size_t k = 0; k < visible.size(); ++k) {
        const Face& face = m_faces[size_t(visible[k])];
        for (int e = 0; e < 3; ++e) {
            const int a = face.v[e], b = face.v[(e + 1) % 3];
            const auto twin = m_edges.find(edgeKey(b, a));
            if (twin == m_edges.end())
                return false;
            const int neighbour = twin->second;
            int& mark = marks[neighbour];
            if (mark == 0) {
                mark = m_faces[size_t(neighbour)].distance(eyePoint) > m_eps ? 1 : 2;
                if (mark == 1)
                    visible.push_back(neighbour);
            }
            if (mark == 2)
                horizon.emplace_back(a, b);
        }
    }

    std::vector<int> orphans;
    for (int f : visible) {
        Face& face = m_faces[size_t(f)];
        face.alive = false;
        for (int e = 0; e < 3; ++e)
            m_edges.erase(edgeKey(face.v[e], face.v[(e + 1) % 3]));
        for (int i : face.outside) {
            if (i != eye)
                orphans.push_back(i);
        }
        std::vector<int>().swap(face.outside);
    }
    std::vector<int> newFaces;
    newFaces.reserve(horizon.size());
    for (const auto& edge : horizon) {
        const int index = addFace(edge.first, edge.second, eye);
        if (index < 0)
            return false;
        newFaces.push_back(index);
    }
    m_keep[size_t(eye)] = true;
    sortOut(orphans, newFaces);
    return true;
}

// Every edge has its twin and no corner lies clearly outside any face.
bool QuickHull::check() const
{
    std::vector<int> corners;
    for (const Face& face : m_faces) {
        if (!face.alive)
            continue;
        for (int e = 0; e < 3; ++e) {
            if (m_edges.find(edgeKey(face.v[(e + 1) % 3], face.v[e])) == m_edges.end())
                return false;
            corners.push_back(face.v[e]);
        }
    }
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    // A large hull is checked edge by edge: no face's far corner lies outside the face across
    // each of its edges. On a closed surface whose edges all have their twins that makes it
    // convex, at the cost of the faces rather than of faces times corners.
    if (double(m_faces.size()) * double(corners.size()) > 4e7) {
        for (const Face& face : m_faces) {
            if (!face.alive)
                continue;
            for (int e = 0; e < 3; ++e) {
                const auto twin = m_edges.find(edgeKey(face.v[(e + 1) % 3], face.v[e]));
                const Face& other = m_faces[size_t(twin->second)];
                for (int c : other.v) {
                    if (face.distance(m_points.at(c)) > m_margin)
                        return false;
                }
            }
        }
        return true;
    }
    for (const Face& face : m_faces) {
        if (!face.alive)
            continue;
        for (int c : corners) {
            if (face.distance(m_points.at(c)) > m_margin)
                return false;
        }
    }
    return true;
}

bool QuickHull::build()
{
    if (!startTetrahedron())
        return false;
    // Each step makes one more point a corner. A hull with corners on most of the list would
    // drop little, so the search gives up there and the list stays whole.
    const int mostCorners = m_anyCorners ? m_points.size() : m_points.size() / 2;
    for (int corners = 4; !m_pending.empty();) {
        const int f = m_pending.back();
        if (!m_faces[size_t(f)].alive || m_faces[size_t(f)].outside.empty()) {
            m_pending.pop_back();
            continue;
        }
        if (++corners > mostCorners || !addPoint(f))
            return false;
    }
    return check();
}

} // namespace

namespace {

QVector<Point> candidatesOf(
    const QVector<Point>& points, int minimumPoints, QVector<Point>* faceNormals)
{
    if (points.size() < std::max(minimumPoints, 4))
        return points;
    double scale = 0.0;
    for (const Point& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return points;
        scale = std::max({scale, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    }
    // Distances are computed to a few units of the last place of the largest coordinate: a
    // point counts as outside a face above eps, and is dropped only when deeper than margin.
    const double eps = scale * 1e-12;
    const double margin = scale * 1e-9;
    QuickHull hull(points, eps, margin, faceNormals != nullptr);
    if (!hull.build())
        return points;
    QVector<Point> candidates;
    const std::vector<bool>& kept = hull.kept();
    for (int i = 0; i < points.size(); ++i) {
        if (kept[size_t(i)])
            candidates.append(points.at(i));
    }
    if (faceNormals)
        *faceNormals = hull.faceNormals();
    return candidates;
}

} // namespace

QVector<Point> hullCandidates(const QVector<Point>& points, int minimumPoints)
{
    return candidatesOf(points, minimumPoints, nullptr);
}

QVector<Point> hullCandidates(const QVector<Point>& points, QVector<Point>& faceNormals)
{
    faceNormals.clear();
    return candidatesOf(points, 4, &faceNormals);
}

} // namespace geometry3D
