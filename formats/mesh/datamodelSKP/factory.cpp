/*
 * Turns the records of a SketchUp import into containers, surfaces, lines and properties of one
 * model, then reworks the finished model. Registered objects go into the model's repository under
 * an identifier made unique there, and properties refer to their object by identifier. postProcess
 * belongs at the end, because it works on what the repository holds by then: it collapses and
 * removes containers first and then scales the geometry that is left. Until that step the
 * coordinates stay in the file's units. The methods share the model, the identifier numbering and
 * the remembered root container.
 */
#include "factory.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <geometry/meshgenerator.h>
#include <geometry/polygon3d.h>
#include <geometry/str.h>

#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertydata.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/progress.h>
#include <basic/triangleuv.h>

#include <QHash>
#include <QMap>
#include <QSet>
#include <QtDebug>

namespace datamodelSKP {

using domainGeometry3D::GeometricContainer;

Factory::Factory() = default;

Factory::~Factory() = default;

domainGeometry3D::Model* Factory::createModel()
{
    // The numbers of repeated identifiers run per model.
    m_ids = model::FileObjectIds();
    return FactoryGeometry::createModel();
}

// The repository is dereferenced here, so each caller makes a model first or tests that there is
// one.
QString Factory::registeredId(const QString& id)
{
    return m_ids.unique(*model->getRepository(), id);
}

GeometricContainer* Factory::createRootContainer(const QString& id, const QString& name)
{
    if (!model)
        createModel();
    // The identifier is drawn before the container is added to the repository, so the container
    // cannot collide with itself.
    auto* container = new GeometricContainer(model->getRoot(), registeredId(id), name);
    model::addFileObject(*model->getRepository(), container);
    // replaceSinglePartComposite compares against this pointer to leave the import's root in
    // place.
    m_rootContainer = container;
    return container;
}

GeometricContainer* Factory::startContainer(model::IContainer* parent, const QString& id,
    const QString& name, bool composite, bool registered)
{
    if (!model) {
        createModel();
        model->getRoot()->setName(QStringLiteral("startContainer"));
    }
    // Without registered the identifier is taken as given, with no check for a second holder.
    auto* container = new GeometricContainer(
        parent ? parent : model->getRoot(), registered ? registeredId(id) : id, name);
    // This flag decides later whether the container may be collapsed: replaceSinglePartComposite
    // leaves containers without it alone.
    container->setComposite(composite);
    if (registered)
        model::addFileObject(*model->getRepository(), container);
    return container;
}

// Joins the faces into one point list, one index list with three entries per triangle, and one
// list of texture corners with one entry per triangle. Face indices count from the face's own
// first vertex, so they are shifted by the number of points already present: after a face of 4
// vertices, the triangle 0, 1, 2 of the next face becomes 4, 5, 6.
domainGeometry3D::Surface* Factory::createSurface(model::IContainer* container, const QString& id,
    const QString& name, const QList<FaceInfo>& faces, domainGeometry3D::Material* material,
    bool registered)
{
    auto* surface = new domainGeometry3D::Surface(
        container, registered && model ? registeredId(id) : id, name);
    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    QVector<basic::TriangleUV> uvs;
    // Both maps are keyed by the shifted index, the position in points, not by the vertex's number
    // within its face.
    QHash<quint32, basic::TriangleUV::Corner> front;
    QHash<quint32, basic::TriangleUV::Corner> back;
    for (const FaceInfo& face : faces) {
        const quint32 base = quint32(points.size());
        if (face.singleLoopPolygon) {
            qDebug("****** FACEINFO HAS SINGLE LOOP --> POLYGON MESH! *******");
            geometry3D::Polygon polygon;
            for (const FaceVertex& vertex : face.vertices)
                polygon.points.append(geometry3D::Point(vertex.x, vertex.y, vertex.z));
            geometry3D::MeshGenerator mesher;
            // A ring that cannot be triangulated adds neither points nor indices, so the base of
            // the next face still matches the point list.
            if (!mesher.triangulate(polygon))
                continue;
            points += polygon.points;
            for (const geometry3D::IndexTriangle& triangle : qAsConst(polygon.triangles)) {
                indices << base + quint32(triangle.a) << base + quint32(triangle.b)
                        << base + quint32(triangle.c);
                // An empty entry keeps uvs in step with the triangles.
                uvs.append(basic::TriangleUV());
            }
            continue;
        }
        for (int i = 0; i < face.vertices.size(); ++i) {
            const FaceVertex& vertex = face.vertices.at(i);
            points.append(geometry3D::Point(vertex.x, vertex.y, vertex.z));
            if (face.hasFrontTexture)
                front.insert(
                    base + quint32(i), basic::TriangleUV::Corner {vertex.frontU, vertex.frontV});
            if (face.hasBackTexture)
                back.insert(
                    base + quint32(i), basic::TriangleUV::Corner {vertex.backU, vertex.backV});
        }
        const int vertexCount = face.vertices.size();
        // An incomplete triple at the end is dropped: 8 indices give the triangles at 0 and 3, and
        // the last two are ignored.
        for (int t = 0; t + 2 < face.indices.size(); t += 3) {
            // An index outside the face's own vertices would name another face's point.
            if (face.indices.at(t) >= quint64(vertexCount)
                || face.indices.at(t + 1) >= quint64(vertexCount)
                || face.indices.at(t + 2) >= quint64(vertexCount))
                continue;
            basic::TriangleUV uv;
            const QHash<quint32, basic::TriangleUV::Corner>& map = !front.isEmpty() ? front : back;
            for (int c = 0; c < 3; ++c) {
                const quint32 index = base + quint32(face.indices.at(t + c));
                indices.append(index);
                uv.corners[c] = map.value(index);
            }
            uvs.append(uv);
        }
    }
    // The tolerance counts in the file's inches, since the scaling to metres happens later in
    // postProcess.
    surface->setTriangles(points, indices, uvs, options.mergeFacesMode != 0 ? 1e-5 : -1.0);
    if (registered && model)
        model::addFileObject(*model->getRepository(), surface);
    if (material)
        surface->setMaterial(material);
    return surface;
}

domainGeometry3D::ObjectLines* Factory::createLines(model::IContainer* container, const QString& id,
    const QString& name, const QList<EdgeInfo>& edges, bool registered)
{
    auto* lines = new domainGeometry3D::ObjectLines(
        container, registered && model ? registeredId(id) : id, name);
    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    for (const EdgeInfo& edge : edges) {
        // The indices have to be taken before the points are appended: the first edge gets 0 and
        // 1, the second 2 and 3.
        indices << quint32(points.size()) << quint32(points.size() + 1);
        points << edge.start << edge.end;
    }
    lines->setLines(points, indices, 1e-5);
    if (registered && model)
        model::addFileObject(*model->getRepository(), lines);
    return lines;
}

// The key K in dictionary D gives "skp:D:K" with grouping and "skp:K" without. Without grouping,
// equal keys of different dictionaries share one name, and setProperties then has to settle which
// values stay.
QString Factory::propertyName(const AttributeInfo& attribute) const
{
    if (options.groupProperties && !attribute.dictionary.isEmpty())
        return QStringLiteral("skp:") + attribute.dictionary + QLatin1Char(':') + attribute.key;
    return QStringLiteral("skp:") + attribute.key;
}

// The property finds its object through objectId, so the caller has to pass the identifier the
// object really got, which may be a numbered one.
void Factory::storeProperty(
    const QString& objectId, const QString& name, const AttributeInfo& attribute)
{
    model::zriPropertyData data;
    data.name = name;
    data.value = attribute.value;
    data.dataType = attribute.datatype;
    data.objectId = objectId;
    createProperty(data);
}

void Factory::setProperties(const QString& objectId, const AttributeList& attributes, int mode)
{
    if (attributes.isEmpty() || !model)
        return;
    // A single attribute is stored before the mode is looked at, so even mode 2 keeps it.
    if (mode < 0 || attributes.size() == 1) {
        for (const AttributeInfo& attribute : attributes)
            storeProperty(objectId, propertyName(attribute), attribute);
        return;
    }
    if (mode != 0 && mode != 1)
        return;
    // Groups by name and datatype, in the order the names first appear.
    QStringList order;
    // Holds positions in attributes, ascending, so the last member of a group is the last
    // occurrence in the list.
    QHash<QString, QList<int>> groups;
    for (int i = 0; i < attributes.size(); ++i) {
        const QString key
            = model::PropertyTypeKey(propertyName(attributes.at(i)), attributes.at(i).datatype)
                  .toString();
        if (!groups.contains(key))
            order.append(key);
        groups[key].append(i);
    }
    model::Repository* repository = model->getRepository();
    for (const QString& key : qAsConst(order)) {
        const QList<int>& members = groups.value(key);
        const AttributeInfo& last = attributes.at(members.last());
        const QString name = propertyName(last);
        if (mode == 0) {
            // A group of one passes trivially. The values 3 and 3 are stored once; 3 and 4 store
            // nothing.
            bool equal = true;
            for (int index : members)
                equal = equal && attributes.at(index).value == last.value;
            if (equal)
                storeProperty(objectId, name, last);
            continue;
        }
        // Walks from the last attribute to the first, so the last value gets the plain name and
        // the others are compared with what is stored there. For the values 5, 7, 7 the last 7
        // takes the name, the middle one is equal and skipped, and 5 goes under the name with
        // "#1".
        int counter = 0;
        for (int m = members.size() - 1; m >= 0; --m) {
            const AttributeInfo& attribute = attributes.at(members.at(m));
            const model::IProperty* stored
                = repository->getProperty(objectId, name, attribute.datatype);
            if (!stored) {
                storeProperty(objectId, name, attribute);
                continue;
            }
            if (stored->getValue() == attribute.value)
                continue;
            ++counter;
            storeProperty(objectId, QStringLiteral("%1#%2").arg(name).arg(counter), attribute);
        }
    }
}

// NOLINTNEXTLINE(misc-no-recursion): climbs the model tree one level a call
bool Factory::replaceSinglePartComposite(model::Element* element)
{
    // Lifts the element into its parent's place, where it takes over the parent's name, identifier
    // and position. The parent must be a composite with this element as its one child, must not be
    // the import's root container and must itself have a parent.
    auto* geometric = dynamic_cast<domainGeometry3D::GeometryBoundedElement*>(element);
    if (!geometric || !model)
        return false;
    auto* parent = dynamic_cast<GeometricContainer*>(geometric->getParent());
    if (!parent || parent == m_rootContainer || parent->childCount() != 1 || !parent->isComposite())
        return false;
    model::IContainer* grandparent = parent->getParent();
    if (!grandparent)
        return false;
    model::Repository* repository = model->getRepository();
    const QString oldId = element->getID();
    QSet<model::IProperty*> values;
    // The properties are filed under the old identifier, so they are taken out before it changes.
    // This method then has to delete them.
    repository->takeProperties(oldId, values);
    repository->removeObject(element);
    element->setName(parent->getName());
    model::changeObjectId(*repository, element, parent->getID(), parent);
    // The position is read while the parent still stands there. With the children a, parent, b the
    // element goes in at 1, and removing the parent afterwards leaves a, element, b.
    const int position = grandparent->indexOf(parent);
    grandparent->insertChild(position, geometric);
    grandparent->removeChild(parent);
    // The parent leaves the repository before the element is added, because both carry the same
    // identifier by now.
    repository->removeObject(parent);
    model::addFileObject(*repository, element);
    delete parent;
    // Sorted by name so that the properties are made in the same order every run.
    QList<model::IProperty*> sorted = values.values();
    std::sort(
        sorted.begin(), sorted.end(), [](const model::IProperty* a, const model::IProperty* b) {
            return a->getPropertyTypeKey().toString() < b->getPropertyTypeKey().toString();
        });
    // Each property is made anew under the element's new identifier, and the one taken out is
    // deleted after its data has been copied.
    for (model::IProperty* property : qAsConst(sorted)) {
        model::zriPropertyData data;
        data.name = property->getPropertyTypeKey().getName();
        data.unit = property->getUnit();
        data.value = property->getValue();
        data.dataType = property->getDataType();
        data.objectId = element->getID();
        createProperty(data);
        delete property;
    }
    repository->removeProperties(oldId);
    auto* newParent = dynamic_cast<GeometricContainer*>(geometric->getParent());
    // Goes on upwards while the next container bears the name just taken over. The result is
    // dropped, since one replacement has been made already.
    if (newParent && newParent->getName() == element->getName())
        replaceSinglePartComposite(element);
    return true;
}

void Factory::postProcess(basic::IProgress* progress)
{
    if (progress)
        progress->setProgress(0.0);
    if (!model)
        return;
    model::Repository* repository = model->getRepository();
    if (options.replaceComposites) {
        // The elements are collected first, because each replacement removes and adds objects in
        // the repository.
        QList<model::Element*> elements;
        for (model::Element* object : repository->getObjects()) {
            if (dynamic_cast<domainGeometry3D::GeometricElement*>(object))
                elements.append(object);
        }
        if (progress)
            progress->message(tr("Replacing composites with only one part ..."));
        // An element that climbs several levels counts once.
        int replaced = 0;
        for (int i = 0; i < elements.size(); ++i) {
            if (replaceSinglePartComposite(elements.at(i)))
                ++replaced;
            if (progress && (i + 1) % 25 == 0)
                progress->setProgress(double(i + 1) / elements.size());
        }
        if (progress)
            progress->message(tr("%1 composites replaced.").arg(replaced));
    }
    if (options.removeEmptyContainers) {
        if (progress)
            progress->message(tr("Removing empty containers ..."));
        QSet<GeometricContainer*> removed;
        model->removeEmptyContainers(removed);
        // The containers handed back in the set are deleted here, so their properties are removed
        // while the identifier can still be read.
        for (GeometricContainer* container : qAsConst(removed)) {
            repository->removeProperties(container->getID());
            // Cleared so that getRootContainer does not return a deleted container.
            if (container == m_rootContainer)
                m_rootContainer = nullptr;
            delete container;
        }
        if (progress)
            progress->message(tr("%1 containers removed.").arg(removed.size()));
    }
    if (progress)
        progress->message(tr("Updating geometric elements ..."));
    // Fetched again, since the steps above may have removed objects from the repository.
    const QList<model::Element*> objects = repository->getObjects();
    if (progress)
        progress->setProgress(0.0);
    geometry3D::STR transformation = options.getTransformation();
    // One inch is 0.0254 metres, so an import scale of 2 becomes 0.0508. The factors go into a
    // local copy and leave the options unchanged.
    transformation.scale.x *= 0.0254;
    transformation.scale.y *= 0.0254;
    transformation.scale.z *= 0.0254;
    for (int i = 0; i < objects.size(); ++i) {
        if (progress)
            progress->setProgress(double(i) / objects.size());
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(objects.at(i));
        if (!element)
            continue;
        // Transformed first, so that faces and edges are computed from the final coordinates.
        element->transform(transformation);
        auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element);
        if (!surface)
            continue;
        if (surface->getTriangleCount() < domainBim::FactoryGeometry::maxTrianglesForFaces) {
            surface->computeFaces(15.0);
            surface->computeEdges();
        } else {
            surface->setEdgesEnabled(false);
        }
    }
    if (progress)
        progress->setProgress(1.0);
}

} // namespace datamodelSKP
