/*
 * Splits a DXF file held in memory into groups and converts their values on demand. The
 * constructor picks ASCII or binary reading from the first bytes, and next() then reads from m_pos
 * with the matching reader unless a pushed-back group is waiting. valueKind ties the parts
 * together: in a binary file it decides how many bytes a value takes, and later which field of the
 * Tag the conversions use. Text values are views into the caller's buffer, so that buffer must
 * stay alive and unchanged as long as the reader or its tags are in use.
 */
#include "dxftags.h"

#include <basic/filenumbers.h>

#include <charconv>
#include <cstring>

namespace drawing {

namespace {

// The literal spells out 21 characters; its terminating zero is the 22nd byte that
// binarySentinelSize counts.
const char binarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
const qint64 binarySentinelSize = 22;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <typename T> T readLittle(const char* p)
{
    return basic::plainFromBytes<T>(p);
}

} // namespace

// A binary file stores no size for its numbers, so a wrong kind here would shift the start of the
// groups that follow. Codes outside the ranges, such as 0 to 9 or 1000, are strings.
ValueKind valueKind(int code)
{
    if (code >= 10 && code <= 59)
        return ValueKind::Real;
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289)
        || (code >= 370 && code <= 389) || (code >= 400 && code <= 409)
        || (code >= 1060 && code <= 1070))
        return ValueKind::Int16;
    if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459)
        || code == 1071)
        return ValueKind::Int32;
    if (code >= 160 && code <= 169)
        return ValueKind::Int64;
    if ((code >= 110 && code <= 149) || (code >= 210 && code <= 239) || (code >= 460 && code <= 469)
        || (code >= 1010 && code <= 1059))
        return ValueKind::Real;
    if (code >= 290 && code <= 299)
        return ValueKind::Bool;
    if ((code >= 310 && code <= 319) || code == 1004)
        return ValueKind::Binary;
    return ValueKind::String;
}

std::string_view Tag::trimmed() const
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

double Tag::toDouble() const
{
    // nextBinary filled either real or integer by this same test, so the code must still be the
    // one that was read.
    if (binaryNumber)
        return valueKind(code) == ValueKind::Real ? real : double(integer);
    const std::string_view value = trimmed();
    double result = 0.0;
    const char* begin = value.data();
    // The number parser takes a minus but no leading plus, so "+2.5" is parsed from the 2.
    if (!value.empty() && *begin == '+')
        ++begin;
    const auto parsed = basic::plainFromChars(begin, value.data() + value.size(), result);
    // Only the error is tested, not where parsing stopped. Empty or unreadable text gives 0.
    return parsed.ec == std::errc() ? result : 0.0;
}

qint64 Tag::toInteger() const
{
    if (binaryNumber) {
        if (valueKind(code) != ValueKind::Real)
            return integer;
        // Converting a double outside the range of qint64 is undefined, and the limits lie just
        // inside that range. NaN fails both comparisons and gives 0 as well.
        return real > -9.2e18 && real < 9.2e18 ? qint64(real) : 0;
    }
    const std::string_view value = trimmed();
    qint64 result = 0;
    const char* begin = value.data();
    if (!value.empty() && *begin == '+')
        ++begin;
    const auto parsed = basic::plainFromChars(begin, value.data() + value.size(), result);
    // An integer too large for qint64 is an error too and goes on to the parse as a real:
    // 9300000000000000000 becomes 9.3e18, exceeds the limit and gives 0.
    if (parsed.ec == std::errc())
        return result;
    // Some writers put decimals into integer groups.
    double real = 0.0;
    const auto asReal = basic::plainFromChars(begin, value.data() + value.size(), real);
    return asReal.ec == std::errc() && real > -9.2e18 && real < 9.2e18 ? qint64(real) : 0;
}

TagReader::TagReader(const QByteArray& data)
    : m_data(data.constData())
    , m_size(data.size())
{
    // The size is tested first to keep the comparison inside the data. The last sentinel byte, the
    // zero, is skipped without being compared.
    if (m_size >= binarySentinelSize
        && std::memcmp(m_data, binarySentinel, size_t(binarySentinelSize) - 1) == 0) {
        m_binary = true;
        m_pos = binarySentinelSize;
        // The first group is (0, "SECTION"): with two-byte codes its code bytes are both 0.
        m_shortCodes = !(m_pos + 1 < m_size && m_data[m_pos] == 0 && m_data[m_pos + 1] == 0);
    }
}

bool TagReader::next(Tag& tag)
{
    // Tested before m_failed, so a group pushed back is still delivered after damage was met
    // behind it.
    if (m_pushed) {
        m_pushed = false;
        tag = m_last;
        return true;
    }
    if (m_failed)
        return false;
    const bool read = m_binary ? nextBinary(tag) : nextAscii(tag);
    // m_last changes only on success. After a false return the caller's tag may be reset or half
    // filled and must not be used.
    if (read)
        m_last = tag;
    return read;
}

