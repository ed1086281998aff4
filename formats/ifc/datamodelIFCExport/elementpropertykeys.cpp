/*
 * Narrows down which property keys are worth asking for an element and reads their values past the
 * provider where that gives the same answer. prepare runs first, once per provider, and records
 * its repositories, the keys to ask for every element and a route of sources per key. keysOf then
 * lists the keys of one element, and read fetches their values along the routes. What read cannot
 * settle comes back as AskProvider, which leaves the key to the provider itself. The objects keep
 * buffers and the last element's keys between calls, so calls on one instance must not overlap.
 */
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
    // Made through PropertyTypeKey::toString because these texts are compared with the key texts
    // of the type hashes.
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
    // An unlisted kind only costs the making of its text in readValue. Listing a kind whose text
    // can start with "=" would pass a formula off as a finished value.
    default:
        return false;
    }
}

} // namespace

// With inherited set, the keys stored at an element's ancestors count as its own, and a value not
// found at the element is left to the provider instead of being reported as NoValue.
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

// Records what keysOf and read need for this provider and answers true, or answers false and
// records nothing when it is neither exactly a geometry model nor exactly a geometry project.
// Without a record keysOf lists no keys and read answers AskProvider for each key, so the caller
// must heed the result. A second call for the same provider replaces its record, and with it the
// routes that earlier keysOf calls pointed to.
bool ElementPropertyKeys::prepare(
    model::IPropertyProvider* provider, const QHash<QString, model::PropertyTypeKey>& types)
{
    Narrowed narrowed;
    if (model::Repository* store = storeOf(provider)) {
        // projectStore stays unset for a model, so read leaves its keys to the provider; only the
        // list of keys is narrowed, to those stored for the element.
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
    // Three sets steer the rest: stored has the types found in repositories, otherwise those that
    // something other than a repository can answer, listed those that some source or the project's
    // repository reports.
    QSet<QString> otherwise(computed.cbegin(), computed.cend());
    QSet<QString> listed;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        listed.insert(it.key());
    // The keys of each source of a route, in the order the source lists them.
    QHash<model::IPropertyProvider*, QList<model::PropertyTypeKey>> routedKeys;
    // The project's own providers come first and keep their order, which becomes the order of the
    // sources in each route. Foreign providers follow, without those already present.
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
            // Only own providers get a place in a route. A key that just foreign providers list
            // stays without one, and read does not ask them for it.
            if (ownDomainSource) {
                Route& route = narrowed.routes[it.key()];
                routedKeys[source].append(it.value());
                route.sources.append(source);
                // handles runs parallel to sources; -1 means that the source has no prepared read
                // for the key and is asked through getProperty.
                route.handles.append(-1);
            }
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
        // A key found only in the project's repository is skipped here and asked just where a
        // value is stored. The same key is asked for every element once a source without a
        // repository of its own lists it too.
        if (!stored.contains(it.key()) || otherwise.contains(it.key()))
            narrowed.alwaysAsked.append(it.key());
    }
    // keysOf merges by text order and relies on this sorting.
    std::sort(narrowed.alwaysAsked.begin(), narrowed.alwaysAsked.end());
    for (auto it = routedKeys.cbegin(); it != routedKeys.cend(); ++it) {
        QVector<int> handles;
        // Each source prepares all its keys in one call, and its handles are matched to the keys
        // by position. Where it returns fewer handles than keys, the rest keep their -1.
        it.key()->prepareValueReads(it.value(), handles);
        for (int i = 0; i < it.value().size() && i < handles.size(); ++i) {
            Route& route = narrowed.routes[it.value().at(i).toString()];
            route.handles[route.sources.indexOf(it.key())] = handles.at(i);
        }
    }
    // The flag makes read leave the key to the provider, even if the route also has sources.
    for (const QString& keyText : computed)
        narrowed.routes[keyText].computed = true;
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        // No source reports this type, so there is nowhere to read it from directly; the new route
        // has no sources and only sends the key to the provider.
        if (!listed.contains(it.key()))
            narrowed.routes[it.key()].computed = true;
    }
    narrowed.alwaysAskedSet = QSet<QString>(narrowed.alwaysAsked.cbegin(), narrowed.alwaysAsked.cend());
    m_narrowed.insert(provider, narrowed);
    return true;
}

void ElementPropertyKeys::addStoredTypes(const Narrowed& narrowed, model::Element* element,
    QHash<QString, model::PropertyType*>& found) const
{
    // Collects into one hash, so a key stored in several repositories or at several ancestors
    // appears once.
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
}

const ElementPropertyKeys::Route* ElementPropertyKeys::routeOf(
    const Narrowed& narrowed, const QString& keyText)
{
    const auto route = narrowed.routes.constFind(keyText);
    // Points into the record made by prepare and is valid until that record is replaced. Null
    // means that no route is known for the key.
    return route == narrowed.routes.cend() ? nullptr : &route.value();
}

