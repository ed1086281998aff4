/*
 * Runs the administration of users, groups, roles, projects and sessions against a MariaDB server
 * database and compares three things: the result code and text of a call, the rows left in the
 * tables, and what a user's own server account may run. Each test builds its own Administration,
 * skips when that is not ready and logs in as administrator before it creates anything. Within a
 * test the later steps work on the rows, logins and permissions left by the earlier ones, so their
 * order matters. Calls under test go through admin.model; admin.database reads or changes rows
 * beside it; OwnConnection opens a further connection as a given account.
 */
#include "serveradministration.h"

#include <domainRdbms/adminmodels.h>
#include <domainRdbms/datardbms.h>
#include <domainRdbms/rdbmserror.h>
#include <domainRdbms/schema.h>
#include <domainRdbms/serveraccounts.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/errorcode.h>
#include <db/sqlhelpers.h>

#include <QColor>
#include <QFile>
#include <QSqlDatabase>
#include <QtTest>

#include <memory>

using domainRdbms::DataRDBMS;
using testSupport::ServerDatabase;

using testSupport::AdminId;
using testSupport::AdminPassword;
using testSupport::makeUser;
using testSupport::OwnConnection;

namespace {

using Administration = testSupport::ServerAdministration;

// Varies the first permission and holds the other five at 1, so a change in what a user may do can
// be put down to that one value: makeRole("Edit", 2) and makeRole("Edit", 1) differ in nothing
// else. The data is given no record ID, so a test that updates a role with it relies on the name
// to find the role.
domainRdbms::RoleData makeRole(const QString& name, int project)
{
    domainRdbms::RoleData data;
    data.name = name;
    data.permissions.setPermissions(project, 1, 1, 1, 1, 1);
    return data;
}

// Looks the account up on the server itself, under the name built from the database name and the
// user's record ID. toInt() also gives 0 for an invalid value, so a count of 0 says something only
// after a count of 1 was seen for the same user, which is how the caller uses it.
int accountCount(ServerDatabase& database, const QUuid& userRecId)
{
    return database
        .value(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User = '%1'")
                   .arg(domainRdbms::ServerAccounts::accountName(database.name(), userRecId)))
        .toInt();
}

// Compares the shown text exactly and returns the first matching row, or -1. The number holds for
// the current state of the table only: after a refresh, a sort or an edit it has to be looked up
// again. A caller that passes the result on to at() must be sure that the text is listed.
int rowOf(const QAbstractItemModel& table, const QString& text, int column = 0)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.index(row, column).data().toString() == text)
            return row;
    }
    return -1;
}

} // namespace

// The administration's tables of users, groups, roles and projects on a server database:
// every write checks the logged-in user's rights.
class TestServerAdministration : public QObject
{
    Q_OBJECT

private:
    // To be called from a _data function, since QtTest takes columns and rows only there. The test
    // function then runs once with false and once with true, and the column name must stay the one
    // that QFETCH(bool, odbc) asks for.
    void addDriverRows()
    {
        QTest::addColumn<bool>("odbc");
        QTest::newRow("QMYSQL") << false;
        QTest::newRow("ODBC") << true;
    }

    // The server connection's logs go to the test's own temporary folder.
    testSupport::OwnTemporaryFolder m_temp;

private slots:

    // A name longer than its column, holding a NUL character or already taken is refused with
    // a message that says so, whatever it names; a password of any length becomes the
    // account's.
    void overlongTextsAreRefusedWithAMessage()
    {
        // There is no data function for this test, so it runs once, with the value the other tests
        // label QMYSQL.
        Administration admin(false);
        // QSKIP leaves the test function, so nothing below it runs on an administration that is
        // not ready.
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString name(5000, QLatin1Char('n'));
        basic::ErrorCode result;
        // For the overlong names the test asks only for a code below 1 and some text, not for a
        // certain wording. The refusals further down compare the whole text.
        admin.model.createProject(result, QStringLiteral("P-1"), name, QString());
        QVERIFY(result.code < 1);
        QVERIFY2(!result.text.isEmpty(), "project");
        domainRdbms::GroupData group;
        group.name = name;
        admin.model.createGroup(result, group, admin.model.getCurrentUser()->ScopeRecID);
        QVERIFY(result.code < 1);
        QVERIFY2(!result.text.isEmpty(), "group");
        admin.model.createRole(result, makeRole(name, 1));
        QVERIFY(result.code < 1);
        QVERIFY2(!result.text.isEmpty(), "role");

        // A name that holds a NUL character is refused as it would be cut, and one that exists
        // is refused with its reason.
        const QString nul = QStringLiteral("Bri") + QChar(0) + QStringLiteral("dge");
        const QString refusedNul = QStringLiteral(
            "A name cannot hold a NUL character, which the database cannot store: nothing was "
            "written.");
        admin.model.createProject(result, QStringLiteral("P-1"), nul, QString());
        QCOMPARE(result.text, refusedNul);
        // Here the NUL stands in the project ID, while the name is cut to nine plain characters,
        // so that the ID alone is the cause of the refusal.
        admin.model.createProject(result, QStringLiteral("P") + QChar(0), name.left(9), QString());
        QCOMPARE(result.text, refusedNul);
        // The ID P-1 was already used in two refused calls above. This one gives 1 only if neither
        // left a project behind; a leftover would give -3, as the next call shows.
        const auto project = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        QCOMPARE(result.code, 1);
        admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Other"), QString());
        QCOMPARE(result.code, -3);
        QCOMPARE(result.text, QStringLiteral("Project with ID 'P-1' already exists!"));
        // The update goes through the same name check as the creation, on a project that does
        // exist, so that the refusal cannot come from an unknown record.
        admin.model.updateProject(result, project.projectRecId, nul, QString());
        QCOMPARE(result.text, refusedNul);
        group.name = nul;
        admin.model.createGroup(result, group, admin.model.getCurrentUser()->ScopeRecID);
        QCOMPARE(result.text, refusedNul);
        group.name = QStringLiteral("Leads");
        // The group now has a fitting name, so this call succeeds and the identical one after it
        // is refused for the name alone. The roles below follow the same pattern.
        admin.model.createGroup(result, group, admin.model.getCurrentUser()->ScopeRecID);
        QCOMPARE(result.code, 1);
        admin.model.createGroup(result, group, admin.model.getCurrentUser()->ScopeRecID);
        QCOMPARE(result.code, -3);
        QCOMPARE(result.text, QStringLiteral("Group with Name 'Leads' already exists!"));
        admin.model.createRole(result, makeRole(nul, 1));
        QCOMPARE(result.text, refusedNul);
        admin.model.createRole(result, makeRole(QStringLiteral("Reader"), 1));
        QCOMPARE(result.code, 1);
        admin.model.createRole(result, makeRole(QStringLiteral("Reader"), 1));
        QCOMPARE(result.code, -3);
        QCOMPARE(result.text, QStringLiteral("Role Name 'Reader' already exists!"));
        // Each text is a table with its condition. LOCATE gives the position of the character
        // counted from 1, and 0 when it does not occur: a stored "Bri", NUL, "dge" would give 4
        // and be counted. So this finds a NUL that reached a column in spite of the message.
        for (const char* stored :
            {"zrtProject WHERE LOCATE(CHAR(0), Name) > 0",
                "zrtProjectVariant WHERE LOCATE(CHAR(0), ClientProjectID) > 0",
                "zrtUser WHERE LOCATE(CHAR(0), ID) > 0", "zrtRole WHERE LOCATE(CHAR(0), Name) > 0"})
            QVERIFY2(admin.database.count(QLatin1String(stored)) == 0, stored);

        const QString id = QStringLiteral("long@example.com");
        domainRdbms::UserData user(id);
        // 6 + 5000 = 5006 characters. The same full text then has to open the user's server
        // account directly and log him in through the program.
        const QString password = QStringLiteral("Long-1") + QString(5000, QLatin1Char('p'));
        QVERIFY(user.setPassword(password));
        user.globalPermissions.setPermissions(1, 1, 1, 1);
        const QUuid recId = admin.model.createUser(result, user);
        QCOMPARE(result.code, 1);
        QVERIFY(OwnConnection(admin.database,
            domainRdbms::ServerAccounts::accountName(admin.database.name(), recId), password)
                    .isOpen());
        admin.model.logout();
        admin.model.login(result, id, password);
        QCOMPARE(result.code, 1);
    }

