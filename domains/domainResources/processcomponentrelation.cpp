#include "processcomponentrelation.h"

#include "processcomponents.h"

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QDateTime>

namespace domainProcessComponents {

namespace {

template <class Collect> QSet<ProcessComponentLink*> linksOf(Collect collect)
{
    QSet<model::IObject*> objects;
    collect(objects);
    QSet<ProcessComponentLink*> links;
    for (model::IObject* object : qAsConst(objects)) {
        if (auto* link = dynamic_cast<ProcessComponentLink*>(object))
            links.insert(link);
    }
    return links;
}

} // namespace

ProcessComponentLink::ProcessComponentLink(
    const model::LagInfo& lag, model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
    , m_lag(lag)
{
}

int ProcessComponentLink::getType() const
{
    return DomainBit;
}

ProcessComponentRelation::ProcessComponentRelation(model::IProject* project)
    : model::ObjectRelation(project)
{
}

ProcessComponentRelation::~ProcessComponentRelation()
{
    clear();
}

QSet<ProcessComponentLink*> ProcessComponentRelation::getSuccessorLinks(
    ProcessComponent* component) const
{
    return linksOf([this, component](QSet<model::IObject*>& objects) {
        getLinks()->getLinkedObjects(component, objects);
    });
}

QSet<ProcessComponentLink*> ProcessComponentRelation::getPredecessorLinks(
    ProcessComponent* component) const
{
    return linksOf([this, component](QSet<model::IObject*>& objects) {
        getLinks()->getLinkingObjects(component, objects);
    });
}

void ProcessComponentRelation::addSuccessor(
    ProcessComponent* component, ProcessComponent* successor, const model::LagInfo& lag)
{
    if (!component || !successor)
        return;
    const QSet<ProcessComponentLink*> existing = getSuccessorLinks(component);
    for (ProcessComponentLink* link : existing) {
        if (link->getSuccessor() == successor) {
            if (link->getLag() != lag)
                link->setLag(lag);
            return;
        }
    }
    auto* link
        = new ProcessComponentLink(lag, nullptr, basic::createId(), QStringLiteral("newLink"));
    link->setPredecessor(component);
    link->setSuccessor(successor);
    const QString user = basic::currentUserName();
    const QDateTime now = QDateTime::currentDateTime();
    getLinks()->addLink(component, link, user, now);
    getLinks()->addLink(link, successor, user, now);
    m_owned.append(link);
}

void ProcessComponentRelation::removeElements(const QList<model::Element*>& objects)
{
    QSet<ProcessComponent*> components;
    QList<model::IObject*> removed;
    for (model::Element* object : objects) {
        if (auto* component = dynamic_cast<ProcessComponent*>(object)) {
            components.insert(component);
            removed.append(component);
        }
    }
    if (components.isEmpty())
        return;
    QList<ProcessComponentLink*> dropped;
    for (auto it = m_owned.begin(); it != m_owned.end();) {
        if (components.contains((*it)->getPredecessor())
            || components.contains((*it)->getSuccessor())) {
            dropped.append(*it);
            removed.append(*it);
            it = m_owned.erase(it);
        } else {
            ++it;
        }
    }
    getLinks()->removeObjects(removed, basic::currentUserName(), QDateTime::currentDateTime());
    qDeleteAll(dropped);
}

void ProcessComponentRelation::clear()
{
    getLinks()->clear();
    qDeleteAll(m_owned);
    m_owned.clear();
}

} // namespace domainProcessComponents
