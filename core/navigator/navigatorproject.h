#pragma once

#include <navigator/errorlines.h>
#include <navigator/leaveprojectquestion.h>
#include <navigator/packbookmarks.h>
#include <navigator/projectbase.h>
#include <navigator/projectobserver.h>
#include <navigator/scriptingmodel.h>
#include <navigator/webformsmanager.h>

#include <viewpoints/commentdocumentsmodel.h>

#include <domainBim/applicationconfig.h>

#include <model/metadata.h>
#include <navigator/topview.h>

#include <persistence/persistencedomainconfig.h>
#include <persistence/persistencedomainfiles.h>

#include <xqtglData/clippingoptions.h>
#include <xqtglData/xqglwidgetoptions.h>

#include <domainGeometry3D/coordtransformationschema.h>
#include <domainGeometry3D/painteroptions.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QSslError>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

class QAuthenticator;

namespace basic {
class VelmarSensor;
}
class QFileInfo;
class QIODevice;
class QPrinter;
class QUrl;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace db {
class ConnectionData;
}
namespace model {
class Element;
class IContainer;
class IContainerObject;
class IObjectHierarchy;
class IProperty;
class IPropertyProvider;
} // namespace model

namespace domainBim {
class DataProviderBase;
class DomainBase;
class ExportCachesScope;
struct Document;
struct ExportOptions;
class ImportOptions;
} // namespace domainBim
namespace domainActivities {
class TaskModel;
} // namespace domainActivities
namespace domainWorkScope {
class WorkScopeModel;
}
namespace basic {
class VelmarSensor;
}
namespace domainBimGui {
class ExportingDialog;
class SavingProgressDialog;
} // namespace domainBimGui
namespace datamodelZri {
class ExportOptions;
}
namespace datamodelZr2 {
struct ExportOptions;
}
namespace domainGeometry3D {
class GeometricContainer;
class GeometryBaseElement;
class Model;
class SceneGraph;
class Surface;
} // namespace domainGeometry3D
namespace domainGeometry3DGL {
class DimensionsPainter;
class ObjectInfoTooltipPainter;
} // namespace domainGeometry3DGL
namespace domainDocumentsGL {
class DocumentsTooltipPainter;
} // namespace domainDocumentsGL
namespace domainResourcesGL {
class ResourcesTooltipPainter;
} // namespace domainResourcesGL
namespace geometry3D {
class Point;
class Ray;
} // namespace geometry3D
namespace xqtgl {
class RenderBackend;
class xQGLPainter;
class xQGLView;
class xQGLWidgetOptions;
} // namespace xqtgl

namespace velmarCoreGui {
class ExtractProjectDialog;
}

namespace velmarCore {

class CreateObjectOptions;
class ViewPointModel;

// The address of the project's remote data source.
class RemoteData
{
public:
    virtual ~RemoteData() = default;

    QString url;
};

// --- new project ---
// How a new project is made: with a folder, a name and a parent folder it gets its own project
// file, optionally copied from a template project; otherwise it lives in memory only.
struct NewProjectOptions
{
    bool askBeforeClosing = false;
    QString shortDescription;
    QString numberCode;
    QString parentFolder;
    QString folderName;
    QString projectName;
    QString templatePath;
    bool closeCurrentProject = false;
};
// --- end of new project ---

// What the project data file holds besides its fixed parts.
struct SavingOptions
{
    bool writeDocumentList = true;
    bool writeProjectInfo = true;
};

// The one project object of the running program: the global BIM project with the link to the
// 3D view, the process-wide render back end and scene graph, and the cooperative update tick
// that runs every 16 ms. Opening, saving, closing and exporting all run through it; the save,
// opening and export depths keep one of them from starting while another runs.
class NavigatorProject : public ProjectBase
{
    Q_OBJECT

public:
    // The tick's period in milliseconds.
    static constexpr int TickInterval = 16;

    // Results of a long operation that cannot start because another one runs.
    enum BusyStatus { NotBusy = 0, SavingBusy = -3, OpeningBusy = -4, ExportBusy = -5 };

    NavigatorProject();
    ~NavigatorProject() override;

    QString getVersionText() const override { return QString(); }
    // Called once by the main window with its 3D view: the view joins the geometry project,
    // its signals are wired and it draws the process-wide scene.
    void setGLWidget(xqtgl::xQGLWidget* view) override;
    // A measuring or cutting view goes back to orbiting.
    void resetToolNavigationMode();
    // Also makes the customer provider, once, when an installer is set.
    void setApplicationConfig(domainBim::ApplicationConfig* config) override;

    // --- Customer providers ---
    // Makes the customer's provider in the configuration step; the provider adds its panel
    // to customerPanels. The navigator owns what it answers and closes it with each project.
    using CustomerProviderInstaller = std::function<QObject*(NavigatorProject&)>;
    void setCustomerProviderInstaller(CustomerProviderInstaller installer);
    QObject* getCustomerProvider() const { return m_customerProvider.get(); }
    // The panels of the customer providers with their names, in the order they were made.
    QList<QPair<QWidget*, QString>> customerPanels;

    // --- Long operations ---
    // The saving dialog appears, when asked for, only on the outermost save.
    void beginSaving(bool showDialog);
    void endSaving();
    int getSaveDepth() const { return m_saveDepth; }
    domainBimGui::SavingProgressDialog* getSavingDialog() const { return m_savingDialog; }
    // The dialog of the last save in its finished state, until it is closed; a save never
    // waits for it, so that no command waits for a person.
    domainBimGui::SavingProgressDialog* getFinishedSavingDialog() const;
    // The outermost opening stops the project observation until it ends.
    void beginOpening();
    void endOpening();
    int getOpeningDepth() const { return m_openingDepth; }
    void beginExport() { ++m_exportDepth; }
    void endExport() { --m_exportDepth; }
    int getExportDepth() const { return m_exportDepth; }
    // The outcome of the last export slot run: the writer's result, -2 when the file could not
    // be opened, -1 when the format has no exporter, the document no geometry model or the
    // project no open database; code 0 before any export.
    const basic::ErrorCode& getLastExportResult() const { return m_lastExportResult; }
    // Whether a save, an opening or an export runs (in this order of precedence); reading and
    // saving a project refuse to start unless NotBusy.
    BusyStatus busyStatus() const;
    // The refusal of an operation that cannot start while busyStatus() is not NotBusy: the
    // status as code with its message; code 1 and no message when nothing runs.
    basic::ErrorCode busyError() const;
    // Projects are locked while open only when this is on; it starts off.
    bool isProjectLocking() const { return m_projectLocking; }

    // --- The project ---
    // A file name, a document, or a model in any domain.
    bool hasProjectContent() const;
    // A model of any domain changed since it was last read or written.
    bool hasUnsavedChanges() const;
    // Those changes, or the host's own (viewpoints, pins, notes; see setLeaveQuestion).
    bool hasChangesToSave() const;
    // Whether the open project may be left: closed, or replaced by another or a new one. Every
    // opening, and every closing or new project that asks, asks here first. A project with changes to save asks the one
    // question (the host's, else the navigator's save prompt): Save saves and leaves, unless
    // the save failed; Do not save leaves; a dismissed question (Escape, nobody at the window)
    // stays. Without changes it leaves at once, unless askWithoutChanges asks the navigator's
    // save prompt for its comment and check-in. Code 1 to leave; below 0 with the reason to
    // stay, also while a save runs.
    basic::ErrorCode confirmLeaveProject(bool askWithoutChanges = false);
    // The host's question before leaving (not owned; null: the navigator's save prompt).
    void setLeaveQuestion(ILeaveProjectQuestion* question) { m_leaveQuestion = question; }
    // Locked objects are drawn in the lock colour while on.
    void setColorLocked(bool on);
    bool isColorLocked() const { return m_colorLocked; }
    void addModelToGeometryProject(domainGeometry3D::Model* model);
    // The nearest surface hit of the ray in the scene, without clip planes; the point is
    // written only on a hit.
    bool intersectSceneRay(const geometry3D::Ray& ray, geometry3D::Point& point) const;
    // The message files of the project's messages folder ("msg..."), leaving out those whose
    // date (the last "_" part, "yyyy-MM-dd") lies before today.
    void readMessageFiles();
    const QStringList& getMessageFiles() const { return m_messageFiles; }
    const QString& getSessionId() const { return m_sessionId; }
    RemoteData& getRemoteData() { return m_remoteData; }
    const QString& getActiveMaterialMapping() const { return m_activeMaterialMapping; }
    void setActiveMaterialMapping(const QString& name) { m_activeMaterialMapping = name; }
    xqtgl::xQGLWidgetOptions& getStoredViewOptions() { return m_viewOptions; }
    domainGeometry3DGL::PainterOptions& getStoredPainterOptions() { return m_painterOptions; }

    // The domain projects in the order in which the tick lets them announce their changes.
    QList<model::IProject*> getTickProjects() const;

