// The property values of the active project variant: reading them into the hash and writing
// the changed ones back.

#include "datardbms.h"

#include "adminmodels.h"
#include "rdbmserror.h"
#include "schema2140.h"
#include "transactionhandler.h"

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <db/connectiondata.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace domainRdbms {

namespace {

// Why a value cannot be written, before any statement runs; SUCCESS when it can.
int checkWritable(const DataRDBMS& model, const PropertyValueEntry* entry)
{
    // The checks run from the model to the entry to the session, and the first that fails gives
    // the code.
    if (!model.isWritable())
        return ERR_DATABASE;
    // The null test has to come first, as the other two read the entry. A value marked deleted
    // needs a valid value and a type key as well.
    if (!entry || !entry->value.isValid() || entry->typeKey.isEmpty())
        return ERR_PARAMETERS;
    // The writers below use getActiveProject() without a test of their own and rely on this check
    // having passed.
    if (!model.getCurrentUser() || !model.getActiveProject())
        return ERR_PRECONDITIONS;
    return SUCCESS;
}

// Why new rows of the type were not stored: a row of the same object that another user added
// since the values were read, or the server's refusal.
QString insertFailureMessage(const QSqlQuery& query, const QString& typeName)
{
    // 1062 is MySQL's error number for a duplicate key. Other errors, and duplicates reported
    // under another number, get the general message.
    if (query.lastError().nativeErrorCode() == QLatin1String("1062"))
        return DataRDBMS::tr("A value of '%1' was added by another user since the values were "
                             "read: this change was not saved. Reload the values to see it.")
            .arg(typeName);
    return DataRDBMS::tr("Failed to write Property '%1'").arg(typeName);
}

// The item the number of times, joined by commas: the placeholders of a statement's rows.
QString copiesOf(const QString& item, int count)
{
    // copiesOf("?", 3) gives "?, ?, ?"; a count of 0 gives an empty text.
    QStringList copies;
    copies.reserve(count);
    for (int i = 0; i < count; ++i)
        copies << item;
    return copies.join(QStringLiteral(", "));
}

} // namespace

// Turns the entry into the pair of value and formula that its row stores, and does so before a
// statement is run. On false the message is already logged and in result, so callers just return.
bool DataRDBMS::columnValuesOf(const PropertyValueEntry* entry, const PropertyTypeEntry* type,
    std::pair<QVariant, QVariant>& columns, basic::ErrorCode& result)
{
    columns
        = toColumnValues(entry->value, type->datatype, entry->getFormulaValue(), entry->deleted);
    // A row that is being marked deleted may go without a valid column value; a live one may not.
    if (columns.first.isValid() || entry->deleted)
        return true;
    const QString text = tr("Failed to write Property '%1'; value '%2' is invalid")
                             .arg(type->name, entry->value.toString());
    m_log.write(text);
    result = basic::ErrorCode(ERR_DATABASE, text);
    return false;
}

// Writes one new row with a statement of its own and marks the entry as stored. The entry changes
// only after the server has accepted the row, so after a failure it still counts as changed and
// can be saved again.
void DataRDBMS::insertCustomProperty(
    basic::ErrorCode& result, PropertyValueEntry* entry, const QString& objectId)
{
    result.reset();
    result.code = checkWritable(*this, entry);
    if (result.code != SUCCESS)
        return;
    // With true the lookup also finds types this client has removed, so their values can still be
    // written.
    const PropertyTypeEntry* type = m_propertyTypeModel->findPropertyType(entry->typeKey, true);
    if (!type || !type->isValid()) {
        result = basic::ErrorCode(
            ERR_DATABASE, tr("Unknown property type '%1'").arg(nameFromKeyText(entry->typeKey)));
        return;
    }
    std::pair<QVariant, QVariant> columns;
    if (!columnValuesOf(entry, type, columns, result))
        return;
    const auto& [value, formula] = columns;
    // Table and column names cannot be bound, so they go into the text, and each value column
    // therefore has a statement of its own.
    QSqlQuery& query = preparedQuery(
        QStringLiteral("INSERT INTO %1 (PropertyTypeRecID, ObjectID, "
                       "ProjectVariantRecID, DomainRecID, %2, Formula, CreatedOn, CreatedBy, "
                       "UpdatedOn, UpdatedBy, IsDeleted) VALUES (:typeRecId, :objectId, "
                       ":projectVariantRecId, :domainRecId, :value, :formula, :createdOn, "
                       ":createdBy, :updatedOn, :updatedBy, :deleted)")
            .arg(newValuesTable(), getValueColumnName(type->datatype)));
    // One time for both columns, so a new row has equal CreatedOn and UpdatedOn.
    const QDateTime now = QDateTime::currentDateTime();
    query.bindValue(QStringLiteral(":typeRecId"), type->recId);
    query.bindValue(QStringLiteral(":objectId"), objectId);
    query.bindValue(
        QStringLiteral(":projectVariantRecId"), recIdText(getActiveProject()->variant.RecID));
    query.bindValue(QStringLiteral(":domainRecId"), QStringLiteral("unknown"));
    query.bindValue(QStringLiteral(":value"), value);
    query.bindValue(QStringLiteral(":formula"), formula);
    query.bindValue(QStringLiteral(":createdOn"), now);
    query.bindValue(QStringLiteral(":createdBy"), getCurrentUserName());
    query.bindValue(QStringLiteral(":updatedOn"), now);
    query.bindValue(QStringLiteral(":updatedBy"), getCurrentUserName());
    query.bindValue(QStringLiteral(":deleted"), entry->deleted);
    if (!query.exec()) {
        // The server's own error goes to the log here, while the caller gets the text made for the
        // user.
        logQueryError(query);
        const QString text = insertFailureMessage(query, type->name);
        m_log.write(text);
        result = basic::ErrorCode(ERR_DATABASE, text);
        return;
    }
    // The state before the write has to be recorded before the next lines overwrite it:
    // onTransactionEnded puts it back when the transaction is rolled back.
    m_writtenInTransaction.append({entry->typeKey, objectId, entry->inDatabase, entry->stored});
    // From here on stored is what this client takes the row to hold, and a later update compares
    // the row with it.
    entry->stored = {value, formula, entry->deleted};
    entry->changed = false;
    entry->inDatabase = true;
    result.code = SUCCESS;
}

// A batch of one, so that a single value gets the same check against other users' changes as a
// full save. The list is local, and clearing it on success does not reach the caller.
void DataRDBMS::updateCustomProperty(
    basic::ErrorCode& result, PropertyValueEntry* entry, const QString& objectId)
{
    QList<QPair<PropertyValueEntry*, QString>> batch {{entry, objectId}};
    updateCustomProperties(result, batch);
}

// Works in three passes: convert all entries, read and compare all rows, then write. No row is
// written before the whole batch has passed the comparison. It needs an open transaction, since
// without one the row locks end with the SELECT and another user could write in between. The batch
// may mix types; it is emptied on success only, and after a failure the caller has to roll back,
// as some rows may be written already.
void DataRDBMS::updateCustomProperties(
    basic::ErrorCode& result, QList<QPair<PropertyValueEntry*, QString>>& batch)
{
    result.reset();
    struct Update
    {
        PropertyValueEntry* entry;
        QString objectId;
        const PropertyTypeEntry* type;
        // The state the row will have after the write, worked out in the first pass, so that a
        // value that cannot be converted stops the batch before any statement.
        StoredRowState written;
    };
    QVector<Update> updates;
    updates.reserve(batch.size());
    for (const auto& [entry, objectId] : qAsConst(batch)) {
        result.code = checkWritable(*this, entry);
        if (result.code != SUCCESS)
            return;
        // Only a deletion may name a type that has been removed; a live value of such a type is
        // refused as unknown.
        const PropertyTypeEntry* type
            = m_propertyTypeModel->findPropertyType(entry->typeKey, entry->deleted);
        if (!type) {
            result = basic::ErrorCode(ERR_DATABASE,
                tr("Unknown property type '%1'").arg(nameFromKeyText(entry->typeKey)));
            return;
        }
        std::pair<QVariant, QVariant> columns;
        if (!columnValuesOf(entry, type, columns, result))
            return;
        const auto& [value, formula] = columns;
        updates.append({entry, objectId, type, {value, formula, entry->deleted}});
    }
    // Has to return before the next step: for an empty batch checkWritable never ran, so an active
    // project is not assured.
    if (updates.isEmpty()) {
        result.code = SUCCESS;
        return;
    }
    const QString variant = recIdText(getActiveProject()->variant.RecID);
    // The rows as they stand, held until the save ends: each is written only while it is the
    // row this client read, so that no other user's change is overwritten unseen. One
    // statement reads the rows of a type.
    const bool mySql = connectionData().DbType == db::ConnectionData::DbTypeMySql;
    // Groups the positions in updates by type: for the types 7, 3, 7 it holds 3 with [1] and 7
    // with [0, 2]. A group exists only once a position is appended, so first() below is defined,
    // and the map's order makes each save take its row locks by ascending type.
    QMap<int, QVector<int>> byType;
    for (int i = 0; i < updates.size(); ++i)
        byType[updates.at(i).type->recId].append(i);
    for (auto group = byType.cbegin(); group != byType.cend(); ++group) {
        const PropertyTypeEntry* type = updates.at(group.value().first()).type;
        // IsDeleted is selected rather than filtered on, so a row another user marked deleted is
        // still found and fails the comparison as a change.
        const QString statement
            = QStringLiteral("SELECT ObjectID, %1, Formula, IsDeleted, UpdatedBy FROM "
                             "zrtProperty WHERE PropertyTypeRecID = ? AND ProjectVariantRecID = "
                             "? AND ObjectID IN (%2)")
                  .arg(getValueColumnName(type->datatype),
                      copiesOf(QStringLiteral("?"), group.value().size()))
            + (mySql ? QStringLiteral(" FOR UPDATE") : QString());
        // Only statements of full batches are kept: a statement of each shorter length would
        // stay on the server for the rest of the session.
        QSqlQuery single;
        if (group.value().size() != InsertBatch)
            prepareQuery(single, statement);
        QSqlQuery& current
            = group.value().size() == InsertBatch ? preparedQuery(statement) : single;
        current.bindValue(0, type->recId);
        current.bindValue(1, variant);
        // Type and variant take the positions 0 and 1, so the objects start at 2: a group of three
        // binds 2, 3 and 4.
        for (int i = 0; i < group.value().size(); ++i)
            current.bindValue(i + 2, updates.at(group.value().at(i)).objectId);
        if (!current.exec()) {
            result = basic::ErrorCode(ERR_DATABASE, logQueryError(current));
            return;
        }
        // Keyed by object ID, because the server may return the rows in another order than the IN
        // list, or fewer of them. The second part of the pair is who last updated the row, for the
        // message.
        QHash<QString, QPair<StoredRowState, QString>> found;
        while (current.next())
            found.insert(current.value(0).toString(),
                {{current.value(1), current.value(2), current.value(3).toBool()},
                    current.value(4).toString()});
        // Ends the result set, so that a kept statement does not hold it open until its next use;
        // the rows are already copied.
        current.finish();
        for (const int index : group.value()) {
            const Update& update = updates.at(index);
            const auto row = found.constFind(update.objectId);
            QString text;
            // A missing row gives ERR_DATABASE and a differing one ERR_PRECONDITIONS, so callers
            // can tell the two conflicts apart.
            if (row == found.cend()) {
                text = tr("Failed to write Property '%1' of object '%2': another user removed it")
                           .arg(type->name, update.objectId);
                result = basic::ErrorCode(ERR_DATABASE, text);
            } else if (!isSameRowState(row.value().first, update.entry->stored)) {
                text = tr("The value of '%1' of object '%2' was changed by %3 since it was "
                          "read: this change was not saved. Reload the values to see it, "
                          "then change the value again or leave it.")
                           .arg(type->name, update.objectId, row.value().second);
                result = basic::ErrorCode(ERR_PRECONDITIONS, text);
            }
            // The first conflict ends the save of the whole batch, with nothing of it written.
            if (!text.isEmpty()) {
                m_log.write(text);
                return;
            }
        }
    }
    // All rows of the batch get the same time and user.
    const QDateTime now = QDateTime::currentDateTime();
    const QString user = getCurrentUserName();
    for (const Update& update : qAsConst(updates)) {
        // The text differs only by the value column, so types that share a column share the
        // statement. Created columns are left alone.
        QSqlQuery& query = preparedQuery(
            QStringLiteral("UPDATE zrtProperty SET %1 = :value , Formula = :formula, UpdatedOn = "
                           ":updatedOn , UpdatedBy = :updatedBy, IsDeleted = :deleted WHERE "
                           "ObjectID = :objectId AND PropertyTypeRecID = :typeRecId AND "
                           "ProjectVariantRecID = :projectVariantRecId")
                .arg(getValueColumnName(update.type->datatype)));
        query.bindValue(QStringLiteral(":value"), update.written.value);
        query.bindValue(QStringLiteral(":formula"), update.written.formula);
        query.bindValue(QStringLiteral(":updatedOn"), now);
        query.bindValue(QStringLiteral(":updatedBy"), user);
        query.bindValue(QStringLiteral(":deleted"), update.written.deleted);
        query.bindValue(QStringLiteral(":objectId"), update.objectId);
        query.bindValue(QStringLiteral(":typeRecId"), update.type->recId);
        query.bindValue(QStringLiteral(":projectVariantRecId"), variant);
        if (!query.exec()) {
            result = basic::ErrorCode(ERR_DATABASE, logQueryError(query));
            return;
        }
        PropertyValueEntry* entry = update.entry;
        // Taken before stored is replaced, for the same reason as in insertCustomProperty.
        m_writtenInTransaction.append(
            {entry->typeKey, update.objectId, entry->inDatabase, entry->stored});
        entry->stored = update.written;
        entry->changed = false;
    }
    // Lets the caller go on filling the same list; writeAllCustomPropertiesRdbms counts on it
    // being empty after success.
    batch.clear();
    result.code = SUCCESS;
}

// Collects the rows in a hash of its own and replaces the caller's only at the end, so an error
// leaves that one untouched. Success replaces it whole, and changes in it that were not saved are
// lost. Rows marked deleted are read too and keep their flag.
bool DataRDBMS::readPropertiesIntoHash(
    basic::ErrorCode& result, PropertyValueHash& hash, int origin)
{
    result.reset();
    LogScope scope(QStringLiteral("readPropertiesIntoHash()"), &result, &m_log);
    if (!isOpen()) {
        result = basic::ErrorCode(ERR_DATABASE, tr("Database not open."));
        return false;
    }
    const ActiveProject* active = getActiveProject();
    if (!active) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("No project variant is active."));
        return false;
    }
    QVector<QVariant> recIds;
    for (int recId : m_propertyTypeModel->getRecIdsOfOrigin(origin))
        recIds.append(recId);
    // An empty IN list is not valid SQL, so there is no query to run. The call still returns true,
    // and hash keeps what it held.
    if (recIds.isEmpty()) {
        m_log.write(QStringLiteral(
            "DataRDBMS::readPropertiesIntoHash() : PropertyTypeModel (RecIdList) is empty"));
        result.code = SUCCESS_NO_MATCH;
        return true;
    }
    // Qt's ODBC driver ends a text it reads at its first NUL character; from a MySQL server
    // the texts then come as the hexadecimal digits of their UTF-8 bytes, decoded below.
    const QSqlDatabase db = connection();
    // The server counts as MySQL if either the connection data or the driver says so. The driver
    // pointer is tested because it may be null.
    const bool textAsHex = db.driverName().startsWith(QLatin1String("QODBC"))
        && (connectionData().DbType == db::ConnectionData::DbTypeMySql
            || (db.driver() && db.driver()->dbmsType() == QSqlDriver::MySqlServer));
    // The columns of the statement below: the value columns in the order of
    // getValueColumnNames, then the formula.
    constexpr int FirstValueColumn = 3;
    // The eight value columns take the positions 3 to 10. A further value column has to be added
    // to the SELECT list in its place and moves this position up by one.
    constexpr int FormulaColumn = 11;
    QSqlQuery query;
    prepareQuery(query,
        QStringLiteral("SELECT p.PropertyTypeRecID, p.ObjectID, p.IsDeleted, %1, "
                       "p.DoubleValue, p.IntValue, p.BoolValue, p.DatetimeValue, p.DateValue, "
                       "p.IdValue, p.UrlValue, p.Formula FROM zrtProperty AS p WHERE "
                       "p.ProjectVariantRecID = :projectVariantRecId AND p.PropertyTypeRecId IN ")
                .arg(textAsHex ? QStringLiteral("HEX(p.StringValue)")
                               : QStringLiteral("p.StringValue"))
            + makeInList(recIds));
    query.bindValue(QStringLiteral(":projectVariantRecId"), recIdText(active->variant.RecID));
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, logQueryError(query));
        return false;
    }
    PropertyValueHash read;
    int count = 0;
    // The key, datatype, column of its values (-1 for none) and values of each type, looked
    // up once.
    struct ReadType
    {
        QString key;
        int datatype;
        int valueColumn;
        QHash<QString, PropertyValueEntry>* values;
    };
    // The values pointer leads into read, so the inner hash of a type must stay where it is while
    // further types are added.
    QHash<int, ReadType> readTypes;
    const auto columnValue = [&query, textAsHex](int column) {
        QVariant value = query.value(column);
        // Only the text column is selected through HEX. A NULL is passed on as NULL, not as an
        // empty text; the digits "4142" become the bytes 41 and 42 and so "AB".
        if (column == FirstValueColumn && textAsHex && !value.isNull()) {
            // With its size: QString::fromUtf8(QByteArray) too would stop at a NUL.
            const QByteArray bytes = QByteArray::fromHex(value.toString().toLatin1());
            value = QString::fromUtf8(bytes.constData(), bytes.size());
        }
        return value;
    };
    while (query.next()) {
        const int recId = basic::plainInteger(query.value(0));
        auto readType = readTypes.find(recId);
        if (readType == readTypes.end()) {
            // Rows whose type the model does not know are skipped and not counted.
            const PropertyTypeEntry* type = m_propertyTypeModel->findPropertyTypeByRecId(recId);
            if (!type)
                continue;
            // The position in getValueColumnNames plus 3 is the position in the row: DoubleValue
            // has 1 and is read from 4. A datatype without a column must stay -1, as adding 3 to
            // it would point at IsDeleted.
            const int valueColumn
                = int(getValueColumnNames().indexOf(getValueColumnName(type->datatype)));
            readType = readTypes.insert(recId,
                {type->getKey(), type->datatype,
                    valueColumn < 0 ? -1 : FirstValueColumn + valueColumn, nullptr});
        }
        PropertyValueEntry entry;
        entry.typeKey = readType->key;
        entry.inDatabase = true;
        entry.deleted = query.value(2).toBool();
        const QVariant formula = query.value(FormulaColumn);
        entry.formula = formula.toString();
        // Of the value columns only two are read: the first that holds a value, which is the
        // value, and the type's own, which the row's state keeps.
        int first = FirstValueColumn;
        // Stops at the first column that is not NULL: for a row with just an integer it passes 3
        // and 4 and stops at 5. If all eight are NULL it ends at 11, and the value is an invalid
        // QVariant.
        while (first < FormulaColumn && query.isNull(first))
            ++first;
        const QVariant value = first < FormulaColumn ? columnValue(first) : QVariant();
        const int own = readType->valueColumn;
        // stored takes the type's own column even if the value was found in another, because
        // updateCustomProperties reads that same column for its comparison. When both are one
        // column, the value is reused and not decoded twice.
        entry.stored = {own < 0 ? QVariant() : (own == first ? value : columnValue(own)), formula,
            entry.deleted};
        entry.value = fromFirstColumnValue(value, readType->datatype, entry.formula);
        // Creates the inner hash at the first row of the type, so types without rows get no key in
        // the result.
        if (!readType->values)
            readType->values = &read[readType->key];
        // A second row of the same object and type would replace the first, while count counts
        // both.
        readType->values->insert(query.value(1).toString(), entry);
        ++count;
    }
    hash = read;
    m_log.write(QStringLiteral("DataRDBMS::readPropertiesIntoHash() : %1 properties of origin %2")
                    .arg(count)
                    .arg(getOriginName(origin)));
    result.code = SUCCESS;
    return true;
}

