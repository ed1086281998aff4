/*
 * Keeps the property types of the open property database as table rows in m_items, together with a
 * set of their key texts for quick lookups. updateFromDataBase fills both and registers each
 * loaded type with model::PropertyType. Names, units, domains, locks and deletions go to the
 * database first and reach the rows after that, either through a reload or by changing the list in
 * place; resetModel or dataChanged then informs the views. Methods that need the database fetch
 * the named connection through openConnection and give up when it is not open. A deleted type
 * keeps its marked database row, while its group links and values are removed.
 */
#include "propertytypemodel.h"
#include "valuetables.h"

#include <db/sqlhelpers.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>
#include <basic/platform.h>
#include <basic/unitcatalog.h>
#include <basicGui/promptservice.h>

#include <QColor>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace domainDB {

namespace {

// readRow takes these columns by position, from 0 for Id to 7 for DisplayName, so both have to
// change together. The text stops after the table name because callers append their own WHERE
// clause.
const QString SelectColumns
    = QStringLiteral("SELECT Id, Name, UnitCode, Datatype, Locked, LockedBy, Domain, DisplayName "
                     "FROM PropertyTypes");
// Has to equal the text that deletePropertyTypesByIndex writes into Datatype, in the same letter
// case, or deleted types would come back with the next reload.
const QString Deleted = QStringLiteral("deleted");

// A row of the select statement; an empty Domain text means geometry.
DataBasePropertyTypeRecord readRow(const QSqlQuery& query)
{
    DataBasePropertyTypeRecord record;
    record.id = basic::plainInteger(query.value(0));
    record.name = query.value(1).toString();
    record.unitCode = query.value(2).toString();
    record.datatype = model::stringToDataType(query.value(3).toString());
    const QDateTime locked = query.value(4).toDateTime();
    // A null or unreadable date becomes a null QDateTime, the same value that unlocking writes.
    record.locked = locked.isValid() ? locked : QDateTime();
    record.lockedBy = query.value(5).toString();
    const QString domain = query.value(6).toString();
    record.domains = domain.isEmpty() ? model::DomainGeometry : model::domainsFromString(domain);
    return record;
}

// The warning box of a statement that could not be prepared or run, with the database's reason
// (or the driver's, when the database gave none).
void warnStatementFailed(const QString& title, const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    const QString reason = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    basicGui::warning(nullptr, title, reason);
}

// Turns the ids 3, 8 and 12 into "3, 8, 12" for an IN list, since one placeholder binds one value
// and not a list. No ids give an empty text, so callers return before they build a statement with
// an empty list.
QString joinIds(const QList<int>& ids)
{
    QStringList texts;
    for (int id : ids)
        texts.append(QString::number(id));
    return texts.join(QStringLiteral(", "));
}

} // namespace

DataBasePropertyTypeModel::DataBasePropertyTypeModel(QObject* parent)
    : basic::TableModel(parent)
    , m_columnLabels({tr("Name"), tr("Display Name"), tr("Datatype"), tr("Domain(s)"), tr("Unit"),
          tr("Locked"), tr("Locked By")})
{
}

// The false argument keeps Qt from opening a closed connection as a side effect. In every other
// case than an open connection the result is a default QSqlDatabase, whose isOpen() is false, so
// callers need that one test only.
QSqlDatabase DataBasePropertyTypeModel::openConnection() const
{
    if (m_connectionName.isEmpty())
        return QSqlDatabase();
    QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
    return connection.isValid() && connection.isOpen() ? connection : QSqlDatabase();
}

void DataBasePropertyTypeModel::swapItems(int i, int j)
{
    m_items.swapItemsAt(i, j);
}

// A negative row appends; any other value is the position to insert at. m_typeKeys is kept in step
// with m_items here, but the views are not informed, so the caller has to finish with resetModel.
void DataBasePropertyTypeModel::append(const DataBasePropertyTypeRecord& record, int row)
{
    if (row < 0)
        m_items.append(record);
    else
        m_items.insert(row, record);
    record.toPropertyType();
    m_typeKeys.insert(record.keyText());
}

