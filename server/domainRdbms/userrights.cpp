/*
 * Decides what a user may do by comparing permission levels, both in C++ on loaded records and as
 * SQL text for the database, and narrows the rows a statement can see. reachOf prepares the levels
 * that mayManage compares; sqlMayManage builds the matching SQL test on top of sqlHeldRoles.
 * rowViews joins conditions written by hand with others derived from variantTables and
 * boundTables, and throughRowViews puts the view names from that list into a statement. The lists
 * are built on first use and then shared, and the role levels have one fixed order throughout.
 */
#include "userrights.h"

#include "records.h"

#include <QStringList>

#include <algorithm>

namespace domainRdbms {
namespace rights {

namespace {

// The order matters: reachOf stores the levels by position here, while mayManage reads one by
// int(Permission::User), so the position of User must equal its enum value. A further entry also
// means raising the count of 4 in both loops and the size of Reach::global.
const Permission AllPermissions[] {
    Permission::Project, Permission::User, Permission::Role, Permission::PropertyType};

// The order must be that of roleColumns, because levels are compared by position, without names. A
// field added here needs its column at the same place there.
QList<int> levelsOf(const PermissionSetRole& role)
{
    return {role.project, role.user, role.propertyType, role.defaultDomain, role.defaultModel,
        role.defaultProperty};
}

} // namespace

const QList<Need>& allNeeds()
{
    static const QList<Need> needs {CreateUsers, ModifyUsers, DeleteUsers, CreateRoles,
        CreateProjects, DeleteProjects, CreatePropertyTypes, ModifyPropertyTypes,
        DeletePropertyTypes};
    return needs;
}

// PropertyType leaves the switch and takes the return at the end, so the function returns a column
// on every path, and a permission added to the enum without a case would silently get the property
// type column.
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

// Follows the same pattern as columnOf; the two must pair each permission with the same field and
// column, or the C++ and the SQL checks would disagree.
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

// A null user holds nothing, and an administrator holds every need whatever his levels are.
// Otherwise a higher level includes the lower ones: level 3 meets a need of level 2.
bool holds(const UserRecord* user, const Need& need)
{
    return user
        && (user->data.admin
            || levelOf(user->data.globalPermissions, need.permission) >= need.level);
}

// The columns argument is a pattern whose %1 takes the column name: "IFNULL(c.%1, 0)" with
// ModifyUsers gives "IFNULL(c.GlobalUserPermission, 0) >= 2". Unlike holds, the text does not let
// administrators through, so the caller has to add that condition.
QString sqlHolds(const Need& need, const QString& columns)
{
    return QStringLiteral("%1 >= %2").arg(columns.arg(columnOf(need.permission))).arg(need.level);
}

// Flattens the permissions into plain levels, the roles keyed by project variant. Neither the
// administrator flag nor the scope is among the arguments, so neither counts in a Reach built
// here.
Reach reachOf(const PermissionSetUser& global, const QMap<QUuid, PermissionSetRole>& roles)
{
    Reach reach;
    for (int i = 0; i < 4; ++i)
        reach.global[i] = levelOf(global, AllPermissions[i]);
    for (auto role = roles.cbegin(); role != roles.cend(); ++role)
        reach.roles.insert(role.key(), levelsOf(role.value()));
    return reach;
}

// These names serve both as columns of zrtRole and as the aliases in sqlHeldRoles, which
// sqlMayManage then compares by name.
const QStringList& roleColumns()
{
    static const QStringList columns {QStringLiteral("ProjectPermission"),
        QStringLiteral("UserPermission"), QStringLiteral("PropertyTypePermission"),
        QStringLiteral("DefaultDomainPermission"), QStringLiteral("DefaultModelPermission"),
        QStringLiteral("DefaultPropertyPermission")};
    return columns;
}

// The held list must be in the order of levelsOf. Places it lacks count as 0, so an empty list
// admits only a role without any level above 0. Equal levels pass: one may give what one holds.
bool roleWithin(const PermissionSetRole& role, const QList<int>& held)
{
    const QList<int> levels = levelsOf(role);
    for (int i = 0; i < levels.size(); ++i) {
        if (levels.at(i) > held.value(i, 0))
            return false;
    }
    return true;
}

// The manager must be allowed to modify users and must reach at least as far as the target in
// every global level and every role. One higher level of the target is enough to refuse: project
// level 3 against the manager's 2 gives false.
bool mayManage(const Reach& manager, const Reach& target)
{
    if (manager.global[int(Permission::User)] < ModifyUsers.level)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (target.global[i] > manager.global[i])
            return false;
    }
    for (auto variant = target.roles.cbegin(); variant != target.roles.cend(); ++variant) {
        // Where the manager has no role in the variant this is an empty list, and value(i, 0) then
        // reads 0, so any level of the target above 0 refuses. Variants in which only the manager
        // has a role need no check.
        const QList<int> own = manager.roles.value(variant.key());
        for (int i = 0; i < variant.value().size(); ++i) {
            if (variant.value().at(i) > own.value(i, 0))
                return false;
        }
    }
    return true;
}

// Gives one row per variant with the highest level of each permission, from the user's own links
// and those of his groups: UserPermission 1 of his own and 2 through a group make 2. The user
// argument is an SQL expression, inserted unquoted and in two places. Deleted links, roles and
// group memberships do not count.
QString sqlHeldRoles(const QString& user)
{
    QStringList levels;
    for (const QString& column : roleColumns())
        levels << QStringLiteral("MAX(IFNULL(r.%1, 0)) AS %1").arg(column);
    // Both values go in through a single arg call, which does not scan inserted text again, so a
    // %1 inside the user expression would stay as it is.
    return QStringLiteral(
        "SELECT l.ProjectVariantRecID AS variant, %2 FROM zrtLinkProjectUserRole AS l INNER JOIN "
        "zrtRole AS r ON r.RecID = l.RoleRecID WHERE l.IsDeleted = 0 AND r.IsDeleted = 0 AND "
        "(l.UserRecID = %1 OR l.UserRecID IN (SELECT g.GroupRecID FROM zrtLinkUserGroup AS g "
        "WHERE g.UserRecID = %1 AND g.IsDeleted = 0)) GROUP BY l.ProjectVariantRecID")
        .arg(user, levels.join(QStringLiteral(", ")));
}

// The SQL counterpart of mayManage, with more conditions: a live manager who is an administrator
// passes at once, while others also need a target that is no administrator and shares their scope.
// Both arguments are SQL expressions for a RecID, and each ends up in the text three times.
QString sqlMayManage(const QString& manager, const QString& target)
{
    // The operator <=> treats two NULL scopes as equal, where = would give NULL and refuse two
    // users without a scope.
    QStringList within {QStringLiteral("t.IsAdmin = 0"),
        QStringLiteral("t.ScopeRecID <=> c.ScopeRecID"),
        sqlHolds(ModifyUsers, QStringLiteral("IFNULL(c.%1, 0)"))};
    for (const Permission permission : AllPermissions)
        within << QStringLiteral("IFNULL(t.%1, 0) <= IFNULL(c.%1, 0)").arg(columnOf(permission));
    QStringList above;
    for (const QString& column : roleColumns())
        above << QStringLiteral("tr.%1 > IFNULL(cr.%1, 0)").arg(column);
    // Looks for a variant in which the target stands higher. The LEFT JOIN keeps variants where
    // the manager has no role; his levels are NULL there and count as 0, whereas an inner join
    // would drop those rows and overlook the target's advantage.
    within << QStringLiteral("NOT EXISTS (SELECT 1 FROM (%1) AS tr LEFT JOIN (%2) AS cr ON "
                             "cr.variant = tr.variant WHERE %3)")
                  .arg(sqlHeldRoles(target), sqlHeldRoles(manager),
                      above.join(QStringLiteral(" OR ")));
    return QStringLiteral("EXISTS (SELECT 1 FROM zrtUser AS c, zrtUser AS t WHERE c.RecID = %1 "
                          "AND t.RecID = %2 AND c.IsDeleted = 0 AND (c.IsAdmin <> 0 OR (%3)))")
        .arg(manager, target, within.join(QStringLiteral(" AND ")));
}

// Each table listed must have a ProjectVariantRecID column of its own, since rowViews filters on
// it directly. A table without one belongs in boundTables, with a query that leads to its
// variants.
const QStringList& variantTables()
{
    static const QStringList tables {QStringLiteral("zrtProperty"),
        QStringLiteral("zrtLinkProjectVariantPropertyType"),
        QStringLiteral("zrtLinkProjectVariantPropertyTypeGroup"), QStringLiteral("zrtModel"),
        QStringLiteral("zrtLinkUserObject"), QStringLiteral("zrtObjectComment"),
        QStringLiteral("zrtLinkIssueStatusObject"), QStringLiteral("zrtRelationSet")};
    return tables;
}

const QList<BoundTable>& boundTables()
{
    // The variants whose models hold an object, its RecID in SQL.
    const auto variantsOfObjects = [](const QString& objects) {
        // The objects text may itself contain %1. A single arg call does not replace it again, so
        // "%1.RecID" survives in the result as the place for the table name, which rowViews fills
        // in later.
        return QStringLiteral("SELECT m.ProjectVariantRecID AS variant FROM zrtLinkModelObject AS "
                              "lm INNER JOIN zrtModel AS m ON m.RecID = lm.ModelRecID WHERE "
                              "lm.ObjectRecID IN (%1)")
            .arg(objects);
    };
    const QString geometryOf = QStringLiteral(
        "SELECT g.ObjectRecID FROM zrtGeoObject AS g WHERE g.RepresentationRecID IN (%1)");
    // In each query %1 becomes the table's own name and so refers to the row being tested. The
    // qualifier is needed because inner tables have a RecID too, and a bare name would mean
    // theirs. The longest path is that of zrtMaterial: through representations and geometry to
    // objects, then models and their variants.
    static const QList<BoundTable> tables {
        {"zrtObject", variantsOfObjects(QStringLiteral("%1.RecID"))},
        {"zrtLinkModelObject",
            QStringLiteral("SELECT ProjectVariantRecID AS variant FROM zrtModel WHERE RecID = "
                           "%1.ModelRecID")},
        {"zrtGeoObject", variantsOfObjects(QStringLiteral("%1.ObjectRecID"))},
        {"zrtDocObject", variantsOfObjects(QStringLiteral("%1.RecID"))},
        {"zrtViewpoint", variantsOfObjects(QStringLiteral("%1.RecID"))},
        {"zrtIssueStatusHistory", variantsOfObjects(QStringLiteral("%1.DocObjectRecID"))},
        {"zrtLinkRelationSetObjects",
            QStringLiteral("SELECT ProjectVariantRecID AS variant FROM zrtRelationSet WHERE "
                           "RecID = %1.RelationSetRecID")},
        {"zrtRepresentation", variantsOfObjects(geometryOf.arg(QStringLiteral("%1.RecID")))},
        {"zrtMaterial",
            variantsOfObjects(geometryOf.arg(QStringLiteral(
                "SELECT r.RecID FROM zrtRepresentation AS r WHERE r.MaterialRecID = %1.RecID")))}};
    return tables;
}

const QList<RowView>& rowViews()
{
    // The conditions read the caller's account from zrtCallerAccount (the reader's scope and
    // flags kept there, as a view cannot read the table it shows) and his live row from
    // zrtCallerUser; an administrator sees every row. A view may not read its own table, not
    // even through another view, so the variants where the caller holds a role come from his
    // role links alone (zrtCallerVariants).
#define VELMAR_ADMIN "EXISTS (SELECT 1 FROM zrtCallerAccount WHERE IsAdmin <> 0)"
#define VELMAR_VARIANTS "(SELECT variant FROM zrtCallerVariants)"
#define VELMAR_MANAGERS "IFNULL(c.GlobalUserPermission, 0) >= 2"
    // The macro above has to spell the level out, because it is pasted into string literals. This
    // stops the build when ModifyUsers changes and the text does not.
    static_assert(ModifyUsers.level == 2 && ModifyUsers.permission == Permission::User,
        "the managers of the role links' view are who may modify users");
    // No IFNULL is needed here: a NULL permission makes the comparison NULL, which does not let a
    // row through.
    static const QString deleters = sqlHolds(DeleteProjects, QStringLiteral("c.%1"));
    // Static because the list below keeps only the pointer from constData(); the bytes must
    // outlive this call. The same holds for the variant condition.
    static const QByteArray project = QStringLiteral(
        VELMAR_ADMIN " OR RecID IN (SELECT v.ProjectRecID FROM zrtProjectVariant AS v WHERE "
                     "v.RecID IN " VELMAR_VARIANTS ") OR EXISTS (SELECT 1 FROM zrtCallerUser AS "
                     "c WHERE c.ID = zrtProject.CreatedBy OR (%1 AND c.ScopeRecID <=> "
                     "zrtProject.ScopeRecID))")
                                          .arg(deleters)
                                          .toLatin1();
    // A variant is matched by the scope of its project, which the inner query fetches for each
    // row.
    static const QByteArray variant = QStringLiteral(
        VELMAR_ADMIN " OR RecID IN " VELMAR_VARIANTS " OR EXISTS (SELECT 1 FROM zrtCallerUser "
                     "AS c WHERE c.ID = zrtProjectVariant.CreatedBy OR (%1 AND c.ScopeRecID "
                     "<=> (SELECT p.ScopeRecID FROM zrtProject AS p WHERE p.RecID = "
                     "zrtProjectVariant.ProjectRecID)))")
                                          .arg(deleters)
                                          .toLatin1();
    static const QList<RowView> views {// The values of the variants where he holds a role.
        {"zrtProperty", "zrtPropertyVisible",
            VELMAR_ADMIN " OR ProjectVariantRecID IN " VELMAR_VARIANTS},
        {"zrtPropertyHistory", "zrtPropertyHistoryVisible",
            VELMAR_ADMIN " OR ProjectVariantRecID IN " VELMAR_VARIANTS},
        // The projects and variants where he holds a role or that he made; those of his scope
        // for who may delete projects.
        {"zrtProject", "zrtProjectVisible", project.constData()},
        {"zrtProjectVariant", "zrtProjectVariantVisible", variant.constData()},
        // The models of those variants and their objects; an object no model holds yet is
        // nobody's.
        {"zrtModel", "zrtModelVisible", VELMAR_ADMIN " OR ProjectVariantRecID IN " VELMAR_VARIANTS},
        {"zrtLinkModelObject", "zrtLinkModelObjectVisible",
            VELMAR_ADMIN " OR ModelRecID IN (SELECT m.RecID FROM zrtModel AS m WHERE "
                         "m.ProjectVariantRecID IN " VELMAR_VARIANTS ")"},
        {"zrtObject", "zrtObjectVisible",
            VELMAR_ADMIN " OR RecID IN (SELECT lm.ObjectRecID FROM zrtLinkModelObject AS lm INNER "
                         "JOIN zrtModel AS m ON m.RecID = lm.ModelRecID WHERE "
                         "m.ProjectVariantRecID IN " VELMAR_VARIANTS ") OR NOT EXISTS (SELECT 1 "
                         "FROM zrtLinkModelObject AS lm WHERE lm.ObjectRecID = zrtObject.RecID)"},
        // The role links of the variants where he holds a role, his own, those of the users he
        // manages, and for who may modify users those of the groups of his scope, whose roles
        // he must know to give them members.
        {RoleLinkTable, "zrtLinkProjectUserRoleVisible",
            VELMAR_ADMIN " OR ProjectVariantRecID IN " VELMAR_VARIANTS " OR UserRecID IN (SELECT "
                         "UserRecID FROM zrtCallerAccount) OR EXISTS (SELECT 1 FROM "
                         "zrtCallerAccount AS a WHERE zrtManages(a.UserRecID, "
                         "zrtLinkProjectUserRole.UserRecID)) OR UserRecID IN (SELECT g.RecID "
                         "FROM zrtUser AS g INNER JOIN zrtCallerUser AS c ON c.ScopeRecID <=> "
                         "g.ScopeRecID WHERE g.IsGroup <> 0 AND " VELMAR_MANAGERS ")",
            false},
        // His own row and those of his groups; the users and groups of his scope for who may
        // read users.
        {"zrtUser", "zrtUserVisible",
            "RecID IN (SELECT UserRecID FROM zrtCallerAccount) OR EXISTS (SELECT 1 FROM "
            "zrtCallerAccount AS a WHERE a.IsAdmin <> 0 OR (a.ReadsUsers <> 0 AND a.ScopeRecID "
            "<=> zrtUser.ScopeRecID)) OR RecID IN (SELECT g.GroupRecID FROM zrtLinkUserGroup AS "
            "g INNER JOIN zrtCallerAccount AS a ON a.UserRecID = g.UserRecID WHERE g.IsDeleted = "
            "0)"},
        // His own sessions.
        {"zrtUserSession", "zrtUserSessionVisible",
            "UserRecID IN (SELECT UserRecID FROM zrtCallerAccount) OR " VELMAR_ADMIN}};
    static const QList<RowView> all = [] {
        // The other data of the variants where he holds a role, and the rows of their models'
        // objects; a row that belongs to no variant is anybody's, as for its writers.
        static QList<QByteArray> names;
        // Names holds two entries for each condition, table and view, so condition i belongs to
        // names 2i and 2i + 1. The first one added is zrtLinkProjectVariantPropertyType, as
        // zrtProperty is already in the list above: it takes names 0 and 1. Both lists are static
        // because the RowView entries point into them.
        static QList<QByteArray> conditions;
        const auto add = [](const QString& table, const QString& rows) {
            names << table.toLatin1() << (table + QStringLiteral("Visible")).toLatin1();
            conditions << rows.toLatin1();
        };
        // Conditions written by hand take precedence. Without this test zrtModel or zrtObject
        // would get a second entry, with a derived condition.
        const auto held = [](const QString& table) {
            return std::any_of(views.cbegin(), views.cend(),
                [&](const RowView& view) { return table == QLatin1String(view.table); });
        };
        for (const QString& table : variantTables()) {
            if (!held(table))
                add(table,
                    QStringLiteral(VELMAR_ADMIN " OR ProjectVariantRecID IN " VELMAR_VARIANTS));
        }
        for (const BoundTable& bound : boundTables()) {
            if (held(QLatin1String(bound.table)))
                continue;
            // Fills in the outer table: for zrtDocObject the query ends in "lm.ObjectRecID IN
            // (zrtDocObject.RecID)". It is then used twice below, to find a variant in which the
            // caller has a role and to let rows through that lead to no variant at all.
            const QString variants = bound.variants.arg(QLatin1String(bound.table));
            add(QLatin1String(bound.table),
                QStringLiteral(VELMAR_ADMIN " OR EXISTS (SELECT 1 FROM zrtCallerVariants AS cv "
                                            "WHERE cv.variant IN (%1)) OR NOT EXISTS (%1)")
                    .arg(variants));
        }
        QList<RowView> list = views;
        for (int i = 0; i < conditions.size(); ++i)
            list.append({names.at(2 * i).constData(), names.at(2 * i + 1).constData(),
                conditions.at(i).constData()});
        return list;
    }();
#undef VELMAR_ADMIN
#undef VELMAR_VARIANTS
#undef VELMAR_MANAGERS
    return all;
}

// The comparison is case-sensitive: "vu12" matches, "VU12" and an empty login do not.
bool isUserAccount(const QString& login)
{
    return login.startsWith(QLatin1String("vu"));
}

// Splits the statement into quoted texts, words and single characters, and exchanges only words
// that are exactly a table name. "SELECT ID FROM zrtUser WHERE ID = 'zrtUser'" becomes "SELECT ID
// FROM zrtUserVisible WHERE ID = 'zrtUser'". A qualifier such as zrtUser.ID changes along with the
// table, so the two still agree.
QString throughRowViews(const QString& statement)
{
    QString out;
    out.reserve(statement.size() + 32);
    int i = 0;
    while (i < statement.size()) {
        const QChar c = statement.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text is copied as it stands, doubled quotes included.
            int end = i + 1;
            while (end < statement.size()) {
                if (statement.at(end) == c) {
                    if (end + 1 < statement.size() && statement.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                // A backslash takes the next character with it, so an escaped quote does not end
                // the text.
                if (statement.at(end) == QLatin1Char('\\'))
                    ++end;
                ++end;
            }
            // If the closing quote is missing, end lies at or beyond the size; midRef then stops
            // at the end of the statement and the outer loop finishes.
            out += statement.midRef(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            int end = i;
            while (end < statement.size()
                && (statement.at(end).isLetterOrNumber() || statement.at(end) == QLatin1Char('_')))
                ++end;
            // The whole word is taken before comparing, so zrtUserSession is not mistaken for
            // zrtUser followed by other letters. The comparison is case-sensitive, so table names
            // must be spelled as in the list.
            const QStringRef word = statement.midRef(i, end - i);
            bool replaced = false;
            for (const RowView& view : rowViews()) {
                if (word == QLatin1String(view.table)) {
                    out += QLatin1String(view.view);
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                out += word;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace rights
} // namespace domainRdbms
