/*
 * Keeps the record of one database connection and converts it to and from a variant map and the
 * attributes of an XML element. Both readers pass the server text through setServerAndPort and the
 * type through setDbType, and apply a separate port last, so that it wins over the other two. The
 * map holds the passwords unless the caller excludes their keys, while the XML element has no
 * place for them. Assignment and destruction overwrite the old passwords before letting them go.
 */
#include "connectiondata.h"

#include <basic/filenumbers.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace db {

namespace {

// The same constants serve writing and reading the map, so a key changed here changes in both
// directions.
const QString KeyConnectionName = QStringLiteral("ConnectionName");
const QString KeyFileName = QStringLiteral("FileName");
const QString KeyDbUserName = QStringLiteral("DbUserName");
const QString KeyDbName = QStringLiteral("DbName");
const QString KeyServerName = QStringLiteral("ServerName");
const QString KeyAuthenticationMode = QStringLiteral("AuthenticationMode");
const QString KeyDbType = QStringLiteral("DbType");
const QString KeyDbArchType = QStringLiteral("DbArchType");
const QString KeyDbSchemaType = QStringLiteral("DbSchemaType");
const QString KeyProjectUserName = QStringLiteral("ProjectUserName");
const QString KeyScope = QStringLiteral("Scope");
const QString KeyDsn = QStringLiteral("DSN");
const QString KeyPort = QStringLiteral("Port");
const QString KeyDbPassword = QStringLiteral("DbPassword");
const QString KeyProjectUserPassword = QStringLiteral("ProjectUserPassword");

// A text shared with a copy is overwritten by the last copy that holds it: filling a shared
// text detaches this copy first.
void wipe(QString& text)
{
    // The fill keeps the length and replaces each character; clear() alone would release the
    // memory with the password still in it.
    text.fill(QLatin1Char('0'));
    text.clear();
}

// A missing attribute reaches the conversion as an empty text.
int attributeNumber(const QXmlStreamAttributes& attributes, const QString& name)
{
    return basic::plainInteger(attributes.value(name));
}

} // namespace

// Written out by hand so that the old passwords are wiped before new ones replace them. A field
// added to the class must be added here too, or assignment and clear() will miss it. The class has
// no move operations, so assigning a temporary also comes through here.
ConnectionData& ConnectionData::operator=(const ConnectionData& other)
{
    // Without this check, assigning a record to itself would wipe the very passwords it is about
    // to copy.
    if (this == &other)
        return *this;
    wipePasswords();
    FileName = other.FileName;
    ConnectionName = other.ConnectionName;
    DbUserName = other.DbUserName;
    DbPassword = other.DbPassword;
    ServerName = other.ServerName;
    DbName = other.DbName;
    DbType = other.DbType;
    AuthenticationMode = other.AuthenticationMode;
    DbSchemaType = other.DbSchemaType;
    ProjectUserName = other.ProjectUserName;
    ProjectUserPassword = other.ProjectUserPassword;
    Scope = other.Scope;
    DSN = other.DSN;
    Port = other.Port;
    return *this;
}

// Runs for temporary copies too, so each copy wipes its own texts; another record that shares a
// text keeps it intact.
ConnectionData::~ConnectionData()
{
    wipePasswords();
}

// Setting the DbType field directly skips the default port. A port already set is kept: only 0 is
// replaced.
void ConnectionData::setDbType(int type)
{
    DbType = type;
    if (type == DbTypeMySql && Port == 0)
        Port = MySqlDefaultPort;
}

int ConnectionData::getDbArchType() const
{
    if (DbType == DbTypeNone)
        return ArchNone;
    // Relies on the order of the enum: 1 and 2 are file databases, 3 and up are servers. A new
    // type's number therefore decides its kind.
    return DbType < DbTypeSqlServer ? ArchFile : ArchServer;
}

void ConnectionData::setServerAndPort(const QString& text)
{
    // Splitting an empty text still gives one empty piece, so last() and first() have something to
    // return. "db1:3307" gives server "db1" and port 3307; "db1:main" stays whole as the server
    // name.
    const QStringList pieces = text.split(QLatin1Char(':'));
    bool isNumber = false;
    const uint port = basic::plainUnsigned(pieces.last(), &isNumber);
    if (isNumber) {
        Port = port;
        ServerName = pieces.first();
    } else {
        ServerName = text;
    }
}

// Works through operator=, which does the wiping.
void ConnectionData::clear()
{
    *this = ConnectionData();
}

QVariantMap ConnectionData::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    map.insert(KeyConnectionName, ConnectionName);
    map.insert(KeyFileName, FileName);
    map.insert(KeyDbUserName, DbUserName);
    map.insert(KeyDbName, DbName);
    map.insert(KeyServerName, ServerName);
    map.insert(KeyAuthenticationMode, AuthenticationMode);
    map.insert(KeyDbType, DbType);
    // Derived from the type and written for the map's users only; fromVariantMap does not read it
    // back.
    map.insert(KeyDbArchType, getDbArchType());
    map.insert(KeyDbSchemaType, DbSchemaType);
    map.insert(KeyProjectUserName, ProjectUserName);
    map.insert(KeyScope, Scope);
    map.insert(KeyDsn, DSN);
    map.insert(KeyPort, Port);
    map.insert(KeyDbPassword, DbPassword);
    map.insert(KeyProjectUserPassword, ProjectUserPassword);
    // Everything is inserted first and the excluded keys are taken out at the end; passing
    // passwordKeys() leaves out both passwords.
    basic::removeKeys(map, excludeKeys);
    return map;
}

