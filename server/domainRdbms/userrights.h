#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace domainRdbms {

class PermissionSetRole;
class PermissionSetUser;
class UserRecord;

// What each kind of user may do beyond his own row: one statement that the program's checks
// and the server's privileges and rules are both made from. An administrator may do all of
// it. A global permission of a user reaches the rows of his own scope only; the data of a
// project variant (its values, models, objects and their links) is written through a role held
// in that variant, never through a global permission.
namespace rights {

enum class Permission { Project, User, Role, PropertyType };

// The global permission an action needs and its level: 1 read, 2 modify, 3 create, 4 delete.
struct Need
{
    Permission permission;
    int level;
    const char* action;
};

// Users and groups of the scope: made, changed (their rows, their members, the roles given to
// them) and deleted.
constexpr Need CreateUsers {Permission::User, 3, "create users and groups"};
constexpr Need ModifyUsers {Permission::User, 2, "modify users and groups"};
constexpr Need DeleteUsers {Permission::User, 4, "delete users and groups"};
constexpr Need CreateRoles {Permission::Role, 3, "create roles"};
constexpr Need CreateProjects {Permission::Project, 3, "create projects"};
constexpr Need DeleteProjects {Permission::Project, 4, "delete projects"};
// Property types, their groups and the groups' links.
constexpr Need CreatePropertyTypes {Permission::PropertyType, 3, "create property types"};
constexpr Need ModifyPropertyTypes {Permission::PropertyType, 2, "modify property types"};
constexpr Need DeletePropertyTypes {Permission::PropertyType, 4, "delete property types"};

// Every need above, for the tests that hold both sides to the statement.
const QList<Need>& allNeeds();

// The column of zrtUser that holds the global permission.
QString columnOf(Permission permission);

int levelOf(const PermissionSetUser& permissions, Permission permission);
// Whether the user, an administrator or one whose global permission reaches the level, may.
bool holds(const UserRecord* user, const Need& need);
// The same condition in SQL over the permission columns of a row: %1 of the pattern takes
// the column's name (e.g. "c.%1"), and the admin flag is not looked at.
QString sqlHolds(const Need& need, const QString& columns);

// What a user may: his global levels and, per project variant, the highest of each level of
// the live roles he holds there himself or through a group.
struct Reach
{
    int global[4] {0, 0, 0, 0}; // in the order of Permission
    QMap<QUuid, QList<int>> roles; // per variant the six levels of RoleColumns
};
Reach reachOf(const PermissionSetUser& global, const QMap<QUuid, PermissionSetRole>& roles);

// The level columns of zrtRole, in the order of Reach::roles.
const QStringList& roleColumns();

// A role lies within what its giver holds in the variant when none of its levels is above the
// giver's own of the same column there: a global permission gives no right in a variant.
bool roleWithin(const PermissionSetRole& role, const QList<int>& held);

// A user manager changes (renames, gives a password, locks, deletes, takes roles from) only
// users whose every right lies within his own: each global level at most his, and in every
// variant each level of the target's roles at most his own there. An administrator manages
// everybody, nobody manages an administrator.
bool mayManage(const Reach& manager, const Reach& target);
// The same in SQL: a condition over the RecIDs of the manager and the target (SQL texts), read
// from zrtUser, zrtLinkUserGroup, zrtLinkProjectUserRole and zrtRole, scopes compared.
QString sqlMayManage(const QString& manager, const QString& target);
// The highest of each role level the user (RecID in SQL) holds per variant, as columns
// "variant" and those of roleColumns().
QString sqlHeldRoles(const QString& user);

// The data tables of project variants, each row with its variant: a user writes their rows only
// in the variants where he may modify something, and reads them only where he holds a role.
const QStringList& variantTables();
// The tables of a model's objects, which have no variant of their own: a row belongs to the
// variants whose models hold its objects, a statement of the column "variant" (%1 is the row,
// OLD or NEW in a trigger, the table in a view). A writer changes a row only where he may
// write in all of them, a reader reads it where he holds a role in one; a row that belongs to
// none, any writer and any reader.
struct BoundTable
{
    const char* table;
    QString variants;
};
const QList<BoundTable>& boundTables();

// The tables whose rows an account reads only as far as the rows are his to see: it reaches
// them through a view that shows it those rows and holds no privilege on the table itself.
struct RowView
{
    const char* table;
    const char* view;
    const char* rows; // which rows the view shows a user who is no administrator
    // Whether the account writes the rows through the view. A view whose rows depend on its
    // own table cannot be written through: those rows are written by the server's
    // procedures (see RoleLinkTable).
    bool written = true;
};
const QList<RowView>& rowViews();
// The procedures through which a user's account gives and takes role links, whose view it
// only reads: zrtSetRoleLink(variant, user, role, linked) and zrtTakeRoleLinks(column, key),
// the column one of ProjectVariantRecID, UserRecID and RoleRecID.
constexpr char RoleLinkTable[] = "zrtLinkProjectUserRole";
// The procedure through which a user's account changes a user's global levels and removal,
// which its view does not let it write: zrtSetUserLevels(user, project, users, roles, types,
// deleted), each NULL kept as it is, the user's account kept to the change.
constexpr char UserLevelsProcedure[] = "zrtSetUserLevels";
// Whether the server login is one of the program's user accounts.
bool isUserAccount(const QString& login);
// The statement with every table of rowViews() named by its view, outside quoted texts: what a
// user's own account runs in place of a statement of the program.
QString throughRowViews(const QString& statement);

} // namespace rights
} // namespace domainRdbms
