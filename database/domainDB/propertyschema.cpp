/*
 * Brings the property database on an open connection up to the expected set of tables and lists
 * the names of those tables. updatePropertySchema builds one SchemaUpdate, which reads the
 * existing table names once and then goes through fixed steps that create what is absent. A failed
 * step does not stop the later ones, and the first error text is the one kept. The history
 * triggers refer to the value tables, so these are made first. propertySchemaTables runs the same
 * steps on an SQLite database in memory, so a table added to run() enters the name list by itself.
 */
#include "propertyschema.h"

#include <db/connectiondata.h>
#include <db/sqlhelpers.h>

#include <basic/errorcode.h>

#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace domainDB {

namespace {

// Ends the column list that valueSuffix opens, so it starts with a comma and closes the
// parenthesis.
const QString ValueColumnsSuffix = QStringLiteral(
    ", Created datetime, CreatedBy varchar(255), Updated datetime, UpdatedBy varchar(255) )");
const QString DeletedSuffix = QStringLiteral(
    " ( RecIndex INTEGER, TypeID INTEGER, Deleted datetime, DeletedBy varchar(255), ObjIndex "
    "INTEGER )");

// Describes one trigger that saves the old value of an updated property row in PropertyHistory.
struct History
{
    const char* trigger;
    const char* table;
    // Has to exist under this name both in the value table and in PropertyHistory, because the
    // trigger text uses it on both sides.
    const char* column;
};

// A new value table needs an entry here and its value column in the list in updateHistory;
// otherwise its updates leave no history.
const History Histories[] = {
    {"WriteHistoryString", "PropertyString", "sValue"},
    {"WriteHistoryDouble", "PropertyDouble", "dValue"},
    {"WriteHistoryLong", "PropertyLong", "lValue"},
    {"WriteHistoryBool", "PropertyBool", "bValue"},
    {"WriteHistoryDate", "PropertyDate", "dateValue"},
    {"WriteHistoryDateTime", "PropertyDateTime", "dtValue"},
    {"WriteHistoryURI", "PropertyURI", "uValue"},
};

const char* const DeletedTables[] = {"PropertyDoubleDel", "PropertyStringDel", "PropertyBoolDel",
    "PropertyLongDel", "PropertyURIDel", "PropertyDateTimeDel", "PropertyDateDel"};

// For "dValue REAL NOT NULL" the result is " ( Id INTEGER primary key, ObjIndex INTEGER, TypeID
// INTEGER, dValue REAL NOT NULL, Created datetime, ..." up to the closing parenthesis, ready to
// follow a table name.
QString valueSuffix(const QString& valueColumn)
{
    return QStringLiteral(" ( Id INTEGER primary key, ObjIndex INTEGER, TypeID INTEGER, ")
        + valueColumn + ValueColumnsSuffix;
}

// SQLite runs the trigger once per changed row and offers the previous values as old. The history
// row therefore carries the old value with the time and user of that old value, not of the new
// one. Only one value column is filled; the other six stay null.
QString sqliteTrigger(const History& history)
{
    const QString column = QLatin1String(history.column);
    return QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 BEGIN "
                          "  INSERT INTO PropertyHistory ( RecId, ObjIndex, TypeId, %3, Updated, "
                          "UpdatedBy)"
                          "  VALUES ( old.Id, old.ObjIndex, old.TypeId, old.%3, old.Updated, "
                          "old.UpdatedBy ); END")
        .arg(QLatin1String(history.trigger), QLatin1String(history.table), column);
}

// SQL Server runs a trigger once per statement and has no BEFORE triggers, so the previous rows
// come from its deleted table. Selecting from it covers updates of many rows: one UPDATE of 50
// rows fires once and writes 50 history rows.
QString sqlServerTrigger(const History& history)
{
    return QStringLiteral(
        "CREATE TRIGGER %1 ON dbo.%2 AFTER UPDATE AS  BEGIN "
        "  INSERT INTO PropertyHistory ( RecId, ObjIndex, TypeId, %3, Updated, "
        "UpdatedBy)"
        "  SELECT Id, ObjIndex, TypeId, %3, Updated, UpdatedBy FROM deleted; END;")
        .arg(QLatin1String(history.trigger), QLatin1String(history.table),
            QLatin1String(history.column));
}

// Carries the connection, the table names found at the start and the first error through one pass
// of run(). The connection has to be open when the object is made, because the constructor already
// reads the names.
class SchemaUpdate
{
public:
    SchemaUpdate(QSqlDatabase connection, int triggerDbType)
        : m_connection(connection)
        , m_triggerDbType(triggerDbType)
        , m_tables(connection.tables())
    {
    }

