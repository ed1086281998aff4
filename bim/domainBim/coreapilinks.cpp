/*
 * Answers link queries between the objects of a project's domains and runs the update and removal
 * of rule-based links. Identifier lists arrive as semicolon-separated text and are resolved to
 * objects, whose links are gathered in a QSet, so an object reached over several links is reported
 * once and the order of the returned identifiers is unspecified. Two local helpers carry the
 * paired queries, one going from model objects to the items that link to them, the other from
 * items to the objects they link to. The general query works on domain masks instead and looks in
 * both directions.
 */
#include "bimproject.h"
#include "coreapi.h"
#include "domains.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskvisualisationmodel.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/typeitem.h>
#include <domainDocuments/documentelements.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainResources/processcomponents.h>
#include <domainResources/resourceitems.h>
#include <domainWorkScope/workscopeitem.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/linkrulemodel.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/project.h>

#include <basic/errorcode.h>

#include <QSet>

namespace domainBim {

namespace {

// Mask with the low 24 bits set; a result mask equal to it lets getLinkedObjects() skip the domain
// check on each hit.
constexpr int AllDomains = 0xffffff;

// The parts of an identifier list that are not blank, untrimmed.
QStringList nonBlankParts(const QString& text)
{
    // Blanks around a part survive, so "a; b;;" gives "a" and " b", and the second is looked up
    // with its leading blank.
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char(';')))
        if (!part.trimmed().isEmpty())
            parts.append(part);
    return parts;
}

// Each entry is dereferenced, so the set must not hold a null pointer.
QStringList idsOf(const QSet<model::IObject*>& objects)
{
    QStringList ids;
    for (const model::IObject* object : objects)
        ids.append(object->getID());
    return ids;
}

// A model object that links take part in: a geometric element or a composite container.
bool isLinkableModelObject(model::IObject* object)
{
    // Both casts turn a null pointer into null, so callers may pass the result of a failed lookup
    // without checking it first.
    if (dynamic_cast<domainGeometry3D::GeometricElement*>(object))
        return true;
    auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object);
    return container && container->isComposite();
}

// The items of the domain project linked to the listed model objects.
QStringList itemsByObjects(BimProject* bim, int domain, const QString& idList)
{
    // Two projects take part: the geometry project resolves the identifiers, and the link set of
    // the domain project knows which items point at the objects found.
    model::IProject* geometry = bim->getFirstProject(model::DomainGeometry);
    model::IProject* project = bim->getFirstProject(domain);
    if (!geometry || !project || !project->getLinkSet())
        return QStringList();
    QSet<model::IObject*> items;
    for (const QString& id : nonBlankParts(idList)) {
        // An identifier that is unknown or names something links do not take part in is skipped;
        // the rest of the list still counts.
        model::Element* object = geometry->findObject(id, nullptr);
        if (isLinkableModelObject(object))
            project->getLinkSet()->getLinkingObjects(object, items);
    }
    return idsOf(items);
}

// The objects linked from the listed items of the domain project, of the wanted class.
template <class Item, class Result>
QStringList objectsByItems(BimProject* bim, int domain, const QString& idList)
{
    // Here the identifiers belong to the domain project itself, so the geometry project is not
    // needed.
    model::IProject* project = bim->getFirstProject(domain);
    if (!project || !project->getLinkSet())
        return QStringList();
    QSet<model::IObject*> objects;
    for (const QString& id : nonBlankParts(idList)) {
        model::Element* item = project->findObject(id, nullptr);
        // The cast rejects unknown identifiers and also objects of the domain that are not an
        // Item, such as other nodes found under the same project.
        if (dynamic_cast<Item*>(item))
            project->getLinkSet()->getLinkedObjects(item, objects);
    }
    QStringList ids;
    // The link set is not asked for a class, so the filter for Result comes after collecting.
    for (model::IObject* object : std::as_const(objects))
        if (dynamic_cast<Result*>(object))
            ids.append(object->getID());
    return ids;
}

