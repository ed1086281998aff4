#pragma once

#include <geometry/point3d.h>

#include <QString>
#include <QVector>

namespace model {
class IContainer;
} // namespace model

namespace domainGeometry3D {

class Surface;

// A new surface named "newObject" below the parent (or without one) whose triangles are set
// from the points and the index triples, points closer than the tolerance merged. Null when
// there are no indices or fewer than 3 points. The caller owns a surface made without parent.
Surface* createSurfaceFromIndexList(model::IContainer* parent, const QString& id,
    const QVector<geometry3D::Point>& points, const QVector<quint32>& indices, double tolerance);

} // namespace domainGeometry3D
