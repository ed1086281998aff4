/*
 * Keeps named, owned bookmarks in tables and applies them to filters, column tables or the
 * property type tree. The common base holds the pointers and, beside them, a register of the names
 * in use; adding, renaming and removing must change both together. The filter model reads and
 * writes its own files, while the two others capture the current state of their owner when a
 * bookmark is created and push it back when one is activated. Table changes run between
 * beginUpdate and endUpdate or a pair of layout signals, so a new bookmark should be filled before
 * it is appended.
 */
#include "bookmarkmodels.h"

#include "domainmask.h"
#include "projectfilereads.h"
#include "propertytypemodel.h"
#include "propertytypetree.h"
#include "resourceicons.h"
#include "tablecolumnsmodel.h"
#include "unreadfiles.h"

#include <basic/identifiers.h>
#include <basic/serializable.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace model {

namespace {

// Named explicitly because the header label is looked up through QCoreApplication::translate,
// which takes the context as an argument; translations are found under exactly this text.
const char* const TranslationContext = "model::BookmarkListModel";

// readFile looks for the bookmark and filter names and the two attributes, so changing one of them
// makes existing files read as empty or incomplete. The root name is written but not checked on
// reading.
const QString filterListElement = QStringLiteral("filterlist");
const QString filterBookmarkElement = QStringLiteral("filterBM");
const QString filterElement = QStringLiteral("filter");
const QString nameAttribute = QStringLiteral("name");
const QString kindAttribute = QStringLiteral("bkmType");

const QString propertyTypeBookmarkElement = QStringLiteral("bkm");
const QString propertyTypeListElement = QStringLiteral("ptlist");
const QString propertyTypeElement = QStringLiteral("pt");
const QString idAttribute = QStringLiteral("ID");
const QString typeAttribute = QStringLiteral("type");
const QString domainAttribute = QStringLiteral("domain");
const QString stateAttribute = QStringLiteral("state");

// A QSet has no fixed order, so the texts are sorted to give the same set the same output on each
// save.
QStringList sortedKeyTexts(const QSet<PropertyTypeKey>& keys)
{
    QStringList texts;
    for (const PropertyTypeKey& key : keys)
        texts.append(key.toString());
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Writes one list element per domain with the given state on it. A domain with an empty set still
// gets its element, just without entries.
void writeKeyLists(QXmlStreamWriter& writer, const KeysPerDomain& lists, const QString& state)
{
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        writer.writeStartElement(propertyTypeListElement);
        writer.writeAttribute(domainAttribute, domainsToString(it.key()));
        writer.writeAttribute(stateAttribute, state);
        for (const QString& text : sortedKeyTexts(it.value()))
            writer.writeTextElement(propertyTypeElement, basic::xmlSafeText(text));
        writer.writeEndElement();
    }
}

} // namespace

// --- BookmarkListModel -------------------------------------------------------------------------

BookmarkListModel::BookmarkListModel(QObject* parent, int firstCounter)
    : basic::TableModel(parent)
    , m_names(firstCounter)
{
}

// The model owns its bookmarks, so pointers handed out by the find, at and create methods end with
// it.
BookmarkListModel::~BookmarkListModel()
{
    qDeleteAll(m_bookmarks);
}

// Compares names exactly, case included. Where names repeat, as the filter bookmarks allow, the
// lowest row wins.
int BookmarkListModel::indexOfBookmark(const QString& name) const
{
    for (int i = 0; i < m_bookmarks.size(); ++i) {
        if (m_bookmarks.at(i)->getName() == name)
            return i;
    }
    return -1;
}

QStringList BookmarkListModel::bookmarkNames() const
{
    QStringList names;
    for (const ITypedBookmark* bookmark : m_bookmarks)
        names.append(bookmark->getName());
    return names;
}

// Asks the register of names, not the list, so the answer is right only while both agree. The name
// is not reserved: it counts as used once the bookmark has been taken over.
QString BookmarkListModel::makeUniqueBookmarkName(const QString& name) const
{
    return m_names.makeUnique(name);
}