    void ownAccountsFollowTheUsersRights_data() { addDriverRows(); }
    // Runs a fixed set of statements directly on the accounts of a reader, a writer, a manager and
    // the administrator, so that the answer comes from the database server and not from the checks
    // of the program. After that the reader's rights are changed through a role, and his account
    // has to follow each change until it is dropped with him.
    void ownAccountsFollowTheUsersRights()
    {
        QFETCH(bool, odbc);
        Administration admin(odbc);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        // Reader and writer differ in the first of the three numbers alone, 1 against 3, so that
        // number decides why the value and type writes are refused to one and allowed to the
        // other.
        const QUuid reader = admin.createUser(QStringLiteral("reader@example.com"), 1, 1, 1);
        // Who may create projects writes the data tables, his rows held by their rules.
        const QUuid writer = admin.createUser(QStringLiteral("writer@example.com"), 3, 1, 1);
        QVERIFY(!reader.isNull() && !writer.isNull());
        const QUuid administrator = admin.model.getCurrentUser()->RecID;
        // Aimed at the reader whichever account runs it. The reader, the writer and the manager
        // all try it, and the row is read back at the end of these blocks.
        const QString promote = QStringLiteral("UPDATE zrtUser SET IsAdmin = 1 WHERE RecID = '%1'")
                                    .arg(domainRdbms::recIdText(reader));
        // The reader may select ID and IsAdmin from this same table, so a refusal of this
        // statement hangs on the two digest columns and not on the table.
        const QString digests = QStringLiteral("SELECT PasswordHash, PasswordSalt FROM zrtUser");
        // Has no condition and needs no rows to be there: a server checks the right to update
        // before it looks for rows, so the statement tells the accounts apart on an empty table
        // too.
        const QString valueWrite = QStringLiteral("UPDATE zrtProperty SET IntValue = 1");
        const QString typeWrite = QStringLiteral("DELETE FROM zrtPropertyType");
        {
            OwnConnection own(admin.database, reader);
            QVERIFY(own.isOpen());
            QVERIFY(own.runs(QStringLiteral("SELECT ID, IsAdmin FROM zrtUser")));
            QVERIFY(own.runs(QStringLiteral("SELECT COUNT(*) FROM zrtProperty")));
            QVERIFY(!own.runs(valueWrite));
            QVERIFY(!own.runs(typeWrite));
            QVERIFY(!own.runs(promote));
            QVERIFY(!own.runs(digests));
        }
        {
            OwnConnection own(admin.database, writer);
            QVERIFY(own.isOpen());
            QVERIFY(own.runs(valueWrite));
            QVERIFY(own.runs(typeWrite));
            QVERIFY(!own.runs(promote));
            QVERIFY(!own.runs(digests));
            QVERIFY(!own.runs(QStringLiteral("UPDATE zrtRole SET ProjectPermission = 4")));
            // Of the user rows his own only.
            const QString details
                = QStringLiteral("UPDATE zrtUser SET Details = 'x' WHERE RecID = '%1'");
            // One statement, with only the record ID exchanged, passes for the writer's own row
            // and is refused for two others. Server grants reach no further than columns, so a
            // refusal that depends on the row has to come from a rule within the database that
            // looks at the row.
            QVERIFY(own.runs(details.arg(domainRdbms::recIdText(writer))));
            QVERIFY(!own.runs(details.arg(domainRdbms::recIdText(reader))));
            QVERIFY(!own.runs(details.arg(domainRdbms::recIdText(administrator))));
        }
        {
            // Who may modify users modifies roles (the default ones are kept as they are) and
            // gives them, and the permissions of users, but not their administrator flag.
            const QUuid manager = admin.createUser(QStringLiteral("manager@example.com"), 1, 2, 1);
            OwnConnection own(admin.database, manager);
            QVERIFY(own.isOpen());
            // The same UPDATE is run twice, with and without the filter on the default roles.
            // Without it the statement also reaches the protected rows, and that is enough to have
            // it refused.
            QVERIFY(own.runs(QStringLiteral("UPDATE zrtRole SET Description = 'Changed' WHERE "
                                            "Name NOT LIKE '%(Default)'")));
            QVERIFY(!own.runs(QStringLiteral("UPDATE zrtRole SET Description = 'Changed'")));
            // Role links and user levels are changed through stored procedures. That he may call
            // them for the reader gives him no direct write to the reader's IsAdmin, which is
            // refused right after.
            QVERIFY(own.runs(QStringLiteral("CALL zrtTakeRoleLinks('UserRecID', '%1')")
                                 .arg(domainRdbms::recIdText(reader))));
            QVERIFY(
                own.runs(QStringLiteral("CALL zrtSetUserLevels('%1', 1, NULL, NULL, NULL, NULL)")
                             .arg(domainRdbms::recIdText(reader))));
            QVERIFY(!own.runs(promote));
            QVERIFY(!own.runs(digests));
            QVERIFY(!own.runs(valueWrite));
        }
        {
            OwnConnection own(admin.database, administrator);
            QVERIFY(own.isOpen());
            // The counterpart to the refusals above: the same SELECT passes for the administrator,
            // which shows that the others were refused for their rights and not for a mistake in
            // the statement.
            QVERIFY(own.runs(digests));
        }
        // Three accounts tried to set this flag. Reading it back over the test's own access shows
        // that none of them did, whatever their statements reported.
        QCOMPARE(admin.database
                     .value(QStringLiteral("SELECT IsAdmin FROM zrtUser WHERE RecID = "
                                           "'%1'")
                                .arg(domainRdbms::recIdText(reader)))
                     .toInt(),
            0);

        // A role that lets him modify a project variant makes the reader a writer, until the
        // role no longer does or is taken from him.
        basic::ErrorCode result;
        const QUuid editing = admin.model.createRole(result, makeRole(QStringLiteral("Edit"), 2));
        const auto project = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        // The role is given for one project variant. The reader's own level stays at 1 throughout
        // the steps below, so the right to write comes from this link alone.
        admin.model.addUserRole(result, reader, editing, project.variantRecId);
        QCOMPARE(result.code, 1);
        // Each check opens a new connection, so it meets the rights as they stand at that moment
        // and not those an older connection began with. The steps are: role at 2, write allowed;
        // at 1, refused; at 2 again, allowed; role taken from him, refused.
        QVERIFY(OwnConnection(admin.database, reader).runs(valueWrite));
        admin.model.updateRole(result, makeRole(QStringLiteral("Edit"), 1));
        QCOMPARE(result.code, 1);
        QVERIFY(!OwnConnection(admin.database, reader).runs(valueWrite));
        admin.model.updateRole(result, makeRole(QStringLiteral("Edit"), 2));
        QCOMPARE(result.code, 1);
        QVERIFY(OwnConnection(admin.database, reader).runs(valueWrite));
        admin.model.removeUserRole(result, reader, editing, project.variantRecId);
        QCOMPARE(result.code, 1);
        QVERIFY(!OwnConnection(admin.database, reader).runs(valueWrite));

        // Deleting the user drops his account.
        QCOMPARE(accountCount(admin.database, reader), 1);
        admin.model.deleteUser(result, reader);
        QCOMPARE(result.code, 1);
        QCOMPARE(accountCount(admin.database, reader), 0);
        QVERIFY(!OwnConnection(admin.database, reader).isOpen());
    }

