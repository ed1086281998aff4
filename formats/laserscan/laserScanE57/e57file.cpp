/*
 * Reads E57 point-cloud files: checksummed pages, an XML section that describes the data, and
 * bit-packed binary sections. ImageFile::open checks the header and turns the XML into a tree of
 * Nodes; a CompressedVectorReader is then made from one vector node, gets a buffer bound for each
 * wanted field, and fills these buffers block by block with read. All bytes go through readPage,
 * which verifies each page as it is loaded. Offsets are physical and count the checksums, while
 * lengths are logical and do not; advance joins the two. Failures are recorded in the ImageFile,
 * which keeps the first message.
 */
#include "e57file.h"

#include <datamodelLaserScan/readerframe.h>

#include <basic/nesting.h>

#include <basic/filenumbers.h>

#include <QSysInfo>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QtEndian>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace datamodelLaserScan {
namespace e57 {

namespace {

// The checksum's table for one byte at a time, built at the first call. An entry is its index
// pushed out bit by bit, lowest bit first. Index 128 shifts seven times down to 1, and the eighth
// step drops that bit and leaves the constant itself.
const std::array<quint32, 256>& crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t {};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// Makes a copy, so the string outlives the parser that owns the text. The text has to end with a
// zero, since no length is passed; null gives a null string.
QString fromXerces(const XMLCh* text)
{
    if (!text)
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text));
}

// Xerces counts its initialisations, so every parse may start and end it.
class XercesScope
{
public:
    XercesScope() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XercesScope() { xercesc::XMLPlatformUtils::Terminate(); }
    // A copy would call Terminate a second time for a single Initialize and upset the count.
    XercesScope(const XercesScope&) = delete;
    XercesScope& operator=(const XercesScope&) = delete;
};

// The node of the element with the nodes below it; null when they nest deeper than
// basic::maximumNestingDepth.
std::unique_ptr<Node> convert(const xercesc::DOMElement& element, int& depth)
{
    // depth is one counter shared by reference through the whole recursion. A null from any level
    // is passed straight up, so no partial tree is returned.
    const basic::NestingLevel level(depth);
    if (!level.withinLimit())
        return nullptr;
    auto node = std::make_unique<Node>();
    // The tag name keeps its namespace prefix, so child and find have to be given the name as the
    // file writes it.
    node->name = fromXerces(element.getTagName());
    const xercesc::DOMNamedNodeMap* attributes = element.getAttributes();
    for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i) {
        const xercesc::DOMNode* attribute = attributes->item(i);
        node->attributes.insert(
            fromXerces(attribute->getNodeName()), fromXerces(attribute->getNodeValue()));
    }
    node->type = node->attributes.value(QStringLiteral("type"));
    for (const xercesc::DOMNode* child = element.getFirstChild(); child;
         child = child->getNextSibling()) {
        switch (child->getNodeType()) {
        case xercesc::DOMNode::ELEMENT_NODE: {
            std::unique_ptr<Node> inner
                = convert(*static_cast<const xercesc::DOMElement*>(child), depth);
            if (!inner)
                return nullptr;
            node->children.push_back(std::move(inner));
            break;
        }
        case xercesc::DOMNode::TEXT_NODE:
        case xercesc::DOMNode::CDATA_SECTION_NODE:
            // One value may be split over several text and CDATA nodes, so the pieces are joined.
            // Comments and other node kinds are ignored.
            node->text += fromXerces(child->getNodeValue());
            break;
        default:
            break;
        }
    }
    // Only a String without children keeps its outer white space. An Integer written as " 12 "
    // becomes "12", and the indentation between child elements disappears.
    if (!node->children.empty() || node->type != QLatin1String("String"))
        node->text = node->text.trimmed();
    return node;
}

