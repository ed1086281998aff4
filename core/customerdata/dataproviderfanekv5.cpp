// The imports of the customer's V5 project files: quantity sheets and daily reports.

#include "dataproviderfanek.h"

#include "quantitysheets.h"

#include <navigator/navigatorproject.h>

#include <domainBim/domains.h>

#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>

#include <basic/filenumbers.h>
#include <basic/fileutils.h>
#include <basic/geovalues.h>
#include <basic/identifiers.h>
#include <basic/serializable.h>
#include <basic/zip.h>
#include <basicGui/promptservice.h>
#include <model/fileobjectids.h>
#include <model/repository.h>

#include <QDateTime>
#include <basic/wholefile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTextStream>
#include <QXmlStreamReader>

#include <cmath>

namespace velmarCore {

namespace {

// Whether the path lies inside the folder (both absolute and clean).
bool isInside(const QString& path, const QString& folder)
{
    // Cleaning resolves ".." and doubled slashes by text alone, without looking at the disk. The
    // added slash keeps siblings out: "/p/BTB2/a" does not count as inside "/p/BTB", and
    // "/p/BTB/../a" cleans to "/p/a" and fails too. The folder itself is not inside itself.
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString cleanPath = QDir::cleanPath(path);
    return cleanPath.startsWith(cleanFolder + QLatin1Char('/'), Qt::CaseSensitive);
}

// The first model of the name when it is a documents model (null when it is another model),
// else a new documents model of the name.
domainDocuments::DocumentModel* documentsModel(NavigatorProject* navigator, const QString& name)
{
    // Null is a possible result on both ways, through a foreign model of that name or a failed
    // creation, so both callers test the model before they use its root.
    domainDocuments::DocumentProject* project = navigator->getDomainDocuments()->getProject();
    const QList<model::IModel*> models = project->getModelsByName(name);
    if (!models.isEmpty()) {
        return dynamic_cast<domainDocuments::DocumentModel*>(models.first());
    }
    return dynamic_cast<domainDocuments::DocumentModel*>(
        navigator->getDomainDocuments()->createModel(name));
}

// The child container of the name, made and registered when missing.
domainDocuments::Container* childContainer(
    domainDocuments::Container* parent, const QString& name, domainDocuments::DocumentModel* model)
{
    // The search ends at the first child of the name. When that child is no container, a new
    // container of the same name is made beside it.
    for (model::IContainerObject* child : parent->getChildren()) {
        model::IObject* object = child->getObject();
        if (object && object->getName() == name) {
            if (auto* container = dynamic_cast<domainDocuments::Container*>(child))
                return container;
            break;
        }
    }
    auto* container = new domainDocuments::Container(parent, basic::createId(), name);
    model::addOwnObject(*model->getRepository(), container);
    return container;
}

} // namespace

// --- Quantity sheets ---

bool DataProviderFanek::runAufmassImport(basic::IProgress* log)
{
    // The log may be null, so the messages of this method go through this helper.
    auto say = [log](const QString& text) {
        if (log)
            log->message(text);
    };
    // Without a project folder the sheets would be written below the root of the file system.
    const QString projectDirectory = navigator->getProjectDirectory();
    if (projectDirectory.isEmpty()) {
        basicGui::warning(nullptr, tr("Kein Projekt"), tr("Bitte zuerst das Projekt speichern!"));
        return false;
    }
    QList<AufmassBlatt> sheets;
    readAufmassFile(sheets, log);
    for (const AufmassBlatt& sheet : qAsConst(sheets))
        say(QStringLiteral("%1 / %2 / %3")
                .arg(sheet.Datum.toString(Qt::ISODate), sheet.Schluessel, sheet.Titel));
    QString path = projectDirectory + QStringLiteral("/DATA/");
    // mkdir makes one level only, so the project folder has to exist on disk already.
    if (!QFileInfo::exists(path) && !QDir().mkdir(path)) {
        const QString text = tr("Could not create directory [%1]").arg(path);
        basicGui::warning(nullptr, tr("AUFMASS"), text);
        say(text);
        return false;
    }
    // The stamp goes down to the minute. A second run within the same minute finds the folder
    // there, passes the check below and writes into it.
    path += QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd-hhmm"))
        + QStringLiteral("-AUFMASSE");
    say(tr("WRITE TO %1").arg(path));
    if (!QFileInfo::exists(path) && !QDir().mkdir(path)) {
        const QString text = tr("Could not create directory [%1]").arg(path);
        basicGui::warning(nullptr, tr("AUFMASS"), text);
        say(text);
        return false;
    }
    writeAufmassFiles(path, sheets, log);
    say(QStringLiteral("OK"));
    return true;
}

// Asks for the file, turns its XML into a generic tree and lets readAufmassTree fill the sheets.
// Nothing is returned, so after a cancelled dialog or a refused format the caller sees just the
// list as it stands.
void DataProviderFanek::readAufmassFile(QList<AufmassBlatt>& sheets, basic::IProgress* log)
{
    const QString directory = navigator->getProjectDirectory();
    if (directory.isEmpty()) {
        basicGui::warning(nullptr, tr("Kein Projekt"), tr("Bitte zuerst das Projekt speichern!"));
        return;
    }
    const QString fileName = basicGui::prompts().openFileName(nullptr,
        tr("Aufma\u00df-Datei w\u00e4hlen"), directory, QStringLiteral("Aufmass (*.xml);;"));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    QVariantMap tree;
    if (file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader reader(&file);
        // The depth limit bounds how far nested elements are followed. A file that could not be
        // opened goes on as an empty tree.
        tree = basic::xmlToVariantMap(reader, QStringLiteral("."), basic::maximumNestingDepth);
    }
    if (!readAufmassTree(tree, sheets)) {
        basicGui::warning(nullptr, tr("Falsches Format"),
            tr("Falsches Dateiformat f\u00fcr Aufma\u00df-Datei (Kein <Aufmass>-Tag) !"));
        return;
    }
    // This pass only counts. Each item's location is evaluated to see whether it is usable, and
    // the sheets stay as they are, so a bad location costs a log line and not the import.
    int beyondSite = 0;
    for (const AufmassBlatt& sheet : qAsConst(sheets)) {
        for (const AufmassAnsatz& item : sheet.items) {
            QVariantList location;
            if (!item.referenceLocation(location))
                ++beyondSite;
        }
    }
    if (beyondSite > 0 && log)
        log->message(
            tr("%1: %n reference location(s) beyond any real site left out", nullptr, beyondSite)
                .arg(fileName));
}

bool DataProviderFanek::writeAnsatzFile(
    const QString& path, const AufmassAnsatz& item, const QDate& date)
{
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream stream(&file);
    stream << basic::toJsonString(ansatzDocument(item, date));
    // The text stream buffers. Without the flush, the status test and the commit below could come
    // before the last characters reach the file.
    stream.flush();
    return stream.status() == QTextStream::Ok && file.commitWhole();
}

// Writes one folder per sheet and in it one JSON file per item, then has the document project
// synchronize the DATA folder. The files come first, so the synchronization finds them on disk.
void DataProviderFanek::writeAufmassFiles(
    const QString& folder, const QList<AufmassBlatt>& sheets, basic::IProgress* log)
{
    // The model is fetched up front but tested only after the writing, so the files reach the disk
    // even when there is no usable documents model.
    domainDocuments::DocumentModel* model = documentsModel(navigator, QStringLiteral("AUFMASS"));
    int written = 0;
    for (int i = 0; i < sheets.size(); ++i) {
        const AufmassBlatt& sheet = sheets.at(i);
        // A key from the file names one folder inside the target, never a path or a link out
        // of it.
        const QString sheetFolder = basic::fileInFolder(folder, sheet.Schluessel);
        // An unusable key costs just its own sheet, whereas a directory that cannot be made,
        // below, ends the whole run.
        if (sheetFolder.isEmpty()) {
            if (log)
                log->message(tr("Sheet [%1] has no usable folder name and was not written.")
                                 .arg(sheet.Schluessel));
            continue;
        }
        if (!QFileInfo::exists(sheetFolder) && !QDir().mkdir(sheetFolder)) {
            if (log)
                log->message(tr("Write 'Blatt': Could not create directory [%1]").arg(sheetFolder));
            return;
        }
        // The fraction counts sheets begun, not finished: with four sheets it reads 0, 0.25, 0.5
        // and 0.75. The division is sound because the loop body needs at least one sheet.
        progressValue(double(i) / sheets.size());
        progressStatus(QStringLiteral("Schreibe Ansatz-Dateien f\u00fcr Blatt %1 / %2")
                           .arg(i + 1)
                           .arg(sheets.size()));
        for (const AufmassAnsatz& item : sheet.items) {
            const QString id = item.fileId();
            // The id becomes part of a file name, so it is tested before the path is put together.
            if (!isSafeFileName(id)) {
                if (log)
                    log->message(
                        tr("Item [%1] has no usable file name and was not written.").arg(id));
                continue;
            }
            // Only committed files are counted, so the closing message can name fewer files than
            // the sheets have items.
            if (writeAnsatzFile(sheetFolder + QLatin1Char('/') + id + QStringLiteral(".zr.json"),
                    item, sheet.Datum))
                ++written;
        }
    }
    progressMessage(QString());
    progressValue(0.0);
    basicGui::information(nullptr, tr("Aufma\u00dfblatt-Import"),
        QString::number(written)
            + tr(" Ansatz-Dateien geschrieben und in die Dokumentenliste aufgenommen."));
    if (!model || !model->getRoot())
        return;
    domainDocuments::Container* data = nullptr;
    // The first child named DATA decides. If it is not a container, the pointer stays null and a
    // new container is created below.
    for (model::IContainerObject* child : model->getRoot()->getChildren()) {
        model::IObject* object = child->getObject();
        if (object && object->getName() == QLatin1String("DATA")) {
            data = dynamic_cast<domainDocuments::Container*>(child);
            break;
        }
    }
    domainDocuments::DocumentProject* project = navigator->getDomainDocuments()->getProject();
    // The location is relative to the project folder, and it is set before the container is handed
    // to synchronizeDirectory.
    if (!data) {
        data = project->createContainer(model->getRoot(), QStringLiteral("DATA"));
        if (data)
            data->setUrl(QUrl(QStringLiteral("/DATA")));
    }
    if (data)
        project->synchronizeDirectory(data);
}

// --- Daily reports ---

void DataProviderFanek::importV5Btb()
{
    // Unpacks a zip of daily reports into a folder of the project and mirrors the archive's
    // folders as containers with one document per new file. The target has to lie within the
    // project, because the documents store locations relative to the project folder.
    const QString projectFolder = navigator->getProjectDirectory();
    if (projectFolder.isEmpty()) {
        basicGui::warning(nullptr, tr("Kein Projekt"), tr("Bitte zuerst das Projekt speichern!"));
        return;
    }
    const QString archive
        = basicGui::prompts().openFileName(nullptr, tr("BTB-Zip-Datei w\u00e4hlen"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStringLiteral("(*.zip);;"));
    if (archive.isEmpty())
        return;
    const QString base = projectFolder + QStringLiteral("/BTB");
    QDir().mkpath(base);
    QString target;
    // Asks again until the choice lies within the project or the dialog is cancelled. Backslashes
    // are turned to slashes first, as the comparison below works on the text.
    while (true) {
        target = basicGui::prompts()
                     .existingDirectory(nullptr, tr("BTB - Zielpfad w\u00e4hlen"), base)
                     .replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (target.isEmpty())
            return;
        // The added slash keeps a sibling such as "/p/Proj2" from passing for "/p/Proj". The
        // project folder itself is accepted, and the relative part is then empty.
        if (target.compare(projectFolder, Qt::CaseInsensitive) == 0
            || target.startsWith(projectFolder + QLatin1Char('/'), Qt::CaseInsensitive))
            break;
        basicGui::warning(nullptr, tr("Kein Projekt-Unterordner"),
            tr("Der Pfad muss auf einen Unterordner des Projekts verweisen!"));
    }
    // Keeps the leading slash: "/p/Proj/BTB/Mai" in project "/p/Proj" gives "/BTB/Mai", which the
    // loop below turns into the container BTB with the container Mai in it.
    const QString relative = target.mid(projectFolder.size());
    domainDocuments::DocumentModel* model = documentsModel(navigator, QStringLiteral("DOKUMENTE"));
    if (!model || !model->getRoot())
        return;
    domainDocuments::Container* targetContainer = model->getRoot();
    for (const QString& segment : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        targetContainer = childContainer(targetContainer, segment, model);

    const QStringList entries = basic::zipFileList(archive);
    int total = 0;
    // Folder entries of a zip end with a slash. They are left out here and in the loop below, so
    // the total matches the files really handled.
    for (const QString& entry : entries) {
        if (!entry.endsWith(QLatin1Char('/')))
            ++total;
    }
    int unpacked = 0;
    int present = 0;
    int errors = 0;
    int beyondSite = 0;
    int i = 0;
    // Built from the project's own spelling rather than the chosen text, since the test above
    // ignores case.
    const QString targetFolder = projectFolder + relative;
    for (const QString& entry : entries) {
        if (entry.endsWith(QLatin1Char('/')))
            continue;
        progressMessage(QStringLiteral("Extrahiere Datei %1 / %2").arg(i + 1).arg(total));
        // The total cannot be zero here, because reaching this line takes at least one entry that
        // was counted above.
        progressValue(double(i) / total);
        ++i;
        const QString file = basic::pathInFolder(targetFolder, entry);
        // An entry name from the archive never leads out of the target folder.
        const QStringList parts = entry.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        bool safe = !parts.isEmpty() && !entry.startsWith(QLatin1Char('/'))
            && !entry.contains(QLatin1Char('\\')) && isInside(file, targetFolder);
        // Every part is tested, not just the last, because the middle parts become folder and
        // container names.
        for (const QString& part : parts)
            safe = safe && isSafeFileName(part);
        if (!safe) {
            progressError(
                tr("Entry [%1] would leave the target folder and was not unpacked.").arg(entry));
            ++errors;
            continue;
        }
        // An existing file is kept and gets no new document, so importing the same archive twice
        // reports its files as already present the second time.
        if (QFileInfo::exists(file)) {
            ++present;
            continue;
        }
        if (!basic::extractZipFile(archive, entry, file)) {
            ++errors;
            continue;
        }
        ++unpacked;
        domainDocuments::Container* container = targetContainer;
        // The loop stops before the last part, which is the file name: "Mai/Nord/a.json" leads to
        // the container Nord inside Mai, and a.json becomes the document in it.
        for (int p = 0; p + 1 < parts.size(); ++p)
            container = childContainer(container, parts.at(p), model);
        const QString name = parts.last();
        QString id;
        QVariantMap members;
        const bool isJson = name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
        if (isJson) {
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly)) {
                basicGui::warning(
                    nullptr, tr("Lesefehler"), tr("Kann Datei %1 nicht \u00f6ffnen!").arg(file));
                ++errors;
                break;
            }
            const QByteArray bytes = input.readAll();
            // A byte order mark decides the encoding; without one the codec of the system's locale
            // is used.
            QTextCodec* codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForLocale());
            members = basic::fromJsonString(codec->toUnicode(bytes));
            id = members.value(QStringLiteral("ID")).toString();
        }
        // An identifier from the file that another object has already gets a new one.
        int mask = 0xffffff;
        // Files other than JSON arrive with an empty id and so get a fresh one here.
        if (id.isEmpty() || navigator->findObject(id, mask))
            id = basic::createGuid();
        auto* document = new domainDocuments::Document(container, id, name);
        // The stored location starts at the project folder, for example "/BTB/Mai/Nord/a.json".
        document->setUrl(domainDocuments::pathLocation(relative + QLatin1Char('/') + entry));
        if (members.contains(QStringLiteral("ORT"))) {
            const QVariantList location = members.value(QStringLiteral("ORT")).toList();
            if (location.size() >= 2) {
                // The first value is the latitude and the second the longitude. Shorter lists are
                // passed over without being counted.
                const double latitude = basic::plainNumber(location.at(0));
                const double longitude = basic::plainNumber(location.at(1));
                // Degrees beyond the poles or the date line, and NaN, are no place on earth.
                if (std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0)
                    document->getLocationMetaData().setGeoLocation(
                        basic::GeoLocation(latitude, longitude));
                else
                    ++beyondSite;
            }
        }
        if (members.contains(QStringLiteral("DATUM")))
            document->getLocationMetaData().setCreated(QDateTime::fromString(
                members.value(QStringLiteral("DATUM")).toString(), Qt::ISODate));
        // Registered last, when the location, place and date are already set on the document.
        model::addFileObject(*model->getRepository(), document);
    }
    progressMessage(QString());
    progressValue(0.0);
    if (beyondSite > 0)
        progressError(tr("%1: %n location(s) beyond any real site left out", nullptr, beyondSite)
                          .arg(archive));
    // After a full pass the three counts add up to the total: of 10 files with 3 present and 1
    // failed, 6 are reported as unpacked.
    basicGui::information(nullptr, tr("Bautagesberichte"),
        tr("Import abgeschlossen.\n%1 von %2 Dateien entpackt und in die Dokumentenliste "
           "aufgenommen.\n(%3 schon vorhanden, %4 Fehler).")
            .arg(unpacked)
            .arg(total)
            .arg(present)
            .arg(errors));
}

} // namespace velmarCore
