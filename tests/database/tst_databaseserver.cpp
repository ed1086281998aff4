/*
 * Opens connections to a MariaDB test server, creates the property schema in a new database there
 * and checks what the schema and connection code report. The main test runs once for each driver:
 * it opens a connection without a database name, creates and selects a database, builds the schema
 * and removes the connection again. The native pass goes on to reopen the database by its name and
 * drops it at the end. All connections share one name in Qt's registry, so each has to be removed
 * before the next is opened.
 */
#include "mariadbserver.h"

#include <domainDB/databasemodel.h>
#include <domainDB/propertyschema.h>

#include <db/sqlhelpers.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QtTest>

using db::ConnectionData;

namespace {

const QString ServerConnection = QStringLiteral("serverTest");

} // namespace

// A property database on a MariaDB server, reached through the native MySQL driver and
// through the server's ODBC driver.
class TestDatabaseServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class, so without a server nothing below
        // runs.
        ConnectionData probe;
        if (!testSupport::mariadbTestServer(probe, false))
            QSKIP(testSupport::MariadbSkipText);
    }

    void propertyDatabaseOnTheServer_data()
    {
        QTest::addColumn<int>("dbType");
        QTest::addColumn<bool>("throughDsn");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("database");
        QTest::newRow("native MySQL driver")
            << int(ConnectionData::DbTypeMySql) << false << "QMYSQL"
            << "velmar_native";
        // The record's type picks the driver, not the server: the SQL Server type leads to QODBC,
        // although MariaDB answers. The schema and quoting calls below are therefore given the
        // MySQL type in both passes.
        QTest::newRow("ODBC data source") << int(ConnectionData::DbTypeSqlServer) << true << "QODBC"
                                          << "velmar_odbc";
    }

    void propertyDatabaseOnTheServer()
    {
        QFETCH(int, dbType);
        QFETCH(bool, throughDsn);
        QFETCH(QString, database);
        ConnectionData record;
        if (!testSupport::mariadbTestServer(record, throughDsn))
            QSKIP("The private MariaDB server has no ODBC data source");
        record.setDbType(dbType);
        record.ConnectionName = ServerConnection;
        {
            testSupport::RecordingProgress progress;
            basic::ErrorCode result;
            db::openConnection(result, record, &progress);
            QVERIFY2(result.code == 1, qPrintable(result.text));
            QVERIFY(progress.messages.last().startsWith(QStringLiteral("Connected to ")));
            // The password must not show up in any progress message, not just the last one.
            QVERIFY(!progress.messages.join(QLatin1Char(' ')).contains(record.DbPassword));
            QSqlDatabase connection = QSqlDatabase::database(ServerConnection, false);
            QTEST(connection.driverName(), "driver");
            const QString quoted = db::quoteIdentifier(database, ConnectionData::DbTypeMySql);
            QSqlQuery query(connection);
            // A run that stopped early may have left its database behind.
            QVERIFY(query.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoted));
            QVERIFY(query.exec(QStringLiteral("CREATE DATABASE ") + quoted));
            // The record names no database yet, so the session has to select one before the schema
            // is created and before DATABASE() is used in the count below.
            QVERIFY(query.exec(QStringLiteral("USE ") + quoted));

            domainDB::updatePropertySchema(connection, ConnectionData::DbTypeMySql);
            QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                              "WHERE table_schema = DATABASE()")));
            QVERIFY(query.next());
            // The database was created a moment ago, so the count is exactly what the schema
            // update adds. A new table in the schema changes this number.
            QCOMPARE(query.value(0).toInt(), 23);
            domainDB::DataBaseModel model(nullptr);
            QVERIFY(model.isPropertyDatabase(connection));
            QVERIFY(query.exec(QStringLiteral("INSERT INTO PropertyTypes (Id, Name, Datatype) "
                                              "VALUES (1, 'Fire rating', 'STR')")));
            QCOMPARE(
                db::getMaxValue(connection, QStringLiteral("PropertyTypes"), QStringLiteral("Id")),
                1);
            // The packet size the schema's largest values need was raised for every session.
            if (dbType == ConnectionData::DbTypeMySql) {
                // The global value is read because a session takes its own from it when it
                // connects. 33554432 bytes are 32 MiB.
                QVERIFY(query.exec(QStringLiteral("SELECT @@GLOBAL.max_allowed_packet")));
                QVERIFY(query.next());
                QVERIFY(query.value(0).toLongLong() >= 33554432);
            }
            // The ODBC driver lists the tables of every database on the server, and the schema
            // code would take another test's tables for its own.
            if (dbType != ConnectionData::DbTypeMySql)
                QVERIFY(query.exec(QStringLiteral("DROP DATABASE ") + quoted));
            // Qt wants no query or connection object left in use when a connection is removed. The
            // query is emptied before the close, and the end of the block destroys both objects
            // ahead of removeDatabase.
            query = QSqlQuery();
            connection.close();
        }
        QSqlDatabase::removeDatabase(ServerConnection);

        // The ODBC pass has dropped its database above, so there is nothing left to reopen.
        if (dbType != ConnectionData::DbTypeMySql)
            return;
        // With its database name the record opens the database it names.
        record.DbName = database;
        basic::ErrorCode result;
        db::openConnection(result, record, nullptr);
        QVERIFY2(result.code == 1, qPrintable(result.text));
        {
            QSqlDatabase connection = QSqlDatabase::database(ServerConnection, false);
            QVERIFY(connection.tables().contains(QStringLiteral("PropertyTypes")));
            connection.close();
        }
        QSqlDatabase::removeDatabase(ServerConnection);
        // The property database model opens files and SQL Server databases only.
        domainDB::DataBaseModel model(nullptr);
        model.openDB(result, record, false);
        QCOMPARE(result.code, -10);

        // The connection was removed above, so dropping the database needs a new one. The query
        // and connection here are temporaries, gone before removeDatabase is called.
        db::openConnection(result, record, nullptr);
        QVERIFY(QSqlQuery(QSqlDatabase::database(ServerConnection, false))
                    .exec(QStringLiteral("DROP DATABASE ") + database));
        QSqlDatabase::removeDatabase(ServerConnection);
    }

    void wrongPasswordIsRefused()
    {
        ConnectionData record;
        // initTestCase has already found the server, so a failure here is an error and not a
        // reason to skip.
        QVERIFY(testSupport::mariadbTestServer(record, false));
        record.setDbType(ConnectionData::DbTypeMySql);
        record.ConnectionName = ServerConnection;
        record.DbPassword += QStringLiteral("x");
        basic::ErrorCode result;
        db::openConnection(result, record, nullptr);
        QCOMPARE(result.code, -1);
        QVERIFY(!result.text.isEmpty());
        // The error text must not repeat the password that was tried.
        QVERIFY(!result.text.contains(record.DbPassword));
        // A failed open must take its connection out of the registry again, or the name would stay
        // occupied.
        QVERIFY(!QSqlDatabase::contains(ServerConnection));
    }
};

VELMAR_TEST(TestDatabaseServer)
#include "tst_databaseserver.moc"
