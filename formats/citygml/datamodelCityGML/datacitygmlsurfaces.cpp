/*
 * Meshes collected polygons into surfaces, one for each material, and puts them into the model.
 * tessellateGeometry does the meshing and returns surfaces without a parent. createSurfaces adds
 * them to a container straight away, while implicit templates keep theirs until
 * resolveImplicitRepresentations copies them to each place of use and deletes them. That last step
 * therefore belongs after all templates and references have been read. The coordinate reference
 * must be decided before meshing, because the mesh scale and vertex tolerance come from it.
 */
#include "datacitygml.h"

#include "factory.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/fileobjectids.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <domainGeometry3D/geometrymodel.h>

#include <geometry/boundingbox.h>
#include <geometry/meshgenerator.h>

#include <basic/identifiers.h>

#include <QMap>

namespace datamodelCityGML {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// Triangles gathered for one material. Corners are not shared: each adds its own point and index,
// so the indices simply count up, both lists stay equally long, and after each triangle the length
// is a multiple of three.
struct MaterialMesh
{
    QVector<Point> points;
    QVector<quint32> indices;
};

// Takes x and y about an origin into a frame scaled by the factor, or back; z stays. A factor
// of 1 leaves the points as they are.
class MeshFrame
{
public:
    MeshFrame(const Point& origin, double scale)
        : m_origin(origin)
        , m_scale(scale)
    {
    }

    // With origin x 10 and scale 1000, an x of 10.5 becomes 500, and back() turns 500 into 10.5
    // again. Outer ring and holes must go through the same frame, or they would no longer fit
    // together.
    geometry3D::Polygon into(const geometry3D::Polygon& ring) const
    {
        if (m_scale == 1.0)
            return ring;
        geometry3D::Polygon scaled;
        scaled.points.reserve(ring.points.size());
        for (const Point& point : ring.points)
            scaled.points.append(
                Point((point.x - m_origin.x) * m_scale, (point.y - m_origin.y) * m_scale, point.z));
        return scaled;
    }

    void back(QVector<Point>& points) const
    {
        if (m_scale == 1.0)
            return;
        for (Point& point : points) {
            point.x = point.x / m_scale + m_origin.x;
            point.y = point.y / m_scale + m_origin.y;
        }
    }

private:
    Point m_origin;
    double m_scale;
};

} // namespace

// Names a polygon for a message by its own id, else by its position in the geometry, as in "#3 of"
// followed by the id of the geometry or of the current feature. The index counts from 1.
QString DataCityGML::polygonLabel(
    const GmlMultiGeometry& geometry, const GmlPolygon& polygon, int index) const
{
    if (!polygon.id.isEmpty())
        return polygon.id;
    QString owner = !geometry.id.isEmpty() ? geometry.id : currentId;
    if (owner.isEmpty())
        owner = tr("a feature without identifier");
    return tr("#%1 of %2").arg(index).arg(owner);
}

// Decides the reference from the extent of the outer rings, unless it is already known. Geometry
// without points decides nothing and leaves the matter to a later one. The factory gets the same
// tolerance, so that both work with one value.
void DataCityGML::decideReferenceFrom(const GmlMultiGeometry& geometry)
{
    if (m_reference.isKnown())
        return;
    geometry3D::BoundingBox box;
    for (const GmlPolygon& polygon : geometry.polygons)
        for (const Point& point : polygon.outer.points)
            box.extend(point);
    if (!box.isValid())
        return;
    m_reference.setFromRange(box.minX, box.minY, box.maxX, box.maxY);
    factory->vertexTolerance = m_reference.vertexTolerance();
    reportGeographicCoordinates();
}

void DataCityGML::setTypeAndLod(const QString& id, const QString& type, int lod)
{
    factory->createProperty(id, QStringLiteral("citygml:Type"), model::DataTypeString, type);
    factory->createProperty(id, QStringLiteral("citygml:LOD"), model::DataTypeInt, lod);
}

