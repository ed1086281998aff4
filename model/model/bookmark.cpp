/*
 * Turns column bookmarks and single filter conditions into XML and back, and defines the
 * constructors of the bookmark classes. Both bookmark readers share one step: readBookmark
 * consumes a bookmark element, and isBookmarkEnd then decides from the reader's position whether
 * the result is whole enough to keep. readBookmarks works inside a document the caller is already
 * reading, while readBookmarksFile opens its own file and reduces the bookmarks to names and
 * column texts. Writing runs through writeBookmarks, either into the caller's writer or, by way of
 * exportBookmarksFile, into a new document.
 */
#include <model/bookmark.h>

#include <model/propertytype.h>

#include <basic/identifiers.h>
#include <basic/serializable.h>

#include <basic/filenumbers.h>

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace model {

namespace {

const QString listElement = QStringLiteral("cBookmarkList");
const QString bookmarkElement = QStringLiteral("cBookmark");
const QString columnElement = QStringLiteral("col");
const QString idAttribute = QStringLiteral("ID");
const QString nameAttribute = QStringLiteral("name");
const QString typeAttribute = QStringLiteral("bkmType");
const QString valueAttribute = QStringLiteral("v");
const QString filterElement = QStringLiteral("filter");
const QString propertyNameAttribute = QStringLiteral("pName");
const QString dataTypeAttribute = QStringLiteral("pDatatype");
const QString patternAttribute = QStringLiteral("pattern");

// One "cBookmark", the reader standing on its start tag; reads on to its end tag.
TableColumnsBookmark readBookmark(QXmlStreamReader& reader, bool convertColumns)
{
    // The attributes belong to the start tag and are gone after the next readNext, so they are
    // taken before the loop.
    const QXmlStreamAttributes attributes = reader.attributes();
    QString id = attributes.value(idAttribute).toString();
    // The identifier has no setter, so a missing one must be made up before the bookmark is built.
    if (id.isEmpty())
        id = basic::createId();
    int type = basic::plainInteger(attributes.value(typeAttribute));
    // KindAll is a filter value, not a kind to store: a bookmark left at 0 would match neither
    // KindUser nor KindGlobal in writeBookmarks, so 0 becomes 2.
    if (type == ITypedBookmark::KindAll)
        type = ITypedBookmark::KindGlobal;
    TableColumnsBookmark bookmark(id, attributes.value(nameAttribute).toString(), type);

    while (!reader.atEnd()) {
        reader.readNext();
        // An empty element also yields an end tag, so a bookmark without columns stops here with
        // an empty list. On malformed input atEnd turns true instead, and the loop stops without
        // having reached this tag.
        if (reader.isEndElement() && reader.name() == bookmarkElement)
            break;
        if (reader.isStartElement() && reader.name() == columnElement) {
            const QString text = reader.attributes().value(valueAttribute).toString();
            bookmark.addColumn(convertColumns ? columnKeyFromText(text) : text);
        }
    }
    return bookmark;
}

// Whether the reader stands on the end tag of a "cBookmark", which a damaged input never gave.
bool isBookmarkEnd(const QXmlStreamReader& reader)
{
    return reader.isEndElement() && reader.name() == bookmarkElement;
}

} // namespace

ITypedBookmark::ITypedBookmark(const QString& id, const QString& name, int type)
    : m_id(id)
    , m_name(name)
    , m_type(type)
{
}

ITypedBookmark::~ITypedBookmark() = default;

TableColumnsBookmark::TableColumnsBookmark(const QString& id, const QString& name, int type)
    : ITypedBookmark(id, name, type)
{
}

FilterBookmark::FilterBookmark(const QString& id, const QString& name, int type)
    : ITypedBookmark(id, name, type)
{
}

FilterBookmark::FilterBookmark(const QString& id)
    : ITypedBookmark(id, QString(), KindAll)
{
}

PropertyTypeBookmark::PropertyTypeBookmark(const QString& id, const QString& name, int type)
    : ITypedBookmark(id, name, type)
{
}

QString columnKeyFromText(const QString& text)
{
    if (text.contains(QLatin1String("##")))
        return text;
    // The last underscore separates, because a name may contain others: "Fire_Rating_xs:string"
    // splits at index 11 into "Fire_Rating" and "xs:string".
    const int separator = text.lastIndexOf(QLatin1Char('_'));
    if (separator < 0)
        return text;
    return PropertyTypeKey::makeKeyString(
        text.left(separator), stringToDataType(text.mid(separator + 1)));
}

int readBookmarks(QXmlStreamReader& reader, const QString& listElementName,
    QList<TableColumnsBookmark>& bookmarks)
{
    const QString endName = listElementName.isEmpty() ? listElement : listElementName;
    while (!reader.atEnd()) {
        reader.readNext();
        // qualifiedName includes a namespace prefix, so a caller whose list element has a prefix
        // must pass it too; bookmark elements are matched by local name.
        if (reader.isEndElement() && reader.qualifiedName() == endName)
            break;
        if (reader.isStartElement() && reader.name() == bookmarkElement) {
            const TableColumnsBookmark bookmark = readBookmark(reader, true);
            // After damage inside the bookmark the reader stands on no end tag, and the columns
            // read so far are dropped rather than passed on as a shorter bookmark.
            if (isBookmarkEnd(reader))
                bookmarks.append(bookmark);
        }
    }
    return reader.hasError() ? -2 : 1;
}

void writeFilterCondition(QXmlStreamWriter& writer, const Filter& filter)
{
    // The tag stays open for attributes until the writer gets its next element or text, so the
    // three attributes must follow directly.
    writer.writeEmptyElement(filterElement);
    writer.writeAttribute(propertyNameAttribute, basic::xmlSafeText(filter.getKey().getName()));
    writer.writeAttribute(dataTypeAttribute, dataTypeToString(filter.getKey().getDataType()));
    writer.writeAttribute(patternAttribute, basic::xmlSafeText(filter.getPattern()));
}

Filter readFilterCondition(const QXmlStreamAttributes& attributes)
{
    return Filter(attributes.value(patternAttribute).toString(),
        PropertyTypeKey(attributes.value(propertyNameAttribute).toString(),
            stringToDataType(attributes.value(dataTypeAttribute).toString())));
}

void writeBookmarks(
    QXmlStreamWriter& writer, const QList<TableColumnsBookmark>& bookmarks, int kindFilter)
{
    writer.writeStartElement(listElement);
    for (const TableColumnsBookmark& bookmark : bookmarks) {
        // With kindFilter 1 a bookmark of kind 2 is skipped; when nothing matches, the list
        // element is still written, empty.
        if (kindFilter != ITypedBookmark::KindAll && bookmark.getType() != kindFilter)
            continue;
        writer.writeStartElement(bookmarkElement);
        writer.writeAttribute(idAttribute, basic::xmlSafeText(bookmark.getID()));
        writer.writeAttribute(nameAttribute, basic::xmlSafeText(bookmark.getName()));
        writer.writeAttribute(typeAttribute, QString::number(bookmark.getType()));
        for (const QString& column : bookmark.getColumns()) {
            writer.writeEmptyElement(columnElement);
            writer.writeAttribute(valueAttribute, basic::xmlSafeText(column));
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void exportBookmarksFile(const QList<TableColumnsBookmark>& bookmarks, const QString& fileName,
    int& status, int kindFilter)
{
    status = basic::writeXmlDocumentFile(fileName, QStringLiteral("bookmarks"),
                 [&](QXmlStreamWriter& writer) { writeBookmarks(writer, bookmarks, kindFilter); })
        ? 1
        : -1;
}

void exportBookmarks(
    const QList<TableColumnsBookmark>& bookmarks, const QString& fileName, int& status)
{
    status = 0;
    exportBookmarksFile(bookmarks, fileName, status, ITypedBookmark::KindAll);
}

QMap<QString, QStringList> readBookmarksFile(const QString& fileName, int& status)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        status = -1;
        return {};
    }
    QXmlStreamReader reader(&file);
    QMap<QString, QStringList> bookmarks;
    bool inList = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == listElement) {
            inList = true;
        } else if (reader.isEndElement() && reader.name() == listElement) {
            inList = false;
        } else if (inList && reader.isStartElement() && reader.name() == bookmarkElement) {
            // Column texts stay as the file has them: unlike in readBookmarks, an older
            // "name_type" text is not converted here.
            const TableColumnsBookmark bookmark = readBookmark(reader, false);
            if (isBookmarkEnd(reader))
                bookmarks.insert(bookmark.getName(), bookmark.getColumns());
        }
    }
    // An empty file is a premature end of the document for the reader and gives -2 as well, with
    // an empty map.
    status = reader.hasError() ? -2 : 1;
    return bookmarks;
}

} // namespace model
