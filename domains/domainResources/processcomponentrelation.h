#pragma once

#include <model/element.h>
#include <model/relationlag.h>
#include <model/relations.h>

#include <QList>
#include <QSet>

namespace domainProcessComponents {

class ProcessComponent;

// One predecessor-successor link between two process components, with its lag. In the
// relation's link set it stands between them: the predecessor links to it and it links to the
// successor.
class ProcessComponentLink : public model::Element
{
public:
    ProcessComponentLink(const model::LagInfo& lag, model::IContainer* parent, const QString& id,
        const QString& name);

    int getType() const override;

    model::LagInfo getLag() const { return m_lag; }
    void setLag(const model::LagInfo& lag) { m_lag = lag; }
    ProcessComponent* getSuccessor() const { return m_successor; }
    void setSuccessor(ProcessComponent* successor) { m_successor = successor; }
    ProcessComponent* getPredecessor() const { return m_predecessor; }
    void setPredecessor(ProcessComponent* predecessor) { m_predecessor = predecessor; }

private:
    model::LagInfo m_lag;
    ProcessComponent* m_successor = nullptr;
    ProcessComponent* m_predecessor = nullptr;
};

// The predecessor-successor links between the process components of a project. The relation
// owns its links and deletes them when they are removed, when it is cleared and with itself.
class ProcessComponentRelation : public model::ObjectRelation
{
public:
    explicit ProcessComponentRelation(model::IProject* project);
    ~ProcessComponentRelation() override;

    // The links the component links to, and those that link to it.
    QSet<ProcessComponentLink*> getSuccessorLinks(ProcessComponent* component) const;
    QSet<ProcessComponentLink*> getPredecessorLinks(ProcessComponent* component) const;
    // Links the component to the successor with the lag; a link between them that exists takes
    // the new lag. Nothing when either is null.
    void addSuccessor(
        ProcessComponent* component, ProcessComponent* successor, const model::LagInfo& lag);
    // The same from the successor's side: the predecessor comes before the component.
    void addPredecessor(
        ProcessComponent* component, ProcessComponent* predecessor, const model::LagInfo& lag);
    // Removes and deletes every link that starts, or ends, at the component.
    void removeSuccessors(ProcessComponent* component);
    void removePredecessors(ProcessComponent* component);
    // "lag ordinal; " for each successor (predecessor) link, in the order the links were made:
    // "FS 1.2; ".
    QString getSuccessorsText(ProcessComponent* component) const;
    QString getPredecessorsText(ProcessComponent* component) const;
    // Replaces the component's successor (predecessor) links by those of the text: entries
    // separated by ";", each an ordinal number with an optional lag and link type. Entries that
    // name no process component are skipped, and so is the component itself unless
    // `allowSelf`.
    void setSuccessors(ProcessComponent* component, const QString& text, bool allowSelf);
    void setPredecessors(ProcessComponent* component, const QString& text, bool allowSelf);
    // The process component one entry names by its ordinal number, with the entry's lag
    // (finish-start without lag for the number alone); null for a container or no element.
    ProcessComponent* findElement(const QString& text, model::LagInfo& lag) const;
    // Every link, in the order they were made.
    const QList<ProcessComponentLink*>& getAllLinks() const { return m_owned; }
    // Removes the links of the process components among the objects, which are being deleted.
    void removeElements(const QList<model::Element*>& objects);
    // Removes and deletes every link.
    void clear();

private:
    void removeLinks(const QSet<ProcessComponentLink*>& links, const QString& stamp);
    QString relationText(const QSet<ProcessComponentLink*>& links, bool successors) const;

    QList<ProcessComponentLink*> m_owned;
};

} // namespace domainProcessComponents
