#pragma once

#include "projectlistmodel.h"
#include "viewpointlistmodel.h"

#include <ui_velmarzenta.h>

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <domainBim/projectlifecycleinfo.h>

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidgethandler.h>
#include <xqtglData/redliningitems.h>

#include <basic/progress.h>

#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>

namespace domainActivitiesGui {
class ActivitiesWidget;
}

namespace domainDocumentsGui {
class DocumentsWidget;
}
namespace domainClashDetectionGui {
class ClashDetectionWidget;
}

namespace model {
class Element;
class IDataBaseDelegate;
} // namespace model

class AboutWidget;
class AddressBarWidget;
class CloseProjectWidget;
class CommentsWidget;
class ProjectInfoPage;
class WebFormsWidget;
class ObjectTableWidget;
class ConfigPinSizeWidget;
class GpsCameraControl;
class SensorControl;
class DataSheetWidget;
class MainMenuWidget;
class ProjectListWidget;
class ProjectMenuWidget;
class RedLineSettingsWidget;
class SaveProjectWidget;
class SaveViewpointWidget;
class ScriptsWidget;
class SectionWidget;
class ViewpointsListWidget;
class QCloseEvent;
class QFrame;
class QLabel;
class QState;
class QStateMachine;
class QStackedLayout;
class QTextBrowser;
class QTouchEvent;
class QToolButton;

namespace basic {
class VelmarSensor;
}
namespace domainGeometry {
class LocationData;
}
namespace domainGeometry3D {
class GeometricContainer;
class Project;
} // namespace domainGeometry3D
namespace xqtgl {
class xQGLWidget;
}
namespace domainGeometry3DGL {
class LegendPainterMMS;
}
namespace domainGeometry3DGui {
class ScaleTranslateRotateWidget;
}

// The root containers that the transform panel moves for a selection: those selected, and those
// holding a selected object.
QList<domainGeometry3D::GeometricContainer*> transformTargets(
    domainGeometry3D::Project* project, const QSet<model::Element*>& selected);

