/*
 * Checks how a navigator project connects to the database server its project file names, from the
 * login dialogs to the warnings of a failed attempt. Tests of failure use connection data for a
 * port that refuses at once and so need no server; tests of success or of the project login need a
 * MariaDB test server and are skipped without one. Most of them go through ConnectFixture, whose
 * connect method runs the dialogs against queued answers, and then compare the return value, the
 * prompts, the progress lines and the open state of the database. Server tests that log in first
 * create a scope, a user and a project with initialiseServerProject.
 */
#include "testnavigator.h"

#include "../../database/mariadbserver.h"
#include "../../server/domainRdbms/serverdatabase.h"

#include <navigator/appconfig.h>

#include <domainBim/domains.h>

#include <domainRdbms/datardbms.h>

#include <db/connectiondata.h>
#include <db/sqlhelpers.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QtTest>

using db::ConnectionData;

namespace {

// Owns a navigator with scripted prompts and a recorded progress, and closes project and database
// at the end. A check that fails returns from the test, and this destructor still runs then.
struct ConnectFixture
{
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    ConnectFixture() { navigator.setProgress(&progress); }
    ~ConnectFixture()
    {
        navigator.closeProject(false);
        // The database is closed after the project that uses it and before the progress is
        // detached.
        navigator.getDomainRdbms()->getDataRDBMS()->closeDB(1);
        navigator.removeProgress(&progress);
    }

    // Returns 1 when the connection stands and 0 when there is none. The file name is only passed
    // along; no such file is written.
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
    // On the local machine a port without a listener refuses immediately, so the tests do not wait
    // for a timeout.
    connection.Port = 1;
    // The name holds angle brackets on purpose: a message that showed it unescaped as rich text
    // would lose the part that looks like a tag.
    connection.DbName = QStringLiteral("Props<1>");
    connection.DbUserName = QStringLiteral("someone");
    return connection;
}

// The expected warning. It has its own bold tags, while the brackets of the database name must
// arrive as entities.
const QString failure = QStringLiteral(
    "Failed to connect to Database [<b>Props&lt;1&gt;</b>] on Server [<b>127.0.0.1</b>]");

constexpr char AdminId[] = "admin@example.com";
constexpr char AdminPassword[] = "Admin-Pass-1";

// The first scope, its roles and administrator, and the project "P-1" with its first variant.
QUuid initialiseServerProject(const ConnectionData& server)
{
    ConnectionData connection = server;
    // Qt keeps database connections by name. The setup uses a name of its own, so that it can be
    // removed again without touching the connection that the model opens below.
    connection.ConnectionName = QStringLiteral("serverInitialise");
    connection.Scope = QStringLiteral("Site A");
    connection.ProjectUserName = QLatin1String(AdminId);
    connection.ProjectUserPassword = QLatin1String(AdminPassword);
    basic::ErrorCode result;
    db::openConnection(result, connection, nullptr);
    // A code of 1 or more means success; initialising is skipped when the opening has failed.
    if (result.code >= 1)
        domainRdbms::DataRDBMS::initialiseDatabase(result, connection, nullptr);
    // The handle is a temporary that ends with this statement. None may be left when
    // removeDatabase runs, or Qt warns that the connection is still in use. The false keeps the
    // lookup from opening the connection again.
    QSqlDatabase::database(connection.ConnectionName, false).close();
    QSqlDatabase::removeDatabase(connection.ConnectionName);
    // The null id tells the caller that the setup failed, and the tests verify it before they go
    // on.
    if (result.code < 1)
        return QUuid();
    domainRdbms::DataRDBMS model(nullptr);
    // The order is needed: the project is created by the administrator, who can log in only once
    // the model is open.
    model.openDB(result, server, false);
    model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
    const domainRdbms::ProjectCreationResult project
        = model.createProject(result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
    // Closed before returning, so that the tested navigator makes its own connection and login.
    model.closeDB(1);
    return project.variantRecId;
}

// The answer to the project login dialog.
QVariantMap projectLogin(const QString& password)
{
    // The keys are the names of the dialog's widgets: two fields are filled in, then the login
    // button is pressed.
    return QVariantMap {{QStringLiteral("lineEditEmail"), QLatin1String(AdminId)},
        {QStringLiteral("lineEditPassword"), password}, {QStringLiteral("pushButtonLogin"), true}};
}

} // namespace

class TestNavigatorDbConnect : public QObject
{
    Q_OBJECT

private slots:
    // Resetting before the test as well as after it also covers singletons left by whatever ran
    // earlier.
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
        // The data names a server that refuses, yet neither a message nor a prompt appears: for
        // file databases the call returns before it tries to connect.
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
        // Schema type 1 goes with the server database and 0 with the property database. Both must
        // fail in the same way, so only the type name in the progress line differs.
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
        // Exactly one prompt, the warning; a login dialog would add a second title.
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
        // The answers are used in order: false cancels the login dialog, Ok then closes the
        // warning.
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
        // The folder and the configuration are declared before the fixture, so they outlive the
        // navigator that is given their path and address.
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
        // The last closing tag is that of the root, so the element becomes the root's last child.
        // The name is escaped for XML here, is read back as Props<1>, and is escaped once more in
        // the warning.
        content.insert(content.lastIndexOf("</"),
            R"(<rdbms type="4" schema="1" srv="127.0.0.1:1" db="Props&lt;1&gt;" auth="1"/>)");
        root.writeFile(QStringLiteral("P/P.pfs"), content);
        // Drops what creating the project may have asked, so the comparison below sees the prompts
        // of the opening alone.
        project.prompts.clear();
        project.prompts.enqueue(int(QMessageBox::Ok));

