/*
 * Turns a city model file into a stream of checked tokens. CityXmlContent::open settles on the
 * file's own bytes or a UTF-8 copy made by Qt's reader, and CityXmlReader then works on those
 * bytes without owning them, so the content must be opened first and outlive the reader. Tokens
 * pass through readToken, which checks start tags, and then readNext, which drops blanks and hands
 * appearances to the callback. Depth, declared prefixes and the closed root are remembered from
 * tag to tag.
 */
#include "cityxmlreader.h"

#include <basic/serializable.h>

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstring>

namespace datamodelCityGML {

namespace {

bool startsWith(const char* from, const char* end, const char* text)
{
    const size_t length = std::strlen(text);
    // The length is compared first, so memcmp does not read past the end.
    return size_t(end - from) >= length && std::memcmp(from, text, length) == 0;
}

const char* find(const char* from, const char* end, const char* text)
{
    const size_t length = std::strlen(text);
    for (const char* at = from; size_t(end - at) >= length; ++at) {
        // Jumps to the next place where the first character occurs; the rest is compared only if
        // enough bytes remain there.
        at = static_cast<const char*>(std::memchr(at, text[0], size_t(end - at)));
        if (!at || size_t(end - at) < length)
            return nullptr;
        if (std::memcmp(at, text, length) == 0)
            return at;
    }
    return nullptr;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Whether the encoding the XML declaration names writes UTF-8 bytes; true without one.
bool declaresUtf8(const char* from, const char* end)
{
    if (!startsWith(from, end, "<?xml"))
        return true;
    const char* close = find(from, end, "?>");
    if (!close)
        return false;
    const QByteArray declaration(from, int(close - from));
    const int at = declaration.indexOf("encoding");
    if (at < 0)
        return true;
    // Steps over the eight letters of "encoding" to the opening quote, single or double; the same
    // character must close the value. So encoding="ISO-8859-1" yields "iso-8859-1" and false,
    // while ASCII passes because its bytes are UTF-8 already.
    int quote = at + 8;
    while (
        quote < declaration.size() && declaration.at(quote) != '"' && declaration.at(quote) != '\'')
        ++quote;
    if (quote >= declaration.size())
        return false;
    const int last = declaration.indexOf(declaration.at(quote), quote + 1);
    if (last < 0)
        return false;
    const QByteArray name = declaration.mid(quote + 1, last - quote - 1).toLower();
    return name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii";
}

// Whether the prolog ahead of the root element holds only the XML declaration, processing
// instructions, comments and blanks: no document type declaration.
bool prologIsPlain(const char* from, const char* end)
{
    const char* at = from;
    while (at < end) {
        while (at < end && isBlank(*at))
            ++at;
        if (startsWith(at, end, "<?")) {
            at = find(at, end, "?>");
            if (!at)
                return false;
            at += 2;
        } else if (startsWith(at, end, "<!--")) {
            // The search starts behind the opening, so that its own dashes cannot count as the
            // closing ones.
            at = find(at + 4, end, "-->");
            if (!at)
                return false;
            at += 3;
        } else {
            // Comments are handled above, so "<!" here begins a declaration such as a document
            // type. Anything else ends the prolog, the end of the bytes included.
            return !startsWith(at, end, "<!");
        }
    }
    return true;
}

} // namespace

CityXmlContent::~CityXmlContent()
{
    if (m_mapped)
        m_file.unmap(m_mapped);
}

bool CityXmlContent::open(const QString& fileName)
{
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = m_file.size();
    m_mapped = size > 0 ? m_file.map(0, size) : nullptr;
    if (m_mapped) {
        m_begin = reinterpret_cast<const char*>(m_mapped);
        m_end = m_begin + size;
    } else {
        // An empty file, or one that cannot be mapped, is held in memory instead.
        m_bytes = m_file.readAll();
        m_begin = m_bytes.constData();
        m_end = m_begin + m_bytes.size();
    }
    // The byte order mark has to go first, since the checks below expect "<?xml" at the very first
    // byte.
    if (startsWith(m_begin, m_end, "\xEF\xBB\xBF"))
        m_begin += 3;
    // A zero among the first four bytes points to UTF-16 or UTF-32, where "<" takes more than one
    // byte; the two marks are those of UTF-16.
    const bool asciiMarkup = size_t(m_end - m_begin) < 4
        || (std::memchr(m_begin, '\0', 4) == nullptr && !startsWith(m_begin, m_end, "\xFE\xFF")
            && !startsWith(m_begin, m_end, "\xFF\xFE"));
    if (asciiMarkup && declaresUtf8(m_begin, m_end) && prologIsPlain(m_begin, m_end))
        return true;
    // readAll may have left the file at its end, and the general reader needs it from the start.
    m_file.seek(0);
    writeAnew(m_file);
    if (m_mapped) {
        m_file.unmap(m_mapped);
        // Cleared so that the destructor does not unmap a second time; m_begin and m_end still
        // point into the old mapping until they are set below.
        m_mapped = nullptr;
    }
    m_begin = m_bytes.constData();
    m_end = m_begin + m_bytes.size();
    return true;
}

void CityXmlContent::writeAnew(QIODevice& device)
{
    QByteArray written;
    QXmlStreamReader reader(&device);
    // The names as the file writes them, prefixes and declarations of namespaces included.
    reader.setNamespaceProcessing(false);
    QXmlStreamWriter writer(&written);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                writer.writeAttribute(
                    attribute.qualifiedName().toString(), attribute.value().toString());
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        // Comments, processing instructions and the document type are left out of the copy; the
        // text of resolved entities arrives as characters.
        default:
            break;
        }
    }
    // A fault does not make open fail: what was written before it is kept, and the reader reports
    // the fault once it reaches the end.
    if (reader.hasError())
        m_fault = reader.errorString();
    m_bytes = written;
}

