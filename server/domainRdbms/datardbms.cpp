#include "datardbms.h"

#include "adminmodels.h"
#include "schema.h"
#include "transactionhandler.h"

#include <basic/errorcode.h>
#include <db/sqlhelpers.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace domainRdbms {

QString DataRDBMS::connectionName()
{
    return QStringLiteral("DataRDBMS");
}

void DataRDBMS::getModelInfo(basic::ErrorCode& result, const QString& modelRecId,
    QString& domainRecId, QString& name, QString& importOptions, QString& metaData)
{
    result.reset();
    if (modelRecId.isEmpty()) {
        result = basic::ErrorCode(-1, tr("No model record identifier given."));
        return;
    }
    if (!isOpen()) {
        const QString text = tr("Database not open.");
        progressMessage(text);
        result = basic::ErrorCode(-1, text);
        return;
    }
    QSqlQuery query(QSqlDatabase::database(connectionName(), false));
    query.prepare(QStringLiteral("SELECT DomainRecID, Name, ImportOptions, MetaData FROM zrtModel "
                                 "WHERE zrtModel.RecID = :modelRecId AND zrtModel.IsDeleted = 0"));
    query.bindValue(QStringLiteral(":modelRecId"), modelRecId);
    if (!query.exec()) {
        progressError(db::getQueryErrorText(query));
        result = basic::ErrorCode(-1, tr("The model record could not be read."));
        return;
    }
    if (!query.next())
        return;
    domainRecId = query.value(0).toString();
    name = query.value(1).toString();
    importOptions = query.value(2).toString();
    metaData = query.value(3).toString();
    result.code = 1;
}

QString DataRDBMS::getModelRecord(basic::ErrorCode& result, const QString&)
{
    result = basic::ErrorCode(-1, tr("Model records of the server database are not available."));
    return QString();
}

void DataRDBMS::writeModelToDatabase(basic::ErrorCode&, model::IModel*, const QString&)
{
}

// --- Writing the project --------------------------------------------------------------------

void DataRDBMS::beginWritingProject(basic::ErrorCode& result, const QVariantMap&,
    const QVariantMap&, const QVariantMap&, const QStringList& modelIds)
{
    if (!isOpen()) {
        result = basic::ErrorCode(-1, tr("Database not open."));
        return;
    }
    QSqlDatabase connection = QSqlDatabase::database(connectionName(), false);
    if (m_transactionHandler) {
        if (!m_transactionHandler->beginTransaction(result))
            return;
    } else if (!connection.transaction()) {
        result = basic::ErrorCode(
            -1, tr("The transaction could not begin: %1").arg(connection.lastError().text()));
        return;
    }
    result = basic::ErrorCode(1, QString());
    m_writtenModelIds = modelIds;
    m_writingProject = true;
}

void DataRDBMS::finishWritingProject(basic::ErrorCode& result)
{
    if (!m_writingProject || !isOpen()) {
        result = basic::ErrorCode(-1, tr("No project is being written."));
        return;
    }
    const bool succeeded = result.code > 0;
    m_writingProject = false;
    m_writtenModelIds.clear();
    QSqlDatabase connection = QSqlDatabase::database(connectionName(), false);
    if (m_transactionHandler) {
        if (!succeeded) {
            m_transactionHandler->rollbackTransaction();
            result = basic::ErrorCode(-1, tr("Writing the project failed; nothing was stored."));
        } else if (!m_transactionHandler->commitTransaction(result)) {
            result.code = -1;
        }
    } else if (!succeeded) {
        connection.rollback();
        result = basic::ErrorCode(-1, tr("Writing the project failed; nothing was stored."));
    } else if (!connection.commit()) {
        result = basic::ErrorCode(-1,
            tr("The transaction could not be committed: %1").arg(connection.lastError().text()));
    } else {
        result = basic::ErrorCode(1, QString());
    }
}

void DataRDBMS::readRelations(basic::ErrorCode& result)
{
    result = basic::ErrorCode(3, QString());
}

QString DataRDBMS::getModelEntry(basic::ErrorCode& result, const QString&)
{
    result.reset();
    return QString();
}

void DataRDBMS::writeRelations(basic::ErrorCode& result)
{
    result = basic::ErrorCode(3, QString());
}

model::ePersistenceStatus DataRDBMS::writeModel(
    basic::ErrorCode& result, model::IModel*, const QString&)
{
    result = basic::ErrorCode(-1, tr("The database stores no models."));
    return model::PersistenceFailed;
}

// --- Project database ---------------------------------------------------------------------

void DataRDBMS::createPropertyType(
    basic::ErrorCode& result, const QString&, int, const QString&, int, bool)
{
    result = basic::ErrorCode(-1, tr("Property types of the server database are not available."));
}

void DataRDBMS::writePropertyValues(basic::ErrorCode& result, const QStringList&, const QString&,
    int, int, const QVariant&, bool, const QString&, bool)
{
    result = basic::ErrorCode(-1, tr("Property values of the server database are not available."));
}

void DataRDBMS::addPropertyTypesOfDomain(int domain, QSet<model::PropertyTypeKey>& types)
{
    QHash<QString, model::PropertyTypeKey> provided;
    getPropertyTypes(domain, provided);
    for (const model::PropertyTypeKey& key : qAsConst(provided))
        types.insert(key);
}

// --- Provider ------------------------------------------------------------------------------

model::IProperty* DataRDBMS::getProperty(
    model::IContainerObject*, const QString&, int, bool, bool* foundInherited)
{
    if (foundInherited)
        *foundInherited = false;
    return nullptr;
}

int DataRDBMS::setPropertyValue(const QString&, const QString&, int, const QVariant&)
{
    return ValueNotHandled;
}

void DataRDBMS::getPropertyTypes(int, QHash<QString, model::PropertyTypeKey>&)
{
}

int DataRDBMS::deletePropertyType(
    basic::ErrorCode&, const model::PropertyTypeKey&, int, int& deletedCount)
{
    deletedCount = 0;
    return 0;
}

void DataRDBMS::getPropertyTypesOfObject(
    const QString&, int, QHash<QString, model::PropertyTypeKey>&)
{
}

} // namespace domainRdbms
