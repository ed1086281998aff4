/*
 * Loads the documents named in a project file into the document model, taking each model from its
 * stored file, from a source that changed since its import, or from the database server.
 * loadDocumentList runs one DocumentListLoader over the list; the loader picks a route by file
 * suffix and calls back into the navigator's reload methods when the stored model is wanted. The
 * bool that comes back decides ownership: true means the document joined the document model, false
 * that loadDocumentList deletes it. A successful re-import therefore returns false, since its new
 * model replaces the old entry. The user's answers about updates live in the loader and last for
 * one pass.
 */
#include "boqformats.h"
#include "navigatorproject.h"

#include <datamodelZr2/datazr2.h>
#include <datamodelZr2/factory.h>
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriactivitysectionreader.h>
#include <datamodelZri/zriformat.h>

#include <datamodelLaserScan/zrlsfile.h>
#include <domainLaserScan/laserscanmodel.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/servermodelreads.h>

#include <persistence/persistenceactivities.h>
#include <persistence/persistenceboq.h>
#include <persistence/persistencegeometry.h>

#include <domainRdbms/datardbms.h>

#include <domainDB/databasemodel.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/taskmodel.h>

#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/globalproject.h>
#include <model/projectfilereads.h>
#include <model/unreadfiles.h>

#include <basicGui/promptservice.h>

#include <db/connectiondata.h>

#include <basic/displaydates.h>
#include <basic/fileutils.h>
#include <basic/platform.h>

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>
#include <memory>
#include <utility>

namespace velmarCore {

namespace {

using domainBim::Document;

// A source name with this value is no path: load does not look for a file when it finds it.
const QString createdHere = QStringLiteral("CREATED_BY_VELMAR");

// Gives the last suffix only: offer.modboq.xml yields xml, which is why load looks at the complete
// suffix for bills of quantities.
QString lowerSuffix(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

// The file of a name read from a document entry. Relative names lie in the project folder;
// a name that would lead out of it gives an empty path.
QString projectFilePath(const QString& projectDirectory, const QString& name)
{
    return basic::pathInFolder(projectDirectory, name);
}

// The options a model is read with: the document's, carrying its model identifier and name.
domainBim::ImportOptions optionsOf(const Document& document)
{
    domainBim::ImportOptions options = document.importOptions;
    options.modelId = document.modelID;
    options.modelName = document.modelName;
    return options;
}

} // namespace

// Unlike optionsOf, this starts from default options and takes only the identifier and name from
// the document. The import settings made for the source are thus not used when the program's
// stored geometry file is read back.
domainBim::ImportOptions NavigatorProject::storedModelOptions(const Document& document)
{
    domainBim::ImportOptions options;
    options.modelId = document.modelID;
    options.modelName = document.modelName;
    options.importGenericObjects = true;
    return options;
}

namespace {

// Only the two answers for all end the asking; a plain Yes or No holds for one document.
bool isFinalAnswer(int answer)
{
    return answer == QMessageBox::YesToAll || answer == QMessageBox::NoToAll;
}

bool isYes(int answer)
{
    return answer == QMessageBox::Yes || answer == QMessageBox::YesToAll;
}

// One pass over the document list of a project being opened.
class DocumentListLoader
{
    Q_DECLARE_TR_FUNCTIONS(velmarCore::NavigatorProject)

public:
    // The folder and the base name are both cut from the project file: /work/p/house.v2.abc gives
    // /work/p and house.v2. Relative names in the document list are resolved against that folder,
    // and the base name serves to recognise a database that belongs to the project.
    DocumentListLoader(NavigatorProject& navigator, const QString& projectFile,
        const QString& versionText, const model::OpenProjectOptions& options)
        : m_navigator(navigator)
        , m_directory(QFileInfo(projectFile).absolutePath())
        , m_projectName(QFileInfo(projectFile).completeBaseName())
        , m_versionText(versionText)
        , m_checkSources(options.flags[1])
    {
        // With this flag off, the three answers start as final ones, so changed sources are
        // imported again without a question.
        if (!options.flags[2])
            m_geometryAnswer = m_scheduleAnswer = m_boqAnswer = QMessageBox::YesToAll;
    }

    // True when the document joined the document model.
    bool load(Document* document, int number, int count);

    // Filled by the re-imports and read by loadDocumentList after the last document.
    NavigatorProject::DocumentListResult result;

private:
    // The source is changed to the path found, and the caller goes on with that path.
    bool locateSource(Document* document, QString& source);
    bool loadBisDocument(Document* document, const QString& source);
    bool loadAccessDatabase(Document* document, const QString& source);
    // False when the database stays missing; the document then goes on to the model steps.
    bool loadSqliteDatabase(Document* document, const QString& source);
    void openDatabase(Document* document, const QString& path, int type);
    // Opens the database, or the user's checked-out copy of it when there is one and the user
    // wants to work on it; the question names the database's kind.
    void openDatabaseOrCopy(
        Document* document, const QString& path, int type, const QString& question);
    void checkPointFile(Document* document);
    bool sourceChanged(const Document& document, const QString& source, bool check) const;
    // Asks unless the answer kept is final; true for a re-import.
    bool wantsUpdate(
        int& answer, const Document& document, const QString& source, model::IProject* project);
    bool loadGeometry(Document* document, const QString& source, bool changed);
    bool loadSchedule(Document* document, const QString& source, bool changed);
    bool reimportGeometry(const Document& document, const QString& source);
    bool reimportSchedule(const Document& document, const QString& source);
    bool loadBoq(Document* document, const QString& source, bool changed);
    // A GAEB source is read anew through the GAEB import; true when its model replaced the
    // stored one. Otherwise (also for the own bill-of-quantities exchange files, which this
    // program does not import) the user is told and the stored file is loaded.
    bool reimportBoq(const Document& document, const QString& source);
    void applyTransformations(
        const Document& document, domainGeometry3D::Model& model, const QString& source) const;
    // A model whose stored file inside the project folder could not be read keeps its entry,
    // without a model, and its file stays as it is until the user removes the model; false for
    // a file outside the folder, whose entry is dropped.
    bool keepUnloaded(Document* document, Document::Kind kind);

