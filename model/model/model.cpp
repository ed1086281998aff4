#include "model.h"

#include "domainmask.h"
#include "project.h"
#include "property.h"
#include "propertysections.h"

#include <basic/identifiers.h>

#include <utility>

namespace model {

namespace {

bool isNameProperty(const QString& name)
{
    return name == QLatin1String("_OBJECT_NAME_") || name == QLatin1String("zrName");
}

} // namespace

IModelListener::~IModelListener() = default;

IModel::IModel()
    : IModel(basic::createGuid())
{
}

IModel::IModel(const QString& id)
    : m_id(id)
    , m_repositoryObserver(new RepositoryDelegate(&m_repository, this))
{
    m_metaData.addModification();
}

IModel::~IModel()
{
    delete m_repositoryObserver;
    m_repository.clear(true);
    m_listeners.clear();
    m_project = nullptr;
    m_savedProject = nullptr;
}

int IModel::getType() const
{
    return m_project ? m_project->getType() : 0;
}

IProperty* IModel::getProperty(
    IContainerObject* node, const QString& name, int dataType, bool inherit, bool* inherited)
{
    IObject* object = node ? node->getObject() : nullptr;
    if (!object || !m_project || object->getType() != m_project->getType())
        return nullptr;
    return m_repository.getProperty(node, name, dataType, inherit, inherited);
}

int IModel::setPropertyValue(
    const QString& objectId, const QString& name, int, const QVariant& value)
{
    Element* object = m_repository.getObject(objectId);
    if (!object || !isNameProperty(name))
        return ValueNotHandled;
    const QString text = value.toString();
    if (text != object->getName()) {
        object->setName(text);
        m_metaData.addModification();
    }
    return ValueSet;
}

void IModel::getPropertyTypes(int domainMask, QHash<QString, PropertyTypeKey>& types)
{
    if (anyDomainInMask(domainMask, getDomainMask()))
        m_repository.getPropertyTypes(types);
}

int IModel::deletePropertyType(
    basic::ErrorCode&, const PropertyTypeKey& key, int, int& deletedCount)
{
    const int result = m_repository.deletePropertyType(key, deletedCount, this);
    if (result == 1)
        m_metaData.addModification();
    return result;
}

void IModel::getPropertyTypesOfObject(
    const QString&, int domainMask, QHash<QString, PropertyTypeKey>& types)
{
    getPropertyTypes(domainMask, types);
}

void IModel::clear()
{
    m_repository.clear(true);
    const QList<IModelListener*> listeners = m_listeners;
    for (IModelListener* listener : listeners)
        listener->modelCleared(this);
}

void IModel::deleteObjects(const QList<Element*>& objects, QSet<Element*>& removed,
    QHash<QString, QSet<IProperty*>>& taken, basic::IProgress* progress)
{
    QSet<Element*> removedHere;
    QHash<QString, QSet<IProperty*>> takenHere;
    m_repository.takeObjects(objects, removedHere, takenHere, progress);
    for (Element* object : qAsConst(removedHere)) {
        if (IContainer* parent = object->getParent())
            parent->removeChild(object);
    }
    if (!removedHere.isEmpty())
        m_metaData.addModification();
    if (!takenHere.isEmpty())
        m_metaData.addModification();
    removed.unite(removedHere);
    for (auto it = takenHere.cbegin(); it != takenHere.cend(); ++it)
        taken[it.key()].unite(it.value());
}

bool IModel::setObjectPropertyValue(const QString& objectId, const QString& name, int dataType,
    int domainMask, const QVariant& value, bool create, bool inheritable)
{
    const PropertyTypeKey key(name, dataType);
    if (value.toString().isEmpty()) {
        if (!m_repository.removeProperty(objectId, key))
            return false;
    } else {
        PropertyType* type = PropertyType::lookupByKey(key);
        if (!type && !create)
            return false;
        if (!type)
            type = PropertyType::registerType(
                name, dataType, domainMask, QString(), inheritable, QString());
        if (!maskContains(domainMask, type->getDomainMask()))
            return false;
        IProperty* property = type->createProperty(value);
        if (!property)
            return false;
        m_repository.setProperty(objectId, property);
    }
    m_metaData.addModification();
    if (m_project)
        m_project->notifyPropConsumersAvailablePropertiesChanged(
            nextAvailablePropertiesChangeNumber());
    return true;
}

void IModel::setProject(IProject* project)
{
    if (project)
        m_project = project;
}

void IModel::forgetProject(const IProject* project)
{
    if (m_savedProject == project)
        m_savedProject = nullptr;
    if (m_project == project)
        m_project = std::exchange(m_savedProject, nullptr);
}

void IModel::swapProject(IProject* project)
{
    if (project) {
        m_savedProject = m_project;
        m_project = project;
    } else {
        m_project = m_savedProject;
        m_savedProject = nullptr;
    }
}

void IModel::addModelListener(IModelListener* listener)
{
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

void IModel::removeModelListener(IModelListener* listener)
{
    m_listeners.removeAll(listener);
}

// Passes the update on from the object to its model and repository, each once.
// NOLINTNEXTLINE(misc-no-recursion)
void IModel::startUpdate()
{
    m_repository.beginUpdate();
}

// Passes the update on from the object to its model and repository, each once.
// NOLINTNEXTLINE(misc-no-recursion)
void IModel::finishUpdate()
{
    m_repository.endUpdate();
}

void IModel::writePropertySection(
    QXmlStreamWriter& writer, const IdIndexMapper& objectMapper, basic::IProgress* progress) const
{
    model::writePropertySection(writer, objectMapper, m_repository, progress);
}

void deleteModelTree(IModel& model, IContainer* root)
{
    if (!root)
        return;
    QSet<Element*> tree;
    collectChildElements(root, tree);
    if (auto* element = dynamic_cast<Element*>(root))
        tree.insert(element);
    for (Element* element : qAsConst(tree))
        model.getRepository()->removeObject(element);
    if (IContainer* parent = root->getParent())
        parent->removeChild(root);
    root->deleteChildren();
    delete root;
}

} // namespace model
