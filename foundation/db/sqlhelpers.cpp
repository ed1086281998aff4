/*
 * Opens database connections through Qt's SQL layer and gives the models the statement helpers
 * they share. openConnection chooses between a native driver and ODBC, stores the login and
 * options, opens, and then adjusts the session: packet size, database, character set. What belongs
 * to the session alone is lost when the connection is opened again, so reopenConnection repeats
 * the database and character set steps, while on ODBC useDatabase writes the database into the
 * connection string. The ODBC helpers quote values for that string, and the identifier helpers
 * quote names for SQL text. Failures come back as codes, booleans or error text; no exceptions are
 * thrown here.
 */
#include "sqlhelpers.h"

#include <basic/filenumbers.h>
#include <basic/progress.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

namespace {

constexpr char TranslationContext[] = "db";
// 32 * 1024 * 1024 bytes, compared with the server's max_allowed_packet, which is also counted in
// bytes.
constexpr qint64 MySqlPacketSize = 33554432;

QString translate(const char* text)
{
    return QCoreApplication::translate(TranslationContext, text);
}

// The progress may be null; the message is then dropped, so callers need no check of their own.
void report(basic::IProgress* progress, const QString& text)
{
    if (progress)
        progress->message(text);
}

// Drops the last handle of the connection before the SQL layer forgets it.
void removeConnection(QSqlDatabase& connection)
{
    // The name has to be read first: once the handle is replaced by an empty one, it no longer
    // knows which connection it stood for. Qt warns that a connection is still in use if it is
    // removed while a handle to it is alive.
    const QString name = connection.connectionName();
    connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

void wipe(QString& text)
{
    text.fill(QLatin1Char('0'));
    text.clear();
}

// A MySQL server that takes smaller packets than the schema's largest values gets the larger
// limit; the session only sees it after reconnecting.
bool raiseMySqlPacketSize(QSqlDatabase& connection)
{
    QSqlQuery query(connection);
    // The row holds the variable's name in column 0 and its value in column 1. A limit that is
    // already large enough ends here without a reconnection.
    if (query.exec(QStringLiteral("SHOW VARIABLES LIKE 'max_allowed_packet'")) && query.next()
        && basic::plainLong(query.value(1)) >= MySqlPacketSize)
        return true;
    // The outcome of this statement is not looked at: the return value below tells whether the
    // connection opened again, not whether the limit was raised.
    query.exec(QStringLiteral("SET GLOBAL max_allowed_packet=%1").arg(MySqlPacketSize));
    query.finish();
    connection.close();
    return connection.open();
}

// The session exchanges text in the character set of the tables, so that no character is
// lost on the way to or from the server.
bool setMySqlCharacterSet(QSqlDatabase& connection)
{
    // SET NAMES holds for the current session, so it has to be sent again after each reconnection
    // of the native driver. ODBC connections carry the character set in their connection string
    // instead.
    QSqlQuery query(connection);
    return query.exec(QStringLiteral("SET NAMES %1 COLLATE %2")
                          .arg(QLatin1String(MySqlCharacterSet), QLatin1String(MySqlCollation)));
}

} // namespace

// Driver, options, login and database name are all stored before open(), since Qt hands them to
// the driver when it connects. The steps after open() work on the live session, and each can turn
// the code from 1 to -1. With an empty database name no database is selected, and the connection
// can still end with code 1.
void openConnection(
    basic::ErrorCode& result, const ConnectionData& connection, basic::IProgress* progress)
{
    result.reset();
    const QString typeName = getDbTypeName(connection.DbType);
    const bool withPassword
        = connection.AuthenticationMode == ConnectionData::AuthenticationPassword;
    // Leaves before any connection is added, so nothing is registered under the connection name
    // and the code stays as reset() left it.
    if (withPassword && (connection.DbUserName.isEmpty() || connection.DbPassword.isEmpty()))
        return;

    QString userName = connection.DbUserName;
    QString password = connection.DbPassword;
    // A trailing "*" in the driver name marks a native Qt driver: "QMYSQL*" is used as "QMYSQL"
    // once the mark is cut off. Names without it are ODBC drivers and go into the connection
    // string.
    QString driver = getOdbcDriverName(connection.DbType);
    // A data source name is an ODBC one, whatever server it reaches.
    const bool native = driver.endsWith(QLatin1Char('*')) && connection.DSN.isEmpty();
    QSqlDatabase database;
    // The native driver takes the login as it stands; ODBC gets it as attribute values.
    const auto giveLogin = [&] {
        // The lambda reads the local login copies by reference, so it must run before they are
        // wiped further down.
        if (!native) {
            setOdbcLogin(database, userName, password);
            return;
        }
        database.setUserName(userName);
        database.setPassword(password);
    };
    if (native) {
        driver.chop(1);
        database = QSqlDatabase::addDatabase(driver, connection.ConnectionName);
        // With the constants of the header the options read MYSQL_OPT_CONNECT_TIMEOUT=10,
        // MYSQL_OPT_READ_TIMEOUT=30 and MYSQL_OPT_WRITE_TIMEOUT=30; the second argument fills both
        // places marked %2.
        if (driver == QLatin1String("QMYSQL"))
            database.setConnectOptions(
                QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                               "MYSQL_OPT_WRITE_TIMEOUT=%2")
                    .arg(MySqlConnectTimeoutSeconds)
                    .arg(MySqlReadWriteTimeoutSeconds));
        if (withPassword)
            giveLogin();
        database.setHostName(connection.ServerName);
        database.setPort(
            int(connection.Port == 0 ? ConnectionData::MySqlDefaultPort : connection.Port));
    } else {
        database = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connection.ConnectionName);
    }

    QString databaseName = connection.DbName;
    // MySQL's ODBC driver takes the character set of the session and the time limits of the
    // native driver as attributes; the native driver gets the character set by statement once
    // connected.
    const bool mySql = connection.DbType == ConnectionData::DbTypeMySql;
    const QString mySqlOptions = mySql && !native ? odbcMySqlOptions() : QString();
    if (!connection.DSN.isEmpty()) {
        database.setDatabaseName(mySqlOptions.isEmpty()
                ? connection.DSN
                // The driver puts "DSN=" in front.
                : odbcAttributeValue(connection.DSN) + QLatin1Char(';') + mySqlOptions);
        report(progress,
            translate("Connecting to DSN [%1] of type [%2]").arg(connection.DSN, typeName));
        // With a data source name the login is given in password mode only; without one it is
        // given in every mode except the trusted one.
        if (withPassword)
            giveLogin();
    } else if (!native) {
        report(progress,
            translate("Connecting to [%1] at [%2] [%3]")
                .arg(databaseName, typeName, connection.ServerName));
        // The string names no database; useDatabase selects it after the connection is open and
        // adds it to the string then.
        database.setDatabaseName(odbcConnectString(connection) + mySqlOptions);
        if (connection.AuthenticationMode != ConnectionData::AuthenticationTrusted)
            giveLogin();
    } else {
        database.setDatabaseName(connection.DbName);
    }
    wipe(userName);
    wipe(password);

    if (!database.open()) {
        // The error text is taken before the removal, which replaces the handle and with it the
        // driver that holds the error.
        const QString error = database.lastError().text();
        removeConnection(database);
        report(progress, translate("Could not connect to [%1]").arg(typeName));
        result.code = -1;
        result.text = error;
        return;
    }
    result.code = 1;
    if (connection.DbType == ConnectionData::DbTypeMySql && !raiseMySqlPacketSize(database)) {
        result.code = -1;
        result.text = database.lastError().text();
        return;
    }
    if (!databaseName.isEmpty()) {
        result.code = useDatabase(database, databaseName, connection.DbType) ? 1 : -1;
        if (result.code != 1) {
            result.text = database.lastError().text();
            database.close();
            removeConnection(database);
            return;
        }
    }
    // Last, since the steps above may connect again.
    if (mySql && native && !setMySqlCharacterSet(database)) {
        result.code = -1;
        result.text = database.lastError().text();
        database.close();
        removeConnection(database);
        return;
    }
    report(progress, translate("Connected to ") + typeName);
}

