#pragma once

#include <model/propertytype.h>
#include <model/uniquenames.h>

#include <basic/tablemodel.h>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace model {

class IGlobalProject;
class IProperty;

// One project-wide property: a typed value with who made it and when, and a description.
class PropertyRecord
{
public:
    // Registers (name, dataType) when it is not registered yet (not inheritable) and creates
    // the value from the variant; the value is null when the type cannot make one.
    PropertyRecord(const QString& name, int dataType, int domainMask, const QVariant& value,
        const QString& unit);
    PropertyRecord(const PropertyRecord&) = delete;
    PropertyRecord& operator=(const PropertyRecord&) = delete;
    virtual ~PropertyRecord();

    IProperty* getValue() const { return m_value; }
    // Takes the value over and deletes the one held before.
    void setValue(IProperty* value);
    // "name##xs:type" of the value's type; empty without a value.
    QString getKeyString() const;
    // The name of the value's type; empty without a value.
    QString getName() const;

    const QDateTime& getCreated() const { return m_created; }
    void setCreated(const QDateTime& created) { m_created = created; }
    const QString& getCreatedBy() const { return m_createdBy; }
    void setCreatedBy(const QString& user) { m_createdBy = user; }
    const QDateTime& getUpdated() const { return m_updated; }
    void setUpdated(const QDateTime& updated) { m_updated = updated; }
    const QString& getUpdatedBy() const { return m_updatedBy; }
    void setUpdatedBy(const QString& user) { m_updatedBy = user; }
    // Stamps a change by the current user now.
    void markUpdated();
    const QString& getDescription() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }

private:
    IProperty* m_value = nullptr;
    QDateTime m_created;
    QString m_createdBy;
    QDateTime m_updated;
    QString m_updatedBy;
    QString m_description;
};

// The table of the project-wide properties that the application-wide project answers after its
// own project information. It owns its records.
class PropertyModel : public basic::TableModel
{
    Q_OBJECT

public:
    explicit PropertyModel(IGlobalProject* globalProject, QObject* parent = nullptr);
    ~PropertyModel() override;

    enum Column {
        ColumnName = 0,
        ColumnDataType = 1,
        ColumnValue = 2,
        ColumnUnit = 3,
        ColumnDescription = 4
    };

    PropertyRecord* findRecord(const QString& name, int dataType) const;
    // The record's value, kept by the record; null without a record of the key.
    IProperty* findValue(const QString& name, int dataType) const;
    // The keys of all records, in key-text order.
    QList<PropertyTypeKey> getPropertyKeys() const;
    // Takes the record over; ignored without a record or a value. It does not look for a
    // record of the same key: callers make names unique first.
    void addRecord(PropertyRecord* record);
    // Deletes a record of this table; other records are left alone.
    void removeRecord(PropertyRecord* record);
    // A record of a unique name made from the given one, stamped with the current user; the
    // row of the new record, or -1 when the datatype has no values.
    int addNewProperty(const QString& name, int dataType);
    // A "newProperty" of xs:string.
    int addDefaultProperty();
    // For scripts: sets the value of the record, or makes a record. False for the project
    // information the application-wide project answers itself, and when no value can be made.
    bool setPropertyValue(const QString& name, int dataType, const QVariant& value);
    // For scripts: nothing happens without a record of the key.
    void deleteProperty(const QString& name, int dataType);
    void clearRecords();
    // The name, or name~(2), name~(3), ... whichever no record has yet.
    QString makeUniquePropertyName(const QString& name) const;
    // Null outside the rows.
    PropertyRecord* recordAt(int row) const;
    // Invalid outside the rows.
    QModelIndex indexOfRow(int row, int column) const;
    IGlobalProject* getGlobalProject() const { return m_globalProject; }
    // The records in table order under "PropertyRecordList", one map of texts each; an empty
    // map without records.
    QVariantMap toVariantMap() const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Edit role only. Renames and datatype changes that would give a key in use are refused
    // with dataError; a value that cannot be made for the new type leaves the record as it was.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_records.size(); }
    QString itemText(int i) const override;

signals:
    // A rename or datatype change would give the key text of a property in use.
    void dataError(const QModelIndex& index, const QString& keyText);

private:
    // Gives the record the type of the new key; false (and dataError) when the key is in use,
    // false when no value can be made for it.
    bool changeKey(const QModelIndex& index, PropertyRecord* record, const PropertyTypeKey& key);
    bool isKeyInUse(const PropertyTypeKey& key) const;
    // Takes the record out of the index and of the names. When another record has the same
    // key (addRecord allows it), the index then finds that one.
    void unindex(const PropertyRecord* record);
    // Announces a cell of a shown row; hidden rows have no index.
    void announceCell(PropertyRecord* record, int column);

    QList<PropertyRecord*> m_records;
    QMap<QString, PropertyRecord*> m_index;
    UniqueNames m_names;
    IGlobalProject* m_globalProject;
};

} // namespace model
