/*
 * Creates the elements of an import, keeps them in a table by identifier and finishes their meshes
 * at the end. registerObject enters an element in the model's repository and in createdObjects,
 * and removeElement takes it out of both, so the two have to be kept in step. Elements may be
 * replaced on the way: a composite container takes the identifier and the children of what stood
 * there before. postProcess comes last; it finishes the surfaces on several threads and does the
 * work on shared data on the calling thread.
 */
#include "factory.h"

#include <ifcShared/ifchelper.h>

#include <basic/parallel.h>
#include <basic/progress.h>
#include <basic/textutils.h>
#include <basic/unitcatalog.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/logger.h>

#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertydata.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace datamodelIFC {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;

namespace {

// Objects between two progress reports; the event loop gets its turn equally often.
const int reportEvery = 50;
// How many surfaces a thread finishes in one go.
const size_t finishedPerTake = 64;
const double faceAngle = 15.0;
// Meshes below this size get faces and edges; up to the next limit only listed IFC types get
// faces; from the second limit on neither (the face graph grows with the square of the mesh).
const int facesForAnyType = 3000;
const int noFacesOrEdges = 10000;

// Prefixes take in the variants of a type, such as IfcWallStandardCase for IfcWall. The names in
// the second list must match in full, so IfcSpace does not bring in IfcSpaceHeater.
bool getsFaces(const QString& ifcType)
{
    static const char* const prefixes[] = {"IfcWall", "IfcColumn", "IfcSlab", "IfcCurtainWall",
        "IfcBeam", "IfcPlate", "IfcRamp", "IfcRoof", "IfcMember"};
    static const char* const types[] = {"IfcFooting", "IfcCovering", "IfcSpace", "IfcChimney",
        "IfcShadingDevice", "IfcBuildingElementPart"};
    for (const char* prefix : prefixes) {
        if (ifcType.startsWith(QLatin1String(prefix)))
            return true;
    }
    for (const char* type : types) {
        if (ifcType == QLatin1String(type))
            return true;
    }
    return false;
}

} // namespace

Factory::Factory()
    : unitCatalog(basic::UnitCatalog::instance())
    , lengthUnit(basic::UnitCatalog::findUnit(QStringLiteral("m")))
    , areaUnit(basic::UnitCatalog::findUnit(QStringLiteral("m2")))
    , volumeUnit(basic::UnitCatalog::findUnit(QStringLiteral("m3")))
    , planeAngleUnit(basic::UnitCatalog::findUnit(QStringLiteral("\u00B0")))
    , massUnit(basic::UnitCatalog::findUnit(QStringLiteral("kg")))
    , timeUnit(basic::UnitCatalog::findUnit(QStringLiteral("s")))
    , temperatureUnit(basic::UnitCatalog::findUnit(QStringLiteral("\u00B0C")))
    , monetaryUnit(basic::UnitCatalog::instance()->codeOfName(QStringLiteral("Euro")))
{
}

Factory::~Factory() = default;

// Does nothing when there is a model already, so the first name given is kept and callers need not
// test beforehand.
void Factory::initModel(const QString& name)
{
    if (model)
        return;
    createModel();
    model->getRoot()->setName(name);
}

model::IContainer* Factory::rootContainer() const
{
    return model ? model->getRoot() : nullptr;
}

// Asks the table and the repository, because neither knows everything: the project container, for
// one, is entered in the repository but not in the table.
QString Factory::freeId(const QString& id) const
{
    const model::Repository* repository = model ? model->getRepository() : nullptr;
    return model::uniqueObjectId(id, [this, repository](const QString& known) {
        return createdObjects.contains(known) || (repository && repository->getObject(known));
    });
}

// Needs a model when the object is a model::Element, as the repository is used without a test. An
// entry the table already has for the identifier is overwritten.
void Factory::registerObject(model::IObject* object)
{
    if (auto* element = dynamic_cast<model::Element*>(object))
        model::addFileObject(*model->getRepository(), element);
    createdObjects.insert(object->getID(), object);
}

void Factory::removeAndDelete(const QString& id)
{
    model::Element* earlier = model->getRepository()->getObject(id);
    if (!earlier)
        return;
    // Taken out of its parent, the repository and the table while its identifier and parent can
    // still be read; the memory is freed only at the end.
    removeElement(earlier);
    // getProjectContainer hands out this pointer for as long as it is set, so it must not outlive
    // the object.
    if (earlier == projectContainer)
        projectContainer = nullptr;
    // What hangs below the earlier object (openings, parts) must not keep a parent that is
    // gone: it moves to the root until the caller places it.
    if (auto* container = dynamic_cast<model::IContainer*>(earlier)) {
        // A copy of the list, as moveTo takes the children out of the container while the loop
        // runs.
        const QList<model::IContainerObject*> children = container->getChildren();
        for (model::IContainerObject* child : children)
            child->moveTo(model->getRoot());
    }
    delete earlier;
}

