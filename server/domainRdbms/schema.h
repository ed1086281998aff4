#pragma once

#include <domainRdbms/propertytypeentry.h>
#include <domainRdbms/records.h>

#include <basic/progress.h>

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

class QSqlQuery;

namespace domainRdbms {

class LogRDBMS;
class TransactionHandler;

// A schema version a.b.c.d.
class SchemaVersion
{
public:
    SchemaVersion() = default;
    SchemaVersion(int a, int b, int c, int d);
    explicit SchemaVersion(const QString& text);
    virtual ~SchemaVersion() = default;

    // Exactly four parts, each by plain decimal conversion (0 for one that is no number);
    // any other count gives 0.0.0.0.
    void fromString(const QString& text);
    QString toString() const;

    int numbers[4] = {0, 0, 0, 0};
};

// The newest row of zrtSysInfo.
struct SystemInformation
{
    int recNr = -1;
    SchemaVersion version;
    QString remarks;
    QDateTime createdOn;
    QDateTime readOn;
};

// The MySQL form of the case-sensitive collation: "CHARACTER SET utf8mb4 COLLATE utf8mb4_bin".
void mendCollation(QString& statement, int dialect);
// That mend, then the dialect translation of the statements (0 leaves the text).
void translateForServer(QString& statement, int dialect);

// The tables of the connection's own database. A MySQL server is asked for the tables of the
// current database, as its ODBC driver lists those of every database on the server.
QStringList listTables(QSqlDatabase connection, int dialect);
bool hasTable(QSqlDatabase connection, int dialect, const QString& table);

// The refusal of a name of a project, variant, group or role that holds a NUL character, which
// the drivers cut the text at; empty for a name the database stores as it stands.
QString unstorableNameText(const QString& name);

// The statement as the connection runs it: on a user's own server account, the tables whose
// rows are held to their readers are named by their views.
QString statementFor(const QSqlDatabase& connection, const QString& statement);

// Builds a forward-only query on the connection and prepares the statement, first rewritten
// for the account (statementFor) and the dialect (3 SQL Server, 4 MySQL, 5 SQL Anywhere; 0
// leaves it).
void createQuery(QSqlQuery& out, QSqlDatabase connection, const QString& statement, int dialect);

// The statements of one server schema version, one operation each. Every statement throws
// DbError (inside this library only); the base serves none of them (-7).
class Schema : public basic::IProgressDelegate
{
public:
    Schema(TransactionHandler* handler, int dialect, bool readOnly, basic::IProgress* progress,
        const SchemaVersion& version);
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;
    ~Schema() override;

    const SchemaVersion& version() const { return m_version; }
    int dialect() const { return m_dialect; }
    bool isReadOnly() const { return m_readOnly; }
    QSqlDatabase& connection() { return m_connection; }
    void prepareQuery(QSqlQuery& out, const QString& statement);

    // Checks every table and creates the missing ones in one transaction; code 1 or a failure.
    virtual void createTables(basic::ErrorCode& result) = 0;

    // Creates one table from its column and constraint texts; throws on refusal or failure.
    void createTable(const QString& table, const QStringList& texts);

    // --- Scopes, projects and variants ---
    virtual QList<ScopeRecord> selectScopes(const UserRecord* user);
    virtual std::unique_ptr<ScopeRecord> selectScopeByName(
        const UserRecord* user, const QString& name, bool liveOnly);
    virtual std::unique_ptr<ScopeRecord> selectScopeByRecID(
        const UserRecord* user, const QUuid& recId, bool liveOnly);
    virtual ScopeRecord insertScope(
        const UserRecord* user, const QString& name, const QString& description);
    virtual void updateScope(const UserRecord* user, const QUuid& recId, const QString& name,
        const QString& description, int deleted);
    virtual std::unique_ptr<ProjectRecord> selectProject(
        const UserRecord* user, const QUuid& projectRecId, bool liveOnly);
    virtual QList<ProjectRecord> selectProjects(const UserRecord* user, const QUuid& scopeRecId);
    virtual ProjectRecord insertProject(
        const UserRecord* user, const QString& name, const QString& info, const QUuid& scopeRecId);
    virtual QList<ProjectVariantRecord> selectProjectVariants(
        const UserRecord* user, const QUuid& projectRecId);
    virtual int selectMaxVariantNumber(const QUuid& projectRecId);
    virtual ProjectVariantRecord insertProjectVariant(
        const UserRecord* user, const ProjectVariantData& data);
    virtual std::unique_ptr<ProjectVariantRecord> selectProjectVariant(
        const UserRecord* user, const QUuid& variantRecId, bool liveOnly);
    virtual void updateProjectVariant(
        const UserRecord* user, const QUuid& variantRecId, const ProjectVariantData& data);
    virtual QList<ProjectVariantRecord> selectProjectVariantsByClientProjectID(
        const QString& clientProjectId, const QUuid& scopeRecId, bool liveOnly);
    // Whether a live variant of the scope holds the client project ID, also one the user
    // cannot see.
    virtual bool isClientProjectIdTaken(const QString& clientProjectId, const QUuid& scopeRecId);