// Gives up the error's code and text and returns just whether the read worked; on false
// propertyHash is unchanged.
bool DataRDBMS::readCustomProperties()
{
    basic::ErrorCode scratch;
    return readPropertiesIntoHash(scratch, propertyHash, OriginDatabase);
}

// Writes the whole batch with one INSERT. The value column and the RecID come from the first
// entry, so a batch of mixed types would store values under the wrong type. The entries are
// changed through their pointers, which must stay valid until the call returns. An empty batch is
// a success, which lets callers flush without a test.
void DataRDBMS::insertCustomProperties(
    basic::ErrorCode& result, QList<QPair<PropertyValueEntry*, QString>>& batch)
{
    result.reset();
    if (batch.isEmpty()) {
        result.code = SUCCESS;
        return;
    }
    // Every value of a batch is of one type.
    const PropertyTypeEntry* type = nullptr;
    QVariantList bound;
    // Ten values are bound for each row; DomainRecID is a literal in the statement and takes none.
    bound.reserve(batch.size() * 10);
    const QDateTime now = QDateTime::currentDateTime();
    const QString user = getCurrentUserName();
    QString variant;
    QList<StoredRowState> written;
    for (const auto& [entry, objectId] : qAsConst(batch)) {
        result.code = checkWritable(*this, entry);
        if (result.code != SUCCESS)
            return;
        // Done at the first entry, after checkWritable has made sure that there is an active
        // project to read the variant from.
        if (!type) {
            variant = recIdText(getActiveProject()->variant.RecID);
            type = m_propertyTypeModel->findPropertyType(entry->typeKey, true);
            if (!type || !type->isValid()) {
                result = basic::ErrorCode(ERR_DATABASE,
                    tr("Unknown property type '%1'").arg(nameFromKeyText(entry->typeKey)));
                return;
            }
        }
        std::pair<QVariant, QVariant> columns;
        if (!columnValuesOf(entry, type, columns, result))
            return;
        const auto& [value, formula] = columns;
        // The order must match the placeholders of the row below. With ten to a row, the object ID
        // of the second row is at position 11.
        bound << type->recId << objectId << variant << value << formula << now << user << now
              << user << entry->deleted;
        // Kept at the same index as the entry in batch, since the entries may take their new state
        // only after the statement has succeeded.
        written.append({value, formula, entry->deleted});
    }
    // The names are filled in before the rows are appended, so arg() works on the head of the
    // statement alone.
    const QString statement
        = QStringLiteral("INSERT INTO %1 (PropertyTypeRecID, ObjectID, "
                         "ProjectVariantRecID, DomainRecID, %2, Formula, CreatedOn, CreatedBy, "
                         "UpdatedOn, UpdatedBy, IsDeleted) VALUES ")
              .arg(newValuesTable(), getValueColumnName(type->datatype))
        + copiesOf(QStringLiteral("(?, ?, ?, 'unknown', ?, ?, ?, ?, ?, ?, ?)"), batch.size());
    // Only statements of full batches are kept: a statement of each shorter length would stay
    // on the server for the rest of the session.
    QSqlQuery single;
    if (batch.size() != InsertBatch)
        prepareQuery(single, statement);
    QSqlQuery& query = batch.size() == InsertBatch ? preparedQuery(statement) : single;
    for (int i = 0; i < bound.size(); ++i)
        query.bindValue(i, bound.at(i));
    if (!query.exec()) {
        logQueryError(query);
        // One refused row fails the statement for all, so the message names the type and not an
        // object.
        const QString text = insertFailureMessage(query, type->name);
        m_log.write(text);
        result = basic::ErrorCode(ERR_DATABASE, text);
        return;
    }
    // The database has accepted the rows; now each entry's earlier state is recorded for a
    // rollback and the new one set.
    for (int i = 0; i < batch.size(); ++i) {
        const auto& [entry, objectId] = batch.at(i);
        m_writtenInTransaction.append({entry->typeKey, objectId, entry->inDatabase, entry->stored});
        entry->stored = written.at(i);
        entry->changed = false;
        entry->inDatabase = true;
    }
    batch.clear();
    result.code = SUCCESS;
}

