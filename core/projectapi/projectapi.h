#pragma once

#include <domainBim/automationapi.h>

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace model {
class Element;
}
namespace xqtgl {
class xQGLView;
}

namespace velmarCore {

class NavigatorProject;

// The script API of the open project as the main window sees it: what a user can do in the
// window is a call here. Scripts of the project's script table reach it as "velmarAPI".
// Operations that need the 3D view do nothing (or answer an empty result) while the project
// has none.
class ProjectAPI : public domainBim::AutomationAPI
{
    Q_OBJECT

public:
    explicit ProjectAPI(domainBim::BimProject* project);
    ~ProjectAPI() override;

    // Whether the caller may start programs, open links and show file dialogs; false at
    // construction. The script table's API is trusted.
    void setTrusted(bool trusted) { m_trusted = trusted; }
    bool isTrusted() const { return m_trusted; }

public slots:
    // --- User interaction ---
    // Runs the text as one remote-control command of the project's channel and answers its
    // status; 0 when the program has no remote-control channel. The command comes from a
    // script that already runs inside the program, so it needs no token.
    int message(const QString& text);
    // Sends the text to the companion program; false when the program has no remote-control
    // channel. True does not mean that the companion received it.
    bool sendRemoteMessage(const QString& message);
    // Only trusted callers (the scripts of the project's own script table, pages that the web
    // forms trust) start programs, open links or show file dialogs; for any other caller these
    // slots write a refusal line and do nothing (the dialogs answer an empty text).
    // Starts the program (as given, beside the program, or in the project folder) detached with
    // the blank-separated arguments, quoted parts kept whole; nothing when it is not found.
    void startEXE(const QString& prg, const QString& args);
    // Through the desktop's handler, or the project's own link handling.
    void openLink(const QString& url, bool useDesktopService);
    // The file dialogs start in the directory given; without one in the folder of the file
    // last chosen in them, else the project's folder, else the home folder.
    QString showOpenFileDialog(const QString& caption = QString(),
        const QString& directory = QString(), const QString& filter = QString());
    QString showSaveFileDialog(const QString& caption = QString(),
        const QString& directory = QString(), const QString& filter = QString());
    // The file-dialog filter of the model files that importModel reads, then all files.
    QString getModelFileFilter();
    // Starts the configured on-screen keyboard program; false, with a line saying so, when
    // none is configured or it did not start.
    bool showOnScreenKeyboard();

    // --- Web-form locations and bookmarks (navigator project only) ---
    // The project's bookmarks ("projectBookmarkList"), "default" (the project's own form when
    // it exists, else empty) and "globalList" (the global forms); empty for other projects.
    QVariantMap getWebFormLocations();
    // Sets the bookmark of the address to the name; false when either is empty, outside the
    // navigator project, or for an untrusted caller (a bookmarked address is trusted as a form
    // source).
    bool createWebFormBookmark(const QString& url, const QString& name);
    // 1 when the bookmark existed and was removed (a home form of that address is cleared too),
    // -1 when there was none, 0 for other projects.
    int removeWebFormBookmark(const QString& url);

    // --- Elements of the domains ---
    // Identifiers of all elements, each followed by ";".
    QString getAll(const QString& domainFilter = QStringLiteral("geometry"));
    QStringList getAllElements(const QString& domainFilter = QStringLiteral("geometry"));
    // Leaves visible only the elements whose property matches the pattern (a pattern beginning
    // with "#" starts afresh from all elements, any other narrows the visible ones).
    void filterElements(const QString& pName, const QString& pType, const QString& pattern,
        bool checkInh = true, const QString& domainCombination = QStringLiteral("geometry"));

    // --- Viewpoints ---
    // Activates the first viewpoint of exactly that name in the 3D view: 1, or -1 when there
    // is none.
    int showViewpoint(const QString& name);
    // The same by identifier.
    int showViewpointByID(const QString& id);
    // "list": one map per viewpoint in list order with "ID", "name" and "annotation".
    QVariantMap getViewpointList();
    // "ID", "Name" and, when the viewpoint has object data, "comments" (one map per status
    // entry: "ID", "AssignedTo", "Assigned", "Status" as a word, "VerbalStatus", "Comment").
    // Empty for an unknown identifier.
    QVariantMap getViewpointMetadata(const QString& id);
    // Adds to (removes from) the shown elements of a viewpoint that has object data the
    // elements of the ";"-separated identifiers; nothing for a viewpoint without object data.
    void addToViewPoint(const QString& vpID, const QString& objIdList);
    void removeFromViewPoint(const QString& vpID, const QString& objIdList);
    // A new viewpoint of the current view (an empty name becomes "Viewpoint", a taken one gets
    // "~(n)") with the description; its identifier, empty when none was made.
    QString saveViewpoint(const QString& name, bool saveVisible = true, bool saveSelected = false,
        const QString& desc = QString(), bool saveRedlining = false, bool copyMeasureItems = false);
    // Removes the viewpoint of the identifier from the list; false when there is none.
    bool deleteViewpointByID(const QString& id);
    // Empties the viewpoint list; false without a 3D view.
    bool deleteAllViewpoints();
    // The current frame as Base64 PNG; saved to an image file.
    QString getCurrentViewAsImage();
    bool saveCurrentViewToFile(const QString& filename);

