/*
 * Paints measured segments, faces, markers and labels over the view with a QPainter. World points
 * reach pixels through the widget's projection: triangles are first cut at the widget's near
 * plane, while edges go through its segment projection, which can reject them. drawMeasureFaces
 * combines the triangle, edge and text label helpers, and drawFoundFace puts a marker on each
 * corner it draws. Helpers that change the pen, brush or font save and restore the painter, except
 * drawPointMarker, which leaves its white pen set.
 */
#include "xqgldrawing.h"

#include <xqtgl/xqglwidget.h>

#include <basicGui/fonts.h>

#include <geometry/plane.h>
#include <geometry/polygon3d.h>
#include <geometry/triangle.h>
#include <geometry/triangletests.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace xqtgl {

namespace {

const QColor labelFill(250, 250, 250, 255);
// Classification and splitting share this tolerance, so both agree on which corners count as lying
// on the near plane.
constexpr double nearTolerance = 0.00001;
constexpr double degreesPerRadian = 57.29577951308232;

// Nothing is clipped here: the caller must already have dropped or cut whatever lies behind the
// near plane, as drawProjectedTriangles does.
void drawConvexTriangle(xQGLWidget* widget, QPainter* painter, const geometry3D::Point& a,
    const geometry3D::Point& b, const geometry3D::Point& c)
{
    const QPoint corners[3]
        = {widget->worldToScreen(a), widget->worldToScreen(b), widget->worldToScreen(c)};
    painter->drawConvexPolygon(corners, 3);
}

} // namespace

void drawPointMarker(QPainter* painter, const QPoint& point, const QColor& color)
{
    painter->setPen(QPen(color, 0));
    painter->drawLine(point + QPoint(5, 5), point);
    painter->drawLine(point + QPoint(-5, 5), point);
    painter->drawLine(point + QPoint(5, -5), point);
    painter->drawLine(point + QPoint(-5, -5), point);
    painter->setPen(QPen(Qt::white, 0));
    // Qt counts arc angles in sixteenths of a degree, so 360 * 16 = 5760 closes the circle.
    painter->drawArc(QRect(point + QPoint(-5, -5), point + QPoint(5, 5)), 0, 5760);
}

// The L in the place markers formats with the default locale: 1.5 with two decimals reads 1.50 or
// 1,50.
QString drawPointLabel(const geometry3D::Point& point, int decimals)
{
    return QStringLiteral("( %L1 / %L2 / %L3 )")
        .arg(point.x, 0, 'f', decimals)
        .arg(point.y, 0, 'f', decimals)
        .arg(point.z, 0, 'f', decimals);
}

void drawTextLabel(QPainter* painter, const QPoint& anchor, const QPoint& offset,
    const QString& text, int pointSize, const QColor& color)
{
    painter->save();
    painter->setPen(QPen(color, 0));
    const QFont font(basicGui::drawingFontFamily(), pointSize, QFont::Normal, false);
    painter->setFont(font);
    painter->setBrush(QBrush(labelFill, Qt::SolidPattern));
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The metrics are taken for the painter's device, so the box fits the text at that resolution.
    // A text of 40 by 12 pixels gets a box of 46 by 16 after the padding.
    QRect box = QFontMetrics(font, painter->device()).boundingRect(text);
    box.adjust(-3, -2, 3, 2);
    box.moveBottomLeft(anchor + offset);
    painter->drawRect(box);
    painter->drawText(box, Qt::AlignCenter, text);
    painter->restore();
}

// The differences are point 1 minus point 2 and keep their sign. From (3, 4, 0) to (0, 0, 12) the
// distance is 13 and dz is -12; the horizontal option then shows dh = 5, the other long form dx 3,
// dy 4 and a slope angle of about 67.4 degrees.
QString measureLabelText(const geometry3D::Point& world1, const geometry3D::Point& world2,
    bool longForm, const xQGLWidgetOptions& options)
{
    const int n = options.decimalPlaces();
    const double d = world1.distance(world2);
    if (!longForm)
        return QStringLiteral(" [ %L1 m ] ").arg(d, 0, 'f', n);
    const double dx = world1.x - world2.x;
    const double dy = world1.y - world2.y;
    const double dz = world1.z - world2.z;
    if (options.horizontal()) {
        return QStringLiteral(" [ %L1 m ] \n [ dh %L2 / dz %L3 ] ")
            .arg(d, 0, 'f', n)
            .arg(std::sqrt(dx * dx + dy * dy), 0, 'f', n)
            .arg(dz, 0, 'f', n);
    }
    // Coincident points have d = 0, so this return must stay ahead of the division by d below. Up
    // to 0.05 the angle is left out.
    if (d <= 0.05) {
        return QStringLiteral(" [ %L1 m ] \n [ dx %L2 / dy %L3 / dz %L4 ] ")
            .arg(d, 0, 'f', n)
            .arg(dx, 0, 'f', n)
            .arg(dy, 0, 'f', n)
            .arg(dz, 0, 'f', n);
    }
    // The slope against the horizontal plane, without sign: a segment reads the same angle upwards
    // and downwards.
    const double angle = std::abs(std::asin(dz / d)) * degreesPerRadian;
    return (QStringLiteral(" [ %L1 m ] \n [ dx %L2 / dy %L3 / dz %L4 / ") + QChar(0x2222)
        + QStringLiteral(" %L5\u00b0] "))
        .arg(d, 0, 'f', n)
        .arg(dx, 0, 'f', n)
        .arg(dy, 0, 'f', n)
        .arg(dz, 0, 'f', n)
        .arg(angle, 0, 'f', n);
}

