/*
 * Creates, fills, lists and deletes the selection sets of the geometry domain for automation
 * callers. Sets and objects are named by string ids that are looked up when the call is made, and
 * failure comes back as an empty string, a negative number or false. Creating a single set and
 * changing its members happen inside a SetTreeReset, so the tree's model sees one reset.
 * createSelectionSets takes another path: it groups candidate elements by property values into a
 * whole subtree and records where that came from as properties of its top set. The shorter
 * overloads fill in defaults and forward.
 */
#include "automationapi.h"
#include "bimproject.h"
#include "domaingeometry.h"

#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/groupbypropertylistconfig.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/textutils.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <QDate>
#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace domainBim {

namespace {

constexpr int AllDomains = 0xffffff;

// The caller must have a project whose geometry domain is in place, since the chain is followed
// without null tests.
domainGeometry3D::Project* geometryOf(BimProject* project)
{
    return project->getDomainGeometry()->getProject();
}

// Brackets a change of the selection-set tree in one reset of its model.
class SetTreeReset
{
public:
    explicit SetTreeReset(domainGeometry3D::SelectionSetTree& tree)
        : m_hierarchy(tree.getHierarchy())
    {
        if (m_hierarchy)
            m_hierarchy->startReset();
    }
    // Ending the reset here covers every way out of the enclosing scope, such as the early return
    // in createSelectionSet when no set was made.
    ~SetTreeReset()
    {
        if (m_hierarchy)
            m_hierarchy->finishReset();
    }
    // A copy would call finishReset a second time for a single startReset, so copying is ruled
    // out.
    SetTreeReset(const SetTreeReset&) = delete;
    SetTreeReset& operator=(const SetTreeReset&) = delete;

private:
    // Not owned. Null when the tree has no hierarchy, in which case the bracket does nothing.
    model::IObjectHierarchy* m_hierarchy;
};

} // namespace

// Returns the id of the new set, or an empty string if the tree made none. A parentID that finds
// nothing, or finds a container that is not a GeometricContainer, is no error: the set is then
// placed under the root.
QString AutomationAPI::createSelectionSet(const QString& name, const QString& parentID)
{
    domainGeometry3D::SelectionSetTree& tree = geometryOf(getBimProject())->getSelectionSets();
    SetTreeReset reset(tree);
    model::IContainer* parent = dynamic_cast<domainGeometry3D::GeometricContainer*>(
        findContainer(parentID, AllDomains));
    domainGeometry3D::SelectionSetsContainer* set
        = tree.createSelectionSet(parent ? parent : tree.getRoot(), basic::createId(), name);
    if (!set)
        return QString();
    set->setName(name);
    return set->getID();
}

QString AutomationAPI::createSelectionSet(const QString& name)
{
    return createSelectionSet(name, QString());
}

// Lists only the direct children of the root, not deeper sets. The filter merely decides whether
// there is an answer at all: if its domains do not include geometry, the list is empty.
QStringList AutomationAPI::getRootNodeListSelectionSets(const QString& domainFilter)
{
    QStringList ids;
    if (!model::maskContains(model::DomainGeometry, model::domainsFromString(domainFilter)))
        return ids;
    domainGeometry3D::SelectionSetsContainer* root
        = geometryOf(getBimProject())->getSelectionSets().getRoot();
    // The test of root sits in the loop condition, so a tree without a root gives an empty list.
    for (int i = 0; root && i < root->childCount(); ++i)
        if (model::IObject* child = root->getChildObject(i))
            ids.append(child->getID());
    return ids;
}

QStringList AutomationAPI::getRootNodeListSelectionSets()
{
    return getRootNodeListSelectionSets(QStringLiteral("all"));
}

namespace {

// Shared by adding and removing. Returns -1 if setId is no selection set, -2 if an id was unknown
// while adding, otherwise 1. Unknown ids do not stop the rest: for "a;;b" with b unknown, the
// empty part is dropped and a is still handled, giving -2 when adding but 1 when removing.
int changeMembers(AutomationAPI& api, domainGeometry3D::Project* geometry, const QString& setId,
    const QString& objectIDList, bool add)
{
    auto* set = dynamic_cast<domainGeometry3D::SelectionSetsContainer*>(api.findContainer(setId, AllDomains));
    if (!set)
        return -1;
    // Opened only after the set is found, so a wrong setId causes no reset of the tree's model.
    SetTreeReset reset(geometry->getSelectionSets());
    int result = 1;
    // The same elements are kept in two lists because the adding call takes IObject pointers and
    // the removing call Element pointers.
    QList<model::IObject*> objects;
    QList<model::Element*> elements;
    for (const QString& id : objectIDList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        model::Element* element = geometry->findObject(id, nullptr);
        if (!element) {
            if (add)
                result = -2;
            continue;
        }
        objects.append(element);
        elements.append(element);
    }
    basic::ErrorCode status;
    const QSet<model::IContainer*> sets {set};
    if (add)
        geometry->addObjectsToContainers(status, objects, sets);
    else
        geometry->removeObjectsFromContainers(status, elements, sets);
    return result;
}

} // namespace