    // --- Viewpoints as JSON (navigator project only) ---
    // The viewpoint's map form less the keys of blacklist; empty for an unknown identifier.
    QVariantMap getViewpointAsJsonObject(const QString& vpID, const QStringList& blacklist = {});
    // A new viewpoint of the map; its identifier, or the failure code as text.
    QString createViewpointFromJsonObject(const QVariantMap& vm);
    // "vptVEList", "vptSEList" and "vptStatusList"; empty without object data.
    QVariantMap getViewpointObjectDataAsJsonObject(const QString& vpID);
    // -1 unknown viewpoint, 0 a map without any of the three lists or nothing read, 1 read.
    int setViewpointObjectDataFromJsonObject(const QString& vpID, const QVariantMap& vm);
    QVariantMap getViewpointMeasureItemsAsJsonObject(const QString& vpID);
    // -1 unknown viewpoint, 1 when a known key was read, else 0.
    int addMeasureItemsToViewpointFromJsonObject(const QString& vpID, const QVariantMap& vm);

    // --- Views applied without storing ---
    // Applies the viewpoint map through a scratch viewpoint: camera, clip planes, clipping
    // options, redlining and measure items (none when the map has none).
    void applyViewByJsonObject(const QVariantMap& vm);
    // Replaces the view's measure items by those of the map.
    void applyMeasureItemsFromJsonObject(const QVariantMap& vm);

    // --- Camera and clipping ---
    QVariantMap getCameraAsJsonObject();
    // Sets the keys present on the view's camera.
    void setCameraFromJsonObject(const QVariantMap& camJSON);
    // Deprecated forms with the older keys.
    QVariantMap getCamera();
    void setCamera(const QVariantMap& cam);
    // Clip plane 0 to 5 of the view as "enabled", "nx", "ny", "nz", "d"; empty for another
    // index or without a view.
    QVariantMap getClipping(int i);
    // Sets clip plane i (0 to 5) of the view; another index or a zero normal changes nothing.
    void setClipping(int i, const QVariantMap& clp);

    // --- Visibility, selection and zoom ---
    // Identifier lists are split at ";" (empty parts find nothing); domain texts are read as
    // the script API's domain filters. Guarded slots do nothing while one of them runs.
    void showAll(bool repaint, const QString& domainCombination = QStringLiteral("geometry"));
    void hideAll(bool repaint, const QString& domainCombination = QStringLiteral("geometry"));
    // Guarded; includeBlocked and ignoreObjectLocking have no effect.
    void showElements(const QString& idList, bool includeBlocked = false,
        const QString& domainCombination = QStringLiteral("geometry"));
    // Hides everything else in the domains first. Guarded.
    void showElementsOnly(
        const QString& idList, const QString& domainCombination = QStringLiteral("geometry"));
    void hideElements(const QString& idList, bool ignoreObjectLocking = false,
        const QString& domainCombination = QStringLiteral("geometry"));
    // Identifiers each followed by ";".
    QString getVisible(const QString& domainFilter = QStringLiteral("geometry"));
    QStringList getVisibleElements(const QString& domainFilter = QStringLiteral("geometry"));
    bool hasVisible(const QString& domainFilter = QStringLiteral("all"));
    int countVisible(const QString& domainFilter = QStringLiteral("geometry"));
    QString getSelected(const QString& domainFilter = QStringLiteral("geometry"));
    QStringList getSelectedElements(const QString& domainFilter = QStringLiteral("geometry"));
    bool hasSelected(const QString& domainFilter = QStringLiteral("all"));
    int countSelected(const QString& domainFilter = QStringLiteral("geometry"));
    void clearSelection(
        bool repaint, const QString& domainCombination = QStringLiteral("geometry"));
    void selectVisible();
    void selectVisibleGeometric();
    // Adds the listed elements to the selection (flag true) or takes them from it.
    void selectElements(const QString& idList, bool flag,
        const QString& domainCombination = QStringLiteral("geometry"));
    void zoomToSelected();
    void zoomToVisible();
    void zoomTopView();
    // Frames the listed geometric elements and the geometric elements of listed containers.
    // Guarded.
    void zoomToObjects(const QString& objIDs);
    // Frames the positions of all, the selected, the visible or the listed documents, with a
    // margin of 2 m; nothing when there are none.
    void zoomToAllDocuments();
    void zoomToSelectedDocuments();
    void zoomToVisibleDocuments();
    void zoomToDocuments(const QStringList& idList);
    // Frames the places of all, the selected, the visible or the listed resources with a margin
    // of 2 m: a resource's GPS position through the view's location at height 0, else its
    // model reference point; nothing when none of them has a place.
    void zoomToAllResources();
    void zoomToSelectedResources();
    void zoomToVisibleResources();
    void zoomToResources(const QStringList& idList);
    // Frames a 4 m cube about the Gauss-Krueger point or the GPS position (height 0).
    void zoomToLocationGK(double rw, double hw, double h);
    void zoomToLocationGps(double lat, double lon);
    // Moves eye and point of interest sideways onto the GPS position.
    void moveToLocationGps(double lat, double lon);

