/*
 * Derives measures from a surface's triangles: whether they form a closed shell, their area and
 * centroid, and areas split by direction, by part (face, polygon or free triangle) or by side of
 * the oriented box. The direction measures turn an angle into a cosine limit and pass a filter on
 * the triangle normal to shared helpers, which sum areas or search the parts for an extreme.
 * Triangles whose index or corners cannot be resolved add no area. Stored normals are read by
 * triangle index, so that list must be in step with the triangles beforehand. The box measures
 * append nothing when there is no box.
 */
#include "surface.h"

#include <basic/serializable.h>

#include <geometry/obb.h>

#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace domainGeometry3D {

namespace {

// Three points closer to a line than this (length of the cross product) form a sliver.
constexpr double sliverLimit = 1e-5;

// The start values of the searches for the smallest and the largest part area.
constexpr double noMinimum = 1e10;
// Lies below zero, so that even a part of area 0 replaces it and a maximum that is still negative
// means no part was visited.
constexpr double noMaximum = -1e10;
// Topmost and bottommost triangles lie this close (m) to the highest or lowest vertex.
constexpr double levelTolerance = 0.01;
// getPartAreaList lists at most this many parts.
constexpr int listedPartLimit = 25;
// Triangles face an oriented-box side within 45 degrees.
constexpr double sideAngle = M_PI / 4;
// A triangle lies in a side plane when its normal is within about 2 degrees of the plane's.
constexpr double sidePlaneParallel = 0.999391;

// The box sides in the order of OBB::faceNormal and OBB::facePlane.
enum BoxSide { LH = 0, WH = 1, HL = 2, HW = 3, WL = 4, LW = 5 };

quint64 edgeKey(quint32 from, quint32 to)
{
    // The widening must come before the shift, since shifting a 32-bit value by 32 is undefined.
    // The start lands in the upper half and the end in the lower half, which is how isClosedShell
    // unpacks the key again.
    return (quint64(from) << 32) | to;
}

// The sides left after pairing, as start vertex to end vertices, one entry per side.
class RemainingSides
{
public:
    void add(quint32 from, quint32 to) { m_ends[from].push_back(to); }
    bool isEmpty() const { return m_ends.empty(); }

    // Returns a copy, as ends() does, so that the caller can remove sides while it loops over the
    // result.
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
        // No start vertex keeps an empty list; isEmpty() relies on this, as it only looks at
        // whether the map has entries.
        if (list.empty())
            m_ends.erase(found);
    }

private:
    // Ordered by start vertex so that the sliver search runs the same way every time.
    std::map<quint32, std::vector<quint32>> m_ends;
};

// False for a triangle outside the list or with a corner outside the vertices.
bool cornersOf(
    const Surface& surface, geometry3D::TriangleIndex t, const geometry3D::Point* corners[3])
{
    // Must come before the list access below, which does not tolerate an index out of range. On
    // false, the corners array may be filled only in part and must not be used.
    if (t >= quint32(surface.getTriangleCount()))
        return false;
    const Surface::Triangle& triangle = surface.getTriangles().at(int(t));
    for (int k = 0; k < 3; ++k) {
        corners[k] = surface.getVertex(int(triangle.corner(k)));
        if (!corners[k])
            return false;
    }
    return true;
}

// Gives 0 for a triangle that cannot be resolved, so sums can run over stored index lists without
// checking them first.
double areaOf(const Surface& surface, geometry3D::TriangleIndex t)
{
    const geometry3D::Point* corners[3];
    if (!cornersOf(surface, t, corners))
        return 0.0;
    return geometry3D::triangleArea(*corners[0], *corners[1], *corners[2]);
}

double directedAreaOf(const Surface& surface, geometry3D::TriangleIndex t,
    const geometry3D::Normal& direction, double angle)
{
    const geometry3D::Point* corners[3];
    if (!cornersOf(surface, t, corners))
        return 0.0;
    return geometry3D::triangleAreaFacing(
        *corners[0], *corners[1], *corners[2], direction, float(angle));
}

geometry3D::Normal toNormal(const geometry3D::Point& direction)
{
    return geometry3D::Normal(float(direction.x), float(direction.y), float(direction.z));
}

// Does no range check of its own: t must be a valid triangle index with a stored normal. Callers
// that start from part lists check the index first.
float normalZ(const Surface& surface, geometry3D::TriangleIndex t)
{
    return surface.triangleNormals().at(int(t)).z;
}

