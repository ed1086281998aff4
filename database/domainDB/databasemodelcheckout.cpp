/*
 * Moves property editing into a local copy of the project database and merges the edits back.
 * Check-out locks the chosen property types in the project database, copies the file, opens the
 * copy in its place and locks all the other types there, so the types left unlocked in the copy
 * are the ones being edited. Check-in opens the project database beside the copy, matches objects
 * by their identifier, carries over deletions and then changed values in one transaction, and
 * switches back. Both halves rely on the file names kept in the model and on the copy's own name,
 * whose time stamp decides which rows count as edits.
 */
#include "databasemodel.h"
#include "querysteps.h"

#include <db/sqlhelpers.h>

#include <model/globalproject.h>

#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <basic/messageservice.h>
#include <basic/platform.h>

#include <basicGui/promptservice.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVector>

namespace domainDB {

namespace {

using db::ConnectionData;

// Written into the copy's name by makeLocalCopyName and parsed back by checkIn, so both must use
// the same format. Its fixed width with the largest unit first makes alphabetical order
// chronological, which findLocalCopies relies on. It contains no underscore because that character
// separates the parts of the name.
const QString CheckOutTimeFormat = QStringLiteral("yyyyMMdd-hhmmss");
// Put before the name of a copy once it is checked in. The name then no longer starts with "db_",
// so findLocalCopies passes over it.
const QString RetiredPrefix = QStringLiteral("~");

// Ties one datatype's value table to its value column and to the table that records its deletions.
// The names are joined into SQL as text, since identifiers cannot be bound as parameters.
struct ValueTable
{
    const char* table;
    const char* column;
    const char* deletedTable;
};

// The order in which check-in merges the datatypes.
const ValueTable CheckInTables[] = {{"PropertyString", "sValue", "PropertyStringDel"},
    {"PropertyDateTime", "dtValue", "PropertyDateTimeDel"},
    {"PropertyBool", "bValue", "PropertyBoolDel"},
    {"PropertyDouble", "dValue", "PropertyDoubleDel"},
    {"PropertyLong", "lValue", "PropertyLongDel"}, {"PropertyURI", "uValue", "PropertyURIDel"},
    {"PropertyDate", "dateValue", "PropertyDateDel"}};

// Gives the part of a copy's name that tells projects apart, even when two projects of the same
// name share a folder. Dropping separators, colons and spaces makes "C:\Jobs\Tower" and
// "C:/Jobs/Tower" both hash as "CJobsTower". A change to this rule would keep findLocalCopies from
// finding copies that already exist.
QString localCopyKey(const model::IGlobalProject* project)
{
    QString text = project->getProjectDirectory() + project->getProjectName();
    for (const QChar removed :
        {QLatin1Char('\\'), QLatin1Char(' '), QLatin1Char('/'), QLatin1Char(':')})
        text.remove(removed);
    return QString::number(basic::shortHash(text));
}

// Builds the list for the change record: each name gets a leading hyphen, with an HTML line break
// between entries. An empty list gives an empty string.
QString recordNames(const QList<DataBasePropertyTypeRecord>& records)
{
    QStringList names;
    for (const DataBasePropertyTypeRecord& record : records)
        names.append(QLatin1Char('-') + record.name);
    return names.join(QStringLiteral("<br/>"));
}

// The project index of the object that a row of the copy names, -1 when it has none.
int projectIndexOf(int localIndex, const DataBaseModel::ObjectIndexMapping& mapping,
    const DataBaseModel::LocalIndexTable& byLocalIndex)
{
    // The two databases number objects independently, so the row's index is first turned into the
    // object identifier and that into the project's index. For example, local 7 leads to an
    // identifier whose pair holds project index 12, and 12 is returned.
    const auto objectId = byLocalIndex.constFind(localIndex);
    if (objectId == byLocalIndex.constEnd())
        return -1;
    return mapping.value(*objectId).projectIndex;
}

// The value rows of a table by object index and type, for the given types only; each key's
// row identifiers in ascending order. False when the table cannot be read.
bool readValueRows(QSqlDatabase database, const QString& valueTable, const QSet<int>& types,
    QHash<QPair<int, int>, QVector<int>>& rows)
{
    QSqlQuery query(database);
    // The rows are walked once from start to end, so the driver need not keep them for moving
    // backwards.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT Id, ObjIndex, TypeID FROM ") + valueTable
            + QStringLiteral(" ORDER BY Id")))
        return false;
    while (query.next()) {
        const int typeId = basic::plainInteger(query.value(2));
        // Rows of other types are left out here, so the merge steps never get their row
        // identifiers and cannot change them.
        if (types.contains(typeId))
            rows[qMakePair(basic::plainInteger(query.value(1)), typeId)].append(
                basic::plainInteger(query.value(0)));
    }
    return true;
}

} // namespace