    // --- document list ---
    // What loading the document list hands back to the opening: the models imported anew from
    // changed sources, in order, and the schedule sources imported anew (absolute paths).
    struct DocumentListResult
    {
        QList<model::IModel*> updatedModels;
        QStringList updatedScheduleSources;
    };
    // Turns the documents read from the project data file into loaded models, inside one
    // transaction of the document model. A document that joins the document model leaves the
    // list; the documents left at the end are deleted. A model whose stored file in the project
    // folder could not be read joins without its model, and its file is marked unread
    // (model::markUnreadFile), so that saving keeps both. The version text is the one the
    // project data file recorded.
    DocumentListResult loadDocumentList(QList<domainBim::Document*>& documents,
        const QString& projectFile, const QString& versionText, model::OpenProjectOptions options);
    // Asked when a model's source file changed since its import; answers the button clicked
    // (Yes, Yes to All, No or No to All).
    virtual int askUpdateModelSources(const QString& modelName, const QString& sourceFile,
        const QDateTime& importTime, const QString& domainName);
    // The stored model file of the document ("zrixml", "zrb", "zr2"), read from the project
    // folder: the model joins the geometry project and the document the document model. False,
    // with an error line and nothing changed, when the file lies outside the folder, is missing
    // or does not read. A model kept in the server database (".geodb") is read from there; when
    // that database is not connected or the read fails, the document joins without its model,
    // so that its entry stays in the project.
    bool reloadDocumentModel(const QString& projectDirectory, domainBim::Document* document);
    // Puts a model read from the stored file at the path (empty for one of the server
    // database) back into the project: the document becomes a listed geometry document of the
    // model, the model joins the geometry project, and the document's container
    // transformations are applied again (see applyContainerTransformations). A null model or
    // document changes nothing.
    void addReloadedModel(
        domainGeometry3D::Model* model, const QString& path, domainBim::Document* document);
    // Applies each of the document's container transformations to the model's top-level
    // container of that identifier; a model read from a zrixml file (suffix in any letter
    // case) also finds it with the file's identifier namespace appended. Transformations whose
    // container is missing are skipped silently. Answers how many were applied.
    int applyContainerTransformations(
        const domainBim::Document& document, domainGeometry3D::Model& model, const QString& path);
    // After the models are back: cuts every element of the geometry project's cutting lines
    // that shows no parts of an earlier cut (a surface without part elements, or a container
    // cut as a whole whose surfaces have none), each element once, in line order. Answers how
    // many were cut; the elements that could not be cut are listed in failed (emptied first).
    int reapplyCuttingLines(QList<domainGeometry3D::GeometryBaseElement*>& failed);
    // The same for a stored schedule (".tsxml", or ".tsdb" in the server database).
    bool reloadDocumentSchedule(const QString& projectDirectory, domainBim::Document* document);
    // The same for a stored bill of quantities (".modBOQ.xml"); a file that breaks off is not
    // taken.
    bool reloadDocumentBoq(const QString& projectDirectory, domainBim::Document* document);
    // A geometry model read from a file of the native formats ("zrixml", "csv", "zrb", "zr2")
    // with the options; null with the reason in the result when it does not read, and with
    // the code 0 when the suffix names none of these formats.
    domainGeometry3D::Model* importNativeGeometry(
        const QString& fileName, const domainBim::ImportOptions& options, basic::ErrorCode& result);
    // --- end of document list ---

    // --- adding files ---
    // Adds each file of the list to the project by its kind: building models, point clouds,
    // GIS data, ortho images, schedules and bills of quantities through their imports, property
    // databases ("mdb", "accdb", "db") as the project's database; ".xml" files by their root
    // element. A file already listed (same path, same file name or same base name) is refused
    // with a warning. Each outcome goes into the change records, "File added: [%1]" only for a
    // file that was added. The caller's options are copied once; what one import's dialog
    // chose holds for the following files. The first geometry model of the project makes the
    // view show the whole scene. Code 1 when every file was added; else -1 with the error
    // lines the adding wrote (why a file was refused or its import failed), one per line.
    basic::ErrorCode addDocuments(
        const QStringList& files, bool interactive, const domainBim::ImportOptions& options);
    basic::ErrorCode addDocument(
        const QString& file, bool interactive, const domainBim::ImportOptions& options);
    // A schedule file (".tsxml") as a new schedule with a document: status 1, or -1 when the
    // file is missing or does not read to its end (then nothing is added). An empty model
    // identifier becomes a new GUID, an empty model name the file name.
    domainBim::ImportOptions importScheduleZri(const QString& file,
        const domainBim::ImportOptions& options, domainActivities::TaskModel*& model, int& status);
    // The point clouds ("txt", "pts", "xyz", "e57", "ply" through the importer's dialog, "zrls"
    // read at once) through the importer registered as "laserscan". A "zrls" model keeps the
    // file it came from as its source, carries the path as its ExportFileName and the options'
    // model name as its name. Status and answer as importRegistered.
    domainBim::ImportOptions importLaserScan(const QString& file,
        const domainBim::ImportOptions& options, model::IModel*& model, bool interactive,
        int& status);
    // An ortho image through the importer registered as "orthoimage"; the status code is the
    // importer's, -1 without an importer or when it built no model.
    domainBim::ImportOptions importOrthoImage(const QString& file,
        const domainBim::ImportOptions& options, domainGeometry3D::Model*& model, bool interactive,
        basic::ErrorCode& status);
    // The schedules of the registered importers "mpp", "mpx" (MS Project XML), "tilos", "ppl"
    // and "astapp" (Asta Powerproject). An empty path fails with -1 and imports nothing. The
    // importer gets the options with a new identifier when they hold none and the file name as
    // model name when they name none; the answer is these options, on success as the import
    // left them. Status as importRegistered.
    domainBim::ImportOptions importMpp(const QString& file, const domainBim::ImportOptions& options,
        domainActivities::TaskModel*& model, bool interactive, int& status);
    domainBim::ImportOptions importMpx(const QString& file, const domainBim::ImportOptions& options,
        domainActivities::TaskModel*& model, bool interactive, int& status);
    domainBim::ImportOptions importTilos(const QString& file,
        const domainBim::ImportOptions& options, domainActivities::TaskModel*& model,
        bool interactive, int& status);
    domainBim::ImportOptions importPpl(const QString& file, const domainBim::ImportOptions& options,
        domainActivities::TaskModel*& model, bool interactive, int& status);
    domainBim::ImportOptions importAstaPowerProject(const QString& file,
        const domainBim::ImportOptions& options, domainActivities::TaskModel*& model,
        bool interactive, int& status);
    // A GAEB bill of quantities through the importer registered as "gaeb". An empty path fails
    // with -1 and imports nothing; otherwise status and answer as importRegistered.
    domainBim::ImportOptions importGaeb(const QString& file,
        const domainBim::ImportOptions& options, domainWorkScope::WorkScopeModel*& model,
        bool interactive, int& status);
    // The folder the project's file dialogs start in: the folder of the file added last.
    const QString& getLastUsedFolder() const { return m_lastUsedFolder; }
    void setLastUsedFolder(const QString& folder) { m_lastUsedFolder = folder; }
    // --- end of adding files ---

    // --- property import and export ---
    // Reads the property values of the options' IFC file onto the project's objects of the
    // same GlobalIds. Result 1 when the import ran to its end, -1 when the file could not be
    // read at all, 0 otherwise (cancelled, a broken file, a failed step).
    void importIfcProperties(int& result, const domainBim::ImportOptionsProperties& options,
        basic::IProgress* progress, QTextStream* log) override;
    // Writes the chosen objects of the geometry domain with the chosen property types as IFC
    // products and property sets, without geometry, into the options' file. Result 1 when
    // written, otherwise the code of the IFC writer (0 "Aborted", below 0 failed). Shows no
    // dialog and no message.
    void exportPropertiesIFC(int& result, const QHash<int, QSet<model::Element*>>& elements,
        const QHash<int, QSet<model::PropertyTypeKey>>& propertyTypes,
        const domainBim::ExportOptionsProperties& options, basic::IProgress* progress) override;
    // --- end of property import and export ---

    // --- opening ---
    // Opens a project file: checks, closes the current project, reads the project data file,
    // the default model, the document list and the sibling files. An opening that does not end
    // with result 1 after the current project was closed leaves no project open.
    basic::ErrorCode readProjectFile(
        const QString& fileName, model::OpenProjectOptions options) override;
    const QString& getLastProjectDirectory() const { return m_lastProjectDirectory; }
    // The file dialog of an opening ("Open Project"), starting in the last project's folder,
    // else the default project folder of the configuration, else the documents folder; the
    // chosen project file or archive, empty when the user cancelled.
    QString askProjectFileName();
    // The error box of a failed opening, with the reported message and code.
    void showOpenError(const basic::ErrorCode& result);
    // --- end of opening ---

    // The file-dialog filter of the files that addDocuments reads ("Model files (*.ifc ...)"),
    // followed by one for all files.
    static QString modelFileFilter();

