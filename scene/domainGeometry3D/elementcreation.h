#pragma once

#include <geometry/point3d.h>

#include <QString>
#include <QVector>

namespace model {
class IContainer;
} // namespace model

namespace domainGeometry3D {

class ObjectLines;
class Surface;

// Surfaces and line sets for importers, checks and scripts, built below the parent (or without one;
// the caller then owns them). The caller registers the new element and gives it a material. Each
// function answers null, creating nothing, for input it rejects.

// A surface of the given name with the twelve triangles of a box of eight corners, numbered
// as geometry3D::BoundingBox::corner numbers them, with its edges. Null unless there are
// exactly 8 corners.
Surface* createSurfaceFromBox(model::IContainer* parent, const QString& id,
    const QVector<geometry3D::Point>& corners, const QString& name);

// A box named "newObject" of the sizes centred on the point, built as createSurfaceFromBox.
Surface* createSurfaceFromBoxSize(model::IContainer* parent, const QString& id,
    const geometry3D::Point& centre, double sizeX, double sizeY, double sizeZ);

// A new surface named "newObject" below the parent (or without one) whose triangles are set
// from the points and the index triples, points closer than the tolerance merged. Null when
// there are no indices or fewer than 3 points. The caller owns a surface made without parent.
Surface* createSurfaceFromIndexList(model::IContainer* parent, const QString& id,
    const QVector<geometry3D::Point>& points, const QVector<quint32>& indices, double tolerance);

// A new line set named "newLines" below the parent (or without one) whose lines are set from
// the points and the index pairs, points closer than the tolerance merged. Null when there
// are no indices or fewer than 2 points. The caller owns a line set made without parent.
ObjectLines* createObjectLinesFromIndexList(model::IContainer* parent, const QString& id,
    const QVector<geometry3D::Point>& points, const QVector<quint32>& indices, double tolerance);

// A cylinder named "newObject" from start to end: a mantle of segmentCount (at least 3) flat
// sides facing out, with a cap on either end where asked for. Null when every component of
// the axis is at most 1e-8 in magnitude or |radius| < 1e-8.
Surface* createSurfaceFromCylinder(model::IContainer* parent, const QString& id,
    const geometry3D::Point& start, const geometry3D::Point& end, double radius, int segmentCount,
    bool startCap, bool endCap);

// A cone named "newObject" from the base circle to the apex, segmentCount (at least 3)
// flat sides facing out, with the base closed where asked for. Rejected as the cylinder.
Surface* createSurfaceFromCone(model::IContainer* parent, const QString& id,
    const geometry3D::Point& baseCentre, const geometry3D::Point& apex, double radius,
    int segmentCount, bool baseCap);

} // namespace domainGeometry3D