// Returns one surface for each material met, or an empty list if there are no polygons. The
// surfaces have no parent and are not registered, so the caller must hand them on or delete them.
QList<Surface*> DataCityGML::tessellateGeometry(const GmlMultiGeometry& geometry)
{
    QList<Surface*> surfaces;
    if (geometry.polygons.isEmpty())
        return surfaces;
    Material* fallback = factory->materialForType(currentType);
    // In the order the materials are first met, so that the suffixes stay the same from run to
    // run.
    QList<Material*> order;
    QHash<Material*, MaterialMesh> meshes;
    // Has to come before the loop, which takes the mesh scale from m_reference.
    decideReferenceFrom(geometry);
    geometry3D::MeshGenerator generator;
    int index = 0;
    for (const GmlPolygon& polygon : geometry.polygons) {
        // Raised before any polygon is skipped, so the number in a warning matches the polygon's
        // place in the geometry.
        ++index;
        Material* material = polygon.material ? polygon.material : fallback;
        if (!meshes.contains(material)) {
            meshes.insert(material, MaterialMesh());
            order.append(material);
        }
        if (polygon.outer.points.size() < 3)
            continue;
        // Degrees are meshed in metres: the mesher's own tolerances are lengths.
        const MeshFrame frame(polygon.outer.points.first(), m_reference.meshScale());
        QVector<geometry3D::IndexTriangle> triangles;
        QVector<Point> points;
        // The triangles index the points the mesher hands back, so from here on those points are
        // used and not the ones of the polygon.
        if (!polygon.holes.isEmpty()) {
            QVector<geometry3D::Polygon> holes;
            for (const geometry3D::Polygon& hole : polygon.holes)
                holes.append(frame.into(hole));
            generator.triangulateWithHoles(
                frame.into(polygon.outer), holes.constData(), holes.size(), triangles, points);
        } else {
            geometry3D::Polygon ring = frame.into(polygon.outer);
            generator.triangulate(ring);
            triangles = ring.triangles;
            points = ring.points;
        }
        if (triangles.isEmpty()) {
            progressError(tr("Warning: Failed to tessellate polygon %1!")
                              .arg(polygonLabel(geometry, polygon, index)));
            continue;
        }
        // The corners must be back in document coordinates before they join the mesh, since each
        // polygon has a frame with its own origin.
        frame.back(points);
        MaterialMesh& mesh = meshes[material];
        for (const geometry3D::IndexTriangle& triangle : qAsConst(triangles)) {
            for (int corner : {triangle.a, triangle.b, triangle.c}) {
                if (corner < 0 || corner >= points.size())
                    continue;
                mesh.indices.append(quint32(mesh.points.size()));
                mesh.points.append(points.at(corner));
            }
            // A triangle naming a point the mesher did not give is dropped whole.
            while (mesh.indices.size() % 3 != 0) {
                mesh.indices.removeLast();
                mesh.points.removeLast();
            }
        }
    }
    const model::Repository& repository = *factory->model->getRepository();
    model::FileObjectIds& ids = factory->objectIds();
    int k = 0;
    for (Material* material : qAsConst(order)) {
        ++k;
        QString id = qualifiedId(currentId.isEmpty() ? basic::createGuid() : currentId);
        QString name = currentName;
        // With two materials and the id "W" the surfaces are "W:1" and "W:2". With a single one
        // the id stays "W".
        if (order.size() > 1) {
            id += QStringLiteral(":%1").arg(k);
            name += QStringLiteral(":%1").arg(k);
        }
        // The suffixes differ, so no two surfaces of one geometry are given one identifier
        // before they are registered.
        auto* surface = new Surface(nullptr, ids.unique(repository, id), name);
        surface->setMaterial(material);
        const MaterialMesh& mesh = meshes[material];
        surface->setTriangles(mesh.points, mesh.indices, {}, m_reference.vertexTolerance());
        surfaces.append(surface);
    }
    return surfaces;
}

// Several surfaces are put under a new composite container, while a single one goes directly into
// the given container. Type and LOD are set on the composite as well as on each surface in it.
void DataCityGML::createSurfaces(GeometricContainer* container, const GmlMultiGeometry& geometry)
{
    const QList<Surface*> surfaces = tessellateGeometry(geometry);
    if (surfaces.isEmpty())
        return;
    GeometricContainer* target = container;
    if (surfaces.size() > 1) {
        const QString groupId
            = qualifiedId(geometry.id.isEmpty() ? basic::createGuid() : geometry.id);
        target = factory->createContainer(container, groupId, geometry.name);
        target->setComposite(true);
        // attributeContainer ends up as the object that stands for the whole geometry: the
        // composite if there are several surfaces, the surface itself if there is one.
        attributeContainer = target;
        setTypeAndLod(target->getID(), currentType, currentLod);
    }
    model::Repository* repository = factory->model->getRepository();
    const geometry3D::STR transformation = factory->options.getTransformation();
    for (Surface* surface : surfaces) {
        target->addChild(surface, true);
        surface->transform(transformation);
        model::addFileObject(*repository, surface);
        setTypeAndLod(surface->getID(), currentType, currentLod);
        if (surfaces.size() == 1)
            attributeContainer = surface;
    }
}

