/*
 * Keeps a tree of containers and documents in step with a web service that answers in JSON, and
 * downloads the documents' files into the project or into a private cache. Each element's remote
 * URL is a four-part reference text that holds its kind, its local id and its server address. Work
 * runs as chains of network replies: a handler takes the answer, pushes subfolders on a stack and
 * asks for the next folder until the stack is empty. The structure walk ends in endWalk(); the
 * cache walk gathers download entries and hands them to a worker thread, which reports back
 * through queued signals. One request runs at a time, so entry points test isBusy() before they
 * reset the shared stacks and lists. A cache path may be built only after takeCacheFolder() has
 * set m_cacheFolder.
 */
#include "sharepoint.h"

#include <basicGui/desktopopener.h>

#include "documentmodel.h"
#include "documentproject.h"
#include "webserviceauthenticationdialog.h"

#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/progress.h>
#include <basic/tempdirectory.h>
#include <basic/wholefile.h>
#include <basicGui/promptservice.h>

#include <basic/filenumbers.h>

#include <QAuthenticator>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace domainDocuments {

namespace {

// Includes the first separator, so a text that merely begins with the word is not taken for a
// reference. Splitting a whole reference at Separator gives index 0 the word, 1 the kind, 2 the
// local id and 3 the server address.
const QString Prefix = QStringLiteral("BRUNOT|#|");
const QString Separator = QStringLiteral("|#|");
// Joins the values that request() carries to a handler in its one key string. It differs from
// Separator so that the two kinds of text cannot be split by mistake at each other's marks.
const QString KeySeparator = QStringLiteral("|:|");
// The property that ties a local element to its server item; the walks find known elements by it,
// not by name.
const QString MetaDataId = QStringLiteral("MetaDataId");
// A structure walk updates only this one on a known document, so it differs from ClientVersion as
// soon as the server has a newer file than the one last fetched.
const QString ServerVersion = QStringLiteral("ServerVersion");
const QString ClientVersion = QStringLiteral("ClientVersion");
// The length the server listed, kept as text; startDownload() reads it back as the base of the
// progress percentage.
const QString FileSizeBytes = QStringLiteral("FileSizeBytes");
const QString GrandCacheDir = QStringLiteral("GrandCacheDir");

// The suffix is joined to the address as text before parsing, so "/Folders", "/Files" or "/$value"
// selects what is asked of the same item. The scheme is overwritten: an address stored with http
// is requested over https as well.
QNetworkRequest requestFor(const QString& address, const QString& suffix)
{
    QUrl url(address + suffix, QUrl::TolerantMode);
    url.setScheme(QStringLiteral("https"));
    return WebService::jsonRequest(url);
}

// Each missing level turns into an empty map or string, so an item without metadata gives an empty
// text and no failure.
QString metadataOf(const QVariantMap& item, const char* key)
{
    return item.value(QStringLiteral("__metadata")).toMap().value(QLatin1String(key)).toString();
}

// Opens a download's file, written whole beside its target and put in its place when it is
// complete; false, with the reason, when the target is refused (a link, another user's file)
// or cannot be written. An older file of the name stays until the new one is whole.
bool openDownload(QSaveFile& file, const QString& target, QString& reason)
{
    if (!basic::isPlainWriteTarget(target, &reason))
        return false;
    file.setFileName(target);
    if (file.open(QIODevice::WriteOnly))
        return true;
    reason = file.errorString();
    return false;
}

// Ends a download: its file takes the target's place when the transfer succeeded and every
// write did; otherwise it is discarded and the older file stays.
bool finishDownload(QSaveFile& file, bool transferred)
{
    // Not open means that opening was refused or that the download has already been ended; there
    // is nothing to commit then.
    if (!file.isOpen())
        return false;
    if (transferred)
        return basic::commitSaveFile(file);
    // QSaveFile cannot simply be closed. After cancelWriting(), commit() drops the temporary file
    // and closes the device, which leaves the object ready for the next download.
    file.cancelWriting();
    file.commit();
    return false;
}

// One opener for the whole process, created at its first use. It holds an empty function until
// setUrlOpener() fills it, and openFile() passes it on in either state.
std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

} // namespace

// Tells whether a path lies inside a folder, without accepting any ".." segment: "/c/a/../b" is
// refused below "/c" although it would resolve to "/c/b". An empty folder gives false, so every
// cache path is refused while m_cacheFolder is unset.
bool isSafePathBelow(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QStringList segments = QDir::fromNativeSeparators(path).split(QLatin1Char('/'));
    if (segments.contains(QStringLiteral("..")))
        return false;
    return basic::isPathInsideFolder(path, folder);
}

// Turns a name into a single path segment: "a/b" becomes "a_b". The names "." and ".." give an
// empty text, which callers must treat as a refusal.
QString safeFileName(const QString& name)
{
    QString result = name;
    result.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (result == QLatin1String(".") || result == QLatin1String(".."))
        return QString();
    return result;
}

// --- The download thread ---------------------------------------------------------------------

WebserviceBrunotThread::WebserviceBrunotThread(QObject* authenticationHandler)
    : m_authenticationHandler(authenticationHandler)
{
}

// Waiting keeps the entries, the open file and the other members alive until run() has returned;
// it blocks the caller for that long.
WebserviceBrunotThread::~WebserviceBrunotThread()
{
    quit();
    wait();
}

void WebserviceBrunotThread::run()
{
    // Created here rather than in the constructor because a network manager must be used in the
    // thread it lives in, and the thread object itself belongs to the thread that created it.
    QNetworkAccessManager manager;
    m_manager = &manager;
    if (m_authenticationHandler) {
        // The worker stands still until the handler's slot has filled in the authenticator, which
        // is valid only while the signal is being delivered. The handler must therefore live in
        // another thread; in this one the call would block itself. The connection goes by name
        // because the handler is known only as a QObject.
        QObject::connect(&manager, SIGNAL(authenticationRequired(QNetworkReply*, QAuthenticator*)),
            m_authenticationHandler,
            SLOT(onAuthenticationRequestSlot(QNetworkReply*, QAuthenticator*)),
            Qt::BlockingQueuedConnection);
    }
    // Starts the first download; its signals arrive once exec() runs. With no entries, exit() is
    // called before the loop exists, and QThread then lets exec() return at once.
    downloadStep();
    exec();
    // Still set only if the loop was ended in the middle of a transfer. It goes before the
    // manager, which is destroyed at the end of this method.
    delete m_request;
    m_manager = nullptr;
}

