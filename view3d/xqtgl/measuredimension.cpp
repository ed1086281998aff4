/*
 * Keeps a measured distance as two movable end points plus the values derived from them, and
 * paints it. The constructor from two points and a successful fromVariantMap both end in update,
 * which sets the length, the planes and the base points. translate then moves the two points
 * alone, so the base points go on marking where the extension lines end and the end plates sit.
 * paint projects these world points through the widget and leaves the dimension unchanged.
 */
#include "measuredimension.h"

#include "xqgldrawing.h"
#include "xqglwidget.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace xqtgl {

using geometry3D::Point;

namespace {

const QString point1Key = QStringLiteral("dimensionPoint1");
const QString point2Key = QStringLiteral("dimensionPoint2");

// A dimension counts as horizontal, and gets the short label, below this height difference.
constexpr double horizontalTolerance = 0.00001;
// Plate axes are taken from the world axes for directions this close to the vertical.
constexpr double verticalCosine = 0.999;
// A direction component this small counts as zero when choosing the plate axes.
constexpr double zeroComponent = 0.000001;

// Gives the caller a point of its own, so that two dimensions do not share an extra point; an
// absent one stays null.
std::unique_ptr<Point> copyOf(const Point* point)
{
    return point ? std::make_unique<Point>(*point) : nullptr;
}

// Reads the point map under key into point. Absent is false; a coordinate that is not finite
// or lies beyond the site limit, which the point refuses, makes the whole map damaged.
bool readPoint(const QVariantMap& map, const QString& key, Point& point, bool& damaged)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd())
        return false;
    const QVariantMap pointMap = found->toMap();
    // Read into a copy, so that a refused map leaves the caller's point as it was.
    Point read = point;
    if (read.fromVariantMap(pointMap)) {
        point = read;
        return true;
    }
    // A refused map counts as damaged if it names a coordinate; one without x, y and z is treated
    // like an absent point.
    for (const char* coordinate : {"x", "y", "z"}) {
        if (pointMap.contains(QLatin1String(coordinate)))
            damaged = true;
    }
    return false;
}

} // namespace

MeasureDimension::MeasureDimension(const Point& point1, const Point& point2)
    : m_point1(point1)
    , m_point2(point2)
{
    update();
}

// Written out because the extra points are held by unique_ptr, which cannot be copied. A new
// member has to be added here and in the assignment, or copies lose it.
MeasureDimension::MeasureDimension(const MeasureDimension& other)
    : basic::ISerializable()
    , m_point1(other.m_point1)
    , m_point2(other.m_point2)
    , m_basePoint1(other.m_basePoint1)
    , m_basePoint2(other.m_basePoint2)
    , m_extraPoint1(copyOf(other.m_extraPoint1.get()))
    , m_extraPoint2(copyOf(other.m_extraPoint2.get()))
    , m_plane1(other.m_plane1)
    , m_plane2(other.m_plane2)
    , m_colour(other.m_colour)
    , m_length(other.m_length)
    , m_offset(other.m_offset)
    , m_text1(other.m_text1)
    , m_text2(other.m_text2)
{
}

MeasureDimension& MeasureDimension::operator=(const MeasureDimension& other)
{
    if (this == &other)
        return *this;
    m_point1 = other.m_point1;
    m_point2 = other.m_point2;
    m_basePoint1 = other.m_basePoint1;
    m_basePoint2 = other.m_basePoint2;
    m_extraPoint1 = copyOf(other.m_extraPoint1.get());
    m_extraPoint2 = copyOf(other.m_extraPoint2.get());
    m_plane1 = other.m_plane1;
    m_plane2 = other.m_plane2;
    m_colour = other.m_colour;
    m_length = other.m_length;
    m_offset = other.m_offset;
    m_text1 = other.m_text1;
    m_text2 = other.m_text2;
    return *this;
}

MeasureDimension::~MeasureDimension() = default;

