#include "adminmodels.h"

#include "datardbms.h"
#include "rdbmserror.h"
#include "schema.h"
#include "transactionhandler.h"

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace domainRdbms {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("domainRdbms", text);
}

// Runs the work inside a nested transaction of the model: committed when it returns, rolled
// back when a statement throws. The result holds the outcome.
template <typename Work> bool inTransaction(basic::ErrorCode& result, DataRDBMS* model, Work work)
{
    TransactionHandler* handler = model->getTransactionHandler();
    if (!handler) {
        result = basic::ErrorCode(ERR_DATABASE, tr("Database is not open"));
        return false;
    }
    if (!handler->beginTransaction(result))
        return false;
    try {
        work();
    } catch (const DbError& error) {
        handler->rollbackTransaction();
        error.copyTo(result);
        return false;
    }
    return handler->commitTransaction(result);
}

} // namespace

QString defaultUserRoleName()
{
    return QStringLiteral("Project User (Default)");
}

QString defaultAdminRoleName()
{
    return QStringLiteral("Project Admin (Default)");
}

// --- Sessions ------------------------------------------------------------------------------

Session::Session(
    DataRDBMS* model, const QUuid& sessionRecId, const QUuid& userRecId, const QUuid& variantRecId)
    : m_model(model)
    , m_sessionRecId(sessionRecId)
    , m_userRecId(userRecId)
    , m_variantRecId(variantRecId)
{
}

std::unique_ptr<Session> Session::start(
    basic::ErrorCode& result, DataRDBMS* model, const QUuid& variantRecId)
{
    result.reset();
    if (!model || !model->isOpen()) {
        result = basic::ErrorCode(ERR_DATABASE, tr("Database is not open"));
        return nullptr;
    }
    const UserRecord* user = model->getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("No current user"));
        return nullptr;
    }
    if (user->RecID.isNull() || !model->isWritable()) {
        result = basic::ErrorCode(ERR_DATABASE, tr("User RecID is empty"));
        return nullptr;
    }
    const QUuid sessionRecId = newRecId();
    QSqlQuery query;
    model->prepareQuery(query,
        QStringLiteral("INSERT INTO zrtUserSession (SessionRecID, UserRecID, SessionScope, "
                       "StartedOn) VALUES (:sessionRecId, :userRecId, :sessionScope, :startedOn)"));
    query.bindValue(QStringLiteral(":sessionRecId"), recIdText(sessionRecId));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(user->RecID));
    query.bindValue(QStringLiteral(":sessionScope"),
        variantRecId.isNull() ? QVariant(QVariant::String) : QVariant(recIdText(variantRecId)));
    query.bindValue(QStringLiteral(":startedOn"), QDateTime::currentDateTime());
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, model->logQueryError(query));
        return nullptr;
    }
    result.code = SUCCESS;
    return std::unique_ptr<Session>(new Session(model, sessionRecId, user->RecID, variantRecId));
}

Session::~Session()
{
    if (!m_model->isWritable())
        return;
    QSqlQuery query;
    m_model->prepareQuery(query,
        QStringLiteral("UPDATE zrtUserSession SET FinishedOn=:finishedOn WHERE "
                       "SessionRecID=:sessionRecId AND UserRecID=:userRecId"));
    query.bindValue(QStringLiteral(":finishedOn"), QDateTime::currentDateTime());
    query.bindValue(QStringLiteral(":sessionRecId"), recIdText(m_sessionRecId));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(m_userRecId));
    if (!query.exec())
        m_model->logQueryError(query);
}

// --- Users ---------------------------------------------------------------------------------

UserModel::UserModel(DataRDBMS* owner)
    : m_owner(owner)
{
}

UserModel::~UserModel() = default;

void UserModel::setCurrentUser(const UserRecord& record)
{
    m_currentUser = std::make_unique<UserRecord>(record);
}

UserRecordPtr UserModel::addUser(
    basic::ErrorCode& result, const UserData& data, const QUuid& scopeRecId)
{
    result.reset();
    if (!m_currentUser) {
        result.code = ERR_PRECONDITIONS;
        return nullptr;
    }
    try {
        auto record = std::make_shared<UserRecord>(
            m_owner->getSchema()->insertUser(m_currentUser.get(), data, scopeRecId));
        m_users << record;
        result.code = SUCCESS;
        return record;
    } catch (const DbError& error) {
        error.copyTo(result);
        return nullptr;
    }
}

