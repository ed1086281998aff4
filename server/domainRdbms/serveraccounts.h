#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace domainRdbms {

// The server's own accounts of the program's users on a MySQL or MariaDB server, so that the
// server itself refuses what a user's rights do not allow, whatever client he connects with.
// Every live user has an account of his own, named after the database and his RecID (so that
// a change of his ID keeps it) and reached from any host. Its password is the one the user
// types: the server keeps its own hash of it, and nothing stored in the database's tables
// logs anybody in. Its privileges follow his rows:
//   reader: reads every table but the password columns of zrtUser, writes only his own
//   sessions and the columns of zrtUser that a user changes of himself;
//   writer: also writes the data tables (projects, models, objects, property types, values);
//   administrator: every privilege on the database itself, none on the server's accounts.
// The tables whose rows are held to their readers (rights::rowViews: values, users, sessions)
// an account reaches only through their views, which show it the values of the variants where
// he holds a role, his own row, those of his groups and, for who may read users, his scope's,
// and his own sessions; the program names the views on a user's account (statementFor).
// No program user holds CREATE USER or GRANT OPTION. Accounts are made, changed and dropped
// by procedures of the database that run with the rights of the server login that installed
// them, and touch only the accounts of the database's own users: the privileges they give are
// read from the rows, never taken from the caller. Triggers keep the rows to the program's
// rules: a user changes his own row, a user manager those of others but never an
// administrator's, and nobody gives a right above his own. The data of a project variant
// (models, links of property types, comments; of the values those that exist) is written only
// by who may modify something in that variant, and its rows carry the writer's own ID.
//
// Before login the program reaches the database on its login account, which may only turn a
// user ID into the RecID of its account and finish the change of an older account (below);
// neither tells whether an ID exists or is pending.
//
// An account made before the passwords were the typed ones (its password the stored digest)
// or with no password known is pending: its password is replaced by a random one when the
// procedures are installed, and at the user's next login the server checks the typed
// password against the stored digest and gives it to the account. A copy of the stored
// digest proves nothing.
class ServerAccounts
{
public:
    // The statements run on the given connection, whose database is the named one. They commit
    // by themselves on MySQL: the connection must have no open transaction.
    ServerAccounts(QSqlDatabase connection, const QString& databaseName);

    // The view through which the accounts insert property values: only where the writer may
    // write, and with his own ID as creator and author.
    static constexpr char NewValuesView[] = "zrtPropertyWritable";

    static QString accountName(const QString& databaseName, const QUuid& userRecId);
    // The database's login account, whose only rights are the lookup of a user and the
    // finishing of a pending account. Its password is a setting of the program, which the
    // server administrator gives every program of the database's users (group
    // LoginSettingsGroup, the database's name as key); a database whose login account has
    // never had one set keeps the password older versions gave it.
    static QString loginAccountName(const QString& databaseName);
    static constexpr char LoginSettingsGroup[] = "ServerLoginAccounts";
    static QString loginSettingsKey(const QString& databaseName);
    static QString loginAccountPassword(const QString& databaseName);
    // Whether this program's settings hold the login account's password of the database.
    static bool hasLoginAccountPassword(const QString& databaseName);

    enum Lookup { Found, NotFound, NotInstalled, LookupFailed, Unreachable };
    // The RecID of the live user with the ID, through the database's lookup function; for an
    // ID of nobody a stand-in that has no account, so that the lookup tells nobody which IDs
    // exist. NotInstalled when the database has no such function: the procedures are not
    // installed; Unreachable when the connection to the server was lost.
    static Lookup loginUser(QSqlDatabase connection, const QString& userId, QUuid& userRecId);
    // Gives a pending account the typed password, or the new one when given, when the server
    // finds that the typed one matches the stored digest. Refused alike for an unknown ID, an
    // account that is not pending and a wrong password; after a few refusals from the
    // client's address or from all, each further try waits its turn (Delayed), while a try
    // that has its turn at once takes the right password at once. TooShort when the password
    // the account would take is shorter than it takes.
    enum Finish { Finished, Refused, Delayed, TooShort };
    static Finish finishPendingAccount(QSqlDatabase connection, const QString& userId,
        const QString& password, const QString& newPassword = QString());
    // The shortest password a user's account takes: as nothing keeps anybody from trying
    // passwords at the server's own login, its length is what bounds guessing.
    static constexpr int MinimumPasswordLength = 10;

