/*
 * Builds XML directly as UTF-8 bytes and feeds it into the document of a QXmlStreamWriter.
 * XmlBytesWriter keeps a stack of open tags and a few flags about what came last: a start tag
 * stays open for attributes until the next element, text, comment or end tag closes it, and the
 * flags decide whether a line break and indentation go in. Child writers can be filled apart and
 * merged into their parent. XmlBytesInsertion passes finished bytes straight to a UTF-8 device, or
 * collects them until a finish call. The number helpers format six fixed decimals and leave
 * special cases to Qt.
 */
#include "xmlbyteswriter.h"

#include <QIODevice>
#include <QString>
#include <QTextCodec>
#include <QXmlStreamWriter>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace datamodelZri {

namespace {

const int utf8Mib = 106;
// Values from here on take the stream's own form: they are rare as coordinates.
const double largeFixed = 4e9;
// Values below this are formatted from their millionths as a whole number.
const double integerFixedLimit = 1e6;

// Whether the value lies exactly halfway between two numbers of six decimals: there the
// stream's number form rounds away from zero, where std::to_chars rounds to even. Halfway
// means value * 10^6 = n + 1/2; a binary fraction is so exactly when value * 128 is an odd
// whole number (10^6 = 2^6 * 5^6).
bool isSixDecimalTie(double value)
{
    // Multiplying by a power of two is exact here. 0.0078125 gives 1, odd, and is 7812.5
    // millionths, a tie; 0.015625 gives 2, even, and is 15625 millionths, no tie.
    const double scaled = value * 128.0;
    const qint64 whole = qint64(scaled);
    return double(whole) == scaled && (whole & 1) != 0;
}

// The fixed text of the value in text, its length; -1 where only the stream's own form
// gives it: ties, large values, infinities and NaN, and zero, which it writes without sign.
int fixedText(double value, char (&text)[32])
{
    // The first two tests must come before the tie test, whose cast to qint64 needs a finite value
    // in range. The limit also keeps the text short: a sign, ten digits, the point and six
    // decimals fit well into 32 characters.
    if (!std::isfinite(value) || std::fabs(value) >= largeFixed || value == 0.0
        || isSixDecimalTie(value))
        return -1;
    // Below the limit the value in millionths, rounded as a product of doubles, is that of the
    // exact value unless the product lies near a half: it is off by at most half its last
    // place, below 2^-13 there.
    const double magnitude = std::fabs(value);
    if (magnitude < integerFixedLimit) {
        // For -0.1234567 this is 123456.7: whole is 123456, the fraction 0.7 rounds it up to
        // 123457, and the text becomes -0.123457. The sign is taken from value, so a tiny negative
        // number keeps its minus before zeros.
        const double millionths = magnitude * 1e6;
        const double whole = std::floor(millionths);
        const double fraction = millionths - whole;
        if (std::fabs(fraction - 0.5) > 1e-3) {
            const quint64 rounded = quint64(whole) + (fraction > 0.5 ? 1 : 0);
            char* out = text;
            if (value < 0.0)
                *out++ = '-';
            out = std::to_chars(out, text + sizeof(text), rounded / 1000000).ptr;
            *out++ = '.';
            // Filled from the right, so that leading zeros stay: 25 millionths become 000025.
            quint64 decimals = rounded % 1000000;
            for (int digit = 6; digit > 0; --digit, decimals /= 10)
                out[digit - 1] = char('0' + decimals % 10);
            return int(out + 6 - text);
        }
    }
    // Reached from 1e6 up and where the millionths lie within a thousandth of a half.
    // std::to_chars rounds from the exact binary value, and with ties already gone its rounding to
    // even makes no difference.
    const std::to_chars_result result
        = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    return int(result.ptr - text);
}

} // namespace

void appendFixed(QByteArray& bytes, double value)
{
    char text[32];
    const int length = fixedText(value, text);
    if (length < 0)
        bytes.append(QString::number(value, 'f', 6).toLatin1());
    else
        bytes.append(text, length);
}

void joinPieces(QVector<QByteArray>& pieces, QByteArray& joined)
{
    // Summing first lets joined grow at most once, before a piece is copied.
    int size = 0;
    for (const QByteArray& piece : qAsConst(pieces))
        size += piece.size();
    joined.resize(0);
    joined.reserve(size);
    for (QByteArray& piece : pieces) {
        joined.append(piece);
        piece.clear();
    }
}

