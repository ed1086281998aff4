/*
 * Turns what an overlay wants to show into labels and icons on the view and into hit areas that a
 * later click is tested against. An overlay asks OverlayScope which points to label, collects the
 * labels in OverlayLabels and paints them there, which spreads them apart and returns their areas.
 * handleTooltipClick then maps a click on such areas to the project's selection. Labels, areas and
 * clicks share widget pixels, so the areas hold good until the next paint.
 */
#include "overlaylabels.h"

#include "xqglwidget.h"

#include <xqtglData/overlaypainteroptions.h>

#include <model/project.h>

#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace xqtgl {

void handleTooltipClick(model::IProject* project, const QList<TooltipHitArea>& areas, int& result,
    int x, int y, bool add)
{
    // A hit takes the click even when the area has no element or there is no project: result is
    // already -1 before those are checked.
    result = 1;
    QList<model::Element*> select;
    QList<model::Element*> deselect;
    for (const TooltipHitArea& area : areas) {
        if (!area.rect.contains(x, y))
            continue;
        result = -1;
        if (!area.element || !project)
            continue;
        // The selection is read here, before it is cleared below. So a click on a selected element
        // still counts as a deselection, and without add that element ends up deselected instead
        // of being selected again.
        if (project->isSelected(area.element) == 1)
            deselect.append(area.element);
        else
            select.append(area.element);
    }
    if (!project)
        return;
    // Clearing must come after the loop and before the lists are applied: earlier it would falsify
    // isSelected, later it would undo the new selection.
    if (!add)
        project->setSelectedAll(false);
    project->setSelectedList(select, true);
    project->setSelectedList(deselect, false);
}

bool isPointInFrustum(
    const QList<geometry3D::Plane>& planes, const geometry3D::Point& point, double tol)
{
    // An empty list of planes rejects nothing, so every point counts as inside.
    return std::none_of(planes.begin(), planes.end(), [&](const geometry3D::Plane& plane) {
        return plane.side(point, tol) == geometry3D::Plane::Above;
    });
}

void separateOverlappingLabels(QVector<QRect>& labels)
{
    const int count = labels.size();
    // Parting one pair can push a label onto another, hence the repeated passes. With 0 or 1
    // labels the loop does not run.
    for (int pass = 0; pass < count - 1; ++pass) {
        for (int i = 0; i < count; ++i) {
            // A copy, as the moves below change labels[i] while later labels are still compared
            // with where it stood.
            const QRect start = labels.at(i);
            const int x1 = start.x();
            const int y1 = start.y();
            const int w1 = start.width();
            const int h1 = start.height();
            for (int j = i + 1; j < count; ++j) {
                QRect& other = labels[j];
                const int x2 = other.x();
                const int y2 = other.y();
                const int w2 = other.width();
                const int h2 = other.height();
                // The sum of the widths less the width of the span that covers both. For 10 x 10
                // labels at (0, 0) and (6, 0), ox is 20 - 16 = 4 and oy is 20 - 10 = 10; zero
                // means that they touch, a negative value that there is a gap.
                const int ox = w1 + w2 - (std::max(x1 + w1, x2 + w2) - std::min(x1, x2));
                const int oy = h1 + h2 - (std::max(y1 + h1, y2 + h2) - std::min(y1, y2));
                if (ox <= 0 || oy <= 0)
                    continue;
                if (ox < oy) {
                    // With ox 4 the half is 2: the labels at x 0 and 6 go to -2 and 8 and then
                    // just touch. An odd overlap of 5 also moves each by 2 and leaves one pixel
                    // for a later pass.
                    const int half = ox / 2;
                    const int away = x1 > x2 ? half : -half;
                    labels[i].moveTo(x1 + away, y1);
                    other.moveTo(x2 - away, y2);
                } else {
                    const int half = oy / 2;
                    const int away = y1 > y2 ? half : -half;
                    labels[i].moveTo(x1, y1 + away);
                    other.moveTo(x2, y2 - away);
                }
            }
        }
    }
}

OverlayScope::OverlayScope(const xQGLWidget& view)
    : m_eye(view.getCamera().getEye())
    , m_orthographic(view.getCamera().isOrthographic())
{
    view.getSelectionFrustum(m_frustum, 0, 0, view.width(), view.height(), true);
}