    // Held by reference, so the loader must not outlive the navigator; loadDocumentList keeps it
    // as a local variable.
    NavigatorProject& m_navigator;
    QString m_directory;
    QString m_projectName;
    QString m_versionText;
    bool m_checkSources;
    // Zero is none of the buttons that are tested for, so the first changed source leads to a
    // question. Each domain has its own answer: No to All for geometry still lets the first
    // changed schedule ask.
    int m_geometryAnswer = 0;
    int m_scheduleAnswer = 0;
    int m_boqAnswer = 0;
};

// Tries the routes in a fixed order: database files by the suffix of the source, then models by
// the suffix of the stored file. A document that fits none is reported and returns false, which
// drops it from the project's list.
bool DocumentListLoader::load(Document* document, int number, int count)
{
    const model::MetaData& metaData = document->getMetaData();
    const QString storedName = metaData.getProjectFileName();
    m_navigator.progressSetPrefix(
        tr("Document") + QStringLiteral(" %1/%2 [%3]: ").arg(number).arg(count).arg(storedName));
    // Comes before the reading steps, because optionsOf hands the import options, point file
    // included, on to the importers.
    checkPointFile(document);

    // The export name given by the user takes precedence over the plain one.
    QString source = metaData.getExportFileNameUser().isEmpty() ? metaData.getExportFileName()
                                                                : metaData.getExportFileNameUser();
    bool check = m_checkSources && !source.isEmpty() && source != createdHere;
    // Taken before locateSource may redirect the source; the places it tries keep the file name,
    // so the suffix stays valid.
    const QString sourceSuffix = QFileInfo(source).suffix();
    static const QStringList databaseSuffixes {QStringLiteral("mdb"), QStringLiteral("accdb"),
        QStringLiteral("bis"), QStringLiteral("qvw"), QStringLiteral("db")};
    // For a database the source is itself what gets opened, so it is looked for even when the
    // checking of sources is switched off.
    if (databaseSuffixes.contains(sourceSuffix))
        check = true;
    // A missing source is only reported here. The steps below decide what happens to the document,
    // and a model can still come from its stored file.
    if (check && !locateSource(document, source))
        m_navigator.progressError(tr("Source file [%1] cannot be found.").arg(source));
    if (sourceSuffix == QLatin1String("bis") || sourceSuffix.toLower() == QLatin1String("qvw"))
        return loadBisDocument(document, source);
    if (sourceSuffix.toLower() == QLatin1String("mdb")
        || sourceSuffix.toLower() == QLatin1String("accdb"))
        return loadAccessDatabase(document, source);
    // When this gives false, a stored name such as data.db matches none of the model suffixes
    // below, so the document ends at the message that it is left out.
    if (sourceSuffix.toLower() == QLatin1String("db") && loadSqliteDatabase(document, source))
        return true;

    // Uses the source as locateSource may have changed it, so a file found in the project folder
    // is the one compared.
    const bool changed = sourceChanged(*document, source, check);
    const QString storedSuffix = lowerSuffix(storedName);
    static const QStringList geometrySuffixes {QStringLiteral("zrixml"), QStringLiteral("zrb"),
        QStringLiteral("zr2"), QStringLiteral("zrls"), QStringLiteral("geodb"),
        QStringLiteral("lsdb")};
    if (geometrySuffixes.contains(storedSuffix))
        return loadGeometry(document, source, changed);
    if (storedSuffix == QLatin1String("tsxml") || storedSuffix == QLatin1String("tsdb")) {
        // This is a text comparison, character by character: 2.0.7 sorts before 2.1. and turns
        // useGuid off, while 2.1.4 and 2.10 sort after it and keep the option as stored. The
        // change is made in the document, so it reaches both the re-import and the reading of the
        // stored file through optionsOf.
        if (m_versionText < QLatin1String("2.1."))
            document->importOptions.useGuid = false;
        return loadSchedule(document, source, changed);
    }
    // The complete suffix starts after the first dot of the file name, so offer.modboq.xml
    // matches, while a plain offer.xml does not.
    if (QFileInfo(storedName).completeSuffix().toLower() == QLatin1String("modboq.xml"))
        return loadBoq(document, source, changed);
    m_navigator.progressError(
        tr("Model file [%1] cannot be loaded here; the document is left out.").arg(storedName));
    return false;
}

// Looks for the source at its own path first and then by its bare file name in the project's
// Originals folder; a db file is also looked for in the project folder itself. With the project in
// /work/p, a missing /old/wall.csv is tried as /work/p/Originals/wall.csv.
bool DocumentListLoader::locateSource(Document* document, QString& source)
{
    if (QFileInfo(source).isFile())
        return true;
    const QString name = QFileInfo(source).fileName();
    QStringList candidates {m_directory + QStringLiteral("/Originals/") + name};
    if (QFileInfo(source).suffix() == QLatin1String("db"))
        candidates.append(m_directory + QLatin1Char('/') + name);
    for (const QString& candidate : qAsConst(candidates)) {
        if (name.isEmpty() || !QFileInfo(candidate).isFile())
            continue;
        source = candidate;
        // The found path is written into the document too, so the entry names the file actually
        // used.
        document->getMetaData().setExportFileName(candidate);
        m_navigator.progressMessage(tr("Source file found at relative path [%1].").arg(candidate));
        return true;
    }
    return false;
}

bool DocumentListLoader::loadBisDocument(Document* document, const QString& source)
{
    // The kind is set before the file is looked for, so an entry without its file still carries
    // it.
    document->kind = Document::KindBisFile;
    // A missing source keeps its path in the document, so that the next save does not lose it.
    if (!QFileInfo(source).isFile()) {
        emit m_navigator.signalCloseSplashScreen();
        basicGui::warning(m_navigator.getViewWidget(), tr("File not found"),
            tr("Pelor BIS File %1 cannot be found").arg(source));
    }
    m_navigator.getDocumentModel()->addDocument(document);
    return true;
}

bool DocumentListLoader::loadAccessDatabase(Document* document, const QString& source)
{
    if (QFileInfo(source).isFile()) {
        // Closed beforehand because the call below may put up a question about a local copy.
        emit m_navigator.signalCloseSplashScreen();
        openDatabaseOrCopy(document, source, db::ConnectionData::DbTypeAccess,
            tr("A local copy of the Access database file\n'%1'\nwas found."));
        return true;
    }
    // Nothing was opened, but the document joins the model all the same, so the project keeps the
    // entry. Returning true keeps loadDocumentList from deleting it.
    m_navigator.getDocumentModel()->addDocument(document);
    emit m_navigator.signalCloseSplashScreen();
    basicGui::warning(m_navigator.getViewWidget(), tr("File not found"),
        tr("File %1 cannot be found.").arg(source));
    return true;
}

bool DocumentListLoader::loadSqliteDatabase(Document* document, const QString& source)
{
    model::MetaData& metaData = document->getMetaData();
    const QString storedName = metaData.getProjectFileName();
    // A stored name counts before the source. A name that leads out of the project folder gives an
    // empty path and so ends in the question to the user, not in an opened file.
    const QString path = storedName.isEmpty() ? source : projectFilePath(m_directory, storedName);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        emit m_navigator.signalCloseSplashScreen();
        // From here on the entry names the file that was found, also when the list held another
        // path.
        metaData.setExportFileName(path);
        openDatabaseOrCopy(document, path, db::ConnectionData::DbTypeSqlite,
            tr("A local copy of the database file\n'%1'\nwas found."));
        return true;
    }
    emit m_navigator.signalCloseSplashScreen();
    QWidget* view = m_navigator.getViewWidget();
    if (basicGui::question(view, tr("Database not found"),
            tr("Database File [%1] cannot be found.\nChoose Database file?")
                .arg(path.isEmpty() ? storedName : path))
        != QMessageBox::Yes) {
        // Declining, or choosing no file below, leaves the document's names untouched and passes
        // it on to the model steps.
        return false;
    }
    const QString chosen = basicGui::prompts().openFileName(
        view, tr("Choose Database"), m_directory, tr("SQLite DB (*.db)"));
    if (chosen.isEmpty())
        return false;
    const QFileInfo chosenFile(chosen);
    // Compares folder and base name without the suffix. For the project /work/p/house.abc, a
    // chosen /work/p/house.db is the project's own and is stored by name; /data/house.db is not,
    // so the project file name is emptied and only the export path is kept.
    const bool projectOwn = m_directory + QLatin1Char('/') + m_projectName
        == chosenFile.absolutePath() + QLatin1Char('/') + chosenFile.completeBaseName();
    metaData.setProjectFileName(projectOwn ? chosenFile.fileName() : QString());
    metaData.setExportFileName(chosen);
    // Opens the chosen file directly, without asking about a local copy.
    openDatabase(document, chosen, db::ConnectionData::DbTypeSqlite);
    return true;
}

// The document joins the model whether or not the database could be opened. A failure is reported,
// and the project keeps its entry.
void DocumentListLoader::openDatabase(Document* document, const QString& path, int type)
{
    db::ConnectionData connection;
    connection.setDbType(type);
    connection.FileName = path;
    basic::ErrorCode opened;
    m_navigator.getDataBaseModel()->openDatabase(opened, connection, false);
    if (!opened.succeeded())
        m_navigator.progressError(tr("Database [%1] could not be opened.").arg(path));
    document->kind = Document::KindPropertyDatabase;
    m_navigator.getDocumentModel()->addDocument(document);
}

void DocumentListLoader::openDatabaseOrCopy(
    Document* document, const QString& path, int type, const QString& question)
{
    domainDB::DataBaseModel* database = m_navigator.getDataBaseModel();
    // The copies searched for must have a suffix that belongs to the database's kind, since the
    // copy is opened with that same type.
    const QStringList suffixes = type == db::ConnectionData::DbTypeAccess
        ? QStringList {QStringLiteral("mdb"), QStringLiteral("accdb")}
        : QStringList {QStringLiteral("db")};
    QString copy;
    // A copy the user does not take stays where it is: it may hold work not yet checked in.
    if (database->findLocalCopies(copy, suffixes)
        && basicGui::question(m_navigator.getViewWidget(), tr("Local Database found"),
               question.arg(QFileInfo(path).fileName()) + QStringLiteral("\n\n")
                   + tr("Work on local copy?"))
            == QMessageBox::Yes) {
        // Both paths are passed: the original one and the copy that is worked on. The document is
        // added here because openDatabase, which does this otherwise, is skipped.
        database->openCheckedOutCopy(path, copy, type);
        document->kind = Document::KindPropertyDatabase;
        m_navigator.getDocumentModel()->addDocument(document);
        return;
    }
    openDatabase(document, path, type);
}

void DocumentListLoader::checkPointFile(Document* document)
{
    // A reference into the document, so clearing it below also changes what the importers receive.
    QString& pointFile = document->importOptions.pointFile;
    if (pointFile.isEmpty() || !projectFilePath(m_directory, pointFile).isEmpty())
        return;
    m_navigator.progressError(
        tr("Point file [%1] lies outside the project folder and is ignored.").arg(pointFile));
    pointFile.clear();
}

// Tells whether the source is newer than the last import. Without checking or without a valid
// import time there is nothing to compare, and the source counts as unchanged, which leads to the
// stored model.
bool DocumentListLoader::sourceChanged(
    const Document& document, const QString& source, bool check) const
{
    const QDateTime imported = document.getMetaData().getImported();
    if (!check || !imported.isValid())
        return false;
    // The project file keeps the import time to the second: a source written in the same
    // second as its import is no newer than it.
    QDateTime modified = QFileInfo(source).lastModified();
    // An import stored as 10:15:30.000 and a file written at 10:15:30.640 compare as equal after
    // the cut, so no update is offered. An import time that still has milliseconds is compared in
    // full.
    if (imported.time().msec() == 0)
        modified = modified.addMSecs(-modified.time().msec());
    return modified > imported;
}

// The answer is a reference to the loader's field for the domain, so it outlasts this document.
// After Yes to All the next changed source returns true at once; after No the next one asks again.
bool DocumentListLoader::wantsUpdate(
    int& answer, const Document& document, const QString& source, model::IProject* project)
{
    if (!isFinalAnswer(answer)) {
        emit m_navigator.signalCloseSplashScreen();
        answer = m_navigator.askUpdateModelSources(document.modelName, source,
            document.getMetaData().getImported(), project->domainNames().displayName);
    }
    return isYes(answer);
}

// Prefers a wanted re-import, then the stored file, then an entry without a model. If the
// re-import fails, the user is told and the stored file is used as if no update had been asked
// for.
bool DocumentListLoader::loadGeometry(Document* document, const QString& source, bool changed)
{
    model::IProject* project = m_navigator.getDomainGeometry()->getProject();
    if (changed && wantsUpdate(m_geometryAnswer, *document, source, project)) {
        // The re-import has already added its own document, so false lets loadDocumentList delete
        // the old one.
        if (reimportGeometry(*document, source))
            return false;
        m_navigator.progressError(
            tr("Source file [%1] could not be imported again; the stored model is loaded.")
                .arg(source));
    }
    // The right side runs only when the stored file gave no model, so a loaded document is not
    // added twice.
    return m_navigator.reloadDocumentModel(m_directory, document)
        || keepUnloaded(document, Document::KindGeometry);
}

bool DocumentListLoader::keepUnloaded(Document* document, Document::Kind kind)
{
    // The entry's name, not what stands at it, decides: a model file replaced by a link out of
    // the project is kept like a damaged one, and no save writes through the link.
    const QString name = document->getMetaData().getProjectFileName();
    // Both paths are cleaned as text only, without following links on disk.
    const QString folder = QDir::cleanPath(m_directory);
    const QString path = name.isEmpty() || folder.isEmpty()
        ? QString()
        : QDir::cleanPath(QDir(folder).filePath(name));
    // The slash at the end keeps a neighbour folder out: with the folder /work/p, m/wall.zrb
    // becomes /work/p/m/wall.zrb and passes, while ../p2/wall.zrb becomes /work/p2/wall.zrb and
    // does not. An empty path fails the test too.
    if (!path.startsWith(folder + QLatin1Char('/')))
        return false;
    model::markUnreadFile(path);
    document->kind = kind;
    document->model = nullptr;
    m_navigator.getDocumentModel()->addDocument(document);
    return true;
}

// Replaces the stored geometry with one read from the source. The old document is only read here,
// not changed, so when the import gives no model the caller can still load the stored file from
// it.
bool DocumentListLoader::reimportGeometry(const Document& document, const QString& source)
{
    const domainBim::ImportOptions options = optionsOf(document);
    basic::ErrorCode status;
    // Owns the imported model until it is handed to the geometry project below, so an early return
    // would not leak it.
    std::unique_ptr<domainGeometry3D::Model> model(
        m_navigator.importNativeGeometry(source, options, status));
    if (!model)
        return false;
    static const QHash<QString, QString> records {
        {QStringLiteral("zrixml"), QStringLiteral("ZRI XML file updated [%1]")},
        {QStringLiteral("csv"), QStringLiteral("CSV file updated [%1]")},
        {QStringLiteral("zrb"), QStringLiteral("ZRB file updated [%1]")},
        {QStringLiteral("zr2"), QStringLiteral("ZR2 file updated [%1]")}};
    model::MetaData& metaData = model->getMetaData();
    // The new model takes over the stored file name, so it stays tied to the same project file as
    // the model it replaces.
    metaData.setProjectFileName(document.getMetaData().getProjectFileName());
    metaData.setImportedBy(basic::currentUserName());
    metaData.addModification();
    // Ownership passes to the project here; the plain pointer serves the steps that follow.
    domainGeometry3D::Model* added = model.release();
    m_navigator.addModelToGeometryProject(added);
    applyTransformations(document, *added, source);

    // A new document takes over the identifier, name, options and transformations, because the old
    // one is deleted after the pass. Leaving out the transformations would lose the placement of
    // the containers for later loads.
    auto* fresh = new Document;
    fresh->kind = Document::KindGeometry;
    fresh->modelID = document.modelID;
    fresh->modelName = document.modelName;
    fresh->importOptions = options;
    fresh->containerTransformations = document.containerTransformations;
    fresh->model = added;
    m_navigator.getDocumentModel()->addDocument(fresh);
    result.updatedModels.append(added);
    model::appendChangeRecord(&m_navigator, records.value(lowerSuffix(source)).arg(source));
    return true;
}

void DocumentListLoader::applyTransformations(
    const Document& document, domainGeometry3D::Model& model, const QString& source) const
{
    if (m_navigator.applyContainerTransformations(document, model, source) > 0)
        return;
    // A source imported anew may have given its only container another identifier.
    const QList<domainGeometry3D::GeometricContainer*> containers = model.getContainers();
    // Applied only when there is exactly one of each, since with more it would be unclear which
    // belongs to which. A transformation stored for A thus goes to a sole container now called B.
    if (document.containerTransformations.size() == 1 && containers.size() == 1)
        model.applyTransformation(containers.first(), document.containerTransformations.first());
}

bool DocumentListLoader::loadSchedule(Document* document, const QString& source, bool changed)
{
    model::IProject* project = m_navigator.getDomainActivities()->getProject();
    // The re-import runs only after a yes. It shows its own warning when it fails, so unlike
    // loadGeometry nothing is reported here before the stored file is read.
    if (changed && wantsUpdate(m_scheduleAnswer, *document, source, project)
        && reimportSchedule(*document, source)) {
        return false;
    }
    return m_navigator.reloadDocumentSchedule(m_directory, document)
        || keepUnloaded(document, Document::KindSchedule);
}

// Reads a schedule source anew and adds it with a fresh document. Success needs both a model and a
// positive code; otherwise a warning is shown and false sends the caller to the stored file.
bool DocumentListLoader::reimportSchedule(const Document& document, const QString& source)
{
    const QString absolute = QFileInfo(source).absoluteFilePath();
    const QString suffix = lowerSuffix(source);
    QString typeName = tr("unknown");
    int code = -1;
    std::unique_ptr<domainActivities::TaskModel> model;
    if (suffix == QLatin1String("tsxml")) {
        typeName = QStringLiteral("velmar Activities");
        if (!QFileInfo(absolute).isFile()) {
            code = -2;
        } else {
            datamodelZri::ZriActivitySectionReader reader;
            reader.setOptions(optionsOf(document));
            model.reset(reader.importScheduleFile(
                absolute, m_navigator.getDomainActivities()->getProject(), m_navigator.progress()));
            // A source read only in part counts as failed, and its tasks are discarded with the
            // model. reloadDocumentSchedule is more lenient with the stored file, because there is
            // no other version to fall back on.
            code = model && reader.readToEnd() ? 1 : -1;
        }
    } else if (suffix == QLatin1String("mpp")) {
        typeName = QStringLiteral("MS Project");
    } else if (suffix == QLatin1String("xml")) {
        typeName = QStringLiteral("MS Project XML");
    } else if (suffix == QLatin1String("ppl")) {
        typeName = QStringLiteral("pro-Plan");
    } else if (suffix == QLatin1String("pp")) {
        typeName = QStringLiteral("Asta PowerProject");
    }
    // Code -2 adds that the file does not exist; the initial -1 gives just the general text.
    if (code <= 0 || !model) {
        QString text = tr("File %1 could not be imported.").arg(source);
        if (code == -3)
            text += QLatin1Char('\n') + tr("Could not connect to MS Project.");
        else if (code == -2)
            text += QLatin1Char('\n') + tr("File does not exist.");
        text += QLatin1Char('\n') + tr("Existing project file will be loaded.");
        basicGui::warning(
            m_navigator.getViewWidget(), tr("Import Time Schedule [%1]").arg(typeName), text);
        return false;
    }
    model::MetaData& metaData = model->getMetaData();
    // The schedule is now a file of the project, whatever it was before: a stored plan.tsdb
    // becomes plan.tsxml.
    metaData.setProjectFileName(
        QFileInfo(document.getMetaData().getProjectFileName()).completeBaseName()
        + QStringLiteral(".tsxml"));
    metaData.setExportFileName(absolute);
    // The new import time is later than the source's last change, so the next open does not offer
    // the same update again.
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(basic::currentUserName());
    metaData.addModification();
    domainActivities::TaskModel* added = model.release();
    m_navigator.getDomainActivities()->getProject()->addModel(added);
    // Takes the place of the old document, which loadDocumentList deletes because loadSchedule
    // then returns false.
    auto* fresh = new Document;
    fresh->kind = Document::KindSchedule;
    fresh->modelID = document.modelID;
    fresh->modelName = document.modelName;
    fresh->importOptions = optionsOf(document);
    fresh->model = added;
    m_navigator.getDocumentModel()->addDocument(fresh);
    // The absolute path is recorded, so the caller need not know which folder a relative source
    // referred to.
    result.updatedScheduleSources.append(absolute);
    result.updatedModels.append(added);
    model::appendChangeRecord(&m_navigator, tr("Time Schedule updated [%1]").arg(source));
    return true;
}

bool DocumentListLoader::loadBoq(Document* document, const QString& source, bool changed)
{
    model::IProject* project = m_navigator.getDomainBoq()->getProject();
    // Follows the same pattern as loadSchedule: the re-import explains its own failure, and the
    // stored file is the fallback.
    if (changed && wantsUpdate(m_boqAnswer, *document, source, project)
        && reimportBoq(*document, source)) {
        return false;
    }
    return m_navigator.reloadDocumentBoq(m_directory, document)
        || keepUnloaded(document, Document::KindWorkScope);
}

bool DocumentListLoader::reimportBoq(const Document& document, const QString& source)
{
    const QString absolute = QFileInfo(source).absoluteFilePath();
    const QString suffix = lowerSuffix(source);
    QString typeName = tr("unknown");
    // Stays at -1 when a GAEB file is missing, because the import is then not called; the warning
    // below reads this as a file that does not exist.
    int code = -1;
    bool importable = false;
    domainWorkScope::WorkScopeModel* model = nullptr;
    if (isGaebSuffix(suffix)) {
        typeName = QStringLiteral("GAEB ") + suffix.toUpper();
        importable = true;
        if (QFileInfo(absolute).isFile())
            m_navigator.importGaeb(absolute, optionsOf(document), model, false, code);
    } else if (source.toLower().endsWith(QLatin1String("boq.xml"))) {
        typeName = QStringLiteral("VELMAR BOQ ") + QFileInfo(source).suffix().toUpper();
        // Zero fails the success test but is neither -1 nor -2, so the warning says that files of
        // this type cannot be imported.
        code = 0;
    }
    if (code <= 0 || !model) {
        QString text = tr("File %1 could not be imported.").arg(source);
        if (code == -1)
            text += QLatin1Char('\n') + tr("File does not exist.");
        else if (code == -2)
            text += QLatin1Char('\n') + tr("File could not be parsed correctly.");
        else if (!importable)
            text += QLatin1Char('\n') + tr("This program cannot import files of this type.");
        text += QLatin1Char('\n') + tr("Existing file will be loaded.");
        basicGui::warning(
            m_navigator.getViewWidget(), tr("Import Bill Of Quantities [%1]").arg(typeName), text);
        return false;
    }
    model::MetaData& metaData = model->getMetaData();
    // Only the last suffix is replaced: offer.modboq.xml loses .xml and gets it back, so the name
    // still has the complete suffix that load looks for.
    metaData.setProjectFileName(
        QFileInfo(document.getMetaData().getProjectFileName()).completeBaseName()
        + QStringLiteral(".xml"));
    // Renewed so that the unchanged source is not taken for a newer one at the next open.
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(basic::currentUserName());
    result.updatedModels.append(model);
    model::appendChangeRecord(&m_navigator, tr("BoQ Model updated [%1]").arg(source));
    return true;
}

} // namespace

// Runs the pass over the list and settles who owns each document. On return the list holds just
// the default documents; the others either belong to the document model or are deleted.
NavigatorProject::DocumentListResult NavigatorProject::loadDocumentList(
    QList<domainBim::Document*>& documents, const QString& projectFile, const QString& versionText,
    model::OpenProjectOptions options)
{
    progressMessage(tr("Reading document list ..."));
    domainBim::DocumentModel* documentModel = getDocumentModel();
    // Spans the whole pass, so the document model takes the additions as one transaction; it is
    // finished below once the list is settled.
    documentModel->startTransaction();
    DocumentListLoader loader(*this, projectFile, versionText, options);
    // The loop runs over a copy, because documents that were taken over are removed from the
    // caller's list on the way.
    const QList<domainBim::Document*> list = documents;
    // Default documents are skipped in the loop and therefore not counted, so the last number
    // shown equals the total.
    const int count = int(std::count_if(list.cbegin(), list.cend(),
        [](const domainBim::Document* document) { return !document->isDefault; }));
    int number = 0;
    for (domainBim::Document* document : list) {
        if (document->isDefault)
            continue;
        ++number;
        if (loader.load(document, number, count))
            documents.removeOne(document);
    }
    // What is still listed did not join the model. This covers documents that could not be loaded
    // and those a re-import replaced, and both are deleted here; a document that load both added
    // and answered with false would be left dangling in the model.
    QList<domainBim::Document*> kept;
    for (domainBim::Document* document : qAsConst(documents)) {
        if (document->isDefault)
            kept.append(document);
        else
            delete document;
    }
    documents = kept;
    documentModel->finishTransaction();
    progressSetPrefix(QString());
    progressMessage(tr("Reading document list. Done."));
    // keepViewOptions fills these members from the view, so it has to run before the load for the
    // view's own settings to come back afterwards.
    if (xqtgl::xQGLWidget* view = getViewWidget()) {
        view->getOptions() = m_viewOptions;
        view->getClippingOptions() = m_clippingOptions;
    }
    getDomainGeometry()->getProject()->setPainterOptions(m_painterOptions);
    return loader.result;
}

int NavigatorProject::askUpdateModelSources(const QString& modelName, const QString& sourceFile,
    const QDateTime& importTime, const QString& domainName)
{
    const QFileInfo source(sourceFile);
    // Import times up to the end of 1970 are shown as N/A, which also covers a missing date, whose
    // year is 0.
    const QString imported
        = importTime.date().year() > 1970 ? basic::displayDateTime(importTime) : tr("N/A");
    // The text is HTML, so the path and the model name are escaped before they go in.
    const QString text = QStringLiteral("<html>")
        + tr("The source file has changed since last import:") + QStringLiteral("<br><br><b>")
        + QDir::toNativeSeparators(source.absoluteFilePath()).toHtmlEscaped()
        + QStringLiteral("</b><br><table><tr><td>") + tr("Imported:") + QStringLiteral("</td><td>")
        + imported + QStringLiteral("</td></tr><tr><td>") + tr("Last modified:")
        + QStringLiteral("</td><td>") + basic::displayDateTime(source.lastModified())
        + QStringLiteral("</td></tr></table><br><br><b>")
        + tr("Update model '%1'?").arg(modelName.toHtmlEscaped()) + QStringLiteral("</b><br><br>")
        + tr("Choose 'Yes' if you want to update the %1 model from the new source. Otherwise the "
             "existing model will be used.")
              .arg(domainName)
        + QStringLiteral("<br>")
        + tr("Choose 'Yes to All' if you want to update all %1 models from new sources.")
              .arg(domainName)
        + QStringLiteral("<br>")
        + tr("Choose 'No to All' if you don't want to update any %1 model.").arg(domainName)
        + QStringLiteral("</html>");
    // The button comes back unchanged for isFinalAnswer and isYes. A value other than the two yes
    // answers means that the stored model is used.
    return basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
        tr("New %1 model source file available!").arg(domainName), text,
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll,
        QMessageBox::NoButton);
}

