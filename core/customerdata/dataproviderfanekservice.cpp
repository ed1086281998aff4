// The exchange with the customer's component status service: the request frame, the
// component and user downloads, the precast parts, the uploads of the project, its
// components and its status images.

#include "dataproviderfanek.h"

#include "dataproviderfanekwidget.h"

#include <navigator/navigatorproject.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainDB/databasemodel.h>
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/documentsearch.h>
#include <domainGeometry3D/geometryproject.h>

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <basic/fileutils.h>
#include <basicGui/promptservice.h>
#include <model/basedbmodel.h>
#include <model/contentgate.h>
#include <model/property.h>
#include <model/propertydatabase.h>

#include <QApplication>
#include <QCheckBox>
#include <basic/wholefile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QSettings>
#include <QTextBrowser>

namespace velmarCore {

namespace {

// Exchanges project data with the status service as JSON and applies the answers to the property
// database. An action checks its preconditions, shows the busy state and sends; the matching
// finished slot claims the reply, tests the status, handles the answer, releases the reply and
// ends the busy state. One member, reply, holds the single pending request, so a new request gives
// up an earlier one. The component upload is a chain: checkProjectExists() leads to
// writeComponents() directly or by way of writeProjects(), with uploadMode and
// continueWithComponents carrying the choice from slot to slot. Mapping files in dataDirectory
// decide which properties travel under which JSON keys.
void processEvents()
{
    QCoreApplication::processEvents();
}

QByteArray jsonText(const QVariantMap& body)
{
    return QJsonDocument(QJsonObject::fromVariantMap(body)).toJson(QJsonDocument::Indented);
}

// Whether the project has a directory to keep the service's data in; otherwise the user is
// told to save the project first.
bool hasProjectDirectory(const QString& directory, const QString& title)
{
    if (!directory.isEmpty())
        return true;
    basicGui::warning(
        nullptr, title, DataProviderFanek::tr("Project directory unknown. Save project first!"));
    return false;
}

// The body of a request about the project: its project definition.
QVariantMap projectBody(const QString& projectNumber)
{
    return {{QStringLiteral("project_def"), projectNumber}};
}

// Posts the body to the service's endpoint, the reply's end connected to the slot, and logs
// the sending and, once sent, the wait for the answer.
void sendRequest(DataProviderFanek& provider, const QString& endpoint, const QVariantMap& body,
    void (DataProviderFanek::*slot)())
{
    provider.appendLog(DataProviderFanek::tr("Sending request ..."));
    // When nothing was sent, mayUseService() has already logged the end of the request and cleared
    // the busy state, so there is nothing left to do here.
    if (!provider.postJson(endpoint, jsonText(body), slot))
        return;
    provider.appendLog(DataProviderFanek::tr("Waiting for response ..."));
    processEvents();
}

// The text form of a JSON scalar: numbers in plain decimal, booleans as words.
QString scalarText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        // Whole numbers are written without a fraction or exponent: 12.0 becomes "12" and 12.5
        // stays "12.5". This lets a sequence number sent as a JSON number give the same lookup key
        // as one sent as a string.
        const double number = basic::plainNumber(value);
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, missing values, arrays and objects all become empty text. updatePrecastParts() relies
    // on this to drop parts without a usable sequence number.
    return QString();
}

// Begins a transaction where the database keeps them; true also where it has none.
bool beginTransaction(model::IPropertyDatabase* database)
{
    auto* store = dynamic_cast<model::BaseDbModel*>(database);
    return !store || store->beginTransaction();
}

// Counterpart of beginTransaction(): a database without transactions is left alone, so callers can
// use the pair without knowing which kind they have.
void commitTransaction(model::IPropertyDatabase* database)
{
    if (auto* store = dynamic_cast<model::BaseDbModel*>(database))
        store->commitTransaction();
}

// Called before the first value of a type is written. Callers do it inside their transaction,
// ahead of the loop over the objects, so it runs once per property and not once per object.
void ensureType(model::IPropertyDatabase* database, const QString& name, int dataType,
    const QString& unit = QString())
{
    basic::ErrorCode result;
    database->createPropertyType(result, name, dataType, unit, 1, true);
}

// A database without a property provider takes no value, and the call then does nothing.
void writeValue(model::IPropertyDatabase* database, const QString& id, const QString& name,
    int dataType, const QVariant& value)
{
    if (model::IPropertyProvider* provider = database->getPropertyProvider())
        provider->setPropertyValue(id, name, dataType, value);
}

// The confirmations live in the application's settings, not in the project's files. They therefore
// hold for all projects of this user, and a project cannot bring its own confirmation along.
const QString ConfirmedAddressesKey = QStringLiteral("StatusService/confirmedAddresses");

// The absolute, cleaned path of the file that a document's location names when it is a PNG or
// JPEG image, judged by the file's own suffix; empty otherwise. A path without a scheme is
// relative to the project directory; an address of another scheme names no local file.
QString imageFile(const QUrl& location, const QString& projectDirectory)
{
    QString path;
    if (location.isLocalFile())
        path = location.toLocalFile();
    else if (location.scheme().isEmpty())
        path = location.path();
    if (path.isEmpty())
        return QString();
    // absoluteFilePath() leaves an absolute path as it is and puts the project directory before a
    // relative one.
    const QFileInfo file(QDir(projectDirectory).absoluteFilePath(path));
    static const QStringList suffixes
        = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
    if (!suffixes.contains(file.suffix(), Qt::CaseInsensitive))
        return QString();
    // Cleaning resolves "." and ".." segments. The caller compares this path with the project
    // folder and collects it in a set, so two spellings of one file have to give the same text.
    return QDir::cleanPath(file.absoluteFilePath());
}

} // namespace

QStringList confirmedServiceAddresses()
{
    return QSettings().value(ConfirmedAddressesKey).toStringList();
}

// An address already in the list is not added again. The comparison is by exact text, so a
// different spelling of the same address counts as a new one and needs its own confirmation.
void confirmServiceAddress(const QString& address)
{
    QStringList addresses = confirmedServiceAddresses();
    if (addresses.contains(address))
        return;
    addresses.append(address);
    QSettings().setValue(ConfirmedAddressesKey, addresses);
}

// --- The frame ---

QString DataProviderFanek::projectNumber() const
{
    // Empty without a project as well as for a project without a number. The actions refuse to
    // send when the trimmed text is empty.
    return navigator ? navigator->getProjectInfo().getNumberCode() : QString();
}

// The endpoint is appended as it stands and no separator is added, so webServiceUrl has to end
// with its own slash.
QUrl DataProviderFanek::endpointUrl(const QString& endpoint) const
{
    return QUrl(webServiceUrl + endpoint, QUrl::TolerantMode);
}

void DataProviderFanek::appendLog(const QString& text) const
{
    if (panel)
        panel->logBrowser()->append(text);
}

void DataProviderFanek::clearLog() const
{
    if (panel)
        panel->logBrowser()->clear();
}

