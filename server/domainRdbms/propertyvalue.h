#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace domainRdbms {

// A zrtProperty row as this client last read or wrote it: the value column of its type, the
// formula column and the deleted flag.
struct StoredRowState
{
    QVariant value;
    QVariant formula;
    bool deleted = false;
};
// Whether two states of a row hold the same value: a null and an empty formula are the same,
// and date-times within the second (the column keeps no fractions) too.
bool isSameRowState(const StoredRowState& a, const StoredRowState& b);

// One property value of one object of the current project variant, as the server model holds
// it between reading and writing the zrtProperty rows.
struct PropertyValueEntry
{
    // The formula as it is bound: the text when it begins with "=", otherwise a null text.
    QString getFormulaValue() const;

    // Key of the property type: name, "##", xs: type name.
    QString typeKey;
    // A zrtProperty row exists for it.
    bool inDatabase = false;
    QVariant value;
    QString formula;
    // Changed since it was read or last written.
    bool changed = false;
    bool deleted = false;
    // The row as this client knows it; a write of a row that another user changed since is
    // refused.
    StoredRowState stored;
};

// Type key to object ID (case-sensitive) to its value.
using PropertyValueHash = QHash<QString, QHash<QString, PropertyValueEntry>>;

// The zrtProperty column that holds values of the datatype; an empty text for void and
// undefined, which are not stored.
QString getValueColumnName(int datatype);
// The value columns of zrtProperty in the order the reads select them.
const QStringList& getValueColumnNames();

// The pair (value for the value column, value for Formula) a value is written as. A deleted
// value gives two null values; a formula the datatype's default value and the formula; plus
// infinity of xs:double and xs:float a null value with "INF". A value the column cannot hold
// (not convertible, minus infinity, not a number, an invalid date) gives an invalid first
// value.
std::pair<QVariant, QVariant> toColumnValues(
    const QVariant& value, int datatype, const QString& formula, bool deleted);

// The value of a read row: the first value column that is not null, in the order of the
// columns given; plus infinity for a null value of xs:double or xs:float whose formula is
// "inf" in any letter case (the formula is then emptied).
QVariant fromColumnValues(const QVariantList& columns, int datatype, QString& formula);
// The same, given the first value column that is not null (an invalid value when all are).
QVariant fromFirstColumnValue(const QVariant& first, int datatype, QString& formula);

} // namespace domainRdbms