// Picks the reader by the file's suffix and hands the new model to the caller, who owns it.
// Callers must test the pointer and not only the result, because a suffix without a reader gives
// null and leaves the result as it was reset.
domainGeometry3D::Model* NavigatorProject::importNativeGeometry(
    const QString& fileName, const domainBim::ImportOptions& options, basic::ErrorCode& result)
{
    result = basic::ErrorCode();
    const QString suffix = lowerSuffix(fileName);
    if (suffix == QLatin1String("zr2")) {
        datamodelZr2::Factory factory;
        factory.options = options;
        datamodelZr2::DataZr2 driver(getDomainGeometry()->getProject());
        driver.importFile(result, &factory, fileName, progress());
        factory.setObjectProvider(nullptr);
        // The exchange takes the pointer out of the factory, which is destroyed at the end of this
        // block, so the factory no longer refers to the model. After a failure the model is left
        // with the factory.
        return result.succeeded() ? std::exchange(factory.model, nullptr) : nullptr;
    }
    if (suffix == QLatin1String("zrls")) {
        domainGeometry3D::Model* cloud = datamodelLaserScan::importFileZRLS(fileName, progress());
        // This reader reports failure only by a null pointer, so the error is made here.
        if (!cloud)
            result = basic::ErrorCode(-1, tr("Model file [%1] could not be loaded.").arg(fileName));
        return cloud;
    }
    static const QStringList zriSuffixes {
        QStringLiteral("zrixml"), QStringLiteral("csv"), QStringLiteral("zrb")};
    if (!zriSuffixes.contains(suffix))
        return nullptr;
    datamodelZri::FactoryBase factory;
    factory.options = options;
    datamodelZri::DataZri driver(this);
    driver.importFile(result, &factory, fileName, progress());
    return result.succeeded() ? std::exchange(factory.model, nullptr) : nullptr;
}