void UserModel::updateUser(
    basic::ErrorCode& result, const QUuid& userRecId, const UserData& data, int deleted)
{
    result.reset();
    if (!m_currentUser) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    try {
        Schema* schema = m_owner->getSchema();
        schema->updateUser(m_currentUser.get(), userRecId, data, deleted);
        const std::unique_ptr<UserRecord> stored = schema->selectUser(userRecId, false);
        if (!stored) {
            result = basic::ErrorCode(ERR_DATABASE,
                QStringLiteral(
                    "UserModel::updateUser() : Failed to fetch User Record after Update!"));
            return;
        }
        if (userRecId == m_currentUser->RecID && deleted != 1)
            setCurrentUser(*stored);
        result.code = SUCCESS;
    } catch (const DbError& error) {
        error.copyTo(result);
    }
}

void UserModel::deleteUser(basic::ErrorCode& result, const QUuid& userRecId)
{
    result.reset();
    if (!m_currentUser) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    Schema* schema = m_owner->getSchema();
    std::unique_ptr<UserRecord> stored;
    try {
        stored = schema->selectUser(userRecId, true);
    } catch (const DbError& error) {
        error.copyTo(result);
        return;
    }
    if (!stored) {
        result = basic::ErrorCode(ERR_NO_MATCH,
            QStringLiteral("UserModel::deleteUser() : Failed to fetch User Record to delete!"));
        return;
    }
    const UserRecord* actor = m_currentUser.get();
    if (inTransaction(result, m_owner, [&] {
            for (const UserGroupLinkRecord& link :
                schema->selectUserGroupLinks(actor, true, userRecId, QUuid()))
                schema->setUserGroupLink(actor, userRecId, link.GroupRecID, true);
            for (const UserRoleLinkRecord& link :
                schema->selectUserRoleLinks(true, QUuid(), userRecId, QUuid()))
                schema->updateUserRoleLink(
                    actor, link.ProjectVariantRecID, userRecId, link.RoleRecID, false);
            schema->updateUser(actor, userRecId, stored->data, 1);
        }))
        result.code = SUCCESS;
}

// --- Groups --------------------------------------------------------------------------------

GroupModel::GroupModel(DataRDBMS* owner)
    : m_owner(owner)
{
}

QUuid GroupModel::findGroupByName(
    basic::ErrorCode& result, const QString& name, const QUuid& scopeRecId, bool liveOnly)
{
    result.reset();
    if (name.isEmpty()) {
        result.code = ERR_PARAMETERS;
        return QUuid();
    }
    if (!m_owner->isOpen()) {
        result.code = ERR_DATABASE;
        return QUuid();
    }
    QSqlQuery query;
    m_owner->prepareQuery(query,
        QStringLiteral("SELECT RecID FROM zrtUser WHERE ID = :groupName AND IsGroup = 1")
            + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":groupName"), composeGroupStoredId(name, scopeRecId));
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, m_owner->logQueryError(query));
        return QUuid();
    }
    if (!query.next()) {
        result.code = SUCCESS_NO_MATCH;
        return QUuid();
    }
    result.code = SUCCESS;
    return recIdFromText(query.value(0).toString());
}

// --- Roles ---------------------------------------------------------------------------------

