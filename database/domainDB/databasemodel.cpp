/*
 * Opens, closes and queries the property database through Qt's named SQL connections, for SQLite,
 * MS Access and SQL Server. An open picks the helper of the database type, which registers a
 * connection and writes its name into the connection record; the schema update, the type model and
 * the notifications follow only after success. Later calls find the connection again by that name,
 * so the record must stay as it is while the database is open. Closing runs the other way: setting
 * row, commit, close, reset of models and maps, and only then the removal of connection and
 * record. The look-ups fill hash maps that last until a reset.
 */
#include "databasemodel.h"

#include "propertyschema.h"

#include <db/sqlhelpers.h>

#include <model/domainmask.h>
#include <model/globalproject.h>
#include <model/project.h>
#include <model/propertyprovider.h>

#include <basic/filenumbers.h>
#include <basic/messageservice.h>
#include <basic/textutils.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace domainDB {

namespace {

using db::ConnectionData;

const QString AccessDriver
    = QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};FIL={MS Access};DBQ=");
const QString AccessDriverOld
    = QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};FIL={MS Access};DBQ=");
// Shared by the reading and the writing of the setting, so that both look for the same row.
const QString ImmediateUpdateSelect
    = QStringLiteral("SELECT sValue FROM ConfigurationData WHERE Attribute = 'imUpdate' ");

// Shared by all models of the process and only counted up, so each open gets a connection name of
// its own, such as sqliteDB0 and then sqliteDB1. addDatabase with a name in use would replace the
// connection registered under it.
int sqliteCounter = 0;
int accessCounter = 0;
int remoteAccessCounter = 0;

// Both settings belong to the connection and not to the file, so every newly opened connection
// needs them again. Their results are not looked at: without them the database works the same,
// only with other memory use.
void runSqlitePragmas(QSqlDatabase connection)
{
    QSqlQuery query(connection);
    query.exec(QStringLiteral("PRAGMA cache_size = 65536"));
    query.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
}

// Opens the SQLite file and reads its schema, since SQLite opens any file lazily and only the
// first statement tells whether it is a database at all. A file of another kind leaves the
// connection closed; error takes the driver's text.
bool openSqliteFile(QSqlDatabase& connection, QString& error)
{
    if (!connection.open()) {
        error = connection.lastError().text();
        return false;
    }
    {
        // The inner block destroys the query before the close below, since a statement still alive
        // would keep hold of the connection.
        QSqlQuery query(connection);
        if (query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            runSqlitePragmas(connection);
            return true;
        }
        error = query.lastError().text();
    }
    connection.close();
    return false;
}

// Opens an Access file with the current driver string, then with the older one.
bool openAccessFile(QSqlDatabase& connection, const QString& fileName)
{
    // The path becomes one attribute of an ODBC connection string, in which a semicolon ends an
    // attribute, so it goes in through odbcAttributeValue and not as it is.
    const QString file = db::odbcAttributeValue(fileName);
    connection.setDatabaseName(AccessDriver + file);
    if (connection.open())
        return true;
    // When this attempt fails too, the connection's last error is that of the older driver string,
    // and openAccess reports that one.
    connection.setDatabaseName(AccessDriverOld + file);
    return connection.open();
}

} // namespace

// The clock is the system time in milliseconds until setClock replaces it; the miss counting and
// the reset pause read it through m_now.
DataBaseModel::DataBaseModel(model::IGlobalProject* globalProject, QObject* parent)
    : model::BaseDbModel(globalProject, parent)
    , m_now(&QDateTime::currentMSecsSinceEpoch)
{
    // The three signals can stand in one list only because they have the same signature; one with
    // other parameters needs a connect of its own.
    for (auto signal : {&DataBasePropertyTypeModel::propertyTypeCreated,
             &DataBasePropertyTypeModel::propertyTypeDeleted,
             &DataBasePropertyTypeModel::propertyTypeNameChanged})
        connect(&m_propertyTypeModel, signal, this, &DataBaseModel::onAvailablePropertiesChanged);
    connect(&m_propertyGroupModel, &DataBasePropertyGroupModel::groupActivationChanged, this,
        &DataBaseModel::groupActivationChanged);
}

