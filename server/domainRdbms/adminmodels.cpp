/*
 * Carries out the administrative work on the database: user sessions, projects with their
 * variants, and the permissions of the current user in the active variant. An operation first
 * checks the state of the database, the user and his rights, and reports a refusal in a
 * basic::ErrorCode. Creating and deleting projects then runs in inTransaction, where a thrown
 * DbError rolls the work back and is copied into the result; a code below 1 counts as failure.
 * ProjectModel keeps its own copy of the active project, which the updates refresh, and asks
 * PermissionCache for the rights that a non-administrator needs for an update.
 */
#include "adminmodels.h"

#include "adminhelpers.h"
#include "schema.h"
#include "userrights.h"

#include <basic/errorcode.h>
#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace domainRdbms {

using namespace adminHelpers;

namespace {

// The scope of a live project, or of the project of a live variant; -2 when there is none, -4
// for a user who is no administrator and works in another scope.
void checkProjectScope(DataRDBMS* model, const UserRecord* user, const QUuid& recId, bool variant)
{
    // Reports through DbError, so it belongs inside inTransaction, which rolls back and turns the
    // error into the result. The user must not be null. A variant is judged by the scope of its
    // project, hence the join; both statements deliver that scope as column 0.
    QSqlQuery query;
    model->prepareQuery(query,
        variant ? QStringLiteral("SELECT prj.ScopeRecID FROM zrtProjectVariant pVar INNER JOIN "
                                 "zrtProject prj ON prj.RecID = pVar.ProjectRecID WHERE "
                                 "pVar.RecID = :recId AND pVar.IsDeleted = 0")
                : QStringLiteral(
                    "SELECT ScopeRecID FROM zrtProject WHERE RecID = :recId AND IsDeleted = 0"));
    query.bindValue(QStringLiteral(":recId"), recIdText(recId));
    if (!query.exec())
        throw DbError(query);
    if (!query.next())
        throw DbError(ERR_NO_MATCH,
            variant ? tr("The project variant does not exist.")
                    : tr("The project does not exist."));
    if (!user->data.admin && recIdFromText(query.value(0).toString()) != user->ScopeRecID)
        throw DbError(ERR_RIGHTS);
}

} // namespace

// The name is also the key by which assignDefaultRoles finds the role in a scope. It is therefore
// left untranslated and has to agree with the name of the stored role.
QString defaultUserRoleName()
{
    return QStringLiteral("Project User (Default)");
}

// A lookup key like the user role's name: if no role of this name is found in the scope, assigning
// the creator's roles fails and the new variant is rolled back.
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

// Creates the object only after its row was inserted, so a returned session has a row that beat()
// and the destructor can update. In the other cases the result holds the reason and the return
// value is null. A null variantRecId starts a session without a scope.
std::unique_ptr<Session> Session::start(
    basic::ErrorCode& result, DataRDBMS* model, const QUuid& variantRecId)
{
    result.reset();
    LogScope scope(QStringLiteral("Session::start()"), &result, model ? model->getLog() : nullptr);
    if (!model || !model->isOpen()) {
        result = basic::ErrorCode(
            ERR_DATABASE, QCoreApplication::translate("Session", "Database is not open"));
        return nullptr;
    }
    const UserRecord* user = model->getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(
            ERR_PRECONDITIONS, QCoreApplication::translate("Session", "No current user"));
        return nullptr;
    }
    if (user->RecID.isNull() || !model->isWritable()) {
        result = basic::ErrorCode(
            ERR_DATABASE, QCoreApplication::translate("Session", "User RecID is empty"));
        return nullptr;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // This clean-up runs only for a session without a variant, but it covers the user's open
    // sessions of every scope. A session last noted at 10:00 gets FinishedOn 10:00 as soon as now
    // minus StaleSeconds is later than that; one without a heartbeat is measured from StartedOn. A
    // failure is logged and does not keep the new session from starting.
    if (variantRecId.isNull()) {
        // The user's sessions whose programs stopped noting them end at their last note.
        QSqlQuery stale;
        model->prepareQuery(stale,
            QStringLiteral("UPDATE zrtUserSession SET FinishedOn = COALESCE(LastHeartbeatOn, "
                           "StartedOn) WHERE UserRecID = :userRecId AND FinishedOn IS NULL AND "
                           "COALESCE(LastHeartbeatOn, StartedOn) < :stale"));
        stale.bindValue(QStringLiteral(":userRecId"), recIdText(user->RecID));
        stale.bindValue(QStringLiteral(":stale"), now.addSecs(-StaleSeconds));
        if (!stale.exec())
            model->logQueryError(stale);
    }
    const QUuid sessionRecId = newRecId();
    QSqlQuery query;
    // The placeholder :startedOn stands twice in the statement, so the first heartbeat equals the
    // start and the session does not count as stale before its first beat().
    model->prepareQuery(query,
        QStringLiteral("INSERT INTO zrtUserSession (SessionRecID, UserRecID, SessionScope, "
                       "StartedOn, LastHeartbeatOn) VALUES (:sessionRecId, :userRecId, "
                       ":sessionScope, :startedOn, :startedOn)"));
    query.bindValue(QStringLiteral(":sessionRecId"), recIdText(sessionRecId));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(user->RecID));
    // A null string variant is bound as SQL NULL, so a session without a variant has no
    // SessionScope.
    query.bindValue(QStringLiteral(":sessionScope"),
        variantRecId.isNull() ? QVariant(QVariant::String) : QVariant(recIdText(variantRecId)));
    query.bindValue(QStringLiteral(":startedOn"), now);
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, model->logQueryError(query));
        return nullptr;
    }
    result.code = SUCCESS;
    return std::unique_ptr<Session>(new Session(model, sessionRecId, user->RecID, variantRecId));
}