    // --- Visualisation, display options and lights ---
    // The process-wide visualisation mode; repaints the view unless told not to.
    void setVisualisationMode(int mode, bool repaint = true);
    int getVisualisationMode();
    // Repaints the 3D view at once.
    void repaint3DView();
    // The view's display options in their map form; setting reads only the keys present.
    QVariantMap getVisualizationOptions();
    void setVisualizationOptions(const QVariantMap& opt);
    // The geometry painter's options (navigator project only); setting reads the keys present.
    QVariantMap getPainterOptions();
    void setPainterOptions(const QVariantMap& opt);
    // Lights 0 to 5 in their map form; setting reads entry i into light i (up to eight), a
    // light whose entry holds no known key staying as it was.
    QVariantList getLightSources();
    void setLightSources(const QVariantList& lList);
    // Shows the object tooltip of the template of that name: its row, -1 for an unknown name
    // (or without a geometry domain), -2 outside the navigator project.
    int activateObjTooltip(const QString& name);
    void deactivateObjTooltip();
    QString getActiveTooltipName();
    // The dimensions painter of the selection (navigator project only).
    void showDimensionsPainter(bool showAABB, bool showOOBB);
    void hideDimensionsPainter();
    // Looks at the least-volume oriented box of the listed elements (containers with the
    // elements below them) from the side, the top or the front, from whichever of the two
    // opposite faces lies nearer the eye, and frames it; "Height", "Length" and "Width" of the
    // box. Guarded: empty while another guarded slot runs.
    QVariantMap showElementsOOBBSide(const QString& IDList, double prec = 0.01);
    QVariantMap showElementsOOBBTop(const QString& IDList, double prec = 0.01);
    QVariantMap showElementsOOBBFront(const QString& idList, double prec = 0.01);
    // Deprecated: applies the colour scheme of that name; 1, or -1 when there is none.
    int showColorSchema(const QString& name);

