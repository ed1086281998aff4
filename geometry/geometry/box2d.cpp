#include "box2d.h"

#include <geometry/point3d.h>
#include <geometry/str.h>

#include <basic/filenumbers.h>

#include <QDataStream>

#include <algorithm>
#include <cmath>

namespace geometry2D {

namespace {

constexpr double fullTurn = 6.283185307179586;
// Nodes of the two-point Gauss-Legendre rule on [-1, 1].
constexpr double gaussNodes[2] = {-0.577350269189626, 0.577350269189626};

bool allFinite(const QVector<Point>& points)
{
    for (const Point& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    }
    return true;
}

// The corners of the points' convex hull, counter-clockwise, by the monotone chain: one point
// for a single place, two for points on one line.
QVector<Point> convexHull(QVector<Point> points)
{
    std::sort(points.begin(), points.end(), [](const Point& p, const Point& q) {
        return p.x < q.x || (p.x == q.x && p.y < q.y);
    });
    points.erase(std::unique(points.begin(), points.end(),
                     [](const Point& p, const Point& q) { return p.x == q.x && p.y == q.y; }),
        points.end());
    if (points.size() < 3)
        return points;
    const auto turn = [](const Point& o, const Point& a, const Point& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    QVector<Point> hull(2 * points.size());
    int k = 0;
    for (const Point& p : std::as_const(points)) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0.0)
            --k;
        hull[k++] = p;
    }
    const int lower = k + 1;
    for (int i = points.size() - 2; i >= 0; --i) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0.0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

} // namespace

void OBB::setAxis(int i, double x, double y)
{
    if (i == 0 || i == 1)
        axes[i] = Point(x, y);
}

bool OBB::isValid() const
{
    const Point zero;
    return axes[0].distance(zero) > 0.0 || axes[1].distance(zero) > 0.0;
}

double OBB::longerAxis(int* index) const
{
    const Point zero;
    const double first = axes[0].distance(zero);
    const double second = axes[1].distance(zero);
    if (index)
        *index = first > second ? 0 : 1;
    return first > second ? first : second;
}

double OBB::shorterAxis(int* index) const
{
    const Point zero;
    const double first = axes[0].distance(zero);
    const double second = axes[1].distance(zero);
    if (index)
        *index = first < second ? 0 : 1;
    return first < second ? first : second;
}

double OBB::transform(const geometry3D::STR& str)
{
    geometry3D::Point corner(origin);
    str.transform(corner);
    origin = corner.toPoint2D();
    const geometry3D::Point centre;
    for (Point& a : axes) {
        geometry3D::Point v(a);
        v.rotate(centre, str.rotation);
        a = v.toPoint2D();
    }
    height *= str.scale.z;
    return height;
}

OBB OBB::fromPointsAtAngle(const QVector<Point>& points, double angle)
{
    OBB box;
    if (points.isEmpty())
        return box;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    BoundingBox frame;
    for (const Point& p : points)
        frame.extend(Point(c * p.x + s * p.y, c * p.y - s * p.x));
    box.origin = Point(frame.minX * c - frame.minY * s, frame.minY * c + frame.minX * s);
    const double dx = frame.maxX - frame.minX;
    const double dy = frame.maxY - frame.minY;
    box.axes[0] = Point(dx * c, dx * s);
    box.axes[1] = Point(-dy * s, dy * c);
    return box;
}

OBB OBB::searchMinimumArea(const QVector<Point>& points, double a, double b, double tol, int n)
{
    // Non-finite points would give not-a-number areas that never pick a sub-interval, an
    // infinite interval never narrows and a tolerance of 0 is never reached: each would search
    // for ever.
    if (!std::isfinite(b - a) || !std::isfinite(tol) || !(tol > 0.0) || !allFinite(points))
        return OBB();

    // One level per pass. Every level with parts shrinks the interval, down to width 0 once
    // floating point cannot cut it any finer, so a positive tol is always reached.
    while (!(tol > b - a)) {
        if (n > 0) {
            const double w = (b - a) / n;
            // Starting with the first part keeps the search going when every area is too
            // large for a double: nothing is then strictly below the start value.
            double bestA = a;
            double bestB = a + w;
            double best = std::numeric_limits<double>::max();
            for (int i = 0; i < n; ++i) {
                const double u = a + i * w;
                double sum = 0.0;
                for (double g : gaussNodes) {
                    const double node = ((1.0 + g) * (u + w) + (1.0 - g) * u) / 2.0;
                    sum += fromPointsAtAngle(points, node).orientation();
                }
                const double value = sum * w;
                if (value < best) {
                    best = value;
                    bestA = u;
                    bestB = u + w;
                }
            }
            a = bestA;
            b = bestB;
        }
        n = 5;
    }
    const double middle = (a + b) / 2.0;
    OBB box = fromPointsAtAngle(points, middle);
    box.angle = middle;
    return box;
}

OBB OBB::fromPoints(const QVector<Point>& points, double tol)
{
    if (!std::isfinite(tol) || !(tol > 0.0) || !allFinite(points) || points.isEmpty())
        return OBB();
    // A rectangle of least area around a convex polygon has a side along one of its edges:
    // the frames of the hull's edges hold the answer, which an angle search only comes near.
    const QVector<Point> hull = convexHull(points);
    OBB best;
    bool found = false;
    const int edges = hull.size() < 3 ? 1 : hull.size();
    for (int i = 0; i < edges; ++i) {
        const Point& a = hull.at(i);
        const Point& b = hull.at((i + 1) % hull.size());
        double angle = std::atan2(b.y - a.y, b.x - a.x);
        if (angle < 0.0)
            angle += fullTurn;
        if (!(angle < fullTurn))
            angle = 0.0;
        OBB box = fromPointsAtAngle(hull, angle);
        box.angle = angle;
        if (!found || box.orientation() < best.orientation()) {
            best = box;
            found = true;
        }
    }
    return best;
}

void OBB::writeToStream(QDataStream& stream, const Point& offset) const
{
    stream << origin.x + offset.x << origin.y + offset.y << height << axes[0].x << axes[0].y
           << axes[1].x << axes[1].y;
}

bool OBB::readFromStream(QDataStream& stream)
{
    double values[7];
    for (double& v : values)
        basic::readPlain(stream, v);
    if (stream.status() != QDataStream::Ok)
        return false;
    origin = Point(values[0], values[1]);
    height = values[2];
    axes[0] = Point(values[3], values[4]);
    axes[1] = Point(values[5], values[6]);
    return true;
}

} // namespace geometry2D
