#pragma once

#include <domainRdbms/records.h>

#include <basic/serializable.h>

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QVariant>

namespace domainRdbms {

// The key text of a property type: the name, "##" and the xs: type name.
QString makePropertyTypeKey(const QString& name, int datatype);
// The name of a key text: what stands before the first "##".
QString nameFromKeyText(const QString& keyText);
// The datatype of a key text: of what stands after the last "##"; 0 when unknown.
int datatypeFromKeyText(const QString& keyText);

class PropertyTypeEntry;
// Orders two entries by the xs: names of their datatypes.
bool compareByDatatypeText(const PropertyTypeEntry& a, const PropertyTypeEntry& b);

// One property type of the server as the model holds it: the type row with what the current
// project variant gives it through its link row.
class PropertyTypeEntry
{
public:
    explicit PropertyTypeEntry(const QUuid& scopeRecId = QUuid(), bool linked = false);

    bool operator==(const PropertyTypeEntry& other) const;
    bool operator!=(const PropertyTypeEntry& other) const { return !(*this == other); }

    QString getKey() const { return makePropertyTypeKey(name, datatype); }
    QString getDatatypeText() const;
    bool isValid() const;
    void setDisplayNameDefault(const QString& text);
    // An empty text or the default display name store no variant display name.
    void setDisplayName(const QString& text);
    // A value equal to the inheritable default stores none (2).
    void setInherit(int value);
    QString getEffectiveDisplayName() const;
    bool getEffectiveInherit() const { return inherit == 2 ? inheritDefault : inherit == 1; }
    // Setting it also clears linked and active.
    void setDeleted(bool value);
    void setLinked(bool value);
    // Registers the type in the global property-type registry and marks it linked and active.
    void registerModelType();

    int recId = -1;
    QUuid scopeRecId;
    QString name;
    QString unit;
    int datatype = 0;
    int domains = 0;
    QString displayNameDefault;
    QString displayName;
    bool inheritDefault = true;
    int inherit = 2;
    int origin = 0;
    bool deleted = false;
    bool linked = false;
    bool active = false;
    QDateTime createdOn;
    QString createdBy;
    QDateTime updatedOn;
    QString updatedBy;
};

// What a project variant may override of a property type: its display name (null for none)
// and its inheritable flag (unset, false or true).
class PropertyTypeOverwritableData : public basic::ISerializable
{
public:
    enum Inheritable { InheritableFalse = 0, InheritableTrue = 1, InheritableUnset = 2 };

    virtual ~PropertyTypeOverwritableData() = default;
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;
    // 0, 1, or a null value when unset.
    QVariant getInheritableSqlValue() const;

    QString displayName;
    int inheritable = InheritableUnset;
};

class PropertyTypeData : public PropertyTypeOverwritableData
{
public:
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;
    bool isValid() const;
    QString getKey() const { return makePropertyTypeKey(name, datatype); }

    QString name;
    int datatype = 0;
    // A null text for no unit.
    QString unit = QStringLiteral("");
    int domains = 0;
};

class PropertyTypeRecord2 : public basic::ISerializable
{
public:
    PropertyTypeRecord2(const QUuid& scopeRecId = QUuid(), int recId = -1,
        const PropertyTypeData& data = PropertyTypeData());
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;

    int RecID;
    QUuid ScopeRecID;
    PropertyTypeData data;
    bool IsDeleted = false;
    QDateTime CreatedOn;
    QString CreatedBy;
    QDateTime UpdatedOn;
    QString UpdatedBy;
};

class PropertyTypeGroupRecord : public IRecord
{
public:
    QString Name;
    QString Description;
};

struct PropertyTypeGroupLinkRecord
{
    int PropertyTypeRecID = -1;
    QUuid GroupRecID;
    QDateTime CreatedOn;
    QString CreatedBy;
    QDateTime UpdatedOn;
    QString UpdatedBy;
    bool IsDeleted = false;
};

struct ProjectVariantPropertyTypeLinkRecord
{
    ProjectVariantPropertyTypeLinkRecord(
        const QUuid& variantRecId = QUuid(), int propertyTypeRecId = -1, bool deleted = false);

    QUuid ProjectVariantRecID;
    int PropertyTypeRecID;
    PropertyTypeOverwritableData overrides;
    bool IsDeleted;
    QDateTime CreatedOn;
    QString CreatedBy;
    QDateTime UpdatedOn;
    QString UpdatedBy;
};

} // namespace domainRdbms
