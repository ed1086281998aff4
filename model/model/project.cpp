/*
 * Ties together the objects, models, links and link rules of one domain and answers property reads
 * and writes for them. A read tries the values computed from the link set, then the project's own
 * repository, then the property providers, and at last the ancestors if inheritance is asked for.
 * Status setters change the element at once; for visibility, selection and locks they also raise a
 * flag that updateTick() turns into one signal. Models are listed but not owned, and whatever
 * refers to their objects is dropped before they leave. While holdCount() is above zero, added and
 * removed models are collected, and finishUpdate() reports them.
 */
#include "project.h"

#include "domainmask.h"
#include "globalproject.h"
#include "linkrulemodel.h"
#include "model.h"
#include "objecthierarchy.h"
#include "objectlinks.h"
#include "projectservices.h"
#include "property.h"

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QScriptEngine>

#include <utility>

namespace model {

namespace {

const char* const TranslationContext = "model::IProject";

// Names of the properties that getProperty() derives from the link set. A name counts together
// with its datatype: the first two are integers, the last two strings.
const QString CountObjects = QStringLiteral("zrCountObjects");
const QString CountLinkedObjects = QStringLiteral("zrCountLinkedObjects");
const QString SetCreatedBy = QStringLiteral("zrSetCreatedBy");
const QString SetUpdatedBy = QStringLiteral("zrSetUpdatedBy");

// The same name with another datatype is an ordinary property: it is looked up and written like
// any other.
bool isLinkCount(const QString& name, int dataType)
{
    return dataType == DataTypeInt && (name == CountObjects || name == CountLinkedObjects);
}

void insertKey(QHash<QString, PropertyTypeKey>& types, const QString& name, int dataType)
{
    const PropertyTypeKey key(name, dataType);
    // Keyed by the key's text, so a type that several sources report ends up in the table once.
    types.insert(key.toString(), key);
}

QList<IObject*> asObjects(const QList<Element*>& elements)
{
    // A list of Element pointers doesn't convert to a list of IObject pointers, so the pointers
    // are copied one by one.
    QList<IObject*> objects;
    objects.reserve(elements.size());
    for (Element* element : elements)
        objects.append(element);
    return objects;
}

IContainer* rootOf(const IObjectHierarchy* hierarchy)
{
    // Null without a hierarchy; the status walks below accept a null container and find nothing.
    return hierarchy ? hierarchy->getRootContainer() : nullptr;
}

Element* elementOf(IContainerObject* node)
{
    // A node may be the element itself or a proxy that stands for it; getObject() leads to the
    // element in both cases. Null when the object is of another class.
    return node ? dynamic_cast<Element*>(node->getObject()) : nullptr;
}

} // namespace

// Takes ownership of the link set passed in, or creates one when it is null. The destructor
// deletes it, so the caller must not.
IProject::IProject(
    int domainBit, IGlobalProject* globalProject, ObjectToObjectSet* linkSet, QObject* parent)
    : QObject(parent)
    , m_linkSet(linkSet ? linkSet : new ObjectToObjectSet)
    , m_domainNames(new DomainNames {QStringLiteral("generic"),
          QCoreApplication::translate(TranslationContext, "generic Domain"),
          QCoreApplication::translate(TranslationContext, "generic Item"),
          QCoreApplication::translate(TranslationContext, "generic Items"),
          QCoreApplication::translate(TranslationContext, "generic Items", "Dative")})
    , m_id(basic::createId())
    , m_domainBit(domainBit)
    , m_globalProject(globalProject)
    , m_filterModel(this)
    , m_propertyTypeModel(domainBit)
    , m_linkRuleModel(new LinkRuleModel(this))
    , m_repositoryObserver(new RepositoryDelegate(&m_repository, this))
{
    registerDefaultPropertyTypes();
    addPropertyProvider(m_linkRuleModel, true);
    connect(
        m_linkRuleModel, &LinkRuleModel::linkruleSetToElement, this, &IProject::onLinkRuleChanged);
    connect(m_linkRuleModel, &LinkRuleModel::linkruleRemovedFromElement, this,
        &IProject::onLinkRuleChanged);
    connect(m_linkSet, &ObjectToObjectSet::transactionFinished, this, &IProject::onLinksChanged);
}

IProject::~IProject()
{
    // A model may outlive the project that listed it.
    for (IModel* model : qAsConst(m_models))
        model->forgetProject(this);
    // Built on m_repository, so it goes here, while that member still exists: members are
    // destroyed after this body has run.
    delete m_repositoryObserver;
    delete m_domainNames;
    delete m_linkSet;
    delete m_scriptEngine;
    // The table owns the property objects that computedValue() made.
    for (const auto& values : qAsConst(m_computedValues))
        qDeleteAll(values);
}

QScriptEngine* IProject::getScriptEngine()
{
    // Created at the first request, so a project that runs no script never pays for an engine. The
    // project keeps ownership.
    if (!m_scriptEngine)
        m_scriptEngine = new QScriptEngine;
    return m_scriptEngine;
}

const DomainNames& IProject::domainNames()
{
    getDomainNames();
    return *m_domainNames;
}

void IProject::reset()
{
    // The hierarchies stay in reset and the update stays open while the contents go; both close
    // before the types are announced and observers called, so these meet the emptied project.
    startReset();
    beginUpdate();
    m_filterModel.clearModel();
    // Links are keyed by object pointers, so they go before the repository is cleared and the
    // models are given up.
    m_linkSet->clear();
    m_repository.clear(true);
    m_linkRuleModel->clearLinkRules();
    // A copy, so that m_models may shrink while the global project removes the models.
    const QList<IModel*> models = m_models;
    for (IModel* model : models) {
        if (m_globalProject)
            m_globalProject->removeModel(model, false);
    }
    // Without a global project the loop above removes nothing, and this line alone empties the
    // list. The models are not deleted here.
    m_models.clear();
    for (const auto& values : qAsConst(m_computedValues))
        qDeleteAll(values);
    m_computedValues.clear();
    if (IObjectHierarchy* hierarchy = getObjectHierarchy())
        hierarchy->getTableColumnsModel()->clear();
    if (IObjectHierarchy* second = getSecondObjectHierarchy())
        second->getTableColumnsModel()->clear();
    endUpdate();
    finishReset();
    announceAvailableTypes();
    tellObservers([this](IProjectObserver* observer) { observer->onProjectReset(this); });
}

int IProject::addCapabilities(int bits)
{
    // Bits are added and not taken away: with 1 held, passing 4 answers 5, and passing 4 again
    // changes nothing.
    m_capabilities |= bits;
    return m_capabilities;
}

// --- Tree ------------------------------------------------------------------------------------

void IProject::startReset()
{
    if (IObjectHierarchy* hierarchy = getObjectHierarchy())
        hierarchy->startReset();
    if (IObjectHierarchy* second = getSecondObjectHierarchy())
        second->startReset();
}

void IProject::finishReset()
{
    // Closes in the reverse order of startReset(), so the two resets nest.
    if (IObjectHierarchy* second = getSecondObjectHierarchy())
        second->finishReset();
    if (IObjectHierarchy* hierarchy = getObjectHierarchy())
        hierarchy->finishReset();
}

Element* IProject::findObject(const QString& id, IModel** model)
{
    if (model)
        *model = nullptr;
    // The project's own repository is asked first and wins over the models. For such an object the
    // model answer stays null, so a null model doesn't mean that nothing was found.
    if (Element* object = m_repository.getObject(id))
        return object;
    for (IModel* candidate : qAsConst(m_models)) {
        if (Element* object = candidate->getRepository()->getObject(id)) {
            if (model)
                *model = candidate;
            return object;
        }
    }
    return nullptr;
}

IModel* IProject::getModelOfObject(const Element* element) const
{
    if (!element)
        return nullptr;
    for (IModel* model : m_models) {
        // Matches by identifier, not by pointer: another element object with the same identifier
        // leads to the same model.
        if (model->getRepository()->getObject(element->getID()))
            return model;
    }
    return nullptr;
}

void IProject::getAllElements(QSet<Element*>& elements) const
{
    collectChildElements(rootOf(getObjectHierarchy()), elements, 0);
}

void IProject::getAllObjects(QList<IContainerObject*>& objects) const
{
    collectChildObjects(rootOf(getObjectHierarchy()), objects, 0);
}

void IProject::addObjectsToContainers(
    basic::ErrorCode&, const QList<IObject*>&, const QSet<IContainer*>&)
{
}

void IProject::removeObjectsFromContainers(
    basic::ErrorCode&, const QList<Element*>&, const QSet<IContainer*>&)
{
}

void IProject::createSmartSetFromFilter()
{
}

bool IProject::acceptsLinks(Element*)
{
    return true;
}

// --- Status ----------------------------------------------------------------------------------

void IProject::collectObjectsByStatus(const IContainer* container, QSet<Element*>& elements,
    int mask, bool wanted, int maxDepth) const
{
    // Depth starts at 1 for the direct children, and maxDepth 0 or less means no limit. With
    // maxDepth 2, children and grandchildren are visited: at depth 2 the test 3 <= 2 fails. The
    // std::function gives the lambda a name by which it can call itself.
    const std::function<void(const IContainer*, int)> walk
        // NOLINTNEXTLINE(misc-no-recursion): walks the model tree
        = [&](const IContainer* node, int depth) {
              for (int i = 0; i < node->childCount(); ++i) {
                  IContainerObject* child = node->childAt(i);
                  if (Element* element = elementOf(child)) {
                      const quint32 bits = static_cast<quint32>(mask);
                      // All bits of the mask must be set to match. For mask 6, status 2 gives 2,
                      // not 6, so the element is collected when wanted is false. Mask 0 matches
                      // every element.
                      if (((getStatus(element) & bits) == bits) == wanted)
                          elements.insert(element);
                  }
                  const auto* childContainer = dynamic_cast<const IContainer*>(child);
                  if (childContainer && (maxDepth <= 0 || depth + 1 <= maxDepth))
                      walk(childContainer, depth + 1);
              }
          };
    if (container)
        walk(container, 1);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
bool IProject::anyObjectWithStatus(const IContainer* container, int mask, bool wanted) const
{
    // Ends the recursion as well: a child that is no container arrives here as null from the cast
    // below.
    if (!container)
        return false;
    const quint32 bits = static_cast<quint32>(mask);
    for (int i = 0; i < container->childCount(); ++i) {
        IContainerObject* child = container->childAt(i);
        const Element* element = elementOf(child);
        // Same test as in collectObjectsByStatus(), but the walk stops at the first hit instead of
        // gathering them.
        if (element && ((getStatus(element) & bits) == bits) == wanted)
            return true;
        if (anyObjectWithStatus(dynamic_cast<const IContainer*>(child), mask, wanted))
            return true;
    }
    return false;
}

void IProject::getVisibleObjects(QSet<Element*>& elements) const
{
    collectObjectsByStatus(rootOf(getObjectHierarchy()), elements, IStatusObject::Visible, true, 0);
}

bool IProject::hasVisibleObjects() const
{
    return anyObjectWithStatus(rootOf(getObjectHierarchy()), IStatusObject::Visible, true);
}

void IProject::collectVisibleObjects(QList<IContainerObject*>& nodes) const
{
    collectVisibleTreeItems(rootOf(getObjectHierarchy()), nodes);
}

void IProject::collectVisibleTreeItems(IContainer* container, QList<IContainerObject*>& nodes) const
{
    collectNodesBelow(container, nodes, &IProject::isVisible);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void IProject::collectNodesBelow(IContainer* container, QList<IContainerObject*>& nodes,
    int (IProject::*status)(const Element*) const) const
{
    if (!container)
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        IContainerObject* child = container->childAt(i);
        const Element* element = elementOf(child);
        // The status functions answer 1 or -1, so the sign decides. Nodes are collected, not
        // elements: an element shown at two places in the tree is listed twice. A node that fails
        // the test doesn't hide its children from the walk.
        if (element && (this->*status)(element) > 0)
            nodes.append(child);
        collectNodesBelow(dynamic_cast<IContainer*>(child), nodes, status);
    }
}

void IProject::getHiddenObjects(QSet<Element*>& elements) const
{
    collectObjectsByStatus(
        rootOf(getObjectHierarchy()), elements, IStatusObject::Visible, false, 0);
}

void IProject::getSelectedObjects(QSet<Element*>& elements) const
{
    collectObjectsByStatus(
        rootOf(getObjectHierarchy()), elements, IStatusObject::Selected, true, 0);
}

bool IProject::hasSelectedObjects() const
{
    return anyObjectWithStatus(rootOf(getObjectHierarchy()), IStatusObject::Selected, true);
}

void IProject::collectSelectedTreeItems(
    IContainer* container, QList<IContainerObject*>& nodes) const
{
    collectNodesBelow(container, nodes, &IProject::isSelected);
}

void IProject::getLockedObjects(QSet<Element*>& elements) const
{
    collectObjectsByStatus(rootOf(getObjectHierarchy()), elements, IStatusObject::Locked, true, 0);
}

bool IProject::hasLockedObjects() const
{
    return anyObjectWithStatus(rootOf(getObjectHierarchy()), IStatusObject::Locked, true);
}

void IProject::getWiredObjects(QSet<Element*>& elements) const
{
    collectObjectsByStatus(rootOf(getObjectHierarchy()), elements, IStatusObject::Wired, true, 0);
}

bool IProject::hasWiredObjects() const
{
    return anyObjectWithStatus(rootOf(getObjectHierarchy()), IStatusObject::Wired, true);
}

int IProject::isSelected(const Element* element) const
{
    // Answers 1 or -1, with a null element counted as -1. As -1 is true in a condition, callers
    // must compare with 0.
    return element && element->isSelected() ? 1 : -1;
}

int IProject::isVisible(const Element* element) const
{
    return element && element->isVisible() ? 1 : -1;
}

int IProject::isLocked(const Element* element) const
{
    return element && element->isLocked() ? 1 : -1;
}

int IProject::isWired(const Element* element) const
{
    return element && element->isWired() ? 1 : -1;
}

quint32 IProject::getStatus(const Element* element) const
{
    return element ? element->getStatus() : 0;
}

void IProject::setVisibleAll(bool on)
{
    QSet<Element*> elements;
    // Starts at the root of the main hierarchy, so objects that are in a repository but not in
    // that tree keep their status.
    getAllElements(elements);
    setVisibleList(elements.values(), on);
}

void IProject::setSelectedAll(bool on)
{
    QSet<Element*> elements;
    getAllElements(elements);
    setSelectedList(elements.values(), on);
}

void IProject::setLockedAll(bool on)
{
    QSet<Element*> elements;
    getAllElements(elements);
    setLockedList(elements.values(), on);
}

void IProject::setWiredAll(bool on)
{
    QSet<Element*> elements;
    getAllElements(elements);
    setWiredList(elements.values(), on);
}

void IProject::setVisibleList(const QList<Element*>& elements, bool on)
{
    for (Element* element : elements)
        setVisible(element, on);
}

void IProject::setSelectedList(const QList<Element*>& elements, bool on)
{
    for (Element* element : elements)
        setSelected(element, on);
}

void IProject::setLockedList(const QList<Element*>& elements, bool on)
{
    for (Element* element : elements)
        setLocked(element, on);
}

void IProject::setWiredList(const QList<Element*>& elements, bool on)
{
    for (Element* element : elements)
        setWired(element, on);
}

void IProject::setVisible(Element* element, bool on)
{
    if (element)
        element->setVisible(on);
    // The signal waits for updateTick(), so changing a thousand elements in a row causes one. The
    // flag goes up even if the element already had this status.
    m_visibilityChanged = true;
}

void IProject::setSelected(Element* element, bool on)
{
    if (element)
        element->setSelected(on);
    m_selectionChanged = true;
}

void IProject::setLocked(Element* element, bool on)
{
    if (element)
        element->setLocked(on);
    m_lockChanged = true;
}

void IProject::setWired(Element* element, bool on)
{
    // Raises no flag, so updateTick() sends nothing for this status.
    if (element)
        element->setWired(on);
}

void IProject::notifyPropertiesChanged()
{
    // An update with nothing in it: opening and closing it, here and in the providers, stands for
    // the change.
    beginUpdate();
    endUpdate();
}

void IProject::updateTick(double)
{
    // Each flag is lowered before its signal, so that a change made by a receiver of that
    // signal raises it again for the next tick instead of being lost.
    if (m_selectionChanged) {
        m_selectionChanged = false;
        onSelectionChanged();
        emit selectionChangeFinished();
    }
    if (m_visibilityChanged) {
        m_visibilityChanged = false;
        notifyPropertiesChanged();
        emit visibilityChangeFinished();
    }
    if (m_lockChanged) {
        m_lockChanged = false;
        emit lockChangeFinished();
    }
}

void IProject::forceUpdate()
{
    // The tick ignores its argument, so the value has no meaning. Changes still flagged are
    // signalled now, and without any flag nothing happens.
    updateTick(0);
}

void IProject::showAll()
{
    // Goes through the filter model, so the filter is dropped along with the hiding; hideAll()
    // sets the status alone and leaves the filter as it is.
    m_filterModel.clearFilterAndShowAll();
}

void IProject::hideAll()
{
    setVisibleAll(false);
}

void IProject::onLinksChanged()
{
    // The link set's signal doesn't say which sources changed, so the object list is passed empty.
    notifyPropConsumersPropertyValuesChanged(nextPropertyValuesChangeNumber(), {});
}

void IProject::onLinkRuleChanged()
{
    if (IObjectHierarchy* hierarchy = getObjectHierarchy())
        hierarchy->sendDataChanged();
}

// --- Models ----------------------------------------------------------------------------------

IModel* IProject::getModel(const QString& id) const
{
    for (IModel* model : m_models) {
        if (model->getID() == id)
            return model;
    }
    return nullptr;
}

QStringList IProject::getModelIDs() const
{
    QStringList ids;
    for (const IModel* model : m_models)
        ids.append(model->getID());
    return ids;
}

QList<IModel*> IProject::getModelsByName(const QString& name) const
{
    // Several models may share a name, so all matches are returned, in project order.
    QList<IModel*> models;
    for (IModel* model : m_models) {
        if (model->getName() == name)
            models.append(model);
    }
    return models;
}

bool IProject::isModelRoot(const IContainerObject* node, IModel** model) const
{
    const auto* container = dynamic_cast<const IContainer*>(node);
    for (IModel* candidate : m_models) {
        // The test for null matters: without it, a node that is no container would match a model
        // that has no root yet. The model answer is written on a match only, so callers set it
        // beforehand.
        if (container && candidate->getRootContainer() == container) {
            if (model)
                *model = candidate;
            return true;
        }
    }
    return false;
}

void IProject::swapModels(int a, int b)
{
    const int count = m_models.size();
    // The order of m_models is also the search order of findObject() and getModelOfObject(). The
    // tree is left alone, and no one is told.
    if (a >= 0 && b >= 0 && a < count && b < count)
        m_models.swapItemsAt(a, b);
}

IContainer* IProject::setModelRootContainer(IModel* model, IContainer* root)
{
    if (!model)
        return nullptr;
    IContainer* previous = model->getRootContainer();
    // The same root again returns before the hierarchy is reset.
    if (previous == root)
        return root;
    IObjectHierarchy* hierarchy = getObjectHierarchy();
    IContainer* hierarchyRoot = rootOf(hierarchy);
    if (hierarchy)
        hierarchy->startReset();
    // The old root leaves the tree before the model gives it up, so the tree doesn't keep a
    // container the model no longer has.
    if (hierarchyRoot && previous)
        hierarchyRoot->removeChild(previous);
    // The model decides what it holds afterwards, which may differ from the container passed in;
    // the tree and the caller get that one.
    IContainer* held = model->setRootContainer(root);
    if (hierarchyRoot && held)
        hierarchyRoot->addChild(held, true);
    if (hierarchy)
        hierarchy->finishReset();
    return held;
}

void IProject::addModel(IModel* model)
{
    // Returns before the hierarchy's reset begins, so startReset() and finishReset() stay paired.
    // A model already listed is not added a second time.
    if (!model || m_models.contains(model))
        return;
    IObjectHierarchy* hierarchy = getObjectHierarchy();
    if (hierarchy)
        hierarchy->startReset();
    m_models.append(model);
    model->setProject(this);
    IContainer* hierarchyRoot = rootOf(hierarchy);
    if (hierarchyRoot && model->getRootContainer())
        hierarchyRoot->addChild(model->getRootContainer(), true);
    // From here on, property reads and writes of the project reach the model.
    addPropertyProvider(model, false);
    announceAvailableTypes();
    // Observers hear of a single model at once; while updates are held it waits in m_pendingAdded,
    // and finishUpdate() reports all waiting models in one call.
    if (holdCount() <= 0)
        tellObservers([this, model](IProjectObserver* o) { o->onModelAdded(this, model); });
    else
        m_pendingAdded.insert(model);
    if (hierarchy)
        hierarchy->finishReset();
}

void IProject::removeModel(IModel* model)
{
    if (!model || !m_models.contains(model))
        return;
    // Fetched first, since each clean-up below needs the list. Proxies, links, values kept in the
    // project, link rules and computed values all refer to these objects and go while the objects
    // still exist.
    const QList<Element*> objects = model->getRepository()->getObjects();
    removeHierarchyProxies(objects);
    IObjectHierarchy* hierarchy = getObjectHierarchy();
    if (hierarchy)
        hierarchy->startReset();
    m_linkSet->removeObjects(
        asObjects(objects), basic::currentUserName(), QDateTime::currentDateTime());
    m_repository.removePropertiesOfObjects(objects);
    m_linkRuleModel->removeLinkRulesOfObjects(objects);
    forgetComputedValues(objects);
    IContainer* hierarchyRoot = rootOf(hierarchy);
    if (hierarchyRoot && model->getRootContainer())
        hierarchyRoot->removeChild(model->getRootContainer());
    m_models.removeAll(model);
    // The project lets go of the model but doesn't delete it; that is left to the caller, as
    // deleteProjectModels() does.
    model->forgetProject(this);
    removePropertyProvider(model);
    if (holdCount() <= 0) {
        tellObservers([this, model](IProjectObserver* o) { o->onModelRemoved(this, model); });
        announceAvailableTypes();
    } else {
        m_pendingRemoved.insert(model);
    }
    if (hierarchy)
        hierarchy->finishReset();
}

void IProject::finishUpdate()
{
    // The sets are emptied before observers are called, so a model that an observer adds or
    // removes meanwhile is kept for the next round instead of being lost.
    const QSet<IModel*> added = std::exchange(m_pendingAdded, {});
    const QSet<IModel*> removed = std::exchange(m_pendingRemoved, {});
    if (!added.isEmpty())
        tellObservers([this, &added](IProjectObserver* o) { o->onModelsAdded(this, added); });
    if (!removed.isEmpty())
        tellObservers([this, &removed](IProjectObserver* o) { o->onModelsRemoved(this, removed); });
    announceAvailableTypes();
}

int IProject::deletePropertyValues(const QSet<QString>& keyTexts, QList<IModel*>& models)
{
    int count = 0;
    for (IModel* model : qAsConst(m_models)) {
        const int deleted = model->getRepository()->removePropertyTypes(keyTexts);
        if (deleted > 0) {
            models.append(model);
            // Sums what the models report. Values in the project's own repository are removed too,
            // but are not part of the answer.
            count += deleted;
        }
    }
    m_repository.removePropertyTypes(keyTexts);
    return count;
}

void IProject::deleteObjects(const QList<Element*>& elements, QSet<Element*>& removed,
    QHash<QString, QSet<IProperty*>>& taken, basic::IProgress* progress)
{
    // Proxies go first, while the tree can still be searched for the nodes that stand for these
    // elements.
    removeHierarchyProxies(elements);
    startReset();
    m_linkSet->removeObjects(
        asObjects(elements), basic::currentUserName(), QDateTime::currentDateTime());
    // The repository and then every model add to the same two collections, so the caller receives
    // one combined result.
    m_repository.takeObjects(elements, removed, taken, progress);
    for (IModel* model : qAsConst(m_models))
        model->deleteObjects(elements, removed, taken, progress);
    m_linkRuleModel->removeLinkRulesOfObjects(elements);
    // Reads the identifiers of the elements, which must therefore still be alive after the
    // repository and the models have given them up.
    forgetComputedValues(elements);
    finishReset();
}

int IProject::removeHierarchyProxies(const QList<Element*>& elements)
{
    QSet<const Element*> listed;
    for (const Element* element : elements)
        listed.insert(element);
    // Answers the number of nodes deleted in both hierarchies together.
    return removeProxiesIn(getObjectHierarchy(), listed)
        + removeProxiesIn(getSecondObjectHierarchy(), listed);
}

int IProject::removeProxiesIn(IObjectHierarchy* hierarchy, const QSet<const Element*>& elements)
{
    IContainer* root = rootOf(hierarchy);
    if (!root)
        return 0;
    hierarchy->startReset();
    // The walk gathers and the removal follows. Removing within the loop would shift the children:
    // with child 1 gone, child 2 becomes child 1 and is skipped.
    QList<IContainerObject*> found;
    // NOLINTNEXTLINE(misc-no-recursion): walks the model tree
    const std::function<void(const IContainer*)> walk = [&](const IContainer* container) {
        for (int i = 0; i < container->childCount(); ++i) {
            IContainerObject* child = container->childAt(i);
            // A node that is an Element itself is the real object, not a proxy, and must not be
            // deleted here.
            if (!dynamic_cast<Element*>(child) && elements.contains(elementOf(child)))
                found.append(child);
            if (const auto* childContainer = dynamic_cast<const IContainer*>(child))
                walk(childContainer);
        }
    };
    walk(root);
    for (IContainerObject* node : qAsConst(found)) {
        if (IContainer* parent = node->getParent())
            parent->removeChild(node);
    }
    hierarchy->finishReset();
    // Freed once the nodes are out of the tree and the reset is over. The list keeps its size,
    // which the return reads without touching the nodes.
    qDeleteAll(found);
    return found.size();
}

// --- Provider --------------------------------------------------------------------------------

// Passes the update on from the object to its model and repository, each once.
// NOLINTNEXTLINE(misc-no-recursion)
void IProject::beginUpdate()
{
    IPropertyProvider::beginUpdate();
    const QList<IPropertyProvider*> providers = getPropertyProviders();
    for (IPropertyProvider* provider : providers)
        provider->beginUpdate();
}

// Passes the update on from the object to its model and repository, each once.
// NOLINTNEXTLINE(misc-no-recursion)
int IProject::endUpdate()
{
    const int open = IPropertyProvider::endUpdate();
    const QList<IPropertyProvider*> providers = getPropertyProviders();
    for (IPropertyProvider* provider : providers)
        provider->endUpdate();
    // The base class's answer for this project; what the providers return is dropped.
    return open;
}

IProperty* IProject::computedValue(
    IObject* object, const QString& name, int dataType, const QVariant& value)
{
    // A type that isn't registered gives null, before the table gets an entry for it.
    PropertyType* type = PropertyType::lookupByName(name, dataType);
    if (!type)
        return nullptr;
    // One property object per object identifier and key, reused by later reads: if the count goes
    // from 2 to 3, a pointer handed out earlier shows 3 as well. The project owns it, so callers
    // must not delete it or keep it beyond reset() or the removal of the object.
    IProperty*& slot = m_computedValues[object->getID()][type->getKeyString()];
    if (slot)
        slot->setValue(value);
    else
        slot = type->createProperty(value);
    return slot;
}

void IProject::forgetComputedValues(const QList<Element*>& elements)
{
    for (const Element* element : elements) {
        // take() removes the entry while handing it over, so no freed pointer stays in the table.
        // An identifier without computed values gives an empty hash.
        if (element)
            qDeleteAll(m_computedValues.take(element->getID()));
    }
}

// Asks the providers, which may ask a project again: link rules cut that while they compute,
// statuses while their value is open, formulas by their nesting.
// NOLINTNEXTLINE(misc-no-recursion)
IProperty* IProject::getProperty(
    IContainerObject* node, const QString& name, int dataType, bool inherited, bool* foundInherited)
{
    IObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return nullptr;
    if (foundInherited)
        *foundInherited = false;
    const bool ownDomain = object->getType() == m_domainBit;
    if (ownDomain && isLinkCount(name, dataType)) {
        const int count = m_linkSet->countLinkedObjects(object);
        // A count of 0 is not computed: the read falls back to what the repository has stored
        // under the name. Neither way asks the providers.
        if (count >= 1)
            return computedValue(object, name, dataType, count);
        return m_repository.getProperty(node, name, dataType, inherited, foundInherited);
    }
    if (ownDomain && dataType == DataTypeString && (name == SetCreatedBy || name == SetUpdatedBy)) {
        const QString users = name == SetCreatedBy ? m_linkSet->getCreatedBy(object)
                                                   : m_linkSet->getUpdatedBy(object);
        // Without user names the answer is null, and no stored or inherited value is looked for.
        return users.isEmpty() ? nullptr : computedValue(object, name, dataType, users);
    }

    // The project's own value wins over the providers' values. Inheritance is switched off in
    // these first steps, so that a value of the object itself, wherever it is held, comes before
    // one of an ancestor.
    if (IProperty* value = m_repository.getProperty(node, name, dataType, false, foundInherited))
        return value;
    // An object of another domain is answered by the providers meant for foreign objects.
    const QList<IPropertyProvider*>& providers
        = ownDomain ? getPropertyProviders() : getForeignPropertyProviders();
    if (IProperty* value
        = readFromProviders(providers, node, name, dataType, false, foundInherited))
        return value;

    if (!inherited)
        return nullptr;
    const PropertyType* type = PropertyType::lookupByName(name, dataType);
    // Inheriting needs a type registered as inheritable and an object that is an Element, because
    // the climb starts at its parent.
    auto* element = type && type->isInheritable() ? dynamic_cast<Element*>(object) : nullptr;
    if (!element)
        return nullptr;
    // The nearest ancestor with a value wins. Each is asked without inheritance, as this loop does
    // the climbing. An ancestor without an object answers null, and the loop moves on.
    for (IContainer* ancestor = element->getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (IProperty* value = getProperty(ancestor, name, dataType, false, foundInherited)) {
            // Set after the inner call, which lowers the flag at its start.
            if (foundInherited)
                *foundInherited = true;
            return value;
        }
    }
    return nullptr;
}

PropertyTypeKey IProject::foreignLinkCountKey() const
{
    // An invalid key says that no link count is offered for foreign objects; prepareValueReads()
    // checks for it.
    return PropertyTypeKey();
}

int IProject::countForeignLinks(IObject* object) const
{
    // Seen from here a foreign object is a target, so the reverse direction is counted.
    return m_linkSet->countLinkingObjects(object);
}

bool IProject::computesForForeignObjects(const PropertyTypeKey& key) const
{
    // True keeps a key off the short path of prepareValueReads(). With this answer, the foreign
    // link count is the one key that can get a handle.
    Q_UNUSED(key)
    return true;
}

void IProject::prepareValueReads(const QList<PropertyTypeKey>& keys, QVector<int>& handles)
{
    // A key that keeps -1 has no short path and must be read through getProperty().
    handles.fill(-1, keys.size());
    const PropertyTypeKey counted = foreignLinkCountKey();
    QHash<QString, PropertyTypeKey> types;
    m_repository.getPropertyTypes(types);
    for (IPropertyProvider* provider : getForeignPropertyProviders())
        provider->getPropertyTypes(DomainAll, types);
    for (int i = 0; i < keys.size(); ++i) {
        const PropertyTypeKey& key = keys.at(i);
        const QString keyText = key.toString();
        // A key that the repository or a foreign provider knows may have a stored value, so it
        // can't be answered by a count or by nothing.
        if (types.contains(keyText))
            continue;
        const bool counts = counted.isValid() && key == counted;
        if (counts ? !PropertyType::lookupByKey(key) : computesForForeignObjects(key))
            continue;
        auto index = m_preparedKeyIndex.constFind(keyText);
        if (index == m_preparedKeyIndex.cend()) {
            // The size before the append is the position the new key gets. Keys are added at the
            // end and not removed, so handles from earlier calls stay usable.
            index = m_preparedKeyIndex.insert(keyText, m_preparedKeys.size());
            m_preparedKeys.append(key);
        }
        // Packs the key's position and the kind of answer into one number: even for a link count,
        // odd for no value. Position 2 gives 4 or 5, and 5 is read back as 5 / 2 = 2 with
        // remainder 1.
        handles[i] = index.value() * 2 + (counts ? 0 : 1);
    }
}

void IProject::readPreparedValues(
    IContainerObject* node, const int* handles, int count, QVariant* values)
{
    IObject* object = node ? node->getObject() : nullptr;
    for (int i = 0; i < count; ++i) {
        // Expects handles of 0 and up. As -1 / 2 is 0, a -1 would be taken for the first prepared
        // key. Both arrays need room for count entries.
        const PropertyTypeKey& key = m_preparedKeys.at(handles[i] / 2);
        if (!object) {
            values[i] = QVariant();
        } else if (object->getType() == m_domainBit) {
            // The project's own objects may have values of the key.
            const IProperty* value
                = getProperty(node, key.getName(), key.getDataType(), false, nullptr);
            values[i] = value ? value->getValue() : QVariant();
        } else if (handles[i] % 2 == 0) {
            // A foreign object without links gets the number 0, not an empty value.
            values[i] = countForeignLinks(object);
        } else {
            values[i] = QVariant();
        }
    }
}

int IProject::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    // Both refusals come before beginUpdate(), so that the update opened below is closed on every
    // path.
    if (!findObject(objectId, nullptr))
        return ValueNotHandled;
    if (isLinkCount(name, dataType))
        return ValueReadOnly;
    beginUpdate();
    int result = ValueSet;
    // First try, without creating a type: it works where the project has the value or knows the
    // type. Then the providers are asked, and the project takes on a new type only if none of them
    // handles the write.
    if (!setObjectPropertyValue(objectId, name, dataType, value, false)) {
        result = writeToProviders(getPropertyProviders(), objectId, name, dataType, value);
        if (result == ValueNotHandled
            && setObjectPropertyValue(objectId, name, dataType, value, true))
            result = ValueSet;
        // An empty text means that the value is to be deleted.
        if (result == ValueNotHandled && value.toString().isEmpty()) {
            // Nothing here holds the value: the models' own values go, and that is a change.
            const PropertyTypeKey key(name, dataType);
            for (IModel* model : qAsConst(m_models)) {
                if (model->getRepository()->removeProperty(objectId, key))
                    result = ValueSet;
            }
        }
    }
    endUpdate();
    return result;
}

bool IProject::setObjectPropertyValue(const QString& objectId, const QString& name, int dataType,
    const QVariant& value, bool createType)
{
    if (!findObject(objectId, nullptr))
        return false;
    const PropertyTypeKey key(name, dataType);
    const bool clearing = value.toString().isEmpty();
    // A value already stored is changed or cleared here, whatever createType says.
    if (IProperty* existing = m_repository.getProperty(objectId, name, dataType)) {
        if (clearing) {
            if (!m_repository.removeProperty(objectId, key))
                return false;
        } else if (isNumericDataType(existing->getDataType())) {
            // A number may turn into a formula and back: the value object is made anew.
            PropertyType* type = existing->getPropertyType();
            IProperty* replacement = type ? type->createProperty(value) : nullptr;
            if (!replacement)
                return false;
            m_repository.setProperty(objectId, replacement);
        } else {
            existing->setValue(value);
        }
        beginUpdate();
        endUpdate();
        return true;
    }
    // Nothing is stored and nothing is to be written. False lets setPropertyValue() go on to the
    // providers, which may hold the value.
    if (clearing)
        return false;

    const QString keyText = key.toString();
    if (!m_repository.hasPropertyType(keyText) && createType) {
        // A type already registered lends its unit and its inheritance setting; a new one starts
        // without a unit and inheritable.
        const PropertyType* known = PropertyType::lookupByKey(key);
        PropertyType::registerType(name, dataType, m_domainBit,
            known ? known->getUnit() : QString(), known ? known->isInheritable() : true, QString());
        m_repository.addPropertyType(key);
    }
    // Without createType, a type unknown to the project ends the attempt, so a value meant for a
    // model isn't stored here.
    if (!m_repository.hasPropertyType(keyText))
        return false;
    PropertyType* type = PropertyType::lookupByKey(key);
    if (!type) {
        // The unnamed object is built for its effect on the type registry; the lookup after it
        // fetches the registered type.
        PropertyType(dataType, name, getSupportedDomainMask(), QString(), true, true);
        type = PropertyType::lookupByKey(key);
    }
    IProperty* created = type ? type->createProperty(value) : nullptr;
    if (!created)
        return false;
    m_repository.setProperty(objectId, created);
    beginUpdate();
    endUpdate();
    return true;
}

// Asks the project that holds the linked object, which holds no link back: one level.
// NOLINTNEXTLINE(misc-no-recursion)
void IProject::getPropertyTypes(int domainMask, QHash<QString, PropertyTypeKey>& types)
{
    // The computed types and the repository's own are offered when the mask includes this domain;
    // the providers are asked in any case and judge the mask themselves.
    if (anyDomainInMask(domainMask, m_domainBit)) {
        insertKey(types, CountObjects, DataTypeInt);
        insertKey(types, CountLinkedObjects, DataTypeInt);
        insertKey(types, SetCreatedBy, DataTypeString);
        insertKey(types, SetUpdatedBy, DataTypeString);
        m_repository.getPropertyTypes(types);
    }
    const QList<IPropertyProvider*> providers = getPropertyProviders();
    for (IPropertyProvider* provider : providers)
        provider->getPropertyTypes(domainMask, types);
}

// Asks the project that holds the linked object, which holds no link back: one level.
// NOLINTNEXTLINE(misc-no-recursion)
void IProject::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, PropertyTypeKey>& types)
{
    // Narrowed to the domains served here, so providers are not asked about others, and with
    // nothing left the table stays as it was.
    const int served = intersectDomainMasks(domainMask, getDomainMask());
    if (served == 0)
        return;
    if (anyDomainInMask(domainMask, m_domainBit))
        insertKey(types, CountLinkedObjects, DataTypeInt);
    const QList<IPropertyProvider*> providers = getPropertyProviders();
    for (IPropertyProvider* provider : providers)
        provider->getPropertyTypesOfObject(objectId, served, types);
    m_repository.getPropertyTypes(types);
}

