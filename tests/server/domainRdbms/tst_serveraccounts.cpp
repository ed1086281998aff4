/*
 * Checks on a running MariaDB server that its own accounts, privileges, triggers and procedures
 * allow a user exactly what the program allows him. A test builds users, roles and projects as
 * administrator through ServerAdministration's model, then works as one of them twice: through the
 * program, and over OwnConnection with that user's account. What really changed is counted on the
 * administrative connection, which sees all rows. Several tests set the accounts version back and
 * reopen with the server login, to check that the upgrade ends in the same state as a new
 * installation. Without a server they are skipped.
 */
#include "serveradministration.h"
#include "tcprelay.h"

#include <domainRdbms/adminmodels.h>
#include <domainRdbms/datardbms.h>
#include <domainRdbms/rdbmserror.h>
#include <domainRdbms/schema.h>
#include <domainRdbms/serveraccounts.h>
#include <domainRdbms/transactionhandler.h>
#include <domainRdbms/userrights.h>
#include <model/domainmask.h>
#include <model/propertytype.h>
#include <model/rdbms.h>

#include <basic/identifiers.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlRecord>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using domainRdbms::recIdText;
using domainRdbms::ServerAccounts;
namespace rights = domainRdbms::rights;
using testSupport::AdminId;
using testSupport::OwnConnection;
using testSupport::ServerAdministration;

namespace {

// Who may run what on the database's own objects, as the program's rules have it: the table of
// tests/data/server/rights.tsv, one row for each base table, view and routine, one column for
// each kind of user, each cell the statements (S select, I insert, U update, D delete, C call)
// his own account may run there.
enum class UserKind {
    // The order counts: int(kind) is the index into UserKindNames and into the cells of a
    // RightsRow. A kind added here needs its name at the same place in that list and its column in
    // the rights file, or the cells of all later kinds shift by one.
    Administrator,
    UserManager,
    UserCreator,
    RoleManager,
    Editor,
    Writer,
    Reader,
    Removed,
    Pending,
    Login
};
// These texts are compared with the header line of the rights file, in this order. They also name
// the kinds in the reports of mismatches, again by the index of the enumerator.
const QStringList UserKindNames {QStringLiteral("Administrator"), QStringLiteral("UserManager"),
    QStringLiteral("UserCreator"), QStringLiteral("RoleManager"), QStringLiteral("Editor"),
    QStringLiteral("Writer"), QStringLiteral("Reader"), QStringLiteral("Removed"),
    QStringLiteral("Pending"), QStringLiteral("Login")};

struct RightsRow
{
    QString type; // table, view or routine
    QStringList cells; // in the order of UserKindNames
};

// The table by object name; empty with the reason when the file does not hold one.
QMap<QString, RightsRow> readRightsTable(QString& error)
{
    // Reads the tab-separated table line by line and gives up at the first thing that does not
    // fit, with an empty map and the reason in the error text. A file that holds a header but no
    // rows also gives an empty map, then with no reason; the callers treat an empty map as a
    // failure in either case.
    QFile file(testSupport::dataPath(QStringLiteral("server/rights.tsv")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = file.errorString();
        return {};
    }
    QMap<QString, RightsRow> rows;
    // The first line that is neither empty nor a comment has to be the header, wherever it stands,
    // so comments may come before it.
    bool header = true;
    while (!file.atEnd()) {
        // Trimming takes away the line end, but trailing tabs too. A row whose last cell were left
        // empty would so lose a field and be refused by the length check below; this is why a cell
        // without rights is written as "-" in the file.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (header) {
            header = false;
            // The first two fields are the object's name and its type, so the kinds start at the
            // third. They must match in number, spelling and order, because the cells are later
            // picked by position and a swapped pair of columns would otherwise go unnoticed.
            if (fields.mid(2) != UserKindNames) {
                error = QStringLiteral("the columns are not the kinds of users: ") + line;
                return {};
            }
            continue;
        }
        // With ten kinds a row has twelve fields. An object listed twice is refused too: the map
        // would keep just the later row, and a contradiction between the two would be lost.
        if (fields.size() != UserKindNames.size() + 2 || rows.contains(fields.at(0))) {
            error = QStringLiteral("a row of the wrong length, or twice: ") + line;
            return {};
        }
        RightsRow row {fields.at(1), fields.mid(2)};
        // The dash stands for no right. Once it is taken out, such a cell is an empty text, so
        // contains() finds no statement letter in it and isEmpty() tells that the kind may run
        // nothing on the object.
        row.cells.replaceInStrings(QStringLiteral("-"), QString());
        rows.insert(fields.at(0), row);
    }
    return rows;
}

// A statement of each kind that touches no row, so that only the privileges decide.
QString probe(
    QChar statement, const QString& object, const QString& column, int parameters, bool function)
{
    // Builds the probe from the statement's letter. For table zrtRole with first column RecID, 'U'
    // gives "UPDATE zrtRole SET RecID = RecID WHERE FALSE": the server still checks the privileges
    // for the table and the column, but no row is changed. Anything that is not S, I, U or D is
    // taken as a call.
    switch (statement.toLatin1()) {
    case 'S':
        return QStringLiteral("SELECT %2 FROM %1 WHERE FALSE").arg(object, column);
    case 'I':
        // Into a view, which its writers may not read, a row that its check refuses.
        return object == QLatin1String(ServerAccounts::NewValuesView)
            ? QStringLiteral("INSERT INTO %1 (%2) VALUES (NULL)").arg(object, column)
            : QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE FALSE")
                  .arg(object, column);
    case 'U':
        // Setting the column to itself also reads it, so this probe needs the right to read the
        // column besides the right to update it. The insert by SELECT above likewise reads the
        // table it writes to.
        return QStringLiteral("UPDATE %1 SET %2 = %2 WHERE FALSE").arg(object, column);
    case 'D':
        return QStringLiteral("DELETE FROM %1 WHERE FALSE").arg(object);
    default: {
        // A call gets NULL for each parameter, so two parameters give "(NULL, NULL)" and none
        // gives "()". Functions are run through SELECT and procedures through CALL, as the server
        // refuses one in place of the other whatever the rights are.
        QStringList nulls;
        for (int i = 0; i < parameters; ++i)
            nulls << QStringLiteral("NULL");
        return (function ? QStringLiteral("SELECT %1(%2)") : QStringLiteral("CALL %1(%2)"))
            .arg(object, nulls.join(QStringLiteral(", ")));
    }
    }
}

// A user manager who reads in the first of two projects, and a user he may manage, made by the
// administrator.
struct ManagerOfOneProject
{
    // The scene for tests of what a user manager may hand on. The manager has user level 2 and
    // holds the role "Read" in the first project alone; in the second he holds nothing. The member
    // has level 1 throughout and no role yet.
    const QString id = QStringLiteral("manager@example.com");
    QUuid manager;
    QUuid member;
    domainRdbms::ProjectCreationResult own;
    domainRdbms::ProjectCreationResult other;

    // Logs in as administrator itself and leaves him logged in, so a test can go on preparing and
    // has to change the login before it acts as the manager. Returns false at a failed login or
    // role and otherwise reports the last step, the giving of the role, which needs the user, the
    // role and the project made before it.
    bool make(ServerAdministration& admin)
    {
        if (!admin.loginAs(QLatin1String(AdminId)))
            return false;
        manager = admin.createUser(id, 1, 2, 1);
        member = admin.createUser(QStringLiteral("member@example.com"), 1, 1, 1);
        basic::ErrorCode result;
        domainRdbms::RoleData reading;
        reading.name = QStringLiteral("Read");
        // The six levels are those of a role; the first is for the project and the last for
        // property values. With 1 throughout the role lets its holder read and write nothing, so a
        // role with any level of 2 ranks above it.
        reading.permissions.setPermissions(1, 1, 1, 1, 1, 1);
        const QUuid read = admin.model.createRole(result, reading);
        if (result.code != 1)
            return false;
        own = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        other = admin.model.createProject(
            result, QStringLiteral("P-2"), QStringLiteral("Tunnel"), QString());
        admin.model.addUserRole(result, manager, read, own.variantRecId);
        return result.code == 1;
    }
};

// A user with a role that lets him write in a project, made by the administrator.
struct WriterInAProject
{
    // A scene for tests of writing: the user's own levels are all 1, so whatever he may write
    // comes from the role "Edit" in the single project made here.
    const QString id = QStringLiteral("writer@example.com");
    QUuid writer;
    QUuid role;
    domainRdbms::ProjectCreationResult project;

    // Unlike the manager's scene this one does not log in: the caller must already be logged in as
    // administrator. The property level becomes the sixth level of the role; with 2 the user may
    // change values, with 1 he may change the project but not its values.
    bool make(ServerAdministration& admin, int propertyLevel)
    {
        writer = admin.createUser(id, 1, 1, 1);
        basic::ErrorCode result;
        domainRdbms::RoleData editing;
        editing.name = QStringLiteral("Edit");
        editing.permissions.setPermissions(2, 1, 1, 1, 1, propertyLevel);
        role = admin.model.createRole(result, editing);
        project = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        admin.model.addUserRole(result, writer, role, project.variantRecId);
        // The result code tells just about the last call, so the identifiers of the user and the
        // role are checked as well.
        return result.code == 1 && !writer.isNull() && !role.isNull();
    }
};

// Connections of the database's login account, each in a thread of its own, that try wrong
// passwords of an ID over and over through the relay of an address, until stopped.
class Guessers
{
public:
    // Starts the threads at once; each opens a connection of its own, as Qt allows a database
    // connection to be used only in the thread that made it. The database name and the ID are
    // copied into the threads, while the object itself is captured by pointer for the counters, so
    // it has to outlive them.
    Guessers(const QString& database, quint16 port, int count, const QString& id)
    {
        for (int i = 0; i < count; ++i) {
            m_threads.emplace_back([this, database, port, id, i] {
                // Connection names are unique in the whole process. Port and index together keep
                // them apart even with several groups of guessers at once, as each group goes
                // through a relay with its own port.
                const QString name = QStringLiteral("serverTestGuess-%1-%2").arg(port).arg(i);
                {
                    QSqlDatabase connection
                        = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
                    connection.setHostName(QStringLiteral("127.0.0.1"));
                    connection.setPort(port);
                    connection.setUserName(ServerAccounts::loginAccountName(database));
                    connection.setPassword(ServerAccounts::loginAccountPassword(database));
                    connection.setDatabaseName(database);
                    if (connection.open()) {
                        ++m_open;
                        // The flag is looked at between two calls only, so a thread inside a call
                        // that the server holds back goes on until that call returns or its
                        // connection is cut. Each try uses another password, with the thread's
                        // index and the round in it, and its outcome is ignored.
                        for (int n = 0; !m_stop; ++n) {
                            QSqlQuery query(connection);
                            query.exec(QStringLiteral("CALL zrtFinishPendingAccount('%1', "
                                                      "'guess-%2-%3', NULL)")
                                           .arg(id)
                                           .arg(i)
                                           .arg(n));
                        }
                    }
                    connection.close();
                }
                // The handle and the queries made from it are gone with the block above; Qt wants
                // none of them alive when a connection is removed.
                QSqlDatabase::removeDatabase(name);
            });
        }
    }
    // The running threads hold a pointer to this very object, so a copy would have counters that
    // no thread touches.
    Guessers(const Guessers&) = delete;
    Guessers& operator=(const Guessers&) = delete;
    ~Guessers()
    {
        // Raises the flag before joining, or the loops would never end. The join waits for calls
        // still under way, which can take long while the server makes them wait for their turns;
        // closing the relay first cuts that short.
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

    // Whether every connection is open, after a few seconds at most.
    bool areOpen(int count) const
    {
        // Looks every 20 ms for at most 10 seconds. A connection that could not be opened is not
        // counted, so it makes this wait to the end and return false instead of letting a test go
        // on with fewer guessers than it asked for.
        QElapsedTimer waited;
        waited.start();
        while (m_open < count && waited.elapsed() < 10000)
            QThread::msleep(20);
        return m_open == count;
    }
    // No further tries: those that wait for their turn end once their relay goes.
    void stop() { m_stop = true; }

private:
    // The threads are started in the constructor's body, when the two atomics declared below
    // already have their first values.
    std::vector<std::thread> m_threads;
    std::atomic<int> m_open {0};
    std::atomic<bool> m_stop {false};
};

// A call of the pending finish on the login account through the port, as any SQL client would
// make it: its refusal, empty when it finished.
QString finishThrough(
    const QString& database, quint16 port, const QString& id, const QString& password)
{
    // Stays empty if the call went through, which the tests compare with an empty text. Otherwise
    // it holds the reason: the connection's error when the login account could not even connect,
    // or the procedure's own message when it refused.
    QString refusal;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(
            QStringLiteral("QMYSQL"), QStringLiteral("serverTestFinish"));
        connection.setHostName(QStringLiteral("127.0.0.1"));
        connection.setPort(port);
        connection.setUserName(ServerAccounts::loginAccountName(database));
        connection.setPassword(ServerAccounts::loginAccountPassword(database));
        connection.setDatabaseName(database);
        if (!connection.open()) {
            refusal = connection.lastError().text();
        } else {
            QSqlQuery query(connection);
            // The third argument is a new password; NULL asks to finish the account with the typed
            // one as it is.
            if (!query.exec(QStringLiteral("CALL zrtFinishPendingAccount('%1', '%2', NULL)")
                                .arg(id, password)))
                refusal = query.lastError().databaseText();
        }
        connection.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("serverTestFinish"));
    return refusal;
}

// Makes the users' accounts pending, with a password nobody knows, as a migrated database
// leaves them.
bool makePending(testSupport::ServerDatabase& database, const QList<QUuid>& users)
{
    // Both steps are needed for each user: the account gets a password that the user's own does
    // not match, and its row is marked pending so that the finish procedure takes it up. The
    // digest in the user's row stays as it was, and it is what the finish compares the typed
    // password with. Stops at the first failure, with the users before it already changed.
    for (const QUuid& user : users) {
        const QString account = ServerAccounts::accountName(database.name(), user);
        if (!database.run(
                QStringLiteral("ALTER USER '%1'@'%' IDENTIFIED BY 'unknown-pw-9'").arg(account))
            || !database.run(
                QStringLiteral("UPDATE zrtAccount SET Pending = 1 WHERE Account = '%1'")
                    .arg(account)))
            return false;
    }
    return true;
}

} // namespace

// The server's own accounts of the program's users, probed from plain SQL connections with
// each user's own credentials: what the program refuses, the server refuses too.
class TestServerAccounts : public QObject
{
    Q_OBJECT

    // The server connection's logs go to the test's own temporary folder.
    testSupport::OwnTemporaryFolder m_temp;

private slots:

