/*
 * Keeps the links between a project's process components in two places at once: the link set
 * behind getLinks(), which answers who is linked to whom, and m_owned, which owns the links and
 * holds them in the order they were made. The texts given to setSuccessors and setPredecessors are
 * split into entries, resolved by findElement and added one by one. Removal takes links out of
 * both places before deleting them, so that neither keeps a dangling pointer.
 */
#include "processcomponentrelation.h"

#include "processcomponentproject.h"
#include "processcomponents.h"

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QDateTime>

namespace domainProcessComponents {

namespace {

// Runs the given query and keeps just the links among the objects it collects. The set has no
// usable order, which is why relationText walks m_owned instead.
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
    // An ordered pair gets one link: a second call for it changes the lag and keeps the link
    // object and its place in m_owned. B to A counts as another pair than A to B.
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
    // The ends set here have to match the two addLink calls below: searches go through the link
    // set, while relationText and removeElements read the ends from the link itself.
    link->setPredecessor(component);
    link->setSuccessor(successor);
    const QString user = basic::currentUserName();
    const QDateTime now = QDateTime::currentDateTime();
    getLinks()->addLink(component, link, user, now);
    getLinks()->addLink(link, successor, user, now);
    m_owned.append(link);
}

void ProcessComponentRelation::addPredecessor(
    ProcessComponent* component, ProcessComponent* predecessor, const model::LagInfo& lag)
{
    if (!component || !predecessor)
        return;
    const QSet<ProcessComponentLink*> existing = getPredecessorLinks(component);
    for (ProcessComponentLink* link : existing) {
        if (link->getPredecessor() == predecessor) {
            if (link->getLag() != lag)
                link->setLag(lag);
            return;
        }
    }
    auto* link
        = new ProcessComponentLink(lag, nullptr, basic::createId(), QStringLiteral("newLink"));
    link->setPredecessor(predecessor);
    link->setSuccessor(component);
    const QString user = basic::currentUserName();
    const QDateTime now = QDateTime::currentDateTime();
    // The direction is predecessor, link, successor, as in addSuccessor. Making A the predecessor
    // of B stores A to link and link to B, so the link is found from either side, whichever method
    // made it.
    getLinks()->addLink(predecessor, link, user, now);
    getLinks()->addLink(link, component, user, now);
    m_owned.append(link);
}

void ProcessComponentRelation::removeSuccessors(ProcessComponent* component)
{
    removeLinks(
        getSuccessorLinks(component), QStringLiteral("ProcessComponentRelation::removeSuccessors"));
}

void ProcessComponentRelation::removePredecessors(ProcessComponent* component)
{
    removeLinks(getPredecessorLinks(component),
        QStringLiteral("ProcessComponentRelation::removePredecessors"));
}

void ProcessComponentRelation::removeLinks(
    const QSet<ProcessComponentLink*>& links, const QString& stamp)
{
    if (links.isEmpty())
        return;
    QList<model::IObject*> objects;
    QList<ProcessComponentLink*> dropped;
    // Links that m_owned does not hold are left alone. erase returns the next position, so the
    // iterator is stepped forward just in the other branch.
    for (auto it = m_owned.begin(); it != m_owned.end();) {
        if (links.contains(*it)) {
            dropped.append(*it);
            objects.append(*it);
            it = m_owned.erase(it);
        } else {
            ++it;
        }
    }
    // The link set has to let go of the links before they are deleted.
    getLinks()->removeObjects(objects, stamp, QDateTime::currentDateTime());
    qDeleteAll(dropped);
}

QString ProcessComponentRelation::relationText(
    const QSet<ProcessComponentLink*>& links, bool successors) const
{
    QString text;
    // In the order the links were made, so that the text reads the same on every run.
    for (ProcessComponentLink* link : m_owned) {
        if (!links.contains(link))
            continue;
        ProcessComponent* other = successors ? link->getSuccessor() : link->getPredecessor();
        text += QStringLiteral("%1 %2; ").arg(
            link->getLag().toString(), other ? other->getOrdinalNumber() : QString());
    }
    return text;
}

QString ProcessComponentRelation::getSuccessorsText(ProcessComponent* component) const
{
    return relationText(getSuccessorLinks(component), true);
}

QString ProcessComponentRelation::getPredecessorsText(ProcessComponent* component) const
{
    return relationText(getPredecessorLinks(component), false);
}

void ProcessComponentRelation::setSuccessors(
    ProcessComponent* component, const QString& text, bool allowSelf)
{
    // The old links are deleted even where the text names the same successor again, so pointers to
    // them must not be kept across this call. An empty text leaves the component without
    // successors.
    removeSuccessors(component);
    for (const QString& entry : text.split(QLatin1Char(';'))) {
        if (entry.isEmpty())
            continue;
        // A fresh lag for each entry, so that none carries over. When two entries name the same
        // component, the second finds the link of the first and its lag wins.
        model::LagInfo lag(0, 0.0, model::LagInfo::UnitMinutes);
        ProcessComponent* found = findElement(entry, lag);
        if (found && (found != component || allowSelf))
            addSuccessor(component, found, lag);
    }
}

void ProcessComponentRelation::setPredecessors(
    ProcessComponent* component, const QString& text, bool allowSelf)
{
    removePredecessors(component);
    for (const QString& entry : text.split(QLatin1Char(';'))) {
        if (entry.isEmpty())
            continue;
        model::LagInfo lag(0, 0.0, model::LagInfo::UnitMinutes);
        ProcessComponent* found = findElement(entry, lag);
        if (found && (found != component || allowSelf))
            addPredecessor(component, found, lag);
    }
}

ProcessComponent* ProcessComponentRelation::findElement(
    const QString& text, model::LagInfo& lag) const
{
    auto* project = qobject_cast<ProcessComponentProject*>(getProject());
    if (!project)
        return nullptr;
    const QString rest = parseRelationText(text, lag);
    // With nothing left after parsing, the whole text is tried as an ordinal number. The lag is
    // reset to finish-start 0 just on a hit; otherwise it stays as parseRelationText left it.
    if (rest.isEmpty()) {
        auto* found = dynamic_cast<ProcessComponent*>(project->findByOrdinalNumber(text.trimmed()));
        if (found)
            lag = model::LagInfo(model::LagInfo::FinishToStart, 0.0, model::LagInfo::UnitMinutes);
        return found;
    }
    return dynamic_cast<ProcessComponent*>(project->findByOrdinalNumber(rest));
}

void ProcessComponentRelation::removeElements(const QList<model::Element*>& objects)
{
    QSet<ProcessComponent*> components;
    QList<model::IObject*> removed;
    for (model::Element* object : objects) {
        // The cast needs live objects, so this has to run before the elements are deleted.
        // Components below a listed container count only if they are listed themselves.
        if (auto* component = dynamic_cast<ProcessComponent*>(object)) {
            components.insert(component);
            removed.append(component);
        }
    }
    if (components.isEmpty())
        return;
    QList<ProcessComponentLink*> dropped;
    for (auto it = m_owned.begin(); it != m_owned.end();) {
        // One removed end is enough. Walking m_owned meets a link once, so a link between two
        // removed components is not deleted twice.
        if (components.contains((*it)->getPredecessor())
            || components.contains((*it)->getSuccessor())) {
            dropped.append(*it);
            removed.append(*it);
            it = m_owned.erase(it);
        } else {
            ++it;
        }
    }
    // Components and links leave the link set together, but only the links are deleted here.
    getLinks()->removeObjects(removed, basic::currentUserName(), QDateTime::currentDateTime());
    qDeleteAll(dropped);
}

void ProcessComponentRelation::clear()
{
    // The link set is emptied while its pointers are still valid. Emptying m_owned at the end lets
    // the destructor call this again without a second delete.
    getLinks()->clear();
    qDeleteAll(m_owned);
    m_owned.clear();
}

} // namespace domainProcessComponents
