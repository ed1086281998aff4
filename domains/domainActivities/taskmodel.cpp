/*
 * Ties a tree of tasks under one root to a repository and answers property lookups for them. The
 * constructor creates the root, puts it in the repository and registers the property types;
 * getProperty then reads the fields of fieldKeys from the task itself, hands them out through
 * m_computed and turns to the repository for other properties. The root pointer is set in the
 * constructor and only ever replaced by another task, so the methods use it without a null check,
 * and setRootTask has to keep that true.
 */
#include "taskmodel.h"

#include "task.h"

#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <QCoreApplication>

namespace domainActivities {

namespace {

const char* const TranslationContext = "TaskModel";

const QString Wbs = QStringLiteral("WBS");
const QString OrdinalNumber = QStringLiteral("OrdinalNumber");
const QString Work = QStringLiteral("Work");
const QString ActualWork = QStringLiteral("ActualWork");
const QString BaselineWork = QStringLiteral("BaselineWork");

// The task fields the model answers, in registration order.
const QList<model::PropertyTypeKey>& fieldKeys()
{
    // Built once, on the first call, and shared afterwards, so the reference stays valid for
    // callers.
    static const QList<model::PropertyTypeKey> keys {
        {Wbs, model::DataTypeString},
        {OrdinalNumber, model::DataTypeString},
        {Work, model::DataTypeInt},
        {ActualWork, model::DataTypeInt},
        {BaselineWork, model::DataTypeInt},
    };
    return keys;
}

void setDisplayName(const model::PropertyTypeKey& key, const QString& displayName)
{
    // The key has to be registered before this call, since the result of the lookup is used at
    // once. Clearing the modified mark afterwards keeps a default label from counting as a change
    // to the type.
    model::PropertyType* type = model::PropertyType::lookupByKey(key);
    type->setDisplayName(displayName);
    type->clearModified();
}

// The duration kind of a work property; -1 for other names.
int workKind(const QString& name)
{
    if (name == Work)
        return Task::Planned;
    if (name == ActualWork)
        return Task::Actual;
    if (name == BaselineWork)
        return Task::Baseline;
    return -1;
}

} // namespace

TaskModel::TaskModel(const QString& id, const QString& name)
    : model::IModel(QStringLiteral("model-") + id)
{
    const QString rootName
        = name.isEmpty() ? QCoreApplication::translate(TranslationContext, "newTaskModel") : name;
    m_rootTask = id.isEmpty() ? new Task(nullptr) : new Task(nullptr, id, QString());
    m_rootTask->setName(rootName);
    m_rootTask->setMode(Task::ModeAutomatic);
    model::addOwnObject(*getRepository(), m_rootTask);
    registerDefaultPropertyTypes();
}

TaskModel::~TaskModel()
{
    // A parent that still listed the root would be left with a dangling pointer, so the root is
    // detached before it is deleted.
    if (model::IContainer* parent = m_rootTask->getParent())
        parent->removeChild(m_rootTask);
    m_rootTask->deleteChildren();
    delete m_rootTask;
}

const QString& TaskModel::getName() const
{
    return m_rootTask->getName();
}

void TaskModel::setName(const QString& name)
{
    m_rootTask->setName(name);
}

model::IProperty* TaskModel::getProperty(
    model::IContainerObject* node, const QString& name, int dataType, bool inherit, bool* inherited)
{
    // Set before any early return, so the caller gets a defined answer even when nothing is found.
    // Only the inheriting lookup at the end passes the flag on.
    if (inherited)
        *inherited = false;
    auto* task = dynamic_cast<Task*>(node ? node->getObject() : nullptr);
    if (!task)
        return nullptr;
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!type)
        return nullptr;
    // The computed fields are tested before the repository, so a stored property of the same name
    // and type does not hide them. The type counts as well: "WBS" asked for as an integer goes on
    // to the repository.
    if (dataType == model::DataTypeString && name == Wbs) {
        return m_computed.value(task->getID(), type, task->getWbs());
    }
    if (dataType == model::DataTypeString && name == OrdinalNumber) {
        return m_computed.colorValue(task->getID(), type, task->getOrdinalNumber(),
            QColor(QStringLiteral("#eee")), QColor(QStringLiteral("#000")));
    }
    // A leaf task asked for "ActualWork" as an integer gets kind Task::Actual and answers
    // getDuration(Task::Actual). Any other name gives -1 and falls through to the repository.
    const int kind = workKind(name);
    if (dataType == model::DataTypeInt && kind >= 0) {
        // A summary task has no work of its own, not even a stored one.
        if (task->childCount() > 0)
            return nullptr;
        return m_computed.value(task->getID(), type, task->getDuration(kind));
    }
    // The task's own value wins over an inherited one, and inheritance is tried only on request.
    if (model::IProperty* own = getRepository()->getProperty(task->getID(), name, dataType))
        return own;
    return inherit ? getRepository()->getProperty(node, name, dataType, true, inherited) : nullptr;
}

