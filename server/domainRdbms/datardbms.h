#pragma once

#include <domainRdbms/logrdbms.h>
#include <domainRdbms/materialrecord.h>
#include <domainRdbms/modelrecords.h>
#include <domainRdbms/propertytypeentry.h>
#include <domainRdbms/propertytypemodel.h>
#include <domainRdbms/propertyvalue.h>
#include <domainRdbms/records.h>

#include <db/connectiondata.h>
#include <db/database.h>
#include <model/basedbmodel.h>
#include <model/metadata.h>
#include <model/property.h>
#include <model/propertydata.h>
#include <model/propertydatabase.h>
#include <model/propertyprovider.h>
#include <model/rdbms.h>

#include <basic/progress.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

namespace basic {
class ErrorCode;
} // namespace basic

namespace model {
class IGlobalProject;
class IModel;
} // namespace model

namespace domainRdbms {

class GroupModel;
class PermissionCache;
class PropertyTypeModel;
class ServerAccounts;
class ProjectModel;
class RoleModel;
class Schema;
class Session;
class TransactionHandler;
class UserModel;

// The project's server database: the Qt SQL connection named "DataRDBMS" through which the
// application reads the models of a project kept on a server, a property provider of rank 5,
// and the table of the properties of the selected objects, one row per property type.
// Reports go to the current progress sink.
//
// Project login reads the property types of the variant's scope (the property-type model) and
// the variant's property values into the model, and persistPropertiesAndTypes writes the
// changed types and values back. The provider face answers from that cache.
class DataRDBMS : public model::BaseDbModel, public model::IPropertyDatabase, public model::IRdbms
{
    Q_OBJECT

public:
    // One row of the table: the values of one property type over the selected objects.
    class PropertyRow
    {
    public:
        // Every object entered without the property.
        PropertyRow(const PropertyTypeEntry& type, const QStringList& objectIds, DataRDBMS* owner);

        // Gives the object its value; the object then carries the property.
        void setObjectValue(const QString& objectId, const QVariant& value);
        // Works out the shown value ("..." for differing values) and the count of objects.
        void finish();
        bool allObjectsHaveProperty() const;
        // A type, objects and a count above 0.
        bool isUsable() const;
        // The variant's display name, else the type's default display name, else the name.
        QString getDisplayName() const;
        // Writes the value into the entry of every object whose value differs and marks those
        // entries changed; false unless the row is usable and every object carries the
        // property.
        bool setValue(const QVariant& value);
        QString getInfoTooltip() const;
        // Empty without distinct value texts.
        QString getValuesTooltip() const;

        QVariant value;
        QSet<QString> valueTexts;
        int count = 0;
        // Object ID to whether it carries the property.
        QHash<QString, bool> objects;
        QHash<QString, QVariant> values;
        PropertyTypeEntry type;
        DataRDBMS* owner;

    private:
        QStringList m_objectIds;
    };

    // The shown value of a row whose objects hold differing values.
    static QString differingValues();
    // More selected objects than this are not listed.
    static constexpr int MaxSelectedObjects = 5000;
    // More objects than this get no information table.
    static constexpr int MaxInfoObjects = 25;

    // The Qt SQL connection name of the server database.
    static QString connectionName();

    // The global project is not owned.
    explicit DataRDBMS(model::IGlobalProject* globalProject, QObject* parent = nullptr);
    // Closes the database first.
    ~DataRDBMS() override;

    // --- Table of the selected objects' properties ---
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Columns 0 (display name), 2 (value text) and 3 (unit); other columns only record the
    // column and order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void swapItems(int i, int j) override { m_rows.swapItemsAt(i, j); }
    int itemCount() const override { return m_rows.size(); }
    QString itemText(int) const override { return QString(); }
    const QList<PropertyRow>& getRows() const { return m_rows; }
    // Rebuilds the rows from the selected objects of the project. Code 1; -2 with nothing or
    // more than 5000 objects selected; -4 without active property types.
    void updatePropertyList(basic::ErrorCode& result);
    // Rebuilds the rows from the objects: one row per active property type of the variant
    // that one of them has a value of (their own, else inherited from a parent); rows whose
    // objects all have one come first.
    void updatePropertyList(basic::ErrorCode& result, const QList<model::Element*>& objects);
    basic::ErrorCode reload() override;

