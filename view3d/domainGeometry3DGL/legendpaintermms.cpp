/*
 * Draws a legend of the colour scheme's materials into the lower right corner of the view, with a
 * swatch, a name and a count for each material in use. layout() does the deciding: it refreshes
 * outdated counts, filters and sorts the entries and computes the rectangles, which paint() then
 * fills. A null box in the layout is the sign to draw nothing. The scheme is held as a plain
 * pointer that both methods read, so it must stay alive as long as it is set.
 */
#include "legendpaintermms.h"

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/colorscheme.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace domainGeometry3DGL {

namespace {

QFont legendFont()
{
    QFont font = QApplication::font();
    font.setPointSize(9);
    // Arial is preferred, then Tahoma; with neither installed the application font keeps its own
    // family.
    const QStringList families = QFontDatabase().families();
    if (families.contains(QStringLiteral("Arial")))
        font.setFamily(QStringLiteral("Arial"));
    else if (families.contains(QStringLiteral("Tahoma")))
        font.setFamily(QStringLiteral("Tahoma"));
    return font;
}

QFont sized(const QFont& font, int points)
{
    QFont copy(font);
    copy.setPointSize(points);
    return copy;
}

} // namespace

LegendPainterMMS::LegendPainterMMS(model::IProject* project)
    : m_project(project)
    , m_font(legendFont())
{
}

LegendPainterMMS::~LegendPainterMMS() = default;

void LegendPainterMMS::setColorScheme(domainGeometry3D::ColorScheme* scheme)
{
    // A null scheme switches the legend off, since layout() then answers an empty layout.
    m_colorScheme = scheme;
}

LegendPainterMMS::Layout LegendPainterMMS::layout(const QSize& viewSize)
{
    Layout result;
    if (!m_colorScheme || !m_colorScheme->hasLegend())
        return result;
    // Counting is put off until a legend is needed. If the project is of another type, the old
    // counts are used.
    if (m_colorScheme->areCountsDirty()) {
        if (auto* project = dynamic_cast<domainGeometry3D::Project*>(m_project))
            m_colorScheme->computeCounts(*project);
    }
    // Entries without a material must be dropped here, because the sort and the rows below use the
    // material unchecked.
    QList<domainGeometry3D::MaterialMapping*> entries;
    for (domainGeometry3D::MaterialMapping* mapping : m_colorScheme->getMaterials()) {
        if (mapping->getCount() > 0 && mapping->getMaterial())
            entries.append(mapping);
    }
    // Rows by material name, ignoring case; the first entry of a material gives its numbers.
    std::stable_sort(entries.begin(), entries.end(),
        [](const domainGeometry3D::MaterialMapping* a, const domainGeometry3D::MaterialMapping* b) {
            return a->getMaterial()->getName().compare(
                       b->getMaterial()->getName(), Qt::CaseInsensitive)
                < 0;
        });

    const QFontMetrics titleMetrics(m_font);
    // Names are measured at the 8 points in which paint() draws them; the two sizes must change
    // together.
    const QFontMetrics nameMetrics(sized(m_font, 8));
    int nameWidth
        = titleMetrics.horizontalAdvance(m_colorScheme->getName()) - m_swatchWidth - m_inset;
    for (const domainGeometry3D::MaterialMapping* entry : qAsConst(entries))
        nameWidth = std::max(
            nameWidth, int(1.25 * nameMetrics.horizontalAdvance(entry->getMaterial()->getName())));
    // The widest name gets a quarter more room, within 100 to 300 pixels: 200 becomes 250, while
    // 280 would become 350 and is cut to 300. Names that do not fit are shortened by paint().
    m_nameWidth = std::min(300, std::max(100, nameWidth));
    result.nameWidth = m_nameWidth;

    const int n = entries.size();
    // The four insets lie left of the swatch, between swatch, name and count, and right of the
    // count.
    const int width = m_countWidth + 4 * m_inset + m_nameWidth + m_swatchWidth;
    const int height = (n + 2) * m_rowGap + n * m_rowHeight + m_titleHeight;
    // The box hangs on the lower right corner and grows up and to the left, so in a low view its
    // top can become negative.
    const int left = viewSize.width() - m_marginX - width;
    const int top = viewSize.height() - m_marginY - height;
    result.box = QRect(left, top, width, height);
    // The rectangles below are written with the margins included, so the origin takes them off
    // again: the title starts at left + m_inset.
    const QPoint origin(left - m_marginX, top - m_marginY);
    result.title = QRect(m_marginX + m_inset, m_marginY,
        m_countWidth + m_nameWidth + m_swatchWidth + 2 * m_inset, m_titleHeight)
                       .translated(origin);
    for (int g = 0; g < n; ++g) {
        const domainGeometry3D::Material* material = entries[g]->getMaterial();
        Row row;
        row.name = material->getName();
        // Only the shown name loses its leading slash; the sorting above used the full one.
        if (row.name.startsWith(QLatin1Char('/')))
            row.name.remove(0, 1);
        const basic::Color4& diffuse = material->getDiffuse();
        row.colour = QColor::fromRgbF(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
        row.transparent = material->getTransparency() > 0.0f;
        row.visible = entries[g]->getCount();
        row.total = entries[g]->getElements().size();
        const int y = (g + 1) * m_inset + g * m_rowHeight + m_titleHeight + m_rowGap;
        row.nameRect = QRect(m_swatchWidth + 2 * m_inset + m_marginX, y, m_nameWidth, m_rowHeight)
                           .translated(origin);
        row.swatchRect
            = QRect(m_marginX + m_inset, y, m_swatchWidth, m_rowHeight).translated(origin);
        // The count field is two pixels lower at the top and two shorter at the bottom than its
        // row.
        row.countRect = QRect(3 * m_inset + m_nameWidth + m_swatchWidth + m_marginX, y + 2,
            m_countWidth, m_rowHeight - 4)
                            .translated(origin);
        result.rows.append(row);
    }
    return result;
}

void LegendPainterMMS::paint(xqtgl::xQGLWidget* widget, QPainter* painter)
{
    if (!widget || !painter)
        return;
    const Layout legend = layout(widget->size());
    // A scheme whose entries were all filtered out still has a box, so its title is drawn without
    // rows.
    if (legend.box.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::white, 1));
    QLinearGradient gradient(legend.box.topLeft(), legend.box.bottomLeft());
    gradient.setColorAt(0, QColor(0, 0, 0, 100));
    gradient.setColorAt(1, QColor(50, 50, 50, 155));
    painter->setBrush(gradient);
    painter->drawRect(legend.box);

    painter->setFont(m_font);
    // Text that would start at or above the upper border of the view is left out, here and for the
    // names. Swatches and counts are drawn regardless.
    if (legend.title.top() > 0) {
        const QString title = QFontMetrics(m_font).elidedText(
            m_colorScheme->getName(), Qt::ElideMiddle, legend.title.width());
        painter->drawText(legend.title, Qt::AlignLeft | Qt::AlignVCenter, title);
    }
    const QFont nameFont = sized(m_font, 8);
    const QFontMetrics nameMetrics(nameFont);
    for (const Row& row : legend.rows) {
        painter->setFont(nameFont);
        if (row.nameRect.top() > 0) {
            painter->setPen(Qt::white);
            painter->drawText(row.nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                nameMetrics.elidedText(row.name, Qt::ElideMiddle, row.nameRect.width()));
        }
        painter->setPen(QPen(Qt::white, 1.5));
        // The fill carries the material's own alpha, so the background shows through a transparent
        // colour.
        painter->setBrush(row.colour);
        painter->drawRect(row.swatchRect);
        if (row.transparent) {
            const QRect& r = row.swatchRect;
            // The lower right half is painted over with the same colour at full opacity, so both
            // looks can be compared. One pixel is left for the border: a 20 by 10 swatch at (0, 0)
            // gets the corners (1, 9), (19, 9) and (19, 1).
            QColor opaque(row.colour);
            opaque.setAlpha(255);
            painter->setPen(Qt::NoPen);
            painter->setBrush(opaque);
            painter->drawPolygon(QPolygon({QPoint(r.x() + 1, r.y() + r.height() - 1),
                QPoint(r.x() + r.width() - 1, r.y() + r.height() - 1),
                QPoint(r.x() + r.width() - 1, r.y() + 1)}));
        }
        painter->setFont(sized(m_font, 7));
        // The rounded field has no outline, so the pen is switched off for it and set again for
        // the text.
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(200, 200, 200, 100));
        painter->drawRoundedRect(row.countRect, 5, 5);
        painter->setPen(Qt::white);
        // The count comes before the number of elements: 3 counted of 12 reads "3 / 12".
        painter->drawText(
            row.countRect, Qt::AlignCenter, QString::asprintf("%d / %d", row.visible, row.total));
    }
    painter->restore();
}

} // namespace domainGeometry3DGL