void TagReader::pushBack()
{
    // A flag, not a stack: two calls in a row still repeat one group. The read position does not
    // move back.
    m_pushed = true;
}

bool TagReader::readLine(std::string_view& line)
{
    if (m_pos >= m_size)
        return false;
    const char* start = m_data + m_pos;
    const void* found = std::memchr(start, '\n', size_t(m_size - m_pos));
    // A last line without a newline runs to the end of the data and counts as a line.
    const qint64 end = found ? qint64(static_cast<const char*>(found) - m_data) : m_size;
    qint64 length = end - m_pos;
    if (length > 0 && start[length - 1] == '\r')
        --length;
    line = std::string_view(start, size_t(length));
    m_pos = found ? end + 1 : m_size;
    ++m_line;
    return true;
}

bool TagReader::nextAscii(Tag& tag)
{
    std::string_view codeLine;
    if (!readLine(codeLine))
        return false;
    size_t begin = 0;
    size_t end = codeLine.size();
    while (begin < end && isBlank(codeLine[begin]))
        ++begin;
    while (end > begin && isBlank(codeLine[end - 1]))
        --end;
    // An empty last line is a normal end of the file, not damage.
    if (begin == end && m_pos >= m_size)
        return false;
    int code = 0;
    const auto parsed = basic::plainFromChars(codeLine.data() + begin, codeLine.data() + end, code);
    std::string_view value;
    // The code must fill its line, so "10x" is refused, and a code without a value line is damage
    // too. The value keeps its blanks, as they may belong to a string.
    if (parsed.ec != std::errc() || parsed.ptr != codeLine.data() + end || !readLine(value)) {
        m_failed = true;
        return false;
    }
    tag = Tag();
    tag.code = code;
    tag.text = value;
    return true;
}

bool TagReader::nextBinary(Tag& tag)
{
    // Data that ends exactly between two groups is a normal end; need() handles an end inside a
    // group.
    if (m_pos >= m_size)
        return false;
    const auto need = [&](qint64 bytes) {
        if (m_pos + bytes > m_size) {
            m_failed = true;
            return false;
        }
        return true;
    };
    int code = 0;
    if (m_shortCodes) {
        code = quint8(m_data[m_pos++]);
        // In files with one-byte codes, 255 announces a two-byte code: the bytes FF E8 03 give
        // 1000.
        if (code == 255) {
            if (!need(2))
                return false;
            code = readLittle<quint16>(m_data + m_pos);
            m_pos += 2;
        }
    } else {
        if (!need(2))
            return false;
        code = readLittle<quint16>(m_data + m_pos);
        m_pos += 2;
    }
    tag = Tag();
    tag.code = code;
    switch (valueKind(code)) {
    case ValueKind::String: {
        // The search is limited to the remaining bytes; a string without its closing zero is
        // damage.
        const void* zero = std::memchr(m_data + m_pos, 0, size_t(m_size - m_pos));
        if (!zero) {
            m_failed = true;
            return false;
        }
        const qint64 end = qint64(static_cast<const char*>(zero) - m_data);
        tag.text = std::string_view(m_data + m_pos, size_t(end - m_pos));
        m_pos = end + 1;
        return true;
    }
    case ValueKind::Real:
        if (!need(8))
            return false;
        tag.real = readLittle<double>(m_data + m_pos);
        m_pos += 8;
        break;
    case ValueKind::Int16:
        if (!need(2))
            return false;
        tag.integer = readLittle<qint16>(m_data + m_pos);
        m_pos += 2;
        break;
    case ValueKind::Int32:
        if (!need(4))
            return false;
        tag.integer = readLittle<qint32>(m_data + m_pos);
        m_pos += 4;
        break;
    case ValueKind::Int64:
        if (!need(8))
            return false;
        tag.integer = readLittle<qint64>(m_data + m_pos);
        m_pos += 8;
        break;
    case ValueKind::Bool:
        if (!need(1))
            return false;
        tag.integer = quint8(m_data[m_pos]);
        m_pos += 1;
        break;
    case ValueKind::Binary: {
        if (!need(1))
            return false;
        const qint64 length = quint8(m_data[m_pos]);
        // m_pos still stands on the length byte, hence the 1 added to the length.
        if (!need(1 + length))
            return false;
        tag.text = std::string_view(m_data + m_pos + 1, size_t(length));
        m_pos += 1 + length;
        return true;
    }
    }
    // Reached by the numeric kinds only. Strings and binary chunks have returned above, because
    // their value is in text.
    tag.binaryNumber = true;
    return true;
}

} // namespace drawing
