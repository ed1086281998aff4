/*
 * Pulls XML tokens out of a byte range in memory: readNext looks at the byte at m_position and
 * hands over to a routine for markup or for text, which sets the token type and moves the position
 * past the token. Decoded names, attribute values and texts share the buffer m_chars and are kept
 * as offsets into it, since growth moves the storage. m_open stacks the raw names of the open
 * elements, against which end tags are matched. A fault goes through raiseError, after which no
 * further token is read. readPlainText and passElement are shortcuts past the token-by-token way.
 */
#include "fastxmlreader.h"

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QTextCodec>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstring>

namespace datamodelZri {

namespace {

// These four are the blanks of XML; std::isspace would also take vertical tabs and form feeds.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters and pass here unchecked. The parameter
// is unsigned because a plain char may be signed and would then never reach 0x80.
bool isNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool startsWith(const char* from, const char* end, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    // The length is compared first, so that memcmp cannot read beyond the content when a prefix is
    // cut off by its end.
    return size_t(end - from) >= length && std::memcmp(from, prefix, length) == 0;
}

// How far the reader moves on between two hand-backs of passed pages.
const qint64 releaseStep = 8 * 1024 * 1024;

QString tr(const char* text)
{
    return QCoreApplication::translate("FastXmlReader", text);
}

} // namespace

// A missing attribute gives a null view, an attribute written as "" an empty one that is not null;
// hasAttribute tells them apart as well. The view points into m_chars, which the next token
// overwrites.
QStringView FastXmlAttributes::value(QLatin1String name) const
{
    const FastXmlReader::Attribute* attribute = m_reader->findAttribute(name);
    if (!attribute)
        return {};
    return QStringView(
        m_reader->m_chars.constData() + attribute->valueBegin, attribute->valueLength);
}

void FastXmlReader::CharBuffer::reserve(int capacity)
{
    if (capacity <= m_capacity)
        return;
    // The new characters are left uninitialised, and just the m_size characters in use are copied.
    // Pointers into the old storage dangle afterwards, so they must be taken again after any
    // growth.
    std::unique_ptr<char16_t[]> grown(new char16_t[size_t(capacity)]);
    std::copy(m_data.get(), m_data.get() + m_size, grown.get());
    m_data = std::move(grown);
    m_capacity = capacity;
}

bool FastXmlAttributes::hasAttribute(QLatin1String name) const
{
    return m_reader->findAttribute(name) != nullptr;
}

FastXmlReader::FastXmlReader(
    const char* begin, const char* end, qint64 firstLine, qint64 firstOffset, qint64 firstColumn)
    : m_begin(begin)
    , m_end(end)
    , m_position(begin)
    , m_tokenBegin(begin)
    , m_firstLine(firstLine)
    , m_firstOffset(firstOffset)
    , m_firstColumn(firstColumn)
    , m_released(begin)
{
    // Allocating up front spares typical tokens any growth. Beyond that resize at least doubles
    // the room: a need of 300 characters gives 512.
    m_chars.reserve(256);
}

void FastXmlReader::enterOpenElement(QLatin1String name)
{
    // Only the pointer and the length are stored. The entry makes an end tag of that name
    // acceptable although its start tag was not read here, and lets text come before it.
    m_open.append(qMakePair(name.data(), name.size()));
}

// Compares the raw UTF-8 bytes of the tag with the Latin-1 bytes of the name, so a name asked for
// has to be ASCII to match. The search is linear.
const FastXmlReader::Attribute* FastXmlReader::findAttribute(QLatin1String name) const
{
    if (m_type != QXmlStreamReader::StartElement)
        return nullptr;
    for (const Attribute& attribute : m_attributes) {
        if (attribute.nameLength == name.size()
            && std::memcmp(attribute.name, name.data(), size_t(name.size())) == 0)
            return &attribute;
    }
    return nullptr;
}

bool FastXmlReader::isWhitespace() const
{
    if (m_type != QXmlStreamReader::Characters || m_textLength < 0)
        return false;
    const char16_t* text = m_chars.constData() + m_textBegin;
    return std::all_of(text, text + m_textLength,
        [](char16_t c) { return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r'; });
}

QStringView FastXmlReader::name() const
{
    if (m_type != QXmlStreamReader::StartElement && m_type != QXmlStreamReader::EndElement)
        return {};
    return QStringView(m_chars.constData() + m_nameBegin, m_nameLength);
}

QStringView FastXmlReader::text() const
{
    if (m_type != QXmlStreamReader::Characters && m_type != QXmlStreamReader::Comment)
        return {};
    // readDelimited stores the length of a CDATA section negated, so the magnitude is what counts
    // here.
    return QStringView(m_chars.constData() + m_textBegin, std::abs(m_textLength));
}

// Returns the type that raiseError has just set, Invalid, so that a reading routine can stop with
// a single return statement.
FastXmlReader::TokenType FastXmlReader::fail(const QString& message)
{
    raiseError(message);
    return m_type;
}

void FastXmlReader::raiseError(const QString& message)
{
    // hasError tests whether the message is empty, so an empty message must be replaced or the
    // error would go unnoticed.
    m_error = message.isEmpty() ? tr("Unknown error") : message;
    m_type = QXmlStreamReader::Invalid;
    m_atEnd = true;
    m_closePending = false;
}

void FastXmlReader::releasePages(const char* from, const char* to)
{
#ifdef Q_OS_UNIX
    // The start is rounded up and the end down, so that no page is dropped that also holds bytes
    // outside the range. With pages of 4096 bytes, addresses 5000 to 13000 give 8192 to 12288,
    // which is one page.
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr first = (quintptr(from) + page - 1) / page * page;
    const quintptr last = quintptr(to) / page * page;
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    Q_UNUSED(from)
    Q_UNUSED(to)
#endif
}

// Moves m_released up to the position and keeps the line feeds before it as a number, so that
// later counts need not touch the dropped pages. The names in m_open may still point into them;
// comparing an end tag then loads those bytes again.
void FastXmlReader::releasePassedPages()
{
    // The lines are counted first: the count reads the bytes.
    m_releasedLines += std::count(m_released, m_position, '\n');
    releasePages(m_released, m_position);
    m_released = m_position;
}

// Counts the line feeds from m_released on at each call, which without releasing means from the
// first byte. It is meant for messages rather than for each token.
qint64 FastXmlReader::lineNumber() const
{
    return m_firstLine + m_releasedLines + std::count(m_released, m_position, '\n');
}

qint64 FastXmlReader::tokenLineNumber() const
{
    return m_firstLine + m_releasedLines + std::count(m_released, m_tokenBegin, '\n');
}

qint64 FastXmlReader::columnNumber() const
{
    const char* line = m_position;
    while (line > m_released && line[-1] != '\n')
        --line;
    // The first line of the bytes goes on from the column they start at.
    const bool firstLine = line == m_begin && m_releasedLines == 0;
    // With a first column of 12, a position five bytes into the first line gives 17; on later
    // lines the count starts at 0.
    return m_position - line + (firstLine ? m_firstColumn : 0);
}

FastXmlReader::TokenType FastXmlReader::readNext()
{
    // At the end or after an error further calls change nothing and repeat the last result, so
    // that loops may safely ask once more.
    if (m_atEnd)
        return m_type = (hasError() ? QXmlStreamReader::Invalid : m_type);
    m_attributes.clear();
    // This must come before the buffer is cleared, because name() on the end token reads the
    // characters that the start tag left there.
    if (m_closePending) {
        // The end of an empty-element tag: the name of its start stays in the buffer.
        m_closePending = false;
        m_open.removeLast();
        return m_type = QXmlStreamReader::EndElement;
    }
    m_chars.clear();
    m_tokenBegin = m_position;
    // Pages are dropped between tokens, once m_tokenBegin has moved up to the position, so that
    // the bytes of the coming token stay clear of the range.
    if (m_releasing && m_position - m_released > releaseStep)
        releasePassedPages();
    if (m_position == m_end) {
        if (!m_open.isEmpty())
            return fail(tr("Premature end of document."));
        m_atEnd = true;
        return m_type = QXmlStreamReader::EndDocument;
    }
    return *m_position == '<' ? readMarkup() : readText();
}

// Expects the position on a '<'. The comment and CDATA openings must be tested before the bare
// "<!", which they also match and which is a fault. The numbers passed on are the lengths of the
// openings.
FastXmlReader::TokenType FastXmlReader::readMarkup()
{
    const char* from = m_position;
    if (startsWith(from, m_end, "</"))
        return readEndTag();
    if (startsWith(from, m_end, "<!--"))
        return readDelimited("-->", QXmlStreamReader::Comment, 4);
    if (startsWith(from, m_end, "<![CDATA["))
        return readDelimited("]]>", QXmlStreamReader::Characters, 9);
    if (startsWith(from, m_end, "<?"))
        return readDelimited("?>", QXmlStreamReader::ProcessingInstruction, 2);
    if (startsWith(from, m_end, "<!"))
        return fail(tr("Unexpected declaration inside an element."));
    return readStartTag();
}

// Returns the end of the name, or the starting pointer itself when no name begins there; the
// callers take that equality as the fault.
const char* FastXmlReader::scanName(const char* from) const
{
    if (from == m_end || !isNameStart(static_cast<unsigned char>(*from)))
        return from;
    ++from;
    while (from != m_end && isNameChar(static_cast<unsigned char>(*from)))
        ++from;
    return from;
}

// Works on the local pointer p and sets m_position only once the whole tag has been read. After a
// fault the position is therefore still at the '<', and the reported line is that of the tag's
// beginning.
FastXmlReader::TokenType FastXmlReader::readStartTag()
{
    const char* p = m_position + 1;
    const char* nameEnd = scanName(p);
    if (nameEnd == p)
        return fail(tr("Expected a name."));
    // The name is decoded first and so sits at offset 0, with the attribute values behind it. A
    // false result means that the error has been raised and m_type is already Invalid.
    if (!decode(p, nameEnd, false))
        return m_type;
    m_nameBegin = 0;
    m_nameLength = m_chars.size();
    const char* rawName = p;
    const int rawNameLength = int(nameEnd - p);
    p = nameEnd;
    bool empty = false;
    for (;;) {
        const char* spaceBegin = p;
        while (p != m_end && isSpace(*p))
            ++p;
        if (p == m_end)
            return fail(tr("Premature end of document."));
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 == m_end)
                return fail(tr("Premature end of document."));
            if (p[1] != '>')
                return fail(tr("Expected '>'."));
            p += 2;
            empty = true;
            break;
        }
        // No blank was passed since the name or the last value, as in a="1"b="2".
        if (p == spaceBegin)
            return fail(tr("Expected a blank before the attribute."));
        const char* attributeName = p;
        const char* attributeEnd = scanName(p);
        if (attributeEnd == p)
            return fail(tr("Expected an attribute name."));
        p = attributeEnd;
        while (p != m_end && isSpace(*p))
            ++p;
        if (p == m_end || *p != '=')
            return fail(tr("Expected '=' after the attribute name."));
        ++p;
        while (p != m_end && isSpace(*p))
            ++p;
        if (p == m_end || (*p != '"' && *p != '\''))
            return fail(tr("Expected a quoted attribute value."));
        const char quote = *p++;
        // Looks for the same quote that opened the value, so the other kind may stand inside it.
        const char* close = static_cast<const char*>(std::memchr(p, quote, size_t(m_end - p)));
        if (!close)
            return fail(tr("Premature end of document."));
        // The value is noted as an offset into m_chars, because the resize for this or a later
        // attribute may move the storage.
        Attribute attribute {attributeName, int(attributeEnd - attributeName), m_chars.size(), 0};
        // One pass copies the value as decode reads a plain one (line feeds and tabs as spaces)
        // and finds whether it is plain: ASCII without references and carriage returns, as
        // nearly every value of a model is.
        m_chars.resize(attribute.valueBegin + int(close - p));
        char16_t* out = m_chars.data() + attribute.valueBegin;
        bool plain = true;
        bool lessThan = false;
        for (const char* in = p; in != close; ++in, ++out) {
            const auto c = static_cast<unsigned char>(*in);
            lessThan = lessThan || c == '<';
            plain = plain && c < 0x80 && c != '&' && c != '\r';
            *out = c == '\n' || c == '\t' ? u' ' : char16_t(c);
        }
        // Tests the literal bytes only; a value may still yield the character through a reference
        // such as &lt;.
        if (lessThan)
            return fail(tr("'<' in an attribute value."));
        for (const Attribute& other : m_attributes) {
            if (other.nameLength == attribute.nameLength
                && std::memcmp(other.name, attribute.name, size_t(attribute.nameLength)) == 0)
                return fail(tr("Attribute redefined."));
        }
        if (!plain) {
            // Drops the one-pass copy, which is wrong for such a value as its bytes and characters
            // do not match one to one, and decodes it again from the same offset.
            m_chars.resize(attribute.valueBegin);
            if (!decode(p, close, true))
                return m_type;
        }
        attribute.valueLength = m_chars.size() - attribute.valueBegin;
        m_attributes.append(attribute);
        p = close + 1;
    }
    m_position = p;
    // An empty-element tag is pushed too; readNext takes it off when it delivers the pending end.
    m_open.append(qMakePair(rawName, rawNameLength));
    m_closePending = empty;
    return m_type = QXmlStreamReader::StartElement;
}

FastXmlReader::TokenType FastXmlReader::readEndTag()
{
    const char* p = m_position + 2;
    const char* nameEnd = scanName(p);
    if (nameEnd == p)
        return fail(tr("Expected a name."));
    const char* q = nameEnd;
    while (q != m_end && isSpace(*q))
        ++q;
    if (q == m_end)
        return fail(tr("Premature end of document."));
    if (*q != '>')
        return fail(tr("Expected '>'."));
    const int length = int(nameEnd - p);
    if (m_open.isEmpty())
        return fail(tr("Unexpected end tag."));
    // Raw bytes are compared with raw bytes, which needs no decoding. The reference points into
    // m_open, so the entry may be removed only after its last use.
    const QPair<const char*, int>& open = m_open.last();
    if (open.second != length || std::memcmp(open.first, p, size_t(length)) != 0)
        return fail(tr("Opening and ending tag mismatch."));
    if (!decode(p, nameEnd, false))
        return m_type;
    m_nameBegin = 0;
    m_nameLength = m_chars.size();
    m_open.removeLast();
    m_position = q + 1;
    return m_type = QXmlStreamReader::EndElement;
}

FastXmlReader::TokenType FastXmlReader::readDelimited(
    const char* terminator, TokenType type, int skip)
{
    const char* from = m_position + skip;
    const size_t length = std::strlen(terminator);
    const char* p = from;
    for (;;) {
        // Jumps to the next byte that could begin the terminator and compares there. After a miss
        // the search goes on one byte further, not a whole terminator: in "]]]>" the second
        // bracket begins the match and the first belongs to the text.
        p = static_cast<const char*>(std::memchr(p, terminator[0], size_t(m_end - p)));
        if (!p || size_t(m_end - p) < length)
            return fail(tr("Premature end of document."));
        if (std::memcmp(p, terminator, length) == 0)
            break;
        ++p;
    }
    if (type == QXmlStreamReader::Characters && m_open.isEmpty())
        return fail(tr("Text outside of the element."));
    m_textBegin = 0;
    // The bytes bypass decode because references mean nothing here: "&amp;" in a CDATA section
    // stays five characters. The content of a processing instruction is passed over, so an
    // encoding named in an XML declaration has no effect.
    if (type != QXmlStreamReader::ProcessingInstruction && !appendUtf8(from, p))
        return m_type;
    // A CDATA section is never white space to the readers.
    m_textLength = type == QXmlStreamReader::Characters ? -m_chars.size() : m_chars.size();
    m_position = p + length;
    return m_type = type;
}

// Text runs to the next '<' or to the end of the bytes; in the latter case the next readNext
// reports the premature end if an element is still open. Outside of any element only blanks are
// accepted, and they still make a token.
FastXmlReader::TokenType FastXmlReader::readText()
{
    const char* from = m_position;
    const char* lt = static_cast<const char*>(std::memchr(from, '<', size_t(m_end - from)));
    const char* to = lt ? lt : m_end;
    if (m_open.isEmpty() && !std::all_of(from, to, isSpace))
        return fail(tr("Text outside of the element."));
    if (!decode(from, to, false))
        return m_type;
    m_textBegin = 0;
    m_textLength = m_chars.size();
    m_position = to;
    return m_type = QXmlStreamReader::Characters;
}

// Splits the bytes at each '&', appends the stretch before it and then the character referred to.
// Blanks are normalised within the stretch alone, so a line feed written as &#10; survives in an
// attribute value where a literal one becomes a space.
bool FastXmlReader::decode(const char* from, const char* to, bool attribute)
{
    while (from != to) {
        const char* amp = static_cast<const char*>(std::memchr(from, '&', size_t(to - from)));
        const char* chunkEnd = amp ? amp : to;
        const int start = m_chars.size();
        // One character per byte is exact for plain ASCII and is cut back below for the rest.
        m_chars.resize(start + int(chunkEnd - from));
        // Plain ASCII without carriage returns, nearly every value and every blank between the
        // elements of a model, is copied as it stands; in attribute values line feeds and tabs
        // read as spaces.
        char16_t* const target = m_chars.data() + start;
        const char* plainEnd = from;
        for (char16_t* out = target; plainEnd != chunkEnd; ++plainEnd, ++out) {
            const auto c = static_cast<unsigned char>(*plainEnd);
            if (c >= 0x80 || c == '\r')
                break;
            *out = attribute && (c == '\n' || c == '\t') ? u' ' : char16_t(c);
        }
        if (plainEnd != chunkEnd) {
            // The partly copied stretch is discarded and decoded anew as a whole.
            m_chars.resize(start);
            if (!appendUtf8(from, chunkEnd))
                return false;
            // Line ends read as one line feed; in attribute values every literal blank
            // character reads as a space.
            char16_t* const chars = m_chars.data();
            const int size = m_chars.size();
            int out = start;
            // Compacts in place, which works because out never overtakes in. "a\r\nb\rc" becomes
            // "a\nb\nc" in text and "a b c" in an attribute value.
            for (int in = start; in < size; ++in) {
                char16_t c = chars[in];
                if (c == u'\r') {
                    if (in + 1 < size && chars[in + 1] == u'\n')
                        continue;
                    c = u'\n';
                }
                if (attribute && (c == u'\n' || c == u'\t'))
                    c = u' ';
                chars[out++] = c;
            }
            m_chars.resize(out);
        }
        from = chunkEnd;
        if (amp && !appendReference(from, to))
            return false;
    }
    return true;
}

bool FastXmlReader::appendUtf8(const char* from, const char* to)
{
    // Bytes that are no UTF-8 stop the reader, as they stop the general reader.
    static QTextCodec* const utf8 = QTextCodec::codecForMib(106);
    QTextCodec::ConverterState state;
    const QString text = utf8->toUnicode(from, int(to - from), &state);
    // Remaining characters mean a sequence cut off at the end of the range. The ranges end at
    // ASCII bytes or at the end of the content, so a valid character is never split by the caller.
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        fail(tr("Encountered incorrectly encoded content."));
        return false;
    }
    const int start = m_chars.size();
    m_chars.resize(start + text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), m_chars.data() + start);
    return true;
}

