/*
 * Works out which geometric elements one side of a clash run stands for. resolveSet drives the
 * work: it starts from the side's check items or, without any, from the whole geometry, keeps
 * composites as units or splits them, and then applies the side's filters. resolveCheckItem does
 * the step for a single item and follows links when the item refers to an object of another
 * domain. The functions below resolveSet only add to the set they are given; resolveSet alone
 * empties it and takes elements out.
 */
#include "clashsetresolution.h"

#include "clashdetectionproject.h"
#include "clashdetectionrun.h"

#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/filterevaluation.h>
#include <model/globalproject.h>
#include <model/objectlinks.h>

namespace domainClashDetection {

namespace {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometryBoundedElement;
using domainGeometry3D::Surface;

// Null and objects of other classes give false, which resolveSet relies on when it passes the
// result of a cast.
bool isComposite(const model::IObject* object)
{
    const auto* container = dynamic_cast<const GeometricContainer*>(object);
    return container && container->isComposite();
}

// Objects that are not bounded geometry are dropped without notice.
void addBounded(const QSet<model::IObject*>& objects, ElementSet& elements)
{
    for (model::IObject* object : objects) {
        if (auto* element = dynamic_cast<GeometryBoundedElement*>(object))
            elements.insert(element);
    }
}

// The members below the container: surfaces (split into their parts), composite containers as
// units with keepComposites.
void gather(GeometricContainer* container, bool keepComposites, ElementSet& elements)
{
    QSet<model::IObject*> found;
    domainGeometry3D::collectSurfaceSet(container, found, keepComposites, true);
    addBounded(found, elements);
}

QList<Surface*> surfacesBelow(GeometricContainer* container)
{
    QList<Surface*> surfaces;
    domainGeometry3D::collectSurfaces(container, surfaces, 0, 0);
    return surfaces;
}

// A composite with 3 surfaces adds 1 element with keepComposites and 3 without; a container that
// is no composite is split either way.
void addGeometry(GeometryBoundedElement* element, bool keepComposites, ElementSet& elements)
{
    if (auto* surface = dynamic_cast<Surface*>(element)) {
        elements.insert(surface);
    } else if (auto* container = dynamic_cast<GeometricContainer*>(element)) {
        if (keepComposites && container->isComposite()) {
            elements.insert(container);
        } else {
            for (Surface* surface : surfacesBelow(container))
                elements.insert(surface);
        }
    }
}

} // namespace

// The name is built at the first call and lives until the program ends, so the reference can be
// kept.
const QString& contactModelName()
{
    static const QString name = QStringLiteral("CONTACTS");
    return name;
}

const QString& clearanceModelName()
{
    static const QString name = QStringLiteral("CLEARANCE SPACES");
    return name;
}

// Goes by the exact name, upper and lower case included: "Contacts" does not count. Null gives
// false.
bool isCalculationModel(const domainGeometry3D::Model* model)
{
    return model
        && (model->getName() == contactModelName() || model->getName() == clearanceModelName());
}

void collectLinkedGeometry(
    const model::ObjectToObjectSet* links, model::IObject* object, ElementSet& elements)
{
    if (!links || !object)
        return;
    QSet<model::IObject*> linked;
    links->getLinkedObjects(object, linked);
    addBounded(linked, elements);
}

void resolveCheckItem(ClashDetectionProject* project, const ClashDetectionCheckItem* item,
    ElementSet& elements, bool keepComposites)
{
    model::IObject* object = item ? item->getReferencedObject() : nullptr;
    if (!object || !project)
        return;
    // Objects of type 1 are taken as geometry themselves and are not followed through links, even
    // if neither cast fits.
    if (object->getType() == 1) {
        if (auto* surface = dynamic_cast<Surface*>(object)) {
            elements.insert(surface);
        } else if (auto* container = dynamic_cast<GeometricContainer*>(object)) {
            if (keepComposites && container->isComposite())
                elements.insert(container);
            else
                gather(container, keepComposites, elements);
        }
        return;
    }
    model::IGlobalProject* global = project->getGlobalProject();
    const QList<model::IProject*> projects
        = global ? global->getProjects(object->getType()) : QList<model::IProject*>();
    // Calling first on an empty list is not allowed, so this has to return before the links are
    // fetched.
    if (projects.isEmpty())
        return;
    const model::ObjectToObjectSet* links = projects.first()->getLinkSet();
    // An object can be an element and a container at once, so both casts are tried, and links of
    // anything below the object count for it too.
    QSet<model::Element*> sources;
    if (auto* element = dynamic_cast<model::Element*>(object))
        sources.insert(element);
    if (auto* container = dynamic_cast<model::IContainer*>(object))
        model::collectChildElements(container, sources);
    // Linked geometry is collected apart from the result, because containers among it must still
    // pass through addGeometry to be kept or split.
    ElementSet linked;
    for (model::Element* source : qAsConst(sources))
        collectLinkedGeometry(links, source, linked);
    for (GeometryBoundedElement* element : qAsConst(linked))
        addGeometry(element, keepComposites, elements);
}

void resolveSet(ClashDetectionRun* run, RunSide side, ElementSet& elements)
{
    // Emptied before the run is tested, so a null run leaves an empty set and not the caller's old
    // one.
    elements.clear();
    if (!run)
        return;
    ClashDetectionProject* project = run->getProject();
    const bool left = side == RunSide::Left;
    ClashDetectionCheckItem* root = left ? run->getLeftRoot() : run->getRightRoot();
    const bool keep = left ? run->getLeftKeepComposites() : run->getRightKeepComposites();
    const model::FilterListModel& filters = left ? run->getLeftFilters() : run->getRightFilters();
    domainGeometry3D::Project* geometry = project ? project->getGeometryProject() : nullptr;

    QList<ClashDetectionCheckItem*> items;
    ClashDetectionProject::collectCheckItems(root, items, 2, 0);
    if (items.isEmpty()) {
        if (geometry) {
            // The whole geometry, without what earlier calculations left behind.
            for (domainGeometry3D::Model* model : geometry->getGeometricModels()) {
                if (!isCalculationModel(model))
                    gather(model->getRoot(), keep, elements);
            }
        }
        if (keep) {
            // A composite without surfaces offers nothing to test. erase returns the following
            // position, so the loop steps on only when nothing was taken out.
            for (auto it = elements.begin(); it != elements.end();) {
                auto* container = dynamic_cast<GeometricContainer*>(*it);
                if (isComposite(container) && surfacesBelow(container).isEmpty())
                    it = elements.erase(it);
                else
                    ++it;
            }
        }
    } else {
        for (const ClashDetectionCheckItem* item : qAsConst(items))
            resolveCheckItem(project, item, elements, keep);
        if (keep) {
            // Composites are listed first, since the set must not shrink while it is being walked
            // through.
            QList<GeometricContainer*> composites;
            for (GeometryBoundedElement* element : qAsConst(elements)) {
                if (isComposite(element))
                    composites.append(static_cast<GeometricContainer*>(element));
            }
            // A surface that was also picked on its own is covered by its composite. With a
            // composite C of the surfaces s1 and s2, and s1 picked as well, the set {C, s1}
            // becomes {C}.
            for (GeometricContainer* composite : qAsConst(composites)) {
                const QList<Surface*> surfaces = surfacesBelow(composite);
                if (surfaces.isEmpty())
                    elements.remove(composite);
                for (Surface* surface : surfaces)
                    elements.remove(surface);
            }
        }
    }
    if (filters.getFilters().isEmpty())
        return;
    QSet<model::IContainerObject*> nodes;
    for (GeometryBoundedElement* element : qAsConst(elements))
        nodes.insert(element);
    // Each filter gets what the one before it left over. The filters work on container objects,
    // hence the copy into nodes and the cast back below.
    for (const model::Filter& filter : filters.getFilters())
        nodes = model::filterObjects(nodes, filter, geometry, 0.0001);
    elements.clear();
    for (model::IContainerObject* node : qAsConst(nodes)) {
        if (auto* element = dynamic_cast<GeometryBoundedElement*>(node))
            elements.insert(element);
    }
}

} // namespace domainClashDetection
