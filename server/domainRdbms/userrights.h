#pragma once

#include <QList>
#include <QString>

namespace domainRdbms {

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

// A user manager changes (renames, gives a password, locks, deletes) only users whose every
// global level lies within his own, as he gives no right above his own.
bool mayManage(const PermissionSetUser& manager, const PermissionSetUser& target);
QString sqlMayManage(const QString& managerColumns, const QString& targetColumns);

} // namespace rights
} // namespace domainRdbms
