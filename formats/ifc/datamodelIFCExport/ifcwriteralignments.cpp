/*
 * Writes a horizontal alignment, with its gradient where one is usable, as an IFC alignment
 * product whose axis curve has a horizontal and an optional vertical part. writeAlignment first
 * enters the alignment and everything below it in m_processedElements, then asks findGradient for
 * the partner and enters that with its children too, so that writeElement passes over them later.
 * The plan segments become line, arc or transition curves, for which planAngle gives the start
 * direction and orientation the sense of turn. The gradient's polyline becomes a row of straight
 * vertical pieces measured by station.
 */
#include "ifcwriter.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectalignment.h>

#include <geometry/alignment.h>
#include <model/element.h>
#include <model/repository.h>

#include <cmath>
#include <limits>

namespace datamodelIFC {

using domainGeometry3D::ObjectAlignment;
using IfcParse::Argument;
namespace Type = Ifc4x1::Type;

namespace {

constexpr double twoPi = 2.0 * M_PI;

// The plan direction from a to b in [0, 2 pi), counter-clockwise from the x axis.
double planAngle(const geometry3D::Point& a, const geometry3D::Point& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // A near-vertical direction is answered without atan2. Two coincident points also end here and
    // get pi/2, since dy is then 0.
    if (std::abs(dx) < 1e-8)
        return dy >= 0.0 ? M_PI / 2.0 : 3.0 * M_PI / 2.0;
    // atan2 yields values from -pi to pi, so the lower half plane has to be shifted: for dx = 1
    // and dy = -1 it gives -pi/4, which becomes 7 pi/4.
    double angle = std::atan2(dy, dx);
    if (angle < 0.0)
        angle += twoPi;
    return angle;
}

// Above 0 when p lies left of the line from a to b.
double orientation(
    const geometry3D::Point& p, const geometry3D::Point& a, const geometry3D::Point& b)
{
    // This is the z part of the cross product (b - a) x (p - a). With a = (0, 0), b = (1, 0) and p
    // = (0, 1) it is 1, so p lies left; a point on the line gives 0.
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Tells a real radius from the values that stand for a straight end: zero, negative, infinite and
// NaN all fail, NaN because its comparison with 0 is false.
bool countsAsRadius(double radius)
{
    return radius > 0.0 && std::isfinite(radius);
}

} // namespace

// Looks for the gradient in two ways: by the alignment's id with ":G" appended, then among the
// alignments of type 2 in a container beside it. Returns null when neither way gives a usable one,
// and the caller then writes no vertical part.
ObjectAlignment* IfcWriter::findGradient(ObjectAlignment* alignment)
{
    const auto usable = [this](ObjectAlignment* candidate) {
        return candidate && !(m_options.visibleOnly && isVisible(candidate) < 0);
    };
    // The alignment's own model comes first; m_currentModel serves only when the project is absent
    // or knows no model for it.
    model::IModel* model
        = m_geometryProject ? m_geometryProject->getModelOfObject(alignment) : nullptr;
    if (!model)
        model = m_currentModel;
    if (model) {
        auto* byId = dynamic_cast<ObjectAlignment*>(
            model->getRepository()->getObject(alignment->getID() + QStringLiteral(":G")));
        // A hidden match by id does not end the search when only visible objects are exported; the
        // sibling container may still hold a usable gradient.
        if (usable(byId))
            return byId;
    }
    model::IContainer* parent = alignment->getParent();
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(parent->childAt(i));
        if (!container)
            continue;
        for (int k = 0; k < container->childCount(); ++k) {
            auto* candidate = dynamic_cast<ObjectAlignment*>(container->childAt(k));
            if (candidate && candidate->getAlignmentType() == 2 && usable(candidate))
                return candidate;
        }
        // Only the first geometric container beside the alignment is searched, even if it yields
        // nothing; siblings of other kinds are passed over before it.
        break;
    }
    return nullptr;
}

// Returns true only when a product was written. An alignment of a type other than 1 is refused
// before anything is marked as processed; every later refusal leaves the alignment and its
// children marked.
bool IfcWriter::writeAlignment(
    ObjectAlignment* alignment, Instance* parent, IfcFileBuilder& builder)
{
    if (alignment->getAlignmentType() != 1)
        return false;
    // Marking comes before the visibility tests, so that the parts of an alignment left out here
    // are not written as elements of their own afterwards.
    QSet<model::Element*> below;
    model::collectChildElements(alignment, below, 0);
    m_processedElements.insert(alignment);
    for (model::Element* child : qAsConst(below))
        m_processedElements.insert(child);
    if (m_options.visibleOnly && isVisible(alignment) < 0)
        return false;
    // Only the state 1 counts as visible here, while the tests for hidden objects look for a
    // negative state, so 0 satisfies neither. An empty set gives false, which means that an
    // alignment without children is not written, whatever visibleOnly says.
    const auto hasVisibleChild = [this](const QSet<model::Element*>& children) {
        for (const model::Element* child : children) {
            if (isVisible(child) == 1)
                return true;
        }
        return false;
    };
    if (!hasVisibleChild(below) || domainGeometry3D::isAlignmentChild(alignment))
        return false;

    ObjectAlignment* gradient = findGradient(alignment);
    if (gradient) {
        QSet<model::Element*> gradientChildren;
        model::collectChildElements(gradient, gradientChildren, 0);
        m_processedElements.insert(gradient);
        for (model::Element* child : qAsConst(gradientChildren))
            m_processedElements.insert(child);
        // A gradient with no visible child is dropped but stays marked as processed. The message
        // below is for the other case, where no gradient was found at all.
        if (!hasVisibleChild(gradientChildren))
            gradient = nullptr;
    } else {
        progressMessage(tr("No gradient available for alignment '%1'!").arg(alignment->getName()));
    }

    Instance* product
        = builder.createAlignment(parent, alignment->getID(), alignment->getName(), true);
    std::vector<Instance*> segments;
    for (const geometry3D::Segment& segment : alignment->getSegments()) {
        // Both end points are dereferenced below, so a segment lacking either is skipped.
        if (!segment.start || !segment.end)
            continue;
        const geometry3D::Point& start = *segment.start;
        const geometry3D::Point& end = *segment.end;
        Instance* startPoint = builder.addCartesianPoint(start.x, start.y, start.z);
        Instance* curve = nullptr;
        double direction = 0.0;
        if (segment.type == geometry3D::Segment::TypeLine) {
            direction = planAngle(start, end);
            curve = builder.add(Type::IfcLineSegment2D);
            qDebug("\nSegment: LINE");
        } else if (segment.type == geometry3D::Segment::TypeCurve && segment.center) {
            // A centre left of the chord means a counter-clockwise arc. From (1, 0) to (0, 1)
            // about (0, 0) orientation gives 1, the direction to the centre is pi, and a quarter
            // turn back gives pi/2, the tangent at the start.
            const bool ccw = orientation(*segment.center, start, end) > 0.0;
            direction = planAngle(start, *segment.center);
            if (ccw) {
                direction -= M_PI / 2.0;
                if (direction < 0.0)
                    direction += twoPi;
            } else {
                direction += M_PI / 2.0;
                if (direction > twoPi)
                    direction -= twoPi;
            }
            curve = builder.add(Type::IfcCircularArcSegment2D);
            builder.set(curve, "Radius", Argument::real(segment.radius));
            builder.set(curve, "IsCCW", Argument::boolean(ccw));
            qDebug("\nSegment: CURVE");
        } else if (segment.type == geometry3D::Segment::TypeSpiral) {
            const geometry3D::Point towards
                = segment.intersection ? *segment.intersection : geometry3D::Point(0, 0, 0);
            direction = planAngle(start, towards);
            // The start tangent runs towards the intersection point, so an intersection right of
            // the chord means the curve bends left. From (0, 0) to (10, 2) with the intersection
            // at (6, 0), orientation gives -12, hence counter-clockwise. Both ends of the spiral
            // get this one sense.
            const bool ccw
                = !segment.intersection || orientation(*segment.intersection, start, end) < 0.0;
            // An end without a countable radius is straight, which IFC expresses by leaving that
            // radius out. With no radius at either end no curve is created and the segment is
            // dropped below.
            const bool hasStart = countsAsRadius(segment.radius);
            const bool hasEnd = countsAsRadius(segment.radiusEnd);
            if (hasStart || hasEnd) {
                curve = builder.add(Type::IfcTransitionCurveSegment2D);
                if (hasStart)
                    builder.set(curve, "StartRadius", Argument::real(segment.radius));
                if (hasEnd)
                    builder.set(curve, "EndRadius", Argument::real(segment.radiusEnd));
                builder.set(curve, "IsStartRadiusCCW", Argument::boolean(ccw));
                builder.set(curve, "IsEndRadiusCCW", Argument::boolean(ccw));
                builder.set(curve, "TransitionCurveType", Argument::enumeration("CLOTHOIDCURVE"));
            }
            qDebug("\nSegment: SPIRAL");
        }
        if (!curve)
            continue;
        // The log shows degrees, whereas StartDirection below takes the angle in radians as
        // computed.
        qDebug("direction %.4f, length %.4f", direction * 180.0 / M_PI, segment.length);
        builder.set(curve, "StartPoint", IfcModelFile::ref(startPoint));
        builder.set(curve, "StartDirection", Argument::real(direction));
        builder.set(curve, "SegmentLength", Argument::real(segment.length));
        Instance* horizontal = builder.add(Type::IfcAlignment2DHorizontalSegment);
        builder.set(horizontal, "TangentialContinuity", Argument::boolean(true));
        builder.set(horizontal, "CurveGeometry", IfcModelFile::ref(curve));
        segments.push_back(horizontal);
    }
    Instance* horizontal = builder.add(Type::IfcAlignment2DHorizontal);
    builder.set(horizontal, "StartDistAlong", Argument::real(alignment->getStationStart()));
    builder.set(horizontal, "Segments", IfcModelFile::refs(segments));
    Instance* axis = builder.add(Type::IfcAlignmentCurve);
    builder.set(axis, "Horizontal", IfcModelFile::ref(horizontal));
    // The vertical part exists only with a gradient. The polyline holds vertex indices, and each
    // neighbouring pair can give one piece; the loop condition lets an empty or one-point polyline
    // pass without a piece.
    if (gradient) {
        std::vector<Instance*> pieces;
        const QVector<quint32>& polyline = gradient->getPolyline();
        for (int i = 0; i + 1 < polyline.size(); ++i) {
            const geometry3D::Point* a = gradient->getVertex(int(polyline.at(i)));
            const geometry3D::Point* b = gradient->getVertex(int(polyline.at(i + 1)));
            if (!a || !b)
                continue;
            // Stations, not plan distances, measure the piece. From station 100 at height 10 to
            // station 150 at height 12 the piece starts at 100, is 50 long and has the gradient
            // 0.04. A pair that runs backwards or has a NaN station fails the test below just like
            // one of no length.
            const double sA = gradient->getStationOfVertex(a, true);
            const double sB = gradient->getStationOfVertex(b, true);
            // A piece of no horizontal length has no gradient; the next piece goes on from
            // the same station.
            if (!(sB - sA > 0.0) || !std::isfinite((b->z - a->z) / (sB - sA)))
                continue;
            Instance* piece = builder.add(Type::IfcAlignment2DVerSegLine);
            builder.set(piece, "TangentialContinuity", Argument::boolean(true));
            builder.set(piece, "StartDistAlong", Argument::real(sA));
            builder.set(piece, "HorizontalLength", Argument::real(sB - sA));
            builder.set(piece, "StartHeight", Argument::real(a->z));
            builder.set(piece, "StartGradient", Argument::real((b->z - a->z) / (sB - sA)));
            pieces.push_back(piece);
        }
        Instance* vertical = builder.add(Type::IfcAlignment2DVertical);
        builder.set(vertical, "Segments", IfcModelFile::refs(pieces));
        builder.set(axis, "Vertical", IfcModelFile::ref(vertical));
    }
    builder.set(product, "Axis", IfcModelFile::ref(axis));
    return true;
}

} // namespace datamodelIFC
