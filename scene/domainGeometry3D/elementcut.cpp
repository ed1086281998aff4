#include "elementcut.h"

#include "elementcreation.h"
#include "surface.h"

#include <geometry/meshgenerator.h>
#include <geometry/triangletests.h>

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace domainGeometry3D {

namespace {

// The merge tolerance of the new surfaces and the tolerance of the cap's plane test.
constexpr double partTolerance = 1e-5;
// Faces of the parts are grouped at this angle (degrees), as importers do.
constexpr double faceAngle = 15.0;
// Corners of a cap outline with a side shorter than this (m) and a doubled area below this
// (m^2) are closed apart from the mesher, which refuses triangles of less than 1e-8 m^2.
constexpr double tinyCornerLeg = 1e-3;
constexpr double tinyCornerArea2 = 1e-6;

quint64 edgeKey(quint32 from, quint32 to)
{
    return (quint64(from) << 32) | to;
}

geometry3D::triangle triangleOf(const Surface& surface, int index)
{
    const Surface::Triangle& t = surface.getTriangles().at(index);
    return geometry3D::triangle(
        *surface.getVertex(int(t.a)), *surface.getVertex(int(t.b)), *surface.getVertex(int(t.c)));
}

// The triangles of one new surface as corner points; the points are merged when the surface
// is made.
class TriangleBuffer
{
public:
    void add(const geometry3D::triangle& t)
    {
        const quint32 first = quint32(m_points.size());
        m_points << t.a << t.b << t.c;
        m_indices << first << first + 1 << first + 2;
    }
    void addAll(const Surface& surface)
    {
        for (int i = 0; i < surface.getTriangleCount(); ++i)
            add(triangleOf(surface, i));
    }
    bool isEmpty() const { return m_indices.isEmpty(); }

    Surface* create(const QString& id) const
    {
        return createSurfaceFromIndexList(nullptr, id, m_points, m_indices, partTolerance);
    }

private:
    QVector<geometry3D::Point> m_points;
    QVector<quint32> m_indices;
};

void takeOver(Surface& target, const QString& name, const Surface& source)
{
    target.setName(name);
    target.setMaterial(source.getMaterial());
    target.setOpening(source.isOpening());
}

// One pass of closeTinyCorners; whether it closed any corner.
bool closeTinyCornersOnce(QVector<geometry3D::IndexEdge>& outline, const Surface& part,
    const geometry3D::Point& faceNormal, QVector<geometry3D::triangle>& cap)
{
    QHash<quint32, int> incoming;
    for (int i = 0; i < outline.size(); ++i) {
        // A vertex reached twice (outlines touching there) has no single corner.
        const auto found = incoming.find(outline.at(i).to);
        if (found == incoming.end())
            incoming.insert(outline.at(i).to, i);
        else
            *found = -1;
    }
    QVector<bool> dropped(outline.size(), false);
    QSet<quint32> changed;
    const int count = outline.size();
    for (int i = 0; i < count; ++i) {
        const quint32 v = outline.at(i).from;
        const quint32 w = outline.at(i).to;
        const int j = incoming.value(v, -1);
        if (j < 0 || j == i || dropped.at(i) || dropped.at(j))
            continue;
        const quint32 u = outline.at(j).from;
        if (u == w || changed.contains(u) || changed.contains(v) || changed.contains(w))
            continue;
        const geometry3D::Point& pu = *part.getVertex(int(u));
        const geometry3D::Point& pv = *part.getVertex(int(v));
        const geometry3D::Point& pw = *part.getVertex(int(w));
        const geometry3D::Point in = pv - pu;
        const geometry3D::Point out = pw - pv;
        const geometry3D::Point doubledArea = in.cross(out);
        const double turn = doubledArea.dot(faceNormal);
        // A tiny corner that turns towards the region, or runs straight on.
        const bool tiny = std::min(in.length(), out.length()) < tinyCornerLeg
            && doubledArea.length() < tinyCornerArea2;
        if (!tiny || !(turn > 0.0 || in.dot(out) > 0.0))
            continue;
        cap.append(geometry3D::triangle(pu, pv, pw));
        dropped[i] = true;
        dropped[j] = true;
        outline.append(geometry3D::IndexEdge(u, w));
        dropped.append(false);
        changed << u << v << w;
    }
    if (changed.isEmpty())
        return false;
    // Only a joining edge can cancel an edge of the outline.
    QHash<quint64, int> position;
    for (int i = 0; i < outline.size(); ++i) {
        if (!dropped.at(i))
            position.insert(edgeKey(outline.at(i).from, outline.at(i).to), i);
    }
    for (int i = count; i < outline.size(); ++i) {
        const int reverse = position.value(edgeKey(outline.at(i).to, outline.at(i).from), -1);
        if (!dropped.at(i) && reverse >= 0 && !dropped.at(reverse)) {
            dropped[i] = true;
            dropped[reverse] = true;
        }
    }
    QVector<geometry3D::IndexEdge> kept;
    for (int i = 0; i < outline.size(); ++i) {
        if (!dropped.at(i))
            kept.append(outline.at(i));
    }
    outline = kept;
    return true;
}

// Closes the tiny corners of the outline (region on the left about the face normal) with
// triangles of their own and joins their neighbours by one edge, until none is left: a plane
// that passes next to a vertex leaves such corners in the cut, and the mesher refuses
// triangles of almost no area. Edge pairs that cancel each other afterwards go.
void closeTinyCorners(QVector<geometry3D::IndexEdge>& outline, const Surface& part,
    const geometry3D::Point& faceNormal, QVector<geometry3D::triangle>& cap)
{
    while (closeTinyCornersOnce(outline, part, faceNormal, cap)) { }
}

// The triangles that close the part's open boundary in the plane, facing along faceNormal;
// none when the part has no more than two open sides or none of them lies in the plane.
// failed is set when the boundary in the plane could not be triangulated.
QVector<geometry3D::triangle> capTriangles(const Surface& part, const geometry3D::Plane& plane,
    const geometry3D::Point& faceNormal, bool& failed)
{
    QVector<Surface::Edge> open;
    part.getOpenEdges(open);
    if (open.size() <= 2)
        return {};
    QVector<geometry3D::IndexEdge> outline;
    for (const Surface::Edge& edge : qAsConst(open)) {
        if (plane.side(*part.getVertex(int(edge.first)), partTolerance)
                == geometry3D::Plane::OnPlane
            && plane.side(*part.getVertex(int(edge.second)), partTolerance)
                == geometry3D::Plane::OnPlane)
            outline.append(geometry3D::IndexEdge(edge.second, edge.first));
    }
    if (outline.isEmpty())
        return {};
    QVector<geometry3D::triangle> cap;
    closeTinyCorners(outline, part, faceNormal, cap);
    if (outline.isEmpty())
        return cap;
    geometry3D::MeshGenerator generator;
    QVector<geometry3D::IndexTriangle> triangles;
    QVector<geometry3D::Point> points;
    if (!generator.triangulatePoints(outline.constData(), outline.size(), part.getVertex(0),
            partTolerance, triangles, points, &faceNormal)) {
        failed = true;
        return {};
    }
    for (const geometry3D::IndexTriangle& t : qAsConst(triangles))
        cap.append(geometry3D::triangle(points.at(t.a), points.at(t.b), points.at(t.c)));
    return cap;
}

// The part closed by the cap: the cap triangles first, then the part's own; null when it
// could not be made.
Surface* cappedPart(const Surface& part, const QVector<geometry3D::triangle>& cap)
{
    TriangleBuffer buffer;
    for (const geometry3D::triangle& t : cap)
        buffer.add(t);
    buffer.addAll(part);
    Surface* capped = buffer.create(part.getID());
    if (capped)
        takeOver(*capped, part.getName(), part);
    return capped;
}

void replaceInList(QList<Surface*>& list, Surface* old, Surface* replacement)
{
    list[list.indexOf(old)] = replacement;
    delete old;
}

QString partName(const Surface& source, int number)
{
    const QString part = QStringLiteral("Part %1").arg(number);
    return source.getName().isEmpty() ? part
                                      : QStringLiteral("%1 - %2").arg(source.getName(), part);
}

// The part's key: its minimum corner, each coordinate with four decimals padded on the left
// with '0' to 12 characters, joined by '#'.
QString cornerKey(const geometry3D::Point& corner)
{
    const auto coordinate = [](double value) {
        return QString::number(value, 'f', 4).rightJustified(12, QLatin1Char('0'));
    };
    return coordinate(corner.x) + QLatin1Char('#') + coordinate(corner.y) + QLatin1Char('#')
        + coordinate(corner.z);
}

geometry3D::Point minimumCorner(
    const Surface& surface, const QVector<geometry3D::TriangleIndex>& triangles)
{
    geometry3D::BoundingBox box;
    for (const geometry3D::TriangleIndex t : triangles) {
        const Surface::Triangle& corners = surface.getTriangles().at(int(t));
        for (int i = 0; i < 3; ++i)
            box.extend(*surface.getVertex(int(corners.corner(i))));
    }
    return box.minPoint();
}

// The index of the first point closer than the distance, or -1.
int findPointInList(
    const QVector<geometry3D::Point>& points, const geometry3D::Point& point, double distance)
{
    for (int i = 0; i < points.size(); ++i) {
        if (points.at(i).distance(point) < distance)
            return i;
    }
    return -1;
}

} // namespace

bool cutByPlane(Surface* surface, const geometry3D::Plane& plane, QList<Surface*>& result, bool cap,
    bool split, double tolerance)
{
    if (!surface || !plane.intersectsBox(surface->getBoundingBox()))
        return false;

    TriangleBuffer above;
    TriangleBuffer below;
    bool droppedInPlane = false;
    const auto addBySide = [&](const geometry3D::triangle& t) {
        const int side = plane.side(t.centroid(), tolerance);
        if (side == geometry3D::Plane::Above)
            above.add(t);
        else if (side == geometry3D::Plane::Below)
            below.add(t);
    };
    QVector<geometry3D::triangle> pieces;
    for (int i = 0; i < surface->getTriangleCount(); ++i) {
        const geometry3D::triangle t = triangleOf(*surface, i);
        switch (plane.classifyTriangle(t, false, tolerance)) {
        case geometry3D::Plane::Above:
            above.add(t);
            break;
        case geometry3D::Plane::Below:
            below.add(t);
            break;
        case geometry3D::Plane::OnPlane:
            droppedInPlane = true;
            break;
        default:
            if (!geometry3D::splitTriangleByPlane(t, plane, pieces, tolerance))
                pieces = {t};
            for (const geometry3D::triangle& piece : qAsConst(pieces))
                addBySide(piece);
            break;
        }
    }
    if (above.isEmpty() || below.isEmpty())
        return false;

    // The parts are collected apart, so that a failure leaves the result list as it was.
    QList<Surface*> parts;
    Surface* part1 = above.create(surface->getID() + QStringLiteral(":1"));
    if (!part1)
        return false;
    takeOver(*part1, partName(*surface, 1), *surface);
    parts.append(part1);
    Surface* part2 = below.create(surface->getID() + QStringLiteral(":2"));
    if (!part2) {
        qDeleteAll(parts);
        return false;
    }
    takeOver(*part2, partName(*surface, 2), *surface);
    parts.append(part2);

    if (cap) {
        bool failed = false;
        const QVector<geometry3D::triangle> cap1
            = capTriangles(*part1, plane, plane.normal * -1.0, failed);
        if (!cap1.isEmpty()) {
            if (Surface* capped = cappedPart(*part1, cap1))
                replaceInList(parts, part1, capped);
        }
        QVector<geometry3D::triangle> cap2;
        if (droppedInPlane || cap1.isEmpty()) {
            cap2 = capTriangles(*part2, plane, plane.normal, failed);
        } else {
            for (const geometry3D::triangle& t : cap1)
                cap2.append(geometry3D::triangle(t.a, t.c, t.b));
        }
        // Without cap triangles of its own, part 2 has at most two open sides: it stays as cut.
        if (!cap2.isEmpty()) {
            if (Surface* capped = cappedPart(*part2, cap2))
                replaceInList(parts, part2, capped);
        }
        // A closed surface must give closed parts: a cap that could not be made, or that left
        // a gap, fails the cut rather than hand back open parts.
        int code = 0;
        if (failed
            || (surface->isClosedShell(code)
                && !std::all_of(parts.cbegin(), parts.cend(),
                    [&code](const Surface* part) { return part->isClosedShell(code); }))) {
            qDeleteAll(parts);
            return false;
        }
    }
    result = parts;

    if (split) {
        QList<Surface*> splitResult;
        for (Surface* part : qAsConst(result)) {
            int code = 0;
            QList<Surface*> connected;
            if (part->isClosedShell(code))
                splitIntoConnectedParts(part, connected);
            if (connected.isEmpty()) {
                splitResult.append(part);
            } else {
                splitResult.append(connected);
                delete part;
            }
        }
        result = splitResult;
    }

    // The new surfaces have their boxes and normals from setTriangles.
    for (Surface* part : qAsConst(result)) {
        if (surface->getFaceCount() > 0)
            part->computeFaces(faceAngle);
        if (surface->getEdgeCount() > 0)
            part->computeEdges();
    }
    return true;
}

bool cutByPlanes(Surface* surface, const QList<geometry3D::Plane>& planes, QList<Surface*>& result,
    bool cap, bool split)
{
    if (!surface || planes.isEmpty())
        return false;
    bool cut = false;
    QList<Surface*> pieces {surface};
    for (const geometry3D::Plane& plane : planes) {
        // A NaN length (a plane made from a zero normal) is skipped too.
        if (!(plane.normal.length() > partTolerance))
            continue;
        QList<Surface*> next;
        QList<Surface*> discard;
        for (Surface* piece : qAsConst(pieces)) {
            QList<Surface*> parts;
            if (cutByPlane(piece, plane, parts, cap, split, partTolerance)) {
                if (piece != surface)
                    discard.append(piece);
                next.append(parts);
                cut = true;
            } else if (!next.contains(piece)) {
                next.append(piece);
            }
        }
        pieces = next;
        qDeleteAll(discard);
    }
    result.append(pieces);
    return cut;
}

void collectConnectedTriangles(const Surface& surface, geometry3D::TriangleIndex start,
    QVector<geometry3D::TriangleIndex>& part, QVector<bool>& visited, DirectedEdgeTable& edges)
{
    if (visited.at(int(start)))
        return;
    // One frame per triangle being walked: the side it looks at next and the neighbours taken
    // across the current side that are still to be walked.
    struct Frame
    {
        geometry3D::TriangleIndex triangle;
        int side;
        QVector<geometry3D::TriangleIndex> neighbours;
        int next;
    };
    const auto enter = [&](geometry3D::TriangleIndex t, QVector<Frame>& stack) {
        visited[int(t)] = true;
        part.append(t);
        stack.append(Frame {t, 0, {}, 0});
    };
    QVector<Frame> stack;
    enter(start, stack);
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        if (frame.next < frame.neighbours.size()) {
            const geometry3D::TriangleIndex neighbour = frame.neighbours.at(frame.next++);
            if (!visited.at(int(neighbour)))
                enter(neighbour, stack);
        } else if (frame.side < 3) {
            const Surface::Triangle& t = surface.getTriangles().at(int(frame.triangle));
            const quint32 from = t.corner(frame.side);
            const quint32 to = t.corner((frame.side + 1) % 3);
            ++frame.side;
            frame.neighbours = edges.take(edgeKey(to, from));
            frame.next = 0;
        } else {
            stack.removeLast();
        }
    }
}

