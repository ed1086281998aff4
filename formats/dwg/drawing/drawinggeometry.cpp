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

// The knot span of a clamped knot vector that holds u: the index i with knots[i] <= u <
// knots[i + 1], the last span for u at the end.
int knotSpan(const std::vector<double>& knots, int count, int degree, double u)
{
    if (u >= knots[size_t(count)])
        return count - 1;
    const auto upper = std::upper_bound(knots.begin() + degree, knots.begin() + count + 1, u);
    return int(upper - knots.begin()) - 1;
}

// The degree + 1 basis functions that do not vanish at u in the span (Cox-de Boor).
std::vector<double> basisFunctions(const std::vector<double>& knots, int span, int degree, double u)
{
    std::vector<double> basis(size_t(degree + 1), 0.0);
    std::vector<double> left(size_t(degree + 1), 0.0);
    std::vector<double> right(size_t(degree + 1), 0.0);
    basis[0] = 1.0;
    for (int j = 1; j <= degree; ++j) {
        left[size_t(j)] = u - knots[size_t(span + 1 - j)];
        right[size_t(j)] = knots[size_t(span + j)] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double denominator = right[size_t(r + 1)] + left[size_t(j - r)];
            const double factor = denominator != 0.0 ? basis[size_t(r)] / denominator : 0.0;
            basis[size_t(r)] = saved + right[size_t(r + 1)] * factor;
            saved = left[size_t(j - r)] * factor;
        }
        basis[size_t(j)] = saved;
    }
    return basis;
}

// A square band matrix of `below` diagonals under and `above` over the main one, solved by
// Gaussian elimination with partial pivoting in the band: rows store the columns
// row - below .. row + above, and after pivoting up to row + below + above.
class BandSystem
{
public:
    BandSystem(int size, int below, int above)
        : m_size(size)
        , m_below(below)
        , m_width(below + above + 1)
        , m_rows(size_t(size) * size_t(m_width), 0.0)
        , m_lower(size_t(size) * size_t(std::max(below, 1)), 0.0)
        , m_pivots(size_t(size), 0)
    {
    }

    void set(int row, int column, double value) { at(row, column - row + m_below) = value; }

    // False for a singular matrix.
    bool solve(std::vector<Point>& values)
    {
        if (!factor())
            return false;
        int last = m_below;
        for (int k = 0; k < m_size; ++k) {
            const int pivot = m_pivots[size_t(k)];
            if (pivot != k)
                std::swap(values[size_t(k)], values[size_t(pivot)]);
            if (last < m_size)
                ++last;
            for (int i = k + 1; i < last; ++i)
                values[size_t(i)] -= values[size_t(k)] * lower(k, i - k - 1);
        }
        int used = 1;
        for (int i = m_size - 1; i >= 0; --i) {
            Point sum = values[size_t(i)];
            for (int k = 1; k < used; ++k)
                sum -= values[size_t(k + i)] * at(i, k);
            values[size_t(i)] = sum / at(i, 0);
            if (used < m_width)
                ++used;
        }
        return true;
    }

private:
    double& at(int row, int column)
    {
        return m_rows[size_t(row) * size_t(m_width) + size_t(column)];
    }
    double& lower(int row, int column)
    {
        return m_lower[size_t(row) * size_t(std::max(m_below, 1)) + size_t(column)];
    }

    bool factor()
    {
        // The first rows lack columns on the left: their entries move to the row's start.
        int shift = m_below;
        for (int i = 0; i < std::min(m_below, m_size); ++i) {
            for (int j = m_below - i; j < m_width; ++j)
                at(i, j - shift) = at(i, j);
            --shift;
            for (int j = m_width - shift - 1; j < m_width; ++j)
                at(i, j) = 0.0;
        }
        int last = m_below;
        for (int k = 0; k < m_size; ++k) {
            double largest = at(k, 0);
            int pivot = k;
            if (last < m_size)
                ++last;
            for (int j = k + 1; j < last; ++j) {
                if (std::fabs(at(j, 0)) > std::fabs(largest)) {
                    largest = at(j, 0);
                    pivot = j;
                }
            }
            m_pivots[size_t(k)] = pivot;
            if (largest == 0.0 || !std::isfinite(largest))
                return false;
            if (pivot != k) {
                for (int j = 0; j < m_width; ++j)
                    std::swap(at(k, j), at(pivot, j));
            }
            for (int i = k + 1; i < last; ++i) {
                const double factor = at(i, 0) / at(k, 0);
                lower(k, i - k - 1) = factor;
                for (int j = 1; j < m_width; ++j)
                    at(i, j - 1) = at(i, j) - factor * at(k, j);
                at(i, m_width - 1) = 0.0;
            }
        }
        return true;
    }