// Saves the changed values of all types in one transaction: either all are committed or the first
// failure rolls everything back. For each type it checks whether its values may be written, then
// sorts them by object, inserts the new ones and updates the stored ones. Called from
// persistPropertiesAndTypes it begins a transaction inside that one, so the handler has to take
// nested calls, each begin paired with its own end.
void DataRDBMS::writeAllCustomPropertiesRdbms(basic::ErrorCode& result)
{
    result.reset();
    LogScope scope(QStringLiteral("writeAllCustomPropertiesRdbms()"), &result, &m_log);
    result.code = SUCCESS;
    // Nothing to save counts as success and opens no transaction.
    if (propertyHash.isEmpty())
        return;
    const QString origin = getOriginName(OriginDatabase);
    progressStatus(tr("Writing Properties (%1) ...").arg(origin));
    if (!m_transactionHandler || !m_transactionHandler->beginTransaction(result))
        return;
    // Counts all values, changed or not, and serves only the progress text.
    int total = 0;
    for (const auto& values : qAsConst(propertyHash))
        total += values.size();
    QElapsedTimer timer;
    timer.start();
    int number = 0;
    // The error is copied before the rollback and put back after it, so the caller learns what
    // stopped the save.
    const auto fail = [this, &result]() {
        const basic::ErrorCode failure = result;
        m_transactionHandler->rollbackTransaction();
        result = failure;
    };
    // New values of a type go in batches of rows, one statement each; stored ones in batches
    // whose rows one statement checks and holds, then one statement each.
    // Types and objects go in the order of the table's key: rows that follow each other in it
    // fill its pages one after the other, where rows in hash order would split pages all over.
    QStringList typeKeys = propertyHash.keys();
    std::sort(typeKeys.begin(), typeKeys.end());
    QList<QPair<PropertyValueEntry*, QString>> batch;
    QList<QPair<PropertyValueEntry*, QString>> updates;
    QVector<QHash<QString, PropertyValueEntry>::iterator> writes;
    for (const QString& typeKey : qAsConst(typeKeys)) {
        // A reference, not a copy: the batches hold pointers into this hash, and the new states
        // have to end up in propertyHash. For the same reason no entry may be added to it or
        // removed until the batches are written.
        QHash<QString, PropertyValueEntry>& values = propertyHash[typeKey];
        // Checked before a row of the type is sent; a refusal also undoes the types already
        // written.
        if (!mayWriteValuesOf(result, typeKey, values)) {
            fail();
            return;
        }
        writes.clear();
        for (auto value = values.begin(); value != values.end(); ++value) {
            const PropertyValueEntry& entry = value.value();
            // A value that was added and deleted without ever being saved has no row to mark, so
            // it is skipped. mayWriteValuesOf uses the same condition and must go on doing so, or
            // values would be written unchecked.
            if (entry.changed && !(entry.deleted && !entry.inDatabase))
                writes.append(value);
        }
        // Values that need no write count as done at once: of 100 values with 4 to write, 96 are
        // added here and 4 one by one below.
        number += values.size() - writes.size();
        std::sort(writes.begin(), writes.end(),
            [](const auto& left, const auto& right) { return left.key() < right.key(); });
        for (const auto& value : qAsConst(writes)) {
            ++number;
            // At most about one message a second, however many values there are.
            if (timer.elapsed() > 1000) {
                progressStatus(
                    tr("Writing Properties (%1) ... (%2/%3)").arg(origin).arg(number).arg(total));
                timer.restart();
            }
            PropertyValueEntry& entry = value.value();
            // inDatabase decides between a new row and an update. A batch is sent when it is full
            // and comes back empty, so the next value starts a new one.
            if (!entry.inDatabase) {
                batch.append({&entry, value.key()});
                if (batch.size() < InsertBatch)
                    continue;
                insertCustomProperties(result, batch);
            } else {
                updates.append({&entry, value.key()});
                if (updates.size() < InsertBatch)
                    continue;
                updateCustomProperties(result, updates);
            }
            if (result.code != SUCCESS) {
                fail();
                return;
            }
        }
        // Sends what is left of the type. Both batches have to be empty before the next type
        // starts, since an insert batch may hold one type only.
        insertCustomProperties(result, batch);
        // After a failed insert the updates must not run: they would reset result and hide the
        // error.
        if (result.code == SUCCESS && !updates.isEmpty())
            updateCustomProperties(result, updates);
        if (result.code != SUCCESS) {
            fail();
            return;
        }
    }
    result.code = SUCCESS;
    // Changes count as saved only with this commit; a failure here is reported as ERR_DATABASE
    // whatever code the handler gave.
    if (!m_transactionHandler->commitTransaction(result)) {
        result.code = ERR_DATABASE;
        return;
    }
    progressStatus(QString());
}

