/*
 * Cleans and escapes text for XML, writes whole documents, and keeps elements from nesting deeper
 * than maximumXmlDepth. checkXmlDepth makes that decision for the stream readers: it raises a
 * custom error on the reader, and the loops around it end on that error. A device is first scanned
 * for bare tags, and the slower QXmlStreamReader runs only where the scan cannot judge or finds
 * too much depth. Recursive readers count their levels in a counter of their thread, and HTML has
 * a looser count of its own.
 */
#include "serializable.h"

#include "platform.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace basic {

// Pads the number with zeros to width, so keys sort as strings in counting order as long as the
// number fits: with counter 7, width 3 and name "a" the key is "007", the separator, then "a". A
// number longer than width is not cut.
QString XmlKeyCounter::nextKey(const QString& name)
{
    const QString key
        = QStringLiteral("%1").arg(counter, width, 10, QLatin1Char('0')) + separator + name;
    ++counter;
    return key;
}

// A key the map does not hold is passed over.
void removeKeys(QVariantMap& map, const QStringList& keys)
{
    for (const QString& key : keys)
        map.remove(key);
}

// Not to be applied twice: the ampersands of the first pass would be escaped again.
QString xmlEscape(const QString& text)
{
    // The ampersand goes first so that the entities put in afterwards stay as they are.
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    escaped.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    // A parser turns a literal tab or line feed in an attribute value into a space, and a literal
    // carriage return into a line feed. As character references all three survive the reading.
    escaped.replace(QLatin1Char('\t'), QLatin1String("&#09;"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("&#xD;"));
    return escaped;
}

void removeInvalidXmlChars(QString& text)
{
    // XML carries tab, line feed, carriage return, the characters from U+0020 to U+D7FF and
    // from U+E000 to U+FFFD, and the characters above U+FFFF as surrogate pairs; everything
    // else (other control characters, U+FFFE, U+FFFF, a surrogate without its partner) goes.
    const auto allowed = [](char16_t c) {
        return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD);
    };
    const int size = text.size();
    // The text is packed in place: kept never passes i, so no character is overwritten before it
    // was read. For "a", U+0001, "b" kept ends at 2 and the text is cut to "ab".
    int kept = 0;
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            // Both halves are kept together and i moves past the second, which would fail the test
            // below on its own, as any lone surrogate does.
            text[kept++] = c;
            text[kept++] = text.at(++i);
        } else if (allowed(c.unicode())) {
            text[kept++] = c;
        }
    }
    text.truncate(kept);
}

// The writer takes attributes only straight after a start element, so this must come before any
// text or child of the element. The date is local time without an offset.
void writeUserAndDate(QXmlStreamWriter& writer)
{
    writer.writeAttribute(QStringLiteral("user"), currentUserName());
    writer.writeAttribute(QStringLiteral("date"),
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
}

QString xmlSchemaInstanceNamespace()
{
    static const QString name = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    return name;
}

bool writeXmlDocumentFile(const QString& path, const QString& rootElement,
    const std::function<void(QXmlStreamWriter&)>& writeContent)
{
    WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(rootElement);
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), xmlSchemaInstanceNamespace());
    // The root's start tag is still open here, so writeContent may add attributes to the root
    // before its first child.
    writeContent(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    // Without a commit the save file is discarded and the old file stays as it was.
    return !writer.hasError() && file.commitWhole();
}