// NOLINTNEXTLINE(misc-no-recursion): calls its overload, which does not come back
int IProject::deletePropertyType(
    basic::ErrorCode& error, const PropertyTypeKey& key, int domainMask, int& deletedCount)
{
    // Answers 1 when something was deleted, 0 when nothing was, and a negative number for a
    // refusal; computed types are refused with -1.
    deletedCount = 0;
    if (!maskContains(m_domainBit, domainMask))
        return 0;
    const QString& name = key.getName();
    const int dataType = key.getDataType();
    if ((name == CountObjects && dataType == DataTypeInt)
        || (dataType == DataTypeString && (name == SetCreatedBy || name == SetUpdatedBy)))
        return -1;

    int count = 0;
    // A type that the project's repository deletes ends the call, and no provider is asked.
    if (m_repository.deletePropertyType(key, count, this) == 1) {
        deletedCount += count;
        cleanUpDeletedType(key);
        return 1;
    }
    // Every model deletes its own values; the first other provider that deletes ends the run.
    bool deleted = false;
    const QList<IPropertyProvider*> providers = getPropertyProviders();
    for (IPropertyProvider* provider : providers) {
        count = 0;
        const int answer = provider->deletePropertyType(error, key, m_domainBit, count);
        // A refusal stops the run at once. What earlier providers deleted stays deleted and is
        // included in deletedCount.
        if (answer < 0)
            return answer;
        if (answer == 1) {
            deletedCount += count;
            deleted = true;
            cleanUpDeletedType(key);
            if (!dynamic_cast<IModel*>(provider))
                return 1;
        }
    }
    return deleted ? 1 : 0;
}

