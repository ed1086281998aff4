/*
 * Builds oriented planes, sorts points and triangles by side, cuts segments and boxes, and carries
 * planes through variant maps and XML. The side tests rest on signedDistance, so their tolerances
 * are true lengths only while the normal has unit length; the constructors and setters see to
 * that, whereas readXml stores the numbers as they come. Both readers collect into locals first
 * and touch the plane only once the values have been accepted.
 */
#include "plane.h"

#include <geometry/boundingbox.h>
#include <geometry/sitelimits.h>
#include <geometry/triangle.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace geometry3D {

namespace {

// Shared by writeXml and readXml: after a change here, planes stored under the present name are no
// longer found.
const QString planeElement = QStringLiteral("geo3dPlane");

// Below this length a normal counts as unset.
constexpr double minNormalLength = 0.00001;

} // namespace

// Only the normal is scaled: normal (0, 0, 2) with d = 4 becomes the plane z = 4, not z = 2.
Plane::Plane(const Point& normal, double d)
    : normal(normal.normalized())
    , d(d)
{
}

Plane::Plane(const Point& point, const Point& normal)
{
    set(point, normal);
}

// d is computed from the member normal, which works because normal is declared before d and so
// initialised first. Corners (0, 0, 2), (1, 0, 2), (0, 1, 2) give normal (0, 0, 1) and d = 2.
Plane::Plane(const Point& p0, const Point& p1, const Point& p2)
    : normal((p1 - p0).cross(p2 - p0).normalized())
    , d(normal.dot(p0))
{
}

QVariantMap Plane::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    if (normal.length() > minNormalLength) {
        map.insert(QStringLiteral("nx"), normal.x);
        map.insert(QStringLiteral("ny"), normal.y);
        map.insert(QStringLiteral("nz"), normal.z);
        map.insert(QStringLiteral("d"), d);
    }
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool Plane::fromVariantMap(const QVariantMap& map)
{
    const auto nx = map.constFind(QStringLiteral("nx"));
    const auto ny = map.constFind(QStringLiteral("ny"));
    const auto nz = map.constFind(QStringLiteral("nz"));
    // An incomplete normal is ignored, even when one of its components could not be read.
    const bool normalFound = nx != map.constEnd() && ny != map.constEnd() && nz != map.constEnd();
    Point readNormal;
    if (normalFound
        && !(readSiteValue(*nx, readNormal.x) && readSiteValue(*ny, readNormal.y)
            && readSiteValue(*nz, readNormal.z)))
        return false;
    const auto distance = map.constFind(QStringLiteral("d"));
    // Starts from the present d, so a map without "d" keeps it.
    double readDistance = d;
    if (distance != map.constEnd() && !readSiteValue(*distance, readDistance))
        return false;
    // Assignment starts only after both reads have succeeded, which keeps a refused map from
    // leaving a new normal with an old distance.
    if (normalFound)
        setNormal(readNormal);
    d = readDistance;
    return normalFound || distance != map.constEnd();
}

void Plane::setNormal(const Point& n)
{
    normal = n.normalized();
}

void Plane::set(const Point& point, const Point& n)
{
    setNormal(n);
    // Must follow setNormal, as d needs the unit normal: point (0, 0, 3) with n = (0, 0, 2) gives
    // d = 3, where the raw n would give 6.
    d = normal.dot(point);
}

void Plane::set(double a, double b, double c, double distance)
{
    setNormal(Point(a, b, c));
    d = distance;
}

int Plane::side(double x, double y, double z, double tol) const
{
    // A distance of exactly tol counts as OnPlane, and so does NaN, which fails both comparisons.
    const double e = signedDistance(Point(x, y, z));
    if (e > tol)
        return Above;
    if (e < -tol)
        return Below;
    return OnPlane;
}

int Plane::classifyTriangle(
    const Point& a, const Point& b, const Point& c, bool strict, double tol) const
{
    // The first corner sets the side to match. Without strict, an OnPlane start is replaced by the
    // first corner off the plane: OnPlane, Above, Below becomes Above and then Crossing. With
    // strict, OnPlane followed by Above is already Crossing.
    int result = side(a, tol);
    for (const Point* p : {&b, &c}) {
        const int s = side(*p, tol);
        if (s == OnPlane && !strict)
            continue;
        if (result == OnPlane && !strict)
            result = s;
        else if (result != s)
            return Crossing;
    }
    return result;
}

int Plane::classifyTriangle(const Point* points, bool strict, double tol) const
{
    return classifyTriangle(points[0], points[1], points[2], strict, tol);
}

