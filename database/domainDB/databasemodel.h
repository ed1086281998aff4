#pragma once

#include <domainDB/databasepropertyrecord.h>
#include <domainDB/propertygroupmodel.h>
#include <domainDB/propertytypemodel.h>
#include <domainDB/searchstatements.h>
#include <domainDB/valuecache.h>

#include <model/basedbmodel.h>
#include <model/property.h>
#include <model/propertydatabase.h>

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QSqlQuery;
class QTextStream;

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
    // `createMissing` lets a missing SQL Server database be created, and the tables of the
    // property database be made in an existing SQLite file that holds no tables; a SQLite file
    // holding the tables of another program never opens.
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
    // The same, with code 1, or -1 and the first error when a statement failed.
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
    // The counted misses of a property: the time of the last one and their number.
    struct CacheRequest
    {
        qint64 lastRequest = 0;
        int count = 0;
    };
    const QHash<model::PropertyTypeKey, CacheRequest>& cacheRequests() const
    {
        return m_cacheRequests;
    }
    // What the look-ups have learnt of the object indexes and the property type ids; a reset
    // empties both.
    const QHash<QString, int>& objectIndexById() const { return m_objectIndexById; }
    bool objectIndexMapLoaded() const { return m_objectIndexMapLoaded; }
    const QHash<QString, int>& propertyTypeIdByKey() const { return m_propertyTypeIdByKey; }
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
    // The row's typeId and datatype are used.
    QStringList getDistinctValues(const DataBasePropertyRecord& row) const;
    // The parts of getDistinctValues per ordered datatype: numbers as "%.3f" or decimal
    // integers, dates and date-times as stored; smallest first.
    QStringList getDistinctDoubleValues(const DataBasePropertyRecord& row) const;
    QStringList getDistinctLongValues(const DataBasePropertyRecord& row) const;
    QStringList getDistinctDateTimeValues(const DataBasePropertyRecord& row) const;
    QStringList getDistinctDateValues(const DataBasePropertyRecord& row) const;
    // The number of open beginTransaction calls not yet committed.
    int transactionDepth() const { return m_transactionDepth; }

private:
    // The distinct values of a datatype's table in the database's order, the first and the last
    // around "..." when there are more than ten.
    QStringList orderedDistinctValues(
        int typeId, int datatype, const std::function<QString(const QVariant&)>& text) const;

