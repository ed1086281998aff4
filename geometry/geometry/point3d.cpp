/*
 * Implements the larger operations on a three-coordinate point: axis changes, frame transforms,
 * nearest-point queries, searches, and conversion to and from text, variant maps, XML and binary
 * streams. Rotation and the way out of a local frame share one row-vector product, while the way
 * into a frame multiplies from the other side. The map and XML readers fill a temporary point
 * first, so a refused value leaves the target untouched. Nothing here keeps state between calls.
 */
#include "point3d.h"

#include <geometry/matrix.h>
#include <geometry/sitelimits.h>
#include <geometry/vector.h>

#include <basic/filenumbers.h>

#include <QDataStream>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace geometry3D {

namespace {

// Plain conversion first (decimal point), German number text second (decimal comma); a number
// beyond the site limit is refused like a text that is none.
bool readCoordinate(const QString& text, double& value)
{
    bool ok = false;
    value = basic::plainNumber(text, &ok);
    // "1.5" is settled by the first attempt and "1,5" falls through to this one. German text
    // groups thousands with a point, so trying it first could turn "1.234" into 1234.
    if (!ok)
        value = basic::plainLocaleNumber(QLocale(QLocale::German), text, &ok);
    // value has been assigned even when the answer is false, so a caller hands in a scratch
    // variable.
    return ok && withinSite(value);
}

// Row-vector product q M for a 3 x 3 matrix.
Point rowTimesMatrix(const Point& q, const vmp::Matrix& m)
{
    // Column j of m weights coordinate j of the result, which is multiplication by the transpose
    // and, for a rotation, by the inverse.
    return Point(q.x * m.at(0, 0) + q.y * m.at(1, 0) + q.z * m.at(2, 0),
        q.x * m.at(0, 1) + q.y * m.at(1, 1) + q.z * m.at(2, 1),
        q.x * m.at(0, 2) + q.y * m.at(1, 2) + q.z * m.at(2, 2));
}

const QString pointElement = QStringLiteral("geo3dPoint");

} // namespace

Point::Point(const vmp::Vector& v)
{
    const int n = v.size();
    if (n > 0)
        x = v[0];
    if (n > 1)
        y = v[1];
    if (n > 2)
        z = v[2];
}

void Point::reorderAxes(int i, int j, int k)
{
    if (i == 0 && j == 1 && k == 2)
        return;
    // The array copies the old coordinates before any is overwritten. Selector -1 maps to index 2
    // + 1 = 3, which is -x, so (1, 2, 3) with selectors 1, -1, 2 becomes (2, -1, 3). Selectors
    // index the array unchecked and must lie in -3..2.
    const double source[6] = {x, y, z, -x, -y, -z};
    // Selectors 0..2 take the coordinate, -1..-3 its negation.
    auto pick = [&source](int selector) { return source[selector >= 0 ? selector : 2 - selector]; };
    const double nx = pick(i);
    const double ny = pick(j);
    const double nz = pick(k);
    x = nx;
    y = ny;
    z = nz;
}

Point Point::centroid(const Point* points, int n)
{
    Point sum;
    // Leaving here also keeps n = 0 away from the division below.
    if (n <= 0 || !points)
        return sum;
    for (int i = 0; i < n; ++i)
        sum += points[i];
    return sum / n;
}

Point Point::centroid(const QVector<Point>& points)
{
    return centroid(points.constData(), points.size());
}

vmp::Vector Point::toVector() const
{
    return vmp::Vector(x, y, z);
}

vmp::Vector Point::toVmpVector() const
{
    return toVector();
}

void Point::toLocalFrame(const vmp::Matrix& m, Point& p) const
{
    // The difference is held in its own point because p is both input and output. Rows of m act as
    // the frame's axes here, whereas fromLocalFrame sums over columns.
    const Point d = p - *this;
    p = Point(m.at(0, 0) * d.x + m.at(0, 1) * d.y + m.at(0, 2) * d.z,
        m.at(1, 0) * d.x + m.at(1, 1) * d.y + m.at(1, 2) * d.z,
        m.at(2, 0) * d.x + m.at(2, 1) * d.y + m.at(2, 2) * d.z);
}

