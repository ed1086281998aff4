#pragma once

#include <db/connectiondata.h>

#include <basic/errorcode.h>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlError;
class QSqlQuery;

namespace basic {
class IProgress;
}

// Connections to database servers and the statement helpers that every database-backed model
// shares. Connections are those of the Qt SQL layer, found by their connection names. Table,
// column and type texts given to the helpers are program-made (schema definitions), never
// values from users.
namespace db {

// Opens a connection to a database server under the record's connection name and selects its
// database. Code 1 open, -1 failed (the connection is removed again), 0 nothing tried: a login
// with user name and password that lacks one of them. Messages go to the progress when given.
void openConnection(
    basic::ErrorCode& result, const ConnectionData& connection, basic::IProgress* progress);

// The limits of every call to a MySQL server through the native driver: connecting, and each
// read or write of the connection (the client library tries a read up to three times), so
// that a silent network ends in a failure instead of a wait without end.
constexpr int MySqlConnectTimeoutSeconds = 10;
constexpr int MySqlReadWriteTimeoutSeconds = 30;

// Whether the error says that the connection to the server is gone: the server went away or
// restarted, the connection was killed or timed out.
bool isConnectionLost(const QSqlError& error);
// Whether the statement failed for want of its connection: lost as above, or left closed by a
// reconnection that failed.
bool isConnectionLost(const QSqlQuery& query);

// Connects the connection anew with the login it was opened with, in the named database and,
// on a MySQL server through the native driver, in the character set of the tables. The
// statements prepared on it before are invalid afterwards.
bool reopenConnection(QSqlDatabase connection, const QString& databaseName, int dbType);

// Whether the open connection now works in the named database. The name is quoted as an
// identifier.
bool useDatabase(QSqlDatabase connection, const QString& name, int dbType);

// Rewrites a statement of the SQL Server dialect into the dialect of MySQL or SQL Anywhere;
// other types keep the text.
void translateSqlDialect(QString& statement, int dbType);

// The highest value of the column: 0 for an empty table, -1 when the statement fails.
int getMaxValue(QSqlDatabase connection, const QString& table, const QString& column);

// The character set and collation of text on MySQL servers: every character of Unicode, emoji
// included, whatever the server's default is.
constexpr char MySqlCharacterSet[] = "utf8mb4";
constexpr char MySqlCollation[] = "utf8mb4_unicode_520_ci";

// "CREATE TABLE" with the column definitions, in the dialect of the type; MySQL tables take
// the character set and collation above.
void createTable(basic::ErrorCode& result, QSqlDatabase connection, const QString& table,
    const QStringList& columns, int dbType);

// Adds the column unless the table has it already.
void addColumnIfMissing(basic::ErrorCode& result, QSqlDatabase connection, const QString& table,
    const QString& column, const QString& type);

// The log text of a failed query: the statement with its positional values filled in, the
// driver's error and the bound values joined by ";".
QString getQueryErrorText(const QSqlQuery& query);

// An identifier from outside in the quotes of the type: backquotes for MySQL, double quotes
// for the others, the quote character doubled inside.
QString quoteIdentifier(const QString& name, int dbType);

// Whether a table or column name from outside (a project's automation or mapping file) is a
// plain identifier: an ASCII letter or "_", then letters, digits or "_", at most 128 in all.
// Only such names reach a statement, and then still quoted.
bool isPlainIdentifier(const QString& name);

// A value of an ODBC connection string. A value that could end its attribute or start another
// one (";", braces, blanks at either end) is put in braces, a closing brace doubled, so that a
// server or file name from a project file can never add attributes such as another driver.
QString odbcAttributeValue(const QString& value);

// Gives the login to an ODBC connection. The driver appends the user name and the password to
// the connection string as "UID=" and "PWD=" attributes without quoting, so both go in as
// attribute values: a user name from a project file can never add attributes of its own.
void setOdbcLogin(QSqlDatabase& connection, const QString& userName, const QString& password);

// The attributes a MySQL or MariaDB ODBC connection string ends with: the session's character
// set, and the connect and read/write time limits the native driver has, so that a silent
// server or network ends a call with an error.
QString odbcMySqlOptions();

// The connection string of a server reached through its ODBC driver without a DSN:
// "Driver={driver};Server=server;", with "Trusted_Connection=yes;" for the trusted login.
QString odbcConnectString(const ConnectionData& connection);

} // namespace db
