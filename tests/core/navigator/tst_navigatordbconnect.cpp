#include "testnavigator.h"

#include "../../database/mariadbserver.h"
#include "../../server/domainRdbms/serverdatabase.h"

#include <navigator/appconfig.h>

#include <domainBim/domains.h>

#include <domainRdbms/datardbms.h>

#include <db/connectiondata.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QMessageBox>
#include <QtTest>

using db::ConnectionData;

namespace {

struct ConnectFixture
{
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    ConnectFixture() { navigator.setProgress(&progress); }
    ~ConnectFixture()
    {
        navigator.closeProject(false);
        navigator.getDomainRdbms()->getDataRDBMS()->closeDB(1);
        navigator.removeProgress(&progress);
    }

    int connect(const ConnectionData& connection)
    {
        return navigator.openRdbmsConnectionGui(
            QStringLiteral("P.pfs"), connection, model::OpenProjectOptions());
    }
};

// A server that refuses every connection at once.
ConnectionData unreachable(int type, int schema, int authentication)
{
    ConnectionData connection;
    connection.DbType = type;
    connection.DbSchemaType = schema;
    connection.AuthenticationMode = authentication;
    connection.ServerName = QStringLiteral("127.0.0.1");
    connection.Port = 1;
    connection.DbName = QStringLiteral("Props<1>");
    connection.DbUserName = QStringLiteral("someone");
    return connection;
}

const QString failure = QStringLiteral(
    "Failed to connect to Database [<b>Props&lt;1&gt;</b>] on Server [<b>127.0.0.1</b>]");

} // namespace