bool OverlayScope::contains(const geometry3D::Point& point) const
{
    return isPointInFrustum(m_frustum, point, 0.00001);
}

bool OverlayScope::appearsLarge(const geometry3D::Point& point, double size, double ratio) const
{
    // The orthographic case is decided first, without a distance. In perspective a size of 10 seen
    // from 1000 units gives 0.01, which exceeds a ratio of 0.005.
    return m_orthographic || size / (point - m_eye).length() > ratio;
}

QString tooltipLabelStyle(const OverlayPainterOptions& options, bool selected)
{
    if (selected)
        return QStringLiteral("QLabel { border: %1px solid #ff0; padding: 5 }")
            .arg(options.borderWidthSelected());
    return QStringLiteral("QLabel { border: 1px solid #2196f3; padding: 5 }");
}

void drawOverlayWarning(QPainter* painter, const QString& text, const QColor& colour, int pointSize)
{
    QFont font = painter->font();
    font.setPointSize(pointSize);
    painter->setFont(font);
    painter->setPen(colour);
    if (!text.isEmpty())
        painter->drawText(QPoint(20, 20), text);
}

void drawTooManyTooltipsWarning(
    QPainter* painter, const OverlayPainterOptions& options, const QString& text)
{
    const int maxItems = options.maxItems();
    drawOverlayWarning(painter, maxItems > 0 ? text.arg(maxItems) : QString(), Qt::red, 14);
}

TooltipHitArea drawOverlayIcon(
    QPainter* painter, const QPoint& at, const QPixmap& icon, model::Element* element)
{
    painter->drawPixmap(QRect(at, QSize(16, 16)), icon);
    // A QRect made from two points includes both: for an icon at (100, 50) the area covers x from
    // 100 to 116, while the pixmap ends at 115.
    return {at, QRect(at, at + QPoint(16, 16)), element};
}

// Constructor and destructor are defined here because the header merely declares QLabel, and
// destroying a unique_ptr needs the complete type.
OverlayLabels::OverlayLabels() = default;

OverlayLabels::~OverlayLabels() = default;

void OverlayLabels::add(const QString& richText, const QString& styleSheet, const QPoint& anchor,
    model::Element* element)
{
    auto label = std::make_unique<QLabel>();
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(styleSheet);
    label->setText(richText);
    label->move(anchor);
    // The size depends on the text, its format and the style's border and padding, so it is taken
    // after all of them are set; paint separates the labels by it.
    label->adjustSize();
    m_labels.push_back(std::move(label));
    // Labels and elements are parallel lists: each label needs its entry here, a null one
    // included, or paint would pair areas with the wrong elements.
    m_elements.append(element);
}

void OverlayLabels::addPicture(const QPixmap& picture, const QString& styleSheet,
    const QPoint& anchor, model::Element* element)
{
    auto label = std::make_unique<QLabel>();
    label->setStyleSheet(styleSheet);
    label->setPixmap(picture);
    label->move(anchor);
    label->adjustSize();
    m_labels.push_back(std::move(label));
    m_elements.append(element);
}

QList<TooltipHitArea> OverlayLabels::paint(QPainter* painter)
{
    QVector<QRect> rects;
    rects.reserve(int(m_labels.size()));
    // The rectangles come from the labels in order, and separation keeps that order, so one index
    // serves rectangles, labels and elements below.
    for (const auto& label : m_labels)
        rects.append(label->geometry());
    separateOverlappingLabels(rects);
    QList<TooltipHitArea> areas;
    for (int i = 0; i < rects.size(); ++i) {
        QLabel* label = m_labels[std::size_t(i)].get();
        // The label itself is moved, so a second paint would start from the separated places and
        // not from the anchors.
        label->move(rects.at(i).topLeft());
        // The label is never shown as a window; it is drawn into the painter at its own position.
        // The empty region stands for the whole label.
        label->render(painter, label->pos(), QRegion(),
            QWidget::DrawWindowBackground | QWidget::DrawChildren);
        areas.append({label->pos(), rects.at(i), m_elements.at(i)});
    }
    return areas;
}

} // namespace xqtgl
