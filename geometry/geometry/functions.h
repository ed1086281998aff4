#pragma once

#include <geometry/vector.h>

#include <QVector>

namespace numerics {

// A sample (x, y) of a function of one variable.
class Point2D
{
public:
    Point2D() = default;
    Point2D(double x, double y)
        : x(x)
        , y(y)
    {
    }

    double x = 0.0;
    double y = 0.0;
};

// A piecewise linear function through points kept in strictly ascending x, such as the height
// profile of an alignment over its stations. It is 0 outside its points: no extrapolation.
class FunctionLinearSegments
{
public:
    // x of the first point; the largest double when empty.
    double minX() const;
    // x of the last point; minus the largest double when empty.
    double maxX() const;
    int size() const { return m_points.size(); }
    // Point i in ascending x; (0, 0) outside 0 ... size - 1.
    Point2D point(int i) const;

    // Inserts p in x order; a point at exactly the same x takes the new y. A NaN x has no
    // place in the order and is ignored.
    void addPoint(const Point2D& p);
    void addPoint(double x, double y) { addPoint(Point2D(x, y)); }

    // The stored y at a point's x, linear interpolation between neighbouring points; 0 outside
    // minX ... maxX, for NaN and with fewer than two points.
    double value(double x) const;

    // This function's points, then the other's added over them: at an x present in both, the
    // other's y wins.
    FunctionLinearSegments merged(const FunctionLinearSegments& other) const;
    // Becomes the sum of both: a point at every x of either function, holding this function's
    // value plus the other's value there (each 0 outside its own range).
    FunctionLinearSegments& operator+=(const FunctionLinearSegments& other);

private:
    QVector<Point2D> m_points;
};

// A function on the interval [a, b].
class Function1D
{
public:
    Function1D(double a, double b)
        : m_a(a)
        , m_b(b)
    {
    }
    Function1D(const Function1D& other) = default;
    Function1D& operator=(const Function1D& other) = default;
    virtual ~Function1D() = default;

    double a() const { return m_a; }
    double b() const { return m_b; }

private:
    double m_a;
    double m_b;
};

// The Lagrange polynomial through values at equally spaced nodes: the first value at a, the
// last at b. Evaluated in the normalised variable t, which runs from -1 at a to 1 at b; outside
// [a, b] the polynomial continues.
class Function1DL : public Function1D
{
public:
    // One value gives the constant through node 0; none gives 0 everywhere.
    Function1DL(const vmp::Vector& values, double a, double b);

    virtual double value(double x) const;
    virtual double valueNormalized(double t) const;
    // a maps to -1, b to 1.
    double normalize(double x) const;

private:
    vmp::Vector m_values;
    vmp::Vector m_nodes;
};

// The straight line through (a, y0) and (b, y1), not clamped outside [a, b].
class Function1DL2N : public Function1DL
{
public:
    Function1DL2N(double y0, double y1, double a, double b)
        : Function1DL(vmp::Vector(y0, y1), a, b)
    {
    }
};

// Sum over the nodes i of values[i] times the product over j != i of
// (x - nodes[j]) / (nodes[i] - nodes[j]); 0 when there are fewer values than nodes.
double lagrangeInterpolation(double x, const vmp::Vector& nodes, const vmp::Vector& values);

// A smooth curve through the samples (xs[i], ys[i]), xs ascending: on each interval the cubic
// Hermite polynomial whose slopes at inner samples are the central differences of the
// neighbouring samples and at the ends the interval's own slope. Left of the first and right
// of the last sample the end values continue flat. Samples are the pairs present in both
// vectors; without any, and for NaN, the result is 0.
double piecewiseInterpolation(double x, const QVector<double>& xs, const QVector<double>& ys);

} // namespace numerics

Q_DECLARE_TYPEINFO(numerics::Point2D, Q_PRIMITIVE_TYPE);
