/*
 * Assembles the main window: the 3D view, the address bar, the start page, the menus and a stack
 * of side pages, all wired to one navigator. The constructor makes the parts in a fixed order,
 * since later steps use widgets made by earlier ones, and the destructor takes many of them apart
 * by hand while the navigator still stands. Some side pages are made at start, others by the
 * ensure methods when first needed. The window also serves the navigator as its progress sink and
 * leave question, and keeps the project list in the settings between runs.
 */
#include "velmarzenta.h"

#include "addressbarwidget.h"
#include "closeprojectwidget.h"
#include "commentswidget.h"
#include "datasheetwidget.h"
#include "gpscameracontrol.h"
#include "mainmenuwidget.h"
#include "objecttablewidget.h"
#include "projectlistwidget.h"
#include "projectmenuwidget.h"
#include "redlinesettingswidget.h"
#include "saveprojectwidget.h"
#include "saveviewpointwidget.h"
#include "sectionwidget.h"
#include "sensorcontrol.h"
#include "theme.h"
#include "viewpointslistwidget.h"
#include "webformswidget.h"

#include <customerdata/dataproviderfanek.h>

#include <QHBoxLayout>

#include <domainActivitiesGui/activitieswidget.h>
#include <domainBim/dbdelegateproject.h>
#include <domainBim/domains.h>
#include <domainClashDetectionGui/clashdetectionwidget.h>
#include <domainDocuments/documentswidget.h>

#include <basic/velmarsensor.h>
#include <basicGui/promptservice.h>
#include <basicGui/screenkeyboard.h>
#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3DGL/legendpaintermms.h>
#include <domainGeometry3DGL/scaletranslaterotatewidget.h>
#include <navigator/fileformats.h>
#include <viewpoints/viewpointmodel.h>
#include <webforms/databasewebinterfacewidget.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStackedLayout>
#include <QState>
#include <QStateMachine>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

const QString settingsPrefix = QStringLiteral("lorquist-velmarZenta");

// QSettings treats the part before a slash as a group, so each suffix has to begin with a slash to
// land in the common group.
QString settingsKey(const char* suffix)
{
    return settingsPrefix + QLatin1String(suffix);
}

} // namespace

