/*
 * Reads and writes users, groups, roles and the links among them, and for most calls decides first
 * whether the calling user may do so. Users and groups share the table zrtUser and differ in
 * IsGroup, so a group's RecID can stand in the UserRecID column of zrtLinkProjectUserRole and its
 * members gain the roles linked to it. Rows are not removed but marked through IsDeleted. A write
 * checks its input and the caller's rights, looks for a clash, and only then executes; a refusal
 * leaves as a DbError. Whoever gives or takes roles is measured by the reach that selectReach
 * collects: the global levels plus the levels held in each variant. On a connection with a user's
 * own account, role links and global levels are written through server procedures instead of
 * direct statements.
 */
#include "schema2140.h"

#include "rdbmserror.h"
#include "schemahelpers.h"
#include "transactionhandler.h"
#include "userrights.h"

#include <basic/email.h>
#include <basic/filenumbers.h>
#include <basic/identifiers.h>

#include <db/connectiondata.h>

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace domainRdbms {

using namespace schemaHelpers;

namespace {

// Inserts and updates of users and groups all take the picture from here, so the Avatar column is
// filled in one format only.
QVariant avatarValue(const UserGroupData& data)
{
    return data.getAvatarData("PNG");
}

} // namespace

// --- Reading users and groups --------------------------------------------------------------

QList<UserRecord> Schema_2_1_4_0::selectUsers(const UserRecord* user, const QUuid& scopeRecId)
{
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    // A null scope stands for the caller's own, so it can never widen what he sees.
    const QUuid scope = scopeRecId.isNull() ? user->ScopeRecID : scopeRecId;
    // Administrators pass in any scope. Everybody else needs both his own scope and a user level
    // of at least 1: a caller with level 0 is refused even at home, and one with level 3 is
    // refused abroad.
    if (!user->data.admin && (scope != user->ScopeRecID || user->data.globalPermissions.user < 1))
        throw DbError(ERR_RIGHTS);
    QSqlQuery query = prepared(QStringLiteral(
        // The password digests stay on the server: the list carries empty ones.
        "SELECT u.RecID, u.ID, u.IsAdmin, u.Details, NULL AS PasswordHash, NULL AS PasswordSalt, "
        "u.Avatar, "
        "u.GlobalProjectPermission, u.GlobalUserPermission, u.GlobalRolePermission, "
        "u.GlobalPropertyTypePermission, u.CreatedOn, u.CreatedBy, u.UpdatedOn, u.UpdatedBy FROM "
        "zrtUser AS u WHERE u.ScopeRecID = :scopeRecId AND u.IsDeleted = 0 AND u.IsGroup = 0 "
        "ORDER BY u.ID"));
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scope));
    execute(query);
    QList<UserRecord> users;
    while (query.next()) {
        // The numbers below are positions in the SELECT: 2 is IsAdmin, 4 and 5 the two password
        // columns, 3 Details, 6 Avatar and 7 the first of four permission levels, which puts the
        // stamps at 11. A column added or moved in the statement shifts them, and the two NULL
        // columns must stay for the same reason.
        UserRecord record(UserData(query.value(1).toString()), readRecId(query, 0), scope);
        readUserColumns(query, record.data, 2, 4, 5, 3, 6, 7);
        readStamps(query, record, 11);
        users << record;
    }
    return users;
}

QList<GroupRecord> Schema_2_1_4_0::selectGroups(const UserRecord* user, const QUuid& scopeRecId)
{
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    const QUuid scope = scopeRecId.isNull() ? user->ScopeRecID : scopeRecId;
    // Only a foreign scope is refused here. Unlike selectUsers, a caller without a user level gets
    // no error in his own scope but a shorter list.
    if (!user->data.admin && scope != user->ScopeRecID)
        throw DbError(ERR_RIGHTS);
    // Decides between two forms of the statement. With an administrator or a user level of 1 or
    // more, every live group of the scope is listed; otherwise the join to zrtLinkUserGroup leaves
    // only the groups the caller belongs to. The join, the condition on gLink.UserRecID and the
    // bound :userRecId depend on each other, so all three hang on this one flag.
    const bool all = user->data.admin || user->data.globalPermissions.user >= 1;
    QString text = QStringLiteral("SELECT g.RecID, g.ID, g.Details, g.Avatar, g.CreatedOn, "
                                  "g.CreatedBy, g.UpdatedOn, g.UpdatedBy FROM zrtUser AS g");
    if (!all)
        text += QStringLiteral(" INNER JOIN zrtLinkUserGroup AS gLink ON gLink.GroupRecID = "
                               "g.RecID AND gLink.IsDeleted = 0");
    text += QStringLiteral(
        " WHERE g.ScopeRecID = :scopeRecId AND g.IsDeleted = 0 AND g.IsGroup = 1");
    if (!all)
        text += QStringLiteral(" AND gLink.UserRecID = :userRecId");
    text += QStringLiteral(" ORDER BY g.ID");
    QSqlQuery query = prepared(text);
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scope));
    if (!all)
        query.bindValue(QStringLiteral(":userRecId"), recIdText(user->RecID));
    execute(query);
    QList<GroupRecord> groups;
    while (query.next()) {
        GroupRecord record(GroupData(query.value(1).toString()), readRecId(query, 0), scope);
        record.data.setDetailsFromJson(query.value(2).toString(), false);
        record.data.setAvatarData(query.value(3).toByteArray());
        readStamps(query, record, 4);
        groups << record;
    }
    return groups;
}

// Lists the live users of one group, sorted by ID. Besides administrators and callers with a user
// level, the members of the group may read it too. There is no scope argument, so the scope of
// each record comes from its own row.
QList<UserRecord> Schema_2_1_4_0::selectGroupMembers(
    const UserRecord* user, const QUuid& groupRecId)
{
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    if (groupRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    // The conditions are evaluated from left to right, so the extra query for the caller's groups
    // runs only when neither the administrator flag nor a user level lets him through. He asks
    // about his own RecID, which selectGroupRecIDsOfUser permits to everybody.
    if (!user->data.admin && user->data.globalPermissions.user < 1
        && !selectGroupRecIDsOfUser(user, user->RecID).contains(groupRecId))
        throw DbError(ERR_RIGHTS);
    QSqlQuery query = prepared(QStringLiteral(
        "SELECT u.RecID, u.ScopeRecID, u.ID, u.IsAdmin, u.Details, NULL AS PasswordHash, NULL AS "
        "PasswordSalt, u.Avatar, u.GlobalProjectPermission, u.GlobalUserPermission, "
        "u.GlobalRolePermission, u.GlobalPropertyTypePermission, u.CreatedOn, u.CreatedBy, "
        "u.UpdatedOn, u.UpdatedBy FROM zrtUser AS u INNER JOIN zrtLinkUserGroup AS gLink ON "
        "gLink.UserRecID = u.RecID WHERE gLink.GroupRecID = :groupRecId AND gLink.IsDeleted = 0 "
        "AND u.IsDeleted = 0 AND u.IsGroup = 0 ORDER BY u.ID"));
    query.bindValue(QStringLiteral(":groupRecId"), recIdText(groupRecId));
    execute(query);
    QList<UserRecord> members;
    while (query.next()) {
        UserRecord record(
            UserData(query.value(2).toString()), readRecId(query, 0), readRecId(query, 1));
        // ScopeRecID sits at position 1 here, so each position is one higher than in selectUsers:
        // the levels start at 8 and the stamps at 12.
        readUserColumns(query, record.data, 3, 5, 6, 4, 7, 8);
        readStamps(query, record, 12);
        members << record;
    }
    return members;
}

// Fetches one user by RecID and leaves the question of rights to its callers. With liveOnly false
// a deleted row is found as well, which updateUser needs to judge a user who is to be brought
// back. The RecID of a group yields nullptr because of IsGroup = 0, and checkRoleMayBeTaken relies
// on that to tell users from groups.
std::unique_ptr<UserRecord> Schema_2_1_4_0::selectUser(const QUuid& userRecId, bool liveOnly)
{
    requireConnection();
    if (userRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    QSqlQuery query = prepared(
        QStringLiteral(
            "SELECT ID, ScopeRecID, IsAdmin, NULL AS PasswordHash, NULL AS "
            "PasswordSalt, Details, Avatar, GlobalProjectPermission, GlobalUserPermission, "
            "GlobalRolePermission, GlobalPropertyTypePermission, CreatedOn, CreatedBy, "
            "UpdatedOn, UpdatedBy FROM zrtUser WHERE RecID = :userRecId AND IsGroup = 0")
        + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    execute(query);
    if (!query.next())
        return nullptr;
    auto record = std::make_unique<UserRecord>(
        UserData(query.value(0).toString()), userRecId, readRecId(query, 1));
    readUserColumns(query, record->data, 2, 3, 4, 5, 6, 7);
    readStamps(query, *record, 11);
    return record;
}

// The counterpart of selectUser for groups: the RecID of a user yields nullptr here, just as an
// unknown one does.
std::unique_ptr<GroupRecord> Schema_2_1_4_0::selectGroup(const QUuid& groupRecId, bool liveOnly)
{
    requireConnection();
    if (groupRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    QSqlQuery query = prepared(
        QStringLiteral("SELECT ID, ScopeRecID, Details, Avatar, CreatedOn, CreatedBy, UpdatedOn, "
                       "UpdatedBy FROM zrtUser WHERE RecID = :groupRecId AND IsGroup = 1")
        + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":groupRecId"), recIdText(groupRecId));
    execute(query);
    if (!query.next())
        return nullptr;
    auto record = std::make_unique<GroupRecord>(
        GroupData(query.value(0).toString()), groupRecId, readRecId(query, 1));
    record->data.setDetailsFromJson(query.value(2).toString(), false);
    record->data.setAvatarData(query.value(3).toByteArray());
    readStamps(query, *record, 4);
    return record;
}

// Looks an ID up among users and groups alike, since the statement has no condition on IsGroup. A
// null result means that nothing was found, which is how the inserts and updates test whether an
// ID is still free. A null scopeRecId searches all scopes, and liveOnly false lets deleted rows
// count as taken.
QUuid Schema_2_1_4_0::selectUserRecID(const QString& id, bool liveOnly, const QUuid& scopeRecId)
{
    requireConnection();
    QSqlQuery query = prepared(QStringLiteral("SELECT RecID FROM zrtUser WHERE ID=:id")
        + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString())
        + (scopeRecId.isNull() ? QString() : QStringLiteral(" AND ScopeRecID = :scopeRecId")));
    query.bindValue(QStringLiteral(":id"), id);
    if (!scopeRecId.isNull())
        query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scopeRecId));
    execute(query);
    return query.next() ? readRecId(query, 0) : QUuid();
}