CityXmlReader::CityXmlReader(const CityXmlContent& content)
    : m_content(content)
    , m_xml(content.begin(), content.end())
{
}

void CityXmlReader::readNext()
{
    // The readers take no text but an element's own: the blanks between elements are passed
    // over without a token.
    do {
        m_xml.skipBlanks();
        readToken();
    } while (takeAppearance());
}

bool CityXmlReader::takeAppearance()
{
    if (!m_readAppearance || m_readingAppearance || !m_xml.isStartElement())
        return false;
    const QStringView local = name();
    if (local != QLatin1String("appearance") && local != QLatin1String("appearanceMember"))
        return false;
    // The callback pulls its tokens through this same reader; the flag keeps an appearance nested
    // inside from starting the callback again.
    m_readingAppearance = true;
    m_readAppearance(*this);
    m_readingAppearance = false;
    return !atEnd();
}

void CityXmlReader::readToken()
{
    m_xml.readNext();
    if (m_xml.isStartElement())
        checkStartTag();
    else if (m_xml.isEndElement() && m_xml.openDepth() == 0)
        m_rootClosed = true;
}

void CityXmlReader::skipCurrentElement()
{
    // For a start tag with one child the count runs 1, 2, 1, 0. An appearance inside is consumed
    // whole by readNext, so it does not disturb the count.
    int depth = 1;
    while (depth > 0 && !atEnd()) {
        readNext();
        if (isEndElement())
            --depth;
        else if (isStartElement())
            ++depth;
    }
}

void CityXmlReader::checkStartTag()
{
    if (m_rootClosed) {
        m_xml.raiseError(
            QCoreApplication::translate("QXmlStream", "Extra content at end of document."));
        return;
    }
    const int depth = m_xml.openDepth();
    // The readers descend one call per level: past the limit the file is refused where it
    // stands, so that no stack is exhausted.
    if (depth > basic::maximumXmlDepth) {
        m_tooDeep = true;
        m_xml.raiseError(basic::xmlDepthError());
        return;
    }
    bool changed = false;
    // Declarations are dropped late, at the next start tag: at depth 3, those made at depth 3 or
    // deeper belong to elements already closed, while those of depths 1 and 2 still hold.
    while (!m_declarations.isEmpty() && m_declarations.last().depth >= depth) {
        m_declarations.removeLast();
        changed = true;
    }
    const int kept = m_declarations.size();
    readDeclarations(depth);
    // A prefix accepted earlier may have relied on a dropped declaration, so any change makes the
    // prefixes be looked up again.
    if (changed || m_declarations.size() != kept)
        m_checked.clear();
    const QStringView own = prefix();
    if (own.isEmpty() || std::find(m_checked.cbegin(), m_checked.cend(), own) != m_checked.cend())
        return;
    if (!isDeclared(own)) {
        m_xml.raiseError(
            QCoreApplication::translate("QXmlStream", "Namespace prefix '%1' not declared")
                .arg(own.toString()));
        return;
    }
    m_checked.append(own.toString());
}

