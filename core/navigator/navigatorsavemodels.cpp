/*
 * Gives the models of a project their stored file names and then writes them, with their relations
 * and side files, during a save. The assign methods have to run first, because the write steps
 * build their paths from the names set there, and the suffix of a geometry file decides its
 * format. The modified flag joins both halves: a changed name sets it, a model file is skipped
 * without it, and a successful file write clears it. Models kept in the server database go to the
 * open database instead of a file. The steps report to the saving log and pass failures on as a
 * status or through a "failed" flag that is raised but never lowered, so later steps still run.
 */
#include "navigatorproject.h"

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <persistence/persistenceactivities.h>
#include <persistence/persistencepropertyprograms.h>
#include <persistence/projectsidefiles.h>

#include "laserscanformats.h"

#include <datamodelZr2/zr2file.h>
#include <datamodelZr2/zr2writer.h>
#include <datamodelZri/zriwriter.h>
#include <datamodelZri/zriwriterbinary.h>
#include <domainLaserScan/laserscanmodel.h>

#include <domainRdbms/datardbms.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/schedulefile.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/tasktablefiles.h>
#include <domainActivities/tasktablereaders.h>

#include <domainWorkScope/workscopeproject.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/globalpropertiesfile.h>
#include <model/metadata.h>
#include <model/projectcopy.h>
#include <model/propertymodel.h>
#include <model/unreadfiles.h>

#include <geometry/str.h>

#include <basic/errorcode.h>
#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/wholefile.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace velmarCore {

namespace {

// Ends the text of a step whose result follows on the same line; trimmed to "..." it also serves
// as the saving prefix.
const QString continued = QStringLiteral(" ... ");
const QString velmarEnding = QStringLiteral(".velmar");

// The base of a geometry model's stored name: the stored file's complete base name, else the
// source file's, with ".velmar" added unless it ends with it.
QString storedBaseName(const model::MetaData& metaData)
{
    // The stored name wins, so repeated saves keep one base: "tower.velmar.zr2" gives
    // "tower.velmar". completeBaseName drops only the last suffix, which is why the ending
    // survives.
    if (!metaData.getProjectFileName().isEmpty())
        return QFileInfo(metaData.getProjectFileName()).completeBaseName();
    // For a model not stored yet, a source "tower.ifc" gives "tower" and then "tower.velmar".
    QString base = QFileInfo(metaData.getExportFileName()).completeBaseName();
    if (!base.endsWith(velmarEnding))
        base += velmarEnding;
    return base;
}

// The base itself when no other file of the save took it (compared without case) and the
// files it names are free in the folder (model::isFreeModelFile of each suffix: a file of
// another project keeps its name in a Save As), else the first such "stem(n)" with the ending
// kept; the name is taken from then on.
QString freeBaseName(const QString& base, const QString& ending, QSet<QString>& taken,
    const QString& folder, const QStringList& suffixes)
{
    // A candidate has to pass both tests: not taken in this save, and free in the folder under
    // every suffix, since one base name can stand for several files.
    const auto isFree = [&](const QString& candidate) {
        if (taken.contains(candidate.toLower()))
            return false;
        for (const QString& suffix : suffixes) {
            if (!model::isFreeModelFile(folder, candidate + suffix))
                return false;
        }
        return true;
    };
    // Cutting the ending off lets the number go before it: "tower.velmar" becomes
    // "tower(2).velmar". With an empty ending the whole base is the stem, so "plan" becomes
    // "plan(2)".
    const QString stem = base.left(base.size() - ending.size());
    QString unique = base;
    // The unnumbered base is tested first. Counting starts at 2 because the base itself counts as
    // the first.
    for (int counter = 2; !isFree(unique); ++counter)
        unique = QStringLiteral("%1(%2)%3").arg(stem).arg(counter).arg(ending);
    // Stored in lower case to match the lookup in isFree; otherwise "Tower" and "tower" would
    // count as two names and collide on a file system that ignores case.
    taken.insert(unique.toLower());
    return unique;
}

// A stored name as the database note line shows it.
QString shownModelName(const QString& name)
{
    // A name of exactly 50 characters is shown whole; one of 51 is cut to 50 and gets the dots.
    return name.size() > 50 ? name.left(50) + QStringLiteral("...") : name;
}

// Picks the task models out of the project in project order and leaves out models of other types.
QList<domainActivities::TaskModel*> schedules(domainActivities::ActivityProject* project)
{
    QList<domainActivities::TaskModel*> models;
    for (model::IModel* model : project->getModels()) {
        if (auto* schedule = dynamic_cast<domainActivities::TaskModel*>(model))
            models.append(schedule);
    }
    return models;
}

} // namespace

