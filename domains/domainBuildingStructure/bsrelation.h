#pragma once

#include <model/element.h>
#include <model/relationlag.h>
#include <model/relations.h>

#include <QList>
#include <QSet>

namespace domainBuildingStructure {

class BuildingStructureElement;

// One predecessor-successor pair of building-structure elements with its lag. In the
// relation's link set the predecessor links to the link and the link to the successor.
class BsLink : public model::Element
{
public:
    // A new identifier, the name "newLink" and no parent.
    BsLink(const model::LagInfo& lag, BuildingStructureElement* predecessor,
        BuildingStructureElement* successor);

    int getType() const override;

    model::LagInfo getLag() const { return m_lag; }
    void setLag(const model::LagInfo& lag) { m_lag = lag; }
    BuildingStructureElement* getPredecessor() const { return m_predecessor; }
    BuildingStructureElement* getSuccessor() const { return m_successor; }

private:
    model::LagInfo m_lag;
    BuildingStructureElement* m_successor;
    BuildingStructureElement* m_predecessor;
};

// The predecessor-successor relation of the building-structure project: it owns its links,
// at most one per ordered pair of elements.
class BsRelation : public model::ObjectRelation
{
public:
    explicit BsRelation(model::IProject* project);
    ~BsRelation() override;

    // Adds the links that start at the element.
    void getSuccessorLinks(BuildingStructureElement* element, QSet<BsLink*>& links) const;
    // Links the pair, or gives an existing link of the pair the lag. Nothing without either end.
    void addSuccessor(BuildingStructureElement* predecessor, BuildingStructureElement* successor,
        const model::LagInfo& lag);
    // The links in the order in which they were made.
    const QList<BsLink*>& getLinkList() const { return m_linkList; }
    // Removes and deletes every link that has one of the building-structure elements of the
    // list at either end, and takes those elements out of the link set.
    void removeElements(const QList<model::Element*>& elements);
    // Removes and deletes every link.
    void clear();

private:
    QList<BsLink*> m_linkList;
};

} // namespace domainBuildingStructure
