/*
 * Checks how a database model answers the statements of scripts, both through its one cursor and
 * through record sets fetched in a single call. A script starts the cursor with queryExec, moves
 * it with queryNext, reads fields with queryValue and finishes with endQueryExec, whose result
 * tells whether there was a cursor to end. Tests that need rows build a ScriptDatabase of their
 * own, so they share neither cursor nor data. The record set cases are a table of statements and
 * expected maps, which one test function compares.
 */
#include <domainDB/databasemodel.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using db::ConnectionData;
using domainDB::DataBaseModel;

namespace {

// A property database on a new SQLite file with a table of five rows for the statements of
// scripts: keys 1 to 5, the third row with a NULL name, rows 4 and 5 sharing the key text "4".
struct ScriptDatabase
{
    ScriptDatabase()
    {
        ConnectionData connection;
        connection.setDbType(ConnectionData::DbTypeSqlite);
        connection.FileName = folder.filePath(QStringLiteral("p.db"));
        basic::ErrorCode result;
        model.openDB(result, connection, false);
        // The model has already opened its connection, so it is only looked up by name; false
        // keeps Qt from trying to open it again.
        QSqlQuery query(QSqlDatabase::database(model.getConnectionData().ConnectionName, false));
        query.exec(
            QStringLiteral("CREATE TABLE Rooms ( Id INTEGER, Code TEXT, Name TEXT, Area REAL )"));
        // Row 3 has a NULL Code as well as a NULL Name, which the case of the NULL key relies on.
        query.exec(QStringLiteral("INSERT INTO Rooms VALUES (1, 'a', 'Hall', 12.5), (2, 'b', "
                                  "'Office', 20.0), (3, NULL, NULL, 3.0), (4, '4', 'Store', "
                                  "4.0), (5, '4', 'Kitchen', 9.0)"));
    }

    // Declared before the model, so the folder exists when the constructor asks it for a path and
    // is destroyed after the model that has a file in it.
    testSupport::TempFolder folder;
    DataBaseModel model {nullptr};
};

} // namespace

class TestDatabaseQuery : public QObject
{
    Q_OBJECT

private slots:
    void withoutCursorOrDatabaseNothingAnswers()
    {
        DataBaseModel closed(nullptr);
        QVERIFY(!closed.queryNext());
        QVERIFY(!closed.queryValue(0).isValid());
        QVERIFY(closed.queryLastError().isEmpty());
        QVERIFY(!closed.endQueryExec());

        // On a closed model queryExec fails without leaving a cursor, so there is no error text to
        // read and nothing to end. A statement that fails on an open database does leave one.
        QVERIFY(!closed.queryExec(QStringLiteral("SELECT 1")));
        QVERIFY(!closed.queryNext());
        QVERIFY(closed.queryLastError().isEmpty());
        QVERIFY(!closed.endQueryExec());
        const QVariantMap map = closed.queryRecordset(QStringLiteral("SELECT 1"), QString(), 3);
        // The whole map is compared: without a database it holds the requested count and no other
        // entry, not even the key.
        QCOMPARE(map, QVariantMap({{QStringLiteral("rowsRequested"), 3}}));
    }

    void cursorStepsThroughTheLatestStatement()
    {
        ScriptDatabase database;
        QVERIFY(database.model.queryExec(QStringLiteral("SELECT Name FROM Rooms ORDER BY Id")));
        QVERIFY(database.model.queryNext());
        QCOMPARE(database.model.queryValue(0), QVariant(QStringLiteral("Hall")));

        // The first statement is still on its first row here. Starting another one replaces it
        // without a call of endQueryExec.
        QVERIFY(database.model.queryExec(
            QStringLiteral("SELECT Id, Area FROM Rooms WHERE Id > 3 ORDER BY Id")));
        QVERIFY(database.model.queryLastError().isEmpty());
        QVERIFY(database.model.queryNext());
        QCOMPARE(database.model.queryValue(0).toInt(), 4);
        QCOMPARE(database.model.queryValue(1).toDouble(), 4.0);
        // The statement selects two columns, 0 and 1, so column 2 gives an invalid value.
        QVERIFY(!database.model.queryValue(2).isValid());
        QVERIFY(database.model.queryNext());
        QCOMPARE(database.model.queryValue(0).toInt(), 5);
        // Only rows 4 and 5 match, so the third step fails. Running past the last row doesn't end
        // the cursor: the first endQueryExec still returns true, the second false.
        QVERIFY(!database.model.queryNext());
        QVERIFY(database.model.endQueryExec());
        QVERIFY(!database.model.endQueryExec());
        QVERIFY(!database.model.queryNext());
    }

    // The failed statement's cursor stays, so the script can read why until it ends it.
    void failedStatementKeepsItsError()
    {
        ScriptDatabase database;
        QVERIFY(!database.model.queryExec(QStringLiteral("SELECT Width FROM NoSuchTable")));
        QVERIFY(!database.model.queryNext());
        QVERIFY2(database.model.queryLastError().contains(QStringLiteral("NoSuchTable")),
            qPrintable(database.model.queryLastError()));
        QVERIFY(database.model.endQueryExec());
        QVERIFY(database.model.queryLastError().isEmpty());
    }