    // --- Further faces of the project's property store ---
    QAbstractItemModel* getPropertyTypeModel() override;
    PropertyTypeModel* propertyTypeModel() const { return m_propertyTypeModel; }
    // A type of the variant in every domain the model supports.
    basic::ErrorCode addPropertyType(const QString& name, int dataType, const QString& unit,
        bool inheritable, bool notify) override;
    // Gives the selected objects of the domains (at most 5000) that lack it the property with
    // the datatype's default value, creating the type when missing. -1 for an empty name, -2
    // without objects; 1 with a message when all have it already.
    basic::ErrorCode createPropertyForSelection(const QString& name, int dataType,
        const QString& unit, int domainMask, bool inheritable) override;
    // Sets the value for the objects in the given order (see setPropertyValueOfIds).
    void setPropertyValueOfElements(basic::ErrorCode& result, const QList<model::Element*>& objects,
        const QString& name, int datatype, int domainMask, const QVariant& value, bool createType,
        const QString& unit, bool inheritable = true);
    // Sets the value for the objects: -1 "Invalid Value!", -2 "Empty ID-List!", -4 "Property
    // Type not found!" (a type missing, not linked or lacking a domain of the mask, without
    // createType; with it the type is created or widened). A failed write reloads the caches
    // from the database, dropping the unsaved changes: -1.
    void setPropertyValueOfIds(basic::ErrorCode& result, const QStringList& objectIds,
        const QString& name, int datatype, int domainMask, const QVariant& value, bool createType,
        const QString& unit, bool inheritable = true);
    // Drops the objects that have a live value of the type already.
    void removeObjectsHavingProperty(
        QList<model::Element*>& objects, const QString& name, int datatype) const;
    // Takes the rows of the property-type table out of the variant; count is the number of
    // values marked deleted.
    void removePropertyTypes(basic::ErrorCode& result, const QModelIndexList& indexes, int* count);
    // Set while an editing command runs.
    bool isBusy() const { return m_busy; }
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
    // The server has no backups.
    bool hasBackupFeature() const override { return false; }
    void backup(basic::IProgress*) override { }
    bool restore(const QStringList&, basic::IProgress*) override { return false; }
    QStringList getBackups() const override { return QStringList(); }
    // The information table of the objects selected in the project's domains.
    QString getSelectionHistoryHtml() override;
    // Every stored value of the objects (at most 25) for the geometry types, each with its
    // stamps and then its states from the history, newest first; values not yet written are
    // left out. A text in place of the table when closed or with no or too many objects.
    QString getPropertyInfoHtml(const QList<model::Element*>& objects);
    // Opening creates the missing tables.
    void updateTableStructure(
        basic::ErrorCode& result, QSqlDatabase& connection, basic::IProgress* progress) override;
    bool isValidDatabase(QSqlDatabase& connection) override
    {
        return isDatabaseInitialised(connection);
    }
    // The server database has no check-in or check-out.
    void onCheckIn(basic::IProgress*) override { }
    void onCheckOut(const QModelIndexList&) override { }
    void onUnlockAll() override { }
    void deleteProperties(const QModelIndexList& indexes) override;
    void search(const QString& typePattern, const QString& valuePattern) override;

    // Whether the server database connection is valid and open.
    bool isOpen() const override;
    // Opens the server database the record describes under this model's connection name,
    // chooses the schema by the recorded version and creates the missing tables. Code 1 open
    // and checked, 2 when a database is already open; below 1 a failure (a failed table check
    // closes the database again). The password is not kept in the record, and the log shows
    // the record without passwords. The flag opens the database read-only.
    // On a MySQL server a record without a server login opens the database on its login
    // account (ServerAccounts), and the tables are checked at the first login; a server login
    // that may install the procedures of the accounts brings those of an older database up to
    // date.
    void openDB(basic::ErrorCode& result, db::ConnectionData connection, bool readOnly) override;
    // The open connection (invalid when closed).
    QSqlDatabase connection() const;
    // The table new property values go into: on a user's own server account the view that
    // holds them to his rights.
    QString newValuesTable() const;
    bool isReadOnly() const { return m_readOnly; }
    // Not read-only and open.
    bool isWritable() const;
    // Keeps the server's own account of a user (ServerAccounts) in step with his row, on a
    // MySQL server: set while he lives, dropped once he is deleted; the password, when given,
    // becomes the account's. The server refuses what the logged-in user may not do: false
    // then, with a line in the log. True on other servers, which have no such accounts.
    bool keepAccount(const QUuid& userRecId, const QString& password = QString());
    // The same, with a failure of the server set into result.
    void keepAccount(basic::ErrorCode& result, const QUuid& userRecId, const QString& password);
    // Connects the model's connection anew after the server went away (restarted, or ended a
    // silent connection), says so to the user and in the log. False when the server is still
    // unreachable.
    bool restoreConnection();

