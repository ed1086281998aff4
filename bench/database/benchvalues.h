/*
 * Makes repeatable test data for a database model. fillValues writes one index row per object and
 * then, for each property, one row per object, with valueOf deriving each value from the datatype
 * and the object's index alone, so equal inputs give equal values.
 */
#pragma once

#include <domainDB/databasemodel.h>
#include <domainDB/valuetables.h>

#include <model/propertytype.h>

#include <QDate>
#include <QSqlQuery>
#include <QStringList>

namespace bench {

// The datatypes the benchmark properties take in turn.
const int ValueDatatypes[] = {model::DataTypeString, model::DataTypeDouble, model::DataTypeLong,
    model::DataTypeDate, model::DataTypeBoolean};

inline QVariant valueOf(int datatype, int object)
{
    switch (datatype) {
    case model::DataTypeString:
        return QStringLiteral("Text %1").arg(object);
    case model::DataTypeDouble:
        return object * 0.5;
    case model::DataTypeLong:
        return object;
    case model::DataTypeDate:
        // The dates repeat after 1000 objects: objects 1 and 1001 both give 2020-01-02.
        return QDate(2020, 1, 1).addDays(object % 1000).toString(Qt::ISODate);
    default:
        // Booleans land here as 0 or 1, and so does a datatype without a case above.
        return object % 2;
    }
}

// Gives object i the index i and a value of every property, in one transaction.
inline void fillValues(domainDB::DataBaseModel& model, const QStringList& objectIds,
    const QList<model::PropertyTypeKey>& properties)
{
    // The false keeps Qt from opening the connection here, so the model must have opened it
    // beforehand.
    QSqlDatabase connection
        = QSqlDatabase::database(model.getConnectionData().ConnectionName, false);
    connection.transaction();
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("INSERT INTO ObjID_ObjIndex (ObjID, ObjIndex) VALUES (?, ?)"));
    for (int i = 0; i < objectIds.size(); ++i) {
        query.addBindValue(objectIds.at(i));
        query.addBindValue(i);
        query.exec();
    }
    for (const model::PropertyTypeKey& key : properties) {
        const QPair<QString, QString> table = domainDB::valueTableForDatatype(key.getDataType());
        // The table and its value column differ by datatype, so the statement is prepared anew for
        // each property.
        query.prepare(QStringLiteral("INSERT INTO %1 (ObjIndex, TypeID, %2) VALUES (?, ?, ?)")
                          .arg(table.first, table.second));
        const int typeId = model.getPropertyTypeId(key);
        for (int i = 0; i < objectIds.size(); ++i) {
            query.addBindValue(i);
            query.addBindValue(typeId);
            query.addBindValue(valueOf(key.getDataType(), i));
            query.exec();
        }
    }
    connection.commit();
}

} // namespace bench
