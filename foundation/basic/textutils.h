#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace basic {

// Booleans in text.

// True for "true" in any case and for "1", both with surrounding white space allowed.
bool toBool(const QString& text);
QString boolToString(bool value);
// The translated "yes" or "no".
QString boolToYesNo(bool value);
// True when the trimmed text is the translated "yes", in any case.
bool isYes(const QString& text);

// Texts.

// Shortens a text to n characters (at least 7) by replacing its middle with " ... ".
QString elideMiddle(const QString& text, int n);
// The part after the first "::", or the whole text.
QString removeNamespace(const QString& text);
// prefix::name, or the name alone for an empty prefix.
QString qualifiedName(const QString& name, const QString& prefix);
void removeLeading(QString& text, QChar character);
void chopTrailingSpaces(QString& text);
// Drops non-printable characters and those not allowed in file names.
QString toValidFileName(const QString& text);
// Splits at the separator, except inside double quotes (which are dropped); never returns
// empty parts.
QStringList splitQuoted(const QString& text, QChar separator);
// The name, or the first of "name<separator>(2)", "name<separator>(3)", ... not taken.
QString makeUniqueName(const QString& name, const QSet<QString>& taken, QChar separator);
// A chainage as kilometres and metres ("12+345.679"), in the current locale's number format;
// the value is rounded to the decimals first, so 1999.999 with 2 decimals gives "2+000.00".
QString stationToString(double value, int decimals);
// Writes a zero-terminated UTF-8 text as wide characters into buffer, at most capacity of them
// including the terminating zero; a text that does not fit is cut and still terminated.
void toWideChar(const char* utf8, wchar_t* buffer, int capacity);

// Numbers in text. Both trim white space first and set *ok (when given) to whether either
// reading succeeded; 0 when none did.

// German locale first, then the C locale: for texts people typed or other programs wrote.
double toDoubleGermanFirst(const QString& text, bool* ok);
// Plain decimal point first, then the German locale: for texts the system wrote itself.
double toDoublePlainFirst(const QString& text, bool* ok);

// The text QString::number(value, 'g', 15) gives, the form of a double property value in text,
// made from the shortest digits that read back as the value where those are 15 or fewer (most
// values people enter or a model computes from them), and by the stream's own form elsewhere.
QString fifteenDigitText(double value);

} // namespace basic