    // --- opening steps ---
    // The "version" of the first "project" element of the file, at any depth; empty when the
    // file cannot be read as XML or the element or its attribute is missing.
    static QString readProjectFileVersion(const QString& fileName);
    // Finishes a save of the project that was cut off while its files took their places, or
    // discards one cut off before, so that the project opens as one save left it; reported.
    // The result of basic::SaveJournal::recover.
    int finishInterruptedSave(const QString& fileName);
    // Adds the project property records of ".prjProp.xml"; true when they were read.
    bool readProjectProperties();
    // The view configurations that projects before version 1.5 kept in the project file.
    void readLegacyGeometryConfig(const QString& projectFile);
    void readLegacyActivitiesConfig(const QString& projectFile);
    // The link rules of the schedules and their assignments to tasks, as projects before
    // version 1.5 kept them in ".vis.xml". A file that cannot be opened reads nothing; what
    // was read before damaged XML stays.
    void readLegacyLinkRules(const QString& fileName);
    // The document list of the old layout (".doc.xml") becomes a model of the documents
    // project; true when it gave one.
    bool readLegacyDocumentList(const QString& fileName);
    // The templates of the project's ".templates" folder; the object lists of ".tip.xml" are
    // read also without the folder.
    void readQuickInfoTemplates();
    void readObjectInfoTemplates();
    // The lock file "<name>.lock" beside the project file names the user, the session and the
    // time of locking. True and code 0 when this session took the lock; false with code -1 for
    // no file name, -2 when the lock file cannot be written and -3 when the project is locked
    // already, the text then giving the reason as table rows.
    bool lockProject(const QString& projectFile, int& code, QString& text);
    // Renames the lock file to "<name>~yyyyMMdd-hhmm.lock"; code 1 moved, -2 the rename
    // failed, -1 no file name.
    void moveProjectLockAside(const QString& projectFile, int& code);
    // Removes the lock file when this session holds it: code 1 removed, 0 nothing to remove,
    // -3 the lock belongs to another user or session and stays, -2 it could not be removed.
    void removeProjectLock(const QString& projectFile, int& code, QString& message);
    // Projects are locked on opening only while this is on.
    void setProjectLocking(bool on) { m_projectLocking = on; }
    // --- end of opening steps ---

    // --- closing ---
    // The save prompt of closing: 0 do not save, 1 saved, 2 cancel closing (also when the
    // save failed, so that nothing unsaved is thrown away).
    int askSaveOnClose();
    // Saves the project before it is closed (asking for a file when it has none); true only
    // when every file was written.
    virtual bool saveBeforeClose(const QString& projectFile);
    // --- end of closing ---

    // --- project data file ---
    // The save step of the project data file: announces it, then writes it with every part.
    void writeProjectDataStep(const QString& fileName, int& status);
    // Writes the project data file (".pfs") whole; status 1 written, -1 failed with the old
    // file left in place. The document list and the project information only when asked for.
    void writeProjectDataFile(const QString& fileName, const SavingOptions& options, int& status);
    // Reads the project data file into the stored view, painter and clipping options, the
    // project information, the remote data, the active material mapping, the creation options,
    // the view's animations and viewpoints and the connection; answers its documents in file
    // order, owned by the caller. A missing or damaged file changes nothing and answers none.
    QList<domainBim::Document*> readProjectDataFile(
        const QString& fileName, db::ConnectionData& connection);
    // The same with the outcome: 1 read (also a file without a "project" element, which gives
    // nothing), -1 the file cannot be opened, -2 it is damaged.
    QList<domainBim::Document*> readProjectDataFile(
        const QString& fileName, db::ConnectionData& connection, basic::ErrorCode& result);
    // The user's session folder of a project file: "<dir>/<name>.session.<user>".
    static QString sessionFolder(const QString& projectFileName);
    // Remembers camera, clip planes and visible objects of the current view in the session
    // viewpoint file "vp.xml"; false when it could not be written or the file name is empty.
    bool writeSessionData(const QString& projectFileName);
    // The viewpoint of the session viewpoint file (the last one when it holds several), owned
    // by the caller, and the elements it had visible; null when there is none.
    xqtgl::xQGLView* readSessionViewpoint(
        const QString& projectFileName, QSet<model::Element*>& visible);
    // Restores camera, clip planes and visibility from the session viewpoint file.
    void applySessionViewpoint(const QString& projectFileName);
    // The opening reads the session viewpoint file through its reader of project files, so that
    // a damaged one is named and stays as it is (the saves write beside it); it is applied only
    // when asked for.
    void checkSessionViewpoint(const QString& projectFileName);

    // --- viewpoints ---
    // The project's viewpoint list; it lives as long as the navigator.
    ViewPointModel* getViewPointModel() const { return m_viewPointModel.get(); }
    // Reads the project viewpoint file into the viewpoint list, which then counts as unchanged.
    // A missing file reads nothing; a damaged one adds the viewpoints read whole before the
    // damage, is marked unread (no save writes over it) and is reported.
    void readViewpoints(const QString& path);
    // Writes every viewpoint into the project viewpoint file, whole: status 1 written (the
    // list then counts as unchanged), -1 failed (the old file stays).
    void writeViewpointsFile(int& status, const QString& path);
    // --- end of viewpoints ---

    // --- notes ---
    // The project's notes; they live as long as the navigator.
    CommentDocumentsModel* getCommentDocumentsModel() const
    {
        return m_commentDocumentsModel.get();
    }
    // The opening's notes: those of the notes data file when it exists (then the templates are
    // not consulted, also when the file does not read), else one note per note template of the
    // folder (a file whose name starts with "Notes" or ends with ".notes.html").
    void readNotes(const QString& dataFile, const QString& templatesFolder);
    // Adds the notes of a notes data file. A file that cannot be opened adds no note; one that
    // breaks off or holds a count beyond its size adds the notes whole before the damage and is
    // marked unread. Both are reported; false then.
    bool readNotesData(const QString& path);
    // Turns each existing HTML file into a note, in path order (numbers in the names compared
    // as numbers), with the images the file shows
    // (relative names found next to it). "[[RELPATH]]" in a file becomes the file's folder with
    // a trailing "/", relative to the project folder when the file lies below it.
    void replaceNotesRelativePaths(const QStringList& paths);
    // The notes data file "<name>.cdoc" beside the project file (empty: the current project
    // file): 1 written, -1 failed (the former file stays), 0 without a project file. Without
    // notes nothing is written, so that a former file keeps its notes, and the answer is 1.
    int writeNotesFile(const QFileInfo& projectFile);
    // The notes data file at the path, written whole; false when it could not be written.
    // A file that could not be read whole stays, and the notes go beside it
    // (savedFileTarget).
    bool writeNotesData(const QString& path);
    // The file a save writes for path: path itself, or, when the file there could not be read
    // whole, the name beside it (model::unreadFileTarget), which the end of the save names with
    // it (tellWrittenBeside): the damaged file stays as it is and nothing the project holds now
    // is lost.
    QString savedFileTarget(const QString& path);
    // Marks a side file that the opening could not read whole as unread (model::markUnreadFile),
    // with an error line naming it once: it stays as it is, and the saves write beside it.
    void keepDamagedFile(const QString& path);
    // The file the opening reads for a side file (model::fileToRead): the file, or the copy an
    // earlier save wrote beside it while the file stays damaged, with an error line naming both.
    // Chosen once for each side file (chooseSideFilesToRead); later calls give the same file.
    QString sideFileToRead(const QString& path);
    // Chooses the file to read for each of the project's side files before any is read, so that
    // every reader reads the copy in place of a file that stays damaged and every writer writes
    // beside it (model::sideFileTarget).
    void chooseSideFilesToRead();
    // An error line for each side file that its reader could not read whole (keepDamagedFile).
    void tellDamagedSideFiles();
    // The box of the opening that names the files it could not read whole and, for side files,
    // the copy read in their place and the file the saves write to.
    void tellUnreadFiles(const QStringList& unread);
    // An error line for each file a save wrote beside a file it could not replace, naming both,
    // and, when the project file was written, the box that names them all.
    void tellWrittenBeside(bool inABox);
    // Unpacks a notes archive (".nts") into the new folder "<archive base name>.import-<time
    // stamp yyyyMMddhhmmss>.notes" of the project folder, imports the viewpoints of its
    // "viewpoints.vpxml" and adds every unpacked HTML file whose name begins with "-" as a note
    // (see replaceNotesRelativePaths). Each entry is written under the last component of its
    // path, so nothing leaves the folder; an entry named "." or ".." is left out and reported.
    // Without a project folder, or when the folder cannot be made, the box "Import Notes"
    // says so and nothing is written. A damaged archive unpacks the entries before the damage.
    void importNotes(const QString& archive);
    // --- end of notes ---

