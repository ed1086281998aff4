#include "overlaylabels.h"

#include <model/project.h>

#include <algorithm>

namespace xqtgl {

void handleTooltipClick(model::IProject* project, const QList<TooltipHitArea>& areas, int& result,
    int x, int y, bool add)
{
    result = 1;
    QList<model::Element*> select;
    QList<model::Element*> deselect;
    for (const TooltipHitArea& area : areas) {
        if (!area.rect.contains(x, y))
            continue;
        result = -1;
        if (!area.element || !project)
            continue;
        if (project->isSelected(area.element) == 1)
            deselect.append(area.element);
        else
            select.append(area.element);
    }
    if (!project)
        return;
    if (!add)
        project->setSelectedAll(false);
    project->setSelectedList(select, true);
    project->setSelectedList(deselect, false);
}

bool isPointInFrustum(
    const QList<geometry3D::Plane>& planes, const geometry3D::Point& point, double tol)
{
    return std::none_of(planes.begin(), planes.end(), [&](const geometry3D::Plane& plane) {
        return plane.side(point, tol) == geometry3D::Plane::Above;
    });
}

void separateOverlappingLabels(QVector<QRect>& labels)
{
    const int count = labels.size();
    for (int pass = 0; pass < count - 1; ++pass) {
        for (int i = 0; i < count; ++i) {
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
                const int ox = w1 + w2 - (std::max(x1 + w1, x2 + w2) - std::min(x1, x2));
                const int oy = h1 + h2 - (std::max(y1 + h1, y2 + h2) - std::min(y1, y2));
                if (ox <= 0 || oy <= 0)
                    continue;
                if (ox < oy) {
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

} // namespace xqtgl