    // The same for the users who hold or held a role, after a change of the role.
    bool keepAccountsOfRole(const QUuid& roleRecId);
    // Whether a password typed for a user is long enough for his server account, whose
    // length is what bounds guessing it; otherwise the result says what it needs.
    static bool isPasswordLongEnough(basic::ErrorCode& result, const QString& password);

    // --- Preparing a new database ---
    // Creates the tables of a fresh database on the Qt connection the record names (opened by
    // the caller), then its first scope, the two default roles and the first administrator
    // (ProjectUserName with ProjectUserPassword, kept only as salted digest) in one
    // transaction: a failure leaves no scope, role or administrator, so that the
    // initialisation can be run again.
    static void initialiseDatabase(
        basic::ErrorCode& result, const db::ConnectionData& connection, basic::IProgress* progress);
    // Whether the open connection holds the system table.
    static bool isDatabaseInitialised(QSqlDatabase& connection);

    // --- Schema, transactions and log ---
    // The schema of the open database, chosen on first use (the invalid schema when closed).
    Schema* getSchema();
    // Prepares a statement of the model through the schema, translated for the dialect.
    void prepareQuery(QSqlQuery& out, const QString& statement);
    // The statement prepared once per connection and kept for the statements run per value;
    // the values bound last stay bound until replaced.
    QSqlQuery& preparedQuery(const QString& statement);
    TransactionHandler* getTransactionHandler() const { return m_transactionHandler.get(); }
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool isInTransaction() const override;
    LogRDBMS* getLog() { return &m_log; }
    // The query's error text (password values masked), written to the log and returned.
    QString logQueryError(const QSqlQuery& query);
    // Property edits are written at once while set; the transaction handler clears it while
    // a transaction runs.
    void setImmediateUpdate(bool immediate) override { m_immediateUpdate = immediate; }
    bool isImmediateUpdate() const override { return m_immediateUpdate; }
    // Writes the changed property values in one transaction level; code 1 when everything
    // (also nothing) was written, false and the first failure's code otherwise, the level
    // rolled back. Values written inside a transaction that is later rolled back, or whose
    // commit fails, count as changed again, so that the next save writes them.
    bool persistPropertiesAndTypes(basic::ErrorCode& result);
    // Called by the transaction handler when its outermost level ends.
    void onTransactionEnded(bool committed);
    void sendPendingNotifications() { flushPendingNotifications(); }
    void dropPendingNotifications() { clearPendingNotifications(); }

    // --- Login ---
    // The same answer for an unknown user and a wrong password: -5 "Could not login. Wrong
    // Password.". A failed session start leaves nobody logged in.
    // A right password shorter than the database takes now logs nobody in: it answers
    // model::IRdbms::NewPasswordNeeded, and loginWithNewPassword gives the user a new one.
    void login(basic::ErrorCode& result, const QString& userId, const QString& password) override;
    void loginWithNewPassword(basic::ErrorCode& result, const QString& userId,
        const QString& password, const QString& newPassword) override;
    void logout();
    void projectLogin(
        basic::ErrorCode& result, const QString& clientProjectId, int variantNumber) override;
    void projectLogout(basic::ErrorCode& result);
    UserRecord* getCurrentUser() const;
    ActiveProject* getActiveProject() const;
    // The logged-in user's ID, or the application name.
    QString getCurrentUserName() const;
    int getSessionCount() const { return int(m_sessions.size()); }
    UserModel* getUserModel() const { return m_userModel.get(); }
    ProjectModel* getProjectModel() const { return m_projectModel.get(); }
    GroupModel* getGroupModel() const { return m_groupModel.get(); }
    RoleModel* getRoleModel() const { return m_roleModel.get(); }
    PermissionCache* getPermissionCache() const { return m_permissionCache.get(); }

