/*
 * Decides which requests a page may send and how it treats links, console output and long scripts.
 * The page installs its own network manager, so each request it makes passes createRequest(),
 * where local files are checked against the allowed folders. Folders and requested files go
 * through the same path normalisation, which makes them comparable as text.
 */
#include "webpage.h"

#include <basic/progress.h>

#include <basicGui/promptservice.h>

#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QTextEdit>
#include <QWebSettings>

namespace modelWebKit {

namespace {

// The absolute, cleaned form of a path, with links resolved where the path exists.
QString normalisedPath(const QString& path)
{
    // canonicalFilePath() is empty for a path that does not exist. A missing /data/a/../b.txt thus
    // becomes /data/b.txt by text alone.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

FolderBoundNetworkAccess::FolderBoundNetworkAccess(QObject* parent)
    : QNetworkAccessManager(parent)
{
}

void FolderBoundNetworkAccess::setAllowedFolders(const QStringList& folders)
{
    // The new list replaces the old one; with an empty list no local file is allowed. Paths are
    // normalised now, so links changed later are not followed anew.
    m_folders.clear();
    for (const QString& folder : folders)
        if (!folder.isEmpty() && !m_folders.contains(normalisedPath(folder)))
            m_folders.append(normalisedPath(folder));
}

bool FolderBoundNetworkAccess::isAllowed(const QUrl& url) const
{
    if (!url.isLocalFile())
        return true;
    const QString path = normalisedPath(url.toLocalFile());
    for (const QString& folder : m_folders) {
        // The closing slash keeps siblings out: /data/job admits /data/job/a.html but not
        // /data/jobs/a.html. The root folder already ends with one.
        const QString inside
            = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        if (path == folder || path.startsWith(inside))
            return true;
    }
    return false;
}

QNetworkReply* FolderBoundNetworkAccess::createRequest(
    Operation operation, const QNetworkRequest& request, QIODevice* data)
{
    if (isAllowed(request.url()))
        return QNetworkAccessManager::createRequest(operation, request, data);
    // A scheme no one serves: the reply fails at once with "protocol unknown".
    QNetworkRequest refused(request);
    refused.setUrl(QUrl(QStringLiteral("refused:")));
    // Going through the base class gives the engine a real reply that reports the error in the
    // usual way.
    return QNetworkAccessManager::createRequest(operation, refused, data);
}

WebPage::WebPage(QObject* parent)
    : QWebPage(parent)
    , m_access(new FolderBoundNetworkAccess(this))
{
    setNetworkAccessManager(m_access);
    settings()->setAttribute(QWebSettings::LocalStorageEnabled, true);
    // Lets pages loaded from local files request remote addresses; their local reads still pass
    // isAllowed().
    settings()->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, true);
    setForwardUnsupportedContent(true);
    setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
}

void WebPage::setConsoleWidget(QTextEdit* console)
{
    m_console = console;
    m_consoleProgress = nullptr;
}

// The sink is held by a plain pointer, so it must be reset here before the sink is destroyed. The
// text widget sits in a QPointer, which turns null by itself.
void WebPage::setConsoleProgress(basic::IProgress* progress)
{
    m_consoleProgress = progress;
    m_console = nullptr;
}

bool WebPage::shouldInterruptJavaScript()
{
    if (!m_askToInterrupt)
        return false;
    return basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Information,
               tr("JavaScript Problem"),
               tr("The script on this page appears to have a problem. Do you want to stop the "
                  "script?"),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        == QMessageBox::Yes;
}

void WebPage::javaScriptConsoleMessage(const QString& message, int lineNumber, const QString&)
{
    const QString line = QStringLiteral("<%1>: %2").arg(lineNumber).arg(message);
    if (m_console)
        m_console->append(line);
    else if (m_consoleProgress)
        m_consoleProgress->message(line);
}

} // namespace modelWebKit
