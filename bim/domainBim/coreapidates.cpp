/*
 * Offers scripts helpers for dates, number formatting, identifiers and identifier lists, which
 * work on their arguments and the clock without touching the project. Shorter overloads fill in
 * defaults and end in the longest form, so a change of behaviour belongs there.
 */
#include "coreapi.h"

#include <basic/filenumbers.h>
#include <basic/identifiers.h>

#include <QDate>
#include <QRegExp>
#include <QRegularExpression>
#include <QUuid>

namespace domainBim {

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString IsoName = QStringLiteral("iso");
constexpr QChar NoBreakSpace(0x00a0);

// At least two digits, zero-padded: 0 for a part that is no number.
QString twoDigits(const QString& part)
{
    // "7" becomes "07". A part that is no number becomes "00", which no month or day matches, so
    // addDays then answers with an empty text.
    return QStringLiteral("%1").arg(basic::plainInteger(part), 2, 10, QLatin1Char('0'));
}

} // namespace

QString CoreAPI::addDays(const QString& dateStr, int nrDays)
{
    QStringList parts = dateStr.split(QLatin1Char('-'));
    // Parts after the third are ignored.
    if (parts.size() < 3)
        return QString();
    const QString text = parts.at(0) + QLatin1Char('-') + twoDigits(parts.at(1))
        + QLatin1Char('-') + twoDigits(parts.at(2));
    // The strict parse rejects impossible dates such as 2023-02-30. "2024-2-28" plus 2 days is
    // read as 2024-02-28 and gives "2024-03-01".
    const QDate date = QDate::fromString(text, DateFormat);
    if (!date.isValid())
        return QString();
    return date.addDays(nrDays).toString(DateFormat);
}

QString CoreAPI::timeStamp(const QString& format)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The default differs from "iso" in its time separators: 14-05-09 here, 14:05:09 there.
    if (format.isEmpty())
        return now.toString(QStringLiteral("yyyy-MM-ddThh-mm-ss"));
    if (format.compare(IsoName, Qt::CaseInsensitive) == 0)
        return now.toString(Qt::ISODate);
    return now.toString(format);
}

QString CoreAPI::timeStamp()
{
    return timeStamp(QString());
}

int CoreAPI::getCalendarWeek(const QDateTime& dt)
{
    // Days around New Year can belong to a week of the neighbouring year: 2021-01-01 gives 53.
    return dt.isValid() ? dt.date().weekNumber() : 0;
}

QString CoreAPI::format(double v, int dec, const QString& frmt, int fieldWidth, QChar fillChar)
{
    // Fixed notation, then padding: 1234.5 with dec 2, "%1", width 10 and a blank gives three
    // blanks and "1234.50".
    return frmt.arg(v, fieldWidth, 'f', dec, fillChar);
}

QString CoreAPI::format(double v, int dec, const QString& frmt, int fieldWidth)
{
    return format(v, dec, frmt, fieldWidth, NoBreakSpace);
}

QString CoreAPI::format(double v, int dec, const QString& frmt)
{
    // Width 10 also applies to the shorter forms, so format(3.14159) yields six no-break spaces
    // before the four characters of the number.
    return format(v, dec, frmt, 10);
}

QString CoreAPI::format(double v, int dec)
{
    return format(v, dec, QStringLiteral("%L1"));
}

QString CoreAPI::format(double v)
{
    return format(v, 2);
}

QString CoreAPI::formatDateTime(const QDateTime& dt, const QString& formatstr)
{
    if (formatstr.isEmpty() || formatstr.compare(IsoName, Qt::CaseInsensitive) == 0)
        return dt.toString(Qt::ISODate);
    return dt.toString(formatstr);
}

QString CoreAPI::formatDateTime(const QDateTime& dt)
{
    return formatDateTime(dt, IsoName);
}

QString CoreAPI::createID()
{
    return basic::createGuid();
}

long CoreAPI::calcHashcode(const QString& str)
{
    return basic::shortHash(str);
}

QString CoreAPI::compressToIfcGuid(const QString& id)
{
    // QUuid is null for unreadable text as well as for the nil UUID, so the pattern must match
    // first; otherwise any malformed text would come back as 22 zeros.
    static const QRegularExpression uuidText(QStringLiteral(
        "\\A\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?\\z"));
    // The nil UUID is a UUID too, though the foundation keeps no GlobalId for it.
    if (uuidText.match(id).hasMatch() && QUuid(id).isNull())
        return QString(22, QLatin1Char('0'));
    return basic::toIfcGuid(id);
}

QString CoreAPI::uncompressFromIfcGuid(const QString& ifcGuid)
{
    return basic::fromIfcGuid(ifcGuid);
}

bool CoreAPI::checkRegExp(const QString& value, const QString& pattern)
{
    return QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(value);
}

QString CoreAPI::idListToStr(const QStringList& idList)
{
    QString text;
    for (const QString& id : idList)
        text += id + QLatin1Char(';');
    return text;
}

QStringList CoreAPI::strToIdList(const QString& strIDList)
{
    // Reverses idListToStr: "a;b;" gives "a" and "b", since the empty part behind the last ";" is
    // dropped.
    return strIDList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace domainBim