void IProject::cleanUpDeletedType(const PropertyTypeKey& key)
{
    beginUpdate();
    endUpdate();
    QHash<QString, PropertyTypeKey> types;
    getPropertyTypes(m_domainBit, types);
    // Another provider may still offer the type; the domain is then left on it. It is taken off
    // once no source in this project has the type.
    if (types.contains(key.toString()))
        return;
    if (PropertyType* type = PropertyType::lookupByKey(key))
        type->removeDomains(m_domainBit);
    PropertyType::purgeUnusedTypes();
}

void IProject::registerDefaultPropertyTypes()
{
    // The unnamed objects register the types through their constructor. computedValue() depends on
    // this: for an unregistered type it answers null, and the link counts and user names would be
    // missing.
    PropertyType(DataTypeInt, CountObjects, m_domainBit, QString(), false, true);
    PropertyType(DataTypeInt, CountLinkedObjects, m_domainBit, QString(), false, true);
    PropertyType(DataTypeString, SetCreatedBy, m_domainBit, QString(), false, true);
    PropertyType(DataTypeString, SetUpdatedBy, m_domainBit, QString(), false, true);
    PropertyType(DataTypeString, QStringLiteral("zrLinkRule"), m_domainBit, QString(), true, true);
    PropertyType(
        DataTypeString, QStringLiteral("zrLinkRuleValue"), m_domainBit, QString(), false, true);
}