// Goes on when the server's reply comes, from the event loop, not nested.
// NOLINTNEXTLINE(misc-no-recursion)
void WebserviceBrunotThread::downloadStep()
{
    // Takes entries from the end until one request is under way, then returns;
    // httpDownloadDocFinished() calls again for the next. One at a time, because all downloads
    // share m_file.
    while (!m_entries.isEmpty()) {
        const DownloadEntry entry = m_entries.takeLast();
        QString target = entry.localPath;
        // An entry without a path of its own goes below the cache folder under its server path:
        // "/c/lib" and "/s/a.doc" give "/c/lib/s/a.doc". The server path brings its own leading
        // slash.
        if (target.isEmpty()) {
            target = m_cacheFolder + entry.serverRelativeUrl;
            if (!isSafePathBelow(m_cacheFolder, target))
                continue;
        }
        QDir().mkpath(QFileInfo(target).path());
        QString reason;
        // A file that cannot be opened does not stop the others. Its reason is kept, and the run
        // reports failure after the remaining entries have been tried.
        if (!openDownload(m_file, target, reason)) {
            m_failures.append(reason);
            continue;
        }
        QNetworkReply* reply = m_manager->get(requestFor(entry.address, QStringLiteral("/$value")));
        m_request = reply;
        const QString id = entry.elementId;
        // Direct connections matter here: the thread object lives in the creating thread, so the
        // default type would queue these slots there, while the reply, the file and the manager
        // are used by the worker.
        connect(reply, &QNetworkReply::readyRead, this, &WebserviceBrunotThread::httpReadyRead,
            Qt::DirectConnection);
        connect(reply, &QNetworkReply::downloadProgress, this,
            &WebserviceBrunotThread::updateDownloadProgress, Qt::DirectConnection);
        connect(reply, QOverload<QNetworkReply::NetworkError>::of(&QNetworkReply::error), this,
            &WebserviceBrunotThread::onRequestError, Qt::DirectConnection);
        connect(
            reply, &QNetworkReply::finished, this,
            [this, reply, id]() {
                // After an error onRequestError() has already cleared m_request, so the finished
                // signal that follows it no longer matches and does not continue the chain.
                if (reply == m_request)
                    httpDownloadDocFinished(id);
            },
            Qt::DirectConnection);
        return;
    }
    // Reached when no entry is left. One recorded failure makes the whole run count as failed,
    // with one reason per line.
    if (!m_failures.isEmpty()) {
        emit downloadFinished(false, m_failures.join(QLatin1Char('\n')));
        exit(1);
        return;
    }
    emit downloadFinished(true, tr("Document(s) successfully cached."));
    exit(0);
}

void WebserviceBrunotThread::httpReadyRead()
{
    if (m_request && m_file.isOpen())
        m_file.write(m_request->readAll());
}

void WebserviceBrunotThread::updateDownloadProgress(qint64, qint64)
{
}