// The native code is tried first, compared as text because Qt returns it as a string. The message
// is the fallback, matched in any letter case. An error with neither a listed code nor one of the
// phrases counts as a failure of the statement, not of the connection.
bool isConnectionLost(const QSqlError& error)
{
    // CR_CONNECTION_ERROR, CR_CONN_HOST_ERROR, CR_SERVER_GONE_ERROR, CR_SERVER_LOST,
    // ER_CONNECTION_KILLED, ER_CLIENT_INTERACTION_TIMEOUT
    static const QStringList codes {QStringLiteral("2002"), QStringLiteral("2003"),
        QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("1927"),
        QStringLiteral("4031")};
    if (codes.contains(error.nativeErrorCode()))
        return true;
    // The ODBC driver gives the client library's text.
    const QString text = error.text();
    return text.contains(QLatin1String("server has gone away"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("Lost connection"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("Connection not open"), Qt::CaseInsensitive);
}

bool isConnectionLost(const QSqlQuery& query)
{
    // A statement on a closed connection fails before the driver reports anything.
    const QSqlDriver* driver = query.driver();
    return (driver && !driver->isOpen()) || isConnectionLost(query.lastError());
}

// The handle is passed by value, but copies of a QSqlDatabase share one connection, so every
// holder of it sees the reopened session. The new session has forgotten the selected database and
// the character set, which is why both are set again here.
bool reopenConnection(QSqlDatabase connection, const QString& databaseName, int dbType)
{
    if (!connection.isValid())
        return false;
    connection.close();
    if (!connection.open())
        return false;
    if (!databaseName.isEmpty()) {
        QSqlQuery query(connection);
        if (!query.exec(QStringLiteral("USE ") + quoteIdentifier(databaseName, dbType)))
            return false;
    }
    // Drivers other than the native MySQL one are done at this point and answer true; for QMYSQL
    // the result of SET NAMES decides.
    return connection.driverName() != QLatin1String("QMYSQL") || setMySqlCharacterSet(connection);
}

// Works in two ways at once: the stored database name is changed for later openings, and USE
// switches the session that is open now. Setting the name alone has no effect on an open
// connection.
bool useDatabase(QSqlDatabase connection, const QString& name, int dbType)
{
    if (!connection.isOpen() || name.isEmpty() || dbType == ConnectionData::DbTypeNone)
        return false;
    if (connection.driverName() == QLatin1String("QODBC")) {
        // An ODBC connection opens again with its connection string, its time limits and
        // character set included: the database becomes one of its attributes.
        static const QRegularExpression earlier(
            QStringLiteral("(?:(?<=;)|^)DATABASE=(?:\\{(?:[^}]|\\}\\})*\\}|[^;]*);"),
            QRegularExpression::CaseInsensitiveOption);
        // An earlier DATABASE attribute is taken out so that repeated calls don't pile them up:
        // "Server=s;DATABASE=old;" becomes "Server=s;" and then "Server=s;DATABASE=new;". The
        // braced branch of the pattern lets a value such as {a;b} be removed whole instead of
        // ending at its inner semicolon.
        QString text = connection.databaseName().remove(earlier);
        // A bare data source name has no closing semicolon: "Plant" must become "Plant;" before
        // the attribute follows, or the two would run together.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        connection.setDatabaseName(
            text + QStringLiteral("DATABASE=") + odbcAttributeValue(name) + QLatin1Char(';'));
    } else {
        connection.setDatabaseName(name);
    }
    {
        // The inner block ends the query's life before the connection may be closed below.
        QSqlQuery query(connection);
        if (!query.exec(QStringLiteral("USE ") + quoteIdentifier(name, dbType)))
            return false;
    }
    // When MySQL lists no tables, the connection is opened again with the database name stored
    // above. A database that is really empty takes this path too. The new session starts without
    // the earlier SET NAMES, so openConnection sends that statement after this call.
    if (dbType == ConnectionData::DbTypeMySql && connection.tables().isEmpty()) {
        connection.close();
        return connection.open();
    }
    return true;
}

void translateSqlDialect(QString& statement, int dbType)
{
    using Replacement = std::pair<const char*, const char*>;
    // The order counts, since shorter entries are contained in longer ones: if "varchar(max)" came
    // first, "nvarchar(max)" would turn into "nMEDIUMTEXT". The plain "nvarchar" follows both, so
    // "nvarchar(50)" becomes "VARCHAR(50)".
    static const Replacement mySql[] = {
        {"IDENTITY", "AUTO_INCREMENT"},
        {"UNIQUEIDENTIFIER", "VARCHAR(64)"},
        {"getdate()", "current_timestamp()"},
        {"nvarchar(max)", "MEDIUMTEXT"},
        {"varchar(max)", "MEDIUMTEXT"},
        {"nvarchar", "VARCHAR"},
        {"varbinary(max)", "LONGBLOB"},
        {"COLLATE Latin1_General_CS_AS", "COLLATE latin1_general_cs"},
        {"bit", "tinyint(1)"},
        {"float", "double"},
    };
    // Here too "nvarchar(max)" must stand before "varchar(max)", or an "n" would be left in front
    // of "long binary". The empty replacement drops the collation clause.
    static const Replacement sqlAnywhere[] = {
        {"nvarchar(max)", "long binary"},
        {"varchar(max)", "long binary"},
        {"varbinary(max)", "long binary"},
        {"ON DELETE NO ACTION", "ON DELETE RESTRICT"},
        {"COLLATE Latin1_General_CS_AS", ""},
    };
    // Each replacement works on the result of the ones before it and matches plain text in any
    // letter case, without regard to word boundaries.
    auto apply = [&statement](const auto& replacements) {
        for (const Replacement& replacement : replacements)
            statement.replace(QLatin1String(replacement.first), QLatin1String(replacement.second),
                Qt::CaseInsensitive);
    };
    if (dbType == ConnectionData::DbTypeMySql)
        apply(mySql);
    else if (dbType == ConnectionData::DbTypeSqlAnywhere)
        apply(sqlAnywhere);
}

int getMaxValue(QSqlDatabase connection, const QString& table, const QString& column)
{
    QSqlQuery query(connection);
    // Identifiers cannot be bound as values, so both names become part of the statement text,
    // unquoted.
    if (!query.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)))
        return -1;
    // MAX over an empty table still yields one row, holding NULL, so that case goes through
    // plainInteger and not through the 0 branch.
    return query.next() ? basic::plainInteger(query.value(0)) : 0;
}