// Rebuilds the rows from the database. Without keepActive every type comes back active; with it,
// only types that were active before stay so. If type 1 was active and type 2 was not, and the
// database now also holds type 3, then only type 1 is active afterwards. Records are replaced, so
// references into m_items do not survive this call.
void DataBasePropertyTypeModel::updateFromDataBase(bool keepActive)
{
    // The ids have to be collected before the list is cleared, since the switch is not read from
    // the database.
    QSet<int> activeIds;
    if (keepActive) {
        for (const DataBasePropertyTypeRecord& record : qAsConst(m_items))
            if (record.active)
                activeIds.insert(record.id);
    }
    m_items.clear();
    m_typeKeys.clear();
    QSqlDatabase connection = openConnection();
    if (connection.isOpen()) {
        QSqlQuery query(connection);
        if (query.exec(SelectColumns)) {
            while (query.next()) {
                if (query.value(3).toString() == Deleted)
                    continue;
                DataBasePropertyTypeRecord record = readRow(query);
                record.active = !keepActive || activeIds.contains(record.id);
                append(record);
                // The select statement delivers no inheritable flag, so it is taken from the
                // property type that the record resolves to and passed on to the registration.
                const model::PropertyType* registered = record.toPropertyType();
                model::PropertyType* type = model::PropertyType::registerType(record.name,
                    record.datatype, record.domains, basic::UnitCatalog::findUnit(record.unitCode),
                    registered->isInheritable(), QString());
                type->setDisplayName(record.displayName());
                if (!type->isInheritable())
                    type->setModified();
            }
        }
    }
    // Also reached when the connection is closed or the query fails; the views then show an empty
    // list.
    resetModel();
}

void DataBasePropertyTypeModel::clear()
{
    m_items.clear();
    m_typeKeys.clear();
    // Makes the next createPropertyType read the highest id again, which matters when another
    // database is connected by then. A plain reload does not do this.
    m_maxTypeId = -1;
    resetModel();
}

// Looks in the database and not in m_items, so it also finds types that were added since the last
// reload. The status tells only whether there was a connection: with no match or a failed query it
// stays 0 and the returned record is an empty one, so callers test the id.
DataBasePropertyTypeRecord DataBasePropertyTypeModel::readRecord(
    const QString& name, int datatype, int& status)
{
    status = 0;
    QSqlDatabase connection = openConnection();
    if (!connection.isOpen()) {
        status = -1;
        return DataBasePropertyTypeRecord();
    }
    QSqlQuery query(connection);
    query.prepare(SelectColumns + QStringLiteral(" WHERE Name = :name AND Datatype = :dt"));
    query.bindValue(QStringLiteral(":name"), name);
    query.bindValue(QStringLiteral(":dt"), model::dataTypeToString(datatype));
    if (!query.exec() || !query.next())
        return DataBasePropertyTypeRecord();
    return readRow(query);
}

DataBasePropertyTypeRecord DataBasePropertyTypeModel::recordAt(int row) const
{
    return row >= 0 && row < m_items.size() ? m_items.at(row) : DataBasePropertyTypeRecord();
}

DataBasePropertyTypeRecord DataBasePropertyTypeModel::recordAt(const QModelIndex& index) const
{
    return index.isValid() ? recordAt(index.row()) : DataBasePropertyTypeRecord();
}

DataBasePropertyTypeRecord DataBasePropertyTypeModel::recordById(int id) const
{
    for (const DataBasePropertyTypeRecord& record : m_items)
        if (record.id == id)
            return record;
    return DataBasePropertyTypeRecord();
}

// The set settles a miss without going through the rows. It knows no positions, so a hit still
// needs the search, and the result is valid only until the list is sorted or reloaded.
int DataBasePropertyTypeModel::indexOfKey(const QString& keyText) const
{
    if (!m_typeKeys.contains(keyText))
        return -1;
    for (int row = 0; row < m_items.size(); ++row) {
        const DataBasePropertyTypeRecord& record = m_items.at(row);
        if (record.toPropertyType()->getKeyString() == keyText)
            return row;
    }
    return -1;
}

