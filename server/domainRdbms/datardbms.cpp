#include "datardbms.h"

#include "adminmodels.h"
#include "schema.h"
#include "transactionhandler.h"

#include <basic/errorcode.h>
#include <db/sqlhelpers.h>
#include <model/domainmask.h>
#include <model/element.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <QColor>
#include <QSet>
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

model::IProperty* DataRDBMS::getProperty(model::IContainerObject* node, const QString& name,
    int dataType, bool inherited, bool* foundInherited)
{
    if (foundInherited)
        *foundInherited = false;
    m_lastProperty.reset();
    if (!isOpen() || !node || !node->getObject())
        return nullptr;
    const QString key = makePropertyTypeKey(name, dataType);
    const PropertyTypeEntry* type = findPropertyType(key);
    const auto entries = m_propertyHash.constFind(key);
    if (!type || type->deleted || entries == m_propertyHash.cend())
        return nullptr;
    QSet<model::IContainerObject*> visited;
    for (model::IContainerObject* candidate = node; candidate && !visited.contains(candidate);
         candidate = candidate->getParent()) {
        visited.insert(candidate);
        const bool onParent = candidate != node;
        if (onParent && !inherited)
            break;
        const model::IObject* object = candidate->getObject();
        if (!object)
            continue;
        const auto entry = entries.value().constFind(object->getID());
        if (entry == entries.value().cend() || entry.value().deleted)
            continue;
        model::PropertyType* registered = model::PropertyType::lookupByName(name, dataType);
        if (!registered) {
            PropertyTypeEntry registration = *type;
            registration.registerModelType();
            registered = model::PropertyType::lookupByName(name, dataType);
        }
        if (!registered)
            return nullptr;
        m_lastProperty.reset(
            registered->createColorProperty(entry.value().value, QColor(), QColor()));
        if (!m_lastProperty)
            return nullptr;
        m_lastProperty->setColor2(onParent ? QColor(Qt::darkGreen) : QColor(Qt::blue));
        if (foundInherited)
            *foundInherited = onParent;
        return m_lastProperty.get();
    }
    return nullptr;
}

int DataRDBMS::setPropertyValue(const QString&, const QString&, int, const QVariant&)
{
    return ValueNotHandled;
}

void DataRDBMS::getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    if (!isOpen())
        return;
    for (auto type = m_variantPropertyTypes.begin(); type != m_variantPropertyTypes.end(); ++type) {
        if (type.value().deleted)
            continue;
        if (domainMask != model::DomainAll
            && !model::maskContains(domainMask, type.value().domains))
            continue;
        type.value().registerModelType();
        types.insert(type.key(), model::PropertyTypeKey(type.value().name, type.value().datatype));
    }
}

int DataRDBMS::getDomainMask() const
{
    if (!isOpen())
        return 0;
    int mask = 0;
    for (const PropertyTypeEntry& type : m_variantPropertyTypes)
        if (!type.deleted)
            mask |= type.domains;
    return mask;
}

int DataRDBMS::deletePropertyType(
    basic::ErrorCode& error, const model::PropertyTypeKey& key, int domainMask, int& deletedCount)
{
    deletedCount = 0;
    const QString keyText = makePropertyTypeKey(key.getName(), key.getDataType());
    const PropertyTypeEntry* type = findPropertyType(keyText);
    if (!isOpen() || !type || type->deleted || !model::anyDomainInMask(domainMask, type->domains))
        return 0;
    if (!model::maskContains(type->domains, domainMask)) {
        error = basic::ErrorCode(
            -1, tr("Unable to delete DB Property Type '%1' for individual domains.").arg(keyText));
        return -1;
    }
    error = basic::ErrorCode(-1, tr("Property types of the server database are not available."));
    return -1;
}

void DataRDBMS::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    for (auto entries = m_propertyHash.cbegin(); entries != m_propertyHash.cend(); ++entries) {
        if (!entries.value().contains(objectId))
            continue;
        const PropertyTypeEntry* type = findPropertyType(entries.key());
        if (!type || type->deleted || !model::anyDomainInMask(domainMask, type->domains))
            continue;
        types.insert(entries.key(), model::PropertyTypeKey(type->name, type->datatype));
    }
}

} // namespace domainRdbms
