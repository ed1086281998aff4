#pragma once

#include <basic/serializable.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <utility>

namespace basic {
class IProgress;
}

namespace model {

class IContainer;
class Element;
class IDChanger;

// An object whose change notifications can be held. Holds nest; the first hold calls
// startUpdate() and the release that ends the outermost hold calls finishUpdate(), which
// delivers what was collected meanwhile.
class IObservable
{
public:
    virtual ~IObservable();
    virtual void startUpdate() = 0;
    virtual void finishUpdate() = 0;

    void holdNotifications();
    // Does nothing without a hold; otherwise ends one level and answers the levels still open.
    int releaseNotifications();
    int holdCount() const { return m_holdCount; }

protected:
    IObservable() = default;

private:
    int m_holdCount = 0;
};

// A named object of a domain.
class IObject
{
public:
    virtual ~IObject();
    virtual const QString& getID() const = 0;
    virtual const QString& getName() const = 0;
    virtual void setName(const QString& name) = 0;
    // The element type number of a domain object.
    virtual int getType() const = 0;
};

// An object with selection, visibility, lock and wire-frame bits. The setters change the bit
// only: domain projects batch the notifications of status changes themselves.
class IStatusObject : public IObject
{
public:
    enum StatusBit : quint32 {
        Selected = 0x2,
        Visible = 0x4,
        Locked = 0x8,
        Wired = 0x10,
    };

    virtual bool isVisible() const { return (m_status & Visible) != 0; }
    virtual bool isSelected() const { return (m_status & Selected) != 0; }
    virtual bool isLocked() const { return (m_status & Locked) != 0; }
    virtual bool isWired() const { return (m_status & Wired) != 0; }
    virtual quint32 getStatus() const { return m_status; }

    void setVisible(bool on) { setBit(Visible, on); }
    void setSelected(bool on) { setBit(Selected, on); }
    void setLocked(bool on) { setBit(Locked, on); }
    void setWired(bool on) { setBit(Wired, on); }

private:
    void setBit(quint32 bit, bool on) { m_status = on ? (m_status | bit) : (m_status & ~bit); }

    quint32 m_status = Visible;
};

// A node of an object tree. It knows its parent; it owns nothing and its destructor leaves
// the tree alone, so owners detach a node before deleting it.
//
// Every class derived from this one is a virtual base: the most-derived class constructs it
// and thereby joins the parent, before its own parts exist.
class IContainerObject
{
public:
    // Joins the parent (when given) through addChild, counted or behind the counted run.
    IContainerObject(IContainer* parent, bool counted);
    virtual ~IContainerObject();

    // The object the node stands for: an element itself, the object of a proxy, null for a
    // bare container (and for a node still under construction).
    virtual IObject* getObject() { return nullptr; }
    // Whether a child of the named type may be created below the node; a blank text stands
    // for the node's default child type.
    virtual bool acceptsChildType(const QString& type) const;
    // Whether the cell of the named property takes a drop.
    virtual bool acceptsDrop(const QString& propertyKey) const;
    virtual IContainer* getParent() const { return m_parent; }
    // Records the pointer only: joining and leaving a children list is done by the
    // container's addChild, insertChild and removeChild, which call this themselves.
    virtual void setParent(IContainer* parent) { m_parent = parent; }
    virtual int indexInParent() const;

    // Leaves the current parent and joins the target as a counted child; nothing when the
    // target is the parent already, and a null target only detaches.
    void moveTo(IContainer* target);
    // The same, joining the target at an index (see IContainer::insertChild).
    void moveTo(IContainer* target, int index);
    bool isDescendantOf(const IContainer* ancestor) const;

private:
    IContainer* m_parent = nullptr;
};

// A node that holds other nodes in order. The front run of `childCount()` children is what
// views and tree walks see; children added uncounted stand behind it and are reached only by
// index. A container never deletes its children on its own (see deleteChildren).
class IContainer : public virtual IContainerObject
{
public:
    using ChildHook = std::function<void(IContainer* container, IContainerObject* child)>;
    // What is called after a child joined, and after one left; either may be empty.
    struct ChildHooks
    {
        ChildHook added;
        ChildHook removed;
    };

    explicit IContainer(IContainer* parent = nullptr, bool counted = true);
    ~IContainer() override;

    bool acceptsChildType(const QString& type) const override;

    virtual int childCount() const { return m_countedChildren; }
    // The counted run as held, also where a subclass shows views fewer children.
    int countedChildCount() const { return m_countedChildren; }
    // Counted and uncounted children.
    virtual QList<IContainerObject*> getChildren() const;
    // Null outside the children list.
    virtual IContainerObject* childAt(int index) const;
    virtual void swapChildren(int i, int j);
    // Places the child in front of the child now at `index`; the counted run keeps its length.
    virtual void moveChild(IContainerObject* child, int index);
    // Called after every change of the children list.
    virtual void childrenChanged() { }

