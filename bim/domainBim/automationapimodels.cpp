/*
 * Gives access by identifier or name to models, containers, objects and alignment regions across
 * the domain projects of a BimProject. Failures are told by the return value, which is an empty
 * string or map, a negative number or its text such as "-1", depending on the call. Adding a
 * container, or changing the composite flag inside a model, happens between startReset and
 * finishReset and marks the model as modified. The transaction calls start and finish a reset of a
 * project's object hierarchy, so they belong in pairs. Region calls first resolve the alignment,
 * by its identifier or by searching the tree for the region.
 */
#include "automationapi.h"
#include "bimproject.h"
#include "documentmodel.h"
#include "domainbuildingstructure.h"
#include "domaingeometry.h"
#include "domains.h"

#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentproject.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/surface.h>

#include <geometry/sitelimits.h>

#include <basic/filenumbers.h>
#include <basic/identifiers.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/repository.h>

#include <QColor>

#include <algorithm>
#include <functional>

namespace domainBim {

namespace {

// All 24 low bits are set, so lookups with this mask are not narrowed to single domains.
constexpr int AllDomains = 0xffffff;
// Bit tested in the access rights of a model: rights of 6 contain it, rights of 3 do not.
constexpr int WritableRights = 4;
const QString DeprecatedLine = QStringLiteral("USE OF DEPRECATED METHOD [%1]");

domainGeometry3D::Project* geometryOf(BimProject* project)
{
    return project->getDomainGeometry()->getProject();
}

// A null model counts as not writable, so callers can pass on a failed lookup.
bool writable(const model::IModel* model)
{
    return model && (model->getDefaultAccessRights() & WritableRights) != 0;
}

// The first model of any domain project with the identifier, and its project.
model::IModel* findModel(BimProject* bim, const QString& id, model::IProject** holder = nullptr)
{
    // Projects and models are tried in the order they are listed, and the first match ends both
    // loops. The holder is written only on a match; otherwise it keeps its former value.
    for (model::IProject* project : bim->getProjects(AllDomains))
        for (model::IModel* model : project->getModels())
            if (model->getID() == id) {
                if (holder)
                    *holder = project;
                return model;
            }
    return nullptr;
}

// Gives an empty string both for a null container and for a container without an object.
QString idOf(model::IContainer* container)
{
    model::IObject* object = container ? container->getObject() : nullptr;
    return object ? object->getID() : QString();
}

// A new geometric container of the name below the parent, registered in the model.
QString addContainer(domainGeometry3D::Project* geometry, domainGeometry3D::Model* model,
    model::IContainer* parent, const QString& name)
{
    // The new container is created and registered inside the reset, so the tree is complete again
    // when finishReset runs. Whether the model may be written to is not checked here; callers do
    // that first.
    geometry->startReset();
    auto* container = new domainGeometry3D::GeometricContainer(parent, basic::createId(), name);
    model::addOwnObject(*model->getRepository(), container);
    // Marks the model as changed as part of the same step, so no caller has to remember it.
    model->getMetaData().setModified();
    geometry->finishReset();
    return container->getID();
}

} // namespace

// A geometric container is accepted by the first test, before geometric elements are ruled out by
// the second. Any other node has to be a container and must not be a geometric element. An unknown
// identifier gives null, which fails every cast and so returns false.
bool AutomationAPI::isContainer(const QString& id)
{
    model::IContainerObject* node = findObject(id, AllDomains);
    if (dynamic_cast<domainGeometry3D::GeometricContainer*>(node))
        return true;
    return dynamic_cast<model::IContainer*>(node)
        && !dynamic_cast<domainGeometry3D::GeometricElement*>(node);
}

// Looks at direct children only and returns the first whose name matches exactly, upper and lower
// case included. An unknown parent and a missing child both give an empty string.
QString AutomationAPI::findContainerByName(
    const QString& parentId, const QString& name, const QString& lookupDomain)
{
    model::IContainer* parent = findContainer(parentId, model::domainsFromString(lookupDomain));
    if (!parent)
        return QString();
    for (int i = 0; i < parent->childCount(); ++i) {
        model::IObject* child = parent->getChildObject(i);
        if (child && child->getName() == name)
            return child->getID();
    }
    return QString();
}

// Without a domain the parent is looked up in all of them.
QString AutomationAPI::findContainerByName(const QString& parentId, const QString& name)
{
    return findContainerByName(parentId, name, QStringLiteral("all"));
}

// Returns the child container of the name and creates it when there is none. Unlike
// findContainerByName it works on geometric containers only and can change the model.
QString AutomationAPI::getContainerByName(const QString& parentId, const QString& name)
{
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    // Both an unknown identifier and an object of another kind give null here.
    auto* parent = dynamic_cast<domainGeometry3D::GeometricContainer*>(geometry->findObject(parentId, nullptr));
    if (!parent)
        return QString();
    for (int i = 0; i < parent->childCount(); ++i) {
        auto* child = dynamic_cast<domainGeometry3D::GeometricContainer*>(parent->childAt(i));
        if (child && child->getName() == name)
            return child->getID();
    }
    domainGeometry3D::Model* model = geometry->findModelOfObject(parent);
    // Stands after the search, so an existing child is also returned from a model that cannot be
    // written to. Creation is refused directly below the root container; getRootContainerByName
    // handles that level.
    if (!model || model->getRootContainer() == parent || !writable(model))
        return QString();
    return addContainer(geometry, model, parent, name);
}

// Model names need not be unique: every geometric model of the name adds its top-level containers
// to the one list. Children of the root that are not geometric containers are left out.
QStringList AutomationAPI::getRootContainerList(const QString& modelName)
{
    QStringList ids;
    for (domainGeometry3D::Model* model : geometryOf(getBimProject())->getGeometricModels()) {
        if (model->getName() != modelName || !model->getRootContainer())
            continue;
        model::IContainer* root = model->getRootContainer();
        for (int i = 0; i < root->childCount(); ++i)
            if (auto* child = dynamic_cast<domainGeometry3D::GeometricContainer*>(root->childAt(i)))
                ids.append(child->getID());
    }
    return ids;
}

// Finds a container directly below the root of the named model, creating the model and the
// container as needed. Each call first reports itself as deprecated through progressError, and
// failures give "-1" instead of an empty string.
QString AutomationAPI::getRootContainerByName(const QString& modelName, const QString& rootContainerName)
{
    progressError(DeprecatedLine.arg(QStringLiteral(
        "QString domainBim::AutomationAPI::getRootContainerByName(QString,QString)")));
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    domainGeometry3D::Model* model = geometry->getModelByName(modelName);
    // A missing model is created at this point, so the call can leave a new model behind even if
    // it returns "-1" later.
    if (!model)
        model = getBimProject()->getDomainGeometry()->createModel(modelName, false, QString(), QString());
    model::IContainer* root = model ? model->getRootContainer() : nullptr;
    if (!root)
        return QStringLiteral("-1");
    for (int i = 0; i < root->childCount(); ++i) {
        model::IObject* child = root->getChildObject(i);
        // The cast also covers a null child, so the name is read only from an existing one.
        if (dynamic_cast<model::IContainer*>(child) && child->getName() == rootContainerName)
            return child->getID();
    }
    // Reached only when no child matched; an existing container is returned regardless of the
    // access rights.
    if (!writable(model))
        return QStringLiteral("-1");
    return addContainer(geometry, model, root, rootContainerName);
}

QString AutomationAPI::getModelByName(const QString& name, const QString& domainFilter)
{
    progressError(DeprecatedLine.arg(
        QStringLiteral("QString domainBim::AutomationAPI::getModelByName(QString,QString)")));
    progressError(QStringLiteral("Use AutomationAPI::getModelListByName() instead!"));
    const int mask = model::domainsFromString(domainFilter);
    // Only the masks 1 and 8 are served. Any other domain, or a combination of several, leaves the
    // project null and gives "-1".
    model::IProject* project = mask == 1 || mask == 8 ? getBimProject()->getFirstProject(mask) : nullptr;
    if (!project)
        return QStringLiteral("-1");
    const QList<model::IModel*> models = project->getModelsByName(name);
    if (models.isEmpty())
        return QStringLiteral("-1");
    // With several models of the same name, mask 1 takes the first and mask 8 the last. The test
    // for an empty list above is what makes both accesses valid.
    return (mask == 1 ? models.first() : models.last())->getID();
}

QString AutomationAPI::getModelByName(const QString& name)
{
    return getModelByName(name, QStringLiteral("geometry"));
}

// Asks the repository of each model for the identifier and returns the first model that knows it.
// A filter that names no domain ends the call with an empty string before the search.
QString AutomationAPI::getModelByElement(const QString& id, const QString& domainFilter)
{
    if (model::domainsFromString(domainFilter) == 0)
        return QString();
    for (model::IProject* project : getBimProject()->getProjects(AllDomains))
        for (model::IModel* model : project->getModels())
            if (model->getRepository()->getObject(id))
                return model->getID();
    return QString();
}

QString AutomationAPI::getModelByElement(const QString& id)
{
    return getModelByElement(id, QStringLiteral("all"));
}

// Returns every match instead of one, because several models can carry the same name; no match
// gives an empty list.
QStringList AutomationAPI::getModelListByName(const QString& name, const QString& domain)
{
    QStringList ids;
    for (model::IProject* project : getBimProject()->getProjects(model::domainsFromString(domain)))
        for (model::IModel* model : project->getModelsByName(name))
            ids.append(model->getID());
    return ids;
}

QStringList AutomationAPI::getModelListByName(const QString& name)
{
    return getModelListByName(name, QStringLiteral("geometry"));
}

QStringList AutomationAPI::getModelListByDomain(const QString& domainFilter)
{
    return getBimProject()->getModelIds(model::domainsFromString(domainFilter));
}

QStringList AutomationAPI::getModelListByDomain()
{
    return getModelListByDomain(QStringLiteral("all"));
}

// An empty string means that the model is unknown or that its root has no object to name.
QString AutomationAPI::getRootNodeByModel(const QString& modelId)
{
    model::IModel* model = findModel(getBimProject(), modelId);
    return model ? idOf(model->getRootContainer()) : QString();
}

// Models without a root container add nothing, so the list can be shorter than the list of models.
QStringList AutomationAPI::getRootNodeListByDomain(const QString& domainFilter)
{
    QStringList ids;
    for (model::IProject* project : getBimProject()->getProjects(model::domainsFromString(domainFilter)))
        for (model::IModel* model : project->getModels())
            if (model->getRootContainer())
                ids.append(idOf(model->getRootContainer()));
    return ids;
}

QStringList AutomationAPI::getRootNodeListByDomain()
{
    return getRootNodeListByDomain(QStringLiteral("all"));
}

// An unknown model gives an empty map, as getModelName gives an empty string.
QVariantMap AutomationAPI::getModelMetaData(const QString& modelId)
{
    model::IModel* model = findModel(getBimProject(), modelId);
    return model ? model->getMetaData().toVariantMap() : QVariantMap();
}

QString AutomationAPI::getModelName(const QString& modelId)
{
    model::IModel* model = findModel(getBimProject(), modelId);
    return model ? model->getName() : QString();
}

// Returns 1 when the removal has been started, -1 for an unknown model and -2 for one that cannot
// be written to. The rights are checked before anything is touched.
int AutomationAPI::deleteModel(const QString& id)
{
    model::IModel* model = findModel(getBimProject(), id);
    if (!model)
        return -1;
    if (!writable(model))
        return -2;
    // A model that belongs to a document is removed by way of that document; only a model without
    // one is taken out of the project directly. A project without a document model takes the
    // second way too.
    DocumentModel* documents = getBimProject()->getDocumentModel();
    if (Document* document = documents ? documents->findDocumentByModel(model) : nullptr)
        documents->removeDocument(document);
    else
        getBimProject()->removeModel(model, true);
    return 1;
}

// Returns 1 after the synchronization, -1 for an unknown identifier and -2 when the object exists
// but is no document container.
int AutomationAPI::synchronizeDocumentContainer(const QString& containerId)
{
    domainDocuments::DocumentProject* documents = getBimProject()->getDomainDocuments()->getProject();
    model::Element* object = documents->findObject(containerId, nullptr);
    if (!object)
        return -1;
    auto* container = dynamic_cast<domainDocuments::Container*>(object);
    if (!container)
        return -2;
    documents->synchronizeDirectory(container);
    return 1;
}

QString AutomationAPI::createObject(const QString& parentId, const QString& name)
{
    return getBimProject()->getDomainGeometry()->createGenericObject(parentId, name, true);
}

// Gives the same name to every element in the semicolon-separated list. Spaces around an
// identifier are ignored, and identifiers without an element are skipped.
void AutomationAPI::setName(const QString& objIdList, const QString& name)
{
    for (const QString& part : objIdList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (model::Element* element = findElement(part.trimmed(), AllDomains))
            element->setName(name);
}

// Returns 1 when the flag was changed, 0 when it already had the wanted value and -1 when there is
// no such geometric container.
int AutomationAPI::setAsComposite(const QString& id, bool composite)
{
    domainGeometry3D::Project* geometry = geometryOf(getBimProject());
    auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(geometry->findObject(id, nullptr));
    if (!container)
        return -1;
    // Leaving early avoids a reset and a modified mark for a call that changes nothing.
    if (container->isComposite() == composite)
        return 0;
    domainGeometry3D::Model* model = geometry->findModelOfObject(container);
    // A container outside any model has no metadata to mark, so only the flag is set.
    if (!model) {
        container->setComposite(composite);
        return 1;
    }
    // The container keeps its registration: taking it out would take the scene items of
    // everything below it along.
    geometry->startReset();
    container->setComposite(composite);
    model->getMetaData().setModified();
    geometry->finishReset();
    return 1;
}

// Failures come back as a map with the key ERROR and a text that contains the identifier. One text
// stands for an unknown object, the other for a node that was found but is no element.
QVariantMap AutomationAPI::getAsJSON(const QString& objId)
{
    model::IContainerObject* node = findObject(objId, AllDomains);
    if (!node)
        return {{QStringLiteral("ERROR"), QStringLiteral("Could not find object (%1)").arg(objId)}};
    auto* element = dynamic_cast<model::Element*>(node);
    if (!element)
        return {{QStringLiteral("ERROR"), QStringLiteral("Not an element (%1)").arg(objId)}};
    QVariantMap map = element->toVariantMap();
    QVariantMap extra;
    // For elements without geometry the extra map stays empty and the loop below adds nothing.
    if (auto* geometric = dynamic_cast<domainGeometry3D::GeometricElement*>(element))
        extra = geometric->geometryToVariantMap();
    // insert replaces an existing key, so where both maps have the same key the geometry value
    // wins.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

// Values are kept by the BimProject under their name, not by this object; getTempValue, the key
// list and the clearing call work on the same store.
void AutomationAPI::setTempValue(const QString& name, const QVariant& value)
{
    getBimProject()->setTempValue(name, value);
}

QVariant AutomationAPI::getTempValue(const QString& name)
{
    return getBimProject()->getTempValue(name);
}

QStringList AutomationAPI::getListOfTempValues()
{
    return getBimProject()->getTempValueKeys();
}

void AutomationAPI::clearListOfTempValues()
{
    getBimProject()->clearTempValues();
}

namespace {

// Resolves the first project of the domain to its hierarchy; without a project the result is null,
// which the transaction calls turn into -1.
model::IObjectHierarchy* hierarchyOf(BimProject* bim, const QString& domain)
{
    model::IProject* project = bim->getFirstProject(model::domainsFromString(domain));
    return project ? project->getObjectHierarchy() : nullptr;
}

} // namespace

// Starts a reset on the hierarchy and returns the depth it reports afterwards. Each start needs an
// end with the same domain, because the reset belongs to that domain's hierarchy.
int AutomationAPI::startProjectTransaction(const QString& domain)
{
    model::IObjectHierarchy* hierarchy = hierarchyOf(getBimProject(), domain);
    if (!hierarchy)
        return -1;
    hierarchy->startReset();
    return hierarchy->resetDepth();
}

int AutomationAPI::startProjectTransaction()
{
    return startProjectTransaction(QStringLiteral("geometry"));
}

// Returns the depth left after this end, which lets a caller see whether an outer reset is still
// open; -1 means that the domain has no hierarchy.
int AutomationAPI::endProjectTransaction(const QString& domain)
{
    model::IObjectHierarchy* hierarchy = hierarchyOf(getBimProject(), domain);
    if (!hierarchy)
        return -1;
    hierarchy->finishReset();
    return hierarchy->resetDepth();
}

int AutomationAPI::endProjectTransaction()
{
    return endProjectTransaction(QStringLiteral("geometry"));
}

void AutomationAPI::reorderElements() { }

// --- Alignment regions --------------------------------------------------------------------

namespace {

// Null stands for an unknown identifier as well as for an object that is no alignment.
domainGeometry3D::ObjectAlignment* alignmentOf(domainGeometry3D::Project* geometry, const QString& id)
{
    return dynamic_cast<domainGeometry3D::ObjectAlignment*>(geometry->findObject(id, nullptr));
}

// The alignment of the identifier, or without one the first alignment of the project's tree
// that has the region.
domainGeometry3D::ObjectAlignment* alignmentWithRegion(
    domainGeometry3D::Project* geometry, const QString& alignmentId, const QString& regionId)
{
    // A given alignment is returned without looking for the region in it. The callers therefore
    // test hasRegion themselves and can report -2 for a missing region, apart from -1 for a
    // missing alignment.
    if (!alignmentId.isEmpty())
        return alignmentOf(geometry, alignmentId);
    model::IObjectHierarchy* hierarchy = geometry->getObjectHierarchy();
    model::IContainer* root = hierarchy ? hierarchy->getRootContainer() : nullptr;
    if (!root)
        return nullptr;
    QList<model::IContainerObject*> nodes;
    model::collectChildObjects(root, nodes, 0);
    // The first alignment in the collected order wins, should more than one know the region.
    for (model::IContainerObject* node : std::as_const(nodes)) {
        auto* alignment = dynamic_cast<domainGeometry3D::ObjectAlignment*>(node);
        if (alignment && alignment->hasRegion(regionId))
            return alignment;
    }
    return nullptr;
}

} // namespace

// Adds a coloured band between two stations and returns what the alignment gives back for it.
// Errors are texts: "-3" for an unusable range, offset or width, "-1" for an unknown alignment and
// "-4" for a range that lies wholly outside the alignment.
QString AutomationAPI::addRegionToAlignment(const QString& alignmentId, const QVariantMap& setting)
{
    const QVariantList range = setting.value(QStringLiteral("range")).toList();
    // The range must hold exactly two entries, which also makes the two accesses below valid.
    if (range.size() != 2)
        return QStringLiteral("-3");
    const double from = basic::plainNumber(range.at(0));
    const double to = basic::plainNumber(range.at(1));
    domainGeometry3D::ObjectAlignment* alignment = alignmentOf(geometryOf(getBimProject()), alignmentId);
    if (!alignment)
        return QStringLiteral("-1");
    // The band's offsets and width place it in the model, as the stations do along the axis.
    const double offset = basic::plainNumber(setting.value(QStringLiteral("offset"), 0.0));
    const double offsetZ = basic::plainNumber(setting.value(QStringLiteral("offsetZ"), 0.0));
    const double width = basic::plainNumber(setting.value(QStringLiteral("width"), 1.0));
    // The start must lie before the end, so a range of zero length or a reversed one is refused
    // and not swapped.
    if (!geometry3D::withinSite(from) || !geometry3D::withinSite(to) || from >= to
        || !geometry3D::withinSite(offset) || !geometry3D::withinSite(offsetZ)
        || !geometry3D::withinSite(width))
        return QStringLiteral("-3");
    // Stations count from the alignment's own start, which need not be 0. With a start of 100 and
    // a length of 50 the end is 150: a range from 90 to 120 is accepted, while one from 150 to 160
    // only touches the end and gives "-4".
    const double start = alignment->getStationStart();
    const double end = start + alignment->getTotalLength();
    if (to <= start || from >= end)
        return QStringLiteral("-4");
    QString name = setting.value(QStringLiteral("name")).toString();
    const double value = basic::plainNumber(setting.value(QStringLiteral("value"), 0.0));
    // The value joins the label only when it was given, so the default of 0 never shows up in a
    // name. "Cut" with 1234.5 becomes "Cut 1,234.500" under an English default locale; without a
    // name the number stands alone.
    if (setting.contains(QStringLiteral("value"))) {
        if (!name.isEmpty())
            name += QLatin1Char(' ');
        name += QStringLiteral("%L1").arg(value, 0, 'f', 3);
    }
    // A missing colour and an unreadable one both end in the same light grey.
    const QColor colour(setting.value(QStringLiteral("color"), QStringLiteral("#ccc")).toString());
    // Cuts the range to the alignment: with stations from 100 to 150, a range from 90 to 120 is
    // stored as 100 to 120. The overlap test above guarantees that something is left after the
    // cut.
    return alignment->addRegionWithRange(name, colour.isValid() ? colour : QColor(0xcc, 0xcc, 0xcc),
        std::max(from, start), std::min(to, end), offset, offsetZ, width, value);
}

// Returns the number of regions removed, which may be 0, or -1 for an unknown alignment.
int AutomationAPI::removeAllRegionsFromAlignment(const QString& alignmentId)
{
    domainGeometry3D::ObjectAlignment* alignment = alignmentOf(geometryOf(getBimProject()), alignmentId);
    if (!alignment)
        return -1;
    // Taken before the removal, since the list is empty afterwards.
    const int count = alignment->getRegions().size();
    alignment->removeAllRegions();
    return count;
}

namespace {

// Common part of adding and removing a range, so both report the same codes: 1 when the change was
// handed on, -1 without an alignment, -2 without the region and -3 for an unusable range.
int changeRange(domainGeometry3D::Project* geometry, const QString& regionId, double from, double to,
    const QString& alignmentId, bool add)
{
    domainGeometry3D::ObjectAlignment* alignment = alignmentWithRegion(geometry, alignmentId, regionId);
    if (!alignment)
        return -1;
    // Matters when the alignment was named by the caller; one found by the tree search is already
    // known to have the region.
    if (!alignment->hasRegion(regionId))
        return -2;
    // Stations are checked for plausibility and order only; they are not cut to the alignment's
    // length here.
    if (!geometry3D::withinSite(from) || !geometry3D::withinSite(to) || from >= to)
        return -3;
    if (add)
        alignment->addRangeToRegion(regionId, from, to);
    else
        alignment->removeRangeFromRegion(regionId, from, to);
    return 1;
}

} // namespace

int AutomationAPI::addRangeToRegion(
    const QString& regionId, double fromStation, double toStation, const QString& alignmentId)
{
    return changeRange(geometryOf(getBimProject()), regionId, fromStation, toStation, alignmentId, true);
}

// The empty alignment identifier makes the lookup search the tree for the region, which costs a
// walk over all its nodes.
int AutomationAPI::addRangeToRegion(const QString& regionId, double fromStation, double toStation)
{
    return addRangeToRegion(regionId, fromStation, toStation, QString());
}

int AutomationAPI::removeRangeFromRegion(
    const QString& regionId, double fromStation, double toStation, const QString& alignmentId)
{
    return changeRange(geometryOf(getBimProject()), regionId, fromStation, toStation, alignmentId, false);
}

int AutomationAPI::removeRangeFromRegion(const QString& regionId, double fromStation, double toStation)
{
    return removeRangeFromRegion(regionId, fromStation, toStation, QString());
}

// Uses the same -1 and -2 as the single range calls, and otherwise returns the alignment's own
// result.
int AutomationAPI::removeAllRangesFromRegion(const QString& regionId, const QString& alignmentId)
{
    domainGeometry3D::ObjectAlignment* alignment
        = alignmentWithRegion(geometryOf(getBimProject()), alignmentId, regionId);
    if (!alignment)
        return -1;
    if (!alignment->hasRegion(regionId))
        return -2;
    return alignment->removeAllRangesFromRegion(regionId);
}

// Leaves the alignment open, so the first one in the tree that has the region is used.
int AutomationAPI::removeAllRangesFromRegion(const QString& regionId)
{
    return removeAllRangesFromRegion(regionId, QString());
}

} // namespace domainBim
