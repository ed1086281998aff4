#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace domainRdbms {

// The server's own accounts of the program's users on a MySQL or MariaDB server, so that the
// server itself refuses what a user's rights do not allow, whatever client he connects with.
// Every live user has an account of his own, named after the database and his RecID (so that
// a change of his ID keeps it) and reached from any host; its password is the user's stored
// password digest, which only administrators can read. Its privileges follow his level:
//   reader: reads every table but the password columns of zrtUser, writes only his sessions
//   and the columns of zrtUser that a user changes of himself;
//   writer: also writes the data tables (projects, models, objects, property types, values);
//   administrator: every privilege on the database, with CREATE USER and GRANT OPTION, so
//   that his session keeps the accounts of the others.
// The administrator flag, new users and groups are written by administrators only; roles,
// their permissions, their links to users and the permissions of users also by those whose
// global permissions let them modify these. A user logs in on his own account.
class ServerAccounts
{
public:
    enum Level { Reader, Writer, Administrator };
    struct Rights
    {
        Level level = Reader;
        // Global role permission 3 or more, user permission 2 or more, or project permission
        // 4: writes roles and their permissions.
        bool roles = false;
        // Global user permission 2 or more, or project permission 3 or more: writes the
        // roles' links to users.
        bool links = false;
        // Global user permission 2 or more: changes the permissions of users, deletes them
        // and puts them into groups.
        bool users = false;
    };

    // The statements run on the given connection, whose database is the named one and whose
    // login holds CREATE USER and GRANT OPTION. They commit by themselves on MySQL: the
    // connection must have no open transaction.
    ServerAccounts(QSqlDatabase connection, const QString& databaseName);

    static QString accountName(const QString& databaseName, const QUuid& userRecId);
    enum Salt { SaltRead, NoAccounts, SaltFailed };
    // The salt of a live user's password (empty when there is none), the one thing of the
    // password columns that a login reads, through a function that runs with the rights of the
    // administrator who made it. NoAccounts when the database has no such function: its users
    // have no accounts yet.
    static Salt loginSalt(QSqlDatabase connection, const QString& userId, QString& salt);
    // A user's own session sets its account's password.
    static bool setOwnPassword(QSqlDatabase connection, const QString& passwordDigest);
    // Creates the user's account when it is missing and sets its password and privileges.
    bool setAccount(const QUuid& userRecId, const QString& passwordDigest, const Rights& rights);
    bool dropAccount(const QUuid& userRecId);
    // Sets the account of a live user as his row holds him now and drops that of a deleted
    // or removed one.
    bool keepAccount(const QUuid& userRecId);
    // What the user's stored rights give: the administrator flag, his global
    // permissions and the permissions of the roles he holds in any project variant.
    Rights rightsOf(const QUuid& userRecId);
    // Keeps the accounts of the users who hold or held the role in any project variant, as
    // their rows hold them now. Returns the number of users gone through, -1 on a failure.
    int setAccountsOfRole(const QUuid& roleRecId);
    // Gives every live user of the database who has no account his own, as his row holds
    // him now, and drops the accounts of deleted users: for a database made before the
    // accounts. Returns the number of users gone through, -1 on a failure.
    int setMissingAccounts();

    const QString& lastError() const { return m_lastError; }

private:
    // The salt function and the trigger that keeps users to their own rows of zrtUser. Made
    // again by every administrator who gives missing accounts or drops one, so that their
    // author is an account that lives.
    bool createLoginRoutines(bool replace);
    bool setAccount(const QUuid& userRecId, const QString& passwordDigest, const Rights& rights,
        bool onlyMissing);
    bool keepAccount(const QUuid& userRecId, bool onlyMissing);
    bool run(const QString& statement);
    QString account(const QUuid& userRecId) const;
    QStringList grants(const QString& account, const Rights& rights) const;

    QSqlDatabase m_connection;
    QString m_databaseName;
    QString m_lastError;
};

} // namespace domainRdbms
