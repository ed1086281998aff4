#include "webservice.h"

#include "documentmodel.h"

#include <model/contentgate.h>
#include <model/fileobjectids.h>
#include <model/globalproject.h>
#include <model/project.h>
#include <model/propertytype.h>

#include <basic/identifiers.h>
#include <basic/progress.h>
#include <basic/serializable.h>

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <utility>

namespace domainDocuments {

namespace {

QNetworkAccessManager* sharedManager = nullptr;

std::function<QNetworkAccessManager*()>& managerSource()
{
    static std::function<QNetworkAccessManager*()> source;
    return source;
}

QSslConfiguration& sharedSslConfiguration()
{
    static QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    return configuration;
}

const QString GroupByProperty = QStringLiteral("GroupBy");

} // namespace

WebService::WebService(model::IContainer* parent, const QString& id, const QString& name,
    DocumentModel* model, model::IGlobalProject* globalProject, bool autoSync, const QString&)
    : model::IContainerObject(parent, true)
    , Container(parent, id, name)
    , m_documentModel(model)
    , m_globalProject(globalProject)
    , m_autoSync(autoSync)
{
    if (m_documentModel) {
        m_documentModel->setObjectPropertyValue(
            getID(), GroupByProperty, model::DataTypeString, DomainBit, QString(), true, false);
    }
}

WebService::~WebService()
{
    m_progress = nullptr;
    m_password.clear();
    m_userName.clear();
}

void WebService::setNetworkAccessManager(QNetworkAccessManager* manager)
{
    sharedManager = manager;
    managerSource() = nullptr;
}

void WebService::setNetworkAccessManagerSource(std::function<QNetworkAccessManager*()> source)
{
    sharedManager = nullptr;
    managerSource() = std::move(source);
}

QNetworkAccessManager* WebService::networkAccessManager()
{
    if (!sharedManager && managerSource())
        sharedManager = managerSource()();
    return sharedManager;
}

void WebService::setSslConfiguration(const QSslConfiguration& configuration)
{
    sharedSslConfiguration() = configuration;
}

QSslConfiguration WebService::sslConfiguration()
{
    return sharedSslConfiguration();
}

QNetworkRequest WebService::jsonRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json;odata=verbose");
    if (url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(sharedSslConfiguration());
    return request;
}

QVariantMap WebService::toVariantMap(const QStringList& excludeKeys) const
{
    return toVariantMapAs(QStringLiteral("ws_generic"), excludeKeys);
}

void WebService::progressMessage(const QString& text) const
{
    if (m_progress)
        m_progress->message(text);
}

void WebService::progressError(const QString& text) const
{
    if (m_progress)
        m_progress->error(text);
}

void WebService::synchronize(basic::IProgress* progress, Container*)
{
    m_progress = progress;
    if (!m_progress)
        return;
    m_progress->message(tr("Synchronization started, contacting web service ..."));
    QCoreApplication::processEvents();
}

bool WebService::mayContact() const
{
    if (!model::ContentGate::isLocked())
        return true;
    progressError(lockedText());
    return false;
}

QString WebService::lockedText() const
{
    return tr("The web service is not contacted: the project comes from a file, and its "
              "documents are synchronised only once its content is unlocked (\"UNLOCK\" on one "
              "of its web pages).");
}

void WebService::fetch()
{
    if (!mayContact()) {
        progressMessage(tr("Synchronization failed."));
        return;
    }
    QNetworkAccessManager* manager = networkAccessManager();
    if (!manager) {
        progressError(tr("Error on web service request: %1").arg(tr("no network access")));
        progressMessage(tr("Synchronization failed."));
        return;
    }
    QNetworkReply* reply
        = manager->get(jsonRequest(QUrl(locationText(getRemoteUrl()), QUrl::TolerantMode)));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, &WebService::onFetchStringRequestFinished);
    connect(reply, QOverload<QNetworkReply::NetworkError>::of(&QNetworkReply::error), this,
        &WebService::onRequestError);
}

void WebService::onFetchStringRequestFinished()
{
    if (!m_reply)
        return;
    const QString text = QString::fromUtf8(m_reply->readAll());
    m_reply->deleteLater();
    m_reply = nullptr;
    if (text.isEmpty()) {
        progressMessage(tr("Synchronization failed."));
        return;
    }
    progressMessage(tr("Data received from web service. Processing ..."));
    syncFinished(processData(text));
}