GeometricContainer* Factory::createContainer(
    model::IContainer* parent, const QString& identifier, const QString& name, bool composite)
{
    // A copy: the identifier may be the text of the object that the composite deletes.
    const QString wanted = identifier;
    if (!model)
        initModel(QStringLiteral("startContainer"));
    if (!parent)
        parent = model->getRoot();
    QList<model::IContainerObject*> adopted;
    if (composite) {
        // The children are noted before the earlier object goes. removeAndDelete moves them to the
        // root, which keeps them alive until the new container takes them over.
        if (auto* earlier
            = dynamic_cast<model::IContainer*>(model->getRepository()->getObject(wanted))) {
            // The container to be replaced is itself the wanted parent and is about to be deleted,
            // so the new one goes under the parent above it, or under the root.
            if (earlier == parent)
                parent = earlier->getParent() ? earlier->getParent() : model->getRoot();
            adopted = earlier->getChildren();
        }
        removeAndDelete(wanted);
    }
    // For a composite this must follow the removal, since freeId would otherwise still find the
    // wanted identifier taken by the earlier object.
    auto* container = new GeometricContainer(parent, freeId(wanted), name);
    container->setComposite(composite);
    // The composite stands for the object it replaces and takes over what hung below it.
    for (model::IContainerObject* child : qAsConst(adopted))
        container->addChild(child, true);
    registerObject(container);
    return container;
}

// Gives null without a model, unlike createContainer, which sets one up. Callers have to test the
// result.
Surface* Factory::createSurface(
    model::IContainer* parent, const QString& id, const QString& name, bool isOpening)
{
    if (!model)
        return nullptr;
    auto* surface = new Surface(parent, freeId(id), name);
    surface->setOpening(isOpening);
    registerObject(surface);
    // An opening whose parent is not a surface gets no host here; attachOpening looks for one
    // among its siblings once all elements exist.
    if (isOpening) {
        if (auto* host = dynamic_cast<Surface*>(parent))
            host->addOpening(surface);
    }
    return surface;
}

// The common path of the creators below. T needs a constructor taking parent, identifier and name.
// The identifier the element ends up with may differ from the one asked for, as it goes through
// freeId.
template <typename T>
T* Factory::createElement(model::IContainer* parent, const QString& id, const QString& name)
{
    if (!model)
        return nullptr;
    auto* element = new T(parent, freeId(id), name);
    registerObject(element);
    return element;
}

domainGeometry3D::GenericElement* Factory::createGenericElement(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::GenericElement>(parent, id, name);
}

domainGeometry3D::ObjectLines* Factory::createLines(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::ObjectLines>(parent, id, name);
}

domainGeometry3D::ObjectText* Factory::createText(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::ObjectText>(parent, id, name);
}

domainGeometry3D::ObjectAlignment* Factory::createAlignmentElement(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::ObjectAlignment>(parent, id, name);
}

// Detaches the element everywhere but does not delete it; from here on the caller is responsible
// for it. Null is accepted.
void Factory::removeElement(model::IObject* element)
{
    if (!element)
        return;
    if (auto* node = dynamic_cast<model::IContainerObject*>(element)) {
        if (model::IContainer* parent = node->getParent())
            parent->removeChild(node);
    }
    if (model) {
        if (auto* object = dynamic_cast<model::Element*>(element))
            model->getRepository()->removeObject(object);
    }
    // Another object may hold the identifier's entry by now; it keeps it.
    if (createdObjects.value(element->getID()) == element)
        createdObjects.remove(element->getID());
}

void Factory::deleteReplaced(domainGeometry3D::GeometricElement* element)
{
    removeElement(element);
    // removeElement clears at most the entry under the element's present identifier. Entries under
    // other keys go here, as postProcess would otherwise use a deleted object. erase already
    // returns the next position, so the iterator moves on by itself only when nothing was erased.
    for (auto it = createdObjects.begin(); it != createdObjects.end();)
        it = it.value() == element ? createdObjects.erase(it) : it + 1;
    delete element;
}