// Expects from on the '&' and moves it behind the semicolon, where decode goes on. The search for
// the semicolon stops at to, so a reference cannot reach beyond its value or text.
bool FastXmlReader::appendReference(const char*& from, const char* to)
{
    const char* semicolon = static_cast<const char*>(std::memchr(from, ';', size_t(to - from)));
    if (!semicolon) {
        fail(tr("Unterminated entity reference."));
        return false;
    }
    const char* const name = from + 1;
    const size_t length = size_t(semicolon - name);
    from = semicolon + 1;
    static const struct
    {
        const char* name;
        size_t length;
        char16_t character;
    } predefined[] = {
        {"lt", 2, u'<'}, {"gt", 2, u'>'}, {"amp", 3, u'&'}, {"apos", 4, u'\''}, {"quot", 4, u'"'}};
    for (const auto& entity : predefined) {
        if (entity.length == length && std::memcmp(name, entity.name, length) == 0) {
            m_chars.append(entity.character);
            return true;
        }
    }
    const QByteArray reference(name, int(length));
    if (reference.size() < 2 || reference.at(0) != '#') {
        fail(tr("Entity '%1' not declared.").arg(QString::fromUtf8(reference)));
        return false;
    }
    const bool hex = reference.at(1) == 'x';
    bool ok = false;
    const uint code = basic::plainUnsigned(reference.mid(hex ? 2 : 1), &ok, hex ? 16 : 10);
    // The digits are checked on their own as well, so that the result does not depend on what else
    // the number conversion might accept, such as a sign. "&#x41;" is read from its third
    // character on, as 0x41.
    const bool digitsOnly = std::all_of(reference.begin() + (hex ? 2 : 1), reference.end(),
        [hex](char c) { return (c >= '0' && c <= '9') || (hex && std::isxdigit(uchar(c))); });
    // Refuses what XML does not allow as a character: zero, surrogates, values beyond Unicode and
    // control characters other than tab, line feed and carriage return.
    if (!ok || !digitsOnly || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)
        || (code < 0x20 && code != 0x9 && code != 0xA && code != 0xD)) {
        fail(tr("Invalid character reference."));
        return false;
    }
    // Characters beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
    // gives 0xD83D and 0xDE00.
    if (code >= 0x10000) {
        m_chars.append(char16_t(0xD800 + ((code - 0x10000) >> 10)));
        m_chars.append(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
        m_chars.append(char16_t(code));
    }
    return true;
}

