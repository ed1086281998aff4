#include "datardbms.h"

#include "adminmodels.h"
#include "rdbmserror.h"
#include "schema.h"
#include "transactionhandler.h"

#include <basic/errorcode.h>
#include <db/sqlhelpers.h>
#include <model/domainmask.h>
#include <model/element.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <QColor>
#include <QDateTime>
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
    QSqlQuery query(connection());
    query.prepare(statementFor(connection(),
        QStringLiteral("SELECT DomainRecID, Name, ImportOptions, MetaData FROM zrtModel "
                       "WHERE zrtModel.RecID = :modelRecId AND zrtModel.IsDeleted = 0")));
    query.bindValue(QStringLiteral(":modelRecId"), modelRecId);
    if (!query.exec()) {
        progressError(logQueryError(query));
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

void DataRDBMS::beginWritingProject(basic::ErrorCode& result, const QVariantMap& projectInfo,
    const QVariantMap& locationData, const QVariantMap&, const QStringList& modelIds)
{
    result.reset();
    LogScope scope(QStringLiteral("beginWritingProject()"), &result, &m_log);
    if (!isWritable()) {
        result = basic::ErrorCode(ERR_DATABASE, tr("Database not open."));
        return;
    }
    if (!m_transactionHandler) {
        // A connection the model did not open holds no project variant: only the models'
        // writing is bracketed.
        QSqlDatabase connection = this->connection();
        if (!connection.transaction()) {
            result = basic::ErrorCode(ERR_DATABASE,
                tr("The transaction could not begin: %1").arg(connection.lastError().text()));
            return;
        }
        m_writtenModelIds = modelIds;
        m_writingProject = true;
        result = basic::ErrorCode(SUCCESS, QString());
        return;
    }
    const ActiveProject* active = getActiveProject();
    if (!active || !getCurrentUser()) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("No project variant is active."));
        return;
    }
    if (!m_transactionHandler->beginTransaction(result)) {
        result.code = ERR_DATABASE;
        return;
    }
    const auto fail = [this, &result]() {
        const basic::ErrorCode failure = result;
        m_transactionHandler->rollbackTransaction();
        result = failure;
    };
    result.reset();
    m_writtenModelIds = modelIds;
    ProjectVariantData data = active->variant.data;
    data.projectInfo = projectInfo;
    data.locationData = locationData;
    m_projectModel->updateProjectVariant(result, active->variant.RecID, data);
    if (result.code < 1) {
        fail();
        return;
    }
    // The edits collected so far go into the same transaction; they stay in the cache, so that
    // a save that is rolled back keeps them for the next one.
    if (!persistPropertiesAndTypes(result)) {
        fail();
        return;
    }
    m_previousModelTable = m_modelTable;
    m_propertyTypeModel->reloadFromDatabase(result, false);
    if (result.code < 1) {
        fail();
        return;
    }
    m_writingProject = true;
    result = basic::ErrorCode(SUCCESS, QString());
}

