#include "factorybase.h"

#include "datazri.h"
#include "factoryparts.h"
#include "objectprovider.h"

#include <domainBim/bimproject.h>
#include <domainBim/domainbuildingstructure.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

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

#include <model/bookmark.h>
#include <model/fileobjectids.h>
#include <model/filterevaluation.h>
#include <model/project.h>
#include <model/property.h>
#include <model/repository.h>

#include <basic/parallel.h>

#include <QDateTime>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>

namespace datamodelZri {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::Material;
using domainGeometry3D::Surface;

namespace {

const int reportEvery = 50;
const double ruleTolerance = 0.0001;
// The surfaces finished on all cores before their render data is handed over. What the registry
// does not keep of that data is freed on the thread that hands it over, and the helpers that
// made it take that room again for the next run: the process holds one run's of it, not every
// surface's.
const size_t surfacesPerRun = 1024;

// The object itself, whatever base a pointer to it is typed as.
const void* identity(const model::IContainerObject* node)
{
    return dynamic_cast<const void*>(node);
}

template <typename Reference>
void dropReferences(QList<QPair<Reference*, QString>>& references, const void* node)
{
    references.erase(std::remove_if(references.begin(), references.end(),
                         [node](const QPair<Reference*, QString>& reference) {
                             return identity(reference.first) == node;
                         }),
        references.end());
}

template <typename Reference>
bool hasReference(const QList<QPair<Reference*, QString>>& references, const void* node)
{
    return std::any_of(
        references.begin(), references.end(), [node](const QPair<Reference*, QString>& reference) {
            return identity(reference.first) == node;
        });
}

// The node and everything below it, parents before their children.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectSubtree(model::IContainerObject* node, QList<model::IContainerObject*>& nodes)
{
    nodes.append(node);
    if (auto* container = dynamic_cast<model::IContainer*>(node)) {
        const QList<model::IContainerObject*> children = container->getChildren();
        for (model::IContainerObject* child : children)
            collectSubtree(child, nodes);
    }
}

// Whether the node is the container or hangs below it, so that hanging the container into the
// node would close a cycle.
bool holds(const model::IContainerObject* node, const model::IContainer* container)
{
    const void* self = dynamic_cast<const void*>(node);
    for (const model::IContainer* parent = container; parent; parent = parent->getParent()) {
        if (dynamic_cast<const void*>(parent) == self)
            return true;
    }
    return false;
}

} // namespace

FactoryBase::FactoryBase() = default;

FactoryBase::~FactoryBase() = default;

void FactoryBase::initModel()
{
    if (!model) {
        createModel();
        model->getRoot()->setName(model->getName());
    }
    clearTables();
}

void FactoryBase::deleteModel()
{
    FactoryGeometry::deleteModel();
    clearTables();
}

void FactoryBase::clearTables()
{
    m_objects.clear();
    ++m_objectTableChanges;
    m_materials.clear();
    m_defaultGiven = DefaultGiven();
    m_openingReferences.clear();
    m_partReferences.clear();
    m_proxyReferences.clear();
    m_containerGeometryReferences.clear();
}

model::Element* FactoryBase::getObject(const QString& id) const
{
    return m_objects.value(id);
}

const QSet<QString>& FactoryBase::facesAsRead()
{
    for (QString& id : m_facesAsReadNoted)
        m_facesAsRead.insert(std::move(id));
    m_facesAsReadNoted.clear();
    return m_facesAsRead;
}

bool FactoryBase::containsObject(const QString& id) const
{
    return m_objects.value(id) != nullptr;
}

void FactoryBase::registerObject(model::Element* object, const model::Element* replaced)
{
    model::Repository& repository = *model->getRepository();
    model::addFileObject(repository, object, replaced);
    if (m_objects.fileRegistered(repository, object))
        ++m_objectTableChanges;
}

model::IContainer* FactoryBase::parentOrRoot(model::IContainer* parent) const
{
    return parent ? parent : model->getRoot();
}

GeometricContainer* FactoryBase::waitingContainer(const QString& id) const
{
    return m_containerGeometryReferences.value(id);
}

GeometricContainer* FactoryBase::createContainer(model::IContainer* parent, const QString& id,
    const QString& name, bool composite, const QString& geometryId)
{
    if (!model)
        initModel();
    // A composite takes the place of the element of its identifier; any other container read
    // under a taken identifier is numbered, so that a link of the file to the identifier
    // reaches the object read first under it.
    const QString own = takesPlaceOf(id, composite) ? id : freeObjectId(id);
    GeometricContainer* container = createReplacingContainer(parent, own, name, composite);
    registerObject(container);
    if (!geometryId.isEmpty())
        m_containerGeometryReferences.insert(geometryId, container);
    return container;
}

void FactoryBase::deleteReplaced(GeometricElement* element)
{
    element->getParent()->removeChild(element);
    discard(element);
}

void FactoryBase::discard(GeometricElement* element)
{
    model::Repository* repository = model->getRepository();
    if (repository->getObject(element->getID()) == element)
        repository->removeObject(element);
    if (m_objects.value(element->getID()) == element) {
        m_objects.remove(element->getID());
        ++m_objectTableChanges;
    }
    forgetElement(element);
    delete element;
}

void FactoryBase::forgetElement(model::IContainerObject* node)
{
    const void* self = identity(node);
    // The driver's tables are keyed by address: a later object at the same one must not
    // inherit the entries.
    if (auto* driver = dynamic_cast<DataZri*>(m_provider))
        driver->forgetRootContainer(dynamic_cast<model::IObject*>(node));
    dropReferences(m_openingReferences, self);
    dropReferences(m_partReferences, self);
    dropReferences(m_proxyReferences, self);
    for (auto it = m_containerGeometryReferences.begin();
         it != m_containerGeometryReferences.end();) {
        if (identity(it.value()->getReference()) == self)
            it.value()->setReference(nullptr);
        if (identity(it.value()) == self)
            it = m_containerGeometryReferences.erase(it);
        else
            ++it;
    }
}

void FactoryBase::dropOrphanReference(GeometricContainer* waiting)
{
    // An earlier geometry element of the container that hangs in no container is reached
    // through the container only: a second element with its identifier takes its place.
    GeometricElement* earlier = waiting ? waiting->getReference() : nullptr;
    if (earlier && !earlier->getParent())
        discard(earlier);
}

QString FactoryBase::replaceEarlierElement(const QString& id, const model::IContainer* parent)
{
    auto* earlier = dynamic_cast<GeometricElement*>(getObject(id));
    if (earlier && earlier->getParent() && earlier->getChildren().isEmpty()
        && identity(earlier) != dynamic_cast<const void*>(parent)) {
        qWarning().noquote() << "WARNING: Element read again replaces the earlier one:" << id;
        deleteReplaced(earlier);
    }
    return freeObjectId(id);
}

void FactoryBase::forgetObject(model::Element* object)
{
    if (getObject(object->getID()) == object) {
        m_objects.remove(object->getID());
        ++m_objectTableChanges;
        facesAsRead();
        m_facesAsRead.remove(object->getID());
    }
    forgetElement(object);
}

domainGeometry3D::GeometricProxy* FactoryBase::createProxy(
    model::IContainer* parent, const QString& id, const QString& name, const QString& referencedId)
{
    if (!model)
        initModel();
    // A proxy read under a taken identifier is numbered where it enters the repository.
    auto* proxy = new domainGeometry3D::GeometricProxy(parentOrRoot(parent), id, name);
    proxy->setReferencedId(referencedId);
    m_proxyReferences.append(qMakePair(proxy, referencedId));
    registerObject(proxy);
    return proxy;
}

Surface* FactoryBase::createObject3D(model::IContainer* parent, const QString& id,
    const QString& name, bool opening, const QString& referencedId)
{
    if (!model)
        initModel();
    GeometricContainer* waiting = waitingContainer(id);
    if (!parent && !waiting)
        return nullptr;
    // Filed first, so that the lookups of the identifier below find it as the one asked last.
    model->getRepository()->getObjectIndex(id, true);
    dropOrphanReference(waiting);
    auto* surface = new Surface(parent, replaceEarlierElement(id, parent), name);
    surface->setOpening(opening);
    registerObject(surface);
    if (opening)
        m_openingReferences.append(qMakePair(surface, referencedId));
    else if (!referencedId.isEmpty())
        m_partReferences.append(qMakePair(surface, referencedId));
    if (waiting)
        waiting->setReference(surface);
    return surface;
}

domainGeometry3D::GenericElement* FactoryBase::createGenericObject(
    model::IContainer* parent, const QString& id, const QString& name)
{
    if (!model)
        initModel();
    if (!parent)
        return nullptr;
    // Filed first, so that the lookups of the identifier below find it as the one asked last.
    model->getRepository()->getObjectIndex(id, true);
    auto* element
        = new domainGeometry3D::GenericElement(parent, replaceEarlierElement(id, parent), name);
    registerObject(element);
    return element;
}

template <typename T>
T* FactoryBase::createElement(model::IContainer* parent, const QString& id, const QString& name)
{
    if (!model)
        initModel();
    GeometricContainer* waiting = waitingContainer(id);
    if (!parent && !waiting)
        return nullptr;
    // Filed first, so that the lookups of the identifier below find it as the one asked last.
    model->getRepository()->getObjectIndex(id, true);
    dropOrphanReference(waiting);
    auto* element = new T(parent, replaceEarlierElement(id, parent), name);
    registerObject(element);
    if (waiting)
        waiting->setReference(element);
    return element;
}

domainGeometry3D::ObjectLines* FactoryBase::createObjectLines(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::ObjectLines>(parent, id, name);
}

domainGeometry3D::ObjectText* FactoryBase::createObjectText(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::ObjectText>(parent, id, name);
}

domainGeometry3D::ObjectPoint* FactoryBase::createObjectPoint(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::ObjectPoint>(parent, id, name);
}

domainGeometry3D::ObjectAlignment* FactoryBase::createObjectAlignment(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::ObjectAlignment>(parent, id, name);
}

model::Element* FactoryBase::createBuildingStructureLevel(
    model::IContainer* parent, const QString& id, const QString& name)
{
    if (!model)
        initModel();
    domainBim::BimProject* globalProject = m_provider ? m_provider->globalProject() : nullptr;
    if (!globalProject || !globalProject->getDomainBuildingStructure())
        return nullptr;
    model::Element* level
        = globalProject->getDomainBuildingStructure()->getProject()->createElement(
            domainBuildingStructure::typeBsLevel,
            dynamic_cast<domainBuildingStructure::BuildingStructureElement*>(parent), id, name);
    if (level) {
        m_objects.fileElsewhere(id, level);
        ++m_objectTableChanges;
    }
    return level;
}

void FactoryBase::setMaterial(model::IObject* object, Material* material)
{
    auto* element = dynamic_cast<GeometricElement*>(object);
    if (!element) {
        qDebug().noquote() << "<FactoryBase::setMaterial> OBJECT == NULL, FAIL !";
        return;
    }
    if (!material) {
        const std::type_info& kind = typeid(*element);
        if (m_defaultGiven.kind == &kind) {
            // The table holds the material since it was given last.
            if (!m_defaultGiven.defaults)
                return;
            material = m_defaultGiven.material;
            m_defaultGiven.defaults->giveTo(*material, true);
            element->setMaterial(material);
            return;
        }
        const DefaultMaterial* defaults = defaultMaterial(element);
        m_defaultGiven = {&kind, defaults, nullptr};
        if (!defaults)
            return;
        // A material of the file under the default's identifier is no stand-in: it is written
        // again as read.
        const QString id = QString::fromLatin1(defaults->id);
        const bool inFile = getMaterial(id) != nullptr;
        material = createMaterial(id, id);
        m_defaultGiven.material = material;
        defaults->giveTo(*material, inFile);
    }
    element->setMaterial(material);
}

void FactoryBase::insertIntoContainer(model::IObject* parent, model::IObject* object)
{
    insertIntoGeometricContainer(parent, object, QStringLiteral("FactoryBase"));
}

void FactoryBase::updateGeometry(model::IObject* object)
{
    if (auto* surface = dynamic_cast<Surface*>(object)) {
        surface->computeTriangleNormals();
        if (!keepsSurface(surface))
            return;
        finishSurface(surface);
    }
    auto* bounded = dynamic_cast<domainGeometry3D::GeometryBoundedElement*>(object);
    if (bounded && bounded->hasOBB())
        bounded->setOBB(bounded->getOBB());
}

Material* FactoryBase::createMaterial(const QString& id, const QString& name)
{
    if (!model)
        initModel();
    if (Material* material = m_materials.value(id))
        return material;
    auto* material = new Material(nullptr, id, name);
    model->addMaterial(material);
    m_materials.insert(id, material);
    return material;
}

Material* FactoryBase::getMaterial(const QString& id) const
{
    return m_materials.value(id);
}

domainGeometry3D::ObjectLines* FactoryBase::convertToObjectLines(GeometricElement* element)
{
    auto* parent = element ? element->getParent() : nullptr;
    if (!parent)
        return nullptr;
    const int index = parent->indexOf(element);
    parent->removeChild(element);
    m_objects.remove(element->getID());
    ++m_objectTableChanges;
    auto* lines = new domainGeometry3D::ObjectLines(nullptr, element->getID(), element->getName());
    parent->insertChild(index, lines);
    lines->setMaterial(element->getMaterial());
    registerObject(lines, element);
    return lines;
}

domainGeometry3D::GenericElement* FactoryBase::convertToGenericObject(GeometricElement* element)
{
    auto* parent = element ? element->getParent() : nullptr;
    if (!parent)
        return nullptr;
    const int index = parent->indexOf(element);
    parent->removeChild(element);
    m_objects.remove(element->getID());
    ++m_objectTableChanges;
    auto* generic
        = new domainGeometry3D::GenericElement(nullptr, element->getID(), element->getName());
    parent->insertChild(index, generic);
    registerObject(generic, element);
    return generic;
}

bool FactoryBase::hasOpeningReference(GeometricElement* element) const
{
    return hasReference(m_openingReferences, identity(element));
}

bool FactoryBase::hasPartReference(GeometricElement* element) const
{
    return hasReference(m_partReferences, identity(element));
}

void FactoryBase::removeFilteredObjects()
{
    const QList<model::FilterBookmark>& rules = options.filterBookmarks;
    if (!model || rules.isEmpty())
        return;
    log(QStringLiteral("[%1] ").arg(m_provider ? m_provider->fileName() : QString())
        + tr("Removing filtered Objects ..."));
    QList<model::IContainerObject*> all;
    for (model::IContainerObject* child : model->getRoot()->getChildren())
        collectSubtree(child, all);
    const QSet<model::IContainerObject*> nodes(all.cbegin(), all.cend());
    // Property lookups see every provider of the project while the rules are evaluated; the
    // model under construction is listed in no project yet, so its own values join them.
    model::IProject* project = m_provider ? m_provider->project() : nullptr;
    const bool lent = project && !project->getPropertyProviders().contains(model);
    if (project)
        model->swapProject(project);
    if (lent)
        project->addPropertyProvider(model, false);
    QSet<model::IContainerObject*> matched;
    for (const model::FilterBookmark& rule : rules)
        matched.unite(model::applyFilterBookmark(nodes, rule, project, ruleTolerance));
    if (lent)
        project->removePropertyProvider(model);
    if (project)
        model->swapProject(nullptr);
    if (matched.isEmpty())
        return;
    // A matched container goes with everything below it, so that nothing is left hanging in
    // no tree or named in a table. The tree order keeps the deletion the same at every run.
    QList<model::IContainerObject*> doomed;
    QSet<model::IContainerObject*> listed;
    for (model::IContainerObject* node : qAsConst(all)) {
        if (!matched.contains(node) || listed.contains(node))
            continue;
        QList<model::IContainerObject*> subtree;
        collectSubtree(node, subtree);
        for (model::IContainerObject* below : qAsConst(subtree)) {
            if (!listed.contains(below)) {
                listed.insert(below);
                doomed.append(below);
            }
        }
    }
    QList<model::Element*> elements;
    for (model::IContainerObject* node : qAsConst(doomed)) {
        auto* element = dynamic_cast<model::Element*>(node);
        if (element) {
            elements.append(element);
            if (getObject(element->getID()) == element) {
                m_objects.remove(element->getID());
                ++m_objectTableChanges;
            }
        }
        forgetElement(node);
    }
    QSet<model::Element*> removed;
    QHash<QString, QSet<model::IProperty*>> taken;
    model->deleteObjects(elements, removed, taken, m_provider ? m_provider->progress() : nullptr);
    for (model::IContainerObject* node : qAsConst(doomed)) {
        if (model::IContainer* parent = node->getParent())
            parent->removeChild(node);
    }
    qDeleteAll(doomed);
    for (const QSet<model::IProperty*>& values : qAsConst(taken))
        qDeleteAll(values);
}

void FactoryBase::log(const QString& text) const
{
    if (m_provider)
        m_provider->progressMessage(text);
}

void FactoryBase::report(double fraction) const
{
    if (m_provider)
        m_provider->progressValue(fraction);
}

void FactoryBase::removeEmptyContainers()
{
    log(tr("Removing empty Containers ..."));
    QSet<GeometricContainer*> removed;
    model->removeEmptyContainers(removed);
    for (auto it = m_containerGeometryReferences.begin();
         it != m_containerGeometryReferences.end();) {
        if (removed.contains(it.value()))
            it = m_containerGeometryReferences.erase(it);
        else
            ++it;
    }
    auto* driver = dynamic_cast<DataZri*>(m_provider);
    const bool linksLevels = driver && driver->buildingStructureModel();
    for (GeometricContainer* container : qAsConst(removed)) {
        // The values belong to a namesake that is still registered, if there is one.
        if (!model->getRepository()->getObject(container->getID()))
            model->getRepository()->removeProperties(container->getID());
        if (linksLevels)
            driver->levelLinks().remove(container->getID());
        if (getObject(container->getID()) == container) {
            m_objects.remove(container->getID());
            ++m_objectTableChanges;
        }
    }
    if (!removed.isEmpty()) {
        log(tr("%1 empty %2 removed.")
                .arg(removed.size())
                .arg(removed.size() == 1 ? tr("Container") : tr("Containers")));
    }
    qDeleteAll(removed);
}

void FactoryBase::finishModel()
{
    if (!model)
        return;
    if (options.removeEmptyContainers)
        removeEmptyContainers();
    linkToBuildingStructure();
    // In identifier order, so that replacements and reports are the same at every run.
    QStringList ids = m_objects.ids();
    std::sort(ids.begin(), ids.end());
    const int count = ids.size();
    log(tr("Updating Geometry (%1 Objects) ...").arg(count));
    // What changes the tree is done here first; the meshes of the surfaces that stay are then
    // finished on all cores, a run at a time, their render data held, and handed to the render
    // registry here with the objects up to the next run, in identifier order, as one thread
    // would.
    QVector<model::IObject*> objects;
    objects.reserve(count);
    std::vector<Surface*> surfaces;
    // Of each surface, its place in objects.
    std::vector<int> surfacePlaces;
    std::vector<char> facesAsRead;
    const QSet<QString>& facesKept = this->facesAsRead();
    for (const QString& id : qAsConst(ids)) {
        model::IObject* object = getObject(id);
        auto* surface = dynamic_cast<Surface*>(object);
        if (surface && keepsSurface(surface)) {
            surface->holdRenderData();
            surfaces.push_back(surface);
            surfacePlaces.push_back(objects.size());
            facesAsRead.push_back(facesKept.contains(id) ? 1 : 0);
        } else if (surface) {
            continue;
        }
        objects.append(object);
    }
    m_facesAsRead.clear();
    // What the reading threads made and the model freed since would otherwise stay with their
    // idle heaps while the surfaces' render data is made.
    basic::releaseHelperMemory();
    size_t finished = 0;
    int handed = 0;
    while (handed < objects.size()) {
        const size_t first = finished;
        finished = std::min(surfaces.size(), first + surfacesPerRun);
        basic::forEachOnThreads(finished - first, 1, threadCount, [&](size_t k) {
            const size_t i = first + k;
            Surface* surface = surfaces[i];
            surface->computeTriangleNormals();
            if (facesAsRead[i])
                surface->computeEdges();
            else
                finishSurface(surface);
            surface->prepareHeldRenderData();
        });
        const int until = finished < surfaces.size() ? surfacePlaces[finished] : objects.size();
        for (; handed < until; ++handed) {
            model::IObject* object = objects.at(handed);
            if (auto* surface = dynamic_cast<Surface*>(object))
                surface->releaseRenderData();
            auto* bounded = dynamic_cast<domainGeometry3D::GeometryBoundedElement*>(object);
            if (bounded && bounded->hasOBB())
                bounded->setOBB(bounded->getOBB());
            if ((handed + 1) % reportEvery == 0)
                report(double(handed + 1) / objects.size());
        }
    }
    report(1.0);
}

bool FactoryBase::keepsSurface(Surface* surface)
{
    if (surface->getTriangleCount() > 0 || !surface->getChildren().isEmpty())
        return true;
    // A surface that is a container's own geometry hangs in no container and stays.
    if (!convertToGenericObject(surface))
        return false;
    forgetElement(surface);
    delete surface;
    return false;
}

void FactoryBase::linkToBuildingStructure()
{
    auto* driver = dynamic_cast<DataZri*>(m_provider);
    domainBuildingStructure::BuildingStructureModel* structure
        = driver ? driver->buildingStructureModel() : nullptr;
    domainBim::BimProject* globalProject = driver ? driver->globalProject() : nullptr;
    if (!structure || !globalProject)
        return;
    log(tr("Linking Objects to Building Structure ..."));
    domainBuildingStructure::BuildingStructureProject* project
        = globalProject->getDomainBuildingStructure()->getProject();
    const QString user = QStringLiteral("Zrixml-Import");
    const QDateTime now = QDateTime::currentDateTime();
    const QString levelPrefix = QStringLiteral("bs::");
    const QHash<QString, QPair<QString, QString>>& links = driver->levelLinks();
    // In identifier order, so that the link records are the same at every run.
    QStringList ids = links.keys();
    std::sort(ids.begin(), ids.end());
    for (const QString& id : qAsConst(ids)) {
        model::Element* object = getObject(id);
        if (!object)
            continue;
        const QPair<QString, QString> levels = links.value(id);
        if (model::Element* lower
            = structure->getRepository()->getObject(levelPrefix + levels.first))
            project->getLinkSet()->addLink(lower, object, user, now);
        if (model::Element* upper
            = structure->getRepository()->getObject(levelPrefix + levels.second))
            project->getSecondLinkSet()->addLink(upper, object, user, now);
    }
    log(tr("%1 Objects linked.").arg(links.size()));
}

Surface* FactoryBase::hostSurface(const GeometricElement* element, const QString& hostId) const
{
    if (hostId == element->getID())
        return nullptr;
    return dynamic_cast<Surface*>(getObject(hostId));
}

void FactoryBase::resolveObjectReferences()
{
    for (const auto& reference : qAsConst(m_openingReferences)) {
        auto* opening = dynamic_cast<Surface*>(reference.first);
        Surface* host = hostSurface(reference.first, reference.second);
        if (opening && host && !holds(opening, host))
            host->addOpening(opening);
    }
    for (const auto& reference : qAsConst(m_partReferences)) {
        Surface* host = hostSurface(reference.first, reference.second);
        if (host && !holds(reference.first, host))
            host->addChild(reference.first, true);
    }
}

void FactoryBase::resolveProxyReferences()
{
    resolveProxies(
        m_proxyReferences, m_provider, QStringLiteral("FactoryBase::resolveProxyReferences"));
}

} // namespace datamodelZri
