/*
 * Copies, classifies and clears connection parameters, overwriting old password texts on
 * assignment and destruction.
 */
#include "dbconnection.h"

namespace db {

namespace {

void wipe(QString& text)
{
    // fill() keeps the length, so an unshared buffer is overwritten in place before clear() gives
    // it up.
    text.fill(QLatin1Char('0'));
    text.clear();
}

} // namespace

ConnectionData& ConnectionData::operator=(const ConnectionData& other)
{
    // Assigning to itself would otherwise wipe the passwords before they are copied.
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

ConnectionData::~ConnectionData()
{
    wipePasswords();
}

void ConnectionData::setDbType(int type)
{
    DbType = type;
    // Only port 0 counts as not set; a port of 3307 stays.
    if (type == DbTypeMySql && Port == 0)
        Port = 3306;
}

int ConnectionData::getDbArchType() const
{
    switch (DbType) {
    case DbTypeNone:
        return ArchNone;
    case DbTypeSqlite:
    case DbTypeAccess:
        return ArchFile;
    // Also taken for a number outside the enumeration.
    default:
        return ArchServer;
    }
}

// The assignment also wipes the old passwords.
void ConnectionData::clear()
{
    *this = ConnectionData();
}

void ConnectionData::wipePasswords()
{
    // A text shared with a copy is overwritten by the last copy that holds it.
    wipe(DbPassword);
    wipe(ProjectUserPassword);
}

IDatabase::~IDatabase() = default;

} // namespace db