// Closing has to happen here and not in a base destructor: it clears the type and group models and
// the maps, which are members of this class and are gone by then. The argument has no effect.
DataBaseModel::~DataBaseModel()
{
    closeDB(1);
}

// Gives an invalid database object while no name is recorded. The false keeps Qt from opening a
// closed connection on look-up; without it, isOpen would itself reopen what it is asked about.
QSqlDatabase DataBaseModel::connection() const
{
    const QString& name = getConnectionData().ConnectionName;
    return name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name, false);
}

bool DataBaseModel::isOpen() const
{
    const QSqlDatabase database = connection();
    return database.isValid() && database.isOpen();
}

// The two models run their statements by connection name, so they must get each new name, and the
// empty one when the database is removed.
void DataBaseModel::setModelConnectionNames(const QString& name)
{
    m_propertyTypeModel.setConnectionName(name);
    m_propertyGroupModel.setConnectionName(name);
}

void DataBaseModel::openDB(basic::ErrorCode& result, db::ConnectionData connection, bool)
{
    result.reset();
    // An open database stays as it is: the record must not replace the one that names its
    // connection.
    if (isOpen()) {
        result.code = 2;
        return;
    }
    connectionData() = connection;
    // With createMissing false, an existing SQLite file without tables and a missing SQL Server
    // database are refused. A SQLite path with no file behind it is still accepted and becomes a
    // new database.
    openDatabase(result, connection, false);
    if (result.code == 1)
        readImmediateUpdate();
}

// The helpers report through result.code, where 1 is success, and put the connection name into the
// model's own record. A call while a database is open changes nothing but the result.
void DataBaseModel::openDatabase(
    basic::ErrorCode& result, db::ConnectionData connection, bool createMissing)
{
    if (isOpen()) {
        result.code = 2;
        return;
    }
    result.reset();
    connectionData() = connection;
    switch (connection.DbType) {
    case ConnectionData::DbTypeSqlite:
        basic::traceMessage(QStringLiteral("OPEN SQLITE"));
        openSqlite(result, createMissing);
        break;
    case ConnectionData::DbTypeAccess:
        basic::traceMessage(QStringLiteral("OPEN ACCESS"));
        openAccess(result);
        break;
    case ConnectionData::DbTypeSqlServer:
        basic::traceMessage(QStringLiteral("OPEN MSSQL"));
        openSqlServer(result, createMissing);
        break;
    default:
        // This return skips the error message and sigDBError, so here the caller learns of the
        // failure from the result alone.
        result.code = -10;
        result.text = tr("unsupported DB type [%1]").arg(connection.DbType);
        return;
    }
    basic::traceMessage(QStringLiteral("errCode = %1").arg(result.code));
    // The name for messages: the file name, or for a server the database with its server, as in
    // "Props [SRV1]".
    const QString name = connection.DbType == ConnectionData::DbTypeSqlServer
        ? connection.DbName + QStringLiteral(" [") + connection.ServerName + QLatin1Char(']')
        : connection.FileName;
    if (result.code < 1) {
        progressError(tr("Could not open database %1.").arg(name));
        emit sigDBError(-1);
        return;
    }
    // The model's record is passed and not the parameter: the helper wrote the connection name
    // into the record, while the parameter is the caller's copy without it. The schema comes first
    // because the type model reads its tables two lines below.
    updateTableStructure(getConnectionData());
    forgetObjectTypes();
    m_propertyTypeModel.updateFromDataBase(false);
    // Sent only after the type model is loaded, so that listeners find the types of the new
    // database.
    emit sigDBOpened();
    notifyTypesAndValues();
    progressMessage(tr("Database %1 opened.").arg(name));
}

void DataBaseModel::notifyTypesAndValues()
{
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    notifyPropConsumersPropertyValuesChanged(
        model::nextPropertyValuesChangeNumber(), QList<model::IObject*>());
}