void createTable(basic::ErrorCode& result, QSqlDatabase connection, const QString& table,
    const QStringList& columns, int dbType)
{
    result.reset();
    QString statement = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" ( ")
        + columns.join(QStringLiteral(", ")) + QStringLiteral(" )");
    // Translation has to come before the MySQL additions: the LONGTEXT step looks for the
    // MEDIUMTEXT that the translation puts in.
    translateSqlDialect(statement, dbType);
    if (dbType == ConnectionData::DbTypeMySql) {
        // This table's text columns get the larger type: MEDIUMTEXT ends at 16 MB, LONGTEXT at 4
        // GB.
        if (table == QLatin1String("zrtViewpoint"))
            statement.replace(
                QLatin1String("MEDIUMTEXT"), QLatin1String("LONGTEXT"), Qt::CaseInsensitive);
        statement += QStringLiteral(" DEFAULT CHARACTER SET %1 COLLATE %2")
                         .arg(QLatin1String(MySqlCharacterSet), QLatin1String(MySqlCollation));
    }
    QSqlQuery query(connection);
    if (query.exec(statement)) {
        result.code = 1;
        return;
    }
    result.code = -1;
    result.text = translate("Could not execute SQL [%1]").arg(statement.simplified())
        + QStringLiteral(" ### ") + query.lastError().text();
}

