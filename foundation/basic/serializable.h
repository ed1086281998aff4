#pragma once

#include <functional>

#include <basic/errorcode.h>
#include <basic/nesting.h>

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QIODevice;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace basic {

// A value object that converts to and from a variant map, and through it to XML and JSON.
// Objects are never deleted through this interface.
class ISerializable
{
public:
    // The object's full state as a map, less every key named in excludeKeys.
    virtual QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const = 0;
    // Sets the object from the map: missing keys leave state unchanged, unknown keys are
    // ignored. True when at least one known key was applied.
    virtual bool fromVariantMap(const QVariantMap& map) = 0;

    bool readXml(QXmlStreamReader& reader);
    bool readXmlFile(const QString& path);
    void writeXml(QXmlStreamWriter& writer, const QString& rootName, int precision = 6,
        const QStringList& excludeKeys = QStringList(),
        const QStringList& attributeKeys = QStringList()) const;
    bool writeXmlFile(const QString& path, const QString& rootName, int precision = 6,
        const QStringList& excludeKeys = QStringList(),
        const QStringList& attributeKeys = QStringList()) const;
    QString toJson(const QStringList& excludeKeys = QStringList(), bool indented = false) const;
    bool fromJson(const QString& text);

protected:
    ~ISerializable() = default;
};

// Numbers each repeated element or attribute name of one element: 00001__Item, 00002__Item, ...
struct XmlKeyCounter
{
    int counter = 1;
    int width = 5;
    QString separator = QStringLiteral("__");

    QString nextKey(const QString& name);
};

// Reading XML into variants. The result's code: 1 read (2 from readXmlElementToMap when the
// element is not a map; its value then stands under "dummy"), 3 read but text that stood
// beside child elements was left out (the children are kept; the file holds more than the
// value, so a caller keeps the file rather than writing the value over it), -1 a reader error
// wherever it is met, including a truncated document, or nesting deeper than 1024 elements,
// -2 a wrong starting token. A failure is logged as a warning and gives an invalid value or an
// empty map.
QVariant readXmlElementToVariant(ErrorCode& result, QXmlStreamReader& reader, bool collapseLists,
    const QStringList& numberedKeys = QStringList());
QVariantMap readXmlElementToMap(ErrorCode& result, QXmlStreamReader& reader, bool collapseLists,
    const QStringList& numberedKeys = QStringList());
QVariantMap readXmlToVariantMap(ErrorCode& result, QXmlStreamReader& reader, bool collapseLists,
    const QStringList& numberedKeys = QStringList());
QVariantMap readXmlFileToVariantMap(ErrorCode& result, const QString& path, bool collapseLists,
    const QStringList& numberedKeys = QStringList());

// Writing variants as XML. A file is replaced only when it was written whole.
void writeVariantMapToXml(const QVariantMap& map, QXmlStreamWriter& writer,
    const QStringList& attributeKeys = QStringList(), int precision = 6,
    const QString& separator = QString());
bool writeVariantMapToXmlFile(const QVariantMap& map, const QString& path,
    const QStringList& attributeKeys = QStringList(), int precision = 6,
    const QString& separator = QString());
QString xmlListItemName(const QString& listName);

// The reader that keeps namespaces, comments and processing instructions.
QVariantMap xmlToVariantMap(QXmlStreamReader& reader,
    const QString& keyPrefix = QStringLiteral("."), int depthBudget = 1024);

// JSON text.
QString toJsonString(
    const QVariantMap& map, const QStringList* onlyKeys = nullptr, bool indented = false);
QVariantMap fromJsonString(const QString& text);
QVariant jsonToVariant(const QString& text);

// Map and XML text utilities.
void removeKeys(QVariantMap& map, const QStringList& keys);
QString xmlEscape(const QString& text);
void removeInvalidXmlChars(QString& text);
// A copy of the text without the characters XML cannot carry, so that one odd name from a
// model never makes a whole file unreadable.
QString xmlSafeText(QString text);
void writeUserAndDate(QXmlStreamWriter& writer);
QString xmlSchemaInstanceNamespace();
// Writes an XML document file whole, auto-formatted with an indent of 2: the root element with an
// "xmlns:xsi" attribute, then what writeContent writes into it. The file is replaced only when
// everything was written; false otherwise, and the old file stays as it was.
bool writeXmlDocumentFile(const QString& path, const QString& rootElement,
    const std::function<void(QXmlStreamWriter&)>& writeContent);
QPair<QString, QString> readXmlRootNameAndId(const QString& xmlText);
// Whether the whole document is well-formed XML, its elements nested no deeper than
// maximumXmlDepth; the reader's error text otherwise. Readers check a file with it first, so
// that a damaged file changes nothing.
bool isWellFormedXml(const QByteArray& data, QString* error = nullptr);
// Whether the elements of the document that the device holds from where it stands are nested
// no deeper than maximumXmlDepth, read in one pass to the end or to the document's first fault
// (which the reader that follows meets and reports itself). The device is put back where it
// stood. Streaming readers check a file with it first: a reader that gives up at the limit
// partway would leave half a model behind.
bool isXmlNestingWithinLimit(QIODevice& device);
// Reads the tags of the document that the device holds from where it stands from its bytes
// alone, quickly and without checking them: start with the qualified name of each start tag
// (false stops the scan), end for each end tag and after each start tag that closes itself.
// Comments, CDATA sections, processing instructions and attribute values are passed over. On a
// well-formed document the tags are the elements a full reader meets. False where only a full
// reader can tell them: a document type declaration (its entities may hold elements), an
// encoding that does not write markup in ASCII bytes, or "<!" that opens neither a comment nor
// a CDATA section.
bool scanXmlTags(QIODevice& device, const std::function<bool(const QByteArray&)>& start,
    const std::function<void()>& end);

// The deepest nesting of elements that the system's XML readers follow, the limit of every
// reader. Readers that descend one call per level stop past it with xmlDepthError(), so that a
// hostile file cannot exhaust the stack; the system's own files stay far below it.
constexpr int maximumXmlDepth = maximumNestingDepth;
// The error a document nested deeper than maximumXmlDepth gives.
QString xmlDepthError();
// For a reader one call per level deep: false, with the reader stopped by xmlDepthError(),
// when depth (1 for the document's root element) is past maximumXmlDepth.
bool checkXmlDepth(QXmlStreamReader& reader, int depth);
// Whether the elements of an HTML text are nested no deeper than maximumXmlDepth, counted in
// one pass over the tags. Elements that need no end tag (line breaks, images, ...) and those
// that the next of their kind ends (paragraphs, list items, table cells, ...) do not count.
// Qt's HTML parser takes time that grows with the square of the nesting, so a text is checked
// with it before the parser sees it.
bool isHtmlNestingWithinLimit(const QString& html);

// One level of a reader that descends one call per element it reads: each such call holds one
// while it reads its element. The levels are counted per thread; past maximumXmlDepth the
// reader is stopped with xmlDepthError() and the call returns at once.
class XmlNestingLevel
{
public:
    explicit XmlNestingLevel(QXmlStreamReader& reader);
    ~XmlNestingLevel();
    XmlNestingLevel(const XmlNestingLevel&) = delete;
    XmlNestingLevel& operator=(const XmlNestingLevel&) = delete;
    [[nodiscard]] bool withinLimit() const { return m_withinLimit; }

private:
    bool m_withinLimit;
};
// The text of the element the reader stands on and of every element inside it, the reader
// ending on its end tag, as QXmlStreamReader::readElementText(IncludeChildElements) gives it,
// but in one loop: Qt's reader calls itself once per level of nesting.
QString readXmlElementText(QXmlStreamReader& reader);

} // namespace basic