    // --- saving ---
    // The save driver: writes the project file set into the folder of the file, each step
    // reported in the save report (and in the saving dialog when there is one) with "OK",
    // "Up to date" or "ERRORS". An empty file asks for one; nothing happens while a save, an
    // opening or an export runs (reported). The files are staged and take their places
    // together at the end, so that a save cut off anywhere leaves the last save; a project data
    // file that could not be written takes the whole save back. Beside a staging name that
    // the journal refuses (a link, another user's folder) nothing is written and the refusal
    // is reported. True when every file was written.
    bool saveProjectWait(int msecs, bool emitSavedAgain, bool showDialog, const QString& file);
    // A property database in the current project folder moves beside the target as
    // "<name>.db"; an existing file there is replaced only by a complete copy. Status 1 moved,
    // 0 nothing to move, -1 the copy or the reopening failed (reported).
    int saveProjectDatabase(const QFileInfo& target);
    // The steps of the last save, one line each with its mark, and its final line.
    const QStringList& getSaveReport() const { return m_saveReport; }
    // Whether the last save that saveProjectWait started wrote every file; false before any.
    bool lastSaveSucceeded() const { return m_lastSaveSucceeded; }
    // The save report's operations, mirrored into the saving dialog when there is one.
    void addSavingLine(const QString& text);
    void appendSavingText(const QString& text);
    void reportSavingOk();
    void reportSavingUpToDate();
    void reportSavingErrors();
    void appendSavingBreak();
    // -1 errors, 1 OK, 2 up to date; any other code marks nothing.
    void reportSavingResult(int code);
    void setSavingPrefix(const QString& text);
    void setSavingStatus(const QString& text);
    // --- end of saving ---

    // --- save completion ---
    // The web forms of the project: its configuration is written at every save and read on
    // opening; closing forgets the project's bookmarks.
    WebFormsManager& getWebFormsManager() { return m_webFormsManager; }
    // The project's scripts: read on opening, written at every save, emptied by closing.
    ScriptingModel& getScriptingModel() { return m_scriptingModel; }
    // The device sensors that web forms see; none unless the main window reads sensors. Not
    // owned: the main window keeps it until the program ends.
    void setSensor(basic::VelmarSensor* sensor) { m_sensor = sensor; }
    basic::VelmarSensor* getSensor() const { return m_sensor; }
    // Writes the regions of every alignment of the geometry project, also of those without
    // regions, whole into the file: code 1, or -1 with the reason (the former file stays). The
    // progress is not used.
    void writeAlignmentRegions(
        const QString& path, basic::ErrorCode& result, basic::IProgress* progress);
    // Adds the regions of the file to the alignments of the geometry project; regions of an
    // alignment the project lacks are reported to the progress (may be null) and dropped. Code
    // 1, -1 the file does not open, -2 it is no well-formed XML (then nothing changes).
    void readAlignmentRegions(
        const QString& path, basic::ErrorCode& result, basic::IProgress* progress);
    // Stores a closing comment (HTML) as a message file of the project's messages folder, with
    // its valid-till date when the date is valid; an empty comment stores nothing. A comment
    // saved in the same minute as an earlier one gets a free name. False when it could not be
    // stored.
    bool saveMessage(const QString& html, const QDate& date);
    // --- end of save completion ---
    // --- removal ---
    // The document list hands over a document it dropped: see removeModelOrDatabase.
    void deleteDocument(domainBim::Document* document) override;
    // Takes out what the document stands for and deletes the document: a building-information
    // file or the property database is closed, a loaded model leaves its domain project. Each
    // removal is reported and recorded in the project's change records.
    void removeModelOrDatabase(domainBim::Document* document);
    // The objects leave the viewpoints' element sets, then the projects.
    void removeObjects(const QList<model::Element*>& objects, QSet<model::Element*>& removed,
        QHash<QString, QSet<model::IProperty*>>& taken, basic::IProgress* progress) override;
    using BimProject::deleteElements;
    // A listed container takes every element below it along, each once.
    void deleteElements(QList<model::Element*>& elements, basic::IProgress* progress) override;
    // Deletes the geometry project's selection sets of the name (case-sensitive) with
    // everything below them; none of the name changes nothing.
    void removeSelectionSets(const QString& name);
    // --- end of removal ---
    // --- save as ---
    // The folder the save-as dialog started in last; kept for the whole run.
    static const QString& getLastSaveAsFolder();
    // --- end of save as ---
    // --- download ---
    // Fetches a packed project from an http or https address into the folder and opens it
    // once the transfer has ended. The file is written whole under the last non-empty part of
    // the address's path, reduced to a plain name; a failed or cancelled download leaves the
    // folder as it was. Lines go to the progress (none: no lines); a sink that is destroyed
    // meanwhile is dropped. A download started while another runs replaces it.
    void downloadProject(const QUrl& url, const QString& folder, basic::IProgress* progress,
        bool checkSources, bool askToSave);
    // The local name of the file at the address: its last part, decoded; empty when the address
    // names no file or the name holds a separator or "..".
    static QString downloadFileName(const QUrl& url);
    // --- end of download ---
    // --- packed archive ---
    PackProjectBookmarkModel* getPackBookmarkModel() const { return m_packBookmarks.get(); }
    // The version text of the project data file that unpacking the archive would open; empty
    // when the archive cannot be read or holds none.
    static QString readArchiveProjectVersion(const QString& archive);
    // Shows the extraction dialog for the archive (one dialog for the program's run); true when
    // it was accepted, which it is only after an extraction unpacked and opened the project.
    bool runExtractDialog(const QString& archive);
    // The pack bookmarks of the opened project, from its session and global folders.
    void readPackBookmarks();
    // The save step of the pack bookmarks: 1 written, 2 up to date, -1 a file not written.
    int writePackBookmarks();
    // --- end of packed archive ---
    // --- model and schedule save steps ---
    // Every geometry model gets its stored file name in the folder by the storage format
    // ("geodb" while it is kept in the open server database); models whose names would clash
    // with each other or with a file of another project (model::isFreeModelFile) get free ones,
    // and a model whose name changed is marked changed.
    void assignModelFileNames(const QString& folder);
    // Every schedule gets "<base>.tsxml" ("tsdb" while kept in the open server database) from
    // its stored or else its source file name; names that clash with each other or with a file
    // of another project, the schedule's or its relations', get free ones, and a schedule
    // whose name changed is marked changed, so that its file is written under the new name.
    void assignScheduleFileNames(const QString& folder);
    // Bills of quantities without a stored name get "<short hash>.modBOQ.xml", numbered when
    // that name is taken.
    void assignBoqFileNames();
    // Writes a changed geometry model into the folder, its container transformations undone
    // for the time of the write; status 1 written, 2 up to date, -1 failed (the model stays
    // changed), 0 without a model or folder.
    int writeGeometryModelStep(domainGeometry3D::Model* model, const QString& folder, int index);
    // The object-to-object links of the geometry domain (".objMap.xml"), written whole, and
    // handed to the open server database; status 1 or -1.
    int writeObjectRelationsFile(const QString& fileName);
    // A changed schedule into its stored file in the folder, written whole; status 1 written,
    // 2 up to date, -1 failed (the schedule stays changed), 0 without a schedule or folder.
    int writeScheduleFile(domainActivities::TaskModel* schedule, const QString& folder);
    // The schedule's task-object links ("<base>.tsmap"), at every save; status 1 or -1, 0
    // without a schedule or folder.
    int writeScheduleRelations(domainActivities::TaskModel* schedule, const QString& folder);
    // The open building-information-system model, when changed; its messages carry "(BIS) ".
    void saveBisModel();
    // --- end of model and schedule save steps ---
    // --- save report and sibling files ---
    // A report line whose text before a trailing "..." is highlighted; the dots and what
    // follows them are not.
    void appendSavingNote(const QString& text);
    // The display name of a domain bit; "Unknown or multiple" for any other value.
    static QString domainDisplayName(int domainBit);
    // The domain's project files, then its property programs when the files were written: the
    // files' status, or the programs' when that is below 1; 0 without a domain.
    int writeDomainProject(
        domainBim::DomainBase* domain, const QString& folder, basic::IProgress* progress);
    // The documents domain and its configuration into the folder of the project file, outside
    // a save: the domain's status (see writeDomainProject); 0 when the project has no file.
    int saveDocumentsConfig();
    // The colour-scheme file when the colour schemes changed: 1 written, 2 up to date (the file
    // stays as it is), -1 failed (the schemes stay changed).
    int writeColorSchemesFile(const QString& path);
    // The top views in order; emptied on close.
    const std::vector<std::unique_ptr<TopView>>& getTopViews() const { return m_topViews; }
    void clearTopViews();
    // The top-view file is written only when this is set.
    bool isTopViewsChanged() const { return m_topViewsChanged; }
    void setTopViewsChanged(bool changed) { m_topViewsChanged = changed; }
    // The "tv" elements of a top-view file, up to the end of "tvlist" or of the document; the
    // number of lines left out because a coordinate lies beyond any real site.
    int readTopViews(QXmlStreamReader& reader);
    // One "tv" element, the reader standing on its start; a top view cut off by the end of
    // the document is dropped. A line with a coordinate beyond any real site is left out and
    // counted in beyondSite; a text that is no number gives 0.
    void readTopView(QXmlStreamReader& reader, int& beyondSite);
    void writeTopViewElements(QXmlStreamWriter& writer) const;
    static void writeTopViewElement(const TopView& topView, QXmlStreamWriter& writer);
    // The top-view file ("tvlist") when the top views changed: 1 written, 2 unchanged, -1
    // failed (the top views stay changed).
    int writeTopViewsFile(const QString& path);
    // The locked objects of the geometry project and the colour-locked switch from the
    // locked-objects file; nothing without the file, nothing from a damaged one.
    void readLockedObjects(const QString& fileName);
    // The locked objects in the given order with the colour-locked switch: 1 written, -1 the
    // file could not be written (the old one stays).
    int writeLockedObjectsFile(const QString& path, const QList<model::Element*>& objects);
    // The attribute checks of the project from, and into, the attribute-check file; a damaged
    // file changes nothing and is reported.
    bool readAttributeChecks(const QString& path);
    bool writeAttributeChecks(const QString& path);
    // The geometry project's location from the location file; a file that does not read leaves
    // the location as it was, is reported and counts as unread (model::markUnreadFile), so
    // that no save replaces it.
    void readLocation(const QString& path);
    // The geometry project's location with the box of the view's scene: 1 written, -1 failed.
    int writeProjectLocation(const QString& path);
    // The markers of a coordinate transformation in progress, shown in the view; the navigator
    // owns them.
    void addCoordsTransformationMarker(xqtgl::xQGLPainter* painter);
    const QList<QPointer<xqtgl::xQGLPainter>>& getCoordsTransformationMarkers() const
    {
        return m_coordsTransformationMarkers;
    }
    // The transformation schema in preparation; the navigator owns it.
    void setPendingCoordSchema(std::unique_ptr<domainGeometry3D::CoordTransformationSchema> schema);
    domainGeometry3D::CoordTransformationSchema* getPendingCoordSchema() const
    {
        return m_pendingCoordSchema.get();
    }
    // The markers leave the view, the geometry project's schema is reset and the pending schema
    // goes.
    void endCoordsTransformation();
    // endCoordsTransformation, then the view repaints at once.
    void prepareSceneForSaving();
    // --- end of save report and sibling files ---
    // --- new project ---
    // The program's own default model, the material colour scheme that new projects load.
    static const QString& builtInDefaultModel();
    // Reads the model file as the geometry project's default model, named
    // "Default Model [<file name>]"; -1 when the file does not exist.
    void importDefaultModel(basic::ErrorCode& result, const QString& fileName);
    // Copies the files and folders beside the template into the folder; files named after the
    // template take the new name. Existing files are never replaced; links to folders are
    // copied as links.
    void copyTemplateProject(
        const QString& templatePath, const QString& folder, const QString& name);
    // Copies the source folder with everything below it into the target folder; a link to a
    // folder is copied as the same link, not followed. The folder `skipped` (the new project's
    // own folder when it lies inside the template) is left out, so the copy never copies
    // itself.
    void copyFolder(
        const QString& source, const QString& target, const QString& skipped = QString());
    // --- end of new project ---
    // --- pins ---
    // The templates that pins and boxes are copied from: the element "Pin.dwg::zrPin" of the
    // pin model and "Quader.dwg::Pin" of the box model. Null until loaded; owned.
    domainGeometry3D::Model* getPinModel() const { return m_pinModel.get(); }
    domainGeometry3D::Model* getBoxModel() const { return m_boxModel.get(); }
    // Reads both templates from the program's resources; a template whose resource is missing
    // or does not read keeps the model it had.
    void loadPinModels();
    // A new pin (options type 0) or box (type 1) named "Pin" in the parent container: the
    // template scaled by the options' scale, stood on the target surface at the point (the
    // template's z along the surface normal there, (0, 0, 1) where none is found) and moved
    // there, drawn in the model's material "MaterialPin" and linked both ways with the target.
    // The normal is that of the target's triangle near the point that faces the 3D view's eye
    // most. Neither registered in the model nor given properties. Null without target, model
    // or 3D view, for any other type and when the template is missing or no surface.
    domainGeometry3D::Surface* createPinElement(const geometry3D::Point& point,
        domainGeometry3D::Surface* target, domainGeometry3D::GeometricContainer* parent,
        domainGeometry3D::Model* model, const CreateObjectOptions& options);
    // A pin on the one selected surface of the geometry project, registered in the parent
    // container's model with its properties ("zriComponentType" "Pin", "zrSetCreated", "PinX",
    // "PinY", "PinZ"). Code 1 and the pin; otherwise null with -1 "More than one element
    // selected!", -2 "No element selected!", -3 "Selected element is not a geometric Surface!"
    // or -4 "Failed to create Pin object!".
    domainGeometry3D::Surface* createPinOnSelection(basic::ErrorCode& result,
        domainGeometry3D::GeometricContainer* parent, const geometry3D::Point& point,
        const CreateObjectOptions& options);
    // A pin on the one selected element in every geometric container of the nodes, in order,
    // each registered and given its properties as createPinOnSelection does, its identifier
    // recorded among the created objects and appended to `created`. Answers how many were
    // made; status -1 more than one element selected, -2 none (nothing made), else 1, also
    // when nothing could be made.
    int createPins(const QList<model::IContainerObject*>& nodes, const geometry3D::Point& point,
        const CreateObjectOptions& options, QList<model::Element*>& created, int& status);
    // The identifiers of the objects that createPins made, in order.
    const QStringList& getCreatedObjectIds() const { return m_createdObjectIds; }
    void clearCreatedObjectIds() { m_createdObjectIds.clear(); }
    // --- end of pins ---
    // --- view overlays ---
    // The overlay painters of the 3D view, each made on demand, owned by the navigator and
    // drawn after the scene. Adding one that exists, or removing one that does not, changes
    // nothing; without a 3D view none is made. The tooltip painters announce every change
    // with their visibility signal; the dimensions painter announces nothing.
    void setObjectInfoTooltipVisible(bool visible);
    void removeObjectInfoTooltipPainter();
    // The name of the geometry project's active tooltip template while the object-info
    // tooltips are shown; empty otherwise.
    QString getActiveTooltipName() const;
    void setDocumentsTooltipVisible(bool visible);
    void removeDocumentsTooltipPainter();
    bool isDocumentsTooltipVisible() const;
    void setResourcesTooltipVisible(bool visible);
    void removeResourcesTooltipPainter();
    bool isResourcesTooltipVisible() const;
    // The dimensions of the selection: the axis-aligned box's and/or the oriented box's. The
    // flags of an existing painter stay; another combination needs removing it first.
    void setDimensionsVisible(bool showAABB, bool showOOBB);
    void removeDimensionsPainter();
    // Closing the project removes all of them.
    void removeOverlayPainters();
    // The origin marker: the container "RC1" directly below the default model's root, placed
    // and turned by its stored transformation. Each step does nothing before the default model
    // with the marker is loaded. Turning (about z, radians) uses the marker's place as the
    // centre; moving keeps the centre where the last turn put it; nothing is applied when the
    // value holds already.
    void rotateOriginMarker(double radians);
    void moveOriginMarker(const geometry3D::Point& point);
    // Shows or hides the marker's elements, also those whose visibility is fixed in the scene.
    void showOriginMarker(bool show);
    // --- end of view overlays ---

signals:
    void signalCloseSplashScreen();
    void projectLogMessagesChanged();
    void objectInfoTooltipVisibilityChanged();
    void docTooltipVisibilityChanged();
    void resTooltipVisibilityChanged();
    void documentRemoved(domainBim::Document* document);

public slots:
    // Asks for a web-form module archive (".zip") and unpacks it into the folder
    // "velmar.modules" of the project folder; does nothing while the project has no folder. The
    // next choice starts in the folder of the archive last unpacked, at first in the
    // configured default project folder or, without one, the documents folder.
    void importWebFormModule();