int Plane::classifyTriangle(const triangle& t, bool strict, double tol) const
{
    return classifyTriangle(t.a, t.b, t.c, strict, tol);
}

bool Plane::isEqual(const Plane& other, double tol) const
{
    if (normal.length() < minNormalLength || other.normal.length() < minNormalLength)
        return false;
    // Both comparisons are strict, so a tol of 0 makes no two planes equal. For unit normals the
    // first is roughly an angle in radians: one degree apart is a distance of about 0.0175.
    return normal.distance(other.normal) < tol && std::abs(d - other.d) < tol;
}

bool Plane::operator==(const Plane& other) const
{
    return isEqual(other, minNormalLength);
}

void Plane::writeXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(planeElement);
    // Six significant digits round large distances: 12345.678 is written as 12345.7, so a plane
    // read back need not compare equal to its source.
    writer.writeAttribute(QStringLiteral("nX"), QString::number(normal.x, 'g', 6));
    writer.writeAttribute(QStringLiteral("nY"), QString::number(normal.y, 'g', 6));
    writer.writeAttribute(QStringLiteral("nZ"), QString::number(normal.z, 'g', 6));
    writer.writeAttribute(QStringLiteral("d"), QString::number(d, 'g', 6));
    writer.writeEndElement();
}

bool Plane::readXml(QXmlStreamReader& reader)
{
    bool withinLimit = true;
    // atEnd() also holds after a parse error, so a broken document ends the loop.
    while (!reader.atEnd()) {
        // The reader stays on this end tag afterwards. To read a following plane, the caller must
        // first advance it, as a call that starts on the tag returns at once.
        if (reader.isEndElement() && reader.name() == planeElement)
            return withinLimit;
        if (reader.isStartElement() && reader.name() == planeElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            Point readNormal;
            double readDistance = 0.0;
            withinLimit = readOptionalSiteNumber(attributes.value(QStringLiteral("nX")), readNormal.x)
                && readOptionalSiteNumber(attributes.value(QStringLiteral("nY")), readNormal.y)
                && readOptionalSiteNumber(attributes.value(QStringLiteral("nZ")), readNormal.z)
                && readOptionalSiteNumber(attributes.value(QStringLiteral("d")), readDistance);
            // A refused element is only remembered here; the loop still runs on to its end tag, so
            // the reader stops at the same place either way.
            if (withinLimit) {
                normal = readNormal;
                d = readDistance;
            }
        }
        reader.readNext();
    }
    return false;
}

bool Plane::intersectSegment(const Point& a, const Point& b, Point& out, double tol) const
{
    const Point ab = b - a;
    // With a unit normal this is the height gained from a to b, so a segment rising by less than
    // 1e-6 counts as parallel whatever its length.
    const double f = ab.dot(normal);
    if (std::fabs(f) < 1e-6)
        return false;
    // Solves (a + s ab) . normal = d. From (0, 0, 0) to (0, 0, 4) against z = 1, f is 4 and s is
    // 0.25, giving (0, 0, 1).
    const double s = (d - a.dot(normal)) / f;
    if (s < -tol || s > 1.0 + tol)
        return false;
    out = a + ab * s;
    return true;
}

bool Plane::intersectsBox(const BoundingBox& box) const
{
    // The empty box's infinite extents would count as cut by every plane.
    if (!box.isValid())
        return false;
    // The absolute values pick the corner reaching furthest along the normal. A cube of side 2
    // around the origin has half extent 1 along z: the plane z = 0.5 cuts it, z = 1 only touches.
    const double halfExtent
        = (std::fabs((box.maxX - box.minX) * normal.x) + std::fabs((box.maxY - box.minY) * normal.y)
              + std::fabs((box.maxZ - box.minZ) * normal.z))
        * 0.5;
    return halfExtent > std::fabs(signedDistance(box.center()));
}

bool pointsInsidePlanes(
    const QList<Point*>& points, const QList<Plane*>& planes, double tol, bool onCounts)
{
    // Without this check the loops would have nothing to refuse and the answer would be true.
    if (points.isEmpty() || planes.isEmpty())
        return false;
    for (const Point* p : points) {
        if (!p)
            return false;
        for (const Plane* plane : planes) {
            if (!plane)
                return false;
            const int s = plane->side(*p, tol);
            if (s == Plane::Above || (s == Plane::OnPlane && !onCounts))
                return false;
        }
    }
    return true;
}

} // namespace geometry3D