// The entity references the XML section may expand in all.
constexpr XMLSize_t MaxEntityExpansions = 1000;
// The characters the text and attribute values of the XML section may hold once its entities
// are expanded: no real section comes near, and a few entities of a megabyte each referenced a
// thousand times, or one attribute of a hundred megabytes, are refused before the parser builds
// its tree of them.
constexpr qint64 MaxExpandedCharacters = 16 * 1024 * 1024;
// The bytes of the XML section read at most: four for each character the bound above lets
// through, the most a character takes in any encoding read.
constexpr quint64 MaxSectionBytes = 4 * MaxExpandedCharacters;

// The codec of an XML text without a byte order mark, told by the zero bytes around its first
// "<" as the XML standard's detection does; UTF-8 when there are none.
QTextCodec* codecWithoutMark(const QByteArray& xml)
{
    // Compares raw bytes, because the patterns contain zeros that would end a C string; a text
    // shorter than the pattern does not match.
    const auto starts = [&](const char* bytes, int size) {
        return xml.size() >= size && std::memcmp(xml.constData(), bytes, size_t(size)) == 0;
    };
    // The four-byte test has to come before the two-byte one: UTF-32LE also begins with "<" and a
    // zero and would otherwise be taken for UTF-16LE.
    if (starts("<\0\0\0", 4))
        return QTextCodec::codecForMib(1019); // UTF-32LE
    if (starts("\0\0\0<", 4))
        return QTextCodec::codecForMib(1018); // UTF-32BE
    if (starts("<\0", 2))
        return QTextCodec::codecForMib(1014); // UTF-16LE
    if (starts("\0<", 2))
        return QTextCodec::codecForMib(1013); // UTF-16BE
    return QTextCodec::codecForMib(106); // UTF-8
}

// The characters of the XML section: UTF-8, or UTF-16 or UTF-32 told by a byte order mark or by
// the zero bytes around the first "<". The bound and the parser both read these characters, so
// that what one lets through is what the other reads, whatever the encoding.
std::optional<QString> sectionText(const QByteArray& xml, QString& error)
{
    // A byte order mark decides first; the guess from the zero bytes is only the fallback.
    QTextCodec* codec = QTextCodec::codecForUtfText(xml, codecWithoutMark(xml));
    QTextCodec::ConverterState state;
    QString text = codec->toUnicode(xml.constData(), xml.size(), &state);
    // invalidChars counts sequences the codec could not decode, remainingChars a character cut off
    // at the end. Either one refuses the section.
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        error = trLaserScan("The XML section is not text of the encoding %1 it starts in.")
                    .arg(QString::fromLatin1(codec->name()));
        return std::nullopt;
    }
    return text;
}

// Whether the text and attribute values of the XML text stay within MaxExpandedCharacters once
// its entities are expanded, each entity within what Qt's reader lets one entity expand to. The
// reader of a text takes its characters as they stand, whatever encoding the text declares.
bool withinBounds(const QString& xml, QString& error)
{
    // error must be empty on entry, because the result is read from it at the end.
    QXmlStreamReader reader(xml);
    qint64 characters = 0;
    // Reading stops as soon as the count passes the bound, so a section that expands enormously is
    // not expanded to its end.
    while (!reader.atEnd() && characters <= MaxExpandedCharacters) {
        reader.readNext();
        if (reader.isCharacters())
            characters += reader.text().size();
        else if (reader.isStartElement()) {
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                characters += attribute.value().size();
        }
    }
    // Tested before the reader's own error, since a loop ended by the bound normally leaves the
    // reader without one.
    if (characters > MaxExpandedCharacters)
        error = trLaserScan("The text and attribute values of the XML section come to more than "
                            "%1 characters.")
                    .arg(MaxExpandedCharacters);
    else if (reader.hasError())
        error = trLaserScan("The XML section could not be read: %1").arg(reader.errorString());
    return error.isEmpty();
}

