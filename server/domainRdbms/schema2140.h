#pragma once

#include <domainRdbms/schema.h>
#include <domainRdbms/userrights.h>

namespace domainRdbms {

// The server schema version 2.1.4.0: its 37 tables, the history trigger, the reference rows
// and its statements.
class Schema_2_1_4_0 : public Schema
{
public:
    Schema_2_1_4_0(
        TransactionHandler* handler, int dialect, bool readOnly, basic::IProgress* progress);

    // The tables of the version, in creation order.
    static QStringList tableNames();
    // The longest object ID of a value and name of a property type the tables store.
    static constexpr int ObjectIdLength = 255;
    static constexpr int PropertyTypeNameLength = 255;
    // Why a new property type's name cannot be stored; empty when it can.
    static QString unstorableTypeNameText(const QString& name);
    // The two forms of the history trigger: MySQL for dialect 4, SQL Server otherwise.
    static QString propertyHistoryTriggerText(int dialect);
    // The statement that counts the history triggers of the database, by dialect.
    static QString propertyHistoryTriggerCountText(int dialect);

    // On a server whose DDL commits by itself (MySQL) the tables created by a run that
    // fails are dropped again, so that the database is left as it was.
    void createTables(basic::ErrorCode& result) override;

    void writeSystemInfo(const QString& remarks);
    void writeDomains();
    void writeObjectTypes();
    void writeIssueStatusValues();
    void writeUserObjectLinkTypes();
    // Creates the trigger unless the database has it; runs whenever the history table is
    // checked, so that a trigger lost on the way is made again.
    void createPropertyHistoryTrigger();

    // --- Scopes, projects and variants ---
    QList<ScopeRecord> selectScopes(const UserRecord* user) override;
    std::unique_ptr<ScopeRecord> selectScopeByName(
        const UserRecord* user, const QString& name, bool liveOnly) override;
    std::unique_ptr<ScopeRecord> selectScopeByRecID(
        const UserRecord* user, const QUuid& recId, bool liveOnly) override;
    ScopeRecord insertScope(
        const UserRecord* user, const QString& name, const QString& description) override;
    void updateScope(const UserRecord* user, const QUuid& recId, const QString& name,
        const QString& description, int deleted) override;
    std::unique_ptr<ProjectRecord> selectProject(
        const UserRecord* user, const QUuid& projectRecId, bool liveOnly) override;
    QList<ProjectRecord> selectProjects(const UserRecord* user, const QUuid& scopeRecId) override;
    ProjectRecord insertProject(const UserRecord* user, const QString& name, const QString& info,
        const QUuid& scopeRecId) override;
    QList<ProjectVariantRecord> selectProjectVariants(
        const UserRecord* user, const QUuid& projectRecId) override;
    int selectMaxVariantNumber(const QUuid& projectRecId) override;
    ProjectVariantRecord insertProjectVariant(
        const UserRecord* user, const ProjectVariantData& data) override;
    std::unique_ptr<ProjectVariantRecord> selectProjectVariant(
        const UserRecord* user, const QUuid& variantRecId, bool liveOnly) override;
    void updateProjectVariant(
        const UserRecord* user, const QUuid& variantRecId, const ProjectVariantData& data) override;
    bool isClientProjectIdTaken(const QString& clientProjectId, const QUuid& scopeRecId) override;
    QList<ProjectVariantRecord> selectProjectVariantsByClientProjectID(
        const QString& clientProjectId, const QUuid& scopeRecId, bool liveOnly) override;

    // --- Users and groups ---
    QList<UserRecord> selectUsers(const UserRecord* user, const QUuid& scopeRecId) override;
    QList<GroupRecord> selectGroups(const UserRecord* user, const QUuid& scopeRecId) override;
    QList<UserRecord> selectGroupMembers(const UserRecord* user, const QUuid& groupRecId) override;
    std::unique_ptr<UserRecord> selectUser(const QUuid& userRecId, bool liveOnly) override;
    std::unique_ptr<GroupRecord> selectGroup(const QUuid& groupRecId, bool liveOnly) override;
    QUuid selectUserRecID(const QString& id, bool liveOnly, const QUuid& scopeRecId) override;
    UserRecord insertUser(
        const UserRecord* user, const UserData& data, const QUuid& scopeRecId) override;
    GroupRecord insertGroup(
        const UserRecord* user, const GroupData& data, const QUuid& scopeRecId) override;
    QSet<QUuid> selectGroupRecIDsOfUser(const UserRecord* user, const QUuid& userRecId) override;
    void updateUser(
        const UserRecord* user, const QUuid& userRecId, const UserData& data, int deleted) override;
    void updateGroup(const UserRecord* user, const QUuid& groupRecId, const QUuid& scopeRecId,
        const GroupData& data, bool deleting) override;
    void setUserGroupLink(const UserRecord* user, const QUuid& userRecId, const QUuid& groupRecId,
        bool removed) override;
    QList<UserGroupLinkRecord> selectUserGroupLinks(const UserRecord* user, bool liveOnly,
        const QUuid& userRecId, const QUuid& groupRecId) override;