// Returns an empty string when no project is open; checkOut tests for that before it creates the
// folder.
QString DataBaseModel::getLocalCopyFolder() const
{
    const model::IGlobalProject* project = getGlobalProject();
    if (!project)
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/velmarQuon/") + project->getProjectName();
}

// Builds names such as "db_4711_20240305-142530.db": key, check-out time and the suffix of the
// open database file. The time is more than a label, since checkIn reads it back as the moment
// after which rows count as edited. Renaming a copy by hand can therefore break its check-in.
QString DataBaseModel::makeLocalCopyName(const QString& folder) const
{
    if (!getGlobalProject())
        return QString();
    return folder + QStringLiteral("/db_") + localCopyKey(getGlobalProject()) + QLatin1Char('_')
        + QDateTime::currentDateTime().toString(CheckOutTimeFormat) + QLatin1Char('.')
        + QFileInfo(getConnectionData().FileName).suffix();
}

// Finds the newest copy of the current project whose suffix is in the given list. When there is
// none, path is left as it was and false is returned. Directories are listed too, so a database
// that is stored as a folder can match.
bool DataBaseModel::findLocalCopies(QString& path, const QStringList& suffixes) const
{
    if (!getGlobalProject())
        return false;
    const QString folder = getLocalCopyFolder();
    QStringList names = QDir(folder).entryList(
        {QStringLiteral("db_") + localCopyKey(getGlobalProject()) + QStringLiteral("_*")},
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // With the same key in each name, sorting orders the copies by time stamp, and walking
    // backwards meets the newest first.
    names.sort();
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (suffixes.contains(QFileInfo(*name).suffix())) {
            path = folder + QLatin1Char('/') + *name;
            return true;
        }
    }
    return false;
}

DataBasePropertyTypeRecord DataBaseModel::getPropertyType(const QString& name, int datatype)
{
    int status = 0;
    return m_propertyTypeModel.readRecord(name, datatype, status);
}

// Resumes work on a copy that was made earlier: no file is copied and no lock is changed. The
// project file is stored in the connection data first, then the copy is opened with the same
// settings apart from file name and type. Both paths are recorded because checkIn needs the copy's
// name and finishCheckIn the project's.
void DataBaseModel::openCheckedOutCopy(
    const QString& projectDbFile, const QString& localCopyFile, int dbType)
{
    ConnectionData data = getConnectionData();
    data.FileName = projectDbFile;
    connectionData() = data;
    data.FileName = localCopyFile;
    data.setDbType(dbType);
    basic::ErrorCode result;
    openDB(result, data, false);
    m_projectDbFileName = projectDbFile;
    m_localCopyFileName = localCopyFile;
    emit sigPropertiesCheckedOut();
}