// Fills three parallel lists with the keys to ask for the element, sorted by text. The pointers
// lead into types and into the provider's record, so both must stay unchanged while the lists are
// in use.
void ElementPropertyKeys::keysOf(model::IPropertyProvider* provider, model::Element* element,
    const QHash<QString, model::PropertyTypeKey>& types, QVector<const QString*>& keyTexts,
    QVector<const model::PropertyTypeKey*>& keys, QVector<const Route*>& routes)
{
    keyTexts.resize(0);
    keys.resize(0);
    routes.resize(0);
    const auto narrowed = m_narrowed.constFind(provider);
    if (narrowed == m_narrowed.cend())
        return;
    if (narrowed->projectStore) {
        QHash<QString, model::PropertyType*> own;
        narrowed->projectStore->getPropertyTypesOfObject(element->getID(), own);
        // Remembered for the read that follows: for this same element it can skip the repository
        // lookup of each key that has no value there.
        m_projectValues = QSet<QString>(own.keyBegin(), own.keyEnd());
        m_projectValuesOf = element;
    }
    // The keys asked for every element are found among the types once.
    AlwaysAsked& always = m_alwaysAsked[provider];
    // The hash is recognised by its address, not its content, so the caller should pass the same
    // unchanged hash for all elements of a run.
    if (always.types != &types) {
        always = AlwaysAsked();
        always.types = &types;
        for (const QString& keyText : narrowed->alwaysAsked) {
            const auto key = types.constFind(keyText);
            if (key == types.cend())
                continue;
            always.keyTexts.append(&key.key());
            always.keys.append(&key.value());
            always.routes.append(routeOf(*narrowed, keyText));
        }
    }
    QHash<QString, model::PropertyType*> stored;
    addStoredTypes(*narrowed, element, stored);
    std::vector<OwnKey>& own = m_ownKeys;
    own.clear();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // Already in the other list; leaving it out here keeps the merged list free of duplicates.
        if (narrowed->alwaysAskedSet.contains(it.key()))
            continue;
        const auto key = types.constFind(it.key());
        if (key != types.cend())
            own.push_back({&key.key(), &key.value()});
    }
    std::sort(own.begin(), own.end(),
        [](const OwnKey& a, const OwnKey& b) { return *a.keyText < *b.keyText; });
    const int count = int(own.size()) + always.keyTexts.size();
    keyTexts.reserve(count);
    keys.reserve(count);
    routes.reserve(count);
    // The element's own keys merged into those asked for every element, in text order.
    size_t next = 0;
    // One pass more than there are common keys, so that the last one appends the element's
    // remaining keys. With common keys B, D and own keys A, C, E the passes append A B, then C D,
    // then E.
    for (int i = 0; i <= always.keyTexts.size(); ++i) {
        while (next < own.size()
            && (i == always.keyTexts.size() || *own[next].keyText < *always.keyTexts.at(i))) {
            keyTexts.append(own[next].keyText);
            keys.append(own[next].key);
            routes.append(routeOf(*narrowed, *own[next].keyText));
            ++next;
        }
        if (i < always.keyTexts.size()) {
            keyTexts.append(always.keyTexts.at(i));
            keys.append(always.keys.at(i));
            routes.append(always.routes.at(i));
        }
    }
}

ElementPropertyKeys::Reading ElementPropertyKeys::readValue(
    const QVariant& found, const model::IProperty* property, QVariant& value)
{
    // A formula is a text that starts with "="; numbers, truth values and dates never do, so
    // their text is not made. Other values are their own text.
    if (!isPlainValue(found)
        && (property ? property->toString() : found.toString()).startsWith(QLatin1Char('='))) {
        value = QVariant();
        return AskProvider;
    }
    value = found;
    return ValueRead;
}

// For callers without the routes from keysOf: looks each one up by key text, then reads in the
// same way.
void ElementPropertyKeys::read(model::IPropertyProvider* provider, model::Element* element,
    const QVector<const QString*>& keyTexts, const QVector<const model::PropertyTypeKey*>& keys,
    QVector<Reading>& readings, QVector<QVariant>& values)
{
    QVector<const Route*>& routes = m_lookedUpRoutes;
    routes.resize(0);
    const auto narrowed = m_narrowed.constFind(provider);
    for (const QString* keyText : keyTexts)
        routes.append(narrowed == m_narrowed.cend() ? nullptr : routeOf(*narrowed, *keyText));
    read(provider, element, keyTexts, keys, routes, readings, values);
}

