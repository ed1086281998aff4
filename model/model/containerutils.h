#pragma once

#include <model/element.h>

#include <QSet>
#include <QString>

namespace model {

class IProject;

// The generic folder of a tree: an element that holds children. Domain trees use it, directly
// or as a base, wherever a named group of objects is needed. Its most-derived class constructs
// the node part and so joins the parent.
class Container : public Element, public IContainer
{
public:
    // A new identifier and an empty name.
    explicit Container(IContainer* parent = nullptr, bool counted = true);
    Container(IContainer* parent, const QString& id, const QString& name, bool counted = true);
    // The children stay alive (deleting them is the owner's job) and lose their parent.
    ~Container() override;

    int getType() const override { return 0; }
    // A blank type text only.
    bool acceptsChildType(const QString& type) const override;
};

// A node that stands for an object kept elsewhere and holds children: the filter's result
// trees are made of them. The object is set after construction and not owned.
class HierarchyProxyContainer : public HierarchyProxy, public IContainer
{
public:
    // Joins the parent, when given, as a counted child.
    explicit HierarchyProxyContainer(IContainer* parent = nullptr);
    // The children stay alive and lose their parent.
    ~HierarchyProxyContainer() override;

    // A blank type text only.
    bool acceptsChildType(const QString& type) const override;
};

// Answers whether an element counts as visible for one write run: a container counts when
// any element below it is visible. Answers are kept for the collector's life, so a later
// change of visibility is not seen.
class VisibleObjectsCollector
{
public:
    explicit VisibleObjectsCollector(IProject* project);
    virtual ~VisibleObjectsCollector();

    bool isVisible(Element* element);

private:
    IProject* m_project;
    QSet<const Element*> m_visible;
    QSet<const Element*> m_hidden;
};

} // namespace model