// The default model is left out, so it gets neither a name nor a file from the steps that use this
// list. The size of the list is also the total shown in the progress prefix.
QList<domainGeometry3D::Model*> NavigatorProject::geometryModelsToSave() const
{
    domainGeometry3D::Project* project = getDomainGeometry()->getProject();
    QList<domainGeometry3D::Model*> models;
    for (model::IModel* model : project->getModels()) {
        auto* geometry = dynamic_cast<domainGeometry3D::Model*>(model);
        if (geometry && geometry != project->getDefaultModel())
            models.append(geometry);
    }
    return models;
}

bool NavigatorProject::isServerDatabaseOpen() const
{
    return getDomainRdbms()->getDataRDBMS()->isOpen();
}

// Answers whether the model stays in the database, but also acts: when the database is closed, the
// record identifier in the passed metadata is cleared. Both assign methods call it while choosing
// the suffix, so this switch happens before any model is written.
bool NavigatorProject::keepsServerStorage(model::MetaData& metaData) const
{
    if (metaData.getProjectStorageKind() != model::MetaData::StorageDatabase)
        return false;
    if (isServerDatabaseOpen())
        return true;
    // Without its database the model is kept as a file from now on.
    metaData.setProjectModelRecID(QString());
    return false;
}

// Settles name and storage format of each geometry model in one pass. The format is chosen by what
// can hold the model without loss, so one save may produce files of several formats.
void NavigatorProject::assignModelFileNames(const QString& folder)
{
    const domainBim::ApplicationConfig* config = getApplicationConfig();
    // Without a configuration the Zr2 format is preferred.
    const int format = config ? config->storageFormat : domainBim::ApplicationConfig::StorageZr2;
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    QSet<QString> taken;
    // The default model is not renamed here, but its base name is reserved so that no other model
    // of this save takes it.
    if (geometry->getDefaultModel())
        taken.insert(QFileInfo(geometry->getDefaultModel()->getMetaData().getProjectFileName())
                         .completeBaseName()
                         .toLower());
    // Serves only to ask whether the binary format would lose data; nothing is written with it
    // here.
    datamodelZri::ZriWriterBinary binary(geometry);
    // Models with a stored name claim it first, so that a model new to the project never takes
    // the file of one saved before, wherever it stands in the list.
    QList<domainGeometry3D::Model*> models;
    // Collects the models without a stored name, which are appended after the named ones in the
    // loop below.
    QList<domainGeometry3D::Model*> unnamed;
    for (domainGeometry3D::Model* model : geometryModelsToSave())
        (model->getMetaData().getProjectFileName().isEmpty() ? unnamed : models).append(model);
    for (domainGeometry3D::Model* model : models + unnamed) {
        model::MetaData& metaData = model->getMetaData();
        // The XML format is the fallback, and the order of the tests matters: database storage
        // comes before the scan type, and a scan never reaches the configured formats. A model
        // that Zr2 would not hold completely becomes "zrixml" even if Zr2 is configured; the
        // binary format is not tried in its place.
        QString suffix = QStringLiteral("zrixml");
        if (keepsServerStorage(metaData))
            suffix = QStringLiteral("geodb");
        else if (dynamic_cast<domainLaserScan::Model*>(model))
            suffix = QStringLiteral("zrls");
        else if (format == domainBim::ApplicationConfig::StorageZr2
            && datamodelZr2::Zr2Writer::losesData(model).isEmpty())
            suffix = QStringLiteral("zr2");
        else if (format == domainBim::ApplicationConfig::StorageZrb
            && binary.losesData(model).isEmpty())
            suffix = QStringLiteral("zrb");
        // Two models of one source would share a name, and the later one would overwrite
        // the earlier one's file.
        const QString base = storedBaseName(metaData);
        // An older stored name may lack the ending. "hall" is then numbered as "hall(2)", while
        // "hall.velmar" becomes "hall(2).velmar".
        const QString ending = base.endsWith(velmarEnding) ? velmarEnding : QString();
        const QString name = freeBaseName(base, ending, taken, folder, {QLatin1Char('.') + suffix})
            + QLatin1Char('.') + suffix;
        // The flag makes writeGeometryModelStep write the file under its new name. A new suffix
        // alone is enough: after a change of format "tower.velmar.zrixml" turns into
        // "tower.velmar.zr2" although the model itself is unchanged. The comparison has to come
        // before the name is set.
        if (name != metaData.getProjectFileName())
            metaData.setModified();
        metaData.setProjectFileName(name);
    }
}

