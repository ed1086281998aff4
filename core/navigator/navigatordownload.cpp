/*
 * Downloads a project file over http or https into a folder and opens it, with a log-in page in
 * between when the server redirects. A download starts in downloadProject and goes on in slots:
 * the data gathers in memory, errors mark the shared state as failed, and replyFinished drops the
 * result, starts the log-in, or has finishDownload write and open the file. The state holds one
 * download, and a new one replaces it. Slots tell the current reply from others by comparing it
 * with state.reply, so the moment that pointer is set or cleared matters.
 */
#include "navigatorproject.h"

#include <basic/wholefile.h>

#include "openprojectfromurlwidget.h"
#include "weblogindialog.h"

#include <modelGui/authentication.h>

#include <basicGui/promptservice.h>

#include <basic/tempdirectory.h>

#include <QAuthenticator>
#include <QDir>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QPointer>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace velmarCore {

namespace {

// Keeps the progress of the running download and forgets it when the sink is destroyed.
class DownloadProgress : public basic::IProgressDelegate
{
public:
    DownloadProgress() = default;
    DownloadProgress(const DownloadProgress&) = delete;
    DownloadProgress& operator=(const DownloadProgress&) = delete;
    ~DownloadProgress() override { attach(nullptr); }

    // Moves this delegate from its old sink to the new one; null only detaches. Leaving the old
    // sink first keeps a single registration when the same sink is attached again, as happens when
    // a download restarts after a log-in.
    void attach(basic::IProgress* sink)
    {
        if (basic::IProgress* previous = progress())
            previous->removeDelegate(this);
        setProgress(sink);
        clearProgressStack();
        if (sink)
            sink->addDelegate(this);
    }
};

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The address as it may be shown and logged: without its password.
QString shownAddress(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemovePassword);
}

} // namespace

struct NavigatorProject::DownloadState
{
    // Made by the first download, a child of the navigator; its cookies serve every later one.
    QNetworkAccessManager* manager = nullptr;
    // The reply the slots accept signals from; null while no transfer runs, or once Qt has deleted
    // the reply.
    QPointer<QNetworkReply> reply;
    // The file is written whole when the transfer has ended; until then the folder holds only
    // a temporary file, which a failure removes.
    std::unique_ptr<QSaveFile> target;
    // The body received so far. It stays in memory until finishDownload writes it in one go.
    QByteArray received;
    QString folder;
    // 0 from the start of a download, -1 once failDownload has run. replyFinished reads it,
    // because a reply also emits finished after an error.
    int status = 0;
    bool checkSources = false;
    bool askToSave = false;
    DownloadProgress progress;
    // Destroyed before the progress that may still refer to it.
    std::unique_ptr<velmarCoreGui::OpenProjectFromUrlWidget> widget;
};

// The manager is not deleted here: it is a child of the navigator and goes with it, so its signals
// must be cut before that happens.
void NavigatorProject::DownloadStateDeleter::operator()(DownloadState* state) const
{
    // Nothing may reach the navigator that is being destroyed.
    if (state->manager)
        state->manager->disconnect();
    if (state->reply)
        state->reply->disconnect();
    delete state;
}

NavigatorProject::DownloadState& NavigatorProject::downloadState()
{
    if (!m_download)
        m_download.reset(new DownloadState);
    return *m_download;
}

QString NavigatorProject::downloadFileName(const QUrl& url)
{
    // The last part of the address as the server spells it: decoded, it must be a plain name.
    // One that holds a separator or ".." is refused, not cut down to a name the user never saw.
    const QStringList parts
        = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    const QString name = QUrl::fromPercentEncoding(parts.last().toUtf8());
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")) || name.contains(QChar(0))
        || name == QLatin1String("."))
        return QString();
    return name;
}