    // --- export ---
    // The exports of one document's geometry model, or of a list of models as one project
    // file, into a file written whole: an aborted or failed export leaves no partial file and
    // an existing file as it was. A document without a geometry model exports nothing and
    // shows nothing. Progress and outcome show in the export dialog, shared by nested exports;
    // the document exports stamp the model's metadata ("VELMAR QUON" as the creating program,
    // the zr2 export also its source format "zr2").
    void exportDocumentToZri(domainBim::Document* document, const QString& path,
        const datamodelZri::ExportOptions& options);
    void exportDocumentToZr2(domainBim::Document* document, const QString& path,
        const datamodelZr2::ExportOptions& options);
    // The model's property values as a CSV property list.
    void exportDocumentToCsv(domainBim::Document* document, const QString& path,
        const datamodelZri::ExportOptions& options);
    // The binary form zrb; the outcome in a message box "Export ZRB".
    void exportDocumentToZrb(domainBim::Document* document, const QString& path);
    void exportProjectToZri(const QString& path, const QList<domainGeometry3D::Model*>& models,
        const datamodelZri::ExportOptions& options);
    void exportProjectToZr2(const QString& path, const QList<domainGeometry3D::Model*>& models,
        const datamodelZr2::ExportOptions& options);
    // The exports of the formats whose writers the program connects, each through the exporter
    // registered under "obj", "skp" or "ifc"; they behave as the exports to a format below.
    // The exporter is handed the options.
    void exportDocumentToObj(domainBim::Document* document, const QString& path,
        const domainBim::ExportOptions& options);
    // Without an abort button.
    void exportDocumentToSkp(domainBim::Document* document, const QString& path,
        const domainBim::ExportOptions& options);
    void exportDocumentToIfc(domainBim::Document* document, const QString& path,
        const domainBim::ExportOptions& options);
    void exportProjectToObj(const QString& path, const QList<domainGeometry3D::Model*>& models,
        const domainBim::ExportOptions& options);
    void exportProjectToSkp(const QString& path, const QList<domainGeometry3D::Model*>& models,
        const domainBim::ExportOptions& options);
    void exportProjectToIfc(const QString& path, const QList<domainGeometry3D::Model*>& models,
        const domainBim::ExportOptions& options);
    // The exports through the registered exporter of the format ("obj", "skp", "ifc", ...);
    // without one the box "Export Error" names the format and nothing is written.
    void exportDocumentToFormat(const QString& format, domainBim::Document* document,
        const QString& path, const domainBim::ExportOptions& options);
    void exportProjectToFormat(const QString& format, const QString& path,
        const QList<domainGeometry3D::Model*>& models, const domainBim::ExportOptions& options);
    // The property values of the document's geometry model's objects into the project's
    // property database, one property type after the other (in key text order) and all in one
    // transaction: each type under its database name and datatype, its values looked up in the
    // options' providers in list order (the first provider with a value wins), formulas of the
    // model's or the project's own values replaced by their results when the options ask for
    // it. A document without a geometry model does nothing and leaves the result as it was.
    // Result -1 and the box "Export to Database" without an open database; otherwise the code
    // of the last value write (0 when nothing was written), the first failing create or write
    // (the export goes on past it and reports it in the dialog), or -2 when the user aborted.
    // What was written before an abort or a failure is committed.
    void exportDocumentToDb(
        domainBim::Document* document, const datamodelZri::ExportOptions& options, int& result);
    // --- end of export ---

