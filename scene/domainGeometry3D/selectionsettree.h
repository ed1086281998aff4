#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace basic {
class ErrorCode;
class IProgress;
} // namespace basic

namespace model {
class Element;
class IContainer;
class IContainerObject;
class IObject;
class IObjectHierarchy;
class PropertyTypeKey;
} // namespace model

namespace domainGeometry3D {

class GroupByPropertyListConfig;
class Project;
class SelectionSetFiles;
class SelectionSetsContainer;
class SmartSetContainer;

// Appends every selection set below the container, at all depths, each before the sets
// below it.
void collectSelectionSets(const model::IContainer* container, QList<SelectionSetsContainer*>& sets);

// What a member reference of a set may stand for: a geometric element or a composite
// container.
bool isSetMemberKind(model::IObject* object);

// The selection-set tree of a geometry project: its root, named like the project, with the
// tree model "SelSet" over it, and the operations that make, fill and find sets. Every set
// made here is registered in the project's repository; member references are registered
// nowhere and go with their set.
class SelectionSetTree
{
public:
    explicit SelectionSetTree(Project& project);
    ~SelectionSetTree();
    SelectionSetTree(const SelectionSetTree&) = delete;
    SelectionSetTree& operator=(const SelectionSetTree&) = delete;

    Project& getProject() const { return m_project; }
    SelectionSetsContainer* getRoot() const { return m_root; }
    model::IObjectHierarchy* getHierarchy() const { return m_hierarchy; }
    // The files the sets are kept in apart from the project file; the tree model reads a set's
    // file through them when the set is first expanded.
    SelectionSetFiles& getFiles() const { return *m_files; }

    // A new set under the parent (may be null): an empty identifier becomes a new GUID text,
    // an empty name "newSelectionSet". The set and its ancestors are marked changed.
    SelectionSetsContainer* createSelectionSet(
        model::IContainer* parent, const QString& id, const QString& name);
    // The same for a smart set, named "newSmartSet" without a name.
    SmartSetContainer* createSmartSet(
        model::IContainer* parent, const QString& id, const QString& name);
    // A set with a new identifier and the name under the parent; null when the parent is no
    // container.
    model::IContainerObject* createContainer(model::IContainerObject* parent, const QString& name);

    // Adds to each container a member reference for every geometric element and composite
    // container of the list that none of its direct children stands for yet; other objects
    // are skipped. Reports 1.
    void addObjectsToContainers(basic::ErrorCode& result, const QList<model::IObject*>& objects,
        const QSet<model::IContainer*>& containers);
    // Removes and deletes the direct member references of each container that stand for
    // elements of the list (references inside sub-sets stay). Reports 1.
    void removeObjectsFromContainers(basic::ErrorCode& result,
        const QList<model::Element*>& elements, const QSet<model::IContainer*>& containers);
    // The first node of the tree, depth first in child order through the sets, with the
    // identifier; null when there is none or it is no set.
    SelectionSetsContainer* findSelectionSet(const QString& id) const;

    // --- Smart sets ---
    // Copies the source's tree into the target: plain geometric containers become sub-sets
    // (with merge, an existing sub-set of that name or generated name is reused) that take
    // over the container's values of the project's repository; every other node becomes a
    // member reference to its object when the object is allowed. An empty allowed set
    // allows every object. Nothing happens when source and target are one or one lies below
    // the other: the copy would feed on itself.
    void copyStructureFiltered(model::IContainer* source, SelectionSetsContainer* target,
        bool merge, const QSet<model::Element*>& allowed);
    // A new smart set under the root with one filter rule made of the project's current
    // filters, evaluated.
    SmartSetContainer* createSmartSetFromFilter();
    // What the rules start from: the elements the source refers to, or without a source the
    // project's candidates for the configuration.
    void collectCandidates(SelectionSetsContainer* source, const GroupByPropertyListConfig& config,
        QSet<model::Element*>& candidates);
    // Deletes the sub-sets below the set (at any depth) that hold no member reference below
    // them, through the application-wide project.
    void pruneEmptySets(SelectionSetsContainer* set);
    // Deletes the nodes and their subtrees through the application-wide project.
    void deleteNodes(QSet<model::IContainerObject*>& nodes);
    // Registers every set below the container that the project's repository does not hold.
    void registerSetsBelow(model::IContainer* container);
    // Unregisters every set below the container and drops its values.
    void unregisterSetsBelow(model::IContainer* container);

    // --- Grouping by property values ---
    // Builds a new set under the parent (null: the root) with one level of sub-sets per key,
    // one sub-set per value label, and places the elements in order (see
    // groupElementByProperties). With a positive threshold and more keys than it, the user is
    // asked first; null when the answer is no. An empty name becomes "/" and each key's name
    // after a "/". A cancel request of the progress (may be null) stops the placing; the sets
    // made so far stay and are the result.
    SelectionSetsContainer* createSelectionSetsFromProperties(
        const QList<model::Element*>& elements, const QList<model::PropertyTypeKey>& keys,
        int questionThreshold, double intervalWidth, const QString& name,
        const QSet<QString>& excludedLabels, basic::IProgress* progress, model::IContainer* parent);
    // Places a member reference to the element in the sub-set that its values of the keys
    // lead to below the root, making the missing sub-sets (each remembers its label as
    // zrSourceName). Numeric values fall into intervals of a positive width. Plain containers
    // and proxies are not placed, nor an element with an excluded label.
    void groupElementByProperties(model::Element* element,
        const QList<model::PropertyTypeKey>& keys, model::IContainer* root,
        const QSet<QString>& excludedLabels, double intervalWidth);

    // --- The generated name of a set ---
    // Registers zrSourceName (xs:string) for the geometry domain, read-only in the project.
    void registerSourceNameType();
    // The set's zrSourceName from the project's providers; empty without one.
    QString getSourceName(model::Element* set) const;
    void setSourceName(model::Element* set, const QString& name);

private:
    // Registers the set made under the parent and marks it changed.
    void adopt(SelectionSetsContainer* set);
    // Brackets a change of the members: the tree model's reset and one update of the
    // project's provider.
    void finishMemberChange(basic::ErrorCode& result);

    Project& m_project;
    SelectionSetsContainer* m_root = nullptr;
    std::unique_ptr<SelectionSetFiles> m_files;
    model::IObjectHierarchy* m_hierarchy = nullptr;
};

} // namespace domainGeometry3D