    // --- Roles and permissions ---
    QUuid selectRoleRecID(const QString& name, const QUuid& scopeRecId, bool liveOnly) override;
    std::unique_ptr<RoleRecord> selectRole(
        const UserRecord* user, const QUuid& roleRecId, bool liveOnly) override;
    QList<RoleRecord> selectRoles(const UserRecord* user, const QUuid& scopeRecId) override;
    RoleRecord insertRole(
        const UserRecord* user, const RoleData& data, const QUuid& scopeRecId) override;
    std::unique_ptr<EffectivePermissionSet> selectEffectivePermissions(
        const QSet<QUuid>& roleRecIds, const QUuid& variantRecId) override;
    QList<UserRoleLinkRecord> selectUserRoleLinks(bool liveOnly, const QUuid& variantRecId,
        const QUuid& userRecId, const QUuid& roleRecId) override;
    void setUserRoleLink(const UserRecord* user, const QUuid& variantRecId, const QUuid& userRecId,
        const QUuid& roleRecId, bool linked) override;
    void insertUserRoleLink(const UserRecord* user, const QUuid& variantRecId,
        const QUuid& userRecId, const QUuid& roleRecId) override;
    void updateUserRoleLink(const UserRecord* user, const QUuid& variantRecId,
        const QUuid& userRecId, const QUuid& roleRecId, bool linked) override;
    void removeUserRoleLinks(
        const UserRecord* user, const QUuid& variantRecId, const QUuid& userRecId) override;
    QSet<QUuid> selectUserRoleRecIDs(
        const UserRecord* user, const QUuid& userRecId, const QUuid& variantRecId) override;

    // --- Property types and groups ---
    QList<PropertyTypeEntry> selectPropertyTypes(
        const QUuid& scopeRecId, const QUuid& variantRecId, bool linkedOnly) override;
    QList<PropertyTypeEntry> selectScopePropertyTypes(
        const UserRecord* user, const QUuid& scopeRecId) override;
    std::unique_ptr<PropertyTypeEntry> selectPropertyType(
        const UserRecord* user, int recId, bool liveOnly) override;
    QList<PropertyTypeRecord2> selectPropertyTypesWithDeleted(
        const QUuid& scopeRecId, bool liveOnly) override;
    std::unique_ptr<PropertyTypeRecord2> selectPropertyTypeWithDeleted(
        const UserRecord* user, int recId, bool liveOnly) override;
    PropertyTypeRecord2 insertPropertyType(
        const UserRecord* user, const PropertyTypeData& data, const QUuid& scopeRecId) override;
    int selectPropertyTypeRecID(
        const QString& name, int datatype, const QUuid& scopeRecId, bool liveOnly) override;
    void updatePropertyType(
        const UserRecord* user, int recId, const PropertyTypeData& data, bool deleted) override;
    QList<PropertyTypeGroupRecord> selectPropertyTypeGroups(
        const UserRecord* user, const QUuid& scopeRecId) override;
    PropertyTypeGroupRecord insertPropertyTypeGroup(const UserRecord* user, const QString& name,
        const QString& description, const QUuid& scopeRecId) override;
    void updatePropertyTypeGroup(const UserRecord* user, const QUuid& groupRecId,
        const QString& name, const QString& description, bool deleted) override;
    QUuid selectPropertyTypeGroupRecID(
        const QString& name, const QUuid& scopeRecId, bool liveOnly) override;
    std::unique_ptr<PropertyTypeGroupRecord> selectPropertyTypeGroup(
        const UserRecord* user, const QUuid& groupRecId, bool liveOnly) override;
    void setPropertyTypeGroupLink(const UserRecord* user, int propertyTypeRecId,
        const QUuid& groupRecId, bool deleted) override;
    QList<PropertyTypeGroupLinkRecord> selectPropertyTypeGroupLinks(const UserRecord* user,
        bool liveOnly, const QUuid& groupRecId, int propertyTypeRecId) override;
    void setProjectVariantPropertyTypeGroupLink(const UserRecord* user, const QUuid& variantRecId,
        const QUuid& groupRecId, bool deleted) override;
    QList<UserGroupLinkRecord> selectProjectVariantPropertyTypeGroupLinks(const UserRecord* user,
        bool liveOnly, const QUuid& variantRecId, const QUuid& groupRecId) override;
    QList<ProjectVariantPropertyTypeLinkRecord> selectProjectVariantPropertyTypeLinks(
        bool liveOnly, const QUuid& variantRecId, int propertyTypeRecId) override;
    void setProjectVariantPropertyTypeLink(const UserRecord* user, const QUuid& variantRecId,
        int propertyTypeRecId, const PropertyTypeOverwritableData& overrides,
        bool deleted) override;

