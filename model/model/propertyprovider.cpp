#include "propertyprovider.h"

#include <basic/singletons.h>

#include <QRegExp>

#include <algorithm>

namespace model {

namespace {

int& availableTypesCounter()
{
    static int counter = 0;
    return counter;
}

int& valuesCounter()
{
    static int counter = 0;
    return counter;
}

void resetChangeNumbers()
{
    availableTypesCounter() = 0;
    valuesCounter() = 0;
}

const basic::SingletonResetRegistrar resetRegistrar(&resetChangeNumbers);

void addMatching(const QHash<QString, PropertyTypeKey>& candidates, const QString& pattern,
    QHash<QString, PropertyTypeKey>& types)
{
    const QRegExp wildcard(pattern, Qt::CaseSensitive, QRegExp::Wildcard);
    for (auto it = candidates.cbegin(); it != candidates.cend(); ++it) {
        if (wildcard.exactMatch(it.value().getName()))
            types.insert(it.key(), it.value());
    }
}

void insertByRank(QList<IPropertyProvider*>& providers, IPropertyProvider* provider)
{
    providers.append(provider);
    std::stable_sort(providers.begin(), providers.end(),
        [](const IPropertyProvider* a, const IPropertyProvider* b) {
            return a->getProviderRank() < b->getProviderRank();
        });
}

} // namespace

int availablePropertiesChangeNumber()
{
    return availableTypesCounter();
}

int nextAvailablePropertiesChangeNumber()
{
    return ++availableTypesCounter();
}

int propertyValuesChangeNumber()
{
    return valuesCounter();
}

int nextPropertyValuesChangeNumber()
{
    return ++valuesCounter();
}

// --- PropertyAccessRights ------------------------------------------------------------------

PropertyAccessRights::~PropertyAccessRights() = default;

void PropertyAccessRights::setAccessRights(const PropertyTypeKey& key, int rights)
{
    m_rights.insert(key.toString(), rights);
}

void PropertyAccessRights::resetAccessRights()
{
    m_defaultRights = DefaultAccessRights;
    m_rights.clear();
}

int PropertyAccessRights::getObjectAccessRights(
    IContainerObject* /*node*/, const PropertyTypeKey& key) const
{
    return getAccessRights(key);
}

int PropertyAccessRights::getAccessRights(const PropertyTypeKey& key) const
{
    const int defaultRights = getDefaultAccessRights();
    const auto entry = m_rights.constFind(key.toString());
    if (entry == m_rights.cend())
        return defaultRights;
    return std::min(entry.value(), defaultRights);
}

// --- IPropertyProvider ---------------------------------------------------------------------

IPropertyProvider::~IPropertyProvider()
{
    const QList<IPropertyConsumer*> consumers = m_consumers;
    for (IPropertyConsumer* consumer : consumers)
        consumer->removePropertyProvider(this);
}

void IPropertyProvider::beginUpdate()
{
    ++m_holdCount;
}

int IPropertyProvider::endUpdate()
{
    if (m_holdCount == 0)
        return 0;
    if (--m_holdCount == 0)
        onUpdateFinished();
    return m_holdCount;
}

void IPropertyProvider::prepareValueReads(const QList<PropertyTypeKey>& keys, QVector<int>& handles)
{
    handles.fill(-1, keys.size());
}

void IPropertyProvider::readPreparedValues(
    IContainerObject* node, const int* handles, int count, QVariant* values)
{
    Q_UNUSED(node)
    Q_UNUSED(handles)
    for (int i = 0; i < count; ++i)
        values[i] = QVariant();
}

void IPropertyProvider::getPropertyTypesMatching(
    const QString& pattern, int domainMask, QHash<QString, PropertyTypeKey>& types)
{
    QHash<QString, PropertyTypeKey> candidates;
    getPropertyTypes(domainMask, candidates);
    addMatching(candidates, pattern, types);
}

void IPropertyProvider::getPropertyTypesMatching2(const QString& objectId, const QString& pattern,
    int domainMask, QHash<QString, PropertyTypeKey>& types)
{
    QHash<QString, PropertyTypeKey> candidates;
    getPropertyTypesOfObject(objectId, domainMask, candidates);
    addMatching(candidates, pattern, types);
}

void IPropertyProvider::notifyPropConsumersAvailablePropertiesChanged(int changeNumber)
{
    const QList<IPropertyConsumer*> consumers = m_consumers;
    for (IPropertyConsumer* consumer : consumers) {
        if (m_consumers.contains(consumer))
            consumer->onAvailablePropertiesChanged(changeNumber, getProviderName());
    }
}

void IPropertyProvider::notifyPropConsumersPropertyValuesChanged(
    int changeNumber, const QList<IObject*>& objects)
{
    if (changeNumber == -1)
        changeNumber = nextPropertyValuesChangeNumber();
    const QList<IPropertyConsumer*> consumers = m_consumers;
    for (IPropertyConsumer* consumer : consumers) {
        if (m_consumers.contains(consumer))
            consumer->onPropertyValuesChanged(changeNumber, objects, getProviderName());
    }
}

void IPropertyProvider::addPropertyConsumer(IPropertyConsumer* consumer)
{
    m_consumers.append(consumer);
}

void IPropertyProvider::removePropertyConsumer(IPropertyConsumer* consumer)
{
    m_consumers.removeAll(consumer);
}

bool IPropertyProvider::forwardAvailablePropertiesChanged(int changeNumber)
{
    if (changeNumber == m_lastAvailableTypesChangeNumber)
        return false;
    m_lastAvailableTypesChangeNumber = changeNumber;
    notifyPropConsumersAvailablePropertiesChanged(changeNumber);
    return true;
}

bool IPropertyProvider::forwardPropertyValuesChanged(
    int changeNumber, const QList<IObject*>& objects, bool withUpdateBracket)
{
    if (changeNumber == m_lastValuesChangeNumber)
        return false;
    m_lastValuesChangeNumber = changeNumber;
    if (withUpdateBracket) {
        beginUpdate();
        endUpdate();
    }
    notifyPropConsumersPropertyValuesChanged(changeNumber, objects);
    return true;
}

// --- IPropertyConsumer ---------------------------------------------------------------------

IPropertyConsumer::~IPropertyConsumer()
{
    const QList<IPropertyProvider*> providers = m_providers;
    for (IPropertyProvider* provider : providers)
        provider->removePropertyConsumer(this);
}

void IPropertyConsumer::addPropertyProvider(IPropertyProvider* provider, bool forForeignObjects)
{
    if (!provider || m_providers.contains(provider))
        return;
    provider->addPropertyConsumer(this);
    insertByRank(m_providers, provider);
    if (forForeignObjects)
        insertByRank(m_foreignProviders, provider);
}

void IPropertyConsumer::removePropertyProvider(IPropertyProvider* provider)
{
    m_providers.removeAll(provider);
    if (provider)
        provider->removePropertyConsumer(this);
    m_foreignProviders.removeAll(provider);
}

// --- Calling patterns ------------------------------------------------------------------------

IProperty* readFromProviders(const QList<IPropertyProvider*>& providers, IContainerObject* node,
    const QString& name, int dataType, bool inherited, bool* foundInherited)
{
    for (IPropertyProvider* provider : providers) {
        if (IProperty* value
            = provider->getProperty(node, name, dataType, inherited, foundInherited))
            return value;
    }
    return nullptr;
}

int writeToProviders(const QList<IPropertyProvider*>& providers, const QString& objectId,
    const QString& name, int dataType, const QVariant& value)
{
    for (IPropertyProvider* provider : providers) {
        const int answer = provider->setPropertyValue(objectId, name, dataType, value);
        if (answer < 0)
            return IPropertyProvider::ValueReadOnly;
        if (answer > 0)
            return IPropertyProvider::ValueSet;
    }
    return IPropertyProvider::ValueNotHandled;
}

} // namespace model