    // --- saving ---
    void saveProject();
    void saveProjectNoDialog();
    void saveProjectWait(int msecs, bool emitSavedAgain, bool showDialog);
    // Asks for a project file and saves into it.
    virtual void saveProjectAs();
    // --- end of saving ---
    // --- model and schedule save steps ---
    // The model in the binary format (compressed at the configured level), written whole;
    // false with an error line when it could not be written.
    bool writeModelToZr(domainGeometry3D::Model* model, const QString& path,
        domainBim::ApplicationConfig::StorageFormat format);
    // The model in the XML format, written whole; status 1, or -1 with an error line.
    void writeModelToZrixml(domainGeometry3D::Model* model, const QString& path, int& status);
    // The server database's write of the model; it stores none, so always a failure.
    model::ePersistenceStatus saveGeometryModelToDB(
        basic::ErrorCode& result, domainGeometry3D::Model* model);
    // --- end of model and schedule save steps ---
    QStringList packedFiles() const { return m_packedFiles; }
    // --- packed archive ---
    // Packs the project's files into the archive: the checked files of the pack bookmark of
    // that name, else the default pack list. An archive name without folder lies beside the
    // project folder.
    void compressProject(basic::ErrorCode& result, QString archive, QString bookmarkName);
    // Unpacks the archive below the folder and opens the project data file found in it, without
    // the warning about older versions; answers the archive's members (its base folder, then
    // every entry as stored), empty when nothing was unpacked.
    QStringList uncompressAndOpen(QString archive, QString folder, basic::IProgress* progress,
        model::OpenProjectOptions options);
    // The outcome of the last unpacking and opening: the unpacking's failure, or the opening's.
    const basic::ErrorCode& getLastArchiveResult() const { return m_lastArchiveResult; }
    // --- end of packed archive ---
    // --- opening ---
    // Asks for a project file and opens it.
    void openProject();
    // Opens the file; a failure other than a cancel shows the error box and leaves no project
    // open.
    void openProjectWithCheck(const QString& fileName);
    // --- end of opening ---
    // --- save as ---
    // Saves the whole project under the new file, every model written anew, and carries the
    // project's sibling folders along; files already in the target folder stay as they are.
    // The status becomes 1 when the save wrote every file and -1 when it did not (the save
    // report tells why); a refused name leaves it unchanged. A project file that exists already
    // (other than the project's own) is replaced only when replaceExisting says so: otherwise
    // nothing is written, the status becomes -2 and refusal (when given) says why.
    void saveProjectAs(const QString& fileName, int& status, bool replaceExisting = false,
        QString* refusal = nullptr);
    // Whether fileName names a project file that exists and is not the open project's own.
    bool isOtherExistingProject(const QString& fileName) const;
    // Reads the clash run results that still wait in the project's result files.
    void readUnreadClashResults();
    // --- end of save as ---
    // --- new project ---
    // Starts a new project from the built-in default model, in memory or in its own folder,
    // optionally from a template project.
    void newProject(const velmarCore::NewProjectOptions& options);
    // --- end of new project ---
    // --- database connection ---
    // Connects to the server database that the project data file names (the property
    // database or the project server database), asking for a login where the database allows
    // one; 1 connected, 0 not (also for a file database). Passwords are used for the login only.
    int openRdbmsConnectionGui(const QString& fileName, const db::ConnectionData& connection,
        const model::OpenProjectOptions& options);
    // --- end of database connection ---
    // --- download ---
    // Shows the window in which the user enters the address and the folder of a download.
    void openProjectFromUrl();
    // --- end of download ---
    // --- closing ---
    // Empties the project without deleting it; false when the user cancelled in the save
    // prompt, and while a save runs (reported: the save would otherwise write the emptied
    // project). The server database stays connected when keepServerDatabase is set.
    bool closeProject(bool ask, bool keepServerDatabase);
    bool closeProject(bool ask) { return closeProject(ask, false); }
    // --- end of closing ---
    // Every element gets its original material back, except the locked ones.
    void __resetMaterials();
    // The current picture of the 3D view on one page, its aspect kept, with a light frame.
    void printView(QPrinter* printer);

private slots:
    void updateTick();
    // --- view overlays ---
    // The marker turns with the project location's rotation.
    void onLocationChanged();
    // The marker follows the view's north-arrow switch and position.
    void onGlWidgetOptionsChanged(xqtgl::xQGLWidgetOptions* options);
    // --- end of view overlays ---
    // --- save report and sibling files ---
    // A reset schema (none) outside endCoordsTransformation takes the markers and the pending
    // schema away, without touching the project's schema or repainting.
    void coordsTransformationApplied(domainGeometry3D::CoordTransformationSchema* schema);
    // --- end of save report and sibling files ---
    // Colour schemes whose legend counts visible elements count again.
    void visibilityChanged();
    void slotProjectInfoChanged(domainBim::NavigatorProjectInfo* info);
    // --- download ---
    void replyFinished(QNetworkReply* reply);
    void slotReadyRead();
    void slotDownloadProgress(qint64 received, qint64 total);
    void slotError(QNetworkReply::NetworkError code);
    void slotSslErrors(const QList<QSslError>& errors);
    void slotAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void slotProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    // --- end of download ---

private:
    // --- viewpoints ---
    // The save step of the viewpoint file, only with a 3D view: written when the list
    // changed, else up to date. False when it could not be written.
    bool saveViewpointsStep(const QString& folder, const QString& name);
    // Owned; the 3D view uses it as its viewpoint list.
    std::unique_ptr<ViewPointModel> m_viewPointModel;
    // --- end of viewpoints ---
    // --- notes ---
    // The save step of the notes data file; false when it could not be written.
    bool writeNotesStep(const QFileInfo& projectFile);
    std::unique_ptr<CommentDocumentsModel> m_commentDocumentsModel
        = std::make_unique<CommentDocumentsModel>();
    // --- end of notes ---
    // --- saving ---
    // The save-as file dialog, started in the last save-as folder; empty when cancelled.
    QString askSaveAsFile();
    // The geometry block: selection sets, scripts, relations and the geometry configuration.
    // A failure sets failed; the block's mark reads "ERRORS" when failed is set, also by an
    // earlier step.
    void writeGeometryProjectSteps(const QString& folder, bool& failed);
    // The saving dialog's progress, or none.
    basic::IProgress* savingProgress() const;
    // Above 0 OK, below 0 errors, 0 leaves the line open.
    void reportSavingCode(int code);
    void appendReport(const QString& text);
    // The mark is appended without the dialog's prefix unless withPrefix is set.
    void appendSaveMark(const QString& text, const QString& color, bool withPrefix = false);
    // The default model file; status 1 written, -1 failed.
    int writeDefaultModelFile(const QString& folder, const QString& fileName);
    QStringList m_saveReport;
    // The damaged side files named to the user since the opening began (keepDamagedFile).
    QSet<QString> m_damagedTold;
    bool m_lastSaveSucceeded = false;
    // --- end of saving ---
    // --- save completion ---
    // The save steps of the sibling files; each marks its report line by the writer's result
    // and answers true when its file was written.
    bool writeWireModeSchemasStep(const QString& projectBase);
    bool writeScriptFiles(const QString& folder);
    bool writeCloudStep(const QString& folder);
    bool writeSessionDataStep(const QString& projectFile);
    bool writeCalculationConfigStep(const QString& projectFile);
    bool writeCuttingLinesStep(const QString& projectBase);
    // The quick-info templates, HTML template and rules into "<base>.templates"; a project
    // that has none of them and no such folder gets none.
    bool writeQuickInfoTemplatesStep(const QString& projectBase);
    // The objects listed for the Object Info templates, "<project>.tip.xml"; a project
    // without lists and without such a file writes none.
    bool writeObjectInfoListsStep(const QString& projectBase);
    bool writeAlignmentRegionsStep(const QString& projectBase);
    bool writePropertyTypeBookmarksStep(const QString& projectFile);
    bool writeWebFormsConfigStep(const QString& projectFile);
    // The files of the customer provider (when it keeps any with the project).
    bool writeCustomerFilesStep(const QString& projectFile);
    // Marks the report line OK or ERRORS; answers written.
    bool reportSavingWritten(bool written);
    // The opening's regions step; a missing file is a warning only for projects of versions
    // above "2.2". Always true: the opening goes on.
    bool readAlignmentRegionsStep(const QString& directory, QStringList& warnings);
    // The opening's 4D calculation settings and web forms configuration of the project file's
    // global folder; a missing or damaged file changes nothing.
    void readCalculationConfig(const QString& projectFile);
    void readWebFormsConfig(const QString& projectFile);
    // The opening's scripts of the project's scripts folder.
    void readScriptFiles();
    WebFormsManager m_webFormsManager;
    ScriptingModel m_scriptingModel {this};
    // Registered with every domain project from construction to destruction.
    ProjectObserver m_projectObserver {*this};
    ILeaveProjectQuestion* m_leaveQuestion = nullptr;
    // The error lines of the running addDocuments.
    ErrorLines m_addErrors {*this};
    basic::VelmarSensor* m_sensor = nullptr;
    // --- end of save completion ---
    // --- model and schedule save steps ---
    // The geometry models that have files of their own: all but the default model.
    QList<domainGeometry3D::Model*> geometryModelsToSave() const;
    bool isServerDatabaseOpen() const;
    // Whether the model stays in the server database; one kept there while the database is
    // closed loses its record and is stored as a file from now on.
    bool keepsServerStorage(model::MetaData& metaData) const;
    // The save's transaction of the open server database: begun after the default model,
    // finished after the domains; a failure sets the flag.
    void writeServerProjectStart(bool& failed);
    void writeServerProjectFinish(bool& failed);
    // The domain's property programs into the folder; false (marked ERRORS) when they could
    // not be written.
    bool writePropertyScriptsLine(domainBim::DataProviderBase* provider, const QString& folder);
    // The lines "Writing Scripts" of the geometry domain and "Writing Relations" with the
    // ".objMap.xml" file, in the geometry block; -1 when either failed, else the status of the
    // relations.
    int writeObjectRelationsStep(const QString& folder);
    // The schedules with their links, the activities project, scripts, server relations and
    // configuration, then the BIS model.
    void writeScheduleSteps(const QString& folder, bool& failed);
    // The global project properties (".prjProp.xml"), the visualisation styles (".vis.xml"),
    // the task restrictions (".restr.xml") and the calendars (".cal.xml").
    void writeScheduleProjectFiles(const QString& folder, bool& failed);
    // OK when the file was written, else ERRORS and the flag.
    void reportTableFile(bool written, bool& failed);
    // --- end of model and schedule save steps ---
    void armTick();
    // --- removal ---
    void reportRemoved(const QString& message, const QString& record);
    void removeObjectsFromViewpoints(const QList<model::Element*>& objects);
    // --- end of removal ---
    // --- save as ---
    // With the own model format, a model whose source has the new file's base name would
    // share its files: the user is warned and the name refused.
    bool isSaveAsNameRefused(const QString& fileName);
    // Every model, the colour schemes and the viewpoints count as changed.
    void markEverythingChanged();
    // The file names of the models in the project folder that are not named after the project.
    QStringList modelFileNames() const;
    // The save step of a save-as: the sibling folders and files of the former project location
    // that the save does not write; answers true when nothing failed (also without a save-as).
    bool copySaveAsItems(const QString& folder, const QString& name);
    // The former folder and name of the project while a save-as runs.
    QString m_saveAsSource;
    // --- end of save as ---
    // --- download ---
    struct DownloadState;
    struct DownloadStateDeleter
    {
        void operator()(DownloadState* state) const;
    };
    DownloadState& downloadState();
    void connectDownloadManager();
    // The running request ends without a word and its file is dropped.
    void dropDownloadReply();
    // The error goes to the download's progress, which is dropped; the download has failed.
    void failDownload(const QString& text);
    // The server sent the request to another page: the user may log in there, and the
    // download starts again when that left a session cookie.
    void loginAfterRedirect(const QUrl& requested, const QUrl& target);
    // Writes the received file whole and opens it.
    void finishDownload();
    std::unique_ptr<DownloadState, DownloadStateDeleter> m_download;
    // --- end of download ---
    // --- save report and sibling files ---
    // The save steps of the sibling files and domain groups, each with its report line; false
    // when one failed.
    bool writeLockedObjectsStep(const QString& base);
    bool writeDomainProjectSteps(const QString& folder);
    // The domain's project files, then its configuration on a line of its own; answers the
    // domain's status and sets failed when either write failed.
    int writeDomainWithConfig(domainBim::DomainBase* domain,
        domainBim::PersistenceDomainConfig::Domain config, const QString& configLine,
        const QString& folder, bool& failed);
    // The types, process components, bill of quantities, model check and clash detection.
    bool writeDomainGroupSteps(const QString& folder);
    bool writeResourcesSteps(const QString& folder);
    struct DomainGroupStep;
    bool writeDomainGroup(const DomainGroupStep& group, const QString& folder);
    bool writeProjectLocationStep(const QString& base);
    // The top-view file of the opening; a missing or damaged file is a warning and adds
    // nothing.
    void readTopViewsFile(const QString& directory, QStringList& warnings);
    // Removes and deletes the markers and deletes the pending schema.
    void discardCoordsTransformationMarkers();
    std::vector<std::unique_ptr<TopView>> m_topViews;
    bool m_topViewsChanged = false;
    // Children of the navigator; a view that deletes one when it goes leaves a null entry.
    QList<QPointer<xqtgl::xQGLPainter>> m_coordsTransformationMarkers;
    std::unique_ptr<domainGeometry3D::CoordTransformationSchema> m_pendingCoordSchema;
    int m_coordsTransformationGuard = 0;
    domainBim::PersistenceDomainFiles m_domainFiles;
    // --- end of save report and sibling files ---
    // --- opening ---
    // 1, or the refusal of a version that cannot be read (-11) or whose prompt was cancelled (-2).
    basic::ErrorCode checkOpeningVersion(const QString& fileName, const QString& versionText,
        const model::OpenProjectOptions& options);
    // Asks whether to open on with model files missing; false after Abort.
    bool confirmMissingModelFiles(const QStringList& missing);
    // The stored default model of the project folder, when there is one, else the built-in one;
    // false when the stored one does not read or lies outside the folder.
    bool loadDefaultModel(const QString& projectDirectory, domainBim::Document& document);
    // The options a model file of the project folder is read with. The file holds the model as
    // the project had it: the choices of its import (offset, scale, rotation, namespace) are
    // in it already and are not applied once more.
    static domainBim::ImportOptions storedModelOptions(const domainBim::Document& document);
    // The domain's property programs; a warning when a program file of the project does not
    // read, a damaged one kept as it is.
    void readDomainPrograms(domainBim::DataProviderBase& provider, int domainBit,
        const QString& directory, QStringList& warnings);
    // The sibling files of the project, domain by domain; 1, or the failure that stopped.
    basic::ErrorCode readSiblingFiles(const QString& directory, QStringList& warnings);
    // The colour schemes of the geometry project; a missing or damaged file is a warning.
    void readColorSchemes(const QString& directory, QStringList& warnings);
    // Each domain's configuration files; a failure is reported and the next domain follows.
    void readDomainConfigs(const QString& directory);
    QString m_lastProjectDirectory;
    // --- end of opening ---
    // --- packed archive ---
    // The opening of an archive: 1 when it was unpacked and its project opened, -2 when the
    // user cancelled, -8 otherwise.
    basic::ErrorCode openArchive(const QString& archive);
    struct ExtractDialogDeleter
    {
        void operator()(velmarCoreGui::ExtractProjectDialog* dialog) const;
    };
    std::unique_ptr<velmarCoreGui::ExtractProjectDialog, ExtractDialogDeleter> m_extractDialog;
    std::unique_ptr<PackProjectBookmarkModel> m_packBookmarks
        = std::make_unique<PackProjectBookmarkModel>(this);
    // The outcome of the last unpacking and opening of an archive.
    basic::ErrorCode m_lastArchiveResult;
    // --- end of packed archive ---
    // --- opening steps ---
    // The project's sibling file or folder of the suffix.
    QString siblingFile(const QString& suffix) const;
    // Whether the project being opened was saved by a version before 1.5.
    bool isLegacyProject() const;
    // The cutting lines; a missing or damaged file is a warning.
    void readCuttingLines(QStringList& warnings);
    // The geometry and schedule property program files, when they exist.
    void readPropertyProgramFiles();
    // The visualisation, restriction and calendar files (and the link rules that projects
    // before version 1.5 kept with the styles); a damaged file is a warning.
    void readScheduleFiles(QStringList& warnings);
    // The object-activity mappings of each schedule; a changed mapping file beside an imported
    // schedule source may be imported in place of the project's own.
    void readObjectActivityMappings();
    // The object mapping and the wire-mode schemas, each when its file exists.
    void readObjectMappingAndSchemas();
    // Whether a model of the document list could not be read (its entry is kept without it).
    bool hasUnreadModels();
    // Marks the link file at path unread while models whose objects it links could not be read,
    // or while the file of the schedule whose tasks it links (when given) could not be read
    // whole, so that no save writes it without their links.
    void keepLinksOfUnreadModels(const QString& path, const QString& schedule = QString());
    // The quantity take-off, when the domain exists; true.
    bool readQuantityTakeOff(const QString& directory);
    // The stored name of a model kept in an old database file becomes the first file of the
    // native formats that exists in its place.
    static void mapOfflineModelFile(const QString& directory, domainBim::Document& document);
    // Takes the lock file of the project when locking is on; false when the user chose not to
    // open a project that cannot be locked.
    bool lockOnOpening(const QString& projectFile);
    // The table model attached to the 3D view shows its rows anew.
    void resetViewTableModel();
    // The "home" bookmark of the property types, when there is one.
    void activateHomeBookmark();
    // After schedules were imported anew, their links to model objects are made again by the
    // link rules, after asking when the options say so.
    void renewScheduleLinks(const QStringList& updatedScheduleSources);
    QString m_openingVersionText;
    model::OpenProjectOptions m_openingOptions;
    // --- end of opening steps ---
    // --- document list ---
    // The document's model read from the server database; without a connection or after a
    // failed read the document alone, with an error line.
    void reloadServerModel(domainBim::Document* document, bool schedule);
    // Before the project data file is read: the kept view and clipping options start as the
    // view's (defaults without a view), the painter options as defaults. The file's settings
    // go into them, and loading the document list hands them to the view and the geometry.
    void keepViewOptions();
    // --- end of document list ---
    // --- project data file ---
    void writeDocumentListElement(QXmlStreamWriter& writer) const;
    // "createObjectOptions": the creation options of pins and boxes.
    static void writeCreateObjectOptionsElement(QXmlStreamWriter& writer);
    // The short entry of a building-information-system document: import stamp, its two
    // identifiers and its file names.
    static void writeBisDocumentElement(
        QXmlStreamWriter& writer, const domainBim::Document& document);
    // One "col" per visible column of the schedule table, its property type key as text.
    void writeActivityColumnsElement(QXmlStreamWriter& writer) const;
    bool writeProjectData(QIODevice* device, const SavingOptions& options) const;
    // Older project files: the column list the reader stands on is passed over; a column
    // bookmark list right after it is added to the project structure's bookmarks, or to the
    // selection sets' ones. True when the reader is left on the start of another element that
    // is still to be read.
    bool readVisibleColumns(QXmlStreamReader& reader);
    bool readSelectionSetColumns(QXmlStreamReader& reader);
    // The activity columns and bookmarks of older project files are read over.
    static bool skipActivityColumns(QXmlStreamReader& reader);
    static bool readColumnsAndBookmarks(QXmlStreamReader& reader, const QString& bookmarkListName,
        model::IObjectHierarchy* hierarchy);
    void sessionMessage(const QString& text);
    // --- view overlays ---
    // A painter with the view it was registered in; the view may be destroyed first.
    template <typename Painter> struct Overlay
    {
        std::unique_ptr<Painter> painter;
        QPointer<xqtgl::xQGLWidget> view;
    };
    // Registers the new painter in the current view; false (nothing made) when it exists or
    // there is no view.
    template <typename Painter, typename... Args>
    bool addOverlay(Overlay<Painter>& overlay, Args&&... args);
    // Unregisters and deletes the painter; false when there is none.
    template <typename Painter> bool removeOverlay(Overlay<Painter>& overlay);
    // The marker's container and its model; null before they exist.
    domainGeometry3D::GeometricContainer* originMarker(domainGeometry3D::Model** model) const;
    Overlay<domainGeometry3DGL::ObjectInfoTooltipPainter> m_objectInfoTooltips;
    Overlay<domainGeometry3DGL::DimensionsPainter> m_dimensions;
    Overlay<domainDocumentsGL::DocumentsTooltipPainter> m_documentTooltips;
    Overlay<domainResourcesGL::ResourcesTooltipPainter> m_resourceTooltips;
    // --- end of view overlays ---

