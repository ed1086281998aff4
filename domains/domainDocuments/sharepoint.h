#pragma once

#include "webservice.h"

#include <model/globalproject.h>

#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <functional>

class QAuthenticator;
class QNetworkAccessManager;

namespace domainDocuments {

// One file the download thread fetches into the cache.
struct DownloadEntry
{
    QString elementId;
    QString address;
    QString serverRelativeUrl;
    qint64 length = 0;
    // The document's resolved location; empty when the file goes under the cache folder.
    QString localPath;
};

// Whether the path lies inside the folder (which must exist) and the text has no ".." segment:
// every path built from a service's answer or from a name goes through it before anything is
// written.
bool isSafePathBelow(const QString& folder, const QString& path);
// A name made one file name: separators become "_", and "." and ".." are refused (empty).
QString safeFileName(const QString& name);

// Fetches the listed files into the cache one after another on its own thread, through a
// network access manager of its own made on that thread; reports each stored file and its
// final result through queued signals. Authentication requests are answered by the owner
// (blocking, on the owner's thread).
class WebserviceBrunotThread : public QThread
{
    Q_OBJECT

public:
    explicit WebserviceBrunotThread(QObject* authenticationHandler);
    ~WebserviceBrunotThread() override;

    void setCacheFolder(const QString& folder) { m_cacheFolder = folder; }
    void setEntries(const QVector<DownloadEntry>& entries) { m_entries = entries; }
    // The manager the thread sends through; made in run().
    QNetworkAccessManager* networkAccessManager() const { return m_manager; }

signals:
    void downloadFinished(bool success, QString message);
    void updateElementUrl(QString elementId, QString path);

public slots:
    void httpDownloadDocFinished(QString elementId);
    void httpReadyRead();
    void updateDownloadProgress(qint64 received, qint64 total);
    void onRequestError(QNetworkReply::NetworkError code);

protected:
    void run() override;

private:
    void downloadStep();

    QObject* m_authenticationHandler;
    QString m_cacheFolder;
    QNetworkAccessManager* m_manager = nullptr;
    QVector<DownloadEntry> m_entries;
    QPointer<QNetworkReply> m_request;
    QSaveFile m_file;
    // Why files of the list were not stored; the thread reports failure when there are any.
    QStringList m_failures;
};

// A container mirroring a folder of a SharePoint document library over its REST interface
// (JSON in the OData verbose form, always over https): the structure walk creates or matches
// one container per remote folder and one document per remote file by their "MetaDataId"; a
// full synchronisation deletes documents whose files have gone. As a link handler it opens a
// document (downloading it when the local copy is missing or out of date) or refreshes a
// folder; it caches folders through a download thread. The login is asked for when the server
// wants one and kept in memory only for the running walk or download.
class WebServiceBrunot : public WebService, public model::ILinkHandler
{
    Q_OBJECT

public:
    WebServiceBrunot(model::IContainer* parent, const QString& id, const QString& name,
        DocumentModel* model, model::IGlobalProject* globalProject, bool autoSync,
        const QString& remoteUrl);
    ~WebServiceBrunot() override;

    // "BRUNOT|#|kind|#|identifier|#|address".
    static QString reference(const QString& kind, const QString& id, const QString& address);

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    void synchronize(basic::IProgress* progress, Container* container = nullptr) override;
    void cacheDocuments(const QString& elementId) override;
    bool processData(const QString&) override { return true; }
    int handleLink(const QString& link) override;

    void checkDocumentVersion(
        const QString& elementId, const QString& address, const QString& mode);
    void downloadFile(const QString& elementId, const QString& address, const QString& localPath,
        const QString& mode);
    void setCachedFile(const QString& elementId, const QString& path);
    void openFile(const QString& text);
    // Replaces the desktop's opening of URLs (for batch runs); an empty function restores it.
    static void setUrlOpener(const std::function<bool(const QUrl&)>& opener);
    void startCacheWalk(const QString& elementId, const QString& reference, bool hasOwnFolder);
    void startDownloadThread();