QVariant BookmarkListModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the cached count and again by at(), so a row the table still
    // counts but the list no longer has gives an empty value instead of a read past the end.
    const ITypedBookmark* bookmark
        = index.isValid() && index.column() == 0 && index.row() < cachedRowCount() ? at(index.row())
                                                                                   : nullptr;
    if (!bookmark)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return bookmark->getName();
    // A kind other than user or global falls through to the empty value and shows no icon.
    if (role == Qt::DecorationRole) {
        if (bookmark->getType() == ITypedBookmark::KindUser)
            return resourceIcon(icons::user);
        if (bookmark->getType() == ITypedBookmark::KindGlobal)
            return resourceIcon(icons::users);
    }
    return QVariant();
}

const QStringList& BookmarkListModel::headerLabels() const
{
    // Built on the first call and kept, so a translator has to be installed before then to have an
    // effect on the label.
    static const QStringList labels {QCoreApplication::translate(TranslationContext, "Name")};
    return labels;
}

// Rows outside the list are ignored. The register of names needs no change, since the same names
// stay in use.
void BookmarkListModel::swapItems(int i, int j)
{
    if (i >= 0 && j >= 0 && i < m_bookmarks.size() && j < m_bookmarks.size())
        m_bookmarks.swapItemsAt(i, j);
}

int BookmarkListModel::itemCount() const
{
    return m_bookmarks.size();
}

QString BookmarkListModel::itemText(int) const
{
    return QString();
}

ITypedBookmark* BookmarkListModel::at(int row) const
{
    return row >= 0 && row < m_bookmarks.size() ? m_bookmarks.at(row) : nullptr;
}

// An unknown name gives row -1, which at() turns into null, so no separate check is needed.
ITypedBookmark* BookmarkListModel::findBookmarkByName(const QString& name) const
{
    return at(indexOfBookmark(name));
}

void BookmarkListModel::appendBookmark(ITypedBookmark* bookmark)
{
    beginUpdate();
    takeBookmark(bookmark);
    endUpdate();
}

// The one place where a bookmark enters the list. The pointer must not be null, and its name must
// be final, because the name is registered here as it stands and is not tested for clashes.
void BookmarkListModel::takeBookmark(ITypedBookmark* bookmark)
{
    m_bookmarks.append(bookmark);
    m_names.add(bookmark->getName());
}

void BookmarkListModel::renameBookmark(ITypedBookmark* bookmark, const QString& name)
{
    // The old name has to leave the register before setName, as getName gives the new one
    // afterwards and the old would stay taken for good.
    m_names.remove(bookmark->getName());
    bookmark->setName(name);
    m_names.add(name);
}

bool BookmarkListModel::removeBookmarkAt(int row)
{
    beginUpdate();
    // The row is tested inside the update, so beginUpdate and endUpdate stay paired on both
    // outcomes.
    const bool inside = row >= 0 && row < m_bookmarks.size();
    if (inside) {
        ITypedBookmark* bookmark = m_bookmarks.takeAt(row);
        // The name is read from the bookmark, so this must come before the delete.
        m_names.remove(bookmark->getName());
        delete bookmark;
    }
    endUpdate();
    return inside;
}

void BookmarkListModel::deleteAllBookmarks()
{
    beginUpdate();
    // Until the next line the list holds dangling pointers, so nothing may read it between the
    // two. The names are cleared as well, or later bookmarks would be numbered against deleted
    // ones.
    qDeleteAll(m_bookmarks);
    m_bookmarks.clear();
    m_names.clear();
    endUpdate();
}

// --- FilterBookmarkModel -----------------------------------------------------------------------

FilterBookmarkModel::FilterBookmarkModel(QObject* parent)
    : BookmarkListModel(parent)
{
}