QSet<QUuid> Schema_2_1_4_0::selectGroupRecIDsOfUser(const UserRecord* user, const QUuid& userRecId)
{
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    // Everybody may ask for his own groups; the groups of others need a user level of 1 or the
    // administrator flag. selectGroupMembers and selectUserRoleRecIDs depend on the first half of
    // this rule.
    if (!user->data.admin && user->data.globalPermissions.user < 1 && userRecId != user->RecID)
        throw DbError(ERR_RIGHTS);
    QSqlQuery query = prepared(QStringLiteral("SELECT DISTINCT GroupRecID FROM zrtLinkUserGroup "
                                              "WHERE UserRecID = :userRecId AND IsDeleted = 0"));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    execute(query);
    QSet<QUuid> groups;
    while (query.next())
        groups.insert(readRecId(query, 0));
    return groups;
}

// Each null RecID drops its condition, so passing both selects links of one pair, passing one
// selects all links of that user or group, and passing none selects the whole table. A caller
// without a user level has to name himself as userRecId; giving only a group does not suffice for
// him.
QList<UserGroupLinkRecord> Schema_2_1_4_0::selectUserGroupLinks(
    const UserRecord* user, bool liveOnly, const QUuid& userRecId, const QUuid& groupRecId)
{
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    if (!user->data.admin && user->data.globalPermissions.user < 1 && userRecId != user->RecID)
        throw DbError(ERR_RIGHTS);
    // The condition 1=1 is true for each row and lets every optional part below begin with AND,
    // whichever of them come first.
    QString text = QStringLiteral("SELECT UserRecID, GroupRecID, CreatedOn, CreatedBy, UpdatedOn, "
                                  "UpdatedBy, IsDeleted FROM zrtLinkUserGroup WHERE 1=1");
    if (liveOnly)
        text += QStringLiteral(" AND IsDeleted = 0");
    if (!userRecId.isNull())
        text += QStringLiteral(" AND UserRecID = :userRecId");
    if (!groupRecId.isNull())
        text += QStringLiteral(" AND GroupRecID = :groupRecId");
    QSqlQuery query = prepared(text);
    // A value is bound only if its placeholder went into the text, so these tests have to mirror
    // the ones above.
    if (!userRecId.isNull())
        query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    if (!groupRecId.isNull())
        query.bindValue(QStringLiteral(":groupRecId"), recIdText(groupRecId));
    execute(query);
    QList<UserGroupLinkRecord> links;
    while (query.next()) {
        UserGroupLinkRecord link(readRecId(query, 0), readRecId(query, 1));
        link.CreatedOn = query.value(2).toDateTime();
        link.CreatedBy = query.value(3).toString();
        link.UpdatedOn = query.value(4).toDateTime();
        link.UpdatedBy = query.value(5).toString();
        // Deleted links come back too when liveOnly is false, and this flag is then the only way
        // to tell them apart.
        link.IsDeleted = query.value(6).toBool();
        links << link;
    }
    return links;
}

// --- Writing users and groups --------------------------------------------------------------

namespace {

// One statement serves users and groups, so both fill the same columns. Only the name of the first
// placeholder varies: %1 becomes :userRecId in insertUser and :groupRecId in insertGroup. The
// times are taken from the database server with getDate(), not from the client's clock.
const QString UserInsert = QStringLiteral(
    "INSERT INTO zrtUser (RecID, ScopeRecID, ID, IsGroup, IsAdmin, PasswordHash, PasswordSalt, "
    "Details, Avatar, GlobalProjectPermission, GlobalUserPermission, GlobalRolePermission, "
    "GlobalPropertyTypePermission, CreatedOn, CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES "
    "(%1, :scopeRecId, :id, :isGroup, :isAdmin, :passwordHash, :passwordSalt, :details, :avatar, "
    ":pProject, :pUser, :pRole, :pPropertyType, getDate(), :createdBy, getDate(), :updatedBy, "
    ":deleted)");

} // namespace

// Creates a user and returns the record with its new RecID. The caller may be null; then there is
// nobody whose rights could be compared or whose scope could serve as the default, so scopeRecId
// has to be given. The statement is prepared first but executed last, so a refused call has
// written nothing.
UserRecord Schema_2_1_4_0::insertUser(
    const UserRecord* user, const UserData& data, const QUuid& scopeRecId)
{
    QSqlQuery query = preparedForWriting(UserInsert.arg(QStringLiteral(":userRecId")));
    if (!basic::isValidEmail(data.ID))
        throw DbError(ERR_PARAMETERS, tr("Invalid format of eMail Address!"));
    if (!data.isValid())
        throw DbError(ERR_PARAMETERS);
    // The comparison further down passes an empty role list for both sides, because a new user
    // holds no role yet: only the global levels of the creator and of the new user are weighed
    // against each other.
    if (user && !user->data.admin) {
        if (!scopeRecId.isNull() && scopeRecId != user->ScopeRecID)
            throw DbError(ERR_RIGHTS);
        if (!rights::holds(user, rights::CreateUsers))
            throw DbError(ERR_RIGHTS, tr("No permissions to create users."));
        // Nobody makes a user who may more than he may himself.
        if (data.admin
            || !rights::mayManage(rights::reachOf(user->data.globalPermissions, {}),
                rights::reachOf(data.globalPermissions, {})))
            throw DbError(
                ERR_RIGHTS, tr("No permissions to give rights above your own to this user."));
    }
    // The scope given wins, then the caller's own; with neither, the null scope is refused on the
    // next lines instead of being stored.
    const QUuid scope = !scopeRecId.isNull() ? scopeRecId : user ? user->ScopeRecID : QUuid();
    if (scope.isNull())
        throw DbError(ERR_PARAMETERS);
    // The ID is an e-mail address and has to be unique among live users of all scopes, hence the
    // null scope. Deleted users do not block it: updateUser adds a suffix to their ID, so the same
    // address can be registered again.
    if (!selectUserRecID(data.ID, true, QUuid()).isNull())
        throw DbError(ERR_EXISTS);
    // The RecID is made here and not by the database, so the record can be returned without
    // reading the row back. The creation and update times exist only in the row.
    UserRecord record(data, newRecId(), scope);
    record.CreatedBy = record.UpdatedBy = author(user);
    query.bindValue(QStringLiteral(":userRecId"), recIdText(record.RecID));
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scope));
    query.bindValue(QStringLiteral(":id"), data.ID);
    query.bindValue(QStringLiteral(":isGroup"), 0);
    query.bindValue(QStringLiteral(":isAdmin"), data.admin);
    query.bindValue(QStringLiteral(":passwordHash"), data.passwordHash);
    query.bindValue(QStringLiteral(":passwordSalt"), data.passwordSalt);
    query.bindValue(QStringLiteral(":details"), nullableText(data.getDetailsJson()));
    query.bindValue(QStringLiteral(":avatar"), avatarValue(data));
    query.bindValue(QStringLiteral(":pProject"), data.globalPermissions.project);
    query.bindValue(QStringLiteral(":pUser"), data.globalPermissions.user);
    query.bindValue(QStringLiteral(":pRole"), data.globalPermissions.role);
    query.bindValue(QStringLiteral(":pPropertyType"), data.globalPermissions.propertyType);
    query.bindValue(QStringLiteral(":createdBy"), record.CreatedBy);
    query.bindValue(QStringLiteral(":updatedBy"), record.UpdatedBy);
    query.bindValue(QStringLiteral(":deleted"), 0);
    execute(query);
    return record;
}