void drawMeasureLabel(QPainter* painter, const QColor& lineColor, const QPoint& screen1,
    const geometry3D::Point& world1, const QPoint& screen2, const geometry3D::Point& world2,
    bool longForm, const xQGLWidgetOptions& options)
{
    painter->save();
    QPen pen(lineColor, 2);
    painter->setPen(pen);
    painter->setBrush(QBrush(labelFill, Qt::SolidPattern));
    painter->setFont(QFont(basicGui::drawingFontFamily(), 8));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawLine(screen1, screen2);
    pen.setColor(Qt::black);
    painter->setPen(pen);

    // Only a starting rectangle round the segment's middle; boundingRect below replaces it by the
    // size the text needs, grown about the same centre. For the short form between x = 100 and x =
    // 300 it starts at (400 - 80) / 2 = 160 and is centred on 200.
    const int width = longForm ? 160 : 80;
    const int height = longForm ? 25 : 15;
    const QRect start(int((screen1.x() + screen2.x() - width) * 0.5),
        int((screen1.y() + screen2.y() - height) * 0.5), width, height);
    const QString text = measureLabelText(world1, world2, longForm, options);
    QRect label = painter->boundingRect(start, Qt::AlignCenter, text);
    // The label moves only when the segment is smaller than it in both directions, for then it
    // would cover the whole segment. A long vertical segment keeps its label in the middle.
    if (std::abs(screen2.x() - screen1.x()) < label.width()
        && std::abs(screen2.y() - screen1.y()) < label.height())
        label.moveLeft(std::min(screen1.x(), screen2.x()) - label.width());
    label.adjust(-3, -3, 3, 3);
    painter->drawRect(label);
    painter->drawText(label, Qt::AlignCenter, text);
    painter->restore();
}

void drawProjectedTriangles(xQGLWidget* widget, QPainter* painter, const geometry3D::Point* points,
    int, const int* triples, int tripleCount, const QColor& fillColor)
{
    if (!widget)
        return;
    painter->save();
    painter->setBrush(QBrush(fillColor, Qt::SolidPattern));
    painter->setPen(Qt::NoPen);
    const geometry3D::Plane plane = widget->nearPlane();
    QVector<geometry3D::triangle> pieces;
    for (int i = 0; i < tripleCount; ++i) {
        const geometry3D::triangle t(
            points[triples[3 * i]], points[triples[3 * i + 1]], points[triples[3 * i + 2]]);
        // Below is the hidden side. A triangle wholly on the other side is drawn as it is, and
        // only a crossing one pays for the split.
        const int side = plane.classifyTriangle(t, false, nearTolerance);
        if (side == geometry3D::Plane::Below)
            continue;
        if (side != geometry3D::Plane::Crossing) {
            drawConvexTriangle(widget, painter, t.a, t.b, t.c);
            continue;
        }
        if (!geometry3D::splitTriangleByPlane(t, plane, pieces, nearTolerance))
            continue;
        for (const geometry3D::triangle& piece : qAsConst(pieces)) {
            // The split yields pieces from both sides of the plane, so each is classified again
            // and the hidden ones are left out.
            if (plane.classifyTriangle(piece, false, nearTolerance) != geometry3D::Plane::Below)
                drawConvexTriangle(widget, painter, piece.a, piece.b, piece.c);
        }
    }
    painter->restore();
}