void DataProviderFanek::setProgressLabel(const QString& text) const
{
    if (panel)
        panel->progressLabel()->setText(text);
}

// A range from 0 to 0 makes QProgressBar show a moving indicator instead of a percentage, which
// suits a wait of unknown length. Each way out of a request has to call this with false, or the
// indicator keeps running.
void DataProviderFanek::setBusy(bool busy)
{
    if (!panel)
        return;
    QProgressBar* bar = panel->progressBar();
    bar->setMinimum(0);
    bar->setMaximum(busy ? 0 : 100);
    bar->setTextVisible(!busy);
    bar->setValue(0);
}

// deleteLater() is needed because this is called from slots that the reply's own finished signal
// started; deleting the object there would pull it away under its signal. A second call finds no
// reply and does nothing.
void DataProviderFanek::releaseReply()
{
    if (!reply)
        return;
    reply->deleteLater();
    reply = nullptr;
}

bool DataProviderFanek::isOwnReply(QNetworkReply* sender) const
{
    return sender && sender == reply.data();
}

// Uses sender(), which is valid only while a slot runs on a signal, so this belongs at the start
// of a finished slot. A null result means that the slot must return without touching reply or the
// busy state, since both may belong to a newer request.
QNetworkReply* DataProviderFanek::finishedReply()
{
    auto* finished = qobject_cast<QNetworkReply*>(sender());
    if (isOwnReply(finished))
        return finished;
    // A reply that is no longer the pending one changes nothing.
    if (finished)
        finished->deleteLater();
    return nullptr;
}

// A reply counts as good only with no network error and exactly the expected status: the downloads
// and the project check expect 200, the uploads 201. The status is handed back in either case for
// the error report.
bool DataProviderFanek::failed(QNetworkReply* finished, int expected, int& status)
{
    status = basic::plainInteger(finished->attribute(QNetworkRequest::HttpStatusCodeAttribute));
    return finished->error() != QNetworkReply::NoError || status != expected;
}

