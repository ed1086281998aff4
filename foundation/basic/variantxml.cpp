/*
 * Turns XML into variant maps and back, one recursive call per element. The readers over
 * readElement reduce an element to a text, a list or a map and report through an ErrorCode;
 * xmlToVariantMap keeps comments, raw text and namespaces under prefixed keys and reports by log
 * lines alone. Both depend on a nested call leaving the reader on the end tag of its own element,
 * so that the caller's next step moves on to what follows it. A repeated name is held as several
 * values under one map key, hence insertMulti.
 */
#include "serializable.h"

#include "filenumbers.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace basic {
namespace {

QString charactersKey()
{
    // Square brackets cannot occur in an XML name, so no attribute or child element can take this
    // key.
    return QStringLiteral("[characters]");
}

QString unexpectedTokenText(const QXmlStreamReader& reader)
{
    return QCoreApplication::translate("QObject", "unexpected XML tokenType %1 (%2)")
        .arg(reader.tokenString())
        .arg(static_cast<int>(reader.tokenType()));
}

QString maxDepthText()
{
    return QCoreApplication::translate("QObject", "max depth exceeded");
}

void fail(ErrorCode& result, int code, const QString& text)
{
    qWarning().noquote() << text;
    result = ErrorCode(code, text);
}

// A syntax error or a premature end met while reading fails the whole read, so that a
// truncated file is never taken for a complete one.
bool failedOnReaderError(ErrorCode& result, const QXmlStreamReader& reader)
{
    if (!reader.hasError())
        return false;
    fail(result, -1, reader.errorString());
    return true;
}

QString readKey(const QString& name, const QStringList& numberedKeys, XmlKeyCounter& counter)
{
    // A listed name takes its key from the counter at each call, so call this once per occurrence;
    // another name stays as it is, and its repeated values share a key.
    return numberedKeys.contains(name) ? counter.nextKey(name) : name;
}

QString leftOutText()
{
    return QCoreApplication::translate("QObject", "text beside child elements was left out");
}

// Text beside child elements has no place in the value: the children and attributes are kept,
// the text is left out, and leftOut tells so.
QVariant elementValue(QVariantMap& map, bool collapseLists, bool hasChildren, bool& leftOut)
{
    if (hasChildren && map.contains(charactersKey())) {
        map.remove(charactersKey());
        leftOut = true;
    }
    // The map is sorted, so equal first and last keys mean that one key holds everything. An
    // element with two b children, 1 and 2, gives the list 1, 2; with a single b it stays a map.
    // The text must be gone by now, or its key would hide the list.
    if (collapseLists && map.size() >= 2 && map.firstKey() == map.lastKey()) {
        // The map gives the most recent value first; the list keeps document order.
        QVariantList list = map.values();
        std::reverse(list.begin(), list.end());
        return list;
    }
    const auto characters = map.constFind(charactersKey());
    // An element with text and no children becomes that text, without its attributes; one with
    // neither text, children nor attributes becomes an empty map.
    if (characters != map.constEnd())
        return characters.value();
    return map;
}

// The reader must stand on a start element, or the call fails with -2; on success it is left on
// the matching end element. leftOut travels by reference since each nested call resets result and
// would wipe a note kept there.
QVariant readElement(ErrorCode& result, QXmlStreamReader& reader, bool collapseLists,
    const QStringList& numberedKeys, int depth, bool& leftOut)
{
    result.reset();
    if (reader.hasError()) {
        fail(result, -1, reader.errorString());
        return QVariant();
    }
    if (reader.tokenType() == QXmlStreamReader::NoToken)
        reader.readNext();
    if (!reader.isStartElement()) {
        fail(result, -2, unexpectedTokenText(reader));
        return QVariant();
    }
    // The outermost element has depth 1, so maximumXmlDepth nested levels are read and the next
    // one fails; this bounds the recursion on input of unknown depth.
    if (depth > maximumXmlDepth) {
        fail(result, -1, maxDepthText());
        return QVariant();
    }

    XmlKeyCounter counter;
    QVariantMap map;
    bool hasChildren = false;
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute& attribute : attributes)
        map.insertMulti(readKey(attribute.name().toString(), numberedKeys, counter),
            attribute.value().toString());

    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() || reader.isEndDocument())
            break;
        if (reader.isStartElement()) {
            const QString key = readKey(reader.name().toString(), numberedKeys, counter);
            const QVariant value
                = readElement(result, reader, collapseLists, numberedKeys, depth + 1, leftOut);
            if (result.failed())
                return QVariant();
            map.insertMulti(key, value);
            hasChildren = true;
        } else if (reader.isCharacters()) {
            const QString text = reader.text().trimmed().toString();
            // White space that only indents child elements trims to nothing and so does not count
            // as text beside them.
            if (!text.isEmpty())
                map.insert(charactersKey(), text);
        }
    }
    // atEnd() is also true after an error, so leaving the loop does not prove that the end tag was
    // met.
    if (failedOnReaderError(result, reader))
        return QVariant();
    result.code = 1;
    return elementValue(map, collapseLists, hasChildren, leftOut);
}

