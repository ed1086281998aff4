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
    // Adds the links that end at the element.
    void getPredecessorLinks(BuildingStructureElement* element, QSet<BsLink*>& links) const;
    // Links the pair, or gives an existing link of the pair the lag. Nothing without either end.
    void addSuccessor(BuildingStructureElement* predecessor, BuildingStructureElement* successor,
        const model::LagInfo& lag);
    // The same from the successor's side: the predecessor comes before the element.
    void addPredecessor(BuildingStructureElement* element, BuildingStructureElement* predecessor,
        const model::LagInfo& lag);
    // Removes and deletes every link that starts, or ends, at the element.
    void removeSuccessors(BuildingStructureElement* element);
    void removePredecessors(BuildingStructureElement* element);

    // "lag ordinal; " for each successor (predecessor) link, in the order the links were made:
    // "FS 0 1.2; SS 2d 1.3; ".
    QString getSuccessorsText(BuildingStructureElement* element) const;
    QString getPredecessorsText(BuildingStructureElement* element) const;
    // Replaces the element's successor (predecessor) links by those of the text: entries
    // separated by ";", each an ordinal number with an optional lag and link type ("FS 1.2",
    // "2d SS 1.3", "1.4"). Entries that name no element are skipped. Always true.
    bool setSuccessors(BuildingStructureElement* element, const QString& text);
    bool setPredecessors(BuildingStructureElement* element, const QString& text);
    // The element an entry names by its ordinal number, with the entry's lag (finish-start and
    // 0 minutes when the entry is the number alone); null when there is none.
    BuildingStructureElement* findElement(const QString& entry, model::LagInfo& lag) const;
    // The links in the order in which they were made.
    const QList<BsLink*>& getLinkList() const { return m_linkList; }
    // Removes and deletes every link that has one of the building-structure elements of the
    // list at either end, and takes those elements out of the link set.
    void removeElements(const QList<model::Element*>& elements);
    // Removes and deletes every link.
    void clear();

private:
    // The links of the set in the order they were made.
    QList<BsLink*> ordered(const QSet<BsLink*>& links) const;
    void removeLinked(BuildingStructureElement* element, bool successors);
    QList<BsLink*> m_linkList;
};

} // namespace domainBuildingStructure