// Replaces a surface by a container of the same identifier: surface W with a mesh becomes
// container W with the part W:1. The surface is deleted at the end, so callers must go on with the
// returned container and drop their old pointer.
GeometricContainer* Factory::convertToComposite(Surface* surface)
{
    if (!surface)
        return nullptr;
    // Copied first, since removeElement takes the surface out of its parent and the parent could
    // not be asked for afterwards.
    const QString id = surface->getID();
    const QString name = surface->getName();
    model::IContainer* parent = surface->getParent();
    // Out of the table as well: the container takes the surface's identifier.
    removeElement(surface);
    if (!model)
        initModel(QStringLiteral("startContainer"));
    if (!parent)
        parent = model->getRoot();
    // Some other object may be stored under the same identifier. It has to go as well, because the
    // container takes the identifier as it is, without freeId.
    removeAndDelete(id);
    auto* container = new GeometricContainer(parent, id, name);
    container->setComposite(true);
    registerObject(container);

    QList<Surface*> openings;
    surface->getOpenings(openings);
    // A mesh moves to a part of its own, and the openings follow it because they cut that mesh.
    // Without triangles there is nothing to cut, so no part is made and the openings go directly
    // below the container.
    if (surface->getTriangleCount() > 0) {
        Surface* part = createSurface(
            container, id + QStringLiteral(":1"), name + QStringLiteral(":1"), false);
        part->copyGeometry(surface, true);
        for (Surface* opening : qAsConst(openings))
            part->addOpening(opening);
    } else {
        // Walking backwards while inserting at the front keeps the order: A, B, C go in as C, B, A
        // and end up as A, B, C.
        for (int i = openings.size() - 1; i >= 0; --i)
            container->insertChild(0, openings.at(i));
    }
    // What else hung below the surface goes with the container rather than with the surface.
    const QList<model::IContainerObject*> rest = surface->getChildren();
    for (model::IContainerObject* child : rest)
        container->addChild(child, true);
    // Has to come last, as the mesh, the openings and the children were all taken from the surface
    // up to this point.
    delete surface;
    return container;
}

// Makes the container on the first call and returns the same one afterwards, whatever project is
// passed then. A null project gives the default name and type.
GeometricContainer* Factory::getProjectContainer(const IfcParse::IfcEntity* project)
{
    if (projectContainer)
        return projectContainer;
    QString name = QStringLiteral("Project");
    QString globalId;
    QString typeName = QStringLiteral("IfcProject");
    if (project) {
        // An exception keeps what was read before it: if GlobalId cannot be read, the name stays,
        // the identifier is built from an empty text and the type remains IfcProject.
        try {
            if (project->isSet("Name"))
                name = IfcHelper::decodeStepString(project->getString("Name"));
            if (name.isEmpty() && project->isSet("LongName"))
                name = IfcHelper::decodeStepString(project->getString("LongName"));
            globalId = IfcHelper::decodeStepString(project->getString("GlobalId"));
            typeName = QString::fromStdString(project->typeName());
        } catch (const IfcParse::IfcException& e) {
            IfcParse::Logger::message(IfcParse::Logger::Error, e.what(), project);
        }
    }
    const QString id = freeId(basic::qualifiedName(globalId, options.nameSpace));
    projectContainer = new GeometricContainer(rootContainer(), id, name);
    if (model) {
        // Entered in the repository only, not in createdObjects, so the walk in postProcess does
        // not meet this container.
        model::addFileObject(*model->getRepository(), projectContainer);
        createProperty(id, QStringLiteral("ImportFileName"), model::DataTypeString,
            QFileInfo(model->getMetaData().getExportFileName()).fileName(), QString(), QString());
        createProperty(id, QStringLiteral("ifcType"), model::DataTypeString, typeName, QString(),
            QString());
    }
    return projectContainer;
}

model::IProperty* Factory::createProperty(const QString& objectId, const QString& name,
    int dataType, const QVariant& value, const QString& unit, const QString& dataTypeName)
{
    model::zriPropertyData data;
    data.name = name;
    data.unit = unit;
    data.value = m_valueTexts.shared(value);
    data.objectId = objectId;
    data.dataType = dataType;
    data.dataTypeName = dataTypeName;
    return createProperty(data);
}

