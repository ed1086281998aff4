#pragma once

#include <model/bookmark.h>
#include <model/uniquenames.h>

#include <basic/tablemodel.h>

#include <QList>
#include <QString>
#include <QStringList>

class QXmlStreamWriter;

namespace model {

class PropertyTypeModel_Model;
class TableColumnsModel;

// The common part of the bookmark tables: an owned list of bookmarks in row order, one "Name"
// column with the bookmark's name and the icon of its kind, and unique names.
class BookmarkListModel : public basic::TableModel
{
    Q_OBJECT

public:
    ~BookmarkListModel() override;

    int bookmarkCount() const { return m_bookmarks.size(); }
    // The row of the first bookmark of the name, or -1.
    int indexOfBookmark(const QString& name) const;
    QStringList bookmarkNames() const;
    // The name when no bookmark has it, else the first free "name~(n)" from the first counter
    // (normally 2) on.
    QString makeUniqueBookmarkName(const QString& name) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override;
    // Empty: the text search finds no row.
    QString itemText(int i) const override;

protected:
    // Names that clash are numbered from firstCounter on.
    explicit BookmarkListModel(QObject* parent, int firstCounter = 2);

    ITypedBookmark* at(int row) const;
    ITypedBookmark* findBookmarkByName(const QString& name) const;
    // Takes the bookmark over and appends it inside one table update.
    void appendBookmark(ITypedBookmark* bookmark);
    // Takes the bookmark over and appends it; the caller updates the table.
    void takeBookmark(ITypedBookmark* bookmark);
    void renameBookmark(ITypedBookmark* bookmark, const QString& name);
    // Deletes the bookmark of the row inside one table update; false outside the list.
    bool removeBookmarkAt(int row);
    void deleteAllBookmarks();

    QList<ITypedBookmark*> m_bookmarks;

private:
    UniqueNames m_names;
};

// The bookmarks of a domain project's filter list. Names stay as they are given.
class FilterBookmarkModel : public BookmarkListModel
{
    Q_OBJECT

public:
    explicit FilterBookmarkModel(QObject* parent = nullptr);

    // Null outside the rows.
    FilterBookmark* bookmarkAt(int row) const;
    void addFilterBookmark(const QString& name, int kind, const QList<Filter>& filters);
    // Nothing for a row outside the list.
    void updateFilterBookmark(int row, const QString& name, int kind, const QList<Filter>& filters);
    // Resets the table also for a row outside the list.
    void removeFilterBookmark(int row);
    void clearFilterBookmarks();

    // The bookmarks of the kind (every bookmark for KindAll) as a filter bookmark file, written
    // whole. Status 1 written, -1 the file cannot be written (an existing file stays).
    void writeFile(int& status, const QString& path, int kindFilter) const;
    // Appends the bookmarks of a filter bookmark file, each with a new identifier and its
    // filters enabled. Status 1 read, -1 the file cannot be opened or ends inside a bookmark,
    // -2 malformed XML. A damaged file gives the bookmarks whole before the damage and is marked
    // unread, so that no save writes over it.
    void readFile(const QString& path, int& status);

    // Editable for the panel, which renames through updateFilterBookmark.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The name.
    QString itemText(int i) const override;
};

// The column bookmarks of one column table, which they act on.
class TableBookmarkModel : public BookmarkListModel
{
    Q_OBJECT

public:
    explicit TableBookmarkModel(TableColumnsModel* owner, QObject* parent = nullptr);

    TableColumnsBookmark* bookmarkAt(int row) const;
    TableColumnsBookmark* findByName(const QString& name) const;
    // Copies, in row order, for the list functions of the bookmark files.
    QList<TableColumnsBookmark> getBookmarks() const;
    // A bookmark of the visible columns in display order; null when the name is empty or taken.
    TableColumnsBookmark* createBookmark(const QString& name, int kind);
    // Replaces the columns with the visible ones; kind 0 keeps the kind.
    bool updateBookmark(const QString& name, int kind);
    bool removeBookmark(const QString& name);
    // Takes the bookmark over under a unique name.
    void addBookmark(TableColumnsBookmark* bookmark);
    void addBookmarkFromKeys(const QString& name, int kind, const QStringList& keyTexts);

    // The column names of a bookmark's keys as its tool tip.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    virtual void clear();
    // Shows exactly the bookmark's columns of active types, in its order.
    virtual bool activateBookmark(const QString& name);

signals:
    void bookmarkActivated(const QString& name);
    void bookmarkUpdated(const QString& name);

private:
    TableColumnsModel* m_owner;
};

// The property type bookmarks of the property type tree, which they act on.
class PropertyTypeBookmarkModel : public BookmarkListModel
{
    Q_OBJECT

public:
    explicit PropertyTypeBookmarkModel(PropertyTypeModel_Model* owner, QObject* parent = nullptr);

    PropertyTypeBookmark* bookmarkAt(int row) const;
    PropertyTypeBookmark* findByName(const QString& name) const;
    PropertyTypeBookmark* findById(const QString& id) const;
    // A bookmark of the tree's inactive types; null when the name is empty or taken. An empty
    // identifier gets a new one.
    PropertyTypeBookmark* createBookmark(const QString& name, int kind, const QString& id);
    // Takes the bookmark over under a unique name.
    void addBookmark(PropertyTypeBookmark* bookmark);
    bool removeBookmarkById(const QString& id);

    // The inactive types of the named bookmark with status 1; -1 and nothing without one.
    KeysPerDomain getBookmarkKeysByName(const QString& name, int& status) const;
    // Per domain of the tree, the types the bookmark leaves active; status 1.
    KeysPerDomain getActiveKeysOfBookmark(const PropertyTypeBookmark* bookmark, int& status) const;
    // The same for the bookmark of the identifier; -1 and nothing without one.
    KeysPerDomain getActiveKeysById(const QString& id, int& status) const;
    // One "bkm" element per bookmark of the kind (every bookmark for KindAll), in list order:
    // its inactive lists, then the complement as active lists.
    void writeBookmarks(QXmlStreamWriter& writer, int kindFilter) const;

    virtual void clear();
    // Every type of every domain active, then the bookmark's types inactive.
    virtual bool activateBookmark(const QString& name);
    virtual bool activateBookmarkById(const QString& id);

signals:
    // For the listeners of the bookmark panels; nothing here emits it.
    void bookmarkActivated(const QString& name);

private:
    bool activate(const PropertyTypeBookmark* bookmark);

    PropertyTypeModel_Model* m_owner;
};

} // namespace model
