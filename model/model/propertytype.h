#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

class QColor;

namespace model {

// Datatypes of property values. Their texts ("xs:double", ...) stand in every property file,
// placeholder and script, and in key texts.
enum eDataType : int {
    DataTypeUndefined = -1,
    // A datatype text in a file that names none of the others; the values stay text.
    DataTypeUnknown = 0,
    DataTypeVoid = 1,
    DataTypeString = 2,
    DataTypeLong = 3,
    DataTypeInt = 4,
    DataTypeDouble = 5,
    DataTypeFloat = 6,
    DataTypeBoolean = 7,
    DataTypeDate = 8,
    DataTypeDateTime = 9,
    DataTypeID = 10,
    DataTypeIDREF = 11,
    DataTypeAnyURI = 12,
};

// Exact, case-sensitive; any text that names no datatype gives DataTypeUnknown.
int stringToDataType(const QString& text);
// "void", "xs:string", ...; "datatype_undefined" for -1 and "datatype_unknown" for codes
// without a text.
QString dataTypeToString(int dataType);
// The translated name shown to users ("Floating point number (double)", ...).
QString dataTypeToDisplayString(int dataType);
// xs:long, xs:int, xs:double and xs:float.
bool isNumericDataType(int dataType);
// xs:string, xs:boolean, xs:date, xs:dateTime, xs:ID, xs:IDREF and xs:anyURI.
bool isTextualDataType(int dataType);
// Whether the value converts to a double.
bool isNumber(const QVariant& value);
// Whether the value is held as a flag or a number, not as a text that may spell one (or a
// formula).
bool isPlainNumber(const QVariant& value);
// The neutral value of a datatype: an empty text, false, the date-time of time value 0, or
// int 0.
QVariant defaultValueForDataType(int dataType);

// The identity of a property type: a name and a datatype. Its key text is the name, "##" and
// the datatype text ("Height##xs:double"). The control character U+001A never stays in a name.
class PropertyTypeKey
{
public:
    // An empty name and DataTypeUndefined.
    PropertyTypeKey();
    PropertyTypeKey(const QString& name, int dataType);

    const QString& getName() const { return m_name; }
    int getDataType() const { return m_dataType; }
    void setName(const QString& name);
    void setDataType(int dataType) { m_dataType = dataType; }

    // A name and a datatype other than DataTypeUndefined.
    bool isValid() const;
    QString toString() const;

    bool operator==(const PropertyTypeKey& other) const;
    bool operator!=(const PropertyTypeKey& other) const { return !(*this == other); }

    static QString makeKeyString(const QString& name, int dataType);
    // The same text for a lookup, in a buffer of the calling thread that keeps its memory: it
    // stays valid until the thread's next call.
    static const QString& lookupKeyString(const QString& name, int dataType);
    // Key texts are split at their last "##", as names may contain "##" themselves.
    static QString nameFromKeyString(const QString& keyText);
    // Without any "##" the datatype part is the text from its second character on.
    static int dataTypeFromKeyString(const QString& keyText);
    // An empty text gives the default key.
    static PropertyTypeKey fromString(const QString& keyText);

private:
    QString m_name;
    int m_dataType = DataTypeUndefined;
};

uint qHash(const PropertyTypeKey& key, uint seed = 0);

class IProperty;

// The description of a property type. The process-wide registry holds one instance per key
// text, the registered instance; every other PropertyType is a value copy whose setters also
// reach the registered instance. Property values point at registered instances, which count
// them: an instance lives while it is registered or a value points at it.
class PropertyType
{
public:
    // Key ("undefined", DataTypeUndefined), no domains, inheritable; not registered.
    PropertyType();
    // Sets the fields and registers the type (without a datatype text).
    PropertyType(int dataType, const QString& name, int domainMask, const QString& unit,
        bool inheritable, bool registrationFlag);
    // A type of DataTypeUnknown with the datatype text found in a file; registers it.
    PropertyType(const QString& name, int domainMask, const QString& unit, bool inheritable,
        const QString& dataTypeText);

