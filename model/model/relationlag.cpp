#include <model/relationlag.h>

#include <model/propertytype.h>

#include <basic/errorcode.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace model {

namespace {

const QLatin1String lagElement("lag");
const QLatin1String typeAttribute("type");
const QLatin1String valueAttribute("v");
const QLatin1String unitAttribute("unit");
const QLatin1String workingTimeAttribute("work");

// Lags between -0.001 and 0.001 count as none.
constexpr double noLag = 0.001;

// The word that marks a lag in working time in the text form ("480 min working FS"); elapsed
// lags carry no mark.
const QLatin1String workingWord("working");

// A lag read from a text or a file: a finite number in the C locale without digit grouping
// ("1,5" is no 15). Anything else, "nan" and "inf" included, would reach schedule dates and
// reads as 0.
double lagNumber(const QString& text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = basic::plainLocaleNumber(c, text.trimmed(), &ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

} // namespace

LagInfo::LagInfo(int type, double value, int unit)
    : type(type)
    , value(value)
    , unit(unit)
{
}

bool LagInfo::operator==(const LagInfo& other) const
{
    return this == &other || (type == other.type && value == other.value && unit == other.unit
               && workingTime == other.workingTime);
}

double LagInfo::minutesPerUnit(int unit)
{
    switch (unit) {
    case UnitMinutes:
        return 1.0;
    case UnitHours:
        return 60.0;
    case UnitDays:
        return 1440.0;
    case UnitWeeks:
        return 10080.0;
    case UnitMonths:
        return 43200.0;
    default:
        return -1.0;
    }
}

double LagInfo::valueInUnit(basic::ErrorCode& error, int targetUnit) const
{
    error.reset();
    if (targetUnit == unit)
        return value;
    // Percent and unknown codes have no length in minutes: converting them would give a
    // negative or meaningless lag.
    const double from = minutesPerUnit(unit);
    if (from <= 0.0) {
        error = basic::ErrorCode(-1,
            QCoreApplication::translate("LagInfo", "Cannot convert from '%1'")
                .arg(lagUnitToString(unit)));
        return 0.0;
    }
    const double to = minutesPerUnit(targetUnit);
    if (to <= 0.0) {
        error = basic::ErrorCode(-2,
            QCoreApplication::translate("LagInfo", "Cannot convert to '%1'")
                .arg(lagUnitToString(targetUnit)));
        return 0.0;
    }
    error.code = 1;
    return value * from / to;
}

QString LagInfo::toString() const
{
    if (value > -noLag && value < noLag)
        return linkTypeToString(type);
    const int decimals = (unit == UnitMinutes || unit == UnitPercent) ? 0 : 1;
    const QString unitText = workingTime && unit != UnitPercent
        ? lagUnitToString(unit) + QLatin1Char(' ') + workingWord
        : lagUnitToString(unit);
    return QStringLiteral("%1 %2 %3")
        .arg(QString::number(value, 'f', decimals), unitText, linkTypeToString(type));
}

void LagInfo::setFromText(const QString& text)
{
    QString rest = text.toLower();
    // The mark goes first: its letters would read as a unit.
    static const QRegularExpression working(QStringLiteral("\\bworking\\b"));
    workingTime = rest.contains(working);
    rest.remove(working);
    QString unitText;
    // A later symbol in this order wins over an earlier one.
    for (const QString& symbol : lagUnitTexts()) {
        if (rest.contains(symbol)) {
            rest.remove(symbol);
            unitText = symbol;
        }
    }
    value = lagNumber(rest);
    unit = unitText.isEmpty() ? UnitDays : stringToLagUnit(unitText);
}

void LagInfo::writeXml(QXmlStreamWriter& writer) const
{
    writer.writeEmptyElement(lagElement);
    writer.writeAttribute(typeAttribute, QString::number(type));
    writer.writeAttribute(valueAttribute, QString::number(value, 'g', 6));
    writer.writeAttribute(unitAttribute, QString::number(unit));
    if (workingTime)
        writer.writeAttribute(workingTimeAttribute, QStringLiteral("1"));
}

bool LagInfo::readXml(const QXmlStreamReader& reader)
{
    if (!reader.isStartElement() || reader.name() != lagElement)
        return false;
    const QXmlStreamAttributes attributes = reader.attributes();
    // A missing or malformed attribute reads as 0, as the conversions answer.
    unit = basic::plainInteger(attributes.value(unitAttribute));
    type = basic::plainInteger(attributes.value(typeAttribute));
    value = lagNumber(attributes.value(valueAttribute).toString());
    workingTime = attributes.value(workingTimeAttribute) == QLatin1String("1");
    return true;
}

} // namespace model