// Loads the stored geometry of a document and adds both to the project. False means that nothing
// was added, so the caller may still keep the document without a model.
bool NavigatorProject::reloadDocumentModel(
    const QString& projectDirectory, domainBim::Document* document)
{
    const QString storedName = document->getMetaData().getProjectFileName();
    if (lowerSuffix(storedName) == QLatin1String("geodb")) {
        // Adds the document itself, even when the server gives no model, hence true in either
        // case; false would make the caller add it a second time.
        reloadServerModel(document, false);
        return true;
    }
    const QString path = projectFilePath(projectDirectory, storedName);
    if (path.isEmpty()) {
        progressError(tr("Model file [%1] lies outside the project folder.").arg(storedName));
        return false;
    }
    basic::ErrorCode result;
    domainGeometry3D::Model* model
        = importNativeGeometry(model::modelFileToOpen(path), storedModelOptions(*document), result);
    // The pointer decides, since a suffix without a reader gives no model and no error code.
    if (!model) {
        progressError(tr("Model file [%1] could not be loaded.").arg(path));
        return false;
    }
    // The entry in the project file has precedence over what the model file says about itself.
    model->getMetaData() = document->metaData;
    addReloadedModel(model, path, document);
    return true;
}

// Adds a loaded model and its document to the project. The model joins the geometry project before
// the transformations are applied, the same order as in reimportGeometry.
void NavigatorProject::addReloadedModel(
    domainGeometry3D::Model* model, const QString& path, domainBim::Document* document)
{
    if (!model || !document)
        return;
    progressSetBusy(true);
    progressMessage(tr("Updating available properties in model ..."));
    model->getRepository()->rebuildPropertyTypeIndex();
    progressMessage(tr("Adding model to project structure and painter ..."));
    addModelToGeometryProject(model);
    // The readers return the general model type, so the actual type is asked for here to tell a
    // laser scan from other geometry.
    document->kind = dynamic_cast<domainLaserScan::Model*>(model)
        ? domainBim::Document::KindLaserScan
        : domainBim::Document::KindGeometry;
    document->model = model;
    getDocumentModel()->addDocument(document);
    if (!document->containerTransformations.isEmpty()) {
        progressMessage(tr("Applying transformations ..."));
        // The path is passed on because the identifiers in a zrixml file may depend on it.
        applyContainerTransformations(*document, *model, path);
    }
    progressSetBusy(false);
}