    // --- Opening, saving, import and BCF (navigator project only) ---
    // Opens the project file or archive; the open reports through its own progress. A project
    // with unsaved changes is left only as the window leaves it (NavigatorProject::
    // confirmLeaveProject). An opening that failed or was refused stops the running script
    // with its reason, so that the script goes on in no other project than the one it asked for.
    void openProject(const QString& url, bool useSessionData);
    // Saves the project in place without a dialog: 1 saved, -1 not saved (also for a project
    // that has no file yet).
    int saveProject();
    // Packs the saved project into the archive (".zra" appended when missing) with the pack
    // bookmark: 1 packed, -2 never saved, -1 packing failed.
    int saveZRA(const QString& zra_filename, const QString& pack_bookmark);
    // "documents" writes the documents configuration beside the project file: 1 written, -1
    // not written (also for a project that has no file yet); any other name -2.
    int saveDomain(const QString& domainName);
    // Imports a model file; the identifier of a model it added (a geometry model's first), or
    // the int -1.
    QVariant importModel(
        const QString& filename, bool showDialog = true, const QVariantMap& options = {});
    // Imports the topics of a ".bcf"/".bcfzip" file; false for another suffix or a failure.
    bool importBCF(const QString& sourceFilePath);
    // Writes the listed viewpoints as one archive "<folder of targetPath>/<base>.<suffix>" of
    // BCF "1.0", "2.0" or "2.1"; its path, empty for another version, no viewpoint or a
    // failure, and "invalid arguments" for an empty target path or name.
    QString exportBCF(const QStringList& sourceIds, const QString& targetPath,
        const QString& targetFileBaseName, const QString& bcfVersion = QStringLiteral("2.1"));
    // Writes the geometry models of the identifiers as one IFC file (one model as a document,
    // several as a project), with the geometry project's property values, through the
    // program's IFC export with its dialog and messages. Options (all false unless given):
    // "visibleOnly", "currentMaterials", "exportOpenings", "applyGlobalCoordinates", "ifc4x1"
    // (default: true when a model holds an alignment), "groupPropertySets" (default true),
    // "typeMappingFile" (a path). 1 written, 0 aborted, -1 no such geometry model, otherwise the
    // writer's negative code; a file that stood at the path stays as it was unless 1 is answered.
    int exportIFC(
        const QStringList& modelIds, const QString& targetPath, const QVariantMap& options = {});
    // Writes the geometry models of the identifiers through the program's export of the
    // target's suffix, with its dialog and messages and the geometry project's property values:
    // "zrixml", "zr2", "obj" and "skp" (one model as a document, several as one project),
    // "csv" (the model's property list) and "zrb" (one model only); IFC files go through
    // exportIFC. Options (false unless given): "visibleOnly", "currentMaterials",
    // "activePropertyTypesOnly", "inheritedValues", "keptContainersOnly", "writeTranslation",
    // "evaluateFormulas" (default true), the texts "columnNamePrefix" and
    // "propertyTypeBookmark". 1 written, 0 aborted, -1 no such geometry model, another suffix
    // or several models for a one-model format, otherwise the export's negative code.
    int exportModels(
        const QStringList& modelIds, const QString& targetPath, const QVariantMap& options = {});
    // The geometry project's property values of the geometry model's objects into the
    // project's property database, with the options of exportModels that apply; the export's
    // result (-1 without an open database), -1 as well for no such model.
    int exportPropertiesToDb(const QString& modelId, const QVariantMap& options = {});
    // The values of the property types (key texts "name##xs:type") of the geometry objects of
    // the identifiers as IFC products and property sets, without geometry, into the file.
    // Options: "inheritedValues" (default false), "evaluateFormulas" (default true). 1 written,
    // -1 without objects, types or file or for an identifier no geometry object has, otherwise
    // the IFC writer's code.
    int exportPropertiesToIfc(const QStringList& objectIds, const QStringList& propertyTypeKeys,
        const QString& targetPath, const QVariantMap& options = {});

    // --- Interaction modes ---
    // Deprecated: writes the deprecation lines, then switches the 3D view to the mode
    // "select", "orbit", "pan", "lookaround" or "zoom", or (navigator project only) to "pin",
    // placing pins of scale 0.2 into the container pinModeContainerID; every other mode
    // changes nothing.
    void setNavigationMode(const QString& mode, const QString& pinModeContainerID);
    void setNavigationMode(const QString& mode);
    // Switches the 3D view to the mode of the map's "type", compared exactly: "select",
    // "orbit", "pan", "lookaround", "zoom"; "redline" (navigator project only), a new
    // redlining handler drawing with the tool "mode" ("rect", "oval", "line", "text", "erase",
    // "arrow", else freehand; any case), a pen of "penWidth" in "penColor" and a solid brush in
    // "brushColor" (none when empty); or "pin" (navigator project only) placing boxes when
    // "mode" is "cube" in any case, else pins, scaled by "scaleX" (0.2 when absent), into the
    // container "containerID". Entering pin mode empties the created-pins list. False without
    // a 3D view, without "type", for any other type, and for "redline" and "pin" outside the
    // navigator project, with nothing changed.
    bool setHandlerMode(const QVariantMap& handlerInfo);
    // --- Pins, measurements and tooltips ---
    // The identifiers of the objects the pin tool placed since pin mode was entered.
    QStringList getCreatedPins();
    // The points of the active measuring tool ("measure3DGL"): "ip" in model coordinates and
    // "p" in global coordinates (only when the view holds a location), as lists of x, y, z.
    // The last point picked with a click; an empty map without one or in another mode.
    QVariantMap getPickedPoint();
    // "points": one map of "ip" and "p" per point of the measurement in progress, in picking
    // order (the points, the ends of the lines, or the corners of the polyline or polygon being
    // drawn); an empty list in another mode.
    QVariantMap getAllPickedPoints();
    // "Lat" and "Lon" of the last picked point through the view's location; empty without one.
    QVariantMap getPickedPointGPS();
    // "r" (easting), "h" (northing) and "z" of the last picked point in global coordinates;
    // empty without a location.
    QVariantMap getPickedPointGK();
    // Clears the view's measure items and the measurement of an active measuring mode.
    void clearMeasureItems();
    // The documents' and the resources' tooltips in the 3D view (navigator project only).
    void setDocumentsTooltipsVisible(bool v);
    bool getDocumentsTooltipsVisible();
    void setResourcesTooltipsVisible(bool v);
    bool getResourcesTooltipsVisible();
    // Shows the clash results that the ";"-separated identifiers name (runs and result groups
    // stand for every result below them) in the clash panel, zoomed to them; identifiers that
    // name no clash object are ignored, and nothing happens without a panel. Guarded.
    void showClashList(const QString& clashIdList);

