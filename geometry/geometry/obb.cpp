#include "obb.h"

#include "box2d.h"
#include "convexhull.h"
#include "sitelimits.h"
#include "str.h"

#include <basic/filenumbers.h>

#include <QDataStream>
#include <QPair>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

namespace geometry3D {

namespace {

const QString obbElement = QStringLiteral("geo3dOptBBox");
const QString edgeAttributes[3] = {
    QStringLiteral("vx"),
    QStringLiteral("vy"),
    QStringLiteral("vz"),
};
const QString originAttribute = QStringLiteral("ref");

// The angle search starts from 3 x 3 x 3 cells of 30 degrees.
constexpr double cellWidth = 0.5235987755982988;
constexpr int cellsPerAngle = 3;

// Row-major 3 x 3 product a b.
void multiply(const double a[3][3], const double b[3][3], double out[3][3])
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    }
}

// M = Rx(a1) Ry(a2) Rz(a3), each rotating points taken as column vectors.
void frameMatrix(double a1, double a2, double a3, double m[3][3])
{
    const double c1 = std::cos(a1), s1 = std::sin(a1);
    const double c2 = std::cos(a2), s2 = std::sin(a2);
    const double c3 = std::cos(a3), s3 = std::sin(a3);
    const double rx[3][3] = {{1, 0, 0}, {0, c1, s1}, {0, -s1, c1}};
    const double ry[3][3] = {{c2, 0, s2}, {0, 1, 0}, {-s2, 0, c2}};
    const double rz[3][3] = {{c3, s3, 0}, {-s3, c3, 0}, {0, 0, 1}};
    double rxy[3][3];
    multiply(rx, ry, rxy);
    multiply(rxy, rz, m);
}

QString vectorText(const Point& v)
{
    return QString::asprintf("%.6f %.6f %.6f", v.x, v.y, v.z);
}

// Parts split at single spaces, empty ones kept; a missing or malformed part gives 0. False, and
// the vector left as it was, for a part beyond the site limit.
bool vectorFromText(const QString& text, Point& vector)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    double values[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        if (!readOptionalSiteNumber(parts.at(i), values[i]))
            return false;
    }
    vector = Point(values[0], values[1], values[2]);
    return true;
}

double volumeAt(const QVector<Point>& points, const Point& angles)
{
    return OBB::fromPointsRotated(points, angles.x, angles.y, angles.z).volume();
}

// One refinement step of a cell whose centre and its volume are known. Of the centre and its
// six neighbours half a width away the first with the strictly least volume wins; a winning
// centre shrinks the cell to a third. centre and volume become the winner's.
BoundingBox refineStep(
    const QVector<Point>& points, const BoundingBox& cell, Point& centre, double& volume)
{
    double h = (cell.maxX - cell.minX) / 2.0;
    const Point c = centre;
    const Point neighbours[6] = {c + Point(h, 0, 0), c - Point(h, 0, 0), c + Point(0, h, 0),
        c - Point(0, h, 0), c + Point(0, 0, h), c - Point(0, 0, h)};
    bool centreWins = true;
    for (const Point& a : neighbours) {
        const double v = volumeAt(points, a);
        if (v < volume) {
            volume = v;
            centre = a;
            centreWins = false;
        }
    }
    if (centreWins)
        h /= 3.0;
    return BoundingBox(
        centre.x - h, centre.x + h, centre.y - h, centre.y + h, centre.z - h, centre.z + h);
}

// The three angles of M = Rx(a1) Ry(a2) Rz(a3) whose rows are a turn of the unit frame u, v,
// u x v; of the three turns the one whose first row is least vertical, so that the second
// angle stays clear of a right angle.
Point anglesOfFrame(const Point& u, const Point& v)
{
    const Point w = u.cross(v);
    const Point rows[3] = {u, v, w};
    int first = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::fabs(rows[i].z) < std::fabs(rows[first].z))
            first = i;
    }
    const Point& r0 = rows[first];
    const Point& r1 = rows[(first + 1) % 3];
    const Point& r2 = rows[(first + 2) % 3];
    return Point(std::atan2(r1.z, r2.z), std::asin(std::max(-1.0, std::min(1.0, r0.z))),
        std::atan2(r0.y, r0.x));
}

// Lists with at most this many hull points also try the frames of their hull faces.
constexpr int mostFacePoints = 48;

