#include "polygon3d.h"

#include <geometry/triangletests.h>

#include <basic/filenumbers.h>

#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace geometry3D {

namespace {

// Edges closer than 1e-5 meet; points closer than that coincide.
constexpr double meetTolerance2 = 1e-10;
// Fan triangles whose doubled-area vector is shorter than 1e-5 are degenerate.
constexpr double degenerateFan2 = 1e-10;
// cos(6.3 degrees) in single precision: the largest deviation of a planar face's triangles.
constexpr float planarCosine = 0.99395f;

const QLatin1String faceElement("geo3dFace");
const QLatin1String polylineElement("geo3dPolyline");
const QLatin1String pointElement("geo3dPoint");
const QLatin1String triangleElement("geo3dTriangle");

bool inRange(int index, int count)
{
    return index >= 0 && index < count;
}

bool inRange(const IndexTriangle& t, int count)
{
    return inRange(t.a, count) && inRange(t.b, count) && inRange(t.c, count);
}

// Three different indices, each naming one of count points.
bool isValidTriangle(const IndexTriangle& t, int count)
{
    return inRange(t, count) && t.a != t.b && t.b != t.c && t.c != t.a;
}

double triangleAreaSum(const QVector<Point>& points, const QVector<IndexTriangle>& triangles)
{
    double sum = 0.0;
    for (const IndexTriangle& t : triangles) {
        if (inRange(t, points.size()))
            sum += triangleArea(points.at(t.a), points.at(t.b), points.at(t.c));
    }
    return sum;
}

double chainLength(const QVector<Point>& points)
{
    double sum = 0.0;
    for (int i = 1; i < points.size(); ++i)
        sum += points.at(i - 1).distance(points.at(i));
    return sum;
}

// The squared distance between segments p1-q1 and p2-q2, with the point of the first nearest
// to the second in onFirst. The segment test needs lengths above 0, so a zero-length edge (a
// repeated point) is measured as a point instead of giving NaN and passing unnoticed.
double edgeSquaredDistance(
    const Point& p1, const Point& q1, const Point& p2, const Point& q2, Point& onFirst)
{
    const bool firstIsPoint = (q1 - p1).squaredLength() == 0.0;
    const bool secondIsPoint = (q2 - p2).squaredLength() == 0.0;
    if (firstIsPoint) {
        onFirst = p1;
        if (secondIsPoint)
            return p1.squaredDistance(p2);
        Point onSecond;
        const double d = closestPointOnSegment(p1, p2, q2, onSecond);
        return d * d;
    }
    if (secondIsPoint) {
        const double d = closestPointOnSegment(p2, p1, q1, onFirst);
        return d * d;
    }
    Point onSecond;
    return segmentSquaredDistance(p1, q1, p2, q2, onFirst, onSecond);
}

// Whether edges i < l of a ring of n points are neighbours: one follows the other, or they are
// the first and the closing edge.
bool neighbourEdges(int i, int l, int n)
{
    return l < i + 2 || (i == 0 && l == n - 1);
}

// The first pair of edges i < l, not neighbours in the ring, that come closer than 1e-5, in
// the order i, then l; edge k runs from p_k to p_(k+1), the last one back to p_0. False
// when there is none. Every pair is measured.
bool findMeetingEdgesOfAllPairs(const QVector<Point>& ring, int& first, int& second, Point& onFirst)
{
    const int n = ring.size();
    for (int i = 0; i + 2 < n; ++i) {
        const Point& a = ring.at(i);
        const Point& b = ring.at(i + 1);
        for (int l = i + 2; l < n; ++l) {
            if (neighbourEdges(i, l, n))
                continue;
            if (edgeSquaredDistance(a, b, ring.at(l), ring.at((l + 1) % n), onFirst)
                < meetTolerance2) {
                first = i;
                second = l;
                return true;
            }
        }
    }
    return false;
}

// The same pair, measuring only the pairs whose boxes, widened by twice the distance at which
// edges meet, overlap: the edges swept in the order of their boxes' lowest x. Edges whose boxes
// lie further apart cannot meet.
bool findMeetingEdges(const QVector<Point>& ring, int& first, int& second, Point& onFirst)
{
    const int n = ring.size();
    // A small ring costs less measured whole; a point off the finite numbers has no box.
    const bool finite = std::all_of(ring.cbegin(), ring.cend(), [](const Point& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
    if (n < 24 || !finite)
        return findMeetingEdgesOfAllPairs(ring, first, second, onFirst);
    struct EdgeBox
    {
        double low[3];
        double high[3];
        int edge;
    };
    constexpr double margin = 2e-5;
    std::vector<EdgeBox> boxes(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const Point& a = ring.at(k);
        const Point& b = ring.at((k + 1) % n);
        EdgeBox& box = boxes[size_t(k)];
        const double from[3] = {a.x, a.y, a.z};
        const double to[3] = {b.x, b.y, b.z};
        for (int axis = 0; axis < 3; ++axis) {
            box.low[axis] = std::min(from[axis], to[axis]) - margin;
            box.high[axis] = std::max(from[axis], to[axis]) + margin;
        }
        box.edge = k;
    }
    std::sort(boxes.begin(), boxes.end(),
        [](const EdgeBox& a, const EdgeBox& b) { return a.low[0] < b.low[0]; });
    int bestFirst = n;
    int bestSecond = n;
    Point bestOn;
    for (size_t s = 0; s < boxes.size(); ++s) {
        const EdgeBox& one = boxes[s];
        for (size_t t = s + 1; t < boxes.size() && boxes[t].low[0] <= one.high[0]; ++t) {
            const EdgeBox& other = boxes[t];
            if (other.low[1] > one.high[1] || one.low[1] > other.high[1]
                || other.low[2] > one.high[2] || one.low[2] > other.high[2])
                continue;
            const int i = std::min(one.edge, other.edge);
            const int l = std::max(one.edge, other.edge);
            if (neighbourEdges(i, l, n) || i > bestFirst || (i == bestFirst && l >= bestSecond))
                continue;
            Point on;
            if (edgeSquaredDistance(ring.at(i), ring.at(i + 1), ring.at(l), ring.at((l + 1) % n), on)
                < meetTolerance2) {
                bestFirst = i;
                bestSecond = l;
                bestOn = on;
            }
        }
    }
    if (bestFirst == n)
        return false;
    first = bestFirst;
    second = bestSecond;
    onFirst = bestOn;
    return true;
}

// Appends from[begin] ... from[end - 1].
void appendRange(QVector<Point>& to, const QVector<Point>& from, int begin, int end)
{
    for (int k = begin; k < end; ++k)
        to.append(from.at(k));
}

// Appends x between the piece's current last point and next, unless it coincides with
// either of them.
void appendCut(QVector<Point>& piece, const Point& x, const Point& next)
{
    if (!piece.isEmpty() && piece.last().squaredDistance(x) < meetTolerance2)
        return;
    if (next.squaredDistance(x) < meetTolerance2)
        return;
    piece.append(x);
}

// An unsigned decimal attribute; missing or malformed gives 0, a value beyond int range -1
// so that the triangle filter drops it.
int readIndex(const QXmlStreamAttributes& attributes, const QString& name)
{
    bool ok = false;
    const uint value = basic::plainUnsigned(attributes.value(name), &ok, 10);
    if (!ok)
        return 0;
    return value > uint(INT_MAX) ? -1 : int(value);
}

} // namespace

vmp::Vector Polygon::normal() const
{
    vmp::Vector result(3);
    int n = points.size();
    if (n > 0 && points.last() == points.first())
        --n;
    if (n <= 2)
        return result;
    double nx = 0.0;
    double ny = 0.0;
    double nz = 0.0;
    for (int i = 0; i < n; ++i) {
        const Point& p = points.at(i);
        const Point& q = points.at((i + 1) % n);
        nx += (p.z + q.z) * (p.y - q.y);
        ny += (p.x + q.x) * (p.z - q.z);
        nz += (p.y + q.y) * (p.x - q.x);
    }
    // A NaN normal would pass every later length test; the zero vector marks the failure.
    if (!std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz))
        return result;
    result[0] = nx;
    result[1] = ny;
    result[2] = nz;
    result.normalize();
    return result;
}

bool Polygon::planeNormal(Point& normal, Point& centroid, double tol) const
{
    const int n = points.size();
    if (n <= 3)
        return true;
    centroid = Point::centroid(points);
    QVarLengthArray<Point, 64> units;
    Point sum;
    for (int i = 0; i < n; ++i) {
        const Point v = (points.at(i) - centroid).cross(points.at((i + 1) % n) - centroid);
        if (v.squaredLength() < degenerateFan2)
            continue;
        const Point unit = v.normalized();
        units.append(unit);
        sum += unit;
    }
    normal = units.isEmpty() ? Point() : sum.normalized();
    double deviation = 0.0;
    for (int k = 1; k < units.size(); ++k) {
        for (int j = 0; j < k; ++j)
            deviation += units.at(k).distance(units.at(j));
    }
    // NaN coordinates give a NaN deviation, which no tolerance accepts.
    return tol >= deviation;
}

bool Polygon::isPlanar(double tol) const
{
    Point normal;
    Point centroid;
    return planeNormal(normal, centroid, tol);
}

double Polygon::perimeter() const
{
    if (points.size() < 2)
        return 0.0;
    return chainLength(points) + points.last().distance(points.first());
}

double Polygon::length() const
{
    return chainLength(points);
}

Point Polygon::centroid() const
{
    return Point::centroid(points);
}

double Polygon::area() const
{
    return triangleAreaSum(points, triangles);
}

void Polygon::reverse()
{
    std::reverse(points.begin(), points.end());
}

void Polygon::removeFirstPoint()
{
    if (!points.isEmpty())
        points.removeFirst();
}

void Polygon::removeLastPoint()
{
    if (!points.isEmpty())
        points.removeLast();
}

bool Polygon::isSelfIntersecting() const
{
    int first = 0;
    int second = 0;
    Point x;
    return findMeetingEdges(points, first, second, x);
}

void Polygon::splitAtSelfIntersections(QVector<Polygon>& pieces) const
{
    pieces.clear();
    int i = 0;
    int l = 0;
    Point x;
    if (!findMeetingEdges(points, i, l, x))
        return;
    const int n = points.size();

    Polygon outer;
    outer.points.reserve(n - (l - i) + 1);
    appendRange(outer.points, points, 0, i + 1);
    appendCut(outer.points, x, points.at((l + 1) % n));
    appendRange(outer.points, points, l + 1, n);

    Polygon loop;
    loop.points.reserve(l - i + 1);
    appendRange(loop.points, points, i + 1, l + 1);
    appendCut(loop.points, x, points.at(i + 1));

    pieces.append(outer);
    pieces.append(loop);
}

void Mesh::setPointsAndTriangles(
    const QVector<Point>& newPoints, const QVector<IndexTriangle>& newTriangles)
{
    // Filtered into a copy first: the arguments may be this mesh's own vectors.
    QVector<IndexTriangle> kept;
    kept.reserve(newTriangles.size());
    for (const IndexTriangle& t : newTriangles) {
        if (isValidTriangle(t, newPoints.size()))
            kept.append(t);
    }
    points = newPoints;
    triangles = kept;
    // The cached answer belongs to the former triangles.
    planarState = 0;
}

void Mesh::buildEdges()
{
    edges.clear();
    findOpenEdges(triangles, edges);
}

double Mesh::perimeter() const
{
    const quint32 count = quint32(points.size());
    double sum = 0.0;
    for (const IndexEdge& e : edges) {
        if (e.from < count && e.to < count)
            sum += points.at(int(e.from)).distance(points.at(int(e.to)));
    }
    return sum;
}

double Mesh::area() const
{
    return triangleAreaSum(points, triangles);
}

bool Mesh::isPlanar()
{
    if (triangles.isEmpty()) {
        planarState = 0;
        return false;
    }
    if (planarState != 0)
        return planarState == 1;

    planarState = 1;
    QVarLengthArray<Normal, 64> normals;
    float sx = 0.0f;
    float sy = 0.0f;
    float sz = 0.0f;
    for (const IndexTriangle& t : triangles) {
        // A triangle that names no points has no direction, like a degenerate one.
        const Normal n = inRange(t, points.size())
            ? triangleNormal(points.at(t.a), points.at(t.b), points.at(t.c))
            : Normal();
        normals.append(n);
        sx += n.x;
        sy += n.y;
        sz += n.z;
    }
    const float count = float(normals.size());
    const Normal mean = Normal(sx / count, sy / count, sz / count).normalized();
    for (const Normal& n : normals) {
        // Written so that a NaN normal counts as deviating.
        if (!(std::fabs(n.dot(mean)) >= planarCosine)) {
            planarState = 2;
            break;
        }
    }
    return planarState == 1;
}

bool Mesh::writeXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(faceElement);
    int ok = 0;
    for (int i = 0; i < points.size(); ++i)
        Point::writeXml(points.at(i), ok, writer, i);
    const QString pattern = QStringLiteral("p%1");
    for (const IndexTriangle& t : triangles) {
        writer.writeEmptyElement(triangleElement);
        writer.writeAttribute(pattern.arg(1), QString::number(t.a));
        writer.writeAttribute(pattern.arg(2), QString::number(t.b));
        writer.writeAttribute(pattern.arg(3), QString::number(t.c));
    }
    writer.writeEndElement();
    return true;
}

