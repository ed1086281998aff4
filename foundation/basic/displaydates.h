#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace basic {

// Dates and times as the user reads them: one form for every date the program shows, taken from
// the user's locale (the default QLocale), with the year always in four digits so that no date
// reads as another century's. Files and identifiers keep their own fixed forms.

// The locale's short date form with a four-digit year ("08.01.2027", "08/01/2027", "1/8/2027").
QString displayDateFormat();
// The date form followed by the locale's short time form ("08.01.2027 14:05").
QString displayDateTimeFormat();
// The date in the display form; empty for an invalid date.
QString displayDate(const QDate& date);
// The date and time in the display form; empty for an invalid time.
QString displayDateTime(const QDateTime& time);

} // namespace basic
