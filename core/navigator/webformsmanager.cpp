/*
 * Keeps the form addresses that a project offers and decides which one opens first. Bookmarks are
 * held sorted by address, and setBookmark() is the one place that adds to them, so they are also
 * written in that order. The home form is stored as an address or as the marker "local", which
 * resolveHomeForm() turns into a path at the time of asking. setHomeForm() accepts only forms it
 * already knows, so the directory and the sources must be set before fromVariantMap() runs, and
 * that method loads the bookmarks before the home form.
 */
#include "webformsmanager.h"

#include <QFileInfo>

#include <algorithm>

namespace velmarCore {

namespace {

// These keys are part of the stored format; with one renamed, the matching entry of existing files
// would no longer be found.
const QString KeyRoot = QStringLiteral("webFormsConfig");
const QString KeyHome = QStringLiteral("home");
const QString KeyBookmarks = QStringLiteral("projectBookmarkList");
const QString KeyUrl = QStringLiteral("url");
const QString KeyName = QStringLiteral("name");
const QString Local = QStringLiteral("local");
// Begins with a slash because it is appended to the project directory without a separator.
const QString LocalFormPath = QStringLiteral("/DbInputForm.html");

// The entries of the bookmark list: a list, or in the file's form a single entry under its
// item name, or nothing.
QVariantList bookmarkEntries(const QVariant& value)
{
    if (value.type() == QVariant::List)
        return value.toList();
    // A missing value turns into an empty map here, so the item is invalid and the result is an
    // empty list.
    const QVariant item = value.toMap().value(QStringLiteral("projectBookmark"));
    if (item.type() == QVariant::List)
        return item.toList();
    return item.isValid() ? QVariantList {item} : QVariantList();
}

} // namespace

// Only the last suffix is cut: "/work/a.b.xyz" gives "/work/a.b.global/cfgWebForms.xml".
QString WebFormsManager::configFile(const QString& projectFileName)
{
    const QFileInfo info(projectFileName);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral(".global/cfgWebForms.xml");
}

void WebFormsManager::clearProjectBookmarks()
{
    // Has to come before the list is emptied, because isBookmark() searches that list.
    if (isBookmark(m_home))
        m_home.clear();
    m_bookmarks.clear();
}

QString WebFormsManager::localForm() const
{
    return m_projectDirectory + LocalFormPath;
}

// With an empty directory the path would be "/DbInputForm.html" in the root of the file system,
// hence the first test.
bool WebFormsManager::hasLocalForm() const
{
    return !m_projectDirectory.isEmpty() && QFileInfo::exists(localForm());
}

void WebFormsManager::setBookmark(const QString& url, const QString& name)
{
    if (url.isEmpty() || name.isEmpty())
        return;
    // Finds the first bookmark whose address is not smaller than url, which is either the same
    // address or the place to insert. With "a" and "c" held, "b" gets the place of "c" and lands
    // between them.
    const auto place = std::lower_bound(m_bookmarks.begin(), m_bookmarks.end(), url,
        [](const Bookmark& bookmark, const QString& address) { return bookmark.url < address; });
    if (place != m_bookmarks.end() && place->url == url)
        place->name = name;
    else
        m_bookmarks.insert(place, {url, name});
}

QString WebFormsManager::bookmarkName(const QString& url) const
{
    for (const Bookmark& bookmark : m_bookmarks)
        if (bookmark.url == url)
            return bookmark.name;
    return QString();
}

// Nothing is merged, so an address that is both a bookmark and a source counts twice. Two
// bookmarks, an existing local form and three sources give 6.
int WebFormsManager::sourceCount() const
{
    return m_bookmarks.size() + (hasLocalForm() ? 1 : 0) + m_sources.size();
}

bool WebFormsManager::removeBookmark(const QString& url)
{
    const auto end = std::remove_if(m_bookmarks.begin(), m_bookmarks.end(),
        [&url](const Bookmark& bookmark) { return bookmark.url == url; });
    if (end == m_bookmarks.end())
        return false;
    m_bookmarks.erase(end, m_bookmarks.end());
    if (m_home == url)
        m_home.clear();
    return true;
}

QVariantMap WebFormsManager::getLocations() const
{
    QVariantMap map = toVariantMap({KeyHome});
    map.insert(QStringLiteral("default"), hasLocalForm() ? localForm() : QString());
    map.insert(QStringLiteral("globalList"), m_sources);
    return map;
}

bool WebFormsManager::isBookmark(const QString& url) const
{
    return std::any_of(m_bookmarks.begin(), m_bookmarks.end(),
        [&url](const Bookmark& bookmark) { return bookmark.url == url; });
}

void WebFormsManager::setHomeForm(const QString& form)
{
    // The test on the ending also accepts a file URL of the local form, since such a URL ends with
    // the same path.
    if (form.compare(Local, Qt::CaseInsensitive) == 0
        || (!form.isEmpty() && form.endsWith(localForm())))
        m_home = Local;
    else if (isBookmark(form) || m_sources.contains(form))
        m_home = form;
    else
        m_home.clear();
    // Runs even when the home form is the same as before or was just cleared.
    if (m_observer)
        m_observer();
}

QString WebFormsManager::resolveHomeForm() const
{
    const bool hasLocal = hasLocalForm();
    if (m_home.isEmpty()) {
        if (!m_sources.isEmpty())
            return m_sources.first();
        if (hasLocal)
            return localForm();
        return m_bookmarks.isEmpty() ? QString() : m_bookmarks.first().url;
    }
    // When the local file is gone the result is empty; there is no fallback to a source or
    // bookmark, unlike the case without a home form.
    if (m_home == Local)
        return hasLocal ? localForm() : QString();
    return m_home;
}

QVariantMap WebFormsManager::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    if (!excludeKeys.contains(KeyHome))
        map.insert(KeyHome, m_home);
    if (!excludeKeys.contains(KeyBookmarks)) {
        QVariantList bookmarks;
        for (const Bookmark& bookmark : m_bookmarks)
            bookmarks.append(QVariantMap {{KeyUrl, bookmark.url}, {KeyName, bookmark.name}});
        map.insert(KeyBookmarks, bookmarks);
    }
    return map;
}

bool WebFormsManager::fromVariantMap(const QVariantMap& given)
{
    // The file's form stands under its root element.
    const QVariantMap map = given.contains(KeyRoot) ? given.value(KeyRoot).toMap() : given;

    bool read = false;
    const QVariantList entries = bookmarkEntries(map.value(KeyBookmarks));
    // An empty or missing list leaves the present bookmarks in place, so those of an earlier
    // project go away through clearProjectBookmarks(), not through loading.
    if (!entries.isEmpty()) {
        m_bookmarks.clear();
        for (const QVariant& entry : entries) {
            const QVariantMap fields = entry.toMap();
            setBookmark(fields.value(KeyUrl).toString(), fields.value(KeyName).toString());
        }
        read = true;
    }
    // Tests for the key, not for a text, so an empty "home" entry clears the stored home form.
    if (map.contains(KeyHome)) {
        setHomeForm(map.value(KeyHome).toString());
        read = true;
    }
    return read;
}

} // namespace velmarCore
