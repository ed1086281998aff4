/*
 * Hands out the lines of an open text file as byte ranges and turns single values into numbers
 * without building strings. ByteLines keeps one block of the file and returns pointers into it, so
 * a line must be used or copied before the next is asked for. LineSource decides once, in its
 * constructor, between those bytes and a QTextStream, and decode follows that choice. splitFields
 * then cuts a line into ranges, and plainDouble and plainInt refuse whatever is not plainly
 * written, so that a caller can fall back to a slower reading.
 */
#include "textlines.h"

#include <basic/filenumbers.h>

#include <QFile>
#include <QTextStream>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace datamodelLaserScan {

namespace {

// Lines are looked for in blocks of 4 MiB. The limit below is tested before a block is added, so a
// piece without a line end can pass 256 MiB by less than one block, which still fits the int
// offsets.
constexpr qint64 BlockSize = 4 << 20;
constexpr qint64 MaxLine = 256 << 20;

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the digits from p on.
const char* skipDigits(const char* p, const char* end)
{
    while (p < end && isDigit(*p))
        ++p;
    return p;
}

} // namespace

ByteLines::ByteLines(QFile& file)
    : m_file(file)
{
}

bool ByteLines::hasByteOrderMark(QFile& file)
{
    // Peeking leaves the file position at the start, so whichever reader is chosen still sees the
    // first byte. The marks are those of UTF-8 and of UTF-16 in both byte orders.
    const QByteArray start = file.peek(3);
    return start.startsWith("\xEF\xBB\xBF") || start.startsWith("\xFF\xFE")
        || start.startsWith("\xFE\xFF");
}

bool ByteLines::fill()
{
    if (m_atEnd)
        return false;
    const QByteArray more = m_file.read(BlockSize);
    if (more.isEmpty()) {
        m_atEnd = true;
        return false;
    }
    // The unread tail moves to the front of a new block, so a line that spans two reads becomes
    // contiguous. Pointers into the old block end here, which is why next() takes its own afresh
    // on each round.
    m_block = m_block.mid(m_at) + more;
    m_at = 0;
    return true;
}

bool ByteLines::next(ByteField& line)
{
    for (;;) {
        const char* data = m_block.constData();
        const char* begin = data + m_at;
        const char* blockEnd = data + m_block.size();
        const auto* found
            = static_cast<const char*>(std::memchr(begin, '\n', size_t(blockEnd - begin)));
        if (found) {
            // For "1 2\r\n" the line feed is at offset 4: five bytes count as consumed, and the
            // line handed out is the three bytes "1 2".
            m_consumed += found - begin + 1;
            m_at = int(found - data) + 1;
            line = {begin, found > begin && found[-1] == '\r' ? found - 1 : found};
            return true;
        }
        // A run of bytes without a line end is handed out in pieces of a bounded size: a
        // damaged file must not grow the block without limit.
        if (blockEnd - begin < MaxLine && fill())
            continue;
        // The end of the file (or of a piece): what is left is a line without a line end.
        if (begin == blockEnd)
            return false;
        m_consumed += blockEnd - begin;
        m_at = m_block.size();
        line = {begin, blockEnd};
        return true;
    }
}

// Keeps the UTF-8 bytes of the current line alive, because the ByteField handed out points into
// them.
class LineSource::Stream
{
public:
    explicit Stream(QFile& file)
        : stream(&file)
    {
    }

    QTextStream stream;
    QByteArray line;
    qint64 consumed = 0;
};

LineSource::LineSource(QFile& file)
    : m_bytes(file)
{
    // The check does not move the file, and m_bytes reads nothing until its next() is called, so
    // just one of the two readers consumes the file.
    if (ByteLines::hasByteOrderMark(file))
        m_stream = new Stream(file);
}

LineSource::~LineSource()
{
    delete m_stream;
}