// The tree of the XML section, or null with the parser's message. No external entity or DTD is
// loaded.
std::unique_ptr<Node> parseXml(const QByteArray& xml, QString& error)
{
    std::unique_ptr<Node> root;
    const std::optional<QString> text = sectionText(xml, error);
    if (!text || !withinBounds(*text, error))
        return root;
    // Stands outside the try block, so that Terminate runs only after the parser is destroyed and
    // the handlers below have read their exception messages.
    XercesScope scope;
    try {
        xercesc::XercesDOMParser parser;
        parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
        parser.setDoNamespaces(true);
        parser.setLoadExternalDTD(false);
        parser.setDisableDefaultEntityResolution(true);
        // The expanded text of an entity then arrives as ordinary text nodes. With reference nodes
        // in the tree, convert would pass over them and lose that text.
        parser.setCreateEntityReferenceNodes(false);
        // The section needs no entities of its own: a few are read, and a file whose entities
        // would expand without end (nested internal ones) is refused early.
        xercesc::SecurityManager security;
        security.setEntityExpansionLimit(MaxEntityExpansions);
        parser.setSecurityManager(&security);
        xercesc::HandlerBase errors;
        // HandlerBase throws a SAXParseException on a fatal error, which the first handler below
        // turns into a message with its line number; warnings do not stop the parse.
        parser.setErrorHandler(&errors);
        // The parser reads the characters the bound read, in the machine's order of UTF-16,
        // whatever encoding the section's declaration names.
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text->utf16()),
            XMLSize_t(text->size()) * sizeof(char16_t), "e57-xml");
        source.setEncoding(QSysInfo::ByteOrder == QSysInfo::LittleEndian
                ? xercesc::XMLUni::fgUTF16LEncodingString
                : xercesc::XMLUni::fgUTF16BEncodingString);
        // The source reads the buffer of text without a copy of its own, so text has to stay
        // unchanged until the parse is over.
        parser.parse(source);
        // The document belongs to the parser and goes with it at the end of this block, so it is
        // converted here into Nodes that own their strings.
        const xercesc::DOMDocument* document = parser.getDocument();
        const xercesc::DOMElement* element = document ? document->getDocumentElement() : nullptr;
        int depth = 0;
        if (!element)
            error = trLaserScan("The XML section has no root element.");
        else if (!(root = convert(*element, depth)))
            error = basic::nestingDepthError();
    } catch (const xercesc::SAXParseException& e) {
        error = trLaserScan("The XML section is damaged in line %1: %2")
                    .arg(e.getLineNumber())
                    .arg(fromXerces(e.getMessage()));
    } catch (const xercesc::XMLException& e) {
        error
            = trLaserScan("The XML section could not be read: %1").arg(fromXerces(e.getMessage()));
    } catch (const xercesc::DOMException& e) {
        error
            = trLaserScan("The XML section could not be read: %1").arg(fromXerces(e.getMessage()));
    }
    return root;
}

// A missing or empty attribute gives the fallback and leaves ok alone; an unreadable one clears
// ok. Since ok is never set back to true, a caller can read several attributes and test it once.
qint64 int64Attribute(const Node& node, const char* name, qint64 fallback, bool& ok)
{
    const QString text = node.attributes.value(QLatin1String(name));
    if (text.isEmpty())
        return fallback;
    bool read = false;
    const qint64 value = basic::plainLong(text, &read);
    ok = ok && read;
    return value;
}

// Works like int64Attribute, but also clears ok for infinity and NaN, so that no such scale or
// offset reaches the coordinates.
double doubleAttribute(const Node& node, const char* name, double fallback, bool& ok)
{
    const QString text = node.attributes.value(QLatin1String(name));
    if (text.isEmpty())
        return fallback;
    bool read = false;
    const double value = basic::plainNumber(text, &read);
    ok = ok && read && std::isfinite(value);
    return value;
}

} // namespace

