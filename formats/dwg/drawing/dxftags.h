#pragma once

#include <QByteArray>

#include <cstdint>
#include <string_view>

namespace drawing {

// One group of a DXF file: its code and its value, as text (ASCII files, and strings of binary
// files) or as the number a binary file stores.
struct Tag
{
    int code = 0;
    std::string_view text;
    double real = 0.0;
    qint64 integer = 0;
    bool binaryNumber = false;

    double toDouble() const;
    qint64 toInteger() const;
    // The value without blanks around it.
    std::string_view trimmed() const;
};

enum class ValueKind { String, Real, Int16, Int32, Int64, Bool, Binary };
// What kind of value a group code carries.
ValueKind valueKind(int code);

// Reads the groups of a DXF file held in memory, ASCII or binary, one at a time, with one
// group of push-back. Damaged input ends the stream with failed() set, never past the data.
class TagReader
{
public:
    explicit TagReader(const QByteArray& data);

    bool isBinary() const { return m_binary; }
    // False at the end of the data or after a damaged group (see failed).
    bool next(Tag& tag);
    // The last group read is given again by the next call.
    void pushBack();
    bool failed() const { return m_failed; }
    // The line (ASCII) or byte offset (binary) where reading stopped.
    qint64 position() const { return m_binary ? m_pos : m_line; }
    // The bytes read so far and in all.
    qint64 bytesRead() const { return m_pos; }
    qint64 size() const { return m_size; }

private:
    bool nextAscii(Tag& tag);
    bool nextBinary(Tag& tag);
    bool readLine(std::string_view& line);

    const char* m_data;
    qint64 m_size;
    qint64 m_pos = 0;
    qint64 m_line = 0;
    bool m_binary = false;
    bool m_shortCodes = false;
    bool m_failed = false;
    bool m_pushed = false;
    Tag m_last;
};

} // namespace drawing
