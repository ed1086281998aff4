#include "checkrun.h"

#include <QCoreApplication>

namespace domainQA {

namespace {

template <typename T>
void collectBelow(model::IContainer* container, QList<T*>& items, int depth, int maxDepth)
{
    if (!container || (maxDepth > 0 && depth > maxDepth))
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (auto* item = dynamic_cast<T*>(child))
            items.append(item);
        if (auto* sub = dynamic_cast<model::IContainer*>(child))
            collectBelow(sub, items, depth + 1, maxDepth);
    }
}

} // namespace

void collectCheckRuns(model::IContainer* container, QList<CheckRun*>& runs, int depth, int maxDepth)
{
    collectBelow(container, runs, depth, maxDepth);
}

void collectObjectCheckResults(
    model::IContainer* container, QList<ObjectCheckResult*>& results, int depth, int maxDepth)
{
    collectBelow(container, results, depth, maxDepth);
}

// --- Check items -----------------------------------------------------------------------------

AbstractCheckItem::AbstractCheckItem()
    : model::IContainerObject(nullptr, true)
{
}

void AbstractCheckItem::setReferencedObject(model::IObject* object)
{
    m_referencedId = object ? object->getID() : QString();
    m_referencedObject = object;
}

void AbstractCheckItem::setReferencedId(const QString& id)
{
    if (!m_referencedObject)
        m_referencedId = id;
}

bool AbstractCheckItem::releaseObject(const model::IObject* object)
{
    if (!m_referencedObject || m_referencedObject != object)
        return false;
    m_referencedObject = nullptr;
    return true;
}

ObjectCheckItem::ObjectCheckItem(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , CheckBaseElement(parent)
{
}

ObjectCheckItem::ObjectCheckItem(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , CheckBaseElement(parent, id, name)
{
}

const QString& ObjectCheckItem::getName() const
{
    if (model::IObject* object = getReferencedObject())
        m_shownName = object->getName();
    else if (getReferencedId().isEmpty())
        m_shownName = QStringLiteral("<empty>");
    else
        m_shownName = QStringLiteral("<%1>").arg(getReferencedId());
    return m_shownName;
}

bool ObjectCheckItem::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

// --- Check runs ------------------------------------------------------------------------------

CheckRun::CheckRun(
    ObjectCheckProject* project, model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , CheckBaseElement(parent, id, name)
    , m_project(project)
    , m_rootCheckItem(new ObjectCheckItem(nullptr))
{
    if (name.isEmpty())
        setName(QCoreApplication::translate("CheckRun", "newCheckRun"));
}

CheckRun::~CheckRun()
{
    m_rootCheckItem->deleteChildren();
    delete m_rootCheckItem;
}

bool CheckRun::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

QList<ObjectCheckItem*> CheckRun::getCheckItems() const
{
    QList<ObjectCheckItem*> items;
    collectBelow(m_rootCheckItem, items, 0, 0);
    return items;
}

void CheckRun::releaseDeletedObjects(
    const QList<model::Element*>& objects, QSet<model::Element*>& referenced)
{
    const QList<ObjectCheckItem*> items = getCheckItems();
    for (ObjectCheckItem* item : items) {
        for (model::Element* object : objects) {
            if (item->releaseObject(object))
                referenced.insert(object);
        }
    }
    QList<ObjectCheckResult*> results;
    collectObjectCheckResults(this, results, 2, 0);
    for (ObjectCheckResult* result : results) {
        for (model::Element* object : objects) {
            if (result->releaseCheckedElement(object))
                referenced.insert(object);
        }
    }
}

} // namespace domainQA