    // --- adding files ---
    // The schedule imports through the registered importer of the format.
    domainBim::ImportOptions importSchedule(const QString& format, const QString& formatName,
        const QString& file, const domainBim::ImportOptions& options,
        domainActivities::TaskModel*& model, int& status);
    // --- end of adding files ---

    // --- export ---
    // The outermost export makes the dialog; the last one to end deletes it.
    void beginExportDialog(bool abortable);
    void endExportDialog();
    // The final lines, status and bar of the dialog, which then runs until it closes: by
    // itself after 3 s on success and abort, by the user after a failure.
    void reportExport(const basic::ErrorCode& result, const QString& successLine);
    void reportUnwritable(const QString& path);
    // "Preparing Caches ..." in the export dialog while the providers get ready for fast
    // reading; they are put back when the answer goes.
    std::unique_ptr<domainBim::ExportCachesScope> prepareExportCaches(
        const QList<model::IPropertyProvider*>& providers);
    void logExportTarget(const QString& heading, const QString& path);
    // An export through the registered exporter of the format, reported with the line.
    void exportDocumentThrough(const QString& format, domainBim::Document* document,
        const QString& path, const domainBim::ExportOptions& options, bool abortable,
        const QString& successLine);
    void exportProjectThrough(const QString& format, const QString& path,
        const QList<domainGeometry3D::Model*>& models, const domainBim::ExportOptions& options,
        const QString& successLine);
    // False, after the box "Export Error", when the format has no exporter.
    bool hasExporter(const QString& format);
    // The geometry model a document export writes; null, with the failure as the last
    // export's result, for a document that has none loaded.
    domainGeometry3D::Model* exportedModel(const domainBim::Document* document);
    // What the exporter threw becomes a failure.
    basic::ErrorCode runExporter(const QString& format,
        const QList<domainGeometry3D::Model*>& models, const QString& path,
        const domainBim::ExportOptions& options);
    // The compression level of the zr2 files from the configuration; 5 without one.
    int compressionLevel() const;
    // writeModelToZr with the writer's result: code 1 written, else its failure.
    basic::ErrorCode writeZrFile(domainGeometry3D::Model* model, const QString& path,
        domainBim::ApplicationConfig::StorageFormat format);
    domainBimGui::ExportingDialog* m_exportDialog = nullptr;
    // --- end of export ---
    RemoteData m_remoteData;
    QString m_lastUsedFolder;
    QString m_webFormModuleFolder;
    QString m_activeMaterialMapping;
    xqtgl::xQGLWidgetOptions m_viewOptions;
    domainGeometry3DGL::PainterOptions m_painterOptions;
    xqtgl::ClippingOptions m_clippingOptions;
    QStringList m_packedFiles;
    QString m_sessionId;
    int m_saveDepth = 0;
    domainBimGui::SavingProgressDialog* m_savingDialog = nullptr;
    QPointer<domainBimGui::SavingProgressDialog> m_finishedSavingDialog;
    int m_openingDepth = 0;
    int m_exportDepth = 0;
    basic::ErrorCode m_lastExportResult;
    bool m_projectLocking = false;
    bool m_colorLocked = false;
    QStringList m_messageFiles;
    QElapsedTimer m_tickClock;
    // Single-shot, re-armed at the end of each tick; a member, so that no tick reaches a
    // navigator that is being destroyed.
    QTimer m_tickTimer;
    // Made here when none existed before; the render back end and the scene graph live as long
    // as the navigator.
    CustomerProviderInstaller m_customerProviderInstaller;
    std::unique_ptr<QObject> m_customerProvider;
    std::unique_ptr<xqtgl::RenderBackend> m_ownRenderBackend;
    std::unique_ptr<domainGeometry3D::SceneGraph> m_ownSceneGraph;
    // --- pins ---
    // Registers the pin in the model and writes its properties.
    void registerPin(domainGeometry3D::Surface* pin, domainGeometry3D::Model* model,
        const geometry3D::Point& point);
    std::unique_ptr<domainGeometry3D::Model> m_pinModel;
    std::unique_ptr<domainGeometry3D::Model> m_boxModel;
    QStringList m_createdObjectIds;
    // --- end of pins ---
};

// --- removal ---
// Appends every element below the container, depth first in child order; the walk goes no
// deeper than the maximum when that is above 0.
void collectElements(
    model::IContainer* container, QList<model::Element*>& elements, int depth, int maximum);
// --- end of removal ---

// --- export ---
// The datatype a property of the object model is stored under in the property database:
// unknown, void, xs:ID and xs:IDREF as xs:string, xs:int as xs:long, xs:float as xs:double,
// every other datatype unchanged.
int databaseDataType(int dataType);
// The name a property gets in the property database: trimmed, blanks as "_", "/" as "-",
// without "$", "?" and the section sign, after the prefix.
QString databasePropertyName(const QString& name, const QString& prefix);
// --- end of export ---

} // namespace velmarCore
