#pragma once

#include <model/propertytype.h>

#include <basic/tablemodel.h>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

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
    // "name##xs:type" of the value's type; empty without a value.
    QString getKeyString() const;

    const QDateTime& getCreated() const { return m_created; }
    const QString& getCreatedBy() const { return m_createdBy; }
    void setCreatedBy(const QString& user) { m_createdBy = user; }
    const QString& getDescription() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }

private:
    IProperty* m_value = nullptr;
    QDateTime m_created;
    QString m_createdBy;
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

    PropertyRecord* findRecord(const QString& name, int dataType) const;
    // The record's value, kept by the record; null without a record of the key.
    IProperty* findValue(const QString& name, int dataType) const;
    // The keys of all records, in key-text order.
    QList<PropertyTypeKey> getPropertyKeys() const;
    // Takes the record over; ignored without a record or a value. It does not look for a
    // record of the same key: callers make names unique first.
    void addRecord(PropertyRecord* record);
    void clearRecords();
    // Null outside the rows.
    PropertyRecord* recordAt(int row) const;
    IGlobalProject* getGlobalProject() const { return m_globalProject; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_records.size(); }
    QString itemText(int i) const override;

private:
    QList<PropertyRecord*> m_records;
    QMap<QString, PropertyRecord*> m_index;
    IGlobalProject* m_globalProject;
};

} // namespace model
