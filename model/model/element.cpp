/*
 * Keeps the model's tree: containers hold an ordered list of child nodes, and nodes know their
 * parent. The list starts with a run of counted children, whose length m_countedChildren tracks.
 * Adding a child checks it, takes it from its former parent, stores it and then announces it
 * through the parent link, the hook and childrenChanged(). The destructors here free no children;
 * deleteChildren() does that for a subtree. The free functions walk down to collect nodes and up
 * to find ancestors, paths and levels.
 */
#include "element.h"

#include <basic/identifiers.h>

#include <QPair>
#include <QVector>

#include <algorithm>

namespace model {

namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

template <typename Visit>
void walkCounted(const IContainer* container, int maxDepth, int depth, const Visit& visit)
{
    // Children of the start container have depth 1, so maxDepth 2 visits children and
    // grandchildren; 0 or less sets no limit.
    if (!container || (maxDepth > 0 && maxDepth < depth))
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        IContainerObject* child = container->childAt(i);
        visit(child);
        if (const auto* childContainer = dynamic_cast<const IContainer*>(child))
            walkCounted(childContainer, maxDepth, depth + 1, visit);
    }
}

// Every node of the counted runs below a container, also those a subclass hides from views
// (a surface's openings), so that deleting a subtree frees all of it. Each node comes before
// the nodes below it. The walk keeps its place on a list of its own, so that trees of any depth
// are freed without exhausting the stack.
void collectOwnedNodes(const IContainer* container, QList<IContainerObject*>& nodes)
{
    QVector<QPair<const IContainer*, int>> open {{container, 0}};
    while (!open.isEmpty()) {
        QPair<const IContainer*, int>& top = open.last();
        if (top.second >= top.first->countedChildCount()) {
            open.removeLast();
            continue;
        }
        // The index advances before the child's own list is opened, so the walk resumes at the
        // next sibling. The append below may move the entries, so top must not be used after it.
        IContainerObject* child = top.first->childAt(top.second++);
        nodes.append(child);
        if (const auto* childContainer = dynamic_cast<const IContainer*>(child))
            open.append({childContainer, 0});
    }
}

} // namespace

// --- IObservable -------------------------------------------------------------------------

IObservable::~IObservable() = default;

void IObservable::holdNotifications()
{
    // Holds nest: only the first one starts the update. After two holds the releases return 1 and
    // then 0, and the second finishes it.
    if (m_holdCount++ == 0)
        startUpdate();
}

int IObservable::releaseNotifications()
{
    if (m_holdCount == 0)
        return 0;
    if (--m_holdCount == 0)
        finishUpdate();
    return m_holdCount;
}

IObject::~IObject() = default;

// --- IContainerObject ----------------------------------------------------------------------

IContainerObject::IContainerObject(IContainer* parent, bool counted)
{
    // The derived parts of this node do not exist yet, so an added hook called from here must not
    // rely on them.
    if (parent)
        parent->addChild(this, counted);
}

// A node does not leave its parent's list here; whoever deletes a single one must remove it first.
IContainerObject::~IContainerObject() = default;

bool IContainerObject::acceptsChildType(const QString&) const
{
    return false;
}

bool IContainerObject::acceptsDrop(const QString&) const
{
    return false;
}

int IContainerObject::indexInParent() const
{
    const IContainer* parent = getParent();
    return parent ? parent->indexOf(this) : -1;
}

// The target's addChild and insertChild take the node from its former parent themselves,
// and leave it where it is when they refuse it.
void IContainerObject::moveTo(IContainer* target)
{
    IContainer* parent = getParent();
    // Also covers no target and no parent, so parent is not null in the else branch below.
    if (target == parent)
        return;
    if (target)
        target->addChild(this, true);
    else
        parent->removeChild(this);
}

void IContainerObject::moveTo(IContainer* target, int index)
{
    IContainer* parent = getParent();
    // Reordering within the same parent is done by moveChild(); the index is ignored here.
    if (target == parent)
        return;
    if (target)
        target->insertChild(index, this);
    else
        parent->removeChild(this);
}

bool IContainerObject::isDescendantOf(const IContainer* ancestor) const
{
    for (const IContainer* parent = getParent(); parent; parent = parent->getParent()) {
        if (parent == ancestor)
            return true;
    }
    return false;
}

// --- IContainer ----------------------------------------------------------------------------

IContainer::IContainer(IContainer* parent, bool counted)
    : IContainerObject(parent, counted)
{
}

IContainer::~IContainer() = default;

void IContainer::setChildAddedHook(const ChildHook& hook)
{
    // A changed copy replaces the pair: the other hook is kept, and another holder of the old pair
    // sees no change.
    auto hooks = std::make_shared<ChildHooks>(m_childHooks ? *m_childHooks : ChildHooks());
    hooks->added = hook;
    m_childHooks = std::move(hooks);
}