    int m_size;
    int m_below;
    int m_width;
    std::vector<double> m_rows;
    std::vector<double> m_lower;
    std::vector<int> m_pivots;
};

// The tangent direction at the first point of the polygon, from its five nearest points with
// the polygon extended by reflection (Akima's weights); the polygon has three points or more.
Point fivePointTangent(const std::vector<Point>& points)
{
    const Point q1 = points[1] - points[0];
    const Point q2 = points[2] - points[1];
    const Point q0 = q1 * 2.0 - q2;
    const Point qMinus = q0 * 2.0 - q1;
    const double before = qMinus.cross(q0).length();
    const double after = q1.cross(q2).length();
    const double alpha = before + after > 0.0 ? before / (before + after) : 0.5;
    return q0 * (1.0 - alpha) + q1 * alpha;
}

SplineCurve polygonCurve(const std::vector<Point>& points)
{
    SplineCurve curve;
    curve.degree = 1;
    curve.controlPoints = points;
    double length = 0.0;
    curve.knots.push_back(0.0);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            length += (points[i] - points[i - 1]).length();
        curve.knots.push_back(length);
    }
    curve.knots.push_back(length);
    return curve;
}

} // namespace

SplineCurve SplineCurve::throughFitPoints(
    const std::vector<Point>& fitPoints, const Point& startTangent, const Point& endTangent)
{
    std::vector<Point> points;
    points.reserve(fitPoints.size());
    for (const Point& point : fitPoints) {
        if (points.empty() || point != points.back())
            points.push_back(point);
    }
    const bool tangentsGiven = startTangent.length() > 0.0 && endTangent.length() > 0.0;
    if (points.size() < 2 || (points.size() == 2 && !tangentsGiven))
        return polygonCurve(fitPoints);
    const int n = int(points.size()) - 1;
    std::vector<double> parameters(size_t(n + 1), 0.0);
    for (int k = 1; k <= n; ++k)
        parameters[size_t(k)]
            = parameters[size_t(k - 1)] + (points[size_t(k)] - points[size_t(k - 1)]).length();
    const double total = parameters[size_t(n)];
    if (!(total > 0.0) || !std::isfinite(total))
        return polygonCurve(fitPoints);
    for (double& parameter : parameters)
        parameter /= total;
    parameters[size_t(n)] = 1.0;

    Point start = startTangent;
    Point end = endTangent;
    if (start.length() == 0.0)
        start = fivePointTangent(points);
    if (end.length() == 0.0) {
        const std::vector<Point> reversed(points.rbegin(), points.rend());
        end = fivePointTangent(reversed) * -1.0;
    }
    start = start.normalized() * total;
    end = end.normalized() * total;

    const int degree = 3;
    const int count = n + 3;
    SplineCurve curve;
    curve.degree = degree;
    curve.knots.assign(size_t(degree + 1), 0.0);
    curve.knots.insert(curve.knots.end(), parameters.begin() + 1, parameters.begin() + n);
    curve.knots.insert(curve.knots.end(), size_t(degree + 1), 1.0);

    // Rows: the first point, the start derivative, the inner points, the end derivative, the
    // last point.
    BandSystem system(count, degree, degree);
    std::vector<Point> values(static_cast<size_t>(count));
    const auto fitRow = [&](int row, double u) {
        const int span = knotSpan(curve.knots, count, degree, u);
        const std::vector<double> basis = basisFunctions(curve.knots, span, degree, u);
        for (int j = 0; j <= degree; ++j) {
            const int column = span - degree + j;
            if (basis[size_t(j)] != 0.0 && std::abs(column - row) <= degree)
                system.set(row, column, basis[size_t(j)]);
        }
    };
    fitRow(0, 0.0);
    values[0] = points[0];
    system.set(1, 0, -1.0);
    system.set(1, 1, 1.0);
    values[1] = start * (curve.knots[size_t(degree + 1)] / degree);
    for (int k = 1; k < n; ++k) {
        fitRow(k + 1, parameters[size_t(k)]);
        values[size_t(k + 1)] = points[size_t(k)];
    }
    system.set(count - 2, count - 2, -1.0);
    system.set(count - 2, count - 1, 1.0);
    values[size_t(count - 2)]
        = end * ((1.0 - curve.knots[curve.knots.size() - size_t(degree + 2)]) / degree);
    fitRow(count - 1, 1.0);
    values[size_t(count - 1)] = points[size_t(n)];
    if (!system.solve(values))
        return polygonCurve(fitPoints);
    curve.controlPoints = std::move(values);
    return curve;
}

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

