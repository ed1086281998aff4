#include "drawinggeometry.h"

#include <algorithm>
#include <cmath>

namespace drawing {

namespace {

const double twoPi = 2.0 * M_PI;

double coordinate(const Point& p, int axis)
{
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

} // namespace

Point Affine::apply(const Point& p) const
{
    return applyLinear(p) + offset;
}

Point Affine::applyLinear(const Point& v) const
{
    return Point(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
        m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
        m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
}

Affine Affine::operator*(const Affine& other) const
{
    Affine result;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            result.m[i][j]
                = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j] + m[i][2] * other.m[2][j];
        }
    }
    result.offset = apply(other.offset);
    return result;
}

Affine Affine::translation(const Point& by)
{
    Affine result;
    result.offset = by;
    return result;
}

Affine Affine::scaling(double sx, double sy, double sz)
{
    Affine result;
    result.m[0][0] = sx;
    result.m[1][1] = sy;
    result.m[2][2] = sz;
    return result;
}

Affine Affine::rotationZ(double angle)
{
    Affine result;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    result.m[0][0] = c;
    result.m[0][1] = -s;
    result.m[1][0] = s;
    result.m[1][1] = c;
    return result;
}

Affine Affine::fromOcs(const Point& normal)
{
    Point ax;
    Point ay;
    Point az;
    ocsAxes(normal, ax, ay, az);
    Affine result;
    const Point columns[3] = {ax, ay, az};
    for (int j = 0; j < 3; ++j) {
        result.m[0][j] = columns[j].x;
        result.m[1][j] = columns[j].y;
        result.m[2][j] = columns[j].z;
    }
    return result;
}

void ocsAxes(const Point& normal, Point& xAxis, Point& yAxis, Point& zAxis)
{
    zAxis = normal;
    const double length = zAxis.length();
    if (!(length > 0.0) || !std::isfinite(length))
        zAxis = Point(0, 0, 1);
    else
        zAxis = zAxis / length;
    const double limit = 1.0 / 64.0;
    if (std::fabs(zAxis.x) < limit && std::fabs(zAxis.y) < limit)
        xAxis = Point(0, 1, 0).cross(zAxis);
    else
        xAxis = Point(0, 0, 1).cross(zAxis);
    xAxis = xAxis / xAxis.length();
    yAxis = zAxis.cross(xAxis);
    yAxis = yAxis / yAxis.length();
}

Point ocsToWcs(const Point& p, const Point& normal)
{
    if (normal.x == 0.0 && normal.y == 0.0 && normal.z > 0.0)
        return p;
    Point ax;
    Point ay;
    Point az;
    ocsAxes(normal, ax, ay, az);
    return ax * p.x + ay * p.y + az * p.z;
}

Point EllipseArc::pointAt(double t) const
{
    return center + major * std::cos(t) + minor * std::sin(t);
}

void EllipseArc::addExtents(const Affine& map, BoundingBox& box) const
{
    if (!std::isfinite(start) || !std::isfinite(end) || end < start)
        return;
    // More than a turn adds nothing.
    const double last = std::min(end, start + twoPi);
    const Point c = map.apply(center);
    const Point a = map.applyLinear(major);
    const Point b = map.applyLinear(minor);
    const auto at = [&](double t) { return c + a * std::cos(t) + b * std::sin(t); };
    box.extend(at(start));
    box.extend(at(last));
    for (int axis = 0; axis < 3; ++axis) {
        const double ai = coordinate(a, axis);
        const double bi = coordinate(b, axis);
        if (ai == 0.0 && bi == 0.0)
            continue;
        // d/dt (a cos t + b sin t) = 0 at t = atan2(b, a) + k pi.
        const double first = std::atan2(bi, ai);
        const double k0 = std::ceil((start - first) / M_PI);
        for (int k = 0; k < 3; ++k) {
            const double t = first + (k0 + k) * M_PI;
            if (t >= start && t <= last)
                box.extend(at(t));
        }
    }
}

bool SplineCurve::isValid() const
{
    const int count = int(controlPoints.size());
    return degree >= 1 && count > degree && int(knots.size()) == count + degree + 1
        && (weights.empty() || int(weights.size()) == count)
        && knots[size_t(degree)] < knots[size_t(count)];
}

double SplineCurve::startParam() const
{
    return knots[size_t(degree)];
}

double SplineCurve::endParam() const
{
    return knots[controlPoints.size()];
}

Point SplineCurve::pointAt(double t) const
{
    const int count = int(controlPoints.size());
    const int p = degree;
    t = std::clamp(t, startParam(), endParam());
    int span = p;
    while (span < count - 1 && t >= knots[size_t(span + 1)])
        ++span;
    // de Boor in homogeneous coordinates.
    std::vector<Point> d(size_t(p + 1));
    std::vector<double> w(size_t(p + 1));
    for (int j = 0; j <= p; ++j) {
        const size_t index = size_t(span - p + j);
        w[size_t(j)] = weights.empty() ? 1.0 : weights[index];
        d[size_t(j)] = controlPoints[index] * w[size_t(j)];
    }
    for (int r = 1; r <= p; ++r) {
        for (int j = p; j >= r; --j) {
            const double left = knots[size_t(span - p + j)];
            const double right = knots[size_t(span + 1 + j - r)];
            const double alpha = right > left ? (t - left) / (right - left) : 0.0;
            d[size_t(j)] = d[size_t(j - 1)] * (1.0 - alpha) + d[size_t(j)] * alpha;
            w[size_t(j)] = w[size_t(j - 1)] * (1.0 - alpha) + w[size_t(j)] * alpha;
        }
    }
    return d[size_t(p)] / w[size_t(p)];
}