QVariantMap MeasureDimension::toVariantMap(const QStringList& excludeKeys) const
{
    // Just the two points are stored. fromVariantMap rebuilds the length, planes and base points
    // through update, while extra points, colour, offset and texts are not part of the map.
    QVariantMap map;
    map.insert(point1Key, m_point1.toVariantMap());
    map.insert(point2Key, m_point2.toVariantMap());
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool MeasureDimension::fromVariantMap(const QVariantMap& map)
{
    bool damaged = false;
    // Both points are read into locals first, so that damage in the second does not leave the
    // first already changed. A point missing from the map keeps its present value.
    Point point1 = m_point1;
    Point point2 = m_point2;
    const bool read1 = readPoint(map, point1Key, point1, damaged);
    const bool read2 = readPoint(map, point2Key, point2, damaged);
    if (damaged || !(read1 || read2))
        return false;
    m_point1 = point1;
    m_point2 = point2;
    update();
    return true;
}

bool MeasureDimension::isDamagedMap(const QVariantMap& map)
{
    // The point is mere scratch space here; the answer comes from the flag, which either read can
    // set.
    bool damaged = false;
    Point point;
    readPoint(map, point1Key, point, damaged);
    readPoint(map, point2Key, point, damaged);
    return damaged;
}

void MeasureDimension::update()
{
    // Both normals lie along the measured direction and face each other. Points (0, 0, 0) and (3,
    // 4, 0) give length 5, with the planes built from (3, 4, 0) and (-3, -4, 0).
    const Point direction = m_point2 - m_point1;
    m_length = direction.length();
    if (m_length > 0.0) {
        m_plane1 = geometry3D::Plane(m_point1, direction);
        m_plane2 = geometry3D::Plane(m_point2, direction * -1.0);
    } else {
        // The zero normal projects every point onto itself, so translate moves such a
        // dimension freely instead of filling it with NaN.
        m_plane1 = geometry3D::Plane();
        m_plane2 = geometry3D::Plane();
    }
    // Remembered here because translate moves the points away from them later.
    m_basePoint1 = m_point1;
    m_basePoint2 = m_point2;
}

void MeasureDimension::translate(const Point& vector)
{
    // For points (0, 0, 0) and (5, 0, 0), the vector (2, 3, 0) first gives (2, 3, 0) and (7, 3,
    // 0); projection brings them back to (0, 3, 0) and (5, 3, 0). The distance is still 5, so
    // m_length needs no new value.
    m_point1 = m_plane1.projectPoint(m_point1 + vector);
    m_point2 = m_plane2.projectPoint(m_point2 + vector);
}

void MeasureDimension::setExtraPoint1(const Point& point)
{
    if (!m_extraPoint1)
        m_extraPoint1 = std::make_unique<Point>(point);
}

void MeasureDimension::setExtraPoint2(const Point& point)
{
    if (!m_extraPoint2)
        m_extraPoint2 = std::make_unique<Point>(point);
}

double MeasureDimension::endPlateHalfSize() const
{
    // Length 2 would give 0.1 and is raised to 0.2, length 6 gives 0.3, and length 10 would give
    // 0.5 and is cut to 0.4.
    return std::clamp(m_length / 20.0, 0.2, 0.4);
}

QVector<Point> MeasureDimension::endPlateCorners(const Point& base) const
{
    Point e = m_basePoint2 - m_basePoint1;
    const double length = e.length();
    // The negated test also catches a length that is NaN, which a plain comparison with zero would
    // let through to the division.
    if (!(length > 0.0))
        return {};
    e /= length;

    Point u(1, 0, 0);
    Point v(0, 1, 0);
    // Closer to the vertical than this, the x and y axes set above serve as they are, and the
    // plate lies flat.
    if (std::abs(e.z) < verticalCosine) {
        const double components[3] = {e.x, e.y, e.z};
        const Point axes[3] = {Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1)};
        // The axis of a zero component is at right angles to e and can be used directly. For e =
        // (0.6, 0.8, 0) that is z, so u = (0, 0, 1) and v is the horizontal direction across e.
        const auto zero = std::find_if(std::begin(components), std::end(components),
            [](double c) { return std::abs(c) < zeroComponent; });
        if (zero != std::end(components)) {
            u = axes[zero - std::begin(components)];
            v = e.cross(u).normalized();
        } else {
            // This u is horizontal and at right angles to e, as e.x * e.y - e.y * e.x is 0.
            // Neither component is near zero in this branch, so it can be normalized.
            u = Point(e.y, -e.x, 0).normalized();
            v = u.cross(e).normalized();
        }
    }
    const double s = endPlateHalfSize();
    u *= s;
    v *= s;
    // Neighbours in this order share a side, which lets paintEndPlates join consecutive corners
    // and wrap from the last to the first.
    return {base + u + v, base - u + v, base - u - v, base + u - v};
}