// Tests the values of one type in three steps: the object IDs, the user's rights, and whether the
// type still exists on the server. It returns true when there is nothing to write, and otherwise
// leaves the reason for a refusal in result. It belongs inside the save's transaction, because the
// lock it takes must last until the commit.
bool DataRDBMS::mayWriteValuesOf(basic::ErrorCode& result, const QString& typeKey,
    const QHash<QString, PropertyValueEntry>& values)
{
    result.reset();
    result.code = SUCCESS;
    bool writes = false;
    bool liveWrites = false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const PropertyValueEntry& entry = it.value();
        // The same choice as in writeAllCustomPropertiesRdbms, so an ID that is not going to be
        // written cannot stop the save.
        if (!entry.changed || (entry.deleted && !entry.inDatabase))
            continue;
        // The drivers cut a text at its first NUL: the value would be saved under another ID.
        if (it.key().contains(QChar(0))) {
            result = basic::ErrorCode(ERR_PARAMETERS,
                tr("An object ID holds a NUL character, which the database cannot store: the "
                   "values of '%1' were not saved.")
                    .arg(nameFromKeyText(typeKey).remove(QChar(0))));
            m_log.write(result.text);
            return false;
        }
        // Counts whole characters: one outside the basic plane takes two units in a QString but
        // counts as one here, where size() would refuse IDs that fit.
        if (it.key().toUcs4().size() > Schema_2_1_4_0::ObjectIdLength) {
            result = basic::ErrorCode(ERR_PARAMETERS,
                tr("An object ID is longer than the %1 characters the database stores: the "
                   "values of '%2' were not saved.")
                    .arg(Schema_2_1_4_0::ObjectIdLength)
                    .arg(nameFromKeyText(typeKey)));
            m_log.write(result.text);
            return false;
        }
        writes = true;
        // Stays false while all writes are deletions, which are spared the test for a live type at
        // the end.
        liveWrites = liveWrites || !entry.deleted;
    }
    // Without a write no rights are needed, so a type the user may only read does not block the
    // save of others.
    if (!writes)
        return true;
    const PropertyTypeEntry* type = m_propertyTypeModel->findPropertyType(typeKey, true);
    // Values of a type this client has removed are only marked deleted: the removal of the
    // type was checked against the rights of its own.
    const bool removedHere
        = type && !liveWrites && !m_propertyTypeModel->findPropertyType(typeKey, false);
    // An unknown type passes here and is refused by the write itself, which looks it up again and
    // reports it.
    if (!type || type->recId < 0 || removedHere)
        return true;
    // Without a user the rights are not tested here; checkWritable refuses such a write later.
    const UserRecord* user = getCurrentUser();
    if (user && !user->data.admin) {
        basic::ErrorCode lookup;
        const EffectivePermissionSet* permissions
            = getPermissionCache()->getCurrentPermissions(lookup);
        // The type's own entry, looked up by its RecID as text, goes before the default. With no
        // entry and a default of 1 the level is 1, and the write is refused below; without
        // permissions it is 0.
        const int level = permissions ? permissions->propertyTypePermissions.value(
                              QString::number(type->recId), permissions->defaultProperty)
                                      : 0;
        // A failed lookup is passed on as the error it is. With ERR_PARAMETERS it goes on at level
        // 0, which ends as missing rights, so a lookup without a result never permits a write.
        if (!permissions && lookup.code != ERR_PARAMETERS) {
            result = lookup;
            return false;
        }
        if (level < 2) {
            result = basic::ErrorCode(ERR_RIGHTS,
                tr("Insufficient permissions to change values of the Property Type '%1'!")
                    .arg(type->name));
            m_log.write(result.text);
            return false;
        }
    }
    // Marking rows deleted is allowed even when the type is gone.
    if (!liveWrites)
        return true;
    // A type another user removed, or took from the variant this client found it linked to,
    // keeps no values: they would be written and never read. The rows read are held until
    // the save ends, so that a removal waits for it.
    const ActiveProject* active = getActiveProject();
    // The conditions on the link stand in the ON part, so a type without a live link still gives a
    // row, with NULL in the second column. In the WHERE part they would drop that row, and the
    // type would look removed.
    QSqlQuery& query = preparedQuery(
        QStringLiteral(
            "SELECT t.IsDeleted, l.PropertyTypeRecID FROM zrtPropertyType AS t LEFT JOIN "
            "zrtLinkProjectVariantPropertyType AS l ON l.PropertyTypeRecID = t.RecID AND "
            "l.ProjectVariantRecID = :variantRecId AND l.IsDeleted = 0 WHERE t.RecID = :typeRecId")
        + (connectionData().DbType == db::ConnectionData::DbTypeMySql
                ? QStringLiteral(" LOCK IN SHARE MODE")
                : QString()));
    query.bindValue(QStringLiteral(":typeRecId"), type->recId);
    // With no active project a NULL is bound, which matches no link.
    query.bindValue(QStringLiteral(":variantRecId"),
        active ? QVariant(recIdText(active->variant.RecID)) : QVariant(QVariant::String));
    if (!query.exec()) {
        result = basic::ErrorCode(ERR_DATABASE, logQueryError(query));
        return false;
    }
    // No row means the type is gone. The missing link counts only if this client knew the type as
    // linked: for a type that was not, a NULL in the second column is fine.
    const bool live
        = query.next() && !query.value(0).toBool() && (!type->linked || !query.value(1).isNull());
    // Only after both columns have been read, as their values are gone once the query is finished.
    query.finish();
    if (!live) {
        result = basic::ErrorCode(ERR_PRECONDITIONS,
            tr("The Property Type '%1' was removed by another user: its values were not saved.")
                .arg(type->name));
        m_log.write(result.text);
        return false;
    }
    return true;
}

