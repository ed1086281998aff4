#include "userrights.h"

#include "records.h"

#include <QStringList>

namespace domainRdbms {
namespace rights {

namespace {

const Permission AllPermissions[] {
    Permission::Project, Permission::User, Permission::Role, Permission::PropertyType};

} // namespace

const QList<Need>& allNeeds()
{
    static const QList<Need> needs {CreateUsers, ModifyUsers, DeleteUsers, CreateRoles,
        CreateProjects, DeleteProjects, CreatePropertyTypes, ModifyPropertyTypes,
        DeletePropertyTypes};
    return needs;
}

QString columnOf(Permission permission)
{
    switch (permission) {
    case Permission::Project:
        return QStringLiteral("GlobalProjectPermission");
    case Permission::User:
        return QStringLiteral("GlobalUserPermission");
    case Permission::Role:
        return QStringLiteral("GlobalRolePermission");
    case Permission::PropertyType:
        break;
    }
    return QStringLiteral("GlobalPropertyTypePermission");
}

int levelOf(const PermissionSetUser& permissions, Permission permission)
{
    switch (permission) {
    case Permission::Project:
        return permissions.project;
    case Permission::User:
        return permissions.user;
    case Permission::Role:
        return permissions.role;
    case Permission::PropertyType:
        break;
    }
    return permissions.propertyType;
}

bool holds(const UserRecord* user, const Need& need)
{
    return user
        && (user->data.admin
            || levelOf(user->data.globalPermissions, need.permission) >= need.level);
}

QString sqlHolds(const Need& need, const QString& columns)
{
    return QStringLiteral("%1 >= %2").arg(columns.arg(columnOf(need.permission))).arg(need.level);
}

bool mayManage(const PermissionSetUser& manager, const PermissionSetUser& target)
{
    if (manager.user < ModifyUsers.level)
        return false;
    for (const Permission permission : AllPermissions) {
        if (levelOf(target, permission) > levelOf(manager, permission))
            return false;
    }
    return true;
}

QString sqlMayManage(const QString& managerColumns, const QString& targetColumns)
{
    QStringList conditions {sqlHolds(ModifyUsers, managerColumns)};
    for (const Permission permission : AllPermissions)
        conditions << QStringLiteral("%1 <= %2")
                          .arg(targetColumns.arg(columnOf(permission)),
                              managerColumns.arg(columnOf(permission)));
    return QLatin1Char('(') + conditions.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

} // namespace rights
} // namespace domainRdbms