void Mesh::readXml(int& ok, QXmlStreamReader& reader)
{
    ok = 0;
    QVector<Point> readPoints;
    QVector<IndexTriangle> readTriangles;
    bool withinLimit = true;
    const QString pattern = QStringLiteral("p%1");
    // atEnd() also holds after a parse error, so a broken document ends the loop.
    while (!reader.atEnd()) {
        if (reader.isEndElement() && reader.name() == faceElement) {
            if (!withinLimit)
                return;
            setPointsAndTriangles(readPoints, readTriangles);
            ok = 1;
            return;
        }
        if (reader.isStartElement() && reader.name() == pointElement) {
            Point p;
            int pointOk = 0;
            Point::readXml(p, pointOk, reader);
            if (pointOk == 1)
                readPoints.append(p);
            else if (pointOk == 0)
                withinLimit = false;
        } else if (reader.isStartElement() && reader.name() == triangleElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            readTriangles.append(IndexTriangle(readIndex(attributes, pattern.arg(1)),
                readIndex(attributes, pattern.arg(2)), readIndex(attributes, pattern.arg(3))));
        }
        reader.readNext();
    }
    ok = -1;
}

double Polyline::length() const
{
    return chainLength(points);
}

void Polyline::writeXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(polylineElement);
    int ok = 0;
    for (const Point& p : points)
        Point::writeXml(p, ok, writer);
    writer.writeEndElement();
}

void Polyline::readXml(int& ok, QXmlStreamReader& reader)
{
    ok = 0;
    QVector<Point> readPoints;
    bool withinLimit = true;
    while (!reader.atEnd()) {
        if (reader.isEndElement() && reader.name() == polylineElement) {
            if (!withinLimit)
                return;
            points += readPoints;
            ok = 1;
            return;
        }
        if (reader.isStartElement() && reader.name() == pointElement) {
            Point p;
            int pointOk = 0;
            Point::readXml(p, pointOk, reader);
            if (pointOk == 1)
                readPoints.append(p);
            else if (pointOk == 0)
                withinLimit = false;
        }
        reader.readNext();
    }
    ok = -1;
}

} // namespace geometry3D
