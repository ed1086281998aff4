#include "alignment.h"

#include <geometry/planetests.h>

#include <QCoreApplication>

#include <cmath>

namespace geometry3D {

namespace {

// p rotated counter-clockwise by angle about the unit axis k (through the origin). A zero
// axis only scales p by the cosine.
Point rotateAbout(const Point& k, double angle, const Point& p)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double j = 1.0 - c;
    return Point((k.x * k.x * j + c) * p.x + (k.x * k.y * j - k.z * s) * p.y
            + (k.x * k.z * j + k.y * s) * p.z,
        (k.x * k.y * j + k.z * s) * p.x + (k.y * k.y * j + c) * p.y
            + (k.y * k.z * j - k.x * s) * p.z,
        (k.x * k.z * j - k.y * s) * p.x + (k.y * k.z * j + k.x * s) * p.y
            + (k.z * k.z * j + c) * p.z);
}

// An axis about which v turns left seen from above (any axis at right angles to a vertical v).
Point leftTurnAxis(const Point& v)
{
    const Point up(0, 0, 1);
    const Point across = v.cross(up);
    if (across.length() > 1e-12 * v.length())
        return up;
    return Point(1, 0, 0);
}

// How an arc about its centre turns from the radius vector v to w: the unit axis and the
// sweep angle. The arc runs the shorter way unless its length (unknown when not positive)
// says it sweeps more than 180 degrees. Where v and w span no plane (start and end opposite,
// or the same point of a full circle) the arc turns left seen from above.
struct ArcTurn
{
    Point axis;
    double angle = 0.0;
};

ArcTurn arcTurn(const Point& v, const Point& w, double length)
{
    ArcTurn turn;
    const double radius = v.length();
    const double shorter = std::acos(v.cosAngle(w));
    const bool longer
        = std::isfinite(length) && length > 0.0 && radius > 0.0 && length / radius > M_PI;
    const Point k = v.cross(w);
    const double sine = k.length();
    if (sine > 1e-9 * radius * w.length()) {
        turn.axis = longer ? k / -sine : k / sine;
    } else {
        turn.axis = leftTurnAxis(v);
    }
    turn.angle = longer ? 2.0 * M_PI - shorter : shorter;
    return turn;
}

// The point at arc length ell of the clothoid whose parameter squared is a2, measured from its
// origin (curvature 0), by the power series of the Fresnel integrals. Terms are added until
// both fall below 1e-6, at most 50 of each.
void clothoid(double ell, double a2, double& x, double& y)
{
    x = 0.0;
    y = 0.0;
    const double u = ell * ell / (2.0 * a2);
    double power = ell; // ell u^(2i)
    double evenFactorial = 1.0; // (2i)!
    for (int i = 0; 4 * i + 1 <= 200; ++i) {
        const double sign = i % 2 == 0 ? 1.0 : -1.0;
        const double oddFactorial = evenFactorial * (2 * i + 1);
        const double xTerm = sign * power / (evenFactorial * (4 * i + 1));
        const double yTerm = sign * power * u / (oddFactorial * (4 * i + 3));
        if (std::fabs(xTerm) < 0.000001 && std::fabs(yTerm) < 0.000001)
            break;
        x += xTerm;
        y += yTerm;
        power *= u * u;
        evenFactorial = oddFactorial * (2 * i + 2);
    }
}

const char* const typeNames[]
    = {QT_TRANSLATE_NOOP("Segment", "undefined"), QT_TRANSLATE_NOOP("Segment", "Line"),
        QT_TRANSLATE_NOOP("Segment", "Curve"), QT_TRANSLATE_NOOP("Segment", "Spiral")};

} // namespace

Point Segment::pointAt(double station, bool& ok) const
{
    ok = false;
    if (!(station >= 0.0 && station <= length) || !start || !end)
        return Point();
    switch (type) {
    case TypeLine:
        ok = true;
        if (station == 0.0)
            return *start;
        if (station == length)
            return *end;
        return *start + (*end - *start) * (station / start->distance(*end));
    case TypeCurve: {
        if (!center)
            return Point();
        ok = true;
        const Point v = *start - *center;
        const Point k = arcTurn(v, *end - *center, length).axis;
        return *center + rotateAbout(k, station / v.length(), v);
    }
    case TypeSpiral: {
        if (!intersection)
            return Point();
        ok = true;
        const double t = station / length;
        return *start + (*intersection - *start) * (2.0 * t)
            + (*start - *intersection * 2.0 + *end) * (t * t);
    }
    default:
        return Point();
    }
}