// Names the schedules in project order. Numbers go to the end of the base name, as schedules carry
// no special ending.
void NavigatorProject::assignScheduleFileNames(const QString& folder)
{
    QSet<QString> taken;
    for (domainActivities::TaskModel* schedule : schedules(getDomainActivities()->getProject())) {
        model::MetaData& metaData = schedule->getMetaData();
        // A schedule in the database gets a name too, because its relations file takes its base
        // name from it.
        const QString suffix
            = keepsServerStorage(metaData) ? QStringLiteral("tsdb") : QStringLiteral("tsxml");
        // The name stored before is preferred; the source file's name counts only on the first
        // save.
        const QString source = metaData.getProjectFileName().isEmpty()
            ? metaData.getExportFileName()
            : metaData.getProjectFileName();
        // Schedules of one base name would share their file and their ".tsmap".
        // Its relations go beside it, under the same base name.
        const QString name = freeBaseName(QFileInfo(source).completeBaseName(), QString(), taken,
                                 folder, {QLatin1Char('.') + suffix, QStringLiteral(".tsmap")})
            + QLatin1Char('.') + suffix;
        // Under a new name the schedule must be written, or the project would name a file that
        // does not exist.
        if (name != metaData.getProjectFileName())
            metaData.setModified();
        metaData.setProjectFileName(name);
    }
}

// Fills in missing names only. Names already set stay as they are, so the file of a bill of
// quantities does not move between saves.
void NavigatorProject::assignBoqFileNames()
{
    const QList<model::IModel*>& models = getDomainBoq()->getProject()->getModels();
    // All existing names are gathered before the first new one is made, so a new name cannot hit
    // that of a model further down the list.
    QSet<QString> taken;
    for (const model::IModel* model : models)
        taken.insert(model->getMetaData().getProjectFileName());
    for (model::IModel* model : models) {
        model::MetaData& metaData = model->getMetaData();
        if (!metaData.getProjectFileName().isEmpty())
            continue;
        // Identifiers of one short hash would share a file; a later one gets a numbered name.
        const QString hash = QString::number(basic::shortHash(model->getID()));
        // For a hash of 4711 the first model gets "4711.modBOQ.xml", the next one with that hash
        // "4711_2.modBOQ.xml".
        QString name = hash + QStringLiteral(".modBOQ.xml");
        for (int n = 2; taken.contains(name); ++n)
            name = QStringLiteral("%1_%2.modBOQ.xml").arg(hash).arg(n);
        taken.insert(name);
        metaData.setProjectFileName(name);
    }
}