bool LineSource::next(ByteField& line)
{
    if (!m_stream)
        return m_bytes.next(line);
    const QString text = m_stream->stream.readLine();
    // A null string is the end of the file; an empty line is empty but not null and is handed out.
    if (text.isNull())
        return false;
    m_stream->line = text.toUtf8();
    // An estimate: it counts UTF-8 bytes plus one for the line end, whatever the encoding of the
    // file.
    m_stream->consumed += m_stream->line.size() + 1;
    line = {m_stream->line.constData(), m_stream->line.constData() + m_stream->line.size()};
    return true;
}

qint64 LineSource::consumed() const
{
    return m_stream ? m_stream->consumed : m_bytes.consumed();
}

QString LineSource::decode(const ByteField& line) const
{
    const int size = int(line.end - line.begin);
    return m_stream ? QString::fromUtf8(line.begin, size)
                    : QString::fromLocal8Bit(line.begin, size);
}

bool LineSource::holdsNothing(const ByteField& line) const
{
    // Bytes beyond ASCII may be Unicode white space, such as a no-break space, which shows only
    // after decoding.
    return isAscii(line) ? isBlankLine(line) : decode(line).trimmed().isEmpty();
}

bool isBlankLine(const ByteField& line)
{
    for (const char* p = line.begin; p < line.end; ++p) {
        if (!isAsciiSpace(*p))
            return false;
    }
    return true;
}

bool isAscii(const ByteField& line)
{
    for (const char* p = line.begin; p < line.end; ++p) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the comparison
        // without the cast.
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

bool splitFields(const ByteField& line, char separator, bool blanks, ByteField* fields,
    int capacity, int& count)
{
    count = 0;
    const char* p = line.begin;
    const char* end = line.end;
    if (!blanks) {
        while (p < end && isAsciiSpace(*p))
            ++p;
        while (end > p && isAsciiSpace(end[-1]))
            --end;
    }
    // In separator mode, blanks inside the line stay in the values: "1, 2,,3" gives "1", " 2" and
    // "3", and plainDouble then refuses " 2".
    const auto separates = [&](char c) { return blanks ? c == ' ' || c == '\t' : c == separator; };
    while (p < end) {
        while (p < end && separates(*p))
            ++p;
        const char* begin = p;
        while (p < end && !separates(*p))
            ++p;
        if (p > begin) {
            if (count == capacity)
                return false;
            fields[count++] = {begin, p};
        }
    }
    return true;
}

bool plainDouble(const ByteField& field, double& value)
{
    // The form is checked by hand first because from_chars would also take "inf", "nan" or just
    // the start of a text. "-1.5e3" passes; "5.", ".5" and "1e" do not.
    const char* p = field.begin;
    const char* end = field.end;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char* digits = p;
    p = skipDigits(p, end);
    if (p == digits)
        return false;
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        p = skipDigits(p, end);
        if (p == fraction)
            return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* exponent = p;
        p = skipDigits(p, end);
        if (p == exponent)
            return false;
    }
    if (p != end)
        return false;
    // from_chars takes no plus sign.
    const char* first = *field.begin == '+' ? field.begin + 1 : field.begin;
    // At least one digit was found by now, so the field is not empty and its first byte can be
    // read. The check of the end makes sure that the whole field was used.
    const std::from_chars_result read = basic::plainFromChars(first, end, value);
    return read.ec == std::errc() && read.ptr == end && std::isfinite(value);
}

bool plainInt(const ByteField& field, int& value)
{
    const char* p = field.begin;
    if (p < field.end && (*p == '+' || *p == '-'))
        ++p;
    // Refuses an empty field and a lone sign before the first byte is looked at again below.
    if (p == field.end || skipDigits(p, field.end) != field.end)
        return false;
    const char* first = *field.begin == '+' ? field.begin + 1 : field.begin;
    const std::from_chars_result read = basic::plainFromChars(first, field.end, value);
    return read.ec == std::errc() && read.ptr == field.end;
}

} // namespace datamodelLaserScan
