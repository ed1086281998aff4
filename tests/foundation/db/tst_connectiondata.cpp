/*
 * Takes connection settings through the forms they can have: a host:port text, a variant map, the
 * rdbms element of a project file and an ODBC login. Much of it settles which source of a port
 * wins when several offer one. The rest covers what must not leak or spill over, such as passwords
 * in the written element or a login value that runs into the next attribute. No database server is
 * needed, because the one test that opens a connection expects it to fail.
 */
#include <db/connectiondata.h>
#include <db/sqlhelpers.h>

#include <testSupport/testregistry.h>

#include <QSqlDatabase>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using db::ConnectionData;

namespace {

// Reads one element on top of the given connection. The connection is taken by value, so the
// caller's object stays as it was and the result shows which fields the element changed.
// readConnectionXml() expects the reader to stand on the start element, hence the step before it.
ConnectionData readElement(const QString& xml, ConnectionData connection = ConnectionData())
{
    QXmlStreamReader reader(xml);
    reader.readNextStartElement();
    db::readConnectionXml(reader, connection);
    return connection;
}

} // namespace

class TestConnectionData : public QObject
{
    Q_OBJECT

private slots:
    void splitsServerAndPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("server");
        QTest::addColumn<uint>("port");

        QTest::newRow("host and port") << "db1:1433"
                                       << "db1" << 1433u;
        // The test presets Port to 99, so 99 in a row means that the text left the port alone.
        QTest::newRow("host only keeps the port") << "db1"
                                                  << "db1" << 99u;
        // A colon is a separator only when a number follows. Otherwise the whole text, colon
        // included, is the server name.
        QTest::newRow("letters after the colon") << "db1:abc"
                                                 << "db1:abc" << 99u;
        QTest::newRow("empty port") << "db1:"
                                    << "db1:" << 99u;
    }

    void splitsServerAndPort()
    {
        QFETCH(QString, text);
        QFETCH(QString, server);
        QFETCH(uint, port);
        ConnectionData connection;
        connection.Port = 99;
        connection.setServerAndPort(text);
        QCOMPARE(connection.ServerName, server);
        QCOMPARE(connection.Port, port);
    }

    void mySqlGetsItsDefaultPortOnlyWithoutOne()
    {
        ConnectionData connection;
        connection.setDbType(ConnectionData::DbTypeMySql);
        QCOMPARE(connection.Port, 3306u);
        connection.Port = 3307;
        // Setting the type again must not undo a port chosen by hand: 3306 is filled in only while
        // Port is 0.
        connection.setDbType(ConnectionData::DbTypeMySql);
        QCOMPARE(connection.Port, 3307u);
        ConnectionData server;
        server.setDbType(ConnectionData::DbTypeSqlServer);
        // SQL Server gets no default port, so 0 stays.
        QCOMPARE(server.Port, 0u);
    }

    void knowsItsArchitectureAndNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("arch");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("driver");

        QTest::newRow("none") << 0 << 0 << "unknown"
                              << "unknown";
        // The architecture is 1 for the file databases, types 1 and 2, and 2 for the servers,
        // types 3 to 6. Type 0 gives 0.
        QTest::newRow("sqlite") << 1 << 1 << "SQLite"
                                << "unknown";
        QTest::newRow("access") << 2 << 1 << "MS Access"
                                << "unknown";
        QTest::newRow("sql server") << 3 << 2 << "MS SQL Server"
                                    << "SQL Server";
        QTest::newRow("mysql") << 4 << 2 << "MySQL"
                               << "QMYSQL*";
        QTest::newRow("sql anywhere") << 5 << 2 << "Sybase SQL Anywhere"
                                      << "SQL Anywhere 16";
        QTest::newRow("oracle") << 6 << 2 << "Oracle"
                                << "unknown";
        // Numbers outside the known types have no name, but their architecture still follows from
        // the range: 7 counts with the servers, -1 with the files.
        QTest::newRow("above") << 7 << 2 << "unknown"
                               << "unknown";
        QTest::newRow("below") << -1 << 1 << "unknown"
                               << "unknown";
    }

    void knowsItsArchitectureAndNames()
    {
        QFETCH(int, type);
        QFETCH(int, arch);
        QFETCH(QString, name);
        QFETCH(QString, driver);
        ConnectionData connection;
        connection.DbType = type;
        QCOMPARE(connection.getDbArchType(), arch);
        QCOMPARE(db::getDbTypeName(type), name);
        QCOMPARE(db::getOdbcDriverName(type), driver);
    }

    void mapsRoundTripAndLeaveOutPasswords()
    {
        ConnectionData connection;
        connection.ConnectionName = QStringLiteral("c");
        connection.FileName = QStringLiteral("/p/x.db");
        connection.DbUserName = QStringLiteral("u");
        connection.DbPassword = QStringLiteral("pw");
        connection.ServerName = QStringLiteral("srv");
        connection.DbName = QStringLiteral("d");
        connection.setDbType(ConnectionData::DbTypeSqlServer);
        connection.AuthenticationMode = ConnectionData::AuthenticationPassword;
        connection.DbSchemaType = 1;
        connection.ProjectUserName = QStringLiteral("pu");
        connection.ProjectUserPassword = QStringLiteral("ppw");
        connection.Scope = QStringLiteral("s");
        connection.DSN = QStringLiteral("dsn");
        connection.Port = 1433;

        const QVariantMap full = connection.toVariantMap();
        // Fourteen values are set above. The fifteenth key is DbArchType, which is worked out from
        // the type: 3 gives 2.
        QCOMPARE(full.size(), 15);
        QCOMPARE(full.value(QStringLiteral("DbArchType")).toInt(), 2);
        // Keys passed in are left out altogether, not written with an empty value, so 15 - 2 = 13
        // remain.
        const QVariantMap safe = connection.toVariantMap(ConnectionData::passwordKeys());
        QCOMPARE(safe.size(), 13);
        QVERIFY(!safe.contains(QStringLiteral("DbPassword")));
        QVERIFY(!safe.contains(QStringLiteral("ProjectUserPassword")));

        ConnectionData copy;
        QVERIFY(copy.fromVariantMap(full));
        QCOMPARE(copy.toVariantMap(), full);
        // DbArchType follows from DbType, so a map with nothing else holds no connection data to
        // take over and the call returns false.
        QVERIFY(!copy.fromVariantMap({{QStringLiteral("DbArchType"), 1}}));
    }

    void portKeyWinsOverServerAndType()
    {
        ConnectionData connection;
        // Three sources offer a port: 1500 in the server text, the MySQL default 3306 and the Port
        // key. The key wins even though it is 0. QVariantMap sorts by key, so the order written
        // here plays no part.
        connection.fromVariantMap({{QStringLiteral("ServerName"), QStringLiteral("h:1500")},
            {QStringLiteral("DbType"), 4}, {QStringLiteral("Port"), 0}});
        QCOMPARE(connection.ServerName, QStringLiteral("h"));
        QCOMPARE(connection.Port, 0u);
    }

    void clearingLeavesCopiesAlone()
    {
        ConnectionData connection;
        connection.DbPassword = QStringLiteral("secret");
        connection.ProjectUserPassword = QStringLiteral("other");
        connection.Port = 5;
        connection.AuthenticationMode = 2;
        // QString copies share their characters until one of them is changed. Clearing that
        // overwrote the characters in place, without detaching first, would wipe this copy as
        // well.
        const ConnectionData copy = connection;

        connection.clear();
        QVERIFY(connection.DbPassword.isEmpty());
        QVERIFY(connection.ProjectUserPassword.isEmpty());
        QCOMPARE(connection.Port, 0u);
        QCOMPARE(connection.AuthenticationMode, 0);
        QCOMPARE(copy.DbPassword, QStringLiteral("secret"));
        QCOMPARE(copy.ProjectUserPassword, QStringLiteral("other"));
    }

    void writesTheProjectFileElementWithoutSecrets()
    {
        ConnectionData connection;
        connection.setDbType(ConnectionData::DbTypeSqlServer);
        connection.ServerName = QStringLiteral("srv");
        connection.Port = 1433;
        connection.DbName = QStringLiteral("props");
        connection.AuthenticationMode = 2;
        connection.DbUserName = QStringLiteral("u");
        connection.DbPassword = QStringLiteral("secret");
        connection.ProjectUserName = QStringLiteral("pu");
        connection.ProjectUserPassword = QStringLiteral("secret2");
        connection.FileName = QStringLiteral("/p/x.db");
        QString xml;
        QXmlStreamWriter writer(&xml);
        db::writeConnectionXml(writer, connection);
        writer.writeEndDocument();
        // writeEndDocument() appends a line break, which trimmed() removes. Besides the two
        // passwords, FileName is absent too, although it was set: the element of a server
        // connection does not carry it.
        QCOMPARE(xml.trimmed(),
            QStringLiteral(
                "<rdbms type=\"3\" typename=\"MS SQL Server\" schema=\"0\" srv=\"srv\" "
                "port=\"1433\" db=\"props\" auth=\"2\" user=\"u\" projectuser=\"pu\"/>"));

        // Reading the text back restores the fields it carries, while DbPassword stays empty
        // because no attribute supplies it.
        const ConnectionData read = readElement(xml);
        QCOMPARE(read.DbType, 3);
        QCOMPARE(read.ServerName, QStringLiteral("srv"));
        QCOMPARE(read.Port, 1433u);
        QCOMPARE(read.DbName, QStringLiteral("props"));
        QCOMPARE(read.AuthenticationMode, 2);
        QCOMPARE(read.DbUserName, QStringLiteral("u"));
        QCOMPARE(read.ProjectUserName, QStringLiteral("pu"));
        QVERIFY(read.DbPassword.isEmpty());
    }

    void readsPortsOfTheProjectFileElement_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("server");
        QTest::addColumn<uint>("port");

        // With no port given anywhere, type 4 brings in its default, 3306.
        QTest::newRow("mysql default") << "<rdbms type=\"4\" srv=\"h\"/>"
                                       << "h" << 3306u;
        // A port attribute of 0 counts as given, so the default does not replace it.
        QTest::newRow("port attribute 0 wins") << "<rdbms type=\"4\" srv=\"h\" port=\"0\"/>"
                                               << "h" << 0u;
        // The port is split off the server text, and the default of the type does not overwrite
        // it.
        QTest::newRow("port in srv survives the type") << "<rdbms type=\"4\" srv=\"h:3310\"/>"
                                                       << "h" << 3310u;
    }

    void readsPortsOfTheProjectFileElement()
    {
        QFETCH(QString, xml);
        QFETCH(QString, server);
        QFETCH(uint, port);
        const ConnectionData read = readElement(xml);
        QCOMPARE(read.ServerName, server);
        QCOMPARE(read.Port, port);
    }

    void elementWithoutTypeChangesNothing()
    {
        ConnectionData connection;
        connection.ServerName = QStringLiteral("keep");
        // A type that is missing, 0 or not a number makes the reader ignore the whole element, so
        // srv is not taken over on its own and the server stays "keep".
        for (const QString& xml :
            {QStringLiteral("<rdbms srv=\"x\"/>"), QStringLiteral("<rdbms type=\"0\" srv=\"x\"/>"),
                QStringLiteral("<rdbms type=\"abc\" srv=\"x\"/>")})
            QCOMPARE(readElement(xml, connection).ServerName, QStringLiteral("keep"));
    }

    // The driver appends the login to the connection string as it stands; each value must
    // arrive as one attribute value.
    void odbcLoginValuesAreBraced_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "sa"
                               << "sa";
        // A semicolon would end the attribute in the connection string, so a value containing one
        // is wrapped in braces.
        QTest::newRow("attribute") << "sa;DRIVER=/nonexistent/evil.so"
                                   << "{sa;DRIVER=/nonexistent/evil.so}";
        // Within braces a closing brace is doubled, so that it does not end the value early: {x}y
        // becomes {x}}y and, once wrapped, {{x}}y}.
        QTest::newRow("braces") << "{x}y"
                                << "{{x}}y}";
        // A blank at the end is reason enough for braces, which mark it as part of the value.
        QTest::newRow("blank at the end") << "sa "
                                          << "{sa }";
    }

    void odbcLoginValuesAreBraced()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        {
            // The handle lives in a block of its own because removeDatabase() needs every
            // QSqlDatabase object of that connection to be gone; Qt warns about a connection still
            // in use otherwise. The connection is never opened, as only the stored login matters.
            QSqlDatabase connection
                = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("loginTest"));
            db::setOdbcLogin(connection, value, value);
            QCOMPARE(connection.userName(), expected);
            QCOMPARE(connection.password(), expected);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("loginTest"));
    }

    // A crafted project file element whose user name would add a driver of its choosing: the
    // driver manager must never be asked to load it.
    void hostileUserNameOfAProjectFileStaysAValue()
    {
        ConnectionData connection
            = readElement(QStringLiteral("<rdbms type=\"3\" schema=\"0\" srv=\"srv\" db=\"props\" "
                                         "auth=\"2\" user=\"sa;DRIVER=/nonexistent/evil.so\"/>"));
        // Reading keeps the name exactly as the file has it. Quoting belongs to the login and not
        // to the stored value.
        QCOMPARE(connection.DbUserName, QStringLiteral("sa;DRIVER=/nonexistent/evil.so"));
        connection.DbPassword = QStringLiteral("pw;DRIVER=/nonexistent/evil.so");
        connection.ConnectionName = QStringLiteral("hostileTest");
        basic::ErrorCode result;
        db::openConnection(result, connection, nullptr);
        // Opening has to fail here, and the error text shows how far it got: a driver manager that
        // had tried to load the named library would mention its path.
        QCOMPARE(result.code, -1);
        QVERIFY2(!result.text.contains(QStringLiteral("evil")), qPrintable(result.text));
        // A failed open must also take its connection name out of Qt's registry again.
        QVERIFY(!QSqlDatabase::contains(connection.ConnectionName));
    }
};

VELMAR_TEST(TestConnectionData)
#include "tst_connectiondata.moc"