// The code of a read that left text out: read, with what was left out named.
void noteLeftOut(ErrorCode& result, bool leftOut)
{
    if (leftOut && result.code > 0)
        result = ErrorCode(3, leftOutText());
}

bool isMap(const QVariant& value)
{
    return value.userType() == QMetaType::QVariantMap;
}

bool isList(const QVariant& value)
{
    return value.userType() == QMetaType::QVariantList
        || value.userType() == QMetaType::QStringList;
}

QString writtenName(const QString& key, const QString& separator)
{
    if (separator.isEmpty())
        return key;
    // Cuts through the first separator only: with "_" the key "2_Wall_A" is written as Wall_A.
    // Keys that differ before the separator can thus share one element name.
    const int at = key.indexOf(separator);
    return at < 0 ? key : key.mid(at + separator.size());
}

QString valueText(const QVariant& value, int precision)
{
    // Significant digits, not decimals: precision 3 writes 1234.5 as 1.23e+03. Types other than
    // double, float among them, ignore the precision.
    if (value.userType() == QMetaType::Double)
        return QString::number(basic::plainNumber(value), 'g', precision);
    return value.toString();
}

QVariantMap namespacedAttribute(const QXmlStreamAttribute& attribute)
{
    QVariantMap map;
    map.insert(QStringLiteral("Value"), attribute.value().toString());
    if (!attribute.namespaceUri().isEmpty())
        map.insert(QStringLiteral("NamespaceUri"), attribute.namespaceUri().toString());
    if (!attribute.prefix().isEmpty())
        map.insert(QStringLiteral("Prefix"), attribute.prefix().toString());
    map.insert(QStringLiteral("QualifiedName"), attribute.qualifiedName().toString());
    return map;
}

} // namespace

QVariant readXmlElementToVariant(ErrorCode& result, QXmlStreamReader& reader, bool collapseLists,
    const QStringList& numberedKeys)
{
    bool leftOut = false;
    const QVariant value = readElement(result, reader, collapseLists, numberedKeys, 1, leftOut);
    noteLeftOut(result, leftOut);
    return value;
}

QVariantMap readXmlElementToMap(ErrorCode& result, QXmlStreamReader& reader, bool collapseLists,
    const QStringList& numberedKeys)
{
    result.reset();
    const QVariant value = readXmlElementToVariant(result, reader, collapseLists, numberedKeys);
    if (result.code < 1)
        return QVariantMap();
    if (isMap(value)) {
        if (result.code != 3)
            result.code = 1;
        return value.toMap();
    }
    // A text or a list has no keys, so it is wrapped: an element holding only the text 5 gives the
    // entry dummy = "5" and code 2.
    result.code = 2;
    return QVariantMap {{QStringLiteral("dummy"), value}};
}

QVariantMap readXmlToVariantMap(ErrorCode& result, QXmlStreamReader& reader, bool collapseLists,
    const QStringList& numberedKeys)
{
    result.reset();
    if (reader.hasError()) {
        fail(result, -1, reader.errorString());
        return QVariantMap();
    }
    if (reader.tokenType() == QXmlStreamReader::NoToken)
        reader.readNext();
    if (!reader.isStartDocument() && !reader.isStartElement()) {
        fail(result, -2, unexpectedTokenText(reader));
        return QVariantMap();
    }

    XmlKeyCounter counter;
    QVariantMap map;
    bool leftOut = false;
    // From the start of a document this step leads towards the root, whose name becomes a key of
    // the map. From a start element it leads inside, so the map gets that element's children and
    // not its attributes.
    reader.readNext();
    while (!reader.atEnd() && !reader.isEndElement() && !reader.isEndDocument()) {
        if (reader.isStartElement()) {
            const QString key = readKey(reader.name().toString(), numberedKeys, counter);
            const QVariant value
                = readElement(result, reader, collapseLists, numberedKeys, 1, leftOut);
            if (result.failed())
                return QVariantMap();
            map.insertMulti(key, value);
        }
        // Steps off the end element readElement stopped on; without it the loop condition would
        // take that for the end of the enclosing element.
        reader.readNext();
    }
    if (failedOnReaderError(result, reader))
        return QVariantMap();
    noteLeftOut(result, leftOut);
    return map;
}