void Point::fromLocalFrame(const vmp::Matrix& m, Point& p) const
{
    p = *this + rowTimesMatrix(p, m);
}

void Point::rotate(const Point& centre, const vmp::Matrix& m)
{
    *this = centre + rowTimesMatrix(*this - centre, m);
}

QString Point::toString(int decimals, QChar separator) const
{
    // QString::number writes a decimal point whatever the locale, so fromString can read the text
    // back with its first attempt.
    const int digits = decimals < 0 ? 6 : decimals;
    return QString::number(x, 'f', digits) + separator + QString::number(y, 'f', digits) + separator
        + QString::number(z, 'f', digits);
}

Point Point::fromString(QString text, QChar separator, bool* ok)
{
    Point result;
    // Cleared up front, so each early return below reports failure without further code.
    if (ok)
        *ok = false;
    // Empty parts vanish before counting: "1;;2;3" reads as 1, 2, 3. Parts after the third are
    // ignored.
    const QStringList parts = text.split(separator, Qt::SkipEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 3)
        return result;
    double* coordinates[3] = {&result.x, &result.y, &result.z};
    for (int i = 0; i < 3; ++i) {
        double value = 0.0;
        if (!readCoordinate(parts.at(i).trimmed(), value))
            return result;
        *coordinates[i] = value;
    }
    if (ok)
        *ok = true;
    return result;
}

QVariantMap Point::toVariantMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("x"), x);
    map.insert(QStringLiteral("y"), y);
    map.insert(QStringLiteral("z"), z);
    return map;
}

bool Point::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    const QString keys[3] = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    // Values go into a copy that is assigned only after the loop, so a good x followed by a bad z
    // does not change x alone.
    Point read = *this;
    double* coordinates[3] = {&read.x, &read.y, &read.z};
    for (int i = 0; i < 3; ++i) {
        const auto it = map.constFind(keys[i]);
        if (it == map.constEnd())
            continue;
        if (!readSiteValue(*it, *coordinates[i]))
            return false;
        found = true;
    }
    *this = read;
    return found;
}

void Point::writeXml(const Point& point, int& ok, QXmlStreamWriter& writer, int index)
{
    ok = 0;
    writer.writeEmptyElement(pointElement);
    if (index >= 0)
        writer.writeAttribute(QStringLiteral("idx"), QString::number(index));
    // Six significant digits, not six decimals: 1234.5678 is written as 1234.57.
    writer.writeAttribute(QStringLiteral("X"), QString::number(point.x, 'g', 6));
    writer.writeAttribute(QStringLiteral("Y"), QString::number(point.y, 'g', 6));
    writer.writeAttribute(QStringLiteral("Z"), QString::number(point.z, 'g', 6));
    ok = 1;
}

int Point::readXml(Point& point, int& ok, QXmlStreamReader& reader)
{
    ok = 0;
    int index = -1;
    bool withinLimit = true;
    // atEnd() also holds after a parse error, so a broken document ends the loop.
    while (!reader.atEnd()) {
        // The reader is left standing on the end element. A caller reading several points must
        // advance it first, because a call starting there returns at once with -1 and ok 1, the
        // point untouched.
        if (reader.isEndElement() && reader.name() == pointElement) {
            ok = withinLimit ? 1 : 0;
            return index;
        }
        if (reader.isStartElement() && reader.name() == pointElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            const QStringRef idx = attributes.value(QStringLiteral("idx"));
            if (!idx.isEmpty())
                index = basic::plainInteger(idx, nullptr, 10);
            // A coordinate beyond the site or no number leaves the point out: read to its end,
            // not taken.
            Point read;
            withinLimit = readOptionalSiteNumber(attributes.value(QStringLiteral("X")), read.x)
                && readOptionalSiteNumber(attributes.value(QStringLiteral("Y")), read.y)
                && readOptionalSiteNumber(attributes.value(QStringLiteral("Z")), read.z);
            if (withinLimit)
                point = read;
        }
        reader.readNext();
    }
    // The -1 in ok sets "no further element" apart from 0, an element whose coordinates were
    // refused.
    ok = -1;
    return -1;
}