    // --- 4D simulation ---
    // The schedule panel's simulation switch, date and state; nothing (false, a null date)
    // without a panel.
    void set4dIsActive(bool active);
    bool get4dIsActive();
    // Moves the panel's timeline slider to the date, which runs one pass; false while another
    // guarded slot runs (a reaction to the date signal that sets the date again), true
    // otherwise, also without a panel.
    bool set4dDateTime(const QDateTime& dt);
    QDateTime get4dDateTime();
    // The activity project's 4D options as "drawLegend", "startFinishWithTime",
    // "showAnimation", "animationName", "drawTasks", "legendMaxRows",
    // "showOnlyTasksWithLinkedObjects", "simulateVisibleTasks", "taskNumberingMode" and
    // "simulationStep"; setting takes the keys present and ignores every other key.
    QVariantMap get4dOptions();
    void set4dOptions(const QVariantMap& opt);
    // The earliest start and latest finish over all tasks; null without tasks.
    QDateTime get4dProjectStart();
    QDateTime get4dProjectFinish();
    // Identifiers of the simulated tasks (both dates set, visible ones only with
    // simulateVisibleTasks) active, finished or not yet started at the date, in tree order;
    // with linkedToObjectsOnly only those with a linked object. By interval a task is active
    // when it overlaps the period, ends included.
    QStringList get4dActiveTaskList(const QDateTime& dt, bool linkedToObjectsOnly = false);
    QStringList get4dActiveTaskListByInterval(
        const QDateTime& dtStart, const QDateTime& dtEnd, bool linkedToObjectsOnly = false);
    QStringList get4dFinishedTaskList(const QDateTime& dt, bool linkedToObjectsOnly = false);
    QStringList get4dProspectiveTaskList(const QDateTime& dt, bool linkedToObjectsOnly = false);
    // "#rrggbb" of the colour the task's style shows at the date; defaultColorName for a
    // phase without colour or an identifier that names no task.
    QString get4dTaskColor(const QString& taskID, const QDateTime& dt,
        const QString& defaultColorName = QStringLiteral("#000"));
    // The building structure's plan underlay in the 3D view.
    void setBsPlanUnderlayActive(bool active);
    bool getBsPlanUnderlayActive();

    // The active mode as "type" and, for redlining, "mode", "penWidth", "penColor" and
    // "brushColor", for pin placing "mode" ("pin" or "cube") and "containerID"; empty without a
    // 3D view.
    QVariantMap getHandlerMode();
    // Deprecated: the active mode's name.
    QString getNavigationMode();

protected:
    bool startedByTheUser() const override { return m_trusted; }

private:
    // Guarded slots run only while no other guarded slot of this object runs.
    int m_nestingDepth = 0;
    bool m_trusted = false;
    // Frames the documents' positions with the zoom margin.
    void zoomToDocumentList(const QList<model::Element*>& documents);
    // Frames the places of the resource instances among the elements with the zoom margin.
    void zoomToResourceList(const QList<model::Element*>& resources);
    // The oriented-box views: 0 side, 1 top, 2 front.
    QVariantMap showElementsOOBB(const QString& idList, double prec, int face);
    // False, with a refusal line naming the slot, for an untrusted caller.
    bool trustedFor(const char* slot);
    // Where a file dialog starts (see showOpenFileDialog).
    QString dialogFolder(const QString& directory) const;
    // The chosen path; a path that is not empty keeps its folder for the next dialog.
    static QString remembered(const QString& chosen);
    // The error line of a camera map that holds a value beyond the site limit.
    void refuseCamera();
    // The error line of a viewpoint or measure map that holds a number beyond the site limit,
    // or that is nested too deep to be checked.
    void refuseViewMap(bool tooDeep);
    // Scratch viewpoint of applyViewByJsonObject, made on first use.
    std::unique_ptr<xqtgl::xQGLView> m_jsonView;
};

// The script API of the project's script table, made and handed to the table on first use.
ProjectAPI* scriptApiOf(NavigatorProject& project);

} // namespace velmarCore
