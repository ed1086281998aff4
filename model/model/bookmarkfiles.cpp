/*
 * Moves bookmarks and visible columns between the view models and their XML forms. For column
 * bookmarks the functions are thin adapters over the list functions of bookmark.h, and what they
 * read enters the model inside one beginUpdate and endUpdate pair. Visible columns and
 * property-type bookmarks are parsed here, collected first and applied only when the XML had no
 * error. A property-type file that fails to parse is marked as unread, and
 * writePropertyTypeBookmarkFile leaves a file alone while it counts as unread.
 */
#include "bookmarkfiles.h"

#include "bookmarkmodels.h"
#include "domainmask.h"
#include "projectfilereads.h"
#include "tablecolumnsmodel.h"
#include "unreadfiles.h"

#include <basic/identifiers.h>
#include <basic/serializable.h>

#include <basic/filenumbers.h>

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

namespace model {

namespace {

const QString visibleColumnsElement = QStringLiteral("visibleColumns");
const QString columnElement = QStringLiteral("col");
const QString valueAttribute = QStringLiteral("v");

const QString propertyTypeRootElement = QStringLiteral("proptypeBkm");
const QString bookmarkListElement = QStringLiteral("bkmList");
const QString bookmarkElement = QStringLiteral("bkm");
const QString typeListElement = QStringLiteral("ptlist");
const QString typeElement = QStringLiteral("pt");

// A "pt" text: a key text, or a text that does not parse kept whole with no datatype.
PropertyTypeKey keyFromText(const QString& text)
{
    if (!text.contains(QLatin1String("##")))
        return PropertyTypeKey(text, DataTypeUndefined);
    return PropertyTypeKey::fromString(text);
}

// The "ptlist" the reader stands on, read to its end.
QSet<PropertyTypeKey> readTypeList(QXmlStreamReader& reader)
{
    QSet<PropertyTypeKey> keys;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == typeListElement)
            break;
        // readElementText moves on to the end tag of the type; a child element inside it raises a
        // reader error, which fails the whole file in readPropertyTypeBookmarkFile. Repeated types
        // collapse in the set.
        if (reader.isStartElement() && reader.name() == typeElement)
            keys.insert(keyFromText(reader.readElementText()));
    }
    return keys;
}

} // namespace

int readBookmarks(TableBookmarkModel& model, QXmlStreamReader& reader, bool clearFirst,
    const QString& listElementName)
{
    QList<TableColumnsBookmark> read;
    // The list is parsed before the model is touched. With status -2 the bookmarks whole before
    // the damage are still added, and clearFirst still empties the model.
    const int status = readBookmarks(reader, listElementName, read);
    if (clearFirst)
        model.clear();
    model.beginUpdate();
    for (const TableColumnsBookmark& bookmark : qAsConst(read))
        model.addBookmark(new TableColumnsBookmark(bookmark));
    model.endUpdate();
    return status;
}

void writeBookmarks(const TableBookmarkModel& model, QXmlStreamWriter& writer, int kindFilter)
{
    writeBookmarks(writer, model.getBookmarks(), kindFilter);
}

void exportBookmarksFile(
    const TableBookmarkModel& model, const QString& fileName, int& status, int kindFilter)
{
    exportBookmarksFile(model.getBookmarks(), fileName, status, kindFilter);
}

void exportBookmarks(const TableBookmarkModel& model, const QString& fileName, int& status)
{
    exportBookmarks(model.getBookmarks(), fileName, status);
}

void importBookmarks(TableBookmarkModel& model, const QString& fileName, int& status)
{
    status = 0;
    if (!QFile::exists(fileName)) {
        status = -1;
        return;
    }
    // The map is ordered by name, so bookmarks are added in name order, not file order, and each
    // gets KindUser whatever kind the file gave it.
    const QMap<QString, QStringList> bookmarks = readBookmarksFile(fileName, status);
    model.beginUpdate();
    for (auto it = bookmarks.cbegin(); it != bookmarks.cend(); ++it)
        model.addBookmarkFromKeys(it.key(), ITypedBookmark::KindUser, it.value());
    model.endUpdate();
}