    // Whether a walk, check, download or caching is running.
    bool isBusy() const;
    WebserviceBrunotThread* getDownloadThread() const { return m_thread; }
    // The "MetaDataId" (or other string property) of an element; empty without one.
    QString elementProperty(const QString& elementId, const QString& name) const;

private slots:
    void httpDownloadFileFinished(QString key);
    void httpReadyRead();
    void updateDownloadProgress(qint64 received, qint64 total);
    void onRequestError(QNetworkReply::NetworkError code);
    void onAuthenticationRequestSlot(QNetworkReply* reply, QAuthenticator* authenticator);
    void httpDowloadCntListFinished(QString key);
    void httpDowloadDocListFinished(QString key);
    void httpDownloadDocMetaInfoFinished(QString key);
    void onUpdateDocumentUrls(QString elementId, QString path);
    void onThreaddownloadFinished(bool success, QString message);
    void httpDowloadCntStructureFinished(QString key);
    void httpDowloadDocStructureFinished(QString key);

private:
    using Handler = void (WebServiceBrunot::*)(QString);
    // Nothing is fetched from the library nor handed to the desktop while the project's content
    // is locked (mayContact()).
    QString lockedText() const override;
    // Whether a stored location may be opened as it stands: a file of the project's folder or
    // of the library's cache folder (links followed).
    bool isOwnLocation(const QString& path) const;
    // The error line for a server path that would lead out of the cache folder.
    static QString leavesCache(const QString& serverRelativeUrl);
    // Sends the GET of the request form (nothing while mayContact() refuses); the
    // handler gets the key when the reply finishes.
    void request(
        const QString& address, const QString& suffix, Handler handler, const QString& key);
    // The items of a finished list request ("d" / "results"); false when the request was
    // released by an error or the body was empty.
    bool takeAnswer(QByteArray& body);
    void releaseRequest();
    static QVariantList listItems(const QByteArray& body);
    void nextFolder();
    void endWalk();
    void nextCacheFolder();
    void takeProgress();
    void line(const QString& text) const;
    void errorLine(const QString& text) const;
    Container* parentFor(const QString& parentId);
    void setProperty(const QString& elementId, const QString& name, const QString& value);
    Container* containerWithMetaDataId(const QString& id);
    Document* documentWithMetaDataId(const QString& id);
    Container* newFolderContainer(const QVariantMap& item, const QString& parentId, QString& ref);
    Document* newFileDocument(const QVariantMap& item, const QString& parentId);
    // "../" + file name when the file lies directly in the parent's resolved folder,
    // "%project%/" + its path in the project's folder for another file there, else the path.
    QString locationFor(const DocumentsBaseElement* element, const QString& path) const;
    QString resolvedText(const DocumentsBaseElement* element) const;
    // The file a download replaces for a document with a local location: its resolved
    // location when that lies inside the project's folder or the library's cache folder (no
    // ".." and no link leading out of it), for a project received from someone else may name
    // any file of the user's; otherwise its place in the cache folder, with a line naming the
    // location passed over, and moved set. Empty when neither may take it.
    QString downloadTarget(const Document* document, const QString& serverRelativeUrl, bool& moved);
    // downloadFile(); with record, the downloaded file becomes the document's local location
    // in either mode.
    void startDownload(const QString& elementId, const QString& address, const QString& localPath,
        const QString& mode, bool record);
    QString chooseFolder();
    // Takes the library's folder in the program's cache location as the cache folder: made
    // with mode 0700 when missing, else checked to be a private folder of the user's own;
    // false, with an error line, when it is none or cannot be, and the cache folder is
    // forgotten.
    bool takeCacheFolder();
    void forgetCredentials();

    // Structure walk.
    QStringList m_folderStack;
    bool m_fullSync = false;
    QList<Document*> m_knownDocuments;
    QSet<QString> m_seenIds;
    QPointer<QNetworkReply> m_request;
    QSet<QNetworkReply*> m_answeredReplies;
    // Single download and version check.
    QString m_lastFolder;
    QPointer<QNetworkReply> m_downloadReply;
    QSaveFile m_downloadFile;
    qint64 m_expectedSize = -1;
    bool m_recordDownload = false;
    // Cache.
    QString m_cacheFolder;
    QStringList m_cacheFolderStack;
    QVector<DownloadEntry> m_downloadEntries;
    QList<QPair<QString, QString>> m_folderAssignments;
    QList<QPair<QString, QString>> m_urlUpdates;
    QPointer<WebserviceBrunotThread> m_thread;
    // From the start of a download run until its result has been taken: the thread may have
    // ended while its queued result still waits.
    bool m_downloadRunning = false;
};

} // namespace domainDocuments