// Updates only the fields whose keys are in the map and leaves the others alone, so a partial map
// can be laid over a filled record. Returns true when at least one key it reads was present, even
// if the value was the same or empty.
bool ConnectionData::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    auto text = [&](const QString& key, QString& field) {
        if (!map.contains(key))
            return;
        field = map.value(key).toString();
        found = true;
    };
    auto number = [&](const QString& key, int& field) {
        if (!map.contains(key))
            return;
        field = basic::plainInteger(map.value(key));
        found = true;
    };
    text(KeyConnectionName, ConnectionName);
    text(KeyFileName, FileName);
    text(KeyDbUserName, DbUserName);
    text(KeyDbName, DbName);
    // Must come before the type and the port. With "db1:3307" and the MySQL type, the port is
    // already 3307 when setDbType looks at it, so the default 3306 is not put in; with a plain
    // "db1" and port 0 it is.
    if (map.contains(KeyServerName)) {
        setServerAndPort(map.value(KeyServerName).toString());
        found = true;
    }
    number(KeyAuthenticationMode, AuthenticationMode);
    if (map.contains(KeyDbType)) {
        setDbType(basic::plainInteger(map.value(KeyDbType)));
        found = true;
    }
    number(KeyDbSchemaType, DbSchemaType);
    text(KeyProjectUserName, ProjectUserName);
    text(KeyScope, Scope);
    text(KeyDsn, DSN);
    // Read after server and type so that an explicit port replaces whatever they set.
    if (map.contains(KeyPort)) {
        Port = basic::plainUnsigned(map.value(KeyPort));
        found = true;
    }
    // The old password is overwritten before the new text takes its place, as a plain assignment
    // would release it unwiped. Without the key the old password stays.
    if (map.contains(KeyDbPassword)) {
        wipe(DbPassword);
        text(KeyDbPassword, DbPassword);
    }
    if (map.contains(KeyProjectUserPassword)) {
        wipe(ProjectUserPassword);
        text(KeyProjectUserPassword, ProjectUserPassword);
    }
    return found;
}

QStringList ConnectionData::passwordKeys()
{
    return {KeyDbPassword, KeyProjectUserPassword};
}

void ConnectionData::wipePasswords()
{
    wipe(DbPassword);
    wipe(ProjectUserPassword);
}

QString getDbTypeName(int type)
{
    switch (type) {
    case ConnectionData::DbTypeSqlite:
        return QStringLiteral("SQLite");
    case ConnectionData::DbTypeAccess:
        return QStringLiteral("MS Access");
    case ConnectionData::DbTypeSqlServer:
        return QStringLiteral("MS SQL Server");
    case ConnectionData::DbTypeMySql:
        return QStringLiteral("MySQL");
    case ConnectionData::DbTypeSqlAnywhere:
        return QStringLiteral("Sybase SQL Anywhere");
    case ConnectionData::DbTypeOracle:
        return QStringLiteral("Oracle");
    default:
        return QStringLiteral("unknown");
    }
}

QString getOdbcDriverName(int type)
{
    switch (type) {
    case ConnectionData::DbTypeSqlServer:
        return QStringLiteral("SQL Server");
    case ConnectionData::DbTypeMySql:
        return QStringLiteral("QMYSQL*");
    case ConnectionData::DbTypeSqlAnywhere:
        return QStringLiteral("SQL Anywhere 16");
    default:
        return QStringLiteral("unknown");
    }
}

void writeConnectionXml(QXmlStreamWriter& writer, const ConnectionData& connection)
{
    // The attributes must follow directly, before anything else is written, because they belong to
    // the element just opened.
    writer.writeEmptyElement(QStringLiteral("rdbms"));
    writer.writeAttribute(QStringLiteral("type"), QString::number(connection.DbType));
    // Informative only: readConnectionXml goes by the number in "type".
    writer.writeAttribute(QStringLiteral("typename"), getDbTypeName(connection.DbType));
    writer.writeAttribute(QStringLiteral("schema"), QString::number(connection.DbSchemaType));
    writer.writeAttribute(QStringLiteral("srv"), connection.ServerName);
    writer.writeAttribute(QStringLiteral("port"), QString::number(connection.Port));
    writer.writeAttribute(QStringLiteral("db"), connection.DbName);
    writer.writeAttribute(QStringLiteral("auth"), QString::number(connection.AuthenticationMode));
    writer.writeAttribute(QStringLiteral("user"), connection.DbUserName);
    writer.writeAttribute(QStringLiteral("projectuser"), connection.ProjectUserName);
}

void readConnectionXml(QXmlStreamReader& reader, ConnectionData& connection)
{
    // The reader must stand on the element's start tag, as only there does it have attributes.
    const QXmlStreamAttributes attributes = reader.attributes();
    const int type = attributeNumber(attributes, QStringLiteral("type"));
    // Checked before the first assignment, so that an element turned down here leaves no
    // half-filled record.
    if (type == 0)
        return;
    connection.DbSchemaType = attributeNumber(attributes, QStringLiteral("schema"));
    connection.setServerAndPort(attributes.value(QStringLiteral("srv")).toString());
    connection.DbName = attributes.value(QStringLiteral("db")).toString();
    // Follows setServerAndPort, so a port given within "srv" is kept and MySQL gets its default
    // only while the port is 0.
    connection.setDbType(type);
    connection.DbUserName = attributes.value(QStringLiteral("user")).toString();
    connection.AuthenticationMode = attributeNumber(attributes, QStringLiteral("auth"));
    connection.ProjectUserName = attributes.value(QStringLiteral("projectuser")).toString();
    // Without this attribute the port stays as "srv", the type's default or the record's earlier
    // value left it.
    if (attributes.hasAttribute(QStringLiteral("port")))
        connection.Port = basic::plainUnsigned(attributes.value(QStringLiteral("port")));
}

} // namespace db
