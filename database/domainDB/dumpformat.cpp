/*
 * Turns lists of field texts into record lines and back, and the raw bytes of a dump into text.
 * Writing escapes each field before its separator is appended; reading cuts the line at the
 * separators first and unescapes the pieces afterwards, so an escaped separator cannot split a
 * field. The section tests build on this: a record with at least one field contains a separator, a
 * section line does not.
 */
#include "dumpformat.h"

#include <QTextCodec>

namespace domainDB::dump {

namespace {

const QString EscapeOpen = QStringLiteral("[#");

struct Escape
{
    const char* plain;
    const char* escaped;
};

// What each escape stands for. A "/" is escaped only before a "-": without "/-" inside a field
// the first "/-/" after the start of a field is always its separator.
const Escape Escapes[]
    = {{"[#", "[#open]"}, {"\n", "[#newline]"}, {"\r", "[#return]"}, {"/", "[#sep]"}};

} // namespace

const QString FieldSeparator = QStringLiteral("/-/");

QString escapeField(const QString& text)
{
    QString result = text;
    // "[#" has to be replaced first, because the later steps insert "[#" themselves and it would
    // be escaped again. "a/-b" becomes "a[#sep]-b".
    return result.replace(EscapeOpen, QLatin1String("[#open]"))
        .replace(QLatin1Char('\n'), QLatin1String("[#newline]"))
        .replace(QLatin1Char('\r'), QLatin1String("[#return]"))
        .replace(QLatin1String("/-"), QLatin1String("[#sep]-"));
}

QString unescapeField(const QString& text)
{
    if (!text.contains(EscapeOpen))
        return text;
    // One pass that does not rescan its own output: "[#open]newline]" yields the text
    // "[#newline]", not a line feed.
    QString result;
    result.reserve(text.size());
    int position = 0;
    while (position < text.size()) {
        const int open = text.indexOf(EscapeOpen, position);
        if (open < 0) {
            result += text.midRef(position);
            break;
        }
        result += text.midRef(position, open - position);
        position = open;
        bool known = false;
        for (const Escape& escape : Escapes) {
            const QLatin1String escaped(escape.escaped);
            if (text.midRef(open).startsWith(escaped)) {
                result += QLatin1String(escape.plain);
                position += escaped.size();
                known = true;
                break;
            }
        }
        if (!known) {
            // An unknown escape stays as it stands; stepping over its "[#" keeps the loop moving.
            result += EscapeOpen;
            position += EscapeOpen.size();
        }
    }
    return result;
}

QStringList splitRecord(const QString& line)
{
    QStringList fields = line.split(FieldSeparator);
    // "a/-/b/-/" splits into "a", "b" and an empty rest; a line without a separator yields no
    // fields.
    fields.removeLast();
    for (QString& field : fields)
        field = unescapeField(field);
    return fields;
}

QString joinRecord(const QStringList& fields)
{
    QString line;
    for (const QString& field : fields)
        line += escapeField(field) + FieldSeparator;
    return line;
}

bool isSectionEnd(const QString& line)
{
    return line.startsWith(QLatin1String("END")) && !line.contains(FieldSeparator);
}

bool isSectionBegin(const QString& line)
{
    return line.startsWith(QLatin1String("BEGIN ")) && !line.contains(FieldSeparator);
}

// The bytes F6 DF 65, "öße" in Windows-1252, count as two malformed and no well-formed sequences,
// so the 8-bit reading is taken. When the result is false, text is left untouched.
bool decode(const QByteArray& bytes, QString& text)
{
    // Counts the non-ASCII sequences that are well-formed UTF-8 and the bytes that are not.
    int wellFormed = 0;
    int malformed = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int size = bytes.size();
    for (int i = 0; i < size;) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const int length = lead >= 0xc2 && lead <= 0xdf ? 2
            : lead >= 0xe0 && lead <= 0xef              ? 3
            : lead >= 0xf0 && lead <= 0xf4              ? 4
                                                        : 0;
        bool valid = length > 0 && i + length <= size;
        for (int k = 1; valid && k < length; ++k)
            valid = (data[i + k] & 0xc0) == 0x80;
        if (valid) {
            ++wellFormed;
            i += length;
        } else {
            ++malformed;
            // Only one byte is skipped, so the next one is judged as a possible lead byte itself.
            ++i;
        }
    }
    if (malformed == 0) {
        text = QString::fromUtf8(bytes);
        return true;
    }
    // An older 8-bit dump has no UTF-8 sequence at all; one that has some is UTF-8 with damage.
    if (wellFormed > 0)
        return false;
    text = QTextCodec::codecForName("Windows-1252")->toUnicode(bytes);
    return true;
}

} // namespace domainDB::dump