void WebService::onRequestError(QNetworkReply::NetworkError)
{
    if (!m_reply)
        return;
    if (m_progress) {
        m_progress->message(tr("Error on web service request: %1").arg(m_reply->errorString()));
        QCoreApplication::processEvents();
    }
    if (m_reply) {
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    progressMessage(tr("Synchronization failed."));
}

void WebService::syncFinished(bool ok)
{
    progressMessage(ok ? tr("Synchronization finished.") : tr("Synchronization failed."));
}

void WebService::setGroupBy(const QString& text)
{
    if (text == m_groupBy)
        return;
    m_groupBy = text;
    QList<Document*> documents;
    collectDocuments(documents);
    for (Document* document : documents) {
        if (model::IContainer* parent = document->getParent())
            parent->removeChild(document);
    }
    regroup(documents);
}

void WebService::regroup(const QList<Document*>& documents)
{
    QList<DocumentsBaseElement*> stale;
    collectElements(stale, 1, 0);
    QList<model::Element*> doomed;
    for (DocumentsBaseElement* element : stale)
        doomed.append(element);
    if (!doomed.isEmpty() && m_globalProject)
        m_globalProject->deleteElements(doomed, false);

    QString name = m_groupBy;
    int dataType = model::DataTypeString;
    if (name.startsWith(QLatin1Char('['))) {
        const int close = name.indexOf(QLatin1Char(']'));
        if (close > 0) {
            dataType = model::stringToDataType(name.mid(1, close - 1));
            name = name.mid(close + 1);
        }
    }
    const model::PropertyTypeKey key(name, dataType);
    model::IProject* project = m_documentModel ? m_documentModel->getProject() : nullptr;
    QHash<QString, Container*> groups;
    for (Document* document : documents) {
        if (m_groupBy.isEmpty() || !project) {
            addChild(document, true);
            continue;
        }
        QString value
            = project->getPropertyValue(document, key, true, true, nullptr, true, {}).toString();
        if (value.isEmpty())
            value = QStringLiteral("undefined");
        Container* group = groups.value(value);
        if (!group) {
            group = new Container(this, basic::createId(), name + QStringLiteral(" : ") + value);
            if (m_documentModel)
                model::addOwnObject(*m_documentModel->getRepository(), group);
            groups.insert(value, group);
        }
        group->addChild(document, true);
    }
}

// --- The document-status service ------------------------------------------------------------

WebServiceTorFanekPMI::WebServiceTorFanekPMI(model::IContainer* parent, const QString& id,
    const QString& name, DocumentModel* model, model::IGlobalProject* globalProject, bool autoSync,
    const QString& address)
    : model::IContainerObject(parent, true)
    , WebService(parent, id,
          name.isEmpty() ? QStringLiteral("Tor Fanek Plan Management Integration") : name, model,
          globalProject, autoSync, address)
{
    setRemoteUrl(QUrl::fromUserInput(address));
}

QVariantMap WebServiceTorFanekPMI::toVariantMap(const QStringList& excludeKeys) const
{
    return toVariantMapAs(QStringLiteral("ws_tfpmi"), excludeKeys);
}

void WebServiceTorFanekPMI::synchronize(basic::IProgress* progress, Container* container)
{
    WebService::synchronize(progress, container);
    fetch();
}

bool WebServiceTorFanekPMI::processData(const QString& text)
{
    if (m_progress) {
        m_progress->message(tr("Data fetched from PMI web service; processing ..."));
        QCoreApplication::processEvents();
    }
    // Only a JSON object or array is a list of documents: anything else (an error page, a
    // cut-off answer) would read as an empty list and delete every document below.
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || json.isNull()) {
        progressError(
            tr("The web service did not answer with a document list: %1").arg(text.left(200)));
        return false;
    }
    QVariantMap map = basic::fromJsonString(text);
    if (map.isEmpty())
        map = basic::fromJsonString(QStringLiteral("{\"TOPLEVEL\":") + text + QLatin1Char('}'));
    QList<Document*> delivered;
    for (auto member = map.constBegin(); member != map.constEnd(); ++member) {
        if (member.value().type() == QVariant::List) {
            for (const QVariant& record : member.value().toList())
                delivered.append(findOrCreateDocument(record.toMap()));
        } else if (member.key() != QLatin1String("TOPLEVEL")) {
            delivered.append(findOrCreateDocument(member.value().toMap()));
        }
    }
    if (model::IProject* project = m_documentModel ? m_documentModel->getProject() : nullptr) {
        const QString groupBy
            = project
                  ->getPropertyValue(this,
                      model::PropertyTypeKey(QStringLiteral("GroupBy"), model::DataTypeString),
                      false, false, nullptr, true, {})
                  .toString();
        if (!groupBy.isEmpty())
            m_groupBy = groupBy;
    }
    regroup(delivered);
    return true;
}