RoleModel::RoleModel(DataRDBMS* owner)
    : m_owner(owner)
{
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
        auto role = std::make_shared<RoleRecord>(
            m_owner->getSchema()->insertRole(user, data, scopeRecId));
        m_roles << role;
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
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("Not logged in!"));
        return;
    }
    if (roleRecId.isNull() || data.name.isEmpty() || !data.permissions.isComplete()) {
        result.code = ERR_PARAMETERS;
        return;
    }
    Schema* schema = m_owner->getSchema();
    try {
        const std::unique_ptr<RoleRecord> stored = schema->selectRole(user, roleRecId, false);
        if (!stored) {
            result.code = ERR_NO_MATCH;
            return;
        }
        if (!user->data.admin
            && (user->data.globalPermissions.role < (deleted == 1 ? 4 : 2)
                || stored->ScopeRecID != user->ScopeRecID)) {
            result.code = ERR_RIGHTS;
            return;
        }
        if (stored->data.name == defaultUserRoleName()
            || stored->data.name == defaultAdminRoleName()) {
            result = basic::ErrorCode(
                ERR_RIGHTS, tr("Role '%1' is write-protected.").arg(stored->data.name));
            return;
        }
        const QString name = deleted == 1 ? data.name + QStringLiteral(" - ")
                + QDateTime::currentDateTime().toString(Qt::ISODate).left(19)
                                          : data.name;
        const QUuid existing = schema->selectRoleRecID(name, stored->ScopeRecID, false);
        if (!existing.isNull() && existing != roleRecId) {
            result = basic::ErrorCode(ERR_EXISTS, tr("Role Name '%1' already exists!").arg(name));
            return;
        }
    } catch (const DbError& error) {
        error.copyTo(result);
        return;
    }
    if (!m_owner->isWritable()) {
        result.code = ERR_DATABASE;
        return;
    }
    QSqlQuery query;
    m_owner->prepareQuery(query,
        QStringLiteral("UPDATE zrtRole SET Name = :name, Description = :description, "
                       "ProjectPermission = :pProject, UserPermission = :pUser, "
                       "PropertyTypePermission = :pPropType, DefaultDomainPermission = "
                       ":pDomain, DefaultModelPermission = :pModel, DefaultPropertyPermission = "
                       ":pProperty, UpdatedOn = getdate(), UpdatedBy = :updatedBy, IsDeleted = "
                       ":deleted WHERE RecID = :recId"));
    const PermissionSetRole& p = data.permissions;
    query.bindValue(QStringLiteral(":name"),
        deleted == 1 ? data.name + QStringLiteral(" - ")
                + QDateTime::currentDateTime().toString(Qt::ISODate).left(19)
                     : data.name);
    query.bindValue(QStringLiteral(":description"), data.description);
    query.bindValue(QStringLiteral(":pProject"), p.project);
    query.bindValue(QStringLiteral(":pUser"), p.user);
    query.bindValue(QStringLiteral(":pPropType"), p.propertyType);
    query.bindValue(QStringLiteral(":pDomain"), p.defaultDomain);
    query.bindValue(QStringLiteral(":pModel"), p.defaultModel);
    query.bindValue(QStringLiteral(":pProperty"), p.defaultProperty);
    query.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
    query.bindValue(QStringLiteral(":deleted"), deleted == 1 ? 1 : 0);
    query.bindValue(QStringLiteral(":recId"), recIdText(roleRecId));
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, m_owner->logQueryError(query));
        return;
    }
    result.code = SUCCESS;
}

void RoleModel::deleteRole(basic::ErrorCode& result, const QUuid& roleRecId)
{
    result.reset();
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("Not logged in!"));
        return;
    }
    std::unique_ptr<RoleRecord> stored;
    try {
        stored = m_owner->getSchema()->selectRole(user, roleRecId, true);
    } catch (const DbError& error) {
        error.copyTo(result);
        return;
    }
    if (!stored) {
        result.code = ERR_NO_MATCH;
        return;
    }
    basic::ErrorCode step;
    if (!inTransaction(result, m_owner, [&] {
            Schema* schema = m_owner->getSchema();
            for (const UserRoleLinkRecord& link :
                schema->selectUserRoleLinks(true, QUuid(), QUuid(), roleRecId))
                schema->updateUserRoleLink(
                    user, link.ProjectVariantRecID, link.UserRecID, roleRecId, false);
            for (const char* table :
                {"zrtModelPermission", "zrtDomainPermission", "zrtPropertyPermission"}) {
                const QVector<QVariant> keys {recIdText(roleRecId)};
                deleteRows(step, m_owner->connection(), user->data.ID, QLatin1String(table),
                    QStringLiteral("RoleRecID"), keys, false, QString());
                if (step.code < 1)
                    throw DbError(step.code, step.text);
            }
            updateRole(step, roleRecId, stored->data, 1);
            if (step.code < 1)
                throw DbError(step.code, step.text);
        }))
        return;
    result.code = SUCCESS;
}

// --- Projects ------------------------------------------------------------------------------

ProjectModel::ProjectModel(DataRDBMS* owner)
    : m_owner(owner)
{
}

ProjectModel::~ProjectModel() = default;

void ProjectModel::setActiveProject(const ActiveProject& project)
{
    m_activeProject = std::make_unique<ActiveProject>(project);
}

void ProjectModel::assignDefaultRoles(
    const UserRecord* user, const QUuid& variantRecId, const QUuid& scope)
{
    Schema* schema = m_owner->getSchema();
    for (const QString& name : {defaultUserRoleName(), defaultAdminRoleName()}) {
        const QUuid role = schema->selectRoleRecID(name, scope, true);
        if (role.isNull())
            throw DbError(ERR_NO_MATCH, tr("Failed to assign user/role/project!"));
        schema->setUserRoleLink(user, variantRecId, user->RecID, role, true);
    }
}