    const PropertyTypeKey& getKey() const { return m_key; }
    const QString& getName() const { return m_key.getName(); }
    int getDataType() const { return m_key.getDataType(); }
    // Made once with the key: every value stored or listed asks for it.
    const QString& getKeyString() const { return m_keyText; }
    // The display name, or the name when no display name is set.
    const QString& getDisplayName() const;
    bool hasEmptyDisplayName() const { return m_displayName.isEmpty(); }
    // A unit code of the unit catalogue, or empty.
    const QString& getUnit() const { return m_unit; }
    // For DataTypeUnknown, the datatype text read from the file; empty otherwise.
    const QString& getDataTypeText() const { return m_dataTypeText; }
    // The IFC type that imported values of the type were read with: the defined type of a
    // single value ("IfcThermodynamicTemperatureMeasure") or the entity of a quantity
    // ("IfcQuantityArea"); empty when unknown.
    const QString& getIfcType() const { return m_ifcType; }
    // The IFC property set or element quantity that imported values of the type came from, as
    // the file names it ("Set:With:Colons" for the type "Set:With:Colons:Width"); empty when
    // unknown. The name alone cannot tell a colon of the set from one of the property's own
    // name.
    const QString& getIfcSet() const { return m_ifcSet; }
    // The domain bits of the projects that use the type.
    int getDomainMask() const { return m_domainMask; }
    // Whether objects inherit values of the type from their parents.
    bool isInheritable() const { return m_inheritable; }
    bool getRegistrationFlag() const { return m_registrationFlag; }
    bool isValid() const { return m_key.isValid(); }
    // How many values point at this instance; a copy of a type starts with none.
    int getValueCount() const { return m_values.count; }

    // Changes since the project's type file was written; cleared when it is written.
    bool isModified() const { return m_modified; }
    void setModified();
    void clearModified();
    // Whether a project's type file supplied the display name. Acts on this instance only.
    bool isUpdated() const { return m_updated; }
    void setUpdated() { m_updated = true; }
    void clearUpdated() { m_updated = false; }

    // A change marks this copy and the registered instance modified; the registered instance
    // takes the value in any case.
    void setDisplayName(const QString& displayName);
    void setUnit(const QString& unit);
    void setInheritable(bool inheritable);
    // Here and on the registered instance, without marking anything modified.
    void setIfcType(const QString& ifcType);
    void setIfcSet(const QString& ifcSet);
    void addDomains(int domainMask);
    void removeDomains(int domainMask);

    // New values of this type, owned by the caller. Numeric datatypes turn a text beginning
    // with "=" into their source variant (number 0, the text as formula); DataTypeUnknown
    // keeps the text; void, undefined and unknown codes give null.
    IProperty* createProperty(const QVariant& value);
    // The colour variant of the datatype, without formula handling: the first colour is the
    // text colour, the second the background. Null for DataTypeUnknown, void and unknown codes.
    IProperty* createColorProperty(
        const QVariant& value, const QColor& first, const QColor& second);
    IProperty* createUnknownProperty(const QString& text);
    // Registers (name, dataType) and creates the value on the registered instance. A type whose
    // values are measured in another unit keeps its unit; the new value then has its own.
    static IProperty* createTypedProperty(const QString& name, int dataType, int domainMask,
        const QString& unit, bool inheritable, const QVariant& value);
    // For datatype texts that file readers do not know: registers (name, DataTypeUnknown) with
    // the text and keeps the value text as it is.
    static IProperty* createPropertyFromText(const QString& name, const QString& dataTypeText,
        int domainMask, const QString& unit, bool inheritable, const QString& valueText);

