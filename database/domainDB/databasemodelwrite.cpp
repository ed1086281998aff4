/*
 * Creates, changes and deletes property values in the database and keeps caches and consumers in
 * step. Writes of several statements run between beginAtomicWrite and endAtomicWrite, which use a
 * savepoint when a transaction is already open; changing existing values takes a single UPDATE.
 * Creation gives objects an index row and a value row where they lack one, and
 * setPropertyValueForIds combines it with the update. After a successful write notifyValuesWritten
 * clears the cache of the datatype and tells the consumers. m_writeKnowledge carries the highest
 * indexes from one creation to the next within a SQLite transaction.
 */
#include "databasemodel.h"
#include "valuetables.h"

#include <db/sqlhelpers.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/globalproject.h>
#include <model/project.h>

#include <basic/filenumbers.h>
#include <basic/platform.h>

#include <basicGui/promptservice.h>

#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

#include <algorithm>

namespace domainDB {

namespace {

// The number of identifiers one creation accepts.
constexpr int MaxCreatedObjects = 5000;
constexpr char SavepointName[] = "valueWrite";

// An empty list gives an empty text, so callers make sure there is a number before they build an
// IN list from it. Unlike indexList, it keeps negative numbers.
QString joined(const QList<int>& numbers, const QString& separator)
{
    QStringList texts;
    texts.reserve(numbers.size());
    for (int number : numbers)
        texts.append(QString::number(number));
    return texts.join(separator);
}

// The error text is written on failure only; after a success it keeps what it held.
bool execute(QSqlDatabase connection, const QString& statement, QString& error)
{
    QSqlQuery query(connection);
    if (query.exec(statement))
        return true;
    error = query.lastError().text();
    return false;
}

// The form in which a value is stored in the value table of its data type; false for a data type
// without a value table (xs:ID, xs:IDREF), a date or date-time text that names none, and a long
// that is no number.
bool storedValue(int datatype, const QVariant& value, QVariant& bound)
{
    // The datatype is tested before the value, so bound stays untouched when no table could take
    // it.
    if (valueTableForDatatype(datatype).first.isEmpty())
        return false;
    const QString text = value.toString();
    switch (datatype) {
    case model::DataTypeDate: {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!text.isEmpty() && !date.isValid())
            return false;
        // An empty text is no error: it is bound as a null string and so stores NULL. A text such
        // as 2024-02-30 names no date and was refused above.
        bound = date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(QVariant::String);
        return true;
    }
    case model::DataTypeDateTime: {
        // A date-time of a script arrives as one, not as its text.
        const QDateTime time = value.type() == QVariant::DateTime
            ? value.toDateTime()
            : QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddThh:mm:ss"));
        if (!text.isEmpty() && !time.isValid())
            return false;
        bound = time.isValid() ? QVariant(time.toString(Qt::ISODate)) : QVariant(QVariant::String);
        return true;
    }
    case model::DataTypeDouble:
        bound = basic::plainNumber(value);
        return true;
    case model::DataTypeLong: {
        // The value column and the server hold 64 bits. A fraction is rounded; a text that is
        // no number, or one beyond 64 bits, is refused rather than stored as another number.
        bool ok = false;
        // A whole number is taken directly, which keeps all 64 bits; going through a double would
        // lose digits beyond 2^53.
        qlonglong whole = basic::plainLong(value, &ok);
        // The second attempt is for fractions and exponents: "12.6" fails as an integer, is read
        // as 12.6 and rounded to 13. A blank text is not refused and keeps what the first
        // conversion gave.
        if (!ok && !text.trimmed().isEmpty()) {
            const double number = basic::plainNumber(value, &ok);
            // The limit lies just below 2^63, about 9.223e18, so the rounding cannot overflow.
            // Written as a negated comparison, it also refuses NaN, for which every comparison is
            // false.
            if (!ok || !(std::fabs(number) < 9.2e18))
                return false;
            whole = qRound64(number);
        }
        bound = whole;
        return true;
    }
    case model::DataTypeBoolean:
        bound = value.toBool() ? 1 : 0;
        return true;
    default:
        bound = value;
        return true;
    }
}

// The identifiers in their first order, each once.
QStringList uniqueIds(const QStringList& ids)
{
    QStringList result;
    QSet<QString> seen;
    result.reserve(ids.size());
    for (const QString& id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            result.append(id);
        }
    }
    return result;
}

} // namespace

int DataBaseModel::storedDataType(int dataType) const
{
    return storedDatatype(dataType);
}

