/*
 * Turns two points, a mode and a distance into a cutting plane and gathers the surfaces to be cut.
 * Both isValid and getPlane depend on the two defined flags, which the setters raise and the clear
 * methods drop. A valid line can still give no plane, such as an upright line in vertical mode, so
 * cutElement tests the length of the normal.
 */
#include "cuttingline.h"

#include "geometriccontainer.h"
#include "surface.h"

#include <basic/identifiers.h>

#include <cmath>

namespace domainGeometry3D {

namespace {

// Points closer than this (m) draw no line; the same holds for heights in horizontal mode.
constexpr double minimumLength = 1e-5;

} // namespace

CuttingLine::CuttingLine()
    : CuttingLine(basic::createGuid())
{
}

CuttingLine::CuttingLine(const QString& id)
    : m_id(id)
{
    reset();
}

CuttingLine::~CuttingLine() = default;

void CuttingLine::reset()
{
    m_distance = 0.0;
    m_mode = Perpendicular;
    m_relative = false;
    clearStart();
    clearEnd();
    m_objects.clear();
    m_highlighted = false;
}

void CuttingLine::copyFrom(const CuttingLine& other)
{
    m_distance = other.m_distance;
    m_mode = other.m_mode;
    m_relative = other.m_relative;
    m_comment = other.m_comment;
    setStart(other.m_start);
    setEnd(other.m_end);
    m_objects = other.m_objects;
}

void CuttingLine::collectTargetSurfaces(QSet<Surface*>& surfaces) const
{
    // The set absorbs repeats, such as a surface that is listed itself and also lies in a listed
    // container. A listed surface is taken alone, without its parts.
    for (GeometryBaseElement* object : m_objects) {
        if (auto* surface = dynamic_cast<Surface*>(object)) {
            surfaces.insert(surface);
            continue;
        }
        const auto* container = dynamic_cast<GeometricContainer*>(object);
        if (!container || !container->isComposite())
            continue;
        QList<GeometricElement*> elements;
        collectGeometricElements(container, elements);
        for (GeometricElement* element : qAsConst(elements)) {
            if (auto* surface = dynamic_cast<Surface*>(element))
                surfaces.insert(surface);
        }
    }
}

bool CuttingLine::isValid() const
{
    if (!m_startDefined || !m_endDefined)
        return false;
    if (m_mode == Horizontal)
        return std::abs(m_end.z - m_start.z) >= minimumLength;
    return m_start.distance(m_end) >= minimumLength;
}

geometry3D::Plane CuttingLine::getPlane() const
{
    if (!m_startDefined || !m_endDefined)
        return {};
    const geometry3D::Point direction = m_end - m_start;
    const double length = direction.length();
    if (length < minimumLength)
        return {};
    switch (m_mode) {
    case Perpendicular:
        // Dividing by the length makes the distance a length along the line: from (0, 0, 0) to (3,
        // 4, 0) with distance 2.5 the factor is 2.5 / 5 = 0.5 and the plane passes through (1.5,
        // 2, 0).
        return {m_start + direction * (m_distance / length), direction};
    case Vertical: {
        // A line that stands upright holds no single upright plane.
        const geometry3D::Point normal(-direction.y, direction.x, 0.0);
        if (normal.length() < minimumLength)
            return {};
        // The normal is the level part of the direction after a quarter turn, (3, 4, 0) giving
        // (-4, 3, 0). The distance plays no part.
        return {m_start, normal};
    }
    case Horizontal:
        if (std::abs(direction.z) < minimumLength)
            return {};
        // The distance runs along the slope and is no height: from (0, 0, 0) to (3, 0, 4) with
        // distance 2.5 the plane lies at height 2.
        return {m_start + direction * (m_distance / length),
            geometry3D::Point(0.0, 0.0, direction.z > 0.0 ? 1.0 : -1.0)};
    default:
        return {};
    }
}

void CuttingLine::setStart(const geometry3D::Point& point)
{
    m_start = point;
    m_startDefined = true;
}

void CuttingLine::clearStart()
{
    m_start = geometry3D::Point();
    m_startDefined = false;
}

void CuttingLine::setEnd(const geometry3D::Point& point)
{
    m_end = point;
    m_endDefined = true;
}

void CuttingLine::clearEnd()
{
    m_end = geometry3D::Point();
    m_endDefined = false;
}

} // namespace domainGeometry3D