// Passes at once for an address that does not come from the project's configuration, for the
// default address and for one confirmed earlier. Otherwise the user decides, and the answer is
// remembered only when it is yes. On refusal the busy state is ended here, because callers switch
// it on before asking.
bool DataProviderFanek::mayUseService()
{
    if (!webServiceUrlFromConfig || webServiceUrl == defaultStatusServiceUrl()
        || confirmedServiceAddresses().contains(webServiceUrl))
        return true;
    const QString title = tr("Status Service");
    const QString named
        = tr("The configuration of the project names the service address\n%1").arg(webServiceUrl);
    bool confirmed = false;
    // While the content is locked the question is not even asked. The user gets an explanation,
    // confirmed stays false and the request ends below.
    if (model::ContentGate::isLocked()) {
        basicGui::warning(panel, title,
            named + QStringLiteral("\n\n")
                + tr("Nothing is sent to it while the project's content is locked: unlock it "
                     "(\"UNLOCK\" on one of its web pages) or enter the address yourself."));
    } else {
        // No is the preselected button, so pressing Enter by habit sends nothing.
        confirmed = basicGui::question(panel, title,
                        named + QStringLiteral("\n\n")
                            + tr("Send the data of the project to this address?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    }
    if (confirmed) {
        confirmServiceAddress(webServiceUrl);
        return true;
    }
    setBusy(false);
    appendLog(tr("Request terminated."));
    return false;
}

QNetworkRequest DataProviderFanek::serviceRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    // A service that answers with data answers itself: an answer elsewhere is not fetched.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A transfer that stalls for this long is aborted and still emits finished. The slot therefore
    // runs, reports the timeout and clears the busy state.
    request.setTransferTimeout(transferTimeout);
    return request;
}

void DataProviderFanek::abandonReply()
{
    if (!reply)
        return;
    // abort() emits finished before it returns. The member is cleared and the connections to this
    // object are cut first, so the slot does not run for a request that has been given up.
    QNetworkReply* earlier = reply;
    reply = nullptr;
    disconnect(earlier, nullptr, this, nullptr);
    earlier->abort();
    earlier->deleteLater();
}

void DataProviderFanek::keepReply(QNetworkReply* sent, void (DataProviderFanek::*slot)())
{
    // One request at a time: an earlier one still pending is given up.
    abandonReply();
    // Stored before the slot can run, since finishedReply() recognises the reply by comparing it
    // with this member. Connecting after sending loses nothing: the reply finishes through the
    // event loop, not within the call that sent it.
    reply = sent;
    connect(sent, &QNetworkReply::finished, this, slot);
}

// True means that a request is now pending and the slot will follow. False means that nothing was
// sent and the user has already been told, so callers just return.
bool DataProviderFanek::postJson(
    const QString& endpoint, const QByteArray& body, void (DataProviderFanek::*slot)())
{
    if (!mayUseService())
        return false;
    QNetworkRequest request = serviceRequest(endpointUrl(endpoint));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    keepReply(navigator->getNetworkAccessManager()->post(request, body), slot);
    return true;
}

// Ends the busy state itself, because abandonReply() cuts the connection and the finished slot,
// which would normally do it, no longer runs. Without a pending request it does nothing, not even
// log.
void DataProviderFanek::cancelRequest()
{
    if (!reply)
        return;
    abandonReply();
    appendLog(tr("Request cancelled by user."));
    setBusy(false);
}

// Consumes the reply's body, so it can be called once per reply. On failure it logs the cause and
// leaves a null document; on success the document may still have any JSON shape, which the callers
// have to check.
bool DataProviderFanek::readJsonReply(QNetworkReply* finished, QJsonDocument& document)
{
    const QByteArray body = finished->readAll();
    const QString type = finished->header(QNetworkRequest::ContentTypeHeader).toString();
    QJsonParseError error;
    document = QJsonDocument::fromJson(body, &error);
    // Tested before the parse error, because a web page fails to parse too and naming its type
    // tells more than an error offset.
    if (type.contains(QLatin1String("text/html"), Qt::CaseInsensitive)) {
        appendLog(tr("Error: The service answered with a web page (%1), not with JSON.").arg(type));
    } else if (error.error != QJsonParseError::NoError) {
        appendLog(tr("Error: The answer of the service is not JSON: %1 at offset %2.")
                      .arg(error.errorString())
                      .arg(error.offset));
    } else {
        return true;
    }
    document = QJsonDocument();
    appendLog(tr("Error: Request terminated."));
    return false;
}

// The texts belong, in order, to the statuses 400, 401 and 404; an empty or missing one leaves the
// service's own answer as the detail. The pending reply is read here, so it must not be released
// before this call. The log line is passed in because some callers write their final line later.
void DataProviderFanek::reportHttpError(
    int status, const QStringList& texts, const QString& logLine)
{
    // A reply given up by the user is let go before it ends: only the transfer timeout ends a
    // pending one as cancelled.
    if (reply
        && (reply->error() == QNetworkReply::OperationCanceledError
            || reply->error() == QNetworkReply::TimeoutError)) {
        appendLog(tr("Error: The service did not answer within %1 s.")
                      .arg(QString::number(transferTimeout / 1000.0)));
        appendLog(logLine);
        return;
    }
    // Reached because serviceRequest() turns off automatic redirects: the 3xx answer arrives as it
    // is and fails the status test. The target is shown so that the user can correct the address.
    if (status >= 300 && status < 400) {
        const QString location
            = reply ? reply->header(QNetworkRequest::LocationHeader).toUrl().toString() : QString();
        basicGui::information(panel, tr("HTTP"),
            tr("Error: %1: The service redirected the request to %2. Redirects are not followed.")
                .arg(status)
                .arg(location.isEmpty() ? tr("an unnamed address") : location));
        appendLog(logLine);
        return;
    }
    const QString body = reply ? QString::fromUtf8(reply->readAll()) : QString();
    QString detail = body;
    if (status == 400 && !texts.value(0).isEmpty())
        detail = texts.at(0);
    else if (status == 401 && !texts.value(1).isEmpty())
        detail = texts.at(1);
    else if (status == 404 && !texts.value(2).isEmpty())
        detail = texts.at(2);
    const QString error = reply ? reply->errorString() : QString();
    basicGui::information(panel, tr("HTTP"), tr("Error: %1:%2:-%3").arg(status).arg(error, detail));
    appendLog(logLine);
}

void DataProviderFanek::editServiceUrl()
{
    bool ok = false;
    const QString url = basicGui::prompts().text(
        panel, tr("Enter New URL"), QStringLiteral("URL:"), webServiceUrl, &ok);
    // Cancelling, clearing the field or keeping the same text leaves everything as it was,
    // including the list of confirmed addresses.
    if (!ok || url.isEmpty() || url == webServiceUrl)
        return;
    // The user's own address: the user's word for it.
    setWebServiceUrl(url);
    confirmServiceAddress(url);
    if (panel)
        panel->baseUrlLabel()->setText(webServiceUrl);
    saveConfigFiles();
    appendLog(tr("New URL saved."));
}

// --- Components ---

void DataProviderFanek::readComponents()
{
    const QString title = tr("Read Components");
    if (!getOpenDatabase()) {
        basicGui::warning(nullptr, title, tr("Please connect to database."));
        return;
    }
    clearLog();
    if (projectNumber().trimmed().isEmpty()) {
        basicGui::warning(panel, title, tr("Please provide the project number"));
        return;
    }
    if (!hasProjectDirectory(navigator->getProjectDirectory(), title))
        return;
    // The finished slot reads the mapping file and writes the sync information below
    // dataDirectory, so the directory has to be settled before the request goes out.
    determineDataDirectory();
    setBusy(true);
    processEvents();
    appendLog(tr("Preparing request ..."));
    processEvents();
    sendRequest(*this, QStringLiteral("readComponents"), projectBody(projectNumber()),
        &DataProviderFanek::onHttpReadComponentsFinished);
}

void DataProviderFanek::reportReadComponentsError(int status)
{
    reportHttpError(status,
        {QStringLiteral("No project definition specified or wrong timestamp format (if specified)"),
            QStringLiteral("Not authorized"), QStringLiteral("Project definition invalid")},
        tr("Error: Request terminated."));
}

// The time of the download is recorded only after the components were updated. A failed or
// unusable answer leaves the earlier time in place. Every path past the first check ends by
// releasing the reply and clearing the busy state.
void DataProviderFanek::onHttpReadComponentsFinished()
{
    if (!finishedReply())
        return;
    appendLog(tr("Evaluating response ..."));
    processEvents();
    int status = 0;
    if (failed(reply, 200, status)) {
        reportReadComponentsError(status);
    } else {
        QJsonDocument document;
        if (readJsonReply(reply, document) && updateComponents(document)) {
            writeSyncInfo(false);
            appendLog(tr("Components information updated successfully."));
        }
    }
    releaseReply();
    setBusy(false);
}

// Applies the answer to objects that already exist in the project; unknown identifiers are passed
// over and none are created. Returns false when nothing was applied because of a closed database,
// an unusable answer or a transaction that would not begin.
bool DataProviderFanek::updateComponents(const QJsonDocument& document)
{
    model::IPropertyDatabase* database = getOpenDatabase();
    if (!database) {
        appendLog(tr("Database not open, aborting."));
        return false;
    }
    appendLog(tr("Updating components..."));
    processEvents();
    if (document.isNull())
        return false;
    // A missing or wrongly typed list is an error, while an empty list is a valid answer that
    // updates nothing and still counts as success.
    const QJsonValue list = document.object().value(QStringLiteral("components"));
    if (!list.isArray()) {
        appendLog(tr("Error: The answer holds no list of components: nothing was updated."));
        return false;
    }
    const QJsonArray components = list.toArray();
    if (!beginTransaction(database)) {
        basicGui::warning(nullptr, tr("Read Components"), tr("Error accesing project database."));
        return false;
    }
    const QList<PropertyMappingEntry> mapping = loadReadComponentsMapping();
    for (const PropertyMappingEntry& entry : mapping)
        ensureType(database, entry.propertyName, entry.dataType);
    const QString format = QStringLiteral("yyyy-MM-dd");
    for (const QJsonValue& item : components) {
        const QJsonObject component = item.toObject();
        const QString id = component.value(QStringLiteral("object_guid")).toString();
        if (id.isEmpty())
            continue;
        // The mask goes in as 1 and has to come back as 1. An object found with any other value is
        // skipped, just like one not found.
        int mask = 1;
        model::IObject* object = navigator->findObject(id, mask);
        if (!object || mask != 1)
            continue;
        for (const PropertyMappingEntry& entry : mapping) {
            const QString first = component.value(entry.sourceKey).toString();
            const bool isDate = entry.dataType == model::DataTypeDate
                || entry.dataType == model::DataTypeDateTime;
            // Text and other plain values are written even when the answer leaves them out, so an
            // absent key empties the property. Dates behave differently: an empty first date
            // leaves the stored one alone.
            if (!isDate) {
                writeValue(database, id, entry.propertyName, entry.dataType, first);
                continue;
            }
            if (first.trimmed().isEmpty())
                continue;
            QDate date = QDate::fromString(first, format);
            // A second key can replace the date, but only if a value is stored and the second date
            // is later than it. With day 10 stored and a first date of day 8, a second date of day
            // 12 gives day 12, while a second date of day 9 gives day 8.
            if (!entry.secondSourceKey.isEmpty()) {
                const QString second = component.value(entry.secondSourceKey).toString();
                const model::IProperty* current
                    = readGeometryProperty(object, entry.propertyName, model::DataTypeDate, true);
                const QDate later = QDate::fromString(second, format);
                if (current && !second.trimmed().isEmpty() && later > current->getValue().toDate())
                    date = later;
            }
            // A date-time property takes the date as its midnight.
            writeValue(database, id, entry.propertyName, entry.dataType,
                entry.dataType == model::DataTypeDateTime ? QVariant(QDateTime(date, QTime(0, 0)))
                                                          : QVariant(date));
        }
        processEvents();
    }
    commitTransaction(database);
    return true;
}

// --- Users ---

void DataProviderFanek::loadUsersFromStatusDB()
{
    const QString title = tr("Load Users");
    if (!getOpenDatabase()) {
        basicGui::warning(nullptr, title, tr("Please connect to database."));
        return;
    }
    clearLog();
    if (!hasProjectDirectory(navigator->getProjectDirectory(), title))
        return;
    if (projectNumber().trimmed().isEmpty()) {
        basicGui::warning(panel, title, tr("Please provide the project number!"));
        return;
    }
    appendLog(tr("Preparing request ..."));
    setBusy(true);
    sendRequest(*this, QStringLiteral("readProject"), projectBody(projectNumber()),
        &DataProviderFanek::onHttpLoadUsersFromStatusDBFinished);
}

void DataProviderFanek::reportLoadUsersError(int status)
{
    reportHttpError(status,
        {QStringLiteral("No project definition specified"), QStringLiteral("Not authorized"),
            QStringLiteral("Project definition invalid")},
        tr("Error: Request terminated."));
}

// The user list is replaced only when the answer holds at least one user. An error, an unreadable
// answer or an empty list keeps the users that are already in the model.
void DataProviderFanek::onHttpLoadUsersFromStatusDBFinished()
{
    if (!finishedReply())
        return;
    appendLog(tr("Evaluating response ..."));
    int status = 0;
    QJsonDocument document;
    if (failed(reply, 200, status)) {
        reportLoadUsersError(status);
    } else if (readJsonReply(reply, document)) {
        const QJsonArray users = document.object().value(QStringLiteral("users")).toArray();
        if (!users.isEmpty()) {
            userModel.clearUsers();
            for (const QJsonValue& item : users) {
                const QJsonObject entry = item.toObject();
                // Fields missing from the answer become empty strings, so an incomplete entry
                // still appears in the list.
                auto* user = new FanekProjectUser;
                user->firstName = entry.value(QStringLiteral("first_name")).toString();
                user->lastName = entry.value(QStringLiteral("last_name")).toString();
                user->email = entry.value(QStringLiteral("mail_address")).toString();
                user->userId = entry.value(QStringLiteral("user_id")).toString();
                userModel.addUser(user);
            }
        }
    }
    releaseReply();
    setBusy(false);
}

// --- Precast parts ---

void DataProviderFanek::readPrecastParts()
{
    if (!getOpenDatabase()) {
        basicGui::warning(nullptr, tr("Read Prescast Parts"), tr("Please connect to database."));
        return;
    }
    if (projectNumber().trimmed().isEmpty()) {
        basicGui::warning(panel, tr("Read PrecastParts"), tr("Please provide the project number!"));
        return;
    }
    if (!hasProjectDirectory(navigator->getProjectDirectory(), tr("Read Components")))
        return;
    determineDataDirectory();
    setBusy(true);
    processEvents();
    appendLog(tr("Preparing request ..."));
    processEvents();
    // This request is a GET and does not pass through postJson(), so the address has to be
    // approved here. On refusal the busy state switched on above has already been cleared.
    if (!mayUseService())
        return;
    const QUrl url(webServiceUrl + QStringLiteral("readCaldrixPrecastPartsData?project_def=")
            + projectNumber() + QStringLiteral("&ext_fields=1"),
        QUrl::TolerantMode);
    appendLog(tr("Sending request ..."));
    keepReply(navigator->getNetworkAccessManager()->get(serviceRequest(url)),
        &DataProviderFanek::onHttpReadPrecastPartsFinished);
    appendLog(tr("Waiting for response ..."));
    processEvents();
}

void DataProviderFanek::reportReadPrecastPartsError(int status)
{
    reportHttpError(status,
        {QStringLiteral("Invalid or missing parameters"), QStringLiteral("Not authorized"),
            QString()},
        tr("Error: Request terminated."));
}

// An answer without any parts also counts as success in updatePrecastParts(), so it records the
// sync time and logs the success message too.
void DataProviderFanek::onHttpReadPrecastPartsFinished()
{
    if (!finishedReply())
        return;
    appendLog(tr("Evaluating response ..."));
    processEvents();
    int status = 0;
    QJsonDocument document;
    if (failed(reply, 200, status)) {
        reportReadPrecastPartsError(status);
    } else if (readJsonReply(reply, document) && updatePrecastParts(document)) {
        setProgressLabel(QStringLiteral("..."));
        writeSyncInfo(false);
        appendLog(tr("Caldrix precast parts information updated successfully!"));
    }
    releaseReply();
    setBusy(false);
}

// Works in two passes. The answer is first flattened into a table keyed by position and sequence
// number; then the model's objects look themselves up in it and take their entry out. What remains
// in the table has no object in the model and goes to a log file.
bool DataProviderFanek::updatePrecastParts(const QJsonDocument& document)
{
    // One part together with the numbers of its order, so that the second pass no longer needs the
    // nested JSON.
    struct PrecastPartEntry
    {
        QString planPosition;
        QString seqNumber;
        QString plantNumber;
        QString orderNumber;
        QString productionDate;
        QJsonObject extFields;
    };
    model::IPropertyDatabase* database = getOpenDatabase();
    if (!database)
        return false;
    if (!document.isArray() || document.array().isEmpty())
        return true;
    appendLog(tr("Reading elements..."));
    processEvents();
    QHash<QString, PrecastExtField> fields;
    const bool withFields = loadPrecastExtFields(fields);
    QHash<QString, PrecastPartEntry> entries;
    for (const QJsonValue& item : document.array()) {
        const QJsonObject order = item.toObject();
        // An order lacking one of these keys is skipped with all its parts, and a part without a
        // position or sequence number is skipped on its own.
        if (!order.contains(QStringLiteral("plant_number"))
            || !order.contains(QStringLiteral("order_number"))
            || !order.contains(QStringLiteral("precast_parts")))
            continue;
        for (const QJsonValue& partValue : order.value(QStringLiteral("precast_parts")).toArray()) {
            const QJsonObject part = partValue.toObject();
            if (!part.contains(QStringLiteral("plan_position"))
                || !part.contains(QStringLiteral("seq_number")))
                continue;
            PrecastPartEntry entry;
            entry.planPosition = scalarText(part.value(QStringLiteral("plan_position")));
            entry.seqNumber = scalarText(part.value(QStringLiteral("seq_number")));
            // An empty or zero number marks a part without an assigned sequence number. It could
            // not be matched to one object, so it appears neither in the update nor in the log of
            // unmatched parts.
            if (entry.seqNumber.isEmpty() || entry.seqNumber == QLatin1String("0"))
                continue;
            entry.plantNumber = scalarText(order.value(QStringLiteral("plant_number")));
            entry.orderNumber = scalarText(order.value(QStringLiteral("order_number")));
            entry.productionDate = part.value(QStringLiteral("production_date_actual")).toString();
            if (withFields)
                entry.extFields = part.value(QStringLiteral("ext_fields")).toObject();
            // The separator keeps different pairs apart: position "1" with number "23" gives
            // "1::23" and "12" with "3" gives "12::3". If a pair occurs twice in the answer, the
            // later part replaces the earlier.
            entries.insert(entry.planPosition + QStringLiteral("::") + entry.seqNumber, entry);
        }
    }
    if (entries.isEmpty())
        return true;
    appendLog(tr("Updating precast parts information..."));
    processEvents();
    QList<model::IContainerObject*> objects;
    geometryProject()->getAllObjects(objects);
    // Begun only after the answer has been read, so the early returns above leave no transaction
    // open.
    if (!beginTransaction(database)) {
        basicGui::warning(
            nullptr, tr("Load Precast Parts"), tr("Error accesing project database."));
        return false;
    }
    ensureType(database, QStringLiteral("piDB"), model::DataTypeDate);
    ensureType(database, QStringLiteral("fsDB"), model::DataTypeDate);
    ensureType(database, QStringLiteral("TF_Baugruppen_Plantnummer"), model::DataTypeString);
    ensureType(database, QStringLiteral("TF_Baugruppen_Ordernummer"), model::DataTypeString);
    if (withFields) {
        for (auto field = fields.cbegin(); field != fields.cend(); ++field)
            ensureType(database, field->targetName, field->dataType, field->unitCode);
    }
    // Matched entries are removed as they are used, so the difference at the end is the number of
    // updates. With 10 entries and 3 left over, the log reports 7 updated and 3 unmatched.
    const int before = entries.size();
    int i = 1;
    const QString seqName = QStringLiteral("TF_Baugruppen-Positionsnummer-SeqNr");
    for (model::IContainerObject* node : qAsConst(objects)) {
        model::IObject* object = node->getObject();
        const model::IProperty* position = object
            ? readGeometryProperty(object, QStringLiteral("TF_Baugruppen-Positionsnummer"),
                model::DataTypeString, false)
            : nullptr;
        const QString positionText = position ? position->getValue().toString() : QString();
        const model::IProperty* sequence = position
            ? readGeometryProperty(object, seqName, model::DataTypeLong, false)
            : nullptr;
        if (position && sequence) {
            // Has to be built exactly like the key of the first pass. The stored number is
            // formatted as a plain integer, which is the form scalarText() gives for a whole
            // number.
            const QString key = positionText + QStringLiteral("::")
                + QString::number(basic::plainLong(sequence->getValue()));
            const auto found = entries.find(key);
            if (found != entries.end()) {
                const QString id = object->getID();
                writeValue(database, id, QStringLiteral("TF_Baugruppen_Plantnummer"),
                    model::DataTypeString, found->plantNumber);
                writeValue(database, id, QStringLiteral("TF_Baugruppen_Ordernummer"),
                    model::DataTypeString, found->orderNumber);
                const QDate date
                    = QDate::fromString(found->productionDate, QStringLiteral("yyyy-MM-dd"));
                // The date decides the property: one after today goes to psDB, today's or an
                // earlier one to piDB.
                writeValue(database, id,
                    date.isValid() && date > QDate::currentDate() ? QStringLiteral("psDB")
                                                                  : QStringLiteral("piDB"),
                    model::DataTypeDate, date);
                if (withFields) {
                    for (auto field = found->extFields.constBegin();
                         field != found->extFields.constEnd(); ++field) {
                        // Extra fields of the service that the field file does not map are
                        // ignored, so new ones in the answer do no harm.
                        const auto mapped = fields.constFind(field.key());
                        if (mapped != fields.constEnd())
                            writeValue(database, id, mapped->targetName, mapped->dataType,
                                field.value().toVariant());
                    }
                }
                // An entry serves one object. A second object with the same pair finds nothing and
                // stays unchanged.
                entries.erase(found);
            }
        }
        setProgressLabel(QStringLiteral("%1/%2").arg(i).arg(objects.size()));
        ++i;
        processEvents();
    }
    appendLog(tr("Updated precast parts count: %1").arg(before - entries.size()));
    appendLog(tr("Unmatched precast parts count: %1").arg(entries.size()));
    if (!entries.isEmpty()) {
        appendLog(tr("Writing missing precast parts log file ..."));
        const QString folder = dataDirectory + QStringLiteral("/Logs/Precast");
        QDir().mkpath(folder);
        // The time in the name, down to the second, gives each run its own log instead of
        // replacing the previous one.
        const QString path = basic::fileInFolder(folder,
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))
                + QStringLiteral("_log.txt"));
        basic::WholeFile file(path);
        bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
        if (written) {
            QStringList lines {
                QStringLiteral("The following objects, identified by "
                               "TF_Baugruppen-Planposition,TF_Baugruppen-Planposition-SeqNr, "
                               "have been found in the data retrieved from Caldrix, but could "
                               "not be matched to CAD objects in the model. Reasons can be:"),
                QStringLiteral("1. The JSON objects don't define properties 'plan_position' or "
                               "'seq_number'"),
                QStringLiteral("2. There is no object in the model with matching properties "
                               "'TF_Baugruppen-Planposition' and "
                               "'TF_Baugruppen-Planposition-SeqNr'"),
                QString()};
            QStringList keys = entries.keys();
            keys.sort();
            for (const QString& key : qAsConst(keys))
                lines.append(entries.value(key).planPosition + QLatin1Char(',')
                    + entries.value(key).seqNumber);
            const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
            // The byte count is compared so that a short write is noticed before the file is
            // committed. A failure here is only logged: the updated properties are still committed
            // below.
            written = file.write(text) == text.size() && file.commitWhole();
        }
        if (written)
            appendLog(tr("Writing unmatched precast parts log file written to [%1].").arg(path));
        else
            appendLog(tr("Writing unmatched precast parts log file failed."));
    }
    commitTransaction(database);
    return true;
}