// Opens a transaction, or a savepoint when one is open already, so that a nested write can be
// undone without the outer one. After a success the caller must call endAtomicWrite on every path,
// or the depth stays too high.
bool DataBaseModel::beginAtomicWrite(QSqlDatabase connection, QString& error)
{
    if (!beginTransaction(connection, error))
        return false;
    // At depth 1 this write opened the transaction itself, and a plain rollback can undo it.
    if (m_transactionDepth <= 1)
        return true;
    const int type = getConnectionData().DbType;
    const QString statement = type == db::ConnectionData::DbTypeSqlServer
        ? QStringLiteral("SAVE TRANSACTION %1").arg(QLatin1String(SavepointName))
        : QStringLiteral("SAVEPOINT %1").arg(QLatin1String(SavepointName));
    // Access gets no savepoint; the order of the tests keeps the statement from being sent there.
    if (type == db::ConnectionData::DbTypeAccess || execute(connection, statement, error))
        return true;
    // Without a savepoint the nested write does not begin, so its level is given back and the
    // outer transaction stays open.
    --m_transactionDepth;
    return false;
}

// Returns true only if the write succeeded and its commit did too. With ok false it rolls back and
// returns false, so a caller can treat any false as a write that did not happen. For Access, and
// at depth 0, it sends nothing and hands ok back.
bool DataBaseModel::endAtomicWrite(QSqlDatabase connection, bool ok, QString& error)
{
    const int type = getConnectionData().DbType;
    if (type == db::ConnectionData::DbTypeAccess || m_transactionDepth == 0)
        return ok;
    if (ok) {
        // SQL Server has no statement to release a savepoint. Elsewhere a failed release does not
        // fail the write, so its error is not passed on.
        if (m_transactionDepth > 1 && type != db::ConnectionData::DbTypeSqlServer) {
            QString ignored;
            execute(connection,
                QStringLiteral("RELEASE SAVEPOINT %1").arg(QLatin1String(SavepointName)), ignored);
        }
        return commitTransaction(connection, error);
    }
    // The highest indexes learnt may belong to rows that the rollback removes.
    forgetWrites();
    QString rollbackError;
    // A nested write goes back to its savepoint and one level up; what the outer transaction wrote
    // before stays and can still be committed.
    if (m_transactionDepth > 1) {
        const QString statement = type == db::ConnectionData::DbTypeSqlServer
            ? QStringLiteral("ROLLBACK TRANSACTION %1").arg(QLatin1String(SavepointName))
            : QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(QLatin1String(SavepointName));
        execute(connection, statement, rollbackError);
        --m_transactionDepth;
        return false;
    }
    execute(connection, QStringLiteral("ROLLBACK TRANSACTION;"), rollbackError);
    m_transactionDepth = 0;
    // The notices held back until the commit would tell of changes that no longer exist.
    clearPendingNotifications();
    return false;
}

// To be called after a successful write. The cache is cleared first, as consumers read values
// again on the notice and would otherwise get the old ones.
void DataBaseModel::notifyValuesWritten(int datatype)
{
    switch (datatype) {
    case model::DataTypeLong:
        clearLongCache();
        break;
    case model::DataTypeDate:
        clearDateCache();
        break;
    case model::DataTypeDateTime:
        clearDateTimeCache();
        break;
    case model::DataTypeAnyURI:
        clearLinkCache();
        break;
    default:
        clearGenericCache(datatype);
        break;
    }
    notifyPropConsumersPropertyValuesChanged(
        model::nextPropertyValuesChangeNumber(), QList<model::IObject*>());
}

void DataBaseModel::warnSetPropertyValue(const QString& text)
{
    basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
        tr("Set Property Value"), text, QMessageBox::Ok, QMessageBox::Ok);
}

int DataBaseModel::setPropertyValueForObjects(
    const QList<model::Element*>& objects, const QString& name, int datatype, const QVariant& value)
{
    QStringList ids;
    ids.reserve(objects.size());
    for (const model::Element* object : objects)
        ids.append(object->getID());
    return setPropertyValueForObjectIds(ids, name, datatype, value);
}

