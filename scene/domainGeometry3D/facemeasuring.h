#pragma once

#include <geometry/point3d.h>
#include <geometry/triangle.h>

#include <QVector>

class QColor;
class QPainter;

namespace domainGeometry3D {

class Surface;

// What painting over the 3D view needs of the view: the projection of model points onto the
// widget, clipped at the near plane. The view widget implements it.
class IProjectedPainter
{
public:
    virtual ~IProjectedPainter() = default;
    // Fills the triangles (vertex index triples into the points) in the colour.
    virtual void drawProjectedTriangles(QPainter& painter, const geometry3D::Point* points,
        int pointCount, const QVector<geometry3D::IndexTriangle>& triangles, const QColor& colour)
        = 0;
    // Draws each segment (a vertex index pair into the points) antialiased with a pen of the
    // colour and width (pixels); segments wholly behind the eye are skipped.
    virtual void drawProjectedLines(QPainter& painter, const geometry3D::Point* points,
        int pointCount, const QVector<geometry3D::IndexEdge>& lines, const QColor& colour,
        double width)
        = 0;
};

// Fills the face's triangles in the fill colour and, with outline, draws the face's boundary
// (the sides no other triangle of the face shares) in the outline colour and width (pixels).
// Nothing for a null surface or a face outside the range.
void paintSurfaceFace(IProjectedPainter& view, QPainter& painter, const Surface* surface, int face,
    const QColor& fill, bool outline, const QColor& outlineColour, double outlineWidth);

// The distance of the point to the face, with the closest point of the face: the point
// dropped onto each triangle along its normal, and the nearest point of every triangle side.
// The largest double, and the closest point unchanged, for a null surface, a face outside the
// range or one without triangles.
double distanceToFace(
    const geometry3D::Point& point, const Surface* surface, int face, geometry3D::Point& closest);

} // namespace domainGeometry3D