        model::OpenProjectOptions open;
        open.flags[0] = false;
        // The code is 1 although the connection failed: the project counts as read.
        QCOMPARE(project.navigator.readProjectFile(file, open).code, 1);
        QCOMPARE(project.prompts.askedTexts(), QStringList {failure});
        QVERIFY(project.progress.messages.contains(
            QStringLiteral("Connect to Database Server (MySQL) [127.0.0.1] ...")));
    }

    // The project of a server database opens with the login of its user to the project that
    // the project file names.
    void serverProjectOpensAfterTheLogin()
    {
        testSupport::ServerDatabase database(false);
        if (!database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        ConnectionData connection = database.connection;
        connection.DbSchemaType = 1;
        connection.ProjectUserName = QLatin1String(AdminId);
        const QUuid variant = initialiseServerProject(connection);
        QVERIFY(!variant.isNull());
        ConnectFixture project;
        // The project file knows the project by its ID only. The record ids are null, so the
        // variant id compared below must have come from the server.
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setFileName(QStringLiteral("/projects/Bridge.pfs"));
        info.setProjectID(QStringLiteral("P-1"));
        info.setRecordIDs(QUuid(), QUuid(), 1, 0);
        project.navigator.setProjectInfo(info);
        // A wrong password is asked again with the server's message.
        project.prompts.enqueue(projectLogin(QStringLiteral("wrong")));
        project.prompts.enqueue(projectLogin(QLatin1String(AdminPassword)));
        QCOMPARE(project.connect(connection), 1);
        // One dialog for each of the two attempts. The outer parentheses are needed because the
        // preprocessor would split the macro argument at the comma inside the braces.
        QCOMPARE(project.prompts.askedTitles(),
            (QStringList {QStringLiteral("Authentication"), QStringLiteral("Authentication")}));
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        domainRdbms::DataRDBMS* server = project.navigator.getDomainRdbms()->getDataRDBMS();
        QVERIFY(server->isOpen());
        QCOMPARE(server->getCurrentUserName(), QLatin1String(AdminId));
        QVERIFY(server->getActiveProject());
        QCOMPARE(project.navigator.getProjectInfo().getVariantRecID(), variant);
        QCOMPARE(project.navigator.getProjectInfo().getVersionNumber(), 1);
        // The text passed holds the table and the condition together. One row means that the
        // successful login opened a session for the variant and the rejected one left none.
        QCOMPARE(database.count(QStringLiteral("zrtUserSession WHERE SessionScope = '%1'")
                                    .arg(domainRdbms::recIdText(variant))),
            1);
        // Neither kind of progress line may repeat the password, even though a login failed in
        // between.
        for (const QString& line : project.progress.messages + project.progress.errors)
            QVERIFY(!line.contains(QLatin1String(AdminPassword)));
    }

    // Cancelling the project login closes the server database again.
    void cancelledProjectLoginClosesTheServer()
    {
        testSupport::ServerDatabase database(false);
        if (!database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        ConnectionData connection = database.connection;
        connection.DbType = ConnectionData::DbTypeMySql;
        connection.DbSchemaType = 1;
        ConnectFixture project;
        // The database itself accepts the connection here, so the first dialog is the project
        // login; false cancels it and Ok closes the warning.
        project.prompts.enqueue(false);
        project.prompts.enqueue(int(QMessageBox::Ok));
        QCOMPARE(project.connect(connection), 0);
        QCOMPARE(project.prompts.askedTitles(),
            (QStringList {QStringLiteral("Authentication"), QStringLiteral("Project Database")}));
        // A reason follows the usual warning text after a line break, so only the end is compared.
        QVERIFY(
            project.prompts.askedTexts().last().endsWith(QLatin1String(":<br>Project not found")));
        QCOMPARE(
            project.progress.messages.last(), QStringLiteral("Could not connect to database."));
        // The server was open when the login was cancelled, so this shows that the failure path
        // closes it.
        QVERIFY(!project.navigator.getDomainRdbms()->getDataRDBMS()->isOpen());
    }

    // A project file holds no password: the login dialog asks for it, and it is used for the
    // login only.
    void loginDialogConnects()
    {
        testSupport::ServerDatabase database(false);
        if (!database.isReady())
            QSKIP(testSupport::MariadbSkipText);
        ConnectionData connection = database.connection;
        connection.DbSchemaType = 1;
        // The setup connects with the password, so it must run before the password is cleared
        // below.
        QVERIFY(!initialiseServerProject(connection).isNull());
        const QString password = connection.DbPassword;
        connection.DbPassword.clear();
        connection.DbType = ConnectionData::DbTypeMySql;
        ConnectFixture project;
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setProjectID(QStringLiteral("P-1"));
        info.setRecordIDs(QUuid(), QUuid(), 1, 0);
        project.navigator.setProjectInfo(info);
        // Two dialogs follow each other with different buttons: first the database login, which
        // connects, then the project login.
        project.prompts.enqueue(QVariantMap {{QStringLiteral("lineEditPassword"), password},
            {QStringLiteral("pushButtonConnect"), true}});
        project.prompts.enqueue(projectLogin(QLatin1String(AdminPassword)));
        QCOMPARE(project.connect(connection), 1);
        QCOMPARE(project.prompts.askedTitles().size(), 2);
        QCOMPARE(project.prompts.unexpectedPrompts(), 0);
        QVERIFY(project.progress.messages.contains(QStringLiteral("Connected.")));
        domainRdbms::DataRDBMS* server = project.navigator.getDomainRdbms()->getDataRDBMS();
        QVERIFY(server->isOpen());
        // The password typed into the dialog must not stay in the connection data that the open
        // database keeps.
        QVERIFY(server->getConnectionData().DbPassword.isEmpty());
        for (const QString& line : project.progress.messages + project.progress.errors)
            QVERIFY(!line.contains(password));
    }
};

// Registers the class; the moc include after it is needed because the Q_OBJECT class is declared
// in this source file.
VELMAR_TEST(TestNavigatorDbConnect)
#include "tst_navigatordbconnect.moc"
