/*
 * Serves a list of roles to table views and carries changes to them through to the database. An
 * edited cell travels from setData() to updateRole(), which checks rights, protected names and
 * name clashes, writes the whole row and reloads the list with refresh(). deleteRole() runs that
 * same updateRole() inside a transaction before it marks the dependent rows. A DbError thrown by
 * the schema is caught here and becomes a result code, or plain false in refresh(); codes below 1
 * mean failure. After an update or a deletion keepAccountsOfRole() runs for the role once no
 * transaction is open.
 */
#include "adminhelpers.h"
#include "adminmodels.h"
#include "schema.h"

#include <QColor>
#include <QSize>
#include <QSqlQuery>

#include <algorithm>

namespace domainRdbms {

using namespace adminHelpers;

namespace {

// Protection goes by name and not by RecID, so it covers the default roles of every scope.
bool isDefaultRoleName(const QString& name)
{
    return name == defaultUserRoleName() || name == defaultAdminRoleName();
}

// Whether the change raises a level of the role above the user's own of that kind.
bool raisesAboveOwn(
    const PermissionSetRole& before, const PermissionSetRole& after, const PermissionSetUser& own)
{
    // A level counts only if it rises and ends above the user's own. With an own level of 2, a
    // change from 1 to 3 is refused, while 3 to 3 and 3 to 2 pass, so a user can still edit the
    // name of a role that is stronger than himself. The domain and model defaults are measured
    // against the own project level, the property default against the higher of the own project
    // and property type levels.
    const auto above = [](int was, int now, int held) { return now > was && now > held; };
    return above(before.project, after.project, own.project)
        || above(before.user, after.user, own.user)
        || above(before.propertyType, after.propertyType, own.propertyType)
        || above(before.defaultDomain, after.defaultDomain, own.project)
        || above(before.defaultModel, after.defaultModel, own.project)
        || above(
            before.defaultProperty, after.defaultProperty, std::max(own.project, own.propertyType));
}

} // namespace

RoleModel::RoleModel(DataRDBMS* owner)
    : basic::TableModel(owner)
    , m_owner(owner)
{
}

RoleModel::~RoleModel() = default;

const QStringList& RoleModel::headerLabels() const
{
    // The order must match the Column enum. Being static, the list is built at the first call and
    // the returned reference stays valid.
    static const QStringList labels {
        tableModelText("Role Name"), tableModelText("Permissions"), tableModelText("Description")};
    return labels;
}

QString RoleModel::itemText(int i) const
{
    // An index outside the list gives an empty text instead of an assertion in at().
    return i >= 0 && i < m_roles.size() ? m_roles.at(i)->getDisplayText() : QString();
}

QVariant RoleModel::data(const QModelIndex& index, int role) const
{
    if (m_roles.isEmpty() || !index.isValid() || index.row() >= m_roles.size())
        return QVariant();
    const RoleData& row = m_roles.at(index.row())->data;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == ColumnName)
            return row.name;
        if (index.column() == ColumnDescription)
            return row.description;
        return QVariant();
    case Qt::ForegroundRole:
        // The colour follows flags(), so black text marks exactly the cells that the current user
        // can edit.
        return flags(index).testFlag(Qt::ItemIsEditable) ? QColor(0, 0, 0) : QColor(180, 180, 180);
    case Qt::SizeHintRole:
        return QSize(-1, 24);
    default:
        return QVariant();
    }
}

Qt::ItemFlags RoleModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = basic::TableModel::flags(index);
    if (!index.isValid() || index.row() >= m_roles.size())
        return flags;
    // Tested before the user's rights, so even a user with sufficient permission gets these cells
    // disabled.
    if (isDefaultRoleName(m_roles.at(index.row())->data.name)
        || index.column() == ColumnPermissions)
        return flags & ~Qt::ItemIsEnabled;
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user || user->data.globalPermissions.user < 2)
        return flags;
    return flags | Qt::ItemIsEditable;
}