// Whether the file existed has to be found out before the open, since SQLite creates a missing
// file and the two cases could then no longer be told apart.
void DataBaseModel::openSqlite(basic::ErrorCode& result, bool createMissing)
{
    ConnectionData& data = connectionData();
    data.ConnectionName = QStringLiteral("sqliteDB") + QString::number(sqliteCounter++);
    // A path without a file names a new database, which the tables are made for.
    const bool existed = QFileInfo::exists(data.FileName);
    QSqlDatabase database
        = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), data.ConnectionName);
    database.setDatabaseName(data.FileName);
    QString error;
    if (!openSqliteFile(database, error)) {
        result.code = -1;
        result.text = tr("Could not open database.\n[%1]").arg(error);
        return;
    }
    // The tables of the property database are written only into a database that is one
    // already, or into an empty one the caller asked to have made one; never among the
    // tables of another program.
    const QStringList tables = database.tables(QSql::Tables);
    // A PropertyTypes table is proof enough, whatever tables stand beside it; without one, every
    // table must belong to the property database. Letter case is ignored, as SQLite does for table
    // names.
    const bool propertyDatabase = !tables.isEmpty()
        && (tables.contains(QStringLiteral("PropertyTypes"), Qt::CaseInsensitive)
            || holdsOnlyPropertyTables(tables));
    // A file with only a table Customers is refused even with createMissing. An existing file
    // without tables is refused unless createMissing is set. A file that was missing before the
    // open passes either way.
    if (!propertyDatabase && (!tables.isEmpty() || (existed && !createMissing))) {
        database.close();
        result.code = -1;
        result.text = tr("Could not open database.\n[%1]")
                          .arg(tr("The file %1 is not a property database.").arg(data.FileName));
        return;
    }
    // Reached only by an accepted file, so the type and group models are not pointed at a refused
    // one.
    setModelConnectionNames(data.ConnectionName);
    result.code = 1;
}

void DataBaseModel::openAccess(basic::ErrorCode& result)
{
    ConnectionData& data = connectionData();
    data.ConnectionName = QStringLiteral("selections") + QString::number(accessCounter++);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), data.ConnectionName);
    if (!openAccessFile(database, data.FileName)) {
        result.code = -1;
        result.text = tr("Could not open database.\nConnect string not valid\n[%1]")
                          .arg(database.lastError().text());
        return;
    }
    setModelConnectionNames(data.ConnectionName);
    result.code = 1;
}

void DataBaseModel::openSqlServer(basic::ErrorCode& result, bool createMissing)
{
    ConnectionData& data = connectionData();
    const bool withPassword = data.AuthenticationMode == ConnectionData::AuthenticationPassword;
    // Without a user name or password no connection is tried or registered, and the result keeps
    // the value it had on entry.
    if (withPassword && (data.DbUserName.isEmpty() || data.DbPassword.isEmpty()))
        return;
    progressMessage(tr("Connecting to [%1] at SQL Server [%2]").arg(data.DbName, data.ServerName));
    data.ConnectionName = QStringLiteral("mssqlDB");
    {
        // The handle lives in a block of its own because removeDatabase below must not run while a
        // QSqlDatabase object still refers to the connection.
        QSqlDatabase database
            = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), data.ConnectionName);
        // The string names the server but no database. The database is chosen afterwards with USE,
        // which leaves room to create a missing one over the same connection.
        QString text = QStringLiteral("DRIVER={SQL Server};Server=")
            + db::odbcAttributeValue(data.ServerName) + QLatin1Char(';');
        if (data.AuthenticationMode == ConnectionData::AuthenticationTrusted) {
            text += QStringLiteral("Trusted_Connection=yes;");
        } else {
            db::setOdbcLogin(database, data.DbUserName, data.DbPassword);
        }
        database.setDatabaseName(text);
        if (!database.open()) {
            result.code = -1;
            result.text = database.lastError().text();
        }
    }
    if (result.code == -1) {
        QSqlDatabase::removeDatabase(data.ConnectionName);
        progressMessage(tr("Could not connect to SQL Server [%1]").arg(data.ServerName));
        return;
    }
    QSqlDatabase database = QSqlDatabase::database(data.ConnectionName, false);
    // A database name cannot be bound as a parameter in USE or CREATE DATABASE, so it is put into
    // the text as a quoted identifier.
    const QString quotedName = db::quoteIdentifier(data.DbName, data.DbType);
    QSqlQuery query(database);
    bool selected = query.exec(QStringLiteral("USE ") + quotedName);
    // CREATE DATABASE does not switch the connection to the new database, hence the second USE. If
    // either statement fails, the whole selection counts as failed.
    if (!selected && createMissing)
        selected = query.exec(QStringLiteral("CREATE DATABASE ") + quotedName)
            && query.exec(QStringLiteral("USE ") + quotedName);
    result.code = selected ? 1 : -1;
    if (!selected) {
        // A connection without its database is of no use: left open it would pass for the
        // model's open database, and the setting row would be written into the server's
        // default database on closing.
        result.text = query.lastError().text();
        // The order matters: the error text is already copied, then the query, the open connection
        // and the handle are given up one after the other, so that nothing refers to the
        // connection when it is removed.
        query = QSqlQuery();
        database.close();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(data.ConnectionName);
        return;
    }
    setModelConnectionNames(data.ConnectionName);
    progressMessage(tr("Connected to SQL Server."));
}

