#include "repository.h"

#include "property.h"

#include <basic/progress.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace model {

namespace {

QList<int> sortedKeys(const QList<int>& keys)
{
    QList<int> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool scaledValue(const IProperty* value, int scale, int& result)
{
    bool ok = false;
    const double scaled = value->getValue().toDouble(&ok) * scale;
    if (!ok || std::isnan(scaled))
        return false;
    const double truncated = std::trunc(scaled);
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min()))
        result = std::numeric_limits<int>::min();
    else if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
        result = std::numeric_limits<int>::max();
    else
        result = static_cast<int>(truncated);
    return true;
}

bool valueText(const IProperty* value, QString& text)
{
    text = value->getValue().toString();
    return true;
}

bool isInheritableType(const QString& name, int dataType)
{
    const PropertyType* type = PropertyType::lookupByName(name, dataType);
    return type && type->isInheritable();
}

} // namespace

IRepositoryObserver::~IRepositoryObserver() = default;

// --- Repository: objects -------------------------------------------------------------------

Repository::~Repository()
{
    deleteAllValues();
}

int Repository::indexOf(const QString& id) const
{
    return m_idIndex.value(id, -1);
}

int Repository::getObjectIndex(const QString& id, bool create)
{
    // Readers give an object's values one after the other.
    if (m_lastObjectIndex >= 0 && id == m_lastObjectId)
        return m_lastObjectIndex;
    const int index = indexOf(id);
    if (index >= 0 || !create) {
        if (index >= 0)
            rememberObjectIndex(id, index);
        return index;
    }
    const int newIndex = m_idIndex.size();
    m_idIndex.insert(id, newIndex);
    m_indexId.insert(newIndex, id);
    rememberObjectIndex(id, newIndex);
    return newIndex;
}

void Repository::rememberObjectIndex(const QString& id, int index)
{
    m_lastObjectId = id;
    m_lastObjectIndex = index;
}

QString Repository::getIdOfIndex(int index) const
{
    return m_indexId.value(index);
}

void Repository::addObject(Element* object)
{
    if (!object)
        return;
    m_objects.insert(getObjectIndex(object->getID(), true), object);
    if (holdCount() < 1)
        tellObservers([this, object](IRepositoryObserver* o) { o->objectAdded(this, object); });
    else
        m_pendingAdded.insert(object);
    if (m_objectAddedHook)
        m_objectAddedHook(object);
}

Element* Repository::getObject(const QString& id) const
{
    const int index = indexOf(id);
    return index < 0 ? nullptr : m_objects.value(index);
}

QList<Element*> Repository::getObjects() const
{
    QList<Element*> objects;
    for (int index : sortedKeys(m_objects.keys()))
        objects.append(m_objects.value(index));
    return objects;
}

void Repository::removeObject(Element* object)
{
    // Another object may have taken the identifier's place since; it stays registered.
    if (object && getObject(object->getID()) == object)
        removeObjectById(object->getID());
}

void Repository::removeObjectById(const QString& id)
{
    const int index = indexOf(id);
    Element* object = index < 0 ? nullptr : m_objects.take(index);
    if (!object)
        return;
    if (holdCount() < 1)
        tellObservers([this, object](IRepositoryObserver* o) { o->objectRemoved(this, object); });
    else
        m_pendingRemoved.insert(object);
    if (m_objectRemovedHook)
        m_objectRemovedHook(object);
}

void Repository::clear(bool deleteValues)
{
    m_typeIndex.clear();
    m_usedTypeIndexes.clear();
    m_typeIndexSearchStart = 0;
    m_idIndex.clear();
    m_indexId.clear();
    m_lastObjectId.clear();
    m_lastObjectIndex = -1;
    m_objects.clear();
    if (deleteValues)
        deleteAllValues();
    m_values.clear();
    tellObservers([this](IRepositoryObserver* o) { o->repositoryCleared(this); });
}

// --- Repository: values --------------------------------------------------------------------

IProperty* Repository::Values::value(int typeIndex) const
{
    const auto found = find(typeIndex);
    return found == m_entries.cend() ? nullptr : found->value;
}

void Repository::Values::insert(int typeIndex, IProperty* value)
{
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), typeIndex,
        [](const Entry& entry, int index) { return entry.typeIndex < index; });
    if (at != m_entries.end() && at->typeIndex == typeIndex)
        at->value = value;
    else
        m_entries.insert(at, Entry {typeIndex, value});
}