void WebserviceBrunotThread::httpDownloadDocFinished(QString elementId)
{
    // Writes whatever arrived after the last readyRead before the file is put in its place.
    httpReadyRead();
    if (finishDownload(m_file, m_request->error() == QNetworkReply::NoError))
        emit updateElementUrl(elementId, m_file.fileName());
    else
        m_failures.append(
            tr("The file [%1] could not be written: %2")
                .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
    // Deleted later because this code runs inside a signal of that very reply. The pointer is
    // cleared first, since downloadStep() stores the next reply in it.
    m_request->deleteLater();
    m_request = nullptr;
    downloadStep();
}

void WebserviceBrunotThread::onRequestError(QNetworkReply::NetworkError)
{
    // Null when the request has already been dealt with, so a second error signal of the same
    // reply changes nothing.
    if (!m_request)
        return;
    const QString message = tr("The request to fetch data from the Webservice returned this error:")
        + QLatin1Char('\n') + m_request->errorString();
    m_request->deleteLater();
    m_request = nullptr;
    // A network error ends the run, unlike a file that cannot be opened: the partial file is
    // discarded, an older one stays, and the remaining entries are dropped so that no further
    // request starts.
    finishDownload(m_file, false);
    m_entries.clear();
    emit downloadFinished(false, message);
    exit(1);
}

// --- The container ---------------------------------------------------------------------------

WebServiceBrunot::WebServiceBrunot(model::IContainer* parent, const QString& id,
    const QString& name, DocumentModel* model, model::IGlobalProject* globalProject, bool autoSync,
    const QString& remoteUrl)
    : model::IContainerObject(parent, true)
    , WebService(parent, id,
          name.isEmpty() ? QStringLiteral("BRUNOT Sharepoint document integration") : name, model,
          globalProject, autoSync, remoteUrl)
{
    setRemoteUrl(QUrl(remoteUrl, QUrl::TolerantMode));
}

WebServiceBrunot::~WebServiceBrunot()
{
    // Unregisters first, so that no link reaches a half-destroyed object. The thread goes next,
    // and its destructor waits for it, because it holds this object as its authentication handler.
    if (m_globalProject)
        m_globalProject->removeLinkHandler(this);
    delete m_thread;
    forgetCredentials();
}

// Builds the text kept as an element's remote URL. Kind "1", id "42" and address "A" give
// "BRUNOT|#|1|#|42|#|A"; kind "0" is a file and "1" a folder, which is what handleLink() decides
// by.
QString WebServiceBrunot::reference(const QString& kind, const QString& id, const QString& address)
{
    return Prefix + kind + Separator + id + Separator + address;
}

QVariantMap WebServiceBrunot::toVariantMap(const QStringList& excludeKeys) const
{
    return toVariantMapAs(QStringLiteral("ws_brunot"), excludeKeys);
}

bool WebServiceBrunot::isBusy() const
{
    // m_downloadRunning is needed beside isRunning(): the thread may have ended while its queued
    // result still waits to be handled, and the lists it will use must not be reset before that.
    return m_request || m_downloadReply || m_downloadRunning || (m_thread && m_thread->isRunning());
}

void WebServiceBrunot::forgetCredentials()
{
    m_userName.clear();
    m_password.clear();
}

// Fetches the progress once and keeps it. Until then line() and errorLine() drop their texts, so
// entry points call this before they report.
void WebServiceBrunot::takeProgress()
{
    if (!m_progress && m_globalProject)
        m_progress = m_globalProject->progress();
}

void WebServiceBrunot::line(const QString& text) const
{
    if (m_progress)
        m_progress->message(text);
}

void WebServiceBrunot::errorLine(const QString& text) const
{
    if (m_progress)
        m_progress->error(text);
}

// Lets the project resolve the stored location; without a project the location is returned as it
// is stored.
QString WebServiceBrunot::resolvedText(const DocumentsBaseElement* element) const
{
    auto* project
        = m_documentModel ? dynamic_cast<DocumentProject*>(m_documentModel->getProject()) : nullptr;
    return project ? locationText(project->getAbsoluteUrl(element))
                   : locationText(element->getUrl());
}

// Without a model or without the property the result is empty, so callers read an empty text as
// "not known" and not as a stored value.
QString WebServiceBrunot::elementProperty(const QString& elementId, const QString& name) const
{
    if (!m_documentModel)
        return QString();
    model::IProperty* property
        = m_documentModel->getRepository()->getProperty(elementId, name, model::DataTypeString);
    return property ? property->getValue().toString() : QString();
}

void WebServiceBrunot::setProperty(
    const QString& elementId, const QString& name, const QString& value)
{
    if (m_documentModel) {
        m_documentModel->setObjectPropertyValue(
            elementId, name, model::DataTypeString, DomainBit, value, true, false);
    }
}

// Sends a GET and calls the handler, with its key, when the reply is finished. The key carries the
// ids and addresses that the answer itself does not hold. Nothing is sent, and no handler runs,
// when contact is not allowed or there is no network manager.
void WebServiceBrunot::request(
    const QString& address, const QString& suffix, Handler handler, const QString& key)
{
    if (!mayContact())
        return;
    QNetworkAccessManager* manager = networkAccessManager();
    if (!manager) {
        errorLine(tr("Error on web service request: %1").arg(tr("no network access")));
        return;
    }
    // Requests share one manager, and this line runs for each of them; without the unique
    // connection the slot would be called several times for one login question.
    connect(manager, &QNetworkAccessManager::authenticationRequired, this,
        &WebServiceBrunot::onAuthenticationRequestSlot, Qt::UniqueConnection);
    QNetworkReply* reply = manager->get(requestFor(address, suffix));
    m_request = reply;
    connect(reply, QOverload<QNetworkReply::NetworkError>::of(&QNetworkReply::error), this,
        &WebServiceBrunot::onRequestError);
    // A walk of the library's folders asks one request after another.
    // NOLINTNEXTLINE(misc-no-recursion): the handler runs from the event loop, not in this call
    connect(reply, &QNetworkReply::finished, this, [this, reply, handler, key]() {
        // After an error m_request is already released, so a walk's handler is not run. A
        // download's reply still matches through m_downloadReply, and its handler does run, which
        // is how the partial file gets discarded.
        if (reply == m_request || reply == m_downloadReply)
            (this->*handler)(key);
    });
}

QString WebServiceBrunot::lockedText() const
{
    return tr("The library is not contacted: the project comes from a file, and its documents "
              "open only once its content is unlocked (\"UNLOCK\" on one of its web pages).");
}

// True below the project's folder or below this library's own folder in the cache. The cache path
// is computed afresh, as m_cacheFolder may be empty at this point, and nothing is created.
bool WebServiceBrunot::isOwnLocation(const QString& path) const
{
    const QString project = m_globalProject ? m_globalProject->getProjectDirectory() : QString();
    const QString documents = documentsCacheFolder();
    const QString library = safeFileName(getID());
    return (!project.isEmpty() && isSafePathBelow(project, path))
        || (!documents.isEmpty() && !library.isEmpty()
            && isSafePathBelow(documents + QLatin1Char('/') + library, path));
}

QString WebServiceBrunot::leavesCache(const QString& serverRelativeUrl)
{
    return tr("The server path [%1] leads out of the cache folder: it is not downloaded.")
        .arg(serverRelativeUrl);
}

void WebServiceBrunot::releaseRequest()
{
    // Deleted later because callers run inside a signal of this reply; deleting it at once would
    // destroy the sender during its own call.
    if (m_request)
        m_request->deleteLater();
    m_request = nullptr;
}

// Reads the answer and frees m_request, so that the handler can send its next request. False, and
// the handler stops, when there is no reply or the body is empty.
bool WebServiceBrunot::takeAnswer(QByteArray& body)
{
    if (!m_request)
        return false;
    body = m_request->readAll();
    releaseRequest();
    return !body.isEmpty();
}

// Picks the array out of {"d":{"results":[...]}}. Text that is not JSON, or has another shape,
// gives an empty list and no error.
QVariantList WebServiceBrunot::listItems(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.object()
        .value(QStringLiteral("d"))
        .toObject()
        .value(QStringLiteral("results"))
        .toArray()
        .toVariantList();
}

void WebServiceBrunot::onRequestError(QNetworkReply::NetworkError)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    // The pending replies are the ones handled here; an error of a reply that has been dropped
    // meanwhile is ignored.
    if (!reply || (reply != m_request && reply != m_downloadReply))
        return;
    QString message = tr("The request to fetch data from the Webservice returned this error:");
    if (basic::plainInteger(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute)) == 500)
        message += QStringLiteral("\n ") + tr("File not exists in server / internal server error.");
    else
        message += QLatin1Char('\n') + reply->errorString();
    // Released before the message box opens: the box runs an event loop of its own, in which the
    // reply's finished signal can arrive and must no longer match m_request.
    releaseRequest();
    forgetCredentials();
    basicGui::warning(nullptr, tr("Webservice Error"), message);
}

void WebServiceBrunot::onAuthenticationRequestSlot(
    QNetworkReply* reply, QAuthenticator* authenticator)
{
    // The worker's replies are not known to this object, so its questions are recognised by the
    // manager that sent them. Other replies must be one of the two pending here.
    const bool fromThread = m_thread && sender() && sender() == m_thread->networkAccessManager();
    if (!fromThread && (!reply || (reply != m_request && reply != m_downloadReply)))
        return;
    // Qt asks again for the same reply when the server refuses the login. Leaving the
    // authenticator unfilled the second time ends the request with an error instead of asking over
    // and over.
    if (m_answeredReplies.contains(reply))
        return;
    m_answeredReplies.insert(reply);
    // A remembered login answers one question and is then forgotten, so a wrong one leads to the
    // dialog at the next request.
    if (!m_userName.isEmpty() && !m_password.isEmpty()) {
        authenticator->setUser(m_userName);
        authenticator->setPassword(m_password);
        forgetCredentials();
        return;
    }
    domainDocumentsGui::WebserviceAuthenticationDialog dialog(nullptr, tr("Webservice Login"));
    dialog.setUrl(locationText(getRemoteUrl()));
    dialog.hideUrl();
    if (basicGui::prompts().runDialog(&dialog) == QDialog::Accepted) {
        // Kept for the next question from another reply. The cache walk does not clear it before
        // the worker starts, so the worker's own manager can be answered without a second dialog.
        m_userName = dialog.getUserName();
        m_password = dialog.getPassword();
        authenticator->setUser(m_userName);
        authenticator->setPassword(m_password);
    } else {
        forgetCredentials();
    }
}

