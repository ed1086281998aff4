#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace domainDB {

// One condition on the value column of a value table: the column, one of the comparisons
// LIKE, =, <>, <, <=, > and >=, and the compared value, which is always bound.
struct ValueCondition
{
    QString column;
    QString comparison;
    QVariant value;
};

// Whether the column is the value column of the value table.
bool isValueColumn(const QString& table, const QString& column);

// A user's search pattern in which "*" stands for any run of characters, as a LIKE pattern of
// the database type: "_" keeps its LIKE meaning of any one character; the user's own "%" and
// escape characters match themselves.
QString likePattern(const QString& pattern, int dbType);

// The ESCAPE clause that goes with likePattern, with a leading blank; empty where the dialect
// escapes in brackets instead.
QString likeEscapeClause(int dbType);

// How the database type stores a boolean: -1 for true in MS Access, 1 elsewhere; 0 for false.
QVariant storedBool(bool value, int dbType);

// The statement that finds ObjID, ObjIndex and the type name of the rows of a value table
// meeting the condition, restricted to the type ids and, with `withName`, to a type name
// LIKE the second bound value. Empty when the table, column or comparison is not one of the
// schema's, or when there are no type ids.
QString selectObjectsStatement(const QString& table, const ValueCondition& condition,
    const QList<int>& typeIds, bool withName, int dbType);

// A number comparison such as "> 2.5" (blanks around the operator allowed): false for any
// other text.
bool parseNumberComparison(const QString& pattern, QString& comparison, double& number);

} // namespace domainDB