std::unique_ptr<ProjectRecord> ProjectModel::createProject(basic::ErrorCode& result,
    const QString& clientProjectId, const QString& name, const QString& info, bool withDefaultRoles,
    const QUuid& scopeRecId)
{
    result.reset();
    const UserRecord* user = m_owner->getCurrentUser();
    if (!m_owner->isWritable()) {
        result.code = ERR_DATABASE;
        return nullptr;
    }
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return nullptr;
    }
    if (!user->data.admin && user->data.globalPermissions.project < 3) {
        result = basic::ErrorCode(
            ERR_RIGHTS, tr("Insufficient permissions to create a new DB Project!"));
        return nullptr;
    }
    if (clientProjectId.isEmpty()) {
        result.code = ERR_PARAMETERS;
        return nullptr;
    }
    const QUuid scope = scopeRecId.isNull() ? user->ScopeRecID : scopeRecId;
    if (!user->data.admin && scope != user->ScopeRecID) {
        result.code = ERR_RIGHTS;
        return nullptr;
    }
    Schema* schema = m_owner->getSchema();
    std::unique_ptr<ProjectRecord> project;
    const bool done = inTransaction(result, m_owner, [&] {
        if (!schema->selectProjectVariantsByClientProjectID(clientProjectId, scope, true).isEmpty())
            throw DbError(ERR_EXISTS);
        project = std::make_unique<ProjectRecord>(schema->insertProject(user, name, info, scope));
        ProjectVariantData variant;
        variant.projectRecId = project->RecID;
        variant.clientProjectId = clientProjectId;
        variant.name = name + QStringLiteral(" Variant");
        const ProjectVariantRecord inserted = schema->insertProjectVariant(user, variant);
        if (withDefaultRoles)
            assignDefaultRoles(user, inserted.RecID, scope);
    });
    if (!done)
        return nullptr;
    result.code = SUCCESS;
    return project;
}

std::unique_ptr<ProjectVariantRecord> ProjectModel::createProjectVariant(
    basic::ErrorCode& result, const ProjectVariantData& data, bool withDefaultRoles)
{
    result.reset();
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return nullptr;
    }
    Schema* schema = m_owner->getSchema();
    std::unique_ptr<ProjectVariantRecord> variant;
    if (!inTransaction(result, m_owner, [&] {
            variant
                = std::make_unique<ProjectVariantRecord>(schema->insertProjectVariant(user, data));
            if (withDefaultRoles)
                assignDefaultRoles(user, variant->RecID, variant->ScopeRecID);
        }))
        return nullptr;
    result.code = SUCCESS;
    return variant;
}

void ProjectModel::deleteProject(basic::ErrorCode& result, const QUuid& projectRecId)
{
    result.reset();
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    if (m_activeProject && m_activeProject->project.RecID == projectRecId) {
        result
            = basic::ErrorCode(ERR_PRECONDITIONS, tr("Unable to delete currently active project!"));
        return;
    }
    if (!user->data.admin && user->data.globalPermissions.project < 4) {
        result = basic::ErrorCode(ERR_RIGHTS, tr("No permissions to delete project."));
        return;
    }
    Schema* schema = m_owner->getSchema();
    if (!inTransaction(result, m_owner, [&] {
            if (!schema->selectProject(user, projectRecId, true))
                throw DbError(ERR_NO_MATCH);
            const QString marker = QStringLiteral("deleted-") + recIdText(newRecId());
            QSqlQuery variants;
            m_owner->prepareQuery(variants,
                QStringLiteral("UPDATE zrtProjectVariant SET IsDeleted = 1, ClientProjectID = "
                               ":marker, UpdatedOn = getdate(), UpdatedBy = :updatedBy WHERE "
                               "ProjectRecID = :projectRecId"));
            variants.bindValue(QStringLiteral(":marker"), marker);
            variants.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
            variants.bindValue(QStringLiteral(":projectRecId"), recIdText(projectRecId));
            if (!variants.exec())
                throw DbError(variants);
            QSqlQuery project;
            m_owner->prepareQuery(project,
                QStringLiteral("UPDATE zrtProject SET IsDeleted = 1, UpdatedOn = getdate(), "
                               "UpdatedBy = :updatedBy WHERE RecID = :recId"));
            project.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
            project.bindValue(QStringLiteral(":recId"), recIdText(projectRecId));
            if (!project.exec())
                throw DbError(project);
        }))
        return;
    result.code = SUCCESS;
}

