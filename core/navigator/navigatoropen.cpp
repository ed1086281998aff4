/*
 * Opens a project: asks for a file, checks its extension and version, closes the current project,
 * then reads the data file, the default model, the other models and the side files in a fixed
 * order. readProjectFile drives this sequence; loadDefaultModel, loadDocumentList and
 * readSiblingFiles do the reading, sharing the options kept in members for the running opening.
 * Results travel as basic::ErrorCode: 1 is success, 2 an open project with unread files, and a
 * negative code a refusal or failure. Once the old project is closed, scope guards clean up on
 * every return. Damaged models and side files are collected and reported at the end, while a
 * damaged project file stops the opening.
 */
#include "navigatorproject.h"

#include <basic/wholefile.h>

#include <persistence/persistenceactivities.h>
#include <persistence/persistenceautomation.h>
#include <persistence/persistenceboq.h>
#include <persistence/persistencebuildingstructure.h>
#include <persistence/persistenceclashdetection.h>
#include <persistence/persistencecloud.h>
#include <persistence/persistencedocuments.h>
#include <persistence/persistencedomainconfig.h>
#include <persistence/persistencegeometry.h>
#include <persistence/persistenceprocesscomponents.h>
#include <persistence/persistencepropertyprograms.h>
#include <persistence/persistencepropertytypes.h>
#include <persistence/persistenceqa.h>
#include <persistence/persistenceresources.h>
#include <persistence/persistencetypes.h>
#include <persistence/projectsidefiles.h>

#include <domainBim/automationproject.h>
#include <domainBim/dataproviderrest.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/projectlifecycleinfo.h>
#include <model/contentgate.h>
#include <model/propertytype.h>

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <basicGui/promptservice.h>

#include <db/connectiondata.h>

#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/versionnumber.h>
#include <model/projectfilereads.h>
#include <model/unreadfiles.h>

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

#include <functional>
#include <memory>

