#include "triangle.h"

#include <geometry/vector.h>

#include <QHash>

#include <algorithm>
#include <cmath>

namespace geometry3D {

namespace {

// Corners closer than 0.001 coincide.
constexpr double cornerTolerance2 = 0.000001;

Normal divideByLength(const Normal& n)
{
    const float length = std::sqrt(n.squaredLength());
    if (length > 0.0f)
        return Normal(n.x / length, n.y / length, n.z / length);
    return n;
}

quint64 edgeKey(quint32 from, quint32 to)
{
    return (quint64(from) << 32) | to;
}

} // namespace

Normal Normal::normalized() const
{
    return divideByLength(*this);
}

vmp::Vector Normal::toVector() const
{
    return vmp::Vector(double(x), double(y), double(z));
}

double triangleArea2(const Point& a, const Point& b, const Point& c)
{
    return (b - a).cross(c - a).length();
}

double triangleArea(const Point& a, const Point& b, const Point& c)
{
    return triangleArea2(a, b, c) * 0.5;
}

Point triangleCentroid(const Point& a, const Point& b, const Point& c)
{
    return Point((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0);
}

Normal triangleNormal(const Point& a, const Point& b, const Point& c)
{
    // The differences in double keep large model coordinates from cancelling in float.
    const float ux = float(b.x - a.x);
    const float uy = float(b.y - a.y);
    const float uz = float(b.z - a.z);
    const float vx = float(c.x - a.x);
    const float vy = float(c.y - a.y);
    const float vz = float(c.z - a.z);
    return divideByLength(Normal(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx));
}

double triangleAreaFacing(
    const Point& a, const Point& b, const Point& c, const Normal& direction, float maxAngle)
{
    const Normal n = triangleNormal(a, b, c);
    float cosine = 0.0f;
    if (direction.squaredLength() != 0.0f) {
        // Rounding can push the cosine of parallel unit vectors just past 1, where acos fails.
        cosine = std::clamp(direction.normalized().dot(n), -1.0f, 1.0f);
    }
    if (maxAngle > std::acos(cosine))
        return triangleArea2(a, b, c) * 0.5;
    return 0.0;
}

int sharedEdge(const Point& a0, const Point& a1, const Point& a2, const Point& b0, const Point& b1,
    const Point& b2)
{
    const Point* a[3] = {&a0, &a1, &a2};
    const Point* b[3] = {&b0, &b1, &b2};
    int result = -1;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (a[i]->squaredDistance(*b[j]) < cornerTolerance2
                && a[(i + 1) % 3]->squaredDistance(*b[(j + 1) % 3]) < cornerTolerance2) {
                result = i;
                break;
            }
        }
    }
    return result;
}

int sharedEdgeReversed(const Point& a0, const Point& a1, const Point& a2, const Point& b0,
    const Point& b1, const Point& b2)
{
    const Point* a[3] = {&a0, &a1, &a2};
    const Point* b[3] = {&b0, &b1, &b2};
    int result = -1;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (a[i]->squaredDistance(*b[(j + 1) % 3]) < cornerTolerance2
                && a[(i + 1) % 3]->squaredDistance(*b[j]) < cornerTolerance2) {
                result = i;
                break;
            }
        }
    }
    return result;
}

void findOpenEdges(const QVector<IndexTriangle>& triangles, QVector<IndexEdge>& openEdges,
    QVector<IndexEdge>* matchedEdges)
{
    // The sides in order of first use, with their count of uses not yet cancelled; the hash
    // only finds them, so the output order never depends on hash order.
    struct Record
    {
        IndexEdge edge;
        int count;
        bool open;
    };
    QVector<Record> records;
    QHash<quint64, int> recordOf;
    // A closed mesh has about one and a half distinct sides per triangle.
    const int expectedSides = triangles.size() + triangles.size() / 2;
    records.reserve(expectedSides);
    recordOf.reserve(expectedSides);

    for (const IndexTriangle& t : triangles) {
        const quint32 corners[3] = {quint32(t.a), quint32(t.b), quint32(t.c)};
        for (int k = 0; k < 3; ++k) {
            const quint32 f = corners[k];
            const quint32 g = corners[(k + 1) % 3];
            if (f == g)
                continue;
            const quint64 reversedKey = edgeKey(g, f);
            const auto reversed = recordOf.constFind(reversedKey);
            if (reversed != recordOf.constEnd()) {
                Record& r = records[*reversed];
                if (--r.count >= 1)
                    continue;
                r.open = false;
                // Removed by key: erasing by iterator steps on to the next entry, across
                // every bucket that the matches before have emptied.
                recordOf.remove(reversedKey);
                if (matchedEdges)
                    matchedEdges->append(r.edge);
                continue;
            }
            const quint64 key = edgeKey(f, g);
            const auto same = recordOf.constFind(key);
            if (same != recordOf.constEnd()) {
                ++records[*same].count;
            } else {
                recordOf.insert(key, records.size());
                records.append({IndexEdge(f, g), 1, true});
            }
        }
    }

    for (const Record& r : records) {
        if (r.open)
            openEdges.append(r.edge);
    }
}

} // namespace geometry3D