IProperty* Repository::Values::take(int typeIndex)
{
    const auto found = find(typeIndex);
    if (found == m_entries.cend())
        return nullptr;
    IProperty* value = found->value;
    m_entries.erase(found);
    return value;
}

void Repository::Values::deleteValues()
{
    for (const Entry& entry : m_entries)
        delete entry.value;
    m_entries.clear();
}

std::vector<Repository::Values::Entry>::const_iterator Repository::Values::find(
    int typeIndex) const
{
    const auto at = std::lower_bound(m_entries.cbegin(), m_entries.cend(), typeIndex,
        [](const Entry& entry, int index) { return entry.typeIndex < index; });
    return at != m_entries.cend() && at->typeIndex == typeIndex ? at : m_entries.cend();
}

void Repository::deleteAllValues()
{
    for (Values& values : m_values)
        values.deleteValues();
    m_values.clear();
}

IProperty* Repository::valueAt(int objectIndex, int typeIndex) const
{
    const auto values = m_values.constFind(objectIndex);
    return values == m_values.cend() ? nullptr : values->value(typeIndex);
}

QVector<IProperty*> Repository::sortedValues(const Values& values) const
{
    QVector<IProperty*> sorted;
    sorted.reserve(values.size());
    for (const Values::Entry& entry : values.entries())
        sorted.append(entry.value);
    return sorted;
}

void Repository::setProperty(const QString& id, IProperty* value)
{
    if (!value)
        return;
    const int objectIndex = getObjectIndex(id, true);
    setPropertyAt(objectIndex, getPropertyTypeIndex(value->getKeyString()), value);
}

void Repository::setPropertyAt(int objectIndex, int typeIndex, IProperty* value)
{
    Values& values = m_values[objectIndex];
    IProperty* previous = values.value(typeIndex);
    if (previous == value)
        return;
    delete previous;
    values.insert(typeIndex, value);
}

IProperty* Repository::getProperty(const QString& id, const QString& name, int dataType) const
{
    const int index = indexOf(id);
    const int typeIndex = findPropertyTypeIndex(PropertyTypeKey::lookupKeyString(name, dataType));
    if (index < 0 || typeIndex < 0)
        return nullptr;
    return valueAt(index, typeIndex);
}

void Repository::readValues(
    const QString& id, const int* typeIndices, int count, QVariant* values) const
{
    const auto found = m_values.constFind(indexOf(id));
    for (int i = 0; i < count; ++i) {
        const IProperty* value = found == m_values.cend() || typeIndices[i] < 0
            ? nullptr
            : found->value(typeIndices[i]);
        values[i] = value ? value->getValue() : QVariant();
    }
}

IProperty* Repository::takeProperty(const QString& id, const PropertyTypeKey& key)
{
    const auto values = m_values.find(indexOf(id));
    const int typeIndex = findPropertyTypeIndex(key.toString());
    if (values == m_values.end() || typeIndex < 0)
        return nullptr;
    return values->take(typeIndex);
}

IProperty* Repository::takeProperty(const QString& id, const IProperty* property)
{
    return property ? takeProperty(id, property->getPropertyTypeKey()) : nullptr;
}

bool Repository::removeProperty(const QString& id, const PropertyTypeKey& key)
{
    IProperty* value = takeProperty(id, key);
    delete value;
    return value != nullptr;
}

int Repository::removeProperties(const QString& id)
{
    const auto values = m_values.find(indexOf(id));
    if (values == m_values.end())
        return 0;
    const int count = values->size();
    values->deleteValues();
    m_values.erase(values);
    return count;
}

int Repository::removePropertiesOfObjects(const QList<Element*>& objects)
{
    int count = 0;
    for (const Element* object : objects) {
        if (object)
            count += removeProperties(object->getID());
    }
    return count;
}

void Repository::takeProperties(const QString& id, QSet<IProperty*>& values)
{
    const auto stored = m_values.find(indexOf(id));
    if (stored == m_values.end())
        return;
    for (const Values::Entry& entry : stored->entries())
        values.insert(entry.value);
    m_values.erase(stored);
}

void Repository::getProperties(const QString& id, QVector<IProperty*>& values) const
{
    const auto stored = m_values.constFind(indexOf(id));
    if (stored != m_values.cend())
        values += sortedValues(*stored);
}

