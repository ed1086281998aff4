/*
 * Keeps property types and their values in a local repository and exchanges JSON with a web
 * service asynchronously. The two sides do not meet here: a downloaded list is only emitted as a
 * signal, and the property methods work on the repository alone. One request can run at a time,
 * with the pending reply serving as the busy mark; it is set by startRequest and cleared by
 * finishRequest, which both completion slots call last. An optional progress object accompanies an
 * upload and is released with the reply.
 */
#include "dataproviderrest.h"

#include "bimproject.h"

#include <model/property.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>
#include <basic/unitcatalog.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace domainBim {

namespace {

// The member "msg" of the JSON object of the body; empty when there is none.
QString serviceMessage(const QByteArray& body)
{
    // A body that is not a JSON object, or a member that is not a string, also ends as an empty
    // text, because every step of the chain falls back to an empty value.
    return QJsonDocument::fromJson(body).object().value(QStringLiteral("msg")).toString();
}

int statusOf(const QNetworkReply* reply)
{
    return basic::plainInteger(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute));
}

} // namespace

DataProviderREST::DataProviderREST(BimProject* project)
    : QObject(project)
    , m_project(project)
    , m_servicePath(QStringLiteral("/propertyTypeGroups.php"))
{
}

DataProviderREST::~DataProviderREST()
{
    if (m_pendingReply) {
        // The disconnect has to come first: abort makes the reply emit finished, which would
        // otherwise run a completion slot on an object under destruction.
        m_pendingReply->disconnect(this);
        m_pendingReply->abort();
        m_pendingReply->deleteLater();
    }
    if (m_pendingProgress)
        m_pendingProgress->removeDelegate(this);
}

// Starts a POST when a body is given, even an empty one, and a GET for a null pointer. Returns
// null while another request is pending or without a project. The fixed path is appended to that
// of the service, so "/api" becomes "/api/propertyTypeGroups.php", while host and query stay as
// given.
QNetworkReply* DataProviderREST::startRequest(const QUrl& service, const QByteArray* body)
{
    if (m_pendingReply || !m_project)
        return nullptr;
    QUrl url(service);
    url.setPath(service.path() + m_servicePath);
    QNetworkRequest request(url);
    QNetworkAccessManager* network = m_project->getNetworkAccessManager();
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        m_pendingReply = network->post(request, *body);
    } else {
        m_pendingReply = network->get(request);
    }
    return m_pendingReply;
}

bool DataProviderREST::readPropertyTypeBkmList(const QUrl& service)
{
    QNetworkReply* reply = startRequest(service, nullptr);
    if (!reply)
        return false;
    connect(reply, &QNetworkReply::finished, this,
        &DataProviderREST::onReadPropertyTypeBkmListFinished);
    return true;
}

bool DataProviderREST::writePropertyTypeBkm(
    const QUrl& service, const QByteArray& json, basic::IProgress* progress)
{
    QNetworkReply* reply = startRequest(service, &json);
    if (!reply)
        return false;
    // Stored only once the request has started, so a refused call neither replaces the progress of
    // the running upload nor registers a delegate.
    m_pendingProgress = progress;
    if (progress)
        progress->addDelegate(this);
    connect(reply, &QNetworkReply::finished, this, &DataProviderREST::onWritePropertyTypeBkmFinished);
    return true;
}

void DataProviderREST::removeProgress(basic::IProgress* progress)
{
    // Forgets a progress that is being taken away, so that the completion slot sends no messages
    // to it. The upload itself goes on.
    if (progress == m_pendingProgress)
        m_pendingProgress = nullptr;
    basic::IProgressDelegate::removeProgress(progress);
}

void DataProviderREST::onProjectInfoChanged() { }

void DataProviderREST::onReadPropertyTypeBkmListFinished()
{
    if (!m_pendingReply)
        return;
    basic::ErrorCode result;
    QVariantMap list;
    const int status = statusOf(m_pendingReply);
    const QByteArray body = m_pendingReply->readAll();
    if (m_pendingReply->error() != QNetworkReply::NoError) {
        // The texts from outside are escaped because the result is HTML; a "<" in them would
        // otherwise be read as markup.
        result.text = QStringLiteral("<br>Status Code: %1<br>").arg(status)
            + tr("<font color:\"#f00\">Download failed: %1:%2</font><br>")
                  .arg(status)
                  .arg(m_pendingReply->errorString().toHtmlEscaped())
            + serviceMessage(body).toHtmlEscaped();
        // A failure without an HTTP status (no connection, a broken reply) is a failure too.
        result.code = status > 0 ? -status : -1;
    } else {
        // The sign tells the outcome: a reply with status 200 gives 200, a failed one with 404
        // gives -404. A successful body that is no JSON object gives an empty map.
        result.code = status;
        list = QJsonDocument::fromJson(body).object().toVariantMap();
    }
    // The reply still counts as pending during the signal, so a directly connected slot that
    // starts a new request gets false.
    emit propertyTypeBkmList(result, list);
    finishRequest();
}

void DataProviderREST::onReadPropertyTypeBkmFinished() { }

