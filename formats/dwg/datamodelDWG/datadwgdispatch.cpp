#include "datadwg.h"

#include <drawing/drawingdatabase.h>

#include <model/propertytype.h>

#include <QDebug>

#include <cmath>

namespace datamodelDWG {

Entity* DataDWG::processEntityGeometry(
    const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block)
{
    using drawing::EntityType;
    const QString& className = entity.className;
    if (className == QLatin1String("AcDbAttributeDefinition")
        || className == QLatin1String("AcDbWipeout")) {
        auto* ignored = new Entity;
        ignored->ignored = true;
        qDebug("processEntityGeometry() : [%s] ignored type!", qPrintable(className));
        return ignored;
    }
    switch (entity.type) {
    case EntityType::Point:
        return processGeometryPoint(entity, merged, block);
    case EntityType::Line:
        return processGeometryLine(entity, merged, block);
    case EntityType::Circle:
        if (std::fabs(entity.thickness) > 0.0)
            return processGeometryCylinder(entity, identifier);
        return processGeometryCircle(entity, identifier);
    case EntityType::Ellipse:
        return processGeometryEllipse(entity, identifier);
    case EntityType::Spline:
        return processGeometrySpline(entity, identifier);
    case EntityType::Arc:
        return processGeometryArc(entity, identifier, merged, block);
    default:
        break;
    }
    // Kinds without a reader of their own yet.
    auto* unsupported = new Entity;
    qDebug("processEntityGeometry(OdDbEntityPtr,Entity*) : [%s] unsupported type!!",
        qPrintable(className));
    unsupported->setProperty(QStringLiteral("AcUnsupported"), model::DataTypeBoolean, true);
    unsupported->setProperty(QStringLiteral("AcType"), model::DataTypeString, className);
    return unsupported;
}

Entity* DataDWG::processGeometryPoint(const drawing::Entity& entity, bool& merged, Block* block)
{
    Q_UNUSED(block);
    auto* point = new EntityPoint;
    if (!entity.points.empty())
        point->point = entity.points.front();
    merged = false;
    return point;
}

} // namespace datamodelDWG