// Appends the unit direction d unless the list holds it or its opposite already.
void appendDirection(QVector<Point>& list, const Point& d, double eps)
{
    for (const Point& known : qAsConst(list)) {
        if ((known - d).length() < eps || (known + d).length() < eps)
            return;
    }
    list.append(d);
}

// The frames of the planes through three of the points that have every point on one side (the
// hull's faces), each with the directions of the hull's edges seen in that plane: a minimal box
// has a face on a hull face and a side along a hull edge in many cases the angle search misses.
// The angles of every such frame.
QVector<Point> hullFaceFrames(const QVector<Point>& points)
{
    QVector<Point> frames;
    const int n = points.size();
    if (n < 4 || n > mostFacePoints)
        return frames;
    double scale = 0.0;
    for (const Point& p : points)
        scale = std::max({scale, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    const double eps = std::max(scale, 1.0) * 1e-9;
    constexpr double sameDirection = 1e-9;
    QVector<Point> normals;
    QVector<Point> edges;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            for (int k = j + 1; k < n; ++k) {
                const Point& a = points.at(i);
                Point normal = (points.at(j) - a).cross(points.at(k) - a);
                const double length = normal.length();
                if (!(length > eps))
                    continue;
                normal = normal * (1.0 / length);
                bool above = false;
                bool below = false;
                for (int m = 0; m < n && !(above && below); ++m) {
                    const double d = normal.dot(points.at(m) - a);
                    above = above || d > eps;
                    below = below || d < -eps;
                }
                if (above && below)
                    continue;
                appendDirection(normals, normal, sameDirection);
                for (const Point& d :
                    {points.at(j) - a, points.at(k) - points.at(j), points.at(k) - a}) {
                    const double l = d.length();
                    if (l > eps)
                        appendDirection(edges, d * (1.0 / l), sameDirection);
                }
            }
        }
    }
    for (const Point& normal : qAsConst(normals)) {
        for (const Point& edge : qAsConst(edges)) {
            const Point inPlane = edge - normal * normal.dot(edge);
            const double length = inPlane.length();
            if (length > 1e-6) {
                const Point u = inPlane * (1.0 / length);
                frames.append(anglesOfFrame(u, normal.cross(u)));
            }
        }
    }
    return frames;
}