void addColumnIfMissing(basic::ErrorCode& result, QSqlDatabase connection, const QString& table,
    const QString& column, const QString& type)
{
    result.reset();
    // A table the driver doesn't know gives an empty record, so the ALTER TABLE is tried and its
    // failure is reported as -1.
    if (connection.record(table).contains(column)) {
        result.code = 1;
        return;
    }
    // The type text is used as it is given; unlike createTable, this helper runs no dialect
    // translation.
    const QString statement = QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, type);
    QSqlQuery query(connection);
    if (query.exec(statement)) {
        result.code = 1;
        return;
    }
    result.code = -1;
    result.text = translate("Could not execute SQL [%1]").arg(statement) + query.lastError().text();
}

QString getQueryErrorText(const QSqlQuery& query)
{
    QString statement = query.lastQuery();
    QStringList values;
    const int count = query.boundValues().size();
    const QSqlDriver* driver = query.driver();
    int from = 0;
    bool placeholdersLeft = true;
    for (int i = 0; i < count; ++i) {
        const QVariant value = query.boundValue(i);
        values.append(value.toString());
        if (!placeholdersLeft)
            continue;
        // The search starts behind the last inserted value, so that a "?" inside a value is not
        // taken for a placeholder. For "a = ? AND b = ?" with the values x? and 5, the first is
        // filled in at position 4 as 'x?', the search goes on from 8, and the result is "a = 'x?'
        // AND b = 5".
        const int at = statement.indexOf(QLatin1Char('?'), from);
        if (at < 0) {
            // Values without a placeholder left are still collected for the list at the end of the
            // text.
            placeholdersLeft = false;
            continue;
        }
        // The field carries the value's type, from which the driver decides how to write it, for
        // example with quotes around text.
        QSqlField field(QString(), value.type());
        field.setValue(value);
        const QString text = driver ? driver->formatValue(field) : value.toString();
        statement.replace(at, 1, text);
        from = at + text.size();
    }
    return QStringLiteral("ERROR on Query: %1 | Reported Error: %2 | Bound Values: %3")
        .arg(statement.simplified(), query.lastError().text(), values.join(QLatin1Char(';')));
}

