/*
 * Evaluates functions of one variable given by samples, using straight segments, one polynomial or
 * joined cubics. FunctionLinearSegments keeps its points in strictly ascending x: addPoint puts
 * each new point in its place, and value, merged and operator+= rely on that order for their
 * binary search and their side-by-side walks. Function1DL maps x onto the range -1 ... 1 and hands
 * its nodes and values to lagrangeInterpolation.
 */
#include "functions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace numerics {

namespace {

bool isBeforeX(const Point2D& p, double x)
{
    return p.x < x;
}

} // namespace

double FunctionLinearSegments::minX() const
{
    return m_points.isEmpty() ? std::numeric_limits<double>::max() : m_points.first().x;
}

double FunctionLinearSegments::maxX() const
{
    return m_points.isEmpty() ? -std::numeric_limits<double>::max() : m_points.last().x;
}

Point2D FunctionLinearSegments::point(int i) const
{
    return m_points.value(i);
}

void FunctionLinearSegments::addPoint(const Point2D& p)
{
    if (std::isnan(p.x))
        return;
    // Appending here also guards the search below: once p.x is at most the last x, lower_bound
    // finds a point and at can be dereferenced.
    if (m_points.isEmpty() || p.x > m_points.last().x) {
        m_points.append(p);
        return;
    }
    const auto at = std::lower_bound(m_points.begin(), m_points.end(), p.x, isBeforeX);
    if (at->x == p.x)
        *at = p;
    else
        m_points.insert(at, p);
}

double FunctionLinearSegments::value(double x) const
{
    // The negated range test also turns NaN away.
    if (m_points.size() < 2 || !(x >= minX() && x <= maxX()))
        return 0.0;
    // The first point at or right of x; x <= maxX guarantees one.
    const auto right = std::lower_bound(m_points.cbegin() + 1, m_points.cend(), x, isBeforeX);
    if (right->x == x)
        return right->y;
    // The search began at the second point, so right has a point before it even at x = minX().
    const Point2D& left = *(right - 1);
    // The divisor is not 0 because x ascends strictly. With (0, 10) and (10, 30), x = 4 gives
    // slope 2 and 30 + 2 * (4 - 10) = 18.
    const double slope = (right->y - left.y) / (right->x - left.x);
    return right->y + slope * (x - right->x);
}

FunctionLinearSegments FunctionLinearSegments::merged(const FunctionLinearSegments& other) const
{
    FunctionLinearSegments result;
    result.m_points.reserve(m_points.size() + other.m_points.size());
    auto mine = m_points.cbegin();
    auto theirs = other.m_points.cbegin();
    while (mine != m_points.cend() && theirs != other.m_points.cend()) {
        if (mine->x < theirs->x) {
            result.m_points.append(*mine++);
        } else {
            // Neither x is smaller, so they are equal: this function's point is skipped and the
            // other's stands for both.
            if (!(theirs->x < mine->x))
                ++mine;
            result.m_points.append(*theirs++);
        }
    }
    for (; mine != m_points.cend(); ++mine)
        result.m_points.append(*mine);
    for (; theirs != other.m_points.cend(); ++theirs)
        result.m_points.append(*theirs);
    return result;
}

FunctionLinearSegments& FunctionLinearSegments::operator+=(const FunctionLinearSegments& other)
{
    // The sum is gathered apart because value still reads m_points for each new point.
    QVector<Point2D> sum;
    sum.reserve(m_points.size() + other.m_points.size());
    const auto addAt = [&](double x) { sum.append(Point2D(x, value(x) + other.value(x))); };
    auto mine = m_points.cbegin();
    auto theirs = other.m_points.cbegin();
    while (mine != m_points.cend() && theirs != other.m_points.cend()) {
        if (theirs->x < mine->x) {
            addAt((theirs++)->x);
        } else {
            // At an equal x both sides advance and one point is added, which keeps x strictly
            // ascending. (0, 1), (10, 1) plus (5, 2), (15, 2) gives 1, 3, 3, 2 at 0, 5, 10, 15.
            if (!(mine->x < theirs->x))
                ++theirs;
            addAt((mine++)->x);
        }
    }
    for (; mine != m_points.cend(); ++mine)
        addAt(mine->x);
    for (; theirs != other.m_points.cend(); ++theirs)
        addAt(theirs->x);
    m_points.swap(sum);
    return *this;
}