// Creates a group as a row of zrtUser with IsGroup = 1. It is stricter than insertUser about its
// arguments: a caller is required, and the scope has to be named even if it is his own, because
// the stored ID is built from it.
GroupRecord Schema_2_1_4_0::insertGroup(
    const UserRecord* user, const GroupData& data, const QUuid& scopeRecId)
{
    QSqlQuery query = preparedForWriting(UserInsert.arg(QStringLiteral(":groupRecId")));
    if (!data.isValid())
        throw DbError(ERR_PARAMETERS);
    if (const QString refused = unstorableNameText(data.name); !refused.isEmpty())
        throw DbError(ERR_PARAMETERS, refused);

    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    if (!user->data.admin) {
        if (!scopeRecId.isNull() && scopeRecId != user->ScopeRecID)
            throw DbError(ERR_RIGHTS);
        if (!rights::holds(user, rights::CreateUsers))
            throw DbError(ERR_RIGHTS, tr("No permissions to create groups."));
    }
    if (scopeRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    // A group is stored under an ID made from its name and scope, and that ID is what has to be
    // free. The search includes deleted rows. A group deleted through updateGroup has a suffix in
    // its name and so in its ID, which leaves the plain name available.
    const QString storedId = makeGroupId(data.name, scopeRecId);
    if (!selectUserRecID(storedId, false, scopeRecId).isNull())
        throw DbError(ERR_EXISTS, tr("Group with Name '%1' already exists!").arg(data.name));
    GroupRecord record(data, newRecId(), scopeRecId);
    record.CreatedBy = record.UpdatedBy = user->data.ID;
    query.bindValue(QStringLiteral(":groupRecId"), recIdText(record.RecID));
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scopeRecId));
    query.bindValue(QStringLiteral(":id"), storedId);
    query.bindValue(QStringLiteral(":isGroup"), 1);
    query.bindValue(QStringLiteral(":isAdmin"), 0);
    // Groups have no password. Both columns get a dot as filler, which is not a digest.
    query.bindValue(QStringLiteral(":passwordHash"), QStringLiteral("."));
    query.bindValue(QStringLiteral(":passwordSalt"), QStringLiteral("."));
    query.bindValue(QStringLiteral(":details"), nullableText(data.getDetailsJson()));
    query.bindValue(QStringLiteral(":avatar"), avatarValue(data));
    // A group carries no global levels of its own: all four are stored as 0, and what it gives its
    // members comes from the roles linked to it.
    for (const char* name : {":pProject", ":pUser", ":pRole", ":pPropertyType"})
        query.bindValue(QLatin1String(name), 0);
    query.bindValue(QStringLiteral(":createdBy"), record.CreatedBy);
    query.bindValue(QStringLiteral(":updatedBy"), record.UpdatedBy);
    query.bindValue(QStringLiteral(":deleted"), 0);
    execute(query);
    return record;
}

