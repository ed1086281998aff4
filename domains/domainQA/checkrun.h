#pragma once

#include "checkelements.h"

#include <QList>
#include <QSet>
#include <QString>

namespace domainQA {

class ObjectCheckItem;
class ObjectCheckProject;

// A node of a check run's tree of check items: it refers to one object by identifier and is
// bound to that object once the object is loaded.
class AbstractCheckItem : public model::IContainer
{
public:
    AbstractCheckItem();

    const QString& getReferencedId() const { return m_referencedId; }
    model::IObject* getReferencedObject() const { return m_referencedObject; }
    // Binds the object (null unbinds); the identifier follows the object.
    void setReferencedObject(model::IObject* object);
    // Only while no object is bound.
    void setReferencedId(const QString& id);
    // Only when bound to exactly this object: unbinds, keeps the identifier, answers true.
    bool releaseObject(const model::IObject* object);

private:
    QString m_referencedId;
    model::IObject* m_referencedObject = nullptr;
};

// A check item of the check tree. Its own name is kept but not shown: it reports the bound
// object's name, else its identifier in angle brackets, else "<empty>".
class ObjectCheckItem : public CheckBaseElement, public AbstractCheckItem
{
public:
    explicit ObjectCheckItem(model::IContainer* parent);
    ObjectCheckItem(model::IContainer* parent, const QString& id, const QString& name);

    const QString& getName() const override;
    bool acceptsChildType(const QString& type) const override;

private:
    mutable QString m_shownName;
};

// One configured quality check: its check items below an invisible root item, and its
// results (and folders of results) as its children in the model's tree. Its children are
// deleted by its owner; the check items die with the run.
class CheckRun : public CheckBaseElement, public model::IContainer
{
public:
    // An empty name gives the run the name "newCheckRun".
    CheckRun(ObjectCheckProject* project, model::IContainer* parent, const QString& id,
        const QString& name);
    ~CheckRun() override;

    bool acceptsChildType(const QString& type) const override;

    ObjectCheckItem* getRootCheckItem() const { return m_rootCheckItem; }
    ObjectCheckProject* getProject() const { return m_project; }
    // Every check item below the root item, depth first in child order.
    QList<ObjectCheckItem*> getCheckItems() const;
    // Drops the references of check items and results to the deleted objects and inserts every
    // object that was referred to into `referenced`. Compares pointers only.
    void releaseDeletedObjects(
        const QList<model::Element*>& objects, QSet<model::Element*>& referenced);

private:
    ObjectCheckProject* m_project;
    ObjectCheckItem* m_rootCheckItem;
};

// Append every check run (resp. result) below the container, depth first, each before the
// items below it. A null container adds nothing; with a positive maximum depth nothing deeper
// than it is visited. Callers start with depth 2 and maximum depth 0 (no limit).
void collectCheckRuns(
    model::IContainer* container, QList<CheckRun*>& runs, int depth, int maxDepth);
void collectObjectCheckResults(
    model::IContainer* container, QList<ObjectCheckResult*>& results, int depth, int maxDepth);

} // namespace domainQA