// --- Structure walk --------------------------------------------------------------------------

void WebServiceBrunot::synchronize(basic::IProgress* progress, Container* container)
{
    WebService::synchronize(progress, container);
    if (isBusy() || !mayContact())
        return;
    const QString root = locationText(container ? container->getRemoteUrl() : getRemoteUrl());
    // A root with any other number of parts has no usable address at index 3.
    if (root.split(Separator).size() != 4) {
        errorLine(tr("Invalid remote url."));
        return;
    }
    m_folderStack.clear();
    m_knownDocuments.clear();
    m_seenIds.clear();
    // Entries are compared by pointer, and a new reply may get the address of a deleted one; a
    // stale entry would make its login question look answered.
    m_answeredReplies.clear();
    m_fullSync = false;
    // Only a walk from a given container may delete. Its documents are noted before the walk, so
    // those created during it are no candidates for deletion.
    if (container) {
        m_folderStack.append(root);
        m_fullSync = true;
        container->collectDocuments(m_knownDocuments);
    } else {
        m_folderStack.append(locationText(getRemoteUrl()));
    }
    line(tr("Downloading folders and files meta info ..."));
    nextFolder();
}

// Goes on when the server's reply comes, from the event loop, not nested.
// NOLINTNEXTLINE(misc-no-recursion)
void WebServiceBrunot::nextFolder()
{
    // Takes the folder pushed last and asks for its subfolders; the answer leads to its files and
    // from there back here. Texts that are not complete references are skipped.
    while (!m_folderStack.isEmpty()) {
        const QString text = m_folderStack.takeLast();
        const QStringList parts = text.split(Separator);
        if (!text.startsWith(Prefix) || parts.size() < 4)
            continue;
        // The key is the local id and the address, as in "42|:|A": the id becomes the parent of
        // what is found, and the address is needed again to ask for the files.
        request(parts.at(3), QStringLiteral("/Folders"),
            &WebServiceBrunot::httpDowloadCntStructureFinished,
            parts.at(2) + KeySeparator + parts.at(3));
        return;
    }
    endWalk();
}

// Falls back to the library itself when the id is empty, is gone or names a container outside this
// library, so new elements do not land in another part of the project.
Container* WebServiceBrunot::parentFor(const QString& parentId)
{
    if (parentId.isEmpty() || !m_documentModel)
        return this;
    auto* container
        = dynamic_cast<Container*>(m_documentModel->getRepository()->getObject(parentId));
    return container && (container == this || container->isDescendantOf(this)) ? container : this;
}

Container* WebServiceBrunot::containerWithMetaDataId(const QString& id)
{
    // Gathered anew at each call, so that a folder created earlier in the same walk is found as
    // well. The cost grows with the size of the tree for each listed item.
    QList<Container*> containers;
    collectContainers(containers);
    for (Container* container : containers) {
        if (elementProperty(container->getID(), MetaDataId) == id)
            return container;
    }
    return nullptr;
}

Document* WebServiceBrunot::documentWithMetaDataId(const QString& id)
{
    QList<Document*> documents;
    collectDocuments(documents);
    for (Document* document : documents) {
        if (elementProperty(document->getID(), MetaDataId) == id)
            return document;
    }
    return nullptr;
}

// Creates the local folder for a server item. It joins the repository before its properties are
// set, because they are stored by id. The reference comes back in ref, so that the walk can push
// it directly.
Container* WebServiceBrunot::newFolderContainer(
    const QVariantMap& item, const QString& parentId, QString& ref)
{
    const QString id = basic::createId();
    auto* container
        = new Container(parentFor(parentId), id, item.value(QStringLiteral("Name")).toString());
    if (m_documentModel)
        model::addOwnObject(*m_documentModel->getRepository(), container);
    setProperty(id, MetaDataId, metadataOf(item, "id"));
    ref = reference(QStringLiteral("1"), id, metadataOf(item, "uri"));
    container->setRemoteUrl(QUrl(ref, QUrl::TolerantMode));
    return container;
}

Document* WebServiceBrunot::newFileDocument(const QVariantMap& item, const QString& parentId)
{
    const QString id = basic::createId();
    auto* document
        = new Document(parentFor(parentId), id, item.value(QStringLiteral("Name")).toString());
    if (m_documentModel)
        model::addOwnObject(*m_documentModel->getRepository(), document);
    document->setRemoteUrl(
        QUrl(reference(QStringLiteral("0"), id, metadataOf(item, "uri")), QUrl::TolerantMode));
    const QString version = item.value(QStringLiteral("UIVersionLabel")).toString();
    setProperty(id, MetaDataId, metadataOf(item, "id"));
    // Both versions start equal although no file has been fetched; the empty URL is what tells
    // that there is no local copy.
    setProperty(id, ClientVersion, version);
    setProperty(id, ServerVersion, version);
    setProperty(id, FileSizeBytes, item.value(QStringLiteral("Length")).toString());
    return document;
}

void WebServiceBrunot::httpDowloadCntStructureFinished(QString key)
{
    QByteArray body;
    if (!takeAnswer(body))
        return;
    const QStringList context = key.split(KeySeparator);
    const QString parentId = context.value(0);
    for (const QVariant& value : listItems(body)) {
        const QVariantMap item = value.toMap();
        // The folder "Forms", in any spelling of its letters, is left out together with everything
        // below it.
        if (item.value(QStringLiteral("Name")).toString().toLower() == QLatin1String("forms"))
            continue;
        // A known folder keeps its local name and place; only its stored reference is pushed, so
        // that its content is visited.
        if (Container* found = containerWithMetaDataId(metadataOf(item, "id"))) {
            m_folderStack.append(locationText(found->getRemoteUrl()));
            continue;
        }
        QString ref;
        newFolderContainer(item, parentId, ref);
        m_folderStack.append(ref);
    }
    // The subfolders just pushed wait until these files are handled, as nextFolder() is called
    // from the file handler.
    request(context.value(1), QStringLiteral("/Files"),
        &WebServiceBrunot::httpDowloadDocStructureFinished, parentId);
}

void WebServiceBrunot::httpDowloadDocStructureFinished(QString parentId)
{
    QByteArray body;
    if (!takeAnswer(body))
        return;
    for (const QVariant& value : listItems(body)) {
        const QVariantMap item = value.toMap();
        const QString id = metadataOf(item, "id");
        // Noted for known and new files alike; endWalk() takes a known document whose id is
        // missing here as deleted on the server.
        m_seenIds.insert(id);
        if (Document* found = documentWithMetaDataId(id))
            setProperty(found->getID(), ServerVersion,
                item.value(QStringLiteral("UIVersionLabel")).toString());
        else
            newFileDocument(item, parentId);
    }
    nextFolder();
}