// Moves the heartbeat to the current time, which keeps start() from ending the session as stale. A
// default QSqlError, of type NoError, means that the statement ran; it does not tell whether a row
// matched. The model is used without a null test.
QSqlError Session::beat()
{
    QSqlQuery query;
    m_model->prepareQuery(query,
        QStringLiteral("UPDATE zrtUserSession SET LastHeartbeatOn=:beat WHERE "
                       "SessionRecID=:sessionRecId AND UserRecID=:userRecId"));
    query.bindValue(QStringLiteral(":beat"), QDateTime::currentDateTime());
    query.bindValue(QStringLiteral(":sessionRecId"), recIdText(m_sessionRecId));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(m_userRecId));
    if (query.exec())
        return QSqlError();
    m_model->logQueryError(query);
    return query.lastError();
}

// Writes FinishedOn through the raw model pointer, so the model has to outlive the session. If the
// row is not finished here, it stays open until a later start() of the same user without a variant
// ends it at its last heartbeat. An error is just logged, since a destructor has no result to put
// it in.
Session::~Session()
{
    // Only the session's own user finishes it, while he is logged in.
    const UserRecord* user = m_model ? m_model->getCurrentUser() : nullptr;
    if (!m_model || !m_model->isWritable() || !user || user->RecID != m_userRecId)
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

// --- Projects ------------------------------------------------------------------------------

ProjectModel::ProjectModel(DataRDBMS* owner)
    : m_owner(owner)
{
}

ProjectModel::~ProjectModel() = default;

// Stores a copy in a new object. Pointers and references into the previous active project dangle
// after this call.
void ProjectModel::setActiveProject(const ActiveProject& project)
{
    m_activeProject = std::make_unique<ActiveProject>(project);
}

// Gives the creator both default roles in the variant. The roles must already exist in the scope,
// as a missing one is an error and is not created here. The method throws and may do so after the
// first link was written, so it needs the transaction of its caller to take that link back.
void ProjectModel::assignDefaultRoles(
    const UserRecord* user, const QUuid& variantRecId, const QUuid& scope)
{
    Schema* schema = m_owner->getSchema();
    const QString failed
        = QCoreApplication::translate("ProjectModel", "Failed to assign user/role/project!");
    for (const QString& name : {defaultUserRoleName(), defaultAdminRoleName()}) {
        const QUuid role = schema->selectRoleRecID(name, scope, true);
        if (role.isNull())
            throw DbError(ERR_PARAMETERS, failed);
        // The code of the error is kept, while its text is replaced by the message about the
        // assignment.
        try {
            schema->setUserRoleLink(user, variantRecId, user->RecID, role, true);
        } catch (const DbError& error) {
            throw DbError(error.code, failed);
        }
    }
}

// Stores a project together with its first variant, or neither of them. The client project ID
// belongs to the variant, not to the project row. The returned record is the caller's; on failure
// it is null and the result tells why.
std::unique_ptr<ProjectRecord> ProjectModel::createProject(basic::ErrorCode& result,
    const QString& clientProjectId, const ProjectData& data, bool assignCreator,
    const QUuid& scopeRecId)
{
    result.reset();
    if (!m_owner->isWritable()) {
        result.code = ERR_DATABASE;
        return nullptr;
    }
    const UserRecord* user = m_owner->getCurrentUser();
    if (!rights::holds(user, rights::CreateProjects)) {
        result = basic::ErrorCode(
            ERR_RIGHTS, tr("Insufficient permissions to create a new DB Project!"));
        return nullptr;
    }
    if (clientProjectId.isEmpty()) {
        result.code = ERR_PARAMETERS;
        return nullptr;
    }
    // Joining the two texts lets one call check both the ID and the name.
    if (const QString refused = unstorableNameText(clientProjectId + data.Name);
        !refused.isEmpty()) {
        result = basic::ErrorCode(ERR_PARAMETERS, refused);
        return nullptr;
    }
    // Without a given scope the project goes into the user's own. Naming another scope is left to
    // administrators.
    const QUuid scope = scopeRecId.isNull() ? user->ScopeRecID : scopeRecId;
    if (!user->data.admin && scope != user->ScopeRecID) {
        result.code = ERR_RIGHTS;
        return nullptr;
    }
    Schema* schema = m_owner->getSchema();
    // The check comes before the transaction, so a taken ID is answered with ERR_EXISTS before
    // anything is inserted. As inTransaction does not surround this call, the error is caught
    // here.
    try {
        if (schema->isClientProjectIdTaken(clientProjectId, scope)) {
            result = basic::ErrorCode(
                ERR_EXISTS, tr("Project with ID '%1' already exists!").arg(clientProjectId));
            return nullptr;
        }
    } catch (const DbError& error) {
        error.copyTo(result);
        return nullptr;
    }
    std::unique_ptr<ProjectRecord> project;
    // createProjectVariant opens a transaction of its own inside this one. It reports by code
    // instead of throwing, so its failure is thrown again here; otherwise the project would be
    // committed without a variant. The separate step keeps its outcome apart from the result,
    // which inTransaction fills. A project named "Bridge" gets the variant "Bridge Variant".
    const bool done = inTransaction(result, m_owner, [&] {
        project = std::make_unique<ProjectRecord>(
            schema->insertProject(user, data.Name, data.Info, scope));
        ProjectVariantData variant;
        variant.projectRecId = project->RecID;
        variant.clientProjectId = clientProjectId;
        variant.name = data.Name + QStringLiteral(" Variant");
        basic::ErrorCode step;
        createProjectVariant(step, variant, assignCreator);
        if (step.code < 1)
            throw DbError(step.code, step.text);
    });
    // The record can be filled although the commit failed. Returning null keeps the caller from
    // working with a project that was not stored.
    if (!done)
        return nullptr;
    result.code = SUCCESS;
    return project;
}

// Serves as a call of its own and as a step of createProject. It repeats the checks for a writable
// database and the right to create projects, so it does not depend on those of createProject.
std::unique_ptr<ProjectVariantRecord> ProjectModel::createProjectVariant(
    basic::ErrorCode& result, const ProjectVariantData& data, bool assignCreator)
{
    result.reset();
    if (!m_owner->isWritable()) {
        result.code = ERR_DATABASE;
        return nullptr;
    }
    if (data.projectRecId.isNull()) {
        result.code = ERR_PARAMETERS;
        return nullptr;
    }
    const UserRecord* user = m_owner->getCurrentUser();
    if (!rights::holds(user, rights::CreateProjects)) {
        result.code = ERR_RIGHTS;
        return nullptr;
    }
    Schema* schema = m_owner->getSchema();
    std::unique_ptr<ProjectVariantRecord> variant;
    // The role links share the transaction of the insert: if one cannot be written, the variant
    // disappears again. The scope for the role lookup comes from the inserted record, not from the
    // caller's data.
    if (!inTransaction(result, m_owner, [&] {
            variant
                = std::make_unique<ProjectVariantRecord>(schema->insertProjectVariant(user, data));
            if (assignCreator)
                assignDefaultRoles(user, variant->RecID, variant->ScopeRecID);
        }))
        return nullptr;
    result.code = SUCCESS;
    return variant;
}

// Deletes the rows that refer to the variants, table by table, and stops at the first failure with
// that table's error in the result. Tables done before it are not restored here, so the caller has
// to run this in a transaction and throw on a code below 1. An empty list counts as success.
void ProjectModel::deleteVariantDependents(
    basic::ErrorCode& result, DataRDBMS* model, const QVector<QVariant>& variantRecIds)
{
    result.reset();
    result.code = SUCCESS;
    if (variantRecIds.isEmpty())
        return;
    for (const char* table :
        {"zrtLinkProjectVariantPropertyType", "zrtProperty", "zrtLinkProjectUserRole",
            "zrtPropertyPermission", "zrtDomainPermission", "zrtModelPermission"}) {
        deleteRows(result, model->connection(), model->getCurrentUserName(), QLatin1String(table),
            QStringLiteral("ProjectVariantRecID"), variantRecIds, false, QString());
        if (result.code < 1)
            return;
    }
    result.code = SUCCESS;
}

// Deletes the project, its variants and their dependent rows in one transaction, so a failure at
// any step leaves all of them in place. The rows of zrtProject and zrtProjectVariant are marked by
// IsDeleted, which later statements rely on.
void ProjectModel::deleteProject(basic::ErrorCode& result, const QUuid& projectRecId)
{
    result.reset();
    LogScope scope(QStringLiteral("ProjectModel::deleteProject()"), &result, m_owner->getLog());
    if (!m_owner->isWritable()) {
        result.code = ERR_DATABASE;
        return;
    }
    if (projectRecId.isNull()) {
        result.code = ERR_PARAMETERS;
        return;
    }
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    // The active project is refused because m_activeProject would go on holding the record of a
    // deleted row.
    if (m_activeProject && m_activeProject->project.RecID == projectRecId) {
        result
            = basic::ErrorCode(ERR_PRECONDITIONS, tr("Unable to delete currently active project!"));
        return;
    }
    if (!rights::holds(user, rights::DeleteProjects)) {
        result = basic::ErrorCode(ERR_RIGHTS, tr("No permissions to delete project."));
        return;
    }
    m_owner->getLog()->write(QStringLiteral("Project RecID: ") + recIdText(projectRecId));
    const QString author = m_owner->getCurrentUserName();
    inTransaction(result, m_owner, [&] {
        // The scope check stands inside the work because it throws: here inTransaction catches the
        // error and puts it into the result.
        checkProjectScope(m_owner, user, projectRecId, false);
        basic::ErrorCode step;
        deleteRows(step, m_owner->connection(), author, QStringLiteral("zrtProject"),
            QStringLiteral("RecID"), {recIdText(projectRecId)}, false, QString());
        if (step.code < 1)
            throw DbError(step.code, step.text);
        // The deleted variants give their client project ID free for a new project.
        const QString marker = recIdText(newRecId());
        // The last argument names the column whose values are returned, so variants receives the
        // RecIDs needed for the dependent rows below.
        const QVector<QVariant> variants = deleteRows(step, m_owner->connection(), author,
            QStringLiteral("zrtProjectVariant"), QStringLiteral("ProjectRecID"),
            {recIdText(projectRecId)}, false, QStringLiteral("RecID"));
        if (step.code < 1)
            throw DbError(step.code, step.text);
        // This leaves only the lambda. The transaction is still committed, and a project without
        // variants is deleted normally.
        if (variants.isEmpty())
            return;
        QSqlQuery release;
        // One new RecID replaces the client project ID in all deleted variants of the project,
        // including those deleted earlier. The statement selects by IsDeleted = 1 and so has to
        // follow the deletion of the variants.
        m_owner->prepareQuery(release,
            QStringLiteral("UPDATE zrtProjectVariant SET ClientProjectID = :marker WHERE "
                           "ProjectRecID = :projectRecId AND IsDeleted = 1"));
        release.bindValue(QStringLiteral(":marker"), marker);
        release.bindValue(QStringLiteral(":projectRecId"), recIdText(projectRecId));
        if (!release.exec())
            throw DbError(release);
        deleteVariantDependents(step, m_owner, variants);
        if (step.code < 1)
            throw DbError(step.code, step.text);
    });
    // Folds the other positive codes that the commit may leave into plain SUCCESS; a failure stays
    // as it is.
    if (result.code >= 1)
        result.code = SUCCESS;
}

// Deletes one variant with its dependent rows and leaves the project itself alone. The active
// variant is refused for the same reason as an active project.
void ProjectModel::deleteProjectVariant(basic::ErrorCode& result, const QUuid& variantRecId)
{
    result.reset();
    LogScope scope(
        QStringLiteral("ProjectModel::deleteProjectVariant()"), &result, m_owner->getLog());
    if (!m_owner->isWritable()) {
        result.code = ERR_DATABASE;
        return;
    }
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    if (variantRecId.isNull()) {
        result.code = ERR_PARAMETERS;
        return;
    }
    if (m_activeProject && m_activeProject->variant.RecID == variantRecId) {
        result
            = basic::ErrorCode(ERR_PRECONDITIONS, tr("Unable to delete currently active project!"));
        return;
    }
    if (!rights::holds(user, rights::DeleteProjects)) {
        result = basic::ErrorCode(ERR_RIGHTS, tr("No permissions to delete project variant."));
        return;
    }
    m_owner->getLog()->write(QStringLiteral("Variant RecID: ") + recIdText(variantRecId));
    inTransaction(result, m_owner, [&] {
        checkProjectScope(m_owner, user, variantRecId, true);
        basic::ErrorCode step;
        // The same key serves twice: as RecID of the variant and, in the dependent tables, as
        // ProjectVariantRecID.
        const QVector<QVariant> keys {recIdText(variantRecId)};
        deleteRows(step, m_owner->connection(), m_owner->getCurrentUserName(),
            QStringLiteral("zrtProjectVariant"), QStringLiteral("RecID"), keys, false, QString());
        if (step.code < 1)
            throw DbError(step.code, step.text);
        deleteVariantDependents(step, m_owner, keys);
        if (step.code < 1)
            throw DbError(step.code, step.text);
    });
    if (result.code >= 1)
        result.code = SUCCESS;
}

// Changes the name and info of a live project with a single statement, so no transaction is
// opened. An administrator may change any project by its RecID; another user may change just the
// active one, and needs a project permission of at least 2.
void ProjectModel::updateProject(
    basic::ErrorCode& result, const QUuid& projectRecId, const ProjectData& data)
{
    result.reset();
    LogScope scope(QStringLiteral("ProjectModel::updateProject()"), &result, m_owner->getLog());
    if (!m_owner->isWritable()) {
        result.code = ERR_DATABASE;
        return;
    }
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    if (projectRecId.isNull()) {
        result.code = ERR_PARAMETERS;
        return;
    }
    // The cached permissions belong to the active variant and say nothing about another project,
    // so a non-administrator is turned away before they are asked for.
    if (!user->data.admin) {
        if (!m_activeProject || m_activeProject->project.RecID != projectRecId) {
            result.code = ERR_PRECONDITIONS;
            return;
        }
        const EffectivePermissionSet* permissions
            = m_owner->getPermissionCache()->getCurrentPermissions(result);
        // getCurrentPermissions has already put the reason into the result.
        if (!permissions)
            return;
        if (permissions->project < 2) {
            result.code = ERR_RIGHTS;
            return;
        }
    }
    if (const QString refused = unstorableNameText(data.Name); !refused.isEmpty()) {
        result = basic::ErrorCode(ERR_PARAMETERS, refused);
        return;
    }
    LogRDBMS* log = m_owner->getLog();
    log->write(QStringLiteral("Project RecID: ") + recIdText(projectRecId));
    log->write(QStringLiteral("Project Name: ") + data.Name);
    log->write(QStringLiteral("Project Info: ") + data.Info);
    QSqlQuery query;
    m_owner->prepareQuery(query,
        QStringLiteral("UPDATE zrtProject SET Name = :name, Info = :info, UpdatedOn = getdate(), "
                       "UpdatedBy = :updatedBy WHERE RecID = :recId AND IsDeleted = 0"));
    query.bindValue(QStringLiteral(":name"), data.Name);
    query.bindValue(QStringLiteral(":info"), data.Info);
    query.bindValue(QStringLiteral(":updatedBy"), m_owner->getCurrentUserName());
    query.bindValue(QStringLiteral(":recId"), recIdText(projectRecId));
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, m_owner->logQueryError(query));
        return;
    }
    // Saving an unchanged name and info must not look like a missing project. The test also takes
    // in the -1 that Qt returns when the number of rows is unknown.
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
        if (basic::plainInteger(exists.value(0)) < 1) {
            result = basic::ErrorCode(ERR_NO_MATCH, tr("The project does not exist."));
            return;
        }
    }
    // Brings the copy in memory up to date with the row. The update is already stored at this
    // point, so an error while reading it back is dropped: the old copy remains and the call still
    // reports success.
    if (m_activeProject && m_activeProject->project.RecID == projectRecId) {
        try {
            if (const auto stored = m_owner->getSchema()->selectProject(user, projectRecId, true))
                m_activeProject->project = *stored;
        } catch (const DbError&) {
        }
    }
    result.code = SUCCESS;
}

