#pragma once

#include <model/filter.h>
#include <model/propertytype.h>

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class QXmlStreamAttributes;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {

// The base of the saved view settings (column, filter and property-type bookmarks): an
// identifier, a name shown to the user and a kind.
class ITypedBookmark
{
public:
    enum Kind {
        // Stands for every kind where a kind filter is asked for.
        KindAll = 0,
        // The user's own, kept in the user's configuration files of the project.
        KindUser = 1,
        // Shared, kept in the project's bookmark file of the domain.
        KindGlobal = 2
    };

    ITypedBookmark(const QString& id, const QString& name, int type);
    ITypedBookmark(const ITypedBookmark& other) = default;
    ITypedBookmark& operator=(const ITypedBookmark& other) = default;
    virtual ~ITypedBookmark();

    const QString& getID() const { return m_id; }
    const QString& getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }

private:
    QString m_id;
    QString m_name;
    int m_type = KindAll;
};

// The visible columns of a hierarchy table as key texts ("Height##xs:double"), in display order.
class TableColumnsBookmark : public ITypedBookmark
{
public:
    TableColumnsBookmark(const QString& id, const QString& name, int type);

    const QStringList& getColumns() const { return m_columns; }
    void setColumns(const QStringList& columns) { m_columns = columns; }
    void addColumn(const QString& keyText) { m_columns.append(keyText); }

private:
    QStringList m_columns;
};

// A saved filter list of a domain project: the filters in the order they were applied.
class FilterBookmark : public ITypedBookmark
{
public:
    FilterBookmark(const QString& id, const QString& name, int type);
    // An empty name and KindAll.
    explicit FilterBookmark(const QString& id);

    const QList<Filter>& getFilters() const { return m_filters; }
    void setFilters(const QList<Filter>& filters) { m_filters = filters; }
    void addFilter(const Filter& filter) { m_filters.append(filter); }

private:
    QList<Filter> m_filters;
};

// Property types per domain bit.
using KeysPerDomain = QMap<int, QSet<PropertyTypeKey>>;

// Which property types are switched off, per domain bit. A type the bookmark does not name is
// active when the bookmark is applied, also one that appeared after the bookmark was made.
class PropertyTypeBookmark : public ITypedBookmark
{
public:
    PropertyTypeBookmark(const QString& id, const QString& name, int type);

    const KeysPerDomain& getInactiveKeys() const { return m_inactive; }
    void setInactiveKeys(const KeysPerDomain& keys) { m_inactive = keys; }
    // Replaces an earlier set of the same domain bits.
    void setInactiveKeys(int domainMask, const QSet<PropertyTypeKey>& keys)
    {
        m_inactive.insert(domainMask, keys);
    }

private:
    KeysPerDomain m_inactive;
};

// One condition of a filter bookmark as the element "filter": property name ("pName"),
// datatype ("pDatatype") and pattern ("pattern"), the texts made safe for XML.
void writeFilterCondition(QXmlStreamWriter& writer, const Filter& filter);
// The condition of a "filter" element's attributes, inherited values counting.
Filter readFilterCondition(const QXmlStreamAttributes& attributes);

// A column text of a file: a key text as it is, an older "name_type" text turned into the key
// text of the name before its last "_" and the datatype after it. A text with neither "##" nor
// "_" stays as it is.
QString columnKeyFromText(const QString& text);

// Reads the "cBookmark" elements of a column bookmark list, the reader standing on the list or
// on an element that holds it, up to the end element listElementName (empty: "cBookmarkList")
// or the end of the input. Bookmarks without "ID" get a new identifier, those without a kind
// (or kind 0) are global; older column texts are converted. Appends the bookmarks in file order
// and answers 1, or -2 for XML that is malformed or cut short: the bookmarks whole before the
// damage are appended all the same.
int readBookmarks(QXmlStreamReader& reader, const QString& listElementName,
    QList<TableColumnsBookmark>& bookmarks);
// Writes one "cBookmarkList" with the bookmarks of the kind, in list order (every bookmark for
// KindAll).
void writeBookmarks(
    QXmlStreamWriter& writer, const QList<TableColumnsBookmark>& bookmarks, int kindFilter);

// Writes the bookmark exchange file ("bookmarks" holding one "cBookmarkList") with the
// bookmarks of the kind. The file is replaced only when written whole. Status 1 written, -1
// the file cannot be written (an existing file stays as it was).
void exportBookmarksFile(const QList<TableColumnsBookmark>& bookmarks, const QString& fileName,
    int& status, int kindFilter);
// The same for every kind.
void exportBookmarks(
    const QList<TableColumnsBookmark>& bookmarks, const QString& fileName, int& status);
// The bookmarks of an exchange file as name to column texts; a later bookmark replaces an
// earlier one of the same name, identifiers and kinds are not kept. Status 1 read, -1 the file
// cannot be opened, -2 the XML is malformed or cut short: then the bookmarks whole before the
// damage are answered.
QMap<QString, QStringList> readBookmarksFile(const QString& fileName, int& status);

} // namespace model
