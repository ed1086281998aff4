/*
 * Keeps the predecessor and successor relations of building elements, each with its lag, and
 * converts them to and from editable text. A relation is a BsLink object placed between its two
 * elements in the graph behind getLinks(): one connection runs from the predecessor to the link,
 * another from the link to the successor. m_linkList owns the links and fixes their order, while
 * the graph answers which links touch an element. Both have to change together, and a link is
 * deleted only after it has left both.
 */
#include "bsrelation.h"

#include "buildingstructureelement.h"
#include "buildingstructureproject.h"

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QDateTime>

namespace domainBuildingStructure {

// The link keeps plain pointers to its two elements and does not own them. That is why
// removeElements drops the links of an element as well.
BsLink::BsLink(const model::LagInfo& lag, BuildingStructureElement* predecessor,
    BuildingStructureElement* successor)
    : model::IContainerObject(nullptr, false)
    , model::Element(basic::createId(), QStringLiteral("newLink"))
    , m_lag(lag)
    , m_successor(successor)
    , m_predecessor(predecessor)
{
}

int BsLink::getType() const
{
    return DomainBit;
}

BsRelation::BsRelation(model::IProject* project)
    : model::ObjectRelation(project)
{
}

BsRelation::~BsRelation()
{
    qDeleteAll(m_linkList);
}

// Follows the connections leaving the element; whatever is not a BsLink is passed over. Hits are
// added to the given set, which is not emptied first.
void BsRelation::getSuccessorLinks(BuildingStructureElement* element, QSet<BsLink*>& links) const
{
    QSet<model::IObject*> targets;
    getLinks()->getLinkedObjects(element, targets);
    for (model::IObject* target : qAsConst(targets)) {
        if (auto* link = dynamic_cast<BsLink*>(target))
            links.insert(link);
    }
}

// The mirror of getSuccessorLinks: it follows the connections arriving at the element, whose links
// name it as successor.
void BsRelation::getPredecessorLinks(BuildingStructureElement* element, QSet<BsLink*>& links) const
{
    QSet<model::IObject*> sources;
    getLinks()->getLinkingObjects(element, sources);
    for (model::IObject* source : qAsConst(sources)) {
        if (auto* link = dynamic_cast<BsLink*>(source))
            links.insert(link);
    }
}

// Stored as the same link that addSuccessor makes from the other side, so a relation edited at
// either element shows up at both.
void BsRelation::addPredecessor(BuildingStructureElement* element,
    BuildingStructureElement* predecessor, const model::LagInfo& lag)
{
    addSuccessor(predecessor, element, lag);
}

void BsRelation::removeSuccessors(BuildingStructureElement* element)
{
    removeLinked(element, true);
}

void BsRelation::removePredecessors(BuildingStructureElement* element)
{
    removeLinked(element, false);
}

void BsRelation::removeLinked(BuildingStructureElement* element, bool successors)
{
    if (!element)
        return;
    QSet<model::IObject*> linked;
    if (successors)
        getLinks()->getLinkedObjects(element, linked);
    else
        getLinks()->getLinkingObjects(element, linked);
    if (linked.isEmpty())
        return;
    QList<model::IObject*> objects;
    QList<BsLink*> links;
    // Going through m_linkList picks out the links owned here, so no other connected object is
    // deleted. They are gathered first because the list must not shrink while it is being walked.
    for (BsLink* link : qAsConst(m_linkList)) {
        if (linked.contains(link))
            links.append(link);
    }
    for (BsLink* link : qAsConst(links)) {
        objects.append(link);
        m_linkList.removeOne(link);
    }
    getLinks()->removeObjects(objects,
        successors ? QStringLiteral("BsRelation::removeSuccessors")
                   : QStringLiteral("BsRelation::removePredecessors"),
        QDateTime::currentDateTime());
    // Last, since the graph is handed these pointers in the call above.
    qDeleteAll(links);
}

// A QSet has no dependable order. Walking m_linkList instead lists the links in the order they
// were created, so the texts come out the same each time.
QList<BsLink*> BsRelation::ordered(const QSet<BsLink*>& links) const
{
    QList<BsLink*> list;
    for (BsLink* link : m_linkList) {
        if (links.contains(link))
            list.append(link);
    }
    return list;
}

// Each entry is the lag, a space, the ordinal number and "; ", the last one included. Without
// links the text is empty.
QString BsRelation::getSuccessorsText(BuildingStructureElement* element) const
{
    QSet<BsLink*> links;
    getSuccessorLinks(element, links);
    QString text;
    for (BsLink* link : ordered(links))
        text += QStringLiteral("%1 %2; ").arg(
            link->getLag().toString(), link->getSuccessor()->getOrdinalNumber());
    return text;
}

QString BsRelation::getPredecessorsText(BuildingStructureElement* element) const
{
    QSet<BsLink*> links;
    getPredecessorLinks(element, links);
    QString text;
    for (BsLink* link : ordered(links))
        text += QStringLiteral("%1 %2; ").arg(
            link->getLag().toString(), link->getPredecessor()->getOrdinalNumber());
    return text;
}

// Replaces the whole set: the old links go first, so an empty text leaves the element without
// successors. An entry that matches no element adds nothing, and the result is true in any case.
// If an element is named twice, the later lag wins, because addSuccessor reuses the link.
bool BsRelation::setSuccessors(BuildingStructureElement* element, const QString& text)
{
    removeSuccessors(element);
    for (const QString& entry : text.split(QLatin1Char(';'))) {
        if (entry.isEmpty())
            continue;
        model::LagInfo lag;
        if (BuildingStructureElement* found = findElement(entry, lag))
            addSuccessor(element, found, lag);
    }
    return true;
}

bool BsRelation::setPredecessors(BuildingStructureElement* element, const QString& text)
{
    removePredecessors(element);
    for (const QString& entry : text.split(QLatin1Char(';'))) {
        if (entry.isEmpty())
            continue;
        model::LagInfo lag;
        if (BuildingStructureElement* found = findElement(entry, lag))
            addPredecessor(element, found, lag);
    }
    return true;
}

// The lag is an output and belongs to the returned element.
BuildingStructureElement* BsRelation::findElement(const QString& entry, model::LagInfo& lag) const
{
    QString target = parseRelationText(entry, lag);
    // An entry from which no target can be parsed is taken as a bare ordinal number: " 1.2"
    // becomes "1.2", finish to start with no lag. The blank piece after a closing "; " trims to
    // nothing and then finds no element.
    if (target.isEmpty()) {
        target = entry.trimmed();
        lag = model::LagInfo(model::LagInfo::FinishToStart, 0.0, model::LagInfo::UnitMinutes);
    }
    auto* project = qobject_cast<BuildingStructureProject*>(getProject());
    return project && !target.isEmpty() ? project->findByOrdinalNumber(target) : nullptr;
}

// Keeps at most one link for a pair of elements in this direction. An equal lag changes nothing; a
// different one is written into the existing link, which keeps its place in m_linkList.
void BsRelation::addSuccessor(BuildingStructureElement* predecessor,
    BuildingStructureElement* successor, const model::LagInfo& lag)
{
    if (!predecessor || !successor)
        return;
    QSet<BsLink*> links;
    getSuccessorLinks(predecessor, links);
    BsLink* link = nullptr;
    for (BsLink* candidate : qAsConst(links)) {
        if (candidate->getSuccessor() == successor)
            link = candidate;
    }
    if (link) {
        if (link->getLag() == lag)
            return;
        link->setLag(lag);
    } else {
        link = new BsLink(lag, predecessor, successor);
        m_linkList.append(link);
    }
    const QString user = basic::currentUserName();
    const QDateTime now = QDateTime::currentDateTime();
    // Both halves are needed: getSuccessorLinks finds the link through the first,
    // getPredecessorLinks through the second. A link with a changed lag passes here too, with the
    // current user and time.
    getLinks()->addLink(predecessor, link, user, now);
    getLinks()->addLink(link, successor, user, now);
}

// Takes the elements and every link touching them out of the graph, but deletes only the links. If
// 2 is removed from the chain 1, 2, 3, both links go and 1 and 3 are not joined. Elements of other
// types are ignored.
void BsRelation::removeElements(const QList<model::Element*>& elements)
{
    QSet<const BuildingStructureElement*> deleted;
    QList<model::IObject*> removal;
    for (model::Element* element : elements) {
        if (auto* structureElement = dynamic_cast<BuildingStructureElement*>(element)) {
            deleted.insert(structureElement);
            removal.append(structureElement);
        }
    }
    if (deleted.isEmpty())
        return;
    QList<BsLink*> removedLinks;
    for (BsLink* link : qAsConst(m_linkList)) {
        // Testing link by link gathers a link once even when both of its elements are being
        // removed, so it is not deleted twice.
        if (deleted.contains(link->getPredecessor()) || deleted.contains(link->getSuccessor())) {
            removedLinks.append(link);
            removal.append(link);
        }
    }
    for (BsLink* link : qAsConst(removedLinks))
        m_linkList.removeOne(link);
    getLinks()->removeObjects(removal, basic::currentUserName(), QDateTime::currentDateTime());
    qDeleteAll(removedLinks);
}

// Only the links leave the graph; the elements stay. Emptying the list afterwards keeps the
// destructor from deleting the same links again.
void BsRelation::clear()
{
    QList<model::IObject*> objects;
    for (BsLink* link : qAsConst(m_linkList))
        objects.append(link);
    getLinks()->removeObjects(objects, basic::currentUserName(), QDateTime::currentDateTime());
    qDeleteAll(m_linkList);
    m_linkList.clear();
}

} // namespace domainBuildingStructure
