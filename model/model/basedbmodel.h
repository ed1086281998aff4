#pragma once

#include <db/database.h>
#include <model/propertyprovider.h>

#include <basic/errorcode.h>
#include <basic/progress.h>
#include <basic/tablemodel.h>

#include <QHash>
#include <QList>
#include <QModelIndexList>
#include <QString>
#include <QStringList>
#include <QVector>

class QAbstractItemModel;
class QSqlDatabase;

namespace model {

class Element;
class IGlobalProject;

// The common base of the database-backed property stores: a table of the property values of
// the selected objects, a property provider for every object of the project, an openable
// database and a progress reporter. The stores keep the values; the base fixes the interface
// of views, projects and scripts and holds back notifications while a transaction is open,
// so that consumers hear once, after the commit.
class BaseDbModel : public basic::TableModel,
                    public db::IDatabase,
                    public IPropertyProvider,
                    public basic::IProgressDelegate
{
    Q_OBJECT

public:
    // Emits sigUpdateFinished and sigChangeLock(false) when it goes, whichever way the update
    // it brackets ends.
    class UpdateGuard
    {
    public:
        explicit UpdateGuard(BaseDbModel* model)
            : m_model(model)
        {
        }
        UpdateGuard(const UpdateGuard&) = delete;
        UpdateGuard& operator=(const UpdateGuard&) = delete;
        ~UpdateGuard()
        {
            emit m_model->sigUpdateFinished();
            emit m_model->sigChangeLock(false);
        }

    private:
        BaseDbModel* m_model;
    };

    // Never closes the database: the stores close it in their own destructors.
    explicit BaseDbModel(IGlobalProject* globalProject, QObject* parent = nullptr);
    ~BaseDbModel() override;

    // "Name", "Display Name", "Value", "Unit", "Domain", "Info".
    const QStringList& headerLabels() const override;

    // The table of the store's property types.
    virtual QAbstractItemModel* getPropertyTypeModel() = 0;
    // Reads the values of the selected objects into the table; emits sigUpdateStarted first and
    // sigUpdateFinished and sigChangeLock(false) at the end.
    virtual basic::ErrorCode reload() = 0;
    // Then tells the consumers that the available property types changed.
    virtual basic::ErrorCode addPropertyType(
        const QString& name, int dataType, const QString& unit, bool inheritable, bool notify)
        = 0;
    // A property for the selected objects of the domains in the mask.
    virtual basic::ErrorCode createPropertyForSelection(
        const QString& name, int dataType, const QString& unit, int domainMask, bool inheritable)
        = 0;
    // A code above 0 on success. `create` makes the type and empty values where missing,
    // `notify` tells the consumers.
    virtual basic::ErrorCode setPropertyValues(const QVector<Element*>& objects,
        const QString& name, int dataType, int domain, const QVariant& value, bool create,
        bool notify, const QString& unit)
        = 0;
    virtual basic::ErrorCode setPropertyValues(const QList<Element*>& objects, const QString& name,
        int dataType, int domain, const QVariant& value, bool create, bool notify,
        const QString& unit)
        = 0;
    virtual basic::ErrorCode deletePropertyTypes(const QList<PropertyTypeKey>& keys, int& deleted)
        = 0;
    virtual int deletePropertyValues(
        const QString& name, int dataType, const QList<Element*>& objects)
        = 0;
    virtual bool hasBackupFeature() const;
    // Copies the database aside.
    virtual void backup(basic::IProgress* progress) = 0;
    virtual bool restore(const QStringList& backups, basic::IProgress* progress) = 0;
    virtual QStringList getBackups() const = 0;
    virtual bool beginTransaction() = 0;
    virtual bool commitTransaction() = 0;
    virtual bool isInTransaction() const = 0;
    // The values of the selected objects with their creation and update stamps, as an HTML
    // table.
    virtual QString getSelectionHistoryHtml() = 0;
    virtual QString getDatabaseFileName() const { return m_databaseFile; }
    virtual bool isImmediateUpdate() const { return m_immediateUpdate; }
    // Emits sigImmediateUpdateChanged only on a change.
    virtual void setImmediateUpdate(bool immediate);
    virtual IGlobalProject* getGlobalProject() const { return m_globalProject; }
    // Brings the schema of the connection's database up to date.
    virtual void updateTableStructure(
        basic::ErrorCode& result, QSqlDatabase& connection, basic::IProgress* progress)
        = 0;
    // The connection is open and holds the store's marker table.
    virtual bool isValidDatabase(QSqlDatabase& connection) = 0;

    // --- Provider face ---
    // closeDB(1).
    void close() override;
    int getProviderRank() const override { return RankDatabase; }
    // 0 when the database is closed, the property is not this store's or an empty value
    // deleted the stored one; -1 for an unknown object, a text that is no number for a
    // numeric type or a failed write; 1 when written.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // The data type under which the store keeps values of the type: its own for a store that
    // keeps every type apart.
    virtual int storedDataType(int dataType) const { return dataType; }
    // Inside a transaction both only remember that a notification is due.
    void notifyPropConsumersAvailablePropertiesChanged(int changeNumber) override;
    void notifyPropConsumersPropertyValuesChanged(
        int changeNumber, const QList<IObject*>& objects) override;

    // The selected objects of every domain the store supports, in the order of the domain
    // list, with the number found per domain (0 included) in objectsPerDomain().
    void collectSelectedObjects(QList<Element*>& objects);
    const QHash<int, int>& objectsPerDomain() const { return m_objectsPerDomain; }
    // Drops what a transaction held back (after a rollback).
    void clearPendingNotifications();
    // Sends what a transaction held back, each kind once with a fresh change number (after a
    // commit).
    void flushPendingNotifications();
    // A notification of each kind that arrived while a transaction was open.
    bool availablePropertiesChangePending() const { return m_pendingTypes; }
    bool propertyValuesChangePending() const { return m_pendingValues; }
    // A database file with the suffix "db" in the project directory or below it.
    bool isLocalProjectDatabase() const;

    int getSortColumn() const { return m_sortColumn; }
    int getSortOrder() const { return m_sortOrder; }
    const db::ConnectionData& getConnectionData() const { return m_connection; }

signals:
    // true: the table no longer follows the selection; false: it is current again.
    void sigChangeLock(bool locked);
    void sigUpdateStarted();
    void sigUpdateFinished();
    void sigPropertiesCheckedOut();
    void sigPropertiesCheckedIn();
    void sigImmediateUpdateChanged(bool immediate);
    void sigDBOpened();
    void sigDBRemoved();
    void sigDBError(int code);

public slots:
    virtual void closeDB(int flag) = 0;
    void closeDB() { closeDB(1); }
    // Tells the consumers with a fresh change number and re-reads the row count.
    virtual void onAvailablePropertiesChanged();
    // Follows a selection change: reloads, or with immediate update off only announces that
    // the table is out of date.
    void updateFromDB();
    virtual bool hasCheckInOutFeature() { return false; }
    virtual void onCheckIn(basic::IProgress* progress) = 0;
    virtual void onCheckOut(const QModelIndexList& indexes) = 0;
    virtual void onUnlockAll() = 0;
    virtual void deleteProperties(const QModelIndexList& indexes) = 0;
    virtual void search(const QString& typePattern, const QString& valuePattern) = 0;

protected:
    void setDatabaseFileName(const QString& fileName) { m_databaseFile = fileName; }
    void setSortColumn(int column) { m_sortColumn = column; }
    void setSortOrder(int order) { m_sortOrder = order; }
    db::ConnectionData& connectionData() { return m_connection; }

private:
    bool m_immediateUpdate = false;
    bool m_pendingTypes = false;
    bool m_pendingValues = false;
    int m_sortColumn = -1;
    int m_sortOrder = Qt::AscendingOrder;
    QString m_databaseFile;
    IGlobalProject* m_globalProject;
    QHash<int, int> m_objectsPerDomain;
    db::ConnectionData m_connection;
};

} // namespace model
