#pragma once

#include <geometry/point2d.h>

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <algorithm>
#include <cmath>

class QDataStream;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace vmp {
class Matrix;
class Vector;
} // namespace vmp

namespace geometry3D {

// A point or vector in model space. A plain value without heap use or virtual functions, so
// that meshes keep millions of them in arrays and worker threads compute with them freely.
class Point
{
public:
    Point() = default;
    Point(double x, double y, double z)
        : x(x)
        , y(y)
        , z(z)
    {
    }
    explicit Point(const geometry2D::Point& p)
        : x(p.x)
        , y(p.y)
    {
    }
    // The first three elements; missing ones stay 0.
    explicit Point(const vmp::Vector& v);

    Point operator+(const Point& q) const { return Point(x + q.x, y + q.y, z + q.z); }
    Point operator-(const Point& q) const { return Point(x - q.x, y - q.y, z - q.z); }
    Point operator*(double factor) const { return Point(x * factor, y * factor, z * factor); }
    Point operator/(double divisor) const { return Point(x / divisor, y / divisor, z / divisor); }
    Point& operator+=(const Point& q)
    {
        translate(q);
        return *this;
    }
    Point& operator-=(const Point& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        return *this;
    }
    Point& operator*=(double factor)
    {
        scale(factor);
        return *this;
    }
    Point& operator/=(double divisor)
    {
        x /= divisor;
        y /= divisor;
        z /= divisor;
        return *this;
    }
    // Exact, without tolerance: NaN is unequal to everything.
    bool operator==(const Point& q) const { return x == q.x && y == q.y && z == q.z; }
    bool operator!=(const Point& q) const { return !(*this == q); }

    void scale(double factor) { scale(factor, factor, factor); }
    void scale(double sx, double sy, double sz)
    {
        x *= sx;
        y *= sy;
        z *= sz;
    }
    void scale(const Point& factors) { scale(factors.x, factors.y, factors.z); }
    void translate(double dx, double dy, double dz)
    {
        x += dx;
        y += dy;
        z += dz;
    }
    void translate(const Point& d) { translate(d.x, d.y, d.z); }

    // Each selector picks the source of one new coordinate: 0 x, 1 y, 2 z, -1 -x, -2 -y, -3 -z.
    void reorderAxes(int i, int j, int k);

    double dot(const Point& q) const { return x * q.x + y * q.y + z * q.z; }
    double squaredLength() const { return dot(*this); }
    double length() const { return std::sqrt(squaredLength()); }
    // Whether all three coordinates are finite numbers.
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    Point cross(const Point& q) const
    {
        return Point(y * q.z - z * q.y, z * q.x - x * q.z, x * q.y - q.x * y);
    }
    // Divides by the length and returns the former length; the zero vector becomes NaN.
    double normalize()
    {
        const double len = length();
        *this /= len;
        return len;
    }
    Point normalized() const { return *this / length(); }

    double squaredDistance(const Point& q) const { return (q - *this).squaredLength(); }
    double distance(const Point& q) const { return std::sqrt(squaredDistance(q)); }
    // Strict: a point exactly tol away is not near.
    bool isNear(const Point& q, double tol) const { return squaredDistance(q) < tol * tol; }
    bool isEqual(const Point& q, double tol) const { return isNear(q, tol); }
    static bool isEqual(const Point& a, const Point& b, double tol) { return a.isNear(b, tol); }
    // The cosine of the angle between two directions, 0 when either is the zero vector. Kept
    // within [-1, 1] so that rounding never hands acos a value outside its domain.
    double cosAngle(const Point& q) const
    {
        const double lengths = length() * q.length();
        if (lengths == 0.0)
            return 0.0;
        return std::clamp(dot(q) / lengths, -1.0, 1.0);
    }
    // Distance from the infinite line through a and b; a and b must differ.
    double distanceToLine(const Point& a, const Point& b) const
    {
        const Point ab = b - a;
        return ab.cross(*this - a).length() / ab.length();
    }

