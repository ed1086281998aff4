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
    case EntityType::LwPolyline:
        return processGeometryPolyline(entity, merged, block);
    case EntityType::Polyline2d:
        return processGeometry2dPolyline(entity, identifier, merged, block);
    case EntityType::Polyline3d:
        return processGeometry3dPolyline(entity, identifier, merged, block);
    case EntityType::Mline:
        return processGeometryMline(entity, merged, block);
    case EntityType::Face:
        return processGeometryFace(entity, nullptr, merged, block, false);
    case EntityType::PolyFaceMesh:
        return processGeometryPolyFaceMesh(entity, nullptr, false);
    case EntityType::PolygonMesh:
        return processGeometryPolygonMesh(entity, nullptr);
    case EntityType::Solid:
    case EntityType::Trace:
        return processGeometrySolid(entity, identifier);
    case EntityType::SubDMesh:
        return processGeometrySubDMesh(entity, identifier);
    case EntityType::Text:
    case EntityType::Attribute:
        return processGeometryText(entity, nullptr);
    case EntityType::MText:
        return processGeometryMText(entity);
    case EntityType::BlockReference:
        return processGeometryBlockReference(entity);
    case EntityType::Dimension:
        return processGeometryDimension(entity, identifier);
    case EntityType::Leader:
        return processGeometryLeader(entity, identifier);
    case EntityType::MLeader:
        return processGeometryMLeader(entity, identifier);
    case EntityType::MPolygon:
        return processGeometryMPolygon(entity, identifier);
    case EntityType::Hatch:
        // A hatch that gives nothing is recorded as unsupported below.
        if (Entity* hatch = processGeometryHatch(entity, identifier))
            return hatch;
        break;
    case EntityType::Proxy:
        return processGeometryProxyEntity(entity);
    default:
        break;
    }
    if (className == QLatin1String("AcDbPlaneSurface"))
        return processGeometryPlaneSurface(entity);
    if (className.endsWith(QLatin1String("Surface")))
        return processGeometrySurface(entity, identifier);
    if (className == QLatin1String("AcDb3dSolid"))
        return processGeometry3dSolid(entity, identifier);
    if (className == QLatin1String("AcDbRegion"))
        return processGeometryRegion(entity, identifier);
    if (className == QLatin1String("AcDbBody")) {
        if (Entity* body = processGeometryBody(entity, identifier))
            return body;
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

Entity* DataDWG::processGeometry2dPolyline(
    const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block)
{
    Q_UNUSED(identifier);
    Entity* lines = groupRecord(entity, Group2dPolylines, merged, block, false);
    tessellate2dPolyline(entity, lines);
    return lines;
}

} // namespace datamodelDWG