// The register starts with all bits set and is inverted at the end; no data at all therefore gives
// 0.
quint32 crc32c(const char* data, qint64 size)
{
    const std::array<quint32, 256>& table = crcTable();
    quint32 crc = 0xFFFFFFFFu;
    for (qint64 i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The first child of that name in file order; later ones of the same name cannot be reached this
// way. The node stays owned by the tree.
const Node* Node::child(const QString& childName) const
{
    for (const std::unique_ptr<Node>& c : children) {
        if (c->name == childName)
            return c.get();
    }
    return nullptr;
}

// Walks down from this node one name at a time. Empty parts are skipped, so "a//b" equals "a/b"
// and an empty path gives this node itself.
const Node* Node::find(const QString& path) const
{
    const Node* node = this;
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        node = node->child(name);
        if (!node)
            return nullptr;
    }
    return node;
}

// With a fallback of 5, a missing child gives 5, a child without text gives 0, "2.5" gives 2.5 and
// "abc" gives 5 again.
double Node::number(const QString& childName, double fallback) const
{
    const Node* c = child(childName);
    if (!c)
        return fallback;
    if (c->text.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = basic::plainNumber(c->text, &ok);
    return ok ? value : fallback;
}

// Keeps the first message, which is nearest to the cause, when callers further up add their own.
// The result is always false, so a function can fail and return in one statement.
bool ImageFile::fail(const QString& message)
{
    if (m_error.isEmpty())
        m_error = message;
    return false;
}

bool ImageFile::open(const QString& fileName)
{
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly))
        return fail(trLaserScan("File could not be opened."));
    const qint64 size = m_file.size();
    if (size < qint64(pageSize) || size % qint64(pageSize) != 0)
        return fail(trLaserScan("The file is not made of whole pages of 1024 bytes."));
    m_pageCount = quint64(size) / pageSize;
    // Page 0 is loaded first, so the header fields below come from a page whose checksum has been
    // verified.
    if (!readPage(0))
        return false;
    const char* p = m_page.constData();
    m_header.signature = QByteArray(p, 8);
    if (m_header.signature != "ASTM-E57")
        return fail(trLaserScan("The file does not start with the signature \"ASTM-E57\"."));
    m_header.majorVersion = basic::plainFromLittleEndian<quint32>(p + 8);
    m_header.minorVersion = basic::plainFromLittleEndian<quint32>(p + 12);
    m_header.filePhysicalLength = basic::plainFromLittleEndian<quint64>(p + 16);
    m_header.xmlPhysicalOffset = basic::plainFromLittleEndian<quint64>(p + 24);
    m_header.xmlLogicalLength = basic::plainFromLittleEndian<quint64>(p + 32);
    m_header.pageSize = basic::plainFromLittleEndian<quint64>(p + 40);
    if (m_header.majorVersion != 1)
        return fail(trLaserScan("Version %1.%2 of the format is not read.")
                        .arg(m_header.majorVersion)
                        .arg(m_header.minorVersion));
    // The stored length has to equal the real one, which also catches a file cut off at a page
    // boundary.
    if (m_header.pageSize != pageSize || m_header.filePhysicalLength != quint64(size))
        return fail(trLaserScan("The file header does not match the file's length."));
    // The XML section must lie inside the file; its length bounds the buffer below.
    const auto xmlLength = m_header.xmlLogicalLength <= quint64(size)
        ? basic::fileCount(qint64(m_header.xmlLogicalLength), qint64(m_pageCount * pagePayload))
        : std::nullopt;
    // The start must lie in a page's payload, as advance presumes. An end equal to the file size
    // is allowed: a section filling the last payload ends exactly there.
    if (!xmlLength || xmlLength->value() == 0
        || m_header.xmlPhysicalOffset % pageSize >= pagePayload
        || advance(m_header.xmlPhysicalOffset, m_header.xmlLogicalLength) > quint64(size))
        return fail(trLaserScan("The XML section lies outside the file."));
    // Checked before the buffer is allocated, so the header cannot ask for an arbitrarily large
    // one.
    if (m_header.xmlLogicalLength > MaxSectionBytes)
        return fail(trLaserScan("The XML section of %1 bytes is larger than the %2 bytes read.")
                        .arg(m_header.xmlLogicalLength)
                        .arg(MaxSectionBytes));
    QByteArray xml(xmlLength->toInt(), Qt::Uninitialized);
    if (!readLogical(m_header.xmlPhysicalOffset, xml.data(), m_header.xmlLogicalLength))
        return false;
    QString error;
    m_root = parseXml(xml, error);
    if (!m_root)
        return fail(error);
    return true;
}