int partCount(const Surface& surface)
{
    return surface.getFaceCount() + surface.getPolygonCount() + surface.getFreeTriangleCount();
}

// Calls visit with the triangle list of every part: each face, each polygon, then each free
// triangle alone.
template <typename Visit> void forEachPart(const Surface& surface, Visit visit)
{
    // The visitor is passed by value, so it has to capture by reference whatever it hands back.
    // The order of visits also fixes the order of the values in getPartAreaList.
    for (const Surface::Face& face : surface.getFaces())
        visit(face.triangles.constData(), face.triangles.size());
    for (const Surface::Polygon& polygon : surface.getPolygons())
        visit(polygon.triangles.constData(), polygon.triangles.size());
    for (const geometry3D::TriangleIndex& t : surface.getFreeTriangles())
        visit(&t, 1);
}

double partArea(const Surface& surface, const geometry3D::TriangleIndex* triangles, int count)
{
    double area = 0.0;
    for (int i = 0; i < count; ++i)
        area += areaOf(surface, triangles[i]);
    return area;
}

// The area of the triangles the filter accepts; false, when it accepts none of them.
template <typename Filter>
bool filteredPartArea(const Surface& surface, const geometry3D::TriangleIndex* triangles, int count,
    Filter accepts, double& area)
{
    area = 0.0;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        // The range check stands first because the filter may read the normal at this index
        // without checking it.
        if (triangles[i] < quint32(surface.getTriangleCount()) && accepts(triangles[i])) {
            area += areaOf(surface, triangles[i]);
            // Kept apart from the area, so that a part whose accepted triangles all have zero area
            // still counts as a part with area 0.
            any = true;
        }
    }
    return any;
}

// The area of every triangle the filter accepts.
template <typename Filter> double filteredArea(const Surface& surface, Filter accepts)
{
    double area = 0.0;
    for (int t = 0; t < surface.getTriangleCount(); ++t) {
        if (accepts(geometry3D::TriangleIndex(t)))
            area += areaOf(surface, geometry3D::TriangleIndex(t));
    }
    return area;
}

// The smallest or largest area over the parts with any triangle the filter accepts; 0 when
// no part has one.
template <typename Filter>
double filteredPartExtreme(const Surface& surface, Filter accepts, bool largest)
{
    // The start value only has to lose against the first real area. Whether a part was found is
    // tracked separately, so the start value never leaves this function.
    double extreme = largest ? noMaximum : noMinimum;
    bool found = false;
    forEachPart(surface, [&](const geometry3D::TriangleIndex* triangles, int count) {
        double area = 0.0;
        if (filteredPartArea(surface, triangles, count, accepts, area)) {
            extreme = largest ? std::max(extreme, area) : std::min(extreme, area);
            found = true;
        }
    });
    return found ? extreme : 0.0;
}

// The lowest and highest z of the vertices that triangles use.
void usedHeightRange(const Surface& surface, double& lowest, double& highest)
{
    // Without a usable triangle the range stays inverted, lowest 1e8 above highest -1e8. That does
    // no harm to the topmost and bottommost sums, as such triangles have area 0 anyway.
    lowest = 1e8;
    highest = -1e8;
    for (int t = 0; t < surface.getTriangleCount(); ++t) {
        const geometry3D::Point* corners[3];
        if (!cornersOf(surface, geometry3D::TriangleIndex(t), corners))
            continue;
        for (const geometry3D::Point* corner : corners) {
            lowest = std::min(lowest, corner->z);
            highest = std::max(highest, corner->z);
        }
    }
}

double centroidZ(const Surface& surface, geometry3D::TriangleIndex t)
{
    const geometry3D::Point* corners[3];
    if (!cornersOf(surface, t, corners))
        return 0.0;
    return geometry3D::triangleCentroid(*corners[0], *corners[1], *corners[2]).z;
}

// Appends the larger, then the smaller of two values.
void appendPair(QVector<double>& values, double a, double b)
{
    values << std::max(a, b) << std::min(a, b);
}

} // namespace