// The frame whose face lies on a hull face: for the face normal n, the least rectangle around
// the points seen along n (on their plane hull, one side along a hull edge), times the depth
// along n. Returns the volume and sets u and v, the rectangle's sides, with u x v = n.
double faceFlushBox(const QVector<Point>& points, const Point& n, Point& u, Point& v)
{
    const Point helper = std::fabs(n.x) < 0.6 ? Point(1, 0, 0) : Point(0, 1, 0);
    const Point u0 = (helper - n * n.dot(helper)).normalized();
    const Point v0 = n.cross(u0);
    std::vector<std::pair<double, double>> plane;
    plane.reserve(size_t(points.size()));
    double low = std::numeric_limits<double>::max();
    double high = -low;
    for (const Point& p : points) {
        plane.emplace_back(p.dot(u0), p.dot(v0));
        const double d = p.dot(n);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    // Points inside the octagon of the extremes in eight directions are no corners of the
    // plane hull; the monotone chain then sorts the few others.
    if (plane.size() > 16) {
        size_t extreme[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        double most[8];
        for (double& m : most)
            m = -std::numeric_limits<double>::max();
        for (size_t i = 0; i < plane.size(); ++i) {
            const double x = plane[i].first, y = plane[i].second;
            const double keys[8] = {x, x + y, y, y - x, -x, -x - y, -y, x - y};
            for (int d = 0; d < 8; ++d) {
                if (keys[d] > most[d]) {
                    most[d] = keys[d];
                    extreme[d] = i;
                }
            }
        }
        std::pair<double, double> octagon[8];
        for (int d = 0; d < 8; ++d)
            octagon[d] = plane[extreme[d]];
        // Counter-clockwise by construction; a point is kept unless strictly left of every
        // side that has a length.
        const auto inside = [&octagon](const std::pair<double, double>& q) {
            for (int d = 0; d < 8; ++d) {
                const auto& a = octagon[d];
                const auto& b = octagon[(d + 1) % 8];
                if (a == b)
                    continue;
                if ((b.first - a.first) * (q.second - a.second)
                        - (b.second - a.second) * (q.first - a.first)
                    <= 0.0)
                    return false;
            }
            return true;
        };
        plane.erase(std::remove_if(plane.begin(), plane.end(), inside), plane.end());
    }
    // The plane hull by the monotone chain, counter-clockwise.
    std::sort(plane.begin(), plane.end());
    plane.erase(std::unique(plane.begin(), plane.end()), plane.end());
    const auto turn = [](const std::pair<double, double>& o, const std::pair<double, double>& a,
                          const std::pair<double, double>& b) {
        return (a.first - o.first) * (b.second - o.second)
            - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<double, double>> hull(2 * plane.size() + 1);
    size_t k = 0;
    for (size_t i = 0; i < plane.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], plane[i]) <= 0.0)
            --k;
        hull[k++] = plane[i];
    }
    for (size_t i = plane.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], plane[i - 1]) <= 0.0)
            --k;
        hull[k++] = plane[i - 1];
    }
    hull.resize(k > 1 ? k - 1 : k);
    double best = std::numeric_limits<double>::max();
    double bestX = 1.0, bestY = 0.0;
    const size_t m = hull.size();
    // Rotating calipers: along each edge the farthest corners ahead, behind and to the left
    // move on with the edge, each round the polygon once.
    const auto along = [&hull](size_t i, double ex, double ey) {
        return hull[i].first * ex + hull[i].second * ey;
    };
    const auto left = [&hull](size_t i, const std::pair<double, double>& a, double ex, double ey) {
        return (hull[i].second - a.second) * ex - (hull[i].first - a.first) * ey;
    };
    size_t ahead = 0, behind = 0, across = 0;
    for (size_t i = 0; i < m && m >= 3; ++i) {
        const auto& a = hull[i];
        const auto& b = hull[(i + 1) % m];
        double ex = b.first - a.first, ey = b.second - a.second;
        const double length = std::hypot(ex, ey);
        if (!(length > 0.0))
            continue;
        ex /= length;
        ey /= length;
        if (i == 0) {
            for (size_t q = 1; q < m; ++q) {
                if (along(q, ex, ey) > along(ahead, ex, ey))
                    ahead = q;
                if (along(q, ex, ey) < along(behind, ex, ey))
                    behind = q;
                if (left(q, a, ex, ey) > left(across, a, ex, ey))
                    across = q;
            }
        } else {
            for (size_t step = 0;
                 step < m && along((ahead + 1) % m, ex, ey) >= along(ahead, ex, ey); ++step)
                ahead = (ahead + 1) % m;
            for (size_t step = 0;
                 step < m && along((behind + 1) % m, ex, ey) <= along(behind, ex, ey); ++step)
                behind = (behind + 1) % m;
            for (size_t step = 0;
                 step < m && left((across + 1) % m, a, ex, ey) >= left(across, a, ex, ey); ++step)
                across = (across + 1) % m;
        }
        const double area
            = (along(ahead, ex, ey) - along(behind, ex, ey)) * left(across, a, ex, ey);
        if (area < best) {
            best = area;
            bestX = ex;
            bestY = ey;
        }
    }
    if (m < 3)
        best = 0.0;
    u = u0 * bestX + v0 * bestY;
    v = n.cross(u);
    return best * (high - low);
}

// The local angle search from a centre, in a cell of the half width, down to the tolerance or
// for at most the given number of steps; centre and volume become the best found.
void refineFrom(const QVector<Point>& points, double halfWidth, double tol, Point& centre,
    double& volume, int mostSteps = std::numeric_limits<int>::max())
{
    BoundingBox cell(centre.x - halfWidth, centre.x + halfWidth, centre.y - halfWidth,
        centre.y + halfWidth, centre.z - halfWidth, centre.z + halfWidth);
    volume = volumeAt(points, centre);
    // A winning centre shrinks the cell; once floating point cannot split it any more its
    // width is 0, so a positive tol always ends the loop.
    for (int step = 0; step < mostSteps && tol < cell.maxZ - cell.minZ; ++step) {
        cell = refineStep(points, cell, centre, volume);
        // The winner's volume serves again unless rounding moved the new centre.
        const Point next = cell.center();
        if (next != centre) {
            centre = next;
            volume = volumeAt(points, centre);
        }
    }
}