    // Registry. registerType merges into an existing registration: the unit and the
    // inheritable flag of the last registration win, domain bits are added.
    static PropertyType* registerType(const QString& name, int dataType, int domainMask,
        const QString& unit, bool inheritable, const QString& dataTypeText);
    static PropertyType* lookup(const QString& keyText);
    static PropertyType* lookupByKey(const PropertyTypeKey& key);
    static PropertyType* lookupByName(const QString& name, int dataType);
    static QHash<QString, PropertyType*> getRegistry();
    // Deletes every registered type without domains that no value points at.
    static void purgeUnusedTypes();
    static void clearAllModified();
    static void clearAllUpdated();

private:
    friend class IProperty;
    friend class ValueSlot;

    struct ValueCount
    {
        ValueCount() = default;
        ValueCount(const ValueCount&) { }
        ValueCount& operator=(const ValueCount&) { return *this; }
        int count = 0;
    };

    static QString unitToRegister(const QString& name, int dataType, const QString& unit);
    static IProperty* withOwnUnit(IProperty* value, const QString& typeUnit, const QString& unit);

    PropertyType* registeredInstance() const;
    void attachValue() { ++m_values.count; }
    // An instance that a reset took out of the registry goes with its last value.
    void detachValue();

    ValueCount m_values;
    PropertyTypeKey m_key;
    QString m_keyText;
    QString m_displayName;
    QString m_unit;
    QString m_dataTypeText;
    QString m_ifcType;
    QString m_ifcSet;
    int m_domainMask = 0;
    bool m_inheritable = true;
    bool m_registrationFlag = false;
    bool m_modified = false;
    bool m_updated = false;
};

// The active and equal-check marks that the property-type table of a project keeps per key
// text. That table puts itself here for the length of a sort; without it every type counts
// as active and unmarked.
class IPropertyTypeMarks
{
public:
    virtual bool isActive(const QString& keyText) const = 0;
    virtual bool isEqualCheck(const QString& keyText) const = 0;

protected:
    ~IPropertyTypeMarks() = default;
};

void setPropertyTypeSortMarks(const IPropertyTypeMarks* marks);

// Sort orders of property-type tables: strict weak orders over keys. Orders that read the
// registered types put keys without a registered type last, ordered by key text, in both
// directions.
bool lessByDataType(const PropertyTypeKey& a, const PropertyTypeKey& b);
bool greaterByDataType(const PropertyTypeKey& a, const PropertyTypeKey& b);
// Ascending puts inactive types first.
bool lessByActive(const PropertyTypeKey& a, const PropertyTypeKey& b);
bool greaterByActive(const PropertyTypeKey& a, const PropertyTypeKey& b);
// Ascending puts unmarked types first.
bool lessByEqualCheck(const PropertyTypeKey& a, const PropertyTypeKey& b);
bool greaterByEqualCheck(const PropertyTypeKey& a, const PropertyTypeKey& b);
bool lessByUnit(const PropertyTypeKey& a, const PropertyTypeKey& b);
bool greaterByUnit(const PropertyTypeKey& a, const PropertyTypeKey& b);
// By the domain-list texts of the registered domain masks ("all", "building", ...).
bool lessByDomain(const PropertyTypeKey& a, const PropertyTypeKey& b);
bool greaterByDomain(const PropertyTypeKey& a, const PropertyTypeKey& b);
bool lessByDisplayName(const PropertyTypeKey& a, const PropertyTypeKey& b);
bool greaterByDisplayName(const PropertyTypeKey& a, const PropertyTypeKey& b);

// Vocabularies that travel with property values in files.
// 0 "unchanged", 1 "changed", 2 "updated", other "unknown"; translated.
QString changeStateToString(int state);
// 1 "not stored", 2 "File", 3 "Database", 4 "external", 5 "Url", other "undefined";
// translated.
QString storageKindToString(int kind);
// 1 "FF", 2 "FS", 3 "SF", 4 "SS", other "unknown".
QString linkTypeToString(int linkType);
// 1 "%", 10 "min", 11 "h", 12 "d", 13 "w", 14 "mon", other "undefined".
QString lagUnitToString(int unit);
// "%" exactly, the other texts in any case; -1 for any other text.
int stringToLagUnit(const QString& text);
// "%", "min", "h", "d", "w", "mon".
QStringList lagUnitTexts();

} // namespace model