    // --- Projects, users, groups and roles, as the logged-in user ---
    bool hasProjectVariantForClientProject(const QString& clientProjectId);
    ProjectCreationResult createProject(basic::ErrorCode& result, const QString& clientProjectId,
        const QString& name, const QString& info, const QUuid& scopeRecId = QUuid());
    QUuid createProjectVariant(basic::ErrorCode& result, const ProjectVariantData& data);
    void deleteProject(basic::ErrorCode& result, const QUuid& projectRecId);
    void deleteProjectVariant(basic::ErrorCode& result, const QUuid& variantRecId);
    void updateProject(basic::ErrorCode& result, const QUuid& projectRecId, const QString& name,
        const QString& info);
    void updateProjectVariant(
        basic::ErrorCode& result, const QUuid& variantRecId, const ProjectVariantData& data);
    QUuid createUser(basic::ErrorCode& result, const UserData& data);
    // Administrators only.
    QUuid createUser(basic::ErrorCode& result, const UserData& data, const QUuid& scopeRecId);
    void deleteUser(basic::ErrorCode& result, const QUuid& userRecId);
    void updateUser(basic::ErrorCode& result, const UserData& data);
    QUuid createGroup(
        basic::ErrorCode& result, const GroupData& data, const QUuid& scopeRecId = QUuid());
    void deleteGroup(basic::ErrorCode& result, const QUuid& groupRecId);
    void updateGroup(basic::ErrorCode& result, const GroupData& data);
    void addUserToGroup(basic::ErrorCode& result, const QUuid& userRecId, const QUuid& groupRecId);
    void removeUserFromGroup(
        basic::ErrorCode& result, const QUuid& userRecId, const QUuid& groupRecId);
    QUuid createRole(basic::ErrorCode& result, const RoleData& data);
    // Administrators only.
    QUuid createRole(basic::ErrorCode& result, const RoleData& data, const QUuid& scopeRecId);
    void deleteRole(basic::ErrorCode& result, const QUuid& roleRecId);
    void updateRole(basic::ErrorCode& result, const RoleData& data);
    void addUserRole(basic::ErrorCode& result, const QUuid& userRecId, const QUuid& roleRecId,
        const QUuid& variantRecId);
    void removeUserRole(basic::ErrorCode& result, const QUuid& userRecId, const QUuid& roleRecId,
        const QUuid& variantRecId);

    // --- The caches of the active variant ---
    // Reads the property types of the variant's scope (with what the variant gives them) and
    // the variant's property values. Code 1; below 1 when a read failed (the caches are then
    // as they were).
    void buildProjectVariantCache(basic::ErrorCode& result);

    // --- Property values of the active variant ---
    PropertyValueHash& getPropertyHash() { return propertyHash; }
    // Inserts the value's zrtProperty row: code 1 and the entry stored and unchanged; -1 for
    // a read-only or closed database, an unknown type, a value the column cannot hold or a
    // failed statement; -5 for a missing entry, an invalid value or an empty key; -6 without
    // a user or a variant.
    void insertCustomProperty(
        basic::ErrorCode& result, PropertyValueEntry* entry, const QString& objectId);
    // Updates the value's row, with the codes of the insert. A row that no longer exists
    // (removed by another client) is not written: -1 with the reason, the entry still changed;
    // nor is a row another user changed since this client read it: -6 naming that user.
    void updateCustomProperty(
        basic::ErrorCode& result, PropertyValueEntry* entry, const QString& objectId);
    // Inserts the rows of new values of one type in one statement, with the checks and codes
    // of insertCustomProperty; the batch is emptied when written.
    void insertCustomProperties(
        basic::ErrorCode& result, QList<QPair<PropertyValueEntry*, QString>>& batch);
    // Updates the rows of stored values of one type with the checks and codes of
    // updateCustomProperty, the rows checked and held by one statement; the batch is emptied
    // when written.
    void updateCustomProperties(
        basic::ErrorCode& result, QList<QPair<PropertyValueEntry*, QString>>& batch);
    // The most values one statement inserts or checks.
    static constexpr int InsertBatch = 500;
    // Replaces the hash's content by the values of the variant whose types have the origin,
    // rows marked deleted included. True with code 1; true with code 3 (the hash as it was)
    // when no type has the origin; false with -1 for a closed database or a failed read, -6
    // without a variant (the hash as it was).
    bool readPropertiesIntoHash(basic::ErrorCode& result, PropertyValueHash& hash, int origin);
    bool readCustomProperties();
    // Writes every changed value in one transaction level; the first failing value stops it
    // with that value's code and rolls the level back. Values of a type are written only when
    // the user's permission for the type (or the default property permission of his roles) is
    // at least 2, and only while the type is not removed.
    void writeAllCustomPropertiesRdbms(basic::ErrorCode& result);
    // Whether the changed values of the type may be written: -4 without the right, -6 when
    // another user removed the type, -1 for a failed look-up.
    bool mayWriteValuesOf(basic::ErrorCode& result, const QString& typeKey,
        const QHash<QString, PropertyValueEntry>& values);
    // Marks every value of the type not yet deleted deleted and changed, rebuilds the table
    // and answers how many were marked.
    int markPropertiesOfTypeDeleted(const QString& typeKey);
    // Moves the values of a renamed type to its new key; they are written as new rows of the
    // new type.
    void renamePropertyKey(const QString& oldKey, const QString& newKey);
    // The first object of the list with a live value of the type; fromLaterObject tells
    // whether it was not the first. The property stays valid until the next call.
    model::IProperty* findPropertyValue(const QList<const model::IObject*>& objects,
        bool* fromLaterObject, const QString& name, int datatype);
    // The stamps of the stored value; false when it has no row.
    bool getPropertyHistoryInfo(int typeRecId, const QString& objectId, const QString& variantRecId,
        QDateTime& createdOn, QString& createdBy, QDateTime& updatedOn, QString& updatedBy);
    void clearProjectVariantCaches(bool keepModelTable);