// --- Uploads ---

void DataProviderFanek::checkProjectExists(int mode)
{
    const QString title = tr("Write Components");
    if (!getOpenDatabase()) {
        basicGui::warning(nullptr, title, tr("Please connect to  database."));
        return;
    }
    // Kept in a member because the upload itself starts from a later slot, after the service has
    // answered whether the project exists.
    uploadMode = mode;
    clearLog();
    if (!hasProjectDirectory(navigator->getProjectDirectory(), title))
        return;
    if (projectNumber().trimmed().isEmpty()) {
        basicGui::warning(panel, title, tr("Please provide the project number"));
        return;
    }
    appendLog(tr("Check if project exists ..."));
    appendLog(tr("Preparing request for checking project ..."));
    setBusy(true);
    sendRequest(*this, QStringLiteral("existsProject"), projectBody(projectNumber()),
        &DataProviderFanek::onHttpcheckProjectExistFinished);
}

void DataProviderFanek::reportCheckProjectError(int status)
{
    reportHttpError(status,
        {QStringLiteral("No project defination specified."), QStringLiteral("Not authorized"),
            QStringLiteral("Project defination invalid.")},
        QString());
    // The reply is released after the report, which still reads its status text and body. The slot
    // returns straight after this method, so the release and the end of the busy state have to
    // happen here.
    releaseReply();
    appendLog(tr("Error: Request terminated."));
    setBusy(false);
}

