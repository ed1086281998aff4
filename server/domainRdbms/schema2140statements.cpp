#include "schema2140.h"

#include "rdbmserror.h"
#include "schemahelpers.h"
#include "transactionhandler.h"
#include "userrights.h"

#include <basic/email.h>
#include <basic/filenumbers.h>
#include <basic/identifiers.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include <limits>

namespace domainRdbms {

using namespace schemaHelpers;

void Schema_2_1_4_0::requireConnection()
{
    if (!connection().isOpen())
        throw DbError(ERR_DATABASE, connectionLostMessage());
}

QSqlQuery Schema_2_1_4_0::prepared(const QString& statement)
{
    requireConnection();
    QSqlQuery query;
    prepareQuery(query, statement);
    return query;
}

QSqlQuery Schema_2_1_4_0::preparedForWriting(const QString& statement)
{
    requireConnection();
    if (isReadOnly())
        throw DbError(ERR_DATABASE);
    QSqlQuery query;
    prepareQuery(query, statement);
    return query;
}

void Schema_2_1_4_0::execute(QSqlQuery& query) const
{
    if (!execStatement(query, handler() && handler()->depth() > 0))
        throw DbError(query);
}

// --- Scopes --------------------------------------------------------------------------------

namespace {

const QString ScopeColumns = QStringLiteral(
    "SELECT RecID, Name, Description, CreatedOn, CreatedBy, UpdatedOn, UpdatedBy FROM zrtScope");

ScopeRecord readScope(const QSqlQuery& query)
{
    ScopeRecord scope(readRecId(query, 0), query.value(1).toString(), query.value(2).toString());
    readStamps(query, scope, 3);
    return scope;
}

} // namespace

QList<ScopeRecord> Schema_2_1_4_0::selectScopes(const UserRecord* user)
{
    const bool ownOnly = user && !user->data.admin;
    QSqlQuery query = prepared(ScopeColumns + QStringLiteral(" WHERE IsDeleted = 0")
        + (ownOnly ? QStringLiteral(" AND RecID = :recId") : QString())
        + QStringLiteral(" ORDER BY Name"));
    if (ownOnly)
        query.bindValue(QStringLiteral(":recId"), recIdText(user->ScopeRecID));
    execute(query);
    QList<ScopeRecord> scopes;
    while (query.next())
        scopes << readScope(query);
    return scopes;
}

std::unique_ptr<ScopeRecord> Schema_2_1_4_0::selectScopeByName(
    const UserRecord* user, const QString& name, bool liveOnly)
{
    QSqlQuery query = prepared(ScopeColumns + QStringLiteral(" WHERE Name = :name")
        + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":name"), name);
    execute(query);
    if (!query.next())
        return nullptr;
    auto scope = std::make_unique<ScopeRecord>(readScope(query));
    if (user && !user->data.admin && scope->RecID != user->ScopeRecID)
        throw DbError(ERR_RIGHTS);
    return scope;
}