    // The header of one stored model: domain key, name, import options and metadata texts of
    // the model row with the record identifier that is not marked deleted. Code 1 when the row
    // was read, 0 when there is none (the texts stay as they were), -1 for an empty record
    // identifier, a closed database ("Database not open.") or a failed query.
    void getModelInfo(basic::ErrorCode& result, const QString& modelRecId, QString& domainRecId,
        QString& name, QString& importOptions, QString& metaData);
    // The record identifier of the stored model with the identifier. The server database gives
    // no model records yet: a negative code with the reason and an empty identifier.
    QString getModelRecord(basic::ErrorCode& result, const QString& modelId);
    // Storing a model of the resources domain. The server database stores no such models yet:
    // the code stays as the caller preset it, so that a preset 0 counts as not stored.
    virtual void writeModelToDatabase(
        basic::ErrorCode& result, model::IModel* model, const QString& text);

    // The take-off catalogue of the project and where the project lies. The server keeps no
    // catalogue record: code 3 (nothing stored) while open, -1 when closed.
    void writeCatalogIdentifier(basic::ErrorCode& result, const QString& catalogueKey,
        const QString& licenseeKey, const QString& organizationKey, int catalogueType,
        const QString& location);

    // --- Writing the project ---
    // Opens the transaction that a save of the project runs in: writes the variant's project
    // information and location, then the collected property types and values, and reloads the
    // types; the models are written inside it. Code 1 when begun; -1 when the database is not
    // open or writable or the transaction cannot begin, -6 without a user or a variant, the
    // failure of a write otherwise (the transaction then rolled back). The third map is not
    // stored.
    void beginWritingProject(basic::ErrorCode& result, const QVariantMap& projectInfo,
        const QVariantMap& locationData, const QVariantMap& further, const QStringList& modelIds);
    // Ends that transaction: committed when the incoming code is above 0, then the variant's
    // caches are read again; else rolled back, the unsaved values kept for the next save. Code
    // above 0 when committed; -1 without a begun writing, with a closed database, after a
    // rollback or a failed commit.
    void finishWritingProject(basic::ErrorCode& result);
    bool isWritingProject() const { return m_writingProject; }
    const QStringList& getWrittenModelIds() const { return m_writtenModelIds; }
    // The server keeps no object relations: code 3, nothing read or written.
    void readRelations(basic::ErrorCode& result);
    void writeRelations(basic::ErrorCode& result);
    // The server's model table is not filled: code 0 and an empty entry, so that readers that
    // rebuild a stored model read nothing.
    QString getModelEntry(basic::ErrorCode& result, const QString& modelId);
    // The server stores no models: -1, nothing written.
    model::ePersistenceStatus writeModel(
        basic::ErrorCode& result, model::IModel* model, const QString& text);