void writeVisibleColumns(const TableColumnsVisibleModel& model, QXmlStreamWriter& writer)
{
    writer.writeStartElement(visibleColumnsElement);
    for (const QString& text : model.getVisibleKeyTexts()) {
        writer.writeEmptyElement(columnElement);
        writer.writeAttribute(valueAttribute, basic::xmlSafeText(text));
    }
    writer.writeEndElement();
}

int readVisibleColumns(TableColumnsModel& table, QXmlStreamReader& reader, const QString& endName)
{
    QStringList texts;
    while (!reader.atEnd()) {
        reader.readNext();
        // Without a match for endName the loop runs on to the end of the input and also collects
        // "col" elements that come after the list.
        if (reader.isEndElement() && reader.qualifiedName() == endName)
            break;
        if (reader.isStartElement() && reader.name() == columnElement)
            texts.append(columnKeyFromText(reader.attributes().value(valueAttribute).toString()));
    }
    if (reader.hasError())
        return -2;
    table.beginUpdate();
    // Columns checked before but absent from the file would otherwise stay checked beside those it
    // names.
    table.uncheckAll();
    if (!texts.isEmpty())
        table.setChecked(texts, true);
    table.endUpdate();
    return 1;
}

basic::ErrorCode writePropertyTypeBookmarkFile(
    const PropertyTypeBookmarkModel& model, const QString& fileName, int type)
{
    // A file that could not be read whole stays as it is.
    if (isUnreadFile(fileName))
        return basic::ErrorCode(1, QString());
    const bool written = basic::writeXmlDocumentFile(
        fileName, propertyTypeRootElement, [&](QXmlStreamWriter& writer) {
            writer.writeStartElement(bookmarkListElement);
            model.writeBookmarks(writer, type);
            writer.writeEndElement();
        });
    return basic::ErrorCode(written ? 1 : -1, QString());
}

int readPropertyTypeBookmarkFile(PropertyTypeBookmarkModel& model, const QString& fileName)
{
    const ProjectFileContent content = readProjectFile(fileName);
    if (content.status == 0 || content.status == -1)
        return -1;
    QXmlStreamReader reader(content.data);
    // Bookmarks wait here under unique_ptr, so the early return for damaged XML frees them.
    std::vector<std::unique_ptr<PropertyTypeBookmark>> read;
    std::unique_ptr<PropertyTypeBookmark> current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == bookmarkElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            QString id = attributes.value(QStringLiteral("ID")).toString();
            if (id.isEmpty())
                id = basic::createGuid();
            const QString typeText = attributes.value(QStringLiteral("type")).toString();
            // A set current marks an open bookmark, which the two branches below require. A
            // missing type means global, while a given one is taken as its number.
            current = std::make_unique<PropertyTypeBookmark>(id,
                attributes.value(QStringLiteral("name")).toString(),
                typeText.isEmpty() ? ITypedBookmark::KindGlobal : basic::plainInteger(typeText));
        } else if (current && reader.isStartElement() && reader.name() == typeListElement) {
            // Taken before readTypeList, which moves the reader on and leaves these attributes
            // behind.
            const QXmlStreamAttributes attributes = reader.attributes();
            const int mask
                = domainsFromString(attributes.value(QStringLiteral("domain")).toString());
            const bool inactive
                = attributes.value(QStringLiteral("state")) == QLatin1String("inactive");
            // Read even when the state is not "inactive", so that the reader gets past the list;
            // such keys are then dropped, since types the bookmark does not name count as active.
            // A second inactive list with the same mask replaces the first.
            const QSet<PropertyTypeKey> keys = readTypeList(reader);
            if (inactive)
                current->setInactiveKeys(mask, keys);
        } else if (current && reader.isEndElement() && reader.name() == bookmarkElement) {
            // The move leaves current null, so a type list between two bookmarks is ignored until
            // the next bookmark starts.
            read.push_back(std::move(current));
        }
    }
    // A file that stops part-way leaves the model as it was, and is kept from the next save.
    if (reader.hasError()) {
        markUnreadFile(fileName);
        return -2;
    }
    model.beginUpdate();
    // release hands each object to the model as a raw pointer; the vector is left with null
    // entries, whose destruction deletes nothing.
    for (std::unique_ptr<PropertyTypeBookmark>& bookmark : read)
        model.addBookmark(bookmark.release());
    model.endUpdate();
    return 1;
}

} // namespace model
