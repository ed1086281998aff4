#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace domainDB {
class DataBaseModel;
}

namespace domainBim {

class AutomationBase;

// One lookup table of a mapping file: the name of its key column (the header line's first
// field), the names of its value columns (the other fields) and, per key, the converted values
// of its line in column order.
struct MappingTable
{
    QString name;
    QString keyColumn;
    QStringList columns;
    QHash<QString, QVector<QVariant>> rows;
};

// The lookup tables that automation rules read as "velmarMap", loaded from ";"-separated text
// files: line 1 the field names, line 2 their datatypes ("xs:string", "xs:double", ...), then
// one line per key. A table can be written into the project's property database instead.
class MappingAPI : public QObject
{
    Q_OBJECT

public:
    explicit MappingAPI(AutomationBase* owner, QObject* parent = nullptr);
    ~MappingAPI() override;

    // Loads folder/fileName as the table `tableName`; a missing or unreadable file loads
    // nothing. Without a database the table is kept here, replacing one of the same name.
    // With one it is written into the database table of that name ("clear" empties the table
    // first, "replace" replaces the rows of the same key, any other mode only inserts) and
    // not kept. False when nothing was loaded or the database write failed or was refused:
    // table and column names must be plain identifiers. Error lines go to the owner's output.
    bool loadCsvTable(const QString& folder, const QString& fileName, const QString& tableName,
        const QString& mode, domainDB::DataBaseModel* database);
    void clear();
    // Null when no table has the name.
    const MappingTable* table(const QString& name) const;

public slots:
    // The value in value column `column` (0 is the file's second field) of the key's row;
    // invalid for an unknown table, key or column.
    QVariant getValueByColumnIndex(const QString& mappingName, const QString& key, int column);
    // The same for the first value column of that exact name.
    QVariant getValueByColumnName(
        const QString& mappingName, const QString& key, const QString& columnName);

private:
    bool writeToDatabase(const MappingTable& table, const QStringList& dataTypeNames,
        const QString& mode, domainDB::DataBaseModel* database);
    void reportError(const QString& text) const;

    AutomationBase* m_owner;
    QHash<QString, MappingTable> m_tables;
};

} // namespace domainBim