std::unique_ptr<ScopeRecord> Schema_2_1_4_0::selectScopeByRecID(
    const UserRecord* user, const QUuid& recId, bool liveOnly)
{
    requireConnection();
    if (user && !user->data.admin && recId != user->ScopeRecID)
        throw DbError(ERR_RIGHTS);
    QSqlQuery query = prepared(ScopeColumns + QStringLiteral(" WHERE RecID = :recId")
        + (liveOnly ? QStringLiteral(" AND IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":recId"), recIdText(recId));
    execute(query);
    if (!query.next())
        return nullptr;
    return std::make_unique<ScopeRecord>(readScope(query));
}

ScopeRecord Schema_2_1_4_0::insertScope(
    const UserRecord* user, const QString& name, const QString& description)
{
    QSqlQuery query = preparedForWriting(
        QStringLiteral("INSERT INTO zrtScope (RecID, Name, Description, CreatedOn, CreatedBy, "
                       "UpdatedOn, UpdatedBy, IsDeleted) VALUES (:scopeRecId, :name, "
                       ":description, getDate(), :createdBy, getDate(), :updatedBy, :deleted)"));
    if (name.isEmpty())
        throw DbError(ERR_PARAMETERS);
    if (user && !user->data.admin)
        throw DbError(ERR_RIGHTS);
    ScopeRecord scope(newRecId(), name, description);
    scope.CreatedBy = scope.UpdatedBy = author(user);
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scope.RecID));
    query.bindValue(QStringLiteral(":name"), name);
    query.bindValue(QStringLiteral(":description"), description);
    query.bindValue(QStringLiteral(":createdBy"), scope.CreatedBy);
    query.bindValue(QStringLiteral(":updatedBy"), scope.UpdatedBy);
    query.bindValue(QStringLiteral(":deleted"), 0);
    execute(query);
    return scope;
}

void Schema_2_1_4_0::updateScope(const UserRecord* user, const QUuid& recId, const QString& name,
    const QString& description, int deleted)
{
    QSqlQuery query = preparedForWriting(QStringLiteral(
        "UPDATE zrtScope SET Name=:newName, Description=:newDescription, UpdatedOn=:updatedOn, "
        "UpdatedBy=:updatedBy, IsDeleted=:deleted WHERE RecID=:scopeRecId"));
    if (recId.isNull() || name.isEmpty())
        throw DbError(ERR_PARAMETERS);
    const QString stored = deleted == 1 ? name + deletedSuffix() : name;
    if (!isAdmin(user))
        throw DbError(ERR_RIGHTS);
    if (recId == user->ScopeRecID && deleted == 1)
        throw DbError(ERR_RIGHTS);
    const std::unique_ptr<ScopeRecord> existing = selectScopeByName(nullptr, stored, false);
    if (existing && existing->RecID != recId)
        throw DbError(ERR_EXISTS, tr("Scope with Name '%1' already exists!").arg(existing->Name));
    query.bindValue(QStringLiteral(":newName"), stored);
    query.bindValue(QStringLiteral(":newDescription"), description);
    query.bindValue(QStringLiteral(":updatedOn"), QDateTime::currentDateTime());
    query.bindValue(QStringLiteral(":updatedBy"), user->data.ID);
    query.bindValue(QStringLiteral(":deleted"), deleted);
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(recId));
    execute(query);
}

// --- Projects ------------------------------------------------------------------------------

QVector<QUuid> Schema_2_1_4_0::userRecIdSet(const UserRecord* user)
{
    QVector<QUuid> recIds {user->RecID};
    for (const UserGroupLinkRecord& link : selectUserGroupLinks(user, true, user->RecID, QUuid()))
        recIds << link.GroupRecID;
    return recIds;
}