void Repository::getAllProperties(QHash<QString, QVector<IProperty*>>& values) const
{
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (!it->isEmpty())
            values.insert(getIdOfIndex(it.key()), sortedValues(*it));
    }
}

void Repository::getAllPropertiesOf(
    QHash<QString, QVector<IProperty*>>& values, const QSet<QString>& ids) const
{
    for (const QString& id : ids) {
        const auto stored = m_values.constFind(indexOf(id));
        if (stored != m_values.cend() && !stored->isEmpty())
            values.insert(id, sortedValues(*stored));
    }
}

int Repository::propertyCount() const
{
    int count = 0;
    for (const Values& values : m_values)
        count += values.size();
    return count;
}

void Repository::squeeze()
{
    for (Values& values : m_values)
        values.squeeze();
}

int Repository::removePropertyTypes(const QSet<QString>& keyTexts)
{
    beginUpdate();
    int count = 0;
    for (const QString& keyText : keyTexts) {
        const auto entry = m_typeIndex.find(keyText);
        if (entry == m_typeIndex.end())
            continue;
        for (Values& values : m_values) {
            if (IProperty* value = values.take(entry.value())) {
                delete value;
                ++count;
            }
        }
        // Indices are unique, so the erased one is free now.
        m_usedTypeIndexes.remove(entry.value());
        m_typeIndexSearchStart = 0;
        m_typeIndex.erase(entry);
        m_typesRemoved = true;
    }
    endUpdate();
    return count;
}

void Repository::takeObjects(const QList<Element*>& objects, QSet<Element*>& removed,
    QHash<QString, QSet<IProperty*>>& taken, basic::IProgress* progress)
{
    beginUpdate();
    for (int i = 0; i < objects.size(); ++i) {
        Element* object = objects.at(i);
        if (!object || getObject(object->getID()) != object)
            continue;
        const QString id = object->getID();
        const auto values = m_values.find(indexOf(id));
        if (values != m_values.end()) {
            if (!values->isEmpty()) {
                if (progress)
                    progress->message(QCoreApplication::translate(
                        "Model", "Collect properties from model. Object %1/%2")
                                          .arg(i)
                                          .arg(objects.size()));
                QSet<IProperty*>& set = taken[id];
                for (const Values::Entry& entry : values->entries())
                    set.insert(entry.value);
            }
            m_values.erase(values);
        }
        removeObjectById(id);
    }
    removed.unite(m_pendingRemoved);
    endUpdate();
    if (progress)
        progress->message(
            QCoreApplication::translate("Model", "Properties removed from repository."));
}

// --- Repository: property-type index -------------------------------------------------------

int Repository::findPropertyTypeIndex(const QString& keyText) const
{
    return m_typeIndex.value(keyText, -1);
}

int Repository::getPropertyTypeIndex(const QString& keyText)
{
    const int index = findPropertyTypeIndex(keyText);
    if (index >= 0)
        return index;
    int candidate = std::max(int(m_typeIndex.size()), m_typeIndexSearchStart);
    while (m_usedTypeIndexes.contains(candidate))
        ++candidate;
    m_typeIndex.insert(keyText, candidate);
    m_usedTypeIndexes.insert(candidate);
    m_typeIndexSearchStart = candidate + 1;
    return candidate;
}

int Repository::addPropertyType(const PropertyTypeKey& key)
{
    if (!PropertyType::lookupByKey(key))
        return -1;
    const QString keyText = key.toString();
    if (hasPropertyType(keyText))
        return 1;
    getPropertyTypeIndex(keyText);
    if (holdCount() <= 0)
        tellObservers([this](IRepositoryObserver* o) { o->propertyTypesChanged(this); });
    else
        m_pendingKeys.insert(keyText);
    return 1;
}

int Repository::deletePropertyType(
    const PropertyTypeKey& key, int& deletedCount, IPropertyProvider* provider)
{
    deletedCount = 0;
    const QString keyText = key.toString();
    if (!PropertyType::lookupByKey(key) || !hasPropertyType(keyText))
        return 0;
    deletedCount = removePropertyTypes({keyText});
    if (deletedCount > 0 && provider)
        provider->notifyPropConsumersAvailablePropertiesChanged(
            nextAvailablePropertiesChangeNumber());
    return 1;
}

