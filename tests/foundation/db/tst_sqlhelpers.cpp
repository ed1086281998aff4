/*
 * Checks the db helpers for table creation, error texts, dialect translation, quoting and
 * connecting, partly against a real SQLite database in memory and partly as plain text functions.
 * init registers and opens that database under one shared name before a test function or data row,
 * and cleanup removes it afterwards, so tables never carry over. Tests fetch the connection by
 * name instead of keeping a handle. The SQL Server tests register under a name of their own and
 * expect it to be gone when openConnection returns.
 */
#include <db/sqlhelpers.h>

#include <basic/progress.h>

#include <testSupport/testregistry.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using db::ConnectionData;

namespace {

const QString MemoryConnection = QStringLiteral("sqlHelpersTest");

// Keeps the messages in the order they arrive, so that a test can compare the whole sequence and
// also prove that nothing was reported.
class LineProgress : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines.append(text); }

    QStringList lines;
};

} // namespace

class TestSqlHelpers : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The in-memory database lives only as long as its connection, so two tests can both
        // create a table T without clashing.
        QSqlDatabase connection
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), MemoryConnection);
        connection.setDatabaseName(QStringLiteral(":memory:"));
        // A failure here makes Qt Test skip the test function that would follow.
        QVERIFY(connection.open());
    }

    // Qt wants no handle or query in use when a connection is removed. The tests hold theirs as
    // locals, which are gone by the time this runs.
    void cleanup() { QSqlDatabase::removeDatabase(MemoryConnection); }

    // An empty table gives 0 and a table that cannot be read gives -1, so a caller can tell the
    // two apart.
    void maxValueStartsAtZero()
    {
        QSqlDatabase connection = QSqlDatabase::database(MemoryConnection);
        basic::ErrorCode result;
        db::createTable(result, connection, QStringLiteral("T"),
            {QStringLiteral("Id INTEGER primary key"), QStringLiteral("Name varchar(255)")}, 1);
        QCOMPARE(result.code, 1);
        QCOMPARE(db::getMaxValue(connection, QStringLiteral("T"), QStringLiteral("Id")), 0);
        // The result is not checked here; a failed insert would show in the next comparison as 0
        // instead of 7.
        QSqlQuery(connection).exec(QStringLiteral("INSERT INTO T (Id, Name) VALUES (7, 'a')"));
        QCOMPARE(db::getMaxValue(connection, QStringLiteral("T"), QStringLiteral("Id")), 7);
        QCOMPARE(db::getMaxValue(connection, QStringLiteral("Missing"), QStringLiteral("Id")), -1);
    }

    void createTableReportsTheStatementAndTheDriver()
    {
        QSqlDatabase connection = QSqlDatabase::database(MemoryConnection);
        basic::ErrorCode result;
        // An empty column list yields "( )", which SQLite refuses, so a real driver error is
        // produced.
        db::createTable(result, connection, QStringLiteral("Empty"), QStringList(), 1);
        QCOMPARE(result.code, -1);
        QVERIFY2(result.text.startsWith(
                     QStringLiteral("Could not execute SQL [CREATE TABLE Empty ( )] ### ")),
            qPrintable(result.text));
        // The expected start is 51 characters long, so more than 60 means that at least 10
        // characters of driver text follow the ### mark.
        QVERIFY(result.text.size() > 60);
    }

    void addsOnlyMissingColumns()
    {
        QSqlDatabase connection = QSqlDatabase::database(MemoryConnection);
        basic::ErrorCode result;
        db::createTable(result, connection, QStringLiteral("T"), {QStringLiteral("Id INTEGER")}, 1);
        // The type is deliberately invalid SQL: were a statement sent for the existing column Id,
        // SQLite would refuse it and the code would turn from 1 to -1.
        db::addColumnIfMissing(result, connection, QStringLiteral("T"), QStringLiteral("Id"),
            QStringLiteral("bogus type ("));
        QCOMPARE(result.code, 1);
        db::addColumnIfMissing(result, connection, QStringLiteral("T"), QStringLiteral("Name"),
            QStringLiteral("varchar(255)"));
        QCOMPARE(result.code, 1);
        // The columns are read back from the database itself; an added column goes last, hence
        // index 1 for Name.
        const QSqlRecord record = connection.record(QStringLiteral("T"));
        QCOMPARE(record.count(), 2);
        QCOMPARE(record.fieldName(1), QStringLiteral("Name"));
        // A missing table has no columns to find, so the ALTER is attempted, and its failure
        // replaces the earlier success in result.
        db::addColumnIfMissing(result, connection, QStringLiteral("Missing"), QStringLiteral("X"),
            QStringLiteral("INTEGER"));
        QCOMPARE(result.code, -1);
        QVERIFY(result.text.startsWith(
            QStringLiteral("Could not execute SQL [ALTER TABLE Missing ADD X INTEGER]")));
    }

    void errorTextFillsPositionalValues()
    {
        QSqlDatabase connection = QSqlDatabase::database(MemoryConnection);
        QSqlQuery query(connection);
        // The double blank and the line break check that each run of white space shrinks to one
        // blank in the reported statement.
        query.prepare(QStringLiteral("SELECT  ? ,\n ? FROM Missing"));
        query.addBindValue(5);
        // The question mark inside the value must not be taken for another placeholder when the
        // values are filled in.
        query.addBindValue(QStringLiteral("a?b"));
        QVERIFY(!query.exec());
        const QString text = db::getQueryErrorText(query);
        QVERIFY2(text.startsWith(QStringLiteral(
                     "ERROR on Query: SELECT 5 , 'a?b' FROM Missing | Reported Error: ")),
            qPrintable(text));
        // Here the values appear raw and joined by semicolons, while in the statement above the
        // text value is quoted.
        QVERIFY(text.endsWith(QStringLiteral(" | Bound Values: 5;a?b")));

        // Without bound values the label still appears, with nothing after it.
        QSqlQuery plain(connection);
        QVERIFY(!plain.exec(QStringLiteral("SELECT x FROM Missing")));
        QVERIFY(db::getQueryErrorText(plain).endsWith(QStringLiteral(" | Bound Values: ")));
    }

    void translatesTheDialect_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("translated");

        const QString columns = QStringLiteral(
            "Id int IDENTITY(1,1), Flag bit, Size float, Text nvarchar(max), Name NVARCHAR(20), "
            "Key uniqueidentifier, At datetime DEFAULT getdate(), Data varbinary(max), "
            "Raw varchar(max) COLLATE Latin1_General_CS_AS, Orbit bit ON DELETE NO ACTION");
        // The length decides the type: nvarchar(max) becomes MEDIUMTEXT, while NVARCHAR(20) keeps
        // its 20 as VARCHAR(20).
        QTest::newRow("mysql")
            << 4 << columns
            << QStringLiteral(
                   "Id int AUTO_INCREMENT(1,1), Flag tinyint(1), Size double, "
                   "Text MEDIUMTEXT, Name VARCHAR(20), Key VARCHAR(64), At datetime "
                   "DEFAULT current_timestamp(), Data LONGBLOB, Raw MEDIUMTEXT "
                   "COLLATE latin1_general_cs, Ortinyint(1) tinyint(1) ON DELETE NO ACTION");
        // All three (max) types become long binary here. The COLLATE clause is dropped but the
        // blank before it stays, which gives "long binary , Orbit".
        QTest::newRow("sql anywhere")
            << 5 << columns
            << QStringLiteral("Id int IDENTITY(1,1), Flag bit, Size float, Text long binary, Name "
                              "NVARCHAR(20), Key uniqueidentifier, At datetime DEFAULT getdate(), "
                              "Data long binary, Raw long binary , Orbit bit ON DELETE RESTRICT");
        QTest::newRow("sql server unchanged") << 3 << columns << columns;
        QTest::newRow("sqlite unchanged") << 1 << columns << columns;
    }

    void translatesTheDialect()
    {
        QFETCH(int, type);
        QFETCH(QString, statement);
        QFETCH(QString, translated);
        // Translates in place; statement is this row's own copy.
        db::translateSqlDialect(statement, type);
        QCOMPARE(statement, translated);
    }

    // The closing quote character is doubled inside the name, so a"; stays part of one identifier
    // as "a""; and cannot end it early. Type 4 does the same with backticks.
    void quotesIdentifiers()
    {
        QCOMPARE(db::quoteIdentifier(QStringLiteral("props"), 3), QStringLiteral("\"props\""));
        QCOMPARE(db::quoteIdentifier(QStringLiteral("a\"; DROP DATABASE x; --"), 3),
            QStringLiteral("\"a\"\"; DROP DATABASE x; --\""));
        QCOMPARE(db::quoteIdentifier(QStringLiteral("a`b"), 4), QStringLiteral("`a``b`"));
    }

    void acceptsOnlyPlainIdentifiers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("letters and digits") << "Rooms2" << true;
        QTest::newRow("leading underscore") << "_map_1" << true;
        // This row and the next pin the upper limit: 128 characters pass, 129 do not.
        QTest::newRow("128 characters") << QString(128, QLatin1Char('a')) << true;
        QTest::newRow("129 characters") << QString(129, QLatin1Char('a')) << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading digit") << "1rooms" << false;
        QTest::newRow("blank") << "my rooms" << false;
        QTest::newRow("quote") << "a\"b" << false;
        QTest::newRow("statement") << "Rooms; DROP TABLE x" << false;
        // In many regular expression dialects $ also matches before a final line break, so a
        // pattern ending in it would let this name through.
        QTest::newRow("trailing line end") << "Rooms\n" << false;
        // A Unicode-aware letter test would accept this name; only ASCII letters count.
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("R\u00e4ume") << false;
    }

    void acceptsOnlyPlainIdentifiers()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(db::isPlainIdentifier(name), plain);
    }

    void buildsOdbcConnectStrings_data()
    {
        QTest::addColumn<int>("auth");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("expected");

        QTest::newRow("trusted") << 1 << "srv\\inst"
                                 << "Driver={SQL Server};Server=srv\\inst;Trusted_Connection=yes;";
        QTest::newRow("password") << 2 << "srv"
                                  << "Driver={SQL Server};Server=srv;";
        // A semicolon would end the value and let the rest be read as a second Driver attribute,
        // so the value is wrapped in braces. The plain srv\inst stays bare.
        QTest::newRow("attributes in the server name stay inside the value")
            << 2 << "x;Driver=/tmp/evil.so"
            << "Driver={SQL Server};Server={x;Driver=/tmp/evil.so};";
        // Inside braces a single } would close the value, so a}b; becomes {a}}b;}.
        QTest::newRow("closing brace doubled") << 2 << "a}b;"
                                               << "Driver={SQL Server};Server={a}}b;};";
    }

    void buildsOdbcConnectStrings()
    {
        QFETCH(int, auth);
        QFETCH(QString, server);
        QFETCH(QString, expected);
        ConnectionData connection;
        connection.setDbType(ConnectionData::DbTypeSqlServer);
        connection.AuthenticationMode = auth;
        connection.ServerName = server;
        QCOMPARE(db::odbcConnectString(connection), expected);
    }

    // A user name without a password ends the attempt quietly: no message, no registered
    // connection and code 0, which is neither the 1 of success nor the -1 of failure.
    void loginWithoutPasswordIsNotTried()
    {
        ConnectionData connection;
        connection.setDbType(ConnectionData::DbTypeSqlServer);
        connection.ConnectionName = QStringLiteral("serverTest");
        connection.AuthenticationMode = ConnectionData::AuthenticationPassword;
        connection.DbUserName = QStringLiteral("u");
        LineProgress progress;
        // Starts with an old error so that the 0 below proves openConnection resets the result.
        basic::ErrorCode result(5, QStringLiteral("old"));
        db::openConnection(result, connection, &progress);
        QCOMPARE(result.code, 0);
        QVERIFY(progress.lines.isEmpty());
        QVERIFY(!QSqlDatabase::contains(connection.ConnectionName));
    }

    // Relies on no server answering as srv. The failure must leave an error text, both messages in
    // order, and the connection name free for another attempt.
    void failedServerConnectionIsRemoved()
    {
        ConnectionData connection;
        connection.setDbType(ConnectionData::DbTypeSqlServer);
        connection.ConnectionName = QStringLiteral("serverTest");
        connection.AuthenticationMode = ConnectionData::AuthenticationTrusted;
        connection.ServerName = QStringLiteral("srv");
        connection.DbName = QStringLiteral("props");
        LineProgress progress;
        basic::ErrorCode result;
        db::openConnection(result, connection, &progress);
        QCOMPARE(result.code, -1);
        QVERIFY(!result.text.isEmpty());
        QCOMPARE(progress.lines,
            QStringList({QStringLiteral("Connecting to [props] at [MS SQL Server] [srv]"),
                QStringLiteral("Could not connect to [MS SQL Server]")}));
        QVERIFY(!QSqlDatabase::contains(connection.ConnectionName));
    }

    // Each call spoils one argument: the name is empty, the type is 0, or the connection is
    // invalid.
    void usesNoDatabaseWithoutNameOrType()
    {
        QSqlDatabase connection = QSqlDatabase::database(MemoryConnection);
        QVERIFY(!db::useDatabase(connection, QString(), 3));
        QVERIFY(!db::useDatabase(connection, QStringLiteral("x"), 0));
        QVERIFY(!db::useDatabase(QSqlDatabase(), QStringLiteral("x"), 3));
    }
};

// The moc output is included after the class because Q_OBJECT is used in a source file, where the
// generated code needs the full class definition.
VELMAR_TEST(TestSqlHelpers)
#include "tst_sqlhelpers.moc"