void splitIntoConnectedParts(Surface* surface, QList<Surface*>& result)
{
    if (!surface || surface->getTriangleCount() == 0)
        return;
    const int count = surface->getTriangleCount();
    DirectedEdgeTable edges;
    edges.reserve(count * 3);
    for (int i = 0; i < count; ++i) {
        const Surface::Triangle& t = surface->getTriangles().at(i);
        for (int side = 0; side < 3; ++side) {
            const quint32 from = t.corner(side);
            const quint32 to = t.corner((side + 1) % 3);
            if (from == to)
                break;
            edges[edgeKey(from, to)].append(geometry3D::TriangleIndex(i));
        }
    }

    // Parts with equal keys are all kept, in the order they were found.
    QMap<QString, QVector<QVector<geometry3D::TriangleIndex>>> parts;
    QVector<bool> visited(count, false);
    for (int i = 0; i < count; ++i) {
        if (visited.at(i))
            continue;
        QVector<geometry3D::TriangleIndex> part;
        collectConnectedTriangles(*surface, geometry3D::TriangleIndex(i), part, visited, edges);
        if (i == 0 && part.size() == count)
            break;
        parts[cornerKey(minimumCorner(*surface, part))].append(part);
    }

    result.clear();
    int number = 0;
    for (const QVector<QVector<geometry3D::TriangleIndex>>& sameKey : qAsConst(parts)) {
        for (const QVector<geometry3D::TriangleIndex>& part : sameKey) {
            ++number;
            TriangleBuffer buffer;
            for (const geometry3D::TriangleIndex t : part)
                buffer.add(triangleOf(*surface, int(t)));
            Surface* piece = buffer.create(
                QStringLiteral("%1:%2").arg(surface->getID(), QString::number(number)));
            if (!piece)
                continue;
            takeOver(*piece,
                QStringLiteral("%1.%2").arg(surface->getName(), QString::number(number)), *surface);
            result.append(piece);
        }
    }
    if (result.size() == 1) {
        delete result.takeFirst();
    }
}

