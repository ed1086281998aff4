/*
 * Tree containers let go of their children before they are destroyed, and a collector finds out
 * whether an element, or something below it, is visible. Both container destructors share one
 * release step. The collector asks the project first, then searches the subtree, and remembers its
 * answers in two sets.
 */
#include "containerutils.h"

#include "project.h"

namespace model {

namespace {

// The children outlive their container; they must not point at it afterwards.
void releaseChildren(IContainer* container)
{
    // clearChildren() resets no parent pointers, so this loop must run first; no removed hook is
    // called.
    for (IContainerObject* child : container->getChildren())
        child->setParent(nullptr);
    container->clearChildren();
}

} // namespace

Container::Container(IContainer* parent, bool counted)
    : IContainerObject(parent, counted)
{
}

Container::Container(IContainer* parent, const QString& id, const QString& name, bool counted)
    : IContainerObject(parent, counted)
    , Element(id, name)
{
}

Container::~Container()
{
    releaseChildren(this);
}

bool Container::acceptsChildType(const QString& type) const
{
    return IContainer::acceptsChildType(type);
}

HierarchyProxyContainer::HierarchyProxyContainer(IContainer* parent)
    : IContainerObject(parent, true)
{
}

HierarchyProxyContainer::~HierarchyProxyContainer()
{
    releaseChildren(this);
}

bool HierarchyProxyContainer::acceptsChildType(const QString& type) const
{
    return IContainer::acceptsChildType(type);
}

// --- VisibleObjectsCollector -----------------------------------------------------------------

VisibleObjectsCollector::VisibleObjectsCollector(IProject* project)
    : m_project(project)
{
}

VisibleObjectsCollector::~VisibleObjectsCollector() = default;

bool VisibleObjectsCollector::isVisible(Element* element)
{
    if (!element || !m_project)
        return false;
    if (m_visible.contains(element))
        return true;
    if (m_hidden.contains(element))
        return false;
    if (m_project->isVisible(element) == 1) {
        m_visible.insert(element);
        return true;
    }
    // The counted subtree in tree order up to the first visible element, with an explicit
    // stack, as trees may be deep.
    QVector<IContainerObject*> pending;
    // Pushed from last to first, so that takeLast() gives the first child first.
    const auto pushChildren = [&pending](const IContainer* container) {
        for (int i = container->childCount() - 1; i >= 0; --i)
            pending.append(container->childAt(i));
    };
    if (const auto* container = dynamic_cast<const IContainer*>(element))
        pushChildren(container);
    // With children A (hidden, holding a visible A1) and B, the order is A, then A1, and B is not
    // asked.
    while (!pending.isEmpty()) {
        IContainerObject* node = pending.takeLast();
        auto* below = dynamic_cast<Element*>(node->getObject());
        if (below && m_project->isVisible(below) == 1) {
            // The found element and the one asked for are remembered; containers between them are
            // not and are searched when asked about themselves.
            m_visible.insert(below);
            m_visible.insert(element);
            return true;
        }
        if (const auto* inner = dynamic_cast<const IContainer*>(node))
            pushChildren(inner);
    }
    m_hidden.insert(element);
    return false;
}

} // namespace model
