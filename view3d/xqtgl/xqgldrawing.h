#pragma once

#include <geometry/point3d.h>

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QVector>

class QPainter;

namespace geometry3D {
class Mesh;
class Plane;
} // namespace geometry3D

namespace xqtgl {

class xQGLWidget;
class xQGLWidgetOptions;

// Free drawing helpers that paint measurements, markers and labels over the finished frame
// with a QPainter, projecting world points with the view's screen mapping. None of them keeps
// state between calls; the widget-based ones do nothing without a widget.

// A diagonal cross of the colour with a white circle round it. The white pen stays set.
void drawPointMarker(QPainter* painter, const QPoint& point, const QColor& color);
// "( x / y / z )" with the given decimals; draws nothing.
QString drawPointLabel(const geometry3D::Point& point, int decimals);
// The text in a light box framed in the colour, the box's bottom-left corner at
// anchor + offset.
void drawTextLabel(QPainter* painter, const QPoint& anchor, const QPoint& offset,
    const QString& text, int pointSize, const QColor& color);
// The text of a measured segment from world point 1 to world point 2: the distance, and in the
// long form the differences (and the slope angle, or the horizontal distance).
QString measureLabelText(const geometry3D::Point& world1, const geometry3D::Point& world2,
    bool longForm, const xQGLWidgetOptions& options);
// The segment between the screen points with its distance label centred on it; a label longer
// than a short segment moves to the left of the segment.
void drawMeasureLabel(QPainter* painter, const QColor& lineColor, const QPoint& screen1,
    const geometry3D::Point& world1, const QPoint& screen2, const geometry3D::Point& world2,
    bool longForm, const xQGLWidgetOptions& options);
// Fills the triangles given by index triples, leaving out what lies behind the near plane.
// pointCount is not used: the indices must lie within the points.
void drawProjectedTriangles(xQGLWidget* widget, QPainter* painter, const geometry3D::Point* points,
    int pointCount, const int* triples, int tripleCount, const QColor& fillColor);
// One line per index pair unless both ends lie behind the near plane.
void drawProjectedEdges(xQGLWidget* widget, QPainter* painter, const geometry3D::Point* points,
    int pointCount, const int* pairs, int pairCount, const QColor& color, int penWidth);
// The filled face, its boundary (or its open edges when it has no boundary edges) and a label
// with the boundary length and the area centred on it.
void drawMeasureFaces(xQGLWidget* widget, QPainter* painter, const geometry3D::Mesh& mesh,
    const QColor& fillColor, const QColor& edgeColor, int edgeWidth);
// The outline of the points (a polygon when closed, else a polyline) with a marker on each.
void drawFoundFace(xQGLWidget* widget, QPainter* painter,
    const QVector<const geometry3D::Point*>& points, bool closed, const QColor& color,
    int penWidth);
// True when the list is not empty and the point lies below or on every plane within tol.
bool isPointInsidePlanes(
    const QList<geometry3D::Plane*>& planes, const geometry3D::Point* point, double tol);

} // namespace xqtgl