Point Segment::tangentAt(double station, bool& ok) const
{
    ok = false;
    if (type == TypeLine && start && end) {
        ok = true;
        return (*end - *start).normalized();
    }
    if (type == TypeCurve) {
        const Point p = pointAt(station, ok);
        if (!ok)
            return Point();
        const Point v = p - *center;
        return Point(v.y, -v.x, 0.0);
    }
    return Point();
}

Point Segment::normalAt(double station, bool& ok) const
{
    ok = false;
    if (type == TypeLine && start && end) {
        ok = true;
        const Point t = (*end - *start).normalized();
        return Point(t.y, -t.x, 0.0);
    }
    if (type == TypeCurve) {
        const Point p = pointAt(station, ok);
        return ok ? *center - p : Point();
    }
    return Point();
}

void Segment::tessellate(QVector<Point>& list, int n) const
{
    if (!start || !end)
        return;
    switch (type) {
    case TypeLine:
        list.append(*start);
        list.append(*end);
        break;
    case TypeCurve:
        if (center)
            tessellateArc(*start, *center, *end, length, n, list);
        break;
    case TypeSpiral:
        if (intersection) {
            const geometry2D::Point a = start->toPoint2D();
            const geometry2D::Point i = intersection->toPoint2D();
            // The tangents meet right of the chord when the spiral turns left.
            const bool left = i.orientation(a, end->toPoint2D()) < 0.0;
            const double direction = geometry2D::LineSegment(a, i).angle();
            tessellateSpiral(*start, *end, length, radius, radiusEnd, direction, left, n, list);
        }
        break;
    default:
        break;
    }
}

QString Segment::typeName(int type, bool translate)
{
    const char* name = typeNames[type >= TypeLine && type <= TypeSpiral ? type : TypeUndefined];
    return translate ? QCoreApplication::translate("Segment", name) : QString::fromLatin1(name);
}

void tessellateArc(
    const Point& start, const Point& center, const Point& end, int n, QVector<Point>& list)
{
    tessellateArc(start, center, end, 0.0, n, list);
}

void tessellateArc(const Point& start, const Point& center, const Point& end, double length,
    int n, QVector<Point>& list)
{
    list.clear();
    list.append(start);
    if (n > 1) {
        const Point v = start - center;
        const ArcTurn turn = arcTurn(v, end - center, length);
        list.reserve(n + 1);
        for (int i = 1; i < n; ++i)
            list.append(center + rotateAbout(turn.axis, i * turn.angle / n, v));
    }
    list.append(end);
}

void tessellateSpiral(const Point& start, const Point& end, double length, double radius,
    double radiusEnd, double direction, bool left, int n, QVector<Point>& list)
{
    list.clear();
    list.append(start);
    // A length that is not positive would step away from the end for ever.
    if (n >= 1 && length > 0.0) {
        const double step = length / n;
        for (double s = step; s <= length - step; s += step)
            list.append(spiralPoint(s, radius, radiusEnd, length, start, direction, left));
    }
    list.append(end);
}

Point spiralPoint(double station, double r1, double r2, double length, const Point& p0,
    double direction, bool left)
{
    const double sigma = left ? 1.0 : -1.0;
    const bool reversed = r1 < r2;
    const double rb = reversed ? r2 : r1;
    const double rs = reversed ? r1 : r2;

    double dx = 0.0;
    double dy = 0.0;
    double phi = direction;
    if (rb == rs) {
        // No transition at all: the series would divide by the zero change of curvature.
        if (std::isinf(rb)) {
            dx = station;
        } else {
            const double turn = station / rb;
            dx = rb * std::sin(turn);
            dy = sigma * rb * (1.0 - std::cos(turn));
        }
    } else {
        const double q = rb != 0.0 ? rs / (rb - rs) : 0.0;
        const double a2 = (q + 1.0) * rs * length;
        const double ell1 = q * length;
        const double ell2 = ell1 + length;
        double x = 0.0;
        double y = 0.0;
        double xRef = 0.0;
        double yRef = 0.0;
        if (!reversed) {
            clothoid(ell1 + station, a2, x, y);
            clothoid(ell1, a2, xRef, yRef);
            dx = x - xRef;
            dy = sigma * (y - yRef);
            if (ell1 > 0.0)
                phi = direction - sigma * ell1 / (2.0 * rb);
        } else {
            clothoid(ell2 - station, a2, x, y);
            clothoid(ell2, a2, xRef, yRef);
            dx = xRef - x;
            dy = sigma * (y - yRef);
            phi = direction + sigma * ell2 / (2.0 * rs);
        }
    }
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    return Point(p0.x + c * dx - s * dy, p0.y + s * dx + c * dy, p0.z);
}

} // namespace geometry3D
