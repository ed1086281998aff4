/*
 * Computes the numbers behind the measuring tool: grid snapping along edges and stations, closest
 * points between two picked entities, the summary text and in-plane axes. The functions keep no
 * state, so each result depends on the arguments alone. Snapping works on a line parameter from 0
 * to 1 that is turned back into a point at the end. The distance code first refuses pairs that
 * have no dimension, then chooses a formula by the kinds of both entities, and finally refuses
 * distances that are practically zero.
 */
#include "measureevaluation.h"

#include <domainGeometry3D/facemeasuring.h>
#include <domainGeometry3D/surface.h>

#include <geometry/triangletests.h>

#include <cmath>
#include <limits>

namespace domainGeometry3DGL {

using geometry3D::Point;

namespace {

// The foot's line parameter of p on a-b (0 at a, 1 at b); 0 for a degenerate segment.
double lineParameter(const Point& p, const Point& a, const Point& b)
{
    // The parameter is not limited to 0..1: a point before a gives a negative value and one beyond
    // b a value above 1. Callers that need a point on the segment must clamp it.
    const Point d = b - a;
    const double l2 = d.dot(d);
    return l2 > 0.0 ? (p - a).dot(d) / l2 : 0.0;
}

// Snaps the parameter t (from the anchor) on an edge of length L to the step.
double snapParameter(double t, double length, double step)
{
    if (t <= 0.0)
        return 0.0;
    if (t >= 1.0)
        return 1.0;
    // Without a usable step the point stays where its foot is, and the divisions below never see a
    // zero length or step.
    if (step <= 0.0 || length <= 0.0)
        return t;
    const double wholeSteps = std::floor(length / step);
    if (wholeSteps < 1.0)
        return t * length < length * 0.5 ? 0.0 : 1.0;
    const double remainder = length - wholeSteps * step;
    // The piece after the last whole step belongs to the far end. With length 10 and step 3 there
    // are 3 whole steps and a remainder of 1, so a t above 0.9 gives 1.
    if (t > 1.0 - remainder / length)
        return 1.0;
    // The cast truncates, which with the added 0.5 rounds the positive value to the nearest step.
    // With length 10, step 3 and t 0.5 it is int(1.67 + 0.5) = 2 steps, giving 0.6. The minimum
    // absorbs rounding errors just above 1.
    return std::min(1.0, int(t * length / step + 0.5) * step / length);
}

// A zero-length vector gives 0, which callers read as perpendicular: it passes their tests for a
// small cosine and fails those for a cosine near 1.
double cosine(const Point& u, const Point& v)
{
    const double l = u.length() * v.length();
    return l > 0.0 ? u.dot(v) / l : 0.0;
}

// The distance of the segment a-b to the face with the closest points; 0 when the segment
// passes through the face. Without the face's triangles, the distance to its plane from the
// segment's nearer end.
double faceToSegment(
    const MeasureEntity& face, const Point& a, const Point& b, Point& onFace, Point& onSegment)
{
    if (face.surface)
        return face.surface->distanceFaceToSegment(face.face, a, b, onFace, onSegment);
    const double sa = (a - face.point).dot(face.normal);
    const double sb = (b - face.point).dot(face.normal);
    // Ends on different sides of the plane, or one end in it, mean contact. The output points are
    // left untouched here, so callers must have set them before the call.
    if (sa * sb <= 0.0)
        return 0.0;
    onSegment = std::abs(sa) < std::abs(sb) ? a : b;
    // The sign of s is kept for the foot: subtracting normal * s leads back to the plane from
    // either side. This needs a unit normal. With ends at 2 and 5 above the plane, a is taken and
    // the result is 2.
    const double s = std::abs(sa) < std::abs(sb) ? sa : sb;
    onFace = onSegment - face.normal * s;
    return std::abs(s);
}

} // namespace

Point snapToEdgeGrid(const Point& p, const Point& start, const Point& end, double step, double* t)
{
    const double length = geometry3D::distance(start, end);
    const double r = geometry3D::distance(p, start);
    // The half is chosen by the straight distance from p to start. On an edge of length 10 with
    // step 3, a p at 8 is measured from the end: 2 rounds to one step, so the result lies at 7,
    // not at 6 or 9.
    const bool fromEnd = length > 0.0 && r / length > 0.5;
    const Point& anchor = fromEnd ? end : start;
    const Point& other = fromEnd ? start : end;
    const double s = snapParameter(lineParameter(p, anchor, other), length, step);
    // s counts from the anchor, so it is mirrored when the anchor is the end: 0.3 from the end is
    // reported as 0.7.
    if (t)
        *t = fromEnd ? 1.0 - s : s;
    return anchor + (other - anchor) * s;
}

double snapStation(double station, double step)
{
    if (step <= 0.0)
        return station;
    // For stations from 0 upward this rounds to the nearest step: 12.6 with step 5 gives int(2.52
    // + 0.5) = 3 steps, that is 15.
    return int(station / step + 0.5) * step;
}

Point snapOnSegmentFromStart(const Point& p, const Point& a, const Point& b, double step, int* type)
{
    const double length = geometry3D::distance(a, b);
    double t = lineParameter(p, a, b);
    // Parameters outside the segment skip the snapping and are brought to an end by the clamp
    // below. With length 10 and step 3, t 0.95 lies beyond 9 and goes to b, while t 0.8 rounds to
    // 3 steps and gives 0.9.
    if (t > 0.0 && t < 1.0 && step > 0.0 && length > 0.0) {
        const double wholeSteps = std::floor(length / step);
        if (wholeSteps < 1.0)
            t = t < 0.5 ? 0.0 : 1.0;
        else if (t * length > wholeSteps * step)
            t = 1.0;
        else
            t = std::min(1.0, std::floor(t * length / step + 0.5) * step / length);
    }
    t = std::max(0.0, std::min(1.0, t));
    // The type is read from the clamped parameter, so a point that snapped onto an end also counts
    // as a vertex.
    if (type)
        *type = (t <= 0.0 || t >= 1.0) ? 1 : 4;
    return a + (b - a) * t;
}

MeasureDistance measureDistance(
    const MeasureEntity& first, const MeasureEntity& current, bool sameEntity)
{
    using Kind = MeasureEntity::Kind;
    MeasureDistance result;
    // Both points start at the picked positions, and the branches below replace just the ones they
    // compute.
    Point q = first.point;
    Point e = current.point;
    double d = 0.0;
    const Point currentEdge = current.edgeEnd - current.edgeStart;
    const Point firstEdge = first.edgeEnd - first.edgeStart;

    if ((first.kind == Kind::FaceKind || first.kind == Kind::EdgeKind) && sameEntity
        && first.kind == current.kind)
        return result;
    // A cosine above 0.999962 means within about half a degree. Such an edge stands on the face
    // like its normal, so there is no perpendicular distance to show.
    if (first.kind == Kind::FaceKind && current.kind == Kind::EdgeKind
        && std::abs(cosine(currentEdge, first.normal)) > 0.999962)
        return result;
    if (current.kind == Kind::FaceKind && first.kind == Kind::FaceKind
        && std::abs(first.normal.dot(current.normal)) < 0.009)
        return result;
    if (current.kind == Kind::FaceKind && first.kind == Kind::EdgeKind
        && std::abs(cosine(firstEdge, current.normal)) > 0.999962)
        return result;

    const auto toPlane
        = [](const Point& p, const Point& inPlane, const Point& normal, Point& foot) {
              const double s = (p - inPlane).dot(normal);
              foot = p - normal * s;
              return s;
          };

    if (first.kind == Kind::FaceKind) {
        if (current.kind == Kind::FaceKind && !current.planar)
            return result;
        // An edge within about 0.6 degrees of parallel to the face has nearly the same distance
        // everywhere, so it is measured at the cursor's point e. Other edges need the search for
        // the closest end or triangle.
        if (current.kind == Kind::EdgeKind && first.planar
            && std::abs(cosine(currentEdge, first.normal)) < 0.01) {
            d = std::abs(toPlane(e, first.point, first.normal, q));
        } else if (current.kind == Kind::EdgeKind) {
            d = faceToSegment(first, current.edgeStart, current.edgeEnd, q, e);
        } else if (current.kind == Kind::FaceKind
            && (!first.surface || !current.surface
                || std::abs(first.normal.dot(current.normal)) > 0.99995)) {
            d = std::abs(toPlane(e, first.point, first.normal, q));
        } else if (current.kind == Kind::FaceKind) {
            d = first.surface->distanceFaceToFace(first.face, current.surface, current.face, q, e);
        } else if (first.surface) {
            d = domainGeometry3D::distanceToFace(e, first.surface, first.face, q);
        } else {
            d = std::abs(toPlane(e, first.point, first.normal, q));
        }
    } else if (first.kind == Kind::PointKind) {
        if (current.kind == Kind::PointKind) {
            q = first.point;
            d = geometry3D::distance(q, e);
        } else if (current.kind == Kind::EdgeKind) {
            const Point foot
                = geometry3D::closestPointOnLine(first.point, current.edgeStart, current.edgeEnd);
            d = geometry3D::distance(first.point, foot);
            // Shifts the dimension along the edge so that it ends at the cursor, without changing
            // its length. For an edge on the x axis, a first point (2,3,0) and e (5,0,0), the foot
            // is (2,0,0), q becomes (5,3,0) and d is 3.
            q = first.point + (e - foot);
        } else {
            const double s = (first.point - e).dot(current.normal);
            // Here the dimension stands on the cursor's point in the face and rises along the
            // normal to the height of the first point, instead of starting at that point.
            q = e + current.normal * s;
            d = std::abs(s);
        }
    } else {
        if (current.kind == Kind::PointKind) {
            q = geometry3D::closestPointOnLine(e, first.edgeStart, first.edgeEnd);
            d = geometry3D::distance(e, q);
        } else if (current.kind == Kind::EdgeKind) {
            // This is the squared length of the cross product of both edges, and it vanishes for
            // parallel ones. Those have no single closest pair, so they are measured through the
            // cursor's point.
            const double cross2 = firstEdge.dot(firstEdge) * currentEdge.dot(currentEdge)
                - std::pow(firstEdge.dot(currentEdge), 2);
            if (cross2 < 1e-5) {
                q = geometry3D::closestPointOnLine(e, first.edgeStart, first.edgeEnd);
                d = geometry3D::distance(e, q);
            } else {
                d = std::sqrt(geometry3D::segmentSquaredDistance(
                    first.edgeStart, first.edgeEnd, current.edgeStart, current.edgeEnd, q, e));
            }
        } else {
            const double s = (first.point - e).dot(current.normal);
            if (std::abs(cosine(firstEdge, current.normal)) < 0.01) {
                q = e + current.normal * s;
                d = std::abs(s);
            } else {
                // The roles are swapped: the current entity is the face, so e receives the point
                // on the face and q the one on the first edge.
                d = faceToSegment(current, first.edgeStart, first.edgeEnd, e, q);
            }
        }
    }
    result.distance = d;
    result.onFirst = q;
    result.onCurrent = e;
    // A NaN fails the first comparison and the largest double the second, so neither can become a
    // dimension. Entities closer than 1e-5 count as touching.
    result.valid = std::abs(d) >= 1e-5 && d < std::numeric_limits<double>::max();
    return result;
}

QString summaryHtml(const MeasureSums& sums)
{
    // The texts are looked up under the handler's translation context, so the context string must
    // match the one the translations are stored under.
    const char* context = "domainGeometry3DGL::MeasureHandler";
    return QStringLiteral("<html><table cellspacing=\"2\" cellpadding=\"2\" >")
        + QStringLiteral("<tr>") + QStringLiteral("<td colspan=\"3\"><b>")
        + QCoreApplication::translate(context, "Sum of Areas and Line Segments")
        + QStringLiteral("</b></td>") + QStringLiteral("</tr>") + QStringLiteral("<tr>")
        + QStringLiteral("<td>") + QCoreApplication::translate(context, "Area")
        + QStringLiteral("</td><td><b>") + QStringLiteral("%1").arg(sums.area, 0, 'f', 2)
        + QStringLiteral("</b></td><td>m2</td>") + QStringLiteral("</tr>") + QStringLiteral("<tr>")
        + QStringLiteral("<td>") + QCoreApplication::translate(context, "Length")
        + QStringLiteral("</td><td><b>") + QStringLiteral("%1").arg(sums.length, 0, 'f', 2)
        + QStringLiteral("</b></td><td>m</td>") + QStringLiteral("</tr>")
        + QStringLiteral("</table></html>");
}

void planeAxes(const Point& n, Point& b, Point& c)
{
    // A zero vector is treated as pointing up, so callers get usable axes in that case too.
    const Point unit = n.length() > 0.0 ? n.normalized() : Point(0, 0, 1);
    if (std::abs(unit.z) >= 0.999) {
        b = Point(1, 0, 0);
        c = Point(0, 1, 0);
        return;
    }
    // A coordinate axis whose component in the normal is zero already lies in the plane. Otherwise
    // (y, -x, 0) is perpendicular to the normal and cannot be zero. For n = (0.6, 0, 0.8), b is
    // (0,1,0) and c is (-0.8, 0, 0.6).
    if (std::abs(unit.x) < 1e-6)
        b = Point(1, 0, 0);
    else if (std::abs(unit.y) < 1e-6)
        b = Point(0, 1, 0);
    else if (std::abs(unit.z) < 1e-6)
        b = Point(0, 0, 1);
    else
        b = Point(unit.y, -unit.x, 0).normalized();
    c = unit.cross(b).normalized();
}

} // namespace domainGeometry3DGL