// The cast holds because this model takes over nothing but FilterBookmark objects; a null from
// at() stays null.
FilterBookmark* FilterBookmarkModel::bookmarkAt(int row) const
{
    return static_cast<FilterBookmark*>(at(row));
}

void FilterBookmarkModel::addFilterBookmark(
    const QString& name, int kind, const QList<Filter>& filters)
{
    // The name is used as given, so two filter bookmarks may share one. The filters are set before
    // the append, so the table never shows a half-filled bookmark.
    auto* bookmark = new FilterBookmark(basic::createId(), name, kind);
    bookmark->setFilters(filters);
    appendBookmark(bookmark);
}

void FilterBookmarkModel::updateFilterBookmark(
    int row, const QString& name, int kind, const QList<Filter>& filters)
{
    FilterBookmark* bookmark = bookmarkAt(row);
    // Returns before the first signal, since layoutAboutToBeChanged must be followed by
    // layoutChanged.
    if (!bookmark)
        return;
    emit layoutAboutToBeChanged();
    // Goes through renameBookmark instead of setName to keep the register of names in step with
    // the list.
    renameBookmark(bookmark, name);
    bookmark->setFilters(filters);
    bookmark->setType(kind);
    emit layoutChanged();
}

void FilterBookmarkModel::removeFilterBookmark(int row)
{
    removeBookmarkAt(row);
}

void FilterBookmarkModel::clearFilterBookmarks()
{
    deleteAllBookmarks();
}

void FilterBookmarkModel::writeFile(int& status, const QString& path, int kindFilter) const
{
    // Runs as a callback inside writeXmlDocumentFile, which is given the root element's name; the
    // content here is the user and date, then one element per bookmark of the wanted kind.
    const auto writeContent = [&](QXmlStreamWriter& writer) {
        basic::writeUserAndDate(writer);
        for (const ITypedBookmark* entry : m_bookmarks) {
            if (kindFilter != ITypedBookmark::KindAll && entry->getType() != kindFilter)
                continue;
            const auto* bookmark = static_cast<const FilterBookmark*>(entry);
            writer.writeStartElement(filterBookmarkElement);
            writer.writeAttribute(nameAttribute, basic::xmlSafeText(bookmark->getName()));
            writer.writeAttribute(kindAttribute, QString::number(bookmark->getType()));
            for (const Filter& filter : bookmark->getFilters())
                writeFilterCondition(writer, filter);
            writer.writeEndElement();
        }
    };
    // A file that could not be read whole stays as it is.
    if (isUnreadFile(path)) {
        status = 1;
        return;
    }
    status = basic::writeXmlDocumentFile(path, filterListElement, writeContent) ? 1 : -1;
}

// Collects the bookmarks in a local list first and hands them to the model in one update at the
// end, so the table changes once. They are appended to those already there; a caller that wants a
// replacement clears the model before.
void FilterBookmarkModel::readFile(const QString& path, int& status)
{
    const ProjectFileContent content = readProjectFile(path);
    if (content.status == 0 || content.status == -1) {
        status = -1;
        return;
    }
    status = 0;
    QXmlStreamReader reader(content.data);
    QList<FilterBookmark*> read;
    FilterBookmark* current = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        // A bookmark opens only while none is open, and filters count only inside an open one.
        // Other elements are passed over, so extra content does no harm.
        if (reader.isStartElement() && reader.name() == filterBookmarkElement && !current) {
            const QXmlStreamAttributes attributes = reader.attributes();
            current
                = new FilterBookmark(basic::createId(), attributes.value(nameAttribute).toString(),
                    basic::plainInteger(attributes.value(kindAttribute)));
        } else if (current && reader.isStartElement() && reader.name() == filterElement) {
            current->addFilter(readFilterCondition(reader.attributes()));
        } else if (current && reader.isEndElement() && reader.name() == filterBookmarkElement) {
            read.append(current);
            current = nullptr;
        }
    }
    status = 1;
    // The loop also ends at the first XML error, because atEnd() is then true. Without an error
    // each element was closed, so current is null here and nothing is left to delete.
    if (reader.hasError()) {
        // The file stays as it is; the bookmarks whole before the damage are used meanwhile. A
        // file cut short inside a bookmark counts as unreadable, any other fault as malformed.
        markUnreadFile(path);
        // With A and B whole and the file cut inside C, C is still open and the status is -1. Cut
        // after B's end element, no bookmark is open and the status is -2. A and B are added in
        // both cases.
        status
            = current && reader.error() == QXmlStreamReader::PrematureEndOfDocumentError ? -1 : -2;
        delete current;
    }
    // From here the model owns the bookmarks. takeBookmark is used because appendBookmark would
    // run a table update for each one.
    beginUpdate();
    for (FilterBookmark* bookmark : qAsConst(read))
        takeBookmark(bookmark);
    endUpdate();
}

