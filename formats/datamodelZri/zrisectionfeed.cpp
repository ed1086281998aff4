/*
 * Scans the document's bytes tag by tag and copies them into a buffer for a QXmlStreamReader,
 * stopping after the start tag of a section whose content is read from the bytes by other means.
 * The constructor runs the scan to the first such section. The caller then lets the general reader
 * come to the marked tag, reads the content itself and calls resume() with the place of the end
 * tag, which scans on to the next section. feedRest() instead gives up on leaving anything out.
 * Element depth, line count and section number carry over from one stop to the next.
 */
#include "zrisectionfeed.h"

#include "fastxmlreader.h"
#include "zrinames.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <iterator>

namespace datamodelZri {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

bool isNameChar(char c)
{
    return !isSpace(c) && c != '>' && c != '/' && c != '=';
}

// The most line ends of a left-out section's content fed in one run.
const qint64 lineRun = 4096;

} // namespace

ZriSectionFeed::ZriSectionFeed(
    const char* data, qint64 size, bool fileMapping, bool objectSectionParts)
    : m_data(data)
    , m_size(size)
    , m_fileMapping(fileMapping)
    , m_objectSectionParts(objectSectionParts)
    , m_marker(QByteArrayLiteral("zrCut")
          + QByteArray::number(QRandomGenerator::global()->generate64(), 16))
{
    // Read-only is enough: feed() and its callers append to the underlying byte array directly,
    // which leaves the read position where it was.
    m_buffer.open(QIODevice::ReadOnly);
    feedFrom(0, 0);
}

// Looks only at the first bytes and at the encoding named in the XML declaration; the rest of the
// text is not checked for being UTF-8.
bool ZriSectionFeed::canFeed(const char* data, qint64 size)
{
    qint64 from = 0;
    // A UTF-8 byte order mark is stepped over so that the declaration can be compared. A first
    // byte of 0xFE or 0xFF, or a zero among the first two, points to a wider encoding such as
    // UTF-16.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
        from = 3;
    else if (size >= 2 && (uchar(data[0]) == 0xFE || uchar(data[0]) == 0xFF || data[0] == 0
                  || data[1] == 0))
        return false;
    if (size - from < 5 || std::memcmp(data + from, "<?xml", 5) != 0)
        return true;
    const char* end = static_cast<const char*>(std::memchr(data + from, '>', size_t(size - from)));
    if (!end)
        return false;
    // Lower case makes the comparison below indifferent to case, so "UTF-8" passes as "utf-8".
    const QByteArray declaration = QByteArray(data + from, int(end - data - from)).toLower();
    const int encoding = declaration.indexOf("encoding");
    if (encoding < 0)
        return true;
    const int quote = declaration.indexOf('"', encoding) >= 0 ? declaration.indexOf('"', encoding)
                                                              : declaration.indexOf('\'', encoding);
    if (quote < 0)
        return false;
    const int close = declaration.indexOf(declaration.at(quote), quote + 1);
    if (close < 0)
        return false;
    const QByteArray name = declaration.mid(quote + 1, close - quote - 1);
    return name == "utf-8" || name == "utf8";
}

// The marker's name is the same for all the sections of a feed, so its value must also equal the
// latest section number; the tag of a section already passed does not match.
bool ZriSectionFeed::atCutSection(const QXmlStreamReader& reader) const
{
    return m_sectionBegin >= 0 && reader.isStartElement()
        && reader.attributes().value(QLatin1String(m_marker))
        == QString::number(m_sectionNumber);
}

qint64 ZriSectionFeed::find(const char* text, qint64 from) const
{
    const char* end = m_data + m_size;
    const size_t length = std::strlen(text);
    const char* found = std::search(m_data + from, end, text, text + length);
    return found == end ? -1 : found - m_data;
}

qint64 ZriSectionFeed::markupEnd(qint64 from) const
{
    const char* p = m_data + from;
    const char* end = m_data + m_size;
    // Adds the terminator's length and keeps -1 as the sign of a missing one. A comment opening at
    // offset 10 whose terminator is found at 17 ends at 20.
    auto after = [this](qint64 at, size_t length) { return at < 0 ? -1 : at + qint64(length); };
    if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0)
        return after(find("-->", from + 4), 3);
    if (end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0)
        return after(find("]]>", from + 9), 3);
    if (end - p >= 2 && std::memcmp(p, "<?", 2) == 0)
        return after(find("?>", from + 2), 2);
    // Any other declaration, such as a document type, may nest brackets and quotes; -1 makes
    // feedFrom() stop scanning and feed the rest unscanned.
    if (end - p >= 2 && std::memcmp(p, "<!", 2) == 0)
        return -1;
    // A tag: its end is the first '>' outside quoted attribute values.
    for (++p; p != end; ++p) {
        if (*p == '>')
            return p + 1 - m_data;
        // A quoted value may hold a '>' or the other kind of quote, so the scan jumps to the
        // matching quote.
        if (*p == '"' || *p == '\'') {
            const char* close = static_cast<const char*>(std::memchr(p + 1, *p, size_t(end - p - 1)));
            if (!close)
                return -1;
            p = close;
        }
    }
    return -1;
}

// Appends a range of the document as it stands and counts its line ends, on which the line numbers
// of the later sections rest.
void ZriSectionFeed::feed(qint64 from, qint64 to)
{
    if (to <= from)
        return;
    m_buffer.buffer().append(m_data + from, int(to - from));
    m_fedLines += std::count(m_data + from, m_data + to, '\n');
}