void SplineCurve::addExtents(const Affine& map, BoundingBox& box) const
{
    if (!isValid()) {
        for (const Point& p : controlPoints)
            box.extend(map.apply(p));
        return;
    }
    const auto at = [&](double t) { return map.apply(pointAt(t)); };
    const int samples = 32;
    const int count = int(controlPoints.size());
    for (int span = degree; span < count; ++span) {
        const double t0 = knots[size_t(span)];
        const double t1 = knots[size_t(span + 1)];
        if (!(t1 > t0))
            continue;
        std::vector<Point> values(size_t(samples + 1));
        for (int i = 0; i <= samples; ++i) {
            values[size_t(i)] = at(t0 + (t1 - t0) * i / samples);
            box.extend(values[size_t(i)]);
        }
        // Refine every interior sample that is a local extreme of a coordinate.
        for (int axis = 0; axis < 3; ++axis) {
            for (int i = 1; i < samples; ++i) {
                const double prev = coordinate(values[size_t(i - 1)], axis);
                const double here = coordinate(values[size_t(i)], axis);
                const double next = coordinate(values[size_t(i + 1)], axis);
                const double sign = (here >= prev && here >= next)
                    ? 1.0
                    : ((here <= prev && here <= next) ? -1.0 : 0.0);
                if (sign == 0.0 || (here == prev && here == next))
                    continue;
                double lo = t0 + (t1 - t0) * (i - 1) / samples;
                double hi = t0 + (t1 - t0) * (i + 1) / samples;
                const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
                for (int step = 0; step < 80 && hi - lo > 0.0; ++step) {
                    const double m1 = hi - ratio * (hi - lo);
                    const double m2 = lo + ratio * (hi - lo);
                    if (sign * coordinate(at(m1), axis) > sign * coordinate(at(m2), axis))
                        hi = m2;
                    else
                        lo = m1;
                }
                box.extend(at(0.5 * (lo + hi)));
            }
        }
    }
}

EllipseArc bulgeArc(const Point& a, const Point& b, double bulge)
{
    const double angle = 4.0 * std::atan(bulge);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double chord = std::sqrt(dx * dx + dy * dy);
    const double radius = chord / (2.0 * std::sin(std::fabs(angle) / 2.0));
    // The centre lies on the perpendicular bisector, to the left of a positive bulge's chord
    // (beyond it for more than a half circle, where the cosine turns negative).
    const double sagittaToCenter = radius * std::cos(angle / 2.0);
    const Point mid((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, a.z);
    const Point left(-dy / chord, dx / chord, 0.0);
    const double side = bulge > 0.0 ? 1.0 : -1.0;
    const Point center = mid + left * (side * sagittaToCenter);
    EllipseArc arc;
    arc.center = center;
    arc.major = Point(radius, 0, 0);
    arc.minor = Point(0, radius, 0);
    const Point from = bulge > 0.0 ? a : b;
    const Point to = bulge > 0.0 ? b : a;
    arc.start = std::atan2(from.y - center.y, from.x - center.x);
    arc.end = std::atan2(to.y - center.y, to.x - center.x);
    while (arc.end <= arc.start)
        arc.end += twoPi;
    return arc;
}

void Shape::addExtents(const Affine& map, BoundingBox& box) const
{
    for (const Point& p : points)
        box.extend(map.apply(p));
    for (const EllipseArc& arc : arcs)
        arc.addExtents(map, box);
    for (const SplineCurve& spline : splines)
        spline.addExtents(map, box);
}

void Shape::extrude(const Point& by)
{
    const size_t pointCount = points.size();
    for (size_t i = 0; i < pointCount; ++i)
        points.push_back(points[i] + by);
    const size_t arcCount = arcs.size();
    for (size_t i = 0; i < arcCount; ++i) {
        EllipseArc moved = arcs[i];
        moved.center += by;
        arcs.push_back(moved);
    }
    const size_t splineCount = splines.size();
    for (size_t i = 0; i < splineCount; ++i) {
        SplineCurve moved = splines[i];
        for (Point& p : moved.controlPoints)
            p += by;
        splines.push_back(moved);
    }
}

void Shape::addPolyline(const std::vector<Point>& ocsVertices, const std::vector<double>& bulges,
    bool closed, const Point& normal)
{
    const Affine toWorld = Affine::fromOcs(normal);
    const size_t count = ocsVertices.size();
    for (size_t i = 0; i < count; ++i) {
        points.push_back(toWorld.apply(ocsVertices[i]));
        const bool last = i + 1 == count;
        if (last && !closed)
            break;
        const double bulge = i < bulges.size() ? bulges[i] : 0.0;
        const Point& a = ocsVertices[i];
        const Point& b = ocsVertices[last ? 0 : i + 1];
        if (bulge == 0.0 || !std::isfinite(bulge) || (a.x == b.x && a.y == b.y))
            continue;
        EllipseArc arc = bulgeArc(a, b, bulge);
        arc.center = toWorld.apply(arc.center);
        arc.major = toWorld.applyLinear(arc.major);
        arc.minor = toWorld.applyLinear(arc.minor);
        arcs.push_back(arc);
    }
}

} // namespace drawing