    void run()
    {
        createMissing(QStringLiteral("ObjID_ObjIndex"),
            QStringLiteral(" ( Id INTEGER primary key, ObjID varchar(255), ObjIndex INTEGER, "
                           "UserDefinedID varchar(255) )"));
        createMissingColumns(QStringLiteral("Translation"),
            {QStringLiteral("Id        INTEGER primary key"), QStringLiteral("TypeID    INTEGER"),
                QStringLiteral("Lang      varchar(5)"), QStringLiteral("Tr        varchar(255)")});
        createMissing(QStringLiteral("PropertyGroups"),
            QStringLiteral(
                " ( Id INTEGER primary key, Name varchar(255), Annotation varchar(255) )"));
        createMissing(QStringLiteral("PropertyType_Group"),
            QStringLiteral(" ( Id INTEGER primary key, PropertyTypeID INTEGER, PropertyGroupID "
                           "INTEGER )"));
        updatePropertyTypes();
        createMissing(QStringLiteral("ConfigurationData"),
            QStringLiteral(
                " ( Id INTEGER primary key, Attribute varchar(255), sValue varchar(255) )"));
        createMissing(
            QStringLiteral("PropertyDouble"), valueSuffix(QStringLiteral("dValue REAL NOT NULL")));
        createMissingColumns(QStringLiteral("PropertyString"),
            {QStringLiteral("Id        INTEGER primary key"), QStringLiteral("ObjIndex  INTEGER"),
                QStringLiteral("TypeID    INTEGER"), QStringLiteral("sValue    varchar(255)"),
                QStringLiteral("Created   datetime"), QStringLiteral("CreatedBy varchar(255)"),
                QStringLiteral("Updated   datetime"), QStringLiteral("UpdatedBy varchar(255)")});
        createMissing(
            QStringLiteral("PropertyBool"), valueSuffix(QStringLiteral("bValue bit NOT NULL")));
        createMissing(
            QStringLiteral("PropertyLong"), valueSuffix(QStringLiteral("lValue INTEGER NOT NULL")));
        createMissing(
            QStringLiteral("PropertyURI"), valueSuffix(QStringLiteral("uValue varchar(255)")));
        createMissing(
            QStringLiteral("PropertyDateTime"), valueSuffix(QStringLiteral("dtValue datetime")));
        createMissing(
            QStringLiteral("PropertyDate"), valueSuffix(QStringLiteral("dateValue varchar(10)")));
        // Has to follow the value tables, since a trigger cannot be created on a table that does
        // not exist.
        updateHistory();
        for (const char* table : DeletedTables)
            updateDeletedTable(QLatin1String(table));
        createMissingStatement(QStringLiteral("zrtResourceItem"),
            QStringLiteral("CREATE TABLE zrtResourceItem ( RecID varchar(255), ResourceID "
                           "varchar(255), Name varchar(255), ResourceType varchar(255), "
                           "ProjectRecID varchar(255), CreatedOn datetime, IsDeleted INTEGER )"));
        createMissingStatement(QStringLiteral("zrtResourceLocationHistory"),
            QStringLiteral("CREATE TABLE zrtResourceLocationHistory ( RecID varchar(255), "
                           "ResourceItemRecID varchar(255), GPSLongitude REAL, GPSLatitude REAL, "
                           "Height REAL, Rotation REAL, ResourceTimeStamp datetime, CreatedOn "
                           "datetime )"));
    }

    // Answers from the list read in the constructor, so a table created during run() is still
    // reported as absent.
    bool has(const QString& table) const { return m_tables.contains(table, Qt::CaseSensitive); }

    // The first failure, empty while every statement succeeded.
    const QString& error() const { return m_error; }
    bool failed() const { return m_failed; }

private:
    // Later errors are dropped because they often follow from the first. The flag is kept apart
    // from the text, so a failure with an empty message still counts.
    void fail(const QString& text)
    {
        if (!m_failed)
            m_error = text;
        m_failed = true;
    }

    // Writes `error` only on failure, as the driver's message followed by the statement in square
    // brackets, and leaves it to the caller whether that counts as a failure.
    bool run(const QString& statement, QString& error)
    {
        QSqlQuery query(m_connection);
        if (query.exec(statement))
            return true;
        error = query.lastError().text() + QStringLiteral(" [") + statement + QLatin1Char(']');
        return false;
    }

    void execute(const QString& statement)
    {
        QString error;
        if (!run(statement, error))
            fail(error);
    }

    // A table that exists in another letter case refuses the statement but is there.
    void createMissingStatement(const QString& table, const QString& statement)
    {
        QString error;
        // The names are read afresh only after a refused statement. If the database holds
        // "propertygroups", has("PropertyGroups") is false and the CREATE may be refused, but the
        // comparison without letter case finds the table and no error is recorded.
        if (!has(table) && !run(statement, error)
            && !m_connection.tables().contains(table, Qt::CaseInsensitive))
            fail(error);
    }

    // The suffix is joined directly to the name, so it has to begin with a space.
    void createMissing(const QString& table, const QString& suffix)
    {
        createMissingStatement(table, QStringLiteral("CREATE TABLE ") + table + suffix);
    }

    // Creates a whole table from a list of column definitions. An existing table is left as it is;
    // columns are not compared or added here.
    void createMissingColumns(const QString& table, const QStringList& columns)
    {
        if (has(table))
            return;
        basic::ErrorCode result;
        db::createTable(result, m_connection, table, columns, db::ConnectionData::DbTypeNone);
        if (result.code < 0)
            fail(result.text);
    }