void IContainer::setChildRemovedHook(const ChildHook& hook)
{
    auto hooks = std::make_shared<ChildHooks>(m_childHooks ? *m_childHooks : ChildHooks());
    hooks->removed = hook;
    m_childHooks = std::move(hooks);
}

bool IContainer::acceptsChildType(const QString& type) const
{
    return isBlank(type);
}

QList<IContainerObject*> IContainer::getChildren() const
{
    // A copy, uncounted children included, so callers may remove children while they walk it.
    return QList<IContainerObject*>(m_children.cbegin(), m_children.cend());
}

IContainerObject* IContainer::childAt(int index) const
{
    return index >= 0 && index < m_children.size() ? m_children.at(index) : nullptr;
}

void IContainer::swapChildren(int i, int j)
{
    if (i == j || i < 0 || j < 0 || i >= m_children.size() || j >= m_children.size())
        return;
    // The counted run keeps its length, so a swap across its end exchanges which of the two is
    // counted.
    std::swap(m_children[i], m_children[j]);
    childrenChanged();
}

void IContainer::moveChild(IContainerObject* child, int index)
{
    if (!child || child->getParent() != this)
        return;
    const int position = m_children.indexOf(child);
    if (position < 0 || position == index)
        return;
    m_children.removeAt(position);
    // index refers to the list before the removal, and the child lands in front of what stood
    // there: moving A to 3 in A B C D gives target 2 and B C A D.
    const int target = position < index ? index - 1 : index;
    m_children.insert(std::clamp(target, 0, int(m_children.size())), child);
    childrenChanged();
}

bool IContainer::refusesChild(const IContainerObject* child) const
{
    if (!child || child->getParent() == this)
        return true;
    const auto* childContainer = dynamic_cast<const IContainer*>(child);
    // Taking in itself or one of its own ancestors would close the tree into a loop.
    return childContainer && (childContainer == this || isDescendantOf(childContainer));
}

void IContainer::detachFromFormerParent(IContainerObject* child)
{
    if (IContainer* former = child->getParent())
        former->removeChild(child);
}

void IContainer::announceAdded(IContainerObject* child)
{
    // Set before the hook runs, so that the hook sees the child in its place.
    child->setParent(this);
    if (m_childHooks && m_childHooks->added)
        m_childHooks->added(this, child);
    childrenChanged();
}

void IContainer::addChild(IContainerObject* child, bool counted)
{
    if (refusesChild(child))
        return;
    detachFromFormerParent(child);
    // A counted child goes to the end of the counted run, ahead of the uncounted ones.
    if (counted)
        m_children.insert(m_countedChildren++, child);
    else
        m_children.append(child);
    announceAdded(child);
}

void IContainer::insertChild(int index, IContainerObject* child)
{
    if (refusesChild(child))
        return;
    detachFromFormerParent(child);
    const int position = std::clamp(index, 0, int(m_children.size()));
    m_children.insert(position, child);
    // A position inside the run or right at its end is counted. With two counted children and one
    // uncounted, index 2 makes a third counted child, index 3 an uncounted one.
    if (m_countedChildren >= position)
        ++m_countedChildren;
    announceAdded(child);
}

void IContainer::removeChild(IContainerObject* child)
{
    const int position = m_children.indexOf(child);
    if (position < 0)
        return;
    m_children.removeAt(position);
    if (position < m_countedChildren)
        --m_countedChildren;
    // The removed hook sees the child already out of the list and without a parent.
    child->setParent(nullptr);
    if (m_childHooks && m_childHooks->removed)
        m_childHooks->removed(this, child);
    childrenChanged();
}

int IContainer::indexOf(const IContainerObject* node) const
{
    for (int i = 0; i < m_children.size(); ++i) {
        if (m_children.at(i) == node)
            return i;
    }
    return -1;
}

IObject* IContainer::getChildObject(int index) const
{
    IContainerObject* child = childAt(index);
    return child ? child->getObject() : nullptr;
}

void IContainer::deleteChildren()
{
    QList<IContainerObject*> subtree;
    // The whole subtree is listed before anything is deleted, and parents go first: a Container's
    // destructor still writes to its children, which must be alive then. Uncounted nodes are not
    // deleted, and no removed hook is called.
    collectOwnedNodes(this, subtree);
    // Node destructors leave the tree alone, so a container may go before its children.
    for (IContainerObject* node : qAsConst(subtree))
        delete node;
    m_children.clear();
    m_countedChildren = 0;
    childrenChanged();
}

// Leaves the children's parent pointers alone and calls no hook; a caller whose children live on
// resets the pointers first.
void IContainer::clearChildren()
{
    m_children.clear();
    m_countedChildren = 0;
    childrenChanged();
}