    // --- Users and groups ---
    // The live users of the scope by ID; their password digests stay on the server (empty).
    virtual QList<UserRecord> selectUsers(const UserRecord* user, const QUuid& scopeRecId);
    virtual QList<GroupRecord> selectGroups(const UserRecord* user, const QUuid& scopeRecId);
    // The live members of a group by ID, without password digests: for an administrator, a
    // user with global user permission 1 or a member of the group.
    virtual QList<UserRecord> selectGroupMembers(const UserRecord* user, const QUuid& groupRecId);
    virtual std::unique_ptr<UserRecord> selectUser(const QUuid& userRecId, bool liveOnly);
    virtual std::unique_ptr<GroupRecord> selectGroup(const QUuid& groupRecId, bool liveOnly);
    virtual QUuid selectUserRecID(const QString& id, bool liveOnly, const QUuid& scopeRecId);
    virtual UserRecord insertUser(
        const UserRecord* user, const UserData& data, const QUuid& scopeRecId);
    virtual GroupRecord insertGroup(
        const UserRecord* user, const GroupData& data, const QUuid& scopeRecId);
    virtual QSet<QUuid> selectGroupRecIDsOfUser(const UserRecord* user, const QUuid& userRecId);
    virtual void updateUser(
        const UserRecord* user, const QUuid& userRecId, const UserData& data, int deleted);
    virtual void updateGroup(const UserRecord* user, const QUuid& groupRecId,
        const QUuid& scopeRecId, const GroupData& data, bool deleting);
    virtual void setUserGroupLink(
        const UserRecord* user, const QUuid& userRecId, const QUuid& groupRecId, bool removed);
    virtual QList<UserGroupLinkRecord> selectUserGroupLinks(
        const UserRecord* user, bool liveOnly, const QUuid& userRecId, const QUuid& groupRecId);

    // --- Roles and permissions ---
    virtual QUuid selectRoleRecID(const QString& name, const QUuid& scopeRecId, bool liveOnly);
    virtual std::unique_ptr<RoleRecord> selectRole(
        const UserRecord* user, const QUuid& roleRecId, bool liveOnly);
    virtual QList<RoleRecord> selectRoles(const UserRecord* user, const QUuid& scopeRecId);
    virtual RoleRecord insertRole(
        const UserRecord* user, const RoleData& data, const QUuid& scopeRecId);
    virtual std::unique_ptr<EffectivePermissionSet> selectEffectivePermissions(
        const QSet<QUuid>& roleRecIds, const QUuid& variantRecId);
    virtual QList<UserRoleLinkRecord> selectUserRoleLinks(
        bool liveOnly, const QUuid& variantRecId, const QUuid& userRecId, const QUuid& roleRecId);
    virtual void setUserRoleLink(const UserRecord* user, const QUuid& variantRecId,
        const QUuid& userRecId, const QUuid& roleRecId, bool linked);
    virtual void insertUserRoleLink(const UserRecord* user, const QUuid& variantRecId,
        const QUuid& userRecId, const QUuid& roleRecId);
    virtual void updateUserRoleLink(const UserRecord* user, const QUuid& variantRecId,
        const QUuid& userRecId, const QUuid& roleRecId, bool linked);
    virtual void removeUserRoleLinks(
        const UserRecord* user, const QUuid& variantRecId, const QUuid& userRecId);
    virtual QSet<QUuid> selectUserRoleRecIDs(
        const UserRecord* user, const QUuid& userRecId, const QUuid& variantRecId);