// Goes on when the server's reply comes, from the event loop, not nested.
// NOLINTNEXTLINE(misc-no-recursion)
void NavigatorProject::downloadProject(const QUrl& url, const QString& folder,
    basic::IProgress* progress, bool checkSources, bool askToSave)
{
    DownloadState& state = downloadState();
    // The old reply goes first; its late data would otherwise end up in the state prepared for the
    // new download.
    dropDownloadReply();
    const QString shown = shownAddress(url);
    if (progress)
        progress->message(tr("Connecting to %1 ... ").arg(shown));
    resetToolNavigationMode();
    state.checkSources = checkSources;
    state.askToSave = askToSave;
    state.status = 0;
    // Attached before the checks below, since failDownload reports through this sink and then
    // detaches it.
    state.progress.attach(progress);
    state.received.clear();
    // After a log-in, folder refers to state.folder itself, so nothing above this line may clear
    // that member.
    state.folder = folder;
    if (!isWebAddress(url)) {
        failDownload(tr("Only http and https addresses can be downloaded [%1]").arg(shown));
        return;
    }
    const QString name = downloadFileName(url);
    if (name.isEmpty()) {
        failDownload(tr("The address names no file to download [%1]").arg(shown));
        return;
    }
    // With an empty folder the path would become "/" plus the name, which is the root of the file
    // system.
    if (folder.isEmpty()) {
        failDownload(tr("No output folder given for [%1]").arg(shown));
        return;
    }
    const QString path = folder + QLatin1Char('/') + name;
    state.progress.progressStatus(tr("Output Dir = %1, File %2").arg(folder, path));
    // QSaveFile writes through a link at its target into the file the link names.
    if (basic::isSymbolicLink(path)) {
        failDownload(tr("The target [%1] is a link; the download does not follow it").arg(path));
        return;
    }
    // Opened before the request is sent, so a folder that cannot be written to fails without any
    // network traffic.
    state.target = std::make_unique<QSaveFile>(path);
    if (!state.target->open(QIODevice::WriteOnly)) {
        state.target.reset();
        failDownload(tr("Could not open file for writing [%1]").arg(path));
        return;
    }
    if (!state.manager) {
        state.manager = new QNetworkAccessManager(this);
        state.manager->setCookieJar(new QNetworkCookieJar(state.manager));
        connectDownloadManager();
    }
    QNetworkRequest request(url);
    const QList<QNetworkCookie> cookies = state.manager->cookieJar()->cookiesForUrl(url);
    if (!cookies.isEmpty())
        request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
    QNetworkReply* reply = state.manager->get(request);
    // Stored before the slots are connected, as they ignore a sender that is not state.reply. The
    // end of the transfer arrives through the manager's finished signal, not the reply's.
    state.reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, &NavigatorProject::slotReadyRead);
    connect(reply, &QNetworkReply::errorOccurred, this, &NavigatorProject::slotError);
    connect(reply, &QNetworkReply::sslErrors, this, &NavigatorProject::slotSslErrors);
    connect(reply, &QNetworkReply::downloadProgress, this, &NavigatorProject::slotDownloadProgress);
}

// Goes on when the server's reply comes, from the event loop, not nested.
// NOLINTNEXTLINE(misc-no-recursion)
void NavigatorProject::connectDownloadManager()
{
    QNetworkAccessManager* manager = downloadState().manager;
    // Called again after each log-in page; the unique connections keep a slot from running twice
    // for one signal.
    connect(manager, &QNetworkAccessManager::authenticationRequired, this,
        &NavigatorProject::slotAuthenticationRequired, Qt::UniqueConnection);
    connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
        &NavigatorProject::slotProxyAuthenticationRequired, Qt::UniqueConnection);
    connect(manager, &QNetworkAccessManager::finished, this, &NavigatorProject::replyFinished,
        Qt::UniqueConnection);
}

void NavigatorProject::dropDownloadReply()
{
    DownloadState& state = downloadState();
    state.target.reset();
    QNetworkReply* reply = state.reply;
    // Cleared before abort(), which makes the manager emit finished: replyFinished then sees a
    // reply that is not the current one and leaves the state alone.
    state.reply = nullptr;
    if (!reply)
        return;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

// Reports the text, then lets go of the sink, so a later error of the same reply no longer reaches
// it. The open target is left to the caller or to replyFinished.
void NavigatorProject::failDownload(const QString& text)
{
    DownloadState& state = downloadState();
    state.progress.progressError(text);
    state.progress.attach(nullptr);
    state.status = -1;
}

void NavigatorProject::slotReadyRead()
{
    DownloadState& state = downloadState();
    if (sender() == state.reply)
        state.received += state.reply->readAll();
}

void NavigatorProject::slotDownloadProgress(qint64 received, qint64)
{
    DownloadState& state = downloadState();
    if (sender() != state.reply)
        return;
    // Cancelling takes effect here, when the next progress signal arrives. The message precedes
    // abort(), because abort() raises the error signal and slotError then detaches the sink.
    if (state.widget && state.widget->isCanceled()) {
        state.progress.progressMessage(tr("Aborted by user!"));
        state.reply->abort();
        return;
    }
    // Whole kilobytes, rounded down: 1023 bytes show as 0 and 1536 as 1.
    state.progress.progressMessage(tr("KBytes received: %1").arg(received / 1024));
}

void NavigatorProject::slotError(QNetworkReply::NetworkError)
{
    DownloadState& state = downloadState();
    QNetworkReply* reply = state.reply;
    if (sender() != reply)
        return;
    // The network stack names the address in its texts, password and all.
    QString text = reply->errorString();
    if (!reply->url().password().isEmpty())
        text.replace(reply->url().toString(), shownAddress(reply->url()));
    failDownload(text);
}

void NavigatorProject::slotSslErrors(const QList<QSslError>& errors)
{
    DownloadState& state = downloadState();
    QNetworkReply* reply = state.reply;
    if (sender() != reply || errors.isEmpty())
        return;
    // The network stack verifies the certificates, and no error of its is ignored: a server
    // whose identity it cannot verify gets no request.
    QString text;
    for (const QSslError& error : errors)
        text += error.errorString() + QLatin1Char(' ');
    failDownload(tr("SSL Error: %1").arg(text));
}

void NavigatorProject::slotAuthenticationRequired(
    QNetworkReply* reply, QAuthenticator* authenticator)
{
    // Requests other than the download are left to fail.
    if (reply == downloadState().reply)
        modelGui::askHttpAuthentication(reply, authenticator);
}

void NavigatorProject::slotProxyAuthenticationRequired(
    const QNetworkProxy& proxy, QAuthenticator* authenticator)
{
    // The signal carries no reply to compare with the download's, so the question is asked for
    // whichever request met the proxy.
    modelGui::askProxyAuthentication(proxy, authenticator);
}

void NavigatorProject::replyFinished(QNetworkReply* reply)
{
    DownloadState& state = downloadState();
    // Replies of a replaced download or of the log-in page are not the download's.
    if (!reply || reply != state.reply)
        return;
    state.reply = nullptr;
    reply->deleteLater();
    const QUrl redirection = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!redirection.isEmpty()) {
        state.target.reset();
        state.received.clear();
        loginAfterRedirect(reply->url(), reply->url().resolved(redirection));
        return;
    }
    if (state.status < 0 || reply->error() != QNetworkReply::NoError) {
        state.target.reset();
        state.received.clear();
        return;
    }
    finishDownload();
}

