#include "elementcreation.h"

#include "surface.h"

namespace domainGeometry3D {

Surface* createSurfaceFromIndexList(model::IContainer* parent, const QString& id,
    const QVector<geometry3D::Point>& points, const QVector<quint32>& indices, double tolerance)
{
    if (indices.isEmpty() || points.size() < 3)
        return nullptr;
    auto* surface = new Surface(parent, id, QStringLiteral("newObject"));
    surface->setTriangles(points, indices, {}, tolerance);
    return surface;
}

} // namespace domainGeometry3D