// Works in three passes: the project's own repository, then the first source of each route in one
// batch per source, then the remaining sources one by one. The first value found wins, so the
// passes keep the rank order of the sources. readings and values are parallel to keyTexts.
void ElementPropertyKeys::read(model::IPropertyProvider* provider, model::Element* element,
    const QVector<const QString*>& keyTexts, const QVector<const model::PropertyTypeKey*>& keys,
    const QVector<const Route*>& keyRoutes, QVector<Reading>& readings, QVector<QVariant>& values)
{
    const int count = keyTexts.size();
    readings.fill(AskProvider, count);
    values.fill(QVariant(), count);
    const auto narrowed = m_narrowed.constFind(provider);
    // Routes hold for elements of the project's own domain only; in the other cases all readings
    // stay AskProvider.
    if (narrowed == m_narrowed.cend() || !narrowed->projectStore
        || element->getType() != narrowed->domain)
        return;
    // The sources a key is still to be asked from: its route's, from `nextSource` on.
    QVector<const Route*>& routes = m_routes;
    QVector<int>& nextSource = m_nextSource;
    routes.fill(nullptr, count);
    nextSource.fill(0, count);
    std::vector<PreparedReads>& prepared = m_prepared;
    // The entries are kept from call to call with their sources; only the requests are emptied,
    // which saves allocating them anew for each element.
    for (PreparedReads& reads : prepared) {
        reads.handles.resize(0);
        reads.indices.resize(0);
    }
    for (int i = 0; i < count; ++i) {
        const Route* route = keyRoutes.at(i);
        const bool routed = route != nullptr;
        // The reading stays AskProvider from the fill above.
        if (routed && route->computed)
            continue;
        const QString& keyText = *keyTexts.at(i);
        model::IProperty* property
            = element != m_projectValuesOf || m_projectValues.contains(keyText)
            ? narrowed->projectStore->getProperty(
                element, keys.at(i)->getName(), keys.at(i)->getDataType(), false, nullptr)
            : nullptr;
        if (property) {
            readings[i] = readValue(property->getValue(), property, values[i]);
            continue;
        }
        if (!routed) {
            // Nothing is stored at the element and no source can have the key. An ancestor may
            // still have a value when inheritance is on, and finding it is left to the provider.
            readings[i] = m_inherited ? AskProvider : NoValue;
            continue;
        }
        routes[i] = route;
        // Without a handle for its first source the key waits for the last pass, which starts at
        // that source. Batching a later source here would break the rank order.
        if (route->handles.isEmpty() || route->handles.first() < 0)
            continue;
        model::IPropertyProvider* first = route->sources.first();
        auto reads = std::find_if(prepared.begin(), prepared.end(),
            [first](const PreparedReads& r) { return r.source == first; });
        if (reads == prepared.end()) {
            prepared.push_back(PreparedReads());
            // Taken anew because push_back may move the elements and invalidate the iterator.
            reads = prepared.end() - 1;
            reads->source = first;
        }
        reads->handles.append(route->handles.first());
        reads->indices.append(i);
        // The batch asks source 0, so the last pass goes on from source 1 if that yields nothing.
        nextSource[i] = 1;
    }
    for (PreparedReads& reads : prepared) {
        if (reads.handles.isEmpty())
            continue;
        reads.values.resize(reads.handles.size());
        reads.source->readPreparedValues(
            element, reads.handles.constData(), reads.handles.size(), reads.values.data());
        for (int j = 0; j < reads.indices.size(); ++j) {
            const int i = reads.indices.at(j);
            if (reads.values.at(j).isValid()) {
                readings[i] = readValue(reads.values.at(j), nullptr, values[i]);
                // Marks the key as settled, so the last pass skips it. An invalid value keeps the
                // route and lets the next source have its turn.
                routes[i] = nullptr;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!routes.at(i))
            continue;
        const Route& route = *routes.at(i);
        // The answer if no remaining source has a value; the loop overwrites it at the first one
        // found.
        readings[i] = m_inherited ? AskProvider : NoValue;
        for (int s = nextSource.at(i); s < route.sources.size(); ++s) {
            if (route.handles.at(s) >= 0) {
                QVariant read;
                route.sources.at(s)->readPreparedValues(element, &route.handles.at(s), 1, &read);
                if (read.isValid()) {
                    readings[i] = readValue(read, nullptr, values[i]);
                    break;
                }
                // A prepared read without a value settles this source, so getProperty is not
                // called on it as well.
                continue;
            }
            if (const model::IProperty* property = route.sources.at(s)->getProperty(
                    element, keys.at(i)->getName(), keys.at(i)->getDataType(), false, nullptr)) {
                readings[i] = readValue(property->getValue(), property, values[i]);
                break;
            }
        }
    }
}

} // namespace datamodelIFC