    // An older database, made before the accounts or with accounts whose password is the
    // stored digest: once the server login it was made with opens it, the digest logs nobody
    // in, and each user's next login gives his account the password he types.
    void olderDatabasesTakeTheTypedPasswordsAtTheNextLogin_data()
    {
        // With false the users' accounts are dropped; with true they stay, but their password is
        // set to the stored digest.
        QTest::addColumn<bool>("digestAccounts");
        QTest::newRow("without accounts") << false;
        QTest::newRow("digest accounts") << true;
    }
    // Makes an up-to-date database and takes it back to the older state by hand, then goes through
    // the stages in order: a login while the program itself checks passwords, a reopening with the
    // server login, a reopening without it, and the next login of each user. The stages build on
    // one another, so a step added here has to respect which users have already logged in.
    void olderDatabasesTakeTheTypedPasswordsAtTheNextLogin()
    {
        QFETCH(bool, digestAccounts);
        Administration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("older@example.com");
        const QUuid older = admin.createUser(id, 1, 1, 1);
        const QUuid administrator = admin.model.getCurrentUser()->RecID;
        admin.model.logout();
        ServerDatabase& database = admin.database;
        // Gives the quoted form with the host, as ALTER USER, DROP USER, GRANT and SHOW GRANTS
        // need it. To connect, the bare account name is used instead.
        const auto account = [&](const QUuid& user) {
            return QStringLiteral("'%1'@'%'").arg(
                domainRdbms::ServerAccounts::accountName(database.name(), user));
        };
        // Reads the row at each call, over the test's own access to the database, as an ordinary
        // user's account may not select this column.
        const auto digestOf = [&](const QUuid& user) {
            return database
                .value(QStringLiteral("SELECT PasswordHash FROM zrtUser WHERE RecID = '%1'")
                           .arg(domainRdbms::recIdText(user)))
                .toString();
        };
        // As it was.
        for (const char* routine : {"FUNCTION zrtLoginUser", "PROCEDURE zrtFinishPendingAccount", "PROCEDURE zrtKeepAccount",
                 "FUNCTION zrtCaller", "FUNCTION zrtAccountsVersion", "TRIGGER zrtUserRules"})
            QVERIFY(database.run(QStringLiteral("DROP ") + QLatin1String(routine)));
        // The six routines above, this table and the login account go, so that the reopening
        // further down meets a database that has none of them.
        QVERIFY(database.run(QStringLiteral("DROP TABLE zrtAccount")));
        QVERIFY(database.run(QStringLiteral("DROP USER '%1'@'%'")
                                 .arg(domainRdbms::ServerAccounts::loginAccountName(
                                     database.name()))));
        // The administrator is treated like the ordinary user, so that the later checks also cover
        // an account with full rights.
        for (const QUuid& user : {older, administrator}) {
            QVERIFY(database.run(digestAccounts
                    ? QStringLiteral("ALTER USER %1 IDENTIFIED BY '%2'")
                          .arg(account(user), digestOf(user))
                    : QStringLiteral("DROP USER %1").arg(account(user))));
        }
        // Plants a right on the administrator's account that has to be gone after the reopening,
        // where SHOW GRANTS is searched for it. Without this the search would have nothing to
        // find. In the other row the account has just been dropped, so there is nothing to grant
        // to.
        if (digestAccounts)
            QVERIFY(database.run(QStringLiteral("GRANT CREATE USER ON *.* TO %1 WITH GRANT "
                                                "OPTION")
                                     .arg(account(administrator))));
        // Until then the program checks the passwords.
        QVERIFY(admin.loginAs(id));
        // The login succeeds although the user has no account he could work on: the connection is
        // still that of the database's configured user. After the reopening the same comparison
        // gives the name of his own account.
        QCOMPARE(admin.model.connection().userName(), database.connection.DbUserName);

        // Opens the older database with the server login, which brings its accounts up to date.
        // The loop below looks at the state before any user has logged in again.
        QVERIFY(admin.reopen(true));
        for (const QUuid& user : {older, administrator}) {
            const QString name = domainRdbms::ServerAccounts::accountName(database.name(), user);
            // Neither secret opens an account at this point. The digest no longer counts, and the
            // password the user types is not known to the server either: a digest does not give it
            // back, so it can only be set once he types it. The form without a password opens
            // further down, after his login.
            QVERIFY(!OwnConnection(database, name, digestOf(user)).isOpen());
            QVERIFY(!OwnConnection(database, user).isOpen());
        }
        QVERIFY(!database.value(QStringLiteral("SHOW GRANTS FOR %1").arg(account(administrator)))
                     .toString()
                     .contains(QLatin1String("CREATE USER")));

        // Each user's own program, without a server login.
        QVERIFY(admin.reopen(false));
        basic::ErrorCode result;
        // A wrong password is tried first on purpose. The next good login gives the account its
        // password, so one that does not match the stored digest must be refused and must not
        // become the account's.
        admin.model.login(result, id, QStringLiteral("wrong"));
        QCOMPARE(result.code, -5);
        QVERIFY(admin.loginAs(id));
        QCOMPARE(admin.model.connection().userName(),
            domainRdbms::ServerAccounts::accountName(database.name(), older));
        admin.model.logout();
        {
            // The user's typed password now opens his account, and the account has come back with
            // a reader's rights, not with more: the write to the values is refused.
            OwnConnection own(database, older);
            QVERIFY(own.isOpen());
            QVERIFY(!own.runs(QStringLiteral("UPDATE zrtProperty SET IntValue = 1")));
        }
        // Accounts are completed one at a time. The other user's login has done nothing for the
        // administrator's account, which opens only after his own login two lines on.
        QVERIFY(OwnConnection(database, administrator).isOpen() == false);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        QVERIFY(OwnConnection(database, administrator).isOpen());
        // The stored digest is no password, not even of a pending account.
        admin.model.logout();
        QVERIFY(!OwnConnection(database,
            domainRdbms::ServerAccounts::accountName(database.name(), older), digestOf(older))
                     .isOpen());
    }

