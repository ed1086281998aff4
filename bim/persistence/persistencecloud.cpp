/*
 * Keeps a REST data provider's property repository and exchange times in two XML files of a folder
 * named after the project. Reading loads and checks both documents before the repository is
 * filled, then notifies the property consumers once. Writing goes in the order repository, then
 * times, and stops after a failure. Outcomes travel through the ErrorCode argument, where the
 * helpers raise a code of 0 to 1 and leave other codes alone on success.
 */
#include "persistencecloud.h"

#include <domainBim/bimproject.h>
#include <domainBim/dataproviderrest.h>

#include <basic/errorcode.h>
#include <basic/serializable.h>
#include <model/idmapping.h>
#include <model/projectfilereads.h>
#include <model/propertyprovider.h>
#include <model/propertysections.h>

#include <QDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

const QString RootElement = QStringLiteral("dataCloud");
const QString ImportAttribute = QStringLiteral("importDateTime");
const QString ExportAttribute = QStringLiteral("exportDateTime");

// For a project "Bridge" in "/work" this gives "/work/Bridge.cloud"; without a project the name
// part is empty and it gives "/work/.cloud". Reading and writing both go through here, so after a
// change of the project name they look at a different folder.
QString cloudFolder(const DataProviderREST& provider, const QString& projectFolder)
{
    const BimProject* project = provider.getBimProject();
    return projectFolder + QLatin1Char('/') + (project ? project->getProjectName() : QString())
        + QStringLiteral(".cloud");
}

// The whole file when it opens and is well-formed; else the result holds the reason: -1 it
// does not open, -2 it is damaged. Read through the opening's reader of project files, which
// keeps a damaged file as it is.
bool readDocument(basic::ErrorCode& result, const QString& filePath, QByteArray& data)
{
    model::ProjectFileContent content = model::readProjectFile(filePath);
    if (content.status == 0 || content.status == -1) {
        result = basic::ErrorCode(
            -1, QStringLiteral("Could not open file [%1] for reading.").arg(filePath));
        return false;
    }
    if (!content.isRead()) {
        result = basic::ErrorCode(
            -2, QStringLiteral("File [%1] is damaged: %2").arg(content.source, content.error));
        return false;
    }
    data = std::move(content.data);
    return true;
}

// An absent or empty attribute gives an invalid time, the counterpart of writeConfig, which leaves
// invalid times out; "no exchange yet" thus survives saving and loading. Qt::ISODate carries whole
// seconds, so 12:30:15.250 comes back as 12:30:15.
QDateTime readTime(const QXmlStreamAttributes& attributes, const QString& name)
{
    const QString text = attributes.value(name).toString();
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

void PersistenceCloud::read(
    basic::ErrorCode& result, DataProviderREST& provider, const QString& projectFolder)
{
    result.reset();
    const QString folder = cloudFolder(provider, projectFolder);
    if (!QFileInfo(folder).isDir()) {
        result = basic::ErrorCode(-1, QStringLiteral("Directory [%1] does not exist.").arg(folder));
        return;
    }
    // The repository document is checked first but applied last. Were it applied before the
    // configuration is read, a damaged "config.xml" would leave the provider half updated.
    QByteArray data;
    if (!readDocument(result, folder + QStringLiteral("/repo.xml"), data)) {
        // readDocument tells -1 from -2, but callers of read see -1 for both; the text still names
        // the reason.
        result.code = -1;
        return;
    }
    // A separate result keeps the -1 of an absent configuration away from the caller; only -2, a
    // damaged file, ends the reading.
    basic::ErrorCode config;
    readConfig(config, provider, folder + QStringLiteral("/config.xml"));
    if (config.code == -2) {
        result = basic::ErrorCode(-1, config.text);
        return;
    }

    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("repository")) {
            int status = 0;
            model::readRepository(reader, DataProviderREST::AllDomains, model::IdMapping(),
                provider.getRepository(), status);
        }
    }
    // Sent after the loop, so that consumers asking the provider during the notification find both
    // the times and the repository in place. It goes out even when the document holds no
    // "repository" element.
    provider.notifyPropConsumersAvailablePropertiesChanged(
        model::nextAvailablePropertiesChangeNumber());
    result.code = 1;
}

void PersistenceCloud::write(
    basic::ErrorCode& result, DataProviderREST& provider, const QString& projectFolder)
{
    result.reset();
    const QString folder = cloudFolder(provider, projectFolder);
    // mkpath also succeeds when the folder exists; a folder that could not be created shows up as
    // the failed write of "repo.xml".
    QDir().mkpath(folder);
    writeRepository(result, provider, folder + QStringLiteral("/repo.xml"));
    if (result.code >= 0)
        writeConfig(result, provider, folder + QStringLiteral("/config.xml"));
}

void PersistenceCloud::readConfig(
    basic::ErrorCode& result, DataProviderREST& provider, const QString& filePath)
{
    QByteArray data;
    if (!readDocument(result, filePath, data))
        return;
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        reader.readNext();
        // A "proplist" without attributes sets both times to invalid, whereas a document without
        // any "proplist" leaves them as they were.
        if (reader.isStartElement() && reader.name() == QLatin1String("proplist")) {
            provider.setImportTime(readTime(reader.attributes(), ImportAttribute));
            provider.setExportTime(readTime(reader.attributes(), ExportAttribute));
        }
    }
}

void PersistenceCloud::writeConfig(
    basic::ErrorCode& result, DataProviderREST& provider, const QString& filePath)
{
    const bool written
        = basic::writeXmlDocumentFile(filePath, RootElement, [&](QXmlStreamWriter& writer) {
              writer.writeStartElement(QStringLiteral("sync"));
              writer.writeStartElement(QStringLiteral("proplist"));
              if (provider.getImportTime().isValid())
                  writer.writeAttribute(
                      ImportAttribute, provider.getImportTime().toString(Qt::ISODate));
              if (provider.getExportTime().isValid())
                  writer.writeAttribute(
                      ExportAttribute, provider.getExportTime().toString(Qt::ISODate));
              writer.writeEndElement();
              writer.writeEndElement();
          });
    if (!written) {
        result = basic::ErrorCode(
            -1, QStringLiteral("Could not open file [%1] for writing").arg(filePath));
        return;
    }
    // After writeRepository the code is already 1 and stays so; this matters when writeConfig is
    // called on its own with a fresh result.
    if (result.code == 0)
        result.code = 1;
}

void PersistenceCloud::writeRepository(
    basic::ErrorCode& result, DataProviderREST& provider, const QString& filePath)
{
    int status = 0;
    const bool written
        = basic::writeXmlDocumentFile(filePath, RootElement, [&](QXmlStreamWriter& writer) {
              model::writeRepository(
                  writer, model::IdIndexMapper(), provider.getRepository(), {}, status);
          });
    if (!written) {
        result = basic::ErrorCode(
            -1, QStringLiteral("Could not open file [%1] for writing").arg(filePath));
        return;
    }
    // There are two ways to fail: the file cannot be written, or the file is written but
    // model::writeRepository reported a negative status through the captured variable. The second
    // is known only once the callback has run.
    if (status < 0)
        result = basic::ErrorCode(-1, QStringLiteral("Error writing repo"));
    if (result.code == 0)
        result.code = 1;
}

} // namespace domainBim