bool RoleModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Accepts the two text columns alone; the permission levels cannot be changed through the
    // table.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_roles.size()
        || (index.column() != ColumnName && index.column() != ColumnDescription))
        return false;
    const RoleRecord& row = *m_roles.at(index.row());
    const QString text = value.toString();
    RoleData changed = row.data;
    // The reference points into the copy, so the listed row keeps its old text if the write is
    // refused. The copy also carries the other fields along, because updateRole() writes all of
    // them.
    QString& field = index.column() == ColumnName ? changed.name : changed.description;
    if (field == text)
        return false;
    field = text;
    basic::ErrorCode result;
    updateRole(result, row.RecID, changed, 0);
    if (result.code < 1)
        return false;
    emit dataChanged(index, index);
    return true;
}

void RoleModel::sort(int column, Qt::SortOrder order)
{
    // The permissions column has no text to compare, so the order stays and no reset is sent.
    if (column != ColumnName && column != ColumnDescription)
        return;
    beginResetModel();
    // Sorts just the rows the views have been told about; the smaller of the two counts keeps the
    // end iterator inside the list.
    const int shown = std::min(cachedRowCount(), int(m_roles.size()));
    std::stable_sort(m_roles.begin(), m_roles.begin() + shown,
        [column, order](const RoleRecordPtr& a, const RoleRecordPtr& b) {
            const int compared = column == ColumnName
                ? QString::localeAwareCompare(a->data.name, b->data.name)
                : QString::localeAwareCompare(a->data.description, b->data.description);
            // Negating the comparison leaves equal texts at 0, so they keep their relative order
            // in both directions, as stable_sort needs a strict ordering.
            return (order == Qt::AscendingOrder ? compared : -compared) < 0;
        });
    endResetModel();
}

bool RoleModel::refresh()
{
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user)
        return false;
    // Read into a local list first: a DbError returns before the reset begins and leaves the shown
    // rows untouched.
    QList<RoleRecord> roles;
    try {
        roles = m_owner->getSchema()->selectRoles(user, QUuid());
    } catch (const DbError&) {
        return false;
    }
    beginResetModel();
    m_roles.clear();
    for (const RoleRecord& role : roles)
        m_roles << std::make_shared<RoleRecord>(role);
    // Set between begin and end of the reset, so that views asking again afterwards meet a count
    // that fits the new list.
    setCachedRowCount(m_roles.size());
    endResetModel();
    return true;
}

RoleRecordPtr RoleModel::getRoleByRecID(
    basic::ErrorCode& result, const QUuid& roleRecId, bool liveOnly)
{
    result.reset();
    if (!m_owner->isOpen()) {
        result.code = ERR_DATABASE;
        return nullptr;
    }
    const UserRecord* user = m_owner->getCurrentUser();
    // Reading needs the role permission, whereas updateRole() asks for the user permission on top
    // of it.
    if (!user || (!user->data.admin && user->data.globalPermissions.role < 1)) {
        result.code = ERR_RIGHTS;
        return nullptr;
    }
    // A listed role is returned by its RecID alone and shares the list's record; liveOnly matters
    // just for the database read below.
    for (const RoleRecordPtr& role : qAsConst(m_roles)) {
        if (role->RecID == roleRecId) {
            result.code = SUCCESS;
            return role;
        }
    }
    try {
        const std::unique_ptr<RoleRecord> stored
            = m_owner->getSchema()->selectRole(user, roleRecId, liveOnly);
        if (!stored) {
            result.code = SUCCESS_NO_MATCH;
            return nullptr;
        }
        result.code = SUCCESS;
        return std::make_shared<RoleRecord>(*stored);
    } catch (const DbError& error) {
        error.copyTo(result);
        return nullptr;
    }
}

RoleRecordPtr RoleModel::createRole(
    basic::ErrorCode& result, const RoleData& data, const QUuid& scopeRecId)
{
    result.reset();
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return nullptr;
    }
    try {
        // insertRole() throws before the list is touched, so a failed insert adds no row.
        auto role = std::make_shared<RoleRecord>(
            m_owner->getSchema()->insertRole(user, data, scopeRecId));
        m_roles << role;
        resetModel();
        result.code = SUCCESS;
        return role;
    } catch (const DbError& error) {
        error.copyTo(result);
        return nullptr;
    }
}

