#include "databasemodel.h"

#include "valuetables.h"

#include <basic/filenumbers.h>

#include <QSqlError>
#include <QSqlQuery>

namespace domainDB {

namespace {

// Lists longer than this are shortened for display.
constexpr int MaxDistinctValues = 10;

QStringList readValues(QSqlDatabase connection, const QString& statement,
    const std::function<QString(const QVariant&)>& text)
{
    QStringList values;
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.exec(statement))
        return values;
    while (query.next()) {
        const QString value = text(query.value(0));
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

// A value as the database stores it.
QString storedText(const QVariant& value)
{
    return value.toString();
}

} // namespace

bool DataBaseModel::beginTransaction()
{
    QString error;
    return beginTransaction(connection(), error);
}

bool DataBaseModel::commitTransaction()
{
    QString error;
    return commitTransaction(connection(), error);
}

bool DataBaseModel::beginTransaction(QSqlDatabase connection, QString& error)
{
    if (getConnectionData().DbType == db::ConnectionData::DbTypeAccess)
        return true;
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        return true;
    }
    QSqlQuery query(connection);
    if (!query.exec(QStringLiteral("BEGIN TRANSACTION;"))) {
        error = query.lastError().text();
        return false;
    }
    m_transactionDepth = 1;
    forgetWrites();
    return true;
}

bool DataBaseModel::commitTransaction(QSqlDatabase connection, QString& error)
{
    if (getConnectionData().DbType == db::ConnectionData::DbTypeAccess || m_transactionDepth == 0)
        return true;
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return true;
    }
    m_transactionDepth = 0;
    forgetWrites();
    QSqlQuery query(connection);
    if (!query.exec(QStringLiteral("COMMIT TRANSACTION;"))) {
        error = query.lastError().text();
        m_transactionDepth = 1;
        return false;
    }
    flushPendingNotifications();
    return true;
}

QStringList DataBaseModel::getDistinctValues(const DataBasePropertyRecord& row) const
{
    switch (row.datatype) {
    case model::DataTypeDouble:
        return getDistinctDoubleValues(row);
    case model::DataTypeLong:
        return getDistinctLongValues(row);
    case model::DataTypeDateTime:
        return getDistinctDateTimeValues(row);
    case model::DataTypeDate:
        return getDistinctDateValues(row);
    case model::DataTypeString:
    case model::DataTypeBoolean:
    case model::DataTypeAnyURI:
        break;
    default:
        return QStringList();
    }
    if (!isOpen())
        return QStringList();
    const QPair<QString, QString> table = valueTableForDatatype(row.datatype);
    const QStringList values = readValues(connection(),
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE TypeID = %3")
            .arg(table.second, table.first)
            .arg(row.typeId),
        storedText);
    if (values.size() <= MaxDistinctValues)
        return values;
    return {tr("More than 10 values"), QStringLiteral("...")};
}

QStringList DataBaseModel::getDistinctDoubleValues(const DataBasePropertyRecord& row) const
{
    return orderedDistinctValues(row.typeId, model::DataTypeDouble,
        [](const QVariant& value) { return QString::asprintf("%.3f", basic::plainNumber(value)); });
}

QStringList DataBaseModel::getDistinctLongValues(const DataBasePropertyRecord& row) const
{
    return orderedDistinctValues(row.typeId, model::DataTypeLong,
        [](const QVariant& value) { return QString::number(basic::plainInteger(value)); });
}

QStringList DataBaseModel::getDistinctDateTimeValues(const DataBasePropertyRecord& row) const
{
    return orderedDistinctValues(row.typeId, model::DataTypeDateTime, storedText);
}

QStringList DataBaseModel::getDistinctDateValues(const DataBasePropertyRecord& row) const
{
    return orderedDistinctValues(row.typeId, model::DataTypeDate, storedText);
}

QStringList DataBaseModel::orderedDistinctValues(
    int typeId, int datatype, const std::function<QString(const QVariant&)>& text) const
{
    if (!isOpen())
        return QStringList();
    const QPair<QString, QString> table = valueTableForDatatype(datatype);
    const QStringList values = readValues(connection(),
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE TypeID = %3 ORDER BY %1")
            .arg(table.second, table.first)
            .arg(typeId),
        text);
    if (values.size() <= MaxDistinctValues)
        return values;
    return {values.first(), QStringLiteral("..."), values.last()};
}

} // namespace domainDB