    // The creation steps, one per table.
    void createSysInfoTable();
    void createDomainTable();
    void createObjectTypeTable();
    void createIssueStatusTable();
    void createUserObjectLinkTypeTable();
    void createScopeTable();
    void createProjectTable();
    void createProjectVariantTable();
    void createPropertyTypeTable();
    void createLinkProjectVariantPropertyTypeTable();
    void createPropertyTypeGroupTable();
    void createLinkPropertyTypeGroupTable();
    void createLinkProjectVariantPropertyTypeGroupTable();
    void createPropertyTable();
    // Makes an existing table's 32-bit IntValue column 64-bit.
    void widenIntValueColumn(const QString& table);
    void createPropertyHistoryTable();
    void createUserTable();
    void createLinkUserGroupTable();
    void createRoleTable();
    void createLinkProjectUserRoleTable();
    void createModelTable();
    void createObjectTable();
    void createLinkModelObjectTable();
    void createLinkUserObjectTable();
    void createObjectCommentTable();
    void createDocObjectTable();
    void createIssueStatusHistoryTable();
    void createLinkIssueStatusObjectTable();
    void createViewpointTable();
    void createRelationSetTable();
    void createLinkRelationSetObjectsTable();
    void createDomainPermissionTable();
    void createModelPermissionTable();
    void createPropertyPermissionTable();
    void createUserSessionTable();
    // The materials, representations and geometry objects of stored models.
    void createMaterialTable();
    void createRepresentationTable();
    void createGeoObjectTable();
    // Brings the tables of a MySQL database made with another character set to the one of new
    // tables, keeping the case-sensitive columns case-sensitive.
    void upgradeCharacterSets();
    // The conversion itself; throws when the server refuses a step.
    void convertCharacterSets();
    // Adds the column to an existing table that lacks it.
    void addMissingColumn(const QString& table, const QString& column, const QString& definition);

private:
    // Creates the table unless it exists; true when it was created now.
    bool createIfMissing(const QString& table, const QStringList& texts);
    // Whether the reference rows of the table are to be written: it was created now, or (on a
    // server whose table creation commits by itself) it was left empty by an earlier run.
    bool needsReferenceRows(const QString& table, const QStringList& texts);
    // Throws, in the program's words, when the connection is closed: lost, and not made again.
    void requireConnection();
    // The prepared statement, with the open test of every statement.
    QSqlQuery prepared(const QString& statement);
    QSqlQuery preparedForWriting(const QString& statement);
    void execute(QSqlQuery& query) const;
    // The runs of the reference rows of one table, as a batch of bound lists.
    void writeRows(const QString& statement, const QStringList& placeholders,
        const QList<QVariantList>& rows, const QString& createdOnName,
        const QString& createdByName);
    // The acting user's RecID set: his own and the groups he is a live member of.
    QVector<QUuid> userRecIdSet(const UserRecord* user);
    // Who puts a user into a group gives him the group's roles: refused unless the acting user
    // may give each of them himself, in the variant it is held in.
    void checkRolesOfGroup(
        const UserRecord* user, const QUuid& memberRecId, const QUuid& groupRecId);
    // What the user may: his global levels and his roles' levels per variant.
    rights::Reach selectReach(const UserRecord& user);
    // Whether the manager may act on the target: every right of the target within his own.
    bool manages(const UserRecord& manager, const UserRecord& target);
    // Gives or takes a role link through the server's procedure, as a user's account does.
    void setRoleLinkOnServer(
        const QUuid& variantRecId, const QUuid& userRecId, const QUuid& roleRecId, bool linked);
    // Who takes a role from a user takes what he may: refused unless the acting user may
    // manage him; a group's roles only by who may give them.
    void checkRoleMayBeTaken(const UserRecord* user, const QUuid& variantRecId,
        const QUuid& targetRecId, const QUuid& roleRecId);
    // Who gives a role to a user or group gives its levels: refused unless the acting user
    // holds each of them himself through his roles in the variant, or he made the variant and
    // takes its first roles himself; the server's rule, checked before the server is asked.
    void checkRoleMayBeGiven(const UserRecord* user, const QUuid& variantRecId,
        const QUuid& targetRecId, const QUuid& roleRecId);
    void checkLevelsMayBeGiven(const UserRecord* user, const QUuid& variantRecId,
        const QUuid& targetRecId, const PermissionSetRole& levels, const QString& refusal);

    QStringList m_createdTables;
};

std::unique_ptr<Schema> makeServedSchema(
    TransactionHandler* handler, int dialect, bool readOnly, basic::IProgress* progress);

} // namespace domainRdbms