int DataBasePropertyTypeModel::indexOfPropertyType(const QString& name, int datatype) const
{
    return indexOfKey(model::PropertyTypeKey::makeKeyString(name, datatype));
}

bool DataBasePropertyTypeModel::hasPropertyType(const QString& name, int datatype) const
{
    return m_typeKeys.contains(model::PropertyTypeKey::makeKeyString(name, datatype));
}

// The full mask returns the whole list without testing the records. Any other mask selects types
// that share at least one domain with it.
QList<DataBasePropertyTypeRecord> DataBasePropertyTypeModel::recordsForDomains(int mask) const
{
    if (mask == model::DomainAll)
        return m_items;
    QList<DataBasePropertyTypeRecord> records;
    for (const DataBasePropertyTypeRecord& record : m_items)
        if (model::anyDomainInMask(mask, record.domains))
            records.append(record);
    return records;
}

int DataBasePropertyTypeModel::domainMask() const
{
    int mask = 0;
    for (const DataBasePropertyTypeRecord& record : m_items)
        mask |= record.domains;
    return mask;
}

QList<int> DataBasePropertyTypeModel::activeTypeIds() const
{
    QList<int> ids;
    for (const DataBasePropertyTypeRecord& record : m_items)
        if (record.active)
            ids.append(record.id);
    return ids;
}

// Switches every row, so an empty set turns all types off. Ids without a row have no effect, and
// nothing is written to the database.
void DataBasePropertyTypeModel::setActiveTypes(const QSet<int>& ids)
{
    for (DataBasePropertyTypeRecord& record : m_items)
        record.active = ids.contains(record.id);
    resetModel();
}

void DataBasePropertyTypeModel::activateAllTypes()
{
    for (DataBasePropertyTypeRecord& record : m_items)
        record.active = true;
    resetModel();
}

// True only for the exact text "yes" in the first matching row. A closed connection, a failed
// query or an absent entry counts as no local copy. Creating and deleting types depend on this
// answer.
bool DataBasePropertyTypeModel::isLocalCopy() const
{
    QSqlDatabase connection = openConnection();
    if (!connection.isOpen())
        return false;
    QSqlQuery query(connection);
    return query.exec(QStringLiteral(
               "SELECT sValue FROM ConfigurationData WHERE Attribute = 'isLocalCopy'"))
        && query.next() && query.value(0).toString() == QLatin1String("yes");
}

// Reloads first, so that locks set through other connections are respected. The switches of the
// rows survive the reload.
QList<DataBasePropertyTypeRecord> DataBasePropertyTypeModel::unlockedRecords()
{
    updateFromDataBase(true);
    QList<DataBasePropertyTypeRecord> records;
    for (const DataBasePropertyTypeRecord& record : qAsConst(m_items))
        if (!record.isLocked())
            records.append(record);
    return records;
}