    void addColumn(const QString& table, const QString& column, const QString& type)
    {
        basic::ErrorCode result;
        db::addColumnIfMissing(result, m_connection, table, column, type);
        if (result.code < 0)
            fail(result.text);
    }

    // A new table gets all 13 columns at once, while an existing one gets the nine below where
    // they are absent. A further column has to go into both places, or new and older databases
    // would differ. The property type model selects Locked, LockedBy, Domain and DisplayName, so
    // its queries would fail without them.
    void updatePropertyTypes()
    {
        const QString table = QStringLiteral("PropertyTypes");
        if (!has(table)) {
            createMissing(table,
                QStringLiteral(" ( Id INTEGER primary key, Name varchar(255), DisplayName "
                               "varchar(255), UnitCode varchar(20), Datatype varchar(20), Created "
                               "datetime, CreatedBy varchar(255), Deleted datetime, DeletedBy "
                               "varchar(255), Comment varchar(255), Locked datetime, LockedBy "
                               "varchar(255), Domain varchar(255) )"));
            return;
        }
        const QString datetime = QStringLiteral("datetime");
        const QString text = QStringLiteral("varchar(255)");
        addColumn(table, QStringLiteral("Created"), datetime);
        addColumn(table, QStringLiteral("CreatedBy"), text);
        addColumn(table, QStringLiteral("Deleted"), datetime);
        addColumn(table, QStringLiteral("DeletedBy"), text);
        addColumn(table, QStringLiteral("Comment"), text);
        addColumn(table, QStringLiteral("Locked"), datetime);
        addColumn(table, QStringLiteral("LockedBy"), text);
        addColumn(table, QStringLiteral("Domain"), text);
        addColumn(table, QStringLiteral("DisplayName"), text);
    }

    void updateHistory()
    {
        // An existing history table also ends the work on triggers, which avoids creating the same
        // trigger names a second time.
        if (has(QStringLiteral("PropertyHistory")))
            return;
        createMissingColumns(QStringLiteral("PropertyHistory"),
            {QStringLiteral("RecId      INTEGER"), QStringLiteral("ObjIndex   INTEGER"),
                QStringLiteral("TypeId     INTEGER"), QStringLiteral("sValue     varchar(255)"),
                QStringLiteral("dValue     REAL"), QStringLiteral("lValue     INTEGER"),
                QStringLiteral("bValue     bit"), QStringLiteral("dateValue  varchar(10)"),
                QStringLiteral("dtValue    datetime"), QStringLiteral("uValue     varchar(255)"),
                QStringLiteral("Updated    datetime"), QStringLiteral("UpdatedBy  varchar(255)")});
        for (const History& history : Histories) {
            if (m_triggerDbType == db::ConnectionData::DbTypeSqlite)
                execute(sqliteTrigger(history));
            else if (m_triggerDbType == db::ConnectionData::DbTypeSqlServer)
                execute(sqlServerTrigger(history));
        }
    }

    // New tables already get ObjIndex from DeletedSuffix, so only existing ones need the extra
    // column.
    void updateDeletedTable(const QString& table)
    {
        if (has(table))
            addColumn(table, QStringLiteral("ObjIndex"), QStringLiteral("INTEGER"));
        else
            createMissing(table, DeletedSuffix);
    }

    QSqlDatabase m_connection;
    int m_triggerDbType;
    // Table names as they were before the first step; not refreshed by the steps.
    QStringList m_tables;
    QString m_error;
    bool m_failed = false;
};

} // namespace

// On success `error` is set to an empty text, so an older message of the caller does not survive.
bool updatePropertySchema(QSqlDatabase connection, int triggerDbType, QString* error)
{
    if (!connection.isOpen()) {
        if (error)
            *error = QObject::tr("No database connection.");
        return false;
    }
    SchemaUpdate update(connection, triggerDbType);
    update.run();
    if (error)
        *error = update.error();
    return !update.failed();
}

const QSet<QString>& propertySchemaTables()
{
    // Read from a schema made in memory, so that the list follows the schema.
    static const QSet<QString> names = [] {
        const QString name = QStringLiteral("propertySchemaTables");
        QSet<QString> tables;
        {
            // The inner block makes this handle go out of scope before removeDatabase, which Qt
            // requires: a connection still referenced there is reported as in use.
            QSqlDatabase memory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            memory.setDatabaseName(QStringLiteral(":memory:"));
            if (memory.open()) {
                updatePropertySchema(memory, db::ConnectionData::DbTypeSqlite);
                for (const QString& table : memory.tables(QSql::Tables))
                    tables.insert(table.toLower());
                memory.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return tables;
    }();
    return names;
}

// An empty list gives true. "PROPERTYSTRING" with "Translation" also gives true, while one foreign
// name such as "Orders" makes it false.
bool holdsOnlyPropertyTables(const QStringList& tables)
{
    const QSet<QString>& known = propertySchemaTables();
    return std::all_of(tables.begin(), tables.end(),
        [&known](const QString& table) { return known.contains(table.toLower()); });
}

} // namespace domainDB