// Takes the database type from the model's own record, as local copy and project database are of
// the same kind. SQL Server falls into the default branch and gives an empty name.
QString DataBaseModel::openRemoteDB()
{
    switch (getConnectionData().DbType) {
    case ConnectionData::DbTypeSqlite: {
        // Opening a missing file would create an empty project database.
        if (!QFileInfo(m_projectDbFileName).isFile())
            return QString();
        // The name is fixed, so the caller has to remove this connection before asking for another
        // one; a second addDatabase would replace the first.
        const QString name = QStringLiteral("remoteSqliteDB");
        bool opened = false;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(m_projectDbFileName);
            QString error;
            opened = openSqliteFile(database, error);
        }
        if (!opened)
            QSqlDatabase::removeDatabase(name);
        return opened ? name : QString();
    }
    case ConnectionData::DbTypeAccess: {
        const QString name = QStringLiteral("remoteAccDB") + QString::number(remoteAccessCounter++);
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        return openAccessFile(database, m_projectDbFileName) ? name : QString();
    }
    default:
        return QString();
    }
}

// The script cursor goes first because it holds a statement on the connection. removeDatabase runs
// even when closeConnection finds nothing open, so the record of a failed open is cleared as well.
// The argument is ignored.
void DataBaseModel::closeDB(int)
{
    endQueryExec();
    closeConnection();
    removeDatabase();
}

void DataBaseModel::closeConnection()
{
    const QString& name = getConnectionData().ConnectionName;
    // The record can hold the name of a connection that is no longer registered, for instance
    // after a failed SQL Server open, which removes the connection but keeps the name.
    if (name.isEmpty() || !QSqlDatabase::contains(name)) {
        basic::traceMessage(QStringLiteral("closeDB: no connection"));
        return;
    }
    // Closing ends a transaction that a caller left open (the commit below): the next database
    // starts without one.
    m_transactionDepth = 0;
    // Value notifications held back for a commit of the caller would otherwise reach the consumers
    // of the next database.
    clearPendingNotifications();
    if (!isOpen())
        return;
    // Must come while the connection is open and before the commit, which then also keeps this row
    // if a transaction was left open.
    writeImmediateUpdate();
    {
        QSqlDatabase database = connection();
        database.commit();
        database.close();
    }
    setDatabaseFileName(QString());
    m_projectDbFileName.clear();
    m_localCopyFileName.clear();
    // Runs after the close, so consumers notified by the reset find no open database to ask.
    resetModel();
    progressMessage(tr("Disconnected from database."));
    // Pending events are handled here, so slots of other objects can run in the middle of closeDB,
    // when the database is closed but its record still stands.
    QCoreApplication::processEvents();
}