void MeasureDimension::paint(xQGLWidget* widget, QPainter* painter) const
{
    if (!widget || !painter)
        return;
    // Paired with restore below, so that the pens, brush and render hint set here do not reach
    // what is painted next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    paintExtensionLine(widget, painter, m_extraPoint1.get(), m_basePoint1);
    paintExtensionLine(widget, painter, m_extraPoint2.get(), m_basePoint2);
    paintEndPlates(widget, painter);

    QPoint screen1;
    QPoint screen2;
    if (widget->segmentToScreen(m_point1, m_point2, &screen1, &screen2)) {
        const bool horizontal = std::abs(m_point2.z - m_point1.z) < horizontalTolerance;
        drawMeasureLabel(painter, Qt::yellow, screen1, m_point1, screen2, m_point2, !horizontal,
            widget->getOptions());
        drawPointMarker(painter, screen1, Qt::blue);
        drawPointMarker(painter, screen2, Qt::blue);
    }
    painter->restore();
}

void MeasureDimension::paintExtensionLine(
    xQGLWidget* widget, QPainter* painter, const Point* extraPoint, const Point& basePoint) const
{
    if (!extraPoint)
        return;
    QPoint from;
    QPoint to;
    if (!widget->segmentToScreen(*extraPoint, basePoint, &from, &to))
        return;
    // Set for each line: the marker of the first one leaves its own pen behind.
    painter->setPen(QPen(m_colour, 2, Qt::DashLine));
    painter->drawLine(from, to);
    // The marker goes on the extra point's end; the other end meets the plate at the base point.
    drawPointMarker(painter, from, Qt::blue);
}

void MeasureDimension::paintEndPlates(xQGLWidget* widget, QPainter* painter) const
{
    painter->setPen(QPen(Qt::blue, 1));
    painter->setBrush(Qt::NoBrush);
    for (const Point& base : {m_basePoint1, m_basePoint2}) {
        const QVector<Point> corners = endPlateCorners(base);
        // Corners are missing when the base points coincide, which holds for both plates, hence
        // return and not continue.
        if (corners.isEmpty())
            return;
        QPolygon outline;
        for (int k = 0; k < corners.size(); ++k) {
            const bool closing = k == corners.size() - 1;
            if (closing && outline.isEmpty())
                break;
            QPoint start;
            QPoint end;
            if (!widget->segmentToScreen(
                    corners.at(k), corners.at((k + 1) % corners.size()), &start, &end))
                continue;
            // With the whole plate in view, the first three edges leave corners 0, 1, 2 and 3 in
            // the outline, and the closing edge ends on corner 0, which is not added again.
            // drawPolygon joins the last point to the first by itself.
            if (closing) {
                if (end != outline.first())
                    outline << end;
            } else {
                if (outline.isEmpty() || start != outline.last())
                    outline << start;
                outline << end;
            }
        }
        if (outline.size() > 2)
            painter->drawPolygon(outline);
    }
}

} // namespace xqtgl
