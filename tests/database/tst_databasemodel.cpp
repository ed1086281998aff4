/*
 * Runs Qt Test cases against the property database model and the property type model it hands out,
 * mostly on throwaway SQLite databases in memory or in a temporary folder. The cases act through
 * the models and then check the outcome with raw SQL, either over the model's own connection or
 * over a second one registered under a shared name. Qt keeps connections in a global registry, so
 * handles and queries on that second connection live in an inner block that ends before the name
 * is removed. Both test classes reset the singletons before and after each test, so state held
 * outside the database does not carry over.
 */
#include <domainDB/databasemodel.h>
#include <domainDB/propertyschema.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QColor>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>
#include <QtTest>

using db::ConnectionData;
using domainDB::DataBaseModel;
using domainDB::DataBasePropertyTypeModel;

namespace {

// Registry name shared by the cases that open a connection of their own. Each of them removes it
// at the end, because adding a connection under a name still in use replaces the earlier one.
const QString SchemaConnection = QStringLiteral("schemaTest");

// Gives the column names in table order, so a comparison also checks where added columns ended up.
// A table that does not exist has an empty record and yields an empty list.
QStringList columnsOf(const QSqlDatabase& connection, const QString& table)
{
    QStringList names;
    const QSqlRecord record = connection.record(table);
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    return names;
}

// Reads the first column of the first row. A statement that fails or returns no row gives -1, so a
// broken query cannot pass for a count of 0.
int count(const QSqlDatabase& connection, const QString& statement)
{
    QSqlQuery query(connection);
    return query.exec(statement) && query.next() ? query.value(0).toInt() : -1;
}

// The connection name set here is a decoy: the model replaces it on opening with one starting with
// "sqliteDB", which opensAndClosesASqliteFile checks.
ConnectionData sqliteFile(const QString& path)
{
    ConnectionData connection;
    connection.setDbType(ConnectionData::DbTypeSqlite);
    connection.FileName = path;
    connection.ConnectionName = QStringLiteral("callerName");
    return connection;
}

// A property database model opened on a new SQLite file in a folder of its own.
struct OpenedDatabase
{
    // The members are initialised before this body runs, so the folder already exists when the
    // path is formed.
    OpenedDatabase()
    {
        model.openDB(result, sqliteFile(folder.filePath(QStringLiteral("p.db"))), false);
    }

    // Declared before the model so that it is destroyed after it: the database file lies in this
    // folder and must outlast the model that has it open.
    testSupport::TempFolder folder;
    DataBaseModel model {nullptr};
    basic::ErrorCode result;
};

// Keeps the text of each message in order and ignores the percentage, so that a test can compare
// the whole report with a list of lines.
class LineProgress : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines.append(text); }

    QStringList lines;
};

} // namespace

class TestDatabaseModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test function, and around every data row of a
    // data-driven one, so rows of the same test do not share singletons either.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Builds the schema from nothing, repeats the update to show that it can run on a current
    // database, and then exercises one of the triggers.
    void schemaOfAnEmptyDatabase()
    {
        {
            // The handle and the query below must be gone before removeDatabase runs. Otherwise Qt
            // warns that the connection is still in use and its queries stop working.
            QSqlDatabase connection
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SchemaConnection);
            // An in-memory database exists only as long as its connection is open, so there is no
            // file to clean up.
            connection.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(connection.open());
            domainDB::updatePropertySchema(connection, ConnectionData::DbTypeSqlite);
            QCOMPARE(connection.tables().size(), 23);
            // Triggers do not show up in tables(), so they are counted in SQLite's own catalogue.
            QCOMPARE(
                count(connection,
                    QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'")),
                7);
            // The second run finds everything in place and must neither fail nor add tables.
            domainDB::updatePropertySchema(connection, ConnectionData::DbTypeSqlite);
            QCOMPARE(connection.tables().size(), 23);

            QSqlQuery query(connection);
            QVERIFY(query.exec(QStringLiteral(
                "INSERT INTO PropertyLong (Id, ObjIndex, TypeID, lValue, Updated, UpdatedBy) "
                "VALUES (4, 1, 2, 10, '2020-01-01T00:00:00', 'anna')")));
            // Changing 10 to 11 makes a trigger copy the old row into the history: record 4 with
            // the value 10 and the user anna. The history has a column for each kind of value, and
            // the text column stays null for a row that came from PropertyLong.
            QVERIFY(query.exec(QStringLiteral("UPDATE PropertyLong SET lValue = 11 WHERE Id = 4")));
            QVERIFY(query.exec(
                QStringLiteral("SELECT RecId, lValue, UpdatedBy, sValue FROM PropertyHistory")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 4);
            QCOMPARE(query.value(1).toInt(), 10);
            QCOMPARE(query.value(2).toString(), QStringLiteral("anna"));
            QVERIFY(query.value(3).isNull());
        }
        QSqlDatabase::removeDatabase(SchemaConnection);
    }

    // Starts from tables with fewer columns than the current schema has and checks that the update
    // adds the missing ones without losing rows.
    void schemaUpgradesOlderTables()
    {
        {
            QSqlDatabase connection
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SchemaConnection);
            connection.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(connection.open());
            QSqlQuery query(connection);
            query.exec(
                QStringLiteral("CREATE TABLE PropertyTypes ( Id INTEGER primary key, Name "
                               "varchar(255), UnitCode varchar(20), Datatype varchar(20) )"));
            query.exec(QStringLiteral("CREATE TABLE PropertyLongDel ( RecIndex INTEGER, TypeID "
                                      "INTEGER, Deleted datetime, DeletedBy varchar(255) )"));
            // A row stored before the update, used below to show that adding a column keeps
            // existing data.
            query.exec(QStringLiteral("INSERT INTO PropertyLongDel (RecIndex) VALUES (3)"));
            // SQLite compares table names without regard to letter case, so this table occupies
            // the name PropertyDouble.
            query.exec(QStringLiteral("CREATE TABLE propertydouble ( x INTEGER )"));
            domainDB::updatePropertySchema(connection, ConnectionData::DbTypeSqlite);

            // The four columns created above keep their places and the missing ones follow them,
            // as SQLite appends an added column at the end. The comparison therefore depends on
            // the order in which the update adds them.
            QCOMPARE(columnsOf(connection, QStringLiteral("PropertyTypes")),
                QStringList(
                    {"Id", "Name", "UnitCode", "Datatype", "Created", "CreatedBy", "Deleted",
                        "DeletedBy", "Comment", "Locked", "LockedBy", "Domain", "DisplayName"}));
            QCOMPARE(columnsOf(connection, QStringLiteral("PropertyLongDel")).last(),
                QStringLiteral("ObjIndex"));
            // The old row is still there, and the column added to it holds null rather than a
            // default value.
            QVERIFY(
                query.exec(QStringLiteral("SELECT ObjIndex FROM PropertyLongDel")) && query.next());
            QVERIFY(query.value(0).isNull());
            // A table that differs only in letter case blocks its creation silently.
            QVERIFY(!connection.tables().contains(QStringLiteral("PropertyDouble")));
        }
        QSqlDatabase::removeDatabase(SchemaConnection);
    }

    // The update of another connection's schema takes its triggers from the model's own
    // database: none while the model is closed.
    void updatesTheStructureOfANamedConnection()
    {
        {
            QSqlDatabase connection
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SchemaConnection);
            connection.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(connection.open());
            DataBaseModel database(nullptr);
            QVERIFY(!database.isPropertyDatabase(connection));
            // A single table with the right name is enough to be recognised: neither the letter
            // case of the name nor its columns matter, as this one has just a column x.
            QSqlQuery(connection).exec(QStringLiteral("CREATE TABLE propertytypes ( x INTEGER )"));
            QVERIFY(database.isPropertyDatabase(connection));

            ConnectionData record;
            // Only the name is filled in. The model finds the open connection through Qt's
            // registry, so no file name or type is needed.
            record.ConnectionName = SchemaConnection;
            basic::ErrorCode result;
            database.updateDatabaseStructure(result, record);
            QCOMPARE(result.code, 1);
            QVERIFY(connection.tables().contains(QStringLiteral("PropertyHistory")));
            QCOMPARE(
                count(connection,
                    QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'")),
                0);
            // A closed connection does not count as a property database, even though it passed the
            // same check while open.
            connection.close();
            QVERIFY(!database.isPropertyDatabase(connection));
        }
        QSqlDatabase::removeDatabase(SchemaConnection);
    }

    // Follows one file through a whole cycle: create, open a second time, change a setting, close,
    // and read the setting back with a new model.
    void opensAndClosesASqliteFile()
    {
        testSupport::TempFolder folder;
        DataBaseModel database(nullptr);
        QSignalSpy opened(&database, &DataBaseModel::sigDBOpened);
        QSignalSpy removed(&database, &DataBaseModel::sigDBRemoved);
        basic::ErrorCode result;
        // The file does not exist yet. The open creates it and returns 1 although the last
        // argument is false.
        database.openDB(result, sqliteFile(folder.filePath(QStringLiteral("p.db"))), false);
        QCOMPARE(result.code, 1);
        QVERIFY(database.isOpen());
        QCOMPARE(opened.count(), 1);
        const QString name = database.getConnectionData().ConnectionName;
        QVERIFY(name.startsWith(QStringLiteral("sqliteDB")));
        QCOMPARE(database.propertyTypeModel()->connectionName(), name);
        // Passing false keeps Qt from opening the connection during the lookup, so the check below
        // sees the state the model left it in.
        QSqlDatabase connection = QSqlDatabase::database(name, false);
        QVERIFY(database.isValidDatabase(connection));

        basic::ErrorCode again;
        // The model is still open, so the answer is 2, which is distinct from the 1 of a fresh
        // open and from the negative error codes.
        database.openDB(again, database.getConnectionData(), false);
        QCOMPARE(again.code, 2);

        database.setImmediateUpdate(true);
        // Drops the test's own handle first, since closeDB takes the connection out of Qt's
        // registry and a remaining handle would keep it in use.
        connection = QSqlDatabase();
        database.closeDB();
        QVERIFY(!database.isOpen());
        QVERIFY(database.getConnectionData().ConnectionName.isEmpty());
        QCOMPARE(removed.count(), 1);
        QVERIFY(!QSqlDatabase::contains(name));

        DataBaseModel reopened(nullptr);
        // A new model starts without the changed setting in memory, so a true value here must have
        // been written to the file on closing.
        reopened.openDB(result, sqliteFile(folder.filePath(QStringLiteral("p.db"))), false);
        QVERIFY(reopened.isImmediateUpdate());
        QSqlQuery query(QSqlDatabase::database(reopened.getConnectionData().ConnectionName));
        QVERIFY(query.exec(QStringLiteral(
            "SELECT Id, sValue FROM ConfigurationData WHERE Attribute = 'imUpdate'")));
        QVERIFY(query.next());
        // The setting is one row with id 1 and is stored as lower-case text.
        QCOMPARE(query.value(0).toInt(), 1);
        QCOMPARE(query.value(1).toString(), QStringLiteral("true"));
    }

    void refusesOtherTypes()
    {
        DataBaseModel database(nullptr);
        ConnectionData connection;
        connection.setDbType(ConnectionData::DbTypeMySql);
        basic::ErrorCode result;
        // The type is refused before any connection is tried. The code -10 sets this apart from
        // the -1 of a failed open, and the text carries the numeric value of the type.
        database.openDB(result, connection, false);
        QCOMPARE(result.code, -10);
        QCOMPARE(result.text, QStringLiteral("unsupported DB type [4]"));
    }

    void failedSqliteOpenReportsTheError()
    {
        DataBaseModel database(nullptr);
        QSignalSpy errors(&database, &DataBaseModel::sigDBError);
        basic::ErrorCode result;
        // SQLite creates a missing file but not a missing folder, so this open fails whatever the
        // last argument is. The failure is both returned in the result and sent once as a signal.
        database.openDB(result, sqliteFile(QStringLiteral("/nonexistent/folder/p.db")), false);
        QCOMPARE(result.code, -1);
        QVERIFY(result.text.startsWith(QStringLiteral("Could not open database.\n[")));
        QCOMPARE(errors.count(), 1);
    }

    // A second open, even of another file, answers 2 and changes nothing: no second
    // connection, and closing writes the setting into the file that was open.
    void openWhileOpenChangesNothing()
    {
        testSupport::TempFolder folder;
        // Taken before the model exists, so the checks hold whatever other connections are
        // registered at that time.
        const QStringList before = QSqlDatabase::connectionNames();
        {
            DataBaseModel database(nullptr);
            basic::ErrorCode result;
            database.openDB(result, sqliteFile(folder.filePath(QStringLiteral("p.db"))), false);
            QCOMPARE(result.code, 1);
            // A copy of the data of the first open, against which the state after the refused open
            // is compared.
            const ConnectionData open = database.getConnectionData();
            // Created after the first open, so its signal is not counted and any count above 0
            // comes from the second call.
            QSignalSpy opened(&database, &DataBaseModel::sigDBOpened);

            database.openDB(result, sqliteFile(folder.filePath(QStringLiteral("q.db"))), false);
            QCOMPARE(result.code, 2);
            QCOMPARE(opened.count(), 0);
            QCOMPARE(database.getConnectionData().ConnectionName, open.ConnectionName);
            QCOMPARE(database.getConnectionData().FileName, open.FileName);
            QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 1);
            // A completed open would have created this file, as it did with p.db.
            QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("q.db"))));

            // Changed after the refused open: the value has to end up in p.db, which is checked
            // below over a separate connection.
            database.setImmediateUpdate(true);
            database.closeDB();
            // The lists must match name by name, so closing has removed the model's connection and
            // left the others alone.
            QCOMPARE(QSqlDatabase::connectionNames(), before);
        }
        {
            QSqlDatabase check
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SchemaConnection);
            check.setDatabaseName(folder.filePath(QStringLiteral("p.db")));
            QVERIFY(check.open());
            QCOMPARE(count(check,
                         QStringLiteral("SELECT COUNT(*) FROM ConfigurationData WHERE Attribute = "
                                        "'imUpdate' AND sValue = 'true'")),
                1);
        }
        QSqlDatabase::removeDatabase(SchemaConnection);
    }

    void fileOfAnotherKindDoesNotOpen()
    {
        testSupport::TempFolder folder;
        // 15 bytes repeated 100 times make 1500, well over the 100-byte header of an SQLite file.
        // SQLite reads that header on first access and not when the file is opened, so a plain
        // driver open can succeed. The error has to be found before openDB reports success.
        const QByteArray text = QByteArray("not a database\n").repeated(100);
        const QString path = folder.writeFile(QStringLiteral("notes.db"), text);
        DataBaseModel database(nullptr);
        QSignalSpy errors(&database, &DataBaseModel::sigDBError);
        QSignalSpy opened(&database, &DataBaseModel::sigDBOpened);
        basic::ErrorCode result;
        database.openDB(result, sqliteFile(path), false);
        QCOMPARE(result.code, -1);
        QVERIFY2(result.text.startsWith(QStringLiteral("Could not open database.\n[")),
            qPrintable(result.text));
        QVERIFY(!database.isOpen());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(opened.count(), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte for byte the same text: the refused open wrote nothing into the file.
        QCOMPARE(file.readAll(), text);
    }

    // The four combinations of a foreign table and the request to create. Only the empty file with
    // create set opens with 1. A database that holds tables of another program is refused with -1
    // even when asked to be made a property database.
    void fileThatIsNoPropertyDatabaseOpensOnlyWhenAskedToBeMadeOne_data()
    {
        QTest::addColumn<bool>("foreignTable");
        QTest::addColumn<bool>("create");
        QTest::addColumn<int>("code");
        QTest::newRow("empty file") << false << false << -1;
        QTest::newRow("empty file to be made one") << false << true << 1;
        QTest::newRow("database of another program") << true << false << -1;
        QTest::newRow("database of another program to be made one") << true << true << -1;
    }

    void fileThatIsNoPropertyDatabaseOpensOnlyWhenAskedToBeMadeOne()
    {
        QFETCH(bool, foreignTable);
        QFETCH(bool, create);
        QFETCH(int, code);
        testSupport::TempFolder folder;
        // A file of zero bytes is a valid SQLite database without tables, so it passes the format
        // check and is refused or accepted only for its content.
        const QString path = folder.writeFile(QStringLiteral("other.db"), QByteArray());
        if (foreignTable) {
            {
                QSqlDatabase other
                    = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SchemaConnection);
                other.setDatabaseName(path);
                QVERIFY(other.open());
                QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE Invoices (Id int)")));
            }
            QSqlDatabase::removeDatabase(SchemaConnection);
        }
        {
            DataBaseModel database(nullptr);
            basic::ErrorCode result;
            database.openDatabase(result, sqliteFile(path), create);
            QCOMPARE(result.code, code);
            QCOMPARE(database.isOpen(), code == 1);
        }
        {
            // The file is looked at again over a fresh connection once the model is gone, so the
            // check sees what is on disk and not what the model believes.
            QSqlDatabase check
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SchemaConnection);
            check.setDatabaseName(path);
            QVERIFY(check.open());
            const QStringList tables = check.tables();
            // An accepted file has received the schema. A refused one keeps exactly what it had:
            // the Invoices table alone, or no table.
            if (code == 1)
                QVERIFY(tables.contains(QStringLiteral("PropertyTypes")));
            else
                QCOMPARE(tables,
                    foreignTable ? QStringList {QStringLiteral("Invoices")} : QStringList());
        }
        QSqlDatabase::removeDatabase(SchemaConnection);
    }

    // A crafted project file element whose user name would add a driver of its choosing: the
    // driver manager must never be asked to load it.
    void hostileUserNameOfAProjectFileStaysAValue()
    {
        ConnectionData connection;
        // In an ODBC connection string a semicolon ends an entry, so this user name pasted in
        // unquoted would add a DRIVER entry after the user entry.
        QXmlStreamReader reader(
            QStringLiteral("<rdbms type=\"3\" schema=\"0\" srv=\"srv\" db=\"props\" auth=\"2\" "
                           "user=\"sa;DRIVER=/nonexistent/evil.so\"/>"));
        // Moves the reader onto the rdbms element, whose attributes readConnectionXml then takes
        // over.
        reader.readNextStartElement();
        db::readConnectionXml(reader, connection);
        // The element carries no password, so it is set separately, as a caller would after asking
        // for it.
        connection.DbPassword = QStringLiteral("secret");
        DataBaseModel database(nullptr);
        basic::ErrorCode result;
        database.openDB(result, connection, false);
        // The open is expected to fail in any case. What matters is the next check: a driver
        // manager that tried to load the library would name it in its error text.
        QCOMPARE(result.code, -1);
        QVERIFY2(!result.text.contains(QStringLiteral("evil")), qPrintable(result.text));
        QVERIFY(!database.isOpen());
        // A failed open must not leave its connection registered under this name.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("mssqlDB")));
    }

    void readsTheImmediateUpdateSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        // The stored text is trimmed and compared without regard to case, so " TRUE " counts as
        // true. Another word of agreement such as "yes" does not.
        QTest::newRow("true in capitals with blanks") << " TRUE " << true;
        QTest::newRow("yes") << "yes" << false;
    }

    void readsTheImmediateUpdateSetting()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        testSupport::TempFolder folder;
        const QString path = folder.filePath(QStringLiteral("p.db"));
        {
            // Lets a model create the file with its setting row. The block ends this model before
            // the row is edited, so it cannot overwrite the edit on closing.
            DataBaseModel created(nullptr);
            basic::ErrorCode result;
            created.openDB(result, sqliteFile(path), false);
        }
        {
            QSqlDatabase connection
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SchemaConnection);
            connection.setDatabaseName(path);
            QVERIFY(connection.open());
            QSqlQuery query(connection);
            QVERIFY(query.exec(
                QStringLiteral("UPDATE ConfigurationData SET sValue = '%1' WHERE Attribute = "
                               "'imUpdate'")
                    .arg(stored)));
            // An UPDATE that matches no row also succeeds, so this makes sure the setting row
            // existed and was changed.
            QCOMPARE(query.numRowsAffected(), 1);
        }
        QSqlDatabase::removeDatabase(SchemaConnection);
        DataBaseModel database(nullptr);
        // Starts from the opposite value, so the expected one can only come from the file.
        database.setImmediateUpdate(!expected);
        basic::ErrorCode result;
        database.openDB(result, sqliteFile(path), false);
        QCOMPARE(database.isImmediateUpdate(), expected);
    }

    // Every hundredth row is reported, and an empty line ends a report of more than 100 rows.
    void loadsTheObjectIndexMapWithProgress_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("lines");
        // With 250 rows the lines appear at 100 and 200 and an empty one ends the report. With
        // exactly 100 rows there is no output at all, not even for the hundredth row, since the
        // total has to be above 100.
        QTest::newRow("250 rows") << 250
                                  << QStringList({QStringLiteral("Get object index 100"),
                                         QStringLiteral("Get object index 200"), QString()});
        QTest::newRow("100 rows") << 100 << QStringList();
    }

    void loadsTheObjectIndexMapWithProgress()
    {
        QFETCH(int, rows);
        QFETCH(QStringList, lines);
        OpenedDatabase opened;
        DataBaseModel& database = opened.model;
        QSqlDatabase connection
            = QSqlDatabase::database(database.getConnectionData().ConnectionName);
        // One transaction for all inserts, because SQLite would otherwise commit each row to disk
        // separately.
        connection.transaction();
        QSqlQuery query(connection);
        query.prepare(
            QStringLiteral("INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (?, ?, ?)"));
        for (int row = 1; row <= rows; ++row) {
            query.addBindValue(row);
            query.addBindValue(QStringLiteral("object %1").arg(row));
            // The index is ten times the row number, so it cannot be mixed up with the id: object
            // 250 has index 2500.
            query.addBindValue(row * 10);
            QVERIFY(query.exec());
        }
        connection.commit();

        LineProgress progress;
        database.setProgress(&progress);
        database.loadObjectIndexMap();
        QCOMPARE(progress.lines, lines);
        // Empties the table behind the model's back, so the lookup below can be answered only from
        // memory.
        QVERIFY(query.exec(QStringLiteral("DELETE FROM ObjID_ObjIndex")));
        // The whole map is held: no further query.
        QCOMPARE(database.getObjectIndex(QStringLiteral("object %1").arg(rows)), rows * 10);
        // Loading again must not report anything more: the lines stay those of the first load.
        database.loadObjectIndexMap();
        QCOMPARE(progress.lines, lines);
        // The progress object is declared after the database and so is destroyed first. The model
        // must let go of the pointer while it is still valid.
        database.setProgress(nullptr);
    }

    // Fills the type rows and the lookup cache, then checks that closing clears them together with
    // the connection data.
    void closingLeavesNothingLoaded()
    {
        OpenedDatabase opened;
        DataBaseModel& database = opened.model;
        database.propertyTypeModel()->addPropertyType(
            QStringLiteral("Cost"), model::DataTypeDouble, QString(), model::DomainGeometry, true);
        QCOMPARE(database.propertyTypeModel()->rowCount(), 1);
        QCOMPARE(database.getObjectIndex(QStringLiteral("x")), -1);

        database.closeDB();
        QVERIFY(!database.isOpen());
        QVERIFY(database.getConnectionData().FileName.isEmpty());
        QCOMPARE(database.getConnectionData().DbType, 0);
        QCOMPARE(database.rowCount(), 0);
        QCOMPARE(database.propertyTypeModel()->rowCount(), 0);
        QVERIFY(database.propertyTypeModel()->connectionName().isEmpty());
        // With no database open a lookup still answers -1, the same as for an unknown object.
        QCOMPARE(database.getObjectIndex(QStringLiteral("x")), -1);
        // Closing twice is harmless.
        database.closeDB();
    }

    void looksUpObjectIndexesAndTypeIds()
    {
        OpenedDatabase opened;
        DataBaseModel& database = opened.model;
        QSqlDatabase connection
            = QSqlDatabase::database(database.getConnectionData().ConnectionName);
        QSqlQuery query(connection);
        // The doubled quote is SQL for a single one, so the stored id is a'b. Looking it up works
        // only if the model treats the quote as part of the value.
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (1, 'a''b', 7)")));
        QCOMPARE(database.getObjectIndex(QStringLiteral("a'b")), 7);
        QCOMPARE(database.getObjectIndex(QStringLiteral("unknown")), -1);
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (2, 'unknown', 8)")));
        // Remembered as missing: the table is asked once.
        QCOMPARE(database.getObjectIndex(QStringLiteral("unknown")), -1);

        database.propertyTypeModel()->addPropertyType(
            QStringLiteral("Cost"), model::DataTypeDouble, QString(), model::DomainGeometry, true);
        // A type is identified by its name together with its data type: Cost as double has id 1,
        // while Cost as long is unknown and gives -1.
        QCOMPARE(database.getPropertyTypeId(
                     model::PropertyTypeKey(QStringLiteral("Cost"), model::DataTypeDouble)),
            1);
        QCOMPARE(database.getPropertyTypeId(
                     model::PropertyTypeKey(QStringLiteral("Cost"), model::DataTypeLong)),
            -1);
    }
};

