/*
 * Holds the value rules of property types and turns their records into variant maps and back. An
 * entry keeps a variant's override apart from the type's default, and the setters drop an override
 * that equals the default, so defaults must be set before overrides. The fromVariantMap methods
 * change just the fields whose keys are present and return whether a data key was found. Name and
 * datatype together form the key under which types are looked up.
 */
#include "propertytypeentry.h"

#include <basic/filenumbers.h>
#include <basic/unitcatalog.h>
#include <model/domainmask.h>
#include <model/propertytype.h>

namespace domainRdbms {

QString makePropertyTypeKey(const QString& name, int datatype)
{
    return name + QStringLiteral("##") + model::dataTypeToString(datatype);
}

QString nameFromKeyText(const QString& keyText)
{
    // For "Width##xs:string" the separator is at 5, so the name is the first five characters. Text
    // without a separator is taken whole as the name.
    const int separator = keyText.indexOf(QStringLiteral("##"));
    return separator < 0 ? keyText : keyText.left(separator);
}

int datatypeFromKeyText(const QString& keyText)
{
    const int separator = keyText.lastIndexOf(QStringLiteral("##"));
    // Skips the two separator characters: for "Width##xs:string" the type name starts at 5 + 2 =
    // 7.
    return separator < 0 ? 0 : model::stringToDataType(keyText.mid(separator + 2));
}

bool compareByDatatypeText(const PropertyTypeEntry& a, const PropertyTypeEntry& b)
{
    return a.getDatatypeText() < b.getDatatypeText();
}

// A fresh entry has recId -1, datatype 0 and origin 0, so isValid fails until these are filled in.
PropertyTypeEntry::PropertyTypeEntry(const QUuid& scope, bool isLinked)
    : scopeRecId(scope)
    , linked(isLinked)
    , active(isLinked)
{
}

// Compares content only. recId, scope, linked, active and the time stamps are left out, so an
// entry not yet stored can equal a stored one, and a change of the link alone goes unseen here.
bool PropertyTypeEntry::operator==(const PropertyTypeEntry& other) const
{
    return this == &other
        || (name == other.name && datatype == other.datatype && origin == other.origin
            && domains == other.domains && unit == other.unit && displayName == other.displayName
            && displayNameDefault == other.displayNameDefault && inherit == other.inherit
            && inheritDefault == other.inheritDefault && deleted == other.deleted);
}

QString PropertyTypeEntry::getDatatypeText() const
{
    return model::dataTypeToString(datatype);
}

bool PropertyTypeEntry::isValid() const
{
    return recId >= 0 && !name.isEmpty() && datatype != 0 && origin != 0;
}

void PropertyTypeEntry::setDisplayNameDefault(const QString& text)
{
    displayNameDefault = text.isEmpty() ? QString() : text;
}

void PropertyTypeEntry::setDisplayName(const QString& text)
{
    // Depends on the current default: with the default "Width", setting "Width" stores a null text
    // and setting "Breadth" stores "Breadth".
    displayName = text.isEmpty() || text == displayNameDefault ? QString() : text;
}

void PropertyTypeEntry::setInherit(int value)
{
    // 2 means no override. With inheritDefault true, 1 becomes 2 and 0 stays 0; with it false, 0
    // becomes 2 and 1 stays 1. inheritDefault must therefore be set first.
    inherit = value == 2 || (value == 1) == inheritDefault ? 2 : value;
}

QString PropertyTypeEntry::getEffectiveDisplayName() const
{
    if (!displayName.isEmpty())
        return displayName;
    return displayNameDefault.isEmpty() ? name : displayNameDefault;
}

void PropertyTypeEntry::setDeleted(bool value)
{
    deleted = value;
    // Taking the deletion back does not restore the two flags; setLinked must be called for that.
    if (value)
        linked = active = false;
}

void PropertyTypeEntry::setLinked(bool value)
{
    linked = active = value;
}

void PropertyTypeEntry::registerModelType()
{
    model::PropertyType* type = model::PropertyType::registerType(name, datatype, domains,
        basic::UnitCatalog::ensureUnit(unit), getEffectiveInherit(), QString());
    if (type)
        type->setDisplayName(getEffectiveDisplayName());
    // Also switches active on, even when the registry returned no type.
    setLinked(true);
}

QVariantMap PropertyTypeOverwritableData::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map {{QStringLiteral("display_name"), displayName},
        {QStringLiteral("inheritable"), getInheritableSqlValue()}};
    for (const QString& key : excludeKeys)
        map.remove(key);
    return map;
}

bool PropertyTypeOverwritableData::fromVariantMap(const QVariantMap& map)
{
    bool applied = false;
    if (map.contains(QStringLiteral("display_name"))) {
        displayName = map.value(QStringLiteral("display_name")).toString();
        applied = true;
    }
    if (map.contains(QStringLiteral("inheritable"))) {
        const QVariant value = map.value(QStringLiteral("inheritable"));
        // Null means no override; otherwise a nonzero integer is true and zero is false.
        inheritable = value.isNull()     ? InheritableUnset
            : basic::plainInteger(value) ? InheritableTrue
                                         : InheritableFalse;
        applied = true;
    }
    return applied;
}