Function1DL::Function1DL(const vmp::Vector& values, double a, double b)
    : Function1D(a, b)
    , m_values(values)
    , m_nodes(values.size())
{
    const int n = values.size();
    if (n < 2)
        return;
    // The end nodes are set outright, free of rounding. Five values give the nodes -1, -0.5, 0,
    // 0.5, 1.
    m_nodes[0] = -1.0;
    for (int i = 1; i < n - 1; ++i)
        m_nodes[i] = 2.0 * i / (n - 1) - 1.0;
    m_nodes[n - 1] = 1.0;
}

double Function1DL::value(double x) const
{
    return lagrangeInterpolation(normalize(x), m_nodes, m_values);
}

double Function1DL::valueNormalized(double t) const
{
    return lagrangeInterpolation(t, m_nodes, m_values);
}

double Function1DL::normalize(double x) const
{
    // a and b must differ, as half their distance is the divisor. On [10, 20], x = 12.5 gives -2.5
    // / 5 = -0.5.
    return (x - (a() + b()) / 2.0) / ((b() - a()) / 2.0);
}

double lagrangeInterpolation(double x, const vmp::Vector& nodes, const vmp::Vector& values)
{
    const int n = nodes.size();
    if (values.size() < n)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        // The product becomes 1 at node i and 0 at the other nodes, so the sum passes through the
        // values; the nodes must be distinct. With a single node it stays 1, which gives a
        // constant.
        double basis = 1.0;
        for (int j = 0; j < n; ++j) {
            if (j != i)
                basis *= (x - nodes[j]) / (nodes[i] - nodes[j]);
        }
        sum += values[i] * basis;
    }
    return sum;
}

double piecewiseInterpolation(double x, const QVector<double>& xs, const QVector<double>& ys)
{
    const int n = std::min(xs.size(), ys.size());
    if (n == 0)
        return 0.0;
    if (x < xs[0])
        return ys[0];
    if (x > xs[n - 1])
        return ys[n - 1];
    for (int i = 0; i + 1 < n; ++i) {
        if (!(x < xs[i + 1]))
            continue;
        const double d = xs[i];
        const double e = xs[i + 1];
        const double f = ys[i];
        const double g = ys[i + 1];
        const double h = e - d;
        const double secant = (g - f) / h;
        // Inner slopes span both neighbouring intervals, so adjoining cubics share the slope at
        // their common sample and join without a kink.
        const double slopeD = i > 0 ? (ys[i + 1] - ys[i - 1]) / (xs[i + 1] - xs[i - 1]) : secant;
        const double slopeE = i + 2 < n ? (ys[i + 2] - ys[i]) / (xs[i + 2] - xs[i]) : secant;
        const double t = (x - d) / h;
        const double t2 = t * t;
        const double t3 = t2 * t;
        // For samples (0, 0), (1, 1), (2, 4) and x = 0.5 the slopes are 1 and 2, and the four
        // terms 0 + 0.125 + 0.5 - 0.25 give 0.375.
        return (2.0 * t3 - 3.0 * t2 + 1.0) * f + (t3 - 2.0 * t2 + t) * h * slopeD
            + (3.0 * t2 - 2.0 * t3) * g + (t3 - t2) * h * slopeE;
    }
    // Only x at the last sample (or NaN) gets here.
    return std::abs(x - xs[n - 1]) < 1e-5 ? ys[n - 1] : 0.0;
}

} // namespace numerics
