#pragma once

#include <basic/serializable.h>

#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace db {

// How to reach one relational database: a file database (SQLite, MS Access) or a database on
// a server. The passwords live only in memory: they are overwritten with "0" characters before
// their texts are released or cleared, and neither the project file element nor a map made
// for a file, a log or a script carries them.
class ConnectionData : public basic::ISerializable
{
public:
    enum DbType {
        DbTypeNone = 0,
        DbTypeSqlite = 1,
        DbTypeAccess = 2,
        DbTypeSqlServer = 3,
        DbTypeMySql = 4,
        DbTypeSqlAnywhere = 5,
        DbTypeOracle = 6
    };
    enum ArchType { ArchNone = 0, ArchFile = 1, ArchServer = 2 };
    enum AuthenticationMode {
        AuthenticationUnset = 0,
        AuthenticationTrusted = 1,
        AuthenticationPassword = 2
    };

    static constexpr uint MySqlDefaultPort = 3306;

    ConnectionData() = default;
    ConnectionData(const ConnectionData& other) = default;
    ConnectionData& operator=(const ConnectionData& other);
    virtual ~ConnectionData();

    // MySQL without a port gets its default port.
    void setDbType(int type);
    // ArchNone without a type, ArchFile for the types below MS SQL Server, ArchServer above.
    int getDbArchType() const;
    // "host:port" sets both when the part after the last colon is a number; any other text
    // becomes the server name whole and the port stays.
    void setServerAndPort(const QString& text);
    // Wipes the passwords, then sets every field back to its default.
    void clear();

    // Leave out "DbPassword" and "ProjectUserPassword" for anything that is stored, logged or
    // handed to a script.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    bool fromVariantMap(const QVariantMap& map) override;

    // The keys of the two passwords.
    static QStringList passwordKeys();

    QString FileName;
    QString ConnectionName;
    QString DbUserName;
    QString DbPassword;
    QString ServerName;
    QString DbName;
    int DbType = DbTypeNone;
    int AuthenticationMode = AuthenticationUnset;
    // 0 the property database of a project, otherwise a project server database.
    int DbSchemaType = 0;
    QString ProjectUserName;
    QString ProjectUserPassword;
    QString Scope;
    // An ODBC data source name; when set it takes the place of server and driver.
    QString DSN;
    // 0 means the driver's default.
    uint Port = 0;

private:
    void wipePasswords();
};

// "SQLite", "MS Access", "MS SQL Server", "MySQL", "Sybase SQL Anywhere", "Oracle"; "unknown"
// for any other type.
QString getDbTypeName(int type);
// The ODBC driver of a server type: "SQL Server", "SQL Anywhere 16"; "QMYSQL*" for MySQL, whose
// trailing star marks the native driver; "unknown" for the others.
QString getOdbcDriverName(int type);

// The "rdbms" element of the project file, without file name, connection name, scope, DSN and
// passwords.
void writeConnectionXml(QXmlStreamWriter& writer, const ConnectionData& connection);
// Reads the attributes of the current "rdbms" element; an element without a usable type
// leaves the record unchanged.
void readConnectionXml(QXmlStreamReader& reader, ConnectionData& connection);

} // namespace db