std::unique_ptr<ProjectRecord> Schema_2_1_4_0::selectProject(
    const UserRecord* user, const QUuid& projectRecId, bool liveOnly)
{
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    if (projectRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    const QString columns = QStringLiteral(
        "prj.ScopeRecID, prj.Name, prj.Info, prj.CreatedOn, prj.CreatedBy, prj.UpdatedOn, "
        "prj.UpdatedBy FROM zrtProject AS prj");
    QString text;
    const bool admin = user->data.admin;
    const bool projectRight = user->data.globalPermissions.project >= 1;
    if (admin) {
        text = QStringLiteral("SELECT ") + columns
            + QStringLiteral(" WHERE prj.RecID = :projectRecId");
    } else if (projectRight) {
        text = QStringLiteral("SELECT ") + columns
            + QStringLiteral(" WHERE prj.RecID = :projectRecId AND prj.ScopeRecID = :scopeRecId");
    } else {
        text = QStringLiteral("SELECT DISTINCT ") + columns
            + QStringLiteral(" INNER JOIN zrtProjectVariant AS var ON prj.RecID = var.ProjectRecID "
                             "INNER JOIN zrtLinkProjectUserRole AS link ON var.RecID = "
                             "link.ProjectVariantRecID WHERE prj.RecID = :projectRecId AND "
                             "prj.ScopeRecID = :scopeRecId AND link.UserRecID = :userRecId AND "
                             "var.IsDeleted = 0 AND link.IsDeleted = 0");
    }
    if (liveOnly)
        text += QStringLiteral(" AND prj.IsDeleted = 0");
    QSqlQuery query = prepared(text);
    query.bindValue(QStringLiteral(":projectRecId"), recIdText(projectRecId));
    if (!admin)
        query.bindValue(QStringLiteral(":scopeRecId"), recIdText(user->ScopeRecID));
    if (!admin && !projectRight)
        query.bindValue(QStringLiteral(":userRecId"), recIdText(user->RecID));
    execute(query);
    if (!query.next())
        return nullptr;
    auto project = std::make_unique<ProjectRecord>();
    project->RecID = projectRecId;
    project->ScopeRecID = readRecId(query, 0);
    project->Name = query.value(1).toString();
    project->Info = query.value(2).toString();
    readStamps(query, *project, 3);
    return project;
}

QList<ProjectRecord> Schema_2_1_4_0::selectProjects(const UserRecord* user, const QUuid& scopeRecId)
{
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    const QUuid scope = scopeRecId.isNull() ? user->ScopeRecID : scopeRecId;
    if (scope != user->ScopeRecID && !user->data.admin)
        throw DbError(ERR_RIGHTS);
    const QString columns = QStringLiteral(
        "prj.RecID, prj.Name, prj.Info, prj.CreatedOn, prj.CreatedBy, prj.UpdatedOn, "
        "prj.UpdatedBy FROM zrtProject AS prj");
    QVector<QUuid> recIds;
    QString text;
    if (user->data.admin) {
        text = QStringLiteral("SELECT ") + columns
            + QStringLiteral(" WHERE prj.ScopeRecID = :scopeRecId AND prj.IsDeleted = 0");
    } else {
        recIds = userRecIdSet(user);
        text = QStringLiteral("SELECT DISTINCT ") + columns
            + QStringLiteral(" INNER JOIN zrtProjectVariant AS var ON prj.RecID = var.ProjectRecID "
                             "INNER JOIN zrtLinkProjectUserRole AS link ON var.RecID = "
                             "link.ProjectVariantRecID WHERE prj.ScopeRecID = :scopeRecId AND "
                             "link.UserRecID IN ")
            + placeholderList(QStringLiteral("member"), recIds.size())
            + QStringLiteral(" AND prj.IsDeleted = 0 AND var.IsDeleted = 0 AND link.IsDeleted = 0");
    }
    QSqlQuery query = prepared(text);
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scope));
    bindList(query, QStringLiteral("member"), recIds);
    execute(query);
    QList<ProjectRecord> projects;
    while (query.next()) {
        ProjectRecord project;
        project.RecID = readRecId(query, 0);
        project.ScopeRecID = scope;
        project.Name = query.value(1).toString();
        project.Info = query.value(2).toString();
        readStamps(query, project, 3);
        projects << project;
    }
    return projects;
}