    // --- Reads of a stored model's content; every value is bound ---
    // Appends the model's object rows in their order. Code 1, also for a model without
    // objects; -1 for a closed database or a failed query.
    void getObjectHierarchyForModel(
        const QString& modelRecId, QList<ObjectRecord>& rows, basic::ErrorCode& result);
    // One material that is not marked deleted: code 1; 3 when there is none (the record stays
    // as it was); -1 for a closed database, an empty identifier or a failed query.
    void getMaterial(
        basic::ErrorCode& result, const QString& materialRecId, MaterialRecord& material);
    // The materials the representations of the model's objects use, once per use. Code 1 with
    // materials, 0 without; -1 for a closed database, an empty identifier or a failed query.
    void getMaterialsOfModel(
        basic::ErrorCode& result, const QString& modelRecId, QList<MaterialRecord>& materials);
    // The representation of the object at the level of detail (a negative level: any). A
    // record kept by getRepresentationsOfModel is handed out once, without a query. Null with
    // code 3 when there is none, -1 for a closed database or a failed query.
    GeoObjectRecordPtr getRepresentationsOfObject(
        basic::ErrorCode& result, const QString& objectRecId, int levelOfDetail);
    // Keeps the representations of all the model's objects at the level of detail for
    // getRepresentationsOfObject, in place of what was kept before. A failed query keeps it.
    void getRepresentationsOfModel(const QString& modelRecId, int levelOfDetail);
    // The property records of a property set (JSON text keyed by property type record
    // identifiers), in key order, with the name, datatype and unit of the type; keys of types
    // the database does not hold, and an invalid text, give none. The types are read once per
    // connection.
    QList<model::zriPropertyData> parsePropertySet(const QString& propertySet);
    // --- Project database ---
    // A new type of the variant in the current user's scope; -6 without a user.
    void createPropertyType(basic::ErrorCode& result, const QString& name, int dataType,
        const QString& unit, int domainMask, bool inheritable) override;
    void writePropertyValues(basic::ErrorCode& result, const QStringList& objectIds,
        const QString& name, int dataType, int domain, const QVariant& value, bool create,
        const QString& unit, bool inheritable) override;
    // Adds the provider's types of the domain.
    void addPropertyTypesOfDomain(int domain, QSet<model::PropertyTypeKey>& types) override;
    bool hasCheckInOutFeature() override { return false; }
    model::IPropertyProvider* getPropertyProvider() override { return this; }

    // --- Provider ---
    QString getProviderName() const override { return QStringLiteral("Database (RDBMS)"); }
    // The live value of the node's object, or with inherited set of its nearest parent that has
    // one (second colour blue on the object, dark green on a parent); null when closed or the
    // type is unknown or deleted. The value stays valid until the next call.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // The live types whose domains hold every bit of the mask (all for DomainAll), registered
    // in the application's registry.
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    // The domains of the variant's types; 0 when closed.
    int getDomainMask() const override;
    int getSupportedDomainMask() const override { return SupportedDomains; }
    // 0 when the type is not the server's or lies in none of the domains; 1 when removed; -1
    // when the removal failed, or with the reason when the mask covers only some of the
    // type's domains (a type is never deleted for some of its domains only).
    int deletePropertyType(basic::ErrorCode& error, const model::PropertyTypeKey& key,
        int domainMask, int& deletedCount) override;
    void registerDefaultPropertyTypes() override { }
    // Reloads types and values and rebuilds the table, at most once in 500 ms.
    void onUpdateFinished() override;
    // The time of the last reload of onUpdateFinished, process-wide; invalid before the first.
    static QDateTime& lastUpdateReload();
    // The live types of the domains under which the object has an entry, also a deleted one.
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;

    void setProgress(basic::IProgress* progress) override;
    basic::IProgress* popProgress() override;

signals:
    // Login and logout.
    void sigCurrentUserChanged();
    // The connection to the server was lost and has been made again; the text tells the user.
    void sigConnectionRestored(const QString& text);

public slots:
    // Closes the open database: the connection is committed, closed and removed, and the
    // connection data is cleared. The code says why: 1 or more a normal close, 0 or less a
    // close because of an error. Nothing happens when the database is not open.
    void closeDB(int code) override;

public:
    using model::BaseDbModel::closeDB;

private:
    // Every domain but the quantity take-off.
    static constexpr int SupportedDomains = 1983;