void DataBaseModel::removeDatabase()
{
    const QString name = getConnectionData().ConnectionName;
    if (name.isEmpty())
        return;
    // An Access connection is closed by now but stays registered; the next open takes a new number
    // and does not meet it.
    if (getConnectionData().DbType != ConnectionData::DbTypeAccess)
        QSqlDatabase::removeDatabase(name);
    setModelConnectionNames(QString());
    // From here on the name is empty and isOpen answers false, which is why sigDBRemoved follows
    // only afterwards.
    connectionData().clear();
    progressMessage(tr("Database removed."));
    emit sigDBRemoved();
    QCoreApplication::processEvents();
}

// Rows, cached row count, models and maps are emptied between the begin and end of one model
// reset, so that views do not read a half-cleared table.
void DataBaseModel::resetModel()
{
    beginResetModel();
    endQueryExec();
    setCachedRowCount(0);
    m_items.clear();
    m_propertyTypeModel.clear();
    m_propertyGroupModel.clear();
    m_objectIndexById.clear();
    m_propertyTypeIdByKey.clear();
    m_objectIndexMapLoaded = false;
    clearAllCaches();
    forgetObjectTypes();
    // The qualified call goes to the base version and passes over the override of this class.
    model::BaseDbModel::notifyPropConsumersAvailablePropertiesChanged(
        model::nextAvailablePropertiesChangeNumber());
    notifyPropConsumersPropertyValuesChanged(
        model::nextPropertyValuesChangeNumber(), QList<model::IObject*>());
    endResetModel();
}

// A missing row or a failed statement leaves the current setting as it is.
void DataBaseModel::readImmediateUpdate()
{
    QSqlQuery query(connection());
    if (query.exec(ImmediateUpdateSelect) && query.next())
        setImmediateUpdate(basic::toBool(query.value(0).toString()));
}

void DataBaseModel::writeImmediateUpdate()
{
    QSqlDatabase database = connection();
    QSqlQuery query(database);
    const bool exists = query.exec(ImmediateUpdateSelect) && query.next();
    // Ends the reading statement before the write, since an unfinished SELECT can hold a lock on
    // its table.
    query.finish();
    const QString value = basic::boolToString(isImmediateUpdate());
    if (exists) {
        query.exec(QStringLiteral("UPDATE ConfigurationData SET sValue = '%1' WHERE Attribute = "
                                  "'imUpdate'")
                       .arg(value));
    } else {
        // Used when no row was found, which includes a failed SELECT; the result is not checked.
        query.exec(QStringLiteral("INSERT INTO ConfigurationData ( Id, Attribute, sValue ) VALUES "
                                  "( 1, 'imUpdate', '%1' )")
                       .arg(value));
    }
}

void DataBaseModel::updateTableStructure(const db::ConnectionData& connection)
{
    updatePropertySchema(
        QSqlDatabase::database(connection.ConnectionName, false), getConnectionData().DbType);
}

void DataBaseModel::updateDatabaseStructure(
    basic::ErrorCode& result, const db::ConnectionData& connection)
{
    QString error;
    result = updatePropertySchema(QSqlDatabase::database(connection.ConnectionName, false),
                 getConnectionData().DbType, &error)
        ? basic::ErrorCode(1, QString())
        : basic::ErrorCode(-1, error);
}

// Works on the handle it is given, not on a name from a record; the progress object is not used.
void DataBaseModel::updateTableStructure(
    basic::ErrorCode& result, QSqlDatabase& connection, basic::IProgress*)
{
    QString error;
    result = updatePropertySchema(connection, getConnectionData().DbType, &error)
        ? basic::ErrorCode(1, QString())
        : basic::ErrorCode(-1, error);
}

bool DataBaseModel::isPropertyDatabase(const QSqlDatabase& connection) const
{
    return connection.isOpen()
        && connection.tables().contains(QStringLiteral("PropertyTypes"), Qt::CaseInsensitive);
}