// Edits, deletes or restores a user in one method: deleted = 1 deletes, and for a caller with the
// right to modify users, 0 writes IsDeleted back to live. A user without that right may still
// change his own ID, password, details and picture. The order matters: input and rights are
// checked first, then a clash of IDs, then the row is written, and the levels that go through the
// server procedure come last, once the row is known to be saved.
void Schema_2_1_4_0::updateUser(
    const UserRecord* user, const QUuid& userRecId, const UserData& data, int deleted)
{
    requireConnection();
    if (isReadOnly())
        throw DbError(ERR_DATABASE);
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    if (userRecId.isNull() || data.ID.isEmpty())
        throw DbError(ERR_PARAMETERS);
    if (!basic::isValidEmail(data.ID))
        throw DbError(-10, tr("Invalid format of eMail Address!"));
    UserData stored = data;
    const bool deleting = deleted == 1;
    // Deletion renames the user, which frees his address for a new account, and replaces the
    // password by one made from random text, so the old one no longer fits. This works on a copy;
    // the caller's data stay as they were. The check below expects both digest and salt to be
    // filled again, so setPassword has to supply the salt cleared here.
    if (deleting) {
        stored.ID += deletedSuffix();
        stored.passwordSalt.clear();
        stored.setPassword(basic::randomId(64));
    }
    // The client holds no digests of other users: data without one keeps the stored password.
    const bool keepPassword
        = !deleting && stored.passwordHash.isEmpty() && stored.passwordSalt.isEmpty();
    // Only an empty digest together with an empty salt means that the password stays. If just one
    // of them is filled, keepPassword is false and the incomplete pair has to pass this check.
    if (!keepPassword
        && (!basic::isHashHex(stored.passwordHash) || !basic::isSha256Hex(stored.passwordSalt)))
        throw DbError(ERR_PARAMETERS);
    // Nobody deletes himself, not even an administrator. Everything else a user does to his own
    // row may go on without the right to modify users, within the limits below.
    const bool self = userRecId == user->RecID;
    if (deleting && self)
        throw DbError(ERR_RIGHTS, tr("No permissions to delete this user."));
    const QString refusal = deleting ? tr("No permissions to delete this user.")
                                     : tr("No permissions to modify this user.");
    const bool permitted
        = rights::holds(user, deleting ? rights::DeleteUsers : rights::ModifyUsers);
    if (!permitted && !self)
        throw DbError(ERR_RIGHTS, refusal);
    if (!user->data.admin) {
        // Scopes never mix, and administrators are changed by administrators only.
        const std::unique_ptr<UserRecord> target = selectUser(userRecId, false);
        // A user that does not exist is refused with the same text as one in a foreign scope or an
        // administrator, so the answer does not tell the caller which of these it was. The row is
        // read with deleted ones included, or restoring a user would end here.
        if (!target || target->ScopeRecID != user->ScopeRecID || target->data.admin)
            throw DbError(ERR_RIGHTS, refusal);
        // A manager changes only users who may no more than he: one who gave another a
        // password could work as him.
        if (!self && !manages(*user, *target))
            throw DbError(ERR_RIGHTS, refusal);
        // Nobody raises a right, his own or another's, above the level he holds himself.
        const PermissionSetUser& own = user->data.globalPermissions;
        const PermissionSetUser& before = target->data.globalPermissions;
        const PermissionSetUser& after = stored.globalPermissions;
        // What he may not change is refused, not left as it was behind a success.
        const bool permissionsChanged = after.project != before.project || after.user != before.user
            || after.role != before.role || after.propertyType != before.propertyType;
        // These two differences are not looked at during a deletion, because the statement then
        // writes neither the administrator flag nor the levels from the data. For an edit by a
        // user without the right, the levels must equal the stored ones: sending role 2 where 1 is
        // stored is refused, sending 1 again passes.
        if (!deleting && (stored.admin != target->data.admin || (!permitted && permissionsChanged)))
            throw DbError(ERR_RIGHTS, refusal);
        // A level counts as raised only if it changes and ends above the editor's own. With an own
        // level of 2, leaving a stored 3 at 3 passes, lowering 3 to 1 passes, and raising 1 to 3
        // is refused. Without the first comparison, saving a form with unchanged levels could
        // fail.
        const auto raisedAboveOwn
            = [](int wanted, int held, int mine) { return wanted != held && wanted > mine; };
        if (permitted && !deleting
            && (raisedAboveOwn(after.project, before.project, own.project)
                || raisedAboveOwn(after.user, before.user, own.user)
                || raisedAboveOwn(after.role, before.role, own.role)
                || raisedAboveOwn(after.propertyType, before.propertyType, own.propertyType)))
            throw DbError(
                ERR_RIGHTS, tr("No permissions to give rights above your own to this user."));
    }
    // For an edit that keeps the address, the search finds the user's own row, so a hit counts as
    // a clash only if its RecID differs. When deleting, the ID searched already has its suffix.
    const QUuid existing = selectUserRecID(stored.ID, true, QUuid());
    if (!existing.isNull() && existing != userRecId)
        throw DbError(ERR_EXISTS, tr("User with eMail '%1' already exists!").arg(stored.ID));
    // A user's own account changes the levels and the removal through the server's procedure,
    // which keeps the accounts to them.
    const bool levelsByProcedure = permitted && rights::isUserAccount(connection().userName());
    // Does nothing unless the levels have to go through the procedure, so both successful ends of
    // the method can call it without asking. It must not run before the update of the row: if the
    // details turn out to have been changed by somebody else, the levels have to stay untouched
    // too.
    const auto setLevels = [&]() {
        if (!levelsByProcedure)
            return;
        QSqlQuery levels = preparedForWriting(
            QStringLiteral("CALL %1(:userRecId, :prjPermission, :userPermission, "
                           ":rolePermission, :propTypePermission, :deleted)")
                .arg(QLatin1String(rights::UserLevelsProcedure)));
        levels.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
        // For a deletion a null integer is bound for each level, so the procedure receives no
        // levels from the data, only the deleted flag.
        const auto level = [&](int value) { return deleting ? QVariant(QVariant::Int) : value; };
        levels.bindValue(QStringLiteral(":prjPermission"), level(stored.globalPermissions.project));
        levels.bindValue(QStringLiteral(":userPermission"), level(stored.globalPermissions.user));
        levels.bindValue(QStringLiteral(":rolePermission"), level(stored.globalPermissions.role));
        levels.bindValue(
            QStringLiteral(":propTypePermission"), level(stored.globalPermissions.propertyType));
        levels.bindValue(QStringLiteral(":deleted"), deleted);
        execute(levels);
    };
    // The statement is put together from the parts this caller may write. Each condition that adds
    // a placeholder here returns further down where the values are bound, so a change to one of
    // them has to be made in both places.
    QString text = QStringLiteral("UPDATE zrtUser SET ID=:newId, ");
    if (!keepPassword)
        text += QStringLiteral("PasswordHash=:passwordHash, PasswordSalt=:passwordSalt, ");
    text += QStringLiteral("UpdatedOn=getDate(), UpdatedBy=:updatedBy");
    // A user who edits only himself never deletes, nor brings back, a row.
    if (permitted && !levelsByProcedure)
        text += QStringLiteral(", IsDeleted=:deleted");
    // A deleted row keeps its details, picture, administrator flag and levels as they were; only
    // the ID, password, stamps and IsDeleted change.
    if (!deleting) {
        text += QStringLiteral(", Details=:details, Avatar=:avatar");
        // Only an administrator gets this column into the statement. For others a differing flag
        // was already refused above.
        if (permitted && user->data.admin)
            text += QStringLiteral(", IsAdmin = :admin");
        if (permitted && !levelsByProcedure) {
            text += QStringLiteral(
                ", GlobalProjectPermission = :prjPermission, GlobalUserPermission = "
                ":userPermission, GlobalRolePermission = :rolePermission, "
                "GlobalPropertyTypePermission = :propTypePermission");
        }
    }
    text += QStringLiteral(" WHERE RecID=:userRecId");
    // The details are written whole: only over those the editor read.
    const bool checked = !deleting && stored.detailsRead.isValid();
    // An invalid detailsRead means that the editor handed over no earlier state, and the update
    // then runs unconditionally. A valid one makes the update match only while the row still holds
    // what he read. The second half is needed for a row without details: in SQL a comparison with
    // NULL is never true, so detailsReadNull = 1 admits the row whose Details are NULL.
    if (checked)
        text += QStringLiteral(" AND (Details = :detailsRead OR (Details IS NULL AND "
                               ":detailsReadNull = 1))");
    QSqlQuery query = preparedForWriting(text);
    query.bindValue(QStringLiteral(":newId"), stored.ID);
    if (!keepPassword) {
        query.bindValue(QStringLiteral(":passwordHash"), stored.passwordHash);
        query.bindValue(QStringLiteral(":passwordSalt"), stored.passwordSalt);
    }
    query.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
    if (permitted && !levelsByProcedure)
        query.bindValue(QStringLiteral(":deleted"), deleted);
    if (!deleting) {
        query.bindValue(QStringLiteral(":details"), nullableText(stored.getDetailsJson()));
        query.bindValue(QStringLiteral(":avatar"), avatarValue(stored));
        if (permitted && user->data.admin)
            query.bindValue(QStringLiteral(":admin"), stored.admin);
        if (permitted && !levelsByProcedure) {
            query.bindValue(QStringLiteral(":prjPermission"), stored.globalPermissions.project);
            query.bindValue(QStringLiteral(":userPermission"), stored.globalPermissions.user);
            query.bindValue(QStringLiteral(":rolePermission"), stored.globalPermissions.role);
            query.bindValue(
                QStringLiteral(":propTypePermission"), stored.globalPermissions.propertyType);
        }
    }
    query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    if (checked) {
        query.bindValue(QStringLiteral(":detailsRead"), stored.detailsRead);
        query.bindValue(QStringLiteral(":detailsReadNull"), stored.detailsRead.isNull() ? 1 : 0);
    }
    execute(query);
    // Without the condition on the details the number of rows is not consulted. With it, 0 leaves
    // the question open, and so does the -1 that Qt gives when the driver cannot tell; both are
    // settled by reading the row again.
    if (!checked || query.numRowsAffected() > 0) {
        setLevels();
        return;
    }
    // No row changed: either the row held these values already, or the details are another's.
    QSqlQuery now
        = prepared(QStringLiteral("SELECT Details FROM zrtUser WHERE RecID = :userRecId"));
    now.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    execute(now);
    // The stored details are compared with those just sent, not with those read earlier: if they
    // are equal, nothing of the edit is lost and the call ends as a success. Both sides are
    // compared as text, so a NULL column equals an empty one.
    if (now.next() && now.value(0).toString() == nullableText(stored.getDetailsJson()).toString()) {
        setLevels();
        return;
    }
    // Reached when the details are somebody else's, or the row is gone. Neither the row nor the
    // levels have been changed by this call.
    throw DbError(ERR_EXISTS,
        tr("Another user changed this user meanwhile: the change was not saved. Reload the user "
           "and edit again."));
}

// Renames, edits or deletes a group. IsDeleted is written each time, so an edit with deleting =
// false also brings a deleted group back. scopeRecId takes part in both the check of rights and
// the stored ID.
void Schema_2_1_4_0::updateGroup(const UserRecord* user, const QUuid& groupRecId,
    const QUuid& scopeRecId, const GroupData& data, bool deleting)
{
    requireConnection();
    if (isReadOnly())
        throw DbError(ERR_DATABASE);
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    if (groupRecId.isNull() || !data.isValid())
        throw DbError(ERR_PARAMETERS);
    if (const QString refused = unstorableNameText(data.name); !refused.isEmpty())
        throw DbError(ERR_PARAMETERS, refused);

    GroupData stored = data;
    // The suffix is added after the name itself has been checked, and it gives the deleted group
    // another stored ID, so a new group can take the name.
    if (deleting)
        stored.name += deletedSuffix();
    if (!user->data.admin
        && (!rights::holds(user, deleting ? rights::DeleteUsers : rights::ModifyUsers)
            || scopeRecId != user->ScopeRecID))
        throw DbError(ERR_RIGHTS,
            deleting ? tr("No permissions to delete this group.")
                     : tr("No permissions to modify this group."));
    const QString storedId = makeGroupId(stored.name, scopeRecId);
    const QUuid existing = selectUserRecID(storedId, false, QUuid());
    // Saving a group under its present name finds the group itself, which is no clash. Deleted
    // groups are searched as well.
    if (!existing.isNull() && existing != groupRecId)
        throw DbError(ERR_EXISTS, tr("Group with Name '%1' already exists!").arg(stored.name));
    // Details and picture are left out when deleting, so the row keeps the last ones. The two
    // values are bound under the same condition below.
    QSqlQuery query = preparedForWriting(
        QStringLiteral("UPDATE zrtUser SET ID=:newId, UpdatedOn=getDate(), UpdatedBy=:updatedBy, "
                       "IsDeleted=:deleted")
        + (deleting ? QString() : QStringLiteral(", Details=:details, Avatar=:avatar"))
        + QStringLiteral(" WHERE RecID=:groupRecId"));
    query.bindValue(QStringLiteral(":newId"), storedId);
    query.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
    query.bindValue(QStringLiteral(":deleted"), deleting ? 1 : 0);
    if (!deleting) {
        query.bindValue(QStringLiteral(":details"), nullableText(stored.getDetailsJson()));
        query.bindValue(QStringLiteral(":avatar"), avatarValue(stored));
    }
    query.bindValue(QStringLiteral(":groupRecId"), recIdText(groupRecId));
    execute(query);
}