    // Logged in, a user works on his own server account: the program's own connection is
    // refused what his rights do not allow, and his own password change reaches the account.
    void theProgramWorksOnTheUsersOwnAccount_data() { addDriverRows(); }
    // Uses the connection that the program itself holds after the login, not a separate one, so
    // the refusals show which account the program works on. Afterwards the user changes his own
    // password through the model and logs in again with it.
    void theProgramWorksOnTheUsersOwnAccount()
    {
        QFETCH(bool, odbc);
        Administration admin(odbc);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("reader@example.com");
        const QUuid reader = admin.createUser(id, 1, 1, 1);
        QVERIFY(admin.loginAs(id));
        QSqlQuery query(admin.model.connection());
        // The values he reads through the view of his own rows, never the table itself.
        QVERIFY(!query.exec(QStringLiteral("SELECT COUNT(*) FROM zrtProperty")));
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM zrtPropertyVisible")));
        QVERIFY(!query.exec(QStringLiteral("UPDATE zrtProperty SET IntValue = 1")));
        QVERIFY(!query.exec(QStringLiteral("UPDATE zrtPropertyType SET Name = 'x'")));
        QVERIFY(!query.exec(QStringLiteral("UPDATE zrtUser SET IsAdmin = 1 WHERE RecID = '%1'")
                                .arg(domainRdbms::recIdText(reader))));
        QVERIFY(!query.exec(QStringLiteral("SELECT PasswordHash, PasswordSalt FROM zrtUser")));
        // The query object lives until the end of the function, beyond the logout below. finish()
        // gives up its result, so nothing of it stays active on the connection in the meantime.
        query.finish();

        basic::ErrorCode result;
        // Taken as a copy, so that the attempts below change neither the logged-in user's record
        // nor one another.
        domainRdbms::UserData own = admin.model.getCurrentUser()->data;
        // What he may not change of himself is refused, not dropped behind a success.
        domainRdbms::UserData raised = own;
        raised.admin = true;
        admin.model.updateUser(result, raised);
        QCOMPARE(result.code, -4);
        // Starting again from the unchanged copy takes the administrator flag back, so that the
        // second refusal is due to the project permission alone, raised from 1 to 4.
        raised = own;
        raised.globalPermissions.project = 4;
        admin.model.updateUser(result, raised);
        QCOMPARE(result.code, -4);
        QVERIFY(own.setPassword(QStringLiteral("a-new-one-7")));
        admin.model.updateUser(result, own);
        QCOMPARE(result.code, 1);
        admin.model.logout();
        // The old password has to fail as well as the new one succeed: only both together show
        // that the password was replaced. The user name of the connection then shows that it is
        // still the account of the same user.
        admin.model.login(result, id, testSupport::testPassword(id));
        QCOMPARE(result.code, -5);
        admin.model.login(result, id, QStringLiteral("a-new-one-7"));
        QCOMPARE(result.code, 1);
        QCOMPARE(admin.model.connection().userName(),
            domainRdbms::ServerAccounts::accountName(admin.database.name(), reader));
    }

    void usersAreListedAndEditedWithRights_data() { addDriverRows(); }
    // Goes through the logins of the administrator, the reader, the editor, the user without
    // rights and the administrator again. The second of the three numbers given to createUser is
    // the user permission: 1 for the reader, 2 for the editor, 0 for nobody. The reader is renamed
    // on the way and nobody is deleted at the end, so the blocks cannot change places.
    void usersAreListedAndEditedWithRights()
    {
        QFETCH(bool, odbc);
        Administration admin(odbc);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QUuid reader = admin.createUser(QStringLiteral("reader@example.com"), 0, 1, 0);
        const QUuid editor = admin.createUser(QStringLiteral("editor@example.com"), 0, 2, 0);
        const QUuid nobody = admin.createUser(QStringLiteral("nobody@example.com"), 0, 0, 0);
        QVERIFY(!reader.isNull() && !editor.isNull() && !nobody.isNull());
        domainRdbms::GroupData team;
        team.name = QStringLiteral("Team");
        basic::ErrorCode result;
        const QUuid teamRecId
            = admin.model.createGroup(result, team, admin.model.getCurrentUser()->ScopeRecID);
        // Gives the user a link that his deletion has to clear: the count of live links is 1
        // before it and 0 after it.
        admin.model.addUserToGroup(result, nobody, teamRecId);
        QCOMPARE(result.code, 1);

        // A user and a group of another scope, which only administrators reach.
        const domainRdbms::ScopeRecord siteB = admin.model.getSchema()->insertScope(
            admin.model.getCurrentUser(), QStringLiteral("Site B"), QString());
        const QUuid stranger = admin.model.createUser(
            result, makeUser(QStringLiteral("stranger@example.com"), 0, 0, 0), siteB.RecID);
        team.name = QStringLiteral("Others");
        const QUuid others = admin.model.createGroup(result, team, siteB.RecID);
        QVERIFY(!stranger.isNull() && !others.isNull());

        // The same model object is used through all the logins below. It holds the rows of its
        // last refresh, so it has to be refreshed after a login before it is read.
        domainRdbms::UserModel* users = admin.model.getUserModel();
        QCOMPARE(
            users->headerData(0, Qt::Horizontal).toString(), QStringLiteral("User Name / E-Mail"));
        QVERIFY(users->refresh());
        // The administrator, the reader, the editor and nobody. The user created in Site B is not
        // among them, although an administrator is asking.
        QCOMPARE(users->rowCount(), 4);
        QCOMPARE(users->index(0, 0).data().toString(), QLatin1String(AdminId));
        // The client gets no password digest of anyone.
        for (const domainRdbms::UserRecordPtr& user : users->users()) {
            QVERIFY(user->data.passwordHash.isEmpty());
            QVERIFY(user->data.passwordSalt.isEmpty());
        }
        // In descending order the reader comes before nobody and the editor; the administrator,
        // first until now, moves away from the top.
        users->sort(0, Qt::DescendingOrder);
        QCOMPARE(users->index(0, 0).data().toString(), QStringLiteral("reader@example.com"));

        // Who may edit which row.
        QVERIFY(admin.loginAs(QStringLiteral("reader@example.com")));
        QVERIFY(users->refresh());
        // Looked up after the refresh, as the list read for this user need not have the rows or
        // the order that the administrator's had.
        const int readerRow = rowOf(*users, QStringLiteral("reader@example.com"));
        const int nobodyRow = rowOf(*users, QStringLiteral("nobody@example.com"));
        QVERIFY(users->flags(users->index(readerRow, 1)).testFlag(Qt::ItemIsEditable));
        QVERIFY(!users->flags(users->index(nobodyRow, 1)).testFlag(Qt::ItemIsEditable));
        // Around the flags, the schema refuses the write itself.
        QVERIFY(!users->setData(users->index(nobodyRow, 1), QStringLiteral("No")));
        domainRdbms::UserData other = users->users().at(nobodyRow)->data;
        other.setFirstName(QStringLiteral("No"));
        users->updateUser(result, nobody, other, 0);
        QCOMPARE(result.code, -4);
        QCOMPARE(result.text, QStringLiteral("No permissions to modify this user."));
        // His own row he edits without user permission; rights he asks for are refused, not
        // dropped behind a success.
        domainRdbms::UserData own = users->users().at(readerRow)->data;
        const domainRdbms::PermissionSetUser held = own.globalPermissions;
        // One call asks for more rights and for a new last name, and all of it is refused. With
        // the held rights put back, the same last name is then accepted, which shows that the
        // rights were the cause.
        own.globalPermissions.setPermissions(4, 4, 4, 4);
        own.setLastName(QStringLiteral("Reader"));
        users->updateUser(result, reader, own, 0);
        QCOMPARE(result.code, -4);
        own.globalPermissions = held;
        users->updateUser(result, reader, own, 0);
        QCOMPARE(result.code, 1);
        QCOMPARE(admin.database.value(
                     QStringLiteral("SELECT GlobalUserPermission FROM zrtUser WHERE ID = "
                                    "'reader@example.com'")),
            QVariant(1));
        QVERIFY(users->setData(users->index(readerRow, 0), QStringLiteral("reader2@example.com")));
        QCOMPARE(admin.model.getCurrentUser()->data.ID, QStringLiteral("reader2@example.com"));

        QVERIFY(admin.loginAs(QStringLiteral("editor@example.com")));
        QVERIFY(users->refresh());
        const int row = rowOf(*users, QStringLiteral("nobody@example.com"));
        QVERIFY(users->flags(users->index(row, 1)).testFlag(Qt::ItemIsEditable));
        QVERIFY(users->setData(users->index(row, 1), QStringLiteral("Nora")));
        // The row is looked up again, since an edit may change the place of a row in the list.
        QCOMPARE(users->index(rowOf(*users, QStringLiteral("nobody@example.com")), 1).data(),
            QVariant(QStringLiteral("Nora")));
        // The same text, or an address without at sign, writes nothing.
        QVERIFY(!users->setData(users->index(row, 1), QStringLiteral("Nora")));
        QVERIFY(!users->setData(users->index(row, 0), QStringLiteral("nobody.example.com")));
        // Another scope's users and groups are out of reach.
        domainRdbms::UserData strangerData(QStringLiteral("stranger@example.com"));
        // The stranger is not in the editor's list, so there is no record to copy; the data is
        // built from his ID. The refusal therefore comes from the write itself and not from a row
        // that could not be found.
        strangerData.setFirstName(QStringLiteral("Sam"));
        users->updateUser(result, stranger, strangerData, 0);
        QCOMPARE(result.code, -4);
        admin.model.addUserToGroup(result, stranger, others);
        QCOMPARE(result.code, -4);
        // A group of another scope is not his to see.
        admin.model.deleteGroup(result, others);
        QCOMPARE(result.code, -2);
        // Deleting needs user permission 4.
        users->deleteUser(result, nobody);
        QCOMPARE(result.code, -4);
        QCOMPARE(result.text, QStringLiteral("No permissions to delete this user."));
        // The link of nobody to the group Team is still there, so the refused deletion removed
        // nothing. It is also the only one, as adding the stranger to a group was refused.
        QCOMPARE(admin.database.count(QStringLiteral("zrtLinkUserGroup WHERE IsDeleted = 0")), 1);

        // An edited user keeps his password.
        QVERIFY(admin.loginAs(QStringLiteral("nobody@example.com")));
        // Without user permission the list is refused.
        QVERIFY(!users->refresh());

        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        QVERIFY(users->refresh());
        // Even an administrator cannot delete the user he is logged in as.
        users->deleteUser(result, admin.model.getCurrentUser()->RecID);
        QCOMPARE(result.code, -4);
        users->deleteUser(result, nobody);
        QCOMPARE(result.code, 1);
        QCOMPARE(rowOf(*users, QStringLiteral("nobody@example.com")), -1);
        QCOMPARE(admin.database.count(QStringLiteral("zrtLinkUserGroup WHERE IsDeleted = 0")), 0);
        // Deletion keeps the row: it is marked as deleted and its ID gets " - " and more text
        // added, so the plain ID no longer stands in it. The list leaves such rows out.
        QCOMPARE(admin.database.count(QStringLiteral("zrtUser WHERE ID LIKE 'nobody@example.com - "
                                                     "%' AND IsDeleted = 1")),
            1);
        // The record ID still belongs to a row, but a deleted one is not found, so a second
        // deletion ends with -6 and not with a silent success.
        users->deleteUser(result, nobody);
        QCOMPARE(result.code, -6);
        QCOMPARE(result.text,
            QStringLiteral("UserModel::deleteUser() : Failed to fetch User Record to delete!"));
    }