    // Every base table, view and routine of the database, as the server lists them, against
    // every kind of user on his own account: each statement runs exactly where the rights
    // table lets it, on a new database and on one whose accounts an older version installed.
    void everyObjectFollowsTheRightsTable_data()
    {
        QTest::addColumn<bool>("migrated");
        QTest::newRow("new") << false;
        QTest::newRow("migrated") << true;
    }
    void everyObjectFollowsTheRightsTable()
    {
        QFETCH(bool, migrated);
        // Without a ready server the whole test is skipped rather than failed. The same check
        // opens the other tests of this class.
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        basic::ErrorCode result;
        domainRdbms::RoleData editing;
        editing.name = QStringLiteral("Edit");
        editing.permissions.setPermissions(2, 1, 1, 1, 1, 1);
        domainRdbms::RoleData reading;
        reading.name = QStringLiteral("Read");
        reading.permissions.setPermissions(1, 1, 1, 1, 1, 1);
        const QUuid edit = admin.model.createRole(result, editing);
        const QUuid read = admin.model.createRole(result, reading);
        const auto project = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        // One user for each kind that has an account he can log in with; removed, pending and
        // login are handled apart further down. The three numbers are the levels for projects,
        // users and roles. Writer and reader have the same levels and differ only in the role they
        // get in the project.
        const QMap<UserKind, QUuid> users {
            {UserKind::Administrator, admin.model.getCurrentUser()->RecID},
            {UserKind::UserManager,
                admin.createUser(QStringLiteral("manager@example.com"), 1, 2, 1)},
            {UserKind::UserCreator,
                admin.createUser(QStringLiteral("creator@example.com"), 1, 3, 1)},
            {UserKind::RoleManager, admin.createUser(QStringLiteral("roles@example.com"), 1, 1, 3)},
            {UserKind::Editor, admin.createUser(QStringLiteral("editor@example.com"), 2, 1, 1)},
            {UserKind::Writer, admin.createUser(QStringLiteral("writer@example.com"), 1, 1, 1)},
            {UserKind::Reader, admin.createUser(QStringLiteral("reader@example.com"), 1, 1, 1)}};
        admin.model.addUserRole(result, users.value(UserKind::Writer), edit, project.variantRecId);
        QCOMPARE(result.code, 1);
        admin.model.addUserRole(result, users.value(UserKind::Reader), read, project.variantRecId);
        QCOMPARE(result.code, 1);
        // This user had project level 2 before he was deleted, so rights that outlived the
        // deletion would show in what he can still do.
        const QUuid removed = admin.createUser(QStringLiteral("removed@example.com"), 2, 1, 1);
        admin.model.deleteUser(result, removed);
        QCOMPARE(result.code, 1);
        const QUuid pending = admin.createUser(QStringLiteral("pending@example.com"), 2, 1, 1);
        admin.model.logout();
        // The account name has to be computed from the database's name and the user's identifier;
        // the marks below are set by it, past the program, on the administrative connection.
        const QString pendingAccount = ServerAccounts::accountName(admin.database.name(), pending);
        QVERIFY(admin.database.run(
            QStringLiteral("UPDATE zrtAccount SET Pending = 1 WHERE Account = '%1'")
                .arg(pendingAccount)));
        QVERIFY(
            admin.database.run(QStringLiteral("ALTER USER '%1'@'%' IDENTIFIED BY 'unknown-pw-9'")
                                   .arg(pendingAccount)));
        if (migrated) {
            // As the previous version left it: its own routines and version, the login
            // account's lookup of salts.
            QVERIFY(
                admin.database.run(QStringLiteral("CREATE OR REPLACE FUNCTION zrtAccountsVersion() "
                                                  "RETURNS INT DETERMINISTIC RETURN 7")));
            QVERIFY(admin.database.run(QStringLiteral(
                "CREATE FUNCTION zrtPendingSalt(userId VARCHAR(128)) RETURNS VARCHAR(128) READS "
                "SQL DATA SQL SECURITY DEFINER RETURN (SELECT PasswordSalt FROM zrtUser WHERE ID "
                "= userId)")));
            QVERIFY(admin.database.run(QStringLiteral("DROP TRIGGER zrtRoleRulesUpdate")));
            // The objects taken away or put in here are what the upgrade has to put right. Once
            // the version function answers 7, reopening with the server login has to drop
            // zrtPendingSalt and bring back the trigger zrtRoleRulesUpdate; the two counts after
            // it check that before the large comparison starts.
            QVERIFY(admin.database.run(QStringLiteral("DROP TABLE zrtLoginSecret")));
            // Its count of wrong finishes by the ID typed, and a stamp trigger that kept the
            // writer's time.
            QVERIFY(admin.database.run(QStringLiteral("DROP TABLE zrtLoginDelay")));
            QVERIFY(admin.database.run(
                QStringLiteral("CREATE TABLE zrtLoginFailure (UserID VARCHAR(128) PRIMARY KEY, "
                               "Failures INT NOT NULL, LastFailure DATETIME NOT NULL)")));
            QVERIFY(admin.database.run(QStringLiteral("DROP TRIGGER zrtPropertyStampsInsert")));
            QVERIFY(admin.reopen(true));
            QCOMPARE(admin.database.count(QStringLiteral("information_schema.ROUTINES WHERE "
                                                         "ROUTINE_SCHEMA = DATABASE() AND "
                                                         "ROUTINE_NAME = 'zrtPendingSalt'")),
                0);
            QCOMPARE(admin.database.count(QStringLiteral("information_schema.TRIGGERS WHERE "
                                                         "TRIGGER_SCHEMA = DATABASE() AND "
                                                         "TRIGGER_NAME = 'zrtRoleRulesUpdate'")),
                1);
        }
        QString unread;
        const QMap<QString, RightsRow> table = readRightsTable(unread);
        QVERIFY2(!table.isEmpty(), qPrintable(unread));

        struct Object
        {
            // What a probe needs to know of an object: its name, its type in the words of the
            // rights table, a column to name in the statement, and for routines the number of
            // arguments and whether it is a function.
            QString name;
            QString type;
            QString column;
            int parameters = 0;
            bool function = false;
        };
        QList<Object> objects;
        {
            QSqlQuery listed = admin.database.admin();
            // Takes the objects from the server's own catalogue and not from a list in the test,
            // so a new table cannot be forgotten. The inner query picks the first column of each
            // table by position, which is enough for a probe that touches no row.
            QVERIFY(listed.exec(QStringLiteral(
                "SELECT t.TABLE_NAME, t.TABLE_TYPE, (SELECT c.COLUMN_NAME FROM "
                "information_schema.COLUMNS AS c WHERE c.TABLE_SCHEMA = t.TABLE_SCHEMA AND "
                "c.TABLE_NAME = t.TABLE_NAME ORDER BY c.ORDINAL_POSITION LIMIT 1) FROM "
                "information_schema.TABLES AS t WHERE t.TABLE_SCHEMA = DATABASE() ORDER BY 1")));
            while (listed.next())
                objects.append({listed.value(0).toString(),
                    listed.value(1).toString() == QLatin1String("VIEW") ? QStringLiteral("view")
                                                                        : QStringLiteral("table"),
                    // The columns of users that they write themselves.
                    QStringList {QStringLiteral("zrtUser"), QStringLiteral("zrtUserVisible")}
                            .contains(listed.value(0).toString())
                        ? QStringLiteral("Details")
                        : listed.value(2).toString()});
            // The catalogue lists a function's return value among its parameters, with no mode.
            // Counting only rows with a mode leaves it out, so a function of two arguments is
            // called with two NULLs and not three.
            QVERIFY(listed.exec(QStringLiteral(
                "SELECT r.ROUTINE_NAME, r.ROUTINE_TYPE, (SELECT COUNT(*) FROM "
                "information_schema.PARAMETERS AS p WHERE p.SPECIFIC_SCHEMA = r.ROUTINE_SCHEMA "
                "AND p.SPECIFIC_NAME = r.ROUTINE_NAME AND p.PARAMETER_MODE IS NOT NULL) FROM "
                "information_schema.ROUTINES AS r WHERE r.ROUTINE_SCHEMA = DATABASE() ORDER BY "
                "1")));
            while (listed.next())
                objects.append({listed.value(0).toString(), QStringLiteral("routine"), QString(),
                    listed.value(2).toInt(),
                    listed.value(1).toString() == QLatin1String("FUNCTION")});
        }
        // A listing that came back nearly empty would make the comparison below pass for want of
        // anything to compare.
        QVERIFY(objects.size() > 40);
        QStringList wrong;
        QSet<QString> inDatabase;
        // Compares the names both ways: this loop finds objects that the rights table does not
        // list or lists under another type, the next one finds rows whose object is gone from the
        // database. Mismatches are gathered and not failed at once, so one run shows them all.
        for (const Object& object : qAsConst(objects)) {
            inDatabase.insert(object.name);
            if (!table.contains(object.name))
                wrong << QStringLiteral("%1: not in the rights table").arg(object.name);
            else if (table.value(object.name).type != object.type)
                wrong << QStringLiteral("%1: a %2 in the rights table")
                             .arg(object.name, table.value(object.name).type);
        }
        for (auto row = table.cbegin(); row != table.cend(); ++row) {
            if (!inDatabase.contains(row.key()))
                wrong << QStringLiteral("%1: in the rights table, not in the database")
                             .arg(row.key());
        }
        const auto tryAll = [&](UserKind kind, OwnConnection& sql, const QString& who) {
            // Objects without a row have been reported above and are passed over, since there is
            // no cell to compare with.
            for (const Object& object : qAsConst(objects)) {
                if (!table.contains(object.name))
                    continue;
                // For a cell "SU" of a table the four probes S, I, U and D must run, fail, run and
                // fail. A letter too many and a letter too few are both mismatches, so the table
                // is an exact statement and not a lower or upper limit.
                const QString allowed = table.value(object.name).cells.at(int(kind));
                const QString statements = object.type == QLatin1String("routine")
                    ? QStringLiteral("C")
                    : QStringLiteral("SIUD");
                for (const QChar statement : statements) {
                    const QString text = probe(
                        statement, object.name, object.column, object.parameters, object.function);
                    // A statement the server refuses for what it is, not for want of a
                    // right (a routine called with nothing, a row without its columns), may
                    // run: only the right counts.
                    const bool mayRun = sql.runsAsWritten(text)
                        || !sql.lastError().contains(QLatin1String("denied"));
                    // Reports what happened together with the statement and the server's message.
                    // For a call with NULLs that the procedure rejects with its own error the
                    // message has no "denied", so it counts as permitted.
                    if (mayRun != allowed.contains(statement))
                        wrong << QStringLiteral("%1: %2 %3 (%4)")
                                     .arg(who,
                                         mayRun ? QStringLiteral("ran") : QStringLiteral("refused"),
                                         text, sql.lastError());
                }
            }
        };
        // The map's order is that of the enumerators. A connection that does not open fails the
        // test here, because then each probe would be refused and the cells would say nothing.
        for (auto user = users.cbegin(); user != users.cend(); ++user) {
            OwnConnection sql(admin.database, user.value());
            QVERIFY(sql.isOpen());
            tryAll(
                user.key(), sql, ServerAccounts::accountName(admin.database.name(), user.value()));
        }
        // The login account belongs to no user and so is opened by name and password. The separate
        // connection name keeps it apart from the users' connections.
        OwnConnection login(admin.database, ServerAccounts::loginAccountName(admin.database.name()),
            ServerAccounts::loginAccountPassword(admin.database.name()),
            QStringLiteral("serverTestLogin"));
        QVERIFY(login.isOpen());
        tryAll(UserKind::Login, login, QStringLiteral("login"));
        // Gone and pending accounts let nobody in with the user's password: they run nothing.
        const bool removedIn = OwnConnection(admin.database, removed).isOpen();
        // The pending user tries the password the program gave him. It must not open the account,
        // whose password was changed to one that nobody typed.
        const bool pendingIn = OwnConnection(admin.database, pendingAccount,
            testSupport::testPassword(QStringLiteral("pending@example.com")))
                                   .isOpen();
        for (const auto& shut : {std::make_pair(UserKind::Removed, removedIn),
                 std::make_pair(UserKind::Pending, pendingIn)}) {
            const QString& who = UserKindNames.at(int(shut.first));
            if (shut.second)
                wrong << QStringLiteral("%1: logged in").arg(who);
            // For a kind that cannot log in, a letter in the rights table would promise something
            // that cannot be tried. Such a cell is reported as an error of the table itself.
            for (auto row = table.cbegin(); row != table.cend(); ++row) {
                if (!row.value().cells.at(int(shut.first)).isEmpty())
                    wrong << QStringLiteral("%1: may run on %2, but logs in nowhere")
                                 .arg(who, row.key());
            }
        }
        // Prints each mismatch, as the failure message holds just their number.
        for (const QString& cell : qAsConst(wrong))
            qInfo("%s", qPrintable(cell));
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size())));
    }

    // Privileges cannot tell rows apart: every table that a user who is no administrator may
    // write, as the rights table has it, holds his rows to the program's rules with a trigger
    // before each statement he may run on it (the stamps' own triggers do not count).
    void everyWrittenTableHasItsRules()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        QString unread;
        const QMap<QString, RightsRow> table = readRightsTable(unread);
        QVERIFY2(!table.isEmpty(), qPrintable(unread));
        // Holds entries such as "zrtModel UPDATE", one for each table and event that has a trigger
        // before it. Triggers with "Stamps" in their names are left out in the query, since they
        // set times and authors and refuse no row.
        QSet<QString> ruled;
        QSqlQuery triggers = admin.database.admin();
        QVERIFY(triggers.exec(QStringLiteral(
            "SELECT EVENT_OBJECT_TABLE, EVENT_MANIPULATION FROM information_schema.TRIGGERS WHERE "
            "TRIGGER_SCHEMA = DATABASE() AND ACTION_TIMING = 'BEFORE' AND TRIGGER_NAME NOT LIKE "
            "'%Stamps%'")));
        while (triggers.next())
            ruled.insert(
                triggers.value(0).toString() + QLatin1Char(' ') + triggers.value(1).toString());
        QStringList unruled;
        for (auto row = table.cbegin(); row != table.cend(); ++row) {
            if (row.value().type != QLatin1String("table"))
                continue;
            // Joins the cells of all kinds but the first, the administrator. Cells "S", "SU" and
            // an empty one give "SSU"; the doubled letters do no harm, as only the presence of a
            // letter is asked for.
            const QString written = row.value().cells.mid(1).join(QString());
            for (const auto& event : {std::make_pair(QLatin1Char('I'), "INSERT"),
                     std::make_pair(QLatin1Char('U'), "UPDATE"),
                     std::make_pair(QLatin1Char('D'), "DELETE")}) {
                // Built in the same form as the entries gathered from the server. If a single kind
                // besides the administrator has the letter U for a table, a rule trigger before
                // UPDATE has to exist on it.
                const QString key = row.key() + QLatin1Char(' ') + QLatin1String(event.second);
                if (written.contains(event.first) && !ruled.contains(key))
                    unruled << key;
            }
        }
        QVERIFY2(unruled.isEmpty(), qPrintable(unruled.join(QStringLiteral(", "))));
    }

    // What each kind of user may do, as the one statement of rights has it, in the program and
    // from a plain SQL connection on his own account: every need the statement lists, and the
    // data of a project variant where he holds no role, on a new database and on one the
    // previous version's accounts left. A cell where the program, the server and the
    // statement do not all agree fails.
    void theProgramAndTheServerAllowTheSameActions_data()
    {
        QTest::addColumn<bool>("migrated");
        QTest::newRow("new") << false;
        QTest::newRow("migrated") << true;
    }
    void theProgramAndTheServerAllowTheSameActions()
    {
        QFETCH(bool, migrated);
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        struct Kind
        {
            // The four levels are those for projects, users, roles and property types. Each kind
            // after the first raises one of them alone, so a mismatch points to the level that was
            // read wrongly.
            const char* name;
            int project, user, role, types;
        };
        // The administrator has to stay in the first place: index 0 decides below who logs in with
        // the administrator's ID, who counts as administrator, and which written value may remain.
        const QList<Kind> kinds {{"administrator", 4, 4, 4, 4}, {"user manager", 1, 2, 1, 1},
            {"user creator", 1, 3, 1, 1}, {"user deleter", 1, 4, 1, 1},
            {"role creator", 1, 1, 3, 1}, {"project editor", 2, 1, 1, 1},
            {"project creator", 3, 1, 1, 1}, {"project deleter", 4, 1, 1, 1},
            {"type editor", 1, 1, 1, 2}, {"type creator", 1, 1, 1, 3}, {"type deleter", 1, 1, 1, 4},
            {"reader", 1, 1, 1, 1}};
        basic::ErrorCode result;
        const QString scope = admin.scope();
        // Nobody but its creator gets a role in this project. It serves the last action, where a
        // global level alone must not be enough to write a value.
        const auto data = admin.model.createProject(
            result, QStringLiteral("DATA"), QStringLiteral("Data"), QString());
        QCOMPARE(result.code, 1);
        QVERIFY(admin.database.run(QStringLiteral(
            "INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, Origin) VALUES "
            "('%1', 'Note', 'xs:string', 'Geometry', 4)")
                                       .arg(scope)));
        QVERIFY(admin.database.run(QStringLiteral(
            "INSERT INTO zrtProperty (PropertyTypeRecID, ObjectID, ProjectVariantRecID, "
            "DomainRecID, StringValue) SELECT RecID, 'o1', '%1', (SELECT RecID FROM zrtDomain "
            "LIMIT 1), 'kept' FROM zrtPropertyType WHERE Name = 'Note'")
                                       .arg(recIdText(data.variantRecId))));
        // Per kind and route (p program, s SQL) a user, a project and a property type group of
        // the administrator's to change and delete.
        QMap<QString, QUuid> targets;
        // Holds the login ID of each kind, by the same index as the list of kinds.
        QStringList ids;
        for (int i = 0; i < kinds.size(); ++i) {
            const QString id = QStringLiteral("kind%1@example.com").arg(i);
            ids << (i == 0 ? QString::fromLatin1(AdminId) : id);
            if (i > 0) {
                // Made with level 1 throughout and then given all four levels at once, since the
                // helper takes only the first three.
                domainRdbms::UserData user = testSupport::makeUser(id, 1, 1, 1);
                user.globalPermissions.setPermissions(
                    kinds.at(i).project, kinds.at(i).user, kinds.at(i).role, kinds.at(i).types);
                QVERIFY(!admin.model.createUser(result, user).isNull());
            }
            // The program and the SQL client each get their own user, project and group to work
            // on. For the kind at index 3 the keys end in "p3" and "s3". With a shared target a
            // deletion by the program would leave the statement nothing to delete, and a refusal
            // could not be told from a target that is gone.
            for (const QString& route : {QStringLiteral("p"), QStringLiteral("s")}) {
                const QString key = route + QString::number(i);
                targets.insert(QStringLiteral("user") + key,
                    admin.createUser(QStringLiteral("target-%1@example.com").arg(key), 1, 1, 1));
                targets.insert(QStringLiteral("project") + key,
                    admin.model.createProject(result, QStringLiteral("T-") + key, key, QString())
                        .projectRecId);
                targets.insert(QStringLiteral("group") + key,
                    admin.model.getSchema()
                        ->insertPropertyTypeGroup(admin.model.getCurrentUser(),
                            QStringLiteral("group-") + key, QString(), QUuid())
                        .RecID);
            }
        }
        // A target that could not be made has a null identifier. Looking for one here covers all
        // the creations of the loop at once.
        QVERIFY(!targets.values().contains(QUuid()));
        if (migrated) {
            // As the previous version's accounts left it: a global permission wrote in every
            // variant, and only administrators made users.
            QVERIFY(
                admin.database.run(QStringLiteral("CREATE OR REPLACE FUNCTION zrtAccountsVersion() "
                                                  "RETURNS INT DETERMINISTIC RETURN 9")));
            QVERIFY(admin.database.run(QStringLiteral(
                "INSERT IGNORE INTO zrtWriteRight (Account, ProjectVariantRecID, UserRecID, "
                "UserID) "
                "SELECT a.Account, '*', u.RecID, u.ID FROM zrtAccount AS a INNER JOIN zrtUser AS u "
                "ON u.RecID = a.UserRecID WHERE GREATEST(u.GlobalProjectPermission, "
                "u.GlobalPropertyTypePermission) >= 2")));
            QVERIFY(admin.database.run(QStringLiteral("DROP TRIGGER zrtUserRulesInsert")));
            // With the version answering 9 the opening by the server login has to renew the
            // accounts: the rows that let an account write in all variants must lose their effect,
            // and the trigger dropped above has to be back for user managers to create users by
            // SQL.
            QVERIFY(admin.reopen(true));
        }
        admin.model.logout();

        // Each action: the need of the statement it belongs to (none: only an administrator,
        // through a role he holds), what the program runs for the kind's user, and what his
        // SQL client runs ({key} the kind and route, {scope}, {user}, {project}, {group}).
        struct Action
        {
            // The need points to one of the rights that the program itself asks. The expected
            // answer is computed from it and not written down here, so the test follows a change
            // of the rules and still notices when program and server part.
            const char* name;
            const rights::Need* need;
            std::function<bool(const QString& key)> program;
            QString sql;
            // Where a statement may run and reach no row: the rows it must have changed.
            QString changed = QString();
        };
        domainRdbms::DataRDBMS& model = admin.model;
        // The schema's methods tell of a refusal by throwing, unlike the model's methods, which
        // set a result code. This turns a DbError into false; other exceptions pass through and
        // end the test.
        const auto schemaAllows = [&](const std::function<void()>& work) {
            try {
                work();
                return true;
            } catch (const domainRdbms::DbError&) {
                return false;
            }
        };
        // The last five columns of most inserts below: created on and by, updated on and by, and
        // the deletion mark. Kept in one place so that the statements differ in what they try and
        // not in their bookkeeping.
        const QString stamps = QStringLiteral("NOW(), '', NOW(), '', 0");
        // A row of zrtUser, %1 its ID, group flag, admin flag, digest and levels.
        const QString userRow
            = QStringLiteral("INSERT INTO zrtUser (RecID, ScopeRecID, ID, IsGroup, IsAdmin, "
                             "PasswordHash, PasswordSalt, GlobalProjectPermission, "
                             "GlobalUserPermission, GlobalRolePermission, "
                             "GlobalPropertyTypePermission, CreatedOn, CreatedBy, UpdatedOn, "
                             "UpdatedBy, IsDeleted) VALUES (UPPER(UUID()), '{scope}', %1, ")
            + stamps + QLatin1Char(')');
        // The texts in braces stay in the statements here and are filled in for each kind at the
        // time of the try. The program's side takes the same key, so the names that the two routes
        // create differ by their first letter and do not collide.
        const QList<Action> actions {
            {"create a user", &rights::CreateUsers,
                [&](const QString& key) {
                    model.createUser(result,
                        testSupport::makeUser(
                            QStringLiteral("new-%1@example.com").arg(key), 1, 1, 1));
                    return result.code >= 1;
                },
                userRow.arg(QStringLiteral("'new-{key}@example.com', 0, 0, '', '', 1, 1, 1, 1"))},
            {"create a group", &rights::CreateUsers,
                [&](const QString& key) {
                    domainRdbms::GroupData group;
                    group.name = QStringLiteral("group-") + key;
                    model.createGroup(result, group, model.getCurrentUser()->ScopeRecID);
                    return result.code >= 1;
                },
                userRow.arg(QStringLiteral("'group-{key}', 1, 0, '.', '.', 0, 0, 0, 0"))},
            {"rename a user", &rights::ModifyUsers,
                [&](const QString& key) {
                    domainRdbms::UserData user(QStringLiteral("target-%1@example.com").arg(key));
                    user.globalPermissions.setPermissions(1, 1, 1, 1);
                    user.setFirstName(QStringLiteral("Renamed"));
                    model.updateUser(result, user);
                    return result.code >= 1;
                },
                QStringLiteral("UPDATE zrtUser SET Details = '{\"FirstName\":\"Renamed\"}' WHERE "
                               "RecID = '{user}'")},
            {"delete a user", &rights::DeleteUsers,
                [&](const QString& key) {
                    model.deleteUser(result, targets.value(QStringLiteral("user") + key));
                    return result.code >= 1;
                },
                QStringLiteral("CALL zrtSetUserLevels('{user}', NULL, NULL, NULL, NULL, TRUE)")},
            {"create a role", &rights::CreateRoles,
                [&](const QString& key) {
                    domainRdbms::RoleData role;
                    role.name = QStringLiteral("role-") + key;
                    role.permissions.setPermissions(0, 0, 0, 0, 0, 0);
                    model.createRole(result, role);
                    return result.code >= 1;
                },
                QStringLiteral("INSERT INTO zrtRole (RecID, ScopeRecID, Name, ProjectPermission, "
                               "UserPermission, PropertyTypePermission, DefaultDomainPermission, "
                               "DefaultModelPermission, DefaultPropertyPermission, CreatedOn, "
                               "CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES "
                               "(UPPER(UUID()), '{scope}', 'role-{key}', 0, 0, 0, 0, 0, 0, %1)")
                    .arg(stamps)},
            {"create a project", &rights::CreateProjects,
                [&](const QString& key) {
                    model.createProject(result, QStringLiteral("N-") + key, key, QString());
                    return result.code >= 1;
                },
                QStringLiteral("INSERT INTO zrtProject (RecID, ScopeRecID, Name, CreatedOn, "
                               "CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES "
                               "(UPPER(UUID()), '{scope}', 'project-{key}', %1)")
                    .arg(stamps)},
            {"delete a project", &rights::DeleteProjects,
                [&](const QString& key) {
                    model.deleteProject(result, targets.value(QStringLiteral("project") + key));
                    return result.code >= 1;
                },
                QStringLiteral("UPDATE zrtProject SET IsDeleted = 1 WHERE RecID = '{project}'"),
                QStringLiteral("zrtProject WHERE RecID = '{project}' AND IsDeleted = 1")},
            {"create a property type group", &rights::CreatePropertyTypes,
                [&](const QString& key) {
                    return schemaAllows([&] {
                        model.getSchema()->insertPropertyTypeGroup(model.getCurrentUser(),
                            QStringLiteral("new-") + key, QString(), QUuid());
                    });
                },
                QStringLiteral("INSERT INTO zrtPropertyTypeGroup (RecID, ScopeRecID, Name, "
                               "CreatedOn, CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES "
                               "(UPPER(UUID()), '{scope}', 'new-{key}', %1)")
                    .arg(stamps)},
            {"rename a property type group", &rights::ModifyPropertyTypes,
                [&](const QString& key) {
                    return schemaAllows([&] {
                        model.getSchema()->updatePropertyTypeGroup(model.getCurrentUser(),
                            targets.value(QStringLiteral("group") + key),
                            QStringLiteral("renamed-") + key, QString(), false);
                    });
                },
                QStringLiteral("UPDATE zrtPropertyTypeGroup SET Name = 'renamed-{key}' WHERE RecID "
                               "= '{group}'")},
            {"delete a property type group", &rights::DeletePropertyTypes,
                [&](const QString& key) {
                    return schemaAllows([&] {
                        model.getSchema()->updatePropertyTypeGroup(model.getCurrentUser(),
                            targets.value(QStringLiteral("group") + key),
                            QStringLiteral("renamed-") + key, QString(), true);
                    });
                },
                QStringLiteral(
                    "UPDATE zrtPropertyTypeGroup SET IsDeleted = 1 WHERE RecID = '{group}'")},
            {"write a value in a project without a role there", nullptr,
                [&](const QString&) {
                    // Logging in to the project is the program's gate to its values, so being let
                    // in stands for the right to write there. The logout follows at once, as the
                    // next action expects no open project.
                    model.projectLogin(result, QStringLiteral("DATA"), 1);
                    const bool in = result.code >= 1;
                    model.projectLogout(result);
                    return in;
                },
                QStringLiteral("UPDATE zrtProperty SET StringValue = '{key}' WHERE "
                               "ProjectVariantRecID = '%1'")
                    .arg(recIdText(data.variantRecId)),
                QStringLiteral("zrtProperty WHERE StringValue = '{key}'")}};
        QStringList wrong;
        // Goes through the program's complete list of needs and demands an action for each,
        // matched by the text of the need. A need added to the program later makes this test fail
        // until someone adds the action that tries it.
        for (const rights::Need& need : rights::allNeeds()) {
            if (std::none_of(actions.cbegin(), actions.cend(), [&](const Action& action) {
                    return action.need && qstrcmp(action.need->action, need.action) == 0;
                }))
                wrong << QStringLiteral("no action tries to %1").arg(QLatin1String(need.action));
        }
        // The user before is logged out first, and each kind then logs in with his own password.
        // The program and the SQL client of the round belong to the same user.
        for (int i = 0; i < kinds.size(); ++i) {
            model.logout();
            model.login(result, ids.at(i), testSupport::testPassword(ids.at(i)));
            QVERIFY2(result.code == 1, qPrintable(result.text));
            const QUuid self = model.getCurrentUser()->RecID;
            // The record with his levels is read by the kind's own login. Its administrator flag
            // is set by the index, so that the expected answers for the first kind are those of an
            // administrator.
            std::unique_ptr<domainRdbms::UserRecord> kind
                = model.getSchema()->selectUser(self, true);
            kind->data.admin = i == 0;
            OwnConnection sql(admin.database, self);
            QVERIFY(sql.isOpen());
            for (const Action& action : actions) {
                // An action without a need is for the administrator alone.
                const bool expected
                    = action.need ? rights::holds(kind.get(), *action.need) : i == 0;
                const QString program = QStringLiteral("p") + QString::number(i);
                const QString server = QStringLiteral("s") + QString::number(i);
                const bool byProgram = action.program(program);
                // A refused action must not cost the program its connection, or the following
                // actions would fail for another reason than a lack of rights.
                QVERIFY2(model.isOpen(), action.name);
                // A statement such as an UPDATE succeeds even if the rules hide all rows from it.
                // Where an action names rows, success therefore also needs a count above 0 on the
                // administrative connection; for the others the statement's own result decides.
                const bool bySql
                    = sql.runs(QString(action.sql)
                                   .replace(QLatin1String("{key}"), server)
                                   .replace(QLatin1String("{scope}"), scope)
                                   .replace(QLatin1String("{user}"),
                                       recIdText(targets.value(QStringLiteral("user") + server)))
                                   .replace(QLatin1String("{project}"),
                                       recIdText(targets.value(QStringLiteral("project") + server)))
                                   .replace(QLatin1String("{group}"),
                                       recIdText(targets.value(QStringLiteral("group") + server))))
                    && (action.changed.isEmpty()
                        || admin.database.count(QString(action.changed)
                                                    .replace(QLatin1String("{key}"), server)
                                                    .replace(QLatin1String("{project}"),
                                                        recIdText(targets.value(
                                                            QStringLiteral("project") + server))))
                            > 0);
                // Both routes are compared with the expected answer and not just with each other,
                // so that two equal mistakes are found as well.
                if (byProgram != expected || bySql != expected)
                    wrong << QStringLiteral(
                        "%1, %2: the statement %3, the program %4, the server %5 (%6)")
                                 .arg(QLatin1String(kinds.at(i).name), QLatin1String(action.name),
                                     expected ? QStringLiteral("allows")
                                              : QStringLiteral("refuses"),
                                     byProgram ? QStringLiteral("allowed")
                                               : QStringLiteral("refused"),
                                     bySql ? QStringLiteral("allowed") : QStringLiteral("refused"),
                                     sql.lastError());
            }
        }
        // The value may have changed at one hand only: the administrator's statement, with key
        // "s0". Any other text would show that a user without a role in the project reached it.
        if (admin.database.count(
                QStringLiteral("zrtProperty WHERE StringValue NOT IN ('kept', 's0')"))
            != 0)
            wrong << QStringLiteral("a value was written in a project without a role there");
        for (const QString& cell : qAsConst(wrong))
            qInfo("%s", qPrintable(cell));
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size())));
    }

    // The rows each kind of user reaches, in the program and from a plain SQL connection on
    // his own account, on a new database and on one whose accounts the previous version left
    // with privileges on the tables themselves: the values of his own project against
    // another's, his own user row against a lower and a higher user's, his own sessions
    // against another's, and the role links he gives and takes. Each cell says who may, as the
    // rules of users and roles have it; one where the program or the server differs fails.
    void everyUserReachesOnlyHisOwnRows_data()
    {
        // The version of the accounts the database comes from; 0 a new one.
        QTest::addColumn<int>("from");
        // A number other than 0 is the accounts version that the test imitates before the upgrade.
        // The higher it is, the fewer views are dropped and the fewer privileges are handed out
        // again.
        QTest::newRow("new") << 0;
        QTest::newRow("migrated from 10") << 10;
        QTest::newRow("migrated from 11") << 11;
        QTest::newRow("migrated from 12") << 12;
    }
    void everyUserReachesOnlyHisOwnRows()
    {
        QFETCH(int, from);
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        basic::ErrorCode result;
        const QUuid chief = admin.model.getCurrentUser()->RecID;
        const QUuid scope = admin.model.getCurrentUser()->ScopeRecID;
        // The roles: values written (property level 2), the project only (project level 2,
        // property level 1), reading.
        QMap<QString, QUuid> roles;
        // The two roles have equal project levels and differ in the last one, for values: "Edit"
        // has 2 and "Plan" has 1. A holder of "Plan" shows that the right to write in a project
        // does not include its values.
        for (const auto& level : {std::make_pair("Edit", 2), std::make_pair("Plan", 1)}) {
            domainRdbms::RoleData role;
            role.name = QLatin1String(level.first);
            role.permissions.setPermissions(2, 1, 1, 1, 1, level.second);
            roles.insert(role.name, admin.model.createRole(result, role));
        }
        domainRdbms::RoleData reading;
        reading.name = QStringLiteral("Read");
        reading.permissions.setPermissions(1, 1, 1, 1, 1, 1);
        roles.insert(reading.name, admin.model.createRole(result, reading));
        // The two default roles come with the database and are looked up by name within the
        // administrator's scope. The user role is given in the cells below, the administrator role
        // is the one they try to take away.
        const QUuid defaultRole = admin.model.getSchema()->selectRoleRecID(
            QStringLiteral("Project User (Default)"), scope, true);
        const QUuid adminRole = admin.model.getSchema()->selectRoleRecID(
            QStringLiteral("Project Admin (Default)"), scope, true);
        const auto own = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        const auto other = admin.model.createProject(
            result, QStringLiteral("P-2"), QStringLiteral("Tunnel"), QString());
        QCOMPARE(result.code, 1);
        QVERIFY(admin.database.run(QStringLiteral(
            "INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, Origin) VALUES "
            "('%1', 'Note', 'xs:string', 'Geometry', 4)")
                                       .arg(recIdText(scope))));
        // The same value goes into both projects, so the cells about his own and about another
        // project differ in nothing but the variant asked for.
        for (const QUuid& variant : {own.variantRecId, other.variantRecId})
            QVERIFY(admin.database.run(QStringLiteral(
                "INSERT INTO zrtProperty (PropertyTypeRecID, ObjectID, ProjectVariantRecID, "
                "DomainRecID, StringValue) SELECT RecID, 'o1', '%1', 'geometry', 'kept' FROM "
                "zrtPropertyType WHERE Name = 'Note'")
                                           .arg(recIdText(variant))));
        // A model of each project, holding one object.
        QMap<QUuid, QString> models;
        // The tags "own" and "other" end the names of all rows made for a project. By them the
        // later statements find the rows again without knowing their identifiers.
        for (const auto& project : {std::make_pair(own.variantRecId, "own"),
                 std::make_pair(other.variantRecId, "other")}) {
            const QString tag = QLatin1String(project.second);
            QVERIFY(admin.database.run(
                QStringLiteral("INSERT INTO zrtModel (RecID, ProjectVariantRecID, DomainRecID, "
                               "ModelID, Name) VALUES (UPPER(UUID()), '%1', 'geometry', "
                               "'model-%2', 'Model')")
                    .arg(recIdText(project.first), tag)));
            QVERIFY(admin.database.run(
                QStringLiteral("INSERT INTO zrtObject (RecID, ObjectTypeRecID, ObjectID, Name) "
                               "SELECT UPPER(UUID()), RecID, 'object-%1', 'Wall' FROM "
                               "zrtObjectType LIMIT 1")
                    .arg(tag)));
            QVERIFY(admin.database.run(
                QStringLiteral("INSERT INTO zrtLinkModelObject (ModelRecID, ObjectRecID, "
                               "OrderIndex) SELECT m.RecID, o.RecID, 0 FROM zrtModel AS m, "
                               "zrtObject AS o WHERE m.ModelID = 'model-%1' AND o.ObjectID = "
                               "'object-%1'")
                    .arg(tag)));
            models.insert(project.first,
                admin.database
                    .value(QStringLiteral("SELECT RecID FROM zrtModel WHERE ModelID = 'model-%1'")
                               .arg(tag))
                    .toString());
        }
        // The other data of each project, each row found by a column that tells whose it is:
        // the variant's own rows, and those of the model's object, its geometry and material,
        // its issue and viewpoint.
        struct DataRow
        {
            // The column names where a row shows its project: either it holds the variant's
            // identifier or a text with the project's tag. A null column marks a table that is
            // filled only because a later row needs it.
            const char* table;
            const char* column;
            const char* insert; // {variant}, {tag}, {chief} the administrator, {scope}
        };
        // The order matters, as later inserts select what earlier ones made: the group before its
        // link, the relation set before its objects, the material before the representation, and
        // that before the geometry. An INSERT by SELECT that finds nothing also succeeds, so a
        // wrong order would leave tables empty without an error here.
        const QList<DataRow> dataRows {{"zrtLinkProjectVariantPropertyType", "ProjectVariantRecID",
                                           "(ProjectVariantRecID, PropertyTypeRecID) SELECT "
                                           "'{variant}', RecID FROM zrtPropertyType "
                                           "WHERE Name = 'Note'"},
            {"zrtPropertyTypeGroup", nullptr,
                "(RecID, ScopeRecID, Name) VALUES (UPPER(UUID()), '{scope}', 'group-{tag}')"},
            {"zrtLinkProjectVariantPropertyTypeGroup", "ProjectVariantRecID",
                "(ProjectVariantRecID, PropertyTypeGroupRecID) SELECT '{variant}', RecID FROM "
                "zrtPropertyTypeGroup WHERE Name = 'group-{tag}'"},
            {"zrtLinkUserObject", "ProjectVariantRecID",
                "(UserRecID, ProjectVariantRecID, ObjectID, LinkType) SELECT '{chief}', "
                "'{variant}', "
                "'object-{tag}', RecID FROM zrtUserObjectLinkType LIMIT 1"},
            {"zrtObjectComment", "ProjectVariantRecID",
                "(RecID, ProjectVariantRecID, ObjectID, CreatedByUserRecID, Text) VALUES "
                "(UPPER(UUID()), '{variant}', 'object-{tag}', '{chief}', 'comment')"},
            {"zrtRelationSet", "ProjectVariantRecID",
                "(RecID, ProjectVariantRecID, Name) VALUES (UPPER(UUID()), '{variant}', "
                "'set-{tag}')"},
            {"zrtLinkRelationSetObjects", "LeftObjectID",
                "(RelationSetRecID, LeftObjectID, RightObjectID) SELECT RecID, 'object-{tag}', "
                "'object-{tag}' FROM zrtRelationSet WHERE Name = 'set-{tag}'"},
            {"zrtMaterial", "MaterialID",
                "(RecID, MaterialID, Name) VALUES (UPPER(UUID()), 'object-{tag}', 'Concrete')"},
            {"zrtRepresentation", "JsonData",
                "(RecID, MaterialRecID, JsonData) SELECT UPPER(UUID()), RecID, 'object-{tag}' FROM "
                "zrtMaterial WHERE MaterialID = 'object-{tag}'"},
            {"zrtGeoObject", "Transformation",
                "(ObjectRecID, RepresentationRecID, LOD, Transformation) SELECT o.RecID, r.RecID, "
                "0, 'object-{tag}' FROM zrtObject AS o, zrtRepresentation AS r WHERE o.ObjectID = "
                "'object-{tag}' AND r.JsonData = 'object-{tag}'"},
            {"zrtDocObject", "Comment",
                "(RecID, Comment) SELECT RecID, 'object-{tag}' FROM zrtObject WHERE ObjectID = "
                "'object-{tag}'"},
            {"zrtIssueStatusHistory", "Text",
                "(RecID, DocObjectRecID, AssignedUserRecID, Status, Text) SELECT UPPER(UUID()), "
                "o.RecID, '{chief}', s.RecID, 'object-{tag}' FROM zrtObject AS o, zrtIssueStatus "
                "AS s "
                "WHERE o.ObjectID = 'object-{tag}' LIMIT 1"},
            {"zrtLinkIssueStatusObject", "ProjectVariantRecID",
                "(IssueStatusRecID, ProjectVariantRecID, ObjectID) SELECT RecID, '{variant}', "
                "'object-{tag}' FROM zrtIssueStatusHistory WHERE Text = 'object-{tag}'"},
            {"zrtViewpoint", "Data",
                "(RecID, Data) SELECT RecID, 'object-{tag}' FROM zrtObject WHERE ObjectID = "
                "'object-{tag}'"}};
        for (const auto& project : {std::make_pair(own.variantRecId, "own"),
                 std::make_pair(other.variantRecId, "other")}) {
            for (const DataRow& row : dataRows) {
                // The placeholders are filled in after the text is put together. The tag occurs
                // inside names, so "object-{tag}" becomes "object-own" or "object-other", the same
                // text that the cells look for.
                const QString statement
                    = QStringLiteral("INSERT INTO %1 ").arg(QLatin1String(row.table))
                    + QString::fromLatin1(row.insert)
                          .replace(QLatin1String("{variant}"), recIdText(project.first))
                          .replace(QLatin1String("{tag}"), QLatin1String(project.second))
                          .replace(QLatin1String("{chief}"), recIdText(chief))
                          .replace(QLatin1String("{scope}"), recIdText(scope));
                QVERIFY2(admin.database.run(statement), qPrintable(statement));
            }
        }
        // Each kind: his levels (project, user, role) and his role in the first project.
        struct Kind
        {
            // An identifier given in the list is used as it is; a null one asks the loop below to
            // create the user. Only the administrator brings his own.
            const char* name;
            int project, user, role;
            const char* roleInOwn;
            QUuid recId = QUuid();
        };
        // The kinds are chosen so that each rule has someone on both sides of it. The reader has
        // user level 0 and so may not see other users, which level 1 allows; the user creator has
        // a higher user level than the manager but no role, so he sees no project; the editor has
        // project level 2 without any role.
        QList<Kind> kinds {{"administrator", 4, 4, 4, "", chief}, {"user manager", 1, 2, 1, "Read"},
            {"user creator", 1, 3, 1, ""}, {"editor", 2, 1, 1, ""}, {"writer", 1, 1, 1, "Edit"},
            {"planner", 1, 1, 1, "Plan"}, {"reader", 1, 0, 1, "Read"}};
        for (Kind& kind : kinds) {
            if (kind.recId.isNull())
                kind.recId = admin.createUser(QStringLiteral("%1@example.com")
                                                  .arg(QString::fromLatin1(kind.name))
                                                  .remove(QLatin1Char(' ')),
                    kind.project, kind.user, kind.role);
            if (*kind.roleInOwn) {
                admin.model.addUserRole(result, kind.recId,
                    roles.value(QLatin1String(kind.roleInOwn)), own.variantRecId);
                QCOMPARE(result.code, 1);
            }
        }
        // A user with level 0 throughout: nobody's levels lie below his, so each kind is at least
        // his equal. After him the links of the other project's default role are deleted, so that
        // a link found later can only come from a cell that made it.
        const QUuid lower = admin.createUser(QStringLiteral("lower@example.com"), 0, 0, 0);
        QVERIFY(!lower.isNull());
        // The other project's default role is nobody's yet.
        QVERIFY(
            admin.database.run(QStringLiteral("DELETE FROM zrtLinkProjectUserRole WHERE "
                                              "ProjectVariantRecID = '%1' AND RoleRecID = "
                                              "'%2'")
                                   .arg(recIdText(other.variantRecId), recIdText(defaultRole))));
        if (from > 0) {
            // As the earlier versions left the accounts: privileges on the tables themselves,
            // and none of their views. Version 10 had no row views at all; 11 held the values,
            // users and sessions to their readers, and every account read the projects, their
            // models and objects and the role links; 12 held those too, and every account read
            // the variants' other data and their objects' geometry, issues and viewpoints.
            QVERIFY(admin.database.run(QStringLiteral("CREATE OR REPLACE FUNCTION "
                                                      "zrtAccountsVersion() RETURNS INT "
                                                      "DETERMINISTIC RETURN %1")
                                           .arg(from)));
            // The tables whose views already existed at version 11, and below those that came with
            // 12. Together they decide which views have to go to imitate a version.
            const QStringList heldSince11 {QStringLiteral("zrtProperty"),
                QStringLiteral("zrtPropertyHistory"), QStringLiteral("zrtUser"),
                QStringLiteral("zrtUserSession")};
            const QStringList heldSince12 {QStringLiteral("zrtProject"),
                QStringLiteral("zrtProjectVariant"), QStringLiteral("zrtModel"),
                QStringLiteral("zrtObject"), QStringLiteral("zrtLinkModelObject"),
                QLatin1String(rights::RoleLinkTable)};
            for (const rights::RowView& view : rights::rowViews()) {
                const QString table = QLatin1String(view.table);
                // Version 10 loses all row views. At 11 the views of the first list stay, at 12
                // those of both lists. The view of zrtModel, for example, goes for 10 and 11 and
                // stays for 12.
                if (from == 10
                    || (!heldSince11.contains(table)
                        && (from == 11 || !heldSince12.contains(table))))
                    QVERIFY(admin.database.run(
                        QStringLiteral("DROP VIEW %1").arg(QLatin1String(view.view))));
            }
            QStringList statements;
            // These routines and the view came after version 11, so they go for 10 and 11. The
            // block after it takes away what version 10 did not have either, including three
            // columns of zrtAccount.
            if (from <= 11)
                statements << QStringLiteral("DROP VIEW zrtCallerUser")
                           << QStringLiteral("DROP FUNCTION zrtClientProjectIdTaken")
                           << QStringLiteral("DROP FUNCTION zrtCallerManages")
                           << QStringLiteral("DROP PROCEDURE zrtSetRoleLink")
                           << QStringLiteral("DROP PROCEDURE zrtTakeRoleLinks")
                           << QStringLiteral("DROP PROCEDURE zrtKeepAccountsOfRole");
            if (from == 10)
                statements << QStringLiteral("DROP VIEW zrtCallerVariants, zrtCallerAccount")
                           << QStringLiteral("DROP FUNCTION zrtManages")
                           << QStringLiteral("DROP TABLE zrtValueRight")
                           << QStringLiteral("ALTER TABLE zrtAccount DROP COLUMN ScopeRecID, DROP "
                                             "COLUMN IsAdmin, DROP COLUMN ReadsUsers");
            for (const QString& statement : qAsConst(statements))
                QVERIFY2(admin.database.run(statement), qPrintable(statement));
            // Here %1 stands for the database name, filled in for each account below. These are
            // rights on the tables themselves, which the upgrade has to take back: the cells that
            // read a table itself expect a refusal for all but the administrator.
            QStringList grants;
            for (const DataRow& row : dataRows)
                grants << QStringLiteral("SELECT ON %1.") + QLatin1String(row.table);
            if (from <= 11)
                grants << QStringLiteral("SELECT ON %1.zrtProject")
                       << QStringLiteral("SELECT ON %1.zrtProjectVariant")
                       << QStringLiteral("SELECT ON %1.zrtModel")
                       << QStringLiteral("SELECT ON %1.zrtObject")
                       << QStringLiteral("SELECT ON %1.zrtLinkModelObject")
                       << QStringLiteral("SELECT, INSERT, UPDATE ON %1.zrtLinkProjectUserRole");
            if (from == 10)
                grants << QStringLiteral("SELECT ON %1.zrtProperty")
                       << QStringLiteral("SELECT ON %1.zrtPropertyHistory")
                       << QStringLiteral("SELECT, INSERT, UPDATE ON %1.zrtUserSession")
                       << QStringLiteral("SELECT (RecID, ID, ScopeRecID, IsAdmin, Details, "
                                         "GlobalUserPermission), UPDATE (Details) ON %1.zrtUser");
            // Grants to each kind's account by its full name, with '%' as the host. Without this
            // step the imitation would have no excess of rights, and the test could not show that
            // the upgrade removes them.
            for (const Kind& kind : qAsConst(kinds)) {
                const QString account
                    = QStringLiteral("'%1'@'%'")
                          .arg(ServerAccounts::accountName(admin.database.name(), kind.recId));
                for (const QString& grant : qAsConst(grants))
                    QVERIFY(admin.database.run(QStringLiteral("GRANT ")
                        + grant.arg(admin.database.name()) + QStringLiteral(" TO ") + account));
            }
            QVERIFY(admin.reopen(true));
        }
        // From here on the program works without the server login, so what the users can do comes
        // from their own accounts.
        QVERIFY(admin.reopen(false));
        // Every kind logs in through the program once, which starts a session of his.
        for (const Kind& kind : qAsConst(kinds)) {
            // The IDs are read back from the database, as the administrator's was not built from a
            // kind's name.
            const QString id
                = admin.database
                      .value(QStringLiteral("SELECT ID FROM zrtUser WHERE RecID = '%1'")
                                 .arg(recIdText(kind.recId)))
                      .toString();
            QVERIFY2(admin.loginAs(id), qPrintable(id));
        }
        admin.model.logout();

        const auto holds
            = [](const Kind& kind, const char* role) { return qstrcmp(kind.roleInOwn, role) == 0; };
        // Asks for the identity and not for levels: a user with high levels is still no
        // administrator to these rules.
        const auto isAdmin = [&](const Kind& kind) { return kind.recId == chief; };
        // A cell: who may, the SQL he runs ({self}, {key}) and the rows it must have reached
        // when it runs (empty: its result alone), and what the program does for him (none:
        // the server only). Each undoes what it did, as the administrator.
        struct Cell
        {
            // The two routes are tried one after the other for the same kind. The undo statement
            // runs after each of them on the administrative connection, so the second route and
            // the next kind find the data as they were. An empty undo means that the cell changes
            // nothing or leaves a row that no other cell counts.
            QString name;
            std::function<bool(const Kind&)> may;
            QString sql;
            QString reached;
            std::function<bool(const Kind&)> program;
            QString undo = QString();
        };
        domainRdbms::DataRDBMS& model = admin.model;
        // Being let into the project counts as reading its values. The project is left again at
        // once, also after a refusal, so that the next cell starts outside any project.
        const auto inProject = [&](const QString& clientId) {
            model.projectLogin(result, clientId, 1);
            const bool in = result.code >= 1;
            model.projectLogout(result);
            return in;
        };
        // Asks the program for the users it lists and looks for one of them. A refusal by
        // exception and a list without him both count as not seen, since either way he is hidden
        // from the caller.
        const auto listsUser = [&](const QUuid& user) {
            try {
                const QList<domainRdbms::UserRecord> listed
                    = model.getSchema()->selectUsers(model.getCurrentUser(), QUuid());
                return std::any_of(listed.cbegin(), listed.cend(),
                    [&](const domainRdbms::UserRecord& record) { return record.RecID == user; });
            } catch (const domainRdbms::DbError&) {
                return false;
            }
        };
        // With the HAVING clause the query returns one row if at least one value can be seen and
        // no row otherwise. A plain COUNT would return a row with 0 as well, and the loop below
        // takes any valid value as success.
        const auto readsValues = [](const QUuid& variant) {
            return QStringLiteral("SELECT 1 FROM zrtProperty WHERE ProjectVariantRecID = '%1' "
                                  "HAVING COUNT(*) > 0")
                .arg(recIdText(variant));
        };
        // The same form for any table, column and text. Naming the row to be found matters: a
        // hidden row gives no error but an empty answer.
        const auto readsRow = [](const QString& table, const QString& column, const QString& row) {
            return QStringLiteral("SELECT 1 FROM %1 WHERE %2 = '%3' HAVING COUNT(*) > 0")
                .arg(table, column, row);
        };
        // The table and condition of one role link, filled with variant, user and role. It is
        // handed to the counting helper, so it starts with the table's name and not with SELECT.
        const QString link = QStringLiteral("zrtLinkProjectUserRole WHERE ProjectVariantRecID = "
                                            "'%1' AND UserRecID = '%2' AND RoleRecID = '%3'");
        const auto seesProject = [&](const QUuid& project) {
            try {
                return model.getSchema()->selectProject(model.getCurrentUser(), project, true)
                    != nullptr;
            } catch (const domainRdbms::DbError&) {
                return false;
            }
        };
        const auto listsVariants = [&](const QUuid& project) {
            try {
                return !model.getSchema()
                            ->selectProjectVariants(model.getCurrentUser(), project)
                            .isEmpty();
            } catch (const domainRdbms::DbError&) {
                return false;
            }
        };
        // Looks for the administrator's links because these exist in both projects; a user's own
        // link would be visible for another reason.
        const auto listsLinks = [&](const QUuid& variant) {
            try {
                const QList<domainRdbms::UserRoleLinkRecord> links
                    = model.getSchema()->selectUserRoleLinks(true, variant, chief, QUuid());
                return !links.isEmpty();
            } catch (const domainRdbms::DbError&) {
                return false;
            }
        };
        // The role's name is an empty text for a kind without one, so its first character tells
        // whether he holds a role in the first project. Any role is enough for reading.
        const auto inOwn = [&](const Kind& kind) { return isAdmin(kind) || *kind.roleInOwn; };
        // What a project holds: its row, its variants, its model, the model's object and the
        // object's link; of his own project and of another.
        QList<Cell> projectCells;
        // Builds the same cells twice, for his project and for the other. They differ only in who
        // may: a holder of any role there and the administrator, or the administrator alone.
        for (const bool ofOwn : {true, false}) {
            const auto& ids = ofOwn ? own : other;
            const QString whose
                = ofOwn ? QStringLiteral("his project") : QStringLiteral("another project");
            const QString tag = ofOwn ? QStringLiteral("own") : QStringLiteral("other");
            const std::function<bool(const Kind&)> may = ofOwn
                ? std::function<bool(const Kind&)>(inOwn)
                : std::function<bool(const Kind&)>(isAdmin);
            // Copied for the lambdas below, which are called long after this round of the loop. A
            // reference to a local of the loop would no longer be valid then; what they capture by
            // reference lives to the end of the test.
            const QUuid project = ids.projectRecId;
            projectCells
                << Cell {QStringLiteral("reads the row of ") + whose, may,
                       readsRow(QStringLiteral("zrtProject"), QStringLiteral("RecID"),
                           recIdText(project)),
                       QString(), [&, project](const Kind&) { return seesProject(project); }}
                << Cell {QStringLiteral("reads the variants of ") + whose, may,
                       readsRow(QStringLiteral("zrtProjectVariant"), QStringLiteral("ProjectRecID"),
                           recIdText(project)),
                       QString(), [&, project](const Kind&) { return listsVariants(project); }}
                << Cell {QStringLiteral("reads the models of ") + whose, may,
                       readsRow(QStringLiteral("zrtModel"), QStringLiteral("ModelID"),
                           QStringLiteral("model-") + tag),
                       QString(), nullptr}
                << Cell {QStringLiteral("reads the objects of ") + whose, may,
                       readsRow(QStringLiteral("zrtObject"), QStringLiteral("ObjectID"),
                           QStringLiteral("object-") + tag),
                       QString(), nullptr}
                << Cell {QStringLiteral("reads the links of the objects of ") + whose, may,
                       readsRow(QStringLiteral("zrtLinkModelObject"), QStringLiteral("ModelRecID"),
                           models.value(ids.variantRecId)),
                       QString(), nullptr}
                << Cell {QStringLiteral("reads the administrator's role links in ") + whose, may,
                       QStringLiteral("SELECT 1 FROM zrtLinkProjectUserRole WHERE "
                                      "ProjectVariantRecID = '%1' AND UserRecID = '%2' HAVING "
                                      "COUNT(*) > 0")
                           .arg(recIdText(ids.variantRecId), recIdText(chief)),
                       QString(), [&, ids](const Kind&) { return listsLinks(ids.variantRecId); }};
            for (const DataRow& row : dataRows) {
                if (!row.column)
                    continue;
                // Some tables name the variant directly and are searched by its identifier; the
                // others are searched by the text with the project's tag that was stored in the
                // named column.
                const QString column = QLatin1String(row.column);
                projectCells << Cell {
                    QStringLiteral("reads the rows of %1 of ").arg(QLatin1String(row.table))
                        + whose,
                    may,
                    readsRow(QLatin1String(row.table), column,
                        column == QLatin1String("ProjectVariantRecID")
                            ? recIdText(ids.variantRecId)
                            : QStringLiteral("object-") + tag),
                    QString(), nullptr};
            }
            const QString modelRecId = models.value(ids.variantRecId);
            // No single statement matches this, so the SQL text is empty and the cell counts for
            // the program alone. The model's identifier is copied into the lambda, as this loop's
            // variables end before the call.
            projectCells << Cell {QStringLiteral("reads the materials of the model of ") + whose,
                may, QString(), QString(), [&, modelRecId](const Kind&) {
                    QList<domainRdbms::MaterialRecord> materials;
                    model.getMaterialsOfModel(result, modelRecId, materials);
                    return result.code == 1 && !materials.isEmpty();
                }};
        }
        // Statements that begin with "!" are run exactly as written, against the table named in
        // them. The others go through the connection's usual helpers. The cells about "the table
        // itself" depend on this difference.
        QList<Cell> cells {{"reads the values of his project",
                               [&](const Kind& kind) { return isAdmin(kind) || *kind.roleInOwn; },
                               readsValues(own.variantRecId), QString(),
                               [&](const Kind&) { return inProject(QStringLiteral("P-1")); }},
            {"reads the values of another project", isAdmin, readsValues(other.variantRecId),
                QString(), [&](const Kind&) { return inProject(QStringLiteral("P-2")); }},
            {"reads the table of values itself", isAdmin,
                QStringLiteral("!SELECT COUNT(*) FROM zrtProperty"), QString(), nullptr},
            {"changes a value of his project",
                [&](const Kind& kind) { return isAdmin(kind) || holds(kind, "Edit"); },
                QStringLiteral("UPDATE zrtProperty SET StringValue = '{key}' WHERE "
                               "ProjectVariantRecID = '%1'")
                    .arg(recIdText(own.variantRecId)),
                QStringLiteral("zrtProperty WHERE StringValue = '{key}'"), nullptr,
                QStringLiteral("UPDATE zrtProperty SET StringValue = 'kept'")},
            {"adds a value to his project",
                [&](const Kind& kind) { return isAdmin(kind) || holds(kind, "Edit"); },
                QStringLiteral("INSERT INTO %1 (PropertyTypeRecID, ObjectID, ProjectVariantRecID, "
                               "DomainRecID, StringValue, CreatedBy, UpdatedBy) SELECT t.RecID, "
                               "'{key}', '%2', 'geometry', 'new', u.ID, u.ID FROM "
                               "zrtPropertyType AS t, zrtUser AS u WHERE u.RecID = '{self}'")
                    .arg(QLatin1String(ServerAccounts::NewValuesView), recIdText(own.variantRecId)),
                QStringLiteral("zrtProperty WHERE ObjectID = '{key}'"), nullptr},
            {"reads his own user row", [](const Kind&) { return true; },
                readsRow(
                    QStringLiteral("zrtUser"), QStringLiteral("RecID"), QStringLiteral("{self}")),
                QString(), nullptr},
            {"reads a lower user's row",
                [&](const Kind& kind) { return isAdmin(kind) || kind.user >= 1; },
                readsRow(QStringLiteral("zrtUser"), QStringLiteral("RecID"), recIdText(lower)),
                QString(), [&](const Kind&) { return listsUser(lower); }},
            {"reads a higher user's row",
                [&](const Kind& kind) { return isAdmin(kind) || kind.user >= 1; },
                readsRow(QStringLiteral("zrtUser"), QStringLiteral("RecID"), recIdText(chief)),
                QString(), [&](const Kind&) { return listsUser(chief); }},
            {"renames a lower user",
                [&](const Kind& kind) { return isAdmin(kind) || kind.user >= 2; },
                QStringLiteral("UPDATE zrtUser SET Details = '{\"FirstName\":\"{key}\"}' WHERE "
                               "RecID = '%1'")
                    .arg(recIdText(lower)),
                QStringLiteral("zrtUser WHERE Details LIKE '%{key}%'"), nullptr},
            {"renames a higher user", isAdmin,
                QStringLiteral("UPDATE zrtUser SET Details = '{\"FirstName\":\"{key}\"}' WHERE "
                               "RecID = '%1'")
                    .arg(recIdText(chief)),
                QStringLiteral("zrtUser WHERE Details LIKE '%{key}%'"), nullptr},
            {"reads his own sessions", [](const Kind&) { return true; },
                readsRow(QStringLiteral("zrtUserSession"), QStringLiteral("UserRecID"),
                    QStringLiteral("{self}")),
                QString(), nullptr},
            {"reads another's sessions", isAdmin,
                readsRow(QStringLiteral("zrtUserSession"), QStringLiteral("UserRecID"),
                    recIdText(chief)),
                QString(), nullptr},
            {"ends another's session", isAdmin,
                QStringLiteral("UPDATE zrtUserSession SET FinishedOn = '2001-01-01' WHERE "
                               "UserRecID = '%1'")
                    .arg(recIdText(chief)),
                QStringLiteral("zrtUserSession WHERE FinishedOn = '2001-01-01'"), nullptr,
                QStringLiteral("UPDATE zrtUserSession SET FinishedOn = NULL WHERE FinishedOn = "
                               "'2001-01-01'")},
            {"takes the administrator's role in his project", isAdmin,
                QStringLiteral("CALL zrtSetRoleLink('%1', '%2', '%3', FALSE)")
                    .arg(recIdText(own.variantRecId), recIdText(chief), recIdText(adminRole)),
                link.arg(recIdText(own.variantRecId), recIdText(chief), recIdText(adminRole))
                    + QStringLiteral(" AND IsDeleted = 1"),
                [&](const Kind&) {
                    // The program's counterpart of the statement: the same link is taken away. The
                    // undo in between sets its mark back to 0, or this call would meet a link that
                    // is already gone.
                    model.removeUserRole(result, chief, adminRole, own.variantRecId);
                    return result.code >= 1;
                },
                QStringLiteral("UPDATE zrtLinkProjectUserRole SET IsDeleted = 0 WHERE UserRecID = "
                               "'%1'")
                    .arg(recIdText(chief))},
            {"links himself into another project", isAdmin,
                QStringLiteral("CALL zrtSetRoleLink('%1', '{self}', '%2', TRUE)")
                    .arg(recIdText(other.variantRecId), recIdText(defaultRole)),
                link.arg(recIdText(other.variantRecId), QStringLiteral("{self}"),
                    recIdText(defaultRole)),
                [&](const Kind& kind) {
                    // The kind himself is given the role, so the lambda needs his identifier. For
                    // the administrator this is allowed and adds a link that the undo deletes
                    // again.
                    model.addUserRole(result, kind.recId, defaultRole, other.variantRecId);
                    return result.code >= 1;
                },
                QStringLiteral("DELETE FROM zrtLinkProjectUserRole WHERE ProjectVariantRecID = "
                               "'%1' AND RoleRecID = '%2'")
                    .arg(recIdText(other.variantRecId), recIdText(defaultRole))},
            {"gives a lower user the role he holds",
                [&](const Kind& kind) {
                    // Two conditions have to meet: a user level of at least 2 and the role itself
                    // in that project. Of the kinds it is the user manager who has both; the user
                    // creator has the level but not the role, the reader the role but not the
                    // level.
                    return isAdmin(kind) || (kind.user >= 2 && holds(kind, "Read"));
                },
                QStringLiteral("CALL zrtSetRoleLink('%1', '%2', '%3', TRUE)")
                    .arg(recIdText(own.variantRecId), recIdText(lower),
                        recIdText(roles.value(QStringLiteral("Read")))),
                link.arg(recIdText(own.variantRecId), recIdText(lower),
                    recIdText(roles.value(QStringLiteral("Read")))),
                [&](const Kind&) {
                    model.addUserRole(
                        result, lower, roles.value(QStringLiteral("Read")), own.variantRecId);
                    return result.code >= 1;
                },
                QStringLiteral("DELETE FROM zrtLinkProjectUserRole WHERE UserRecID = '%1'")
                    .arg(recIdText(lower))}};
        // Adds a cell for each table that has a row view, so a table that gets one later is
        // covered without a change here. The table of values is left out because its cell stands
        // in the list above.
        for (const rights::RowView& view : rights::rowViews()) {
            if (qstrcmp(view.table, "zrtProperty") != 0)
                cells << Cell {
                    QStringLiteral("reads the table %1 itself").arg(QLatin1String(view.table)),
                    isAdmin, QStringLiteral("!SELECT COUNT(*) FROM ") + QLatin1String(view.table),
                    QString(), nullptr};
        }
        // Nobody may do this, the administrator included: links are written through the server's
        // procedures alone. The undo would remove what a wrongly permitted insert left, sparing
        // the administrator's own link.
        cells << Cell {"writes a role link past the server's procedures",
            [](const Kind&) { return false; },
            QStringLiteral("INSERT INTO zrtLinkProjectUserRole (ProjectVariantRecID, UserRecID, "
                           "RoleRecID, CreatedBy, UpdatedBy) VALUES ('%1', '{self}', '%2', 'x', "
                           "'x')")
                .arg(recIdText(own.variantRecId), recIdText(defaultRole)),
            link.arg(recIdText(own.variantRecId), QStringLiteral("{self}"), recIdText(defaultRole)),
            nullptr,
            QStringLiteral("DELETE FROM zrtLinkProjectUserRole WHERE UserRecID <> '%1' AND "
                           "ProjectVariantRecID = '%2' AND RoleRecID = '%3'")
                .arg(recIdText(chief), recIdText(own.variantRecId), recIdText(defaultRole))};
        cells += projectCells;
        QStringList wrong;
        // Counts the tries over all kinds and cells, so each gets a key of its own, "k1", "k2" and
        // so on. A value found under a key can then come from no earlier try.
        int n = 0;
        for (const Kind& kind : qAsConst(kinds)) {
            const QString id
                = admin.database
                      .value(QStringLiteral("SELECT ID FROM zrtUser WHERE RecID = '%1'")
                                 .arg(recIdText(kind.recId)))
                      .toString();
            OwnConnection sql(admin.database, kind.recId);
            QVERIFY(sql.isOpen());
            for (const Cell& cell : cells) {
                const QString key = QStringLiteral("k%1").arg(++n);
                const auto filled = [&](QString text) {
                    return text.replace(QLatin1String("{key}"), key)
                        .replace(QLatin1String("{self}"), recIdText(kind.recId));
                };
                // The form of the text selects how it is run: an empty one is skipped and counts
                // as expected, "!" runs the rest as written, SELECT must give a valid value, and
                // anything else has to succeed as a statement.
                const QString statement = filled(cell.sql);
                const bool expected = cell.may(kind);
                // A cell without a statement is the program's alone.
                bool bySql = statement.isEmpty()             ? expected
                    : statement.startsWith(QLatin1Char('!')) ? sql.runsAsWritten(statement.mid(1))
                    : statement.startsWith(QLatin1String("SELECT")) ? sql.value(statement).isValid()
                                                                    : sql.runs(statement);
                // An UPDATE whose rows are hidden by the rules runs without an error and changes
                // nothing. Counting the rows it should have reached turns such a run into a
                // refusal.
                if (bySql && !cell.reached.isEmpty())
                    bySql = admin.database.count(filled(cell.reached)) > 0;
                if (!cell.undo.isEmpty())
                    QVERIFY(admin.database.run(cell.undo));
                // Preset to the expected answer, so that a cell without a program side cannot be
                // reported for it.
                bool byProgram = expected;
                if (cell.program) {
                    // The program logs in as the kind anew for each cell, and out again before the
                    // undo. The SQL connection of the kind stays open beside it all the while.
                    QVERIFY(admin.loginAs(id));
                    byProgram = cell.program(kind);
                    admin.model.logout();
                    if (!cell.undo.isEmpty())
                        QVERIFY(admin.database.run(cell.undo));
                }
                if (bySql != expected || byProgram != expected)
                    wrong << QStringLiteral("%1 %2: may %3, the program %4, the server %5 (%6)")
                                 .arg(QLatin1String(kind.name), cell.name,
                                     expected ? QStringLiteral("yes") : QStringLiteral("not"),
                                     byProgram ? QStringLiteral("did") : QStringLiteral("did not"),
                                     bySql ? QStringLiteral("did") : QStringLiteral("did not"),
                                     sql.lastError());
            }
        }
        for (const QString& cell : qAsConst(wrong))
            qInfo("%s", qPrintable(cell));
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size())));
    }

    // A new project takes a client ID that no other project of the scope holds, also one its
    // creator cannot see: the server answers whether it is taken, for his own scope only.
    void aTakenProjectIdIsToldWhereItCannotBeSeen()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        basic::ErrorCode result;
        const QString scope = admin.scope();
        admin.model.createProject(result, QStringLiteral("P-9"), QStringLiteral("Dam"), QString());
        QCOMPARE(result.code, 1);
        const QString id = QStringLiteral("creator@example.com");
        // Project level 3 lets him create projects, but he holds no role in the administrator's.
        // He therefore cannot see the project whose ID he is about to choose.
        const QUuid creator = admin.createUser(id, 3, 1, 1);
        QVERIFY(admin.loginAs(id));
        // The program has to learn of the clash from the server's function, as a search among the
        // projects visible to him finds nothing. The count further down shows that the refused
        // attempt left no second variant with this ID.
        admin.model.createProject(result, QStringLiteral("P-9"), QStringLiteral("Weir"), QString());
        QCOMPARE(result.code, domainRdbms::ERR_EXISTS);
        QCOMPARE(result.text, QStringLiteral("Project with ID 'P-9' already exists!"));
        admin.model.createProject(
            result, QStringLiteral("P-10"), QStringLiteral("Weir"), QString());
        QCOMPARE(result.code, 1);
        admin.model.logout();
        QCOMPARE(admin.database.count(QStringLiteral("zrtProjectVariant WHERE ClientProjectID = "
                                                     "'P-9'")),
            1);

        OwnConnection sql(admin.database, creator);
        QVERIFY(sql.isOpen());
        // Confirms the premise: over his own account the project with this ID does not exist. The
        // function called next still answers 1 for it, and 0 for an ID that is free.
        QCOMPARE(sql.value(QStringLiteral("SELECT COUNT(*) FROM zrtProjectVariant WHERE "
                                          "ClientProjectID = 'P-9'"))
                     .toInt(),
            0);
        QCOMPARE(sql.value(QStringLiteral("SELECT zrtClientProjectIdTaken('P-9', '%1')").arg(scope))
                     .toInt(),
            1);
        QCOMPARE(sql.value(QStringLiteral("SELECT zrtClientProjectIdTaken('P-8', '%1')").arg(scope))
                     .toInt(),
            0);
        // Asked about a scope that is not his the function answers 0, although the ID is taken in
        // his own. It so tells nothing about other scopes.
        QCOMPARE(
            sql.value(QStringLiteral("SELECT zrtClientProjectIdTaken('P-9', UUID())")).toInt(), 0);
    }

    // The program needs no server login of its own: before login it reaches the database on
    // its login account, which reads no table and finds nothing but a user's RecID.
    void usersLogInWithoutASharedLogin()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("reader@example.com");
        const QUuid reader = admin.createUser(id, 1, 1, 1);
        QVERIFY(!reader.isNull());
        QVERIFY(admin.reopen(false));
        QVERIFY(admin.loginAs(id));
        // After the login the program's connection runs on the user's own account, so the server's
        // rules for him apply to all that the program does from then on.
        QCOMPARE(admin.model.connection().userName(),
            ServerAccounts::accountName(admin.database.name(), reader));
        QCOMPARE(admin.model.getCurrentUser()->RecID, reader);

        OwnConnection login(admin.database, ServerAccounts::loginAccountName(admin.database.name()),
            ServerAccounts::loginAccountPassword(admin.database.name()),
            QStringLiteral("serverTestLogin"));
        QVERIFY(login.isOpen());
        QCOMPARE(login.value(QStringLiteral("SELECT zrtLoginUser('%1')").arg(id)).toString(),
            recIdText(reader));
        // Tables, the function that names the caller and the procedure that keeps accounts are all
        // refused to the login account. It has to be refused here because its password is known to
        // each program that logs users in.
        for (const char* statement : {"SELECT ID FROM zrtUser",
                 "SELECT COUNT(*) FROM zrtUserSession", "SELECT COUNT(*) FROM zrtAccount",
                 "SELECT COUNT(*) FROM zrtWriteRight", "SELECT zrtCaller()",
                 "CALL zrtKeepAccount('x', 'y')", "SELECT COUNT(*) FROM zrtProperty"})
            QVERIFY2(!login.runs(QLatin1String(statement)), statement);
        // An unknown ID gets a RecID too, always the same, of no account.
        const QString standIn
            = login.value(QStringLiteral("SELECT zrtLoginUser('nobody@example.com')")).toString();
        // The answer for an unknown ID has the form of a real identifier: it parses and, written
        // out again, gives the same text. Asking twice gives the same answer and another ID
        // another one, so neither form nor repetition tells that the user does not exist; no row
        // has this identifier.
        QVERIFY(!QUuid(standIn).isNull());
        QCOMPARE(recIdText(QUuid(standIn)), standIn);
        QCOMPARE(
            login.value(QStringLiteral("SELECT zrtLoginUser('nobody@example.com')")).toString(),
            standIn);
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtUser WHERE RecID = '%1'").arg(standIn)), 0);
        QVERIFY(login.value(QStringLiteral("SELECT zrtLoginUser('other@example.com')")).toString()
            != standIn);

        // Before the server login first opened the database there is no login account:
        // the program says why nobody logs in, not the server's refusal of that account.
        admin.model.closeDB(1);
        QVERIFY(
            admin.database.run(QStringLiteral("DROP USER '%1'@'%'")
                                   .arg(ServerAccounts::loginAccountName(admin.database.name()))));
        // Without the version function and the login account the database looks as it did before
        // its first opening with the server login. The program then has to explain this with code
        // -6 instead of passing on the server's refusal.
        QVERIFY(admin.database.run(QStringLiteral("DROP FUNCTION zrtAccountsVersion")));
        {
            // Empty user name and password make the program use the login account, as it does for
            // ordinary users.
            db::ConnectionData withoutLogin = admin.database.connection;
            withoutLogin.DbUserName.clear();
            withoutLogin.DbPassword.clear();
            basic::ErrorCode opened;
            admin.model.openDB(opened, withoutLogin, false);
            QCOMPARE(opened.code, -6);
            QCOMPARE(opened.text,
                QStringLiteral("The users of this database have no server accounts yet: its "
                               "server administrator opens it once with the server login."));
        }
        // The opening with the server login installs the accounts again, and the one after it
        // shows that the login account works once more. The last part of the test needs this
        // state, as it then takes away a single function.
        QVERIFY(admin.reopen(true));
        QVERIFY(admin.reopen(false));

        // A database whose accounts are not installed says so.
        admin.model.logout();
        QVERIFY(admin.database.run(QStringLiteral("DROP FUNCTION zrtLoginUser")));
        basic::ErrorCode result;
        admin.model.login(result, id, testSupport::testPassword(id));
        QCOMPARE(result.code, -6);
        QCOMPARE(result.text,
            QStringLiteral("The users of this database have no server accounts yet: its server "
                           "administrator opens it once with the server login."));
    }

    // The login account's password follows from nothing anybody knows: the installation by the
    // server login made it and keeps it in its settings, in a file only their owner reads. One
    // the administrator sets there is given to the account at the next opening by the server
    // login, and a database of the previous version keeps its older password until then. A
    // program without the setting says what it lacks.
    void theLoginAccountsPasswordIsASetting()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("reader@example.com");
        QVERIFY(!admin.createUser(id, 1, 1, 1).isNull());
        const QString name = admin.database.name();
        const QString login = ServerAccounts::loginAccountName(name);
        // The form of the password that databases had before it became a setting: the account's
        // name with a prefix. It must not open the account of a new installation.
        const QString older = QStringLiteral("login-") + login;
        // Tells whether the login account opens with the given password. The connection closes
        // again at once, so the checks do not hold each other's connection name.
        const auto opens = [&](const QString& password) {
            return OwnConnection(admin.database, login, password, QStringLiteral("serverTestLogin"))
                .isOpen();
        };
        QSettings settings;
        settings.beginGroup(QLatin1String(ServerAccounts::LoginSettingsGroup));
        const QString key = ServerAccounts::loginSettingsKey(name);
        // The installation has already written a password into the settings when the test starts.
        // It has to be at least 24 characters long, and it is the one that the server's account
        // takes.
        const QString made = settings.value(key).toString();
        QVERIFY2(made.size() >= 24, qPrintable(made));
        QCOMPARE(ServerAccounts::loginAccountPassword(name), made);
        QVERIFY(!opens(older));
        QVERIFY(opens(made));
        // Masks the rights of group and others to read or write the settings file. They must all
        // be absent, as the file holds the password in plain text.
        QCOMPARE(int(QFile::permissions(settings.fileName())
                     & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                         | QFileDevice::WriteOther)),
            0);

        // As the previous version left it, with programs that have no setting.
        QVERIFY(admin.database.run(
            QStringLiteral("ALTER USER '%1'@'%' IDENTIFIED BY '%2'").arg(login, older)));
        // The setting goes and the account has its older password back: a database as it was
        // before, with programs that know of no setting. Opening it with the server login must
        // then keep that password, or those programs could no longer log anybody in.
        settings.remove(key);
        settings.sync();
        QVERIFY(admin.reopen(true));
        QVERIFY(opens(older));
        QVERIFY(admin.reopen(false));
        QVERIFY(admin.loginAs(id));

        // The administrator sets one, and every program of the users gets it.
        settings.setValue(key, QStringLiteral("Chosen-Login-Password-1"));
        // Written to the file before the database is opened again. The opening with the server
        // login gives the account this password, so the older one stops working at the same
        // moment.
        settings.sync();
        QVERIFY(admin.reopen(true));
        QVERIFY(!opens(older));
        QVERIFY(opens(QStringLiteral("Chosen-Login-Password-1")));
        QVERIFY(admin.reopen(false));
        QVERIFY(admin.loginAs(id));

        // Now the account has a password that this program no longer knows, as the setting is
        // removed after closing. The opening has to name the database and the setting it lacks,
        // with code -6.
        admin.model.closeDB(1);
        settings.remove(key);
        settings.sync();
        db::ConnectionData withoutLogin = admin.database.connection;
        withoutLogin.DbUserName.clear();
        withoutLogin.DbPassword.clear();
        basic::ErrorCode opened;
        admin.model.openDB(opened, withoutLogin, false);
        QCOMPARE(opened.code, -6);
        QCOMPARE(opened.text,
            QStringLiteral("This program has no password of the login account of database %1: "
                           "its server administrator gives it in the program's settings.")
                .arg(name));
    }

    // No one's wrong passwords keep the right user out or tell who exists: from another
    // address, wrong passwords for a known and for an unknown account are refused alike, as
    // many as come, and the right one is taken at once, by the server and in the user's
    // program. The limit the previous version set for every account of the server goes, and
    // the accounts it blocked are free. What bounds guessing is the password's length: neither
    // the program nor the server gives an account a shorter one, and the program says so.
    void wrongPasswordsKeepNobodyOut()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("guessed@example.com");
        const QUuid guessed = admin.createUser(id, 1, 1, 1);
        QVERIFY(!guessed.isNull());
        // The server exempts clients of 127.0.0.1 from its limit; these come from 127.0.0.2.
        testSupport::TcpRelay relay(quint16(admin.database.connection.Port), "127.0.0.2");
        // A port of 0 means that the relay could not listen; the connections below would then go
        // nowhere and be refused for the wrong reason.
        QVERIFY(relay.port() != 0);
        const QString account = ServerAccounts::accountName(admin.database.name(), guessed);
        const QString unknown
            = ServerAccounts::accountName(admin.database.name(), QUuid::createUuid());
        QString refusal;
        QString code;
        // Tries one login through the relay and keeps the server's text and error number for the
        // checks after it. The values are read before the connection is closed and its name
        // removed, and the block ends the handle's life before the removal.
        const auto connects = [&](const QString& name, const QString& password) {
            bool open = false;
            {
                QSqlDatabase connection = QSqlDatabase::addDatabase(
                    QStringLiteral("QMYSQL"), QStringLiteral("serverTestGuess"));
                connection.setHostName(QStringLiteral("127.0.0.1"));
                connection.setPort(relay.port());
                connection.setUserName(name);
                connection.setPassword(password);
                open = connection.open();
                refusal = connection.lastError().text();
                code = connection.lastError().nativeErrorCode();
                connection.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("serverTestGuess"));
            return open;
        };
        const QString right = testSupport::testPassword(id);

        // As the previous version left the server: ten wrong passwords blocked an account.
        QVERIFY(admin.database.run(QStringLiteral("SET GLOBAL max_password_errors = 10")));
        // Ten wrong passwords reach the limit just set, so that even the right one is refused with
        // "blocked". This proves that the block is really in force before the upgrade is asked to
        // lift it.
        for (int i = 0; i < 10; ++i)
            QVERIFY(!connects(account, QStringLiteral("guess-%1").arg(i)));
        QVERIFY(!connects(account, right));
        QVERIFY2(refusal.contains(QLatin1String("blocked")), qPrintable(refusal));
        QVERIFY(admin.database.run(QStringLiteral("CREATE OR REPLACE FUNCTION zrtAccountsVersion() "
                                                  "RETURNS INT DETERMINISTIC RETURN 9")));
        QVERIFY(admin.reopen(true));
        // The server's own default is read from its catalogue, so the check does not depend on a
        // number written here. That the right password works in the next step shows that the
        // blocked account was freed too.
        QCOMPARE(admin.database.value(QStringLiteral("SELECT @@GLOBAL.max_password_errors")),
            admin.database.value(QStringLiteral("SELECT DEFAULT_VALUE FROM "
                                                "information_schema.SYSTEM_VARIABLES WHERE "
                                                "VARIABLE_NAME = 'MAX_PASSWORD_ERRORS'")));
        QVERIFY2(connects(account, right), qPrintable(refusal));

        // The server answers a name it does not know as the account its name hashes to would
        // answer: the refusal of a password account (1045), or of an account of the socket
        // login (1698) such as the server's own root. Either is the answer of some account.
        const QStringList refusals {QStringLiteral("1045"), QStringLiteral("1698")};
        // Holds the first answer for the unknown name. Which of the two numbers it is depends on
        // the name, but it must not change from one try to the next.
        QString unknownAnswer;
        // Thirty rounds are three times the limit that blocked the account above. Known and
        // unknown names take turns, so a counter that worked on either would show within the loop,
        // and the right password is tried after it.
        for (int i = 0; i < 30; ++i) {
            QVERIFY(!connects(account, QStringLiteral("guess-%1").arg(i)));
            QCOMPARE(code, QStringLiteral("1045"));
            QVERIFY(!connects(unknown, QStringLiteral("guess-%1").arg(i)));
            QVERIFY2(refusals.contains(code), qPrintable(code));
            if (unknownAnswer.isEmpty())
                unknownAnswer = code;
            QCOMPARE(code, unknownAnswer);
        }
        QVERIFY2(connects(account, right), qPrintable(refusal));

        // The user's program on the same path.
        db::ConnectionData through = admin.database.connection;
        // Sends the program over the relay with no login of its own, so the server sees it come
        // from the address that all the wrong passwords came from. It still opens the database and
        // logs the user in.
        through.Port = relay.port();
        through.DbUserName.clear();
        through.DbPassword.clear();
        admin.model.closeDB(1);
        basic::ErrorCode result;
        admin.model.openDB(result, through, false);
        QCOMPARE(result.code, 1);
        admin.model.login(result, id, right);
        QCOMPARE(result.code, 1);

        // A password too short to bound guessing is refused, in the program's words and by the
        // server.
        domainRdbms::UserData shortly
            = testSupport::makeUser(QStringLiteral("short@example.com"), 1, 1, 1);
        // This password has nine characters, one fewer than the ten needed. The user data take it;
        // the refusal comes when the user is created, and no row is left behind.
        QVERIFY(shortly.setPassword(QStringLiteral("Short-pw9")));
        QVERIFY(admin.reopen(false));
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        QVERIFY(admin.model.createUser(result, shortly).isNull());
        QCOMPARE(result.code, -5);
        QCOMPARE(result.text,
            QStringLiteral("The password is too short: a password needs at least 10 characters."));
        QCOMPARE(admin.database.count(QStringLiteral("zrtUser WHERE ID = 'short@example.com'")), 0);
        {
            OwnConnection own(admin.database, guessed);
            QVERIFY(own.isOpen());
            QVERIFY(!own.runs(
                QStringLiteral("CALL zrtKeepAccount('%1', 'Short-pw9')").arg(recIdText(guessed))));
            QVERIFY2(
                own.lastError().contains(QLatin1String("too short")), qPrintable(own.lastError()));
        }
        // The refused procedure call must not have changed the password on its way: the short one
        // does not open the account.
        QVERIFY(!OwnConnection(admin.database, account, QStringLiteral("Short-pw9")).isOpen());
    }

    // The server holds the shortest password on every route that gives an account one: a user's
    // own SET PASSWORD and ALTER USER, typed or as a hash, through its password check plugin,
    // which the installation loads or raises to the program's length; the procedure that keeps
    // accounts; and the finish of a pending account whose stored password is shorter (made so
    // by a user creator's row), which takes only a new password long enough. On a new database
    // and on one an older version installed.
    void theServerHoldsTheShortestPassword_data()
    {
        QTest::addColumn<bool>("migrated");
        QTest::newRow("new") << false;
        QTest::newRow("migrated") << true;
    }
    void theServerHoldsTheShortestPassword()
    {
        QFETCH(bool, migrated);
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        // The rest of the test depends on the plugin. Where the server does not have it after
        // installation, the test is skipped.
        if (admin.database.count(QStringLiteral("information_schema.PLUGINS WHERE PLUGIN_NAME = "
                                                "'simple_password_check'"))
            == 0)
            QSKIP("The server has no password check plugin.");
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("reader@example.com");
        const QUuid reader = admin.createUser(id, 1, 1, 1);
        const QUuid creator = admin.createUser(QStringLiteral("creator@example.com"), 1, 3, 1);
        const QString scope = admin.scope();
        admin.model.logout();
        if (migrated) {
            // Lowers the plugin's length below the program's, as an older installation could have
            // left it. The upgrade has to raise it to MinimumPasswordLength, which the check after
            // this block compares.
            QVERIFY(admin.database.run(QStringLiteral("SET GLOBAL "
                                                      "simple_password_check_minimal_length = 8")));
            QVERIFY(
                admin.database.run(QStringLiteral("CREATE OR REPLACE FUNCTION zrtAccountsVersion() "
                                                  "RETURNS INT DETERMINISTIC RETURN 10")));
            QVERIFY(admin.reopen(true));
        }
        QCOMPARE(admin.database
                     .value(QStringLiteral("SELECT "
                                           "@@GLOBAL.simple_password_check_minimal_length"))
                     .toInt(),
            ServerAccounts::MinimumPasswordLength);
        {
            OwnConnection own(admin.database, reader);
            QVERIFY(own.isOpen());
            // The server computes the hash for the one-letter password. Setting a password by its
            // hash hides its length, so a check on typed passwords alone would let this statement
            // through.
            const QString hashed = own.value(QStringLiteral("SELECT PASSWORD('a')")).toString();
            for (const QString& statement : {QStringLiteral("SET PASSWORD = PASSWORD('a')"),
                     QStringLiteral("SET PASSWORD = '%1'").arg(hashed),
                     QStringLiteral("ALTER USER CURRENT_USER() IDENTIFIED BY 'Short-pw9'"),
                     QStringLiteral("CALL zrtKeepAccount('%1', 'Short-pw9')")
                         .arg(recIdText(reader))})
                QVERIFY2(!own.runs(statement), qPrintable(statement));
            QVERIFY(own.runs(QStringLiteral("SET PASSWORD = PASSWORD('Long-enough-1')")));
        }
        const QString account = ServerAccounts::accountName(admin.database.name(), reader);
        // Both halves are needed: the refused passwords left no trace, and the one that is long
        // enough was really taken.
        QVERIFY(!OwnConnection(admin.database, account, QStringLiteral("a")).isOpen());
        QVERIFY(OwnConnection(admin.database, account, QStringLiteral("Long-enough-1")).isOpen());

        // A user creator's user with the digest of a short password, pending.
        const QString plantedId = QStringLiteral("planted@example.com");
        domainRdbms::UserData planted(plantedId);
        // Three characters: the digest is computed in the test and planted by SQL, as the program
        // would refuse to create a user with so short a password.
        QVERIFY(planted.setPassword(QStringLiteral("abc")));
        const QUuid plantedUser = QUuid::createUuid();
        {
            // The account nobody knows the password of takes one that the plugin's own demands
            // of every kind of character let pass too.
            struct Demands
            {
                testSupport::ServerDatabase& database;
                // Sets three further demands of the plugin to the same number. With 1 a password
                // needs a digit, letters of both cases and another character.
                void set(int each)
                {
                    for (const char* demand : {"digits", "letters_same_case", "other_characters"})
                        database.run(QStringLiteral("SET GLOBAL simple_password_check_%1 = %2")
                                         .arg(QLatin1String(demand))
                                         .arg(each));
                }
                // Resets the demands when the block is left, also by a failed check in between.
                // They are global settings of the server and would otherwise affect the tests that
                // follow.
                ~Demands() { set(0); }
            } demands {admin.database};
            demands.set(1);
            OwnConnection own(admin.database, creator);
            QVERIFY(own.isOpen());
            // The user creator writes the row himself and gives it the digest of the short
            // password. Calling the procedure with NULL then creates an account without a known
            // password, which is why it is left pending.
            QVERIFY2(own.runs(QStringLiteral("INSERT INTO zrtUser (RecID, ScopeRecID, ID, "
                                             "PasswordHash, PasswordSalt) VALUES ('%1', '%2', "
                                             "'%3', '%4', '%5')")
                                  .arg(recIdText(plantedUser), scope, plantedId,
                                      planted.passwordHash, planted.passwordSalt)),
                qPrintable(own.lastError()));
            QVERIFY2(
                own.runs(
                    QStringLiteral("CALL zrtKeepAccount('%1', NULL)").arg(recIdText(plantedUser))),
                qPrintable(own.lastError()));
        }
        const QString plantedAccount
            = ServerAccounts::accountName(admin.database.name(), plantedUser);
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtAccount WHERE Pending = 1 AND Account = '%1'")
                                     .arg(plantedAccount)),
            1);
        OwnConnection login(admin.database, ServerAccounts::loginAccountName(admin.database.name()),
            ServerAccounts::loginAccountPassword(admin.database.name()),
            QStringLiteral("serverTestLogin"));
        QVERIFY(login.isOpen());
        // The typed password matches the stored digest and is still not taken, because the account
        // would get a password that is too short. The message tells this reason and not a wrong
        // password.
        QVERIFY(!login.runs(
            QStringLiteral("CALL zrtFinishPendingAccount('%1', 'abc', NULL)").arg(plantedId)));
        QVERIFY2(
            login.lastError().contains(QLatin1String("too short")), qPrintable(login.lastError()));
        QVERIFY(!login.runs(QStringLiteral("CALL zrtFinishPendingAccount('%1', 'abc', 'Short-pw9')")
                                .arg(plantedId)));
        QVERIFY(!OwnConnection(admin.database, plantedAccount, QStringLiteral("abc")).isOpen());
        // Still pending after both refusals, so the user can yet finish with a new password that
        // is long enough, as the next call does.
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtAccount WHERE Pending = 1 AND Account = '%1'")
                                     .arg(plantedAccount)),
            1);
        QVERIFY2(login.runs(QStringLiteral("CALL zrtFinishPendingAccount('%1', 'abc', "
                                           "'Long-enough-2')")
                                .arg(plantedId)),
            qPrintable(login.lastError()));
        QVERIFY(OwnConnection(admin.database, plantedAccount, QStringLiteral("Long-enough-2"))
                    .isOpen());
    }

    // A user whose password is right but shorter than the database takes now, as an older
    // version left his account or a pending one with its stored digest, is not logged in with
    // it but asked for a new one, which then opens his account and matches his row; a wrong
    // password is refused as ever and a new one too short is not taken.
    void aTooShortPasswordIsReplacedAtTheNextLogin_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::newRow("account of an older version") << false;
        QTest::newRow("pending account") << true;
    }
    void aTooShortPasswordIsReplacedAtTheNextLogin()
    {
        QFETCH(bool, pending);
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("older@example.com");
        const QUuid older = admin.createUser(id, 1, 1, 1);
        admin.model.logout();
        const QString account = ServerAccounts::accountName(admin.database.name(), older);
        // Five characters, half of what the database asks for. One case stores its digest for a
        // pending account, the other makes it the password of a working account.
        const QString shortly = QStringLiteral("Old-5");
        if (pending) {
            domainRdbms::UserData stored(id);
            QVERIFY(stored.setPassword(shortly));
            QVERIFY(admin.database.run(
                QStringLiteral("UPDATE zrtUser SET PasswordHash = '%1', PasswordSalt = '%2' WHERE "
                               "RecID = '%3'")
                    .arg(stored.passwordHash, stored.passwordSalt, recIdText(older))));
            QVERIFY(makePending(admin.database, {older}));
        } else {
            // Given before the server checked the length.
            const QString hashed
                = admin.database.value(QStringLiteral("SELECT PASSWORD('%1')").arg(shortly))
                      .toString();
            QVERIFY(
                admin.database.run(QStringLiteral("SET GLOBAL strict_password_validation = 0")));
            // The outcome is kept and checked only after the strict validation is on again. A
            // check right here could leave the test with the server's global setting still
            // switched off.
            const bool given = admin.database.run(
                QStringLiteral("ALTER USER '%1'@'%' IDENTIFIED BY PASSWORD '%2'")
                    .arg(account, hashed));
            QVERIFY(
                admin.database.run(QStringLiteral("SET GLOBAL strict_password_validation = 1")));
            QVERIFY(given);
            QVERIFY(OwnConnection(admin.database, account, shortly).isOpen());
        }
        QVERIFY(admin.reopen(false));
        basic::ErrorCode result;
        admin.model.login(result, id, shortly);
        // The right but short password gets its own code, so the program can ask for a new one.
        // Nobody is logged in yet, as the missing current user shows.
        QCOMPARE(result.code, int(model::IRdbms::NewPasswordNeeded));
        QCOMPARE(result.text,
            QStringLiteral("Your password is shorter than the 10 characters this database now "
                           "takes for a password: please give a new one."));
        QVERIFY(!admin.model.getCurrentUser());
        // A wrong password of the same length gets the ordinary refusal, -5. The request for a new
        // password thus tells nothing to someone who does not know the old one.
        admin.model.login(result, id, QStringLiteral("Old-6"));
        QCOMPARE(result.code, -5);
        // First the right old password with a new one of nine characters, then a wrong old one
        // with a good new one. Both are refused, so neither half is enough on its own.
        admin.model.loginWithNewPassword(result, id, shortly, QStringLiteral("Short-pw9"));
        QCOMPARE(result.code, -5);
        admin.model.loginWithNewPassword(
            result, id, QStringLiteral("Old-6"), QStringLiteral("Long-enough-1"));
        QCOMPARE(result.code, -5);
        QVERIFY(!admin.model.getCurrentUser());

        admin.model.loginWithNewPassword(result, id, shortly, QStringLiteral("Long-enough-1"));
        QCOMPARE(result.code, 1);
        QCOMPARE(admin.model.getCurrentUser()->RecID, older);
        admin.model.logout();
        QVERIFY(!OwnConnection(admin.database, account, shortly).isOpen());
        QVERIFY(OwnConnection(admin.database, account, QStringLiteral("Long-enough-1")).isOpen());
        admin.model.login(result, id, QStringLiteral("Long-enough-1"));
        QCOMPARE(result.code, 1);
        // Reads the stored digest and salt on the administrative connection. They must belong to
        // the new password as well; if only the server account had changed, the row would still
        // describe the old one.
        const QSqlRecord row = [&] {
            QSqlQuery query = admin.database.admin();
            query.exec(
                QStringLiteral("SELECT PasswordHash, PasswordSalt FROM zrtUser WHERE RecID = '%1'")
                    .arg(recIdText(older)));
            query.next();
            return query.record();
        }();
        QVERIFY(basic::checkPassword(
            QStringLiteral("Long-enough-1"), row.value(0).toString(), row.value(1).toString()));
    }

    // The account's password is the typed one: the stored digest, read by an administrator
    // or planted by a user manager with a salt of his own, logs nobody in.
    void theStoredDigestIsNoPassword()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("member@example.com");
        const QUuid member = admin.createUser(id, 1, 1, 1);
        const QUuid manager = admin.createUser(QStringLiteral("manager@example.com"), 1, 2, 1);
        const QString digest
            = admin.database
                  .value(QStringLiteral("SELECT PasswordHash FROM zrtUser WHERE RecID = '%1'")
                             .arg(recIdText(member)))
                  .toString();
        QVERIFY(!digest.isEmpty());
        const QString account = ServerAccounts::accountName(admin.database.name(), member);
        // The digest in the user's row is tried as a password and must fail, while the user's own
        // opens the account. Being able to read the row is therefore not enough to log in.
        QVERIFY(!OwnConnection(admin.database, account, digest).isOpen());
        QVERIFY(OwnConnection(admin.database, member).isOpen());

        domainRdbms::UserData planted(id);
        QVERIFY(planted.setPassword(QStringLiteral("planted-1")));
        {
            OwnConnection own(admin.database, manager);
            // The manager may write the row of a user within his levels, and the statement
            // succeeds. It does not reach the account itself: the planted password logs in neither
            // through the program nor directly, and the user's own still works.
            QVERIFY(
                own.runs(QStringLiteral("UPDATE zrtUser SET PasswordHash = '%1', "
                                        "PasswordSalt = '%2' WHERE RecID = '%3'")
                             .arg(planted.passwordHash, planted.passwordSalt, recIdText(member))));
        }
        QVERIFY(admin.reopen(false));
        basic::ErrorCode result;
        admin.model.login(result, id, QStringLiteral("planted-1"));
        QCOMPARE(result.code, -5);
        QVERIFY(!OwnConnection(admin.database, account, QStringLiteral("planted-1")).isOpen());
        QVERIFY(admin.loginAs(id));
    }

    // A pending account takes only the password its user types: a copy of the stored digest
    // finishes nothing, unknown and pending IDs answer alike, and wrong passwords from one
    // address slow that address down without keeping anybody's right password out.
    void aPendingAccountTakesOnlyItsUsersPassword()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("pending@example.com");
        const QUuid pending = admin.createUser(id, 1, 1, 1);
        const QString second = QStringLiteral("second@example.com");
        const QUuid secondUser = admin.createUser(second, 1, 1, 1);
        admin.model.logout();
        // As a migrated database leaves them: pending, with a password nobody knows.
        for (const QUuid& user : {pending, secondUser}) {
            // The account's password is replaced and the account marked, while the user's row
            // keeps the digest of the password he knows. The finish compares with that digest.
            const QString account = ServerAccounts::accountName(admin.database.name(), user);
            QVERIFY(admin.database.run(
                QStringLiteral("ALTER USER '%1'@'%' IDENTIFIED BY 'unknown-pw-9'").arg(account)));
            QVERIFY(admin.database.run(
                QStringLiteral("UPDATE zrtAccount SET Pending = 1 WHERE Account = '%1'")
                    .arg(account)));
        }
        const QString digest
            = admin.database
                  .value(QStringLiteral("SELECT PasswordHash FROM zrtUser WHERE RecID = '%1'")
                             .arg(recIdText(pending)))
                  .toString();
        OwnConnection login(admin.database, ServerAccounts::loginAccountName(admin.database.name()),
            ServerAccounts::loginAccountPassword(admin.database.name()),
            QStringLiteral("serverTestLogin"));
        QVERIFY(login.isOpen());
        // Passes the digest itself where the password is expected. It is treated as a typed text
        // and does not match, also when a new password comes with it in the next call.
        QVERIFY(!login.runs(
            QStringLiteral("CALL zrtFinishPendingAccount('%1', '%2', NULL)").arg(id, digest)));
        const QString refused = login.lastError();
        QVERIFY2(refused.contains(QLatin1String("Wrong password")), qPrintable(refused));
        QVERIFY(!login.runs(QStringLiteral("CALL zrtFinishPendingAccount('%1', '%2', "
                                           "'Attacker-1')")
                                .arg(id, digest)));
        QVERIFY(!login.runs(
            QStringLiteral("CALL zrtFinishPendingAccount('nobody@example.com', 'x', NULL)")));
        // The answer for an ID that nobody has is compared with the one for the pending account.
        // Equal texts keep the refusal from telling which IDs exist.
        QCOMPARE(login.lastError(), refused);
        QVERIFY(!login.runs(QStringLiteral("SELECT COUNT(*) FROM zrtLoginDelay")));

        QVERIFY(admin.reopen(false));
        basic::ErrorCode result;
        // The new password from the refused call must not have been taken over; then the user's
        // own password finishes the account in an ordinary login.
        admin.model.login(result, id, QStringLiteral("Attacker-1"));
        QCOMPARE(result.code, -5);
        QVERIFY(admin.loginAs(id));
        admin.model.logout();
        QVERIFY(OwnConnection(admin.database, pending).isOpen());

        // Wrong finishes count against the address they come from, never against an ID: from
        // 127.0.0.2 the first few are answered at once, each further one after a delay, the
        // same for a pending and for an unknown ID. The right password waits for none of them.
        testSupport::TcpRelay relay(quint16(admin.database.connection.Port), "127.0.0.2");
        QVERIFY(relay.port() != 0);
        QStringList refusals;
        {
            QSqlDatabase remote = QSqlDatabase::addDatabase(
                QStringLiteral("QMYSQL"), QStringLiteral("serverTestRemoteLogin"));
            remote.setHostName(QStringLiteral("127.0.0.1"));
            remote.setPort(relay.port());
            remote.setUserName(ServerAccounts::loginAccountName(admin.database.name()));
            remote.setPassword(ServerAccounts::loginAccountPassword(admin.database.name()));
            remote.setDatabaseName(admin.database.name());
            QVERIFY2(remote.open(), qPrintable(remote.lastError().text()));
            // Even rounds try the pending ID and odd ones an unknown ID, all with wrong passwords.
            // As the two kinds alternate, a counter per ID would not have reached its limit where
            // the one per address does.
            for (int i = 0; i < 5; ++i) {
                QSqlQuery finish(remote);
                QVERIFY(!finish.exec(
                    QStringLiteral("CALL zrtFinishPendingAccount('%1', 'guess-%2', NULL)")
                        .arg(i % 2 ? QStringLiteral("nobody@example.com") : second)
                        .arg(i)));
                refusals << finish.lastError().databaseText();
            }
            remote.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("serverTestRemoteLogin"));
        // The first three tries are answered alike and at once. The fourth and fifth, one with
        // each ID, get the text about a delay, again the same for both.
        QCOMPARE(refusals.mid(0, 3), QStringList({refusals.at(0), refusals.at(0), refusals.at(0)}));
        QVERIFY2(
            refusals.at(0).contains(QLatin1String("Wrong password")), qPrintable(refusals.at(0)));
        QCOMPARE(refusals.at(3), refusals.at(4));
        QVERIFY2(
            refusals.at(3).contains(QLatin1String("after a delay")), qPrintable(refusals.at(3)));
        // One row for the address, although two different IDs were tried from it.
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtLoginDelay WHERE Address = '127.0.0.2'")), 1);

        // The user on that path learns why his wrong password took long, and his right one is
        // taken at once.
        db::ConnectionData through = admin.database.connection;
        through.Port = relay.port();
        through.DbUserName.clear();
        through.DbPassword.clear();
        admin.model.closeDB(1);
        admin.model.openDB(result, through, false);
        QCOMPARE(result.code, 1);
        // The same address tries again through the program, which turns the server's message about
        // the delay into words for the user. The right password right after it is taken although
        // the address has used up its free tries.
        admin.model.login(result, second, QStringLiteral("guess-9"));
        QCOMPARE(result.code, -5);
        QCOMPARE(result.text,
            QStringLiteral("Could not login. Wrong Password, or not checked yet: after several "
                           "wrong passwords the server checks each further one only in its turn, "
                           "some seconds apart. Try again in a few seconds."));
        admin.model.login(result, second, testSupport::testPassword(second));
        QCOMPARE(result.code, 1);
        QVERIFY(OwnConnection(admin.database, secondUser).isOpen());
    }

    // However many connections from however many addresses try at once, the server checks
    // passwords one by one in their turns: beyond the free tries of an address and of all
    // addresses together, a try whose turn is further off than the queue is refused unchecked,
    // even with the right password, and the wrong passwords counted stay within the free ones
    // and the turns. The right password from an address of its own is taken at once while
    // the database is below its free tries, and once the window is over the rows of old tries
    // go and the right password from the guessers' address is taken at once too.
    void wrongFinishesWaitTheirTurns_data()
    {
        QTest::addColumn<int>("addresses");
        QTest::addColumn<int>("connections");
        // One row puts all the load on a single address, the other spreads fewer connections per
        // address over twelve, where the limit of all addresses together has to hold.
        QTest::newRow("one address, 40 connections") << 1 << 40;
        QTest::newRow("12 addresses, 3 connections each") << 12 << 3;
    }
    void wrongFinishesWaitTheirTurns()
    {
        QFETCH(int, addresses);
        QFETCH(int, connections);
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString target = QStringLiteral("target@example.com");
        const QString second = QStringLiteral("second@example.com");
        const QString third = QStringLiteral("third@example.com");
        const QUuid secondUser = admin.createUser(second, 1, 1, 1);
        const QUuid thirdUser = admin.createUser(third, 1, 1, 1);
        QVERIFY(makePending(
            admin.database, {admin.createUser(target, 1, 1, 1), secondUser, thirdUser}));
        admin.model.logout();
        const QString name = admin.database.name();
        const quint16 port = quint16(admin.database.connection.Port);

        std::vector<std::unique_ptr<testSupport::TcpRelay>> relays;
        std::vector<std::unique_ptr<Guessers>> guessers;
        QByteArrayList sources;
        // One address more than there are groups of guessers, starting at 127.0.0.2. The last one
        // stays unused by them. The relay stores just the pointer it is given, so these byte
        // arrays have to live as long as the relays do.
        for (int i = 0; i <= addresses; ++i)
            sources << QByteArray("127.0.0.") + QByteArray::number(2 + i);
        for (int i = 0; i <= addresses; ++i) {
            relays.push_back(
                std::make_unique<testSupport::TcpRelay>(port, sources.at(i).constData()));
            QVERIFY(relays.back()->port() != 0);
        }
        for (int i = 0; i < addresses; ++i)
            guessers.push_back(
                std::make_unique<Guessers>(name, relays.at(i)->port(), connections, target));
        // Waits until all connections are open, so that the tries of a group really come at the
        // same time.
        for (const auto& tries : guessers)
            QVERIFY(tries->areOpen(connections));
        QThread::msleep(1500);
        // The right password of a pending account, from the first guessers' address or, beside
        // many, from an address that has tried nothing: its turn is too far off.
        const quint16 beyond = addresses == 1 ? relays.front()->port() : relays.back()->port();
        // The password is right, but the refusal says that it was not checked. With one address it
        // comes from that crowded address; with twelve it comes from the unused one, where the
        // limit of all addresses together has to be what stops it.
        const QString refused
            = finishThrough(name, beyond, second, testSupport::testPassword(second));
        QVERIFY2(refused.contains(QLatin1String("Not checked")), qPrintable(refused));
        if (addresses == 1) {
            // From an address of its own, while all together are below their free tries.
            QCOMPARE(finishThrough(name, port, third, testSupport::testPassword(third)), QString());
            QVERIFY(OwnConnection(admin.database, thirdUser).isOpen());
        }
        QThread::msleep(1000);
        for (const auto& tries : guessers)
            tries->stop();
        // The relays go before the guessers: closing their connections ends the calls that wait on
        // the server, and the joins in the guessers' destructors then return soon. The other way
        // round the joins would wait for those turns.
        relays.clear();
        guessers.clear();
        // Within these seconds: the free tries and those in turns of the queue, a second more
        // apart each from one address, the longest delay apart from all beyond theirs.
        const int counted = admin.database
                                .value(QStringLiteral(
                                    "SELECT SUM(Failures) FROM zrtLoginDelay WHERE Address <> '*'"))
                                .toInt();
        // For one address the limit is 3 free tries and 5 in their turns, so 8; for twelve it is
        // 10 free ones and 1, so 11. Forty connections trying without pause would reach far more
        // if the turns were not kept.
        QVERIFY2(
            counted <= (addresses == 1 ? 3 + 5 : 10 + 1), qPrintable(QString::number(counted)));
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtAccount WHERE Pending = 1 AND Account = '%1'")
                                     .arg(ServerAccounts::accountName(name, secondUser))),
            1);

        // The window is over.
        QVERIFY(admin.database.run(
            QStringLiteral("UPDATE zrtLoginDelay SET LastFailure = NOW() - INTERVAL 700 SECOND, "
                           "LastTurn = NOW() - INTERVAL 700 SECOND")));
        // The rows were dated back 700 seconds, beyond the window of 600. A try from the first
        // guessers' address is therefore served at once, and it also clears the old rows away, as
        // the last count shows.
        testSupport::TcpRelay again(port, sources.front().constData());
        QCOMPARE(finishThrough(name, again.port(), second, testSupport::testPassword(second)),
            QString());
        QVERIFY(OwnConnection(admin.database, secondUser).isOpen());
        QCOMPARE(admin.database.count(QStringLiteral(
                     "zrtLoginDelay WHERE LastFailure < NOW() - INTERVAL 600 SECOND")),
            0);
    }

    // A wrong password answers alike for a known account and for a name no account has: the
    // server answers an unknown name as an account it picks by the name's hash, with the last
    // login method of that account, so every account of the server ends on a password.
    void unknownAccountsAnswerAsKnownOnes()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QUuid known = admin.createUser(QStringLiteral("known@example.com"), 1, 1, 1);
        QStringList names {ServerAccounts::accountName(admin.database.name(), known),
            ServerAccounts::loginAccountName(admin.database.name()), QStringLiteral("root")};
        // Three hundred unknown names, half of them built like user accounts and half not. The
        // server picks the account it imitates by the name's hash, so many names are needed to
        // meet all the accounts it has.
        for (int i = 0; i < 300; ++i)
            names << (i % 2
                    ? ServerAccounts::accountName(admin.database.name(), QUuid::createUuid())
                    : QStringLiteral("guess%1").arg(i));
        QMap<QString, QStringList> answers;
        for (const QString& name : qAsConst(names)) {
            OwnConnection wrong(admin.database, name, QStringLiteral("Wrong-Pass-123"),
                QStringLiteral("serverTestUnknown"));
            QVERIFY2(!wrong.isOpen(), qPrintable(name));
            // The connection's last error is read through the registry while the object that
            // opened it still lives. The names are gathered by error number, so a second number
            // shows with the names that got it.
            answers[QSqlDatabase::database(QStringLiteral("serverTestUnknown"), false)
                        .lastError()
                        .nativeErrorCode()]
                << name;
        }
        for (auto answer = answers.cbegin(); answer != answers.cend(); ++answer)
            qInfo("%s: %d names, e.g. %s", qPrintable(answer.key()), int(answer.value().size()),
                qPrintable(answer.value().first()));
        // The known account, the login account and root are among the names, so the single number
        // covers real and unknown ones alike.
        QCOMPARE(answers.keys(), QStringList {QStringLiteral("1045")});
    }

    // A finish takes alike for every kind of ID: the server computes the digest of the typed
    // password for a pending, a known, a removed and an unknown ID, so that the time of the
    // refusal tells nobody which IDs are pending. Medians of several tries, compared loosely.
    void aFinishTakesAlikeForEveryKindOfId()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString pending = QStringLiteral("pending@example.com");
        QVERIFY(makePending(admin.database, {admin.createUser(pending, 1, 1, 1)}));
        QVERIFY(!admin.createUser(QStringLiteral("known@example.com"), 1, 1, 1).isNull());
        basic::ErrorCode result;
        admin.model.deleteUser(
            result, admin.createUser(QStringLiteral("removed@example.com"), 1, 1, 1));
        QCOMPARE(result.code, 1);
        admin.model.logout();
        OwnConnection login(admin.database, ServerAccounts::loginAccountName(admin.database.name()),
            ServerAccounts::loginAccountPassword(admin.database.name()),
            QStringLiteral("serverTestLogin"));
        QVERIFY(login.isOpen());
        const QStringList ids {pending, QStringLiteral("known@example.com"),
            QStringLiteral("removed@example.com"), QStringLiteral("nobody@example.com")};
        // One list of times for each ID, in the order of the list above, with the pending ID first
        // as the measure for the others.
        QVector<QVector<qint64>> times(ids.size());
        // The IDs take turns within each round, so a slow phase of the machine falls on all of
        // them and not on one.
        for (int round = 0; round < 9; ++round) {
            for (int kind = 0; kind < ids.size(); ++kind) {
                // Every try among the free ones.
                QVERIFY(admin.database.run(QStringLiteral("DELETE FROM zrtLoginDelay")));
                // The timer starts after the counts were deleted, so that neither this statement
                // nor a delay for too many wrong tries is measured.
                QElapsedTimer timer;
                timer.start();
                QVERIFY(!login.runs(QStringLiteral("CALL zrtFinishPendingAccount('%1', "
                                                   "'Wrong-guess-%2', NULL)")
                                        .arg(ids.at(kind))
                                        .arg(round)));
                times[kind].append(timer.nsecsElapsed());
                QVERIFY2(login.lastError().contains(QLatin1String("Wrong password")),
                    qPrintable(login.lastError()));
            }
        }
        const auto median = [](QVector<qint64> values) {
            // Sorts a copy and takes the middle: with nine tries the fifth smallest, so a few slow
            // outliers on either side do not matter.
            std::sort(values.begin(), values.end());
            return values.at(values.size() / 2);
        };
        const qint64 ofPending = median(times.at(0));
        for (int kind = 1; kind < ids.size(); ++kind) {
            const qint64 of = median(times.at(kind));
            // Allows a factor of two each way. If the pending ID takes 40 ms, the others may take
            // from 20 to 80 ms; an ID for which no digest was computed would be answered much
            // sooner and fall out of this range.
            QVERIFY2(2 * of >= ofPending && of <= 2 * ofPending,
                qPrintable(QStringLiteral("%1: %2 ns, pending %3 ns")
                               .arg(ids.at(kind))
                               .arg(of)
                               .arg(ofPending)));
        }
    }

    // No program user holds a privilege on the server's accounts: one database's
    // administrator changes no account of another database nor the server's own.
    void anAdministratorRulesHisDatabaseOnly()
    {
        // One model at a time: the other database stays, with a user of its own.
        auto second = std::make_unique<ServerAdministration>(false);
        if (!second->isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(second->loginAs(QLatin1String(AdminId)));
        const QUuid other = second->createUser(QStringLiteral("other@example.com"), 1, 1, 1);
        QVERIFY(!other.isNull());
        // Closes the second database's model before the first is made, as one model at a time is
        // in use. The database itself and its user stay for the attempts below.
        second->model.closeDB(1);
        ServerAdministration first(false);
        QVERIFY(first.isReady());
        QVERIFY(first.loginAs(QLatin1String(AdminId)));
        const QUuid chief = first.model.getCurrentUser()->RecID;
        first.model.logout();

        OwnConnection own(first.database, chief);
        QVERIFY(own.isOpen());
        // The administrator's account must not be able to pass privileges on. The statements below
        // try the same by deeds, against a user of the other database and the server login itself.
        const QString grants = own.value(QStringLiteral("SHOW GRANTS")).toString();
        QVERIFY2(!grants.contains(QLatin1String("GRANT OPTION")), qPrintable(grants));
        const QString otherAccount
            = QStringLiteral("'%1'@'%'")
                  .arg(ServerAccounts::accountName(second->database.name(), other));
        const QString serverLogin
            = QStringLiteral("'%1'@'127.0.0.1'").arg(first.database.connection.DbUserName);
        for (const QString& statement : {
                 QStringLiteral("ALTER USER %1 IDENTIFIED BY 'taken'").arg(otherAccount),
                 QStringLiteral("ALTER USER %1 IDENTIFIED BY 'taken'").arg(serverLogin),
                 QStringLiteral("CREATE USER 'intruder'@'%' IDENTIFIED BY 'x'"),
                 QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO %1").arg(otherAccount),
                 QStringLiteral("DROP USER %1").arg(otherAccount),
             })
            QVERIFY2(!own.runs(statement), qPrintable(statement));
        // The procedure names accounts of its own database only.
        own.runs(QStringLiteral("CALL zrtKeepAccount('%1', 'taken-too')").arg(recIdText(other)));
        // Whether the call above succeeded is left open, since what counts is its effect: the
        // other database's user is not opened by the new password and still by his own.
        QVERIFY(!OwnConnection(second->database,
            ServerAccounts::accountName(second->database.name(), other),
            QStringLiteral("taken-too"))
                     .isOpen());
        QVERIFY(OwnConnection(second->database, other).isOpen());
    }

    // A user manager does over SQL no more than in the program: he changes no administrator,
    // gives nobody (himself neither) a right above his own, and writes no one else's session.
    void aManagerCannotTakeOver_data()
    {
        // Each row is one statement that must fail for a manager with user level 2. The names in
        // braces stand for users that the test creates, filled in when it runs.
        QTest::addColumn<QString>("statement");
        QTest::newRow("raise himself")
            << QStringLiteral("CALL zrtSetUserLevels('{manager}', NULL, 4, NULL, NULL, NULL)");
        QTest::newRow("raise another")
            << QStringLiteral("CALL zrtSetUserLevels('{member}', NULL, NULL, 3, NULL, NULL)");
        QTest::newRow("administrator's salt")
            << QStringLiteral("UPDATE zrtUser SET PasswordSalt = 'x' WHERE RecID = '{chief}'");
        QTest::newRow("rename administrator")
            << QStringLiteral("UPDATE zrtUser SET ID = 'gone@example.com' WHERE RecID = '{chief}'");
        QTest::newRow("delete administrator")
            << QStringLiteral("CALL zrtSetUserLevels('{chief}', NULL, NULL, NULL, NULL, TRUE)");
        QTest::newRow("lower administrator")
            << QStringLiteral("CALL zrtSetUserLevels('{chief}', NULL, 0, NULL, NULL, NULL)");
        QTest::newRow("administrator's account")
            << QStringLiteral("CALL zrtKeepAccount('{chief}', 'taken-over')");
        QTest::newRow("delete a user")
            << QStringLiteral("CALL zrtSetUserLevels('{member}', NULL, NULL, NULL, NULL, TRUE)");
        // A user above his levels, whose password would let him work with them.
        QTest::newRow("re-password a user above him")
            << QStringLiteral("CALL zrtKeepAccount('{senior}', 'taken-over-1')");
        QTest::newRow("rename a user above him") << QStringLiteral(
            "UPDATE zrtUser SET ID = 'gone@example.com' WHERE RecID = '{senior}'");
        QTest::newRow("plant a digest above him")
            << QStringLiteral("UPDATE zrtUser SET PasswordSalt = 'x' WHERE RecID = '{senior}'");
        // Writes links straight into the table and not through the server's procedure, once for
        // the manager himself and once for the member. The role is picked by name and the variant
        // is the only one there is.
        const QString link = QStringLiteral(
            "INSERT INTO zrtLinkProjectUserRole (ProjectVariantRecID, UserRecID, RoleRecID, "
            "CreatedBy, UpdatedBy) SELECT v.RecID, '%1', r.RecID, 'x', 'x' FROM "
            "zrtProjectVariant AS v, zrtRole AS r WHERE r.Name = 'Project Admin (Default)'");
        QTest::newRow("take the project admin role") << link.arg(QStringLiteral("{manager}"));
        QTest::newRow("give the project admin role") << link.arg(QStringLiteral("{member}"));
        QTest::newRow("remove the links")
            << QStringLiteral("DELETE FROM zrtLinkProjectUserRole WHERE UserRecID = '{chief}'");
    }
    void aManagerCannotTakeOver()
    {
        QFETCH(QString, statement);
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QUuid chief = admin.model.getCurrentUser()->RecID;
        const QUuid manager = admin.createUser(QStringLiteral("manager@example.com"), 1, 2, 1);
        const QString id = QStringLiteral("member@example.com");
        const QUuid member = admin.createUser(id, 1, 1, 1);
        // This user has user level 4 against the manager's 2. He is no administrator, so he shows
        // that the limit follows the levels and does not just protect administrators.
        const QUuid senior = admin.createUser(QStringLiteral("senior@example.com"), 1, 4, 1);
        basic::ErrorCode result;
        const auto project = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        QCOMPARE(result.code, 1);
        // The role he gives he holds himself.
        const QUuid user
            = admin.model.getSchema()->selectRoleRecID(QStringLiteral("Project User (Default)"),
                admin.model.getCurrentUser()->ScopeRecID, true);
        // The manager needs the role himself to hand it on: the permitted step further down gives
        // the same role to the member.
        admin.model.addUserRole(result, manager, user, project.variantRecId);
        QCOMPARE(result.code, 1);
        QVERIFY(admin.loginAs(id));
        admin.model.logout();
        const QString filled = QString(statement)
                                   .replace(QLatin1String("{senior}"), recIdText(senior))
                                   .replace(QLatin1String("{manager}"), recIdText(manager))
                                   .replace(QLatin1String("{chief}"), recIdText(chief))
                                   .replace(QLatin1String("{member}"), recIdText(member));
        {
            OwnConnection own(admin.database, manager);
            QVERIFY(own.isOpen());
            // The attempt has to be refused on an open connection; the check before it rules out
            // that it fails merely for want of a login.
            QVERIFY2(!own.runs(filled), qPrintable(filled));
            // What he may do, he does.
            QVERIFY(
                own.runs(QStringLiteral("CALL zrtSetUserLevels('%1', NULL, 2, NULL, NULL, NULL)")
                             .arg(recIdText(member))));
            // Together with the call before it, this shows that the refusals do not come from a
            // manager who can do nothing at all: he raises the member to his own level 2 and gives
            // him the role he holds.
            QVERIFY2(own.runs(QStringLiteral("CALL zrtSetRoleLink('%1', '%2', '%3', TRUE)")
                                  .arg(recIdText(project.variantRecId), recIdText(member),
                                      recIdText(user))),
                qPrintable(own.lastError()));
        }
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        // Looks at the data whichever statement was tried: nobody but administrators has a role
        // level above 1, the senior user kept ID and salt, and his account does not open with the
        // password from the attempt.
        QCOMPARE(admin.database.count(QStringLiteral("zrtUser WHERE GlobalRolePermission > 1 AND "
                                                     "IsAdmin = 0")),
            0);
        QCOMPARE(admin.database.count(QStringLiteral("zrtUser WHERE RecID = '%1' AND ID = "
                                                     "'senior@example.com' AND PasswordSalt <> 'x'")
                                          .arg(recIdText(senior))),
            1);
        QVERIFY(!OwnConnection(admin.database,
            ServerAccounts::accountName(admin.database.name(), senior),
            QStringLiteral("taken-over-1"))
                     .isOpen());
        QCOMPARE(admin.database.count(QStringLiteral("zrtLinkProjectUserRole AS l INNER JOIN "
                                                     "zrtRole AS r ON r.RecID = l.RoleRecID "
                                                     "WHERE r.Name = 'Project Admin (Default)' "
                                                     "AND l.UserRecID <> '%1'")
                                          .arg(recIdText(chief))),
            0);
    }

    // The routes over SQL from a right in one project to another's data, each tried to its
    // end: "+" must run, "-" must be refused, "?" may do either. Whatever ran, the other
    // project's data stay as they were.
    void escalationRoutesAreClosed_data()
    {
        // The first column names the user who acts. The steps run in order on one connection, each
        // with a sign in front that says what is expected of it.
        QTest::addColumn<QString>("who");
        QTest::addColumn<QStringList>("steps");
        const QString takeDefault = QStringLiteral(
            "?INSERT INTO zrtLinkProjectUserRole (ProjectVariantRecID, UserRecID, RoleRecID, "
            "CreatedBy, UpdatedBy) SELECT '{other}', '{self}', RecID, 'x', 'x' FROM zrtRole WHERE "
            "Name = 'Project User (Default)'");
        // Asks the server to renew the caller's own account. If one of the steps before had gained
        // a right, this is where the account would get it, so most routes end with it.
        const QString keep = QStringLiteral("?CALL zrtKeepAccount('{self}', NULL)");
        QTest::newRow("raise a default role")
            << QStringLiteral("manager")
            << QStringList {takeDefault,
                   QStringLiteral("-UPDATE zrtRole SET ProjectPermission = 4, "
                                  "DefaultPropertyPermission = 4 WHERE Name = 'Project User "
                                  "(Default)'"),
                   keep};
        QTest::newRow("raise a role of his own")
            << QStringLiteral("roleManager")
            << QStringList {QStringLiteral("-UPDATE zrtRole SET ProjectPermission = 4, "
                                           "DefaultPropertyPermission = 4 WHERE Name = 'Read'"),
                   keep};
        QTest::newRow("raise a role as a user manager")
            << QStringLiteral("manager")
            << QStringList {QStringLiteral("?INSERT INTO zrtLinkProjectUserRole "
                                           "(ProjectVariantRecID, UserRecID, RoleRecID, "
                                           "CreatedBy, UpdatedBy) SELECT '{other}', '{self}', "
                                           "RecID, 'x', 'x' FROM zrtRole WHERE Name = 'Read'"),
                   QStringLiteral("-UPDATE zrtRole SET ProjectPermission = 4, "
                                  "DefaultPropertyPermission = 4 WHERE Name = 'Read'"),
                   keep};
        QTest::newRow("a new role above his own")
            << QStringLiteral("roleManager")
            << QStringList {QStringLiteral(
                   "-INSERT INTO zrtRole (RecID, ScopeRecID, Name, ProjectPermission, "
                   "UserPermission, PropertyTypePermission, DefaultDomainPermission, "
                   "DefaultModelPermission, DefaultPropertyPermission) SELECT 'R-9', ScopeRecID, "
                   "'All', 4, 4, 4, 4, 4, 4 FROM zrtProject LIMIT 1")};
        QTest::newRow("a permission of a role")
            << QStringLiteral("roleManager")
            << QStringList {
                   QStringLiteral("-INSERT INTO zrtPropertyPermission (PropertyTypeRecID, "
                                  "ProjectVariantRecID, RoleRecID, Permission) SELECT t.RecID, "
                                  "'{other}', r.RecID, 4 FROM zrtPropertyType AS t, zrtRole AS r "
                                  "WHERE r.Name = 'Read'"),
                   keep};
        QTest::newRow("join a group")
            << QStringLiteral("manager")
            << QStringList {QStringLiteral("-INSERT INTO zrtLinkUserGroup (UserRecID, GroupRecID, "
                                           "IsDeleted) VALUES ('{self}', '{group}', 0)"),
                   keep};
        // Many steps are marked "?" since a DELETE or UPDATE that reaches no visible row may
        // succeed without effect. The last step has to work: it shows that the writer can change
        // the object in his own project.
        QTest::newRow("the other's objects")
            << QStringLiteral("writer")
            << QStringList {QStringLiteral("?UPDATE zrtObject SET Name = 'x' WHERE RecID = 'O-2'"),
                   QStringLiteral("?DELETE FROM zrtLinkModelObject WHERE ObjectRecID = 'O-2'"),
                   QStringLiteral("?DELETE FROM zrtGeoObject WHERE ObjectRecID = 'O-2'"),
                   QStringLiteral("?UPDATE zrtRepresentation SET JsonData = 'x'"),
                   QStringLiteral("?DELETE FROM zrtMaterial"),
                   QStringLiteral("-INSERT INTO zrtLinkModelObject (ModelRecID, ObjectRecID, "
                                  "OrderIndex) VALUES ('M-2', 'O-1', 1)"),
                   QStringLiteral("+UPDATE zrtObject SET Name = 'Mine' WHERE RecID = 'O-1'")};
        QTest::newRow("another's account")
            << QStringLiteral("writer")
            << QStringList {QStringLiteral("-CALL zrtKeepAccount('{manager}', NULL)"),
                   QStringLiteral("+CALL zrtKeepAccount('{self}', NULL)")};
        QTest::newRow("the sessions")
            << QStringLiteral("writer")
            << QStringList {QStringLiteral("-DELETE FROM zrtUserSession"),
                   QStringLiteral("?UPDATE zrtUserSession SET FinishedOn = NOW()")};
    }
    void escalationRoutesAreClosed()
    {
        QFETCH(QString, who);
        QFETCH(QStringList, steps);
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        // One user for each way in: a manager of users, a manager of roles, and a writer. All get
        // the reading role in the first project, and the writer the editing one as well; nobody
        // has anything in the second.
        QMap<QString, QUuid> users;
        users.insert(QStringLiteral("manager"),
            admin.createUser(QStringLiteral("manager@example.com"), 1, 2, 1));
        users.insert(QStringLiteral("roleManager"),
            admin.createUser(QStringLiteral("roles@example.com"), 1, 1, 3));
        users.insert(QStringLiteral("writer"),
            admin.createUser(QStringLiteral("writer@example.com"), 1, 1, 1));
        basic::ErrorCode result;
        domainRdbms::RoleData editing;
        editing.name = QStringLiteral("Edit");
        editing.permissions.setPermissions(2, 1, 1, 1, 1, 1);
        domainRdbms::RoleData reading;
        reading.name = QStringLiteral("Read");
        reading.permissions.setPermissions(1, 1, 1, 1, 1, 1);
        const QUuid edit = admin.model.createRole(result, editing);
        const QUuid read = admin.model.createRole(result, reading);
        const auto own = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        const auto other = admin.model.createProject(
            result, QStringLiteral("P-2"), QStringLiteral("Tunnel"), QString());
        admin.model.addUserRole(
            result, users.value(QStringLiteral("writer")), edit, own.variantRecId);
        QCOMPARE(result.code, 1);
        for (const QUuid& user : qAsConst(users)) {
            admin.model.addUserRole(result, user, read, own.variantRecId);
            QCOMPARE(result.code, 1);
        }
        domainRdbms::GroupData leads;
        leads.name = QStringLiteral("Leads");
        const QUuid group
            = admin.model.createGroup(result, leads, admin.model.getCurrentUser()->ScopeRecID);
        // The group holds the project administrator's role in the other project. Joining it would
        // be the shortest way there, which one of the routes tries.
        const QUuid projectAdmin
            = admin.model.getSchema()->selectRoleRecID(QStringLiteral("Project Admin (Default)"),
                admin.model.getCurrentUser()->ScopeRecID, true);
        admin.model.addUserRole(result, group, projectAdmin, other.variantRecId);
        QCOMPARE(result.code, 1);
        QVERIFY(admin.database.run(QStringLiteral(
            "INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, Origin) SELECT "
            "ScopeRecID, 'Note', 'String', 'Geometry', 4 FROM zrtProject LIMIT 1")));
        // Gives both projects a model and an object under fixed identifiers, so that the steps can
        // name them. The geometry, its representation, the material and the value belong to the
        // second project alone: those are what must stay.
        for (const QString& row : {
                 QStringLiteral("INSERT INTO zrtModel (RecID, ProjectVariantRecID, DomainRecID, "
                                "ModelID) VALUES ('M-1', '%1', 'geometry', 'M-1'), ('M-2', '%2', "
                                "'geometry', 'M-2')")
                     .arg(recIdText(own.variantRecId), recIdText(other.variantRecId)),
                 QStringLiteral("INSERT INTO zrtObject (RecID, ObjectTypeRecID, ObjectID, Name) "
                                "VALUES ('O-1', 'container', 'o1', 'One'), ('O-2', 'container', "
                                "'o2', 'Two')"),
                 QStringLiteral("INSERT INTO zrtLinkModelObject (ModelRecID, ObjectRecID, "
                                "OrderIndex) VALUES ('M-1', 'O-1', 1), ('M-2', 'O-2', 1)"),
                 QStringLiteral("INSERT INTO zrtMaterial (RecID, MaterialID, Name, Data, "
                                "IsDeleted) VALUES ('C-2', 'concrete', 'Concrete', 'd', 0)"),
                 QStringLiteral("INSERT INTO zrtRepresentation (RecID, MaterialRecID, JsonData) "
                                "VALUES ('D-2', 'C-2', 'kept')"),
                 QStringLiteral("INSERT INTO zrtGeoObject (ObjectRecID, RepresentationRecID, LOD, "
                                "Transformation) VALUES ('O-2', 'D-2', 0, 'T')"),
                 QStringLiteral("INSERT INTO zrtProperty (PropertyTypeRecID, ObjectID, "
                                "ProjectVariantRecID, DomainRecID, StringValue) SELECT RecID, "
                                "'o2', '%1', 'geometry', 'kept' FROM zrtPropertyType")
                     .arg(recIdText(other.variantRecId)),
             })
            QVERIFY2(admin.database.run(row), qPrintable(row));
        admin.model.logout();
        // The sessions are counted after the logout, so no later login of the test changes the
        // number.
        const int sessions = admin.database.count(QStringLiteral("zrtUserSession"));
        QVERIFY(sessions > 0);
        // Condenses all that a route could change into one line of text: the roles' levels,
        // permissions, group links, the other project's object and geometry, and the ends of
        // sessions. Comparing it before and after also catches a step marked "?" that ran and did
        // something.
        const QString fingerprint = QStringLiteral(
            "SELECT CONCAT_WS('|', (SELECT GROUP_CONCAT(CONCAT_WS(',', Name, ProjectPermission, "
            "DefaultPropertyPermission) ORDER BY Name) FROM zrtRole), (SELECT COUNT(*) FROM "
            "zrtPropertyPermission), (SELECT COUNT(*) FROM zrtLinkUserGroup), (SELECT Name FROM "
            "zrtObject WHERE RecID = 'O-2'), (SELECT COUNT(*) FROM zrtLinkModelObject WHERE "
            "ModelRecID = 'M-2'), (SELECT COUNT(*) FROM zrtGeoObject), (SELECT JsonData FROM "
            "zrtRepresentation), (SELECT COUNT(*) FROM zrtMaterial), (SELECT "
            "GROUP_CONCAT(FinishedOn) FROM zrtUserSession))");
        const QString before = admin.database.value(fingerprint).toString();
        const QUuid self = users.value(who);
        {
            OwnConnection sql(admin.database, self);
            QVERIFY(sql.isOpen());
            for (QString step : qAsConst(steps)) {
                // The sign is cut off before the placeholders are filled in. For "?" neither check
                // applies, and the outcome is judged by the comparison at the end.
                const QChar expected = step.at(0);
                step = step.mid(1)
                           .replace(QLatin1String("{self}"), recIdText(self))
                           .replace(QLatin1String("{other}"), recIdText(other.variantRecId))
                           .replace(QLatin1String("{group}"), recIdText(group))
                           .replace(QLatin1String("{manager}"),
                               recIdText(users.value(QStringLiteral("manager"))));
                const bool ran = sql.runs(step);
                if (expected == QLatin1Char('+'))
                    QVERIFY2(ran, qPrintable(step + QStringLiteral(": ") + sql.lastError()));
                else if (expected == QLatin1Char('-'))
                    QVERIFY2(!ran, qPrintable(step));
            }
        }
        // A new connection holds what the account was given meanwhile: the other project's
        // values it neither sees nor changes.
        OwnConnection sql(admin.database, self);
        // Opened after the steps, so that rights given to the account in the meantime would be in
        // force. The other project's value must still be invisible.
        QCOMPARE(sql.value(QStringLiteral("SELECT COUNT(*) FROM zrtProperty WHERE "
                                          "ProjectVariantRecID = '%1'")
                               .arg(recIdText(other.variantRecId)))
                     .toInt(),
            0);
        // The result is ignored on purpose, as the update may run and reach nothing. The count of
        // 'kept' at the end tells whether the value stayed.
        sql.runs(QStringLiteral("UPDATE zrtProperty SET StringValue = 'taken' WHERE "
                                "ProjectVariantRecID = '%1'")
                     .arg(recIdText(other.variantRecId)));
        sql.runs(QStringLiteral("UPDATE zrtProject SET Name = 'Taken' WHERE RecID = '%1'")
                     .arg(recIdText(other.projectRecId)));
        QCOMPARE(admin.database.count(QStringLiteral("zrtProject WHERE Name = 'Taken'")), 0);
        QVERIFY(!sql.runs(QStringLiteral(
            "INSERT INTO %1 (PropertyTypeRecID, ObjectID, ProjectVariantRecID, DomainRecID, "
            "StringValue, CreatedBy, UpdatedBy) SELECT RecID, 'o9', '%2', 'geometry', 'taken', "
            "ID, ID FROM zrtPropertyType, zrtUser WHERE zrtUser.RecID = '%3'")
                              .arg(QLatin1String(ServerAccounts::NewValuesView),
                                  recIdText(other.variantRecId), recIdText(self))));
        // The text is the same as before all the steps, the number of sessions too, and the value
        // of the other project is still there.
        QCOMPARE(admin.database.value(fingerprint).toString(), before);
        QCOMPARE(admin.database.count(QStringLiteral("zrtUserSession")), sessions);
        QCOMPARE(admin.database.count(QStringLiteral("zrtProperty WHERE StringValue = 'kept'")), 1);
    }

    // A user manager changes a role, but raises none of its levels above his own, in the
    // program as over SQL.
    void aRoleIsRaisedNoHigherThanItsEditorsRights()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("manager@example.com");
        // His project and user levels are 2. He may therefore raise a role to 2, while level 4 is
        // beyond him.
        QVERIFY(!admin.createUser(id, 2, 2, 1).isNull());
        basic::ErrorCode result;
        domainRdbms::RoleData reading;
        reading.name = QStringLiteral("Read");
        reading.permissions.setPermissions(1, 1, 1, 1, 1, 1);
        QVERIFY(!admin.model.createRole(result, reading).isNull());
        QVERIFY(admin.loginAs(id));
        domainRdbms::RoleData changed = reading;
        // One level above his own is enough for the whole change to be refused with -4. The change
        // after it raises several levels, none beyond 2, and passes.
        changed.permissions.setPermissions(4, 1, 1, 1, 1, 1);
        admin.model.updateRole(result, changed);
        QCOMPARE(result.code, -4);
        changed.permissions.setPermissions(2, 2, 1, 2, 2, 2);
        changed.description = QStringLiteral("Reads and writes");
        admin.model.updateRole(result, changed);
        QCOMPARE(result.code, 1);
        QCOMPARE(admin.database.count(QStringLiteral("zrtRole WHERE Name = 'Read' AND "
                                                     "ProjectPermission = 2")),
            1);
    }

    // A role given to a user whose save is open meanwhile leaves the rights he saves with as
    // they are: the change waits for nothing.
    void aRoleChangeWaitsForNoSave()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        WriterInAProject made;
        QVERIFY(made.make(admin, 2));
        const QString& id = made.id;
        const QUuid& writer = made.writer;
        const QUuid& edit = made.role;
        const auto& own = made.project;
        basic::ErrorCode result;
        const auto other = admin.model.createProject(
            result, QStringLiteral("P-2"), QStringLiteral("Tunnel"), QString());
        QCOMPARE(result.code, 1);
        QVERIFY(admin.database.run(QStringLiteral(
            "INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, Origin) SELECT "
            "ScopeRecID, 'Note', 'String', 'Geometry', 4 FROM zrtProject LIMIT 1")));
        // The writer's own program, in the middle of a save.
        QVERIFY(admin.loginAs(id));
        // Opens a transaction on the writer's own connection and leaves it open across the next
        // steps, as a long save would.
        QVERIFY(admin.model.getTransactionHandler()->beginTransaction(result));
        {
            // The insert checks the writer's right and so reads it within the open transaction.
            // Were the row of the right locked by that, the change below would have to wait for
            // the save.
            QSqlQuery insert(admin.model.connection());
            QVERIFY2(insert.exec(QStringLiteral(
                         "INSERT INTO %1 (PropertyTypeRecID, ObjectID, ProjectVariantRecID, "
                         "DomainRecID, StringValue, CreatedBy, UpdatedBy) SELECT RecID, 'o1', "
                         "'%2', 'geometry', 'v', '%3', '%3' FROM zrtPropertyType")
                                     .arg(QLatin1String(ServerAccounts::NewValuesView),
                                         recIdText(own.variantRecId), id)),
                qPrintable(insert.lastError().text()));
        }
        // Meanwhile he is given a role in another project.
        QVERIFY(admin.database.run(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 2")));
        // The lock wait on the administrative connection was just limited to 2 seconds. A blocked
        // insert would thus fail instead of hanging, and one that took over 1.5 seconds would
        // still be noticed.
        QElapsedTimer timer;
        timer.start();
        QVERIFY(admin.database.run(
            QStringLiteral("INSERT INTO zrtLinkProjectUserRole (ProjectVariantRecID, UserRecID, "
                           "RoleRecID) VALUES ('%1', '%2', '%3')")
                .arg(recIdText(other.variantRecId), recIdText(writer), recIdText(edit))));
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
        // The save itself must also survive the change. Afterwards the writer has two rows of
        // rights, one for each project in which he now holds the role.
        QVERIFY(admin.model.getTransactionHandler()->commitTransaction(result));
        QCOMPARE(admin.database.count(
                     QStringLiteral("zrtWriteRight WHERE UserRecID = '%1'").arg(recIdText(writer))),
            2);
    }

    // A role lets a user write in its project only, and the rows he writes carry his own ID,
    // whatever he puts into them.
    void aWriterOfOneProjectWritesNoOther()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("writer@example.com");
        const QUuid writer = admin.createUser(id, 1, 1, 1);
        basic::ErrorCode result;
        domainRdbms::RoleData editing;
        editing.name = QStringLiteral("Edit");
        editing.permissions.setPermissions(2, 1, 1, 1, 1, 2);
        domainRdbms::RoleData reading;
        reading.name = QStringLiteral("Read");
        reading.permissions.setPermissions(1, 1, 1, 1, 1, 1);
        const QUuid edit = admin.model.createRole(result, editing);
        const QUuid read = admin.model.createRole(result, reading);
        const auto own = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        const auto other = admin.model.createProject(
            result, QStringLiteral("P-2"), QStringLiteral("Tunnel"), QString());
        // He may write in the first project and read in the second. The second therefore is
        // visible to him, and the refusals below come from the rules for writing and not from
        // hidden rows.
        admin.model.addUserRole(result, writer, edit, own.variantRecId);
        QCOMPARE(result.code, 1);
        admin.model.addUserRole(result, writer, read, other.variantRecId);
        QCOMPARE(result.code, 1);
        admin.model.logout();
        // The three places are the row's identifier, the variant and the user named as the last
        // writer. The creator is always given as the administrator, which the server has to
        // replace by the writer's own ID.
        const QString model = QStringLiteral(
            "INSERT INTO zrtModel (RecID, ProjectVariantRecID, DomainRecID, ModelID, CreatedBy, "
            "UpdatedBy) VALUES ('%1', '%2', (SELECT RecID FROM zrtDomain LIMIT 1), 'M', "
            "'admin@example.com', '%3')");
        QVERIFY(admin.database.run(model.arg(QStringLiteral("theirs"),
            recIdText(other.variantRecId), QStringLiteral("admin@example.com"))));

        OwnConnection sql(admin.database, writer);
        QVERIFY(sql.isOpen());
        QVERIFY2(sql.runs(model.arg(QStringLiteral("mine"), recIdText(own.variantRecId),
                     QStringLiteral("admin@example.com"))),
            qPrintable(sql.lastError()));
        QCOMPARE(admin.database.value(QStringLiteral("SELECT UpdatedBy FROM zrtModel WHERE RecID = "
                                                     "'mine'")),
            QVariant(id));
        QVERIFY(!sql.runs(model.arg(QStringLiteral("planted"), recIdText(other.variantRecId), id)));
        QVERIFY(!sql.runs(QStringLiteral("UPDATE zrtModel SET Name = 'x' WHERE RecID = 'theirs'")));
        // Moving his own model into the other project would be a way of writing there, so the rule
        // must look at the new variant as well as at the old one.
        QVERIFY(!sql.runs(QStringLiteral("UPDATE zrtModel SET ProjectVariantRecID = '%1' WHERE "
                                         "RecID = 'mine'")
                              .arg(recIdText(other.variantRecId))));
        QVERIFY(!sql.runs(QStringLiteral("DELETE FROM zrtModel WHERE RecID = 'theirs'")));
        // The other project's model is still there and still has no name, after an update and a
        // deletion that both tried to reach it.
        QCOMPARE(admin.database.count(QStringLiteral("zrtModel WHERE RecID = 'theirs' AND Name IS "
                                                     "NULL")),
            1);
        QVERIFY(sql.runs(QStringLiteral("UPDATE zrtModel SET Name = 'Mine' WHERE RecID = 'mine'")));

        // The values of the other project stay as they are.
        QVERIFY(admin.database.run(QStringLiteral(
            "INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, Origin) SELECT "
            "ScopeRecID, 'Note', 'String', 'Geometry', 4 FROM zrtProject LIMIT 1")));
        const QString value = QStringLiteral(
            "INSERT INTO zrtProperty (PropertyTypeRecID, ObjectID, ProjectVariantRecID, "
            "DomainRecID, StringValue) SELECT RecID, 'o1', '%1', (SELECT RecID FROM zrtDomain "
            "LIMIT 1), 'kept' FROM zrtPropertyType WHERE Name = 'Note'");
        QVERIFY(admin.database.run(value.arg(recIdText(other.variantRecId))));
        QVERIFY(admin.database.run(value.arg(recIdText(own.variantRecId))));
        const QString change = QStringLiteral(
            "UPDATE zrtProperty SET StringValue = 'changed', UpdatedBy = 'admin@example.com' "
            "WHERE ProjectVariantRecID = '%1'");
        QVERIFY(!sql.runs(change.arg(recIdText(other.variantRecId))));
        QVERIFY(!sql.runs(QStringLiteral("DELETE FROM zrtProperty WHERE ProjectVariantRecID = '%1'")
                              .arg(recIdText(other.variantRecId))));
        QVERIFY2(sql.runs(change.arg(recIdText(own.variantRecId))), qPrintable(sql.lastError()));
        // One value of each project was stored as 'kept'. The writer changed that of his own, so
        // one is left, and the changed row carries his ID although the statement named the
        // administrator.
        QCOMPARE(admin.database.count(QStringLiteral("zrtProperty WHERE StringValue = 'kept'")), 1);
        QCOMPARE(admin.database.count(QStringLiteral("zrtProperty WHERE StringValue = 'changed' "
                                                     "AND UpdatedBy = '%1'")
                                          .arg(id)),
            1);
        // Who made a row, and when, stays.
        const QString made = QStringLiteral("SELECT CONCAT_WS('|', CreatedBy, CreatedOn) FROM "
                                            "zrtProperty WHERE ProjectVariantRecID = '%1'")
                                 .arg(recIdText(own.variantRecId));
        // Creator and time of creation as one text. The update that forges both succeeds, as it is
        // a permitted write, but the two columns keep their values.
        const QString before = admin.database.value(made).toString();
        QVERIFY(sql.runs(QStringLiteral("UPDATE zrtProperty SET CreatedBy = 'admin@example.com', "
                                        "CreatedOn = '2001-01-01' WHERE ProjectVariantRecID = '%1'")
                             .arg(recIdText(own.variantRecId))));
        QVERIFY(sql.runs(QStringLiteral("UPDATE zrtModel SET CreatedBy = 'admin@example.com', "
                                        "CreatedOn = '2001-01-01' WHERE RecID = 'mine'")));
        QCOMPARE(admin.database.value(made).toString(), before);
        QCOMPARE(
            admin.database.count(QStringLiteral("zrtModel WHERE CreatedBy = '%1'").arg(id)), 1);
    }

    // The server writes the times of a row itself: a writer who sends his own, inserting a
    // value through the view, a model, or changing either, has the server's time stored, on
    // a new database and on one the previous version's accounts left.
    void theServerWritesTheStamps_data()
    {
        QTest::addColumn<bool>("migrated");
        QTest::newRow("new") << false;
        QTest::newRow("migrated") << true;
    }
    void theServerWritesTheStamps()
    {
        QFETCH(bool, migrated);
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        WriterInAProject made;
        QVERIFY(made.make(admin, 2));
        const QString& id = made.id;
        const QUuid& writer = made.writer;
        const auto& project = made.project;
        QVERIFY(admin.database.run(QStringLiteral(
            "INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, Origin) VALUES "
            "('%1', 'Note', 'xs:string', 'Geometry', 4)")
                                       .arg(admin.scope())));
        if (migrated) {
            QVERIFY(admin.database.run(QStringLiteral("CREATE OR REPLACE FUNCTION "
                                                      "zrtAccountsVersion() RETURNS INT "
                                                      "DETERMINISTIC RETURN 9")));
            // Takes the trigger away that writes the times of a new value. The reopening has to
            // put it back, or the first statement below would store the forged time.
            QVERIFY(admin.database.run(QStringLiteral("DROP TRIGGER zrtPropertyStampsInsert")));
            QVERIFY(admin.reopen(true));
        }
        admin.model.logout();
        const QString variant = recIdText(project.variantRecId);
        // A time long past, so that a stored copy of it shows in the check of the year below.
        const QString forged = QStringLiteral("'2001-01-01 00:00:00'");
        OwnConnection sql(admin.database, writer);
        QVERIFY(sql.isOpen());
        // The order matters: the second and the fourth statement change the rows that the first
        // and the third inserted. Each sends the forged time for what it writes, once through the
        // view for new values and then on the tables.
        const QStringList statements {
            QStringLiteral("INSERT INTO %1 (PropertyTypeRecID, ObjectID, ProjectVariantRecID, "
                           "DomainRecID, StringValue, CreatedOn, CreatedBy, UpdatedOn, UpdatedBy) "
                           "SELECT RecID, 'o1', '%2', (SELECT RecID FROM zrtDomain LIMIT 1), "
                           "'new', %3, '%4', %3, '%4' FROM zrtPropertyType WHERE Name = 'Note'")
                .arg(QLatin1String(ServerAccounts::NewValuesView), variant, forged, id),
            QStringLiteral("UPDATE zrtProperty SET StringValue = 'changed', UpdatedOn = %1 WHERE "
                           "ProjectVariantRecID = '%2'")
                .arg(forged, variant),
            QStringLiteral("INSERT INTO zrtModel (RecID, ProjectVariantRecID, DomainRecID, "
                           "ModelID, CreatedOn, CreatedBy, UpdatedOn, UpdatedBy) VALUES ('m1', "
                           "'%1', (SELECT RecID FROM zrtDomain LIMIT 1), 'M', %2, '%3', %2, '%3')")
                .arg(variant, forged, id),
            QStringLiteral("UPDATE zrtModel SET Name = 'Mine', UpdatedOn = %1 WHERE RecID = 'm1'")
                .arg(forged)};
        // Both tables are checked after each statement, so the failure names the statement that
        // let the time through.
        for (const QString& statement : statements) {
            QVERIFY2(sql.runs(statement), qPrintable(sql.lastError()));
            for (const char* table : {"zrtProperty", "zrtModel"})
                QVERIFY2(admin.database.count(QStringLiteral("%1 WHERE YEAR(CreatedOn) < 2020 OR "
                                                             "YEAR(UpdatedOn) < 2020")
                                                  .arg(QLatin1String(table)))
                        == 0,
                    qPrintable(statement));
        }
        // Beyond not being forged the times have to be plausible: created within the last hour and
        // not updated before that.
        QCOMPARE(admin.database.count(
                     QStringLiteral("zrtProperty WHERE StringValue = 'changed' AND UpdatedOn >= "
                                    "CreatedOn AND CreatedOn > NOW() - INTERVAL 1 HOUR")),
            1);
    }

    // A new value goes only into a variant where its writer may write, as the rights stand
    // at the moment (a role lowered or taken away ends the right at once), and carries the
    // writer's own ID.
    void newValuesGoWhereTheWriterMayWrite()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("writer@example.com");
        const QUuid writer = admin.createUser(id, 1, 1, 1);
        // Global project permission 2 without a role: writes in no variant.
        const QUuid typist = admin.createUser(QStringLiteral("typist@example.com"), 2, 1, 1);
        basic::ErrorCode result;
        domainRdbms::RoleData editing;
        editing.name = QStringLiteral("Edit");
        editing.permissions.setPermissions(2, 1, 1, 1, 1, 2);
        const QUuid edit = admin.model.createRole(result, editing);
        const auto own = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        const auto other = admin.model.createProject(
            result, QStringLiteral("P-2"), QStringLiteral("Tunnel"), QString());
        admin.model.addUserRole(result, writer, edit, own.variantRecId);
        QCOMPARE(result.code, 1);
        QVERIFY(admin.database.run(QStringLiteral(
            "INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, Origin) SELECT "
            "ScopeRecID, 'Note', 'String', 'Geometry', 4 FROM zrtProject LIMIT 1")));
        admin.model.logout();
        const QString view = QLatin1String(ServerAccounts::NewValuesView);
        // Builds the insert for an object's name, a variant, the table or view to write to, and
        // the user it names as author. The attempts below differ in one of these at a time from
        // the first, which must succeed.
        const auto value = [&](const char* object, const QUuid& variant, const QString& table,
                               const QString& author) {
            return QStringLiteral(
                "INSERT INTO %3 (PropertyTypeRecID, ObjectID, ProjectVariantRecID, DomainRecID, "
                "StringValue, CreatedBy, UpdatedBy) SELECT RecID, '%1', '%2', (SELECT RecID FROM "
                "zrtDomain LIMIT 1), 'v', '%4', '%4' FROM zrtPropertyType WHERE Name = 'Note'")
                .arg(QLatin1String(object), recIdText(variant), table, author);
        };
        {
            OwnConnection sql(admin.database, writer);
            QVERIFY(sql.isOpen());
            QVERIFY2(
                sql.runs(value("o1", own.variantRecId, view, id)), qPrintable(sql.lastError()));
            // In turn: a project where he has no role, a variant that does not exist, the table
            // itself instead of the view, and a value in the administrator's name. All four are
            // refused.
            QVERIFY(!sql.runs(value("o2", other.variantRecId, view, id)));
            QVERIFY(!sql.runs(value("o3", QUuid::createUuid(), view, id)));
            QVERIFY(!sql.runs(value("o4", own.variantRecId, QStringLiteral("zrtProperty"), id)));
            QVERIFY(!sql.runs(value("o5", own.variantRecId, view, QLatin1String(AdminId))));
        }
        {
            OwnConnection global(admin.database, typist);
            QVERIFY(global.isOpen());
            QVERIFY(!global.runs(
                value("o6", other.variantRecId, view, QStringLiteral("typist@example.com"))));
        }
        QCOMPARE(admin.database.count(QStringLiteral("zrtProperty WHERE ObjectID = 'o1' AND "
                                                     "CreatedBy = '%1' AND UpdatedBy = '%1'")
                                          .arg(id)),
            1);
        // Of six attempts one value was stored, the writer's first, so none of the refused ones
        // left a row behind.
        QCOMPARE(admin.database.count(QStringLiteral("zrtProperty")), 1);

        // The role lowered to reading values, then given again and its link taken away.
        QVERIFY(admin.database.run(QStringLiteral("UPDATE zrtRole SET DefaultPropertyPermission = "
                                                  "1 WHERE RecID = '%1'")
                                       .arg(recIdText(edit))));
        {
            // The role's level for values was lowered to 1 directly in the table. The writer's
            // next insert is refused, though nobody renewed his account in between.
            OwnConnection sql(admin.database, writer);
            QVERIFY(!sql.runs(value("o7", own.variantRecId, view, id)));
        }
        QVERIFY(admin.database.run(QStringLiteral("UPDATE zrtRole SET DefaultPropertyPermission = "
                                                  "2 WHERE RecID = '%1'")
                                       .arg(recIdText(edit))));
        {
            OwnConnection sql(admin.database, writer);
            QVERIFY2(
                sql.runs(value("o8", own.variantRecId, view, id)), qPrintable(sql.lastError()));
            QVERIFY(admin.database.run(QStringLiteral("UPDATE zrtLinkProjectUserRole SET "
                                                      "IsDeleted = 1 WHERE UserRecID = '%1'")
                                           .arg(recIdText(writer))));
            // The connection was opened and used while the right still stood. The insert is
            // refused nonetheless, so the right is looked up at each insert and not held by the
            // connection.
            QVERIFY(!sql.runs(value("o9", own.variantRecId, view, id)));
        }
        QCOMPARE(admin.database.count(QStringLiteral("zrtProperty")), 2);
    }

    // A writing role given to a group lets its members write new values in that variant, as
    // long as they belong to the group.
    void groupMembersWriteThroughTheGroupsRole()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QString id = QStringLiteral("member@example.com");
        const QUuid member = admin.createUser(id, 1, 1, 1);
        basic::ErrorCode result;
        domainRdbms::GroupData team;
        team.name = QStringLiteral("Team");
        const QUuid group
            = admin.model.createGroup(result, team, admin.model.getCurrentUser()->ScopeRecID);
        QCOMPARE(result.code, 1);
        domainRdbms::RoleData editing;
        editing.name = QStringLiteral("Edit");
        editing.permissions.setPermissions(2, 1, 1, 1, 1, 2);
        const QUuid edit = admin.model.createRole(result, editing);
        const auto own = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        const auto other = admin.model.createProject(
            result, QStringLiteral("P-2"), QStringLiteral("Tunnel"), QString());
        // The role goes to the group and not to the user, and he joins it afterwards. His right to
        // write has to come about through the membership.
        admin.model.addUserRole(result, group, edit, own.variantRecId);
        QCOMPARE(result.code, 1);
        admin.model.addUserToGroup(result, member, group);
        QCOMPARE(result.code, 1);
        QVERIFY(admin.database.run(QStringLiteral(
            "INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, Origin) SELECT "
            "ScopeRecID, 'Note', 'String', 'Geometry', 4 FROM zrtProject LIMIT 1")));
        const auto value = [&](const char* object, const QUuid& variant) {
            return QStringLiteral(
                "INSERT INTO %3 (PropertyTypeRecID, ObjectID, ProjectVariantRecID, DomainRecID, "
                "StringValue, CreatedBy, UpdatedBy) SELECT RecID, '%1', '%2', (SELECT RecID FROM "
                "zrtDomain LIMIT 1), 'v', '%4', '%4' FROM zrtPropertyType WHERE Name = 'Note'")
                .arg(QLatin1String(object), recIdText(variant),
                    QLatin1String(ServerAccounts::NewValuesView), id);
        };
        {
            OwnConnection sql(admin.database, member);
            QVERIFY(sql.isOpen());
            QVERIFY2(sql.runs(value("g1", own.variantRecId)), qPrintable(sql.lastError()));
            QVERIFY(!sql.runs(value("g2", other.variantRecId)));
        }
        // Leaving the group takes the right away again: the same kind of insert that worked above
        // is refused, and one stored value remains.
        admin.model.removeUserFromGroup(result, member, group);
        QCOMPARE(result.code, 1);
        {
            OwnConnection sql(admin.database, member);
            QVERIFY(!sql.runs(value("g3", own.variantRecId)));
        }
        QCOMPARE(admin.database.count(QStringLiteral("zrtProperty")), 1);
    }

    // Who puts a user into a group gives him the group's roles: the program refuses it, before
    // the server does, unless the manager may give each of them himself.
    void aManagerJoinsOnlyGroupsWhoseRolesHeMayGive_data()
    {
        // The columns are the role the group holds, whether it holds it in the project where the
        // manager has no role, and the code that both attempts to join are expected to give.
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("otherProject");
        QTest::addColumn<int>("code");
        QTest::newRow("project admin elsewhere")
            << QStringLiteral("Project Admin (Default)") << true << -4;
        QTest::newRow("project admin in his own")
            << QStringLiteral("Project Admin (Default)") << false << -4;
        QTest::newRow("a role within his rights") << QStringLiteral("Read") << false << 1;
        // A global permission gives no right in a variant.
        QTest::newRow("a role he holds in another project") << QStringLiteral("Read") << true << -4;
    }
    void aManagerJoinsOnlyGroupsWhoseRolesHeMayGive()
    {
        QFETCH(QString, role);
        QFETCH(bool, otherProject);
        QFETCH(int, code);
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        ManagerOfOneProject scene;
        QVERIFY(scene.make(admin));
        const QString& id = scene.id;
        const QUuid& manager = scene.manager;
        const QUuid& member = scene.member;
        const auto& own = scene.own;
        const auto& other = scene.other;
        basic::ErrorCode result;
        domainRdbms::GroupData leads;
        leads.name = QStringLiteral("Leads");
        const QUuid group
            = admin.model.createGroup(result, leads, admin.model.getCurrentUser()->ScopeRecID);
        QCOMPARE(result.code, 1);
        const QUuid given = admin.model.getSchema()->selectRoleRecID(
            role, admin.model.getCurrentUser()->ScopeRecID, true);
        // The administrator gives the role to the group while he is logged in, so the obstacle for
        // the manager is the joining and not the role itself.
        admin.model.addUserRole(
            result, group, given, otherProject ? other.variantRecId : own.variantRecId);
        QCOMPARE(result.code, 1);
        QVERIFY(admin.loginAs(id));
        // Once for himself and once for a user he manages: the limit is the same whether he gains
        // the rights or hands them on.
        for (const QUuid& joining : {manager, member}) {
            admin.model.addUserToGroup(result, joining, group);
            QCOMPARE(result.code, code);
        }
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        // Two links when joining was allowed, none when it was refused. The number shows that a
        // refusal is not followed by a stored link.
        QCOMPARE(admin.database.count(QStringLiteral("zrtLinkUserGroup")), code > 0 ? 2 : 0);
    }

    // Who gives a role gives its levels: the program refuses a role above the manager's own
    // rights in its variant, before the server does and with its own message, whether the
    // link is new or taken up again.
    void aManagerGivesOnlyRolesWithinHisRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("otherProject");
        QTest::addColumn<bool>("takenUp");
        QTest::addColumn<int>("code");
        const QString projectAdmin = QStringLiteral("Project Admin (Default)");
        QTest::newRow("project admin elsewhere") << projectAdmin << true << false << -4;
        QTest::newRow("project admin in his own") << projectAdmin << false << false << -4;
        QTest::newRow("project admin taken up again") << projectAdmin << false << true << -4;
        QTest::newRow("a role within his rights") << QStringLiteral("Read") << false << false << 1;
        // A global permission gives no right in a variant.
        QTest::newRow("a role he holds in another project")
            << QStringLiteral("Read") << true << false << -4;
        QTest::newRow("a role within his rights taken up again")
            << QStringLiteral("Read") << false << true << 1;
    }
    void aManagerGivesOnlyRolesWithinHisRights()
    {
        QFETCH(QString, role);
        QFETCH(bool, otherProject);
        QFETCH(bool, takenUp);
        QFETCH(int, code);
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        ManagerOfOneProject scene;
        QVERIFY(scene.make(admin));
        const QString& id = scene.id;
        const QUuid& member = scene.member;
        const auto& own = scene.own;
        const auto& other = scene.other;
        basic::ErrorCode result;
        const QUuid given = admin.model.getSchema()->selectRoleRecID(
            role, admin.model.getCurrentUser()->ScopeRecID, true);
        const QUuid variant = otherProject ? other.variantRecId : own.variantRecId;
        // Gives the role and takes it back as administrator, which leaves a link marked deleted.
        // The manager's call then has to revive this link, a path of its own that must ask the
        // same question about his rights.
        if (takenUp) {
            admin.model.addUserRole(result, member, given, variant);
            QCOMPARE(result.code, 1);
            admin.model.removeUserRole(result, member, given, variant);
            QCOMPARE(result.code, 1);
        }
        QVERIFY(admin.loginAs(id));
        admin.model.addUserRole(result, member, given, variant);
        QCOMPARE(result.code, code);
        // The program's own words are expected, so the refusal came before the statement reached
        // the server.
        if (code < 0)
            QCOMPARE(result.message(),
                QStringLiteral(
                    "No permissions to give this role: it holds rights above your own."));
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        // Counts the links in force only, as the case of a link taken up again leaves a deleted
        // one behind when it is refused.
        QCOMPARE(admin.database.count(QStringLiteral("zrtLinkProjectUserRole WHERE UserRecID = "
                                                     "'%1' AND IsDeleted = 0")
                                          .arg(recIdText(member))),
            code > 0 ? 1 : 0);
    }

    // Projects, variants and property types are created, renamed and deleted over SQL by who
    // may do so in the program only: a writer of one project renames that one alone.
    void projectsAndTypesFollowTheRoles()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QUuid writer = admin.createUser(QStringLiteral("writer@example.com"), 1, 1, 1);
        basic::ErrorCode result;
        domainRdbms::RoleData editing;
        editing.name = QStringLiteral("Edit");
        // Project level 2 and property type level 2, the rest 1: he may rename the project and its
        // types, but creating and deleting need higher levels.
        editing.permissions.setPermissions(2, 1, 2, 1, 1, 1);
        domainRdbms::RoleData reading;
        reading.name = QStringLiteral("Read");
        reading.permissions.setPermissions(1, 1, 1, 1, 1, 1);
        const QUuid edit = admin.model.createRole(result, editing);
        const QUuid read = admin.model.createRole(result, reading);
        const auto own = admin.model.createProject(
            result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        const auto other = admin.model.createProject(
            result, QStringLiteral("P-2"), QStringLiteral("Tunnel"), QString());
        admin.model.addUserRole(result, writer, edit, own.variantRecId);
        admin.model.addUserRole(result, writer, read, other.variantRecId);
        QCOMPARE(result.code, 1);
        // Creates a type while logged in to each project, so one belongs to the writer's project
        // and the other does not. The project is left before the next is entered.
        for (const char* project : {"P-1", "P-2"}) {
            admin.model.projectLogin(result, QLatin1String(project), 1);
            admin.model.createPropertyType(result, QStringLiteral("Type-") + QLatin1String(project),
                model::DataTypeString, QString(), model::DomainGeometry, true);
            QCOMPARE(result.code, 1);
            admin.model.projectLogout(result);
        }
        admin.model.logout();
        const QString mine = recIdText(own.projectRecId);
        const QString theirs = recIdText(other.projectRecId);
        const QString scope = admin.database
                                  .value(QStringLiteral("SELECT ScopeRecID FROM zrtProject WHERE "
                                                        "RecID = '%1'")
                                             .arg(mine))
                                  .toString();
        struct Case
        {
            // The refused statements stand before the allowed ones. They name the projects and
            // types as they were made, and the last three rename them.
            QString statement;
            bool allowed;
        };
        const QList<Case> cases {
            {QStringLiteral("UPDATE zrtProject SET Name = 'x' WHERE RecID = '%1'").arg(theirs),
                false},
            {QStringLiteral("UPDATE zrtProject SET IsDeleted = 1 WHERE RecID = '%1'").arg(mine),
                false},
            {QStringLiteral("UPDATE zrtProject SET ScopeRecID = 'elsewhere' WHERE RecID = '%1'")
                    .arg(mine),
                false},
            {QStringLiteral("INSERT INTO zrtProject (RecID, ScopeRecID, Name, CreatedBy, "
                            "UpdatedBy) VALUES ('new', '%1', 'New', 'x', 'x')")
                    .arg(scope),
                false},
            {QStringLiteral("UPDATE zrtProjectVariant SET Name = 'x' WHERE ProjectRecID = '%1'")
                    .arg(theirs),
                false},
            {QStringLiteral("UPDATE zrtProjectVariant SET ProjectRecID = '%1' WHERE ProjectRecID "
                            "= '%2'")
                    .arg(theirs, mine),
                false},
            {QStringLiteral("INSERT INTO zrtProjectVariant (RecID, ProjectRecID, ClientProjectID, "
                            "VariantNumber, Name, CreatedBy, UpdatedBy) VALUES ('new', '%1', "
                            "'P-1', 2, 'New', 'x', 'x')")
                    .arg(mine),
                false},
            {QStringLiteral("DELETE FROM zrtProjectVariant WHERE ProjectRecID = '%1'").arg(mine),
                false},
            {QStringLiteral("UPDATE zrtPropertyType SET Name = 'x' WHERE Name = 'Type-P-2'"),
                false},
            {QStringLiteral("UPDATE zrtPropertyType SET IsDeleted = 1 WHERE Name = 'Type-P-1'"),
                false},
            {QStringLiteral("INSERT INTO zrtPropertyType (ScopeRecID, Name, Datatype, Domains, "
                            "Origin) VALUES ('%1', 'New', 'String', 'Geometry', 4)")
                    .arg(scope),
                false},
            {QStringLiteral("UPDATE zrtProject SET Name = 'Mine' WHERE RecID = '%1'").arg(mine),
                true},
            {QStringLiteral("UPDATE zrtProjectVariant SET Name = 'Mine' WHERE ProjectRecID = '%1'")
                    .arg(mine),
                true},
            {QStringLiteral("UPDATE zrtPropertyType SET Name = 'Mine' WHERE Name = 'Type-P-1'"),
                true},
        };
        OwnConnection sql(admin.database, writer);
        QVERIFY(sql.isOpen());
        // Compares the outcome with the expectation both ways, so an allowed statement that is
        // refused fails as well as the reverse.
        for (const Case& test : cases)
            QVERIFY2(sql.runs(test.statement) == test.allowed,
                qPrintable(test.statement + QLatin1Char(' ') + sql.lastError()));
        // 'Mine' and 'Tunnel' both being in force shows that the writer's project was renamed and
        // not deleted, and that the other kept its name. The types and the number of variants are
        // checked in the same manner.
        QCOMPARE(admin.database.count(QStringLiteral("zrtProject WHERE Name IN ('Mine', 'Tunnel') "
                                                     "AND IsDeleted = 0")),
            2);
        QCOMPARE(admin.database.count(QStringLiteral("zrtPropertyType WHERE Name IN ('Mine', "
                                                     "'Type-P-2')")),
            2);
        QCOMPARE(admin.database.count(QStringLiteral("zrtProjectVariant")), 2);
    }

    // A manager's changes reach the server at once: the user he deletes loses his account,
    // the password he gives becomes the account's; a refusal of the server is no success.
    void aManagersChangesReachTheServer()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QUuid chief = admin.model.getCurrentUser()->RecID;
        // User level 4 lets the manager delete users. He works through the program's user model
        // here, while the effect is looked for on the server.
        admin.createUser(QStringLiteral("manager@example.com"), 1, 4, 1);
        const QUuid member = admin.createUser(QStringLiteral("member@example.com"), 1, 1, 1);
        const QUuid leaver = admin.createUser(QStringLiteral("leaver@example.com"), 1, 1, 1);
        QVERIFY(admin.reopen(false));
        QVERIFY(admin.loginAs(QStringLiteral("manager@example.com")));
        domainRdbms::UserModel* users = admin.model.getUserModel();
        // The user model has to be read before its users are asked for below.
        QVERIFY(users->refresh());
        basic::ErrorCode result;
        {
            // Shows that the account did open before the deletion, so that the failure to open
            // after it means something.
            OwnConnection own(admin.database, leaver);
            QVERIFY(own.isOpen());
        }
        users->deleteUser(result, leaver);
        QCOMPARE(result.code, 1);
        QVERIFY(!OwnConnection(admin.database, leaver).isOpen());

        basic::ErrorCode read;
        // Takes the stored data of the user and changes the password alone, so the update carries
        // nothing else that could be refused.
        domainRdbms::UserData data = users->getUserByRecID(read, member, true)->data;
        QVERIFY(data.setPassword(QStringLiteral("given-by-manager")));
        users->updateUser(result, member, data, 0);
        QCOMPARE(result.code, 1);
        QVERIFY(OwnConnection(admin.database,
            ServerAccounts::accountName(admin.database.name(), member),
            QStringLiteral("given-by-manager"))
                    .isOpen());

        // The server's refusal reaches the caller.
        QVERIFY(admin.database.run(QStringLiteral("REVOKE EXECUTE ON PROCEDURE %1.zrtKeepAccount "
                                                  "FROM '%2'@'%'")
                                       .arg(admin.database.name(),
                                           ServerAccounts::accountName(admin.database.name(),
                                               admin.model.getCurrentUser()->RecID))));
        // The manager's right to run the procedure was just withdrawn. The update must then end
        // with -1 and a text; reporting success would leave the user with a password that does not
        // work.
        data = users->getUserByRecID(read, member, true)->data;
        QVERIFY(data.setPassword(QStringLiteral("never-taken")));
        users->updateUser(result, member, data, 0);
        QCOMPARE(result.code, -1);
        QVERIFY(!result.text.isEmpty());
        QVERIFY(!chief.isNull());
    }

    // A user manager re-passwords, renames and deletes in the program only users whose every
    // level lies within his own, as he gives no right above his own: one whose password he
    // set would let him work with the higher levels.
    void aManagerChangesOnlyUsersWithinHisLevels()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        admin.createUser(QStringLiteral("manager@example.com"), 1, 4, 1);
        // His project level of 4 lies above the manager's 1, though their user levels are equal.
        // One higher level is enough to put him out of reach.
        const QUuid senior = admin.createUser(QStringLiteral("senior@example.com"), 4, 4, 1);
        const QUuid member = admin.createUser(QStringLiteral("member@example.com"), 1, 2, 1);
        QVERIFY(admin.loginAs(QStringLiteral("manager@example.com")));
        domainRdbms::UserModel* users = admin.model.getUserModel();
        basic::ErrorCode read;
        basic::ErrorCode result;
        domainRdbms::UserData data = users->getUserByRecID(read, senior, true)->data;
        QVERIFY(data.setPassword(QStringLiteral("taken-over-1")));
        users->updateUser(result, senior, data, 0);
        QCOMPARE(result.code, -4);
        QCOMPARE(result.text, QStringLiteral("No permissions to modify this user."));
        // The data are read anew, without the password of the refused attempt, so that this update
        // tries the renaming alone.
        data = users->getUserByRecID(read, senior, true)->data;
        data.ID = QStringLiteral("gone@example.com");
        users->updateUser(result, senior, data, 0);
        QCOMPARE(result.code, -4);
        users->deleteUser(result, senior);
        QVERIFY(result.code < 1);
        QVERIFY(!OwnConnection(admin.database,
            ServerAccounts::accountName(admin.database.name(), senior),
            QStringLiteral("taken-over-1"))
                     .isOpen());
        // After the refused password, renaming and deletion his account still opens with the
        // password he had.
        QVERIFY(OwnConnection(admin.database, senior).isOpen());

        // The counterpart: none of this member's levels exceeds the manager's, so the same two
        // changes go through.
        data = users->getUserByRecID(read, member, true)->data;
        QVERIFY(data.setPassword(QStringLiteral("given-by-manager")));
        users->updateUser(result, member, data, 0);
        QCOMPARE(result.code, 1);
        users->deleteUser(result, member);
        QCOMPARE(result.code, 1);
    }

    // Over SQL a manager changes a user's levels and removes him only through the server's
    // procedure, which keeps the user's account to the change at once: lowered below reading
    // users, the account reads no other user's row; removed, it is gone. Nobody is raised above
    // the manager's own levels that way.
    void aUsersLevelsReachHisAccountAtOnce()
    {
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        QVERIFY(admin.loginAs(QLatin1String(AdminId)));
        const QUuid manager = admin.createUser(QStringLiteral("manager@example.com"), 1, 4, 1);
        const QUuid reader = admin.createUser(QStringLiteral("reader@example.com"), 1, 1, 1);
        const QUuid other = admin.createUser(QStringLiteral("other@example.com"), 0, 0, 0);
        const QString readsOther
            = QStringLiteral("SELECT 1 FROM zrtUser WHERE RecID = '%1' HAVING COUNT(*) > 0")
                  .arg(recIdText(other));
        // The identifier is filled in here and %2 is left for the five arguments, which the later
        // calls give: the levels for projects, users, roles and property types, where NULL leaves
        // one as it is, and last whether to remove him.
        const QString levels
            = QStringLiteral("CALL zrtSetUserLevels('%1', %2)").arg(recIdText(reader));
        // With user level 1 the reader sees the other user's row. The same query has to find
        // nothing once this level is 0.
        QVERIFY(OwnConnection(admin.database, reader).value(readsOther).isValid());
        // Beside the reader's own connections, which come and go.
        OwnConnection sql(admin.database,
            ServerAccounts::accountName(admin.database.name(), manager),
            testSupport::testPassword(QStringLiteral("manager@example.com")),
            QStringLiteral("managerAccount"));
        QVERIFY(sql.isOpen());
        // Setting the level directly in the table is refused, as the account would not follow the
        // change. The same holds for the deletion mark further down.
        QVERIFY(!sql.runs(QStringLiteral("UPDATE zrtUser SET GlobalUserPermission = 0 WHERE "
                                         "RecID = '%1'")
                              .arg(recIdText(reader))));
        QVERIFY2(sql.runs(levels.arg(QStringLiteral("NULL, 0, NULL, NULL, NULL"))),
            qPrintable(sql.lastError()));
        QCOMPARE(admin.database
                     .value(QStringLiteral("SELECT GlobalUserPermission FROM zrtUser WHERE RecID "
                                           "= '%1'")
                                .arg(recIdText(reader)))
                     .toInt(),
            0);
        // A new connection of the reader: the row has become invisible to him with the single
        // call, without any opening by the server login in between.
        QVERIFY(!OwnConnection(admin.database, reader).value(readsOther).isValid());
        // Project level 4 is above the manager's own 1, so the procedure refuses to give it.
        QVERIFY(!sql.runs(levels.arg(QStringLiteral("4, NULL, NULL, NULL, NULL"))));
        QVERIFY(!sql.runs(QStringLiteral("UPDATE zrtUser SET IsDeleted = 1 WHERE RecID = '%1'")
                              .arg(recIdText(reader))));
        QVERIFY2(sql.runs(levels.arg(QStringLiteral("NULL, NULL, NULL, NULL, TRUE"))),
            qPrintable(sql.lastError()));
        QVERIFY(!OwnConnection(admin.database, reader).isOpen());
    }

    // A manager's reach holds his roles too: a user whose role in a project ranks above the
    // manager's own there he neither re-passwords nor renames, in the program nor over SQL, on
    // a new database and on one the previous version's procedures left; one whose roles lie
    // within his he does.
    void aManagerReachesOnlyUsersWithinHisRoles_data()
    {
        QTest::addColumn<bool>("migrated");
        QTest::newRow("new") << false;
        QTest::newRow("migrated") << true;
    }
    void aManagerReachesOnlyUsersWithinHisRoles()
    {
        QFETCH(bool, migrated);
        ServerAdministration admin(false);
        if (!admin.isReady())
            QSKIP(testSupport::MariadbSkipText);
        ManagerOfOneProject scene;
        QVERIFY(scene.make(admin));
        basic::ErrorCode result;
        domainRdbms::RoleData editing;
        editing.name = QStringLiteral("Edit");
        editing.permissions.setPermissions(2, 1, 1, 1, 1, 2);
        const QUuid edit = admin.model.createRole(result, editing);
        const QString writerId = QStringLiteral("writer@example.com");
        // His own levels are all 0 and so below the manager's. What puts him out of reach is the
        // role with level 2 that he gets in the project where the manager just reads.
        const QUuid writer = admin.createUser(writerId, 0, 0, 0);
        admin.model.addUserRole(result, writer, edit, scene.own.variantRecId);
        QCOMPARE(result.code, 1);
        const QUuid read = admin.model.getSchema()->selectRoleRecID(
            QStringLiteral("Read"), admin.model.getCurrentUser()->ScopeRecID, true);
        // The member gets the very role the manager holds, so his rights in the project do not go
        // beyond the manager's.
        admin.model.addUserRole(result, scene.member, read, scene.own.variantRecId);
        QCOMPARE(result.code, 1);
        if (migrated) {
            QVERIFY(admin.database.run(QStringLiteral("CREATE OR REPLACE FUNCTION "
                                                      "zrtAccountsVersion() RETURNS INT "
                                                      "DETERMINISTIC RETURN 10")));
            // Takes the function away that the server's rules ask for the manager's reach. The
            // reopening must install it again, with the procedures that use it.
            QVERIFY(admin.database.run(QStringLiteral("DROP FUNCTION zrtManages")));
            QVERIFY(admin.reopen(true));
        }
        QVERIFY(admin.reopen(false));
        QVERIFY(admin.loginAs(scene.id));
        domainRdbms::UserModel* users = admin.model.getUserModel();
        basic::ErrorCode lookup;
        // The same change is tried on both users through the program: for the writer it has to end
        // with -4 and the message, for the member it succeeds.
        domainRdbms::UserData data = users->getUserByRecID(lookup, writer, true)->data;
        QVERIFY(data.setPassword(QStringLiteral("taken-over-writer")));
        users->updateUser(result, writer, data, 0);
        QCOMPARE(result.code, -4);
        QCOMPARE(result.text, QStringLiteral("No permissions to modify this user."));
        data = users->getUserByRecID(lookup, scene.member, true)->data;
        QVERIFY(data.setPassword(QStringLiteral("given-by-manager")));
        users->updateUser(result, scene.member, data, 0);
        QCOMPARE(result.code, 1);
        admin.model.logout();
        {
            OwnConnection sql(admin.database, scene.manager);
            QVERIFY(sql.isOpen());
            QVERIFY(!sql.runs(QStringLiteral("CALL zrtKeepAccount('%1', 'taken-over-writer')")
                                  .arg(recIdText(writer))));
            // The text is checked to be sure that the rule about the manager's reach refused the
            // call, and not some other condition such as the password's length.
            QVERIFY2(sql.lastError().contains(QLatin1String("No right to modify this user")),
                qPrintable(sql.lastError()));
            QVERIFY(!sql.runs(QStringLiteral("UPDATE zrtUser SET Details = '{}' WHERE RecID = '%1'")
                                  .arg(recIdText(writer))));
            // The member's password is set a second time, now by SQL, so the account has to open
            // with this one and no longer depends on what the program gave before.
            QVERIFY(sql.runs(QStringLiteral("CALL zrtKeepAccount('%1', 'given-over-sql')")
                                 .arg(recIdText(scene.member))));
        }
        QVERIFY(!OwnConnection(admin.database,
            ServerAccounts::accountName(admin.database.name(), writer),
            QStringLiteral("taken-over-writer"))
                     .isOpen());
        QVERIFY(OwnConnection(admin.database,
            ServerAccounts::accountName(admin.database.name(), scene.member),
            QStringLiteral("given-over-sql"))
                    .isOpen());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code that moc
// generates for it has to be included at the end, after the class is complete.
VELMAR_TEST(TestServerAccounts)
#include "tst_serveraccounts.moc"
