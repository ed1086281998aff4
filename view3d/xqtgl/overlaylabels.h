#pragma once

#include <geometry/plane.h>
#include <geometry/point3d.h>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class QColor;
class QLabel;
class QPainter;
class QPixmap;

namespace model {
class Element;
class IProject;
} // namespace model

namespace xqtgl {

class OverlayPainterOptions;
class xQGLWidget;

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

// What a view shows at the time of a paint: the points in its frustum (clip planes included)
// and which of them stand near enough for a label. The view is not owned and must stay as it
// was while this is used.
class OverlayScope
{
public:
    explicit OverlayScope(const xQGLWidget& view);

    // Whether the point lies in the view, within 0.00001 of its boundary.
    bool contains(const geometry3D::Point& point) const;
    // Whether something of the size at the point looks larger than the ratio of its distance
    // from the eye; in an orthographic view everything does.
    bool appearsLarge(const geometry3D::Point& point, double size, double ratio) const;
    // Near enough for a label rather than an icon: any point of an orthographic view, else one
    // closer than 2000 units to the eye.
    bool isNear(const geometry3D::Point& point) const { return appearsLarge(point, 10.0, 0.005); }

private:
    QList<geometry3D::Plane> m_frustum;
    geometry3D::Point m_eye;
    bool m_orthographic;
};

// The style sheet of a tooltip label: a yellow border of the options' borderWidthSelected
// pixels when its element is selected, else a 1-pixel blue one; 5 pixels of padding.
QString tooltipLabelStyle(const OverlayPainterOptions& options, bool selected);

// Writes the warning of an overlay with more in view than it may show: the painter's pen
// becomes the colour and its font its current one at the point size, then the text is drawn
// at (20, 20). An empty text is not drawn; the pen and font are set all the same.
void drawOverlayWarning(
    QPainter* painter, const QString& text, const QColor& colour, int pointSize);

// The warning of a tooltip overlay with more near items than the options' maxItems: the text
// with maxItems for %1 in red 14-point type; for a maxItems of 0 or less no text is drawn.
void drawTooManyTooltipsWarning(
    QPainter* painter, const OverlayPainterOptions& options, const QString& text);

// Draws the 16-pixel icon with its top left corner at the point; its hit area, given the
// element, reaches one pixel beyond the icon to the right and below.
TooltipHitArea drawOverlayIcon(
    QPainter* painter, const QPoint& at, const QPixmap& icon, model::Element* element);

// The labels of one paint of an overlay: rich texts whose top left corners start at their
// anchors, pushed apart where they overlap (separateOverlappingLabels) and rendered in the
// order they were added.
class OverlayLabels
{
public:
    OverlayLabels();
    ~OverlayLabels();
    OverlayLabels(const OverlayLabels&) = delete;
    OverlayLabels& operator=(const OverlayLabels&) = delete;

    void add(const QString& richText, const QString& styleSheet, const QPoint& anchor,
        model::Element* element = nullptr);
    // A label that shows a picture in place of a text.
    void addPicture(const QPixmap& picture, const QString& styleSheet, const QPoint& anchor,
        model::Element* element = nullptr);
    // Renders the labels at their separated places; their hit areas are those places with
    // the elements they were added with.
    QList<TooltipHitArea> paint(QPainter* painter);

private:
    std::vector<std::unique_ptr<QLabel>> m_labels;
    QList<model::Element*> m_elements;
};

} // namespace xqtgl