Qt::ItemFlags FilterBookmarkModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags defaults = BookmarkListModel::flags(index);
    return index.isValid() ? defaults | Qt::ItemIsEditable : defaults;
}

// Gives the text search a name to match, where the base model answers with an empty text. A row
// outside the list gives an empty text too.
QString FilterBookmarkModel::itemText(int i) const
{
    const ITypedBookmark* bookmark = at(i);
    return bookmark ? bookmark->getName() : QString();
}

// --- TableBookmarkModel ------------------------------------------------------------------------

TableBookmarkModel::TableBookmarkModel(TableColumnsModel* owner, QObject* parent)
    : BookmarkListModel(parent)
    , m_owner(owner)
{
}

TableColumnsBookmark* TableBookmarkModel::bookmarkAt(int row) const
{
    return static_cast<TableColumnsBookmark*>(at(row));
}

TableColumnsBookmark* TableBookmarkModel::findByName(const QString& name) const
{
    return static_cast<TableColumnsBookmark*>(findBookmarkByName(name));
}

// Changes to the copies do not reach the model.
QList<TableColumnsBookmark> TableBookmarkModel::getBookmarks() const
{
    QList<TableColumnsBookmark> bookmarks;
    for (const ITypedBookmark* bookmark : m_bookmarks)
        bookmarks.append(*static_cast<const TableColumnsBookmark*>(bookmark));
    return bookmarks;
}

// Unlike addBookmark, this refuses a name in use instead of numbering it. The returned pointer
// still belongs to the model and ends when the bookmark is removed.
TableColumnsBookmark* TableBookmarkModel::createBookmark(const QString& name, int kind)
{
    if (name.isEmpty() || indexOfBookmark(name) >= 0)
        return nullptr;
    auto* bookmark = new TableColumnsBookmark(basic::createId(), name, kind);
    bookmark->setColumns(m_owner->getVisibleModel()->getVisibleKeyTexts());
    appendBookmark(bookmark);
    return bookmark;
}

// Changes the bookmark in place, so its row, name and identifier stay. An unknown name gives false
// without a signal.
bool TableBookmarkModel::updateBookmark(const QString& name, int kind)
{
    TableColumnsBookmark* bookmark = findByName(name);
    if (!bookmark)
        return false;
    bookmark->setColumns(m_owner->getVisibleModel()->getVisibleKeyTexts());
    if (kind != ITypedBookmark::KindAll)
        bookmark->setType(kind);
    emit bookmarkUpdated(name);
    return true;
}

bool TableBookmarkModel::removeBookmark(const QString& name)
{
    const int row = indexOfBookmark(name);
    // The row is tested first because removeBookmarkAt runs a table update even for a row outside
    // the list.
    return row >= 0 && removeBookmarkAt(row);
}

void TableBookmarkModel::addBookmark(TableColumnsBookmark* bookmark)
{
    // The unique name must be found before the append registers it, or the bookmark would clash
    // with itself. If "Plan" is taken, a second "Plan" becomes "Plan~(2)".
    bookmark->setName(makeUniqueBookmarkName(bookmark->getName()));
    appendBookmark(bookmark);
}

