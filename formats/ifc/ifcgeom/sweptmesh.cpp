/*
 * Sweeps polygon loops along a path of straight segments into a triangle mesh. Each segment gets a
 * frame, each path point one ring of vertices, and neighbouring rings are joined by side
 * triangles; an open path also gets a cap at each end. At an inner path point the ring lies in the
 * plane that halves the bend, where the edges of both segments must meet. Vertex c of ring i has
 * the index i * count + c, and sides and caps both build on that numbering.
 */
#include "prismmesh.h"

#include <algorithm>
#include <cmath>

namespace IfcGeom {

namespace {

constexpr size_t fewestCircleCorners = 32;
// Caps the corners however small the deflection, since each corner adds two triangles per path
// segment.
constexpr size_t mostCircleCorners = 512;
// The cosine of half the sharpest turn a mitred corner takes (about 174 degrees).
constexpr double sharpestMitre = 0.05;

} // namespace

// Corners run counterclockwise from (radius, 0) and the first is not repeated. Radius 1 with a
// deflection of 0.001 gives 71 corners; with 0.01 the formula asks for 23 and the minimum of 32
// holds.
std::vector<gp_XY> circlePolygon(double radius, double deflection)
{
    size_t n = fewestCircleCorners;
    if (deflection > 0.0 && deflection < radius) {
        const double step = 2.0 * std::acos(1.0 - deflection / radius);
        n = std::max(n, static_cast<size_t>(std::ceil(2.0 * M_PI / step)));
    }
    n = std::min(n, mostCircleCorners);
    std::vector<gp_XY> corners;
    corners.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        corners.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return corners;
}

// Returns false for a path or frame that cannot be mitred cleanly within the tolerance; result is
// assigned only on success. A closed path must come without its repeated end point.
bool sweptMesh(const std::vector<std::vector<gp_XY>>& loops, const std::vector<gp_XYZ>& path,
    bool closed, const SweepFrame& frame, double tolerance, ItemMesh& result)
{
    const size_t points = path.size();
    if (points < 2 || (closed && points < 3) || loops.empty())
        return false;
    std::vector<int> cap;
    if (!triangulateLoops(loops, cap))
        return false;
    // A closed path has one more segment, from the last point back to the first: 4 points make 4
    // segments, or 3 when open.
    const size_t segments = closed ? points : points - 1;

    // Each segment's frame: z along it, x across it, y = z x x.
    std::vector<gp_XYZ> x(segments);
    std::vector<gp_XYZ> y(segments);
    std::vector<gp_XYZ> z(segments);
    std::vector<double> length(segments);
    for (size_t k = 0; k < segments; ++k) {
        const gp_XYZ d = path[(k + 1) % points] - path[k];
        length[k] = d.Modulus();
        if (!(length[k] > tolerance))
            return false;
        z[k] = d / length[k];
    }
    // Takes the part of v at right angles to along, as a unit vector. It fails when v is zero or
    // parallel to along, where no direction across is defined.
    const auto across = [](const gp_XYZ& v, const gp_XYZ& along, gp_XYZ& out) {
        const gp_XYZ w = v - along * v.Dot(along);
        if (!(w.Modulus() > 1e-9 * v.Modulus()))
            return false;
        out = w.Normalized();
        return true;
    };
    for (size_t k = 0; k < segments; ++k) {
        if (frame.fixed || k == 0) {
            if (!across(frame.axis, z[k], x[k]))
                return false;
        } else {
            // The previous x is mirrored in the plane that halves the bend. This carries the
            // profile round without added twist and makes the edges of both segments meet in that
            // plane. The sum vanishes when the path doubles straight back.
            gp_XYZ n = z[k - 1] + z[k];
            if (!(n.Modulus() > 1e-9))
                return false;
            n.Normalize();
            if (!across(x[k - 1] - n * (2.0 * n.Dot(x[k - 1])), z[k], x[k]))
                return false;
        }
        y[k] = z[k].Crossed(x[k]);
    }

    std::vector<gp_XY> corners;
    for (const std::vector<gp_XY>& loop : loops)
        corners.insert(corners.end(), loop.begin(), loop.end());
    const size_t count = corners.size();
    // The rings, and how far each corner's edge along a segment reaches beyond the segment's
    // start (begin) and end (end) points.
    ItemMesh mesh;
    mesh.points.reserve(points * count * 3);
    std::vector<double> begin(segments * count, 0.0);
    std::vector<double> end(segments * count, 0.0);
    for (size_t i = 0; i < points; ++i) {
        const gp_XYZ& at = path[i];
        // The ends of an open path are cut square to their segment, so their begin and end reaches
        // stay 0.
        if (!closed && (i == 0 || i == points - 1)) {
            const size_t k = i == 0 ? 0 : segments - 1;
            for (const gp_XY& c : corners) {
                const gp_XYZ p = at + x[k] * c.X() + y[k] * c.Y();
                mesh.points.insert(mesh.points.end(), {p.X(), p.Y(), p.Z()});
            }
            continue;
        }
        // The segments that arrive at and leave point i. For point 0 of a closed path with 4
        // segments these are 3 and 0.
        const size_t in = (i + segments - 1) % segments;
        const size_t out = i % segments;
        gp_XYZ n = z[in] + z[out];
        if (!(n.Modulus() > 1e-9))
            return false;
        n.Normalize();
        // Both are the cosine of half the turn, 0.707 at a right-angled bend. They divide below,
        // so a value near 0 would throw the corner far out.
        const double cosIn = n.Dot(z[in]);
        const double cosOut = n.Dot(z[out]);
        if (cosIn < sharpestMitre || cosOut < sharpestMitre)
            return false;
        for (size_t c = 0; c < count; ++c) {
            const gp_XYZ arriving = x[in] * corners[c].X() + y[in] * corners[c].Y();
            const gp_XYZ leaving = x[out] * corners[c].X() + y[out] * corners[c].Y();
            // How far the edge runs past the path point to reach the halving plane. On a
            // right-angled bend, a corner 0.1 to the inside gets reachIn = -0.1 and reachOut =
            // 0.1: it stops short and starts late.
            const double reachIn = -n.Dot(arriving) / cosIn;
            const double reachOut = -n.Dot(leaving) / cosOut;
            const gp_XYZ p = at + arriving + z[in] * reachIn;
            // Both edges must reach the same vertex. They may not with a fixed axis, or where a
            // closed path returns to its start with its frame twisted.
            if ((at + leaving + z[out] * reachOut - p).Modulus() > tolerance)
                return false;
            end[in * count + c] = reachIn;
            begin[out * count + c] = reachOut;
            mesh.points.insert(mesh.points.end(), {p.X(), p.Y(), p.Z()});
        }
    }
    for (size_t k = 0; k < segments; ++k) {
        for (size_t c = 0; c < count; ++c) {
            // What the two mitres leave of the edge: a segment of length 1 with end -0.1 and begin
            // 0.1 keeps 0.8. At zero or below, the side would fold over itself.
            if (!(length[k] + end[k * count + c] - begin[k * count + c] > tolerance))
                return false;
        }
    }

    // Sides as a prism's between neighbouring rings, the caps at the ends of an open path.
    const bool outerTurns = signedArea(loops.front()) < 0.0;
    const int size = static_cast<int>(count);
    std::vector<int>& t = mesh.triangles;
    t.reserve(segments * count * 6 + (closed ? 0 : cap.size() * 2));
    for (size_t k = 0; k < segments; ++k) {
        const int from = static_cast<int>(k) * size;
        const int to = static_cast<int>((k + 1) % points) * size;
        int first = 0;
        for (size_t l = 0; l < loops.size(); ++l) {
            const int loopSize = static_cast<int>(loops[l].size());
            // A hole that turns the same way as the outer loop is walked backwards, so that its
            // sides face into the hole.
            const bool reversed = l > 0 && (signedArea(loops[l]) < 0.0) == outerTurns;
            for (int c = 0; c < loopSize; ++c) {
                int i = first + c;
                int j = first + (c + 1) % loopSize;
                if (reversed)
                    std::swap(i, j);
                t.insert(t.end(), {from + i, from + j, to + j, from + i, to + j, to + i});
            }
            first += loopSize;
        }
    }
    // cap indexes the corners of all loops in sequence, as a ring does. The start cap is turned
    // over to face back along the path.
    if (!closed) {
        const int last = static_cast<int>(points - 1) * size;
        for (size_t k = 0; k < cap.size(); k += 3) {
            t.insert(t.end(), {cap[k], cap[k + 2], cap[k + 1]});
            t.insert(t.end(), {last + cap[k], last + cap[k + 1], last + cap[k + 2]});
        }
    }
    // Everything above assumes an outer loop of positive area; for a negative one, sides and caps
    // flip together.
    if (outerTurns) {
        for (size_t k = 0; k < t.size(); k += 3)
            std::swap(t[k + 1], t[k + 2]);
    }
    result = std::move(mesh);
    return true;
}

} // namespace IfcGeom