class TestNavigatorDbConnect : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void fileDatabasesAreLeftAlone_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("SQLite") << int(ConnectionData::DbTypeSqlite);
        QTest::newRow("MS Access") << int(ConnectionData::DbTypeAccess);
    }

    void fileDatabasesAreLeftAlone()
    {
        QFETCH(int, type);
        ConnectFixture project;
        QCOMPARE(project.connect(unreachable(type, 0, ConnectionData::AuthenticationPassword)), 0);
        QVERIFY(project.progress.messages.isEmpty());
        QVERIFY(project.prompts.askedTitles().isEmpty());
    }

    // Without a login by user name and password there is nothing to ask: the warning names
    // the database and the server.
    void trustedLoginThatFailsWarnsOnly_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("schema");
        QTest::addColumn<QString>("typeName");
        QTest::newRow("server database") << int(ConnectionData::DbTypeMySql) << 1 << "MySQL";
        QTest::newRow("property database")
            << int(ConnectionData::DbTypeSqlServer) << 0 << "MS SQL Server";
    }

    void trustedLoginThatFailsWarnsOnly()
    {
        QFETCH(int, type);
        QFETCH(int, schema);
        QFETCH(QString, typeName);
        ConnectFixture project;
        QCOMPARE(
            project.connect(unreachable(type, schema, ConnectionData::AuthenticationTrusted)), 0);
        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Project Database")});
        QCOMPARE(project.prompts.askedTexts(), QStringList {failure});
        QVERIFY(project.progress.messages.contains(
            QStringLiteral("Connect to Database Server (%1) [127.0.0.1] ...").arg(typeName)));
        QCOMPARE(
            project.progress.messages.last(), QStringLiteral("Could not connect to database."));
        QVERIFY(!project.navigator.getDomainRdbms()->getDataRDBMS()->isOpen());
    }

    void cancelledLoginWarns()
    {
        ConnectFixture project;
        project.prompts.enqueue(false);
        project.prompts.enqueue(int(QMessageBox::Ok));
        QCOMPARE(project.connect(unreachable(
                     ConnectionData::DbTypeMySql, 1, ConnectionData::AuthenticationPassword)),
            0);
        QCOMPARE(project.prompts.askedTitles().size(), 2);
        QCOMPARE(project.prompts.askedTitles().last(), QStringLiteral("Project Database"));
        QCOMPARE(project.prompts.askedTexts().last(), failure);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
    }

    // The opening connects to the database that the project data file names and goes on
    // without it when that fails.
    void openingGoesOnWithoutTheDatabase()
    {
        testSupport::TempFolder root;
        velmarCore::AppConfig config;
        config.versionMajor = 3;
        ConnectFixture project;
        project.navigator.setApplicationConfig(&config);
        velmarCore::NewProjectOptions options;
        options.parentFolder = root.path();
        options.folderName = QStringLiteral("P");
        options.projectName = QStringLiteral("P");
        project.navigator.newProject(options);
        const QString file = root.filePath(QStringLiteral("P/P.pfs"));
        QFile pfs(file);
        QVERIFY(pfs.open(QIODevice::ReadOnly));
        QByteArray content = pfs.readAll();
        pfs.close();
        content.insert(content.lastIndexOf("</"),
            R"(<rdbms type="4" schema="1" srv="127.0.0.1:1" db="Props&lt;1&gt;" auth="1"/>)");
        root.writeFile(QStringLiteral("P/P.pfs"), content);
        project.prompts.clear();
        project.prompts.enqueue(int(QMessageBox::Ok));

        model::OpenProjectOptions open;
        open.flags[0] = false;
        QCOMPARE(project.navigator.readProjectFile(file, open).code, 1);
        QCOMPARE(project.prompts.askedTexts(), QStringList {failure});
        QVERIFY(project.progress.messages.contains(
            QStringLiteral("Connect to Database Server (MySQL) [127.0.0.1] ...")));
    }

    void serverDatabaseConnects()
    {
        // The server database is a database of its own, which the opening gives its tables.
        testSupport::ServerDatabase database(false);
        if (!database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        ConnectionData connection = database.connection;
        connection.DbType = ConnectionData::DbTypeMySql;
        connection.DbSchemaType = 1;
        ConnectFixture project;
        QCOMPARE(project.connect(connection), 1);
        QVERIFY(project.prompts.askedTitles().isEmpty());
        QCOMPARE(project.progress.messages.first(),
            QStringLiteral("Connect to Database Server (MySQL) [%1] ...")
                .arg(connection.ServerName));
        QCOMPARE(project.progress.messages.last(), QStringLiteral("Connected."));
        domainRdbms::DataRDBMS* server = project.navigator.getDomainRdbms()->getDataRDBMS();
        QVERIFY(server->isOpen());
        QVERIFY(server->getConnectionData().DbPassword.isEmpty());
    }

    // A project file holds no password: the login dialog asks for it, and it is used for the
    // login only.
    void loginDialogConnects()
    {
        // The server database is a database of its own, which the opening gives its tables.
        testSupport::ServerDatabase database(false);
        if (!database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        ConnectionData connection = database.connection;
        const QString password = connection.DbPassword;
        connection.DbPassword.clear();
        connection.DbType = ConnectionData::DbTypeMySql;
        connection.DbSchemaType = 1;
        ConnectFixture project;
        project.prompts.enqueue(QVariantMap {{QStringLiteral("lineEditPassword"), password},
            {QStringLiteral("pushButtonConnect"), true}});
        QCOMPARE(project.connect(connection), 1);
        QCOMPARE(project.prompts.askedTitles().size(), 1);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        QCOMPARE(project.progress.messages.last(), QStringLiteral("Connected."));
        domainRdbms::DataRDBMS* server = project.navigator.getDomainRdbms()->getDataRDBMS();
        QVERIFY(server->isOpen());
        QVERIFY(server->getConnectionData().DbPassword.isEmpty());
        for (const QString& line : project.progress.messages + project.progress.errors)
            QVERIFY(!line.contains(password));
    }
};

VELMAR_TEST(TestNavigatorDbConnect)
#include "tst_navigatordbconnect.moc"