// The normals of a list in their order, one of each pair of opposite ones and of nearly equal
// ones.
QVector<Point> distinctNormals(const QVector<Point>& normals)
{
    std::set<std::tuple<qint64, qint64, qint64>> seen;
    QVector<Point> distinct;
    for (const Point& n : normals) {
        // Of n and -n the one whose largest component is positive.
        const double largest = std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.x) >= std::fabs(n.z)
            ? n.x
            : std::fabs(n.y) >= std::fabs(n.z) ? n.y
                                               : n.z;
        const Point d = largest < 0.0 ? n * -1.0 : n;
        const auto key = std::make_tuple(qint64(std::llround(d.x * 1e9)),
            qint64(std::llround(d.y * 1e9)), qint64(std::llround(d.z * 1e9)));
        if (seen.insert(key).second)
            distinct.append(d);
    }
    return distinct;
}

// The work of the face frames: at most this many point projections over all faces, the
// largest faces first, and at least the frames of this many faces.
constexpr double mostProjections = 4e5;
constexpr int leastFaces = 32;

// The width of the cells that polish the frames of the hull faces: a few degrees.
constexpr double polishWidth = 0.05;
// The steps of one polish: on a round hull the volume barely changes with the frame, and the
// search would wander through many near-equal frames.
constexpr int mostPolishSteps = 60;
// How many of the best face frames are polished.
constexpr int polishedFrames = 4;
} // namespace

void OBB::setAxis(int i, const Point& v)
{
    if (i < 0 || i > 2)
        return;
    axes[i] = v;
    lengths[i] = v.length();
}

bool OBB::isValid() const
{
    return lengths[0] > 0.0 || lengths[1] > 0.0 || lengths[2] > 0.0;
}

QVector<Point> OBB::corners() const
{
    const Point top = origin + axes[2];
    return {origin, origin + axes[0], origin + axes[0] + axes[1], origin + axes[1], top,
        top + axes[0], top + axes[0] + axes[1], top + axes[1]};
}

void OBB::enlarge(double margin)
{
    for (int i = 0; i < 3; ++i) {
        const double old = lengths[i];
        if (!(old > 0.0))
            continue;
        origin -= axes[i] * (margin / 2.0 / old);
        const double grown = old + margin;
        axes[i] *= grown / old;
        // A margin below minus the length turns the edge round; the length stays its size.
        lengths[i] = std::fabs(grown);
    }
}

double OBB::height(int* index) const
{
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = std::fabs(axes[i].z) / lengths[i];
    // Comparisons with the not-a-number ratios of zero edges fail, so those edges never win.
    int h = r[1] > r[0] ? 1 : 0;
    if (r[2] > r[h])
        h = 2;
    if (index)
        *index = h;
    return lengths[h];
}

double OBB::length(int* index) const
{
    int h = 0;
    height(&h);
    const int j = (h + 1) % 3;
    const int k = (h + 2) % 3;
    const int chosen = lengths[j] > lengths[k] ? j : k;
    if (index)
        *index = chosen;
    return lengths[chosen];
}

double OBB::width(int* index) const
{
    int h = 0;
    height(&h);
    const int j = (h + 1) % 3;
    const int k = (h + 2) % 3;
    const int chosen = lengths[j] < lengths[k] ? j : k;
    if (index)
        *index = chosen;
    return lengths[chosen];
}

void OBB::axisOrder(int& heightIndex, int& lengthIndex, int& widthIndex) const
{
    height(&heightIndex);
    lengthIndex = (heightIndex + 1) % 3;
    widthIndex = (heightIndex + 2) % 3;
    if (lengths[widthIndex] > lengths[lengthIndex])
        std::swap(lengthIndex, widthIndex);
}

Point OBB::faceNormal(int face, bool normalize) const
{
    int h = 0, l = 0, w = 0;
    axisOrder(h, l, w);
    const Point& H = axes[h];
    const Point& L = axes[l];
    const Point& W = axes[w];
    Point n;
    switch (face) {
    case 0:
        n = L.cross(H);
        break;
    case 1:
        n = W.cross(H);
        break;
    case 2:
        n = H.cross(L);
        break;
    case 3:
        n = H.cross(W);
        break;
    case 4:
        n = W.cross(L);
        break;
    case 5:
        n = L.cross(W);
        break;
    default:
        return Point();
    }
    if (normalize)
        n.normalize();
    return n;
}

