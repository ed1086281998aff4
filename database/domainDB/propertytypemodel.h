#pragma once

#include <domainDB/propertytyperecord.h>

#include <basic/errorcode.h>
#include <basic/tablemodel.h>

#include <QList>
#include <QModelIndexList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace domainDB {

// The property types of the open property database, one record per row of PropertyTypes that
// is not marked deleted, as a table model. It is the only writer of that table; every type it
// loads or creates is also registered in the process-wide type registry. Works only through
// the named connection and does nothing while that is not open.
class DataBasePropertyTypeModel : public basic::TableModel
{
    Q_OBJECT

public:
    enum Column {
        ColumnName,
        ColumnDisplayName,
        ColumnDatatype,
        ColumnDomains,
        ColumnUnit,
        ColumnLocked,
        ColumnLockedBy
    };

    explicit DataBasePropertyTypeModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QStringList& headerLabels() const override { return m_columnLabels; }
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_items.size(); }
    QString itemText(int) const override { return QString(); }

    const QString& connectionName() const { return m_connectionName; }
    void setConnectionName(const QString& name) { m_connectionName = name; }

    // Reloads the records; `keepActive` keeps the active flags by id (new ids come in inactive).
    void updateFromDataBase(bool keepActive);
    void clear();
    // The row of the name and datatype; status -1 without an open connection.
    DataBasePropertyTypeRecord readRecord(const QString& name, int datatype, int& status);
    DataBasePropertyTypeRecord recordAt(int row) const;
    DataBasePropertyTypeRecord recordAt(const QModelIndex& index) const;
    DataBasePropertyTypeRecord recordById(int id) const;
    int indexOfKey(const QString& keyText) const;
    int indexOfPropertyType(const QString& name, int datatype) const;
    bool hasPropertyType(const QString& name, int datatype) const;
    QList<DataBasePropertyTypeRecord> recordsForDomains(int mask) const;
    int domainMask() const;
    QList<int> activeTypeIds() const;
    void setActiveTypes(const QSet<int>& ids);
    void activateAllTypes();
    // Whether the database is a checked-out local copy.
    bool isLocalCopy() const;
    QList<DataBasePropertyTypeRecord> unlockedRecords();

    // Finds or creates a type. Status 0, -1 no open connection, -2 a new type in a local copy,
    // -3 the domains of an existing type could not be widened.
    DataBasePropertyTypeRecord createPropertyType(const QString& name, int datatype,
        const QString& unitCode, bool& created, int domains, int& status, bool inheritable);
    // 1 created, 2 found, -1 failed.
    basic::ErrorCode addPropertyType(
        const QString& name, int datatype, const QString& unitCode, int domains, bool inheritable);
    bool setDomains(DataBasePropertyTypeRecord& record, int mask);
    void lockPropertyTypes(
        const QList<DataBasePropertyTypeRecord>& records, const QString& lockedBy, int& result);
    void unlockPropertyTypes(const QList<DataBasePropertyTypeRecord>& records, int& result);
    void unlockAll(int& result);
    // The number of value rows of the unlocked types among the ids that were deleted; -1 when a
    // statement failed.
    int deleteValuesOfTypes(const QString& table, const QList<int>& ids);

signals:
    void propertyTypeCreated();
    void propertyTypeDeleted();
    void propertyTypeNameChanged();

public slots:
    // False when a statement failed; the failure has been shown.
    bool deletePropertyTypes(const QModelIndexList& indexes, uint& deleted);
    bool deletePropertyTypesByIndex(const QList<int>& rows, uint& deleted);
    bool deletePropertyTypesByKey(const QStringList& keys, uint& deleted);

private:
    QSqlDatabase openConnection() const;
    void append(const DataBasePropertyTypeRecord& record, int row = -1);
    void updateLocks(const QList<DataBasePropertyTypeRecord>& records, const QDateTime& locked,
        const QString& lockedBy, int& result, bool unlocking);

    QList<DataBasePropertyTypeRecord> m_items;
    QSet<QString> m_typeKeys;
    QString m_connectionName;
    int m_maxTypeId = -1;
    QStringList m_columnLabels;
};

} // namespace domainDB
