#include "surface.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <vector>

namespace domainGeometry3D {

namespace {

// Three points closer to a line than this (length of the cross product) form a sliver.
constexpr double sliverLimit = 1e-5;

quint64 edgeKey(quint32 from, quint32 to)
{
    return (quint64(from) << 32) | to;
}

// The sides left after pairing, as start vertex to end vertices, one entry per side.
class RemainingSides
{
public:
    void add(quint32 from, quint32 to) { m_ends[from].push_back(to); }
    bool isEmpty() const { return m_ends.empty(); }

    std::vector<quint32> starts() const
    {
        std::vector<quint32> result;
        for (const auto& entry : m_ends)
            result.push_back(entry.first);
        return result;
    }
    std::vector<quint32> ends(quint32 from) const
    {
        const auto found = m_ends.find(from);
        return found == m_ends.end() ? std::vector<quint32>() : found->second;
    }
    bool contains(quint32 from, quint32 to) const
    {
        const auto found = m_ends.find(from);
        return found != m_ends.end()
            && std::find(found->second.begin(), found->second.end(), to) != found->second.end();
    }
    void removeOne(quint32 from, quint32 to)
    {
        const auto found = m_ends.find(from);
        if (found == m_ends.end())
            return;
        std::vector<quint32>& list = found->second;
        const auto at = std::find(list.begin(), list.end(), to);
        if (at != list.end())
            list.erase(at);
        if (list.empty())
            m_ends.erase(found);
    }

private:
    // Ordered by start vertex so that the sliver search runs the same way every time.
    std::map<quint32, std::vector<quint32>> m_ends;
};

} // namespace

bool Surface::isClosedShell(int& code) const
{
    if (m_triangles.isEmpty()) {
        code = -4;
        return false;
    }
    QHash<quint64, int> counts;
    counts.reserve(m_triangles.size() * 2);
    for (const Triangle& t : m_triangles) {
        for (int i = 0; i < 3; ++i) {
            const quint32 from = t.corner(i);
            const quint32 to = t.corner((i + 1) % 3);
            if (!getVertex(int(from)) || !getVertex(int(to))) {
                code = -3;
                return false;
            }
            if (from == to) {
                code = -5;
                return false;
            }
            const auto reversed = counts.find(edgeKey(to, from));
            if (reversed != counts.end()) {
                if (--*reversed <= 0)
                    counts.erase(reversed);
            } else {
                ++counts[edgeKey(from, to)];
            }
        }
    }
    if (counts.isEmpty()) {
        code = 1;
        return true;
    }

    // Zero-area slivers along a line leave their three sides unpaired; they do not open the
    // shell.
    RemainingSides rest;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        rest.add(quint32(it.key() >> 32), quint32(it.key() & 0xFFFFFFFFu));
    for (const quint32 u : rest.starts()) {
        for (const quint32 v : rest.ends(u)) {
            for (const quint32 w : rest.ends(v)) {
                if (!rest.contains(u, v) || !rest.contains(v, w) || !rest.contains(w, u))
                    continue;
                const geometry3D::Point& pu = *getVertex(int(u));
                const geometry3D::Point& pv = *getVertex(int(v));
                const geometry3D::Point& pw = *getVertex(int(w));
                if ((pv - pu).cross(pw - pu).length() < sliverLimit) {
                    rest.removeOne(u, v);
                    rest.removeOne(v, w);
                    rest.removeOne(w, u);
                }
            }
        }
    }
    if (rest.isEmpty()) {
        code = 1;
        return true;
    }
    const bool anyOdd
        = std::any_of(counts.cbegin(), counts.cend(), [](int count) { return count % 2 != 0; });
    code = anyOdd ? -2 : -1;
    return false;
}

double Surface::computeArea() const
{
    double area = 0.0;
    for (const Triangle& t : m_triangles) {
        const geometry3D::Point* a = getVertex(int(t.a));
        const geometry3D::Point* b = getVertex(int(t.b));
        const geometry3D::Point* c = getVertex(int(t.c));
        if (a && b && c)
            area += geometry3D::triangleArea(*a, *b, *c);
    }
    return area;
}

geometry3D::Point Surface::computeCentroid() const
{
    geometry3D::Point sum;
    double area = 0.0;
    for (const Triangle& t : m_triangles) {
        const geometry3D::Point* a = getVertex(int(t.a));
        const geometry3D::Point* b = getVertex(int(t.b));
        const geometry3D::Point* c = getVertex(int(t.c));
        if (!a || !b || !c)
            continue;
        const double triangleArea = geometry3D::triangleArea(*a, *b, *c);
        sum += geometry3D::triangleCentroid(*a, *b, *c) * triangleArea;
        area += triangleArea;
    }
    return area > 0.0 ? sum / area : geometry3D::Point();
}

} // namespace domainGeometry3D