void WebServiceBrunot::endWalk()
{
    if (m_fullSync) {
        line(tr("Deleting elements ..."));
        QList<model::Element*> doomed;
        QList<Document*> current;
        collectDocuments(current);
        for (Document* document : m_knownDocuments) {
            // A document may have been deleted while the walk waited for replies. Its pointer is
            // only compared with the present ones here, before anything is read through it.
            if (!current.contains(document))
                continue;
            const QString id = elementProperty(document->getID(), MetaDataId);
            // Documents without a server id or a remote URL did not come from the server and stay.
            // With known ids a and b and only a seen, b is deleted.
            if (!id.isEmpty() && !m_seenIds.contains(id)
                && !locationText(document->getRemoteUrl()).isEmpty())
                doomed.append(document);
        }
        if (!doomed.isEmpty() && m_globalProject)
            m_globalProject->deleteElements(doomed, false);
        m_fullSync = false;
        line(tr("Successfully synchronized."));
    } else {
        line(tr("Structure successfully updated."));
    }
    // These pointers are good for one walk only; some of them may just have been deleted.
    m_knownDocuments.clear();
    forgetCredentials();
    if (m_documentModel)
        m_documentModel->getMetaData().setModified();
}

// --- Links, version check and single download -----------------------------------------------

bool WebServiceBrunot::takeCacheFolder()
{
    // The cache is the program's own folder, one per library, never one that a project names:
    // a project received from someone else could name any folder of the user's for the
    // downloads to replace files in. Each level is made private, or checked to be so; the
    // program's folder above them is checked to be the user's own, for a link planted there
    // would put them all in a folder someone else chose.
    const QString documents = documentsCacheFolder();
    const QString program = QFileInfo(documents).path();
    const QString library = safeFileName(getID());
    // Starts as a failure, so that the report below has a reason when the location or the
    // library's folder name is empty and no step is tried.
    basic::ErrorCode result(-1, tr("The program has no cache location."));
    if (!documents.isEmpty() && !library.isEmpty() && QDir().mkpath(QFileInfo(program).path())) {
        result = basic::makeOwnFolder(program);
        if (result.succeeded())
            result = basic::makePrivateFolder(documents);
        if (result.succeeded())
            result = basic::makePrivateFolder(documents + QLatin1Char('/') + library);
    }
    if (result.succeeded()) {
        // Held without a trailing slash, because the server paths joined to it begin with one.
        m_cacheFolder = documents + QLatin1Char('/') + library;
        return true;
    }
    errorLine(tr("The cache folder cannot be used: %1").arg(result.message()));
    // An empty folder makes isSafePathBelow() refuse each path built from it, so a later step
    // cannot write to a folder that failed the check.
    m_cacheFolder.clear();
    return false;
}

QString WebServiceBrunot::chooseFolder()
{
    return basicGui::prompts().existingDirectory(
        nullptr, tr("Select folder to save"), m_lastFolder);
}

// Gives 0 when the link is not an element with a reference of this kind, -1 when it is one but is
// given up, and 1 when it is taken up, which includes a folder clicked while other work is
// running.
int WebServiceBrunot::handleLink(const QString& link)
{
    if (link.isEmpty() || !m_documentModel)
        return 0;
    auto* element
        = dynamic_cast<DocumentsBaseElement*>(m_documentModel->getRepository()->getObject(link));
    if (!element || !locationText(element->getRemoteUrl()).startsWith(Prefix))
        return 0;
    takeProgress();
    const QStringList parts = locationText(element->getRemoteUrl()).split(Separator);
    if (parts.size() < 4) {
        errorLine(tr("Invalid remote url."));
        return -1;
    }
    if (!mayContact())
        return -1;
    if (parts.at(1) == QLatin1String("0")) {
        // Without a local file the user picks a folder, and the document is downloaded there and
        // opened. The place is not recorded, so the URL stays empty and the next click asks again.
        if (locationText(element->getUrl()).isEmpty()) {
            const QString folder = chooseFolder();
            const QString fileName = safeFileName(element->getName());
            if (folder.isEmpty() || fileName.isEmpty())
                return -1;
            m_lastFolder = folder;
            const QString path = folder + QLatin1Char('/') + fileName;
            if (!isSafePathBelow(folder, path))
                return -1;
            downloadFile(parts.at(2), parts.at(3), path, QStringLiteral("0"));
        } else {
            checkDocumentVersion(parts.at(2), parts.at(3), QStringLiteral("0"));
        }
        return 1;
    }
    // A click on a folder updates the structure from that folder down, without fetching files and
    // without deleting documents.
    if (parts.at(1) == QLatin1String("1")) {
        if (isBusy())
            return 1;
        m_folderStack.clear();
        m_knownDocuments.clear();
        m_seenIds.clear();
        m_fullSync = false;
        m_folderStack.append(locationText(element->getRemoteUrl()));
        nextFolder();
        return 1;
    }
    errorLine(tr("Error: Document Type not handled ..."));
    return 1;
}

// Asks for the item's metadata, hence the empty suffix. Mode "0" opens the file afterwards; mode
// "1" only stores it and records its location.
void WebServiceBrunot::checkDocumentVersion(
    const QString& elementId, const QString& address, const QString& mode)
{
    takeProgress();
    if (isBusy())
        return;
    line(tr("Checking document version ..."));
    request(address, QString(), &WebServiceBrunot::httpDownloadDocMetaInfoFinished,
        elementId + KeySeparator + address + KeySeparator + mode);
}