// Keeps one page in memory, so many small reads in the same page cost one disk access and one
// checksum.
bool ImageFile::readPage(quint64 page)
{
    if (page == m_currentPage)
        return true;
    if (page >= m_pageCount)
        return fail(trLaserScan("The data reach past the end of the file."));
    m_page.resize(int(pageSize));
    if (!m_file.seek(qint64(page * pageSize))
        || m_file.read(m_page.data(), qint64(pageSize)) != qint64(pageSize))
        return fail(trLaserScan("File could not be read."));
    // The checksum follows the payload and is stored big-endian, unlike the numbers in the header,
    // which are little-endian.
    const quint32 stored = basic::plainFromBigEndian<quint32>(m_page.constData() + pagePayload);
    if (crc32c(m_page.constData(), qint64(pagePayload)) != stored)
        return fail(
            trLaserScan("The checksum of page %1 is wrong: the file is damaged.").arg(page));
    m_currentPage = page;
    return true;
}

// The physical offset that lies length payload bytes after physicalOffset. With 1020 payload bytes
// in pages of 1024, offset 1000 and length 100 give the logical position 1100, which is 80 bytes
// into page 1, so 1104. A result never points into a checksum: length 20 gives 1024, the start of
// the next page.
quint64 ImageFile::advance(quint64 physicalOffset, quint64 length)
{
    const quint64 logical
        = physicalOffset / pageSize * pagePayload + physicalOffset % pageSize + length;
    return logical / pagePayload * pageSize + logical % pagePayload;
}

// Copies payload bytes across page ends, leaving out the checksums. On failure out may already be
// partly filled; a length of 0 succeeds without loading a page.
bool ImageFile::readLogical(quint64 physicalOffset, char* out, quint64 length)
{
    quint64 page = physicalOffset / pageSize;
    quint64 inPage = physicalOffset % pageSize;
    // Without this test the subtraction for take would wrap around for an offset inside the
    // checksum.
    if (inPage >= pagePayload)
        return fail(trLaserScan("An offset points at a page checksum: the file is damaged."));
    while (length > 0) {
        if (!readPage(page))
            return false;
        const quint64 take = qMin(pagePayload - inPage, length);
        std::memcpy(out, m_page.constData() + inPage, size_t(take));
        out += take;
        length -= take;
        ++page;
        // Only the first piece can start inside a page; the following ones start at its beginning.
        inPage = 0;
    }
    return true;
}

// The bits one record of the field takes. Integers are stored as their distance from the minimum:
// limits -10 and 10 give a range of 20 and so 5 bits, and equal limits give 0 bits, a constant
// that takes no space.
int Field::bits() const
{
    if (kind == Float)
        return single ? 32 : 64;
    // Unsigned subtraction cannot overflow: the full range of qint64 gives 64 set bits and a count
    // of 64.
    quint64 range = quint64(maximum) - quint64(minimum);
    int count = 0;
    while (range) {
        ++count;
        range >>= 1;
    }
    return count;
}

// The bytes of one field gathered from the packets, and where its next record starts. Eight
// zero bytes stay behind the data so that a record is read with whole words.
struct CompressedVectorReader::Stream
{
    // take loads eight bytes from the byte it starts in and sometimes a ninth, so it may read
    // beyond the last data byte but stays within this padding.
    static constexpr size_t padding = 16;

    std::vector<quint8> bytes = std::vector<quint8>(padding, 0);
    quint64 bitPosition = 0;
    // The caller's array, not owned. Null marks a field that is not wanted, whose bytes are
    // skipped.
    double* buffer = nullptr;

