/*
 * Chooses, from an entity's class, the reader that turns it into a record, and gives records to
 * the classes without a reader too. The tests run from top to bottom and the first match wins, so
 * their order is part of the behaviour. A reader's result goes straight back to processEntity,
 * which fills in the common fields unless the record is ignored or merged. Two of the simpler
 * readers stand here as well.
 */
#include "datadwg.h"
#include "factorybase.h"

#include <drawing/drawingdatabase.h>

#include <model/propertytype.h>

#include <QDebug>

#include <cmath>

namespace datamodelDWG {

// The reference merged tells processEntity that the entity went into a record made earlier for its
// group. Some readers are not given it, and for those it keeps the caller's value, which is false
// in processEntity.
Entity* DataDWG::processEntityGeometry(
    const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block)
{
    using drawing::KitClass;
    const QString& className = entity.className;
    // The first class that the entity is of, or derives from, decides its reader.
    if (entity.isA(KitClass::OdDbAttributeDefinition) || entity.isA(KitClass::OdDbWipeout)) {
        // An ignored record is not the same as null: takeEntity still adds it to the block, and
        // createHierarchy passes over it by its flag. The tests above use isA, the exact class, so
        // a class derived from either goes on to the tests below.
        auto* ignored = new Entity;
        ignored->ignored = true;
        qDebug("processEntityGeometry() : [%s] ignored type!", qPrintable(className));
        return ignored;
    }
    if (entity.isKindOf(KitClass::OdDbPoint))
        return processGeometryPoint(entity, merged, block);
    if (entity.isKindOf(KitClass::OdDbLine))
        return processGeometryLine(entity, merged, block);
    if (entity.isKindOf(KitClass::OdDbMline))
        return processGeometryMline(entity, merged, block);
    if (entity.isKindOf(KitClass::OdDbCircle)) {
        // The sign of the thickness does not matter: a circle of thickness -2.5 becomes a cylinder
        // just as one of 2.5 does.
        if (std::fabs(entity.thickness) > 0.0)
            return processGeometryCylinder(entity, identifier);
        // The model space's circles are realised as their elements are made.
        return processGeometryCircle(
            entity, identifier, block && block == factory->modelSpaceBlock);
    }
    if (entity.isKindOf(KitClass::OdDbPolyline))
        return processGeometryPolyline(entity, merged, block);
    if (entity.isKindOf(KitClass::OdDb2dPolyline))
        return processGeometry2dPolyline(entity, identifier, merged, block);
    if (entity.isKindOf(KitClass::OdDb3dPolyline))
        return processGeometry3dPolyline(entity, identifier, merged, block);
    if (entity.isKindOf(KitClass::OdDbEllipse))
        return processGeometryEllipse(entity, identifier);
    if (entity.isKindOf(KitClass::OdDbSpline))
        return processGeometrySpline(entity, identifier);
    if (entity.isKindOf(KitClass::OdDbArc))
        return processGeometryArc(entity, identifier, merged, block);
    if (entity.isKindOf(KitClass::OdDbBlockReference))
        return processGeometryBlockReference(entity);
    if (entity.isKindOf(KitClass::OdDbProxyEntity))
        return processGeometryProxyEntity(entity);
    if (entity.isKindOf(KitClass::OdDbFace))
        return processGeometryFace(entity, nullptr, merged, block, false);
    if (entity.isKindOf(KitClass::OdDbPolyFaceMesh))
        return processGeometryPolyFaceMesh(entity, nullptr, false);
    if (entity.isKindOf(KitClass::OdDbPolygonMesh))
        return processGeometryPolygonMesh(entity, nullptr);
    // Reached by derived classes alone, since the exact class was ignored at the top. It has to
    // stay before the OdDbText test, because attribute definitions derive from text and would be
    // read as plain text there.
    if (entity.isKindOf(KitClass::OdDbAttributeDefinition))
        return processGeometryAttributeDefinition(entity, nullptr);
    if (entity.isKindOf(KitClass::OdDbMText))
        return processGeometryMText(entity);
    if (entity.isKindOf(KitClass::OdDbText))
        return processGeometryText(entity, nullptr);
    if (entity.isKindOf(KitClass::OdDbDimension))
        return processGeometryDimension(entity, identifier);
    if (entity.isKindOf(KitClass::OdDbMLeader))
        return processGeometryMLeader(entity, identifier);
    if (entity.isKindOf(KitClass::OdDbLeader))
        return processGeometryLeader(entity, identifier);
    // A plane surface is also an OdDbSurface, so the narrower test has to come first.
    if (entity.isKindOf(KitClass::OdDbPlaneSurface))
        return processGeometryPlaneSurface(entity);
    if (entity.isKindOf(KitClass::OdDbSurface))
        return processGeometrySurface(entity, identifier);
    if (entity.isKindOf(KitClass::OdDb3dSolid))
        return processGeometry3dSolid(entity, identifier);
    if (entity.isKindOf(KitClass::OdDbBody)) {
        // A body that gives nothing goes on to the tests below.
        if (Entity* body = processGeometryBody(entity, identifier))
            return body;
    }
    if (entity.isKindOf(KitClass::OdDbRegion))
        return processGeometryRegion(entity, identifier);
    if (entity.isKindOf(KitClass::OdDbSolid))
        return processGeometrySolid(entity, identifier);
    if (entity.isKindOf(KitClass::OdDbSubDMesh))
        return processGeometrySubDMesh(entity, identifier);
    if (entity.isKindOf(KitClass::OdDbHatch)) {
        // A hatch that gives nothing is recorded as unsupported below.
        if (Entity* hatch = processGeometryHatch(entity, identifier))
            return hatch;
    }
    if (entity.isKindOf(KitClass::OdDbMPolygon))
        return processGeometryMPolygon(entity, identifier);
    // The entity is kept rather than dropped, so that its class name can be read from the
    // properties of the record.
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
    // An entity without points leaves the record's point as EntityPoint initialises it.
    if (!entity.points.empty())
        point->point = entity.points.front();
    // Each point is a record of its own, so processEntity has to give it its handle, layer and
    // material.
    merged = false;
    return point;
}

Entity* DataDWG::processGeometry2dPolyline(
    const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block)
{
    Q_UNUSED(identifier);
    // The polyline may join a record that already holds others of its group, so its lines are
    // added to whatever record comes back.
    Entity* lines = groupRecord(entity, Group2dPolylines, merged, block, false);
    tessellate2dPolyline(entity, lines);
    return lines;
}

} // namespace datamodelDWG
