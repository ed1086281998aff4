#pragma once

#include <xqtgl/xqglpainter.h>

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace model {
class IProject;
} // namespace model

namespace domainGeometry3D {
class ColorScheme;
} // namespace domainGeometry3D

namespace domainGeometry3DGL {

// The legend of the applied colour scheme in the lower right corner of the 3D view: a dark
// translucent box with the scheme's name and, per material with visible elements, a colour
// swatch, the material's name and the count of its visible elements out of all. The scheme
// and the project are borrowed; without a scheme, or while its legend is switched off,
// nothing is drawn.
class LegendPainterMMS : public xqtgl::IPainter
{
public:
    // One row, in the name order of the legend.
    struct Row
    {
        QString name;
        QColor colour;
        bool transparent = false;
        int visible = 0;
        int total = 0;
        QRect nameRect;
        QRect swatchRect;
        QRect countRect;
    };
    // Where paint draws, in view pixels.
    struct Layout
    {
        QRect box;
        QRect title;
        int nameWidth = 0;
        QList<Row> rows;
    };

    explicit LegendPainterMMS(model::IProject* project);
    ~LegendPainterMMS() override;

    void setColorScheme(domainGeometry3D::ColorScheme* scheme);
    domainGeometry3D::ColorScheme* colorScheme() const { return m_colorScheme; }

    // Refreshes outdated counts first; an empty layout when nothing is drawn.
    Layout layout(const QSize& viewSize);
    void paint(xqtgl::xQGLWidget* widget, QPainter* painter) override;

private:
    domainGeometry3D::ColorScheme* m_colorScheme = nullptr;
    int m_marginX = 10;
    int m_marginY = 10;
    int m_rowGap = 5;
    int m_inset = 5;
    int m_swatchWidth = 30;
    int m_rowHeight = 20;
    int m_nameWidth = 170;
    int m_countWidth = 80;
    int m_titleHeight = 30;
    model::IProject* m_project;
    QFont m_font;
};

} // namespace domainGeometry3DGL