QVariant PropertyTypeOverwritableData::getInheritableSqlValue() const
{
    if (inheritable == InheritableUnset)
        return QVariant(QVariant::Int);
    return inheritable == InheritableTrue ? 1 : 0;
}

QVariantMap PropertyTypeData::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map = PropertyTypeOverwritableData::toVariantMap(excludeKeys);
    map.insert(QStringLiteral("name"), name);
    map.insert(QStringLiteral("datatype"), model::dataTypeToString(datatype));
    map.insert(QStringLiteral("unit_code"), unit);
    // Splitting an empty text would give a list with one empty entry, hence the separate case. A
    // text "a;b" becomes the list a, b, which fromVariantMap joins again with the same ';'.
    const QString domainText = model::domainsToString(domains);
    map.insert(QStringLiteral("domains"),
        domainText.isEmpty() ? QStringList() : domainText.split(QLatin1Char(';')));
    // The base class has already removed its own excluded keys; this pass removes those inserted
    // since.
    for (const QString& key : excludeKeys)
        map.remove(key);
    return map;
}

bool PropertyTypeData::fromVariantMap(const QVariantMap& map)
{
    bool applied = PropertyTypeOverwritableData::fromVariantMap(map);
    if (map.contains(QStringLiteral("name"))) {
        name = map.value(QStringLiteral("name")).toString();
        applied = true;
    }
    if (map.contains(QStringLiteral("datatype"))) {
        datatype = model::stringToDataType(map.value(QStringLiteral("datatype")).toString());
        applied = true;
    }
    if (map.contains(QStringLiteral("unit_code"))) {
        unit = map.value(QStringLiteral("unit_code")).toString();
        applied = true;
    }
    if (map.contains(QStringLiteral("domains"))) {
        domains = model::domainsFromString(
            map.value(QStringLiteral("domains")).toStringList().join(QLatin1Char(';')));
        applied = true;
    }
    return applied;
}

bool PropertyTypeData::isValid() const
{
    // Stricter than the entry's check in one point: the inheritable flag must be set, as a type
    // has no further default to fall back on.
    return !name.isEmpty() && datatype != 0 && inheritable != InheritableUnset;
}

PropertyTypeRecord2::PropertyTypeRecord2(
    const QUuid& scopeRecId, int recId, const PropertyTypeData& typeData)
    : RecID(recId)
    , ScopeRecID(scopeRecId)
    , data(typeData)
{
}

QVariantMap PropertyTypeRecord2::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map {{QStringLiteral("recid"), RecID},
        {QStringLiteral("scope_recid"), recIdText(ScopeRecID)},
        {QStringLiteral("created_on"), CreatedOn}, {QStringLiteral("created_by"), CreatedBy},
        {QStringLiteral("updated_on"), UpdatedOn}, {QStringLiteral("updated_by"), UpdatedBy},
        {QStringLiteral("propertytype_data"), data.toVariantMap(excludeKeys)}};
    // The excluded keys act on both levels: "name" disappears from the nested type data, "recid"
    // from this map.
    for (const QString& key : excludeKeys)
        map.remove(key);
    return map;
}

bool PropertyTypeRecord2::fromVariantMap(const QVariantMap& map)
{
    bool applied = false;
    if (map.contains(QStringLiteral("recid"))) {
        RecID = basic::plainInteger(map.value(QStringLiteral("recid")));
        applied = true;
    }
    if (map.contains(QStringLiteral("scope_recid"))) {
        ScopeRecID = recIdFromText(map.value(QStringLiteral("scope_recid")).toString());
        applied = true;
    }
    if (map.contains(QStringLiteral("propertytype_data")))
        applied = data.fromVariantMap(map.value(QStringLiteral("propertytype_data")).toMap())
            || applied;
    // A missing key keeps the present value. These four fields do not count towards applied.
    CreatedOn = map.value(QStringLiteral("created_on"), CreatedOn).toDateTime();
    CreatedBy = map.value(QStringLiteral("created_by"), CreatedBy).toString();
    UpdatedOn = map.value(QStringLiteral("updated_on"), UpdatedOn).toDateTime();
    UpdatedBy = map.value(QStringLiteral("updated_by"), UpdatedBy).toString();
    return applied;
}

ProjectVariantPropertyTypeLinkRecord::ProjectVariantPropertyTypeLinkRecord(
    const QUuid& variantRecId, int propertyTypeRecId, bool deleted)
    : ProjectVariantRecID(variantRecId)
    , PropertyTypeRecID(propertyTypeRecId)
    , IsDeleted(deleted)
{
}

} // namespace domainRdbms
