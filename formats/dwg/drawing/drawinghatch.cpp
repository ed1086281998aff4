/*
 * Flattens the loops of a hatch into rings of points and makes either fill triangles or pattern
 * dashes from them. Both ways begin with fillRings, which keeps the rings the hatch style admits
 * and notes how deeply each is nested. meshFill then gives a ring of even depth to the mesher with
 * the rings one level deeper inside it as holes, while patternSegments cuts lines with all kept
 * rings at once and fills between paired crossings. Nesting, areas and crossings are worked out in
 * x and y; z is only carried along.
 */
#include "drawinghatch.h"

#include <geometry/meshgenerator.h>
#include <geometry/polygon3d.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace drawing {

namespace {

// Chords of the arcs of a boundary: so many per full turn.
const int chordsPerTurn = 64;
// Chords of a spline boundary edge per control point.
const int chordsPerControlPoint = 8;
// At most so many dashes are drawn for one hatch, and so many lines and dash steps are
// walked for one line family: a pattern finer than that for its area is not drawn.
const size_t maxPatternSegments = 200000;
// A double, as it is compared with a difference of floating-point line numbers that may be too
// large for an integer.
const double maxPatternLines = 100000.0;
// Counted over all lines of one family, gaps included.
const qint64 maxDashSteps = 4000000;

// The arc from its start (its end when backwards) up to its other end, which is left out.
void appendArc(const EllipseArc& arc, std::vector<Point>& ring, bool backwards = false)
{
    const double sweep = arc.end - arc.start;
    // A half turn gives 32 chords. The minimum of two keeps a middle point, so a short arc does
    // not shrink to its own chord.
    const int chords = std::max(2, int(std::ceil(std::fabs(sweep) / (2.0 * M_PI) * chordsPerTurn)));
    // The far end is left out because the next piece of the ring begins with it.
    for (int k = 0; k < chords; ++k)
        ring.push_back(
            arc.pointAt(backwards ? arc.end - sweep * k / chords : arc.start + sweep * k / chords));
}

// Compares x and y only, with an absolute tolerance.
bool samePlace(const Point& a, const Point& b)
{
    return std::fabs(a.x - b.x) <= 1e-10 && std::fabs(a.y - b.y) <= 1e-10;
}

// Whether the point lies inside the ring (even-odd rule, in x and y).
bool inside(const Point& p, const std::vector<Point>& ring)
{
    bool in = false;
    const size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = ring[i];
        const Point& b = ring[j];
        // Comparing one end strictly and the other not counts a vertex at the height of p once,
        // and it rules out level sides, so the division by b.y - a.y never meets zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Positive for a counter-clockwise ring: the unit square (0,0), (1,0), (1,1), (0,1) gives 1.
double signedArea(const std::vector<Point>& ring)
{
    double area = 0.0;
    const size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        area += (ring[j].x - ring[i].x) * (ring[j].y + ring[i].y);
    return area / 2.0;
}

struct Ring
{
    std::vector<Point> points;
    int depth = 0;
};

// The rings of the loops that take part in the fill by the hatch style, each with the number
// of rings around it.
std::vector<Ring> fillRings(const HatchData& hatch)
{
    std::vector<Ring> rings;
    for (const HatchLoop& loop : hatch.loops) {
        Ring ring;
        ring.points = loop.ring();
        // The comparison is false for a NaN area too, so such a ring is dropped along with flat
        // ones.
        if (ring.points.size() >= 3 && std::fabs(signedArea(ring.points)) > 0.0)
            rings.push_back(std::move(ring));
    }
    // Only the first point of a ring is tested, which presumes that rings do not cross. The depths
    // are settled before any ring is erased, so they count all usable rings.
    for (size_t i = 0; i < rings.size(); ++i) {
        for (size_t j = 0; j < rings.size(); ++j) {
            if (i != j && inside(rings[i].points.front(), rings[j].points))
                ++rings[i].depth;
        }
    }
    // Style 1 keeps depths 0 and 1, style 2 the outermost rings alone, and other styles keep
    // everything.
    const int deepest = hatch.style == 1 ? 1 : (hatch.style == 2 ? 0 : INT_MAX);
    rings.erase(std::remove_if(rings.begin(), rings.end(),
                    [&](const Ring& ring) { return ring.depth > deepest; }),
        rings.end());
    return rings;
}

} // namespace

Point HatchEdge::startPoint() const
{
    switch (kind) {
    case 2:
    case 3:
        // An arc is stored with end above start whichever way it runs, so a clockwise one begins
        // at its end parameter.
        return arc.pointAt(clockwise ? arc.end : arc.start);
    case 4:
        return spline.isValid() ? spline.pointAt(spline.startParam()) : Point();
    default:
        return start;
    }
}

Point HatchEdge::endPoint() const
{
    switch (kind) {
    case 2:
    case 3:
        // A full turn ends where it starts.
        if (arc.end - arc.start >= 2.0 * M_PI - 1e-12)
            return startPoint();
        return arc.pointAt(clockwise ? arc.start : arc.end);
    case 4:
        return spline.isValid() ? spline.pointAt(spline.endParam()) : Point();
    default:
        return end;
    }
}

// Each piece adds its start and leaves out its end, so pieces that meet leave no doubled point.
// The last piece is joined to the first, which closes the ring even if the ends do not meet.
std::vector<Point> HatchLoop::ring() const
{
    std::vector<Point> ring;
    if (isPolyline()) {
        const size_t count = vertices.size();
        for (size_t i = 0; i < count; ++i) {
            const Point& a = vertices[i];
            const Point& b = vertices[(i + 1) % count];
            const double bulge = i < bulges.size() ? bulges[i] : 0.0;
            // A bulge between coincident points has no chord to bend, so only the point is added.
            if (bulge != 0.0 && std::isfinite(bulge) && !samePlace(a, b)) {
                // The arc of a clockwise bulge runs from b to a.
                appendArc(bulgeArc(a, b, bulge), ring, bulge < 0.0);
            } else {
                ring.push_back(a);
            }
        }
    } else {
        for (const HatchEdge& edge : edges) {
            switch (edge.kind) {
            case 2:
            case 3:
                appendArc(edge.arc, ring, edge.clockwise);
                break;
            case 4: {
                // A spline that is not valid adds nothing, and its neighbours are joined by a
                // straight side.
                if (!edge.spline.isValid())
                    break;
                const double s = edge.spline.startParam();
                const double e = edge.spline.endParam();
                // Four control points give 32 chords.
                const int chords
                    = std::max(2, int(edge.spline.controlPoints.size()) * chordsPerControlPoint);
                for (int k = 0; k < chords; ++k)
                    ring.push_back(edge.spline.pointAt(s + (e - s) * k / chords));
                break;
            }
            default:
                ring.push_back(edge.start);
                break;
            }
        }
    }
    // Points that repeat the one before (and a last one on the first) add no side.
    std::vector<Point> result;
    for (const Point& p : ring) {
        if (result.empty() || !samePlace(result.back(), p))
            result.push_back(p);
    }
    while (result.size() > 1 && samePlace(result.back(), result.front()))
        result.pop_back();
    return result;
}

// Appends to both vectors. When a later area fails to mesh, the areas done before it remain in
// them.
bool meshFill(
    const HatchData& hatch, std::vector<Point>& points, std::vector<std::vector<int>>& triangles)
{
    const std::vector<Ring> rings = fillRings(hatch);
    if (rings.empty())
        return false;
    const Point up(0, 0, 1);
    // Of three squares nested in each other, depths 0, 1 and 2, the first is filled with the
    // second as its hole and the third is filled as an area of its own.
    for (size_t i = 0; i < rings.size(); ++i) {
        // An area: a ring at an even depth less the rings directly inside it.
        if (rings[i].depth % 2 != 0)
            continue;
        geometry3D::Polygon outer;
        for (const Point& p : rings[i].points)
            outer.points.append(p);
        // The outer ring must run counter-clockwise about the normal given to the mesher.
        if (signedArea(rings[i].points) < 0.0)
            outer.reverse();
        QVector<geometry3D::Polygon> holes;
        for (size_t j = 0; j < rings.size() && hatch.style != 2; ++j) {
            // Depth alone is not enough when several areas lie side by side; the inside test finds
            // the hole's own parent.
            if (rings[j].depth != rings[i].depth + 1
                || !inside(rings[j].points.front(), rings[i].points))
                continue;
            geometry3D::Polygon hole;
            for (const Point& p : rings[j].points)
                hole.points.append(p);
            holes.append(hole);
        }
        geometry3D::MeshGenerator mesher;
        QVector<geometry3D::IndexTriangle> meshed;
        QVector<Point> meshPoints;
        if (!mesher.triangulateWithHoles(
                outer, holes.constData(), holes.size(), meshed, meshPoints, &up))
            return false;
        // The mesher counts its points from zero for each area, so the indices are shifted by the
        // points already there.
        const int first = int(points.size());
        for (const Point& p : meshPoints)
            points.push_back(p);
        for (const geometry3D::IndexTriangle& t : meshed)
            triangles.push_back({first + t.a, first + t.b, first + t.c});
    }
    return true;
}

void patternSegments(const HatchData& hatch, std::vector<std::pair<Point, Point>>& segments)
{
    const std::vector<Ring> rings = fillRings(hatch);
    if (rings.empty())
        return;
    const double elevation = rings.front().points.front().z;
    for (const PatternLine& line : hatch.pattern) {
        // d runs along the lines and n across them. With angle 0 and offset (0.5, 2) the spacing
        // is 2, and each next line starts its dashes 0.5 further on.
        const Point d(std::cos(line.angle), std::sin(line.angle), 0.0);
        const Point n(-d.y, d.x, 0.0);
        const Point base(line.base.x, line.base.y, 0.0);
        const Point offset(line.offset.x, line.offset.y, 0.0);
        const double spacing = offset.dot(n);
        // An offset parallel to the lines never leaves the first one and would divide by zero
        // below.
        if (!std::isfinite(spacing) || std::fabs(spacing) < 1e-9)
            continue;
        double low = HUGE_VAL;
        double high = -HUGE_VAL;
        for (const Ring& ring : rings) {
            for (const Point& p : ring.points) {
                const double distance = (Point(p.x, p.y, 0.0) - base).dot(n) / spacing;
                low = std::min(low, distance);
                high = std::max(high, distance);
            }
        }
        // Written as a negation so that a NaN skips the family as well.
        if (!(std::floor(high) - std::ceil(low) <= maxPatternLines))
            continue;
        double period = 0.0;
        for (double dash : line.dashes)
            period += std::fabs(dash);
        qint64 steps = 0;
        for (double k = std::ceil(low); k <= std::floor(high); k += 1.0) {
            if (segments.size() >= maxPatternSegments)
                return;
            const Point origin = base + offset * k;
            std::vector<double> crossings;
            for (const Ring& ring : rings) {
                const size_t count = ring.points.size();
                for (size_t i = 0; i < count; ++i) {
                    const Point a(ring.points[i].x, ring.points[i].y, 0.0);
                    const Point b(
                        ring.points[(i + 1) % count].x, ring.points[(i + 1) % count].y, 0.0);
                    const double da = (a - origin).dot(n);
                    const double db = (b - origin).dot(n);
                    // A point on the line counts as below it, so a closed ring has an even number
                    // of crossings, and da - db is not zero here.
                    if ((da > 0.0) == (db > 0.0))
                        continue;
                    const Point at = a + (b - a) * (da / (da - db));
                    crossings.push_back((at - origin).dot(d));
                }
            }
            // Crossings of all rings are sorted together, so each pair bounds a stretch inside by
            // the even-odd rule.
            std::sort(crossings.begin(), crossings.end());
            const auto place = [&](double t) {
                const Point p = origin + d * t;
                return Point(p.x, p.y, elevation);
            };
            for (size_t c = 0; c + 1 < crossings.size(); c += 2) {
                const double from = crossings[c];
                const double to = crossings[c + 1];
                // A pattern without length is drawn solid, since its dashes would never move t
                // forward.
                if (line.dashes.empty() || period <= 1e-12) {
                    segments.emplace_back(place(from), place(to));
                    continue;
                }
                // The dashes repeat from the line's origin.
                double t = std::floor(from / period) * period;
                // With dashes 2 and -1 and a stretch from 7, t starts at 6: the dash 6 to 8 is cut
                // to 7 to 8, then comes a gap up to 9.
                for (size_t dash = 0;
                     t < to && segments.size() < maxPatternSegments && ++steps <= maxDashSteps;
                     dash = (dash + 1) % line.dashes.size()) {
                    const double length = line.dashes[dash];
                    const double next = t + std::fabs(length);
                    // Negative lengths are gaps, and a zero length draws nothing.
                    if (length > 0.0 && next > from)
                        segments.emplace_back(place(std::max(t, from)), place(std::min(next, to)));
                    t = next;
                }
            }
        }
    }
}

} // namespace drawing