int TaskModel::setPropertyValue(const QString&, const QString&, int, const QVariant&)
{
    return ValueNotHandled;
}

void TaskModel::getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    if (!model::maskContains(getType(), domainMask))
        return;
    getRepository()->getPropertyTypes(types);
    // Inserted after the repository's keys, so a field replaces an entry with the same key string.
    for (const model::PropertyTypeKey& key : fieldKeys())
        types.insert(key.toString(), key);
}

void TaskModel::registerDefaultPropertyTypes()
{
    for (const model::PropertyTypeKey& key : fieldKeys()) {
        model::PropertyType::registerType(
            key.getName(), key.getDataType(), model::DomainActivities, QString(), false, QString());
    }
    // The labels are assigned by position: 1 is the ordinal number and 2 to 4 are the work values.
    // Reordering fieldKeys moves the labels and the access rights to other fields. Position 0, the
    // WBS, gets no label here.
    const QList<model::PropertyTypeKey>& keys = fieldKeys();
    setDisplayName(keys.at(1), QStringLiteral("#"));
    setAccessRights(keys.at(1), 2);
    setDisplayName(keys.at(2), QCoreApplication::translate(TranslationContext, "Work"));
    setDisplayName(keys.at(3), QCoreApplication::translate(TranslationContext, "Actual Work"));
    setDisplayName(keys.at(4), QCoreApplication::translate(TranslationContext, "Baseline Work"));
}

void TaskModel::clear()
{
    model::IModel::clear();
    model::addOwnObject(*getRepository(), m_rootTask);
}

model::IContainer* TaskModel::getRootContainer() const
{
    return m_rootTask;
}

model::IContainer* TaskModel::setRootContainer(model::IContainer* root)
{
    return setRootTask(root);
}

model::IContainer* TaskModel::setRootTask(model::IContainer* container)
{
    // A container that is no task, or is the root already, changes nothing and the current root is
    // returned. A caller can compare the result with its argument to see whether the root was
    // taken over.
    auto* task = dynamic_cast<Task*>(container);
    if (!task || task == m_rootTask)
        return m_rootTask;
    // The new root may sit directly below the old one. Detaching it first keeps it out of the list
    // of children collected below.
    if (model::IContainer* parent = task->getParent())
        parent->removeChild(task);
    if (model::IContainer* parent = m_rootTask->getParent())
        parent->removeChild(m_rootTask);
    // The former root's other children stay with their owner, without a parent to point at.
    const QList<model::IContainerObject*> children = m_rootTask->getChildren();
    // The loop runs over a copy of the list, because removeChild changes the children of the root
    // while it goes on.
    for (model::IContainerObject* child : children)
        m_rootTask->removeChild(child);
    // Unregistered while the object still exists, so the repository keeps no pointer to a deleted
    // task.
    getRepository()->removeObject(m_rootTask);
    delete m_rootTask;
    m_rootTask = task;
    m_rootTask->setMode(Task::ModeAutomatic);
    model::addOwnObject(*getRepository(), m_rootTask);
    return m_rootTask;
}

} // namespace domainActivities