// Works in three stages: it chooses the finishing of each surface, finishes the meshes on threads,
// and then releases render data and attaches openings on the calling thread. The choice comes
// first because it reads the repository, which is thus not queried from finishSurface. All
// elements must exist by now, or openings may miss their host.
void Factory::postProcess(basic::IProgress* progress)
{
    // The values are in: what they need no longer is given back before the meshes grow.
    m_valueTexts.clear();
    if (model)
        model->getRepository()->squeeze();
    // A copy: finishing a surface changes no entry, but the table must not move under the walk.
    const QList<model::IObject*> objects = createdObjects.values();
    std::vector<FinishedSurface> surfaces;
    surfaces.reserve(size_t(objects.size()));
    // Each surface once, even one the table holds under two identifiers: no two threads may
    // work on one surface.
    std::unordered_set<const Surface*> seen;
    for (model::IObject* object : objects) {
        auto* surface = dynamic_cast<Surface*>(object);
        // insert reports in second whether the surface is new to the set, so a repeated one is not
        // queued again. Objects of other types give null and are left out.
        if (surface && seen.insert(surface).second)
            surfaces.push_back({surface, finishingOf(surface)});
    }
    // The meshes are finished on every core, their render data held; the registry of render
    // data and the hierarchy are then brought up to date here, in the table's order.
    for (FinishedSurface& finished : surfaces)
        finished.surface->holdRenderData();
    basic::forEachOnThreads(surfaces.size(), finishedPerTake, 0,
        [&surfaces](size_t i) { finishSurface(surfaces[i].surface, surfaces[i].finishing); });

    const int n = objects.size();
    int count = 0;
    for (model::IObject* object : objects) {
        ++count;
        if (progress && count % reportEvery == 0) {
            // The share of objects done: the 50th of 200 reports 0.25. Inside the loop n is at
            // least 1, so an empty table causes no division by zero.
            progress->setProgress(static_cast<double>(count) / n);
            QCoreApplication::processEvents();
        }
        if (auto* surface = dynamic_cast<Surface*>(object)) {
            surface->releaseRenderData();
            attachOpening(surface);
        }
    }
}

// Goes by triangle count first and by IFC type only in the middle range. 2999 triangles give
// FacesAndEdges for any type and 10000 give NoEdges. With 5000, an IfcSlab gets FacesAndEdges, an
// IfcWindow Edges, and a surface without a stored type NormalsOnly.
Factory::Finishing Factory::finishingOf(const Surface* surface) const
{
    const int triangles = surface->getTriangleCount();
    if (triangles < facesForAnyType)
        return Finishing::FacesAndEdges;
    if (triangles >= noFacesOrEdges)
        return Finishing::NoEdges;
    const model::IProperty* type = model
        ? model->getRepository()->getProperty(surface->getID(), QStringLiteral("ifcType"), model::DataTypeString)
        : nullptr;
    const QString ifcType = type ? type->getValue().toString() : QString();
    if (ifcType.isEmpty())
        return Finishing::NormalsOnly;
    return getsFaces(ifcType) ? Finishing::FacesAndEdges : Finishing::Edges;
}

// Runs on several threads at once, so it may touch nothing but the surface it is given; anything
// shared belongs in the last loop of postProcess.
void Factory::finishSurface(Surface* surface, Finishing finishing)
{
    surface->computeTriangleNormals();
    // The sign of the volume shows how the triangles are wound: a negative one means they face
    // inwards. The mesh is turned round before faces and edges are derived from it.
    if (surface->computeVolume() < 0.0)
        surface->invertOrientation();
    switch (finishing) {
    case Finishing::FacesAndEdges:
        surface->computeFaces(faceAngle);
        surface->computeEdges();
        break;
    case Finishing::Edges:
        surface->computeEdges();
        break;
    case Finishing::NoEdges:
        // Switches the edges off on the surface, whereas NormalsOnly leaves that setting untouched
        // and merely computes none.
        surface->setEdgesEnabled(false);
        break;
    case Finishing::NormalsOnly:
        break;
    }
}

// Finds a host for an opening that lies beside its surface instead of below it. Openings whose
// parent is a surface are left alone, as createSurface attaches those when it makes them.
void Factory::attachOpening(Surface* surface)
{
    if (!surface->isOpening())
        return;
    model::IContainer* parent = surface->getParent();
    if (!parent || dynamic_cast<Surface*>(parent))
        return;
    // A copy of the list, so that attaching the opening to its host cannot disturb the walk if it
    // changes the parent's children.
    const QList<model::IContainerObject*> siblings = parent->getChildren();
    for (model::IContainerObject* sibling : siblings) {
        auto* host = dynamic_cast<Surface*>(sibling);
        if (host && !host->isOpening()) {
            // The first sibling surface that is not an opening itself becomes the host, and the
            // search ends there. Without such a sibling the opening stays where it is.
            host->addOpening(surface);
            return;
        }
    }
}

} // namespace datamodelIFC