    // The child leaves its former parent first. Counted: it joins the end of the counted run;
    // otherwise the end of the list. Nothing when it is a child already, or when it is this
    // container or one of its ancestors (the tree would become a cycle).
    void addChild(IContainerObject* child, bool counted);
    // Inserts at the index clamped to the list; the child is counted when it lands inside or
    // right behind the counted run. Refused like addChild.
    void insertChild(int index, IContainerObject* child);
    // Takes the child out of the list and clears its parent; nothing for a node that is not
    // a child.
    void removeChild(IContainerObject* child);
    int indexOf(const IContainerObject* node) const;
    // The object of the child at the index; null for an index outside the list.
    IObject* getChildObject(int index) const;
    // Deletes the counted subtree, deepest levels included, and empties the list. Uncounted
    // children are dropped from the list but left to their owners.
    void deleteChildren();
    // Empties the list without deleting or detaching anything.
    void clearChildren();

    // State 1 marks a container as loaded or saved, 2 as changed; changing one also marks
    // every enclosing container that is an object.
    void setState(int state);
    int getState() const { return m_state; }
    // The largest depth of container nesting below, counting from `depth`.
    int treeDepth(int depth) const;
    // Sorts the counted children with the comparison of the current container sort
    // (containersort.h), then those of the containers below, down to the depth limit (0 or
    // less: every level). A container with more than MaxSortedChildren children stays as it
    // is, which the progress (may be null) reports.
    void sortChildrenRecursive(basic::IProgress* progress, int depth, int depthLimit);

    void setChildAddedHook(const ChildHook& hook);
    void setChildRemovedHook(const ChildHook& hook);
    // Both at once; containers given one instance share it (null: no hooks).
    void setChildHooks(std::shared_ptr<const ChildHooks> hooks) { m_childHooks = std::move(hooks); }

private:
    bool refusesChild(const IContainerObject* child) const;
    void detachFromFormerParent(IContainerObject* child);
    void announceAdded(IContainerObject* child);

    // Most containers have none; those of a scene share one.
    std::shared_ptr<const ChildHooks> m_childHooks;
    QVector<IContainerObject*> m_children;
    int m_countedChildren = 0;
    int m_state = 0;
};

// The concrete base of domain objects: an identifier, a name and the status word. Domain
// classes answer getType() and construct the IContainerObject base themselves.
class Element : public IStatusObject, public basic::ISerializable, public virtual IContainerObject
{
public:
    // A new identifier (UUID text without braces) and an empty name.
    Element();
    Element(const QString& id, const QString& name);
    ~Element() override;

    const QString& getID() const override { return m_id; }
    const QString& getName() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    // Replaces the identifier text and nothing else: repositories and links that know the
    // element by its old identifier are the changer's to update.
    void setID(const IDChanger& changer, const QString& id);

    IObject* getObject() override { return this; }
    bool acceptsChildType(const QString& type) const override;
    bool acceptsDrop(const QString& propertyKey) const override;

    // "ID", "Name" and "ElementType" ("unknown" here), less the excluded keys.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Elements are rebuilt by their domain readers: always false.
    bool fromVariantMap(const QVariantMap& map) override;

    // The identifier of the element's item in the 3D scene, 0 when it has none; the scene
    // writes it when it adds, moves or removes the item.
    quint32 getSceneIndex() const { return m_sceneIndex; }
    void setSceneIndex(quint32 index) { m_sceneIndex = index; }

protected:
    // Called after setID replaced the identifier.
    virtual void identifierChanged() { }

private:
    QString m_id;
    QString m_name;
    quint32 m_sceneIndex = 0;
};

// Marks nodes that stand for an object kept elsewhere.
class IProxy
{
public:
    virtual ~IProxy();
};

// Shows an object in a second hierarchy (selection sets, project structures) without moving
// it. The object is set by the creator and not owned.
class HierarchyProxy : public IProxy, public virtual IContainerObject
{
public:
    explicit HierarchyProxy(IContainer* parent = nullptr, bool counted = true);
    ~HierarchyProxy() override;

    IObject* getObject() override { return m_object; }
    void setObject(IObject* object) { m_object = object; }
    bool acceptsChildType(const QString& type) const override;

private:
    IObject* m_object = nullptr;
};

// Appends the counted subtree in pre-order. maxDepth 1 gives the direct children, 2 also the
// grandchildren, 0 any depth.
void collectChildObjects(
    const IContainer* container, QList<IContainerObject*>& objects, int maxDepth = 0);
// The same walk, inserting the nodes whose object is an element.
void collectChildElements(const IContainer* container, QSet<Element*>& elements, int maxDepth = 0);
// The highest ancestor of the node that is in the set; the node itself when none is.
IContainerObject* topmostAncestorInSet(
    const QSet<IContainerObject*>& nodes, IContainerObject* node);
// "/P/Q/N" for a node N below P and Q, leaving out the two topmost levels (project root and
// model root); the node's own name when it sits in those levels.
QString objectPath(IContainerObject* node);
// Deletes a container that may still hang in a tree or hold nodes: it leaves its parent and
// lets go of its children (they keep no parent and stay to their owners) first.
void detachAndDelete(IContainer* container);
// The parent steps from the node up to the root (0 for the root itself); -1 when the chain
// ends without reaching it.
int levelBelowRoot(const IContainerObject* node, const IContainer* root);

} // namespace model