namespace velmarCore {

namespace {

// Calls the function when it leaves its scope, whatever the return path.
template <typename Function> class ScopeGuard
{
public:
    // A lambda that captures by reference reads its variables only when the scope ends, so
    // whatever it refers to must be declared before the guard.
    explicit ScopeGuard(Function function)
        : m_function(std::move(function))
    {
    }
    // Guards run in the reverse order of their declaration. In readProjectFile the documents are
    // deleted first, then the opening is ended, and only then does the view paint again.
    ~ScopeGuard() { m_function(); }
    // A copy would run the function a second time when it leaves its own scope.
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    Function m_function;
};

// Whether a file stands under the stored name in the project folder. A name that climbs out of
// the folder is as missing as a file that is gone, and nothing outside is looked at; a file
// of the folder that a link carries out stands there, and its reading refuses it like a
// damaged one.
bool isStoredInFolder(const QString& directory, const QString& storedName)
{
    // The name is judged before the disk is asked: when it fails, exists is not called at all.
    // cleanPath folds steps such as "." and ".." in the name before the lookup.
    return basic::staysInsideByName(storedName)
        && QFileInfo::exists(QDir(directory).filePath(QDir::cleanPath(storedName)));
}

// Goes by the ending alone and compares it case sensitively. Names that match are left out of the
// search for missing files in readProjectFile and out of hasUnreadModels.
bool isDatabaseModelFile(const QString& name)
{
    return name.endsWith(QLatin1String(".geodb")) || name.endsWith(QLatin1String(".lsdb"))
        || name.endsWith(QLatin1String(".tsdb"));
}

} // namespace

// Compares the version stored in the project with that of the application and asks the user about
// a difference. It returns -11 for a version that cannot be parsed, -2 when the user declines and
// 1 otherwise. It must run before the current project is closed, so that a refusal leaves that
// project open.
basic::ErrorCode NavigatorProject::checkOpeningVersion(
    const QString& fileName, const QString& versionText, const model::OpenProjectOptions& options)
{
    const basic::VersionNumber version = basic::VersionNumber::fromString(versionText);
    // A version that cannot be parsed is refused whatever the flags say, because neither
    // comparison below would mean anything.
    if (!version.isValid())
        return basic::ErrorCode(
            -11, tr("Unable to read version information. The file may be damaged or corrupted."));
    const basic::VersionNumber own
        = basic::VersionNumber::fromString(getApplicationVersionText(false));
    const QString name = QFileInfo(fileName).fileName();
    QString text;
    // flags[6] turns on the question for older projects, flags[7] the one for newer projects. With
    // an application at 5.2, a project of 5.1 gets the first text and one of 5.3 the second. arg
    // fills the lowest marker first, so in the second sentence %2 takes the stored version and %3
    // the current one.
    if (options.flags[6] && version < own)
        text = tr("Project <b>%1</b><br/>was saved with a previous version of VELMAR.<br/>")
                   .arg(name)
            + tr("Opening and saving this project will convert the project from version <i>%2</i> "
                 "to the current version <i>%3</i>.")
                  .arg(versionText, getApplicationVersionText(false));
    else if (options.flags[7] && version > own)
        text = tr("Project <b>%1</b><br/>was saved with the newer VELMAR version <i>%2</i>.<br/>")
                   .arg(name, versionText)
            + tr("Opening and saving this project with your current VELMAR version <i>%1</i> may "
                 "lead to data loss!")
                  .arg(getApplicationVersionText(false));
    // An equal version, or a difference whose flag is off, leaves the text empty and passes
    // without a question.
    if (text.isEmpty())
        return basic::ErrorCode(1, QString());
    emit signalCloseSplashScreen();
    const QMessageBox::StandardButton answer = basicGui::prompts().message(nullptr,
        basicGui::IPromptService::Icon::Warning, tr("Opening Project"),
        QStringLiteral("<html><body>") + text + QStringLiteral("</body></html>"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
    // Everything but Ok, closing the box included, ends as -2, the code for which
    // openProjectWithCheck shows no error box.
    if (answer != QMessageBox::Ok)
        return basic::ErrorCode(-2, tr("Aborted by User."));
    return basic::ErrorCode(1, QString());
}

// Tells whether a document of the list lacks its model because its file is marked unread or is
// gone. A document without a model whose file exists and carries no mark does not count.
bool NavigatorProject::hasUnreadModels()
{
    const QDir folder(getProjectDirectory());
    for (const domainBim::Document* document : getDocumentModel()->getDocuments()) {
        const QString name = document->getMetaData().getProjectFileName();
        // Loaded documents have nothing left to read, and the default document has a built-in
        // replacement in loadDefaultModel. An empty name would make the path below the project
        // folder itself.
        if (document->model || document->isDefault || name.isEmpty() || isDatabaseModelFile(name))
            continue;
        const QString path = folder.filePath(name);
        if (model::isUnreadFile(path) || !QFileInfo::exists(path))
            return true;
    }
    return false;
}

// Builds one box for all damaged side files. Each entry names the file, the copy read in its place
// if there is one, and where saves put the content. A list with nothing but model files shows no
// box.
void NavigatorProject::tellUnreadFiles(const QStringList& unread)
{
    // Model files have a box of their own; the side files are named with where their content
    // comes from and goes to.
    QStringList sideFiles;
    for (const QString& path : unread) {
        if (model::isSideFile(path))
            sideFiles.append(path);
    }
    if (sideFiles.isEmpty())
        return;
    // The box shows HTML, so the path is escaped: a folder named "A&B" or a name with "<" would
    // otherwise be taken for markup.
    const auto named = [](const QString& path) {
        return QStringLiteral("<b>") + QDir::toNativeSeparators(path).toHtmlEscaped()
            + QStringLiteral("</b>");
    };
    QString text = QStringLiteral("<html>")
        + tr("These files of the project could not be read whole. They are kept as they are "
             "until you repair or remove them:")
        + QStringLiteral("<br>");
    // qAsConst keeps the range loop from detaching the non-const list.
    for (const QString& path : qAsConst(sideFiles)) {
        text += QStringLiteral("<br>- ") + named(path);
        // An empty result means that no copy was read in place of this file, and the entry then
        // goes straight on to the line about saves. A copy can be unread itself, and then the text
        // says that both are kept.
        const QString copy = model::readInPlaceOf(path);
        if (!copy.isEmpty()) {
            text += QStringLiteral("<br>&nbsp;&nbsp;")
                + (model::isUnreadFile(copy)
                        ? tr("the copy %1 that a save wrote beside it could not be read whole "
                             "either and is kept too")
                        : tr("read from %1, which a save wrote beside it"))
                      .arg(named(copy));
        }
        // A read-only side file gets no target path, because no save writes to it. For the others
        // the path comes from besideUnreadFile, so the user learns which file to look for after a
        // save.
        text += QStringLiteral("<br>&nbsp;&nbsp;")
            + (domainBim::sideFiles::isReadOnly(path)
                    ? tr("a file of an older program that no save writes: saves keep what the "
                         "project read of it in the project's own files")
                    : tr("saves write what the project holds of it to %1")
                          .arg(named(model::besideUnreadFile(path))));
    }
    text += QStringLiteral("</html>");
    emit signalCloseSplashScreen();
    basicGui::prompts().message(getViewWidget(), basicGui::IPromptService::Icon::Warning,
        tr("Damaged Project Files"), text, QMessageBox::Ok, QMessageBox::Ok);
}

// Logs the missing files, asks whether to go on and returns true only for Yes. The caller passes
// at least one name: a single one is logged by name, several only by their number.
bool NavigatorProject::confirmMissingModelFiles(const QStringList& missing)
{
    if (missing.size() == 1)
        progressError(tr("Model file does not exist: [%1]").arg(missing.first()));
    else
        progressError(tr("%1 model files do not exist!").arg(missing.size()));
    emit signalCloseSplashScreen();
    // Limits the height of the box. With 12 missing files it lists 9 and adds "(3 more ...)".
    constexpr int listed = 9;
    QString text = QStringLiteral("<html>") + tr("The following model files are missing:")
        + QStringLiteral("<br><br>");
    for (int i = 0; i < missing.size() && i < listed; ++i)
        text
            += QStringLiteral("- <b>") + missing.at(i).toHtmlEscaped() + QStringLiteral("</b><br>");
    if (missing.size() > listed)
        text += tr("(%1 more ...)").arg(missing.size() - listed) + QStringLiteral("<br>");
    text += QStringLiteral("<br>")
        + tr("Continue anyway (try to recover Models from source files)?")
        + QStringLiteral("</html>");
    const QMessageBox::StandardButton answer = basicGui::prompts().message(getViewWidget(),
        basicGui::IPromptService::Icon::Warning, tr("Open project error"), text,
        QMessageBox::Yes | QMessageBox::Abort, QMessageBox::NoButton);
    // After a Yes the documents with missing files stay in the list, and readProjectFile hands
    // them on to loadDocumentList like the others.
    if (answer == QMessageBox::Yes)
        return true;
    progressMessage(tr("Opening project aborted by user."));
    return false;
}

// Returns false only when the stored name gives no path that may be read. A damaged file, a
// missing file or an empty name falls back to the built-in default model and still counts as
// loaded.
bool NavigatorProject::loadDefaultModel(
    const QString& projectDirectory, domainBim::Document& document)
{
    // The prefix is put back at the end of the method, and each branch runs down to there. A
    // return in between would leave "Default Model: " in front of all later messages.
    const QString previousPrefix = progressPrefix();
    progressSetPrefix(tr("Default Model") + QStringLiteral(": "));
    const QString storedName = document.getMetaData().getProjectFileName();
    // A file of the folder that a link carries out of it is kept as a damaged one.
    const QString named = basic::staysInsideByName(storedName)
        ? QDir(projectDirectory).filePath(QDir::cleanPath(storedName))
        : QString();
    const QString inFolder = basic::pathInFolder(projectDirectory, storedName);
    // There are three outcomes: the path in the folder for an ordinary file, the path by name for
    // a file that a link carries out, and an empty path for any other refused name. The second
    // goes on to the reading as a damaged file, the third is the error below.
    const QString path
        = inFolder.isEmpty() && model::leadsOutOfProjectFolder(named) ? named : inFolder;
    bool loaded = true;
    // This is the one case that ends the whole opening: readProjectFile turns the false into code
    // -9.
    if (!storedName.isEmpty() && path.isEmpty()) {
        progressError(tr("Model file [%1] lies outside the project folder.").arg(storedName));
        // An empty stored name and a name whose file is gone both skip this branch and get the
        // built-in model in the last one.
        loaded = false;
    } else if (!storedName.isEmpty() && QFileInfo::exists(path)) {
        basic::ErrorCode result;
        // This is the reader in the model namespace, not the member function of the same name that
        // opens a whole project. An empty source skips the import, so the model stays null and the
        // file is treated as damaged.
        const QString source = model::readProjectFile(path).source;
        std::unique_ptr<domainGeometry3D::Model> model(source.isEmpty()
                ? nullptr
                : importNativeGeometry(source, storedModelOptions(document), result));
        // Both tests are needed: a model that comes with a code of 0 or less counts as damaged,
        // and the unique_ptr deletes it. On success release hands the ownership over to the
        // geometry project.
        if (model && result.code > 0) {
            // It becomes the project's default model again, so that the next save writes it
            // back into its own file and not as one more model of the list.
            getDomainGeometry()->getProject()->setDefaultModel(model.release());
        } else {
            // The damaged file stays as it is, and the project opens with the default model
            // new projects get; saves write that beside the file.
            model::damagedProjectFile(source, result.message());
            // The source can be empty here, and then the message names the path that was tried.
            progressError(tr("The default model [%1] could not be read whole; it is kept as it "
                             "is.")
                              .arg(QDir::toNativeSeparators(source.isEmpty() ? path : source)));
            importDefaultModel(result, builtInDefaultModel());
        }
    } else {
        // A project without its default-model file gets the colour scheme new projects get.
        basic::ErrorCode result;
        importDefaultModel(result, builtInDefaultModel());
        // A failure of the built-in model is only logged; the method still returns true and the
        // opening goes on.
        if (result.code <= 0)
            progressError(result.message());
    }
    progressSetPrefix(previousPrefix);
    return loaded;
}

// Lets the save journal complete or discard a save that was cut off. It has to run before anything
// is read from the project, because a completed save changes the files that the opening is about
// to read.
int NavigatorProject::finishInterruptedSave(const QString& fileName)
{
    QString error;
    const int result
        = basic::SaveJournal::recover(basic::SaveJournal::stagingFolderFor(fileName), &error);
    // 2 and 3 are the two good ends, completed and discarded. -2 brings a message that is logged
    // as it stands, other negative results are wrapped in a sentence with the file name, and 0 or
    // 1 logs nothing.
    if (result == 2)
        progressMessage(tr("The interrupted save of project [%1] was completed.").arg(fileName));
    else if (result == 3)
        progressMessage(tr(
            "An interrupted save of project [%1] was discarded; the project opens as last saved.")
                            .arg(fileName));
    else if (result == -2)
        progressError(error);
    else if (result < 0)
        progressError(tr("The interrupted save of project [%1] could not be completed: %2")
                          .arg(fileName, error));
    return result;
}

// Opens a project file or archive and returns 1, 2 or a negative code. Each return before
// closeProject leaves the current project as it is; after it, each return before opened is set
// closes the half-read project through openingGuard. New steps that can refuse the file without
// reading the project belong before closeProject.
basic::ErrorCode NavigatorProject::readProjectFile(
    const QString& fileName, model::OpenProjectOptions options)
{
    const basic::ErrorCode busy = busyError();
    if (!busy.succeeded())
        return busy;
    const QFileInfo file(fileName);
    if (!file.exists())
        return basic::ErrorCode(-6, tr("Project\n%1\ndoes not exist.").arg(fileName));
    // The recovery comes before the version is read, since the version must be that of the file as
    // the recovery leaves it. Its result is not tested: the checks below decide whether the
    // project opens.
    if (file.suffix() == QLatin1String("pfs"))
        finishInterruptedSave(fileName);
    const QString suffix = file.suffix();
    const bool archive = suffix == QLatin1String("zra");
    // suffix is the part after the last dot, compared case sensitively: "house.v2.pfs" passes,
    // while "house.PFS" is refused with -7.
    if (suffix != QLatin1String("pfs") && !archive)
        return basic::ErrorCode(
            -7, tr("Unexpected file extension: .%1. Should be .pfs or .zra!").arg(suffix));
    const QString versionText
        = archive ? readArchiveProjectVersion(fileName) : readProjectFileVersion(fileName);
    const basic::ErrorCode versionCheck = checkOpeningVersion(fileName, versionText, options);
    if (!versionCheck.succeeded())
        return versionCheck;
    // Set as soon as the version is accepted, so the next file dialog starts in this folder even
    // when the opening fails later.
    m_lastProjectDirectory = file.absolutePath();
    // An archive leaves the method here, so openArchive gets it before the current project is
    // asked about or closed and before any guard below exists.
    if (archive)
        return openArchive(fileName);

    // Unsaved changes are never dropped by an opening, whoever asks for it: without the
    // ask-first flag the question comes only when there is something to lose.
    const basic::ErrorCode leave = confirmLeaveProject(options.flags[0]);
    if (!leave.succeeded())
        return leave;
    // From here on the old project is gone. openProjectWithCheck relies on the refusals above
    // coming before this call.
    closeProject(false, false);

    // The view shows the project once it is framed (by the answers to projectOpened), never
    // through a camera the opening passes on its way (the view's last one, a model's own),
    // whoever opens it and whatever lets the view paint meanwhile (the extract log, a
    // question, a file dialog).
    xqtgl::xQGLWidget* view = getViewWidget();
    // The earlier state is restored instead of plain false, so a caller that had already
    // suppressed painting keeps it suppressed after this method.
    const bool suppressed = view && view->isPaintingSuppressed();
    if (view)
        view->setPaintingSuppressed(true);
    const ScopeGuard paintingGuard([view, suppressed] {
        if (!view)
            return;
        view->setPaintingSuppressed(suppressed);
        // Asks for a new paint once the state is restored, since the view may have skipped paints
        // during the opening.
        view->update();
    });

    // Whoever made the project file, its forms, rules and scripts wait for the user's unlock;
    // whatever the project before had started stops here.
    model::ContentGate::lock();
    // openingGuard below calls the matching endOpening, so no return may come between this call
    // and that guard.
    beginOpening();
    m_openingVersionText = versionText;
    // Kept in a member because readSiblingFiles is not handed the options but looks up flags[8]
    // while it reads.
    m_openingOptions = options;
    // An opening that does not end with the project open leaves no project behind under the
    // new name, so that no later save writes the half-read project over the file.
    bool opened = false;
    // opened is captured by reference and read when the scope ends. A return with -9 for the
    // default model, for example, finds it still false and closes the project, after endOpening
    // has run.
    const ScopeGuard openingGuard([this, &opened] {
        endOpening();
        if (!opened)
            closeProject(false, false);
    });

    keepViewOptions();
    // The name is set before any reading, because later steps such as the readers of legacy
    // configs take it from the project info.
    domainBim::NavigatorProjectInfo info = getProjectInfo();
    info.setFileName(fileName);
    setProjectInfo(info);
    progressMessage(tr("Opening project [%1] ...").arg(fileName));

    db::ConnectionData connection;
    basic::ErrorCode dataRead;
    QList<domainBim::Document*> documents = readProjectDataFile(fileName, connection, dataRead);
    std::unique_ptr<domainBim::Document> defaultDocument;
    // The list holds raw pointers that belong to this method. The guard sees the list as it is at
    // the end, so the default document, erased from it when defaultDocument takes it over, is not
    // deleted twice.
    const ScopeGuard documentGuard([&documents] { qDeleteAll(documents); });
    // A damaged project file would open as an empty project, and the next save would write
    // that over the file.
    if (dataRead.code == -2)
        return basic::ErrorCode(
            -11, tr("Unable to read the project file. The file may be damaged or corrupted."));
    // The name is filled from the database type before the connection goes to the dialog. A
    // negative answer ends the opening, and the guards close what was read so far.
    if (connection.getDbArchType() == 2) {
        connection.ConnectionName = db::getDbTypeName(connection.DbType);
        if (openRdbmsConnectionGui(fileName, connection, options) < 0) {
            progressMessage(tr("Opening Project aborted by User."));
            return basic::ErrorCode(-2, tr("Aborted by User."));
        }
    }
    // A refused lock gives the same code as a cancel, so openProjectWithCheck adds no error box to
    // it.
    if (!lockOnOpening(fileName))
        return basic::ErrorCode(-2, tr("Aborted by User."));

    const QString directory = getProjectDirectory();
    QStringList missing;
    for (auto it = documents.begin(); it != documents.end();) {
        domainBim::Document* document = *it;
        // Only the first default document is taken out; a further one would stay in the list as an
        // ordinary document. erase already returns the next position, so the continue has to skip
        // the ++it below.
        if (document->isDefault && !defaultDocument) {
            defaultDocument.reset(document);
            it = documents.erase(it);
            continue;
        }
        if (options.flags[8] && isDatabaseModelFile(document->getMetaData().getProjectFileName()))
            mapOfflineModelFile(directory, *document);
        // Read only after the mapping has worked on the document, so that the check uses the name
        // it has now. A document that still names a database model is not looked for in the
        // folder.
        const QString storedName = document->getMetaData().getProjectFileName();
        if (!isDatabaseModelFile(storedName) && !isStoredInFolder(directory, storedName))
            missing.append(storedName);
        ++it;
    }
    if (!missing.isEmpty() && !confirmMissingModelFiles(missing))
        return basic::ErrorCode(-2, tr("Aborted by User."));
    progressMessage(tr("Files checked."));
    // Sent after the questions about the connection, the lock and missing files, and before the
    // first model is loaded.
    emit projectAboutToBeOpened();

    // A project that lists no default document gets one named after itself: for "house" the model
    // is "house-defaultModel" and the file "house.velmar.zrixml". loadDefaultModel reads that file
    // if it exists and takes the built-in model if not.
    if (!defaultDocument) {
        defaultDocument = std::make_unique<domainBim::Document>();
        defaultDocument->isDefault = true;
        defaultDocument->modelID = basic::createId();
        defaultDocument->modelName = getProjectName() + QStringLiteral("-defaultModel");
        defaultDocument->getMetaData().setProjectFileName(
            getProjectName() + QStringLiteral(".velmar.zrixml"));
    }
    if (!loadDefaultModel(directory, *defaultDocument)) {
        progressError(tr("Failed to load Default Model!"));
        return basic::ErrorCode(-9, tr("Failed to load Default Model!"));
    }
    loadPinModels();

    const DocumentListResult list = loadDocumentList(documents, fileName, versionText, options);
    chooseSideFilesToRead();
    readProjectProperties();

    // The readers add to this list instead of stopping; the entries end up in the closing message.
    QStringList warnings;
    const basic::ErrorCode siblings = readSiblingFiles(directory, warnings);
    if (!siblings.succeeded())
        return siblings;
    checkSessionViewpoint(fileName);
    tellDamagedSideFiles();

    domainBim::ProjectOpenedInfo openedInfo;
    openedInfo.fileName = fileName;
    openedInfo.openOptions = options;
    openedInfo.updatedFiles = list.updatedScheduleSources;
    resetViewTableModel();
    activateHomeBookmark();
    readMessageFiles();
    renewScheduleLinks(list.updatedScheduleSources);
    // The updated models are known since loadDocumentList, but the automation rules are read only
    // in readSiblingFiles, so the automation project hears of them here.
    for (model::IModel* model : list.updatedModels)
        getAutomationProject()->onModelUpdated(model);
    // Set before the signals are sent. From here on no return closes the project, not even the one
    // with code 2 below.
    opened = true;
    emit projectOpened(openedInfo);
    emit projectInfoChanged();
    if (warnings.isEmpty()) {
        progressMessage(tr("Project [%1] opened.").arg(fileName));
    } else {
        const QString remark = QStringLiteral(" (") + tr("with warnings") + QStringLiteral(": ")
            + warnings.join(QStringLiteral(", ")) + QLatin1Char(')');
        // Both values go into one call of arg, which replaces the markers in a single pass, so a
        // "%2" inside the file name is not taken for a marker.
        progressError(tr("Project [%1] opened %2.").arg(fileName, remark));
    }
    // Files that could not be read whole stay as they are until the user repairs or removes
    // them; the next save writes everything else.
    const QStringList unread = model::unreadFiles();
    // Asked for last, when all readers have had the chance to mark a file. The log gets every
    // unread file, models included, while tellUnreadFiles shows only the side files.
    if (!unread.isEmpty()) {
        const QString text = tr("These files of the project could not be read and are kept as "
                                "they are:")
            + QLatin1Char('\n') + unread.join(QLatin1Char('\n'));
        progressError(text);
        tellUnreadFiles(unread);
        return basic::ErrorCode(2, text);
    }
    return basic::ErrorCode(1, QString());
}

// Reads the property programs of one domain and turns trouble into warnings; nothing here stops
// the opening. The domain bit picks the file name.
void NavigatorProject::readDomainPrograms(domainBim::DataProviderBase& provider, int domainBit,
    const QString& directory, QStringList& warnings)
{
    const QString fileName = domainBim::PersistencePropertyPrograms::fileName(domainBit);
    const basic::ErrorCode result
        = domainBim::PersistencePropertyPrograms::readAll(provider, directory);
    // Damaged programs are kept as they are and named with the other damaged files: the rest
    // of the project opens.
    if (result.code == -6) {
        warnings.append(tr("reading error: %1; the file is kept and not saved over").arg(fileName));
        return;
    }
    // A project without programs of the domain has nothing to read and nothing to warn about.
    const QString base = QDir(directory).filePath(getProjectName());
    // The file can lie in either of two folders: for a project "house" these are "house.prgs" and
    // "house.prg".
    const bool present = QFileInfo::exists(base + QStringLiteral(".prgs/") + fileName)
        || QFileInfo::exists(base + QStringLiteral(".prg/") + fileName);
    // A code below 1 is a reading error only if one of the two files is there; otherwise the
    // domain simply has no programs.
    if (result.code < 1 && present)
        warnings.append(tr("reading error: %1").arg(fileName));
}

// Reads what lies beside the project file, in a fixed order. Problems mostly become log lines or
// entries in warnings, so that one bad file does not cost the user the rest of the project.
basic::ErrorCode NavigatorProject::readSiblingFiles(const QString& directory, QStringList& warnings)
{
    basic::ErrorCode failure(1, QString());
    // Reads the domain's programs, then its files between the two lines.
    const auto step
        = [&](domainBim::DataProviderBase& provider, int domainBit, const QString& reading,
              const QString& done, const QString& error, const std::function<int()>& read) {
              readDomainPrograms(provider, domainBit, directory, warnings);
              progressMessage(reading);
              // A status of 0 or less is logged with its number, and the chain still goes on with
              // the next domain.
              const int status = read();
              if (status <= 0)
                  progressError(error.arg(status));
              progressMessage(done);
              return true;
          };
    domainBim::BimProject* project = this;
    readCuttingLines(warnings);
    // The chain runs from left to right, so a false from readAlignmentRegionsStep keeps the
    // activities and everything after them from being read.
    const bool read = step(*getDomainGeometry()->getDataProvider(), 1,
                          tr("Reading Geometry Project (Project Properties, Selection Sets) ..."),
                          tr("Reading Geometry Project. Done."),
                          tr("Error (%1) while reading Geometry Project."),
                          [&] {
                              int status = 0;
                              domainBim::PersistenceGeometry::readProject(
                                  *getDomainGeometry()->getProject(), directory, status);
                              // The legacy config is read after the project data and leaves the
                              // status as readProject set it.
                              if (isLegacyProject())
                                  readLegacyGeometryConfig(getProjectInfo().getFileName());
                              return status;
                          })
        && readAlignmentRegionsStep(directory, warnings)
        && step(*getDomainActivities()->getDataProvider(), 2, tr("Reading Activities ..."),
            tr("Reading Activities. Done."), tr("Error (%1) while reading Activities."), [&] {
                int status = 0;
                domainBim::PersistenceActivities::readProject(
                    *getDomainActivities()->getProject(), directory, status);
                if (isLegacyProject())
                    readLegacyActivitiesConfig(getProjectInfo().getFileName());
                return status;
            });
    if (!read)
        return failure;
    readColorSchemes(directory, warnings);
    progressMessage(tr("Reading Viewpoints ... "));
    readViewpoints(sideFileToRead(
        QDir(directory).filePath(getProjectName() + domainBim::sideFiles::viewpoints)));
    progressMessage(tr("Reading Viewpoints. Done."));
    readTopViewsFile(directory, warnings);
    // If there is no notes file, readNotes fills the list from the templates folder instead.
    readNotes(siblingFile(domainBim::sideFiles::notes), getTemplatesFolder());
    readPropertyProgramFiles();
    readScheduleFiles(warnings);
    readObjectActivityMappings();
    readLockedObjects(
        sideFileToRead(
            QDir(directory).filePath(getProjectName() + domainBim::sideFiles::lockedObjects)));
    readObjectMappingAndSchemas();
    // The order of the chain is the order of reading; the domain bits, which are not ascending
    // here, only go to readDomainPrograms. A false from readQuantityTakeOff skips the domains
    // after it.
    const bool domainsRead
        = step(*getDomainDocuments()->getDataProvider(), 4, tr("Reading Documents ... "),
              tr("Reading Documents. Done."), tr("Error (%1) while reading Documents."),
              [&] {
                  // Without a document models file the legacy list is read instead. The step then
                  // returns 1, so the absence of the newer file is not logged as an error.
                  if (!QFileInfo::exists(siblingFile(domainBim::sideFiles::documentModels))) {
                      readLegacyDocumentList(
                          sideFileToRead(siblingFile(domainBim::sideFiles::legacyDocuments)));
                      return 1;
                  }
                  // flags[8] also makes readProjectFile map database models to offline files. With
                  // it set, the reader gets a null instead of the database, and the building
                  // structure below does the same.
                  return domainBim::PersistenceDocuments(project).readProject(directory,
                      m_openingOptions.flags[8] ? nullptr : getDomainRdbms()->getDataRDBMS());
              })
        && readQuantityTakeOff(directory)
        && step(*getDomainBuildingStructure()->getDataProvider(), 8,
            tr("Reading Building Structure ... "), tr("Reading Building Structure. Done."),
            tr("Error (%1) while reading Building Structure."),
            [&] {
                return domainBim::PersistenceBuildingStructure(project).readProject(directory,
                    m_openingOptions.flags[8] ? nullptr : getDomainRdbms()->getDataRDBMS());
            })
        && step(*getDomainBoq()->getDataProvider(), 32, tr("Reading BoQ ... "),
            tr("Reading BoQ. Done."), tr("Error (%1) while reading BoQ."),
            [&] { return domainBim::PersistenceBoq(project).readProject(directory); })
        && step(*getDomainTypes()->getDataProvider(), 512, tr("Reading Types ... "),
            tr("Reading Types. Done."), tr("Error (%1) while reading Types."),
            [&] { return domainBim::PersistenceTypes(project).readProject(); })
        && step(*getDomainProcessComponents()->getDataProvider(), 128,
            tr("Reading Process Components ... "), tr("Reading Process Components. Done."),
            tr("Error (%1) while reading Process Components."),
            [&] { return domainBim::PersistenceProcessComponents(project).readProject(); })
        && step(*getDomainResources()->getDataProvider(), 1024, tr("Reading Resources ... "),
            tr("Reading Resources. Done."), tr("Error (%1) while reading Resources."),
            [&] { return domainBim::PersistenceResources(project).readProject(directory); })
        && step(*getDomainQA()->getDataProvider(), 16, tr("Reading Object Checks ... "),
            tr("Reading Object Checks. Done."), tr("Error (%1) while reading Object Checks."),
            [&] {
                // The status is taken before the attribute checks are read, so the line in the log
                // speaks of the object checks alone.
                const int status = domainBim::PersistenceQA(project).readProject(directory);
                readAttributeChecks(sideFileToRead(QDir(directory).filePath(
                    getProjectName() + domainBim::sideFiles::attributeChecks)));
                return status;
            })
        && step(*getDomainClashDetection()->getDataProvider(), 256,
            tr("Reading Clash Detection ... "), tr("Reading Clash Detection. Done."),
            tr("Error (%1) while reading Clash Detection."),
            [&] { return domainBim::PersistenceClashDetection(project).readProject(directory); });
    if (!domainsRead)
        return failure;

    basic::ErrorCode cloud;
    domainBim::PersistenceCloud::read(cloud, *getDataProviderREST(), directory);
    readScriptFiles();
    const QString automation
        = QDir(directory).filePath(getProjectName() + QStringLiteral(".automation"));
    // The rules lie in a folder, "house.automation" for a project "house". If it is absent, or a
    // plain file has that name, the step is passed over without a message.
    if (QFileInfo(automation).isDir()) {
        progressMessage(tr("Reading Automation Rules ..."));
        domainBim::PersistenceAutomation::read(*getAutomationProject(), automation);
        progressMessage(tr("Reading Automation Rules. Done."));
    }
    readLocation(sideFileToRead(
        QDir(directory).filePath(getProjectName() + domainBim::sideFiles::location)));

    readCalculationConfig(getProjectInfo().getFileName());
    progressMessage(tr("Reading Property Types ... "));
    // The updated mark tells which types this project's file names, not an earlier project's.
    model::PropertyType::clearAllUpdated();
    domainBim::PersistencePropertyTypes::readPropertyTypes(sideFileToRead(
        QDir(directory).filePath(getProjectName() + domainBim::sideFiles::propertyTypes)));
    progressMessage(tr("Reading Property Types. Done."));
    readQuickInfoTemplates();
    readObjectInfoTemplates();
    getLinkTypeModel().read(getTemplatePath(QStringLiteral("cfgLinkTarget.xml")));
    readDomainConfigs(directory);
    progressMessage(tr("Reading Bookmarks ..."));
    domainBim::PersistencePropertyTypes::readBookmarks(*this);
    readPackBookmarks();
    readWebFormsConfig(getProjectInfo().getFileName());
    progressMessage(tr("Reading Bookmarks. Done."));
    return failure;
}

// Reads the colour schemes into the geometry project's model. Neither a missing nor a damaged file
// stops the opening; both end up in the warnings.
void NavigatorProject::readColorSchemes(const QString& directory, QStringList& warnings)
{
    const QString suffix = domainBim::sideFiles::colourSchemes;
    progressMessage(tr("Reading Color Scheme ... "));
    const QString path = sideFileToRead(QDir(directory).filePath(getProjectName() + suffix));
    const basic::ErrorCode result
        = getDomainGeometry()->getProject()->getColorSchemeModel().readColorSchemeFile(path);
    // -1 means that there is no file, so a warning is enough. For other negative codes the file
    // exists but failed to read, and it is also handed to keepDamagedFile.
    if (result.code == -1) {
        warnings.append(tr("not found: %1").arg(suffix));
    } else if (result.code < 0) {
        warnings.append(tr("reading error: %1").arg(suffix));
        keepDamagedFile(path);
    }
    progressMessage(tr("Reading Color Scheme. Done."));
}

// Reads the configs of ten domains one after the other. A failure is logged under the name of its
// domain and the loop goes on.
void NavigatorProject::readDomainConfigs(const QString& directory)
{
    using Config = domainBim::PersistenceDomainConfig;
    using Domain = Config::Domain;
    // The domains in the order of reading, by the name the lines give them.
    const QList<QPair<QString, Domain>> domains {{tr("Activities"), Domain::Activities},
        {tr("Bill of Quantities"), Domain::Boq},
        {tr("Process Components"), Domain::ProcessComponents}, {tr("Types"), Domain::Types},
        {tr("Resources"), Domain::Resources}, {tr("Clash Detection"), Domain::ClashDetection},
        {tr("Model Check"), Domain::QA}, {tr("Documents"), Domain::Documents},
        {tr("Building Structure"), Domain::BuildingStructure}, {tr("Geometry"), Domain::Geometry}};
    progressMessage(tr("Reading Config Files ... "));
    for (const auto& [name, domain] : domains) {
        // Set anew for each domain, so that the error of one is not reported for the next.
        int status = 0;
        // Activities and Geometry have config readers of their own; the other eight domains share
        // the general one.
        if (domain == Domain::Activities)
            domainBim::PersistenceActivities::readConfig(*this, directory, status);
        else if (domain == Domain::Geometry)
            domainBim::PersistenceGeometry::readConfig(*this, directory, status);
        else
            Config::readConfig(*this, domain, directory, status);
        // Only a negative status is an error here. The 0 it starts with is not, unlike in the
        // steps of readSiblingFiles, where 0 is logged as an error.
        if (status < 0)
            progressMessage(
                name + QStringLiteral(" - ") + tr("Error reading config [%1].").arg(status));
    }
    progressMessage(tr("Reading Config Files. Done."));
}

// The dialog starts in the folder of the last project whose version was accepted, then in the
// configured default folder, and last in the user's documents folder; the first that is not empty
// wins.
QString NavigatorProject::askProjectFileName()
{
    QString directory = m_lastProjectDirectory;
    if (directory.isEmpty())
        directory = getAppConfig().defaultProjectDir;
    if (directory.isEmpty())
        directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return basicGui::prompts().openFileName(
        nullptr, tr("Open Project"), directory, tr("VELMAR Project (*.pfs *.zra);;"));
}

void NavigatorProject::openProject()
{
    const QString fileName = askProjectFileName();
    // An empty name means that the dialog was cancelled, and the current project stays open.
    if (!fileName.isEmpty())
        openProjectWithCheck(fileName);
}

// Opens a project for the user and shows the outcome in a box where one is needed. Code 1 needs
// none.
void NavigatorProject::openProjectWithCheck(const QString& fileName)
{
    model::OpenProjectOptions options;
    // With flags[0] set, confirmLeaveProject asks in any case, not only when there are unsaved
    // changes.
    options.flags[0] = true;
    options.flags[4] = true;
    // A failed opening has closed what it read itself; a failure before the current project
    // was closed leaves that project open with its unsaved changes.
    const basic::ErrorCode result = readProjectFile(fileName, options);
    // -2 is the user's own decision and needs no error box.
    if (result.code < 0 && result.code != -2)
        showOpenError(result);
    // Code 2 means that the project is open although some files could not be read; the message
    // lists them all, model files included.
    if (result.code == 2) {
        emit signalCloseSplashScreen();
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
            tr("Opening Project"), result.message(), QMessageBox::Ok, QMessageBox::Ok);
    }
}

void NavigatorProject::showOpenError(const basic::ErrorCode& result)
{
    emit signalCloseSplashScreen();
    QString text = tr("An unrecoverable error occurred while loading the project.");
    // A file "plan.txt", for example, gives the reported error "Unexpected file extension: .txt.
    // Should be .pfs or .zra! (-7)". With an empty message only the general sentence is shown,
    // without the code.
    if (!result.message().isEmpty())
        text += QStringLiteral("\n") + tr("Reported Error") + QStringLiteral(":\n")
            + QStringLiteral("%1 (%2)").arg(result.message()).arg(result.code);
    basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Critical,
        tr("Opening Project failed"), text, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace velmarCore
