#include "databasemodel.h"

#include "valuetables.h"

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
    const int typeId = row.typeId;
    const int datatype = row.datatype;
    if (!isOpen())
        return QStringList();
    const QPair<QString, QString> table = valueTableForDatatype(datatype);
    QString statement = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE TypeID = %3")
                            .arg(table.second, table.first)
                            .arg(typeId);
    std::function<QString(const QVariant&)> text = [](const QVariant& v) { return v.toString(); };
    bool ordered = true;
    switch (datatype) {
    case model::DataTypeDouble:
        text = [](const QVariant& v) { return QString::asprintf("%.3f", v.toDouble()); };
        break;
    case model::DataTypeLong:
        text = [](const QVariant& v) { return QString::number(v.toInt()); };
        break;
    case model::DataTypeDate:
    case model::DataTypeDateTime:
        break;
    case model::DataTypeString:
    case model::DataTypeBoolean:
    case model::DataTypeAnyURI:
        ordered = false;
        break;
    default:
        return QStringList();
    }
    if (ordered)
        statement += QStringLiteral(" ORDER BY ") + table.second;
    const QStringList values = readValues(connection(), statement, text);
    if (values.size() <= MaxDistinctValues)
        return values;
    if (ordered)
        return {values.first(), QStringLiteral("..."), values.last()};
    return {tr("More than 10 values"), QStringLiteral("...")};
}

} // namespace domainDB
