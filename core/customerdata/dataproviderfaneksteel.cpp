// The import of the steel-parts files into the properties of the assemblies.

#include "dataproviderfanek.h"

#include "dataproviderfanekwidget.h"
#include "steelcomponents.h"

#include <navigator/navigatorproject.h>

#include <domainGeometry3D/geometryproject.h>

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <basic/fileutils.h>
#include <model/basedbmodel.h>
#include <model/filter.h>
#include <model/property.h>
#include <model/propertydatabase.h>

#include <basic/wholefile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QTextBrowser>
#include <QTextCodec>
#include <QTextStream>

namespace velmarCore {

// Imports one JSON file: parse the projects, find the assemblies for each plan position, hand each
// assembly one part and store the part's fields as properties inside a database transaction, then
// write a log file. Returns false if the file cannot be read or parsed, or if the transaction
// fails to begin or commit.
bool DataProviderFanek::readSteelComponentsFile(const QString& path)
{
    // Messages go to the log browser of the panel; without a panel they are dropped.
    auto log = [this](const QString& text) {
        if (panel)
            panel->morwenLogBrowser()->append(text);
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString fileName = QFileInfo(path).fileName();
    log(tr("Reading file '%1' ...").arg(fileName));
    const QByteArray bytes = file.readAll();
    // From here on every return has to call setBusy(false) first.
    setBusy(true);
    // A byte order mark decides the encoding; without one the locale's codec is used. The text is
    // then encoded again as UTF-8, which is the form QJsonDocument::fromJson expects.
    QTextCodec* codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForLocale());
    QJsonParseError error;
    const QJsonDocument document
        = QJsonDocument::fromJson(codec->toUnicode(bytes).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        log(tr("An error occured while reading file %1:\n%2").arg(path).arg(int(error.error)));
        setBusy(false);
        return false;
    }
    if (document.isNull()) {
        log(tr("Invalid JSON file"));
        setBusy(false);
        return false;
    }
    log(tr("Reading steel parts ..."));
    QList<SteelPartsProject> projects;
    // If the top level is not an array, array() is empty: the import then runs through with no
    // projects and updates nothing.
    for (const QJsonValue& value : document.array())
        projects.append(SteelPartsProject::fromJson(value.toObject()));
    log(tr("Reading steel parts data completed."));

    log(tr("Updating steel parts data for elements ..."));
    QList<model::IContainerObject*> nodes;
    geometryProject()->getAllObjects(nodes);
    // Gathered once and searched again for every position number. Nodes without an object are left
    // out.
    QList<model::IObject*> candidates;
    for (model::IContainerObject* node : qAsConst(nodes)) {
        if (model::IObject* object = node->getObject())
            candidates.append(object);
    }
    model::IPropertyDatabase* database = getOpenDatabase();
    auto* store = dynamic_cast<model::BaseDbModel*>(database);
    // Only a BaseDbModel offers the transaction used here. Any other database is written without
    // one, which is why store is tested separately from database.
    if (!database || (store && !store->beginTransaction())) {
        log(tr("DB Error (Begin Transaction)!"));
        setBusy(false);
        return false;
    }
    // A default part supplies the list of fields. The TF_SO: prefix must match the one used when
    // the values are written and when the bar code is read.
    for (const SteelPart::Field& field : SteelPart().fields()) {
        basic::ErrorCode result;
        database->createPropertyType(
            result, QStringLiteral("TF_SO:") + field.key, field.dataType, QString(), 1, true);
    }
    model::IPropertyProvider* writer = database->getPropertyProvider();
    QString withoutComponents;
    QString existingBarCodes;
    int n = 0;
    // Not a const reference, because parts are taken out of the project while they are handed out.
    for (SteelPartsProject& project : projects) {
        for (auto position = project.parts.begin(); position != project.parts.end(); ++position) {
            const QString& number = position.key();
            log(tr("Updating steel parts data for plan position no. %1 ...").arg(number));
            QList<model::IObject*> matching;
            navigator->filterObjects(
                model::Filter(number,
                    model::PropertyTypeKey(
                        QStringLiteral("TF_Baugruppen-Positionsnummer"), model::DataTypeString)),
                candidates, matching, true, 0xffffff);
            setProgressLabel(tr("Processing PosNr. %1 ...").arg(number));
            if (matching.isEmpty()) {
                log(tr("WARNING: No Components for Baugruppen Positionsnummer (%1)").arg(number));
                // Collected for the log file; the parts of this position are not assigned.
                withoutComponents += number + QStringLiteral(" \n");
                continue;
            }
            // Each matching element receives one part, in the key order of the parts. With three
            // elements and two parts, the third element ends the loop; with more parts than
            // elements, the surplus stays unassigned.
            for (model::IObject* object : qAsConst(matching)) {
                if (position->isEmpty())
                    break;
                // Checked before a part is taken, so an object that is not an element uses none
                // up.
                if (!dynamic_cast<model::Element*>(object))
                    continue;
                const model::IProperty* current = readGeometryProperty(
                    object, QStringLiteral("TF_SO:main_part_bar_code"), model::DataTypeLong, true);
                // An element without a bar code property counts as having code 0.
                const int currentCode = current ? basic::plainInteger(current->getValue()) : 0;
                // The part is taken before the codes are compared, so an element that already
                // carries this code still uses up its part and the next element gets the next one.
                const SteelPart part = position->take(position->firstKey());
                ++n;
                if (currentCode == part.main_part_bar_code) {
                    existingBarCodes
                        += tr("Bar code (%1) exists for Baugruppen Positionsnummer (%2), "
                              "Element (%3)")
                               .arg(part.main_part_bar_code)
                               .arg(number, object->getID())
                        + QLatin1Char('\n');
                    continue;
                }
                // All fields of the part are written, the bar code among the properties read back
                // above on the next import.
                for (const SteelPart::Field& field : part.fields()) {
                    if (writer)
                        writer->setPropertyValue(object->getID(),
                            QStringLiteral("TF_SO:") + field.key, field.dataType, field.value);
                }
            }
        }
    }
    file.close();
    // All positions share one transaction. If the commit fails, the import ends here without a log
    // file.
    if (store && !store->commitTransaction()) {
        log(tr("DB Error (End Transaction)!"));
        setProgressLabel(QString());
        setBusy(false);
        return false;
    }
    log(tr("%1 components were updated.").arg(n));
    log(tr("Writing log."));
    const QString logFolder = dataDirectory + QStringLiteral("/Stahlbauteile/Logs");
    QDir().mkpath(logFolder);
    // baseName() stops at the first dot: parts.v2.json is logged to parts.log.
    basic::WholeFile logFile(
        basic::fileInFolder(logFolder, QFileInfo(path).baseName() + QStringLiteral(".log")));
    bool logWritten = logFile.open(QIODevice::WriteOnly | QIODevice::Text);
    if (logWritten) {
        QTextStream out(&logFile);
        out << "File Name:" << fileName << '\n';
        out << "Imported on:"
            << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << '\n';
        if (!withoutComponents.isEmpty())
            out << "Baugruppen Positionsnummer without components \n"
                << "---------------------------------------------- \n"
                << withoutComponents << '\n';
        if (!existingBarCodes.isEmpty())
            out << "Existing bar codes \n"
                << "------------------ \n"
                << existingBarCodes << '\n';
        // The stream buffers its output, so it must be flushed before its status is checked and
        // the file committed.
        out.flush();
        logWritten = out.status() == QTextStream::Ok && logFile.commitWhole();
    }
    // A log file that cannot be written is only reported. The import still returns true, since the
    // property changes are finished by this point.
    if (logWritten)
        log(tr("Writing log completed."));
    else
        log(tr("The file [%1] could not be written: %2")
                .arg(QDir::toNativeSeparators(logFile.target()), logFile.errorString()));
    log(tr("Updating steel parts data completed."));
    setProgressLabel(QString());
    setBusy(false);
    return true;
}

} // namespace velmarCore