    // A user with user permission edits users of his scope, but never an administrator, and
    // never gives anyone, himself included, a right above his own.
    void rightsAreNeverRaisedAboveOwn_data() { addDriverRows(); }
    void rightsAreNeverRaisedAboveOwn()
    {
        QFETCH(bool, odbc);
        Administration admin(odbc);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QUuid adminRecId = admin.model.getCurrentUser()->RecID;
        const QUuid editor = admin.createUser(QStringLiteral("editor@example.com"), 1, 2, 1);
        const QUuid nobody = admin.createUser(QStringLiteral("nobody@example.com"), 0, 0, 0);
        QVERIFY(!editor.isNull() && !nobody.isNull());

        QVERIFY(admin.loginAs(QStringLiteral("editor@example.com")));
        domainRdbms::UserModel* users = admin.model.getUserModel();
        QVERIFY(users->refresh());
        // Gives a copy of the listed data, so changes to it do not touch the list until updateUser
        // is called. The ID has to be in the list: rowOf would give -1 otherwise, which at() does
        // not accept.
        const auto dataOf
            = [&](const QString& id) { return users->users().at(rowOf(*users, id))->data; };
        basic::ErrorCode result;
        domainRdbms::UserData own = dataOf(QStringLiteral("editor@example.com"));
        // Only the second value goes up, from the editor's own 2 to 4. The call is refused, and
        // the column read below still holds 2.
        own.globalPermissions.setPermissions(1, 4, 1, 1);
        users->updateUser(result, editor, own, 0);
        QCOMPARE(result.code, -4);
        const QString level
            = QStringLiteral("SELECT GlobalUserPermission FROM zrtUser WHERE ID = '%1'");
        QCOMPARE(admin.database.value(level.arg("editor@example.com")), QVariant(2));

        domainRdbms::UserData chief = dataOf(QLatin1String(AdminId));
        chief.setPassword(QStringLiteral("taken-over"));
        users->updateUser(result, adminRecId, chief, 0);
        QCOMPARE(result.code, -4);
        // Reading the data again drops the new password from the copy, so that the second refusal
        // is for the first name alone: no field of an administrator's row is open to the editor.
        chief = dataOf(QLatin1String(AdminId));
        chief.setFirstName(QStringLiteral("Mallory"));
        users->updateUser(result, adminRecId, chief, 0);
        QCOMPARE(result.code, -4);

        domainRdbms::UserData other = dataOf(QStringLiteral("nobody@example.com"));
        // 3 is above the editor's own 2, so the call is refused. With 2 it passes below: a right
        // equal to his own may be given, one above it may not.
        other.globalPermissions.setPermissions(1, 3, 0, 0);
        users->updateUser(result, nobody, other, 0);
        QCOMPARE(result.code, -4);
        QCOMPARE(result.text,
            QStringLiteral("No permissions to give rights above your own to this user."));
        other.globalPermissions.setPermissions(1, 2, 1, 0);
        users->updateUser(result, nobody, other, 0);
        QCOMPARE(result.code, 1);
        QCOMPARE(admin.database.value(level.arg("nobody@example.com")), QVariant(2));
        // Rights he holds himself he keeps while editing the rest of his row.
        own = dataOf(QStringLiteral("editor@example.com"));
        // The data was read afresh for this, because the earlier copy still asks for 4 and would
        // be refused again.
        own.setLastName(QStringLiteral("Editor"));
        users->updateUser(result, editor, own, 0);
        QCOMPARE(result.code, 1);

        // This login uses the administrator's old password, so the attempt to replace it had no
        // effect, and the empty first name shows that the other change was not stored either.
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        QCOMPARE(admin.model.getCurrentUser()->data.getFirstName(), QString());
        QCOMPARE(admin.database.value(
                     QStringLiteral("SELECT IsAdmin FROM zrtUser WHERE ID = 'editor@example.com'")),
            QVariant(0));
    }