// Changes the rows that exist and creates none. Returns 1 when the statement ran, even if it
// matched no row, -1 for a missing connection, an unusable value or a failed statement, -2 without
// objects, -3 for a locked type and -4 for an unknown one.
int DataBaseModel::setPropertyValueForObjectIds(
    const QStringList& objectIds, const QString& name, int requestedDatatype, const QVariant& value)
{
    // Integers and floats live in the long and double tables, as they were created.
    const int datatype = storedDatatype(requestedDatatype);
    QSqlDatabase db = connection();
    if (!db.isValid() || !db.isOpen())
        return -1;
    if (objectIds.isEmpty())
        return -2;
    const int typeId = getPropertyTypeId(model::PropertyTypeKey(name, datatype));
    if (typeId < 0)
        return -4;
    if (m_propertyTypeModel.recordById(typeId).isLocked())
        return -3;
    QVariant bound;
    // Converted before the statement is built, so a value that cannot be stored leaves the rows as
    // they are.
    if (!storedValue(datatype, value, bound))
        return -1;
    const auto [table, column] = valueTableForDatatype(datatype);
    if (table.isEmpty())
        return -1;
    // One statement over the type's rows of the objects, as a set.
    QList<int> indexes;
    indexes.reserve(objectIds.size());
    // An identifier without an index adds a negative number, which matches none of the indexes
    // that createObjectIndexes hands out.
    for (const QString& id : objectIds)
        indexes.append(getObjectIndex(id));
    QSqlQuery update(db);
    const QString statement = QStringLiteral("UPDATE %1 SET %2 = :value , Updated = :dt , "
                                             "UpdatedBy = :user WHERE TypeID = %3 AND ObjIndex IN (%4)")
                                  .arg(table, column)
                                  .arg(typeId)
                                  .arg(joined(indexes, QStringLiteral(",")));
    // Table and column names cannot be bound, so they are part of the text along with the numbers;
    // value, time and user are bound.
    update.prepare(statement);
    update.bindValue(QStringLiteral(":value"), bound);
    update.bindValue(QStringLiteral(":dt"), QDateTime::currentDateTime());
    const model::IGlobalProject* global = getGlobalProject();
    update.bindValue(QStringLiteral(":user"), global ? global->getProjectUser() : QString());
    if (!update.exec()) {
        warnSetPropertyValue(update.lastError().text());
        return -1;
    }
    notifyValuesWritten(datatype);
    return 1;
}

// Applies the value to the selected objects of the domains and returns -2 when nothing is
// selected.
int DataBaseModel::setPropertyValue(
    const QString& name, int datatype, uint domainMask, const QVariant& value)
{
    QList<model::Element*> objects;
    if (const model::IGlobalProject* global = getGlobalProject())
        global->getSelectedObjects(objects, int(domainMask));
    if (objects.isEmpty())
        return -2;
    return setPropertyValueForObjects(objects, name, datatype, value);
}

// Tells whether m_writeKnowledge still holds, by returning its change count or -1. In SQLite
// total_changes() counts the rows this connection has changed since it was opened. If 120 was
// noted and 120 comes back, nothing was written through it since; 121 means that something was,
// and the knowledge is dropped.
qint64 DataBaseModel::knownWriteChanges(QSqlDatabase connection)
{
    if (m_writeKnowledge.changes < 0)
        return -1;
    QSqlQuery query(connection);
    // Outside a transaction another connection could write without moving this counter, so the
    // count proves something only at a depth above 0.
    if (m_transactionDepth > 0 && getConnectionData().DbType == db::ConnectionData::DbTypeSqlite
        && query.exec(QStringLiteral("SELECT total_changes()")) && query.next()
        && basic::plainLong(query.value(0)) == m_writeKnowledge.changes) {
        return m_writeKnowledge.changes;
    }
    forgetWrites();
    return -1;
}

// Gives each identifier the next free index and appends the new indexes in the order of the
// identifiers. With 40 as the highest, three identifiers get 41, 42 and 43. The identifiers must
// be distinct and without an index row, which the caller ensures.
bool DataBaseModel::createObjectIndexes(const QStringList& objectIds, QList<int>& indexes)
{
    QSqlDatabase db = connection();
    // The remembered maximum saves a query, but only while no other change has come in between.
    int maximum = knownWriteChanges(db) >= 0 && m_writeKnowledge.highestObjectIndex >= 0
        ? m_writeKnowledge.highestObjectIndex
        : db::getMaxValue(db, QStringLiteral("ObjID_ObjIndex"), QStringLiteral("ObjIndex"));
    if (maximum < 0)
        return false;
    QString error;
    if (!beginAtomicWrite(db, error))
        return false;
    QSqlQuery insert(db);
    bool ok = insert.prepare(QStringLiteral("INSERT INTO ObjID_ObjIndex (Id,ObjID,ObjIndex) "
                                            "VALUES ( :index, :objID, :objIndex)"));
    QList<int> created;
    // The first failing insert ends the loop, and the rows before it are rolled back below.
    for (int i = 0; ok && i < objectIds.size(); ++i) {
        ++maximum;
        // By position: a name is looked up at every bind.
        insert.bindValue(0, maximum);
        insert.bindValue(1, objectIds.at(i));
        insert.bindValue(2, maximum);
        ok = insert.exec();
        created.append(maximum);
    }
    // Finished before the transaction ends, so that no active statement is in the way of the
    // commit or rollback.
    insert.finish();
    if (!endAtomicWrite(db, ok, error))
        return false;
    // Memory follows only after the write has ended well; a failure leaves the map, the knowledge
    // and the caller's list as they were.
    m_writeKnowledge.highestObjectIndex = maximum;
    for (int i = 0; i < objectIds.size(); ++i)
        m_objectIndexById.insert(objectIds.at(i), created.at(i));
    indexes += created;
    return true;
}