// Adds a user to a group or takes him out. The link has three possible states, live, deleted or
// absent, and only a real change writes: a live link is marked deleted, a deleted one is revived,
// an absent one is inserted. Everything else returns without touching the stamps.
void Schema_2_1_4_0::setUserGroupLink(
    const UserRecord* user, const QUuid& userRecId, const QUuid& groupRecId, bool removed)
{
    requireConnection();
    if (isReadOnly())
        throw DbError(ERR_DATABASE);
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    if (!rights::holds(user, rights::ModifyUsers))
        throw DbError(ERR_RIGHTS);
    {
        // DISTINCT folds equal scopes into one row, so a user and a group of the same scope give
        // one row, and two different scopes give two, which is refused below. The enclosing block
        // ends this query before the following ones run.
        QSqlQuery scopes = prepared(QStringLiteral(
            "SELECT DISTINCT ScopeRecID FROM zrtUser WHERE RecID IN (:userRecId, :groupRecId)"));
        scopes.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
        scopes.bindValue(QStringLiteral(":groupRecId"), recIdText(groupRecId));
        execute(scopes);
        QList<QUuid> found;
        while (scopes.next())
            found << readRecId(scopes, 0);
        // Users and groups of another scope are not his to see.
        if (found.isEmpty() && !user->data.admin)
            throw DbError(ERR_RIGHTS);
        // An empty result gets this far only for an administrator, and it is refused as well,
        // since 0 is not 1.
        if (found.size() != 1)
            throw DbError(ERR_PRECONDITIONS, tr("Scope mismatch between User and Group!"));
        // Scopes never mix: only an administrator links users of another scope.
        if (!user->data.admin && found.first() != user->ScopeRecID)
            throw DbError(ERR_RIGHTS);
    }
    // Joining a group hands its roles to the new member, so adding one counts as giving each of
    // these roles. Leaving gives nothing, and this check is skipped.
    if (!removed)
        checkRolesOfGroup(user, userRecId, groupRecId);
    QSqlQuery existing
        = prepared(QStringLiteral("SELECT IsDeleted FROM zrtLinkUserGroup WHERE "
                                  "GroupRecID = :groupRecId AND UserRecID = :userRecId"));
    existing.bindValue(QStringLiteral(":groupRecId"), recIdText(groupRecId));
    existing.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    execute(existing);
    QString text;
    if (existing.next()) {
        if (existing.value(0).toBool() == removed)
            return;
        text = QStringLiteral("UPDATE zrtLinkUserGroup SET IsDeleted = :deleted, UpdatedOn = "
                              "getDate(), UpdatedBy = :updatedBy WHERE GroupRecID = :groupRecId "
                              "AND UserRecID = :userRecId");
    } else {
        if (removed)
            return;
        // Another user who made the same member meanwhile made the link for both: it is
        // taken up.
        text = QStringLiteral("INSERT INTO zrtLinkUserGroup (IsDeleted, UpdatedOn, UpdatedBy, "
                              "GroupRecID, UserRecID, CreatedOn, CreatedBy) VALUES (:deleted, "
                              "getDate(), :updatedBy, :groupRecId, :userRecId, getDate(), "
                              ":createdBy)")
            + (dialect() == db::ConnectionData::DbTypeMySql
                    ? QStringLiteral(" ON DUPLICATE KEY UPDATE IsDeleted = VALUES(IsDeleted), "
                                     "UpdatedOn = VALUES(UpdatedOn), UpdatedBy = "
                                     "VALUES(UpdatedBy)")
                    : QString());
    }
    QSqlQuery query = preparedForWriting(text);
    query.bindValue(QStringLiteral(":deleted"), removed ? 1 : 0);
    query.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
    query.bindValue(QStringLiteral(":groupRecId"), recIdText(groupRecId));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    // Only the INSERT form has this placeholder, so the text itself tells whether the value has to
    // be bound.
    if (text.contains(QLatin1String(":createdBy")))
        query.bindValue(QStringLiteral(":createdBy"), user->data.ID);
    execute(query);
}

// Checks that the caller may give the new member every role linked to the group, as if he gave
// them one by one. One role he may not give refuses the whole membership; a group without roles
// passes. The caller must not be null here: setUserGroupLink has checked that before.
void Schema_2_1_4_0::checkRolesOfGroup(
    const UserRecord* user, const QUuid& memberRecId, const QUuid& groupRecId)
{
    if (user->data.admin)
        return;
    // Deleted roles and variants count too: taken up again, they would give what they hold.
    QSqlQuery held = prepared(QStringLiteral(
        "SELECT l.ProjectVariantRecID, pr.ScopeRecID, r.ScopeRecID, r.ProjectPermission, "
        "r.UserPermission, r.PropertyTypePermission, r.DefaultDomainPermission, "
        "r.DefaultModelPermission, r.DefaultPropertyPermission FROM zrtLinkProjectUserRole AS l "
        "LEFT JOIN zrtRole AS r ON r.RecID = l.RoleRecID LEFT JOIN zrtProjectVariant AS pv ON "
        "pv.RecID = l.ProjectVariantRecID LEFT JOIN zrtProject AS pr ON pr.RecID = "
        "pv.ProjectRecID WHERE l.UserRecID = :groupRecId AND l.IsDeleted = 0"));
    held.bindValue(QStringLiteral(":groupRecId"), recIdText(groupRecId));
    execute(held);
    struct GivenRole
    {
        QUuid variant;
        bool ownScope = false;
        PermissionSetRole levels;
    };
    QList<GivenRole> given;
    while (held.next()) {
        GivenRole role;
        role.variant = readRecId(held, 0);
        // Both the project's scope and the role's scope have to be the caller's. A NULL from a
        // missing row makes this false, so such a link leads to a refusal and is not passed over.
        role.ownScope = !held.value(1).isNull() && !held.value(2).isNull()
            && readRecId(held, 1) == user->ScopeRecID && readRecId(held, 2) == user->ScopeRecID;
        role.levels.setPermissions(basic::plainInteger(held.value(3)),
            basic::plainInteger(held.value(4)), basic::plainInteger(held.value(5)),
            basic::plainInteger(held.value(6)), basic::plainInteger(held.value(7)),
            basic::plainInteger(held.value(8)));
        // All rows are collected before any is judged, because the judging runs queries of its own
        // and would otherwise do so while this result is still being read.
        given << role;
    }
    const QString refusal = tr("No permissions to give the roles of this group.");
    for (const GivenRole& role : qAsConst(given)) {
        if (!role.ownScope)
            throw DbError(ERR_RIGHTS, refusal);
        checkLevelsMayBeGiven(user, role.variant, memberRecId, role.levels, refusal);
    }
}

// Loads the six levels of the role and leaves the decision to checkLevelsMayBeGiven. A deleted
// role is read like a live one, since the statement has no condition on IsDeleted; an unknown
// RecID is an error and not a role without rights.
void Schema_2_1_4_0::checkRoleMayBeGiven(const UserRecord* user, const QUuid& variantRecId,
    const QUuid& targetRecId, const QUuid& roleRecId)
{
    if (!user || user->data.admin)
        return;
    QSqlQuery role = prepared(QStringLiteral(
        "SELECT ProjectPermission, UserPermission, PropertyTypePermission, "
        "DefaultDomainPermission, DefaultModelPermission, DefaultPropertyPermission FROM zrtRole "
        "WHERE RecID = :roleRecId"));
    role.bindValue(QStringLiteral(":roleRecId"), recIdText(roleRecId));
    execute(role);
    if (!role.next())
        throw DbError(ERR_PRECONDITIONS);
    PermissionSetRole levels;
    levels.setPermissions(basic::plainInteger(role.value(0)), basic::plainInteger(role.value(1)),
        basic::plainInteger(role.value(2)), basic::plainInteger(role.value(3)),
        basic::plainInteger(role.value(4)), basic::plainInteger(role.value(5)));
    checkLevelsMayBeGiven(user, variantRecId, targetRecId, levels,
        tr("No permissions to give this role: it holds rights above your own."));
}

// Decides whether the caller may hand out a set of role levels in one variant. Administrators and
// calls without a user pass. Others pass in two ways: as the maker of a variant in which nobody
// else has had a role, taking one for himself, or with a global user level of at least 2 and own
// roles in that variant that cover the levels given.
void Schema_2_1_4_0::checkLevelsMayBeGiven(const UserRecord* user, const QUuid& variantRecId,
    const QUuid& targetRecId, const PermissionSetRole& levels, const QString& refusal)
{
    if (!user || user->data.admin)
        return;
    const PermissionSetUser& global = user->data.globalPermissions;
    // This exception solves the start of a new variant, where its maker holds no role yet and the
    // rule below would refuse him. His own links are left out of the NOT EXISTS, so he can take
    // several roles in a row. Links of others count even when deleted, so the exception ends for
    // good with the first of them.
    if (targetRecId == user->RecID && global.project >= 3) {
        // Who made a variant takes its default roles before anybody else holds one there.
        QSqlQuery first = prepared(QStringLiteral(
            "SELECT COUNT(*) FROM zrtProjectVariant AS pv WHERE pv.RecID = :variantRecId AND "
            "pv.CreatedBy = :creator AND NOT EXISTS (SELECT 1 FROM zrtLinkProjectUserRole AS l "
            "WHERE l.ProjectVariantRecID = pv.RecID AND l.UserRecID <> :userRecId)"));
        first.bindValue(QStringLiteral(":variantRecId"), recIdText(variantRecId));
        first.bindValue(QStringLiteral(":creator"), user->data.ID);
        first.bindValue(QStringLiteral(":userRecId"), recIdText(user->RecID));
        execute(first);
        // If the count is 0, this is no refusal yet: the ordinary rule below may still allow it.
        if (first.next() && basic::plainInteger(first.value(0)) > 0)
            return;
    }
    if (global.user < 2)
        throw DbError(ERR_RIGHTS, tr("No permissions to give roles."));
    // A global permission gives no right in a variant: only the caller's roles there count,
    // and where he holds none he gives none.
    const rights::Reach own = selectReach(*user);
    // The presence of the variant is tested first, because looking up a missing key would yield an
    // empty list of levels, and comparing with that is not the same as holding no role.
    if (!own.roles.contains(variantRecId)
        || !rights::roleWithin(levels, own.roles.value(variantRecId)))
        throw DbError(ERR_RIGHTS, refusal);
}