void DataProviderFanek::onHttpcheckProjectExistFinished()
{
    if (!finishedReply())
        return;
    appendLog(tr("Evaluating response ..."));
    int status = 0;
    if (failed(reply, 200, status)) {
        reportCheckProjectError(status);
        return;
    }
    QJsonDocument document;
    const bool answered = readJsonReply(reply, document);
    // Released before going on, because writeComponents() or writeProjects() will store a reply of
    // its own in the same member. Releasing afterwards would drop the new request.
    releaseReply();
    if (!answered) {
        setBusy(false);
        return;
    }
    const QJsonValue exists = document.object().value(QStringLiteral("exist_status"));
    // Only a string holding 1 counts as existing, with blanks around it allowed. Any other value,
    // or a missing key, leads to the question whether to create the project. When the upload goes
    // on, the busy state stays switched on.
    if (exists.isString() && basic::plainInteger(exists.toString().trimmed()) == 1) {
        writeComponents();
        return;
    }
    if (basicGui::question(
            panel, tr("Create Project"), tr("Project does not exists. Do you want to create ?"))
        == QMessageBox::Yes) {
        writeProjects(true);
        return;
    }
    appendLog(tr("Request cancelled by user."));
    setBusy(false);
}

// Runs on its own or as the middle step of the component upload. In the second case
// checkProjectExists() has already checked the directory and the project number and cleared the
// log, so both are left out here and the earlier messages stay visible.
void DataProviderFanek::writeProjects(bool continueWithComponentsUpload)
{
    if (!getOpenDatabase()) {
        basicGui::warning(nullptr, tr("Write Project"), tr("Please connect to database."));
        return;
    }
    determineDataDirectory();
    // Remembered for the finished slot, which has no other way to know whether the components are
    // to follow.
    continueWithComponents = continueWithComponentsUpload;
    if (!continueWithComponents)
        clearLog();
    appendLog(tr("Writing project ..."));
    appendLog(tr("Preparing request ..."));
    if (!continueWithComponents) {
        if (!hasProjectDirectory(navigator->getProjectDirectory(), tr("Write Project"))) {
            appendLog(tr("Request terminated."));
            return;
        }
        if (projectNumber().trimmed().isEmpty()) {
            basicGui::warning(panel, tr("Write Projects"), tr("Please provide the project number"));
            appendLog(tr("Request terminated."));
            return;
        }
    }
    setBusy(true);
    QVariantMap project;
    project.insert(QStringLiteral("project_def"), projectNumber());
    project.insert(
        QStringLiteral("project_name"), navigator->getProjectInfo().getShortDescription());
    project.insert(QStringLiteral("users"), userModel.usersToVariantList());
    QVariantMap body;
    // The service takes a list, here with this one project. The list of projects to delete is sent
    // along empty.
    body.insert(QStringLiteral("projects"), QVariantList {project});
    body.insert(QStringLiteral("deleted_projects"), QVariantList());
    sendRequest(*this, QStringLiteral("writeProjects"), body,
        &DataProviderFanek::onHttpWriteProjectsFinished);
}

