#pragma once

#include "serverdatabase.h"

#include <domainRdbms/datardbms.h>
#include <domainRdbms/records.h>
#include <domainRdbms/serveraccounts.h>
#include <domainRdbms/userrights.h>

#include <basic/errorcode.h>
#include <db/sqlhelpers.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

namespace testSupport {

constexpr char AdminId[] = "admin@example.com";
constexpr char AdminPassword[] = "Admin-Pass-1";

// The test password of a user: "pw-" and his ID, the administrator's own.
inline QString testPassword(const QString& id)
{
    return id == QLatin1String(AdminId) ? QString::fromLatin1(AdminPassword)
                                        : QStringLiteral("pw-") + id;
}

inline domainRdbms::UserData makeUser(const QString& id, int project, int user, int role)
{
    domainRdbms::UserData data(id);
    data.setPassword(testPassword(id));
    data.globalPermissions.setPermissions(project, user, role, 1);
    return data;
}

// A database initialised with its first scope, the default roles and the administrator, and
// a server model open on it with the server login it was made with.
class ServerAdministration
{
public:
    explicit ServerAdministration(bool odbc)
        : database(odbc)
    {
        if (!database.isReady())
            return;
        db::ConnectionData connection = database.connection;
        connection.ConnectionName = QStringLiteral("serverInitialise");
        connection.Scope = QStringLiteral("Site A");
        connection.ProjectUserName = QLatin1String(AdminId);
        connection.ProjectUserPassword = QLatin1String(AdminPassword);
        basic::ErrorCode result;
        db::openConnection(result, connection, nullptr);
        if (result.code >= 1)
            domainRdbms::DataRDBMS::initialiseDatabase(result, connection, nullptr);
        QSqlDatabase::database(connection.ConnectionName, false).close();
        QSqlDatabase::removeDatabase(connection.ConnectionName);
        if (result.code < 1)
            return;
        model.openDB(result, database.connection, false);
        m_ready = result.code == 1;
    }
    ~ServerAdministration() { model.closeDB(1); }

    bool isReady() const { return m_ready; }

    // Opens the model again, with the server login or, without, as every user's program
    // does: on the database's login account.
    bool reopen(bool withServerLogin)
    {
        model.closeDB(1);
        db::ConnectionData connection = database.connection;
        if (!withServerLogin) {
            connection.DbUserName.clear();
            connection.DbPassword.clear();
        }
        basic::ErrorCode result;
        model.openDB(result, connection, false);
        return result.code == 1;
    }

    // Logs out whoever is logged in and logs the user in with his test password.
    bool loginAs(const QString& id)
    {
        model.logout();
        basic::ErrorCode result;
        model.login(result, id, testPassword(id));
        return result.code == 1;
    }
    QUuid createUser(const QString& id, int project, int user, int role)
    {
        basic::ErrorCode result;
        return model.createUser(result, makeUser(id, project, user, role));
    }
    QString scope() { return domainRdbms::recIdText(model.getCurrentUser()->ScopeRecID); }

    ServerDatabase database;
    domainRdbms::DataRDBMS model {nullptr};

private:
    bool m_ready = false;
};

// A connection of a server account, as any SQL client would make it, in the database of the
// test: by default a user's own account with his test password.
class OwnConnection
{
public:
    OwnConnection(ServerDatabase& database, const QUuid& userRecId)
        : OwnConnection(database,
            domainRdbms::ServerAccounts::accountName(database.name(), userRecId),
            testPassword(database
                             .value(QStringLiteral("SELECT ID FROM zrtUser WHERE RecID = '%1'")
                                        .arg(domainRdbms::recIdText(userRecId)))
                             .toString()))
    {
    }
    OwnConnection(ServerDatabase& database, const QString& account, const QString& password,
        const QString& name = QStringLiteral("serverTestOwnAccount"))
        : m_name(name)
    {
        db::ConnectionData login;
        mariadbTestServer(login, false);
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
        connection.setHostName(login.ServerName);
        connection.setPort(int(login.Port));
        connection.setUserName(account);
        connection.setPassword(password);
        connection.setDatabaseName(database.name());
        m_open = connection.open();
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;
    ~OwnConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    bool isOpen() const { return m_open; }
    // The statement with the tables whose rows are held to their readers named by the views a
    // user's account reads them through, as his client names them.
    bool runs(const QString& statement)
    {
        return runsAsWritten(domainRdbms::rights::throughRowViews(statement));
    }
    bool runsAsWritten(const QString& statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        const bool ran = query.exec(statement);
        m_lastError = query.lastError().text();
        return ran;
    }
    // The first column of the first row, invalid when the statement fails.
    QVariant value(const QString& statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        const bool ran
            = query.exec(domainRdbms::rights::throughRowViews(statement)) && query.next();
        m_lastError = query.lastError().text();
        return ran ? query.value(0) : QVariant();
    }
    const QString& lastError() const { return m_lastError; }

private:
    QString m_name;
    QString m_lastError;
    bool m_open = false;
};

} // namespace testSupport