// Tells whether the manager may change the target, comparing the global levels and the roles of
// both. updateUser asks it before an edit or deletion of another user, checkRoleMayBeTaken before
// a role is withdrawn.
bool Schema_2_1_4_0::manages(const UserRecord& manager, const UserRecord& target)
{
    // A user's account reads the roles of the users it manages only: the server, which reads
    // them all, answers.
    if (!rights::isUserAccount(connection().userName()))
        return rights::mayManage(selectReach(manager), selectReach(target));
    // Only the target is passed on, so manager has no part in this answer. An empty result counts
    // as no.
    QSqlQuery query = prepared(QStringLiteral("SELECT zrtCallerManages(:target)"));
    query.bindValue(QStringLiteral(":target"), recIdText(target.RecID));
    execute(query);
    return query.next() && query.value(0).toBool();
}

// Builds what a user may do in total: his global levels, taken from the record handed in, and for
// each variant the list of role levels he holds there, read from the database. The lists follow
// the order of rights::roleColumns(), which roleWithin and mayManage depend on when they compare
// two of them.
rights::Reach Schema_2_1_4_0::selectReach(const UserRecord& user)
{
    QSqlQuery held = prepared(rights::sqlHeldRoles(QStringLiteral(":userRecId")));
    held.bindValue(QStringLiteral(":userRecId"), recIdText(user.RecID));
    execute(held);
    rights::Reach reach = rights::reachOf(user.data.globalPermissions, {});
    while (held.next()) {
        QList<int> levels;
        // Position 0 is the variant, so the levels run from 1 up to and including the number of
        // role columns.
        for (int i = 1; i <= rights::roleColumns().size(); ++i)
            levels << basic::plainInteger(held.value(i));
        reach.roles.insert(readRecId(held, 0), levels);
    }
    return reach;
}

// Decides whether the caller may withdraw a role. Against a user, it asks whether he may manage
// that user, not how high the role is; being able to give the role is not enough.
void Schema_2_1_4_0::checkRoleMayBeTaken(const UserRecord* user, const QUuid& variantRecId,
    const QUuid& targetRecId, const QUuid& roleRecId)
{
    if (!user || user->data.admin)
        return;
    const QString refusal = tr("No permissions to take this role: its holder may more than you.");
    // Deleted users are found too, so they are judged as users and do not slip into the rule for
    // groups below.
    if (const std::unique_ptr<UserRecord> target = selectUser(targetRecId, false)) {
        if (target->data.admin || target->ScopeRecID != user->ScopeRecID
            || !manages(*user, *target))
            throw DbError(ERR_RIGHTS, refusal);
        return;
    }
    // Reached when the RecID belongs to no user, as with a group. A group has no reach to compare,
    // so the rule for giving applies: who may give this role in the variant may also take it from
    // the group.
    checkRoleMayBeGiven(user, variantRecId, targetRecId, roleRecId);
}

// --- Roles ---------------------------------------------------------------------------------

namespace {

// The order is fixed by readRole: name, description, six levels, four stamps. The statements that
// use it put one RecID column in front.
const QString RoleColumns = QStringLiteral(
    "Name, Description, ProjectPermission, UserPermission, PropertyTypePermission, "
    "DefaultDomainPermission, DefaultModelPermission, DefaultPropertyPermission, CreatedOn, "
    "CreatedBy, UpdatedOn, UpdatedBy");

// Fills a role from twelve neighbouring columns that begin at first. With first = 1, as both
// callers pass, the name is at 1, the description at 2, the levels at 3 to 8 and the stamps from 9
// on.
void readRole(const QSqlQuery& query, int first, RoleRecord& role)
{
    role.data.name = query.value(first).toString();
    role.data.description = query.value(first + 1).toString();
    role.data.permissions.setPermissions(basic::plainInteger(query.value(first + 2)),
        basic::plainInteger(query.value(first + 3)), basic::plainInteger(query.value(first + 4)),
        basic::plainInteger(query.value(first + 5)), basic::plainInteger(query.value(first + 6)),
        basic::plainInteger(query.value(first + 7)));
    readStamps(query, role, first + 8);
}

} // namespace

// Names are unique per scope, not across scopes, so the scope is part of the condition each time.
// A null scope is no wildcard here, other than in selectUserRecID.
QUuid Schema_2_1_4_0::selectRoleRecID(const QString& name, const QUuid& scopeRecId, bool liveOnly)
{
    requireConnection();
    if (name.isEmpty())
        throw DbError(ERR_PARAMETERS);
    QSqlQuery query = prepared(
        QStringLiteral(
            "SELECT RecID FROM zrtRole WHERE Name = :roleName AND ScopeRecID = :scopeRecId")
        + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":roleName"), name);
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scopeRecId));
    execute(query);
    return query.next() ? readRecId(query, 0) : QUuid();
}

std::unique_ptr<RoleRecord> Schema_2_1_4_0::selectRole(
    const UserRecord* user, const QUuid& roleRecId, bool liveOnly)
{
    requireConnection();
    // A missing caller is answered as a lack of rights, where selectRoles reports a failed
    // precondition; code that tells the two errors apart has to know this. A role that is not
    // found gives nullptr and no error.
    if (!user || (!user->data.admin && user->data.globalPermissions.role < 1))
        throw DbError(ERR_RIGHTS);
    QSqlQuery query = prepared(QStringLiteral("SELECT ScopeRecID, ") + RoleColumns
        + QStringLiteral(" FROM zrtRole WHERE RecID = :recId")
        + (liveOnly ? QStringLiteral(" AND IsDeleted=0") : QString()));
    query.bindValue(QStringLiteral(":recId"), recIdText(roleRecId));
    execute(query);
    if (!query.next())
        return nullptr;
    auto role = std::make_unique<RoleRecord>(roleRecId, readRecId(query, 0));
    readRole(query, 1, *role);
    return role;
}

QList<RoleRecord> Schema_2_1_4_0::selectRoles(const UserRecord* user, const QUuid& scopeRecId)
{
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    const QUuid scope = scopeRecId.isNull() ? user->ScopeRecID : scopeRecId;
    // The same rule as for the list of users, measured by the role level: outside his own scope a
    // caller needs to be an administrator, inside it a level of 1.
    if (!user->data.admin && (scope != user->ScopeRecID || user->data.globalPermissions.role < 1))
        throw DbError(ERR_RIGHTS);
    QSqlQuery query = prepared(QStringLiteral("SELECT RecID, ") + RoleColumns
        + QStringLiteral(
            " FROM zrtRole WHERE ScopeRecID = :scope AND IsDeleted = 0 ORDER BY Name"));
    query.bindValue(QStringLiteral(":scope"), recIdText(scope));
    execute(query);
    QList<RoleRecord> roles;
    while (query.next()) {
        RoleRecord role(readRecId(query, 0), scope);
        readRole(query, 1, role);
        roles << role;
    }
    return roles;
}