void DataProviderREST::onWritePropertyTypeBkmFinished()
{
    if (!m_pendingReply)
        return;
    if (m_pendingProgress)
        m_pendingProgress->message(tr("Received reply."));
    const int status = statusOf(m_pendingReply);
    // Without a progress the outcome of the upload is reported nowhere; the slot then just ends
    // the request.
    const QByteArray body = m_pendingReply->readAll();
    if (m_pendingProgress) {
        if (m_pendingReply->error() != QNetworkReply::NoError) {
            m_pendingProgress->message(tr("<font color:\"#f00\">Upload failed: %1:%2</font><br>")
                                           .arg(status)
                                           .arg(m_pendingReply->errorString().toHtmlEscaped()));
            m_pendingProgress->message(serviceMessage(body).toHtmlEscaped());
        } else {
            m_pendingProgress->message(QStringLiteral("Status Code: %1").arg(status));
            m_pendingProgress->message(
                QStringLiteral("Response [%1]").arg(QString::fromUtf8(body).toHtmlEscaped()));
        }
    }
    finishRequest();
}

// Needs a pending reply, which both callers check at their start. The reply is deleted later
// rather than at once, because this runs inside its own finished signal.
void DataProviderREST::finishRequest()
{
    if (m_pendingProgress) {
        m_pendingProgress->removeDelegate(this);
        m_pendingProgress = nullptr;
    }
    m_pendingReply->deleteLater();
    m_pendingReply = nullptr;
}

void DataProviderREST::createPropertyType(basic::ErrorCode& result, const QString& name,
    int dataType, const QString& unit, int domainMask, bool inheritable)
{
    result.reset();
    // The unit is ensured before the type that refers to it is constructed.
    basic::UnitCatalog::ensureUnit(unit);
    model::PropertyType type(dataType, name, domainMask, unit, inheritable, false);
    // Constructing the local object is meant to register the type, and the lookup confirms it. The
    // repository is asked only after that, and a negative answer from it counts as failure too.
    if (!model::PropertyType::lookupByKey(type.getKey())
        || m_repository.addPropertyType(type.getKey()) < 0) {
        result.code = -1;
        result.text = QStringLiteral("Could not create.");
        return;
    }
    // Consumers are told only after the repository has accepted the type; a failed creation sends
    // no notice. The result code is 1 for success and -1 for failure.
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    result.code = 1;
}

basic::ErrorCode DataProviderREST::clear()
{
    basic::ErrorCode result;
    m_repository.clear(true);
    // The notice follows the clearing, so consumers that query the types in response meet the
    // emptied repository.
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    result.code = 1;
    return result;
}

void DataProviderREST::close()
{
    m_repository.close();
}

QString DataProviderREST::getProviderName() const
{
    return QStringLiteral("VELMAR CLOUD (REST API)");
}

model::IProperty* DataProviderREST::getProperty(model::IContainerObject* node, const QString& name,
    int dataType, bool inherited, bool* foundInherited)
{
    // The key is checked first, so the repository is never asked for a type it does not hold.
    if (!m_repository.hasPropertyType(model::PropertyTypeKey::makeKeyString(name, dataType)))
        return nullptr;
    return m_repository.getProperty(node, name, dataType, inherited, foundInherited);
}

int DataProviderREST::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    const model::PropertyTypeKey key(name, dataType);
    if (!m_repository.hasPropertyType(key.toString()))
        return ValueNotHandled;
    // Emptiness is judged by the text: an empty string or a null variant removes the value,
    // whereas the number 0 has the text "0" and is stored.
    const bool empty = value.toString().isEmpty();
    model::PropertyType* type = nullptr;
    if (model::IProperty* current = m_repository.getProperty(objectId, name, dataType)) {
        if (empty) {
            m_repository.removeProperty(objectId, key);
            return ValueSet;
        }
        // A non-numeric value is changed in place and keeps its object. A numeric one is removed
        // and built anew from its type, which is therefore fetched before the removal.
        if (!model::isNumericDataType(current->getPropertyTypeKey().getDataType())) {
            current->setValue(value);
            return ValueSet;
        }
        type = current->getPropertyType();
        m_repository.removeProperty(objectId, key);
    } else {
        // Clearing a value that does not exist counts as done and creates nothing.
        if (empty)
            return ValueSet;
        type = model::PropertyType::lookupByKey(key);
        if (!type)
            return ValueNotHandled;
    }
    m_repository.setProperty(objectId, type->createProperty(value));
    return ValueSet;
}

void DataProviderREST::getPropertyTypes(int, QHash<QString, model::PropertyTypeKey>& types)
{
    // The domain mask is ignored; the repository's types are listed for every mask.
    m_repository.getPropertyTypes(types);
}

int DataProviderREST::deletePropertyType(
    basic::ErrorCode&, const model::PropertyTypeKey&, int, int& deletedCount)
{
    // Types are not deleted through this method: any key is reported as not handled, with a count
    // of 0.
    deletedCount = 0;
    return ValueNotHandled;
}

void DataProviderREST::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    m_repository.getPropertyTypesOfObject(objectId, domainMask, types);
}

} // namespace domainBim