    // --- Property types and groups ---
    virtual QList<PropertyTypeEntry> selectPropertyTypes(
        const QUuid& scopeRecId, const QUuid& variantRecId, bool linkedOnly);
    virtual QList<PropertyTypeEntry> selectScopePropertyTypes(
        const UserRecord* user, const QUuid& scopeRecId);
    virtual std::unique_ptr<PropertyTypeEntry> selectPropertyType(
        const UserRecord* user, int recId, bool liveOnly);
    virtual QList<PropertyTypeRecord2> selectPropertyTypesWithDeleted(
        const QUuid& scopeRecId, bool liveOnly);
    virtual std::unique_ptr<PropertyTypeRecord2> selectPropertyTypeWithDeleted(
        const UserRecord* user, int recId, bool liveOnly);
    virtual PropertyTypeRecord2 insertPropertyType(
        const UserRecord* user, const PropertyTypeData& data, const QUuid& scopeRecId);
    virtual int selectPropertyTypeRecID(
        const QString& name, int datatype, const QUuid& scopeRecId, bool liveOnly);
    virtual void updatePropertyType(
        const UserRecord* user, int recId, const PropertyTypeData& data, bool deleted);
    virtual QList<PropertyTypeGroupRecord> selectPropertyTypeGroups(
        const UserRecord* user, const QUuid& scopeRecId);
    virtual PropertyTypeGroupRecord insertPropertyTypeGroup(const UserRecord* user,
        const QString& name, const QString& description, const QUuid& scopeRecId);
    virtual void updatePropertyTypeGroup(const UserRecord* user, const QUuid& groupRecId,
        const QString& name, const QString& description, bool deleted);
    virtual QUuid selectPropertyTypeGroupRecID(
        const QString& name, const QUuid& scopeRecId, bool liveOnly);
    virtual std::unique_ptr<PropertyTypeGroupRecord> selectPropertyTypeGroup(
        const UserRecord* user, const QUuid& groupRecId, bool liveOnly);
    virtual void setPropertyTypeGroupLink(
        const UserRecord* user, int propertyTypeRecId, const QUuid& groupRecId, bool deleted);
    virtual QList<PropertyTypeGroupLinkRecord> selectPropertyTypeGroupLinks(
        const UserRecord* user, bool liveOnly, const QUuid& groupRecId, int propertyTypeRecId);
    virtual void setProjectVariantPropertyTypeGroupLink(
        const UserRecord* user, const QUuid& variantRecId, const QUuid& groupRecId, bool deleted);
    virtual QList<UserGroupLinkRecord> selectProjectVariantPropertyTypeGroupLinks(
        const UserRecord* user, bool liveOnly, const QUuid& variantRecId, const QUuid& groupRecId);
    virtual QList<ProjectVariantPropertyTypeLinkRecord> selectProjectVariantPropertyTypeLinks(
        bool liveOnly, const QUuid& variantRecId, int propertyTypeRecId);
    virtual void setProjectVariantPropertyTypeLink(const UserRecord* user,
        const QUuid& variantRecId, int propertyTypeRecId,
        const PropertyTypeOverwritableData& overrides, bool deleted);

protected:
    TransactionHandler* handler() const { return m_handler; }

private:
    QSqlDatabase m_connection;
    int m_dialect;
    bool m_readOnly;
    TransactionHandler* m_handler;
    SchemaVersion m_version;
};

// The schema of a database whose version this program does not serve: every statement and
// the table creation fail with -7.
class Schema_Invalid : public Schema
{
public:
    Schema_Invalid();
    void createTables(basic::ErrorCode& result) override;
};

// The newest row of zrtSysInfo, or null when the table has none; throws -1 when the
// connection is not open or the statement fails. The log may be null.
std::unique_ptr<SystemInformation> readSystemInformation(QSqlDatabase connection, LogRDBMS* log);

// The schema of the version recorded in the connection's zrtSysInfo; never null. Code 1 for a
// served version, 3 for a new database (no table or no row), -6 without an open connection,
// -7 for a version this program does not serve, -1 when the version cannot be read.
std::unique_ptr<Schema> createSchema(basic::ErrorCode& result, TransactionHandler* handler,
    int dialect, bool readOnly, basic::IProgress* progress);

} // namespace domainRdbms