// Creates a role and returns it with its new RecID. As in insertUser, a call without a user skips
// the comparison of rights and has to name the scope.
RoleRecord Schema_2_1_4_0::insertRole(
    const UserRecord* user, const RoleData& data, const QUuid& scopeRecId)
{
    QSqlQuery query = preparedForWriting(QStringLiteral(
        "INSERT INTO zrtRole (RecID, ScopeRecID, Name, Description, ProjectPermission, "
        "UserPermission, PropertyTypePermission, DefaultDomainPermission, DefaultModelPermission, "
        "DefaultPropertyPermission, CreatedOn, CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES "
        "(:roleRecId, :scopeRecId, :roleName, :description, :permProject, :permUser, "
        ":permPropType, :permDomainDef, :permModelDef, :permPropDef, getDate(), :createdBy, "
        "getDate(), :updatedBy, :deleted)"));
    if (data.name.isEmpty() || !data.permissions.isValid())
        throw DbError(ERR_PARAMETERS);
    if (user && !user->data.admin) {
        if (!scopeRecId.isNull() && scopeRecId != user->ScopeRecID)
            throw DbError(ERR_RIGHTS);
        if (!rights::holds(user, rights::CreateRoles))
            throw DbError(ERR_RIGHTS);
    }
    const QUuid scope = !scopeRecId.isNull() ? scopeRecId : user ? user->ScopeRecID : QUuid();
    if (scope.isNull())
        throw DbError(ERR_PARAMETERS);
    if (const QString refused = unstorableNameText(data.name); !refused.isEmpty())
        throw DbError(ERR_PARAMETERS, refused);
    // Deleted roles count as well. A role called Editor that was deleted under that name still
    // blocks a new Editor in the same scope.
    if (!selectRoleRecID(data.name, scope, false).isNull())
        throw DbError(ERR_EXISTS, tr("Role Name '%1' already exists!").arg(data.name));
    RoleRecord role(newRecId(), scope, data);
    // The creator goes into the row only; the returned role holds the data handed in and is not
    // read back from the database.
    const QString creator = author(user);
    const PermissionSetRole& p = data.permissions;
    query.bindValue(QStringLiteral(":roleRecId"), recIdText(role.RecID));
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scope));
    query.bindValue(QStringLiteral(":roleName"), data.name);
    query.bindValue(QStringLiteral(":description"), nullableText(data.description));
    query.bindValue(QStringLiteral(":permProject"), p.project);
    query.bindValue(QStringLiteral(":permUser"), p.user);
    query.bindValue(QStringLiteral(":permPropType"), p.propertyType);
    query.bindValue(QStringLiteral(":permDomainDef"), p.defaultDomain);
    query.bindValue(QStringLiteral(":permModelDef"), p.defaultModel);
    query.bindValue(QStringLiteral(":permPropDef"), p.defaultProperty);
    query.bindValue(QStringLiteral(":createdBy"), creator);
    query.bindValue(QStringLiteral(":updatedBy"), creator);
    query.bindValue(QStringLiteral(":deleted"), 0);
    execute(query);
    return role;
}

// Merges several roles into one set of permissions for a variant. For each property type, domain
// and model the highest level among the roles wins: with 1 from one role and 3 from another, the
// result is 3. The defaults and general levels are merged in the same way. No roles at all is an
// error, since the IN list would have nothing to hold.
std::unique_ptr<EffectivePermissionSet> Schema_2_1_4_0::selectEffectivePermissions(
    const QSet<QUuid>& roleRecIds, const QUuid& variantRecId)
{
    if (roleRecIds.isEmpty())
        throw DbError(ERR_PARAMETERS);
    QVector<QUuid> roles(roleRecIds.cbegin(), roleRecIds.cend());
    // A QSet has no fixed order, so the RecIDs are sorted by their text. The same set then always
    // yields the same sequence of bound values; the result does not depend on it.
    std::sort(roles.begin(), roles.end(),
        [](const QUuid& a, const QUuid& b) { return recIdText(a) < recIdText(b); });
    auto permissions = std::make_unique<EffectivePermissionSet>();
    // Each table by itself: a role may have rows in one of them and none in the others.
    const struct
    {
        const char* table;
        const char* key;
        QMap<QString, int>* map;
    } tables[]
        = {{"zrtPropertyPermission", "PropertyTypeRecID", &permissions->propertyTypePermissions},
            {"zrtDomainPermission", "DomainRecID", &permissions->domainPermissions},
            {"zrtModelPermission", "ModelID", &permissions->modelPermissions}};
    // Table and column names cannot be bound as values, so they are put into the text; they come
    // from the constants above and from nowhere else. The prefix role and the number of roles have
    // to agree between placeholderList and bindList, or values and placeholders would not match.
    for (const auto& table : tables) {
        QSqlQuery query;
        prepareQuery(query,
            QStringLiteral("SELECT %1, MAX(Permission) FROM %2 WHERE ProjectVariantRecID = "
                           ":variantRecId AND RoleRecID IN %3 AND IsDeleted = 0 GROUP BY %1")
                .arg(QLatin1String(table.key), QLatin1String(table.table),
                    placeholderList(QStringLiteral("role"), roles.size())));
        query.bindValue(QStringLiteral(":variantRecId"), recIdText(variantRecId));
        bindList(query, QStringLiteral("role"), roles);
        execute(query);
        while (query.next()) {
            // Rows without a key cannot be assigned to a property type, domain or model and are
            // left out.
            if (!query.value(0).isNull())
                table.map->insert(query.value(0).toString(), basic::plainInteger(query.value(1)));
        }
    }
    // An aggregate without GROUP BY returns one row even if no role matches; with only deleted
    // roles in the set, all six maxima are NULL. The variant plays no part here, as these levels
    // belong to the role itself.
    QSqlQuery maxima;
    prepareQuery(maxima,
        QStringLiteral("SELECT MAX(ProjectPermission), MAX(UserPermission), "
                       "MAX(PropertyTypePermission), MAX(DefaultDomainPermission), "
                       "MAX(DefaultModelPermission), MAX(DefaultPropertyPermission) FROM zrtRole "
                       "WHERE RecID IN %1 AND IsDeleted=0")
            .arg(placeholderList(QStringLiteral("role"), roles.size())));
    bindList(maxima, QStringLiteral("role"), roles);
    execute(maxima);
    if (maxima.next())
        permissions->setPermissions(basic::plainInteger(maxima.value(0)),
            basic::plainInteger(maxima.value(1)), basic::plainInteger(maxima.value(2)),
            basic::plainInteger(maxima.value(3)), basic::plainInteger(maxima.value(4)),
            basic::plainInteger(maxima.value(5)));
    return permissions;
}

// Reads links with any combination of filters; a null RecID means no restriction on that column.
// userRecId may also be the RecID of a group, which is how selectUserRoleRecIDs finds the roles of
// groups. It takes no caller, so whoever calls it settles the rights.
QList<UserRoleLinkRecord> Schema_2_1_4_0::selectUserRoleLinks(
    bool liveOnly, const QUuid& variantRecId, const QUuid& userRecId, const QUuid& roleRecId)
{
    QString text = QStringLiteral("SELECT ProjectVariantRecID, UserRecID, RoleRecID, CreatedOn, "
                                  "CreatedBy, UpdatedOn, UpdatedBy, IsDeleted FROM "
                                  "zrtLinkProjectUserRole WHERE 1=1");
    if (liveOnly)
        text += QStringLiteral(" AND IsDeleted = 0");
    if (!variantRecId.isNull())
        text += QStringLiteral(" AND ProjectVariantRecID = :projectVariantRecId");
    if (!userRecId.isNull())
        text += QStringLiteral(" AND UserRecID = :userRecId");
    if (!roleRecId.isNull())
        text += QStringLiteral(" AND RoleRecID = :roleRecId");
    QSqlQuery query = prepared(text);
    if (!variantRecId.isNull())
        query.bindValue(QStringLiteral(":projectVariantRecId"), recIdText(variantRecId));
    if (!userRecId.isNull())
        query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    if (!roleRecId.isNull())
        query.bindValue(QStringLiteral(":roleRecId"), recIdText(roleRecId));
    execute(query);
    QList<UserRoleLinkRecord> links;
    while (query.next()) {
        UserRoleLinkRecord link(readRecId(query, 0), readRecId(query, 1), readRecId(query, 2));
        link.CreatedOn = query.value(3).toDateTime();
        link.CreatedBy = query.value(4).toString();
        link.UpdatedOn = query.value(5).toDateTime();
        link.UpdatedBy = query.value(6).toString();
        link.IsDeleted = query.value(7).toBool();
        links << link;
    }
    return links;
}

// Brings a link into the wanted state. Without a row, linking inserts one, while unlinking writes
// nothing and merely checks the right. With a row, an update runs only if the state differs.
void Schema_2_1_4_0::setUserRoleLink(const UserRecord* user, const QUuid& variantRecId,
    const QUuid& userRecId, const QUuid& roleRecId, bool linked)
{
    const QList<UserRoleLinkRecord> links
        = selectUserRoleLinks(false, variantRecId, userRecId, roleRecId);
    if (links.isEmpty()) {
        // A new link and its checks are left entirely to insertUserRoleLink.
        if (linked)
            insertUserRoleLink(user, variantRecId, userRecId, roleRecId);
        else
            // A link the user cannot see is no success of his: his right to take it decides.
            checkRoleMayBeTaken(user, variantRecId, userRecId, roleRecId);
    } else if (links.first().IsDeleted == linked) {
        // A link that is already as wanted is left alone: it gives nothing anew.
        updateUserRoleLink(user, variantRecId, userRecId, roleRecId, linked);
    }
}