// Passes over text, comments and processing instructions. False means the parent's end tag, the
// end or an error. The caller must read each child up to its end tag before the next call, or the
// child's own children are delivered.
bool FastXmlReader::readNextStartElement()
{
    while (readNext() != QXmlStreamReader::Invalid && !m_atEnd) {
        if (isEndElement())
            return false;
        if (isStartElement())
            return true;
    }
    return false;
}

void FastXmlReader::skipCurrentElement()
{
    // The current start tag counts as the first level. For an empty-element tag the pending end
    // brings the depth straight back to 0.
    int depth = 1;
    while (depth > 0 && readNext() != QXmlStreamReader::Invalid && !m_atEnd) {
        if (isEndElement())
            --depth;
        else if (isStartElement())
            ++depth;
    }
}

void FastXmlReader::skipBlanks()
{
    if (m_atEnd || m_closePending)
        return;
    const char* p = m_position;
    while (p != m_end && isSpace(*p))
        ++p;
    // Moves only if the blanks lead up to markup. Blanks that begin a text stay, so that the text
    // token keeps them.
    if (p != m_end && *p == '<')
        m_position = p;
}

bool FastXmlReader::readPlainText(QLatin1String& text)
{
    if (m_type != QXmlStreamReader::StartElement || m_closePending || m_atEnd)
        return false;
    const char* const from = m_position;
    const char* const lt = static_cast<const char*>(std::memchr(from, '<', size_t(m_end - from)));
    if (!lt)
        return false;
    // These bytes would need decoding, so the element is left to the ordinary way.
    for (const char* p = from; p != lt; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80 || c == '&' || c == '\r')
            return false;
    }
    const QPair<const char*, int>& open = m_open.last();
    const char* const name = lt + 2;
    const char* const close = name + open.second;
    // The length is tested first because *close may be read only if it lies before m_end. For the
    // name "id" at least three bytes, "id>", must follow the "</".
    if (m_end - name <= open.second || lt[1] != '/' || *close != '>'
        || std::memcmp(name, open.first, size_t(open.second)) != 0)
        return false;
    // The end tag's name is the start tag's, which stays in the buffer.
    m_attributes.clear();
    m_tokenBegin = lt;
    text = QLatin1String(from, int(lt - from));
    m_open.removeLast();
    m_position = close + 1;
    m_type = QXmlStreamReader::EndElement;
    return true;
}

// m_open stays as it is, since the start tag was never read through readNext and so never pushed.
// The name is written into the buffer because name() takes it from there.
void FastXmlReader::passElement(const char* to, QLatin1String name)
{
    m_attributes.clear();
    m_chars.resize(name.size());
    std::copy(name.begin(), name.end(), m_chars.data());
    m_nameBegin = 0;
    m_nameLength = name.size();
    // The element's end tag, "</name>", is the current token.
    m_tokenBegin = to - (name.size() + 3);
    m_position = to;
    m_type = QXmlStreamReader::EndElement;
    if (m_releasing && m_position - m_released > releaseStep)
        releasePassedPages();
}

QByteArray FastXmlReader::readElementBytes()
{
    if (!isStartElement())
        return {};
    // Kept before skipping, because each token read on the way moves m_tokenBegin. The bytes
    // returned are a copy and do not depend on the content.
    const char* from = m_tokenBegin;
    skipCurrentElement();
    if (hasError())
        return {};
    return QByteArray(from, int(m_position - from));
}

} // namespace datamodelZri