// Makes sure that the type exists and that each listed object has a value row; rows already there
// keep their value. Returns 1 on success, also when no row was missing, -1 for a failure, -2 for
// no or too many objects and -3 for a locked type.
basic::ErrorCode DataBaseModel::createPropertyByElementList(const QString& name,
    int requestedDatatype, const QString& unit, int domainMask, bool inheritable,
    const QVariant& defaultValue, const QStringList& listedIds, bool& typeCreated)
{
    const int datatype = storedDatatype(requestedDatatype);
    // An identifier listed twice gets one index row and one value row.
    const QStringList objectIds = uniqueIds(listedIds);
    const QString defaultText = defaultValue.toString();
    if (name.trimmed().isEmpty()) {
        progressMessage(tr("Property name must not be empty."));
        return basic::ErrorCode(-1, QString());
    }
    QSqlDatabase db = connection();
    if (!db.isValid()) {
        progressMessage(tr("No database connection."));
        return basic::ErrorCode(-1, QString());
    }
    if (!db.isOpen()) {
        progressMessage(tr("Database not open."));
        return basic::ErrorCode(-1, QString());
    }
    // Tested before anything is written, as a locked type must not gain rows.
    const int existing = getPropertyTypeId(model::PropertyTypeKey(name, datatype));
    if (existing >= 0 && m_propertyTypeModel.recordById(existing).isLocked())
        return basic::ErrorCode(-3, QString());
    if (objectIds.isEmpty())
        return basic::ErrorCode(-2, QString());
    // For exits that also reset the table model and signal that the change lock is off.
    const auto giveUp = [this](int code) {
        basic::TableModel::resetModel();
        emit sigChangeLock(false);
        return basic::ErrorCode(code, QString());
    };
    if (objectIds.size() > MaxCreatedObjects) {
        progressMessage(tr("More than %1 elements selected").arg(MaxCreatedObjects));
        return giveUp(-2);
    }
    const bool many = objectIds.size() > 100;
    if (many)
        progressMessage(tr("Create properties ... "));
    loadObjectIndexMap();
    int status = 0;
    const DataBasePropertyTypeRecord record = m_propertyTypeModel.createPropertyType(
        name, datatype, unit, typeCreated, domainMask, status, inheritable);
    if (status < 0)
        return giveUp(-1);
    const QPair<QString, QString> table = valueTableForDatatype(record.datatype);
    // The default is shaped for the value column. A long starts at 0 whatever the default, and
    // setPropertyValueForIds counts on that when it decides whether an update has to follow.
    QVariant stored = defaultText;
    if (record.datatype == model::DataTypeDouble)
        stored = basic::plainNumber(defaultText);
    else if (record.datatype == model::DataTypeLong)
        stored = 0;
    else if (record.datatype == model::DataTypeBoolean)
        stored = defaultValue.toBool() ? QStringLiteral("1") : QStringLiteral("0");

    if (many)
        progressMessage(tr("Get index list ..."));
    QList<int> indexes;
    QStringList newObjects;
    for (const QString& id : objectIds) {
        // Once the map is loaded, an identifier missing from it has no row.
        const int index
            = m_objectIndexMapLoaded ? m_objectIndexById.value(id, -1) : getObjectIndex(id);
        if (index >= 0)
            indexes.append(index);
        else
            newObjects.append(id);
    }
    // What this write learns of the tables is kept only when it follows what is known.
    const bool known = knownWriteChanges(db) >= 0;
    // With no change count noted, knownWriteChanges returns without dropping the highest indexes,
    // so that is done here.
    if (!known)
        forgetWrites();
    // Comes after the test above, since its own inserts move the change counter. The new indexes
    // are appended to those found, so from here on every listed object has one.
    if (!newObjects.isEmpty() && !createObjectIndexes(newObjects, indexes))
        return basic::ErrorCode(-1, QString());
    if (many)
        progressMessage(tr("Index list received."));

    // Starts with all objects and loses those that turn out to have a row; what remains gets one.
    QSet<int> toCreate(indexes.cbegin(), indexes.cend());
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // For an empty list both iterators are the end, so they are read only behind a test for
    // indexes.
    const auto range = std::minmax_element(indexes.cbegin(), indexes.cend());
    // In a SQLite transaction the highest index of the value table is learnt once, and the
    // indexes known to lie above every row have no rows to look for.
    const bool learning = m_transactionDepth > 0
        && getConnectionData().DbType == db::ConnectionData::DbTypeSqlite && !table.first.isEmpty();
    if (learning && !m_writeKnowledge.highestValueIndex.contains(table.first)) {
        const int highest = db::getMaxValue(db, table.first, QStringLiteral("ObjIndex"));
        if (highest >= 0)
            m_writeKnowledge.highestValueIndex.insert(table.first, highest);
    }
    // Looked up after the insertion above, which may rehash the map and make an older iterator
    // invalid.
    const auto highestValue = m_writeKnowledge.highestValueIndex.constFind(table.first);
    // If the highest index in the table is 500 and the objects have 501 to 503, none of them can
    // have a row, and the SELECT is skipped.
    const bool aboveAll = learning && !indexes.isEmpty()
        && highestValue != m_writeKnowledge.highestValueIndex.cend()
        && *range.first > highestValue.value();
    if (!table.first.isEmpty() && !indexes.isEmpty() && !aboveAll) {
        // The rows of the range that the indexes span; those of other objects in it change
        // nothing. Unlike a list of every index, a range costs each row of the table two
        // comparisons, and new objects lie above every existing row.
        if (!query.exec(QStringLiteral("SELECT ObjIndex FROM %1 WHERE TypeID = %2 AND ObjIndex "
                                       "BETWEEN %3 AND %4")
                            .arg(table.first)
                            .arg(record.id)
                            .arg(*range.first)
                            .arg(*range.second)))
            return basic::ErrorCode(-1, QString());
        while (query.next())
            toCreate.remove(basic::plainInteger(query.value(0)));
        query.finish();
    }
    const model::IGlobalProject* global = getGlobalProject();
    const QString user = global ? global->getProjectUser() : QString();
    // When every object has a row already, nothing is inserted and the method still reports
    // success.
    if (!table.first.isEmpty() && !toCreate.isEmpty()) {
        // The new rows are numbered upwards from the highest Id of this table, which is a
        // different sequence from the object index.
        int maximum = db::getMaxValue(db, table.first, QStringLiteral("Id"));
        if (maximum < 0)
            return giveUp(-1);
        QString error;
        if (!beginAtomicWrite(db, error)) {
            basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
                tr("Process Update"), error, QMessageBox::Ok, QMessageBox::Ok);
            return basic::ErrorCode(-1, QString());
        }
        QList<int> sorted = toCreate.values();
        // Rows are written in ascending index order, and the last element serves below as the
        // highest index written.
        std::sort(sorted.begin(), sorted.end());
        QSqlQuery insert(db);
        bool ok
            = insert.prepare(QStringLiteral("INSERT INTO %1 (Id, ObjIndex, %2, TypeID, created, "
                                            "createdBy) VALUES (:id, :objIndex, :defaultValue, "
                                            ":typeId, :created, :createdBy)")
                                 .arg(table.first, table.second));
        const QDateTime now = QDateTime::currentDateTime();
        int written = 0;
        // By position, in the order of the statement; the values that stay are bound once.
        insert.bindValue(2, stored);
        insert.bindValue(3, record.id);
        // The text SQLite's driver makes of a date-time, made once instead of at every row.
        insert.bindValue(4,
            getConnectionData().DbType == db::ConnectionData::DbTypeSqlite
                ? QVariant(now.toString(Qt::ISODateWithMs))
                : QVariant(now));
        insert.bindValue(5, user);
        for (int index : qAsConst(sorted)) {
            insert.bindValue(0, ++maximum);
            insert.bindValue(1, index);
            // A failed prepare also ends here, at the first row, so both failures take the same
            // way out.
            if (!ok || !insert.exec()) {
                ok = false;
                break;
            }
            if (++written % 50 == 0) {
                progressStatus(tr("Create property %1 / %2").arg(written).arg(sorted.size()));
                progressValue(double(written) / sorted.size());
            }
        }
        // Read before the statement is finished and kept apart from the transaction's error, so
        // that the message names the reason the insert failed.
        const QString insertError = insert.lastError().text();
        insert.finish();
        if (!ok) {
            basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
                tr("Create Property"), insertError, QMessageBox::Ok, QMessageBox::Ok);
            // Undoes all rows of this call, so that either every missing row is created or none.
            endAtomicWrite(db, false, error);
            return basic::ErrorCode(-1, QString());
        }
        if (written > 1)
            progressValue(1.0);
        if (!endAtomicWrite(db, true, error))
            return basic::ErrorCode(-1, QString());
        // Raises the known maximum after the write. From 500 with 503 as the last index it becomes
        // 503; filling a gap at 320 leaves it at 500.
        const auto learnt = m_writeKnowledge.highestValueIndex.find(table.first);
        if (learning && learnt != m_writeKnowledge.highestValueIndex.end())
            learnt.value() = std::max(learnt.value(), sorted.last());
        // The new rows replace what the cache knew of these objects, no value included.
        notifyValuesWritten(record.datatype);
    }
    // Having written, the transaction holds the database: what it learnt holds until the
    // connection changes something else.
    if (learning && (!newObjects.isEmpty() || !toCreate.isEmpty())) {
        // The count is taken after the last insert. Taken earlier, it would differ at the next
        // call, and the knowledge would be thrown away.
        QSqlQuery changes(db);
        if (changes.exec(QStringLiteral("SELECT total_changes()")) && changes.next())
            m_writeKnowledge.changes = basic::plainLong(changes.value(0));
    }
    progressMessage(tr("%1 properties created.").arg(toCreate.size()));
    // A new type changes the list of available properties; new rows of a known type do not.
    if (typeCreated)
        notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    return basic::ErrorCode(1, QString());
}

