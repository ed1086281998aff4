/*
 * Drives DataRDBMS against a real database server, through the QMYSQL driver and again through
 * ODBC, and checks the returned codes as well as the rows left behind. A test builds its own
 * ServerDatabase, skips if that is not ready, then calls the model while reading and changing the
 * tables through the separate count, value and run of the ServerDatabase. Tests that log in first
 * call initialise, which leaves the scope, the default roles and the administrator that the login
 * needs. Each login has to be ended by logout or closeDB before another user can log in on the
 * same model. Faults are provoked from the server side, by triggers, a view or a killed
 * connection, so that the code under test runs unchanged.
 */
#include "serverdatabase.h"

#include <domainRdbms/adminmodels.h>
#include <domainRdbms/datardbms.h>
#include <domainRdbms/logrdbms.h>
#include <domainRdbms/rdbmserror.h>
#include <domainRdbms/schema.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/errorcode.h>
#include <basic/progress.h>
#include <db/sqlhelpers.h>

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

using domainRdbms::DataRDBMS;
using testSupport::ServerDatabase;

namespace {

// The form of an address matters: failedInitialisationCanBeRepeated passes an id that is none and
// gets -5.
constexpr char AdminId[] = "admin@example.com";
// The hash check in initialisationAndLogin searches for the part "Admin-Pass", so a new password
// here needs a new pattern there.
constexpr char AdminPassword[] = "Admin-Pass-1";

// Collects the reports and runs an action when a chosen line arrives.
class WatchingProgress : public basic::IProgress
{
public:
    // Progress values are dropped because the tests look at the text lines alone.
    void setProgress(double) override { }
    // The line is stored before the action runs, so the list already holds the trigger line if the
    // action breaks something. The action runs synchronously, inside the call that reported the
    // line.
    void message(const QString& text) override
    {
        lines << text;
        // The whole text has to be equal to the trigger; a line that merely contains it does not
        // start the action.
        if (action && text == trigger) {
            // The action is copied and cleared before it runs. It therefore fires once, even if
            // the same line is reported again during the run or at a later opening, and the copy
            // keeps the function alive while the member is reset.
            const auto run = action;
            action = nullptr;
            run();
        }
    }
    // Errors go into the same list as messages, so a test finds a line whichever way it was
    // reported.
    void error(const QString& text) override { lines << text; }

