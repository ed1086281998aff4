/*
 * Keeps one registered instance per property type, found by name and datatype, and creates the
 * values that belong to it. Reads and registrations go through registerType and lookupByName,
 * which share a registry by key text and a second index by name that must always change together.
 * The create methods pick a property class from the datatype, settling the unit before they
 * register the type. Setters on a separate instance pass their change on to the registered one,
 * and detachValue decides when a type that left the registry is destroyed. The rest converts
 * datatypes, keys and small code tables to and from text and orders keys for sorting.
 */
#include "propertytype.h"

#include "domainmask.h"
#include "property.h"

#include <basic/singletons.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>

namespace model {

namespace {

// Stripped from names before they enter a key, so two names that differ only in this character
// mean the same type.
const QChar substituteCharacter(0x1a);
// Key texts are split at the last occurrence, so a name may itself contain this separator.
const QString keySeparator = QStringLiteral("##");

// Indexed by datatype minus DataTypeVoid: the order and number of texts must match the consecutive
// constants from DataTypeVoid to DataTypeAnyURI. The texts are also part of every key, so changing
// one changes the keys.
const char* const dataTypeTexts[] = {"void", "xs:string", "xs:long", "xs:int", "xs:double",
    "xs:float", "xs:boolean", "xs:date", "xs:dateTime", "xs:ID", "xs:IDREF", "xs:anyURI"};

QString withoutSubstitutes(const QString& name)
{
    QString cleaned = name;
    cleaned.remove(substituteCharacter);
    return cleaned;
}

// Guards the indexing of dataTypeTexts and of the name index; DataTypeUnknown and
// DataTypeUndefined must fail here.
bool isKnownDataType(int dataType)
{
    return dataType >= DataTypeVoid && dataType <= DataTypeAnyURI;
}

// Instances that a reset took out of the registry while values still pointed at them. Never
// destroyed, as values in static storage may go after it.
QSet<const PropertyType*>& unregistered()
{
    static auto* types = new QSet<const PropertyType*>;
    return *types;
}

// Deletes the instances that no value points at; the others go with their last value.
void releaseTypes(QHash<QString, PropertyType*>& types)
{
    for (PropertyType* type : qAsConst(types)) {
        // A value keeps a plain pointer to its type, so a type still in use is parked in
        // unregistered() and detachValue deletes it when its count falls to zero.
        if (type->getValueCount() > 0)
            unregistered().insert(type);
        else
            delete type;
    }
    // The pointers left in the hash may be dangling by now, so it is emptied before anyone can
    // look one up.
    types.clear();
}

// The registered instances by key text, owned: released when the process ends, too. Those of
// the known datatypes are also found by name, per datatype, for the lookups of value reads.
struct Registry
{
    ~Registry() { releaseTypes(types); }
    QHash<QString, PropertyType*> types;
    // Holds the same pointers as types without owning them, so an entry must go whenever its type
    // leaves that hash.
    QHash<QString, PropertyType*> byName[DataTypeAnyURI - DataTypeVoid + 1];
};

// Built on first use, so types can be registered while other static objects are still being
// initialized.
Registry& registryOwner()
{
    static Registry owner;
    return owner;
}

QHash<QString, PropertyType*>& registry()
{
    return registryOwner().types;
}

// Null for a datatype that is not known.
QHash<QString, PropertyType*>* namesOf(int dataType)
{
    return isKnownDataType(dataType) ? &registryOwner().byName[dataType - DataTypeVoid] : nullptr;
}

// Drops only the pointers; the instances belong to the main hash.
void clearNames()
{
    for (QHash<QString, PropertyType*>& names : registryOwner().byName)
        names.clear();
}

// Answers a reference to the pointer so that callers can also assign it. The marks are borrowed,
// not owned.
const IPropertyTypeMarks*& sortMarks()
{
    static const IPropertyTypeMarks* marks = nullptr;
    return marks;
}

void resetPropertyTypes()
{
    // The name index goes first, as releaseTypes may delete the instances it points at.
    clearNames();
    releaseTypes(registry());
    sortMarks() = nullptr;
}

// Constructed during static initialization, which is how the reset function gets registered
// without an explicit call.
const basic::SingletonResetRegistrar resetRegistrar(&resetPropertyTypes);

// Without marks each key counts as active, so sorting by this criterion leaves all keys equal.
bool isActive(const PropertyTypeKey& key)
{
    return !sortMarks() || sortMarks()->isActive(key.toString());
}

// The opposite default: without marks no key counts as an equal check.
bool isEqualCheck(const PropertyTypeKey& key)
{
    return sortMarks() && sortMarks()->isEqualCheck(key.toString());
}

// Orders keys by a text of their registered types; keys without one go last, by key text.
template <typename Text>
bool lessByRegistered(
    const PropertyTypeKey& a, const PropertyTypeKey& b, bool ascending, const Text& textOf)
{
    const PropertyType* typeA = PropertyType::lookupByKey(a);
    const PropertyType* typeB = PropertyType::lookupByKey(b);
    if (typeA && typeB) {
        const QString textA = textOf(*typeA);
        const QString textB = textOf(*typeB);
        // Descending order swaps the operands instead of negating the result: equal texts must
        // answer false both ways, or std::sort would get an invalid ordering.
        return ascending ? textA < textB : textB < textA;
    }
    // Independent of the direction, so keys without a type stay at the end in descending order
    // too.
    if (typeA || typeB)
        return typeA != nullptr;
    return a.toString() < b.toString();
}

QString unitOf(const PropertyType& type)
{
    return type.getUnit();
}

QString displayNameOf(const PropertyType& type)
{
    return type.getDisplayName();
}

// Sorts by the readable domain text, not by the numeric value of the mask.
QString domainsOf(const PropertyType& type)
{
    return domainsToString(type.getDomainMask());
}

} // namespace

// --- Datatypes -------------------------------------------------------------------------------

int stringToDataType(const QString& text)
{
    // The comparison is exact and case-sensitive: "xs:int" matches at index 3 and gives
    // DataTypeVoid + 3, while "XS:INT" gives DataTypeUnknown.
    for (int dataType = DataTypeVoid; dataType <= DataTypeAnyURI; ++dataType) {
        if (text == QLatin1String(dataTypeTexts[dataType - DataTypeVoid]))
            return dataType;
    }
    return DataTypeUnknown;
}

// The two fallback texts are not in dataTypeTexts, so stringToDataType reads both back as
// DataTypeUnknown.
QString dataTypeToString(int dataType)
{
    if (isKnownDataType(dataType))
        return QString::fromLatin1(dataTypeTexts[dataType - DataTypeVoid]);
    if (dataType == DataTypeUndefined)
        return QStringLiteral("datatype_undefined");
    return QStringLiteral("datatype_unknown");
}

// For display only: the texts are translated and must not be used in keys, which need
// dataTypeToString.
QString dataTypeToDisplayString(int dataType)
{
    switch (dataType) {
    case DataTypeVoid:
        return QString();
    case DataTypeString:
        return QCoreApplication::translate("model", "Text");
    case DataTypeLong:
        return QCoreApplication::translate("model", "Integer number (long)");
    case DataTypeInt:
        return QCoreApplication::translate("model", "Integer number (int)");
    case DataTypeDouble:
        return QCoreApplication::translate("model", "Floating point number (double)");
    case DataTypeFloat:
        return QCoreApplication::translate("model", "Floating point number (float)");
    case DataTypeBoolean:
        return QCoreApplication::translate("model", "True, false");
    case DataTypeDate:
        return QCoreApplication::translate("model", "Date");
    case DataTypeDateTime:
        return QCoreApplication::translate("model", "Date with time");
    case DataTypeID:
        return QCoreApplication::translate("model", "Identifier");
    case DataTypeIDREF:
        return QCoreApplication::translate("model", "Identifier reference");
    case DataTypeAnyURI:
        return QCoreApplication::translate("model", "Link");
    case DataTypeUndefined:
        return QCoreApplication::translate("model", "Undefined");
    default:
        return QCoreApplication::translate("model", "Unknown");
    }
}

// Relies on the order of the constants: long, int, double and float lie side by side.
bool isNumericDataType(int dataType)
{
    return dataType >= DataTypeLong && dataType <= DataTypeFloat;
}

// Covers all known datatypes except void and the numeric ones, so booleans and dates count as
// textual here.
bool isTextualDataType(int dataType)
{
    return dataType == DataTypeString
        || (dataType >= DataTypeBoolean && dataType <= DataTypeAnyURI);
}

// Looks at the type stored in the variant, not at its content: a QString "12" answers false, a
// bool answers true.
bool isPlainNumber(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Unlike isPlainNumber this tries the conversion and reports whether it succeeded; the number
// itself is dropped.
bool isNumber(const QVariant& value)
{
    bool ok = false;
    basic::plainNumber(value, &ok);
    return ok;
}

QVariant defaultValueForDataType(int dataType)
{
    switch (dataType) {
    case DataTypeString:
    case DataTypeID:
    case DataTypeIDREF:
    case DataTypeAnyURI:
        return QString();
    case DataTypeBoolean:
        return false;
    case DataTypeDate:
    case DataTypeDateTime:
        // The start of the Unix epoch expressed in local time, so the clock time shown depends on
        // the time zone. Pure dates get a QDateTime as well.
        return QDateTime::fromSecsSinceEpoch(0, Qt::LocalTime);
    default:
        // An int zero for all numeric datatypes, and also for void, unknown and undefined ones.
        return 0;
    }
}

// --- PropertyTypeKey -------------------------------------------------------------------------

PropertyTypeKey::PropertyTypeKey() = default;

// Cleaning the name here and in setName keeps the rule that m_name holds no substitutes, on which
// toString, the comparison and lookupByKey rely.
PropertyTypeKey::PropertyTypeKey(const QString& name, int dataType)
    : m_name(withoutSubstitutes(name))
    , m_dataType(dataType)
{
}

void PropertyTypeKey::setName(const QString& name)
{
    m_name = withoutSubstitutes(name);
}

// An unknown datatype is still valid as long as there is a name; only an undefined one is
// rejected.
bool PropertyTypeKey::isValid() const
{
    return m_dataType != DataTypeUndefined && !m_name.isEmpty();
}

QString PropertyTypeKey::toString() const
{
    // The name holds no substitutes.
    return makeKeyString(m_name, m_dataType);
}

bool PropertyTypeKey::operator==(const PropertyTypeKey& other) const
{
    return this == &other || (m_dataType == other.m_dataType && m_name == other.m_name);
}

// For the name "Width" and DataTypeDouble the key is "Width##xs:double". The first branch also
// serves unknown datatypes, which have no entry in the text table.
QString PropertyTypeKey::makeKeyString(const QString& name, int dataType)
{
    // Built in one allocation: the lookups of every value read make keys.
    if (!isKnownDataType(dataType) || name.contains(substituteCharacter))
        return withoutSubstitutes(name) + keySeparator + dataTypeToString(dataType);
    const QLatin1String type(dataTypeTexts[dataType - DataTypeVoid]);
    QString key;
    key.reserve(name.size() + keySeparator.size() + type.size());
    key.append(name).append(keySeparator).append(type);
    return key;
}

// The reference points at a buffer that the next call on the same thread overwrites, so use it at
// once or copy it. lookupByName passes it straight to the hash.
const QString& PropertyTypeKey::lookupKeyString(const QString& name, int dataType)
{
    // Every value read looks its type up, by a key made here without an allocation.
    thread_local QString key;
    if (!isKnownDataType(dataType) || name.contains(substituteCharacter)) {
        key = makeKeyString(name, dataType);
        return key;
    }
    // Sets the length to zero but keeps the allocated memory; clear() would give it up and cost an
    // allocation on each call.
    key.resize(0);
    key.append(name).append(keySeparator);
    key.append(QLatin1String(dataTypeTexts[dataType - DataTypeVoid]));
    return key;
}

// "A##B##xs:int" gives "A##B", and a text without separator is taken as the name as a whole.
QString PropertyTypeKey::nameFromKeyString(const QString& keyText)
{
    const int separator = keyText.lastIndexOf(keySeparator);
    return separator < 0 ? keyText : keyText.left(separator);
}

// In "Width##xs:double" the separator is at 5, so the datatype part starts at 7 and reads
// "xs:double".
int PropertyTypeKey::dataTypeFromKeyString(const QString& keyText)
{
    // Without a separator the search answers -1, so the datatype part starts at position 1.
    return stringToDataType(keyText.mid(keyText.lastIndexOf(keySeparator) + keySeparator.size()));
}

PropertyTypeKey PropertyTypeKey::fromString(const QString& keyText)
{
    // An empty text gives the default key, not a key with an empty name and an unknown datatype.
    if (keyText.isEmpty())
        return PropertyTypeKey();
    return PropertyTypeKey(nameFromKeyString(keyText), dataTypeFromKeyString(keyText));
}

// Uses just the two fields that operator== compares, so equal keys hash equally. Mixing in the
// datatype separates types that share a name.
uint qHash(const PropertyTypeKey& key, uint seed)
{
    return qHash(key.getName(), seed) ^ uint(key.getDataType());
}

// --- PropertyType ----------------------------------------------------------------------------

PropertyType::PropertyType()
    : m_key(QStringLiteral("undefined"), DataTypeUndefined)
    , m_keyText(m_key.toString())
{
}

PropertyType::PropertyType(int dataType, const QString& name, int domainMask, const QString& unit,
    bool inheritable, bool registrationFlag)
    : m_key(name, dataType)
    , m_keyText(m_key.toString())
    , m_unit(unit)
    , m_domainMask(domainMask)
    , m_inheritable(inheritable)
    , m_registrationFlag(registrationFlag)
{
    // The object under construction does not enter the registry itself: registerType finds or
    // creates a separate instance there, and the setters later pass changes on to it.
    registerType(name, dataType, domainMask, unit, inheritable, QString());
}

PropertyType::PropertyType(const QString& name, int domainMask, const QString& unit,
    bool inheritable, const QString& dataTypeText)
    : m_key(name, DataTypeUnknown)
    , m_keyText(m_key.toString())
    , m_unit(unit)
    , m_dataTypeText(dataTypeText)
    , m_domainMask(domainMask)
    , m_inheritable(inheritable)
{
    // The datatype stays DataTypeUnknown, while the text that named it is kept beside it. An
    // already registered instance keeps the datatype text it has.
    registerType(name, DataTypeUnknown, domainMask, unit, inheritable, dataTypeText);
}

// The reference points into this instance and ends with it, or with the next change of the name.
const QString& PropertyType::getDisplayName() const
{
    return m_displayName.isEmpty() ? m_key.getName() : m_displayName;
}

void PropertyType::detachValue()
{
    // The emptiness test spares the hash lookup in the usual case without parked types. A
    // registered type stays even at count zero; a parked one is deleted here, so the caller must
    // not touch the type afterwards.
    if (--m_values.count == 0 && !unregistered().isEmpty() && unregistered().remove(this))
        delete this;
}

// May answer this very instance, another one, or null once the type was purged or reset.
PropertyType* PropertyType::registeredInstance() const
{
    return lookupByKey(m_key);
}

// Marks both copies, as this instance may be a separate one while clearAllModified reaches only
// registered ones.
void PropertyType::setModified()
{
    m_modified = true;
    if (PropertyType* registered = registeredInstance())
        registered->m_modified = true;
}

void PropertyType::clearModified()
{
    m_modified = false;
    if (PropertyType* registered = registeredInstance())
        registered->m_modified = false;
}

// Hands the change to the registered instance, which is itself registered: one level.
// NOLINTNEXTLINE(misc-no-recursion)
void PropertyType::setDisplayName(const QString& displayName)
{
    if (m_displayName != displayName) {
        m_displayName = displayName;
        setModified();
    }
    // Runs even if this instance did not change, because the registered one may still hold another
    // name. The recursion ends there, since its registered instance is itself.
    PropertyType* registered = registeredInstance();
    if (registered && registered != this)
        registered->setDisplayName(displayName);
}

// Hands the change to the registered instance, which is itself registered: one level.
// NOLINTNEXTLINE(misc-no-recursion)
void PropertyType::setUnit(const QString& unit)
{
    if (m_unit != unit) {
        m_unit = unit;
        setModified();
    }
    PropertyType* registered = registeredInstance();
    if (registered && registered != this)
        registered->setUnit(unit);
}

// Hands the change to the registered instance, which is itself registered: one level.
// NOLINTNEXTLINE(misc-no-recursion)
void PropertyType::setInheritable(bool inheritable)
{
    if (m_inheritable != inheritable) {
        m_inheritable = inheritable;
        setModified();
    }
    PropertyType* registered = registeredInstance();
    if (registered && registered != this)
        registered->setInheritable(inheritable);
}

// Passes the value on like the setters above, but leaves the modified flag alone.
void PropertyType::setIfcType(const QString& ifcType)
{
    m_ifcType = ifcType;
    PropertyType* registered = registeredInstance();
    if (registered && registered != this)
        registered->m_ifcType = ifcType;
}

void PropertyType::setIfcSet(const QString& ifcSet)
{
    m_ifcSet = ifcSet;
    PropertyType* registered = registeredInstance();
    if (registered && registered != this)
        registered->m_ifcSet = ifcSet;
}

// Only adds bits: a mask of 4 with 3 added becomes 7, and bits already set stay.
void PropertyType::addDomains(int domainMask)
{
    m_domainMask |= domainMask;
    PropertyType* registered = registeredInstance();
    if (registered && registered != this)
        registered->m_domainMask |= domainMask;
}

void PropertyType::removeDomains(int domainMask)
{
    // A mask of 6 without 2 becomes 4. Once the mask is 0, purgeUnusedTypes may delete the type,
    // provided that no value points at it.
    m_domainMask &= ~domainMask;
    PropertyType* registered = registeredInstance();
    if (registered && registered != this)
        registered->m_domainMask &= ~domainMask;
}

// Answers null for void and undefined datatypes, so callers must check. For the numeric datatypes,
// a text starting with "=" creates the class that keeps the source: "=2*3" gives the number 0 and
// the source "=2*3".
IProperty* PropertyType::createProperty(const QVariant& value)
{
    // Numbers and flags never spell a formula: their text is made only where a value keeps it.
    const bool plainNumber = isPlainNumber(value);
    // A lambda, so that the text is made only in the numeric cases that ask for it.
    const auto formula
        = [&] { return !plainNumber && value.toString().startsWith(QLatin1Char('=')); };
    const auto source = [&](auto* property) -> IProperty* {
        property->setSource(value.toString());
        return property;
    };
    switch (getDataType()) {
    case DataTypeUnknown:
        return new PropertyUnknownType(value.toString(), this);
    case DataTypeString:
        return new PropertyString(value.toString(), this);
    case DataTypeLong:
        return formula() ? source(new PropertyLongSource(0, this))
                         : new PropertyLong(basic::plainLong(value), this);
    case DataTypeInt:
        return formula() ? source(new PropertyIntSource(0, this))
                         : new PropertyInt(basic::plainInteger(value), this);
    case DataTypeDouble:
        return formula() ? source(new PropertyDoubleSource(0.0, this))
                         : new PropertyDouble(basic::plainNumber(value), this);
    case DataTypeFloat:
        return formula() ? source(new PropertyFloatSource(0.0f, this))
                         : new PropertyFloat(basic::plainFloat(value), this);
    case DataTypeBoolean:
        return new PropertyBool(value.toBool(), this);
    case DataTypeDate:
        return new PropertyDate(dateOfValue(value), this);
    case DataTypeDateTime:
        return new PropertyDateTime(value.toDateTime(), this);
    case DataTypeID:
        return new PropertyID(value.toString(), this);
    case DataTypeIDREF:
        return new PropertyIDREF(value.toString(), this);
    case DataTypeAnyURI:
        return new PropertyURI(value.toString(), this);
    default:
        return nullptr;
    }
}

// Unlike createProperty this answers null for DataTypeUnknown too, and it does not look for
// formulas.
IProperty* PropertyType::createColorProperty(
    const QVariant& value, const QColor& first, const QColor& second)
{
    IProperty* property = nullptr;
    switch (getDataType()) {
    case DataTypeString:
        property = new PropertyStringColor(value.toString(), this);
        break;
    case DataTypeLong:
        property = new PropertyLongColor(basic::plainLong(value), this);
        break;
    case DataTypeInt:
        property = new PropertyIntColor(basic::plainInteger(value), this);
        break;
    case DataTypeDouble:
        property = new PropertyDoubleColor(basic::plainNumber(value), this);
        break;
    case DataTypeFloat:
        property = new PropertyFloatColor(basic::plainFloat(value), this);
        break;
    case DataTypeBoolean:
        property = new PropertyBoolColor(value.toBool(), this);
        break;
    case DataTypeDate:
        property = new PropertyDateColor(dateOfValue(value), this);
        break;
    case DataTypeDateTime:
        property = new PropertyDateTimeColor(value.toDateTime(), this);
        break;
    case DataTypeID:
        property = new PropertyIDColor(value.toString(), this);
        break;
    case DataTypeIDREF:
        property = new PropertyIDREFColor(value.toString(), this);
        break;
    case DataTypeAnyURI:
        property = new PropertyURIColor(value.toString(), this);
        break;
    default:
        return nullptr;
    }
    // Datatypes without a colour class have returned already, so property is not null here. Note
    // the mapping: first goes to setColor2, second to setColor.
    property->setColor2(first);
    property->setColor(second);
    return property;
}

// Ignores the datatype of this type and keeps the text unconverted.
IProperty* PropertyType::createUnknownProperty(const QString& text)
{
    return new PropertyUnknownType(text, this);
}

IProperty* PropertyType::createTypedProperty(const QString& name, int dataType, int domainMask,
    const QString& unit, bool inheritable, const QVariant& value)
{
    // Must run before registerType, which overwrites the unit of a known type. If "Width" has
    // values in "mm" and one in "m" arrives, the type stays at "mm" and the new value gets "m"
    // itself.
    const QString typeUnit = unitToRegister(name, dataType, unit);
    return withOwnUnit(registerType(name, dataType, domainMask, typeUnit, inheritable, QString())
                           ->createProperty(value),
        typeUnit, unit);
}

IProperty* PropertyType::createPropertyFromText(const QString& name, const QString& dataTypeText,
    int domainMask, const QString& unit, bool inheritable, const QString& valueText)
{
    const QString typeUnit = unitToRegister(name, DataTypeUnknown, unit);
    return withOwnUnit(
        registerType(name, DataTypeUnknown, domainMask, typeUnit, inheritable, dataTypeText)
            ->createUnknownProperty(valueText),
        typeUnit, unit);
}

QString PropertyType::unitToRegister(const QString& name, int dataType, const QString& unit)
{
    // Values already measured in the type's unit keep showing it: a value in another unit
    // carries that unit itself, a value without one shows the type's.
    const PropertyType* known = lookupByName(name, dataType);
    // A type without values or without a unit has nothing to preserve and takes the new unit.
    if (known && known->getValueCount() > 0 && !known->getUnit().isEmpty())
        return known->getUnit();
    return unit;
}

IProperty* PropertyType::withOwnUnit(IProperty* value, const QString& typeUnit, const QString& unit)
{
    // The value is null for datatypes that createProperty does not support. An empty unit is
    // passed on as well if the type's unit is not empty.
    if (value && unit != typeUnit)
        value->setUnit(unit);
    return value;
}

PropertyType* PropertyType::registerType(const QString& name, int dataType, int domainMask,
    const QString& unit, bool inheritable, const QString& dataTypeText)
{
    // Readers register the type of every value they read: a known type is found by its name,
    // without making its key text.
    if (PropertyType* registered = lookupByName(name, dataType)) {
        // The latest registration wins for unit and inheritance, while domains only accumulate.
        // Display name and datatype text stay as they are.
        registered->m_unit = unit;
        registered->m_inheritable = inheritable;
        registered->m_domainMask |= domainMask;
        return registered;
    }
    // Uses the default constructor on purpose: the others call registerType, which would not find
    // the type yet and recurse without end.
    auto* type = new PropertyType;
    type->m_key = PropertyTypeKey(name, dataType);
    type->m_keyText = type->m_key.toString();
    type->m_unit = unit;
    type->m_domainMask = domainMask;
    type->m_inheritable = inheritable;
    type->m_dataTypeText = dataTypeText;
    // From here on the registry owns the instance; callers get a pointer they must not delete.
    registry().insert(type->m_keyText, type);
    // Indexed by the cleaned name from the key, not by the argument, because lookupByName searches
    // this index only with names free of substitutes.
    if (QHash<QString, PropertyType*>* names = namesOf(dataType))
        names->insert(type->m_key.getName(), type);
    return type;
}

// Expects the exact form that toString makes and answers null if no such type is registered.
PropertyType* PropertyType::lookup(const QString& keyText)
{
    return registry().value(keyText);
}

PropertyType* PropertyType::lookupByKey(const PropertyTypeKey& key)
{
    // The key's name holds no substitutes.
    return lookupByName(key.getName(), key.getDataType());
}

PropertyType* PropertyType::lookupByName(const QString& name, int dataType)
{
    QHash<QString, PropertyType*>* names = namesOf(dataType);
    // Unknown datatypes have no name index, and a name with substitutes would miss its cleaned
    // entry; both take the way over the full key text.
    if (!names || name.contains(substituteCharacter))
        return registry().value(PropertyTypeKey::lookupKeyString(name, dataType));
    return names->value(name);
}

// The copy is a snapshot of the hash, not of the types: its pointers still belong to the registry
// and dangle after a purge or reset deletes them.
QHash<QString, PropertyType*> PropertyType::getRegistry()
{
    return registry();
}

void PropertyType::purgeUnusedTypes()
{
    for (auto it = registry().begin(); it != registry().end();) {
        // Values still point at a type whose last domain went: it stays until none does.
        if (it.value()->m_domainMask == 0 && it.value()->m_values.count == 0) {
            // The index entry must go before the delete, as its name is read from the type itself.
            if (QHash<QString, PropertyType*>* names = namesOf(it.value()->m_key.getDataType()))
                names->remove(it.value()->m_key.getName());
            delete it.value();
            // Continues with the iterator that erase answers, since the erased one is no longer
            // valid.
            it = registry().erase(it);
        } else {
            ++it;
        }
    }
}

void PropertyType::clearAllModified()
{
    // The const view avoids a deep copy of the hash while a caller still holds a copy from
    // getRegistry. Separate instances outside the registry keep their flag.
    for (PropertyType* type : qAsConst(registry()))
        type->m_modified = false;
}

void PropertyType::clearAllUpdated()
{
    for (PropertyType* type : qAsConst(registry()))
        type->m_updated = false;
}

// --- Sort orders -----------------------------------------------------------------------------

void setPropertyTypeSortMarks(const IPropertyTypeMarks* marks)
{
    // The marks must stay alive until they are replaced, set to null or dropped by the reset, as
    // each comparison by them reads through this pointer.
    sortMarks() = marks;
}

bool lessByDataType(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    // Orders by text, not by constant: "xs:boolean" comes before "xs:string", and
    // "datatype_unknown" before both.
    return dataTypeToString(a.getDataType()) < dataTypeToString(b.getDataType());
}

bool greaterByDataType(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    // Swapping the arguments reverses the order and still answers false for equal keys.
    return lessByDataType(b, a);
}

bool lessByActive(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    // Inactive keys come first; two keys with the same state are equal.
    return !isActive(a) && isActive(b);
}

bool greaterByActive(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    return lessByActive(b, a);
}

bool lessByEqualCheck(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    // Keys without the mark come first, so the greater variant brings the marked ones to the top.
    return !isEqualCheck(a) && isEqualCheck(b);
}

bool greaterByEqualCheck(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    return lessByEqualCheck(b, a);
}

bool lessByUnit(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    return lessByRegistered(a, b, true, unitOf);
}

bool greaterByUnit(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    return lessByRegistered(a, b, false, unitOf);
}

bool lessByDomain(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    return lessByRegistered(a, b, true, domainsOf);
}

bool greaterByDomain(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    return lessByRegistered(a, b, false, domainsOf);
}

bool lessByDisplayName(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    // Compares the shown name, which is the key's name where no display name is set.
    return lessByRegistered(a, b, true, displayNameOf);
}

bool greaterByDisplayName(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    return lessByRegistered(a, b, false, displayNameOf);
}

// --- Vocabularies ----------------------------------------------------------------------------

QString changeStateToString(int state)
{
    switch (state) {
    case 0:
        return QCoreApplication::translate("model", "unchanged");
    case 1:
        return QCoreApplication::translate("model", "changed");
    case 2:
        return QCoreApplication::translate("model", "updated");
    default:
        return QCoreApplication::translate("model", "unknown");
    }
}

// Codes outside 1 to 5, including 0, give the translated "undefined".
QString storageKindToString(int kind)
{
    switch (kind) {
    case 1:
        return QCoreApplication::translate("model", "not stored");
    case 2:
        return QCoreApplication::translate("model", "File");
    case 3:
        return QCoreApplication::translate("model", "Database");
    case 4:
        return QCoreApplication::translate("model", "external");
    case 5:
        return QCoreApplication::translate("model", "Url");
    default:
        return QCoreApplication::translate("model", "undefined");
    }
}

// These abbreviations are fixed and not translated, unlike the texts above.
QString linkTypeToString(int linkType)
{
    switch (linkType) {
    case 1:
        return QStringLiteral("FF");
    case 2:
        return QStringLiteral("FS");
    case 3:
        return QStringLiteral("SF");
    case 4:
        return QStringLiteral("SS");
    default:
        return QStringLiteral("unknown");
    }
}

namespace {

// One row ties a code to its text, so both conversions and the list of texts stay in step.
struct LagUnit
{
    int code;
    const char* text;
};

// The codes have a gap between 1 and 10, so they are searched for and not used as an index.
const LagUnit lagUnits[] = {{1, "%"}, {10, "min"}, {11, "h"}, {12, "d"}, {13, "w"}, {14, "mon"}};

} // namespace

QString lagUnitToString(int unit)
{
    for (const LagUnit& lagUnit : lagUnits) {
        if (lagUnit.code == unit)
            return QString::fromLatin1(lagUnit.text);
    }
    return QStringLiteral("undefined");
}

// Case is ignored for the letter units, so "MIN" gives 10 and "Mon" gives 14. Any other text gives
// -1, including the "undefined" that lagUnitToString answers for unknown codes.
int stringToLagUnit(const QString& text)
{
    if (text == QLatin1String("%"))
        return 1;
    for (const LagUnit& lagUnit : lagUnits) {
        // The percent sign was answered above, so its row is skipped.
        if (lagUnit.code != 1
            && text.compare(QLatin1String(lagUnit.text), Qt::CaseInsensitive) == 0)
            return lagUnit.code;
    }
    return -1;
}

// The texts come in table order, so a position in the list is not the unit's code: "h" is at 2 but
// has code 11.
QStringList lagUnitTexts()
{
    QStringList texts;
    for (const LagUnit& lagUnit : lagUnits)
        texts << QString::fromLatin1(lagUnit.text);
    return texts;
}

} // namespace model
