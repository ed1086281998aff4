/*
 * Collects the property values of an element, groups them into property sets and element
 * quantities and hands them to the builder. prepareProviders works out once which keys each
 * provider offers and which are excluded; collectProperties then goes through the providers in
 * rank order, while collectSelectedProperties reads a given choice of keys from the project alone.
 * appendRecord turns each value into a record, and a parallel list carries the IFC value types.
 * Grouping works with indices into the record list, so records must keep their positions until the
 * builder takes them.
 */
#include "ifcwriter.h"

#include "elementpropertykeys.h"

#include <domainBim/bimproject.h>
#include <domainBim/propertylistoptions.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/bookmark.h>
#include <model/bookmarkmodels.h>
#include <model/element.h>
#include <model/property.h>
#include <model/propertyprovider.h>
#include <model/propertytypemodel.h>
#include <model/propertytypetree.h>

#include <QMap>
#include <QSet>

#include <algorithm>

namespace datamodelIFC {

QString IfcWriter::setNameOf(const QString& propertyName)
{
    // A set name needs a property name after its colon, if only of one letter.
    const int colon = propertyName.indexOf(QLatin1Char(':'));
    // "Pset_WallCommon:IsExternal" gives "Pset_WallCommon"; ":IsExternal", "Pset_WallCommon:" and
    // a name without a colon give no set.
    if (colon > 0 && colon < propertyName.size() - 1)
        return propertyName.left(colon);
    return QString();
}

// Prefers the registered set name, since that may itself contain a colon: with the set "A:B" the
// name "A:B:C" belongs to "A:B", while splitting at the first colon would give "A".
QString IfcWriter::setNameOf(const model::zriPropertyData& record)
{
    const QString& set = record.ifcSet;
    // The length test demands at least one character after the colon and also keeps the access to
    // the character behind the set name within the string.
    if (!set.isEmpty() && record.name.size() > set.size() + 1 && record.name.startsWith(set)
        && record.name.at(set.size()) == QLatin1Char(':'))
        return set;
    return setNameOf(record.name);
}

namespace {

// Leaves out the members whose name in the set an earlier member already has: a set holds
// each name once, and the earlier record comes from the provider of higher rank.
void keepNamesUnique(
    const IfcFileBuilder::PropertyRecords& records, IfcFileBuilder::PropertyDefinition& definition)
{
    QSet<QString> names;
    std::vector<int> kept;
    kept.reserve(definition.members.size());
    for (const int member : definition.members) {
        // Names are compared as they appear within the set, so the result depends on setName,
        // which must be filled in before. Only the index of a duplicate is dropped; its record
        // stays in the list.
        const QString name =
            IfcFileBuilder::memberName(definition.setName, records[size_t(member)]);
        if (!names.contains(name)) {
            names.insert(name);
            kept.push_back(member);
        }
    }
    definition.members = std::move(kept);
}

} // namespace

// Sets up one of two filters. A bookmark name in the options selects the keys that are inactive in
// that bookmark, and if no such bookmark is found nothing is excluded. Without a name, the
// project's active property types may decide.
void IfcWriter::prepareExcludedKeys()
{
    m_excludedKeys.clear();
    m_activeOnly = false;
    if (!m_options.propertyTypeBookmark.isEmpty()) {
        const model::PropertyTypeBookmark* bookmark = m_navigatorProject
            ? m_navigatorProject->getPropertyTypeModel()->getBookmarkModel()->findByName(
                m_options.propertyTypeBookmark)
            : nullptr;
        if (bookmark) {
            for (const model::PropertyTypeKey& key :
                bookmark->getInactiveKeys().value(model::DomainGeometry))
                m_excludedKeys.insert(key.toString());
        }
    } else {
        // The project is part of the flag, which is why isExcluded can use m_geometryProject
        // without testing it.
        m_activeOnly = m_options.activePropertyTypesOnly && m_geometryProject;
    }
}

bool IfcWriter::isExcluded(const QString& keyText) const
{
    if (!m_options.propertyTypeBookmark.isEmpty())
        return m_excludedKeys.contains(keyText);
    return m_activeOnly && !m_geometryProject->getPropertyTypeModel()->isActive(keyText);
}

// Appends one record for the element. keyText must be the text of key, because the registered
// details are stored under it and reused for later elements.
void IfcWriter::appendRecord(IfcFileBuilder::PropertyRecords& records,
    const model::Element* element, const QString& keyText, const model::PropertyTypeKey& key,
    const QVariant& value, QByteArray* valueType)
{
    auto details = m_registeredTypes.constFind(keyText);
    if (details == m_registeredTypes.cend()) {
        RegisteredType registered;
        // For a key without a registered type the empty details are stored too, so the lookup is
        // made once per key text either way.
        if (const model::PropertyType* type = model::PropertyType::lookupByKey(key)) {
            registered.unit = type->getUnit();
            // Takes everything after the first "##" of the key text.
            registered.dataTypeName = key.toString().section(QStringLiteral("##"), 1);
            registered.valueType = type->getIfcType().toLatin1();
            registered.ifcSet = type->getIfcSet();
        }
        details = m_registeredTypes.insert(keyText, registered);
    }
    if (valueType)
        *valueType = details->valueType;
    // Filled where it stands in the list, so that the record is not copied.
    records.emplace_back();
    model::zriPropertyData& record = records.back();
    record.name = key.getName();
    record.value = value;
    record.objectId = element->getID();
    record.dataType = key.getDataType();
    record.unit = details->unit;
    record.dataTypeName = details->dataTypeName;
    record.ifcSet = details->ifcSet;
}

// Returns false when no providers are given. The lists are built on the first call and reused, so
// the provider order and the excluded keys of that moment hold for the calls that follow.
bool IfcWriter::prepareProviders()
{
    if (m_options.propertyProviders.isEmpty())
        return false;
    if (m_providerTypes.empty()) {
        prepareExcludedKeys();
        m_elementKeys = std::make_unique<ElementPropertyKeys>(m_options.inheritedValues);
        for (model::IPropertyProvider* provider : qAsConst(m_options.propertyProviders)) {
            if (!provider)
                continue;
            ProviderTypes types;
            types.provider = provider;
            provider->getPropertyTypes(model::DomainAll, types.keys);
            // A narrowed provider gets its keys per element from m_elementKeys; only the others
            // need the full list. Sorting that list makes the order of the records independent of
            // how the container stores its keys.
            types.narrowed = m_elementKeys->prepare(provider, types.keys);
            if (!types.narrowed) {
                types.keyTexts = types.keys.keys();
                std::sort(types.keyTexts.begin(), types.keyTexts.end());
            }
            m_providerTypes.push_back(std::move(types));
        }
    }
    return true;
}

// True means that the question is settled, with an invalid value standing for no value. False
// means that the caller has to ask the provider itself.
bool IfcWriter::readProjectValue(
    model::IContainerObject* object, const QString& name, int dataType, QVariant& value)
{
    // Before the element loop has put the providers in rank order, they are not prepared.
    auto* element = dynamic_cast<model::Element*>(object);
    // prepareProviders must stay last in this condition: it stores the providers in their present
    // order, so it may run only after they have been ranked.
    if (!element || !m_geometryProject || !m_providersRanked || !prepareProviders())
        return false;
    const auto* project = static_cast<model::IPropertyProvider*>(m_geometryProject);
    // The direct reading is available only if the project was prepared as a narrowed provider.
    const bool narrowed = std::any_of(
        m_providerTypes.cbegin(), m_providerTypes.cend(), [project](const ProviderTypes& types) {
            return types.provider == project && types.narrowed;
        });
    if (!narrowed)
        return false;
    const model::PropertyTypeKey key(name, dataType);
    const QString keyText = key.toString();
    QVector<ElementPropertyKeys::Reading> readings;
    QVector<QVariant> values;
    m_elementKeys->read(m_geometryProject, element, {&keyText}, {&key}, readings, values);
    if (readings.at(0) == ElementPropertyKeys::AskProvider)
        return false;
    value = readings.at(0) == ElementPropertyKeys::ValueRead ? values.at(0) : QVariant();
    return true;
}

void IfcWriter::collectProperties(model::Element* element, IfcFileBuilder::PropertyRecords& records)
{
    collectProperties(element, records, nullptr);
}

// Appends to records and, if given, one value type per record to valueTypes. Lists that are both
// empty at the start therefore match index by index.
void IfcWriter::collectProperties(model::Element* element, IfcFileBuilder::PropertyRecords& records,
    QVector<QByteArray>* valueTypes)
{
    if (!prepareProviders())
        return;
    // A key of a second provider that the first one answered is left to the first; one
    // provider yields each key once.
    QSet<QString> used;
    const bool several = m_providerTypes.size() > 1;
    for (const ProviderTypes& types : m_providerTypes) {
        const bool isProject = m_geometryProject
            && types.provider == static_cast<model::IPropertyProvider*>(m_geometryProject);
        // A narrowed provider is asked for the keys the element may have, in the same order.
        QVector<const QString*>& keyTexts = m_keyTexts;
        // These lists are members so that their memory is reused from element to element;
        // resize(0) empties them without giving it back. The references are overwritten by the
        // next call, so nothing may keep them.
        QVector<const model::PropertyTypeKey*>& keys = m_keys;
        QVector<const ElementPropertyKeys::Route*>& routes = m_routes;
        if (types.narrowed) {
            m_elementKeys->keysOf(types.provider, element, types.keys, keyTexts, keys, routes);
        } else {
            keyTexts.resize(0);
            keys.resize(0);
            for (const QString& keyText : types.keyTexts) {
                const auto key = types.keys.constFind(keyText);
                if (key == types.keys.cend())
                    continue;
                // Pointers into m_providerTypes are stored instead of copies; they hold because
                // that list is not changed during the loop.
                keyTexts.append(&keyText);
                keys.append(&key.value());
            }
            // Keys of a provider that is not narrowed have no route, but the list must be as long
            // as the others because it is read by the same index below.
            routes.fill(nullptr, keyTexts.size());
        }
        QVector<const QString*>& wantedTexts = m_wantedTexts;
        QVector<const model::PropertyTypeKey*>& wantedKeys = m_wantedKeys;
        QVector<const ElementPropertyKeys::Route*>& wantedRoutes = m_wantedRoutes;
        wantedTexts.resize(0);
        wantedKeys.resize(0);
        wantedRoutes.resize(0);
        for (int i = 0; i < keyTexts.size(); ++i) {
            const QString& keyText = *keyTexts.at(i);
            // The text is looked up only with more than one provider, which saves the bookkeeping
            // in the common case of a single one.
            if (several && used.contains(keyText)) {
                qDebug("PropertyTypeKey '%s' already used by provider with higher priority!",
                    qUtf8Printable(keyText));
                continue;
            }
            if (isExcluded(keyText))
                continue;
            wantedTexts.append(&keyText);
            wantedKeys.append(keys.at(i));
            wantedRoutes.append(routes.at(i));
        }
        records.reserve(records.size() + size_t(wantedTexts.size()));
        QVector<ElementPropertyKeys::Reading>& readings = m_readings;
        QVector<QVariant>& values = m_values;
        // All wanted keys are read in one go, and readings and values then follow the order of
        // wantedTexts.
        if (isProject && types.narrowed)
            m_elementKeys->read(
                types.provider, element, wantedTexts, wantedKeys, wantedRoutes, readings, values);
        for (int i = 0; i < wantedTexts.size(); ++i) {
            const QString& keyText = *wantedTexts.at(i);
            const model::PropertyTypeKey& key = *wantedKeys.at(i);
            QVariant value;
            if (isProject) {
                // NoValue ends the matter without a slow query. AskProvider leaves the key to the
                // project, which can also evaluate formulas and follow inheritance. Otherwise the
                // value has already been read.
                const ElementPropertyKeys::Reading reading
                    = types.narrowed ? readings.at(i) : ElementPropertyKeys::AskProvider;
                if (reading == ElementPropertyKeys::NoValue)
                    continue;
                if (reading == ElementPropertyKeys::AskProvider)
                    value = m_geometryProject->getPropertyValue(element, key,
                        m_options.evaluateFormulas, m_options.inheritedValues, nullptr, false, {});
                else
                    value = values.at(i);
                if (!value.isValid())
                    continue;
            } else {
                const model::IProperty* property = types.provider->getProperty(
                    element, key.getName(), key.getDataType(), m_options.inheritedValues, nullptr);
                if (!property)
                    continue;
                value = property->getValue();
            }
            QByteArray valueType;
            appendRecord(records, element, keyText, key, value, &valueType);
            if (valueTypes)
                valueTypes->append(valueType);
            // A key counts as used only once a record exists, so a provider of lower rank can
            // still supply a value that the higher one lacks.
            if (several)
                used.insert(keyText);
        }
    }
}

// Records without a set name are filed under the empty string.
void IfcWriter::collectPropertiesBySet(
    model::Element* element, QMultiMap<QString, model::zriPropertyData>& sets)
{
    IfcFileBuilder::PropertyRecords records;
    collectProperties(element, records);
    // Inserted in reverse so that the multi-map yields each set's records in collection order.
    for (auto record = records.crbegin(); record != records.crend(); ++record)
        sets.insert(setNameOf(*record), *record);
}

void IfcWriter::collectSelectedPropertiesBySet(model::Element* element,
    const QMap<int, QSet<model::PropertyTypeKey>>& selectedKeys,
    const domainBim::ExportOptionsProperties& propertiesOptions,
    QMultiMap<QString, model::zriPropertyData>& sets)
{
    IfcFileBuilder::PropertyRecords records;
    collectSelectedProperties(element, selectedKeys, propertiesOptions, records, nullptr);
    // QMultiMap yields the value inserted last for a key first, hence the reverse order here too.
    for (auto record = records.crbegin(); record != records.crend(); ++record)
        sets.insert(setNameOf(*record), *record);
}

// Reads the selected keys of the geometry domain from the project. Formulas and inheritance follow
// propertiesOptions, not the writer's own options, but the writer's exclusions still apply.
void IfcWriter::collectSelectedProperties(model::Element* element,
    const QMap<int, QSet<model::PropertyTypeKey>>& selectedKeys,
    const domainBim::ExportOptionsProperties& propertiesOptions,
    IfcFileBuilder::PropertyRecords& records, QVector<QByteArray>* valueTypes)
{
    if (selectedKeys.isEmpty() || !m_geometryProject)
        return;
    // The exclusions are worked out anew because this path does not go through prepareProviders.
    prepareExcludedKeys();
    QList<model::PropertyTypeKey> keys = selectedKeys.value(model::DomainGeometry).values();
    // A QSet has no defined order, so the keys are sorted by text to give the same order each
    // time.
    std::sort(keys.begin(), keys.end(),
        [](const model::PropertyTypeKey& a, const model::PropertyTypeKey& b) {
            return a.toString() < b.toString();
        });
    for (const model::PropertyTypeKey& key : qAsConst(keys)) {
        if (isExcluded(key.toString()))
            continue;
        const QVariant value = m_geometryProject->getPropertyValue(element, key,
            propertiesOptions.evaluateProperties, propertiesOptions.exportInheritedProperties,
            nullptr, false, {});
        // Null values and keys without a registered property type are left out as well as invalid
        // values.
        if (!value.isValid() || value.isNull() || !model::PropertyType::lookupByKey(key))
            continue;
        QByteArray valueType;
        appendRecord(records, element, key.toString(), key, value, &valueType);
        if (valueTypes)
            valueTypes->append(valueType);
    }
}

void IfcWriter::writePropertySets(IfcFileBuilder::PropertyRecords records,
    QVector<QByteArray> valueTypes, Instance* product, IfcFileBuilder& builder)
{
    // Each set's records in collection order, the sets by name, each set's properties before
    // its quantities: the values that were imported as quantities go into an element quantity
    // of the set's name.
    std::vector<IfcFileBuilder::PropertyDefinition> definitions;
    // A definition is identified by set name and kind. The records "A:x" as a property, "A:q" as a
    // quantity and "B:y" as a property give three definitions, sorted as A's properties, A's
    // quantities, then B.
    for (int i = 0; i < int(records.size()); ++i) {
        const QString setName = setNameOf(records[size_t(i)]);
        const bool quantity = IfcFileBuilder::isQuantityType(valueTypes.value(i));
        auto definition = std::find_if(definitions.begin(), definitions.end(),
            [&](const IfcFileBuilder::PropertyDefinition& d) {
                return d.quantities == quantity && d.setName == setName;
            });
        if (definition == definitions.end()) {
            IfcFileBuilder::PropertyDefinition added;
            added.setName = setName;
            added.quantities = quantity;
            definitions.push_back(std::move(added));
            // push_back may move the vector's memory, so the iterator is taken afresh.
            definition = definitions.end() - 1;
        }
        definition->members.push_back(i);
    }
    // Records without a set name come first, since the empty string sorts before any other.
    std::stable_sort(definitions.begin(), definitions.end(),
        [](const IfcFileBuilder::PropertyDefinition& a,
            const IfcFileBuilder::PropertyDefinition& b) {
            return a.setName != b.setName ? a.setName < b.setName : !a.quantities && b.quantities;
        });
    // Names are made unique within each definition, so a property and a quantity of the same name
    // in one set both stay.
    for (IfcFileBuilder::PropertyDefinition& definition : definitions)
        keepNamesUnique(records, definition);
    builder.addPropertyDefinitions(
        product, std::move(records), std::move(valueTypes), std::move(definitions));
}

// Does nothing without a product, so callers need not test for one. With groupPropertySets off,
// all records go into one definition without a set name; otherwise writePropertySets splits them.
void IfcWriter::writeProperties(model::Element* element, Instance* product, IfcFileBuilder& builder)
{
    if (!product)
        return;
    IfcFileBuilder::PropertyRecords records;
    QVector<QByteArray> valueTypes;
    collectProperties(element, records, &valueTypes);
    if (!m_options.groupPropertySets) {
        IfcFileBuilder::PropertyDefinition all;
        for (int i = 0; i < int(records.size()); ++i)
            all.members.push_back(i);
        // Without a set name, records from different sets share one list, and the duplicates are
        // judged by the names they have there.
        keepNamesUnique(records, all);
        std::vector<IfcFileBuilder::PropertyDefinition> definitions;
        definitions.push_back(std::move(all));
        builder.addPropertyDefinitions(
            product, std::move(records), std::move(valueTypes), std::move(definitions));
        return;
    }
    writePropertySets(std::move(records), std::move(valueTypes), product, builder);
}

} // namespace datamodelIFC