    // Whether the database's procedures are those this program installs.
    bool isInstalled();
    // Gives the login account the password of the settings, on a server login that may change
    // it. Where the settings hold none, the installation makes a new random one and keeps it in
    // them (the settings file is its owner's only), so that the password older versions
    // derived from the database's name stops opening it; otherwise nothing changes.
    bool keepLoginAccountPassword(bool installing);
    // Installs the table of accounts, the procedures, functions and triggers and the login
    // account, replacing those of older versions, and keeps the account of every user of the
    // database. Needs a login that holds CREATE USER and GRANT OPTION on the server and may
    // name another definer: the server login the database was made with. Where the server
    // will not check the length of passwords itself, lastError says why (holdPasswordFloor).
    bool install();

    // Keeps the account of a user as his rows hold him now: made when missing, dropped once he
    // is deleted, its privileges given anew when they differ from those it was last given. The
    // password, when given, becomes the account's: only the user himself, an administrator, or a
    // user manager for a user who is no administrator changes it. For a group, which has no
    // account, the accounts of its members. On a user's own account, only his own and, for who
    // may modify users, those of his scope are kept.
    bool keepAccount(const QUuid& userRecId, const QString& password = QString());
    // Keeps the accounts of the users who hold or held the role in any project variant.
    // Returns the number of users gone through, -1 on a failure.
    int setAccountsOfRole(const QUuid& roleRecId);

    const QString& lastError() const { return m_lastError; }

private:
    QString keepAccountProcedure() const;
    // The function that tells whether a manager may act on a user: every global level and
    // every role of the user within the manager's own.
    bool createManagerReach();
    // The views through which the accounts read the tables whose rows are held to their
    // readers, and the functions and views their conditions read.
    bool createRowViews();
    // Has the server check every password an account is given, also the one a user gives his
    // own account with SET PASSWORD, against the shortest length: through its password check
    // plugin, loaded where missing, its shortest length raised to the program's where lower.
    // False, with the reason, where the server login may do neither: then only the program's
    // routines hold the length, and the server's administrator loads the plugin.
    bool holdPasswordFloor();
    // The table of wrong passwords by address and the procedure that finishes a pending
    // account, checking passwords one at a time by their turns.
    bool createPendingFinish();
    // The table of who may write in which project variant, the procedure that keeps it and
    // the triggers that call it when the rows it comes from change.
    bool createWriteRights();
    // The triggers that hold the links of users to roles to the rights of who links them:
    // nobody gives a role above his own rights.
    bool createRoleLinkRules();
    // The triggers that hold projects, their variants and property types to who may create,
    // rename and delete them.
    bool createProjectRules();
    // The triggers that hold roles, their permissions and the members of groups to who may
    // change them, and keep the sessions.
    bool createRoleRules();
    // The triggers that hold the objects of models, their geometry, documents and relations,
    // and the groups of property types to the variants and scopes they belong to.
    bool createObjectRules();
    // The triggers that put the writer's own ID into the stamps of every row.
    bool createStampRules();
    // The view through which accounts insert property values.
    bool createNewValuesView();
    // The view of new values and the triggers that hold the rows of project variants to the
    // roles held in them.
    bool createVariantRules();
    QString grantStatements() const;
    bool run(const QString& statement);

    QSqlDatabase m_connection;
    QString m_databaseName;
    QString m_lastError;
    // The groups within groups that keepAccount is in: the server's tables may hold a ring.
    int m_groupDepth = 0;
};

} // namespace domainRdbms
