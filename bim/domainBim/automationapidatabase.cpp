#include "automationapi.h"

#include "bimproject.h"

#include <domainDB/databasemodel.h>

#include <basic/errorcode.h>
#include <db/sqlhelpers.h>
#include <model/element.h>
#include <model/propertytype.h>

#include <QDir>
#include <QSqlDatabase>

namespace domainBim {

namespace {

constexpr int AllDomains = 0xffffff;

QSqlDatabase connectionOf(const domainDB::DataBaseModel& database)
{
    return QSqlDatabase::database(database.getConnectionData().ConnectionName, false);
}

} // namespace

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

void AutomationAPI::dbClearCacheAll()
{
    model::IPropertyProvider* provider = getBimProject()->getDataBaseModel();
    provider->beginUpdate();
    provider->endUpdate();
}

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