// Offsets that do not go beyond what was already handed back are ignored, so calls may repeat or
// overlap.
void ZriSectionFeed::releaseBefore(qint64 offset)
{
    if (!m_fileMapping || offset <= m_releasedBefore)
        return;
    FastXmlReader::releasePages(m_data + m_releasedBefore, m_data + offset);
#ifdef Q_OS_UNIX
    // The page the offset falls in stays: what follows the offset is still to be read.
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    // Rounds down to a page boundary. With 4096-byte pages and data starting on a boundary, offset
    // 10000 gives 8192, and the next call starts there. When the data starts inside a page the
    // result can be negative, which the maximum below absorbs.
    const qint64 pageStart = qint64(quintptr(m_data + offset) / page * page - quintptr(m_data));
    m_releasedBefore = std::max(m_releasedBefore, pageStart);
#endif
}

// Nothing is copied until the scan finds a section or gives up. That is why leaving the loop
// early, with no further '<' or with markup it cannot end, feeds all from the starting offset on.
// Depth counts the open elements: 0 before the root, 1 directly inside it, 2 inside one of its
// children.
void ZriSectionFeed::feedFrom(qint64 from, int depth)
{
    m_sectionBegin = -1;
    const QLatin1String sections[] = {names::objectDataSection, names::idMapping};
    qint64 position = from;
    while (position < m_size) {
        const char* lt = static_cast<const char*>(
            std::memchr(m_data + position, '<', size_t(m_size - position)));
        if (!lt)
            break;
        const qint64 tag = lt - m_data;
        const qint64 end = markupEnd(tag);
        if (end < 0)
            break;
        position = end;
        const char second = tag + 1 < m_size ? m_data[tag + 1] : '\0';
        if (second == '!' || second == '?')
            continue;
        if (second == '/') {
            --depth;
            continue;
        }
        // An empty element opens no level and has no content to leave out, so neither the depth
        // nor a section is touched.
        const bool empty = m_data[end - 2] == '/';
        if (empty)
            continue;
        const char* name = m_data + tag + 1;
        const char* nameEnd = name;
        while (nameEnd < m_data + end && isNameChar(*nameEnd))
            ++nameEnd;
        auto named = [&](QLatin1String section) {
            return nameEnd - name == section.size()
                && std::memcmp(name, section.data(), size_t(section.size())) == 0;
        };
        const bool cut
            = (depth == 1 && std::any_of(std::begin(sections), std::end(sections), named))
            || (depth == 2 && m_inObjectSection
                && (named(names::propertySection) || named(names::rootContainer)));
        // Settled anew at each non-empty child of the root that is not cut. As a member it
        // outlives the stops inside an object section, so the second property section is
        // recognised like the first.
        if (depth == 1 && !cut)
            m_inObjectSection = m_objectSectionParts && named(names::objectSection);
        if (cut) {
            // The tag goes in without its closing '>', so that the marker attribute can be added
            // before a new one.
            feed(from, end - 1);
            m_buffer.buffer().append(' ' + m_marker + "=\"" + QByteArray::number(++m_sectionNumber)
                + "\">");
            m_sectionBegin = tag;
            m_sectionDepth = depth;
            m_contentBegin = end;
            m_contentLine = 1 + m_fedLines;
            m_sectionLine = m_contentLine - std::count(m_data + tag, m_data + end, '\n');
            // The section's reader starts at its start tag.
            releaseBefore(tag);
            return;
        }
        ++depth;
    }
    feed(from, m_size);
    releaseBefore(m_size);
}

// To be called only while the feed is stopped before a section, since it relies on the depth and
// content line kept at that stop.
void ZriSectionFeed::resume(qint64 endTagOffset, qint64 endTagLine)
{
    dropRead();
    // The content is not read again: it may be handed back to the system already. Its line
    // ends are fed in runs, each after an empty comment, so that the general reader holds the
    // text of one run at a time, not of the whole section.
    qint64 lines = std::max<qint64>(0, endTagLine - m_contentLine);
    m_fedLines += lines;
    QByteArray& buffer = m_buffer.buffer();
    while (lines > 0) {
        const int run = int(std::min<qint64>(lines, lineRun));
        buffer.append("<!---->");
        buffer.append(run, '\n');
        lines -= run;
    }
    releaseBefore(endTagOffset);
    // The scan starts on the end tag itself, which lowers the depth by one; starting one deeper
    // brings it back to the section's own level.
    feedFrom(endTagOffset, m_sectionDepth + 1);
}

void ZriSectionFeed::dropRead()
{
    const qint64 read = m_buffer.pos();
    if (read <= 0)
        return;
    // Keeps the unread tail and rewinds to its start: of 100 bytes with 60 read, 40 stay and the
    // next read begins at the first of them.
    m_buffer.buffer() = m_buffer.buffer().mid(int(read));
    m_buffer.seek(0);
}

bool ZriSectionFeed::feedRest()
{
    if (m_sectionBegin < 0)
        return false;
    // Starts at the content, because the start tag is in the buffer already. Clearing the section
    // afterwards makes atCutSection() false and a second call return false.
    feed(m_contentBegin, m_size);
    releaseBefore(m_size);
    m_sectionBegin = -1;
    return true;
}

} // namespace datamodelZri