ProjectRecord Schema_2_1_4_0::insertProject(
    const UserRecord* user, const QString& name, const QString& info, const QUuid& scopeRecId)
{
    QSqlQuery query = preparedForWriting(QStringLiteral(
        "INSERT INTO zrtProject (RecID, ScopeRecID, Name, Info, CreatedOn, CreatedBy, UpdatedOn, "
        "UpdatedBy, IsDeleted) VALUES (:recId, :scopeRecId, :projectName, :info, getdate(), "
        ":createdBy, getdate(), :updatedBy, :deleted)"));
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    if (const QString refused = unstorableNameText(name); !refused.isEmpty())
        throw DbError(ERR_PARAMETERS, refused);
    if (!rights::holds(user, rights::CreateProjects))
        throw DbError(ERR_RIGHTS, tr("Insufficient permissions to create a new DB Project!"));
    const QUuid scope = scopeRecId.isNull() ? user->ScopeRecID : scopeRecId;
    if (scope != user->ScopeRecID && !user->data.admin)
        throw DbError(ERR_RIGHTS);
    ProjectRecord project;
    project.RecID = newRecId();
    project.ScopeRecID = scope;
    project.Name = name;
    project.Info = info;
    project.CreatedBy = project.UpdatedBy = user->data.ID;
    query.bindValue(QStringLiteral(":recId"), recIdText(project.RecID));
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scope));
    query.bindValue(QStringLiteral(":projectName"), name);
    query.bindValue(QStringLiteral(":info"), info);
    query.bindValue(QStringLiteral(":createdBy"), project.CreatedBy);
    query.bindValue(QStringLiteral(":updatedBy"), project.UpdatedBy);
    query.bindValue(QStringLiteral(":deleted"), 0);
    execute(query);
    return project;
}

// --- Project variants ----------------------------------------------------------------------