    // Details are written whole: an edit made over details another user changed since they
    // were read is refused instead of losing his change; an edit that changes nothing passes.
    void detailsChangedMeanwhileAreKept_data() { addDriverRows(); }
    void detailsChangedMeanwhileAreKept()
    {
        QFETCH(bool, odbc);
        Administration admin(odbc);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QUuid member = admin.createUser(QStringLiteral("member@example.com"), 1, 1, 1);
        domainRdbms::UserModel* users = admin.model.getUserModel();
        QVERIFY(users->refresh());
        domainRdbms::UserData data = users->users().at(rowOf(*users, "member@example.com"))->data;
        basic::ErrorCode result;
        // The data is passed back exactly as it was read, which has to count as a success and not
        // as a conflict.
        users->updateUser(result, member, data, 0);
        QCOMPARE(result.code, 1);

        data = users->users().at(rowOf(*users, "member@example.com"))->data;
        const QString details
            = QStringLiteral("SELECT Details FROM zrtUser WHERE RecID = '%1'").arg(
                domainRdbms::recIdText(member));
        // Plays the part of the other user: it writes past the model, so the copy in data still
        // carries the details as they were before. That difference is what the next update has to
        // notice.
        QVERIFY(admin.database.run(QStringLiteral("UPDATE zrtUser SET Details = "
                                                  "'{\"Phone\":\"1\"}' WHERE RecID = '%1'")
                                       .arg(domainRdbms::recIdText(member))));
        data.setLastName(QStringLiteral("Later"));
        users->updateUser(result, member, data, 0);
        QCOMPARE(result.code, -3);
        QCOMPARE(result.text,
            QStringLiteral("Another user changed this user meanwhile: the change was not saved. "
                           "Reload the user and edit again."));
        // The text is the other user's, character for character, so nothing of the refused edit
        // was written.
        QCOMPARE(admin.database.value(details).toString(), QStringLiteral("{\"Phone\":\"1\"}"));
        // Read again, the edit goes through over the other's change.
        QVERIFY(users->refresh());
        data = users->users().at(rowOf(*users, "member@example.com"))->data;
        data.setLastName(QStringLiteral("Later"));
        users->updateUser(result, member, data, 0);
        QCOMPARE(result.code, 1);
        // Both changes are in the text now: Phone from the other user and Later from this edit.
        // Details are written whole, so the edit must carry along the entries it does not itself
        // set.
        QVERIFY(admin.database.value(details).toString().contains(QLatin1String("Phone")));
        QVERIFY(admin.database.value(details).toString().contains(QLatin1String("Later")));
    }

    // An ID the database does not take is refused with a message that says why, in whatever
    // script it is written.
    void userIdsOutsideTheAddressRulesAreRefusedClearly_data()
    {
        QTest::addColumn<QString>("id");
        // Only the part before the at sign leaves ASCII in these rows; the rest of the address is
        // an ordinary one.
        QTest::newRow("Cyrillic") << QStringLiteral("иван@example.com");
        QTest::newRow("Chinese") << QStringLiteral("王伟@example.com");
        // This character lies outside the basic plane, so a QString holds it as two code units,
        // unlike the letters of the rows above.
        QTest::newRow("emoji") << QStringLiteral("\U0001F600@example.com");
    }
    void userIdsOutsideTheAddressRulesAreRefusedClearly()
    {
        QFETCH(QString, id);
        Administration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        basic::ErrorCode result;
        // The rights are the plain ones used for other users, so the ID is the only cause for
        // refusal. A failed creation is seen in both the null record ID and the code.
        QVERIFY(admin.model.createUser(result, makeUser(id, 1, 1, 1)).isNull());
        QCOMPARE(result.code, -5);
        QCOMPARE(result.text, QStringLiteral("Invalid format of eMail Address!"));
    }

    void groupsAreATreeOfTheirMembers_data() { addDriverRows(); }
    // The model has two levels: groups at the top and their members as children of column 0. The
    // test checks the empty model first, then the links between the levels in both directions,
    // then the search by name, and last what a member may see of it.
    void groupsAreATreeOfTheirMembers()
    {
        QFETCH(bool, odbc);
        Administration admin(odbc);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QUuid ann = admin.createUser(QStringLiteral("ann@example.com"), 0, 0, 0);
        const QUuid bob = admin.createUser(QStringLiteral("bob@example.com"), 0, 0, 0);
        domainRdbms::GroupModel* groups = admin.model.getGroupModel();
        basic::ErrorCode result;
        QVERIFY(groups->refresh(result));
        QCOMPARE(groups->rowCount(), 0);
        // With no groups there is no row 0, and the model has to answer with an invalid index.
        QVERIFY(!groups->index(0, 0).isValid());

        const QUuid scope = admin.model.getCurrentUser()->ScopeRecID;
        domainRdbms::GroupData data;
        data.name = QStringLiteral("Team");
        const QUuid team = admin.model.createGroup(result, data, scope);
        data.name = QStringLiteral("Old");
        const QUuid old = admin.model.createGroup(result, data, scope);
        admin.model.addUserToGroup(result, ann, team);
        admin.model.addUserToGroup(result, bob, team);
        // The second group exists only to be deleted: the row count of 1 below shows that a
        // deleted group is left out.
        admin.model.deleteGroup(result, old);
        QCOMPARE(result.code, 1);
        QVERIFY(groups->refresh(result));
        QCOMPARE(groups->rowCount(), 1);
        // An ordinary index, good until the next refresh. After that one further down, the indexes
        // are asked for anew.
        const QModelIndex group = groups->index(0, 0);
        QCOMPARE(group.data().toString(), QStringLiteral("Team"));
        QVERIFY(!groups->parent(group).isValid());
        QCOMPARE(groups->rowCount(group), 2);
        // The group has the rows 0 and 1, so row 2 is the first beyond the end.
        QVERIFY(!groups->index(2, 0, group).isValid());
        const QModelIndex member = groups->index(1, 0, group);
        QCOMPARE(member.data().toString(), QStringLiteral("bob@example.com"));
        // Indexes are equal only if row, column, model and internal value agree, so parent() must
        // build exactly the index that index() gave for the group. Views rely on this.
        QCOMPARE(groups->parent(member), group);
        QCOMPARE(groups->rowCount(member), 0);
        // The parent here is the cell in column 1 of the group, which has no children: they hang
        // on column 0.
        QVERIFY(!groups->index(0, 0, groups->index(0, 1)).isValid());
        QCOMPARE(groups->headerData(1, Qt::Horizontal).toString(), QStringLiteral("RecID"));

        // The code tells three outcomes apart: 1 for a group that was found, 3 for a name that the
        // scope does not have, and -5 for an empty name. As 3 is not below 1, a caller that only
        // looks for errors would take it for a success.
        QCOMPARE(groups->findGroupByName(result, QStringLiteral("Team"), scope, true), team);
        QCOMPARE(result.code, 1);
        groups->findGroupByName(result, QStringLiteral("Team"), QUuid::createUuid(), true);
        QCOMPARE(result.code, 3);
        groups->findGroupByName(result, QString(), scope, true);
        QCOMPARE(result.code, -5);

        // A member sees his own groups, and of their members, without user permission, only
        // himself; someone else without user permission none of them.
        QVERIFY(admin.loginAs(QStringLiteral("ann@example.com")));
        QVERIFY(groups->refresh(result));
        QCOMPARE(groups->rowCount(), 1);
        // The administrator saw two members in the same group; Ann sees one, and the next check
        // shows that it is herself.
        QCOMPARE(groups->rowCount(groups->index(0, 0)), 1);
        QCOMPARE(groups->index(0, 0, groups->index(0, 0)).data().toString(),
            QStringLiteral("ann@example.com"));
        admin.model.logout();
        // Without a logged-in user the refresh fails.
        QVERIFY(!groups->refresh(result));
    }