bool Surface::isClosedShell(int& code) const
{
    if (m_triangles.isEmpty()) {
        // Positive codes go with true and negative ones with false. The checks for -4, -3 and -5
        // end the search at once, so these codes report the first problem met, not the only one.
        code = -4;
        return false;
    }
    // Each side as the pair of its corners, lower number first, with the way it runs; sorted,
    // the sides of one pair lie together, and what is left of a pair is the difference of its
    // two ways.
    std::vector<quint64> sides;
    sides.reserve(size_t(m_triangles.size()) * 3);
    for (const Triangle& t : m_triangles) {
        for (int i = 0; i < 3; ++i) {
            const quint32 from = t.corner(i);
            const quint32 to = t.corner((i + 1) % 3);
            // Checked for both ends here, so that the sliver search further down can dereference
            // getVertex without testing for null.
            if (!getVertex(int(from)) || !getVertex(int(to))) {
                code = -3;
                return false;
            }
            // A side from a vertex to itself has no direction and could never be matched against
            // an opposite one.
            if (from == to) {
                code = -5;
                return false;
            }
            // The key's lowest bit says the side runs from the higher to the lower corner.
            const quint64 low = std::min(from, to);
            const quint64 high = std::max(from, to);
            // Example: the sides 3 to 7 and 7 to 3 both carry low 3 and high 7 and differ only in
            // the lowest bit, 0 and 1. Dropping that bit with a right shift by one gives the same
            // pair value for both.
            sides.push_back((low << 33) | (high << 1) | (from > to ? 1u : 0u));
        }
    }
    std::sort(sides.begin(), sides.end());
    // The unpaired sides, as they run, and how many times.
    std::vector<std::pair<quint64, int>> counts;
    for (size_t first = 0; first < sides.size();) {
        const quint64 pair = sides[first] >> 1;
        size_t end = first;
        int backward = 0;
        // Walks over the run of equal pairs and leaves end at the start of the next one. Adding up
        // the lowest bits counts the sides that run from the higher to the lower corner; the rest
        // of the run is forward.
        for (; end < sides.size() && (sides[end] >> 1) == pair; ++end)
            backward += int(sides[end] & 1u);
        const int forward = int(end - first) - backward;
        const quint32 low = quint32(pair >> 32);
        const quint32 high = quint32(pair & 0xFFFFFFFFu);
        // Opposite ways cancel. Two neighbouring triangles wound alike cross their common side
        // once each way, 1 against 1, and nothing is recorded. If one of them is flipped, the side
        // runs the same way twice and is recorded with count 2.
        if (forward > backward)
            counts.emplace_back(edgeKey(low, high), forward - backward);
        else if (backward > forward)
            counts.emplace_back(edgeKey(high, low), backward - forward);
        first = end;
    }
    if (counts.empty()) {
        code = 1;
        return true;
    }

    // Zero-area slivers along a line leave their three sides unpaired; they do not open the
    // shell.
    RemainingSides rest;
    // Each side goes in once whatever its count; the counts themselves are needed again for the
    // return code.
    for (const auto& [side, count] : counts)
        rest.add(quint32(side >> 32), quint32(side & 0xFFFFFFFFu));
    // Looks for closed loops u to v to w to u among the leftover sides. Both starts() and the two
    // ends() lists are snapshots, so removing sides inside the loops does not disturb the
    // iteration.
    for (const quint32 u : rest.starts()) {
        for (const quint32 v : rest.ends(u)) {
            for (const quint32 w : rest.ends(v)) {
                // The snapshots may name sides that an earlier sliver has already used up, so all
                // three are looked up again. This also makes sure that the loop closes from w back
                // to u.
                if (!rest.contains(u, v) || !rest.contains(v, w) || !rest.contains(w, u))
                    continue;
                const geometry3D::Point& pu = *getVertex(int(u));
                const geometry3D::Point& pv = *getVertex(int(v));
                const geometry3D::Point& pw = *getVertex(int(w));
                // The length of the cross product is twice the triangle's area, so the limit of
                // 1e-5 stands for an area of 5e-6. Coinciding corners give 0 and pass as well.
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
    // An odd count means a side without a partner, as on the rim of a hole: a single open triangle
    // leaves three sides with count 1 and yields -2. If the counts are all even, as when flipped
    // neighbours leave 2, the code is -1.
    const bool anyOdd = std::any_of(counts.cbegin(), counts.cend(),
        [](const std::pair<quint64, int>& side) { return side.second % 2 != 0; });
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
        // Weighting by area keeps the result independent of how finely a region is divided.
        // Centroids at x = 0 with area 1 and x = 4 with area 3 give 12 / 4 = 3, not the plain mean
        // of 2.
        sum += geometry3D::triangleCentroid(*a, *b, *c) * triangleArea;
        area += triangleArea;
    }
    // An empty surface or one made up of zero-area triangles would divide by zero; it gets the
    // default point instead.
    return area > 0.0 ? sum / area : geometry3D::Point();
}

} // namespace domainGeometry3D

namespace domainGeometry3D {

double Surface::computeTopArea(double angle) const
{
    // The angle is in radians and measured from straight up. It is narrowed to float like the
    // stored normals, so both sides of the comparison have the same precision. For an angle of pi
    // / 4 the limit is about 0.707: a level triangle facing up (z = 1) counts, a vertical one (z =
    // 0) does not.
    const float c = float(std::cos(angle));
    return filteredArea(*this, [&](geometry3D::TriangleIndex t) { return normalZ(*this, t) > c; });
}

double Surface::computeBottomArea(double angle) const
{
    const float c = float(std::cos(angle));
    // Negating z measures the angle from straight down, so the same limit works as for the top
    // area.
    return filteredArea(*this, [&](geometry3D::TriangleIndex t) { return -normalZ(*this, t) > c; });
}

double Surface::computeTopmostArea(double angle) const
{
    const float c = float(std::cos(angle));
    double lowest = 0.0;
    double highest = 0.0;
    usedHeightRange(*this, lowest, highest);
    return filteredArea(*this, [&](geometry3D::TriangleIndex t) {
        // The height test uses the centroid, not the corners. With highest = 10, a triangle with
        // corners at 10, 10 and 9.94 has its centroid at 9.98, below 9.99, and is left out
        // although it touches the top.
        return normalZ(*this, t) > c && centroidZ(*this, t) >= highest - levelTolerance;
    });
}

double Surface::computeBottommostArea(double angle) const
{
    const float c = float(std::cos(angle));
    double lowest = 0.0;
    double highest = 0.0;
    usedHeightRange(*this, lowest, highest);
    return filteredArea(*this, [&](geometry3D::TriangleIndex t) {
        return -normalZ(*this, t) > c && centroidZ(*this, t) <= lowest + levelTolerance;
    });
}

double Surface::computeSlantedArea(double angle1, double angle2) const
{
    const float upper = float(std::cos(angle1));
    const float lower = float(std::cos(angle2));
    return filteredArea(*this, [&](geometry3D::TriangleIndex t) {
        const float nz = normalZ(*this, t);
        // Both limits are included, unlike in the top and bottom areas. The cosine falls as the
        // angle grows, so between 0 and pi angle1 must be the smaller one; swapped angles give an
        // empty range and area 0.
        return upper >= nz && nz >= lower;
    });
}

double Surface::computeFaceArea(int face) const
{
    if (face < 0 || face >= m_faces.size())
        return 0.0;
    const Face& f = m_faces.at(face);
    return partArea(*this, f.triangles.constData(), f.triangles.size());
}

double Surface::computePolygonArea(int polygon) const
{
    if (polygon < 0 || polygon >= m_polygons.size())
        return 0.0;
    const Polygon& p = m_polygons.at(polygon);
    return partArea(*this, p.triangles.constData(), p.triangles.size());
}

double Surface::computeFaceDirectedArea(
    int face, const geometry3D::Point& direction, double angle) const
{
    if (face < 0 || face >= m_faces.size())
        return 0.0;
    double area = 0.0;
    // Goes by the corners and the given direction through directedAreaOf, not by the stored
    // normals, so it does not depend on the normal list.
    for (const geometry3D::TriangleIndex t : m_faces.at(face).triangles)
        area += directedAreaOf(*this, t, toNormal(direction), angle);
    return area;
}

double Surface::computePolygonDirectedArea(
    int polygon, const geometry3D::Point& direction, double angle) const
{
    if (polygon < 0 || polygon >= m_polygons.size())
        return 0.0;
    double area = 0.0;
    for (const geometry3D::TriangleIndex t : m_polygons.at(polygon).triangles)
        area += directedAreaOf(*this, t, toNormal(direction), angle);
    return area;
}

double Surface::computeMinPartArea() const
{
    // With a filter that accepts everything, a part is passed over only if it has no valid
    // triangle; it then cannot pull the minimum down to 0.
    return filteredPartExtreme(
        *this, [](geometry3D::TriangleIndex) { return true; }, false);
}

double Surface::computeMaxPartArea() const
{
    return filteredPartExtreme(
        *this, [](geometry3D::TriangleIndex) { return true; }, true);
}

double Surface::computeTopPartAreaMin(double angle) const
{
    const float c = float(std::cos(angle));
    // Only the triangles facing up add to a part's area, and parts without any are left out of the
    // comparison. The result is therefore the smallest upward portion, not the full area of the
    // smallest part.
    return filteredPartExtreme(
        *this, [&](geometry3D::TriangleIndex t) { return normalZ(*this, t) > c; }, false);
}

double Surface::computeTopPartAreaMax(double angle) const
{
    const float c = float(std::cos(angle));
    return filteredPartExtreme(
        *this, [&](geometry3D::TriangleIndex t) { return normalZ(*this, t) > c; }, true);
}

double Surface::computeBasePartAreaMin(double angle) const
{
    const float c = float(std::cos(angle));
    return filteredPartExtreme(
        *this, [&](geometry3D::TriangleIndex t) { return -normalZ(*this, t) > c; }, false);
}

double Surface::computeBasePartAreaMax(double angle) const
{
    const float c = float(std::cos(angle));
    return filteredPartExtreme(
        *this, [&](geometry3D::TriangleIndex t) { return -normalZ(*this, t) > c; }, true);
}

void Surface::computeDirectedPartAreaRange(
    double& minimum, double& maximum, const geometry3D::Point& direction, double angle) const
{
    const geometry3D::Normal facing = toNormal(direction);
    minimum = noMinimum;
    maximum = noMaximum;
    forEachPart(*this, [&](const geometry3D::TriangleIndex* triangles, int count) {
        double area = 0.0;
        for (int i = 0; i < count; ++i)
            area += directedAreaOf(*this, triangles[i], facing, angle);
        maximum = std::max(maximum, area);
        // Parts that do not face the direction have area 0 and would otherwise always win the
        // minimum. They may enter the maximum, where they do no harm.
        if (area > 0.0)
            minimum = std::min(minimum, area);
    });
    if (maximum < 0.0)
        maximum = 0.0;
    // With no part facing the direction, the minimum is still its start value 1e10 and is reported
    // as 0.
    if (minimum > 1e9)
        minimum = 0.0;
}

QString Surface::getPartAreaList() const
{
    // Checked before any area is computed, so a surface with many parts costs nothing here.
    // Exactly 25 parts are still listed; from 26 on the result holds only the message.
    if (partCount(*this) > listedPartLimit) {
        return basic::toJsonString({{QStringLiteral("msg"),
            QStringLiteral("More than %1 surface parts.").arg(listedPartLimit)}});
    }
    QVariantList areas;
    forEachPart(*this, [&](const geometry3D::TriangleIndex* triangles, int count) {
        areas << partArea(*this, triangles, count);
    });
    return basic::toJsonString({{QStringLiteral("spList"), areas}});
}

void Surface::computeOBBSideAreas(QVector<double>& areas) const
{
    const geometry3D::OBB* box = peekOBB();
    if (!box)
        return;
    // The sums below are indexed by position in this array, not by BoxSide. Opposite sides stand
    // next to each other so that they can be appended as pairs; a change of order here must be
    // matched there.
    const BoxSide order[6] = {LH, HL, WH, HW, WL, LW};
    geometry3D::Normal directions[6];
    for (int i = 0; i < 6; ++i)
        directions[i] = toNormal(box->faceNormal(order[i], true));
    const float limit = float(std::cos(sideAngle));
    double sums[6] = {0, 0, 0, 0, 0, 0};
    for (int t = 0; t < m_triangles.size(); ++t) {
        const geometry3D::Normal& n = m_triangleNormals.at(t);
        for (int i = 0; i < 6; ++i) {
            // A triangle goes to one side at most, or to none: a normal equally inclined to three
            // sides has a dot product of about 0.577 with each, below the limit of about 0.707.
            // The six sums can thus total less than the surface area.
            if (n.dot(directions[i]) > limit) {
                sums[i] += areaOf(*this, geometry3D::TriangleIndex(t));
                break;
            }
        }
    }
    appendPair(areas, sums[0], sums[1]);
    appendPair(areas, sums[2], sums[3]);
    appendPair(areas, sums[4], sums[5]);
}

void Surface::computeOBBSidePartAreas(QVector<double>& areas) const
{
    const geometry3D::OBB* box = peekOBB();
    if (!box)
        return;
    const BoxSide pairs[3][2] = {{LH, HL}, {HW, WH}, {LW, WL}};
    for (const auto& pair : pairs) {
        // One slot for each side of the pair. The helper overwrites both values, so nothing
        // carries over from the previous pair.
        double minimum[2] = {0, 0};
        double maximum[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            computeDirectedPartAreaRange(
                minimum[i], maximum[i], box->faceNormal(pair[i], false), sideAngle);
        }
        // The largest part comes first, then the smallest, over both sides together. A side that
        // no part faces reports 0 as its minimum, which makes the pair's smallest value 0 too.
        areas << std::max(maximum[0], maximum[1]) << std::min(minimum[0], minimum[1]);
    }
}

void Surface::computeOBBSidePlaneAreas(QVector<double>& areas) const
{
    const geometry3D::OBB* box = peekOBB();
    if (!box)
        return;
    // Must start at zero, because addOBBSidePlaneAreas only adds to the sums and never resets
    // them. That also lets one array collect areas over several calls with the same box.
    double sums[6] = {0, 0, 0, 0, 0, 0};
    addOBBSidePlaneAreas(*box, sums);
    sidePlaneAreaPairs(sums, areas);
}

void Surface::addOBBSidePlaneAreas(const geometry3D::OBB& box, double sums[6]) const
{
    geometry3D::Plane planes[6];
    for (int side = 0; side < 6; ++side)
        planes[side] = box.facePlane(side);
    // A thousandth of the box length, held between 0.001 and 0.01: length 4 gives 0.004, length
    // 0.5 gives 0.001 and length 20 gives 0.01.
    const double tolerance = std::clamp(box.length() / 1000.0, 0.001, 0.01);
    // Per pair the side tried first, then its opposite.
    const BoxSide pairs[3][2] = {{LH, HL}, {WH, HW}, {WL, LW}};
    for (int t = 0; t < m_triangles.size(); ++t) {
        const geometry3D::Point* corners[3];
        if (!cornersOf(*this, geometry3D::TriangleIndex(t), corners))
            continue;
        const geometry3D::Normal& normal = m_triangleNormals.at(t);
        const geometry3D::Point n(double(normal.x), double(normal.y), double(normal.z));
        // One corner on the plane is enough. The normal is tested first, so a triangle that gets
        // here is nearly parallel to the plane.
        auto touches = [&](const geometry3D::Plane& plane) {
            for (const geometry3D::Point* corner : corners) {
                if (plane.side(*corner, tolerance) == geometry3D::Plane::OnPlane)
                    return true;
            }
            return false;
        };
        for (const auto& pair : pairs) {
            // The absolute value accepts triangles facing either way, and testing one plane covers
            // its opposite as well, since the two are parallel.
            if (std::fabs(n.dot(planes[pair[0]].normal)) <= sidePlaneParallel)
                continue;
            int side = -1;
            // In a box thinner than the tolerance a triangle may touch both planes; it is then
            // credited to the first side only, so its area is not counted twice.
            if (touches(planes[pair[0]]))
                side = pair[0];
            else if (touches(planes[pair[1]]))
                side = pair[1];
            if (side >= 0) {
                sums[side] += geometry3D::triangleArea(*corners[0], *corners[1], *corners[2]);
                break;
            }
        }
    }
}

// Expects the sums indexed by BoxSide, as addOBBSidePlaneAreas fills them, and appends six values,
// the larger of each opposite pair first.
void Surface::sidePlaneAreaPairs(const double sums[6], QVector<double>& areas)
{
    appendPair(areas, sums[LH], sums[HL]);
    appendPair(areas, sums[WH], sums[HW]);
    appendPair(areas, sums[WL], sums[LW]);
}

bool Surface::hasCurvedPart()
{
    for (int face = 0; face < m_faces.size(); ++face) {
        // Planarity 0 triggers the test, and the value is read again afterwards because the call
        // is made for its effect on the face, not for its result. This is why the method is not
        // const.
        if (m_faces.at(face).planarity == 0)
            isFacePlanar(face);
        // Stops at the first face with value 2, so later faces may keep planarity 0. Polygons and
        // free triangles are not looked at.
        if (m_faces.at(face).planarity == 2)
            return true;
    }
    return false;
}

} // namespace domainGeometry3D