XmlBytesWriter::XmlBytesWriter(int depth, bool autoFormatting, int indent)
    : m_indent(qAbs(indent), indent >= 0 ? ' ' : '\t')
    , m_depth(depth)
    , m_autoFormatting(autoFormatting)
{
    // Holds 16 levels: with an indent of 2 that is 33 bytes. writeIndent builds deeper levels
    // piece by piece.
    if (autoFormatting)
        m_indentedLine = '\n' + m_indent.repeated(16);
}

XmlBytesWriter XmlBytesWriter::forStream(const QXmlStreamWriter& stream, int depth)
{
    return XmlBytesWriter(depth, stream.autoFormatting(), stream.autoFormattingIndent());
}

XmlBytesWriter XmlBytesWriter::forChildren() const
{
    XmlBytesWriter children(0, m_autoFormatting, 0);
    children.m_indent = m_indent;
    children.m_indentedLine = m_indentedLine;
    // The tags open here count as depth for the child writer, whose own stack starts empty: depth
    // 2 with one open tag gives children at level 3. This writer isn't changed, so several child
    // writers can be made for the same element.
    children.m_depth = m_depth + m_tags.size();
    return children;
}

void XmlBytesWriter::appendChildren(XmlBytesWriter& children)
{
    // A pending empty element would otherwise be copied without its closing "/>".
    children.finishEmptyElement();
    m_encodingError = m_encodingError || children.m_encodingError;
    // With no bytes the start tag here stays open, so the element can still end as "/>". The error
    // flag is taken over before this return, since a child may have left out its characters.
    if (children.m_size == 0)
        return;
    finishStartElement(false);
    put(children.m_bytes.constData(), children.m_size);
    // The children end on lines of their own, so the end tag that follows must get its own line
    // too.
    m_lastWasStartElement = false;
}

const QByteArray& XmlBytesWriter::bytes() const
{
    // Cuts off the spare room, so that the array's size is the true length. The reference shows
    // the content only until the next write.
    m_bytes.resize(m_size);
    return m_bytes;
}

QByteArray XmlBytesWriter::takeBytes()
{
    // A start tag still open is not closed here: its '>' goes into the bytes written next. Pieces
    // taken this way therefore belong together in order; finishEmptyElement beforehand makes a
    // last empty element whole.
    m_bytes.resize(m_size);
    QByteArray taken;
    taken.swap(m_bytes);
    m_size = 0;
    return taken;
}

void XmlBytesWriter::putCodePoint(char32_t c)
{
    // Four bytes is the longest form; m_size grows only by those used. U+20AC takes the third
    // branch and becomes E2 82 AC. Surrogate pairs must be joined by the caller.
    char* out = room(4);
    const char* const first = out;
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    m_size += int(out - first);
}

bool XmlBytesWriter::finishStartElement(bool contents)
{
    // The result tells whether text came last. Callers then leave out the line break, which would
    // become part of the text. The flag lasts for one step: it is read here and replaced by
    // contents.
    const bool hadSomethingWritten = m_wroteSomething;
    m_wroteSomething = contents;
    if (!m_inStartElement)
        return hadSomethingWritten;
    // An empty element leaves the stack here, not in writeEndElement, so callers compute the
    // indentation from m_tags only after this call.
    if (m_inEmptyElement) {
        append(QLatin1String("/>"));
        m_tags.removeLast();
        m_inEmptyElement = false;
        m_lastWasStartElement = false;
    } else {
        put('>');
    }
    m_inStartElement = false;
    return hadSomethingWritten;
}

void XmlBytesWriter::writeIndent(int level)
{
    const int width = m_indent.size();
    // One line break plus the levels: level 3 with a width of 2 takes 7 bytes. A width of 0 gives
    // the line break alone.
    const int count = 1 + level * width;
    char* out = room(count);
    if (count <= m_indentedLine.size()) {
        std::memcpy(out, m_indentedLine.constData(), size_t(count));
    } else {
        *out++ = '\n';
        for (int i = 0; i < level; ++i, out += width)
            std::memcpy(out, m_indent.constData(), size_t(width));
    }
    m_size += count;
}

void XmlBytesWriter::startAttribute(QLatin1String name)
{
    // Needs the start tag still open. The caller adds the value and the closing quote.
    const int size = name.size();
    char* out = room(size + 3);
    out[0] = ' ';
    std::memcpy(out + 1, name.data(), size_t(size));
    out[size + 1] = '=';
    out[size + 2] = '"';
    m_size += size + 3;
}

