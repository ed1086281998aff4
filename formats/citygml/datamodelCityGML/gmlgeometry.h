#pragma once

#include <geometry/polygon3d.h>

#include <QList>
#include <QString>

namespace domainGeometry3D {
class Material;
} // namespace domainGeometry3D

namespace datamodelCityGML {

// One GML polygon as read: its "gml:id", the outer ring, the holes and the appearance material
// that targets the identifier (null for the class's default material).
struct GmlPolygon
{
    QString id;
    geometry3D::Polygon outer;
    QList<geometry3D::Polygon> holes;
    domainGeometry3D::Material* material = nullptr;
};

// The polygons of one surface aggregate (composite or multi surface, multi geometry) in
// document order, with the aggregate's "gml:id", gml:name and level of detail.
struct GmlMultiGeometry
{
    QString id;
    QString name;
    int lod = -1;
    QList<GmlPolygon> polygons;
};

} // namespace datamodelCityGML