double closestPointOnSegment(const Point& p, const Point& a, const Point& b, Point& out)
{
    const Point ab = b - a;
    const double d = ab.dot(p - a);
    const double lengthSquared = ab.squaredLength();
    // When a and b coincide, d is 0 and this branch answers a, so the division by a zero squared
    // length is not reached.
    if (d <= 0.0)
        out = a;
    else if (d >= lengthSquared)
        out = b;
    else
        out = a + ab * (d / lengthSquared);
    // out is written before this measurement, so it must not be the same object as p.
    return out.distance(p);
}

Point closestPointOnLine(const Point& p, const Point& a, const Point& b, double* t)
{
    const Point ab = b - a;
    // Equals ab . (p - a) / |ab|^2. With a = (0, 0, 0), b = (4, 0, 0) and p = (1, 3, 0) it is 4 /
    // 16 = 0.25, giving the foot (1, 0, 0).
    const double parameter = -ab.dot(a - p) / ab.squaredLength();
    if (t)
        *t = parameter;
    return a + ab * parameter;
}

Point closestPointOnLineVmp(const Point& p, const Point& a, const Point& b, double step, double* t)
{
    const Point ab = b - a;
    const double length = ab.length();
    double parameter = -ab.dot(a - p) / (length * length);
    if (t)
        *t = parameter;
    // t already holds the unclamped parameter, so beyond the ends it tells how far outside p
    // projects although an end point is returned.
    if (parameter < 0.0)
        return a;
    if (parameter > 1.0)
        return b;
    if (step > 0.0) {
        // With length 10 and step 3 the remainder is 1, so parameters above 0.9 snap to b. Below
        // that the nearest whole step wins: 0.5 gives trunc(5 / 3 + 0.5) = 2 steps, thus 0.6.
        const double remainder = length - std::trunc(length / step) * step;
        if (parameter > 1.0 - remainder / length)
            parameter = 1.0;
        else
            parameter = std::trunc(parameter * length / step + 0.5) * step / length;
        // Inside the segment t is replaced by the snapped parameter, matching the returned point.
        if (t)
            *t = parameter;
    }
    return a + ab * parameter;
}

double angleAt(const Point& a, const Point& b, const Point& c)
{
    // Both legs point along the direction of travel, so the result is the change of direction, not
    // the interior angle, which is pi minus it.
    const Point incoming = b - a;
    const Point outgoing = c - b;
    const double cosine = incoming.dot(outgoing) / (incoming.length() * outgoing.length());
    // Rounding can push the cosine of (anti)parallel legs just past +-1.
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

int findPoint(const QVector<Point>& points, const Point& p, double tol)
{
    // The lowest index wins, even if a later point is closer. A tolerance of 0 finds nothing, not
    // even an equal point, since isNear compares strictly.
    for (int i = 0; i < points.size(); ++i) {
        if (points.at(i).isNear(p, tol))
            return i;
    }
    return -1;
}

int findPoint(const QList<Point*>& points, const Point& p, double tol)
{
    for (int i = 0; i < points.size(); ++i) {
        // Null entries are skipped but still count towards the returned index.
        if (points.at(i) && points.at(i)->isNear(p, tol))
            return i;
    }
    return -1;
}

QDataStream& operator<<(QDataStream& stream, const Point& point)
{
    return stream << point.x << point.y << point.z;
}

QDataStream& operator>>(QDataStream& stream, Point& point)
{
    // The order must stay the same as in operator<<, as the stream carries no field names.
    basic::readPlainValues(stream, point.x, point.y, point.z);
    return stream;
}

} // namespace geometry3D
