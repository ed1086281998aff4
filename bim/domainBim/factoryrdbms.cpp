/*
 * Builds a geometry or laser-scan model from objects that arrive one by one and may name others
 * that come later. The create methods make the model on first use, give each object an identifier
 * free in the repository and enter it in a lookup table. Openings, parts and container references
 * are meanwhile only noted as pairs with the identifier they name. The post-processing, called
 * once the objects are in, removes empty containers if asked, finishes the surfaces and then
 * resolves the noted pairs through the table. Tables and model belong together, so a new model
 * starts with cleared tables.
 */
#include "factoryrdbms.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <domainLaserScan/laserscanmodel.h>
#include <domainLaserScan/pointcloud.h>

#include <model/fileobjectids.h>
#include <model/repository.h>

#include <basic/identifiers.h>
#include <basic/progress.h>

#include <algorithm>

namespace domainBim {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::Surface;

namespace {

// Progress is reported at each 50th object: of 120 objects, the 50th gives about 0.42 and the
// 100th about 0.83.
const int reportEvery = 50;

// Drops every link entry of the surface.
void dropSurface(QList<QPair<Surface*, QString>>& links, const Surface* surface)
{
    links.erase(
        std::remove_if(links.begin(), links.end(),
            [surface](const QPair<Surface*, QString>& link) { return link.first == surface; }),
        links.end());
}

} // namespace

FactoryRdbms::FactoryRdbms(domainGeometry3D::GeometryProject* project)
    : m_project(project)
{
}

FactoryRdbms::~FactoryRdbms() = default;

model::Element* FactoryRdbms::findObject(const QString& id) const
{
    return m_objects.value(id);
}

model::IObject* FactoryRdbms::getRootObject() const
{
    return model ? model->getRoot() : nullptr;
}

bool FactoryRdbms::hasObject(const QString& id) const
{
    return m_objects.contains(id);
}

void FactoryRdbms::ensureModel()
{
    // The tables are cleared only along with making a model; on later calls they must keep what
    // has been entered.
    if (model)
        return;
    // The root container takes the options' model name with the model.
    createModel();
    clearTables();
}

domainLaserScan::Model* FactoryRdbms::createLaserScanModel()
{
    // A model that is already held is never replaced here; replacing an empty one is left to
    // ensureLaserScanModel.
    if (model)
        return nullptr;
    const QString id = options.modelId.isEmpty() ? basic::createGuid() : options.modelId;
    auto* scan = new domainLaserScan::Model(id);
    scan->setName(options.modelName.isEmpty() ? QStringLiteral("LaserScan") : options.modelName);
    // The scan container's identifier derives from the model's: "S1" gives "S1-root".
    auto* container = new GeometricContainer(
        scan->getRoot(), id + QStringLiteral("-root"), QStringLiteral("Scan Data"));
    model::addOwnObject(*scan->getRepository(), container);
    scan->setScanContainer(container);
    model = scan;
    return scan;
}

domainLaserScan::Model* FactoryRdbms::ensureLaserScanModel()
{
    if (auto* scan = dynamic_cast<domainLaserScan::Model*>(model))
        return scan;
    if (model) {
        // A point cloud does not join a model that already has geometry.
        if (model->countElements() > 0)
            return nullptr;
        // A model without elements makes way for a scan model. Pointers into it that were handed
        // out earlier end here, and the tables are cleared below because they would still hold
        // such pointers.
        deleteModel();
    }
    domainLaserScan::Model* scan = createLaserScanModel();
    clearTables();
    return scan;
}

domainLaserScan::PointCloud* FactoryRdbms::createPointCloud(const QString& id, const QString& name)
{
    domainLaserScan::Model* scan = ensureLaserScanModel();
    if (!scan)
        return nullptr;
    auto* cloud = new domainLaserScan::PointCloud(scan->getScanContainer(), uniqueId(id), name);
    scan->setPointCloud(cloud);
    enter(cloud);
    return cloud;
}

void FactoryRdbms::clearTables()
{
    m_objects.clear();
    m_materials.clear();
    m_openings.clear();
    m_parts.clear();
    m_references.clear();
    // The record of identifiers starts afresh too, since it belongs to the objects of the previous
    // model.
    m_ids = model::FileObjectIds();
}

// Needs a model. The result can differ from the identifier read, and links are looked up by the
// identifier actually given to the object.
QString FactoryRdbms::uniqueId(const QString& id)
{
    return m_ids.unique(*model->getRepository(), id);
}

// The table is keyed by the object's own identifier, read after registration, so later lookups use
// the name it really bears.
void FactoryRdbms::enter(model::Element* object)
{
    model::addFileObject(*model->getRepository(), object);
    m_objects.insert(object->getID(), object);
}

model::IContainer* FactoryRdbms::parentOrRoot(model::IContainer* parent) const
{
    return parent ? parent : model->getRoot();
}

GeometricContainer* FactoryRdbms::createContainer(model::IContainer* parent, const QString& id,
    const QString& name, bool composite, const QString& referencedId)
{
    // The model must exist before the parent is chosen, as a missing parent means the model's
    // root. Surfaces and the other child objects are refused without a parent instead.
    ensureModel();
    auto* container = new GeometricContainer(parentOrRoot(parent), uniqueId(id), name);
    container->setComposite(composite);
    enter(container);
    // The referenced element may not have been created yet, so only its identifier is kept;
    // resolveReferences looks it up at the end.
    if (!referencedId.isEmpty())
        m_references.append(qMakePair(referencedId, container));
    return container;
}

// Also reached from leaveOutBeyondSite through the virtual call. The base method deletes the
// element, so it has to come last: everything before it still reads the element.
void FactoryRdbms::deleteReplaced(GeometricElement* element)
{
    // The entry goes only if it points to this very element, not to another one found under the
    // same identifier.
    if (m_objects.value(element->getID()) == element)
        m_objects.remove(element->getID());
    // No table or container may keep pointing at the deleted element.
    if (auto* surface = dynamic_cast<Surface*>(element)) {
        dropSurface(m_openings, surface);
        dropSurface(m_parts, surface);
    }
    for (const auto& reference : qAsConst(m_references)) {
        if (reference.second->getReference() == element)
            reference.second->setReference(nullptr);
    }
    FactoryGeometry::deleteReplaced(element);
}

domainGeometry3D::GeometricProxy* FactoryRdbms::createProxy(
    model::IContainer* parent, const QString& id, const QString& name, const QString& referencedId)
{
    ensureModel();
    auto* proxy = new domainGeometry3D::GeometricProxy(parentOrRoot(parent), uniqueId(id), name);
    proxy->setReferencedId(referencedId);
    enter(proxy);
    return proxy;
}

Surface* FactoryRdbms::createSurface(model::IContainer* parent, const QString& id,
    const QString& name, bool opening, const QString& hostId)
{
    ensureModel();
    if (!parent)
        return nullptr;
    auto* surface = new Surface(parent, uniqueId(id), name);
    surface->setOpening(opening);
    enter(surface);
    // An opening is noted whether or not it names a host, an ordinary surface only when it does.
    if (opening)
        m_openings.append(qMakePair(surface, hostId));
    else if (!hostId.isEmpty())
        m_parts.append(qMakePair(surface, hostId));
    return surface;
}

domainGeometry3D::GenericElement* FactoryRdbms::createGenericObject(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createChild<domainGeometry3D::GenericElement>(parent, id, name);
}

domainGeometry3D::ObjectLines* FactoryRdbms::createLines(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createChild<domainGeometry3D::ObjectLines>(parent, id, name);
}

domainGeometry3D::ObjectText* FactoryRdbms::createText(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createChild<domainGeometry3D::ObjectText>(parent, id, name);
}

domainGeometry3D::ObjectPoint* FactoryRdbms::createPoint(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createChild<domainGeometry3D::ObjectPoint>(parent, id, name);
}

template <typename T>
T* FactoryRdbms::createChild(model::IContainer* parent, const QString& id, const QString& name)
{
    ensureModel();
    if (!parent)
        return nullptr;
    auto* object = new T(parent, uniqueId(id), name);
    enter(object);
    return object;
}

domainGeometry3D::ObjectAlignment* FactoryRdbms::createAlignment(
    model::IContainer* parent, const QString& id, const QString& name)
{
    // An alignment may come without a parent if an earlier container refers to its identifier; it
    // then hangs on that container as its reference alone. The comparison uses the identifier as
    // read, before any numbering. Of several such containers the first gets the reference here,
    // the others in resolveReferences.
    ensureModel();
    GeometricContainer* referencing = nullptr;
    for (const auto& reference : qAsConst(m_references)) {
        if (reference.first == id) {
            referencing = reference.second;
            break;
        }
    }
    if (!parent && !referencing)
        return nullptr;
    auto* alignment = new domainGeometry3D::ObjectAlignment(parent, uniqueId(id), name);
    enter(alignment);
    if (referencing)
        referencing->setReference(alignment);
    return alignment;
}

void FactoryRdbms::setMaterial(model::IObject* object, domainGeometry3D::Material* material)
{
    auto* element = dynamic_cast<GeometricElement*>(object);
    if (material && element)
        element->setMaterial(material);
}

void FactoryRdbms::insertIntoContainer(model::IContainer* parent, model::IContainerObject* object)
{
    // Anything but a geometric container as parent, null included, leaves the object where it is.
    if (object && dynamic_cast<GeometricContainer*>(parent))
        parent->addChild(object, true);
}

void FactoryRdbms::finishElement(model::IObject* object)
{
    auto* surface = dynamic_cast<Surface*>(object);
    if (!surface)
        return;
    // The normals must be there before the faces and edges are computed from the surface.
    surface->computeTriangleNormals();
    finishSurface(surface);
}

domainGeometry3D::Material* FactoryRdbms::createMaterial(const QString& id, const QString& name)
{
    ensureModel();
    // Material identifiers are taken as read, without the numbering that objects get. When one
    // repeats, findMaterial answers the later material.
    auto* material = new domainGeometry3D::Material(nullptr, id, name);
    model->addMaterial(material);
    m_materials.insert(id, material);
    return material;
}

domainGeometry3D::Material* FactoryRdbms::findMaterial(const QString& id) const
{
    return m_materials.value(id);
}

// The order matters: removed containers leave the tables first, so that neither the loop over the
// objects nor the link steps meet a deleted one.
void FactoryRdbms::postProcess()
{
    if (!model)
        return;
    if (options.removeEmptyContainers) {
        // The negative fraction sends the status text without moving the progress value.
        report(tr("Remove empty Containers ..."), -1.0);
        QSet<GeometricContainer*> removed;
        model->removeEmptyContainers(removed);
        // A removed container takes no reference any more.
        m_references.erase(std::remove_if(m_references.begin(), m_references.end(),
                               [&removed](const QPair<QString, GeometricContainer*>& reference) {
                                   return removed.contains(reference.second);
                               }),
            m_references.end());
        // The model hands the removed containers over undeleted. Their identifiers are still
        // needed to clear the table and the properties, so the deletion comes last.
        for (GeometricContainer* container : qAsConst(removed)) {
            m_objects.remove(container->getID());
            model->getRepository()->removeProperties(container->getID());
            delete container;
        }
    }
    // In identifier order, so that the reports do not change from run to run.
    QStringList ids = m_objects.keys();
    std::sort(ids.begin(), ids.end());
    const int count = ids.size();
    // Counting from one lets the last object give the fraction 1.0; the list index is therefore
    // one lower.
    for (int i = 1; i <= count; ++i) {
        if (i % reportEvery == 0)
            report(tr("Post Process: (%1/%2)").arg(i).arg(count), double(i) / count);
        finishElement(m_objects.value(ids.at(i - 1)));
    }
    if (m_progressSource)
        m_progressSource->progressValue(1.0);
    resolveSurfaceLinks();
    resolveReferences();
}

void FactoryRdbms::report(const QString& status, double fraction) const
{
    if (!m_progressSource)
        return;
    m_progressSource->progressStatus(status);
    if (fraction >= 0.0)
        m_progressSource->progressValue(fraction);
}

void FactoryRdbms::resolveSurfaceLinks()
{
    // By now all surfaces are entered, so a host is found even if it was created after its opening
    // or part. A link without a host surface is passed over, and the surface stays below the
    // parent it was created with.
    for (const auto& link : qAsConst(m_openings)) {
        if (auto* host = hostSurface(link.first, link.second))
            host->addOpening(link.first);
    }
    for (const auto& link : qAsConst(m_parts)) {
        if (auto* host = hostSurface(link.first, link.second))
            host->addChild(link.first, true);
    }
}

Surface* FactoryRdbms::hostSurface(const Surface* surface, const QString& hostId) const
{
    // A surface that names itself as host would become its own opening or child, so it counts as
    // having none.
    if (hostId == surface->getID())
        return nullptr;
    // The cast also turns down a host identifier that is unknown or belongs to something other
    // than a surface.
    return dynamic_cast<Surface*>(m_objects.value(hostId));
}

void FactoryRdbms::resolveReferences()
{
    for (const auto& reference : qAsConst(m_references)) {
        auto* element = dynamic_cast<GeometricElement*>(m_objects.value(reference.first));
        // An identifier that leads to no geometric element leaves the container as it is,
        // including a reference set when an alignment was created.
        if (!element)
            continue;
        // The element leaves its place in the tree before it becomes the reference, so that it is
        // not both a child of one container and the reference of another.
        element->moveTo(nullptr);
        reference.second->setReference(element);
    }
}

} // namespace domainBim