QList<ProjectVariantRecord> Schema_2_1_4_0::selectProjectVariants(
    const UserRecord* user, const QUuid& projectRecId)
{
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    if (projectRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    const QString columns = QStringLiteral(
        "SELECT DISTINCT var.RecID, var.ClientProjectID, var.VariantNumber, var.Name, var.Info, "
        "var.CreatedOn, var.CreatedBy, var.UpdatedOn, var.UpdatedBy, p.ScopeRecID FROM "
        "zrtProjectVariant var ");
    QVector<QUuid> recIds;
    QString text;
    if (user->data.admin) {
        text = columns
            + QStringLiteral("INNER JOIN zrtProject AS p ON var.ProjectRecID = p.RecID WHERE "
                             "var.ProjectRecID = :projectRecId AND var.IsDeleted = 0");
    } else {
        recIds = userRecIdSet(user);
        text = columns
            + QStringLiteral("INNER JOIN zrtLinkProjectUserRole AS link ON var.RecID = "
                             "link.ProjectVariantRecID INNER JOIN zrtProject AS p ON "
                             "var.ProjectRecID = p.RecID WHERE var.ProjectRecID = :projectRecId "
                             "AND link.UserRecID IN ")
            + placeholderList(QStringLiteral("member"), recIds.size())
            + QStringLiteral(" AND var.IsDeleted = 0 AND link.IsDeleted = 0");
    }
    QSqlQuery query = prepared(text);
    query.bindValue(QStringLiteral(":projectRecId"), recIdText(projectRecId));
    bindList(query, QStringLiteral("member"), recIds);
    execute(query);
    QList<ProjectVariantRecord> variants;
    while (query.next()) {
        ProjectVariantRecord variant;
        variant.RecID = readRecId(query, 0);
        variant.ScopeRecID = readRecId(query, 9);
        variant.data.projectRecId = projectRecId;
        variant.data.clientProjectId = query.value(1).toString();
        variant.VariantNumber = basic::plainInteger(query.value(2));
        variant.data.name = query.value(3).toString();
        variant.data.fromJson(query.value(4).toString());
        readStamps(query, variant, 5);
        variants << variant;
    }
    return variants;
}

int Schema_2_1_4_0::selectMaxVariantNumber(const QUuid& projectRecId)
{
    // Deleted variants count too: a number is never given twice.
    QSqlQuery query = prepared(QStringLiteral(
        "SELECT max(VariantNumber) FROM zrtProjectVariant WHERE ProjectRecID=:projectRecId"));
    query.bindValue(QStringLiteral(":projectRecId"), recIdText(projectRecId));
    execute(query);
    return query.next() ? basic::plainInteger(query.value(0)) : 0;
}

ProjectVariantRecord Schema_2_1_4_0::insertProjectVariant(
    const UserRecord* user, const ProjectVariantData& data)
{
    QSqlQuery query = preparedForWriting(QStringLiteral(
        "INSERT INTO zrtProjectVariant (RecID, ProjectRecID, ClientProjectID, VariantNumber, "
        "Name, Info, CreatedOn, CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES (:recId, "
        ":projectRecId, :clientProjectId, :variantNumber, :name, :info, getdate(), :createdBy, "
        "getdate(), :updatedBy, :deleted)"));
    if (const QString refused = unstorableNameText(data.name + data.clientProjectId);
        !refused.isEmpty())
        throw DbError(ERR_PARAMETERS, refused);
    if (data.projectRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    if (!user->data.admin && user->data.globalPermissions.project < 3)
        throw DbError(ERR_RIGHTS);
    const qint64 number = qint64(selectMaxVariantNumber(data.projectRecId)) + 1;
    if (number < 1 || number > std::numeric_limits<int>::max())
        throw DbError(ERR_PRECONDITIONS);
    const std::unique_ptr<ProjectRecord> project = selectProject(user, data.projectRecId, true);
    if (!project)
        throw DbError(ERR_PRECONDITIONS);
    if (project->ScopeRecID != user->ScopeRecID && !user->data.admin)
        throw DbError(ERR_RIGHTS);
    ProjectVariantRecord variant;
    variant.RecID = newRecId();
    variant.ScopeRecID = project->ScopeRecID;
    variant.data = data;
    variant.VariantNumber = int(number);
    variant.CreatedBy = variant.UpdatedBy = user->data.ID;
    query.bindValue(QStringLiteral(":recId"), recIdText(variant.RecID));
    query.bindValue(QStringLiteral(":projectRecId"), recIdText(data.projectRecId));
    query.bindValue(QStringLiteral(":clientProjectId"), data.clientProjectId);
    query.bindValue(QStringLiteral(":variantNumber"), variant.VariantNumber);
    query.bindValue(QStringLiteral(":name"), data.name);
    query.bindValue(QStringLiteral(":info"), data.toJson());
    query.bindValue(QStringLiteral(":createdBy"), variant.CreatedBy);
    query.bindValue(QStringLiteral(":updatedBy"), variant.UpdatedBy);
    query.bindValue(QStringLiteral(":deleted"), 0);
    execute(query);
    return variant;
}

std::unique_ptr<ProjectVariantRecord> Schema_2_1_4_0::selectProjectVariant(
    const UserRecord* user, const QUuid& variantRecId, bool liveOnly)
{
    requireConnection();
    if (!user)
        throw DbError(ERR_PRECONDITIONS);
    if (variantRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    QString text = QStringLiteral(
        "SELECT pVar.ProjectRecID, pVar.ClientProjectID, pVar.VariantNumber, pVar.Name, "
        "pVar.Info, pVar.CreatedOn, pVar.CreatedBy, pVar.UpdatedOn, pVar.UpdatedBy, p.ScopeRecID "
        "FROM zrtProjectVariant pVar INNER JOIN zrtProject p ON p.RecID = pVar.ProjectRecID");
    if (user->data.admin) {
        text += QStringLiteral(" WHERE pVar.RecID = :recId");
    } else {
        text += QStringLiteral(" INNER JOIN zrtLinkProjectUserRole AS link ON pVar.RecID = "
                               "link.ProjectVariantRecID WHERE pVar.RecID = :recId AND "
                               "p.ScopeRecID = :scopeRecId AND link.UserRecID = :userRecId AND "
                               "p.IsDeleted = 0 AND link.IsDeleted = 0");
    }
    if (liveOnly)
        text += QStringLiteral(" AND pVar.IsDeleted = 0");
    QSqlQuery query = prepared(text);
    query.bindValue(QStringLiteral(":recId"), recIdText(variantRecId));
    if (!user->data.admin) {
        query.bindValue(QStringLiteral(":scopeRecId"), recIdText(user->ScopeRecID));
        query.bindValue(QStringLiteral(":userRecId"), recIdText(user->RecID));
    }
    execute(query);
    if (!query.next())
        return nullptr;
    auto variant = std::make_unique<ProjectVariantRecord>();
    variant->RecID = variantRecId;
    variant->ScopeRecID = readRecId(query, 9);
    variant->data.projectRecId = readRecId(query, 0);
    variant->data.clientProjectId = query.value(1).toString();
    variant->VariantNumber = basic::plainInteger(query.value(2));
    variant->data.name = query.value(3).toString();
    variant->data.fromJson(query.value(4).toString());
    readStamps(query, *variant, 5);
    return variant;
}

void Schema_2_1_4_0::updateProjectVariant(
    const UserRecord* user, const QUuid& variantRecId, const ProjectVariantData& data)
{
    QSqlQuery query = preparedForWriting(
        QStringLiteral("UPDATE zrtProjectVariant SET Name = :name, Info = :info, UpdatedOn = "
                       "getdate(), UpdatedBy = :updatedBy WHERE RecID = :recId"));
    if (variantRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    if (const QString refused = unstorableNameText(data.name); !refused.isEmpty())
        throw DbError(ERR_PARAMETERS, refused);

    query.bindValue(QStringLiteral(":name"), data.name);
    query.bindValue(QStringLiteral(":info"), data.toJson());
    query.bindValue(QStringLiteral(":updatedBy"), author(user));
    query.bindValue(QStringLiteral(":recId"), recIdText(variantRecId));
    execute(query);
}

bool Schema_2_1_4_0::isClientProjectIdTaken(const QString& clientProjectId, const QUuid& scopeRecId)
{
    // A user's account reads only the variants he may see: the server answers for the others.
    if (!rights::isUserAccount(connection().userName()))
        return Schema::isClientProjectIdTaken(clientProjectId, scopeRecId);
    requireConnection();
    QSqlQuery query
        = prepared(QStringLiteral("SELECT zrtClientProjectIdTaken(:projectId, :scope)"));
    query.bindValue(QStringLiteral(":projectId"), clientProjectId);
    query.bindValue(QStringLiteral(":scope"), recIdText(scopeRecId));
    execute(query);
    return query.next() && query.value(0).toBool();
}

QList<ProjectVariantRecord> Schema_2_1_4_0::selectProjectVariantsByClientProjectID(
    const QString& clientProjectId, const QUuid& scopeRecId, bool liveOnly)
{
    requireConnection();
    if (clientProjectId.isEmpty() || scopeRecId.isNull())
        throw DbError(ERR_PARAMETERS);
    QSqlQuery query = prepared(
        QStringLiteral("SELECT var.RecID, var.ProjectRecID, var.VariantNumber, var.Name, "
                       "var.Info, var.CreatedOn, var.CreatedBy, var.UpdatedOn, var.UpdatedBy FROM "
                       "zrtProjectVariant var INNER JOIN zrtProject AS p ON var.ProjectRecID = "
                       "p.RecID WHERE var.ClientProjectID = :projectId AND p.ScopeRecID = "
                       ":scopeRecId")
        + (liveOnly ? QStringLiteral(" AND var.IsDeleted = 0") : QString()));
    query.bindValue(QStringLiteral(":projectId"), clientProjectId);
    query.bindValue(QStringLiteral(":scopeRecId"), recIdText(scopeRecId));
    execute(query);
    QList<ProjectVariantRecord> variants;
    while (query.next()) {
        ProjectVariantRecord variant;
        variant.RecID = readRecId(query, 0);
        variant.ScopeRecID = scopeRecId;
        variant.data.clientProjectId = clientProjectId;
        variant.data.projectRecId = readRecId(query, 1);
        variant.VariantNumber = basic::plainInteger(query.value(2));
        variant.data.name = query.value(3).toString();
        variant.data.fromJson(query.value(4).toString());
        readStamps(query, variant, 5);
        variants << variant;
    }
    return variants;
}

} // namespace domainRdbms
