/*
 * Turns IFC profile definitions into flat faces in the z = 0 plane, ready to be extruded, swept or
 * revolved. Kernel::profile chooses the conversion by entity type and calls itself for the parts
 * of a composite and the parent of a derived profile, while Kernel::parameterizedProfile builds
 * the dimensioned sections around the origin and leaves their placement to its caller. Except for
 * composite and derived profiles, the work comes down to closed wires, one outer and possibly some
 * holes, that planarFace turns into a face. Geometry stays in file units, and what cannot be built
 * is thrown as an IfcException.
 */
#include "kernel.h"

#include "faces.h"
#include "readers.h"

#include <ifcparse/ifc4x1types.h>
#include <ifcparse/logger.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopExp.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <utility>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::IfcEntity;
using namespace readers;

namespace {

using Outline = std::vector<std::pair<double, double>>;

// Joins the points in order by straight sides and adds the last side itself, so an outline lists
// each corner once and does not repeat the first: four points give a rectangle of four sides.
TopoDS_Wire outlineWire(const Outline& outline)
{
    BRepBuilderAPI_MakePolygon polygon;
    for (const auto& p : outline)
        polygon.Add(gp_Pnt(p.first, p.second, 0.0));
    polygon.Close();
    if (!polygon.IsDone())
        throw IfcParse::IfcException("The profile outline could not be built");
    return polygon.Wire();
}

// The outline with the corner at each point rounded by the radius of the same index (0: sharp),
// the arc tangent to both sides of the corner. A radius that does not fit the shorter side is
// reduced to fit half of it.
TopoDS_Wire roundedOutlineWire(const Outline& outline, const std::vector<double>& radii)
{
    // No positive radius means a plain polygon. An empty list passes this test too, which is how a
    // section that never calls round, such as the trapezium, gets here. The negated comparison
    // also treats NaN as sharp.
    if (std::all_of(radii.begin(), radii.end(), [](double r) { return !(r > 0.0); }))
        return outlineWire(outline);
    const size_t n = outline.size();
    // The index wraps around, so callers ask for the corner before i as i + n - 1; plain i - 1
    // would underflow at corner 0.
    const auto at = [&](size_t i) { return gp_Pnt(outline[i % n].first, outline[i % n].second, 0.0); };
    // For corner i, in is where the outline reaches the rounding, out is where it leaves it, and
    // middle is a point halfway along the arc. A sharp corner keeps in and out on the corner
    // itself and has no middle, so rounded must be checked before middle is read.
    std::vector<gp_Pnt> in(n);
    std::vector<gp_Pnt> out(n);
    std::vector<gp_Pnt> middle(n);
    std::vector<bool> rounded(n, false);
    for (size_t i = 0; i < n; ++i) {
        const gp_Pnt corner = at(i);
        in[i] = out[i] = corner;
        // A radius list shorter than the outline leaves the remaining corners sharp.
        const double radius = i < radii.size() ? radii[i] : 0.0;
        if (!(radius > 0.0))
            continue;
        const gp_Vec toPrevious(corner, at(i + n - 1));
        const gp_Vec toNext(corner, at(i + 1));
        // A side of no length has no direction, and both Angle and Normalized below raise an
        // exception on a null vector.
        if (toPrevious.Magnitude() < 1e-12 || toNext.Magnitude() < 1e-12)
            continue;
        const double angle = toPrevious.Angle(toNext);
        // When the sides fold back on each other, the tangent length below grows without bound.
        // When they run straight on, there is nothing to round and the bisector would be the sum
        // of two opposite vectors, which is null.
        if (angle < 1e-6 || angle > M_PI - 1e-6)
            continue;
        // The distance from the corner to the points where the arc touches the sides. At a right
        // angle tan(45 degrees) is 1, so a radius of 10 touches 10 away from the corner; a sharper
        // corner pushes the points further out.
        double tangent = radius / std::tan(angle / 2.0);
        // Each corner may use at most half of a side, so the roundings at both ends of one side
        // cannot overlap. On a side of 12, two right-angled corners of radius 10 are cut back to 6
        // each and meet in its middle.
        tangent = std::min(tangent, 0.5 * std::min(toPrevious.Magnitude(), toNext.Magnitude()));
        // The radius that belongs to the possibly shortened tangent length; with the requested
        // radius the middle point would not lie on an arc tangent to both sides.
        const double r = tangent * std::tan(angle / 2.0);
        const gp_Vec bisector = (toPrevious.Normalized() + toNext.Normalized()).Normalized();
        in[i] = corner.Translated(toPrevious.Normalized() * tangent);
        out[i] = corner.Translated(toNext.Normalized() * tangent);
        // The arc's centre lies r / sin(angle / 2) from the corner along the bisector, and the arc
        // passes r closer than that. For a right angle and r = 10 this is 14.14 - 10 = 4.14 from
        // the corner.
        middle[i] = corner.Translated(bisector * (r / std::sin(angle / 2.0) - r));
        rounded[i] = true;
    }
    // Edges go in by running order, the arc of corner i and then the side to corner i + 1, because
    // MakeWire connects each new edge to the wire built so far.
    BRepBuilderAPI_MakeWire wire;
    for (size_t i = 0; i < n; ++i) {
        if (rounded[i]) {
            GC_MakeArcOfCircle arc(in[i], middle[i], out[i]);
            if (!arc.IsDone())
                throw IfcParse::IfcException("A rounded corner of the profile could not be built");
            wire.Add(BRepBuilderAPI_MakeEdge(arc.Value()).Edge());
        }
        const gp_Pnt& next = in[(i + 1) % n];
        // Where two roundings meet in the middle of a side nothing straight is left between them,
        // and an edge between coincident points cannot be built.
        if (out[i].Distance(next) > 1e-12)
            wire.Add(BRepBuilderAPI_MakeEdge(out[i], next).Edge());
    }
    if (!wire.IsDone())
        throw IfcParse::IfcException("The rounded profile outline could not be built");
    return wire.Wire();
}

// A circle around the origin, or an ellipse when semiAxis2 is positive, with radius as the half
// axis along x and semiAxis2 along y. The default of 0 is what selects the circle.
TopoDS_Wire circleWire(double radius, double semiAxis2 = 0.0)
{
    const gp_Ax2 axes(gp_Pnt(), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    // gp_Elips requires its major radius to be no smaller than its minor one. For half axes 2 and
    // 5 the third case therefore passes 5 as the major radius and turns the axes a quarter, so
    // that the long axis still lies along y.
    BRepBuilderAPI_MakeEdge edge = semiAxis2 <= 0.0 ? BRepBuilderAPI_MakeEdge(gp_Circ(axes, radius))
                                   : radius >= semiAxis2
                                       ? BRepBuilderAPI_MakeEdge(gp_Elips(axes, radius, semiAxis2))
                                       : BRepBuilderAPI_MakeEdge(gp_Elips(gp_Ax2(gp_Pnt(), gp_Dir(0, 0, 1), gp_Dir(0, 1, 0)), semiAxis2, radius));
    if (!edge.IsDone())
        throw IfcParse::IfcException("The profile's curve could not be built");
    BRepBuilderAPI_MakeWire wire(edge.Edge());
    if (!wire.IsDone())
        throw IfcParse::IfcException("The profile's curve could not be built");
    return wire.Wire();
}

// A rectangle centred on the origin with corners rounded by radius (0: sharp).
TopoDS_Wire rectangleWire(double x, double y, double radius)
{
    const double hx = x / 2.0;
    const double hy = y / 2.0;
    if (radius <= 0.0)
        return outlineWire({{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}});
    // The radius is limited to half the shorter side. A 4 by 10 rectangle with radius 3 gets r =
    // 2, its short sides shrink to nothing and line leaves them out, which makes a slot with round
    // ends.
    const double r = std::min(radius, std::min(hx, hy));
    // How far the middle of a corner's arc lies inside the rectangle, along x and y alike: r - r *
    // cos(45 degrees). For r = 10 that is 2.93.
    const double c = r * (1.0 - std::sqrt(0.5));
    BRepBuilderAPI_MakeWire wire;
    // Checks the edge before taking it, so that a failure surfaces as an IfcException with a
    // readable text instead of the library's own exception.
    const auto add = [&](BRepBuilderAPI_MakeEdge&& edge) {
        if (!edge.IsDone())
            throw IfcParse::IfcException("The rounded rectangle could not be built");
        wire.Add(edge.Edge());
    };
    const auto line = [&](double x1, double y1, double x2, double y2) {
        if (std::hypot(x2 - x1, y2 - y1) > 1e-12)
            add(BRepBuilderAPI_MakeEdge(gp_Pnt(x1, y1, 0), gp_Pnt(x2, y2, 0)));
    };
    const auto arc = [&](double x1, double y1, double xm, double ym, double x2, double y2) {
        GC_MakeArcOfCircle make(gp_Pnt(x1, y1, 0), gp_Pnt(xm, ym, 0), gp_Pnt(x2, y2, 0));
        if (!make.IsDone())
            throw IfcParse::IfcException("The rounded rectangle could not be built");
        add(BRepBuilderAPI_MakeEdge(make.Value()));
    };
    // Counter-clockwise from the bottom side, each piece starting at the exact point where the one
    // before it ended, so that the wire stays connected.
    line(-hx + r, -hy, hx - r, -hy);
    arc(hx - r, -hy, hx - c, -hy + c, hx, -hy + r);
    line(hx, -hy + r, hx, hy - r);
    arc(hx, hy - r, hx - c, hy - c, hx - r, hy);
    line(hx - r, hy, -hx + r, hy);
    arc(-hx + r, hy, -hx + c, hy - c, -hx, hy - r);
    line(-hx, hy - r, -hx, -hy + r);
    arc(-hx, -hy + r, -hx + c, -hy + c, -hx + r, -hy);
    if (!wire.IsDone())
        throw IfcParse::IfcException("The rounded rectangle could not be built");
    return wire.Wire();
}

// Adds an error naming the profile to the shared planarFace, in the plane z = 0 with the normal
// along +z. The qualified call inside reaches the function of the IfcGeom namespace, not this
// overload.
TopoDS_Face planarFace(const TopoDS_Wire& outer, const std::vector<TopoDS_Wire>& inner, const IfcEntity* profile)
{
    const TopoDS_Face face = IfcGeom::planarFace(gp_Pln(gp_Pnt(), gp_Dir(0, 0, 1)), outer, inner);
    if (face.IsNull())
        fail(profile, "The profile's curves bound no face");
    return face;
}

// The outline of a closed profile, closed where the file leaves it open. A polyline that does
// not come back to its first point is closed by a side from its last point to its first: the
// profile declares its outline closed, and writers leave out the repeated point or miss it by a
// little. Any other curve is closed by a straight side when its ends lie within `reach` of each
// other (file units); further apart they fail, with the gap named. Every closing is logged with
// its gap in millimetres (`millimetres` per file unit).
TopoDS_Wire closedOutline(const TopoDS_Wire& outline, const IfcEntity* curve, const IfcEntity* profile, double reach,
                          double millimetres)
{
    if (outline.Closed())
        return outline;
    TopoDS_Vertex first;
    TopoDS_Vertex last;
    // The two free ends of the open wire. They can come back null when the wire has no clear ends,
    // and then there is nothing to join.
    TopExp::Vertices(outline, first, last);
    if (first.IsNull() || last.IsNull())
        fail(profile, "The profile's curve is not closed");
    const double gap = BRep_Tool::Pnt(first).Distance(BRep_Tool::Pnt(last));
    std::ostringstream text;
    text << gap * millimetres << " mm";
    // With a reach of 0.1, a composite curve whose gap is 0.05 goes on to be closed and one with a
    // gap of 0.5 fails, while a polyline with the same gap of 0.5 is still closed.
    if (!curve->is(Type::IfcPolyline) && gap > reach)
        fail(profile, "The profile's curve is not closed: its ends lie " + text.str() + " apart");
    BRepBuilderAPI_MakeWire closed(outline);
    // The side is built on the wire's own end vertices, not on new points, so it shares them and
    // the result is closed in topology as well as in position.
    closed.Add(BRepBuilderAPI_MakeEdge(last, first));
    if (!closed.IsDone() || !closed.Wire().Closed())
        fail(profile, "The profile's curve could not be closed across its gap of " + text.str());
    IfcParse::Logger::message(IfcParse::Logger::Warning,
                              "The open outline of the profile was closed from its last point to its first, "
                                  + text.str() + " apart",
                              curve);
    return closed.Wire();
}

// Reads a required dimension in file units. Written as a negated comparison so that NaN is refused
// along with zero and negative values.
double positive(const IfcEntity* profile, const char* name)
{
    const double value = profile->getDouble(name);
    if (!(value > 0.0))
        fail(profile, std::string(name) + " must be positive");
    return value;
}

} // namespace

// Each level holds a depth of the kernel, whose Depth guard stops the conversion past its limit.
// NOLINTNEXTLINE(misc-no-recursion)
TopoDS_Shape Kernel::profile(const IfcEntity* profile)
{
    Depth depth(*this, profile);
    if (!profile)
        fail(profile, "Missing profile");
    if (profile->is(Type::IfcArbitraryClosedProfileDef)) {
        // Used for the outer curve and the voids alike, so both follow the same closing rule. The
        // reach is ten times the precision, and lengthUnit_, metres per file unit, times 1000
        // gives the millimetres for the message.
        const auto outline = [&](const IfcEntity* curve) {
            return closedOutline(wire(curve), curve, profile, 10.0 * precision(), lengthUnit_ * 1000.0);
        };
        std::vector<TopoDS_Wire> inner;
        if (profile->is(Type::IfcArbitraryProfileDefWithVoids)) {
            for (const IfcEntity* curve : profile->getEntities("InnerCurves"))
                inner.push_back(outline(curve));
        }
        return planarFace(outline(profile->getEntity("OuterCurve")), inner, profile);
    }
    // The parts stay separate faces in one compound and are not fused. An extrusion takes such a
    // compound as it is, but the sweeps that ask for a single face refuse it.
    if (profile->is(Type::IfcCompositeProfileDef)) {
        TopoDS_Compound compound;
        BRep_Builder builder;
        builder.MakeCompound(compound);
        for (const IfcEntity* part : profile->getEntities("Profiles"))
            builder.Add(compound, this->profile(part));
        return compound;
    }
    // The parent may be of any kind handled here, including another derived profile, and its own
    // placement is already applied before the operator maps it.
    if (profile->is(Type::IfcDerivedProfileDef))
        return transformed(this->profile(profile->getEntity("ParentProfile")),
                           transformation(profile->getEntity("Operator")));
    // The section comes back centred on the origin, so its placement is applied here, once for all
    // the parameterized kinds; without a Position it stays where it is.
    if (profile->is(Type::IfcParameterizedProfileDef)) {
        const TopoDS_Shape shape = parameterizedProfile(profile);
        const IfcEntity* position = optionalEntity(profile, "Position");
        return position ? transformed(shape, gp_GTrsf(placement(position))) : shape;
    }
    fail(profile, "Unsupported profile " + profile->typeName());
}

// Rectangles, circles and ellipses return their face at once. The other sections only fill outline
// and radii and share the last line, which rounds the corners and builds the face. Their size
// checks run before the corners are laid out, since a web or flange that does not fit would make
// the polygon cross itself.
TopoDS_Shape Kernel::parameterizedProfile(const IfcEntity* profile)
{
    // The test matches subtypes as well, so rounded and hollow rectangles are handled in this
    // branch.
    if (profile->is(Type::IfcRectangleProfileDef)) {
        const double x = positive(profile, "XDim");
        const double y = positive(profile, "YDim");
        const double radius = profile->is(Type::IfcRoundedRectangleProfileDef) ? positive(profile, "RoundingRadius") : 0.0;
        std::vector<TopoDS_Wire> inner;
        if (profile->is(Type::IfcRectangleHollowProfileDef)) {
            const double t = positive(profile, "WallThickness");
            // The walls on both sides must leave a hole: in a 100 by 60 section a wall of 5 leaves
            // 90 by 50, while a wall of 30 leaves no height and is refused.
            if (2.0 * t >= std::min(x, y))
                fail(profile, "The wall is thicker than the profile");
            inner.push_back(rectangleWire(x - 2.0 * t, y - 2.0 * t, optionalDouble(profile, "InnerFilletRadius", 0.0)));
            return planarFace(rectangleWire(x, y, optionalDouble(profile, "OuterFilletRadius", 0.0)), inner, profile);
        }
        return planarFace(rectangleWire(x, y, radius), inner, profile);
    }
    if (profile->is(Type::IfcCircleProfileDef)) {
        const double r = positive(profile, "Radius");
        std::vector<TopoDS_Wire> inner;
        if (profile->is(Type::IfcCircleHollowProfileDef)) {
            const double t = positive(profile, "WallThickness");
            if (t >= r)
                fail(profile, "The wall is thicker than the radius");
            inner.push_back(circleWire(r - t));
        }
        return planarFace(circleWire(r), inner, profile);
    }
    if (profile->is(Type::IfcEllipseProfileDef))
        return planarFace(circleWire(positive(profile, "SemiAxis1"), positive(profile, "SemiAxis2")), {}, profile);

    // The steel sections as polygons around the centre of their bounding box, their corners
    // rounded by the fillet and edge radii.
    Outline outline;
    // Runs parallel to outline: radii[i] belongs to the corner outline[i].
    std::vector<double> radii;
    const auto radius = [&](const char* name) { return optionalDouble(profile, name, 0.0); };
    // Sets the radius of the listed corners, given as 0-based positions in outline. It must be
    // called after outline is filled, since it sizes radii from it; corners set by earlier calls
    // keep their values.
    const auto round = [&](std::initializer_list<size_t> corners, double r) {
        radii.resize(outline.size(), 0.0);
        for (size_t corner : corners)
            radii[corner] = r;
    };
    if (profile->is(Type::IfcIShapeProfileDef)) {
        // w, d and tw are half sizes because the section is symmetric about both axes, while the
        // flange thickness tf stays whole.
        const double w = positive(profile, "OverallWidth") / 2.0;
        const double d = positive(profile, "OverallDepth") / 2.0;
        const double tw = positive(profile, "WebThickness") / 2.0;
        const double tf = positive(profile, "FlangeThickness");
        if (tw >= w || 2.0 * tf >= 2.0 * d)
            fail(profile, "The web or the flanges do not fit the section");
        // Counter-clockwise from the bottom left corner. With a width of 100, depth of 200, web of
        // 10 and flanges of 15, corner 2 is (50, -85), the inner edge of the flange tip, and
        // corner 3 is (5, -85), where the web meets the flange.
        outline = {{-w, -d}, {w, -d}, {w, -d + tf}, {tw, -d + tf}, {tw, d - tf}, {w, d - tf},
                   {w, d}, {-w, d}, {-w, d - tf}, {-tw, d - tf}, {-tw, -d + tf}, {-w, -d + tf}};
        round({3, 4, 9, 10}, radius("FilletRadius"));
        round({2, 5, 8, 11}, radius("FlangeEdgeRadius"));
    } else if (profile->is(Type::IfcAsymmetricIShapeProfileDef)) {
        const double bw = positive(profile, "BottomFlangeWidth") / 2.0;
        const double d = positive(profile, "OverallDepth") / 2.0;
        const double tw = positive(profile, "WebThickness") / 2.0;
        const double bt = positive(profile, "BottomFlangeThickness");
        const double w = positive(profile, "TopFlangeWidth") / 2.0;
        // A top flange without its own thickness takes that of the bottom one. A given value has
        // not been checked for its sign, hence the extra test below.
        const double t = optionalDouble(profile, "TopFlangeThickness", bt);
        if (tw >= bw || tw >= w || !(t > 0.0) || bt + t >= 2.0 * d)
            fail(profile, "The web or the flanges do not fit the section");
        outline = {{-bw, -d}, {bw, -d}, {bw, -d + bt}, {tw, -d + bt}, {tw, d - t}, {w, d - t},
                   {w, d}, {-w, d}, {-w, d - t}, {-tw, d - t}, {-tw, -d + bt}, {-bw, -d + bt}};
        round({3, 10}, radius("BottomFlangeFilletRadius"));
        round({4, 9}, radius("TopFlangeFilletRadius"));
        round({2, 11}, radius("BottomFlangeEdgeRadius"));
        round({5, 8}, radius("TopFlangeEdgeRadius"));
    } else if (profile->is(Type::IfcTrapeziumProfileDef)) {
        const double bottom = positive(profile, "BottomXDim");
        const double top = positive(profile, "TopXDim");
        const double y = positive(profile, "YDim") / 2.0;
        const double offset = profile->getDouble("TopXOffset");
        // With the bottom side starting at x = 0, this is the middle of the bounding box. For a
        // bottom of 100, a top of 60 and an offset of -20 the box runs from -20 to 100 and the
        // centre is 40, so the bottom lies from -40 to 60 and the top from -60 to 0. The offset
        // may be negative, so it is read without the positive check.
        const double centre = (std::min(0.0, offset) + std::max(bottom, offset + top)) / 2.0;
        outline = {{-centre, -y}, {bottom - centre, -y}, {offset + top - centre, y}, {offset - centre, y}};
    } else if (profile->is(Type::IfcLShapeProfileDef)) {
        const double depth = positive(profile, "Depth");
        // Without a width both legs are as long as the depth.
        const double width = optionalDouble(profile, "Width", depth);
        const double t = positive(profile, "Thickness");
        if (t >= depth || t >= width)
            fail(profile, "The legs are thinner than their thickness");
        const double x = width / 2.0;
        const double y = depth / 2.0;
        // The upright leg is on the left and the other along the bottom. Corner 3 is the inside
        // corner between them, 2 and 4 the inner edges of the leg tips.
        outline = {{-x, -y}, {x, -y}, {x, -y + t}, {-x + t, -y + t}, {-x + t, y}, {-x, y}};
        round({3}, radius("FilletRadius"));
        round({2, 4}, radius("EdgeRadius"));
    } else if (profile->is(Type::IfcTShapeProfileDef)) {
        const double d = positive(profile, "Depth") / 2.0;
        const double w = positive(profile, "FlangeWidth") / 2.0;
        const double tw = positive(profile, "WebThickness") / 2.0;
        const double tf = positive(profile, "FlangeThickness");
        if (tw >= w || tf >= 2.0 * d)
            fail(profile, "The web or the flange do not fit the section");
        // The web stands at the bottom with the flange on top. Corners 2 and 7 join web and
        // flange, 3 and 6 are the lower edges of the flange tips, and 0 and 1 the foot of the web.
        outline = {{-tw, -d}, {tw, -d}, {tw, d - tf}, {w, d - tf}, {w, d}, {-w, d}, {-w, d - tf}, {-tw, d - tf}};
        round({2, 7}, radius("FilletRadius"));
        round({3, 6}, radius("FlangeEdgeRadius"));
        round({0, 1}, radius("WebEdgeRadius"));
    } else if (profile->is(Type::IfcUShapeProfileDef)) {
        const double d = positive(profile, "Depth") / 2.0;
        const double w = positive(profile, "FlangeWidth") / 2.0;
        const double tw = positive(profile, "WebThickness");
        const double tf = positive(profile, "FlangeThickness");
        if (tw >= 2.0 * w || 2.0 * tf >= 2.0 * d)
            fail(profile, "The web or the flanges do not fit the section");
        // The web is on the left and the section opens towards +x, so here the web thickness is
        // whole and counted from the left side.
        outline = {{-w, -d}, {w, -d}, {w, -d + tf}, {-w + tw, -d + tf}, {-w + tw, d - tf}, {w, d - tf}, {w, d}, {-w, d}};
        round({3, 4}, radius("FilletRadius"));
        round({2, 5}, radius("EdgeRadius"));
    } else if (profile->is(Type::IfcZShapeProfileDef)) {
        const double d = positive(profile, "Depth") / 2.0;
        const double fw = positive(profile, "FlangeWidth");
        const double tw = positive(profile, "WebThickness") / 2.0;
        const double tf = positive(profile, "FlangeThickness");
        if (2.0 * tf >= 2.0 * d)
            fail(profile, "The flanges do not fit the section");
        // The bottom flange runs right from the web's left face and the top one left from its
        // right face. With a flange width of 60 and a web of 10 they span -5 to 55 and -55 to 5,
        // so the section is 110 wide.
        outline = {{-tw, -d}, {fw - tw, -d}, {fw - tw, -d + tf}, {tw, -d + tf}, {tw, d},
                   {-fw + tw, d}, {-fw + tw, d - tf}, {-tw, d - tf}};
        round({3, 7}, radius("FilletRadius"));
        round({2, 6}, radius("EdgeRadius"));
    } else if (profile->is(Type::IfcCShapeProfileDef)) {
        const double d = positive(profile, "Depth") / 2.0;
        const double w = positive(profile, "Width") / 2.0;
        const double t = positive(profile, "WallThickness");
        const double g = positive(profile, "Girth");
        // The girth must stay below half the depth so that the two lips do not meet, and above the
        // wall thickness so that a lip rises over the wall it stands on.
        if (2.0 * t >= 2.0 * w || g >= d || t >= g)
            fail(profile, "The wall or the girth do not fit the section");
        // Corners 4 to 7 are the inside corners of the wall, which is why the internal radius goes
        // to them.
        outline = {{-w, -d}, {w, -d}, {w, -d + g}, {w - t, -d + g}, {w - t, -d + t}, {-w + t, -d + t},
                   {-w + t, d - t}, {w - t, d - t}, {w - t, d - g}, {w, d - g}, {w, d}, {-w, d}};
        round({4, 5, 6, 7}, radius("InternalFilletRadius"));
    } else {
        fail(profile, "Unsupported profile " + profile->typeName());
    }
    return planarFace(roundedOutlineWire(outline, radii), {}, profile);
}

} // namespace IfcGeom
