#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Runs a statement with positional values on a connection; false when it failed.
inline bool run(QSqlDatabase connection, const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query(connection);
    query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

// The first column of the first row, a null value without one.
inline QVariant single(
    QSqlDatabase connection, const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query(connection);
    query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec() && query.next() ? query.value(0) : QVariant();
}