public:
    // --- Property table of the selection ---
    // Rebuilds the rows for the selected objects: 1 done; -1 no open database, -2 nothing or
    // too much selected (the table is empty), -3 the transaction failed.
    basic::ErrorCode updatePropertyList();
    // The merged row of one property over the elements and the containers above them; a fresh
    // record (typeId -1) when nothing is found. The table's rows stay as they are.
    DataBasePropertyRecord getPropertyValues(
        const QList<model::IContainerObject*>& elements, const QString& name, int datatype);
    const QList<DataBasePropertyRecord>& items() const { return m_items; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void swapItems(int i, int j) override { m_items.swapItemsAt(i, j); }
    int itemCount() const override { return m_items.size(); }
    QString itemText(int i) const override { return m_items.value(i).displayText(); }

private:
    // The object index of each element with one, for the elements and the containers above them.
    using NodeIndexes = QHash<model::IContainerObject*, int>;
    NodeIndexes collectObjectIndexes(
        const QList<model::IContainerObject*>& elements, QString& indexText);
    // Reads one value table for the indexes and merges its rows into `rows`, common rows first.
    void queryAndMerge(const QString& table, const QString& column, int step, int steps,
        const QString& indexText, const QString& typeFilter,
        const QList<model::IContainerObject*>& elements, const NodeIndexes& indexes,
        QList<DataBasePropertyRecord>& rows);
    void setEmptyTable();
    // Orders the shown rows by the stored sort column and order; no reset.
    void sortRows();

    QList<DataBasePropertyRecord> m_items;

public:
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
    // Deletes the objects' values of one type, each recorded for check-in: 0 done; -1 the
    // datatype has no value table, -2 the delete failed, -3 (nothing deleted) the type is
    // locked, -4 without a connection.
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
    // xs:int values live in the long table, xs:float ones in the double table.
    int storedDataType(int dataType) const override;
    int getDomainMask() const override;
    int getSupportedDomainMask() const override;
    int deletePropertyType(basic::ErrorCode& error, const model::PropertyTypeKey& key,
        int domainMask, int& deletedCount) override;
    void registerDefaultPropertyTypes() override { }
    // Resets the caches and tells the consumers.
    void onUpdateFinished() override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;

    // --- Script query cursor ---
    // Statements of scripts, run unchanged on the model's connection. One forward-only cursor:
    // queryExec replaces it (it stays after a failed statement so that its error can be read),
    // queryNext steps it, endQueryExec discards it. Closing and resetting discard it too.
    bool queryExec(const QString& statement);
    bool queryNext();
    QVariant queryValue(int column) const;
    QString queryLastError() const;
    bool endQueryExec();
    // All rows of a statement at once (at most `rows`, all for 0), each filed under its value
    // of the key column: "rowsRequested", "rowsFetched", "key", "fieldNames" and "recordSet";
    // "rowsRequested" alone without an open database. The cursor is left as it stands.
    QVariantMap queryRecordset(const QString& statement, const QString& keyName, int rows);

public slots:
    bool hasCheckInOutFeature() override { return true; }
    void onDocumentsAdded() { }
    void onCheckIn(basic::IProgress* progress) override;
    void onCheckOut(const QModelIndexList& indexes) override;
    void onUnlockAll() override;
    void deleteProperties(const QModelIndexList& indexes) override;
    void search(const QString& typePattern, const QString& valuePattern) override;

    // --- Search by property values ---
public slots:
    // The text form of selectObjects: the condition as "<column> <comparison> <value>" (a LIKE
    // value is a "*" pattern) and the type ids separated by commas.
    void selectObjects(const QString& table, const QString& condition, const QString& typeIds,
        const QString& namePattern);

public:
    // Shows and selects the objects of the geometry domain whose value in the table meets the
    // condition, keeping the current selection. The name pattern is a "*" pattern; an empty
    // one matches every name, an empty id list no row.
    void selectObjects(const QString& table, const ValueCondition& condition,
        const QList<int>& typeIds, const QString& namePattern);
    // The objects of every domain that have a text, long or link value of the named property,
    // filed under the value's text.
    void selectObjectsByPropertyName(
        QMap<QString, QVector<model::Element*>>& objects, const QString& name);
    void collectObjectsByValue(QMap<QString, QVector<model::Element*>>& objects,
        const QString& table, const QString& name, const QString& qualifiedColumn);

private:
    bool hasOpenConnection() const;
    void unselectAll();

    // --- Property groups ---
public:
    DataBasePropertyGroupModel* propertyGroupModel() { return &m_propertyGroupModel; }
    bool isTypeInGroup(int typeId, int groupId);

public slots:
    // Indexes of the property type model and of the group model: every listed type is linked
    // to, or unlinked from, every listed group. The active types follow at the next toggle.
    void addTypeToGroup(const QModelIndexList& types, const QModelIndexList& groups);
    void removeTypeFromGroup(const QModelIndexList& types, const QModelIndexList& groups);
    // Makes active the types of the switched-on groups, or every type when none is on.
    void groupActivationChanged(const domainDB::DataBasePropertyGroupRecord& group);

private:
    // Calls `edit` for every valid pair of listed type and listed group, then stores each group
    // record with what `edit` changed of it.
    void editTypeGroupPairs(const QModelIndexList& types, const QModelIndexList& groups,
        const std::function<void(const DataBasePropertyTypeRecord&, DataBasePropertyGroupRecord&)>&
            edit);

    DataBasePropertyGroupModel m_propertyGroupModel;

private:
    void openSqlite(basic::ErrorCode& result, bool createMissing);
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

    // --- Check-out, check-in, dumps and backups ---
public:
    // One object of either side of a check-in: its ObjIndex in the project database and in
    // the local copy, -1 where it has none.
    struct ObjectIndexPair
    {
        int projectIndex = -1;
        int localIndex = -1;
    };
    using ObjectIndexMapping = QHash<QString, ObjectIndexPair>;
    using LocalIndexTable = QHash<int, QString>;

    // 1 checked out; -1 the local folder could not be made, -2 the file could not be copied,
    // -3 locking, unlocking or marking failed, -4 the copy could not be opened. Only the ids
    // of the records are used. A failure after the copy was made leaves the model on the
    // project database with the records unlocked again.
    void checkOut(const QList<DataBasePropertyTypeRecord>& records, int& result);
    void showCheckOutDialog(const QSet<int>& rows);
    // 1 checked in; -1 no local copy in use, -2 the project database could not be opened,
    // -3 the merge failed and was rolled back (the model keeps working on the copy), -4 the
    // project database could not be opened again as the model's database after the merge.
    void checkIn(basic::IProgress* progress, int& result);
    void openCheckedOutCopy(const QString& projectDbFile, const QString& localCopyFile, int dbType);
    QString getLocalCopyFolder() const;
    QString makeLocalCopyName(const QString& folder) const;
    bool findLocalCopies(QString& path, const QStringList& suffixes) const;
    const QString& getLocalCopyFileName() const { return m_localCopyFileName; }
    DataBasePropertyTypeRecord getPropertyType(const QString& name, int datatype);

    void gatherObjectIndexes(const QString& connectionName, int side, ObjectIndexMapping& mapping);
    void createObjectIndexes(
        const QString& connectionName, ObjectIndexMapping& mapping, int& result);
    // Check-in merges the deletions and values of the checked-out types only (their ids in
    // `types`): the others are locked by someone else, and the copy's rows of them are stale.
    // False when a statement on the project connection failed.
    bool checkInDeletions(const QString& valueTable, const QString& deletedTable,
        const QString& connectionName, const QDateTime& checkOutTime,
        const ObjectIndexMapping& mapping, const LocalIndexTable& byLocalIndex,
        const QSet<int>& types);
    // Moves the project's rows rowIds of the type and object into the deleted-values table.
    bool moveValuesToDeleted(const QString& connectionName, const QString& valueTable,
        const QString& deletedTable, const QVariant& typeId, int objectIndex,
        const QVector<int>& rowIds, const QVariant& deleted, const QVariant& deletedBy);
    bool checkInValues(const QString& valueTable, const QString& valueColumn,
        const QString& connectionName, const QDateTime& checkOutTime,
        const ObjectIndexMapping& mapping, const LocalIndexTable& byLocalIndex,
        const QSet<int>& types);

    // False when the dump could not be written completely; an earlier backup is never
    // overwritten.
    bool createBackup(basic::IProgress* progress);
    // False when the database was not restored from every listed file.
    bool restoreBackup(const QStringList& files, basic::IProgress* progress);
    QString backupFolder() const;
    void clearDatabase(basic::IProgress* progress);
    // False when the file is missing or one of its rows could not be stored; the rows of the
    // file are then all left out.
    bool importDump(const QString& path, bool lastFile, basic::IProgress* progress);
    // The sections of a dump with the value rows changed after `since`; false when a statement
    // failed.
    bool writeDump(QTextStream& out, const QDateTime& since, basic::IProgress* progress);
    // The sections of a dump: "BEGIN " and the table name, a line per record and "END " and the
    // table name. False when the statement failed, which leaves the section without records.
    bool dumpObjectIndexes(QTextStream& out, basic::IProgress* progress);
    bool dumpPropertyTypes(QTextStream& out, basic::IProgress* progress);
    bool dumpPropertyGroups(QTextStream& out, basic::IProgress* progress);
    bool dumpTypeGroups(QTextStream& out, basic::IProgress* progress);
    // The rows of a value table created or updated after `since`. Nothing is written, and the
    // answer is false, for a table and column that are not a value table and its column.
    bool dumpValueTable(QTextStream& out, basic::IProgress* progress, const QDateTime& since,
        const QString& table, const QString& column);
    // The rows of a deleted-values table deleted after `since`; nothing for another table.
    bool dumpDeletedTable(
        QTextStream& out, basic::IProgress* progress, const QDateTime& since, const QString& table);
    // The objects inserted into ObjID_ObjIndex since the last restore began.
    const QSet<QString>& restoredObjectIds() const { return m_restoredObjectIds; }

private:
    int mapDumpObjectIndex(int index) const;
    void importSection(const QString& section, QTextStream& in, bool lastFile, bool& ok,
        basic::IProgress* progress);
    // The section readers: each reads the records up to the end of its section and gives false
    // when one of them could not be stored.
    bool importObjectIndexes(QTextStream& in, basic::IProgress* progress);
    bool importPropertyGroups(QTextStream& in, basic::IProgress* progress);
    bool importPropertyTypes(QTextStream& in, basic::IProgress* progress);
    bool importTypeGroups(QTextStream& in, basic::IProgress* progress);
    bool importValueTable(
        QTextStream& in, const QString& table, const QString& column, basic::IProgress* progress);
    bool importDeletedTable(QTextStream& in, const QString& deletedTable, const QString& valueTable,
        basic::IProgress* progress);
    // Writes the row that marks the open database as a local copy.
    bool markLocalCopy();
    // Closes the database and opens the file with connection data of its own.
    void switchToFile(basic::ErrorCode& result, const QString& fileName, int dbType);
    // Puts the model back on the project database after a check-out that failed once the copy
    // was made: the types are unlocked there again and the copy is removed.
    void abandonCheckOut(const QList<DataBasePropertyTypeRecord>& records,
        const QString& projectFile, const QString& copy, int dbType);
    void finishCheckIn(const QList<DataBasePropertyTypeRecord>& checkedIn,
        basic::IProgress* progress, int& result);

    QString m_localCopyFileName;
    QHash<int, QString> m_dumpObjectIdByIndex;
    QHash<QString, QList<int>> m_dumpIndexesByObjectId;
    QSet<QString> m_restoredObjectIds;
    std::unique_ptr<QSqlQuery> m_queryCursor;

    // Property values and their caches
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
    // --- Writing values and the history report ---
public:
    // Writes the value into the rows that the objects already have; no row is inserted.
    // 1 written, -1 database or statement failure, -2 empty list, -3 type locked, -4 no type.
    int setPropertyValueForObjects(const QList<model::Element*>& objects, const QString& name,
        int datatype, const QVariant& value);
    int setPropertyValueForObjectIds(
        const QStringList& objectIds, const QString& name, int datatype, const QVariant& value);
    // The selected objects of the domains; -2 when none is selected.
    int setPropertyValue(const QString& name, int datatype, uint domainMask, const QVariant& value);
    using model::BaseDbModel::setPropertyValue;
    // Makes the type when missing and a row holding the default value for every object that
    // has none; an identifier listed twice counts once. 1 created, -1 failure (nothing written),
    // -2 no or more than 5000 identifiers, -3 type locked.
    basic::ErrorCode createPropertyByElementList(const QString& name, int datatype,
        const QString& unit, int domainMask, bool inheritable, const QVariant& defaultValue,
        const QStringList& objectIds, bool& typeCreated);
    basic::ErrorCode createPropertyForElements(const QString& name, int datatype,
        const QString& unit, int domainMask, bool inheritable, const QVariant& defaultValue,
        const QVector<model::Element*>& objects, bool& typeCreated);
    // A property with empty values for the selected objects of the domains.
    void createProperty(basic::ErrorCode& result, const QString& name, int datatype,
        const QString& unit, int domainMask, bool inheritable);
    // Writes the value, creating the type and missing rows first with `createIfMissing`; a
    // value its type cannot hold (a date text that names no date) gives -1 with nothing written.
    basic::ErrorCode setPropertyValueForElements(const QVector<model::Element*>& objects,
        const QString& name, int datatype, int domainMask, const QVariant& value,
        bool createIfMissing, bool inheritable, const QString& unit);
    basic::ErrorCode setPropertyValueForIds(const QStringList& objectIds, const QString& name,
        int datatype, int domainMask, const QVariant& value, bool createIfMissing, bool inheritable,
        const QString& unit);
    // Deletes the value rows (Id, ObjIndex) of one type and records each in the deletion table,
    // all or nothing.
    bool deleteValueRows(int datatype, int typeId, const QList<QPair<int, int>>& rows,
        const QString& user, QString& error);
    // The objects with a value of one of the keys updated at or after `since`: their number,
    // 0 for none, -1 on failure (the result is then unchanged).
    int getObjectsUpdatedSince(const QList<model::PropertyTypeKey>& keys, const QDateTime& since,
        QSet<model::Element*>& objects);
    // The stored values of the selected objects with their stamps and earlier values, and
    // their deleted values, as one HTML table; or a one-line message.
    QString getPropertyHistoryHtml();
    QString getValueRowsHtml(const QString& valueColumn, const QString& valueTable,
        const QString& objectIndexes, QSqlDatabase connection,
        const QHash<int, model::Element*>& elements);
    QString getDeletedRowsHtml(const QString& valueColumn, const QString& deletedTable,
        const QString& objectIndexes, QSqlDatabase connection,
        const QHash<int, model::Element*>& elements);

private:
    // Inserts the identifiers into ObjID_ObjIndex with new indexes, all or nothing, and enters
    // them into the object-index map once stored.
    bool createObjectIndexes(const QStringList& objectIds, QList<int>& indexes);
    // What the creations of one SQLite write transaction learnt of the tables they wrote: the
    // highest ObjIndex of ObjID_ObjIndex and of each value table. It holds while the connection
    // made no other change since (its total_changes as recorded): inside a transaction that has
    // written, no other connection writes. Forgotten at every begin, end and rollback.
    struct WriteKnowledge
    {
        qint64 changes = -1;
        int highestObjectIndex = -1;
        QHash<QString, int> highestValueIndex;
    };
    // The connection's total_changes while the knowledge holds, else -1 (and it is forgotten).
    qint64 knownWriteChanges(QSqlDatabase connection);
    void forgetWrites() { m_writeKnowledge = WriteKnowledge(); }
    WriteKnowledge m_writeKnowledge;
    QString historyRowsHtml(const QString& statement, QSqlDatabase connection);
    QString propertyCellsHtml(
        const QHash<int, model::Element*>& elements, int objectIndex, int typeId) const;
    void notifyValuesWritten(int datatype);
    void warnSetPropertyValue(const QString& text);
    // A write of several statements: inside a transaction of a caller it runs under a
    // savepoint, so that a failure undoes only this write.
    bool beginAtomicWrite(QSqlDatabase connection, QString& error);
    // Commits with `ok`, else rolls back; false when nothing was kept.
    bool endAtomicWrite(QSqlDatabase connection, bool ok, QString& error);
};

} // namespace domainDB