// Writes one geometry model by the name that assignModelFileNames gave it. The index counts from
// zero. A missing model or an empty folder yields PersistenceNothing without a line in the log.
int NavigatorProject::writeGeometryModelStep(
    domainGeometry3D::Model* model, const QString& folder, int index)
{
    if (!model || folder.isEmpty())
        return model::PersistenceNothing;
    model::MetaData& metaData = model->getMetaData();
    const QString path = basic::pathInFolder(folder, metaData.getProjectFileName());
    // Index 0 of three models shows as "(1/3) ".
    progressSetPrefix(QStringLiteral("(%1/%2) ").arg(index + 1).arg(geometryModelsToSave().size()));
    // The file holds the model untransformed; the project data file keeps the transformations.
    const bool changed = metaData.isModified();
    // Stays at this value for an unchanged file model, so the log reports it as up to date rather
    // than written.
    int status = model::PersistenceUpToDate;
    // Shared by both paths below, with and without the detour through the untransformed state. It
    // hands its outcome over through the captured status.
    const auto write = [&] {
        // A model in the database is passed on whether changed or not, and this branch ends before
        // the file name of the document and the modified flag are touched.
        if (metaData.getProjectStorageKind() == model::MetaData::StorageDatabase) {
            appendSavingNote(
                tr("Writing Model [%1] to DB").arg(shownModelName(metaData.getProjectFileName()))
                + continued);
            // The prefix is dropped while the database writes and put back as "... " afterwards,
            // so that the result follows the line in the usual form.
            setSavingPrefix(QString());
            basic::ErrorCode result;
            status = saveGeometryModelToDB(result, model);
            setSavingPrefix(continued.trimmed() + QLatin1Char(' '));
            return;
        }
        appendSavingText(
            tr("Writing Model [%1]").arg(metaData.getProjectFileName()) + QLatin1Char(' '));
        if (changed) {
            // The suffix fixed during naming selects the writer, so file name and content agree. A
            // scan is recognised by its type first; any other suffix than the two Zr ones ends in
            // the XML writer.
            const QString suffix = QFileInfo(path).suffix();
            if (auto* scan = dynamic_cast<domainLaserScan::Model*>(model)) {
                status = writeModelToZrls(scan, path) ? model::PersistenceWritten
                                                      : model::PersistenceFailed;
            } else if (suffix == QLatin1String("zr2") || suffix == QLatin1String("zrb")) {
                const bool written = writeModelToZr(model, path,
                    suffix == QLatin1String("zrb") ? domainBim::ApplicationConfig::StorageZrb
                                                   : domainBim::ApplicationConfig::StorageZr2);
                status = written ? model::PersistenceWritten : model::PersistenceFailed;
            } else {
                writeModelToZrixml(model, path, status);
            }
        }
        if (status == model::PersistenceWritten) {
            // Only a successful write gets here. The document that owns the model takes over the
            // new file name, then the flag is cleared; after a failure the model stays modified
            // and the next save tries again.
            if (domainBim::Document* document = getDocumentModel()->findDocumentByModel(model))
                document->getMetaData().setProjectFileName(QFileInfo(path).fileName());
            metaData.clearModified();
        }
    };
    // Only a changed model takes the detour, because an unchanged one has no file written and
    // needs no reset of its transformations.
    if (changed) {
        // Nothing outside the model sees the detour: cutting lines and the scene stay as the
        // user left them.
        progressMessage(tr("Reset transformations."));
        // The writing has to happen inside the callback, as the model is untransformed only while
        // that runs.
        model->runUntransformed(
            [&] {
                write();
                reportSavingResult(status);
                progressMessage(tr("Set transformation."));
            },
            progress());
    } else {
        write();
        reportSavingResult(status);
    }
    return status;
}

// Reduces the result to yes or no; writeZrFile has already reported the message of a failure.
bool NavigatorProject::writeModelToZr(domainGeometry3D::Model* model, const QString& path,
    domainBim::ApplicationConfig::StorageFormat format)
{
    return writeZrFile(model, path, format).code > 0;
}

// Writes either Zr format and keeps the full error code for callers that need more than success or
// failure. Any format other than StorageZrb goes to the Zr2 writer.
basic::ErrorCode NavigatorProject::writeZrFile(domainGeometry3D::Model* model, const QString& path,
    domainBim::ApplicationConfig::StorageFormat format)
{
    const domainBim::ApplicationConfig* config = getApplicationConfig();
    // Level 5 applies when there is no configuration.
    const int level = config ? config->compressionLevel : 5;
    QElapsedTimer clock;
    clock.start();
    basic::ErrorCode result;
    if (format == domainBim::ApplicationConfig::StorageZrb) {
        datamodelZri::ZriWriterBinary writer(getDomainGeometry()->getProject());
        result = writer.writeModelFile(model, path, progress(), level);
    } else {
        datamodelZr2::Zr2Writer writer(getDomainGeometry()->getProject());
        // The model's own property values go into its file; without a provider the writers
        // leave them out.
        writer.exportOptions.propertyProviders = {model};
        result = datamodelZr2::Zr2File::saveModel(writer, model, path, level, progress());
    }
    // A code of 0 counts as a failure as well; only positive codes are successes.
    if (result.code <= 0) {
        progressError(result.message());
        return result;
    }
    // The clock runs in milliseconds, so 1234 is shown as 1.234 seconds.
    progressMessage(tr("File '%1' exported (%2 sec)")
                        .arg(path)
                        .arg(QString::number(double(clock.elapsed()) / 1000.0, 'g')));
    return result;
}