// An identifier without a row is remembered as -1, so code that inserts a row must also enter it
// into the map or the object stays unknown until a reset. With rows 7 and 12 for one identifier
// the answer is 7.
int DataBaseModel::getObjectIndex(const QString& objectId)
{
    const auto found = m_objectIndexById.constFind(objectId);
    if (found != m_objectIndexById.cend())
        return found.value();
    QSqlQuery query(connection());
    query.prepare(
        QStringLiteral("SELECT ObjIndex FROM ObjID_ObjIndex WHERE ObjID = :id ORDER BY ObjIndex"));
    query.bindValue(QStringLiteral(":id"), objectId);
    // A failed statement is not remembered, so the next call asks again.
    if (!query.exec())
        return -1;
    const int index = query.next() ? basic::plainInteger(query.value(0)) : -1;
    m_objectIndexById.insert(objectId, index);
    return index;
}

void DataBaseModel::loadObjectIndexMap()
{
    // Loads once until a reset clears the flag.
    if (m_objectIndexMapLoaded || !isOpen())
        return;
    m_objectIndexById.clear();
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    // An identifier with several rows (written by older versions) has its lowest index, as in
    // getObjectIndex.
    if (!query.exec(QStringLiteral("SELECT ObjID, ObjIndex FROM ObjID_ObjIndex ORDER BY ObjIndex")))
        return;
    int rows = 0;
    while (query.next()) {
        // The count grows at the end of the loop, so 250 rows give messages at 100 and 200.
        if (rows > 0 && rows % 100 == 0)
            progressMessage(tr("Get object index %1").arg(rows));
        const QString id = query.value(0).toString();
        // The rows arrive by rising index, so keeping the first one keeps the lowest.
        if (!m_objectIndexById.contains(id))
            m_objectIndexById.insert(id, basic::plainInteger(query.value(1)));
        ++rows;
    }
    // Clears the progress text. With exactly 100 rows the loop has shown none, hence the test for
    // more than 100.
    if (rows > 100)
        progressMessage(QString());
    // Elements of the loaded projects without a row are entered as -1, which spares getObjectIndex
    // one query for each of them.
    if (model::IGlobalProject* global = getGlobalProject()) {
        for (model::IProject* project : global->getProjects(model::DomainAll)) {
            QSet<model::Element*> elements;
            project->getAllElements(elements);
            for (const model::Element* element : qAsConst(elements))
                if (!m_objectIndexById.contains(element->getID()))
                    m_objectIndexById.insert(element->getID(), -1);
        }
    }
    // Set only at the end: after a failed statement the flag stays false and the next call tries
    // again.
    m_objectIndexMapLoaded = true;
}

int DataBaseModel::getPropertyTypeId(const model::PropertyTypeKey& key)
{
    const QString datatype = model::dataTypeToString(key.getDataType());
    // The map key is the name directly followed by the datatype text: Width with xs:int gives
    // Widthxs:int. loadPropertyTypeIds must build its keys in the same way, or its entries would
    // not be found.
    const QString keyText = key.getName() + datatype;
    const auto found = m_propertyTypeIdByKey.constFind(keyText);
    if (found != m_propertyTypeIdByKey.cend())
        return found.value();
    QSqlQuery query(connection());
    query.prepare(
        QStringLiteral("SELECT Id FROM PropertyTypes WHERE Name = :name AND Datatype = :dt"));
    query.bindValue(QStringLiteral(":name"), key.getName());
    query.bindValue(QStringLiteral(":dt"), datatype);
    // Unlike a missing object index, a missing type is not remembered, so a type created later is
    // found without a reset.
    if (!query.exec() || !query.next())
        return -1;
    const int id = basic::plainInteger(query.value(0));
    m_propertyTypeIdByKey.insert(keyText, id);
    return id;
}

// Adds to the map without clearing it; an entry with the same key is overwritten. Rows whose
// datatype is the text "deleted" are left out.
void DataBaseModel::loadPropertyTypeIds()
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT Name, Datatype, Id FROM PropertyTypes WHERE Datatype != 'deleted'")))
        return;
    while (query.next())
        m_propertyTypeIdByKey.insert(query.value(0).toString() + query.value(1).toString(),
            basic::plainInteger(query.value(2)));
}