// The status label may be null; the start-up lines are then skipped. The configuration is copied,
// and the copy is changed below before the navigator gets a pointer to it.
velmarZenta::velmarZenta(const velmarCore::AppConfig& configuration, bool gps, QLabel* statusLabel,
    QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , gpsEnabled(gps)
    , m_statusLabel(statusLabel)
    , config(configuration)
{
    showStartupLine(tr("%1 - Init ..."));
    ui.setupUi(this);

    showStartupLine(tr("%1 - Setup Graphics ..."));
    // Comes before the other parts, because several of them take glView or the viewpoint model
    // that is set on it.
    setupGLView();
    // The pages made in the next steps are children of sidePanel and go into its layout, so both
    // must exist by then.
    setupSidePanel();

    showStartupLine(tr("%1 - Setup Dialogs ..."));
    setupAddressBar();
    setupProjectListPage();
    setupNotesPanel();
    setupMainMenu();
    setupInteractionTools();
    setupProjectMenu();
    setupViewpointsPanel();

    // The web-form page, the heaviest of all with its browser engine, is made when first
    // shown (ensureWebFormsPanel): a start page without a project costs no browser.
    showStartupLine(tr("%1 - Setup WebForms ..."));
    setupQuickInfoPanel();
    setupRedliningSettings();
    // The schedule panel needs the view and comes after the side pages that the stack's
    // order names.
    setupActivitiesPanel();

    // Raising works among siblings. The address bar and the project list share ui.frameMain, and
    // the list, raised last, ends up above the bar.
    ui.graphicsView->raise();
    glView->raise();
    addressBar->raise();
    projectListPage->raise();

    showStartupLine(tr("%1 - Setup App ..."));
    setupStateMachine();

    // From here on the navigator's messages and questions come to this window. The destructor sets
    // both back to null.
    navigator.setProgress(this);
    navigator.setLeaveQuestion(this);
    velmarCore::connectFileFormats(navigator);
    connect(&navigator, &velmarCore::NavigatorProject::projectOpened, this,
        &velmarZenta::onProjectOpened);
    connect(&navigator, &velmarCore::NavigatorProject::projectClosed, this,
        &velmarZenta::onProjectClosed);
    connect(&navigator, &velmarCore::NavigatorProject::projectSaved, this,
        &velmarZenta::onProjectSaved);

    showStartupLine(tr("%1 - Restore Settings ..."));
    restoreSettings();

    // Above 1 the picking buffer carries an alpha channel.
    config.selection = 3;
    xqtgl::xQGLWidget::setApplicationMode(3);
    config.multisampling = true;
    navigator.setCustomerProviderInstaller([](velmarCore::NavigatorProject& project) -> QObject* {
        return velmarCore::DataProviderFanek::install(project);
    });
    // The navigator gets the address of this window's own copy, after the selection and
    // multisampling values have been set in it.
    navigator.setApplicationConfig(&config);
    config.applyScreenKeyboard();
    // Works through the panels that navigator.customerPanels holds at this moment, and needs the
    // main menu and the side stack for them.
    setupCustomerPanels();
    glView->getOptions().setMultisampling(config.multisampling);

    if (gpsEnabled) {
        showStartupLine(tr("%1 - Setup Sensors ..."));
        setupSensors();
    }

    viewpointsModified = false;
    updateSortByLocationButton();
    // This text has no "%1", so it is shown as it stands and uses up no number.
    if (m_statusLabel)
        showStartupLine(tr("Application initialised."));

    addressBar->ui.frameURL->installEventFilter(this);
    mainMenu->ui.frameMain->installEventFilter(this);
    projectMenu->ui.frame->installEventFilter(this);
    glView->installEventFilter(this);

    // Without a GPS sensor the start page shows the projects by their last opening; with one
    // it waits a moment for a first fix (which reaches the list itself) before it sorts by
    // distance.
    if (gpsEnabled) {
        if (sensorControl && sensorControl->isGpsAvailable()) {
            // With the window as its context object, the timer is dropped if the window goes
            // first.
            QTimer::singleShot(1000, this, &velmarZenta::sortProjectListByLocation);
        } else {
            sortProjectListByLastOpen();
        }
    }
}

// Members, the navigator among them, are destroyed before the base class deletes the remaining
// child widgets. Parts that still talk to the navigator, the view or a model while they go are
// therefore deleted here by hand, and the order of the steps matters.
velmarZenta::~velmarZenta()
{
    // The machine animates the widgets below; it goes first.
    delete stateMachine;
    // Takes the provider out of the QML engine while viewpointListModel, on which it was built,
    // still exists. A null imageProvider means that the page was never set up and there is nothing
    // to take out.
    if (viewpointsPanel && imageProvider)
        viewpointsPanel->view()->engine()->removeImageProvider(QStringLiteral("vp"));
    // The clash page gives the view its objects back when it is hidden: it goes while the
    // navigator's clash and geometry projects stand.
    if (clashPanel) {
        // The domain forgets the page first, so that it never holds a pointer to a deleted widget.
        navigator.getDomainClashDetection()->setClashPanel(nullptr);
        delete clashPanel;
        clashPanel = nullptr;
    }
    // The schedule panel watches the activities project and the view: it goes before both.
    navigator.getDomainActivities()->setSimulationPanel(nullptr);
    delete activitiesPanel;
    activitiesPanel = nullptr;
    // Goes after the panel, which was given a raw pointer to this delegate.
    activitiesDatabase.reset();
    // The view goes before the navigator that gave it the scene.
    glView->removeEventFilter(this);
    // The navigator lets go of the view before the view is deleted.
    navigator.setGLWidget(nullptr);
    delete glView;
    glView = nullptr;
    delete mainMenu;
    delete redlineSettings;
    delete saveProjectDialog;
    delete closeProjectDialog;
    delete saveViewpointDialog;
    // The web-form page talks to the navigator's form sources while it goes: before the
    // navigator.
    delete webFormsPanel;
    webFormsPanel = nullptr;
    delete objectTablePanel;
    objectTablePanel = nullptr;
    // The navigator has to stop using the sensor before the objects behind it are released.
    navigator.setSensor(nullptr);
    m_sensorObject.reset();
    sensorControl.reset();
    locationCamera.reset();
    // The navigator outlives this body, and a message or question from it would otherwise reach a
    // window that is already partly destroyed.
    navigator.setLeaveQuestion(nullptr);
    navigator.setProgress(nullptr);
}

void velmarZenta::showStartupLine(const QString& text)
{
    if (!m_statusLabel)
        return;
    // A text with "%1" takes the running number and moves it on: at 4, "%1 - Setup Dialogs ..."
    // reads "4 - Setup Dialogs ..." and the next such line gets 5.
    m_statusLabel->setText(text.contains(QLatin1String("%1")) ? text.arg(m_startupLine++) : text);
    m_statusLabel->adjustSize();
    // The constructor does not return to the event loop between its steps, so without this the
    // label would not repaint. Other waiting events are handled here too, while the window is only
    // partly built.
    QCoreApplication::processEvents();
}

void velmarZenta::setupGLView()
{
    glView = new xqtgl::xQGLWidget(ui.graphicsView);
    // A provisional size; resizeEvent later fits the view to ui.graphicsView.
    glView->resize(600, 400);
    navigator.setGLWidget(glView);
    connect(glView, &xqtgl::xQGLWidget::viewpointActivated, this, &velmarZenta::viewpointActivated);
    xqtgl::xQGLViewModel* viewpoints = navigator.getViewPointModel();
    // The view and the navigator share this one model, and setupViewpointsPanel later fetches it
    // from the view.
    glView->setViewpointModel(viewpoints);
    viewpoints->setShowCreatedColumn(false);
    viewpoints->resetModel();
    setSelectMode();
    ui.frameLeftHeaderMenu->setAttribute(Qt::WA_AcceptTouchEvents);
    connect(ui.toolButtonSplitView, &QToolButton::clicked, this, &velmarZenta::splitView);
    connect(ui.toolButtonSplitViewLeft, &QToolButton::clicked, this, &velmarZenta::splitViewLeft);
    connect(ui.toolButtonSplitViewRight, &QToolButton::clicked, this, &velmarZenta::splitViewRight);
    // The signal comes from the camera object itself, which the view hands out by reference.
    connect(&glView->getCamera(), &xqtgl::xQGLCamera::changed, this, &velmarZenta::onCameraChanged);
    connect(glView, &xqtgl::xQGLWidget::selectionFinished, this, &velmarZenta::onSelectionFinished);
}

void velmarZenta::setupSidePanel()
{
    sidePanel = new QFrame(ui.frameLeftBody);
    // A stacked layout shows one page at a time, so the side pages share the same place and need
    // no hiding of each other.
    sidePanelLayout = new QStackedLayout(sidePanel);
    sidePanelLayout->setContentsMargins(0, 0, 0, 0);
    sidePanel->show();
}

void velmarZenta::setupAddressBar()
{
    addressBar = new AddressBarWidget(ui.frameMain);
    connect(
        addressBar->ui.toolButtonReturn, &QToolButton::clicked, this, &velmarZenta::onLoadProject);
    connect(
        addressBar->ui.toolButtonOpen, &QToolButton::clicked, this, &velmarZenta::onChooseProject);
    connect(addressBar->ui.toolButtonQuit, &QToolButton::clicked, this,
        &velmarZenta::onQuitApplication);
    connect(addressBar->ui.toolButtonFullscreen, &QToolButton::clicked, this,
        &velmarZenta::toggleFullscreen);
    connect(addressBar->ui.toolButtonOSK, &QToolButton::clicked, this, &velmarZenta::showKeyboard);
}

void velmarZenta::setupProjectListPage()
{
    projectListPage = new ProjectListWidget(ui.frameMain);
    projectListPage->setModel(&projectListModel);
    connect(&projectListModel, &ProjectListModel::sigOpenProject, this, &velmarZenta::openProject);
    connect(&projectListModel, &ProjectListModel::sigShowProjectInfo, this,
        &velmarZenta::showProjectInfo);
    connect(projectListPage->ui.toolButtonSortByLastOpen, &QToolButton::clicked, this,
        &velmarZenta::sortProjectListByLastOpen);
    connect(projectListPage->ui.toolButtonSortByName, &QToolButton::clicked, this,
        &velmarZenta::sortProjectListByName);
    connect(projectListPage->ui.toolButtonSortByDistance, &QToolButton::clicked, this,
        &velmarZenta::sortProjectListByLocation);
    connect(projectListPage->ui.aboutButton, &QToolButton::clicked, this, &velmarZenta::showAbout);
}

void velmarZenta::setupNotesPanel()
{
    notesPanel = new CommentsWidget(sidePanel);
    sidePanelLayout->addWidget(notesPanel);
    notesPanel->setProject(&navigator);
    // Notes written in the editor are saved with the project, so leaving asks first.
    connect(notesPanel, &CommentsWidget::notesEdited, this, [this] { viewpointsModified = true; });
}

// Makes the page on the first call and returns at once on later ones, which also keeps the
// connections below from being made twice. It needs activitiesPanel, so it may be called only
// after setupActivitiesPanel.
void velmarZenta::ensureWebFormsPanel()
{
    if (webFormsPanel)
        return;
    webFormsPanel = new WebFormsWidget(&navigator, sidePanel);
    sidePanelLayout->addWidget(webFormsPanel);
    webFormsPanel->formView()->setHeaderVisible(false);
    // The current page hears the 4D simulation's switching and date changes.
    connect(activitiesPanel, &domainActivitiesGui::ActivitiesWidget::simulationActivated,
        webFormsPanel->formView(),
        &velmarCoreGui::DataBaseWebInterfaceWidget::delegateSimulationActivated);
    connect(activitiesPanel, &domainActivitiesGui::ActivitiesWidget::dateChanged,
        webFormsPanel->formView(),
        &velmarCoreGui::DataBaseWebInterfaceWidget::delegateSimulationDateChanged);
}

// The table is built for one geometry project, so the guard compares projects and not just the
// pointer to the page. When the navigator has a different geometry project, the old table is
// replaced.
void velmarZenta::ensureObjectTablePanel()
{
    model::IProject* geometry = navigator.getDomainGeometry()->getProject();
    if (objectTablePanel && objectTablePanel->project() == geometry)
        return;
    // On the first call the pointer is null and this does nothing; later Qt takes the deleted page
    // out of the stack by itself.
    delete objectTablePanel;
    objectTablePanel = new ObjectTableWidget(geometry, sidePanel);
    sidePanelLayout->addWidget(objectTablePanel);
}

// Makes the page once and links it both ways: the page gets the domain as its tools, and the
// domain gets to know the page. The destructor undoes the second link before it deletes the page.
void velmarZenta::ensureClashPanel()
{
    if (clashPanel)
        return;
    domainBim::DomainClashDetection* domain = navigator.getDomainClashDetection();
    clashPanel = new domainClashDetectionGui::ClashDetectionWidget(domain->getProject(), sidePanel);
    sidePanelLayout->addWidget(clashPanel);
    clashPanel->setClashTools(domain);
    domain->setClashPanel(clashPanel);
}

void velmarZenta::ensureDocumentsPanel()
{
    if (documentsPanel)
        return;
    documentsPanel = new domainDocumentsGui::DocumentsWidget(
        navigator.getDomainDocuments()->getProject(), sidePanel);
    sidePanelLayout->addWidget(documentsPanel);
}

// Gives each customer panel a page in the side stack and a button in the main menu that opens it.
// The buttons copy font, sizes and style from an existing menu button so that they look alike.
void velmarZenta::setupCustomerPanels()
{
    const QToolButton* model = mainMenu->ui.toolButtonObjects;
    // The customer panels' buttons get a row of their own below the domain panels' buttons, so
    // that the menu grows downwards and not beyond the screen's width.
    QHBoxLayout* row = nullptr;
    for (const QPair<QWidget*, QString>& entry : qAsConst(navigator.customerPanels)) {
        QWidget* panel = entry.first;
        // Taking a panel over gives it a parent, so this test also keeps a second call from adding
        // the same panel again. Null entries are passed over.
        if (!panel || panel->parent())
            continue;
        panel->setParent(sidePanel);
        sidePanelLayout->addWidget(panel);
        panel->hide();
        auto* button = new QToolButton(mainMenu);
        // The spaces are taken out of the title for the object name: a panel "Site Log" gets the
        // button "toolButtonCustomerSiteLog".
        button->setObjectName(QStringLiteral("toolButtonCustomer")
            + entry.second.simplified().remove(QLatin1Char(' ')));
        button->setText(entry.second);
        button->setToolTip(entry.second);
        button->setIcon(
            QIcon(QStringLiteral(":/options/Resources/options/wrench_32x32_popup.png")));
        button->setFont(model->font());
        button->setMinimumSize(model->minimumSize());
        button->setIconSize(model->iconSize());
        button->setToolButtonStyle(model->toolButtonStyle());
        // The row is made with the first button, so a menu without customer panels gets no empty
        // row.
        if (!row) {
            row = new QHBoxLayout;
            row->addStretch();
            // Rows count from 0, so rowCount names the first free one: after rows 0 to 2 the new
            // row is 3.
            mainMenu->ui.gridLayout->addLayout(row, mainMenu->ui.gridLayout->rowCount(), 1);
        }
        row->addWidget(button);
        // The lambda keeps the plain panel pointer, so the panel must live as long as its button
        // can be clicked.
        connect(button, &QToolButton::clicked, this, [this, panel] {
            // The menu is a popup above the window, so it goes away before the page is shown.
            mainMenu->hide();
            showSidePage(panel);
        });
    }
    // Makes room for the added buttons without going below the menu's minimum size.
    mainMenu->resize(mainMenu->sizeHint().expandedTo(mainMenu->minimumSize()));
}

// Builds the schedule page and its database delegate. The page takes the view and the geometry
// project in its constructor, so both must exist already.
void velmarZenta::setupActivitiesPanel()
{
    domainActivities::ActivityProject* activities = navigator.getDomainActivities()->getProject();
    // Made before the page, which receives it as a raw pointer; this member owns the delegate and
    // has to outlive the page.
    activitiesDatabase = std::make_unique<domainBim::DbDelegateProject>(&navigator, activities);
    activitiesPanel = new domainActivitiesGui::ActivitiesWidget(activities,
        navigator.getDomainGeometry()->getProject(), activitiesDatabase.get(), glView, sidePanel);
    sidePanelLayout->addWidget(activitiesPanel);
    navigator.getDomainActivities()->setSimulationPanel(activitiesPanel);
}

void velmarZenta::setupMainMenu()
{
    // Without a parent no other widget deletes the menu, so the destructor does it. As a popup it
    // closes when the user presses outside it.
    mainMenu = new MainMenuWidget(nullptr, Qt::Popup);
    // The domain panels' buttons look like the menu's own buttons of that row.
    const QToolButton* model = mainMenu->ui.toolButtonObjects;
    // Appends a button to the right-hand row and returns it for connecting, so the order of the
    // calls below is the order in the menu.
    auto addMenuButton = [this, model](const QString& name, const QString& text,
                             const QString& toolTip, const QString& icon) {
        auto* button = new QToolButton(mainMenu);
        button->setObjectName(name);
        button->setText(text);
        button->setToolTip(toolTip);
        button->setIcon(QIcon(icon));
        button->setFont(model->font());
        button->setMinimumSize(model->minimumSize());
        button->setIconSize(model->iconSize());
        button->setToolButtonStyle(model->toolButtonStyle());
        mainMenu->ui.horizontalLayoutRight->addWidget(button);
        return button;
    };
    connect(addMenuButton(QStringLiteral("toolButtonClashDetection"), tr("Clash Detection"),
                tr("Clash Detection"),
                QStringLiteral(":/velmarZenta/Resources/clash_detection_36x36.svg")),
        &QToolButton::clicked, this, &velmarZenta::onClashDetectionClicked);
    connect(addMenuButton(QStringLiteral("toolButtonDocuments"), tr("Documents"),
                tr("Documents, folders and document services"),
                QStringLiteral(":/velmarZenta/Resources/folder_document_32x32.png")),
        &QToolButton::clicked, this, &velmarZenta::onDocumentsClicked);
    connect(addMenuButton(QStringLiteral("toolButtonActivities"), tr("Schedules / 4D"),
                tr("Schedules and 4D Simulation"),
                QStringLiteral(":/activities/Resources/activities/chart_gantt_32x32.png")),
        &QToolButton::clicked, this, &velmarZenta::onActivitiesClicked);
    // Wide enough for every button with its text; the designed size is that of fewer buttons.
    mainMenu->resize(mainMenu->sizeHint().expandedTo(mainMenu->minimumSize()));
    connect(mainMenu->ui.pushButtonBack, &QToolButton::clicked, this, &velmarZenta::transform_Back);
    connect(mainMenu->ui.pushButtonHome, &QToolButton::clicked, this, &velmarZenta::home);
    connect(mainMenu->ui.pushButtonPrintPdf, &QToolButton::clicked, this, &velmarZenta::printPdf);
    connect(mainMenu->ui.toolButtonFullscreen, &QToolButton::clicked, this,
        &velmarZenta::toggleFullscreen);
    connect(mainMenu->ui.toolButtonViewpoints, &QToolButton::clicked, this,
        &velmarZenta::onViewpointsClicked);
    connect(
        mainMenu->ui.toolButtonNotes, &QToolButton::clicked, this, &velmarZenta::onNotesClicked);
    connect(mainMenu->ui.toolButtonScripts, &QToolButton::clicked, this, &velmarZenta::showScripts);
    connect(mainMenu->ui.toolButtonObjects, &QToolButton::clicked, this,
        &velmarZenta::onObjectTableClicked);
    connect(ui.toolButtonMainMenu, &QToolButton::clicked, this, &velmarZenta::showMainMenu);
    connect(
        ui.toolButtonShowHideRedLining, &QToolButton::clicked, this, &velmarZenta::showRedLining);
    connect(ui.toolButtonShowOrbit, &QToolButton::clicked, this, &velmarZenta::setSelectMode);
    connect(ui.toolButtonPinHandler, &QToolButton::clicked, this, &velmarZenta::setPinMode);
    connect(
        ui.toolButtonPinConfig, &QToolButton::clicked, this, &velmarZenta::showConfigPinSizeWidget);
}

void velmarZenta::setupProjectMenu()
{
    // A child of ui.frameLeftBody beside sidePanel and not a page of the stack, since it is shown
    // and hidden by moving it (see resizeEvent).
    projectMenu = new ProjectMenuWidget(ui.frameLeftBody);
    connect(projectMenu->ui.pushButtonViewpoints, &QToolButton::clicked, this,
        &velmarZenta::transform_State2ToViewPoints);
    connect(projectMenu->ui.pushButtonNotes, &QToolButton::clicked, this,
        &velmarZenta::transform_State2ToNotes);
    connect(projectMenu->ui.pushButtonForms, &QToolButton::clicked, this,
        &velmarZenta::transform_State2ToWebForms);
    connect(projectMenu->ui.toolButtonObjectInfo, &QToolButton::clicked, this,
        &velmarZenta::transform_State2ToObjectInfo);
    connect(
        projectMenu->ui.pushButtonCamZplus, &QPushButton::clicked, this, &velmarZenta::onCamZplus);
    connect(projectMenu->ui.pushButtonCamZminus, &QPushButton::clicked, this,
        &velmarZenta::onCamZminus);
}

void velmarZenta::setupViewpointsPanel()
{
    viewpointsPanel = new ViewpointsListWidget(sidePanel);
    sidePanelLayout->addWidget(viewpointsPanel);
    connect(viewpointsPanel->ui.toolButtonSaveViewpoint, &QToolButton::clicked, this,
        &velmarZenta::saveViewpoint);
    connect(viewpointsPanel->ui.toolButtonDeleteViewpoint, &QToolButton::clicked, this,
        &velmarZenta::deleteViewpoint);
    connect(viewpointsPanel->ui.toolButtonExportBcf, &QToolButton::clicked, this,
        &velmarZenta::exportViewpointsAsBcf);
    connect(viewpointsPanel->ui.toolButtonImportBcf, &QToolButton::clicked, this,
        &velmarZenta::importViewpointsFromBcf);
    // Taken from the view, where setupGLView has put the navigator's model, so this step must come
    // after that one.
    xqtgl::xQGLViewModel* viewpoints = glView->getViewpointModel();
    viewpointListModel.setViewpointModel(viewpoints);
    viewpointListModel.setView(glView);
    // The panel is the context object, so the connection ends with it and the lambda never reaches
    // a deleted panel.
    connect(&viewpointListModel, &ViewpointListModel::currentViewpointChanged, viewpointsPanel,
        [this](int row) { viewpointsPanel->setDetails(viewpointListModel.details(row)); });
}

// Loads the page on the first call only; imageProvider doubles as the mark that this has been
// done.
void velmarZenta::ensureViewpointsPage()
{
    // The page's QML engine is made when the page is first shown.
    if (imageProvider)
        return;
    // The property and the image provider go in before the source is set, because the page looks
    // up "myModel" and its pictures as it loads.
    viewpointsPanel->view()->rootContext()->setContextProperty(
        QStringLiteral("myModel"), &viewpointListModel);
    imageProvider = new ImageProvider(&viewpointListModel);
    viewpointsPanel->setImageProvider(imageProvider);
    viewpointsPanel->view()->setSource(QUrl(viewpointListQmlUrl()));
}

void velmarZenta::setupQuickInfoPanel()
{
    quickInfoPanel = new DataSheetWidget(sidePanel);
    sidePanelLayout->addWidget(quickInfoPanel);
    quickInfoPanel->setProject(&navigator);
}

void velmarZenta::setupRedliningSettings()
{
    // A tool window beside the view, not a popup: a popup takes the press that closes it, and
    // with it the first stroke. It stays while the drawing lasts and goes with it.
    redlineSettings = new RedLineSettingsWidget(this, Qt::Tool | Qt::FramelessWindowHint);
    // The tool window appears without taking the focus, so key presses go on to the window that
    // had it.
    redlineSettings->setAttribute(Qt::WA_ShowWithoutActivating);
    redlineSettings->setGLWidget(glView);
    // A change to any mode other than "redline" puts the settings away; entering "redline" does
    // not show them from here.
    connect(glView, &xqtgl::xQGLWidget::navigationModeChanged, redlineSettings,
        [this](const QString& mode) {
            if (mode != QLatin1String("redline"))
                redlineSettings->hide();
        });
    // Read before the header is hidden and then taken off the fixed height: a window of 300 with a
    // header of 40 becomes 260 high, with no gap left.
    const int headerHeight = redlineSettings->ui.frameHeader->height();
    redlineSettings->ui.frameHeader->hide();
    redlineSettings->setFixedHeight(redlineSettings->height() - headerHeight);
    connect(redlineSettings, &RedLineSettingsWidget::settingsChanged, this,
        &velmarZenta::redliningSettingsChanged);
}

// Does the layout work that follows construction: sizes, full screen, and which parts of the
// project menu start hidden. It also creates adjacentProjectsView and connects the splitter, so it
// is meant to run once for a window.
void velmarZenta::arrangeLayout(int mode, bool fullScreen, bool debug)
{
    addressBar->resize(ui.frameMain->width(), addressBar->height());
    // Modes 1 and 2 get the same header height here; another mode would keep the designed one.
    if (mode == 1 || mode == 2)
        ui.frameLeftHeaderMenu->setFixedHeight(48);
    // Places the parts at once, without waiting for a resize from the system.
    resizeEvent(nullptr);
    if (fullScreen)
        fillScreen();
    projectMenu->ui.frameSensorLog->setVisible(debug);

    adjacentProjectsView = new QTextBrowser(glView);
    adjacentProjectsView->setStyleSheet(
        QStringLiteral("QFrame { font: 14pt \"Segoe UI\"; border:none; }"));
    adjacentProjectsView->hide();
    adjacentProjectsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    adjacentProjectsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A clicked link only sends anchorClicked, and the browser does not try to load the address
    // itself.
    adjacentProjectsView->setOpenLinks(false);
    connect(
        adjacentProjectsView, &QTextBrowser::anchorClicked, this, &velmarZenta::onAnchorClicked);

    connect(ui.splitter, &QSplitter::splitterMoved, this, &velmarZenta::onSplitterMoved);
    projectMenu->ui.textBrowserLog->hide();
    projectMenu->ui.toolButtonObjectInfo->hide();
    projectMenu->ui.pushButtonViewpoints->hide();
    projectMenu->ui.pushButtonNotes->hide();
    projectMenu->ui.pushButtonForms->hide();
}

// Sizes by hand the parts that are fitted to a frame without a layout. arrangeLayout and
// onSplitterMoved call it with null to repeat the placement, and the base handler is then left out
// because it needs a real event.
void velmarZenta::resizeEvent(QResizeEvent* event)
{
    if (event)
        QMainWindow::resizeEvent(event);
    addressBar->resize(ui.frameMain->width(), addressBar->height());
    // The page fills what the address bar leaves free and adds the left header's height: 700 - 50
    // + 48 gives 698.
    projectListPage->resize(ui.frameMain->width(),
        ui.graphicsView->height() - addressBar->height() + ui.frameLeftHeaderMenu->height());
    glView->resize(ui.graphicsView->size());
    projectMenu->resize(ui.frameLeftBody->size());
    sidePanel->resize(ui.frameLeftBody->size());
    viewpointsPanel->resize(ui.frameLeftBody->size());
    // The menu's place in this state depends on its width, so it is set anew after each resize.
    // The pointer is still null when a resize comes before setupStateMachine.
    if (state3)
        state3->assignProperty(projectMenu, "pos", QPoint(-projectMenu->width(), 0));
    // Puts the menu just beyond the left edge of its parent: at a width of 320 it stands at x =
    // -320.
    projectMenu->move(-projectMenu->width(), projectMenu->y());
}

// A moved handle resizes the frames inside the window but not the window itself, so Qt sends it no
// resize event and the placement is repeated here.
void velmarZenta::onSplitterMoved(int, int)
{
    resizeEvent(nullptr);
}

void velmarZenta::toggleFullscreen()
{
    if (!isFullScreen()) {
        fillScreen();
        return;
    }
    // As with filling the screen, the window goes back to its normal place itself.
    const QRect normal = normalGeometry();
    showNormal();
    // The platform window exists only once the widget has been created natively, and the rectangle
    // is empty when no normal geometry is known. In both cases the placing is left to showNormal.
    if (QWindow* window = windowHandle(); window && normal.isValid())
        window->setGeometry(normal);
}

void velmarZenta::fillScreen()
{
    showFullScreen();
    // A window manager gives a full-screen window the whole screen; without one (a kiosk
    // display, a bare X server) the window takes it itself. Through the platform window, so
    // that the widget keeps its full-screen state and its normal geometry.
    if (QWindow* window = windowHandle())
        window->setGeometry(window->screen()->geometry());
}

// The question comes last in the condition, so the user is asked only when a project is shown and
// has changes to save.
void velmarZenta::closeEvent(QCloseEvent* event)
{
    if (isProjectShown() && navigator.hasChangesToSave() && !confirmLeaveProject()) {
        // A refusal keeps the window open and leaves the stored settings as they were.
        event->ignore();
        return;
    }
    saveSettingsOnQuit();
    event->accept();
}

// Ends the event loop directly and does not pass through closeEvent, so the settings have to be
// saved here first.
void velmarZenta::onQuitApplication()
{
    saveSettingsOnQuit();
    QCoreApplication::exit(0);
}

void velmarZenta::restoreSettings()
{
    QSettings settings;
    // On a first start the key is missing, the value turns into an empty list and no project is
    // added.
    projectListModel.addProjects(settings.value(settingsKey("/lastProjects")).toStringList());
}

void velmarZenta::saveSettingsOnQuit()
{
    QSettings settings;
    // QSettings writes out what is pending at the latest when the local object is destroyed, so
    // the values are stored before the caller goes on to end the program.
    settings.setValue(settingsKey("/lastProjects"), projectListModel.getProjectEntries());
    settings.setValue(settingsKey("/lastLat"), lastLat);
    settings.setValue(settingsKey("/lastLon"), lastLon);
}

void velmarZenta::updateSortByLocationButton()
{
    // Sorting by distance is offered only when GPS, compass and tilt sensor are all there. The
    // button does not follow the flags by itself, so this has to be called again after one of them
    // changes.
    projectListPage->ui.toolButtonSortByDistance->setVisible(
        gpsEnabled && gpsAvailable && compassAvailable && inclinometerAvailable);
}

void velmarZenta::setProgress(double)
{
}

// Shows the text at once, even in the middle of long work, because waiting events are handled
// before it returns. Clicks and timers can run then too, so a caller must be ready for slots of
// this window to be entered while it waits.
void velmarZenta::message(const QString& text)
{
    ui.labelProgress->setText(text);
    QCoreApplication::processEvents();
}

void velmarZenta::status(const QString& text)
{
    message(text);
}

void velmarZenta::showKeyboard()
{
    QString failure;
    // Nothing is shown on success; only a failure brings up a dialog, with the reason as its text.
    if (!basicGui::showScreenKeyboard(&failure))
        basicGui::information(this, tr("Screen Keyboard"), failure);
}