// Returns the existing type of this name and stored datatype, or inserts a new one. `created` is
// true only after an insert that could be read back. The status is -1 without a connection, -2
// when a local copy lacks the type and -3 when the domains of an existing type could not be
// extended. A failed insert shows a warning and leaves the status at 0, so callers also have to
// check the id of the returned record.
DataBasePropertyTypeRecord DataBasePropertyTypeModel::createPropertyType(const QString& name,
    int requestedDatatype, const QString& unitCode, bool& created, int domains, int& status,
    bool inheritable)
{
    // A type is kept under the datatype whose table holds its values.
    const int datatype = storedDatatype(requestedDatatype);
    status = 0;
    created = false;
    QSqlDatabase connection = openConnection();
    if (!connection.isOpen()) {
        status = -1;
        return DataBasePropertyTypeRecord();
    }
    int readStatus = 0;
    DataBasePropertyTypeRecord found = readRecord(name, datatype, readStatus);
    if (found.id >= 0) {
        // Extends the domains only when a requested one is absent. With 6 requested and 3 stored,
        // 6 & 3 is 2 and not 6, so 7 is written. Domains are never taken away here.
        if ((domains & found.domains) != domains && !setDomains(found, domains | found.domains))
            status = -3;
        return found;
    }
    // Tested after the lookup, so a local copy still delivers the types it has and refuses only
    // new ones.
    if (isLocalCopy()) {
        status = -2;
        return DataBasePropertyTypeRecord();
    }
    // The highest id is read once and then counted on in memory: with 41 in the table the first
    // new type gets 42 and the next 43. The number is used up even if the insert fails, so a retry
    // after an id clash tries the next one.
    if (m_maxTypeId < 0)
        m_maxTypeId
            = db::getMaxValue(connection, QStringLiteral("PropertyTypes"), QStringLiteral("Id"));
    const int id = ++m_maxTypeId;

    QSqlQuery insert(connection);
    if (!insert.prepare(QStringLiteral("INSERT INTO PropertyTypes "
                                       "(Id,Name,UnitCode,Datatype,Created,CreatedBy,Domain) "
                                       "VALUES (:id, :name, :uc, :dt, :c, :cBy, :pDomain)"))) {
        warnStatementFailed(tr("Create Property Type"), insert);
        return DataBasePropertyTypeRecord();
    }
    insert.bindValue(QStringLiteral(":id"), id);
    insert.bindValue(QStringLiteral(":name"), name);
    // A type without a unit is stored with "-", and the record read back shows that text too.
    insert.bindValue(QStringLiteral(":uc"), unitCode.isEmpty() ? QStringLiteral("-") : unitCode);
    insert.bindValue(QStringLiteral(":dt"), model::dataTypeToString(datatype));
    insert.bindValue(QStringLiteral(":c"), QDateTime::currentDateTime());
    insert.bindValue(QStringLiteral(":cBy"), basic::currentUserName());
    insert.bindValue(QStringLiteral(":pDomain"), model::domainsToString(domains));
    if (!insert.exec()) {
        warnStatementFailed(tr("Create Property Type"), insert);
        return DataBasePropertyTypeRecord();
    }
    // The row just inserted, by its own id: another writer's row may have a higher one.
    QSqlQuery readBack(connection);
    readBack.prepare(SelectColumns + QStringLiteral(" WHERE Id = :id"));
    readBack.bindValue(QStringLiteral(":id"), id);
    if (!readBack.exec() || !readBack.next())
        return DataBasePropertyTypeRecord();
    DataBasePropertyTypeRecord record = readRow(readBack);
    created = true;
    // Not part of the selected columns, so it has to be set by hand, and before append, which
    // already resolves the record to a property type.
    record.inheritable = inheritable;
    append(record, 0);
    resetModel();
    return record;
}

// Reports 1 for a new type, 2 for one that existed and -1 for failure. The latter includes an
// existing type whose domains could not be extended.
basic::ErrorCode DataBasePropertyTypeModel::addPropertyType(
    const QString& name, int datatype, const QString& unitCode, int domains, bool inheritable)
{
    bool created = false;
    int status = 0;
    const DataBasePropertyTypeRecord record
        = createPropertyType(name, datatype, unitCode, created, domains, status, inheritable);
    if (status < 0 || record.id < 0)
        return basic::ErrorCode(-1, QString());
    return basic::ErrorCode(created ? 1 : 2, QString());
}

bool DataBasePropertyTypeModel::setDomains(DataBasePropertyTypeRecord& record, int mask)
{
    QSqlDatabase connection = openConnection();
    if (!connection.isOpen())
        return false;
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("UPDATE PropertyTypes SET Domain = :domains WHERE Id = :id"));
    query.bindValue(QStringLiteral(":domains"), model::domainsToString(mask));
    query.bindValue(QStringLiteral(":id"), record.id);
    if (!query.exec())
        return false;
    // Written before the reload, because the reload clears m_items and the record may be one of
    // its elements.
    record.domains = mask;
    updateFromDataBase(true);
    return true;
}

