/*
 * Turns stored measurements into flat marks over the view: world points are projected by the
 * widget, and shared drawing helpers put lines, markers and labels at the resulting positions.
 * paint works through the lists in a fixed order, so the translucent fills of faces and polygons
 * go down first and the single points come out on top. Nothing is remembered from one item to the
 * next.
 */
#include "measureitemspainter.h"

#include "xqgldrawing.h"
#include "xqglwidget.h"

#include <cmath>

namespace xqtgl {

using geometry3D::Point;

namespace {

// A polygon with a larger area is closed: its closing edge and all its angles are drawn.
constexpr double closedArea = 0.00001;
// From this area on the summary label shows the area and the perimeter.
constexpr double labelledArea = 0.01;
constexpr int vertexLabelSize = 8;
constexpr double degreesPerRadian = 180.0 / M_PI;

const QColor faceFill(255, 100, 100, 100);
const QColor polygonFill(200, 100, 100, 100);
constexpr int faceEdgeWidth = 2;

// The index triples of the polygon's triangles that name its own points.
QVector<int> triangleTriples(const geometry3D::Polygon& polygon)
{
    const int count = polygon.points.size();
    // The triples are passed on with a raw point array, where an index outside it would read
    // foreign memory. With 4 points, triangle (0, 2, 4) is dropped whole and (0, 1, 2) stays.
    const auto inRange = [count](int index) { return index >= 0 && index < count; };
    QVector<int> triples;
    triples.reserve(polygon.triangles.size() * 3);
    for (const geometry3D::IndexTriangle& t : polygon.triangles) {
        if (inRange(t.a) && inRange(t.b) && inRange(t.c))
            triples << t.a << t.b << t.c;
    }
    return triples;
}

void paintPolygon(xQGLWidget* widget, QPainter* painter, const geometry3D::Polygon& polygon)
{
    const QVector<Point>& points = polygon.points;
    const int n = points.size();
    if (n == 0)
        return;
    // Stays 0 without a triangulation, which makes the points an open polyline.
    double area = 0.0;
    if (!polygon.triangles.isEmpty()) {
        area = polygon.area();
        const QVector<int> triples = triangleTriples(polygon);
        drawProjectedTriangles(widget, painter, points.constData(), n, triples.constData(),
            triples.size() / 3, polygonFill);
    }
    const bool closed = area > closedArea;
    const xQGLWidgetOptions& options = widget->getOptions();

    for (int j = 0; j < n; ++j) {
        // Adding n keeps the remainder from going negative: with 4 points, j = 0 gives previous 3,
        // and j = 3 gives next 0.
        const Point& previous = points.at((j - 1 + n) % n);
        const Point& current = points.at(j);
        const Point& next = points.at((j + 1) % n);
        bool inFront = false;
        const QPoint screen = widget->worldToScreenClipped(current, &inFront);
        if (!inFront)
            continue;
        // The last point has an edge back to the first one just when the polygon is closed.
        if (j < n - 1 || closed) {
            bool nextInFront = false;
            const QPoint nextScreen = widget->worldToScreenClipped(next, &nextInFront);
            // An edge whose far end is behind the viewer is left out, but the marker and angle of
            // the current point are still drawn.
            if (nextInFront)
                drawMeasureLabel(
                    painter, Qt::magenta, screen, current, nextScreen, next, false, options);
        }
        drawPointMarker(painter, screen, Qt::blue);
        // The ends of an open polyline have no angle: with 4 points, only points 1 and 2 are
        // labelled.
        if (closed || (j > 0 && j < n - 1)) {
            // The turn is measured between the incoming and outgoing directions, so the angle at
            // the corner is what remains of 180 degrees. Going straight on turns by 0 and gives
            // 180; a turn of 60 gives 120.
            const double turn = std::acos((current - previous).cosAngle(next - current));
            const double angle = 180.0 - turn * degreesPerRadian;
            drawTextLabel(painter, screen, QPoint(-5, -5),
                QStringLiteral("< %L1\u00b0").arg(angle, 0, 'f', 2), vertexLabelSize, Qt::blue);
        }
    }

    // One or two points get no summary, since a single edge already has its own label.
    if (n <= 2)
        return;
    bool inFront = false;
    const QPoint centre = widget->worldToScreenClipped(polygon.centroid(), &inFront);
    if (!inFront)
        return;
    // Area 0.005 is large enough to be drawn closed, yet its label still gives the length alone.
    const QString summary = area >= labelledArea
        ? QStringLiteral("L = %L1 m, A = %L2 m\u00b2")
              .arg(polygon.perimeter(), 0, 'f', 2)
              .arg(area, 0, 'f', 2)
        : QStringLiteral("L = %L1 m").arg(polygon.length(), 0, 'f', 2);
    drawTextLabel(painter, centre, QPoint(0, 0), summary, vertexLabelSize, Qt::blue);
}

void paintLine(xQGLWidget* widget, QPainter* painter, const geometry3D::Line& line)
{
    bool firstInFront = false;
    bool secondInFront = false;
    const QPoint first = widget->worldToScreenClipped(line.p1, &firstInFront);
    const QPoint second = widget->worldToScreenClipped(line.p2, &secondInFront);
    // A line is shown whole or not at all, as its label needs both screen positions.
    if (!firstInFront || !secondInFront)
        return;
    drawMeasureLabel(
        painter, Qt::yellow, first, line.p1, second, line.p2, true, widget->getOptions());
    drawPointMarker(painter, first, Qt::blue);
    drawPointMarker(painter, second, Qt::blue);
    widget->paintLocationOverlay(painter, first, line.p1, QString());
    widget->paintLocationOverlay(painter, second, line.p2, QString());
}

void paintPoint(xQGLWidget* widget, QPainter* painter, const Point& point)
{
    bool inFront = false;
    const QPoint screen = widget->worldToScreenClipped(point, &inFront);
    if (!inFront)
        return;
    drawPointMarker(painter, screen, Qt::blue);
    widget->paintLocationOverlay(painter, screen, point, QString());
}

} // namespace

MeasureItemsPainter::~MeasureItemsPainter() = default;

void MeasureItemsPainter::paint(xQGLWidget* widget, QPainter* painter)
{
    if (!widget || !painter)
        return;
    for (int i = 0; i < m_items.faceCount(); ++i) {
        drawMeasureFaces(widget, painter, m_items.face(i), faceFill, Qt::magenta, faceEdgeWidth);
    }
    for (const geometry3D::Polygon& polygon : m_items.polygons())
        paintPolygon(widget, painter, polygon);
    for (const geometry3D::Line& line : m_items.lines())
        paintLine(widget, painter, line);
    for (const MeasureDimension& dimension : m_items.dimensions())
        dimension.paint(widget, painter);
    for (const Point& point : m_items.points())
        paintPoint(widget, painter, point);
}

} // namespace xqtgl