// Sets result to 1 on success, -1 when the folder cannot be made, -2 when the file cannot be
// copied, -3 when locking, unlocking or marking fails, and -4 when the copy does not open. Up to
// the switch a failure needs just the locks released; after it, abandonCheckOut must first return
// to the project database.
void DataBaseModel::checkOut(const QList<DataBasePropertyTypeRecord>& records, int& result)
{
    result = 0;
    basic::traceMessage(QStringLiteral("check out %1 properties").arg(records.size()));
    int status = 0;
    // The lock is taken in the project database before the file is copied, so other users are kept
    // off these types from the start. The copy therefore contains the same locks, which is why
    // they are released there further down.
    m_propertyTypeModel.lockPropertyTypes(records, basic::currentUserName(), status);
    if (status < 0) {
        basic::traceMessage(QStringLiteral("could not lock properties. errcode = %1").arg(status));
        result = -3;
        return;
    }
    const QString folder = getLocalCopyFolder();
    basic::traceMessage(QStringLiteral("localpath: %1").arg(folder));
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        m_propertyTypeModel.unlockPropertyTypes(records, status);
        result = -1;
        return;
    }
    const QString copy = makeLocalCopyName(folder);
    basic::traceMessage(QStringLiteral("local db: [%1]").arg(copy));
    // Path and type are held in locals because the switch replaces the connection data, and
    // abandonCheckOut needs them to get back.
    const QString projectFile = getConnectionData().FileName;
    if (!QFile::copy(projectFile, copy)) {
        m_propertyTypeModel.unlockPropertyTypes(records, status);
        result = -2;
        return;
    }
    const int dbType = getConnectionData().DbType;
    basic::ErrorCode opened;
    switchToFile(opened, copy, dbType);
    if (opened.code < 0) {
        basic::traceMessage(
            QStringLiteral("OPEN : ERROR CODE = %1 / could not open local db").arg(opened.code));
        result = -4;
        abandonCheckOut(records, projectFile, copy, dbType);
        return;
    }
    basic::traceMessage(QStringLiteral("OPEN : ERROR CODE = %1").arg(opened.code));
    m_localCopyFileName = copy;
    m_projectDbFileName = projectFile;
    notifyTypesAndValues();

    // From here on the property type model works on the copy. Types that were not checked out are
    // collected by id: with 50 types and 3 checked out, 47 go into the lock list.
    QSet<int> checkedOutIds;
    for (const DataBasePropertyTypeRecord& record : records)
        checkedOutIds.insert(record.id);
    const QList<DataBasePropertyTypeRecord> all = m_propertyTypeModel.recordsForDomains(0xffffff);
    QList<DataBasePropertyTypeRecord> lockList;
    for (const DataBasePropertyTypeRecord& record : all)
        if (!checkedOutIds.contains(record.id))
            lockList.append(record);
    basic::traceMessage(QStringLiteral("get lock list. %1 items ...").arg(all.size()));
    basic::traceMessage(QStringLiteral("lock %1 items in project DB ... ").arg(lockList.size()));
    // This releases the locks inside the copy, where the user is to edit. The locks in the project
    // database stay until finishCheckIn.
    m_propertyTypeModel.unlockPropertyTypes(records, status);
    if (status < 0) {
        basic::traceMessage(QStringLiteral("could not unlock -3 - "));
        result = -3;
        abandonCheckOut(records, projectFile, copy, dbType);
        return;
    }
    basic::traceMessage(QStringLiteral("lock local copy of DB ... "));
    // The lock owner is a fixed word, not a user name. It keeps these types out of
    // unlockedRecords, from which checkIn learns what was checked out.
    m_propertyTypeModel.lockPropertyTypes(lockList, QStringLiteral("other"), status);
    if (status < 0) {
        basic::traceMessage(QStringLiteral("could not lock local copy -3 - "));
        result = -3;
        abandonCheckOut(records, projectFile, copy, dbType);
        return;
    }
    if (!markLocalCopy()) {
        basic::traceMessage(QStringLiteral("could not mark local copy -3 - "));
        result = -3;
        abandonCheckOut(records, projectFile, copy, dbType);
        return;
    }
    basic::traceMessage(QStringLiteral("filename:        %1").arg(getConnectionData().FileName));
    basic::traceMessage(QStringLiteral("local filename:  %1").arg(m_localCopyFileName));
    basic::traceMessage(QStringLiteral("remote filename: %1").arg(m_projectDbFileName));
    result = 1;
    basic::traceMessage(QStringLiteral("OK. - "));
}

// Adds a row to the configuration table that identifies this file as a local copy. It must run
// after the switch, because it writes to whichever database is open.
bool DataBaseModel::markLocalCopy()
{
    // The marker row carries its own key: Access and SQL Server tables give none by themselves.
    QSqlDatabase database = connection();
    // A negative maximum means the key could not be determined, so nothing is written. Otherwise
    // the next number is used: a highest Id of 12 gives 13.
    const int markerId
        = db::getMaxValue(database, QStringLiteral("ConfigurationData"), QStringLiteral("Id"));
    if (markerId < 0)
        return false;
    QSqlQuery marker(database);
    marker.prepare(QStringLiteral("INSERT INTO ConfigurationData (Id, Attribute, sValue) VALUES "
                                  "(:id, 'isLocalCopy', 'yes')"));
    marker.bindValue(QStringLiteral(":id"), markerId + 1);
    return executeTraced(marker);
}

