#include "webformsmanager.h"

#include <QFileInfo>

#include <algorithm>

namespace velmarCore {

namespace {

const QString KeyHome = QStringLiteral("home");
const QString KeyBookmarks = QStringLiteral("projectBookmarkList");
const QString KeyUrl = QStringLiteral("url");
const QString KeyName = QStringLiteral("name");
const QString Local = QStringLiteral("local");
const QString LocalFormPath = QStringLiteral("/DbInputForm.html");

// The entries of the bookmark list: a list, or in the file's form a single entry under its
// item name, or nothing.
QVariantList bookmarkEntries(const QVariant& value)
{
    if (value.type() == QVariant::List)
        return value.toList();
    const QVariant item = value.toMap().value(QStringLiteral("projectBookmark"));
    if (item.type() == QVariant::List)
        return item.toList();
    return item.isValid() ? QVariantList {item} : QVariantList();
}

} // namespace

QString WebFormsManager::configFile(const QString& projectFileName)
{
    const QFileInfo info(projectFileName);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral(".global/cfgWebForms.xml");
}

void WebFormsManager::addProjectBookmark(const QString& url, const QString& name)
{
    m_bookmarks.append({url, name});
}

QString WebFormsManager::localForm() const
{
    return m_projectDirectory + LocalFormPath;
}

bool WebFormsManager::hasLocalForm() const
{
    return !m_projectDirectory.isEmpty() && QFileInfo::exists(localForm());
}

void WebFormsManager::setBookmark(const QString& url, const QString& name)
{
    if (url.isEmpty() || name.isEmpty())
        return;
    for (Bookmark& bookmark : m_bookmarks)
        if (bookmark.url == url) {
            bookmark.name = name;
            return;
        }
    addProjectBookmark(url, name);
}

QString WebFormsManager::bookmarkName(const QString& url) const
{
    for (const Bookmark& bookmark : m_bookmarks)
        if (bookmark.url == url)
            return bookmark.name;
    return QString();
}

int WebFormsManager::sourceCount() const
{
    return m_bookmarks.size() + (hasLocalForm() ? 1 : 0) + m_sources.size();
}

void WebFormsManager::removeBookmark(const QString& url)
{
    m_bookmarks.erase(std::remove_if(m_bookmarks.begin(), m_bookmarks.end(),
                          [&url](const Bookmark& bookmark) { return bookmark.url == url; }),
        m_bookmarks.end());
}

bool WebFormsManager::isBookmark(const QString& url) const
{
    return std::any_of(m_bookmarks.begin(), m_bookmarks.end(),
        [&url](const Bookmark& bookmark) { return bookmark.url == url; });
}

void WebFormsManager::setHomeForm(const QString& form)
{
    if (form.compare(Local, Qt::CaseInsensitive) == 0
        || (!form.isEmpty() && form.endsWith(localForm())))
        m_home = Local;
    else if (isBookmark(form) || m_sources.contains(form))
        m_home = form;
    else
        m_home.clear();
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
    const bool rooted = given.size() == 1 && !given.contains(KeyHome)
        && !given.contains(KeyBookmarks) && given.first().type() == QVariant::Map;
    const QVariantMap map = rooted ? given.first().toMap() : given;

    const bool hasBookmarks = map.contains(KeyBookmarks);
    if (hasBookmarks) {
        m_bookmarks.clear();
        for (const QVariant& entry : bookmarkEntries(map.value(KeyBookmarks))) {
            const QVariantMap fields = entry.toMap();
            if (!fields.value(KeyUrl).toString().isEmpty())
                addProjectBookmark(
                    fields.value(KeyUrl).toString(), fields.value(KeyName).toString());
        }
    }
    if (map.contains(KeyHome))
        setHomeForm(map.value(KeyHome).toString());
    return hasBookmarks || map.contains(KeyHome);
}

} // namespace velmarCore