void DataProviderFanek::reportWriteProjectsError(int status)
{
    reportHttpError(status,
        {QStringLiteral("No list of projects or deleted projects specified"),
            QStringLiteral("Not authorized"),
            QStringLiteral("List of projects contains invalid data, processing cancelled")},
        QString());
    releaseReply();
    appendLog(tr("Error: Request terminated."));
    setBusy(false);
}

void DataProviderFanek::onHttpWriteProjectsFinished()
{
    if (!finishedReply())
        return;
    appendLog(tr("Evaluating response ..."));
    int status = 0;
    if (failed(reply, 201, status)) {
        reportWriteProjectsError(status);
        return;
    }
    // As in the project check, the reply is let go before writeComponents() can store the next
    // one.
    releaseReply();
    QString reason;
    // The users are saved locally once the service has accepted them. If that fails, the reason is
    // logged and the upload still continues.
    if (!userModel.writeUsersFile(userFilePath(), reason))
        appendLog(reason);
    if (continueWithComponents) {
        writeComponents();
        return;
    }
    setBusy(false);
    appendLog(tr("Project created or updated."));
}

// Doubles are sent with three decimals, so 2.5 becomes "2.500"; other types use their normal text
// form. The value must not be null, which componentObject() checks before calling.
QString DataProviderFanek::valueText(model::IProperty* value, int dataType) const
{
    if (dataType == model::DataTypeDouble)
        return QString::number(basic::plainNumber(value->getValue()), 'f', 3);
    return value->getValue().toString();
}

// Builds the JSON of one component from the two mapping lists. A mapped property the element does
// not have is left out, with the sequence number as the exception.
QJsonObject DataProviderFanek::componentObject(model::Element* element,
    const QList<PropertyMappingEntry>& mapping, const QList<PropertyMappingEntry>& custom)
{
    QJsonObject component;
    component.insert(QStringLiteral("object_guid"), element->getID());
    for (const PropertyMappingEntry& row : mapping) {
        // The sequence number is sent as a JSON number, not as text, and as 0 when it is missing.
        // The name is compared in upper case, so its spelling in the mapping file may vary in
        // case.
        if (row.propertyName.toUpper() == QLatin1String("TF_BAUGRUPPEN-POSITIONSNUMMER-SEQNR")) {
            const model::IProperty* value
                = readGeometryProperty(element, row.propertyName, model::DataTypeLong, true);
            component.insert(row.sourceKey, value ? basic::plainLong(value->getValue()) : 0);
            continue;
        }
        model::IProperty* value
            = readGeometryProperty(element, row.propertyName, row.dataType, true);
        if (!value)
            continue;
        const QString text = valueText(value, row.dataType);
        // This key takes a list, so the single text is wrapped in an array.
        if (row.sourceKey == QLatin1String("steel_barcodes"))
            component.insert(row.sourceKey, QJsonArray {text});
        else
            component.insert(row.sourceKey, text);
    }
    if (!custom.isEmpty()) {
        QJsonArray fields;
        for (const PropertyMappingEntry& row : custom) {
            QJsonObject field;
            // A custom field is sent with its name and type even when the element has no value for
            // it; only the value is then missing.
            field.insert(QStringLiteral("name"), row.propertyName);
            field.insert(QStringLiteral("type"), row.serviceType);
            if (model::IProperty* value
                = readGeometryProperty(element, row.propertyName, row.dataType, true))
                field.insert(QStringLiteral("value"), valueText(value, row.dataType));
            fields.append(field);
        }
        component.insert(QStringLiteral("custom_fields"), fields);
    }
    return component;
}