void drawProjectedEdges(xQGLWidget* widget, QPainter* painter, const geometry3D::Point* points, int,
    const int* pairs, int pairCount, const QColor& color, int penWidth)
{
    if (!widget)
        return;
    painter->save();
    painter->setPen(QPen(color, penWidth));
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < pairCount; ++i) {
        QPoint a;
        QPoint b;
        // A false result means no part of the segment can be shown, and a and b must not be used.
        if (widget->segmentToScreen(points[pairs[2 * i]], points[pairs[2 * i + 1]], &a, &b))
            painter->drawLine(a, b);
    }
    painter->restore();
}

// Triangle and edge indices must lie within mesh.points; they are used without a check. The
// label's area is summed over the triangles and its length over the drawn edges.
void drawMeasureFaces(xQGLWidget* widget, QPainter* painter, const geometry3D::Mesh& mesh,
    const QColor& fillColor, const QColor& edgeColor, int edgeWidth)
{
    if (!widget)
        return;
    QVector<int> triples;
    triples.reserve(mesh.triangles.size() * 3);
    double area = 0.0;
    for (const geometry3D::IndexTriangle& t : mesh.triangles) {
        triples << t.a << t.b << t.c;
        area += geometry3D::triangleArea(mesh.points[t.a], mesh.points[t.b], mesh.points[t.c]);
    }
    drawProjectedTriangles(widget, painter, mesh.points.constData(), mesh.points.size(),
        triples.constData(), mesh.triangles.size(), fillColor);

    QVector<geometry3D::IndexEdge> edges = mesh.edges;
    if (edges.isEmpty())
        geometry3D::findOpenEdges(mesh.triangles, edges);
    QVector<int> pairs;
    pairs.reserve(edges.size() * 2);
    double length = 0.0;
    for (const geometry3D::IndexEdge& e : qAsConst(edges)) {
        pairs << int(e.from) << int(e.to);
        length += mesh.points[int(e.from)].distance(mesh.points[int(e.to)]);
    }
    drawProjectedEdges(widget, painter, mesh.points.constData(), mesh.points.size(),
        pairs.constData(), edges.size(), edgeColor, edgeWidth);

    // Without points there is no centre, and the division by the point count below would fail.
    if (mesh.points.isEmpty())
        return;
    // Small faces get more digits, and the length uses the same count: an area of 0.005 shows four
    // decimals, 0.05 three and 2.5 two.
    const int decimals = area < 0.01 ? 4 : area < 0.1 ? 3 : 2;
    const QString text = QStringLiteral("L = %L1 m / A = %L2 m\u00b2")
                             .arg(length, 0, 'f', decimals)
                             .arg(area, 0, 'f', decimals);
    geometry3D::Point centre;
    for (const geometry3D::Point& p : mesh.points)
        centre = centre + p;
    centre = centre * (1.0 / double(mesh.points.size()));
    bool inFront = false;
    QPoint anchor = widget->worldToScreenClipped(centre, &inFront);
    if (!inFront)
        return;
    const QRect textRect = painter->boundingRect(QRect(), Qt::AlignCenter, text);
    // drawTextLabel expects the bottom-left corner, so the anchor moves left by half the text
    // width and down by half its height: a text of 100 by 14 shifts it by (-50, 7).
    anchor += QPoint(-int(textRect.width() * 0.5), int(textRect.height() * 0.5));
    drawTextLabel(painter, anchor, QPoint(0, 0), text, 12, Qt::blue);
}

void drawFoundFace(xQGLWidget* widget, QPainter* painter,
    const QVector<const geometry3D::Point*>& points, bool closed, const QColor& color, int penWidth)
{
    if (!widget)
        return;
    painter->save();
    painter->setPen(QPen(color, penWidth));
    QPolygon polygon;
    polygon.reserve(points.size());
    for (const geometry3D::Point* p : points)
        polygon << widget->worldToScreen(*p);
    // No brush is set here, so a closed outline is filled with the brush the caller left in the
    // painter.
    if (closed)
        painter->drawPolygon(polygon, Qt::OddEvenFill);
    else
        painter->drawPolyline(polygon);
    // The markers come after the outline because each one replaces the painter's pen.
    for (const QPoint& p : qAsConst(polygon))
        drawPointMarker(painter, p, Qt::blue);
    painter->restore();
}

bool isPointInsidePlanes(
    const QList<geometry3D::Plane*>& planes, const geometry3D::Point* point, double tol)
{
    if (planes.isEmpty() || !point)
        return false;
    // The planes must face outwards, with the enclosed region on their lower side. One plane with
    // the point above it settles the answer, and a null entry also gives false.
    for (const geometry3D::Plane* plane : planes) {
        if (!plane || plane->side(*point, tol) == geometry3D::Plane::Above)
            return false;
    }
    return true;
}

} // namespace xqtgl