Plane OBB::facePlane(int face) const
{
    if (face < 0 || face > 5)
        return Plane();
    int h = 0, l = 0, w = 0;
    axisOrder(h, l, w);
    // Per face: the edge the outward normal is checked against, whether it must point along
    // (+1) or against (-1) that edge, and the edge whose tip the face passes through (-1 for
    // the origin itself).
    struct FaceRule
    {
        int reference;
        int sense;
        int through;
    };
    const FaceRule rules[6] = {
        {w, -1, -1},
        {l, +1, l},
        {w, +1, w},
        {l, -1, -1},
        {h, -1, -1},
        {h, +1, h},
    };
    const FaceRule& rule = rules[face];
    Point n = faceNormal(face, false);
    if (n.dot(axes[rule.reference]) * rule.sense < 0.0)
        n = n * -1.0;
    const Point point = rule.through < 0 ? origin : origin + axes[rule.through];
    Plane plane;
    plane.set(point, n);
    return plane;
}

void OBB::transform(const STR& str)
{
    Point tips[3] = {origin + axes[0], origin + axes[1], origin + axes[2]};
    str.transform(origin);
    for (int i = 0; i < 3; ++i) {
        str.transform(tips[i]);
        setAxis(i, tips[i] - origin);
    }
}

OBB OBB::fromOBB2D(const geometry2D::OBB& box2d, double z0)
{
    OBB box;
    box.origin = Point(box2d.origin.x, box2d.origin.y, z0);
    const Point a(box2d.axis(0).x, box2d.axis(0).y, 0.0);
    const Point b(box2d.axis(1).x, box2d.axis(1).y, 0.0);
    const bool clockwise = a.x * b.y - a.y * b.x < 0.0;
    box.setAxis(0, clockwise ? b : a);
    box.setAxis(1, clockwise ? a : b);
    box.setAxis(2, Point(0.0, 0.0, box2d.height));
    box.angles[2] = box2d.angle;
    return box;
}

OBB OBB::fromPointsRotated(const QVector<Point>& points, double a1, double a2, double a3)
{
    OBB box;
    if (points.isEmpty())
        return box;
    double m[3][3];
    frameMatrix(a1, a2, a3, m);
    // Plain locals rather than arrays keep the whole pass in registers.
    const double m00 = m[0][0], m01 = m[0][1], m02 = m[0][2];
    const double m10 = m[1][0], m11 = m[1][1], m12 = m[1][2];
    const double m20 = m[2][0], m21 = m[2][1], m22 = m[2][2];
    double lo0 = std::numeric_limits<double>::max(), lo1 = lo0, lo2 = lo0;
    double hi0 = -lo0, hi1 = hi0, hi2 = hi0;
    for (const Point& p : points) {
        const double v0 = m00 * p.x + m01 * p.y + m02 * p.z;
        const double v1 = m10 * p.x + m11 * p.y + m12 * p.z;
        const double v2 = m20 * p.x + m21 * p.y + m22 * p.z;
        lo0 = std::min(lo0, v0);
        hi0 = std::max(hi0, v0);
        lo1 = std::min(lo1, v1);
        hi1 = std::max(hi1, v1);
        lo2 = std::min(lo2, v2);
        hi2 = std::max(hi2, v2);
    }
    const double least[3] = {lo0, lo1, lo2};
    const double most[3] = {hi0, hi1, hi2};
    // M is orthonormal, so its transpose carries the frame's minimum corner back.
    box.origin = Point(m[0][0] * least[0] + m[1][0] * least[1] + m[2][0] * least[2],
        m[0][1] * least[0] + m[1][1] * least[1] + m[2][1] * least[2],
        m[0][2] * least[0] + m[1][2] * least[1] + m[2][2] * least[2]);
    for (int i = 0; i < 3; ++i) {
        const double extent = most[i] - least[i];
        box.axes[i] = Point(m[i][0], m[i][1], m[i][2]) * extent;
        box.lengths[i] = extent;
    }
    return box;
}

BoundingBox OBB::refineAngleBox(const QVector<Point>& points, const BoundingBox& cell, double tol)
{
    if (tol > cell.maxZ - cell.minZ)
        return cell;
    Point centre = cell.center();
    double volume = volumeAt(points, centre);
    return refineStep(points, cell, centre, volume);
}

