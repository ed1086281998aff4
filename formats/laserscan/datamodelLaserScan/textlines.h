#pragma once

#include <QByteArray>
#include <QString>

#include <string>

class QFile;

namespace datamodelLaserScan {

// A stretch of bytes of a line: a whole line or one of its values.
struct ByteField
{
    const char* begin = nullptr;
    const char* end = nullptr;

    bool isEmpty() const { return begin == end; }
};

// The lines of an open text file as bytes, read in large blocks: no decoding and no copy per
// line. A line is what QTextStream::readLine gives: up to a line feed, without it and without a
// carriage return before it; a last line without a line end counts when it holds a byte. A line
// of more than 256 MiB (no text cloud has one) comes in pieces of that size.
class ByteLines
{
public:
    explicit ByteLines(QFile& file);

    // The next line, valid until the next call; false at the end of the file.
    bool next(ByteField& line);
    // The bytes of the file handed out so far, line ends included.
    qint64 consumed() const { return m_consumed; }
    // Whether the file starts with a byte order mark, which QTextStream would decode by.
    static bool hasByteOrderMark(QFile& file);

private:
    bool fill();

    QFile& m_file;
    QByteArray m_block;
    int m_at = 0;
    bool m_atEnd = false;
    qint64 m_consumed = 0;
};

// The lines of an open text file as QTextStream::readLine gives them, as bytes: straight from
// the file (ByteLines) and decoded as the stream decodes, or, for a file that starts with a
// byte order mark, from a QTextStream and kept as UTF-8.
class LineSource
{
public:
    explicit LineSource(QFile& file);
    ~LineSource();
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    bool next(ByteField& line);
    // The bytes read so far, for the progress.
    qint64 consumed() const;
    // The text of a line (or of a copy of its bytes) that this source handed out.
    QString decode(const ByteField& line) const;
    // Whether the line holds nothing but white space, as QString::trimmed tells it.
    bool holdsNothing(const ByteField& line) const;

private:
    class Stream;

    ByteLines m_bytes;
    Stream* m_stream = nullptr;
};

// Whether the line holds only ASCII blanks (space, tab and the other ASCII white space).
bool isBlankLine(const ByteField& line);
// Whether every byte is ASCII.
bool isAscii(const ByteField& line);

// Splits an ASCII line into its values: at blanks and tabs, or (trimmed first) at the
// separator, empty values left out. False when the line holds more than `capacity` values.
bool splitFields(const ByteField& line, char separator, bool blanks, ByteField* fields,
    int capacity, int& count);

// A value written plainly: an optional sign, digits, an optional decimal point followed by
// digits, an optional exponent. Its double is the one QString::toDouble gives (both round
// correctly); false for any other form (left to the general reading) and for overflow.
bool plainDouble(const ByteField& field, double& value);
// The same for an optional sign and digits only, within the range of int.
bool plainInt(const ByteField& field, int& value);

} // namespace datamodelLaserScan
