#include "elementpropertykeys.h"

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/property.h>
#include <model/propertyprovider.h>
#include <model/repository.h>

#include <algorithm>
#include <iterator>
#include <typeinfo>

namespace datamodelIFC {

namespace {

// The values a project computes for its own objects whatever it stores: the counts of linked
// objects and the users who created and changed the links.
QStringList computedKeys()
{
    return {model::PropertyTypeKey(QStringLiteral("zrCountObjects"), model::DataTypeInt).toString(),
        model::PropertyTypeKey(QStringLiteral("zrCountLinkedObjects"), model::DataTypeInt).toString(),
        model::PropertyTypeKey(QStringLiteral("zrSetCreatedBy"), model::DataTypeString).toString(),
        model::PropertyTypeKey(QStringLiteral("zrSetUpdatedBy"), model::DataTypeString).toString()};
}

// Whether the value is of a kind whose text is never a formula (IProperty::toString writes
// numbers, truth values and dates as such).
bool isPlainValue(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

} // namespace

ElementPropertyKeys::ElementPropertyKeys(bool inherited)
    : m_inherited(inherited)
{
}

model::Repository* ElementPropertyKeys::storeOf(model::IPropertyProvider* provider)
{
    // A geometry model answers the values of its repository and nothing else.
    if (provider && typeid(*provider) == typeid(domainGeometry3D::Model))
        return static_cast<domainGeometry3D::Model*>(provider)->getRepository();
    return nullptr;
}

bool ElementPropertyKeys::prepare(
    model::IPropertyProvider* provider, const QHash<QString, model::PropertyTypeKey>& types)
{
    Narrowed narrowed;
    if (model::Repository* store = storeOf(provider)) {
        narrowed.stores.append(store);
        m_narrowed.insert(provider, narrowed);
        return true;
    }
    // A geometry project answers its computed values, its repository's values and those of
    // the providers it reads, in rank order.
    if (!provider || typeid(*provider) != typeid(domainGeometry3D::Project))
        return false;
    auto* project = static_cast<domainGeometry3D::Project*>(provider);
    narrowed.projectStore = project->getRepository();
    narrowed.domain = project->getType();
    narrowed.stores.append(project->getRepository());
    QHash<QString, model::PropertyTypeKey> stored;
    project->getRepository()->getPropertyTypes(stored);
    const QStringList computed = computedKeys();
    QSet<QString> otherwise(computed.cbegin(), computed.cend());
    QSet<QString> listed;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        listed.insert(it.key());
    QList<model::IPropertyProvider*> sources = project->getPropertyProviders();
    for (model::IPropertyProvider* source : project->getForeignPropertyProviders()) {
        if (!sources.contains(source))
            sources.append(source);
    }
    for (model::IPropertyProvider* source : qAsConst(sources)) {
        QHash<QString, model::PropertyTypeKey> sourceTypes;
        source->getPropertyTypes(model::DomainAll, sourceTypes);
        const bool ownDomainSource = project->getPropertyProviders().contains(source);
        for (auto it = sourceTypes.cbegin(); it != sourceTypes.cend(); ++it) {
            listed.insert(it.key());
            if (ownDomainSource)
                narrowed.routes[it.key()].sources.append(source);
        }
        if (model::Repository* store = storeOf(source)) {
            narrowed.stores.append(store);
            stored.insert(sourceTypes);
        } else {
            for (auto it = sourceTypes.cbegin(); it != sourceTypes.cend(); ++it)
                otherwise.insert(it.key());
        }
    }
    // A type that only stored values can have is asked where a value is stored; every other
    // type of the project (computed values, other sources) is asked for every element.
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        if (!stored.contains(it.key()) || otherwise.contains(it.key()))
            narrowed.alwaysAsked.append(it.key());
    }
    std::sort(narrowed.alwaysAsked.begin(), narrowed.alwaysAsked.end());
    for (const QString& keyText : computed)
        narrowed.routes[keyText].computed = true;
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        if (!listed.contains(it.key()))
            narrowed.routes[it.key()].computed = true;
    }
    narrowed.alwaysAskedSet = QSet<QString>(narrowed.alwaysAsked.cbegin(), narrowed.alwaysAsked.cend());
    m_narrowed.insert(provider, narrowed);
    return true;
}

void ElementPropertyKeys::addStoredKeys(
    const Narrowed& narrowed, model::Element* element, QSet<QString>& keys) const
{
    QHash<QString, model::PropertyType*> found;
    for (model::Repository* store : narrowed.stores) {
        store->getPropertyTypesOfObject(element->getID(), found);
        if (!m_inherited)
            continue;
        for (model::IContainer* ancestor = element->getParent(); ancestor;
             ancestor = ancestor->getParent()) {
            if (const model::IObject* object = ancestor->getObject())
                store->getPropertyTypesOfObject(object->getID(), found);
        }
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        keys.insert(it.key());
}

QStringList ElementPropertyKeys::keysOf(model::IPropertyProvider* provider,
    model::Element* element, const QHash<QString, model::PropertyTypeKey>& types)
{
    const auto narrowed = m_narrowed.constFind(provider);
    if (narrowed == m_narrowed.cend())
        return QStringList();
    if (narrowed->projectStore) {
        QHash<QString, model::PropertyType*> own;
        narrowed->projectStore->getPropertyTypesOfObject(element->getID(), own);
        m_projectValues = QSet<QString>(own.keyBegin(), own.keyEnd());
        m_projectValuesOf = element;
    }
    QSet<QString> stored;
    addStoredKeys(*narrowed, element, stored);
    QStringList own;
    for (const QString& key : qAsConst(stored)) {
        if (types.contains(key) && !narrowed->alwaysAskedSet.contains(key))
            own.append(key);
    }
    std::sort(own.begin(), own.end());
    QStringList keys;
    keys.reserve(own.size() + narrowed->alwaysAsked.size());
    std::merge(own.cbegin(), own.cend(), narrowed->alwaysAsked.cbegin(),
        narrowed->alwaysAsked.cend(), std::back_inserter(keys));
    return keys;
}

ElementPropertyKeys::Reading ElementPropertyKeys::read(model::IPropertyProvider* provider,
    model::Element* element, const QString& keyText, const model::PropertyTypeKey& key,
    QVariant& value) const
{
    const auto narrowed = m_narrowed.constFind(provider);
    if (narrowed == m_narrowed.cend() || !narrowed->projectStore
        || element->getType() != narrowed->domain)
        return AskProvider;
    const auto route = narrowed->routes.constFind(keyText);
    const bool routed = route != narrowed->routes.cend();
    if (routed && route->computed)
        return AskProvider;
    const QString& name = key.getName();
    const int dataType = key.getDataType();
    model::IProperty* property = element != m_projectValuesOf || m_projectValues.contains(keyText)
        ? narrowed->projectStore->getProperty(element, name, dataType, false, nullptr)
        : nullptr;
    if (!property && routed) {
        for (model::IPropertyProvider* source : route->sources) {
            property = source->getProperty(element, name, dataType, false, nullptr);
            if (property)
                break;
        }
    }
    if (!property)
        return m_inherited ? AskProvider : NoValue;
    value = property->getValue();
    // A formula is a text that starts with "="; numbers, truth values and dates never do, so
    // their text is not made.
    if (!isPlainValue(value) && property->toString().startsWith(QLatin1Char('='))) {
        value = QVariant();
        return AskProvider;
    }
    return ValueRead;
}

} // namespace datamodelIFC