// Collects the elements according to uploadMode, turns them into one request body and sends it.
// Mode 1 takes the visible objects, mode 2 those changed since the last upload, and any other
// value all of them. Every early return after setBusy(true) has to end the busy state itself, as
// no finished slot will follow.
void DataProviderFanek::writeComponents()
{
    model::IPropertyDatabase* database = getOpenDatabase();
    if (!database) {
        appendLog(tr("Database not open, aborting."));
        return;
    }
    appendLog(tr("Writing components ..."));
    setBusy(true);
    appendLog(tr("Preparing request ..."));
    processEvents();
    determineDataDirectory();
    domainGeometry3D::Project* geometry = geometryProject();
    QSet<model::Element*> objects;
    if (uploadMode == 1) {
        geometry->getVisibleObjects(objects);
        appendLog(tr("Collected %1 visible elements.").arg(objects.size()));
    } else if (uploadMode == 2) {
        // The start is the time recorded by the last successful upload. Without a readable one, a
        // day far in the past is used, so that a first upload of this kind treats all recorded
        // changes as new.
        QDateTime since
            = QDateTime::fromString(readSyncInfo(true), QStringLiteral("yyyy-MM-dd hh:mm"));
        if (!since.isValid())
            since = QDateTime(QDate(1990, 1, 1), QTime(0, 0));
        QList<model::PropertyTypeKey> keys;
        for (const char* name : {"piDB", "psDB", "fiDB", "fsDB"})
            keys.append(model::PropertyTypeKey(QString::fromLatin1(name), model::DataTypeDate));
        // Without an open database model the set stays empty, and the upload ends below with the
        // message that there is nothing to write.
        if (domainDB::DataBaseModel* store = navigator->getDataBaseModel();
            store && store->isOpen()) {
            QSet<model::Element*> changed;
            store->getObjectsUpdatedSince(keys, since, changed);
            objects = changed;
        }
        appendLog(tr("Collected %1 changed elements.").arg(objects.size()));
    } else {
        QList<model::IContainerObject*> all;
        geometry->getAllObjects(all);
        for (model::IContainerObject* node : qAsConst(all)) {
            if (auto* element = dynamic_cast<model::Element*>(node))
                objects.insert(element);
        }
        appendLog(tr("Collected %1 elements.").arg(objects.size()));
    }
    processEvents();
    if (objects.isEmpty()) {
        basicGui::warning(panel, tr("Write Components"), tr("No elements to write."));
        appendLog(tr("No elements to write: Request terminated."));
        setBusy(false);
        return;
    }
    const QList<PropertyMappingEntry> mapping = loadWriteComponentsMapping();
    const QList<PropertyMappingEntry> custom = loadCustomFields();
    if (!beginTransaction(database)) {
        basicGui::warning(nullptr, tr("Write Components"), tr("Error accessing project database."));
        setBusy(false);
        return;
    }
    // A fixed order, so that the same project sends the same body.
    QList<model::Element*> ordered = objects.values();
    std::sort(ordered.begin(), ordered.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    QJsonArray components;
    int i = 1;
    for (model::Element* element : qAsConst(ordered)) {
        if (geometry->isLocked(element) > 0)
            continue;
        const bool hasPosition = readGeometryProperty(
            element, QStringLiteral("TF_Baugruppen-Positionsnummer"), model::DataTypeString, false);
        const bool hasSequence = hasPosition
            && readGeometryProperty(element, QStringLiteral("TF_Baugruppen-Positionsnummer-SeqNr"),
                model::DataTypeLong, false);
        // Position and sequence number together identify a component, as they do when precast
        // parts are matched. Elements lacking either are left out, and locked ones were skipped
        // before.
        if (hasPosition && hasSequence) {
            components.append(componentObject(element, mapping, custom));
            processEvents();
        }
        setProgressLabel(QStringLiteral("%1/%2").arg(i).arg(ordered.size()));
        ++i;
        processEvents();
    }
    setProgressLabel(QStringLiteral("..."));
    commitTransaction(database);
    // Elements may have been collected and still none have both numbers. The request stops here
    // instead of sending an empty component list.
    if (components.isEmpty()) {
        basicGui::warning(panel, tr("Write Components"),
            tr("Plan Position and Sequence Number properties are not existing for selected "
               "components."));
        setBusy(false);
        appendLog(tr("Request terminated."));
        return;
    }
    QJsonObject body;
    body.insert(QStringLiteral("project_def"), projectNumber());
    body.insert(QStringLiteral("components"), components);
    body.insert(QStringLiteral("deleted_components"), QJsonArray());
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Indented);
    appendLog(tr("Preparing request for %1 components ...").arg(components.size()));
    // The saved copy holds the same bytes that are sent. If it cannot be written, the failure is
    // logged and the upload goes ahead.
    if (panel && panel->saveJsonCheckBox()->isChecked()) {
        appendLog(tr("Writing Components JSON file ..."));
        const QString folder = dataDirectory + QStringLiteral("/ComponentsJSON");
        QDir().mkpath(folder);
        const QString path = basic::fileInFolder(folder,
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))
                + QStringLiteral(".JSON"));
        basic::WholeFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
            && file.commitWhole())
            appendLog(tr("JSON written to file [%1].").arg(path));
        else
            appendLog(tr("The file [%1] could not be written: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    appendLog(tr("Sending request, upload data ..."));
    if (!postJson(QStringLiteral("writeComponents"), text,
            &DataProviderFanek::onHttpWriteComponentsFinished))
        return;
    appendLog(tr("Waiting for response ..."));
    processEvents();
}

void DataProviderFanek::reportWriteComponentsError(int status)
{
    reportHttpError(status,
        {QStringLiteral("No project definition or no list of building components or deleted "
                        "building components specified"),
            QStringLiteral("Not authorized"),
            QStringLiteral(
                "List of building components contains invalid data, processing cancelled")},
        tr("Error: [%1] Request terminated.").arg(status));
}

// The upload time is recorded only when the service confirms with 201. After a failure it stays as
// it was, so the next upload of changed elements includes the same ones again.
void DataProviderFanek::onHttpWriteComponentsFinished()
{
    if (!finishedReply())
        return;
    appendLog(tr("Evaluating response..."));
    int status = 0;
    if (failed(reply, 201, status)) {
        reportWriteComponentsError(status);
    } else {
        writeSyncInfo(true);
        appendLog(tr("Component(s) added successfully."));
    }
    releaseReply();
    setBusy(false);
}

// --- Status images ---

void DataProviderFanek::writeProjectImages()
{
    if (!getOpenDatabase()) {
        basicGui::warning(nullptr, tr("Write Images"), tr("Please connect to database."));
        return;
    }
    // The files as they are read: a location's query and fragment name no part of its file.
    const QString projectDirectory = navigator->getProjectDirectory();
    // A set, because several documents may refer to the same image, which is then uploaded once.
    QSet<QString> files;
    QStringList outside;
    domainDocuments::DocumentProject* documents = navigator->getDomainDocuments()->getProject();
    // Only document models under this name supply images, and those without a root have no
    // documents to collect.
    for (model::IModel* model : documents->getModelsByName(QStringLiteral("StatusDB"))) {
        auto* documentModel = dynamic_cast<domainDocuments::DocumentModel*>(model);
        if (!documentModel || !documentModel->getRoot())
            continue;
        QList<domainDocuments::Document*> found;
        documentModel->getRoot()->collectDocuments(found);
        for (const domainDocuments::Document* document : qAsConst(found)) {
            const QString path = imageFile(documents->getAbsoluteUrl(document), projectDirectory);
            if (path.isEmpty())
                continue;
            // The project names its documents; only its own folder's files leave the machine.
            if (projectDirectory.isEmpty() || !basic::isPathInsideFolder(path, projectDirectory))
                outside.append(path);
            else
                files.insert(path);
        }
    }
    // Sorted so that the messages come in a steady order, with each path reported once.
    outside.sort();
    outside.removeDuplicates();
    for (const QString& path : qAsConst(outside))
        appendLog(tr("Image [%1] lies outside the project folder and is not uploaded.").arg(path));
    if (files.isEmpty()) {
        basicGui::warning(panel, tr("Upload Images"), tr("No Images to upload."));
        return;
    }
    appendLog(tr("Uploading Images..."));
    appendLog(tr("Total Images to upload:") + QString::number(files.size()));
    appendLog(tr("Preparing request..."));
    if (projectNumber().trimmed().isEmpty()) {
        basicGui::warning(panel, tr("Upload Images"), tr("Please provide the project number"));
        appendLog(tr("Request terminated."));
        return;
    }
    // Switched on after all checks have passed, so the returns above need no cleanup. From here on
    // the finished slot or a refused address ends it.
    setBusy(true);
    QStringList sorted = files.values();
    sorted.sort();
    QJsonArray images;
    for (const QString& path : qAsConst(sorted)) {
        QJsonObject image;
        // The name goes out without its folder, so the layout of the local disk is not sent.
        image.insert(QStringLiteral("name"), QFileInfo(path).fileName());
        QFile file(path);
        // A file that cannot be read, or is empty, is still listed by name but with null as its
        // content. One such file does not stop the upload of the others.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        image.insert(QStringLiteral("content"),
            bytes.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(bytes.toBase64())));
        images.append(image);
    }
    QJsonObject body;
    body.insert(QStringLiteral("project_def"), projectNumber());
    body.insert(QStringLiteral("images"), images);
    body.insert(QStringLiteral("deleted_images"), QJsonArray());
    appendLog(tr("Sending request ..."));
    if (!postJson(QStringLiteral("writeProjectImages"),
            QJsonDocument(body).toJson(QJsonDocument::Indented),
            &DataProviderFanek::onHttpWriteImagesFinished))
        return;
    appendLog(tr("Waiting for response..."));
}