namespace {

// The blossom of the spline's curve in the knot span given: de Boor in homogeneous coordinates,
// coordinate by coordinate, with level r of the recursion at the parameter levelParam(r). `P` is
// the degree, or 0 for the spline's own one; the points of the usual degrees stay on the stack,
// in arrays left unset until used, as the extents of a spline evaluate it very often.
template <int P, typename LevelParam>
Point blossom(const SplineCurve& spline, int span, const LevelParam& levelParam)
{
    const int p = P > 0 ? P : spline.degree;
    constexpr int onStack = P > 0 ? P + 1 : 16;
    double stack[4 * onStack];
    std::vector<double> heap;
    double* x = stack;
    if (p + 1 > onStack) {
        heap.resize(4 * size_t(p + 1));
        x = heap.data();
    }
    double* y = x + p + 1;
    double* z = y + p + 1;
    double* w = z + p + 1;
    const std::vector<double>& knots = spline.knots;
    const std::vector<double>& weights = spline.weights;
    for (int j = 0; j <= p; ++j) {
        const size_t index = size_t(span - p + j);
        const double weight = weights.empty() ? 1.0 : weights[index];
        const Point& control = spline.controlPoints[index];
        w[j] = weight;
        x[j] = control.x * weight;
        y[j] = control.y * weight;
        z[j] = control.z * weight;
    }
    for (int r = 1; r <= p; ++r) {
        const double t = levelParam(r);
        for (int j = p; j >= r; --j) {
            const double left = knots[size_t(span - p + j)];
            const double right = knots[size_t(span + 1 + j - r)];
            const double alpha = right > left ? (t - left) / (right - left) : 0.0;
            const double beta = 1.0 - alpha;
            x[j] = x[j - 1] * beta + x[j] * alpha;
            y[j] = y[j - 1] * beta + y[j] * alpha;
            z[j] = z[j - 1] * beta + z[j] * alpha;
            w[j] = w[j - 1] * beta + w[j] * alpha;
        }
    }
    return Point(x[p] / w[p], y[p] / w[p], z[p] / w[p]);
}

// The point of the spline at a parameter within its knot range, in the knot span given.
template <int P> Point deBoor(const SplineCurve& spline, double t, int span)
{
    return blossom<P>(spline, span, [t](int) { return t; });
}

Point deBoorAt(const SplineCurve& spline, double t, int span)
{
    switch (spline.degree) {
    case 2:
        return deBoor<2>(spline, t, span);
    case 3:
        return deBoor<3>(spline, t, span);
    default:
        return deBoor<0>(spline, t, span);
    }
}

// The knot span of a parameter in the knot range: the last span from the degree's on whose
// first knot the parameter reaches, the last span at most. `sorted` says the knots never
// fall, so that a binary search finds the span the walk finds.
int knotSpan(const SplineCurve& spline, double t, bool sorted)
{
    const int count = int(spline.controlPoints.size());
    const std::vector<double>& knots = spline.knots;
    if (sorted) {
        const auto after = std::upper_bound(knots.cbegin() + spline.degree + 1,
            knots.cbegin() + count, t);
        return int(after - knots.cbegin()) - 1;
    }
    int span = spline.degree;
    while (span < count - 1 && t >= knots[size_t(span + 1)])
        ++span;
    return span;
}

// The control points of the piece of the spline's curve from a to b within the knot span, as
// the blossom gives them (de Boor with the parameter of each level its own), after the map.
// With weights above 0 the piece lies in their convex hull.
void pieceControlPoints(const SplineCurve& spline, int span, double a, double b,
    const Affine& map, std::vector<Point>& points)
{
    const int p = spline.degree;
    points.clear();
    for (int k = 0; k <= p; ++k) {
        const auto levelParam = [p, k, a, b](int r) { return r <= p - k ? a : b; };
        points.push_back(map.apply(blossom<0>(spline, span, levelParam)));
    }
}

// Whether every point lies well inside the box on each axis, or the box and the points are
// flat at +0 on it (a drawing's plane): a point of the curve among them cannot widen the box.
bool wellInside(const std::vector<Point>& points, const BoundingBox& box)
{
    const double low[3] = {box.minX, box.minY, box.minZ};
    const double high[3] = {box.maxX, box.maxY, box.maxZ};
    for (int axis = 0; axis < 3; ++axis) {
        if (!(low[axis] <= high[axis]) || !std::isfinite(low[axis]) || !std::isfinite(high[axis]))
            return false;
        const double margin = 1e-9 * (1.0 + std::max(std::fabs(low[axis]), std::fabs(high[axis])));
        const bool flat = low[axis] == 0.0 && high[axis] == 0.0 && !std::signbit(low[axis])
            && !std::signbit(high[axis]);
        for (const Point& point : points) {
            const double value = coordinate(point, axis);
            const bool inside = value > low[axis] + margin && value < high[axis] - margin;
            if (!inside && !(flat && value == 0.0 && !std::signbit(value)))
                return false;
        }
    }
    return true;
}

} // namespace