    static Point midpoint(const Point& a, const Point& b)
    {
        return Point((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5);
    }
    // The mean of n points; (0, 0, 0) for n <= 0.
    static Point centroid(const Point* points, int n);
    static Point centroid(const QVector<Point>& points);

    geometry2D::Point toPoint2D() const { return geometry2D::Point(x, y); }
    vmp::Vector toVector() const;
    vmp::Vector toVmpVector() const;

    // p = M (p - this), this point being the origin of the frame.
    void toLocalFrame(const vmp::Matrix& m, Point& p) const;
    // p = this + p M (p as a row vector): undoes toLocalFrame when M is a rotation.
    void fromLocalFrame(const vmp::Matrix& m, Point& p) const;
    // this = centre + (this - centre) M, the difference taken as a row vector.
    void rotate(const Point& centre, const vmp::Matrix& m);

    // "x;y;z" with the given separator, each in fixed notation; negative decimals give six.
    QString toString(int decimals, QChar separator) const;
    // Reads the three first non-empty parts, each with a decimal point or else as German
    // number text. On failure (a part that is no number or lies beyond the site limit) ok is
    // false; coordinates read before the failing part are kept.
    static Point fromString(QString text, QChar separator, bool* ok = nullptr);

    // Keys "x", "y" and "z".
    QVariantMap toVariantMap() const;
    // Sets each coordinate whose key is present; true when at least one was. A value that is no
    // number or lies beyond the site limit changes nothing and answers false.
    bool fromVariantMap(const QVariantMap& map);

    // One empty element "geo3dPoint" with "idx" (only when index >= 0), "X", "Y" and "Z".
    // ok becomes 1 once written.
    static void writeXml(const Point& point, int& ok, QXmlStreamWriter& writer, int index = -1);
    // Reads from the current token up to the end of the next "geo3dPoint" element and returns
    // its "idx" (-1 without one) with ok 1; ok 0, the point left as it was, when a coordinate
    // lies beyond the site limit; at the end of the document -1 with ok -1.
    static int readXml(Point& point, int& ok, QXmlStreamReader& reader);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// a . (b x c)
inline double tripleProduct(const Point& a, const Point& b, const Point& c)
{
    return a.dot(b.cross(c));
}

inline double squaredDistance(const Point& a, const Point& b)
{
    return a.squaredDistance(b);
}

inline double distance(const Point& a, const Point& b)
{
    return a.distance(b);
}

inline double squaredDistance(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return squaredDistance(Point(x1, y1, z1), Point(x2, y2, z2));
}

inline double distance(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return std::sqrt(squaredDistance(x1, y1, z1, x2, y2, z2));
}

// The point of segment a-b nearest to p, written to out; returns its distance to p.
double closestPointOnSegment(const Point& p, const Point& a, const Point& b, Point& out);
// The foot of the perpendicular from p on the line through a and b (which must differ); t
// receives its unclamped line parameter, 0 at a and 1 at b.
Point closestPointOnLine(const Point& p, const Point& a, const Point& b, double* t = nullptr);
// The nearest point of segment a-b; with step > 0 it snaps to whole steps from a, and to b
// once the remainder after the last whole step is reached.
Point closestPointOnLineVmp(
    const Point& p, const Point& a, const Point& b, double step, double* t = nullptr);
// The turning angle at b between a->b and b->c: 0 when c continues straight on.
double angleAt(const Point& a, const Point& b, const Point& c);

// Index of the first point within tol of p (squared distance below tol squared), or -1.
int findPoint(const QVector<Point>& points, const Point& p, double tol);
int findPoint(const QList<Point*>& points, const Point& p, double tol);

// x, y and z, each as a double.
QDataStream& operator<<(QDataStream& stream, const Point& point);
QDataStream& operator>>(QDataStream& stream, Point& point);

} // namespace geometry3D

Q_DECLARE_TYPEINFO(geometry3D::Point, Q_PRIMITIVE_TYPE);
