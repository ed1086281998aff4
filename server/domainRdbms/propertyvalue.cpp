/*
 * Converts property values between a QVariant in memory and the typed columns of a zrtProperty
 * row. The datatype number chooses the column; toColumnValues builds the value and formula pair
 * for a write, and fromColumnValues or fromFirstColumnValue rebuild the value from a read. Both
 * directions share one convention, plus infinity as a null number with a formula text, so they
 * have to be changed together. isSameRowState compares two snapshots of a row by value rather than
 * by variant type.
 */
#include "propertyvalue.h"

#include <basic/filenumbers.h>

#include <QDateTime>

#include <cmath>
#include <limits>

namespace domainRdbms {

QString PropertyValueEntry::getFormulaValue() const
{
    return formula.startsWith(QLatin1Char('=')) ? formula : QString();
}

QString getValueColumnName(int datatype)
{
    switch (datatype) {
    case 2:
        return QStringLiteral("StringValue");
    case 3:
    case 4:
        return QStringLiteral("IntValue");
    case 5:
    case 6:
        return QStringLiteral("DoubleValue");
    case 7:
        return QStringLiteral("BoolValue");
    case 8:
        return QStringLiteral("DateValue");
    case 9:
        return QStringLiteral("DatetimeValue");
    case 10:
    case 11:
        return QStringLiteral("IdValue");
    case 12:
        return QStringLiteral("UrlValue");
    default:
        return QString();
    }
}

const QStringList& getValueColumnNames()
{
    static const QStringList names {QStringLiteral("StringValue"), QStringLiteral("DoubleValue"),
        QStringLiteral("IntValue"), QStringLiteral("BoolValue"), QStringLiteral("DatetimeValue"),
        QStringLiteral("DateValue"), QStringLiteral("IdValue"), QStringLiteral("UrlValue")};
    return names;
}

bool isSameRowState(const StoredRowState& a, const StoredRowState& b)
{
    if (a.deleted != b.deleted || a.formula.toString() != b.formula.toString())
        return false;
    // Two nulls are equal whatever their types, while a null against a 0 is a difference.
    if (a.value.isNull() || b.value.isNull())
        return a.value.isNull() == b.value.isNull();
    if (a.value.userType() == QMetaType::QDateTime || b.value.userType() == QMetaType::QDateTime)
        return qAbs(a.value.toDateTime().msecsTo(b.value.toDateTime())) < 1000;
    // Bool counts as a number, so that true is compared with 1 by number and not as the texts
    // "true" and "1".
    const auto isNumber = [](const QVariant& value) {
        const int type = value.userType();
        return type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int
            || type == QMetaType::LongLong || type == QMetaType::UInt
            || type == QMetaType::ULongLong || type == QMetaType::Bool;
    };
    if (isNumber(a.value) && isNumber(b.value)) {
        const auto isFraction = [](const QVariant& value) {
            return value.userType() == QMetaType::Double || value.userType() == QMetaType::Float;
        };
        // Two integers stay out of the double comparison, which is exact only up to 2^53:
        // 9007199254740993 and 9007199254740992 would come out equal there.
        if (isFraction(a.value) || isFraction(b.value))
            return basic::plainNumber(a.value) == basic::plainNumber(b.value);
        return basic::plainLong(a.value) == basic::plainLong(b.value);
    }
    return a.value.toString() == b.value.toString();
}

namespace {

QVariant defaultColumnValue(int datatype)
{
    switch (datatype) {
    case 2:
    case 10:
    case 11:
    case 12:
        return QString(QStringLiteral(""));
    case 7:
        return false;
    case 8:
    case 9:
        return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    case 3:
        return qlonglong(0);
    case 4:
        return 0;
    default:
        return 0.0;
    }
}

QVariant floatingColumnValue(const QVariant& value, int datatype, QVariant& formula)
{
    bool ok = false;
    double number = basic::plainNumber(value, &ok);
    if (!ok)
        return QVariant();
    // Narrowing comes before the checks, so a number beyond the float range, such as 1e39, turns
    // infinite first and is then treated as infinity.
    if (datatype == 6)
        number = double(float(number));
    if (std::isnan(number))
        return QVariant();
    if (std::isinf(number)) {
        // Only plus infinity has a stored form; minus infinity has none and is refused.
        if (number < 0)
            return QVariant();
        formula = QStringLiteral("INF");
        // A null of type double is still a valid variant, which tells it from the QVariant() of a
        // refused value.
        return QVariant(QVariant::Double);
    }
    return number;
}

QVariant dateColumnValue(const QVariant& value)
{
    const QDateTime dateTime = value.toDateTime();
    return dateTime.isValid() ? QVariant(dateTime) : QVariant();
}

} // namespace

std::pair<QVariant, QVariant> toColumnValues(
    const QVariant& value, int datatype, const QString& formula, bool deleted)
{
    // This test comes first, so a deleted entry gives its two nulls even when the datatype has no
    // column.
    if (deleted)
        return {QVariant(QVariant::String), QVariant(QVariant::String)};
    if (getValueColumnName(datatype).isEmpty())
        return {QVariant(), QVariant(QVariant::String)};
    // A formula wins over the value, which is then neither converted nor checked. The test is
    // isNull, so an empty but non-null text counts as a formula too.
    if (!formula.isNull())
        return {defaultColumnValue(datatype), formula};
    QVariant formulaValue(QVariant::String);
    switch (datatype) {
    case 3: {
        bool ok = false;
        const qlonglong number = basic::plainLong(value, &ok);
        return {ok ? QVariant(number) : QVariant(), formulaValue};
    }
    case 4: {
        bool ok = false;
        const int number = basic::plainInteger(value, &ok);
        return {ok ? QVariant(number) : QVariant(), formulaValue};
    }
    case 5:
    case 6: {
        // The call may set formulaValue to "INF", so it has to run before the pair is built.
        const QVariant column = floatingColumnValue(value, datatype, formulaValue);
        return {column, formulaValue};
    }
    case 7:
        return {QVariant(value.toBool()), formulaValue};
    case 8:
    case 9:
        return {dateColumnValue(value), formulaValue};
    default:
        return {value.isValid() ? QVariant(value.toString()) : QVariant(), formulaValue};
    }
}

QVariant fromColumnValues(const QVariantList& columns, int datatype, QString& formula)
{
    for (const QVariant& column : columns) {
        if (!column.isNull())
            return fromFirstColumnValue(column, datatype, formula);
    }
    return fromFirstColumnValue(QVariant(), datatype, formula);
}

QVariant fromFirstColumnValue(const QVariant& first, int datatype, QString& formula)
{
    const QVariant& value = first;
    // isNull holds for an invalid variant as well as for a typed null. A null with "INF" gives
    // infinity for datatype 5 but stays null for datatype 2.
    if (value.isNull() && (datatype == 5 || datatype == 6)
        && formula.compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0) {
        formula.clear();
        return std::numeric_limits<double>::infinity();
    }
    // The valid test keeps a row without any value from being turned into a number.
    if (datatype == 3 && value.isValid())
        return basic::plainLong(value);
    return value;
}

} // namespace domainRdbms