Point SplineCurve::pointAt(double t) const
{
    t = std::clamp(t, startParam(), endParam());
    return deBoorAt(*this, t, knotSpan(*this, t, false));
}

void SplineCurve::addExtents(const Affine& map, BoundingBox& box) const
{
    if (!isValid()) {
        for (const Point& p : controlPoints)
            box.extend(map.apply(p));
        return;
    }
    // The points as pointAt gives them, the span known for the parameters of the span the
    // search stands in.
    const bool sorted = std::is_sorted(knots.cbegin(), knots.cend());
    double spanFirst = 0.0;
    double spanEnd = 0.0;
    int spanOwn = degree;
    const auto point = [&](double t) {
        t = std::clamp(t, startParam(), endParam());
        const int own = t >= spanFirst && t < spanEnd ? spanOwn : knotSpan(*this, t, sorted);
        return deBoorAt(*this, t, own);
    };
    const auto at = [&](double t) { return map.apply(point(t)); };
    // One coordinate of the mapped point, computed as map.apply computes it.
    const auto axisAt = [&](double t, int axis) {
        const Point p = point(t);
        const double* row = map.m[axis];
        return row[0] * p.x + row[1] * p.y + row[2] * p.z + coordinate(map.offset, axis);
    };
    const int samples = 32;
    const int count = int(controlPoints.size());
    // The walk over the knots stops in a span for every parameter from its first knot to
    // before its last when the knots never fall.
    const auto enter = [&](int span) {
        spanFirst = sorted ? knots[size_t(span)] : 0.0;
        spanEnd = sorted ? knots[size_t(span + 1)] : 0.0;
        spanOwn = span;
    };
    const bool positive
        = std::all_of(weights.cbegin(), weights.cend(), [](double weight) { return weight > 0.0; });
    std::vector<Point> piece;
    // The first and last sample of every span, which are part of the result, with the box
    // passed: a span whose piece of curve lies well inside them cannot widen the box, neither
    // by its samples nor by the refinement of its extremes; and where its samples would have
    // kept the refinement of another span's extreme from running, that extreme lies well
    // inside the box as well. Most spans of a smooth curve lie between the ends of the spans,
    // and cost only their control points.
    const auto sampleAt
        = [&](double t0, double t1, int i) { return at(t0 + (t1 - t0) * i / samples); };
    BoundingBox ends = box;
    if (positive && sorted) {
        for (int span = degree; span < count; ++span) {
            const double t0 = knots[size_t(span)];
            const double t1 = knots[size_t(span + 1)];
            if (!(t1 > t0))
                continue;
            enter(span);
            ends.extend(sampleAt(t0, t1, 0));
            ends.extend(sampleAt(t0, t1, samples));
        }
    }
    std::vector<char> skipped(size_t(count), 0);
    // The samples of every span first: with the box passed they are part of the result, and
    // the refinement of an extreme whose piece of curve lies well inside them cannot widen it.
    std::vector<Point> sampled;
    sampled.reserve(size_t(count - degree) * size_t(samples + 1));
    BoundingBox reached = ends;
    for (int span = degree; span < count; ++span) {
        const double t0 = knots[size_t(span)];
        const double t1 = knots[size_t(span + 1)];
        if (!(t1 > t0))
            continue;
        if (positive && sorted) {
            pieceControlPoints(*this, span, t0, t1, map, piece);
            if (wellInside(piece, ends)) {
                skipped[size_t(span)] = 1;
                continue;
            }
        }
        enter(span);
        for (int i = 0; i <= samples; ++i) {
            sampled.push_back(sampleAt(t0, t1, i));
            reached.extend(sampled.back());
        }
    }
    size_t first = 0;
    for (int span = degree; span < count; ++span) {
        const double t0 = knots[size_t(span)];
        const double t1 = knots[size_t(span + 1)];
        if (!(t1 > t0) || skipped[size_t(span)])
            continue;
        enter(span);
        const Point* values = sampled.data() + first;
        first += samples + 1;
        for (int i = 0; i <= samples; ++i)
            box.extend(values[i]);
        // Refine every sample that is a local extreme of a coordinate, the span's ends among
        // them against their one neighbour: an extreme between the last sample and the end of
        // the span, where the next span goes on the other way, is no extreme of the samples.
        for (int axis = 0; axis < 3; ++axis) {
            for (int i = 0; i <= samples; ++i) {
                const int before = std::max(i - 1, 0);
                const int after = std::min(i + 1, samples);
                const double prev = coordinate(values[before], axis);
                const double here = coordinate(values[i], axis);
                const double next = coordinate(values[after], axis);
                const double sign = (here >= prev && here >= next)
                    ? 1.0
                    : ((here <= prev && here <= next) ? -1.0 : 0.0);
                if (sign == 0.0 || (here == prev && here == next))
                    continue;
                double lo = t0 + (t1 - t0) * before / samples;
                double hi = t0 + (t1 - t0) * after / samples;
                if (positive) {
                    pieceControlPoints(*this, span, lo, hi, map, piece);
                    if (wellInside(piece, reached))
                        continue;
                }
                const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
                // A parameter met again in the next step (as golden sections meet them) is
                // not evaluated twice.
                double known[2] = {std::nan(""), std::nan("")};
                double knownValue[2] = {0.0, 0.0};
                const auto value = [&](double t) {
                    for (int k = 0; k < 2; ++k) {
                        if (known[k] == t)
                            return knownValue[k];
                    }
                    return axisAt(t, axis);
                };
                for (int step = 0; step < 80 && hi - lo > 0.0; ++step) {
                    const double m1 = hi - ratio * (hi - lo);
                    const double m2 = lo + ratio * (hi - lo);
                    const double v1 = value(m1);
                    const double v2 = value(m2);
                    known[0] = m1;
                    known[1] = m2;
                    knownValue[0] = v1;
                    knownValue[1] = v2;
                    const double wasLo = lo;
                    const double wasHi = hi;
                    if (sign * v1 > sign * v2)
                        hi = m2;
                    else
                        lo = m1;
                    // Once the bounds stay, every further step would repeat this one.
                    if (lo == wasLo && hi == wasHi)
                        break;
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