// Hands its outcome back through status, as 1 for success and -1 for failure, and reports the
// error message itself.
void NavigatorProject::writeModelToZrixml(
    domainGeometry3D::Model* model, const QString& path, int& status)
{
    datamodelZri::ZriWriter writer(this);
    // This is a copy, so the changed options take effect only once they are set on the writer
    // again.
    datamodelZri::ExportOptions options = writer.exportOptions();
    options.propertyProviders = {model};
    writer.setExportOptions(options);
    const basic::ErrorCode result = writer.writeModelFile(model, path, progress());
    status = result.code > 0 ? 1 : -1;
    if (status < 0)
        progressError(result.message());
}

model::ePersistenceStatus NavigatorProject::saveGeometryModelToDB(
    basic::ErrorCode& result, domainGeometry3D::Model* model)
{
    return getDomainRdbms()->getDataRDBMS()->writeModel(result, model, QString());
}

// Writes the relations to the file first and then, with an open database, there too. If the file
// fails, the database is not tried.
int NavigatorProject::writeObjectRelationsFile(const QString& fileName)
{
    datamodelZri::ZriWriter writer(this);
    const basic::ErrorCode written
        = writer.writeObjectMappingFile(getDomainGeometry()->getProject(), fileName, progress());
    if (written.code <= 0) {
        progressError(written.message());
        return model::PersistenceFailed;
    }
    // Without a database the file alone decides the result; with one, both have to succeed.
    if (!isServerDatabaseOpen())
        return model::PersistenceWritten;
    basic::ErrorCode result;
    getDomainRdbms()->getDataRDBMS()->writeRelations(result);
    return result.code > 0 ? model::PersistenceWritten : model::PersistenceFailed;
}

// Writes one schedule to the database or to its XML file. The database gets it on each save, the
// file only when the schedule is modified; otherwise the status stays "up to date".
int NavigatorProject::writeScheduleFile(
    domainActivities::TaskModel* schedule, const QString& folder)
{
    if (!schedule || folder.isEmpty())
        return model::PersistenceNothing;
    model::MetaData& metaData = schedule->getMetaData();
    int status = model::PersistenceUpToDate;
    if (metaData.getProjectStorageKind() == model::MetaData::StorageDatabase) {
        appendSavingNote(
            tr("Writing Model [%1] to DB").arg(shownModelName(metaData.getProjectFileName()))
            + QLatin1Char(' '));
        basic::ErrorCode result;
        status = getDomainRdbms()->getDataRDBMS()->writeModel(result, schedule, QString());
    } else {
        const QString path = basic::pathInFolder(folder, metaData.getProjectFileName());
        appendSavingText(
            tr("Writing Schedule [%1]").arg(QFileInfo(path).fileName()) + QLatin1Char(' '));
        if (metaData.isModified()) {
            // The file is committed only after the XML writer has succeeded, so a write that
            // breaks off halfway never reaches commitWhole.
            basic::WholeFile file(savedFileTarget(path));
            bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
            if (written) {
                QXmlStreamWriter writer(&file);
                writer.setAutoFormatting(true);
                writer.setAutoFormattingIndent(2);
                // The order of the two operands matters: committing first would store an
                // incomplete document.
                written = domainActivities::writeTaskModelXml(schedule, writer, progress())
                    && file.commitWhole();
            }
            if (written) {
                // Cleared only after the commit, so a failed schedule is written again by the next
                // save.
                metaData.clearModified();
                status = model::PersistenceWritten;
            } else {
                progressError(tr("Could not write file [%1]: %2").arg(path, file.errorString()));
                status = model::PersistenceFailed;
            }
        }
    }
    reportSavingResult(status);
    return status;
}

// Unlike the schedule itself, its relations are written on each call, modified or not, and also
// when the schedule is kept in the database.
int NavigatorProject::writeScheduleRelations(
    domainActivities::TaskModel* schedule, const QString& folder)
{
    if (!schedule || folder.isEmpty())
        return model::PersistenceNothing;
    // "plan(2).tsxml" leads to "plan(2).tsmap", the very name that assignScheduleFileNames checked
    // along with the schedule's own.
    const QString name
        = QFileInfo(folder + QLatin1Char('/') + schedule->getMetaData().getProjectFileName())
              .completeBaseName()
        + QStringLiteral(".tsmap");
    appendSavingText(tr("Writing Relations [%1]").arg(name) + QLatin1Char(' '));
    const QString path = folder + QLatin1Char('/') + name;
    datamodelZri::ZriWriter writer(this);
    const basic::ErrorCode written = writer.writeActivityMappingFile(
        schedule, getDomainActivities()->getProject(), savedFileTarget(path), progress());
    const int status = written.code > 0 ? model::PersistenceWritten : model::PersistenceFailed;
    if (status < 0)
        progressError(written.message());
    reportSavingResult(status);
    return status;
}