void XmlBytesWriter::startElement(QLatin1String name)
{
    if (!finishStartElement(false) && m_autoFormatting)
        writeIndent(m_depth + m_tags.size());
    put('<');
    append(name);
    // Pushed after the indentation was computed, so the element stands at its parent's content
    // level. Empty elements are pushed too, until finishStartElement removes them.
    m_tags.append(name);
    m_lastWasStartElement = m_inStartElement = true;
}

void XmlBytesWriter::writeStartElement(QLatin1String name)
{
    startElement(name);
}

void XmlBytesWriter::writeEmptyElement(QLatin1String name)
{
    startElement(name);
    // Set only after startElement, which reads this flag for the element before: set earlier, it
    // would close an open parent with "/>" and drop it from the stack.
    m_inEmptyElement = true;
}

void XmlBytesWriter::writeEndElement()
{
    if (m_tags.isEmpty())
        return;
    // An element that got no content shrinks to "/>". If an empty element is pending, the call
    // means its parent instead, and goes on below.
    if (m_inStartElement && !m_inEmptyElement) {
        append(QLatin1String("/>"));
        m_lastWasStartElement = m_inStartElement = false;
        m_tags.removeLast();
        return;
    }
    // The end tag stays on the line after text or directly after its start tag. For an empty b
    // inside a, this closes b, drops it from the stack and then indents at the level of a.
    if (!finishStartElement(false) && !m_lastWasStartElement && m_autoFormatting)
        writeIndent(m_depth + m_tags.size() - 1);
    // Checked again because the call above may have removed the last tag, an empty element with no
    // parent in this writer.
    if (m_tags.isEmpty())
        return;
    m_lastWasStartElement = false;
    const QLatin1String name = m_tags.takeLast();
    append(QLatin1String("</"));
    append(name);
    put('>');
}

void XmlBytesWriter::finishEmptyElement()
{
    if (m_inEmptyElement)
        finishStartElement(false);
}

bool XmlBytesWriter::appendEscapedCharacter(char16_t c)
{
    switch (c) {
    case '<':
        append(QLatin1String("&lt;"));
        return true;
    case '>':
        append(QLatin1String("&gt;"));
        return true;
    case '&':
        append(QLatin1String("&amp;"));
        return true;
    case '"':
        append(QLatin1String("&quot;"));
        return true;
    // An XML parser turns a plain tab or line end in an attribute value into a blank; as
    // references they survive. Text content, written by appendText, keeps them plain.
    case '\t':
        append(QLatin1String("&#9;"));
        return true;
    case '\n':
        append(QLatin1String("&#10;"));
        return true;
    case '\r':
        append(QLatin1String("&#13;"));
        return true;
    default:
        break;
    }
    if (c >= 0x80)
        return false;
    // Control characters have no valid form in XML 1.0: they are left out and flagged, yet count
    // as handled.
    if (c > 0x1F)
        put(char(c));
    else
        m_encodingError = true;
    return true;
}

void XmlBytesWriter::appendEscaped(QStringView value)
{
    const int size = int(value.size());
    const char16_t* const characters = value.utf16();
    for (int i = 0; i < size; ++i) {
        // A run of characters that stand as they are goes in at once.
        int end = i;
        while (end < size && characters[end] >= 0x20 && characters[end] < 0x80
            && characters[end] != '<' && characters[end] != '>' && characters[end] != '&'
            && characters[end] != '"')
            ++end;
        if (end > i) {
            char* out = room(end - i);
            for (int k = i; k < end; ++k)
                *out++ = char(characters[k]);
            m_size += end - i;
            // The loop's own ++i then lands on end, the first character that needs a closer look.
            i = end - 1;
            continue;
        }
        const char16_t c = characters[i];
        if (appendEscapedCharacter(c))
            continue;
        if (c >= 0xFFFE) {
            m_encodingError = true;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size
            && QChar::isLowSurrogate(value.at(i + 1).unicode())) {
            // Both halves make one character: D83D and DE00 join to U+1F600, written as F0 9F 98
            // 80. The extra ++i skips the second half.
            putCodePoint(QChar::surrogateToUcs4(c, value.at(i + 1).unicode()));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            // A lone half of a pair: what the UTF-8 codec makes of it alone, so that a name
            // or text holding one is still written (the stream writer fails the document).
            const QByteArray replacement
                = QTextCodec::codecForMib(utf8Mib)->fromUnicode(QString(QChar(c)));
            put(replacement.constData(), replacement.size());
        } else {
            putCodePoint(c);
        }
    }
}