void RoleModel::updateRole(
    basic::ErrorCode& result, const QUuid& roleRecId, const RoleData& data, int deleted)
{
    result.reset();
    LogScope scope(QStringLiteral("RoleModel::updateRole()"), &result, m_owner->getLog());
    if (!m_owner->isWritable()) {
        result.code = ERR_DATABASE;
        return;
    }
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    if (roleRecId.isNull() || data.name.isEmpty() || !data.permissions.isValid()) {
        result.code = ERR_PARAMETERS;
        return;
    }
    // Stops any other role from taking a default name; the stored name gets its own test further
    // down.
    if (isDefaultRoleName(data.name)) {
        result = basic::ErrorCode(ERR_RIGHTS, tr("Role '%1' is write-protected.").arg(data.name));
        return;
    }
    const bool deleting = deleted == 1;
    // A user permission of 3, for example, is enough to change a role but not to delete it.
    const bool mayWrite
        = user->data.admin || user->data.globalPermissions.user >= (deleting ? 4 : 2);
    // A separate code keeps the lookup from overwriting the result. Whatever made the lookup fail,
    // a missing role or a missing right to read roles, the caller gets ERR_NO_MATCH.
    basic::ErrorCode fetched;
    // Holding the shared pointer to the end matters: setData() passes a RecID that lives inside
    // the listed record, and refresh() below drops the list's hold on that record before roleRecId
    // is used again.
    const RoleRecordPtr stored = getRoleByRecID(fetched, roleRecId, true);
    if (!stored) {
        result.code = ERR_NO_MATCH;
        return;
    }
    // The default roles keep their names: neither renamed nor deleted.
    if (isDefaultRoleName(stored->data.name)) {
        result = basic::ErrorCode(
            ERR_RIGHTS, tr("Role '%1' is write-protected.").arg(stored->data.name));
        return;
    }
    // Roles of another scope are open to administrators only, whatever the user's permission
    // level.
    if (!mayWrite || (stored->ScopeRecID != user->ScopeRecID && !user->data.admin)) {
        result.code = ERR_RIGHTS;
        return;
    }
    // deleteRole() passes the stored permissions unchanged, so this test never stops a deletion.
    if (!user->data.admin
        && raisesAboveOwn(
            stored->data.permissions, data.permissions, user->data.globalPermissions)) {
        result = basic::ErrorCode(
            ERR_RIGHTS, tr("No permissions to give rights above your own to this role."));
        return;
    }
    if (const QString refused = unstorableNameText(data.name); !refused.isEmpty()) {
        result = basic::ErrorCode(ERR_PARAMETERS, refused);
        return;
    }
    LogRDBMS* log = m_owner->getLog();
    log->write(QStringLiteral("Role RecID: ") + recIdText(roleRecId));
    log->write(QStringLiteral("Role Name: ") + data.name);
    log->write(QStringLiteral("Role Description: ") + data.description);
    try {
        const QUuid existing
            = m_owner->getSchema()->selectRoleRecID(data.name, stored->ScopeRecID, true);
        // Finding the role itself is no clash; otherwise an edit of the description alone would
        // fail on the role's own name.
        if (!existing.isNull() && existing != roleRecId) {
            result
                = basic::ErrorCode(ERR_EXISTS, tr("Role Name '%1' already exists!").arg(data.name));
            return;
        }
    } catch (const DbError& error) {
        error.copyTo(result);
        return;
    }
    // Every column is overwritten, so callers must pass complete RoleData and not just the changed
    // field.
    QSqlQuery query;
    m_owner->prepareQuery(query,
        QStringLiteral("UPDATE zrtRole SET Name = :name, Description = :description, "
                       "ProjectPermission = :pProject, UserPermission = :pUser, "
                       "PropertyTypePermission = :pPropType, DefaultDomainPermission = "
                       ":pDomain, DefaultModelPermission = :pModel, DefaultPropertyPermission = "
                       ":pProperty, UpdatedOn = :updatedOn, UpdatedBy = :updatedBy, IsDeleted = "
                       ":deleted WHERE RecID = :recId"));
    const PermissionSetRole& p = data.permissions;
    query.bindValue(QStringLiteral(":name"), deleting ? data.name + deletionSuffix() : data.name);
    // An empty description is bound as a null variant and stored as NULL.
    query.bindValue(QStringLiteral(":description"),
        data.description.isEmpty() ? QVariant(QVariant::String) : QVariant(data.description));
    query.bindValue(QStringLiteral(":pProject"), p.project);
    query.bindValue(QStringLiteral(":pUser"), p.user);
    query.bindValue(QStringLiteral(":pPropType"), p.propertyType);
    query.bindValue(QStringLiteral(":pDomain"), p.defaultDomain);
    query.bindValue(QStringLiteral(":pModel"), p.defaultModel);
    query.bindValue(QStringLiteral(":pProperty"), p.defaultProperty);
    query.bindValue(QStringLiteral(":updatedOn"), QDateTime::currentDateTime());
    query.bindValue(QStringLiteral(":updatedBy"), m_owner->getCurrentUserName());
    query.bindValue(QStringLiteral(":deleted"), deleting ? 1 : 0);
    query.bindValue(QStringLiteral(":recId"), recIdText(roleRecId));
    if (!execStatement(query, m_owner->isInTransaction())) {
        result = basic::ErrorCode(ERR_DATABASE, m_owner->logQueryError(query));
        return;
    }
    // Replaces all records in the list; pointers taken from roles() earlier no longer belong to
    // it.
    refresh();
    // The row is already written here, so an error from the account step below does not mean that
    // the change was lost.
    result.code = SUCCESS;
    // What the role's holders may do has changed; a deletion keeps them after its transaction.
    if (!m_owner->isInTransaction() && !m_owner->keepAccountsOfRole(roleRecId))
        result = basic::ErrorCode(
            ERR_DATABASE, tr("The role was saved, but the server did not take it for its users."));
}

