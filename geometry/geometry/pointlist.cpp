#include "pointlist.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace geometry3D {

namespace {

// A cube of the search grid, numbered along each axis.
struct Cell
{
    qint64 x;
    qint64 y;
    qint64 z;
};

bool operator==(const Cell& a, const Cell& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

uint qHash(const Cell& cell, uint seed = 0)
{
    quint64 h = quint64(cell.x) * 0x9E3779B97F4A7C15ULL ^ quint64(cell.y) * 0xC2B2AE3D27D4EB4FULL
        ^ quint64(cell.z) * 0x165667B19E3779F9ULL;
    h ^= h >> 29;
    return uint(h ^ (h >> 32)) ^ seed;
}

// The latest survivor of each cell, open-addressed: a table at most half full, made once for
// the points of one merge.
class CellTable
{
public:
    explicit CellTable(size_t points)
    {
        size_t size = 16;
        while (size < 2 * points)
            size *= 2;
        m_mask = size - 1;
        m_entries.resize(size);
    }

    // The survivor stored for the cell, or -1.
    int find(const Cell& cell) const
    {
        for (size_t slot = qHash(cell) & m_mask;; slot = (slot + 1) & m_mask) {
            const Entry& entry = m_entries[slot];
            if (entry.value < 0)
                return -1;
            if (entry.cell == cell)
                return entry.value;
        }
    }

    // Stores the survivor for the cell and returns the one it replaces, or -1.
    int replace(const Cell& cell, int value)
    {
        for (size_t slot = qHash(cell) & m_mask;; slot = (slot + 1) & m_mask) {
            Entry& entry = m_entries[slot];
            if (entry.value < 0) {
                entry = {cell, value};
                return -1;
            }
            if (entry.cell == cell) {
                const int previous = entry.value;
                entry.value = value;
                return previous;
            }
        }
    }

private:
    struct Entry
    {
        Cell cell {0, 0, 0};
        int value = -1;
    };

    MappedVector<Entry> m_entries;
    size_t m_mask = 0;
};

// A coordinate in cell widths, clamped well inside the exact range of a double and of the cell
// numbers. Points beyond the clamp (coordinates vast against the tolerance) share the border
// cells: slower, still exact.
double inCells(double coordinate, double cellSize)
{
    const double limit = 1125899906842624.0; // 2^50
    return std::clamp(coordinate / cellSize, -limit, limit);
}

qint64 cellNumber(double inCells)
{
    return qint64(std::floor(inCells));
}

// The cells along one axis that can hold a point closer than the tolerance (half a cell): half
// a cell either way, widened to cover the rounding of both quotients.
void cellRange(double inCells, qint64& first, qint64& last)
{
    const double reach = 0.51 + std::abs(inCells) * 0x1p-50;
    first = cellNumber(inCells - reach);
    last = cellNumber(inCells + reach);
}

// Up to this many points a scan of the survivors is quicker than building the grid.
constexpr int scanLimit = 64;

bool isFinite(const Point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A hash of a position, the same for equal positions, 0 and -0 alike.
quint64 positionHash(const Point& p)
{
    const auto bits = [](double v) {
        if (v == 0.0)
            v = 0.0;
        quint64 b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    quint64 h = bits(p.x) * 0x9E3779B97F4A7C15ULL;
    h = (h ^ (h >> 31) ^ bits(p.y)) * 0xC2B2AE3D27D4EB4FULL;
    h = (h ^ (h >> 29) ^ bits(p.z)) * 0x165667B19E3779F9ULL;
    return h ^ (h >> 32);
}

} // namespace

int PointList::add(const Point& point)
{
    if (m_merged || m_points.size() >= size_t(std::numeric_limits<int>::max()))
        return -1;
    m_points.push_back(point);
    return int(m_points.size()) - 1;
}

void PointList::reserve(int count)
{
    if (count > 0)
        m_points.reserve(size_t(count));
}

int PointList::size() const
{
    return m_merged ? m_mergedCount : int(m_points.size());
}

Point* PointList::merge(int& count, double tolerance)
{
    m_tolerance = tolerance;
    m_merged = true;
    const int n = int(m_points.size());

    // With a positive tolerance, a copy of an earlier point goes wherever that point goes: it
    // has the same distance from the first point, follows it in the sorted order and is near
    // the same survivors, so either the earlier point survives and takes the copy over, or the
    // survivor that took the earlier point over is the earliest to take the copy too. Only the
    // first of equal points is sorted and searched; copyOf[i] names it for every point.
    MappedVector<int> copyOf;
    MappedVector<int> order;
    if (tolerance > 0.0)
        findFirstCopies(copyOf, order);
    else {
        order.resize(size_t(n));
        std::iota(order.begin(), order.end(), 0);
    }

    // order[p]: the point at sorted position p.
    if (tolerance >= 0.0)
        sortByDistance(order);
    const int sorted = int(order.size());

    MappedVector<int> absorber(order.size());
    std::iota(absorber.begin(), absorber.end(), 0);
    if (tolerance > 0.0)
        findAbsorbers(order, tolerance, absorber);

    // Each survivor takes the next index, each other point its survivor's, which comes before
    // it; the survivors are marked by point. Every table is gone before the merged points are
    // allocated, but the points and their indices.
    count = 0;
    std::vector<bool> survives(size_t(n), false);
    m_mergedIndex.assign(size_t(n), -1);
    for (int p = 0; p < sorted; ++p) {
        const int point = order[size_t(p)];
        if (absorber[size_t(p)] == p) {
            survives[size_t(point)] = true;
            m_mergedIndex[size_t(point)] = count++;
        } else {
            m_mergedIndex[size_t(point)] = m_mergedIndex[size_t(order[size_t(absorber[size_t(p)])])];
        }
    }
    MappedVector<int>().swap(absorber);
    MappedVector<int>().swap(order);
    if (!copyOf.empty()) {
        for (int i = 0; i < n; ++i)
            m_mergedIndex[size_t(i)] = m_mergedIndex[size_t(copyOf[size_t(i)])];
        MappedVector<int>().swap(copyOf);
    }
    Point* merged = new Point[count];
    for (int i = 0; i < n; ++i) {
        if (survives[size_t(i)])
            merged[m_mergedIndex[size_t(i)]] = m_points[size_t(i)];
    }
    m_mergedCount = count;
    return merged;
}

void PointList::sortByDistance(MappedVector<int>& order) const
{
    // The points come in the order added; those without a distance (NaN) go last in that
    // order, the others are sorted by plain comparisons.
    const auto withDistance = std::stable_partition(order.begin(), order.end(),
        [this](int i) { return !std::isnan(distanceOf(size_t(i))); });
    const size_t sorted = size_t(withDistance - order.begin());
    MappedVector<std::pair<double, int>> byDistance(sorted);
    for (size_t p = 0; p < sorted; ++p)
        byDistance[p] = {distanceOf(size_t(order[p])), order[p]};
    std::sort(byDistance.begin(), byDistance.end());
    for (size_t p = 0; p < sorted; ++p)
        order[p] = byDistance[p].second;
}

// An open-addressed table of the first point of each position, at most half full. Points with
// an infinite or missing coordinate are near nothing and each stays its own.
void PointList::findFirstCopies(MappedVector<int>& copyOf, MappedVector<int>& firsts) const
{
    const size_t n = m_points.size();
    copyOf.resize(n);
    firsts.clear();
    firsts.reserve(n);
    size_t slotCount = 16;
    while (slotCount < 2 * n)
        slotCount *= 2;
    const size_t mask = slotCount - 1;
    MappedVector<int> table(slotCount, -1);
    for (size_t i = 0; i < n; ++i) {
        const Point& point = m_points[i];
        if (!isFinite(point)) {
            copyOf[i] = int(i);
            firsts.push_back(int(i));
            continue;
        }
        size_t slot = size_t(positionHash(point)) & mask;
        for (;;) {
            const int first = table[slot];
            if (first < 0) {
                table[slot] = int(i);
                copyOf[i] = int(i);
                firsts.push_back(int(i));
                break;
            }
            if (m_points[size_t(first)] == point) {
                copyOf[i] = first;
                break;
            }
            slot = (slot + 1) & mask;
        }
    }
}

// Walking the sorted order, a point is taken over by the earliest survivor before it that is
// closer than the tolerance and whose distance from the first point is at most the tolerance
// below its own; otherwise it survives. Survivors lie about the tolerance apart or more, so a grid
// of cells twice the tolerance wide holds few of them per cell and each point looks at a
// bounded number of candidates instead of every point in its distance band.
void PointList::findAbsorbers(
    const MappedVector<int>& order, double tolerance, MappedVector<int>& absorber) const
{
    const int n = int(order.size());
    if (n <= scanLimit) {
        // Few points: the survivors scanned in sorted order, the first that takes the point
        // over is the earliest one the grid would find.
        int survivors[scanLimit];
        int survivorCount = 0;
        for (int p = 0; p < n; ++p) {
            const Point& item = m_points[size_t(order[p])];
            if (!isFinite(item))
                continue;
            const double distance = distanceOf(size_t(order[p]));
            int best = -1;
            for (int s = 0; s < survivorCount && best < 0; ++s) {
                const Point& survivor = m_points[size_t(order[survivors[s]])];
                if (distance > distanceOf(size_t(order[survivors[s]])) + tolerance)
                    continue;
                if (survivor.distance(item) < tolerance)
                    best = survivors[s];
            }
            if (best >= 0)
                absorber[p] = best;
            else
                survivors[survivorCount++] = p;
        }
        return;
    }
    if (findAbsorbersInBands(order, tolerance, absorber))
        return;
    std::iota(absorber.begin(), absorber.end(), 0);
    const double cellSize = 2.0 * tolerance;
    // The latest survivor of each cell; previousInCell chains it to the earlier ones.
    CellTable latestInCell(order.size());
    MappedVector<int> previousInCell(n, -1);
    for (int p = 0; p < n; ++p) {
        const Point& item = m_points[size_t(order[p])];
        // A point with an infinite or missing coordinate is near nothing.
        if (!isFinite(item))
            continue;
        const double distance = distanceOf(size_t(order[p]));
        const double x = inCells(item.x, cellSize);
        const double y = inCells(item.y, cellSize);
        const double z = inCells(item.z, cellSize);
        qint64 firstX, lastX, firstY, lastY, firstZ, lastZ;
        cellRange(x, firstX, lastX);
        cellRange(y, firstY, lastY);
        cellRange(z, firstZ, lastZ);
        int best = -1;
        for (qint64 cx = firstX; cx <= lastX; ++cx) {
            for (qint64 cy = firstY; cy <= lastY; ++cy) {
                for (qint64 cz = firstZ; cz <= lastZ; ++cz) {
                    for (int q = latestInCell.find(Cell {cx, cy, cz}); q >= 0;
                         q = previousInCell[q]) {
                        if (best >= 0 && q > best)
                            continue;
                        const Point& survivor = m_points[size_t(order[q])];
                        if (distance > distanceOf(size_t(order[q])) + tolerance)
                            continue;
                        if (survivor.distance(item) < tolerance)
                            best = q;
                    }
                }
            }
        }
        if (best >= 0) {
            absorber[p] = best;
        } else {
            previousInCell[p] = latestInCell.replace(
                Cell {cellNumber(x), cellNumber(y), cellNumber(z)}, p);
        }
    }
}

// Survivors arise in ascending distance from the first point, and only those whose distance is
// at most the tolerance below a point's own can take it over: a suffix of them, scanned from its
// start, gives the earliest survivor that takes the point over, as the grid does. Points spread
// over many distances (outlines, sampled curves) see a few survivors each. Where many lie at
// like distances (points on a sphere about the first) the scan gives up after a budget of
// comparisons and answers false, and so it does for distances that are not finite.
bool PointList::findAbsorbersInBands(
    const MappedVector<int>& order, double tolerance, MappedVector<int>& absorber) const
{
    const size_t n = order.size();
    size_t budget = 16 * n + 1024;
    MappedVector<int> survivors;
    MappedVector<double> distances;
    for (size_t p = 0; p < n; ++p) {
        const Point& item = m_points[size_t(order[p])];
        if (!isFinite(item))
            continue;
        const double distance = distanceOf(size_t(order[p]));
        if (!std::isfinite(distance))
            return false;
        // The predicate of the grid's band test, monotone in the survivor's distance.
        const auto below = std::partition_point(distances.cbegin(), distances.cend(),
            [&](double survivor) { return distance > survivor + tolerance; });
        int best = -1;
        for (auto at = below; at != distances.cend(); ++at) {
            if (budget-- == 0)
                return false;
            const int q = survivors[size_t(at - distances.cbegin())];
            if (m_points[size_t(order[size_t(q)])].distance(item) < tolerance) {
                best = q;
                break;
            }
        }
        if (best >= 0) {
            absorber[p] = best;
        } else {
            survivors.push_back(int(p));
            distances.push_back(distance);
        }
    }
    return true;
}

int PointList::mergedIndex(int i) const
{
    if (i < 0 || size_t(i) >= m_mergedIndex.size())
        return -1;
    return m_mergedIndex[size_t(i)];
}

void PointList::dropAddedPoints()
{
    if (m_merged)
        MappedVector<Point>().swap(m_points);
}

void PointList::clear()
{
    MappedVector<Point>().swap(m_points);
    MappedVector<int>().swap(m_mergedIndex);
    m_mergedCount = 0;
    m_merged = false;
}

} // namespace geometry3D
