#pragma once

#include <geometry/mappedallocator.h>
#include <geometry/point3d.h>

#include <vector>

namespace geometry3D {

// Collects the points of a mesh as they arrive (per-triangle corners, file records) and merges
// the points that lie closer than a tolerance into shared vertices. Usage: add every point,
// merge once, then ask each added point for its merged index; clear to start again.
class PointList
{
public:
    PointList() = default;

    // Appends a point and returns its index (0, 1, 2 ...); -1 and nothing added once merged.
    int add(double x, double y, double z) { return add(Point(x, y, z)); }
    int add(const Point& point);
    // Makes room for count points, so that adding that many allocates once.
    void reserve(int count);
    // The added points before merging, the merged points afterwards.
    int size() const;

    // Returns a new array of the merged points, which the caller owns (delete[]), and its
    // length in count. A negative tolerance keeps every point in the order added. Otherwise
    // the points are taken by ascending distance from the first point added (ties in the
    // order added); each point that is not merged away takes over every later point that is
    // strictly closer than the tolerance to it, and the survivors form the array in that
    // order. Merging is not transitive: a point is only merged into a survivor near it.
    // Merging again starts from all added points.
    Point* merge(int& count, double tolerance);
    // The position in the merged array of added point i; -1 before merging or for an i that
    // was never added.
    int mergedIndex(int i) const;
    double tolerance() const { return m_tolerance; }
    // Once merged, gives back the room of the added points and keeps the merged indices, for
    // a caller that has the merged array and still asks for the indices: merging again then
    // has no points to start from.
    void dropAddedPoints();

    // Forgets every point and allows adding again; the tolerance keeps its value.
    void clear();

private:
    // The distance of item i from the first point added (0 for the first).
    double distanceOf(size_t i) const
    {
        return i == 0 ? 0.0 : m_points.front().distance(m_points[i]);
    }

    // copyOf[i] becomes the first added point at the position of point i; firsts the first
    // points in the order added.
    void findFirstCopies(MappedVector<int>& copyOf, MappedVector<int>& firsts) const;
    // Orders the points by ascending distance from the first point, ties in the order added.
    void sortByDistance(MappedVector<int>& order) const;
    // absorber[p] becomes the sorted position of the survivor that took over the point at
    // sorted position p.
    void findAbsorbers(
        const MappedVector<int>& order, double tolerance, MappedVector<int>& absorber) const;
    // The same by a scan of each point's distance band; false where that would be slow.
    bool findAbsorbersInBands(
        const MappedVector<int>& order, double tolerance, MappedVector<int>& absorber) const;

    // std::vector rather than QVector: mesh imports can exceed QVector's 2 GB limit.
    MappedVector<Point> m_points;
    // By added point, once merged.
    MappedVector<int> m_mergedIndex;
    int m_mergedCount = 0;
    bool m_merged = false;
    double m_tolerance = -1.0;
};

} // namespace geometry3D