    // Closing the database ends the cursor, before its connection goes.
    void closingEndsTheCursor()
    {
        ScriptDatabase database;
        QVERIFY(database.model.queryExec(QStringLiteral("SELECT Id FROM Rooms")));
        database.model.closeDB();
        QVERIFY(!database.model.endQueryExec());
        QVERIFY(!database.model.queryExec(QStringLiteral("SELECT Id FROM Rooms")));
    }

    void recordset_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("key");
        // The number of rows asked for, where 0 means all of them. The fetched column counts the
        // rows read, which can be more than the keys in the record set.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("fetched");
        QTest::addColumn<QStringList>("fieldNames");
        QTest::addColumn<QVariantMap>("recordSet");

        const QString all = QStringLiteral("SELECT Id, Name FROM Rooms ORDER BY Id");
        // An entry of the record set is the list of the row's fields without the key, here a
        // single one.
        const auto row = [](const QVariant& value) { return QVariant(QVariantList {value}); };
        const QVariantMap fiveRows {{"1", row("Hall")}, {"2", row("Office")},
            {"3", row(QVariant(QVariant::String))}, {"4", row("Store")}, {"5", row("Kitchen")}};
        QTest::newRow("all rows") << all << "Id" << 0 << 5 << QStringList {"Name"} << fiveRows;
        QTest::newRow("first two") << all << "Id" << 2 << 2 << QStringList {"Name"}
                                   << QVariantMap {{"1", row("Hall")}, {"2", row("Office")}};
        // A negative count reads nothing, and the field names stay empty too.
        QTest::newRow("negative count") << all << "Id" << -1 << 0 << QStringList() << QVariantMap();
        // The key differs from the column name in case, yet the rows are still filed under Id and
        // Id is missing from the field names.
        QTest::newRow("key compared exactly")
            << all << "id" << 0 << 5 << QStringList {"Name"} << fiveRows;
        // Five rows are fetched but four keys remain, since row 5 replaces row 4 under "4".
        QTest::newRow("later row of a key wins, NULL key files under empty text")
            << QStringLiteral("SELECT Code, Id FROM Rooms ORDER BY Id") << "Code" << 0 << 5
            << QStringList {"Id"}
            << QVariantMap {{"a", row(1)}, {"b", row(2)}, {"", row(3)}, {"4", row(5)}};
        // With no other column selected the keys are kept, each with an empty list.
        QTest::newRow("key column only")
            << QStringLiteral("SELECT Id FROM Rooms WHERE Id < 3") << "Id" << 0 << 2
            << QStringList() << QVariantMap {{"1", QVariantList()}, {"2", QVariantList()}};
        QTest::newRow("failed statement") << QStringLiteral("SELECT x FROM Nothing") << "x" << 0
                                          << 0 << QStringList() << QVariantMap();
    }

    void recordset()
    {
        QFETCH(QString, statement);
        QFETCH(QString, key);
        QFETCH(int, rows);
        ScriptDatabase database;
        const QVariantMap map = database.model.queryRecordset(statement, key, rows);
        QCOMPARE(map.value(QStringLiteral("rowsRequested")), QVariant(rows));
        // A missing entry reads as 0 here and as an empty list below, so the cases that fetch
        // nothing accept a map with or without these entries.
        QTEST(map.value(QStringLiteral("rowsFetched")).toInt(), "fetched");
        QCOMPARE(map.value(QStringLiteral("key")), QVariant(key));
        QTEST(map.value(QStringLiteral("fieldNames")).toStringList(), "fieldNames");
        QFETCH(QVariantMap, recordSet);
        const QVariantMap found = map.value(QStringLiteral("recordSet")).toMap();
        // Equal keys are required first, so the lookups in the loop can't miss. The map sorts its
        // keys, so the order of the rows doesn't matter.
        QCOMPARE(found.keys(), recordSet.keys());
        for (auto it = recordSet.cbegin(); it != recordSet.cend(); ++it) {
            const QVariantList expected = it.value().toList();
            const QVariantList values = found.value(it.key()).toList();
            QCOMPARE(values.size(), expected.size());
            for (int i = 0; i < values.size(); ++i) {
                // NULL and empty text both give an empty string, so nullness is compared on its
                // own. Comparing as text leaves the integer type the driver returns out of it.
                QCOMPARE(values.at(i).isNull(), expected.at(i).isNull());
                QCOMPARE(values.at(i).toString(), expected.at(i).toString());
            }
        }
    }

    void recordsetLeavesTheCursorWhereItStands()
    {
        ScriptDatabase database;
        QVERIFY(database.model.queryExec(QStringLiteral("SELECT Id FROM Rooms ORDER BY Id")));
        QVERIFY(database.model.queryNext());
        const QVariantMap map
            = database.model.queryRecordset(QStringLiteral("SELECT Id FROM Rooms"), "Id", 0);
        QCOMPARE(map.value(QStringLiteral("rowsFetched")).toInt(), 5);
        // All five rows were read by the record set, yet the cursor is still on Id 1 and its next
        // step gives 2.
        QCOMPARE(database.model.queryValue(0).toInt(), 1);
        QVERIFY(database.model.queryNext());
        QCOMPARE(database.model.queryValue(0).toInt(), 2);
    }
};

VELMAR_TEST(TestDatabaseQuery)
#include "tst_databasequery.moc"
