/*
 * Derives the display formats from the default locale on each call, so a changed default takes
 * effect at once.
 */
#include "displaydates.h"

#include <QLocale>

namespace basic {

QString displayDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Tested first, as replacing "yy" inside "yyyy" would double it; "dd.MM.yy" becomes
    // "dd.MM.yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString displayDateTimeFormat()
{
    return displayDateFormat() + QLatin1Char(' ') + QLocale().timeFormat(QLocale::ShortFormat);
}

QString displayDate(const QDate& date)
{
    return date.isValid() ? QLocale().toString(date, displayDateFormat()) : QString();
}

QString displayDateTime(const QDateTime& time)
{
    return time.isValid() ? QLocale().toString(time, displayDateTimeFormat()) : QString();
}

} // namespace basic