basic::ErrorCode DataBaseModel::createPropertyForElements(const QString& name, int datatype,
    const QString& unit, int domainMask, bool inheritable, const QVariant& defaultValue,
    const QVector<model::Element*>& objects, bool& typeCreated)
{
    QStringList ids;
    ids.reserve(objects.size());
    for (const model::Element* object : objects)
        ids.append(object->getID());
    return createPropertyByElementList(
        name, datatype, unit, domainMask, inheritable, defaultValue, ids, typeCreated);
}

// Creates the property for the selected objects and reports through the result: positive for
// success, -1 for an empty name, a missing connection or a failed write, -2 without a usable
// selection, -3 for a locked type and -4 for a type unknown to the local copy.
void DataBaseModel::createProperty(basic::ErrorCode& result, const QString& name, int datatype,
    const QString& unit, int domainMask, bool inheritable)
{
    result = basic::ErrorCode(0, QString());
    // With a local copy in use no new type may be created here, so the type has to exist already
    // and be unlocked.
    if (!m_localCopyFileName.isEmpty()) {
        const int row = m_propertyTypeModel.indexOfPropertyType(name, storedDatatype(datatype));
        if (row < 0) {
            result.code = -4;
            return;
        }
        if (m_propertyTypeModel.recordAt(row).isLocked()) {
            progressMessage(tr("Property '%1' is locked.").arg(name));
            result.code = -3;
            return;
        }
    }
    if (name.trimmed().isEmpty()) {
        progressMessage(tr("Property name must not be empty."));
        result.code = -1;
        return;
    }
    const QSqlDatabase db = connection();
    if (!db.isValid() || !db.isOpen()) {
        progressMessage(tr("No database connection."));
        result.code = -1;
        return;
    }
    progressMessage(tr("Create properties. Get selected objects ... "));
    // While this is set getProperty returns nothing, so views do not read half-written values.
    // Every exit from here on must clear it again.
    m_updateRunning = true;
    QList<model::Element*> selected;
    if (const model::IGlobalProject* global = getGlobalProject())
        global->getSelectedObjects(selected, domainMask);
    if (selected.isEmpty()) {
        result.code = -2;
        progressMessage(tr("No or too many objects selected in specified property domain (%1)")
                            .arg(model::domainsToString(domainMask)));
        m_updateRunning = false;
        return;
    }
    bool created = false;
    result = createPropertyForElements(
        name, datatype, unit, domainMask, inheritable, QString(), selected.toVector(), created);
    // The list is rebuilt only after a success; the other codes are negative and leave it as it
    // was.
    if (result.code > 0) {
        progressMessage(tr("Properties created. Updating table ..."));
        updatePropertyList();
    }
    m_updateRunning = false;
}