Document* WebServiceTorFanekPMI::findOrCreateDocument(const QVariantMap& record)
{
    const QString name = record.contains(QStringLiteral("docName"))
        ? record.value(QStringLiteral("docName")).toString()
        : QStringLiteral("undefined");
    const QString link = record.value(QStringLiteral("docLink")).toString();
    QList<Document*> documents;
    collectDocuments(documents);
    const QUrl linkUrl(link);
    const QUrl linkInput = QUrl::fromUserInput(link);
    for (Document* document : documents) {
        if (document->getName() == name
            && (document->getRemoteUrl() == linkUrl || document->getRemoteUrl() == linkInput)) {
            if (model::IContainer* parent = document->getParent())
                parent->removeChild(document);
            updateDocumentProperties(document, record);
            return document;
        }
    }
    auto* document = new Document(nullptr, basic::createId(), name);
    document->setRemoteUrl(linkInput);
    if (m_documentModel)
        model::addOwnObject(*m_documentModel->getRepository(), document);
    updateDocumentProperties(document, record);
    return document;
}

void WebServiceTorFanekPMI::setDocumentProperty(const QString& documentId, const QString& name,
    int dataType, const QVariant& value, bool inheritable)
{
    if (m_documentModel) {
        m_documentModel->setObjectPropertyValue(
            documentId, name, dataType, DomainBit, value, true, inheritable);
    }
}

void WebServiceTorFanekPMI::updateDocumentProperties(Document* document, const QVariantMap& record)
{
    setDocumentProperty(document->getID(), QStringLiteral("sourcePlanSystem"),
        model::DataTypeString, record.value(QStringLiteral("sourcePlanSystem")).toString(), true);
    if (record.contains(QStringLiteral("docMetadata")))
        applyMetadata(document->getID(), record.value(QStringLiteral("docMetadata")).toList());
    if (record.contains(QStringLiteral("docSignatures")))
        applySignatures(document->getID(), record.value(QStringLiteral("docSignatures")).toList());
}

void WebServiceTorFanekPMI::applyMetadata(const QString& documentId, const QVariantList& entries)
{
    for (const QVariant& item : entries) {
        const QVariantMap entry = item.toMap();
        if (!entry.contains(QStringLiteral("name")) || !entry.contains(QStringLiteral("value")))
            continue;
        const QVariant value = entry.value(QStringLiteral("value"));
        QString text;
        if (value.type() == QVariant::List) {
            QStringList parts;
            for (const QVariant& part : value.toList())
                parts << part.toString();
            text = parts.join(QLatin1Char(';'));
        } else {
            text = value.toString();
        }
        setDocumentProperty(documentId, entry.value(QStringLiteral("name")).toString(),
            model::DataTypeString, text, true);
    }
}

void WebServiceTorFanekPMI::applySignatures(
    const QString& documentId, const QVariantList& signatures)
{
    QDateTime latest;
    QString status;
    QString task;
    QString user;
    for (const QVariant& item : signatures) {
        const QVariantMap signature = item.toMap();
        if (!signature.contains(QStringLiteral("date"))
            || !signature.contains(QStringLiteral("status")))
            continue;
        const QDateTime date
            = QDateTime::fromString(signature.value(QStringLiteral("date")).toString(),
                QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        // A date that does not parse is earlier than every valid one; on equal dates the
        // later signature wins.
        const bool earlier = latest.isValid() && (!date.isValid() || date < latest);
        if (earlier)
            continue;
        latest = date;
        status = signature.value(QStringLiteral("status")).toString();
        task = signature.value(QStringLiteral("task")).toString();
        user = signature.value(QStringLiteral("user")).toString();
    }
    setDocumentProperty(documentId, QStringLiteral("docSignatures"), model::DataTypeString,
        basic::toJsonString(QVariantMap {{QStringLiteral("docSignatures"), signatures}}), false);
    if (status.isEmpty())
        return;
    setDocumentProperty(
        documentId, QStringLiteral("statusUser"), model::DataTypeString, user, false);
    setDocumentProperty(
        documentId, QStringLiteral("statusDate"), model::DataTypeDateTime, latest, false);
    setDocumentProperty(
        documentId, QStringLiteral("statusTask"), model::DataTypeString, task, false);
    setDocumentProperty(
        documentId, QStringLiteral("statusValue"), model::DataTypeString, status, false);
}

} // namespace domainDocuments