QVariantMap readXmlFileToVariantMap(
    ErrorCode& result, const QString& path, bool collapseLists, const QStringList& numberedKeys)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.code = -1;
        return QVariantMap();
    }
    QXmlStreamReader reader(&file);
    return readXmlToVariantMap(result, reader, collapseLists, numberedKeys);
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeVariantMapToXml(const QVariantMap& map, QXmlStreamWriter& writer,
    const QStringList& attributeKeys, int precision, const QString& separator)
{
    // An attribute name may appear once per element, or the file would not read back.
    QStringList writtenAttributes;
    // The stream writer takes attributes only right after a start element, before any content, so
    // a first pass writes them and a second writes the rest.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString name = writtenName(it.key(), separator);
        const QVariant value = map.value(it.key());
        if (!attributeKeys.contains(name) || isMap(value) || isList(value)
            || writtenAttributes.contains(name))
            continue;
        writer.writeAttribute(name, valueText(value, precision));
        writtenAttributes.append(name);
    }

    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString name = writtenName(it.key(), separator);
        const QVariant& value = it.value();
        if (isMap(value)) {
            writer.writeStartElement(name);
            writeVariantMapToXml(value.toMap(), writer, attributeKeys, precision, separator);
            writer.writeEndElement();
        } else if (isList(value)) {
            writer.writeStartElement(name);
            const QString itemName = xmlListItemName(name);
            const QVariantList items = value.toList();
            // Each item is wrapped in a map of one entry, so the recursion handles maps, lists and
            // plain values alike: WallList with 1 and 2 becomes a WallList element holding Wall 1
            // and Wall 2.
            for (const QVariant& item : items)
                writeVariantMapToXml(
                    QVariantMap {{itemName, item}}, writer, attributeKeys, precision, separator);
            writer.writeEndElement();
        } else if (!attributeKeys.contains(name)) {
            writer.writeTextElement(name, valueText(value, precision));
        }
    }
}

bool writeVariantMapToXmlFile(const QVariantMap& map, const QString& path,
    const QStringList& attributeKeys, int precision, const QString& separator)
{
    WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    // The entries of the map become the top-level elements; XML allows one root, so the map should
    // hold a single entry.
    writeVariantMapToXml(map, writer, attributeKeys, precision, separator);
    writer.writeEndDocument();
    // Without a commit the save file is discarded and the old file stays as it was.
    return !writer.hasError() && file.commitWhole();
}

QString xmlListItemName(const QString& listName)
{
    // Any case of the ending counts: WallList and WALLLIST lose their last 4 characters, while
    // Walls becomes WallsListNode.
    if (listName.toLower().endsWith(QLatin1String("list")))
        return listName.left(listName.size() - 4);
    return listName + QLatin1String("ListNode");
}

// Counts down the depth budget its callers give, the nesting limit by default.
// NOLINTNEXTLINE(misc-no-recursion)
QVariantMap xmlToVariantMap(QXmlStreamReader& reader, const QString& keyPrefix, int depthBudget)
{
    // A budget of 0 still reads this element; its children get -1 and end up as empty maps under
    // their names.
    if (depthBudget < 0) {
        qWarning().noquote() << maxDepthText();
        // Skipped whole, the element's content does not reach the enclosing level.
        if (reader.isStartElement())
            reader.skipCurrentElement();
        return QVariantMap();
    }
    if (reader.hasError()) {
        qWarning().noquote() << reader.errorString();
        return QVariantMap();
    }
    if (reader.tokenType() == QXmlStreamReader::NoToken)
        reader.readNext();

    QVariantMap map;
    if (reader.isStartDocument()) {
        map.insert(
            keyPrefix + QLatin1String("DocumentEncoding"), reader.documentEncoding().toString());
        map.insert(
            keyPrefix + QLatin1String("DocumentVersion"), reader.documentVersion().toString());
        map.insert(keyPrefix + QLatin1String("StandaloneDocument"), reader.isStandaloneDocument());
    } else if (reader.isStartElement()) {
        if (!reader.namespaceUri().isEmpty())
            map.insert(keyPrefix + QLatin1String("NamespaceUri"), reader.namespaceUri().toString());
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const QXmlStreamAttribute& attribute : attributes)
            map.insertMulti(keyPrefix + attribute.name(), namespacedAttribute(attribute));
    } else {
        qWarning().noquote() << unexpectedTokenText(reader);
        return QVariantMap();
    }

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
            return map;
        case QXmlStreamReader::StartElement: {
            const QString name = reader.name().toString();
            // Child names go in without the prefix, so a prefix such as "@" keeps them apart from
            // attributes, text and comments.
            map.insertMulti(name, xmlToVariantMap(reader, keyPrefix, depthBudget - 1));
            break;
        }
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            map.insertMulti(keyPrefix + reader.tokenString(), reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            map.insertMulti(keyPrefix + reader.processingInstructionTarget(),
                reader.processingInstructionData().toString());
            break;
        // An error arrives here as an Invalid token; atEnd() then ends the loop and the entries
        // read so far are returned.
        default:
            qWarning().noquote() << unexpectedTokenText(reader);
            break;
        }
    }
    return map;
}

} // namespace basic