    void rolesAreEditedWithRights_data() { addDriverRows(); }
    // The viewer gets user permission 1 and role permission 4, the editor 2 and 1, so that it can
    // be seen which of the two each action depends on. The role Writer is given a user link and a
    // domain permission, and its deletion at the end has to clear both.
    void rolesAreEditedWithRights()
    {
        QFETCH(bool, odbc);
        Administration admin(odbc);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        admin.createUser(QStringLiteral("viewer@example.com"), 0, 1, 4);
        admin.createUser(QStringLiteral("editor@example.com"), 0, 2, 1);
        basic::ErrorCode result;
        const QUuid reader = admin.model.createRole(result, makeRole(QStringLiteral("Reader"), 1));
        const QUuid writer = admin.model.createRole(result, makeRole(QStringLiteral("Writer"), 3));
        const auto project = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        // Together with the domain permission inserted below, this gives the role two kinds of
        // dependent rows. Both are counted again after its deletion and must be 0.
        admin.model.addUserRole(
            result, admin.model.getCurrentUser()->RecID, writer, project.variantRecId);
        QVERIFY(admin.database.run(QStringLiteral(
            "INSERT INTO zrtDomainPermission (DomainRecID, ProjectVariantRecID, RoleRecID, "
            "Permission) VALUES ('geometry', '%1', '%2', 2)")
                                       .arg(domainRdbms::recIdText(project.variantRecId),
                                           domainRdbms::recIdText(writer))));

        domainRdbms::RoleModel* roles = admin.model.getRoleModel();
        QVERIFY(roles->refresh());
        // Reader, Writer and the two default roles, Project User and Project Admin.
        QCOMPARE(roles->rowCount(), 4);
        QCOMPARE(roles->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Permissions"));
        const int defaultRow = rowOf(*roles, QStringLiteral("Project User (Default)"));
        QVERIFY(!roles->flags(roles->index(defaultRow, 0)).testFlag(Qt::ItemIsEnabled));
        const int readerRow = rowOf(*roles, QStringLiteral("Reader"));
        QVERIFY(roles->flags(roles->index(readerRow, 0)).testFlag(Qt::ItemIsEditable));
        // The permissions column is no text to edit: in the Reader row, whose name can be edited,
        // it is disabled, shows no value and is drawn in grey.
        QVERIFY(!roles->flags(roles->index(readerRow, 1)).testFlag(Qt::ItemIsEnabled));
        QVERIFY(!roles->index(readerRow, 1).data().isValid());
        QCOMPARE(roles->index(readerRow, 1).data(Qt::ForegroundRole).value<QColor>(),
            QColor(180, 180, 180));

        // A name of another live role of the scope is taken; a default name is protected.
        domainRdbms::RoleData data = roles->roles().at(readerRow)->data;
        // The data is a copy, and both refused names are set in it one after the other. The codes
        // differ by reason: -3 for a name in use, -4 for a protected one.
        data.name = QStringLiteral("Writer");
        roles->updateRole(result, reader, data, 0);
        QCOMPARE(result.code, -3);
        QCOMPARE(result.text, QStringLiteral("Role Name 'Writer' already exists!"));
        data.name = QStringLiteral("Project User (Default)");
        roles->updateRole(result, reader, data, 0);
        QCOMPARE(result.code, -4);
        QCOMPARE(result.text, QStringLiteral("Role 'Project User (Default)' is write-protected."));
        QVERIFY(roles->setData(roles->index(readerRow, 2), QStringLiteral("Reads")));
        QCOMPARE(admin.database.value(
                     QStringLiteral("SELECT Description FROM zrtRole WHERE Name = 'Reader'")),
            QVariant(QStringLiteral("Reads")));

        // Role permission shows the roles; user permission decides about changing them.
        QVERIFY(admin.loginAs(QStringLiteral("viewer@example.com")));
        QVERIFY(roles->refresh());
        QVERIFY(!roles->flags(roles->index(rowOf(*roles, QStringLiteral("Reader")), 0))
                     .testFlag(Qt::ItemIsEditable));
        // The viewer can read the role and so has its data, but the write is refused even though
        // it goes around the flags of the table.
        data = roles->roles().at(rowOf(*roles, QStringLiteral("Reader")))->data;
        data.description = QStringLiteral("Changed");
        roles->updateRole(result, reader, data, 0);
        QCOMPARE(result.code, -4);
        QVERIFY(admin.loginAs(QStringLiteral("editor@example.com")));
        // The same data and the same call as just before, with another user logged in: user
        // permission 2 is enough to change a role. It is not enough to delete one, which the next
        // call shows.
        roles->updateRole(result, reader, data, 0);
        QCOMPARE(result.code, 1);
        roles->deleteRole(result, writer);
        QCOMPARE(result.code, -4);
        QCOMPARE(admin.database.count(QStringLiteral("zrtRole WHERE IsDeleted = 1")), 0);

        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        QVERIFY(roles->refresh());
        roles->deleteRole(result, writer);
        QCOMPARE(result.code, 1);
        QCOMPARE(rowOf(*roles, QStringLiteral("Writer")), -1);
        // The deleted role stays as a row marked as deleted, its name extended by " - " and more
        // text. That is why its old name can be given to another role below.
        QCOMPARE(admin.database.count(QStringLiteral("zrtRole WHERE Name LIKE 'Writer - %' AND "
                                                     "IsDeleted = 1")),
            1);
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtLinkProjectUserRole WHERE RoleRecID = '%1' AND "
                                                "IsDeleted = 0")
                                     .arg(domainRdbms::recIdText(writer))),
            0);
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtDomainPermission WHERE IsDeleted = 0")), 0);
        // The freed name can be given again.
        data.name = QStringLiteral("Writer");
        roles->updateRole(result, reader, data, 0);
        QCOMPARE(result.code, 1);
        // The default roles are neither renamed nor deleted, not even by an administrator.
        const QUuid defaultRole
            = admin.model.getSchema()->selectRoleRecID(QStringLiteral("Project User (Default)"),
                admin.model.getCurrentUser()->ScopeRecID, true);
        roles->deleteRole(result, defaultRole);
        QCOMPARE(result.code, -4);
        // The one deleted role is Writer, so the refused deletion did not mark the default role.
        QCOMPARE(admin.database.count(QStringLiteral("zrtRole WHERE IsDeleted = 1")), 1);
    }

    void projectsAndVariantsWithRights_data() { addDriverRows(); }
    // The member has 4 as his general project permission, yet the update of a project depends on
    // his role in the project he is logged in to. The test first creates and numbers variants as
    // administrator, then moves the member through two roles in one variant, and at the end has
    // him delete the project.
    void projectsAndVariantsWithRights()
    {
        QFETCH(bool, odbc);
        Administration admin(odbc);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QUuid member = admin.createUser(QStringLiteral("member@example.com"), 4, 0, 0);
        basic::ErrorCode result;
        const QUuid low = admin.model.createRole(result, makeRole(QStringLiteral("Low"), 1));
        const QUuid high = admin.model.createRole(result, makeRole(QStringLiteral("High"), 2));
        domainRdbms::ProjectModel* projects = admin.model.getProjectModel();
        const std::unique_ptr<domainRdbms::ProjectRecord> bridge = projects->createProject(
            result, QStringLiteral("B-1"), {QStringLiteral("Bridge"), QString()}, true, QUuid());
        QCOMPARE(result.code, 1);
        // The project brought its first variant with it, named after the project and numbered 1.
        // With it come the two role links counted next.
        QCOMPARE(admin.database.value(QStringLiteral(
                     "SELECT CONCAT(Name, '|', VariantNumber) FROM zrtProjectVariant")),
            QVariant(QStringLiteral("Bridge Variant|1")));
        QCOMPARE(admin.database.count(QStringLiteral("zrtLinkProjectUserRole")), 2);
        // The name is a different one; the client project ID alone makes this a duplicate.
        projects->createProject(
            result, QStringLiteral("B-1"), {QStringLiteral("Again"), QString()}, true, QUuid());
        QCOMPARE(result.code, -3);

        // Variant numbers are never given twice.
        domainRdbms::ProjectVariantData variant;
        variant.projectRecId = bridge->RecID;
        variant.clientProjectId = QStringLiteral("B-1");
        variant.name = QStringLiteral("Second");
        const auto second = projects->createProjectVariant(result, variant, false);
        QVERIFY2(second, qPrintable(result.text));
        // The numbers go on from the highest one ever given: 1 came with the project, 2 is deleted
        // below, and the next variant still gets 3 and not 2.
        QCOMPARE(second->VariantNumber, 2);
        projects->deleteProjectVariant(result, second->RecID);
        QCOMPARE(result.code, 1);
        const auto third = projects->createProjectVariant(result, variant, false);
        QVERIFY2(third, qPrintable(result.text));
        QCOMPARE(third->VariantNumber, 3);

        // Without its default roles a scope gets no new variants, and nothing of one remains.
        QVERIFY(admin.database.run(QStringLiteral(
            "UPDATE zrtRole SET IsDeleted = 1 WHERE Name = 'Project Admin (Default)'")));
        projects->createProject(
            result, QStringLiteral("T-1"), {QStringLiteral("Tower"), QString()}, true, QUuid());
        QCOMPARE(result.code, -5);
        QCOMPARE(result.text, QStringLiteral("Failed to assign user/role/project!"));
        // The failure comes late, when the roles are to be assigned, but the project itself is
        // gone as well: creation takes effect as a whole or not at all.
        QCOMPARE(admin.database.count(QStringLiteral("zrtProject WHERE Name = 'Tower'")), 0);
        // The role has to be live again, as the creation at the end of the test needs it.
        QVERIFY(admin.database.run(QStringLiteral(
            "UPDATE zrtRole SET IsDeleted = 0 WHERE Name = 'Project Admin (Default)'")));

        // A user who is no administrator updates only the project he is logged in to, with
        // project permission 2 there.
        QVERIFY(admin.database.run(
            QStringLiteral(
                "INSERT INTO zrtLinkProjectUserRole (ProjectVariantRecID, UserRecID, RoleRecID) "
                "SELECT RecID, '%1', '%2' FROM zrtProjectVariant WHERE VariantNumber = 1")
                .arg(domainRdbms::recIdText(member), domainRdbms::recIdText(low))));
        QVERIFY(admin.loginAs(QStringLiteral("member@example.com")));
        // The code tells the cases apart: -6 while he is not logged in to this project, -4 once he
        // is but his role allows too little, and 1 with the role High.
        projects->updateProject(result, bridge->RecID, {QStringLiteral("Renamed"), QString()});
        QCOMPARE(result.code, -6);
        admin.model.projectLogin(result, QStringLiteral("B-1"), 1);
        QVERIFY2(result.code == 1, qPrintable(result.text));
        projects->updateProject(result, bridge->RecID, {QStringLiteral("Renamed"), QString()});
        QCOMPARE(result.code, -4);
        admin.model.projectLogout(result);
        // The role is exchanged past the model while he is logged out of the project, so that the
        // next project login starts with the new one.
        QVERIFY(admin.database.run(
            QStringLiteral("UPDATE zrtLinkProjectUserRole SET RoleRecID = '%1' WHERE UserRecID = "
                           "'%2'")
                .arg(domainRdbms::recIdText(high), domainRdbms::recIdText(member))));
        admin.model.projectLogin(result, QStringLiteral("B-1"), 1);
        projects->updateProject(result, bridge->RecID, {QStringLiteral("Renamed"), QString()});
        QCOMPARE(result.code, 1);
        // The record of the active project takes the new name without another project login.
        QCOMPARE(projects->getActiveProject()->project.Name, QStringLiteral("Renamed"));
        projects->updateProject(result, QUuid::createUuid(), {QStringLiteral("X"), QString()});
        QCOMPARE(result.code, -6);

        // The project one is logged in to is not deleted, whoever asks.
        projects->deleteProject(result, bridge->RecID);
        QCOMPARE(result.code, -6);
        QCOMPARE(result.text, QStringLiteral("Unable to delete currently active project!"));
        admin.model.projectLogout(result);
        projects->deleteProject(result, bridge->RecID);
        QCOMPARE(result.code, 1);
        // The third variant was still live until now; deleting the project took its variants and
        // their role links with it.
        QCOMPARE(admin.database.count(QStringLiteral("zrtProjectVariant WHERE IsDeleted = 0")), 0);
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtLinkProjectUserRole WHERE IsDeleted = 0")), 0);
        projects->deleteProject(result, bridge->RecID);
        QCOMPARE(result.code, -2);

        // The client project ID of a deleted project is free again.
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        projects->createProject(
            result, QStringLiteral("B-1"), {QStringLiteral("Bridge"), QString()}, true, QUuid());
        QCOMPARE(result.code, 1);
    }

    void sessionsRecordTheLogins_data() { addDriverRows(); }
    // Counts the rows of open and finished sessions around each step. A login opens one without a
    // scope, a project login a second one whose scope is the variant, and the project logout
    // finishes the second only.
    void sessionsRecordTheLogins()
    {
        QFETCH(bool, odbc);
        Administration admin(odbc);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        basic::ErrorCode result;
        const auto project = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        QCOMPARE(result.code, 1);
        QCOMPARE(admin.database.count(QStringLiteral("zrtUserSession WHERE SessionScope IS NULL "
                                                     "AND FinishedOn IS NULL")),
            1);
        admin.model.projectLogin(result, QStringLiteral("P-1"), 1);
        QCOMPARE(result.code, 1);
        QCOMPARE(admin.database.count(
                     QStringLiteral("zrtUserSession WHERE SessionScope = '%1' AND FinishedOn IS "
                                    "NULL")
                         .arg(domainRdbms::recIdText(project.variantRecId))),
            1);
        admin.model.projectLogout(result);
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtUserSession WHERE FinishedOn IS NULL")), 1);
        QCOMPARE(admin.database.count(QStringLiteral("zrtUserSession WHERE SessionScope IS NOT "
                                                     "NULL AND FinishedOn IS NOT NULL")),
            1);

        // A session whose user is no longer logged in finishes nothing.
        std::unique_ptr<domainRdbms::Session> session
            = domainRdbms::Session::start(result, &admin.model, QUuid());
        QCOMPARE(result.code, 1);
        admin.model.logout();
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtUserSession WHERE FinishedOn IS NULL")), 1);
        // Destroys the session after its user has logged out. The count stays at 1, so the
        // destructor did not write a finishing time.
        session.reset();
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtUserSession WHERE FinishedOn IS NULL")), 1);
        // Nobody is logged in here, so no session can be started and the reason comes back in the
        // result.
        domainRdbms::Session::start(result, &admin.model, QUuid());
        QCOMPARE(result.code, -6);
        QCOMPARE(result.text, QStringLiteral("No current user"));
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included here,
// after the full class.
VELMAR_TEST(TestServerAdministration)
#include "tst_serveradministration.moc"