void XmlBytesWriter::appendText(QStringView text, TextForm form)
{
    const int size = int(text.size());
    // The caller has already closed the start tag, so empty text still has that effect.
    if (size == 0)
        return;
    const char16_t* const characters = text.utf16();
    // No character takes more than six bytes ("&quot;"; three in UTF-8, four for a pair).
    char* const first = room(6 * size);
    char* out = first;
    // Hides the member put on purpose of this loop: all writing goes through out, and a call of
    // room() in between could move the buffer away from under it.
    const auto put = [&out](const char* entity, int length) {
        for (int k = 0; k < length; ++k)
            *out++ = entity[k];
    };
    const bool markup = form != TextForm::Comment;
    for (int i = 0; i < size; ++i) {
        const char16_t c = characters[i];
        if (c >= 0x20 && c < 0x80) {
            if (markup && c == '<')
                put("&lt;", 4);
            else if (markup && c == '>')
                put("&gt;", 4);
            else if (markup && c == '&')
                put("&amp;", 5);
            else if (markup && c == '"')
                put("&quot;", 6);
            else
                *out++ = char(c);
            continue;
        }
        // Tab and line ends stand in each form. Other control characters are kept in a comment,
        // left out and flagged in Content, and left out silently in SafeContent.
        if (c < 0x20) {
            if (c == '\t' || c == '\n' || c == '\r' || form == TextForm::Comment)
                *out++ = char(c);
            else if (form == TextForm::Content)
                m_encodingError = true;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(characters[i + 1])) {
            // The ++i takes in the second half; c is a copy and still holds the first.
            const char32_t point = QChar::surrogateToUcs4(c, characters[++i]);
            *out++ = char(0xF0 | (point >> 18));
            *out++ = char(0x80 | ((point >> 12) & 0x3F));
            *out++ = char(0x80 | ((point >> 6) & 0x3F));
            *out++ = char(0x80 | (point & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c) || (c >= 0xFFFE && form != TextForm::Comment)) {
            // The stream writer's encoder fails on a lone half of a pair, its escaping on
            // U+FFFE and U+FFFF.
            if (form != TextForm::SafeContent)
                m_encodingError = true;
            continue;
        }
        // Surrogates are gone by here, so two or three bytes are enough: U+00E9 becomes C3 A9.
        if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *out++ = char(0x80 | (c & 0x3F));
    }
    m_size += int(out - first);
}

void XmlBytesWriter::writeCharacters(QStringView text)
{
    // Even empty text closes the start tag and marks content, so an element given empty text ends
    // as a start and an end tag on one line, not as "/>".
    finishStartElement(true);
    appendText(text, TextForm::Content);
}

void XmlBytesWriter::writeSafeCharacters(QStringView text)
{
    finishStartElement(true);
    appendText(text, TextForm::SafeContent);
}

void XmlBytesWriter::writeTextElement(QLatin1String name, QStringView text)
{
    writeStartElement(name);
    writeCharacters(text);
    writeEndElement();
}

void XmlBytesWriter::writeComment(QStringView text)
{
    if (!finishStartElement(false) && m_autoFormatting)
        writeIndent(m_depth + m_tags.size());
    append(QLatin1String("<!--"));
    appendText(text, TextForm::Comment);
    append(QLatin1String("-->"));
    // With the flag off, an end tag after the comment gets a line of its own, even when the
    // comment is all the element holds.
    m_inStartElement = m_lastWasStartElement = false;
}

void XmlBytesWriter::writeAttribute(QLatin1String name, QStringView value)
{
    startAttribute(name);
    appendEscaped(value);
    put('"');
}

void XmlBytesWriter::writeAttribute(QLatin1String name, QLatin1String value)
{
    startAttribute(name);
    for (const char c : value) {
        // The cast to uchar keeps bytes from 0x80 up from turning negative where char is signed. A
        // Latin-1 byte equals its code point, so 0xE9 goes out as C3 A9.
        if (!appendEscapedCharacter(uchar(c)))
            putCodePoint(uchar(c));
    }
    put('"');
}

void XmlBytesWriter::writeAttribute(QLatin1String name, qint64 value)
{
    startAttribute(name);
    // The longest value, -9223372036854775808, has 20 characters; the extra byte of room is for
    // the closing quote.
    const int digits = 20;
    char* const first = room(digits + 1);
    char* const end = std::to_chars(first, first + digits, value).ptr;
    *end = '"';
    m_size += int(end - first) + 1;
}

void XmlBytesWriter::writeFixedAttribute(QLatin1String name, double value)
{
    startAttribute(name);
    char text[32];
    const int length = fixedText(value, text);
    if (length >= 0) {
        put(text, length);
    } else {
        // Zero, ties and large values come here: 5e9 becomes 5000000000.000000.
        const QByteArray stream = QString::number(value, 'f', 6).toLatin1();
        put(stream.constData(), stream.size());
    }
    put('"');
}

// The way is chosen once, from the device and codec the stream has now. A stream writing into a
// string has no device and so collects its bytes.
XmlBytesInsertion::XmlBytesInsertion(QXmlStreamWriter& stream, int depth)
    : m_stream(stream)
    , m_depth(depth)
    , m_direct(stream.device() && stream.codec() && stream.codec()->mibEnum() == utf8Mib)
{
}

bool XmlBytesInsertion::insert(const QByteArray& bytes)
{
    // Waiting first keeps the order and leaves the device to one thread at a time. A failed write
    // ahead is remembered for good, so each later insertion fails as well.
    return waitAhead() && write(bytes);
}

bool XmlBytesInsertion::write(const QByteArray& bytes)
{
    // Returns before the start tag is closed, so that an element without inserted bytes can still
    // be written as empty.
    if (bytes.isEmpty())
        return true;
    if (!m_direct) {
        m_pending.append(bytes);
        return true;
    }
    // Empty text closes the holding element's start tag; the stream writer then takes the
    // holding element's end for the end of its content and puts no line break before it.
    if (!m_started)
        m_stream.writeCharacters(QString());
    m_started = true;
    return m_stream.device()->write(bytes) == bytes.size();
}

bool XmlBytesInsertion::insertAhead(const QVector<QByteArray>& pieces)
{
    if (!waitAhead())
        return false;
    // The stream writer is used on this thread only.
    const bool anyBytes = std::any_of(
        pieces.cbegin(), pieces.cend(), [](const QByteArray& piece) { return !piece.isEmpty(); });
    // Done here so that write(), on the other thread, finds m_started set and goes straight to the
    // device. When all pieces are empty, write() returns before it looks at the flag.
    if (m_direct && !m_started && anyBytes) {
        m_stream.writeCharacters(QString());
        m_started = true;
    }
    // This copy keeps the bytes alive while the caller clears or refills its own pieces.
    m_aheadPieces = pieces;
    m_ahead.start([this] {
        for (const QByteArray& piece : qAsConst(m_aheadPieces)) {
            // Stops at the first failure, so nothing is written after a gap. The flag is read only
            // after the join in waitAhead, so it needs no lock.
            if (!write(piece)) {
                m_aheadWritten = false;
                return;
            }
        }
    });
    // Says only that the write was handed on; its own result shows in the next insertion or finish
    // call.
    return true;
}

bool XmlBytesInsertion::waitAhead()
{
    m_ahead.wait();
    m_aheadPieces.clear();
    return m_aheadWritten;
}

bool XmlBytesInsertion::finish()
{
    // The end tag stands one level above the inserted elements: at depth 3 with an indent of 2 it
    // gets a line break and 4 blanks, a sibling gets 6.
    return waitAhead() && finishWithIndent(m_depth - 1);
}

bool XmlBytesInsertion::finishBeforeSibling()
{
    return waitAhead() && finishWithIndent(m_depth);
}

void XmlBytesInsertion::reportEncodingError()
{
    m_stream.writeCharacters(QString(QChar(0x1)));
}

bool XmlBytesInsertion::finishWithIndent(int level)
{
    const bool formatted = m_stream.autoFormatting();
    const int indent = m_stream.autoFormattingIndent();
    const QByteArray endIndent(qAbs(indent) * level, indent >= 0 ? ' ' : '\t');
    if (m_direct) {
        // If nothing was inserted, the stream writer still places the end tag itself; without
        // formatting there is no indentation to add.
        if (!m_started || !formatted)
            return true;
        const QByteArray end = '\n' + endIndent;
        return m_stream.device()->write(end) == end.size();
    }
    if (m_pending.isEmpty())
        return true;
    // Text given as it stands gets a line break before and after it from the stream writer
    // itself (the first and the last of the elements' own), then the indentation of the end
    // tag follows as characters.
    const int from = formatted && m_pending.startsWith('\n') ? 1 : 0;
    // writeDTD passes markup on unescaped, where writeCharacters would turn each '<' into "&lt;".
    // Decoding to QString lets the stream encode the text in its own codec.
    m_stream.writeDTD(QString::fromUtf8(m_pending.constData() + from, m_pending.size() - from));
    // A further finish call then finds nothing to write and succeeds.
    m_pending.clear();
    if (formatted)
        m_stream.writeCharacters(QString::fromLatin1(endIndent));
    return !m_stream.hasError();
}

} // namespace datamodelZri