    quint64 dataBits() const { return quint64(bytes.size() - padding) * 8; }

    void append(const char* data, size_t size)
    {
        // Whole bytes already read are dropped first, so the stream holds about a packet.
        const size_t done = size_t(bitPosition / 8);
        // At bit position 21 two bytes are dropped and the position becomes 5. The unread rest
        // stays, because a record may begin in one packet and end in the next.
        if (done > 0) {
            bytes.erase(bytes.begin(), bytes.begin() + qint64(done));
            bitPosition -= quint64(done) * 8;
        }
        // The old padding has to go before the new bytes are added, or its zeros would be read as
        // data between two packets.
        bytes.resize(bytes.size() - padding);
        bytes.insert(bytes.end(), data, data + size);
        bytes.resize(bytes.size() + padding, 0);
    }

    // The next bits of the stream, lowest bit first. The caller must have checked with available
    // that they are there.
    quint64 take(int bits)
    {
        const quint64 byte = bitPosition / 8;
        const int shift = int(bitPosition % 8);
        quint64 value = basic::plainFromLittleEndian<quint64>(bytes.data() + byte) >> shift;
        // A value reaching past the first word needs a ninth byte. With shift 5 and 62 bits the
        // word supplies 59 and that byte the last 3. The shift is at least 1 here, so the shift by
        // 64 - shift stays below 64.
        if (shift + bits > 64)
            value |= quint64(basic::plainFromBytes<quint8>(bytes.data() + byte + 8))
                << (64 - shift);
        // A full 64-bit value needs no mask, and shifting by 64 would be undefined.
        if (bits < 64)
            value &= (quint64(1) << bits) - 1;
        bitPosition += quint64(bits);
        return value;
    }
};

// Checks the node and sets up one Field and one Stream per prototype entry. Each early return
// records its reason in the file; m_valid gets its value only at the end, from the section header.
CompressedVectorReader::CompressedVectorReader(ImageFile& file, const Node& vector)
    : m_file(file)
{
    if (vector.type != QLatin1String("CompressedVector")) {
        m_file.fail(trLaserScan("The node [%1] is not a compressed vector.").arg(vector.name));
        return;
    }
    bool ok = true;
    // A missing count becomes -1 and is found by the signed comparison below, as is a negative one
    // in the file.
    m_recordCount = quint64(int64Attribute(vector, "recordCount", -1, ok));
    const qint64 fileOffset = int64Attribute(vector, "fileOffset", -1, ok);
    const Node* prototype = vector.child(QStringLiteral("prototype"));
    const Node* codecs = vector.child(QStringLiteral("codecs"));
    if (!ok || qint64(m_recordCount) < 0 || fileOffset < 0 || !prototype) {
        m_file.fail(trLaserScan("The compressed vector [%1] lacks its record count, offset or "
                                "prototype.")
                        .arg(vector.name));
        return;
    }
    // A missing or empty codec list means plain bit packing, the only coding read here.
    if (codecs && !codecs->children.empty()) {
        m_file.fail(trLaserScan("The compressed vector [%1] uses a codec other than bit packing, "
                                "which is not read.")
                        .arg(vector.name));
        return;
    }
    // The order of the prototype is the order of the byte streams in a packet, so m_fields and
    // m_streams share one index and must grow together.
    for (const std::unique_ptr<Node>& child : prototype->children) {
        Field f;
        f.name = child->name;
        if (child->type == QLatin1String("Float")) {
            f.kind = Field::Float;
            f.single
                = child->attributes.value(QStringLiteral("precision")) == QLatin1String("single");
        } else if (child->type == QLatin1String("Integer")
            || child->type == QLatin1String("ScaledInteger")) {
            f.kind
                = child->type == QLatin1String("Integer") ? Field::Integer : Field::ScaledInteger;
            // Without limits the whole range of qint64 applies, and the field takes 64 bits per
            // record.
            f.minimum = int64Attribute(*child, "minimum", std::numeric_limits<qint64>::min(), ok);
            f.maximum = int64Attribute(*child, "maximum", std::numeric_limits<qint64>::max(), ok);
            f.scale = doubleAttribute(*child, "scale", 1.0, ok);
            f.offset = doubleAttribute(*child, "offset", 0.0, ok);
            // bits relies on this order, because its unsigned difference would turn reversed
            // limits into a huge range.
            ok = ok && f.minimum <= f.maximum;
        } else {
            // Strings and nested structures have no numbers to read here.
            m_file.fail(trLaserScan("The prototype field [%1] of type [%2] is not read.")
                            .arg(f.name, child->type));
            return;
        }
        if (!ok) {
            m_file.fail(trLaserScan("The prototype field [%1] has invalid limits.").arg(f.name));
            return;
        }
        m_fields.push_back(f);
        m_streams.push_back(std::make_unique<Stream>());
    }
    m_valid = readSectionHeader(quint64(fileOffset));
}