    QStringList lines;
    QString trigger;
    // Empty means that lines are just collected. faultsInTheMiddle sets it to cut the model's
    // connection at a known point.
    std::function<void()> action;
};

// The first scope, the two default roles and the administrator, through the initialisation
// on a connection of its own.
void initialise(basic::ErrorCode& result, db::ConnectionData connection, const QString& userId,
    const QString& password)
{
    // The connection data came by value, so the caller's copy keeps its own name and users. The
    // separate name keeps this connection apart from the one a model opens.
    connection.ConnectionName = QStringLiteral("serverInitialise");
    connection.Scope = QStringLiteral("Site A");
    connection.ProjectUserName = userId;
    connection.ProjectUserPassword = password;
    db::openConnection(result, connection, nullptr);
    // Codes from 1 upwards count as success here. If the opening failed, its code and text stay in
    // the result for the caller to check.
    if (result.code >= 1)
        DataRDBMS::initialiseDatabase(result, connection, nullptr);
    // The false keeps Qt from opening the connection again just to close it. The temporary handle
    // ends with this statement, as Qt wants no handle in use when the connection is removed next.
    // The removal also frees the fixed name for a second call.
    QSqlDatabase::database(connection.ConnectionName, false).close();
    QSqlDatabase::removeDatabase(connection.ConnectionName);
}

domainRdbms::UserData makeUser(const QString& id, int project, int user, int role)
{
    domainRdbms::UserData data(id);
    data.setPassword(QStringLiteral("pw-") + id);
    data.globalPermissions.project = project;
    data.globalPermissions.user = user;
    data.globalPermissions.role = role;
    data.globalPermissions.propertyType = 1;
    return data;
}

// The project level is what the tests vary, for example 1 for Reader and 3 for Writer; the other
// five arguments are fixed at 1.
domainRdbms::RoleData makeRole(const QString& name, int project)
{
    domainRdbms::RoleData data;
    data.name = name;
    data.permissions.setPermissions(project, 1, 1, 1, 1, 1);
    return data;
}

// A file that cannot be opened gives an empty string. That is why openingCreatesTheSchema also
// looks for entries that must be present, beside the passwords that must not be.
QString readLog()
{
    QFile file(domainRdbms::LogRDBMS::filePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Qt Test runs each private slot with the rows of the slot of the same name plus _data. The
// helpers stand outside the slots section so that they are not taken for tests. Each run makes a
// new ServerDatabase, so the tests do not build on each other's rows.
class TestServerDatabase : public QObject
{
    Q_OBJECT

private:
    // The row names are the driver names and appear in the test output; the flag goes to the
    // constructor of ServerDatabase.
    void addDriverRows()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("QMYSQL") << false;
        QTest::newRow("ODBC") << true;
    }

    // Skips unless the row's server connection is there; the database is then ready.
    bool prepare(ServerDatabase& database)
    {
        // The answer goes back as a bool because QSKIP returns from the function in which it
        // stands: used here it would leave prepare but not the test.
        if (!database.isReady())
            return false;
        return true;
    }

    // The server connection's logs go to the test's own temporary folder.
    testSupport::OwnTemporaryFolder m_temp;

private slots:

    void openingCreatesTheSchema_data() { addDriverRows(); }
    // Goes through four states with one model: first opening, closing twice, opening again after
    // the value columns were narrowed, and opening while already open. The log is read at the end.
    void openingCreatesTheSchema()
    {
        QFETCH(bool, odbc);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        WatchingProgress progress;
        DataRDBMS model(nullptr);
        model.setProgress(&progress);
        basic::ErrorCode result;
        db::ConnectionData connection = database.connection;
        // A password that occurs nowhere else, so that the search in the log further down can tell
        // whether the connection data were written with it.
        connection.ProjectUserPassword = QStringLiteral("project-secret");
        model.openDB(result, connection, false);
        QVERIFY2(result.code == 1, qPrintable(result.text));
        QVERIFY(model.isOpen());
        // The schema's 37 tables and the tables of the users' server accounts, of who may
        // write in which project variant and which values, and of the login routines' secret
        // and failures.
        QCOMPARE(database.count(QStringLiteral("information_schema.TABLES WHERE TABLE_TYPE = "
                                               "'BASE TABLE' AND TABLE_SCHEMA = '")
                     + database.name() + QLatin1Char('\'')),
            42);
        // The server lists the triggers of every schema the account may see, so the search is
        // limited to the name of this test's database.
        QCOMPARE(database.count(QStringLiteral("information_schema.TRIGGERS WHERE TRIGGER_SCHEMA "
                                               "= '")
                     + database.name()
                     + QStringLiteral("' AND TRIGGER_NAME = "
                                      "'trigger_PropertyHistory'")),
            1);
        // These tables are filled when they are created. Whoever adds or removes a reference row
        // has to adapt the number here, and for zrtDomain also in faultsInTheMiddle.
        QCOMPARE(database.count(QStringLiteral("zrtUserObjectLinkType")), 4);
        QCOMPARE(database.count(QStringLiteral("zrtIssueStatus")), 8);
        QCOMPARE(database.count(QStringLiteral("zrtObjectType")), 21);
        QCOMPARE(database.count(QStringLiteral("zrtDomain")), 15);
        // Both columns are joined into one text, so one comparison covers the version and the
        // remark. unknownVersionIsNotServed relies on this version being the highest known one.
        QCOMPARE(database.value(QStringLiteral("SELECT CONCAT(SchemaVersion, '|', Remarks) FROM "
                                               "zrtSysInfo")),
            QVariant(QStringLiteral("2.1.4.0|Written on table creation.")));
        QCOMPARE(database.value(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS "
                                               "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = "
                                               "'zrtViewpoint' AND COLUMN_NAME = 'Data'")),
            QVariant(QStringLiteral("longtext")));
        // The list is searched for a whole element, so the text has to match to the last
        // character, including the blank at the end.
        QVERIFY(progress.lines.contains(QStringLiteral("- Create table [zrtUserSession] ... ")));
        // The spies are attached after the opening and so count what the closing emits.
        QSignalSpy removed(&model, &DataRDBMS::sigDBRemoved);
        QSignalSpy failed(&model, &DataRDBMS::sigDBError);
        // Code 1 is an ordinary closing: it reports the removal once and no error.
        model.closeDB(1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(failed.count(), 0);
        // Closing a closed model must not report a second removal, so the count stays at 1.
        model.closeDB(1);
        QCOMPARE(removed.count(), 1);

        // A second opening finds everything, and widens the 32-bit value columns of older
        // databases so that xs:long values keep all their digits.
        const QString intValueType = QStringLiteral(
            "SELECT GROUP_CONCAT(DATA_TYPE) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
            "DATABASE() AND TABLE_NAME IN ('zrtProperty', 'zrtPropertyHistory') AND "
            "COLUMN_NAME = 'IntValue'");
        // GROUP_CONCAT puts the types of both tables into one text, so the comparison fails if
        // either column differs. This first check shows that a new database starts with the wide
        // type.
        QCOMPARE(database.value(intValueType), QVariant(QStringLiteral("bigint,bigint")));
        // Narrowing both columns by hand imitates an older database; the next opening has to widen
        // them again.
        QVERIFY(database.run(QStringLiteral("ALTER TABLE zrtProperty MODIFY IntValue int NULL")));
        QVERIFY(database.run(
            QStringLiteral("ALTER TABLE zrtPropertyHistory MODIFY IntValue int NULL")));
        // Clears the lines of the first opening, so that the count below covers the second one
        // alone.
        progress.lines.clear();
        model.openDB(result, connection, false);
        QCOMPARE(result.code, 1);
        // One line per table of the schema itself: 37. The 42 counted above also include the
        // tables for accounts, write rights and logins, which add no such line.
        QCOMPARE(progress.lines.filter(QStringLiteral("exists.")).size(), 37);
        QCOMPARE(database.value(intValueType), QVariant(QStringLiteral("bigint,bigint")));
        // The model is still open at this point. The answer is 2, which is neither the plain
        // success 1 nor a negative failure code.
        model.openDB(result, connection, false);
        QCOMPARE(result.code, 2);
        QCOMPARE(result.text, QStringLiteral("A Database is already open."));
        model.closeDB(1);
        model.removeProgress(&progress);

        // Read after closing, because the entry about the closing is one of those expected. The
        // searches for present entries show that the log was really written, which gives the
        // searches for absent passwords their meaning.
        const QString log = readLog();
        QVERIFY(log.contains(QLatin1String("ConnectionData: ")));
        QVERIFY(log.contains(database.name()));
        QVERIFY(!log.contains(connection.DbPassword));
        QVERIFY(!log.contains(QLatin1String("project-secret")));
        QVERIFY(log.contains(QLatin1String("DB CLOSING with Code 1")));
    }

    void unknownVersionIsNotServed_data() { addDriverRows(); }
    // An opening that fails on the version has to clean up by itself: the test makes no closeDB
    // call after it and still expects a closed model.
    void unknownVersionIsNotServed()
    {
        QFETCH(bool, odbc);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        DataRDBMS model(nullptr);
        basic::ErrorCode result;
        model.openDB(result, database.connection, false);
        QCOMPARE(result.code, 1);
        model.closeDB(1);
        QVERIFY(database.run(QStringLiteral(
            "INSERT INTO zrtSysInfo (SchemaVersion, Remarks) VALUES ('3.0.0.0', 'newer')")));
        WatchingProgress progress;
        model.setProgress(&progress);
        // Attached after the first opening was closed, so both counts belong to the refused
        // opening alone.
        QSignalSpy removed(&model, &DataRDBMS::sigDBRemoved);
        QSignalSpy failed(&model, &DataRDBMS::sigDBError);
        model.openDB(result, database.connection, false);
        QCOMPARE(result.code, -7);
        // The refused opening reports both the removal and the error, once each, and the error
        // signal carries the same code as the result.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toInt(), -7);
        QVERIFY(!model.isOpen());
        // The message names both versions, so a user can see which side is older.
        QVERIFY(progress.lines.contains(
            QStringLiteral("Schema mismatch: highest known is 2.1.4.0, found 3.0.0.0")));
        // The collector was declared after the model and is destroyed before it. Detaching it
        // keeps the model from holding a pointer to a destroyed object.
        model.removeProgress(&progress);
    }

    void initialisationAndLogin_data() { addDriverRows(); }
    // Follows the administrator from the initialisation through two refused logins to a session
    // that is opened and finished.
    void initialisationAndLogin()
    {
        QFETCH(bool, odbc);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        basic::ErrorCode result;
        initialise(
            result, database.connection, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QVERIFY2(result.code == 1, qPrintable(result.text));
        QCOMPARE(database.count(QStringLiteral("zrtScope WHERE Name = 'Site A'")), 1);
        QCOMPARE(database.count(QStringLiteral("zrtRole")), 2);
        // The name and the level are checked in one condition: a role of the right name with
        // another level would count as 0.
        QCOMPARE(database.count(QStringLiteral("zrtRole WHERE Name = 'Project Admin (Default)' AND "
                                               "ProjectPermission = 4")),
            1);
        QCOMPARE(database.count(QStringLiteral("zrtUser WHERE IsAdmin = 1")), 1);
        // The wildcards on both sides also find the password inside a longer text, for example
        // with a salt put before or after it.
        QCOMPARE(
            database.count(QStringLiteral("zrtUser WHERE PasswordHash LIKE '%Admin-Pass%'")), 0);

        DataRDBMS model(nullptr);
        // Attached before any login attempt, so the count of 1 further down also shows that the
        // two refused logins emitted nothing.
        QSignalSpy userChanged(&model, &DataRDBMS::sigCurrentUserChanged);
        model.openDB(result, database.connection, false);
        {
            // The handle lives in a block of its own, because Qt requires that no copy is in use
            // when a connection is removed, and the model is closed later in this test.
            QSqlDatabase open = model.connection();
            QVERIFY(DataRDBMS::isDatabaseInitialised(open));
        }

        // An unknown user and a wrong password get the same answer.
        basic::ErrorCode wrong;
        model.login(wrong, QLatin1String(AdminId), QStringLiteral("guess"));
        basic::ErrorCode unknown;
        model.login(unknown, QStringLiteral("nobody@example.com"), QStringLiteral("guess"));
        // Comparing the text as well as the code matters, since a different wording alone would
        // tell the caller which addresses have an account.
        QCOMPARE(wrong.code, -5);
        QCOMPARE(unknown.code, wrong.code);
        QCOMPARE(unknown.text, wrong.text);
        QVERIFY(!model.getCurrentUser());

        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QVERIFY2(result.code == 1, qPrintable(result.text));
        QCOMPARE(userChanged.count(), 1);
        QCOMPARE(model.getCurrentUserName(), QLatin1String(AdminId));
        // A session row without FinishedOn is a running one; there is one after a single
        // successful login.
        QCOMPARE(database.count(QStringLiteral("zrtUserSession WHERE FinishedOn IS NULL")), 1);
        // The second login on the same model is refused although the password is right. A change
        // of user therefore needs logout first, as the loop in rightsOfTheOperations does.
        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QCOMPARE(result.text, QStringLiteral("Already logged in to a Database."));
        model.logout();
        // Logging out fills in FinishedOn and keeps the row, so the same session is now counted by
        // the opposite condition.
        QCOMPARE(database.count(QStringLiteral("zrtUserSession WHERE FinishedOn IS NOT NULL")), 1);
        model.closeDB(1);
        // Read after right and wrong passwords were tried, so the log had the chance to take up
        // either.
        const QString log = readLog();
        QVERIFY(!log.contains(QLatin1String(AdminPassword)));
        QVERIFY(!log.contains(QLatin1String("guess")));
    }

    // A failing step of the initialisation leaves no scope, role or administrator, so that it
    // can be run again.
    void failedInitialisationCanBeRepeated_data() { addDriverRows(); }
    void failedInitialisationCanBeRepeated()
    {
        QFETCH(bool, odbc);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        basic::ErrorCode result;
        // The id is refused for its form with -5, before any question of what the server accepts.
        // faultsInTheMiddle covers the other way to fail, where the server refuses the row and the
        // code is -1.
        initialise(result, database.connection, QStringLiteral("not an address"),
            QLatin1String(AdminPassword));
        QCOMPARE(result.code, -5);
        QCOMPARE(database.count(QStringLiteral("zrtScope")), 0);
        QCOMPARE(database.count(QStringLiteral("zrtRole")), 0);
        // The same call with a valid id succeeds on the same database, which it could not show if
        // the failed run had left parts behind.
        initialise(
            result, database.connection, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QVERIFY2(result.code == 1, qPrintable(result.text));
        // One user after two runs: the failed one added none.
        QCOMPARE(database.count(QStringLiteral("zrtUser")), 1);
    }

    // Without its session row the user is not logged in.
    void failedSessionLeavesNobodyLoggedIn_data() { addDriverRows(); }
    void failedSessionLeavesNobodyLoggedIn()
    {
        QFETCH(bool, odbc);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        basic::ErrorCode result;
        initialise(
            result, database.connection, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QCOMPARE(result.code, 1);
        DataRDBMS model(nullptr);
        // The last argument is true here and false in the other tests. With it the same
        // credentials that work elsewhere end in -1, because the row for the session cannot be
        // written.
        model.openDB(result, database.connection, true);
        QCOMPARE(result.code, 1);
        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QCOMPARE(result.code, -1);
        // The password was right, so this checks that the user is not set, or is taken back, when
        // the session fails.
        QVERIFY(!model.getCurrentUser());
        QCOMPARE(model.getSessionCount(), 0);
        // A second attempt shows whether a remnant of the first is left. Its exact answer is left
        // open; it just must not claim that somebody is logged in.
        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QVERIFY(result.text != QStringLiteral("Already logged in to a Database."));
        model.closeDB(1);
    }

    // Who may do what: one database per driver, every case against it.
    void rightsOfTheOperations_data() { addDriverRows(); }
    // The administrator first builds one project, three users, two roles and a group. Then each
    // case logs in as its actor, carries out one operation and compares the code.
    void rightsOfTheOperations()
    {
        QFETCH(bool, odbc);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        basic::ErrorCode result;
        initialise(
            result, database.connection, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QCOMPARE(result.code, 1);
        DataRDBMS model(nullptr);
        model.openDB(result, database.connection, false);
        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QCOMPARE(result.code, 1);
        // One call creates the project and its first variant and returns the ids of both. Roles
        // are given in the variant, whereas deletion takes the id of the project.
        const domainRdbms::ProjectCreationResult project = model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        QVERIFY2(result.code == 1, qPrintable(result.text));
        QVERIFY(!project.variantRecId.isNull());
        // The variant's name is derived from the project's: "Bridge" becomes "Bridge Variant".
        QCOMPARE(database.value(QStringLiteral("SELECT Name FROM zrtProjectVariant")),
            QVariant(QStringLiteral("Bridge Variant")));
        QVERIFY(model.hasProjectVariantForClientProject(QStringLiteral("P-1")));
        // Differs in letter case and ends in an apostrophe, which would break a statement pasted
        // together from the text. The expected answer is a plain no.
        QVERIFY(!model.hasProjectVariantForClientProject(QStringLiteral("p-1'")));

        // Has no global rights at all; what he may do comes from the roles he is given in the
        // variant below.
        const QUuid member
            = model.createUser(result, makeUser(QStringLiteral("member@example.com"), 0, 0, 0));
        // Level 3 for projects and roles lets him create both in the table below, while level 2
        // for users is not enough to create a user.
        const QUuid manager
            = model.createUser(result, makeUser(QStringLiteral("manager@example.com"), 3, 2, 3));
        // Gets neither a role nor a group, and stands for a user to whom the project is invisible.
        const QUuid outsider
            = model.createUser(result, makeUser(QStringLiteral("outsider@example.com"), 0, 0, 0));
        QVERIFY(!member.isNull() && !manager.isNull() && !outsider.isNull());
        const QUuid reader = model.createRole(result, makeRole(QStringLiteral("Reader"), 1));
        const QUuid writer = model.createRole(result, makeRole(QStringLiteral("Writer"), 3));
        QVERIFY(!reader.isNull() && !writer.isNull());
        domainRdbms::GroupData teamData;
        teamData.name = QStringLiteral("Team");
        // The scope is passed explicitly. Without it the same call fails with -5, even for the
        // administrator, as the case createGroupWithoutScope shows.
        const QUuid team = model.createGroup(result, teamData, model.getCurrentUser()->ScopeRecID);
        QVERIFY2(!team.isNull(), qPrintable(result.text));
        model.addUserToGroup(result, member, team);
        QCOMPARE(result.code, 1);
        model.addUserRole(result, member, reader, project.variantRecId);
        QCOMPARE(result.code, 1);
        // The id of a group is passed where the line above passes a user, so a role can be held
        // through the group. The member now has Reader directly and Writer through the team.
        model.addUserRole(result, team, writer, project.variantRecId);
        QCOMPARE(result.code, 1);
        // Giving the same role a second time counts as success, so callers need not check
        // beforehand.
        model.addUserRole(result, team, writer, project.variantRecId);
        QCOMPARE(result.code, 1);
        // The loop below starts with a login, which would be refused while the administrator is
        // still logged in.
        model.logout();

        // The actor is the part of the id before the @, or "admin" for the administrator. The
        // operation is a key for the chain of branches in the loop.
        struct Case
        {
            const char* actor;
            const char* operation;
            int expected;
        };
        // The order counts, because the cases share one database: the successful deletion of the
        // project stands last, as earlier cases need the project. Of the refusals, -2 means that
        // the project is not visible, -4 that the right is missing, and -5 that the group has no
        // scope.
        const Case cases[] = {
            {"member", "projectLogin", 1},
            // Without project permission and links the project is not visible to him.
            {"outsider", "projectLogin", -2},
            // Nor to who may create projects: he sees those he made or holds a role in.
            {"manager", "projectLogin", -2},
            {"member", "createProject", -4},
            {"manager", "createProject", 1},
            {"member", "createUser", -4},
            {"manager", "createUser", -4},
            {"manager", "createUserInScope", -4},
            {"admin", "createUserInScope", 1},
            {"member", "createRole", -4},
            {"manager", "createRole", 1},
            {"manager", "createRoleInScope", -4},
            {"member", "addUserRole", -4},
            // He holds no role in the project, so he gives none there.
            {"manager", "addUserRole", -4},
            {"manager", "deleteProject", -4},
            {"admin", "createGroupWithoutScope", -5},
            {"admin", "deleteProject", 1},
        };
        int counter = 0;
        for (const Case& test : cases) {
            const QString actor = QLatin1String(test.actor);
            const QString id = actor == QLatin1String("admin")
                ? QLatin1String(AdminId)
                : actor + QStringLiteral("@example.com");
            // Repeats the password rule of makeUser; the two have to change together.
            model.login(result, id,
                actor == QLatin1String("admin") ? QLatin1String(AdminPassword)
                                                : QStringLiteral("pw-") + id);
            QVERIFY2(result.code == 1, qPrintable(id + result.text));
            const QString operation = QLatin1String(test.operation);
            const QString unique = QString::number(++counter);
            // A new object for each case, so that the code of the login or of the previous case
            // cannot be mistaken for the answer.
            basic::ErrorCode answer;
            if (operation == QLatin1String("projectLogin")) {
                model.projectLogin(answer, QStringLiteral("P-1"), 1);
            } else if (operation == QLatin1String("createProject")) {
                model.createProject(
                    answer, QStringLiteral("C-") + unique, QStringLiteral("C"), QString());
            } else if (operation == QLatin1String("createUser")) {
                model.createUser(
                    answer, makeUser(QStringLiteral("new%1@example.com").arg(unique), 0, 0, 0));
            } else if (operation == QLatin1String("createUserInScope")) {
                // Unlike the branch above, this one names the scope. The manager is refused both
                // ways, while the administrator succeeds with the scope.
                model.createUser(answer,
                    makeUser(QStringLiteral("new%1@example.com").arg(unique), 0, 0, 0),
                    model.getCurrentUser()->ScopeRecID);
            } else if (operation == QLatin1String("createRole")) {
                model.createRole(answer, makeRole(QStringLiteral("Role ") + unique, 1));
            } else if (operation == QLatin1String("createRoleInScope")) {
                model.createRole(answer, makeRole(QStringLiteral("Role ") + unique, 1),
                    model.getCurrentUser()->ScopeRecID);
            } else if (operation == QLatin1String("addUserRole")) {
                // Concerns the outsider, but both callers in the table are refused, so he still
                // holds no role after the loop.
                model.addUserRole(answer, outsider, reader, project.variantRecId);
            } else if (operation == QLatin1String("deleteProject")) {
                model.deleteProject(answer, project.projectRecId);
            } else if (operation == QLatin1String("createGroupWithoutScope")) {
                model.createGroup(answer, teamData);
            }
            // The message names the actor, the operation and the answer, as the driver row alone
            // would not show which case failed.
            QVERIFY2(answer.code == test.expected,
                qPrintable(QStringLiteral("%1 %2: %3 %4")
                               .arg(actor, operation)
                               .arg(answer.code)
                               .arg(answer.text)));
            // Ends the session in every round, including a project login that succeeded, so the
            // next actor starts fresh.
            model.logout();
        }
        // The outsider got his role from the manager: now he may log in to the project's
        // variant, which the administrator has deleted meanwhile.
        model.login(result, QStringLiteral("outsider@example.com"),
            QStringLiteral("pw-outsider@example.com"));
        // The last case deleted the project, and the outsider was given no role in the table
        // above. He gets -2, as he did before the deletion.
        model.projectLogin(result, QStringLiteral("P-1"), 1);
        QCOMPARE(result.code, -2);
        model.closeDB(1);
    }

    // The effective permission is the highest over the roles held directly and through groups.
    void projectAndUserListGuards_data() { addDriverRows(); }
    // Checks two things apart from each other: what user records contain when they are handed out,
    // and how updateProject answers for projects that can and cannot be updated.
    void projectAndUserListGuards()
    {
        QFETCH(bool, odbc);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        basic::ErrorCode result;
        initialise(
            result, database.connection, QLatin1String(AdminId), QLatin1String(AdminPassword));
        DataRDBMS model(nullptr);
        model.openDB(result, database.connection, false);
        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QCOMPARE(result.code, 1);

        // No password digest reaches the client, neither in the user list nor in the
        // logged-in user's own record.
        const QList<domainRdbms::UserRecord> users
            = model.getSchema()->selectUsers(model.getCurrentUser(), QUuid());
        // The initialisation creates just the administrator, so his is the one record in the list.
        QCOMPARE(users.size(), 1);
        QVERIFY(users.first().data.passwordHash.isEmpty());
        QVERIFY(users.first().data.passwordSalt.isEmpty());
        QVERIFY(model.getCurrentUser()->data.passwordHash.isEmpty());

        // Updating a project that is missing or deleted writes nothing and says so.
        const auto project = model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        QCOMPARE(result.code, 1);
        // Sets the name the project already has. MySQL by default counts only rows that really
        // changed, so such an update can report 0 rows. The answer still has to be 1 and must not
        // be confused with a missing project.
        model.updateProject(result, project.projectRecId, QStringLiteral("Bridge"), QString());
        QCOMPARE(result.code, 1);
        // A random id matches no project, which gives -2.
        model.updateProject(result, QUuid::createUuid(), QStringLiteral("Other"), QString());
        QCOMPARE(result.code, -2);
        model.deleteProject(result, project.projectRecId);
        QCOMPARE(result.code, 1);
        model.updateProject(result, project.projectRecId, QStringLiteral("Renamed"), QString());
        QCOMPARE(result.code, -2);
        // The row can still be read after the deletion, so deleting does not remove it. The old
        // name shows that the refused update wrote nothing.
        QCOMPARE(database.value(QStringLiteral("SELECT Name FROM zrtProject")),
            QVariant(QStringLiteral("Bridge")));
    }

    // A stored model is read from the tables of its objects, representations and materials,
    // which an older database gets on its next opening.
    void modelReadsFromTheServer_data() { addDriverRows(); }
    // Stores a small model by plain statements, since the point is the reading: objects in order,
    // their properties, materials and representations, and what comes back when there is nothing
    // to read.
    void modelReadsFromTheServer()
    {
        QFETCH(bool, odbc);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        basic::ErrorCode result;
        initialise(
            result, database.connection, QLatin1String(AdminId), QLatin1String(AdminPassword));
        DataRDBMS model(nullptr);
        model.openDB(result, database.connection, false);
        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        const auto project = model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        QCOMPARE(result.code, 1);
        // The changes to the tables below are made while the model has no connection open.
        model.closeDB(1);

        // An older database: without the representation tables and the internal property set.
        QVERIFY(database.run(QStringLiteral("DROP TABLE zrtGeoObject")));
        QVERIFY(database.run(QStringLiteral("DROP TABLE zrtRepresentation")));
        QVERIFY(database.run(QStringLiteral("ALTER TABLE zrtObject DROP COLUMN InternalPropSet")));
        // This opening has to put back what was dropped. The inserts further down prove it for the
        // two tables, and the count below proves it for the column.
        model.openDB(result, database.connection, false);
        QCOMPARE(result.code, 1);
        QCOMPARE(database.count(QStringLiteral("information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                               "DATABASE() AND TABLE_NAME = 'zrtObject' AND "
                                               "COLUMN_NAME = 'InternalPropSet'")),
            1);

        // Gives the id in the form in which the tables store it, so that it can be put into the
        // statements.
        const QString variant = domainRdbms::recIdText(project.variantRecId);
        // The order follows the references, each row naming rows that stand before it. A1 is a
        // model with wall B2 and its parent storey B1, and A2 is a model without objects. The wall
        // has representation D1 with material C1; C2 is a material marked as deleted. The wall's
        // property set uses type ids as keys: if Height has id 1, it reads {"1": 2.5, "999": "x"}.
        const QStringList rows {
            QStringLiteral("INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Unit, "
                           "Domains, Origin) SELECT RecID, 'Height', 'xs:double', 'm', 'all', 4 "
                           "FROM zrtScope"),
            QStringLiteral("INSERT INTO zrtModel (RecID, ProjectVariantRecID, DomainRecID, "
                           "ModelID, Name) VALUES ('00000000-0000-0000-0000-0000000000A1', '%1', "
                           "'geometry', 'M-1', 'Model')")
                .arg(variant),
            QStringLiteral("INSERT INTO zrtModel (RecID, ProjectVariantRecID, DomainRecID, "
                           "ModelID, Name) VALUES ('00000000-0000-0000-0000-0000000000A2', '%1', "
                           "'geometry', 'M-2', 'Empty')")
                .arg(variant),
            QStringLiteral("INSERT INTO zrtObject (RecID, ParentRecID, ObjectTypeRecID, ObjectID, "
                           "Name, PropertySet, InternalPropSet) VALUES "
                           "('00000000-0000-0000-0000-0000000000B1', NULL, 'container', 'storey', "
                           "'Storey', NULL, NULL), ('00000000-0000-0000-0000-0000000000B2', "
                           "'00000000-0000-0000-0000-0000000000B1', 'container', 'wall', 'Wall', "
                           "CONCAT('{\"', (SELECT MIN(RecID) FROM zrtPropertyType), "
                           "'\": 2.5, \"999\": \"x\"}'), '{\"i\": 1}')"),
            QStringLiteral("INSERT INTO zrtLinkModelObject (ModelRecID, ObjectRecID, OrderIndex) "
                           "VALUES ('00000000-0000-0000-0000-0000000000A1', "
                           "'00000000-0000-0000-0000-0000000000B2', 1), "
                           "('00000000-0000-0000-0000-0000000000A1', "
                           "'00000000-0000-0000-0000-0000000000B1', 2)"),
            QStringLiteral("INSERT INTO zrtMaterial (RecID, MaterialID, Name, Data, IsDeleted) "
                           "VALUES ('00000000-0000-0000-0000-0000000000C1', 'concrete', "
                           "'Concrete', 'd', 0), ('00000000-0000-0000-0000-0000000000C2', 'old', "
                           "'Old', 'd', 1)"),
            QStringLiteral("INSERT INTO zrtRepresentation (RecID, MaterialRecID, JsonData) VALUES "
                           "('00000000-0000-0000-0000-0000000000D1', "
                           "'00000000-0000-0000-0000-0000000000C1', '{\"a\": 1}')"),
            QStringLiteral("INSERT INTO zrtGeoObject (ObjectRecID, RepresentationRecID, LOD, "
                           "Transformation) VALUES ('00000000-0000-0000-0000-0000000000B2', "
                           "'00000000-0000-0000-0000-0000000000D1', 0, 'T')"),
        };
        for (const QString& row : rows)
            QVERIFY2(database.run(row), qPrintable(row));

        QList<domainRdbms::ObjectRecord> objects;
        model.getObjectHierarchyForModel(
            QStringLiteral("00000000-0000-0000-0000-0000000000A1"), objects, result);
        QCOMPARE(result.code, 1);
        QCOMPARE(objects.size(), 2);
        // The order comes from OrderIndex in the links, not from the hierarchy: the wall has 1 and
        // comes before its parent, the storey, with 2.
        QCOMPARE(objects.at(0).ObjectID, QStringLiteral("wall"));
        QCOMPARE(objects.at(0).InternalPropSet, QStringLiteral("{\"i\": 1}"));
        QCOMPARE(objects.at(1).ObjectID, QStringLiteral("storey"));
        // The keys are looked up among the property types. The one of Height gives its name and
        // the value 2.5, while 999 belongs to no type and is left out, so one of two entries
        // remains.
        const QList<model::zriPropertyData> properties
            = model.parsePropertySet(objects.at(0).PropertySet);
        QCOMPARE(properties.size(), 1);
        QCOMPARE(properties.at(0).name, QStringLiteral("Height"));
        QCOMPARE(properties.at(0).value.toDouble(), 2.5);

        QList<domainRdbms::MaterialRecord> materials;
        // The material is reached from the model through its object and the representation: A1,
        // B2, D1, C1.
        model.getMaterialsOfModel(
            result, QStringLiteral("00000000-0000-0000-0000-0000000000A1"), materials);
        QCOMPARE(result.code, 1);
        QCOMPARE(materials.size(), 1);
        QCOMPARE(materials.at(0).MaterialID, QStringLiteral("concrete"));
        // The list still holds the concrete from the call before, so this also checks that it is
        // emptied. A model without materials gives 0, which is neither success nor a negative
        // code.
        model.getMaterialsOfModel(
            result, QStringLiteral("00000000-0000-0000-0000-0000000000A2"), materials);
        QCOMPARE(result.code, 0);
        QVERIFY(materials.isEmpty());
        domainRdbms::MaterialRecord material;
        // The row exists but is marked as deleted, and the answer is 3, the same code as for a
        // representation that is not found below.
        model.getMaterial(result, QStringLiteral("00000000-0000-0000-0000-0000000000C2"), material);
        QCOMPARE(result.code, 3);

        // The model's representations are read once and handed out once.
        model.getRepresentationsOfModel(QStringLiteral("00000000-0000-0000-0000-0000000000A1"), -1);
        // Changes the row after the model has read it, so the two values tell the sources apart: T
        // comes from what was read beforehand, U from the table.
        QVERIFY(database.run(QStringLiteral("UPDATE zrtGeoObject SET Transformation = 'U'")));
        domainRdbms::GeoObjectRecordPtr geo = model.getRepresentationsOfObject(
            result, QStringLiteral("00000000-0000-0000-0000-0000000000B2"), -1);
        QCOMPARE(result.code, 1);
        QVERIFY(geo);
        QCOMPARE(geo->Transformation, QStringLiteral("T"));
        // The stored text {"a": 1} arrives as parsed data.
        QCOMPARE(geo->representation.data.value(QStringLiteral("a")).toInt(), 1);
        // The previous call used up what had been read beforehand, so this one goes to the table
        // and finds U. It asks for level 0, the one stored; -1 found the same row above.
        geo = model.getRepresentationsOfObject(
            result, QStringLiteral("00000000-0000-0000-0000-0000000000B2"), 0);
        QCOMPARE(result.code, 1);
        QCOMPARE(geo->Transformation, QStringLiteral("U"));
        // No row has level 1. The answer is 3 with a null pointer, so callers have to check before
        // they use the result.
        geo = model.getRepresentationsOfObject(
            result, QStringLiteral("00000000-0000-0000-0000-0000000000B2"), 1);
        QCOMPARE(result.code, 3);
        QVERIFY(!geo);
        model.closeDB(1);
    }

    void effectivePermissionsAreTheMaximum_data() { addDriverRows(); }
    // The member holds Reader (1) directly and Writer (3) through the team, and the permission
    // rows are spread over both roles so that each kind shows how they are combined.
    void effectivePermissionsAreTheMaximum()
    {
        QFETCH(bool, odbc);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        basic::ErrorCode result;
        initialise(
            result, database.connection, QLatin1String(AdminId), QLatin1String(AdminPassword));
        DataRDBMS model(nullptr);
        model.openDB(result, database.connection, false);
        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        const auto project = model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        const QUuid member
            = model.createUser(result, makeUser(QStringLiteral("member@example.com"), 0, 0, 0));
        const QUuid reader = model.createRole(result, makeRole(QStringLiteral("Reader"), 1));
        const QUuid writer = model.createRole(result, makeRole(QStringLiteral("Writer"), 3));
        domainRdbms::GroupData teamData;
        teamData.name = QStringLiteral("Team");
        const QUuid team = model.createGroup(result, teamData, model.getCurrentUser()->ScopeRecID);
        model.addUserToGroup(result, member, team);
        model.addUserRole(result, member, reader, project.variantRecId);
        model.addUserRole(result, team, writer, project.variantRecId);
        QCOMPARE(result.code, 1);
        // In the domain geometry Reader gets 2 and Writer gets 4, so the higher value comes from
        // the role held through the group.
        QVERIFY(
            database.run(QStringLiteral(
                "INSERT INTO zrtDomainPermission (DomainRecID, ProjectVariantRecID, RoleRecID, "
                "Permission) VALUES ('geometry', '%1', '%2', 2), ('geometry', '%1', '%3', 4)")
                             .arg(domainRdbms::recIdText(project.variantRecId),
                                 domainRdbms::recIdText(reader), domainRdbms::recIdText(writer))));
        // Just Reader has a row for this model, so its 1 has to survive although Writer has none.
        QVERIFY(database.run(QStringLiteral(
            "INSERT INTO zrtModelPermission (ModelID, ProjectVariantRecID, RoleRecID, Permission) "
            "VALUES ('m1', '%1', '%2', 1)")
                                 .arg(domainRdbms::recIdText(project.variantRecId),
                                     domainRdbms::recIdText(reader))));
        // The type is inserted once per scope, and the initialisation made one scope, so there is
        // one type.
        QVERIFY(database.run(QStringLiteral(
            "INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, Origin) SELECT "
            "RecID, 'Length', 'xs:double', 'all', 4 FROM zrtScope")));
        // Adds one row per property type for Writer, which makes one here and explains the size of
        // 1 expected below.
        QVERIFY(database.run(QStringLiteral(
            "INSERT INTO zrtPropertyPermission (PropertyTypeRecID, ProjectVariantRecID, RoleRecID, "
            "Permission) SELECT RecID, '%1', '%2', 3 FROM zrtPropertyType")
                                 .arg(domainRdbms::recIdText(project.variantRecId),
                                     domainRdbms::recIdText(writer))));
        model.logout();

        model.login(
            result, QStringLiteral("member@example.com"), QStringLiteral("pw-member@example.com"));
        model.projectLogin(result, QStringLiteral("P-1"), 1);
        QVERIFY2(result.code == 1, qPrintable(result.text));
        // The login and the project login have both been made at this point, and the count is 2.
        QCOMPARE(model.getSessionCount(), 2);
        const domainRdbms::EffectivePermissionSet* permissions
            = model.getPermissionCache()->getCurrentPermissions(result);
        QVERIFY(permissions);
        // The higher of Reader's 1 and Writer's 3. For the domain it is likewise 4 out of 2 and 4,
        // and for the model the single row's 1.
        QCOMPARE(permissions->project, 3);
        QCOMPARE(permissions->domainPermissions.value(QStringLiteral("geometry")), 4);
        QCOMPARE(permissions->modelPermissions.value(QStringLiteral("m1")), 1);
        QCOMPARE(permissions->propertyTypePermissions.size(), 1);
        // The second call answers from the cache.
        QCOMPARE(model.getPermissionCache()->getCurrentPermissions(result), permissions);
        QCOMPARE(result.code, 1);
        // Leaving the project has to empty the cache as well, since the permissions belong to the
        // variant. The pointer obtained before must not be used after this, so it is fetched again
        // below.
        model.projectLogout(result);
        QCOMPARE(result.code, 1);
        QVERIFY(!model.getPermissionCache()->holdsPermissions());
        QVERIFY(!model.getActiveProject());

        // Each permission table counts by itself: no model rows leave the others as they are.
        QVERIFY(database.run(QStringLiteral("DELETE FROM zrtModelPermission")));
        // The tables are read anew after this login, as the cache was emptied; the deleted model
        // rows are therefore noticed.
        model.projectLogin(result, QStringLiteral("P-1"), 1);
        QCOMPARE(result.code, 1);
        permissions = model.getPermissionCache()->getCurrentPermissions(result);
        QVERIFY(permissions);
        QCOMPARE(permissions->propertyTypePermissions.size(), 1);
        QCOMPARE(permissions->domainPermissions.value(QStringLiteral("geometry")), 4);
        QVERIFY(permissions->modelPermissions.isEmpty());
        model.logout();

        // A user without a role in the variant has no permissions there.
        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        const QUuid outsider
            = model.createUser(result, makeUser(QStringLiteral("outsider@example.com"), 1, 0, 0));
        QVERIFY(!outsider.isNull());
        model.logout();
        model.login(result, QStringLiteral("outsider@example.com"),
            QStringLiteral("pw-outsider@example.com"));
        // A link that is marked as deleted. It names the right user, variant and role, so the
        // checks below fail if the mark is ignored.
        QVERIFY(database.run(
            QStringLiteral("INSERT INTO zrtLinkProjectUserRole "
                           "(ProjectVariantRecID, UserRecID, RoleRecID, IsDeleted) "
                           "VALUES ('%1', '%2', '%3', 1)")
                .arg(domainRdbms::recIdText(project.variantRecId), domainRdbms::recIdText(outsider),
                    domainRdbms::recIdText(reader))));
        // He is logged in but has no active project, which is answered with -6 and no set.
        QVERIFY(!model.getPermissionCache()->getCurrentPermissions(result));
        QCOMPARE(result.code, -6);
        // Puts the variant in place directly, past projectLogin, so that the missing role is the
        // one reason left. The code changes from -6 to -5.
        domainRdbms::ActiveProject active;
        active.variant.RecID = project.variantRecId;
        model.getProjectModel()->setActiveProject(active);
        QVERIFY(!model.getPermissionCache()->getCurrentPermissions(result));
        QCOMPARE(result.code, -5);
        model.closeDB(1);
    }

    // Identifiers that differ only in letter case are different objects, and every update of a
    // value leaves its earlier state in the history, also when the trigger was lost once.
    void objectIdentifiersAndHistory_data() { addDriverRows(); }
    // Works without the initialisation or a login: the model is used to create and repair the
    // schema, and the rows are written by plain statements.
    void objectIdentifiersAndHistory()
    {
        QFETCH(bool, odbc);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        basic::ErrorCode result;
        DataRDBMS model(nullptr);
        model.openDB(result, database.connection, false);
        QCOMPARE(result.code, 1);
        model.closeDB(1);
        // Imitates a database that lost its trigger. The opening that follows has to create it
        // again, or the update at the end would leave no history.
        QVERIFY(database.run(QStringLiteral("DROP TRIGGER trigger_PropertyHistory")));
        model.openDB(result, database.connection, false);
        QCOMPARE(result.code, 1);
        model.closeDB(1);

        // From the scope down to the values, each row refers to one before it. The last two differ
        // in the letter case of ObjectID alone, so a unique key that ignored case could refuse the
        // second.
        const QStringList setup {
            QStringLiteral("INSERT INTO zrtScope (RecID, Name) VALUES ('S', 'Scope')"),
            QStringLiteral("INSERT INTO zrtProject (RecID, ScopeRecID) VALUES ('P', 'S')"),
            QStringLiteral("INSERT INTO zrtProjectVariant (RecID, ProjectRecID, ClientProjectID) "
                           "VALUES ('V', 'P', 'C')"),
            QStringLiteral("INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, "
                           "Origin) VALUES ('S', 'Name', 'xs:string', 'all', 4)"),
            QStringLiteral("INSERT INTO zrtProperty (PropertyTypeRecID, ObjectID, "
                           "ProjectVariantRecID, DomainRecID, StringValue) SELECT RecID, "
                           "'wall-a', 'V', 'geometry', 'lower' FROM zrtPropertyType"),
            QStringLiteral("INSERT INTO zrtProperty (PropertyTypeRecID, ObjectID, "
                           "ProjectVariantRecID, DomainRecID, StringValue) SELECT RecID, "
                           "'WALL-A', 'V', 'geometry', 'upper' FROM zrtPropertyType"),
        };
        for (const QString& statement : setup)
            QVERIFY2(database.run(statement), qPrintable(statement));
        // A comparison that ignores case would find both rows and count 2.
        QCOMPARE(database.count(QStringLiteral("zrtProperty WHERE ObjectID = 'wall-a'")), 1);
        QVERIFY(database.run(QStringLiteral(
            "UPDATE zrtProperty SET StringValue = 'changed' WHERE ObjectID = 'WALL-A'")));
        // The history holds the value from before the update. The total of 1 below shows that the
        // row of wall-a was not touched.
        QCOMPARE(
            database.count(QStringLiteral("zrtPropertyHistory WHERE StringValue = 'upper'")), 1);
        QCOMPARE(database.count(QStringLiteral("zrtPropertyHistory")), 1);
    }

    // A fault in the middle of an operation that writes several rows leaves the database as
    // it was before, or lets the next run complete it; never half-written.
    void faultsInTheMiddle_data()
    {
        // Two drivers times six faults give twelve rows, named for example "ODBC, session
        // refused".
        QTest::addColumn<bool>("odbc");
        QTest::addColumn<QString>("fault");
        for (const bool odbc : {false, true}) {
            const char* driver = odbc ? "ODBC" : "QMYSQL";
            // The texts are compared literally in the test. One that is changed here alone would
            // match no branch there, and its row would run through without checking a fault.
            for (const char* fault :
                {"table refused", "connection cut in table creation", "administrator refused",
                    "variant refused", "session refused", "user deletion refused"})
                QTest::addRow("%s, %s", driver, fault) << odbc << QString::fromLatin1(fault);
        }
    }
    // The faults strike at different stages: two while the tables are created, one during the
    // initialisation, the rest afterwards. Each branch therefore prepares the database just as far
    // as its fault needs.
    void faultsInTheMiddle()
    {
        QFETCH(bool, odbc);
        QFETCH(QString, fault);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        // Makes the server itself refuse one kind of write to a table. For zrtUser and INSERT it
        // creates the trigger refuse_zrtUser, which raises an error before each insert. The
        // trigger is named after the table alone, so a table can have one of them at a time.
        const auto refuse = [&database](const QString& table, const QString& event) {
            return database.run(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 FOR EACH "
                                               "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                               "'refused'")
                                    .arg(table, event));
        };
        // Limited to base tables, so the view that stands in the way in the first fault is not
        // counted.
        const QString tables = QStringLiteral("information_schema.TABLES WHERE TABLE_SCHEMA = "
                                              "DATABASE() AND TABLE_TYPE = 'BASE TABLE'");
        basic::ErrorCode result;
        // Declared before the model and so destroyed after it, which keeps the pointer valid on
        // the early returns that do not detach it.
        WatchingProgress progress;
        DataRDBMS model(nullptr);
        model.setProgress(&progress);

        if (fault == QLatin1String("table refused")) {
            // A view takes the name of a later table, so that its creation fails.
            QVERIFY(database.run(QStringLiteral("CREATE VIEW zrtModel AS SELECT 1 AS One")));
            model.openDB(result, database.connection, false);
            QVERIFY(result.code < 1);
            // Tables created before the refused one must be gone as well, not just the refused one
            // missing.
            QCOMPARE(database.count(tables), 0);
            return;
        }
        if (fault == QLatin1String("connection cut in table creation")) {
            // Between a reference table and its rows.
            progress.trigger = QStringLiteral("Write Domains ...");
            // Runs inside openDB, when that line is reported. The local objects are captured by
            // reference, which is fine because the test is still waiting in that call.
            progress.action = [&] {
                // The id has to be asked on the model's own connection, since CONNECTION_ID()
                // answers for the session that runs it. The KILL then goes through the other
                // connection, which survives.
                QSqlQuery own(model.connection());
                own.exec(QStringLiteral("SELECT CONNECTION_ID()"));
                own.next();
                database.run(QStringLiteral("KILL ") + own.value(0).toString());
            };
            model.openDB(result, database.connection, false);
            QVERIFY(result.code < 1);
            // Passes on the code of the failed opening rather than 1, since this closing follows
            // an error.
            model.closeDB(result.code);
            // The next opening completes what the cut left.
            model.openDB(result, database.connection, false);
            // The collector cleared its action when it fired, so the same line does not cut the
            // connection again.
            QVERIFY2(result.code == 1, qPrintable(result.text));
            QCOMPARE(database.count(tables), 42);
            // The cut fell between the table and its rows. Fewer than 15 would mean that the rows
            // were not made up for, more that they were written twice.
            QCOMPARE(database.count(QStringLiteral("zrtDomain")), 15);
            QCOMPARE(database.count(QStringLiteral("zrtSysInfo")), 1);
            model.closeDB(1);
            return;
        }
        // The remaining faults need a trigger on an existing table, so the schema is created first
        // without any fault.
        model.openDB(result, database.connection, false);
        QCOMPARE(result.code, 1);
        model.closeDB(1);
        if (fault == QLatin1String("administrator refused")) {
            QVERIFY(refuse(QStringLiteral("zrtUser"), QStringLiteral("INSERT")));
            initialise(
                result, database.connection, QLatin1String(AdminId), QLatin1String(AdminPassword));
            // The scope and the default roles belong to the same operation as the administrator,
            // so the counts below have to be 0 when his row is refused.
            QCOMPARE(result.code, -1);
            QCOMPARE(database.count(QStringLiteral("zrtScope")), 0);
            QCOMPARE(database.count(QStringLiteral("zrtRole")), 0);
            return;
        }
        // The last three faults need an administrator who can log in, so this initialisation runs
        // without a trigger in place.
        initialise(
            result, database.connection, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QCOMPARE(result.code, 1);
        model.openDB(result, database.connection, false);
        if (fault == QLatin1String("session refused")) {
            // Set after the opening and before the login, so that the insert of the session row is
            // the first thing to fail.
            QVERIFY(refuse(QStringLiteral("zrtUserSession"), QStringLiteral("INSERT")));
            model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
            QCOMPARE(result.code, -1);
            QVERIFY(!model.getCurrentUser());
            model.closeDB(1);
            return;
        }
        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        QCOMPARE(result.code, 1);
        if (fault == QLatin1String("variant refused")) {
            QVERIFY(refuse(QStringLiteral("zrtProjectVariant"), QStringLiteral("INSERT")));
            model.createProject(result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
            QCOMPARE(result.code, -1);
            // A project is written together with its variant; when the variant is refused, no
            // project without one may remain.
            QCOMPARE(database.count(QStringLiteral("zrtProject")), 0);
        } else if (fault == QLatin1String("user deletion refused")) {
            const QUuid member
                = model.createUser(result, makeUser(QStringLiteral("member@example.com"), 0, 0, 0));
            domainRdbms::GroupData teamData;
            teamData.name = QStringLiteral("Team");
            const QUuid team
                = model.createGroup(result, teamData, model.getCurrentUser()->ScopeRecID);
            model.addUserToGroup(result, member, team);
            QCOMPARE(result.code, 1);
            // Refuses updates, not deletes, because deleting a user marks his row. The rows
            // written before this point are not affected.
            QVERIFY(refuse(QStringLiteral("zrtUser"), QStringLiteral("UPDATE")));
            model.deleteUser(result, member);
            QCOMPARE(result.code, -1);
            // The membership still counts as live. Had the deletion kept its other changes, the
            // user would exist but be outside his group.
            QCOMPARE(database.count(QStringLiteral("zrtLinkUserGroup WHERE IsDeleted = 0")), 1);
        }
        model.closeDB(1);
        model.removeProgress(&progress);
    }

    // Property types, their groups and their links to a variant.
    void propertyTypesAndGroups_data() { addDriverRows(); }
    // Calls the Schema directly with the administrator as the acting user. These methods report
    // failure by throwing DbError instead of filling a result, hence the try around the whole
    // part.
    void propertyTypesAndGroups()
    {
        QFETCH(bool, odbc);
        ServerDatabase database(odbc);
        if (!prepare(database))
            QSKIP(testSupport::MariadbSkipText);
        basic::ErrorCode result;
        initialise(
            result, database.connection, QLatin1String(AdminId), QLatin1String(AdminPassword));
        DataRDBMS model(nullptr);
        model.openDB(result, database.connection, false);
        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        const auto project = model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        QCOMPARE(result.code, 1);
        const domainRdbms::UserRecord* admin = model.getCurrentUser();
        domainRdbms::Schema* schema = model.getSchema();
        domainRdbms::PropertyTypeData length;
        length.name = QStringLiteral("Length");
        length.datatype = model::DataTypeDouble;
        length.domains = 1;
        length.unit = QStringLiteral("m");
        length.inheritable = domainRdbms::PropertyTypeOverwritableData::InheritableTrue;
        // A copy that differs in the name alone, so a refusal further down cannot come from any
        // other field.
        domainRdbms::PropertyTypeData width = length;
        width.name = QStringLiteral("Width");
        try {
            // The null id at the end puts the type into the administrator's own scope, where the
            // selections below find it.
            const domainRdbms::PropertyTypeRecord2 created
                = schema->insertPropertyType(admin, length, QUuid());
            QVERIFY(created.RecID >= 0);
            const int widthRecId = schema->insertPropertyType(admin, width, QUuid()).RecID;
            // A block of its own, so that the expected error ends here and the test goes on; in
            // the outer one it would count as a failure.
            try {
                schema->insertPropertyType(admin, length, QUuid());
                QFAIL("a second type of one name and datatype");
            } catch (const domainRdbms::DbError& error) {
                QCOMPARE(error.code, -3);
                // In the user's words, not the internal key of the type.
                QCOMPARE(error.text,
                    QStringLiteral("DB creation of new Property Type failed: 'Length' (xs:double) "
                                   "already exists!"));
            }
            // Same name but another datatype: this is a type of its own with its own id, so name
            // and datatype together decide what is a duplicate.
            domainRdbms::PropertyTypeData text = length;
            text.datatype = model::DataTypeString;
            QVERIFY(schema->insertPropertyType(admin, text, QUuid()).RecID != created.RecID);

            // With false, types that are not linked to the variant are returned too: Length twice,
            // with different datatypes, and Width once. None has been linked yet.
            QList<domainRdbms::PropertyTypeEntry> entries
                = schema->selectPropertyTypes(admin->ScopeRecID, project.variantRecId, false);
            QCOMPARE(entries.size(), 3);
            for (const auto& entry : entries)
                QVERIFY(!entry.linked);
            // Sets just the display name and the inheritance for this variant; the other values
            // stay unset so that the type's own have to show through.
            domainRdbms::PropertyTypeOverwritableData overrides;
            overrides.displayName = QStringLiteral("Span");
            overrides.inheritable = domainRdbms::PropertyTypeOverwritableData::InheritableFalse;
            schema->setProjectVariantPropertyTypeLink(
                admin, project.variantRecId, created.RecID, overrides, false);
            // With true, the linked type alone is returned. "Span" and the inheritance 0 come from
            // the link, while the domains 1 and the unit "m" come from the type.
            entries = schema->selectPropertyTypes(admin->ScopeRecID, project.variantRecId, true);
            QCOMPARE(entries.size(), 1);
            QVERIFY(entries.first().linked);
            QCOMPARE(entries.first().getEffectiveDisplayName(), QStringLiteral("Span"));
            QCOMPARE(entries.first().inherit, 0);
            QCOMPARE(entries.first().domains, 1);
            QCOMPARE(entries.first().unit, QStringLiteral("m"));
            QCOMPARE(schema->selectProjectVariantPropertyTypeLinks(true, project.variantRecId, -1)
                         .size(),
                1);

            // The true marks the type as deleted and keeps its row. The lookups show it: with true
            // as the last argument the type is not found and gives -1, with false its id comes
            // back.
            schema->updatePropertyType(admin, widthRecId, width, true);
            QCOMPARE(schema->selectPropertyTypeRecID(
                         width.name, width.datatype, admin->ScopeRecID, true),
                -1);
            QCOMPARE(schema->selectPropertyTypeRecID(
                         width.name, width.datatype, admin->ScopeRecID, false),
                widthRecId);
            // The deleted Width is still counted, so the number is the same 3 as before.
            QCOMPARE(schema->selectPropertyTypesWithDeleted(admin->ScopeRecID, false).size(), 3);

            const domainRdbms::PropertyTypeGroupRecord group = schema->insertPropertyTypeGroup(
                admin, QStringLiteral("Geometry"), QString(), QUuid());
            schema->setPropertyTypeGroupLink(admin, created.RecID, group.RecID, false);
            // Repeating the link is deliberate: it must neither fail nor add a second one, so the
            // size below stays at 1.
            schema->setPropertyTypeGroupLink(admin, created.RecID, group.RecID, false);
            QCOMPARE(schema->selectPropertyTypeGroupLinks(admin, true, group.RecID, -1).size(), 1);
            schema->setProjectVariantPropertyTypeGroupLink(
                admin, project.variantRecId, group.RecID, false);
            QCOMPARE(schema
                         ->selectProjectVariantPropertyTypeGroupLinks(
                             admin, true, project.variantRecId, QUuid())
                         .size(),
                1);
            // A group is deleted in the same way as a type, by an update with the flag set; the
            // lookup by name below then gives a null id.
            schema->updatePropertyTypeGroup(
                admin, group.RecID, QStringLiteral("Geometry"), QString(), true);
            QVERIFY(schema
                        ->selectPropertyTypeGroupRecID(
                            QStringLiteral("Geometry"), admin->ScopeRecID, false)
                        .isNull());
            // A deleted group accepts no change to its links. The error has code -1, unlike the -3
            // of a duplicate type.
            try {
                schema->setPropertyTypeGroupLink(admin, created.RecID, group.RecID, true);
                QFAIL("a link to a deleted group");
            } catch (const domainRdbms::DbError& error) {
                QCOMPARE(error.code, -1);
            }
        } catch (const domainRdbms::DbError& error) {
            // Any DbError that no inner block expected ends the test with its code, text and
            // details.
            QFAIL(qPrintable(
                QStringLiteral("%1 %2 %3").arg(error.code).arg(error.text, error.details())));
        }
        model.closeDB(1);
    }
};

// The class is defined in this source file and not in a header, so the output of moc has to be
// included after it.
VELMAR_TEST(TestServerDatabase)
#include "tst_serverdatabase.moc"
