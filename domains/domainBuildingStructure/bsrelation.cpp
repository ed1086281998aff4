#include "bsrelation.h"

#include "buildingstructureelement.h"

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QDateTime>

namespace domainBuildingStructure {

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

void BsRelation::getSuccessorLinks(BuildingStructureElement* element, QSet<BsLink*>& links) const
{
    QSet<model::IObject*> targets;
    getLinks()->getLinkedObjects(element, targets);
    for (model::IObject* target : qAsConst(targets)) {
        if (auto* link = dynamic_cast<BsLink*>(target))
            links.insert(link);
    }
}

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
    getLinks()->addLink(predecessor, link, user, now);
    getLinks()->addLink(link, successor, user, now);
}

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