void ProjectModel::deleteProjectVariant(basic::ErrorCode& result, const QUuid& variantRecId)
{
    result.reset();
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    if (m_activeProject && m_activeProject->variant.RecID == variantRecId) {
        result
            = basic::ErrorCode(ERR_PRECONDITIONS, tr("Unable to delete currently active project!"));
        return;
    }
    if (!user->data.admin && user->data.globalPermissions.project < 4) {
        result = basic::ErrorCode(ERR_RIGHTS, tr("No permissions to delete project variant."));
        return;
    }
    if (!m_owner->isWritable()) {
        result.code = ERR_DATABASE;
        return;
    }
    QSqlQuery query;
    m_owner->prepareQuery(query,
        QStringLiteral("UPDATE zrtProjectVariant SET IsDeleted = 1, UpdatedOn = getdate(), "
                       "UpdatedBy = :updatedBy WHERE RecID = :recId AND IsDeleted = 0"));
    query.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
    query.bindValue(QStringLiteral(":recId"), recIdText(variantRecId));
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, m_owner->logQueryError(query));
        return;
    }
    result.code = query.numRowsAffected() > 0 ? SUCCESS : ERR_NO_MATCH;
}

void ProjectModel::updateProject(
    basic::ErrorCode& result, const QUuid& projectRecId, const QString& name, const QString& info)
{
    result.reset();
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    if (!user->data.admin && user->data.globalPermissions.project < 2) {
        result.code = ERR_RIGHTS;
        return;
    }
    if (!m_owner->isWritable()) {
        result.code = ERR_DATABASE;
        return;
    }
    QSqlQuery query;
    m_owner->prepareQuery(query,
        QStringLiteral("UPDATE zrtProject SET Name = :name, Info = :info, UpdatedOn = getdate(), "
                       "UpdatedBy = :updatedBy WHERE RecID = :recId AND IsDeleted = 0"));
    query.bindValue(QStringLiteral(":name"), name);
    query.bindValue(QStringLiteral(":info"), info);
    query.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
    query.bindValue(QStringLiteral(":recId"), recIdText(projectRecId));
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, m_owner->logQueryError(query));
        return;
    }
    if (query.numRowsAffected() < 1) {
        // The server counts only rows whose content changed: look whether the project is there.
        QSqlQuery exists;
        m_owner->prepareQuery(exists,
            QStringLiteral(
                "SELECT COUNT(*) FROM zrtProject WHERE RecID = :recId AND IsDeleted = 0"));
        exists.bindValue(QStringLiteral(":recId"), recIdText(projectRecId));
        if (!exists.exec() || !exists.next()) {
            result = basic::ErrorCode(ERR_DATABASE, m_owner->logQueryError(exists));
            return;
        }
        if (exists.value(0).toInt() < 1) {
            result = basic::ErrorCode(ERR_NO_MATCH, tr("The project does not exist."));
            return;
        }
    }
    result.code = SUCCESS;
}

void ProjectModel::updateProjectVariant(
    basic::ErrorCode& result, const QUuid& variantRecId, const ProjectVariantData& data)
{
    result.reset();
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    try {
        Schema* schema = m_owner->getSchema();
        schema->updateProjectVariant(user, variantRecId, data);
        if (m_activeProject && m_activeProject->variant.RecID == variantRecId) {
            if (const auto stored = schema->selectProjectVariant(user, variantRecId, true))
                m_activeProject->variant = *stored;
        }
        result.code = SUCCESS;
    } catch (const DbError& error) {
        error.copyTo(result);
    }
}

// --- Permissions ---------------------------------------------------------------------------

PermissionCache::PermissionCache(DataRDBMS* owner)
    : m_owner(owner)
{
}

ProjectVariantPermissions* PermissionCache::getPermissions(basic::ErrorCode& result)
{
    result.reset();
    if (!m_owner->isOpen()) {
        result.code = ERR_DATABASE;
        return nullptr;
    }
    const UserRecord* user = m_owner->getCurrentUser();
    const ActiveProject* active = m_owner->getActiveProject();
    if (!user || !active) {
        result.code = ERR_PRECONDITIONS;
        return nullptr;
    }
    if (!m_permissions) {
        try {
            Schema* schema = m_owner->getSchema();
            const QSet<QUuid> roles
                = schema->selectUserRoleRecIDs(user, user->RecID, active->variant.RecID);
            m_permissions = roles.isEmpty()
                ? std::make_unique<ProjectVariantPermissions>()
                : schema->selectEffectivePermissions(roles, active->variant.RecID);
        } catch (const DbError& error) {
            error.copyTo(result);
            return nullptr;
        }
    }
    result.code = SUCCESS;
    return m_permissions.get();
}

} // namespace domainRdbms
