/*
 * Translates between the escaped text of STEP strings and plain text. decode walks the raw bytes
 * once and collects characters in an Output, which holds them as UTF-16 and picks the final byte
 * encoding only in result(). encode runs the other way, straight from UTF-8 to 7-bit text, and
 * shares utf8Sequence with decode to tell real UTF-8 from stray bytes. The compatibility setting
 * is a plain variable without locking; it changes what decode returns and leaves encode
 * unaffected.
 */
#include "characterdecoder.h"

#include <basic/platform.h>
#include <basic/singletons.h>

#include <QString>
#include <QTextCodec>

namespace IfcParse {
namespace {

CharacterDecoder::ConversionMode mode = CharacterDecoder::Default;
bool compatibility = false;

void resetDecoder()
{
    mode = CharacterDecoder::Default;
    compatibility = false;
}

const basic::SingletonResetRegistrar decoderReset(&resetDecoder);

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The value of count hex digits at pos, or -1 when they are not all there.
long hexAt(std::string_view text, size_t pos, size_t count)
{
    // A number cut off by the end of the text counts as malformed, like one with a wrong digit.
    if (pos + count > text.size())
        return -1;
    long value = 0;
    for (size_t i = 0; i < count; ++i) {
        const int digit = hexValue(text[pos + i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

bool startsWith(std::string_view text, size_t pos, std::string_view prefix)
{
    // substr throws when pos lies beyond the end, so callers keep pos at or below text.size(). A
    // remainder shorter than the prefix simply compares unequal.
    return text.substr(pos, prefix.size()) == prefix;
}

// The length of a valid UTF-8 sequence at pos (2 to 4) and its code point; 0 when none.
size_t utf8Sequence(std::string_view text, size_t pos, char32_t& code)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    size_t length = 0;
    // C0 and C1 could only start overlong forms, and leads above F4 only values past 10FFFF, so
    // they are refused here. C3 A9 gives 3 from the lead, then 3 * 64 + 29 hex = E9. When 0 is
    // returned, code may be half built and must not be used.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    // Refuses what the lead byte alone cannot rule out: overlong forms such as E0 80 80, values
    // above 10FFFF, and surrogates.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))
        || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

QTextCodec* codecFor(const QByteArray& name)
{
    QTextCodec* codec = QTextCodec::codecForName(name);
    // An unknown codec name falls back to Latin-1, so that a code page Qt lacks still yields
    // characters.
    return codec ? codec : QTextCodec::codecForName("ISO-8859-1");
}

class Output
{
public:
    void add(char32_t code)
    {
        if (code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
            text_.append(QString::fromUcs4(&code, 1));
        else
            text_.append(QChar(QChar::ReplacementCharacter));
    }
    void addAscii(char c) { text_.append(QLatin1Char(c)); }
    void addString(const QString& s) { text_.append(s); }
    std::string result() const
    {
        if (compatibility) {
            const QByteArray bytes = codecFor(basic::systemCodePage())->fromUnicode(text_);
            return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
        }
        const QByteArray bytes = text_.toUtf8();
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }

private:
    QString text_;
};

// \X2\ and \X4\ groups: hex digits in units of digits until \X0\. Returns the position behind
// \X0\, or 0 when the group is malformed.
size_t decodeGroup(std::string_view raw, size_t pos, size_t digits, Output& out)
{
    // Collected apart from out, so that a group that turns out malformed halfway leaves no partial
    // text behind.
    QString group;
    while (!startsWith(raw, pos, "\\X0\\")) {
        const long value = hexAt(raw, pos, digits);
        if (value < 0)
            return 0;
        if (digits == 4) {
            // Units go in unchecked, because a character above FFFF arrives as two of them: D83D
            // then DE00 join into one character in the QString.
            group.append(QChar(static_cast<char16_t>(value)));
        } else {
            if (value > 0x10FFFF)
                return 0;
            const char32_t code = static_cast<char32_t>(value);
            group.append(QString::fromUcs4(&code, 1));
        }
        pos += digits;
    }
    out.addString(group);
    // Skips the four characters of the terminator. The result is therefore at least 4, which keeps
    // 0 free to mean failure.
    return pos + 4;
}

} // namespace

void CharacterDecoder::setConversionMode(ConversionMode value)
{
    mode = value;
}

void CharacterDecoder::setCompatibilityMode(bool on)
{
    compatibility = on;
}

bool CharacterDecoder::compatibilityMode()
{
    return compatibility;
}

std::string CharacterDecoder::decode(std::string_view raw)
{
    // Most of the work is avoided for text without quotes, backslashes or bytes above 127: it
    // reads the same before and after decoding.
    bool plain = true;
    for (char c : raw)
        if (c == '\\' || c == '\'' || static_cast<unsigned char>(c) > 127) {
            plain = false;
            break;
        }
    if (plain)
        return std::string(raw);

    Output out;
    // Local to the call: a page chosen by one string does not carry over to the next.
    QTextCodec* page = codecFor("ISO-8859-1");
    size_t i = 0;
    while (i < raw.size()) {
        const char c = raw[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'') {
            out.addAscii('\'');
            // A doubled quote yields one; a lone quote is kept instead of being dropped.
            i += startsWith(raw, i, "''") ? 2 : 1;
        } else if (byte > 127) {
            char32_t code = 0;
            const size_t length = utf8Sequence(raw, i, code);
            if (length > 0) {
                out.add(code);
                i += length;
            } else {
                // Takes a single byte, so that the next one is again tried as the start of a UTF-8
                // sequence.
                out.addString(codecFor(basic::systemCodePage())->toUnicode(&c, 1));
                ++i;
            }
        } else if (c != '\\') {
            out.addAscii(c);
            ++i;
        } else if (startsWith(raw, i, "\\\\")) {
            // Both backslashes are consumed together, so the second cannot open an escape: \\X\41
            // comes out as the text \X\41.
            out.addAscii('\\');
            i += 2;
        } else if (startsWith(raw, i, "\\S\\") && i + 3 < raw.size()) {
            // With page 1, \S\i sets the high bit of 69 hex and gives E9, an e with acute accent.
            const char shifted = static_cast<char>(static_cast<unsigned char>(raw[i + 3]) | 0x80);
            out.addString(page->toUnicode(&shifted, 1));
            i += 4;
        } else if (startsWith(raw, i, "\\P") && i + 3 < raw.size() && raw[i + 3] == '\\'
                   && raw[i + 2] >= 'A' && raw[i + 2] <= 'I') {
            page = codecFor("ISO-8859-" + QByteArray::number(raw[i + 2] - 'A' + 1));
            i += 4;
        } else if (startsWith(raw, i, "\\X\\") && hexAt(raw, i + 3, 2) >= 0) {
            out.add(static_cast<char32_t>(hexAt(raw, i + 3, 2)));
            i += 5;
        } else if (startsWith(raw, i, "\\X2\\") || startsWith(raw, i, "\\X4\\")) {
            const size_t end = decodeGroup(raw, i + 4, raw[i + 2] == '2' ? 4 : 8, out);
            if (end > 0) {
                i = end;
            } else {
                // Only the backslash is emitted; the characters after it are then read as ordinary
                // text, which keeps a broken escape as written.
                out.addAscii('\\');
                ++i;
            }
        } else {
            out.addAscii('\\');
            ++i;
        }
    }
    return out.result();
}

std::string CharacterDecoder::encode(std::string_view utf8)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    std::string group; // pending \X2\ or \X4\ digits
    // Tells the digit width of the pending group, so it may change only while group is empty.
    bool wide = false;
    const auto flush = [&]() {
        if (!group.empty()) {
            out += wide ? "\\X4\\" : "\\X2\\";
            out += group;
            out += "\\X0\\";
            group.clear();
        }
    };
    const auto hex = [&](unsigned long value, int count) {
        std::string s(static_cast<size_t>(count), '0');
        for (int k = count - 1; k >= 0; --k, value >>= 4)
            s[static_cast<size_t>(k)] = digits[value & 0xF];
        return s;
    };
    size_t i = 0;
    while (i < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Control characters and 7F do not count as printable: a newline is written as
        // \X2\000A\X0\.
        if (byte >= 0x20 && byte < 0x7F) {
            flush();
            if (byte == '\'' || byte == '\\')
                out += static_cast<char>(byte);
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        char32_t code = byte;
        size_t length = byte < 0x80 ? 1 : utf8Sequence(utf8, i, code);
        if (length == 0) {
            // The pending group must go out first, or the stray byte would overtake the characters
            // before it.
            flush();
            out += "\\X\\" + hex(byte, 2);
            ++i;
            continue;
        }
        const bool needsWide = code > 0xFFFF;
        // Neighbours of equal width share one group, E9 and FC becoming \X2\00E900FC\X0\. A change
        // of width closes the group, as its digits could not be split correctly otherwise.
        if (!group.empty() && needsWide != wide)
            flush();
        wide = needsWide;
        group += hex(code, wide ? 8 : 4);
        i += length;
    }
    // Text that ends in an escaped character still has its group open here.
    flush();
    return out;
}

} // namespace IfcParse