void Repository::getPropertyTypes(QHash<QString, PropertyTypeKey>& types) const
{
    for (auto it = m_typeIndex.cbegin(); it != m_typeIndex.cend(); ++it)
        types.insert(it.key(), PropertyTypeKey::fromString(it.key()));
}

void Repository::getPropertyTypesOfObject(
    const QString& id, QHash<QString, PropertyType*>& types) const
{
    const auto values = m_values.constFind(indexOf(id));
    if (values == m_values.cend())
        return;
    for (const Values::Entry& entry : values->entries())
        types.insert(entry.value->getKeyString(), entry.value->getPropertyType());
}

void Repository::rebuildPropertyTypeIndex()
{
    m_typeIndex.clear();
    for (int objectIndex : sortedKeys(m_values.keys())) {
        for (const Values::Entry& entry : m_values.constFind(objectIndex)->entries())
            m_typeIndex.insert(entry.value->getKeyString(), entry.typeIndex);
    }
    m_usedTypeIndexes.clear();
    m_typeIndexSearchStart = 0;
    for (int typeIndex : qAsConst(m_typeIndex))
        m_usedTypeIndexes.insert(typeIndex);
}

// --- Repository: observers and holds -------------------------------------------------------

void Repository::addObserver(IRepositoryObserver* observer)
{
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void Repository::removeObserver(IRepositoryObserver* observer)
{
    m_observers.removeAll(observer);
}

void Repository::tellObservers(const std::function<void(IRepositoryObserver*)>& call)
{
    // An observer may leave, or remove another one, inside its call.
    const QList<IRepositoryObserver*> observers = m_observers;
    for (IRepositoryObserver* observer : observers) {
        if (m_observers.contains(observer))
            call(observer);
    }
}

void Repository::beginUpdate()
{
    holdNotifications();
}

int Repository::endUpdate()
{
    return releaseNotifications();
}

void Repository::startUpdate()
{
    m_pendingAdded.clear();
    m_pendingRemoved.clear();
    m_pendingKeys.clear();
    m_typesRemoved = false;
}

void Repository::finishUpdate()
{
    // Taken out first, so that observers may start a new hold while they are told.
    const QSet<Element*> added = std::exchange(m_pendingAdded, {});
    const QSet<Element*> removed = std::exchange(m_pendingRemoved, {});
    const bool keysAdded = !std::exchange(m_pendingKeys, {}).isEmpty();
    const bool typesRemoved = std::exchange(m_typesRemoved, false);
    tellObservers([&](IRepositoryObserver* observer) {
        observer->objectsAdded(this, added);
        observer->objectsRemoved(this, removed);
        if (keysAdded)
            observer->propertyTypesChanged(this);
    });
    if (typesRemoved)
        tellObservers([this](IRepositoryObserver* o) { o->propertyTypesChanged(this); });
}

// --- Repository: collections ---------------------------------------------------------------

template <typename T, typename Convert>
void Repository::collectDistinct(const QString& keyText, QSet<T>& out, int maxCount, bool inherit,
    const QList<Element*>& objects, const Convert& convert) const
{
    const int typeIndex = findPropertyTypeIndex(keyText);
    if (typeIndex < 0)
        return;
    QHash<int, const Element*> listed;
    for (const Element* object : objects) {
        const int index = object ? indexOf(object->getID()) : -1;
        if (index >= 0)
            listed.insert(index, object);
    }
    const auto insert = [&out, &convert](const IProperty* value) {
        T converted;
        if (convert(value, converted))
            out.insert(converted);
    };
    for (int index : sortedKeys(m_values.keys())) {
        if (maxCount > 0 && out.size() >= maxCount)
            break;
        if (!objects.isEmpty() && !listed.contains(index))
            continue;
        if (const IProperty* value = valueAt(index, typeIndex)) {
            insert(value);
            listed.remove(index);
        }
    }
    if (!inherit)
        return;
    // Objects left out by the limit may have values of their own, which hide the inherited one.
    for (int index : sortedKeys(listed.keys())) {
        if (valueAt(index, typeIndex))
            continue;
        if (const IProperty* value = inheritedValue(listed.value(index), typeIndex))
            insert(value);
    }
}

void Repository::collectValueTexts(const QString& name, int dataType, QSet<QString>& texts,
    int maxCount, bool inherit, const QList<Element*>& objects) const
{
    if (isTextualDataType(dataType))
        collectDistinct(PropertyTypeKey::makeKeyString(name, dataType), texts, maxCount, inherit,
            objects, valueText);
}

void Repository::collectScaledValues(const QString& name, int dataType, QSet<int>& values,
    int scale, int maxCount, bool inherit, const QList<Element*>& objects) const
{
    if (isNumericDataType(dataType))
        collectDistinct(PropertyTypeKey::makeKeyString(name, dataType), values, maxCount, inherit,
            objects, [scale](const IProperty* value, int& result) {
                return scaledValue(value, scale, result);
            });
}

// --- Repository: provider ------------------------------------------------------------------

IProperty* Repository::inheritedValue(const Element* element, int typeIndex) const
{
    for (IContainer* ancestor = element->getParent(); ancestor; ancestor = ancestor->getParent()) {
        const IObject* object = ancestor->getObject();
        if (!object)
            continue;
        const int index = indexOf(object->getID());
        if (IProperty* value = index < 0 ? nullptr : valueAt(index, typeIndex))
            return value;
    }
    return nullptr;
}

QString Repository::getProviderName() const
{
    return QStringLiteral("Repository");
}

IProperty* Repository::getProperty(
    IContainerObject* node, const QString& name, int dataType, bool inherit, bool* inherited)
{
    IObject* object = node ? node->getObject() : nullptr;
    const int typeIndex = findPropertyTypeIndex(PropertyTypeKey::lookupKeyString(name, dataType));
    if (!object || typeIndex < 0)
        return nullptr;
    const int index = indexOf(object->getID());
    if (IProperty* value = index < 0 ? nullptr : valueAt(index, typeIndex)) {
        if (inherited)
            *inherited = false;
        return value;
    }
    const auto* element = dynamic_cast<const Element*>(object);
    if (!inherit || !element || !isInheritableType(name, dataType))
        return nullptr;
    IProperty* value = inheritedValue(element, typeIndex);
    if (value && inherited)
        *inherited = true;
    return value;
}

int Repository::setPropertyValue(const QString&, const QString&, int, const QVariant&)
{
    return ValueNotHandled;
}

void Repository::getPropertyTypes(int, QHash<QString, PropertyTypeKey>& types)
{
    getPropertyTypes(types);
}

int Repository::deletePropertyType(
    basic::ErrorCode&, const PropertyTypeKey& key, int, int& deletedCount)
{
    return deletePropertyType(key, deletedCount, this);
}

void Repository::getPropertyTypesOfObject(
    const QString&, int, QHash<QString, PropertyTypeKey>& types)
{
    getPropertyTypes(types);
}

// --- RepositoryDelegate --------------------------------------------------------------------

RepositoryDelegate::RepositoryDelegate(Repository* repository, IPropertyProvider* provider)
    : m_repository(repository)
    , m_provider(provider)
{
    if (m_repository)
        m_repository->addObserver(this);
}

RepositoryDelegate::~RepositoryDelegate()
{
    if (m_repository)
        m_repository->removeObserver(this);
}

void RepositoryDelegate::propertyTypesChanged(Repository*)
{
    if (m_provider)
        m_provider->notifyPropConsumersAvailablePropertiesChanged(
            nextAvailablePropertiesChangeNumber());
}

// --- Lookup through providers --------------------------------------------------------------

IProperty* findProperty(const QList<IPropertyProvider*>& providers, Element* element,
    const QString& name, int dataType, bool inherit, bool* inherited)
{
    const PropertyType* type = element ? PropertyType::lookupByName(name, dataType) : nullptr;
    if (!type)
        return nullptr;
    if (inherited)
        *inherited = false;
    if (IProperty* value = readFromProviders(providers, element, name, dataType, false, nullptr))
        return value;
    if (!inherit || !type->isInheritable())
        return nullptr;
    for (IContainer* parent = element->getParent(); parent; parent = parent->getParent()) {
        auto* parentElement = dynamic_cast<Element*>(parent->getObject());
        if (!parentElement)
            return nullptr;
        if (IProperty* value
            = readFromProviders(providers, parentElement, name, dataType, false, nullptr)) {
            if (inherited)
                *inherited = true;
            return value;
        }
    }
    return nullptr;
}

} // namespace model