// Null stands for three cases alike: no activities project, an unknown identifier, or an object
// that is not a task.
domainActivities::Task* findTask(BimProject* bim, const QString& id)
{
    model::IProject* activities = bim->getFirstProject(model::DomainActivities);
    return activities ? dynamic_cast<domainActivities::Task*>(activities->findObject(id, nullptr))
                      : nullptr;
}

} // namespace

// Stricter than the paired queries further down: one identifier that cannot be resolved in the
// lookup domains empties the whole answer, while they skip it and go on.
QStringList CoreAPI::getLinkedObjects(
    const QString& objectIDList, const QString& resultDomains, const QString& objectLookupDomains)
{
    const int lookupMask = model::domainsFromString(objectLookupDomains);
    const int resultMask = model::domainsFromString(resultDomains);
    if (lookupMask == 0 || resultMask == 0)
        return QStringList();
    // All identifiers are resolved before any link is followed, so a bad one at the end of the
    // list ends the call without wasted link searches.
    QList<model::IObject*> found;
    for (const QString& id : nonBlankParts(objectIDList)) {
        model::IContainerObject* node = findObject(id, lookupMask);
        // The lookup yields a tree node; links are kept for the object behind it, and a node may
        // have none.
        model::IObject* object = node ? node->getObject() : nullptr;
        if (!object)
            return QStringList();
        found.append(object);
    }
    QSet<model::IObject*> linked;
    const QList<model::IProject*> lookupProjects = m_project->getProjects(lookupMask);
    const QList<model::IProject*> resultProjects = m_project->getProjects(resultMask);
    // Links are followed both ways. The lookup projects tell what the object links to, the result
    // projects tell who links to it. A task looked up in the activities domain finds its model
    // objects in the first inner loop; a model object with activities as result domain finds its
    // tasks in the second.
    for (model::IObject* object : std::as_const(found)) {
        for (model::IProject* project : lookupProjects)
            if (project->getLinkSet())
                project->getLinkSet()->getLinkedObjects(object, linked);
        for (model::IProject* project : resultProjects)
            if (project->getLinkSet())
                project->getLinkSet()->getLinkingObjects(object, linked);
    }
    QStringList ids;
    // The first loop above can bring in objects of domains nobody asked for, so each hit must be
    // found again under the result mask. With the full mask that search is left out.
    for (model::IObject* object : std::as_const(linked))
        if (resultMask == AllDomains || findObject(object->getID(), resultMask))
            ids.append(object->getID());
    return ids;
}

QStringList CoreAPI::getLinkedObjects(const QString& objectIDList, const QString& resultDomains)
{
    return getLinkedObjects(objectIDList, resultDomains, QStringLiteral("all"));
}

QStringList CoreAPI::getLinkedObjects(const QString& objectIDList)
{
    return getLinkedObjects(objectIDList, QStringLiteral("all"));
}

QStringList CoreAPI::getTasksByObjectList(const QString& idList)
{
    return itemsByObjects(m_project, model::DomainActivities, idList);
}

QStringList CoreAPI::getObjectsByTaskList(const QString& idList)
{
    // Results are narrowed to GeometryBaseElement here, whereas the sibling queries for documents,
    // sections, types, resources and the rest accept any model::Element.
    return objectsByItems<domainActivities::Task, domainGeometry3D::GeometryBaseElement>(
        m_project, model::DomainActivities, idList);
}

QStringList CoreAPI::getDocumentsByObjectList(const QString& idList)
{
    return itemsByObjects(m_project, model::DomainDocuments, idList);
}

QStringList CoreAPI::getObjectsByDocumentList(const QString& idList)
{
    return objectsByItems<domainDocuments::Document, model::Element>(
        m_project, model::DomainDocuments, idList);
}

QStringList CoreAPI::getSectionsByObjectList(const QString& idList)
{
    return itemsByObjects(m_project, model::DomainBuilding, idList);
}

QStringList CoreAPI::getObjectsBySectionList(const QString& idList)
{
    return objectsByItems<domainBuildingStructure::BuildingStructureElement, model::Element>(
        m_project, model::DomainBuilding, idList);
}

QStringList CoreAPI::getTypesByObjectList(const QString& idList)
{
    return itemsByObjects(m_project, model::DomainTypes, idList);
}