// Applies each stored transformation to the container with its identifier and returns how many
// found one. DocumentListLoader relies on the count: zero tells it that the identifiers no longer
// match.
int NavigatorProject::applyContainerTransformations(
    const domainBim::Document& document, domainGeometry3D::Model& model, const QString& path)
{
    const bool nativeXml = lowerSuffix(path) == QLatin1String("zrixml");
    // Containers of a zrixml file may carry this text after their identifier. A key K1 that is not
    // found as such is tried again with the text appended; for other formats there is no second
    // try.
    const QString idNamespace = nativeXml ? datamodelZri::makeIdNamespace(path) : QString();
    int applied = 0;
    const QMap<QString, geometry3D::STR>& transformations = document.containerTransformations;
    for (auto it = transformations.constBegin(); it != transformations.constEnd(); ++it) {
        domainGeometry3D::GeometricContainer* container = model.getContainerById(it.key());
        if (!container && nativeXml)
            container = model.getContainerById(it.key() + idNamespace);
        // A transformation without a container is skipped and not counted, and the others still
        // apply.
        if (!container)
            continue;
        model.applyTransformation(container, it.value());
        progressMessage(tr("Transformation applied."));
        ++applied;
    }
    return applied;
}

// Loads the stored schedule of a document. A server schedule goes its own way and returns true
// even without a model, as its entry has been added already.
bool NavigatorProject::reloadDocumentSchedule(
    const QString& projectDirectory, domainBim::Document* document)
{
    const QString storedName = document->getMetaData().getProjectFileName();
    if (lowerSuffix(storedName) == QLatin1String("tsdb")) {
        reloadServerModel(document, true);
        return true;
    }
    const QString path = projectFilePath(projectDirectory, storedName);
    // An empty path stands for a name that leads out of the project folder; it gets the same
    // message as a wrong suffix.
    if (path.isEmpty() || lowerSuffix(path) != QLatin1String("tsxml")) {
        progressError(tr("Schedule file [%1] cannot be loaded here.").arg(storedName));
        return false;
    }
    datamodelZri::ZriActivitySectionReader reader;
    // The document's own options are used here, unlike for geometry, so the useGuid setting that
    // load changes for older projects takes effect.
    reader.setOptions(optionsOf(*document));
    domainActivities::ActivityProject* project = getDomainActivities()->getProject();
    std::unique_ptr<domainActivities::TaskModel> model(
        reader.importScheduleFile(model::modelFileToOpen(path), project, progress()));
    if (!model) {
        progressError(tr("Schedule file [%1] could not be loaded.").arg(path));
        return false;
    }
    // A damaged file gives the tasks read before the damage and stays as it is.
    if (!reader.readToEnd())
        keepDamagedFile(path);
    model->getMetaData() = document->metaData;
    // The document only refers to the model. Its pointer must be taken before release hands the
    // ownership to the project and empties the local one.
    document->model = model.get();
    document->kind = domainBim::Document::KindSchedule;
    project->addModel(model.release());
    getDocumentModel()->addDocument(document);
    return true;
}

