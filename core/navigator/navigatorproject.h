#pragma once

#include <navigator/projectbase.h>
#include <navigator/scriptingmodel.h>
#include <navigator/webformsmanager.h>

#include <xqtglData/clippingoptions.h>
#include <xqtglData/xqglwidgetoptions.h>

#include <domainGeometry3D/painteroptions.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSet>
#include <QSslError>
#include <QStringList>
#include <QTimer>

#include <memory>

class QAuthenticator;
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
class IObjectHierarchy;
} // namespace model

namespace domainBim {
class DataProviderBase;
struct Document;
class ImportOptions;
} // namespace domainBim
namespace domainBimGui {
class SavingProgressDialog;
}
namespace domainGeometry3D {
class Model;
class SceneGraph;
} // namespace domainGeometry3D
namespace geometry3D {
class Point;
class Ray;
} // namespace geometry3D
namespace xqtgl {
class RenderBackend;
class xQGLView;
} // namespace xqtgl

namespace velmarCore {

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
    void setViewWidget(xqtgl::xQGLWidget* view) override;
    // A measuring or cutting view goes back to orbiting.
    void resetToolNavigationMode();
    void setApplicationConfig(domainBim::ApplicationConfig* config) override;

    // --- Long operations ---
    // The saving dialog appears, when asked for, only on the outermost save.
    void beginSaving(bool showDialog);
    void endSaving();
    int getSaveDepth() const { return m_saveDepth; }
    domainBimGui::SavingProgressDialog* getSavingDialog() const { return m_savingDialog; }
    // The outermost opening stops the project observation until it ends.
    void beginOpening();
    void endOpening();
    int getOpeningDepth() const { return m_openingDepth; }
    void beginExport() { ++m_exportDepth; }
    void endExport() { --m_exportDepth; }
    int getExportDepth() const { return m_exportDepth; }
    // Whether a save, an opening or an export runs (in this order of precedence); reading and
    // saving a project refuse to start unless NotBusy.
    BusyStatus busyStatus() const;
    // Projects are locked while open only when this is on; it starts off.
    bool isProjectLocking() const { return m_projectLocking; }

    // --- The project ---
    // A file name, a document, or a model in any domain.
    bool hasProjectContent() const;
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
    xqtgl::ClippingOptions& getStoredClippingOptions() { return m_clippingOptions; }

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
    // list; the documents left at the end are deleted. The version text is the one the project
    // data file recorded.
    DocumentListResult loadDocumentList(QList<domainBim::Document*>& documents,
        const QString& projectFile, const QString& versionText, model::OpenProjectOptions options);
    // Asked when a model's source file changed since its import; answers the button clicked
    // (Yes, Yes to All, No or No to All).
    virtual int askUpdateModelSources(const QString& modelName, const QString& sourceFile,
        const QDateTime& importTime, const QString& domainName);
    // The stored model file of the document ("zrixml", "zrb", "zr2"), read from the project
    // folder: the model joins the geometry project and the document the document model. False,
    // with an error line and nothing changed, when the file lies outside the folder, is missing
    // or does not read.
    bool reloadDocumentModel(const QString& projectDirectory, domainBim::Document* document);
    // The same for a stored schedule (".tsxml").
    bool reloadDocumentSchedule(const QString& projectDirectory, domainBim::Document* document);
    // A geometry model read from a file of the native formats ("zrixml", "csv", "zrb", "zr2")
    // with the options; null with the reason in the result when it does not read, and with
    // the code 0 when the suffix names none of these formats.
    domainGeometry3D::Model* importNativeGeometry(
        const QString& fileName, const domainBim::ImportOptions& options, basic::ErrorCode& result);
    // --- end of document list ---

