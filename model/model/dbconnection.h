#pragma once

#include <basic/errorcode.h>

#include <QString>

namespace db {

// The parameters of one database connection: a file database (SQLite, MS Access) or a server
// database. The passwords are overwritten before their texts are freed.
class ConnectionData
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
    enum AuthenticationMode { AuthenticationTrusted = 1, AuthenticationPassword = 2 };

    ConnectionData() = default;
    ConnectionData(const ConnectionData& other) = default;
    ConnectionData& operator=(const ConnectionData& other);
    virtual ~ConnectionData();

    // MySQL without a port gets its default port 3306.
    void setDbType(int type);
    // ArchFile for SQLite and MS Access, ArchServer for the other types, ArchNone without one.
    int getDbArchType() const;
    // Every field back to its default.
    void clear();

    QString FileName;
    QString ConnectionName;
    QString DbUserName;
    QString DbPassword;
    QString ServerName;
    QString DbName;
    int DbType = DbTypeNone;
    int AuthenticationMode = AuthenticationTrusted;
    // 0 the property database of a project, otherwise a project server database.
    int DbSchemaType = 0;
    QString ProjectUserName;
    QString ProjectUserPassword;
    QString Scope;
    QString DSN;
    int Port = 0;

private:
    void wipePasswords();
};

// Opening and the open state of a database-backed store.
class IDatabase
{
public:
    virtual ~IDatabase();
    virtual basic::ErrorCode openDB(const ConnectionData& connection) = 0;
    // Whether the store's connection is valid and open.
    virtual bool isOpen() const = 0;
};

} // namespace db
