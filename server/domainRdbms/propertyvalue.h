#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <utility>

namespace domainRdbms {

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
};

// Type key to object ID (case-sensitive) to its value.
using PropertyValueHash = QHash<QString, QHash<QString, PropertyValueEntry>>;

// The zrtProperty column that holds values of the datatype; an empty text for void and
// undefined, which are not stored.
QString getValueColumnName(int datatype);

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

} // namespace domainRdbms