// Covers creating, renaming, locking, deleting, loading and sorting of property types. Each case
// opens its own new database, so ids start at 1, and new types appear at the top of the model
// rather than at its end.
class TestPropertyTypeModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void createsTypesWithNewIds()
    {
        OpenedDatabase opened;
        DataBaseModel& database = opened.model;
        DataBasePropertyTypeModel* types = database.propertyTypeModel();

        bool created = false;
        int status = 0;
        auto first = types->createPropertyType(QStringLiteral("Cost"), model::DataTypeDouble,
            QString(), created, model::DomainGeometry, status, true);
        QVERIFY(created);
        QCOMPARE(first.id, 1);
        // An empty unit is replaced by a dash when a type is created. Editing the unit later does
        // not do this, as unitEditsStoreTheTextAsItStands shows.
        QCOMPARE(first.unitCode, QStringLiteral("-"));
        auto second = types->createPropertyType(QStringLiteral("Cost"), model::DataTypeLong,
            QStringLiteral("m"), created, model::DomainGeometry, status, true);
        QCOMPARE(second.id, 2);
        // The same name and data type return the existing record instead of a new one, and the new
        // domain is added to those it had. The created flag is still true from the call before, so
        // the call has to clear it itself.
        auto again = types->createPropertyType(QStringLiteral("Cost"), model::DataTypeDouble,
            QString(), created, model::DomainActivities, status, true);
        QVERIFY(!created);
        QCOMPARE(status, 0);
        QCOMPARE(again.id, 1);
        QCOMPARE(again.domains, model::DomainGeometry | model::DomainActivities);
        QCOMPARE(types->rowCount(), 2);
        QVERIFY(types->hasPropertyType(QStringLiteral("Cost"), model::DataTypeLong));
        // Creating a type also makes it known to the static lookup of PropertyType, which lies
        // outside the database.
        QVERIFY(model::PropertyType::lookupByName(QStringLiteral("Cost"), model::DataTypeLong));

        // addPropertyType reports a type that already exists with the code 2 and leaves it in
        // place.
        QCOMPARE(
            types->addPropertyType(QStringLiteral("Cost"), model::DataTypeLong, QString(), 1, true)
                .code,
            2);
    }

    // Another writer's row with a higher id is never taken for the type just created.
    void createdTypeIsReadBackByItsOwnId()
    {
        OpenedDatabase opened;
        DataBaseModel& database = opened.model;
        DataBasePropertyTypeModel* types = database.propertyTypeModel();
        types->addPropertyType(QStringLiteral("A"), model::DataTypeString, QString(), 1, true);
        QSqlQuery other(QSqlDatabase::database(types->connectionName()));
        // Written straight into the table, so the model has no row for it.
        QVERIFY(other.exec(QStringLiteral("INSERT INTO PropertyTypes (Id, Name, Datatype, Domain) "
                                          "VALUES (50, 'Other', 'xs:long', 'Geometry')")));

        bool created = false;
        int status = 0;
        const auto record = types->createPropertyType(QStringLiteral("B"), model::DataTypeDouble,
            QStringLiteral("m"), created, model::DomainGeometry, status, true);
        QVERIFY(created);
        // The new id follows the 1 of type A although the table already holds 50. Reading back the
        // highest id instead would return the record named Other.
        QCOMPARE(record.id, 2);
        QCOMPARE(record.name, QStringLiteral("B"));
        QCOMPARE(record.datatype, int(model::DataTypeDouble));
        QCOMPARE(types->recordAt(0).name, QStringLiteral("B"));
        QVERIFY(types->hasPropertyType(QStringLiteral("B"), model::DataTypeDouble));
        // Creating a type does not load the rest of the table, so the foreign row stays unknown to
        // the model.
        QVERIFY(!types->hasPropertyType(QStringLiteral("Other"), model::DataTypeLong));
    }

    // A statement that cannot be prepared (here: a column renamed by an older program) is
    // shown with the database's reason.
    void failedStatementsShowTheirReason_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("title");
        // Each row renames a column that just one of the two statements needs: Domain when a type
        // is created, DeletedBy when one is marked as deleted. The title tells which operation
        // raised the prompt.
        QTest::newRow("create") << "Domain" << false << "Create Property Type";
        QTest::newRow("delete") << "DeletedBy" << true << "Delete Property Types";
    }

    void failedStatementsShowTheirReason()
    {
        QFETCH(QString, column);
        QFETCH(bool, deleting);
        QFETCH(QString, title);
        // Records the prompts in place of showing them, so the test does not wait for an answer
        // and can read their titles and texts.
        testSupport::ScopedPrompts prompts;
        OpenedDatabase opened;
        DataBaseModel& database = opened.model;
        DataBasePropertyTypeModel* types = database.propertyTypeModel();
        // Added while the table is still intact, so that there is a row to delete and a count to
        // compare afterwards.
        types->addPropertyType(QStringLiteral("A"), model::DataTypeString, QString(), 1, true);
        QSqlQuery query(QSqlDatabase::database(types->connectionName()));
        // Both places take the same argument, for example "Domain TO OldDomain".
        QVERIFY(query.exec(
            QStringLiteral("ALTER TABLE PropertyTypes RENAME COLUMN %1 TO Old%1").arg(column)));

        uint deleted = 0;
        if (deleting)
            types->deletePropertyTypesByIndex({0}, deleted);
        else
            QCOMPARE(types
                         ->addPropertyType(
                             QStringLiteral("B"), model::DataTypeString, QString(), 1, true)
                         .code,
                -1);
        // Comparing the whole list also shows that the failure is reported once and not a second
        // time by a caller.
        QCOMPARE(prompts.askedTitles(), QStringList {title});
        // SQLite names the column it cannot find, so finding the name in the text shows that the
        // database's own reason was passed on.
        QVERIFY2(prompts.askedTexts().first().contains(column),
            qPrintable(prompts.askedTexts().first()));
        QCOMPARE(deleted, 0u);
        // A failed create adds no row and a failed delete removes none, so type A alone remains in
        // both cases.
        QCOMPARE(types->rowCount(), 1);
    }

    void renamesLocksAndDeletes()
    {
        OpenedDatabase opened;
        DataBaseModel& database = opened.model;
        DataBasePropertyTypeModel* types = database.propertyTypeModel();
        types->addPropertyType(QStringLiteral("A"), model::DataTypeString, QString(), 1, true);
        types->addPropertyType(QStringLiteral("B"), model::DataTypeLong, QString(), 1, true);
        QSqlDatabase connection = QSqlDatabase::database(types->connectionName());
        // Two values that belong to type 2, which is B. Deleting that type later has to remove
        // them.
        QSqlQuery(connection)
            .exec(QStringLiteral("INSERT INTO PropertyLong (Id, ObjIndex, TypeID, lValue) VALUES "
                                 "(1, 1, 2, 5), (2, 2, 2, 6)"));

        // The row is looked up by key because new types are placed first, so A is no longer at the
        // row it had when it was added.
        const int rowA = types->indexOfPropertyType(QStringLiteral("A"), model::DataTypeString);
        QSignalSpy renamed(types, &DataBasePropertyTypeModel::propertyTypeNameChanged);
        // The quote would end the text of a statement put together from strings and the rest would
        // drop the table. Bound as a value it is just an unusual name.
        QVERIFY(types->setData(
            types->index(rowA, 0), QStringLiteral("A'; DROP TABLE PropertyTypes; --")));
        QCOMPARE(renamed.count(), 1);
        QVERIFY(!types->hasPropertyType(QStringLiteral("A"), model::DataTypeString));
        QVERIFY(connection.tables().contains(QStringLiteral("PropertyTypes")));

        int lockResult = 0;
        types->lockPropertyTypes({types->recordAt(rowA)}, QStringLiteral("anna"), lockResult);
        QCOMPARE(lockResult, 1);
        const int lockedRow = types->indexOfPropertyType(
            QStringLiteral("A'; DROP TABLE PropertyTypes; --"), model::DataTypeString);
        QVERIFY(types->recordAt(lockedRow).isLocked());
        // A locked type loses its edit flag, so views do not offer to change it.
        QVERIFY(!(types->flags(types->index(lockedRow, 0)) & Qt::ItemIsEditable));

        QSignalSpy deletedSignal(types, &DataBasePropertyTypeModel::propertyTypeDeleted);
        uint deleted = 0;
        // Both rows are asked for, but A is locked, so only B goes. The count is of removed
        // values, not of types: B had two of them in PropertyLong.
        types->deletePropertyTypesByIndex({0, 1}, deleted);
        QCOMPARE(deleted, 2u);
        QCOMPARE(deletedSignal.count(), 1);
        QCOMPARE(types->rowCount(), 1);
        // A deleted type keeps its row in the table and is marked through its data type, so its id
        // is not freed.
        QCOMPARE(
            count(connection,
                QStringLiteral("SELECT COUNT(*) FROM PropertyTypes WHERE Datatype = 'deleted'")),
            1);

        // The result gives the lock state after the call: 1 for locked, 0 for unlocked.
        types->unlockAll(lockResult);
        QCOMPARE(lockResult, 0);
        QVERIFY(!types->recordAt(0).isLocked());
    }

    void typesMarkedDeletedDoNotLoad()
    {
        OpenedDatabase opened;
        DataBaseModel& database = opened.model;
        DataBasePropertyTypeModel* types = database.propertyTypeModel();
        QSqlQuery query(QSqlDatabase::database(types->connectionName()));
        // Two deleted types side by side, which the load has to leave out.
        QVERIFY(query.exec(QStringLiteral("INSERT INTO PropertyTypes (Id, Name, Datatype) VALUES "
                                          "(1, 'Old', 'deleted'), (2, 'Gone', 'deleted')")));
        types->updateFromDataBase(false);
        QCOMPARE(types->rowCount(), 0);
        // With no type loaded there is no domain to combine, so the mask is 0.
        QCOMPARE(types->domainMask(), 0);
        // An empty Domain text reads as geometry.
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO PropertyTypes (Id, Name, Datatype) VALUES (3, 'Cost', 'xs:double')")));
        types->updateFromDataBase(false);
        QCOMPARE(types->rowCount(), 1);
        QCOMPARE(types->recordAt(0).domains, int(model::DomainGeometry));
        // A type read from the database counts as active without further calls.
        QCOMPARE(types->activeTypeIds(), QList<int> {3});
    }

    // Only the unlocked types are marked and emptied; only locked ones change nothing at all.
    void deletionSkipsLockedTypes()
    {
        OpenedDatabase opened;
        DataBaseModel& database = opened.model;
        DataBasePropertyTypeModel* types = database.propertyTypeModel();
        types->addPropertyType(QStringLiteral("A"), model::DataTypeLong, QString(), 1, true);
        types->addPropertyType(QStringLiteral("B"), model::DataTypeLong, QString(), 1, true);
        QSqlDatabase connection = QSqlDatabase::database(types->connectionName());
        // Type 1, which is A, gets the values 5 and 6, and type 2, which is B, gets 7. The later
        // counts follow from this split.
        QVERIFY(QSqlQuery(connection)
                    .exec(QStringLiteral(
                        "INSERT INTO PropertyLong (Id, ObjIndex, TypeID, lValue) VALUES "
                        "(1, 1, 1, 5), (2, 2, 1, 6), (3, 1, 2, 7)")));
        int lockResult = 0;
        // An empty list changes nothing, yet both calls still report success with the state that
        // was asked for.
        types->lockPropertyTypes({}, QStringLiteral("anna"), lockResult);
        QCOMPARE(lockResult, 1);
        types->unlockPropertyTypes({}, lockResult);
        QCOMPARE(lockResult, 0);
        const int rowA = types->indexOfPropertyType(QStringLiteral("A"), model::DataTypeLong);
        types->lockPropertyTypes({types->recordAt(rowA)}, QStringLiteral("anna"), lockResult);
        QCOMPARE(lockResult, 1);

        QSignalSpy deletedSignal(types, &DataBasePropertyTypeModel::propertyTypeDeleted);
        QSignalSpy reset(types, &QAbstractItemModel::modelReset);
        // Starts at 7 so that the 0 below shows the call sets the count even when it deletes
        // nothing.
        uint deleted = 7;
        const int lockedRow = types->indexOfPropertyType(QStringLiteral("A"), model::DataTypeLong);
        types->deletePropertyTypesByIndex({lockedRow}, deleted);
        QCOMPARE(deleted, 0u);
        QCOMPARE(deletedSignal.count(), 0);
        // With only locked types selected the model is not rebuilt, so attached views keep their
        // position and selection.
        QCOMPARE(reset.count(), 0);

        // Row 1 is named twice and row 5 lies past the end of the two rows; both must be
        // tolerated. A is locked, so B goes with its single value 7 and the count is 1.
        types->deletePropertyTypesByIndex({0, 1, 1, 5}, deleted);
        QCOMPARE(deleted, 1u);
        QCOMPARE(deletedSignal.count(), 1);
        QCOMPARE(types->rowCount(), 1);
        QCOMPARE(types->recordAt(0).name, QStringLiteral("A"));
        // The two values of the locked type are untouched.
        QCOMPARE(count(connection, QStringLiteral("SELECT COUNT(*) FROM PropertyLong")), 2);
        QCOMPARE(
            count(connection,
                QStringLiteral("SELECT COUNT(*) FROM PropertyTypes WHERE Datatype = 'deleted'")),
            1);

        // A locked record that is also inactive shows the locked colour.
        types->setActiveTypes({});
        QCOMPARE(types->data(types->index(0, 0), Qt::BackgroundRole).value<QColor>(),
            QColor(240, 230, 220));
    }

    void unitEditsStoreTheTextAsItStands()
    {
        OpenedDatabase opened;
        DataBaseModel& database = opened.model;
        DataBasePropertyTypeModel* types = database.propertyTypeModel();
        types->addPropertyType(QStringLiteral("Cost"), model::DataTypeDouble, QString(), 1, true);
        QCOMPARE(types->recordAt(0).unitCode, QStringLiteral("-"));
        // Clearing the unit by an edit stores the empty text and does not turn it back into a
        // dash.
        QVERIFY(types->setData(types->index(0, DataBasePropertyTypeModel::ColumnUnit), QString()));
        QCOMPARE(types->recordAt(0).unitCode, QString());
        // Reading the table again shows that the edit reached the database and that loading does
        // not put a dash in place of the empty text.
        types->updateFromDataBase(false);
        QCOMPARE(types->recordAt(0).unitCode, QString());
        // The data type is part of the key that identifies a type, and the model refuses to edit
        // it.
        QVERIFY(!types->setData(
            types->index(0, DataBasePropertyTypeModel::ColumnDatatype), QStringLiteral("x")));

        // A record whose name is not among the known property types has no display name to offer
        // and falls back to this placeholder.
        domainDB::DataBasePropertyTypeRecord unknown;
        unknown.name = QStringLiteral("Nobody registered this");
        QCOMPARE(unknown.displayName(), QStringLiteral("./."));
    }

    void sortsByKnownColumnsOnly()
    {
        OpenedDatabase opened;
        DataBaseModel& database = opened.model;
        DataBasePropertyTypeModel* types = database.propertyTypeModel();
        // Added in an order that is sorted in neither direction, so the result below cannot come
        // from the order of insertion.
        for (const char* name : {"b", "c", "a"})
            types->addPropertyType(QLatin1String(name), model::DataTypeString, QString(), 1, true);
        types->sort(DataBasePropertyTypeModel::ColumnName, Qt::DescendingOrder);
        QCOMPARE(types->recordAt(0).name, QStringLiteral("c"));
        QCOMPARE(types->recordAt(2).name, QStringLiteral("a"));
        // Created after the first sort, so the reset of that one is not counted.
        QSignalSpy reset(types, &QAbstractItemModel::modelReset);
        // The locked column is not one the model sorts by. The call is ignored and the rows are
        // not rebuilt.
        types->sort(DataBasePropertyTypeModel::ColumnLocked);
        QCOMPARE(reset.count(), 0);
    }
};

// The two classes use Q_OBJECT inside a source file, so the output of moc has to be included
// below, after both are defined.
VELMAR_TEST(TestDatabaseModel)
VELMAR_TEST(TestPropertyTypeModel)
#include "tst_databasemodel.moc"