// Passes the update on from the object to its model and repository, each once.
// NOLINTNEXTLINE(misc-no-recursion)
void IProject::onUpdateFinished()
{
    // Formula results may rest on values that have just changed, so they go before the providers
    // are told and new reads begin.
    m_formulaCaches.clear();
    const QList<IPropertyProvider*> providers = getPropertyProviders();
    for (IPropertyProvider* provider : providers) {
        provider->beginUpdate();
        provider->endUpdate();
    }
}

// --- Consumer --------------------------------------------------------------------------------

void IProject::onAvailablePropertiesChanged(int changeNumber, const QString&)
{
    // Passes the number on as received instead of drawing a new one, so one change keeps one
    // number on its way.
    forwardAvailablePropertiesChanged(changeNumber);
}

void IProject::onPropertyValuesChanged(
    int changeNumber, const QList<IObject*>& objects, const QString&)
{
    forwardPropertyValuesChanged(changeNumber, objects);
}

// --- Helpers ---------------------------------------------------------------------------------

void IProject::tellObservers(const std::function<void(IProjectObserver*)>& call)
{
    // Walks a copy, as an observer may add or remove observers during its call. The check skips
    // one that was removed meanwhile and may be gone; one added meanwhile is not called in this
    // round.
    const QList<IProjectObserver*> observers = m_observers;
    for (IProjectObserver* observer : observers) {
        if (m_observers.contains(observer))
            call(observer);
    }
}

void IProject::announceAvailableTypes()
{
    notifyPropConsumersAvailablePropertiesChanged(nextAvailablePropertiesChangeNumber());
}

void deleteProjectModels(IProject& project)
{
    // A copy, because removeModel() shortens the project's list. Each model is removed before it
    // is deleted, since the removal still reads its objects and its root container.
    const QList<IModel*> models = project.getModels();
    for (IModel* model : models) {
        project.removeModel(model);
        delete model;
    }
}

} // namespace model