void DataProviderFanek::reportWriteImagesError(int status)
{
    reportHttpError(status,
        {QStringLiteral("No project definition or no list of image objects or deleted image "
                        "objects specified"),
            QStringLiteral("Not authorized"),
            QStringLiteral("Invalid data/Project not exists., processing cancelled")},
        tr("Error: Request terminated."));
}

void DataProviderFanek::onHttpWriteImagesFinished()
{
    if (!finishedReply())
        return;
    appendLog(tr("Evaluating response..."));
    int status = 0;
    if (failed(reply, 201, status))
        reportWriteImagesError(status);
    else
        appendLog(tr("Images uploaded successfully."));
    releaseReply();
    setBusy(false);
}

// --- Mapping and sync files ---

QList<PropertyMappingEntry> DataProviderFanek::loadReadComponentsMapping()
{
    // The default file is created first if there is none, so a new project has a mapping to read
    // and the user a file to edit. dataDirectory must be settled before this call, because the
    // path is built from it here.
    const QString path = dataDirectory + QLatin1String(componentfiles::readComponentsFile);
    writeDefaultReadComponentsMapping(path);
    return componentfiles::readMappingFile(path, 4);
}

QList<PropertyMappingEntry> DataProviderFanek::loadWriteComponentsMapping()
{
    const QString path = dataDirectory + QLatin1String(componentfiles::writeComponentsFile);
    writeDefaultWriteComponentsMapping(path);
    return componentfiles::readMappingFile(path, 3);
}

QList<PropertyMappingEntry> DataProviderFanek::loadCustomFields()
{
    const QString path = dataDirectory + QLatin1String(componentfiles::customFieldsFile);
    writeDefaultCustomFields(path);
    return componentfiles::readMappingFile(path, 2);
}

// The result tells whether the extra fields can be used. On false, updatePrecastParts() neither
// creates their property types nor reads them from the answer.
bool DataProviderFanek::loadPrecastExtFields(QHash<QString, PrecastExtField>& fields)
{
    const QString path = dataDirectory + QLatin1String(componentfiles::precastExtFieldsFile);
    writeDefaultPrecastExtFields(path);
    return componentfiles::readPrecastExtFields(path, fields);
}

// An existing file is never replaced, so changes made by the user survive. False therefore also
// means that the file was already there, not necessarily that writing failed; the loader above
// ignores the result and reads the file either way.
bool DataProviderFanek::writeDefaultReadComponentsMapping(const QString& path)
{
    if (QFileInfo::exists(path))
        return false;
    determineDataDirectory();
    return componentfiles::writeDefaultFile(path, componentfiles::defaultReadComponentsMapping());
}

bool DataProviderFanek::writeDefaultWriteComponentsMapping(const QString& path)
{
    if (QFileInfo::exists(path))
        return false;
    determineDataDirectory();
    return componentfiles::writeDefaultFile(path, componentfiles::defaultWriteComponentsMapping());
}

// The default is an empty file: custom fields are sent only after someone has entered them. When
// none are read from it, componentObject() leaves out the whole custom_fields list.
bool DataProviderFanek::writeDefaultCustomFields(const QString& path)
{
    if (QFileInfo::exists(path))
        return false;
    determineDataDirectory();
    return componentfiles::writeDefaultFile(path, QByteArray());
}

bool DataProviderFanek::writeDefaultPrecastExtFields(const QString& path)
{
    if (QFileInfo::exists(path))
        return false;
    determineDataDirectory();
    return componentfiles::writeDefaultFile(path, componentfiles::defaultPrecastExtFields());
}

// The flag chooses between two records: true for the last upload, false for the last download.
// writeComponents() asks for the upload time to find the elements changed since then.
QString DataProviderFanek::readSyncInfo(bool uploaded) const
{
    return componentfiles::readSyncInfo(
        dataDirectory + QLatin1String(componentfiles::syncInfoFile), uploaded);
}

// Called after success only: with true once the components were accepted, with false once
// downloaded components or precast parts were applied. Calling it earlier would make the next
// upload of changes miss elements that never reached the service.
void DataProviderFanek::writeSyncInfo(bool uploaded)
{
    componentfiles::writeSyncInfo(
        dataDirectory + QLatin1String(componentfiles::syncInfoFile), uploaded);
}

} // namespace velmarCore