void CityXmlReader::readDeclarations(int depth)
{
    // The start tag's bytes: from its "<" up to where the reader stands.
    const char* const tag = m_content.begin() + m_xml.tokenOffset();
    const char* const tagEnd = m_content.begin() + m_xml.characterOffset();
    const char name[] = "xmlns:";
    const size_t length = sizeof name - 1;
    for (const char* at = find(tag, tagEnd, name); at; at = find(at + length, tagEnd, name)) {
        // The tag begins with "<", so there is a byte before every match. In a tag at depth 1, a
        // blank followed by xmlns:gml="u" enters "gml" with depth 1.
        if (!isBlank(at[-1]))
            continue;
        const char* const from = at + length;
        const char* to = from;
        while (to < tagEnd && *to != '=' && !isBlank(*to))
            ++to;
        m_declarations.append({QString::fromUtf8(from, int(to - from)), depth});
    }
}

bool CityXmlReader::isDeclared(QStringView prefix) const
{
    // The XML namespace standard binds this prefix without a declaration.
    if (prefix == QLatin1String("xml"))
        return true;
    return std::any_of(m_declarations.cbegin(), m_declarations.cend(),
        [prefix](const Declaration& declaration) { return declaration.prefix == prefix; });
}

QStringView CityXmlReader::name() const
{
    const QStringView qualified = m_xml.name();
    const int colon = int(qualified.indexOf(QLatin1Char(':')));
    // "gml:name" gives "name"; without a colon the whole name is local.
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

QStringView CityXmlReader::prefix() const
{
    const QStringView qualified = m_xml.name();
    const int colon = int(qualified.indexOf(QLatin1Char(':')));
    return colon < 0 ? QStringView() : qualified.left(colon);
}

QString CityXmlReader::readElementText()
{
    if (!m_xml.isStartElement())
        return QString();
    QLatin1String plain;
    // Plain text is taken in one step; the loop below serves elements with children or other text.
    if (m_xml.readPlainText(plain))
        return QString(plain);
    QString text;
    while (!m_xml.atEnd()) {
        // Uses readToken rather than readNext, which would drop blanks that belong to the text.
        readToken();
        if (m_xml.isCharacters()) {
            text += m_xml.text();
        } else if (m_xml.isStartElement()) {
            // An appearance is read to its end tag; any other child is skipped to its own.
            if (!takeAppearance() && !m_xml.atEnd())
                skipCurrentElement();
        } else if (m_xml.isEndElement()) {
            break;
        }
    }
    return text;
}

bool CityXmlReader::readPlainText(QLatin1String& text)
{
    return m_xml.readPlainText(text);
}

void CityXmlReader::raiseError(const QString& message)
{
    // Kept apart because stoppedByCaller and errorString go by it; an empty message would not
    // count as the caller's.
    m_customError = message;
    m_xml.raiseError(message);
}

QString CityXmlReader::errorString() const
{
    if (!m_customError.isEmpty())
        return m_customError;
    // Asked before the XML reader, whose own complaint may merely follow from the content being
    // cut off at that fault.
    if (!m_content.fault().isEmpty())
        return m_content.fault();
    return m_xml.errorString();
}

qint64 CityXmlReader::lineNumber() const
{
    const qint64 offset = std::min(m_xml.characterOffset(), m_content.size());
    // Counts just the bytes passed since the last call: after a call at offset 100, one at 150
    // looks at 50 bytes.
    if (offset > m_countedOffset) {
        const char* const begin = m_content.begin();
        m_countedLines += std::count(begin + m_countedOffset, begin + offset, '\n');
        m_countedOffset = offset;
    }
    return m_countedLines;
}

double CityXmlReader::progress() const
{
    const qint64 size = m_content.size();
    // Empty content gives 0, which avoids a division by zero.
    return size > 0 ? double(m_xml.characterOffset()) / double(size) : 0.0;
}

} // namespace datamodelCityGML