basic::ErrorCode DataBaseModel::setPropertyValueForElements(const QVector<model::Element*>& objects,
    const QString& name, int datatype, int domainMask, const QVariant& value, bool createIfMissing,
    bool inheritable, const QString& unit)
{
    QStringList ids;
    ids.reserve(objects.size());
    for (const model::Element* object : objects)
        ids.append(object->getID());
    return setPropertyValueForIds(
        ids, name, datatype, domainMask, value, createIfMissing, inheritable, unit);
}

// Sets the value for all listed objects and, if asked, first creates the type and the missing
// rows. The creation leaves existing rows unchanged, so the update at the end is what brings those
// to the new value.
basic::ErrorCode DataBaseModel::setPropertyValueForIds(const QStringList& objectIds,
    const QString& name, int datatype, int domainMask, const QVariant& value, bool createIfMissing,
    bool inheritable, const QString& unit)
{
    const int stored = storedDatatype(datatype);
    // A value that cannot be stored is refused before anything is created.
    QVariant bound;
    // The same conversion runs again in setPropertyValueForObjectIds.
    if (!storedValue(stored, value, bound))
        return basic::ErrorCode(-1, QString());
    if (createIfMissing) {
        bool created = false;
        const basic::ErrorCode result = createPropertyByElementList(
            name, stored, unit, domainMask, inheritable, value, objectIds, created);
        if (result.code < 0)
            return result;
        // A type created just now had no rows, so each object got a new one holding the value as
        // its default, and no update is needed.
        if (created) {
            notifyPropConsumersAvailablePropertiesChanged(
                model::nextAvailablePropertiesChangeNumber());
            // New long rows start at 0 whatever the default: the value is written below.
            if (stored != model::DataTypeLong)
                return basic::ErrorCode(1, QString());
        }
    }
    // Looked up after the creation, which may have added the type.
    const int row = m_propertyTypeModel.indexOfPropertyType(name, stored);
    if (row < 0)
        return basic::ErrorCode(-4, QString());
    // A mask of 0 skips the domain test.
    if (domainMask != 0
        && !model::maskContains(domainMask, m_propertyTypeModel.recordAt(row).domains))
        return basic::ErrorCode(-4, QString());
    return basic::ErrorCode(
        setPropertyValueForObjectIds(objectIds, name, stored, value), QString());
}