// The prefix set here remains until a later step replaces it; writeScheduleProjectFiles clears it
// at its end.
void NavigatorProject::saveBisModel()
{
    // No building-information-system model is opened by this program, so there is none to save.
    progressSetPrefix(QStringLiteral("(BIS) "));
}

// Opens the writing of the project in the database; writeServerProjectFinish is its counterpart
// and has to follow once the models are written. Without an open database both return at once.
void NavigatorProject::writeServerProjectStart(bool& failed)
{
    if (!isServerDatabaseOpen())
        return;
    domainRdbms::DataRDBMS* database = getDomainRdbms()->getDataRDBMS();
    // The progress attached here is detached in writeServerProjectFinish under the same condition,
    // so the two have to be changed together.
    if (m_savingDialog)
        database->setProgress(savingProgress());
    addSavingLine(tr("Preparing RDBMS project") + continued);
    // Takes the identifiers of all models of the geometry project, without the filter of
    // geometryModelsToSave.
    QStringList modelIds;
    for (const model::IModel* model : getDomainGeometry()->getProject()->getModels())
        modelIds.append(model->getID());
    const model::PropertyModel* records = getPropertyModel();
    basic::ErrorCode result;
    // Without a property model an empty map is passed.
    database->beginWritingProject(result, getProjectInfo().toVariantMap(), QVariantMap(),
        records ? records->toVariantMap() : QVariantMap(), modelIds);
    if (result.code != 1) {
        progressError(result.message());
        failed = true;
    }
    // The flag comes in from the caller, so a failure in an earlier step also makes this line show
    // errors.
    if (failed)
        reportSavingErrors();
    else
        reportSavingOk();
}

void NavigatorProject::writeServerProjectFinish(bool& failed)
{
    if (!isServerDatabaseOpen())
        return;
    domainRdbms::DataRDBMS* database = getDomainRdbms()->getDataRDBMS();
    addSavingLine(tr("Finish DB Transaction") + continued);
    // Starts as a success, so the step counts as failed only if the database sets a code of 0 or
    // less.
    basic::ErrorCode result(1, QString());
    database->finishWritingProject(result);
    if (m_savingDialog)
        database->removeProgress(savingProgress());
    if (result.code > 0) {
        reportSavingOk();
    } else {
        progressError(result.message());
        reportSavingErrors();
        failed = true;
    }
}

// Only a negative code is a failure here; 0 passes as success.
bool NavigatorProject::writePropertyScriptsLine(
    domainBim::DataProviderBase* provider, const QString& folder)
{
    appendSavingText(tr("Writing Scripts") + continued);
    const basic::ErrorCode result = domainBim::PersistencePropertyPrograms::write(provider, folder);
    if (result.code < 0) {
        progressError(result.message());
        reportSavingErrors();
        return false;
    }
    reportSavingOk();
    return true;
}

// The relations are written even if the scripts failed. Their own status is logged, but the
// returned one is then a failure, so the caller learns of both.
int NavigatorProject::writeObjectRelationsStep(const QString& folder)
{
    const bool scripts = writePropertyScriptsLine(getDomainGeometry()->getDataProvider(), folder);
    appendSavingText(tr("Writing Relations") + continued);
    const int status = writeObjectRelationsFile(savedFileTarget(
        folder + QLatin1Char('/') + getProjectName() + domainBim::sideFiles::objectMapping));
    reportSavingResult(status);
    return scripts ? status : int(model::PersistenceFailed);
}

