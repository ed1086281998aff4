#pragma once

#include "documentelements.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>

#include <functional>

class QNetworkAccessManager;

namespace basic {
class IProgress;
} // namespace basic
namespace model {
class IGlobalProject;
} // namespace model

namespace domainDocuments {

class DocumentModel;

// A documents container whose content comes from a web service at its remote location. It
// keeps the progress sink of the running synchronisation, the credentials of services that log
// in (in memory only, never written anywhere) and the automatic synchronisation flag, sends
// the one GET request of a simple service and sorts its documents into group containers by a
// property value.
class WebService : public QObject, public Container
{
    Q_OBJECT

public:
    WebService(model::IContainer* parent, const QString& id, const QString& name,
        DocumentModel* model, model::IGlobalProject* globalProject, bool autoSync,
        const QString& address);
    ~WebService() override;

    // The network access manager of the GUI thread that every web-service container sends
    // through; set by the application, not owned. The application may name where it comes from
    // instead, so that it is made at the first request: making one starts Qt's bearer
    // management, a thread with its plugins.
    static void setNetworkAccessManager(QNetworkAccessManager* manager);
    static void setNetworkAccessManagerSource(std::function<QNetworkAccessManager*()> source);
    static QNetworkAccessManager* networkAccessManager();
    // The TLS settings of every request (certificate authorities trusted, for one); the
    // default configuration unless set. Certificate errors are never ignored.
    static void setSslConfiguration(const QSslConfiguration& configuration);
    static QSslConfiguration sslConfiguration();
    // A GET of the address with the header "Accept: application/json;odata=verbose".
    static QNetworkRequest jsonRequest(const QUrl& url);

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;

    // Takes the sink and writes the start line; the container argument is the subclass's.
    virtual void synchronize(basic::IProgress* progress, Container* container = nullptr);
    virtual void cacheDocuments(const QString&) { }
    // Regroups the documents below by the property the text names ("[xs:int]Floor", or a
    // name for xs:string); nothing when the text is the current one.
    virtual void setGroupBy(const QString& text);
    // One GET request to the remote location.
    virtual void fetch();
    // Handles a non-empty answer; false when it could not be used (the content stays).
    virtual bool processData(const QString& text) = 0;

    QString getUserName() const { return m_userName; }
    QString getPassword() const { return m_password; }
    const QString& getGroupBy() const { return m_groupBy; }
    DocumentModel* getDocumentModel() const { return m_documentModel; }
    model::IGlobalProject* getGlobalProject() const { return m_globalProject; }
    basic::IProgress* getProgress() const { return m_progress; }
    bool isAutoSync() const { return m_autoSync; }
    void setAutoSync(bool on) { m_autoSync = on; }

protected:
    // Whether the service may be contacted: a project read from a file names the service's
    // address, so nothing is sent while its content is locked; false, with lockedText() as the
    // error line. Every request of a web-service container passes here.
    bool mayContact() const;
    virtual QString lockedText() const;
    // Deletes everything below the container that is not in the list, then puts the listed
    // documents (which have no parent) into the container or into its group containers.
    void regroup(const QList<Document*>& documents);
    void progressMessage(const QString& text) const;
    void progressError(const QString& text) const;

    QString m_groupBy;
    DocumentModel* m_documentModel;
    model::IGlobalProject* m_globalProject;
    basic::IProgress* m_progress = nullptr;
    QPointer<QNetworkReply> m_reply;
    QString m_userName;
    QString m_password;
    bool m_autoSync;

private slots:
    void onFetchStringRequestFinished();
    void onRequestError(QNetworkReply::NetworkError code);
    void syncFinished(bool ok);
};

// The document list of a plan-management service that reports the status of every document:
// one request, the JSON records turned into documents with their metadata, source system and
// signature history as properties, the current status from the latest signature; documents no
// longer delivered go, the rest are grouped by the container's "GroupBy" property.
class WebServiceTorFanekPMI : public WebService
{
    Q_OBJECT

public:
    WebServiceTorFanekPMI(model::IContainer* parent, const QString& id, const QString& name,
        DocumentModel* model, model::IGlobalProject* globalProject, bool autoSync,
        const QString& address);

    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    void synchronize(basic::IProgress* progress, Container* container = nullptr) override;
    // An answer that is no JSON object or array is reported and changes nothing.
    bool processData(const QString& text) override;

    Document* findOrCreateDocument(const QVariantMap& record);
    void updateDocumentProperties(Document* document, const QVariantMap& record);
    void applyMetadata(const QString& documentId, const QVariantList& entries);
    void applySignatures(const QString& documentId, const QVariantList& signatures);

private:
    void setDocumentProperty(const QString& documentId, const QString& name, int dataType,
        const QVariant& value, bool inheritable);
};

} // namespace domainDocuments