int AutomationAPI::addToSelectionSetGeometry(const QString& setId, const QString& objectIDList)
{
    return changeMembers(*this, geometryOf(getBimProject()), setId, objectIDList, true);
}

int AutomationAPI::removeFromSelectionSetGeometry(const QString& setId, const QString& objectIDList)
{
    return changeMembers(*this, geometryOf(getBimProject()), setId, objectIDList, false);
}

// Deletes through the BimProject rather than through the tree. True means that at least one object
// was reported as deleted; an unknown id gives false.
bool AutomationAPI::removeSelectionSet(const QString& selsetID)
{
    model::IContainerObject* node = findObject(selsetID, AllDomains);
    if (!node)
        return false;
    QSet<model::IContainerObject*> nodes {node};
    return getBimProject()->deleteObjects(nodes) > 0;
}

// Returns the id of the top set, or an empty string if a listed property type is not on offer or
// nothing could be built. The config map is read into the grouping options, which steer both the
// choice of candidates and the interval size.
QString AutomationAPI::createSelectionSets(
    const QString& propertyTypes, const QString& rootName, const QVariantMap& config)
{
    BimProject* bim = getBimProject();
    domainGeometry3D::Project* geometry = geometryOf(bim);
    domainGeometry3D::SelectionSetTree& tree = geometry->getSelectionSets();
    domainGeometry3D::GroupByPropertyListConfig options;
    options.fromVariantMap(config);

    QList<model::PropertyTypeKey> keys;
    // The marker decides how the text is read. With it, the text is a list split at semicolons;
    // without it, the whole text is one property name of string type, so "Level;Zone" means a
    // single property called "Level;Zone".
    if (propertyTypes.contains(QLatin1String("##xs:"))) {
        QHash<QString, model::PropertyTypeKey> offered;
        geometry->getPropertyTypes(AllDomains, offered);
        for (const QString& part : propertyTypes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString text = part.trimmed();
            // One unknown part ends the call before anything has been created, so no partly
            // grouped tree is left behind.
            if (!offered.contains(text))
                return QString();
            keys.append(offered.value(text));
        }
    } else {
        keys.append(model::PropertyTypeKey(propertyTypes, model::DataTypeString));
    }

    QSet<model::Element*> candidates;
    tree.collectCandidates(nullptr, options, candidates);
    QList<model::Element*> elements = candidates.values();
    // A QSet has no dependable order. Sorting by id hands the elements to the grouping in the same
    // sequence for the same candidates.
    std::sort(elements.begin(), elements.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });

    QSet<domainGeometry3D::GeometricContainer*> visited;
    QSet<domainGeometry3D::GeometricContainer*> leaves;
    // Gathers the names of the existing leaf containers, without the root, so that the new top set
    // can get a name that differs from them.
    domainGeometry3D::collectLeafContainers(tree.getRoot(), visited, &leaves, true);
    QSet<QString> taken;
    for (const domainGeometry3D::GeometricContainer* leaf : std::as_const(leaves))
        if (leaf != tree.getRoot())
            taken.insert(leaf->getName());
    bim->progressMessage(tr("Create Selection Sets ..."));
    const QString created = QDateTime::currentDateTime().toString(Qt::ISODate);
    const QString uniqueName = basic::makeUniqueName(rootName, taken, QLatin1Char('~'));
    // Stays 0 when rootName was still free.
    int clash = 0;
    if (uniqueName != rootName) {
        const int open = uniqueName.lastIndexOf(QLatin1Char('('));
        const int close = uniqueName.lastIndexOf(QLatin1Char(')'));
        clash = basic::plainInteger(uniqueName.mid(open + 1, close - open - 1));
    }
    // Has the form types##yyyy.MM.dd##clash, so a free name gives an id that ends in ##0.
    const QString setId = QStringLiteral("%1##%2##%3")
                              .arg(propertyTypes, QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")))
                              .arg(clash);

    domainGeometry3D::SelectionSetsContainer* top = tree.createSelectionSetsFromProperties(
        elements, keys, 0, options.intervalSize, uniqueName, QSet<QString>(), bim->progress(), nullptr);
    if (!top)
        return QString();
    // Without a default model the sets still exist and their id is returned; only the three SelSet
    // properties are left out.
    if (domainGeometry3D::Model* store = geometry->getDefaultModel()) {
        const auto record = [&](const QString& name, const QString& value) {
            // The type is registered before a value of it is stored, so the stored property refers
            // to a known type.
            model::PropertyType::registerType(
                name, model::DataTypeString, model::DomainGeometry, QString(), false, QString());
            store->getRepository()->setProperty(top->getID(),
                model::PropertyType::createTypedProperty(
                    name, model::DataTypeString, model::DomainGeometry, QString(), false, value));
        };
        record(QStringLiteral("SelSet-ID"), setId);
        record(QStringLiteral("SelSet-Created"), created);
        record(QStringLiteral("SelSet-CreatedBy"), basic::currentUserName());
    }
    bim->progressMessage(tr("Selection Sets created. Done."));
    return top->getID();
}

QString AutomationAPI::createSelectionSets(const QString& propertyTypes, const QString& rootName)
{
    return createSelectionSets(propertyTypes, rootName, QVariantMap());
}

} // namespace domainBim