// Writes the schedules with their relations, then the activities project, its scripts and its
// configuration. A failure raises the flag and the remaining parts still run.
void NavigatorProject::writeScheduleSteps(const QString& folder, bool& failed)
{
    const QString prefix = continued.trimmed() + QLatin1Char(' ');
    addSavingLine(tr("Writing Schedule List") + continued);
    setSavingPrefix(prefix);
    domainActivities::ActivityProject* activities = getDomainActivities()->getProject();
    const QList<domainActivities::TaskModel*> models = schedules(activities);
    if (models.isEmpty()) {
        reportSavingOk();
    } else {
        appendSavingBreak();
        for (domainActivities::TaskModel* schedule : models) {
            // The operator |= evaluates its right side even when the flag is already set, so a
            // failed schedule does not keep the next ones from being written. Statuses below 1,
            // PersistenceNothing included if it is 0, count as failures.
            failed |= writeScheduleFile(schedule, folder) < 1;
            if (writeScheduleRelations(schedule, folder) < 1)
                failed = true;
            else if (failed)
                reportSavingErrors();
        }
    }
    setSavingPrefix(QString());

    addSavingLine(tr("Writing Activities Project") + continued);
    setSavingPrefix(prefix);
    // Filled by writeConfig below. If it stays 0, the configuration line gets no result and the
    // save is not marked as failed.
    int configStatus = 0;
    const int projectStatus = domainBim::PersistenceActivities::writeProject(*activities, folder);
    reportSavingResult(projectStatus);
    failed |= projectStatus < 1;
    failed |= !writePropertyScriptsLine(getDomainActivities()->getDataProvider(), folder);
    // The database relations are written once here, after all schedules have been handed over.
    if (isServerDatabaseOpen()) {
        appendSavingText(QStringLiteral("<br/>") + tr("Writing Relations") + continued);
        basic::ErrorCode result;
        getDomainRdbms()->getDataRDBMS()->writeRelations(result);
        const int relationsStatus
            = result.code < 1 ? model::PersistenceFailed : model::PersistenceWritten;
        reportSavingResult(relationsStatus);
        failed |= relationsStatus < 1;
    }
    appendSavingText(tr("Writing Activities Config") + continued);
    domainBim::PersistenceActivities::writeConfig(*this, folder, savingProgress(), configStatus);
    if (configStatus < 0) {
        reportSavingErrors();
        failed = true;
    } else if (configStatus > 0) {
        reportSavingOk();
    }
    if (failed)
        reportSavingErrors();
    setSavingPrefix(QString());

    saveBisModel();
}

// Writes the four project-wide files beside the project file, all named after the project plus a
// fixed ending. Each has its own line, and one failing does not stop the others.
void NavigatorProject::writeScheduleProjectFiles(const QString& folder, bool& failed)
{
    const QString base = folder + QLatin1Char('/') + getProjectName();
    addSavingLine(tr("Writing Global Project Properties") + continued);
    // Stays 0 without a property model, and the step is then reported as not written.
    int propertiesStatus = 0;
    if (const model::PropertyModel* records = getPropertyModel())
        model::writeGlobalPropertiesFile(*records,
            savedFileTarget(base + domainBim::sideFiles::projectProperties), propertiesStatus);
    reportTableFile(propertiesStatus > 0, failed);

    domainActivities::ActivityProject* activities = getDomainActivities()->getProject();
    addSavingLine(tr("Writing Task Visualisation and Configuration") + continued);
    progressMessage(tr("Writing Task Visualisation Config ... "));
    reportTableFile(domainActivities::writeTaskVisualisationFile(
                        savedFileTarget(base + domainBim::sideFiles::taskVisualisation),
                        activities->getVisualisationModel()),
        failed);
    addSavingLine(tr("Writing Task Restrictions") + continued);
    progressMessage(tr("Writing Task Restrictions"));
    reportTableFile(domainActivities::writeTaskRestrictionsFile(
                        savedFileTarget(base + domainBim::sideFiles::taskRestrictions),
                        activities->getRestrictionsModel()),
        failed);
    addSavingLine(tr("Writing Calendars") + continued);
    progressMessage(tr("Writing Calendars"));
    reportTableFile(
        domainActivities::writeCalendarFile(savedFileTarget(base + domainBim::sideFiles::calendars),
            activities->getCalendarModel()),
        failed);
    // Removes whatever progress prefix an earlier step left behind.
    progressSetPrefix(QString());
}

// Closes the line of a step and merges its outcome into the save. The flag is only raised here, so
// a later success cannot hide an earlier failure.
void NavigatorProject::reportTableFile(bool written, bool& failed)
{
    if (written) {
        reportSavingOk();
    } else {
        reportSavingErrors();
        failed = true;
    }
}

} // namespace velmarCore
