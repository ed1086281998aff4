#pragma once

#include <domainDB/propertytypemodel.h>
#include <domainDB/valuecache.h>

#include <model/basedbmodel.h>
#include <model/property.h>
#include <model/propertydatabase.h>

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace domainDB {

// The property database of the open project: a SQLite file, an MS Access file or a database
// on an MS SQL Server, opened with a connection record and closed through closeDB. It owns the
// property type model, the object-index map and the property-type-id look-up. Every operation
// takes its connection by the name kept in the connection record.
class DataBaseModel : public model::BaseDbModel, public model::IPropertyDatabase
{
    Q_OBJECT

public:
    explicit DataBaseModel(model::IGlobalProject* globalProject, QObject* parent = nullptr);
    ~DataBaseModel() override;

    // --- Opening and closing ---
    // The flag is ignored. Reads the immediate-update setting after a successful open.
    void openDB(basic::ErrorCode& result, db::ConnectionData connection, bool flag) override;
    bool isOpen() const override;
    // Code 2 when already open, -10 for a type other than SQLite, MS Access and SQL Server.
    // `createMissing` lets a missing SQL Server database be created.
    void openDatabase(basic::ErrorCode& result, db::ConnectionData connection, bool createMissing);
    // The name of a second connection to the project database of the local copy in use, or an
    // empty text; the caller removes it.
    QString openRemoteDB();
    // Closes and forgets the database; the table, the models and the maps end up empty.
    void closeDB(int previousErrorCode) override;
    using model::BaseDbModel::closeDB;
    // Empties every loaded state and tells views and property consumers. Hides the table
    // base's reset of the row count, which it includes.
    void resetModel();
    void readImmediateUpdate();
    void writeImmediateUpdate();
    // Brings the schema of the record's connection up to date; triggers follow the type of the
    // model's own database. Failures are not reported.
    void updateTableStructure(const db::ConnectionData& connection);
    // The same, always with code 1.
    void updateDatabaseStructure(basic::ErrorCode& result, const db::ConnectionData& connection);
    void updateTableStructure(
        basic::ErrorCode& result, QSqlDatabase& connection, basic::IProgress* progress) override;
    // The connection is open and has a PropertyTypes table, in any letter case.
    bool isPropertyDatabase(const QSqlDatabase& connection) const;
    bool isValidDatabase(QSqlDatabase& connection) override
    {
        return isPropertyDatabase(connection);
    }

    // --- Look-ups ---
    // -1 for an identifier without a row; each identifier is queried once.
    int getObjectIndex(const QString& objectId);
    void loadObjectIndexMap();
    int getPropertyTypeId(const model::PropertyTypeKey& key);
    void loadPropertyTypeIds();

    const QString& getProjectDbFileName() const { return m_projectDbFileName; }
    void setProjectDbFileName(const QString& fileName) { m_projectDbFileName = fileName; }
    DataBasePropertyTypeModel* propertyTypeModel() { return &m_propertyTypeModel; }

    // --- Property types ---
    // The type model's result; the consumers hear of the available types in any case.
    void createPropertyType(basic::ErrorCode& result, const QString& name, int datatype,
        const QString& unitCode, int domains, bool inheritable) override;
    // The objects are those of the identifiers that the project finds; with `create` the type
    // is made for the domain first, and its refusal ends the call.
    void writePropertyValues(basic::ErrorCode& result, const QStringList& objectIds,
        const QString& name, int dataType, int domain, const QVariant& value, bool create,
        const QString& unit, bool inheritable) override;
    void addPropertyTypesOfDomain(int domain, QSet<model::PropertyTypeKey>& types) override;
    model::IPropertyProvider* getPropertyProvider() override { return this; }
    void deletePropertyTypes(
        basic::ErrorCode& result, const QModelIndexList& indexes, uint& deleted);
    void deleteDbPropertyType(const model::PropertyType& type, uint& deleted, bool notify);

    // --- Property values and their caches ---
    // Values are answered from the caches first; a miss asks the database for the object and
    // the containers above it and caches the answer, a value or that there is none. Misses of
    // one property in quick succession switch it to one load of all its values.

    // Set while the property table is rebuilt or values are created: look-ups answer nothing.
    bool isUpdateRunning() const { return m_updateRunning; }
    void setUpdateRunning(bool running) { m_updateRunning = running; }
    // Fills the caches of one property for the listed objects with one query.
    void prepareCache(const QString& name, int datatype, const QList<model::IObject*>& objects);
    // Drops the entries of every property whose name contains `name`; -1 for a datatype
    // outside 2 to 12.
    int clearCache(const QString& name, int datatype);
    // Drop the whole store of a datatype, after values of it were written or deleted.
    void clearDateCache() { m_valueCache.clearStore(model::DataTypeDate); }
    void clearLongCache() { m_valueCache.clearStore(model::DataTypeLong); }
    void clearLinkCache() { m_valueCache.clearStore(model::DataTypeAnyURI); }
    void clearDateTimeCache() { m_valueCache.clearStore(model::DataTypeDateTime); }
    void clearGenericCache(int datatype) { m_valueCache.clearStore(datatype); }
    // An object that is cached already keeps its first value.
    void addToCache(const QString& objectId, const QString& name, int datatype,
        const QVariant& value, bool inherited);
    // Invalid when nothing is cached; the no-value marks are not consulted.
    QVariant getCachedValue(const QString& objectId, const QString& name, int datatype) const;
    void markNoValue(const QString& objectId, const QString& name, int datatype);
    const DataBaseValueCache& valueCache() const { return m_valueCache; }
    // Caches for each object without a cached value the nearest cached value above it, or
    // marks it as having none when the type is not inheritable or nothing is above it.
    void resolveInherited(const QList<model::Element*>& objects, const model::PropertyTypeKey& key);
    void loadPropertyForAllObjects(const model::PropertyTypeKey& key);
    // Every value of the database, before an export.
    void readAllPropertyValues();
    // The counting of misses per property (each within 500 ms of the previous one).
    void registerCacheRequest(const model::PropertyTypeKey& key);
    void checkCacheRequests(const model::PropertyTypeKey& key);
    // Empties the maps and the value caches, at most once in 500 ms; with `notify` the type
    // model reloads and the consumers hear of the available types.
    void resetCaches(bool notify);
    // The clock of the miss counting and of the reset pause, in ms since the epoch.
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }
    // At once, also inside a transaction.
    void notifyPropConsumersAvailablePropertiesChanged(int changeNumber) override;

    // --- Transactions and distinct values ---
    // Nested on the model: only the outermost begin and commit reach the database, and value
    // notifications wait for that commit. MS Access databases never use transactions.
    bool beginTransaction(QSqlDatabase connection, QString& error);
    bool commitTransaction(QSqlDatabase connection, QString& error);
    // The distinct values of one property for display: at most ten, else the first and the
    // last around "..." for ordered datatypes and "More than 10 values", "..." for the others.
    QStringList getDistinctValues(int typeId, int datatype);

    // --- Table ---
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void swapItems(int, int) override { }
    int itemCount() const override { return 0; }
    QString itemText(int) const override { return QString(); }

    // --- Store operations of the base ---
    QAbstractItemModel* getPropertyTypeModel() override { return &m_propertyTypeModel; }
    basic::ErrorCode reload() override;
    basic::ErrorCode addPropertyType(const QString& name, int dataType, const QString& unit,
        bool inheritable, bool notify) override;
    basic::ErrorCode createPropertyForSelection(const QString& name, int dataType,
        const QString& unit, int domainMask, bool inheritable) override;
    basic::ErrorCode setPropertyValues(const QVector<model::Element*>& objects, const QString& name,
        int dataType, int domain, const QVariant& value, bool create, bool notify,
        const QString& unit) override;
    basic::ErrorCode setPropertyValues(const QList<model::Element*>& objects, const QString& name,
        int dataType, int domain, const QVariant& value, bool create, bool notify,
        const QString& unit) override;
    basic::ErrorCode deletePropertyTypes(
        const QList<model::PropertyTypeKey>& keys, int& deleted) override;
    int deletePropertyValues(
        const QString& name, int dataType, const QList<model::Element*>& objects) override;
    bool hasBackupFeature() const override { return true; }
    void backup(basic::IProgress* progress) override;
    bool restore(const QStringList& backups, basic::IProgress* progress) override;
    QStringList getBackups() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool isInTransaction() const override { return m_transactionDepth > 0; }
    QString getSelectionHistoryHtml() override;

    // --- Provider face ---
    QString getProviderName() const override;
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    int getDomainMask() const override;
    int getSupportedDomainMask() const override;
    int deletePropertyType(basic::ErrorCode& error, const model::PropertyTypeKey& key,
        int domainMask, int& deletedCount) override;
    void registerDefaultPropertyTypes() override { }
    // Resets the caches and tells the consumers.
    void onUpdateFinished() override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;

public slots:
    bool hasCheckInOutFeature() override { return true; }
    void onDocumentsAdded() { }
    void onCheckIn(basic::IProgress* progress) override;
    void onCheckOut(const QModelIndexList& indexes) override;
    void onUnlockAll() override;
    void deleteProperties(const QModelIndexList& indexes) override;
    void search(const QString& typePattern, const QString& valuePattern) override;

private:
    void openSqlite(basic::ErrorCode& result);
    void openAccess(basic::ErrorCode& result);
    void openSqlServer(basic::ErrorCode& result, bool createMissing);
    void closeConnection();
    void removeDatabase();
    QSqlDatabase connection() const;
    void setModelConnectionNames(const QString& name);
    void notifyTypesAndValues();

    QString m_projectDbFileName;
    DataBasePropertyTypeModel m_propertyTypeModel;
    QHash<QString, int> m_objectIndexById;
    QHash<QString, int> m_propertyTypeIdByKey;
    bool m_objectIndexMapLoaded = false;
    int m_transactionDepth = 0;

    // Property values and their caches
    struct CacheRequest
    {
        qint64 lastRequest = 0;
        int count = 0;
    };
    enum LookupKind {
        LookupGeneric,
        LookupLong,
        LookupDate,
        LookupDateTime,
        LookupLink,
        LookupKinds
    };
    model::IProperty* lookupValue(model::IContainerObject* node, const QString& objectId,
        const QString& name, int datatype, bool& inherited);
    model::IProperty* makeValue(const QString& name, int datatype, const QVariant& value,
        int domainMask, const QString& unit);
    QList<model::Element*> geometryElements() const;
    QHash<int, QString> objectIdsByIndex() const;
    void forgetObjectTypes();
    void clearAllCaches();

    bool m_updateRunning = false;
    DataBaseValueCache m_valueCache;
    QHash<model::PropertyTypeKey, CacheRequest> m_cacheRequests;
    std::unique_ptr<model::IProperty> m_lastValues[LookupKinds];
    std::function<qint64()> m_now;
    qint64 m_lastReset = -1;
    // The answer of the last getPropertyTypesOfObject, for a repeated object and mask.
    QString m_objectTypesId;
    int m_objectTypesMask = -1;
    QHash<QString, model::PropertyTypeKey> m_objectTypes;
};

} // namespace domainDB