// Deletes value rows, given as pairs of row Id and object index, and notes each in the table of
// the same name ending in Del. Note and deletion form one atomic write, so no row goes without its
// note. The note holds who, when and which row, but not the value.
bool DataBaseModel::deleteValueRows(int datatype, int typeId, const QList<QPair<int, int>>& rows,
    const QString& user, QString& error)
{
    const QString table = valueTableForDatatype(datatype).first;
    // Having no rows to delete counts as a success and sends no notice; a datatype without a table
    // is a failure.
    if (table.isEmpty() || rows.isEmpty())
        return !table.isEmpty();
    QSqlDatabase db = connection();
    if (!beginAtomicWrite(db, error))
        return false;
    QSqlQuery insert(db);
    bool ok = insert.prepare(QStringLiteral("INSERT INTO %1Del (RecIndex, TypeID, Deleted, "
                                            "DeletedBy, ObjIndex) VALUES (:recIndex, :typeId, "
                                            ":deleted, :deletedBy, :objindex)")
                                 .arg(table));
    const QDateTime now = QDateTime::currentDateTime();
    QList<int> ids;
    for (int i = 0; ok && i < rows.size(); ++i) {
        insert.bindValue(QStringLiteral(":recIndex"), rows.at(i).first);
        insert.bindValue(QStringLiteral(":typeId"), typeId);
        insert.bindValue(QStringLiteral(":deleted"), now);
        insert.bindValue(QStringLiteral(":deletedBy"), user);
        insert.bindValue(QStringLiteral(":objindex"), rows.at(i).second);
        ok = insert.exec();
        ids.append(rows.at(i).first);
        if (i > 0 && i % 10 == 0) {
            progressStatus(tr("Delete property %1 / %2").arg(i).arg(rows.size()));
            progressValue(double(i) / rows.size());
        }
    }
    if (!ok)
        error = insert.lastError().text();
    insert.finish();
    // Runs only if every note was written; its own failure then takes the notes back as well.
    ok = ok
        && execute(db,
            QStringLiteral("DELETE FROM %1 WHERE Id IN (%2)")
                .arg(table, joined(ids, QStringLiteral(", "))),
            error);
    // Kept apart, so that the error of a failed insert or delete is not replaced by one from
    // ending the transaction. It is passed on only when the statements themselves went well.
    QString commitError;
    if (!endAtomicWrite(db, ok, commitError)) {
        if (ok)
            error = commitError;
        return false;
    }
    // Sent after the write has ended well: with its last rows gone, a property may no longer be
    // available for some objects.
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    notifyValuesWritten(datatype);
    return true;
}

// Deletes the values behind the chosen rows of the property list and leaves out those of locked
// types. Each row is a write of its own, so a failure is reported and the remaining rows are still
// deleted.
void DataBaseModel::deleteProperties(const QModelIndexList& indexes)
{
    if (!hasOpenConnection()) {
        progressMessage(tr("No database connection."));
        return;
    }
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        // A selection can hold one index for each column of a row, so each row number is taken
        // once.
        if (index.isValid() && index.row() < m_items.size() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // Copies of the records, because the notices sent while deleting could lead to a change of
    // m_items.
    QList<DataBasePropertyRecord> chosen;
    for (int row : qAsConst(rows)) {
        const DataBasePropertyRecord& record = m_items.at(row);
        if (!m_propertyTypeModel.recordById(record.typeId).isLocked())
            chosen.append(record);
    }
    if (chosen.isEmpty()) {
        progressMessage(tr("No properties to be deleted."));
        return;
    }
    const model::IGlobalProject* global = getGlobalProject();
    const QString user = global ? global->getProjectUser() : QString();
    for (const DataBasePropertyRecord& record : qAsConst(chosen)) {
        // The row may merge the values of several objects and of containers above them: all go.
        QList<QPair<int, int>> valueRows;
        for (auto it = record.valueRows.cbegin(); it != record.valueRows.cend(); ++it)
            valueRows.append({it.key(), it.value()});
        QString error;
        if (!deleteValueRows(record.datatype, record.typeId, valueRows, user, error))
            progressMessage(error);
    }
    updatePropertyList();
}

// Deletes the values that the given objects hold themselves; those inherited from parents stay.
// Returns 0 on success, also when there was no row, -1 for a datatype without a table, -2 for a
// failed deletion, -3 for a locked type and -4 without a connection.
int DataBaseModel::deletePropertyValues(
    const QString& name, int requestedDataType, const QList<model::Element*>& objects)
{
    const int dataType = storedDatatype(requestedDataType);
    const QSqlDatabase db = connection();
    if (!db.isValid() || !db.isOpen()) {
        progressMessage(tr("No database connection."));
        return -4;
    }
    QList<int> indexes;
    for (const model::Element* object : objects) {
        const int index = getObjectIndex(object->getID());
        // An object without an index has no value rows. If no index remains, the query is skipped,
        // as its IN list would be empty.
        if (index >= 0)
            indexes.append(index);
    }
    const int typeId = getPropertyTypeId(model::PropertyTypeKey(name, dataType));
    if (typeId >= 0 && m_propertyTypeModel.recordById(typeId).isLocked()) {
        progressMessage(tr("Property '%1' is locked.").arg(name));
        return -3;
    }
    const QString table = valueTableForDatatype(dataType).first;
    if (table.isEmpty()) {
        progressMessage(tr("Table name is empty."));
        return -1;
    }
    QList<QPair<int, int>> rows;
    if (!indexes.isEmpty()) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (query.exec(QStringLiteral("SELECT Id, ObjIndex FROM %1 WHERE ObjIndex IN (%2) AND "
                                      "TypeID = %3")
                           .arg(table, joined(indexes, QStringLiteral(",")))
                           .arg(typeId)))
            while (query.next())
                rows.append(
                    {basic::plainInteger(query.value(0)), basic::plainInteger(query.value(1))});
    }
    QString error;
    const bool deleted = deleteValueRows(dataType, typeId, rows, basic::currentUserName(), error);
    if (!deleted)
        progressMessage(error);
    // Refreshed after a failure too, so that the list shows what the database holds.
    updatePropertyList();
    return deleted ? 0 : -2;
}

