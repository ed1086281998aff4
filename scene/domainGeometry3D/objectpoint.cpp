/*
 * Keeps one point as vertex 0 of the element and one point mesh drawn from it. Changes go through
 * the vertex first and the mesh second: setPoint and transform alter the vertex, then
 * rebuildRenderData reads it back, replaces the mesh and tells the scene. The map form enters by
 * the same path, while a new material only redirects the existing mesh.
 */
#include "objectpoint.h"

#include "material.h"

#include <xqtglData/renderobjects.h>

#include <basic/filenumbers.h>

#include <QVariantList>

#include <memory>

namespace domainGeometry3D {

ObjectPoint::ObjectPoint(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , GeometricElement(parent, id, name)
{
}

ObjectPoint::~ObjectPoint() = default;

void ObjectPoint::setPoint(const geometry3D::Point& point)
{
    // A vertex already there is overwritten in place; the array is allocated only for the first
    // point.
    if (geometry3D::Point* vertex = getVertex(0)) {
        *vertex = point;
    } else {
        std::unique_ptr<geometry3D::Point[]> vertices(new geometry3D::Point[1]);
        vertices[0] = point;
        setVertices(std::move(vertices), 1);
    }
    computeBoundingBox();
    rebuildRenderData();
}

void ObjectPoint::transform(const geometry3D::STR& str)
{
    GeometricElement::transform(str);
    rebuildRenderData();
}

void ObjectPoint::rebuildRenderData()
{
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    // The identifier is cleared together with the mesh, so an element without a point is left with
    // 0 and a later rebuild does not delete the same mesh twice.
    if (m_pointMesh) {
        objects.deleteMesh(getRenderObjectId(), m_pointMesh);
        m_pointMesh = 0;
    }
    if (const geometry3D::Point* p = getPoint()) {
        const float position[3] = {float(p->x), float(p->y), float(p->z)};
        const Material* material = getMaterial();
        m_pointMesh = objects.createIndexedMesh(getRenderObjectId(), xqtgl::Points, position,
            nullptr, nullptr, 1, material ? material->getPointRenderMaterial() : 0, 0, 0);
    }
    notifyGeometryChanged();
}

QVariantMap ObjectPoint::geometryToVariantMap() const
{
    QVariantMap map;
    if (const geometry3D::Point* p = getPoint())
        map.insert(QStringLiteral("vertex"), QVariantList {p->x, p->y, p->z});
    return map;
}

bool ObjectPoint::geometryFromVariantMap(const QVariantMap& map)
{
    const QVariantList vertex = map.value(QStringLiteral("vertex")).toList();
    // Checked before setPoint, so that a refused map leaves vertex, box and mesh as they were.
    if (vertex.size() != 3)
        return false;
    setPoint(geometry3D::Point(basic::plainNumber(vertex.at(0)), basic::plainNumber(vertex.at(1)),
        basic::plainNumber(vertex.at(2))));
    return true;
}

void ObjectPoint::onMaterialChanged(Material* material)
{
    if (m_pointMesh) {
        xqtgl::RenderObjects::instance().setBaseMaterial(
            m_pointMesh, material ? material->getPointRenderMaterial() : 0);
    }
}

} // namespace domainGeometry3D