// Sets or clears the lock columns of the given types in one statement. The result is 1 after
// locking, 0 after unlocking and -1 on failure. Callers make sure that the list is not empty.
void DataBasePropertyTypeModel::updateLocks(const QList<DataBasePropertyTypeRecord>& records,
    const QDateTime& locked, const QString& lockedBy, int& result, bool unlocking)
{
    QSqlDatabase connection = openConnection();
    if (!connection.isOpen()) {
        result = -1;
        return;
    }
    QList<int> ids;
    for (const DataBasePropertyTypeRecord& record : records)
        ids.append(record.id);
    QSqlQuery query(connection);
    query.prepare(QStringLiteral(
        "UPDATE PropertyTypes SET Locked = :locked, LockedBy = :lockedBy WHERE Id IN( %1 )")
                      .arg(joinIds(ids)));
    query.bindValue(QStringLiteral(":locked"), locked);
    query.bindValue(QStringLiteral(":lockedBy"), lockedBy);
    const bool done = query.exec();
    // A failed attempt to lock still reloads, so the rows show the current locks; a failed unlock
    // leaves them as they are.
    if (!unlocking || done)
        updateFromDataBase(true);
    result = done ? (unlocking ? 0 : 1) : -1;
}

void DataBasePropertyTypeModel::lockPropertyTypes(
    const QList<DataBasePropertyTypeRecord>& records, const QString& lockedBy, int& result)
{
    result = 0;
    if (!openConnection().isOpen()) {
        result = -1;
        return;
    }
    // Nothing to lock counts as success and gives the same 1 as a completed update.
    if (records.isEmpty()) {
        result = 1;
        return;
    }
    updateLocks(records, QDateTime::currentDateTime(), lockedBy, result, false);
}

void DataBasePropertyTypeModel::unlockPropertyTypes(
    const QList<DataBasePropertyTypeRecord>& records, int& result)
{
    result = 0;
    if (!openConnection().isOpen()) {
        result = -1;
        return;
    }
    if (!records.isEmpty())
        updateLocks(records, QDateTime(), QString(), result, true);
}

// Has no WHERE clause, so it clears the locks of all rows in the table, including those that are
// not loaded in the model.
void DataBasePropertyTypeModel::unlockAll(int& result)
{
    result = 0;
    QSqlDatabase connection = openConnection();
    if (!connection.isOpen()) {
        result = -1;
        return;
    }
    QSqlQuery query(connection);
    query.prepare(
        QStringLiteral("UPDATE PropertyTypes SET Locked = :locked, LockedBy = :lockedBy "));
    query.bindValue(QStringLiteral(":locked"), QDateTime());
    query.bindValue(QStringLiteral(":lockedBy"), QString());
    if (query.exec())
        updateFromDataBase(true);
    else
        result = -1;
}

// Returns the number of value rows, 0 when there is nothing to do, or -1 after a warning. Locked
// types are left out by looking up each id in m_items, so the records have to be still in the list
// when this is called. The number comes from a count made before the DELETE.
int DataBasePropertyTypeModel::deleteValuesOfTypes(const QString& table, const QList<int>& ids)
{
    QSqlDatabase connection = openConnection();
    if (!connection.isOpen())
        return 0;
    QList<int> unlocked;
    for (int id : ids)
        if (!recordById(id).isLocked())
            unlocked.append(id);
    if (unlocked.isEmpty())
        return 0;
    const QString idList = joinIds(unlocked);
    QSqlQuery count(connection);
    if (!count.exec(QStringLiteral("SELECT COUNT(ObjIndex) FROM %1 WHERE TypeID IN (%2)")
                        .arg(table, idList))
        || !count.next()) {
        warnStatementFailed(tr("Delete Property Types"), count);
        return -1;
    }
    const int rows = basic::plainInteger(count.value(0));
    if (rows == 0)
        return 0;
    QSqlQuery remove(connection);
    if (!remove.exec(QStringLiteral("DELETE FROM %1 WHERE TypeID IN (%2)").arg(table, idList))) {
        warnStatementFailed(tr("Delete Property Types"), remove);
        return -1;
    }
    return rows;
}

// A selection of whole rows brings one index per cell, so the same row can appear several times;
// the call below takes each type once.
bool DataBasePropertyTypeModel::deletePropertyTypes(const QModelIndexList& indexes, uint& deleted)
{
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        rows.append(index.row());
    return deletePropertyTypesByIndex(rows, deleted);
}

