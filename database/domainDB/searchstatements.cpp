/*
 * Turns a user's search into SQL text for the value tables. Table, column and comparison go into
 * the text itself and are therefore checked against fixed lists first, while compared values stay
 * as placeholders for the caller to bind. A LIKE value has to come from likePattern with the same
 * database type as the statement, because pattern and ESCAPE clause must agree on how characters
 * are escaped.
 */
#include "searchstatements.h"

#include <domainDB/valuetables.h>

#include <db/connectiondata.h>

#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace domainDB {

namespace {

const QChar EscapeCharacter = QLatin1Char('!');

bool isComparison(const QString& comparison)
{
    static const QStringList comparisons {QStringLiteral("LIKE"), QStringLiteral("="),
        QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
        QStringLiteral(">=")};
    // The match is exact and case-sensitive, so "like" in lower case is refused.
    return comparisons.contains(comparison);
}

bool escapesInBrackets(int dbType)
{
    return dbType == db::ConnectionData::DbTypeAccess;
}

} // namespace

bool isValueColumn(const QString& table, const QString& column)
{
    // Walks the datatype codes up to DataTypeAnyURI; a code above that would not be recognised.
    // Codes without a value table yield an empty table name and are skipped, so an empty table
    // never matches.
    for (int datatype = 0; datatype <= model::DataTypeAnyURI; ++datatype) {
        const QPair<QString, QString> valueTable = valueTableForDatatype(datatype);
        if (!valueTable.first.isEmpty() && valueTable.first == table && valueTable.second == column)
            return true;
    }
    return false;
}

QString likePattern(const QString& pattern, int dbType)
{
    QString result;
    result.reserve(pattern.size() + 8);
    const bool brackets = escapesInBrackets(dbType);
    // An opening bracket starts a character set in Access and SQL Server patterns, so it is
    // escaped only for these two.
    const bool escapeBracket = brackets || dbType == db::ConnectionData::DbTypeSqlServer;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*')) {
            result += QLatin1Char('%');
        } else if (c == QLatin1Char('%') || (c == QLatin1Char('[') && escapeBracket)
            || (c == EscapeCharacter && !brackets)) {
            // The pattern 50%* becomes 50[%]% for Access and 50!%% elsewhere. The escape character
            // itself needs doubling only where the ESCAPE clause is used.
            if (brackets) {
                result += QLatin1Char('[');
                result += c;
                result += QLatin1Char(']');
            } else {
                result += EscapeCharacter;
                result += c;
            }
        } else {
            result += c;
        }
    }
    return result;
}

QString likeEscapeClause(int dbType)
{
    if (escapesInBrackets(dbType))
        return QString();
    return QStringLiteral(" ESCAPE '%1'").arg(EscapeCharacter);
}

QVariant storedBool(bool value, int dbType)
{
    if (!value)
        return 0;
    return dbType == db::ConnectionData::DbTypeAccess ? -1 : 1;
}

QString selectObjectsStatement(const QString& table, const ValueCondition& condition,
    const QList<int>& typeIds, bool withName, int dbType)
{
    if (!isValueColumn(table, condition.column) || !isComparison(condition.comparison)
        || typeIds.isEmpty())
        return QString();
    QStringList ids;
    for (const int id : typeIds)
        ids.append(QString::number(id));
    const bool like = condition.comparison == QLatin1String("LIKE");
    QString statement
        = QStringLiteral("SELECT ObjID_ObjIndex.ObjID, %1.ObjIndex, PropertyTypes.Name FROM (%1 "
                         "INNER JOIN PropertyTypes ON %1.TypeID = PropertyTypes.Id) INNER JOIN "
                         "ObjID_ObjIndex ON ObjID_ObjIndex.ObjIndex = %1.ObjIndex WHERE %1.%2 %3 ?")
              .arg(table, condition.column, condition.comparison);
    if (like)
        statement += likeEscapeClause(dbType);
    // Adds a second placeholder behind the first, so the compared value is bound first and the
    // name pattern second.
    if (withName)
        statement += QStringLiteral(" AND PropertyTypes.Name LIKE ?") + likeEscapeClause(dbType);
    // The ids are integers and can stand in the text: 3 and 7 give IN (3,7). An empty list would
    // give invalid SQL, hence the early return above.
    statement += QStringLiteral(" AND %1.TypeID IN (%2)").arg(table, ids.join(QLatin1Char(',')));
    return statement;
}

bool parseNumberComparison(const QString& pattern, QString& comparison, double& number)
{
    // The two-character operators come first in the alternation; otherwise "<=5" would split into
    // "<" and "=5", which is no number.
    static const QRegularExpression form(QStringLiteral("^\\s*(<>|<=|>=|=|<|>)\\s*(\\S+)\\s*$"));
    const QRegularExpressionMatch match = form.match(pattern);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const double value = basic::plainNumber(match.captured(2), &ok);
    // Infinity and NaN are refused too. The output arguments are written only after this check, so
    // they keep their values on failure.
    if (!ok || !std::isfinite(value))
        return false;
    comparison = match.captured(1);
    number = value;
    return true;
}

} // namespace domainDB
