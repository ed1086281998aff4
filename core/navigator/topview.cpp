/*
 * Draws lines on a scene that the object holds and lists them as plain pointers, which stay valid
 * only as long as the scene keeps the items.
 */
#include "topview.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QPen>

namespace velmarCore {

TopView::TopView()
    : m_scene(std::make_unique<QGraphicsScene>())
{
    // Without an index adding items is cheap, while looking one up by position scans them all.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
}

TopView::~TopView() = default;

QGraphicsLineItem* TopView::addLine(double x1, double y1, double x2, double y2)
{
    QGraphicsLineItem* line
        = m_scene->addLine(QLineF(x1, y1, x2, y2), QPen(QColor(120, 120, 120, 255)));
    m_lines.append(line);
    return line;
}

} // namespace velmarCore