namespace {

// Reads the document to its end, its first fault or the first element past maximumXmlDepth.
void readToEnd(QXmlStreamReader& reader)
{
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The root is at depth 1. A failed check has also put an error on the reader, so callers
        // learn of the early stop from the reader itself.
        if (token == QXmlStreamReader::StartElement && !checkXmlDepth(reader, ++depth))
            break;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

} // namespace

// A document nested too deeply counts as not well formed too, with the depth message as its error.
// On success the error string is set to empty.
bool isWellFormedXml(const QByteArray& data, QString* error)
{
    QXmlStreamReader reader(data);
    readToEnd(reader);
    if (error)
        *error = reader.errorString();
    return !reader.hasError();
}

namespace {

// Whether an encoding a declaration names writes its markup in single ASCII bytes.
bool isAsciiMarkupEncoding(const QByteArray& name)
{
    // Encoding names ignore case. A name not listed here, such as "utf-16", makes scanXmlTags give
    // up, which leaves the document to the full reader.
    const QByteArray lower = name.toLower();
    return lower.startsWith("utf-8") || lower.startsWith("utf8") || lower.startsWith("iso-8859")
        || lower.startsWith("windows-") || lower.startsWith("cp125") || lower == "us-ascii"
        || lower == "ascii" || lower.startsWith("latin");
}

} // namespace

// False means the scan could not judge the document; start and end may have been called by then,
// so counts made in them do not hold. True means the input ran out or start asked to stop. An
// empty element calls start and then end. Names of end tags are not compared, so this is no test
// of well-formedness.
bool scanXmlTags(QIODevice& device, const std::function<bool(const QByteArray&)>& start,
    const std::function<void()>& end)
{
    enum class State { Text, Open, Bang, Name, Tag, Quoted, End, Comment, Cdata, Instruction };
    State state = State::Text;
    char quote = 0;
    // The tag's last character was '/'; the start tag's name so far; the characters after "<!"
    // so far; the last two characters inside a comment, CDATA section or processing
    // instruction.
    bool slash = false;
    QByteArray name;
    name.reserve(256);
    QByteArray bang;
    char previous = 0;
    char beforePrevious = 0;
    bool first = true;
    QByteArray chunk;
    // A tag, name or comment may run across two chunks, so everything the scan remembers is
    // declared outside this loop.
    while (!(chunk = device.read(1 << 16)).isEmpty()) {
        const char* at = chunk.constData();
        const char* const stop = at + chunk.size();
        if (first) {
            first = false;
            if (chunk.startsWith("\xEF\xBB\xBF"))
                at += 3;
            // UTF-16 and UTF-32 write NUL bytes in their first characters, EBCDIC no '<'.
            if (chunk.left(4).contains('\0')
                || (at < stop && *at != '<' && !std::isspace(uchar(*at))))
                return false;
            // The word "encoding" counts only inside the declaration, before its closing mark;
            // further on it is ordinary content.
            const int close = chunk.indexOf("?>");
            const int named = chunk.indexOf("encoding");
            if (chunk.mid(int(at - chunk.constData())).startsWith("<?xml") && named >= 0
                && (close < 0 || named < close)) {
                // Where encoding="UTF-8" begins at byte 20, equals is 28, value 29 and last 35, so
                // the 5 bytes from 30 on are the name. Spaces between the equals sign and the
                // quote are skipped.
                const int equals = chunk.indexOf('=', named);
                int value = equals + 1;
                while (value < chunk.size() && std::isspace(uchar(chunk[value])))
                    ++value;
                if (equals < 0 || value + 1 >= chunk.size())
                    return false;
                const char mark = chunk[value];
                const int last = chunk.indexOf(mark, value + 1);
                if ((mark != '"' && mark != '\'') || last < 0
                    || !isAsciiMarkupEncoding(chunk.mid(value + 1, last - value - 1)))
                    return false;
            }
        }
        while (at < stop) {
            if (state == State::Text) {
                // Text between tags is skipped in one search; without a further '<' the next chunk
                // is read in the same state.
                const void* found = std::memchr(at, '<', size_t(stop - at));
                if (!found)
                    break;
                at = static_cast<const char*>(found) + 1;
                state = State::Open;
                continue;
            }
            const char c = *at++;
            switch (state) {
            case State::Text:
                break;
            case State::Open:
                if (c == '/') {
                    // The level ends as soon as "</" is seen; the name after it is skipped unread.
                    end();
                    state = State::End;
                } else if (c == '?') {
                    previous = beforePrevious = 0;
                    state = State::Instruction;
                } else if (c == '!') {
                    bang.clear();
                    state = State::Bang;
                } else {
                    // resize(0) keeps the reserved buffer for the next name, where clear() would
                    // give it up.
                    name.resize(0);
                    name += c;
                    state = State::Name;
                }
                break;
            case State::Bang:
                // bang grows while it is still the beginning of one of the two openings: "[CD"
                // waits for more.
                bang += c;
                if (bang == "--") {
                    previous = beforePrevious = 0;
                    state = State::Comment;
                } else if (bang == "[CDATA[") {
                    previous = beforePrevious = 0;
                    state = State::Cdata;
                } else if (!QByteArray("--").startsWith(bang)
                    && !QByteArray("[CDATA[").startsWith(bang)) {
                    // DOCTYPE ends here at its first letter: the scan has no state for
                    // declarations and their internal subset.
                    return false;
                }
                break;
            case State::Name: {
                // The rest of the name in this chunk at once.
                const char* last = at - 1;
                // The search starts at at - 1 because c was already taken. The character that ends
                // the name is not consumed, so the Tag state sees a '/' or '>' itself.
                while (last < stop && !std::isspace(uchar(*last)) && *last != '/' && *last != '>')
                    ++last;
                name.append(at - 1, int(last - (at - 1)));
                at = last;
                // The name may go on in the next chunk, so start is not called yet and the state
                // stays Name.
                if (at == stop)
                    break;
                if (!start(name))
                    return true;
                state = State::Tag;
                slash = false;
                break;
            }
            case State::Tag:
                if (c == '"' || c == '\'') {
                    quote = c;
                    state = State::Quoted;
                } else if (c == '>') {
                    if (slash)
                        end();
                    state = State::Text;
                }
                // Set after the test for '>', so that the test sees the character before it. An
                // opening quote clears it, so a '/' within a quoted value never makes an element
                // empty.
                slash = c == '/';
                break;
            case State::Quoted:
            case State::End: {
                // Straight to the closing quote or the end tag's '>'.
                const char wanted = state == State::Quoted ? quote : '>';
                // The search includes c itself, which is already the closing quote when the value
                // is empty. A '>' within quotes is passed over and does not end the tag.
                const void* found = std::memchr(at - 1, wanted, size_t(stop - (at - 1)));
                if (!found) {
                    at = stop;
                    break;
                }
                at = static_cast<const char*>(found) + 1;
                state = state == State::Quoted ? State::Tag : State::Text;
                break;
            }
            case State::Comment:
            case State::Cdata:
            case State::Instruction: {
                // The two remembered characters were zeroed at the opening, so its own dashes
                // cannot serve for the closing: a '>' right after the opening of a comment does
                // not end it.
                const bool closes = c == '>'
                    && (state == State::Comment     ? previous == '-' && beforePrevious == '-'
                            : state == State::Cdata ? previous == ']' && beforePrevious == ']'
                                                    : previous == '?');
                beforePrevious = previous;
                previous = c;
                if (closes)
                    state = State::Text;
                break;
            }
            }
        }
    }
    return true;
}

// The device must be seekable: it is read from its current position up to twice and put back there
// on either way out.
bool isXmlNestingWithinLimit(QIODevice& device)
{
    const qint64 start = device.pos();
    // Markup no deeper than the limit is read at once; only a document that may be deeper is
    // read by the full reader, which finds whether it is before its first fault.
    int depth = 0;
    int deepest = 0;
    // Line ends do not change the tags.
    const bool textMode = device.isTextModeEnabled();
    device.setTextModeEnabled(false);
    const bool scanned = scanXmlTags(
        device,
        [&](const QByteArray&) {
            // depth falls again with each end tag, so the greatest value is kept apart.
            deepest = std::max(deepest, ++depth);
            return true;
        },
        [&] { --depth; });
    device.setTextModeEnabled(textMode);
    device.seek(start);
    if (scanned && deepest <= maximumXmlDepth)
        return true;
    QXmlStreamReader reader(&device);
    readToEnd(reader);
    // Only the depth check raises a CustomError here. A document with another fault before it gets
    // too deep therefore counts as within the limit.
    const bool within = reader.error() != QXmlStreamReader::CustomError;
    device.seek(start);
    return within;
}

QString xmlDepthError()
{
    return QCoreApplication::translate(
        "basic::Xml", "The XML elements are nested deeper than %1 levels.")
        .arg(maximumXmlDepth);
}

// A depth equal to the limit is still allowed.
bool checkXmlDepth(QXmlStreamReader& reader, int depth)
{
    if (depth <= maximumXmlDepth)
        return true;
    // An error already on the reader is kept, so the first cause is the one reported.
    if (!reader.hasError())
        reader.raiseError(xmlDepthError());
    return false;
}

namespace {

// One count for each thread, shared by all readers on it: a document read from within the reading
// of another adds to the same depth.
thread_local int nestingLevels = 0;

} // namespace

// The level is counted even when it is beyond the limit, since the destructor takes one off in
// either case. The object must live as long as its element is being read.
XmlNestingLevel::XmlNestingLevel(QXmlStreamReader& reader)
    : m_withinLimit(checkXmlDepth(reader, ++nestingLevels))
{
}

XmlNestingLevel::~XmlNestingLevel()
{
    --nestingLevels;
}

bool isHtmlNestingWithinLimit(const QString& html)
{
    // These elements have no end tag or may go without one. Counting them would let a flat run of
    // paragraphs or list items look like deep nesting, so both their start and end tags are
    // ignored.
    static const QSet<QString> notNesting {QStringLiteral("area"), QStringLiteral("base"),
        QStringLiteral("br"), QStringLiteral("col"), QStringLiteral("dd"), QStringLiteral("dt"),
        QStringLiteral("embed"), QStringLiteral("hr"), QStringLiteral("img"),
        QStringLiteral("input"), QStringLiteral("li"), QStringLiteral("link"),
        QStringLiteral("meta"), QStringLiteral("option"), QStringLiteral("p"),
        QStringLiteral("param"), QStringLiteral("source"), QStringLiteral("td"),
        QStringLiteral("th"), QStringLiteral("tr"), QStringLiteral("track"), QStringLiteral("wbr")};
    const int size = html.size();
    int depth = 0;
    for (int i = html.indexOf(QLatin1Char('<')); i >= 0 && i + 1 < size;
         i = html.indexOf(QLatin1Char('<'), i + 1)) {
        const bool closing = html.at(i + 1) == QLatin1Char('/');
        int start = i + (closing ? 2 : 1);
        int end = start;
        while (end < size && html.at(end).isLetterOrNumber())
            ++end;
        // Skips a '<' that opens no named tag, as in "a <3" or a comment.
        if (end == start || !html.at(start).isLetter())
            continue;
        const QString name = html.mid(start, end - start).toLower();
        if (notNesting.contains(name))
            continue;
        if (closing) {
            // Surplus end tags stop at 0; a negative depth would hide the same number of real
            // levels later.
            depth = qMax(0, depth - 1);
            continue;
        }
        const int close = html.indexOf(QLatin1Char('>'), end);
        if (close > 0 && html.at(close - 1) == QLatin1Char('/'))
            continue;
        if (++depth > maximumXmlDepth)
            return false;
        if (close < 0)
            break;
        // The search goes on behind the tag, so a '<' within its attributes is not taken for
        // another one.
        i = close;
    }
    return true;
}

// Collects the text of nested elements as well: "x", a child holding "y", then "z" give "xyz". The
// reader is left on the element's own end tag; on a fault the text so far is returned and the
// error stays on the reader. If the reader is not on a start element, it is not moved.
QString readXmlElementText(QXmlStreamReader& reader)
{
    if (!reader.isStartElement())
        return QString();
    QString text;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            text += reader.text();
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return text;
}

// Stops at the first start tag, so faults after it go unnoticed. The name keeps its prefix, a
// missing ID gives an empty string, and without any element both strings are empty.
QPair<QString, QString> readXmlRootNameAndId(const QString& xmlText)
{
    QXmlStreamReader reader(xmlText);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return qMakePair(reader.qualifiedName().toString(),
                reader.attributes().value(QStringLiteral("ID")).toString());
    }
    return {};
}

// Works on its own copy and only drops characters; markup characters are not escaped.
QString xmlSafeText(QString text)
{
    removeInvalidXmlChars(text);
    return text;
}

} // namespace basic
