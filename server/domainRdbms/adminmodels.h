#pragma once

#include <domainRdbms/records.h>

#include <basic/tablemodel.h>

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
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

    // Notes on the row that the session lives: a session whose notes stop, because its
    // program was killed or lost the server, counts as finished at its last note. Invalid
    // error when written.
    QSqlError beat();
    // How often a live session notes itself, and after how many seconds without a note the
    // session counts as finished.
    static constexpr int HeartbeatSeconds = 30;
    static constexpr int StaleSeconds = 4 * HeartbeatSeconds;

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

// The users of the logged-in user's scope, as a table for the administration, and the
// logged-in user's own record. Columns: e-mail, first name, last name; a row is editable by
// its own user and by users with global user permission 2. Every write goes through the
// schema's user statements and their rights checks; the list carries no password digests.
class UserModel : public basic::TableModel
{
public:
    enum Column { ColumnEmail = 0, ColumnFirstName = 1, ColumnLastName = 2 };

    // The owner is also the Qt parent.
    explicit UserModel(DataRDBMS* owner);
    UserModel(const UserModel&) = delete;
    UserModel& operator=(const UserModel&) = delete;
    ~UserModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit that changes the text (a valid e-mail in column 0) is written at once.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override { m_users.swapItemsAt(i, j); }
    int itemCount() const override { return m_users.size(); }
    QString itemText(int i) const override;

    // Reads the users of the logged-in user's scope; false (the list as it was) when nobody is
    // logged in or the schema refuses.
    bool refresh();
    // From the list, else from the database (not added to the list): 1 found, 3 none, -1 not
    // open, -5 a null RecID.
    UserRecordPtr getUserByRecID(basic::ErrorCode& result, const QUuid& userRecId, bool liveOnly);
    // Inserts the user (the logged-in user's scope for a null scope) and appends him.
    UserRecordPtr createUser(
        basic::ErrorCode& result, const UserData& data, const QUuid& scopeRecId);
    // Writes the user's row; data without password digest keeps the stored password. The
    // logged-in user's own record is read again after a change of his row.
    void updateUser(
        basic::ErrorCode& result, const QUuid& userRecId, const UserData& data, int deleted);
    // Marks the user deleted and ends his group memberships and role assignments, in one
    // transaction.
    void deleteUser(basic::ErrorCode& result, const QUuid& userRecId);

    UserRecord* getCurrentUser() const { return m_currentUser.get(); }
    // A copy of the record becomes the current user.
    void setCurrentUser(const UserRecord& record);
    void clearCurrentUser() { m_currentUser.reset(); }
    const QList<UserRecordPtr>& users() const { return m_users; }

private:
    QString cellText(const UserRecord& user, int column) const;

    DataRDBMS* m_owner;
    QList<UserRecordPtr> m_users;
    std::unique_ptr<UserRecord> m_currentUser;
};

// The membership of the groups of a group model: the members of each group in row order and
// the group of each member. The member records belong to the structure.
class GroupModelStructure
{
public:
    explicit GroupModelStructure(DataRDBMS* owner);
    GroupModelStructure(const GroupModelStructure&) = delete;
    GroupModelStructure& operator=(const GroupModelStructure&) = delete;
    virtual ~GroupModelStructure();

    // The root has none; a group's parent is the root; a member's parent is his group.
    IRecord* parentOf(IRecord* item) const;
    // -1 for the root and for items that are not there.
    int rowOf(IRecord* item) const;
    IRecord* childAt(IRecord* parent, int row) const;
    int childCount(IRecord* group) const;
    // The member records become the structure's.
    void addMember(GroupRecord* group, UserRecord* member);
    bool isMember(IRecord* item) const { return m_memberGroup.contains(item); }
    void clear();

private:
    DataRDBMS* m_owner;
    QHash<IRecord*, QList<UserRecord*>> m_members;
    QHash<IRecord*, GroupRecord*> m_memberGroup;
};