void DataBaseModel::createPropertyType(basic::ErrorCode& result, const QString& name, int datatype,
    const QString& unitCode, int domains, bool inheritable)
{
    result = m_propertyTypeModel.addPropertyType(name, datatype, unitCode, domains, inheritable);
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
}

void DataBaseModel::writePropertyValues(basic::ErrorCode& result, const QStringList& objectIds,
    const QString& name, int dataType, int domain, const QVariant& value, bool create,
    const QString& unit, bool inheritable)
{
    result.reset();
    if (create) {
        createPropertyType(result, name, dataType, unit, domain, inheritable);
        // Only a negative code stops the call. With identifiers given, the result of the type is
        // then replaced by that of the value write; without them it is what the caller gets.
        if (result.code < 0)
            return;
    }
    // Without identifiers only the type is made.
    if (create && objectIds.isEmpty())
        return;
    // The rows are keyed by identifier: objects that are not loaded get theirs as well.
    result = setPropertyValueForIds(
        objectIds, name, dataType, domain, value, create, inheritable, unit);
}

// Adds to the caller's set without clearing it; keys already in it are not doubled.
void DataBaseModel::addPropertyTypesOfDomain(int domain, QSet<model::PropertyTypeKey>& types)
{
    for (const DataBasePropertyTypeRecord& record : m_propertyTypeModel.recordsForDomains(domain))
        types.insert(model::PropertyTypeKey(record.name, record.datatype));
}

void DataBaseModel::deletePropertyTypes(
    basic::ErrorCode& result, const QModelIndexList& indexes, uint& deleted)
{
    const bool complete = m_propertyTypeModel.deletePropertyTypes(indexes, deleted);
    model::IPropertyProvider::beginUpdate();
    model::IPropertyProvider::endUpdate();
    // Sent before completeness is judged, since an incomplete deletion may still have removed some
    // of the types.
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    result = complete ? basic::ErrorCode(1, QString())
                      : basic::ErrorCode(-1, tr("Property types could not be deleted completely."));
}

// The success of the type model is not passed on; the caller has only the count in deleted to go
// by. With notify false, telling the consumers is left to the caller.
void DataBaseModel::deleteDbPropertyType(
    const model::PropertyType& type, uint& deleted, bool notify)
{
    m_propertyTypeModel.deletePropertyTypesByKey({type.getKeyString()}, deleted);
    model::IPropertyProvider::beginUpdate();
    model::IPropertyProvider::endUpdate();
    if (notify)
        notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
}

QString DataBaseModel::getProviderName() const
{
    return QStringLiteral("Database (DB)");
}

// The operations below belong to the value, table, writing, search, backup and check-in
// services of the property database; until those stand the model answers that it holds
// nothing and changes nothing.

basic::ErrorCode DataBaseModel::addPropertyType(
    const QString& name, int dataType, const QString& unit, bool inheritable, bool notify)
{
    // The type is made for all domains the provider supports, whereas createPropertyType takes the
    // domains from its caller.
    const basic::ErrorCode result = m_propertyTypeModel.addPropertyType(
        name, dataType, unit, getSupportedDomainMask(), inheritable);
    if (notify)
        notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    return result;
}

basic::ErrorCode DataBaseModel::deletePropertyTypes(
    const QList<model::PropertyTypeKey>& keys, int& deleted)
{
    QStringList keyTexts;
    for (const model::PropertyTypeKey& key : keys)
        keyTexts.append(key.toString());
    // The type model counts in a uint while this interface hands out an int, hence the local
    // counter. An empty key list still notifies the consumers.
    uint count = 0;
    const bool complete = m_propertyTypeModel.deletePropertyTypesByKey(keyTexts, count);
    deleted = int(count);
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    return complete ? basic::ErrorCode(1, QString())
                    : basic::ErrorCode(-1, tr("Property types could not be deleted completely."));
}

} // namespace domainDB
