#include "serveradministration.h"
#include "serverproject.h"
#include "tcprelay.h"

#include <domainRdbms/adminmodels.h>
#include <domainRdbms/datardbms.h>
#include <domainRdbms/serveraccounts.h>
#include <domainRdbms/transactionhandler.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using domainRdbms::recIdText;
using domainRdbms::ServerAccounts;
using testSupport::ServerAdministration;

namespace {

// Ends every connection of the account on the server, as a restart of the server does.
int killConnections(testSupport::ServerDatabase& database, const QString& account)
{
    QSqlQuery ids = database.admin();
    if (!ids.exec(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '%1'")
                      .arg(account)))
        return -1;
    int killed = 0;
    while (ids.next())
        killed += database.run(QStringLiteral("KILL ") + ids.value(0).toString()) ? 1 : 0;
    return killed;
}

// The program's words for what the lost connection kept from the server.
QString lostText()
{
    return QStringLiteral("The connection to the server was lost: the change was not saved. "
                          "Please try again when the server can be reached.");
}

} // namespace

// The connection of a logged-in user to the server: a lost connection is made again and the
// user told, a silent one ends soon with its locks, and sessions note that they live.
class TestServerConnection : public QObject
{
    Q_OBJECT

    // The server connection's logs go to the test's own temporary folder.
    testSupport::OwnTemporaryFolder m_temp;

private slots:

    void aLostConnectionIsMadeAgainWithAMessage()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(testSupport::AdminId)));
        const QString id = QStringLiteral("writer@example.com");
        const QUuid writer = admin.createUser(id, 3, 1, 1);
        QVERIFY(admin.reopen(false));
        QVERIFY(admin.loginAs(id));
        QSignalSpy restored(&admin.model, &domainRdbms::DataRDBMS::sigConnectionRestored);
        const QString account = ServerAccounts::accountName(admin.database.name(), writer);
        QVERIFY(killConnections(admin.database, account) >= 1);
        // As between two actions of the user.
        QTest::qWait(1100);

        basic::ErrorCode result;
        const auto project = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        QVERIFY2(result.code >= 1, qPrintable(result.text));
        QVERIFY(!project.projectRecId.isNull());
        QCOMPARE(restored.count(), 1);
        QCOMPARE(restored.first().first().toString(),
            QStringLiteral("The connection to the server was lost and has been made again."));
        QCOMPARE(admin.model.connection().userName(), account);
        QCOMPARE(admin.database.count(QStringLiteral("zrtProject WHERE Name = 'Bridge'")), 1);

        // A silent connection ends soon after its sessions stop noting themselves.
        QSqlQuery options(admin.model.connection());
        QVERIFY(options.exec(QStringLiteral("SELECT @@SESSION.wait_timeout")) && options.next());
        QCOMPARE(options.value(0).toInt(), domainRdbms::Session::StaleSeconds);
    }

    // A reconnection that fails (the server still restarting, the network still cut) leaves
    // the session alive: once the server is back, the next action makes the connection again,
    // through either driver.
    void aFailedReconnectionIsTriedAgain_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("native") << false;
        QTest::newRow("odbc") << true;
    }
    void aFailedReconnectionIsTriedAgain()
    {
        QFETCH(bool, odbc);
        ServerAdministration admin(odbc);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(testSupport::AdminId)));
        const QString id = QStringLiteral("writer@example.com");
        const QUuid writer = admin.createUser(id, 3, 1, 1);
        // A data source names its server login; without, the program opens on the login
        // account.
        if (!odbc)
            QVERIFY(admin.reopen(false));
        QVERIFY(admin.loginAs(id));
        QSignalSpy restored(&admin.model, &domainRdbms::DataRDBMS::sigConnectionRestored);
        const QString account = ServerAccounts::accountName(admin.database.name(), writer);
        QCOMPARE(admin.model.connection().userName(), account);
        QVERIFY(
            admin.database.run(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT LOCK").arg(account)));
        QVERIFY(killConnections(admin.database, account) >= 1);
        QTest::qWait(1100);
        basic::ErrorCode result;
        admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        QVERIFY(result.code < 1);
        QCOMPARE(result.text, lostText());
        QCOMPARE(restored.count(), 0);
        // Actions right after, before the next try, say so too.
        domainRdbms::GroupData group;
        group.name = QStringLiteral("Site team");
        admin.model.createGroup(result, group);
        QVERIFY(result.code < 1);
        QCOMPARE(result.text, lostText());
        admin.model.projectLogin(result, QStringLiteral("P-0"), 1);
        QVERIFY(result.code < 1);
        QVERIFY2(result.text.contains(lostText()), qPrintable(result.text));

        QVERIFY(
            admin.database.run(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT UNLOCK").arg(account)));
        for (const char* name : {"Tunnel", "Dam"}) {
            QTest::qWait(1100);
            admin.model.createProject(result, QLatin1String(name), QLatin1String(name), QString());
            QVERIFY2(result.code >= 1, qPrintable(result.text));
        }
        QCOMPARE(restored.count(), 1);
        QCOMPARE(admin.model.connection().userName(), account);
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtProject WHERE Name IN ('Tunnel', 'Dam')")), 2);
        // Straight into a transaction, without the check between two actions.
        QVERIFY(killConnections(admin.database, account) >= 1);
        QVERIFY(
            admin.database.run(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT LOCK").arg(account)));
        QVERIFY(!admin.model.getTransactionHandler()->beginTransaction(result));
        QVERIFY(
            admin.database.run(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT UNLOCK").arg(account)));
        QVERIFY2(
            admin.model.getTransactionHandler()->beginTransaction(result), qPrintable(result.text));
        QVERIFY(admin.model.getTransactionHandler()->commitTransaction(result));
    }

    // A connection lost between two actions too close together for the check between them
    // fails the second one with the program's words.
    void aConnectionLostRightAfterAnActionIsTold()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.reopen(false));
        QVERIFY(admin.loginAs(QLatin1String(testSupport::AdminId)));
        const QString account = admin.model.connection().userName();
        domainRdbms::RoleData role;
        role.name = QStringLiteral("Checker");
        role.permissions.setPermissions(1, 1, 1, 1, 1, 1);
        basic::ErrorCode result;
        QVERIFY2(!admin.model.createRole(result, role).isNull(), qPrintable(result.text));
        QVERIFY(
            admin.database.run(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT LOCK").arg(account)));
        QVERIFY(killConnections(admin.database, account) >= 1);
        role.name = QStringLiteral("Surveyor");
        QVERIFY(admin.model.createRole(result, role).isNull());
        QCOMPARE(result.text, lostText());
        QVERIFY(
            admin.database.run(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT UNLOCK").arg(account)));
    }

    // A save that starts at once after the server ended the connection (a restart, a killed
    // connection) makes it again and saves, through either driver; one whose reconnection
    // fails is told so in the program's own words, and the next save, with the server back,
    // saves.
    void aSaveRightAfterALostConnectionSaves_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("native") << false;
        QTest::newRow("odbc") << true;
    }
    void aSaveRightAfterALostConnectionSaves()
    {
        QFETCH(bool, odbc);
        serverTest::PropertyProject project(odbc);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({serverTest::LengthKey}), qPrintable(project.failure));
        QSignalSpy restored(&project.model, &domainRdbms::DataRDBMS::sigConnectionRestored);
        const QString account = project.model.connection().userName();
        basic::ErrorCode result;

        QVERIFY(killConnections(project.database, account) >= 1);
        project.set(serverTest::LengthKey, QStringLiteral("o1"), 1.5);
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(restored.count(), 1);
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o1")).toDouble(), 1.5);

        QVERIFY(
            project.database.run(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT LOCK").arg(account)));
        QVERIFY(killConnections(project.database, account) >= 1);
        project.set(serverTest::LengthKey, QStringLiteral("o2"), 2.5);
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        QCOMPARE(result.text, QStringLiteral("TRANSACTION START: FAILED [%1]").arg(lostText()));
        // A read right after says so too.
        domainRdbms::PropertyValueHash values;
        QVERIFY(!project.model.readPropertiesIntoHash(result, values, domainRdbms::OriginDatabase));
        QCOMPARE(result.text, lostText());
        QVERIFY(project.database.run(
            QStringLiteral("ALTER USER '%1'@'%' ACCOUNT UNLOCK").arg(account)));
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(restored.count(), 2);
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o2")).toDouble(), 2.5);
    }

    // A project save whose connection is lost midway (the network cut, the server restarted)
    // fails and is rolled back by the server; the next save makes the connection again and
    // saves, through either driver, instead of running on in the dead transaction.
    void aSaveCutOffMidwayLeavesTheNextOneFree_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("native") << false;
        QTest::newRow("odbc") << true;
    }
    void aSaveCutOffMidwayLeavesTheNextOneFree()
    {
        QFETCH(bool, odbc);
        serverTest::PropertyProject project(odbc);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({serverTest::LengthKey}), qPrintable(project.failure));
        domainRdbms::TransactionHandler* handler = project.model.getTransactionHandler();
        const QString account = project.model.connection().userName();
        basic::ErrorCode result;
        project.set(serverTest::LengthKey, QStringLiteral("o1"), 1.5);
        QVERIFY(handler->beginTransaction(result));
        QVERIFY(killConnections(project.database, account) >= 1);
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        handler->rollbackTransaction();
        QCOMPARE(handler->depth(), 0);
        QVERIFY(project.entry(serverTest::LengthKey, QStringLiteral("o1")).changed);

        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o1")).toDouble(), 1.5);
    }

    // A network that falls silent mid-session ends the save in bounded time with the
    // program's own words, its reconnection failing too; once the path is back, the next save
    // makes the connection again and saves, through either driver.
    void aCutNetworkEndsInTimeAndRecovers_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("native") << false;
        QTest::newRow("odbc") << true;
    }
    void aCutNetworkEndsInTimeAndRecovers()
    {
        QFETCH(bool, odbc);
        serverTest::PropertyProject project(odbc);
        if (!project.database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY2(project.ready, qPrintable(project.failure));
        QVERIFY2(project.link({serverTest::LengthKey}), qPrintable(project.failure));
        // A data source holds its port itself.
        db::ConnectionData native;
        QVERIFY(testSupport::mariadbTestServer(native, false));
        testSupport::TcpRelay relay(quint16(native.Port), "127.0.0.1");
        QVERIFY(relay.port() != 0);
        // The user's connection takes the relay's way from its next opening on.
        QSqlDatabase own = project.model.connection();
        if (odbc)
            own.setDatabaseName(own.databaseName() + QStringLiteral("PORT=%1;").arg(relay.port()));
        else
            own.setPort(relay.port());
        const QString account = own.userName();
        QVERIFY(killConnections(project.database, account) >= 1);
        QSignalSpy restored(&project.model, &domainRdbms::DataRDBMS::sigConnectionRestored);
        basic::ErrorCode result;
        project.set(serverTest::LengthKey, QStringLiteral("o1"), 1.5);
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(restored.count(), 1);

        relay.cut();
        project.set(serverTest::LengthKey, QStringLiteral("o2"), 2.5);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!project.model.persistPropertiesAndTypes(result));
        QVERIFY2(timer.elapsed()
                < (2 * db::MySqlReadWriteTimeoutSeconds + db::MySqlConnectTimeoutSeconds) * 1000,
            qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(result.text, QStringLiteral("TRANSACTION START: FAILED [%1]").arg(lostText()));

        relay.mend();
        QTest::qWait(200);
        QVERIFY2(project.model.persistPropertiesAndTypes(result), qPrintable(result.text));
        QCOMPARE(restored.count(), 2);
        QCOMPARE(
            project.stored(QStringLiteral("DoubleValue"), QStringLiteral("o2")).toDouble(), 2.5);
    }

    // A server that cannot be reached at the opening or during the login, through either
    // driver, is told in the program's words, never in the driver's: at the opening, a server
    // where nothing listens; during the login, a connection the server ended that cannot be
    // made again (native), or a data source whose server went away after the opening (ODBC).
    void anUnreachableServerIsToldInTheProgramsWords_data()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("native") << false;
        QTest::newRow("odbc") << true;
    }
    void anUnreachableServerIsToldInTheProgramsWords()
    {
        QFETCH(bool, odbc);
        ServerAdministration admin(odbc);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(testSupport::AdminId)));
        const QString id = QStringLiteral("member@example.com");
        QVERIFY(!admin.createUser(id, 1, 1, 1).isNull());
        admin.model.logout();
        quint16 closed = 0;
        {
            QTcpServer free;
            QVERIFY(free.listen(QHostAddress::LocalHost));
            closed = free.serverPort();
        }
        // Where ODBC finds its data sources: one of the same server, and one where nothing
        // listens.
        QFile sources(QString::fromLocal8Bit(qgetenv("ODBCINI")));
        const auto addSource = [&](const char* name, quint16 port) {
            QVERIFY(sources.open(QIODevice::Append | QIODevice::Text));
            sources.write(QStringLiteral("\n[%1]\nDriver=MariaDB Test\nServer=127.0.0.1\nPort=%2\n")
                              .arg(QLatin1String(name))
                              .arg(port)
                              .toUtf8());
            sources.close();
        };
        db::ConnectionData unreachable = admin.database.connection;
        if (odbc) {
            addSource("velmar_closed", closed);
            unreachable.DSN = QStringLiteral("velmar_closed");
        } else {
            unreachable.Port = closed;
        }
        admin.model.closeDB(1);
        basic::ErrorCode result;
        admin.model.openDB(result, unreachable, false);
        QVERIFY(result.code < 1);
        QCOMPARE(result.text,
            QStringLiteral("The server of database %1 [%2] could not be reached: check the "
                           "network connection and that the server runs, then open the database "
                           "again.")
                .arg(admin.database.name(), odbc ? unreachable.DSN : unreachable.ServerName));

        const QString lost = QStringLiteral("Could not login: the server could not be reached. "
                                            "Check the network connection and log in again.");
        if (odbc) {
            // The data source reaches the server through a relay, which goes away before the
            // login: the network is gone.
            auto relay = std::make_unique<testSupport::TcpRelay>(
                quint16(qEnvironmentVariableIntValue("VELMAR_TEST_MARIADB_PORT")), "127.0.0.1");
            QVERIFY(relay->port() != 0);
            addSource("velmar_relayed", relay->port());
            db::ConnectionData relayed = admin.database.connection;
            relayed.DSN = QStringLiteral("velmar_relayed");
            admin.model.closeDB(1);
            admin.model.openDB(result, relayed, false);
            QVERIFY2(result.code == 1, qPrintable(result.text));
            relay.reset();
            QTest::qWait(1100);
            admin.model.login(result, id, testSupport::testPassword(id));
        } else {
            QVERIFY(admin.reopen(false));
            const QString login = ServerAccounts::loginAccountName(admin.database.name());
            QVERIFY(
                admin.database.run(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT LOCK").arg(login)));
            QVERIFY(killConnections(admin.database, login) >= 1);
            QTest::qWait(1100);
            admin.model.login(result, id, testSupport::testPassword(id));
            QVERIFY(admin.database.run(
                QStringLiteral("ALTER USER '%1'@'%' ACCOUNT UNLOCK").arg(login)));
        }
        QVERIFY(result.code < 1);
        QCOMPARE(result.text, lost);
        QVERIFY(!admin.model.getCurrentUser());
    }

    // An ODBC connection has the native driver's time limits: a server that takes the
    // connection and then stays silent ends the login with an error instead of blocking.
    void odbcConnectionsAreBoundInTime()
    {
        ServerAdministration admin(true);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        const QString options = admin.model.connection().databaseName();
        QVERIFY2(options.contains(db::odbcMySqlOptions()), qPrintable(options));
        // Opened again, as after a lost connection, it keeps them and its database.
        QVERIFY(db::reopenConnection(
            admin.model.connection(), admin.database.name(), db::ConnectionData::DbTypeMySql));
        QCOMPARE(admin.model.connection().databaseName(), options);

        // The listening socket takes the connection (the system queues it) and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QSqlDatabase connection = QSqlDatabase::addDatabase(
            QStringLiteral("QODBC"), QStringLiteral("serverTestSilent"));
        connection.setDatabaseName(QStringLiteral("DSN=%1;Server=127.0.0.1;Port=%2;%3")
                                       .arg(admin.database.connection.DSN)
                                       .arg(silent.serverPort())
                                       .arg(db::odbcMySqlOptions()));
        db::setOdbcLogin(connection, QStringLiteral("nobody"), QStringLiteral("none"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!connection.open());
        QVERIFY2(timer.elapsed() < (db::MySqlConnectTimeoutSeconds + 5) * 1000,
            qPrintable(QString::number(timer.elapsed())));
        connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("serverTestSilent"));
    }

    // A session whose program was killed ends at its last note when its user logs in again;
    // a live one is left.
    void sessionsOfKilledProgramsEnd()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(testSupport::AdminId)));
        const QString id = QStringLiteral("member@example.com");
        const QUuid member = admin.createUser(id, 1, 1, 1);
        admin.model.logout();
        const QString insert = QStringLiteral(
            "INSERT INTO zrtUserSession (SessionRecID, UserRecID, StartedOn, LastHeartbeatOn) "
            "VALUES ('%1', '%2', NOW() - INTERVAL %3 SECOND, NOW() - INTERVAL %3 SECOND)");
        QVERIFY(admin.database.run(insert.arg(QStringLiteral("killed"), recIdText(member))
                                       .arg(domainRdbms::Session::StaleSeconds + 60)));
        QVERIFY(
            admin.database.run(insert.arg(QStringLiteral("elsewhere"), recIdText(member)).arg(5)));
        QVERIFY(admin.loginAs(id));
        QCOMPARE(admin.database.count(QStringLiteral("zrtUserSession WHERE SessionRecID = "
                                                     "'killed' AND FinishedOn = LastHeartbeatOn")),
            1);
        QCOMPARE(admin.database.count(QStringLiteral("zrtUserSession WHERE SessionRecID = "
                                                     "'elsewhere' AND FinishedOn IS NULL")),
            1);
    }
};

VELMAR_TEST(TestServerConnection)
#include "tst_serverconnection.moc"
