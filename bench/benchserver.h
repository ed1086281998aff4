#pragma once

// The private MariaDB server of scripts/mariadb-test-server.sh for the server benchmarks
// (scripts/bench.sh starts it): its connection data, a connection of its test user and a fresh
// database of the program with its administrator.

#include <domainRdbms/datardbms.h>

#include <basic/errorcode.h>
#include <db/sqlhelpers.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace bench {

constexpr char ServerAdminId[] = "admin@example.com";
constexpr char ServerAdminPassword[] = "Admin-Pass-1";

// Whether the server is there; makes the application object the SQL drivers and the program's
// settings need.
inline bool serverKnown()
{
    static int argc = 1;
    static char name[] = "serverBench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new QCoreApplication(argc, argv);
        // The settings keep the login accounts' passwords of the databases it makes.
        QCoreApplication::setOrganizationName(QStringLiteral("velmar-bench"));
    }
    return !qEnvironmentVariable("VELMAR_TEST_MARIADB_HOST").isEmpty();
}

inline db::ConnectionData serverConnection(const QString& database)
{
    db::ConnectionData connection;
    connection.AuthenticationMode = db::ConnectionData::AuthenticationPassword;
    connection.DbUserName = qEnvironmentVariable("VELMAR_TEST_MARIADB_USER");
    connection.DbPassword = qEnvironmentVariable("VELMAR_TEST_MARIADB_PASSWORD");
    connection.ServerName = qEnvironmentVariable("VELMAR_TEST_MARIADB_HOST");
    connection.Port = qEnvironmentVariable("VELMAR_TEST_MARIADB_PORT").toUInt();
    connection.DbType = db::ConnectionData::DbTypeMySql;
    connection.DbName = database;
    return connection;
}

// A statement on the server's test user, who may do everything.
inline QSqlQuery serverAdmin()
{
    const QString name = QStringLiteral("benchServerAdmin");
    if (!QSqlDatabase::contains(name)) {
        const db::ConnectionData data = serverConnection(QString());
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        connection.setHostName(data.ServerName);
        connection.setPort(int(data.Port));
        connection.setUserName(data.DbUserName);
        connection.setPassword(data.DbPassword);
        connection.open();
    }
    return QSqlQuery(QSqlDatabase::database(name, false));
}

// A fresh database of the program, its administrator ServerAdminId, in the scope "Bench".
inline bool initialiseServerDatabase(const QString& name)
{
    QSqlQuery query = serverAdmin();
    query.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
    if (!query.exec(QStringLiteral("CREATE DATABASE ") + name))
        return false;
    basic::ErrorCode result;
    db::ConnectionData init = serverConnection(name);
    init.ConnectionName = QStringLiteral("benchInitialise");
    init.Scope = QStringLiteral("Bench");
    init.ProjectUserName = QLatin1String(ServerAdminId);
    init.ProjectUserPassword = QLatin1String(ServerAdminPassword);
    db::openConnection(result, init, nullptr);
    if (result.code >= 1)
        domainRdbms::DataRDBMS::initialiseDatabase(result, init, nullptr);
    QSqlDatabase::database(init.ConnectionName, false).close();
    QSqlDatabase::removeDatabase(init.ConnectionName);
    return result.code >= 1;
}

} // namespace bench