void DataRDBMS::finishWritingProject(basic::ErrorCode& result)
{
    LogScope scope(QStringLiteral("finishWritingProject()"), &result, &m_log, true);
    if (!m_writingProject || !isOpen()) {
        result = basic::ErrorCode(ERR_DATABASE, tr("No project is being written."));
        return;
    }
    const bool succeeded = result.code > 0;
    m_writingProject = false;
    m_writtenModelIds.clear();
    m_previousModelTable.clear();
    if (!m_transactionHandler) {
        QSqlDatabase connection = this->connection();
        if (!succeeded) {
            connection.rollback();
            result = basic::ErrorCode(
                ERR_DATABASE, tr("Writing the project failed; nothing was stored."));
        } else if (!connection.commit()) {
            result = basic::ErrorCode(ERR_DATABASE,
                tr("The transaction could not be committed: %1")
                    .arg(connection.lastError().text()));
        } else {
            result = basic::ErrorCode(SUCCESS, QString());
        }
        return;
    }
    if (!succeeded) {
        m_transactionHandler->rollbackTransaction();
        // Types the rolled-back writing created are gone again.
        basic::ErrorCode reloaded;
        m_propertyTypeModel->reloadFromDatabase(reloaded, true);
        result
            = basic::ErrorCode(ERR_DATABASE, tr("Writing the project failed; nothing was stored."));
        return;
    }
    if (!m_transactionHandler->commitTransaction(result)) {
        result.code = ERR_DATABASE;
        return;
    }
    buildProjectVariantCache(result);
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

QAbstractItemModel* DataRDBMS::getPropertyTypeModel()
{
    return m_propertyTypeModel;
}

void DataRDBMS::createPropertyType(basic::ErrorCode& result, const QString& name, int dataType,
    const QString& unit, int domainMask, bool inheritable)
{
    m_propertyTypeModel->createPropertyType(result, name, dataType, unit, domainMask, inheritable);
}

void DataRDBMS::writePropertyValues(basic::ErrorCode& result, const QStringList& objectIds,
    const QString& name, int dataType, int domain, const QVariant& value, bool create,
    const QString& unit, bool inheritable)
{
    setPropertyValueOfIds(
        result, objectIds, name, dataType, domain, value, create, unit, inheritable);
}

void DataRDBMS::addPropertyTypesOfDomain(int domain, QSet<model::PropertyTypeKey>& types)
{
    QHash<QString, model::PropertyTypeKey> provided;
    getPropertyTypes(domain, provided);
    for (const model::PropertyTypeKey& key : qAsConst(provided))
        types.insert(key);
}

// --- Provider ------------------------------------------------------------------------------

model::IProperty* DataRDBMS::findPropertyValue(const QList<const model::IObject*>& objects,
    bool* fromLaterObject, const QString& name, int datatype)
{
    m_lastProperty.reset();
    if (fromLaterObject)
        *fromLaterObject = false;
    if (objects.isEmpty())
        return nullptr;
    const PropertyTypeEntry* type = m_propertyTypeModel->findPropertyType(name, datatype, false);
    if (!type || !type->isValid())
        return nullptr;
    const auto entries = propertyHash.constFind(type->getKey());
    if (entries == propertyHash.cend())
        return nullptr;
    for (int i = 0; i < objects.size(); ++i) {
        if (!objects.at(i))
            continue;
        const auto entry = entries.value().constFind(objects.at(i)->getID());
        if (entry == entries.value().cend() || entry.value().deleted)
            continue;
        model::PropertyType* registered = model::PropertyType::lookupByName(name, datatype);
        if (!registered) {
            PropertyTypeEntry registration = *type;
            registration.registerModelType();
            registered = model::PropertyType::lookupByName(name, datatype);
        }
        if (!registered)
            return nullptr;
        const QString formula = entry.value().getFormulaValue();
        m_lastProperty.reset(registered->createColorProperty(
            formula.isNull() ? entry.value().value : QVariant(formula), QColor(), QColor()));
        if (fromLaterObject)
            *fromLaterObject = i > 0;
        return m_lastProperty.get();
    }
    return nullptr;
}

model::IProperty* DataRDBMS::getProperty(model::IContainerObject* node, const QString& name,
    int dataType, bool inherited, bool* foundInherited)
{
    if (foundInherited)
        *foundInherited = false;
    m_lastProperty.reset();
    if (!isOpen() || !node || !node->getObject())
        return nullptr;
    QList<const model::IObject*> candidates;
    QSet<model::IContainerObject*> visited;
    for (model::IContainerObject* candidate = node; candidate && !visited.contains(candidate);
         candidate = candidate->getParent()) {
        visited.insert(candidate);
        candidates.append(candidate->getObject());
        if (!inherited)
            break;
    }
    bool onParent = false;
    model::IProperty* property = findPropertyValue(candidates, &onParent, name, dataType);
    if (!property)
        return nullptr;
    property->setColor2(onParent ? QColor(Qt::darkGreen) : QColor(Qt::blue));
    if (foundInherited)
        *foundInherited = onParent;
    return property;
}

int DataRDBMS::setPropertyValue(const QString&, const QString&, int, const QVariant&)
{
    return ValueNotHandled;
}

void DataRDBMS::getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    if (!isOpen())
        return;
    for (PropertyTypeEntry* type : m_propertyTypeModel->getPropertyTypesOfDomains(domainMask)) {
        if (type->deleted)
            continue;
        type->registerModelType();
        types.insert(type->getKey(), model::PropertyTypeKey(type->name, type->datatype));
    }
}

int DataRDBMS::getDomainMask() const
{
    return isOpen() ? m_propertyTypeModel->getDomains() : 0;
}

int DataRDBMS::deletePropertyType(
    basic::ErrorCode& error, const model::PropertyTypeKey& key, int domainMask, int& deletedCount)
{
    deletedCount = 0;
    const QString keyText = makePropertyTypeKey(key.getName(), key.getDataType());
    const PropertyTypeEntry* type = m_propertyTypeModel->findPropertyType(keyText, false);
    if (!isOpen() || !type || !model::anyDomainInMask(domainMask, type->domains))
        return 0;
    if (!model::maskContains(type->domains, domainMask)) {
        error = basic::ErrorCode(-1,
            tr("Unable to delete DB Property Type '%1' for individual domains.")
                .arg(nameFromKeyText(keyText)));
        return -1;
    }
    return m_propertyTypeModel->removePropertyTypesByKey({keyText}, deletedCount) ? 1 : -1;
}

QDateTime& DataRDBMS::lastUpdateReload()
{
    static QDateTime time;
    return time;
}

void DataRDBMS::onUpdateFinished()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime& last = lastUpdateReload();
    if (last.isValid() && last.msecsTo(now) < 500)
        return;
    if (!isOpen())
        return;
    basic::TableModel::beginUpdate();
    m_rows.clear();
    propertyHash.clear();
    // The reload starts the type caches over; types switched off stay off.
    basic::ErrorCode result;
    m_propertyTypeModel->reloadFromDatabase(result, true);
    readCustomProperties();
    updatePropertyList(result);
    basic::TableModel::endUpdate();
    last = now;
}

void DataRDBMS::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    for (auto entries = propertyHash.cbegin(); entries != propertyHash.cend(); ++entries) {
        if (!entries.value().contains(objectId))
            continue;
        const PropertyTypeEntry* type = m_propertyTypeModel->findPropertyType(entries.key(), false);
        if (!type || !model::anyDomainInMask(domainMask, type->domains))
            continue;
        types.insert(entries.key(), model::PropertyTypeKey(type->name, type->datatype));
    }
}

} // namespace domainRdbms
