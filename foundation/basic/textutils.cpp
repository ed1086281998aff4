#include "textutils.h"

#include "filenumbers.h"
#include "mathutils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QVector>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace basic {

bool toBool(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.toLower() == QLatin1String("true") || trimmed == QLatin1String("1");
}

QString boolToString(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString boolToYesNo(bool value)
{
    return value ? QCoreApplication::translate("basic", "yes")
                 : QCoreApplication::translate("basic", "no");
}

bool isYes(const QString& text)
{
    return text.trimmed().compare(QCoreApplication::translate("basic", "yes"), Qt::CaseInsensitive)
        == 0;
}

QString elideMiddle(const QString& text, int n)
{
    n = qMax(n, 7);
    if (text.size() <= n)
        return text;
    const int head = (n - 5) / 2;
    return text.left(head) + QStringLiteral(" ... ") + text.right(n - head - 5);
}

QString removeNamespace(const QString& text)
{
    const int separator = text.indexOf(QLatin1String("::"));
    return separator < 0 ? text : text.mid(separator + 2);
}

QString qualifiedName(const QString& name, const QString& prefix)
{
    return prefix.isEmpty() ? name : prefix + QStringLiteral("::") + name;
}

void removeLeading(QString& text, QChar character)
{
    int count = 0;
    while (count < text.size() && text.at(count) == character)
        ++count;
    text.remove(0, count);
}

void chopTrailingSpaces(QString& text)
{
    int size = text.size();
    while (size > 0 && text.at(size - 1).isSpace())
        --size;
    text.truncate(size);
}

QString toValidFileName(const QString& text)
{
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character; a lone surrogate half is not printable.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (QChar::isPrint(QChar::surrogateToUcs4(c, text.at(i + 1))))
                result.append(text.midRef(i, 2));
            ++i;
        } else if (c.isPrint() && !forbidden.contains(c)) {
            result.append(c);
        }
    }
    return result;
}

QStringList splitQuoted(const QString& text, QChar separator)
{
    QStringList parts;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            const int closing = text.indexOf(QLatin1Char('"'), i + 1);
            const int end = closing < 0 ? text.size() : closing;
            current += text.midRef(i + 1, end - i - 1);
            i = end;
        } else if (c == separator) {
            if (!current.isEmpty())
                parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        parts.append(current);
    return parts;
}

QString makeUniqueName(const QString& name, const QSet<QString>& taken, QChar separator)
{
    if (!taken.contains(name))
        return name;
    for (int counter = 2;; ++counter) {
        // One pass, so that a "%" in the name is not taken for a placeholder.
        const QString candidate
            = QStringLiteral("%1%2(%3)").arg(name, QString(separator), QString::number(counter));
        if (!taken.contains(candidate))
            return candidate;
    }
}

QString stationToString(double value, int decimals)
{
    // Rounded to the decimals shown before the kilometres are split off, so that metres that
    // round up to 1000 carry into the kilometres.
    const double rounded = roundDecimals(value, std::max(decimals, 0));
    if (std::isfinite(rounded))
        value = rounded;
    double km = std::trunc(std::trunc(value) / 1000.0);
    // A small negative value gives -0 kilometres, which must print as 0.
    if (km == 0.0)
        km = 0.0;
    const double m = value - km * 1000.0;
    const QString pattern = m >= 0.0 ? QStringLiteral("%1+%L2") : QStringLiteral("%1-%L2");
    return pattern.arg(QString::number(km, 'f', 0))
        .arg(std::fabs(m), decimals + 4, 'f', decimals, QLatin1Char('0'));
}

void toWideChar(const char* utf8, wchar_t* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return;
    const QString text = QString::fromUtf8(utf8);
    // wchar_t holds whole code points here, so cutting the converted array splits no character.
    QVector<wchar_t> wide(text.size());
    const int length = qMin(text.toWCharArray(wide.data()), capacity - 1);
    std::copy(wide.constBegin(), wide.constBegin() + length, buffer);
    buffer[length] = L'\0';
}

namespace {

double parsedOrZero(double value, bool done, bool* ok)
{
    if (ok)
        *ok = done;
    return done ? value : 0.0;
}

} // namespace

double toDoubleGermanFirst(const QString& text, bool* ok)
{
    const QString trimmed = text.trimmed();
    bool done = false;
    double value = basic::plainLocaleNumber(QLocale(QLocale::German), trimmed, &done);
    if (!done)
        value = basic::plainLocaleNumber(QLocale::c(), trimmed, &done);
    return parsedOrZero(value, done, ok);
}

double toDoublePlainFirst(const QString& text, bool* ok)
{
    const QString trimmed = text.trimmed();
    bool done = false;
    double value = basic::plainNumber(trimmed, &done);
    if (!done)
        value = basic::plainLocaleNumber(QLocale(QLocale::German), trimmed, &done);
    return parsedOrZero(value, done, ok);
}

QString fifteenDigitText(double value)
{
    const int precision = 15;
    // Zero (written without sign), infinities, NaN and subnormal values, whose last digits
    // carry less than the 15 asked for, take the stream's own form.
    if (!std::isfinite(value) || std::fabs(value) < std::numeric_limits<double>::min())
        return QString::number(value, 'g', precision);
    char shortest[32];
    const char* const shortestEnd
        = std::to_chars(shortest, shortest + sizeof(shortest), value, std::chars_format::scientific)
              .ptr;
    const char* in = shortest;
    char text[40];
    char* out = text;
    if (*in == '-')
        *out++ = *in++;
    char digits[20];
    int count = 0;
    for (; *in != 'e'; ++in) {
        if (*in != '.')
            digits[count++] = *in;
    }
    ++in;
    int exponent = 0;
    plainFromChars(in + (*in == '+' ? 1 : 0), shortestEnd, exponent);
    if (count > precision) {
        // Sixteen digits ending in 5 may be the value exactly, halfway between two texts of
        // 15: the stream rounds it away from zero, std::to_chars to even.
        if (count == precision + 1 && digits[precision] == '5')
            return QString::number(value, 'g', precision);
        const char* const end
            = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, precision)
                  .ptr;
        return QString::fromLatin1(text, int(end - text));
    }
    // These digits lie within half a binary unit of the value, nearer than half a unit of the
    // 15th decimal digit: rounded to 15 digits the value gives them.
    if (exponent < -4 || exponent >= precision) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + count, out);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            *out++ = '0';
        out = std::to_chars(out, out + 4, magnitude).ptr;
    } else if (exponent >= 0) {
        const int whole = exponent + 1;
        for (int i = 0; i < whole; ++i)
            *out++ = i < count ? digits[i] : '0';
        if (count > whole) {
            *out++ = '.';
            out = std::copy(digits + whole, digits + count, out);
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        out = std::copy(digits, digits + count, out);
    }
    return QString::fromLatin1(text, int(out - text));
}

} // namespace basic