// Links a role to a user or group in a variant. The right to give it is checked first, then that
// the variant, the holder and the role are live and share one scope, and only then is the link
// written.
void Schema_2_1_4_0::insertUserRoleLink(const UserRecord* user, const QUuid& variantRecId,
    const QUuid& userRecId, const QUuid& roleRecId)
{
    requireConnection();
    if (variantRecId.isNull() || userRecId.isNull() || roleRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    // Who holds no role in the variant gives none there, whether he sees the variant or not.
    checkRoleMayBeGiven(user, variantRecId, userRecId, roleRecId);
    QSqlQuery scopes = prepared(QStringLiteral(
        "SELECT DISTINCT p.ScopeRecID, u.ScopeRecID, r.ScopeRecID FROM zrtProjectVariant AS pv "
        "INNER JOIN zrtProject AS p ON p.RecID = pv.ProjectRecID JOIN zrtUser AS u ON u.RecID = "
        ":userRecId JOIN zrtRole AS r ON r.RecID = :roleRecId WHERE pv.RecID = "
        ":projectVariantRecId AND pv.IsDeleted = 0 AND u.IsDeleted = 0 AND r.IsDeleted = 0"));
    scopes.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    scopes.bindValue(QStringLiteral(":roleRecId"), recIdText(roleRecId));
    scopes.bindValue(QStringLiteral(":projectVariantRecId"), recIdText(variantRecId));
    execute(scopes);
    // The joins and the three conditions on IsDeleted give a row only if variant, holder and role
    // all exist and are live. One of them missing ends here, before any scopes are compared.
    if (!scopes.next())
        throw DbError(ERR_PRECONDITIONS);
    const QString project = scopes.value(0).toString();
    if (project != scopes.value(1).toString() || project != scopes.value(2).toString())
        throw DbError(
            ERR_PRECONDITIONS, tr("Scope mismatch between Project Variant, User/Group, and Role!"));
    // Scopes never mix: only an administrator gives roles in another scope.
    if (user && !user->data.admin && recIdFromText(project) != user->ScopeRecID)
        throw DbError(ERR_RIGHTS);
    // The checks above apply in both cases; only the way of writing differs.
    if (rights::isUserAccount(connection().userName())) {
        setRoleLinkOnServer(variantRecId, userRecId, roleRecId, true);
        return;
    }
    // Another user who gave the same role meanwhile made the link for both: it is taken up.
    QSqlQuery query = prepared(
        QStringLiteral(
            "INSERT INTO zrtLinkProjectUserRole (ProjectVariantRecID, UserRecID, RoleRecID, "
            "CreatedOn, CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES (:projectVariantRecId, "
            ":userRecId, :roleRecId, getDate(), :createdBy, getDate(), :updatedBy, :deleted)")
        + (dialect() == db::ConnectionData::DbTypeMySql
                ? QStringLiteral(" ON DUPLICATE KEY UPDATE IsDeleted = VALUES(IsDeleted), "
                                 "UpdatedOn = VALUES(UpdatedOn), UpdatedBy = VALUES(UpdatedBy)")
                : QString()));
    query.bindValue(QStringLiteral(":projectVariantRecId"), recIdText(variantRecId));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    query.bindValue(QStringLiteral(":roleRecId"), recIdText(roleRecId));
    query.bindValue(QStringLiteral(":createdBy"), author(user));
    query.bindValue(QStringLiteral(":updatedBy"), author(user));
    query.bindValue(QStringLiteral(":deleted"), 0);
    execute(query);
}

// Hands the change to the server procedure and checks nothing itself; both callers have done so
// before. The flag is 1 for linking and 0 for unlinking, the reverse of IsDeleted.
void Schema_2_1_4_0::setRoleLinkOnServer(
    const QUuid& variantRecId, const QUuid& userRecId, const QUuid& roleRecId, bool linked)
{
    QSqlQuery query = prepared(QStringLiteral(
        "CALL zrtSetRoleLink(:projectVariantRecId, :userRecId, :roleRecId, :linked)"));
    query.bindValue(QStringLiteral(":projectVariantRecId"), recIdText(variantRecId));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    query.bindValue(QStringLiteral(":roleRecId"), recIdText(roleRecId));
    query.bindValue(QStringLiteral(":linked"), linked ? 1 : 0);
    execute(query);
}

// Revives or deletes an existing link. The two directions need different rights: reviving counts
// as giving the role, deleting as taking it from its holder.
void Schema_2_1_4_0::updateUserRoleLink(const UserRecord* user, const QUuid& variantRecId,
    const QUuid& userRecId, const QUuid& roleRecId, bool linked)
{
    requireConnection();
    if (variantRecId.isNull() || userRecId.isNull() || roleRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    if (linked)
        checkRoleMayBeGiven(user, variantRecId, userRecId, roleRecId);
    else
        checkRoleMayBeTaken(user, variantRecId, userRecId, roleRecId);
    if (rights::isUserAccount(connection().userName())) {
        setRoleLinkOnServer(variantRecId, userRecId, roleRecId, linked);
        return;
    }
    QSqlQuery query = prepared(QStringLiteral(
        "UPDATE zrtLinkProjectUserRole SET IsDeleted = :deleted, UpdatedOn = getDate(), UpdatedBy "
        "= :updatedBy WHERE ProjectVariantRecID = :projectVariantRecId AND UserRecID = "
        ":userRecId AND RoleRecID = :roleRecId"));
    // The column says deleted where the argument says linked, so the value is turned round.
    query.bindValue(QStringLiteral(":deleted"), linked ? 0 : 1);
    query.bindValue(QStringLiteral(":updatedBy"), author(user));
    query.bindValue(QStringLiteral(":projectVariantRecId"), recIdText(variantRecId));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    query.bindValue(QStringLiteral(":roleRecId"), recIdText(roleRecId));
    execute(query);
}

// Withdraws all live roles of one user or group in one variant, all of them or none. Each link
// passes the check of updateUserRoleLink by itself; if the second of three is refused, the first
// is restored by the rollback.
void Schema_2_1_4_0::removeUserRoleLinks(
    const UserRecord* user, const QUuid& variantRecId, const QUuid& userRecId)
{
    const QList<UserRoleLinkRecord> links
        = selectUserRoleLinks(true, variantRecId, userRecId, QUuid());
    // With nothing to remove the call succeeds without needing a transaction handler.
    if (links.isEmpty())
        return;
    if (!handler())
        throw DbError(ERR_PRECONDITIONS);
    basic::ErrorCode result;
    handler()->beginTransaction(result);
    // A code below 1 means that the transaction did not begin; nothing has been changed at this
    // point.
    if (result.code < 1)
        throw DbError(result.code, result.text);
    try {
        // The RecIDs come from each link and not from the arguments, since a null argument selects
        // links of several variants or users.
        for (const UserRoleLinkRecord& link : links)
            updateUserRoleLink(
                user, link.ProjectVariantRecID, link.UserRecID, link.RoleRecID, false);
    } catch (const DbError&) {
        // The rollback comes before the rethrow, so the caller receives the first refusal with the
        // links already back in their old state.
        handler()->rollbackTransaction();
        throw;
    }
    handler()->commitTransaction(result);
    // A failed commit is reported as an error too; otherwise the caller would take the roles for
    // removed.
    if (result.code < 1)
        throw DbError(result.code, result.text);
}

// Collects the roles a user holds directly and through his groups. The set keeps a role once, even
// if it comes from the user and from two groups.
QSet<QUuid> Schema_2_1_4_0::selectUserRoleRecIDs(
    const UserRecord* user, const QUuid& userRecId, const QUuid& variantRecId)
{
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    const PermissionSetUser& p = user->data.globalPermissions;
    // Everybody may read his own roles. For those of others, a caller who is no administrator
    // needs level 1 in projects, users and roles together: with 1, 1 and 0 he is refused.
    if (userRecId != user->RecID && !user->data.admin
        && !(p.project >= 1 && p.user >= 1 && p.role >= 1))
        throw DbError(ERR_RIGHTS);
    QSet<QUuid> roles;
    for (const UserRoleLinkRecord& link :
        selectUserRoleLinks(true, variantRecId, userRecId, QUuid()))
        roles.insert(link.RoleRecID);
    // This call checks the rights again, and whoever passed above passes there too: he is an
    // administrator, asks about himself, or has a user level of at least 1. Only live memberships
    // and live links count.
    for (const QUuid& group : selectGroupRecIDsOfUser(user, userRecId)) {
        for (const UserRoleLinkRecord& link :
            selectUserRoleLinks(true, variantRecId, group, QUuid()))
            roles.insert(link.RoleRecID);
    }
    return roles;
}

} // namespace domainRdbms