void RoleModel::deleteRole(basic::ErrorCode& result, const QUuid& roleRecId)
{
    result.reset();
    LogScope scope(QStringLiteral("RoleModel::deleteRole()"), &result, m_owner->getLog());
    basic::ErrorCode step;
    // Looked up before the transaction starts, so a role that cannot be read ends the call with
    // nothing begun.
    const RoleRecordPtr stored = getRoleByRecID(step, roleRecId, true);
    if (!stored) {
        const QString text
            = QStringLiteral("RoleModel::deleteRole() : Failed to fetch Role Record to delete!");
        m_owner->getLog()->write(text);
        result = basic::ErrorCode(ERR_PRECONDITIONS, text);
        return;
    }
    const RoleData data = stored->data;
    inTransaction(result, m_owner, [&] {
        // Goes first because it makes the checks on rights and default names; a refusal throws
        // before any dependent row is marked.
        updateRole(step, roleRecId, data, 1);
        if (step.code < 1)
            throw DbError(step.code, step.text);
        const QVector<QVariant> keys {recIdText(roleRecId)};
        // These tables refer to the role by RoleRecID. The first one that fails throws, which
        // hands its code and text to inTransaction() and skips the rest.
        for (const char* table : {"zrtLinkProjectUserRole", "zrtPropertyPermission",
                 "zrtDomainPermission", "zrtModelPermission"}) {
            deleteRows(step, m_owner->connection(), m_owner->getCurrentUserName(),
                QLatin1String(table), QStringLiteral("RoleRecID"), keys, false, QString());
            if (step.code < 1)
                throw DbError(step.code, step.text);
        }
    });
    // A failed transaction leaves the role as it was, so the account step must not run.
    if (result.code < 1)
        return;
    // From here the deletion stands: a failing account step turns the code into ERR_DATABASE but
    // does not bring the role back.
    result.code = SUCCESS;
    // Kept after the transaction, whose end the account statements would force.
    if (!m_owner->keepAccountsOfRole(roleRecId))
        result = basic::ErrorCode(
            ERR_DATABASE, tr("The role was saved, but the server did not take it for its users."));
}

} // namespace domainRdbms
