/*
 * Script-facing calls that open and close the project's property database, write and delete
 * property values, and create or extend tables in it. The calls reach the database in two ways:
 * writing and closing go through the project's active database, the others through its
 * DataBaseModel. dbOpen connects the model and, for file databases, lists the file as a project
 * document, which dbClose takes out again. The calls that test for an open database answer with a
 * negative code when there is none. Scripts get results as integer codes or booleans, and some
 * failures also send a message through progressError.
 */
#include "automationapi.h"

#include "bimproject.h"
#include "document.h"
#include "documentmodel.h"

#include <domainDB/databasemodel.h>

#include <basic/errorcode.h>
#include <basic/platform.h>
#include <db/sqlhelpers.h>
#include <model/element.h>
#include <model/basedbmodel.h>
#include <model/domainmask.h>
#include <model/propertydatabase.h>
#include <model/propertytype.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

namespace domainBim {

namespace {

// Sets the low 24 bits, so an element lookup with this mask is not narrowed to one of the domains
// those bits select.
constexpr int AllDomains = 0xffffff;
// The most objects whose values one write may create.
constexpr int MaxCreatedValues = 5000;

// The false argument keeps Qt from opening a closed connection as a side effect of the lookup. The
// returned object is a handle that shares the connection, so it costs little to pass by value.
QSqlDatabase connectionOf(const domainDB::DataBaseModel& database)
{
    return QSqlDatabase::database(database.getConnectionData().ConnectionName, false);
}

} // namespace

// Returns -5 for a data type that does not resolve, -1 without an active database and -2 for too
// many ids. Otherwise the caller gets the code that the database's own write reported. The type is
// checked first, so a bad type gives -5 even when no database is active.
int AutomationAPI::writePropertyValueDB(const QString& objIdList, const QString& propName,
    const QString& propDataType, const QString& propDomain, const QVariant& value, bool createType)
{
    const int dataType = model::stringToDataType(propDataType);
    if (dataType <= 0)
        return -5;
    // An empty domain means mask 1, not all domains.
    const int mask = propDomain.isEmpty() ? 1 : model::domainsFromString(propDomain);
    const QStringList ids = objIdList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    model::IPropertyDatabase* database = getBimProject()->getActiveDatabase();
    if (!database)
        return -1;
    // The limit holds only for writes that may create values, and it counts ids as listed,
    // duplicates included. 5000 ids pass and 5001 are refused before anything is written.
    if (createType && ids.size() > MaxCreatedValues) {
        progressError(tr("More than %1 elements selected").arg(MaxCreatedValues));
        return -2;
    }
    basic::ErrorCode result;
    database->writePropertyValues(result, ids, propName, dataType, mask, value, createType, QString(), false);
    return result.code;
}

int AutomationAPI::writePropertyValueDB(const QString& objIdList, const QString& propName,
    const QString& propDataType, const QString& propDomain, const QVariant& value)
{
    return writePropertyValueDB(objIdList, propName, propDataType, propDomain, value, true);
}

// Returns 1 when the database was opened, 2 when one is already active or a "db" document is
// already in the project, -2 when no file name or usable argument was given, and -1 when opening
// failed. A null argument selects a file beside the project file, a string is an SQLite path, and
// a map fills the whole connection record.
int AutomationAPI::dbOpen(const QVariant& connectionData)
{
    BimProject* project = getBimProject();
    if (project->getActiveDatabase())
        return 2;
    db::ConnectionData record;
    // Set before the branches because the null and string cases rely on it, while a map can
    // replace it.
    record.setDbType(db::ConnectionData::DbTypeSqlite);
    if (connectionData.isNull()) {
        const QString projectFile = project->getProjectInfo().getFileName();
        if (projectFile.isEmpty())
            return -2;
        // completeBaseName drops only the last suffix: /work/house.v2.abc leads to
        // /work/house.v2.db.
        const QFileInfo file(projectFile);
        record.FileName = file.absolutePath() + QLatin1Char('/') + file.completeBaseName()
            + QStringLiteral(".db");
    } else if (connectionData.type() == QVariant::String) {
        record.FileName = connectionData.toString();
    } else if (connectionData.type() == QVariant::Map) {
        record.fromVariantMap(connectionData.toMap());
    } else {
        return -2;
    }
    // Worked out only after the branches, since a map may have changed the type. Server databases
    // have no file to list as a document.
    const bool fileDatabase = record.DbType == db::ConnectionData::DbTypeSqlite
        || record.DbType == db::ConnectionData::DbTypeAccess;
    if (record.DbType == db::ConnectionData::DbTypeSqlite
        && !project->getDocumentModel()->getDocumentsBySuffix(QStringLiteral("db")).isEmpty())
        return 2;
    domainDB::DataBaseModel* database = project->getDataBaseModel();
    basic::ErrorCode result;
    database->openDB(result, record, false);
    if (!database->isOpen())
        return -1;
    // The document carries the same FileName that dbClose later uses to find and remove it, so
    // both places must keep to that key and to the same two database types.
    if (fileDatabase) {
        auto* document = new Document;
        document->kind = Document::KindPropertyDatabase;
        document->metaData.setExportFileName(record.FileName);
        document->metaData.setImported(QDateTime::currentDateTime());
        document->metaData.setImportedBy(basic::currentUserName());
        project->getDocumentModel()->addDocument(document);
    }
    return 1;
}

int AutomationAPI::dbOpen()
{
    return dbOpen(QVariant());
}

bool AutomationAPI::dbClose()
{
    BimProject* project = getBimProject();
    model::IPropertyDatabase* active = project->getActiveDatabase();
    // The cast yields null both for no active database and for one of another class, so one test
    // covers both.
    auto* database = dynamic_cast<model::BaseDbModel*>(active);
    if (!database)
        return false;
    const db::ConnectionData& record = database->getConnectionData();
    // The file name is used before closeDB runs, so removing the document does not depend on what
    // closing does to the connection data.
    if (record.DbType == db::ConnectionData::DbTypeSqlite
        || record.DbType == db::ConnectionData::DbTypeAccess)
        project->getDocumentModel()->removeDocumentByExportFileName(record.FileName);
    database->closeDB(1);
    return true;
}

void AutomationAPI::dbCheckIn()
{
    getBimProject()->getDataBaseModel()->onCheckIn(nullptr);
}

// Each entry has the form name##type. An entry without the separator is skipped, and parts after
// the second are ignored.
void AutomationAPI::dbCheckOut(const QStringList& propList)
{
    domainDB::DataBaseModel* database = getBimProject()->getDataBaseModel();
    QList<domainDB::DataBasePropertyTypeRecord> records;
    for (const QString& entry : propList) {
        const QStringList parts = entry.split(QStringLiteral("##"));
        if (parts.size() < 2)
            continue;
        records.append(database->getPropertyType(parts.at(0), model::stringToDataType(parts.at(1))));
    }
    int result = 0;
    database->checkOut(records, result);
}

bool AutomationAPI::dbIsLocalCopy()
{
    return !getBimProject()->getDataBaseModel()->getLocalCopyFileName().isEmpty();
}

QString AutomationAPI::dbGetFilepath()
{
    return QDir::toNativeSeparators(
        getBimProject()->getDataBaseModel()->getConnectionData().FileName);
}

bool AutomationAPI::startTransaction()
{
    return getBimProject()->getDataBaseModel()->beginTransaction();
}

// With no transaction running there is nothing to commit and the call succeeds. Otherwise it
// commits once per call.
bool AutomationAPI::endTransaction()
{
    domainDB::DataBaseModel* database = getBimProject()->getDataBaseModel();
    return database->transactionDepth() == 0 || database->commitTransaction();
}

bool AutomationAPI::dbGetImmediateUpdate()
{
    return getBimProject()->getDataBaseModel()->isImmediateUpdate();
}

void AutomationAPI::dbSetImmediateUpdate(bool immediate)
{
    getBimProject()->getDataBaseModel()->setImmediateUpdate(immediate);
}

int AutomationAPI::dbClearCache(const QString& propName, const QString& propType)
{
    const int dataType = model::stringToDataType(propType);
    if (dataType <= 0)
        return -1;
    return getBimProject()->getDataBaseModel()->clearCache(propName, dataType);
}

// Uses an empty update bracket instead of clearCache, which needs a property name and type. The
// two calls belong together, so nothing may return between them.
void AutomationAPI::dbClearCacheAll()
{
    model::IPropertyProvider* provider = getBimProject()->getDataBaseModel();
    provider->beginUpdate();
    provider->endUpdate();
}

// Ids that match no element are dropped, and -5 comes back only when none is left. That check
// precedes the one for an open database (-4), so a list of unknown ids gives -5 in either case.
int AutomationAPI::dbDeleteProperty(
    const QString& objIdList, const QString& propName, const QString& propType)
{
    QList<model::Element*> objects;
    for (const QString& id : objIdList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (model::Element* element = findElement(id.trimmed(), AllDomains))
            objects.append(element);
    }
    if (objects.isEmpty())
        return -5;
    domainDB::DataBaseModel* database = getBimProject()->getDataBaseModel();
    if (!database->isOpen())
        return -4;
    return database->deletePropertyValues(propName, model::stringToDataType(propType), objects);
}

// Creates the table if it is absent, otherwise adds the columns it lacks. Both ways end in 1, so a
// script can call this before each use. -1 means no open database and -2 a failed statement.
int AutomationAPI::dbAssertTable(const QString& tableName, const QStringList& columnsList)
{
    domainDB::DataBaseModel* database = getBimProject()->getDataBaseModel();
    if (!database->isOpen())
        return -1;
    QSqlDatabase connection = connectionOf(*database);
    basic::ErrorCode result;
    if (!connection.tables().contains(tableName)) {
        db::createTable(result, connection, tableName, columnsList,
            database->getConnectionData().DbType);
        if (result.code < 0) {
            progressError(tr("DB ERROR: %1").arg(result.text));
            return -2;
        }
        return 1;
    }
    for (const QString& definition : columnsList) {
        // The first blank parts name from type: "Width REAL NOT NULL" gives the column Width with
        // the type "REAL NOT NULL". Without a blank the type stays empty. The loop stops at the
        // first failure and does not itself undo columns added before it.
        const int blank = definition.indexOf(QLatin1Char(' '));
        const QString column = blank < 0 ? definition : definition.left(blank);
        const QString type = blank < 0 ? QString() : definition.mid(blank + 1);
        db::addColumnIfMissing(result, connection, tableName, column, type);
        if (result.code < 0) {
            progressError(tr("DB ERROR: %1").arg(result.code));
            return -2;
        }
    }
    return 1;
}

} // namespace domainBim