CompressedVectorReader::~CompressedVectorReader() = default;

bool CompressedVectorReader::readSectionHeader(quint64 offset)
{
    char header[32];
    if (!m_file.readLogical(offset, header, sizeof header))
        return false;
    if (quint8(header[0]) != 1)
        return m_file.fail(
            trLaserScan("The binary section at %1 is not a compressed vector.").arg(offset));
    const quint64 sectionLength = basic::plainFromLittleEndian<quint64>(header + 8);
    m_nextPacket = basic::plainFromLittleEndian<quint64>(header + 16);
    // The section length is logical, so it is converted to the physical end against which packet
    // offsets are compared.
    m_sectionEnd = ImageFile::advance(offset, sectionLength);
    // The first packet may start exactly at the section's end; readPacket then finds nothing to
    // read, which is right for a vector without records.
    if (sectionLength < sizeof header || m_nextPacket < offset || m_nextPacket > m_sectionEnd)
        return m_file.fail(trLaserScan("The binary section at %1 is damaged.").arg(offset));
    return true;
}

// The result is -1 when the prototype has no such field, and must be tested before it is passed to
// bind, which does not check its index.
int CompressedVectorReader::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name == name)
            return int(i);
    }
    return -1;
}

// Call this before the first read: packets already read were stored for bound fields only, so a
// field bound later would miss their records. The buffer needs room for blockSize doubles, since a
// block is written from its start.
void CompressedVectorReader::bind(int index, double* buffer)
{
    m_streams[size_t(index)]->buffer = buffer;
}

// The records that can be decoded now from every bound field. A 12-bit field with 100 bits left
// allows 8, and the last 4 bits wait for the next packet. Constant and unbound fields set no
// limit, and the records still due do, so fill bits at the end are not taken for records.
int CompressedVectorReader::available() const
{
    quint64 count = qMin<quint64>(m_recordCount - m_recordsRead, blockSize);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Stream& stream = *m_streams[i];
        const int bits = m_fields[i].bits();
        if (!stream.buffer || bits == 0)
            continue;
        count = qMin(count, (stream.dataBits() - stream.bitPosition) / quint64(bits));
    }
    return int(count);
}