// Saves types and values under one outer transaction, so that new types are not kept without their
// values. If either part fails, all is undone and the first error is what the caller gets.
bool DataRDBMS::persistPropertiesAndTypes(basic::ErrorCode& result)
{
    result.reset();
    LogScope scope(QStringLiteral("persistPropertiesAndTypes()"), &result, &m_log);
    if (!m_transactionHandler || !m_transactionHandler->beginTransaction(result))
        return false;
    // Types first, so that a value of a new type finds the type's RecID.
    m_propertyTypeModel->writeAllCustomPropertyTypesRdbms(result);
    // Only positive codes pass; 0 counts as a failure like the negative ones.
    if (result.code <= 0) {
        const basic::ErrorCode failure = result;
        m_transactionHandler->rollbackTransaction();
        m_log.write(QStringLiteral("WARNING: Error writing user defined PropTypes!"));
        result = failure;
        return false;
    }
    writeAllCustomPropertiesRdbms(result);
    if (result.code <= 0) {
        // Kept over the rollback as above. The inner save has already ended its own transaction,
        // and this ends the outer one.
        const basic::ErrorCode failure = result;
        m_transactionHandler->rollbackTransaction();
        m_log.write(QStringLiteral("WARNING: Error writing user defined Properties!"));
        result = failure;
        return false;
    }
    return m_transactionHandler->commitTransaction(result);
}