// Loads the stored bill of quantities of a document; on failure neither the project nor the
// document is changed.
bool NavigatorProject::reloadDocumentBoq(
    const QString& projectDirectory, domainBim::Document* document)
{
    const QString storedName = document->getMetaData().getProjectFileName();
    const QString path = projectFilePath(projectDirectory, storedName);
    domainWorkScope::WorkScopeProject* project = getDomainBoq()->getProject();
    int status = 0;
    // An empty path skips the reading and gives a null model, so a name outside the project folder
    // ends in the same error as an unreadable file.
    std::unique_ptr<domainWorkScope::WorkScopeModel> model(path.isEmpty()
            ? nullptr
            : domainBim::PersistenceBoq(this).readModelFile(
                model::modelFileToOpen(path), project, status));
    // A file that stopped part-way (-2) would lose the rest of its items at the next save.
    if (!model || status == -1 || status == -2) {
        progressError(tr("Bill of quantities [%1] could not be loaded.").arg(storedName));
        return false;
    }
    // Only the file name is set; the rest of the metadata stays as read from the file, whereas
    // geometry and schedules take all of it from the document.
    model->getMetaData().setProjectFileName(storedName);
    document->model = model.get();
    document->kind = domainBim::Document::KindWorkScope;
    project->addModel(model.release());
    getDocumentModel()->addDocument(document);
    return true;
}