void IContainer::setState(int state)
{
    // Reaching 2 from below marks the enclosing containers too; lowering the state later leaves
    // them at 2.
    if (state == 2 && m_state < 2) {
        for (IContainer* parent = getParent(); parent;) {
            // Under a proxy, the object it stands for is marked, and the walk goes on from that
            // object's parent.
            auto* enclosing = dynamic_cast<IContainer*>(parent->getObject());
            if (!enclosing)
                break;
            enclosing->m_state = 2;
            parent = enclosing->getParent();
        }
    }
    m_state = state;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
int IContainer::treeDepth(int depth) const
{
    // Only containers add a level; one that holds no containers returns depth unchanged.
    int deepest = depth;
    for (int i = 0; i < m_countedChildren; ++i) {
        if (const auto* container = dynamic_cast<const IContainer*>(m_children.at(i)))
            deepest = std::max(deepest, container->treeDepth(depth + 1));
    }
    return deepest;
}

// --- Element -------------------------------------------------------------------------------

Element::Element()
    : m_id(basic::createGuid())
{
}

Element::Element(const QString& id, const QString& name)
    : m_id(id)
    , m_name(name)
{
}

Element::~Element() = default;

bool Element::acceptsChildType(const QString&) const
{
    return false;
}

bool Element::acceptsDrop(const QString&) const
{
    return false;
}

QVariantMap Element::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    const auto put = [&](const QString& key, const QString& value) {
        if (!excludeKeys.contains(key))
            map.insert(key, value);
    };
    put(QStringLiteral("ID"), m_id);
    put(QStringLiteral("Name"), m_name);
    put(QStringLiteral("ElementType"), QStringLiteral("unknown"));
    return map;
}

bool Element::fromVariantMap(const QVariantMap&)
{
    return false;
}

// --- Proxies -------------------------------------------------------------------------------

IProxy::~IProxy() = default;

HierarchyProxy::HierarchyProxy(IContainer* parent, bool counted)
    : IContainerObject(parent, counted)
{
}

HierarchyProxy::~HierarchyProxy() = default;

bool HierarchyProxy::acceptsChildType(const QString& type) const
{
    return isBlank(type);
}

// --- Tree walks ----------------------------------------------------------------------------

void collectChildObjects(
    const IContainer* container, QList<IContainerObject*>& objects, int maxDepth)
{
    walkCounted(container, maxDepth, 1, [&](IContainerObject* child) { objects.append(child); });
}

void collectChildElements(const IContainer* container, QSet<Element*>& elements, int maxDepth)
{
    walkCounted(container, maxDepth, 1, [&](IContainerObject* child) {
        // Nodes without an element are left out but still walked through; an element met twice is
        // kept once.
        if (auto* element = dynamic_cast<Element*>(child->getObject()))
            elements.insert(element);
    });
}

IContainerObject* topmostAncestorInSet(const QSet<IContainerObject*>& nodes, IContainerObject* node)
{
    if (!node)
        return nullptr;
    // The node itself is the answer when no ancestor is in the set. The walk goes on to the root,
    // as members may have gaps between them: on the path R, A, B, C with A and C in the set, C
    // gives A.
    IContainerObject* topmost = node;
    for (IContainer* parent = node->getParent(); parent; parent = parent->getParent()) {
        if (nodes.contains(parent))
            topmost = parent;
    }
    return topmost;
}

QString objectPath(IContainerObject* node)
{
    if (!node)
        return QString();
    // A level without an object (a bare container) contributes an empty name.
    const auto nameOf = [](IContainerObject* level) {
        IObject* object = level->getObject();
        return object ? object->getName() : QString();
    };
    QStringList names;
    for (IContainerObject* level = node; level; level = level->getParent())
        names.append(nameOf(level));
    QString path;
    // names runs from the node up to the root, and the two topmost levels are left out: for A, B,
    // C, D from the root down, D gives "/C/D". With two levels or fewer the path stays empty and
    // the node's own name is returned.
    for (int i = names.size() - 3; i >= 0; --i)
        path += QLatin1Char('/') + names.at(i);
    return path.isEmpty() ? names.first() : path;
}

int levelBelowRoot(const IContainerObject* node, const IContainer* root)
{
    if (!root)
        return -1;
    // The root itself is level 0 and its grandchild 2; a node outside the root gives -1.
    int level = 0;
    for (const IContainerObject* step = node; step; step = step->getParent(), ++level) {
        if (step == root)
            return level;
    }
    return -1;
}

void detachAndDelete(IContainer* container)
{
    container->moveTo(nullptr);
    // The children live on without a parent, each keeping its own subtree. The loop needs this
    // copy because removeChild() changes the list.
    const QList<IContainerObject*> children = container->getChildren();
    for (IContainerObject* child : children)
        container->removeChild(child);
    delete container;
}

} // namespace model