void WebServiceBrunot::httpDownloadDocMetaInfoFinished(QString key)
{
    QByteArray body;
    if (!takeAnswer(body))
        return;
    const QStringList context = key.split(KeySeparator);
    const QString elementId = context.value(0);
    const QString mode = context.value(2);
    const QJsonObject d
        = QJsonDocument::fromJson(body).object().value(QStringLiteral("d")).toObject();
    const QString version = d.value(QStringLiteral("UIVersionLabel")).toVariant().toString();
    const QString serverRelativeUrl = d.value(QStringLiteral("ServerRelativeUrl")).toString();
    auto* document = m_documentModel
        ? dynamic_cast<Document*>(m_documentModel->getRepository()->getObject(elementId))
        : nullptr;
    if (!document)
        return;
    line(tr("Updating document version ..."));
    // Decides between using the local file and fetching: it is used as it stands only if its
    // version equals the server's and it lies in the project or this library's cache.
    const bool hasLocal = !locationText(document->getUrl()).isEmpty();
    // A location outside the project and the cache is a received project's word only: the
    // file is fetched into the cache rather than handed to the desktop as it stands.
    if (hasLocal && elementProperty(elementId, ClientVersion) == version
        && isOwnLocation(resolvedText(document))) {
        if (mode == QLatin1String("0"))
            openFile(resolvedText(document));
        line(QString());
        return;
    }
    setProperty(elementId, ClientVersion, version);
    setProperty(elementId, ServerVersion, version);
    m_documentModel->getMetaData().setModified();
    bool moved = false;
    // A document without a local file comes here from cacheDocuments(), which has taken the cache
    // folder. Should the folder be empty, the check below refuses the path.
    const QString path = hasLocal ? downloadTarget(document, serverRelativeUrl, moved)
                                  : m_cacheFolder + serverRelativeUrl;
    if (!hasLocal && !path.isEmpty() && !isSafePathBelow(m_cacheFolder, path))
        errorLine(leavesCache(serverRelativeUrl));
    if (path.isEmpty() || (!hasLocal && !isSafePathBelow(m_cacheFolder, path))) {
        errorLine(tr("Downloading file has failed."));
        return;
    }
    QDir().mkpath(QFileInfo(path).path());
    startDownload(elementId, context.value(1), path, mode, moved);
}

// Chooses where a document that already has a location is written. Its own place is kept inside
// the project or the cache; otherwise a cache path is given and moved tells the caller to record
// it. An empty result means that there is no usable place, and the reason has been reported.
QString WebServiceBrunot::downloadTarget(
    const Document* document, const QString& serverRelativeUrl, bool& moved)
{
    moved = false;
    const QString local = resolvedText(document);
    const QString project = m_globalProject ? m_globalProject->getProjectDirectory() : QString();
    // A location stored on another machine resolves below the project to folders it does not
    // have: the download makes no tree of them there.
    const bool storedHere = locationText(document->getUrl()).startsWith(QLatin1String("%project%/"))
        || QFileInfo(local).absoluteDir().exists();
    const bool inProject = !project.isEmpty() && isSafePathBelow(project, local);
    if (inProject && storedHere)
        return local;
    if (!takeCacheFolder())
        return QString();
    // A location already in this library's cache is kept even where it differs from the present
    // server path.
    if (isSafePathBelow(m_cacheFolder, local))
        return local;
    // With the cache "/c/lib", a local "/x/a.doc" and the server path "/s/a.doc", the target
    // becomes "/c/lib/s/a.doc".
    const QString cached = m_cacheFolder + serverRelativeUrl;
    if (!isSafePathBelow(m_cacheFolder, cached)) {
        errorLine(leavesCache(serverRelativeUrl));
        return QString();
    }
    // A location that resolves to nothing (a "../" below a folder without one) is named as
    // it was stored.
    if (inProject)
        line(tr("The location [%1] names folders the project does not have (it was stored on "
                "another machine): the document is downloaded into the cache instead.")
                 .arg(QDir::toNativeSeparators(locationText(document->getUrl()))));
    else
        line(tr("The location [%1] lies outside the project's folder: the document is "
                "downloaded into the cache instead.")
                 .arg(QDir::toNativeSeparators(
                     local.isEmpty() ? locationText(document->getUrl()) : local)));
    moved = true;
    return cached;
}

void WebServiceBrunot::downloadFile(
    const QString& elementId, const QString& address, const QString& localPath, const QString& mode)
{
    startDownload(elementId, address, localPath, mode, false);
}

void WebServiceBrunot::startDownload(const QString& elementId, const QString& address,
    const QString& localPath, const QString& mode, bool record)
{
    // Makes the finished handler store the new location even when the file is opened, as needed
    // when downloadTarget() has moved the document.
    m_recordDownload = record;
    takeProgress();
    line(tr("Downloading file ..."));
    bool ok = false;
    m_expectedSize = basic::plainLong(elementProperty(elementId, FileSizeBytes), &ok);
    // Stands for an unknown size and also keeps zero out of the division in
    // updateDownloadProgress().
    if (!ok || m_expectedSize == 0)
        m_expectedSize = -1;
    QString reason;
    if (!openDownload(m_downloadFile, localPath, reason)) {
        errorLine(reason);
        errorLine(tr("Downloading file has failed."));
        return;
    }
    request(address, QStringLiteral("/$value"), &WebServiceBrunot::httpDownloadFileFinished,
        elementId + KeySeparator + mode);
    // The same reply under a second pointer. onRequestError() releases only m_request, so
    // httpDownloadFileFinished() still runs after an error and can discard the file.
    m_downloadReply = m_request;
    connect(m_downloadReply, &QNetworkReply::readyRead, this, &WebServiceBrunot::httpReadyRead);
    connect(m_downloadReply, &QNetworkReply::downloadProgress, this,
        &WebServiceBrunot::updateDownloadProgress);
}

void WebServiceBrunot::httpReadyRead()
{
    if (m_downloadReply && m_downloadFile.isOpen())
        m_downloadFile.write(m_downloadReply->readAll());
}

void WebServiceBrunot::updateDownloadProgress(qint64 received, qint64)
{
    // Whole percent: 512 of 2048 bytes give 25. With an unknown size of -1 the value turns
    // negative.
    if (m_progress)
        m_progress->setProgress(static_cast<double>(received * 100 / m_expectedSize));
}

void WebServiceBrunot::httpDownloadFileFinished(QString key)
{
    httpReadyRead();
    const QStringList context = key.split(KeySeparator);
    // An error has already released m_request, so a missing one counts as a failed transfer here.
    const bool transferred
        = m_request && m_downloadReply && m_downloadReply->error() == QNetworkReply::NoError;
    if (!finishDownload(m_downloadFile, transferred)) {
        // Reported only when the transfer itself went well; a network error has been shown by
        // onRequestError().
        if (transferred)
            errorLine(m_downloadFile.errorString());
        errorLine(tr("Downloading file has failed."));
    } else {
        line(tr("File successfully downloaded."));
        // Mode "1" records the location without opening. Any other mode opens the file and records
        // it only if the download was moved to a new place.
        const bool opening = context.value(1) != QLatin1String("1");
        if (!opening || m_recordDownload)
            setCachedFile(context.value(0), m_downloadFile.fileName());
        if (opening)
            openFile(m_downloadFile.fileName());
    }
    m_recordDownload = false;
    m_expectedSize = -1;
    // Usually the same reply that releaseRequest() handles just below; asking twice for a later
    // deletion is harmless in Qt.
    if (m_downloadReply)
        m_downloadReply->deleteLater();
    m_downloadReply = nullptr;
    releaseRequest();
    forgetCredentials();
}