// Closes the open database and opens another file with fresh connection data, so just the file
// name and type carry over. The outcome is left in result; after a failure the former database is
// not reopened, and that is up to the caller.
void DataBaseModel::switchToFile(basic::ErrorCode& result, const QString& fileName, int dbType)
{
    closeDB(1);
    ConnectionData data;
    data.FileName = fileName;
    data.setDbType(dbType);
    openDB(result, data, false);
}

// Undoes a check-out that failed after the switch. The project database must be open again before
// the unlock, which would otherwise act on the copy. If it cannot be opened, the method stops
// there, leaving the locks and the copied file in place.
void DataBaseModel::abandonCheckOut(const QList<DataBasePropertyTypeRecord>& records,
    const QString& projectFile, const QString& copy, int dbType)
{
    basic::ErrorCode opened;
    switchToFile(opened, projectFile, dbType);
    if (opened.code < 0)
        return;
    int unlocked = 0;
    m_propertyTypeModel.unlockPropertyTypes(records, unlocked);
    // The copy is deleted last, once the switch has closed it; some platforms refuse to remove an
    // open file.
    QFile::remove(copy);
}

// Asks the user about locked types, checks out the free ones, then writes the change record and
// emits the signal. A second check-out is refused while a copy is in use, since the model keeps
// the path of a single copy.
void DataBaseModel::showCheckOutDialog(const QSet<int>& rows)
{
    if (rows.isEmpty())
        return;
    const QString title = tr("Check Out Properties");
    if (!m_localCopyFileName.isEmpty()) {
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning, title,
            tr("You are currently working on a local copy of the database.") + QLatin1Char('\n')
                + tr("Properties already have been checked out.") + QStringLiteral("\n\n")
                + tr("Please check in first."),
            QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // A set has no fixed order; sorting makes the messages and the change record follow the order
    // of the rows.
    QList<int> sortedRows = rows.values();
    std::sort(sortedRows.begin(), sortedRows.end());
    QList<DataBasePropertyTypeRecord> free;
    QList<DataBasePropertyTypeRecord> locked;
    for (int row : qAsConst(sortedRows)) {
        const DataBasePropertyTypeRecord record = m_propertyTypeModel.recordAt(row);
        (record.lockedBy.isEmpty() ? free : locked).append(record);
    }
    if (!locked.isEmpty()) {
        QString text = tr("These properties are locked by another user and cannot be checked out:")
            + QStringLiteral("\n\n");
        for (const DataBasePropertyTypeRecord& record : qAsConst(locked))
            text += QLatin1Char('\'') + record.name + QStringLiteral("', ") + tr("locked by")
                + QStringLiteral(" '") + record.lockedBy + QStringLiteral("'\n");
        text += QLatin1Char('\n');
        // With no free type the dialog offers Cancel alone, so the answer cannot be Yes and
        // checkOut is not called with an empty list.
        QMessageBox::StandardButtons buttons = QMessageBox::Cancel;
        if (!free.isEmpty()) {
            text += tr("These properties can be checked out:") + QLatin1Char('\n');
            for (const DataBasePropertyTypeRecord& record : qAsConst(free))
                text += QLatin1Char('\'') + record.name + QStringLiteral("'\n");
            text += QLatin1Char('\n') + tr("Continue?");
            buttons = QMessageBox::Yes | QMessageBox::No;
        }
        const QMessageBox::StandardButton answer = basicGui::prompts().message(nullptr,
            basicGui::IPromptService::Icon::Warning, title, text, buttons, QMessageBox::NoButton);
        if (answer != QMessageBox::Yes)
            return;
    }
    int result = 0;
    checkOut(free, result);
    if (result <= 0)
        return;
    model::appendChangeRecord(
        getGlobalProject(), tr("Properties checked out:<br/>") + recordNames(free));
    emit sigPropertiesCheckedOut();
}

void DataBaseModel::onCheckOut(const QModelIndexList& indexes)
{
    basic::traceMessage(QStringLiteral("onCheckOut: begin"));
    // A selection holds one index per cell, so three selected cells of row 4 must count as one
    // row.
    QSet<int> rows;
    for (const QModelIndex& index : indexes)
        rows.insert(index.row());
    showCheckOutDialog(rows);
    basic::traceMessage(QStringLiteral("onCheckOut: end"));
}

// Releases the locks without merging any values. It emits the same signal as a check-in, so
// listeners refresh in the same way.
void DataBaseModel::onUnlockAll()
{
    int result = 0;
    m_propertyTypeModel.unlockAll(result);
    if (result >= 0)
        emit sigPropertiesCheckedIn();
}

// Runs the check-in and reports its outcome. Any result below 1 counts as a failure, including the
// 0 that checkIn starts with.
void DataBaseModel::onCheckIn(basic::IProgress* progress)
{
    progressLine(progress, tr("Check in ..."));
    int result = 0;
    checkIn(progress, result);
    if (result < 1) {
        const QString text
            = QStringLiteral("ERROR: Could not check in data. ErrCode: %1").arg(result);
        progressLine(progress, text);
        basic::traceMessage(text);
        return;
    }
    progressLine(progress, tr("Data checked in."));
}

// Fills one half of each pair: side 0 sets the project index, any other value the local one.
// Called once per database on the same mapping, it joins them by object identifier, for example to
// project 12 and local 7. When the connection is closed or the query fails, the mapping stays
// unchanged.
void DataBaseModel::gatherObjectIndexes(
    const QString& connectionName, int side, ObjectIndexMapping& mapping)
{
    QSqlDatabase database = QSqlDatabase::database(connectionName, false);
    if (!database.isOpen())
        return;
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT ObjID, ObjIndex FROM ObjID_ObjIndex")))
        return;
    while (query.next()) {
        ObjectIndexPair& pair = mapping[query.value(0).toString()];
        (side == 0 ? pair.projectIndex : pair.localIndex) = basic::plainInteger(query.value(1));
    }
}

// Gives a project index to each object that the project database does not know yet, so that values
// of objects added in the copy have something to refer to. result becomes 1 when all inserts
// succeed, otherwise -1. It belongs inside the caller's transaction, which takes back the inserts
// made before a failure.
void DataBaseModel::createObjectIndexes(
    const QString& connectionName, ObjectIndexMapping& mapping, int& result)
{
    QSqlDatabase database = QSqlDatabase::database(connectionName, false);
    int next
        = db::getMaxValue(database, QStringLiteral("ObjID_ObjIndex"), QStringLiteral("ObjIndex"));
    result = -1;
    if (next < 0)
        return;
    // Sorted identifiers make the numbering repeatable. With a highest index of 40, new objects
    // "a" and "b" get 41 and 42, used for both Id and ObjIndex.
    QStringList objectIds = mapping.keys();
    objectIds.sort();
    QSqlQuery query(database);
    query.prepare(QStringLiteral(
        "INSERT INTO ObjID_ObjIndex (Id,ObjID,ObjIndex) VALUES ( :index, :objID, :objIndex)"));
    for (const QString& objectId : qAsConst(objectIds)) {
        ObjectIndexPair& pair = mapping[objectId];
        if (pair.projectIndex >= 0)
            continue;
        ++next;
        query.bindValue(QStringLiteral(":index"), next);
        query.bindValue(QStringLiteral(":objID"), objectId);
        query.bindValue(QStringLiteral(":objIndex"), next);
        if (!executeTraced(query))
            return;
        pair.projectIndex = next;
    }
    result = 1;
}

// For each row, first records the deletion and then removes the value, both in the project
// database. The time and user come from the copy, so the record shows who deleted the value and
// when, not who checked it in. An empty row list succeeds without writing. The caller's
// transaction keeps the two writes together.
bool DataBaseModel::moveValuesToDeleted(const QString& connectionName, const QString& valueTable,
    const QString& deletedTable, const QVariant& typeId, int objectIndex,
    const QVector<int>& rowIds, const QVariant& deleted, const QVariant& deletedBy)
{
    QSqlDatabase project = QSqlDatabase::database(connectionName, false);
    QSqlQuery insert(project);
    insert.prepare(QStringLiteral("INSERT INTO ") + deletedTable
        + QStringLiteral(" (RecIndex, TypeID, Deleted, DeletedBy, ObjIndex) VALUES (:recIndex, "
                         ":typeId, :deleted, :deletedBy, :objindex)"));
    QSqlQuery remove(project);
    remove.prepare(QStringLiteral("DELETE FROM ") + valueTable + QStringLiteral(" WHERE Id = :id"));
    for (int rowId : rowIds) {
        insert.bindValue(QStringLiteral(":recIndex"), rowId);
        insert.bindValue(QStringLiteral(":typeId"), typeId);
        insert.bindValue(QStringLiteral(":deleted"), deleted);
        insert.bindValue(QStringLiteral(":deletedBy"), deletedBy);
        insert.bindValue(QStringLiteral(":objindex"), objectIndex);
        if (!executeTraced(insert))
            return false;
        remove.bindValue(QStringLiteral(":id"), rowId);
        if (!executeTraced(remove))
            return false;
    }
    return true;
}

// Repeats in the project database the deletions made in the copy since check-out. Deletions of
// types that are not being checked in, or of objects without a project index, are skipped. Any
// failed query returns false, and checkIn then rolls back.
bool DataBaseModel::checkInDeletions(const QString& valueTable, const QString& deletedTable,
    const QString& connectionName, const QDateTime& checkOutTime, const ObjectIndexMapping& mapping,
    const LocalIndexTable& byLocalIndex, const QSet<int>& types)
{
    QSqlQuery local(connection());
    local.prepare(QStringLiteral("SELECT RecIndex, TypeID, ObjIndex, Deleted, DeletedBy FROM ")
        + deletedTable + QStringLiteral(" WHERE Deleted > :dt"));
    local.bindValue(QStringLiteral(":dt"), checkOutTime);
    if (!executeTraced(local))
        return false;
    // The project's rows are read once; each deletion then finds its rows without a scan.
    QHash<QPair<int, int>, QVector<int>> projectRows;
    if (!readValueRows(QSqlDatabase::database(connectionName, false), valueTable, types,
            projectRows))
        return false;
    while (local.next()) {
        const int typeId = basic::plainInteger(local.value(1));
        if (!types.contains(typeId))
            continue;
        const int projectIndex
            = projectIndexOf(basic::plainInteger(local.value(2)), mapping, byLocalIndex);
        if (projectIndex < 0)
            continue;
        // Taking the rows out of the table means that a second deletion of the same object and
        // type finds none left. If object 12 and type 3 hold rows 5 and 9, the first deletion
        // moves both and a later one moves nothing.
        const QVector<int> rowIds = projectRows.take(qMakePair(projectIndex, typeId));
        if (!moveValuesToDeleted(connectionName, valueTable, deletedTable, local.value(1),
                projectIndex, rowIds, local.value(3), local.value(4)))
            return false;
    }
    return true;
}

// Carries values created or updated in the copy since check-out into the project database.
// Existing rows for the same object and type are overwritten, including their created and updated
// details; otherwise a row is inserted. It must run after checkInDeletions, so that the rows read
// here no longer include the deleted ones.
bool DataBaseModel::checkInValues(const QString& valueTable, const QString& valueColumn,
    const QString& connectionName, const QDateTime& checkOutTime, const ObjectIndexMapping& mapping,
    const LocalIndexTable& byLocalIndex, const QSet<int>& types)
{
    QSqlDatabase project = QSqlDatabase::database(connectionName, false);
    // New rows are numbered on from the project's own highest Id, because the Id a row has in the
    // copy may be taken here. A negative maximum means failure.
    int nextId = db::getMaxValue(project, valueTable, QStringLiteral("Id"));
    if (nextId < 0)
        return false;
    QSqlQuery local(connection());
    local.prepare(QStringLiteral("SELECT Id, ObjIndex, TypeID, ") + valueColumn
        + QStringLiteral(", Created, CreatedBy, Updated, UpdatedBy FROM ") + valueTable
        + QStringLiteral(" WHERE Created > :dt1 OR Updated > :dt2"));
    local.bindValue(QStringLiteral(":dt1"), checkOutTime);
    local.bindValue(QStringLiteral(":dt2"), checkOutTime);
    if (!executeTraced(local))
        return false;
    // The project's rows are read once, so that each changed value finds the rows it replaces
    // without a scan of the table.
    QHash<QPair<int, int>, QVector<int>> projectRows;
    if (!readValueRows(project, valueTable, types, projectRows))
        return false;
    QSqlQuery update(project);
    update.prepare(QStringLiteral("UPDATE ") + valueTable + QStringLiteral(" SET ") + valueColumn
        + QStringLiteral(" = :value, created = :created, createdBy = :createdBy, updated = "
                         ":updated, updatedBy = :updatedBy WHERE Id = :id"));
    QSqlQuery insert(project);
    insert.prepare(QStringLiteral("INSERT INTO ") + valueTable
        + QStringLiteral(" (Id, ObjIndex, TypeID, ") + valueColumn
        + QStringLiteral(", created, createdBy, updated, updatedBy) VALUES ( :index, :objIndex, "
                         ":typeID, :value, :created, :createdBy, :updated, :updatedBy)"));
    while (local.next()) {
        const QVariant typeId = local.value(2);
        if (!types.contains(basic::plainInteger(typeId)))
            continue;
        const int projectIndex
            = projectIndexOf(basic::plainInteger(local.value(1)), mapping, byLocalIndex);
        if (projectIndex < 0)
            continue;
        // This is a reference into the hash, so the append at the end of the loop is remembered
        // for later rows. A missing key yields an empty list, which leads to the insert.
        QVector<int>& rowIds = projectRows[qMakePair(projectIndex, basic::plainInteger(typeId))];
        // Reads the current row of the local query at each call. The positions 3 to 7 follow the
        // column order of the SELECT above and must change with it.
        const auto bindValue = [&local](QSqlQuery& write) {
            write.bindValue(QStringLiteral(":value"), local.value(3));
            write.bindValue(QStringLiteral(":created"), local.value(4));
            write.bindValue(QStringLiteral(":createdBy"), local.value(5));
            write.bindValue(QStringLiteral(":updated"), local.value(6));
            write.bindValue(QStringLiteral(":updatedBy"), local.value(7));
        };
        // Every row the project holds for the object and type takes the value.
        for (int rowId : qAsConst(rowIds)) {
            update.bindValue(QStringLiteral(":id"), rowId);
            bindValue(update);
            if (!executeTraced(update))
                return false;
        }
        if (!rowIds.isEmpty())
            continue;
        insert.bindValue(QStringLiteral(":index"), ++nextId);
        insert.bindValue(QStringLiteral(":objIndex"), projectIndex);
        insert.bindValue(QStringLiteral(":typeID"), typeId);
        bindValue(insert);
        if (!executeTraced(insert))
            return false;
        // If the copy holds two changed rows for one object and type, the first inserts, say, Id
        // 101 and the second then updates 101 instead of adding a duplicate.
        rowIds.append(nextId);
    }
    return true;
}

// Sets result to -1 when no copy is in use, -2 when the project database cannot be opened and -3
// when the merge fails; finishCheckIn sets the rest. Until the merge is committed the copy stays
// the open database.
void DataBaseModel::checkIn(basic::IProgress* progress, int& result)
{
    result = 0;
    if (m_localCopyFileName.isEmpty()) {
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
            tr("Check in"), tr("This is not a local copy of the database.\nCannot Check In."),
            QMessageBox::Ok, QMessageBox::Ok);
        result = -1;
        return;
    }
    // checkOut locked all other types in the copy, so the unlocked ones are those that were
    // checked out. They must be read now, while the copy is still the open database.
    const QList<DataBasePropertyTypeRecord> checkedIn = m_propertyTypeModel.unlockedRecords();
    QSet<int> checkedInTypes;
    for (const DataBasePropertyTypeRecord& record : checkedIn)
        checkedInTypes.insert(record.id);
    basic::traceMessage(QStringLiteral("%1 unlocked props").arg(checkedIn.size()));
    const QString projectName = openRemoteDB();
    if (projectName.isEmpty()) {
        result = -2;
        basic::traceMessage(
            QStringLiteral("ERROR: %1 / %2").arg(result).arg(QLatin1String(Q_FUNC_INFO)));
        return;
    }
    bool merged = false;
    {
        // The handle lives in this inner block so that it is gone before removeDatabase is called;
        // Qt requires that no handle or query still uses a connection being removed.
        QSqlDatabase project = QSqlDatabase::database(projectName, false);
        ObjectIndexMapping mapping;
        gatherObjectIndexes(projectName, 0, mapping);
        gatherObjectIndexes(getConnectionData().ConnectionName, 1, mapping);
        // Every change of the project database is one transaction: a merge that fails half-way
        // leaves the shared database as it was and the edits in the copy.
        if (project.transaction()) {
            progressLine(progress, tr("Create object indices ..."));
            int created = 0;
            createObjectIndexes(projectName, mapping, created);
            merged = created == 1;
            // The reverse lookup, from local index to object identifier. Objects known just to the
            // project have no local index and are left out.
            LocalIndexTable byLocalIndex;
            for (auto entry = mapping.cbegin(); entry != mapping.cend(); ++entry)
                if (entry->localIndex >= 0)
                    byLocalIndex.insert(entry->localIndex, entry.key());
            // Takes the third part of the name: "db_4711_20240305-142530.db" gives
            // "20240305-142530". If it cannot be parsed, the merge is given up, because edits
            // could not be told from rows that were there before.
            const QString timeText
                = QFileInfo(m_localCopyFileName).completeBaseName().section(QLatin1Char('_'), 2, 2);
            const QDateTime checkOutTime = QDateTime::fromString(timeText, CheckOutTimeFormat);
            merged = merged && checkOutTime.isValid();
            if (merged)
                progressLine(progress, tr("Update information about deleted properties ..."));
            // Deletions of all tables go before any values. A value that was deleted and entered
            // again in the copy would otherwise be written first and then removed by its own older
            // deletion. Once merged is false, the remaining tables are skipped.
            for (const ValueTable& table : CheckInTables)
                merged = merged
                    && checkInDeletions(QLatin1String(table.table),
                        QLatin1String(table.deletedTable), projectName, checkOutTime, mapping,
                        byLocalIndex, checkedInTypes);
            if (merged)
                progressLine(progress, tr("Update properties. Please wait ..."));
            for (const ValueTable& table : CheckInTables)
                merged = merged
                    && checkInValues(QLatin1String(table.table), QLatin1String(table.column),
                        projectName, checkOutTime, mapping, byLocalIndex, checkedInTypes);
            // A commit that fails counts as a failed merge and is rolled back like one.
            merged = merged && project.commit();
            if (!merged)
                project.rollback();
        }
        project.close();
    }
    QSqlDatabase::removeDatabase(projectName);
    if (!merged) {
        result = -3;
        basic::traceMessage(
            QStringLiteral("ERROR: %1 / %2").arg(result).arg(QLatin1String(Q_FUNC_INFO)));
        return;
    }
    finishCheckIn(checkedIn, progress, result);
}