QStringList CoreAPI::getObjectsByTypeList(const QString& idList)
{
    return objectsByItems<domainTypes::TypeItem, model::Element>(
        m_project, model::DomainTypes, idList);
}

QStringList CoreAPI::getResourcesByObjectList(const QString& idList)
{
    return itemsByObjects(m_project, model::DomainResources, idList);
}

QStringList CoreAPI::getObjectsByResourcesList(const QString& idList)
{
    return objectsByItems<domainResources::ResourceItem, model::Element>(
        m_project, model::DomainResources, idList);
}

QStringList CoreAPI::getBoQItemsByObjectList(const QString& idList)
{
    return itemsByObjects(m_project, model::DomainBillOfQuantities, idList);
}

QStringList CoreAPI::getObjectsByBoQItemList(const QString& idList)
{
    return objectsByItems<domainWorkScope::WorkScopeItem, model::Element>(
        m_project, model::DomainBillOfQuantities, idList);
}

QStringList CoreAPI::getPcItemsByObjectList(const QString& idList)
{
    return itemsByObjects(m_project, model::DomainProcessComponents, idList);
}

QStringList CoreAPI::getObjectsByPcItemList(const QString& idList)
{
    return objectsByItems<domainProcessComponents::ProcessComponent, model::Element>(
        m_project, model::DomainProcessComponents, idList);
}

// Negative answers are reserved: -1 when the identifier names no task, -2 when the project reports
// an error while working out the mode.
int CoreAPI::getTaskMode(const QString& taskId)
{
    domainActivities::Task* task = findTask(m_project, taskId);
    if (!task)
        return -1;
    basic::ErrorCode result;
    const int mode = m_project->getDomainActivities()->getProject()->getTaskMode(result, task);
    // Just a negative code counts as a failure; zero and positive codes let the mode through.
    return result.code < 0 ? -2 : mode;
}

// An empty string means either that there is no such task or that no visualisation was found for
// it.
QString CoreAPI::getTaskVisualisation(const QString& taskId)
{
    domainActivities::Task* task = findTask(m_project, taskId);
    if (!task)
        return QString();
    const domainActivities::TaskVisualisation* style
        = m_project->getDomainActivities()->getProject()->getVisualisationModel().getTaskVisualisation(
            task, true, nullptr);
    return style ? style->getID() : QString();
}

namespace {

// Hands out a project only if it has a link rule model, which is why the callers use
// getLinkRuleModel() without a check. A domain name that gives an empty mask ends in null as well.
model::IProject* ruleProject(BimProject* bim, const QString& domainName)
{
    const int mask = model::domainsFromString(domainName);
    model::IProject* project = mask ? bim->getFirstProject(mask) : nullptr;
    return project && project->getLinkRuleModel() ? project : nullptr;
}

// A project may have no object hierarchy; then there is nobody to notify and the call does
// nothing.
void announceAllChanged(model::IProject* project)
{
    if (model::IObjectHierarchy* hierarchy = project->getObjectHierarchy())
        hierarchy->sendDataChanged();
}

} // namespace

// Returns 1 once the update has run and -1 if the domain has no project with link rules. The 1
// says nothing about how many links changed.
int CoreAPI::updateRuleBasedLinks(const QString& domainName, bool visibleOnly)
{
    model::IProject* project = ruleProject(m_project, domainName);
    if (!project)
        return -1;
    project->getLinkRuleModel()->updateRuleBasedLinks(visibleOnly);
    // Announced after the update, so that whoever reacts to the signal reads the new links and not
    // the old ones.
    announceAllChanged(project);
    return 1;
}

int CoreAPI::updateRuleBasedLinks(const QString& domainName)
{
    return updateRuleBasedLinks(domainName, false);
}

// Same return values and same order as the update: change the links first, then announce.
int CoreAPI::removeRuleBasedLinks(const QString& domainName)
{
    model::IProject* project = ruleProject(m_project, domainName);
    if (!project)
        return -1;
    project->getLinkRuleModel()->removeRuleBasedLinks();
    announceAllChanged(project);
    return 1;
}

} // namespace domainBim