// Marks the types as deleted, then removes their group links and their values from the seven value
// tables. `deleted` counts value rows, not types. Rows out of range, locked types and repeated
// types are skipped. With a closed connection, a local copy or nothing left to delete the result
// is true and `deleted` is 0.
bool DataBasePropertyTypeModel::deletePropertyTypesByIndex(const QList<int>& rows, uint& deleted)
{
    deleted = 0;
    QSqlDatabase connection = openConnection();
    if (!connection.isOpen() || isLocalCopy())
        return true;
    QList<int> ids;
    QList<DataBasePropertyTypeRecord> kept;
    for (int row : rows) {
        if (row < 0 || row >= m_items.size())
            continue;
        const DataBasePropertyTypeRecord& record = m_items.at(row);
        if (record.isLocked() || ids.contains(record.id))
            continue;
        ids.append(record.id);
        // Holds copies of the records to be deleted, needed for the clean-up of the list after the
        // database work.
        kept.append(record);
    }
    if (ids.isEmpty())
        return true;
    const QString idList = joinIds(ids);

    QSqlQuery mark(connection);
    bool done = mark.prepare(QStringLiteral("UPDATE PropertyTypes SET Datatype = 'deleted', "
                                            "Deleted = :deleted, DeletedBy = :deletedBy WHERE Id "
                                            "IN (%1)")
                                 .arg(idList));
    if (done) {
        mark.bindValue(QStringLiteral(":deleted"), QDateTime::currentDateTime());
        mark.bindValue(QStringLiteral(":deletedBy"), basic::currentUserName());
        done = mark.exec();
    }
    if (!done) {
        warnStatementFailed(tr("Delete Property Types"), mark);
        return false;
    }
    QSqlQuery links(connection);
    if (!links.exec(QStringLiteral("DELETE FROM PropertyType_Group WHERE PropertyTypeID IN (%1)")
                        .arg(idList))) {
        warnStatementFailed(tr("Delete Property Types"), links);
        return false;
    }
    // A failure in one table does not end the loop. The other tables are still cleared, and the
    // result becomes false at the end.
    bool complete = true;
    for (const char* table : {"PropertyString", "PropertyDouble", "PropertyLong", "PropertyDate",
             "PropertyDateTime", "PropertyURI", "PropertyBool"}) {
        const int rowsDeleted = deleteValuesOfTypes(QLatin1String(table), ids);
        if (rowsDeleted < 0)
            complete = false;
        else
            deleted += uint(rowsDeleted);
    }
    // Removes by comparison and not by row number, since each removal shifts the rows behind it.
    // The keys leave the set in the same step, so that hasPropertyType agrees with the list.
    for (const DataBasePropertyTypeRecord& record : qAsConst(kept)) {
        m_items.removeAll(record);
        m_typeKeys.remove(record.keyText());
    }
    resetModel();
    emit propertyTypeDeleted();
    return complete;
}

bool DataBasePropertyTypeModel::deletePropertyTypesByKey(const QStringList& keys, uint& deleted)
{
    QList<int> rows;
    for (int row = 0; row < m_items.size(); ++row)
        if (keys.contains(m_items.at(row).toPropertyType()->getKeyString()))
            rows.append(row);
    return deletePropertyTypesByIndex(rows, deleted);
}

QVariant DataBasePropertyTypeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const DataBasePropertyTypeRecord& record = m_items.at(index.row());
    if (role == Qt::BackgroundRole) {
        // The lock is tested first, so a type that is both locked and inactive gets the colour of
        // locked ones.
        if (record.isLocked())
            return QColor(240, 230, 220);
        if (!record.active)
            return QColor(220, 220, 220);
        return QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case ColumnName:
        return record.name;
    case ColumnDisplayName:
        return record.displayName();
    case ColumnDatatype:
        return model::dataTypeToDisplayString(record.datatype);
    case ColumnDomains:
        return model::domainsToString(record.domains);
    case ColumnUnit:
        return record.unitCode;
    case ColumnLocked:
        return record.locked;
    case ColumnLockedBy:
        return record.lockedBy;
    default:
        return QVariant();
    }
}

