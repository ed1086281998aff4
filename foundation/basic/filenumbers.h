#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QJsonValue>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTextStream>
#include <QVariant>
#include <QtEndian>

#include <charconv>
#include <cstring>
#include <optional>
#include <type_traits>

namespace basic {

// The one parser of the numbers that readers take from the text and the bytes of files: the
// readers' folders convert no text or bytes into numbers themselves (scripts/filenumbers.py
// refuses it there). It gives three kinds of number:
// - coordinates, lengths, scales and stations, held to the site limit (geometry/filenumbers.h
//   and geometry/sitelimits.h);
// - counts, held to a bound the caller gives: the bytes left that could hold the items, or a
//   stated largest count (fileCount, readCount);
// - the numbers that are neither, named for what they are not: property values, durations,
//   costs, colours, versions, flags, codes and indexes held against their tables
//   (plainNumber, plainInteger and the others below, readPlain), read as Qt reads them.

// A count a file gives, made only by fileCount and readCount: within the bound the caller gave.
class FileCount
{
public:
    qint64 value() const { return m_value; }
    int toInt() const { return int(m_value); }

private:
    explicit FileCount(qint64 value)
        : m_value(value)
    {
    }
    qint64 m_value;

    static std::optional<FileCount> within(qint64 declared, qint64 bound)
    {
        if (declared < 0 || declared > bound)
            return std::nullopt;
        return FileCount(declared);
    }

    friend std::optional<FileCount> fileCount(qint64 declared, qint64 bound);
    friend std::optional<FileCount> fileCount(QStringView text, qint64 bound);
    friend std::optional<FileCount> fileCount(const QByteArray& text, qint64 bound);
};

// The count when it is from 0 up to the bound; none for anything else.
inline std::optional<FileCount> fileCount(qint64 declared, qint64 bound)
{
    return FileCount::within(declared, bound);
}

// A count written as text (blanks around it allowed), from 0 up to the bound.
inline std::optional<FileCount> fileCount(QStringView text, qint64 bound)
{
    bool ok = false;
    const qint64 declared = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return FileCount::within(declared, bound);
}

inline std::optional<FileCount> fileCount(const QByteArray& text, qint64 bound)
{
    bool ok = false;
    const qint64 declared = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return FileCount::within(declared, bound);
}

// Numbers that are no coordinate, length, scale or count, from a text (QString, QStringRef,
// QStringView, QByteArray) or a value of a map or a list read from a file (a QVariant of a
// JSON, XML or settings value, a cell): Qt's conversions of the C locale, ok false (and 0) for
// what is no such number.
template <typename Text> double plainNumber(const Text& text, bool* ok = nullptr)
{
    return text.toDouble(ok);
}

template <typename Text> float plainFloat(const Text& text, bool* ok = nullptr)
{
    return text.toFloat(ok);
}

template <typename Text> int plainInteger(const Text& text, bool* ok = nullptr, int base = 10)
{
    if constexpr (std::is_same_v<Text, QVariant>)
        return text.toInt(ok);
    else
        return text.toInt(ok, base);
}

template <typename Text> uint plainUnsigned(const Text& text, bool* ok = nullptr, int base = 10)
{
    if constexpr (std::is_same_v<Text, QVariant>)
        return text.toUInt(ok);
    else
        return text.toUInt(ok, base);
}

template <typename Text> qint64 plainLong(const Text& text, bool* ok = nullptr, int base = 10)
{
    if constexpr (std::is_same_v<Text, QVariant>)
        return text.toLongLong(ok);
    else
        return text.toLongLong(ok, base);
}

template <typename Text>
quint64 plainUnsignedLong(const Text& text, bool* ok = nullptr, int base = 10)
{
    if constexpr (std::is_same_v<Text, QVariant>)
        return text.toULongLong(ok);
    else
        return text.toULongLong(ok, base);
}

template <typename Text> short plainShort(const Text& text, bool* ok = nullptr, int base = 10)
{
    return text.toShort(ok, base);
}

template <typename Text>
ushort plainUnsignedShort(const Text& text, bool* ok = nullptr, int base = 10)
{
    return text.toUShort(ok, base);
}

// A JSON value as a number that is no coordinate, length, scale or count.
inline double plainNumber(const QJsonValue& value, double defaultValue = 0.0)
{
    return value.toDouble(defaultValue);
}

inline int plainInteger(const QJsonValue& value, int defaultValue = 0)
{
    return value.toInt(defaultValue);
}

// A value of a map or a list as a number type that is no coordinate, length, scale or count.
template <typename T> T plainValue(const QVariant& value)
{
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "plainValue reads numbers");
    return value.value<T>();
}

// The same in the number notation of a locale (a decimal comma, group separators).
template <typename Text>
double plainLocaleNumber(const QLocale& locale, const Text& text, bool* ok = nullptr)
{
    return locale.toDouble(text, ok);
}