OBB OBB::fromPoints(const QVector<Point>& allPoints, double tol)
{
    OBB result;
    // A tolerance of 0 or below is never reached: the cells would shrink for ever.
    if (allPoints.isEmpty() || !(tol > 0.0))
        return result;
    // A box in any frame touches the hull only: the search runs on the points that can be
    // extreme, over the frames of the hull's faces.
    QVector<Point> normals;
    const QVector<Point> points = hullCandidates(allPoints, normals);
    if (normals.isEmpty())
        return fromPointsByAngles(points, tol);
    // The frame of the list itself first: a box that is already upright keeps its angles 0.
    result = fromPointsRotated(points, 0.0, 0.0, 0.0);
    double best = result.volume();
    // A minimal box mostly has a face on a hull face; the best of those frames are polished by
    // the local angle search, which also finds the minima with no face on the hull.
    std::vector<std::pair<double, Point>> frames;
    const QVector<Point> faces = distinctNormals(normals);
    const int faceCount = std::min(int(faces.size()),
        std::max(leastFaces, int(mostProjections / std::max(1, int(points.size())))));
    for (const Point& n : faces.mid(0, faceCount)) {
        Point u, v;
        const double volume = faceFlushBox(points, n, u, v);
        frames.emplace_back(volume, anglesOfFrame(u, v));
    }
    const size_t polished = std::min(frames.size(), size_t(polishedFrames));
    std::partial_sort(frames.begin(), frames.begin() + std::ptrdiff_t(polished), frames.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t f = 0; f < polished; ++f) {
        Point centre = frames[f].second;
        double volume = volumeAt(points, centre);
        // Only a clearly smaller box replaces the one found so far, so that a box found
        // already keeps its angles.
        const auto take = [&](const Point& angles, double v) {
            if (v < best * (1.0 - 1e-9)) {
                best = v;
                result = fromPointsRotated(points, angles.x, angles.y, angles.z);
                result.angles[0] = angles.x;
                result.angles[1] = angles.y;
                result.angles[2] = angles.z;
            }
        };
        take(centre, volume);
        refineFrom(points, polishWidth, tol, centre, volume, mostPolishSteps);
        take(centre, volume);
    }
    return result;
}

OBB OBB::fromPointsByAngles(const QVector<Point>& points, double tol)
{
    OBB result;
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < cellsPerAngle; ++i) {
        for (int j = 0; j < cellsPerAngle; ++j) {
            for (int k = 0; k < cellsPerAngle; ++k) {
                Point centre((i + 0.5) * cellWidth, (j + 0.5) * cellWidth, (k + 0.5) * cellWidth);
                double volume = 0.0;
                refineFrom(points, cellWidth / 2.0, tol, centre, volume);
                OBB box = fromPointsRotated(points, centre.x, centre.y, centre.z);
                box.angles[0] = centre.x;
                box.angles[1] = centre.y;
                box.angles[2] = centre.z;
                const double v = box.volume();
                if (v < best) {
                    best = v;
                    result = box;
                }
            }
        }
    }
    for (const Point& angles : hullFaceFrames(points)) {
        OBB box = fromPointsRotated(points, angles.x, angles.y, angles.z);
        const double v = box.volume();
        // Only a clearly smaller box replaces the search's, so that boxes the search already
        // finds keep their angles.
        if (v < best * (1.0 - 1e-9)) {
            box.angles[0] = angles.x;
            box.angles[1] = angles.y;
            box.angles[2] = angles.z;
            best = v;
            result = box;
        }
    }
    return result;
}

namespace {

// The box's edge directions as a right-angled frame of unit vectors: an edge of length 0 (a
// flat box, a line, a point) takes a direction at right angles to the others.
void unitFrame(const OBB& box, Point unit[3])
{
    int kept[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (box.axisLength(i) > 0.0) {
            unit[i] = box.axis(i) / box.axisLength(i);
            kept[count++] = i;
        }
    }
    if (count == 3)
        return;
    if (count == 0) {
        unit[0] = Point(1, 0, 0);
        unit[1] = Point(0, 1, 0);
        unit[2] = Point(0, 0, 1);
        return;
    }
    Point first = unit[kept[0]];
    Point second;
    if (count == 2) {
        second = unit[kept[1]];
    } else {
        const Point other = std::fabs(first.x) < 0.9 ? Point(1, 0, 0) : Point(0, 1, 0);
        second = first.cross(other).normalized();
    }
    const Point third = first.cross(second).normalized();
    const Point* spare[2] = {count == 1 ? &second : &third, &third};
    int next = 0;
    for (int i = 0; i < 3; ++i) {
        if (!(box.axisLength(i) > 0.0))
            unit[i] = *spare[next++];
    }
}

} // namespace