bool intersectWithPlane(const Surface* surface, const geometry3D::Plane& plane,
    QList<geometry3D::Line>& segments, bool collect, double tolerance)
{
    if (!surface)
        return false;
    const geometry3D::Point& n = plane.normal;
    for (int i = 0; i < surface->getTriangleCount(); ++i) {
        const geometry3D::triangle t = triangleOf(*surface, i);
        const geometry3D::Point corners[3] = {t.a, t.b, t.c};
        QVector<geometry3D::Point> points;
        int firstCrossed = -1;
        for (int edge = 0; edge < 3 && points.size() < 2; ++edge) {
            const geometry3D::Point& start = corners[edge];
            const geometry3D::Point& end = corners[(edge + 1) % 3];
            const geometry3D::Point direction = end - start;
            const double along = n.dot(direction);
            if (along == 0.0)
                continue;
            const double e = (plane.d - n.dot(start)) / along;
            if (e < -tolerance || e > 1.0 + tolerance)
                continue;
            geometry3D::Point point;
            if (std::abs(e) < tolerance) {
                point = start;
            } else if (std::abs(1.0 - e) < tolerance) {
                point = end;
            } else {
                if (!collect)
                    return true;
                if (firstCrossed < 0)
                    firstCrossed = edge;
                point = start + direction * e;
            }
            if (findPointInList(points, point, tolerance) < 0)
                points.append(point);
        }
        if (points.size() != 2)
            continue;
        bool forward = true;
        if (firstCrossed >= 0) {
            forward = plane.side(corners[firstCrossed], partTolerance) == geometry3D::Plane::Above;
        } else {
            // Both points are corners on the plane. The segment runs as if they lay just
            // beyond the plane, away from the third corner, where they would be crossings.
            for (const geometry3D::Point& corner : corners) {
                const int side = plane.side(corner, partTolerance);
                if (side != geometry3D::Plane::OnPlane) {
                    forward = side == geometry3D::Plane::Below;
                    break;
                }
            }
        }
        segments.append(forward ? geometry3D::Line(points.at(0), points.at(1))
                                : geometry3D::Line(points.at(1), points.at(0)));
    }
    return !segments.isEmpty();
}

} // namespace domainGeometry3D
