#include "databasemodel.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace domainDB {

namespace {

// The model's named connection, opened when it is not open yet; invalid without a name.
QSqlDatabase scriptConnection(const QString& name)
{
    return name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name, true);
}

// The column whose name is exactly the key name; the first column when none is.
int keyColumn(const QSqlRecord& record, const QString& keyName)
{
    for (int column = 0; column < record.count(); ++column) {
        if (record.fieldName(column) == keyName)
            return column;
    }
    return 0;
}

} // namespace

bool DataBaseModel::queryExec(const QString& statement)
{
    m_queryCursor.reset();
    const QSqlDatabase database = scriptConnection(getConnectionData().ConnectionName);
    if (!database.isValid() || !database.isOpen())
        return false;
    m_queryCursor = std::make_unique<QSqlQuery>(database);
    m_queryCursor->setForwardOnly(true);
    return m_queryCursor->exec(statement);
}

bool DataBaseModel::queryNext()
{
    return m_queryCursor && m_queryCursor->next();
}

QVariant DataBaseModel::queryValue(int column) const
{
    return m_queryCursor ? m_queryCursor->value(column) : QVariant();
}

QString DataBaseModel::queryLastError() const
{
    if (!m_queryCursor)
        return QString();
    const QSqlError error = m_queryCursor->lastError();
    return error.isValid() ? error.text() : QString();
}

bool DataBaseModel::endQueryExec()
{
    if (!m_queryCursor)
        return false;
    m_queryCursor.reset();
    return true;
}

QVariantMap DataBaseModel::queryRecordset(
    const QString& statement, const QString& keyName, int rows)
{
    QVariantMap result;
    result.insert(QStringLiteral("rowsRequested"), rows);
    const int limit = rows == 0 ? std::numeric_limits<int>::max() : rows;
    const QSqlDatabase database = scriptConnection(getConnectionData().ConnectionName);
    if (!database.isValid() || !database.isOpen())
        return result;

    QSqlQuery query(database);
    query.setForwardOnly(true);
    query.exec(statement);
    QVariantMap recordSet;
    QStringList fieldNames;
    int fetched = 0;
    int key = 0;
    while (fetched < limit && query.next()) {
        const QSqlRecord record = query.record();
        if (fetched == 0) {
            key = keyColumn(record, keyName);
            for (int column = 0; column < record.count(); ++column) {
                if (column != key)
                    fieldNames.append(record.fieldName(column));
            }
        }
        QVariantList values;
        for (int column = 0; column < record.count(); ++column) {
            if (column != key)
                values.append(record.value(column));
        }
        recordSet.insert(record.value(key).toString(), values);
        ++fetched;
    }
    result.insert(QStringLiteral("recordSet"), recordSet);
    result.insert(QStringLiteral("fieldNames"), fieldNames);
    result.insert(QStringLiteral("key"), keyName);
    result.insert(QStringLiteral("rowsFetched"), fetched);
    return result;
}

} // namespace domainDB
