#pragma once

#include <domainGeometry3D/geometriccontainer.h>

namespace model {
class IdIndexMapper;
} // namespace model

namespace domainGeometry3D {

// A named group of geometric objects of the project, beside the project structure: its
// children are sub-sets and member references (model::HierarchyProxy nodes pointing to a
// geometric element or a composite container). A set never owns geometry.
//
// The container's state word tells whether the content is unread (0, stored in a file of its
// own), as last read or saved (1) or changed since (2); every change of the children marks the
// set and its ancestors changed, except while the set's own file is being read.
class SelectionSetsContainer : public GeometricContainer
{
public:
    // Joins the parent (when given) as a counted child.
    SelectionSetsContainer(model::IContainer* parent, const QString& id, const QString& name);
    // Without identifier and name, for temporary results.
    explicit SelectionSetsContainer(model::IContainer* parent);
    ~SelectionSetsContainer() override;

    // Only a blank text: sets take no typed children and no drops on property cells.
    bool acceptsChildType(const QString& type) const override;
    bool acceptsDrop(const QString& propertyKey) const override;
    void childrenChanged() override;
    // A new name marks the set changed, so that the files it stands in are written again; an
    // unread set marks its parent only, its own file keeping what it holds.
    void setName(const QString& name) override;

    // Replaces the whole content by a copy of the source's tree: every container below it
    // becomes a new set with a new identifier, named like the object it stands for
    // ("newContainer" without one); every other node a member reference to its object. The
    // new sets are registered nowhere. A source that is this set, one of its ancestors (the
    // copy would never end) or below it (it would go with the old content) is refused: false,
    // and nothing changes.
    bool copyStructureFrom(model::IContainer* source);
    virtual bool isSelectionSet() const { return true; }

    // Numbers the identifiers a file of this set carries: its own first, then those of the
    // objects below it depth first in child order, not descending into sub-sets that are
    // stored in files of their own.
    void addIdsToMapper(model::IdIndexMapper& mapper) const;

    bool isLoading() const { return m_loading; }
    void setLoading(bool loading) { m_loading = loading; }
    // 1 when the set is stored in a file of its own.
    int getOwnFile() const { return m_ownFile; }
    void setOwnFile(int ownFile) { m_ownFile = ownFile; }
    // The name of the set's own file inside the set folder once it is known (read from its
    // parent's file or chosen at the first write); empty before.
    const QString& getFileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

private:
    bool m_loading = false;
    int m_ownFile = 0;
    QString m_fileName;
};

} // namespace domainGeometry3D