bool OBB::overlaps(const OBB& a, const OBB& b, double& ratio, bool faceAxesOnly, double eps)
{
    ratio = 0.0;
    Point unitA[3], unitB[3];
    double ha[3], hb[3];
    unitFrame(a, unitA);
    unitFrame(b, unitB);
    for (int i = 0; i < 3; ++i) {
        ha[i] = a.lengths[i] / 2.0;
        hb[i] = b.lengths[i] / 2.0;
    }
    // The separation tests take the rotation terms widened by eps, against near-parallel
    // axes; the overlap fractions take the boxes' true projected extents, so that a box
    // measured against itself overlaps wholly.
    double r[3][3], exactR[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = unitA[i].dot(unitB[j]);
            exactR[i][j] = std::fabs(r[i][j]);
            absR[i][j] = exactR[i][j] + eps;
        }
    }
    const Point between = b.center() - a.center();
    const double t[3] = {between.dot(unitA[0]), between.dot(unitA[1]), between.dot(unitA[2])};
    // Boxes that only the widened terms keep apart from separation overlap by nothing. An
    // extent of 0 on an axis that does not separate the boxes lies wholly in the overlap.
    const auto fraction = [](double overlap, double radius) {
        return radius > 0.0 ? std::clamp(overlap / (2.0 * radius), 0.0, 1.0) : 1.0;
    };

    // Products of the overlap fractions along A's axes (m for A's extent, n for B's) and
    // along B's axes (k for A's, l for B's).
    double m = 1.0, n = 1.0, k = 1.0, l = 1.0;
    for (int i = 0; i < 3; ++i) {
        const double ra = ha[i];
        const double rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        const double s = std::fabs(t[i]);
        if (s > ra + rb)
            return false;
        const double exactRb
            = hb[0] * exactR[i][0] + hb[1] * exactR[i][1] + hb[2] * exactR[i][2];
        const double o = ra + exactRb - s;
        m *= fraction(o, ra);
        n *= fraction(o, exactRb);
    }
    for (int j = 0; j < 3; ++j) {
        const double ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const double rb = hb[j];
        const double s = std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
        if (s > ra + rb)
            return false;
        const double exactRa
            = ha[0] * exactR[0][j] + ha[1] * exactR[1][j] + ha[2] * exactR[2][j];
        const double o = exactRa + rb - s;
        k *= fraction(o, exactRa);
        l *= fraction(o, rb);
    }
    ratio = std::max(std::min(m, k), std::min(n, l));
    if (faceAxesOnly)
        return true;

    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const double ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const double rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const double s = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (s > ra + rb)
                return false;
        }
    }
    return true;
}

void OBB::writeToStream(QDataStream& stream, const Point& offset) const
{
    stream << origin.x + offset.x << origin.y + offset.y << origin.z + offset.z;
    stream << angles[0] << angles[1] << angles[2];
    for (const Point& e : axes)
        stream << e.x << e.y << e.z;
}

bool OBB::readFromStream(QDataStream& stream)
{
    double values[15];
    for (double& v : values)
        basic::readPlain(stream, v);
    if (stream.status() != QDataStream::Ok)
        return false;
    origin = Point(values[0], values[1], values[2]);
    for (int i = 0; i < 3; ++i) {
        angles[i] = values[3 + i];
        setAxis(i, Point(values[6 + 3 * i], values[7 + 3 * i], values[8 + 3 * i]));
    }
    return true;
}

void OBB::writeXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(obbElement);
    writer.writeAttribute(originAttribute, vectorText(origin));
    for (int i = 0; i < 3; ++i)
        writer.writeAttribute(edgeAttributes[i], vectorText(axes[i]));
    writer.writeEndElement();
}

bool OBB::readXml(QXmlStreamReader& reader)
{
    bool withinLimit = true;
    // atEnd() also holds after a parse error, so a broken document ends the loop.
    while (!reader.atEnd()) {
        if (reader.isEndElement() && reader.name() == obbElement)
            return withinLimit;
        if (reader.isStartElement() && reader.name() == obbElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            Point read[4];
            withinLimit = vectorFromText(attributes.value(originAttribute).toString(), read[0]);
            for (int i = 0; i < 3 && withinLimit; ++i)
                withinLimit = vectorFromText(attributes.value(edgeAttributes[i]).toString(), read[i + 1]);
            if (withinLimit) {
                origin = read[0];
                for (int i = 0; i < 3; ++i)
                    setAxis(i, read[i + 1]);
            }
        }
        reader.readNext();
    }
    return false;
}

} // namespace geometry3D