    // --- opening ---
    // Opens a project file: checks, closes the current project, reads the project data file,
    // the default model, the document list and the sibling files. An opening that does not end
    // with result 1 after the current project was closed leaves no project open.
    basic::ErrorCode readProjectFile(
        const QString& fileName, model::OpenProjectOptions options) override;
    const QString& getLastProjectDirectory() const { return m_lastProjectDirectory; }
    // The error box of a failed opening, with the reported message and code.
    void showOpenError(const basic::ErrorCode& result);
    // --- end of opening ---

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
    // The "version" of a project data file; empty when it cannot be read.
    static QString readProjectVersion(const QString& fileName);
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

    // --- saving ---
    // The save driver: writes the project file set into the folder of the file, each step
    // reported in the save report (and in the saving dialog when there is one) with "OK",
    // "Up to date" or "ERRORS". An empty file asks for one; nothing happens while a save, an
    // opening or an export runs. True when every file was written.
    bool saveProjectWait(int msecs, bool emitSavedAgain, bool showDialog, const QString& file);
    // Every geometry model gets its stored file name by the storage format; models whose
    // names would clash get free ones.
    void assignModelFileNames();
    // Bills of quantities without a stored name get "<short hash>.modBOQ.xml", numbered when
    // that name is taken.
    void assignBoqFileNames();
    // Writes a changed geometry model into the folder; status 1 written, 2 up to date, -1
    // failed (the model stays changed), 0 without a model or folder.
    int writeGeometryModelStep(domainGeometry3D::Model* model, const QString& folder, int index);
    // A property database in the current project folder moves beside the target as
    // "<name>.db"; an existing file there is replaced only by a complete copy. Status 1 moved,
    // 0 nothing to move, -1 the copy or the reopening failed (reported).
    int saveProjectDatabase(const QFileInfo& target);
    // The steps of the last save, one line each with its mark, and its final line.
    const QStringList& getSaveReport() const { return m_saveReport; }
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
    // --- download ---
    // Fetches a packed project from an http or https address into the folder and opens it
    // once the transfer has ended. The file is written whole under the last non-empty part of
    // the address's path, reduced to a plain name; a failed or cancelled download leaves the
    // folder as it was. Lines go to the progress (none: no lines); a sink that is destroyed
    // meanwhile is dropped. A download started while another runs replaces it.
    void downloadProject(const QUrl& url, const QString& folder, basic::IProgress* progress,
        bool checkSources, bool askToSave);
    // The local name of the file at the address; empty when the address names none.
    static QString downloadFileName(const QUrl& url);
    // --- end of download ---
    // --- new project ---
    // Reads the model file as the geometry project's default model, named
    // "Default Model [<file name>]"; -1 when the file does not exist.
    void importDefaultModel(basic::ErrorCode& result, const QString& fileName);
    // Copies the files and folders beside the template into the folder; files named after the
    // template take the new name. Existing files are never replaced.
    void copyTemplateProject(
        const QString& templatePath, const QString& folder, const QString& name);
    // Copies the source folder with everything below it into the target folder.
    void copyFolder(const QString& source, const QString& target, const QString& templateBase,
        const QString& name);
    // --- end of new project ---

signals:
    void signalCloseSplashScreen();
    void projectLogMessagesChanged();
    void objectInfoTooltipVisibilityChanged();
    void docTooltipVisibilityChanged();
    void resTooltipVisibilityChanged();
    void documentRemoved(domainBim::Document* document);

public slots:
    // --- saving ---
    void saveProject();
    void saveProjectNoDialog();
    void saveProjectWait(int msecs, bool emitSavedAgain, bool showDialog);
    // Asks for a project file and saves into it.
    virtual void saveProjectAs();
    // --- end of saving ---
    QStringList packedFiles() const { return m_packedFiles; }
    // --- opening ---
    // Asks for a project file and opens it.
    void openProject();
    // Opens the file; a failure other than a cancel shows the error box and leaves no project
    // open.
    void openProjectWithCheck(const QString& fileName);
    // --- end of opening ---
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
    // Empties the project without deleting it; false only when the user cancelled in the save
    // prompt. The server database stays connected when keepServerDatabase is set.
    bool closeProject(bool ask, bool keepServerDatabase);
    bool closeProject(bool ask) { return closeProject(ask, false); }
    // --- end of closing ---
    // Every element gets its original material back, except the locked ones.
    void __resetMaterials();
    // The current picture of the 3D view on one page, its aspect kept, with a light frame.
    void printView(QPrinter* printer);

private slots:
    void updateTick();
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
    // --- saving ---
    QString askProjectFile();
    // The geometry block: selection sets and the geometry configuration; false when one
    // failed.
    bool writeGeometryProjectSteps(const QString& folder);
    // The saving dialog's progress, or none.
    basic::IProgress* savingProgress() const;
    // Above 0 OK, below 0 errors, 0 leaves the line open.
    void reportSavingCode(int code);
    void appendReport(const QString& text);
    void appendSaveMark(const QString& text, const QString& color);
    // The default model file; status 1 written, -1 failed.
    int writeDefaultModelFile(const QString& folder, const QString& fileName);
    int writeModelFile(domainGeometry3D::Model* model, const QString& path);
    QStringList m_saveReport;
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
    bool writeAlignmentRegionsStep(const QString& projectBase);
    bool writePropertyTypeBookmarksStep(const QString& projectFile);
    bool writeWebFormsConfigStep(const QString& projectFile);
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
    // --- end of save completion ---
    void armTick();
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
    // --- opening ---
    // 1, or the refusal of a version that cannot be read (-11) or whose prompt was cancelled (-2).
    basic::ErrorCode checkOpeningVersion(const QString& fileName, const QString& versionText,
        const model::OpenProjectOptions& options);
    // Asks whether to open on with model files missing; false after Abort.
    bool confirmMissingModelFiles(const QStringList& missing);
    // The stored default model of the project folder, when there is one; false when it does
    // not read.
    bool loadDefaultModel(const QString& projectDirectory, domainBim::Document& document);
    // The domain's property programs; false with the failure when they stop the opening, a
    // warning when a program file of the project does not read.
    bool readDomainPrograms(domainBim::DataProviderBase& provider, int domainBit,
        const QString& directory, QStringList& warnings, basic::ErrorCode& failure);
    // The sibling files of the project, domain by domain; 1, or the failure that stopped.
    basic::ErrorCode readSiblingFiles(const QString& directory, QStringList& warnings);
    // The colour schemes of the geometry project; a missing or damaged file is a warning.
    void readColorSchemes(const QString& directory, QStringList& warnings);
    // Each domain's configuration files; a failure is reported and the next domain follows.
    void readDomainConfigs(const QString& directory);
    QString m_lastProjectDirectory;
    // --- end of opening ---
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

    RemoteData m_remoteData;
    QString m_activeMaterialMapping;
    xqtgl::xQGLWidgetOptions m_viewOptions;
    domainGeometry3DGL::PainterOptions m_painterOptions;
    xqtgl::ClippingOptions m_clippingOptions;
    QStringList m_packedFiles;
    QString m_sessionId;
    int m_saveDepth = 0;
    domainBimGui::SavingProgressDialog* m_savingDialog = nullptr;
    int m_openingDepth = 0;
    int m_exportDepth = 0;
    bool m_projectLocking = false;
    bool m_colorLocked = false;
    QStringList m_messageFiles;
    QElapsedTimer m_tickClock;
    // Single-shot, re-armed at the end of each tick; a member, so that no tick reaches a
    // navigator that is being destroyed.
    QTimer m_tickTimer;
    // Made here when none existed before; the render back end and the scene graph live as long
    // as the navigator.
    std::unique_ptr<xqtgl::RenderBackend> m_ownRenderBackend;
    std::unique_ptr<domainGeometry3D::SceneGraph> m_ownSceneGraph;
};

} // namespace velmarCore