// Gives the text under which a file is stored. With the parent's folder "/p/docs", "/p/docs/a.doc"
// becomes "../a.doc"; otherwise, in a project "/p", "/p/x/a.doc" becomes "%project%/x/a.doc".
// Other paths stay whole.
QString WebServiceBrunot::locationFor(
    const DocumentsBaseElement* element, const QString& path) const
{
    auto* parent = dynamic_cast<const DocumentsBaseElement*>(element->getParent());
    const QFileInfo info(path);
    if (parent) {
        QString folder = resolvedText(parent);
        // Trailing slashes are cut before the comparison; a bare "/" becomes empty this way and
        // does not match.
        while (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        if (!folder.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(info.path()))
            return QStringLiteral("../") + info.fileName();
    }
    // A path of the project's folder is stored below "%project%": a full path with a leading
    // "/" would be read as one of the project's folder and get the folder put in front again.
    const QString project
        = m_globalProject ? QDir::cleanPath(m_globalProject->getProjectDirectory()) : QString();
    const QString clean = QDir::cleanPath(path);
    // The added slash keeps a neighbour such as "/p2/a.doc" from passing as part of "/p".
    if (!project.isEmpty() && clean.startsWith(project + QLatin1Char('/')))
        return QStringLiteral("%project%/") + QDir(project).relativeFilePath(clean);
    return path;
}

void WebServiceBrunot::setCachedFile(const QString& elementId, const QString& path)
{
    auto* document = m_documentModel
        ? dynamic_cast<Document*>(m_documentModel->getRepository()->getObject(elementId))
        : nullptr;
    // Looked up again by id, because the document may have been deleted while its download was
    // running.
    if (!document)
        return;
    document->setUrl(locationFromText(locationFor(document, path)));
    line(tr("Successfully cached."));
}

void WebServiceBrunot::openFile(const QString& text)
{
    if (!mayContact())
        return;
    QString target = text;
    if (target.size() >= 2 && target.at(1) == QLatin1Char(':'))
        target = QStringLiteral("file:///") + target.replace(QLatin1Char('/'), QLatin1Char('\\'));
    else if (target.startsWith(QLatin1String("//")) || target.startsWith(QLatin1String("\\\\")))
        target = QStringLiteral("file:") + target.replace(QLatin1Char('/'), QLatin1Char('\\'));
    else if (QFileInfo(target).isAbsolute())
        target = QUrl::fromLocalFile(target).toString();
    const QUrl url(target);
    // Like every address that goes to the desktop, the file is held to the project's check.
    const int opened = basicGui::openOnDesktop(url, basicGui::DesktopSource::Download, urlOpener());
    if (opened < 0) {
        basicGui::warning(nullptr, QStringLiteral("Open URL"),
            tr("URL '%1' could not be opened.").arg(url.toString()));
    }
}

void WebServiceBrunot::setUrlOpener(const std::function<bool(const QUrl&)>& opener)
{
    // Replaces the opener for every library in the process, not for one object, and it stays until
    // it is replaced again.
    urlOpener() = opener;
}

// --- Cache -----------------------------------------------------------------------------------

void WebServiceBrunot::cacheDocuments(const QString& elementId)
{
    takeProgress();
    if (isBusy() || !m_documentModel)
        return;
    auto* element = dynamic_cast<DocumentsBaseElement*>(
        m_documentModel->getRepository()->getObject(elementId));
    if (!element)
        return;
    const QString ref = locationText(element->getRemoteUrl());
    if (!ref.startsWith(Prefix))
        return;
    const QStringList parts = ref.split(Separator);
    if (parts.size() < 4) {
        errorLine(tr("Invalid remote url."));
        return;
    }
    if (!mayContact())
        return;
    // State left by an earlier run would mix old folders, entries or locations into this one; the
    // isBusy() test above makes sure that no run still uses it.
    m_cacheFolder.clear();
    m_cacheFolderStack.clear();
    m_folderAssignments.clear();
    m_downloadEntries.clear();
    m_urlUpdates.clear();
    m_seenIds.clear();
    m_answeredReplies.clear();
    const bool hasLocal = !locationText(element->getUrl()).isEmpty();
    if (dynamic_cast<Container*>(element)) {
        startCacheWalk(elementId, ref, hasLocal);
        return;
    }
    // A document with a location of its own may not need the cache; downloadTarget() takes the
    // folder later if it does.
    if (!hasLocal && !takeCacheFolder())
        return;
    checkDocumentVersion(elementId, parts.at(3), QStringLiteral("1"));
}

void WebServiceBrunot::startCacheWalk(
    const QString& elementId, const QString& reference, bool hasOwnFolder)
{
    if (!takeCacheFolder())
        return;
    if (!hasOwnFolder) {
        // The folder's server path is cut out of its address: what stands between
        // "GetFolderByServerRelativeUrl('" and "')", say "/s/docs", gives "/c/lib/s/docs" below
        // the cache "/c/lib". An address without this call leaves the folder without a location,
        // and the walk goes on.
        const QStringList split = reference.split(QStringLiteral("GetFolderByServerRelativeUrl('"));
        if (split.size() == 2) {
            const QString relative = split.at(1).left(split.at(1).indexOf(QStringLiteral("')")));
            const QString folder = QDir::fromNativeSeparators(m_cacheFolder + relative);
            // Only noted here. The location is set on the container once the downloads have
            // succeeded.
            if (isSafePathBelow(m_cacheFolder, folder))
                m_folderAssignments.append({elementId, folder});
        }
    }
    m_cacheFolderStack.append(reference);
    line(tr("Downloading folders and files meta info ..."));
    nextCacheFolder();
}

void WebServiceBrunot::nextCacheFolder()
{
    // Works as nextFolder() does but on its own stack, and an empty stack leads to the downloads.
    // By then m_downloadEntries holds the files of all the folders visited.
    while (!m_cacheFolderStack.isEmpty()) {
        const QString text = m_cacheFolderStack.takeLast();
        const QStringList parts = text.split(Separator);
        if (!text.startsWith(Prefix) || parts.size() < 4)
            continue;
        request(parts.at(3), QStringLiteral("/Folders"),
            &WebServiceBrunot::httpDowloadCntListFinished,
            parts.at(2) + KeySeparator + parts.at(3));
        return;
    }
    if (m_documentModel)
        m_documentModel->getMetaData().setModified();
    line(tr("Downloading folders and files meta info completed."));
    startDownloadThread();
}

void WebServiceBrunot::httpDowloadCntListFinished(QString key)
{
    QByteArray body;
    if (!takeAnswer(body))
        return;
    const QStringList context = key.split(KeySeparator);
    const QString parentId = context.value(0);
    for (const QVariant& value : listItems(body)) {
        const QVariantMap item = value.toMap();
        if (item.value(QStringLiteral("Name")).toString().toLower() == QLatin1String("forms"))
            continue;
        const QString relative = item.value(QStringLiteral("ServerRelativeUrl")).toString();
        const QString folder = QDir::fromNativeSeparators(m_cacheFolder + relative);
        // A folder whose server path leads out of the cache is not pushed, so everything below it
        // is left out as well.
        if (!isSafePathBelow(m_cacheFolder, folder)) {
            errorLine(leavesCache(relative));
            continue;
        }
        // Made at once, so that folders without files exist in the cache too.
        QDir().mkpath(folder);
        if (Container* found = containerWithMetaDataId(metadataOf(item, "id"))) {
            // A location the folder already has is not replaced by the cache folder.
            if (locationText(found->getUrl()).isEmpty())
                m_folderAssignments.append({found->getID(), folder});
            m_cacheFolderStack.append(locationText(found->getRemoteUrl()));
            continue;
        }
        QString ref;
        Container* container = newFolderContainer(item, parentId, ref);
        m_folderAssignments.append({container->getID(), folder});
        m_cacheFolderStack.append(ref);
    }
    request(context.value(1), QStringLiteral("/Files"),
        &WebServiceBrunot::httpDowloadDocListFinished, parentId);
}

// Goes on when the server's reply comes, from the event loop, not nested.
// NOLINTNEXTLINE(misc-no-recursion)
void WebServiceBrunot::httpDowloadDocListFinished(QString parentId)
{
    QByteArray body;
    if (!takeAnswer(body))
        return;
    for (const QVariant& value : listItems(body)) {
        const QVariantMap item = value.toMap();
        const QString id = metadataOf(item, "id");
        const QString version = item.value(QStringLiteral("UIVersionLabel")).toString();
        m_seenIds.insert(id);
        DownloadEntry entry;
        entry.address = metadataOf(item, "uri");
        entry.serverRelativeUrl = item.value(QStringLiteral("ServerRelativeUrl")).toString();
        entry.length = basic::plainLong(item.value(QStringLiteral("Length")).toString());
        Document* found = documentWithMetaDataId(id);
        // New documents and those without a location go into the cache, so their server path is
        // checked before anything is created or marked for them.
        const bool intoCache = !found || locationText(found->getUrl()).isEmpty();
        if (intoCache && !isSafePathBelow(m_cacheFolder, m_cacheFolder + entry.serverRelativeUrl)) {
            errorLine(leavesCache(entry.serverRelativeUrl));
            continue;
        }
        if (found) {
            if (!locationText(found->getUrl()).isEmpty()) {
                bool moved = false;
                entry.localPath = downloadTarget(found, entry.serverRelativeUrl, moved);
                if (entry.localPath.isEmpty())
                    continue;
                // With the path left empty, the worker builds the same cache path from the server
                // path. A moved document is fetched even if its version is unchanged, because its
                // file is not yet at the new place.
                if (moved)
                    entry.localPath.clear();
                else if (elementProperty(found->getID(), ClientVersion) == version)
                    continue;
            }
            setProperty(found->getID(), ClientVersion, version);
            setProperty(found->getID(), ServerVersion, version);
            entry.elementId = found->getID();
        } else {
            entry.elementId = newFileDocument(item, parentId)->getID();
        }
        m_downloadEntries.append(entry);
    }
    nextCacheFolder();
}

void WebServiceBrunot::startDownloadThread()
{
    line(tr("Downloading files ..."));
    // Removes the thread of the previous run, waiting for it if need be; a null pointer is fine
    // here.
    delete m_thread;
    m_thread = new WebserviceBrunotThread(this);
    m_thread->setCacheFolder(m_cacheFolder);
    // The entries and the folder are handed over before start(), as the worker reads them without
    // a lock.
    m_thread->setEntries(m_downloadEntries);
    connect(m_thread, &WebserviceBrunotThread::downloadFinished, this,
        &WebServiceBrunot::onThreaddownloadFinished, Qt::QueuedConnection);
    // Queued, so that the slots run in this object's thread and not in the worker. Qt keeps the
    // order of queued calls to one receiver, so the location updates arrive before the final
    // result.
    connect(m_thread, &WebserviceBrunotThread::updateElementUrl, this,
        &WebServiceBrunot::onUpdateDocumentUrls, Qt::QueuedConnection);
    // Set before the start and cleared in onThreaddownloadFinished(), so isBusy() has no gap
    // between the two.
    m_downloadRunning = true;
    m_thread->start(QThread::InheritPriority);
}

void WebServiceBrunot::onUpdateDocumentUrls(QString elementId, QString path)
{
    // Only collected: the model is changed after the whole run has succeeded, when the folders
    // have their locations.
    m_urlUpdates.append({elementId, path});
}

void WebServiceBrunot::onThreaddownloadFinished(bool success, QString message)
{
    m_downloadRunning = false;
    takeProgress();
    // After a failed run none of the noted locations is written to the model; both lists are
    // emptied below in either case.
    if (!success) {
        errorLine(message);
    } else {
        line(tr("Updating cache url info ..."));
        // Folders come before documents, and outer folders before inner ones, because
        // locationFor() compares a path with the parent's location. If the parent had none yet, a
        // file in its folder could not be stored as "../" and its name.
        while (!m_folderAssignments.isEmpty()) {
            const QPair<QString, QString> assignment = m_folderAssignments.takeFirst();
            auto* container = m_documentModel ? dynamic_cast<Container*>(
                                  m_documentModel->getRepository()->getObject(assignment.first))
                                              : nullptr;
            if (!container)
                continue;
            setProperty(container->getID(), GrandCacheDir, m_cacheFolder);
            container->setUrl(locationFromText(locationFor(container, assignment.second)));
        }
        for (const QPair<QString, QString>& update : m_urlUpdates) {
            auto* document = m_documentModel
                ? dynamic_cast<Document*>(m_documentModel->getRepository()->getObject(update.first))
                : nullptr;
            if (document)
                document->setUrl(locationFromText(locationFor(document, update.second)));
        }
        line(tr("Documents cached successfully."));
    }
    m_urlUpdates.clear();
    m_folderAssignments.clear();
    forgetCredentials();
    if (m_documentModel)
        m_documentModel->getMetaData().setModified();
    // The next run has to take and check the cache folder again before it builds a path from it.
    m_cacheFolder.clear();
}

} // namespace domainDocuments