void TableBookmarkModel::addBookmarkFromKeys(
    const QString& name, int kind, const QStringList& keyTexts)
{
    auto* bookmark
        = new TableColumnsBookmark(basic::createId(), makeUniqueBookmarkName(name), kind);
    bookmark->setColumns(keyTexts);
    appendBookmark(bookmark);
}

QVariant TableBookmarkModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::ToolTipRole)
        return BookmarkListModel::data(index, role);
    const TableColumnsBookmark* bookmark
        = index.isValid() && index.column() == 0 && index.row() < cachedRowCount()
        ? bookmarkAt(index.row())
        : nullptr;
    if (!bookmark)
        return QVariant();
    // A key text starts with the column's name, and section() keeps what stands before the first
    // "##": "Width##5" gives "Width". A text without "##" is shown whole. Each column gets its own
    // line.
    QStringList names;
    for (const QString& text : bookmark->getColumns())
        names.append(text.section(QStringLiteral("##"), 0, 0));
    return names.join(QLatin1Char('\n'));
}

void TableBookmarkModel::clear()
{
    deleteAllBookmarks();
}

bool TableBookmarkModel::activateBookmark(const QString& name)
{
    const TableColumnsBookmark* bookmark = findByName(name);
    if (!bookmark)
        return false;
    // Unchecking first is what makes the result exactly the bookmark's columns; without it,
    // columns visible before would stay. The enclosing update joins both steps, and the signal
    // follows once they are finished.
    m_owner->beginUpdate();
    m_owner->uncheckAll();
    m_owner->setChecked(bookmark->getColumns(), true);
    m_owner->endUpdate();
    emit bookmarkActivated(name);
    return true;
}

// --- PropertyTypeBookmarkModel -----------------------------------------------------------------

PropertyTypeBookmarkModel::PropertyTypeBookmarkModel(
    PropertyTypeModel_Model* owner, QObject* parent)
    : BookmarkListModel(parent)
    , m_owner(owner)
{
}

PropertyTypeBookmark* PropertyTypeBookmarkModel::bookmarkAt(int row) const
{
    return static_cast<PropertyTypeBookmark*>(at(row));
}

PropertyTypeBookmark* PropertyTypeBookmarkModel::findByName(const QString& name) const
{
    return static_cast<PropertyTypeBookmark*>(findBookmarkByName(name));
}

// Identifiers are not checked for uniqueness on adding, so the first match in row order is taken.
PropertyTypeBookmark* PropertyTypeBookmarkModel::findById(const QString& id) const
{
    for (ITypedBookmark* bookmark : m_bookmarks) {
        if (bookmark->getID() == id)
            return static_cast<PropertyTypeBookmark*>(bookmark);
    }
    return nullptr;
}

PropertyTypeBookmark* PropertyTypeBookmarkModel::createBookmark(
    const QString& name, int kind, const QString& id)
{
    if (name.isEmpty() || indexOfBookmark(name) >= 0)
        return nullptr;
    // The state is captured as the inactive types, so a type that joins the tree later counts as
    // active for this bookmark.
    auto* bookmark = new PropertyTypeBookmark(id.isEmpty() ? basic::createGuid() : id, name, kind);
    bookmark->setInactiveKeys(m_owner->getInactiveKeysPerDomain());
    appendBookmark(bookmark);
    return bookmark;
}

void PropertyTypeBookmarkModel::addBookmark(PropertyTypeBookmark* bookmark)
{
    bookmark->setName(makeUniqueBookmarkName(bookmark->getName()));
    appendBookmark(bookmark);
}

bool PropertyTypeBookmarkModel::removeBookmarkById(const QString& id)
{
    // An unknown identifier gives null, which is never in the list, so indexOf answers -1 and no
    // table update runs.
    const int row = m_bookmarks.indexOf(findById(id));
    return row >= 0 && removeBookmarkAt(row);
}