// The groups of the logged-in user's scope with their members, as a read-only tree: groups at
// the top, their users below.
class GroupModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The owner is also the Qt parent.
    explicit GroupModel(DataRDBMS* owner);
    ~GroupModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(
        int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex&, const QVariant&, int) override { return false; }

    // Reads the groups of the logged-in user's scope and their live members; false (the tree
    // as it was) when nobody is logged in or the schema refuses.
    bool refresh(basic::ErrorCode& result);
    virtual void clear();

    // 1 and the RecID when found, 3 and a null RecID when not, -5 for an empty name, -1 when
    // not open or the statement fails.
    QUuid findGroupByName(
        basic::ErrorCode& result, const QString& name, const QUuid& scopeRecId, bool liveOnly);

    GroupRecord* root() const { return m_root.get(); }
    const QList<std::shared_ptr<GroupRecord>>& groups() const { return m_groups; }

private:
    IRecord* itemOf(const QModelIndex& index) const;

    DataRDBMS* m_owner;
    QList<std::shared_ptr<GroupRecord>> m_groups;
    std::unique_ptr<GroupRecord> m_root;
    QStringList m_headers;
    GroupModelStructure m_structure;
};

// The roles of the logged-in user's scope, as a table for the administration. Columns: name,
// permissions (no content, never editable), description. The two default roles are
// write-protected.
class RoleModel : public basic::TableModel
{
public:
    enum Column { ColumnName = 0, ColumnPermissions = 1, ColumnDescription = 2 };

    // The owner is also the Qt parent.
    explicit RoleModel(DataRDBMS* owner);
    RoleModel(const RoleModel&) = delete;
    RoleModel& operator=(const RoleModel&) = delete;
    ~RoleModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override { m_roles.swapItemsAt(i, j); }
    int itemCount() const override { return m_roles.size(); }
    QString itemText(int i) const override;

    bool refresh();
    // From the list, else from the database: 1 found, 3 none, -1 not open, -4 without the
    // right to read roles.
    RoleRecordPtr getRoleByRecID(basic::ErrorCode& result, const QUuid& roleRecId, bool liveOnly);
    RoleRecordPtr createRole(
        basic::ErrorCode& result, const RoleData& data, const QUuid& scopeRecId);
    // Needs global user permission 2 (4 to delete) or the admin flag; a deleted role's name
    // gets the date-time suffix, which frees the name.
    void updateRole(
        basic::ErrorCode& result, const QUuid& roleRecId, const RoleData& data, int deleted);
    // Marks the role, its user links and its permission rows deleted, in one transaction.
    void deleteRole(basic::ErrorCode& result, const QUuid& roleRecId);
    const QList<RoleRecordPtr>& roles() const { return m_roles; }

private:
    DataRDBMS* m_owner;
    QList<RoleRecordPtr> m_roles;
};

// The name and the description of a project.
struct ProjectData
{
    QString Name;
    QString Info;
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
        const QString& clientProjectId, const ProjectData& data, bool assignCreator,
        const QUuid& scopeRecId);
    std::unique_ptr<ProjectVariantRecord> createProjectVariant(
        basic::ErrorCode& result, const ProjectVariantData& data, bool assignCreator);
    // Marks the project, its variants and what hangs on them deleted, in one transaction.
    void deleteProject(basic::ErrorCode& result, const QUuid& projectRecId);
    void deleteProjectVariant(basic::ErrorCode& result, const QUuid& variantRecId);
    // An administrator, or a user logged in to that project whose effective project
    // permission is 2. Code 1 when the live project was updated; -2 "The project does not
    // exist." for a missing or deleted project, nothing written.
    void updateProject(
        basic::ErrorCode& result, const QUuid& projectRecId, const ProjectData& data);
    void updateProjectVariant(
        basic::ErrorCode& result, const QUuid& variantRecId, const ProjectVariantData& data);

    // Marks the property types, values, role links and permission rows of the variants
    // deleted; stops at the first table that fails. No variants: nothing, code 1.
    static void deleteVariantDependents(
        basic::ErrorCode& result, DataRDBMS* model, const QVector<QVariant>& variantRecIds);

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

    // Computed once per project variant: -1 not open, -6 nobody or no variant logged in, -5
    // for a user without roles in the variant.
    EffectivePermissionSet* getCurrentPermissions(basic::ErrorCode& result);
    void clear() { m_permissions.reset(); }
    bool holdsPermissions() const { return m_permissions != nullptr; }

private:
    DataRDBMS* m_owner;
    std::unique_ptr<EffectivePermissionSet> m_permissions;
};

// The names of the two roles every scope starts with.
QString defaultUserRoleName();
QString defaultAdminRoleName();

} // namespace domainRdbms
