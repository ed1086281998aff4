/*
 * Answers whether an address counts as one of the program's forms: a local file inside the project
 * folder, or an address at or below a global form or a confirmed source. canBeTrusted is applied
 * to the address asked about, to each source it is compared with, and to an address before it is
 * stored. Confirmed sources are kept in QSettings and so last between runs.
 */
#include "webformtrust.h"

#include "webformlinks.h"

#include <navigator/webformsmanager.h>

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSettings>

namespace velmarCoreGui {

namespace {

// Same scheme, host and port, and the path at or below the folder of the base's path.
bool isBelow(const QUrl& url, const QUrl& base)
{
    if (url.adjusted(QUrl::RemoveFragment) == base.adjusted(QUrl::RemoveFragment))
        return true;
    if (url.scheme() != base.scheme() || url.host() != base.host() || url.port() != base.port())
        return false;
    // Removing the file name keeps the slash: "/forms/a.html" gives "/forms/", which
    // "/forms2/b.html" does not start with.
    const QString folder
        = base.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery | QUrl::RemoveFragment).path();
    // Cleaned first, so that "/forms/../x" is compared as "/x". The slash added below lets the
    // folder itself match.
    const QString path = QDir::cleanPath(url.path());
    return !folder.isEmpty() && (path + QLatin1Char('/')).startsWith(folder);
}

const QString ConfirmedSourcesKey = QStringLiteral("WebForms/confirmedSources");

// The global forms and the confirmed sources that can be trusted.
QList<QUrl> trustedSources(const velmarCore::WebFormsManager& forms)
{
    QList<QUrl> sources;
    for (const QString& source : forms.sources() + confirmedSources()) {
        const QUrl url = urlFromText(source);
        if (canBeTrusted(url))
            sources.append(url);
    }
    return sources;
}

} // namespace

QUrl urlFromText(const QString& text)
{
    const QUrl url(text);
    // An absolute path such as "/forms/a.html" has no scheme and becomes a file URL; other text
    // stays as QUrl reads it.
    if (url.scheme().isEmpty() && QDir::isAbsolutePath(text))
        return QUrl::fromLocalFile(text);
    return url;
}

bool isProgramForm(
    const QUrl& url, const QString& projectDirectory, const velmarCore::WebFormsManager& forms)
{
    if (!canBeTrusted(url))
        return false;
    // An empty directory names no folder to compare with, so without a project only the sources
    // count.
    if (url.isLocalFile() && !projectDirectory.isEmpty()
        && isInsideFolder(url.toLocalFile(), projectDirectory))
        return true;
    for (const QUrl& source : trustedSources(forms)) {
        if (isBelow(url, source))
            return true;
    }
    return false;
}

bool canBeTrusted(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    if (url.isLocalFile())
        return !url.toLocalFile().isEmpty();
    // Apart from local files, only https with a host passes.
    return url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QStringList confirmedSources()
{
    return QSettings().value(ConfirmedSourcesKey).toStringList();
}

bool confirmSource(const QString& address)
{
    if (!canBeTrusted(urlFromText(address)))
        return false;
    QSettings settings;
    QStringList sources = settings.value(ConfirmedSourcesKey).toStringList();
    // The text is stored as given and only once; an address already stored also returns true.
    if (!sources.contains(address)) {
        sources.append(address);
        settings.setValue(ConfirmedSourcesKey, sources);
    }
    return true;
}

QStringList formFolders(const QString& projectDirectory, const velmarCore::WebFormsManager& forms)
{
    QStringList folders;
    if (!projectDirectory.isEmpty())
        folders.append(projectDirectory);
    for (const QUrl& source : trustedSources(forms)) {
        // Only a local source has a folder to add. Two sources in one folder add it twice.
        if (source.isLocalFile())
            folders.append(QFileInfo(source.toLocalFile()).absolutePath());
    }
    return folders;
}

} // namespace velmarCoreGui