// Places a copy of the template for each stored reference and returns the number of references
// placed, not of surfaces. References whose key has no template, or whose template has no
// surfaces, are passed over and not counted.
int DataCityGML::resolveImplicitRepresentations()
{
    int count = 0;
    model::Repository* repository = factory->model->getRepository();
    model::FileObjectIds& ids = factory->objectIds();
    const geometry3D::STR transformation = factory->options.getTransformation();
    for (const ImplicitReference* reference : qAsConst(implicitReferences)) {
        const ImplicitTemplate* prototype = implicitGeometries.value(reference->key);
        if (!prototype)
            continue;
        if (prototype->surfaces.isEmpty()) {
            qDebug("<%s> error, no surfaces!", Q_FUNC_INFO);
            continue;
        }
        // A reference read while there was no current container goes under the root.
        GeometricContainer* container
            = reference->container ? reference->container : factory->rootContainer();
        // For a container "B" and a template "T" the base is "B:T". A template with two surfaces
        // then gives the group "B:T:c" and the surfaces "B:T:1" and "B:T:2", before ids.unique
        // settles clashes.
        QString base = container->getID();
        if (!prototype->id.isEmpty())
            base += QLatin1Char(':') + prototype->id;
        const int surfaceCount = prototype->surfaces.size();
        if (surfaceCount > 1) {
            GeometricContainer* group
                = factory->createContainer(container, base + QStringLiteral(":c"), prototype->name);
            group->setComposite(true);
            setTypeAndLod(group->getID(), prototype->className, prototype->lod);
            container = group;
        }
        const std::array<double, 16>& m = reference->matrix;
        for (int k = 1; k <= surfaceCount; ++k) {
            QString id = base;
            QString name = prototype->name.isEmpty() ? prototype->className : prototype->name;
            if (surfaceCount > 1) {
                id += QStringLiteral(":%1").arg(k);
                name += QStringLiteral(":%1").arg(k);
            }
            // The same template placed twice in one container must not give two objects one
            // identifier.
            auto* surface = new Surface(container, ids.unique(*repository, id), name);
            // Each placement gets its own copy, because the vertices are changed in place below
            // and the template must stay as read for the next reference.
            surface->copyGeometry(prototype->surfaces.at(k - 1), true);
            for (int i = 0; i < surface->getVertexCount(); ++i) {
                Point* vertex = surface->getVertex(i);
                // All three are taken first, as each new coordinate depends on all the old ones.
                const double x = vertex->x;
                const double y = vertex->y;
                const double z = vertex->z;
                // The first three rows of the matrix are applied, its fourth column as a shift,
                // and then the reference point is added. With an identity matrix except m[3] = 5,
                // and a reference point x of 100, a vertex x of 2 becomes 107. The last row is not
                // used.
                vertex->x = m[0] * x + m[1] * y + m[2] * z + m[3] + reference->referencePoint.x;
                vertex->y = m[4] * x + m[5] * y + m[6] * z + m[7] + reference->referencePoint.y;
                vertex->z = m[8] * x + m[9] * y + m[10] * z + m[11] + reference->referencePoint.z;
            }
            // Follows the placement, because the options' transformation applies to the placed
            // coordinates and not to the template's local ones. Normals, faces and edges come
            // after it, as the matrix may have turned or stretched the shape.
            surface->transform(transformation);
            surface->computeTriangleNormals();
            surface->computeFaces(15.0);
            surface->computeEdges();
            model::addFileObject(*repository, surface);
            setTypeAndLod(surface->getID(), prototype->className, prototype->lod);
        }
        ++count;
    }
    // The templates' surfaces have no parent that would delete them. The lists are cleared as
    // well, so no dangling pointers remain; the templates stay in the map without surfaces, and a
    // second call would place nothing.
    for (ImplicitTemplate* prototype : qAsConst(implicitGeometries)) {
        qDeleteAll(prototype->surfaces);
        prototype->surfaces.clear();
    }
    return count;
}

} // namespace datamodelCityGML