KeysPerDomain PropertyTypeBookmarkModel::getBookmarkKeysByName(
    const QString& name, int& status) const
{
    const PropertyTypeBookmark* bookmark = findByName(name);
    status = bookmark ? 1 : -1;
    return bookmark ? bookmark->getInactiveKeys() : KeysPerDomain();
}

// Takes the tree's types per domain and leaves out those the bookmark lists: from {A, B, C} with B
// inactive come A and C. Each domain of the tree gets an entry, even an empty one, while domains
// known just to the bookmark are dropped. The bookmark must not be null.
KeysPerDomain PropertyTypeBookmarkModel::getActiveKeysOfBookmark(
    const PropertyTypeBookmark* bookmark, int& status) const
{
    KeysPerDomain active;
    const KeysPerDomain all = m_owner->getKeysPerDomain();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QSet<PropertyTypeKey> inactive = bookmark->getInactiveKeys().value(it.key());
        QSet<PropertyTypeKey> keys;
        for (const PropertyTypeKey& key : it.value()) {
            if (!inactive.contains(key))
                keys.insert(key);
        }
        active.insert(it.key(), keys);
    }
    status = 1;
    return active;
}

KeysPerDomain PropertyTypeBookmarkModel::getActiveKeysById(const QString& id, int& status) const
{
    const PropertyTypeBookmark* bookmark = findById(id);
    if (!bookmark) {
        status = -1;
        return KeysPerDomain();
    }
    return getActiveKeysOfBookmark(bookmark, status);
}

void PropertyTypeBookmarkModel::writeBookmarks(QXmlStreamWriter& writer, int kindFilter) const
{
    for (const ITypedBookmark* entry : m_bookmarks) {
        if (kindFilter != ITypedBookmark::KindAll && entry->getType() != kindFilter)
            continue;
        const auto* bookmark = static_cast<const PropertyTypeBookmark*>(entry);
        writer.writeStartElement(propertyTypeBookmarkElement);
        writer.writeAttribute(idAttribute, basic::xmlSafeText(bookmark->getID()));
        writer.writeAttribute(nameAttribute, basic::xmlSafeText(bookmark->getName()));
        writer.writeAttribute(typeAttribute, QString::number(bookmark->getType()));
        writeKeyLists(writer, bookmark->getInactiveKeys(), QStringLiteral("inactive"));
        // The status is needed for the call alone; with a bookmark at hand it is 1.
        int status = 0;
        writeKeyLists(writer, getActiveKeysOfBookmark(bookmark, status), QStringLiteral("active"));
        writer.writeEndElement();
    }
}

void PropertyTypeBookmarkModel::clear()
{
    deleteAllBookmarks();
}

bool PropertyTypeBookmarkModel::activateBookmark(const QString& name)
{
    return activate(findByName(name));
}

bool PropertyTypeBookmarkModel::activateBookmarkById(const QString& id)
{
    return activate(findById(id));
}

// Both public ways in end here, and null from a failed search gives false with the tree untouched.
bool PropertyTypeBookmarkModel::activate(const PropertyTypeBookmark* bookmark)
{
    if (!bookmark)
        return false;
    // One pass of each domain model over both steps: its column tables and listeners hear of
    // the bookmark once.
    const QList<PropertyTypeModel*> models = m_owner->getPropertyTypeModels();
    // The list is fetched once and used for both loops, so each model that had beginUpdate gets
    // its endUpdate.
    for (PropertyTypeModel* model : models)
        model->beginUpdate();
    // Must come before the next step: it brings back types that are inactive now but not in the
    // bookmark, and run second it would undo the bookmark.
    m_owner->setAllActive(true);
    m_owner->setActiveKeysPerDomain(bookmark->getInactiveKeys(), false);
    for (PropertyTypeModel* model : models)
        model->endUpdate();
    return true;
}

} // namespace model