template <typename Text>
float plainLocaleFloat(const QLocale& locale, const Text& text, bool* ok = nullptr)
{
    return locale.toFloat(text, ok);
}

template <typename Text>
int plainLocaleInteger(const QLocale& locale, const Text& text, bool* ok = nullptr)
{
    return locale.toInt(text, ok);
}

template <typename Text>
uint plainLocaleUnsigned(const QLocale& locale, const Text& text, bool* ok = nullptr)
{
    return locale.toUInt(text, ok);
}

template <typename Text>
qint64 plainLocaleLong(const QLocale& locale, const Text& text, bool* ok = nullptr)
{
    return locale.toLongLong(text, ok);
}

// A binary number that is no coordinate, length, scale or count, read as it stands (0 when the
// stream has no more); false when the stream has no more or was damaged before.
template <typename T> bool readPlain(QDataStream& stream, T& value)
{
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "readPlain reads numbers");
    stream >> value;
    return stream.status() == QDataStream::Ok;
}

// A value of any type QDataStream reads, in a template that reads numbers and other values
// alike: a number as readPlain reads it, another value (a text, a list, a colour) as it stands.
template <typename T> bool readPlainValue(QDataStream& stream, T& value)
{
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        return readPlain(stream, value);
    } else {
        stream >> value;
        return stream.status() == QDataStream::Ok;
    }
}

// Several values read one after the other, as a chain of >> reads them; false when the stream
// has no more or was damaged.
template <typename... T> bool readPlainValues(QDataStream& stream, T&... values)
{
    (readPlainValue(stream, values), ...);
    return stream.status() == QDataStream::Ok;
}

// A binary count: none when the stream has no more or the count is beyond the bound.
template <typename T> std::optional<FileCount> readCount(QDataStream& stream, qint64 bound)
{
    static_assert(std::is_integral_v<T>, "readCount reads whole numbers");
    T read {};
    stream >> read;
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return fileCount(qint64(read), bound);
}

// A number in text a stream gives word by word, that is no coordinate, length, scale or count,
// and the words and numbers of a chain of >> reads, as the stream reads them.
template <typename T> bool readPlain(QTextStream& stream, T& value)
{
    static_assert(std::is_arithmetic_v<T>, "readPlain reads numbers");
    stream >> value;
    return stream.status() == QTextStream::Ok;
}

template <typename... T> bool readPlainValues(QTextStream& stream, T&... values)
{
    ((stream >> values), ...);
    return stream.status() == QTextStream::Ok;
}

// A number that is no coordinate, length, scale or count, from the characters first to last, as
// std::from_chars reads it (the fast parsers of large text files).
template <typename T, typename... Form>
std::from_chars_result plainFromChars(const char* first, const char* last, T& value, Form... form)
{
    static_assert(std::is_arithmetic_v<T>, "plainFromChars reads numbers");
    return std::from_chars(first, last, value, form...);
}

// The IEEE bits of a floating point number as the number.
template <typename T, typename Bits> T plainFromBits(Bits bits)
{
    static_assert(sizeof(T) == sizeof(Bits), "plainFromBits takes the bits of the number");
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

// The bytes of a buffer as a number of the machine's own order, that is no coordinate, length,
// scale or count; the buffer holds at least sizeof(T) bytes at the position.
template <typename T> T plainFromBytes(const void* bytes)
{
    static_assert(std::is_arithmetic_v<T>, "plainFromBytes reads numbers");
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// The same for numbers stored big-endian or little-endian; a double or float is stored as the
// bits of its IEEE form.
template <typename T> T plainFromBigEndian(const void* bytes)
{
    static_assert(std::is_arithmetic_v<T>, "plainFromBigEndian reads numbers");
    if constexpr (std::is_same_v<T, double>)
        return plainFromBits<double>(qFromBigEndian<quint64>(bytes));
    else if constexpr (std::is_same_v<T, float>)
        return plainFromBits<float>(qFromBigEndian<quint32>(bytes));
    else
        return qFromBigEndian<T>(bytes);
}

// count numbers stored big-endian, one after the other, to the place given (text units).
template <typename T> void plainFromBigEndian(const void* bytes, qsizetype count, T* to)
{
    static_assert(std::is_integral_v<T>, "plainFromBigEndian reads whole numbers");
    qFromBigEndian<T>(bytes, count, to);
}

template <typename T> T plainFromLittleEndian(const void* bytes)
{
    static_assert(std::is_arithmetic_v<T>, "plainFromLittleEndian reads numbers");
    if constexpr (std::is_same_v<T, double>)
        return plainFromBits<double>(qFromLittleEndian<quint64>(bytes));
    else if constexpr (std::is_same_v<T, float>)
        return plainFromBits<float>(qFromLittleEndian<quint32>(bytes));
    else
        return qFromLittleEndian<T>(bytes);
}

} // namespace basic