// Writes the data of a variant through the schema. Administrators go straight to the update; for
// others the variant must be the active one, and the data are compared with the copy in memory
// before any permission is looked up.
void ProjectModel::updateProjectVariant(
    basic::ErrorCode& result, const QUuid& variantRecId, const ProjectVariantData& data)
{
    result.reset();
    LogScope scope(
        QStringLiteral("ProjectModel::updateProjectVariant()"), &result, m_owner->getLog());
    const UserRecord* user = m_owner->getCurrentUser();
    if (!user) {
        result.code = ERR_PRECONDITIONS;
        return;
    }
    if (!user->data.admin) {
        // The rights known are those in the active variant: others are written by
        // administrators only.
        if (!m_activeProject || m_activeProject->variant.RecID != variantRecId) {
            result.code = ERR_PRECONDITIONS;
            return;
        }
        // Without the right to modify the project the variant is written only when nothing in
        // it changes, as when a reader saves what he opened.
        const bool unchanged = m_activeProject->variant.data.name == data.name
            && m_activeProject->variant.data.toJson() == data.toJson();
        // SUCCESS_EXISTS instead of SUCCESS tells the caller that the data were already there and
        // nothing was written. A user who holds the right to modify takes this way too.
        if (unchanged) {
            result.code = SUCCESS_EXISTS;
            return;
        }
        const EffectivePermissionSet* permissions
            = m_owner->getPermissionCache()->getCurrentPermissions(result);
        // Unlike in updateProject, a failed lookup is also reported as missing rights; the code
        // that getCurrentPermissions left is overwritten.
        if (!permissions || permissions->project < 2) {
            result = basic::ErrorCode(
                ERR_RIGHTS, tr("Insufficient permissions to change the Project Variant!"));
            return;
        }
    }
    try {
        Schema* schema = m_owner->getSchema();
        schema->updateProjectVariant(user, variantRecId, data);
        // Later calls compare their data with this copy, so it has to follow the stored row.
        // Otherwise a non-administrator who saves the same data again would not be recognised as
        // changing nothing.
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

// Returns a set that the cache owns, so the caller must not delete it. Null means failure, with
// the reason in the result: no open database, no user or active project, or a failed query.
EffectivePermissionSet* PermissionCache::getCurrentPermissions(basic::ErrorCode& result)
{
    result.reset();
    if (!m_owner || !m_owner->isOpen()) {
        result.code = ERR_DATABASE;
        return nullptr;
    }
    const UserRecord* user = m_owner->getCurrentUser();
    const ActiveProject* active = m_owner->getActiveProject();
    if (!user || !active) {
        result.code = ERR_PRECONDITIONS;
        return nullptr;
    }
    // The set is read once, from the roles the user has in the active variant, and then returned
    // without another query. It is not compared with the current user or variant, so it holds only
    // while both stay the same. If a query throws, m_permissions remains empty and the next call
    // tries again.
    if (!m_permissions) {
        try {
            Schema* schema = m_owner->getSchema();
            const QSet<QUuid> roles
                = schema->selectUserRoleRecIDs(user, user->RecID, active->variant.RecID);
            m_permissions = schema->selectEffectivePermissions(roles, active->variant.RecID);
        } catch (const DbError& error) {
            error.copyTo(result);
            return nullptr;
        }
    }
    result.code = SUCCESS;
    return m_permissions.get();
}

} // namespace domainRdbms
