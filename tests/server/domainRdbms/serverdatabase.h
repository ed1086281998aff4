#pragma once

#include "../../database/mariadbserver.h"

#include <domainRdbms/serveraccounts.h>

#include <db/connectiondata.h>
#include <db/sqlhelpers.h>
#include <testSupport/testsupport.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

namespace testSupport {

// Points TMPDIR, where the server connection's logs go, at a folder of the test class's own
// while the class lives.
class OwnTemporaryFolder
{
public:
    OwnTemporaryFolder()
        : m_previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
    }
    ~OwnTemporaryFolder() { qputenv("TMPDIR", m_previous); }
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

private:
    TempFolder m_folder;
    QByteArray m_previous;
};

// A database of its own on the private MariaDB server, dropped when the object goes. The
// connection record reaches it through the native driver or, with the flag, through the
// server's ODBC data source.
class ServerDatabase
{
public:
    ServerDatabase(bool throughOdbc)
    {
        static int counter = 0;
        m_name = QStringLiteral("velmar_srv_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(++counter);
        if (!mariadbTestServer(connection, throughOdbc))
            return;
        connection.DbType = db::ConnectionData::DbTypeMySql;
        connection.DbName = m_name;
        m_ready = admin().exec(QStringLiteral("CREATE DATABASE ") + m_name);
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;
    ~ServerDatabase()
    {
        if (m_ready) {
            dropAccounts();
            admin().exec(QStringLiteral("DROP DATABASE ") + m_name);
        }
        if (QSqlDatabase::contains(AdminConnection)) {
            QSqlDatabase::database(AdminConnection, false).close();
            QSqlDatabase::removeDatabase(AdminConnection);
        }
    }

    bool isReady() const { return m_ready; }
    const QString& name() const { return m_name; }

    // A query on a connection of the test's own (native driver, in the test database once it
    // exists): to look at and prepare what the code under test sees.
    QSqlQuery admin()
    {
        if (!QSqlDatabase::contains(AdminConnection)) {
            db::ConnectionData login;
            mariadbTestServer(login, false);
            QSqlDatabase connection
                = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), AdminConnection);
            connection.setHostName(login.ServerName);
            connection.setPort(int(login.Port));
            connection.setUserName(login.DbUserName);
            connection.setPassword(login.DbPassword);
            connection.open();
        }
        QSqlDatabase connection = QSqlDatabase::database(AdminConnection, false);
        QSqlQuery query(connection);
        if (m_ready)
            query.exec(QStringLiteral("USE ") + m_name);
        return query;
    }

    // The value of the first column of the first row, or an invalid value.
    QVariant value(const QString& statement)
    {
        QSqlQuery query = admin();
        return query.exec(statement) && query.next() ? query.value(0) : QVariant();
    }
    int count(const QString& tableAndCondition)
    {
        const QVariant result = value(QStringLiteral("SELECT COUNT(*) FROM ") + tableAndCondition);
        return result.isValid() ? result.toInt() : -1;
    }
    bool run(const QString& statement) { return admin().exec(statement); }

    db::ConnectionData connection;

private:
    // The server accounts of the database's users and its login account outlive it otherwise.
    void dropAccounts()
    {
        QSqlQuery users = admin();
        if (!users.exec(QStringLiteral("SELECT RecID FROM zrtUser")))
            return;
        QStringList names {QStringLiteral("'%1'@'%'").arg(
            domainRdbms::ServerAccounts::loginAccountName(m_name))};
        while (users.next())
            names << QStringLiteral("'%1'@'%'")
                         .arg(domainRdbms::ServerAccounts::accountName(
                             m_name, QUuid(users.value(0).toString())));
        run(QStringLiteral("DROP USER IF EXISTS ") + names.join(QLatin1Char(',')));
    }

    static constexpr const char* AdminConnection = "serverTestAdmin";
    QString m_name;
    bool m_ready = false;
};

} // namespace testSupport