void NavigatorProject::loginAfterRedirect(const QUrl& requested, const QUrl& target)
{
    DownloadState& state = downloadState();
    if (!isWebAddress(target)) {
        failDownload(tr("The server sent the download to an address that cannot be shown [%1]")
                         .arg(shownAddress(target)));
        return;
    }
    int result = QDialog::Rejected;
    {
        // The page's own requests must not reach the download's slots.
        disconnect(state.manager, nullptr, this, nullptr);
        velmarCoreGui::WebLoginDialog dialog(state.manager, target);
        result = basicGui::prompts().runDialog(&dialog);
    }
    connectDownloadManager();
    if (result != QDialog::Accepted) {
        failDownload(tr("Access denied."));
        return;
    }
    // An accepted dialog is not enough: the log-in counts only if the jar now holds a cookie for
    // the page's address.
    if (state.manager->cookieJar()->cookiesForUrl(target).isEmpty()) {
        failDownload(tr("Authentication failed for [%1]").arg(target.host()));
        return;
    }
    // Asks for the original address again, with the same folder, sink and options. A further
    // redirect leads back to the log-in page.
    downloadProject(
        requested, state.folder, state.progress.progress(), state.checkSources, state.askToSave);
}

void NavigatorProject::finishDownload()
{
    DownloadState& state = downloadState();
    state.progress.progressMessage(tr("Download finished, processing ... "));
    // Moved into locals, so the state is empty again on each way out, and a target that was not
    // committed discards its temporary file when it goes out of scope.
    const std::unique_ptr<QSaveFile> target = std::move(state.target);
    const QByteArray received = std::exchange(state.received, QByteArray());
    // Checked a second time, because a link may have appeared at the path while the transfer ran.
    if (target && basic::isSymbolicLink(target->fileName())) {
        target->cancelWriting();
        failDownload(tr("The target [%1] is a link; the download does not follow it")
                         .arg(target->fileName()));
        return;
    }
    // A short or failed write counts as failure, and nothing replaces the file at the path until
    // the commit. An empty body passes, 0 bytes written of 0, and leaves an empty file.
    if (!target || target->write(received) != received.size() || !basic::commitSaveFile(*target)) {
        failDownload(tr("Could not write file [%1]").arg(target ? target->fileName() : QString()));
        return;
    }
    const QString path = target->fileName();
    if (state.widget) {
        state.widget->hide();
        // A cancel that came too late to stop the transfer still keeps the project from being
        // opened; the committed file stays in the folder.
        if (state.widget->isCanceled())
            return;
    }
    progressMessage(tr("Opening project ..."));
    model::OpenProjectOptions options;
    options.flags[0] = state.askToSave;
    options.flags[1] = state.checkSources;
    const basic::ErrorCode result = readProjectFile(path, options);
    // Only negative codes other than -2 are reported: -1 gives the messages below, -2 and 0 end
    // quietly.
    if (result.code < 0 && result.code != -2) {
        if (!result.message().isEmpty())
            progressError(result.message());
        progressMessage(tr("Error extracting file [%1]").arg(path));
    }
}

void NavigatorProject::openProjectFromUrl()
{
    DownloadState& state = downloadState();
    // Built on the first call and kept for later ones, so only its old messages need clearing.
    if (!state.widget)
        state.widget = std::make_unique<velmarCoreGui::OpenProjectFromUrlWidget>(
            this, nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    velmarCoreGui::OpenProjectFromUrlWidget& widget = *state.widget;
    widget.message(QString());
    widget.error(QString());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Centres the widget: on a free area of 1920 by 1040 at the origin, a 400 by 300 widget
        // goes to 959 - 199 = 760 and 519 - 149 = 370. One that is 2000 wide would start at 959 -
        // 999 = -40, which is raised to 0 to keep its left edge visible.
        QPoint corner = available.center() - widget.rect().center();
        corner.setX(std::max(0, corner.x()));
        corner.setY(std::max(0, corner.y()));
        widget.move(corner);
    }
    widget.show();
}

} // namespace velmarCore