// Goes from value rows to object indexes, from these to identifiers and from these to elements.
// Returns the number of elements found or -1 on failure. The set is replaced only once the
// identifiers have been read; the earlier returns leave it as it was passed in.
int DataBaseModel::getObjectsUpdatedSince(const QList<model::PropertyTypeKey>& keys,
    const QDateTime& since, QSet<model::Element*>& objects)
{
    const QSqlDatabase db = connection();
    if (!db.isValid() || !db.isOpen())
        return -1;
    QList<int> typeIds;
    QStringList tables;
    for (const model::PropertyTypeKey& key : keys) {
        const int row = m_propertyTypeModel.indexOfPropertyType(key.getName(), key.getDataType());
        // A type the database does not know has no updated values and is passed over.
        if (row < 0)
            continue;
        typeIds.append(m_propertyTypeModel.recordAt(row).id);
        const QString table = valueTableForDatatype(key.getDataType()).first;
        if (table.isEmpty())
            return -1;
        // Types of one datatype share a table, so it is queried once for all of them: two string
        // types and a long one make two queries, each with all three type ids.
        if (!tables.contains(table))
            tables.append(table);
    }
    if (typeIds.isEmpty())
        return 0;
    // Each index once, in the order the tables give them.
    QList<int> indexes;
    QSet<int> seenIndexes;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    for (const QString& table : qAsConst(tables)) {
        // The time itself is included. Updated is written by setPropertyValueForObjectIds, whereas
        // the inserts of createPropertyByElementList fill created and not Updated.
        query.prepare(QStringLiteral("SELECT ObjIndex FROM %1 WHERE Updated >= :since AND TypeID "
                                     "IN (%2)")
                          .arg(table, joined(typeIds, QStringLiteral(", "))));
        query.bindValue(QStringLiteral(":since"), since);
        if (!query.exec())
            return -1;
        while (query.next()) {
            const int index = basic::plainInteger(query.value(0));
            // An object shows up once for each updated property, and again in the next table, so
            // repeated indexes are dropped.
            if (!seenIndexes.contains(index)) {
                seenIndexes.insert(index);
                indexes.append(index);
            }
        }
    }
    if (indexes.isEmpty())
        return 0;
    if (!query.exec(QStringLiteral("SELECT ObjID FROM ObjID_ObjIndex WHERE ObjIndex IN (%1)")
                        .arg(joined(indexes, QStringLiteral(", ")))))
        return -1;
    QStringList ids;
    QSet<QString> seenIds;
    while (query.next()) {
        const QString id = query.value(0).toString();
        if (!seenIds.contains(id)) {
            seenIds.insert(id);
            ids.append(id);
        }
    }
    objects.clear();
    // Every identifier is looked for in every domain: the updated objects may lie in several.
    const model::IGlobalProject* global = getGlobalProject();
    for (const QString& id : qAsConst(ids)) {
        // An identifier in the database need not have an element in the loaded projects; it is
        // then left out, and the result can be smaller than the number of identifiers.
        if (model::Element* object
            = global ? global->findObject(id, model::DomainAll, nullptr) : nullptr)
            objects.insert(object);
    }
    return objects.size();
}

} // namespace domainDB
