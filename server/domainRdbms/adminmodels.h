#pragma once

#include <domainRdbms/records.h>

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>

namespace basic {
class ErrorCode;
} // namespace basic

namespace domainRdbms {

class DataRDBMS;

// One row of zrtUserSession: started by start(), finished by the destructor.
class Session
{
public:
    // Needs an open database, a logged-in user and a writable database; code 1 and the new
    // session, or a failure and null.
    static std::unique_ptr<Session> start(
        basic::ErrorCode& result, DataRDBMS* model, const QUuid& variantRecId);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // Sets the row's FinishedOn when the database is open and writable.
    ~Session();

    const QUuid& sessionRecId() const { return m_sessionRecId; }
    const QUuid& variantRecId() const { return m_variantRecId; }

private:
    Session(DataRDBMS* model, const QUuid& sessionRecId, const QUuid& userRecId,
        const QUuid& variantRecId);

    DataRDBMS* m_model;
    QUuid m_sessionRecId;
    QUuid m_userRecId;
    QUuid m_variantRecId;
};

// The users the administration reads and the current user of the server model.
class UserModel
{
public:
    explicit UserModel(DataRDBMS* owner);
    UserModel(const UserModel&) = delete;
    UserModel& operator=(const UserModel&) = delete;
    virtual ~UserModel();

    UserRecord* getCurrentUser() const { return m_currentUser.get(); }
    // A copy of the record becomes the current user.
    void setCurrentUser(const UserRecord& record);
    void clearCurrentUser() { m_currentUser.reset(); }
    const QList<UserRecordPtr>& users() const { return m_users; }

    UserRecordPtr addUser(basic::ErrorCode& result, const UserData& data, const QUuid& scopeRecId);
    void updateUser(
        basic::ErrorCode& result, const QUuid& userRecId, const UserData& data, int deleted);
    // Takes the user out of his groups and roles and deletes him, in one transaction.
    void deleteUser(basic::ErrorCode& result, const QUuid& userRecId);

private:
    DataRDBMS* m_owner;
    QList<UserRecordPtr> m_users;
    std::unique_ptr<UserRecord> m_currentUser;
};

class GroupModel
{
public:
    explicit GroupModel(DataRDBMS* owner);
    virtual ~GroupModel() = default;

    // 1 and the RecID when found, 3 and a null RecID when not, -5 for an empty name, -1 when
    // not open or the statement fails.
    QUuid findGroupByName(
        basic::ErrorCode& result, const QString& name, const QUuid& scopeRecId, bool liveOnly);

private:
    DataRDBMS* m_owner;
};

class RoleModel
{
public:
    explicit RoleModel(DataRDBMS* owner);
    virtual ~RoleModel() = default;

    RoleRecordPtr createRole(
        basic::ErrorCode& result, const RoleData& data, const QUuid& scopeRecId);
    void updateRole(
        basic::ErrorCode& result, const QUuid& roleRecId, const RoleData& data, int deleted);
    // Marks the role, its user links and its permission rows deleted, in one transaction.
    void deleteRole(basic::ErrorCode& result, const QUuid& roleRecId);

private:
    DataRDBMS* m_owner;
    QList<RoleRecordPtr> m_roles;
};

// The projects of the administration and the active project of the project login.
class ProjectModel
{
public:
    explicit ProjectModel(DataRDBMS* owner);
    ProjectModel(const ProjectModel&) = delete;
    ProjectModel& operator=(const ProjectModel&) = delete;
    virtual ~ProjectModel();

    ActiveProject* getActiveProject() const { return m_activeProject.get(); }
    void setActiveProject(const ActiveProject& project);
    void clearActiveProject() { m_activeProject.reset(); }

    // The project and its first variant in one transaction, the creator given the two
    // default roles in it when asked.
    std::unique_ptr<ProjectRecord> createProject(basic::ErrorCode& result,
        const QString& clientProjectId, const QString& name, const QString& info,
        bool assignDefaultRoles, const QUuid& scopeRecId);
    std::unique_ptr<ProjectVariantRecord> createProjectVariant(
        basic::ErrorCode& result, const ProjectVariantData& data, bool assignDefaultRoles);
    void deleteProject(basic::ErrorCode& result, const QUuid& projectRecId);
    void deleteProjectVariant(basic::ErrorCode& result, const QUuid& variantRecId);
    // Code 1 when the live project was updated; -2 "The project does not exist." for a missing
    // or deleted project, nothing written.
    void updateProject(basic::ErrorCode& result, const QUuid& projectRecId, const QString& name,
        const QString& info);
    void updateProjectVariant(
        basic::ErrorCode& result, const QUuid& variantRecId, const ProjectVariantData& data);

private:
    // Links the acting user to the two default roles of the scope in the variant.
    void assignDefaultRoles(const UserRecord* user, const QUuid& variantRecId, const QUuid& scope);

    DataRDBMS* m_owner;
    std::unique_ptr<ActiveProject> m_activeProject;
};

// The effective permissions of the logged-in user in the active variant, read on first use.
class PermissionCache
{
public:
    explicit PermissionCache(DataRDBMS* owner);

    ProjectVariantPermissions* getPermissions(basic::ErrorCode& result);
    void clear() { m_permissions.reset(); }
    bool holdsPermissions() const { return m_permissions != nullptr; }

private:
    DataRDBMS* m_owner;
    std::unique_ptr<ProjectVariantPermissions> m_permissions;
};

// The names of the two roles every scope starts with.
QString defaultUserRoleName();
QString defaultAdminRoleName();

} // namespace domainRdbms