// Adds the document on each path, with a model when the server delivers one. An entry therefore
// survives a missing connection or a failed read, and the callers can return true without looking
// at the outcome.
void NavigatorProject::reloadServerModel(domainBim::Document* document, bool schedule)
{
    // Set first, so that an entry without a model still has its kind.
    document->kind
        = schedule ? domainBim::Document::KindSchedule : domainBim::Document::KindGeometry;
    domainRdbms::DataRDBMS* database = getDomainRdbms()->getDataRDBMS();
    if (!database || !database->isOpen()) {
        progressError(tr("Model [%1] is kept in the server database, which is not connected; it "
                         "is not loaded.")
                          .arg(document->modelName));
        getDocumentModel()->addDocument(document);
        return;
    }
    domainBim::RdbmsModelReads reads(*database);
    basic::ErrorCode result;
    if (schedule) {
        if (domainActivities::TaskModel* model
            = domainBim::PersistenceActivities::readModelFromDatabase(
                reads, document->modelID, result)) {
            getDomainActivities()->getProject()->addModel(model);
            document->model = model;
        }
    } else if (domainGeometry3D::Model* model
        = domainBim::PersistenceGeometry::readModelFromDatabase(
            nullptr, *document, reads, result)) {
        addModelToGeometryProject(model);
        document->model = model;
    }
    // Covers both branches above: the pointer is set only when a read delivered a model.
    if (!document->model)
        progressError(tr("Model [%1] could not be read from the server database: %2")
                          .arg(document->modelName, result.message()));
    getDocumentModel()->addDocument(document);
}

// Keeps the view's settings so that loadDocumentList can put them back after the documents are
// loaded. Without a view, default options are kept; the painter options start from their defaults
// in either case.
void NavigatorProject::keepViewOptions()
{
    xqtgl::xQGLWidget* view = getViewWidget();
    m_viewOptions = view ? view->getOptions() : xqtgl::xQGLWidgetOptions();
    m_clippingOptions = view ? view->getClippingOptions() : xqtgl::ClippingOptions();
    m_painterOptions = domainGeometry3DGL::PainterOptions();
}

} // namespace velmarCore
