#pragma once

#include <geometry/plane.h>
#include <geometry/point3d.h>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QVector>

namespace model {
class Element;
class IProject;
} // namespace model

namespace xqtgl {

// One clickable place that an overlay drew in its last paint, in widget pixels.
struct TooltipHitArea
{
    QPoint position;
    QRect rect;
    model::Element* element = nullptr;
};

// The left click of a tooltip overlay at (x, y): every hit area containing the point toggles
// its element's selection in the project (selected ones are deselected, the others selected)
// and makes result -1 (the click is taken); otherwise result is 1. Without add the project's
// selection is cleared first, also when nothing was hit.
void handleTooltipClick(model::IProject* project, const QList<TooltipHitArea>& areas, int& result,
    int x, int y, bool add);

// Whether the point lies above none of the planes by more than tol: with the outward
// normals of a view's frustum (xQGLWidget::getSelectionFrustum), inside it or on its boundary.
bool isPointInFrustum(
    const QList<geometry3D::Plane>& planes, const geometry3D::Point& point, double tol);

// Pushes overlapping labels of an overlay apart, in widget pixels. With n labels, n - 1
// passes; in each pass every label i, with its rectangle as it is when its turn begins, is
// compared with every later label j as it is then. When both overlaps (horizontal ox,
// vertical oy) are positive, the two part along the axis of the smaller overlap (sideways
// when ox < oy), each by half of it (integer division): i moves away from j and j away from
// i (i to the right or down when it lies right of or below j, else to the left or up).
// Label i always moves from where its turn began, so the last overlap of its turn decides
// where it ends. Sizes never change.
void separateOverlappingLabels(QVector<QRect>& labels);

} // namespace xqtgl