// Handles the name, the display name and the unit; other columns return false. For these three,
// true means that the edit was handled: if the statement fails, the record keeps its old text and
// no signal is sent.
bool DataBasePropertyTypeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    QSqlDatabase connection = openConnection();
    if (!connection.isOpen() || !index.isValid() || role != Qt::EditRole
        || index.row() >= m_items.size())
        return false;
    DataBasePropertyTypeRecord& record = m_items[index.row()];
    const QString text = value.toString();
    switch (index.column()) {
    case ColumnName: {
        if (text == record.name)
            return true;
        QSqlQuery query(connection);
        query.prepare(QStringLiteral("UPDATE PropertyTypes SET Name = :name WHERE Id = :id"));
        query.bindValue(QStringLiteral(":name"), text);
        query.bindValue(QStringLiteral(":id"), record.id);
        if (query.exec()) {
            // The old key has to be removed while the record still has its old name; afterwards
            // keyText would give the new key and the old one would stay in the set.
            m_typeKeys.remove(record.keyText());
            record.name = text;
            m_typeKeys.insert(record.keyText());
            emit dataChanged(index, index);
            emit propertyTypeNameChanged();
        }
        return true;
    }
    case ColumnDisplayName:
        // Goes to the registered property type only; unlike the name and the unit, no statement is
        // run for it.
        if (text != record.displayName()) {
            record.toPropertyType()->setDisplayName(text);
            emit dataChanged(index, index);
        }
        return true;
    case ColumnUnit: {
        if (text == record.unitCode)
            return true;
        QSqlQuery query(connection);
        query.prepare(QStringLiteral("UPDATE PropertyTypes SET UnitCode = :unit WHERE Id = :id"));
        query.bindValue(QStringLiteral(":unit"), text);
        query.bindValue(QStringLiteral(":id"), record.id);
        if (query.exec()) {
            record.unitCode = text;
            emit dataChanged(index, index);
        }
        return true;
    }
    default:
        return false;
    }
}

// Locked types get no edit flag in any column, so views offer no editor for them.
Qt::ItemFlags DataBasePropertyTypeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = basic::TableModel::flags(index);
    if (!index.isValid() || index.row() >= m_items.size() || m_items.at(index.row()).isLocked())
        return result;
    const int column = index.column();
    if (column == ColumnName || column == ColumnDisplayName || column == ColumnUnit)
        result |= Qt::ItemIsEditable;
    return result;
}

// Sorts the records themselves, so row numbers held by callers are no longer valid afterwards.
// Locked and Locked By have no sort key and leave the order as it is.
void DataBasePropertyTypeModel::sort(int column, Qt::SortOrder order)
{
    std::function<QString(const DataBasePropertyTypeRecord&)> key;
    switch (column) {
    case ColumnName:
        key = [](const DataBasePropertyTypeRecord& r) { return r.name; };
        break;
    case ColumnDisplayName:
        key = [](const DataBasePropertyTypeRecord& r) { return r.displayName(); };
        break;
    case ColumnDatatype:
        key = [](const DataBasePropertyTypeRecord& r) {
            // Uses the stored name of the datatype, while data() shows the display text, so the
            // visible order can differ from the alphabet of the shown words.
            return model::dataTypeToString(r.datatype);
        };
        break;
    case ColumnDomains:
        key = [](const DataBasePropertyTypeRecord& r) { return model::domainsToString(r.domains); };
        break;
    case ColumnUnit:
        key = [](const DataBasePropertyTypeRecord& r) { return r.unitCode; };
        break;
    default:
        return;
    }
    // Only the rows already counted by the base class are sorted; records beyond them stay at the
    // end. The minimum keeps the range inside the list.
    const int count = std::min(cachedRowCount(), int(m_items.size()));
    std::stable_sort(m_items.begin(), m_items.begin() + count,
        [&](const DataBasePropertyTypeRecord& a, const DataBasePropertyTypeRecord& b) {
            // Descending order swaps the operands instead of negating the result. Equal keys then
            // compare false both ways, as the sort requires, and keep their previous order in both
            // directions.
            return order == Qt::DescendingOrder ? key(b) < key(a) : key(a) < key(b);
        });
    resetModel();
}

} // namespace domainDB