    static GeoObjectRecordPtr readGeoObject(const QSqlQuery& query, int first);
    bool keepAccounts(const std::function<bool(ServerAccounts&)>& work);
    // Why the server refused the user's own account, where the login says more than that the
    // password was wrong: its administrator's limit of wrong passwords blocked the account,
    // or the wrong password was answered after the delay of many from this address.
    enum class OwnAccountRefusal { None, Blocked, Delayed, Unreachable, TooShort };
    // The answer to a right password that is too short.
    static basic::ErrorCode newPasswordNeeded();
    // The login, with the new password of a user whose password is too short, when given.
    void logIn(basic::ErrorCode& result, const QString& userId, const QString& password,
        const QString& newPassword);
    // Moves the model's connection to the user's own server account when the server takes
    // his password for it: from then on the server checks what he does.
    bool connectAsOwnAccount(const QUuid& userRecId, const QString& userId, const QString& password,
        const QString& newPassword, OwnAccountRefusal& refusal);
    // The procedures that keep the users' server accounts, when the opening login may install
    // them and the database has older ones.
    // What a user is told when the database's accounts are not installed yet.
    static QString noAccountsText();
    // What a user is told when the server could not be reached during his login.
    static QString unreachableLoginText();
    void installAccounts();
    // Back to the connection the database was opened with.
    void leaveOwnAccount();
    // Statements, transactions and schema begin anew on the model's connection.
    void restartOnConnection();
    // The program's own check, for a user who has no server account yet.
    bool matchesStoredPassword(const QUuid& userRecId, const QString& password);
    void setSessionOptions();
    // Notes the live sessions on the server, which also keeps their connection alive.
    void beat();
    void checkConnection();
    static QString ownConnectionName();
    void finishSessions();
    // Commits and closes the connection when it is open.
    void disconnectDatabase();
    // Removes the named connection and forgets its name.
    void removeConnection();
    // After a failed write: types and values as the database holds them, the table rebuilt.
    void reloadAfterFailedWrite();
    // The value and formula columns of the entry's value for its type; false, with the reason
    // logged and in result, for a value that the type cannot store.
    bool columnValuesOf(const PropertyValueEntry* entry, const PropertyTypeEntry* type,
        std::pair<QVariant, QVariant>& columns, basic::ErrorCode& result);

    bool m_readOnly = false;
    // Opened on the login account: the tables are checked on the first user's own account.
    bool m_tablesUnchecked = false;
    bool m_busy = false;
    QTimer m_heartbeat;
    QElapsedTimer m_connectionChecked;
    bool m_immediateUpdate = true;
    LogRDBMS m_log;
    std::unique_ptr<TransactionHandler> m_transactionHandler;
    std::unique_ptr<Schema> m_schema;
    std::unique_ptr<UserModel> m_userModel;
    std::unique_ptr<ProjectModel> m_projectModel;
    std::unique_ptr<GroupModel> m_groupModel;
    std::unique_ptr<RoleModel> m_roleModel;
    std::unique_ptr<PermissionCache> m_permissionCache;
    std::vector<std::unique_ptr<Session>> m_sessions;
    // Model ID to its entry, of the active variant and as it was when writing began.
    QHash<QString, QString> m_modelTable;
    QHash<QString, QString> m_previousModelTable;

    // Object record identifier to its representation, filled by getRepresentationsOfModel.
    QHash<QString, GeoObjectRecordPtr> m_representationCache;
    // Property type record identifier to the type's name, datatype text and unit.
    struct ParsedPropertyType
    {
        QString name;
        QString dataType;
        QString unit;
    };
    QHash<qint64, ParsedPropertyType> m_propertyTypes;
    bool m_propertyTypesRead = false;
    bool m_writingProject = false;
    QStringList m_writtenModelIds;
    // Owned as child.
    PropertyTypeModel* m_propertyTypeModel = nullptr;
    PropertyValueHash propertyHash;
    // A value written inside the running transaction, and whether it was stored before.
    struct WrittenValue
    {
        QString typeKey;
        QString objectId;
        bool wasInDatabase;
        StoredRowState wasStored;
    };
    QList<WrittenValue> m_writtenInTransaction;
    QList<PropertyRow> m_rows;
    // The statements of preparedQuery by their text, of the open connection.
    QHash<QString, QSqlQuery> m_preparedQueries;
    // The value getProperty answered last.
    std::unique_ptr<model::IProperty> m_lastProperty;
};

} // namespace domainRdbms