// Runs after the merge is committed, so result -4 means the values are already in the project
// database although the switch back failed. In that case the types stay locked there and the copy
// keeps its name.
void DataBaseModel::finishCheckIn(
    const QList<DataBasePropertyTypeRecord>& checkedIn, basic::IProgress* progress, int& result)
{
    progressLine(progress, tr("Switch to project database ..."));
    // Paths and type are copied before the switch, which closes the database they describe.
    const QString copy = m_localCopyFileName;
    const QString projectFile = m_projectDbFileName;
    const int dbType = getConnectionData().DbType;
    basic::ErrorCode opened;
    switchToFile(opened, projectFile, dbType);
    if (opened.code < 0) {
        result = -4;
        basic::traceMessage(
            QStringLiteral("OPEN : ERROR CODE = %1 / could not open local db").arg(opened.code));
        return;
    }
    int unlocked = 0;
    // Releases the locks that checkOut set in the project database, so it has to follow the
    // switch; before it, the call would reach the copy.
    m_propertyTypeModel.unlockPropertyTypes(checkedIn, unlocked);
    const QFileInfo copyInfo(copy);
    // The copy is kept under a new name rather than deleted: "db_4711_20240305-142530.db" becomes
    // "~db_4711_20240305-142530.db" in the same folder. The switch has closed the file by now,
    // which some platforms require for a rename.
    QFile::rename(
        copy, copyInfo.absolutePath() + QLatin1Char('/') + RetiredPrefix + copyInfo.fileName());
    model::appendChangeRecord(getGlobalProject(),
        tr("Properties checked in:") + QStringLiteral("<br/>") + recordNames(checkedIn));
    emit sigPropertiesCheckedIn();
    notifyTypesAndValues();
    result = 1;
    progressLine(progress, tr("Properties checked in."));
    basic::traceMessage(QStringLiteral("ERROR CODE: %1 / %2").arg(result).arg(opened.code));
}

} // namespace domainDB