QString quoteIdentifier(const QString& name, int dbType)
{
    const QChar quote = dbType == ConnectionData::DbTypeMySql ? QLatin1Char('`') : QLatin1Char('"');
    QString quoted = name;
    // Doubling keeps a quote character inside the name from ending the identifier: a"b becomes
    // "a""b" outside MySQL.
    quoted.replace(quote, QString(2, quote));
    return quote + quoted + quote;
}

bool isPlainIdentifier(const QString& name)
{
    // One first character plus up to 127 more make the limit of 128. The pattern is anchored at
    // both ends, so an empty name, "1abc" and "a b" all fail.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]{0,127}")));
    return plain.match(name).hasMatch();
}

QString odbcAttributeValue(const QString& value)
{
    // Comparing the sizes finds blanks at either end. An empty value counts as plain and is
    // returned empty.
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{'))
        && !value.contains(QLatin1Char('}')) && value.trimmed().size() == value.size();
    if (plain)
        return value;
    QString braced = value;
    // Only the closing brace is doubled, as it alone could end the braced value: a;b} becomes
    // {a;b}}}.
    braced.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + braced + QLatin1Char('}');
}

// A user name such as "u;Server=x" reaches the connection string as UID={u;Server=x} and stays a
// single attribute.
void setOdbcLogin(QSqlDatabase& connection, const QString& userName, const QString& password)
{
    connection.setUserName(odbcAttributeValue(userName));
    QString value = odbcAttributeValue(password);
    connection.setPassword(value);
    wipe(value);
}

QString odbcMySqlOptions()
{
    // Gives "CHARSET=utf8mb4;CONN_TIMEOUT=10;READ_TIMEOUT=30;WRITE_TIMEOUT=30;". The closing
    // semicolon lets further attributes be appended directly.
    return QStringLiteral("CHARSET=%1;CONN_TIMEOUT=%2;READ_TIMEOUT=%3;WRITE_TIMEOUT=%3;")
        .arg(QLatin1String(MySqlCharacterSet))
        .arg(MySqlConnectTimeoutSeconds)
        .arg(MySqlReadWriteTimeoutSeconds);
}

// openConnection calls this only for drivers without the "*" mark, so the name fits into the
// braces as it is. The text ends with a semicolon in both login modes, because the MySQL options
// are appended to it directly.
QString odbcConnectString(const ConnectionData& connection)
{
    QString text = QStringLiteral("Driver={") + getOdbcDriverName(connection.DbType)
        + QStringLiteral("};Server=") + odbcAttributeValue(connection.ServerName)
        + QLatin1Char(';');
    if (connection.AuthenticationMode == ConnectionData::AuthenticationTrusted)
        text += QStringLiteral("Trusted_Connection=yes;");
    return text;
}

} // namespace db
