#include "webformtrust.h"

#include "webformlinks.h"

#include <navigator/webformsmanager.h>

#include <QDir>
#include <QFileInfo>
#include <QList>

namespace velmarCoreGui {

namespace {

// Same scheme, host and port, and the path at or below the folder of the base's path.
bool isBelow(const QUrl& url, const QUrl& base)
{
    if (url.adjusted(QUrl::RemoveFragment) == base.adjusted(QUrl::RemoveFragment))
        return true;
    if (url.scheme() != base.scheme() || url.host() != base.host() || url.port() != base.port())
        return false;
    const QString folder
        = base.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery | QUrl::RemoveFragment).path();
    const QString path = QDir::cleanPath(url.path());
    return !folder.isEmpty() && (path + QLatin1Char('/')).startsWith(folder);
}

QList<QUrl> formSources(const velmarCore::WebFormsManager& forms)
{
    QList<QUrl> sources;
    for (const QString& source : forms.sources())
        sources.append(urlFromText(source));
    for (const velmarCore::WebFormsManager::Bookmark& bookmark : forms.projectBookmarks())
        sources.append(urlFromText(bookmark.url));
    return sources;
}

} // namespace

QUrl urlFromText(const QString& text)
{
    const QUrl url(text);
    if (url.scheme().isEmpty() && QDir::isAbsolutePath(text))
        return QUrl::fromLocalFile(text);
    return url;
}

bool isProgramForm(
    const QUrl& url, const QString& projectDirectory, const velmarCore::WebFormsManager& forms)
{
    if (!url.isValid() || url.isEmpty() || url.scheme() == QLatin1String("about"))
        return false;
    if (url.isLocalFile() && !projectDirectory.isEmpty()
        && isInsideFolder(url.toLocalFile(), projectDirectory))
        return true;
    for (const QUrl& source : formSources(forms)) {
        if (source.isValid() && !source.isEmpty() && isBelow(url, source))
            return true;
    }
    return false;
}

QStringList formFolders(const QString& projectDirectory, const velmarCore::WebFormsManager& forms)
{
    QStringList folders;
    if (!projectDirectory.isEmpty())
        folders.append(projectDirectory);
    for (const QUrl& source : formSources(forms)) {
        if (source.isLocalFile())
            folders.append(QFileInfo(source.toLocalFile()).absolutePath());
    }
    return folders;
}

} // namespace velmarCoreGui