// Brings the entries in line with how the transaction ended. After a commit their new state
// stands; after a rollback each gets back the state recorded before its write. A value inserted
// and rolled back is again changed and not in the database, so the next save inserts it anew.
void DataRDBMS::onTransactionEnded(bool committed)
{
    if (!committed) {
        // The rows are gone with the rollback: the values count as unsaved again.
        for (const WrittenValue& written : qAsConst(m_writtenInTransaction)) {
            // Looked up by key, since the hash may have been read again or renamed since the
            // write; entries no longer there are passed over.
            auto type = propertyHash.find(written.typeKey);
            if (type == propertyHash.end())
                continue;
            auto value = type.value().find(written.objectId);
            if (value == type.value().end())
                continue;
            value.value().changed = true;
            value.value().inDatabase = written.wasInDatabase;
            value.value().stored = written.wasStored;
        }
    }
    // Emptied in both cases, or a later rollback would undo values that an earlier commit has
    // saved.
    m_writtenInTransaction.clear();
}

// Marks the values in memory only; their rows are marked by the next save. Returns how many were
// newly marked: of five values with two deleted before, three.
int DataRDBMS::markPropertiesOfTypeDeleted(const QString& typeKey)
{
    auto type = propertyHash.find(typeKey);
    if (type == propertyHash.end())
        return 0;
    int count = 0;
    for (PropertyValueEntry& entry : type.value()) {
        // Leaves changed as it is, so a deletion already saved is not written again.
        if (entry.deleted)
            continue;
        entry.deleted = true;
        entry.changed = true;
        ++count;
    }
    basic::ErrorCode scratch;
    updatePropertyList(scratch);
    return count;
}

// Moves the values to the new key in memory. Values already held under newKey are replaced by
// them.
void DataRDBMS::renamePropertyKey(const QString& oldKey, const QString& newKey)
{
    // Without the first test, a rename to the same key would turn stored values into new ones and
    // insert them a second time.
    if (oldKey == newKey || !propertyHash.contains(oldKey))
        return;
    QHash<QString, PropertyValueEntry> values = propertyHash.take(oldKey);
    for (PropertyValueEntry& entry : values) {
        // The renamed type is a type row of its own: its values are new rows of it.
        entry.typeKey = newKey;
        entry.inDatabase = false;
        // Deleted values need no row under the new type, so they are not marked for a write.
        entry.changed = !entry.deleted;
    }
    propertyHash.insert(newKey, values);
}

} // namespace domainRdbms