// The program's main window, made for touch screens. It owns the project navigator, the 3D
// view (a child of the form's graphicsView), the recent-project and viewpoint list models and
// a copy of the application configuration, and lays its panels out as floating widgets:
// the address bar and the recent-project list form the start page; the 3D view, the main menu
// and the project menu the project view; the side panel (viewpoints, object information)
// slides in over the project menu. A state machine with three states (1 start page, 2 project
// view, 3 side panel open; mirrored in panelState()) moves them with animations.
//
// The window is the navigator's progress sink: messages and status lines appear in the bottom
// status line; it never reports a cancellation. On the 3D view it turns touch gestures into
// camera moves itself (one finger orbits, two pan, two spreading or closing zoom), while taps
// reach the view's touch handler, which selects or places pins.
//
// With gps the window reads the location sensors: their states and values appear in the
// project menu's sensor log, the start page can sort by distance from the user, and the main
// menu's GPS button puts the camera where the user stands, 1.5 above the surface below.
//
// The recent projects are kept in the settings under "lorquist-velmarZenta/lastProjects",
// read at construction and written with the last GPS position on quit. Quitting neither saves
// nor closes the open project.
class velmarZenta : public QMainWindow,
                    public basic::IProgress,
                    public velmarCore::ILeaveProjectQuestion
{
    Q_OBJECT

public:
    // Progress lines of the construction go into statusLabel (the splash screen's) when given.
    velmarZenta(const velmarCore::AppConfig& config, bool gps, QLabel* statusLabel,
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~velmarZenta() override;

    // Called once after show(): sizes the floating widgets, fixes the header's height,
    // switches to full screen when asked and shows the sensor log in debug mode. The modes 1
    // and 2 lay the window out alike.
    void arrangeLayout(int mode, bool fullScreen, bool debug);

    void restoreSettings();
    void saveSettingsOnQuit();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // basic::IProgress: message, status and error show the text in the status line and
    // process pending events once, so that a failure is never hidden behind the line before
    // it; everything else does nothing.
    void setProgress(double fraction) override;

    // velmarCore::ILeaveProjectQuestion: the changes of viewpoints, pins and notes, and the
    // save question ("SAVE", "DO NOT SAVE", "CANCEL") that every leaving of the project asks,
    // a script's among them.
    bool hasChangesToSave() const override { return viewpointsModified; }
    Answer askLeaveProject() override;
    void message(const QString& text) override;
    void status(const QString& text) override;

    velmarCore::NavigatorProject& getNavigator() { return navigator; }
    xqtgl::xQGLWidget* getGLWidget() const { return glView; }
    ProjectListModel& getProjectListModel() { return projectListModel; }
    // 1 start page, 2 project view, 3 side panel open.
    int panelState() const { return m_panelState; }
    // The list behind the viewpoint page.
    ViewpointListModel& viewpointList() { return viewpointListModel; }
    bool isViewpointsModified() const { return viewpointsModified; }
    void setViewpointsModified(bool modified) { viewpointsModified = modified; }
    // The interaction handler the window installed for touch, or null.
    xqtgl::xQGLWidgetHandler* getTouchHandler() const { return touchHandler; }
    // The page the side panel shows.
    QWidget* currentSidePage() const;
    // The box of the visible elements in view, seen from above its lower corner
    // (xQGLCamera::frameBox): hidden ones, far off or not, take no room in it. With nothing
    // visible, the scene's box. The view repaints.
    void fitCameraToScene();
    // The folder archives and downloads are unpacked into, readable by the user alone: the
    // system's temporary folder's "velmarZenta-<user id>", made with mode 0700 on first use and
    // never emptied. When that name is taken by a folder that is not private (another user's,
    // a link, one open to others), the process makes and keeps a new private folder beside it.
    // Empty when no private folder can be made.
    static QString unpackFolder();
    // The address as the recent-project list keeps it: a web address without its password.
    static QString recordedAddress(const QString& address);

    // Makes the sensor control of every window set up later; a null factory restores the
    // platform's sensors.
    using SensorControlFactory = std::function<SensorControl*()>;
    static void setSensorControlFactory(SensorControlFactory factory);
    // Null unless the sensor platform opened.
    GpsCameraControl* getLocationCamera() const { return locationCamera.get(); }

    Ui::velmarZentaClass ui;
    AddressBarWidget* addressBar = nullptr;
    ProjectListWidget* projectListPage = nullptr;
    MainMenuWidget* mainMenu = nullptr;
    ProjectMenuWidget* projectMenu = nullptr;
    CommentsWidget* notesPanel = nullptr;
    WebFormsWidget* webFormsPanel = nullptr;
    // Where a project without a form of its own shows what it is; made when first shown.
    ProjectInfoPage* projectInfoPage = nullptr;
    ObjectTableWidget* objectTablePanel = nullptr;
    domainClashDetectionGui::ClashDetectionWidget* clashPanel = nullptr;
    domainDocumentsGui::DocumentsWidget* documentsPanel = nullptr;
    // The schedule panel, made with the window; a side page.
    domainActivitiesGui::ActivitiesWidget* activitiesPanel = nullptr;
    ViewpointsListWidget* viewpointsPanel = nullptr;
    ScriptsWidget* scriptsWindow = nullptr;
    DataSheetWidget* quickInfoPanel = nullptr;
    RedLineSettingsWidget* redlineSettings = nullptr;
    QFrame* sidePanel = nullptr;
    QTextBrowser* adjacentProjectsView = nullptr;

signals:
    void sig_StartToState2();
    void sig_State2ToStart();
    void sig_State2ToState3();
    void sig_State3ToState2();

public slots:
    // --- opening and closing ---
    void onAnchorClicked(const QUrl& url);
    // The address bar's text: a web address (http or https) is downloaded, an existing file
    // opened; anything else does nothing.
    void onLoadProject();
    // Asks for a project file or archive and opens it.
    void onChooseProject();
    // A text starting with "http" (case-sensitive) is downloaded, anything else opened as a
    // file.
    void openProject(const QString& path);
    // Opens a project file, or unpacks and opens an archive (suffix "zra"), and records it in
    // the recent-project list. While a project is shown the user is asked first whether to
    // save or close it; a cancel there leaves everything as it was.
    void openProjectFromFile(const QString& path);
    // Downloads and opens the project at the address, asking first as openProjectFromFile.
    void openProjectFromUrl(const QString& address);
    void onProjectOpened(domainBim::ProjectOpenedInfo info);
    void onProjectClosed(domainBim::ProjectClosedInfo info);
    void onProjectSaved(const domainBim::ProjectSavedInfo& info);
    // --- panels ---
    void transform_Back();
    void transform_StartToState2();
    void transform_State2ToViewPoints();
    void transform_State2ToNotes();
    void transform_State2ToWebForms();
    void transform_State2ToObjectInfo();
    void onViewpointsClicked();
    // The main menu's NOTES: the notes page in the side panel.
    void onNotesClicked();
    // The table of the open project's objects in the side panel.
    void onObjectTableClicked();
    void onClashDetectionClicked();
    void onDocumentsClicked();
    void onActivitiesClicked();
    // A finished selection in the view: the "Object Info" page shows the selected objects'
    // quick information (IFC type, name, properties) and slides in when something is selected.
    void onSelectionFinished();
    void splitView();
    void splitViewLeft();
    void splitViewRight();
    void onSplitterMoved(int position, int index);
    // --- window ---
    void showKeyboard();
    // --- commands ---
    // Applies the geometry project's colour scheme of the name; an unknown name changes
    // nothing. applyColorSchema repaints afterwards.
    void applyColorSchemaNoRepaint(const QString& name);
    void applyColorSchema(const QString& name);
    // Every element gets back the material it was loaded with; the view repaints.
    void resetColorSchema();
    // The viewpoint's annotation may name a colour scheme in "[...]" and a wire-mode schema in
    // "{...}" (the first pair of each, the closing mark after the opening one); "reset" in any
    // case resets instead.
    void viewpointActivated(xqtgl::xQGLView* view);
    // The "home" viewpoint (any case) with its colour scheme, else the whole scene; then the
    // web-form page.
    void home();
    // The current view as "<documents>/<yyyy-MM-dd> _<user>.pdf", opened afterwards.
    void printPdf();
    void showMainMenu();
    void showConfigPinSizeWidget();
    // The view's redlining mode, which takes no touch events, with the popup's settings.
    void showRedLining();
    void redliningSettingsChanged(xqtgl::RedliningSettings settings);
    void showAbout();
    // The start page's information about a recent project, read without opening it.
    void showProjectInfo(const QString& path);
    void saveViewpoint();
    void saveViewpointByName(const QString& name);
    void deleteViewpoint();
    // BCF archives of the viewpoint page: the current viewpoint, or all without one, is
    // exported; an archive's topics are imported into the list.
    void exportViewpointsAsBcf();
    // The project's scripts window, made on first use.
    void showScripts();
    void importViewpointsFromBcf();
    // Each click of a sort button flips its order; the first sorts by last opening and by
    // name descending, by distance ascending.
    void sortProjectListByLastOpen();
    void sortProjectListByName();
    void sortProjectListByLocation();
    void onQuitApplication();
    void toggleFullscreen();
    // --- interaction modes ---
    void setSelectMode();
    void setMultiSelectMode();
    void setPinMode();
    // --- location sensors and camera ---
    void onGpsSensorAvailableChanged(bool available);
    void onGpsSensorStateChanged(const QString& state);
    // A fix whose coordinates are not a position on the earth is dropped.
    void onGpsUpdate(double latitude, double longitude);
    void onCompassSensorAvailableChanged(bool available);
    void onCompassSensorStateChanged(const QString& state);
    // Whole degrees, cut toward zero; the same whole degrees as last shown change nothing.
    void onCompassUpdate(double degrees);
    void onInclinometerSensorAvailableChanged(bool available);
    void onInclinometerSensorStateChanged(const QString& state);
    void onInclinometerUpdate(double degrees);
    // Lists the recent projects at the position and puts the camera where the user stands,
    // its eye 1.5 above the first surface below it (or at 1.5 over none).
    void onGpsClicked();
    void onCameraChanged(xqtgl::xQGLCamera* camera);
    // Raise or lower eye and point of interest by one unit.
    void onCamZplus();
    void onCamZminus();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Every way of closing the window (the window manager's close, Alt+F4, close()) asks the
    // save question first when viewpoints or pins changed; a cancel keeps the window open.
    // A window that closes writes the settings as quitting does.
    void closeEvent(QCloseEvent* event) override;

private:
    void setupInteractionTools();
    // Measures in the kind last chosen from the measuring tool's menu (lines at first).
    void setMeasureMode();
    void startMeasuring(int kind);
    void setCuttingMode();
    void showTransformPanel();
    // The section tool over the view: a clip plane the user places and moves.
    void showSectionPanel();
    void setupGLView();
    void setupSidePanel();
    void setupAddressBar();
    void setupProjectListPage();
    void setupNotesPanel();
    void setupMainMenu();
    // A side page and a main-menu button for each customer provider's panel.
    void setupCustomerPanels();
    void setupProjectMenu();
    void setupViewpointsPanel();
    // The viewpoint page's list and the web-form page are made when first shown.
    void ensureViewpointsPage();
    void ensureWebFormsPanel();
    void ensureObjectTablePanel();
    // The clash panel, made when first shown and made known to the clash domain.
    void ensureClashPanel();
    void ensureDocumentsPanel();
    void setupActivitiesPanel();
    void setupQuickInfoPanel();
    void setupRedliningSettings();
    void setupStateMachine();
    void setupSensors();
    // Full screen, also where no window manager sizes the window.
    void fillScreen();
    // The recent projects other than the open one whose outline holds the last fix, as links
    // in the adjacent-projects view.
    void showAdjacentProjects();
    // The location camera's reference from the project's location, all 0 without one; a fix
    // already received is converted again.
    void updateCameraReference(const domainGeometry::LocationData* location);
    void moveCameraVertically(double dz);
    // Shows the construction's numbered progress line in the splash's label, if any.
    void showStartupLine(const QString& text);
    void updateSortByLocationButton();
    void showSidePage(QWidget* page);
    // Where the question panels appear: a sixth of the window's size from its corner.
    QPoint questionPosition() const;
    // Asks how to leave the open project, for every way of leaving it (Back, another project,
    // closing the window): with changes to save the navigator's leaving, which asks this
    // window's save question (saving when so answered); without, nothing. False when the user
    // chose to stay, the save failed or a save is running.
    bool confirmLeaveProject();
    // Back's question: the save question with changes, else the close question (writing the
    // documents configuration when answered with close).
    bool confirmCloseProject();
    // Lists the project file on the start page unless it is listed already.
    void listProject(const QString& file);
    // Whether a project is shown that the user must be asked about before another opens.
    bool isProjectShown() const;
    // Closes the open project without a question of the navigator's own.
    void closeCurrentProject();
    void addRecentProject(const QString& path);
    // Tells why the project of the path did not open, in the status line and a message box,
    // and returns to the start page.
    void showOpenFailure(const QString& path, const basic::ErrorCode& result);
    domainGeometry3D::Project* geometryProject() const;
    // The file printPdf writes.
    QString pdfFileName();
    // Sorts by the column of ProjectListModel, counting the click of its button.
    void sortProjectList(int column);
    // --- touch ---
    bool handleTouchEvent(QTouchEvent* event);
    void beginTouch(QTouchEvent* event);
    void endTouch();
    void updateTwoFingerTouch(QTouchEvent* event);
    void updateOneFingerTouch(QTouchEvent* event);
    void resetTouchState();
    // A tap is the user's click: the view's handler gets a left click at the finger, with the
    // cursor there, as the handlers read it.
    void deliverTap(const QPointF& position);
    void installTouchHandler(xqtgl::xQGLWidgetHandler* handler);
    // The touch-in-progress flag of the installed touch handler.
    void setHandlerTouchActive(bool active);

    velmarCore::NavigatorProject navigator;
    ViewpointListModel viewpointListModel;
    ProjectListModel projectListModel;
    xqtgl::xQGLWidget* glView = nullptr;
    SaveProjectWidget* saveProjectDialog = nullptr;
    CloseProjectWidget* closeProjectDialog = nullptr;
    SaveViewpointWidget* saveViewpointDialog = nullptr;
    ConfigPinSizeWidget* m_pinSizePopup = nullptr;
    AboutWidget* m_aboutPopup = nullptr;
    QString m_pdfFolder;
    bool m_defaultPictureRegistered = false;
    // Clicks of the sort buttons by column (name, last opened, distance).
    int m_sortClicks[3] = {1, 1, 0};
    ImageProvider* imageProvider = nullptr;
    QStateMachine* stateMachine = nullptr;
    QState* stateStart = nullptr;
    QState* state2 = nullptr;
    QState* state3 = nullptr;
    int m_panelState = 1;
    // The view owns its handlers and deletes one whenever its mode changes, also when a
    // script or the navigator switches it: the pointer then reads null and gestures stop.
    QPointer<xqtgl::xQGLWidgetHandler> touchHandler;
    bool touchActive = false;
    bool suppressRelease = false;
    bool twoFingerSeen = false;
    bool panEngaged = false;
    // One finger down that has not moved the view: lifting it is a tap.
    bool tapPossible = false;
    QPointF tapPosition;
    double panThreshold = 30.0;
    double panScale = 0.0;
    xqtgl::xQGLCamera savedCamera;
    QStackedLayout* sidePanelLayout = nullptr;
    std::unique_ptr<SensorControl> sensorControl;
    std::unique_ptr<GpsCameraControl> locationCamera;
    std::unique_ptr<basic::VelmarSensor> m_sensorObject;
    QToolButton* m_measureButton = nullptr;
    QToolButton* m_cuttingButton = nullptr;
    QToolButton* m_transformButton = nullptr;
    QToolButton* m_sectionButton = nullptr;
    std::unique_ptr<SectionWidget> m_sectionPanel;
    int m_measureKind = 2;
    std::unique_ptr<domainGeometry3DGL::LegendPainterMMS> m_legend;
    // The schedule panel's property database; the panel borrows it.
    std::unique_ptr<model::IDataBaseDelegate> activitiesDatabase;
    std::unique_ptr<domainGeometry3DGui::ScaleTranslateRotateWidget> m_transformPanel;
    bool gpsEnabled = false;
    bool gpsAvailable = false;
    bool compassAvailable = false;
    bool inclinometerAvailable = false;
    bool viewpointsModified = false;
    double lastLat = 0.0;
    double lastLon = 0.0;
    // Whether lastLat and lastLon hold a fix.
    bool m_hasGpsFix = false;
    // The last heading and inclination shown, in whole degrees.
    int m_shownHeading = 0;
    int m_shownInclination = 0;
    // The splash screen's line; it goes with the splash screen.
    QPointer<QLabel> m_statusLabel;
    int m_startupLine = 0;
    velmarCore::AppConfig config;
};