// Adds one data packet to the bound streams, passing over other known packets. The result is false
// at the section's end, where no message is set, and on an error, where one is.
bool CompressedVectorReader::readPacket()
{
    while (m_nextPacket < m_sectionEnd) {
        char head[4];
        if (!m_file.readLogical(m_nextPacket, head, 4))
            return false;
        const quint8 type = quint8(head[0]);
        const quint64 packet = m_nextPacket;
        // The logical length comes to at most the physical bytes to the section's end.
        const auto packetLength = basic::fileCount(
            qint64(basic::plainFromLittleEndian<quint16>(head + 2)) + 1,
            qint64(m_sectionEnd - packet));
        // Moves on before the packet's type is looked at, so that skipping a packet cannot repeat
        // it. The stored length is one less than the real one: 99 means 100 bytes.
        if (packetLength)
            m_nextPacket = ImageFile::advance(packet, quint64(packetLength->value()));
        if (!packetLength || m_nextPacket > m_sectionEnd)
            return m_file.fail(trLaserScan("A data packet reaches past its section."));
        const quint64 length = quint64(packetLength->value());
        if (type == 0 || type == 2)
            continue; // index and empty packets carry no records
        if (type != 1)
            return m_file.fail(trLaserScan("Unknown packet type %1 at %2.").arg(type).arg(packet));
        std::vector<char> data(static_cast<size_t>(packetLength->value()));
        if (!m_file.readLogical(packet, data.data(), length))
            return false;
        const quint16 streamCount = basic::plainFromLittleEndian<quint16>(data.data() + 4);
        // The streams start behind six bytes of packet header and a table of two-byte sizes; with
        // three streams the first starts at byte 12.
        quint64 position = 6 + quint64(streamCount) * 2;
        if (streamCount != m_fields.size() || position > length)
            return m_file.fail(trLaserScan("A data packet has %1 byte streams for %2 fields.")
                                   .arg(streamCount)
                                   .arg(m_fields.size()));
        for (quint16 s = 0; s < streamCount; ++s) {
            const quint64 size = basic::plainFromLittleEndian<quint16>(data.data() + 6 + 2 * s);
            if (position + size > length)
                return m_file.fail(trLaserScan("A byte stream reaches past its packet."));
            // The bytes of an unbound field are not stored, but position still moves over them to
            // reach the next stream.
            if (m_streams[s]->buffer)
                m_streams[s]->append(data.data() + position, size_t(size));
            position += size;
        }
        return true;
    }
    return false;
}

// Decodes up to blockSize records into the bound buffers and returns their number, 0 once all are
// read and -1 on failure. Each call overwrites the previous block, so the caller has to use it
// first.
int CompressedVectorReader::read()
{
    if (!m_valid)
        return -1;
    if (m_recordsRead >= m_recordCount)
        return 0;
    int count = available();
    // One packet need not complete a record in every field, so packets are added until at least
    // one record is whole.
    while (count == 0) {
        if (!readPacket()) {
            // If readPacket has already given a reason, that message stays; this one shows when
            // the section simply ended too early.
            m_file.fail(trLaserScan("The data end after %1 of %2 records.")
                            .arg(m_recordsRead)
                            .arg(m_recordCount));
            // The failure is final: every later call returns -1 at once.
            m_valid = false;
            return -1;
        }
        count = available();
    }
    // Decodes field by field, as each field has its own stream. All bound streams advance by the
    // same count and so stay at the same record.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        Stream& stream = *m_streams[i];
        if (!stream.buffer)
            continue;
        const Field& f = m_fields[i];
        const int bits = f.bits();
        double* out = stream.buffer;
        for (int r = 0; r < count; ++r) {
            if (f.kind == Field::Float) {
                const quint64 raw = stream.take(bits);
                if (f.single) {
                    out[r] = double(basic::plainFromBits<float>(quint32(raw)));
                } else {
                    out[r] = basic::plainFromBits<double>(raw);
                }
            } else {
                // The minimum is added back unsigned, so the sum wraps correctly for negative
                // limits: -10 with the stored value 13 gives 3. A field of 0 bits always gives its
                // minimum.
                const qint64 value = qint64(quint64(f.minimum) + (bits ? stream.take(bits) : 0));
                // A scaled value of 1500 with scale 0.001 and offset 100 becomes 101.5; a plain
                // integer ignores scale and offset.
                out[r] = f.kind == Field::ScaledInteger ? double(value) * f.scale + f.offset
                                                        : double(value);
            }
        }
    }
    m_recordsRead += quint64(count);
    return count;
}

} // namespace e57
} // namespace datamodelLaserScan
