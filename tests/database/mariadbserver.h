#pragma once

#include <db/connectiondata.h>

#include <QtGlobal>

namespace testSupport {

// Why a server test skips.
constexpr char MariadbSkipText[]
    = "No private MariaDB server: scripts/test.sh starts one and sets VELMAR_TEST_MARIADB_*";

// The login of the private MariaDB server that scripts/test.sh starts for the server tests,
// read from its environment variables; false when the server does not run. With a DSN the
// record reaches the server through its ODBC data source, otherwise through the host and port.
inline bool mariadbTestServer(db::ConnectionData& connection, bool throughDsn)
{
    const QString host = qEnvironmentVariable("VELMAR_TEST_MARIADB_HOST");
    const QString port = qEnvironmentVariable("VELMAR_TEST_MARIADB_PORT");
    const QString user = qEnvironmentVariable("VELMAR_TEST_MARIADB_USER");
    const QString password = qEnvironmentVariable("VELMAR_TEST_MARIADB_PASSWORD");
    const QString dsn = qEnvironmentVariable("VELMAR_TEST_MARIADB_DSN");
    if (host.isEmpty() || port.isEmpty() || user.isEmpty() || password.isEmpty()
        || (throughDsn && dsn.isEmpty()))
        return false;
    connection.AuthenticationMode = db::ConnectionData::AuthenticationPassword;
    connection.DbUserName = user;
    connection.DbPassword = password;
    if (throughDsn) {
        connection.DSN = dsn;
    } else {
        connection.ServerName = host;
        connection.Port = port.toUInt();
    }
    return true;
}

} // namespace testSupport
